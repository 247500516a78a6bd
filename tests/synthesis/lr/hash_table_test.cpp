/*
** hash_table_test.cpp -- the optimizer's hash tables: the rolling hash of
** the current key, the growing key buffer, find, insert and delete along
** the bucket chains and the doubling of a table.
*/
#include <gtest/gtest.h>

#include <string>

#include "lr/lrhtbl.h"
#include "lrtest.h"
#include "testsupport.h"

using LrHashTable = LrHashKeyTest;

static void lrTestKeyInt(uint32_t v)
{
    lrHashStart();
    lrHashAddInt(v);
}

TEST_F(LrHashTable, RollingHashOfBytesAndValues)
{
    struct Case {
        std::string bytes; /* the key, byte by byte */
        uint32_t hash;     /* expected hash */
    };
    /* h' = (h << 5) ^ (signed c + h) ^ (h >> 27) */
    const Case cases[] = {
        {std::string(1, '\0'), 0u},
        {std::string(1, '\x01'), 1u},
        {std::string(1, '\xFF'), 0xFFFFFFFFu},
        {std::string("\x01\x02", 2), (1u << 5) ^ (2u + 1u) ^ 0u},
        {std::string("\xFF\x01", 2), (0xFFFFFFFFu << 5) ^ (1u + 0xFFFFFFFFu) ^ (0xFFFFFFFFu >> 27)},
    };
    for (const Case &c : cases) {
        lrHashStart();
        for (char b : c.bytes) lrHashAddChar((uint8_t)b);
        EXPECT_EQ(lrHashValue, c.hash);
        EXPECT_EQ(lrHashKeyLength, c.bytes.size());
    }
    /* values go low byte first; strings end with their zero, lowered or not */
    lrHashStart();
    lrHashAddChar(0x34);
    lrHashAddChar(0x12);
    uint32_t bytes = lrHashValue;
    lrHashStart();
    EXPECT_EQ(lrHashAddShort(0x1234), bytes);
    lrHashStart();
    lrHashAddString("Ab");
    EXPECT_EQ(lrHashKeyLength, 3u);
    uint32_t lower = (lrHashStart(), lrHashAddString("ab"));
    EXPECT_EQ((lrHashStart(), lrHashAddLowerString("AB")), lower);
}

TEST_F(LrHashTable, KeyBufferDoublesAndStopsAt32768Bytes)
{
    lrHashStart();
    for (int i = 0; i < 64; i++) lrHashAddChar((uint8_t)i);
    EXPECT_EQ(lrHashKeySize, 64u);
    uint32_t before = lrHashValue;
    uint32_t expected = (before << 5) ^ (64u + before) ^ (before >> 27);
    EXPECT_EQ(lrHashAddChar(64), expected);
    EXPECT_EQ(lrHashKeySize, 128u);
    EXPECT_EQ(lrHashKeyLength, 65u);

    /* the key keeps its bytes across the doubling */
    uint16_t htbl = lrNewHtbl();
    lrHtblInsert(htbl, 7);
    lrHashStart();
    for (int i = 0; i <= 64; i++) lrHashAddChar((uint8_t)i);
    EXPECT_EQ(lrHtblFindData(htbl), 7u);

    lrHashStart();
    for (uint32_t i = 0; i < 32768; i++) lrHashAddChar('k');
    EXPECT_EQ(lrHashKeySize, 32768u);
    EXPECT_UT_EXIT(lrHashAddChar('k'), "lr: lrGrowHashKey: key longer than 32768 bytes");
}

TEST_F(LrHashTable, FindInsertAndDeleteAlongChains)
{
    uint16_t htbl = lrNewHtbl();
    EXPECT_EQ(lrgHtblSizeExp(htbl), 8u);
    lrTestKeyInt(5);
    EXPECT_EQ(lrHtblFind(htbl), lr0Entry);
    EXPECT_EQ(lrHtblFindData(htbl), 0xFFFFFFFFu);
    /* keys 1 and 1 + 256 * k share no bytes but may share buckets: find
       compares the key bytes, never only the hash */
    for (uint32_t v : {1u, 257u, 65537u}) {
        lrTestKeyInt(v);
        lrHtblInsert(htbl, v * 10);
    }
    for (uint32_t v : {1u, 257u, 65537u}) {
        lrTestKeyInt(v);
        EXPECT_EQ(lrHtblFindData(htbl), v * 10) << v;
    }
    /* a key inserted twice: find gives the newer entry, delete uncovers the older */
    lrTestKeyInt(257);
    uint32_t newer = lrHtblInsert(htbl, 99);
    EXPECT_EQ(lrHtblFind(htbl), newer);
    lrHtblDelete(htbl, newer);
    EXPECT_EQ(lrHtblFindData(htbl), 2570u);
    lrHtblDelete(htbl, lrHtblFind(htbl));
    EXPECT_EQ(lrHtblFind(htbl), lr0Entry);
    for (uint32_t v : {1u, 65537u}) {
        lrTestKeyInt(v);
        EXPECT_EQ(lrHtblFindData(htbl), v * 10) << v;
    }
    lrHtblClear(htbl);
    lrTestKeyInt(1);
    EXPECT_EQ(lrHtblFind(htbl), lr0Entry);
}

TEST_F(LrHashTable, TableDoublesAboveHalfFull)
{
    uint16_t htbl = lrNewHtbl();
    lrsHtblNumEntries(htbl, 128);
    lrTestKeyInt(1000);
    lrHtblInsert(htbl, 1);
    EXPECT_EQ(lrgHtblSizeExp(htbl), 8u);
    for (uint32_t v = 0; v < 300; v++) {
        lrsHtblNumEntries(htbl, lrgHtblNumEntries(htbl) + 1);
        lrTestKeyInt(v);
        lrHtblInsert(htbl, v + 5);
        if (v == 0) {
            EXPECT_EQ(lrgHtblSizeExp(htbl), 9u); /* NumEntries 129: 512 buckets */
        }
    }
    EXPECT_EQ(lrgHtblSizeExp(htbl), 10u);
    EXPECT_EQ(lrgArraysEntry_(lrfHtblArray(htbl)), 1024u);
    lrTestKeyInt(1000);
    EXPECT_EQ(lrHtblFindData(htbl), 1u);
    for (uint32_t v = 0; v < 300; v++) {
        lrTestKeyInt(v);
        ASSERT_EQ(lrHtblFindData(htbl), v + 5) << v;
    }
    lrDestroyHtbl(htbl);
    EXPECT_TRUE(lrTestLive(lrClassEntry).empty());
    EXPECT_TRUE(lrTestLive(lrClassArray).empty());
}
