/*
** report_frame_test.cpp -- the design report's file: its sections in order
** with their switches, the design information, the editor launch, the
** path-analyzer warning, failures inside the report and the block save's
** report slot.
*/
#include "reportfixture.h"

#include <fstream>
#include <regex>
#include <sys/stat.h>
#include <unistd.h>

#include "db/dbnames.h"
#include "db/dbtables.h"
#include "hooks/hooks.h"
#include "dc/dcproviders.h"
#include "eu/euinfo.h"
#include "eu/eusavedlg.h"
#include "eu/eutools.h"
#include "fwreport/fwreport.h"
#include "pu/puddr.h"

namespace {

// Drives fwWriteReport over the small routed design and checks what it leaves behind: the text of
// routed.rpt, the messages, the log, the report handle and the folder's files. A test starts with
// no tool marked as run and the three switches off, then changes tool versions, options or files
// before it writes the report and reads it back through report(). The file names are fixed and
// follow the design name "routed" that the base fixture sets, so leftovers are removed before and
// after each test. Only the percent texts are tested without writing a report.
class ReportFrame : public ReportRouted {
  protected:
    void SetUp() override
    {
        // Must come first: the switches are options of the system tool, which exists only once the
        // base has built the design.
        ReportRouted::SetUp();
        std::remove("routed.rpt");
        // A leftover chip file under either name would turn "CHIP Last Updated: N/A" into a date
        // and break the exact comparison of the whole report.
        std::remove("routed.chp");
        std::remove("routed.CHP");
        switches(false, false, false);
        utIniSetString("Debug", "ShowATVG", "FALSE");
    }
    void TearDown() override
    {
        std::remove("routed.rpt");
        std::remove("routed.chp");
        std::remove("routed.CHP");
        ReportRouted::TearDown();
    }
    static void switches(bool timing, bool pins, bool removed)
    {
        uint16_t system = dbqToolOfType(DB_TOOL_SYSTEM);
        dbSetOptBoolVal(system, "TimingReport", timing);
        dbSetOptBoolVal(system, "ReportPinInfo", pins);
        dbSetOptBoolVal(system, "ReportDeletedNets", removed);
    }
    static std::string report(void) { return testReadCrLfText("routed.rpt"); }
    // Matches the whole message text, so a message with anything added before or after does not
    // count.
    static bool shown(const std::string &text)
    {
        for (const TestMessage &m : testMessages())
            if (m.text == text) return true;
        return false;
    }
};

// "<date>" is what withoutDates puts in for a well-formed date; a date of any other form stays in
// the text and the comparison fails.
const char *designInfoHead = "++++++++++++++++++++++\n"
                             "| Design Information |\n"
                             "++++++++++++++++++++++\n"
                             "Design:            routed\n"
                             "Torbel Version:    Torbel 9.4 Release Build1\n"
                             "Report Generated:  <date>\n";

TEST_F(ReportFrame, WholeReportWithEverySwitchOff)
{
    /* SpeedGrade "<Unspecified>" names no grade: grade "0" */
    dbsDesignPack(dbDesign, dbqPackName("PL84"));
    fwWriteReport(false);
    std::string text = withoutDates(report());
    // One exact comparison pins the order of the sections, their blank lines and the notices
    // printed in place of switched-off or undetermined parts.
    EXPECT_EQ(text, std::string(designInfoHead) +
                        "CHIP Last Updated: N/A\n"
                        "Part Type:         FNX6A10\n"
                        "Speed Grade:       0\n"
                        "Operating Range:   Commercial\n"
                        "Package Type:      84 PIN PLCC\n"
                        "Link Check Sum: Undetermined: sequencer has not yet been run\n\n"
                        "+++++++++++++++++++++++++++\n"
                        "| Utilization Information |\n"
                        "+++++++++++++++++++++++++++\n"
                        "Cell utilization undetermined:  packer or technology mapper has not yet been run\n"
                        "Routing/Pontrel resource utilization undetermined:  router has not yet been run\n"
                        "\n\n"
                        "++++++++++++++++++++++++++++++\n"
                        "| Tools run on design routed |\n"
                        "++++++++++++++++++++++++++++++\n"
                        "\n\n"
                        "+++++++++++++\n"
                        "| Pin Table |\n"
                        "+++++++++++++\n"
                        "Display Pin Info option is FALSE.\nPin information will not be displayed.\n\n"
                        "++++++++++++++++++++\n"
                        "| Fixed Flip Flops |\n"
                        "++++++++++++++++++++\n"
                        "None\n\n\n"
                        "+++++++++++++++++++\n"
                        "| Fixed RAM cells |\n"
                        "+++++++++++++++++++\n"
                        "None\n\n\n"
                        "+++++++++++++++++++\n"
                        "| Fixed VMB cells |\n"
                        "+++++++++++++++++++\n"
                        "None\n\n\n"
                        "+++++++++++++++++++++++++++++++++++++\n"
                        "| Nets Removed by Technology Mapper |\n"
                        "+++++++++++++++++++++++++++++++++++++\n"
                        "Removed Nets option is FALSE.\nRemoved Nets information will not be displayed.\n\n"
                        "\n\n++++++++++  The end of report file  ++++++++++\n");
    EXPECT_NE(testReadCrLfText(utLogFileName).find("Report file routed.rpt created."), std::string::npos);
}

TEST_F(ReportFrame, TimingPartOnlyWhenTheDelayModelerRanAndTheSwitchIsOn)
{
    // Each of the first two cases lacks one condition, a run delay modeler or the switch; only
    // {9400, true} has both and reaches the timing part.
    struct Case {
        uint16_t delayModeler;
        bool timing, reached;
    } cases[] = {{0, true, false}, {9400, false, false}, {9400, true, true}};
    for (const Case &c : cases) {
        dbsToolVersion(dbqToolOfType(DB_TOOL_DELAY_MODELER), c.delayModeler);
        switches(c.timing, false, false);
        fwWriteReport(false);
        const std::string text = report();
        /* the timing part always ends its results with the clock matrix */
        EXPECT_EQ(text.find("Inter Clock Domain Delay Matrix") != std::string::npos, c.reached)
            << c.delayModeler << " " << c.timing;
        if (!c.reached) {
            // Leaving off the first letter lets one search catch both "Timing" and "timing".
            EXPECT_EQ(text.find("iming"), std::string::npos) << "no timing text, no notice";
        }
    }
}

TEST_F(ReportFrame, ChipFileDateFromEitherNameElseNA)
{
    struct Case {
        const char *file; /* written before the report, nullptr for none */
        bool dated;
    } cases[] = {{"routed.chp", true}, {"routed.CHP", true}, {nullptr, false}};
    // Both names are removed on each pass, so the date can only come from the file this case
    // wrote.
    for (const Case &c : cases) {
        std::remove("routed.chp");
        std::remove("routed.CHP");
        if (c.file) testWriteFile(c.file, "chip");
        fwWriteReport(false);
        // Kept in a named string because the match results point into it.
        std::string text = report();
        std::smatch m;
        // An ASSERT, since m[1] below is meaningful only after a match.
        ASSERT_TRUE(std::regex_search(text, m, std::regex("CHIP Last Updated: (.*)\n")));
        // Accepts the form "Mon Jan  5 09:07:03 2024", where a one-digit day is padded with a
        // space; the value itself is not checked.
        if (c.dated)
            EXPECT_TRUE(std::regex_match(m[1].str(), std::regex("[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9]\\d \\d{2}:\\d{2}:\\d{2} \\d{4}")))
                << c.file << ": " << m[1];
        else
            EXPECT_EQ(m[1].str(), "N/A");
    }
}

TEST_F(ReportFrame, PercentTexts)
{
    // A total of 0 gives "0.0" instead of a division by zero, 2/3 shows rounding (66.67 to
    // "66.7"), and the largest 32-bit pair would overflow if the percentage were multiplied out in
    // 32 bits.
    struct Case {
        uint32_t used, total;
        const char *text;
    } cases[] = {{5, 0, "0.0"}, {1, 3, "33.3"}, {2, 3, "66.7"}, {4294967295u, 4294967295u, "100.0"}};
    for (const Case &c : cases) EXPECT_STREQ(fwPercentText(c.used, c.total), c.text) << c.used << "/" << c.total;
}

TEST_F(ReportFrame, SequencerRunGivesTheLinkChecksum)
{
    // A nonzero version marks the sequencer as run, which replaces the "Undetermined" line with a
    // lower-case hex sum; the sum's value is left open.
    dbsToolVersion(dbqToolOfType(DB_TOOL_SEQUENCER), 9400);
    fwWriteReport(false);
    EXPECT_TRUE(std::regex_search(report(), std::regex("\nLink Check Sum:    [0-9a-f]+\n\n\n")));
}

TEST_F(ReportFrame, OpenPathAnalyzerWarnsAndLeavesTimingOut)
{
    // With the modeler run and the switch on, the open path analyzer is the only thing left to
    // keep the timing out.
    dbsToolVersion(dbqToolOfType(DB_TOOL_DELAY_MODELER), 9400);
    switches(true, false, false);
    puStart();
    fwWriteReport(false);
    puStop();
    EXPECT_TRUE(shown("Report file does not contain timing information since\nthe path analyzer is still open."));
    EXPECT_NE(report().find("The end of report file"), std::string::npos);
}

TEST_F(ReportFrame, EditorStartsWithTheFileName)
{
    /* a recording editor: writes its arguments to a file */
    std::string editor = testFolder() + "/recordeditor.sh";
    testWriteFile(editor, "#!/bin/sh\necho \"$@\" > " + testFolder() + "/editor-args.txt\n");
    chmod(editor.c_str(), 0755);
    std::string args = testFolder() + "/editor-args.txt";
    // An argument file from an earlier run would look like a launch.
    std::remove(args.c_str());
    utIniSetString("Tools", "TextEditor", editor.c_str());

    fwWriteReport(false);
    // That nothing starts can only be seen by waiting: an editor launched by mistake gets 0.3 s to
    // write its file.
    usleep(300000);
    EXPECT_EQ(testReadFile(args), "") << "no editor without openEditor";

    fwWriteReport(true);
    std::string got;
    // Polls for up to 100 x 50 ms = 5 s and stops at the first content; a file the shell has
    // created but not yet filled reads as empty and is tried again.
    for (int i = 0; i < 100 && got.empty(); i++) {
        usleep(50000);
        got = testReadFile(args);
    }
    // The line end comes from the script's echo, so the file name is the only argument.
    EXPECT_EQ(got, "routed.rpt\n");

    utIniSetString("Tools", "TextEditor", (testFolder() + "/no-such-editor").c_str());
    testClearMessages();
    // The earlier calls left a complete report, so it is removed to prove that the one read below
    // was written by this call.
    std::remove("routed.rpt");
    fwWriteReport(true);
    bool launchFailed = false;
    for (const TestMessage &m : testMessages())
        if (m.text.rfind("UT1000: Failed to launch program", 0) == 0) launchFailed = true;
    EXPECT_TRUE(launchFailed);
    EXPECT_NE(report().find("The end of report file"), std::string::npos) << "the report is written first";
    EXPECT_EQ(fwReportFile, FW_REPORT_NO_FILE);
    std::remove(editor.c_str());
    std::remove(args.c_str());
}

TEST_F(ReportFrame, FailingSectionLeavesTheOldReportAndClosesTheFile)
{
    testWriteFile("routed.rpt", "old report\r\n");
    // With this router tool and its option the report ends in TestExit instead of completing.
    uint16_t router = addTool(DB_TOOL_ROUTER, "router", 9400);
    addOpt(router, "Seed", DB_OPT_UINT, 4);
    // Static because the hooks are lambdas without captures, and set to 0 separately so that a
    // repeated run in the same process starts afresh.
    static int waits;
    waits = 0;
    // The first hook adds one and the second takes one off, so a busy period left open by the exit
    // would leave the count at 1.
    hkInstallTimerHooks([] { waits++; }, [] { waits--; }, nullptr, nullptr, nullptr);
    EXPECT_THROW(fwWriteReport(false), TestExit);
    hkInstallTimerHooks(nullptr, nullptr, nullptr, nullptr, nullptr);
    // Read raw, without line-end conversion, so the old file must be unchanged byte for byte.
    EXPECT_EQ(testReadFile("routed.rpt"), "old report\r\n");
    EXPECT_EQ(fwReportFile, FW_REPORT_NO_FILE);
    EXPECT_EQ(waits, 0) << "the busy period ends";
    std::vector<std::string> entries = testFolderEntries(".");
    // The trailing dot spares routed.rpt itself and catches any file named after it with a further
    // suffix, such as a partly written report.
    for (const std::string &e : entries) EXPECT_EQ(e.find("routed.rpt."), std::string::npos) << e;
}

TEST_F(ReportFrame, BlockSaveVersionCheckWritesTheReport)
{
    // Emptied first so that a function left in the slot by earlier code cannot make the test pass.
    euWriteReportFn = nullptr;
    dcInstallProviders();
    // The design says "1.0" and the block information "2.0", which gives the check a version
    // change to act on.
    dbsDesignZebVerSym(dbDesign, dbBuildSym("1.0"));
    snprintf(ZebBlockInfo.Version, sizeof ZebBlockInfo.Version, "2.0");
    // Answers yes to any question, so the check runs on without a user.
    utSetMessageYesNoCallback([](const char *) { return true; });
    euCheckVersionChange();
    // Puts the test callbacks back in place of the always-yes answer.
    testInstallCallbacks();
    EXPECT_NE(report().find("The end of report file"), std::string::npos);
}

} // namespace
