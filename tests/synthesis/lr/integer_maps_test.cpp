/*
** integer_maps_test.cpp -- the integer-keyed tables and the tracked maps:
** the walk order of a map, setting a key again, deleting, counting and
** growing.
*/
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "dd/ddrutil.h"
#include "lr/lrhtbl.h"
#include "lr/lrintmap.h"
#include "lrtest.h"
#include "testsupport.h"

// Checks the integer-keyed tables, with walk() turning a map's chain of gentries into a list of
// data words that can be compared with an expected order. One test takes a single map through
// setting, resetting, deleting and freeing, and counts the live records left behind. The other
// fills a map and a plain table side by side to show where they differ: counting, growth and
// duplicate keys.
class LrIntMaps : public LrHashKeyTest {
protected:
    /* The data words of a map's walk, in walk order. */
    static std::vector<uint32_t> walk(uint16_t map)
    {
        std::vector<uint32_t> data;
        for (uint32_t g = lrfHtblGentry(map); lrtGentryExists(g); g = lrnHtblGentry(g))
            if (lrtEntryExists(lrfGentryEntry(g))) data.push_back(lrgEntryData(lrfGentryEntry(g)));
        return data;
    }
};

TEST_F(LrIntMaps, WalkIsNewestFirstAndResetKeyMovesToFront)
{
    uint16_t map = lrNewIntMap();
    for (uint32_t key : {10u, 20u, 30u}) lrIntMapSet(map, key, key + 1);
    EXPECT_EQ(walk(map), (std::vector<uint32_t>{31, 21, 11}));
    EXPECT_EQ(lrgHtblNumEntries(map), 3u);

    // Key 10 is the oldest entry here, so setting it again must replace 11 by 99 and bring it to
    // the front while the count stays at 3.
    lrIntMapSet(map, 10, 99);
    EXPECT_EQ(walk(map), (std::vector<uint32_t>{99, 31, 21}));
    EXPECT_EQ(lrgHtblNumEntries(map), 3u);
    EXPECT_EQ(lrgEntryData(lrIntMapFind(map, 10)), 99u);

    lrIntMapDelete(map, 20);
    EXPECT_EQ(lrIntMapFind(map, 20), 0xFFFFFFFFu);
    EXPECT_EQ(walk(map), (std::vector<uint32_t>{99, 31}));
    EXPECT_EQ(lrgHtblNumEntries(map), 2u);
    EXPECT_EQ(lrTestLive(lrClassGentry).size(), 2u);

    /* a missing key changes nothing and writes nothing */
    if (!utStarted) utStart();
    utSetLogFileName("lrmaps.log");
    std::remove("lrmaps.log");
    lrIntMapDelete(map, 20);
    EXPECT_EQ(lrgHtblNumEntries(map), 2u);
    EXPECT_EQ(testReadFile("lrmaps.log"), "");

    lrFreeIntMap(map);
    EXPECT_TRUE(lrTestLive(lrClassGentry).empty());
    EXPECT_TRUE(lrTestLive(lrClassEntry).empty());
    lrFreeIntMap(lr0Htbl);
    lrFreeIntHtbl(lr0Htbl);
}

TEST_F(LrIntMaps, MapCountsAndGrowsPlainTableDoesNot)
{
    uint16_t map = lrNewIntMap();
    uint16_t plain = lrNewIntHtbl();
    for (uint32_t key = 0; key < 600; key++) {
        // The largest key, 599 * 7919 = 4743481, fits in 32 bits, so the 600 keys stay distinct.
        lrIntMapSet(map, key * 7919u, key);
        lrIntHtblInsert(plain, key, key);
    }
    EXPECT_EQ(lrgHtblNumEntries(map), 600u);
    EXPECT_EQ(lrgHtblSizeExp(map), 11u);
    EXPECT_EQ(lrgHtblSizeExp(plain), 8u);
    EXPECT_EQ(lrgHtblNumEntries(plain), 0u);
    for (uint32_t key = 0; key < 600; key++) {
        ASSERT_EQ(lrgEntryData(lrIntMapFind(map, key * 7919u)), key);
        ASSERT_EQ(lrgEntryData(lrIntHtblFind(plain, key)), key);
    }
    /* a plain table keeps both entries of a key inserted twice */
    uint32_t second = lrIntHtblInsert(plain, 5, 55);
    EXPECT_EQ(lrIntHtblFind(plain, 5), second);
    // The newer entry of key 5 goes first, so the older one with data 5 shows again; the second
    // delete leaves the key missing.
    lrIntHtblDelete(plain, 5);
    EXPECT_EQ(lrgEntryData(lrIntHtblFind(plain, 5)), 5u);
    lrIntHtblDelete(plain, 5);
    EXPECT_EQ(lrIntHtblFind(plain, 5), 0xFFFFFFFFu);
}
