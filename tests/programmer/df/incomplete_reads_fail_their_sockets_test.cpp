/*
** incomplete_reads_fail_their_sockets_test.cpp -- fault tables over the
** simulated gang for the exchanges whose answers judge a socket outside the
** results reads: a signature position's answer (Test Only's check, Read
** Silicon Signature, the chip form's read, a field's verify header that
** every socket lost), the acknowledges of the JTAG
** Icc high pass, the self-tests of System Test, and the ready byte of an
** EEPROM write.  Each row names the exchange, the fault, the socket's final
** reason and whether it is counted passed; a read that was not whole never
** leaves a socket passed on a value the device does not hold.
*/
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "df/dfcomm.h"
#include "df/dfdo.h"
#include "df/dfeeprom.h"
#include "df/dfflow.h"
#include "df/dficc.h"
#include "df/dfprogram.h"
#include "df/dfquery.h"
#include "df/dfregchk.h"
#include "df/dfreset.h"
#include "df/dfsilsig.h"
#include "df/dfvalid.h"
#include "flowgangfixture.h"

#define ICC_50_MA 5489u             /* a raw reading of 50 mA */

static std::vector<StepAction> stepActions;

static uint32_t faultEvent(uint32_t event, uint32_t n)
{
    flowRunStepActions(event, stepActions);
    return flowEvent(event, n);
}

/* One fault of a table row. */
struct RowFault {
    const char *what;
    gsFaultKind kind;
    uint8_t value = 0;     /* the wrong byte */
    uint32_t delayMs = 0;  /* a late byte's delay; 0 at the host's next byte */
};

static const RowFault answerFaults[] = {
    {"no reply", gsFaultNoReply},
    {"wrong byte", gsFaultWrongByte, 0x33},
    {"late byte, at the host's next byte", gsFaultLateByte},
    {"late byte, 3 s", gsFaultLateByte, 0, 3000},
};

class IncompleteReads : public OperationFlows {
protected:
    void TearDown() override
    {
        stepActions.clear();
        OperationFlows::TearDown();
    }
    /* The gang connected, validation off, no Icc check, reads that get nothing end after 1 s. */
    void openWith(const std::vector<gsProgrammer> &gang, std::vector<StepAction> actions, bool icc = false)
    {
        open(gang);
        utIniSetString(dbToolTable[DB_TOOL_PROGRAMMER], "DisableValidation", "TRUE");
        utIniSetString(dbToolTable[DB_TOOL_PROGRAMMER], "DisableIccCheck", icc ? "FALSE" : "TRUE");
        utIniSetFloat("Ports", "TimeoutScale", 0.1);
        dfSetNormalTimeouts();
        stepActions = std::move(actions);
        dfSetEventCallback(faultEvent);
        silentBefore = dfSilentReadTotal();
    }
    void fault(uint8_t command, uint8_t position, const RowFault &f, uint32_t skip, int32_t hwId = -1)
    {
        gsFault g;
        g.command = command;
        g.position = position;
        g.kind = f.kind;
        g.value = f.value;
        g.delayMs = f.delayMs;
        g.skip = skip;
        g.hwId = hwId;
        gsAddFault(sim, g);
    }
    /* The device of a socket: it holds these signature positions besides the factory mask. */
    void holds(uint32_t p, uint8_t socket, const std::vector<uint8_t> &positions)
    {
        gsSetStore(sim, p, socket, keys(positions));
    }
    uint32_t silentReads(void) const { return dfSilentReadTotal() - silentBefore; }
    /* A byte found left over in a read of this programmer, which fails that read's sockets. */
    static bool strayIn(uint16_t hwId, uint32_t programmer)
    {
        char head[64];
        snprintf(head, sizeof head, "DF0324:  Programmer %d-%c: a byte ", (int)hwId, (char)('A' + programmer));
        for (const std::string &w : warnings())
            if (w.rfind(head, 0) == 0) return true;
        return false;
    }
    uint32_t silentBefore = 0;
};

/*
** The fixture's design checksum 5 is held by positions 17 and 19 (of VS
** 17 to 20), status code 8 by position 44.  A device holding 17, 18 and 19
** has checksum 7: read with the answer of position 18 (the 18th position
** request, after the 16 of the mask and VS 1) lost, it would look like
** the design.
*/
static const std::vector<uint8_t> kDesign = {17, 19, 44}, kOther = {17, 18, 19, 44};
#define POSITION_18_REQUEST 17u /* position requests before the one of position 18 */

TEST_F(IncompleteReads, TestOnlyFailsTheSocketsOfASignatureAnswerNotReadWhole)
{
    /* exchange: the answer of position 18 (0xC9); socket 1 holds another design */
    struct Gang {
        const char *what;
        std::vector<gsProgrammer> gang;
        uint32_t faulted;  /* programmer */
        uint8_t socket;    /* its socket whose answer is hit */
    } gangs[] = {
        {"one programmer", {gangProgrammer(0x1234)}, 0, 1},
        {"two programmers, the second hit", {gangProgrammer(0x1234), gangProgrammer(0x1235)}, 1, 1},
        {"four-socket adapter, socket 2 hit", {gangProgrammer(0x1234, 11, 4)}, 0, 2},
    };
    for (const Gang &g : gangs)
        for (const RowFault &f : answerFaults) {
            /* every byte but 5 is a legal answer (no current): a wrong one is no incomplete read */
            if (f.kind == gsFaultWrongByte) continue;
            SCOPED_TRACE(std::string(g.what) + ", " + f.what);
            uint8_t sockets = g.gang[g.faulted].sockets;
            openWith(g.gang, {{DF_STEP_READ_SILSIG, [&] {
                                   fault(0xC9, 0, f, POSITION_18_REQUEST * sockets + (g.socket - 1u),
                                         g.gang[g.faulted].hwId);
                               }}});
            for (uint32_t p = 0; p < g.gang.size(); p++)
                for (uint8_t k = 1; k <= g.gang[p].sockets; k++)
                    holds(p, k, p == g.faulted && k == g.socket ? kOther : kDesign);
            EXPECT_EQ(dfDoCommand(DF_DO_TEST_ONLY, 0, 0, 0), 0) << testLastMessage();
            for (uint32_t p = 0; p < g.gang.size(); p++)
                for (uint32_t k = 0; k < g.gang[p].sockets; k++) {
                    SCOPED_TRACE(testing::Message() << "programmer " << p << " socket " << k + 1);
                    uint32_t d = dut(p, k);
                    if (p == g.faulted) {
                        /* the programmer's answers are not taken */
                        EXPECT_EQ(dfDut_Reason[d], DF_REASON_RESULTS_LOST);
                        EXPECT_EQ(dfDut_Passed[d], 0);
                        EXPECT_EQ(dfDut_NumPartsTestPassed[d], 0u) << "not counted passed";
                        EXPECT_EQ(dfDut_NumPartsTestFailed[d], 1u);
                    } else if (strayIn(g.gang[p].hwId, p)) {
                        /* the late byte came while this programmer was answering (a slow run): the read it
                           fell into is not trusted either */
                        EXPECT_GT(f.delayMs, 0u) << "only a byte late by seconds may fall into another read";
                        EXPECT_EQ(dfDut_Reason[d], DF_REASON_RESULTS_LOST);
                        EXPECT_EQ(dfDut_NumPartsTestPassed[d], 0u) << "not counted passed";
                    } else {
                        EXPECT_EQ(dfDut_Reason[d], DF_REASON_STATUS_PASSED) << "the sockets read whole go on";
                        EXPECT_EQ(dfDut_NumPartsTestPassed[d], 1u);
                    }
                }
            char text[120];
            snprintf(text, sizeof text,
                     "DF1109:  Programmer %d-%c, socket %d: the signature read failed; the socket fails",
                     (int)g.gang[g.faulted].hwId, (char)('A' + g.faulted), (int)g.socket);
            EXPECT_TRUE(warned(text)) << text;
            disconnect();
        }
}

TEST_F(IncompleteReads, TestOnlyWithoutAFaultTellsTheOtherDesignFromTheFilesOwn)
{
    openWith({gangProgrammer(0x1234, 11, 4)}, {});
    holds(0, 1, kDesign);
    holds(0, 2, kOther);
    holds(0, 3, kDesign);
    holds(0, 4, kDesign);
    EXPECT_EQ(dfDoCommand(DF_DO_TEST_ONLY, 0, 0, 0), 0) << testLastMessage();
    for (uint32_t k = 0; k < 4; k++) {
        SCOPED_TRACE(k + 1);
        EXPECT_EQ(dfDut_Reason[dut(0, k)], k == 1 ? DF_REASON_STATUS_FAILED : DF_REASON_STATUS_PASSED);
        EXPECT_FALSE(dfSilSigLost(dut(0, k)));
    }
    EXPECT_EQ(silentReads(), 0u);
}

TEST_F(IncompleteReads, ReadSiliconSignatureSaysWhichReadFailedInPlaceOfAValue)
{
    /* exchange: the answer of position 18; the read only shows values, so the socket is told failed */
    for (const RowFault &f : answerFaults) {
        if (f.kind == gsFaultWrongByte) continue; /* a legal answer: no current */
        SCOPED_TRACE(f.what);
        openWith({gangProgrammer(0x1234), gangProgrammer(0x1235)},
                 {{DF_STEP_READ_SILSIG, [&] { fault(0xC9, 0, f, POSITION_18_REQUEST, 0x1235); }}});
        holds(0, 1, kOther);
        holds(1, 1, kOther);
        EXPECT_EQ(dfDoCommand(DF_DO_READ_SILSIG, 0, 0, 0), 0) << testLastMessage();
        EXPECT_FALSE(dfSilSigLost(dut(0, 0)));
        EXPECT_EQ(dfDut_SilSigCheckSum[dut(0, 0)], 7u) << "the good programmer's value stands";
        EXPECT_TRUE(dfSilSigLost(dut(1, 0)));
        EXPECT_EQ(dfDut_Passed[dut(1, 0)], 0);
        EXPECT_EQ(dfDut_Reason[dut(1, 0)], DF_REASON_RESULTS_LOST);
        EXPECT_TRUE(warned("DF1109:  Programmer 4661-B, socket 1: the signature read failed; the socket fails"));
        disconnect();
    }
}

TEST_F(IncompleteReads, AnIccHighPassThatDidNotRunFailsTheSocketsItWasToJudge)
{
    /*
    ** socket 1 of the first programmer draws 50 mA in the high pass only:
    ** its low pass passes, so a high pass that is cut short must not let
    ** the low pass's verdict stand; the 0xE2 exchange of the high pass is
    ** the second (skip 1), position 1 the 0xAA after the pass byte
    */
    struct Case {
        const char *what;
        uint8_t position;
        RowFault f;
        uint8_t reason;
    } cases[] = {
        {"0xE2 acknowledge, no reply", 0, {"", gsFaultNoReply}, DF_REASON_RUN_FAILED},
        {"0xAA after the pass byte, no reply", 1, {"", gsFaultNoReply}, DF_REASON_RUN_FAILED},
        {"0xAA after the pass byte, wrong byte", 1, {"", gsFaultWrongByte, 0x55}, DF_REASON_RUN_FAILED},
        {"0xAA after the pass byte, late", 1, {"", gsFaultLateByte}, DF_REASON_RUN_FAILED},
        {"vector count high byte, no reply", 2, {"", gsFaultNoReply}, DF_REASON_RUN_FAILED},
        /* the pass fails its sockets before the programmer's silence retires it */
        {"0xAA after the pass byte, programmer pulled", 1, {"", gsFaultPulled}, DF_REASON_RUN_FAILED},
    };
    for (uint32_t programmers : {1u, 2u})
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << programmers << " programmer(s), " << c.what);
            std::vector<gsProgrammer> gang = {gangProgrammer(0x1234)};
            if (programmers == 2) gang.push_back(gangProgrammer(0x1235));
            gsIccReading high;
            high.socket = 1;
            high.high = true;
            high.idd[0] = ICC_50_MA;
            gang[0].iccReadings = {high};
            openWith(gang, {{DF_STEP_JTAG_ICC, [&] { fault(0xE2, c.position, c.f, 1, 0x1234); }}}, true);
            EXPECT_EQ(dfDoCommand(DF_DO_PROGRAM, 0, 0, 0), 0) << testLastMessage();
            uint32_t d = dut(0, 0);
            EXPECT_EQ(dfDut_Passed[d], 0);
            EXPECT_EQ(dfDut_Reason[d], c.reason);
            EXPECT_EQ(dfDut_NumPartsPassed[d], 0u) << "not counted passed";
            EXPECT_EQ(dfDut_NumPartsFailed[d], 1u);
            disconnect();
        }
}

TEST_F(IncompleteReads, ACleanIccTestFailsTheDeviceThatDrawsTooMuch)
{
    std::vector<gsProgrammer> gang = {gangProgrammer(0x1234), gangProgrammer(0x1235)};
    gsIccReading high;
    high.high = true;
    high.idd[0] = ICC_50_MA;
    gang[0].iccReadings = {high};
    openWith(gang, {}, true);
    EXPECT_EQ(dfDoCommand(DF_DO_PROGRAM, 0, 0, 0), 0) << testLastMessage();
    EXPECT_EQ(dfDut_Reason[dut(0, 0)], DF_REASON_ICC_HIGH);
    EXPECT_EQ(dfDut_Reason[dut(1, 0)], DF_REASON_ICC_PASSED);
    EXPECT_EQ(dfDut_NumPartsPassed[dut(1, 0)], 1u);
    EXPECT_EQ(silentReads(), 0u);
}

TEST_F(IncompleteReads, SystemTestFailsTheSocketsOfAProgrammerWhoseSelfTestFailed)
{
    /*
    ** the sockets are emptied when asked and the device is put back at the
    ** insertion question; the second programmer (or the only one) fails a
    ** self-test, or its self-test's acknowledge does not come
    */
    struct Case {
        const char *what;
        uint32_t programmers;
        bool failTest;            /* test 130 fails on the programmer's sockets */
        bool ackLost;             /* the 0xAA of the first self-test (0xC1) does not come */
        uint16_t result;
        uint8_t reason;           /* of the last programmer's socket */
    } cases[] = {
        {"self-test 130 fails, one programmer", 1, true, false, 7, 130},
        {"self-test 130 fails on the second programmer", 2, true, false, 0, 130},
        {"self-test acknowledge lost, one programmer", 1, false, true, 7, DF_REASON_RUN_FAILED},
        {"no fault", 2, false, false, 0, DF_REASON_REGS_PASSED},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<gsProgrammer> gang = {gangProgrammer(0x1234)};
        if (c.programmers == 2) gang.push_back(gangProgrammer(0x1235));
        if (c.failTest) gang.back().failTests = {130};
        openWith(gang, {});
        for (uint32_t p = 0; p < c.programmers; p++) gsRemoveDevice(sim, p, 1);
        flowOperator.onQuestion = [&](uint32_t step) {
            if (step == DF_STEP_INSERTION)
                for (uint32_t p = 0; p < c.programmers; p++) gsInsertDevice(sim, p, 1);
        };
        if (c.ackLost) fault(0xC1, 0, {"", gsFaultNoReply}, 0);
        EXPECT_EQ(dfDoCommand(DF_DO_SYSTEM_TEST, 0, 0, 0), c.result) << testLastMessage();
        uint32_t last = dut(c.programmers - 1, 0);
        EXPECT_EQ(dfDut_Reason[last], c.reason);
        EXPECT_EQ(dfDut_Passed[last], c.reason == DF_REASON_REGS_PASSED ? 1 : 0);
        if (c.programmers == 2) {
            EXPECT_EQ(dfDut_Passed[dut(0, 0)], 1) << "the programmer whose tests passed keeps its sockets";
        }
        disconnect();
    }
}

TEST_F(IncompleteReads, AnEepromWriteWhoseReadyByteDoesNotComeEndsAfterAFewSecondsOfSilence)
{
    /* exchange: the 0x04 after the block's last address byte (position 5 of 0xC2, its second reply) */
    const RowFault faults[] = {
        {"no reply", gsFaultNoReply},
        {"wrong byte", gsFaultWrongByte, 0x33},
        {"late byte", gsFaultLateByte},
        {"programmer pulled", gsFaultPulled},
    };
    for (const RowFault &f : faults) {
        SCOPED_TRACE(f.what);
        open({gangProgrammer(0x1234)});
        utIniSetFloat("Ports", "TimeoutScale", 0.1);
        dfSetNormalTimeouts();
        silentBefore = dfSilentReadTotal();
        fault(0xC2, 5, f, 1);
        EXPECT_FALSE(dfAssignHwId(0x1235));
        EXPECT_TRUE(warned("DF0062:  The programmers did not get ready for the EEPROM write."));
        /* one silent wait of the ready byte (0.3 of a time-out), not 64 time-outs */
        EXPECT_LE(silentReads(), 3u);
        disconnect();
    }
}

TEST_F(IncompleteReads, ASignatureReadThatEverySocketLostAsksForNoFurtherField)
{
    /*
    ** exchange: the acknowledge of the first field's verify header (0xBE); every socket of the read is
    ** lost with it, and before, each of the ten further fields' headers waited a time-out on a
    ** programmer that had lost the exchange
    */
    for (const RowFault &f : answerFaults) {
        SCOPED_TRACE(f.what);
        openWith({gangProgrammer(0x1234), gangProgrammer(0x1235)},
                 {{DF_STEP_READ_SILSIG, [&] { fault(0xBE, 0, f, 0); }}});
        EXPECT_EQ(dfDoCommand(DF_DO_READ_SILSIG, 0, 0, 0), 0) << testLastMessage();
        for (uint32_t p = 0; p < 2; p++) {
            EXPECT_TRUE(dfSilSigLost(dut(p, 0)));
            EXPECT_EQ(dfDut_Passed[dut(p, 0)], 0);
            EXPECT_EQ(dfDut_Reason[dut(p, 0)], DF_REASON_RESULTS_LOST);
        }
        EXPECT_TRUE(warned("DF1109:  Programmer 4660-A, socket 1: the signature read failed; the socket fails"));
        EXPECT_LE(silentReads(), 2u);
        disconnect();
    }
}
