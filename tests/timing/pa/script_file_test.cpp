/*
** script_file_test.cpp -- the script file <design>.jsc: the written file
** read back, the language by a table of texts, the errors and the lines
** they name, the joining of list lines, and the post-load run's read of
** the design's script file.
*/
#include "buildpaths.h"
#include "scfixture.h"

#include <filesystem>
#include <regex>

#include "db/startfixture.h"
#include "fw/fwrundc.h"
#include "ls/lsload.h"

namespace {

// Takes scripts through their text form in both directions: scripts built by calls are written to
// scdesign.jsc and read back, and texts are parsed directly or from a file. Results are compared
// as command texts, so values are equal when they print the same. The tests work on the module's
// one script list, which is why counts and restarts matter. The last test lets the post-load run
// find and read the file of a loaded design.
class ScriptFile : public ScScripts {
protected:
    /* The script file's text as written, CR LF read as LF. */
    static std::string written(void) { return testReadCrLfText("scdesign.jsc"); }
    /* A header script for the parses of texts. */
    static uint32_t header(const char *comment)
    {
        // The parse gives the script it creates the type, name and comment of this one, so the
        // tests expect "head" again in the result.
        return scCreateScript(SC_SCRIPT_PATH_ANALYZER, "head", comment);
    }
};

} // namespace

TEST_F(ScriptFile, WrittenFileReadsBackToTheSameScripts)
{
    uint32_t def = scCreateScript(SC_SCRIPT_PATH_ANALYZER_DEF, "defaults", "set by hand");
    scAddCommandOperand(def, SC_CMD_MAX_PATHS, scNewIntOperand(50));
    // Delays are written with one decimal, so 12.34 comes back as 12.3.
    scAddCommandOperand(def, SC_CMD_DELAY, scNewFloatOperand(12.34f));
    scAddCommandOperand(def, SC_CMD_FIND_MAX, scNewBoolOperand(1));
    // The added command is returned so that a second kind can be appended to it; both then stand
    // on one line of the file.
    uint32_t types = scAddCommandOperand(def, SC_CMD_ADD_START_TYPE, scNewKindOperand(SC_OP_CLOCKS));
    scaCommandOperand(types, scNewKindOperand(SC_OP_ZEB_PADS));
    scAddCommandOperand(def, SC_CMD_SUB_STOP_TYPE, scNewKindOperand(SC_OP_RAMS));
    // An empty comment gives no Comment line in the file and reads back as SC_NONE.
    uint32_t run = scCreateScript(SC_SCRIPT_PATH_ANALYZER, "run", "");
    /* two commands of one list code, one after the other, come back joined */
    scAddCommandOperand(run, SC_CMD_ADD_START_NET, scNewStringOperand("a/b.c"));
    scAddCommandOperand(run, SC_CMD_ADD_START_NET, scNewStringOperand("clk*"));
    scAddCommandOperand(run, SC_CMD_CLOCK_CONSTRAINT, scNewBoolOperand(0));
    scAddCommandOperand(run, SC_CMD_SAVE_PATHS, scNewStringOperand("paths.txt"));
    scAddCommand(run, SC_CMD_RUN);
    scWriteScriptFile();

    std::string text = written();
    // regex_match has to cover the whole text, so an extra or missing line fails too. Only the
    // date and time may vary, with a blank allowed in front of a one-digit day.
    std::regex head("# This is script file scdesign\\.jsc\n"
                    "# Created by Torbel 9\\.4 Release Build1 on [A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9]\\d "
                    "\\d\\d:\\d\\d:\\d\\d \\d{4}\n\n"
                    "Script \"defaults\"\nType PathAnalyzerDef\nComment \"set by hand\"\n"
                    "MaxPaths 50\nDelay 12\\.3\nFindMax TRUE\nAddStartType Clocks Zeb Pads\nSubStopType RAMs\n\n"
                    "Script \"run\"\nType PathAnalyzer\n"
                    "AddStartNet \"a/b\\.c\"\nAddStartNet \"clk\\*\"\nClockConstraint FALSE\n"
                    "SavePaths \"paths\\.txt\"\nRun\n\n");
    EXPECT_TRUE(std::regex_match(text, head)) << text;

    scStart();
    ASSERT_TRUE(scReadScriptFile()) << testLastMessage();
    std::vector<uint32_t> read = scripts();
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(name(read[0]), "defaults");
    EXPECT_EQ(scgScriptType(read[0]), SC_SCRIPT_PATH_ANALYZER_DEF);
    EXPECT_STREQ(dbSymText(scgScriptCommentSym(read[0])), "set by hand");
    EXPECT_EQ(commands(read[0]), (std::vector<std::string>{"MaxPaths 50", "Delay 12.3", "FindMax TRUE",
                                                           "AddStartType Clocks Zeb Pads", "SubStopType RAMs"}));
    EXPECT_EQ(name(read[1]), "run");
    EXPECT_EQ(scgScriptType(read[1]), SC_SCRIPT_PATH_ANALYZER);
    EXPECT_EQ(scgScriptCommentSym(read[1]), SC_NONE);
    EXPECT_EQ(commands(read[1]), (std::vector<std::string>{"AddStartNet \"a/b.c\" \"clk*\"", "ClockConstraint FALSE",
                                                           "SavePaths \"paths.txt\"", "Run"}));
}

TEST_F(ScriptFile, CommandTextsOfTheLanguage)
{
    struct Case {
        const char *text;
        std::vector<std::string> commands; /* empty with an error */
        const char *error;                 /* the message, or null */
    };
    // Where a value may be repeated the last one wins, as 20 in "MaxPaths 10 20". An integer alone
    // serves as a delay, but one after a decimal number is an error. "Zeb Pads" is one kind only
    // with a single blank between the words, while "zebs PADS" is two kinds. A net list without
    // names leaves no command. Blank lines count towards the line an error names, and 2147483647
    // is the largest integer taken.
    const Case cases[] = {
        {"MaxPaths 10 20", {"MaxPaths 20"}, nullptr},
        {"Delay 3", {"Delay 3.0"}, nullptr},
        {"Delay .5 5.", {"Delay 5.0"}, nullptr},
        {"Delay 1.5 2", {}, "SC0200: Syntax error at approximately line 1"},
        {"FindMax 0", {"FindMax FALSE"}, nullptr},
        {"FindMax 7", {"FindMax TRUE"}, nullptr},
        {"FindMax true true", {"FindMax TRUE"}, nullptr},
        {"SHOWCONSTRAINED False\ncasesensitive TRUE", {"ShowConstrained FALSE", "CaseSensitive TRUE"}, nullptr},
        {"ShowConstrained true false", {}, "SC0200: Syntax error at approximately line 1"},
        {"addstarttype CLOCKS Rams ffs\nSubStopType ZEB PADS Vmbs zebs PADS",
         {"AddStartType Clocks RAMs FFs", "SubStopType Zeb Pads VMBs ZEBs Pads"}, nullptr},
        {"AddStopType Zeb  Pads", {}, "SC0200: Syntax error at approximately line 1"},
        {"Run\nSubStopType Clocks", {}, "SC0200: Syntax error at approximately line 2"},
        {"AddStartNet a\nAddStartNet \"b c\"", {"AddStartNet \"a\" \"b c\""}, nullptr},
        {"AddStopNet 1.5e3 * x/y:z? a\\b", {"AddStopNet \"1.5e3\" \"*\" \"x/y:z?\" \"a\\b\""}, nullptr},
        {"SubClockStopNet\nRun", {"Run"}, nullptr},
        {"SavePaths out.txt\nAddClockStartNet c1", {"SavePaths \"out.txt\"", "AddClockStartNet \"c1\""}, nullptr},
        {"# a comment\n\tRun # after\n+ - [ ]\r\nRUN", {"Run", "Run"}, nullptr},
        {"Run\n\nMaxPaths x", {}, "SC0200: Syntax error at approximately line 3"},
        {"MaxPaths 2147483647", {"MaxPaths 2147483647"}, nullptr},
        {"Run\nMaxPaths 2147483648", {}, "SC0200: Syntax error at approximately line 2"},
        {"Run\nAddStartNet \"open", {}, "SC0200: Line 2: Unterminated string \"open"},
    };
    // The whole table runs without and with a header comment, as neither the commands nor the
    // errors may depend on it.
    for (const char *comment : {"", "with a comment"}) {
        SCOPED_TRACE(comment);
        for (const Case &c : cases) {
            SCOPED_TRACE(c.text);
            uint32_t head = header(comment);
            // Taken after the header script is made, so the list includes it: a good text adds
            // exactly one script, and a failed one has to leave the list as it was.
            std::vector<uint32_t> before = scripts();
            testClearMessages();
            uint32_t s = scParseScriptText(head, c.text);
            if (c.error) {
                EXPECT_EQ(s, SC_NONE);
                EXPECT_EQ(testLastMessage(), c.error);
                EXPECT_EQ(scripts(), before);
            } else {
                ASSERT_NE(s, SC_NONE) << testLastMessage();
                EXPECT_EQ(name(s), "head");
                EXPECT_EQ(scgScriptType(s), SC_SCRIPT_PATH_ANALYZER);
                EXPECT_STREQ(dbSymText(scgScriptCommentSym(s)), comment);
                EXPECT_EQ(commands(s), c.commands);
                EXPECT_EQ(scripts().size(), before.size() + 1);
            }
        }
    }
    /* no temporary file is left beside the design */
    for (const std::string &entry : testFolderEntries(testFolder())) EXPECT_NE(entry[0], '~') << entry;
}

TEST_F(ScriptFile, ListLinesJoinUntilTheTextReachesEightyCharacters)
{
    std::string text;
    // The command's name takes 11 characters and each quoted net with its blank 13. Five nets give
    // 76, still under 80, so the sixth joins and makes 89; the seventh then starts a second
    // command.
    for (int i = 0; i < 7; i++) text += "AddStartNet n000000001\n";
    uint32_t s = scParseScriptText(header(""), text.c_str());
    std::vector<std::string> texts = commands(s);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].size(), 89u);
    EXPECT_EQ(texts[1], "AddStartNet \"n000000001\"");
}

TEST_F(ScriptFile, WholeFilesAndTheirErrors)
{
    struct Case {
        std::string file;
        size_t scripts;    /* scripts read */
        const char *error; /* the message, or null */
    };
    const std::string big(2000, 'n');
    const Case cases[] = {
        /* a word or a string past the token buffer: the read fails as after a syntax error */
        {"Script a\nType PathAnalyzer\nRun\nAddStartNet " + big + "\n", 0,
         "SC0200: Token buffer overflow at approximately line 4"},
        {"Script a\nType PathAnalyzer\nAddStartNet \"" + big + "\"\n", 0,
         "SC0200: Token buffer overflow at approximately line 3"},
        {"# only comments\n\n   \n# and blanks\n", 0, nullptr},
        {"", 0, nullptr},
        {"Script a\nType PathAnalyzerDef\nScript \"b\"\ntype pathanalyzer\nRun\n", 2, nullptr},
        {"Script a\nRun\n", 0, "SC0200: Syntax error at approximately line 2"},
        {"Script a\nComment c\nType PathAnalyzer\n", 0, "SC0200: Syntax error at approximately line 2"},
        {"Script a\nType pathanalyzerdef\n", 0, "SC0200: Syntax error at approximately line 2"},
        /* a read that fails keeps none of its scripts */
        {"Script a\nType PathAnalyzer\nRun\nScript b\nType PathAnalyzer\nDelay 1.5 2\n", 0,
         "SC0200: Syntax error at approximately line 6"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file.substr(0, 60));
        // The count below covers the whole list, so the module is restarted to keep the scripts of
        // the previous case out of it.
        scStart();
        testWriteFile("scdesign.jsc", c.file);
        testClearMessages();
        EXPECT_EQ(scReadScriptFile(), c.error == nullptr);
        EXPECT_EQ(scripts().size(), c.scripts);
        if (c.error) {
            EXPECT_EQ(testLastMessage(), c.error);
        }
    }
    std::filesystem::remove("scdesign.jsc");
    // A missing file is reported by false, unlike an empty one, which reads successfully with no
    // scripts.
    EXPECT_FALSE(scReadScriptFile());
    EXPECT_TRUE(scripts().empty());
}

TEST_F(ScriptFile, AnUnopenableFileIsNotWritten)
{
    // A folder under the file's name makes the open for writing fail. The write then has to give
    // up, leaving the folder in place and scFile at UT_NO_FILE.
    std::filesystem::create_directory("scdesign.jsc");
    scCreateScript(SC_SCRIPT_PATH_ANALYZER, "run", "");
    scWriteScriptFile();
    EXPECT_TRUE(std::filesystem::is_directory("scdesign.jsc"));
    EXPECT_EQ(scFile, UT_NO_FILE);
}

namespace {

// Module Script is not open under this fixture, unlike under ScScripts, so the test can see the
// post-load run open it.
class ScriptLoad : public InstalledProgram {};

} // namespace

TEST_F(ScriptLoad, PostLoadRunReadsTheDesignsScriptFile)
{
    ASSERT_EQ(dbStart(), 0);
    utSetLogFile("design.zpr");
    std::string path = std::string(FENNIC_TEST_DATA) + "/ls/fnx6r11_routed.chp";
    ASSERT_EQ(lsLoadFile(path.c_str()), 5) << testLastMessage();
    std::string jsc = scScriptFileName();
    ASSERT_FALSE(jsc.empty());
    testWriteFile(jsc, "Script \"loaded\"\nType PathAnalyzer\nMaxPaths 5\nRun\n");
    // Emptied after the load so that the search at the end sees what the run logs, not what the
    // load did.
    testWriteFile("design.zpr", "");
    EXPECT_FALSE(scIsOpen());
    // -3 marks an exit thrown out of the run. Only that fails the test; the value fwVerifyLoad
    // returns is not checked further.
    int32_t result = -2;
    try {
        UT_PROTECT([&] { result = fwVerifyLoad(0, 1); });
    } catch (const TestExit &) {
        result = -3;
    }
    EXPECT_NE(result, -3);
    EXPECT_TRUE(scIsOpen());
    uint32_t s = scFindScriptByName("loaded");
    ASSERT_NE(s, SC_NONE);
    EXPECT_EQ(ScScripts::commands(s), (std::vector<std::string>{"MaxPaths 5", "Run"}));
    EXPECT_EQ(testReadCrLfText("design.zpr").find("Fennic in scLoadScriptFile"), std::string::npos);
    scClose();
}
