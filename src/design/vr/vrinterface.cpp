/*
** vrinterface.cpp -- interface gates of processor and SERDES blocks
** (vrinterface.h).
*/
#include "vr/vrinterface.h"

#include <cstdio>
#include <string>

#include "db/dbblock.h"
#include "db/dbbuild.h"
#include "db/dbbuilddesign.h"
#include "db/dbclasses.h"
#include "db/dblookup.h"
#include "db/dbmports.h"
#include "db/dbnames.h"
#include "db/dbquery.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "dd/ddrutil.h"
#include "vr/vrddr.h"
#include "vr/vrgatetypes.h"
#include "vr/vrports.h"
#include "vr/vrsurvey.h"
#include "vr/vrterms.h"

// Puts interface gates between the terminals of a hard block and the fabric nets, carries
// capacitance across them and takes them out again, with all state held in the design database.
// vrBuildInterfaceGateTypes turns the table below into gate types, and it has to come before
// vrInsertInterfaceGates, which finds the types by name and makes nothing when one is missing.
// Insertion starts from the first block gate, while the capacitance update and the removal start
// from the first block cell, so those two need a placed block.
const vrInterfaceTypeRow vrInterfaceTypeRows[3] = {
    {DB_MCELL_ZEBXXIN, "MGATESERDESXIN", {"MTERMSERDESXININ", "MTERMSERDESXINOUT"}, {"IZ", "IP"}},
    {DB_MCELL_ZEBXXOUT, "MGATESERDESXOUT", {"MTERMSERDESXOUTIN", "MTERMSERDESXOUTOUT"}, {"IP", "I1"}},
    {DB_MCELL_ZEBXCLKXIN, "MGATESERDESCLKXIN", {"MTERMSERDESCLKXININ", "MTERMSERDESCLKXINOUT"}, {"IZ", "IP"}},
};

// The test for no master cell comes first because callers pass the master of whatever gate or cell
// they meet, which may be none.
static bool vrIsBlockMcell(uint16_t mcell)
{
    return mcell != db0Mcell && (dbgMcellType(mcell) == DB_MCELL_SERDES || dbtMcellIsMips(mcell));
}

// The tests run from cheap to specific: the net must be set and exist before it is compared with
// the supply nets.
static bool vrIsRealNet(uint32_t net) { return net != db0Net && dbtNetExists(net) && !vrIsSupplyNet(net); }

/* The first gate of the design on a SERDES or processor master cell; none. */
static uint16_t vrFirstBlockGate(void)
{
    for (uint16_t g = dbMainBlock.GateFirst; g != db0Gate; g = dbnGate_(g))
        if (vrIsBlockMcell(dboMcellMgate(dboMgateGate(g)))) return g;
    return db0Gate;
}

/* The first cell of the device on a SERDES or processor master cell; none. */
static uint16_t vrFirstBlockCell(void)
{
    for (uint16_t c = dbMainBlock.CellFirst; c != db0Cell; c = dbnCell_(c))
        if (vrIsBlockMcell(dboMcellCell(c))) return c;
    return db0Cell;
}

bool vrInterfaceBuffered(void)
{
    // An optimized design counts as buffered without a look at its gates.
    if (vrOptimizerHasRun()) return true;
    for (uint16_t g = dbMainBlock.GateFirst; g != db0Gate; g = dbnGate_(g)) {
        if (!vrIsBlockMcell(dboMcellMgate(dboMgateGate(g)))) continue;
        for (uint32_t t = dbfGateTerm(g); t != db0Term; t = dbnGateTerm(t)) {
            if (!vrIsRealNet(dboNetTerm(t))) continue;
            uint32_t pad = dbqZebxxPadTermOfNet(t);
            // A block terminal that is itself the pad terminal found proves nothing, so only a
            // different terminal counts.
            if (pad != db0Term && pad != t) return true;
        }
    }
    return false;
}

void vrBuildInterfaceGateTypes(void)
{
    for (uint16_t mc = dbMainBlock.McellFirst; mc != db0Mcell; mc = dbnMcell_(mc)) {
        for (const vrInterfaceTypeRow &row : vrInterfaceTypeRows) {
            // Looking the name up first keeps a gate type that already exists, so a repeated call
            // adds no second one.
            if (dbgMcellType(mc) != row.mcellType || dbqMgateName(row.mgate) != db0Mgate) continue;
            uint16_t mgate = vrBuildMgate(row.mgate, mc);
            for (int i = 0; i < 2; i++)
                dbBuildSugg(dbBuildMterm(row.mterm[i], mgate, db0Net), dbqMportMcellName(mc, row.mport[i]));
        }
    }
}

/* The port of the cell whose master port is of the type; none. */
static uint32_t vrCellPortOfType(uint16_t cell, uint32_t type)
{
    for (uint32_t p = dbfCellPort(cell); p != db0Port; p = dbnCellPort(p))
        if (dbgMportType(dboMportPort(p)) == type) return p;
    return db0Port;
}

/* One interface gate for the block terminal on its net through the block port; false when none is made. */
static bool vrInsertInterfaceGate(uint32_t term, uint16_t blockMport)
{
    // Which block ports are refused depends on the part: the two MIPS families test for pad or
    // clock ports, other parts for SERDES pad port types.
    bool ambrix = dbtPartIsMips1(dbPart) || dbtPartIsMips2(dbPart);
    if (ambrix ? dbtMportIsMipsPadOrClk(blockMport) : dbtIsSerdesPadMportType((int32_t)dbgMportType(blockMport)))
        return false;
    const char *port = vrMportName(blockMport);
    char netName[512], gateName[512];
    const char *mgateName;
    // The direction of the block port settles the names and the gate type. An input port "AB"
    // gives net "AB_InterfaceIn" and gate "IntGateInAB"; an output port "AB" gives
    // "AB_InterfaceOut" and "IntGateOutAB".
    switch (dbgMportDirection(blockMport)) {
    case 1:
        snprintf(netName, sizeof netName, "%s_InterfaceIn", port);
        snprintf(gateName, sizeof gateName, "IntGateIn%s", port);
        mgateName = dbtNameIsHwClk(port) ? "MGATESERDESCLKXIN" : "MGATESERDESXIN";
        break;
    case 2:
        snprintf(netName, sizeof netName, "%s_InterfaceOut", port);
        snprintf(gateName, sizeof gateName, "IntGateOut%s", port);
        mgateName = "MGATESERDESXOUT";
        break;
    default: return false; /* bidirectional block ports are pads */
    }
    // The interface record names the port that faces the fabric. Its cell is the interface cell,
    // and the cell's other port, found by the loop below, faces the block.
    uint32_t iface = dbqZebInterfaceMport(blockMport);
    if (iface == db0ZebInterface) return false;
    uint32_t port2 = dbgZebInterfacePort2(iface);
    uint16_t cell = dboCellPort(port2);
    uint16_t m2 = dboMportPort(port2), m1 = db0Mport;
    for (uint32_t p = dbfCellPort(cell); p != db0Port; p = dbnCellPort(p))
        if (p != port2) m1 = dboMportPort(p);
    uint16_t mgate = dbqMgateName(mgateName);
    // This is the last refusal and it precedes the first build, so a false result leaves the
    // design unchanged. A cell that already holds a gate is refused, which also keeps a second
    // insertion from doubling the gate.
    if (dbfCellGate(cell) != db0Gate || mgate == db0Mgate) return false;

    // The old net must be read before the terminal is moved, since afterwards the terminal leads
    // only to the new net.
    uint32_t fabric = dboNetTerm(term);
    uint32_t inner = vrBuildNet(netName);
    uint16_t gate = dbBuildGate(gateName, mgate);
    dbiCellGate(cell, gate);
    dbsGateFixed(gate, 1);
    dbsGateUserFixed(gate, 1);
    dbsGateDontTouch(gate, 1);
    // Port m1 takes the new net and m2 the old one. The block terminal is removed from the old net
    // before it joins the new one, giving block terminal, new net, gate, old net.
    dbiNetTerm(inner, dbqTermGateMport(gate, m1));
    dbrNetTerm(fabric, term);
    dbiNetTerm(inner, term);
    dbiNetTerm(fabric, dbqTermGateMport(gate, m2));
    return true;
}

void vrInsertInterfaceGates(void)
{
    uint16_t block = vrFirstBlockGate();
    if (block == db0Gate) return;
    for (uint32_t t = dbfGateTerm(block); t != db0Term; t = dbnGateTerm(t)) {
        if (!vrIsRealNet(dboNetTerm(t))) continue;
        // A terminal may suggest several ports. They are tried in order until one yields a gate; a
        // refused port leaves the terminal where it was for the next try.
        for (uint16_t s = dbfMtermSugg(dboMtermTerm(t)); s != db0Sugg; s = dbnMtermSugg(s))
            if (vrInsertInterfaceGate(t, dboMportSugg(s))) break; /* the terminal has left the fabric net */
    }
}

void vrUpdateInterfaceBufCap(void)
{
    uint16_t cell = vrFirstBlockCell();
    if (cell == db0Cell) return;
    uint32_t far = db0Port;
    for (uint32_t p = dbfCellPort(cell); p != db0Port; p = dbnCellPort(p)) {
        uint32_t net = dboNetPort(p);
        uint32_t type = dbgMportType(dboMportPort(p));
        if (!vrIsRealNet(net) || (type != 3 && type != 5 && type != 7)) continue;
        // The first terminal whose gate is placed on another cell decides, and the loop ends
        // there. Unplaced gates and the block's own terminals are passed over.
        for (uint32_t t = dbfNetTerm(net); t != db0Term; t = dbnNetTerm(t)) {
            uint16_t at = dboCellGate(dboGateTerm(t));
            if (at == db0Cell || at == cell) continue;
            switch (vrCellMcellType(at)) {
            case DB_MCELL_ZEBXXIN: far = vrCellPortOfType(at, 13); break;
            case DB_MCELL_ZEBXCLKXIN: far = vrCellPortOfType(at, 9); break;
            default: utExit("vr: vrUpdateInterfaceBufCap");
            }
            break;
        }
        // The capacitance goes to the master port, not to a port of the one cell, so it holds for
        // the master cell as a whole.
        if (far != db0Port) dbsMportCap(dboMportPort(far), dbgMportCap(dboMportPort(p)));
    }
}

void vrRemoveInterfaceGates(void)
{
    uint16_t cell = vrFirstBlockCell();
    if (cell == db0Cell) return;
    for (uint32_t p = dbfCellPort(cell); p != db0Port; p = dbnCellPort(p)) {
        uint32_t inner = dboNetPort(p);
        if (!vrIsRealNet(inner) || dbtIsSerdesPadMportType((int32_t)dbgMportType(dboMportPort(p)))) continue;
        uint32_t blockTerm = db0Term;
        uint16_t iface = db0Gate;
        // One pass over the net finds both ends: the terminal on the block's cell and the gate on
        // an interface cell.
        for (uint32_t t = dbfNetTerm(inner); t != db0Term; t = dbnNetTerm(t)) {
            uint16_t g = dboGateTerm(t);
            uint32_t kind = vrCellMcellType(dboCellGate(g));
            if (dboCellGate(g) == cell) blockTerm = t;
            else if (kind == DB_MCELL_ZEBXXIN || kind == DB_MCELL_ZEBXXOUT) iface = g;
        }
        // Without both ends there is no inserted gate to undo, and the net stays as it is.
        if (iface == db0Gate || blockTerm == db0Term) continue;
        /* the interface gate's terminal on the fabric side: the one on another net than the block's (its
           inner port, IZ of ZEBXXIN or I1 of ZEBXXOUT, shares the block's net) */
        uint32_t other = db0Term;
        for (uint32_t t = dbfGateTerm(iface); t != db0Term && other == db0Term; t = dbnGateTerm(t))
            if (dboNetTerm(t) != inner && vrIsRealNet(dboNetTerm(t))) other = t;
        if (other == db0Term) continue;
        uint32_t fabric = dboNetTerm(other);
        // The two terminals trade nets: the block terminal returns to the fabric net and the
        // gate's fabric terminal goes to the inner net. The gate then has no hold on the fabric
        // net when it is destroyed.
        dbrNetTerm(inner, blockTerm);
        dbrNetTerm(fabric, other);
        dbiNetTerm(fabric, blockTerm);
        dbiNetTerm(inner, other);
        // The cell's port follows its terminal, so that port and terminal agree on the net.
        dbrNetPort(inner, p);
        dbiNetPort(fabric, p);
        // Both names are copied now because the log line is written after the net and the gate are
        // gone.
        std::string netName = vrNetName(inner), gateName = vrGateName(iface);
        // The gate leaves its cell before it is destroyed, so the cell keeps no link to it.
        dbrCellGate(dboCellGate(iface), iface);
        vrDestroyGate(iface);
        vrDestroyNet(inner);
        utLogMessage(" Net %s and gate %s has been removed.\n", netName.c_str(), gateName.c_str());
    }
}
