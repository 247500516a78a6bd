/*
** legacy_arrays_test.cpp -- the first family's arrays and link records on
** the hand-built device of legfabric.h: drivers, passes, gate sbits and
** distances of every wire; the preset and special sbits; signature tracks;
** link kinds, routes and regions; the fatal exits of the derivations.
*/
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "legfabric.h"
#include "sq/sqlegacyutil.h"

// Checks the arrays derived from a small hand-built device against values worked out by hand.
// Changes to tracks, sbits, links or the part type come before the builder call, because the
// derived records are filled from the database at that point. Tests about links call
// sqLegacyArrays, the others sqBuildLegacyArrays. Wires hold pass indexes, passes hold their two
// wires and the link programmed on them, and links hold flags and two routes, so the tests follow
// these references from one array to the next.
class LegArrays : public LegFabric {};

TEST_F(LegArrays, WiresPassesAndDistances)
{
    sqBuildLegacyArrays();
    ASSERT_EQ(sqLegacy.NumPasses, 3u) << "p0, p1 on the HSHORT track, pv on the VUP track; none on VVCC";
    struct Case {
        const char *what;
        uint32_t wire, preSbit, postSbit;
        uint16_t preDist, postDist;
    };
    // A distance counts the passes between a wire and the driver on that side. From h2 the walk to
    // the pre side crosses p1 and p0 and stops on h0, so it gives 2 - 1 = 1. The walk from h0 to
    // the post side crosses the same two passes but stops on h2, so it keeps the full 2.
    const Case cases[] = {
        /* h0 is an end short wire of type 3 (no port, bundle 0 to 1): walks that stop on it count one less */
        {"h0: driven from the first vertical channel", h0, dh0, SQL_NO_SBIT, SQL_NO_DIST, 2},
        {"h1: one pass from either driver", h1, SQL_NO_SBIT, SQL_NO_SBIT, 0, 1},
        {"h2: driven from the last vertical channel", h2, SQL_NO_SBIT, dh2, 1, 0},
        {"v0: from the first horizontal channel", v0, dv0, SQL_NO_SBIT, 0, 1},
        {"v1", v1, SQL_NO_SBIT, dv1, 1, 0},
        {"hs: both sides", hs, dhs0, dhs2, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const sqlWire &w = sqLegacy.Wires[c.wire];
        EXPECT_EQ(w.PreSbit, c.preSbit);
        EXPECT_EQ(w.PostSbit, c.postSbit);
        EXPECT_EQ(sqlPreDist(w), c.preDist);
        EXPECT_EQ(sqlPostDist(w), c.postDist);
    }
    // The pass numbers are read from the wires, so the test does not depend on the order in which
    // passes are numbered. The chain h0, p0, h1, p1, h2 is then checked from the wires to the
    // passes and back.
    uint16_t p0 = sqLegacy.Wires[h0].PostPass, p1 = sqLegacy.Wires[h1].PostPass, pv = sqLegacy.Wires[v0].PostPass;
    EXPECT_EQ(sqLegacy.Wires[h1].PrePass, p0);
    EXPECT_EQ(sqLegacy.Passes[p1].PreWire, h1);
    EXPECT_EQ(sqLegacy.Passes[p1].PostWire, h2);
    EXPECT_EQ(sqLegacy.Wires[vv].PostPass, SQL_NO_PASS);
    /* gate sbits: column 0 of a horizontal pass is the i type, the others follow the driver's letter */
    EXPECT_EQ(sqLegacy.Passes[p0].LowSbit, g0a);
    EXPECT_EQ(sqLegacy.Passes[p0].HighSbit, g2a);
    EXPECT_EQ(sqLegacy.Passes[p1].LowSbit, g0b);
    EXPECT_EQ(sqLegacy.Passes[p1].HighSbit, g2b);
    EXPECT_EQ(sqLegacy.Passes[pv].LowSbit, gv0);
    EXPECT_EQ(sqLegacy.Passes[pv].HighSbit, gv2);
    EXPECT_EQ(sqLegacy.Passes[p0].Link, SQL_NONE);
}

TEST_F(LegArrays, PresetAndSpecialSbits)
{
    sqBuildLegacyArrays();
    EXPECT_EQ(sqLegacy.Sbits2[x], 1) << "X starts selected on type 3";
    EXPECT_EQ(sqLegacy.MarkedHead, SQL_NO_SBIT) << "and outside the marked list";
    EXPECT_EQ(sqLegacy.Sbits2[r], 0);
    EXPECT_EQ(sqLegacy.FirstYSbit, y1);
    EXPECT_EQ(sqLegacy.LastYSbit, y2);
    EXPECT_EQ(sqLegacy.FirstQSbit, q);
    EXPECT_EQ(sqLegacy.LastQSbit, q) << "a lone Q sbit is first and last";
    EXPECT_EQ(sqgSbitLetter(g0a), 'i');
    EXPECT_EQ(sqgSbitLetter(dh0), 'E');
    // The type is changed after the build, so the exit comes from the letter lookup and not from
    // the derivation.
    dbsSbitType(r, 25);
    EXPECT_UT_EXIT(sqgSbitLetter(r), "sqgSbitLetter: unknown type");
}

TEST_F(LegArrays, SignatureTracksInChannelOrder)
{
    // The tracks are marked in the reverse of the expected order, so a list kept in order of
    // marking would fail.
    dbsTrackSignature(fabTrack(hshift, 1), 1);
    dbsTrackSignature(fabTrack(hshort, 0), 1);
    sqBuildLegacyArrays();
    ASSERT_EQ(sqLegacy.NumSigs, 2u);
    EXPECT_EQ(sqLegacy.Sigs[0], fabTrack(hshort, 0)) << "channel index 0 first";
    EXPECT_EQ(sqLegacy.Sigs[1], fabTrack(hshift, 1));
}

TEST_F(LegArrays, DerivationFaultsEndTheProgram)
{
    /* a pass whose gate sbit is missing from the last channel's shift */
    dbsSbitType(g2b, 23);
    // Pass p1 needs a gate sbit in the shifts of both outer vertical channels. With g2b turned
    // into another type, g0b has no partner and the build must end instead of recording half a
    // pass.
    EXPECT_UT_EXIT(sqBuildLegacyArrays(), "sqqSbitPassChan");
}

TEST_F(LegArrays, LinkKindsRoutesAndRegions)
{
    uint16_t io = fxMcell(DB_MCELL_LOGIC + 1, "IO");
    dbsMcellIsLogic(io, 0);
    uint16_t lmc = fxMcell(DB_MCELL_LOGIC, "LOGIC");
    uint32_t vcc = dbcNet();
    dbsDesignNetVcc(dbDesign, vcc);
    uint32_t pass = fabLink(h1, h0);
    uint32_t cross = fabLink(h1, v0);
    uint32_t clk = fabLink(hs, v1);
    uint32_t off = fabLink(h2, v1);
    dbsLinkIsClockEnable(off, 1);
    dbsLinkCritical(pass, 1);
    /* port links need wires of their own: new single wires with ports */
    uint32_t lw = fabWire(vup, 0, DB_WIRE_VUP, 2, 2);
    // The kind of a link follows from the ports on its wires. A port on h2 or v1 would therefore
    // change the other links that share those wires.
    dbiWirePort(lw, fxPort(fxCell(lmc, "L1"), fxTypedMport(lmc, 40, 1, "A1")));
    uint32_t logicIn = fabLink(lw, h2);
    uint32_t sw = fabWire(vvcc, 0, DB_WIRE_VVCC, 2, 2);
    dbiWirePort(sw, fxPort(fxCell(io, "P1"), fxTypedMport(io, 90, 2, "IZ"), vcc));
    uint32_t supply = fabLink(sw, h2);
    sqLegacyArrays();
    struct Case {
        const char *what;
        uint32_t link;
        uint16_t flags;
        uint32_t routeAWire, routeBWire;
    };
    // In the last two rows the vertical wire was handed to fabLink first, in the others second,
    // yet it is RouteA in each link between a vertical and a horizontal wire. The order therefore
    // comes from the wire types and not from the caller. The critical attribute gives the pass
    // link LK_NEAR, while the cross link gets it from its distances.
    const Case cases[] = {
        {"pass: RouteA on the earlier bundle, near from Critical", pass, LK_PASS | LK_NEAR, h0, h1},
        {"cross: the horizontal route is B; balanced", cross, LK_CROSS | LK_NEAR, v0, h1},
        {"no port, HSHIFT RouteB", clk, LK_CLKENABLE, v1, hs},
        {"clock-enable attribute: a zero record", off, 0, 0, 0},
        {"logic input: never near", logicIn, LK_LOGIC | LK_INPUT, lw, h2},
        {"port on NetVcc", supply, LK_SUPPLY, sw, h2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const sqlLink &l = sqLegacy.Links[c.link];
        EXPECT_EQ(l.Flags, c.flags) << "region 0 on type 3";
        // A zero record carries no routes to compare, so the route checks apply to real kinds
        // only.
        if (c.flags == 0) continue;
        EXPECT_EQ(sqlRouteWire(l.RouteA), c.routeAWire);
        EXPECT_EQ(sqlRouteWire(l.RouteB), c.routeBWire);
    }
    // The pass on the post side of h0 must name the link that programs it.
    EXPECT_EQ(sqLegacy.Passes[sqLegacy.Wires[h0].PostPass].Link, pass);
    sqLegacyCleanUp();
    EXPECT_TRUE(sqLegacy.Links.empty());
    EXPECT_EQ(sqLegacy.NumPasses, 0u);
}

TEST_F(LegArrays, CrossBalanceByDistanceDifference)
{
    // A cross link counts as near when both wires have similar distances to their two sides. h1
    // and v1 differ by one step, which stays within the limit; h0 has no pre driver, so its 31
    // against 2 goes far over it. The row with vv has a balanced RouteB and fails on the wire type
    // of RouteA alone.
    struct Case {
        const char *what;
        uint32_t b, a;
        bool nearLink;
    };
    /* distances: h0 31/2, h1 0/1, h2 1/0, v0 0/1, v1 1/0 */
    const Case cases[] = {
        {"dB 5, dA 5", h1, v1, true},
        {"dB 5, dA 5, the other way", h2, v0, true},
        {"dB far over 10", h0, v1, false},
        {"RouteA not VUP or VDOWN", h1, vv, false},
    };
    std::vector<uint32_t> links;
    for (const Case &c : cases) links.push_back(fabLink(c.b, c.a));
    sqLegacyArrays();
    for (size_t k = 0; k < links.size(); k++) {
        SCOPED_TRACE(cases[k].what);
        EXPECT_EQ((sqLegacy.Links[links[k]].Flags & LK_NEAR) != 0, cases[k].nearLink);
        EXPECT_TRUE(sqLegacy.Links[links[k]].Flags & LK_CROSS);
    }
}

TEST_F(LegArrays, RegionsOnTheLargerParts)
{
    // Regions other than 0 need a larger part, and they are stored in the flags during the build,
    // so the part type must be set first.
    setPart(7, 5);
    uint32_t cross = fabLink(h1, v0);  /* row 2, column 1: on the band edge of channel index 0 */
    uint32_t right = fabLink(h1, fabWire(fabCorr(v[2], DB_WIRE_VUP, 1, 3), 3, DB_WIRE_VUP, 0, 1));
    sqLegacyArrays();
    EXPECT_EQ((sqLegacy.Links[cross].Flags & LK_REGION_MASK) >> LK_REGION_SHIFT, 0u) << "row R/2 + 1 counts as upper";
    EXPECT_EQ((sqLegacy.Links[right].Flags & LK_REGION_MASK) >> LK_REGION_SHIFT, 1u) << "column 2 > K/2";
}

TEST_F(LegArrays, PassLinkWithoutPostPassFailsTheCheck)
{
    // Both wires lie on the same HSHORT track, which makes the link a pass link. Its earlier wire
    // h2 has no pass on the post side to attach the link to, and the exit text must carry the
    // number of this link.
    uint32_t h3 = fabWire(hshort, 0, DB_WIRE_HSHORT, 3, 4); /* no post bundle link from h2 */
    uint32_t bad = fabLink(h3, h2);
    EXPECT_UT_EXIT(sqLegacyArrays(), "checkLinks " + std::to_string(bad));
}

TEST_F(LegArrays, LinksMadeLaterGrowTheRecords)
{
    sqLegacyArrays();
    size_t before = sqLegacy.Links.size();
    uint32_t l = db0Link;
    // Ids below the old size fit the existing records and prove nothing. With a size of 8, for
    // example, id 8 would be the first to force growth, so the loop makes links until one gets
    // there and checks after each that it has a record.
    while (l == db0Link || l < before) {
        l = sqcLink();
        ASSERT_LT(l, sqLegacy.Links.size());
    }
    EXPECT_EQ(sqLegacy.Links[l].Flags, 0);
    EXPECT_EQ(dbgLinkMethod(l), 0);
}
