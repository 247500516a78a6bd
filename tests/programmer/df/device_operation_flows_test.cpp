/*
** device_operation_flows_test.cpp -- the device operations run through the
** dispatcher over the simulated gang, on the fixture LOF of FNX6A10: Program
** Device end to end on a blank device (its commands in order, the verdict,
** the post-validation reading, every programmer back in service), the
** switches that turn steps into operator questions, a gang with an empty
** programmer, a device refused by validation, Stop pressed during the link
** loop, Test Only on a blank and on a programmed device, the testing
** verdicts by status code and software revision, the signature read and
** the Icc operations with their own pre-checks, System Test recalibrating
** empty sockets before the device goes in, and the operations a LOF
** design does not take (verify link by link, ATVG).
*/
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "db/dbtables.h"
#include "df/dfatvg.h"
#include "df/dfdo.h"
#include "df/dfflow.h"
#include "df/dficc.h"
#include "df/dfops.h"
#include "df/dfprogram.h"
#include "df/dfquery.h"
#include "df/dfreset.h"
#include "df/dfsetup.h"
#include "df/dfvalid.h"
#include "flowgangfixture.h"

TEST_F(OperationFlows, ProgramDeviceOnABlankDeviceEndToEnd)
{
    struct Case {
        const char *setting;          /* switch set, or none */
        uint8_t reason;               /* the socket's verdict */
        std::vector<std::string> run; /* the device commands */
    } cases[] = {
        {nullptr, DF_REASON_ICC_PASSED,
         {"setup", "insertion", "ac-mode", "shift-check", "init-device", "verify", "blank-check", "program",
          "jtag-icc", "program", "verify"}},
        {"DisableIccCheck", DF_REASON_PROG_PASSED,
         {"setup", "insertion", "ac-mode", "shift-check", "init-device", "verify", "blank-check", "program",
          "verify"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.setting ? c.setting : "no switch");
        open();
        if (c.setting) utIniSetString(dbToolTable[DB_TOOL_PROGRAMMER], c.setting, "TRUE");
        EXPECT_EQ(dfDoCommand(DF_DO_PROGRAM, 0, 0, 0), 0) << testLastMessage();
        EXPECT_EQ(deviceCommands(), c.run);
        uint32_t d = dut();
        EXPECT_EQ(dfDut_Reason[d], c.reason);
        EXPECT_EQ(dfDut_Passed[d], 1);
        EXPECT_EQ(dfDut_NumParts[d], 1u);
        EXPECT_EQ(dfDut_NumPartsPassed[d], 1u);
        EXPECT_EQ(dfDut_SilSigCheckSum[d], 5u) << "post validation reads the file's design checksum";
        EXPECT_EQ(dfDut_SilSigStatusCode[d], 8u);
        EXPECT_TRUE(programmed(0, 1, FLOW_LINK1));
        EXPECT_TRUE(programmed(0, 1, FLOW_LINK2));
        uint32_t prog = dfGetProgByIndex(0);
        EXPECT_EQ(dfProg_InUse[prog], 1);
        EXPECT_EQ(dfProg_IsSleep[prog], 0);
        EXPECT_EQ(dfInfo_Command[dfCurrentInfo()], DF_DO_PROGRAM);
        if (c.setting) utIniSetString(dbToolTable[DB_TOOL_PROGRAMMER], c.setting, "FALSE");
        disconnect();
    }
}

TEST_F(OperationFlows, SwitchedOffChecksAskTheOperatorAndANoStops)
{
    struct Case {
        const char *setting;
        const char *question;
        uint16_t result;
        std::vector<std::string> run; /* what was sent before the flow stopped */
    } cases[] = {
        {"DisableContinuityCheck", "Checking devices in socket.\nIs there a part in the socket(s)?", 4, {"setup"}},
        {"DisableContinuityIOCheck", "Preforming continuity check (I/O Pins).\nIs there a part in the socket(s)?", 7,
         {"setup", "insertion"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.setting);
        open();
        utIniSetString(dbToolTable[DB_TOOL_PROGRAMMER], c.setting, "TRUE");
        yesNoAnswer = false;
        yesNoQuestions.clear();
        EXPECT_EQ(dfDoCommand(DF_DO_PROGRAM, 0, 0, 0), c.result);
        EXPECT_EQ(yesNoQuestions, (std::vector<std::string>{c.question}));
        EXPECT_EQ(deviceCommands(), c.run);
        EXPECT_EQ(dfDut_Reason[dut()], DF_REASON_IN_SOCKET) << "every socket taken as holding a part";
        utIniSetString(dbToolTable[DB_TOOL_PROGRAMMER], c.setting, "FALSE");
        disconnect();
    }
}

TEST_F(OperationFlows, AGangWithAnEmptyProgrammerGoesOnWithTheOthersWhenTheOperatorSaysSo)
{
    struct Case {
        uint32_t answer;
        uint16_t result;
    } cases[] = {{1, 0}, {0, 4}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer);
        open({gangProgrammer(0x1234), gangProgrammer(0x1235)});
        gsRemoveDevice(sim, 1, 1);
        dfResetProgrammers();
        flowOperator.questionAnswer = c.answer;
        EXPECT_EQ(dfInsertionStep(), c.result);
        EXPECT_TRUE(asked(DF_STATUS_QUESTION | DF_QUESTION_PARTIAL));
        EXPECT_EQ(asked(DF_STATUS_END | DF_STEP_INSERTION), c.result == 0) << "a refused check leaves its step open";
        uint32_t empty = dfGetProgByIndex(1), full = dfGetProgByIndex(0);
        EXPECT_EQ(dfProg_IsSleep[empty], c.result == 0);
        EXPECT_EQ(dfProg_InUse[empty], c.result == 0 ? 0 : 1);
        EXPECT_EQ(dfProg_IsSleep[full], 0);
        EXPECT_EQ(dfDut_Reason[dut(1, 0)], DF_REASON_EMPTY);
        EXPECT_EQ(dfDut_Reason[dut(0, 0)], DF_REASON_IN_SOCKET);
        disconnect();
    }
}

TEST_F(OperationFlows, ADeviceRefusedByValidationIsNeverProgrammed)
{
    open();
    programFirst();
    /* the application ends validation with 0 when a device failed it: here the programmed signature */
    flowOperator.endsWithFailure = {DF_STEP_VALIDATE};
    EXPECT_EQ(dfDoCommand(DF_DO_PROGRAM, 0, 0, 0), 7);
    EXPECT_EQ(dfDut_Passed[dut()], 0);
    EXPECT_EQ(dfDut_Reason[dut()], DF_REASON_BLANK_FAILED);
    std::vector<std::string> run = deviceCommands();
    EXPECT_EQ(run, (std::vector<std::string>{"setup", "insertion", "ac-mode", "shift-check", "init-device", "verify"}));
    EXPECT_FALSE(asked(DF_STATUS_BEGIN | DF_STEP_BLANK));
}

TEST_F(OperationFlows, ASocketThatFailedACheckStaysFailedWhenTheOperatorGoesOn)
{
    open();
    programFirst();
    /* the device is programmed already: validation refuses it (96) and its blank check finds it not blank;
       the operator goes on past both (their ends answered 1), and the marking passes it for the steps after */
    EXPECT_EQ(dfDoCommand(DF_DO_PROGRAM, 0, 0, 0), 0) << testLastMessage();
    uint32_t d = dut();
    EXPECT_TRUE(asked(DF_STATUS_END | DF_STEP_BLANK));
    std::vector<std::string> run = deviceCommands();
    EXPECT_NE(std::find(run.begin(), run.end(), "program"), run.end()) << "the continuation still programs it";
    /* its verdict is its first failure */
    EXPECT_EQ(dfDut_Passed[d], 0);
    EXPECT_EQ(dfDut_Reason[d], 96);
    EXPECT_EQ(dfDut_NumParts[d], 2u);
    EXPECT_EQ(dfDut_NumPartsPassed[d], 1u) << "the first programming only";
    EXPECT_EQ(dfDut_NumPartsFailed[d], 1u);
    EXPECT_EQ(dfDutNumPartsReason(d)[96], 1u);
}

TEST_F(OperationFlows, StopAtTheBeginOfTheLinkStepEndsTheFlowWithoutAFurtherExchange)
{
    open();
    flowOperator.stopAtStep = DF_STEP_PROGRAM;
    EXPECT_EQ(dfDoCommand(DF_DO_PROGRAM, 0, 0, 0), 4);
    flowOperator.stopped = false; /* the object lookups below stop at a pressed Stop too */
    EXPECT_FALSE(programmed(0, 1, FLOW_LINK1)) << "the Stop is seen at the step's begin: no link run starts";
    EXPECT_FALSE(programmed(0, 1, FLOW_LINK2));
    std::vector<std::string> run = deviceCommands();
    for (const char *later : {"jtag-icc", "icc"})
        EXPECT_EQ(std::find(run.begin(), run.end(), later), run.end()) << later << ": no exchange of a later step";
    for (uint32_t step : {DF_STEP_JTAG_SECURITY, DF_STEP_ARRAY_SECURITY, DF_STEP_POST_SILSIG, DF_STEP_POST_VALIDATE})
        EXPECT_FALSE(asked(DF_STATUS_BEGIN | step)) << std::hex << step;
    for (uint32_t w : flowOperator.words) {
        EXPECT_NE(w & 0xF0000000u, 0x40000000u) << std::hex << w;
        EXPECT_NE(w & 0xF0000000u, 0x50000000u) << std::hex << w;
    }
    EXPECT_EQ(dfDut_NumParts[dut()], 0u) << "a stopped run is not counted";
    uint32_t prog = dfGetProgByIndex(0);
    EXPECT_EQ(dfProg_InUse[prog], 1);
    EXPECT_EQ(dfProg_IsSleep[prog], 0);
}

TEST_F(OperationFlows, TestOnlyFailsABlankDeviceAndPassesAProgrammedOne)
{
    /* a blank device: validation answered 1 whatever it found, the blank check's end 0 */
    open();
    flowOperator.endAnswers[DF_STEP_BLANK] = 0;
    EXPECT_EQ(dfDoCommand(DF_DO_TEST_ONLY, 0, 0, 0), 5);
    EXPECT_EQ(dfDut_Reason[dut()], DF_REASON_BLANK);
    EXPECT_EQ(dfDut_Passed[dut()], 0);
    disconnect();

    /* programmed as the design: checksum 5, status 8 */
    open();
    programFirst();
    EXPECT_EQ(dfDoCommand(DF_DO_TEST_ONLY, 0, 0, 0), 0) << testLastMessage();
    uint32_t d = dut();
    EXPECT_EQ(dfDut_Reason[d], DF_REASON_STATUS_PASSED);
    EXPECT_EQ(dfDut_Passed[d], 1);
    EXPECT_EQ(dfDut_NumPartsTest[d], 1u);
    EXPECT_EQ(dfDut_NumPartsTestPassed[d], 1u);
    EXPECT_TRUE(asked(DF_STATUS_END | DF_STEP_TESTING));
    std::vector<std::string> run = deviceCommands();
    EXPECT_EQ(std::count(run.begin(), run.end(), "program"), 0) << "testing programs nothing";
    EXPECT_EQ(std::count(run.begin(), run.end(), "setup"), 0) << "Test Only sends no set-up";
}

TEST_F(OperationFlows, TestingVerdictsByStatusCodeAndSoftwareRevision)
{
    open({gangProgrammer(0x1234)});
    struct Case {
        uint32_t family;   /* the design's family base type */
        uint32_t status;   /* the signature's status code */
        uint32_t revision; /* its software revision */
        uint32_t checksum; /* its checksum (the file's is 5) */
        uint8_t reason;
    } cases[] = {
        {6, 8, 0, 5, DF_REASON_STATUS_PASSED},     {6, 8, 0, 6, DF_REASON_STATUS_FAILED},
        {6, 0x108, 0, 5, DF_REASON_STATUS_PASSED}, /* the low byte is compared */
        {6, 50, 0, 5, DF_REASON_STATUS_PASSED},    {6, 65, 0, 5, DF_REASON_STATUS_PASSED},
        {6, 57, 0, 5, DF_REASON_STATUS_FAILED},    {6, 1, 610, 5, DF_REASON_STATUS_FAILED},
        {7, 1, 610, 5, DF_REASON_STATUS_PASSED},   {7, 1, 611, 5, DF_REASON_STATUS_FAILED},
    };
    uint32_t header = lfCurrentHeader();
    uint32_t saved = lfHeader_FamilyBaseType[header];
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "family " << c.family << " status " << c.status << " rev " << c.revision);
        lfHeader_FamilyBaseType[header] = c.family;
        ASSERT_EQ(dfFamilyBaseType(), c.family);
        uint32_t d = dut();
        dfDut_InUse[d] = dfDut_Passed[d] = 1;
        dfDut_SilSigStatusCode[d] = c.status;
        dfDut_SilSigSoftwareRev[d] = c.revision;
        dfDut_SilSigCheckSum[d] = c.checksum;
        dfTestingVerdicts();
        EXPECT_EQ(dfDut_Reason[d], c.reason);
        EXPECT_EQ(dfDut_Passed[d], c.reason == DF_REASON_STATUS_PASSED);
    }
    lfHeader_FamilyBaseType[header] = saved;
    /* a socket that failed before stays failed, an empty one gets 22 */
    uint32_t d = dut();
    dfDut_Passed[d] = 0;
    dfDut_Reason[d] = DF_REASON_BLANK;
    dfTestingVerdicts();
    EXPECT_EQ(dfDut_Reason[d], DF_REASON_BLANK);
    dfDut_InUse[d] = 0;
    dfTestingVerdicts();
    EXPECT_EQ(dfDut_Reason[d], DF_REASON_EMPTY);
}

TEST_F(OperationFlows, VerifyOfALofDesignWarnsInPlaceOfTheLinkRun)
{
    struct Case {
        uint32_t command;
        const char *warning;
        uint32_t step;
        uint32_t endAnswer; /* the application's answer to the step's end */
        uint16_t result;
    } cases[] = {
        {DF_DO_VERIFY, "DF0904:  Verify not supported for LOF files.", DF_STEP_VERIFY, 1, 0},
        {DF_DO_FAST_VERIFY, "DF0905:  Fast Verify not supported for LOF files.", DF_STEP_FAST_VERIFY, 1, 0},
        {DF_DO_VERIFY, "DF0904:  Verify not supported for LOF files.", DF_STEP_VERIFY, 0, 7},
    };
    open();
    programFirst();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.warning);
        flowOperator.words.clear();
        flowOperator.endAnswers[c.step] = c.endAnswer;
        EXPECT_EQ(dfDoCommand(c.command, 0, 0, 0), c.result);
        EXPECT_TRUE(warned(c.warning));
        EXPECT_TRUE(asked(DF_STATUS_END | c.step));
        std::vector<std::string> run = deviceCommands();
        ASSERT_FALSE(run.empty());
        EXPECT_EQ(run.back(), "verify") << "validation reads the signature; no link is verified";
        EXPECT_EQ(dfDut_Passed[dut()], 1) << "the programmed device passed validation";
        testClearMessages();
    }
}

TEST_F(OperationFlows, TheAtvgTestOfALofDesignIsAnErrorAtItsVectorStep)
{
    open();
    EXPECT_UT_ERROR(dfDoCommand(DF_DO_ATVG, 0, 0, 0), "DF0903:  ATVG is not supported with LOF files.");
    EXPECT_TRUE(asked(DF_STATUS_BEGIN | DF_STEP_ATVG)) << "the pre-checks ran";
    std::vector<std::string> run = deviceCommands();
    EXPECT_EQ(std::count(run.begin(), run.end(), "atvg"), 0) << "no vector is sent";
    EXPECT_EQ(std::count(run.begin(), run.end(), "program"), 0);
}

TEST_F(OperationFlows, TheReadAndIccOperationsRunTheirOwnPreChecks)
{
    struct Case {
        uint32_t command;
        std::vector<std::string> run; /* the device commands */
    } cases[] = {
        {DF_DO_READ_SILSIG, {"setup", "insertion", "ac-mode", "shift-check", "init-device", "verify"}},
        {DF_DO_ICC, {"insertion", "icc"}},           /* no set-up, no continuity */
        {DF_DO_JTAG_ICC, {"insertion", "jtag-icc"}},
    };
    open();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command);
        gsClearTrace(sim);
        EXPECT_EQ(dfDoCommand(c.command, 0, 0, 0), 0) << testLastMessage();
        EXPECT_EQ(deviceCommands(), c.run);
        EXPECT_EQ(dfInfo_Command[dfCurrentInfo()], c.command);
        if (c.command == DF_DO_READ_SILSIG) {
            EXPECT_EQ(dfDut_SilSigMask[dut()], 5u) << "the signature read decodes the factory mask";
        }
    }
}

TEST_F(OperationFlows, SystemTestRecalibratesEmptySocketsThenChecksTheInsertedDevice)
{
    open();
    gsRemoveDevice(sim, 0, 1);
    dfInfo_ReCalibrate[dfCurrentInfo()] = 1;
    /* asked to insert the device, the operator does so */
    flowOperator.onQuestion = [this](uint32_t step) {
        if (step == DF_STEP_INSERTION) gsInsertDevice(sim, 0, 1);
    };
    uint32_t calibrations = gsGetProgrammer(sim, 0).calibrations;
    EXPECT_EQ(dfDoCommand(DF_DO_SYSTEM_TEST, 0, 0, 0), 0) << testLastMessage();
    EXPECT_EQ(gsGetProgrammer(sim, 0).calibrations, calibrations + 1);
    EXPECT_TRUE(asked(DF_STATUS_END | DF_STEP_STATUS));
    EXPECT_TRUE(asked(DF_STATUS_END | DF_STEP_INSERTION));
    std::vector<std::string> run = deviceCommands();
    ASSERT_FALSE(run.empty());
    EXPECT_EQ(run.back(), "shift-check") << "the continuity checks end the device commands";
    EXPECT_EQ(std::count(run.begin(), run.end(), "setup"), 0);
    EXPECT_EQ(dfInfo_Command[dfCurrentInfo()], DF_DO_SYSTEM_TEST);
}

TEST_F(OperationFlows, SystemTestKeepsAFailedCalibrationThroughTheResetAfterIt)
{
    gsProgrammer a = gangProgrammer(0x1234), b = gangProgrammer(0x1235);
    b.calibrationFails = 1; /* b's socket fails its calibration, though empty */
    open({a, b});
    gsRemoveDevice(sim, 0, 1);
    gsRemoveDevice(sim, 1, 1);
    dfInfo_ReCalibrate[dfCurrentInfo()] = 1;
    flowOperator.onQuestion = [this](uint32_t step) {
        if (step != DF_STEP_INSERTION) return;
        gsInsertDevice(sim, 0, 1);
        gsInsertDevice(sim, 1, 1);
    };
    EXPECT_EQ(dfDoCommand(DF_DO_SYSTEM_TEST, 0, 0, 0), 0) << testLastMessage();
    uint32_t good = dfGetDutByIndex(0, 0), failed = dfGetDutByIndex(1, 0);
    EXPECT_EQ(dfDut_Passed[good], 1);
    EXPECT_EQ(dfDut_Passed[failed], 0);
    EXPECT_EQ(dfDut_Reason[failed], DF_REASON_CAL_FAILED);
}
