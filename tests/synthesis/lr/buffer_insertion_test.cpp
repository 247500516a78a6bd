/*
** buffer_insertion_test.cpp -- buffers put into a free fragment of a placed
** logic cell, sinks moved onto the buffer's net with their cell and block
** ports, path panes spliced, trails rewired, and arrivals and departures
** updated around a buffered net with the heap re-keyed.
*/
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lr/lrheap.h"
#include "lr/lrnewbuff.h"
#include "lr/lrpath.h"
#include "lrbuftest.h"
#include "lrnettest.h"

namespace {

class BufferInsertion : public LrBufferTest {
protected:
    /* n1 driven from L11, loaded by L33 (A1 and A3) and L35 (A1). */
    void SetUp() override
    {
        LrBufferTest::SetUp();
        load();
        n1 = dbNet("n1");
        l11 = place(dbCell("L11"), LR_A, {{"A1", dbNet("a")}, {"AZ", n1}});
        l33 = place(dbCell("L33"), LR_A, {{"A1", n1}, {"A3", n1}, {"AZ", dbNet("n2")}});
        l35 = place(dbCell("L35"), LR_A, {{"A1", n1}, {"AZ", dbNet("y")}});
        start();
        net = lrqNetDbNet(n1);
    }
    uint32_t n1 = 0, net = 0;
    uint16_t l11 = 0, l33 = 0, l35 = 0;
};

} // namespace

TEST_F(BufferInsertion, FirstFreeFragmentOfTheCellTakesTheBuffer)
{
    struct Case {
        uint16_t used;
        uint32_t in, out;
        std::vector<uint32_t> ties;
    };
    const std::vector<Case> cases = {
        {0, LR_PT_A1, LR_PT_AZ, {}},                        /* A free: A even when F is free too */
        {LR_A, LR_PT_F1, LR_PT_FZ, {}},                     /* F next */
        {LR_A | LR_F, LR_PT_E1, LR_PT_NZ, {LR_PT_NP}},      /* N with NP tied low */
        {LR_A | LR_F | LR_N, LR_PT_C1, LR_PT_OZ, {LR_PT_MP, LR_PT_OP, LR_PT_OS}}, /* O with three ties */
    };
    const char *cells[] = {"L22", "L24", "L26", "L28"};
    for (size_t i = 0; i < cases.size(); i++) {
        const Case &c = cases[i];
        uint16_t cell = dbCell(cells[i]);
        dbsCellUsage(cell, c.used);
        uint32_t bufNet = lr0Net, buffer = lr0Block;
        lrInsertBuffer(net, cell, &bufNet, &buffer, true);
        ASSERT_TRUE(lrtNetExists(bufNet)) << i;
        ASSERT_TRUE(lrtBlockExists(buffer)) << i;
        uint16_t frag = dbgMportTypeUsage((int32_t)c.out);
        EXPECT_EQ(dbgCellUsage(cell), c.used | frag) << i;
        EXPECT_EQ(lrgBlockUsage(buffer), frag) << i;
        uint16_t dbBlock = lrgBlockDbBlock(buffer);
        ASSERT_NE(dbBlock, db0Block);
        EXPECT_EQ(dboCellBlock(dbBlock), cell);
        EXPECT_EQ(dbgBlockLRBuffer(dbBlock), 1u);
        uint16_t col = 0, row = 0;
        lrqDbCellColRow(cell, &col, &row);
        EXPECT_EQ(lrgBlockCol(buffer), col);
        EXPECT_EQ(lrgBlockRow(buffer), row);
        /* the input on the buffered net, the ties on the constant 0 net, the output driving the new net */
        uint32_t in = portOf(buffer, c.in), out = portOf(buffer, c.out);
        ASSERT_TRUE(lrtPortExists(in));
        EXPECT_EQ(lroNetPort(in), net);
        EXPECT_EQ(lroNetPort(out), bufNet);
        EXPECT_EQ(lrfNetOutPort(bufNet), out);
        EXPECT_EQ(lrgPortDbPort(in), dbqCellMportPort(cell, dbqMportOfType(c.in)));
        EXPECT_EQ(dboNetPort(lrgPortDbPort(in)), n1);
        uint32_t dbBuf = lrgNetDbNet(bufNet);
        EXPECT_EQ(dboNetPort(lrgPortDbPort(out)), dbBuf);
        EXPECT_EQ(netPorts(dbBuf), std::vector<uint32_t>{lrgPortDbPort(out)});
        EXPECT_EQ(dboNetBort(dbqBortBlockMport(dbBlock, dbqMportOfType(c.out))), dbBuf);
        EXPECT_EQ(dbgNetInserted(dbBuf), 1u);
        EXPECT_EQ(netName(dbBuf).rfind("n1_LRBUF", 0), 0u) << netName(dbBuf);
        size_t ties = 0;
        for (uint32_t p = lrfBlockInPort(buffer); lrtPortExists(p); p = lrnBlockInPort(p)) {
            if (p == in) continue;
            ties++;
            EXPECT_EQ(lroNetPort(p), lrGndNet);
            EXPECT_EQ(dboNetPort(lrgPortDbPort(p)), gnd());
            EXPECT_NE(std::find(c.ties.begin(), c.ties.end(), lrgPortType(p)), c.ties.end()) << lrgPortType(p);
        }
        EXPECT_EQ(ties, c.ties.size()) << i;
    }
    /* all four fragments used: nothing is made and the out values stay */
    uint16_t full = dbCell("L42");
    dbsCellUsage(full, LR_A | LR_F | LR_N | LR_O);
    uint32_t bufNet = 77, buffer = 88;
    size_t blocks = lrPT_.BlockUsed;
    lrInsertBuffer(net, full, &bufNet, &buffer, true);
    EXPECT_EQ(bufNet, 77u);
    EXPECT_EQ(buffer, 88u);
    EXPECT_EQ(lrPT_.BlockUsed, blocks);
}

TEST_F(BufferInsertion, SinksOfOneBlockMoveTogetherWithTheirCellAndBlockPorts)
{
    uint32_t bufNet = lr0Net, buffer = lr0Block;
    lrInsertBuffer(net, dbCell("L24"), &bufNet, &buffer, true);
    uint32_t sinkBlock = blockOf(l33);
    lrMoveSinksToBuffer(portOf(sinkBlock, LR_PT_A3), net, bufNet, false, buffer, true);
    /* both of L33's ports moved, L35's stays with the buffer's input */
    std::vector<uint32_t> moved = sinks(bufNet);
    ASSERT_EQ(moved.size(), 2u);
    for (uint32_t p : moved) {
        EXPECT_EQ(lroBlockInPort(p), sinkBlock);
        EXPECT_EQ(lroNetPort(p), bufNet);
    }
    uint32_t dbBuf = lrgNetDbNet(bufNet);
    EXPECT_EQ(dboNetPort(cellPort(dbCell("L33"), "A1")), dbBuf);
    EXPECT_EQ(dboNetPort(cellPort(dbCell("L33"), "A3")), dbBuf);
    EXPECT_EQ(dboNetBort(dbqBortBlockMport(l33, mportOf(dbCell("L33"), "A1"))), dbBuf);
    EXPECT_EQ(dboNetPort(cellPort(dbCell("L35"), "A1")), n1);
    EXPECT_EQ(lrNetNumSinks(net), 2u); /* L35's A1 and the buffer's input */
    EXPECT_EQ(netPorts(dbBuf).size(), 3u);
    EXPECT_EQ(dbgBlockMakeNoPorts(l33), 0u);
    /* without writing, the blocks are marked to be rebuilt from their ports */
    uint32_t bufNet2 = lr0Net, buffer2 = lr0Block;
    lrInsertBuffer(net, dbCell("L26"), &bufNet2, &buffer2, false);
    EXPECT_EQ(lrgBlockDbBlock(buffer2), db0Block);
    lrMoveSinksToBuffer(portOf(blockOf(l35), LR_PT_A1), net, bufNet2, false, buffer2, false);
    EXPECT_EQ(dbgBlockMakeNoPorts(l35), 1u);
    EXPECT_EQ(dboNetPort(cellPort(dbCell("L35"), "A1")), lrgNetDbNet(bufNet2));
    EXPECT_EQ(dboNetBort(dbqBortBlockMport(l35, mportOf(dbCell("L35"), "A1"))), n1);
}

TEST_F(BufferInsertion, PathPanesGetAStepOnTheBufferNet)
{
    /* a path a -> n1 -> n2: the n1 pane is followed by one on L33's output net */
    uint16_t path = dbcPath();
    uint16_t pa = dbBuildPane(dbNet("a"), path, 1, 0.5f);
    uint16_t pn1 = dbBuildPane(n1, path, 0, 0.5f);
    uint16_t pn2 = dbBuildPane(dbNet("n2"), path, 1, 0.5f);
    /* a second path n1 -> y through L35, which keeps its sink */
    uint16_t path2 = dbcPath();
    uint16_t qn1 = dbBuildPane(n1, path2, 1, 0.5f);
    uint16_t qy = dbBuildPane(dbNet("y"), path2, 0, 0.5f);
    uint32_t bufNet = lr0Net, buffer = lr0Block;
    lrInsertBuffer(net, dbCell("L24"), &bufNet, &buffer, true);
    lrMoveSinksToBuffer(portOf(blockOf(l33), LR_PT_A1), net, bufNet, false, buffer, true);
    lrCopyPathPanes(net, bufNet);
    EXPECT_EQ(dbfPathPane(path), pa);
    EXPECT_EQ(dbnPathPane(pa), pn1);
    uint16_t step = dbnPathPane(pn1);
    ASSERT_NE(step, pn2);
    EXPECT_EQ(dboNetPane(step), lrgNetDbNet(bufNet));
    EXPECT_EQ(dboPathPane(step), path);
    EXPECT_EQ(dbgPaneRising(step), 0u);
    EXPECT_EQ(dbgPaneDelay(step), 0.0f);
    EXPECT_EQ(dbnPathPane(step), pn2);
    EXPECT_EQ(dbnPathPane(qn1), qy);
    /* the bypass repair's splice may invert the edge */
    uint16_t inv = lrSplicePathPane(qn1, qy, lrgNetDbNet(bufNet), true);
    EXPECT_EQ(dbgPaneRising(inv), 0u);
    EXPECT_EQ(dbnPathPane(qn1), inv);
    EXPECT_EQ(dbnPathPane(inv), qy);
}

TEST_F(BufferInsertion, TrailsRunThroughTheBufferToTheMovedSinks)
{
    lrsNetDelay(net, 0.7f);
    lrBuildTrails(false);
    uint32_t driver = lrfNetOutPort(net);
    uint32_t bufNet = lr0Net, buffer = lr0Block;
    lrInsertBuffer(net, dbCell("L24"), &bufNet, &buffer, true);
    lrsNetDelay(bufNet, 0.3f);
    lrMoveSinksToBuffer(portOf(blockOf(l33), LR_PT_A1), net, bufNet, false, buffer, true);
    lrDestroyDriverTrails(net, bufNet);
    lrNewBufferTrails(net, buffer, bufNet);
    std::vector<std::pair<uint32_t, float>> fromDriver;
    for (uint32_t t = lrfPortPostTrail(driver); lrtTrailExists(t); t = lrnPortPostTrail(t))
        fromDriver.push_back({lroPostPortPreTrail(t), lrgTrailDelay(t)});
    uint32_t bufIn = portOf(buffer, LR_PT_A1), bufOut = portOf(buffer, LR_PT_AZ);
    uint32_t l35a1 = portOf(blockOf(l35), LR_PT_A1);
    /* the driver reaches L35 as before and the buffer's input at no delay */
    ASSERT_EQ(fromDriver.size(), 2u);
    EXPECT_NE(std::find(fromDriver.begin(), fromDriver.end(), std::make_pair(l35a1, 0.7f)), fromDriver.end());
    EXPECT_NE(std::find(fromDriver.begin(), fromDriver.end(), std::make_pair(bufIn, 0.0f)), fromDriver.end());
    /* the buffer's own arc, then its output to both moved sinks with the buffer net's delay */
    ASSERT_TRUE(lrtTrailExists(lrfPortPostTrail(bufIn)));
    EXPECT_EQ(lroPostPortPreTrail(lrfPortPostTrail(bufIn)), bufOut);
    std::vector<uint32_t> reached;
    for (uint32_t t = lrfPortPostTrail(bufOut); lrtTrailExists(t); t = lrnPortPostTrail(t)) {
        reached.push_back(lroPostPortPreTrail(t));
        EXPECT_EQ(lrgTrailDelay(t), 0.3f);
    }
    EXPECT_EQ(reached.size(), 2u);
    lrsNetDelay(net, 0.9f);
    lrSetNetTrailDelays(net);
    for (uint32_t t = lrfPortPostTrail(driver); lrtTrailExists(t); t = lrnPortPostTrail(t))
        EXPECT_EQ(lrgTrailDelay(t), 0.9f);
    /* the other rewiring: the driver straight to the buffer net's loads, the buffer's own arcs gone */
    lrRewireBufferTrails(net, buffer, bufNet);
    EXPECT_FALSE(lrtTrailExists(lrfPortPostTrail(bufIn)));
    reached.clear();
    for (uint32_t t = lrfPortPostTrail(driver); lrtTrailExists(t); t = lrnPortPostTrail(t)) {
        reached.push_back(lroPostPortPreTrail(t));
        EXPECT_EQ(lrgTrailDelay(t), 0.9f);
        EXPECT_EQ(lroNetPort(lroPostPortPreTrail(t)), bufNet);
    }
    EXPECT_EQ(reached.size(), 2u);
}

TEST_F(BufferInsertion, PortCountsAndChipDatabasePortsCheckTheirLists)
{
    EXPECT_EQ(lrNetNumSinks(net), 3u);
    EXPECT_EQ(lrNetNumDrivers(net), 1u);
    uint32_t a1 = portOf(blockOf(l35), LR_PT_A1);
    EXPECT_EQ(lrDbPortOfPort(a1), cellPort(dbCell("L35"), "A1"));
    /* a port of a block without a chip-database block answers its own DbPort */
    uint32_t b = lrNewBlock(1, LR_A);
    uint32_t p = lrNewPort(b, LR_PT_A2, db0Term);
    lrsPortDbPort(p, cellPort(dbCell("L44"), "A2"));
    EXPECT_EQ(lrDbPortOfPort(p), cellPort(dbCell("L44"), "A2"));
    lrsPortDbPort(p, db0Port);
    EXPECT_LR_ASSERT(lrDbPortOfPort(p), "dbtPortExists(dbPort)");
    /* a DbPort that is not the block's cell port */
    lrsPortDbPort(a1, cellPort(dbCell("L44"), "A1"));
    EXPECT_LR_ASSERT(lrDbPortOfPort(a1),
                     "dbtPortExists(lrgPortDbPort(port)) ? lrgPortDbPort(port) == dbPort : DDTRUE");
    /* a driver listed among the sinks */
    lrInsertNetInPort(net, lrfBlockOutPort(blockOf(l33)));
    EXPECT_LR_ASSERT(lrNetNumSinks(net), "lrtPortIsInput(port)");
}

namespace {

/* Nets re-keyed by the timing update, in call order. */
std::vector<uint32_t> rekeyed;
void recordRekey(uint32_t net, uint16_t) { rekeyed.push_back(net); }

} // namespace

TEST_F(BufferInsertion, TimingUpdateWalksTheConesAroundTheBufferedNet)
{
    /* p0 (start) -> i -> d drives the net N; N loads s1 (an end point with a
       trail beyond it) and s2, whose block drives M; M loads s3, which a
       start point r also reaches */
    auto port = [](uint32_t block, uint32_t type, uint32_t n, bool input) {
        uint32_t p = lrNewPort(block, type, db0Term);
        if (input) lrInsertNetInPort(n, p);
        else if (lrtNetExists(n)) lrInsertNetOutPort(n, p);
        return p;
    };
    uint32_t P = lrNewNet(db0Net, lr0Net, 1), N = lrNewNet(db0Net, lr0Net, 1), M = lrNewNet(db0Net, lr0Net, 1);
    uint32_t K = lrNewNet(db0Net, lr0Net, 1);
    uint32_t b0 = lrNewBlock(1, LR_A), b1 = lrNewBlock(1, LR_A), b2 = lrNewBlock(1, LR_A), b3 = lrNewBlock(1, LR_A);
    uint32_t bp = lrNewBlock(1, LR_A), br = lrNewBlock(1, LR_A), bx = lrNewBlock(1, LR_A);
    uint32_t p0 = port(bp, LR_PT_AZ, P, false), i = port(b0, LR_PT_A1, P, true), d = port(b0, LR_PT_AZ, N, false);
    uint32_t s1 = port(b1, LR_PT_A1, N, true), s2 = port(b2, LR_PT_A1, N, true), o2 = port(b2, LR_PT_AZ, M, false);
    uint32_t s3 = port(b3, LR_PT_A1, M, true), r = port(br, LR_PT_AZ, K, false), x = port(bx, LR_PT_A2, K, true);
    lrNewTrail(p0, i, 1.0f);
    lrNewTrail(i, d, 0.5f);
    lrNewTrail(d, s1, 1.0f);
    lrNewTrail(d, s2, 2.0f);
    lrNewTrail(s2, o2, 0.5f);
    lrNewTrail(o2, s3, 1.0f);
    lrNewTrail(r, s3, 0.25f);
    lrNewTrail(s1, x, 4.0f);
    auto flag = [](uint32_t p, uint8_t f) { lrsPortFlags(p, (uint8_t)(lrgPortFlags(p) | f)); };
    flag(p0, LR_PORT_START);
    flag(r, LR_PORT_START);
    flag(s1, LR_PORT_END | LR_PORT_DEP_FIXED);
    lrsPortArrival(d, 3.0f);
    lrsPortArrival(r, 9.0f); /* not fixed: a start point counts only its trail */
    lrsPortArrival(x, 100.0f);
    lrsPortDeparture(s1, 2.0f);
    lrsPortDeparture(s2, 4.0f);
    uint32_t bin = lrCreateBin();
    lrsBinType(bin, 0);
    lrInsertNetBufferedBin(N, bin);
    lrInsertBinPort(bin, s2);
    rekeyed.clear();
    lrUpdateTimingAroundNet(N, lr0Heap, recordRekey);
    /* forward: the end point gets its arrival and stops the walk */
    EXPECT_FLOAT_EQ(lrgPortArrival(s1), 4.0f);
    EXPECT_FLOAT_EQ(lrgPortArrival(x), 100.0f);
    EXPECT_FLOAT_EQ(lrgPortArrival(s2), 5.0f);
    EXPECT_FLOAT_EQ(lrgPortArrival(o2), 5.5f);
    EXPECT_FLOAT_EQ(lrgPortArrival(s3), 6.5f);
    /* backward from the bin's port: the fixed departure of the end point counts */
    EXPECT_FLOAT_EQ(lrgPortDeparture(d), 6.0f);
    EXPECT_FLOAT_EQ(lrgPortDeparture(i), 6.5f);
    EXPECT_FLOAT_EQ(lrgPortDeparture(p0), 7.5f);
    /* only M's driver changed among the other nets' outputs */
    EXPECT_EQ(rekeyed, std::vector<uint32_t>{M});
    for (uint32_t p : {p0, i, d, s1, s2, o2, s3, r, x}) EXPECT_EQ(lrgPortLevel(p), 0u);
}

TEST_F(BufferInsertion, RekeyedNetsStayInTheHeapWhileTheyHaveEnoughSinks)
{
    dbSetOptIntVal(bufferTool(), "Buf_FanoutBuffer", 3);
    lrSetBufferingBounds();
    uint32_t driver = lrfNetOutPort(net);
    lrsPortArrival(driver, 2.0f);
    lrsPortDeparture(driver, 3.0f);
    uint16_t heap = lrNewHeap();
    /* three sinks: in the heap with (2 + 3) x 3 */
    lrRekeyNetInHeap(net, heap);
    ASSERT_TRUE(lrtHentryExists(lrgNetHentry(net)));
    EXPECT_EQ(lrgHentryCost(lrgNetHentry(net)), 15);
    lrsPortDeparture(driver, 5.0f);
    lrRekeyNetInHeap(net, heap);
    EXPECT_EQ(lrgHeapTail(heap), 1u);
    EXPECT_EQ(lrgHentryCost(lrgNetHentry(net)), 21);
    /* one sink fewer: out of the heap */
    lrRemoveNetInPort(net, lrfNetInPort(net));
    lrRekeyNetInHeap(net, heap);
    EXPECT_EQ(lrgHeapTail(heap), 0u);
    EXPECT_FALSE(lrtHentryExists(lrgNetHentry(net)));
    lrHeapInsertNet(net, heap);
    EXPECT_EQ(lrgHeapTail(heap), 0u);
    /* an excluded net never enters */
    dbSetOptIntVal(bufferTool(), "Buf_FanoutBuffer", 2);
    lrSetBufferingBounds();
    lrsNetFlags(net, (uint16_t)(lrgNetFlags(net) | LR_NET_NO_BUFFER));
    lrHeapInsertNet(net, heap);
    EXPECT_EQ(lrgHeapTail(heap), 0u);
    lrsNetFlags(net, (uint16_t)(lrgNetFlags(net) & ~LR_NET_NO_BUFFER));
    lrHeapInsertNet(net, heap);
    EXPECT_EQ(lrgHeapTail(heap), 1u);
    /* the heap dump: one line per entry and an empty line */
    lrLogNetHeap(heap);
    EXPECT_NE(logText().find("Net n1 Cost 14\n\n"), std::string::npos) << logText();
}

TEST_F(BufferInsertion, SharedRegisterControlsMoveByCellPositionAndTheirCellPortOnce)
{
    /* family 1: L37 holds two register blocks whose QC share the cell's one QC port (no fragment there) */
    lrClose();
    family(1);
    uint16_t cell = dbCell("L37");
    uint16_t q1 = place(cell, LR_Q, {{"QC", n1}, {"QZ", dbBuildNet("q")}});
    uint16_t q2 = place(cell, LR_Q, {{"QC", n1}});
    start();
    net = lrqNetDbNet(n1);
    uint32_t bufNet = lr0Net, buffer = lr0Block;
    lrInsertBuffer(net, dbCell("L24"), &bufNet, &buffer, true);
    uint32_t qc1 = portOf(blockOf(q1), LR_PT_QC), qc2 = portOf(blockOf(q2), LR_PT_QC);
    lrMoveSinksToBuffer(qc1, net, bufNet, true, buffer, true);
    EXPECT_EQ(lroNetPort(qc1), bufNet);
    EXPECT_EQ(lroNetPort(qc2), bufNet);
    uint32_t dbBuf = lrgNetDbNet(bufNet);
    EXPECT_EQ(dboNetPort(cellPort(cell, "QC")), dbBuf);
    EXPECT_EQ(dboNetBort(dbqBortBlockMport(q1, mportOf(cell, "QC"))), dbBuf);
    EXPECT_EQ(dboNetBort(dbqBortBlockMport(q2, mportOf(cell, "QC"))), dbBuf);
    /* the A-gate loads of the net stay */
    EXPECT_EQ(lrNetNumSinks(net), 4u);
    family(6);
}
