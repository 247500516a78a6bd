/*
** signature_data_test.cpp -- signature, security and blank-check data on
** FNX6A30 (part type 8, family 6): the signature bit array and its fields,
** the records of the positions, the column ordinals and the status codes.
**
** FNX6A30's columns 1 to 20 each hold signature slots 1 to 8: slot b of
** column c has the drain bit b - 1 of sigdrain (Id 6, on VPPA) and the gate
** bit c - 1 of siggate (Id 7); the longest register is 137 bits, so bit i
** lies in slice 136 - i.
*/
#include <gtest/gtest.h>

#include <vector>

#include "fnx6a30fixture.h"
#include "df/dfgeom.h"
#include "df/dflinks.h"
#include "df/dfquery.h"
#include "df/dfrecords.h"
#include "df/dfreset.h"
#include "df/dfsigdata.h"
#include "df/dfsiglayout.h"
#include "lf/lfrecords.h"
#include "sq/sqinit.h"
#include "sq/sqquery.h"
#include "sqsequencer.h"

/* The layout in force is the last generator's (each selects its own);
   these tests call the field setters directly, on FNX6A30's layout A. */
class SigData : public Fnx6a30Design {
protected:
    void SetUp() override
    {
        Fnx6a30Design::SetUp();
        dfSelectSilSigLayout(DF_SIG_LAYOUT_A);
    }
};

/* The positions set in a bit array. */
static std::vector<uint16_t> setPositions(const uint16_t *bits)
{
    std::vector<uint16_t> out;
    for (uint16_t n = 0; n < DF_SIG_POSITIONS; n++)
        if (bits[n]) out.push_back(n);
    return out;
}

TEST_F(SigData, FieldValuesTakeTheirLayoutPositionsAndRemaps)
{
    dfSelectSilSigLayout(DF_SIG_LAYOUT_A);
    struct Case {
        const char *what;
        uint8_t field;
        uint32_t value;
        std::vector<uint16_t> positions;
    };
    const Case cases[] = {
        {"field 0 keeps bits 0-7", 0, 0x0081, {1, 8}},
        {"field 0: 0x0100 to 16", 0, 0x0100, {16}},
        {"field 0: 0x8000 to 9", 0, 0x8000, {9}},
        {"status field from 41", 2, 0x81, {41, 48}},
        {"bits past the width are dropped", 2, 0x100, {}},
        {"software revision 940", 4, 940, {59, 60, 62, 64, 65, 66}},
        {"the legacy checksum's 32 bits", 19, 0x80000001u, {129, 160}},
        {"an absent field", 18, 0xFF, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        uint16_t bits[DF_SIG_POSITIONS] = {};
        EXPECT_EQ(dfSigSetFieldValue(c.field, c.value, bits), c.positions.size());
        EXPECT_EQ(setPositions(bits), c.positions);
    }
    /* the field-0 remap needs layout A's run (1, 16) */
    dfSelectSilSigLayout(DF_SIG_LAYOUT_B);
    uint8_t map[DF_SIG_POSITIONS];
    EXPECT_UT_EXIT(dfSigFieldBitMap(0, map), "DF0627:  Bad start or size");
    EXPECT_FALSE(dfSigFieldBitMap(11, map)) << "field 11 is remapped on part type 3 only";
    dbsPartType(dbPart, 3);
    ASSERT_TRUE(dfSigFieldBitMap(11, map));
    EXPECT_EQ(map[53], 55);
    EXPECT_EQ(map[49], 255);
    dbsPartType(dbPart, 6);
    ASSERT_TRUE(dfSigFieldBitMap(12, map));
    EXPECT_EQ(map[59], 11);
    dfSelectSilSigLayout(DF_SIG_LAYOUT_A);
    EXPECT_UT_EXIT(dfSigFieldBitMap(12, map), "DF0629:  Bad start or size");
}

TEST_F(SigData, StatusCodesOfSocketResults)
{
    dfBuildProgs(1);
    dfBuildDuts(dfGetProgByIndex(0), 1);
    uint32_t dut = dfGetDutByIndex(0, 0);
    ASSERT_NE(dut, DF_NONE);
    uint32_t info = dfCurrentInfo();
    struct Case {
        uint8_t reason;
        uint32_t option;
        uint32_t code;
    };
    const Case cases[] = {
        {16, 0, 16},  {17, 0, 128}, {198, 0, 128}, {199, 0, 199}, {37, 0, 8},   {37, 1, 55}, {37, 2, 56},
        {37, 3, 54},  {37, 4, 60},  {37, 5, 61},   {37, 6, 37},   {37, 7, 37},  {37, 8, 62}, {37, 11, 65},
        {37, 12, 37}, {39, 0, 50},  {39, 1, 52},   {39, 2, 53},   {39, 3, 51},  {39, 4, 39}, {94, 0, 94},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << (int)c.reason << " option " << c.option);
        dfDut_Reason[dut] = c.reason;
        dfInfo_OptionValue[info] = c.option;
        EXPECT_EQ(dfStatusCodeOfReason(dut), c.code);
        EXPECT_EQ(dfDut_StatusCode[dut], c.code);
    }
    /* the status field: fixed codes 8 and 10, else the socket's */
    dfInfo_OptionValue[info] = 0;
    dfDut_Reason[dut] = 17;
    uint16_t bits[DF_SIG_POSITIONS] = {};
    EXPECT_EQ(dfSigSetStatus(bits, dut, false, false), 1u);
    EXPECT_EQ(setPositions(bits), (std::vector<uint16_t>{48})) << "128 in field 2 (41, 8)";
    uint16_t fixed[DF_SIG_POSITIONS] = {};
    dfSigSetStatus(fixed, dut, true, false);
    EXPECT_EQ(setPositions(fixed), (std::vector<uint16_t>{42, 44}));
    EXPECT_EQ(dfDut_StatusCode[dut], 10u);
}

TEST_F(SigData, PositionsFallOnTheColumnsTheSequencerHolds)
{
    struct Case {
        uint16_t position, column, bit;
    };
    const Case present[] = {{1, 1, 1}, {8, 1, 8}, {9, 2, 1}, {17, 3, 1}, {160, 20, 8}};
    for (const Case &c : present) {
        uint16_t column = 0, bit = 0;
        dfSigBitColumn(c.position, &column, &bit);
        EXPECT_EQ(column, c.column) << c.position;
        EXPECT_EQ(bit, c.bit) << c.position;
    }
    /* without column 3's record its ordinal goes to column 4 */
    sqsColColumn(sqFindCol(3), 0);
    const Case skipped[] = {{16, 2, 8}, {17, 4, 1}, {24, 4, 8}, {25, 5, 1}, {152, 20, 8}};
    for (const Case &c : skipped) {
        uint16_t column = 0, bit = 0;
        dfSigBitColumn(c.position, &column, &bit);
        EXPECT_EQ(column, c.column) << c.position;
        EXPECT_EQ(bit, c.bit) << c.position;
    }
    /* past the last column: no column, and the program goes on */
    uint16_t column = 7, bit = 0;
    EXPECT_FALSE(dfSigBitColumn(153, &column, &bit));
    EXPECT_EQ(column, 0u);
    EXPECT_TRUE(dfSigBitColumn(152, &column, &bit));
}

TEST_F(SigData, AllOnesSignatureMakesOneRecordMoreThanItsPositions)
{
    EXPECT_EQ(dfSilSigType(), 4);
    EXPECT_EQ(dfGenSilSigAllOnesData(), 161u);
    ASSERT_EQ(dfPT_.LinkUsed, 161u);
    for (uint32_t rec = 0; rec < 160; rec++) {
        ASSERT_EQ(dfLink_HiProgBits[rec], 0x01) << rec << ": sigdrain on VPPA";
        ASSERT_EQ(dfLink_LoProgBits[rec], 0);
        ASSERT_EQ(dfLink_Pulses[rec], 0);
        ASSERT_EQ(dfLink_DbLink[rec], DF_NONE);
        /* position n: drain bit b - 1 of sigdrain (D6) and gate bit c - 1 of siggate (D7) */
        uint16_t n = (uint16_t)(rec + 1), c = (uint16_t)((n + 7) / 8), b = n % 8 ? n % 8 : 8;
        std::vector<std::pair<uint32_t, uint8_t>> expect;
        uint32_t drain = 136u - (b - 1u), gate = 136u - (c - 1u);
        if (drain == gate) expect = {{drain, 0xC0}};
        else if (drain < gate) expect = {{drain, 0x40}, {gate, 0x80}};
        else expect = {{gate, 0x80}, {drain, 0x40}};
        ASSERT_EQ(setSlices(rec), expect) << "position " << n;
        ASSERT_EQ(bytes(dfLinkHiControlWord(rec), 2), (std::vector<uint8_t>{0x40, 0x40})) << "VPPA: rule A";
        ASSERT_EQ(bytes(dfLinkLoControlWord(rec), 2), (std::vector<uint8_t>{0x00, 0x00}));
    }
    EXPECT_TRUE(setSlices(160).empty());
    EXPECT_EQ(dfLink_HiProgBits[160], 0);
    for (uint32_t k = 0; k < dfLink_ControlWordLen[160]; k++) EXPECT_EQ(dfLinkHiControlWord(160)[k], 0);
    EXPECT_EQ(dfSilSigLayout(), DF_SIG_LAYOUT_A);

    /* sizes by signature type */
    struct Case {
        uint32_t type;
        uint8_t sigType;
        uint16_t count;
    };
    const Case cases[] = {{3, 1, 103}, {7, 1, 103}, {8, 4, 161}, {35, 4, 161}, {11, 2, 129}};
    for (const Case &c : cases) {
        dbsPartType(dbPart, c.type);
        EXPECT_EQ(dfSilSigType(), c.sigType) << c.type;
        EXPECT_EQ(dfSilSigBitCount(), c.count) << c.type;
    }
    dbsPartType(dbPart, 14);
    testClearMessages();
    EXPECT_EQ(dfSilSigType(), 2);
    EXPECT_EQ(testLastMessage(), "DF0601: invalid part type 0xE.");
}

