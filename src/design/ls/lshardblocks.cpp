/*
** lshardblocks.cpp -- the SERDES, processor and PLL blocks after a load
** (lshardblocks.h).
*/
#include "ls/lshardblocks.h"

#include <string>
#include <vector>

#include "db/dbblock.h"
#include "db/dbclasses.h"
#include "db/dblookup.h"
#include "db/dbmports.h"
#include "db/dbpredicates.h"
#include "db/dbquery.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "dd/ddrutil.h"
#include "ls/lsload.h"
#include "ls/lsnetlist.h"
#include "ls/lszeb.h"
#include "ls/lszebif.h"

/* An invariant of consistent chip and device files: a damaged file ends the load with its text. */
static void lsHardCheck(bool holds, const char *what)
{
    if (!holds) lsReportError("%s", what);
}

static bool lsIsSignalNet(uint32_t net)
{
    return net != db0Net && net != dbgDesignNetVcc(dbDesign) && net != dbgDesignNetGnd(dbDesign);
}

static uint32_t lsGateMcellType(uint16_t gate)
{
    uint16_t mgate = gate != db0Gate ? dboMgateGate(gate) : db0Mgate;
    uint16_t mcell = mgate != db0Mgate ? dboMcellMgate(mgate) : db0Mcell;
    return mcell != db0Mcell ? dbgMcellType(mcell) : 0;
}

/* ---- interface records ---- */

/* The point of a cell port: its cell's position plus its port view's offset, when it has one. */
static void lsPortPosition(uint32_t port, int32_t *x, int32_t *y)
{
    uint16_t cell = dboCellPort(port);
    uint16_t view = dboVmportPort(port);
    *x = dbgCellX(cell) + (view != db0Vmport ? dbgVmportX(view) : 0);
    *y = dbgCellY(cell) + (view != db0Vmport ? dbgVmportY(view) : 0);
}

/* The buffer cell of the master-cell type whose first port lies at the point; none when none does. */
static uint16_t lsBufferCellAt(uint32_t mcellType, int32_t x, int32_t y)
{
    for (uint16_t cell = dbMainBlock.CellFirst; cell != db0Cell; cell = dbnCell_(cell)) {
        uint16_t mcell = dboMcellCell(cell);
        if (mcell == db0Mcell || dbgMcellType(mcell) != mcellType) continue;
        uint32_t first = dbfCellPort(cell);
        if (first == db0Port) continue;
        int32_t bx = 0, by = 0;
        lsPortPosition(first, &bx, &by);
        if (bx == x && by == y) return cell;
    }
    return db0Cell;
}

/* The cell's port whose master port has the type; none when it has none. */
static uint32_t lsCellPortOfType(uint16_t cell, uint32_t mportType)
{
    for (uint32_t p = dbfCellPort(cell); p != db0Port; p = dbnCellPort(p)) {
        uint16_t mport = dboMportPort(p);
        if (mport != db0Mport && dbgMportType(mport) == mportType) return p;
    }
    return db0Port;
}

void laBuildZebInterfaces(void)
{
    bool processor = dbtPartIsMips(dbPart);
    for (uint16_t cell = dbMainBlock.CellFirst; cell != db0Cell; cell = dbnCell_(cell)) {
        uint16_t mcell = dboMcellCell(cell);
        uint32_t type = mcell != db0Mcell ? dbgMcellType(mcell) : 0;
        if (type != DB_MCELL_SERDES && !dbtMcellTypeIsMips(type)) continue;
        /* the buffer of the previous port serves a port of no direction; none before the first */
        uint32_t bufferType = 0, bufferPortType = 0;
        for (uint32_t port = dbfCellPort(cell); port != db0Port; port = dbnCellPort(port)) {
            uint16_t mport = dboMportPort(port);
            if (mport == db0Mport) continue;
            if (processor ? dbtMportIsMipsPadOrClk(mport) : dbtIsSerdesPadMportType((int32_t)dbgMportType(mport)))
                continue;
            uint32_t direction = dbgMportDirection(mport);
            if (direction == 1) {
                const char *name = dbSymText(dbgMportNameSym(mport));
                bool clock = dbtNameIsHwClk(name) || dbtNameIsOtherClk(name);
                bufferType = clock ? DB_MCELL_ZEBXCLKXIN : DB_MCELL_ZEBXXIN;
                bufferPortType = clock ? 9 : 13;
            } else if (direction == 2) {
                bufferType = DB_MCELL_ZEBXXOUT;
                bufferPortType = 11;
            }
            if (bufferType == 0) continue;
            int32_t x = 0, y = 0;
            lsPortPosition(port, &x, &y);
            uint16_t buffer = lsBufferCellAt(bufferType, x, y);
            uint32_t bufferPort = buffer != db0Cell ? lsCellPortOfType(buffer, bufferPortType) : db0Port;
            if (bufferPort == db0Port) {
                utWarning("ls: Can't find matching zeb interface buffer");
                continue;
            }
            uint32_t iface = dbcZebInterfaceFreeFirst();
            dbsZebInterfacePort1(iface, port);
            dbsZebInterfacePort2(iface, bufferPort);
        }
    }
}

/* ---- block gates ---- */

/* One kind of hard block: its master-cell types, its fixed cell and its pad ports. */
struct lsHardBlockKind {
    uint32_t mcellType1, mcellType2; /* master-cell types of the block gate */
    const char *cellName;            /* the one cell it sits in */
    bool (*isPadMportType)(int32_t); /* master-port types of its pad ports */
};

static const lsHardBlockKind lsSerdesKind = {DB_MCELL_SERDES, DB_MCELL_SERDES, "SERDES0", dbtIsSerdesPadMportType};
static const lsHardBlockKind lsMipsKind = {DB_MCELL_MIPS, DB_MCELL_MIPS2, "MIPS0", dbtIsMipsPadMportType};

static void lsPlaceHardBlockGates(const lsHardBlockKind &kind)
{
    std::vector<uint16_t> blocks;
    for (uint16_t gate = dbMainBlock.GateFirst; gate != db0Gate; gate = dbnGate_(gate)) {
        uint32_t type = lsGateMcellType(gate);
        if (type != 0 && (type == kind.mcellType1 || type == kind.mcellType2)) blocks.push_back(gate);
    }
    for (uint16_t gate : blocks) {
        if (dboCellGate(gate) == db0Cell) {
            uint16_t cell = dbqCellName(kind.cellName);
            lsHardCheck(cell != db0Cell, "dbtCellExists(cell)");
            lsHardCheck(dbfCellGate(cell) == db0Gate, "!dbtGateExists(dbfCellGate(cell))");
            dbiCellGate(cell, gate);
            dbsGateFixed(gate, 1);
            dbsGateDontTouch(gate, 1);
        }
        /* each bypass releases the pad gate and the net, never a term of the block */
        for (uint32_t term = dbfGateTerm(gate); term != db0Term; term = dbnGateTerm(term)) {
            uint32_t net = dboNetTerm(term);
            if (!lsIsSignalNet(net)) continue;
            auto isPad = [&](uint16_t m) { return kind.isPadMportType((int32_t)dbgMportType(m)); };
            if (lsTermSuggestedMport(term, isPad) != db0Mport) laBypassPadGate(net, term);
        }
    }
}

void laPlaceSerdesGates(void) { lsPlaceHardBlockGates(lsSerdesKind); }
void laPlaceMipsGates(void) { lsPlaceHardBlockGates(lsMipsKind); }

/* ---- PLL pads ---- */

/* The pad port of each pad kind a PLL gate may sit on. */
static const struct {
    uint32_t mcellType; /* master-cell type of the pad gate */
    uint32_t mportType; /* master-port type of its pad term */
} lsPllPadPorts[] = {
    {DB_MCELL_CLOCK, DB_MPORT_CLOCK_IP}, {DB_MCELL_HWCLOCK, DB_MPORT_HWCLOCK_IP},   {DB_MCELL_BIDIR, DB_MPORT_BIDIR_IP},
    {DB_MCELL_PLLRSTPAD, DB_MPORT_PLLRSTPAD_IP}, {DB_MCELL_PLLOUTPAD, DB_MPORT_PLLOUTPAD_IP}, {DB_MCELL_PLLINPAD, DB_MPORT_PLLINPAD_IP},
};

static uint32_t lsPllPadTerm(uint16_t pad)
{
    uint32_t type = lsGateMcellType(pad), mportType = 0;
    for (const auto &row : lsPllPadPorts)
        if (row.mcellType == type) mportType = row.mportType;
    if (mportType == 0) utError("Unknown PLL Pad Type");
    for (uint32_t t = dbfGateTerm(pad); t != db0Term; t = dbnGateTerm(t))
        if (lsTermSuggestedMport(t, [&](uint16_t m) { return dbgMportType(m) == mportType; }) != db0Mport) return t;
    return db0Term;
}

/* Takes the term off its net (a supply net does not list its terms). */
static void lsTermOffNet(uint32_t term)
{
    uint32_t net = dboNetTerm(term);
    if (lsIsSignalNet(net)) dbrNetTerm(net, term);
}

/* The PLL's pad gate takes the place of the user's pad gate in front of it. */
static void lsMergePllPad(uint16_t pad)
{
    uint32_t padTerm = lsPllPadTerm(pad);
    uint32_t net = padTerm != db0Term ? dboNetTerm(padTerm) : db0Net;
    if (!lsIsSignalNet(net)) return;
    uint16_t user = db0Gate;
    uint32_t outside = db0Net;
    for (uint32_t t = dbfNetTerm(net); t != db0Term; t = dbnNetTerm(t)) {
        if (t == padTerm || !lsTermSuggestsPadMport(t)) continue;
        uint16_t g = dboGateTerm(t);
        uint32_t outer = lsPadGateOutsideTerm(g, t);
        if (outer == db0Term) continue;
        user = g;
        outside = dboNetTerm(outer);
    }
    if (user == db0Gate) return;

    std::vector<uint32_t> moved;
    for (uint32_t t = dbfNetTerm(net); t != db0Term; t = dbnNetTerm(t)) moved.push_back(t);
    for (uint32_t t : moved) {
        dbrNetTerm(net, t);
        lsConnectTermToNet(outside, t);
    }
    uint16_t cell = dboCellGate(user);
    if (cell != db0Cell) dbrCellGate(cell, user);
    uint16_t old = dboCellGate(pad);
    if (old != db0Cell) dbrCellGate(old, pad);
    if (cell != db0Cell) dbiCellGate(cell, pad);
    dbsGateUsed(pad, 1);
    dbsGateUserFixed(pad, 1);

    std::vector<uint32_t> terms;
    for (uint32_t t = dbfGateTerm(user); t != db0Term; t = dbnGateTerm(t)) terms.push_back(t);
    for (uint32_t t : terms) {
        lsTermOffNet(t);
        dbrGateTerm(user, t);
        dbdTerm(t);
    }
    lsZebDestroyGate(user);
    lsZebDestroyNet(net);
}

/* Outputs of the gate without a net get a net of their own, "<gate>_<port>_DUMMY". */
static void lsGiveDummyNets(uint16_t gate)
{
    for (uint32_t t = dbfGateTerm(gate); t != db0Term; t = dbnGateTerm(t)) {
        if (dboNetTerm(t) != db0Net) continue;
        uint16_t mport = lsTermSuggestedMport(t, [](uint16_t m) { return dbgMportDirection(m) == 2; });
        if (mport == db0Mport) continue;
        std::string name = std::string(dbSymText(dbgGateNameSym(gate))) + "_" +
                           dbSymText(dbgMportNameSym(mport)) + "_DUMMY";
        lsConnectTermToNet(laBuildNet(name.c_str()), t);
    }
}

void laFixPllPads(void)
{
    std::vector<uint16_t> plls;
    for (uint16_t gate = dbMainBlock.GateFirst; gate != db0Gate; gate = dbnGate_(gate)) {
        uint32_t type = lsGateMcellType(gate);
        if (type == DB_MCELL_PLL || type == DB_MCELL_PLL2) plls.push_back(gate);
    }
    for (uint16_t gate : plls) {
        uint16_t input = dbqPLLGateInputGate(gate);
        uint16_t reset = dbqPLLGateRstPadGate(gate);
        uint16_t output = dbqPLLGateOutPadGate(gate);
        lsHardCheck(input != db0Gate && reset != db0Gate && output != db0Gate,
                    "dbtGateExists(cGate) && dbtGateExists(rGate) && dbtGateExists(oGate)");
        lsMergePllPad(input);
        lsMergePllPad(reset);
        lsMergePllPad(output);
        lsGiveDummyNets(gate);
        lsGiveDummyNets(input);
    }
}

void lsCorrectHardBlocks(void)
{
    if (dcBuildingTechFile) return;
    uint16_t optimizer = dbqToolOfType(DB_TOOL_LOGIC_OPTIMIZER);
    bool optimized = optimizer != db0Tool && dbgToolVersion(optimizer) > 0;
    if (dbgPartFamilyType(dbPart) == 1) laFixPllPads();
    if (dbtPartIsSerdes(dbPart) && !optimized) laPlaceSerdesGates();
    if (dbtPartIsMips(dbPart) && !optimized) laPlaceMipsGates();
}
