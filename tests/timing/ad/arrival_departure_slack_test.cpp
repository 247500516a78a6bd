/*
** arrival_departure_slack_test.cpp -- the optimizer's calling order on a
** register-logic-register design: clocks spread, arrivals, departures,
** slacks and criticalities worked by hand; the virtual clock of an
** unconstrained design; the path check; the time-object dump.
**
**   clock pad CK.IP -> CK.IC -> ck -> R1.QC, R2.QC
**   R1.QZ -> q1 (net delay 1.0) -> G.A2 -> G.AZ -> x (net delay 2.0) -> R2.QD
*/
#include "adgraphfixture.h"

#include <cmath>
#include <filesystem>
#include <string>

#include "ad/adclock.h"
#include "ad/adreport.h"
#include "ad/adslack.h"
#include "db/dblookup.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "dd/ddrutil.h"

namespace {

class ArrivalDepartureSlack : public AdGraphTest {
protected:
    uint32_t ckNet = AD_NONE, q1 = AD_NONE, x = AD_NONE;
    uint32_t ip = AD_NONE, ic = AD_NONE;
    std::vector<uint32_t> r1, r2, g;

    /* The design in the optimizer's order: nets, then blocks and ports. */
    void build()
    {
        ckNet = adBuildNet(r.clk);
        q1 = adBuildNet(r.d);
        x = adBuildNet(r.q);
        auto pad = clockPad(ckNet);
        ip = pad[0];
        ic = pad[1];
        r1 = reg(AD_NONE, ckNet, q1);
        g = block({{"A2", AD_DIR_IN, q1}, {"AZ", AD_DIR_OUT, x}});
        r2 = reg(x, ckNet, AD_NONE);
        adsADPortNetDelay(g[0], 1.0f);
        adsADPortNetDelay(r2[0], 2.0f);
    }

    uint16_t userClock(float period) { return AdGraphTest::userClock(r.clk, period); }
};

} // namespace

TEST_F(ArrivalDepartureSlack, UserClockGivesTheHandWorkedTimesAndSlacks)
{
    build();
    uint16_t ck = userClock(10.0f);
    adInitConstraints();
    adTimingDrivenCalc();

    float k = adKFactor();
    float dg = adgTrailDelay(arc(g[0], g[1])), dqd = adgTrailDelay(arc(r2[0], r2[2]));
    float dpad = adgTrailDelay(arc(ip, ic)), dqc = adgTrailDelay(arc(r1[1], r1[2]));
    float longest = std::fmax(dpad + dqc, 3.0f + dg + dqd);
    /* every port of the design carries the clock, once */
    for (uint32_t p = adArrivalDepartureBlock.ADPortFirst; p != AD_NONE; p = adnADPort_(p)) {
        uint32_t n = 0;
        for (uint32_t o = adfADPortTimeObj(p); o != AD_NONE; o = adnADPortTimeObj(o)) n++;
        bool unconnected = p == r1[0];
        EXPECT_EQ(n, unconnected ? 0u : 1u) << p;
    }
    EXPECT_EQ(adgADPortUseArrival(r1[2]), 1);
    EXPECT_EQ(adgADPortUseDeparture(r2[2]), 1);
    EXPECT_FLOAT_EQ(adgClockMaxArrival(ck), longest);
    EXPECT_FLOAT_EQ(adgClockMaxDeparture(ck), longest);
    struct Row {
        uint32_t port;
        float arrival, departure;
    } rows[] = {
        {r1[2], 0.0f, 0.0f},                     /* given: register output */
        {g[0], 1.0f, dg + 2.0f + dqd},
        {g[1], 1.0f + dg, 2.0f + dqd},
        {r2[0], 3.0f + dg, dqd},
        {r2[2], 0.0f, 0.0f},
        {ic, dpad, dqc},
        {r1[1], dpad, dqc},
    };
    for (const Row &row : rows) {
        EXPECT_FLOAT_EQ(adGetArrival(row.port, ck), row.arrival) << row.port;
        EXPECT_FLOAT_EQ(adGetDeparture(row.port, ck), row.departure) << row.port;
        float slack = 10.0f / k - (row.arrival + row.departure);
        EXPECT_FLOAT_EQ(adgADPortSlack(row.port), slack) << row.port;
        EXPECT_FLOAT_EQ(adgADPortCritical(row.port), slack / longest) << row.port;
        EXPECT_EQ(adgADPortIgnore(row.port), 0) << row.port;
    }
    /* a port without objects keeps the values of no slack */
    EXPECT_EQ(adgADPortSlack(r1[0]), 10000.0f);
    EXPECT_EQ(adgADPortIgnore(r1[0]), 1);
    EXPECT_EQ(adgADPortCritical(r1[0]), 1.0f);
    /* a user period is kept */
    EXPECT_EQ(dbgBaseClkPeriod(dboBaseClkClock(ck)), 10.0f);

    /* a second pass over the same graph gives the same */
    adInitConstraints();
    adTimingDrivenCalc();
    EXPECT_FLOAT_EQ(adGetDeparture(g[0], ck), dg + 2.0f + dqd);
    adFreeGraph();
    adClose();
}

TEST_F(ArrivalDepartureSlack, UnconstrainedDesignIsTimedAgainstTheVirtualClock)
{
    build();
    adInitConstraints();
    ASSERT_NE(adVirtualClock, AD_NONE16);
    adTimingDrivenCalc();
    float dqc = adgTrailDelay(arc(r1[1], r1[2]));
    /* the virtual clock's period becomes its longest path */
    EXPECT_FLOAT_EQ(dbgBaseClkPeriod(dboBaseClkClock(adVirtualClock)), adKFactor() * adgClockMaxArrival(adVirtualClock));
    for (uint32_t p = adArrivalDepartureBlock.ADPortFirst; p != AD_NONE; p = adnADPort_(p)) {
        EXPECT_EQ(adgADPortIgnore(p), 1) << p;
        if (adHasClockObj(p, adVirtualClock)) {
            EXPECT_GE(adgADPortSlack(p), -1e-5f) << p;
        }
    }
    /* the clock reaches the registers' clock inputs from the IC net */
    EXPECT_TRUE(adHasClockObj(r1[1], adVirtualClock));
    EXPECT_TRUE(adHasClockObj(r2[1], adVirtualClock));
    EXPECT_FLOAT_EQ(adGetDeparture(r1[1], adVirtualClock), dqc);

    /* "IgnoreTimeConstraints": a user clock is not spread, the virtual clock is */
    uint16_t ck = userClock(10.0f);
    dbSetOptBoolVal(dbqToolOfType(AD_TOOL_SYSTEM), "IgnoreTimeConstraints", 1);
    adInit(0, false);
    build();
    adInitConstraints();
    ASSERT_NE(adVirtualClock, AD_NONE16);
    for (uint32_t p = adArrivalDepartureBlock.ADPortFirst; p != AD_NONE; p = adnADPort_(p))
        EXPECT_FALSE(adHasClockObj(p, ck)) << p;
    EXPECT_TRUE(adHasClockObj(r1[1], adVirtualClock));
    /* the virtual clock is released although the design has a user clock */
    uint16_t virt = adVirtualClock;
    adClose();
    EXPECT_EQ(adVirtualClock, AD_NONE16);
    for (uint16_t c = dbMainBlock.ClockFirst; c != db0Clock; c = dbnClock_(c)) EXPECT_NE(c, virt);
}

TEST_F(ArrivalDepartureSlack, ToportsGivesAPortOneObjectPerClock)
{
    build();
    uint16_t ck = userClock(10.0f);
    adInitConstraints();
    for (int again = 0; again < 2; again++) {
        adClearADPortVisited();
        toports(ck, q1, true);
        adClearADPortVisited();
        toports(ck, x, false);
    }
    for (uint32_t p = adArrivalDepartureBlock.ADPortFirst; p != AD_NONE; p = adnADPort_(p)) {
        uint32_t n = 0;
        for (uint32_t o = adfADPortTimeObj(p); o != AD_NONE; o = adnADPortTimeObj(o)) n += adgTimeObjRefClock(o) == ck;
        EXPECT_LE(n, 1u) << p;
    }
    uint32_t o = attachUnique(g[0], ck, AD_NONE16);
    EXPECT_EQ(attachUnique(g[0], ck, AD_NONE16), o);
}

TEST_F(ArrivalDepartureSlack, ClockWithZeroArrivalAndPositiveDepartureFailsThePathCheck)
{
    build();
    uint16_t ck = userClock(10.0f);
    adInitConstraints();
    adsClockMaxArrival(ck, 0.0f);
    adsClockMaxDeparture(ck, 1.0f);
    try {
        adCheckPath();
        ADD_FAILURE() << "no exit";
    } catch (const TestExit &e) {
        EXPECT_EQ(e.text, "adCheckPath: maxArrPath != maxDepPath");
    }
}

TEST_F(ArrivalDepartureSlack, IniKeyDebugAloneDumpsTheTimeObjects)
{
    build();
    userClock(10.0f);
    adInitConstraints();
    utIniSetInt("arrival departure", "debug", 1);
    std::string log = testFolder() + "/ad.log";
    utSetLogFile(log.c_str());
    adTimingDrivenCalc();
    utIniSetInt("arrival departure", "debug", 0);
    std::string text = testReadFile(log);
    EXPECT_NE(text.find("*****"), std::string::npos);
    EXPECT_NE(text.find("timeobj "), std::string::npos);
    EXPECT_NE(text.find("Stop Point"), std::string::npos);
}

TEST_F(ArrivalDepartureSlack, CriticalPathsAreAppendedToTheArrivalAndDepartureFiles)
{
    build();
    userClock(10.0f);
    adInitConstraints();
    adTimingDrivenCalc();
    Reports rep = reportTwice(25.0, 85.0);
    /* K 1.0 and every logic arc of delay 0.0 here: the path R1.QZ -> G -> R2.QD
       is its two net delays long, 3.0 against the period 10.0 */
    ASSERT_EQ(adKFactor(), 1.0f);
    const std::string arrText = "critical path for clock clk\r\n"
                                "Worst Arrival 3.000000\r\n"
                                "Temp 25.000000\r\n"
                                "Net d\tSlack 10\r\n"
                                "Net d\tSlack 7\r\n"
                                "Net q\tSlack 7\r\n"
                                "Net q\tSlack 7\r\n"
                                "Net internal\tSlack 10\r\n";
    const std::string depText = "critical path for clock clk\r\n"
                                "Worst Departure 3.000000\r\n"
                                "Temp 25.000000\r\n"
                                "Net q\tSlack 7\r\n"
                                "Net q\tSlack 7\r\n"
                                "Net d\tSlack 7\r\n"
                                "Net d\tSlack 10\r\n";
    EXPECT_EQ(rep.arr, arrText);
    EXPECT_EQ(rep.dep, depText);
    /* a second report appends a second set */
    auto again = [](std::string text) { return text.replace(text.find("Temp 25"), 7, "Temp 85"); };
    EXPECT_EQ(rep.arr2, arrText + again(arrText));
    EXPECT_EQ(rep.dep2, depText + again(depText));
}

TEST_F(ArrivalDepartureSlack, EqualSlackOffersKeepTheFirst)
{
    /* G.A2 offers the clock's slack (period 10.0, longest path L) and a
       constraint's (value 8.0) of the same size: the first object in the
       port's list sets Critical, s / L or s / 8 */
    build();
    uint16_t ck = userClock(10.0f);
    uint16_t k = dbcPinToPinConst();
    dbsPinToPinConstValue(k, 8.0f);
    adInitConstraints();
    adTimingDrivenCalc();
    ASSERT_EQ(adKFactor(), 1.0f);
    uint32_t clockObj = adGetTimeObj(g[0], ck, AD_NONE16);
    ASSERT_NE(clockObj, AD_NONE);
    float s = 10.0f - (adgTimeObjArrival(clockObj) + adgTimeObjDeparture(clockObj));
    float longest = adgClockMaxArrival(ck);
    uint32_t p2pObj = attachUnique(g[0], AD_NONE16, k);
    adsTimeObjDeparture(p2pObj, 8.0f - s);
    struct Order {
        const char *first;
        uint32_t moved; /* detached and attached again, so that it comes first */
        float critical;
    } orders[] = {{"constraint first", AD_NONE, s / 8.0f}, {"clock first", clockObj, s / longest}};
    ASSERT_NE(s / 8.0f, s / longest);
    for (const Order &o : orders) {
        if (o.moved != AD_NONE) {
            adDetachADPortTimeObj(g[0], o.moved);
            adAttachADPortTimeObj(g[0], o.moved);
        }
        adComputeSlacks();
        EXPECT_FLOAT_EQ(adgADPortSlack(g[0]), s) << o.first;
        EXPECT_FLOAT_EQ(adgADPortCritical(g[0]), o.critical) << o.first;
    }
}
