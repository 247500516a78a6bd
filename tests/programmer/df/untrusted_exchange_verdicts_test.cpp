/*
** untrusted_exchange_verdicts_test.cpp -- Program Device over the simulated
** gang with a fault at one byte of one exchange: a refused link run, a
** results read that lost or shifted a byte, a status read that lost one,
** a programmer pulled from the line during the link run or a signature
** read.  Every socket whose device is not complete ends failed, the
** counters agree with the sockets' final verdicts, the good programmer's
** sockets still pass, and the waits stay bounded (counted in reads that
** got nothing, never timed).
*/
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "df/dfchain.h"
#include "df/dfcomm.h"
#include "df/dfdo.h"
#include "df/dfflow.h"
#include "df/dficc.h"
#include "df/dfprogram.h"
#include "df/dfquery.h"
#include "df/dfreset.h"
#include "df/dfstatus.h"
#include "df/dfvalid.h"
#include "faultflowfixture.h"
#include "flowgangfixture.h"

class UntrustedExchanges : public FaultFlows {
protected:
    /*
    ** The gang connected, every socket blank, the fault actions armed.
    ** Post validation marks every failed device "Failed post validation"
    ** (198) at the end; without it the reason the failure got stays.
    */
    void openWith(const std::vector<gsProgrammer> &gang, std::vector<StepAction> actions, bool postValidation = false)
    {
        faultStepActions.clear(); /* the last row's actions do not run in this row's connect */
        open(gang);
        utIniSetString(dbToolTable[DB_TOOL_PROGRAMMER], "DisableValidation", postValidation ? "FALSE" : "TRUE");
        faultStepActions = std::move(actions);
        dfSetEventCallback(faultFlowEvent);
        silentBefore = dfSilentReadTotal();
    }
    /* Every socket's final verdict against its counters: a socket counted passed has passed. */
    void expectCountersFollowVerdicts(void)
    {
        for (uint32_t p = dfInfo_fProg[dfCurrentInfo()]; p != DF_NONE; p = dfProg_nInfoProg[p])
            for (uint32_t d = dfProg_fDut[p]; d != DF_NONE; d = dfDut_nProgDut[d]) {
                if (!dfDut_InUse[d]) continue;
                EXPECT_EQ(dfDut_NumParts[d], 1u);
                EXPECT_EQ(dfDut_NumPartsPassed[d], dfDut_Passed[d] ? 1u : 0u) << "socket " << dfDut_Number[d];
                EXPECT_EQ(dfDut_NumPartsFailed[d], dfDut_Passed[d] ? 0u : 1u) << "socket " << dfDut_Number[d];
            }
    }
    uint32_t silentReads(void) const { return dfSilentReadTotal() - silentBefore; }
    /*
    ** For the cases whose fault lies before the Icc check or in it: the Icc
    ** check off where it is not the subject (its settle waits are long),
    ** and a read that gets nothing ends after 1 s.
    */
    void quicker(bool icc)
    {
        utIniSetString(dbToolTable[DB_TOOL_PROGRAMMER], "DisableIccCheck", icc ? "FALSE" : "TRUE");
        utIniSetFloat("Ports", "TimeoutScale", 0.1);
        dfSetNormalTimeouts();
    }
    uint32_t silentBefore = 0;
};

TEST_F(UntrustedExchanges, ARefusedLinkRunFailsEverySocketItCovered)
{
    /* a byte of the run's header or of a link's size words that does not come back */
    struct Case {
        const char *what;
        uint8_t command, position;
        const char *warning;
    } cases[] = {
        {"header count byte", 0xB6, 2, "DF0765:  The programming run stopped at its header; the sockets of the run fail"},
        {"size word n low", 0x00, 1,
         "DF0765:  The programming run stopped at its size words; the sockets of the run fail"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        openWith({gangProgrammer(0x1234)},
                 {{DF_STEP_PROGRAM, [&] { fault(c.command, c.position, gsFaultNoReply); }}});
        EXPECT_EQ(dfDoCommand(DF_DO_PROGRAM, 0, 0, 0), 0) << testLastMessage();
        uint32_t d = dut();
        EXPECT_EQ(dfDut_Passed[d], 0);
        EXPECT_EQ(dfDut_Reason[d], DF_REASON_RUN_FAILED);
        EXPECT_TRUE(warned(c.warning));
        expectCountersFollowVerdicts();
        EXPECT_LE(silentReads(), 4u);
        disconnect();
    }
}

TEST_F(UntrustedExchanges, ATalkIsRepeatedOnceAndOnlyATalkThatFailsAgainRetiresItsProgrammer)
{
    /*
    ** the first talk to programmer B in the link run gets a fault; post
    ** validation runs, so a retired programmer's device would be marked
    ** 198 if its own reason did not stand
    */
    /*
    ** a programmer whose talk fails twice but that answers its ping by
    ** hardware id is alive on the line: it is put to sleep (it would hear
    ** the downloads otherwise) and told as restarted; one that answers
    ** nothing is told as not answering
    */
    struct Case {
        const char *what;
        gsFaultKind kind;
        int32_t times;  /* replies hit: 1 the talk only, 2 its repeat as well */
        bool retired;
        bool asleep = false; /* it answered its ping: restarted, put to sleep */
    } cases[] = {
        {"no reply, once", gsFaultNoReply, 1, false},
        {"wrong byte, once", gsFaultWrongByte, 1, false},
        {"late byte, once", gsFaultLateByte, 1, false},
        {"no reply to the repeat too", gsFaultNoReply, 2, true, true},
        {"wrong byte to the repeat too", gsFaultWrongByte, 2, true, true},
        {"pulled programmer", gsFaultPulled, 1, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        openWith({gangProgrammer(0x1234), gangProgrammer(0x1235)}, {{DF_STEP_PROGRAM, [&] {
                                                                         gsFault f;
                                                                         f.command = 0xD9;
                                                                         f.kind = c.kind;
                                                                         f.value = 0x39;
                                                                         f.hwId = 0x1235;
                                                                         f.times = c.times;
                                                                         gsAddFault(sim, f);
                                                                     }}},
                 true);
        quicker(false);
        EXPECT_EQ(dfDoCommand(DF_DO_PROGRAM, 0, 0, 0), 0) << testLastMessage();
        EXPECT_EQ(dfDut_Passed[dut(0, 0)], 1) << "the other programmer goes on";
        EXPECT_EQ(dfDut_Reason[dut(0, 0)], DF_REASON_PROG_PASSED);
        EXPECT_EQ(dfDut_Passed[dut(1, 0)], c.retired ? 0 : 1);
        EXPECT_EQ(dfDut_Reason[dut(1, 0)], !c.retired ? DF_REASON_PROG_PASSED
                                           : c.asleep ? DF_REASON_RESTARTED
                                                      : DF_REASON_NOT_ANSWERING);
        if (!c.retired || c.asleep) {
            EXPECT_EQ(programmed(1, 1, FLOW_LINK2), !c.retired) << "a programmer put to sleep hears no download";
        }
        EXPECT_EQ(warned("DF0322: Programmer 4661-B is not answering: its sockets fail and it takes no further "
                         "part in this operation; check its power and its cable, then open the design again"),
                  c.retired && !c.asleep);
        EXPECT_EQ(warned("DF0326: Programmer 4661-B restarted (it answers its ping, not its talk): its sockets were "
                         "not programmed and it sleeps until the design is opened again; open the design again"),
                  c.asleep);
        EXPECT_EQ(gsGetProgrammer(sim, 1).asleep, c.asleep);
        bool talkWarned = false;
        for (const std::string &w : warnings())
            talkWarned |= w.rfind("DF0304: Error in talking to programmer 4661-B - expt 0xAA  recv 0x", 0) == 0;
        EXPECT_TRUE(talkWarned);
        expectCountersFollowVerdicts();
        /* a programmer gone costs the talk's three waits (the select, the talk and its repeat) and its
           ping's tenth of one */
        EXPECT_LE(silentReads(), 4u);
        disconnect();
    }
}

TEST_F(UntrustedExchanges, ARetiredProgrammersSocketsKeepItsReasonWhicheverStepFollows)
{
    /* programmer B pulled at the begin of each step; post validation runs */
    struct Case {
        const char *what;
        uint32_t step;
    } cases[] = {
        {"validation", DF_STEP_VALIDATE},
        {"blank check", DF_STEP_BLANK},
        {"link run", DF_STEP_PROGRAM},
        {"JTAG Icc", DF_STEP_JTAG_ICC},
        {"post-programming signature", DF_STEP_POST_SILSIG},
        {"post validation", DF_STEP_POST_VALIDATE},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        openWith({gangProgrammer(0x1234), gangProgrammer(0x1235)}, {{c.step, [&] { gsPullProgrammer(sim, 1); }}},
                 true);
        quicker(c.step == DF_STEP_JTAG_ICC);
        EXPECT_EQ(dfDoCommand(DF_DO_PROGRAM, 0, 0, 0), 0) << testLastMessage();
        EXPECT_EQ(dfDut_Reason[dut(0, 0)], c.step == DF_STEP_JTAG_ICC ? DF_REASON_ICC_PASSED : DF_REASON_PROG_PASSED);
        EXPECT_EQ(dfDut_Passed[dut(0, 0)], 1);
        EXPECT_EQ(dfDut_Reason[dut(1, 0)], DF_REASON_NOT_ANSWERING);
        EXPECT_EQ(dfDut_Passed[dut(1, 0)], 0);
        expectCountersFollowVerdicts();
        disconnect();
    }
}

TEST_F(UntrustedExchanges, AProgrammerVanishingAtTheJtagIccReadingsIsRetiredByItsSilentReads)
{
    /* B answers the first Idd request of the test and then nothing: its readings go unanswered */
    for (uint32_t programmers : {1u, 2u}) {
        SCOPED_TRACE(programmers);
        uint16_t gone = programmers == 1 ? 0x1234 : 0x1235;
        std::vector<gsProgrammer> gang = {gangProgrammer(0x1234)};
        if (programmers == 2) gang.push_back(gangProgrammer(0x1235));
        openWith(gang, {{DF_STEP_JTAG_ICC, [&] {
                             gsFault f;
                             f.command = 0x16;
                             f.kind = gsFaultPulled;
                             f.hwId = gone;
                             gsAddFault(sim, f);
                         }}});
        quicker(true);
        EXPECT_EQ(dfDoCommand(DF_DO_PROGRAM, 0, 0, 0), 0) << testLastMessage();
        uint32_t d = dut(programmers - 1, 0);
        EXPECT_EQ(dfDut_Passed[d], 0);
        EXPECT_EQ(dfDut_Reason[d], DF_REASON_NOT_ANSWERING);
        if (programmers == 2) {
            EXPECT_EQ(dfDut_Reason[dut(0, 0)], DF_REASON_ICC_PASSED);
        }
        expectCountersFollowVerdicts();
        /* the silent reads that retire it, and its ping's tenth of one */
        EXPECT_LE(silentReads(), DF_SILENT_READS_RETIRE + 1);
        disconnect();
    }
}

TEST_F(UntrustedExchanges, StopAtTheJtagIccStepEndsTheOperationAndRetiresNobody)
{
    openWith({gangProgrammer(0x1234), gangProgrammer(0x1235)}, {}, true);
    flowOperator.stopAtStep = DF_STEP_JTAG_ICC;
    EXPECT_EQ(dfDoCommand(DF_DO_PROGRAM, 0, 0, 0), 4) << testLastMessage();
    for (const std::string &w : warnings()) EXPECT_EQ(w.find("DF0322"), std::string::npos) << w;
    std::string trace = gsTraceText(sim);
    EXPECT_EQ(trace.find("jtag-icc"), std::string::npos) << "the Stop is seen at the step's begin: no pass";
    for (uint32_t p : {0u, 1u}) {
        EXPECT_EQ(dfProg_NotAnswering[dfGetProgByIndex(p)], 0);
        EXPECT_EQ(dfDut_NumParts[dut(p, 0)], 0u) << "a stopped operation counts nothing";
        EXPECT_EQ(dfDut_Reason[dut(p, 0)], DF_REASON_USER_CANCELLED);
    }
}

TEST_F(UntrustedExchanges, AResultsReadWithALateByteFailsEverySocketOfTheRead)
{
    /*
    ** socket 2 really fails the last link, and its verdict comes late: the
    ** bytes behind it move up one, so socket 2 would read socket 3's pass,
    ** and its own 6 would be taken as the answer to the closing byte (held
    ** until the host's next byte) or arrive after the read (late by a time
    ** beyond the read's time-out of 2 s)
    */
    for (uint32_t delayMs : {0u, 3000u}) {
        SCOPED_TRACE(delayMs);
        openWith({gangProgrammer(0x1234, 11, 4)},
                 {{DF_STEP_PROGRAM, [&] {
                       failItem(0, 1, 2, 6);
                       /* the second results read of the run, its second socket's byte */
                       fault(0xC9, 0, gsFaultLateByte, 4 + 1, 0, delayMs);
                   }}});
        EXPECT_EQ(dfDoCommand(DF_DO_PROGRAM, 0, 0, 0), 0) << testLastMessage();
        for (uint32_t k = 0; k < 4; k++) {
            SCOPED_TRACE(k + 1);
            EXPECT_EQ(dfDut_Passed[dut(0, k)], 0);
            EXPECT_EQ(dfDut_Reason[dut(0, k)], DF_REASON_RESULTS_LOST);
        }
        EXPECT_TRUE(warned("DF0766:  Programmer 4660-A: a socket result did not arrive; the sockets of the read fail"));
        expectCountersFollowVerdicts();
        disconnect();
    }
}

TEST_F(UntrustedExchanges, ASocketThatReallyFailedStaysFailedAndTheCountersFollowTheVerdicts)
{
    /*
    ** without post validation its neighbours pass; post validation puts the
    ** failed socket to sleep, which marks its programmer failed, and every
    ** socket of a failed programmer ends failed, a pass result no longer
    ** standing for it
    */
    for (bool validation : {false, true}) {
        SCOPED_TRACE(validation ? "post validation" : "no validation");
        openWith({gangProgrammer(0x1234, 11, 4)},
                 {{DF_STEP_PROGRAM, [&] { failItem(0, 1, 2, 6); }},
                  {DF_STEP_JTAG_ICC, [&] { gsSetOutcomes(sim, 0, gangProgrammer(0x1234, 11, 4)); }}},
                 validation);
        EXPECT_EQ(dfDoCommand(DF_DO_PROGRAM, 0, 0, 0), 0) << testLastMessage();
        EXPECT_EQ(dfDut_Passed[dut(0, 1)], 0);
        EXPECT_EQ(dfDut_Reason[dut(0, 1)], validation ? 198 : 6);
        for (uint32_t k : {0u, 2u, 3u}) {
            SCOPED_TRACE(k + 1);
            EXPECT_EQ(dfDut_Passed[dut(0, k)], validation ? 0 : 1);
            EXPECT_EQ(dfDut_Reason[dut(0, k)], validation ? DF_REASON_PROG_FAILED : DF_REASON_ICC_PASSED);
        }
        expectCountersFollowVerdicts();
        disconnect();
    }
}

TEST_F(UntrustedExchanges, AStatusReadThatLostAByteFailsTheSelfTest)
{
    open({gangProgrammer(0x1234)});
    gsProgrammer o = gsGetProgrammer(sim, 0);
    o.failTests = {130};
    gsSetOutcomes(sim, 0, o);
    dfResetProgrammers();
    /* the first status byte of the first self-test's status read does not come */
    fault(0xC8, 1, gsFaultNoReply);
    EXPECT_FALSE(dfProgrammerDiagnostics());
    EXPECT_TRUE(warned("DF1003: Programmer Not Responding - 4660-A \n "));
    EXPECT_EQ(dfDut_Passed[dut()], 0);
    EXPECT_NE(dfDut_Reason[dut()], DF_REASON_DIAG_PASSED);
}

TEST_F(UntrustedExchanges, APulledProgrammerIsRetiredAndTheOtherGoesOn)
{
    struct Case {
        const char *what;
        uint32_t operation, step;
    } cases[] = {
        {"Program Device, at the link run", DF_DO_PROGRAM, DF_STEP_PROGRAM},
        {"Read Silicon Signature, at the signature read", DF_DO_READ_SILSIG, DF_STEP_READ_SILSIG},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        openWith({gangProgrammer(0x1234), gangProgrammer(0x1235)}, {{c.step, [&] { gsPullProgrammer(sim, 1); }}});
        EXPECT_EQ(dfDoCommand(c.operation, 0, 0, 0), 0) << testLastMessage();
        EXPECT_EQ(dfDut_Passed[dut(1, 0)], 0);
        EXPECT_EQ(dfDut_Reason[dut(1, 0)], DF_REASON_NOT_ANSWERING);
        EXPECT_TRUE(warned("DF0322: Programmer 4661-B is not answering: its sockets fail and it takes no further "
                           "part in this operation; check its power and its cable, then open the design again"));
        EXPECT_FALSE(warned("DF0322: Programmer 4660-A is not answering: its sockets fail and it takes no further "
                            "part in this operation; check its power and its cable, then open the design again"));
        if (c.operation == DF_DO_PROGRAM) {
            EXPECT_EQ(dfDut_Passed[dut(0, 0)], 1) << "the programmer that answers goes on";
            EXPECT_TRUE(programmed(0, 1, FLOW_LINK2));
            expectCountersFollowVerdicts();
        }
        /* a talk that fails costs three waits (the select, the talk, its repeat) and a ping's tenth of one;
           nothing waits on it after */
        EXPECT_LE(silentReads(), 4u);
        disconnect();
    }
}

TEST_F(UntrustedExchanges, AGangOfOnePulledMidRunEndsWithoutWaitingOnIt)
{
    openWith({gangProgrammer(0x1234)}, {{DF_STEP_PROGRAM, [&] { gsPullProgrammer(sim, 0); }}});
    EXPECT_EQ(dfDoCommand(DF_DO_PROGRAM, 0, 0, 0), 0) << testLastMessage();
    EXPECT_EQ(dfDut_Passed[dut()], 0);
    expectCountersFollowVerdicts();
    EXPECT_LE(silentReads(), DF_SILENT_READS_RETIRE);
}

static uint32_t cancelQueries;
static uint32_t countingEvent(uint32_t event, uint32_t n)
{
    if (event == DF_EVENT_CANCEL) cancelQueries++;
    return flowEvent(event, n);
}

TEST_F(UntrustedExchanges, StopEndsAWaitOnAProgrammerThatDoesNotAnswer)
{
    /* with the operator's Stop pressed, a read that gets nothing asks it and gives up */
    open({gangProgrammer(0x1234)});
    gsPullProgrammer(sim, 0);
    cancelQueries = 0;
    dfSetEventCallback(countingEvent);
    flowOperator.stopped = true;
    utIniSetFloat("Ports", "TimeoutScale", 5.0); /* a wait of 50 s unless Stop ends it */
    dfSetNormalTimeouts();
    EXPECT_EQ(dfSendRecv(0xC8), DF_SILENCE);
    EXPECT_TRUE(dfRecvGotNothing());
    EXPECT_EQ(cancelQueries, 1u) << "the first piece of the wait ends it";
}

TEST_F(UntrustedExchanges, ACleanRunIsUnchanged)
{
    openWith({gangProgrammer(0x1234), gangProgrammer(0x1235)}, {});
    EXPECT_EQ(dfDoCommand(DF_DO_PROGRAM, 0, 0, 0), 0) << testLastMessage();
    for (uint32_t p : {0u, 1u}) {
        EXPECT_EQ(dfDut_Passed[dut(p, 0)], 1);
        EXPECT_EQ(dfDut_Reason[dut(p, 0)], DF_REASON_ICC_PASSED);
    }
    EXPECT_EQ(silentReads(), 0u);
    expectCountersFollowVerdicts();
}
