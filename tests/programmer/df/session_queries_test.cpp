/*
** session_queries_test.cpp -- base types, design option flags, lookup by
** position, the firm embedded block and the bit helpers.
*/
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "db/dblookup.h"
#include "db/dboptions.h"
#include "db/dbtables.h"
#include "df/dfquery.h"
#include "lofdesign.h"
#include "partfixture.h"
#include "testsupport.h"

using SessionQueries = PartFixture;

/* The settings file of the test with the given programmer section lines. */
static void writeSettings(const std::string &lines)
{
    // Points the global utIniFile at fenx.ini in the test's own folder before writing it. Tests
    // call this again to change their settings, and each call must leave only the new lines: the
    // firm embedded block test relies on its key being gone after the second write.
    utSnprintf(utIniFile, sizeof utIniFile, "%s/fenx.ini", testFolder().c_str());
    testWriteFile(utIniFile, lines);
}

// Each case sets up the same inputs and lets dfComputeOptionFlags store its result in the current
// Info, from which the two predicates then read single bits.
TEST_F(SessionQueries, OptionFlagsFollowTheLofHeaderOrThePartAndSettings)
{
    // The LOF row turns on every other input as well, so an answer of 6 can only come from the
    // header. In the rows without a header, array security adds bit 1 in EPROM mode (8 becomes 9),
    // gives 3 on type 10 without RAM and has no effect on type 5.
    struct Case {
        const char *what;
        bool lof;           /* a LOF header of option value 6 is current */
        uint32_t partType;  /* set on the part record */
        bool ram;           /* IsRam of the part */
        bool enableEprom;   /* sequencer option */
        bool disableJtag;   /* sequencer option */
        bool arraySecu;     /* "ProgramArraySecu" of the programmer section */
        uint32_t flags;
    } cases[] = {
        {"LOF header", true, 10, true, true, true, true, 6},
        {"RAM part, EPROM mode", false, 10, true, true, false, false, 8},
        {"RAM part, EPROM mode, array security", false, 10, true, true, false, true, 9},
        {"RAM part, JTAG disabled", false, 10, true, false, true, false, 6},
        {"no RAM, type 10, array security", false, 10, false, false, true, true, 3},
        {"no RAM, type 5, array security", false, 5, false, false, true, true, 0},
        {"no RAM, type 7, nothing", false, 7, false, false, false, false, 0},
    };
    uint16_t seq = dbqToolOfType(DB_TOOL_SEQUENCER);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the LOF design of the case before. Without both resets the header of the first row
        // would go on answering for the rows that must be computed from the part.
        lfReset();
        dfInfo_LofFile[dfCurrentInfo()] = 0;
        if (c.lof) {
            TestLofHeader h;
            h.optionValue = 6;
            testMakeLofDesign(h);
        }
        dbsPartType(dbPart, c.partType);
        dbPart_IsRam[dbPart] = c.ram;
        dbSetOptBoolVal(seq, "EnableEPROM", c.enableEprom);
        dbSetOptBoolVal(seq, "DisableJTag", c.disableJtag);
        writeSettings(std::string("[programmer]\r\nProgramArraySecu=") + (c.arraySecu ? "TRUE" : "FALSE") + "\r\n");
        dfComputeOptionFlags();
        uint32_t info = dfCurrentInfo();
        EXPECT_EQ(dfInfo_OptionValue[info], c.flags);
        // Bit 8 and bit 1 are independent: 9 sets both predicates, 3 only array security, 8 only
        // the flex bits and 6 neither.
        EXPECT_EQ(dfFlexBitsB(info), (c.flags & 8) != 0);
        EXPECT_EQ(dfArraySecurity(info), (c.flags & 1) != 0);
    }
}

TEST_F(SessionQueries, AnUnknownPartTypeWithArraySecurityEndsTheProgram)
{
    // The message prints the type in hex, 40 being 0x28. Array security has to be on and IsRam off
    // for the type to be examined at all.
    dbsPartType(dbPart, 40);
    dbPart_IsRam[dbPart] = 0;
    writeSettings("[programmer]\r\nProgramArraySecu=TRUE\r\n");
    EXPECT_UT_EXIT(dfComputeOptionFlags(), "DF0313:  Unknown part 0x28");
}

TEST_F(SessionQueries, BaseTypesComeFromThePartOrTheLofHeader)
{
    EXPECT_EQ(dfPartBaseType(), 10u);
    EXPECT_EQ(dfFamilyBaseType(), 6u);
    EXPECT_EQ(dfPackType(), 6u);
    // The three header values differ from each other and from the part's 10, 6 and 6, so a swapped
    // field or a fallback to the part would show.
    TestLofHeader h;
    h.partBaseType = 3;
    h.familyBaseType = 7;
    h.packType = 10;
    testMakeLofDesign(h);
    EXPECT_EQ(dfPartBaseType(), 3u);
    EXPECT_EQ(dfFamilyBaseType(), 7u);
    EXPECT_EQ(dfPackType(), 10u);
    // With no current Info the answer is 0; the part, though still loaded, is not used as a
    // fallback.
    dfFreeInfos();
    EXPECT_EQ(dfPartBaseType(), 0u) << "no current Info";
    EXPECT_EQ(dfPackType(), 0u);
}

TEST_F(SessionQueries, LookupByPositionWarnsForAMissingProgrammerOrSocket)
{
    // One programmer with one socket, and both indexes count from 0. Index (0, 3) finds the
    // programmer but no socket, while (2, 0) already stops at the programmer, hence the two
    // different warnings.
    dfBuildProgs(1);
    dfBuildDuts(dfInfo_fProg[dfCurrentInfo()], 1);
    EXPECT_NE(dfGetDutByIndex(0, 0), DF_NONE);
    testClearMessages();
    EXPECT_EQ(dfGetDutByIndex(0, 3), DF_NONE);
    EXPECT_EQ(testLastMessage(), "DF1801:  No dut for prog 0, dut 3");
    EXPECT_EQ(dfGetDutByIndex(2, 0), DF_NONE);
    EXPECT_EQ(testLastMessage(), "DF1800:  No prog for 2");
}

TEST_F(SessionQueries, FailedSocketsSleepAndFail)
{
    dfBuildProgs(1);
    uint32_t prog = dfInfo_fProg[dfCurrentInfo()];
    dfBuildDuts(prog, 2);
    dfResetProgrammers();
    uint32_t first = dfGetDutByIndex(0, 0), second = dfGetDutByIndex(0, 1);
    dfDut_InUse[first] = dfDut_InUse[second] = 1;
    EXPECT_EQ(dfNumDutsPassed(), 2u);
    // PrevPassed, not Passed, decides who is put to sleep. Sleeping changes no result yet: the
    // second socket counts as failed only after dfFailSleepingDuts.
    dfDut_PrevPassed[second] = 0;
    dfSleepFailedDuts();
    EXPECT_EQ(dfDut_IsSleep[second], 1);
    EXPECT_EQ(dfDut_IsSleep[first], 0);
    EXPECT_EQ(dfProg_HasFailed[prog], 1);
    dfFailSleepingDuts();
    EXPECT_EQ(dfDut_Passed[second], 0);
    EXPECT_EQ(dfNumDutsPassed(), 1u);
    // Only the first socket is still awake, so it alone takes reason 146 and link 12. Together
    // with the sleeper failed above, that makes two not passed.
    dfFailLiveDuts(146, 12, DF_NONE);
    EXPECT_EQ(dfDut_Reason[first], 146);
    EXPECT_EQ(dfDut_FailedDbLink[first], 12u);
    EXPECT_EQ(dfNumDutsNotPassed(), 2u);
    EXPECT_FALSE(dfAllSocketsEmpty());
    // The reason code is what marks a socket as empty; every socket must carry it, and a plain
    // failure such as 146 does not count.
    dfDut_Reason[first] = dfDut_Reason[second] = DF_REASON_EMPTY_SOCKET;
    EXPECT_TRUE(dfAllSocketsEmpty());
}

TEST_F(SessionQueries, FirmEmbeddedBlockValueIsTheSettingOfThePart)
{
    EXPECT_FALSE(dfHasFirmZeb()) << "FNX6A10 has no firm embedded block";
    // The part's flag says whether there is a block; its value comes from the [database] section
    // under the part name followed by SigZeb. A flagged part without that key ends the program.
    dbPart_IsFirmZeb[dbPart] = 1;
    writeSettings("[database]\r\nFNX6A10SigZeb=77\r\n");
    EXPECT_EQ(dfExpectedFirmZeb(), 77u);
    EXPECT_TRUE(dfHasFirmZeb());
    writeSettings("[database]\r\n");
    EXPECT_UT_EXIT(dfExpectedFirmZeb(), "DF1208:  No value found for FNX6A10.");
    TestLofHeader h;
    // The part's flag is still 1 here, so the false below shows that the header takes precedence
    // over the part.
    h.firmZeb = 0;
    testMakeLofDesign(h);
    EXPECT_FALSE(dfHasFirmZeb()) << "a LOF design answers from its header";
}

TEST(BitHelpers, ZeroBitsParityAndLowestBit)
{
    // Both helpers look at the low n bits only. For 0b111 with n = 2 the third bit is ignored: no
    // zero bits remain and two ones give parity 0. The n = 32 row covers the full width, where a
    // plain 32-bit shift by n would be undefined in C++.
    struct Case {
        uint32_t value;
        uint8_t n;
        uint32_t zeroBits, parity;
    } cases[] = {{0b1010, 4, 0b0101, 0}, {0b1011, 4, 0b0100, 1}, {0xFFFFFFFF, 32, 0, 0},
                 {0xF0, 4, 0xF, 0},      {0b111, 2, 0, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(dfZeroBits(c.value, c.n), c.zeroBits);
        EXPECT_EQ(dfParity(c.value, c.n), c.parity);
    }
    // Bit numbers start at 0, so 255 can stand for no bit set.
    EXPECT_EQ(dfLowestSetBit(0x10), 4);
    EXPECT_EQ(dfLowestSetBit(0), 255);
}

TEST_F(SessionQueries, ATimerLogsItsTimesAndAStrayOneWarns)
{
    testClearMessages();
    dfLogTimer(DF_NONE);
    EXPECT_EQ(testLastMessage(), "DF0319:  Timer obj does not exist.");
    // Logging consumes the timer: it writes the start and total time to the log file and then
    // deletes the record, so the id must not be used afterwards.
    uint32_t timer = dfStartTimer("blank check");
    EXPECT_EQ(dfPT_.TimerFirst, timer);
    dfLogTimer(timer);
    EXPECT_EQ(dfPT_.TimerFirst, DF_NONE) << "a logged timer is deleted";
    std::string log = testReadFile(utLogFileName);
    EXPECT_NE(log.find("blank check:  start time : "), std::string::npos);
    EXPECT_NE(log.find("blank check:  total time is "), std::string::npos);
}
