/*
** classification_test.cpp -- the link and wire predicates of the
** shift-register families on a hand-built fabric of 24 horizontal and 4
** vertical channels.
*/
#include <gtest/gtest.h>

#include <map>
#include <utility>

#include "../../chipdb/db/dbfixture.h"
#include "db/dbnames.h"
#include "db/dbmports.h"
#include "db/dboptions.h"
#include "db/dbtables.h"
#include "sq/sqclassify.h"
#include "sq/sqinit.h"
#include "sqfabric.h"

namespace {

/* A wire: the channel (orientation, number), the corridor's and the bundle's wire types, track and start. */
struct WireSpec {
    // 2 is horizontal and 1 vertical, as in the constants H and V below.
    uint32_t orientation;
    uint16_t chan;
    uint32_t corrType;
    uint32_t wireType;
    uint16_t track;
    uint16_t start;
    uint16_t stop;
};

// wire() adds a wire and link() joins two of them, while the maps keep one channel per orientation
// and number and one corridor per channel and corridor type. The tests then set the part, the
// flags or a port and ask a predicate about the link or wire.
class SqClassify : public SqFabric {
protected:
    void SetUp() override
    {
        SqFabric::SetUp();
        for (uint16_t n = 0; n < 24; n++) chans[{2, n}] = fabChan(2, n);
        for (uint16_t n = 0; n < 4; n++) chans[{1, n}] = fabChan(1, n);
        BuildIndexedChans();
    }
    // Reuses the corridor for a second wire with the same channel and corridor type, so hexl
    // linked to hexl gives two wires in one corridor. chans.at() throws for a channel outside the
    // fabric instead of adding an empty entry. The wire type is passed on separately and may
    // differ from the corridor's.
    uint32_t wire(const WireSpec &w, const char *mbundName = nullptr)
    {
        auto key = std::make_pair(chans.at({w.orientation, w.chan}), w.corrType);
        if (!corrs.count(key)) corrs[key] = fabCorr(key.first, w.corrType, 48, 0);
        return fabWire(corrs[key], w.track, w.wireType, w.start, w.stop, mbundName);
    }
    // Wire a goes to the first route and b to the second, and some predicates tell them apart. C++
    // leaves open which wire() call runs first, so a test must not count on the order of the wire
    // indices.
    uint32_t link(const WireSpec &a, const WireSpec &b)
    {
        uint32_t l = fabLink(wire(a), wire(b));
        sqInitLinkExt();
        return l;
    }
    std::map<std::pair<uint32_t, uint16_t>, uint16_t> chans;
    // Leads from a channel index, as stored in chans, and a corridor wire type to the corridor.
    std::map<std::pair<uint16_t, uint32_t>, uint16_t> corrs;
};

constexpr uint32_t H = 2, V = 1;
const WireSpec hlogl{H, 3, DB_WIRE_HLOGL, DB_WIRE_HLOGL, 4, 1, 2};
const WireSpec vgnd{V, 0, DB_WIRE_VGND, DB_WIRE_VGND, 0, 1, 9};
const WireSpec hexl{H, 4, DB_WIRE_HEXL, DB_WIRE_HEXL, 1, 1, 3};
const WireSpec hshift{H, 5, DB_WIRE_HSHIFT, DB_WIRE_HSHIFT, 0, 1, 2};
const WireSpec hsck{H, 5, DB_WIRE_HSCK, DB_WIRE_HSCK, 0, 1, 2};
// With four vertical channels the numbers 0 and 3 are the two ends, so vMid in channel 1 must fail
// both end predicates.
const WireSpec vFirst{V, 0, DB_WIRE_VUP, DB_WIRE_VUP, 2, 1, 2};
const WireSpec vLast{V, 3, DB_WIRE_VUP, DB_WIRE_VUP, 2, 1, 2};
const WireSpec vMid{V, 1, DB_WIRE_VUP, DB_WIRE_VUP, 2, 1, 2};

} // namespace

TEST_F(SqClassify, LinkKindsByTheirRoutes)
{
    struct Case {
        const char *what;
        WireSpec a, b;
        bool (*predicate)(uint32_t);
        bool expect;
    };
    const Case cases[] = {
        {"VGND to HLOGL is a supply link", vgnd, hlogl, sqLinkIsSupplyLink, true},
        {"HLOGL to HLOGL is none", hlogl, hlogl, sqLinkIsSupplyLink, false},
        {"route 2 in an HEXL corridor: express", hlogl, hexl, sqLinkIsExpressLink, true},
        {"one express route is not double express", hlogl, hexl, sqLinkIsDoubleExpressLink, false},
        {"both express", hexl, hexl, sqLinkIsDoubleExpressLink, true},
        {"HSHIFT", hlogl, hshift, sqLinkIsHShiftLink, true},
        {"no HSHIFT", hlogl, hexl, sqLinkIsHShiftLink, false},
        {"HSCK", hsck, hlogl, sqLinkIsHsckLink, true},
        {"first vertical channel", hlogl, vFirst, sqLinkInFirstVChan, true},
        {"last vertical channel", vLast, hlogl, sqLinkInLastVChan, true},
        {"a middle channel is neither first", vMid, hlogl, sqLinkInFirstVChan, false},
        {"nor last", vMid, hlogl, sqLinkInLastVChan, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Builds a new link for each case; the same spec on both sides, as in HLOGL to HLOGL,
        // still yields two separate wires.
        EXPECT_EQ(c.predicate(link(c.a, c.b)), c.expect);
    }
}

TEST_F(SqClassify, PortLinksNeedTheFlagAndTheDirection)
{
    uint32_t l = link(hlogl, vMid);
    uint16_t mc = fxMcell(DB_MCELL_LOGIC, "LOGIC");
    uint16_t cell = fxCell(mc, "R1C1");
    // The port hangs on the wire of the second route, the vertical one. Its mport has direction 2,
    // which the checks below take as output.
    dbiWirePort(dboWireRoute(dboParent2RouteChild2Link(l)), fxPort(cell, fxTypedMport(mc, 40, 2, "Z")));
    EXPECT_FALSE(sqLinkIsOutputPortLink(l)) << "IsPortLink clear";
    sqsLinkIsPortLink(l, 1);
    EXPECT_TRUE(sqLinkIsOutputPortLink(l));
    EXPECT_FALSE(sqLinkIsInputPortLink(l));
    // Follows the link to the same mport and turns its direction from 2 to 1. The link's flag
    // stays as it was, so the input answer must come from the mport.
    dbsMportDirection(dboMportPort(dbfWirePort(dboWireRoute(dboParent2RouteChild2Link(l)))), 1);
    EXPECT_TRUE(sqLinkIsInputPortLink(l));
}

TEST_F(SqClassify, DualPassesByFamilyTable)
{
    const uint16_t last = 3; /* V - 1 */
    struct Case {
        const char *what;
        uint32_t family;
        WireSpec a, b;
        bool vertical; /* sqLinkIsVertDualPass, else sqLinkIsLeftDualPass */
        bool expect;
    };
    // In the family 4 rows for channel 1 the left edge wins over the right: track 37 passes with
    // starts 1 and 3, track 36 fails there, yet 36 passes with starts 0 and 3 because the left set
    // then applies.
    const Case cases[] = {
        {"family 6, channel H/2 track 22, s2 = 0", 6, {H, 12, 1, 1, 22, 4, 6}, {V, 1, 8, 8, 0, 0, 3}, false, true},
        {"the same without a start at 0", 6, {H, 12, 1, 1, 22, 4, 6}, {V, 1, 8, 8, 0, 2, 3}, false, false},
        {"family 6, channel 1 takes track 18", 6, {H, 1, 1, 1, 18, 0, 2}, {V, 1, 8, 8, 0, 2, 3}, false, true},
        {"family 3 reads family 6's rows", 3, {H, 7, 1, 1, 12, 0, 2}, {V, 1, 8, 8, 0, 2, 3}, false, true},
        {"route 1 vertical is no left dual pass", 6, {V, 1, 8, 8, 22, 0, 3}, {H, 12, 1, 1, 22, 0, 6}, false, false},
        {"family 4, channel 1, right edge only", 4, {H, 1, 1, 1, 37, 1, 2}, {V, 1, 8, 8, 0, last, 3}, false, true},
        {"family 4, channel 1, right edge, a left track", 4, {H, 1, 1, 1, 36, 1, 2}, {V, 1, 8, 8, 0, last, 3},
         false, false},
        {"family 4, channel 1, both edges: the left set", 4, {H, 1, 1, 1, 36, 0, 2}, {V, 1, 8, 8, 0, last, 3},
         false, true},
        {"family 5, channel H - 2", 5, {H, 22, 1, 1, 2, 0, 2}, {V, 1, 8, 8, 0, 1, 3}, false, true},
        {"family 2, channel 3", 2, {H, 3, 1, 1, 14, 0, 2}, {V, 1, 8, 8, 0, 1, 3}, false, true},
        {"family 5, odd vertical channel", 5, {V, 1, 8, 8, 7, 0, 3}, {H, 2, 1, 1, 0, 1, 3}, true, true},
        {"family 4, even vertical channel", 4, {V, 2, 8, 8, 34, 1, 3}, {H, 2, 1, 1, 0, 0, 3}, true, true},
        {"vertical channel 0 has no set", 4, {V, 0, 8, 8, 5, 0, 3}, {H, 2, 1, 1, 0, 0, 3}, true, false},
        {"family 3 has no vertical dual pass", 3, {V, 1, 8, 8, 7, 0, 3}, {H, 2, 1, 1, 0, 1, 3}, true, false},
        {"family 1, both vertical, tracks 7 at 0 and 3", 1, {V, 1, 8, 8, 7, 0, 3}, {V, 2, 8, 8, 7, 3, 5}, false,
         true},
        {"family 1, both vertical, tracks 7 at 0 and 2", 1, {V, 1, 8, 8, 7, 0, 3}, {V, 2, 8, 8, 7, 2, 5}, false,
         false},
        {"family 1, horizontal channel 1 at the left edge", 1, {H, 1, 1, 1, 40, 0, 2}, {H, 1, 1, 1, 41, 2, 4},
         false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The part must be chosen before the predicate runs, as the family selects the track
        // table.
        setPart(c.family, c.family == 1 ? 22 : 10);
        uint32_t l = link(c.a, c.b);
        EXPECT_EQ(c.vertical ? sqLinkIsVertDualPass(l) : sqLinkIsLeftDualPass(l), c.expect);
    }
    // The same wires as in the first row, which passes on family 6, so the cross flag is the sole
    // difference between the two answers below.
    uint32_t cross = link({H, 12, 1, 1, 22, 4, 6}, {V, 1, 8, 8, 0, 0, 3});
    setPart(6, 10);
    EXPECT_TRUE(sqLinkIsLeftDualPass(cross));
    sqsLinkIsCross(cross, 1);
    EXPECT_FALSE(sqLinkIsLeftDualPass(cross)) << "a cross link never is one";

    /* the part-type-24 list also wants one odd channel for tracks 7 */
    setPart(1, 24);
    // This pair in channels 1 and 2 passes on part type 22 in the table above but fails here; with
    // both wires in channel 1 it passes.
    EXPECT_FALSE(sqLinkIsLeftDualPass(link({V, 1, 8, 8, 7, 0, 3}, {V, 2, 8, 8, 7, 3, 5})));
    EXPECT_TRUE(sqLinkIsLeftDualPass(link({V, 1, 8, 8, 7, 0, 3}, {V, 1, 8, 8, 7, 3, 5})));
    setPart(1, 22);
    // The part type is back at 22, whose list accepts this pair, so the refusal comes from the
    // name in sqBasePartType.
    strcpy(sqBasePartType, "kxt_48x32r");
    EXPECT_FALSE(sqLinkIsLeftDualPass(link({V, 1, 8, 8, 7, 0, 3}, {V, 2, 8, 8, 7, 3, 5})))
        << "the base part type chooses the list";
    // sqBasePartType is a global and would otherwise go on steering the choice of list.
    sqBasePartType[0] = '\0';
    setPart(7, 3);
    EXPECT_UT_EXIT(sqLinkIsLeftDualPass(link(hlogl, hlogl)), "sqLinkIsLeftDualPass: Unknown Family!");
}

TEST_F(SqClassify, WiresWithoutPassesByPartType)
{
    struct Case {
        const char *what;
        uint32_t family, partType;
        WireSpec w;
        const char *mbund;
        bool expect;
    };
    // The type 10 rows pin both ends of the VGND range in a fabric of 24 horizontal channels: 2 to
    // 21 passes, while 1 to 21 and 2 to 22 fail. On type 23 the VVCC wire may reach 23.
    const Case cases[] = {
        {"HVCC on any part", 6, 8, {H, 2, 16, DB_WIRE_HVCC, 0, 0, 5}, nullptr, true},
        {"VGND inside the rows, type 10", 6, 10, {V, 0, 19, DB_WIRE_VGND, 0, 2, 21}, nullptr, true},
        {"VGND from row 1", 6, 10, {V, 0, 19, DB_WIRE_VGND, 0, 1, 21}, nullptr, false},
        {"VGND up to H - 2", 6, 10, {V, 0, 19, DB_WIRE_VGND, 0, 2, 22}, nullptr, false},
        {"VVCC to H - 1 on type 23", 1, 23, {V, 0, 18, DB_WIRE_VVCC, 0, 2, 23}, nullptr, true},
        {"VSCK named vhsck4 on type 23", 1, 23, {V, 0, 31, DB_WIRE_VSCK, 0, 0, 5}, "vhsck4", true},
        {"VSCK of another name", 1, 23, {V, 0, 31, DB_WIRE_VSCK, 0, 0, 5}, "VHSCK3", false},
        {"VGND on type 8", 6, 8, {V, 0, 19, DB_WIRE_VGND, 0, 2, 21}, nullptr, false},
        {"a four-quadrant family-1 part", 1, 22, {V, 0, 19, DB_WIRE_VGND, 0, 2, 21}, nullptr, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        setPart(c.family, c.partType);
        EXPECT_EQ(isWireWithNoPasses(wire(c.w, c.mbund)), c.expect);
    }
    // Part type 29 has no rule here, and the predicate exits with a message rather than answer
    // false.
    setPart(1, 29);
    EXPECT_UT_EXIT(isWireWithNoPasses(wire(hlogl)), "sq2obj: isWireWithNoPasses: Unknown Part");
    EXPECT_TRUE(sqWireTypeIsQuadExpSck(wire({H, 2, 10, DB_WIRE_HQUAD, 0, 0, 5})));
    EXPECT_FALSE(sqWireTypeIsQuadExpSck(wire(hlogl)));
}

TEST_F(SqClassify, ISLinksOnlyOnFamilyOneDefaults)
{
    dbBuildTools();
    dbBuildIntOpt(DB_TOOL_SEQUENCER, "Debug", 1, 0);
    setPart(1, 22);
    uint32_t rve = link({H, 2, 45, DB_WIRE_RVE, 0, 0, 3}, hlogl);
    EXPECT_FALSE(sqLinkIsISLink(rve)) << "not a default link";
    sqsLinkIsDefault(rve, 1);
    EXPECT_TRUE(sqLinkIsISLink(rve));
    // Unlike rve, which has a wire of type RVE, this link owes its answer to the PLL cell's port
    // on the wire of its second route.
    uint32_t pll = link(hlogl, vMid);
    sqsLinkIsDefault(pll, 1);
    uint16_t mc = fxMcell(DB_MCELL_PLL, "PLL");
    dbiWirePort(dboWireRoute(dboParent2RouteChild2Link(pll)),
                fxPort(fxCell(mc, "PLL1"), fxTypedMport(mc, DB_MPORT_PLL_S1 - 1, 1, "S2")));
    EXPECT_TRUE(sqLinkIsISLink(pll)) << "a PLL configuration port";
    setPart(2, 21);
    EXPECT_FALSE(sqLinkIsISLink(rve)) << "family 2";
}
