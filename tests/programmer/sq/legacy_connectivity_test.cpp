/*
** legacy_connectivity_test.cpp -- the first family's connectivity checks on
** the hand-built device of legfabric.h: sides joined by programmed links
** and enabled passes, the pass a pass link bridges, adjacency of sides,
** multi-bit sets, power sources, display marks and deep chains.
*/
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/dbbuilddesign.h"
#include "legfabric.h"
#include "sq/sqlegconn.h"

class LegConn : public LegFabric {
protected:
    /* The wire's route, made when it has none. */
    static uint32_t route(uint32_t wire)
    {
        uint32_t r = dbfWireRoute(wire);
        return r != db0Route ? r : dbBuildRoute(db0Net, wire);
    }
    /* A link between the two wires' routes (the first wire's route is parent 1). */
    static uint32_t link(uint32_t wire1, uint32_t wire2)
    {
        return dbBuildLink(route(wire1), route(wire2));
    }
    static void program(uint32_t l) { sqLegacy.Links[l].Flags |= LK_PROGRAMMED; }
    static void select(std::initializer_list<uint16_t> sbits)
    {
        for (uint16_t b : sbits) sqLegacy.Sbits2[b] = 1;
    }
    static void adjacent(uint32_t wire, uint32_t other)
    {
        uint32_t a = dbcAdj();
        dbiBundAdj(dboBundWire(wire), a);
        dbsAdjoOtherBund(a, dboBundWire(other));
    }
    /* No work mark is left on any wire or bundle. */
    static void expectClean()
    {
        for (const sqlWire &w : sqLegacy.Wires) EXPECT_EQ(w.WireFlags & 0x3F, 0);
        for (const sqlBund &b : sqLegacy.Bunds)
            for (uint16_t c : b.MarkCount) EXPECT_EQ(c, 0);
    }
    uint16_t p0() const { return sqLegacy.Wires[h0].PostPass; }
    uint16_t p1() const { return sqLegacy.Wires[h1].PostPass; }
};

TEST_F(LegConn, IsolationThroughProgrammedLinksAndPasses)
{
    uint32_t cross = link(h0, v0);
    uint32_t other = link(h1, v0);  /* joins h1 to the second side when programmed */
    uint32_t passLink = link(h1, h2);  /* pass link bridging p1 */
    sqLegacyArrays();
    ASSERT_TRUE(sqLegacy.Links[passLink].Flags & LK_PASS);
    EXPECT_EQ(sqlLinkSkipPass(passLink), p1());
    struct Case {
        const char *name;
        bool programOther, p0on, p1on;
        uint32_t link;
        bool apart;
    };
    const Case cases[] = {
        {"nothing joins the cross link's sides", false, false, false, cross, true},
        {"the other link alone leaves h0 apart", true, false, false, cross, true},
        {"the other link and p0 join them", true, true, false, cross, false},
        {"p0 alone", false, true, false, cross, true},
        {"a pass link joined only by its own pass", false, false, true, passLink, true},
        {"its own pass and p0 with the other link", true, true, true, passLink, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sqClearAllBits();
        sqLegacy.Links[other].Flags &= (uint16_t)~LK_PROGRAMMED;
        if (c.programOther) program(other);
        if (c.p0on) select({g0a, g2a});
        if (c.p1on) select({g0b, g2b});
        EXPECT_EQ(checkLinkIsolation(c.link, true), c.apart);
        EXPECT_EQ(checkLinkIsolation(c.link, false), c.apart);
        expectClean();
    }
}

TEST_F(LegConn, SecondSideBesideTheFirst)
{
    uint32_t l = link(h0, v0);
    adjacent(v0, h0);
    adjacent(v0, h1);
    sqLegacyArrays();
    EXPECT_TRUE(checkLinkIsolation(l, false)) << "beside h0 only: one place";
    select({g0a, g2a});  /* h1 joins the first side: two places */
    EXPECT_FALSE(checkLinkIsolation(l, false));
    EXPECT_TRUE(checkLinkIsolation(l, true)) << "the adjacency rule skipped";
    expectClean();
}

TEST_F(LegConn, SideBesideInTheSameCorridor)
{
    /* The second side holds h1 (through a programmed link from v1); the first is h0, before h1 on its track. */
    uint32_t l = link(h0, v1);
    uint32_t join = link(v1, h1);
    dbiBundPreBund(dboBundWire(h1), dboBundWire(h0));
    adjacent(h1, h0);
    adjacent(v1, h0);
    sqLegacyArrays();
    program(join);
    EXPECT_FALSE(checkLinkIsolation(l, false)) << "beside h0 across the corridor and along the track";
    dbrBundAdj(dboBundWire(v1), dbfBundAdj(dboBundWire(v1)));
    EXPECT_TRUE(checkLinkIsolation(l, false)) << "along the track only";
    expectClean();
}

TEST_F(LegConn, SetIsolation)
{
    uint32_t a = link(h0, v0), b = link(h2, v1);
    uint32_t join = link(h1, v1);
    sqLegacyArrays();
    EXPECT_TRUE(checkLinkSetIsolation(a, b, SQL_NONE, SQL_NONE, false));
    program(join);
    EXPECT_TRUE(checkLinkSetIsolation(a, b, SQL_NONE, SQL_NONE, true)) << "h1 reaches only v1's side";
    select({g0a, g2a});
    EXPECT_FALSE(checkLinkSetIsolation(a, b, SQL_NONE, SQL_NONE, true)) << "h0 reaches v1 through p0";
    EXPECT_TRUE(checkLinkSetIsolation(a, SQL_NONE, SQL_NONE, SQL_NONE, false)) << "a alone";
    expectClean();
}

TEST_F(LegConn, SetSidesBesideEachOther)
{
    uint32_t a = link(h0, v0), b = link(hs, vv);
    adjacent(hs, h0);
    adjacent(hs, v0);
    sqLegacyArrays();
    EXPECT_FALSE(checkLinkSetIsolation(a, b, SQL_NONE, SQL_NONE, false)) << "hs beside both sides of a";
    EXPECT_TRUE(checkLinkSetIsolation(a, b, SQL_NONE, SQL_NONE, true));
    EXPECT_TRUE(checkLinkIsolation(a, false)) << "a alone: v0 runs beside nothing";
    expectClean();
}

TEST_F(LegConn, SetSideBesideAnotherAlongItsTrack)
{
    uint32_t a = link(h0, v0), b = link(h1, v1);
    dbiBundPreBund(dboBundWire(h1), dboBundWire(h0));
    adjacent(h1, h0);  /* along the track: h0 is the wire before h1 */
    sqLegacyArrays();
    EXPECT_TRUE(checkLinkSetIsolation(a, b, SQL_NONE, SQL_NONE, false)) << "one place";
    adjacent(h1, v0);
    EXPECT_FALSE(checkLinkSetIsolation(a, b, SQL_NONE, SQL_NONE, false)) << "and beside v0 across the corridors";
    expectClean();
}

TEST_F(LegConn, DisplayMarksOfOneLink)
{
    uint32_t l = link(h0, v0);
    sqLegacyArrays();
    select({g0a, g2a});
    dbsWireMark(vv, 7);
    markLinkSetWires(l, SQL_NONE, SQL_NONE, SQL_NONE);
    EXPECT_EQ(dbgWireMark(h0), 1);
    EXPECT_EQ(dbgWireMark(h1), 1);
    EXPECT_EQ(dbgWireMark(v0), 2);
    for (uint32_t w : {h2, v1, hs, vv}) EXPECT_EQ(dbgWireMark(w), 0);
    expectClean();
    uint32_t joined = link(h1, v1);
    program(joined);
    EXPECT_UT_EXIT(markLinkSetWires(l, joined, SQL_NONE, SQL_NONE), "markWire: Wire with two marks");
}

TEST_F(LegConn, PowerSourcesOfAPassLink)
{
    uint32_t l = link(h0, h1);  /* bridges p0 */
    sqLegacyArrays();
    EXPECT_UT_ERROR(checkLinkPowerSources(l), "SQ0055: Could not find a source of power on one side of link");
    expectClean();
    select({dh0});
    EXPECT_UT_ERROR(checkLinkPowerSources(l), "SQ0056: Could not find a source of power on one side of link");
    select({g0a, g2a});  /* p0 is the skipped pass: h1 still reaches nothing */
    EXPECT_UT_ERROR(checkLinkPowerSources(l), "SQ0056: Could not find a source of power on one side of link");
    select({dh2, g0b, g2b});
    EXPECT_TRUE(checkLinkPowerSources(l));
    expectClean();
    /* p1 sharing p0's gate sbit: h1 reaches power through a wire next to it. */
    sqLegacy.Passes[p1()].LowSbit = sqLegacy.Passes[p0()].LowSbit;
    EXPECT_FALSE(checkLinkPowerSources(l));
    expectClean();
}

TEST_F(LegConn, ReachOfTheFirstSide)
{
    uint32_t l = link(h0, v0);
    uint32_t besideLink = link(h1, v1);
    adjacent(h0, h1);
    adjacent(h1, h0);
    sqLegacyArrays();
    select({g0a, g2a});
    EXPECT_TRUE(checkLinkReach(l)) << "h1 beside h0 is joined to it by p0";
    EXPECT_TRUE(sqLegacy.Links[l].Flags & LK_PROGRAMMED);
    adjacent(v1, h0);
    program(besideLink);
    EXPECT_FALSE(checkLinkReach(l)) << "v1, reached through the link, is beside h0 but joined to it by neither a link nor a pass";
    expectClean();
}

TEST_F(LegConn, DeepChainFloods)
{
    /* A chain of wires alternating between a horizontal and a vertical bundle, each linked to the next. */
    const uint32_t n = 200001;
    uint32_t bunds[2] = {dbcBund(), dbcBund()};
    dbiCorrBund(hshort, bunds[0]);
    dbiChanBund(h[1], bunds[0]);
    dbiCorrBund(vup, bunds[1]);
    dbiChanBund(v[1], bunds[1]);
    std::vector<uint32_t> wires(n);
    for (uint32_t k = 0; k < n; k++) {
        wires[k] = dbcWire();
        dbiBundWire(bunds[k % 2], wires[k]);
    }
    std::vector<uint32_t> chain;
    for (uint32_t k = 0; k + 1 < n; k++) chain.push_back(link(wires[k], wires[k + 1]));
    uint32_t l = link(wires[n - 1], vv);
    uint32_t closing = link(wires[0], vv);
    sqLegacyArrays();
    for (uint32_t c : chain) program(c);
    EXPECT_TRUE(checkLinkIsolation(l, false));
    program(closing);
    EXPECT_FALSE(checkLinkIsolation(l, false));
    select({dvv0});
    EXPECT_TRUE(checkLinkPowerSources(l));
    expectClean();
}
