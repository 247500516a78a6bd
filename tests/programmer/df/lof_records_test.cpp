/*
** lof_records_test.cpp -- the LOF module's records: the current header,
** groups and their object slots, the queries and walks, growth and reset.
*/
#include <gtest/gtest.h>

#include <cstring>

#include "lf/lfrecords.h"
#include "lofdesign.h"
#include "testsupport.h"

namespace {

// Fixture for the record tables without any file. They are global to the process, so each test
// starts from a reset and frees them at its end; handles then count from 0 again, which the last
// test relies on.
class LofRecords : public ::testing::Test {
protected:
    void SetUp() override { lfReset(); }
    void TearDown() override { lfFreeAll(); }
};

} // namespace

TEST_F(LofRecords, TheFirstHeaderIsTheCurrentLofUntilAReset)
{
    EXPECT_EQ(lfCurrentHeader(), LF_NONE);
    EXPECT_FALSE(lfLofRevAtLeast1010());
    uint32_t h = lfNewHeader();
    // A second header does not take over as the current one.
    lfNewHeader();
    EXPECT_EQ(lfCurrentHeader(), h);
    EXPECT_STREQ(lfHeaderQA_PartName(h), "");
    lfHeader_QR_LofRev[h] = 1010;
    EXPECT_TRUE(lfLofRevAtLeast1010());
    lfReset();
    EXPECT_FALSE(lfLofRevAtLeast1010()) << "a reset forgets what was loaded";
    EXPECT_EQ(lfCurrentHeader(), LF_NONE);
}

TEST_F(LofRecords, QueriesSkipEmptySlotsAndCountByType)
{
    const uint32_t types[] = {3, 5, 3, 3};
    // Four objects of six data bytes each.
    uint32_t g = testMakeLofGroup(LF_LOF_LINK, types, 4, 6);
    uint32_t other = lfNewLof(LF_LOF_BLANK, 2); /* slots never filled */
    EXPECT_EQ(lfFindLofOfType(LF_LOF_LINK), g);
    EXPECT_EQ(lfFindLofOfType(LF_LOF_BLANK), other);
    EXPECT_EQ(lfFindLofOfType(LF_LOF_JTAG), LF_NONE);
    EXPECT_EQ(lfCountObjDataOfType(g, 3), 3u);
    EXPECT_EQ(lfCountObjDataOfType(other, 3), 0u);
    EXPECT_EQ(lfObjDataIndexOfType(other, 3), LF_NONE);
    EXPECT_EQ(lfObjDataIndexOfType(g, 5), 1u);
    uint32_t third = lfGetLofObjData(g, 2);
    EXPECT_EQ(lfFirstObjDataOfType(g, 3), lfGetLofObjData(g, 0));
    EXPECT_EQ(lfObjDataIndex(g, third), 2u);
    // The object itself is not counted: of the type 3 objects in slots 0, 2 and 3, only the one in
    // slot 3 is left after slot 2.
    EXPECT_EQ(lfObjDataLeftOfType(g, third), 1u);
    EXPECT_EQ(lfObjData_oLof[third], g);

    /* data bytes start cleared and are copied into a buffer twice their size */
    uint8_t buffer[12];
    // Filled with a value other than 0, so that bytes the copy does not touch would show.
    memset(buffer, 0xEE, sizeof buffer);
    lfObjDataK_Array(third)[0] = 0x5A;
    // Returns the six data bytes, yet all twelve are written, the second half as 0. A caller's
    // buffer must have room for twice the size.
    EXPECT_EQ(lfCopyObjDataBytes(buffer, third), 6);
    EXPECT_EQ(buffer[0], 0x5A);
    for (int i = 1; i < 12; i++) ASSERT_EQ(buffer[i], 0) << i;

    lfDestroyLof(g);
    // The objects outlive their group and merely lose their owner.
    EXPECT_EQ(lfObjData_oLof[third], LF_NONE);
    EXPECT_EQ(lfFindLofOfType(LF_LOF_LINK), LF_NONE);
}

TEST_F(LofRecords, WalksVisitTheirTotalFromTheFirstSlot)
{
    const uint32_t types[] = {1, 2, 3};
    uint32_t g = testMakeLofGroup(LF_LOF_VALIDATE, types, 3, 1);
    // A total of 0 starts no walk, even though slot 0 is filled.
    EXPECT_EQ(lfStartLofWalk(g, 0, 0), LF_NONE);
    EXPECT_FALSE(lfLofWalkValid(g));
    // Starts at slot 1 for two objects, so slots 1 and 2 are visited.
    EXPECT_EQ(lfStartLofWalk(g, 1, 2), lfGetLofObjData(g, 1));
    EXPECT_TRUE(lfLofWalkValid(g));
    EXPECT_EQ(lfNextLofObjData(g), lfGetLofObjData(g, 2));
    EXPECT_EQ(lfNextLofObjData(g), LF_NONE);
    EXPECT_FALSE(lfLofWalkValid(g));
}

TEST_F(LofRecords, AGroupHoldsItsSlotsAcrossGrowthAndRefusesMore)
{
    uint32_t g = lfNewLof(LF_LOF_LINK, 43);
    for (uint32_t i = 0; i < 43; i++) lfSetLofObjData(g, i, lfNewObjData(g, 2));
    EXPECT_EQ(lfCountObjDataOfType(g, LF_OBJ_UNKNOWN), 43u);
    for (uint32_t i = 0; i < 43; i++) ASSERT_EQ(lfGetLofObjData(g, i), i);
    // The slots run from 0 to 42, so 43 is the first one outside; the group does not grow to take
    // it.
    EXPECT_UT_ERROR(lfSetLofObjData(g, 43, 0), "DBM0261: Slot 43 out of range for LofObjData");
}
