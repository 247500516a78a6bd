/*
** stop_closes_what_it_cuts_test.cpp -- the operator's Stop in Program
** Device over the simulated gang (one programmer, two, the four-socket
** adapter), pressed at the begin of a step or at a cancel query inside it
** (inside a link run, a signature read, the blank check's columns, the JTAG
** Icc settle): the run under way ends at its next item, closed as the
** programmers close a run, every socket in use ends "User cancelled during
** programming" (210) and counts nothing, and the next Program Device on
** fresh parts passes every socket.  A Stop inside the link run of a
** 2,000-link design sends no more than the item in hand and the close.
*/
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "df/dfcomm.h"
#include "df/dfdo.h"
#include "df/dfflow.h"
#include "df/dfsetup.h"
#include "df/dfvalid.h"
#include "flowgangfixture.h"
#include "hooks/hooks.h"

/*
** Where the operator presses Stop: at the begin of step (queries -1), or at
** the queries-th cancel query after that begin (0 the first); what had been
** sent when the engine first saw it, and the step then running.
*/
struct StopPress {
    uint32_t step = 0;
    int32_t queries = -1;
    bool armed = false;
    bool seen = false;
    size_t hostBytes = 0;
    uint32_t stepAtStop = 0;
    uint32_t lastBegun = 0;
    std::vector<size_t> programmedAtStop; /* items in socket 1 of each programmer when the Stop was seen */
    int32_t pullAtStop = -1; /* the programmer pulled from the line as Stop is pressed; -1 none */
    std::vector<uint32_t> pullAllAtStop; /* or these programmers */
};
static StopPress press;
static gsSim *pressSim;

static size_t hostBytes(gsSim *sim)
{
    size_t n = 0;
    for (const gsTraceEntry &e : gsTrace(sim)) n += e.fromHost;
    return n;
}

static uint32_t pressEvent(uint32_t event, uint32_t n)
{
    if (event == DF_EVENT_STATUS) {
        uint32_t word = dfInfo_UpdateCommand[dfCurrentInfo()];
        if ((word & 0xF0000000u) == DF_STATUS_BEGIN) {
            press.lastBegun = word & 0xFFFFu;
            if (press.lastBegun == press.step && press.queries >= 0) press.armed = true;
        }
    }
    if (event == DF_EVENT_CANCEL && press.armed && !flowOperator.stopped && press.queries-- == 0) {
        flowOperator.stopped = true;
        if (press.pullAtStop >= 0) gsPullProgrammer(pressSim, (uint32_t)press.pullAtStop);
        for (uint32_t p : press.pullAllAtStop) gsPullProgrammer(pressSim, p);
    }
    uint32_t answer = flowEvent(event, n);
    if (event == DF_EVENT_CANCEL && answer && !press.seen) {
        press.seen = true;
        press.hostBytes = hostBytes(pressSim);
        press.stepAtStop = press.lastBegun;
        for (uint32_t p = 0; p < dfInfo_NumProgsConnected[dfCurrentInfo()]; p++) {
            gsProgrammer g = gsGetProgrammer(pressSim, p);
            press.programmedAtStop.push_back(g.antifuses.empty() ? 0 : g.antifuses[0].size());
        }
    }
    return answer;
}

class StopClosesWhatItCuts : public OperationFlows {
protected:
    void TearDown() override
    {
        pressSim = nullptr;
        OperationFlows::TearDown();
    }
    void openWith(const std::vector<gsProgrammer> &gang, const TestLof &lof = testFixtureLof())
    {
        flowOperator = FlowOperator{};
        dfSetEventCallback(flowEvent);
        open(gang, lof);
        pressSim = sim;
        utIniSetString(dbToolTable[DB_TOOL_PROGRAMMER], "DisableIccCheck", "FALSE");
        utIniSetFloat("Ports", "TimeoutScale", 0.1);
        dfSetNormalTimeouts();
    }
    void arm(uint32_t step, int32_t queries)
    {
        flowOperator = FlowOperator{};
        press = StopPress{};
        press.step = step;
        press.queries = queries;
        if (queries < 0) flowOperator.stopAtStep = (int32_t)step;
        dfSetEventCallback(pressEvent);
        gsClearTrace(sim);
    }
    /* Every socket ended by the Stop: not passed, counted nowhere, 210 where its device was seen. */
    void expectStopped(const std::vector<gsProgrammer> &gang)
    {
        for (uint32_t p = 0; p < gang.size(); p++)
            for (uint32_t k = 0; k < gang[p].sockets; k++) {
                SCOPED_TRACE("programmer " + std::to_string(p) + " socket " + std::to_string(k + 1));
                EXPECT_EQ(dfDut_Passed[dut(p, k)], 0);
                if (dfDut_InUse[dut(p, k)]) {
                    EXPECT_EQ(dfDut_Reason[dut(p, k)], DF_REASON_USER_CANCELLED);
                }
                EXPECT_EQ(dfDut_NumParts[dut(p, k)], 0u);
            }
    }
    /* The connect again after programmers restarted, with empty sockets for its calibration. */
    void reconnect(const std::vector<gsProgrammer> &gang)
    {
        dfCloseComPort();
        flowOperator = FlowOperator{};
        dfSetEventCallback(flowEvent);
        for (uint32_t p = 0; p < gang.size(); p++)
            for (uint8_t k = 1; k <= gang[p].sockets; k++) gsRemoveDevice(sim, p, k);
        ASSERT_EQ(dfDoCommand(DF_DO_FIND, 0, 0, 0), 0) << testLastMessage();
        for (uint32_t p = 0; p < gang.size(); p++)
            for (uint8_t k = 1; k <= gang[p].sockets; k++) gsInsertDevice(sim, p, k);
        dfInfo_ReCalibrate[dfCurrentInfo()] = 0;
    }
    /* Fresh blank parts in every socket, then Program Device: every socket passes and counts once. */
    void expectNextProgramPasses(const std::vector<gsProgrammer> &gang)
    {
        for (uint32_t p = 0; p < gang.size(); p++)
            for (uint8_t k = 1; k <= gang[p].sockets; k++) gsSetStore(sim, p, k, {});
        flowOperator = FlowOperator{};
        dfSetEventCallback(flowEvent);
        testClearMessages();
        EXPECT_EQ(dfDoCommand(DF_DO_PROGRAM, 0, 0, 0), 0) << testLastMessage();
        for (uint32_t p = 0; p < gang.size(); p++)
            for (uint32_t k = 0; k < gang[p].sockets; k++) {
                SCOPED_TRACE("next Program Device, programmer " + std::to_string(p) + " socket " +
                             std::to_string(k + 1));
                EXPECT_EQ(dfDut_Passed[dut(p, k)], 1) << (int)dfDut_Reason[dut(p, k)];
                EXPECT_EQ(dfDut_Reason[dut(p, k)], DF_REASON_ICC_PASSED);
                EXPECT_EQ(dfDut_NumParts[dut(p, k)], 1u);
                EXPECT_EQ(dfDut_NumPartsPassed[dut(p, k)], 1u);
            }
    }
};

TEST_F(StopClosesWhatItCuts, StopAtEachStepThenTheNextProgramDevicePassesFreshParts)
{
    enum Gang { ONE, TWO, FOUR_SOCKETS };
    struct Row {
        const char *what;
        Gang gang;
        uint32_t step;   /* the step Stop is pressed in */
        int32_t queries; /* -1 at its begin; else the cancel query inside it (0 the first) */
        size_t afterAtMost; /* host bytes after the Stop was seen; 0 no bound */
    } rows[] = {
        {"insertion, at its begin", ONE, DF_STEP_INSERTION, -1, 0},
        {"continuity, at its begin", TWO, DF_STEP_CONTINUITY, -1, 0},
        {"validation, at its begin", FOUR_SOCKETS, DF_STEP_VALIDATE, -1, 0},
        {"validation, inside its signature read", TWO, DF_STEP_VALIDATE, 3, 400},
        {"validation, inside its signature read, 4 sockets", FOUR_SOCKETS, DF_STEP_VALIDATE, 3, 400},
        {"blank check, at its begin", FOUR_SOCKETS, DF_STEP_BLANK, -1, 0},
        {"blank check, inside its columns", TWO, DF_STEP_BLANK, 0, 0},
        {"pre-programming signature, inside its run", ONE, DF_STEP_PRE_SILSIG, 1, 400},
        {"link programming, at its begin", TWO, DF_STEP_PROGRAM, -1, 0},
        {"link programming, inside the run", TWO, DF_STEP_PROGRAM, 0, 400},
        {"link programming, inside the run, 4 sockets", FOUR_SOCKETS, DF_STEP_PROGRAM, 0, 400},
        {"JTAG Icc, at its begin", TWO, DF_STEP_JTAG_ICC, -1, 0},
        {"JTAG Icc, inside the settle", ONE, DF_STEP_JTAG_ICC, 2, 0},
        {"JTAG Icc, inside the settle, two programmers", TWO, DF_STEP_JTAG_ICC, 2, 0},
        {"post-programming signature, inside its run", TWO, DF_STEP_POST_SILSIG, 0, 0},
        {"post validation, inside its signature read", FOUR_SOCKETS, 0x2f, 3, 400},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        std::vector<gsProgrammer> gang = {gangProgrammer(0x1234)};
        if (r.gang == TWO) gang.push_back(gangProgrammer(0x1235));
        if (r.gang == FOUR_SOCKETS) gang = {gangProgrammer(0x1234, 11, 4)};
        openWith(gang);
        arm(r.step, r.queries);
        EXPECT_EQ(dfDoCommand(DF_DO_PROGRAM, 0, 0, 0), 4) << testLastMessage();
        ASSERT_TRUE(press.seen);
        EXPECT_EQ(press.stepAtStop, r.step) << "the Stop was seen in the row's step";
        if (r.queries < 0) {
            EXPECT_EQ(hostBytes(sim), press.hostBytes) << "seen at the begin: nothing sent after it";
        }
        if (r.afterAtMost) {
            EXPECT_LE(hostBytes(sim) - press.hostBytes, r.afterAtMost) << gsTraceText(sim);
        }
        expectStopped(gang);
        expectNextProgramPasses(gang);
        disconnect();
    }
}

TEST_F(StopClosesWhatItCuts, AStopInTheLinkRunOfTwoThousandLinksClosesItAtOnce)
{
    /* two programmers; Stop at the fifth cancel query of the link run (its fifth item) */
    std::vector<gsProgrammer> gang = {gangProgrammer(0x1234), gangProgrammer(0x1235)};
    openWith(gang, testManyLinkLof(2000));
    arm(DF_STEP_PROGRAM, 4);
    EXPECT_EQ(dfDoCommand(DF_DO_PROGRAM, 0, 0, 0), 4) << testLastMessage();
    ASSERT_TRUE(press.seen);
    EXPECT_EQ(press.stepAtStop, DF_STEP_PROGRAM);
    /* the item in hand, its results read and the close: a few hundred bytes, not the 1,995 items left */
    EXPECT_LE(hostBytes(sim) - press.hostBytes, 600u) << gsTraceText(sim);
    ASSERT_EQ(press.programmedAtStop.size(), 2u);
    for (uint32_t p = 0; p < 2; p++) {
        EXPECT_EQ(gsGetProgrammer(sim, p).quits, 1u) << "each programmer left the run";
        EXPECT_LE(gsGetProgrammer(sim, p).antifuses.at(0).size(), press.programmedAtStop[p] + 1)
            << "programmed no further than the item in hand";
    }
    expectStopped(gang);

    /* File > Close and a new open of a small design on the same gang: the next Program Device passes */
    dfCloseComPort();
    std::string path = testFolder() + "/small.lof";
    testWriteFile(path, testLofFile(testLofBody(testFixtureLof())));
    ASSERT_TRUE(lfLoadLof(path.c_str())) << testLastMessage();
    dfInfo_LofFile[dfCurrentInfo()] = 1;
    flowOperator = FlowOperator{};
    dfSetEventCallback(flowEvent);
    for (uint32_t p = 0; p < 2; p++) gsRemoveDevice(sim, p, 1); /* the connect calibrates empty sockets */
    ASSERT_EQ(dfDoCommand(DF_DO_FIND, 0, 0, 0), 0) << testLastMessage();
    for (uint32_t p = 0; p < 2; p++) gsInsertDevice(sim, p, 1);
    dfInfo_ReCalibrate[dfCurrentInfo()] = 0;
    expectNextProgramPasses(gang);
}

/*
** The JTAG Icc settle asks for Stop between its pieces: the operator
** presses Stop while its first piece is waited (the step's first wait),
** and no further piece of it is waited.
*/
static bool settleWatch;
static uint32_t settleAfterStop; /* ms of delays asked for in the JTAG Icc step after the Stop was pressed */
static void (*hostDelay)(uint32_t);
static void watchDelay(uint32_t ms)
{
    if (settleWatch && press.lastBegun == DF_STEP_JTAG_ICC) {
        if (flowOperator.stopped) settleAfterStop += ms;
        flowOperator.stopped = true;
    }
    hostDelay(ms);
}

TEST_F(StopClosesWhatItCuts, AStopInsideTheJtagIccSettleEndsTheSettle)
{
    for (const std::vector<gsProgrammer> &gang :
         {std::vector<gsProgrammer>{gangProgrammer(0x1234)},
          std::vector<gsProgrammer>{gangProgrammer(0x1234), gangProgrammer(0x1235)}}) {
        SCOPED_TRACE(gang.size());
        openWith(gang);
        arm(DF_STEP_JTAG_ICC, 1000); /* pressed by the settle's wait, not at a cancel query */
        hostDelay = hkHookTable.delayMs;
        hkInstallTimerHooks(hkHookTable.beginWait, hkHookTable.endWait, hkHookTable.statusText, watchDelay,
                            hkHookTable.delayUs);
        settleWatch = true;
        settleAfterStop = 0;
        uint16_t result = dfDoCommand(DF_DO_PROGRAM, 0, 0, 0);
        settleWatch = false;
        hkInstallTimerHooks(hkHookTable.beginWait, hkHookTable.endWait, hkHookTable.statusText, hostDelay,
                            hkHookTable.delayUs);
        EXPECT_EQ(result, 4);
        ASSERT_TRUE(press.seen);
        EXPECT_EQ(press.stepAtStop, DF_STEP_JTAG_ICC);
        EXPECT_EQ(settleAfterStop, 0u) << "the settle went on after the Stop";
        expectStopped(gang);
        disconnect();
    }
}

/*
** A programmer that answers nothing as the Stop closes the link run cannot
** be told to leave it: the operator is told to restart that programmer,
** named; a programmer that answered is not named.  Put back on the line
** afterwards (as it is, still inside the run), the next Program Device on
** fresh parts closes the run for it and passes every socket.
*/
TEST_F(StopClosesWhatItCuts, AProgrammerSilentAtTheStopIsNamedForARestart)
{
    struct Row {
        const char *what;
        std::vector<gsProgrammer> gang;
        int32_t silent; /* the programmer pulled from the line as Stop is pressed; -1 none */
    } rows[] = {
        {"two programmers, the second silent", {gangProgrammer(0x1234), gangProgrammer(0x1235)}, 1},
        {"two programmers, the first silent", {gangProgrammer(0x1234), gangProgrammer(0x1235)}, 0},
        {"two four-socket adapters, the second silent",
         {gangProgrammer(0x1234, 11, 4), gangProgrammer(0x1235, 11, 4)},
         1},
        {"two programmers, both answering", {gangProgrammer(0x1234), gangProgrammer(0x1235)}, -1},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        openWith(r.gang, testManyLinkLof(200));
        arm(DF_STEP_PROGRAM, 4);
        press.pullAtStop = r.silent;
        testClearMessages();
        EXPECT_EQ(dfDoCommand(DF_DO_PROGRAM, 0, 0, 0), 4) << testLastMessage();
        ASSERT_TRUE(press.seen);
        for (uint32_t p = 0; p < r.gang.size(); p++) {
            SCOPED_TRACE("programmer " + std::to_string(p));
            std::string text = "DF0273:  Programmer " + std::to_string(r.gang[p].hwId) + "-" +
                               std::string(1, (char)('A' + p)) +
                               " did not answer when the Stop closed its run and may still be in it: restart that "
                               "programmer before the next operation";
            EXPECT_EQ(warned(text), (int32_t)p == r.silent);
            EXPECT_EQ(gsGetProgrammer(sim, p).quits, (int32_t)p == r.silent ? 0u : 1u);
        }
        expectStopped(r.gang);
        if (r.silent >= 0) gsPutBackProgrammer(sim, (uint32_t)r.silent);
        expectNextProgramPasses(r.gang);
        disconnect();
    }
}

/*
** Programmers silent as the Stop closes the run under way (pulled from the
** line as Stop is pressed; put back afterwards, still inside that run): each
** is named for a restart (DF0273), and the next Program Device on fresh
** parts deals with it before anything is programmed.  A link run or a
** signature read is closed for it alone and the operation passes every
** socket; a JTAG Icc pass or a blank check, which close only at their last
** vector or column, cannot be: the operation is refused with what to do
** (DF0274), programs and counts nothing, and once the programmer restarted
** and the gang is connected again, Program Device passes every socket.
*/
TEST_F(StopClosesWhatItCuts, AProgrammerSilentAtTheStopIsBroughtBackOrRefusedBeforeTheNextOperation)
{
    enum Gang { ONE, TWO, FOUR_SOCKETS };
    struct Row {
        const char *what;
        Gang gang;
        std::vector<uint32_t> silent; /* pulled as Stop is pressed */
        uint32_t step;
        int32_t queries;              /* the cancel query of the step the Stop is pressed at */
        bool broughtBack;             /* else refused until a restart */
    } rows[] = {
        {"link run, lone programmer", ONE, {0}, DF_STEP_PROGRAM, 4, true},
        {"link run, the second of two", TWO, {1}, DF_STEP_PROGRAM, 4, true},
        {"link run, the whole gang", TWO, {0, 1}, DF_STEP_PROGRAM, 4, true},
        {"link run, four-socket adapter", FOUR_SOCKETS, {0}, DF_STEP_PROGRAM, 4, true},
        {"signature read, lone programmer", ONE, {0}, DF_STEP_VALIDATE, 3, true},
        {"signature read, the first of two", TWO, {0}, DF_STEP_VALIDATE, 3, true},
        {"signature read, four-socket adapter", FOUR_SOCKETS, {0}, DF_STEP_VALIDATE, 3, true},
        {"JTAG Icc, lone programmer", ONE, {0}, DF_STEP_JTAG_ICC, 2, false},
        {"JTAG Icc, the second of two", TWO, {1}, DF_STEP_JTAG_ICC, 2, false},
        {"JTAG Icc, the whole gang", TWO, {0, 1}, DF_STEP_JTAG_ICC, 2, false},
        {"blank check, lone programmer", ONE, {0}, DF_STEP_BLANK, 1, false},
        {"blank check, four-socket adapter", FOUR_SOCKETS, {0}, DF_STEP_BLANK, 1, false},
        {"blank check, the first of two", TWO, {0}, DF_STEP_BLANK, 1, false},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        std::vector<gsProgrammer> gang = {gangProgrammer(0x1234)};
        if (r.gang == TWO) gang.push_back(gangProgrammer(0x1235));
        if (r.gang == FOUR_SOCKETS) gang = {gangProgrammer(0x1234, 11, 4)};
        /* a link run of 200 items, a blank check of four columns: the Stop comes before their last */
        openWith(gang, r.step == DF_STEP_PROGRAM ? testManyLinkLof(200)
                       : r.step == DF_STEP_BLANK ? testBlankColumnsLof(4)
                                                 : testFixtureLof());
        arm(r.step, r.queries);
        press.pullAllAtStop = r.silent;
        testClearMessages();
        EXPECT_EQ(dfDoCommand(DF_DO_PROGRAM, 0, 0, 0), 4) << testLastMessage();
        ASSERT_TRUE(press.seen);
        auto name = [&](uint32_t p) { return std::to_string(gang[p].hwId) + "-" + std::string(1, (char)('A' + p)); };
        auto silent = [&](uint32_t p) { return std::find(r.silent.begin(), r.silent.end(), p) != r.silent.end(); };
        for (uint32_t p = 0; p < gang.size(); p++) {
            SCOPED_TRACE("programmer " + std::to_string(p));
            EXPECT_EQ(warned("DF0273:  Programmer " + name(p) +
                             " did not answer when the Stop closed its run and may still be in it: restart that "
                             "programmer before the next operation"),
                      silent(p));
        }
        expectStopped(gang);
        for (uint32_t p : r.silent) gsPutBackProgrammer(sim, p);
        for (uint32_t p = 0; p < gang.size(); p++)
            EXPECT_EQ(gsGetProgrammer(sim, p).heldRun != 0, silent(p)) << "left in the run: programmer " << p;
        if (!r.broughtBack) {
            for (uint32_t p = 0; p < gang.size(); p++)
                for (uint8_t k = 1; k <= gang[p].sockets; k++) gsSetStore(sim, p, k, {});
            flowOperator = FlowOperator{};
            dfSetEventCallback(flowEvent);
            testClearMessages();
            EXPECT_EQ(dfDoCommand(DF_DO_PROGRAM, 0, 0, 0), 7) << testLastMessage();
            for (uint32_t p = 0; p < gang.size(); p++) {
                SCOPED_TRACE("refused, programmer " + std::to_string(p));
                EXPECT_EQ(warned("DF0274:  Programmer " + name(p) +
                                 " is still inside the run the Stop closed without it: restart that programmer and "
                                 "connect again; nothing is programmed until then"),
                          silent(p));
                gsProgrammer g = gsGetProgrammer(sim, p);
                for (uint8_t k = 0; k < gang[p].sockets; k++) {
                    EXPECT_TRUE(k >= g.antifuses.size() || g.antifuses[k].empty()) << "programmed while refused";
                    EXPECT_EQ(dfDut_NumParts[dut(p, k)], 0u);
                    EXPECT_EQ(dfDut_Passed[dut(p, k)], 0);
                }
            }
            for (uint32_t p : r.silent) gsRestart(sim, p);
            reconnect(gang);
        }
        expectNextProgramPasses(gang);
        EXPECT_FALSE(warned("DF0274:  Programmer " + name(0) +
                            " is still inside the run the Stop closed without it: restart that programmer and "
                            "connect again; nothing is programmed until then"));
        for (uint32_t p = 0; p < gang.size(); p++) EXPECT_EQ(gsGetProgrammer(sim, p).heldRun, 0) << p;
        disconnect();
    }
}

/*
** The connect after such a Stop: a programmer still inside a link run is
** taken out of it there; one still inside a JTAG Icc pass (not restarted)
** ends the connect with what to do, and once restarted the connect and
** Program Device on fresh parts pass.
*/
TEST_F(StopClosesWhatItCuts, TheConnectTakesAProgrammerOutOfItsRunOrSaysToRestartIt)
{
    struct Row {
        const char *what;
        uint32_t step;
        int32_t queries;
        bool broughtBack;
    } rows[] = {
        {"link run", DF_STEP_PROGRAM, 4, true},
        {"JTAG Icc", DF_STEP_JTAG_ICC, 2, false},
    };
    const std::string refused = "DF0274:  Programmer 4660-A is still inside the run the Stop closed without it: "
                                "restart that programmer and connect again; nothing is programmed until then";
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        std::vector<gsProgrammer> gang = {gangProgrammer(0x1234)};
        openWith(gang, r.step == DF_STEP_PROGRAM ? testManyLinkLof(200) : testFixtureLof());
        arm(r.step, r.queries);
        press.pullAllAtStop = {0};
        EXPECT_EQ(dfDoCommand(DF_DO_PROGRAM, 0, 0, 0), 4) << testLastMessage();
        gsPutBackProgrammer(sim, 0);
        ASSERT_NE(gsGetProgrammer(sim, 0).heldRun, 0);
        testClearMessages();
        if (!r.broughtBack) {
            dfCloseComPort();
            flowOperator = FlowOperator{};
            dfSetEventCallback(flowEvent);
            EXPECT_EQ(dfDoCommand(DF_DO_FIND, 0, 0, 0), 2);
            EXPECT_TRUE(warned(refused));
            EXPECT_NE(gsGetProgrammer(sim, 0).heldRun, 0);
            gsRestart(sim, 0);
            testClearMessages();
        }
        reconnect(gang);
        EXPECT_FALSE(warned(refused));
        EXPECT_EQ(gsGetProgrammer(sim, 0).heldRun, 0);
        expectNextProgramPasses(gang);
        disconnect();
    }
}
