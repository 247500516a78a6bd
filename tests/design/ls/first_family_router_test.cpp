/*
** first_family_router_test.cpp -- the supply router of family 7 on a small
** hand-built device whose every channel carries its VCC and GND supply
** bunds: the channel that serves a cell, the ties of unused gates and the
** links of supply inputs, the second supply segment of part type 7, the
** pads of a placed design, a channel without a supply, and the clock
** enables of the banks.
*/
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "routerfixture.h"
#include "sr/srtarrox1.h"

namespace {

/* Two logic columns, four rows; vertical channels 0..3, horizontal 0..2. */
class FirstFamilyRouter : public RouterFixture {
protected:
    std::vector<std::string> logic7, pad7 = {"I1", "I2", "IE", "IZ", "IP"}; /* the ports of this family's cells */
    uint16_t vchan[4] = {}, hchans[3] = {};
    uint32_t vvcc[4][2] = {}, vgnd[4][2] = {}, hvcc[3] = {}, hgnd[3] = {}; /* [channel][segment] */

    void SetUp() override
    {
        RouterFixture::SetUp();
        if (HasFatalFailure()) return;
        fxFamily(7);
        dbsPartType(dbPart, 3);
        dbsPartNumLCol(dbPart, 2);
        dbsPartNumLRow(dbPart, 4);
        dbsPartNumTopRRow(dbPart, 0);
        dbsPartNumVChan(dbPart, 4);
        dbsPartNumHChan(dbPart, 3);
        for (const std::string &n : fxLogicPortNames())
            if (n != "Q2Z") logic7.push_back(n); /* no such port on this family */
        hchans[0] = hchan;
        for (uint16_t n = 1; n < 3; n++) hchans[n] = dbBuildChan(n, 2, 0, 0, 10);
        for (uint16_t n = 0; n < 4; n++) vchan[n] = dbBuildChan(n, 1, 0, 0, 10);
    }

    /* Supply bunds in every channel; the second segment of the vertical ones when asked; a channel may lack GND. */
    void supplies(bool secondSegment, int vchanWithoutGnd = -1)
    {
        for (uint16_t n = 0; n < 4; n++)
            for (int seg = 0; seg < (secondSegment ? 2 : 1); seg++) {
                uint16_t start = seg ? 5 : 0, stop = seg ? 9 : 4;
                vvcc[n][seg] = bund(SR_WIRE_VVCC, vchan[n], start, stop);
                if (n != vchanWithoutGnd) vgnd[n][seg] = bund(SR_WIRE_VGND, vchan[n], start, stop);
            }
        for (uint16_t n = 0; n < 3; n++) {
            hvcc[n] = bund(SR_WIRE_HVCC, hchans[n], 0, 4);
            hgnd[n] = bund(SR_WIRE_HGND, hchans[n], 0, 4);
        }
        enable = enableTracks();
    }
    std::vector<uint32_t> enable; /* the enable wires at channel 1, by track index */

    /*
    ** The clock-enable tracks of the middle channel: one HSHIFT corridor of
    ** four tracks, or on part type 7 two of two, each track listed with a
    ** wire at vertical channel 1; returned in ChanIndex order.
    */
    std::vector<uint32_t> enableTracks(void)
    {
        std::vector<uint32_t> wires(4);
        bool two = dbgPartType(dbPart) == 7;
        uint16_t corr = db0Corr;
        for (uint16_t i = 0; i < 4; i++) {
            if (i == 0 || (two && i == 2)) corr = dbBuildCorr(hchans[1], SR_WIRE_HSHIFT, two ? 2 : 4);
            uint16_t track = dbBuildTrack(corr, i);
            dbsTrackChanIndex(track, (uint16_t)(13 - i)); /* listed out of index order */
            wires[3 - i] = wireOf(bund(SR_WIRE_HSHIFT, hchans[1], 1, 1));
            dbiTrackWire(track, wires[3 - i]);
        }
        return wires;
    }

    /* 'V' or 'G' when the port's wire has a route of that supply linked to the supply route given, '-' for none. */
    char tie(uint32_t p, uint32_t vccRoute, uint32_t gndRoute) const
    {
        uint32_t route = dbfWireRoute(dboWirePort(p));
        if (route == db0Route) return '-';
        uint32_t net = dboNetRoute(route);
        uint32_t supply = net == vcc ? vccRoute : gndRoute;
        if (linkBetween(route, supply) == db0Link) return 'x';
        return net == vcc ? 'V' : 'G';
    }
    uint16_t logicCell(uint16_t row, uint16_t col)
    {
        uint16_t cell = cellOf(logic, "L", logic7);
        dbsCellIndex(cell, (uint16_t)(row * 2 + col));
        for (uint32_t p = dbfCellPort(cell); p != db0Port; p = dbnCellPort(p)) wirePort(p);
        return cell;
    }
};

const char *const fxInputs[] = {"A1", "A2", "A3", "A4", "A5", "A6", "B1", "B2", "C1", "C2",
                                "D1", "D2", "E1", "E2", "F1", "F2", "F3", "F4", "F5", "F6", "QS"};

} // namespace

/* Unused gates are routed to the channel's supplies in turn; used ones link only their supply inputs. */
TEST_F(FirstFamilyRouter, LogicCellsTieToTheirChannelsSupply)
{
    struct Case {
        uint32_t partType;
        uint16_t row, col;
        bool fUsed;         /* FZ on a signal net, F2 on VCC */
        uint16_t chan, seg; /* the supply expected */
        const char *expect; /* A1..F6, then QS (on GND) */
    } cases[] = {
        {3, 0, 0, false, 1, 0, "VGVGVG" "VG" "VG" "VG" "VG" "VGVGVG" "G"},
        {7, 3, 1, false, 2, 1, "VGVGVG" "VG" "VG" "VG" "VG" "VGVGVG" "G"},
        {7, 1, 0, false, 1, 0, "VGVGVG" "VG" "VG" "VG" "VG" "VGVGVG" "G"},
        {3, 2, 1, true, 2, 0, "VGVGVG" "VG" "VG" "VG" "VG" "-V----" "G"},
    };
    for (const Case &c : cases) {
        dbsPartType(dbPart, c.partType);
        supplies(true);
        uint16_t cell = logicCell(c.row, c.col);
        if (c.fUsed) {
            dbsPortoNet(port(cell, "FZ"), fxNet("s"));
            dbsPortoNet(port(cell, "F2"), vcc);
        }
        dbsPortoNet(port(cell, "QS"), gnd);
        srSupplyRoute();
        EXPECT_EQ(sroChanCell(cell), vchan[c.chan]);
        std::string got;
        for (const char *n : fxInputs)
            got += tie(port(cell, n), dbfBundRoute(vvcc[c.chan][c.seg]), dbfBundRoute(vgnd[c.chan][c.seg]));
        EXPECT_EQ(got, c.expect) << "part type " << c.partType << " row " << c.row << " col " << c.col;
        EXPECT_EQ(netOf(cell, "A1"), db0Net) << "the ports' nets stay";
        EXPECT_EQ(dbgCellAndTied(cell), 0);
        CellFixture::TearDown();
        SetUp();
    }
}

TEST_F(FirstFamilyRouter, UnknownLogicPortEndsTheProgram)
{
    supplies(false);
    cellOf(logic, "L"); /* the other families' cell, with Q2Z */
    EXPECT_UT_EXIT(srSupplyRoute(), "srTieOffLogicCell: Unknown Port Type");
}

/* A bonded unused pad of a placed design takes the UnusedIO levels, linked on its side's channel. */
TEST_F(FirstFamilyRouter, PadsOfAPlacedDesignTakeUnusedIO)
{
    struct Case {
        bool placed;
        uint32_t side;
        const char *value;
        const char *expect; /* I1 I2 IE */
    } cases[] = {
        {true, 1, "1", "GVV"},
        {true, 4, "z", "VGG"},
        {false, 2, "0", "---"},
    };
    for (const Case &c : cases) {
        supplies(false);
        unusedIO(c.value);
        if (c.placed) dbcBlock();
        uint16_t pad = cellOf(bidir, "P", pad7);
        fxBond(pack, pad);
        dbsCellPartSide(pad, c.side);
        for (uint32_t p = dbfCellPort(pad); p != db0Port; p = dbnCellPort(p)) wirePort(p);
        srSupplyRoute();
        uint32_t v = c.side == 4 ? hvcc[2] : vvcc[c.side == 1 ? 0 : 3][0];
        uint32_t g = c.side == 4 ? hgnd[2] : vgnd[c.side == 1 ? 0 : 3][0];
        std::string got;
        for (const char *n : {"I1", "I2", "IE"}) got += tie(port(pad, n), dbfBundRoute(v), dbfBundRoute(g));
        EXPECT_EQ(got, c.expect) << "side " << c.side;
        CellFixture::TearDown();
        SetUp();
    }
}

/* Nothing is linked to a supply that the channel lacks: the program ends naming the channel. */
TEST_F(FirstFamilyRouter, ChannelWithoutTheSupplyEndsTheProgram)
{
    supplies(false, 1);
    logicCell(0, 0);
    EXPECT_UT_EXIT(srSupplyRoute(), "connectPortToChanSupply: Vertical channel 1 has no GND supply");
}

/* Each interior bank's enable wires: VCC when its clock wire is routed, else GND; none on part type 4. */
TEST_F(FirstFamilyRouter, ClockEnablesFollowTheClockWires)
{
    for (uint32_t partType : {3u, 4u}) {
        dbsPartType(dbPart, partType);
        supplies(false);
        /* the clock bund of vertical channel 1: two wires, the routed one on the lower track */
        uint16_t ccorr = dbBuildCorr(vchan[1], SR_WIRE_VCLOCK, 2);
        uint32_t clockBund = bund(SR_WIRE_VCLOCK, vchan[1], 0, 9);
        uint32_t w1 = wireOf(clockBund), w2 = dbBuildWire(clockBund, db0Mwire);
        uint16_t t1 = dbBuildTrack(ccorr, 0), t2 = dbBuildTrack(ccorr, 1);
        dbsTrackChanIndex(t1, 21);
        dbsTrackChanIndex(t2, 20);
        dbiTrackWire(t1, w1);
        dbiTrackWire(t2, w2);
        dbBuildRoute(fxNet("clk"), w2);
        for (uint16_t n : {0, 1}) {
            uint32_t bank = dbcBank();
            dbsBankoVChan(bank, vchan[n]);
            dbsBankStartIndex(bank, 0);
        }
        srSupplyRoute();
        std::string got;
        for (uint32_t w : enable) {
            uint32_t route = dbfWireRoute(w);
            got += route == db0Route                                                   ? '-'
                   : linkBetween(route, dbfBundRoute(vvcc[1][0])) != db0Link          ? 'V'
                   : linkBetween(route, dbfBundRoute(vgnd[1][0])) != db0Link          ? 'G'
                                                                                      : 'x';
        }
        EXPECT_EQ(got, partType == 4 ? "----" : "VG--") << "part type " << partType;
        CellFixture::TearDown();
        SetUp();
    }
}

/* A corridor's bund at an index: the first in its list whose range covers it, both ends included. */
TEST_F(FirstFamilyRouter, CorridorBundAtAnIndex)
{
    uint16_t corr = dbBuildCorr(hchan, 1, 1);
    uint32_t a = bund(1, hchan, 0, 3), b = bund(1, hchan, 5, 8), c = bund(1, hchan, 5, 6);
    for (uint32_t x : {a, b, c}) dbiCorrBund(corr, x);
    std::vector<uint32_t> order;
    for (uint32_t x = dbfCorrBund(corr); x != db0Bund; x = dbnCorrBund(x)) order.push_back(x);
    ASSERT_EQ(order.size(), 3u);
    uint32_t firstOfOverlap = std::find(order.begin(), order.end(), b) < std::find(order.begin(), order.end(), c) ? b : c;
    struct Case {
        uint16_t index;
        uint32_t bund;
    } cases[] = {{0, a}, {3, a}, {4, db0Bund}, {5, firstOfOverlap}, {6, firstOfOverlap}, {7, b}, {8, b}, {9, db0Bund}};
    for (const Case &k : cases) EXPECT_EQ(findCorrBundAtIndex(corr, k.index), k.bund) << "index " << k.index;
    EXPECT_EQ(findCorrBundAtIndex(dbBuildCorr(hchan, 1, 1), 0), db0Bund) << "a corridor without bunds";
}
