/*
** Walks over the logic tree of a root net, the rebuild of a tree's
** equations and the net delay estimate.
*/
#include <gtest/gtest.h>

#include <vector>

#include "db/dboptions.h"
#include "db/dbtables.h"
#include "dbmain.h"
#include "lr/lrmports.h"
#include "lr/lrportequ.h"
#include "lr/lrtimdrv.h"
#include "lrnettest.h"

namespace {

std::vector<uint32_t> visits;
void record(uint32_t net) { visits.push_back(net); }

class RootTreeWalks : public LrNetTest {
protected:
    /* Inputs in the given order of the block's input list (a new port goes
       to the front). */
    static void inputs(uint32_t b, const std::vector<std::pair<uint32_t, uint32_t>> &typeNet)
    {
        for (auto it = typeNet.rbegin(); it != typeNet.rend(); ++it) in(b, it->first, it->second);
    }
    static uint32_t rootNet()
    {
        uint32_t n = net();
        lrsNetRoot(n, 1);
        return n;
    }
    static std::vector<uint32_t> walk(uint32_t root, int order, uint32_t mask)
    {
        visits.clear();
        lrWalkRootNet(root, record, order, mask);
        return visits;
    }
};

/*
** r = B0(n1, L1, GND, n2, L1), n1 = B1(L2, L1), n2 = B2(n1): an inner net
** under two blocks, a leaf read twice and from two blocks, a constant.
*/
TEST_F(RootTreeWalks, OrdersAndMasks)
{
    uint32_t r = rootNet(), l1 = rootNet(), l2 = rootNet(), n1 = net(), n2 = net();
    uint32_t b0 = block(), b1 = block(), b2 = block();
    out(b0, LR_PT_AZ, r);
    out(b1, LR_PT_AZ, n1);
    out(b2, LR_PT_AZ, n2);
    inputs(b0, {{LR_PT_A1, n1}, {LR_PT_A2, l1}, {LR_PT_A3, lrGndNet}, {LR_PT_A4, n2}, {LR_PT_A5, l1}});
    inputs(b1, {{LR_PT_A1, l2}, {LR_PT_A2, l1}});
    inputs(b2, {{LR_PT_A1, n1}});
    using V = std::vector<uint32_t>;
    struct Case {
        int order;
        uint32_t mask;
        V expected;
    } cases[] = {
        {LR_WALK_PARENTS_FIRST, 7, V{r, n1, l2, l1, n2, n1}},
        {LR_WALK_CHILDREN_FIRST, 7, V{l2, l1, n1, n1, n2, r}},
        {LR_WALK_PARENTS_FIRST, 2, V{n1, n2, n1}},
        {LR_WALK_CHILDREN_FIRST, 2, V{n1, n1, n2}},
        {LR_WALK_PARENTS_FIRST, 4, V{l2, l1}},
        {LR_WALK_CHILDREN_FIRST, 4, V{l2, l1}},
        {LR_WALK_CHILDREN_FIRST, 1, V{r}},
        {LR_WALK_PARENTS_FIRST, 3, V{r, n1, n2, n1}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << "order " << k.order << " mask " << k.mask);
        EXPECT_EQ(walk(r, k.order, k.mask), k.expected);
        /* the marks left by one walk do not change the next */
        EXPECT_EQ(walk(r, k.order, k.mask), k.expected);
    }
    EXPECT_EQ(walk(l1, LR_WALK_PARENTS_FIRST, 7), V{l1}); /* a leaf without a driver: itself */
    /* a tree of one block whose inputs are all roots */
    uint32_t top = rootNet(), b3 = block();
    out(b3, LR_PT_AZ, top);
    inputs(b3, {{LR_PT_A1, l2}, {LR_PT_A3, l1}, {LR_PT_A5, l2}, {LR_PT_A2, lrVccNet}});
    EXPECT_EQ(walk(top, LR_WALK_PARENTS_FIRST, 2), V{});
    EXPECT_EQ(walk(top, LR_WALK_PARENTS_FIRST, 4), (V{l2, l1}));
    EXPECT_EQ(walk(top, LR_WALK_PARENTS_FIRST, 7), (V{top, l2, l1}));
}

TEST_F(RootTreeWalks, WalkingANetThatIsNoRootFails)
{
    uint32_t n = net();
    out(block(), LR_PT_AZ, n);
    EXPECT_UT_ASSERT_HAS(walk(n, LR_WALK_PARENTS_FIRST, 7), "Assertion failed in file lr\\lrtimdrv",
                         "LR_ROOT_NONE != (LR_ROOT_ANY & lrgNetRoot(rNet))");
}

/* r = AZ(A1 n1, A3 l1), n1 = AZ(A1 l2): every net of the tree with a driver gets its equation. */
TEST_F(RootTreeWalks, RebuildGivesEveryDrivenNetOfTheTreeItsEquation)
{
    uint32_t r = rootNet(), l1 = rootNet(), l2 = rootNet(), n1 = net(), other = net();
    uint32_t b0 = block(), b1 = block();
    out(b0, LR_PT_AZ, r);
    out(b1, LR_PT_AZ, n1);
    inputs(b0, {{LR_PT_A1, n1}, {LR_PT_A3, l1}});
    inputs(b1, {{LR_PT_A1, l2}});
    out(block(), LR_PT_AZ, other);
    lrRebuildTreeEqus(r, false);
    ASSERT_TRUE(lrtEquExists(lrfNetEqu(r)));
    ASSERT_TRUE(lrtEquExists(lrfNetEqu(n1)));
    EXPECT_FALSE(lrtEquExists(lrfNetEqu(l1)));   /* a leaf without a driver */
    EXPECT_FALSE(lrtEquExists(lrfNetEqu(other))); /* not in the tree */
    EXPECT_TRUE(computes(lrfNetEqu(r), {n1, l1}, [&](LrEvaluator &e) { return e.value(n1) && e.value(l1); }));
    EXPECT_TRUE(computes(lrfNetEqu(n1), {l2}, [&](LrEvaluator &e) { return e.value(l2); }));
    /* rebuilt again, the old equations are replaced */
    lrRebuildTreeEqus(r, true);
    EXPECT_TRUE(computes(lrfNetEqu(r), {n1, l1}, [&](LrEvaluator &e) { return e.value(n1) && e.value(l1); }));
}

TEST_F(RootTreeWalks, NetDelayEstimate)
{
    dbsRootDelayFactor(dbRoot, 2.0f);
    dbsRootFanoutRiseSlope(dbRoot, 0.1f);
    dbsRootFanoutFallSlope(dbRoot, 0.3f);
    dbsRootFanoutRiseCoeff(dbRoot, 0.2f);
    dbsRootFanoutFallCoeff(dbRoot, 0.4f);
    uint16_t tool = dbqToolOfType(DB_TOOL_LOGIC_OPTIMIZER);
    struct Case {
        double coeffScale, slopeScale;
        uint32_t debug;
        int loads;
        float expected;
    } cases[] = {
        {1.0, 1.0, 0, 3, 2.0f * (0.2f * 3 + 0.3f)}, /* DelayFactor x (slope x 3 + coefficient) */
        {1.0, 1.0, 0, 0, 2.0f * 0.3f},              /* no loads: the offset */
        {2.0, 0.5, 0, 2, 2.0f * 0.3f * 2.0f + 2.0f * 0.2f * 0.5f * 2},
        {1.0, 1.0, 0x8000, 3, 0.0f},
        {1.0, 1.0, 0x8001, 0, 0.0f},
        {1.0, 1.0, 0x4000, 1, 2.0f * 0.5f},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << "scales " << k.coeffScale << " " << k.slopeScale << " debug " << k.debug
                                        << " loads " << k.loads);
        dbSetOptFloatVal(tool, "NetDelayCoeffScale", k.coeffScale);
        dbSetOptFloatVal(tool, "NetDelaySlopeScale", k.slopeScale);
        lrSetNetDelayCoefficients();
        lrDebugMask = k.debug;
        uint32_t n = net();
        out(block(), LR_PT_AZ, n);
        for (int i = 0; i < k.loads; i++) in(block(), LR_PT_A1, n);
        EXPECT_FLOAT_EQ(lrEstimateNetDelay(n), k.expected);
    }
    lrDebugMask = 0;
}

} // namespace
