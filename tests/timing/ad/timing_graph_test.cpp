/*
** timing_graph_test.cpp -- the timing graph: net and block arcs, supply
** nets, bidirectional ports, start and stop points, loop cutting and
** pruning.
*/
#include "adgraphfixture.h"

namespace {

class TimingGraph : public AdGraphTest {};

} // namespace

TEST_F(TimingGraph, SupplyNetsGiveNoArcsAndNoBlockInput)
{
    uint32_t vcc = adBuildNet(r.vcc), gnd = adBuildNet(r.gnd), a = adBuildNet(r.d), z = adBuildNet(AD_NONE);
    EXPECT_EQ(adgNetfADNet(r.vcc), vcc);
    auto g = block({{"A1", AD_DIR_IN, vcc}, {"A2", AD_DIR_IN, a}, {"A3", AD_DIR_IN, gnd}, {"AZ", AD_DIR_OUT, z}});
    /* a driver and a load on each supply net */
    auto h = block({{"F1", AD_DIR_IN, vcc}, {"FZ", AD_DIR_OUT, vcc}});
    auto k = block({{"F1", AD_DIR_IN, gnd}, {"FZ", AD_DIR_OUT, gnd}});
    adBuildTrails();
    EXPECT_EQ(adfADNetTrail(vcc), AD_NONE);
    EXPECT_EQ(adfADNetTrail(gnd), AD_NONE);
    EXPECT_EQ(arc(g[0], g[3]), AD_NONE);
    EXPECT_EQ(arc(g[2], g[3]), AD_NONE);
    uint32_t t = arc(g[1], g[3]);
    ASSERT_NE(t, AD_NONE);
    EXPECT_EQ(adoADNetTrail(t), AD_NONE);
    EXPECT_GE(adgTrailDelay(t), 0.0f);
    for (const auto &b : {h, k}) EXPECT_EQ(arc(b[0], b[1]), AD_NONE);
    EXPECT_EQ(trailCount(), 1u);
}

TEST_F(TimingGraph, BidirectionalPortIsDriverAndLoadButNeverItsOwnLoad)
{
    uint32_t net = adBuildNet(r.d);
    uint32_t blk = adNewADBlock(AD_NONE16);
    uint32_t drv = adNewADPort(blk, AD_NONE16, AD_DIR_OUT), both = adNewADPort(blk, AD_NONE16, AD_DIR_BOTH),
             load = adNewADPort(blk, AD_NONE16, AD_DIR_IN);
    for (uint32_t p : {drv, both, load}) adAttachADNetADPort(net, p);
    adsADPortNetDelay(both, 0.5f);
    adsADPortNetDelay(load, 0.25f);
    adBuildNetTrails(net);
    EXPECT_EQ(trailCount(), 3u);
    EXPECT_NE(arc(drv, both), AD_NONE);
    EXPECT_NE(arc(drv, load), AD_NONE);
    EXPECT_NE(arc(both, load), AD_NONE);
    EXPECT_EQ(arc(both, both), AD_NONE);
    EXPECT_EQ(adgTrailDelay(arc(drv, both)), 0.5f);
    EXPECT_EQ(adgTrailDelay(arc(both, load)), 0.25f);
    EXPECT_EQ(adoADNetTrail(arc(drv, load)), net);
    /* a later net delay reaches the arcs */
    adsADPortNetDelay(load, 0.75f);
    adSetNetTrailDelays(net);
    EXPECT_EQ(adgTrailDelay(arc(drv, load)), 0.75f);
    adsADPortNetDelay(load, -1.0f);
    EXPECT_UT_ASSERT(adSetNetTrailDelays(net), "delay >= 0.0f");
}

TEST_F(TimingGraph, RegistersFeedingEachOtherKeepTheirLoop)
{
    uint32_t q1 = adBuildNet(AD_NONE), q2 = adBuildNet(AD_NONE), x = adBuildNet(AD_NONE);
    auto r1 = reg(q2, AD_NONE, q1);
    auto g = block({{"A2", AD_DIR_IN, q1}, {"AZ", AD_DIR_OUT, x}});
    auto r2 = reg(x, AD_NONE, q2);
    adInitConstraints();
    for (uint32_t p = adArrivalDepartureBlock.ADPortFirst; p != AD_NONE; p = adnADPort_(p)) {
        bool isQ = p == r1[2] || p == r2[2];
        EXPECT_EQ(adgADPortIsStartPoint(p), isQ ? 1 : 0) << p;
        EXPECT_EQ(adgADPortIsStopPoint(p), isQ ? 1 : 0) << p;
    }
    for (auto pair : {std::pair{r1[2], g[0]}, std::pair{g[0], g[1]}, std::pair{g[1], r2[0]},
                      std::pair{r2[0], r2[2]}, std::pair{r2[2], r1[0]}, std::pair{r1[0], r1[2]}})
        EXPECT_NE(arc(pair.first, pair.second), AD_NONE) << pair.first << " " << pair.second;
    EXPECT_EQ(trailCount(), 6u);
}

TEST_F(TimingGraph, CombinationalLoopIsCutAtTheFirstInputMetAgain)
{
    /* r1 -> s -> G.A1; G.AZ -> p -> H.F1 and R2.QD; H.FZ -> w -> G.A3 */
    uint32_t s = adBuildNet(AD_NONE), p = adBuildNet(AD_NONE), w = adBuildNet(AD_NONE), q = adBuildNet(AD_NONE);
    auto r1 = reg(AD_NONE, AD_NONE, s);
    auto g = block({{"A1", AD_DIR_IN, s}, {"A3", AD_DIR_IN, w}, {"AZ", AD_DIR_OUT, p}});
    auto h = block({{"F1", AD_DIR_IN, p}, {"FZ", AD_DIR_OUT, w}});
    auto r2 = reg(p, AD_NONE, q);
    for (int run = 0; run < 2; run++) {
        adInitConstraints();
        EXPECT_EQ(adgADPortIsStartPoint(h[0]), 1) << run;
        EXPECT_EQ(adgADPortIsStopPoint(h[0]), 1) << run;
        for (uint32_t port : {g[0], g[1], g[2], h[1], r2[0]}) {
            EXPECT_EQ(adgADPortIsStartPoint(port), 0) << run << " " << port;
            EXPECT_EQ(adgADPortIsStopPoint(port), 0) << run << " " << port;
        }
        /* the loop's arcs stay: into the cut input and on from it */
        EXPECT_NE(arc(g[2], h[0]), AD_NONE) << run;
        EXPECT_NE(arc(h[0], h[1]), AD_NONE) << run;
        EXPECT_NE(arc(h[1], g[1]), AD_NONE) << run;
        EXPECT_NE(arc(g[1], g[2]), AD_NONE) << run;
        EXPECT_NE(arc(r1[2], g[0]), AD_NONE) << run;
    }
}

TEST_F(TimingGraph, ArcsOnNoStartToStopPathArePruned)
{
    /* R1.QZ -> s -> G.A1 -> G.AZ -> dead (no load); u (no driver) -> H.A1 -> H.AZ -> R2.QD;
       R1.QZ -> s -> R3.QD stays */
    uint32_t s = adBuildNet(AD_NONE), dead = adBuildNet(AD_NONE), u = adBuildNet(AD_NONE), x = adBuildNet(AD_NONE);
    auto r1 = reg(AD_NONE, AD_NONE, s);
    auto g = block({{"A1", AD_DIR_IN, s}, {"AZ", AD_DIR_OUT, dead}});
    auto h = block({{"A1", AD_DIR_IN, u}, {"AZ", AD_DIR_OUT, x}});
    auto r2 = reg(x, AD_NONE, AD_NONE);
    auto r3 = reg(s, AD_NONE, AD_NONE);
    adInitConstraints();
    EXPECT_EQ(arc(r1[2], g[0]), AD_NONE);
    EXPECT_EQ(arc(g[0], g[1]), AD_NONE);
    EXPECT_EQ(arc(h[0], h[1]), AD_NONE);
    EXPECT_EQ(arc(h[1], r2[0]), AD_NONE);
    EXPECT_EQ(arc(r2[0], r2[2]), AD_NONE);
    EXPECT_NE(arc(r1[2], r3[0]), AD_NONE);
    EXPECT_NE(arc(r3[0], r3[2]), AD_NONE);
    EXPECT_EQ(trailCount(), 2u);
    /* the graph goes, the module stays open */
    adFreeGraph();
    EXPECT_TRUE(adIsOpen());
    EXPECT_EQ(adArrivalDepartureBlock.ADPortFirst, AD_NONE);
    EXPECT_EQ(adArrivalDepartureBlock.ADNetFirst, AD_NONE);
    EXPECT_EQ(adArrivalDepartureBlock.TrailFirst, AD_NONE);
    adClose();
    EXPECT_FALSE(adIsOpen());
}

TEST_F(TimingGraph, PrunedArcsLeaveTheirListsWhoseOthersKeepTheirOrder)
{
    /* R1.QZ -> s -> G1.A1 (dead end), R3.QD, G2.A1 (dead end), R4.QD: the
       dead loads' arcs go from between the kept ones */
    uint32_t s = adBuildNet(AD_NONE), d1 = adBuildNet(AD_NONE), d2 = adBuildNet(AD_NONE);
    auto r1 = reg(AD_NONE, AD_NONE, s);
    auto g1 = block({{"A1", AD_DIR_IN, s}, {"AZ", AD_DIR_OUT, d1}});
    auto r3 = reg(s, AD_NONE, AD_NONE);
    auto g2 = block({{"A1", AD_DIR_IN, s}, {"AZ", AD_DIR_OUT, d2}});
    auto r4 = reg(s, AD_NONE, AD_NONE);
    adSetStartStopPoints();
    adBuildTrails();
    auto list = [](uint32_t first, uint32_t *next) {
        std::vector<uint32_t> v;
        for (uint32_t t = first; t != AD_NONE && v.size() < 100; t = next[t]) v.push_back(t);
        return v;
    };
    std::vector<uint32_t> all, dead, netBefore = list(adfADNetTrail(s), adTrail_nADNetTrail),
                                 postBefore = list(adfADPortPostTrail(r1[2]), adTrail_nADPortPostTrail);
    for (uint32_t t = adArrivalDepartureBlock.TrailFirst; t != AD_NONE; t = adnTrail_(t)) {
        uint32_t to = adoPostADPortPreTrail(t);
        if (to == g1[0] || to == g1[1] || to == g2[0] || to == g2[1]) dead.push_back(t);
        all.push_back(t);
    }
    ASSERT_EQ(dead.size(), 4u);
    adClearADNetVisited();
    adBreakLoops();
    adPruneTrails();
    std::vector<uint32_t> left;
    for (uint32_t t = adArrivalDepartureBlock.TrailFirst; t != AD_NONE; t = adnTrail_(t)) left.push_back(t);
    auto kept = [&](std::vector<uint32_t> v) {
        std::erase_if(v, [&](uint32_t t) { return std::find(dead.begin(), dead.end(), t) != dead.end(); });
        return v;
    };
    EXPECT_EQ(list(adfADNetTrail(s), adTrail_nADNetTrail), kept(netBefore));
    EXPECT_EQ(list(adfADPortPostTrail(r1[2]), adTrail_nADPortPostTrail), kept(postBefore));
    EXPECT_EQ(kept(netBefore).size(), 2u);
    for (uint32_t port : {g1[0], g1[1], g2[0], g2[1]}) {
        EXPECT_EQ(adfADPortPreTrail(port), AD_NONE) << port;
        EXPECT_EQ(adfADPortPostTrail(port), AD_NONE) << port;
    }
    for (uint32_t port : {r3[0], r4[0]}) EXPECT_NE(arc(r1[2], port), AD_NONE) << port;
    EXPECT_EQ(trailCount(), 4u);
    /* the pruned ids are taken again last released first, in the order
       the release of one arc at a time gave them back */
    std::erase_if(all, [&](uint32_t t) { return std::find(left.begin(), left.end(), t) != left.end(); });
    std::vector<uint32_t> again;
    for (size_t i = 0; i < all.size(); i++) again.push_back(adNewTrail(r1[2], r3[0], 0.0f));
    EXPECT_EQ(again, (std::vector<uint32_t>{10, 7, 5, 4, 9, 6, 3, 1}));
}

/* A port of both directions with a trail into it from a driver on its own
   net, met by the backward clock walk on that net: the walk follows its
   trails once and ends (it came back to that net for ever). */
TEST_F(TimingGraph, APortOfBothDirectionsOnADrivenNetEndsTheClockWalk)
{
    uint32_t clk = adBuildNet(r.clk), a = adBuildNet(r.d), n = adBuildNet(AD_NONE), n2 = adBuildNet(AD_NONE);
    clockPad(clk);
    reg(AD_NONE, clk, a);
    auto g = block({{"A1", AD_DIR_BOTH, a}, {"AZ", AD_DIR_OUT, n}});
    reg(n, clk, AD_NONE);
    /* a load beside it: the walk back from its register meets the port on the net */
    block({{"A1", AD_DIR_IN, a}, {"AZ", AD_DIR_OUT, n2}});
    reg(n2, clk, AD_NONE);
    userClock(r.clk, 10.0f);
    adInitConstraints();
    EXPECT_NE(adfADPortTimeObj(g[0]), AD_NONE);
}
