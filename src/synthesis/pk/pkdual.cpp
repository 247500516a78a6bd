/*
** pkdual.cpp -- parallel gates: a net driven by exactly two logic-cell
** outputs carries two gates in parallel.  Two identical gates that use only
** the A and F fragments are merged: the kept gate takes a new gate type
** whose terminals also suggest the mirrored fragment, both are marked
** don't-touch and the other gate leaves the design.  Two gates in parallel
** that are not identical end the program.
*/
#include "pk/pk.h"

#include <map>
#include <string>
#include <vector>

#include "db/dbbuilddesign.h"
#include "db/dbelem.h"
#include "db/dbnames.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "dbmain.h"
#include "dd/ddrutil.h"

static std::string pkNameBuffer;
static uint16_t pkDualNumber = 0;

uint16_t getNumLogicOuts(uint32_t net)
{
    uint16_t count = 0;
    for (uint32_t t = dbfNetTerm(net); t != db0Term; t = dbnNetTerm(t))
        for (uint16_t s = dbfMtermSugg(dboMtermTerm(t)); s != db0Sugg; s = dbnMtermSugg(s)) {
            uint16_t m = dboMportSugg(s);
            switch (dbgMportDirection(m)) {
            case 0:
            case 1:
            case 3: break;
            case 2:
                switch (dbgMcellType(dboMcellMport(m))) {
                case DB_MCELL_LOGIC: count++; break;
                case DB_MCELL_BIDIR:
                case DB_MCELL_INPUT:
                case DB_MCELL_CLOCK:
                case DB_MCELL_CLOCKB: break;
                default: utExit("getNumLogicOuts: Unknown mcell type");
                }
                break;
            default: utExit("getNumLogicOuts: Unknown port direction");
            }
        }
    return count;
}

uint16_t pkNthOutputGate(uint32_t net, uint16_t n)
{
    uint16_t seen = 0;
    for (uint32_t t = dbfNetTerm(net); t != db0Term; t = dbnNetTerm(t))
        for (uint16_t s = dbfMtermSugg(dboMtermTerm(t)); s != db0Sugg; s = dbnMtermSugg(s))
            if (dbgMportDirection(dboMportSugg(s)) == 2 && seen++ == n) return dboGateTerm(t);
    return PK_NONE16;
}

static bool pkIsHalfType(uint32_t type) { return (type >= PK_AZ && type <= PK_A6) || (type >= PK_F1 && type <= PK_FZ); }

bool pkHasNonHalfPort(uint16_t mterm)
{
    for (uint16_t s = dbfMtermSugg(mterm); s != db0Sugg; s = dbnMtermSugg(s))
        if (!pkIsHalfType(dbgMportType(dboMportSugg(s)))) return true;
    return false;
}

bool pkCanParallel(uint16_t g0, uint16_t g1)
{
    bool same = dboMgateGate(g0) == dboMgateGate(g1);
    for (uint32_t t = dbfGateTerm(g0); same && t != db0Term; t = dbnGateTerm(t)) {
        bool found = false;
        for (uint32_t u = dbfGateTerm(g1); !found && u != db0Term; u = dbnGateTerm(u))
            found = dboMtermTerm(u) == dboMtermTerm(t) && dboNetTerm(u) == dboNetTerm(t);
        same = found && !pkHasNonHalfPort(dboMtermTerm(t));
    }
    if (!same) utExit("Fatal Error: Gates .%s and .%s illegally paralleled", pkGateName(g0), pkGateName(g1));
    return true;
}

const char *pkDualMasterName(uint16_t mgate)
{
    const char *old = dbSymText(dbgMgateNameSym(mgate));
    pkNameBuffer.reserve(pkNameBuffer.size() + 10);
    pkNameBuffer = std::string(old) + std::to_string(pkDualNumber++);
    return pkNameBuffer.c_str();
}

/* The master port of the other half: AZ and FZ, A1 and F1 ... A6 and F6. */
static uint16_t pkMirrorMport(uint16_t mport)
{
    uint32_t type = dbgMportType(mport);
    if (type == PK_AZ) return pkLogicMport(PK_FZ);
    if (type == PK_FZ) return pkLogicMport(PK_AZ);
    if (type >= PK_A1 && type <= PK_A6) return pkLogicMport(type + 14);
    if (type >= PK_F1 && type <= PK_F6) return pkLogicMport(type - 14);
    return mport;
}

uint16_t pkMakeDualMterm(uint16_t oldMterm, uint16_t mgate)
{
    uint32_t tie = dboUNetMterm(oldMterm);
    bool supply = tie != db0Net && (tie == dbgDesignNetVcc(dbDesign) || tie == dbgDesignNetGnd(dbDesign));
    const char *name = supply ? dbSymText(dbgNetNameSym(tie)) : dbSymText(dbgMtermNameSym(oldMterm));
    uint16_t mterm = dbBuildMterm(name, mgate, tie);
    std::vector<uint16_t> ports;
    for (uint16_t s = dbfMtermSugg(oldMterm); s != db0Sugg; s = dbnMtermSugg(s)) ports.push_back(dboMportSugg(s));
    /* the list reads the old suggestions in their order, then their
       mirrors; each suggestion built goes to the head of the list */
    for (size_t k = ports.size(); k-- > 0;) dbBuildSugg(mterm, pkMirrorMport(ports[k]));
    for (size_t k = ports.size(); k-- > 0;) dbBuildSugg(mterm, ports[k]);
    return mterm;
}

void pkDropUnusedTerms(uint32_t net)
{
    std::vector<uint32_t> dropped;
    for (uint32_t t = dbfNetTerm(net); t != db0Term; t = dbnNetTerm(t))
        if (!dbgGateUsed(dboGateTerm(t))) dropped.push_back(t);
    for (uint32_t t : dropped) {
        dbrNetTerm(net, t);
        dbsTermoNet(t, net);
    }
}

void pkRemoveGate(uint16_t gate)
{
    dbsGateUsed(gate, 0);
    for (uint32_t t = dbfGateTerm(gate); t != db0Term; t = dbnGateTerm(t))
        if (pkIsRealNet(dboNetTerm(t))) pkDropUnusedTerms(dboNetTerm(t));
}

void pkMergeGates(uint16_t g0, uint16_t g1)
{
    uint16_t oldType = dboMgateGate(g0);
    uint16_t mgate = dbBuildMgate(pkDualMasterName(oldType), dboMcellMgate(oldType));
    std::map<uint16_t, uint16_t> made;
    for (uint32_t t = dbfGateTerm(g1); t != db0Term; t = dbnGateTerm(t))
        made[dboMtermTerm(t)] = pkMakeDualMterm(dboMtermTerm(t), mgate);
    dbsGateoMgate(g0, mgate);
    /* the kept gate's terms move onto the new terminals, so that the
       mirrored suggestions reach the packing */
    for (uint32_t t = dbfGateTerm(g0); t != db0Term; t = dbnGateTerm(t)) {
        auto it = made.find(dboMtermTerm(t));
        if (it != made.end()) dbsTermoMterm(t, it->second);
    }
    pkRemoveGate(g1);
}

void pkMergeDualGates(void)
{
    pkNameBuffer.clear();
    pkNameBuffer.reserve(512);
    pkDualNumber = 0;
    uint32_t vcc = dbgDesignNetVcc(dbDesign), gnd = dbgDesignNetGnd(dbDesign);
    for (uint32_t n = dbMainBlock.NetFirst; n != db0Net; n = dbnNet_(n)) {
        if (n == vcc || n == gnd || getNumLogicOuts(n) != 2) continue;
        uint16_t g0 = pkNthOutputGate(n, 0), g1 = pkNthOutputGate(n, 1);
        dbsGateDontTouch(g0, 1);
        dbsGateDontTouch(g1, 1);
        if (g0 != g1 && pkCanParallel(g0, g1)) pkMergeGates(g0, g1);
    }
    pkNameBuffer.clear();
    pkNameBuffer.shrink_to_fit();
}
