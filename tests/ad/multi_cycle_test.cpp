/*
** multi_cycle_test.cpp -- multi-cycle paths in placer mode with
** "MultiCycle": the register-logic-register design of the slack tests,
** R1.QZ -> d -> G -> q -> R2.QD, R2.QZ on in1, both clocked by clk.
*/
#include "adgraphfixture.h"

#include "ad/adclock.h"
#include "ad/admulti.h"
#include "ad/adslack.h"
#include "cf/cfpaths.h"
#include "dd/ddrutil.h"

namespace {

class MultiCycle : public AdGraphTest {
protected:
    std::vector<uint32_t> r1, r2, g;
    uint16_t ck = db0Clock;

    void SetUp() override
    {
        AdGraphTest::SetUp();
        if (HasFatalFailure()) return;
        utIniSetBool("placer", "MultiCycle", true);
        adInit(0, true);
        uint32_t ckNet = adBuildNet(r.clk), d = adBuildNet(r.d), q = adBuildNet(r.q), out = adBuildNet(r.in1);
        clockPad(ckNet);
        r1 = reg(AD_NONE, ckNet, d);
        g = block({{"A2", AD_DIR_IN, d}, {"AZ", AD_DIR_OUT, q}});
        r2 = reg(q, ckNet, out);
        ck = userClock(r.clk, 10.0f);
    }
    void TearDown() override
    {
        utIniSetBool("placer", "MultiCycle", false);
        AdGraphTest::TearDown();
    }
    /* A one-net group of the side. */
    static uint16_t group(uint32_t net, uint8_t side)
    {
        uint16_t gn = dbcGroupedNet();
        dbsGroupedNetFlags(gn, side);
        uint32_t member = dbcGNet();
        dbsGNetoNet(member, net);
        dbiGroupedNetGNet(gn, member);
        return gn;
    }
    void constrain(uint16_t cycles)
    {
        cfNewMulticyclePathConst(group(r.d, CF_SIDE_FROM), AD_NONE16, group(r.in1, CF_SIDE_TO), cycles);
    }
};

} // namespace

TEST_F(MultiCycle, OneCycleChangesNothing)
{
    constrain(1);
    adInitConstraints();
    for (uint32_t p : {g[0], g[1], r2[0]}) EXPECT_TRUE(adHasClockObj(p, ck)) << p;
    for (uint16_t c = dbMainBlock.ClockFirst; c != db0Clock; c = dbnClock_(c)) EXPECT_EQ(adgClockOrigClock(c), db0Clock);
}

TEST_F(MultiCycle, TwoCyclePathMovesToOneDerivedClock)
{
    constrain(2);
    adInitConstraints();
    uint16_t d = adGetDerivedClock(ck, 2);
    EXPECT_EQ(adgClockOrigClock(d), ck);
    EXPECT_EQ(dbgClockBaseMultiple(d), 2);
    /* the same clock and count give the same derived clock */
    EXPECT_EQ(adGetDerivedClock(ck, 2), d);
    EXPECT_EQ(adgClockMultiCycle(ck), 1);
    for (uint32_t p : {g[0], g[1], r2[0]}) {
        EXPECT_TRUE(adHasClockObj(p, d)) << p;
        EXPECT_FALSE(adHasClockObj(p, ck)) << p;
    }
    adTimingDrivenCalc();
    /* the path's ports are timed against the doubled period */
    EXPECT_FLOAT_EQ(adgADPortSlack(g[0]), 20.0f / adKFactor() - (adGetArrival(g[0], d) + adGetDeparture(g[0], d)));
    adFreeGraph();
    for (uint16_t c = dbMainBlock.ClockFirst; c != db0Clock; c = dbnClock_(c)) EXPECT_EQ(adgClockOrigClock(c), db0Clock);
}
