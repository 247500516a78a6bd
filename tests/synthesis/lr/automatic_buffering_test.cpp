/*
** automatic_buffering_test.cpp -- the buffering entries on a placed design
** of FNX6A40: the runs that do nothing, a run that splits a heavily loaded
** net among buffers written to the chip database, and its undo.
*/
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dmlr/dmlr.h"
#include "hooks/hooks.h"
#include "lr/lrbypass.h"
#include "lr/lrnewbuff.h"
#include "lr/lrpath.h"
#include "lrbuftest.h"
#include "lrnettest.h"

namespace {

class AutomaticBuffering : public LrBufferTest {
protected:
    /* n1 driven from L11's flip-flop and loaded by the A1 input of the cells named. */
    void SetUp() override
    {
        LrBufferTest::SetUp();
        load();
        n1 = dbNet("n1");
        place(dbCell("L11"), LR_Q, {{"QC", gnd()}, {"QZ", n1}});
        indexMports();
    }
    void loads(const std::vector<const char *> &cells)
    {
        for (const char *c : cells) place(dbCell(c), LR_A, {{"A1", n1}});
    }
    static size_t bufferBlocks(void)
    {
        size_t n = 0;
        for (uint16_t b = dbMainBlock.BlockFirst; b != db0Block; b = dbnBlock_(b)) n += dbgBlockLRBuffer(b);
        return n;
    }
    uint32_t n1 = 0;
};

} // namespace

TEST_F(AutomaticBuffering, RunsThatBufferNothing)
{
    loads({"L23", "L25", "L27", "L43", "L45", "L47", "L63", "L65", "L67", "L83", "L85", "L87"});
    uint16_t tool = bufferTool();
    dbsToolVersion(tool, 7);
    /* the first generation is not buffered at all */
    family(7);
    EXPECT_TRUE(lrAutoBuffer());
    EXPECT_TRUE(lrPlacementBuffer());
    EXPECT_EQ(dbgToolVersion(tool), 7u);
    family(6);
    /* buffering switched off, or no second-generation level: the bypass repair and the version only */
    struct Case {
        bool enabled;
        int32_t t2Level;
    };
    for (Case c : {Case{false, 1}, Case{true, 0}}) {
        dbSetOptBoolVal(tool, "Enabled", c.enabled);
        dbSetOptIntVal(dbqToolOfType(DB_TOOL_LOGIC_OPTIMIZER), "t2Level", c.t2Level);
        dbsToolVersion(tool, 7);
        testClearMessages();
        EXPECT_TRUE(lrAutoBuffer());
        EXPECT_EQ(dbgToolVersion(tool), 9400u);
        EXPECT_NE(logText().find("Status: Auto buffering not done."), std::string::npos);
        EXPECT_EQ(bufferBlocks(), 0u);
        EXPECT_EQ(lrPT_.Started, 0u);
    }
}

TEST_F(AutomaticBuffering, HeavilyLoadedNetIsSplitAmongBuffersAndTheUndoTakesThemOut)
{
    loads({"L23", "L25", "L27", "L43", "L45", "L47", "L63", "L65", "L67", "L83", "L85", "L87"});
    dbsToolVersion(bufferTool(), 0);
    ASSERT_TRUE(lrAutoBuffer());
    EXPECT_EQ(lrPT_.Started, 0u);
    size_t buffers = bufferBlocks();
    EXPECT_GT(buffers, 0u);
    std::string log = logText();
    EXPECT_NE(log.find("Status: Auto buffering starts."), std::string::npos);
    EXPECT_NE(log.find("Status: Auto buffering complete -- " + std::to_string(buffers) + " buffers inserted."),
              std::string::npos)
        << log;
    EXPECT_EQ(dbgToolVersion(bufferTool()), 9400u);
    /* each buffer drives some of n1's loads from a cell of its own; the chip database stays consistent */
    EXPECT_UT_EXIT((checkNetPortMappings(), utExit("<passed>")), "<passed>");
    size_t onN1 = 0;
    for (uint32_t p : netPorts(n1))
        if (dbgMportDirection(dboMportPort(p)) == 1) onN1++;
    EXPECT_LT(onN1, 12u);
    lrRemoveInsertedBuffers();
    EXPECT_EQ(bufferBlocks(), 0u);
    EXPECT_EQ(netPorts(n1).size(), 13u);
    EXPECT_EQ(dbgToolVersion(bufferTool()), 0u);
}

TEST_F(AutomaticBuffering, SixtyFourSinksTakeTheSmallNetSchemeAndSixtyFiveTheLarge)
{
    /* no change can beat an improvement factor of 10, which only the small-net scheme reads;
       a high-drive threshold of 2 makes the large-net scheme split */
    utIniSetFloat("auto buffer", "ImprFactorPre", 10.0);
    const char *cells[] = {"L23", "L25", "L27", "L43", "L45", "L47", "L63",
                           "L65", "L67", "L83", "L85", "L87", "L41"};
    const char *inputs[] = {"A1", "A2", "A3", "A4", "A5"};
    for (size_t sinks : {64u, 65u}) {
        SCOPED_TRACE(sinks);
        TearDown();
        SetUp();
        dbSetOptIntVal(bufferTool(), "HiDriveThreshold", 2);
        size_t made = 0;
        for (const char *c : cells) {
            std::vector<std::pair<const char *, uint32_t>> ports;
            for (const char *in : inputs)
                if (made < sinks) {
                    ports.push_back({in, n1});
                    made++;
                }
            place(dbCell(c), LR_A, ports);
        }
        ASSERT_TRUE(lrAutoBuffer());
        if (sinks == 64) EXPECT_EQ(bufferBlocks(), 0u);
        else EXPECT_GT(bufferBlocks(), 0u);
    }
    utIniSetFloat("auto buffer", "ImprFactorPre", 0.07);
}

TEST_F(AutomaticBuffering, NetOfTwoThousandFiftySixSinkBlocksKeepsItsPlainArcsUnderTheTreeMethod)
{
    /* the network in optimizer records: one driver and 2056 sink blocks spread over the grid */
    lrInit();
    lrSetBufferingBounds();
    uint32_t net = lrNewNet(n1, lr0Net, 1);
    lrNewSym(net);
    uint32_t driver = lrNewBlock(1, LR_A);
    lrsBlockCol(driver, 1);
    lrsBlockRow(driver, 1);
    lrInsertNetOutPort(net, lrNewPort(driver, LR_PT_AZ, db0Term));
    for (uint32_t i = 0; i < LR_MAX_DEGREE; i++) {
        uint32_t b = lrNewBlock(1, LR_A);
        lrsBlockCol(b, (uint16_t)(1 + i % 8));
        lrsBlockRow(b, (uint16_t)(1 + (i / 8) % 4));
        lrInsertNetInPort(net, lrNewPort(b, LR_PT_A1, db0Term));
    }
    lrsNetDelay(net, 0.5f);
    lrBuildTrails(true);
    uint32_t arcs = 0;
    for (uint32_t t = lrfPortPostTrail(lrfNetOutPort(net)); lrtTrailExists(t); t = lrnPortPostTrail(t)) {
        arcs++;
        EXPECT_EQ(lrgTrailDelay(t), 0.5f);
    }
    EXPECT_EQ(arcs, LR_MAX_DEGREE);
    lrFreeTrails();
    /* the spanning-tree pass takes the net from its heap and inserts nothing */
    EXPECT_EQ(lrBufferNetsByTree(true), 0u);
    EXPECT_EQ(logText().find("; Error"), std::string::npos) << logText();
    EXPECT_EQ(lrNetNumSinks(net), LR_MAX_DEGREE);
    EXPECT_FALSE(lrtTrailExists(lrPT_.TrailFirst));
    EXPECT_EQ(lrDistSize, 0u);
}

TEST_F(AutomaticBuffering, PlacementRunRemovesTheOldBuffersFirstAndWritesNoVersion)
{
    loads({"L23", "L25", "L27", "L43", "L45", "L47", "L63", "L65", "L67", "L83", "L85", "L87"});
    ASSERT_TRUE(lrAutoBuffer());
    size_t before = bufferBlocks();
    ASSERT_GT(before, 0u);
    dbsToolVersion(bufferTool(), 5);
    utIniSetBool("logic optimizer", "removeBuffer", true);
    testClearMessages();
    bool ok = lrPlacementBuffer();
    utIniSetBool("logic optimizer", "removeBuffer", false);
    ASSERT_TRUE(ok);
    std::string log = logText();
    EXPECT_NE(log.find("Status: Buffer removeal complete: removed " + std::to_string(before) + " buffers."),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Status: placement buffering starts."), std::string::npos);
    EXPECT_NE(log.find("Status: Placement buffering complete -- " + std::to_string(bufferBlocks()) +
                       " buffers inserted."),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("Fixing bypass muxes", log.find("placement buffering starts.")), std::string::npos);
    EXPECT_EQ(dbgToolVersion(bufferTool()), 5u);
    EXPECT_UT_EXIT((checkNetPortMappings(), utExit("<passed>")), "<passed>");
}
