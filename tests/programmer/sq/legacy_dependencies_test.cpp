/*
** legacy_dependencies_test.cpp -- the first family's multipath links of
** pass links on the hand-built device of legfabric.h: the candidate on
** either side and its resistance, the threshold of critical pass links,
** new paths from free wires and the part types without critical rules.
** Distances are set in the arrays so that the resistances are known.
*/
#include <gtest/gtest.h>

#include <string>

#include "db/dbbuilddesign.h"
#include "db/dbelem.h"
#include "legfabric.h"
#include "sq/sqlegdeps.h"

class LegDeps : public LegFabric {
protected:
    static uint32_t route(uint32_t wire)
    {
        uint32_t r = dbfWireRoute(wire);
        return r != db0Route ? r : dbBuildRoute(db0Net, wire);
    }
    static uint32_t link(uint32_t wire1, uint32_t wire2)
    {
        return dbBuildLink(route(wire1), route(wire2));
    }
    static void setDist(uint32_t wire, uint16_t pre, uint16_t post)
    {
        sqlWire &w = sqLegacy.Wires[wire];
        w.WireFlags = (uint16_t)((w.WireFlags & 0x3F) | (pre << 6) | (post << 11));
    }
    static void adjacent(uint32_t wire, uint32_t other)
    {
        uint32_t a = dbcAdj();
        dbiBundAdj(dboBundWire(wire), a);
        dbsAdjoOtherBund(a, dboBundWire(other));
    }
};

/* One pass link with one candidate: part type, critical, the distances behind the candidate's resistance. */
struct ThresholdCase {
    const char *name;
    uint32_t partType;
    bool critical;
    uint16_t h1Pre, h2Post, v1Min;
    float resistance;  /* 0: not checked */
    bool newPath;
};

class LegDepsThreshold : public LegDeps, public ::testing::WithParamInterface<ThresholdCase> {};

/*
** Direction 2 at part type 3: 10 ((h2Post + 1) 1.1 + 2.5) + 10 hA t / (hA + t)
** with hA = 1.1 h1Pre + 2.5 and t = v1Min + 3.
*/
INSTANTIATE_TEST_SUITE_P(
    Cases, LegDepsThreshold,
    ::testing::Values(ThresholdCase{"ThresholdKeepsCandidate", 3, true, 5, 4, 9, 128.0f, false},
                      ThresholdCase{"AboveMakesNewPath", 3, true, 7, 3, 11, 128.00827f, true},
                      ThresholdCase{"NonCriticalKeepsCandidate", 3, false, 7, 3, 11, 128.00827f, false},
                      ThresholdCase{"PartType5HasCriticalRules", 5, true, 31, 31, 31, 0.0f, true},
                      ThresholdCase{"PartType2HasNone", 2, true, 31, 31, 31, 0.0f, false}),
    [](const ::testing::TestParamInfo<ThresholdCase> &info) { return std::string(info.param.name); });

TEST_P(LegDepsThreshold, CandidateOrNewPath)
{
    const ThresholdCase &c = GetParam();
    uint32_t pass = link(h1, h2);  /* bridges p1; its pre side reaches the candidate on h1 */
    uint32_t cand = link(h1, v1);
    adjacent(h2, v0);  /* v0, free, lies in a VUP bundle beside h2 and h1 */
    adjacent(h1, v0);
    adjacent(v0, h2);  /* v0's bundle is beside one route of the pass link's tree */
    sqLegacyArrays();
    setPart(7, c.partType);
    dbsLinkCritical(pass, c.critical);
    setDist(h1, c.h1Pre, 1);
    setDist(h2, 2, c.h2Post);
    setDist(v1, c.v1Min, c.v1Min);
    if (c.resistance != 0.0f) {
        float r = findProgResistance(2, cand);
        EXPECT_FLOAT_EQ(r, c.resistance);
        EXPECT_EQ(r <= SQL_MAX_CANDIDATE_RESISTANCE, c.resistance == 128.0f);
    }
    genLinkDependencies();
    uint32_t m = dbfLinkMultiPathLink(pass);
    EXPECT_EQ(dbfLinkMultiPathLink(cand), db0Link);
    if (!c.newPath) {
        EXPECT_EQ(m, cand);
        EXPECT_EQ(dbfWireRoute(v0), db0Route);
        return;
    }
    ASSERT_NE(m, db0Link);
    ASSERT_NE(m, cand);
    EXPECT_EQ(dbgLinkCritical(m), 0);
    uint32_t own = dboWireRoute(dboParent1RouteChild1Link(m));
    EXPECT_TRUE(own == h1 || own == h2);
    EXPECT_EQ(dboWireRoute(dboParent2RouteChild2Link(m)), v0);
}

TEST_F(LegDeps, EqualResistancesChooseThePreSide)
{
    uint32_t pass = link(v0, v1);  /* a vertical pass link across pv */
    uint32_t pre = link(h0, v0), post = link(h2, v1);
    sqLegacyArrays();
    struct Case {
        uint16_t h0Min, h2Min;
        uint32_t chosen;
    };
    const Case cases[] = {{0, 0, pre}, {3, 0, post}, {0, 3, pre}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "h0 " << c.h0Min << " h2 " << c.h2Min);
        setDist(v0, 2, 5);
        setDist(v1, 5, 2);
        setDist(h0, c.h0Min, 10);
        setDist(h2, 10, c.h2Min);
        EXPECT_EQ(findProgResistance(3, pre) == findProgResistance(0, post), c.h0Min == c.h2Min);
        genLinkDependencies();
        EXPECT_EQ(dbfLinkMultiPathLink(pass), c.chosen);
    }
}

TEST_F(LegDeps, PassLinkWithoutCandidates)
{
    uint32_t pass = link(h0, h1);
    uint32_t stale = link(hs, vv);
    dbiLinkMultiPathLink(stale, pass);
    uint32_t routed = link(v0, v1);  /* v0 beside h0 and h1, but routed */
    adjacent(h0, v0);
    adjacent(h1, v0);
    sqLegacyArrays();
    for (bool critical : {false, true}) {
        SCOPED_TRACE(critical ? "critical" : "not critical");
        dbsLinkCritical(pass, critical);
        genLinkDependencies();
        EXPECT_EQ(dbfLinkMultiPathLink(pass), db0Link);
        EXPECT_EQ(dbfLinkMultiPathLink(stale), db0Link) << "every link starts from none";
    }
    EXPECT_EQ(buildMultiPath(pass), db0Link);
    EXPECT_EQ(dbfRouteLink(dbfWireRoute(v0)), routed) << "no link was added";
}

TEST_F(LegDeps, CandidatesSkipCellPortsAndTheFaults)
{
    uint32_t pass = link(h1, h2);
    uint32_t cand = link(h1, v1);
    uint16_t logic = fxMcell(DB_MCELL_LOGIC, "LOGIC");
    uint16_t io = fxMcell(DB_MCELL_LOGIC + 1, "IO");
    dbsMcellIsLogic(io, 0);
    dbsMcellIsIO(io, 1);
    dbsDesignNetVcc(dbDesign, dbcNet());
    struct Case {
        const char *name;
        uint16_t mcell;
        uint32_t net;
        bool candidate;
    };
    const Case cases[] = {
        {"a logic cell's port", logic, db0Net, false},
        {"an IO cell's port on NetVcc", io, dbgDesignNetVcc(dbDesign), false},
        {"an IO cell's port on a signal", io, dbcNet(), true},
    };
    uint32_t lastPort = db0Port;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (lastPort != db0Port) dbrWirePort(v1, lastPort);
        lastPort = fxPort(fxCell(c.mcell), fxTypedMport(c.mcell, 40, 2), c.net);
        dbiWirePort(v1, lastPort);
        sqCleanUpLegacyArrays();
        sqLegacyArrays();
        genLinkDependencies();
        EXPECT_EQ(dbfLinkMultiPathLink(pass), c.candidate ? cand : db0Link);
    }
    EXPECT_UT_EXIT(findProgResistance(4, cand), "findProgResistance: Unknown direction");
    setPart(7, 8);
    EXPECT_UT_EXIT(findHorizScalingFactor(), "findHorizScalingFactor");
    EXPECT_UT_EXIT(findVertScalingFactor(), "findVertScalingFactor");
}

TEST_F(LegDeps, ResistanceByDirection)
{
    uint32_t cand = link(h1, v1);
    sqLegacyArrays();
    setPart(7, 2); /* both factors 1.0 */
    setDist(h0, 1, 9);
    setDist(h1, 0, 1);
    setDist(h2, 9, 2);
    setDist(v0, 0, 9);
    setDist(v1, 0, 1);
    /* 10 a + 10 b c / (b + c); v1 is the last wire of its track, so direction 3 reads distance 0 beyond it. */
    const float expected[] = {
        35.0f + 30.0f * 3.5f / 6.5f,  /* a (0 + 1) + 2.5 before v1, b t(2.5) = 3, c 3.5 */
        45.0f + 30.0f * 3.5f / 6.5f,  /* a (1 + 1) + 2.5 before h1 */
        55.0f + 75.0f / 5.5f,         /* a (2 + 1) + 2.5 after h1, b 2.5, c 3 */
        35.0f + 75.0f / 5.5f,         /* a (0 + 1) + 2.5 after v1, b 3, c 2.5 */
    };
    for (uint16_t d = 0; d < 4; d++) EXPECT_FLOAT_EQ(findProgResistance(d, cand), expected[d]) << "direction " << d;
}
