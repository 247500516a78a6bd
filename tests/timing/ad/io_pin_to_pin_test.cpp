/*
** io_pin_to_pin_test.cpp -- given pad times from a user clock's setup
** time and the objects of a pin-to-pin constraint, on a pad feeding a
** register through logic; the departures of an output pad (below):
**
**   pad net in1 -> IO.IP -> IO.IZ -> a -> G.A1 -> G.AZ -> x -> R.QD
**   clock pad CK.IP -> CK.IC -> ck -> R.QC
*/
#include "adgraphfixture.h"

#include <cstring>
#include <string>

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
    /* A pin-to-pin constraint of 5.0 from the pad's net to the net given. */
    uint16_t pinToPin(uint32_t destNet)
    {
        uint16_t k = dbcPinToPinConst();
        dbsPinToPinConstoSourceNet(k, r.in1);
        dbsPinToPinConstoDestNet(k, destNet);
        dbsPinToPinConstValue(k, 5.0f);
        return k;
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
    uint16_t k = pinToPin(r.gclk);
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

TEST_F(IoPinToPin, PinToPinTimesRunForwardFromThePadAndBackFromTheDestinationNet)
{
    build(-1.0f);
    uint16_t k = pinToPin(r.q);
    adInitConstraints();
    /* trail delays that tell every sum apart */
    adsTrailDelay(arc(pad, padOut), 0.5f);
    adsTrailDelay(arc(padOut, g[0]), 1.0f);
    adsTrailDelay(arc(g[0], g[1]), 2.0f);
    adsTrailDelay(arc(g[1], rr[0]), 4.0f);
    adTimingDrivenCalc();
    /* arrivals add the trails from the pad; departures those up to the last
       port with the object, G.AZ, whose register load has none */
    struct Row {
        uint32_t port;
        float arrival, departure;
    } rows[] = {
        {pad, 0.0f, 3.5f},
        {padOut, 0.5f, 3.0f},
        {g[0], 1.5f, 2.0f},
        {g[1], 3.5f, 0.0f},
    };
    for (const Row &row : rows) {
        EXPECT_FLOAT_EQ(adGetP2PArrival(row.port, k), row.arrival) << row.port;
        EXPECT_FLOAT_EQ(adGetP2PDeparture(row.port, k), row.departure) << row.port;
    }
}

namespace {

/*
** An output pad fed by a register: R.QZ -> x -> OUT.I1 -> OUT.IP (output,
** on in1), R clocked from the clock pad on clk (period 10.0).  The pad
** block is a bidirectional IO cell whose select ports lie on GND, OSEL on
** GND or VCC.
*/
class OutputPad : public AdGraphTest {
protected:
    uint32_t padIp = AD_NONE;
    uint16_t clock = db0Clock;

    void build(bool oselGrounded)
    {
        uint16_t ipm = mcellMport(DB_MCELL_BIDIR, "IP"), i1m = mcellMport(DB_MCELL_BIDIR, "I1");
        ASSERT_NE(ipm, db0Mport);
        ASSERT_NE(i1m, db0Mport);
        if (dbqTrailStartStop(i1m, ipm) == db0Trail) dbBuildTrail(i1m, ipm, 2, 0.2f, 0.2f);
        uint32_t vcc = adBuildNet(r.vcc), gnd = adBuildNet(r.gnd), ck = adBuildNet(r.clk), x = adBuildNet(r.d),
                 out = adBuildNet(r.in1);
        clockPad(ck);
        reg(AD_NONE, ck, x);
        uint32_t pad = adNewADBlock(AD_NONE16, DB_MCELL_BIDIR);
        uint32_t in = adNewADPort(pad, i1m, AD_DIR_IN);
        adAttachADNetADPort(x, in);
        padIp = adNewADPort(pad, ipm, AD_DIR_OUT);
        adAttachADNetADPort(out, padIp);
        for (const char *sel : {"SLEWRATE", "ESEL", "ISEL", "OSEL"}) {
            uint16_t m = mcellMport(DB_MCELL_BIDIR, sel);
            ASSERT_NE(m, db0Mport) << sel;
            uint32_t port = adNewADPort(pad, m, AD_DIR_IN);
            adAttachADNetADPort(strcmp(sel, "OSEL") == 0 && !oselGrounded ? vcc : gnd, port);
        }
        clock = userClock(r.clk, 10.0f);
    }
};

/* How the departure is given: the clock's clock-to-out, or a frequency
   constraint of the type on the pad's net; all of value 3.0. */
struct PadDeparture {
    const char *how;
    uint32_t freqType; /* 0: the clock's ClkToOut */
    float ungrounded;  /* departure less A with OSEL on VCC */
};

} // namespace

TEST_F(OutputPad, GroundedOselGivesNoDeparture)
{
    const PadDeparture cases[] = {
        {"clock-to-out of the clock", 0, 10.0f - 3.0f},
        {"departure time", 1, 3.0f},
        {"clock-to-out delay", 3, 10.0f - 3.0f},
    };
    for (const PadDeparture &c : cases) {
        for (bool grounded : {false, true}) {
            SCOPED_TRACE(std::string(c.how) + (grounded ? ", OSEL on GND" : ", OSEL on VCC"));
            TearDown();
            SetUp();
            build(grounded);
            if (HasFatalFailure()) return;
            if (c.freqType == 0) {
                dbsClockClkToOut(clock, 3.0f);
            } else {
                uint32_t f = dbcFreqConst();
                dbsFreqConstType(f, c.freqType);
                dbsFreqConstValue(f, 3.0f);
                dbsFreqConstoNet(f, r.in1);
                dbsFreqConstoClockNet(f, r.clk);
            }
            adInitConstraints();
            ASSERT_EQ(adKFactor(), 1.0f);
            ASSERT_EQ(adIsOselGrounded(adoADBlockADPort(padIp)), grounded);
            ASSERT_TRUE(adHasClockObj(padIp, clock));
            EXPECT_EQ(adgADPortUseDeparture(padIp), grounded ? 0 : 1);
            EXPECT_FLOAT_EQ(adGetDeparture(padIp, clock), grounded ? 0.0f : adPadAdjustment() + c.ungrounded);
        }
    }
}
