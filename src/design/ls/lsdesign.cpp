/*
** lsdesign.cpp -- parser actions of the chip file's design sections
** (lsdesign.h).
*/
#include "ls/lsdesign.h"

#include <cstring>
#include <string>

#include "db/dbblock.h"
#include "db/dbbuilddesign.h"
#include "db/dbindex.h"
#include "db/dblookup.h"
#include "db/dbnames.h"
#include "db/dbpredicates.h"
#include "db/dbquery.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "dd/ddrutil.h"
#include "df/dfpartnames.h"
#include "dm/dmtools.h"
#include "ls/lsddr.h"
#include "ls/lslex.h"
#include "ls/lsload.h"
#include "ls/lsmacro.h"
#include "ls/lsnetlist.h"
#include "ls/lsroute.h"
#include "ls/lsstate.h"
#include "ls/lstech.h"
#include "ls/lszeb.h"
#include "ls/lszebif.h"

/* The section whose "port" idents lsPortName reads. */
enum lsPortContext { LS_PORTS_NONE, LS_PORTS_LIBRARY, LS_PORTS_TERM, LS_PORTS_NET };

/* Current records of the statements being read. */
static struct {
    uint16_t mcell;          /* master cell of the library gate */
    uint16_t mgate;          /* library gate */
    uint16_t mterm;          /* library term */
    bool libraryHasGates;    /* the library section had gate entries */
    uint32_t net;            /* logical net, net-port group, route net */
    bool clockGiven, priorityGiven, invGiven, buffer;
    // Gathered by lsNetAttribute and handed on together by lsLogicalNetEnd.
    uint32_t direction, clock, priority, inv;
    // Set by lsPlaceCell and by lsBlockCell; gates, blocks and ports that follow refer to it.
    uint16_t cell;           /* place cell */
    uint16_t gate;           /* place gate */
    uint32_t term;           /* place term */
    uint16_t block;          /* place block */
    // Decides what lsPortName does with the next "port" ident.
    lsPortContext ports;
    // The route that the first wire of an element is linked to; lsRouteBranch saves it and
    // lsRouteBranchEnd brings it back.
    uint32_t branch;         /* route branch point */
    uint32_t last;           /* last wire's route */
    bool elementFirst;       /* the next wire is the first of its route element */
    uint16_t path;           /* constraint path */
} lsCur;

// Clears what an earlier load left in the static state. The none ids are assigned one by one after
// the zeroing, so the code does not depend on none being 0.
void lsResetDesignState(void)
{
    lsCur = {};
    lsCur.mcell = db0Mcell;
    lsCur.mgate = db0Mgate;
    lsCur.mterm = db0Mterm;
    lsCur.net = db0Net;
    lsCur.cell = db0Cell;
    lsCur.gate = db0Gate;
    lsCur.term = db0Term;
    lsCur.block = db0Block;
    lsCur.branch = db0Route;
    lsCur.last = db0Route;
    lsCur.path = db0Path;
    lsResetTechState();
}

// Turns a String id into text the caller owns and frees the String, so an id may be taken just
// once. A none id gives an empty text, which callers use as "not given".
std::string lsTake(uint32_t str)
{
    if (str == ls0String) return std::string();
    // Copied before the delete, because lsStringText points into the shared pool.
    std::string text = lsStringText(str);
    lsDeleteString(str);
    return text;
}

// Keeps pointers into the text pool rather than copies. Code that may move or reuse the pool must
// not run while they are in use, unless keepCopies is called first. A none id reads as an empty
// text.
lsTaken::lsTaken(std::initializer_list<uint32_t> strs)
{
    for (uint32_t str : strs) {
        // The arrays have a fixed size. Ids past it are neither read nor released here, so a
        // caller's list must fit.
        if (count_ == most) break;
        strs_[count_] = str;
        text_[count_] = str == ls0String ? "" : &lsStringTexts[lsgStringfxText_(str)];
        count_++;
    }
}

// Frees the Strings in list order. The held_ flag makes a second call do nothing, so a String is
// not freed twice after keepCopies has already released it.
void lsTaken::release(void)
{
    if (!held_) return;
    held_ = false;
    for (size_t i = 0; i < count_; i++)
        if (strs_[i] != ls0String) lsDeleteString(strs_[i]);
}

// Moves the texts into strings this object owns, points text_ at them and only then frees the
// Strings. Pointers that a caller read earlier still look into the pool, so they must be fetched
// again afterwards.
void lsTaken::keepCopies(void)
{
    if (!held_) return;
    copies_ = std::make_unique<std::string[]>(count_);
    for (size_t i = 0; i < count_; i++) {
        copies_[i] = text_[i];
        text_[i] = copies_[i].c_str();
    }
    release();
}

static const char *lsPartName(void) { return dbSymText(dbgPartNameSym(dbPart)); }
static uint32_t lsVcc(void) { return dbgDesignNetVcc(dbDesign); }
static uint32_t lsGnd(void) { return dbgDesignNetGnd(dbDesign); }
// Power and ground count as non-signal nets, like none. They are refused in routes and paths and
// cannot carry a clock, priority or inversion.
static bool lsIsSignalNet(uint32_t net) { return net != db0Net && net != lsVcc() && net != lsGnd(); }

// Gives a tool version 1 when its section was read but its version is still 0, so a version
// already recorded is kept. Sections read inside the zeb section do not count as a run.
void lsRecordRun(uint16_t toolType)
{
    uint16_t tool = dbqToolOfType(toolType);
    if (tool != db0Tool && dbgToolVersion(tool) == 0 && !lsInZebSection) dbsToolVersion(tool, 1);
}

// Either step from gate to master gate to master cell may be none; the result is then none, so
// callers have a single test to make.
static uint16_t lsMcellOfGate(uint16_t gate)
{
    uint16_t mgate = gate != db0Gate ? dboMgateGate(gate) : db0Mgate;
    return mgate != db0Mgate ? dboMcellMgate(mgate) : db0Mcell;
}

/* ---- shared references ---- */

/* A cell's port name its master cell does not have. */
[[noreturn]] static void lsNoSuchPort(const char *port, const char *cell)
{
    // This function is declared noreturn although it just calls lsReportError, so that call does
    // not come back. Code after a failed check therefore relies on valid ids without testing them
    // again.
    lsReportError("Port type %s not found on cell %s in part %s(A macro from a different Tarrox family may be used)",
                  port, cell, lsPartName());
}

// Resolves the names in three steps, each with its own error: the cell, the port name on its
// master cell, and that port on this very cell. Both Strings are freed before the first check.
uint32_t lsPortRef(uint32_t cellName, uint32_t portName)
{
    std::string cellText = lsTake(cellName), portText = lsTake(portName);
    uint16_t cell = dbqCellName(cellText.c_str());
    if (cell == db0Cell) lsReportError("Invalid cell %s encountered", cellText.c_str());
    uint16_t mport = lsCellMportByName(cell, portText.c_str());
    if (mport == db0Mport) lsNoSuchPort(portText.c_str(), cellText.c_str());
    uint32_t port = lsCellPortOfMport(cell, mport);
    if (port == db0Port)
        lsReportError("Port Type %s not valid for cell %s on part %s", portText.c_str(), cellText.c_str(),
                      lsPartName());
    return port;
}

lsTrackRef lsTrackOf(char orientation, uint16_t chanNumber, uint16_t place)
{
    // Any letter other than 'H' is treated as vertical.
    bool horizontal = orientation == 'H';
    const uint16_t *chans = horizontal ? dbIndexedHChans : dbIndexedVChans;
    uint32_t size = horizontal ? dbNumIndexedHChans : dbNumIndexedVChans;
    // The index may be missing, too short or hold none for this number; each case ends as none and
    // gives the error below. Places count from 0, so a channel of 5 tracks accepts 0 to 4.
    uint16_t chan = chans && chanNumber < size ? chans[chanNumber] : db0Chan;
    if (chan == db0Chan || place >= lsgChansTrack_(chan))
        lsReportError("Invalid track %c.%u.%u encountered", orientation, (unsigned)chanNumber, (unsigned)place);
    return lsTrackRef{lsxChanTrack(chan, place), 0, (uint8_t)horizontal};
}

// A name takes precedence over a type number and must exist. A number goes through the type index,
// where one above DB_MCELL_PLLINPAD, or a missing index, gives none without an error.
uint16_t lsCellTypeMcell(lsCellType cellType)
{
    if (cellType.name != ls0String) {
        std::string name = lsTake(cellType.name);
        uint16_t mcell = dbqMcellName(name.c_str());
        if (mcell == db0Mcell) lsReportError("cell %s not found in part %s", name.c_str(), lsPartName());
        return mcell;
    }
    return dbIndexedMcells && cellType.type <= DB_MCELL_PLLINPAD ? dbIndexedMcells[cellType.type] : db0Mcell;
}

/* ---- library ---- */

void lsLibraryStart(uint32_t name)
{
    dbsDesignLibNameSym(dbDesign, dbBuildSym(lsTake(name).c_str()));
    // Raised by the first gate entry and read by lsLibraryEnd to decide whether hard-block gates
    // are built.
    lsCur.libraryHasGates = false;
}

// Opens a library gate. The terms and ports that follow attach to it through lsCur until
// lsLibraryGateEnd, and port names are looked up on the master cell found here.
void lsLibraryGate(uint32_t name, lsCellType cellType)
{
    std::string text = lsTake(name);
    lsCur.mcell = lsCellTypeMcell(cellType);
    lsCur.mgate = laBuildMgate(text.c_str(), lsCur.mcell);
    if (lsInZebSection) dbsMgateFirmZeb(lsCur.mgate, 1);
    lsCur.mterm = db0Mterm;
    lsCur.ports = LS_PORTS_LIBRARY;
    lsCur.libraryHasGates = true;
}

void lsLibraryTerm(uint32_t name)
{
    lsCur.mterm = laBuildMterm(lsCur.mgate, lsTake(name).c_str());
}

void lsLibraryGateEnd(void)
{
    // The supply terminals come after the gate's own terms, which have been read by now.
    if (dbgPartFamilyType(dbPart) == KX_TARROX_1) laAddSupplyMterms(lsCur.mgate);
    lsCur.ports = LS_PORTS_NONE;
}

/* A master gate per master cell of the hard block, a terminal and a suggestion per port (but those skipped). */
static void lsHardBlockMgate(const char *name, uint16_t mcell, bool skipHwClocks)
{
    // A gate that already has this name is left as it is. Callers can thus walk many cells of one
    // kind and still get a single gate.
    if (dbqMgateName(name) != db0Mgate) return;
    uint16_t mgate = laBuildMgate(name, mcell);
    for (uint16_t m = dbfMcellMport(mcell); m != db0Mport; m = dbnMcellMport(m)) {
        std::string port = dbSymText(dbgMportNameSym(m)); /* a copy: the terminal's name may move the texts */
        // A skipped port gets neither a terminal nor a suggestion.
        if (skipHwClocks && (dbtNameIsHwClk(port.c_str()) || dbtNameIsHwClkSel(port.c_str()))) continue;
        laBuildSugg(dbBuildMterm(port.c_str(), mgate, db0Net), m);
    }
}

// Builds gates for hard blocks in up to three groups, which do not exclude each other. The first
// depends on the part type alone; the other two are left out when the file brings its own device
// description.
static void laBuildHardBlockMgates(void)
{
    uint32_t type = dbgPartType(dbPart);
    if (type == 19)
        for (uint16_t m = dbMainBlock.McellFirst; m != db0Mcell; m = dbnMcell_(m))
            if (dbgMcellType(m) == DB_MCELL_ZEB)
                lsHardBlockMgate(std::string(dbSymText(dbgMcellNameSym(m))).c_str(), m, false);
    if (lsTechnologyFlag) return;
    // Type 23 names the gate SERDES8, any other serdes part SERDES4. The hardware clock ports are
    // skipped in both.
    if (dbtPartIsSerdes(dbPart) && dbIndexedMcells && dbIndexedMcells[DB_MCELL_SERDES] != db0Mcell)
        lsHardBlockMgate(type == 23 ? "SERDES8" : "SERDES4", dbIndexedMcells[DB_MCELL_SERDES], true);
    if (dbtPartIsMips(dbPart))
        for (uint16_t cell = dbMainBlock.CellFirst; cell != db0Cell; cell = dbnCell_(cell)) {
            // This walk goes over cells, not master cells, so one master cell may come up
            // repeatedly; lsHardBlockMgate returns at once after the first.
            uint16_t mcell = dboMcellCell(cell);
            uint32_t t = mcell != db0Mcell ? dbgMcellType(mcell) : 0;
            if (t == DB_MCELL_MIPS2) lsHardBlockMgate("amxzeb2", mcell, false);
            else if (t == DB_MCELL_MIPS) lsHardBlockMgate("amxzeb", mcell, false);
        }
}

/*
** The macro gates of a file without its own device description: the RAM
** macros, then (at the end of a library with entries) the hard-block master
** gates, then the first family's arithmetic and PLL macros.
*/
static void lsBuildMacroGates(bool hardBlocks)
{
    if (!lsTechnologyFlag && dbtPartIsRam(dbPart)) laBuildRamMacros();
    if (hardBlocks) laBuildHardBlockMgates();
    if (!lsTechnologyFlag && dbgPartFamilyType(dbPart) == KX_ORLEND1) {
        laBuildVmbMacro();
        laBuildPllMacros();
    }
}

void lsLibraryEnd(void)
{
    // A library section without gate entries ends like a file with no library: no hard-block gates
    // are built.
    lsBuildMacroGates(lsCur.libraryHasGates);
}

void lsNoLibrary(void)
{
    lsBuildMacroGates(false);
}

/* ---- logical section ---- */

/* Master-cell types of pads and pin-bound cells, fixed by pin name. */
static bool lsIsPinBound(uint32_t type)
{
    static const uint32_t types[] = {2, 3, 6, 19, 21, 23, 24, 28, 37};
    for (uint32_t t : types)
        if (t == type) return true;
    return false;
}

/* The cell a gate's "cell" ident fixes it on; none, with a warning, when the placement is dropped. */
static uint16_t lsFixedCell(uint16_t gate, const std::string &ident, const std::string &gateName)
{
    // The master cell decides how the ident is read: as a pin name of the design's package for a
    // pin-bound type, otherwise as a cell name. A bad placement is a warning and not an error, so
    // the gate is still built, just unplaced.
    uint16_t mcell = lsMcellOfGate(gate);
    if (mcell != db0Mcell && lsIsPinBound(dbgMcellType(mcell))) {
        uint16_t pack = dbgDesignPack(dbDesign);
        uint16_t pin = pack != db0Pack ? dbqPinPackName(pack, ident.c_str()) : db0Pin;
        if (pin == db0Pin) {
            utWarning("Invalid fixed pin placement %s for gate %s ignored", ident.c_str(), gateName.c_str());
            return db0Cell;
        }
        // A pin may exist in the package and still lead to no cell, or to one that is not an IO
        // cell; neither can hold the gate.
        uint16_t cell = dbfPinICell(pin);
        if (cell == db0Cell || dboMcellCell(cell) == db0Mcell || !dbgMcellIsIO(dboMcellCell(cell))) {
            utWarning("Invalid fixed pin placement %s (unbonded pin) for gate %s ignored", ident.c_str(),
                      gateName.c_str());
            return db0Cell;
        }
        return cell;
    }
    // An unknown name leaves this none, which is returned after the warning.
    uint16_t cell = dbqCellName(ident.c_str());
    if (cell == db0Cell) utWarning("Invalid fixed placement %s for gate %s ignored", ident.c_str(), gateName.c_str());
    return cell;
}

// Finds the master and builds the gate, then resolves cell, site, attribute and standard, and
// finally applies them. A master name that is unknown on a firm-block part goes to
// lsLogicalGateZebMaster. The local gate then stays none, and the steps for placement, attribute
// and freezing are passed over.
void lsLogicalGate(uint32_t name, uint32_t master, uint32_t cell, uint32_t site, uint16_t pack, uint32_t attribute,
                   uint32_t standard)
{
    /* the texts read in place; the Strings go at the end, in this order */
    lsTaken taken{name, master, cell, site, attribute, standard};
    const char *gateName = taken[0], *masterName = taken[1], *cellName = taken[2], *siteName = taken[3];
    const char *attrText = taken[4], *standardName = taken[5];

    uint16_t mgate = dbqMgateName(masterName);
    // "vmb" in any mix of upper and lower case is retried as "VMB"; other names get no second try.
    if (mgate == db0Mgate && strcasecmp(masterName, "vmb") == 0) mgate = dbqMgateName("VMB");
    uint16_t gate = db0Gate;
    if (mgate != db0Mgate) {
        // A master cell of this type is accepted only when the part is both of family KX_ORLEND1
        // and a Kestrix part. The test comes before laBuildGate, so no gate is made on a wrong
        // part.
        uint16_t mcell = dboMcellMgate(mgate);
        if (mcell != db0Mcell && dbgMcellType(mcell) == DB_MCELL_MULVANE &&
            !(dbgPartFamilyType(dbPart) == KX_ORLEND1 && dbgPartIsKestrix(dbPart)))
            lsReportError("Incompatible part: design with VMB in part with no VMBs.");
        gate = laBuildGate(gateName, mgate);
        if (lsInZebSection) {
            dbsGateFirmZeb(gate, 1);
            // The gate joins the firm block being read, if there is one.
            if (lsCurrentFirmZeb != db0FirmZeb) dbiFirmZebGate(lsCurrentFirmZeb, gate);
        }
    } else if (!dbtPartSupportsFirmZeb(dbPart) || lsInZebSection) {
        // Inside the zeb section an unknown master is an error even on a firm-block part: a gate
        // there cannot stand for another block instance.
        lsReportError("Invalid Gate type %s encountered", masterName);
    } else {
        /* on a firm-block part the gate names an instance of the block (or one to load first),
           which may read another file: the texts are copied first */
        taken.keepCopies();
        // keepCopies has freed the Strings, so the six pointers must be read again before use.
        gateName = taken[0], masterName = taken[1], cellName = taken[2], siteName = taken[3];
        attrText = taken[4], standardName = taken[5];
        lsLogicalGateZebMaster(gateName, masterName);
    }

    uint16_t fixed = db0Cell;
    if (gate != db0Gate && *cellName) fixed = lsFixedCell(gate, cellName, gateName);
    uint32_t siteType = *siteName ? dbqCellSiteName(siteName) : 0;
    uint16_t attr = db0Attr;
    if (*attrText) {
        size_t n = strlen(attrText);
        // The attribute must stand in double quotes, which are cut off: "AB" with its quotes has n
        // = 4 and gives the 2 characters AB. The same text without quotes leaves attr at none and
        // ends in the error below.
        if (n >= 2 && attrText[0] == '"' && attrText[n - 1] == '"')
            attr = dbBuildAttr(std::string(attrText + 1, n - 2).c_str());
        if (attr == db0Attr)
            lsReportError("Invalid attribute on gate %s : %s in vrix file", gateName, attrText);
    }
    // 0 means either no standard or an unknown one; the two are told apart at the end, after the
    // gate has been placed.
    uint32_t standardCode = *standardName ? dbqIOStandardName(standardName) : 0;

    // Outside the zeb section a gate may not be fixed in the firm block's zone. The check runs
    // before laPlaceGate. The message names the pin for a pin-bound cell and the cell otherwise.
    if (fixed != db0Cell && dbIsUserFirmZeb() && !lsInZebSection && dbgCellBlankZone(fixed)) {
        uint16_t pin = dboPinICell(fixed);
        lsReportError("Cannot place gate %s in forbidden zone, cell %s", gateName,
                      lsIsPinBound(dbgMcellType(dboMcellCell(fixed))) && pin != db0Pin
                          ? dbSymText(dbgPinNameSym(pin))
                          : dbSymText(dbgCellNameSym(fixed)));
    }
    if (gate != db0Gate) {
        // Also called when no cell was named or the placement was dropped; fixed is none then.
        laPlaceGate(fixed, gate, siteType);
        dbsGateDontTouch(gate, pack ? 1 : 0);
        if (attr != db0Attr) dbiGateAttr(gate, attr);
        if (lsInZebSection) dbsGateFrozen(gate, 1);
    }
    if (!*standardName) return;
    if (standardCode == 0) lsReportError("Invalid IO Standard Type %s encountered", standardName);
    // Only a gate on a bidirectional pad cell takes a standard. A gate that is none has no master
    // cell either, so it ends in the warning.
    uint16_t mcell = lsMcellOfGate(gate);
    if (mcell != db0Mcell && dbgMcellType(mcell) == DB_MCELL_BIDIR) {
        dbsGateStandard(gate, standardCode);
        dbsGateConfigured(gate, 1);
    } else {
        utWarning("Invalid IO Standard Assignment %s (Non-Pad) for gate %s ignored", standardName, gateName);
    }
}

// Opens a net and clears the gathered attributes, so nothing carries over from the net before it.
void lsLogicalNet(uint32_t name)
{
    lsTaken taken{name};
    lsCur.net = laBuildNet(taken[0]);
    lsCur.clockGiven = lsCur.priorityGiven = lsCur.invGiven = lsCur.buffer = false;
    lsCur.direction = lsCur.clock = lsCur.priority = lsCur.inv = 0;
}

/* A net's clock kind and priority are kept in 8 bits: a larger value is a
   bad statement at its line, never kept cut. */
static void lsNetByte(const char *what, uint16_t value, const char *net)
{
    // The limit is 255: 255 passes and 256 is an error.
    if (value > UINT8_MAX)
        lsReportError("%s %u of net %s is beyond %u", what, (unsigned)value, net, (unsigned)UINT8_MAX);
}

// Gathers one attribute at a time; the net itself is changed in lsLogicalNetEnd. Direction and
// buffer are accepted here for power and ground too, but have no effect, because lsLogicalNetEnd
// leaves those nets alone.
void lsNetAttribute(uint16_t kind, uint16_t value)
{
    bool signal = lsIsSignalNet(lsCur.net);
    const char *name = lsCur.net != db0Net ? dbSymText(dbgNetNameSym(lsCur.net)) : "";
    switch (kind) {
    case LS_NET_DIRECTION: lsCur.direction = value; break;
    case LS_NET_CLOCK:
        if (!signal) lsReportError("Invalid Clock attribute on non-signal net %s", name);
        lsNetByte("Clock", value, name);
        // The range check comes first, so a value above 255 is an error even for the family whose
        // clock kind is then set to 0.
        lsCur.clock = dbgPartFamilyType(dbPart) == KX_TARROX_1 ? 0 : value;
        break;
    case LS_NET_PRIORITY:
        if (!signal) lsReportError("Invalid Priority on non-signal net %s", name);
        lsNetByte("Priority", value, name);
        lsCur.priority = value;
        break;
    case LS_NET_INV:
        if (!signal) lsReportError("Invalid Inversion on non-signal net %s", name);
        // The attribute's presence counts; its value is not looked at.
        lsCur.inv = 1;
        break;
    case LS_NET_BUFFER: lsCur.buffer = true; break;
    }
}

// Connects one gate terminal to the current net. An ordinary gate is looked up first and wins over
// a firm-block instance of the same name; the instance is tried just in the zeb section or on a
// firm-block part.
void lsNetTerm(uint32_t gateName, uint32_t termName)
{
    lsTaken taken{gateName, termName};
    const char *gateText = taken[0], *termText = taken[1];
    uint16_t gate = dbqGateName(gateText);
    if (gate == db0Gate && (lsInZebSection || dbgPartIsFirmZeb(dbPart))) {
        /* a terminal of the firm block's instance */
        uint32_t firm = dbqFirmZebInstName(gateText);
        if (firm != db0FirmZeb) {
            // The texts leave the pool before the call. The terminal name is read again from
            // taken, as termText still points to the old place.
            taken.keepCopies();
            lsConnectZebTerm(lsCur.net, firm, taken[1]);
            return;
        }
    }
    if (gate == db0Gate) lsReportError("Invalid gate %s encountered", gateText);
    uint16_t mterm = lsGateMtermByName(gate, termText);
    if (mterm == db0Mterm)
        lsReportError("Invalid terminal type %s encountered on gate %s", termText, gateText);
    lsConnectTermToNet(lsCur.net, lsGateTermOfMterm(gate, mterm));
}

void lsLogicalNetEnd(void)
{
    if (!lsIsSignalNet(lsCur.net)) return;
    // Applied once at the end, so the order of the attributes in the net's statement does not
    // matter.
    laNetAttributes(lsCur.net, lsCur.direction, lsCur.clock, lsCur.priority, lsCur.inv);
    // The bit is or-ed in to keep the other flags: 0x1 becomes 0x5.
    if (lsCur.buffer) dbsNetFlags(lsCur.net, (uint8_t)(dbgNetFlags(lsCur.net) | 0x4));
}

void lsIOBank(uint32_t name, uint32_t standard)
{
    std::string bankName = lsTake(name), standardName = lsTake(standard);
    uint32_t bank = dbqIOBankName(bankName.c_str());
    if (bank == db0IOBank) lsReportError("Invalid IOBank %s encountered", bankName.c_str());
    // Without a standard the statement merely checks that the bank exists; the bank is not marked
    // configured.
    if (standardName.empty()) return;
    uint32_t code = dbqIOStandardName(standardName.c_str());
    if (code == 0) lsReportError("Invalid IO Standard Type %s encountered", standardName.c_str());
    dbsIOBankStandard(bank, code);
    dbsIOBankConfigured(bank, 1);
}

void lsLogicalEnd(void)
{
    // Runs at the end of the section, when the nets have been read and it is known which inputs
    // stayed unused.
    if (dbIsUserFirmZeb() && !lsInZebSection) laTieUnusedZebInputs();
    lsRecordRun(DB_TOOL_DESIGN);
}

/* ---- place and placement ---- */

bool lsPlaceStart(void)
{
    // With no current cell, lsPlaceGate selects a gate without putting it into a cell.
    lsCur.cell = db0Cell;
    if (!lsOldOptimizer) return true;
    utWarning("Due to minor changes in the %s architecture, all tools must be re-run on this chip file.",
              lsPartName());
    // The optimizer's run is undone and false returned, so the caller can tell that this placement
    // is not to be used.
    fwUndoTool(dbqToolOfType(DB_TOOL_LOGIC_OPTIMIZER));
    return false;
}

void lsPlaceUp(void)
{
    lsRecordRun(DB_TOOL_PLACER);
}

/* In a user-mode firm-block part, a cell must lie on its own side of the block's zone. */
static void lsCheckZebAreaCell(uint16_t cell)
{
    // Applies the zone rule both ways: a cell of the zeb section must lie in the blank zone, and a
    // user cell must not. Master-cell types outside the list are not tested.
    if (!dbIsUserFirmZeb()) return;
    static const uint32_t types[] = {1, 2, 3, 6, 19, 22, 23, 24, 27, 28, 36, 37, 25, 26};
    uint32_t type = dbgMcellType(dboMcellCell(cell));
    bool checked = false;
    for (uint32_t t : types) checked = checked || t == type;
    if (!checked) return;
    // Cells of these two types are put into the zone by the zeb section itself. They therefore
    // pass the next test, and a later user placement on the same cell is refused.
    if (lsInZebSection && (type == 25 || type == 26)) dbsCellBlankZone(cell, 1);
    const char *name = dbSymText(dbgCellNameSym(cell));
    if (lsInZebSection && !dbgCellBlankZone(cell))
        lsReportError("Detected an zeb cell outside the zeb area - %s", name);
    if (!lsInZebSection && dbgCellBlankZone(cell)) lsReportError("Detected a user cell inside the zeb area - %s", name);
}

void lsPlaceCell(uint32_t name)
{
    std::string text = lsTake(name);
    lsCur.cell = dbqCellName(text.c_str());
    if (lsCur.cell == db0Cell) lsReportError("Invalid cell %s encountered", text.c_str());
    lsCheckZebAreaCell(lsCur.cell);
    lsCur.ports = LS_PORTS_NONE;
}

void lsPlaceGate(uint32_t name)
{
    std::string text = lsTake(name);
    lsCur.gate = dbqGateName(text.c_str());
    if (lsCur.gate == db0Gate) lsReportError("Invalid Gate %s encountered", text.c_str());
    // A gate already marked fixed is not inserted again, but it still becomes the current gate for
    // the terms that follow.
    if (!dbgGateFixed(lsCur.gate) && lsCur.cell != db0Cell) dbiCellGate(lsCur.cell, lsCur.gate);
}

void lsPlaceTerm(uint32_t name)
{
    std::string text = lsTake(name);
    uint16_t mterm = lsGateMtermByName(lsCur.gate, text.c_str());
    if (mterm == db0Mterm)
        lsReportError("Terminal type %s not found on gate %s", text.c_str(), dbSymText(dbgGateNameSym(lsCur.gate)));
    // The ports named next are mapped to this term, until another statement changes lsCur.ports.
    lsCur.term = lsGateTermOfMterm(lsCur.gate, mterm);
    lsCur.net = db0Net;
    lsCur.ports = LS_PORTS_TERM;
}

// One ident serves three sections. In the library it adds a suggestion to the current term, under
// a place term it maps that term to the port, and in a net group it connects the port to the net.
// In any other state the name is checked against the current cell and nothing is built.
void lsPortName(uint32_t name)
{
    std::string text = lsTake(name);
    if (lsCur.ports == LS_PORTS_LIBRARY) {
        // A library gate has no placed cell yet, so its port is looked up on the master cell.
        uint16_t mport = lsCur.mcell != db0Mcell ? dbqMportMcellName(lsCur.mcell, text.c_str()) : db0Mport;
        if (mport == db0Mport)
            lsReportError("Port type %s not found on cell type %s in part %s(A macro from a different Tarrox family may "
                          "be used)",
                          text.c_str(), lsCur.mcell != db0Mcell ? dbSymText(dbgMcellNameSym(lsCur.mcell)) : "",
                          lsPartName());
        laBuildSugg(lsCur.mterm, mport);
        return;
    }
    uint16_t mport = lsCellMportByName(lsCur.cell, text.c_str());
    if (mport == db0Mport) lsNoSuchPort(text.c_str(), dbSymText(dbgCellNameSym(lsCur.cell)));
    uint32_t port = lsCellPortOfMport(lsCur.cell, mport);
    if (lsCur.ports == LS_PORTS_TERM) laBuildTermPortMap(lsCur.term, port);
    else if (lsCur.ports == LS_PORTS_NET && lsCur.net != db0Net) laConnectPortToNet(lsCur.net, port);
}

void lsPlaceBlock(uint16_t portsNone, uint16_t pack, uint16_t blockBuffer, uint16_t fragments)
{
    // Takes its master cell from the current cell, so a cell statement must come first.
    lsCur.block = dbBuildBlock(dboMcellCell(lsCur.cell), fragments);
    dbsBlockDontTouch(lsCur.block, pack ? 1 : 0);
    dbiCellBlock(lsCur.cell, lsCur.block);
    // Must be set before the block's ports are read: lsBlockPort tests it to decide whether to
    // connect the cell's ports to nets.
    if (portsNone) dbsBlockMakeNoPorts(lsCur.block, 1);
    if (blockBuffer) dbsBlockLRBuffer(lsCur.block, 1);
    lsCur.ports = LS_PORTS_NONE;
}

// Adds one port to the current block, ties it to the gate if one is named, and joins it to the
// net. A wrong name for the port or net is an error; a port held by another net is a warning and
// the answer false.
bool lsBlockPort(uint32_t portName, uint32_t netName, uint32_t gateName)
{
    std::string portText = lsTake(portName), netText = lsTake(netName), gateText = lsTake(gateName);
    uint16_t mport = lsCellMportByName(lsCur.cell, portText.c_str());
    if (mport == db0Mport) lsReportError("Port Type %s does not exist for part %s", portText.c_str(), lsPartName());
    // ZEB cells find their port through a separate list lookup.
    uint32_t port = dbgMcellType(dboMcellCell(lsCur.cell)) == DB_MCELL_ZEB ? dbqPortCellMportList(lsCur.cell, mport)
                                                                         : lsCellPortOfMport(lsCur.cell, mport);
    if (port == db0Port)
        lsReportError("Port Type %s not valid for cell %s on part %s", portText.c_str(),
                      dbSymText(dbgCellNameSym(lsCur.cell)), lsPartName());
    uint32_t bort = dbBuildBort(lsCur.block, mport);
    // An empty gate name passes none.
    laConnectBort(bort, gateText.empty() ? db0Gate : dbqGateName(gateText.c_str()));
    uint32_t net = dbqNetName(netText.c_str());
    if (net == db0Net) lsReportError("Invalid Net %s encountered", netText.c_str());
    if (!dbgBlockMakeNoPorts(lsCur.block)) {
        uint32_t old = dboNetPort(port);
        // A port may be free, on the net its master port gives, or already on the wanted net. A
        // port on net A that the file now puts on net B is a conflict.
        if (old != db0Net && old != dboUNetMport(mport) && old != net) {
            utWarning("Error in input file");
            return false;
        }
        // A port already on the net is not connected a second time.
        if (old != net) laConnectPortToNet(net, port);
    }
    // A signal net gets the bort inserted under it; for power and ground just the bort's own net
    // field is set.
    if (lsIsSignalNet(net)) dbiNetBort(net, bort);
    else dbsBortoNet(bort, net);
    return true;
}

// Starts a group of ports for one net. An unknown name leaves the net none without an error;
// lsPortName then still checks the ports but connects nothing.
void lsNetPorts(uint32_t name)
{
    lsCur.net = dbqNetName(lsTake(name).c_str());
    lsCur.term = db0Term;
    lsCur.ports = LS_PORTS_NET;
}

void lsBlockCell(uint32_t name)
{
    std::string text = lsTake(name);
    lsCur.cell = dbqCellName(text.c_str());
    if (lsCur.cell == db0Cell) lsReportError("Invalid Cell %s encountered", text.c_str());
    lsCur.ports = LS_PORTS_NONE;
}

void lsPlaceEnd(bool placeForm)
{
    // Runs for the place form only, while both forms count as a run of the logic optimizer.
    if (placeForm) laEndPlacement();
    lsRecordRun(DB_TOOL_LOGIC_OPTIMIZER);
    lsCur.ports = LS_PORTS_NONE;
}

/* ---- route section ---- */

bool lsRouteStart(void)
{
    uint16_t router = dbqToolOfType(DB_TOOL_ROUTER);
    // Applies to part type 13 alone: router version 7009 is undone, 7010 is kept. The return comes
    // before the route stack is allocated.
    if (dbgPartType(dbPart) == 13 && router != db0Tool && dbgToolVersion(router) < 7010) {
        fwUndoTool(router);
        utWarning("Tool Router was run with an earlier version of Torbel.\nThis tool must be re-run to bring this "
                  "design up to date.");
        return false;
    }
    // Holds the branch points that lsRouteBranch saves.
    laAllocRouteStack();
    lsCur.branch = lsCur.last = db0Route;
    lsCur.net = db0Net;
    return true;
}

void lsRouteElementStart(uint32_t netName)
{
    if (netName != ls0String) {
        // An element without a net name stays on the net of the element before it.
        std::string text = lsTake(netName);
        lsCur.net = dbqNetName(text.c_str());
        if (!lsIsSignalNet(lsCur.net)) lsReportError("Invalid net %s encountered in router section", text.c_str());
    }
    lsCur.elementFirst = true;
}

// Links each wire to its predecessor. Wires A and B, then a branch with C and D, give the links
// A-B, B-C and C-D, since the branch opened at B. A second element E inside that branch gives B-E.
// The very first wire has no branch point and gets no link.
static void lsRouteWire(uint32_t route)
{
    if (lsCur.net != db0Net) dbiNetRoute(lsCur.net, route);
    if (lsCur.elementFirst) {
        if (lsCur.branch != db0Route) laBuildLink(lsCur.branch, route);
    } else {
        laBuildLink(lsCur.last, route);
    }
    lsCur.elementFirst = false;
    lsCur.last = route;
}

void lsRouteWirePort(uint32_t port)
{
    // Checked here because the route is built from the port's wire.
    if (dboWirePort(port) == db0Wire)
        lsReportError("Port %s.%s of a route has no wire", dbSymText(dbgCellNameSym(dboCellPort(port))),
                      dbSymText(dbgMportNameSym(dboMportPort(port))));
    lsRouteWire(laBuildWireRoute(dboWirePort(port)));
}

void lsRouteWireTrack(lsTrackRef ref)
{
    lsRouteWire(laBuildRouteFromTrack(ref.track, ref.index, ref.horizontal));
}

void lsRouteBranch(void)
{
    // The old branch point is saved before it is replaced, so branches can be nested.
    laPushRoute(lsCur.branch);
    lsCur.branch = lsCur.last;
}

void lsRouteBranchEnd(void)
{
    // Only the branch point comes back; last still names the final wire inside the branch. An
    // element start must follow for the next wire to hang from the branch point.
    lsCur.branch = laPopRoute();
}

void lsRouteEnd(void)
{
    lsRecordRun(DB_TOOL_ROUTER);
    laEndRoute();
    uint16_t sequencer = dbqToolOfType(DB_TOOL_SEQUENCER);
    // On part type 13, sequencer versions 1 to 7010 are undone and 7011 is kept; 0 means it was
    // not run. Unlike in the router's check, 7010 itself is too old here.
    if (sequencer != db0Tool && dbgToolVersion(sequencer) > 0 && dbgPartType(dbPart) == 13 &&
        dbgToolVersion(sequencer) <= 7010) {
        fwUndoTool(sequencer);
        utWarning("Tool Sequencer was run with an earlier version of Torbel.\nThis tool must be re-run to bring this "
                  "design up to date.");
        // The file's links stem from the run just undone, so the link section is marked to be
        // skipped.
        lsSkipLinkSection = true;
    }
}

/* ---- link section ---- */

void lsLinkStart(void)
{
    laIndexLinks();
}

/* Whether a wire of an option's information lies on the track (family 2's configuration links). */
static bool lsOptionWireOnTrack(uint16_t track)
{
    // Compares the track of each option wire with the given one and stops at the first match.
    // Options without information and wires that are none are passed over.
    for (uint16_t opt = dbMainBlock.OptFirst; opt != db0Opt; opt = dbnOpt_(opt)) {
        uint32_t info = dbfOptOInfo(opt);
        if (info == db0OInfo) continue;
        for (uint32_t i = 0; i < dbgOInfosWire_(info); i++) {
            uint32_t wire = dbxOInfoWire(info, i);
            if (wire != db0Wire && dboTrackWire(wire) == track) return true;
        }
    }
    return false;
}

static uint32_t lsPassLinkOfWire(uint32_t wire, uint16_t index, bool horizontal)
{
    uint16_t track = dboTrackWire(wire);
    uint32_t link = horizontal ? laHPassLink(track, index) : laVPassLink(track, index);
    if (link == db0Link)
        lsReportError(horizontal ? "rawLink: Missing Horizontal Pass Link" : "rawLink: Missing Vertical Pass Link");
    return link;
}

// Turns a link's written form into a link id; the form decides which arguments are read. The clock
// forms make a new link, while the pass and cross forms look up an existing one. A link that
// cannot be found is an error, except where the cross form can build it.
uint32_t lsLinkName(uint16_t form, lsTrackRef first, lsTrackRef second, uint32_t port)
{
    switch (form) {
    case LS_LINK_CLOCK_D:
    case LS_LINK_CLOCK_E: {
        uint32_t link = dbcLinkFreeFirst();
        // An index past the track's wires gives a link without a clock wire, not an error: with 3
        // wires, 0 to 2 are valid.
        uint32_t wire = first.index < lsgTracksWire_(first.track) ? lsxTrackWire(first.track, first.index) : db0Wire;
        dbsLinkClockWire(link, wire);
        dbsLinkIsClockEnable(link, 1);
        // The sole difference between the two clock forms.
        dbsLinkEnabled(link, form == LS_LINK_CLOCK_E ? 1 : 0);
        return link;
    }
    case LS_LINK_PASS_PORT: {
        uint32_t wire = dboWirePort(port);
        if (wire == db0Wire)
            lsReportError("Pass link of port %s.%s, which has no wire", dbSymText(dbgCellNameSym(dboCellPort(port))),
                          dbSymText(dbgMportNameSym(dboMportPort(port))));
        // The port names no track, so its wire supplies the place: the bund's start index is the
        // position, and its channel's orientation picks the horizontal or vertical lookup.
        uint32_t bund = dboBundWire(wire);
        bool horizontal = dbgChanOrientation(dboChanBund(bund)) == DB_CHAN_HORIZONTAL;
        return lsPassLinkOfWire(wire, dbgBundStartIndex(bund), horizontal);
    }
    case LS_LINK_PASS_TRACK: {
        uint32_t link =
            first.horizontal ? laHPassLink(first.track, first.index) : laVPassLink(first.track, first.index);
        if (link == db0Link)
            lsReportError(first.horizontal ? "rawLink: Missing Horizontal Pass Link"
                                           : "rawLink: Missing Vertical Pass Link");
        return link;
    }
    case LS_LINK_CROSS: {
        // An existing link between the two tracks is preferred. When there is none, family
        // KX_TARROX_1 builds one. On KX_ZEB a second track that carries an option's wire gets a
        // message of its own, pointing to a changed configuration.
        uint32_t link = laCrossLink(first.track, second.track);
        if (link != db0Link) return link;
        uint32_t family = dbgPartFamilyType(dbPart);
        if (family == KX_TARROX_1) {
            utLogPrintf("Created multi-path link");
            link = laBuildPassLink(first.track, second.track);
            if (link != db0Link) return link;
        } else if (family == KX_ZEB && lsOptionWireOnTrack(second.track)) {
            lsReportError("rawLink: Inconsistent config link.  Design possibly saved with config different from one "
                          "used when sequenced.");
        }
        // This call does not return, so control cannot run on into the next case.
        lsReportError("rawLink: Cannot create multi-path link");
    }
    case LS_LINK_CROSS_PORT: {
        uint32_t link = first.horizontal ? laCrossLinkHTrackPort(first.track, port)
                                         : laCrossLinkVTrackPort(first.track, port);
        if (link == db0Link)
            lsReportError("rawLink: Missing Port Link\nYou may have usedan internal version of Torbel.\nPlease "
                          "removelink section and run sequencer again");
        return link;
    }
    // An unknown form gives none, which lsLinkStatement ignores.
    default: return db0Link;
    }
}

// Sets a link's attributes, attaches its multi-path partner if there is one, and then adds it to
// the design's links to program. The partner is not added by this call.
void lsLinkStatement(uint32_t link, float resistance, uint16_t method, uint16_t up, uint16_t pair, uint16_t multi,
                     uint32_t second)
{
    if (link == db0Link) return;
    larLinkAttr(link, resistance, method, (uint8_t)up, (uint8_t)pair, multi);
    if (second != db0Link) dbiLinkMultiPathLink(link, second);
    laAddProgLink(dbDesign, link);
}

void lsLinkEnd(void)
{
    laEndLink();
    lsRecordRun(DB_TOOL_SEQUENCER);
}

/* ---- checksum and constraints ---- */

void lsChecksum(float value)
{
    // The cast drops any fraction, so 1234.0 is stored as 1234. The value must fit 32 unsigned
    // bits, as the conversion is undefined outside that range.
    dbsDesignLinkCheckSum(dbDesign, (uint32_t)value);
}

void lsPathStart(float delay, float constraint)
{
    // Becomes the current path, to which the following lsPathNet calls add their nets.
    lsCur.path = dbcPathFreeFirst();
    dbsPathDelay(lsCur.path, delay);
    dbsPathConstraint(lsCur.path, constraint);
}

void lsPathNet(uint32_t name, bool rise, float value)
{
    std::string text = lsTake(name);
    uint32_t net = dbqNetName(text.c_str());
    // An unknown name and the power and ground nets are refused alike.
    if (!lsIsSignalNet(net)) lsReportError("Invalid net %s encountered in path", text.c_str());
    dbBuildPane(net, lsCur.path, rise ? 1 : 0, value);
}
