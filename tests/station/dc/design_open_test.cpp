/*
** design_open_test.cpp -- opening designs through the document: the
** refusals before anything is read, the design log, the checks of a loaded
** chip file by a table of tool lines, the title and names, the part enable,
** the LOF file and the sequencer on an opened design.
*/
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "buildpaths.h"
#include "db/dbclasses.h"
#include "db/dblookup.h"
#include "db/dboptions.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "dc/dcdoc.h"
#include "hooks/hooks.h"
#include "dc/dcproviders.h"
#include "dcfixture.h"
#include "df/lofwriter.h"
#include "lf/lfrecords.h"
#include "sq/sqinit.h"
#include "sq/sqrecords.h"

/* The verifier-clean routed FNX6R11 design with every tool of the flow run. */
static const char *const allTools = "tools\n  design 9400\n  packer 9400\n  placer 9400\n  router 9400\n"
                                    "  delay modeler 9400\n  sequencer 9400\nend\n";

// Drives CdcDoc::OnOpenDocument with chip and LOF files written into the test's folder, and checks
// what it refuses, what it logs and what state it leaves. chip() derives a design from one routed
// file by swapping its tools section and cutting later sections; open() runs the document inside a
// protected frame and reports success as one bool. A successful open changes the current folder,
// so a test that opens again from a fresh database first returns to home and calls dbStart.
// Message checks rely on open() clearing the list first, so what remains belongs to that open.
class DesignOpen : public DcStationTest {
protected:
    // Chip files need AdvancedInstall: without it the open stops with DC0203, as the refusal test
    // shows. The folder is kept in home before an open can change the current one, and the tests
    // build their absolute paths and expected log names from it.
    void SetUp() override
    {
        DcStationTest::SetUp();
        dcInstallProviders();
        utIniSetBool("programmer", "AdvancedInstall", true);
        home = testFolder();
    }
    void TearDown() override
    {
        /* the open moves into the design's folder; the test's own folder is removed from there */
        std::filesystem::current_path(home);
        DcStationTest::TearDown();
    }
    /* The routed chip file with its tools section replaced, written as folder/name. */
    /* Sections the loader records as runs of their tools: placement, routes and links. */
    enum { KEEP_ALL = 0, NO_LINKS = 1, NO_ROUTES = 3, NO_PLACEMENT = 7 };
    // The drop values are bit masks, 4 for placement, 2 for routes and 1 for links, and they are
    // cumulative: NO_ROUTES is 3, so links go too, and NO_PLACEMENT is 7, so all three go. This
    // keeps the sections in step with a tools list that lacks the earlier tool.
    std::string chip(const std::string &tools, const std::string &name = "work/design.chp", int drop = KEEP_ALL)
    {
        std::string text = testReadFile(std::string(FENNIC_TEST_DATA) + "/dc/fnx6r11_open.chp");
        // The end of the tools section is the first "end" line after its start; the 4 takes in
        // that line and its newline, so the replacement must bring its own.
        size_t from = text.find("tools\n"), to = text.find("end\n", from) + 4;
        text.replace(from, to - from, tools);
        auto cut = [&text](const char *begin, const char *end) {
            size_t a = text.find(begin), b = text.find(end, a);
            text.erase(a, b - a);
        };
        // The cuts run from the first section to the last because each stops at the heading of the
        // next and leaves it in place. Cutting routes before placement would remove the "route"
        // line that ends the placement cut.
        if (drop & 4) cut("place up\n", "route\n");
        if (drop & 2) cut("route\n", "link\n");
        if (drop & 1) cut("link\n", "checksum");
        std::string path = home + "/" + name;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        testWriteFile(path, text);
        return path;
    }
    /* OnOpenDocument inside the open command's frame: true when the design opened. */
    bool open(const std::string &path)
    {
        // Starts as false and is joined with the frame's result, so a refusal that returns false
        // and one that unwinds out of the call both read as not opened. A test that has to tell
        // them apart uses UT_PROTECT itself.
        bool opened = false;
        testClearMessages();
        bool framed = UT_PROTECT([&] { opened = doc.OnOpenDocument(path.c_str()); });
        return framed && opened;
    }
    std::string home;
    CdcDoc doc;
};

TEST_F(DesignOpen, ChipFileOpensWithLogTitleAndSystemBlock)
{
    utIniSetBool("programmer", "Disable fwVerifyLoad", true);
    // The dot in the folder name checks that the log path swaps the extension of the file and
    // leaves the folder alone: work.old/design.chp gives work.old/design.zpr.
    std::string path = chip(allTools, "work.old/design.chp");
    ASSERT_TRUE(open(path)) << testLastMessage();
    EXPECT_EQ(doc.m_bLof, 0u);
    EXPECT_EQ(doc.m_strLogPath, home + "/work.old/design.zpr");
    EXPECT_EQ(std::filesystem::current_path(), home + "/work.old");
    std::string log = testReadCrLfText(doc.m_strLogPath);
    // The three positions prove the order of the log: the time stamp at offset 0, then the load,
    // then the system block. The section names are searched from the block onwards, so an earlier
    // mention cannot satisfy them.
    size_t stamp = log.find("; Time: "), load = log.find("Load"), block = log.find("Date/Time         :  ");
    EXPECT_EQ(stamp, 0u) << log;
    EXPECT_NE(load, std::string::npos) << log;
    ASSERT_NE(block, std::string::npos) << log;
    EXPECT_LT(load, block);
    for (const char *section : {"SYSTEM:", "MEMORY:", "DRIVE:"}) EXPECT_NE(log.find(section, block), std::string::npos);
    EXPECT_NE(log.find("File              :  " + path + "\n"), std::string::npos);
    EXPECT_NE(log.find("Part type         :  FNX6R11-PL84\n"), std::string::npos);
    doc.SetTitle("design.chp");
    // The name in the title comes from the loaded design's own symbol, followed by the extension
    // and the part with its package. An empty title clears the member instead of giving a bare
    // part name.
    EXPECT_EQ(doc.m_strTitle, "-" + std::string(dbSymText(dbgDesignNameSym(dbDesign))) + ".chp-FNX6R11-PL84");
    doc.SetTitle("");
    EXPECT_EQ(doc.m_strTitle, "");
}

TEST_F(DesignOpen, LoadChecksRefuseByTheFirstFailure)
{
    utIniSetBool("programmer", "Disable fwVerifyLoad", true);
    // The rows also fix which check wins when several would fail. The second row lacks both placer
    // and router and is refused for the placer; the last lacks the placer as well, yet its
    // sequencer 9401 is reported first, so the version comparison comes before the checks for
    // missing tools.
    struct Case {
        const char *tools;
        int drop;
        const char *message;
    } cases[] = {
        {"tools\n  design 9400\n  placer 9400\n  delay modeler 9400\n  sequencer 9400\nend\n", NO_ROUTES,
         "Torbel router must be run before programming a device."},
        {"tools\n  design 9400\n  delay modeler 9400\n  sequencer 9400\nend\n", NO_PLACEMENT,
         "Torbel placer must be run before programming a device."},
        {"tools\n  design 9400\n  placer 9400\n  router 9400\n  delay modeler 9400\nend\n", NO_LINKS,
         "Torbel sequencer must be run before programming a device."},
        {"tools\n  design 9400\n  placer 9400\n  router 9400\n  sequencer 9400\nend\n", KEEP_ALL,
         "Torbel delay modeler must be run before programming a device."},
        {"tools\n  design 9400\n  delay modeler 9400\n  sequencer 9401\nend\n", NO_PLACEMENT,
         "Your .chp file was created with more recent version of Vesmark.\n"
         "Please open your .chp file in Torbel, and go to File -> Save as LOF file.\n"
         "This will create a LOF file that is compatible with this version of Fennic.\n"
         "Load the LOF file to program the Halvorn device."},
    };
    int n = 0;
    // Each row gets a folder of its own, case0, case1 and so on, so no row meets the design or log
    // of an earlier one.
    for (const Case &c : cases) {
        std::filesystem::current_path(home);
        ASSERT_EQ(dbStart(), 0);
        std::string path = chip(c.tools, "case" + std::to_string(n++) + "/design.chp", c.drop);
        EXPECT_FALSE(open(path)) << c.tools;
        EXPECT_EQ(testLastMessage(), c.message) << c.tools;
    }
    /* the same newer sequencer passes when the comparison is switched off */
    std::filesystem::current_path(home);
    ASSERT_EQ(dbStart(), 0);
    utIniSetBool("programmer", "DisableToolsVersionCheck", true);
    std::string newer = allTools;
    // 14 is the length of "sequencer 9400". The other tools stay at 9400 and no section is cut, so
    // the version comparison is the one thing that could refuse this file.
    newer.replace(newer.find("sequencer 9400"), 14, "sequencer 9401");
    EXPECT_TRUE(open(chip(newer, "newer/design.chp"))) << testLastMessage();
}

TEST_F(DesignOpen, PostLoadRunComesBetweenTheLoadAndTheSystemBlock)
{
    std::string path = chip(allTools);
    ASSERT_TRUE(open(path)) << testLastMessage();
    std::string log = testReadCrLfText(doc.m_strLogPath);
    const char *order[] = {"; Time: ", "Fennic in fwRunPrePackFN", "Fennic in cfLoadConstraintFile",
                           "Fennic in scLoadScriptFile", "Verifier begin", "Verifier complete", "Date/Time         :  "};
    // Each search starts where the previous text was found, so a line that appears in the log but
    // too early still fails the test.
    size_t at = 0;
    for (const char *line : order) {
        size_t found = log.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << "\n" << log;
        at = found;
    }
}

/* The opened design's part loads the architecture file the build wrote for it, and every
   consistency check of the sequencer passes on it. */
TEST_F(DesignOpen, OpenedDesignInitialisesTheSequencerOnItsArchitectureFile)
{
    std::string path = chip(allTools);
    ASSERT_TRUE(open(path)) << testLastMessage();
    std::filesystem::copy_file(std::string(FENNIC_DATA_DIR) + "/FNX6R11.bin", home + "/FNX6R11.bin");
    // Set after the open, because the option belongs to the sequencer tool of the database that
    // now holds the design, and before sqInit runs.
    dbSetOptIntVal(dbqToolOfType(DB_TOOL_SEQUENCER), "Debug", 0x200);
    testClearMessages();
    // The messages were cleared just above, so the loop below judges what sqInit itself said: any
    // text other than the mismatched bundles one fails.
    ASSERT_TRUE(UT_PROTECT([] { sqInit(); })) << testLastMessage();
    EXPECT_EQ(sqSequencerBlock.Init, 1);
    for (const TestMessage &m : testMessages())
        EXPECT_EQ(m.text, "Mismatched pass adj bundles") << "port wires beside one-wire supply bundles";
    sqCleanUp();
}

/* Verdicts of the post-load run that refuse the open, though the design's error flag stays clear. */
TEST_F(DesignOpen, FatalOrStoppedVerifierRunRefusesTheOpen)
{
    std::string path = home + "/nogates/design.chp";
    std::filesystem::create_directories(home + "/nogates");
    // The file has a header and a complete tools list but no design content. The checks for
    // missing tools therefore have nothing to refuse, and the verdict comes from the verifier.
    testWriteFile(path, std::string("vrix 5\nfile FNX6R11\n") + allTools);
    EXPECT_FALSE(open(path));
    EXPECT_EQ(testLastMessage(), "Programming has been disabled due to Verifier Errors.\n"
                                 "Use the View | Verifier Messages menu command in\nTorbel for more information.");
    EXPECT_EQ(dbgDesignError(dbDesign), 0) << "a fatal-only run leaves the flag clear";
    /* a stop during the verifier unwinds to the open command's frame, as a stop during the load does */
    std::filesystem::current_path(home);
    ASSERT_EQ(dbStart(), 0);
    /* the user's stop, taken in while the verifier's progress text is shown */
    static bool armed;
    // A static local can be used by the hook's lambda without a capture. It keeps its value
    // between runs of the test body, so it is reset here.
    armed = false;
    // The stop is raised for one exact progress text, which places it inside the verifier and not
    // in the load; armed proves that the text was really shown.
    hkHookTable.progressText = [](const char *text) {
        if (std::string(text) != "Verifying design...") return;
        armed = true;
        utAbortFlag = 1;
    };
    std::string routed = chip(allTools, "stopped/design.chp");
    bool opened = true;
    testClearMessages();
    // open() would turn both outcomes into false, so the frame is used directly: framed must be
    // false, meaning the call never returned normally.
    bool framed = UT_PROTECT([&] { opened = doc.OnOpenDocument(routed.c_str()); });
    EXPECT_FALSE(framed) << "the open command's frame receives the stop";
    EXPECT_TRUE(armed);
    EXPECT_TRUE(testMessages().empty()) << testLastMessage();
    // The hook and the abort flag are global. Left set, they would stop a later test's verifier
    // run in this process.
    hkHookTable.progressText = nullptr;
    utAbortFlag = 0;
}

TEST_F(DesignOpen, RefusalsBeforeAnythingIsRead)
{
    testWriteFile("design.lo", "x");
    testWriteFile("design", "x");
    std::filesystem::create_directory("history");
    // On this platform a backslash is an ordinary character, so this makes one file in the test's
    // folder and no folder named sub. The open still treats the backslash as a separator, and so
    // reports sub as an invalid directory.
    testWriteFile("sub\\x.chp", "x");
    // The type in the first three messages is the last four characters of the name, whether or not
    // they hold a dot: design.lo gives n.lo, design gives sign and history gives tory.
    struct Case {
        const char *name;
        std::string message;
    } cases[] = {
        {"design.lo", "DC0202:  Unknown file type:  n.lo\n" + home + "/design.lo: not a design file; a design is a LOF file (.lof) "
                      "or a chip file (.chp, .vrz)"},
        {"design", "DC0202:  Unknown file type:  sign\n" + home + "/design: not a design file; a design is a LOF file (.lof) or a "
                   "chip file (.chp, .vrz)"},
        {"history", "DC0202:  Unknown file type:  tory\n" + home + "/history: a folder, not a file; a design is a LOF file (.lof) "
                    "or a chip file (.chp, .vrz)"},
        {"absent.chp", "DC0213:  Cannot open file absent.chp.\nNo such file or directory"},
        /* a path through a file: the same first line, the system's other reason */
        {"design.lo/x.chp", "DC0213:  Cannot open file design.lo/x.chp.\nNot a directory"},
    };
    for (const Case &c : cases) {
        EXPECT_FALSE(open(c.name)) << c.name;
        EXPECT_EQ(testLastMessage(), c.message);
        EXPECT_TRUE(doc.m_strLogPath.empty()) << "no design log before the extension is accepted";
    }
    EXPECT_FALSE(open("sub\\x.chp"));
    EXPECT_EQ(testLastMessage(), "DC0201:  Invalid directory " + home + "/sub.");
    /* a compact installation refuses chip files once the log is made */
    utIniSetBool("programmer", "AdvancedInstall", false);
    std::string path = chip(allTools);
    EXPECT_FALSE(open(path));
    EXPECT_EQ(testLastMessage(), "DC0203:  Compact installation does not support chp files.");
    EXPECT_TRUE(std::filesystem::exists(home + "/work/design.zpr"));
}

TEST_F(DesignOpen, LogThatCannotBeCreatedFailsTheOpen)
{
    std::string path = chip(allTools);
    // A folder that already has the log's name makes creating the log fail with "Is a directory",
    // whatever rights the test runs with.
    std::filesystem::create_directories(home + "/work/design.zpr");
    EXPECT_FALSE(open(path));
    // The whole list is scanned because the log's message need not be the last one the failed open
    // leaves.
    bool seen = false;
    for (const TestMessage &m : testMessages())
        seen = seen || m.text == "DC0204:  Unable to open log file " + home +
                                     "/work/design.zpr\nIs a directory: the design is not opened: its log is made "
                                     "beside it, so open it from a folder you can write to";
    EXPECT_TRUE(seen) << testLastMessage();
}

TEST_F(DesignOpen, LofFileOpensWhateverTheExtensionCase)
{
    testLoadPartsText();
    std::string path = home + "/lof/design.LOF";
    std::filesystem::create_directories(home + "/lof");
    testWriteFile(path, testLofFile(testLofBody(testFixtureLof())));
    ASSERT_TRUE(open(path)) << testLastMessage();
    EXPECT_EQ(doc.m_bLof, 1u);
    EXPECT_EQ(doc.m_strLogPath, home + "/lof/design.zpr");
    // Taken after the open, which is what makes the file's header the current one. The title shows
    // the extension in lower case although the file and the argument have .LOF.
    uint32_t header = lfCurrentHeader();
    doc.SetTitle("design.LOF");
    EXPECT_EQ(std::string(lfHeaderDesignName(header)), "design");
    EXPECT_EQ(doc.m_strTitle, "-design.lof-FNX6A10-PL84");
    EXPECT_EQ(std::string(doc.GetPackageName()), "PL84");
    std::string log = testReadCrLfText(doc.m_strLogPath);
    EXPECT_NE(log.find("Part type         :  FNX6A10-PL84\n"), std::string::npos) << log;

    /* a part of a type with a family name: the title names the part the file names */
    TestLof m04 = testFixtureLof();
    // Both records are set to the same part so that the header agrees with itself. Type name and
    // title then differ: KX12X16B against FNX7M04.
    testLofSetHeader(m04, "QA", "FNX7M04");
    testLofSetHeader(m04, "QK", "FNX7M04");
    testWriteFile(home + "/lof/m04.lof", testLofFile(testLofBody(m04)));
    ASSERT_TRUE(open(home + "/lof/m04.lof")) << testLastMessage();
    doc.SetTitle("m04.lof");
    EXPECT_STREQ(doc.GetPartTypeName(), "KX12X16B");
    EXPECT_EQ(doc.m_strTitle, "-m04.lof-FNX7M04-PL84");
}

TEST_F(DesignOpen, PartTypeNamesAndTheDisabledPart)
{
    static const char *const names[] = {"KX8X12", "KX8X12A", "KX8X12B", "KX12X16", "KX12X16B", "KX16X24B", "KX24X32B"};
    // Types count from 1 and the table from 0, so type 5 must give names[4], KX12X16B. The type is
    // written straight into the part record, so no design has to be opened.
    for (uint32_t type = 1; type <= 7; type++) {
        dbsPartType(dbPart, type);
        EXPECT_STREQ(doc.GetPartTypeName(), names[type - 1]);
    }
    // A type outside the named ones falls back to the part's own name in upper case, which the
    // lambda below builds for comparison.
    dbsPartType(dbPart, 9);
    EXPECT_EQ(std::string(doc.GetPartTypeName()), [] {
        std::string s = dbSymText(dbgPartNameSym(dbPart));
        for (char &c : s) c = (char)toupper((unsigned char)c);
        return s;
    }());
    const char *refusal = "DC0209:  Programming of KXC50_CG256 devices\nis not supported in current release.";
    // A refusal needs the first two numbers to be equal, and the last two to be equal or the last
    // to be 0. So 5 against 0 is refused, while 5 against 23 passes.
    EXPECT_UT_ERROR(doc.CheckPartEnabled(17, 17, 23, 23, "KXC50_CG256"), refusal);
    EXPECT_UT_ERROR(doc.CheckPartEnabled(17, 17, 5, 0, "KXC50_CG256"), refusal);
    EXPECT_TRUE(UT_PROTECT([&] { doc.CheckPartEnabled(17, 17, 5, 23, "KXC50_CG256"); })) << "another package";
    EXPECT_TRUE(UT_PROTECT([&] { doc.CheckPartEnabled(16, 17, 23, 23, "KXC50_CG256"); })) << "another part";
    // The key is "Enable" followed by the name passed in the call; setting it lifts the refusal
    // for numbers that were refused above.
    utIniSetBool("programmer", "EnableKXC50_CG256", true);
    EXPECT_TRUE(UT_PROTECT([&] { doc.CheckPartEnabled(17, 17, 23, 23, "KXC50_CG256"); }));
}
