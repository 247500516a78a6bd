/*
** sqlegtest.cpp -- the first family's replay of a programming list and its
** snapshots before a named link (sqlegseq.h).
*/
#include <cctype>
#include <string>

#include "db/dbelem.h"
#include "db/dblink.h"
#include "db/dbnames.h"
#include "db/dboptions.h"
#include "db/dbregister.h"
#include "db/dbtables.h"
#include "dbmain.h"
#include "dd/ddrutil.h"
#include "hooks/hooks.h"
#include "sq/sqinit.h"
#include "sq/sqlegacy.h"
#include "sq/sqlegacyutil.h"
#include "sq/sqlegconn.h"
#include "sq/sqlegseq.h"
#include "sqsequencer.h"

/* Shifts of the bit pattern in the order written, and the pattern's group of HQUAD bits. */
static const uint16_t sqlPatternShifts[] = {0,  4,  5,  9,  1,  6,  2,  7,  3,  8,  10,
                                            12, 13, 15, 16, 18, 19, 21, 11, 14, 17, 20};
#define SQL_PATTERN_GROUP 4

static void setProgrammed(uint32_t link, bool on) { markLinkProgrammed(link, on); }

// Without a design this gives db0Link, so the loops over the programming list run zero times and
// their callers need no test of their own.
static uint32_t progFirst(void) { return dbtDesignExists(dbDesign) ? dbfDesignProgLink(dbDesign) : db0Link; }

// Only links on the list are reset; the walks that follow then mark them one by one in list order.
static void clearListProgrammed(void)
{
    for (uint32_t l = progFirst(); l != db0Link; l = dbnDesignProgLink(l)) setProgrammed(l, false);
}

/* Critical links of the list still on method 0 that need sequencing. */
static void reviewCriticalLinks(void)
{
    if (!partHasCriticalRules()) return;
    for (uint32_t l = progFirst(); l != db0Link; l = dbnDesignProgLink(l)) {
        if (!dbgLinkCritical(l) || !linkNeedsSequencing(l) || dbgLinkMethod(l) != 0) continue;
        uint16_t f = sqLegacy.Links[l].Flags;
        // A cross link counts as bad when it is flagged near but is not a logic link. Such a link,
        // or a pass link, goes to utExit, while the remaining critical links on method 0 only get
        // a status line.
        bool badCross = (f & LK_CROSS) && !(f & LK_LOGIC) && (f & LK_NEAR);
        if ((f & LK_PASS) || badCross) utExit("Critical pass/bad cross link without multi-path");
        utStatus("Critical link without multi-path (%s)...", dbgLinkName(l));
    }
}

/* Texts of the two replays: pairs, and the multi-bit sets of part type 7. */
struct sqlReplayTexts {
    const char *bits;        /* a link's bits */
    const char *measure;     /* the pass check */
    const char *failed;      /* the verdict's error */
};
static const sqlReplayTexts sqlPairTexts = {"Error: Cannot generate bits for %s\n",
                                            "SQ0007: Cannot measure link res: %s\n", "SQ0008: Sequence failed"};
static const sqlReplayTexts sqlSetTexts = {"SQ0003: Cannot generate bits for %s\n",
                                           "SQ0005: Cannot measure link res: %s\n", "SQ0006: Sequence failed"};

/* The members programmed with the link: its pair partner, or its set's k members; the last of the group. */
static uint32_t replayGroup(uint32_t link, bool sets, bool &ok)
{
    // The return value tells replay where to resume, so it must be the last member consumed.
    // Failures clear ok and never set it, so one bad group decides the verdict while the walk goes
    // on to log later ones.
    uint32_t next = dbnDesignProgLink(link);
    if (!sets) {
        // A pair is recognised by the flag on its second member, not on the link itself: for A
        // followed by B, HasLinkPair of B makes the pair A-B.
        if (next == db0Link || !dbgLinkHasLinkPair(next)) {
            if (!checkLinkIsolation(link, false)) {
                utLogPrintf("Error: FAILED SEQUENCE: %s\n", dbgLinkName(link));
                ok = false;
            }
            return link;
        }
        // The partner's bits are added to those replay has just generated for the first link,
        // hence the 0 as fifth argument where replay passes 1.
        if (!sqGenBits(next, 0, 0, 1, 0, 0)) {
            utLogPrintf("Error: Cannot generate bits for paired link %s", dbgLinkName(next));
            utLogPrintf("- first link = %s\n", dbgLinkName(link));
            ok = false;
        }
        if (!checkLinkSetIsolation(link, next, SQL_NONE, SQL_NONE, false)) {
            utLogPrintf("Error: FAILED SEQUENCE for pair: %s-", dbgLinkName(link));
            utLogPrintf("%s\n", dbgLinkName(next));
            ok = false;
        }
        // The partner is marked only after the isolation check, which has to see both links of the
        // pair as not yet programmed. The first link is marked later, by replay.
        setProgrammed(next, true);
        return next;
    }
    // The count sits on the first link of a set and excludes that link: k = 2 means the link plus
    // the next two on the list.
    uint16_t k = dbgLinkNumMultiBit(link);
    if (k == 0) {
        if (!checkLinkIsolation(link, false)) {
            utLogPrintf("Error: FAILED SEQUENCE: %s\n", dbgLinkName(link));
            ok = false;
        }
        return link;
    }
    // Unused places stay SQL_NONE, which the isolation check is given for absent partners. With k
    // = 2 the array ends as first partner, second partner, SQL_NONE, and the second partner is
    // returned.
    uint32_t members[3] = {SQL_NONE, SQL_NONE, SQL_NONE};
    uint32_t m = link;
    for (uint16_t i = 0; i < k; i++) {
        // This test comes before the store, so a fourth partner can't be written past the array.
        if (i >= 3) utExit("numMultiBit > 3");
        m = dbnDesignProgLink(m);
        if (m == db0Link) utError("SQ0004: MultiBitLink does not exist");
        members[i] = m;
        if (!sqGenBits(m, 0, 0, 1, 0, 0)) {
            utLogPrintf("Error: Cannot generate bits- multiBit link %s", dbgLinkName(m));
            utLogPrintf("\nfirst link = %s\n", dbgLinkName(link));
            ok = false;
        }
    }
    if (!checkLinkSetIsolation(link, members[0], members[1], members[2], false)) {
        utLogPrintf("Error: FAILED SEQUENCE for multiBit Links-first Link:%s\n-", dbgLinkName(link));
        ok = false;
    }
    // Marking waits until the whole set has been checked, as with a pair; the set's first link is
    // again left to replay.
    for (uint32_t x : members)
        if (x != SQL_NONE) setProgrammed(x, true);
    return m;
}

/* The walk of both replays after the arrays are built; ends with the verdict's status and error. */
static uint8_t replay(bool sets)
{
    const sqlReplayTexts &texts = sets ? sqlSetTexts : sqlPairTexts;
    uint32_t debug = (uint32_t)dbqOptIntVal(DB_TOOL_SEQUENCER, "Debug");
    clearListProgrammed();
    reviewCriticalLinks();
    bool ok = true;
    hkCheckAbort();
    // The step is in the body because a turn may consume several links. For the list A, B, C with
    // A-B a pair, the first turn ends with last = B and the second starts at C.
    for (uint32_t l = progFirst(); l != db0Link && !utAbortFlag;) {
        uint32_t last = l;
        // A clock-enable link gets no bits and no isolation check, but it is still marked
        // programmed below, so later links are tested with it in place.
        if (!dbgLinkIsClockEnable(l)) {
            if (!sqGenBits(l, 0, 0, 1, 1, 0)) {
                utLogPrintf(texts.bits, dbgLinkName(l));
                ok = false;
            }
            last = replayGroup(l, sets, ok);
        }
        // Runs only with Debug bit 0x20 and for a pass link. At this point l is still
        // unprogrammed, whereas the other members of its group are already marked.
        if ((debug & 0x20u) && (sqLegacy.Links[l].Flags & LK_PASS)) {
            sqGenBits(last, 0, 1, 1, 1, 0);
            if (!checkLinkPowerSources(l)) utError(texts.measure, dbgLinkName(last));
        }
        // Marked last, so every check of this turn saw l as unprogrammed; from the next turn on it
        // belongs to the programmed state.
        setProgrammed(l, true);
        hkCheckAbort();
        l = dbnDesignProgLink(last);
    }
    sqCleanUp();
    // An abort gives 0 even when every link tested so far passed, since the rest of the list was
    // not looked at.
    if (ok && !utAbortFlag) {
        utStatus("Sequence test complete");
        return 1;
    }
    if (!utAbortFlag) {
        utStatus("Sequence test failed");
        utError("%s", texts.failed);
    }
    utStatus("Sequence test aborted!");
    return 0;
}

uint8_t testLegacySequence(void)
{
    uint32_t debug = (uint32_t)dbqOptIntVal(DB_TOOL_SEQUENCER, "Debug");
    utStatus("Sequence test initializing ...");
    sqInit();
    utStatus((debug & 0x20u) ? "Sequence test begin (with pass check)..." : "Sequence test begin ...");
    if (sqlPartType() == 7) return testLegacySequence8KB();
    return replay(false);
}

uint8_t testLegacySequence8KB(void)
{
    // When reached through testLegacySequence the initialisation has been done already; the test
    // serves a direct call made before the arrays exist.
    if (!sqLegacy.allocated) sqInit();
    return replay(true);
}

/* ---- snapshots ---- */

bool sqlLinkNamesMatch(const char *linkName, const char *given)
{
    // Spaces are skipped before each comparison, so "A 1" matches "a1". Spaces after the last
    // character are ignored in linkName, but in given they make the names differ.
    for (;;) {
        while (*linkName == ' ') linkName++;
        if (*linkName == '\0') break;
        while (*given == ' ') given++;
        // The casts keep characters above 127 from reaching toupper as negative values. If given
        // ends first, its terminator differs from the current character, so the function returns
        // before stepping past the end.
        if (std::toupper((unsigned char)*linkName) != std::toupper((unsigned char)*given)) return false;
        linkName++;
        given++;
    }
    return *given == '\0';
}

static bool isNamed(uint32_t link, const char *name) { return sqlLinkNamesMatch(dbgLinkName(link), name); }

// Keeps the list up to, but not including, the named link and deletes the rest. For A, B, C, D and
// the name C, A and B are marked programmed, C and D are deleted, and B becomes the end.
static int16_t trimBefore(const char *name)
{
    sqlSetSequencerVersion(0);
    clearListProgrammed();
    bool found = false;
    uint32_t last = db0Link;
    for (uint32_t l = progFirst(), next; l != db0Link; l = next) {
        // The successor is read first because l may be deleted in this turn.
        next = dbnDesignProgLink(l);
        if (!found && isNamed(l, name)) found = true;
        if (!found) {
            setProgrammed(l, true);
            last = l;
            continue;
        }
        sqlDeleteLink(l);
    }
    // The kept part is closed off by hand. If the named link was the first, last is still db0Link
    // and the list becomes empty at both ends.
    if (found && dbtDesignExists(dbDesign)) {
        if (last == db0Link) dbDesign_fProgLink[dbDesign] = db0Link;
        else dbLink_nDesignProgLink[last] = db0Link;
        dbDesign_lProgLink[dbDesign] = last;
    }
    // Without a match no link was deleted. The clean-up is done here, ahead of the error, because
    // the one in sqSnapShot comes only after a normal return.
    if (!found) {
        sqCleanUp();
        utError("SQ0001: Could not find link %s", name);
    }
    // Routes left without links are removed as well; the next route is read before the deletion
    // takes the current one out of its bundle.
    for (uint32_t b = dbMainBlock.BundFirst; b != db0Bund; b = dbnBund_(b))
        for (uint32_t r = dbfBundRoute(b), next; r != db0Route; r = next) {
            next = dbnBundRoute(r);
            if (dbfRouteLink(r) == db0Link) sqlDeleteRoute(r);
        }
    utWarning("All links upto link %s programmed", name);
    return 1;
}

/* The link's bits added to the set, marked as one of the set. */
static void addToSnapshotSet(uint32_t link)
{
    dbsLinkMark(link, 2);
    sqGenBits(link, 0, 0, 1, 0, 0);
}

// Link marks tell the sides apart: 1 for links before x, 2 for x and those programmed with it, 0
// for the rest.
static int16_t markBefore(uint32_t x)
{
    if (x == db0Link) return 0;
    bool before = true;
    // From x onward, x included, links are set unprogrammed. This pass rewrites every mark on the
    // list, so the marks of 2 must be set after it.
    for (uint32_t l = progFirst(); l != db0Link; l = dbnDesignProgLink(l)) {
        if (l == x) before = false;
        setProgrammed(l, before);
        dbsLinkMark(l, before ? 1 : 0);
    }
    sqGenBits(x, 0, 0, 1, 1, 0);
    dbsLinkMark(x, 2);
    uint32_t n = dbnDesignProgLink(x);
    if (n == db0Link || !dbgLinkHasLinkPair(n)) {
        markLinkSetWires(x, SQL_NONE, SQL_NONE, SQL_NONE);
    } else {
        addToSnapshotSet(n);
        markLinkSetWires(x, n, SQL_NONE, SQL_NONE);
    }
    uint16_t k = dbgLinkNumMultiBit(x);
    // For a set, the wires are marked again with all its partners. Here the walk simply stops at
    // three partners or at the end of the list, where the replay raises an error.
    if (n != db0Link && k > 0) {
        uint32_t set[3] = {SQL_NONE, SQL_NONE, SQL_NONE};
        uint32_t m = x;
        for (uint16_t i = 0; i < k && i < 3; i++) {
            m = dbnDesignProgLink(m);
            if (m == db0Link) break;
            addToSnapshotSet(m);
            set[i] = m;
        }
        markLinkSetWires(x, set[0], set[1], set[2]);
    }
    return 1;
}

void sqlBitPattern(uint16_t shift, std::string &text)
{
    if (sqlPartType() != 7) utExit("Part not supported");
    // The leading newline keeps text.back() valid and stops a line break before the first bit. As
    // writePatternFiles writes the block backwards, it also ends the block's last line.
    text.assign(1, '\n');
    // Shifts 10, 11 and 12 start at 2, so their first group closes after two HQUAD bits and later
    // ones after four; other shifts close each group after four.
    uint16_t counter = (shift == 10 || shift == 11 || shift == 12) ? 2 : 0;
    uint16_t prevChan = db0Chan;
    char prevLetter = 0;
    uint16_t firstV = sqlFirstChan(1), lastV = sqlLastChan(1);
    for (uint16_t s = dbfShiftSbit(shift); s != db0Sbit; s = dbnShiftSbit(s)) {
        uint16_t ch = dboChanSbit(s);
        char letter = sqgSbitLetter(s);
        bool vertical = ch != db0Chan && dbgChanOrientation(ch) == 1;
        // In vertical channels a new channel starts a new line, and so does an X bit after a non-X
        // bit, except in the first and last vertical channel. Testing for an existing newline
        // avoids blank lines when a group has just closed.
        if (text.back() != '\n' && vertical) {
            if (ch != prevChan) text += '\n';
            else if (prevChan != firstV && prevChan != lastV && letter == 'X' && prevLetter != 'X') text += '\n';
        }
        prevChan = ch;
        prevLetter = letter;
        text += sqLegacy.Sbits2[s] ? '1' : '0';
        uint32_t wire = dbfSbitWire(s);
        if (wire != db0Wire && sqlCorrWireType(wire) == DB_WIRE_HQUAD) {
            counter++;
            // No break follows the last bit of the shift, since written backwards it would put an
            // empty line at the start of the block.
            if (counter % SQL_PATTERN_GROUP == 0 && dbnShiftSbit(s) != db0Sbit) text += '\n';
        }
    }
}

/* A new file through the replacing writer, or the error with its name. */
static uint16_t createPatternFile(const char *name, const char *error)
{
    uint16_t f = utFopenReplace(name, "w");
    if (f == UT_NO_FILE) utError(error, name);
    return f;
}

static void closePatternFile(uint16_t f, const char *name, const char *error)
{
    if (utFclose(f) != 0) utError(error, name);
}

static int16_t writePatternFiles(uint32_t x)
{
    if (x == db0Link) utError("SQ0028: Invalid Link");
    if (sqlPartType() != 7) utError("SQ0029: Not an 8K design");
    // Recreates the state just before x: earlier links are programmed, while x and those after it
    // stay cleared. The bits are then generated for x alone.
    clearListProgrammed();
    bool seen = false;
    for (uint32_t l = progFirst(); l != db0Link && !seen; l = dbnDesignProgLink(l)) {
        if (l == x) seen = true;
        else setProgrammed(l, true);
    }
    if (!seen) utExit("Cannot find link %s", dbgLinkName(x));
    sqGenBits(x, 0, 0, 1, 1, 0);
    const char *bitName = "bitpatt.txt", *bitError = "SQ0030: Cannot open file %s for writing";
    uint16_t f = createPatternFile(bitName, bitError);
    std::string block;
    for (uint16_t shift : sqlPatternShifts) {
        if (!dbtShiftExists(shift)) continue;
        sqlBitPattern(shift, block);
        // Characters go out last to first, so the final bit of the shift comes first in the file:
        // a block of newline, 01, newline, 1 is written as 1, newline, 10, newline.
        for (size_t i = block.size(); i-- > 0;) utFputc(block[i], f);
    }
    closePatternFile(f, bitName, bitError);
    const char *vppName = "vpp.txt", *vppError = "SQ0031: Cannot open file %s for writing";
    f = createPatternFile(vppName, vppError);
    utFprintf(f, "Link %s\n", dbgLinkName(x));
    // Lists the shifts flagged as control, so it has to follow the bit generation for x above. The
    // size test guards the index into Shifts.
    for (uint16_t s = dbMainBlock.ShiftFirst; s != db0Shift; s = dbnShift_(s))
        if (s < sqLegacy.Shifts.size() && (sqLegacy.Shifts[s] & SQL_SHIFT_CONTROL))
            utFprintf(f, "Shift %u = VPP\n", (unsigned)s);
    closePatternFile(f, vppName, vppError);
    return 0;
}

int16_t sqSnapShot(const char *typedName)
{
    const std::string copy(typedName);  /* the caller's text may be dbgLinkName's, which the search rewrites */
    const char *linkName = copy.c_str();
    uint32_t debug = (uint32_t)dbqOptIntVal(DB_TOOL_SEQUENCER, "Debug");
    sqInit();
    utStatus("SnapShot for link %s", linkName);
    // The first matching link wins, and x stays db0Link when none matches; each branch deals with
    // that case itself.
    uint32_t x = db0Link;
    for (uint32_t l = progFirst(); l != db0Link && x == db0Link; l = dbnDesignProgLink(l))
        if (isNamed(l, linkName)) x = l;
    int16_t result;
    // Bit 0x10 takes precedence over 0x80 when both are set. The trim gets the name rather than x
    // because it searches the list again while marking and deleting.
    if (debug & 0x10u) result = trimBefore(linkName);
    else if (debug & 0x80u) result = writePatternFiles(x);
    else result = markBefore(x);
    sqCleanUp();
    return result;
}
