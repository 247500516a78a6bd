/*
** io_pin_to_pin_test.cpp -- given pad times from a user clock's setup
** time and the objects of a pin-to-pin constraint, on a pad feeding a
** register through logic:
**
**   pad net in1 -> IO.IP -> IO.IZ -> a -> G.A1 -> G.AZ -> x -> R.QD
**   clock pad CK.IP -> CK.IC -> ck -> R.QC
*/
#include "adgraphfixture.h"

#include "ad/adclock.h"
#include "ad/adslack.h"

namespace {

class IoPinToPin : public AdGraphTest {
protected:
    uint32_t padNet = AD_NONE, a = AD_NONE, x = AD_NONE, ck = AD_NONE, pad = AD_NONE, padOut = AD_NONE;
    std::vector<uint32_t> g, rr;
    uint16_t clock = db0Clock;

    void build(float setup)
    {
        uint16_t ipm = mcellMport(DB_MCELL_BIDIR, "IP"), izm = mcellMport(DB_MCELL_BIDIR, "IZ");
        for (uint16_t m : {ipm, izm}) ASSERT_NE(m, db0Mport);
        if (dbqTrailStartStop(ipm, izm) == db0Trail) dbBuildTrail(ipm, izm, 2, 0.2f, 0.2f);
        padNet = adBuildNet(r.in1);
        a = adBuildNet(r.in2);
        x = adBuildNet(r.q);
        ck = adBuildNet(r.clk);
        /* the pad block's type is left 0: no mode group is asked of it */
        uint32_t padBlock = adNewADBlock(AD_NONE16, 0);
        pad = adNewADPort(padBlock, ipm, AD_DIR_IN);
        padOut = adNewADPort(padBlock, izm, AD_DIR_OUT);
        adAttachADNetADPort(padNet, pad);
        adAttachADNetADPort(a, padOut);
        clockPad(ck);
        g = block({{"A1", AD_DIR_IN, a}, {"AZ", AD_DIR_OUT, x}});
        rr = reg(x, ck, AD_NONE);
        if (setup < 0.0f) return;
        clock = userClock(r.clk, 10.0f);
        dbsClockSetup(clock, setup);
    }
};

} // namespace

TEST_F(IoPinToPin, SetupTimeGivesTheInputPadItsArrival)
{
    build(2.0f);
    adInitConstraints();
    ASSERT_TRUE(adHasClockObj(pad, clock));
    float k = adKFactor();
    EXPECT_FLOAT_EQ(adGetArrival(pad, clock), (10.0f / k - 2.0f / k) - adPadAdjustment());
    EXPECT_EQ(adgADPortUseArrival(pad), 1);
    /* the given arrival survives the calculation and reaches the register */
    adTimingDrivenCalc();
    float given = adGetArrival(pad, clock);
    EXPECT_FLOAT_EQ(given, (10.0f / k - 2.0f / k) - adPadAdjustment());
    float dpad = adgTrailDelay(arc(pad, padOut));
    EXPECT_FLOAT_EQ(adGetArrival(g[0], clock), given + dpad);
    EXPECT_FLOAT_EQ(adGetArrival(rr[0], clock), given + dpad + adgTrailDelay(arc(g[0], g[1])));
}

TEST_F(IoPinToPin, SetupAndClockToOutOfZeroSetNoPadTimes)
{
    build(0.0f);
    adInitConstraints();
    EXPECT_EQ(adgADPortUseArrival(pad), 0);
    EXPECT_EQ(adGetArrival(pad, clock), 0.0f);
}

TEST_F(IoPinToPin, UnreachableDestinationLeavesObjectsOnTheSourcePortsOnly)
{
    build(-1.0f);
    uint16_t k = dbcPinToPinConst();
    dbsPinToPinConstoSourceNet(k, r.in1);
    dbsPinToPinConstoDestNet(k, r.gclk);
    dbsPinToPinConstValue(k, 5.0f);
    adInitConstraints();
    for (uint32_t p = adArrivalDepartureBlock.ADPortFirst; p != AD_NONE; p = adnADPort_(p))
        EXPECT_EQ(adHasP2PObj(p, k), p == pad) << p;

    /* a reachable destination puts the object on every port of the path up
       to the first port on the destination net */
    dbsPinToPinConstoDestNet(k, r.q);
    adInitConstraints();
    for (uint32_t p : {pad, padOut, g[0], g[1]}) EXPECT_TRUE(adHasP2PObj(p, k)) << p;
    EXPECT_FALSE(adHasP2PObj(rr[0], k));
    adTimingDrivenCalc();
    float kf = adKFactor();
    /* the constraint's slack: its value less the path through the port */
    EXPECT_EQ(adgADPortIgnore(g[0]), 0);
    EXPECT_FLOAT_EQ(adGetP2PArrival(g[1], k), adGetP2PArrival(g[0], k) + adgTrailDelay(arc(g[0], g[1])));
    EXPECT_FLOAT_EQ(adgADPortSlack(g[0]), 5.0f / kf - (adGetP2PArrival(g[0], k) + adGetP2PDeparture(g[0], k)));
}
