/*
** blank_check_test.cpp -- the blank check against the simulated gang in
** both forms: a LOF design's blank-check objects sent as they stand, the
** verdicts of blank, programmed and empty sockets (a device holding only
** its factory keys is blank), the refusal of a file short of columns, a
** broken exchange, a status word that is no verdict; a chip design's
** generated columns and the column limit.
*/
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "df/dfblank.h"
#include "df/dfdownload.h"
#include "df/dfgeom.h"
#include "df/dfprogram.h"
#include "df/dfsigdata.h"
#include "lf/lfblank.h"
#include "lf/lfprogram.h"
#include "lofwriter.h"
#include "chipgangfixture.h"
#include "lofgangfixture.h"

namespace {


gsProgrammer factoryDevices(uint8_t sockets)
{
    gsProgrammer p = gangProgrammer(0x1234, sockets == 1 ? 2 : 11, sockets);
    p.factory = testLofFactoryMask();
    p.antifuses.assign(sockets, p.factory);
    return p;
}

} // namespace

using BlankCheckRun = LofGangFixture;

TEST_F(BlankCheckRun, LofColumnsGoOutAsStoredAndEachSocketGetsItsVerdict)
{
    connect(testFixtureLof(), {factoryDevices(4)});
    struct Case {
        const char *what;
        bool programFirst;  /* the links programmed before the check */
        bool emptySecond;   /* the second socket's device taken out */
        bool result;
        uint8_t reason1, reason2;
    } cases[] = {
        {"factory keys only", false, false, true, DF_REASON_BLANK, DF_REASON_BLANK},
        {"empty second socket", false, true, true, DF_REASON_BLANK, DF_REASON_EMPTY},
        {"programmed", true, true, false, DF_REASON_NON_BLANK, DF_REASON_EMPTY},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.emptySecond) {
            gsRemoveDevice(sim, 0, 2);
            dfCheckInsertion();
        }
        if (c.programFirst) {
            ASSERT_TRUE(lfProgramAllLinks(false));
        }
        gsClearTrace(sim);
        testClearMessages();
        EXPECT_EQ(lfBlankCheck(), c.result);
        std::vector<gsTraceEntry> trace = gsTrace(sim);
        /* one column, DataLen 113, control bytes QW x QT, DynCalib off */
        EXPECT_EQ(traceArguments(trace, "blank-check", 5), (std::vector<std::vector<uint8_t>>{{1, 0x00, 0x71, 2, 0}}));
        uint32_t cl = object("CL1");
        uint16_t n = lfObjData_QX_TotalCompBytes[cl], t = lfObjData_QD_TotalBytes[cl];
        std::vector<uint8_t> column = {(uint8_t)(n >> 8), (uint8_t)n, (uint8_t)(t >> 8), (uint8_t)t};
        column.insert(column.end(), lfObjDataK_Array(cl), lfObjDataK_Array(cl) + t);
        EXPECT_EQ(traceDownloads(trace), (std::vector<std::vector<uint8_t>>{column}));
        EXPECT_EQ(dfDut_Reason[dfGetDutByIndex(0, 0)], c.reason1);
        EXPECT_EQ(dfDut_Reason[dfGetDutByIndex(0, 1)], c.reason2);
        EXPECT_EQ((int)dfDut_Passed[dfGetDutByIndex(0, 0)], c.reason1 == DF_REASON_BLANK ? 1 : 0);
        EXPECT_EQ((int)dfDut_Passed[dfGetDutByIndex(0, 1)], c.reason2 == DF_REASON_BLANK ? 1 : 0);
        EXPECT_TRUE(warnings().empty()) << warnings()[0];
    }
}

TEST_F(BlankCheckRun, AFileShortOfColumnsOrABrokenReplyEndsTheCheck)
{
    connect(testFixtureLof());
    uint32_t d = dfGetDutByIndex(0, 0);
    /* more columns announced than the file holds: refused before anything is sent */
    lfHeader_QE_TotalBlankCheck[lfCurrentHeader()] = 2;
    EXPECT_FALSE(lfBlankCheck());
    EXPECT_TRUE(warned("LF0106:  The LOF file holds 1 of its 2 blank-check columns."));
    EXPECT_TRUE(traceArguments(gsTrace(sim), "blank-check", 0).empty());
    lfHeader_QE_TotalBlankCheck[lfCurrentHeader()] = 1;

    struct Case {
        uint8_t command, position;
        const char *text;
    } cases[] = {
        {0x00, 1, "LF0101:  Communication Error"},
        {0x00, 3, "LF0103:  Communication Error"},
        {0x00, 4, "LF0104: Communication Error - Shift Download Complete"},
        {0x00, 5, "LF0105: Communication Error - Shift Download Complete"},
        {0xB3, 2, "DF0111:  Communication Error"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        dfDut_Reason[d] = 0;
        gsAddFault(sim, {c.command, c.position, gsFaultWrongByte, 0x55});
        testClearMessages();
        EXPECT_FALSE(lfBlankCheck());
        bool shown = false;
        for (const std::string &w : warnings()) shown = shown || w.rfind(c.text, 0) == 0;
        EXPECT_TRUE(shown) << (warnings().empty() ? "<none>" : warnings()[0]);
        EXPECT_EQ(dfDut_Reason[d], 0u) << "no verdict after a broken exchange";
        gsClearFaults(sim);
        /* the programmer's side of the broken check is left behind by a new connect */
        disconnect();
        connect(testFixtureLof());
        d = dfGetDutByIndex(0, 0);
    }
}

TEST_F(BlankCheckRun, AStatusWordThatIsNoVerdictFailsItsSocket)
{
    /*
    ** exchange: the first status word of the socket after the check (0xC8, positions 1 and 2 its
    ** high and low byte); a non-blank device reports 0, a blank one 1: a wrong byte there made any
    ** word but 0 pass as blank
    */
    struct Case {
        const char *what;
        bool programmed;
        uint8_t position, value;
        uint16_t word;
    } cases[] = {
        {"non-blank, high byte wrong", true, 1, 0x5A, 0x5A00},
        {"non-blank, low byte wrong", true, 2, 0x5A, 0x005A},
        {"blank, low byte wrong", false, 2, 0x5B, 0x005B},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        connect(testFixtureLof(), {factoryDevices(1)});
        if (c.programmed) {
            ASSERT_TRUE(lfProgramAllLinks(false));
        }
        gsAddFault(sim, {0xC8, c.position, gsFaultWrongByte, c.value});
        testClearMessages();
        EXPECT_FALSE(lfBlankCheck());
        uint32_t d = dfGetDutByIndex(0, 0);
        EXPECT_EQ(dfDut_Passed[d], 0);
        EXPECT_EQ(dfDut_Reason[d], DF_REASON_RESULTS_LOST);
        char text[160];
        snprintf(text, sizeof text,
                 "DF0272:  Programmer 4660-A, socket 1: the blank check's status word 0x%X is not its verdict; the "
                 "socket fails",
                 (unsigned)c.word);
        EXPECT_TRUE(warned(text));
        disconnect();
    }
}

/* The chip form on the routed FNX6A10 design, with the simulated gang. */
using ChipBlankCheck = ChipGangFixture;

TEST_F(ChipBlankCheck, GeneratedColumnsGoOutAndTheColumnsAreReleased)
{
    /* what the columns hold, built as the check builds them */
    dfBuildCols();
    dfGenBlankCheckBits();
    std::vector<std::vector<uint8_t>> expected;
    uint8_t control = (uint8_t)(dfShiftBytesPerBit() * dfLongestControlReg());
    uint16_t dataLen = dfCol_DataLen[dfPT_.ColFirst];
    for (uint32_t col = dfPT_.ColFirst; col != DF_NONE; col = dfCol_nCol_[col]) {
        std::vector<uint8_t> packed(2 * (size_t)dataLen + 2);
        uint16_t n = dfCompressColData(col, packed.data());
        uint16_t t = (uint16_t)(n + control);
        std::vector<uint8_t> bytes = {(uint8_t)(n >> 8), (uint8_t)n, (uint8_t)(t >> 8), (uint8_t)t};
        bytes.insert(bytes.end(), packed.begin(), packed.begin() + n);
        bytes.insert(bytes.end(), dfColControlWord(col), dfColControlWord(col) + control);
        expected.push_back(bytes);
    }
    dfFreeCols();
    ASSERT_EQ(expected.size(), 2u);

    connect();
    EXPECT_TRUE(dfBlankCheckDevice());
    std::vector<gsTraceEntry> trace = gsTrace(sim);
    EXPECT_EQ(traceArguments(trace, "blank-check", 5),
              (std::vector<std::vector<uint8_t>>{{2, (uint8_t)(dataLen >> 8), (uint8_t)dataLen, control, 0}}));
    EXPECT_EQ(traceDownloads(trace), expected);
    EXPECT_EQ(dfDut_Reason[dfGetDutByIndex(0, 0)], DF_REASON_BLANK);
    EXPECT_EQ(dfPT_.ColFirst, DF_NONE);
}

TEST_F(ChipBlankCheck, AtMost255ColumnsAreSent)
{
    for (int i = 0; i < 255; i++) dfNewCol(1, 1);
    EXPECT_EQ(dfCountCols(), 255u);
    dfNewCol(1, 1);
    EXPECT_UT_EXIT(dfCountCols(), "DFxxxx:  total col 0xFF is invalid, limited to a max of 0xFF");
}
