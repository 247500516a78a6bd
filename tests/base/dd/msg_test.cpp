/*
** Messages, the log file and error frames.
*/
#include <gtest/gtest.h>

#include <string>

#include "dd/ddmem.h"
#include "dd/ddrutil.h"
#include "layerclose.h"
#include "testsupport.h"

// Reads whichever log is current, so it follows a change of utLogFileName.
static std::string logText(void) { return testReadFile(utLogFileName); }

TEST(Messages, WarningWithoutCallbackLogsAndPrints)
{
    utSetMessageCallback(nullptr);
    testing::internal::CaptureStdout();
    utWarning("a%sc", "b");
    std::string out = testing::internal::GetCapturedStdout();
    // The callback is shared by the whole program, so it has to be put back for whatever runs
    // next.
    testInstallCallbacks();
    EXPECT_EQ(out, "abc\n");
    // The log ends its lines with a carriage return and a line feed, while the screen gets a bare
    // line feed.
    EXPECT_EQ(logText(), "; Warning: abc\r\n");
}

TEST(Messages, LevelsReachTheCallbackWithTheirTypes)
{
    utWarning("w %d", 1);
    EXPECT_UT_ERROR(utError("e %d", 2), "e 2");
    EXPECT_UT_EXIT(utExit("x %d", 3), "x 3");
    EXPECT_UT_EXIT(utAssert("dd\\site", 17, "n > 0"),
                   "Assertion failed in file dd\\site on line 17: n > 0");
    // Four messages were sent, but the list starts at the error: the warning is no longer in it
    // once EXPECT_UT_ERROR has run. The log below still holds all four.
    ASSERT_EQ(testMessages().size(), 3u);
    EXPECT_EQ(testMessages()[0].type, utMessageError);
    EXPECT_EQ(testMessages()[1].type, utMessageFatal);
    EXPECT_EQ(logText(), "; Warning: w 1\r\n; Error: e 2\r\n; Exit: x 3\r\n"
                         "; Exit: Assertion failed in file dd\\site on line 17: n > 0\r\n");
}

TEST(Messages, ErrorWithNoFrameShowsTheErrorThenExits)
{
    testClearMessages();
    // The error is shown first; only then does the jump find no frame to go to, and that turns
    // into an exit. Hence two messages for one call.
    EXPECT_UT_EXIT(utError("boom"), "utLongjmp: No utSetjmp for utLongjmp");
    ASSERT_EQ(testMessages().size(), 2u);
    EXPECT_EQ(testMessages()[0].text, "boom");
    EXPECT_EQ(testMessages()[0].type, utMessageError);
    EXPECT_EQ(testMessages()[1].type, utMessageFatal);
    EXPECT_EQ(logText(), "; Error: boom\r\n; Exit: utLongjmp: No utSetjmp for utLongjmp\r\n");
}

TEST(Messages, LongTextsAreCutAtTheirArea)
{
    std::string big(3000, 'x');
    utWarning("%s", big.c_str());
    // A text area holds 512 bytes, so 511 letters and the closing zero remain of the 3000.
    EXPECT_EQ(testLastMessage().size(), 511u);
    utStatus("%s", big.c_str());
    utLogError("%s", big.c_str());
    utLogDebug("%s", big.c_str());
    std::string log = logText();
    // Uncut, the four texts alone would take 12000 bytes; the limit here is 2080.
    EXPECT_LT(log.size(), 4 * 520u);
}

TEST(Messages, PercentSignsInComposedTextStayAsTheyAre)
{
    // The argument "%d" must come out as it is. Were the composed text used as a format a second
    // time, it would ask for a number that nobody passed.
    utLogPrintf("50%% done %s\n", "%d");
    utLogError("%s", "a%sb");
    // This call takes finished text, not a format, so the percent signs in it have no meaning.
    utLogTimeStamp("c%n%d");
    std::string log = logText();
    EXPECT_NE(log.find("50% done %d\r\n"), std::string::npos);
    EXPECT_NE(log.find("; Error: a%sb\r\n"), std::string::npos);
    EXPECT_NE(log.find("; c%n%d\r\n"), std::string::npos);
}

TEST(Messages, StatusNoteIsATimeLineAndATextLine)
{
    utStatus("%d items", 3);
    utResult("done");
    std::string log = logText();
    // "; Time: Mon Dec 14 00:26:02 2026\r\n; Status: 3 items\r\n"
    ASSERT_GE(log.size(), 8u + 24 + 2);
    EXPECT_EQ(log.substr(0, 8), "; Time: ");
    EXPECT_EQ(log.substr(8 + 24, 2), "\r\n");
    EXPECT_EQ(log.substr(8 + 24 + 2, 19), "; Status: 3 items\r\n");
    EXPECT_NE(log.find("; Result: done\r\n"), std::string::npos);
}

TEST(Messages, LogErrorTextEndingInNewlineLeavesAnEmptyLine)
{
    utLogError("syntax error\n");
    EXPECT_EQ(logText(), "; Error: syntax error\r\n\r\n");
}

TEST(Messages, LogFileChoice)
{
    utLogMessage("one\n");
    // A log that cannot be opened leaves the current choice in force.
    EXPECT_FALSE(utSetLogFile("no-such-folder/x.log"));
    EXPECT_STREQ(utLogFileName, "ddapp.log");
    testWriteFile("kept.log", "old\r\n");
    // Appending keeps what the file holds, whereas utSetLogFile further down empties the same
    // file.
    ASSERT_TRUE(utAppendLogFile("kept.log"));
    utLogMessage("new\n");
    EXPECT_EQ(testReadFile("kept.log"), "old\r\nnew\r\n");
    ASSERT_TRUE(utSetLogFile("kept.log"));
    EXPECT_EQ(testReadFile("kept.log"), "");
    EXPECT_EQ(testReadFile("ddapp.log"), "one\r\n");
}

TEST(Messages, AnUnusableLogIsToldOncePerOperationWithTheFileAndTheReason)
{
    const std::string meaning = ": the log misses lines from here on; the results on the screen are complete";
    struct Case {
        const char *log;     /* a folder that is not there, a full disk */
        std::string message; /* the one plain message of an operation */
    } cases[] = {
        {"no-such-folder/x.log",
         "utLogMessage: unable to open log file no-such-folder/x.log\nNo such file or directory" + meaning},
        {"/dev/full", "utLogMessage: unable to close /dev/full\nNo space left on device" + meaning},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.log);
        // utSetLogFile refuses the missing folder and keeps the old name, so the name is then set
        // without opening anything. /dev/full does open, and its failure comes only when the
        // written text is flushed.
        if (!utSetLogFile(c.log)) utSetLogFileName(c.log);
        utLogBeginOperation();
        testClearMessages();
        // 150 lost lines through three different calls must still make one message.
        for (int i = 0; i < 50; i++) {
            utLogMessage("lost\n");
            utLogTimeStamp("lost");
            utLogError("lost");
        }
        ASSERT_EQ(testMessages().size(), 1u);
        EXPECT_EQ(testMessages()[0].type, utMessagePlain);
        EXPECT_EQ(testMessages()[0].text, c.message);
        /* the next operation is told again, once */
        utLogBeginOperation();
        utLogMessage("lost\n");
        utLogMessage("lost\n");
        ASSERT_EQ(testMessages().size(), 2u);
        EXPECT_EQ(testMessages()[1].text, c.message);
    }
    /* another log file is told of at its first failure */
    ASSERT_TRUE(utSetLogFile("/dev/full"));
    testClearMessages();
    utLogMessage("lost\n");
    // No new operation was begun here: choosing the log file is enough for its next failure to be
    // told.
    EXPECT_EQ(testMessages().size(), 1u);
    /* an exit shows the log's trouble first, then its own text */
    utSetLogFileName("no-such-folder/x.log");
    utLogBeginOperation();
    testClearMessages();
    // The exit writes to the log as well, so the failed log gives the plain message before the
    // fatal one.
    EXPECT_UT_EXIT(utExit("bye"), "bye");
    ASSERT_EQ(testMessages().size(), 2u);
    EXPECT_EQ(testMessages()[0].type, utMessagePlain);
    // Unlike the calls above, utLogDebug treats a log it cannot open as a reason to exit.
    EXPECT_UT_EXIT(utLogDebug("x"), "utLogDebug: unable to open log file no-such-folder/x.log");
}

static bool answer;
static bool answerQuestion(const char *) { return answer; }

TEST(Messages, QuestionsGoThroughTheirCallbacks)
{
    EXPECT_UT_EXIT(utMessageYesNo("go?"), "utMessageYesNo: Callback not set");
    EXPECT_UT_EXIT(utMessageOKCancel("go?"), "utMessageOKCancel: Callback not set");
    utSetMessageYesNoCallback(answerQuestion);
    utSetMessageOKCancelCallback(answerQuestion);
    answer = true;
    EXPECT_TRUE(utMessageYesNo("go?"));
    answer = false;
    EXPECT_FALSE(utMessageOKCancel("go?"));
}

TEST(Messages, SecondStartChangesNothing)
{
    utSetLogFileName("mine.log");
    // The library is already running here, so this call must reset neither the log's name nor the
    // message callback.
    utStart();
    EXPECT_STREQ(utLogFileName, "mine.log");
    utWarning("still recorded");
    EXPECT_EQ(testLastMessage(), "still recorded");
}

TEST(Messages, BoundedSprintf)
{
    char area[UT_TEXT_SIZE];
    EXPECT_EQ(utSprintf(area, "%s-%d", "ab", 7), 4);
    EXPECT_STREQ(area, "ab-7");
    std::string big(600, 'y');
    // The result is the number of characters stored, 511, and not the 600 the full text needs,
    // which is what the standard snprintf would return.
    EXPECT_EQ(utSprintf(area, "%s", big.c_str()), 511);
    char small[4];
    // Four bytes leave room for three letters and the closing zero.
    EXPECT_EQ(utSnprintf(small, sizeof small, "%s", "abcdef"), 3);
    EXPECT_STREQ(small, "abc");
}

/* Opens frames down to the given depth, then runs leaf inside the last. */
template <class Leaf>
static void nest(int depth, Leaf &&leaf, std::vector<int> &resumedDepths)
{
    bool ok = UT_PROTECT([&] {
        if (depth == 1)
            leaf();
        else
            nest(depth - 1, leaf, resumedDepths);
    });
    // By now the failed frame is closed, so the depth noted is the number of frames still open
    // around it. A frame whose body ended normally notes nothing.
    if (!ok) resumedDepths.push_back(utSetjmpDepth);
}

TEST(Frames, TenthPushOverflowsAndResumesAtTheNinth)
{
    std::vector<int> resumed;
    bool reachedBody = false;
    testClearMessages();
    nest(9, [&] {
        EXPECT_EQ(utSetjmpDepth, 9);
        // Nine frames are open, so this tenth one fails before its body runs, and the error
        // resumes at the ninth.
        UT_PROTECT([&] { reachedBody = true; });
    }, resumed);
    EXPECT_FALSE(reachedBody);
    // The ninth frame stops the failure, and the eight around it end normally. One entry is noted,
    // with depth 8.
    ASSERT_EQ(resumed.size(), 1u);
    EXPECT_EQ(resumed[0], 8);
    EXPECT_EQ(testLastMessage(), "DD0003: Jump array overflow");
    EXPECT_EQ(utSetjmpDepth, 0);
}

TEST(Frames, ErrorUnwindsToTheInnermostFrameOnly)
{
    std::vector<int> resumed;
    int afterInner = 0;
    bool outer = UT_PROTECT([&] {
        bool inner = UT_PROTECT([&] {
            EXPECT_EQ(utSetjmpDepth, 2);
            utError("inner %d", 1);
        });
        EXPECT_FALSE(inner);
        afterInner = utSetjmpDepth;
        // The inner frame has used up the error, so the outer one fails only because of this jump.
        // The last message therefore stays "inner 1".
        utLongjmp(); /* passes the failure on without a message */
    });
    EXPECT_FALSE(outer);
    EXPECT_EQ(afterInner, 1);
    EXPECT_EQ(utSetjmpDepth, 0);
    EXPECT_EQ(testLastMessage(), "inner 1");
}

TEST(Frames, NormalWayOutClosesTheFrame)
{
    bool ok = UT_PROTECT([&] {
        EXPECT_EQ(utSetjmpDepth, 1);
        // This leaves just the body passed to UT_PROTECT, so the frame is still closed and counts
        // as a success.
        return;
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(utSetjmpDepth, 0);
    // memory and files are not undone by unwinding
    void *p = nullptr;
    EXPECT_FALSE(UT_PROTECT([&] {
        p = utMalloc(10, UT_HERE);
        utError("fail");
    }));
    // The result 1 shows that the block was still allocated after the error; whoever holds the
    // pointer has to free it.
    EXPECT_EQ(utFree(p, UT_HERE), 1);
}

TEST(Frames, FrameLeftOpenIsReportedAtClose)
{
    testReleaseDictionaryModules();
    utSetjmp("dd\\early", 321); /* a block that returned without closing */
    testClearMessages();
    utClose();
    ASSERT_FALSE(testMessages().empty());
    EXPECT_EQ(testMessages()[0].text, "utClose: utSetjmpDepth != 0 (file dd\\early, line 321)");
    EXPECT_EQ(testMessages()[0].type, utMessageWarning);
    EXPECT_EQ(utSetjmpDepth, 1);
    // utClose reports the open frame but leaves it in place, so it is closed here to bring the
    // depth back to 0.
    utUnsetjmp();
}

TEST(Frames, SiteNamesAreSourcePathsWithoutExtension)
{
    EXPECT_STREQ(UT_FILE, "tests\\base\\dd\\msg_test");
}
