/*
** efhdl.cpp -- the HDL writers of the configuration values (efhdl.h).
*/
#include "ef/efhdl.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "db/dblookup.h"
#include "db/dbquery.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "dbmain.h"
#include "dd/ddrutil.h"
#include "ef/efwrite.h"

// Turns the sequencer tool's embedded-block options into Verilog or VHDL text and writes it as one
// file named after the current design. The module writers take port list, declarations and values
// from the options alone. The model writers build pci64 from the two fixed tables here, then use
// the options only for the body of pcicfg. Each text is composed completely in memory before its
// file is opened, so nothing is replaced until the text is ready. Both kinds end in efWriteWhole
// and differ in how they report its result: the module writers raise an error, the model writers
// warn and return false.
const efConfigSignal efPciConfigSignals[] = {
    {"AF_32PCIBUS_HOLDUPPER", "AF_32PCIBUS_HOLDUPPER", -1, -1, false},
    {"AF_BAR_EN", "AF_BAR_EN", 5, 0, false},
    {"AF_BAR_ZERO_VALID", "AF_BAR_ZERO_VALID", -1, -1, false},
    {"AF_BASE0_IN", "AF_BASE0_IN", 31, 0, false},
    {"AF_BASE1_IN", "AF_BASE1_IN", 31, 0, false},
    {"AF_BASE2_IN", "AF_BASE2_IN", 31, 0, false},
    {"AF_BASE3_IN", "AF_BASE3_IN", 31, 0, false},
    {"AF_BASE4_IN", "AF_BASE4_IN", 31, 0, false},
    {"AF_BASE5_IN", "AF_BASE5_IN", 31, 0, false},
    {"AF_BIST_EN", "AF_BIST_EN", -1, -1, false},
    {"AF_BLOCK66MHZ", "AF_BLOCK66MHZ", -1, -1, false},
    {"AF_CFIG_RESERVED1_IN", "AF_CFIG_RESERVED1_IN", 31, 0, false},
    {"AF_CIS_PNTR", "AF_CIS_PNTR", 31, 0, false},
    {"AF_CLASS_CODE", "AF_CLASS_CODE", 23, 0, false},
    {"AF_COMMAND_IN", "AF_COMMAND_IN", 15, 0, false},
    {"AF_DEVICE_ID", "AF_DEVICE_ID", 15, 0, false},
    {"AF_ENABLE_16_8_TIMEOUT", "AF_ENABLE_16_8_TIMEOUT", -1, -1, false},
    {"AF_FIFO_TIMING_CNTL", "AF_FIFO_TIMING_CNTL", 2, 0, false},
    {"AF_HEADER_TYPE", "AF_HEADER_TYPE", 7, 0, false},
    {"AF_INT_PIN", "AF_INT_PIN", 7, 0, false},
    {"AF_MASTER_ALWAYS_ENABLE", "AF_MASTER_ALWAYS_ENABLE", -1, -1, false},
    {"AF_MAX_LAT", "AF_MAX_LAT", 7, 0, false},
    {"AF_MIN_GNT", "AF_MIN_GNT", 7, 0, true},
    {"AF_PASS_HIGH_CONFIG", "AF_PASS_HOGH_CONFIG", -1, -1, false},
    {"AF_PCI_ALLOW_64_BIT", "AF_PCI_ALLOW_64_BIT", -1, -1, false},
    {"AF_PCI_FORCE_64_BIT", "AF_PCI_FORCE_64_BIT", -1, -1, false},
    {"AF_PME_IN", "AF_PME_IN", 31, 0, false},
    {"AF_READ_RETRY_TIMEOUT", "AF_READ_RETRY_TIMEOUT", 1, 0, false},
    {"AF_REVISION_ID", "AF_REVISION_ID", 7, 0, false},
    {"AF_ROMBADDR_IN", "AF_ROMBADDER_IN", 31, 11, false},
    {"AF_ROMBADDR_IN_0", "AF_ROMBADDR_IN_0", -1, -1, false},
    {"AF_STATUS_IN", "AF_STATUS_IN", 7, 0, false},
    {"AF_SUBSYSTEM_ID", "AF_SUBSYSTEM_ID", 15, 0, true},
    {"AF_SUBSYSTEM_VID", "AF_SUBSYSTEM_VID", 15, 0, false},
    {"AF_TARGET_ENA_MASTER_FIFO", "AF_TARGET_ENA_MASTER_FIFO", -1, -1, false},
    {"AF_USER_REV_ID", "AF_USER_REF_ID", 7, 0, false},
    {"AF_VENDOR_ID", "AF_VENDOR_ID", 15, 0, true},
    {"AF_WAIT_TIMEOUT_READ", "AF_WAIT_TIMEOUT_READ", -1, -1, false},
    {"AF_WAIT_TIMEOUT_WRITE", "AF_WAIT_TIMEOUT_WRITE", -1, -1, false},
};
// Counted here because the header declares the array without a bound, so other files cannot apply
// sizeof to it. A row added to the table is picked up by every loop without a further edit.
const uint32_t efPciConfigSignalCount = sizeof efPciConfigSignals / sizeof efPciConfigSignals[0];

// Short column words for the table below. They are undefined right after it so that such common
// names do not reach the rest of the file.
#define IN EF_PORT_INPUT
#define OUT EF_PORT_OUTPUT
#define IO EF_PORT_INOUT
// Row order is the port order of pci64, except for the one port efPortOrder moves in the per-bit
// file. Ranges are inclusive and need not end at 0: cntl_addr with 7 and 3 is five bits wide. The
// two flags at the end are wholeBus, which keeps pad_pci_ad and pad_pci_cbe unsplit, and noModel,
// which leaves the spare ports out of the model instance.
const efPciPort efPciPorts[] = {
    {"addr_select", IN, -1, -1, false, false},
    {"cntl_addr", IN, 7, 3, false, false},
    {"cntl_be", IN, 7, 0, false, false},
    {"cntl_cs", IN, -1, -1, false, false},
    {"cntl_data_in", OUT, 63, 0, false, false},
    {"cntl_data_out", IN, 63, 0, false, false},
    {"cntl_wrt_nrd", IN, -1, -1, false, false},
    {"data_out", IN, 63, 0, false, false},
    {"data_out_byte_sel", IN, 2, 0, false, false},
    {"data_outBE", IN, 7, 0, false, false},
    {"data_outCS", IN, -1, -1, false, false},
    {"data_outDES", IN, 1, 0, false, false},
    {"dataIN", OUT, 63, 0, false, false},
    {"dataIN_BE", OUT, 7, 0, false, false},
    {"dataIN_byteID", OUT, 1, 0, false, false},
    {"dataIN_bytesel", IN, 2, 0, false, false},
    {"dataIN_cs", IN, -1, -1, false, false},
    {"dataIN_src_sel", IN, 1, 0, false, false},
    {"fpga_bus_req", OUT, 3, 0, false, false},
    {"fpga_loc_sel", IN, 1, 0, false, false},
    {"fpga_reset", OUT, -1, -1, false, false},
    {"interrupt_i", IN, -1, -1, false, false},
    {"interrupt_o", OUT, -1, -1, false, false},
    {"pad_ack64_l", IO, -1, -1, false, false},
    {"pad_devsel_l", IO, -1, -1, false, false},
    {"pad_frame_l", IO, -1, -1, false, false},
    {"pad_gnt_l", IN, -1, -1, false, false},
    {"pad_idsel", IN, -1, -1, false, false},
    {"pad_inta_l", OUT, -1, -1, false, false},
    {"pad_irdy_l", IO, -1, -1, false, false},
    {"pad_par", IO, -1, -1, false, false},
    {"pad_par64", IO, -1, -1, false, false},
    {"pad_pci_ad", IO, 63, 0, true, false},
    {"pad_pci_cbe", IO, 7, 0, true, false},
    {"pad_pci_clk", IN, -1, -1, false, false},
    {"pad_pci_reset_l", IN, -1, -1, false, false},
    {"pad_perr_l", IO, -1, -1, false, false},
    {"pad_req64_l", IO, -1, -1, false, false},
    {"pad_req_l", OUT, -1, -1, false, false},
    {"pad_serr_l", IO, -1, -1, false, false},
    {"pad_stop_l", IO, -1, -1, false, false},
    {"pad_trdy_l", IO, -1, -1, false, false},
    {"pci_clk_2fpga", OUT, -1, -1, false, false},
    {"rcv0_fifo_ef", OUT, -1, -1, false, false},
    {"rcv0_fifo_prog_empty_flag", OUT, -1, -1, false, false},
    {"rcv1_fifo_ef", OUT, -1, -1, false, false},
    {"rcv1_fifo_prog_empty_flag", OUT, -1, -1, false, false},
    {"spare_in", IN, 2, 0, false, true},
    {"spare_out", OUT, 3, 0, false, true},
    {"spci_done", OUT, -1, -1, false, false},
    {"user_addr_output", OUT, 32, 0, false, false},
    {"user_addr_valid", OUT, -1, -1, false, false},
    {"user_be_req", OUT, 7, 0, false, false},
    {"user_clk", IN, -1, -1, false, false},
    {"user_mult", OUT, -1, -1, false, false},
    {"user_rdwr", OUT, -1, -1, false, false},
    {"user_region", OUT, 2, 0, false, false},
    {"user_req", OUT, -1, -1, false, false},
    {"user_stop", IN, -1, -1, false, false},
    {"xmt0_fifo_ff", OUT, -1, -1, false, false},
    {"xmt0_fifo_prog_full_flag", OUT, -1, -1, false, false},
    {"xmt1_fifo_ff", OUT, -1, -1, false, false},
    {"xmt1_fifo_prog_full_flag", OUT, -1, -1, false, false},
};
#undef IN
#undef OUT
#undef IO
const uint32_t efPciPortCount = sizeof efPciPorts / sizeof efPciPorts[0];

/* Direction words of EF_PORT_*. */
static const char *const efDirectionWords[] = {"input", "output", "inout"};

/*
** The description paragraphs of the model files' header, each line after
** "** "; an empty line separates paragraphs, %s stands for the simulation
** model's name.
*/
static const char *const efModelDescription[] = {
    "This file serves designing with the 64-bit PCI ZEB parts.  Module",
    "pci64 is written so that a synthesis tool sees a black box, while a",
    "Verilog simulator sees the instances of the configuration module",
    "pcicfg and of the simulation model %s.",
    "",
    "For a simulation before layout, copy this file from the data folder,",
    "name it <design>.cv, edit the assign statements of pcicfg with the",
    "configuration bit values, include it in the top-level Verilog and",
    "instantiate pci64 once.",
    "",
    "Once a design is loaded, the values are entered through the design",
    "tool's dialog, and a new file is written each time the design's chip",
    "file is saved.",
};

/* ---- texts ---- */

static std::string efFormat(const char *format, ...) UT_PRINTF(1, 2);
// Formats in two passes: the first only measures, the second fills a string of exactly that
// length, so long option values are not cut. A format that fails or yields nothing gives an empty
// string.
static std::string efFormat(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    va_list again;
    // The measuring pass uses up args, so the second pass needs its own copy, taken before the
    // first one runs.
    va_copy(again, args);
    int length = vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string text(length > 0 ? (size_t)length : 0, '\0');
    // The size includes the terminating zero, which lands on the string's own terminator just past
    // its last character.
    if (length > 0) vsnprintf(text.data(), (size_t)length + 1, format, again);
    va_end(again);
    return text;
}

/* The design's file of the extension ("%s.cv" ...). */
static std::string efDesignFile(const char *extension)
{
    // The extension must bring its own dot. No folder is put in front, so a plain design name
    // gives a file in the current directory.
    return std::string(dbSymText(dbgDesignNameSym(dbDesign))) + extension;
}

/* A block option as the writers see it. */
struct efOption {
    std::string name;  /* option name */
    // Goes into the HDL literal unchanged, with its leftmost character as the most significant
    // bit.
    std::string value; /* current value text */
    // Decided by the option's length and not by its indexes; when it is true the writers ignore
    // msb and lsb.
    bool scalar;       /* MaxLen 1 */
    uint16_t msb, lsb; /* MaxIndex, MinIndex */
};

/* The embedded-block options of the sequencer tool in its option order. */
static std::vector<efOption> efBlockOptions(void)
{
    // The texts are copied into strings, so the list holds the values as they were at the call.
    // With no sequencer tool in the design it is empty, and the module writers then produce a
    // pcicfg without ports.
    std::vector<efOption> options;
    uint16_t tool = dbqToolOfType(DB_TOOL_SEQUENCER);
    if (tool == db0Tool) return options;
    for (uint16_t o = dbfToolOpt(tool); o != db0Opt; o = dbnToolOpt(o)) {
        // Other string or tool options of the sequencer share this chain and must not become ports
        // of pcicfg.
        if (!dbtOptIsZeb(o)) continue;
        uint32_t info = dbfOptOInfo(o);
        options.push_back({dbSymText(dbgOptNameSym(o)), dbSymText(dbgOptStringValSym(o)), dbgOInfoMaxLen(info) == 1,
                           dbgOInfoMaxIndex(info), dbgOInfoMinIndex(info)});
    }
    return options;
}

/* "a, b, c" on lines of their own: each item after the indent, ",\n"
   between them, nothing after the last. */
static std::string efList(const std::vector<std::string> &items, const char *indent)
{
    std::string text;
    // The last item gets neither comma nor line end, because HDL allows no trailing separator and
    // the caller closes the list on the same line. Two items a and b give "a,", a line end, then
    // "b".
    for (size_t i = 0; i < items.size(); i++) text += indent + items[i] + (i + 1 < items.size() ? ",\n" : "");
    return text;
}

/* Declarations and values of module pcicfg. */
static std::string efPcicfgBody(const std::vector<efOption> &options)
{
    // Two passes put all declarations ahead of all assignments. A scalar X of value 1 gives
    // "output X;" and "assign X = 'b1;", while a vector Y from 3 to 0 of value 0101 gives "output
    // [3:0] Y;" and "assign Y = 'b0101;". Values are written as binary literals, so they have to
    // be binary digit texts.
    std::string text;
    for (const efOption &o : options)
        text += o.scalar ? efFormat("output %s;\n", o.name.c_str())
                         : efFormat("output [%d:%d] %s;\n", o.msb, o.lsb, o.name.c_str());
    for (const efOption &o : options) text += efFormat("assign %s = 'b%s;\n", o.name.c_str(), o.value.c_str());
    return text;
}

// Opens every Verilog file written here, ahead of the first module, since the directive applies to
// the modules that follow it.
static const char *const efTimescale = "\n`timescale 1ns / 1ns\n\n";

/* Writes the text as the whole file: 0 written, 1 not opened, 2 not all
   written (a write error of the buffer stops at this frame; the old file
   stays). */
static int efWriteWhole(const std::string &path, const std::string &text)
{
    // Opened for replacement: the new text takes the old file's place only through a successful
    // close.
    uint16_t file = utFopenReplace(path.c_str(), "w");
    if (file == UT_NO_FILE) return 1;
    // Starts as "not all written", so only a close that returns 0 can turn it into success.
    int result = 2;
    bool ok = UT_PROTECT([&] {
        utFputs(text.c_str(), file);
        uint16_t closing = file;
        // The handle is given up before the close. If the close raises an error, the test after
        // the protected block then sees no file and does not discard a handle that is already
        // being closed.
        file = UT_NO_FILE;
        result = utFclose(closing) == 0 ? 0 : 2;
    });
    // Reached with an open handle when utFputs raised the error; discarding it drops the partial
    // text and releases the handle.
    if (!ok && file != UT_NO_FILE) utFdiscard(file);
    return ok ? result : 2;
}

/* The module writers' end: an error when the file could not be written. */
static void efWriteModuleFile(const std::string &path, const std::string &text)
{
    // Result 0 returns silently. utError does not return to its caller, so at most one of the two
    // messages is raised.
    int result = efWriteWhole(path, text);
    if (result == 1) utError("EF0001: Cannot open file %s for write", path.c_str());
    if (result == 2) utError("EF0001: Cannot write file %s", path.c_str());
}

/* The model writers' end: a warning and false when it could not be written. */
static bool efWriteModelFile(const std::string &path, const std::string &text)
{
    // Unlike the module writers this returns normally on failure, so the caller has to look at the
    // result to know whether the file exists.
    int result = efWriteWhole(path, text);
    if (result == 1) utWarning("Error: Unable to open %s file!", path.c_str());
    if (result == 2) utWarning("Error: Unable to write %s file!", path.c_str());
    return result == 0;
}

/* ---- module pcicfg ---- */

void efWriteVerilogConfigModule(void)
{
    // The options are read once and serve both the port list and the body, so the names in the two
    // always agree. In the model file, by contrast, the port list comes from the fixed table.
    std::vector<efOption> options = efBlockOptions();
    std::vector<std::string> ports;
    for (const efOption &o : options) ports.push_back(o.name);
    std::string text = efTimescale + std::string("module pcicfg (\n");
    text += efList(ports, "          ");
    text += ");\n";
    text += efPcicfgBody(options);
    text += "\nendmodule // pcicfg\n\n";
    efWriteModuleFile(efDesignFile(".cv"), text);
}

void efWriteVhdlConfigModule(void)
{
    // The one list feeds both the entity and the architecture, so each port declared gets exactly
    // one assignment, in the same order.
    std::vector<efOption> options = efBlockOptions();
    std::string text = "\nlibrary IEEE;\nuse IEEE.std_logic_1164.all;\n\nentity pcicfg is\n       Port (\n";
    for (size_t i = 0; i < options.size(); i++) {
        const efOption &o = options[i];
        // VHDL separates a single bit from a vector by type, so an option of length 1 must be
        // STD_LOGIC; a vector of range 0 downto 0 would not accept the character literal assigned
        // below.
        text += o.scalar ? efFormat("              %s : Out STD_LOGIC", o.name.c_str())
                         : efFormat("              %s : Out STD_LOGIC_VECTOR (%d downto %d)", o.name.c_str(), o.msb,
                                    o.lsb);
        // Semicolons stand between ports only; the closing parenthesis follows the last one
        // directly.
        if (i + 1 < options.size()) text += ";\n";
    }
    text += ");\nend pcicfg;\n\narchitecture SCHEMATIC of pcicfg is\nbegin\n";
    // A scalar takes a character literal in single quotes, a vector a string literal in double
    // quotes. VHDL does not pad or cut here as Verilog does: the value must have msb - lsb + 1
    // digits, so a range of 7 downto 0 needs eight.
    for (const efOption &o : options)
        text += o.scalar ? efFormat("    %s <= '%s';\n", o.name.c_str(), o.value.c_str())
                         : efFormat("    %s(%d downto %d) <= \"%s\";\n", o.name.c_str(), o.msb, o.lsb,
                                    o.value.c_str());
    text += "\nend SCHEMATIC; \n\n";
    efWriteModuleFile(efDesignFile(".cvh"), text);
}

/* ---- the model files ---- */

/* The user ports in the order of the file's port list. */
static std::vector<const efPciPort *> efPortOrder(bool perBit)
{
    // Holds pointers into the static port table, which stay valid for the whole run. Without
    // perBit nothing is moved and the order is the table's.
    std::vector<const efPciPort *> order;
    const efPciPort *moved = nullptr;
    // The moved port is looked up beforehand because its row comes before that of the port it
    // follows, and the second loop must know to skip it there.
    for (uint32_t i = 0; i < efPciPortCount; i++)
        if (perBit && strcmp(efPciPorts[i].name, EF_BIT_FILE_MOVED_PORT) == 0) moved = &efPciPorts[i];
    for (uint32_t i = 0; i < efPciPortCount; i++) {
        if (&efPciPorts[i] == moved) continue;
        order.push_back(&efPciPorts[i]);
        // The only place where the skipped port is put back, so the name in
        // EF_BIT_FILE_MOVED_AFTER must exist in the table or the port would vanish from the file.
        // The result runs spare_out, pci_clk_2fpga, spci_done.
        if (moved && strcmp(efPciPorts[i].name, EF_BIT_FILE_MOVED_AFTER) == 0) order.push_back(moved);
    }
    return order;
}

/* A port split into bits: one escaped name per bit, most significant first. */
static bool efSplit(const efPciPort &p, bool perBit) { return perBit && p.msb >= 0 && !p.wholeBus; }
// A Verilog escaped identifier starts with a backslash and ends at white space. The trailing blank
// is therefore required: without it a following comma or semicolon would become part of the name.
// The brackets are part of the name too, not a bit select.
static std::string efBitName(const efPciPort &p, int bit) { return efFormat("\\%s[%d] ", p.name, bit); }

/* "[msb:lsb] " for a vector, "" for one bit. */
static std::string efRange(int msb, int lsb) { return msb < 0 ? "" : efFormat("[%d:%d] ", msb, lsb); }

/* The connection of a configuration port to its wire. */
static std::string efConfigConnection(const efConfigSignal &s)
{
    // Both forms join the full vector, as the wire is declared with the same range. With byName
    // set the text is ".AF_MIN_GNT(AF_MIN_GNT)"; otherwise it is like
    // ".AF_INT_PIN({AF_INT_PIN[7:0]})".
    if (s.msb < 0 || s.byName) return efFormat(".%s(%s)", s.port, s.wire);
    return efFormat(".%s({%s[%d:%d]})", s.port, s.wire, s.msb, s.lsb);
}

/* The connection of a user port to the simulation model. */
static std::string efPortConnection(const efPciPort &p, bool perBit)
{
    // One-bit ports are tested first because their range of -1 and -1 must not be printed.
    if (p.msb < 0) return efFormat(".%s(%s)", p.name, p.name);
    if (!efSplit(p, perBit)) return efFormat(".%s({%s[%d:%d]})", p.name, p.name, p.msb, p.lsb);
    std::string bits;
    // The model still has a bus here, so the split ports are concatenated back. The leftmost part
    // of a concatenation is the most significant, hence the downward loop: cntl_addr joins its
    // bits 7, 6, 5, 4 and 3 in that order.
    for (int b = p.msb; b >= p.lsb; b--) bits += (b == p.msb ? "" : ",") + efBitName(p, b);
    return efFormat(".%s({%s})", p.name, bits.c_str());
}

/* An instance: its head, the connections one per line, ");". */
static std::string efInstance(const char *module, const char *name, const std::vector<std::string> &connections)
{
    // Connections are made by port name, so their order does not affect what is joined.
    return efFormat("%s %s (\n", module, name) + efList(connections, "  ") + ");\n";
}

// Composes the whole model file for both variants. perBit selects the extension, the model's name
// and the form of the ports; the configuration wires and module pcicfg are produced the same way
// in both.
static std::string efModelFile(bool perBit)
{
    const char *extension = perBit ? ".bv" : ".cv";
    const char *model = perBit ? "pci64_75m" : "pci64m";
    std::string text = efTimescale;

    /* header comment */
    time_t now = efClock();
    struct tm local;
    // Cleared first so that strftime has defined fields to read even if the time conversion fails.
    memset(&local, 0, sizeof local);
    localtime_r(&now, &local);
    char date[64];
    // The format ends with a line end, so the line appended with this date needs none of its own.
    strftime(date, sizeof date, "%a %b %e %H:%M:%S %Y\n", &local);
    // The slash and the stars open a Verilog block comment that the matching line of stars and a
    // slash closes after the description. No text between them may contain the closing pair.
    text += "/" + std::string(72, '*') + "\n";
    text += "** File : " + efDesignFile(extension) + "\n";
    text += std::string("** Creation Date: ") + date;
    text += "** Design Date: Jan 6, 1999\n";
    text += "**\n";
    // Each description line is used as a format with the model's name as argument. Lines without
    // %s ignore it, and a literal percent sign would have to be doubled. Empty entries become a
    // bare "**" without a trailing blank.
    for (const char *line : efModelDescription)
        text += *line ? "** " + efFormat(line, model) + "\n" : std::string("**\n");
    text += std::string(72, '*') + "/\n\n";

    /* module pci64: ports, declarations, wires */
    std::vector<const efPciPort *> order = efPortOrder(perBit);
    // Filled side by side in one loop, so a port split into bits appears bit by bit in both the
    // port list and the declarations.
    std::vector<std::string> ports, declarations;
    for (const efPciPort *p : order) {
        // The direction is an index into the word table, so the EF_PORT_* values and the order of
        // the words must stay in step.
        const char *word = efDirectionWords[p->direction];
        if (efSplit(*p, perBit)) {
            // Both ends are included: a port of range 63 to 0 gives 64 names, each with a one-bit
            // declaration.
            for (int b = p->msb; b >= p->lsb; b--) {
                ports.push_back(efBitName(*p, b));
                declarations.push_back(efFormat("%s %s;\n", word, efBitName(*p, b).c_str()));
            }
        } else {
            ports.push_back(p->name);
            declarations.push_back(efFormat("%s %s%s;\n", word, efRange(p->msb, p->lsb).c_str(), p->name));
        }
    }
    text += "module pci64 (\n" + efList(ports, "  ");
    text += perBit ? " );\n" : "\n   /* synthesis black_box syn_macro=1 */ ;\n";
    text += "\n";
    for (const std::string &d : declarations) text += d;
    text += "\n";
    // These wires carry the values from the pcicfg instance to the model instance. Their names
    // come from the wire field, as in efConfigConnection, so declaration and connection cannot
    // differ.
    for (uint32_t i = 0; i < efPciConfigSignalCount; i++) {
        const efConfigSignal &s = efPciConfigSignals[i];
        text += efFormat("wire %s%s;\n", efRange(s.msb, s.lsb).c_str(), s.wire);
    }

    /* the instances, for simulation only */
    std::vector<std::string> config, all;
    for (uint32_t i = 0; i < efPciConfigSignalCount; i++) config.push_back(efConfigConnection(efPciConfigSignals[i]));
    // The model takes every configuration signal as well as the user ports. Its connections start
    // as a copy of those of pcicfg, which ties both instances to the same wires.
    all = config;
    for (const efPciPort *p : order)
        if (!p->noModel) all.push_back(efPortConnection(*p, perBit));
    // A tool that defines the macro synthesis skips both instances and sees pci64 as ports and
    // wires only; a simulator, which leaves it undefined, takes the else branch.
    text += "\n`ifdef synthesis\n`else\n\n";
    text += efInstance("pcicfg", "config", config);
    text += "\n";
    text += efInstance(model, perBit ? "pcimodel" : "I2", all);
    text += "\n`endif\n\nendmodule // pci64\n\n";

    /* module pcicfg, for simulation only */
    std::vector<std::string> signals;
    // Uses the port names, not the wire names, because this is the module's own port list, to
    // which the instance above connects by name.
    for (uint32_t i = 0; i < efPciConfigSignalCount; i++) signals.push_back(efPciConfigSignals[i].port);
    text += "`ifdef synthesis\n`else\n\nmodule pcicfg (\n" + efList(signals, "          ") + ");\n\n";
    // The body is made from the design's current options while the list above is fixed. An option
    // whose name is not in the table would be declared and assigned without being a port, and a
    // listed signal without an option would have no declaration.
    text += efPcicfgBody(efBlockOptions());
    text += "\nendmodule // pcicfg\n\n`endif\n";
    return text;
}

// Uses the same file name as efWriteVerilogConfigModule, so whichever of the two runs last
// determines what the design's .cv file holds.
bool efWriteVerilogConfigModel(void) { return efWriteModelFile(efDesignFile(".cv"), efModelFile(false)); }

// Has an extension of its own, so the per-bit file can stand beside the .cv file of the same
// design.
bool efWriteBitVerilogConfigModel(void) { return efWriteModelFile(efDesignFile(".bv"), efModelFile(true)); }
