/*
** geometry_test.cpp -- the shift-register table and geometry queries for
** chip designs and LOF designs, and the set-up codes and adapter table.
*/
#include <gtest/gtest.h>

#include <vector>

#include "db/dblookup.h"
#include "db/dboptions.h"
#include "db/dbtables.h"
#include "df/dfcodes.h"
#include "df/dfgeom.h"
#include "df/dfquery.h"
#include "lofdesign.h"
#include "partfixture.h"
#include "testsupport.h"

using Geometry = PartFixture;

// Each row loads a part, overrides its type if the row names one, and holds the table and the
// separate width and length queries to the same row. A type changed in only one of them therefore
// shows up here: type 7, for example, must give 22 entries, 3 slice bytes and a longest register
// of 401 bits together.
TEST_F(Geometry, RowsOfThePartGiveTheSliceBytesAndLongestRegisters)
{
    struct Case {
        const char *part;
        // DF_NONE in longestIndex means the index is not compared; 0 is a real index, as the rows
        // of types 7 and 5 show.
        uint32_t partType; /* 0: the part's own */
        uint8_t entries, sliceBytes;
        uint16_t longestShift;
        uint8_t longestControl;
        uint32_t longestIndex;
    } cases[] = {
        {"FNX6A10", 0, 8, 1, 113, 2, DF_NONE}, /* index from the sequencer, not built here */
        {"FNX6A30", 0, 8, 1, 137, 2, DF_NONE},
        {"FNX7B08", 0, 6, 1, 265, 1, 2},
        {"FNX7B08", 7, 22, 3, 401, 3, 0},
        {"FNX7B08", 5, 7, 1, 376, 2, 0},
        {"FNX7B08", 6, 12, 2, 521, 2, 6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.part << " type " << c.partType);
        // The part is loaded anew for every row before any override, since the type is written
        // into the database's current part and the last three rows each start from the same one.
        load(c.part);
        if (c.partType) dbsPartType(dbPart, c.partType);
        // The extra element leaves room for the DF_SHIFT_REG_END marker that follows the last
        // entry and is not in the returned count.
        dfShiftRegEntry table[DF_SHIFT_REG_MAX + 1];
        EXPECT_EQ(dfShiftRegTable(table), c.entries);
        EXPECT_EQ(table[c.entries].number, DF_SHIFT_REG_END);
        EXPECT_EQ(dfShiftBytesPerBit(), c.sliceBytes);
        EXPECT_EQ(dfControlBytesPerBit(), c.sliceBytes);
        EXPECT_EQ(dfLongestShiftReg(), c.longestShift);
        EXPECT_EQ(dfLongestControlReg(), c.longestControl);
        if (c.longestIndex != DF_NONE) {
            EXPECT_EQ(dfLongestShiftRegIndex(), c.longestIndex);
        }
    }
}

TEST_F(Geometry, PartType3OnPackageType10TakesTheSecondRow)
{
    load("FNX7B08");
    ASSERT_EQ(dfPackType(), 10u);
    dfShiftRegEntry table[DF_SHIFT_REG_MAX + 1];
    // An assertion, because the loop below reads six entries.
    ASSERT_EQ(dfShiftRegTable(table), 6);
    std::vector<int> numbers;
    for (int i = 0; i < 6; i++) numbers.push_back(table[i].number);
    // Register numbers are not table positions: number 1 is missing, so position 1 holds register
    // 2, the one of 256 bits.
    EXPECT_EQ(numbers, (std::vector<int>{0, 2, 3, 4, 5, 6}));
    EXPECT_EQ(table[1].shiftBits, 256);
}

TEST_F(Geometry, PartTypesWithoutARowEndTheProgram)
{
    // Type 14 appears as 0xE in the messages. Each query looks the type up for itself and ends the
    // program with its own message number, so all four are tried.
    dbsPartType(dbPart, 14);
    dfShiftRegEntry table[DF_SHIFT_REG_MAX + 1];
    EXPECT_UT_EXIT(dfShiftRegTable(table), "DF1601: Unknown part 0xE");
    EXPECT_UT_EXIT(dfShiftBytesPerBit(), "DF0602:  Invalid part type 0xE.");
    EXPECT_UT_EXIT(dfControlBytesPerBit(), "DF0603:  Invalid part type 0xE.");
    EXPECT_UT_EXIT(dfLongestShiftRegIndex(), "DF0601: invalid part type 0xE.");
}

TEST_F(Geometry, ALofDesignTakesItsHeadersLowBytesWhateverThePart)
{
    TestLofHeader h;
    h.partBaseType = 7;
    // The high bytes are set to show that they are dropped: 0x0105 gives 5, 0x0204 gives 4 and
    // 0x0106 gives 6. The longest shift is kept whole, as 300 (0x012C) cut to its low byte would
    // be 44.
    h.shiftByteSize = 0x0105;
    h.cwByteSize = 0x0204;
    h.longestShift = 300;
    h.longestCW = 0x0106;
    testMakeLofDesign(h);
    EXPECT_EQ(dfShiftBytesPerBit(), 5);
    EXPECT_EQ(dfControlBytesPerBit(), 4);
    EXPECT_EQ(dfLongestShiftReg(), 300);
    EXPECT_EQ(dfLongestControlReg(), 6);
    EXPECT_UT_EXIT(dfLongestShiftRegIndex(), "DF0600:  Longest shift reg is invalid for LOF files.");
}

TEST_F(Geometry, CodeMapsOfTheFixtureParts)
{
    struct Case {
        const char *part;
        uint8_t family, partCode, pack;
    } cases[] = {{"FNX6A10", 2, 10, 6}, {"FNX6A30", 2, 8, 6}, {"FNX7B08", 1, 3, 10}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.part);
        load(c.part);
        EXPECT_EQ(dfFamilyCode(), c.family);
        EXPECT_EQ(dfPartCode(), c.partCode);
        EXPECT_EQ(dfPackCode(), c.pack);
    }
    // Codes do not simply repeat the types: part types 19 and 20 trade values, as do package types
    // 21 and 22. A type without a code gives 0 here instead of ending the program.
    struct Map {
        dfCodeMap map;
        uint32_t type;
        uint8_t code;
    } maps[] = {{dfPartCodeMap, 20, 19}, {dfPartCodeMap, 19, 20}, {dfPartCodeMap, 14, 0},
                {dfPackCodeMap, 21, 22}, {dfPackCodeMap, 22, 21}, {dfFamilyCodeMap, 8, 0}};
    for (const Map &m : maps) EXPECT_EQ(dfCodeOfType(m.map, m.type), m.code) << m.type;
}

TEST_F(Geometry, AdapterTableGivesSocketsAndNames)
{
    // The socket count depends on the id alone, while the name can also need the board: id 43 is
    // KF-PQ208 with board 4 and KG-PS680 with board 12.
    struct Case {
        uint8_t id, board, sockets;
        const char *name;
    } cases[] = {{2, 0, 1, "KD-PL6884"}, {11, 0, 4, "KA-MR-PL84"}, {6, 0, 4, "KD-MR-PQ208"},
                 {43, 4, 1, "KF-PQ208"}, {43, 12, 1, "KG-PS680"},  {44, 0, 1, "KA-CG-84-144-256"}};
    for (const Case &c : cases) {
        EXPECT_EQ(dfGetNumDutsPerAdapter(c.id), c.sockets) << (int)c.id;
        EXPECT_STREQ(dfAdapterName(c.id, c.board), c.name);
    }
    /* a programmer without an adapter has no sockets and is named so */
    dbSetOptIntVal(dbqToolOfType(DB_TOOL_PROGRAMMER), "Debug", 32);
    testClearMessages();
    EXPECT_EQ(dfGetNumDutsPerAdapter(DF_ADAPTER_NONE), 0);
    EXPECT_STREQ(dfAdapterName(DF_ADAPTER_NONE, 0), "(no adapter attached)");
    // Even with Debug on, a missing adapter is an expected state and is not reported as an invalid
    // id.
    EXPECT_TRUE(testMessages().empty());
    dbSetOptIntVal(dbqToolOfType(DB_TOOL_PROGRAMMER), "Debug", 0);
    testClearMessages();
    EXPECT_EQ(dfGetNumDutsPerAdapter(13), 0);
    EXPECT_TRUE(testMessages().empty()) << "quiet unless the programmer's Debug option is set";
    dbSetOptIntVal(dbqToolOfType(DB_TOOL_PROGRAMMER), "Debug", 32);
    // The result is 0 with or without Debug; the option decides only whether the message appears.
    EXPECT_EQ(dfGetNumDutsPerAdapter(13), 0);
    EXPECT_EQ(testLastMessage(), "dfGetNumDutsPerAdapter:  Invalid adapter ID 0xD");
    // Unlike the socket count, the name has no fallback: an unknown id ends the program, and so
    // does an unknown board of the known id 43.
    EXPECT_UT_EXIT(dfAdapterName(13, 0), "Unknown m_id 0xD");
    EXPECT_UT_EXIT(dfAdapterName(43, 13), "Unknown d_id 0xD");
    const uint8_t pins[] = {0x00, 0x01, 0x15, 0x10, 0x21, 0x01};
    EXPECT_EQ(dfDutPinChannel(pins, 0), DF_NO_CHANNEL);
    EXPECT_EQ(dfDutPinChannel(pins, 1), 44);
    EXPECT_EQ(dfDutPinChannel(pins, 2), 56);
}

TEST_F(Geometry, SequencerRegistersGiveTheLongestIndexAndTheShiftRecords)
{
    /* three registers of 2, 5 and 5 bits: the first of the longest wins */
    const int bits[] = {2, 5, 5};
    uint32_t shifts[3];
    for (int i = 0; i < 3; i++) {
        shifts[i] = sqNewShift();
        for (int b = 0; b < bits[i]; b++) sqAppendShiftSbit(shifts[i], sqNewSbit());
    }
    // Asked before dfBuildShifts, so the answer comes from the sequencer's registers and not from
    // the shift records. Registers 1 and 2 tie at 5 bits, and the earlier one is kept.
    EXPECT_EQ(dfLongestShiftRegIndex(), 1u);

    dfBuildShifts();
    uint32_t n = 0;
    // The records form a list linked through dfShift_nShift_ and ended by DF_NONE; n counts them
    // and also picks the sequencer register expected at that place.
    for (uint32_t s = dfPT_.ShiftFirst; s != DF_NONE; s = dfShift_nShift_[s], n++) {
        EXPECT_EQ(dfShift_SqShift[s], shifts[n]) << "in the sequencer's order";
        EXPECT_EQ(dfShift_ControlBitsLen[s], 2u);
        EXPECT_EQ(dfShiftHiControlBits(s)[1], 0);
    }
    EXPECT_EQ(n, 3u);
    EXPECT_EQ(dfShift_SqShift[dfFindShiftOfSqShift(shifts[2])], shifts[2]);
    dfFreeShifts();
    // Once the records are freed, a lookup by sequencer register finds nothing, though the
    // register itself still exists.
    EXPECT_EQ(dfFindShiftOfSqShift(shifts[2]), DF_NONE);
}
