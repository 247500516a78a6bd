/*
** cfstore.cpp -- the constraint line store and writer (cfstore.h).
*/
#include "cf/cfstore.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "cf/cfexpand.h"
#include "cf/cfread.h"
#include "db/dbnames.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "dd/ddrutil.h"
#include "ls/lssave.h"

/* ---- key rules ---- */

/*
** The words of a line as the key rules count them: blank- or tab-separated,
** words 0 to 7 each alone, word 8 the whole rest of the line after word 7.
*/
static std::vector<std::string> cfLineWords(const char *line)
{
    // Runs of blanks and tabs count as one separator, so a line stored with doubled blanks gives
    // the same words as one with single blanks.
    std::vector<std::string> words;
    const char *p = line;
    while (words.size() < 9) {
        while (*p == ' ' || *p == '\t') p++;
        // Trailing blanks end the scan here without adding an empty word; a blank line gives no
        // words at all.
        if (!*p) break;
        if (words.size() == 8) {
            // Word 8 is copied as it stands, inner and trailing blanks included, so spacing does
            // matter from the ninth word on.
            words.emplace_back(p);
            break;
        }
        const char *start = p;
        while (*p && *p != ' ' && *p != '\t') p++;
        words.emplace_back(start, (size_t)(p - start));
    }
    return words;
}

/* Words first..last (last included, capped at the words there are), joined by sep. */
static std::string cfJoinWords(const std::vector<std::string> &words, size_t first, size_t last,
                               const char *sep)
{
    // A range that starts past the last word gives "", which cfConstraintKey turns into a Sym of
    // none.
    std::string out;
    for (size_t i = first; i <= last && i < words.size(); i++) {
        if (i > first) out += sep;
        out += words[i];
    }
    return out;
}

/* The header comments a write puts at the top: never stored, so never piled up. */
static bool cfIsHeaderComment(const std::vector<std::string> &words)
{
    static const char *const heads[] = {"#Halvorn", "#Automatically", "#-*-*-*-", "#Date:"};
    if (words.empty()) return false;
    for (const char *h : heads)
        if (utStricmp(words[0].c_str(), h) == 0) return true;
    return false;
}

// Splits a line into what identifies the constraint (key) and what may change about it (value);
// cfPutConstraintLine replaces the record whose kind and key match. For "define_clock clk -period
// 10.0 -setup 1.0 -clktoout 2.0" the key is "clk" and the value the text from "-period" on. Either
// part left empty comes back as db0Sym. Changing a case changes which lines count as the same
// constraint.
void cfConstraintKey(uint32_t kind, const char *line, uint32_t *key, uint32_t *value)
{
    std::vector<std::string> w = cfLineWords(line);
    const size_t END = 8; /* "words i on" runs to the last word */
    auto word = [&](size_t i) { return i < w.size() ? w[i] : std::string(); };
    std::string k, v;
    switch (kind) {
    case CF_KIND_COMMENT:
        // A header line keeps an empty key, which makes cfAddConstraint drop it; another comment
        // is identified by its whole text.
        if (!cfIsHeaderComment(w)) k = line;
        break;
    case CF_KIND_SECTION: k = line; break;
    case CF_KIND_PACKNAME:
    case CF_KIND_PARTNAME:
    case CF_KIND_FROZEN:
    case CF_KIND_DONT_PULL_FF:
    case CF_KIND_FANOUT_NET: k = word(1); break;
    case CF_KIND_ROUTEPRIORITY:
    case CF_KIND_PULLDOWN:
    case CF_KIND_SLEW:
    case CF_KIND_BANKSTANDARD:
    case CF_KIND_PADSTANDARD:
    case CF_KIND_FANOUT_NET_LIMIT:
    case CF_KIND_PLACERAM:
    case CF_KIND_PLACEVMB:
    case CF_KIND_PLACE:
        k = word(1);
        v = word(2);
        break;
    case CF_KIND_ZEB_ATTR:
        // The number is the value and the three words before it the key, so a new number for the
        // same attribute matches the old record.
        k = cfJoinWords(w, 1, 3, " ");
        v = word(4);
        break;
    case CF_KIND_ZEB_CHPNAME:
    case CF_KIND_ZEB_MODULE:
    case CF_KIND_ZEB_VERSION: k = word(2); break;
    case CF_KIND_GRADE: k = cfJoinWords(w, 1, 4, " "); break;
    case CF_KIND_ZEB_INT_NET: k = cfJoinWords(w, 1, END, " "); break;
    case CF_KIND_ZEB_AREA: k = cfJoinWords(w, 1, 3, " "); break;
    case CF_KIND_UNUSEDIO:
    case CF_KIND_BASECLOCK:
    case CF_KIND_FANOUTLIMIT:
        k = word(0);
        v = word(1);
        break;
    case CF_KIND_POINT_TO_POINT:
    case CF_KIND_SETUP:
    case CF_KIND_CLK_TO_OUT:
    case CF_KIND_DEPARTURE:
    case CF_KIND_ARRIVAL:
        // The time stands right after the statement word, so the key skips it: "set_setup_time
        // 2.000000 -clock clk din" has key "-clock clk din" and value "2.000000".
        k = cfJoinWords(w, 2, END, " ");
        v = word(1);
        break;
    case CF_KIND_DEFINE_CLOCK:
        k = word(1);
        v = cfJoinWords(w, 2, END, " ");
        break;
    case CF_KIND_PULL_ALL_FF:
    case CF_KIND_PULL_FF:
    case CF_KIND_DUPLICATE_ALL:
    case CF_KIND_DUP_OFF:
    case CF_KIND_DUP_ON: k = word(0); break;
    case CF_KIND_DONT_USE_NETWORK:
    case CF_KIND_USE_NETWORK:
        k = word(0);
        v = cfJoinWords(w, 1, END, " ");
        break;
    case CF_KIND_DONT_BUFFER:
        k = cfJoinWords(w, 0, 1, " ");
        v = cfJoinWords(w, 2, END, " ");
        break;
    case CF_KIND_MULTICYCLE:
        // The words are joined without a separator, so this key is only for comparing and cannot
        // be split back into words. The count, word 1, stays out of it.
        k = word(0) + cfJoinWords(w, 2, END, "");
        v = word(1);
        break;
    case CF_KIND_PATH:
        k = word(0);
        // The limit is left out of the key: "path 5.000000 a b" has key "path a b" and value
        // "5.000000". The test avoids a trailing blank when no nets follow.
        if (w.size() > 2) k += " " + cfJoinWords(w, 2, END, " ");
        v = word(1);
        break;
    case CF_KIND_WINDOW:
    case CF_KIND_FFPLACEMENT:
        k = word(1);
        v = cfJoinWords(w, 2, 3, " ");
        break;
    case CF_KIND_PLACE_INST:
        k = cfJoinWords(w, 1, 2, " ");
        v = word(3);
        break;
    case CF_KIND_FALSE_PATH_LIST:
    // A false path has no number to vary, so the whole statement is the key and the value stays
    // none.
    case CF_KIND_FALSE_PATH: k = cfJoinWords(w, 0, END, ""); break;
    default: utWarning("Undefined Constraint Type"); break;
    }
    *key = k.empty() ? db0Sym : dbBuildSym(k.c_str());
    *value = v.empty() ? db0Sym : dbBuildSym(v.c_str());
}

/* ---- records ---- */

uint32_t cfNewConstraintTable(uint32_t kind, uint32_t key, uint32_t value, uint32_t text)
{
    uint32_t t = dbcConstraintTableFreeFirst();
    dbsConstraintTableConstType(t, kind);
    dbsConstraintTableConstHashKey(t, key);
    dbsConstraintTableConstVal(t, value);
    dbsConstraintTableConstString(t, text);
    // Visited decides how cfWriteConstraintTables treats the record. Comments start marked and are
    // written as they are; other kinds start unmarked until cfPutConstraintLine marks them.
    dbsConstraintTableVisited(t, kind == CF_KIND_COMMENT ? 1 : 0);
    return t;
}

// Formats the line, derives its key and appends a record without looking for an equal one; callers
// that need replacement use cfPutConstraintLine. Returns db0ConstraintTable when the line has no
// key.
uint32_t cfAddConstraint(uint32_t kind, const char *format, ...)
{
    va_list args, again;
    va_start(args, format);
    // The measuring call uses up args, so the second pass needs its own copy.
    va_copy(again, args);
    int n = vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string line(n > 0 ? (size_t)n : 0, '\0');
    // The size n + 1 lets the terminator land on the string's own closing null; the string's
    // length stays n.
    if (n > 0) vsnprintf(line.data(), (size_t)n + 1, format, again);
    va_end(again);

    uint32_t key, value;
    cfConstraintKey(kind, line.c_str(), &key, &value);
    if (key == db0Sym) return db0ConstraintTable;
    return cfNewConstraintTable(kind, key, value, dbBuildSym(line.c_str()));
}

// Walks the list of all records and returns the first match. Keys are compared as Sym numbers, not
// as texts, and a key of none is refused by the assertion.
uint32_t cfFindConstraintTable(uint32_t kind, uint32_t key)
{
    uint32_t tempConstHashKeySym = key;
    utAssertTrue(tempConstHashKeySym != db0Sym);
    for (uint32_t t = dbMainBlock.ConstraintTableFirst; t != db0ConstraintTable; t = dbnConstraintTable_(t))
        if (dbgConstraintTableConstType(t) == kind && dbgConstraintTableConstHashKey(t) == key) return t;
    return db0ConstraintTable;
}

// Replaces value and text in place; the record keeps its position and its Visited mark. None means
// nothing matched and nothing was changed.
uint32_t cfUpdateConstraintTable(uint32_t kind, uint32_t key, uint32_t value, uint32_t text)
{
    uint32_t t = cfFindConstraintTable(kind, key);
    if (t == db0ConstraintTable) return t;
    dbsConstraintTableConstVal(t, value);
    dbsConstraintTableConstString(t, text);
    return t;
}

/* Moves the record from where it stands in the list of all records to right after previous. */
static void cfMoveConstraintTableAfter(uint32_t t, uint32_t previous)
{
    // The links are arrays indexed by record number, so a move rewrites only links and the record
    // numbers held elsewhere stay valid.
    uint32_t *next = dbConstraintTable_nConstraintTable_, *prev = dbConstraintTable_pConstraintTable_;
    if (t == previous || next[previous] == t) return;
    /* unlink */
    if (prev[t] != db0ConstraintTable) next[prev[t]] = next[t];
    else dbMainBlock.ConstraintTableFirst = next[t];
    if (next[t] != db0ConstraintTable) prev[next[t]] = prev[t];
    else dbMainBlock.ConstraintTableLast = prev[t];
    /* link after previous */
    next[t] = next[previous];
    prev[t] = previous;
    // The old successor must be relinked while next[previous] still names it, hence before the
    // last assignment.
    if (next[previous] != db0ConstraintTable) prev[next[previous]] = t;
    else dbMainBlock.ConstraintTableLast = t;
    next[previous] = t;
}

// Updates the record with the line's key or creates one, and marks it as current for the next
// write. An updated record is not moved; previous places only a new one. The line must yield a
// key, since the lookup asserts it.
uint32_t cfPutConstraintLine(uint32_t previous, uint32_t kind, const char *line)
{
    if (!line || !*line) return db0ConstraintTable;
    std::string kept = line; /* the line may be a Sym's text, which new Syms move */
    uint32_t key, value;
    cfConstraintKey(kind, kept.c_str(), &key, &value);
    uint32_t text = dbBuildSym(kept.c_str());
    uint32_t t = cfUpdateConstraintTable(kind, key, value, text);
    if (t == db0ConstraintTable) {
        t = cfNewConstraintTable(kind, key, value, text);
        // Without a valid previous the new record stays where its creation put it.
        if (previous != db0ConstraintTable && dbtConstraintTableExists(previous))
            cfMoveConstraintTableAfter(t, previous);
    }
    dbsConstraintTableVisited(t, 1);
    return t;
}

/* ---- writer ---- */

void cfWriteConstraintTables(void)
{
    // The first section record splits the output: records before it are the upper part, it and
    // those after it the lower part. The flag never goes back, so list order decides which
    // treatment a record gets.
    bool below = false, markerWritten = false;
    uint32_t next;
    for (uint32_t t = dbMainBlock.ConstraintTableFirst; t != db0ConstraintTable; t = next) {
        // Taken first because the record may be freed below.
        next = dbnConstraintTable_(t);
        uint32_t kind = dbgConstraintTableConstType(t);
        /* the text is copied: a release below may not move it, but the next Sym may */
        std::string text = dbSymText(dbgConstraintTableConstString(t));
        if (kind == CF_KIND_SECTION) {
            utFputs("\n\n", cfFile);
            below = true;
            if (!markerWritten) {
                utFputs(CF_MARKER_RULE "\n\n" CF_MARKER_TEXT "\n\n" CF_MARKER_RULE "\n\n", cfFile);
                markerWritten = true;
            }
        }
        if (!below && kind == CF_KIND_COMMENT && text[0] == '#') utFputs("\n", cfFile);
        if (!dbgConstraintTableVisited(t)) {
            // An unmarked record of the lower part is deleted, not just left out; in the upper
            // part it is kept and written behind CF_COMMENT_PREFIX.
            if (below) {
                dbFreeConstraintTable(t);
                continue;
            }
            utFputs(CF_COMMENT_PREFIX, cfFile);
        }
        utFputs(text.c_str(), cfFile);
        utFputs("\n", cfFile);
        // Clearing the mark means each constraint must be put again before the next write to count
        // as current. Comments keep theirs.
        if (kind != CF_KIND_COMMENT) dbsConstraintTableVisited(t, 0);
    }
}

void cfCurrentDate(int *hour, int *minute, int *day, int *month, int *year)
{
    time_t now = time(nullptr);
    struct tm local{};
    localtime_r(&now, &local);
    *hour = local.tm_hour;
    *minute = local.tm_min;
    *day = local.tm_mday;
    *month = local.tm_mon + 1;
    *year = local.tm_year + 1900;
}

void cfWriteHeader(uint16_t stream)
{
    int hour, minute, day, month, year;
    cfCurrentDate(&hour, &minute, &day, &month, &year);
    utFputs(CF_HEADER_TITLE, stream);
    utFprintf(stream, CF_HEADER_VERSION, LS_SAVE_TOOL_VERSION);
    utFprintf(stream, CF_HEADER_DATE, month, day, year, hour, minute);
}

/* ---- path texts ---- */

void cfZebPathText(char *buffer, size_t size, uint16_t path)
{
    // Builds the net names of a path, each preceded by a blank, encoding runs of nets inside a
    // firm block. For panes a, X, Y, b with X and Y inside, the result is " a ^zebpath", X and Y
    // encoded, "$zebpath" encoded, then " b".
    std::string text;
    bool scrambled = false;
    // The closing marker is itself encoded, in place, which is why it sits in a writable array.
    auto closeRun = [&] {
        char end[] = "$zebpath";
        cfEncodeBuf(end);
        text += " ";
        text += end;
        scrambled = false;
    };
    uint16_t first = dbfPathPane(path);
    for (uint16_t pane = first; pane != db0Pane; pane = dbnPathPane(pane)) {
        uint32_t net = dboNetPane(pane);
        std::string name = dbSymText(dbgNetNameSym(net));
        // The first and last panes are encoded whenever their net is a firm one, even if it also
        // connects to the outside.
        bool edge = pane == first || dbnPathPane(pane) == db0Pane;
        if (dbgNetFirmZeb(net) && (!dbgNetConnectsFirm(net) || edge)) {
            if (!scrambled) {
                text += " ^zebpath";
                scrambled = true;
            }
            // This local buffer hides the flag of the same name; the flag stays set, so the next
            // encoded net joins the same run.
            std::vector<char> scrambled(name.begin(), name.end());
            scrambled.push_back('\0');
            char *buf = scrambled.data();
            utAssertTrue(cfEncodeBuf(buf));
            text += " ";
            text += buf;
            continue;
        }
        // Leaving a run writes its closing marker instead of a stop marker; the stop marker
        // appears only between plain names.
        if (scrambled) closeRun();
        else if (dbgPaneZebStop(pane)) text += " ^zebpathstop";
        if (dbgPaneZebStart(pane)) text += " $zebpathstart";
        text += " " + name;
    }
    // A path whose last net is encoded still has its run open here.
    if (scrambled) closeRun();
    utSnprintf(buffer, size, "%s", text.c_str());
}

std::string cfGroupedNetText(uint16_t group)
{
    std::string text;
    uint32_t name = dbgGroupedNetNameSym(group);
    // A named group is written by its name alone; an unnamed one by listing its nets. Both forms
    // end in a blank, which separates the next option in cfPathSidesText.
    if (name != db0Sym) return std::string(dbSymText(name)) + " ";
    for (uint32_t g = dbfGroupedNetGNet(group); g != db0GNet; g = dbnGroupedNetGNet(g)) {
        text += dbSymText(dbgNetNameSym(dboNetGNet(g)));
        text += " ";
    }
    return text;
}

/* The side text shared by false-path and multicycle lines. */
static void cfPathSidesText(char *buffer, size_t size, uint16_t from, uint16_t through, uint16_t to)
{
    // The parameters come as from, through, to, but the text is written as from, to, through.
    std::string text;
    if (from != db0GroupedNet) text += "-from " + cfGroupedNetText(from);
    if (to != db0GroupedNet) text += "-to " + cfGroupedNetText(to);
    if (through != db0GroupedNet) text += "-through " + cfGroupedNetText(through);
    // The shortest side with a net, "-to a ", has 6 characters. With less text the buffer is left
    // untouched, so the caller must have set it beforehand.
    if (text.size() >= 6) utSnprintf(buffer, size, "%s", text.c_str());
}

void cfFalsePathText(char *buffer, size_t size, uint16_t from, uint16_t through, uint16_t to)
{
    cfPathSidesText(buffer, size, from, through, to);
}

void cfMulticyclePathText(char *buffer, size_t size, uint16_t from, uint16_t through, uint16_t to)
{
    cfPathSidesText(buffer, size, from, through, to);
}

// The type belongs to the mcell that owns the mgate, so it is read there.
bool cfMgateIsBidir(uint16_t mgate)
{
    return dbgMcellType(dboMcellMgate(mgate)) == DB_MCELL_BIDIR;
}
