/*
** pkmain.cpp -- the packer's driver, its work tables, the utilisation
** count, the relinking of nets after a successful run, the undo and the
** term-port queries the other packer steps share.
*/
#include "pk/pk.h"

#include <vector>

#include "db/dbelem.h"
#include "db/dbindex.h"
#include "db/dblookup.h"
#include "db/dboptions.h"
#include "db/dbquery.h"
#include "db/dbnames.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "db/dbtrails.h"
#include "dbmain.h"
#include "dd/ddmem.h"
#include "dd/ddrutil.h"
#include "hooks/hooks.h"

// Runs the packing steps in a fixed order over shared global tables, then commits or undoes the
// result. Configurations lead to driver slots, slots to groups, and groups to cells, where
// placement joins terms to ports. On success the tables are freed and the joins are turned into
// net and cell links. An error or abort jumps back to pkMain, which frees the tables and strips
// the joins, blocks and unfixed gate positions from the database.
pkPackGroup *pkGroups = nullptr;
pkGatePack *pkGates = nullptr;
pkConfigEntry *pkConfigs = nullptr;
// Per term, the slot bits set by pkFillSlot: 1 for A, 2 for F, 4 for the multiplexer.
uint16_t *pkTermFeed = nullptr;
// Bit 1 marks cells claimed by fixed groups and fixed pads. The searches for new cells skip these
// and rely on their moving position for the rest.
uint16_t *pkCellTaken = nullptr;
uint8_t *pkValueSlot = nullptr;
uint16_t pkGroupCount = 0;
// PK_NONE16 makes pkNextFreeLogicCell start at the first indexed logic cell.
uint16_t pkCursor = PK_NONE16;

uint16_t pkVersion(void) { return PK_VERSION; }
uint16_t pkReadVersion(void) { return PK_READ_VERSION; }

/* ------------------------------------------------------------ names */

const char *pkGateName(uint16_t gate) { return dbSymText(dbgGateNameSym(gate)); }

const char *pkTermName(uint32_t term)
{
    // A term tied to a supply is reported under the supply net's name instead of its master
    // term's.
    uint16_t mterm = dboMtermTerm(term);
    uint32_t tie = dboUNetMterm(mterm);
    if (tie != db0Net && (tie == dbgDesignNetVcc(dbDesign) || tie == dbgDesignNetGnd(dbDesign)))
        return dbSymText(dbgNetNameSym(tie));
    return dbSymText(dbgMtermNameSym(mterm));
}

bool pkIsRealNet(uint32_t net)
{
    return net != db0Net && net != dbgDesignNetVcc(dbDesign) && net != dbgDesignNetGnd(dbDesign);
}

uint16_t pkLogicMport(uint32_t type) { return dbIndexedMports[type]; }

uint16_t pkGateMcellType(uint16_t gate)
{
    uint16_t mgate = dboMgateGate(gate);
    uint16_t mcell = mgate == db0Mgate ? db0Mcell : dboMcellMgate(mgate);
    return mcell == db0Mcell ? 0 : (uint16_t)dbgMcellType(mcell);
}

/* ------------------------------------------------------ term-port queries */

uint32_t pkTermPort(uint32_t term)
{
    uint32_t tpm = dbfTermTPM(term);
    return tpm == db0TPM ? db0Port : dboPortTPM(tpm);
}

uint32_t pkNextTermPort(uint32_t port)
{
    // Steps from the port to its first join and on to the next join of the same term, so a walk
    // over a term's ports relies on each port having one join at most.
    uint32_t tpm = dbfPortTPM(port);
    uint32_t next = tpm == db0TPM ? db0TPM : dbnTermTPM(tpm);
    return next == db0TPM ? db0Port : dboPortTPM(next);
}

uint32_t pkPortTerm(uint32_t port)
{
    uint32_t tpm = dbfPortTPM(port);
    return tpm == db0TPM ? db0Term : dboTermTPM(tpm);
}

void pkDropTermJoins(uint32_t term)
{
    while (dbfTermTPM(term) != db0TPM) dbdTPM(dbfTermTPM(term));
}

uint16_t pkGateCell(uint16_t gate)
{
    // The first joined term decides, as a packed gate has its joins in one cell. A gate with no
    // joins yields db0Cell.
    for (uint32_t t = dbfGateTerm(gate); t != db0Term; t = dbnGateTerm(t)) {
        uint32_t port = pkTermPort(t);
        if (port != db0Port) return dboCellPort(port);
    }
    return db0Cell;
}

/* ------------------------------------------------------------ tables */

void pkAddToGroup(uint16_t group, uint16_t gate)
{
    // The gate is pushed at the front, so FirstGate is the latest member. It must not be in
    // another group, since its old link is overwritten.
    pkGates[gate].Group = group;
    pkGates[gate].NextInGroup = pkGroups[group].FirstGate;
    pkGroups[group].FirstGate = gate;
}

uint16_t pkNewGroup(uint16_t gate)
{
    // The caller still has to set Config for a logic group. There is room for one group per gate,
    // enough as long as no gate is in two.
    uint16_t group = pkGroupCount++;
    pkAddToGroup(group, gate);
    return group;
}

void pkInit(void)
{
    // The sizes are read here, so gates, terms and cells must not be added while the tables live.
    // Zero is a valid index, hence the separate loops that write PK_NONE16 and 255 as the empty
    // marks.
    uint32_t gates = dbMainBlock.GateAllocated;
    pkGroups = (pkPackGroup *)utCalloc(gates, sizeof(pkPackGroup), UT_HERE);
    if (!pkGroups) utError("PK0100: Out of memory");
    for (uint32_t i = 0; i < gates; i++) pkGroups[i].FixedCell = pkGroups[i].FirstGate = PK_NONE16;
    pkConfigs = (pkConfigEntry *)utCalloc(3 * gates, sizeof(pkConfigEntry), UT_HERE);
    if (!pkConfigs) utError("PK0101: Out of memory");
    pkGates = (pkGatePack *)utCalloc(gates, sizeof(pkGatePack), UT_HERE);
    if (!pkGates) utError("PK0102: Out of memory");
    for (uint32_t i = 0; i < gates; i++) {
        pkGatePack &p = pkGates[i];
        p.Chosen = 255;
        p.DriverA = p.DriverF = p.DriverMux = p.Group = p.NextInGroup = PK_NONE16;
    }
    pkTermFeed = (uint16_t *)utCalloc(dbMainBlock.TermUsed, sizeof(uint16_t), UT_HERE);
    if (!pkTermFeed) utError("PK0103: Out of memory");
    pkValueSlot = (uint8_t *)utCalloc(dbMainBlock.MportAllocated, sizeof(uint8_t), UT_HERE);
    if (!pkValueSlot) utError("PK0104: Out of memory");
    pkCellTaken = (uint16_t *)utCalloc(dbMainBlock.CellUsed, sizeof(uint16_t), UT_HERE);
    if (!pkCellTaken) utError("PK0105: Out of memory");
    pkGroupCount = 0;
    pkCursor = PK_NONE16;
}

template <class T>
static void pkRelease(T *&table)
{
    // Clearing the pointer lets pkFreeTables run twice, as it does when an aborted run frees the
    // tables and pkMain frees them again, and copes with a pkInit that failed halfway.
    if (table) utFree(table, UT_HERE);
    table = nullptr;
}

void pkFreeTables(void)
{
    pkRelease(pkGroups);
    pkRelease(pkConfigs);
    pkRelease(pkGates);
    pkRelease(pkTermFeed);
    pkRelease(pkValueSlot);
    pkRelease(pkCellTaken);
}

/* ------------------------------------------------------------ counts */

uint16_t pkCountUsedLogicCells(void)
{
    uint32_t cells = (uint32_t)dbgPartNumLRow(dbPart) * dbgPartNumLCol(dbPart);
    uint16_t count = 0;
    // Counting ends at the first entry that is empty or not a logic cell; without an index the
    // result is 0.
    for (uint32_t i = 0; dbIndexedLCells != nullptr && i < cells; i++) {
        uint16_t cell = dbIndexedLCells[i];
        if (cell == db0Cell || dbgMcellType(dboMcellCell(cell)) != DB_MCELL_LOGIC) break;
        if (dbtCellUsed(cell)) count++;
    }
    return count;
}

/* ------------------------------------------------------------ relink */

void pkRelinkNets(void)
{
    uint32_t vcc = dbgDesignNetVcc(dbDesign), gnd = dbgDesignNetGnd(dbDesign);
    for (uint32_t n = dbMainBlock.NetFirst; n != db0Net; n = dbnNet_(n))
        if (n != vcc && n != gnd)
            while (dbfNetPort(n) != db0Port) dbrNetPort(n, dbfNetPort(n));
    // Each cell port falls back to its master port's uniform net first, so a port that no term
    // joins ends with that default. The next loop overwrites the joined ones.
    for (uint16_t c = dbMainBlock.CellFirst; c != db0Cell; c = dbnCell_(c))
        for (uint32_t p = dbfCellPort(c); p != db0Port; p = dbnCellPort(p)) dbsPortoNet(p, dboUNetMport(dboMportPort(p)));
    for (uint16_t g = dbfUsedGate(); g != db0Gate; g = dbnUsedGate(g))
        for (uint32_t t = dbfGateTerm(g); t != db0Term; t = dbnGateTerm(t)) {
            uint32_t net = dboNetTerm(t);
            for (uint32_t tpm = dbfTermTPM(t); tpm != db0TPM; tpm = dbnTermTPM(tpm)) {
                uint32_t port = dboPortTPM(tpm);
                // A real net lists its ports, so the default net is cleared and the port inserted
                // in the list. A constant or missing net is only noted on the port.
                if (pkIsRealNet(net)) {
                    dbsPortoNet(port, db0Net);
                    dbiNetPort(net, port);
                } else {
                    dbsPortoNet(port, net);
                }
            }
        }
    for (uint16_t g = dbfUsedGate(); g != db0Gate; g = dbnUsedGate(g)) {
        // A gate that has a cell already, such as a fixed one, keeps it.
        if (dboCellGate(g) != db0Cell) continue;
        uint16_t cell = pkGateCell(g);
        if (cell != db0Cell) dbiCellGate(cell, g);
    }
}

/* ------------------------------------------------------------ undo */

void pkRestore(void)
{
    uint32_t vcc = dbgDesignNetVcc(dbDesign), gnd = dbgDesignNetGnd(dbDesign);
    for (uint32_t t = dbMainBlock.TermFirst; t != db0Term; t = dbnTerm_(t)) {
        pkDropTermJoins(t);
        while (dbfTermBort(t) != db0Bort) dbrTermBort(t, dbfTermBort(t));
    }
    for (uint16_t c = dbMainBlock.CellFirst; c != db0Cell; c = dbnCell_(c)) {
        for (uint32_t p = dbfCellPort(c); p != db0Port; p = dbnCellPort(p)) {
            // The port must leave the list of its real net before its net is overwritten, or that
            // list would keep a port that no longer points back.
            uint32_t net = dboNetPort(p);
            if (pkIsRealNet(net)) dbrNetPort(net, p);
            dbsPortoNet(p, dboUNetMport(dboMportPort(p)));
        }
        // Gates are collected first because removing one changes the list being walked. Fixed
        // gates stay on their cells.
        std::vector<uint16_t> loose;
        for (uint16_t g = dbfCellGate(c); g != db0Gate; g = dbnCellGate(g))
            if (!dbgGateFixed(g)) loose.push_back(g);
        for (uint16_t g : loose) dbrCellGate(c, g);
        while (dbfCellBlock(c) != db0Block) dbrCellBlock(c, dbfCellBlock(c));
    }
    uint32_t next = db0Net;
    for (uint32_t n = dbMainBlock.NetFirst; n != db0Net; n = next) {
        // The successor is fetched now, as the net may be freed below once it has no terms.
        next = dbnNet_(n);
        if (n == vcc || n == gnd) continue;
        while (dbfNetPort(n) != db0Port) dbrNetPort(n, dbfNetPort(n));
        while (dbfNetBort(n) != db0Bort) dbrNetBort(n, dbfNetBort(n));
        if (dbfNetTerm(n) == db0Term) dbFreeNet(n);
    }
    std::vector<uint16_t> blocks;
    for (uint16_t b = dbMainBlock.BlockFirst; b != db0Block; b = dbnBlock_(b)) blocks.push_back(b);
    for (uint16_t b : blocks) dbdBlock(b);
    std::vector<uint32_t> borts;
    for (uint32_t b = dbMainBlock.BortFirst; b != db0Bort; b = dbnBort_(b)) borts.push_back(b);
    for (uint32_t b : borts) dbdBort(b);
    uint16_t tool = dbqToolOfType(DB_TOOL_LOGIC_OPTIMIZER);
    if (tool != db0Tool) dbsToolVersion(tool, 0);
}

/* ------------------------------------------------------------ driver */

/* A design whose terms are joined to ports already (a placed chip file)
   is not packed again over its joins, which the placement would meet as
   a term joined twice: the call fails with a message, the joins kept. */
static void pkCheckNotJoined(void)
{
    for (uint16_t g = dbMainBlock.GateFirst; g != db0Gate; g = dbnGate_(g))
        for (uint32_t t = dbfGateTerm(g); t != db0Term; t = dbnGateTerm(t))
            if (pkTermPort(t) != db0Port)
                utError("pkMain: the design is placed already: term %s of gate %s is joined to a port",
                        pkTermName(t), pkGateName(g));
}

bool pkMain(void)
{
    utStatus("Packer begin...");
    // The check is protected on its own because the failure path further down calls pkRestore,
    // which would drop the very joins that must be kept.
    if (!UT_PROTECT([] { pkCheckNotJoined(); })) {
        utAbortFlag = 1;
        utStatus("Error during packing.");
        return false;
    }
    auto run = [] {
        pkMergeDualGates();
        pkInit();
        hkSetProgressRange(100);
        hkSetProgressStep(1);
        bool cancelled = false;
        /* each step runs only while no cancel was seen before it */
        auto step = [&](int position, void (*body)(void)) {
            if (cancelled) return;
            if (hkCheckAbort()) {
                cancelled = true;
                return;
            }
            // A negative position leaves the progress display where it is.
            if (position >= 0) hkSetProgressPos((uint32_t)position);
            body();
        };
        step(-1, pkLogicConfigs);
        step(20, pkDriverSlots);
        step(40, pkGroupGates);
        step(60, pkPlaceGroups);
        step(80, pkPlacePads);
        step(90, [] { pkVerify(); });
        uint16_t tool = dbqToolOfType(DB_TOOL_LOGIC_OPTIMIZER);
        if (!utAbortFlag) {
            dbSetOptIntVal(tool, "Utilization", pkCountUsedLogicCells());
            dbLogUtilizationSummary();
            hkSetProgressPos(100);
        }
        // The tables go before the jump, and the jump makes UT_PROTECT fail, so an abort takes the
        // same undo path as an error.
        pkFreeTables();
        if (utAbortFlag) utLongjmp();
        utStatus("Packer complete");
        if (tool != db0Tool) dbsToolVersion(tool, PK_VERSION);
        // Relinking works from the joins in the database alone, which is why the tables can be
        // gone by now.
        pkRelinkNets();
    };
    if (UT_PROTECT(run)) return true;
    pkFreeTables();
    pkRestore();
    utAbortFlag = 1;
    utStatus("Error during packing.");
    return false;
}
