/*
** The clock network usage section: a global clock network's loads by load
** type, a load that counts in the total only, a network on a part outside
** the first family, the quadrant networks behind a clock cell's
** high-speed clock wire, and a design without clock networks.
*/
#include <functional>
#include <string>

#include "buildpaths.h"
#include "pa/timingfixture.h"
#include "pa/timingfixture1e20.h"
#include "trtest.h"
#include "db/dbbuilddesign.h"
#include "db/dblookup.h"
#include "db/dbquery.h"
#include "db/dbregister.h"
#include "db/dbresource.h"
#include "db/dbsym.h"
#include "pa/pamarks.h"
#include "tr/trclkusage.h"
#include "tr/trcollect.h"

namespace {

/* The cell's port of the named master port moved onto the net. */
void trJoin(const char *cell, const char *mport, uint32_t net)
{
    const uint16_t c = dbqCellName(cell);
    const uint32_t port = dbqCellMportPort(c, dbqMportMcellName(dboMcellCell(c), mport));
    ASSERT_NE(port, db0Port) << cell << "." << mport;
    if (dbtNetExists(dboNetPort(port))) dbrNetPort(dboNetPort(port), port);
    dbiNetPort(net, port);
}

class TrClockUsageTest : public TimingRunTest {
protected:
    void SetUp() override
    {
        TimingRunTest::SetUp();
        if (HasFatalFailure()) return;
        trStart();
        for (uint32_t n = dbMainBlock.NetFirst; n != db0Net; n = dbnNet_(n)) dbsNetClock(n, 0);
    }
    void TearDown() override
    {
        trClose();
        TimingRunTest::TearDown();
    }
};

/* The section's head and the header of the network table. */
const char *const trUsageHead = "\n\n"
                                "+++++++++++++++++++++++++++++++++++\n"
                                "| Clock Network Usage Information |\n"
                                "+++++++++++++++++++++++++++++++++++\n"
                                "\n";
const char *const trUsageHeader = "ClockNet                  DriverCell      Quadnets   QuadNet_Details                Total_Load      Load_Details             \n"
                                  "+++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++\n"
                                  "\n";

/* gclk from the clock pad's output: three register clocks and the RAM's
   read clock and hard-wired read clock. */
uint32_t trGlobalNetwork(void)
{
    const uint32_t g = dbBuildNet("gclk");
    dbsNetClock(g, 1);
    trJoin("CLK0", "IZ", g);
    for (const char *c : {"L1_1", "L1_2", "L2_1"}) trJoin(c, "QC", g);
    trJoin("RAM0", "RCLK", g);
    trJoin("RAM0", "HWRCLK", g);
    return g;
}

/* Family 6: no quadrant count; the load types print in the reverse order
   of the table (the chain pushes at the front). */
TEST_F(TrClockUsageTest, GlobalNetworkByLoadType)
{
    trGlobalNetwork();
    EXPECT_EQ(trTestWritten(trWriteClockNetworkUsage), std::string(trUsageHead) + trUsageHeader +
                                                       "\n"
                                                       "gclk                      P5              N/A            N/A                        5               Load_Types               \n"
                                                       "                                                                                                          2 - RAM_READCLOCK       \n"
                                                       "                                                                                                          3 - LOGIC_CLOCK         \n"
                                                       "\n\n");
    EXPECT_FALSE(trtClockNetExists(0));
    EXPECT_FALSE(trtClkLoadExists(0));
}

TEST_F(TrClockUsageTest, DedicatedClockLoadCountsInTheTotalOnly)
{
    const uint32_t g = trGlobalNetwork();
    trJoin("L2_2", "DCLK", g);
    trLoadCounters counters{};
    trCountLoads(g, &counters);
    EXPECT_EQ(counters.count[TR_LOAD_TOTAL], 6);
    const uint32_t clockNet = trCreateClockNet();
    EXPECT_EQ(trAddLoadTypes(clockNet, &counters), 2u);
}

TEST_F(TrClockUsageTest, ClockNetWithoutClockDriverIsNoNetwork)
{
    /* clock-marked, but driven by a logic cell's output */
    dbsNetClock(t.r1, 1);
    EXPECT_EQ(trTestWritten(trWriteClockNetworkUsage), std::string(trUsageHead) +
                                                       "No such clock networks exist in the design\n\n"
                                                       "\n\n");
}

} // namespace


namespace {

class TrQuadUsageTest : public ::testing::Test {
protected:
    Tf1Design f{};
    void SetUp() override
    {
        testUseDataFolder(FENNIC_DATA_DIR);
        std::string why;
        ASSERT_TRUE(tf1BuildDesign(&f, FENNIC_DATA_DIR, &why)) << why;
        for (uint32_t n = dbMainBlock.NetFirst; n != db0Net; n = dbnNet_(n)) dbsNetClock(n, 0);
        trStart();
        testClearMessages();
    }
    void TearDown() override
    {
        trClose();
        paClose();
        dbStop();
    }
    /* A route of the net on a new high-speed clock wire of the cell's first descriptor. */
    static void hsckRoute(const char *clockCell, uint32_t net)
    {
        const uint32_t d = dbfCellCNDesc(dbqCellName(clockCell));
        ASSERT_NE(d, db0CNDesc) << clockCell;
        const uint32_t wire = dbcWire(), route = dbcRoute();
        dbiWireRoute(wire, route);
        dbiNetRoute(net, route);
        dbiCNDescHSCKWire(d, wire);
    }
};

/*
** hs, driven by logic, feeds the multiplexers M1 (TOP_LEFT) and M2 (a
** descriptor off the corners: no corner name) and is routed on a
** high-speed clock wire of both CK1's and CK2's descriptors: one network,
** its loads those of the multiplexers' outputs g1 (L2's register clock) and
** g2 (the RAM's read clock).
*/
TEST_F(TrQuadUsageTest, QuadrantNetworkReportedOnceWithItsMultiplexers)
{
    const uint32_t hs = dbBuildNet("hs"), g1 = dbBuildNet("g1"), g2 = dbBuildNet("g2");
    tf1Join("L1", "OZ", hs);
    tf1Join("M1", "IC", hs);
    tf1Join("M2", "IC", hs);
    tf1Join("M1", "IZ", g1);
    tf1Join("M2", "IZ", g2);
    tf1Join("L2", "QC", g1);
    tf1Join("R1", "RCLK", g2);
    BuildIndexedPorts();
    hsckRoute("CK1", hs);
    hsckRoute("CK2", hs);
    EXPECT_EQ(trTestWritten(trWriteClockNetworkUsage), std::string(trUsageHead) + trUsageHeader +
                                                           "\n"
                                                           "hs                        L1              2              N/A                        2               Load_Types               \n"
                                                           "                                                        TOP_LEFT   - g1                                   1 - RAM_READCLOCK       \n"
                                                           "                                                                   - g2                                   1 - LOGIC_CLOCK         \n"
                                                           "\n\n");
}

} // namespace
