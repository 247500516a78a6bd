/*
** fit_check_test.cpp -- the cell-capacity estimate of the fit check: the
** fragment classes of the logic blocks, the pairings that fill cells with
** blocks of few fragments, the output nets it gives used fragments, and the
** comparison with the usable logic cells.
*/
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "buildpaths.h"
#include "lr/lrcheck.h"
#include "lr/lrfitchk.h"
#include "lrnettest.h"
#include "lrtest.h"
#include "ls/lsload.h"

namespace {

/* On FNX6A40, whose logic cell's inputs carry their tie-offs, with no block
   of the design built. */
class FitCheck : public LrDesignTest, protected LrBuilders {
protected:
    using LrBuilders::block;
    using LrBuilders::in;
    using LrBuilders::net;
    using LrBuilders::out;
    void SetUp() override
    {
        LrDesignTest::SetUp();
        ASSERT_EQ(lsLoadFile((std::string(FENNIC_TEST_DATA) + "/lr/and_tree.chp").c_str()), 5) << testLastMessage();
        indexMports();
        lrInit();
    }
    static size_t liveNets() { return lrTestLive(lrClassNet).size(); }
    /* A logic block using the fragments: one input and the output of each. */
    uint32_t logic(uint16_t usage)
    {
        uint32_t b = block(1, usage);
        if (usage & LR_A) {
            in(b, LR_PT_A1, net());
            out(b, LR_PT_AZ, net());
        }
        if (usage & LR_F) {
            in(b, LR_PT_F1, net());
            out(b, LR_PT_FZ, net());
        }
        if (usage & LR_O) {
            in(b, LR_PT_B1, net());
            in(b, LR_PT_MS, net());
            in(b, LR_PT_MP, lrGndNet);
            in(b, LR_PT_OS, (usage & LR_N) ? net() : lrGndNet);
            in(b, LR_PT_OP, lrGndNet);
            out(b, LR_PT_OZ, net());
        }
        if (usage & LR_N) {
            in(b, LR_PT_D1, net());
            in(b, LR_PT_NS, net());
            in(b, LR_PT_NP, lrGndNet);
            out(b, LR_PT_NZ, net());
        }
        return b;
    }
    void blocks(uint16_t usage, int count)
    {
        for (int i = 0; i < count; i++) logic(usage);
    }
};

} // namespace

TEST_F(FitCheck, PairingStepsMoveBlocksIntoCellsAndTellWhetherAllFoundAPlace)
{
    uint16_t a = 5, b = 3, t = 0;
    EXPECT_FALSE(lrFitPair(a, b, t));
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(t, 3);
    a = 2, b = 3, t = 1;
    EXPECT_TRUE(lrFitPair(a, b, t));
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(t, 3);
    /* two blocks per cell; an odd last one upgrades a cell to the smaller odd class, odd2 on a tie */
    uint16_t odd1 = 0, odd2 = 0;
    a = 5, b = 4, t = 0;
    EXPECT_TRUE(lrFitPairTwice(a, b, t, odd1, odd2));
    EXPECT_EQ(b, 1);
    EXPECT_EQ(t, 2);
    EXPECT_EQ(odd1, 0);
    EXPECT_EQ(odd2, 1);
    a = 1, b = 1;
    EXPECT_TRUE(lrFitPairTwice(a, b, t, odd1, odd2));
    EXPECT_EQ(odd1, 1);
    EXPECT_EQ(odd2, 1);
    a = 7, b = 2, t = 0;
    EXPECT_FALSE(lrFitPairTwice(a, b, t, odd1, odd2));
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(t, 2);
}

TEST_F(FitCheck, EstimatesByFragmentClasses)
{
    struct Case {
        const char *what;
        std::vector<std::pair<uint16_t, int>> blocks;
        uint16_t cells;
    } cases[] = {
        {"no block", {}, 0},
        {"one AZ block", {{LR_A, 1}}, 1},
        {"four AZ blocks", {{LR_A, 4}}, 2},
        {"seven AZ blocks", {{LR_A, 7}}, 4},
        {"three N blocks fill two AO cells, the third counts", {{LR_N, 3}, {LR_A | LR_O, 2}}, 3},
        {"five one-gate blocks: four fill two ON cells, the count grows by three", {{LR_A, 3}, {LR_F, 2}, {LR_O | LR_N, 2}}, 5},
        {"one-gate blocks into AON cells", {{LR_A, 2}, {LR_A | LR_O | LR_N, 2}}, 2},
        {"a block of all four fragments is never counted by itself", {{LR_A | LR_F | LR_O | LR_N, 3}}, 0},
        {"FN blocks into AO cells, the rest counted", {{LR_F | LR_N, 3}, {LR_A | LR_O, 1}}, 3},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        lrClose();
        lrInit();
        for (auto [usage, count] : k.blocks) blocks(usage, count);
        EXPECT_EQ(lrFitCheckCount(), k.cells);
    }
}

TEST_F(FitCheck, BlocksOfOtherTypesNeverCountAndFlipFlopUsersCountInTheHoldingClasses)
{
    /* a pad-typed block with the A gate's ports */
    uint32_t pad = block(2, LR_A);
    in(pad, LR_PT_A1, net());
    out(pad, LR_PT_AZ, net());
    EXPECT_EQ(lrFitCheckCount(), 0);
    /* A and O with the flip-flop: no exact class, an O user all the same */
    uint32_t ff = logic(LR_A | LR_O);
    out(ff, LR_PT_QZ, net());
    in(ff, LR_PT_QC, net());
    EXPECT_EQ(lrFitCheckCount(), 1);
    ASSERT_EQ(lrgBlockUsage(ff), LR_A | LR_O | LR_Q);
    /* one AZ block finds its place in that cell */
    logic(LR_A);
    EXPECT_EQ(lrFitCheckCount(), 1);
}

TEST_F(FitCheck, UsedFragmentsGetOutputNetsAndTheMadePortsGoAgain)
{
    uint32_t b = logic(LR_A | LR_O);
    uint32_t az = lrqPortBlockType(b, LR_PT_AZ);
    uint32_t n = lroNetPort(az);
    lrRemoveNetOutPort(n, az);
    size_t ports = lrTestLive(lrClassPort).size(), nets = liveNets();
    lrFitCheckCount();
    EXPECT_TRUE(lrtNetExists(lroNetPort(az))) << "the AZ port was given a net";
    EXPECT_TRUE(lrtSymExists(lrfNetSym(lroNetPort(az))));
    EXPECT_EQ(lrTestLive(lrClassPort).size(), ports) << "no port made for the check stays";
    EXPECT_EQ(liveNets(), nets + 1);
}

TEST_F(FitCheck, ComparesWithTheUsableLogicCells)
{
    uint16_t avail = lrNumAvailLogicCells();
    blocks(LR_A, 2 * avail);
    EXPECT_TRUE(lrFitCheck());
    blocks(LR_A, 2);
    EXPECT_FALSE(lrFitCheck());
}
