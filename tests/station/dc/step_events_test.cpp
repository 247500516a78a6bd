/*
** step_events_test.cpp -- what each engine step writes when it begins and
** ends, the questions, the socket result lines, the diagnostics report and
** the result summary, through the recording view.
**
** Message kinds by their numbers: 1001 is the error box.
*/
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "lf/lfrecords.h"
#include "sessionfixture.h"

using StepEvents = SessionTest;

// Feeds engine status codes to a session and checks what comes out. A code is a kind flag (begin,
// end, question) ORed with a step number, and Event returns the session's verdict on it, for begin
// and end codes 1 to go on and 0 to stop. MakeGang sets up programmers and sockets, Fail records a
// reason for one socket, and view.answers scripts the replies before a question comes. The view
// keeps screen lines, status texts and prompts, so a test clears what an earlier event left before
// it compares again.
TEST_F(StepEvents, BeginWritesTheScreenTextAndTheStatusText)
{
    MakeGang(1, 1);
    session->m_nSelProg = progs[0];
    session->m_nSelDut = duts[0][0];
    struct Case {
        uint32_t step;
        const char *screen; /* the screen's last line afterwards */
        const char *status; /* the status line's text */
    } cases[] = {
        {0x01, "Finding programmers...", "Finding programmers"},
        {0x03, "Initializing sequencer...", "Initializing sequencer"},
        {0x0b, "Initializing  device...", "Initializing device"},
        {0x1b, "Programming From Link...", "Programming From LInk"},
        {0x1c, "Programming Single Link...", "Programming Single LInk"},
        {0x2e, "Tuning...", "Tuning"},
        {0x2f, "Validating device...", "Validating device"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.step);
        // Screen and statuses are emptied for each case, so the last line and the single status
        // entry can come only from this step. The comparison is exact, double spaces and capitals
        // included.
        dcClearScreenLog(view.screen);
        view.statuses.clear();
        EXPECT_EQ(Event(DF_STATUS_BEGIN | c.step), 1);
        EXPECT_EQ(view.screen.lines.back(), c.screen);
        ASSERT_EQ(view.statuses.size(), 1u);
        EXPECT_EQ(view.statuses[0], std::string("Status:    ") + c.status);
    }
    /* the sequencer's text starts no new line; the others do */
    dcClearScreenLog(view.screen);
    Event(DF_STATUS_BEGIN | 0x03);
    // A line break ahead of the sequencer text would show as a second line. The 0x2e text that
    // follows does begin with one, which gives the two lines joined below.
    EXPECT_EQ(view.screen.lines.size(), 1u);
    Event(DF_STATUS_BEGIN | 0x2e);
    EXPECT_EQ(view.text(), "Initializing sequencer...\nTuning...");
}

TEST_F(StepEvents, StepsWithoutTextsWriteNothingAndUnknownEndsWarnAndGoOn)
{
    MakeGang(1, 1);
    for (uint32_t step : {0x06u, 0x13u, 0x1du, 0x29u, 0x30u, 0x00u}) {
        SCOPED_TRACE(step);
        dcClearScreenLog(view.screen);
        EXPECT_EQ(Event(DF_STATUS_BEGIN | step), 1);
        EXPECT_EQ(view.text(), "");
    }
    // An end code the session has no case for still writes Complete and returns 1; the only other
    // trace is the warning.
    for (uint32_t step : {0x06u, 0x13u, 0x29u, 0x30u}) {
        SCOPED_TRACE(step);
        testClearMessages();
        dcClearScreenLog(view.screen);
        EXPECT_EQ(Event(DF_STATUS_END | step), 1);
        EXPECT_EQ(view.text(), "    Complete\n");
        char text[80];
        // %X pads nothing, so step 0x06 is expected as 0x6 and step 0x13 as 0x13.
        snprintf(text, sizeof text, "DC0100:  Unknown UI update command 0x%X for end message.", step);
        EXPECT_EQ(testLastMessage(), text);
    }
}

TEST_F(StepEvents, QuestionsOtherThanTheFourAreAnsweredNo)
{
    MakeGang(1, 1);
    // The number alone does not decide: 0x2f has a begin text and 0x0a an end check, yet as
    // questions both return 0, and the empty prompt list shows that nobody was asked.
    for (uint32_t step : {0x02u, 0x05u, 0x0au, 0x17u, 0x2fu, 0x77u}) {
        SCOPED_TRACE(step);
        EXPECT_EQ(Event(DF_STATUS_QUESTION | step), 0);
    }
    EXPECT_TRUE(view.prompts.empty());
    // Replies are used in order, one for each question: the first event gets 1 and the second 0.
    view.answers = {1, 0};
    EXPECT_EQ(Event(DF_STATUS_QUESTION | 0x06), 1);
    EXPECT_EQ(view.lastPrompt(), "Please remove all devices from sockets.");
    EXPECT_EQ(Event(DF_STATUS_QUESTION | 0x06), 0);
}

TEST_F(StepEvents, SocketLinesMarkEmptySocketsAndNameTheFailedLink)
{
    MakeGang(2, 2);
    dfDut_InUse[duts[0][1]] = 0;
    // Fail takes programmer and socket from zero, then the reason, so (1, 0, 6) shows up as
    // programmer B, socket 1.
    Fail(1, 0, 6);
    Status(DF_STATUS_END | 0x19); /* Skip To Open: lines with links */
    // A failed socket does not stop this step: its line says so, but the result is still 1.
    EXPECT_EQ(session->EndStep(), 1);
    EXPECT_EQ(view.text(), "    Complete\n"
                           "    Programmer A, socket 1: Passed\n"
                           "    Programmer A, socket 2: Has no device\n"
                           "    Programmer B, socket 1: Failed on link Invalid Link\n"
                           "    Programmer B, socket 2: Passed\n");
}

TEST_F(StepEvents, ContinuityFailuresStopWithTheProgrammerList)
{
    MakeGang(3, 1);
    // Indexes 0 and 2 become the letters A and C; programmer B passed and is left out of the list.
    Fail(0, 0, 144);
    Fail(2, 0, 144);
    EXPECT_EQ(Event(DF_STATUS_END | 0x07), 0);
    ASSERT_FALSE(view.prompts.empty());
    EXPECT_EQ(view.prompts.back().text, "Programmers A, C failed during the\nContinuity Check (I/O).");
    EXPECT_EQ(view.prompts.back().kind, 1001);
    /* one programmer: the singular word */
    Fail(0, 0, 0);
    EXPECT_EQ(Event(DF_STATUS_END | 0x07), 0);
    EXPECT_EQ(view.prompts.back().text, "Programmer C failed during the\nContinuity Check (I/O).");
    /* all passed: go on, no message */
    Fail(2, 0, 0);
    // The earlier prompts are still in the list, so an unchanged count, not an empty list, proves
    // that nothing was shown.
    size_t before = view.prompts.size();
    EXPECT_EQ(Event(DF_STATUS_END | 0x07), 1);
    EXPECT_EQ(view.prompts.size(), before);
}

TEST_F(StepEvents, FailedChecksWithoutDebugCannotContinueAndWithDebugAsk)
{
    MakeGang(1, 2);
    struct Case {
        const char *what;
        // Step 0x0a serves two operations, and the work type picks the text: programming complains
        // of a non-blank device, testing of a blank one.
        uint32_t step;
        int32_t workType;
        uint8_t reason;
        const char *text; /* without the ending */
    } cases[] = {
        {"continuity Vpp", 0x2d, DC_WORK_PROGRAM, 144, "Programmer A failed during the\nContinuity Vpp check.\n"},
        {"blank check of Program Device", 0x0a, DC_WORK_PROGRAM, 146,
         "Programmer A with non-blank\ndevice in the socket.\n"},
        {"blank check of Test Device", 0x0a, DC_WORK_TEST, 147, "Programmer A with blank\ndevice in the socket.\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        session->m_nWorkType = c.workType;
        /* without Debug: a warning and stop */
        SetDebug(0);
        // Only the first of the two sockets fails, and that is enough to stop here. The failure is
        // set again for each half because a yes refreshes the sockets.
        Fail(0, 0, c.reason);
        testClearMessages();
        view.prompts.clear();
        EXPECT_EQ(Event(DF_STATUS_END | c.step), 0);
        // Without Debug the text goes out as a message, not as a prompt, so the two channels are
        // checked apart.
        EXPECT_TRUE(view.prompts.empty());
        EXPECT_EQ(testLastMessage(), std::string(c.text) + "Cannot continue!");
        /* with Debug: no stops with "User cancelled", yes refreshes the sockets and goes on */
        SetDebug(1);
        Fail(0, 0, c.reason);
        view.answers = {0};
        dcClearScreenLog(view.screen);
        EXPECT_EQ(Event(DF_STATUS_END | c.step), 0);
        EXPECT_EQ(view.lastPrompt(), std::string(c.text) + "Do you want to continue?");
        // The note ends in a line break, which leaves an empty last line; the note itself is the
        // line before it.
        EXPECT_EQ(view.screen.lines[view.screen.lines.size() - 2], "    User cancelled");
        view.answers = {1};
        EXPECT_EQ(Event(DF_STATUS_END | c.step), 1);
        // Fail had marked this socket as failed with the case's reason; the yes set it back to
        // passed.
        EXPECT_EQ(dfDut_Passed[duts[0][0]], 1) << "refreshed";
    }
    /* the blank check of an operation that has none ends the program */
    session->m_nWorkType = DC_WORK_VERIFY;
    Fail(0, 0, 146);
    // The program's exit arrives here as a TestExit exception, so the test can read its text.
    // Reaching FAIL means that Event returned.
    try {
        Event(DF_STATUS_END | 0x0a);
        FAIL() << "no exit";
    } catch (const TestExit &e) {
        EXPECT_EQ(e.text, "DCxxxx:  unknown m_nWorkType 0x5");
    }
}

TEST_F(StepEvents, ValidationFailureReasonsChooseMessageAndWhetherToGoOn)
{
    MakeGang(2, 1);
    struct Case {
        uint8_t reason;
        int32_t debug;
        // Rows with debug 0 script a yes too: reason 96 still gives 0, which shows that its
        // message is no question, while 197 under Debug takes the yes and gives 1.
        int32_t answer;    /* to a question, when one is asked */
        int32_t result;
        const char *text;
    } cases[] = {
        {5, 0, 1, 1, "The device(s) passsed validation\nbut failed during programming \n"},
        {148, 0, 1, 1, "The device(s) passsed validation\nbut failed during programming \n"},
        {82, 0, 1, 0, "The device(s) cannot be programmed\nwith the current version of Fennic. \nPlease contact Halvorn!"},
        {98, 0, 1, 0,
         "Programmer B failed during validation.\nPlease check the device(s) in the socket(s)\nand make sure it is "
         "correct device(s)."},
        {104, 0, 1, 0,
         "Programmer B failed during validation of Design Checksum.\nPlease check the device(s) in the "
         "socket(s)\nand make sure it is correct device(s)."},
        {96, 0, 1, 0, "Programmer B with non-blank silicon signature\ndevice in the socket.\nCannot continue."},
        {196, 0, 1, 0, "Programmer B with blank silicon signature\ndevice in the socket.\nCannot continue."},
        {197, 1, 1, 1, "Programmer B with non-blank silicon signature\ndevice in the socket.\nDo you want to continue?"},
        {97, 1, 0, 0, "Programmer B with blank silicon signature\ndevice in the socket.\nDo you want to continue?"},
        {7, 0, 1, 1, "The device(s) passsed validation\nbut failed during programming \n"},
        {150, 0, 1, 0, "Programmer B failed during\nvalidation. Reason unkown."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reason);
        SetDebug(c.debug);
        Fail(1, 0, c.reason);
        view.answers = {c.answer};
        EXPECT_EQ(Event(DF_STATUS_END | 0x22), c.result);
        EXPECT_EQ(view.lastPrompt(), c.text);
        // A row that asked nothing leaves its reply unused. Dropping it and resetting programmer B
        // keep one row from reaching into the next, and the reset also sets up the check after the
        // loop.
        view.answers.clear();
        Fail(1, 0, 0);
    }
    /* nothing failed: go on without a message */
    view.prompts.clear();
    EXPECT_EQ(Event(DF_STATUS_END | 0x22), 1);
    EXPECT_TRUE(view.prompts.empty());
}

TEST_F(StepEvents, PreSignatureStopsWhenNoSocketPassedUnlessDebugAsks)
{
    MakeGang(1, 2);
    // Unlike the blank check, one failed socket is not enough here: with socket 2 still passing
    // the result is 1, and it turns to 0 when both have failed.
    Fail(0, 0, 25);
    EXPECT_EQ(Event(DF_STATUS_END | 0x0c), 1) << "one socket still passed";
    Fail(0, 1, 25);
    EXPECT_EQ(Event(DF_STATUS_END | 0x0c), 0);
    EXPECT_TRUE(view.prompts.empty());
    SetDebug(1);
    view.answers = {0};
    EXPECT_EQ(Event(DF_STATUS_END | 0x0c), 0);
    EXPECT_EQ(view.lastPrompt(),
              "Programmer A with device(s) failed\non pre-silicon signature. \nDo you still want to continue?");
    EXPECT_EQ(view.screen.lines[view.screen.lines.size() - 2], "    User Cancelled");
}

TEST_F(StepEvents, DiagnosticsNameTheFailedTestOnceTheSessionIsReady)
{
    MakeGang(2, 1);
    Fail(1, 0, 131);
    // Before the session is ready a failed line carries no test name, and a list of the
    // programmers that are not ready follows the socket lines.
    session->m_bSessionReady = 0;
    EXPECT_EQ(Event(DF_STATUS_END | 0x05), 0);
    EXPECT_EQ(view.text(), "    Complete\n"
                           "    Program A, socket 1: Passed\n"
                           "    Program B, socket 1: Failed\n"
                           "\n"
                           "Programmers B are not ready for programming\n");
    EXPECT_EQ(view.lastPrompt(), "Programmer failed diagnostics");
    EXPECT_TRUE(session->m_bFailureSeen);
    // Once ready, the reason becomes a test name: 160 has one, 199 falls to UnKnown. The step
    // picks the prompt, 0x05 for the programmer and 0x27 for the adapter.
    session->m_bSessionReady = 1;
    Fail(1, 0, 199);
    Fail(0, 0, 160);
    dcClearScreenLog(view.screen);
    EXPECT_EQ(Event(DF_STATUS_END | 0x27), 0);
    EXPECT_EQ(view.text(), "    Complete\n"
                           "    Program A, socket 1: Failed - P5 FET READ TEST\n"
                           "    Program B, socket 1: Failed - UnKnown\n");
    EXPECT_EQ(view.lastPrompt(), "Adapter failed diagnostics");
    /* all passed before the session is ready */
    session->m_bSessionReady = 0;
    // Both sockets still hold failures from the adapter step, so both must be reset before the
    // all-passed case.
    Fail(0, 0, 0);
    Fail(1, 0, 0);
    dcClearScreenLog(view.screen);
    EXPECT_EQ(Event(DF_STATUS_END | 0x05), 1);
    EXPECT_NE(view.text().find("\nProgrammers are ready to program.\n"), std::string::npos);
}

TEST_F(StepEvents, InsertAndMissingDeviceQuestions)
{
    MakeGang(2, 1);
    /* a bad insertion names its programmer; OK refreshes and goes on */
    Fail(1, 0, 23);
    view.answers = {1};
    EXPECT_EQ(Event(DF_STATUS_QUESTION | 0x12), 1);
    EXPECT_EQ(view.lastPrompt(), "Device in programmer B was not inserted\ncorrectly or the wrong device was inserted. "
                                 "\nPlease re-insert the device and make sure \nit is a correct device.");
    EXPECT_EQ(dfDut_Passed[duts[1][0]], 1);
    /* no socket in use: asked to insert; Cancel stops */
    dfDut_InUse[duts[0][0]] = dfDut_InUse[duts[1][0]] = 0;
    view.answers = {0};
    EXPECT_EQ(Event(DF_STATUS_QUESTION | 0x12), 0);
    EXPECT_EQ(view.lastPrompt(), "Please insert devices into the sockets.");
    /* missing devices: yes goes on, no stops */
    Fail(0, 0, 22);
    Fail(1, 0, 22);
    // The second event asks again without a new Fail, so a yes to missing devices leaves their
    // state as it was, unlike the yes to the insertion question above.
    view.answers = {1, 0};
    EXPECT_EQ(Event(DF_STATUS_QUESTION | 0x13), 1);
    EXPECT_EQ(view.lastPrompt(), "Programmers A, B with missing devices\nDo you want to continue?");
    EXPECT_EQ(Event(DF_STATUS_QUESTION | 0x13), 0);
    EXPECT_EQ(view.screen.lines[view.screen.lines.size() - 2], "    User Cancelled");
}

TEST_F(StepEvents, StopQuestionAndCancelNote)
{
    MakeGang(1, 1);
    session->m_bStop = 1;
    view.answers = {0, 1};
    // For this question 1 means yes, stop, the reverse of the go-on result of the end steps. The
    // no returns 0 and lets the session run on.
    EXPECT_EQ(Event(0x40000000u | 0x0e), 0);
    EXPECT_EQ(session->m_bStop, 0u) << "no clears the stop";
    EXPECT_EQ(view.lastPrompt(), "Are you sure you want to stop?");
    EXPECT_EQ(Event(0x40000000u | 0x0e), 1);
    EXPECT_EQ(Event(0x50000000u | 0x0e), 1);
    EXPECT_EQ(view.text(), "\n    User Cancelled\n    User cancelled\n");
}

TEST_F(StepEvents, ResultSummaryCountsTheRecordedState)
{
    MakeGang(1, 3);
    for (int s = 0; s < 3; s++) dfDut_PrevInUse[duts[0][s]] = 1;
    // Sockets not in use in the recorded state drop out of the total, so 2 of the 3 count; with
    // the second marked as failed, 1 of 2 passed.
    dfDut_PrevInUse[duts[0][2]] = 0;
    dfDut_PrevPassed[duts[0][1]] = 0;
    Fail(0, 0, 6); /* the live state is not counted */
    std::string text;
    session->FormatOperationResult(&text);
    EXPECT_EQ(text, "1 of 2 devices passed. ");
    // With no recorded pass left the sentence changes from counting passes to counting failures: 2
    // of 2 failed.
    dfDut_PrevPassed[duts[0][0]] = 0;
    text.clear();
    session->FormatOperationResult(&text);
    EXPECT_EQ(text, "2 of 2 devices failed. ");
    session->FormatOperationResult(nullptr); /* no buffer: nothing written, no fault */
}

TEST_F(StepEvents, DumpMessagesNameTheDesign)
{
    MakeGang(1, 1);
    lfReset();
    // Both dump messages build their file name from this header's design name, so tiny becomes
    // tiny.zpr.
    strcpy(lfHeaderDesignName(lfNewHeader()), "tiny");
    dfInfo_LofFile[dfCurrentInfo()] = 1;
    testClearMessages();
    EXPECT_EQ(Event(DF_STATUS_END | 0x1e), 1);
    EXPECT_EQ(testLastMessage(), "Shift data and control bits\ndumped to file tiny.zpr");
    EXPECT_EQ(Event(DF_STATUS_END | 0x2a), 1);
    EXPECT_EQ(testLastMessage(), "Icc Jtag data dumped to file tiny.zpr");
}
