/*
** checksum_test.cpp -- the design's link checksum in its current and its
** older form, on small hand-built designs.
*/
#include <gtest/gtest.h>

#include <vector>

#include "buildpaths.h"
#include "db/dbchecksum.h"
#include "db/dblookup.h"
#include "db/dbnames.h"
#include "db/dboptions.h"
#include "db/dbregister.h"
#include "db/dbtables.h"
#include "dd/ddrutil.h"
#include "testsupport.h"

class Checksum : public ::testing::Test {
protected:
    uint16_t hChan = 0, vChan = 0;

    void SetUp() override
    {
        ASSERT_TRUE(dbInit(fennicPath(FENNIC_DATA_DIR, "/dbddr.bin")));
        dbRoot = dbcRoot();
        dbPart = dbcPart();
        dbDesign = dbcDesign();
        dbsDesignoPart(dbDesign, dbPart);
        dbsPartNumHTrack(dbPart, 10);
        dbBuildTools();
        dbBuildBoolOpt(DB_TOOL_SEQUENCER, "DisableJTag", 0, 0);
        dbBuildBoolOpt(DB_TOOL_SEQUENCER, "EnableEPROM", 0, 0);
        setVersion(DB_CHECKSUM_VERSION);
        hChan = makeChan(DB_CHAN_HORIZONTAL);
        vChan = makeChan(DB_CHAN_VERTICAL);
    }

    static void setVersion(uint16_t version) { dbsToolVersion(dbqToolOfType(DB_TOOL_SEQUENCER), version); }
    static void setFlags(bool disableJTag, bool enableEprom)
    {
        uint16_t tool = dbqToolOfType(DB_TOOL_SEQUENCER);
        dbSetOptBoolVal(tool, "DisableJTag", disableJTag);
        dbSetOptBoolVal(tool, "EnableEPROM", enableEprom);
    }
    static uint16_t makeChan(uint32_t orientation)
    {
        uint16_t chan = dbcChan();
        dbsChanOrientation(chan, orientation);
        return chan;
    }
    /* A wire on the track of that global index, in a bundle of the channel
       starting at start; chan none gives a wire without bundle. */
    static uint32_t makeWire(uint16_t chan, uint16_t trackIndex, uint16_t start)
    {
        uint32_t wire = dbcWire();
        uint16_t track = dbcTrack();
        dbsTrackIndex(track, trackIndex);
        dbsWireoTrack(wire, track);
        if (chan != db0Chan) {
            uint32_t bund = dbcBund();
            dbsBundStartIndex(bund, start);
            dbsBundoChan(bund, chan);
            dbsWireoBund(wire, bund);
        }
        return wire;
    }
    static uint32_t makeRoute(uint32_t wire)
    {
        uint32_t route = dbcRoute();
        dbsRouteoWire(route, wire);
        return route;
    }
    static uint32_t makeLink(uint32_t wire1, uint32_t wire2, uint16_t method = 0, uint8_t critical = 0)
    {
        uint32_t link = dbcLink();
        dbsLinkoParent1Route(link, makeRoute(wire1));
        dbsLinkoParent2Route(link, makeRoute(wire2));
        dbsLinkMethod(link, method);
        dbsLinkCritical(link, critical);
        return link;
    }
    static uint32_t makeClockEnable(uint32_t clockWire, uint8_t enabled)
    {
        uint32_t link = dbcLink();
        dbsLinkIsClockEnable(link, 1);
        dbsLinkClockWire(link, clockWire);
        dbsLinkEnabled(link, enabled);
        return link;
    }
    static void program(uint32_t link) { dbaDesignProgLink(dbDesign, link); }

    /* Reference sums of a value sequence. */
    static uint32_t plainSum(const std::vector<uint16_t> &values)
    {
        uint32_t sum = 0;
        for (uint16_t v : values) sum = (sum + utHash(v)) & 0x7FFFFF;
        return sum;
    }
    static uint32_t drawnSum(const std::vector<uint16_t> &values)
    {
        utSeedRandom(42);
        for (uint16_t v : values) utAddRandomHash(v);
        return utHashSum;
    }
};

TEST_F(Checksum, GeneratorAndHashGiveTheStoredValues)
{
    EXPECT_EQ(utHash(0), 0u);
    EXPECT_EQ(utHash(1), 0x14200u);
    EXPECT_EQ(utHash(2), 0x28400u);
    EXPECT_EQ(utHash(3), 0x3C600u);
    utSeedRandom(42);
    EXPECT_EQ(utRandom(), 0x2A000Au);
    EXPECT_EQ(utRandom(), 0x0AD402u);
    EXPECT_EQ(utRandom(), 0x02A0A8u);
}

TEST_F(Checksum, ClockEnableExampleByVersionAndFlags)
{
    /* track 12 less 10 horizontal tracks, start 3, enabled 1: values 2, 3, 1 */
    program(makeClockEnable(makeWire(vChan, 12, 3), 1));
    struct Case {
        uint16_t version;
        bool disableJTag, enableEprom;
        uint32_t expected;
    };
    const Case cases[] = {
        {9400, false, false, 0x078C00}, {9400, true, false, 0x078C01}, {9400, false, true, 0x078C10},
        {9400, true, true, 0x078C11},   {12000, false, false, 0x078C00}, {9399, false, false, 0x342215},
        {9399, true, true, 0x342215},   {1, false, false, 0x342215},   {0, true, true, 0},
    };
    for (const Case &c : cases) {
        setVersion(c.version);
        setFlags(c.disableJTag, c.enableEprom);
        EXPECT_EQ(dbLinkChecksum(), c.expected) << "version " << c.version;
    }
    EXPECT_EQ(dbLinkChecksumLegacy(), 0x342215u); /* whatever the version */
}

TEST_F(Checksum, EmptyProgrammingListGivesTheFlagsOnly)
{
    const struct {
        bool disableJTag, enableEprom;
        uint32_t expected;
    } cases[] = {{false, false, 0}, {true, false, 1}, {false, true, 16}, {true, true, 17}};
    for (const auto &c : cases) {
        setFlags(c.disableJTag, c.enableEprom);
        EXPECT_EQ(dbLinkChecksum(), c.expected);
    }
    EXPECT_EQ(dbLinkChecksumLegacy(), 0u);
}

TEST_F(Checksum, FlagsAreAddedPastTheTwentyThreeBits)
{
    /* two values whose sum lies within 17 of the top of the 23 bits */
    uint32_t a = 0, b = 0, top = 0;
    for (a = 0; a < 65536 && top == 0; a++)
        for (b = 0; b < 65536; b++)
            if (((utHash((uint16_t)a) + utHash((uint16_t)b)) & 0x7FFFFF) > 0x7FFFFF - 17) {
                top = (utHash((uint16_t)a) + utHash((uint16_t)b)) & 0x7FFFFF;
                break;
            }
    ASSERT_NE(top, 0u);
    a--;
    /* a horizontal wire hashes its track index and its start as they are */
    program(makeLink(makeWire(hChan, (uint16_t)a, (uint16_t)b), makeWire(hChan, 0, 0)));
    setFlags(true, true);
    EXPECT_EQ(dbLinkChecksum(), top + 17);
    EXPECT_GT(dbLinkChecksum(), 0x7FFFFFu);
}

TEST_F(Checksum, RouteValuesDependOnTheChannelOrientation)
{
    /* horizontal: track index as it is; vertical: less the 10 horizontal
       tracks, cut to 16 bits (5 - 10 = 0xFFFB) */
    program(makeLink(makeWire(hChan, 7, 4), makeWire(vChan, 5, 9)));
    EXPECT_EQ(dbLinkChecksum(), plainSum({7, 4, 0xFFFB, 9}));
    /* route 1 horizontal: route 1's pair first, then Critical and Method */
    EXPECT_EQ(dbLinkChecksumLegacy(), drawnSum({7, 4, 0xFFFB, 9, 0, 0}));
}

TEST_F(Checksum, OlderFormOrderOfValues)
{
    struct Case {
        const char *what;
        uint16_t chan1, track1, start1, chan2, track2, start2;
        uint16_t method;
        uint8_t critical;
        std::vector<uint16_t> routeValues; /* in the older form's order */
    };
    const uint16_t V = DB_CHAN_VERTICAL, H = DB_CHAN_HORIZONTAL;
    const Case cases[] = {
        {"route 1 vertical, route 2 horizontal: route 2 first", V, 15, 2, H, 3, 6, 0, 0, {3, 6, 5, 2}},
        {"route 1 horizontal, route 2 vertical: route 1 first", H, 3, 6, V, 15, 2, 0, 0, {3, 6, 5, 2}},
        {"both vertical, start 1 greater: route 1 first", V, 14, 8, V, 11, 5, 1, 0, {4, 8, 1, 5}},
        {"both vertical, equal starts: route 2 first", V, 14, 5, V, 11, 5, 0, 0, {1, 5, 4, 5}},
        {"both horizontal, start 2 greater: route 2 first", H, 3, 1, H, 4, 2, 3, 0, {4, 2, 3, 1}},
        {"critical is a signed byte", H, 3, 1, V, 12, 2, 0, 0xFF, {3, 1, 2, 2}},
    };
    for (const Case &c : cases) {
        SetUp();
        uint16_t chan1 = c.chan1 == H ? hChan : vChan, chan2 = c.chan2 == H ? hChan : vChan;
        program(makeLink(makeWire(chan1, c.track1, c.start1), makeWire(chan2, c.track2, c.start2), c.method,
                         c.critical));
        std::vector<uint16_t> older = c.routeValues;
        older.push_back((uint16_t)(int16_t)(int8_t)c.critical);
        older.push_back(c.method);
        setVersion(9399);
        EXPECT_EQ(dbLinkChecksum(), drawnSum(older)) << c.what;
        setVersion(9400); /* the current form leaves Critical and Method out */
        EXPECT_EQ(dbLinkChecksum(), plainSum(c.routeValues)) << c.what;
    }
}

TEST_F(Checksum, OlderFormHashesTheMultiPathPartnerFirst)
{
    uint32_t partner = makeLink(makeWire(vChan, 20, 1), makeWire(vChan, 21, 7));
    uint32_t link = makeLink(makeWire(vChan, 12, 3), makeWire(vChan, 13, 2), 2, 1);
    dbLink_fMultiPathLink[link] = partner;
    program(link);
    EXPECT_EQ(dbLinkChecksumLegacy(), drawnSum({11, 7, 10, 1, 2, 3, 3, 2, 1, 2}));
    /* without a partner record the partner's values are left out */
    dbLink_fMultiPathLink[link] = db0Link;
    EXPECT_EQ(dbLinkChecksumLegacy(), drawnSum({2, 3, 3, 2, 1, 2}));
    /* a partner is hashed only for a link with a programming method */
    dbLink_fMultiPathLink[link] = partner;
    dbsLinkMethod(link, 0);
    EXPECT_EQ(dbLinkChecksumLegacy(), drawnSum({2, 3, 3, 2, 1, 0}));
    /* a link in two orientations never hashes its partner */
    SetUp();
    partner = makeLink(makeWire(vChan, 20, 1), makeWire(vChan, 21, 7));
    link = makeLink(makeWire(hChan, 12, 3), makeWire(vChan, 13, 2), 2, 0);
    dbLink_fMultiPathLink[link] = partner;
    program(link);
    EXPECT_EQ(dbLinkChecksumLegacy(), drawnSum({12, 3, 3, 2, 0, 2}));
}

TEST_F(Checksum, OrderOfLinksCountsOnlyInTheOlderForm)
{
    uint32_t a = makeLink(makeWire(hChan, 1, 2), makeWire(vChan, 13, 4));
    uint32_t b = makeClockEnable(makeWire(hChan, 15, 6), 0);
    program(a);
    program(b);
    uint32_t current = dbLinkChecksum(), older = dbLinkChecksumLegacy();
    /* the clock wire's track always loses the horizontal tracks */
    EXPECT_EQ(current, plainSum({1, 2, 3, 4, 5, 6, 0}));
    EXPECT_EQ(older, drawnSum({1, 2, 3, 4, 0, 0, 5, 6, 0}));

    SetUp();
    b = makeClockEnable(makeWire(hChan, 15, 6), 0);
    a = makeLink(makeWire(hChan, 1, 2), makeWire(vChan, 13, 4));
    program(b);
    program(a);
    EXPECT_EQ(dbLinkChecksum(), current);
    EXPECT_NE(dbLinkChecksumLegacy(), older);
}

TEST_F(Checksum, ClockEnableStateIsASignedByte)
{
    /* Enabled 0xFF widens to 0xFFFF in both forms */
    program(makeClockEnable(makeWire(vChan, 12, 3), 0xFF));
    EXPECT_EQ(dbLinkChecksum(), plainSum({2, 3, 0xFFFF}));
    EXPECT_EQ(dbLinkChecksumLegacy(), drawnSum({2, 3, 0xFFFF}));
}

TEST_F(Checksum, MissingRecordsLeaveTheirValuesOut)
{
    /* a wire without bundle: its track index (less the horizontal tracks,
       as it lies in no horizontal channel) and nothing for the start */
    uint32_t link = makeLink(makeWire(db0Chan, 14, 0), makeWire(hChan, 2, 3));
    program(link);
    EXPECT_EQ(dbLinkChecksum(), plainSum({4, 2, 3}));
    /* without bundles the orientation is unknown: route 2 first */
    EXPECT_EQ(dbLinkChecksumLegacy(), drawnSum({2, 3, 4, 0, 0}));
    /* a route of none contributes nothing */
    dbsLinkoParent1Route(link, db0Route);
    EXPECT_EQ(dbLinkChecksum(), plainSum({2, 3}));
    /* a clock-enable link without clock wire hashes only Enabled */
    program(makeClockEnable(db0Wire, 1));
    EXPECT_EQ(dbLinkChecksum(), plainSum({2, 3, 1}));
}

TEST_F(Checksum, LegacyAddContinuesTheRunningSum)
{
    uint32_t a = makeLink(makeWire(hChan, 1, 2), makeWire(vChan, 13, 4));
    uint32_t b = makeLink(makeWire(vChan, 17, 5), makeWire(hChan, 3, 3), 0, 1);
    program(a);
    program(b);
    uint32_t expected = dbLinkChecksumLegacy();
    utSeedRandom(42);
    dbLinkChecksumLegacyAdd(a);
    EXPECT_EQ(dbLinkChecksumLegacyAdd(b), expected);
}
