/*
** euwrap.cpp -- the HDL wrappers of a saved block (euwrap.h).
*/
#include "eu/euwrap.h"

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "db/dbclasses.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "dd/ddrutil.h"
#include "eu/euddr.h"
#include "eu/euinfo.h"
#include "eu/eureader.h"
#include "ls/lsblockhooks.h"
#include "platform/platomic.h"
#include "platform/plpath.h"

// The creation date in both wrapper headers is read through this pointer; a function that returns
// a fixed time makes the written text repeatable.
time_t (*euWrapperClock)(void) = [] { return time(nullptr); };

// The name carries the temporary from the extract step to the read step and on to its deletion, so
// the three must run in that order. A new extraction deletes the file of the one before.
static std::string euTempVhdl;    /* the VHDL side's temporary, "" when none */
static std::string euTempVerilog; /* the Verilog side's */

/* The text of a symbol, "" for none. */
static const char *euSym(uint32_t sym)
{
    return sym == eu0Sym ? "" : dbSymText(sym);
}

/* Formatted text appended to out. */
static void euAppend(std::string &out, const char *format, ...) __attribute__((format(printf, 2, 3)));
// The text is formatted twice, first to learn its length and then into place. An empty result or a
// format error leaves out unchanged.
static void euAppend(std::string &out, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    va_list again;
    // The first vsnprintf uses up args, so the second pass needs its own copy, taken before that
    // call.
    va_copy(again, args);
    int n = vsnprintf(nullptr, 0, format, args);
    va_end(args);
    if (n > 0) {
        size_t at = out.size();
        // vsnprintf also writes a closing null, hence the one extra character, which the second
        // resize removes. Five characters added to a text of ten make it 16 long, then 15.
        out.resize(at + (size_t)n + 1);
        vsnprintf(&out[at], (size_t)n + 1, format, again);
        out.resize(at + (size_t)n);
    }
    va_end(again);
}

/* The whole text into the file through the atomic writer, lines ending CR LF. */
static bool euWriteTextFile(const char *path, const std::string &text)
{
    plAtomicFile file;
    if (!plAtomicOpen(file, path)) return false;
    if (!plWriteCrLf(file.stream, text.data(), text.size())) {
        plAtomicDiscard(file);
        return false;
    }
    return plAtomicCommit(file);
}

static std::string euTempFolder(void)
{
    const char *dir = getenv("TMPDIR");
    return dir && *dir ? dir : "/tmp";
}

// A plain file of that name does not count as the folder.
bool euTempFolderExists(void)
{
    struct stat st;
    return stat(euTempFolder().c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

const char *euTempVhdlFile(void) { return euTempVhdl.c_str(); }
const char *euTempVerilogFile(void) { return euTempVerilog.c_str(); }

/* A new temporary of the suffix, open for writing; its name into name. */
static FILE *euOpenTemp(const char *suffix, std::string &name)
{
    // The result of mkdir is not needed: if the folder still cannot be used, mkstemps fails and
    // the caller gets null.
    if (!euTempFolderExists()) mkdir(euTempFolder().c_str(), 0777);
    std::string pattern = euTempFolder() + "/t1978XXXXXX" + suffix;
    // mkstemps replaces the six X's, which must stand directly before the suffix, and so needs the
    // suffix length. It writes the final name into pattern itself.
    int fd = mkstemps(&pattern[0], (int)strlen(suffix));
    if (fd < 0) return nullptr;
    FILE *f = fdopen(fd, "w");
    if (!f) {
        close(fd);
        unlink(pattern.c_str());
        return nullptr;
    }
    // The name is handed over only on success, so after a failure it stays as the caller left it,
    // and euExtractTop has just cleared it.
    name = pattern;
    return f;
}

// Clearing the name makes a second call harmless, which euGenerateWrappers relies on when it
// deletes on more than one path.
static void euDeleteTemp(std::string &name)
{
    if (!name.empty()) unlink(name.c_str());
    name.clear();
}

/*
** The cut: lines of at most 255 characters; a candidate line (not a
** comment line, holding the declaring word) that holds the top module's
** name starts the copy, which runs to the first line holding the end word
** and is closed by the end text.
*/
static bool euExtractTop(const char *model, const char *suffix, std::string &tempName, bool vhdl)
{
    FILE *in = plFopen(model, "r");
    if (!in) return false;
    char top[EU_INFO_TEXT];
    utSnprintf(top, sizeof top, "%s", ZebBlockInfo.TopModule);
    euDeleteTemp(tempName);
    FILE *out = euOpenTemp(suffix, tempName);
    if (!out) {
        fclose(in);
        return false;
    }
    const char *endWord = vhdl ? "end" : "endmodule";
    char line[256];
    // fgets takes at most 255 characters, so a longer line arrives in pieces and each piece is
    // tested as a line of its own.
    while (fgets(line, sizeof line, in)) {
        if (vhdl) {
            if (euStrContainsNoCase(line, "--")) continue;
            if (!euStrContainsNoCase(line, "entity")) continue;
        } else {
            if (euStrContainsNoCase(line, "/*")) continue;
            // "endmodule" contains "module", so it has to be ruled out before the test for the
            // declaring word.
            if (euStrContainsNoCase(line, "endmodule")) continue;
            if (!euStrContainsNoCase(line, "module")) continue;
        }
        if (!euStrContainsNoCase(line, top)) continue;
        fputs(line, out);
        while (fgets(line, sizeof line, in) && !euStrContainsNoCase(line, endWord)) fputs(line, out);
        // The line with the end word is not copied; this fixed text takes its place, so "end
        // adder;" becomes "end;". The closing text is also written when the model ends before an
        // end word is found.
        fputs(vhdl ? "end;" : "endmodule", out);
        break;
    }
    fclose(in);
    fclose(out);
    // True says that both files could be opened, not that the top module was found; without a
    // match the temporary is empty.
    return true;
}

bool euExtractVhdlTop(const char *vhdlModel)
{
    return euExtractTop(vhdlModel, ".vhd", euTempVhdl, true);
}

bool euExtractVerilogTop(const char *verilogModel)
{
    return euExtractTop(verilogModel, ".v", euTempVerilog, false);
}

// The result tells only whether the temporary could be opened. Whether the VHDL text was
// understood is read from euReaderErrorFlag, as euGenerateWrappers does after this call.
bool euReadVhdlTop(void)
{
    if (!euOpenVhdlPortFile(euTempVhdl.c_str())) return false;
    euvhdparse();
    euCloseVhdlPortFile();
    return true;
}

bool euReadVerilogTop(void)
{
    if (!euOpenVerilogPortFile(euTempVerilog.c_str())) return false;
    euvriparse();
    euCloseVerilogPortFile();
    return true;
}

// The buffer must hold EU_DIRECTION_TEXT characters and is also the result, so a second call with
// the same buffer overwrites the first word. "inout" is the same in both languages, and a
// direction other than the three known ones gives "none".
char *euPortDirectionText(uint32_t port, char *buffer, int language)
{
    uint32_t direction = eugPortsDirection(port);
    const char *word = "none";
    if (direction == EU_DIR_INPUT || direction == EU_DIR_OUTPUT) {
        if (language != EU_LANG_VERILOG && language != EU_LANG_VHDL) utError("This HDL File type not supported");
        if (direction == EU_DIR_INPUT) word = language == EU_LANG_VHDL ? "in" : "input";
        else word = language == EU_LANG_VHDL ? "out" : "output";
    } else if (direction == EU_DIR_INOUT) {
        word = "inout";
    }
    utSnprintf(buffer, EU_DIRECTION_TEXT, "%s", word);
    return buffer;
}

/* The port's direction word in the language is the given one, in any case. */
static bool euIsDirection(uint32_t port, int language, const char *word)
{
    char buffer[EU_DIRECTION_TEXT];
    return strcasecmp(euPortDirectionText(port, buffer, language), word) == 0;
}

// Lists the block's nets whose port sits on a cell of an I/O macrocell, separated by commas
// without blanks, such as "clk,rst". Nets without a port on a cell, or with a cell outside any
// macrocell, are passed over. Both wrappers put the list into their pad pin attribute.
std::string euZebPadPinList(void)
{
    std::string list;
    uint32_t steps = 0;
    for (uint32_t zn = dbMainBlock.ZebNetFirst; zn != db0ZebNet && steps <= dbMainBlock.ZebNetUsed;
         zn = dbnZebNet_(zn), steps++) {
        uint32_t net = dboNetZebNet(zn);
        if (net == db0Net) continue;
        uint16_t zp = dbfZebNetZebPort(zn);
        uint32_t port = zp == db0ZebPort ? db0Port : dboPortZebPort(zp);
        utAssertTrue(dbtPortExists(port));
        uint16_t cell = dboCellPort(port);
        if (cell == db0Cell) continue;
        uint16_t mcell = dboMcellCell(cell);
        if (mcell != db0Mcell && dbgMcellIsIO(mcell)) {
            list += euSym(dbgNetNameSym(net));
            list += ',';
        }
    }
    // Each name brought its own comma, so the last one is dropped; the test is needed because
    // pop_back on an empty string is undefined.
    if (!list.empty()) list.pop_back();
    return list;
}

/* Ports of the entity's port list in order. */
template <typename F> static void euEachPort(uint32_t entity, F f)
{
    // As with the entities below, the step count bounds the walk by the number of records in use,
    // so a damaged chain cannot hang the writers.
    uint32_t steps = 0;
    for (uint32_t p = eufEntityPListPorts(entity); p != eu0Ports && steps <= euZebUIBlock.PortsUsed;
         p = eunEntityPListPorts(p), steps++)
        f(p);
}

template <typename F> static void euEachEntity(F f)
{
    uint32_t steps = 0;
    for (uint32_t e = euZebUIBlock.EntityFirst; e != eu0Entity && steps <= euZebUIBlock.EntityUsed;
         e = eunEntity_(e), steps++)
        f(e);
}

// Written twice into the VHDL wrapper, for its entity and for the component inside it, so both
// declare the same ports in the same order.
void euWriteVhdlPortClause(std::string &out, uint32_t entity)
{
    char word[EU_DIRECTION_TEXT];
    bool first = true;
    out += "     port (\n";
    euEachPort(entity, [&](uint32_t p) {
        // The separator goes before every port but the first, because VHDL allows no semicolon
        // after the last port of the clause.
        if (!first) out += ";\n";
        first = false;
        euAppend(out, "       %s  :  %s  %s", euSym(eugPortsNameSym(p)), euPortDirectionText(p, word, EU_LANG_VHDL),
                 euSym(eugPortsSubtypeNameSym(p)));
        // The range follows the subtype name with nothing between, so its text must bring its own
        // parentheses: "std_logic_vector" and "(7 downto 0)" give "std_logic_vector(7 downto 0)".
        // A port that is not a vector may have its initial value text appended instead.
        if (eugPortsIsVector(p)) out += euSym(eugPortsRangeSym(p));
        else if (eugPortsInitValSym(p) != eu0Sym) out += euSym(eugPortsInitValSym(p));
    });
    out += "     );\n";
}

/* The creation date: local time, 24 characters and a line end. */
static std::string euCreationDate(void)
{
    time_t now = euWrapperClock();
    char text[64];
    struct tm tm;
    localtime_r(&now, &tm);
    // %e pads the day to two places, which keeps the date at a fixed width. The line end here
    // comes on top of the one in the header format, so an empty line follows the date in both
    // wrappers.
    strftime(text, sizeof text, "%a %b %e %H:%M:%S %Y\n", &tm);
    return text;
}

/* settings folder/block/symbol/symbol<ext> */
static std::string euWrapperPath(const char *ext)
{
    // With the settings folder F, the chip name C and the symbol name S, the extension ".v" gives
    // F/C/S/S.v.
    char folder[EU_INFO_TEXT], path[4 * EU_INFO_TEXT];
    utIniFolder(folder, sizeof folder);
    utSnprintf(path, sizeof path, "%s/%s/%s/%s%s", folder, ZebBlockInfo.ChipName, ZebBlockInfo.SymbolName,
               ZebBlockInfo.SymbolName, ext);
    return path;
}

// The wrapper is an entity named after the symbol that holds the block's top entity as component
// instance I1. The text is built from the port records, not from the model file, and is written
// even when the records hold no VHDL entity; it then consists of the header and the library lines.
bool euWriteVhdlWrapper(const char *)
{
    const std::string rule(72, '-');
    const char *symbol = ZebBlockInfo.SymbolName;
    std::string pads = euZebPadPinList();
    std::string out;
    euAppend(out, "%s\n", rule.c_str());
    euAppend(out, "-- File : %s.vhd\n", symbol);
    euAppend(out, "-- Creation Date: %s\n", euCreationDate().c_str());
    euAppend(out, "-- Created By Torbel Version: %s\n", EU_TORBEL_VERSION);
    out += "-- Description : This VHDL Wrapper file is autogenerated. \n";
    euAppend(out, "%s\n", rule.c_str());
    out += "\nlibrary IEEE;\nuse IEEE.std_logic_1164.all;\n\n";
    euEachEntity([&](uint32_t e) {
        if (!eugEntityIsVhdl(e)) return;
        const char *name = euSym(eugEntityNameSym(e));
        euAppend(out, "entity %s is\n", symbol);
        euWriteVhdlPortClause(out, e);
        euAppend(out, "end %s;\n\n", symbol);
        euAppend(out, "architecture SCHEMATIC of %s is\n", symbol);
        out += "   attribute syn_black_box : boolean;\n"
               "   attribute syn_black_box of schematic : architecture is true;\n"
               "   attribute syn_macro : integer;\n"
               "   attribute syn_macro of SCHEMATIC : architecture is 1;\n";
        // Each output gets a signal named after it with _DUMMY added. The instance drives that
        // signal and an assignment below passes it to the port, while inputs and inouts are
        // connected directly.
        euEachPort(e, [&](uint32_t p) {
            if (!euIsDirection(p, EU_LANG_VHDL, "out")) return;
            euAppend(out, "   signal %s_DUMMY : %s ", euSym(eugPortsNameSym(p)), euSym(eugPortsSubtypeNameSym(p)));
            if (eugPortsIsVector(p)) euAppend(out, "%s;\n", euSym(eugPortsRangeSym(p)));
            else if (eugPortsInitValSym(p) != eu0Sym) euAppend(out, "%s;\n", euSym(eugPortsInitValSym(p)));
            else out += ";\n";
        });
        euAppend(out, "   component %s\n", name);
        euWriteVhdlPortClause(out, e);
        out += "   end component;\n";
        euAppend(out, "   attribute syn_black_box of %s : component is true;\n", name);
        out += "   attribute black_box_pad_pin : string;\n";
        // An empty pad list leaves out the attribute's value but keeps its declaration above.
        if (!pads.empty()) euAppend(out, "   attribute black_box_pad_pin of %s : component is \"%s\";\n", name, pads.c_str());
        out += "   begin\n";
        euEachPort(e, [&](uint32_t p) {
            if (!euIsDirection(p, EU_LANG_VHDL, "out")) return;
            const char *n = euSym(eugPortsNameSym(p));
            if (eugPortsIsVector(p)) {
                const char *r = euSym(eugPortsRangeSym(p));
                // The range stands on both sides, as in "q(7 downto 0) <= q_DUMMY(7 downto 0);".
                euAppend(out, "     %s%s <= %s_DUMMY%s;\n", n, r, n, r);
            } else {
                euAppend(out, "     %s <= %s_DUMMY;\n", n, n);
            }
        });
        euAppend(out, "     I1 : %s\n", name);
        out += "     port map ( \n";
        bool first = true;
        euEachPort(e, [&](uint32_t p) {
            if (!first) out += ",\n";
            first = false;
            const char *n = euSym(eugPortsNameSym(p));
            const char *r = eugPortsIsVector(p) ? euSym(eugPortsRangeSym(p)) : "";
            const char *dummy = euIsDirection(p, EU_LANG_VHDL, "out") ? "_DUMMY" : "";
            // The component's port stands on the left and the wrapper's own name on the right: an
            // input a gives "a => a", a single output q gives "q => q_DUMMY".
            euAppend(out, "         %s%s => %s%s%s", n, r, n, dummy, r);
        });
        out += ");\nend SCHEMATIC;\n";
    });
    return euWriteTextFile(euWrapperPath(".vhd").c_str(), out);
}

// The module takes the symbol's name and holds the block's top module as instance I1, with every
// port joined to the wrapper port of the same name. No signals stand between, unlike the VHDL
// wrapper.
bool euWriteVerilogWrapper(const char *)
{
    const std::string stars(72, '*');
    const char *symbol = ZebBlockInfo.SymbolName;
    std::string pads = euZebPadPinList();
    std::string out;
    char word[EU_DIRECTION_TEXT];
    // The slash before the first row of stars opens a Verilog comment and the slash after the last
    // row closes it, so the whole header lies inside one comment.
    euAppend(out, "/%s\n", stars.c_str());
    euAppend(out, "** File : %s.v\n", symbol);
    euAppend(out, "** Creation Date: %s\n", euCreationDate().c_str());
    euAppend(out, "** Created By Torbel Version: %s\n", EU_TORBEL_VERSION);
    out += "** Description : This Verilog Wrapper file is autogenerated. \n";
    euAppend(out, "%s/\n", stars.c_str());
    /* the header's line counter runs across the whole file */
    int counter = 0;
    euEachEntity([&](uint32_t e) {
        if (eugEntityIsVhdl(e)) return;
        // The last port is known beforehand because no comma may follow it, neither in the header
        // nor in the instance.
        uint32_t last = eulEntityPListPorts(e);
        euAppend(out, "\n\nmodule %s (", symbol);
        euEachPort(e, [&](uint32_t p) {
            out += euSym(eugPortsNameSym(p));
            if (p != last) out += ",";
            // The line breaks after the name that finds the counter at 5, so counting from 0 gives
            // six names to a line.
            if (counter == 5) {
                counter = 0;
                out += "\n";
            } else {
                counter++;
            }
        });
        if (!pads.empty())
            euAppend(out, ")/* synthesis syn_black_box black_box_pad_pin = \"%s\" syn_macro=1 */;\n\n", pads.c_str());
        else
            out += ")/* synthesis syn_black_box black_box_pad_pin syn_macro=1 */;\n\n";
        bool first = true;
        euEachPort(e, [&](uint32_t p) {
            if (!first) out += "\n";
            first = false;
            const char *n = euSym(eugPortsNameSym(p));
            euPortDirectionText(p, word, EU_LANG_VERILOG);
            if (eugPortsIsVector(p)) euAppend(out, "%s %s %s;", word, euSym(eugPortsRangeSym(p)), n);
            else euAppend(out, "%s %s;", word, n);
        });
        out += "\nparameter syn_macro = 1;\n\n";
        euAppend(out, "%s I1 (\n", euSym(eugEntityNameSym(e)));
        // The instance starts its own count. What is left of it after the last port carries over
        // to the header of the next module.
        counter = 0;
        euEachPort(e, [&](uint32_t p) {
            const char *n = euSym(eugPortsNameSym(p));
            // The closing parenthesis is left open here. Every port but the last gets it with its
            // comma just below, as in ".d({ d[7:0] }),"; the last one is closed by the end text.
            if (eugPortsIsVector(p)) euAppend(out, ".%s({ %s%s }", n, n, euSym(eugPortsRangeSym(p)));
            else euAppend(out, ".%s( %s ", n, n);
            if (p != last) out += "),";
            // Counting from 0 to 3 puts four connections on a line.
            if (counter == 3) {
                counter = 0;
                out += "\n";
            } else {
                counter++;
            }
        });
        // The first parenthesis closes the last port's connection, the second the instance's port
        // list.
        out += "));\nendmodule";
    });
    return euWriteTextFile(euWrapperPath(".v").c_str(), out);
}

// Runs the same steps for each language: cut the top module out of the model, read its ports into
// the records, then write the wrapper from them. The two sides are independent, so a failed VHDL
// side does not keep the Verilog side from running. The result is true in either case.
bool euGenerateWrappers(const char *vhdlModel, const char *verilogModel)
{
    // Both readers work between this call and euStopRecords; the writers then pick their entities
    // by eugEntityIsVhdl.
    euStartRecords();
    bool vhdlDone = false;
    if (euExtractVhdlTop(vhdlModel)) {
        euReadVhdlTop();
        if (!euReaderErrorFlag) {
            // The temporary can go before the wrapper is written, since the ports are in the
            // records by now.
            euDeleteTemp(euTempVhdl);
            vhdlDone = euWriteVhdlWrapper(vhdlModel);
        }
    }
    // One warning covers a model that could not be opened, a reader error and a wrapper that could
    // not be written.
    if (!vhdlDone) {
        utWarning("VHDL Wrapper File Not Generated,\nCheck Top Module\\Simulation Model");
        euDeleteTemp(euTempVhdl);
    }
    if (euExtractVerilogTop(verilogModel)) {
        euReadVerilogTop();
        euDeleteTemp(euTempVerilog);
        if (!euWriteVerilogWrapper(verilogModel)) {
            utWarning("Verilog Wrapper File Not Generated,\nCheck Top Module\\Simulation Model");
            euDeleteTemp(euTempVerilog);
        }
    }
    // When a symbol is asked for, the records stay open, because euZizuvaZadbol reads the pins
    // from them and stops them itself after the launch.
    if (!ZebBlockInfo.ZizuvaZadbol) euStopRecords();
    return true;
}

// Must run before a flow calls through the loader's two slots, which reach the functions here by
// these pointers.
void euInstallLoaderHooks(void)
{
    lsGenerateWrappersFn = euGenerateWrappers;
    lsZizuvaZadbolFn = euZizuvaZadbol;
}
