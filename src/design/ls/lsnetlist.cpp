/*
** lsnetlist.cpp -- the netlist of the chip file's library, logical and
** place sections (lsnetlist.h).
*/
#include "ls/lsnetlist.h"

#include <cstring>

#include "db/dbbuilddesign.h"
#include "db/dbhash.h"
#include "db/dblookup.h"
#include "db/dbmports.h"
#include "db/dbnames.h"
#include "db/dbpredicates.h"
#include "db/dbquery.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "dd/ddrutil.h"
#include "df/dfpartnames.h"
#include "ls/lsload.h"
#include "ls/lsstate.h"

/* ---- lookups ---- */

uint16_t lsGateMtermByName(uint16_t gate, const char *name)
{
    if (gate == db0Gate || !name) return db0Mterm;
    uint16_t mgate = dboMgateGate(gate);
    return mgate == db0Mgate ? db0Mterm : dbqMtermMgateName(mgate, name);
}

uint32_t lsGateTermOfMterm(uint16_t gate, uint16_t mterm)
{
    if (gate == db0Gate || mterm == db0Mterm) return db0Term;
    return dbqTermGateMterm(gate, mterm);
}

/* ---- names ---- */

static uint32_t lsVcc(void) { return dbgDesignNetVcc(dbDesign); }
static uint32_t lsGnd(void) { return dbgDesignNetGnd(dbDesign); }
// A none net is neither supply nor signal: this and lsIsSignal both answer false for it, so code
// that branches on one of them must think of none as a third case.
static bool lsIsSupply(uint32_t net) { return net != db0Net && (net == lsVcc() || net == lsGnd()); }
static bool lsIsSignal(uint32_t net) { return net != db0Net && !lsIsSupply(net); }

/* Whether a chip-file name may take the place of a firm-block record of the same name. */
static bool lsRenamesFirmRecord(uint8_t firmZeb)
{
    // All three must hold: the file is outside its zeb section, the design is a user firm zeb, and
    // the old record carries the firm mark. Otherwise the old name stands and the callers report a
    // double, master gates as a warning, gates and nets as an error.
    return !lsInZebSection && dbIsUserFirmZeb() && firmZeb;
}

/* The first free name "%s-%d" of a kind (taken tells whether a name is used). */
static uint32_t lsUniqueNameSym(const char *name, bool (*taken)(const char *))
{
    char text[UT_TEXT_SIZE];
    // The count starts at 0 and has no upper limit: for "CLK" with "CLK-0" already used, the
    // second pass finds "CLK-1" free and returns its Sym.
    for (int i = 0;; i++) {
        utSnprintf(text, sizeof text, "%s-%d", name, i);
        if (!taken(text)) return dbBuildSym(text);
    }
}

static bool lsMgateTaken(const char *name) { return dbqMgateName(name) != db0Mgate; }
static bool lsGateTaken(const char *name) { return dbqGateName(name) != db0Gate; }
static bool lsNetTaken(const char *name) { return dbqNetName(name) != db0Net; }

/* ---- library ---- */

uint16_t laBuildMgate(const char *name, uint16_t mcell)
{
    const char *part = dbSymText(dbgPartNameSym(dbPart));
    if (mcell == db0Mcell) {
        if (dbgPartFamilyType(dbPart) == 6 || dbtPartIsT3Family(dbPart))
            lsReportError("Part %s does not support master cell for %s (Tarrox-2 macro may be used in Tarrox-1 part)",
                          part, name);
        lsReportError("Part %s does not support master cell for %s", part, name);
    }
    uint16_t old = dbqMgateName(name);
    if (old != db0Mgate) {
        // The old firm record gives up its name before the new master gate is built: "BUF" becomes
        // "BUF-0" and the new one is "BUF". In the warning case the old one keeps its name, so two
        // records then share it.
        if (lsRenamesFirmRecord(dbgMgateFirmZeb(old))) dbsMgateNameSym(old, lsUniqueNameSym(name, lsMgateTaken));
        else utWarning("double mgate %s", name);
    }
    return dbBuildMgate(name, mcell);
}

uint16_t laBuildMterm(uint16_t mgate, const char *name)
{
    if (mgate == db0Mgate) return db0Mterm;
    // The net is looked up at this moment, so a terminal built before the net of its name stays
    // untied.
    return dbBuildMterm(name, mgate, dbqNetName(name));
}

uint16_t laBuildSugg(uint16_t mterm, uint16_t mport)
{
    if (mterm == db0Mterm || mport == db0Mport) return db0Sugg;
    return dbBuildSugg(mterm, mport);
}

void laAddSupplyMterms(uint16_t mgate)
{
    utAssertTrue(KX_TARROX_1 == dbgPartFamilyType(dbPart));
    // Each name is looked up first, so a second call for the same master gate adds no second
    // terminal.
    if (dbqMtermMgateName(mgate, "VCC") == db0Mterm) dbBuildMterm("VCC", mgate, lsVcc());
    if (dbqMtermMgateName(mgate, "GND") == db0Mterm) dbBuildMterm("GND", mgate, lsGnd());
}

/* ---- logical section ---- */

uint16_t laBuildGate(const char *name, uint16_t mgate)
{
    if (mgate == db0Mgate) return db0Gate;
    uint16_t old = dbqGateName(name);
    if (old != db0Gate) {
        if (!lsRenamesFirmRecord(dbgGateFirmZeb(old))) utError("double gate %s", name);
        // The new name goes both ways, Sym into gate and gate into Sym, before the new gate is
        // built. A firm gate "U1" turns into "U1-0", and "U1" is then free for the file's gate.
        uint32_t sym = lsUniqueNameSym(name, lsGateTaken);
        dbsGateNameSym(old, sym);
        dbsSymGate(sym, old);
    }
    uint16_t gate = dbBuildGate(name, mgate);
    // The table is made with the first gate. The key calls take no key argument but build one
    // shared key between them, so their order matters and no other key may be started before
    // dbHtblAddEntry has filed the gate.
    if (dbGateNameHtbl == dbHtblNone) dbGateNameHtbl = dbHtblCreate();
    dbHtblStartKey();
    dbHtblAddKeyString(name);
    dbHtblAddEntry(dbGateNameHtbl, gate);
    return gate;
}

void laPlaceGate(uint16_t cell, uint16_t gate, uint32_t fixedType)
{
    if (cell == db0Cell || gate == db0Gate) return;
    dbiCellGate(cell, gate);
    dbsGateFixed(gate, 1);
    // laEndPlacement sets the plain fixed mark on gates of some master cell types by itself; this
    // second mark tells a gate placed here from one fixed only there.
    dbsGateUserFixed(gate, 1);
    dbsGateFixedType(gate, fixedType);
}

uint32_t laBuildNet(const char *name)
{
    if (strcasecmp(name, "VCC") == 0) return lsVcc();
    if (strcasecmp(name, "GND") == 0) return lsGnd();
    /* the walk of the lookup gives the new net's Sym its place */
    dbSymPlace place;
    uint32_t old = dbqNetNamePlace(name, &place);
    if (old != db0Net) {
        // The place was noted for a name to be added, but the name was found and the rename below
        // builds another Sym. It is therefore marked unknown before dbBuildNetAt receives it.
        place.known = false;
        if (!lsRenamesFirmRecord(dbgNetFirmZeb(old))) utError("double net %s", name);
        utAssertTrue(!dbtSymExists(dbgNetZebNameSym(old)));
        // The original name is saved before the net is renamed; the other way round it would be
        // lost. A firm net "clk" ends with "clk" as its zeb name and "clk-0" as its name. The
        // assertion keeps an earlier saved name from being overwritten.
        dbsNetZebNameSym(old, dbgNetNameSym(old));
        uint32_t sym = lsUniqueNameSym(name, lsNetTaken);
        dbsNetNameSym(old, sym);
        dbsSymNet(sym, old);
    }
    return dbBuildNetAt(name, &place);
}

void laNetAttributes(uint32_t net, uint32_t direction, uint32_t clock, uint32_t priority, uint32_t inverted)
{
    // The supplies are shared by the whole design, so attributes given for them are dropped
    // without a message. Clock and priority are stored in 8 bits and must lie in 0 to 255.
    if (!lsIsSignal(net)) return;
    dbsNetDirection(net, direction);
    dbsNetClock(net, (uint8_t)clock);
    dbsNetPrior(net, (uint8_t)priority);
    dbsNetInverted(net, inverted ? 1 : 0);
}

void lsConnectTermToNet(uint32_t net, uint32_t term)
{
    if (term == db0Term || net == db0Net) return;
    if (lsIsSignal(net)) dbiNetTerm(net, term);
    else dbsTermoNet(term, net);
    /* a RAM's asynchronous-read input tied to a supply selects its read mode */
    uint16_t gate = dboGateTerm(term);
    uint16_t mgate = gate != db0Gate ? dboMgateGate(gate) : db0Mgate;
    uint16_t mcell = mgate != db0Mgate ? dboMcellMgate(mgate) : db0Mcell;
    // A signal net on the read-mode input leaves the gate's flag as it was. Past this line the net
    // is one of the two supplies, so below, not GND means VCC.
    if (mcell == db0Mcell || dbgMcellType(mcell) != DB_MCELL_RAM || !lsIsSupply(net)) return;
    uint16_t mterm = dboMtermTerm(term);
    for (uint16_t s = mterm != db0Mterm ? dbfMtermSugg(mterm) : db0Sugg; s != db0Sugg; s = dbnMtermSugg(s)) {
        if (dbgMportType(dboMportSugg(s)) != DB_MPORT_RAM_ASYNCRD) continue;
        dbsGateRamIsSync(gate, net == lsGnd() ? 1 : 0);
        return;
    }
}

/* ---- placement ---- */

void laConnectPortToNet(uint32_t net, uint32_t port)
{
    if (port == db0Port) return;
    uint32_t old = dboNetPort(port);
    uint16_t mport = dboMportPort(port);
    // A port on its master port's default net counts as unclaimed and may move. Once it is on some
    // other net, a second claim is refused, even for the same net.
    if (old != db0Net && old != dboUNetMport(mport)) {
        const char *mportName = dbSymText(dbgMportNameSym(mport));
        const char *oldName = dbSymText(dbgNetNameSym(old));
        if (old == net) lsReportError("Port %s already owned by net %s.", mportName, oldName);
        lsReportError("Invalid net-port relationship.  Port %s already owned by different net %s.", mportName,
                      oldName);
    }
    // A none net takes the second branch too, which leaves the port without a net.
    if (lsIsSignal(net)) dbiNetPort(net, port);
    else dbsPortoNet(port, net);
}

void laBuildTermPortMap(uint32_t term, uint32_t port)
{
    if (term == db0Term || port == db0Port) return;
    dbBuildTPM(term, port);
    // For these older files the term must already have its net when the map is built, since the
    // port takes whatever net the term has now, including none.
    if (lsVersion < 3) laConnectPortToNet(dboNetTerm(term), port);
}

void laConnectBort(uint32_t bort, uint16_t gate)
{
    uint16_t block = dboBlockBort(bort);
    uint16_t cell = dboCellBlock(block);
    uint16_t mport = dboMportBort(bort);
    uint32_t term = db0Term;
    // Without a gate the way is block port, cell port, term-port map, term. The maps must
    // therefore exist before this call; a port still unmapped leaves the block port unconnected
    // without a message. ZEB and SERDES cells need another port lookup than the rest.
    if (gate == db0Gate) {
        uint32_t type = dbgMcellType(dboMcellCell(cell));
        uint32_t port = type == DB_MCELL_ZEB || type == DB_MCELL_SERDES ? dbqPortCellMportList(cell, mport)
                                                                        : dbqCellMportPort(cell, mport);
        uint32_t tpm = port != db0Port ? dbfPortTPM(port) : db0TPM;
        if (tpm == db0TPM) return;
        term = dboTermTPM(tpm);
        utAssertTrue(dbtTermExists(term));
        /* the file's term statements may map two terms onto the port */
        if (dbtTPMExists(dbnPortTPM(tpm)))
            lsReportError("Block port %s of cell %s has more than one term", dbSymText(dbgMportNameSym(mport)),
                          dbSymText(dbgCellNameSym(cell)));
    } else {
        /* a gate whose master has no term for the port is the file's fault */
        term = dbqTermGateMport(gate, mport);
        if (!dbtTermExists(term))
            lsReportError("Gate %s has no term for block port %s", dbSymText(dbgGateNameSym(gate)),
                          dbSymText(dbgMportNameSym(mport)));
    }
    dbiTermBort(term, bort);
}

void laEndPlacement(void)
{
    for (uint16_t gate = dbMainBlock.GateFirst; gate != db0Gate; gate = dbnGate_(gate)) {
        uint16_t mgate = dboMgateGate(gate);
        uint16_t mcell = mgate != db0Mgate ? dboMcellMgate(mgate) : db0Mcell;
        if (mcell == db0Mcell) continue;
        uint32_t type = dbgMcellType(mcell);
        if (type == 11 || type == 12 || type == 20 || type == DB_MCELL_ZEB) dbsGateFixed(gate, 1);
    }
    // The marks set in the loop must be complete here, because this step fixes the blocks of those
    // gates as well.
    dbFixBlocksOfFixedGates();
    uint16_t buffer = dbqToolOfType(DB_TOOL_AUTO_BUFFER);
    bool buffered = buffer != db0Tool && dbgToolVersion(buffer) > 0;
    // Usage is taken straight from the blocks only when no auto-buffer tool with a version above 0
    // is recorded and the design is no user firm zeb; either one calls for the full computation.
    if (!buffered && !dbIsUserFirmZeb()) dbSetCellUsageFromBlocks();
    else dbComputeCellUsage();
}

/* ---- end of file, family 1 ---- */

/* The gate's term whose terminal suggests the master port of the type, none when absent. */
static uint32_t lsGateTermOfType(uint16_t gate, uint32_t mportType)
{
    // A term other than none proves that dbIndexedMports exists and covers the type, which is why
    // the callers index the table again without a test.
    uint16_t mport = mportType <= DB_MAX_MPORT_TYPE && dbIndexedMports ? dbIndexedMports[mportType] : db0Mport;
    return mport == db0Mport ? db0Term : dbqTermGateMport(gate, mport);
}

static uint32_t lsGateMcellType(uint16_t gate)
{
    uint16_t mgate = dboMgateGate(gate);
    uint16_t mcell = mgate != db0Mgate ? dboMcellMgate(mgate) : db0Mcell;
    return mcell == db0Mcell ? 0 : dbgMcellType(mcell);
}

void laConnectClockSelects(void)
{
    for (uint16_t gate = dbMainBlock.GateFirst; gate != db0Gate; gate = dbnGate_(gate)) {
        // A RAM has two clock selects, the other types one; 0 marks an unused slot and is skipped
        // below.
        uint32_t types[2] = {0, 0};
        switch (lsGateMcellType(gate)) {
        case DB_MCELL_LOGIC: types[0] = DB_MPORT_LOGIC_CLKSEL; break;
        case DB_MCELL_BIDIR: types[0] = DB_MPORT_BIDIR_HWCSE; break;
        case DB_MCELL_RAM: types[0] = DB_MPORT_RAM_HWRCENB; types[1] = DB_MPORT_RAM_HWWCENB; break;
        default: continue;
        }
        for (uint32_t type : types) {
            if (type == 0) continue;
            uint32_t term = lsGateTermOfType(gate, type);
            if (term == db0Term || dboNetTerm(term) != db0Net) continue;
            // A term without a net must not be mapped yet, or the map built below would be its
            // second.
            utAssertTrue(!dbtTPMExists(dbfTermTPM(term)));
            uint16_t mport = dbIndexedMports[type];
            uint16_t cell = dboCellGate(gate);
            // An unplaced gate has no cell port to map, but its term still goes on the default
            // net.
            if (cell != db0Cell) {
                uint32_t port = lsCellPortOfMport(cell, mport);
                if (port != db0Port) dbBuildTPM(term, port);
            }
            dbsTermoNet(term, dboUNetMport(mport));
        }
    }
}

void laSetPadSlewAndPullDown(void)
{
    for (uint16_t gate = dbMainBlock.GateFirst; gate != db0Gate; gate = dbnGate_(gate)) {
        if (lsGateMcellType(gate) != DB_MCELL_BIDIR) continue;
        uint32_t slew = lsGateTermOfType(gate, DB_MPORT_BIDIR_SLEWRATE);
        if (slew != db0Term) {
            uint32_t net = dboNetTerm(slew);
            // The slew and pull-down terms must have nets by now; unlike the clock selects, they
            // get no default here. Only being on the default net or not counts, not which other
            // net it is.
            utAssertTrue(dbtNetExists(net));
            dbsGateSlewRate(gate, net == dboUNetMport(dbIndexedMports[DB_MPORT_BIDIR_SLEWRATE]) ? 0 : 1);
        }
        uint32_t wpd = lsGateTermOfType(gate, DB_MPORT_BIDIR_WPD);
        if (wpd != db0Term) {
            uint32_t net = dboNetTerm(wpd);
            utAssertTrue(dbtNetExists(net));
            dbsGatePullDown(gate, net == dboUNetMport(dbIndexedMports[DB_MPORT_BIDIR_WPD]) ? 0 : 2);
        }
    }
}
