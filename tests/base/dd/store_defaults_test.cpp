/*
** store_defaults_test.cpp -- the defaults a new record gets: every field
** of every width in field order, fields the creator sets left alone, a
** field whose array is missing skipped, a class given another field table.
*/
#include <gtest/gtest.h>

#include <cstdint>

#include "dd/dddbm.h"
#include "dd/ddstore.h"

static uint8_t *mixByte, *mixFlag;
static uint16_t *mixHalf;
static uint32_t *mixWord, *mixKept, *mixRef;
static uint64_t *mixWide;
static uint32_t mixUsed, mixAllocated;

static ddStoreField mixFields[] = {
    {"Byte", 1, 0, (void **)&mixByte, 0x1AB},   /* cut to its width */
    {"Flag", 1, 0, (void **)&mixFlag, 1},
    {"Half", 2, 0, (void **)&mixHalf, 7},
    {"Word", 4, 0, (void **)&mixWord, 0xDEADBEEF},
    {"Kept", 4, DD_STORE_NO_DEFAULT, (void **)&mixKept, 5},
    {"oRef", 4, 0, (void **)&mixRef, DD_STORE_NONE_DEFAULT},
    {"Wide", 8, 0, (void **)&mixWide, 0x0123456789ABCDEFull},
    /* a second field on the Word array: the later one's value stays */
    {"Word2", 4, 0, (void **)&mixWord, 42},
    {"Half2", 2, 0, (void **)&mixHalf, 9},
};
static ddStoreField otherFields[] = {
    {"Word", 4, 0, (void **)&mixWord, 3},
};
static ddStoreClass mix = {.store = "ts", .storeName = "tsPT_", .name = "Mix", .idSize = 4, .hasList = 0,
                           .registered = 0, .extension = 0, .freeHead = nullptr, .first = nullptr,
                           .last = nullptr, .used = &mixUsed, .allocated = &mixAllocated,
                           .next = DD_STORE_NO_FIELD, .prev = DD_STORE_NO_FIELD, .fields = mixFields,
                           .fieldCount = sizeof mixFields / sizeof *mixFields, .pools = nullptr, .poolCount = 0,
                           .dbmObj = DBM_NONE16};

TEST(StoreDefaults, EveryWidthInFieldOrderSkippingKeptAndMissingFields)
{
    uint8_t bytes[3] = {0x55, 0x55, 0x55}, flags[3] = {0, 0, 0};
    uint16_t halves[3] = {0, 0, 0};
    uint32_t words[3] = {0, 0, 0}, kept[3] = {11, 11, 11};
    uint64_t wides[3] = {0, 0, 0};
    mixByte = bytes;
    mixFlag = flags;
    mixHalf = halves;
    mixWord = words;
    mixKept = kept;
    mixRef = nullptr;   /* a field without its array is passed over */
    mixWide = wides;
    mix.fields = mixFields;
    mix.fieldCount = sizeof mixFields / sizeof *mixFields;
    for (int round = 0; round < 2; round++) {
        ddStoreDefaults(&mix, 1);
        EXPECT_EQ(bytes[1], 0xABu);
        EXPECT_EQ(flags[1], 1u);
        EXPECT_EQ(halves[1], 9u);
        EXPECT_EQ(words[1], 42u);
        EXPECT_EQ(kept[1], 11u);
        EXPECT_EQ(wides[1], 0x0123456789ABCDEFull);
        /* the neighbours stay */
        EXPECT_EQ(bytes[0], 0x55u);
        EXPECT_EQ(bytes[2], 0x55u);
        EXPECT_EQ(wides[0], 0u);
        EXPECT_EQ(words[2], 0u);
        bytes[1] = 0;
    }
    uint32_t refs[3] = {0, 0, 0};
    mixRef = refs;
    ddStoreDefaults(&mix, 2);
    EXPECT_EQ(refs[2], 0xFFFFFFFFu);
    EXPECT_EQ(kept[2], 11u);

    ddStoreFieldDefault(&mix, 4, 0);
    EXPECT_EQ(kept[0], 11u);
    ddStoreFieldDefault(&mix, 3, 0);
    EXPECT_EQ(words[0], 0xDEADBEEFu);

    /* a class given another field table takes that table's defaults */
    mix.fields = otherFields;
    mix.fieldCount = 1;
    ddStoreDefaults(&mix, 0);
    EXPECT_EQ(words[0], 3u);
    EXPECT_EQ(halves[0], 0u);
    mix.fields = mixFields;
    mix.fieldCount = sizeof mixFields / sizeof *mixFields;
    ddStoreDefaults(&mix, 0);
    EXPECT_EQ(words[0], 42u);
    EXPECT_EQ(halves[0], 9u);
}
