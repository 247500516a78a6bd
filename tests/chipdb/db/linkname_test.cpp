/*
** linkname_test.cpp -- link, route and wire names over a small hand-built
** routed device, and the bundle, track and wire-type queries beside them.
**
** The expected names are written out by hand from the naming rules: they
** are the keys the programming data is matched by, so a changed blank or
** point must fail here.
*/
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

#include "db/dbindex.h"
#include "db/dblink.h"
#include "db/dbnames.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "dbfixture.h"
#include "testsupport.h"

/*
** A fictional routed fabric: channels made on first use (one corridor each),
** tracks by channel index, one bund per wire.
*/
class LinkName : public PartFixture {
protected:

    std::map<std::pair<uint32_t, uint16_t>, uint16_t> chans;
    std::map<std::pair<uint16_t, uint16_t>, uint16_t> tracks;

    uint16_t chan(uint32_t orientation, uint16_t number, uint32_t wireType = 0)
    {
        auto key = std::make_pair(orientation, number);
        auto it = chans.find(key);
        if (it != chans.end()) return it->second;
        uint16_t c = dbcChan();
        dbsChanOrientation(c, orientation);
        dbsChanNumber(c, number);
        uint16_t corr = dbcCorr();
        dbsCorrWireType(corr, wireType ? wireType : (orientation == 2 ? (uint32_t)DB_WIRE_HSHORT : (uint32_t)DB_WIRE_VUP));
        dbiChanCorr(c, corr);
        return chans[key] = c;
    }

    uint16_t track(uint16_t c, uint16_t chanIndex)
    {
        auto key = std::make_pair(c, chanIndex);
        auto it = tracks.find(key);
        if (it != tracks.end()) return it->second;
        uint16_t t = dbcTrack();
        dbsTrackChanIndex(t, chanIndex);
        dbiCorrTrack(dbfChanCorr(c), t);
        return tracks[key] = t;
    }

    /* A wire on the track of the channel, in a bund from start to stop. */
    uint32_t wire(uint32_t orientation, uint16_t number, uint16_t chanIndex, uint16_t start, int stop = -1,
                  uint16_t mbund = db0Mbund)
    {
        uint16_t c = chan(orientation, number);
        uint32_t bund = dbcBund();
        dbsBundStartIndex(bund, start);
        dbsBundStopIndex(bund, stop < 0 ? start : (uint16_t)stop);
        dbiChanBund(c, bund);
        dbiCorrBund(dbfChanCorr(c), bund);
        if (mbund != db0Mbund) dbsBundoMbund(bund, mbund);
        uint32_t w = dbcWire();
        dbiBundWire(bund, w);
        dbiTrackWire(track(c, chanIndex), w);
        return w;
    }

    /* A cell of the master type with one master port, its port on the wire. */
    static uint16_t cellOn(uint32_t w, uint32_t mcellType, const char *cellName, const char *mportName,
                           uint8_t isLogic = 0)
    {
        uint16_t mcell = fxMcell(mcellType);
        dbsMcellIsLogic(mcell, isLogic);
        uint16_t mport = fxTypedMport(mcell, 0, 0, mportName);
        uint16_t cell = fxCell(mcell, cellName);
        dbiWirePort(w, fxPort(cell, mport));
        return cell;
    }

    static std::string name(uint32_t l) { return dbgLinkName(l); }
};

TEST_F(LinkName, GoldenNamesOfTrackCrossingAndParallelLinks)
{
    uint32_t v12 = fxRoute(wire(1, 12, 3, 4));    /* V.12. 3, bund start 4 */
    uint32_t h3 = fxRoute(wire(2, 3, 5, 12));     /* H. 3. 5, bund start 12 */
    uint32_t h105 = fxRoute(wire(2, 105, 7, 2));  /* three-digit channel */
    uint32_t h3b = fxRoute(wire(2, 3, 10, 12));   /* same start as h3 */
    uint32_t v0 = fxRoute(wire(1, 0, 0, 0));
    uint32_t v0b = fxRoute(wire(1, 0, 1, 3, 5));

    struct Case {
        uint32_t parent1, parent2;
        const char *expected;
    } cases[] = {
        /* crossings name the vertical track first, whichever parent it is */
        {v12, h3, "X/V.12. 3/H. 3. 5"},
        {h3, v12, "X/V.12. 3/H. 3. 5"},
        {h105, v0, "X/V. 0. 0/H.105. 7"},
        {v0b, h105, "X/V. 0. 1/H.105. 7"},
        /* same orientation: the route whose bund starts first */
        {h3, h105, "P/H.105. 7. 2"},
        {h105, h3, "P/H.105. 7. 2"},
        {v0b, v0, "P/V. 0. 0. 0"},
        {v0, v12, "P/V. 0. 0. 0"},
        /* equal starts: parent 2 */
        {h3, h3b, "P/H. 3.10.12"},
        {h3b, h3, "P/H. 3. 5.12"},
    };
    for (const Case &c : cases) EXPECT_EQ(name(fxLink(c.parent1, c.parent2)), c.expected);
}

TEST_F(LinkName, GoldenNamesOfCellAndClockEnableLinks)
{
    uint32_t v12 = fxRoute(wire(1, 12, 3, 4));
    uint32_t h105 = fxRoute(wire(2, 105, 7, 2));
    /* a pin wire of a logic cell, in no bund */
    uint32_t pin = dbcWire();
    cellOn(pin, DB_MCELL_LOGIC, "L5", "QZ", 1);
    uint32_t pinRoute = fxRoute(pin);
    /* a cell reached through a wire that lies in a horizontal bund */
    uint32_t padWire = wire(2, 3, 5, 1);
    cellOn(padWire, DB_MCELL_BIDIR, "IO3", "IZ");
    uint32_t padRoute = fxRoute(padWire);
    /* a logic cell reached through a vertical wire */
    uint32_t pinVWire = wire(1, 6, 1, 3);
    cellOn(pinVWire, DB_MCELL_LOGIC, "L6", "A1", 1);
    uint32_t pinVRoute = fxRoute(pinVWire);
    /* a cell that is not port-named leaves the name to the tracks */
    uint32_t hsckWire = wire(2, 8, 0, 6);
    cellOn(hsckWire, DB_MCELL_HSCK, "HS1", "OUT");
    uint32_t hsckRoute = fxRoute(hsckWire);

    struct Case {
        uint32_t parent1, parent2;
        const char *expected;
    } cases[] = {
        {pinRoute, v12, "X/V.12. 3/L5.QZ"},
        {v12, pinRoute, "X/V.12. 3/L5.QZ"},
        {pinRoute, h105, "X/H.105. 7/L5.QZ"},
        /* cell and track wires of one orientation: a parallel link */
        {padRoute, h105, "P/IO3.IZ"},
        {h105, padRoute, "P/IO3.IZ"},
        {padRoute, v12, "X/V.12. 3/IO3.IZ"},
        /* the first end decides when both ends reach port-named cells */
        {pinRoute, padRoute, "X/H. 3. 5/L5.QZ"},
        {padRoute, pinVRoute, "X/V. 6. 1/IO3.IZ"},
        {pinVRoute, padRoute, "X/H. 3. 5/L6.A1"},
        {hsckRoute, v12, "X/V.12. 3/H. 8. 0"},
        {hsckRoute, h105, "P/H.105. 7. 2"},
    };
    for (const Case &c : cases) EXPECT_EQ(name(fxLink(c.parent1, c.parent2)), c.expected);

    struct ClockCase {
        uint32_t clockWire;
        uint8_t enabled;
        const char *expected;
    } clocks[] = {
        {wire(2, 3, 5, 12), 1, "C/H. 3. 5.12/E"},
        {wire(1, 12, 3, 4), 0, "C/V.12. 3. 4/D"},
        {wire(2, 105, 17, 100), 1, "C/H.105.17.100/E"},
    };
    for (const ClockCase &c : clocks) {
        uint32_t l = dbcLink(); /* a clock-enable link needs no parents */
        dbsLinkIsClockEnable(l, 1);
        dbsLinkEnabled(l, c.enabled);
        dbsLinkClockWire(l, c.clockWire);
        EXPECT_EQ(name(l), c.expected);
    }
}

TEST_F(LinkName, RouteAndWireNames)
{
    uint32_t h3 = wire(2, 3, 5, 12);
    uint32_t v12 = wire(1, 12, 3, 4);
    uint32_t pin = dbcWire();
    cellOn(pin, DB_MCELL_LOGIC, "L5", "QZ", 1);
    uint32_t pad = wire(2, 3, 6, 1);
    cellOn(pad, DB_MCELL_BIDIR, "IO3", "IZ");

    EXPECT_STREQ(dbgRouteName(fxRoute(h3)), "H. 3. 5.12");
    EXPECT_STREQ(dbgRouteName(fxRoute(v12)), "V.12. 3. 4");
    EXPECT_STREQ(dbgRouteName(fxRoute(pin)), "L5.QZ");
    EXPECT_STREQ(dbgRouteName(fxRoute(pad)), "IO3.IZ");

    /* display names: no blanks, no point after the letter; cell names only at logic cells */
    EXPECT_STREQ(dbgWireName(h3), "H3.5.12");
    EXPECT_STREQ(dbgWireName(v12), "V12.3.4");
    EXPECT_STREQ(dbgWireName(pin), "L5.QZ");
    EXPECT_STREQ(dbgWireName(pad), "H3.6.1");
}

TEST_F(LinkName, PortNamingFollowsFamilyAndIniKey)
{
    uint32_t v12 = fxRoute(wire(1, 12, 3, 4));
    uint32_t hw = wire(2, 3, 5, 12);
    cellOn(hw, DB_MCELL_HWCLOCK, "CK1", "IC");
    uint32_t l1 = fxLink(fxRoute(hw), v12);
    uint32_t padWire = wire(2, 4, 2, 9);
    uint16_t pad = cellOn(padWire, DB_MCELL_BIDIR, "IO3", "IZ");
    uint32_t l2 = fxLink(fxRoute(padWire), v12);

    /* HWCLOCK is no functional type on the shift-register families */
    EXPECT_UT_EXIT(dbgLinkName(l1), "Cell of non-functional type passed to dbgLinkName");
    EXPECT_EQ(name(l2), "X/V.12. 3/IO3.IZ");

    /* family 7: the master's IsLogic flag alone decides */
    dbsPartFamilyType(dbPart, 7);
    EXPECT_EQ(name(l1), "X/V.12. 3/H. 3. 5");
    dbsMcellIsLogic(dboMcellCell(dboCellPort(dbfWirePort(hw))), 1);
    EXPECT_EQ(name(l1), "X/V.12. 3/CK1.IC");
    EXPECT_EQ(name(l2), "X/V.12. 3/H. 4. 2");

    /* the ini key does the same on the other families, read at every name */
    dbsPartFamilyType(dbPart, 3);
    utIniSetBool("system", "PortNamesInLogicLinksOnly", true);
    EXPECT_FALSE(dbtCellIsPortNamed(pad));
    EXPECT_EQ(name(l2), "X/V.12. 3/H. 4. 2");
    utIniSetBool("system", "PortNamesInLogicLinksOnly", false);
    EXPECT_EQ(name(l2), "X/V.12. 3/IO3.IZ");

    EXPECT_UT_ASSERT_HAS(dbtCellIsPortNamed(db0Cell), "dbtCellExists(cell)");
}

TEST_F(LinkName, BrokenLinksEndTheProgram)
{
    uint32_t h3 = fxRoute(wire(2, 3, 5, 12));
    uint32_t loose = fxRoute(dbcWire()); /* no track, no bund */
    EXPECT_UT_EXIT(dbgLinkName(db0Link), "dbgLinkName: link does not exist");
    uint32_t orphan = dbcLink();
    dbiRouteChild1Link(h3, orphan);
    EXPECT_UT_EXIT(dbgLinkName(orphan), "dbgName: No owning route");
    EXPECT_UT_EXIT(dbgLinkName(fxLink(h3, loose)), "saveLink");
    EXPECT_UT_EXIT(dbgRouteName(loose), "genRoute: No track for route");
    uint32_t clock = dbcLink();
    dbsLinkIsClockEnable(clock, 1);
    dbsLinkClockWire(clock, dbcWire());
    EXPECT_UT_EXIT(dbgLinkName(clock), "genWire: no detail route");

    /* records that name no wire are wires without track, bund or port */
    uint32_t wireless = dbcRoute();
    EXPECT_UT_EXIT(dbgRouteName(wireless), "genRoute: No track for route");
    EXPECT_UT_EXIT(dbgLinkName(fxLink(h3, wireless)), "saveLink");
    EXPECT_UT_EXIT(dbgLinkName(fxLink(wireless, h3)), "saveLink");
    uint32_t noClockWire = dbcLink();
    dbsLinkIsClockEnable(noClockWire, 1);
    EXPECT_UT_EXIT(dbgLinkName(noClockWire), "genWire: no detail route");
}

TEST_F(LinkName, LongNamesAreCutAtTheBuffer)
{
    std::string longCell(600, 'c');
    uint32_t pin = dbcWire();
    cellOn(pin, DB_MCELL_LOGIC, longCell.c_str(), "QZ", 1);
    uint32_t l = fxLink(fxRoute(pin), fxRoute(wire(1, 12, 3, 4)));
    std::string expected = ("X/V.12. 3/" + longCell).substr(0, DB_LINK_NAME_SIZE - 1);
    EXPECT_EQ(name(l), expected);
    EXPECT_EQ(std::string(dbgWireName(pin)), longCell.substr(0, DB_LINK_NAME_SIZE - 1));
}

/* ------------------------------------------------------------------ */

TEST_F(LinkName, ChannelTrackCountsByWireType)
{
    auto chanWith = [](uint32_t orientation, std::initializer_list<std::pair<uint32_t, int>> corrs) {
        uint16_t c = dbcChan();
        dbsChanOrientation(c, orientation);
        for (auto [type, count] : corrs) {
            uint16_t corr = dbcCorr();
            dbsCorrWireType(corr, type);
            dbiChanCorr(c, corr);
            for (int i = 0; i < count; i++) dbiCorrTrack(corr, dbcTrack());
        }
        return c;
    };
    /* VEXP tracks in a horizontal channel count only as their own type */
    uint16_t h = chanWith(2, {{DB_WIRE_HEXP, 3}, {DB_WIRE_HEXL, 2}, {DB_WIRE_HEXP, 1}, {DB_WIRE_VEXP, 4}});
    uint16_t v = chanWith(1, {{DB_WIRE_VEXP, 5}, {DB_WIRE_VEXL, 1}});
    uint16_t empty = chanWith(2, {});
    EXPECT_EQ(dbgChanNumTracks(h), 10);
    EXPECT_EQ(dbgChanNumTracksOfType(h, DB_WIRE_HEXP), 4);
    EXPECT_EQ(dbgChanNumTracksOfType(h, DB_WIRE_HLIN), 0);
    EXPECT_EQ(dbgChanNumExpTracks(h), 4);
    EXPECT_EQ(dbgChanNumExlTracks(h), 2);
    EXPECT_EQ(dbgChanNumExpTracks(v), 5);
    EXPECT_EQ(dbgChanNumExlTracks(v), 1);
    EXPECT_EQ(dbgChanNumTracks(empty), 0);
}

static uint16_t mbundWithOffsets(std::initializer_list<uint16_t> offsets)
{
    uint16_t mbund = dbcMbund(0);
    for (uint16_t off : offsets) {
        uint16_t mwire = dbcMwire();
        dbsMwireOffset(mwire, off);
        dbiMbundMwire(mbund, mwire);
    }
    return mbund;
}

TEST_F(LinkName, WireOffsetsAndBundTypes)
{
    uint16_t mwire = dbcMwire();
    dbsMwireOffset(mwire, 7);
    uint32_t w = dbcWire();
    dbsWireoMwire(w, mwire);
    EXPECT_EQ(dbgWireOffset(w), 7);
    EXPECT_EQ(dbgWireOffset(dbcWire()), 0); /* no wire type */

    uint16_t a = mbundWithOffsets({0, 1, 1}), b = mbundWithOffsets({1, 0}), c = mbundWithOffsets({0, 2}),
             d = mbundWithOffsets({0}), e = mbundWithOffsets({});
    EXPECT_TRUE(dbtMbundHasOffset(a, 1));
    EXPECT_FALSE(dbtMbundHasOffset(a, 2));
    EXPECT_TRUE(dbtMbundsMatch(a, a));
    EXPECT_TRUE(dbtMbundsMatch(a, b));
    EXPECT_TRUE(dbtMbundsMatch(b, a));
    EXPECT_FALSE(dbtMbundsMatch(a, c));
    EXPECT_FALSE(dbtMbundsMatch(d, b)); /* every offset of both sides counts */
    EXPECT_FALSE(dbtMbundsMatch(b, d));
    EXPECT_TRUE(dbtMbundsMatch(e, mbundWithOffsets({})));
    EXPECT_EQ(dbgMbundNumMwires(a), 3);
    EXPECT_EQ(dbgMbundNumMwires(e), 0);
}

TEST_F(LinkName, BundsAbutEndToEnd)
{
    /* horizontal channel at y 10, bunds of length 5 at offsets 0, 5, 20 */
    uint16_t mbund = dbcMbund(0);
    dbsMbundLength(mbund, 5);
    dbsMbundMinOffsetVal(mbund, 1);
    dbsMbundMaxOffsetVal(mbund, 3);
    uint16_t other = dbcMbund(0);
    dbsMbundLength(other, 5);
    dbsMbundMaxOffsetVal(other, 4);
    auto bundAt = [&](uint32_t orientation, uint16_t offset, uint16_t type) {
        uint16_t c = dbcChan();
        dbsChanOrientation(c, orientation);
        dbsChanX(c, 40);
        dbsChanY(c, 10);
        uint32_t b = dbcBund();
        dbsBundOffset(b, offset);
        dbsBundoMbund(b, type);
        dbiChanBund(c, b);
        return b;
    };
    uint32_t h0 = bundAt(2, 0, mbund), h5 = bundAt(2, 5, mbund), h20 = bundAt(2, 20, mbund);
    uint32_t hWide = bundAt(2, 5, other);
    EXPECT_EQ(dbqBundsAbut(h5, h0, 2), 1);
    EXPECT_EQ(dbqBundsAbut(h0, h5, 2), -1);
    EXPECT_EQ(dbqBundsAbut(h0, h20, 2), 0);
    EXPECT_EQ(dbqBundsAbut(h0, hWide, 2), 0); /* not on the same rows */
    uint32_t v0 = bundAt(1, 0, mbund), v5 = bundAt(1, 5, mbund);
    EXPECT_EQ(dbqBundsAbut(v5, v0, 1), 1);
    EXPECT_EQ(dbqBundsAbut(v0, v5, 1), -1);
    EXPECT_EQ(dbqBundsAbut(v0, v5, 2), 0);
}

TEST_F(LinkName, VerticalWireTypesAndBundByIndex)
{
    struct Case {
        uint32_t horizontal, vertical;
    } cases[] = {
        {DB_WIRE_HVCC, DB_WIRE_VVCC},         {DB_WIRE_HGND, DB_WIRE_VGND},
        {DB_WIRE_HCLOCK2, DB_WIRE_VCLOCK2},   {DB_WIRE_HIOCONTROL, DB_WIRE_VIOCSIDE},
        {DB_WIRE_HDCLOCK, DB_WIRE_VDCLOCK},
    };
    for (const Case &c : cases) EXPECT_EQ(findVerticalWireType(c.horizontal), c.vertical);
    EXPECT_UT_EXIT(findVerticalWireType(DB_WIRE_HSHORT), "findVerticalWireType: Unknown wiretype");

    uint16_t c = chan(1, 2, DB_WIRE_VVCC);
    uint16_t vcc = dbfChanCorr(c);
    uint16_t gnd = dbcCorr();
    dbsCorrWireType(gnd, DB_WIRE_VGND);
    dbiChanCorr(c, gnd);
    uint32_t low = dbcBund(), high = dbcBund(), gndBund = dbcBund();
    dbsBundStartIndex(low, 0);
    dbsBundStopIndex(low, 3);
    dbsBundStartIndex(high, 4);
    dbsBundStopIndex(high, 9);
    dbsBundStartIndex(gndBund, 0);
    dbsBundStopIndex(gndBund, 9);
    dbiCorrBund(vcc, high);
    dbiCorrBund(vcc, low);
    dbiCorrBund(gnd, gndBund);
    /* corridors are walked in list order: the GND corridor comes first */
    EXPECT_EQ(queryBundChanTypeIndex(c, DB_WIRE_VVCC, 3), low);
    EXPECT_EQ(queryBundChanTypeIndex(c, DB_WIRE_VVCC, 4), high);
    EXPECT_EQ(queryBundChanTypeIndex(c, DB_WIRE_VGND, 4), gndBund);
    EXPECT_UT_EXIT(queryBundChanTypeIndex(c, DB_WIRE_VVCC, 10), "queryBundChanTypeIndex: No bund found");
}

TEST_F(LinkName, HorizontalSupplyWireContinuesThroughConnectionsOnFamilyOne)
{
    dbsPartFamilyType(dbPart, 1);
    uint16_t hvcc = dbcMbund(0), vvcc = dbcMbund(0), vgnd = dbcMbund(0), hshort = dbcMbund(0);
    dbsMbundWireType(hvcc, DB_WIRE_HVCC);
    dbsMbundWireType(vvcc, DB_WIRE_VVCC);
    dbsMbundWireType(vgnd, DB_WIRE_VGND);
    dbsMbundWireType(hshort, DB_WIRE_HSHORT);
    uint32_t h = wire(2, 1, 0, 2, 2, hvcc);
    uint32_t wrongType = wire(1, 2, 0, 0, 5, vgnd);
    uint32_t withPort = wire(1, 3, 0, 0, 5, vvcc);
    cellOn(withPort, DB_MCELL_LOGIC, "L1", "A1", 1);
    uint32_t good = wire(1, 4, 0, 0, 5, vvcc);
    auto connect = [](uint32_t from, uint32_t to) {
        uint32_t conn = dbcConnection();
        dbiWireConnection(from, conn);
        dbsConnectionoOtherWire(conn, to);
    };
    /* head insertion: the walk meets wrongType, withPort, then good */
    connect(h, good);
    connect(h, withPort);
    connect(h, wrongType);
    EXPECT_EQ(dbqHWireVerticalWire(h), good);
    EXPECT_EQ(dbqHWireVerticalWire(wire(2, 1, 1, 2, 2, hshort)), db0Wire); /* not a supply or clock wire */
    EXPECT_EQ(dbqHWireVerticalWire(wire(2, 1, 2, 2, 2, hvcc)), db0Wire);   /* no connection */
}

TEST_F(LinkName, HorizontalSupplyAndClockWiresContinueInTheirVerticalChannel)
{
    /* horizontal channels 0 to 4, the middle one numbered 2; vertical channels 0 and 1 */
    dbDesign = dbcDesign();
    dbiPartDesign(dbPart, dbDesign);
    for (uint16_t n = 0; n <= 4; n++) chan(2, n);
    chan(1, 0);
    uint16_t v1 = chan(1, 1);
    uint16_t v3 = chan(1, 3); /* vertical numbers need not be dense: there is no 2 */
    dbsPartMidHChan(dbPart, chan(2, 2));
    BuildIndexedVChans();

    auto mbundOf = [](uint32_t wireType) {
        uint16_t mbund = dbcMbund(0);
        dbsMbundWireType(mbund, wireType);
        return mbund;
    };
    /* vertical bunds of one wire each in corridors of v1 (or the channel given), by wire type and index range */
    auto verticalWire = [&](uint32_t wireType, uint16_t start, uint16_t stop, uint16_t vchan = db0Chan) {
        if (vchan == db0Chan) vchan = v1;
        uint16_t corr = dbcCorr();
        dbsCorrWireType(corr, wireType);
        dbiChanCorr(vchan, corr);
        uint32_t bund = dbcBund();
        dbsBundStartIndex(bund, start);
        dbsBundStopIndex(bund, stop);
        dbsBundoMbund(bund, mbundOf(wireType));
        dbiChanBund(vchan, bund);
        dbiCorrBund(corr, bund);
        uint32_t w = dbcWire();
        dbiBundWire(bund, w);
        return w;
    };
    uint32_t vccLow = verticalWire(DB_WIRE_VVCC, 0, 2), vccHigh = verticalWire(DB_WIRE_VVCC, 3, 4);
    uint32_t gndLow = verticalWire(DB_WIRE_VGND, 0, 2), gndHigh = verticalWire(DB_WIRE_VGND, 3, 4);
    uint32_t clkLow = verticalWire(DB_WIRE_VCLOCK2, 0, 2);
    verticalWire(DB_WIRE_VDCLOCK, 0, 4);
    uint32_t vccV3 = verticalWire(DB_WIRE_VVCC, 0, 4, v3);

    /* horizontal wires crossing vertical channel 1 only (start = stop = 1) */
    struct Case {
        uint32_t wireType;
        uint16_t chanNumber;
        uint16_t stop;
        uint32_t expected;
    } cases[] = {
        {DB_WIRE_HVCC, 1, 1, vccLow},      /* below the middle: index 1 */
        {DB_WIRE_HVCC, 3, 1, vccHigh},     /* above: index m + 1 = 3 */
        {DB_WIRE_HVCC, 2, 1, vccHigh},     /* the middle channel: supplies go up */
        {DB_WIRE_HGND, 2, 1, gndHigh},
        {DB_WIRE_HGND, 0, 1, gndLow},
        {DB_WIRE_HCLOCK2, 2, 1, clkLow},   /* ... and the clock down */
        {DB_WIRE_HDCLOCK, 2, 1, db0Wire},  /* no index in the middle channel */
        {DB_WIRE_HVCC, 1, 2, db0Wire},     /* a bund over two vertical channels */
        {DB_WIRE_HIOCONTROL, 1, 1, db0Wire}, /* only on family 1 */
    };
    for (const Case &c : cases) {
        uint32_t h = wire(2, c.chanNumber, 0, 1, c.stop, mbundOf(c.wireType));
        EXPECT_EQ(dbqHWireVerticalWire(h), c.expected) << c.wireType << " in " << c.chanNumber;
    }
    /* the vertical channel is found by its number, beyond the count of vertical channels too */
    EXPECT_EQ(dbqHWireVerticalWire(wire(2, 1, 0, 3, 3, mbundOf(DB_WIRE_HVCC))), vccV3);
    /* a horizontal bund at a vertical channel number the device does not have */
    EXPECT_EQ(dbqHWireVerticalWire(wire(2, 1, 0, 2, 2, mbundOf(DB_WIRE_HVCC))), db0Wire);
    EXPECT_EQ(dbqHWireVerticalWire(wire(2, 1, 0, 7, 7, mbundOf(DB_WIRE_HVCC))), db0Wire);
}
