/*
 * Tests the hash table and the heap of the l1 records. A key is built piece by piece in one shared
 * buffer, and hashing, inserting and finding work on whatever that buffer holds, so a test builds
 * its key before the table call that needs it. The heap tests insert signed costs and check pop
 * order, array growth and the slots entries take after a removal.
 */
#include <gtest/gtest.h>

#include <string>

#include "dd/ddrutil.h"
#include "l1/l1.h"

namespace {

struct L1Tables : ::testing::Test {
    void SetUp() override
    {
        l1StartRecords();
        l1KeyBufferStart();
    }
    void TearDown() override
    {
        l1KeyBufferFree();
        l1FreeAll();
    }
    // Starts over, so bytes of the previous key are dropped, and adds the text with its closing
    // zero: "abc" makes a four-byte key.
    static void key(const std::string &text)
    {
        l1KeyStart();
        l1KeyAddString(text.c_str());
    }
};

TEST_F(L1Tables, KeyHash)
{
    l1KeyStart();
    for (char c : std::string("abc")) l1KeyAddByte((uint8_t)c);
    EXPECT_EQ(l1KeyHash(), 0x00019126u);
    // The closing zero is hashed too: it turns 0x19126 into 33 times that value, 0x33B5E6.
    key("abc");
    EXPECT_EQ(l1KeyHash(), 0x0033B5E6u);
    l1KeyStart();
    l1KeyAddByte(0xFF);
    EXPECT_EQ(l1KeyHash(), 0xFFFFFFFFu);
    l1KeyStart();
    l1KeyAddU32(0x04030201u);
    l1KeyAddU16(0x0605u);
    EXPECT_EQ(l1KeyLength(), 6u);
}

TEST_F(L1Tables, KeyBufferDoublesAndStopsAt32768Bytes)
{
    l1KeyStart();
    for (int i = 0; i < 65; i++) l1KeyAddByte(1);
    EXPECT_EQ(l1KeyCapacity(), 128u);
    l1KeyStart();
    // 32768 bytes fill the largest buffer exactly; one more byte has nowhere to go and raises,
    // which utProtect reports as a false result.
    for (int i = 0; i < 32768; i++) l1KeyAddByte(1);
    EXPECT_EQ(l1KeyCapacity(), 32768u);
    bool raised = !utProtect("test", 1, [] { l1KeyAddByte(1); });
    EXPECT_TRUE(raised);
}

TEST_F(L1Tables, FindLookupAndDuplicates)
{
    uint32_t t = l1NewHtbl();
    EXPECT_EQ(l1gHtblSizeExp(t), 8u);
    key("abc");
    EXPECT_EQ(l1HtblLookup(t), 0u);
    uint32_t first = l1HtblInsert(t, 7);
    uint32_t second = l1HtblInsert(t, 9);
    // Both entries have the same key; the newer one is found first, and removing it uncovers the
    // older.
    EXPECT_EQ(l1HtblFind(t), second);
    l1HtblRemove(t, second);
    EXPECT_EQ(l1HtblFind(t), first);
    /* "ABC" lowered is the same key; three bytes without the zero is another */
    l1KeyStart();
    l1KeyAddStringLower("ABC");
    EXPECT_EQ(l1HtblLookup(t), 7u);
    l1KeyStart();
    for (char c : std::string("abc")) l1KeyAddByte((uint8_t)c);
    EXPECT_EQ(l1HtblFind(t), l10Entry);
    l1DestroyHtbl(t);
}

TEST_F(L1Tables, The129thInsertDoublesTheBucketsAndKeepsEveryKey)
{
    uint32_t t = l1NewHtbl();
    // Half of the 256 buckets is the limit: 128 entries leave the table as it is, the next one
    // makes 512. Values start at 1 because a lookup that finds nothing gives 0.
    for (uint32_t i = 0; i < 128; i++) {
        key("k" + std::to_string(i));
        l1HtblInsert(t, i + 1);
    }
    EXPECT_EQ(l1gHtblSizeExp(t), 8u);
    key("k128");
    l1HtblInsert(t, 129);
    EXPECT_EQ(l1gHtblSizeExp(t), 9u);
    EXPECT_EQ(l1gArraysEntry_(l1fHtblArray(t)), 512u);
    for (uint32_t i = 0; i <= 128; i++) {
        key("k" + std::to_string(i));
        EXPECT_EQ(l1HtblLookup(t), i + 1);
    }
    l1DestroyHtbl(t);
}

TEST_F(L1Tables, HeapPopsLargestFirst)
{
    struct Case {
        std::vector<int32_t> in, out;
    } cases[] = {{{5, 9, 7}, {9, 7, 5}}, {{-1, 0}, {0, -1}}};
    for (const Case &c : cases) {
        uint32_t h = l1NewHeap();
        for (int32_t v : c.in) l1HeapInsert(h, v, 0);
        for (int32_t v : c.out) {
            uint32_t e = l1HeapPop(h);
            EXPECT_EQ(l1gHentryCost(e), v);
            l1FreeHentry(e);
        }
        l1DestroyHeap(h);
    }
}

TEST_F(L1Tables, HeapGrowsAt43AndCounts)
{
    uint32_t h = l1NewHeap();
    // 43 is prime, so the costs are the numbers 0 to 42, each once and out of order: 0, 17, 34, 8
    // and so on.
    for (int32_t i = 0; i < 43; i++) l1HeapInsert(h, (i * 17) % 43, (uint32_t)i);
    EXPECT_EQ(l1gHarraysHentry_(l1fHeapHarray(h)), 63u);
    for (int32_t want = 42; want >= 0; want--) {
        uint32_t e = l1HeapPop(h);
        EXPECT_EQ(l1gHentryCost(e), want);
        l1FreeHentry(e);
    }
    l1DestroyHeap(h);
    h = l1NewHeap();
    for (int32_t v : {9, 7, 5, 7}) l1HeapInsert(h, v, 0);
    EXPECT_EQ(l1HeapCountAtLeast(h, 7), 3u);
    l1DestroyHeap(h);
}

TEST_F(L1Tables, HeapRemoveKeepsOrderAndIndexes)
{
    uint32_t h = l1NewHeap();
    uint32_t e5 = l1HeapInsert(h, 5, 0);
    l1HeapInsert(h, 9, 0);
    l1HeapInsert(h, 7, 0);
    uint32_t last = l1HeapInsert(h, 1, 0);
    l1HeapRemove(h, last); /* the last slot: only shorter */
    EXPECT_EQ(l1gHeapTail(h), 3u);
    l1HeapRemove(h, e5);
    uint32_t a = l1HeapPop(h), b = l1HeapPop(h);
    EXPECT_EQ(l1gHentryCost(a), 9);
    EXPECT_EQ(l1gHentryCost(b), 7);
    l1DestroyHeap(h);
}

TEST_F(L1Tables, HeapRemovalSettlesByTheRemovedEntrysCost)
{
    uint32_t h = l1NewHeap();
    std::vector<uint32_t> e;
    // Each cost comes in below a larger parent, so nothing moves: e[k] starts in slot k, and e[6],
    // cost 1, is the tail entry that fills the gap.
    for (int32_t c : {10, 9, 8, 5, 4, 7, 1}) e.push_back(l1HeapInsert(h, c, 0));
    l1HeapRemove(h, e[1]);
    /* the parent (10) is above the removed cost (9): the moved entry is only
       sifted up and stays in slot 1 above its children 5 and 4 */
    EXPECT_EQ(l1gHentryIndex(e[6]), 1u);
    EXPECT_EQ(l1gHeapTail(h), 6u);
    l1DestroyHeap(h);
}

} // namespace
