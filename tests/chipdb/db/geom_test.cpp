/*
** geom_test.cpp -- routing geometry queries and the wire-crossing rules of
** each family on a small hand-built fabric.
*/
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "buildpaths.h"
#include "db/dbbuild.h"
#include "db/dbgeom.h"
#include "db/dbhash.h"
#include "db/dbindex.h"
#include "db/dbnames.h"
#include "db/dbregister.h"
#include "dbfixture.h"
#include "testsupport.h"

// The tests build channels, bundles, wires and tracks by hand and ask the geometry queries which
// wire crosses which, how wires are ordered and which net a route belongs to. SetUp opens a
// database and creates a part of family 3; a test changes the family number to switch to another
// crossing rule. The helpers chan and bundle make the fabric, and expectCrossings sends each case
// through both the family's rule and the function that chooses a rule from dbPart. That is why the
// part's family has to match the rule under test before a table is run.
class Geom : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test continues without
        // a database.
        ASSERT_TRUE(dbInit(fennicPath(FENNIC_DATA_DIR, "/dbddr.bin")));
        dbDesign = dbcDesign();
        dbPart = dbcPart();
        dbiPartDesign(dbPart, dbDesign);
        dbsPartFamilyType(dbPart, 3);
    }
};

// Orientation 1 is a vertical channel and 2 a horizontal one.
static uint16_t chan(uint32_t orientation, uint16_t number)
{
    uint16_t c = dbcChan();
    dbsChanOrientation(c, orientation);
    dbsChanNumber(c, number);
    return c;
}

/* A bundle in the channel whose wires have the offsets (list order as given). */
struct Bundle {
    uint32_t bund;
    std::vector<uint32_t> wires; /* in the order of the offsets given */
    uint32_t at(uint16_t offset) const
    {
        // Returns the first wire given with that offset, so a bundle with repeated offsets has to
        // be checked through wires instead. A missing offset gives db0Wire.
        for (uint32_t w : wires)
            if (dbgMwireOffset(dboMwireWire(w)) == offset) return w;
        return db0Wire;
    }
};

/* A crossing: the wire of the bundle that the other wire meets, or none. */
struct Crossing {
    const char *what;
    // Held by reference, so the bundle must live as long as the table. The tests keep their
    // bundles as locals around the call.
    const Bundle &bundle;
    uint32_t otherWire;
    uint32_t expect;
};

/* Each crossing by the family's own rule and by the rule the part's family chooses. */
static void expectCrossings(const std::vector<Crossing> &cases, uint32_t (*familyRule)(uint32_t, uint32_t),
                            uint32_t (*partRule)(uint32_t, uint32_t))
{
    for (const Crossing &c : cases) {
        EXPECT_EQ(familyRule(c.bundle.bund, c.otherWire), c.expect) << c.what;
        EXPECT_EQ(partRule(c.bundle.bund, c.otherWire), c.expect) << c.what;
    }
}

static Bundle bundle(uint16_t c, uint32_t wireType, std::vector<uint16_t> offsets)
{
    uint16_t mb = dbcMbund(0);
    dbsMbundWireType(mb, wireType);
    Bundle b{dbcBund(), {}};
    dbsBundoMbund(b.bund, mb);
    dbiChanBund(c, b.bund);
    for (uint16_t o : offsets) {
        // The offset is stored on the master wire and not on the wire, so each wire gets a master
        // of its own.
        uint16_t mw = dbcMwire();
        dbsMwireOffset(mw, o);
        dbiMbundMwire(mb, mw);
        b.wires.push_back(dbcWire());
        dbsWireoMwire(b.wires.back(), mw);
    }
    /* insertion is at the head: insert backwards to keep the given order */
    for (size_t i = b.wires.size(); i-- > 0;) dbiBundWire(b.bund, b.wires[i]);
    return b;
}

TEST_F(Geom, SecondFamilyMeetsTheEndWiresCrossedOver)
{
    uint16_t v0 = chan(1, 0), v1 = chan(1, 1), h = chan(2, 3);
    Bundle H = bundle(h, DB_WIRE_HSHORT, {1, 2});
    Bundle clockH = bundle(h, DB_WIRE_HCLOCK2, {1, 2});
    // The offsets are listed in falling order to show that the end wires are found by offset and
    // not by place in the list.
    Bundle V = bundle(v0, DB_WIRE_VUP, {2, 1});
    Bundle V1 = bundle(v1, DB_WIRE_VUP, {1, 2});
    // With three wires, offset 2 is neither the lowest nor the highest, so it has no partner under
    // the rule of end wires.
    Bundle mid = bundle(v1, DB_WIRE_VUP, {1, 2, 3});
    // H has the ends 1 and 2. The highest vertical wire, 2, meets the lowest horizontal one, 1.
    // The clock bundle keeps the order only against vertical channel 0, where 2 meets 2; against
    // channel 1 it is crossed like the others.
    expectCrossings(
        {
            {"highest meets lowest", H, V.at(2), H.at(1)},
            {"lowest meets highest", H, V.at(1), H.at(2)},
            {"HCLOCK2 in vertical channel 0: same order", clockH, V.at(2), clockH.at(2)},
            {"HCLOCK2 in vertical channel 0, low", clockH, V.at(1), clockH.at(1)},
            {"HCLOCK2 elsewhere: crossed", clockH, V1.at(2), clockH.at(1)},
            {"a middle wire meets nothing", H, mid.at(2), db0Wire},
        },
        dbqT2HWireHBundVWire, dbqHWireHBundVWire);

    /* the vertical side: the special case needs VCLOCK2 on the vertical bundle */
    Bundle clockV = bundle(v0, DB_WIRE_VCLOCK2, {1, 2});
    Bundle clockV1 = bundle(v1, DB_WIRE_VCLOCK2, {1, 2});
    // The exception needs both conditions, a VCLOCK2 bundle and channel 0. The same wire H 2 meets
    // 2 in clockV but 1 in clockV1.
    expectCrossings(
        {
            {"highest meets lowest", V, H.at(2), V.at(1)},
            {"lowest meets highest", V, H.at(1), V.at(2)},
            {"HCLOCK2 alone changes nothing here", V, clockH.at(2), V.at(1)},
            {"VCLOCK2 in channel 0: same order", clockV, H.at(2), clockV.at(2)},
            {"VCLOCK2 in channel 1: crossed", clockV1, H.at(2), clockV1.at(1)},
        },
        dbqT2VWireVBundHWire, dbqVWireVBundHWire);
}

TEST_F(Geom, ThirdFamilyMeetsWirePositionForPosition)
{
    // The function that chooses by family would apply the end-wire rule on family 3, so the family
    // must be set before the tables run.
    dbsPartFamilyType(dbPart, 5);
    uint16_t v0 = chan(1, 0), v1 = chan(1, 1), h = chan(2, 0);
    // The scrambled order shows that positions come from sorted offsets. The vertical wires are
    // ranked rising and the horizontal ones falling: V 1 is at position 0, and the falling list 3,
    // 2, 1 has 3 there.
    Bundle H = bundle(h, DB_WIRE_HSHORT, {2, 3, 1});
    Bundle clockH = bundle(h, DB_WIRE_HCLOCK2, {1, 2, 3});
    // V 3 is at position 2, but two wires fill only positions 0 and 1. The answer is db0Wire and
    // not an error.
    Bundle shortH = bundle(h, DB_WIRE_HSHORT, {1, 2});
    Bundle V = bundle(v0, DB_WIRE_VUP, {3, 1, 2});
    Bundle V1 = bundle(v1, DB_WIRE_VUP, {1, 2, 3});
    expectCrossings(
        {
            {"offset 1 meets offset 3", H, V.at(1), H.at(3)},
            {"offset 2 meets offset 2", H, V.at(2), H.at(2)},
            {"offset 3 meets offset 1", H, V.at(3), H.at(1)},
            {"HCLOCK2 in vertical channel 0: same order", clockH, V.at(1), clockH.at(1)},
            {"HCLOCK2 in vertical channel 1: opposite", clockH, V1.at(1), clockH.at(3)},
            {"fewer horizontal wires than the position", shortH, V.at(3), db0Wire},
        },
        dbqT3HWireHBundVWire, dbqHWireHBundVWire);

    // The vertical query looks at the type of the vertical bundle. H 1 meets 1 in clockV, while a
    // clock wire on the horizontal side still meets 3 in V.
    Bundle clockV = bundle(v0, DB_WIRE_VCLOCK2, {1, 2, 3});
    expectCrossings(
        {
            {"offset 1 meets offset 3", V, H.at(1), V.at(3)},
            {"offset 3 meets offset 1", V1, H.at(3), V1.at(1)},
            {"VCLOCK2 in channel 0: same order", clockV, H.at(1), clockV.at(1)},
            {"HCLOCK2 does not turn the vertical rule", V, clockH.at(1), V.at(3)},
        },
        dbqT3VWireVBundHWire, dbqVWireVBundHWire);
}

TEST_F(Geom, TheFamilyChoosesTheRule)
{
    uint16_t v = chan(1, 1), h = chan(2, 0);
    Bundle H = bundle(h, DB_WIRE_HSHORT, {1, 2, 3});
    Bundle V = bundle(v, DB_WIRE_VUP, {1, 2, 3});
    /* the middle wire meets the middle wire by position, nothing by end wires */
    struct {
        uint32_t family;
        uint32_t expect;
    } cases[] = {{2, H.at(2)}, {4, H.at(2)}, {5, H.at(2)}, {3, db0Wire}, {6, db0Wire}, {7, db0Wire}, {0, db0Wire}};
    // Families 2, 4 and 5 go by position, and the other numbers in the table go by end wires.
    // Family 1 is not listed because it needs connection records, which have a test of their own.
    for (auto c : cases) {
        dbsPartFamilyType(dbPart, c.family);
        EXPECT_EQ(dbqHWireHBundVWire(H.bund, V.at(2)), c.expect) << c.family;
    }
    dbPart = db0Part; /* no part: the second-family rule */
    EXPECT_EQ(dbqHWireHBundVWire(H.bund, V.at(1)), H.at(3));
}

TEST_F(Geom, FirstFamilyFollowsConnectionsOnly)
{
    dbsPartFamilyType(dbPart, 1);
    uint16_t v = chan(1, 0), h = chan(2, 0);
    Bundle H = bundle(h, DB_WIRE_HSHORT, {1, 2});
    Bundle other = bundle(h, DB_WIRE_HSHORT, {1});
    Bundle V = bundle(v, DB_WIRE_VUP, {1, 2});
    // The connection is stored on the first wire and points to the second, so it can be followed
    // in that direction only.
    auto connect = [](uint32_t from, uint32_t to) {
        uint32_t c = dbcConnection();
        dbsConnectionoOtherWire(c, to);
        dbiWireConnection(from, c);
        return c;
    };
    connect(V.at(1), H.at(1));
    connect(V.at(1), other.at(1)); /* the newest connection is walked first */
    // The walk meets the connection to the other bundle first and has to go on until it finds a
    // wire of the bundle asked for.
    EXPECT_EQ(dbqHWireHBundVWire(H.bund, V.at(1)), H.at(1));
    EXPECT_EQ(dbqHWireHBundVWire(other.bund, V.at(1)), other.at(1));
    EXPECT_EQ(dbqHWireHBundVWire(H.bund, V.at(2)), db0Wire); /* no connection, though the bundles cross */
    uint32_t back = connect(H.at(2), V.at(2));
    EXPECT_EQ(dbqVWireVBundHWire(V.bund, H.at(2)), V.at(2));
    // V 1 has a connection to H 1, but the vertical query reads the connections of the horizontal
    // wire, and H 1 has none.
    EXPECT_EQ(dbqVWireVBundHWire(V.bund, H.at(1)), db0Wire);
    EXPECT_EQ(dbqConnectionWireWire(H.at(2), V.at(2)), back);
    // H 2 does have a connection, but it leads to a different wire. The far end must match too.
    EXPECT_EQ(dbqConnectionWireWire(H.at(2), V.at(1)), db0Connection);
}

TEST_F(Geom, CrossingsRefuseBundlesOfTheWrongOrientation)
{
    uint16_t v = chan(1, 0), h = chan(2, 0);
    Bundle H = bundle(h, DB_WIRE_HSHORT, {1});
    Bundle V = bundle(v, DB_WIRE_VUP, {1});
    // Without a bundle there is no channel from which to read an orientation, so this wire is
    // refused as well.
    uint32_t loose = dbcWire(); /* a wire without bundle */
    struct Case {
        std::function<uint32_t()> call;
        const char *message;
    } cases[] = {
        {[&] { return dbqHWireHBundVWire(V.bund, V.at(1)); }, "dbqHWireHBundVWire - incorrect bund!"},
        {[&] { return dbqHWireHBundVWire(H.bund, H.at(1)); }, "dbqHWireHBundVWire - incorrect bund!"},
        {[&] { return dbqHWireHBundVWire(H.bund, loose); }, "dbqHWireHBundVWire - incorrect bund!"},
        {[&] { return dbqVWireVBundHWire(H.bund, H.at(1)); }, "dbqVWireVBundHWire - incorrect bund!"},
        {[&] { return dbqVWireVBundHWire(db0Bund, H.at(1)); }, "dbqVWireVBundHWire - incorrect bund!"},
        {[&] { return dbqT2HWireHBundVWire(V.bund, V.at(1)); }, "dbqT2HWireHBundVWire - incorrect bund!"},
        {[&] { return dbqT2VWireVBundHWire(H.bund, V.at(1)); }, "dbqT2VWireVBundHWire - incorrect bund!"},
        {[&] { return dbqT3HWireHBundVWire(V.bund, H.at(1)); }, "dbqT3HWireHBundVWire - incorrect bund!"},
        {[&] { return dbqT3VWireVBundHWire(V.bund, loose); }, "dbqT3VWireVBundHWire - incorrect bund!"},
    };
    // The bundle must have the orientation in the function's name, and the wire's bundle the
    // opposite one. The message names the function that was called, so the functions that choose
    // by family check their arguments themselves.
    for (const Case &c : cases) EXPECT_UT_EXIT(c.call(), c.message);
}

TEST_F(Geom, BundleWiresByOffset)
{
    uint16_t v = chan(1, 0);
    // The repeated offset 2 tests ties, and the mixed order tests the sorting.
    Bundle B = bundle(v, DB_WIRE_VUP, {4, 2, 7, 2});
    uint32_t low, high;
    dbgBundEndWires(B.bund, &low, &high);
    EXPECT_EQ(low, B.wires[3]); /* ties go to the later wire */
    EXPECT_EQ(high, B.wires[2]);
    Bundle empty = bundle(v, DB_WIRE_VUP, {});
    dbgBundEndWires(empty.bund, &low, &high);
    EXPECT_EQ(low, db0Wire);
    EXPECT_EQ(high, db0Wire);

    uint32_t wires[DB_BUND_MAX_WIRES];
    // Rising order is 2, 4, 7. Of the two wires with offset 2 the later one is kept, so four wires
    // fill three entries and db0Wire follows.
    dbgBundWiresByOffset(B.bund, wires, true);
    EXPECT_EQ(wires[0], B.wires[3]);
    EXPECT_EQ(wires[1], B.wires[0]);
    EXPECT_EQ(wires[2], B.wires[2]);
    EXPECT_EQ(wires[3], db0Wire); /* equal offsets give one entry */
    dbgBundWiresByOffset(B.bund, wires, false);
    EXPECT_EQ(wires[0], B.wires[2]);
    EXPECT_EQ(wires[2], B.wires[3]);
    // Searches by offset and returns the position: 4 is the middle one of 7, 4, 2. An offset that
    // is not in the array ends the program, so callers must not use this to test for presence.
    EXPECT_EQ(findIndex(wires, 4), 1);
    EXPECT_UT_EXIT(findIndex(wires, 5), "findIndex: Invalid index");

    // Above and below are strict, so a wire at the given offset does not answer. Above 2 comes 4,
    // and above 7 there is nothing.
    EXPECT_EQ(dbqBundWireAboveOffset(B.bund, 2), B.wires[0]);
    EXPECT_EQ(dbqBundWireAboveOffset(B.bund, 7), db0Wire);
    // Two wires have offset 2, and the later one is returned, the same choice as for the end
    // wires.
    EXPECT_EQ(dbqBundWireBelowOffset(B.bund, 4), B.wires[3]);
    EXPECT_EQ(dbqBundWireBelowOffset(B.bund, 2), db0Wire);
    EXPECT_EQ(dbqWireBundOffset(B.bund, 7), B.wires[2]);
    EXPECT_EQ(dbqWireBundOffset(B.bund, 5), db0Wire);
}

TEST_F(Geom, ThirdFamilyBundlesHoldSixWiresAtMost)
{
    dbsPartFamilyType(dbPart, 4);
    uint16_t v = chan(1, 1), h = chan(2, 0);
    Bundle V = bundle(v, DB_WIRE_VUP, {1, 2, 3, 4, 5, 6, 7});
    Bundle H = bundle(h, DB_WIRE_HSHORT, {1, 2, 3, 4, 5, 6, 7});
    uint32_t wires[DB_BUND_MAX_WIRES];
    dbgBundWiresByOffset(V.bund, wires, true);
    // Entry 5 is the sixth and last one used on this family, so the seventh wire of the bundle is
    // left out of the sorted array.
    EXPECT_EQ(wires[5], V.at(6));
    EXPECT_EQ(dbqHWireHBundVWire(H.bund, V.at(6)), H.at(2)); /* falling from 7: position 5 is 2 */
    // The rising array stops at offset 6, so V 7 has no position and the lookup ends the program
    // instead of returning db0Wire.
    EXPECT_UT_EXIT(dbqHWireHBundVWire(H.bund, V.at(7)), "findIndex: Invalid index");
}

TEST_F(Geom, ChannelsBundlesTracksAndWiresByNumber)
{
    uint16_t h0 = chan(2, 0), h1 = chan(2, 1), v0 = chan(1, 0);
    Bundle b = bundle(h1, DB_WIRE_HSHORT, {1, 2});
    dbsBundChanIndex(b.bund, 4);
    dbsBundStartIndex(b.bund, 2);
    dbsBundStopIndex(b.bund, 5);
    EXPECT_EQ(dbqChanNumberOrient(1, 2), h1);
    EXPECT_EQ(dbqChanNumberOrient(0, 1), v0);
    // Channel 1 exists only as a horizontal one, so the number alone does not identify a channel.
    EXPECT_EQ(dbqChanNumberOrient(1, 1), db0Chan);
    EXPECT_EQ(dbqBundChanIndex(h1, 4), b.bund);
    EXPECT_EQ(dbqBundChanIndex(h0, 4), db0Bund);
    EXPECT_EQ(dbqBundNumberOrientIndex(1, 2, 4), b.bund);
    // An unknown channel number gives the null bundle and not a failure.
    EXPECT_EQ(dbqBundNumberOrientIndex(7, 2, 4), db0Bund);

    /* tracks: channel 0 has 2, channel 1 has 3, over two corridors */
    auto corr = [](uint16_t c) {
        uint16_t k = dbcCorr();
        dbiChanCorr(c, k);
        return k;
    };
    auto track = [](uint16_t k, uint16_t index) {
        uint16_t t = dbcTrack();
        dbsTrackChanIndex(t, index);
        dbiCorrTrack(k, t);
        return t;
    };
    // Channel 1 has its tracks spread over two corridors, so a lookup by channel index has to
    // search beyond the first one.
    uint16_t k0 = corr(h0), k1a = corr(h1), k1b = corr(h1);
    uint16_t t00 = track(k0, 0), t01 = track(k0, 1);
    uint16_t t10 = track(k1a, 0), t11 = track(k1b, 1), t12 = track(k1b, 2);
    EXPECT_EQ(dbqTrackChanIndex(h1, 2), t12);
    EXPECT_EQ(dbqTrackChanIndex(h1, 3), db0Track);
    // The index arrays are needed by dbqTrackIndexOrient and can be built only after the channels
    // exist. The lookup inside a single channel above works without them.
    BuildIndexedChans();
    // These indexes run on from channel to channel. Channel 0 uses up 0 and 1, so index 4 is 4 - 2
    // = 2 in channel 1, which is t12.
    struct {
        uint16_t index;
        uint16_t track;
    } cases[] = {{0, t00}, {1, t01}, {2, t10}, {3, t11}, {4, t12}};
    for (auto c : cases) EXPECT_EQ(dbqTrackIndexOrient(c.index, 2), c.track) << c.index;
    EXPECT_UT_EXIT(dbqTrackIndexOrient(5, 2), "dbqTrackIndexOrient: Track goes beyond the last horizontal channel");
    // The only vertical channel has no tracks, so even index 0 is beyond the end.
    EXPECT_UT_EXIT(dbqTrackIndexOrient(0, 1), "dbqTrackIndexOrient: Track goes beyond the last vertical channel");
    EXPECT_UT_EXIT(dbqTrackIndexOrient(0, 3), "dbqTrackIndexOrient: No orientation specified");
    /* a channel count beyond the index arrays reads no entry past them */
    dbsPartNumHChan(dbPart, 2000);
    EXPECT_EQ(dbqTrackIndexOrient(4, 2), t12);
    EXPECT_UT_EXIT(dbqTrackIndexOrient(5, 2), "dbqTrackIndexOrient: Track goes beyond the last horizontal channel");

    /* a wire by track and by the crossing index its bundle covers */
    dbiTrackWire(t10, b.wires[1]);
    dbiTrackWire(t10, b.wires[0]);
    Bundle later = bundle(h1, DB_WIRE_HSHORT, {1});
    dbsBundStartIndex(later.bund, 6);
    dbsBundStopIndex(later.bund, 9);
    dbiTrackWire(t10, later.wires[0]);
    // Two wires of the bundle lie on this track. The one inserted last stands at the head of the
    // list and is returned.
    EXPECT_EQ(dbqWireBundTrack(b.bund, t10), b.wires[0]);
    EXPECT_EQ(dbqWireBundTrack(b.bund, t11), db0Wire);
    // Both ends of a bundle's span count: 5 still belongs to the span 2 to 5, 6 starts the span 6
    // to 9, and 10 is covered by neither.
    EXPECT_EQ(dbqWireTrackIndex(t10, 5), b.wires[0]);
    EXPECT_EQ(dbqWireTrackIndex(t10, 6), later.wires[0]);
    EXPECT_EQ(dbqWireTrackIndex(t10, 10), db0Wire);

    uint32_t adj = dbcAdj();
    dbsAdjoOtherBund(adj, later.bund);
    dbiBundAdj(b.bund, adj);
    EXPECT_EQ(dbqAdjBundBund(b.bund, later.bund), adj);
    // The record was added to one bundle only, and the query does not look for it from the other
    // side.
    EXPECT_EQ(dbqAdjBundBund(later.bund, b.bund), db0Adj);
}

/* A route on a fresh wire of the net's tree. */
static uint32_t route(void) { return fxRoute(dbcWire()); }

TEST_F(Geom, NetOfARouteIsFoundThroughTheTree)
{
    /* r1 - r2 - r3, r2 - r4; the port hangs on r4's wire */
    uint32_t r1 = route(), r2 = route(), r3 = route(), r4 = route();
    uint32_t l12 = fxLink(r1, r2);
    fxLink(r2, r3);
    // r2 is the second end of this link, and the first end of its link to r3. The search must
    // follow links in both roles to get from r1 to r4.
    uint32_t l42 = fxLink(r4, r2);
    EXPECT_EQ(dbqNetRoute(r1), db0Net); /* no port in the tree */
    uint32_t net = dbcNet(), port = dbcPort();
    dbiNetPort(net, port);
    dbiWirePort(dboWireRoute(r4), port);
    EXPECT_EQ(dbqNetRoute(r1), net);
    EXPECT_EQ(dbqNetRoute(r3), net);
    // The second argument names the route the search came from. With r4 left out, r1 and r3
    // remain, and neither has a port.
    EXPECT_EQ(dbqNetRouteFrom(r2, r4), db0Net); /* not back where it came from */

    EXPECT_EQ(dbqLinkRouteRoute(r2, r1), l12);
    EXPECT_EQ(dbqLinkRouteRoute(r2, r4), l42);
    EXPECT_EQ(dbqLinkRouteRoute(r1, r2), l12);
    EXPECT_EQ(dbqLinkRouteRoute(r1, r3), db0Link);

    /* a port without a net ends the search there */
    uint32_t bare = dbcPort();
    dbiWirePort(dboWireRoute(r3), bare);
    // r4's port with its net can still be reached through r2, but the first port found decides,
    // even when it has no net.
    EXPECT_EQ(dbqNetRoute(r3), db0Net);
}

TEST_F(Geom, ARouteLoopEndsTheSearch)
{
    uint32_t a = route(), b = route(), c = route();
    // The three links form a ring. Leaving out only the route just visited would go round it
    // forever, so the search needs a further limit, and it then reports no net.
    fxLink(a, b);
    fxLink(b, c);
    fxLink(c, a);
    EXPECT_EQ(dbqNetRoute(a), db0Net);
}

/* Links of the device: crossing bundles give every wire pair, parallel ones one link per wire pair in list order. */
TEST_F(Geom, AllLinksCountEveryAdjacentPairOnce)
{
    uint16_t h0 = chan(2, 0), h1 = chan(2, 1), v0 = chan(1, 0);
    Bundle eight = bundle(h0, DB_WIRE_HSHORT, {1, 2, 3, 4, 5, 6, 7, 8});
    Bundle six = bundle(h1, DB_WIRE_HSHORT, {1, 2, 3, 4, 5, 6});
    Bundle crossSix = bundle(v0, DB_WIRE_VUP, {1, 2, 3, 4, 5, 6});
    // Bundles without adjacency records have no links, whatever their channels are.
    EXPECT_EQ(fwCountAllLinks(), 0u);

    /* parallel 8 and 6, listed from both sides: 6 links, one warning for each unpaired wire */
    dbBuildAdj(eight.bund, six.bund);
    // Each pair is entered from both sides, as a link can be followed both ways. The count must
    // still be 6 and not 12.
    dbBuildAdj(six.bund, eight.bund);
    testClearMessages();
    EXPECT_EQ(fwCountAllLinks(), 6u);
    // Pairing 8 wires with 6 leaves 8 - 6 = 2 wires without a partner, and each of them gives one
    // message.
    ASSERT_EQ(testMessages().size(), 2u);
    for (const TestMessage &m : testMessages()) EXPECT_NE(m.text.find("Mismatched pass adj bundles"), std::string::npos);

    /* the crossing adds 8 x 6 */
    dbBuildAdj(crossSix.bund, eight.bund);
    dbBuildAdj(eight.bund, crossSix.bund);
    testClearMessages();
    EXPECT_EQ(fwCountAllLinks(), 6u + 48u);
    // Still the two messages of the parallel pair. In a crossing every wire meets every other, so
    // unequal sizes leave none unpaired.
    EXPECT_EQ(testMessages().size(), 2u);
}
