/*
** report_file_test.cpp -- the report file of a programming session: its
** names, the body of a session without devices and of one with results,
** the totals that must add up, and the automatic save.
*/
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "dc/dcreport.h"
#include "dcfixture.h"
#include "df/dfcodes.h"
#include "df/dfrecords.h"
#include "df/dfreset.h"

// Checks what WriteReportFile() puts on disk, from programmer and socket records filled in by
// hand. NextReportFileName() picks the name that WriteReportFile() then uses, so the tests call
// them in that order; AutoSaveReport() does both itself when its setting is on. SetUp resets the
// records and the name counter, and body() cuts off the system block so that the rest can be
// compared exactly. rule is the line of 60 dashes between the report's blocks.
static const std::string rule(60, '-');

class ReportFile : public DcStationTest {
protected:
    void SetUp() override
    {
        DcStationTest::SetUp();
        // Drops records that an earlier test may have built, since their counts would enter this
        // test's totals.
        dfReset();
        /* the names count from 0, as in a process of its own */
        dcResetReportFileNames();
    }
    /* The body after the system block: from the station line on. */
    static std::string body(const std::string &name)
    {
        std::string text = testReadCrLfText(name);
        size_t at = text.find("Station Number");
        // Without a station line the whole text is returned, so a failed comparison shows what was
        // written.
        return at == std::string::npos ? text : text.substr(at);
    }
};

TEST_F(ReportFile, NamesCountOnPastDeletedAndExistingFiles)
{
    NextReportFileName();
    EXPECT_STREQ(dcReportFileName(), "07-03-2026--0.rpt");
    WriteReportFile("", "", "d.chp");
    ASSERT_TRUE(std::filesystem::exists("07-03-2026--0.rpt"));
    std::filesystem::remove("07-03-2026--0.rpt");
    NextReportFileName();
    EXPECT_STREQ(dcReportFileName(), "07-03-2026--1.rpt") << "the counter never goes back";
    // Numbers 2 and 3 are now taken, so the next call steps over both to 4 and leaves the existing
    // files as they were.
    testWriteFile("07-03-2026--2.rpt", "kept");
    testWriteFile("07-03-2026--3.rpt", "kept");
    NextReportFileName();
    EXPECT_STREQ(dcReportFileName(), "07-03-2026--4.rpt");
    EXPECT_EQ(testReadFile("07-03-2026--2.rpt"), "kept");
}

TEST_F(ReportFile, SessionWithoutDevicesReportsNothing)
{
    NextReportFileName();
    WriteReportFile("S1", "L7", "d.chp");
    std::string blockEnd = "\n\n" + rule + "\n\n\n";
    // A total of 0 is a valid session: the percentages come out as 0.00, and an empty failure list
    // gets a line saying so.
    std::string expected = "Station Number :  S1\nLot Number     :  L7\n\n"
                           "\n\nProgramming results: 0 qty\n   qty Pass: 0 (0.00%)\n   qty Fail: 0 (0.00%)\n" +
                           blockEnd + "Failurer mode qty:  \n   NOTHING TO REPORT\n" + blockEnd +
                           "\n\nQA Test results: 0 qty\n   qty Pass: 0 (0.00%)\n   qty Fail: 0 (0.00%)\n" +
                           blockEnd + "QA Test Failurer mode qty:  \n   NOTHING TO REPORT\n" + blockEnd +
                           "Totals by programmer:\n\n\n" + blockEnd;
    EXPECT_EQ(body(dcReportFileName()), expected);
    std::string all = testReadCrLfText(dcReportFileName());
    EXPECT_NE(all.find("File              :  d.chp\n"), std::string::npos);
    EXPECT_EQ(all.find("SYSTEM:"), std::string::npos) << "the report's block is the short one";
    EXPECT_EQ(all.find("<bare LF>"), std::string::npos);
}

TEST_F(ReportFile, ResultsAddUpOverProgrammersAndSockets)
{
    dfBuildProgs(1);
    uint32_t prog = dfInfo_fProg[dfCurrentInfo()];
    // Id 12 and gang 1 print as "12-A", and the hardware revision 2 set below prints as "B".
    dfProg_HwId[prog] = 12;
    dfProg_GangId[prog] = 1;
    dfProg_HwRevNo[prog] = 2;
    // High and low byte print as two decimal numbers: 0x0507 gives 5.7, and 0x010A on the next
    // line gives 1.10.
    dfProg_EeHiBBRevNo[prog] = 0x0507;
    dfProg_EeRevNo[prog] = 0x010A;
    dfProg_AdapterId[prog] = 38;
    dfBuildDuts(prog, 2);
    uint32_t a = dfProg_fDut[prog], b = dfDut_nProgDut[a];
    // Passed plus failed must equal the number of parts, or WriteReportFile() ends the program.
    // Here 3 + 1 = 4, and for the test counts of b 1 + 1 = 2.
    dfDut_NumParts[a] = 4, dfDut_NumPartsPassed[a] = 3, dfDut_NumPartsFailed[a] = 1;
    dfDutNumPartsReason(a)[88] = 1;
    dfDut_NumPartsTest[b] = 2, dfDut_NumPartsTestPassed[b] = 1, dfDut_NumPartsTestFailed[b] = 1;
    dfDutNumPartsTestReason(b)[17] = 1;
    // Reason counts are not held against the pass and fail totals: two failures of code 7 are
    // listed although b has no programmed parts.
    dfDutNumPartsReason(b)[7] = 2;
    NextReportFileName();
    WriteReportFile("S", "L", "d.chp");
    std::string text = body(dcReportFileName());
    const char *lines[] = {
        "Programming results: 4 qty", "   qty Pass: 3 (75.00%)", "   qty Fail: 1 (25.00%)",
        "Failurer mode qty:  ", "   Failed post-verify: 2 qty", "   Failed Verify: 1 qty",
        "QA Test results: 2 qty", "   qty Pass: 1 (50.00%)", "   qty Fail: 1 (50.00%)",
        "QA Test Failurer mode qty:  ", "   Failed QA Test: 1 qty", "Totals by programmer:",
        "   Programmer:  12-A Rev B Fw BB Rev: 5.7 Fw Rev: 1.10",
    };
    size_t at = 0;
    for (const char *line : lines) {
        // The search goes on from the previous hit, so the lines must stand in this order. Code 7
        // is listed before code 88 although it was counted on the second socket.
        size_t found = text.find(std::string(line) + "\n", at);
        ASSERT_NE(found, std::string::npos) << line << "\n" << text;
        at = found;
    }
    EXPECT_NE(text.find("   Adapter:  KA-PQ240\n"), std::string::npos);
    std::string sockets = "      Socket " + std::to_string(dfDut_Number[a]) + ":  pass 3  fail 1     pass 0  fail 0\n" +
                          "      Socket " + std::to_string(dfDut_Number[b]) + ":  pass 0  fail 0     pass 1  fail 1\n";
    EXPECT_NE(text.find("                  Programming        QA Test       \n"
                        "                ----------------   ----------------\n" + sockets),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("NOTHING TO REPORT"), std::string::npos);
}

TEST_F(ReportFile, ProgrammerWithoutAdapterIsReportedAsSuch)
{
    dfBuildProgs(1);
    uint32_t prog = dfInfo_fProg[dfCurrentInfo()];
    // Id 7 is reported as no adapter. No sockets are built here, yet the column heads are still
    // written.
    dfProg_AdapterId[prog] = 7;
    NextReportFileName();
    WriteReportFile("S", "L", "d.chp");
    std::string text = body(dcReportFileName());
    EXPECT_NE(text.find("   Adapter:  (no adapter attached)\n"
                        "                  Programming        QA Test       \n"),
              std::string::npos)
        << text;
}

TEST_F(ReportFile, CountsThatDoNotAddUpEndTheProgram)
{
    dfBuildProgs(1);
    uint32_t prog = dfInfo_fProg[dfCurrentInfo()];
    dfBuildDuts(prog, 1);
    uint32_t dut = dfProg_fDut[prog];
    NextReportFileName();
    dfDut_NumParts[dut] = 2, dfDut_NumPartsPassed[dut] = 2, dfDut_NumPartsFailed[dut] = 1;
    EXPECT_UT_EXIT(WriteReportFile("S", "L", "d.chp"), "DCxxxx: Programming Pass 2 + Fail 1 does not match Total 2");
    // Makes the programming counts add up again (2 + 0 = 2), so that the mismatch left is in the
    // test counts, 0 + 0 against 1.
    dfDut_NumPartsFailed[dut] = 0;
    dfDut_NumPartsTest[dut] = 1;
    EXPECT_UT_EXIT(WriteReportFile("S", "L", "d.chp"), "DCxxxx: Test Device Pass 0 + Fail 0 does not match Total 1");
}

TEST_F(ReportFile, AutoSaveOnlyWhenSaveReportFileIsSet)
{
    // With the setting off no name is picked, so the name is still empty after the call.
    AutoSaveReport("S", "L", "d.chp");
    EXPECT_STREQ(dcReportFileName(), "");
    EXPECT_TRUE(testMessages().empty());
    utIniSetBool("programmer", "SaveReportFile", true);
    AutoSaveReport("S", "L", "d.chp");
    EXPECT_STREQ(dcReportFileName(), "07-03-2026--0.rpt");
    EXPECT_TRUE(std::filesystem::exists("07-03-2026--0.rpt"));
    EXPECT_EQ(testLastMessage(), "Report file was saved as 07-03-2026--0.rpt.");
}
