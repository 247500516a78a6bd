/*
** operator_stop_verdicts_test.cpp -- the operator's Stop in Program Device
** and Test Only over the simulated gang, pressed at the begin of a step
** (one programmer, two, the four-socket adapter), and pressed while a read
** waits on a programmer pulled from the line.  Once the engine has seen the
** Stop no later step sends a byte and no read waits on a programmer that
** does not answer; every
** socket in use not judged to its end fails with "User cancelled during
** programming" (210) and a line in the log, a socket that had failed keeps
** its own reason, and a stopped operation counts no socket.
*/
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "df/dfcomm.h"
#include "df/dfdo.h"
#include "df/dfflow.h"
#include "df/dficc.h"
#include "df/dfquery.h"
#include "df/dfsetup.h"
#include "df/dfvalid.h"
#include "flowgangfixture.h"

/*
** The operator: Stop pressed at the begin of a step, or (duringWait) at the
** next cancel query after it, which the first read that waits on the
** pulled programmer asks; what the engine had sent and waited on when it
** first saw the Stop.
*/
struct StopMark {
    bool duringWait = false;
    int32_t queriesLeft = -1; /* cancel queries to answer no before Stop is pressed; -1 not armed */
    bool seen = false;
    size_t hostBytes = 0;
    uint32_t silentReads = 0;
};
static StopMark stopMark;
static gsSim *stopSim;
static std::vector<StepAction> stopActions;

static size_t hostBytes(gsSim *sim)
{
    size_t n = 0;
    for (const gsTraceEntry &e : gsTrace(sim)) n += e.fromHost;
    return n;
}

static uint32_t stopEvent(uint32_t event, uint32_t n)
{
    flowRunStepActions(event, stopActions);
    if (event == DF_EVENT_CANCEL && stopMark.queriesLeft >= 0 && stopMark.queriesLeft-- == 0) flowOperator.stopped = true;
    uint32_t answer = flowEvent(event, n);
    if (event == DF_EVENT_CANCEL && answer && !stopMark.seen) {
        stopMark.seen = true;
        stopMark.hostBytes = hostBytes(stopSim);
        stopMark.silentReads = dfSilentReadTotal();
    }
    return answer;
}

class OperatorStop : public OperationFlows {
protected:
    void TearDown() override
    {
        stopActions.clear();
        stopSim = nullptr;
        OperationFlows::TearDown();
    }
    void openStopped(const std::vector<gsProgrammer> &gang, uint32_t step, bool pull, bool icc)
    {
        flowOperator = FlowOperator{};
        dfSetEventCallback(flowEvent);
        open(gang);
        stopSim = sim;
        stopMark = StopMark{};
        utIniSetString(dbToolTable[DB_TOOL_PROGRAMMER], "DisableIccCheck", icc ? "FALSE" : "TRUE");
        utIniSetFloat("Ports", "TimeoutScale", 0.1);
        dfSetNormalTimeouts();
        stopActions.clear();
        if (pull) {
            /* the pulled programmer's next read waits; its poll of the cancel query gets the Stop */
            stopActions.push_back({step, [this] {
                                       gsPullProgrammer(sim, 0);
                                       stopMark.queriesLeft = 1;
                                   }});
        } else {
            flowOperator.stopAtStep = (int32_t)step;
        }
        dfSetEventCallback(stopEvent);
        testWriteFile("stop.log", "");
        utSetLogFileName("stop.log");
    }
};

TEST_F(OperatorStop, EverySocketNotJudgedToItsEndFailsWithTheOperatorsReason)
{
    enum Gang { ONE, TWO, FOUR_SOCKETS };
    struct Case {
        const char *what;
        uint32_t command;
        Gang gang;
        uint32_t step;  /* Stop pressed at its begin */
        bool pull;      /* programmer 4660 pulled from the line at that begin too */
        bool icc;       /* the Icc check runs */
    } cases[] = {
        {"Program Device, continuity", DF_DO_PROGRAM, ONE, DF_STEP_CONTINUITY, false, false},
        {"Program Device, validation", DF_DO_PROGRAM, TWO, DF_STEP_VALIDATE, false, false},
        {"Program Device, blank check", DF_DO_PROGRAM, FOUR_SOCKETS, DF_STEP_BLANK, false, false},
        {"Program Device, link programming", DF_DO_PROGRAM, TWO, DF_STEP_PROGRAM, false, false},
        {"Program Device, Icc", DF_DO_PROGRAM, TWO, DF_STEP_JTAG_ICC, false, true},
        {"Program Device, Icc, programmer pulled", DF_DO_PROGRAM, TWO, DF_STEP_JTAG_ICC, true, true},
        {"Program Device, post signature, pulled", DF_DO_PROGRAM, ONE, DF_STEP_POST_SILSIG, true, false},
        {"Program Device, post validation, 4 sockets", DF_DO_PROGRAM, FOUR_SOCKETS, DF_STEP_POST_VALIDATE, false,
         false},
        {"Test Only, blank check", DF_DO_TEST_ONLY, ONE, DF_STEP_BLANK, false, false},
        {"Test Only, Icc, programmer pulled", DF_DO_TEST_ONLY, TWO, DF_STEP_JTAG_ICC, true, true},
        {"Test Only, signature read, 4 sockets", DF_DO_TEST_ONLY, FOUR_SOCKETS, DF_STEP_READ_SILSIG, false,
         false},
        {"Test Only, signature read, pulled", DF_DO_TEST_ONLY, TWO, DF_STEP_READ_SILSIG, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<gsProgrammer> gang = {gangProgrammer(0x1234)};
        if (c.gang == TWO) gang.push_back(gangProgrammer(0x1235));
        if (c.gang == FOUR_SOCKETS) gang = {gangProgrammer(0x1234, 11, 4)};
        openStopped(gang, c.step, c.pull, c.icc);
        if (c.command == DF_DO_TEST_ONLY) {
            /* the parts were programmed before; Test Only would pass them */
            std::vector<StepAction> armed = stopActions;
            int32_t stopAt = flowOperator.stopAtStep;
            stopActions.clear();
            flowOperator.stopAtStep = -1;
            ASSERT_EQ(dfDoCommand(DF_DO_PROGRAM, 0, 0, 0), 0) << testLastMessage();
            flowOperator = FlowOperator{};
            flowOperator.stopAtStep = stopAt;
            stopActions = armed;
        }
        gsClearTrace(sim);
        EXPECT_EQ(dfDoCommand(c.command, 0, 0, 0), 4) << testLastMessage();
        ASSERT_TRUE(stopMark.seen);
        if (c.pull) {
            /* the read the Stop cut short was the last to wait; the step went on with the other programmer
               and no later step sent a byte */
            EXPECT_LE(dfSilentReadTotal() - stopMark.silentReads, 1u);
        } else {
            /* seen at the step's begin: nothing sent and no read waited on after it */
            EXPECT_EQ(hostBytes(sim), stopMark.hostBytes);
            EXPECT_EQ(dfSilentReadTotal(), stopMark.silentReads);
        }
        std::string log = testReadCrLfText("stop.log");
        for (uint32_t p = 0; p < gang.size(); p++)
            for (uint32_t k = 0; k < gang[p].sockets; k++) {
                uint32_t d = dut(p, k);
                SCOPED_TRACE("programmer " + std::to_string(p) + " socket " + std::to_string(k + 1));
                EXPECT_EQ(dfDut_Passed[d], 0);
                EXPECT_EQ(dfDut_Reason[d], 210);
                char line[128];
                snprintf(line, sizeof line, "DF0770:  Programmer %d-%c, socket %d: User cancelled during programming\n",
                         gang[p].hwId, 'A' + p, k + 1);
                EXPECT_NE(log.find(line), std::string::npos) << log;
                EXPECT_EQ(c.command == DF_DO_TEST_ONLY ? dfDut_NumPartsTest[d] : dfDut_NumParts[d], 0u);
            }
        disconnect();
    }
}

TEST_F(OperatorStop, ASocketThatFailedBeforeTheStopKeepsItsReason)
{
    /* socket 2 of the adapter holds a device that is not blank; Stop at the link programming */
    openStopped({gangProgrammer(0x1234, 11, 4)}, DF_STEP_PROGRAM, false, false);
    std::set<std::vector<uint8_t>> used = keys(factoryMask());
    used.insert(key(3));
    setFactory(0, 2, used);
    EXPECT_EQ(dfDoCommand(DF_DO_PROGRAM, 0, 0, 0), 4) << testLastMessage();
    EXPECT_EQ(hostBytes(sim), stopMark.hostBytes);
    for (uint32_t k = 0; k < 4; k++) {
        SCOPED_TRACE(k + 1);
        EXPECT_EQ(dfDut_Passed[dut(0, k)], 0);
        EXPECT_EQ(dfDut_Reason[dut(0, k)], k == 1 ? 98u : 210u) << "98: validation found it programmed";
        EXPECT_EQ(dfDut_NumParts[dut(0, k)], 0u);
    }
    std::string log = testReadCrLfText("stop.log");
    EXPECT_EQ(log.find("socket 2: User cancelled"), std::string::npos) << log;
}

TEST_F(OperatorStop, AfterAStopTheNextOperationRunsClean)
{
    openStopped({gangProgrammer(0x1234), gangProgrammer(0x1235)}, DF_STEP_PROGRAM, false, false);
    EXPECT_EQ(dfDoCommand(DF_DO_PROGRAM, 0, 0, 0), 4);
    /* the operator starts again: the gang answers, the parts were spent so a new pair goes in */
    flowOperator = FlowOperator{};
    for (uint32_t p = 0; p < 2; p++) gsSetStore(sim, p, 1, {});
    EXPECT_EQ(dfDoCommand(DF_DO_PROGRAM, 0, 0, 0), 0) << testLastMessage();
    for (uint32_t p = 0; p < 2; p++) {
        EXPECT_EQ(dfDut_Passed[dut(p)], 1) << (int)dfDut_Reason[dut(p)];
        EXPECT_EQ(dfDut_NumParts[dut(p)], 1u);
        EXPECT_EQ(dfDut_NumPartsPassed[dut(p)], 1u);
    }
}
