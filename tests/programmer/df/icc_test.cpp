/*
** icc_test.cpp -- the supply-current tests of a chip design on FNX6A30
** (part type 8): the limits by pass, mode and adapter, the plain test's
** readings through the status words, the JTAG test's readings per vector,
** and the boundary-scan chain its vectors are shifted into.
*/
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "siggangfixture.h"
#include "db/dbindex.h"
#include "df/dfcomm.h"
#include "df/dficc.h"
#include "df/dfjtag.h"
#include "df/dfprogram.h"
#include "df/dfquery.h"

using Icc = SigGang;

/* A reading of a socket for a pass (vector -1: every vector and the plain pass). */
static gsIccReading reading(uint8_t socket, bool high, uint16_t idd0, int32_t vector = -1)
{
    gsIccReading r;
    r.socket = socket;
    r.high = high;
    r.vector = vector;
    // Only the first supply entry is set; the others keep whatever gsIccReading starts with.
    r.idd[0] = idd0;
    return r;
}

// The limits are read straight from dfIccLimit, with no gang connected: the part type and the
// adapter id are written into the records before each call. The comparison is exact, so a limit
// must come out as the same float as the literal. For type 8 on adapter 10 the high pass allows
// 4.0 in mode 0 and 5.0 in mode 1.
TEST_F(Icc, LimitsByPassModeAndAdapter)
{
    usePart("FNX6A30");
    dfBuildProgs(1);
    uint32_t prog = dfInfo_fProg[dfCurrentInfo()];
    struct Case {
        uint32_t type;
        uint8_t adapter, mode;
        bool high;
        float limit;
    } cases[] = {
        {8, 10, 0, true, 4.0f},   {8, 10, 0, false, 7.5f},  {8, 10, 1, true, 5.0f}, {8, 2, 0, true, 7.5f},
        {8, 2, 1, false, 9.375f}, {12, 10, 0, true, 2.0f},  {20, 2, 1, true, 2.5f}, {24, 2, 0, false, 1.4f},
        {27, 2, 1, true, 1.75f},
    };
    for (const Case &c : cases) {
        dbsPartType(dbPart, c.type);
        dfProg_AdapterId[prog] = c.adapter;
        EXPECT_EQ(dfIccLimit(c.high, c.mode, prog), c.limit) << c.type << "/" << (int)c.adapter << "/" << c.high;
    }
    // A part type without limits ends the program with an error and does not fall back to a
    // default limit.
    dbsPartType(dbPart, 28);
    EXPECT_UT_EXIT(dfIccLimit(false, 0, prog), "DF1400: Part type 28 not supported.");
}

// Socket mask 0x7 fills sockets 1 to 3 of four, so one run covers a pass, a low-pass failure, a
// high-pass failure and an empty socket. Counts become mA by dividing by 109.7728, and the low
// limit of 7.5 mA falls between 823 and 824 counts.
TEST_F(Icc, PlainTestJudgesEachPassFromTheStatusWords)
{
    usePart("FNX6A30");
    connect({gangProgrammer(0x1234, 2, 4)}, {0x7}); /* adapter 11: the high pass allows 4.0 mA */
    gsProgrammer o = gsGetProgrammer(sim, 0);
    // Socket 3 gets no low reading of its own, so that only its high pass can fail it: 440 /
    // 109.7728 is 4.008 mA, just over 4.0.
    o.iccReadings = {reading(1, false, 823), reading(2, false, 824), reading(2, true, 100), reading(3, true, 440)};
    gsSetOutcomes(sim, 0, o);
    uint32_t a = dfGetDutByIndex(0, 0), b = dfGetDutByIndex(0, 1), c = dfGetDutByIndex(0, 2);
    for (uint32_t d : {a, b, c}) dfDut_Passed[d] = 1;
    // The return value tells that the test ran, not that the devices passed: it is true here
    // although two sockets fail.
    EXPECT_TRUE(dfIccTest(0));
    // Both passes are measured even though socket 2 has already failed the low one.
    EXPECT_EQ(countOf("icc"), 2u);
    EXPECT_EQ(dfDut_Reason[a], DF_REASON_ICC_PASSED) << "823 counts are 7.497 mA";
    EXPECT_EQ(dfDut_Reason[b], DF_REASON_ICC_LOW) << "824 counts are 7.506 mA";
    EXPECT_EQ(dfDut_Passed[b], 0);
    EXPECT_NEAR(dfDut_IccHigh[b], 100 / 109.7728, 1e-9) << "a failed socket's high current is still stored";
    EXPECT_NEAR(dfDut_IccLow[a], 823 / 109.7728, 1e-9);
    EXPECT_EQ(dfDut_Reason[c], DF_REASON_ICC_HIGH) << "440 counts are above the 4.0 mA of the high pass";
    EXPECT_EQ(dfDut_Reason[dfGetDutByIndex(0, 3)], DF_REASON_EMPTY_SOCKET);
}

TEST_F(Icc, PlainPassRefusedBeforeTheMeasurementFailsTheSocketsItWasToJudge)
{
    /*
    ** the 0xAA after the pass byte comes wrong, or not at all: no measurement, and no earlier pass stands;
    ** each case on a gang of its own (the programmer still waits for the rest of the refused header)
    */
    usePart("FNX6A30");
    for (gsFaultKind kind : {gsFaultWrongByte, gsFaultNoReply}) {
        SCOPED_TRACE(kind);
        // A gang left from the previous round is taken down first, the port closed before the
        // simulator behind it stops. Clearing the pointer keeps a stopped simulator from being
        // used again.
        if (sim) {
            dfCloseComPort();
            gsStop(sim);
            sim = nullptr;
        }
        connect({gangProgrammer(0x1234)}, {0x1});
        uint32_t d = dfGetDutByIndex(0, 0);
        gsAddFault(sim, {0xBF, 1, kind, 0x55, -1, 1});
        // The socket starts with a passing verdict and an earlier reason, so the checks below
        // prove that the refused pass overwrites both.
        dfDut_Passed[d] = 1;
        dfDut_Reason[d] = 8;
        testClearMessages();
        // On success dfIccPass returns the current in mA; a failed exchange is told apart by this
        // special value.
        EXPECT_EQ(dfIccPass(0, true), DF_ICC_EXCHANGE_FAILED);
        EXPECT_EQ(dfDut_Passed[d], 0);
        EXPECT_EQ(dfDut_Reason[d], DF_REASON_RUN_FAILED);
        EXPECT_EQ(testLastMessage(), "DF1425:  The Icc high pass did not complete; the sockets of the pass fail");
    }
}

// Socket 2 draws 100 counts on every vector except vector 3, where it draws 824 (7.506 mA, over
// the 7.5 limit). Judging only the first or the last vector would pass it, so the test fails
// unless the maximum over all vectors is kept.
TEST_F(Icc, JtagTestKeepsTheLargestCurrentOverTheVectors)
{
    usePart("FNX6A30");
    dbsPartNumICell(dbPart, 5); /* vectors 0 to 5 */
    uint16_t n = dfNumJtagIccVectors();
    ASSERT_EQ(n, 6u);
    connect({gangProgrammer(0x1234, 2, 4)}, {0x3});
    gsProgrammer o = gsGetProgrammer(sim, 0);
    o.iccReadings = {reading(1, false, 823), reading(2, false, 100), reading(2, false, 824, 3)};
    gsSetOutcomes(sim, 0, o);
    uint32_t a = dfGetDutByIndex(0, 0), b = dfGetDutByIndex(0, 1);
    for (uint32_t d : {a, b}) dfDut_Passed[d] = 1;
    EXPECT_TRUE(dfJtagIccTest(0));
    EXPECT_EQ(countOf("jtag-icc"), 2u);
    // Each of the two passes measures every vector once: 2 x 6 = 12 readings.
    EXPECT_EQ(countOf("idd"), 2u * n);
    EXPECT_EQ(dfDut_Reason[a], DF_REASON_ICC_PASSED);
    EXPECT_EQ(dfDut_Reason[b], DF_REASON_ICC_LOW) << "vector 3 drew 824 counts";
    EXPECT_NEAR(dfDut_IccLow[b], 824 / 109.7728, 1e-9);
    // No high reading was given for socket 1, so its stored high current stays at zero.
    EXPECT_NEAR(dfDut_IccHigh[a], 0.0, 1e-9);
    // The state is fetched afresh because o was copied before the run; one run is closed for each
    // pass.
    EXPECT_EQ(gsGetProgrammer(sim, 0).runsClosed, 2u);
}

TEST_F(Icc, VectorCountsBySetting)
{
    usePart("FNX6A30");
    // The count is one more than the input cells because vector 0, which toggles no pad, comes
    // before the vectors of the single pads.
    uint16_t cells = (uint16_t)(dbgPartNumICell(dbPart) + 1);
    struct Case {
        uint32_t type;
        const char *key;
        uint16_t on, off;
    } cases[] = {
        {8, "DisableMoreIccJtagVectors", 1, cells},
        {19, "KXD20EnableMoreIccJtagVectors", 241, 1},
        {24, "KXMC60EnableMoreIccJtagVectors", cells, 1},
    };
    // The keys work in opposite senses: for type 8 TRUE cuts the count to one vector, for the
    // other two FALSE does.
    for (const Case &c : cases) {
        dbsPartType(dbPart, c.type);
        utIniSetString(dbToolTable[DB_TOOL_PROGRAMMER], c.key, "TRUE");
        EXPECT_EQ(dfNumJtagIccVectors(), c.on) << c.key;
        utIniSetString(dbToolTable[DB_TOOL_PROGRAMMER], c.key, "FALSE");
        EXPECT_EQ(dfNumJtagIccVectors(), c.off) << c.key;
    }
    dbsPartType(dbPart, 14);
    EXPECT_UT_EXIT(dfNumJtagIccVectors(), "DF1411:  Unknown part type.");
}

TEST_F(Icc, ChainVectorsRestOrToggleOnePad)
{
    usePart("FNX6A30");
    testClearMessages();
    // This call also builds the chain of Jbit records, so it has to come before the walk from
    // JbitFirst below.
    uint16_t n = dfJtagChainLength();
    ASSERT_GT(n, 0u);
    if (n != 560) {
        EXPECT_TRUE(warned("DF1406:  Calculated length of " + std::to_string(n) + " does not match real length of 560."));
    }
    std::vector<uint16_t> order;
    // The walk order is the shift order: entry k of this list describes byte k of each filled
    // vector.
    for (uint16_t j = dbMainBlock.JbitFirst; j != db0Jbit; j = dbnJbit_(j)) order.push_back(j);
    std::vector<uint8_t> rest(n), high(n), low(n);
    dfFillJtagIccVector(high.data(), true, 0);
    dfFillJtagIccVector(low.data(), false, 0);
    uint16_t k = 0, pad = 0, inBits = 0;
    for (uint16_t j : order) {
        uint32_t type = dbgJbitType(j);
        if (type == DF_JBIT_IN) {
            EXPECT_EQ(high[k], 1);
            EXPECT_EQ(low[k], 0);
            inBits++;
            // Zero means that no pad has been picked yet; the first input bit's pad becomes the
            // one to toggle.
            if (!pad) pad = dbgCellPadNumber(dboCellJbit(j));
        }
        if (type == DF_JBIT_EN) {
            EXPECT_EQ(high[k] & low[k], 1);
        }
        if (type == DF_JBIT_OUT) {
            EXPECT_EQ(high[k] | low[k], 0) << "family 6 drives no outputs";
        }
        k++;
    }
    // With a single input bit, toggling one pad could not be told from toggling all of them.
    ASSERT_GT(inBits, 1u);
    std::vector<uint8_t> toggled(n);
    dfFillJtagIccVector(toggled.data(), true, pad);
    uint16_t differ = 0;
    for (uint16_t i = 0; i < n; i++)
        if (toggled[i] != high[i]) {
            differ++;
            EXPECT_EQ(dbgJbitType(order[i]), DF_JBIT_IN);
            EXPECT_EQ(dbgCellPadNumber(dboCellJbit(order[i])), pad);
        }
    EXPECT_EQ(differ, 1u);
    /* built again from the released bits: the same bits in the same order */
    std::vector<std::pair<uint32_t, uint16_t>> first, again;
    // The types and cells are copied out before the next dfJtagChainLength call, which releases
    // the records that order refers to and may hand them out again in another order. For the same
    // reason the two chains are compared by content and not by record index.
    for (uint16_t j : order) first.emplace_back(dbgJbitType(j), dboCellJbit(j));
    EXPECT_EQ(dfJtagChainLength(), n);
    for (uint16_t j = dbMainBlock.JbitFirst; j != db0Jbit; j = dbnJbit_(j)) again.emplace_back(dbgJbitType(j), dboCellJbit(j));
    EXPECT_EQ(first, again);
    dfFreeJtagChain();
    EXPECT_EQ(dbMainBlock.JbitFirst, db0Jbit);
}

TEST_F(Icc, PadTablesHaveTheirRowsAndShareThemByPartType)
{
    struct Case {
        uint32_t type;
        uint16_t rows;
    } cases[] = {{22, 533}, {23, 289}, {24, 341}, {31, 341}, {33, 341}, {25, 277}, {30, 277}, {27, 484}, {28, 457}};
    for (const Case &c : cases) EXPECT_EQ(dfPadTableRows(c.type), c.rows) << c.type;
    // Rows count from zero, so 288 is the last of the 289 rows of type 23, and 533 below is the
    // first index outside the table of type 22.
    dfPadRow r = dfPadTableRow(23, 288);
    EXPECT_EQ(r.kind, 117);
    EXPECT_EQ(r.pad, 530);
    r = dfPadTableRow(28, 0);
    EXPECT_EQ(r.kind, 1);
    EXPECT_EQ(r.pad, 13);
    EXPECT_EQ(dfPadTableRow(24, 100).pad, dfPadTableRow(31, 100).pad);
    EXPECT_UT_EXIT(dfPadTableRow(22, 533), "DF20xx:  Index 533 excedes that of the array size 533.");
    EXPECT_UT_EXIT(dfPadTableRows(8), "DF2011: Unknown part type.");
}

// The first case shows how pin values print: 0 as 0, 2 as Z, 3 as a dash, and 7, which has no
// symbol, as a question mark. Five values must give no sixth line. The second sends 1002 values,
// of which only the first 1000 are logged.
TEST_F(Icc, PinDumpKeepsTheValuesItHasRoomFor)
{
    usePart("FNX6A30");
    connect({gangProgrammer(0x1234)}, {0x1});
    dbSetOptIntVal(dbqToolOfType(DB_TOOL_PROGRAMMER), "Debug", 32);
    struct Case {
        std::vector<uint8_t> pins;
        std::vector<std::string> shown, absent;
    } cases[] = {
        {{0, 1, 2, 3, 7}, {"Pin: 1, setvalue: 0", "Pin: 3, setvalue: Z", "Pin: 4, setvalue: -", "Pin: 5, setvalue: ?"},
         {"Pin: 6,"}},
        {std::vector<uint8_t>(1002, 1), {"Pin: 1000, setvalue: 1"}, {"Pin: 1001,"}},
    };
    uint32_t d = dfGetDutByIndex(0, 0);
    int n = 0;
    for (const Case &c : cases) {
        // Each case logs to a file of its own, so a line from one case can't satisfy or spoil the
        // search in another.
        std::string name = "pins" + std::to_string(++n) + ".log";
        gsProgrammer o = gsGetProgrammer(sim, 0);
        o.pins = c.pins;
        o.iccReadings = {reading(1, false, 300)};
        gsSetOutcomes(sim, 0, o);
        utSetLogFileName(name.c_str());
        dfDut_Passed[d] = 1;
        EXPECT_NEAR(dfIccPass(0, false), 300 / 109.7728, 1e-4);
        EXPECT_EQ(dfDut_Reason[d], DF_REASON_ICC_PASSED) << "the pass goes on after its dump";
        std::string log = testReadFile(name);
        for (const std::string &line : c.shown) EXPECT_NE(log.find(line), std::string::npos) << line;
        for (const std::string &line : c.absent) EXPECT_EQ(log.find(line), std::string::npos) << line;
    }
}

TEST_F(Icc, JtagInfoDumpOfAPadAndItsRefusals)
{
    usePart("FNX6A30");
    // Five input cells make 6 the largest value accepted, so 2 is dumped and 7 is the first one
    // refused.
    dbsPartNumICell(dbPart, 5);
    utSetLogFileName("jtag.log");
    testClearMessages();
    EXPECT_TRUE(dfDumpJtagInfo(2));
    std::string log = testReadFile("jtag.log");
    for (const char *line : {"JTAG ICC HI", "JTAG ICC LO", "Jtag Data for pad 2", "jj=0, "})
        EXPECT_NE(log.find(line), std::string::npos) << line;
    EXPECT_EQ(dbMainBlock.JbitFirst, db0Jbit) << "the chain is released after the dump";
    struct Case {
        uint32_t pad;
        const char *error;
    } cases[] = {
        {7, "DF14xx:  value of 7 is too large, can only go up to 6"},
        {70000, "DF14xx:  value of 70000 exceeds U16_MAX."},
    };
    for (const Case &c : cases) {
        testClearMessages();
        EXPECT_FALSE(dfDumpJtagInfo(c.pad));
        EXPECT_EQ(testLastMessage(), c.error);
    }
    // The family check comes last because it changes the part for whatever follows.
    dbsPartFamilyType(dbPart, 7);
    EXPECT_FALSE(dfDumpJtagInfo(0));
    EXPECT_EQ(testLastMessage(), "DF1426:  Tarrox 1 devices do not have Icc Jtag vectors.");
}

TEST_F(Icc, AJtagPassesLastByteIsTheFirmwaresOwnAndOnlyItsAbsenceIsShown)
{
    /* the byte after the low pass's last vector (the second reply to its last 0xCA) judges nothing */
    usePart("FNX6A30");
    dbsPartNumICell(dbPart, 5);
    connect({gangProgrammer(0x1234)}, {0x1});
    // Shorter time-outs keep the round with the missing byte quick; the setting takes effect
    // through dfSetNormalTimeouts.
    utIniSetFloat("Ports", "TimeoutScale", 0.1);
    dfSetNormalTimeouts();
    uint32_t d = dfGetDutByIndex(0, 0);
    for (gsFaultKind kind : {gsFaultWrongByte, gsFaultNoReply}) {
        SCOPED_TRACE(kind);
        gsAddFault(sim, {0xCA, 1, kind, 0x33, -1, 1});
        dfDut_Passed[d] = 1;
        testClearMessages();
        EXPECT_TRUE(dfJtagIccTest(0));
        EXPECT_EQ(dfDut_Passed[d], 1);
        EXPECT_EQ(dfDut_Reason[d], DF_REASON_ICC_PASSED);
        std::vector<std::string> w = warnings();
        bool warned = std::find(w.begin(), w.end(), "DF1422: Communication Error") != w.end();
        EXPECT_EQ(warned, kind == gsFaultNoReply) << "another byte than 0xAA is the firmware's own";
        // Bytes left on the line by this round must not be read as answers in the next.
        dfPurgeComm();
    }
    /* a clean pass shows nothing of it */
    dfDut_Passed[d] = 1;
    testClearMessages();
    // This also shows that the faults of the loop are used up, as a missing byte would bring the
    // warning back.
    EXPECT_TRUE(dfJtagIccTest(0));
    std::vector<std::string> w = warnings();
    EXPECT_EQ(std::find(w.begin(), w.end(), "DF1422: Communication Error"), w.end());
}
