/*
** router_undo_test.cpp -- the router's undo on a small hand-built design:
** routes deleted (a firm block's kept in user mode), the supply-tie slot,
** the router's version; and the reset of the port delays.
*/
#include <gtest/gtest.h>

#include <vector>

#include "buildpaths.h"
#include "db/dbdelays.h"
#include "db/dbregister.h"
#include "db/dbtables.h"
#include "dbmain.h"
#include "dm/dmrestore.h"
#include "testsupport.h"

namespace {

// Global because the hook is a plain function pointer that carries no state; SetUp and each case
// of the undo test set it back to zero.
int dmTieCalls = 0;
void dmCountTies(void)
{
    dmTieCalls++;
}

// Every test gets a newly opened database with one router tool, one delay modeler tool and one
// bundle to hang routes on. The supply-tie hook is pointed at the counter above, so a test can
// tell how often the undo reached that step.
class DmRouterUndo : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dbInit(fennicPath(FENNIC_DATA_DIR, "/dbddr.bin")));
        dbDesign = dbcDesign();
        dbPart = dbcPart();
        dbRoot = dbcRoot();
        for (uint16_t type : {DB_TOOL_ROUTER, DB_TOOL_DELAY_MODELER}) {
            uint16_t t = dbcTool();
            dbsToolType(t, type);
            // Both tools start at a nonzero version, so a reset to 0 shows, and so does a reset of
            // the wrong tool.
            dbsToolVersion(t, 7);
            (type == DB_TOOL_ROUTER ? router : modeler) = t;
        }
        bund = dbcBund();
        dmTieCalls = 0;
        r2SupplyRestoreFn = dmCountTies;
    }
    void TearDown() override
    {
        // The hook is a global that outlives the fixture, so it is cleared before the database
        // closes.
        r2SupplyRestoreFn = nullptr;
        dbClose();
    }
    /* A route on a new wire of the bundle, of the firm block or not. */
    uint32_t route(bool firm)
    {
        uint32_t w = dbcWire();
        dbiBundWire(bund, w);
        uint32_t r = dbcRoute();
        dbiWireRoute(w, r);
        // The route now hangs in two lists, its wire's and the bundle's.
        dbiBundRoute(bund, r);
        dbsRouteFirmZeb(r, firm ? 1 : 0);
        routes.push_back(r);
        return r;
    }
    static std::vector<uint32_t> bundRoutes(uint32_t b)
    {
        std::vector<uint32_t> out;
        // The cap of 100 ends the walk if a damaged list loops back on itself.
        for (uint32_t r = dbfBundRoute(b); r != db0Route && out.size() < 100; r = dbnBundRoute(r)) out.push_back(r);
        return out;
    }
    static uint32_t liveRoutes()
    {
        uint32_t n = 0;
        // Walks the main block's own chain, not the bundle's, so a route that was unlinked but not
        // deleted is still counted.
        for (uint32_t r = dbMainBlock.RouteFirst; r != db0Route; r = dbnRoute_(r)) n++;
        return n;
    }
    uint16_t router = 0, modeler = 0;
    uint32_t bund = 0;
    std::vector<uint32_t> routes;
};

} // namespace

TEST_F(DmRouterUndo, RoutesGoExceptAFirmBlocksInUserMode)
{
    struct Case {
        const char *what;
        int routes;        /* routes built, every second one of the firm block */
        bool firmPart;
        uint8_t designMode;
        uint32_t kept;     /* live routes afterwards */
    };
    // With four routes, i = 1 and 3 are firm; those two stay only when the part is firm and the
    // design mode is 0.
    const Case cases[] = {
        {"no routes: only the log, the slot and the version", 0, false, 0, 0},
        {"every route deleted", 4, false, 0, 0},
        {"a firm part in design mode deletes every route", 4, true, 1, 0},
        {"a firm part in user mode keeps the block's", 4, true, 0, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (int i = 0; i < c.routes; i++) route(i % 2 == 1);
        dbsPartIsFirmZeb(dbPart, c.firmPart ? 1 : 0);
        dbsRootDesignMode(dbRoot, c.designMode);
        // The previous case left the version at 0.
        dbsToolVersion(router, 7);
        dmTieCalls = 0;
        utSetLogFileName("undo.log");
        // Emptied for each case, since the whole file is compared below.
        testWriteFile("undo.log", "");
        r2Restore();
        EXPECT_EQ(testReadFile("undo.log"), "Fennic in r2Restore");
        EXPECT_EQ(dmTieCalls, 1);
        EXPECT_EQ(dbgToolVersion(router), 0u);
        EXPECT_EQ(liveRoutes(), c.kept);
        std::vector<uint32_t> left = bundRoutes(bund);
        EXPECT_EQ(left.size(), c.kept);
        for (uint32_t r : left) EXPECT_EQ(dbgRouteFirmZeb(r), 1) << "only the block's routes stay listed";
        // Kept routes are removed so the next case starts with none; left is a copy, so unlinking
        // does not disturb the loop.
        for (uint32_t r : left) {
            dbrBundRoute(bund, r);
            dbdRoute(r);
        }
        dbBund_fRoute[bund] = db0Route;
        routes.clear();
    }
    EXPECT_EQ(dbgToolVersion(modeler), 7u) << "the delay modeler's version is not the router's";
}

TEST_F(DmRouterUndo, PortDelaysAndTheModelersVersionReset)
{
    std::vector<uint32_t> ports;
    for (int i = 0; i < 3; i++) {
        uint32_t p = dbcPort();
        // Four different nonzero values, so a field left uncleared shows up and can be told from
        // the others.
        dbsPortRiseDelay(p, 1.5f);
        dbsPortFallDelay(p, 2.5f);
        dbsPortRiseSlew(p, 0.5f);
        dbsPortFallSlew(p, 0.25f);
        ports.push_back(p);
    }
    dsClearPortDelays();
    for (uint32_t p : ports) {
        EXPECT_EQ(dbPort_RiseDelay[p], 0.0f);
        EXPECT_EQ(dbPort_FallDelay[p], 0.0f);
        EXPECT_EQ(dbgPortRiseSlew(p), 0.0f);
        EXPECT_EQ(dbgPortFallSlew(p), 0.0f);
    }
    EXPECT_EQ(dbgToolVersion(modeler), 0u);
    EXPECT_EQ(dbgToolVersion(router), 7u);
}
