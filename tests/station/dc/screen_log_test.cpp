/*
** screen_log_test.cpp -- the screen log's lines, the status file's names,
** its contents, the save dialog and the automatic save with its clearing
** past 500 lines.
*/
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "dcfixture.h"
#include "db/dbchecksum.h"
#include "dc/dcapp.h"
#include "dc/dcscreenlog.h"
#include "dd/ddrutil.h"
#include "df/dfreset.h"

// Drives a dcScreenLog with the window replaced by callbacks: showPane collects the status-bar
// texts in panes, and the yes/no question returns answer. Text enters through dcAddScreenText(),
// MakeLogName() names the status file, and WriteScreenLog() writes it and moves the name's letter
// on. AutoSaveLog() combines these and clears a screen that has grown past 500 lines. The lines,
// the file name and the letter in log carry over from one call to the next, so the order of calls
// decides which file is written.
class ScreenLog : public DcStationTest {
protected:
    dcScreenLog log;
    std::vector<std::string> panes;
    // Static because the yes/no callbacks are lambdas without captures, which can read a static
    // member but not one of the fixture object.
    static bool answer;

    void SetUp() override
    {
        DcStationTest::SetUp();
        dfReset();
        dcApp().designPath = "/parts/tiny.chp";
        log.showPane = [this](const std::string &text) { panes.push_back(text); };
        utSetMessageYesNoCallback([](const char *) { return answer; });
    }
    void SetSaveLog(bool on) { utIniSetBool("programmer", "SaveLog", on); }
    void Fill(size_t lines)
    {
        dcClearScreenLog(log);
        for (size_t i = 1; i < lines; i++) dcAddScreenText(log, ("line " + std::to_string(i)).c_str(), true);
        dcAddScreenText(log, "last", false);
    }
};
bool ScreenLog::answer = false;

TEST_F(ScreenLog, TextsSplitIntoLinesAtCrLf)
{
    EXPECT_EQ(dcScreenLineCount(log), 1u) << "an empty log counts one line";
    // The leading CR LF closes an empty first line, and the text after it stays open until the
    // next call adds to it and closes it. A CR alone, as in the third text, does not split.
    dcAddScreenText(log, "\r\nFinding programmers...", false);
    dcAddScreenText(log, "    Complete", true);
    dcAddScreenText(log, "a\rb", false);
    ASSERT_EQ(log.lines.size(), 3u);
    EXPECT_EQ(log.lines[0], "");
    EXPECT_EQ(log.lines[1], "Finding programmers...    Complete");
    EXPECT_EQ(log.lines[2], "a\rb");
}

TEST_F(ScreenLog, NamesCarryTheDateAndALetterThatWrapsAfterZ)
{
    MakeLogName(log);
    EXPECT_EQ(log.m_strLogFile, "0703126-0.log") << "month, day, years since 1900";
    std::string letters;
    // 37 rounds use up the 36 characters 0 to 9 and A to Z and show the return to 0. The first
    // round still gets 0 after the call above, because making a name does not move the letter; the
    // write does.
    for (int i = 0; i < 37; i++) {
        MakeLogName(log);
        letters += log.m_strLogFile[log.m_strLogFile.find('-') + 1];
        ASSERT_TRUE(WriteScreenLog(log, false));
    }
    EXPECT_EQ(letters, "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ0");
}

TEST_F(ScreenLog, StatusFileHasTheHeadThenEveryLineCutAt2047)
{
    dcAddScreenText(log, "first", true);
    // Longer than a line may be in the file: the characters after the first 2047 are dropped and
    // not carried over to a next line.
    dcAddScreenText(log, std::string(3000, 'x').c_str(), false);
    log.m_strLogFile = "status.log";
    ASSERT_TRUE(WriteScreenLog(log, false));
    std::string expected = "Design File:  /parts/tiny.chp\r\nCheckSum:  0x" + [] {
        char t[16];
        snprintf(t, sizeof t, "%x", dbLinkChecksum());
        return std::string(t);
    }() + "\r\nPart Type:  -\r\n\r\nfirst\r\n" + std::string(2047, 'x') + "\r\n";
    EXPECT_EQ(testReadFile("status.log"), expected);
    /* append keeps what was there; a fresh write empties it */
    ASSERT_TRUE(WriteScreenLog(log, true));
    EXPECT_EQ(testReadFile("status.log"), expected + expected);
    ASSERT_TRUE(WriteScreenLog(log, false));
    EXPECT_EQ(testReadFile("status.log"), expected);
    // Three writes moved the letter from 0 to 3; the append counts like the fresh ones.
    EXPECT_EQ(log.m_cLogLetter, '3');
}

TEST_F(ScreenLog, TwoDialogSavesProposeTwoNamesAndCancelWritesNothing)
{
    std::vector<std::string> proposed;
    bool ok = true;
    // Takes the dialog's place: path arrives with the proposed name, and the return value tells
    // whether the user accepted it.
    log.chooseFile = [&](std::string &path) {
        proposed.push_back(path);
        return ok;
    };
    SaveLogAs(log);
    SaveLogAs(log);
    ASSERT_EQ(proposed.size(), 2u);
    EXPECT_NE(proposed[0], proposed[1]);
    EXPECT_EQ(testLastMessage(), "Log saved successfully");
    EXPECT_FALSE(testReadFile(proposed[1]).empty());
    ok = false;
    testClearMessages();
    SaveLogAs(log);
    // The first eight characters are the date and the dash. Two accepted saves used 0 and 1, so
    // the cancelled one would have written the name with 2.
    EXPECT_TRUE(testReadFile(proposed.back().substr(0, 8) + "2.log").empty());
    EXPECT_TRUE(testMessages().empty());
}

TEST_F(ScreenLog, AutoSaveKeepsFiveHundredLinesAndClearsAtFiveHundredOne)
{
    struct Case {
        const char *what;
        bool saveLog;
        bool answer;        /* to the clear question */
        size_t lines;
        bool cleared;
        bool asked;
        const char *pane;   /* the status-bar text */
        const char *first;  /* the first line after a clear, the name left out */
    } cases[] = {
        {"off, 500", false, true, 500, false, false, "", nullptr},
        {"off, 501, no", false, false, 501, true, true, "", "LAST SCREEN WAS CLEARED WITHOUT SAVING."},
        {"off, 501, yes", false, true, 501, true, true, "", "LAST SCREEN WAS CLEARED AND APPENDED TO STATUS FILE "},
        {"on, 500", true, true, 500, false, false, "Last screen was appended to the status file ", nullptr},
        {"on, 501", true, false, 501, true, false, "", "LAST SCREEN WAS CLEARED AND APPENDED TO STATUS FILE "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetSaveLog(c.saveLog);
        answer = c.answer;
        // With no name set, AutoSaveLog() makes one when it writes, so the name tells afterwards
        // whether a write took place.
        log.m_strLogFile.clear();
        utSetMessageYesNoCallback([](const char *q) {
            EXPECT_STREQ(q, "LAST SCREEN WILL BE CLEARED.\nWould you like to save the status file?");
            // Puts the question among the messages, which is where the check against asked looks
            // for it.
            testMessages().push_back({q, utMessagePlain});
            return answer;
        });
        testClearMessages();
        panes.clear();
        Fill(c.lines);
        ASSERT_EQ(dcScreenLineCount(log), c.lines);
        AutoSaveLog(log, false);
        EXPECT_EQ(!testMessages().empty(), c.asked);
        ASSERT_EQ(panes.size(), 1u);
        EXPECT_EQ(panes[0].substr(0, strlen(c.pane)), c.pane);
        if (c.cleared) {
            ASSERT_EQ(log.lines.size(), 2u);
            EXPECT_EQ(log.lines[0].substr(0, strlen(c.first)), c.first);
            EXPECT_EQ(log.lines[1], "");
        } else {
            EXPECT_EQ(dcScreenLineCount(log), c.lines);
        }
        // A write happens with SaveLog on, or when the user agrees at a clear. In the first row
        // the answer would be yes, but 500 lines raise no question and nothing is written.
        bool written = c.saveLog || (c.cleared && c.answer);
        EXPECT_EQ(!log.m_strLogFile.empty(), written);
        if (written) {
            std::string file = testReadFile(log.m_strLogFile);
            EXPECT_NE(file.find("\r\nlast\r\n"), std::string::npos);
            EXPECT_EQ(file.find("Design File:"), file.rfind("Design File:")) << "appended once";
            remove(log.m_strLogFile.c_str());
        }
    }
}

TEST_F(ScreenLog, AutoSaveAppendsSnapshotsToOneFileAndKeepStatusLeavesThePane)
{
    SetSaveLog(true);
    Fill(3);
    // The true argument still saves the snapshot but leaves the status bar alone.
    AutoSaveLog(log, true);
    EXPECT_TRUE(panes.empty());
    std::string name = log.m_strLogFile;
    // Continues the open line "last" and closes it, so the second snapshot ends with "last more"
    // and an empty line.
    dcAddScreenText(log, " more", true);
    EXPECT_EQ(AutoSaveLog(log, false), "Last screen was appended to the status file " + name);
    EXPECT_EQ(log.m_strLogFile, name);
    std::string file = testReadFile(name);
    // The second head follows directly on the first snapshot: a name was already set, so the save
    // appended to that file although the letter had moved on.
    EXPECT_NE(file.find("\r\nlast\r\nDesign File:"), std::string::npos);
    EXPECT_NE(file.find("last more\r\n\r\n"), std::string::npos);
}

TEST_F(ScreenLog, AStatusFileThatCannotBeWrittenIsReportedAndTheScreenIsKept)
{
    /* a folder in the file's place, or a missing folder in its path, refuses the write */
    struct Case {
        const char *what;
        bool saveLog;
        size_t lines;
        bool blockMadeName; /* the name MakeLogName will make is a folder */
        const char *preset; /* m_strLogFile before the save */
        const char *why;    /* the system's reason the message gives */
    } cases[] = {
        {"on, 3 lines", true, 3, false, "missing/status.log", "No such file or directory"},
        {"on, 501 lines", true, 501, false, "missing/status.log", "No such file or directory"},
        {"off, 501 lines, yes", false, 501, true, "", "Is a directory"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetSaveLog(c.saveLog);
        answer = true;
        utSetMessageYesNoCallback([](const char *) { return answer; });
        log.m_strLogFile = c.preset;
        std::string blocked;
        if (c.blockMadeName) {
            // The name is made on a copy, so log keeps its state and AutoSaveLog() later arrives
            // at the same name, which by then is a folder.
            dcScreenLog copy = log;
            MakeLogName(copy);
            blocked = copy.m_strLogFile;
            std::filesystem::create_directory(blocked);
        }
        Fill(c.lines);
        testClearMessages();
        panes.clear();
        std::string made = AutoSaveLog(log, false);
        std::string name = c.blockMadeName ? blocked : c.preset;
        EXPECT_EQ(testLastMessage(), "DC0105:  Failed to write status file " + name + ".\n" + c.why +
                                         ": the screen log is kept.");
        // Even at 501 lines the clear is given up when the write fails, as the lines would
        // otherwise be lost from both screen and file.
        EXPECT_EQ(dcScreenLineCount(log), c.lines) << "nothing cleared";
        EXPECT_EQ(log.lines.back(), "last");
        ASSERT_EQ(panes.size(), 1u);
        EXPECT_EQ(panes[0], "Last screen could not be written to the status file " + name);
        EXPECT_EQ(made, panes[0]);
        if (!blocked.empty()) std::filesystem::remove(blocked);
    }

    /* the save dialog's write says the same and not that it saved */
    log.chooseFile = [](std::string &path) {
        path = "missing/chosen.log";
        return true;
    };
    testClearMessages();
    SaveLogAs(log);
    EXPECT_EQ(testLastMessage(),
              "DC0105:  Failed to write status file missing/chosen.log.\nNo such file or directory: the screen log is "
              "kept.");
}
