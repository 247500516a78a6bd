/*
** multi_cycle_test.cpp -- multi-cycle paths in placer mode with
** "MultiCycle": the register-logic-register design of the slack tests,
** R1.QZ -> d -> G.A2, G.A3 -> G.AZ -> q -> R2.QD, R2.QZ on in1, both
** clocked by clk.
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
    uint32_t ckNet = AD_NONE, q = AD_NONE;

    void SetUp() override
    {
        AdGraphTest::SetUp();
        if (HasFatalFailure()) return;
        utIniSetBool("placer", "MultiCycle", true);
        adInit(0, true);
        ckNet = adBuildNet(r.clk);
        q = adBuildNet(r.q);
        uint32_t d = adBuildNet(r.d), out = adBuildNet(r.in1);
        clockPad(ckNet);
        r1 = reg(AD_NONE, ckNet, d);
        /* d reaches G.AZ through two inputs */
        g = block({{"A2", AD_DIR_IN, d}, {"A3", AD_DIR_IN, d}, {"AZ", AD_DIR_OUT, q}});
        r2 = reg(q, ckNet, out);
        ck = userClock(r.clk, 10.0f);
    }
    void TearDown() override
    {
        utIniSetBool("placer", "MultiCycle", false);
        AdGraphTest::TearDown();
    }
    void constrain(uint16_t cycles, uint32_t to = AD_NONE)
    {
        uint32_t stop = to == AD_NONE ? r.in1 : to;
        cfNewMulticyclePathConst(netGroup(r.d, CF_SIDE_FROM), AD_NONE16, netGroup(stop, CF_SIDE_TO), cycles);
    }
};

} // namespace

TEST_F(MultiCycle, OneCycleChangesNothing)
{
    constrain(1);
    adInitConstraints();
    for (uint32_t p : {g[0], g[1], g[2], r2[0]}) EXPECT_TRUE(adHasClockObj(p, ck)) << p;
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
    /* both inputs on the path move, the second met through the port the first reached */
    for (uint32_t p : {r1[2], g[0], g[1], g[2], r2[0], r2[2]}) {
        EXPECT_TRUE(adHasClockObj(p, d)) << p;
        EXPECT_FALSE(adHasClockObj(p, ck)) << p;
    }
    adTimingDrivenCalc();
    /* the path's ports are timed against the doubled period */
    EXPECT_FLOAT_EQ(adgADPortSlack(g[0]), 20.0f / adKFactor() - (adGetArrival(g[0], d) + adGetDeparture(g[0], d)));
    adFreeGraph();
    for (uint16_t c = dbMainBlock.ClockFirst; c != db0Clock; c = dbnClock_(c)) EXPECT_EQ(adgClockOrigClock(c), db0Clock);
}

TEST_F(MultiCycle, LaterConstraintOnAPairStands)
{
    constrain(3);
    constrain(2);
    adInitConstraints();
    uint32_t path = adArrivalDepartureBlock.ADPathFirst;
    while (path != AD_NONE && adgADPathStartPoint(path) != r.d) path = adnADPath_(path);
    ASSERT_NE(path, AD_NONE);
    EXPECT_EQ(adgADPathStopPoint(path), r.in1);
    EXPECT_EQ(adgADPathCycle(path), 2u);
    uint16_t d = adGetDerivedClock(ck, 2);
    EXPECT_TRUE(adHasClockObj(g[2], d));
    for (uint16_t c = dbMainBlock.ClockFirst; c != db0Clock; c = dbnClock_(c)) EXPECT_NE(adgClockCycle(c), 3u) << c;
}

TEST_F(MultiCycle, PortOnATwoCycleAndAnOrdinaryPathKeepsBothObjects)
{
    /* q also feeds R3, whose path from d stays single-cycle */
    auto r3 = reg(q, ckNet, adBuildNet(r.clkpad));
    constrain(2);
    adInitConstraints();
    uint16_t d = adGetDerivedClock(ck, 2);
    struct Row {
        uint32_t port;
        bool onCk, onDerived;
    } rows[] = {
        {r1[2], true, true}, {g[0], true, true}, {g[2], true, true},   /* both paths */
        {r2[0], false, true}, {r2[2], false, true},                   /* the 2-cycle path only */
        {r3[0], true, false}, {r3[2], true, false},                   /* the ordinary path only */
    };
    for (const Row &row : rows) {
        EXPECT_EQ(adHasClockObj(row.port, ck), row.onCk) << row.port;
        EXPECT_EQ(adHasClockObj(row.port, d), row.onDerived) << row.port;
    }
}
