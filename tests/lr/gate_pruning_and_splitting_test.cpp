/*
** gate_pruning_and_splitting_test.cpp -- the steps of technology mapping
** before covering: the blocks kept as they are, outputs without loads
** dropped, gates of at most one input replaced by the muxes' direct
** selects, and logic blocks split into one block per fragment group.
*/
#include "lrcleanuptest.h"

#include "dbmain.h"
#include "lr/lrtech.h"

namespace {

class LrSplit : public LrCleanupTest {
protected:
    static uint32_t portOf(uint32_t b, uint32_t type) { return lrqPortBlockType(b, type); }
    static uint32_t netOf(uint32_t b, uint32_t type)
    {
        uint32_t p = lrqPortBlockType(b, type);
        return lrtPortExists(p) ? lroNetPort(p) : lr0Net;
    }
    static size_t liveBlocks()
    {
        size_t n = 0;
        for (uint32_t b = lrPT_.BlockFirst; lrtBlockExists(b); b = lrnBlock_(b)) n++;
        return n;
    }
};

} // namespace

TEST_F(LrSplit, ClockOnF1OrA2)
{
    struct Case {
        uint8_t clock;     /* Clock class of the input's chip-database net */
        uint32_t family;   /* the part's family type */
        bool f1, a2;       /* the answers of the two tests */
    } cases[] = {
        {0, KX_ORLEND1, false, false}, {1, KX_ORLEND1, true, true},  {2, KX_ORLEND1, false, false},
        {3, KX_ORLEND1, true, true},   {4, KX_ORLEND1, true, true},  {5, KX_ORLEND1, true, true},
        {6, KX_ORLEND1, false, false}, {1, KX_TARROX_2, true, false}, {4, KX_TARROX_4, true, false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << "clock " << int(k.clock) << " family " << k.family);
        family(k.family);
        uint32_t c = named("c");
        dbsNetClock(lrgNetDbNet(c), k.clock);
        uint32_t f = gate(LR_F, {{LR_PT_F1, c}}, {{LR_PT_FZ, net()}});
        uint32_t a = gate(LR_A, {{LR_PT_A2, c}}, {{LR_PT_AZ, net()}});
        EXPECT_EQ(lrtBlockF1OnClock(f), k.f1);
        EXPECT_EQ(lrtBlockA2OnClock(a), k.a2);
        EXPECT_FALSE(lrtBlockF1OnClock(a));
        /* not a logic block */
        uint32_t pad = block(DB_MCELL_CLOCK);
        in(pad, LR_PT_F1, c);
        EXPECT_FALSE(lrtBlockF1OnClock(pad));
    }
    /* a clock net without chip-database net, or no F1 at all */
    EXPECT_FALSE(lrtBlockF1OnClock(gate(LR_F, {{LR_PT_F1, net()}}, {})));
    EXPECT_FALSE(lrtBlockF1OnClock(gate(LR_F, {{LR_PT_F3, named("x")}}, {})));
}

TEST_F(LrSplit, OutputsWithoutLoadsLeaveLogicBlocks)
{
    uint32_t x = named("x"), dead = net(), used = named("used"), padNet = net();
    uint32_t g = gate(LR_A | LR_F, {{LR_PT_A1, x}}, {{LR_PT_AZ, dead}, {LR_PT_FZ, used}});
    uint32_t padDriver = source(padNet);
    sink(used);
    lrStripUnusedOutputs();
    EXPECT_FALSE(lrtPortExists(portOf(g, LR_PT_AZ)));
    EXPECT_FALSE(lrtPortExists(lrfNetOutPort(dead)));
    EXPECT_EQ(lroNetPort(portOf(g, LR_PT_FZ)), used);
    EXPECT_EQ(lrfNetOutPort(padNet), padDriver) << "a pad's driver stays";
}

TEST_F(LrSplit, FourFragmentBlockSplitsIntoFour)
{
    uint32_t x = named("x"), y = named("y"), p = named("p"), q = named("q"), clk = named("clk"), o = named("o");
    uint32_t b = gate(LR_A | LR_F | LR_O | LR_Q, {{LR_PT_A1, x}, {LR_PT_F1, y}, {LR_PT_B1, p}, {LR_PT_C1, q}, {LR_PT_QC, clk}},
                      {{LR_PT_QZ, o}});
    size_t before = liveBlocks();
    EXPECT_EQ(lrSplitLogicBlock(b, false, false), b) << "the flip-flop block stays representative";
    EXPECT_EQ(liveBlocks(), before + 3);
    uint32_t a = lroBlockInPort(lrfNetInPort(x)), f = lroBlockInPort(lrfNetInPort(y));
    uint32_t m = lroBlockInPort(lrfNetInPort(p));
    EXPECT_EQ(lrgBlockUsage(a), LR_A);
    EXPECT_EQ(lrgBlockUsage(f), LR_F);
    EXPECT_EQ(lrgBlockUsage(m), LR_O | LR_F | LR_A);
    EXPECT_EQ(lrgBlockUsage(b) & (LR_Q | LR_O), LR_Q | LR_O);
    EXPECT_EQ(lroBlockInPort(lrfNetInPort(q)), m);
    /* the gate blocks drive new coverable nets read by the mux block */
    uint32_t az = netOf(a, LR_PT_AZ), fz = netOf(f, LR_PT_FZ), oz = netOf(m, LR_PT_OZ);
    for (uint32_t n : {az, fz, oz}) {
        ASSERT_TRUE(lrtNetExists(n));
        EXPECT_TRUE(lrtNetCanTechMap(n));
        EXPECT_FALSE(lrtNetExists(lrgNetDbNet(n)));
        EXPECT_TRUE(lrtSymExists(lrfNetSym(n)));
    }
    EXPECT_EQ(netOf(m, LR_PT_A1), az);
    EXPECT_EQ(netOf(m, LR_PT_F1), fz);
    /* the flip-flop takes the mux output on C1, OP and OS on GND */
    EXPECT_EQ(netOf(b, LR_PT_C1), oz);
    EXPECT_EQ(lrgNetFlags(oz) & 4, 4);
    EXPECT_EQ(netOf(b, LR_PT_OP), lrGndNet);
    EXPECT_EQ(netOf(b, LR_PT_OS), lrGndNet);
    EXPECT_EQ(netOf(b, LR_PT_QC), clk);
    EXPECT_EQ(netOf(b, LR_PT_QZ), o);
    EXPECT_FALSE(lrtPortExists(portOf(b, LR_PT_A1)));
}

TEST_F(LrSplit, FragmentsMoveToANewBlock)
{
    uint32_t x = named("x"), y = named("y"), z = named("z");
    uint32_t b = gate(LR_A | LR_F, {{LR_PT_A1, x}, {LR_PT_A2, y}, {LR_PT_F1, y}}, {{LR_PT_FZ, z}});
    for (uint32_t p = lrfBlockInPort(b); lrtPortExists(p); p = lrnBlockInPort(p)) lrsPortDbTerm(p, 7);
    EXPECT_FALSE(lrtBlockExists(lrSplitBlockFragments(b, LR_O | LR_N, LR_PT_OZ, false, false)))
        << "no fragment of the mask: no block";
    size_t before = liveBlocks();
    uint32_t f = lrSplitBlockFragments(b, LR_F, LR_PT_FZ, true, false);
    ASSERT_TRUE(lrtBlockExists(f));
    EXPECT_EQ(liveBlocks(), before + 1);
    EXPECT_EQ(lrgBlockUsage(f), LR_F);
    EXPECT_EQ(lrgBlockType(f), (uint32_t)DB_MCELL_LOGIC);
    EXPECT_EQ(netOf(f, LR_PT_FZ), z) << "the block's own FZ moves; no new net";
    EXPECT_EQ(lrgPortDbTerm(portOf(f, LR_PT_F1)), 0xFFFFFFFFu);
    EXPECT_EQ(lrgPortDbTerm(portOf(b, LR_PT_A1)), 7u);
    EXPECT_FALSE(lrtPortExists(portOf(b, LR_PT_F1)));
    /* keep mode: y feeds a port that moved and one that stayed */
    EXPECT_EQ(lrgNetRoot(y), 2u);
    EXPECT_EQ(lrgNetRoot(x), 0u);
    EXPECT_EQ(lrgNetRoot(z), 0u);
    /* the A part: a new AZ output on a new net */
    uint32_t a = lrSplitBlockFragments(b, LR_A, LR_PT_AZ, false, false);
    ASSERT_TRUE(lrtBlockExists(a));
    uint32_t az = netOf(a, LR_PT_AZ);
    ASSERT_TRUE(lrtNetExists(az));
    EXPECT_EQ(lrgNetSuffix(az), 1u);
    EXPECT_TRUE(lrtNetCanTechMap(az));
    EXPECT_FALSE(lrtPortExists(lrfBlockInPort(b)));
}
