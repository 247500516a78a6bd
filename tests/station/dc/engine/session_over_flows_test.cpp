/*
** session_over_flows_test.cpp -- the session controller running the
** engine's operation flows on the fixture LOF of FNX6A10 over the simulated
** gang: which operations count as completed (time stamp and result report)
** by how their flow ended, the Icc lines of the currents the programmers
** read, the validation failures by reason group, the session's callback
** kept after a dump, status words outside the step table, a device log
** that cannot be opened, a programmer retired at any step that judges the
** sockets, and a line that goes in the middle of an operation.
*/
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "buildpaths.h"
#include "dc/dcsession.h"
#include "df/dfchain.h"
#include "df/dfcomm.h"
#include "df/dfevents.h"
#include "df/dfflow.h"
#include "df/dfprogram.h"
#include "df/dfsetup.h"
#include "df/dfvalid.h"
#include "flowgangfixture.h"
#include "sessionfixture.h"

/* The session as the view makes it: Stop pressed at the begin of a step reaches the cancel query; reports counted. */
class FlowSession : public CdcSession {
public:
    int reports = 0;
    uint32_t stopAtStep = 0; /* Stop pressed at the begin of this step; 0 never */
    int32_t stopQuery = -1;  /* or at this cancel query after that begin (0 the first) */
    bool stopArmed = false;
    uint32_t actAtStep = 0;  /* act runs at the begin of this step; 0 never */
    std::function<void()> act;
    bool IsCancelled(void) override
    {
        if (stopArmed && !m_bStop && stopQuery-- == 0) m_bStop = 1;
        return m_bStop != 0;
    }
    int32_t BeginStep(void) override
    {
        uint32_t step = dfInfo_UpdateCommand[dfCurrentInfo()] & 0xFFFFu;
        if (stopAtStep != 0 && step == stopAtStep) {
            if (stopQuery < 0) m_bStop = 1;
            else stopArmed = true;
        }
        if (actAtStep != 0 && step == actAtStep && act) act();
        return CdcSession::BeginStep();
    }
    void ReportOperationResult(std::string *buffer) override
    {
        reports++;
        CdcSession::ReportOperationResult(buffer);
    }
};

class SessionOverFlows : public OperationFlows {
protected:
    RecordingView view;
    FlowSession *session = nullptr;
    SocketBlock blocks[DC_SESSION_PANELS];
    std::vector<std::string> openWarnings; /* the warnings of the last openSession */

    void SetUp() override
    {
        OperationFlows::SetUp();
        utIniSetBool("programmer", "DisableCriticalLinkCheck", true);
        utIniSetBool("programmer", "DisableFindProgMessageBox", true);
        utIniSetString("Paths", "Hex Files", FENNIC_SOURCE_DATA);
    }
    void TearDown() override
    {
        closeSession();
        OperationFlows::TearDown();
    }
    /*
    ** The fixture LOF read (its design renamed when designName is given),
    ** the gang behind COM1 and the session opened on it; each socket then
    ** holds a blank device; no recalibration due.
    */
    void openSession(const std::vector<gsProgrammer> &programmers = {gangProgrammer(0x1234)},
                     const char *designName = nullptr)
    {
        std::string path = testFolder() + "/fixture.lof";
        testWriteFile(path, testLofFile(testLofBody(testFixtureLof())));
        ASSERT_TRUE(lfLoadLof(path.c_str())) << testLastMessage();
        if (designName) strcpy(lfHeaderDesignName(lfCurrentHeader()), designName);
        sim = gsStart(programmers);
        ASSERT_NE(sim, nullptr);
        utIniSetString("Ports", "COM1", gsSlaveName(sim));
        session = new FlowSession;
        session->m_pView = &view;
        for (int i = 0; i < DC_SESSION_PANELS; i++) session->m_pSocketBlock[i] = &blocks[i];
        testClearMessages();
        ASSERT_TRUE(session->OpenSession(true)) << view.text();
        openWarnings = warnings();
        for (uint32_t p = 0; p < programmers.size(); p++)
            for (uint8_t k = 1; k <= programmers[p].sockets; k++) {
                gsInsertDevice(sim, p, k);
                setFactory(p, k, keys(factoryMask()));
            }
        dfInfo_ReCalibrate[dfCurrentInfo()] = 0;
        dcClearScreenLog(view.screen);
        view.prompts.clear();
        view.answers.clear();
        view.defaultAnswer = 1;
        gsClearTrace(sim);
        testClearMessages();
    }
    void closeSession(void)
    {
        delete session;
        session = nullptr;
        g_pCurrentSession = nullptr;
        if (sim) disconnect();
    }
    /* Runs the operation; true when it completed (time stamp and result report). */
    bool run(int32_t work)
    {
        int before = session->reports;
        session->m_nWorkType = work;
        session->RunOperation();
        return session->reports > before;
    }
    bool prompted(const std::string &text) const
    {
        for (const auto &p : view.prompts)
            if (p.text == text) return true;
        return false;
    }
    bool shown(const std::string &text) const { return view.text().find(text) != std::string::npos; }
};

TEST_F(SessionOverFlows, OperationsCompleteByHowTheirFlowEnded)
{
    enum Setup {
        BLANK,        /* a blank device in the socket */
        EMPTY_CANCEL, /* the socket empty, the insert request cancelled: the flow ends with 4 */
        STOP_IN_LOOP, /* Stop pressed at the begin of the link programming: 4 */
        BLANK_DEBUG   /* a blank device, Debug set: go on after validation, not after the blank check (5) */
    };
    struct Case {
        const char *what;
        int32_t work;
        Setup setup;
        bool completed;
        const char *seen; /* in the screen log: where the flow went */
    } cases[] = {
        {"Program Device", DC_WORK_PROGRAM, BLANK, true, "Validating device..."},
        {"Program Device cancelled at the insertion", DC_WORK_PROGRAM, EMPTY_CANCEL, false, "    User cancelled"},
        {"Program Device stopped in the link loop", DC_WORK_PROGRAM, STOP_IN_LOOP, false, "Programming..."},
        {"ATVG cancelled at the insertion (4)", DC_WORK_ATVG, EMPTY_CANCEL, true, "    User cancelled"},
        {"ATVG refused by the blank check (5)", DC_WORK_ATVG, BLANK_DEBUG, false, "Programmer A, socket 1: Blank"},
        {"ATVG stopped by validation (7)", DC_WORK_ATVG, BLANK, true, "Validating device...    Complete"},
        {"Normal Icc", DC_WORK_ICC, BLANK, true, "Programmer A, socket 1: ICC High ="},
        {"Normal Icc cancelled at the insertion", DC_WORK_ICC, EMPTY_CANCEL, false, "    User cancelled"},
        {"JTAG Icc", DC_WORK_JTAG_ICC, BLANK, true, "Programmer A, socket 1: ICC High ="},
        {"Dump Link Info", DC_WORK_DUMP_LINKS, BLANK, false, "Dumping Link Info..."},
        {"Dump Jtag Info", DC_WORK_DUMP_JTAG, BLANK, false, "Dumping Icc Jtag Info..."},
        {"Misc Check", DC_WORK_MISC, BLANK, true, "Misc check..."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        openSession();
        if (c.setup == EMPTY_CANCEL) {
            gsRemoveDevice(sim, 0, 1);
            view.defaultAnswer = 0;
        }
        if (c.setup == STOP_IN_LOOP) session->stopAtStep = DF_STEP_PROGRAM;
        if (c.setup == BLANK_DEBUG) {
            dbSetOptIntVal(dbqToolOfType(DB_TOOL_PROGRAMMER), "Debug", 1);
            view.answers = {1, 0};
        }
        EXPECT_EQ(run(c.work), c.completed) << view.text();
        EXPECT_TRUE(shown(c.seen)) << view.text();
        if (c.setup == EMPTY_CANCEL) {
            EXPECT_TRUE(prompted("Please insert devices into the sockets."));
        }
        dbSetOptIntVal(dbqToolOfType(DB_TOOL_PROGRAMMER), "Debug", 0);
        closeSession();
    }
}

TEST_F(SessionOverFlows, IccLinesShowTheProgrammersReadingsInMilliOrMicroAmps)
{
    openSession({gangProgrammer(0x1234), gangProgrammer(0x1235)});
    /* 109.7728 counts are 1 mA: 110 counts print as mA, 109 as uA; 2000 counts fail the limit */
    gsProgrammer a = gsGetProgrammer(sim, 0), b = gsGetProgrammer(sim, 1);
    a.iccReadings = {{1, true, -1, {110, 0, 0, 0}}, {1, false, -1, {109, 0, 0, 0}}};
    b.iccReadings = {{1, true, -1, {2000, 0, 0, 0}}, {1, false, -1, {11, 0, 0, 0}}};
    gsSetOutcomes(sim, 0, a);
    gsSetOutcomes(sim, 1, b);
    EXPECT_TRUE(run(DC_WORK_ICC)) << "a socket failing its current still completes the test";
    EXPECT_TRUE(shown("    Programmer A, socket 1: ICC High = 1.0 mA, ICC Low = 993 uA\n")) << view.text();
    EXPECT_TRUE(shown("    Programmer B, socket 1: ICC High = 18.2 mA, ICC Low = 100 uA\n")) << view.text();
    EXPECT_EQ(dfDut_Passed[dut(1, 0)], 0) << "B failed the high pass";
}

TEST_F(SessionOverFlows, ValidationFailuresChooseTheirMessageByReasonGroup)
{
    struct Case {
        const char *what;
        int32_t work;
        bool programFirst;        /* the device was programmed by an earlier Program Device */
        bool otherFactoryMask;    /* the device's factory mask is not the design's */
        const char *message;      /* the stop box */
    } cases[] = {
        {"a programmed device for Program Device", DC_WORK_PROGRAM, true, false,
         "Programmer A with non-blank silicon signature\ndevice in the socket.\nCannot continue."},
        {"a blank device for Test Device", DC_WORK_TEST, false, false,
         "Programmer A with blank silicon signature\ndevice in the socket.\nCannot continue."},
        {"another part's factory mask", DC_WORK_PROGRAM, false, true,
         "Programmer A failed during validation.\nPlease check the device(s) in the socket(s)\nand make sure it is "
         "correct device(s)."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        openSession();
        if (c.programFirst) {
            ASSERT_TRUE(run(DC_WORK_PROGRAM)) << view.text();
            dcClearScreenLog(view.screen);
        }
        if (c.otherFactoryMask) setFactory(0, 1, keys({1, 2, 3}));
        view.prompts.clear();
        EXPECT_FALSE(run(c.work));
        EXPECT_TRUE(prompted(c.message)) << view.lastPrompt() << " / reason " << (int)dfDut_Reason[dut()];
        EXPECT_TRUE(shown("Validating device...    Complete\n")) << view.text();
        EXPECT_FALSE(shown("Programming...")) << "the flow stopped at validation";
        closeSession();
    }
}

TEST_F(SessionOverFlows, ADumpLeavesTheSessionsCallbackForTheNextOperation)
{
    openSession();
    EXPECT_FALSE(run(DC_WORK_DUMP_LINKS));
    EXPECT_TRUE(shown("Dumping Link Info...")) << view.text();
    testClearMessages();
    EXPECT_TRUE(run(DC_WORK_PROGRAM)) << view.text();
    EXPECT_FALSE(warned("DFxxxx:  Function pointer is not set."));
    EXPECT_EQ(dfDut_Reason[dut()], DF_REASON_ICC_PASSED);
}

TEST_F(SessionOverFlows, StatusWordsOutsideTheStepTableThroughTheEnginesEventPath)
{
    openSession();
    /* the flows ask only questions 0x01, 0x06, 0x12 and 0x13: any other is answered no without a prompt */
    for (uint32_t question : {0x02u, 0x0au, 0x17u, 0x30u}) {
        SCOPED_TRACE(question);
        EXPECT_EQ(dfReportStatus(DF_STATUS_QUESTION | question), 0u);
    }
    EXPECT_TRUE(view.prompts.empty()) << view.lastPrompt();
    /* an end without a message of its own is a warning and the engine goes on */
    for (uint32_t step : {0x06u, 0x29u, 0x30u}) {
        SCOPED_TRACE(step);
        testClearMessages();
        EXPECT_EQ(dfReportStatus(DF_STATUS_END | step), 1u);
        char text[128];
        snprintf(text, sizeof text, "DC0100:  Unknown UI update command 0x%X for end message.", step);
        EXPECT_TRUE(warned(text)) << testLastMessage();
    }
    /* socket results posted by the engine update the lamps: the empty socket shows red */
    gsRemoveDevice(sim, 0, 1);
    dfCheckInsertion();
    EXPECT_EQ(dfNotifyResults(), 1u);
    EXPECT_EQ(blocks[0].socket[0].nFailed, 1u);
}

TEST_F(SessionOverFlows, ADeviceLogThatCannotBeOpenedWarnsAndTheSessionGoesOnWithoutIt)
{
    openSession({gangProgrammer(0x1234)}, "no/such/folder/fixture");
    EXPECT_EQ(openWarnings, (std::vector<std::string>{"DC0101:  Failed to open prg file NO/SUCH/FOLDER/FIXTURE.PRG."}));
    EXPECT_FALSE(session->m_bPrgLog);
    EXPECT_TRUE(session->m_bSessionOpen);
    /* a blank device refused by ATVG's validation is a device-log failure; the log is not tried again */
    run(DC_WORK_ATVG);
    EXPECT_EQ(dfDut_Reason[dut()], DF_REASON_PROGRAMMED_FAILED);
    for (const std::string &w : warnings()) EXPECT_EQ(w.find("prg file"), std::string::npos) << w;
}

TEST_F(SessionOverFlows, EverySocketThatEndsFailedIsLoggedShownAndCountedFailed)
{
    /*
    ** one socket of four fails; post validation then marks its programmer
    ** failed, and all four sockets end failed: the device log has a line
    ** for each, every lamp shows the failure and no counter counts a pass
    */
    openSession({gangProgrammer(0x1234, 11, 4)});
    gsProgrammer o = gsGetProgrammer(sim, 0);
    o.itemFailures = {{0, 2, 6}};
    gsSetOutcomes(sim, 0, o);
    EXPECT_TRUE(run(DC_WORK_PROGRAM)) << view.text();
    std::string name = std::string(lfHeaderDesignName(lfCurrentHeader())) + ".PRG";
    for (char &c : name) c = (char)toupper((unsigned char)c);
    std::string log = testReadFile(name);
    for (uint32_t k = 0; k < 4; k++) {
        SCOPED_TRACE(k + 1);
        uint32_t d = dut(0, k);
        EXPECT_EQ(dfDut_Passed[d], 0);
        EXPECT_EQ(dfDut_NumPartsPassed[d], 0u);
        EXPECT_EQ(dfDut_NumPartsFailed[d], 1u);
        EXPECT_EQ(blocks[0].socket[k].nFailed, 1u);
        char socket[32];
        snprintf(socket, sizeof socket, ",A,11,%u,", k + 1);
        EXPECT_NE(log.find(socket), std::string::npos) << log;
    }
}

TEST_F(SessionOverFlows, AProgrammerRetiredAtAJudgingStepFailsItsSocketsAndTheOthersGoOn)
{
    /*
    ** programmer B pulled at the begin of each step whose end judges the
    ** sockets: its socket ends "Programmer not answering" and counts
    ** failed; A's blank device is programmed and passes, and no end stops
    ** the operation or names B in a check's failure
    */
    struct Case {
        const char *what;
        uint32_t step;
    } cases[] = {
        {"continuity", 0x07}, {"blank check", 0x0a}, {"validation", 0x22},
        {"JTAG Icc", 0x11},   {"post validation", 0x2f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        openSession({gangProgrammer(0x1234), gangProgrammer(0x1235)});
        /* the Icc check only where it is the step (its settles are long); a silent read ends after 1 s */
        bool icc = c.step == 0x11;
        utIniSetBool("programmer", "DisableIccCheck", !icc);
        utIniSetFloat("Ports", "TimeoutScale", 0.1);
        dfSetNormalTimeouts();
        session->actAtStep = c.step;
        session->act = [&] { gsPullProgrammer(sim, 1); };
        EXPECT_TRUE(run(DC_WORK_PROGRAM)) << view.text();
        EXPECT_TRUE(view.prompts.empty()) << view.lastPrompt();
        EXPECT_TRUE(shown("    Programmer B, socket 1: Programmer not answering\n")) << view.text();
        EXPECT_TRUE(warned("DF0322: Programmer 4661-B is not answering: its sockets fail and it takes no further "
                           "part in this operation; check its power and its cable, then open the design again"));
        EXPECT_EQ(dfDut_Reason[dut(0, 0)], icc ? DF_REASON_ICC_PASSED : DF_REASON_PROG_PASSED);
        EXPECT_EQ(dfDut_NumPartsPassed[dut(0, 0)], 1u);
        EXPECT_TRUE(programmed(0, 1, FLOW_LINK2));
        EXPECT_EQ(dfDut_Reason[dut(1, 0)], DF_REASON_NOT_ANSWERING);
        EXPECT_EQ(dfDut_NumPartsFailed[dut(1, 0)], 1u);
        closeSession();
    }
}

/*
** Programmer A restarts while the gang is idle: it has lost its gang id
** and hears the line as a fresh programmer does.  Program Device puts it
** to sleep before anything is downloaded, so the part in its socket is
** not programmed; its line says so (never "Has no device", no question of
** missing devices), B's part is programmed and counted.  The next
** operation is refused at once (its ping check), and the design opened
** again finds A awake and programs its part.
*/
TEST_F(SessionOverFlows, AProgrammerThatRestartedIsNeverProgrammedUnseen)
{
    openSession({gangProgrammer(0x1234), gangProgrammer(0x1235)});
    utIniSetFloat("Ports", "TimeoutScale", 0.1);
    dfSetNormalTimeouts();
    gsRestart(sim, 0);
    EXPECT_TRUE(run(DC_WORK_PROGRAM)) << view.text();
    EXPECT_TRUE(view.prompts.empty()) << view.lastPrompt();
    EXPECT_FALSE(programmed(0, 1, FLOW_LINK1)) << "A's part heard no download";
    EXPECT_TRUE(programmed(1, 1, FLOW_LINK2));
    EXPECT_TRUE(gsGetProgrammer(sim, 0).asleep);
    EXPECT_TRUE(warned("DF0326: Programmer 4660-A restarted (it answers its ping, not its talk): its sockets were "
                       "not programmed and it sleeps until the design is opened again; open the design again"));
    EXPECT_TRUE(shown("    Programmer A, socket 1: Programmer restarted (not programmed; open the design again)\n"))
        << view.text();
    EXPECT_FALSE(shown("Programmer A, socket 1: Has no device")) << view.text();
    EXPECT_EQ(dfDut_NumPartsPassed[dut(1, 0)], 1u);
    EXPECT_EQ(dfDut_NumPartsPassed[dut(0, 0)], 0u);

    /* the next operation waits on nobody: its check of the programmers fails at once */
    view.prompts.clear();
    gsClearTrace(sim);
    EXPECT_FALSE(run(DC_WORK_PROGRAM)) << view.text();
    EXPECT_TRUE(prompted("One or more programmers lost power. \nProgrammer will restart this window.")) << view.text();
    EXPECT_EQ(gsTrace(sim).size(), 0u) << "not a byte for it";

    /* opened again, the gang is whole: A is woken before the search and its part is programmed */
    delete session;
    session = nullptr;
    g_pCurrentSession = nullptr;
    dfCloseComPort();
    session = new FlowSession;
    session->m_pView = &view;
    for (int i = 0; i < DC_SESSION_PANELS; i++) session->m_pSocketBlock[i] = &blocks[i];
    /* the connect calibrates on empty sockets */
    gsRemoveDevice(sim, 0, 1);
    gsRemoveDevice(sim, 1, 1);
    ASSERT_TRUE(session->OpenSession(true)) << view.text();
    EXPECT_FALSE(gsGetProgrammer(sim, 0).asleep);
    EXPECT_EQ(dfInfo_NumProgsConnected[dfCurrentInfo()], 2u);
    dfInfo_ReCalibrate[dfCurrentInfo()] = 0;
    gsInsertDevice(sim, 0, 1);
    gsSetStore(sim, 1, 1, {});
    gsInsertDevice(sim, 1, 1);
    EXPECT_TRUE(run(DC_WORK_PROGRAM)) << view.text();
    EXPECT_TRUE(programmed(0, 1, FLOW_LINK1));
    EXPECT_EQ(dfDut_NumPartsPassed[dut(0, 0)], 1u);
}

TEST_F(SessionOverFlows, AGangOfOneRetiredAtValidationEndsWithoutACheckMessage)
{
    openSession();
    session->actAtStep = 0x22;
    session->act = [&] { gsPullProgrammer(sim, 0); };
    EXPECT_FALSE(run(DC_WORK_PROGRAM)) << "nothing is left to program";
    EXPECT_TRUE(view.prompts.empty()) << view.lastPrompt();
    EXPECT_TRUE(shown("    Programmer A, socket 1: Programmer not answering\n")) << view.text();
    EXPECT_FALSE(shown("Programming...")) << view.text();
}

TEST_F(SessionOverFlows, ALineThatGoesDuringSystemTestEndsItOnceWithThePortAndTheReason)
{
    /* the gang is killed while the operator is asked to empty the sockets */
    openSession({gangProgrammer(0x1234), gangProgrammer(0x1235)});
    view.onPrompt = [&](const std::string &text) {
        if (text == "Please remove all devices from sockets.") gsDisconnect(sim);
    };
    EXPECT_FALSE(run(DC_WORK_SYSTEM_TEST)) << view.text();
    ASSERT_EQ(view.prompts.size(), 1u) << view.lastPrompt();
    EXPECT_EQ(view.prompts[0].text, "Please remove all devices from sockets.");
    /* one message, from the write, the wait or the read that failed first */
    ASSERT_EQ(warnings().size(), 1u) << warnings().back();
    std::string gone = warnings()[0];
    EXPECT_TRUE(gone.rfind("DF0413: Could not write to comport - error: 0x5", 0) == 0 ||
                gone.rfind("DF0411: Wait comm event failed - error: 0x5", 0) == 0 ||
                gone.rfind("DF0415:  Comport Error - No data dataReceived 0 - error: 0x5", 0) == 0)
        << gone;
    EXPECT_NE(gone.find(" - COM1: Input/output error: the line to the programmers is gone"), std::string::npos) << gone;
    EXPECT_TRUE(shown("\n    " + gone)) << view.text();
    for (uint32_t p : {0u, 1u}) {
        EXPECT_EQ(dfProg_NotAnswering[dfGetProgByIndex(p)], 1);
        EXPECT_EQ(dfDut_Passed[dut(p, 0)], 0);
    }
}

TEST_F(SessionOverFlows, StopInTheIccStepFailsEverySocketOnItsLampStatusAndBothLogs)
{
    /*
    ** Stop pressed at the begin of Program Device's JTAG Icc step, and
    ** programmer B pulled from the line there: neither programmed device
    ** was judged to its end, so each ends "User cancelled during
    ** programming" with a red lamp, a device log line and a design log line
    */
    openSession({gangProgrammer(0x1234), gangProgrammer(0x1235)});
    utIniSetBool("programmer", "DisableIccCheck", false);
    utIniSetFloat("Ports", "TimeoutScale", 0.1);
    dfSetNormalTimeouts();
    testWriteFile("stop.log", "");
    utSetLogFileName("stop.log");
    session->stopAtStep = 0x11;
    session->actAtStep = 0x11;
    session->act = [&] { gsPullProgrammer(sim, 1); };
    EXPECT_FALSE(run(DC_WORK_PROGRAM)) << view.text();
    std::string name = std::string(lfHeaderDesignName(lfCurrentHeader())) + ".PRG";
    for (char &c : name) c = (char)toupper((unsigned char)c);
    std::string prg = testReadFile(name), log = testReadCrLfText("stop.log");
    for (uint32_t p = 0; p < 2; p++) {
        SCOPED_TRACE(p);
        uint32_t d = dut(p, 0);
        EXPECT_EQ(dfDut_Passed[d], 0);
        EXPECT_EQ(dfDut_Reason[d], 210);
        EXPECT_EQ(dfDut_NumParts[d], 0u) << "a stopped operation counts no part";
        EXPECT_EQ(blocks[p].socket[0].nFailed, 1u);
        EXPECT_EQ(blocks[p].socket[0].nValue, 0u);
        char line[128];
        snprintf(line, sizeof line, ",%c,2,1,", 'A' + p);
        size_t at = prg.find(line);
        ASSERT_NE(at, std::string::npos) << prg;
        EXPECT_NE(prg.find(",210,", at), std::string::npos) << prg;
        snprintf(line, sizeof line, "DF0770:  Programmer %d-%c, socket 1: User cancelled during programming",
                 p == 0 ? 4660 : 4661, 'A' + p);
        EXPECT_NE(log.find(line), std::string::npos) << log;
        session->m_nSelProg = dfGetProgByIndex(p);
        session->m_nSelDut = d;
        session->SetStatusText(nullptr);
        EXPECT_STREQ(session->m_szStatus[3], "Status:    User cancelled during programming");
    }
}

TEST_F(SessionOverFlows, AfterAStopTheOperatorIsToldItStoppedAndNothingItEndedFails)
{
    /*
    ** Stop pressed in Program Device at the begin of the blank check, inside
    ** the link run and inside validation's signature read: the screen log
    ** says once that the operation was stopped, no check's failure text or
    ** box follows (no "Non-Blank" for untouched blank parts, no "Cannot
    ** continue!"), the engine warns of no failed read or run, and each
    ** socket has one device-log line, with 210
    */
    struct Row {
        const char *what;
        std::vector<gsProgrammer> gang;
        uint32_t step;
        int32_t query; /* -1 at the step's begin */
    } rows[] = {
        {"blank check, at its begin, two programmers", {gangProgrammer(0x1234), gangProgrammer(0x1235)}, 0x0a, -1},
        {"blank check, at its begin, 4 sockets", {gangProgrammer(0x1234, 11, 4)}, 0x0a, -1},
        {"link run, inside it, two programmers", {gangProgrammer(0x1234), gangProgrammer(0x1235)}, 0x0e, 0},
        {"validation's signature read, inside it", {gangProgrammer(0x1234)}, 0x22, 3},
        {"validation's signature read, inside it, 4 sockets", {gangProgrammer(0x1234, 11, 4)}, 0x22, 3},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        openSession(r.gang);
        std::string name = std::string(lfHeaderDesignName(lfCurrentHeader())) + ".PRG";
        for (char &c : name) c = (char)toupper((unsigned char)c);
        remove(name.c_str());
        session->stopAtStep = r.step;
        session->stopQuery = r.query;
        session->stopArmed = false;
        EXPECT_FALSE(run(DC_WORK_PROGRAM)) << view.text();
        std::string text = view.text();
        size_t told = text.find("Stopped by the operator");
        EXPECT_NE(told, std::string::npos) << text;
        EXPECT_EQ(text.find("Stopped by the operator", told + 1), std::string::npos) << "told once\n" << text;
        EXPECT_EQ(text.find("Non-Blank"), std::string::npos) << text;
        EXPECT_EQ(text.find("Failed"), std::string::npos) << text;
        for (const auto &p : view.prompts) EXPECT_EQ(p.text.find("Cannot continue"), std::string::npos) << p.text;
        for (const std::string &w : warnings()) {
            EXPECT_EQ(w.find("Cannot continue"), std::string::npos) << w;
            for (const char *code : {"DF1109", "DF0769", "DF0765", "DF0766", "DF0767"})
                EXPECT_EQ(w.find(code), std::string::npos) << w;
        }
        std::string prg = testReadFile(name);
        size_t lines = 0, cancelled = 0;
        for (size_t at = 0; (at = prg.find('\n', at)) != std::string::npos; at++) lines++;
        for (size_t at = 0; (at = prg.find(",210,", at)) != std::string::npos; at++) cancelled++;
        size_t sockets = 0;
        for (const gsProgrammer &g : r.gang) sockets += g.sockets;
        EXPECT_EQ(lines, sockets) << prg;
        EXPECT_EQ(cancelled, sockets) << prg;
        closeSession();
    }
}
