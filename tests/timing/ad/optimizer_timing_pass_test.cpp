/*
** optimizer_timing_pass_test.cpp -- one pass of the logic optimizer in
** placer mode with "MultiCycle", worked by hand: a user clock of period
** 10.0, a setup time of 2.0 on the input pad, a point-to-point constraint
** of 4.0 from the pad to q and a 2-cycle path from d to gclk.
**
**   clock pad CK.IP -> CK.IC -> clk -> R1.QC, R2.QC
**   pad PAD.IP (in1) -> PAD.IZ -> in2 -> G.A1
**   R1.QZ -> d -> G.A2;  G.AZ -> q -> R2.QD;  R2.QZ -> gclk
**
** Arc delays: CK.IP-IC 0.5, PAD.IP-IZ 0.5, QC-QZ and QD-QZ 0.25, A1-AZ and
** A2-AZ 1.0; net delays: R1.QC, R2.QC 0.25, G.A1 1.0, G.A2 2.0, R2.QD 0.5.
** K is 1.0, the pad adjustment A = 0.5 + 0.25 + 0.5 = 1.25.
*/
#include "adgraphfixture.h"

#include <string>

#include "ad/adclock.h"
#include "ad/admulti.h"
#include "ad/adslack.h"
#include "cf/cfpaths.h"
#include "dd/ddrutil.h"

namespace {

class OptimizerTimingPass : public AdGraphTest {
protected:
    uint32_t ckIp = AD_NONE, ckIc = AD_NONE, padIp = AD_NONE, padIz = AD_NONE;
    std::vector<uint32_t> r1, g, r2;
    uint16_t ck = db0Clock, p2p = db0PinToPinConst;

    /* The trail's four maximum delays made v (the trail made when missing). */
    static void arcDelay(uint16_t from, uint16_t to, float v)
    {
        ASSERT_NE(from, db0Mport);
        ASSERT_NE(to, db0Mport);
        uint32_t t = dbqTrailStartStop(from, to);
        if (t == db0Trail) t = dbBuildTrail(from, to, 2, v, v);
        dbsTrailRRmax(t, v);
        dbsTrailFRmax(t, v);
        dbsTrailFFmax(t, v);
        dbsTrailRFmax(t, v);
    }

    void SetUp() override
    {
        AdGraphTest::SetUp();
        if (HasFatalFailure()) return;
        dbsRootDelayFactor(dbRoot, 1.0f);
        arcDelay(mcellMport(DB_MCELL_CLOCK, "IP"), mcellMport(DB_MCELL_CLOCK, "IC"), 0.5f);
        arcDelay(mcellMport(DB_MCELL_BIDIR, "IP"), mcellMport(DB_MCELL_BIDIR, "IZ"), 0.5f);
        arcDelay(routedMport("LOGIC", "QC"), routedMport("LOGIC", "QZ"), 0.25f);
        arcDelay(routedMport("LOGIC", "QD"), routedMport("LOGIC", "QZ"), 0.25f);
        arcDelay(routedMport("LOGIC", "A1"), routedMport("LOGIC", "AZ"), 1.0f);
        arcDelay(routedMport("LOGIC", "A2"), routedMport("LOGIC", "AZ"), 1.0f);
        utIniSetBool("placer", "MultiCycle", true);

        /* the optimizer's order: nets, then blocks and ports, then net delays */
        adInit(0, true);
        uint32_t clk = adBuildNet(r.clk), in1 = adBuildNet(r.in1), in2 = adBuildNet(r.in2), d = adBuildNet(r.d),
                 q = adBuildNet(r.q), out = adBuildNet(r.gclk);
        auto pad = clockPad(clk);
        ckIp = pad[0];
        ckIc = pad[1];
        uint32_t padBlock = adNewADBlock(AD_NONE16, 0);
        padIp = adNewADPort(padBlock, mcellMport(DB_MCELL_BIDIR, "IP"), AD_DIR_IN);
        padIz = adNewADPort(padBlock, mcellMport(DB_MCELL_BIDIR, "IZ"), AD_DIR_OUT);
        adAttachADNetADPort(in1, padIp);
        adAttachADNetADPort(in2, padIz);
        r1 = reg(AD_NONE, clk, d);
        g = block({{"A1", AD_DIR_IN, in2}, {"A2", AD_DIR_IN, d}, {"AZ", AD_DIR_OUT, q}});
        r2 = reg(q, clk, out);
        adsADPortNetDelay(r1[1], 0.25f);
        adsADPortNetDelay(r2[1], 0.25f);
        adsADPortNetDelay(g[0], 1.0f);
        adsADPortNetDelay(g[1], 2.0f);
        adsADPortNetDelay(r2[0], 0.5f);

        /* the constraints */
        ck = userClock(r.clk, 10.0f);
        uint32_t setup = dbcFreqConst();
        dbsFreqConstType(setup, 2);
        dbsFreqConstValue(setup, 2.0f);
        dbsFreqConstoNet(setup, r.in1);
        dbsFreqConstoClockNet(setup, r.clk);
        p2p = dbcPinToPinConst();
        dbsPinToPinConstoSourceNet(p2p, r.in1);
        dbsPinToPinConstoDestNet(p2p, r.q);
        dbsPinToPinConstValue(p2p, 4.0f);
        cfNewMulticyclePathConst(netGroup(r.d, CF_SIDE_FROM), AD_NONE16, netGroup(r.gclk, CF_SIDE_TO), 2);
    }
    void TearDown() override
    {
        utIniSetBool("placer", "MultiCycle", false);
        AdGraphTest::TearDown();
    }
};

/* One time object: 0 the user clock, 1 the derived clock, 2 the constraint. */
struct Obj {
    int ref;
    float arrival, departure;
};

struct PortRow {
    const char *name;
    uint32_t port;
    std::vector<Obj> objs; /* in the port's list order */
    float slack, critical;
    uint8_t ignore;
};

} // namespace

TEST_F(OptimizerTimingPass, EveryObjectAndPortIsAsWorkedByHand)
{
    ASSERT_EQ(adKFactor(), 1.0f);
    EXPECT_FLOAT_EQ(adPadAdjustment(), 1.25f);
    adInitConstraints();
    adTimingDrivenCalc();
    uint16_t d2 = adGetDerivedClock(ck, 2);
    ASSERT_NE(d2, ck);
    EXPECT_EQ(adgClockOrigClock(d2), ck);
    EXPECT_EQ(adgClockMultiCycle(ck), 1);
    EXPECT_EQ(trailCount(), 12u); /* R1.QD -> R1.QZ leads from no start point */

    /*
    ** Clocks: ck from clk forward and from the registers back, on every
    ** port but the unconnected R1.QD; the 2-cycle path R1.QZ .. R2.QZ moves
    ** to d2 (period 20), and the pad's ordinary path to R2.QZ gives ck back
    ** to G.AZ, R2.QD and R2.QZ (in front).  The constraint k runs from the
    ** pad to G.AZ, the first port on q.  R2.QZ has a ck object and so its
    ** given times (0.0); R1.QZ has none, so nothing is given there.  The
    ** pad's ck arrival is the setup's (10 - 2) - 1.25 = 6.75; k came later
    ** and keeps 0.0.
    **
    **   port     object  arrival           departure            total
    **   CK.IP    ck      0                 0.5 + 0.5 = 1.0      1.0
    **   CK.IC    ck      0.5               0.25 + 0.25 = 0.5    1.0
    **   PAD.IP   k       0                 0.5 + 2.0 = 2.5      2.5
    **            ck      6.75 (given)      0.5 + 2.75 = 3.25    10.0
    **   PAD.IZ   k       0.5               1.0 + 1.0 = 2.0      2.5
    **            ck      6.75 + 0.5        1.0 + 1.75 = 2.75    10.0
    **   R1.QC    ck      0.5 + 0.25        0 (R1.QZ has no ck)  0.75
    **   R1.QZ    d2      0 (QC has no d2)  2.0 + 1.75 = 3.75    3.75
    **   G.A1     k       0.5 + 1.0 = 1.5   1.0                  2.5
    **            ck      7.25 + 1.0        1.0 + 0.75 = 1.75    10.0
    **   G.A2     d2      2.0               1.0 + 0.75 = 1.75    3.75
    **   G.AZ     k       1.5 + 1.0         0 (destination)      2.5
    **            ck      8.25 + 1.0        0.5 + 0.25 = 0.75    10.0
    **            d2      2.0 + 1.0         0.75                 3.75
    **   R2.QD    ck      9.25 + 0.5        0.25                 10.0
    **            d2      3.0 + 0.5         0.25                 3.75
    **   R2.QC    ck      0.5 + 0.25        0.25                 1.0
    **   R2.QZ    ck, d2  0 (given)         0 (given)            0
    **
    ** MaxArrival: ck 10.0 at R2.QZ (R2.QD 9.75 + 0.25), d2 3.75; MaxDeparture:
    ** ck 10.0 at the pad (3.25 + its given 6.75), d2 3.75 at R1.QZ.  Slack:
    ** ck 10 - total, Critical / 10; d2 20 - total, / 3.75; k 4 - total, / 4;
    ** the least offer stands.
    */
    const int CK = 0, D2 = 1, K = 2;
    const PortRow rows[] = {
        {"CK.IP", ckIp, {{CK, 0.0f, 1.0f}}, 9.0f, 0.9f, 0},
        {"CK.IC", ckIc, {{CK, 0.5f, 0.5f}}, 9.0f, 0.9f, 0},
        {"PAD.IP", padIp, {{K, 0.0f, 2.5f}, {CK, 6.75f, 3.25f}}, 0.0f, 0.0f, 0},
        {"PAD.IZ", padIz, {{K, 0.5f, 2.0f}, {CK, 7.25f, 2.75f}}, 0.0f, 0.0f, 0},
        {"R1.QD", r1[0], {}, 10000.0f, 1.0f, 1},
        {"R1.QC", r1[1], {{CK, 0.75f, 0.0f}}, 9.25f, 0.925f, 0},
        {"R1.QZ", r1[2], {{D2, 0.0f, 3.75f}}, 16.25f, 16.25f / 3.75f, 0},
        {"G.A1", g[0], {{K, 1.5f, 1.0f}, {CK, 8.25f, 1.75f}}, 0.0f, 0.0f, 0},
        {"G.A2", g[1], {{D2, 2.0f, 1.75f}}, 16.25f, 16.25f / 3.75f, 0},
        {"G.AZ", g[2], {{K, 2.5f, 0.0f}, {CK, 9.25f, 0.75f}, {D2, 3.0f, 0.75f}}, 0.0f, 0.0f, 0},
        {"R2.QD", r2[0], {{CK, 9.75f, 0.25f}, {D2, 3.5f, 0.25f}}, 0.0f, 0.0f, 0},
        {"R2.QC", r2[1], {{CK, 0.75f, 0.25f}}, 9.0f, 0.9f, 0},
        {"R2.QZ", r2[2], {{CK, 0.0f, 0.0f}, {D2, 0.0f, 0.0f}}, 10.0f, 1.0f, 0},
    };
    for (const PortRow &row : rows) {
        SCOPED_TRACE(row.name);
        size_t i = 0;
        for (uint32_t o = adfADPortTimeObj(row.port); o != AD_NONE; o = adnADPortTimeObj(o), i++) {
            ASSERT_LT(i, row.objs.size());
            const Obj &want = row.objs[i];
            EXPECT_EQ(adgTimeObjRefClock(o), want.ref == CK ? ck : want.ref == D2 ? d2 : AD_NONE16) << i;
            EXPECT_EQ(adgTimeObjPinToPinConst(o), want.ref == K ? p2p : AD_NONE16) << i;
            EXPECT_FLOAT_EQ(adgTimeObjArrival(o), want.arrival) << i;
            EXPECT_FLOAT_EQ(adgTimeObjDeparture(o), want.departure) << i;
        }
        EXPECT_EQ(i, row.objs.size());
        EXPECT_FLOAT_EQ(adgADPortSlack(row.port), row.slack);
        EXPECT_FLOAT_EQ(adgADPortCritical(row.port), row.critical);
        EXPECT_EQ(adgADPortIgnore(row.port), row.ignore);
    }
    EXPECT_FLOAT_EQ(adgClockMaxArrival(ck), 10.0f);
    EXPECT_FLOAT_EQ(adgClockMaxDeparture(ck), 10.0f);
    EXPECT_FLOAT_EQ(adgClockMaxArrival(d2), 3.75f);
    EXPECT_FLOAT_EQ(adgClockMaxDeparture(d2), 3.75f);
    EXPECT_EQ(adgADPortUseArrival(padIp), 1);
    EXPECT_EQ(adgADPortUseArrival(r2[2]), 1);
    EXPECT_EQ(adgADPortUseDeparture(r2[2]), 1);
    EXPECT_EQ(adgADPortUseArrival(r1[2]), 0);
    /* user periods are kept */
    EXPECT_EQ(dbgBaseClkPeriod(dboBaseClkClock(ck)), 10.0f);

    /*
    ** The reports: per clock the stop point of the largest arrival total and
    ** the start point of the largest departure total, both clocks on "clk".
    */
    Reports rep = reportTwice(25.0, 85.0);
    const std::string arrText = "critical path for clock clk\r\n"
                                "Worst Arrival 10.000000\r\n"
                                "Temp 25.000000\r\n"
                                "Net in1\tSlack 0\r\n"
                                "Net in2\tSlack 0\r\n"
                                "Net in2\tSlack 0\r\n"
                                "Net q\tSlack 0\r\n"
                                "Net q\tSlack 0\r\n"
                                "Net gclk\tSlack 10\r\n"
                                "critical path for clock clk\r\n"
                                "Worst Arrival 3.750000\r\n"
                                "Temp 25.000000\r\n"
                                "Net d\tSlack 16.25\r\n"
                                "Net d\tSlack 16.25\r\n"
                                "Net q\tSlack 0\r\n"
                                "Net q\tSlack 0\r\n"
                                "Net gclk\tSlack 10\r\n";
    const std::string depText = "critical path for clock clk\r\n"
                                "Worst Departure 10.000000\r\n"
                                "Temp 25.000000\r\n"
                                "Net gclk\tSlack 10\r\n"
                                "Net q\tSlack 0\r\n"
                                "Net q\tSlack 0\r\n"
                                "Net in2\tSlack 0\r\n"
                                "Net in2\tSlack 0\r\n"
                                "Net in1\tSlack 0\r\n"
                                "critical path for clock clk\r\n"
                                "Worst Departure 3.750000\r\n"
                                "Temp 25.000000\r\n"
                                "Net gclk\tSlack 10\r\n"
                                "Net q\tSlack 0\r\n"
                                "Net q\tSlack 0\r\n"
                                "Net d\tSlack 16.25\r\n"
                                "Net d\tSlack 16.25\r\n";
    EXPECT_EQ(rep.arr, arrText);
    EXPECT_EQ(rep.dep, depText);
    /* a second report appends a second set */
    auto again = [](std::string text) {
        for (size_t at = text.find("Temp 25"); at != std::string::npos; at = text.find("Temp 25", at))
            text.replace(at, 7, "Temp 85");
        return text;
    };
    EXPECT_EQ(rep.arr2, arrText + again(arrText));
    EXPECT_EQ(rep.dep2, depText + again(depText));

    adFreeGraph();
    adClose();
}
