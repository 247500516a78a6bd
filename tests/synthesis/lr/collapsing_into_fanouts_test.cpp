/*
** Collapsing blocks into their fanouts: the composed equation, the merge
** into one fanout and its refusals, the collapse of a marked block and
** the network edits that follow it.
*/
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "lr/lrbntwk.h"
#include "lr/lrcollapse.h"
#include "lr/lrequops.h"
#include "lr/lrintmap.h"
#include "lr/lrlevel.h"
#include "lrtest.h"
#include "lrtreetest.h"

namespace {

// Builds small gate networks and checks what happens when a block is merged into the blocks that
// read it. A test first lays down gates and sinks, then calls lrBuildBNetwork so that blocks gain
// levels and fanin and fanout lists, then either marks a block for lrCollapseMarkedBlocks or calls
// lrMergeBlockIntoFanout directly. Merging gives the fanout's output net a new driver block, so
// block ids needed for comparison are read before the collapse. The marked and present maps and
// lrKeepRoot are globals, set up and reset around each test.
class Collapsing : public LrTreeTest {
protected:
    void SetUp() override
    {
        LrTreeTest::SetUp();
        lrMarkedBlocks = lrNewIntMap();
        lrPresentBlocks = lrNewIntMap();
    }
    // The reset of lrKeepRoot matters when a failed ASSERT leaves a test early, since the next
    // test would otherwise inherit the protection of root nets.
    void TearDown() override
    {
        lrKeepRoot = 0;
        lrMarkedBlocks = lrPresentBlocks = lr0Htbl;
        lrFreePoLevelArray();
        lrCurBNetwork = lr0BNetwork;
        LrTreeTest::TearDown();
    }
    // The block id serves as both key and value. Both maps need the entry: the first selects the
    // block for collapsing, and the second is expected to lose it once the block is deleted.
    static void mark(uint32_t b)
    {
        lrIntMapSet(lrMarkedBlocks, b, b);
        lrIntMapSet(lrPresentBlocks, b, b);
    }
    static bool live(uint32_t b) { return lrTestIsLive(lrClassBlock, b); }
    static long count(const std::vector<uint32_t> &v, uint32_t x) { return std::count(v.begin(), v.end(), x); }
};

// Composes t's equation with that of s = a * /b, read once plainly and once inverted. With a=1,
// b=0, c=1, s is 1, so t is 1 through LR_PT_A1 and 0 through LR_PT_A2.
TEST_F(Collapsing, ComposedEquationSubstitutesTheSourceFunction)
{
    uint32_t a = source(), b = source(), c = source();
    uint32_t s = gate(LR_PT_AZ, {{LR_PT_A1, a}, {LR_PT_A2, b}});
    struct Case {
        const char *what;
        uint32_t sType;
        bool sInverted;
    };
    for (const Case &k : {Case{"plain literal", LR_PT_A1, false}, Case{"inverted literal", LR_PT_A2, true}}) {
        uint32_t t = gate(LR_PT_AZ, {{k.sType, s}, {LR_PT_A3, c}});
        uint32_t e = lrComposeEqus(lrfNetEqu(t), lrfNetEqu(s));
        ASSERT_TRUE(lrtEquExists(e)) << k.what;
        EXPECT_EQ(lroSymEqu(e), lrfNetSym(t)) << k.what;
        bool inv = k.sInverted;
        EXPECT_TRUE(computes(e, {a, b, c}, [&](LrEvaluator &ev) {
            bool sv = ev.value(a) && !ev.value(b);
            // Comparing with inv flips s's value just for the inverted literal.
            return (sv != inv) && ev.value(c);
        })) << k.what;
        // No literal of s may remain, or the result would still depend on the net being collapsed.
        EXPECT_EQ(lrqLitEquSym(e, lrfNetSym(s)), lr0Lit) << k.what;
        // The composed equation was not inserted on a net, so the test destroys it itself.
        lrDestroyEqu(e);
    }
}

TEST_F(Collapsing, MarkedBlockIntoTwoAcceptableFanoutsIsDeleted)
{
    uint32_t a = source(), b = source(), c = source();
    uint32_t s = gate(LR_PT_AZ, {{LR_PT_A1, a}, {LR_PT_A3, b}});
    uint32_t t1 = gate(LR_PT_AZ, {{LR_PT_A1, s}, {LR_PT_A3, c}});
    uint32_t t2 = gate(LR_PT_AZ, {{LR_PT_A1, s}, {LR_PT_A2, c}});
    sink(t1);
    sink(t2);
    // The truth table has to be taken now, because the collapse replaces the drivers of t1 and t2.
    std::vector<bool> before = truth({t1, t2}, {a, b, c});
    uint32_t network = lrBuildBNetwork();
    uint32_t blocks = lrgBNetworkNumBlk(network);
    uint32_t sb = driver(s), old1 = driver(t1), old2 = driver(t2);
    mark(sb);
    // The result counts merges, not deleted blocks: s goes into t1 and t2, giving 2.
    EXPECT_EQ(lrCollapseMarkedBlocks(network), 2u);
    EXPECT_FALSE(live(sb));
    EXPECT_NE(driver(t1), old1);
    EXPECT_NE(driver(t2), old2);
    // Two old fanouts are exchanged for two new blocks, so the total falls by one, for s.
    EXPECT_EQ(lrTestLive(lrClassBlock).size(), blocks - 1);
    EXPECT_FALSE(lrtEquExists(lrfNetEqu(s)));
    EXPECT_EQ(lrIntMapFind(lrPresentBlocks, sb), 0xFFFFFFFFu);
    EXPECT_EQ(lrgBNetworkNumBlk(network), blocks - 1);
    EXPECT_EQ(truth({t1, t2}, {a, b, c}), before);
    /* the new blocks read s's fanins and feed the old fanouts */
    for (uint32_t t : {t1, t2}) {
        uint32_t nb = driver(t);
        std::vector<uint32_t> in = fanins(nb);
        for (uint32_t x : {a, b, c}) EXPECT_EQ(count(in, driver(x)), 1) << "fanin";
        EXPECT_EQ(lrgBlockNumFanin(nb), 3u);
        EXPECT_EQ(fanouts(nb).size(), 1u);
        EXPECT_EQ(lroBNetworkBlock(nb), network);
        EXPECT_EQ(count(fanouts(driver(a)), nb), 1);
    }
    EXPECT_EQ(count(fanouts(driver(a)), sb), 0);
    lrRelevelBNetwork(network);
    // With s gone, t1 reads sources alone and sits one level above them.
    EXPECT_EQ(lrgBlockLevel(driver(t1)), 1);
    EXPECT_EQ(lrgBNetworkNumLevel(network), 2);
    lrDeleteBNetwork(network);
}

// Of three fanouts just t takes s in. The register and the distant gate still read s, so its
// block, equation and net must survive a partly successful collapse.
TEST_F(Collapsing, RefusedFanoutKeepsTheBlock)
{
    uint32_t a = source(), b = source(), c = source();
    uint32_t s = gate(LR_PT_AZ, {{LR_PT_A1, a}, {LR_PT_A3, b}});
    uint32_t t = gate(LR_PT_AZ, {{LR_PT_A1, s}, {LR_PT_A3, c}});
    sink(t);
    /* a register (a primary input and output) */
    uint32_t ff = block(DB_MCELL_LOGIC, LR_Q);
    in(ff, LR_PT_C1, s);
    out(ff, LR_PT_QZ, net());
    /* a fanout two levels above */
    uint32_t far = gate(LR_PT_AZ, {{LR_PT_A1, s}, {LR_PT_A3, gate(LR_PT_AZ, {{LR_PT_A1, t}})}});
    sink(far);
    uint32_t network = lrBuildBNetwork();
    uint32_t sb = driver(s), oldT = driver(t), oldFar = driver(far);
    // Each gate on the path adds a level: s, t, the gate on t, far. That makes the distance 3.
    ASSERT_EQ(lrgBlockLevel(oldFar) - lrgBlockLevel(sb), 3);
    mark(sb);
    EXPECT_EQ(lrCollapseMarkedBlocks(network), 1u);
    EXPECT_TRUE(live(sb));
    EXPECT_NE(driver(t), oldT);
    EXPECT_EQ(driver(far), oldFar);
    std::vector<uint32_t> outs = fanouts(sb);
    EXPECT_EQ(count(outs, ff), 1);
    EXPECT_EQ(count(outs, oldFar), 1);
    EXPECT_EQ(count(outs, driver(t)), 0);
    // The stored count must agree with the list after t's old block has been unlinked.
    EXPECT_EQ(lrgBlockNumFanout(sb), (uint32_t)outs.size());
    EXPECT_TRUE(lrtEquExists(lrfNetEqu(s)));
    lrDeleteBNetwork(network);
}

TEST_F(Collapsing, KeepRootProtectsARootNet)
{
    uint32_t a = source(), b = source();
    uint32_t s = gate(LR_PT_AZ, {{LR_PT_A1, a}, {LR_PT_A3, b}});
    uint32_t t = gate(LR_PT_AZ, {{LR_PT_A1, s}});
    sink(t);
    lrsNetRoot(s, 1);
    uint32_t network = lrBuildBNetwork();
    lrKeepRoot = 1;
    mark(driver(s));
    EXPECT_EQ(lrCollapseMarkedBlocks(network), 0u);
    EXPECT_TRUE(live(driver(s)));
    lrKeepRoot = 0;
    // The same pair merges once lrKeepRoot is 0, which shows that the gates themselves were no
    // obstacle.
    EXPECT_NE(lrMergeBlockIntoFanout(driver(s), driver(t)), lr0Block);
    lrDeleteBNetwork(network);
}

// Substituting s = a * b into s OR NOT s gives a function that is 1 for every input, so the new
// block needs an AZ output but no input port.
TEST_F(Collapsing, ConstantOneBecomesTheConstantCover)
{
    uint32_t a = source(), b = source();
    uint32_t s = gate(LR_PT_AZ, {{LR_PT_A1, a}, {LR_PT_A3, b}});
    uint32_t t = gate(LR_PT_AZ, {{LR_PT_A1, s}});
    sink(t);
    /* t computes s OR NOT s */
    uint32_t old = lrfNetEqu(t);
    // The old equation is taken off the net before it is destroyed, which leaves the net free for
    // the hand-built one.
    lrRemoveNetEqu(t, old);
    lrDestroyEqu(old);
    uint32_t op = lrNewOp(LR_OP_OR, 0);
    lrAppendOpOp(op, lrNewLitOp(lrfNetSym(s), 0));
    lrAppendOpOp(op, lrNewLitOp(lrfNetSym(s), 1));
    lrInsertNetEqu(t, lrNewEqu(lrfNetSym(t), op));
    uint32_t network = lrBuildBNetwork();
    uint32_t nb = lrMergeBlockIntoFanout(driver(s), driver(t));
    ASSERT_NE(nb, lr0Block);
    EXPECT_EQ(driver(t), nb);
    EXPECT_TRUE(lrEquIsOne(lrfNetEqu(t)));
    EXPECT_EQ(lrgPortType(lrfBlockOutPort(nb)), (uint32_t)LR_PT_AZ);
    EXPECT_FALSE(lrtPortExists(lrfBlockInPort(nb)));
    lrDeleteBNetwork(network);
}

// Here t = (g * a) * g, so g reaches the merged block both through s and directly. It must appear
// once in the fanin list and once in g's fanout list.
TEST_F(Collapsing, SharedFaninConnectedOnce)
{
    uint32_t g = source(), a = source();
    uint32_t s = gate(LR_PT_AZ, {{LR_PT_A1, g}, {LR_PT_A3, a}});
    uint32_t t = gate(LR_PT_AZ, {{LR_PT_A1, s}, {LR_PT_A3, g}});
    sink(t);
    uint32_t network = lrBuildBNetwork();
    uint32_t nb = lrMergeBlockIntoFanout(driver(s), driver(t));
    ASSERT_NE(nb, lr0Block);
    EXPECT_EQ(count(fanins(nb), driver(g)), 1);
    EXPECT_EQ(count(fanouts(driver(g)), nb), 1);
    EXPECT_EQ(lrgBlockNumFanin(nb), (uint32_t)fanins(nb).size());
    lrDeleteBNetwork(network);
}

// Fanin lists may hold duplicates: adding y twice counts 2, and one removal takes away a single
// entry. Removing a block that is not in the list changes nothing, so the second lrRemoveBFanout
// leaves the count at 0.
TEST_F(Collapsing, NetworkEditsKeepTheCounts)
{
    uint32_t x = block(), y = block();
    lrAddBFanin(x, y);
    lrAddBFanin(x, y);
    lrAddBFanout(y, x);
    EXPECT_EQ(lrgBlockNumFanin(x), 2u);
    lrRemoveBFanin(x, y);
    EXPECT_EQ(lrgBlockNumFanin(x), 1u);
    lrRemoveBFanin(x, x);
    EXPECT_EQ(lrgBlockNumFanin(x), 1u);
    lrRemoveBFanout(y, x);
    lrRemoveBFanout(y, x);
    EXPECT_EQ(lrgBlockNumFanout(y), 0u);
    EXPECT_EQ(fanins(x), std::vector<uint32_t>{y});
}

} // namespace
