/*
** spanning_tree_buffering_test.cpp -- the spanning-tree method: the
** timing-aware tree rooted at the driver, pruning of dominated solutions,
** the 0.95 acceptance of the best root solution, the Elmore arcs the tree
** gives the timing graph, and a net of 2056 sink blocks, which gets no
** tree and is left alone by the large-net scheme.
*/
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/dbregister.h"
#include "lr/lrbufscheme.h"
#include "lr/lrcheck.h"
#include "lr/lrheap.h"
#include "lr/lrmstbuf.h"
#include "lr/lrnewbuff.h"
#include "lr/lrpath.h"
#include "lrbuftest.h"

namespace {

class SpanningTreeBuffering : public LrNetBufferTest {
protected:
    /* The optimizer started with no wires, no drive resistance and no buffer delay, unless a test sets them. */
    void startBuffering()
    {
        LrNetBufferTest::startBuffering();
        lrPortWireType = db0Mwire;
        lrRowWireType = db0Mwire;
        lrColWireType = db0Mwire;
        lrDriveRes = 0.0;
        lrBufferDelay = 0.0f;
        lrBufferInCap = 0.5;
    }
    static void portCap(uint32_t type, float cap) { dbsMportCap(dbIndexedMports[type], cap); }
    static std::vector<uint32_t> trails()
    {
        std::vector<uint32_t> ts;
        for (uint32_t t = lrPT_.TrailFirst; lrtTrailExists(t); t = lrnTrail_(t)) ts.push_back(t);
        return ts;
    }
    static uint16_t mwire(float cap, float res)
    {
        uint16_t w = dbcMwire();
        dbsMwireCap(w, cap);
        dbsMwireRes(w, res);
        return w;
    }
};

} // namespace

TEST_F(SpanningTreeBuffering, TreeJoinsTheCriticalNearSinkFirstAndRoutesTheFarOneThroughIt)
{
    place(dbCell("L21"), LR_A, {{"AZ", n1}});
    uint16_t near = place(dbCell("L23"), LR_A, {{"A1", n1}});
    uint16_t far = place(dbCell("L25"), LR_A, {{"A1", n1}, {"A3", n1}});
    startBuffering();
    portCap(LR_PT_A1, 1.5f);
    portCap(LR_PT_A3, 1.5f);
    uint32_t nearPort = portOf(blockOf(near), LR_PT_A1);
    lrsPortDeparture(nearPort, 5.0f);
    lrsPortDeparture(portOf(blockOf(far), LR_PT_A1), 1.0f);
    uint32_t scheme = lrBuildScheme(net, lr0Heap);
    uint32_t graph = lrBuildTreeGraph(scheme, lrgSchemeUnbufferedPart(scheme));
    ASSERT_TRUE(lrtGraphExists(graph));
    EXPECT_EQ(lrgGraphsVertex(graph), 3u);
    lrBuildTimingTree(graph);
    EXPECT_EQ(lrgGraphsEdge(graph), 2u);
    uint32_t root = lrfGraphRootVertex(graph);
    EXPECT_EQ(lrgVertexIndex(root), 0u);
    EXPECT_EQ(lrgVertexTree(root), 0u);
    /* root -> near (2 columns) -> far (2 more): far is closer to near's half path than to the root */
    uint32_t v1 = lrfVertexPostVertex(root);
    ASSERT_TRUE(lrtVertexExists(v1));
    EXPECT_FALSE(lrtVertexExists(lrnVertexPostVertex(v1)));
    EXPECT_EQ(lrgVertexPort(v1), nearPort);
    EXPECT_EQ(lrgVertexCost(v1), 2u);
    uint32_t v2 = lrfVertexPostVertex(v1);
    ASSERT_TRUE(lrtVertexExists(v2));
    EXPECT_EQ(lroPreVertexPostVertex(v2), v1);
    EXPECT_EQ(lrgVertexCost(v2), 4u);
    EXPECT_EQ(lrgVertexNumPort(v2), 2u);
    EXPECT_TRUE(lrtEdgeExists(lrFindEdge(v1, v2)));
    EXPECT_FALSE(lrtEdgeExists(lrFindEdge(v2, v1)));
    /* no wires: each vertex's load is its ports' capacitance */
    EXPECT_DOUBLE_EQ(lrTreeDownstreamCap(root), 4.5);
    EXPECT_DOUBLE_EQ(lrgPortCdown(lrgVertexPort(v2)), 3.0);
    EXPECT_DOUBLE_EQ(lrgPortCdown(nearPort), 4.5);
    lrReleaseGraph(graph);
    lrReleaseScheme(scheme);
}

TEST_F(SpanningTreeBuffering, PruningDropsDominatedSolutionsAndKeepsEqualOnes)
{
    start();
    uint32_t v = lrCreateVertex();
    struct Soln {
        double cap, dep;
    };
    /* inserted out of order; kept in order of capacitance, then departure */
    const Soln solns[] = {{2.0, 5.0}, {1.0, 5.0}, {1.0, 5.0}, {2.0, 4.0}, {1.0, 6.0}, {3.0, 1.0}};
    for (const Soln &s : solns) {
        uint32_t id = lrCreateSoln();
        lrsSolnCdown(id, s.cap);
        lrsSolnDeparture(id, s.dep);
        lrInsertVertexSolnSorted(v, id, false);
    }
    lrPruneVertexSolns(v);
    std::vector<Soln> kept;
    for (uint32_t s = lrfVertexSoln(v); lrtSolnExists(s); s = lrnVertexSoln(s))
        kept.push_back({lrgSolnCdown(s), lrgSolnDeparture(s)});
    const std::vector<std::pair<double, double>> expected = {{1.0, 5.0}, {1.0, 5.0}, {2.0, 4.0}, {3.0, 1.0}};
    ASSERT_EQ(kept.size(), expected.size());
    for (size_t i = 0; i < kept.size(); i++) {
        EXPECT_EQ(kept[i].cap, expected[i].first) << i;
        EXPECT_EQ(kept[i].dep, expected[i].second) << i;
    }
}

TEST_F(SpanningTreeBuffering, BestRootDepartureOfExactly095OfTheDriversInsertsAndAboveInsertsNothing)
{
    /* the far sink hangs below the near one, whose buffer option (cheaper load, same departure) wins */
    static_assert(0.95 * 20.0 == 19.0, "the boundary is exact");
    struct Case {
        float driverDeparture;
        uint16_t buffers;
    };
    const Case cases[] = {{20.0f, 1}, {19.99f, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.driverDeparture);
        restart(6, 9);
        load();
        n1 = dbNet("n1");
        place(dbCell("L21"), LR_A, {{"AZ", n1}});
        uint16_t near = place(dbCell("L23"), LR_A, {{"A1", n1}});
        uint16_t far = place(dbCell("L25"), LR_A, {{"A1", n1}});
        startBuffering();
        portCap(LR_PT_A1, 1.0f);
        uint32_t nearPort = portOf(blockOf(near), LR_PT_A1), farPort = portOf(blockOf(far), LR_PT_A1);
        lrsPortDeparture(nearPort, 19.0f);
        lrsPortDeparture(farPort, 10.0f);
        lrsPortDeparture(lrfNetOutPort(net), c.driverDeparture);
        lrBufDebug = 1;
        EXPECT_EQ(lrSpanningTreeBuffer(net, lr0Heap, true), c.buffers);
        lrBufDebug = 0;
        if (c.buffers == 0) {
            EXPECT_EQ(lroNetPort(nearPort), net);
            EXPECT_EQ(lroNetPort(farPort), net);
        } else {
            uint32_t bufNet = lroNetPort(nearPort);
            ASSERT_NE(bufNet, net);
            EXPECT_EQ(lroNetPort(farPort), bufNet);
            uint32_t buffer = lroBlockOutPort(lrfNetOutPort(bufNet));
            EXPECT_EQ(dbgBlockLRBuffer(lrgBlockDbBlock(buffer)), 1u);
            /* within a column and a row of the near sink */
            EXPECT_LE(std::abs((int)lrgBlockCol(buffer) - 3), 1);
            EXPECT_LE(std::abs((int)lrgBlockRow(buffer) - 1), 1);
            checkNetPortMappings();
            /* the root's load 2 (both sinks), the best solution's the buffer's input 0.5 */
            std::string log = logText();
            EXPECT_NE(log.find("Initial Solution at Net n1 Departure 20 Cap 2\n"), std::string::npos) << log;
            EXPECT_NE(log.find("Solutions at Net n1\nDeparture 19 Cap 0.5\n"), std::string::npos) << log;
            EXPECT_NE(log.find("Best Solution at Net n1 Departure 19 Cap 0.5 \n"), std::string::npos) << log;
        }
        lrClose();
    }
}

TEST_F(SpanningTreeBuffering, TreeArcsCarryTheElmoreDelayFromTheDriverToEachLoadOfTheBlock)
{
    place(dbCell("L21"), LR_A, {{"AZ", n1}});
    uint16_t sink = place(dbCell("L23"), LR_A, {{"A1", n1}, {"A3", n1}});
    startBuffering();
    portCap(LR_PT_A1, 1.5f);
    portCap(LR_PT_A3, 1.5f);
    lrRowWireType = mwire(0.5f, 0.0f);
    lrColWireType = mwire(4.0f, 2.0f);
    lrDriveRes = 2.0;
    /* edge of 2 columns: Cap 4 / 4 x 2 = 2, Res 2 / 4 x 2 = 1; the sink's load 2 x 1.5 + 0.5 = 3.5;
       its delay 1 x (2 + 3.5) = 5.5, plus the driver's 2 x (2 + 3.5) */
    lrNetTreeArcs(net);
    std::vector<uint32_t> ts = trails();
    ASSERT_EQ(ts.size(), 2u);
    uint32_t driver = lrfNetOutPort(net);
    std::vector<uint32_t> ends;
    for (uint32_t t : ts) {
        EXPECT_EQ(lroPrePortPostTrail(t), driver);
        EXPECT_FLOAT_EQ(lrgTrailDelay(t), 16.5f);
        ends.push_back(lroPostPortPreTrail(t));
    }
    uint32_t b = blockOf(sink);
    EXPECT_TRUE((ends == std::vector<uint32_t>{portOf(b, LR_PT_A1), portOf(b, LR_PT_A3)}) ||
                (ends == std::vector<uint32_t>{portOf(b, LR_PT_A3), portOf(b, LR_PT_A1)}));
}

TEST_F(SpanningTreeBuffering, NetOf2056SinkBlocksGetsNoTreeAndTheLargeNetSchemeLeavesIt)
{
    /* every sink block at (5, 2), whose cell alone is free: the geometric split finds one octant and
       merges it back; a buffer delay beyond any gain would make the whole net one buffered part */
    dbSetOptIntVal(bufferTool(), "HiDriveThreshold", 10000);
    startBuffering();
    lrBufferDelay = 1000.0f;
    uint16_t freeCell = lrqGridCell(5, 2);
    for (uint16_t cell : lrGrid)
        if (cell != LR_GRID_NONE && cell != freeCell) dbsCellUsage(cell, LR_A | LR_F | LR_N | LR_O);
    uint32_t big = lrNewNet(dbBuildNet("big"), lr0Net, 1);
    lrNewSym(big);
    uint32_t driverBlock = lrNewBlock(DB_MCELL_LOGIC, LR_A);
    lrsBlockCol(driverBlock, 1);
    lrsBlockRow(driverBlock, 1);
    uint32_t driver = lrNewPort(driverBlock, LR_PT_AZ, db0Term);
    lrInsertNetOutPort(big, driver);
    lrsPortDbPort(driver, dbqCellMportPort(dbCell("L21"), mportOf(dbCell("L21"), "AZ")));
    for (uint32_t i = 0; i < LR_GEOMETRIC_BLOCKS; i++) {
        uint32_t b = lrNewBlock(DB_MCELL_LOGIC, LR_A);
        lrsBlockCol(b, 5);
        lrsBlockRow(b, 2);
        lrInsertNetInPort(big, lrNewPort(b, LR_PT_A1, db0Term));
    }
    ASSERT_EQ(lrNetNumSinkBlocks(big), 2056u);
    ASSERT_TRUE(lrtNetDriverRoutable(big));
    EXPECT_FALSE(lrtTreeFits(2056));
    EXPECT_TRUE(lrtTreeFits(2055));
    EXPECT_EQ(lrSpanningTreeBuffer(big, lr0Heap, true), 0u);
    /* its arcs under the spanning-tree flag are the plain ones */
    lrsNetDelay(big, 0.75f);
    lrNetTreeArcs(big);
    std::vector<uint32_t> ts = trails();
    EXPECT_EQ(ts.size(), 2056u);
    for (uint32_t t : ts) EXPECT_FLOAT_EQ(lrgTrailDelay(t), 0.75f);
    lrFreeTrails();
    std::vector<uint32_t> before = sinks(big);
    uint16_t heap = lrNewHeap();
    EXPECT_EQ(lrLargeNetScheme(big, heap, true), 0u);
    EXPECT_EQ(sinks(big), before);
    lrDestroyHeap(heap);
    /* both passes of the run complete over it */
    EXPECT_EQ(lrBufferNetsByTree(true), 0u);
    EXPECT_EQ(lrBufferNetsByHeap(true), 0u);
    EXPECT_EQ(sinks(big), before);
    EXPECT_EQ(dbgCellUsage(freeCell) & (LR_F | LR_N | LR_O), 0u);
}

TEST_F(SpanningTreeBuffering, MergeAdvancesTheListOfTheLargestDepartureAndWithoutOneTheFirstThatCan)
{
    start();
    lrDriveRes = 0.0;
    struct Soln {
        double cap, dep;
    };
    /* the root's two children with their solutions; the merged ones after pruning */
    auto merged = [](const std::vector<Soln> &first, const std::vector<Soln> &second, bool exhaustive) {
        uint32_t root = lrCreateVertex();
        for (const std::vector<Soln> *solns : {&second, &first}) {
            uint32_t child = lrCreateVertex();
            lrInsertVertexPostVertex(root, child);
            for (const Soln &s : *solns) {
                uint32_t id = lrCreateSoln();
                lrsSolnCdown(id, s.cap);
                lrsSolnDeparture(id, s.dep);
                lrsSolnBuffer(id, 0);
                lrInsertVertexSolnSorted(child, id, false);
            }
        }
        if (exhaustive) lrMergeAllCombinations(root);
        else lrMergeSolutions(root);
        std::vector<std::pair<double, double>> out;
        for (uint32_t s = lrfVertexSoln(root); lrtSolnExists(s); s = lrnVertexSoln(s)) {
            out.emplace_back(lrgSolnCdown(s), lrgSolnDeparture(s));
            size_t children = 0;
            for (uint32_t c = lrfSolnChildSoln(s); lrtChildSolnExists(c); c = lrnSolnChildSoln(c)) {
                children++;
                EXPECT_EQ(lroPreVertexPostVertex(lroVertexSoln(lroParentSolnChildSoln(c))), root);
            }
            EXPECT_EQ(children, 2u);
        }
        return out;
    };
    const std::vector<std::pair<double, double>> expected = {{2.0, 5.0}, {4.0, 4.0}, {5.0, 3.0}};
    EXPECT_EQ(merged({{1.0, 4.0}, {2.0, 3.0}}, {{1.0, 5.0}, {3.0, 1.0}}, false), expected);
    EXPECT_EQ(merged({{1.0, 4.0}, {2.0, 3.0}}, {{1.0, 5.0}, {3.0, 1.0}}, true), expected);
    /* every departure 0: the first list with a next solution advances until none has one */
    const std::vector<std::pair<double, double>> zero = {{2.0, 0.0}};
    EXPECT_EQ(merged({{1.0, 0.0}, {2.0, 0.0}}, {{1.0, 0.0}, {3.0, 0.0}}, false), zero);
}
