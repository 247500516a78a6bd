/*
** unfinished_check_verdicts_test.cpp -- the blank check, the skip walk and
** the pulse mode over the simulated gang with a fault at one byte of their
** exchanges: no reply, a wrong byte, a late byte, a programmer pulled from
** the line.  A check, walk or run that did not complete, and an answer
** read that lost or shifted a byte, leave no socket passed; the flow
** programs none of them and counts none of them passed.  Each table names
** the exchange, the fault, the socket's final reason and whether it
** passes.
*/
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "df/dfblank.h"
#include "df/dfchain.h"
#include "df/dfdebugops.h"
#include "df/dfdo.h"
#include "df/dfflow.h"
#include "df/dficc.h"
#include "df/dfprogram.h"
#include "df/dfpulses.h"
#include "df/dfskip.h"
#include "chipdebugfixture.h"
#include "chipgangfixture.h"
#include "flowgangfixture.h"

namespace {

/* One fault of a table: where it hits and how. */
struct Fault {
    uint8_t command, position;
    gsFaultKind kind;
    uint32_t skip = 0;     /* matching replies let through first */
    int32_t hwId = -1;     /* only this programmer's reply */
    uint32_t delayMs = 0;  /* a late byte beyond the read's time-out */
    bool pull = false;     /* the programmer of hwId (else the first) pulled instead */
};

/* The step actions of a case, then the fixture's own answer. */
std::vector<StepAction> stepActions;
dfEventFunc fixtureEvent = nullptr;

uint32_t actingEvent(uint32_t event, uint32_t n)
{
    flowRunStepActions(event, stepActions);
    return fixtureEvent(event, n);
}

/* Arms the fault on the gang, or pulls its programmer. */
void inject(gsSim *sim, const Fault &f)
{
    if (f.pull) {
        gsPullProgrammer(sim, f.hwId == 0x1235 ? 1 : 0);
        return;
    }
    gsFault g;
    g.command = f.command;
    g.position = f.position;
    g.kind = f.kind;
    g.value = 0x55;
    g.skip = f.skip;
    g.hwId = f.hwId;
    g.delayMs = f.delayMs;
    gsAddFault(sim, g);
}

/* The fault armed at the begin of step, the acting callback over the fixture's. */
void armAtStep(gsSim *sim, uint32_t step, const Fault &f, dfEventFunc base)
{
    fixtureEvent = base;
    stepActions = {{step, [sim, f] { inject(sim, f); }}};
    dfSetEventCallback(actingEvent);
}

bool warnedText(const std::string &text)
{
    for (const TestMessage &m : testMessages())
        if (m.text == text) return true;
    return false;
}

} // namespace

/*
** The blank check of Program Device on the fixture LOF.
*/

class UnfinishedBlankCheck : public OperationFlows {
protected:
    void TearDown() override
    {
        stepActions.clear();
        OperationFlows::TearDown();
    }
    /* Every socket of the gang against its expected final reason; none counted passed unless it passed. */
    void expectSockets(const std::vector<std::vector<uint8_t>> &reasons)
    {
        for (uint32_t p = 0; p < reasons.size(); p++)
            for (uint32_t k = 0; k < reasons[p].size(); k++) {
                SCOPED_TRACE("programmer " + std::to_string(p) + " socket " + std::to_string(k + 1));
                uint32_t d = dut(p, k);
                bool passes = reasons[p][k] == DF_REASON_ICC_PASSED;
                EXPECT_EQ(dfDut_Reason[d], reasons[p][k]);
                EXPECT_EQ(dfDut_Passed[d], passes ? 1 : 0);
                EXPECT_EQ(dfDut_NumPartsPassed[d], passes ? 1u : 0u);
                /* (a pulled programmer still hears the run) */
                if (reasons[p][k] != DF_REASON_NOT_ANSWERING) {
                    EXPECT_EQ(programmed(p, k + 1, FLOW_LINK1), passes) << "programmed only when it passed";
                }
            }
    }
};

TEST_F(UnfinishedBlankCheck, ABrokenCheckOfOneProgrammerFailsItsSocketsAndProgramsNone)
{
    struct Case {
        const char *exchange, *fault;
        Fault f;
        uint8_t reason;
    } cases[] = {
        {"header, column count", "no reply", {0xB3, 1, gsFaultNoReply}, DF_REASON_BLANK_INCOMPLETE},
        {"header, dynamic calibration", "wrong byte", {0xB3, 5, gsFaultWrongByte}, DF_REASON_BLANK_INCOMPLETE},
        {"column size word n low", "late byte", {0x00, 1, gsFaultLateByte}, DF_REASON_BLANK_INCOMPLETE},
        {"column size word T low", "wrong byte", {0x00, 3, gsFaultWrongByte}, DF_REASON_BLANK_INCOMPLETE},
        {"column download end 0x0F", "wrong byte", {0x00, 4, gsFaultWrongByte}, DF_REASON_BLANK_INCOMPLETE},
        {"closing 0xAA", "wrong byte", {0x00, 5, gsFaultWrongByte}, DF_REASON_BLANK_INCOMPLETE},
        {"status word", "no reply", {0xC8, 1, gsFaultNoReply}, DF_REASON_RESULTS_LOST},
        {"status closing byte", "wrong byte", {0xC8, 5, gsFaultWrongByte}, DF_REASON_BLANK_INCOMPLETE},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.exchange) + ": " + c.fault);
        open();
        utIniSetString(dbToolTable[DB_TOOL_PROGRAMMER], "DisableValidation", "TRUE");
        armAtStep(sim, DF_STEP_BLANK, c.f, flowEvent);
        EXPECT_EQ(dfDoCommand(DF_DO_PROGRAM, 0, 0, 0), 6);
        expectSockets({{c.reason}});
        EXPECT_TRUE(warnedText("DF0769:  The blank check did not complete; the sockets of the check fail"));
        disconnect();
    }
}

TEST_F(UnfinishedBlankCheck, OfTwoProgrammersAPulledOneIsLeftOutAndABrokenReadFailsBoth)
{
    struct Case {
        const char *exchange, *fault;
        Fault f;
        uint32_t result;
        std::vector<std::vector<uint8_t>> reasons;
    } cases[] = {
        {"the first programmer's size word", "wrong byte", {0x00, 0, gsFaultWrongByte, 0, 0x1234}, 6,
         {{DF_REASON_BLANK_INCOMPLETE}, {DF_REASON_BLANK_INCOMPLETE}}},
        {"the second programmer's status word", "no reply", {0xC8, 2, gsFaultNoReply, 0, 0x1235}, 6,
         {{DF_REASON_BLANK_INCOMPLETE}, {DF_REASON_RESULTS_LOST}}},
        {"the second programmer", "pulled", {0, 0, gsFaultNoReply, 0, 0x1235, 0, true}, 0,
         {{DF_REASON_ICC_PASSED}, {DF_REASON_NOT_ANSWERING}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.exchange) + ": " + c.fault);
        open({gangProgrammer(0x1234), gangProgrammer(0x1235)});
        utIniSetString(dbToolTable[DB_TOOL_PROGRAMMER], "DisableValidation", "TRUE");
        armAtStep(sim, DF_STEP_BLANK, c.f, flowEvent);
        EXPECT_EQ(dfDoCommand(DF_DO_PROGRAM, 0, 0, 0), c.result) << testLastMessage();
        expectSockets(c.reasons);
        disconnect();
    }
}

TEST_F(UnfinishedBlankCheck, AnyOfThreeLofColumnsBrokenFailsTheSockets)
{
    /* column 1's n high, column 2's T high, column 3's download end: a wrong byte each */
    const uint8_t positions[3] = {0, 2, 4};
    for (uint32_t column = 0; column < 3; column++) {
        SCOPED_TRACE("column " + std::to_string(column + 1));
        open({gangProgrammer(0x1234)}, testBlankColumnsLof(3));
        utIniSetString(dbToolTable[DB_TOOL_PROGRAMMER], "DisableValidation", "TRUE");
        armAtStep(sim, DF_STEP_BLANK, {0x00, positions[column], gsFaultWrongByte, column}, flowEvent);
        EXPECT_EQ(dfDoCommand(DF_DO_PROGRAM, 0, 0, 0), 6);
        expectSockets({{DF_REASON_BLANK_INCOMPLETE}});
        disconnect();
    }
}

TEST_F(UnfinishedBlankCheck, TestOnlyDoesNotTurnABrokenCheckIntoAPass)
{
    /* a programmed device fails the blank check and so passes it for testing; a broken check does not */
    open();
    programFirst();
    armAtStep(sim, DF_STEP_BLANK, {0x00, 4, gsFaultNoReply}, flowEvent);
    EXPECT_EQ(dfDoCommand(DF_DO_TEST_ONLY, 0, 0, 0), 5);
    EXPECT_EQ(dfDut_Reason[dut()], DF_REASON_BLANK_INCOMPLETE);
    EXPECT_EQ(dfDut_Passed[dut()], 0);
    EXPECT_EQ(dfDut_NumPartsTestPassed[dut()], 0u);
}

/* The chip form: the blank-check step of an FNX6A10 design, broken at each of its two blank-check columns
   (one per vertical channel). */
using UnfinishedChipBlankCheck = ChipGangFixture;

TEST_F(UnfinishedChipBlankCheck, EveryColumnBrokenFailsTheSocketsOfTheStep)
{
    /* column 1's n low refused, column 2's download end missing */
    const Fault faults[2] = {{0x00, 1, gsFaultWrongByte, 0}, {0x00, 4, gsFaultNoReply, 1}};
    for (uint32_t column = 0; column < 2; column++) {
        SCOPED_TRACE("column " + std::to_string(column + 1));
        connect({gangProgrammer(0x1234), gangProgrammer(0x1235)});
        inject(sim, faults[column]);
        EXPECT_FALSE(dfBlankCheckStep(false));
        for (uint32_t p = 0; p < 2; p++) {
            EXPECT_EQ(dfDut_Passed[dfGetDutByIndex(p, 0)], 0);
            EXPECT_EQ(dfDut_Reason[dfGetDutByIndex(p, 0)], DF_REASON_BLANK_INCOMPLETE);
        }
        dfCloseComPort();
        gsStop(sim);
        sim = nullptr;
    }
}

/*
** The skip walk to open through the dispatcher, and the pulse mode, on
** the FNX6A30 design's three links; both devices hold every link.
*/

class UnfinishedDebugRuns : public ChipDebugGang {
protected:
    void TearDown() override
    {
        stepActions.clear();
        utIniSetString(dbToolTable[DB_TOOL_PROGRAMMER], "DisableValidation", "FALSE");
        ChipDebugGang::TearDown();
    }
    void start(void)
    {
        connect();
        utIniSetString(dbToolTable[DB_TOOL_PROGRAMMER], "DisableValidation", "TRUE");
        dfInfo_ReCalibrate[dfCurrentInfo()] = 0;
        program(1, {links[0], links[1], links[2]});
        program(2, {links[0], links[1], links[2]});
        testClearMessages();
    }
    void stop(void) { disconnect(); }
};

TEST_F(UnfinishedDebugRuns, ASkipWalkThatDidNotCompleteOrCannotBeTrustedFailsItsSockets)
{
    struct Case {
        const char *exchange, *fault;
        Fault f;
        uint16_t result;
        uint8_t reason;
        int failedAt; /* index of the link the sockets failed at, -1 none */
        bool orNotRead = false; /* or, the reply come one byte too many behind the answers, not read (206) */
    } cases[] = {
        {"read-back header", "wrong byte", {0xBE, 3, gsFaultWrongByte}, 7, DF_REASON_SKIP_FAILED, 0},
        {"size word n high of the second link", "wrong byte", {0x00, 0, gsFaultWrongByte, 1}, 7,
         DF_REASON_SKIP_FAILED, 1},
        {"size word T high of the third link", "wrong byte", {0x00, 2, gsFaultWrongByte, 2}, 7,
         DF_REASON_SKIP_FAILED, 2},
        {"size word T low", "wrong byte", {0x00, 3, gsFaultWrongByte}, 0, DF_REASON_SKIP_FAILED, 0},
        {"download end 0x0F of the second link", "late byte", {0x00, 4, gsFaultLateByte, 1}, 0,
         DF_REASON_SKIP_FAILED, 1},
        {"answer byte", "no reply", {0x21, 2, gsFaultNoReply}, 0, DF_REASON_SKIP_FAILED, 0},
        {"0x15 echo of the answers", "late byte", {0x15, 0, gsFaultLateByte, 1}, 0, DF_REASON_SKIP_FAILED, 0, true},
        {"closing 0xCA of the answers", "wrong byte", {0xCA, 0, gsFaultWrongByte, 1}, 0, DF_REASON_SKIP_FAILED,
         0},
        {"the walk", "pulled programmer", {0, 0, gsFaultNoReply, 0, -1, 0, true}, 7, DF_REASON_NOT_ANSWERING, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.exchange) + ": " + c.fault);
        start();
        armAtStep(sim, DF_STEP_SKIP_OPEN, c.f, skipEvent);
        EXPECT_EQ(dfDoCommand(DF_DO_SKIP_OPEN, 0, 0, 0), c.result) << testLastMessage();
        for (uint32_t k = 0; k < 2; k++) {
            SCOPED_TRACE(k + 1);
            uint32_t d = dfGetDutByIndex(0, k);
            EXPECT_EQ(dfDut_Passed[d], 0);
            if (c.orNotRead && dfDut_Reason[d] == DF_REASON_RESULTS_LOST) continue;
            EXPECT_EQ(dfDut_Reason[d], c.reason);
            if (c.failedAt >= 0) {
                EXPECT_EQ(dfDut_FailedDbLink[d], links[(size_t)c.failedAt]);
            }
        }
        stop();
    }
}

TEST_F(UnfinishedDebugRuns, APulseRunThatDidNotCompleteOrLostAVerdictFailsItsSockets)
{
    struct Case {
        const char *exchange, *fault;
        Fault f;
        uint8_t reason;
    } cases[] = {
        {"pulse-mode header 0xE7", "wrong byte", {0xE7, 2, gsFaultWrongByte}, DF_REASON_RUN_FAILED},
        {"pulse parameters 0xE9", "wrong byte", {0xE9, 3, gsFaultWrongByte}, DF_REASON_RUN_FAILED},
        /* the late byte comes before the next talk's select reply: left over, it fails the read first */
        {"download size word T high", "late byte", {0x00, 2, gsFaultLateByte}, DF_REASON_RESULTS_LOST},
        {"download end 0x0F", "wrong byte", {0x00, 4, gsFaultWrongByte}, DF_REASON_RUN_FAILED},
        {"closing 0xCA of the first pulse", "wrong byte", {0xCA, 0, gsFaultWrongByte, 1}, DF_REASON_RUN_FAILED},
        /* the second pulse answers 8 for both: a socket whose verdict was lost is not passed again */
        {"verdict of socket 2, first pulse", "no reply", {0xC9, 0, gsFaultNoReply, 1}, DF_REASON_RESULTS_LOST},
        {"the pulse run", "pulled programmer", {0, 0, gsFaultNoReply, 0, -1, 0, true}, DF_REASON_RUN_FAILED},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.exchange) + ": " + c.fault);
        start();
        uint32_t info = dfCurrentInfo();
        dfInfo_HiPulseVolt[info] = 12.0;
        dfInfo_HiPulseWidth[info] = 3;
        dfInfo_TotalPulses[info] = 2;
        inject(sim, c.f);
        EXPECT_TRUE(dfGenLinkPulses(links[0]));
        for (uint32_t k = 0; k < 2; k++) {
            SCOPED_TRACE(k + 1);
            uint32_t d = dfGetDutByIndex(0, k);
            EXPECT_EQ(dfDut_Passed[d], 0);
            EXPECT_EQ(dfDut_Reason[d], c.reason);
        }
        stop();
    }
}
