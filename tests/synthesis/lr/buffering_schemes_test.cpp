/*
** buffering_schemes_test.cpp -- the fanout-threshold buffering schemes on a
** placed design: the delay model and its clock slowdown, the elements a
** scheme makes of a net's sinks, the improvement a change must exceed,
** the small-net and large-net schemes as the fanout method picks them by
** sink count, a split refused without a free site, and the driver-cell
** scheme's room test and second output.
*/
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "lr/lrbufscheme.h"
#include "lr/lrheap.h"
#include "lr/lrnewbuff.h"
#include "lr/lrpath.h"
#include "lrbuftest.h"

namespace {

class BufferingSchemes : public LrNetBufferTest {
protected:
    /* The optimizer started with the buffering's bounds and values of the test. */
    void startBuffering()
    {
        LrNetBufferTest::startBuffering();
        lrImprFactor = 0.07f;
        lrBufferDelay = 0.5f;
    }
    /* Every logic cell of the grid with all four fragments used. */
    static void fillAllCells()
    {
        for (uint16_t cell : lrGrid)
            if (cell != LR_GRID_NONE) dbsCellUsage(cell, (uint16_t)(dbgCellUsage(cell) | LR_A | LR_F | LR_N | LR_O));
    }
    /* The sink ports of the net, each given the departure. */
    static void departAll(uint32_t net, float departure)
    {
        for (uint32_t p : sinks(net)) lrsPortDeparture(p, departure);
    }
    /* Heavy loads on n1: every A gate input of each cell. */
    void placeHeavyLoads(const std::vector<const char *> &cells)
    {
        for (const char *c : cells)
            place(dbCell(c), LR_A, {{"A1", n1}, {"A2", n1}, {"A3", n1}, {"A4", n1}, {"A5", n1}, {"A6", n1}});
    }
    /* Every sink of the net departs at 0 but the one in the column, the
       critical sink, at 20; that sink. */
    static uint32_t departCriticalInColumn(uint32_t net, uint16_t col)
    {
        departAll(net, 0.0f);
        uint32_t critical = lr0Port;
        for (uint32_t p : sinks(net))
            if (lrgBlockCol(lroBlockInPort(p)) == col) critical = p;
        lrsPortDeparture(critical, 20.0f);
        return critical;
    }
    static std::vector<uint32_t> netSinkBlocks(uint32_t net)
    {
        std::vector<uint32_t> bs;
        for (uint32_t p : sinks(net)) bs.push_back(lroBlockInPort(p));
        return bs;
    }
    static size_t bufferBlocks()
    {
        size_t n = 0;
        for (uint16_t b = dbMainBlock.BlockFirst; b != db0Block; b = dbnBlock_(b))
            if (dbgBlockLRBuffer(b)) n++;
        return n;
    }
};

} // namespace

TEST_F(BufferingSchemes, DelayModelCountsPortsCellsAndWireAndSlowsClockNetsOfOtherPriorities)
{
    place(dbCell("L21"), LR_A, {{"AZ", n1}});
    place(dbCell("L44"), LR_A, {{"A1", n1}, {"A3", n1}});
    place(dbCell("L47"), LR_A, {{"A1", n1}});
    startBuffering();
    /* 0.1 x 10 + 0.083 x 4 + 0.084 x 6 + 0.14 */
    EXPECT_FLOAT_EQ(lrGroupDelay(10, 4, 6, false), 1.976f);
    EXPECT_FLOAT_EQ(lrGroupDelay(10, 4, 6, true), 1.836f / (1.5f + std::atan(20.0f) / (float)M_PI) + 0.14f);
    /* 3 sinks on 2 cells, half-perimeter (7 - 1) + (2 - 1) */
    struct Case {
        uint8_t clock, prior;
        bool slow;
    };
    const Case cases[] = {{0, 0, false}, {2, 0, true}, {2, 9, false}, {1, 0, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.clock) + "/" + std::to_string(c.prior));
        dbsNetClock(n1, c.clock);
        dbsNetPrior(n1, c.prior);
        EXPECT_EQ(lrtNetClockSlow(net), c.slow);
        EXPECT_FLOAT_EQ(lrNetDelayEstimate(net), lrGroupDelay(3, 2, 7, c.slow));
    }
    departAll(net, 2.5f);
    lrsPortDeparture(sinks(net)[1], 4.0f);
    EXPECT_FLOAT_EQ(lrNetCost(net), lrNetDelayEstimate(net) + 4.0f);
}

TEST_F(BufferingSchemes, SchemeHasAnElementPerSinkBlockOrPerCellWhenRegisterControlsShareOne)
{
    place(dbCell("L21"), LR_A, {{"AZ", n1}});
    uint16_t b1 = place(dbCell("L44"), LR_A, {{"A1", n1}, {"A3", n1}, {"A5", n1}});
    uint16_t b2 = place(dbCell("L47"), LR_A, {{"A1", n1}});
    startBuffering();
    uint32_t k1 = blockOf(b1), k2 = blockOf(b2);
    uint32_t a1 = portOf(k1, LR_PT_A1), a3 = portOf(k1, LR_PT_A3), a5 = portOf(k1, LR_PT_A5);
    /* none above 0: the block's first sink on the net; else the first of the largest */
    struct Case {
        float d1, d3, d5;
        uint32_t port;
    };
    std::vector<uint32_t> order = sinks(net);
    uint32_t firstOfK1 = lr0Port;
    for (uint32_t p : order)
        if (lroBlockInPort(p) == k1 && firstOfK1 == lr0Port) firstOfK1 = p;
    const Case cases[] = {{0.0f, 0.0f, 0.0f, firstOfK1}, {1.0f, 3.0f, 3.0f, lr0Port}, {5.0f, 1.0f, 2.0f, a1}};
    for (const Case &c : cases) {
        lrsPortDeparture(a1, c.d1);
        lrsPortDeparture(a3, c.d3);
        lrsPortDeparture(a5, c.d5);
        uint32_t expected = c.port;
        if (expected == lr0Port) /* a3 and a5 tie: the one first on the net's list */
            for (uint32_t p : order)
                if ((p == a3 || p == a5) && expected == lr0Port) expected = p;
        uint32_t scheme = lrBuildScheme(net, lr0Heap);
        std::vector<uint32_t> es = lrPartElements(lrgSchemeUnbufferedPart(scheme));
        ASSERT_EQ(es.size(), 2u);
        uint32_t e1 = lroBlockInPort(lrgElementPort(es[0])) == k1 ? es[0] : es[1];
        uint32_t e2 = e1 == es[0] ? es[1] : es[0];
        EXPECT_EQ(lrgElementPort(e1), expected);
        EXPECT_EQ(lrgElementNumPort(e1), 3u);
        EXPECT_EQ(lrgElementCol(e1), lrgBlockCol(k1));
        EXPECT_EQ(lrgElementRow(e1), lrgBlockRow(k1));
        EXPECT_EQ(lrgElementPort(e2), portOf(k2, LR_PT_A1));
        EXPECT_EQ(lrgElementNumPort(lrgSchemeDriver(scheme)), 1u);
        EXPECT_EQ(lrgElementPort(lrgSchemeDriver(scheme)), lrfNetOutPort(net));
        lrReleaseScheme(scheme);
    }
    /* two register blocks at one position with their clocks on the net: one element for the position */
    uint32_t r1 = lrNewBlock(DB_MCELL_LOGIC, LR_Q), r2 = lrNewBlock(DB_MCELL_LOGIC, LR_Q);
    for (uint32_t r : {r1, r2}) {
        lrsBlockCol(r, 3);
        lrsBlockRow(r, 3);
    }
    uint32_t q1 = lrNewPort(r1, LR_PT_QC, db0Term), q2 = lrNewPort(r2, LR_PT_QC, db0Term);
    lrInsertNetInPort(net, q1);
    lrInsertNetInPort(net, q2);
    lrsPortDeparture(q1, 7.0f);
    lrsPortDeparture(q2, 7.0f);
    EXPECT_TRUE(lrtNetHasSharedFfSinks(net));
    uint32_t scheme = lrBuildScheme(net, lr0Heap);
    std::vector<uint32_t> es = lrPartElements(lrgSchemeUnbufferedPart(scheme));
    ASSERT_EQ(es.size(), 3u);
    uint32_t at33 = lr0Element;
    for (uint32_t e : es)
        if (lrgElementCol(e) == 3 && lrgElementRow(e) == 3) at33 = e;
    ASSERT_NE(at33, lr0Element);
    EXPECT_EQ(lrgElementNumPort(at33), 2u);
    /* the last of the equal departures in the net's order */
    EXPECT_EQ(lrgElementPort(at33), sinks(net)[1]);
    lrReleaseScheme(scheme);
}

TEST_F(BufferingSchemes, ChangeMustGainMoreThanTheImprovementFactor)
{
    lrImprFactor = 0.07f;
    EXPECT_FALSE(lrtSchemeImproves(100.0f, 93.0f)); /* exactly 7 percent */
    EXPECT_TRUE(lrtSchemeImproves(100.0f, 92.99f));
    EXPECT_FALSE(lrtSchemeImproves(100.0f, 100.0f));
    lrImprFactor = 0.0f;
    EXPECT_TRUE(lrtSchemeImproves(100.0f, 99.99f));
    EXPECT_FALSE(lrtSchemeImproves(100.0f, 100.0f));
}

TEST_F(BufferingSchemes, SmallNetSchemeBuffersTheHeavyNonCriticalLoadsAndLeavesAOneBlockNet)
{
    /* the driver in the corner, a critical sink beside it, heavy non-critical loads far off */
    place(dbCell("L21"), LR_A, {{"AZ", n1}});
    place(dbCell("L23"), LR_A, {{"A1", n1}});
    placeHeavyLoads({"L27", "L28", "L47", "L48", "L67", "L68", "L87", "L88"});
    startBuffering();
    uint32_t critical = departCriticalInColumn(net, 3);
    std::vector<uint32_t> before = sinks(net);
    uint16_t n = lrSmallNetScheme(net, lr0Heap, true);
    EXPECT_GT(n, 0u);
    EXPECT_EQ(bufferBlocks(), n);
    /* the critical sink stays; every other sink is on the net or on a buffer net the net drives */
    EXPECT_EQ(lroNetPort(critical), net);
    size_t moved = 0;
    for (uint32_t p : before) {
        uint32_t on = lroNetPort(p);
        if (on == net) continue;
        moved++;
        uint32_t driver = lrfNetOutPort(on);
        ASSERT_TRUE(lrtPortExists(driver));
        uint32_t buffer = lroBlockOutPort(driver);
        EXPECT_EQ(dbgBlockLRBuffer(lrgBlockDbBlock(buffer)), 1u);
        bool fedByNet = false;
        for (uint32_t i = lrfBlockInPort(buffer); lrtPortExists(i); i = lrnBlockInPort(i))
            if (lroNetPort(i) == net) fedByNet = true;
        EXPECT_TRUE(fedByNet);
        EXPECT_EQ(dboNetPort(lrDbPortOfPort(p)), lrgNetDbNet(on));
    }
    EXPECT_GT(moved, 0u);
    checkNetPortMappings();
    /* a net whose loads all sit on one block */
    uint32_t other = lrNewNet(db0Net, lr0Net, 1);
    uint32_t b = lrNewBlock(DB_MCELL_LOGIC, LR_A);
    for (uint32_t t : {LR_PT_A1, LR_PT_A3}) lrInsertNetInPort(other, lrNewPort(b, t, db0Term));
    lrInsertNetOutPort(other, lrNewPort(lrNewBlock(DB_MCELL_LOGIC, LR_A), LR_PT_AZ, db0Term));
    EXPECT_EQ(lrSmallNetScheme(other, lr0Heap, true), 0u);
    EXPECT_EQ(lrLargeNetScheme(other, lr0Heap, true), 0u);
    EXPECT_EQ(bufferBlocks(), n);
}

TEST_F(BufferingSchemes, FanoutMethodTakesTheSmallNetSchemeUpTo64SinksAndTheLargeOneAbove)
{
    /* the large-net scheme with a high-drive threshold of 0 or 1 splits down to single elements and
       buffers them; the small-net scheme, with a factor no change can beat, inserts nothing */
    const uint32_t types[] = {LR_PT_A1, LR_PT_A2, LR_PT_A3, LR_PT_A4, LR_PT_A5, LR_PT_A6, LR_PT_F1, LR_PT_F3};
    const char *names[] = {"A1", "A2", "A3", "A4", "A5", "A6", "F1", "F3"};
    (void)types;
    struct Case {
        int sinks;
        int threshold;
        bool buffered;
    };
    const Case cases[] = {{64, 0, false}, {65, 0, true}, {65, 1, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.sinks) + " sinks, threshold " + std::to_string(c.threshold));
        restart(6, 9);
        load();
        n1 = dbNet("n1");
        place(dbCell("L21"), LR_A, {{"AZ", n1}});
        const char *cells[] = {"L43", "L45", "L47", "L63", "L65", "L67", "L83", "L85", "L87"};
        int left = c.sinks;
        for (const char *cell : cells) {
            std::vector<std::pair<const char *, uint32_t>> ports;
            for (int i = 0; i < 8 && left > 0; i++, left--) ports.push_back({names[i], n1});
            if (!ports.empty()) place(dbCell(cell), LR_A | LR_F, ports);
        }
        dbSetOptIntVal(bufferTool(), "HiDriveThreshold", c.threshold);
        startBuffering();
        lrImprFactor = 100.0f;
        ASSERT_EQ(lrNetNumSinks(net), (uint16_t)c.sinks);
        uint16_t heap = lrNewHeap();
        uint16_t n = lrBufferNetByFanout(net, heap, true);
        if (c.buffered) EXPECT_GT(n, 0u);
        else EXPECT_EQ(n, 0u);
        EXPECT_EQ(bufferBlocks(), n);
        checkNetPortMappings();
        lrDestroyHeap(heap);
        lrClose();
    }
}

TEST_F(BufferingSchemes, SplitWithoutAFreeSiteInItsBoxIsRefusedAndTheSchemeUnchanged)
{
    place(dbCell("L21"), LR_A, {{"AZ", n1}});
    for (const char *c : {"L44", "L47", "L67"}) place(dbCell(c), LR_A, {{"A1", n1}});
    startBuffering();
    uint32_t scheme = lrBuildScheme(net, lr0Heap);
    uint32_t unbuffered = lrgSchemeUnbufferedPart(scheme);
    std::vector<uint32_t> es = lrPartElements(unbuffered);
    lrTreeCutUnbuffered(scheme);
    ASSERT_GT(lrPartNumElements(lrgSchemeTempPart1(scheme)), 0u);
    fillAllCells();
    EXPECT_FALSE(lrCommitUnbufferedSplit(scheme, false));
    EXPECT_FALSE(lrMakeWholeBufferedPart(scheme));
    EXPECT_EQ(lrPartElements(unbuffered), es);
    EXPECT_FALSE(lrtPartExists(lrfSchemeBufferedPart(scheme)));
    lrReleaseScheme(scheme);
}

TEST_F(BufferingSchemes, DriverCellHasRoomByTheDriverTypeAndTheCellsFragments)
{
    place(dbCell("L21"), LR_A, {{"AZ", n1}});
    startBuffering();
    uint16_t cell = dbCell("L22");
    struct Case {
        uint32_t type;
        uint16_t used;
        bool room;
    };
    const Case cases[] = {
        {LR_PT_QZ, 0, false},           {LR_PT_Q2Z, 0, false},         {LR_PT_OZ, 0, false},
        {LR_PT_AZ, 0, true},            {LR_PT_AZ, LR_N, false},       {LR_PT_AZ, LR_O, false},
        {LR_PT_FZ, LR_N, true},         {LR_PT_FZ, LR_O, true},        {LR_PT_FZ, LR_N | LR_O, false},
        {LR_PT_NZ, LR_N, true},         {LR_PT_NZ, LR_O, false},
    };
    for (const Case &c : cases) {
        dbsCellUsage(cell, c.used);
        EXPECT_EQ(lrtDriverCellHasRoom(cell, c.type), c.room) << c.type << " " << c.used;
    }
    EXPECT_UT_EXIT(lrtDriverCellHasRoom(cell, LR_PT_A1), "LR400: Unknown Driver Type");
}

TEST_F(BufferingSchemes, DriverCellBufferOfAnFDriverWithNUsedIsTheOMuxWithSevenTiedInputs)
{
    uint16_t cell = dbCell("L24");
    uint16_t driver = place(cell, LR_F | LR_N, {{"F1", dbNet("a")}, {"FZ", n1}});
    place(dbCell("L47"), LR_A, {{"A1", n1}});
    startBuffering();
    uint32_t block = blockOf(driver);
    uint32_t bufNet = lr0Net, bufBlock = lr0Block;
    lrInsertDriverCellBuffer(net, cell, &bufNet, &bufBlock, true);
    ASSERT_TRUE(lrtNetExists(bufNet));
    EXPECT_EQ(bufBlock, block);
    uint32_t out = portOf(block, LR_PT_OZ);
    ASSERT_TRUE(lrtPortExists(out));
    EXPECT_EQ(lroNetPort(out), bufNet);
    EXPECT_EQ(dbgNetInserted(lrgNetDbNet(bufNet)), 0u);
    struct Tie {
        uint32_t type;
        uint32_t net;
    };
    const Tie ties[] = {{LR_PT_OP, lrGndNet}, {LR_PT_OS, lrGndNet}, {LR_PT_MP, lrVccNet}, {LR_PT_B1, lrGndNet},
                        {LR_PT_B2, lrVccNet}, {LR_PT_C1, lrVccNet}, {LR_PT_C2, lrGndNet}};
    size_t inputs = 0;
    for (uint32_t p = lrfBlockInPort(block); lrtPortExists(p); p = lrnBlockInPort(p)) inputs++;
    EXPECT_EQ(inputs, 8u); /* F1 and the seven ties */
    for (const Tie &t : ties) {
        uint32_t p = portOf(block, t.type);
        ASSERT_TRUE(lrtPortExists(p)) << t.type;
        EXPECT_EQ(lroNetPort(p), t.net) << t.type;
    }
    EXPECT_EQ(lrgBlockUsage(block) & LR_O, LR_O);
    EXPECT_EQ(dbgCellUsage(cell) & (LR_O | LR_N | LR_F), LR_O | LR_N | LR_F);
    EXPECT_EQ(dbgBlockUsage(driver) & LR_O, LR_O);
    /* a register driver has no room: nothing is added */
    uint32_t before = bufNet;
    lrsPortType(lrfNetOutPort(net), LR_PT_QZ);
    lrInsertDriverCellBuffer(net, cell, &bufNet, &bufBlock, true);
    EXPECT_EQ(bufNet, before);
}

TEST_F(BufferingSchemes, DriverCellSchemeMovesTheHeavyNonCriticalLoadsOntoTheDriversSecondOutput)
{
    uint16_t cell = dbCell("L44");
    place(cell, LR_A, {{"A1", dbNet("a")}, {"AZ", n1}});
    place(dbCell("L45"), LR_A, {{"A1", n1}});
    placeHeavyLoads({"L22", "L28", "L82", "L88"});
    startBuffering();
    uint32_t critical = departCriticalInColumn(net, 5);
    std::vector<uint32_t> before = sinks(net);
    /* a register driver: the cell has no room, nothing changes */
    uint32_t driver = lrfNetOutPort(net);
    lrsPortType(driver, LR_PT_QZ);
    EXPECT_EQ(lrDriverCellScheme(net, lr0Heap, true), 0u);
    EXPECT_EQ(sinks(net), before);
    lrsPortType(driver, LR_PT_AZ);
    lrsNetDelay(net, 1.0f);
    lrBuildNetTrails(net);
    ASSERT_EQ(lrDriverCellScheme(net, lr0Heap, true), 1u);
    uint32_t block = lroBlockOutPort(driver);
    uint32_t out = portOf(block, LR_PT_OZ);
    ASSERT_TRUE(lrtPortExists(out));
    uint32_t bufNet = lroNetPort(out);
    EXPECT_EQ(lroNetPort(critical), net);
    EXPECT_GT(lrNetNumSinks(bufNet), 0u);
    EXPECT_EQ(lrNetNumSinks(bufNet) + lrNetNumSinks(net), (uint16_t)before.size());
    EXPECT_EQ(dbgCellUsage(cell) & (LR_O | LR_N), LR_O | LR_N);
    EXPECT_EQ(bufferBlocks(), 0u); /* no block was added */
    /* the moved sinks are reached from the new output only, with the new net's delay */
    for (uint32_t s : sinks(bufNet)) {
        size_t arcs = 0;
        for (uint32_t t = lrfPortPreTrail(s); lrtTrailExists(t); t = lrnPortPreTrail(t)) {
            arcs++;
            EXPECT_EQ(lroPrePortPostTrail(t), out);
            EXPECT_FLOAT_EQ(lrgTrailDelay(t), lrgNetDelay(bufNet));
        }
        EXPECT_EQ(arcs, 1u);
    }
    for (uint32_t s : sinks(net)) EXPECT_TRUE(lrtTrailExists(lrfPortPreTrail(s)));
    checkNetPortMappings();
}

TEST_F(BufferingSchemes, AverageDepartureCutAndTheBestSiteAlongARow)
{
    place(dbCell("L21"), LR_A, {{"AZ", n1}});
    for (const char *c : {"L43", "L45", "L47", "L48"}) place(dbCell(c), LR_A, {{"A1", n1}});
    startBuffering();
    for (uint32_t p : sinks(net)) {
        uint16_t col = lrgBlockCol(lroBlockInPort(p));
        lrsPortDeparture(p, col == 3 ? 1.0f : col == 5 ? 2.0f : col == 7 ? 10.0f : 11.0f);
    }
    uint32_t scheme = lrBuildScheme(net, lr0Heap);
    /* the average 6 cuts the low pair from the high pair */
    EXPECT_LT(lrDepartureCutAtAverage(scheme), LR_COST_START);
    std::vector<float> side0, side1;
    for (uint32_t e : lrPartElements(lrgSchemeTempPart0(scheme))) side0.push_back(lrgPortDeparture(lrgElementPort(e)));
    for (uint32_t e : lrPartElements(lrgSchemeTempPart1(scheme))) side1.push_back(lrgPortDeparture(lrgElementPort(e)));
    std::sort(side0.begin(), side0.end());
    std::sort(side1.begin(), side1.end());
    const std::vector<float> low = {1.0f, 2.0f}, high = {10.0f, 11.0f};
    EXPECT_TRUE((side0 == low && side1 == high) || (side0 == high && side1 == low));
    /* the whole net buffered: of the free sites along row 2 the one of least scheme delay, nearer the
       driver (13.37 against 13.62 at column 6) */
    ASSERT_TRUE(lrMakeWholeBufferedPart(scheme));
    uint32_t part = lrfSchemeBufferedPart(scheme);
    for (uint16_t col = 1; col <= 8; col++)
        if (col != 2 && col != 6) dbsCellUsage(lrqGridCell(col, 2), LR_A | LR_F | LR_N | LR_O);
    float delay = -1.0f;
    lrFindBestRowSite(scheme, part, 2, 1, 8, &delay);
    EXPECT_EQ(lrgPartBufferFound(part), 1u);
    EXPECT_EQ(lrgPartBufferRow(part), 2u);
    EXPECT_EQ(lrgPartBufferCol(part), 2u);
    EXPECT_NEAR(delay, 13.367f, 0.001f);
    EXPECT_EQ(lrPartNumElements(lrgSchemeUnbufferedPart(scheme)), 0u); /* the trial buffer is gone */
    lrReleaseScheme(scheme);
}
