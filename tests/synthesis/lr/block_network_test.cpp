/*
** Block network: classification of the blocks, fanin and fanout records,
** wave levels, loop cutting, level groups, primary-output levels and
** their array, the deletion, and the node networks' waves.
*/
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "db/dbbuilddesign.h"
#include "lr/lrbntwk.h"
#include "lrtest.h"
#include "lrtreetest.h"

namespace {

// Builds small netlists with the fixture's gate, net, source and sink helpers, runs
// lrBuildBNetwork over them, and reads the outcome back from the blocks, the network's lists and
// the PoLevel records. Wiring has to be in place before the build, since levels, features and
// neighbour records are derived there. The current network and the PoLevel array are global state,
// so TearDown releases what a test leaves behind. Two tests fill PoLevel records by hand to
// exercise the array alone, and the last one runs the separate levelizers on hand-made nodes and
// edges.
class BlockNetwork : public LrTreeTest {
protected:
    void TearDown() override
    {
        // A test may have deleted its network already, which leaves lrCurBNetwork at lr0BNetwork,
        // so the deletion runs only for a network that still exists while lrPT_ is started.
        if (lrtBNetworkExists(lrCurBNetwork) && lrPT_.Started) lrDeleteBNetwork(lrCurBNetwork);
        // Reset even when the deletion was skipped, or the next test would begin with a stale
        // handle.
        lrCurBNetwork = lr0BNetwork;
        lrFreePoLevelArray();
        LrTreeTest::TearDown();
    }
    /* A one-input AND gate (a buffer) on the net. */
    static uint32_t buf(uint32_t n) { return gate(LR_PT_AZ, {{LR_PT_A1, n}}); }
    static uint32_t inv(uint32_t n) { return gate(LR_PT_AZ, {{LR_PT_A2, n}}); }
    /* The PoLevel holding the block, none when it is in none. */
    static uint32_t poLevelOf(uint32_t b)
    {
        // Found by searching the lists of the live records; the first match is returned, so a
        // block listed in two levels would not show up here.
        for (uint32_t pl : lrTestLive(lrClassPoLevel))
            for (uint32_t x = lrfPoLevelBlock(pl); lrtBlockExists(x); x = lrnPoLevelBlock(x))
                if (x == b) return pl;
        return lr0PoLevel;
    }
};

// A primary output stays at level 0 itself, and its distance is kept as the depth of its PoLevel
// instead: source 0, a 1, b 2, hence depth 3 for the sink.
TEST_F(BlockNetwork, ChainLevelsAndPrimaryOutputDepth)
{
    uint32_t a = buf(source());
    uint32_t b = buf(a);
    uint32_t po = sink(b);
    uint32_t network = lrBuildBNetwork();
    EXPECT_EQ(lrgBlockLevel(driver(a)), 1);
    EXPECT_EQ(lrgBlockLevel(driver(b)), 2);
    EXPECT_EQ(lrgBlockLevel(po), 0);
    uint32_t pl = poLevelOf(po);
    ASSERT_NE(pl, lr0PoLevel);
    EXPECT_EQ(lrgPoLevelDepth(pl), 3);
    // The level count follows the deepest PoLevel, 3, and not the highest block level, 2.
    EXPECT_EQ(lrgBNetworkNumLevel(network), 3);
    EXPECT_EQ(lrgBNetworkHasLoop(network), 0u);
    EXPECT_EQ(lrgBNetworkNumBlk(network), 4u);
    // Outside a ring both fields equal the block's level; TwoInverterRingIsCut shows Dummy1 at -1
    // for blocks in a ring.
    EXPECT_EQ(lrgBlockDummy1(driver(b)), 2);
    EXPECT_EQ(lrgBlockDummy2(driver(b)), 2);
    /* each group holds exactly the network blocks of its level */
    for (uint32_t lv = lrfBNetworkBLevel(network); lrtBLevelExists(lv); lv = lrnBNetworkBLevel(lv)) {
        uint32_t n = 0;
        // Counted afresh from the network's whole block list, so the number stored in the group is
        // checked against an independent source.
        for (uint32_t x = lrfBNetworkBlock(network); lrtBlockExists(x); x = lrnBNetworkBlock(x))
            if (lrgBlockLevel(x) == lrgBLevelDepth(lv)) n++;
        EXPECT_EQ(lrgBLevelNumBlk(lv), n) << "level " << lrgBLevelDepth(lv);
    }
}

// The fanins stand at levels 1 and 2, so x must get 2 + 1 = 3. Code that kept the last fanin
// instead of the highest would give 2 when the deep one comes first, which is why both orders are
// tried.
TEST_F(BlockNetwork, LevelIsOneAboveTheHighestFaninInEitherOrder)
{
    for (bool deepFirst : {false, true}) {
        uint32_t one = buf(source());
        uint32_t two = buf(buf(source()));
        uint32_t x = deepFirst ? gate(LR_PT_AZ, {{LR_PT_A1, two}, {LR_PT_A3, one}})
                               : gate(LR_PT_AZ, {{LR_PT_A1, one}, {LR_PT_A3, two}});
        sink(x);
        uint32_t network = lrBuildBNetwork();
        EXPECT_EQ(lrgBlockLevel(driver(x)), 3) << deepFirst;
        // Clears levels, features and neighbour records so that the second pass does not build on
        // top of the first network.
        lrDeleteBNetwork(network);
    }
}

TEST_F(BlockNetwork, ClassificationOfBlocks)
{
    /* two outputs: several outputs and a primary input */
    uint32_t mo = block(DB_MCELL_LOGIC, 99);
    in(mo, LR_PT_A1, source());
    uint32_t moA = net(), moF = net();
    out(mo, LR_PT_AZ, moA);
    out(mo, LR_PT_FZ, moF);
    sink(moA);
    sink(moF);
    /* a register output on a logic cell */
    uint32_t ff = block(DB_MCELL_LOGIC, LR_Q);
    in(ff, LR_PT_C1, source());
    uint32_t q = net();
    uint32_t qPort = out(ff, LR_PT_QZ, q);
    sink(q);
    /* the only output on a design output net */
    uint32_t dbOut = dbBuildNet("dout");
    dbsNetDirection(dbOut, 2);
    uint32_t outNet = net(dbOut);
    uint32_t po = driver(gate(LR_PT_AZ, {{LR_PT_A1, source()}}, outNet));
    sink(outNet);
    /* nothing in, nothing out */
    uint32_t lone = block(DB_MCELL_LOGIC, LR_A);
    /* a black box with a fanin and a fanout */
    uint32_t bbNet = buf(source());
    uint32_t bb = driver(bbNet);
    // Only the flag sets this block apart from an ordinary buffer. It is neither PI nor PO, so it
    // still gets level 1 from its source.
    lrsBlockFlags(bb, 0x10);
    sink(bbNet);

    lrBuildBNetwork();
    struct Case {
        const char *what;
        uint32_t block;
        // Only the bits in the mask are compared. A bit in the mask but absent from features must
        // be clear, as PO is for the block with two outputs; bits outside the mask are left open.
        uint32_t mask;
        uint32_t features;
    };
    const uint32_t pads = LR_BF_IN_PAD | LR_BF_OUT_PAD;
    const Case cases[] = {
        {"two outputs", mo, LR_BF_PI | LR_BF_PO | LR_BF_MO | pads, LR_BF_PI | LR_BF_MO},
        {"register output", ff, LR_BF_PI | LR_BF_PO | LR_BF_FF | pads, LR_BF_PI | LR_BF_PO | LR_BF_FF},
        {"design output net", po, LR_BF_PI | LR_BF_PO | pads, LR_BF_PO | LR_BF_OUT_PAD},
        {"isolated", lone, 0x3FF, LR_BF_PI | LR_BF_PO | pads},
        {"black box", bb, LR_BF_PI | LR_BF_PO | LR_BF_BB, LR_BF_BB},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(lrgBlockFeatures(c.block) & c.mask, c.features) << c.what;
        // Blocks that start or end paths are held at level 0. The black box has neither bit, so
        // its level is checked separately below.
        if (c.features & (LR_BF_PI | LR_BF_PO)) {
            EXPECT_EQ(lrgBlockLevel(c.block), 0) << c.what;
        }
    }
    EXPECT_EQ(lrgBlockLevel(bb), 1);
    // The register's output port ends one path and starts the next, so it carries both flags.
    EXPECT_EQ(lrgPortFlags(qPort) & (LR_PF_START | LR_PF_END), LR_PF_START | LR_PF_END);
    uint32_t network = lrCurBNetwork;
    EXPECT_EQ(lrgBNetworkNumMo(network), 1u);
    EXPECT_EQ(lrgBNetworkNumFf(network), 1u);
    EXPECT_EQ(lrgBNetworkNumBb(network), 1u);
}

// Records stand for neighbouring blocks and not for connections: two nets from one driver, or one
// net on two inputs, still give a single fanin and a single fanout record.
TEST_F(BlockNetwork, OneRecordPerDistinctNeighbour)
{
    uint32_t a = source();
    /* two literals of one driver block */
    uint32_t two = block(DB_MCELL_LOGIC, 99);
    uint32_t x = net(), y = net();
    in(two, LR_PT_A1, a);
    out(two, LR_PT_AZ, x);
    out(two, LR_PT_FZ, y);
    uint32_t user = gate(LR_PT_AZ, {{LR_PT_A1, x}, {LR_PT_A3, y}});
    sink(user);
    /* one net on two inputs of one block */
    uint32_t twice = gate(LR_PT_AZ, {{LR_PT_A1, a}, {LR_PT_A3, a}});
    sink(twice);
    lrBuildBNetwork();
    EXPECT_EQ(fanins(driver(user)), std::vector<uint32_t>{two});
    EXPECT_EQ(lrgBlockNumFanin(driver(user)), 1u);
    EXPECT_EQ(fanins(driver(twice)), std::vector<uint32_t>{driver(a)});
    std::vector<uint32_t> outs = fanouts(driver(a));
    // The source also feeds the block with two outputs, so only the entries for this neighbour are
    // counted, not the length of the list.
    EXPECT_EQ(std::count(outs.begin(), outs.end(), driver(twice)), 1);
    EXPECT_EQ(lrgBlockNumFanout(driver(a)), (uint32_t)outs.size());
}

TEST_F(BlockNetwork, BlockFeedingItselfIsASelfLoop)
{
    uint32_t n = net();
    uint32_t b = block(DB_MCELL_LOGIC, LR_A);
    in(b, LR_PT_A1, source());
    in(b, LR_PT_A3, n);
    out(b, LR_PT_AZ, n);
    lrResetNetEqu(n, false);
    sink(n);
    lrBuildBNetwork();
    uint32_t f = lrgBlockFeatures(b);
    // The block counts as both PI and PO, which puts it at level 0 and lets its own output serve
    // as a levelled fanin.
    EXPECT_EQ(f & (LR_BF_SELF_LOOP | LR_BF_IN_LOOP | LR_BF_PI | LR_BF_PO),
              LR_BF_SELF_LOOP | LR_BF_IN_LOOP | LR_BF_PI | LR_BF_PO);
    EXPECT_EQ(lrgBlockLevel(b), 0);
    std::vector<uint32_t> outs = fanouts(b), ins = fanins(b);
    // The block is listed as its own neighbour on both sides, so a walk along these records comes
    // straight back to it.
    EXPECT_NE(std::find(outs.begin(), outs.end(), b), outs.end());
    EXPECT_NE(std::find(ins.begin(), ins.end(), b), ins.end());
}

TEST_F(BlockNetwork, TwoInverterRingIsCut)
{
    uint32_t pi = source();
    uint32_t n1 = net(), n2 = net();
    uint32_t i1 = driver(gate(LR_PT_AZ, {{LR_PT_A1, pi}, {LR_PT_A2, n2}}, n1));
    uint32_t i2 = driver(gate(LR_PT_AZ, {{LR_PT_A2, n1}}, n2));
    uint32_t po = sink(n2);
    uint32_t network = lrBuildBNetwork();
    EXPECT_EQ(lrgBlockDummy1(i1), -1);
    EXPECT_EQ(lrgBlockDummy1(i2), -1);
    // The flag is down again once the ring is cut, while the blocks keep LR_BF_IN_LOOP as a trace
    // of it.
    EXPECT_EQ(lrgBNetworkHasLoop(network), 0u);
    // Either inverter may be the one cut, so the test goes by level 0. The other gets 1 in both
    // cases: its fanins are then the cut block at 0 and, for i1, also the input at 0.
    uint32_t cut = lrgBlockLevel(i1) == 0 ? i1 : i2, other = cut == i1 ? i2 : i1;
    EXPECT_EQ(lrgBlockLevel(cut), 0);
    EXPECT_EQ(lrgBlockFeatures(cut) & (LR_BF_LOOP_BREAKER | LR_BF_IN_LOOP), LR_BF_LOOP_BREAKER | LR_BF_IN_LOOP);
    EXPECT_EQ(lrgBlockLevel(other), 1);
    EXPECT_NE(lrgBlockFeatures(other) & LR_BF_IN_LOOP, 0u);
    EXPECT_EQ(lrgBlockDummy2(other), 1);
    /* the cut block stands in the Po list at level 0 and is grouped by its fanins */
    uint32_t pl = poLevelOf(cut);
    ASSERT_NE(pl, lr0PoLevel);
    // One above the cut block's highest fanin: the other inverter is at 1, so 1 + 1 = 2.
    EXPECT_EQ(lrgPoLevelDepth(pl), 2);
    // Only membership is checked, because the depth depends on the choice of cut: i2 at level 0
    // would give 1, at level 1 it would give 2.
    ASSERT_NE(poLevelOf(po), lr0PoLevel);
    /* every block got a level, each list member once */
    std::vector<uint32_t> pos;
    // The bound ends the walk if a block linked twice has closed the list into a circle.
    for (uint32_t b = lrfBNetworkPoBlock(network); lrtBlockExists(b) && pos.size() < 100; b = lrnBNetworkPoBlock(b))
        pos.push_back(b);
    EXPECT_EQ(std::count(pos.begin(), pos.end(), cut), 1);
}

TEST_F(BlockNetwork, LoopThatFeedsNoOutputEndsWithLevelZero)
{
    /* a ring fed by an input whose blocks feed only each other: no primary
       output reaches it, the cutting gives up after a pass that cuts nothing */
    uint32_t pi = source();
    uint32_t n1 = net(), n2 = net();
    uint32_t i1 = driver(gate(LR_PT_AZ, {{LR_PT_A1, pi}, {LR_PT_A2, n2}}, n1));
    uint32_t i2 = driver(gate(LR_PT_AZ, {{LR_PT_A2, n1}}, n2));
    uint32_t network = lrBuildBNetwork();
    // Cleared although no block was cut, so 0 here does not prove that a ring was opened.
    EXPECT_EQ(lrgBNetworkHasLoop(network), 0u);
    for (uint32_t b : {i1, i2}) {
        // Level 0 is a fallback here, not a distance from the input; no block is left at -1.
        EXPECT_EQ(lrgBlockLevel(b), 0);
        EXPECT_EQ(lrgBlockFeatures(b) & (LR_BF_IN_LOOP | LR_BF_LOOP_BREAKER), LR_BF_IN_LOOP);
    }
}

TEST_F(BlockNetwork, LevelledBlockMetAgainIsNotCut)
{
    /* a register ends a ring's path and also feeds the ring: the walk back
       from it meets it again, already at level 0 and in the Pi and Po lists */
    uint32_t f = net(), g = net(), q = net();
    gate(LR_PT_AZ, {{LR_PT_A1, g}}, f);
    uint32_t ff = block(DB_MCELL_LOGIC, LR_Q);
    in(ff, LR_PT_C1, f);
    out(ff, LR_PT_QZ, q);
    gate(LR_PT_AZ, {{LR_PT_A1, f}, {LR_PT_A3, q}}, g);
    uint32_t network = lrBuildBNetwork();
    EXPECT_EQ(lrgBNetworkHasLoop(network), 0u);
    uint32_t cuts = 0;
    for (uint32_t b = lrfBNetworkBlock(network); lrtBlockExists(b); b = lrnBNetworkBlock(b)) {
        EXPECT_GE(lrgBlockLevel(b), 0);
        if (lrgBlockFeatures(b) & LR_BF_LOOP_BREAKER) cuts++;
    }
    // One ring needs one breaker; a second would mean that another block on the walk was cut as
    // well.
    EXPECT_EQ(cuts, 1u);
    std::vector<uint32_t> pis, pos;
    for (uint32_t b = lrfBNetworkPiBlock(network); lrtBlockExists(b) && pis.size() < 100; b = lrnBNetworkPiBlock(b))
        pis.push_back(b);
    for (uint32_t b = lrfBNetworkPoBlock(network); lrtBlockExists(b) && pos.size() < 100; b = lrnBNetworkPoBlock(b))
        pos.push_back(b);
    for (std::vector<uint32_t> *list : {&pis, &pos}) {
        // Reaching 100 would mean that the walk was stopped by its bound, so the list never ended.
        EXPECT_LT(list->size(), 100u);
        EXPECT_EQ(std::count(list->begin(), list->end(), ff), 1);
    }
}

TEST_F(BlockNetwork, DeleteResetsEveryBlock)
{
    sink(buf(source()));
    uint32_t network = lrBuildBNetwork();
    // Made after the build and given features and a level by hand, so the deletion has to reset
    // blocks over the whole block list and not just those the build saw.
    uint32_t later = block(DB_MCELL_LOGIC, LR_A);
    lrsBlockFeatures(later, LR_BF_FF);
    lrsBlockLevel(later, 4);
    lrDeleteBNetwork(network);
    EXPECT_EQ(lrCurBNetwork, lr0BNetwork);
    for (uint32_t b = lrPT_.BlockFirst; lrtBlockExists(b); b = lrnBlock_(b)) {
        EXPECT_EQ(lrgBlockLevel(b), -1);
        EXPECT_EQ(lrgBlockFeatures(b), 0u);
        EXPECT_EQ(lrgBlockNumFanin(b), 0u);
        EXPECT_EQ(lrgBlockNumFanout(b), 0u);
    }
    EXPECT_TRUE(lrTestLive(lrClassBFanin).empty());
    EXPECT_TRUE(lrTestLive(lrClassPoLevel).empty());
    EXPECT_EQ(LrPoLevelArraySize, 0u);
}

// Nothing is wired before the build, so the array stays empty and the level count must come out as
// 0 without reading a first entry.
TEST_F(BlockNetwork, NoPrimaryOutputLevelGivesDepthZero)
{
    uint32_t network = lrBuildBNetwork();
    EXPECT_EQ(LrPoLevelArrayCount, 0u);
    EXPECT_EQ(lrgBNetworkNumLevel(network), 0);
}

TEST_F(BlockNetwork, ArraySortedDeepestFirstGrowsByHalf)
{
    for (int32_t d = 0; d < 43; d++) {
        uint32_t pl = lrCreatePoLevel();
        // 17 and 43 share no factor, so the depths 0 to 42 come up once each in mixed order: 0,
        // 17, 34, 8 and so on.
        lrsPoLevelDepth(pl, (d * 17) % 43);
        lrsPoLevelNumBlk(pl, 0);
    }
    lrInitPoLevelArray();
    // One slot short of the 43 records, which makes the sort grow the array by half: 42 + 21 = 63.
    EXPECT_EQ(LrPoLevelArraySize, 42u);
    sortPoLevelArray();
    EXPECT_EQ(LrPoLevelArraySize, 63u);
    ASSERT_EQ(LrPoLevelArrayCount, 43u);
    for (uint32_t i = 0; i < 43; i++) EXPECT_EQ(lrgPoLevelDepth(LrPoLevelArray[i]), 42 - (int32_t)i);
    // No network was built whose deletion would free these records.
    lrFreePoLevels();
    lrFreePoLevelArray();
}

TEST_F(BlockNetwork, ArrayGrowthThatGainsNothingEndsTheProgram)
{
    lrCreatePoLevel();
    lrCreatePoLevel();
    LrPoLevelArray.assign(1, 0);
    // Half of 1 rounds down to 0, so growing leaves the size at 1 and the second record has no
    // slot. The program must end there instead of writing past the array.
    LrPoLevelArraySize = 1;
    LrPoLevelArrayCount = 0;
    EXPECT_EQ(exitText([] { sortPoLevelArray(); }), "lr: sortPoLevelArray: addition overflow");
    lrFreePoLevels();
}

TEST_F(BlockNetwork, NodeNetworksLevelledByWaves)
{
    /* net network: pi -> a -> b, and c reached with no fanin records */
    uint32_t network = lrCreateNetwork();
    auto node = [&](bool pi) {
        uint32_t n = lrCreateDbNode(1);
        // -1 marks a node as not yet levelled; a start node gets its 0 here, before the levelizer
        // runs.
        lrsDbNodeLevel(n, pi ? 0 : -1);
        lrInsertNetworkDbNode(network, n);
        if (pi) lrInsertNetworkPiDbNode(network, n);
        return n;
    };
    // An edge is a pair of records, a fanout at the source and a fanin at the target, and both are
    // needed for a normal connection.
    auto edge = [](uint32_t from, uint32_t to) {
        uint32_t fo = lrCreateFanout();
        lrsFanoutNode(fo, to);
        lrInsertDbNodeFanout(from, fo);
        uint32_t fi = lrCreateFanin();
        lrsFaninNode(fi, from);
        lrInsertDbNodeFanin(to, fi);
    };
    uint32_t pi = node(true), a = node(false), b = node(false), loose = node(false);
    edge(pi, a);
    edge(a, b);
    // Only the fanout half is made. The level comes from the fanins, so this node ends at 0 and
    // not at 3, although b at level 2 leads to it.
    uint32_t fo = lrCreateFanout();
    lrsFanoutNode(fo, loose);
    lrInsertDbNodeFanout(b, fo);
    lrLevelizeDbNetwork(network);
    EXPECT_EQ(lrgDbNodeLevel(a), 1);
    EXPECT_EQ(lrgDbNodeLevel(b), 2);
    EXPECT_EQ(lrgDbNodeLevel(loose), 0);
    // This equals the highest level; the levels 0, 1 and 2 all occur, yet 0 adds nothing to the
    // count.
    EXPECT_EQ(lrgNetworkNumLevel(network), 2);
    uint32_t levels = 0;
    for (uint32_t lv = lrfNetworkLevel(network); lrtLevelExists(lv); lv = lrnNetworkLevel(lv)) levels++;
    EXPECT_EQ(levels, 2u);

    /* mapped network: a two-node ring behind the start stays unlevelled */
    uint32_t mnet = lrCreateMNetwork();
    auto mnode = [&](bool pi) {
        uint32_t n = lrCreateMNode(1);
        lrsMNodeLevel(n, pi ? 0 : -1);
        lrInsertMNetworkMNode(mnet, n);
        if (pi) lrInsertMNetworkPiMNode(mnet, n);
        return n;
    };
    auto medge = [](uint32_t from, uint32_t to) {
        uint32_t o = lrCreateMFanout();
        lrsMFanoutNode(o, to);
        lrInsertMNodeMFanout(from, o);
        uint32_t i = lrCreateMFanin();
        lrsMFaninNode(i, from);
        lrInsertMNodeMFanin(to, i);
    };
    uint32_t mpi = mnode(true), m1 = mnode(false), r1 = mnode(false), r2 = mnode(false);
    medge(mpi, m1);
    medge(m1, r1);
    medge(r1, r2);
    // Closes the ring: r1 now waits for r2 and r2 for r1. Unlike the block network, nothing is cut
    // here, so both keep -1 while m1 before them gets level 1.
    medge(r2, r1);
    lrLevelizeMNetwork(mnet);
    EXPECT_EQ(lrgMNodeLevel(m1), 1);
    EXPECT_EQ(lrgMNodeLevel(r1), -1);
    EXPECT_EQ(lrgMNodeLevel(r2), -1);
}

} // namespace
