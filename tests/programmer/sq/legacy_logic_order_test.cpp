/*
** legacy_logic_order_test.cpp -- the first family's geometric order of the
** logic-cell port links on the hand-built device of legfabric.h grown with
** a grid of logic cells, each port on a wire of its own linked to a
** vertical wire: the right-first order with type 3's column 5, type 6's
** supply lines and fixed columns, the interleave of two port regions into
** pairs, the multi-bit sets of four regions as the regions run out, a
** link joining two ports placed once, and type 7's supply-line bundles.
*/
#include <gtest/gtest.h>

#include <vector>

#include "../../chipdb/db/dbfixture.h"
#include "db/dbbuilddesign.h"
#include "db/dbelem.h"
#include "legfabric.h"
#include "sq/sqlegseq.h"

namespace {

// Grows the hand-built device with a grid of logic cells whose port wires are each linked to a
// vertical wire, then compares the order in which the sequencing calls append links with an order
// put together by hand. A test calls grid before cell or ports, since both work on the cells it
// makes. Tests that call sequLogicLinks build their links before sqLegacyArrays, and setPart picks
// the part type whose ordering rule applies. Results are read back by members, which follows the
// list threaded through the links themselves.
class LegCells : public LegFabric {
protected:
    void SetUp() override
    {
        LegFabric::SetUp();
        mcell = fxMcell(DB_MCELL_LOGIC);
        in = fxTypedMport(mcell, 1, 1);
        out = fxTypedMport(mcell, 2, 2);
        net = fxNet("n");
        portCorr = fabCorr(h[1], DB_WIRE_HSHORT, 1, 5);
        otherCorr = fabCorr(v[1], DB_WIRE_VUP, 1, 5);
    }
    /* A logic-cell grid of rows x columns, row by row. */
    void grid(uint16_t rows, uint16_t cols)
    {
        dbsPartNumLRow(dbPart, rows);
        dbsPartNumLCol(dbPart, cols);
        for (uint16_t k = 0; k < rows * cols; k++) cells.push_back(fxCell(mcell));
        BuildIndexedLCells();
    }
    // Rows and columns count from 1 and the cells lie row by row: with 4 columns, cell(2, 1) is
    // cells[4]. The column count is read from the part, so grid must have run.
    uint16_t cell(uint16_t row, uint16_t col) const { return cells[(row - 1) * dbgPartNumLCol(dbPart) + (col - 1)]; }
    /* n ports of the master port on the cell, each wire linked to a wire of its own. */
    void ports(uint16_t c, uint16_t mport, uint16_t n)
    {
        // The member wires runs on across calls, so no two ports share a wire index: 3 ports on
        // one cell take 0 to 2, and 4 on the next take 3 to 6.
        for (uint16_t k = 0; k < n; k++, wires++) {
            uint32_t port = fxPort(c, mport, net);
            uint32_t w = fabWire(portCorr, 5, DB_WIRE_HSHORT, wires, wires);
            dbiWirePort(w, port);
            dbBuildLink(dbBuildRoute(net, w), dbBuildRoute(net, fabWire(otherCorr, 5, DB_WIRE_VUP, wires, wires)));
        }
    }
    /* The links of the cell's ports in port order. */
    static std::vector<uint32_t> portLinks(uint16_t c)
    {
        std::vector<uint32_t> links;
        // Takes just the first link of each port's route, so each port of the cell needs a wire
        // that is already routed and linked, as ports leaves it.
        for (uint32_t p = dbfCellPort(c); p != db0Port; p = dbnCellPort(p))
            links.push_back(dbfRouteLink(dbfWireRoute(dboWirePort(p))));
        return links;
    }
    static std::vector<uint32_t> members(const SqLinkList &list)
    {
        std::vector<uint32_t> links;
        // The cap of 100 ends the walk if a link's successor leads back into the list; the
        // comparison then fails instead of the test hanging.
        for (uint32_t l = list.first; l != db0Link && links.size() < 100; l = dbnDesignProgLink(l)) links.push_back(l);
        return links;
    }
    static void append(std::vector<uint32_t> &to, const std::vector<uint32_t> &from)
    {
        to.insert(to.end(), from.begin(), from.end());
    }
    uint16_t mcell = db0Mcell, in = db0Mport, out = db0Mport, portCorr = db0Corr, otherCorr = db0Corr;
    uint32_t net = db0Net;
    uint16_t wires = 0;
    std::vector<uint16_t> cells;
};

} // namespace

TEST_F(LegCells, RightFirstOrderWithColumnFiveOnBothSides)
{
    grid(1, 6);
    for (uint16_t c = 1; c <= 6; c++) ports(cell(1, c), out, 1);
    ports(cell(1, 5), in, 1);
    sqLegacyArrays();
    std::vector<uint32_t> expected;
    // Six columns make half 3, so the order is 4, 5, 6 and then 3, 2, 1. Column 5 holds two ports
    // and gives two links, seven in all.
    for (uint16_t c : {4, 5, 6, 3, 2, 1}) append(expected, portLinks(cell(1, c)));
    uint32_t out5 = 0, in5 = 0;
    // Column 5 has one output and one input port; the input flag set by sqLegacyArrays tells their
    // links apart.
    for (uint32_t l : portLinks(cell(1, 5))) (sqLegacy.Links[l].Flags & LK_INPUT ? in5 : out5) = l;
    for (uint32_t type : {3u, 2u}) {
        SCOPED_TRACE(type);
        setPart(7, type);
        // The type 3 round leaves method 3 on a link, which would spoil the type 2 round if it
        // were not reset.
        for (uint32_t l : expected) dbsLinkMethod(l, 0);
        SqLinkList list;
        sqEmptyLinkList(list);
        sqlMultiBit = 0;
        sequLogicLinks(list);
        EXPECT_EQ(members(list), expected) << "columns half + 1 up, then half down";
        // Column 5's output link alone gets method 3, and only on part type 3; its input link
        // stays at 0 like the rest.
        for (uint32_t l : expected) EXPECT_EQ(dbgLinkMethod(l), type == 3 && l == out5 ? 3 : 0) << l;
        EXPECT_NE(in5, 0u);
    }
}

TEST_F(LegCells, InterleaveOfSevenAndFourPorts)
{
    setPart(7, 5);
    grid(2, 4);
    ports(cell(1, 1), out, 3);
    ports(cell(1, 2), out, 4);
    ports(cell(1, 3), out, 2);
    ports(cell(1, 4), out, 2);
    sqLegacyArrays();
    std::vector<uint32_t> a = portLinks(cell(1, 2)), b = portLinks(cell(1, 3));
    append(a, portLinks(cell(1, 1)));  /* region 0: columns 2 down to 1 */
    append(b, portLinks(cell(1, 4)));  /* region 1: columns 3 up to 4 */
    SqLinkList list;
    sqEmptyLinkList(list);
    sqlMultiBit = 1;
    sequLogicLinks(list);
    // sqlMultiBit is a global, so it is put back before other tests run.
    sqlMultiBit = 0;
    // Region 0 holds 4 + 3 = 7 links and region 1 holds 2 + 2 = 4. Four pairs use up region 1, and
    // a[4] to a[6] follow alone.
    const std::vector<uint32_t> expected{a[0], b[0], a[1], b[1], a[2], b[2], a[3], b[3], a[4], a[5], a[6]};
    EXPECT_EQ(members(list), expected);
    for (size_t i = 0; i < expected.size(); i++) {
        SCOPED_TRACE(i);
        // The pair flag sits on the second link of a pair: positions 1, 3, 5 and 7. Position 9 is
        // odd too, but lies past the last pair.
        EXPECT_EQ(dbgLinkHasLinkPair(expected[i]), i < 8 && i % 2 == 1 ? 1 : 0) << "each B paired with the A before it";
    }
}

TEST_F(LegCells, RegionRunningOutShrinksTheLaterSets)
{
    grid(1, 4);
    const uint16_t counts[4] = {4, 3, 2, 1};
    for (uint16_t r = 0; r < 4; r++) ports(cell(1, (uint16_t)(r + 1)), out, counts[r]);
    sqLegacyArrays();
    setPart(7, 7);
    sqlBeginPortRegions();
    for (uint16_t r = 0; r < 4; r++) addRegionPort(cell(1, (uint16_t)(r + 1)), 2, r);
    SqLinkList list;
    sqEmptyLinkList(list);
    addPortSequence(list, 0, 1, 2, 3);
    std::vector<uint32_t> expected;
    std::vector<uint16_t> multiBit;
    for (uint16_t i = 0; i < 4; i++)
        for (uint16_t r = 0; r < 4; r++) {
            // A region that has run out is passed over, so its place in the set closes up instead
            // of being left empty.
            if (i >= counts[r]) continue;
            expected.push_back(portLinks(cell(1, (uint16_t)(r + 1)))[i]);
            // The first link of a set carries the number of links that follow it in the set, and
            // the others carry 0. The ten values are 3 0 0 0, 2 0 0, 1 0, 0.
            multiBit.push_back(r == 0 ? (uint16_t)(3 - i) : 0);
        }
    sqlEndPortRegions();
    EXPECT_EQ(members(list), expected) << "the i-th port of each region still holding one";
    std::vector<uint16_t> got;
    for (uint32_t l : members(list)) got.push_back(dbgLinkNumMultiBit(l));
    EXPECT_EQ(got, multiBit) << "sets of four, three, two, then one";
    EXPECT_UT_EXIT(addRegionPort(cell(1, 1), 6, 0), "addRegionPort: Incorrect sortPortType");
}

TEST_F(LegCells, LinkJoiningTwoPortsIsPlacedOnce)
{
    grid(2, 1);
    uint32_t p1 = fxPort(cell(1, 1), out, net), p2 = fxPort(cell(2, 1), in, net);
    uint32_t w1 = fabWire(portCorr, 5, DB_WIRE_HSHORT, 0, 1), w2 = fabWire(otherCorr, 5, DB_WIRE_VUP, 0, 1);
    dbiWirePort(w1, p1);
    dbiWirePort(w2, p2);
    // One link has a port wire at either end, so it can be reached from both cells.
    uint32_t both = dbBuildLink(dbBuildRoute(net, w1), dbBuildRoute(net, w2));
    sqLegacyArrays();
    SqLinkList list;
    sqEmptyLinkList(list);
    sqlMultiBit = 0;
    sequLogicLinks(list);
    EXPECT_EQ(members(list), std::vector<uint32_t>{both}) << "a second append would close the list on itself";
}

TEST_F(LegCells, PartType6PlacesSupplyLinesThenColumnsFiveToEightFirst)
{
    setPart(7, 6);
    grid(1, 16);
    for (uint16_t c = 1; c <= 16; c++) ports(cell(1, c), out, 1);
    uint32_t supply = dbBuildLink(dbBuildRoute(net, vv), dbBuildRoute(net, hs));  /* vertical channel 2's VVCC line */
    sqLegacyArrays();
    std::vector<uint32_t> expected{supply};
    // Each half of the sixteen columns follows the same pattern: its fifth to eighth columns going
    // up, then its fourth to first going down. For the second half that is 13 to 16, then 12 to 9.
    for (uint16_t c : {5, 6, 7, 8, 4, 3, 2, 1, 13, 14, 15, 16, 12, 11, 10, 9}) append(expected, portLinks(cell(1, c)));
    SqLinkList list;
    sqEmptyLinkList(list);
    sqlMultiBit = 0;
    sequLogicLinks(list);
    EXPECT_EQ(members(list), expected);
}

TEST_F(LegCells, PartType7SupplyLinesOfTheFirstAndLastBundles)
{
    setPart(7, 7);
    uint16_t vgnd = fabCorr(v[2], DB_WIRE_VGND, 1, 1);
    std::vector<uint32_t> lines{vv, fabWire(vvcc, 0, DB_WIRE_VVCC, 1, 2), fabWire(vvcc, 0, DB_WIRE_VVCC, 2, 3),
                                fabWire(vgnd, 1, DB_WIRE_VGND, 0, 1), fabWire(vgnd, 1, DB_WIRE_VGND, 1, 2)};
    uint32_t shiftRoute = dbBuildRoute(net, hs);
    std::vector<uint32_t> vccLinks, gndLinks;  /* by the channel's bundle order */
    // The lines share one horizontal route, so each supply route has exactly one link and the
    // first link of a bundle's route identifies the line.
    for (uint32_t w : lines) dbBuildLink(dbBuildRoute(net, w), shiftRoute);
    // The expected order is read from the channel's own bundle chain, not taken from the order in
    // which the wires were made.
    for (uint32_t b = dbfChanBund(v[2]); b != db0Bund; b = dbnChanBund(b)) {
        uint32_t l = dbfRouteLink(dbfBundRoute(b));
        (dbgMbundWireType(dboMbundBund(b)) == DB_WIRE_VVCC ? vccLinks : gndLinks).push_back(l);
    }
    // Stops the test before vccLinks[2] is indexed below.
    ASSERT_EQ(vccLinks.size(), 3u);
    SqLinkList list;
    sqEmptyLinkList(list);
    sqlForgetPlacedLinks();
    sequChanSupplyLinks8KB(list, v[2]);
    // With three VVCC bundles the middle one is left out; with two VGND bundles the first and last
    // are both of them.
    EXPECT_EQ(members(list), (std::vector<uint32_t>{vccLinks[0], vccLinks[2], gndLinks[0], gndLinks[1]}))
        << "the second VVCC route is that of the last VVCC bundle";
    // None of the supply lines made above lie in v[1], and the call ends the program there instead
    // of placing fewer links.
    EXPECT_UT_EXIT(sequChanSupplyLinks8KB(list, v[1]), "findSupplyRoutes8KB: Not enough power routes in channel");
}
