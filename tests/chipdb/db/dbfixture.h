/*
** dbfixture.h -- opening the chip database for a test, and the small
** hand-made records most tests build on: named nets, the part, master
** cells and master ports, cells and their ports, routes on wires and the
** links between routes; and a pool of interned texts filled to the brink,
** so that the next intern grows and moves it.
**
** Each builder sets only the fields it is given; every other field keeps
** the default of its class.
*/
#ifndef TESTS_DB_DBFIXTURE_H
#define TESTS_DB_DBFIXTURE_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "buildpaths.h"
#include "db/dbbuild.h"
#include "db/dbnames.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "dd/ddmem.h"
#include "testsupport.h"

/* Runs the statement expecting a failed assertion (which ends the program)
   whose text holds every one of the fragments. */
#define EXPECT_UT_ASSERT_HAS(stmt, ...)                                                  \
    do {                                                                                 \
        try {                                                                            \
            stmt;                                                                        \
            ADD_FAILURE() << "no assertion";                                             \
        } catch (const TestExit &e) {                                                    \
            for (const char *fragment_ : {__VA_ARGS__})                                  \
                EXPECT_NE(e.text.find(fragment_), std::string::npos) << e.text;          \
        }                                                                                \
    } while (0)

/* The same, the text also telling it is an assertion that failed. */
#define EXPECT_UT_ASSERT(stmt, expression) EXPECT_UT_ASSERT_HAS(stmt, "Assertion failed", expression)

/* The database opened from the dictionary, no record in it yet. */
class DbFixture : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dbInit(fennicPath(FENNIC_DATA_DIR, "/dbddr.bin"))); }
};

/* The database with the ini file in the test's folder and a part of family 3. */
class PartFixture : public DbFixture {
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        if (HasFatalFailure())
            return;
        utSnprintf(utIniFile, sizeof utIniFile, "%s\\fenx.ini", testFolder().c_str());
        dbPart = dbcPart();
        dbsPartFamilyType(dbPart, 3);
    }
};

/* A net of the name, the name's symbol naming the net back. */
inline uint32_t fxNet(const char *name)
{
    uint32_t net = dbcNet();
    uint32_t sym = dbBuildSym(name);
    dbsNetNameSym(net, sym);
    dbsSymNet(sym, net);
    return net;
}

/* A new current part of the name and family. */
inline void fxPart(const char *name, uint32_t familyType)
{
    dbPart = dbcPart();
    dbsPartNameSym(dbPart, dbBuildSym(name));
    dbsPartFamilyType(dbPart, familyType);
}

/* A master cell of the type, a logic one when the type is; named only when a name is given. */
inline uint16_t fxMcell(uint32_t type, const char *name = nullptr, uint8_t isIO = 0)
{
    uint16_t mcell = dbcMcell();
    dbsMcellType(mcell, type);
    if (name != nullptr)
        dbsMcellNameSym(mcell, dbBuildSym(name));
    dbsMcellIsIO(mcell, isIO);
    dbsMcellIsLogic(mcell, type == DB_MCELL_LOGIC);
    return mcell;
}

/* A master port of the table type, named only when a name is given, in the
   master cell's list unless the master cell is none. */
inline uint16_t fxTypedMport(uint16_t mcell, uint32_t type, uint32_t direction = 0, const char *name = nullptr)
{
    uint16_t mport = dbcMport();
    dbsMportType(mport, type);
    dbsMportDirection(mport, direction);
    if (name != nullptr)
        dbsMportNameSym(mport, dbBuildSym(name));
    if (mcell != db0Mcell)
        dbiMcellMport(mcell, mport);
    return mport;
}

/* A cell of the master cell, named only when a name is given. */
inline uint16_t fxCell(uint16_t mcell, const char *name = nullptr)
{
    uint16_t cell = dbcCell();
    if (name != nullptr)
        dbsCellNameSym(cell, dbBuildSym(name));
    dbsCelloMcell(cell, mcell);
    return cell;
}

/* A port of the cell for the master port, on the net unless the net is none. */
inline uint32_t fxPort(uint16_t cell, uint16_t mport, uint32_t net = db0Net)
{
    uint32_t port = dbcPort();
    dbsPortoMport(port, mport);
    dbiCellPort(cell, port);
    if (net != db0Net)
        dbiNetPort(net, port);
    return port;
}

/* A terminal of the gate whose master terminal, new in the gate type,
   suggests the master port. */
inline uint32_t fxSuggestingTerm(uint16_t mgate, uint16_t gate, uint16_t mport)
{
    uint16_t mterm = dbcMterm();
    dbiMgateMterm(mgate, mterm);
    uint16_t sugg = dbcSugg();
    dbsSuggoMport(sugg, mport);
    dbiMtermSugg(mterm, sugg);
    uint32_t term = dbcTerm();
    dbsTermoMterm(term, mterm);
    dbiGateTerm(gate, term);
    return term;
}

/* A gate of the master cell, through a gate type of its own. */
inline uint16_t fxGate(uint16_t mcell)
{
    uint16_t mgate = dbcMgate();
    dbsMgateoMcell(mgate, mcell);
    uint16_t gate = dbcGate();
    dbsGateoMgate(gate, mgate);
    return gate;
}

/* A terminal of the gate whose master terminal suggests the master port,
   on the net unless the net is none. */
inline uint32_t fxTerm(uint16_t gate, uint16_t mport, uint32_t net)
{
    uint32_t term = fxSuggestingTerm(dboMgateGate(gate), gate, mport);
    if (net != db0Net)
        dbiNetTerm(net, term);
    return term;
}

/* A pin of the package bonded to the cell. */
inline uint16_t fxBond(uint16_t pack, uint16_t cell)
{
    uint16_t pin = dbcPin();
    dbiPackPin(pack, pin);
    dbiPinICell(pin, cell);
    return pin;
}

/* A route on the wire. */
inline uint32_t fxRoute(uint32_t wire)
{
    uint32_t route = dbcRoute();
    dbiWireRoute(wire, route);
    return route;
}

/* A link whose first parent route holds it as child 1, the second as child 2. */
inline uint32_t fxLink(uint32_t parent1, uint32_t parent2)
{
    uint32_t link = dbcLink();
    dbiRouteChild1Link(parent1, link);
    dbiRouteChild2Link(parent2, link);
    return link;
}

/*
** Pools of interned texts.  A text handed to a builder may lie in the very
** pool the builder grows; these cases need the pool full at the right
** moment.
*/
enum FxPool {
    FX_SYM_POOL,    /* names, interned by dbBuildSym */
    FX_STRING_POOL, /* String values, made by dbBuildString */
};

/* Bytes still free in the pool. */
inline uint32_t fxPoolRoom(FxPool pool)
{
    if (pool == FX_SYM_POOL) return dbMainBlock.SymStringsAllocated - dbMainBlock.SymStringsUsed;
    return dbMainBlock.StringValsAllocated - dbMainBlock.StringValsUsed;
}

/*
** Grow the pool on the next intern: fills it with new filler texts until a
** text of `length` characters (and its terminator) no longer fits, so the
** next intern of such a text grows the pool.  Every filler fits where it
** goes, so the filling itself never grows the pool.  Moving reallocation
** is turned on for the rest of the test, so the growth always moves the
** pool and leaves the old block filled, in every build.
*/
inline void fxGrowPoolOnNextIntern(FxPool pool, size_t length)
{
    ASSERT_GT(length, 0u);
    utSetMovingRealloc(true);
    static uint32_t serial; /* makes each filler a text not interned before */
    for (uint32_t room = fxPoolRoom(pool); room > length; room = fxPoolRoom(pool)) {
        std::string filler(std::min<size_t>(16, room - 1), '~');
        size_t at = filler.size();
        for (uint32_t n = serial++; n && at > 0; n /= 26) filler[--at] = (char)('a' + n % 26);
        if (pool == FX_SYM_POOL)
            dbBuildSym(filler.c_str());
        else
            dbBuildString(filler.c_str());
    }
}

#endif /* TESTS_DB_DBFIXTURE_H */
