/*
** The start-up rules without windows: where fenx.ini is looked for, which
** folder gets the program log, and how the two debug switches are made to
** agree.
*/
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "dc/dcapp.h"
#include "dc/dcstart.h"
#include "dcfixture.h"
#include "platform/plprofile.h"

namespace fs = std::filesystem;

namespace {

/* A fresh application record with the executable in <test>/bin. */
class StartRules : public ::testing::Test {
protected:
    // Declared as a member so that it outlives the test body. The functions under test write into
    // it through dcSetApp, and the tests read their results back from its fields.
    dcAppState app;
    std::string bin;
    void SetUp() override
    {
        // Must come before dcInitExeDir, which stores its result in the registered record.
        dcSetApp(&app);
        bin = testFolder() + "/bin";
        fs::create_directories(bin);
        // Only the path text matters here, since no file named fennic is ever created in the
        // folder.
        dcInitExeDir((bin + "/fennic").c_str());
        // Puts the fixed data folder below the test folder, so the expected path does not depend
        // on the user's own setting.
        setenv("XDG_DATA_HOME", (testFolder() + "/share").c_str(), 1);
    }
    void TearDown() override
    {
        // The record dies with the fixture, so the global pointer to it is dropped first.
        dcSetApp(nullptr);
        // Choosing a log folder and restoring the last folder both change the current folder of
        // the whole process, so the next test gets a known one.
        chdir(testFolder().c_str());
    }
};

TEST_F(StartRules, ExecutableFolderIsThePathBeforeItsName)
{
    // The last slash goes too: <test>/bin/fennic gives <test>/bin.
    EXPECT_STREQ(app.dcExeDir, bin.c_str());
}

TEST_F(StartRules, IniPathOrderDataBesideExecutableThenFixedFolderWinIniWins)
{
    std::string fixed = testFolder() + "/share/fennic/data";
    EXPECT_EQ(dcFixedDataDir(), fixed);
    struct Case {
        bool iniBeside;      /* fenx.ini in <bin>/data */
        const char *winIni;  /* "ini-path" of section "fenx", null for none */
        std::string folder;  /* expected data folder */
    } cases[] = {
        {false, nullptr, fixed},
        {true, nullptr, bin + "/data"},
        {true, "/opt/station", "/opt/station"},
        {false, "/opt/station", "/opt/station"},
    };
    for (const Case &c : cases) {
        // Emptied for each case, or the fenx.ini written for the second and third cases would
        // still be there in the fourth. The folder itself is always made again, so the first case
        // shows that an empty data folder beside the executable is not enough to be chosen.
        fs::remove_all(bin + "/data");
        fs::create_directories(bin + "/data");
        if (c.iniBeside) testWriteFile(bin + "/data/fenx.ini", "[programmer]\r\n");
        plWriteProfileString("fenx", "ini-path", c.winIni);
        // Sets both the data folder and utIniFile, which have to name the same place. The test
        // never creates /opt/station, yet expects it to be taken as given.
        dcInitIniPath();
        EXPECT_EQ(std::string(app.dcDataDir), c.folder) << c.iniBeside << " " << (c.winIni ? c.winIni : "-");
        EXPECT_EQ(std::string(utIniFile), c.folder + "/fenx.ini");
    }
}

TEST_F(StartRules, LogFolderCandidatesInOrderWithTempVariablesInAnyCase)
{
    // Environment names are case-sensitive here, so each spelling is a variable of its own, and
    // one inherited from the shell would add a folder to the list.
    unsetenv("temp"); unsetenv("TEMP"); unsetenv("tmp"); unsetenv("TMP");
    setenv("Temp", "/srv/t1", 1);
    setenv("TMP", "/srv/t2", 1);
    setenv("HOME", "/home/op", 1);
    std::vector<std::string> want = {bin, "/srv/t1", "/srv/t2", "/tmp", "/var/tmp", "/home/op"};
    EXPECT_EQ(dcLogFolderCandidates(), want);
    // Without the variables their places close up: six candidates become four, with no empty
    // entries between them.
    unsetenv("Temp"); unsetenv("TMP");
    want = {bin, "/tmp", "/var/tmp", "/home/op"};
    EXPECT_EQ(dcLogFolderCandidates(), want);
}

TEST_F(StartRules, LogGoesToTheFirstFolderWhereTheFileCanBeMade)
{
    std::string temp = testFolder() + "/temp";
    fs::create_directories(temp);
    setenv("temp", temp.c_str(), 1);
    /* a log file that cannot be created in the executable's folder (a folder in its way) */
    fs::create_directories(bin + "/fenx.log");
    // Success has two effects checked below: the chosen folder becomes the current one, and the
    // log file already exists in it.
    ASSERT_TRUE(dcChooseLogFolder("fenx.log"));
    EXPECT_EQ(fs::current_path().string(), temp);
    EXPECT_TRUE(fs::is_regular_file(temp + "/fenx.log"));
    /* the executable's folder wins once the file can be made there */
    fs::remove_all(bin + "/fenx.log");
    // The old text shows that choosing a folder starts the log afresh instead of appending to it.
    testWriteFile(bin + "/fenx.log", "old run");
    ASSERT_TRUE(dcChooseLogFolder("fenx.log"));
    EXPECT_EQ(fs::current_path().string(), bin);
    EXPECT_EQ(testReadFile(bin + "/fenx.log").find("old run"), std::string::npos);
    /* the log stays where it was made when the current folder changes (a file dialog, a design's folder) */
    EXPECT_EQ(std::string(utLogFileName), bin + "/fenx.log");
    fs::current_path(temp);
    utLogPrintf("after the move\n");
    EXPECT_NE(testReadFile(bin + "/fenx.log").find("after the move"), std::string::npos);
    EXPECT_EQ(testReadFile(temp + "/fenx.log").find("after the move"), std::string::npos);
    // The environment belongs to the process, so a leftover value would become a candidate folder
    // in later tests.
    unsetenv("temp");
}

TEST_F(StartRules, NoFolderForTheLogNamesEachFileTriedAndWhy)
{
    unsetenv("temp");
    unsetenv("tmp");
    testClearMessages();
    /* the start-up's log before a folder is chosen cannot be written either */
    const std::string log = utLogFileName;
    // The name was copied above because this call replaces the global one; the copy is put back at
    // the end of the test.
    utSetLogFileName((bin + "/no-such-folder/ddapp.log").c_str());
    /* a log name no folder can take: its folder is in none of them */
    EXPECT_FALSE(dcChooseLogFolder("no-such-folder/fenx.log"));
    ASSERT_EQ(testMessages().size(), 1u) << "the folders tried alone, no word of a log the program does not use: "
                                         << testMessages().front().text;
    const std::string text = testLastMessage();
    // rfind with position 0 matches only at the start, so this pins the heading and the
    // executable's folder as the first one tried. The name is joined to each candidate, and
    // opening a file does not create its missing parent folder, so even a writable folder such as
    // /tmp fails.
    EXPECT_EQ(text.rfind("Fennic cannot start: it can make its log no-such-folder/fenx.log in none of these folders "
                         "(make one of them writable, or set temp to a folder that is):\n" +
                             bin + "/no-such-folder/fenx.log: No such file or directory\n",
                         0),
              0u)
        << text;
    EXPECT_NE(text.find("\n/tmp/no-such-folder/fenx.log: No such file or directory"), std::string::npos) << text;
    utSetLogFileName(log.c_str());
}

class DebugSwitches : public DcStationTest {};

// A missing switch counts as off. On a mismatch the switches that exist are rewritten, to 0 and
// FALSE, while a missing one is not created: 3 with no debug entry ends as 0 and still no entry.
TEST_F(DebugSwitches, MismatchSwitchesBothOffWithDc0014)
{
    struct Case {
        const char *programmer; /* "programmer"/"Debug", null for none */
        const char *debug;      /* "debug"/"Debug" */
        bool rewritten;
        const char *programmerAfter;
        const char *debugAfter;
    } cases[] = {
        {"3", "FALSE", true, "0", "FALSE"},
        {"3", nullptr, true, "0", ""},
        {"0", "TRUE", true, "0", "FALSE"},
        {nullptr, "TRUE", true, "", "FALSE"},
        {"3", "TRUE", false, "3", "TRUE"},
        {"0", "FALSE", false, "0", "FALSE"},
        {nullptr, nullptr, false, "", ""},
    };
    for (const Case &c : cases) {
        // Null removes the entry. Both are removed first because a null in the table writes
        // nothing below: the FALSE left by the first case would otherwise show up in the second,
        // which expects none.
        utIniSetString("programmer", "Debug", nullptr);
        utIniSetString("debug", "Debug", nullptr);
        if (c.programmer) utIniSetString("programmer", "Debug", c.programmer);
        if (c.debug) utIniSetString("debug", "Debug", c.debug);
        testClearMessages();
        EXPECT_EQ(dcCheckDebugMode(), c.rewritten);
        char value[32];
        // The empty default makes a missing entry read as "", which is how the table writes one
        // that must not appear.
        utIniGetString("programmer", "Debug", "", value, sizeof value);
        EXPECT_STREQ(value, c.programmerAfter);
        utIniGetString("debug", "Debug", "", value, sizeof value);
        EXPECT_STREQ(value, c.debugAfter);
        // Switches that agree, both on as well as both off, must pass without a message.
        if (c.rewritten) {
            ASSERT_EQ(testMessages().size(), 1u);
            EXPECT_EQ(testMessages()[0].text, "DC0014:  Please note that to use the debug mode options\nthere must be debug strings under both the [debug] section\nand the [programmer] section.  Because of this mismatch the\ndebugs have been modified under both sections to turn them off.");
            EXPECT_EQ(testMessages()[0].type, utMessageWarning);
        } else {
            EXPECT_TRUE(testMessages().empty());
        }
    }
}

TEST_F(StartRules, LastDirIsRestoredWhenItExistsAndSavedAfterAChoice)
{
    // Set before saving, so that last_dir is written to and read from an ini file inside the test
    // folder.
    utSnprintf(utIniFile, sizeof utIniFile, "%s/fenx.ini", testFolder().c_str());
    std::string designs = testFolder() + "/designs";
    fs::create_directories(designs);
    chdir(designs.c_str());
    dcSaveLastDir();
    char saved[DC_LAST_DIR_SIZE + 1];
    utIniGetString("system", "last_dir", "", saved, sizeof saved);
    EXPECT_EQ(std::string(saved), designs);
    // Moves away first, or the check after the restore would hold even if it did nothing.
    chdir(testFolder().c_str());
    dcRestoreLastDir();
    EXPECT_EQ(fs::current_path().string(), designs);
    // This folder is never made. The restore must then leave the current folder alone, which the
    // return to the test folder below makes visible.
    utIniSetString("system", "last_dir", (testFolder() + "/gone").c_str());
    chdir(testFolder().c_str());
    dcRestoreLastDir();
    EXPECT_EQ(fs::current_path().string(), testFolder());
}

} // namespace
