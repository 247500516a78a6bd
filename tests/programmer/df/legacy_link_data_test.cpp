/*
** legacy_link_data_test.cpp -- first-family programming data on FNX7B08
** (part type 3): the register map into the programmer's registers (moved
** up by one on a package of package type 10), the control and ProgBits
** rules of the registers' legacy flags, and the byte layout of a record.
**
** FNX7B08's chip-database registers, in list order: H0 (15 bits), H2 (15),
** V0 (104), V3 (105).
*/
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "buildpaths.h"
#include "db/dbindex.h"
#include "db/dblink.h"
#include "db/dbregister.h"
#include "db/dbstart.h"
#include "dd/ddrutil.h"
#include "df/dfgeom.h"
#include "df/dflegacy.h"
#include "df/dfmultibit.h"
#include "df/dfquery.h"
#include "df/dfrecords.h"
#include "df/dfreset.h"
#include "lf/lfrecords.h"
#include "sq/sqlegacy.h"
#include "sq/sqrecords.h"
#include "testsupport.h"

namespace {

class LegacyData : public ::testing::Test {
protected:
    void SetUp() override
    {
        testUseDataFolder(FENNIC_DATA_DIR);
        dbStart();
        ASSERT_TRUE(dbLoadBinary(fennicPath(FENNIC_DATA_DIR, "/FNX7B08.dev"), false, false));
        dbDesign = 0;
        dbPart = dboPartDesign(dbDesign);
        dbDesign_Pack[dbDesign] = dbMainBlock.PackFirst;
        dbBuildIndexedArrays();
        ASSERT_EQ(dbgPartType(dbPart), 3u);
        sqLegacyArrays();
        lfReset();
        dfReset();
    }
    void TearDown() override
    {
        dfFreeAllSessionRecords();
        lfFreeAll();
        sqCleanUpLegacyArrays();
        dbStop();
    }
    /* The register's sbit at the position of its chain. */
    static uint16_t sbitAt(uint16_t reg, uint16_t position)
    {
        uint16_t s = dbMainBlock.ShiftFirst;
        for (uint16_t r = 0; r < reg; r++) s = dbnShift_(s);
        uint16_t b = dbfShiftSbit(s);
        for (uint16_t k = 0; k < position; k++) b = dbnShiftSbit(b);
        return b;
    }
    static void setPackType(uint32_t type) { dbsPackType(dbgDesignPack(dbDesign), type); }
};

} // namespace

TEST_F(LegacyData, RegistersMoveUpOnPackageTypeTen)
{
    struct Case {
        uint32_t packType;
        uint32_t regs[4]; /* programmer register of H0, H2, V0, V3 */
    };
    const Case cases[] = {{10, {0, 2, 3, 4}}, {1, {0, 1, 2, 3}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.packType);
        setPackType(c.packType);
        for (uint16_t r = 0; r < 4; r++) {
            std::fill(sqLegacy.Sbits2.begin(), sqLegacy.Sbits2.end(), 0);
            sqLegacy.Sbits2[sbitAt(r, 0)] = 1;
            sqLegacy.Sbits2[sbitAt(r, 14)] = 1;
            std::vector<uint32_t> words;
            dfLegacyPositionWords(words);
            ASSERT_EQ(words.size(), dfLongestShiftReg());
            EXPECT_EQ(words[0], 1u << c.regs[r]) << "register " << r << " position 0";
            EXPECT_EQ(words[14], 1u << c.regs[r]) << "register " << r << " position 14";
            EXPECT_EQ(words[1], 0u);
        }
    }
    /* placed sbits of register 2 from id 777 land at their id's position of register 4 + g */
    uint32_t reg = 0, position = 0;
    setPackType(10);
    dfLegacyPhysReg(2, 780, 9, &reg, &position);
    EXPECT_EQ(reg, 5u);
    EXPECT_EQ(position, 3u);
    dfLegacyPhysReg(3, 1302, 9, &reg, &position);
    EXPECT_EQ(reg, 6u);
    EXPECT_EQ(position, 0u);
    dfLegacyPhysReg(3, 40, 9, &reg, &position);
    EXPECT_EQ(reg, 4u);
    EXPECT_EQ(position, 9u);
}

TEST_F(LegacyData, ControlBitsAndProgBitsFollowTheSupplyKind)
{
    struct Case {
        uint32_t partType;
        uint16_t flags;           /* the register's legacy flags */
        uint8_t bits[3];          /* control bits 0 to 2 */
        uint8_t progPlain, progDefault;
    };
    const Case cases[] = {
        {3, 0x0, {0, 0, 0}, 0, 0},      {3, 0x1, {1, 1, 1}, 1, 1},      {3, 0x3, {0, 1, 1}, 2, 0},
        {5, 0x3, {1, 0, 0}, 2, 0},      {7, 0x3, {1, 0, 1}, 2, 0},      {3, 0x5, {0, 1, 1}, 4, 0},
        {3, 0x7, {0, 0, 1}, 8, 0},
    };
    uint16_t shift = dbMainBlock.ShiftFirst;
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.partType << " flags " << c.flags);
        dbsPartType(dbPart, c.partType);
        sqLegacy.Shifts[shift] = c.flags;
        for (uint8_t i = 0; i < 3; i++) EXPECT_EQ(dfLegacyControlBit(shift, i), c.bits[i]) << (int)i;
        EXPECT_EQ(dfLegacyProgBits(shift, false, 0x10), 0x10 | c.progPlain);
        EXPECT_EQ(dfLegacyProgBits(shift, true, 0x10), 0x10 | c.progDefault);
    }
}

TEST_F(LegacyData, TheWholeSignatureMakesOneEmptyRecordMore)
{
    setPackType(10);
    EXPECT_EQ(dfGenLegacySigBitsAll(), 103u);
    ASSERT_EQ(dfPT_.LinkUsed, 103u);
    EXPECT_EQ(dfLink_DataLen[0], dfShiftBytesPerBit() * dfLongestShiftReg());
    bool any = false;
    for (uint32_t k = 0; k < dfLink_DataLen[0]; k++) any |= dfLinkData(0)[k] != 0;
    EXPECT_TRUE(any) << "the first signature bit sets bits";
    for (uint32_t k = 0; k < dfLink_DataLen[102]; k++) ASSERT_EQ(dfLinkData(102)[k], 0) << k;
    EXPECT_EQ(dfLink_HiProgBits[102], 0);
}

TEST_F(LegacyData, SetsWithASplitLinkBecomePairsUntilRestored)
{
    dbsPartType(dbPart, 7);
    std::vector<uint32_t> l;
    for (int k = 0; k < 7; k++) {
        l.push_back(sqcLink());
        dbaDesignProgLink(dbDesign, l.back());
    }
    /* a set of four with a split link, then a set of three with one */
    dbsLinkNumMultiBit(l[0], 3);
    sqLegacy.Links[l[1]].Flags |= 0x2;
    dbsLinkNumMultiBit(l[4], 2);
    sqLegacy.Links[l[6]].Flags |= 0x4;
    dfSaveMultiBitSets();
    const uint16_t split[7] = {1, 0, 1, 0, 1, 0, 0};
    for (int k = 0; k < 7; k++) EXPECT_EQ(dbgLinkNumMultiBit(l[k]), split[k]) << k;
    EXPECT_EQ(dfNextLinkAfterSet(l[0]), l[2]);
    EXPECT_EQ(dfNextLinkAfterSet(l[6]), DF_NONE);

    dfRestoreMultiBitCounts();
    const uint16_t saved[7] = {3, 0, 0, 0, 2, 0, 0};
    for (int k = 0; k < 7; k++) EXPECT_EQ(dbgLinkNumMultiBit(l[k]), saved[k]) << k;
    EXPECT_EQ(dfPT_.MultiLinkFirst, DF_NONE);

    /* other part types keep their sets */
    dbsPartType(dbPart, 3);
    dfSaveMultiBitSets();
    EXPECT_EQ(dbgLinkNumMultiBit(l[0]), 3);
    EXPECT_EQ(dfPT_.MultiLinkFirst, DF_NONE);
}
