/*
** session_controller_test.cpp -- the operations' run (refusal after a
** failed open, the dumps, the Icc lines, completion and the result
** report), the engine's event callback and the not-ready lines, over a
** session whose programmer check answers as the test says.
*/
#include <gtest/gtest.h>

#include <string>

#include "sessionfixture.h"

/* The controller with the programmer check and the result report recorded. */
class CheckedSession : public CdcSession {
public:
    // Tests set this to false to act out a lost programmer. No engine is asked, because the
    // override below returns it directly.
    bool answer = true;
    int checks = 0, reports = 0, refreshes = 0;
    // Holds each range passed to SetProgressRange, in call order. The base method is not called,
    // so this list is the only trace of the progress bar.
    std::vector<uint32_t> ranges;
    bool CheckProgrammers(void) override
    {
        checks++;
        return answer;
    }
    void ReportOperationResult(std::string *buffer) override
    {
        // The count comes first and the base method then runs as usual, so the report's own
        // effects stay in place. RefreshSockets is recorded the same way.
        reports++;
        CdcSession::ReportOperationResult(buffer);
    }
    void RefreshSockets(void) override
    {
        refreshes++;
        CdcSession::RefreshSockets();
    }
    void SetProgressRange(uint32_t range) override { ranges.push_back(range); }
    // A fixed value lets the callback test recognise that an answer came from this slot.
    int32_t GetProgressPos(void) override { return 42; }
    bool IsCancelled(void) override { return m_bStop != 0; }
};

class SessionController : public SessionTest {
protected:
    // The cast in s() depends on this override: the fixture's session must be a CheckedSession.
    CdcSession *MakeSession(void) override { return new CheckedSession; }
    CheckedSession &s() { return *static_cast<CheckedSession *>(session); }
};

TEST_F(SessionController, FailedOpenRefusesEveryOperationButTheDumps)
{
    MakeGang(1, 1);
    session->m_bOpenFailed = 1;
    session->m_nWorkType = DC_WORK_PROGRAM;
    session->RunOperation();
    // The refusal comes before the programmer check and the socket refresh, and leaves no text
    // behind.
    EXPECT_EQ(s().checks, 0);
    EXPECT_EQ(s().refreshes, 0);
    EXPECT_EQ(view.text(), "");
    // The dumps pass the refusal. Each run refreshes the sockets once, which gives the 2 below,
    // but neither checks the programmers nor reports a result.
    for (int32_t work : {DC_WORK_DUMP_LINKS, DC_WORK_DUMP_JTAG}) {
        SCOPED_TRACE(work);
        session->m_nWorkType = work;
        session->RunOperation();
        EXPECT_EQ(s().checks, 0);
        EXPECT_EQ(s().reports, 0) << "a dump never completes";
    }
    EXPECT_EQ(s().refreshes, 2);
    /* a lost programmer marks the open failed */
    session->m_bOpenFailed = 0;
    // The flag was cleared just before, so this run gets as far as the check. The failed check
    // sets it again and ends the run before a refresh, so the count stays at 2.
    s().answer = false;
    session->m_nWorkType = DC_WORK_TEST;
    session->RunOperation();
    EXPECT_EQ(session->m_bOpenFailed, 1u);
    EXPECT_EQ(s().refreshes, 2);
}

TEST_F(SessionController, IccLinesChooseMilliOrMicroAmpsAndCountAsCompleted)
{
    MakeGang(2, 2);
    // The values are in milliamps. Only a value above 1 prints as mA: 1.0 becomes 1000 uA, while
    // 1.01 becomes 1.0 mA. 0.004 is padded to "  4 uA", and 12.25, an exact tie in binary, prints
    // as 12.2.
    struct Case {
        double high, low;
    } cases[] = {{2.5, 1.0}, {1.0, 0.25}, {0.004, 12.25}, {1.01, 3.0}};
    // Case i goes to programmer i / 2, socket i % 2, so case 2 lands on programmer B, socket 1.
    for (int i = 0; i < 4; i++) {
        dfDut_IccHigh[duts[i / 2][i % 2]] = cases[i].high;
        dfDut_IccLow[duts[i / 2][i % 2]] = cases[i].low;
    }
    session->m_nWorkType = DC_WORK_ICC;
    testClearMessages();
    session->RunOperation();
    std::string text = view.text();
    EXPECT_NE(text.find("    Programmer A, socket 1: ICC High = 2.5 mA, ICC Low = 1000 uA\n"), std::string::npos) << text;
    EXPECT_NE(text.find("    Programmer A, socket 2: ICC High = 1000 uA, ICC Low = 250 uA\n"), std::string::npos);
    EXPECT_NE(text.find("    Programmer B, socket 1: ICC High =   4 uA, ICC Low = 12.2 mA\n"), std::string::npos);
    EXPECT_NE(text.find("    Programmer B, socket 2: ICC High = 1.0 mA, ICC Low = 3.0 mA\n"), std::string::npos);
    /* whatever the engine answered, the test completed: time stamp and result report */
    EXPECT_EQ(s().reports, 1);
    EXPECT_NE(text.find("Fri Jul 03 10:20:30 2026\n"), std::string::npos);
}

TEST_F(SessionController, UnknownOperationIsNotAvailable)
{
    MakeGang(1, 1);
    // No operation has this number. The whole text is compared, so a time stamp or result report
    // would fail the test.
    session->m_nWorkType = 25;
    session->RunOperation();
    EXPECT_EQ(view.text(), "\n*** FUNCTION NOT AVAILABLE YET ***\n");
    EXPECT_EQ(s().reports, 0);
}

TEST_F(SessionController, EventCallbackDispatchesToTheSlots)
{
    MakeGang(1, 1);
    // Code 3 hands its second argument to SetProgressRange and answers 1, although that method
    // returns nothing.
    EXPECT_EQ(SessionEventCallback(3, 77), 1u);
    EXPECT_EQ(s().ranges, std::vector<uint32_t>{77});
    EXPECT_EQ(SessionEventCallback(7, 0), 42u);
    // The slot's -1 comes back through an unsigned result, hence 0xFFFFFFFF.
    EXPECT_EQ(SessionEventCallback(6, 0), 0xFFFFFFFFu) << "base slots answer -1";
    EXPECT_EQ(SessionEventCallback(2, 0), 0u);
    // Code 2 asks IsCancelled, which here follows m_bStop, so the same call now answers 1.
    session->m_bStop = 1;
    EXPECT_EQ(SessionEventCallback(2, 0), 1u);
    /* priorities: best effort, always 1 */
    EXPECT_EQ(SessionEventCallback(10, 0), 1u);
    EXPECT_EQ(SessionEventCallback(11, 0), 1u);
    for (uint32_t other : {0u, 12u, 99u}) EXPECT_EQ(SessionEventCallback(other, 0), 0u) << other;
    /* a results word records the sockets and updates the display */
    Fail(0, 0, 6);
    // Read just before the event, so that only the update caused by this results word is counted.
    int shows = view.socketShows;
    EXPECT_EQ(Event(DF_STATUS_RESULTS), 1);
    EXPECT_EQ(view.socketShows, shows + 1);
    EXPECT_EQ(blocks[0].socket[0].nFailed, 1u);
    EXPECT_EQ(dfDut_PrevPassed[duts[0][0]], 0u);
    /* begin and end run the step timer */
    view.timer.clear();
    // The timer list keeps the order of the calls: begin adds true, end adds false.
    Event(DF_STATUS_BEGIN | 0x03);
    Event(DF_STATUS_END | 0x03);
    EXPECT_EQ(view.timer, (std::vector<bool>{true, false}));
    /* no engine context: no */
    dfFreeAllSessionRecords();
    EXPECT_EQ(SessionEventCallback(1, 0), 0u);
}

TEST_F(SessionController, NotReadyLinesAndProgressReset)
{
    session->ShowNotReady();
    // With this flag set, a later RunOperation refuses everything except the dumps.
    EXPECT_EQ(session->m_bOpenFailed, 1u);
    EXPECT_EQ(view.text(), "\n \nProgrammer(s) not ready.  Make sure that: \n\t\t1) Your programmer is turned on."
                           "\n\t\t2) You have the correct comport settings.\n\t\t3) Your serial cable is connected "
                           "properly.\nClick on the 'program device' menu option to attempt reinitialization...\n ");
    EXPECT_EQ(s().ranges, std::vector<uint32_t>{0});
}

TEST_F(SessionController, ProgrammerReportsAndFirmwarePrompts)
{
    MakeGang(2, 1);
    // Each byte of a revision prints as a decimal number: 0x0102 gives 1.2, and 0x0310 gives 3.16
    // because 0x10 is 16. Programmer B keeps zeros and prints 0.0.
    dfProg_EeHiBBRevNo[progs[0]] = 0x0102;
    dfProg_EeRevNo[progs[0]] = 0x0310;
    EXPECT_EQ(Event(DF_STATUS_END | 0x01), 1);
    EXPECT_EQ(view.text(), "    Complete\n    2 programmers found\n\n"
                           "    Programmer A,   Fw BB Rev: 1.2, Fw Rev: 3.16, Hw Rev: A, Hw Id: 101\n"
                           "    Programmer B,   Fw BB Rev: 0.0, Fw Rev: 0.0, Hw Rev: A, Hw Id: 102\n");
    /* the count question: plural, singular, none, or switched off */
    view.answers = {1, 0};
    // The queued answers are used in order, and the event returns the one it got: 1 for the plural
    // question, 0 for the singular.
    EXPECT_EQ(Event(DF_STATUS_QUESTION | 0x01), 1);
    EXPECT_EQ(view.lastPrompt(), "2 Programmers found.\n\nIs this correct?");
    // The wording follows this count, not the two programmers the gang was made with.
    dfInfo_NumProgsConnected[dfCurrentInfo()] = 1;
    EXPECT_EQ(Event(DF_STATUS_QUESTION | 0x01), 0);
    EXPECT_EQ(view.lastPrompt(), "1 Programmer found. \n\n Is this correct?");
    size_t asked = view.prompts.size();
    utIniSetBool("programmer", "DisableFindProgMessageBox", true);
    // With the question switched off the event answers 1 itself, and the number of prompts does
    // not change.
    EXPECT_EQ(Event(DF_STATUS_QUESTION | 0x01), 1);
    EXPECT_EQ(view.prompts.size(), asked);
    /* no programmer: the message and the session's end */
    dfInfo_NumProgsConnected[dfCurrentInfo()] = 0;
    EXPECT_EQ(Event(DF_STATUS_END | 0x01), 0);
    EXPECT_EQ(view.lastPrompt().substr(0, 22), "Programmer not found.\n");
    /* the port line */
    dcClearScreenLog(view.screen);
    // No port number is stored yet, so the line says Failed and the answer is 0. With port 2
    // stored, the same event answers 1 and names COM2.
    EXPECT_EQ(Event(DF_STATUS_END | 0x04), 0);
    dfInfo_ComPort[dfCurrentInfo()] = 2;
    EXPECT_EQ(Event(DF_STATUS_END | 0x04), 1);
    EXPECT_EQ(view.text(), "    Complete\n     Failed\n    Complete\n     COM2 Detected\n");
    /* firmware: declined at the begin, failures named at the end */
    view.answers = {0};
    // The queued 0 declines the update, and the event passes it on as its result.
    EXPECT_EQ(Event(DF_STATUS_BEGIN | 0x28), 0);
    EXPECT_EQ(view.lastPrompt(), "Programmer Firmware Boot Block Needs Update!.\nDo you want to continue?");
    EXPECT_EQ(Event(DF_STATUS_END | 0x17), 1);
    // The same end event succeeded while no programmer was marked failed. With both marked it
    // returns 0 and lists their hardware ids, 101 and 102.
    dfProg_HasFailed[progs[0]] = dfProg_HasFailed[progs[1]] = 1;
    EXPECT_EQ(Event(DF_STATUS_END | 0x17), 0);
    EXPECT_EQ(view.lastPrompt(), "Firmware update for programmers 101, 102");
}
