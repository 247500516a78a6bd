/*
** vrterms.cpp -- terminal creation and reconnection (vrterms.h).
*/
#include "vr/vrterms.h"

#include <cstring>

#include "db/dbbuilddesign.h"
#include "db/dbclasses.h"
#include "db/dblookup.h"
#include "db/dbpredicates.h"
#include "db/dbquery.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "dd/ddrutil.h"
#include "vr/vrgatetypes.h"
#include "vr/vrports.h"

// Gives gates terminals they lack and moves terminals between nets, keeping the records that
// mirror a terminal in step with it. vrGetGateTerm hands back a terminal, a new one being on no
// net yet, and vrConnectTermToNet then links it to a net along with its ports. Gate types are
// shared between gates, so a firm type is copied before a terminal is looked up or built on it.
// Once the logic optimizer has run, connecting also creates the port records that a terminal still
// lacks.
const char *vrMtermName(uint16_t mterm)
{
    if (!dbtMtermExists(mterm)) return "";
    uint32_t tied = dboUNetMterm(mterm);
    if (vrIsSupplyNet(tied)) return vrNetName(tied);
    uint32_t sym = dbgMtermNameSym(mterm);
    return sym == db0Sym ? "" : dbSymText(sym);
}

bool vrOptimizerHasRun(void)
{
    uint16_t tool = dbqToolOfType(DB_TOOL_LOGIC_OPTIMIZER);
    return dbtToolExists(tool) && dbgToolVersion(tool) > 0;
}

uint16_t vrFindMgateMtermByMport(uint16_t mgate, const char *mportName)
{
    for (uint16_t mt = dbfMgateMterm(mgate); mt != db0Mterm; mt = dbnMgateMterm(mt))
        for (uint16_t s = dbfMtermSugg(mt); s != db0Sugg; s = dbnMtermSugg(s))
            if (strcmp(vrMportName(dboMportSugg(s)), mportName) == 0) return mt;
    return db0Mterm;
}

uint16_t vrCloneFirmMgate(uint16_t mgate)
{
    uint16_t copy = vrBuildMgate(uniqueMgateName(dbSymText(dbgMgateNameSym(mgate))), dboMcellMgate(mgate));
    for (uint16_t mt = dbfMgateMterm(mgate); mt != db0Mterm; mt = dbnMgateMterm(mt)) {
        // The name passed on is the one vrMtermName gives, so a terminal tied to a supply net is
        // built under that net's name.
        uint16_t made = dbBuildMterm(vrMtermName(mt), copy, dboUNetMterm(mt));
        for (uint16_t s = dbfMtermSugg(mt); s != db0Sugg; s = dbnMtermSugg(s)) dbBuildSugg(made, dboMportSugg(s));
    }
    return copy;
}

uint32_t vrGetGateTerm(uint16_t gate, const char *mportName)
{
    uint16_t mgate = dboMgateGate(gate);
    if (!dbtMgateExists(mgate)) utAssert(UT_FILE, (uint16_t)__LINE__, "dbtMgateExists(mgate)");
    uint16_t mport = dbqMportMcellName(dboMcellMgate(mgate), mportName);
    if (mport != db0Mport) {
        // An existing terminal is returned before anything is created or copied, so asking twice
        // for the same port changes nothing the second time.
        uint32_t existing = dbqTermGateMport(gate, mport);
        if (existing != db0Term) return existing;
    }
    uint32_t term = dbcTerm();
    // vrConnectTermToNet reads this link to decide whether there is an old net to leave, so it has
    // to say none from the start.
    dbsTermoNet(term, db0Net);
    if (dbIsUserFirmZeb() && dbgMgateFirmZeb(mgate)) {
        uint16_t copy = vrCloneFirmMgate(mgate);
        for (uint16_t g = dbMainBlock.GateFirst; g != db0Gate; g = dbnGate_(g)) {
            // Firm gates stay on the original type, and gates of other types are not concerned.
            if (dbgGateFirmZeb(g) || dboMgateGate(g) != mgate) continue;
            dbsGateoMgate(g, copy);
            relinkGateTerms(g);
        }
        // From here the search and a possible build work on the copy, which leaves the firm type
        // as it was.
        mgate = copy;
    }
    uint16_t mterm = vrFindMgateMtermByMport(mgate, mportName);
    if (mterm == db0Mterm) {
        mterm = dbBuildMterm(mportName, mgate, dbqNetName(mportName));
        dbBuildSugg(mterm, mport);
    }
    dbsTermoMterm(term, mterm);
    dbiGateTerm(gate, term);
    return term;
}

/* The block's port of the master port; none. */
static uint32_t vrBlockBortOfMport(uint16_t block, uint16_t mport)
{
    for (uint32_t b = dbfBlockBort(block); b != db0Bort; b = dbnBlockBort(b))
        if (dboMportBort(b) == mport) return b;
    return db0Bort;
}

/* A port leaves its net (when it has one) for the head of the new one. */
static void vrMovePort(uint32_t port, uint32_t net)
{
    uint32_t old = dboNetPort(port);
    // The old net's list has to let go of the port before the new net takes it, or the port would
    // be listed under two nets.
    if (old != db0Net) dbrNetPort(old, port);
    dbiNetPort(net, port);
}

static void vrMoveBort(uint32_t bort, uint32_t net)
{
    uint32_t old = dboNetBort(bort);
    if (old != db0Net) dbrNetBort(old, bort);
    dbiNetBort(net, bort);
}

void vrConnectTermToNet(uint32_t term, uint32_t net, uint16_t block)
{
    uint16_t gate = dboGateTerm(term);
    if (!dbtGateExists(gate) || !dbgGateUsed(gate)) utAssert(UT_FILE, (uint16_t)__LINE__, "dbtGateUsed(gate)");
    uint16_t cell = dboCellGate(gate);
    uint16_t mterm = dboMtermTerm(term);
    uint32_t old = dboNetTerm(term);
    // A link to a net that no longer exists is simply overwritten, as there is no list left to
    // unlink from.
    if (old != db0Net && dbtNetExists(old)) dbrNetTerm(old, term);
    dbiNetTerm(net, term);
    bool optimized = vrOptimizerHasRun();
    if (optimized && cell != db0Cell && dbfTermTPM(term) == db0TPM) {
        // Each suggested master port gets its own map, so a gate-type terminal with two
        // suggestions ends up with two ports on the net.
        for (uint16_t s = dbfMtermSugg(mterm); s != db0Sugg; s = dbnMtermSugg(s)) {
            uint32_t port = dbqCellMportPort(cell, dboMportSugg(s));
            if (!dbtPortExists(port)) utAssert(UT_FILE, (uint16_t)__LINE__, "dbtPortExists(port)");
            dbBuildTPM(term, port);
            vrMovePort(port, net);
        }
    } else {
        // A terminal that already has maps keeps them and only its ports change nets; without maps
        // the loop does nothing.
        for (uint32_t tpm = dbfTermTPM(term); tpm != db0TPM; tpm = dbnTermTPM(tpm)) vrMovePort(dboPortTPM(tpm), net);
    }
    if (optimized && block != db0Block && dbfTermBort(term) == db0Bort) {
        for (uint16_t s = dbfMtermSugg(mterm); s != db0Sugg; s = dbnMtermSugg(s)) {
            uint16_t mport = dboMportSugg(s);
            // The block may not already have a port for this master port, since building another
            // would duplicate it.
            if (vrBlockBortOfMport(block, mport) != db0Bort) utAssert(UT_FILE, (uint16_t)__LINE__, "!dbtBortExists(bort)");
            uint32_t bort = dbBuildBort(block, mport);
            dbiTermBort(term, bort);
            // The port was built just now and has no old net to leave, so vrMoveBort is not
            // needed.
            dbiNetBort(net, bort);
        }
    } else {
        for (uint32_t b = dbfTermBort(term); b != db0Bort; b = dbnTermBort(b)) vrMoveBort(b, net);
    }
}
