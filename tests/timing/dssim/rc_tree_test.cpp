/*
** rc_tree_test.cpp -- the RC tree of a routed net: the ladder of a wire
** from its tap outwards, the parcom count a route must carry, where a link
** meets a route, a driven net with its port models, the driver's
** parasitic and the scaling for parallel drivers, and a link back into
** the tree left out.
*/
#include "dsfixture.h"

#include "dssim/dstree.h"

#include "db/dbsym.h"

namespace {

class RcTree : public DsSim {};

} // namespace

TEST_F(RcTree, ThreeSegmentWireTappedAtOneGrowsFromItsTap)
{
    giveParcoms(bundOf(f.wH0[0]), 0, {{0.1, 0.01, 0.001}, {0.2, 0.02, 0.002}, {0.4, 0.04, 0.004}});
    initModels();
    dsSlots slots;
    for (uint32_t &n : slots.node) n = DS_NONE;
    buildRouteModelNonLinear(&slots, f.rH0[0], 1, DS_NONE);
    /* nodes in position order 1, 2, 0 */
    EXPECT_EQ(slots.node[1], 0u);
    EXPECT_EQ(slots.node[2], 1u);
    EXPECT_EQ(slots.node[0], 2u);
    EXPECT_EQ(dsgCapValueLin(1), 0.04);
    EXPECT_EQ(dsgCapValueNonlin(2), 0.001);
    /* resistors 1 -> 2 and 1 -> 0, of the two half segments each */
    ASSERT_EQ(dsDelaySimBlock.ResUsed, 2u);
    EXPECT_EQ(dsoCapRes(0), 0u);
    EXPECT_EQ(dsfResCap(0), 1u);
    EXPECT_DOUBLE_EQ(dsgResValue(0), 0.3);
    EXPECT_EQ(dsoCapRes(1), 0u);
    EXPECT_EQ(dsfResCap(1), 2u);
    EXPECT_DOUBLE_EQ(dsgResValue(1), 0.15);
    EXPECT_DOUBLE_EQ(dsgRouteEndRes1(f.rH0[0]), 0.05);
    EXPECT_DOUBLE_EQ(dsgRouteEndRes2(f.rH0[0]), 0.2);
}

TEST_F(RcTree, RouteMustCarryOneParcomPerPositionAndFitTheSlots)
{
    initModels();
    uint16_t mbund = dboMbundBund(bundOf(f.wH0[0]));
    std::string name = dbSymText(dbgMbundNameSym(mbund));
    dsSlots slots;
    /* the device's two-position bundles carry one parcom */
    ASSERT_EQ(dbgMbundNumParcoms(mbund), 1u);
    EXPECT_UT_EXIT(buildRouteModelNonLinear(&slots, f.rH0[0], 1, DS_NONE),
                   "buildRouteModelNonLinear: Incorrect number of parasitic               components for " + name +
                       " mbund in the TEC file");
    std::vector<DsParcom> many(130, DsParcom{0.1, 0.01, 0.0});
    giveParcoms(bundOf(f.wH0[0]), 0, many, "long");
    initModels();
    EXPECT_UT_ERROR(buildRouteModelNonLinear(&slots, f.rH0[0], 1, DS_NONE),
                    "buildRouteModelNonLinear: the long mbund has 130 parasitic components, more than the 128 "
                    "positions a route can hold");
}

TEST_F(RcTree, LinkMeetsRouteWhereTheOtherRouteLies)
{
    giveParcoms(bundOf(f.wH0[0]), 1, {{0.1, 0.01, 0.0}, {0.1, 0.01, 0.0}, {0.1, 0.01, 0.0}});
    initModels();
    uint32_t cross = dsfRouteChild2Link(f.rH0[0]);
    while (cross != DS_NONE && dsgLinkDbLink(cross) != f.xD) cross = dsnRouteChild2Link(cross);
    ASSERT_NE(cross, DS_NONE);
    /* a crossing: the vertical route's corridor index held to the span 1 .. 3 */
    struct {
        uint16_t index;
        int32_t position;
    } crossings[] = {{0, 0}, {1, 0}, {2, 1}, {3, 2}, {7, 2}};
    for (const auto &c : crossings) {
        dssCorrIndex(dsRouteCorr(f.rV0[0]), c.index);
        EXPECT_EQ(dsLinkPosition(f.rH0[0], cross), c.position) << "corridor index " << c.index;
    }
    /* along the route: its last position when it starts before the other route */
    uint32_t along = dsJoinRoutes(f.rH0[0], f.rH0[1], DS_NONE, 1);
    struct {
        uint16_t otherStart;
        int32_t position;
    } alongs[] = {{0, 0}, {1, 0}, {2, 2}};
    for (const auto &a : alongs) {
        dssRouteStartIndex(f.rH0[1], a.otherStart);
        EXPECT_EQ(dsLinkPosition(f.rH0[0], along), a.position) << "other start " << a.otherStart;
    }
    /* the wire ends join a link along the routes, on the side of the position */
    dssRouteEndRes1(f.rH0[0], 0.01);
    dssRouteEndRes2(f.rH0[0], 0.02);
    dssRouteEndRes1(f.rH0[1], 0.04);
    dssRouteEndRes2(f.rH0[1], 0.08);
    EXPECT_DOUBLE_EQ(dsLinkPathRes(f.rH0[0], along, 1), 0.002 + 0.02 + 0.04);
    EXPECT_DOUBLE_EQ(dsLinkPathRes(f.rH0[0], along, 3), 0.002 + 0.01 + 0.08);
    EXPECT_DOUBLE_EQ(dsLinkPathRes(f.rH0[0], cross, 0), dsgLinkRes(cross));
}

TEST_F(RcTree, DrivenNetHangsItsLoadBelowTheNodeOfTheLink)
{
    /* in1: the pad IO1.IP drives from H1 track 1; a crossing link reaches V0 track 1 and its load */
    giveParcoms(bundOf(f.wH1[1]), 1, {{0.5, 0.2, 0.02}, {0.5, 0.2, 0.02}}, "h1");
    giveParcoms(bundOf(f.wV0[1]), 1, {{0.3, 0.1, 0.0}, {0.3, 0.1, 0.0}}, "v0");
    uint32_t load = portOn("L1_1", "A1", f.wV0[1], f.in1);
    dbsMportCap(dboMportPort(load), 0.05f);
    uint32_t pcap = dbcParcom();
    dbsParcomCapL(pcap, 0.07);
    uint32_t drv = driver(dboMportPort(f.pinIP), "lin", false, pcap);
    dsCurrentDriver = drv;
    initModels();
    /* a second joint between the same routes would close a loop */
    dsJoinRoutes(f.rV0[1], f.rH1[1], DS_NONE, 1);
    struct {
        uint16_t v0Index;  /* the vertical route's corridor index */
        uint32_t parent;   /* the node the link hangs from */
    } cases[] = {{0, 1}, {5, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.v0Index);
        dsResetTree();
        dssCorrIndex(dsRouteCorr(f.rV0[1]), c.v0Index);
        dsBuildNetModel(f.rH1[1], 1);
        /* the pad's route: node 0 at its tap (position 1), node 1 at position 0 */
        ASSERT_EQ(dsDelaySimBlock.CapUsed, 4u);
        EXPECT_DOUBLE_EQ(dsgCapValueLin(0), 0.1 + 0.07);
        EXPECT_EQ(dsoCapRes(dsoResCap(1)), 0u);
        /* the load's route reached at position 0: its second node measures the port */
        uint32_t edge = dsoResCap(2);
        EXPECT_EQ(dsoCapRes(edge), c.parent);
        EXPECT_NE(dsfResLink(edge), DS_NONE);
        EXPECT_DOUBLE_EQ(dsgResValue(edge), 0.035);
        EXPECT_EQ(dsoPortCap(3), load);
        EXPECT_EQ(dsoPortCap(0), DS_NONE);
        EXPECT_DOUBLE_EQ(dsgCapValueLin(3), 0.05 + 0.05f);
    }
}

TEST_F(RcTree, ParallelDriversScaleTheFirstTwoNodes)
{
    chain({1.0, 2.0, 3.0}, {0.4, 0.6});
    dssCapValueNonlin(0, 0.5);
    dsScaleForDrivers(2);
    EXPECT_EQ(dsgCapValueLin(0), 2.0);
    EXPECT_EQ(dsgCapValueNonlin(0), 1.0);
    EXPECT_EQ(dsgCapValueLin(1), 4.0);
    EXPECT_EQ(dsgCapValueLin(2), 3.0);
    EXPECT_EQ(dsgResValue(0), 0.2);
    EXPECT_EQ(dsgResValue(1), 0.3);
}

TEST_F(RcTree, ClockRouteTapsAtTheColumnOfItsNetworksMux)
{
    /* clk driven by the clock pad CLK0 behind two clock networks; the route on V1 track 0 starts at 0 */
    initModels();
    uint16_t pad = dbqCellName("CLK0");
    ASSERT_NE(pad, db0Cell);
    uint32_t ic = portOn("CLK0", "IP", f.wV1[0], f.clk);
    dbsMportDirection(dboMportPort(ic), 2); /* the pad drives the net */
    dbsNetClock(f.clk, 1);
    uint16_t mux = dbqCellName("L2_1");
    dbsCelloChan(mux, dsRouteChan(f.rV1[1]));
    auto network = [&](uint16_t left, uint16_t right, uint16_t top) {
        uint32_t cnd = dbcCNDesc();
        dbsCNDescBoundIndexLeft(cnd, left);
        dbsCNDescBoundIndexRight(cnd, right);
        dbsCNDescBoundIndexTop(cnd, top);
        dbsCNDescoMuxCell(cnd, mux);
        dbiCellCNDesc(pad, cnd);
    };
    uint16_t v = dbgChanNumber(dsRouteChan(f.rV1[0]));
    network(v, v, 0);          /* holds: the route starts at the bottom */
    network(v + 1, v + 2, 0);  /* made last, asked first: another column */
    dssRouteStartIndex(f.rV1[0], 0);
    EXPECT_EQ(getOrlendClockTap(f.rV1[0]), (int32_t)dbgChanNumber(dboChanCell(mux)));
    /* a route above the bottom needs a top network: none holds */
    dssRouteStartIndex(f.rV1[0], 2);
    std::string text = "<no exit>";
    try {
        getOrlendClockTap(f.rV1[0]);
    } catch (const TestExit &e) {
        text = e.text;
    }
    EXPECT_EQ(text.substr(text.size() - 20), "dbtCNDescExists(cnd)");
    /* a logic cell drives no clock network */
    dbrNetPort(f.clk, ic);
    portOn("L1_1", "AZ", f.wV1[0], f.clk);
    EXPECT_UT_ERROR(getOrlendClockTap(f.rV1[0]), "getOrlendClockTap: clock net driven by unknown cell type.");
}
