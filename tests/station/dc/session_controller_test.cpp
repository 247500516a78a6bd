/*
** session_controller_test.cpp -- the operations' run (refusal after a
** failed open, the dumps, the Icc lines, completion and the result
** report), the engine's event callback and the not-ready lines, over a
** session whose programmer check answers as the test says.
**
** Message kinds by their numbers: 1001 is the error box.
*/
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <string>

#include "dc/dccommands.h"
#include "df/dfdo.h"
#include "lf/lfrecords.h"
#include "sessionfixture.h"

/* The controller with the programmer check and the result report recorded. */
class CheckedSession : public CdcSession {
public:
    bool answer = true;
    int checks = 0, reports = 0, refreshes = 0;
    std::vector<uint32_t> ranges;
    bool CheckProgrammers(void) override
    {
        checks++;
        return answer;
    }
    void ReportOperationResult(std::string *buffer) override
    {
        reports++;
        CdcSession::ReportOperationResult(buffer);
    }
    void RefreshSockets(void) override
    {
        refreshes++;
        CdcSession::RefreshSockets();
    }
    void SetProgressRange(uint32_t range) override { ranges.push_back(range); }
    int32_t GetProgressPos(void) override { return 42; }
    bool IsCancelled(void) override { return m_bStop != 0; }
};

/* The engine's answers by command (0 when not given) and every call, with its bytes for command 7. */
struct ScriptedEngine {
    std::map<uint32_t, uint16_t> results;
    std::vector<uint32_t> commands;
    std::vector<std::vector<uint8_t>> socketStates;
    std::function<void(uint32_t command)> during; /* what happens while a command runs; none nothing */
};
static ScriptedEngine engine;
static uint16_t scriptedCommand(uint32_t command, uintptr_t arg, uint8_t, uint8_t)
{
    engine.commands.push_back(command);
    if (engine.during) engine.during(command);
    if (command == DF_DO_SOCKET_STATE) {
        const uint8_t *b = (const uint8_t *)arg;
        engine.socketStates.push_back({b[0], b[1], b[2]});
    }
    auto at = engine.results.find(command);
    return at == engine.results.end() ? 0 : at->second;
}

class SessionController : public SessionTest {
protected:
    CdcSession *MakeSession(void) override { return new CheckedSession; }
    CheckedSession &s() { return *static_cast<CheckedSession *>(session); }
    void SetUp() override
    {
        SessionTest::SetUp();
        engine = ScriptedEngine{};
        dcSetEngineCommand(scriptedCommand);
    }
    void TearDown() override
    {
        dcSetEngineCommand(nullptr);
        SessionTest::TearDown();
    }
    /* Runs the operation with the engine's result for its command; true when it completed. */
    bool Completed(int32_t work, uint32_t command, uint16_t result)
    {
        engine.results = {{command, result}};
        int before = s().reports;
        session->m_nWorkType = work;
        session->RunOperation();
        return s().reports > before;
    }
};

TEST_F(SessionController, CompletionRulesOfTheOperations)
{
    MakeGang(1, 1);
    struct Case {
        const char *what;
        int32_t work;
        uint32_t command;
        uint16_t result;
        bool completed;
    } cases[] = {
        {"Program Device passed", DC_WORK_PROGRAM, 2, 0, true},
        {"Program Device failed", DC_WORK_PROGRAM, 2, 7, false},
        {"ATVG cancelled (4)", DC_WORK_ATVG, 13, 4, true},
        {"ATVG refused (5)", DC_WORK_ATVG, 13, 5, false},
        {"ATVG failed (7)", DC_WORK_ATVG, 13, 7, true},
        {"Icc cancelled", DC_WORK_ICC, 9, 4, false},
        {"Icc failed", DC_WORK_ICC, 9, 7, true},
        {"JTAG Icc failed", DC_WORK_JTAG_ICC, 23, 2, true},
        {"Dump Link Info passed", DC_WORK_DUMP_LINKS, 22, 0, false},
        {"Dump Jtag Info passed", DC_WORK_DUMP_JTAG, 27, 0, false},
        {"Skip To Open skipped (8)", DC_WORK_SKIP_OPEN, 18, 8, false},
        {"Verify passed", DC_WORK_VERIFY, 15, 0, true},
        {"Fast Verify failed", DC_WORK_FAST_VERIFY, 25, 3, false},
        {"Log Vpp passed", DC_WORK_LOG_VPP, 24, 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Completed(c.work, c.command, c.result), c.completed);
        EXPECT_NE(std::find(engine.commands.begin(), engine.commands.end(), c.command), engine.commands.end());
    }
    /* Verify asks the engine to recalibrate first */
    dfInfo_ReCalibrate[dfCurrentInfo()] = 0;
    Completed(DC_WORK_VERIFY, 15, 0);
    EXPECT_EQ(dfInfo_ReCalibrate[dfCurrentInfo()], 1);
    /* Skip To Open: 8 stays 8, other failures become 7 */
    engine.results = {{18, 3}};
    EXPECT_EQ(session->SkipToOpen(false, false), 7);
    engine.results = {{18, 8}};
    EXPECT_EQ(session->SkipToOpen(false, false), 8);
}

TEST_F(SessionController, SystemTestSeesFailuresAndSocketStatesReachTheProgrammers)
{
    MakeGang(2, 2);
    Completed(DC_WORK_SYSTEM_TEST, 14, 0);
    EXPECT_FALSE(session->m_bFailureSeen);
    dfDut_InUse[duts[1][1]] = 0;
    Completed(DC_WORK_SYSTEM_TEST, 14, 0);
    EXPECT_TRUE(session->m_bFailureSeen) << "fewer passed sockets than sockets";
    /* command 7 per socket: gang id, socket index, 2 shown good or 1; a socket that held no device in the
       last operation is shown good nowhere */
    engine.socketStates.clear();
    blocks[1].socket[0].nValue = 0;
    for (uint32_t d : {duts[0][0], duts[1][0], duts[1][1]}) dfDut_PrevInUse[d] = 1;
    dfDut_PrevInUse[duts[0][1]] = 0;
    dfDut_PrevPassed[duts[0][0]] = dfDut_PrevPassed[duts[1][1]] = 1;
    dfDut_PrevPassed[duts[1][0]] = 0;
    session->UpdateSocketDisplayAndProgrammer(false, false, true);
    EXPECT_EQ(engine.socketStates,
              (std::vector<std::vector<uint8_t>>{{1, 0, 2}, {1, 1, 1}, {2, 0, 1}, {2, 1, 2}}));
}

TEST_F(SessionController, CancelledOperationLeavesTheDeviceCommandsAsTheyWere)
{
    MakeGang(1, 2);
    dcCommandState state;
    state.session = session;
    state.statusText = [](const char *) {};
    state.enableButton = [](uint32_t, uint32_t, bool) { return true; };
    /* a part the device commands take: a LOF design of a known family and part type */
    lfReset();
    uint32_t h = lfNewHeader();
    lfHeader_FamilyBaseType[h] = 3;
    lfHeader_PartBaseType[h] = 10;
    lfHeader_QR_LofRev[h] = 1010;
    dfInfo_LofFile[dfCurrentInfo()] = 1;
    auto run = [&](uint32_t id) {
        dcRunCommand(state, id);
        return state.flags[DC_GROUP_DEVICE];
    };
    struct Case {
        const char *what;
        uint32_t id, command;   /* the command chosen and the engine's command it runs */
        uint16_t result;
        bool stop;              /* Stop chosen while the engine runs */
        bool failedBefore;      /* a System Test had failed before */
        bool deviceAfter;       /* Program Device, Test Device and Read Silicon Sig enabled afterwards */
    } cases[] = {
        {"System Test passed", DC_ID_SYSTEM_TEST, 14, 0, false, false, true},
        {"System Test failed", DC_ID_SYSTEM_TEST, 14, 7, false, false, false},
        {"System Test cancelled at a question", DC_ID_SYSTEM_TEST, 14, 4, false, false, true},
        {"System Test stopped", DC_ID_SYSTEM_TEST, 14, 7, true, false, true},
        {"System Test cancelled after a failed one", DC_ID_SYSTEM_TEST, 14, 4, false, true, false},
        {"System Test passed after a failed one", DC_ID_SYSTEM_TEST, 14, 0, false, true, true},
        {"Read Silicon Sig cancelled after a failed System Test", DC_ID_READ_SILSIG, 5, 4, false, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        session->m_bFailureSeen = c.failedBefore;
        engine.results = {{c.command, c.result}};
        engine.during = [&](uint32_t command) {
            if (c.stop && command == c.command) session->m_bStop = 1;
        };
        EXPECT_EQ(run(c.id), c.deviceAfter);
        EXPECT_EQ(state.flags[DC_GROUP_GENERAL], true) << "System Test itself stays available";
    }
    engine.during = nullptr;
}

TEST_F(SessionController, FailedOpenRefusesEveryOperationButTheDumps)
{
    MakeGang(1, 1);
    session->m_bOpenFailed = 1;
    session->m_nWorkType = DC_WORK_PROGRAM;
    session->RunOperation();
    EXPECT_EQ(s().checks, 0);
    EXPECT_EQ(s().refreshes, 0);
    EXPECT_EQ(view.text(), "");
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
    s().answer = false;
    session->m_nWorkType = DC_WORK_TEST;
    session->RunOperation();
    EXPECT_EQ(session->m_bOpenFailed, 1u);
    EXPECT_EQ(s().refreshes, 2);
}

TEST_F(SessionController, IccLinesChooseMilliOrMicroAmpsAndCountAsCompleted)
{
    MakeGang(2, 2);
    struct Case {
        double high, low;
    } cases[] = {{2.5, 1.0}, {1.0, 0.25}, {0.004, 12.25}, {1.01, 3.0}};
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
    session->m_nWorkType = 25;
    session->RunOperation();
    EXPECT_EQ(view.text(), "\n*** FUNCTION NOT AVAILABLE YET ***\n");
    EXPECT_EQ(s().reports, 0);
}

TEST_F(SessionController, EventCallbackDispatchesToTheSlots)
{
    MakeGang(1, 1);
    EXPECT_EQ(SessionEventCallback(3, 77), 1u);
    EXPECT_EQ(s().ranges, std::vector<uint32_t>{77});
    EXPECT_EQ(SessionEventCallback(7, 0), 42u);
    EXPECT_EQ(SessionEventCallback(6, 0), 0xFFFFFFFFu) << "base slots answer -1";
    EXPECT_EQ(SessionEventCallback(2, 0), 0u);
    session->m_bStop = 1;
    EXPECT_EQ(SessionEventCallback(2, 0), 1u);
    /* priorities: best effort, always 1 */
    EXPECT_EQ(SessionEventCallback(10, 0), 1u);
    EXPECT_EQ(SessionEventCallback(11, 0), 1u);
    for (uint32_t other : {0u, 12u, 99u}) EXPECT_EQ(SessionEventCallback(other, 0), 0u) << other;
    /* a results word records the sockets and updates the display */
    Fail(0, 0, 6);
    int shows = view.socketShows;
    EXPECT_EQ(Event(DF_STATUS_RESULTS), 1);
    EXPECT_EQ(view.socketShows, shows + 1);
    EXPECT_EQ(blocks[0].socket[0].nFailed, 1u);
    EXPECT_EQ(dfDut_PrevPassed[duts[0][0]], 0u);
    /* begin and end run the step timer */
    view.timer.clear();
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
    EXPECT_EQ(session->m_bOpenFailed, 1u);
    EXPECT_EQ(view.text(), "\n \nProgrammer(s) not ready.  Make sure that: \n\t\t1) Your programmer is turned on."
                           "\n\t\t2) You have the correct comport settings.\n\t\t3) Your serial cable is connected "
                           "properly.\nClick on the 'program device' menu option to attempt reinitialization...\n ");
    EXPECT_EQ(s().ranges, std::vector<uint32_t>{0});
}

TEST_F(SessionController, ProgrammerReportsAndFirmwarePrompts)
{
    MakeGang(2, 1);
    dfProg_EeHiBBRevNo[progs[0]] = 0x0102;
    dfProg_EeRevNo[progs[0]] = 0x0310;
    EXPECT_EQ(Event(DF_STATUS_END | 0x01), 1);
    EXPECT_EQ(view.text(), "    Complete\n    2 programmers found\n\n"
                           "    Programmer A,   Fw BB Rev: 1.2, Fw Rev: 3.16, Hw Rev: A, Hw Id: 101\n"
                           "    Programmer B,   Fw BB Rev: 0.0, Fw Rev: 0.0, Hw Rev: A, Hw Id: 102\n");
    /* the count question: plural, singular, none, or switched off */
    view.answers = {1, 0};
    EXPECT_EQ(Event(DF_STATUS_QUESTION | 0x01), 1);
    EXPECT_EQ(view.lastPrompt(), "2 Programmers found.\n\nIs this correct?");
    dfInfo_NumProgsConnected[dfCurrentInfo()] = 1;
    EXPECT_EQ(Event(DF_STATUS_QUESTION | 0x01), 0);
    EXPECT_EQ(view.lastPrompt(), "1 Programmer found. \n\n Is this correct?");
    size_t asked = view.prompts.size();
    utIniSetBool("programmer", "DisableFindProgMessageBox", true);
    EXPECT_EQ(Event(DF_STATUS_QUESTION | 0x01), 1);
    EXPECT_EQ(view.prompts.size(), asked);
    /* no programmer: the message and the session's end */
    dfInfo_NumProgsConnected[dfCurrentInfo()] = 0;
    EXPECT_EQ(Event(DF_STATUS_END | 0x01), 0);
    EXPECT_EQ(view.lastPrompt().substr(0, 22), "Programmer not found.\n");
    /* the port line */
    dcClearScreenLog(view.screen);
    EXPECT_EQ(Event(DF_STATUS_END | 0x04), 0);
    dfInfo_ComPort[dfCurrentInfo()] = 2;
    EXPECT_EQ(Event(DF_STATUS_END | 0x04), 1);
    EXPECT_EQ(view.text(), "    Complete\n     Failed\n    Complete\n     COM2 Detected\n");
    /* firmware: declined at the begin, failures named at the end */
    view.answers = {0};
    EXPECT_EQ(Event(DF_STATUS_BEGIN | 0x28), 0);
    EXPECT_EQ(view.lastPrompt(), "Programmer Firmware Boot Block Needs Update!.\nDo you want to continue?");
    EXPECT_EQ(Event(DF_STATUS_END | 0x17), 1);
    dfProg_HasFailed[progs[0]] = dfProg_HasFailed[progs[1]] = 1;
    EXPECT_EQ(Event(DF_STATUS_END | 0x17), 0);
    EXPECT_EQ(view.lastPrompt(), "Firmware update for programmers 101, 102");
}

TEST_F(SessionController, OpenSessionPreChecksEndTheProgramForTheWrongSeriesOrMissingCriticalLinks)
{
    static const char *const seriesExit =
        "DC0212: The current devices is not allowed for programming with the current Fennic!\n"
        "Please contact Halvorn for updating the latest Fennic!\n";
    struct Case {
        const char *what;
        bool lof;                 /* a LOF design, else a chip design without links */
        uint16_t family;          /* the LOF header's family */
        const char *setting;      /* switch of section programmer set, or none */
        const char *exitText;     /* the program's end, or none: the session opens */
        const char *messageStart; /* the stop box before the end */
    } cases[] = {
        {"only the first series, family 6", true, 6, "EnableKXFx0Only", seriesExit, nullptr},
        {"not the first series, family 1", true, 1, "DisableKXFx0Only", seriesExit, nullptr},
        {"LOF without critical links", true, 1, "EnableKXFx0Only", "Click OK to quit Fennic now!",
         "DC0210: Halvorn has enhanced the programming algorithms for this device. Fennic has detected that the "
         "information necessory to take advantage of these enhancements is missing from your LOF file.\n\n"},
        {"chip design without critical links", false, 0, nullptr, "Click OK to quit Fennic now!",
         "DC0211: Halvorn has enhanced the programming algorithms for this device. Fennic has detected that the "
         "information necessory to take advantage of these enhancements is missing from your CHP file.\n\n"},
        {"family 7 takes no critical-link check", true, 7, nullptr, nullptr, nullptr},
        {"the check switched off", true, 6, "DisableCriticalLinkCheck", nullptr, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (const char *key : {"EnableKXFx0Only", "DisableKXFx0Only", "DisableCriticalLinkCheck"})
            utIniSetBool("programmer", key, c.setting && strcmp(key, c.setting) == 0);
        lfReset();
        uint32_t header = lfNewHeader(); /* before the field's table is indexed: a new header may move it */
        lfHeader_FamilyBaseType[header] = c.family;
        lfHeader_PartBaseType[header] = 10; /* a part the pulse table knows */
        session->m_bSessionOpen = 0;
        view.prompts.clear();
        engine.commands.clear();
        if (c.exitText) {
            EXPECT_UT_EXIT(session->OpenSession(c.lof), c.exitText);
            EXPECT_EQ(std::count(engine.commands.begin(), engine.commands.end(), DF_DO_FIND), 0)
                << "no programmer search";
        } else {
            EXPECT_TRUE(session->OpenSession(c.lof));
            EXPECT_EQ(std::count(engine.commands.begin(), engine.commands.end(), DF_DO_FIND), 1);
        }
        if (c.messageStart) {
            ASSERT_FALSE(view.prompts.empty());
            EXPECT_EQ(view.prompts.back().text.substr(0, strlen(c.messageStart)), c.messageStart);
            EXPECT_EQ(view.prompts.back().kind, 1001);
        } else {
            EXPECT_TRUE(view.prompts.empty()) << view.lastPrompt();
        }
    }
}

TEST_F(SessionController, ProgrammerLinesShowNoValueOfARevisionReadThatFailed)
{
    /* A's revision read was not whole; B's power-on debug words were not (shown with the Debug option) */
    MakeGang(2, 1);
    dfProg_RevisionsLost[progs[0]] = 1;
    dfProg_DebugRevsLost[progs[1]] = 1;
    dfProg_EeRevNo[progs[1]] = 0x0265;
    SetDebug(1);
    EXPECT_EQ(Event(DF_STATUS_END | 0x01), 1);
    EXPECT_EQ(view.text(), "    Complete\n    2 programmers found\n\n"
                           "    Programmer A,   revisions not read, Hw Id: 101\n"
                           "    Programmer B,   Fw BB Rev: 0.0, Fw Rev: 2.101, Hw Rev: A, Hw Id: 102, debug "
                           "revisions not read\n");
    SetDebug(0);
}
