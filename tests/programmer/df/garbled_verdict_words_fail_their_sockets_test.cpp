/*
** garbled_verdict_words_fail_their_sockets_test.cpp -- fault tables over
** the simulated gang for the first status word that gives a check's
** verdict: the continuity check, the register check, the self-tests, the
** insertion check, the calibration and the DUT table.  A check's pass word
** is 1 and its fail word 0; a failing socket's 0 that the line garbles in
** one byte (0x1000, 0x0055, 0x5500) is no verdict: the socket fails with
** "Failed programming (results not read)" (206) and a warning naming
** programmer, socket and word, and is counted failed.  Each row names the
** exchange, the fault, the final reason and whether the socket is counted
** passed.
*/
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "df/dfcomm.h"
#include "df/dfdo.h"
#include "df/dfflow.h"
#include "df/dfgeom.h"
#include "df/dfprogram.h"
#include "df/dfquery.h"
#include "df/dfregchk.h"
#include "df/dfsetup.h"
#include "df/dfstatus.h"
#include "df/dfvalid.h"
#include "faultflowfixture.h"


/* A fail word 0 garbled in one byte: the byte's position in the word (0 high, 1 low) and the byte. */
struct Garble {
    const char *what;
    uint8_t byte, value;
    uint16_t word;
};
static const Garble garbles[] = {
    {"0x0000 read as 0x1000", 0, 0x10, 0x1000},
    {"0x0000 read as 0x0055", 1, 0x55, 0x0055},
    {"0x0000 read as 0x5500", 0, 0x55, 0x5500},
};

/* The gangs of the tables and the socket hit. */
static const FaultGang gangs[] = {
    {"one programmer", {gangProgrammer(0x1234)}, 0, 1},
    {"two programmers, the second hit", {gangProgrammer(0x1234), gangProgrammer(0x1235)}, 1, 1},
    {"four-socket adapter, socket 2 hit", {gangProgrammer(0x1234, 11, 4)}, 0, 2},
};

/* The fixture's design checksum 5 and status code 8, beside the factory mask: a programmed device. */
static const std::vector<uint8_t> kDesign = {17, 19, 44};

class GarbledVerdictWords : public FaultFlows {
protected:
    /* The byte of the first status word of socket (from 1) in the next status read of programmer hwId. */
    void garble(const Garble &g, uint8_t socket, int32_t hwId)
    {
        gsFault f;
        f.command = 0xC8;
        f.position = 1u + 4u * (socket - 1u) + g.byte;
        f.kind = gsFaultWrongByte;
        f.value = g.value;
        f.hwId = hwId;
        gsAddFault(sim, f);
    }
    /* A programmer's outcomes changed. */
    void outcome(uint32_t p, const std::function<void(gsProgrammer &)> &change)
    {
        gsProgrammer o = gsGetProgrammer(sim, p);
        change(o);
        gsSetOutcomes(sim, p, o);
    }
    static std::string wordWarning(uint16_t hwId, char letter, uint8_t socket, const char *check, uint16_t word)
    {
        char text[200];
        snprintf(text, sizeof text,
                 "DF0272:  Programmer %d-%c, socket %d: the %s's status word 0x%X is not its verdict; the socket "
                 "fails",
                 (int)hwId, letter, (int)socket, check, (unsigned)word);
        return text;
    }
    std::string wordWarning(const FaultGang &g, const char *check, uint16_t word) const
    {
        return wordWarning(g.gang[g.faulted].hwId, (char)('A' + g.faulted), g.socket, check, word);
    }
    /* The hit socket fails with reason, the others pass. */
    static std::function<int(uint32_t, uint32_t)> hitSocket(const FaultGang &g, int reason = DF_REASON_RESULTS_LOST)
    {
        return [&g, reason](uint32_t p, uint32_t k) { return p == g.faulted && k + 1 == g.socket ? reason : -1; };
    }
};

TEST_F(GarbledVerdictWords, AContinuityWordThatIsNoVerdictFailsItsSocketInProgramDeviceAndTestOnly)
{
    /*
    ** exchange: the first status word of the AC-mode check (0xB2) of a
    ** device whose I/O pins fail continuity; before, the garbled word passed
    ** the continuity check, and the socket was programmed, passed and
    ** counted (Program Device) or passed 81 and counted (Test Only)
    */
    const Garble none = {"the fail word itself", 0, 0, 0};
    for (uint32_t command : {DF_DO_PROGRAM, DF_DO_TEST_ONLY})
        for (const FaultGang &g : gangs)
            for (const Garble &w : {garbles[0], garbles[1], garbles[2], none}) {
                SCOPED_TRACE(std::string(command == DF_DO_PROGRAM ? "Program Device, " : "Test Only, ") + g.what +
                             ", " + w.what);
                bool garbled = w.word != 0;
                openWith(g.gang, {{DF_STEP_CONTINUITY, [&] {
                                       if (garbled) garble(w, g.socket, g.gang[g.faulted].hwId);
                                   }}});
                outcome(g.faulted, [&](gsProgrammer &o) { o.noContinuity = 1u << (g.socket - 1); });
                if (command == DF_DO_TEST_ONLY)
                    for (uint32_t p = 0; p < g.gang.size(); p++)
                        for (uint8_t k = 1; k <= g.gang[p].sockets; k++) gsSetStore(sim, p, k, keys(kDesign));
                /* Test Only ends 7 when no socket is left to test, and counts nothing then */
                bool none = command == DF_DO_TEST_ONLY && g.gang.size() == 1 && g.gang[0].sockets == 1;
                EXPECT_EQ(dfDoCommand(command, 0, 0, 0), none ? 7 : 0) << testLastMessage();
                EXPECT_EQ(warned(wordWarning(g, "continuity check", w.word)), garbled);
                /* a continuity failure ends "Failed continuity (registers)": the register check fails every
                   socket that failed before */
                uint8_t failed = garbled ? DF_REASON_RESULTS_LOST : DF_REASON_REGS_FAILED;
                expectVerdicts(g, command == DF_DO_TEST_ONLY,
                               command == DF_DO_PROGRAM ? DF_REASON_PROG_PASSED : DF_REASON_STATUS_PASSED,
                               hitSocket(g, failed), !none);
                disconnect();
            }
}

TEST_F(GarbledVerdictWords, ARegisterCheckWordThatIsNoVerdictFailsItsSocket)
{
    /*
    ** exchange: the first status word of the first shift-register check
    ** (0xB8) of a device whose register fails; before, it passed the
    ** check (149) and the device was programmed and counted
    */
    dfShiftRegEntry table[DF_SHIFT_REG_MAX + 1];
    for (const FaultGang &g : gangs)
        for (const Garble &w : garbles) {
            SCOPED_TRACE(std::string(g.what) + ", " + w.what);
            openWith(g.gang, {{DF_STEP_SHIFT_CHECK, [&] { garble(w, g.socket, g.gang[g.faulted].hwId); }}});
            ASSERT_GT(dfShiftRegTable(table), 0u);
            uint8_t first = table[0].number;
            outcome(g.faulted, [&](gsProgrammer &o) { o.checkFailures = {{0xB8, first, g.socket}}; });
            EXPECT_EQ(dfDoCommand(DF_DO_PROGRAM, 0, 0, 0), 0) << testLastMessage();
            EXPECT_TRUE(warned(wordWarning(g, "register check", w.word)));
            expectVerdicts(g, false, DF_REASON_PROG_PASSED, hitSocket(g));
            disconnect();
        }
}

TEST_F(GarbledVerdictWords, SystemTestFailsTheSocketsOfASelfTestWhoseWordIsNoVerdict)
{
    /*
    ** exchange: the first status word of self-test 130 (0xC1), which fails
    ** on every socket of the hit programmer, garbled on each of them; the
    ** sockets are emptied when asked and the devices put back at the
    ** insertion question.  Before, System Test ended 0 with every socket
    ** 149 ("Passed continuity (registers)").
    */
    for (const FaultGang &g : gangs)
        for (const Garble &w : garbles) {
            SCOPED_TRACE(std::string(g.what) + ", " + w.what);
            std::vector<gsProgrammer> gang = g.gang;
            gang[g.faulted].failTests = {130};
            openWith(gang, {{DF_STEP_STATUS, [&] {
                                 for (uint8_t k = 1; k <= gang[g.faulted].sockets; k++)
                                     garble(w, k, gang[g.faulted].hwId);
                             }}});
            for (uint32_t p = 0; p < gang.size(); p++)
                for (uint8_t k = 1; k <= gang[p].sockets; k++) gsRemoveDevice(sim, p, k);
            flowOperator.onQuestion = [&](uint32_t step) {
                if (step != DF_STEP_INSERTION) return;
                for (uint32_t p = 0; p < gang.size(); p++)
                    for (uint8_t k = 1; k <= gang[p].sockets; k++) gsInsertDevice(sim, p, k);
            };
            uint16_t result = dfDoCommand(DF_DO_SYSTEM_TEST, 0, 0, 0);
            EXPECT_EQ(result, gang.size() == 1 ? 7 : 0) << testLastMessage();
            EXPECT_TRUE(warned(wordWarning(g, "self-test", w.word)));
            for (uint32_t p = 0; p < gang.size(); p++)
                for (uint32_t k = 0; k < gang[p].sockets; k++) {
                    SCOPED_TRACE(testing::Message() << "programmer " << p << " socket " << k + 1);
                    bool hit = p == g.faulted;
                    EXPECT_EQ(dfDut_Passed[dut(p, k)], hit ? 0 : 1);
                    EXPECT_EQ(dfDut_Reason[dut(p, k)], hit ? DF_REASON_RESULTS_LOST : DF_REASON_REGS_PASSED);
                }
            disconnect();
        }
}

TEST_F(GarbledVerdictWords, AnInsertionWordThatIsNoVerdictAsksForTheDevicesAgain)
{
    /*
    ** exchange: the first status word of the insertion check (0xD1) of a
    ** device that sits well (24), read as 0x1018; before, the socket was
    ** taken as empty and its device was left unprogrammed without a word
    ** (two programmers: the partial fill accepted; one: asked again)
    */
    const Garble w = {"0x0018 read as 0x1018", 0, 0x10, 0x1018};
    for (const FaultGang &g : gangs) {
        SCOPED_TRACE(g.what);
        openWith(g.gang, {{DF_STEP_INSERTION, [&] { garble(w, g.socket, g.gang[g.faulted].hwId); }}});
        EXPECT_EQ(dfDoCommand(DF_DO_PROGRAM, 0, 0, 0), 0) << testLastMessage();
        EXPECT_TRUE(warned(wordWarning(g, "insertion check", w.word)));
        EXPECT_TRUE(asked(DF_STATUS_QUESTION | DF_STEP_INSERTION)) << "the devices are checked again";
        for (uint32_t p = 0; p < g.gang.size(); p++)
            for (uint32_t k = 0; k < g.gang[p].sockets; k++) {
                SCOPED_TRACE(testing::Message() << "programmer " << p << " socket " << k + 1);
                EXPECT_EQ(dfDut_Reason[dut(p, k)], DF_REASON_PROG_PASSED);
                EXPECT_EQ(dfDut_NumPartsPassed[dut(p, k)], 1u);
                EXPECT_TRUE(programmed(p, k + 1, FLOW_LINK1));
            }
        disconnect();
    }
}

TEST_F(GarbledVerdictWords, ACalibrationOrDutTableWordThatIsNoVerdictIsNoPass)
{
    /*
    ** exchanges: the first status word after the calibration (0xBB) of a
    ** socket holding a device, which fails it (150); after the DUT table
    ** (0xDF) of a programmer that refuses it (0).  Before, the garbled word
    ** passed the calibration (151) and took the refused table.
    */
    for (const Garble &w : garbles) {
        SCOPED_TRACE(w.what);
        open({gangProgrammer(0x1234, 11, 4)});
        for (uint8_t k : {1, 3, 4}) gsRemoveDevice(sim, 0, k);
        garble(w, 2, 0x1234);
        dfCalibrateSockets();
        for (uint32_t k = 0; k < 4; k++) {
            SCOPED_TRACE(k + 1);
            EXPECT_EQ(dfDut_Passed[dut(0, k)], k == 1 ? 0 : 1);
            EXPECT_EQ(dfDut_Reason[dut(0, k)], k == 1 ? DF_REASON_RESULTS_LOST : DF_REASON_CAL_PASSED);
        }
        EXPECT_TRUE(warned(wordWarning(0x1234, 'A', 2, "calibration", w.word)));

        testClearMessages();
        outcome(0, [](gsProgrammer &o) { o.refuseTable = true; });
        for (uint8_t k = 1; k <= 4; k++) garble(w, k, 0x1234);
        EXPECT_FALSE(dfDownloadDutTable());
        EXPECT_EQ(dfInfo_DfErrKeyword[dfCurrentInfo()], 'U');
        EXPECT_TRUE(warned(wordWarning(0x1234, 'A', 1, "DUT table", w.word)));
        disconnect();
    }
}
