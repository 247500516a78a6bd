/*
** cfblocks.cpp -- block placement, flip-flops into IO cells, duplication
** and fanout options (cfblocks.h).
*/
#include "cf/cfblocks.h"

#include <string>

#include "cf/cfpins.h"
#include "cf/cfread.h"
#include "db/dbbuilddesign.h"
#include "db/dbmports.h"
#include "db/dbnames.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "dd/ddrutil.h"

// Carries out constraint statements that name a block by a net it drives: a flip-flop, RAM or VMB
// gate is fixed in a cell, a flip-flop is marked for an IO cell, and nets get fanout flags and
// limits. cfFindBlockGate does the search for placement, by terms before the logic optimizer has
// run and by ports after it, with cfDrivesAs judging the master-port type in both cases. The
// placement functions then write the result on the gate, where the user-fixed mark makes the first
// statement stand against later ones. A block that is not found is reported as a warning and the
// run goes on.
uint8_t cfNetDuplication = 0;
uint16_t cfDefaultFanoutLimit = DB_DEFAULT_FANOUT_LIMIT;
uint16_t cfGlobalFanoutLimit = DB_DEFAULT_FANOUT_LIMIT;

/* Master-port types of the driving ports: flip-flop outputs, RAM read
   data RD0-RD17, VMB out data OUT0-OUT16. */
#define CF_MPORT_QZ DB_MPORT_LOGIC_QZ
#define CF_MPORT_Q2Z DB_MPORT_LOGIC_Q2Z
#define CF_MPORT_RD_FIRST DB_MPORT_RAM_RD0
#define CF_MPORT_RD_LAST DB_MPORT_RAM_RD17
#define CF_MPORT_OUT_FIRST DB_MPORT_MULVANE_OUT0
#define CF_MPORT_OUT_LAST DB_MPORT_MULVANE_OUT16

enum cfBlockKind { CF_BLOCK_FF, CF_BLOCK_RAM, CF_BLOCK_VMB };

// The RAM and VMB tests compare against the first and last type, so they need the types between to
// be numbered without gaps. A new kind needs a case here, or nothing drives as it.
static bool cfDrivesAs(uint32_t mportType, cfBlockKind kind)
{
    switch (kind) {
    case CF_BLOCK_FF: return mportType == CF_MPORT_QZ || mportType == CF_MPORT_Q2Z;
    case CF_BLOCK_RAM: return mportType >= CF_MPORT_RD_FIRST && mportType <= CF_MPORT_RD_LAST;
    case CF_BLOCK_VMB: return mportType >= CF_MPORT_OUT_FIRST && mportType <= CF_MPORT_OUT_LAST;
    }
    return false;
}

static bool cfMapped(void) { return cfToolHasRun(DB_TOOL_LOGIC_OPTIMIZER); }

static std::string cfNetText(uint32_t net) { return dbSymText(dbgNetNameSym(net)); }

/* The first suggestion of the term's master terminal of the kind. */
static bool cfTermDrivesAs(uint32_t term, cfBlockKind kind)
{
    uint16_t mterm = dboMtermTerm(term);
    if (mterm == db0Mterm) return false;
    for (uint16_t s = dbfMtermSugg(mterm); s != db0Sugg; s = dbnMtermSugg(s))
        if (dboMportSugg(s) != db0Mport && cfDrivesAs(dbgMportType(dboMportSugg(s)), kind)) return true;
    return false;
}

static bool cfPortDrivesAs(uint32_t port, cfBlockKind kind)
{
    return dboMportPort(port) != db0Mport && cfDrivesAs(dbgMportType(dboMportPort(port)), kind);
}

/* The term a port stands for, none without a link. */
static uint32_t cfPortTerm(uint32_t port)
{
    // Only the port's first link is looked at.
    uint32_t tpm = dbfPortTPM(port);
    return tpm == db0TPM ? db0Term : dboTermTPM(tpm);
}

/*
** The gate of the block of the kind driving the net; *port is the port
** found after mapping (none before).
*/
static uint16_t cfFindBlockGate(uint32_t net, cfBlockKind kind, uint32_t *port)
{
    *port = db0Port;
    // On this way *port stays db0Port, which tells cfPlaceFF that there is no mapped position to
    // compare with.
    if (!cfMapped()) {
        for (uint32_t t = dbfNetTerm(net); t != db0Term; t = dbnNetTerm(t))
            if (cfTermDrivesAs(t, kind)) return dboGateTerm(t);
        return db0Gate;
    }
    for (uint32_t p = dbfNetPort(net); p != db0Port; p = dbnNetPort(p)) {
        if (!cfPortDrivesAs(p, kind)) continue;
        uint32_t term = cfPortTerm(p);
        // A port of the right type but without a term leads to no gate, so the search goes on with
        // the net's next port.
        if (term == db0Term) continue;
        *port = p;
        return dboGateTerm(term);
    }
    return db0Gate;
}

bool cfNetDrivenByFlipFlop(uint32_t net)
{
    // Needs no gate, unlike cfFindBlockGate: a mapped port of the right type is enough, even one
    // without a term.
    if (cfMapped()) {
        for (uint32_t p = dbfNetPort(net); p != db0Port; p = dbnNetPort(p))
            if (cfPortDrivesAs(p, CF_BLOCK_FF)) return true;
        return false;
    }
    for (uint32_t t = dbfNetTerm(net); t != db0Term; t = dbnNetTerm(t))
        if (cfTermDrivesAs(t, CF_BLOCK_FF)) return true;
    return false;
}

/* ---- flip-flops into IO cells ---- */

static void cfNoFlipFlop(uint32_t net, bool afterMapping)
{
    if (afterMapping)
        cfWarning(0, "Could not find FF corresponding to net %s\nPossibly Moved into IO in the Previous Run.",
                  cfNetText(net).c_str());
    else cfWarning(0, "Could not find FF corresponding to net %s", cfNetText(net).c_str());
}

void cfPullFFIntoIO(uint32_t net)
{
    // When no flip-flop is found the flag is left as it was.
    if (cfNetDrivenByFlipFlop(net)) dbsNetIOFFflag(net, 1);
    else cfNoFlipFlop(net, cfMapped());
}

void cfDontPullFFIntoIO(uint32_t net)
{
    // The flag is cleared even after this warning. Passing false keeps the text short, as the hint
    // about an earlier move into IO concerns only a request to pull.
    if (!cfNetDrivenByFlipFlop(net)) cfNoFlipFlop(net, false);
    dbsNetIOFFflag(net, 0);
}

void cfPullAllFFIntoIO(void)
{
    // Nets without a flip-flop are passed over without a warning, and a flag they already have is
    // not cleared.
    for (uint32_t n = dbMainBlock.NetFirst; n != db0Net; n = dbnNet_(n))
        if (cfNetDrivenByFlipFlop(n)) dbsNetIOFFflag(n, 1);
}

/* ---- placement ---- */

static const char *cfDesignState(void) { return cfToolHasRun(DB_TOOL_PLACER) ? "placed" : "tech-mapped"; }

void cfPlaceFF(uint32_t net, uint16_t cell, uint16_t site)
{
    uint32_t port = db0Port;
    uint16_t gate = cfFindBlockGate(net, CF_BLOCK_FF, &port);
    // A port is returned only after mapping, when the position is already decided: the statement
    // may then confirm the cell and site but not change them.
    if (port != db0Port) {
        uint32_t type = dbgMportType(dboMportPort(port));
        // Site 1 goes with a QZ output and site 2 with a Q2Z output, so site 2 for a flip-flop on
        // QZ is refused; site 0 fits either.
        bool otherSite = (site == 1 && type != CF_MPORT_QZ) || (site == 2 && type != CF_MPORT_Q2Z);
        if (dboCellPort(port) != cell || otherSite) {
            cfWarning(2,
                      "Fix Placement for FF on Net %s ignored.\nPlacement cannot be changed from the constraint "
                      "file for a %s design",
                      cfNetText(net).c_str(), cfDesignState());
            return;
        }
    }
    if (gate == db0Gate) {
        cfWarning(0, "Could not find FF corresponding to net %s", cfNetText(net).c_str());
        return;
    }
    // An earlier user placement stands, here without a message, whereas cfPlaceBlock warns when
    // the cells differ.
    if (dbgGateUserFixed(gate)) return;
    // Only a gate without a cell is put into one; a gate that has a cell stays in it and just gets
    // the marks.
    if (dboCellGate(gate) == db0Cell) dbiCellGate(cell, gate);
    dbsGateFixed(gate, 1);
    dbsGateFixedType(gate, site);
    dbsGateUserFixed(gate, 1);
}

/* What tells a RAM block from a VMB block in the checks and messages. */
struct cfBlockForm {
    cfBlockKind kind;        /* driving ports */
    uint32_t mcellType;      /* master-cell type of the cell */
    // The three texts are used as formats and each must hold exactly one %s: the cell name goes
    // into this one, the net name into the other two.
    const char *badCell;     /* the cell is of another type */
    const char *notFound;    /* no block drives the net */
    const char *ignored;     /* a fixed block elsewhere */
};

static void cfPlaceBlock(const cfBlockForm &form, uint32_t net, uint16_t cell)
{
    // The cell is checked before the net is searched, so a wrong cell is the only warning given. A
    // cell without a master cell counts as one of the wrong type.
    if (dboMcellCell(cell) == db0Mcell || dbgMcellType(dboMcellCell(cell)) != form.mcellType) {
        cfWarning(0, form.badCell, dbSymText(dbgCellNameSym(cell)));
        return;
    }
    uint32_t port = db0Port;
    uint16_t gate = cfFindBlockGate(net, form.kind, &port);
    if (gate == db0Gate) {
        cfWarning(0, form.notFound, cfNetText(net).c_str());
        return;
    }
    // Read before the gate may be inserted, so that it tells where the gate was when the statement
    // came.
    uint16_t placed = dboCellGate(gate);
    if (!dbgGateUserFixed(gate)) {
        if (placed == db0Cell) dbiCellGate(cell, gate);
        dbsGateFixed(gate, 1);
        dbsGateUserFixed(gate, 1);
    } else if (placed != cell) {
        // Reached only for a gate the user fixed in another cell; repeating the same placement
        // passes silently.
        cfWarning(2, form.ignored, cfNetText(net).c_str());
    }
}

void cfPlaceRam(uint32_t net, uint16_t cell)
{
    static const cfBlockForm form = {CF_BLOCK_RAM, DB_MCELL_RAM, "Invalid Ram Cell location: '%s'",
                                     "Could not find Ram block corresponding to Read Data net %s",
                                     "Ram Placement for Read Data net %s ignored."};
    cfPlaceBlock(form, net, cell);
}

void cfPlaceVmb(uint32_t net, uint16_t cell)
{
    static const cfBlockForm form = {CF_BLOCK_VMB, DB_MCELL_MULVANE, "Invalid VMB Cell location: '%s'",
                                     "Could not find VMB block corresponding to VMB Out Data net %s",
                                     "VMB Placement for Out Data net %s ignored."};
    cfPlaceBlock(form, net, cell);
}

/* ---- duplication and fanout ---- */

void cfDupOn(void) { cfNetDuplication = 1; }
void cfDupOff(void) { cfNetDuplication = 0; }

void cfDuplicateAll(void)
{
    // The bit is added to each net's flags and the other bits are kept.
    for (uint32_t n = dbMainBlock.NetFirst; n != db0Net; n = dbnNet_(n))
        dbsNetFlags(n, (uint16_t)(dbgNetFlags(n) | CF_NET_HIGH_FANOUT));
}

void cfSetHighFanoutNet(uint32_t net) { dbsNetFlags(net, (uint16_t)(dbgNetFlags(net) | CF_NET_HIGH_FANOUT)); }

void cfSetHighFanoutNetLimit(uint32_t net, uint16_t limit)
{
    // The flag and the limit go together. A limit equal to cfDefaultFanoutLimit cannot be told
    // from an unset one, so a later cfSetFanoutLimit replaces it.
    cfSetHighFanoutNet(net);
    dbsNetFanoutLimit(net, limit);
}

void cfSetFanoutLimit(uint16_t limit)
{
    cfGlobalFanoutLimit = limit;
    // With a default of 10 and a new limit of 20, a net at 10 goes to 20 and a net set to 15 stays
    // at 15. cfDefaultFanoutLimit itself is not changed, since it is the mark of a net without a
    // limit of its own.
    for (uint32_t n = dbMainBlock.NetFirst; n != db0Net; n = dbnNet_(n))
        if (dbgNetFanoutLimit(n) == cfDefaultFanoutLimit) dbsNetFanoutLimit(n, limit);
}
