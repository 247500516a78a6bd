/*
** fpback.cpp -- back-annotation of a placement (fpback.h).
*/
#include "fp/fpback.h"

#include <cctype>
#include <string>

#include "cf/cfpartpack.h"
#include "cf/cfstore.h"
#include "db/dbelem.h"
#include "db/dbindex.h"
#include "db/dblookup.h"
#include "db/dbmports.h"
#include "db/dboptions.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "dd/ddrutil.h"
#include "fp/fputil.h"
#include "ls/lssave.h"
#include "ls/lssavezcf.h"

// Carries a finished placement back into files that a later run reads. fpBackAnnotate drives the
// run: it first sets the four fix flags from the tool options and a scan of the netlist ports, and
// the writers then read those flags as shared state. A writer called alone therefore works with
// the flags of the last run. The attribute file is written on every run, while the pin-location
// file and the constraint file follow only when a flag is set. The first nonzero result ends the
// run and is handed to the caller.
bool fpFixIOs = false, fpFixFFs = false, fpFixRams = false, fpFixVMBs = false;

/* ---- fix flags ---- */

/* The port's terminal link leads to a user-fixed gate. */
static bool fpPortUserFixed(uint32_t port)
{
    // Follows port, terminal link, terminal and gate in turn; a missing step means there is no
    // gate to be fixed, so the answer is false.
    uint32_t tpm = dbfPortTPM(port);
    if (tpm == db0TPM) return false;
    uint32_t term = dboTermTPM(tpm);
    if (term == db0Term) return false;
    uint16_t gate = dboGateTerm(term);
    return gate != db0Gate && dbgGateUserFixed(gate);
}

/* Some port of the kind has a net (true); *userFixed: one of them is user-fixed. */
static bool fpScanPorts(bool (*kind)(uint32_t type), bool *userFixed)
{
    // Both answers come from one walk, so a port that sets *userFixed has set the result too.
    // *userFixed is cleared first and is valid even when no port matches.
    bool any = false;
    *userFixed = false;
    for (uint16_t cell = dbMainBlock.CellFirst; cell != db0Cell; cell = dbnCell_(cell))
        for (uint32_t port = dbfCellPort(cell); port != db0Port; port = dbnCellPort(port)) {
            // The master port is tested before its type is read. A port without a net neither
            // counts as present nor can make the kind user-fixed.
            uint16_t mport = dboMportPort(port);
            if (mport == db0Mport || !kind(dbgMportType(mport)) || dboNetPort(port) == db0Net) continue;
            any = true;
            if (fpPortUserFixed(port)) *userFixed = true;
        }
    return any;
}

static bool fpIsFlipFlopOut(uint32_t type) { return type == DB_MPORT_LOGIC_QZ || type == DB_MPORT_LOGIC_Q2Z; }
static bool fpIsRamRead(uint32_t type) { return dbtIsRamRdMportType((int32_t)type); }
static bool fpIsVmbOut(uint32_t type) { return dbtIsMulvaneOutMportType((int32_t)type); }

bool fpScanFlipFlops(bool *userFixed) { return fpScanPorts(fpIsFlipFlopOut, userFixed); }
bool fpScanRams(bool *userFixed) { return fpScanPorts(fpIsRamRead, userFixed); }
bool fpScanVmbs(bool *userFixed) { return fpScanPorts(fpIsVmbOut, userFixed); }

/* One fix flag: a user-fixed port of the kind, or the option with a port of the kind. */
static bool fpFixFlag(bool (*scan)(bool *), const char *option)
{
    // The scan fills userFixed, so it has to run before the return expression reads it. With the
    // option off, one user-fixed port still gives true; with the option on and no connected port
    // of the kind, the result is false.
    bool userFixed;
    bool any = scan(&userFixed);
    return userFixed || (dbqOptBoolVal(DB_TOOL_BACK_ANNOTATION, option) && any);
}

static void fpComputeFixFlags(void)
{
    // Taken from the option alone, without a scan, so it can be set in a design that has no pads.
    fpFixIOs = dbqOptBoolVal(DB_TOOL_BACK_ANNOTATION, "FixIOs");
    fpFixFFs = fpFixFlag(fpScanFlipFlops, "FixFFs");
    fpFixRams = fpFixFlag(fpScanRams, "FixRams");
    fpFixVMBs = fpFixFlag(fpScanVmbs, "FixVMBs");
}

/* ---- files ---- */

static std::string fpDesignName(void)
{
    return dbtDesignExists(dbDesign) ? dbSymText(dbgDesignNameSym(dbDesign)) : "";
}

static std::string fpLower(std::string text)
{
    // The cast keeps characters above 127 from reaching tolower as negative values, for which its
    // behaviour is undefined.
    for (char &c : text) c = (char)tolower((unsigned char)c);
    return text;
}

static std::string fpText(uint32_t sym) { return dbSymText(sym); }

/* The close of a file written whole: 0, or FP_CLOSE_FAILED when it could not replace the old one. */
static int16_t fpClose(uint16_t file) { return utFclose(file) == 0 ? 0 : FP_CLOSE_FAILED; }

/* A suggested master port of a terminal of the master gate has a type the test accepts. */
static bool fpMgateSuggests(uint16_t mgate, bool (*kind)(uint32_t type))
{
    // Goes through the suggestions of each terminal and stops at the first match; a master gate
    // without terminals or suggestions gives false.
    for (uint16_t mterm = dbfMgateMterm(mgate); mterm != db0Mterm; mterm = dbnMgateMterm(mterm))
        for (uint16_t sugg = dbfMtermSugg(mterm); sugg != db0Sugg; sugg = dbnMtermSugg(sugg)) {
            uint16_t mport = dboMportSugg(sugg);
            if (mport != db0Mport && kind(dbgMportType(mport))) return true;
        }
    return false;
}

static bool fpIsOut0(uint32_t type) { return type == 136; }

int16_t fpWriteAttributeFile(void)
{
    std::string name = fpDesignName() + ".atr";
    uint16_t file = utFopenReplace(name.c_str(), "w");
    if (file == UT_NO_FILE) return FP_OPEN_FAILED;
    for (uint16_t gate = dbMainBlock.GateFirst; gate != db0Gate; gate = dbnGate_(gate)) {
        uint16_t mgate = dboMgateGate(gate);
        // The master gate must exist before dbtMgatePad looks up its master cell, as that test
        // ends the program on a type it does not know.
        if (!dbgGateUsed(gate) || dbgGateFirmZeb(gate) || mgate == db0Mgate) continue;
        bool pad = dbtMgatePad(mgate), flipFlop = dbtMgateIsFlipFlop(mgate);
        if (!pad && !flipFlop) continue;
        std::string gateName = fpText(dbgGateNameSym(gate));
        uint16_t cell = dboCellGate(gate);
        // A gate that sits in no cell gets db0Mcell here, which leads to the branch below that
        // leaves the location blank.
        uint16_t mcell = cell == db0Cell ? db0Mcell : dboMcellCell(cell);
        // The line is left open here; each of the three branches below must end it with a newline.
        utFprintf(file, "I Place .%s ", gateName.c_str());
        // A flip-flop in a logic cell is located by cell name, and a pad or flip-flop in an IO
        // cell by pin name.
        if (mcell != db0Mcell && dbgMcellIsLogic(mcell) && flipFlop) {
            utFprintf(file, "%s\n", fpText(dbgCellNameSym(cell)).c_str());
        } else if (mcell != db0Mcell && dbgMcellIsIO(mcell)) {
            std::string pin = dbgPinName(dboPinICell(cell));
            utFprintf(file, "%s\n", pin.c_str());
        } else {
            utFputs("\n", file);
        }
        // The flags act on whole kinds: if one connected flip-flop output is user-fixed, fpFixFFs
        // is true and every flip-flop listed here gets YES, even those whose own gate is not
        // user-fixed.
        bool fixed = dbgGateUserFixed(gate) || (fpFixIOs && pad) || (fpFixFFs && flipFlop) ||
                     (fpFixRams && fpMgateSuggests(mgate, fpIsRamRead)) ||
                     (fpFixVMBs && fpMgateSuggests(mgate, fpIsOut0));
        utFprintf(file, fixed ? "I Fixed .%s YES\n" : "I Fixed .%s NO\n", gateName.c_str());
    }
    return fpClose(file);
}

/* The lines that open the pin-location and command files: name, title, version, date. */
static void fpWriteFileHead(uint16_t file, const std::string &name, const char *title)
{
    int hour, minute, day, month, year;
    cfCurrentDate(&hour, &minute, &day, &month, &year);
    utFprintf(file, "#%s\n", name.c_str());
    utFputs(title, file);
    utFprintf(file, CF_HEADER_VERSION, LS_SAVE_TOOL_VERSION);
    utFprintf(file, "#%-s %d/%d/%d at %d:%02d\n", "Date:", month, day, year, hour, minute);
}

int16_t fpWriteSynthesisCommandFile(void)
{
    std::string name = fpLower(fpDesignName() + ".sc");
    // Must be built the same way as the name in fpWritePinLocationFile, since the include line
    // written below refers to that file.
    std::string pinFile = fpLower(fpDesignName() + ".scp");
    // Opening for reading only tests whether the file is there. If it is, the result is 0, so the
    // caller goes on as after a successful write.
    uint16_t existing = utFopen(name.c_str(), "r");
    if (existing != UT_NO_FILE) {
        utFclose(existing);
        return 0;
    }
    uint16_t file = utFopenReplace(name.c_str(), "w");
    if (file == UT_NO_FILE) return FP_OPEN_FAILED;
    fpWriteFileHead(file, name, "#Synplicity Synthesis command file\n");
    utFputs("\n", file);
    utFputs("#To turn off all Synplicity buffer insertion, uncommment the following line:\n", file);
    utFputs("#option halvorn kx_nobuffer=1;\n\n", file);
    utFputs("#To turn off Synplicity buffer insertion on a pad\n", file);
    utFputs("#by pad basis, use the following format per pad net:\n", file);
    utFprintf(file, "#portprop %-20s kx_nobuffer=1;\n", "net_name");
    utFputs("\n", file);
    utFputs("#Include back-annotated I/O & FF placements from Torbel\n", file);
    utFprintf(file, "include \"%s\";\n", pinFile.c_str());
    return fpClose(file);
}

/* Another port on the net has the master-port type (the net drives several pads). */
static bool fpNetHasOtherPortOfType(uint32_t net, uint32_t port, uint32_t type)
{
    // The port itself is left out, so a net with a single pad of this type gives false.
    for (uint32_t p = dbfNetPort(net); p != db0Port; p = dbnNetPort(p))
        if (p != port && dboMportPort(p) != db0Mport && dbgMportType(dboMportPort(p)) == type) return true;
    return false;
}

/* The pin-location line of one pad gate of an IO cell; nothing for a pad port without net. */
static void fpWritePadLine(uint16_t file, uint16_t cell, uint16_t gate)
{
    uint32_t type = dbqCellMainMportType(cell);
    uint32_t port = db0Port;
    // Takes the first port of the cell whose type equals the cell's main port type; its net
    // decides what is written.
    for (uint32_t p = dbfCellPort(cell); p != db0Port; p = dbnCellPort(p))
        if (dboMportPort(p) != db0Mport && dbgMportType(dboMportPort(p)) == type) {
            port = p;
            break;
        }
    uint32_t net = port == db0Port ? db0Net : dboNetPort(port);
    if (net == db0Net) return;
    std::string cellName = fpText(dbgCellNameSym(cell));
    // A net name identifies a pad only while one pad uses the net. With two pads of the type on a
    // net, each is written as an instance with its gate name and cell name; a lone pad is written
    // as a port with its net name and pin name.
    if (fpNetHasOtherPortOfType(net, port, type)) {
        std::string legal = fpLegalVerilogName(fpText(dbgGateNameSym(gate)).c_str());
        utFprintf(file, "instprop %-20s %18s  kx_placement=\"%s\";\n", legal.c_str(), "", cellName.c_str());
    } else {
        uint16_t pin = dboPinICell(cell);
        std::string pinName = pin == db0Pin ? "" : fpText(dbgPinNameSym(pin));
        utFprintf(file, "portprop %-20s kx_placement=\"%s\";\n", fpText(dbgNetNameSym(net)).c_str(),
                  pinName.c_str());
    }
}

int16_t fpWritePinLocationFile(void)
{
    std::string name = fpLower(fpDesignName() + ".scp");
    uint16_t file = utFopenReplace(name.c_str(), "w");
    if (file == UT_NO_FILE) return FP_OPEN_FAILED;
    fpWriteFileHead(file, name, "#Synplicity Synthesis pin location command file\n");
    utFputs("#\n", file);
    // The command file is handled while this one is still open, so that a failure there can
    // discard the new pin-location text and keep the old file.
    int16_t command = fpWriteSynthesisCommandFile();
    if (command != 0) {
        utFdiscard(file);
        return command;
    }
    utFputs("\n#---Fixed I/O cells---\n", file);
    uint32_t count = dbgPartNumICell(dbPart);
    // Entries are read from index 1, and the index must stay below dbNumIndexedICells as well:
    // with a count of 100 and 60 indexed entries the last one read is 59.
    for (uint32_t i = 1; i <= count && i < dbNumIndexedICells && dbIndexedICells; i++) {
        uint16_t cell = dbIndexedICells[i];
        uint16_t mcell = cell == db0Cell ? db0Mcell : dboMcellCell(cell);
        // The first entry that is empty or not an IO cell ends the listing; it is not skipped.
        if (mcell == db0Mcell || !dbgMcellIsIO(mcell)) break;
        for (uint16_t gate = dbfCellGate(cell); gate != db0Gate; gate = dbnCellGate(gate)) {
            uint16_t mgate = dboMgateGate(gate);
            if (!dbgGateUsed(gate) || dbgGateFirmZeb(gate) || mgate == db0Mgate || !dbtMgatePad(mgate)) continue;
            // With only another flag set, the file still gets its heading but no pad lines.
            if (fpFixIOs) fpWritePadLine(file, cell, gate);
        }
    }
    return fpClose(file);
}

int16_t fpBackAnnotate(void)
{
    int16_t result = 0;
    // A return inside the block leaves only the block, with result already holding the code for
    // the caller. When an error unwinds, ok is false and -1 replaces whatever result held.
    bool ok = UT_PROTECT([&] {
        char zcf[UT_TEXT_SIZE];
        cfDesignConstraintFileName(zcf, sizeof zcf);
        // Has to come before the writers, which read the flags.
        fpComputeFixFlags();
        utStatus("Back annotation begin...");
        result = fpWriteAttributeFile();
        if (result != 0) return;
        bool any = fpFixIOs || fpFixFFs || fpFixRams || fpFixVMBs;
        if (!any) {
            utStatus("Back annotation complete");
            return;
        }
        result = fpWritePinLocationFile();
        if (result != 0) return;
        // An unchanged constraint file is saved without a question. Answering no skips only the
        // save, and the run still ends as complete with result 0.
        bool save = true;
        if (fpConstraintFileChanged()) {
            char question[UT_TEXT_SIZE];
            utSnprintf(question, sizeof question,
                       "%s has been changed outside the editor. \nDo you want to overwrite it?", zcf);
            save = utMessageYesNo(question);
        }
        if (save) {
            result = fwSaveConstraintFile();
            if (result != 0) return;
        }
        utStatus("Back annotation complete");
    });
    return ok ? result : -1;
}

/* ---- placement kinds ---- */

static const char *const fpPlacementKinds[FP_PLACEMENT_KINDS] = {
    "I/O Pin Placement", "FlipFlop Placement", "Ram Placement", "VMB Placement", "PLL Placement"};

uint16_t fpPlacementKindCode(const char *name)
{
    // The position in the table is the code, so reordering the names would change the codes. A
    // name that is not found gives 5, for which fpPlacementKindName returns null.
    for (uint16_t i = 0; i < FP_PLACEMENT_KINDS; i++)
        if (utStricmp(name, fpPlacementKinds[i]) == 0) return i;
    return FP_PLACEMENT_KINDS;
}

const char *fpPlacementKindName(uint16_t code)
{
    return code < FP_PLACEMENT_KINDS ? fpPlacementKinds[code] : nullptr;
}
