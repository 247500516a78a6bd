/*
** stray_bytes_fail_the_read_they_follow_test.cpp -- fault tables over the
** simulated gang for a byte nobody asked for: one stray byte on the line
** just before a reply is taken as the reply, and the real reply is left
** over.  A byte already waiting before the next talk's select (or another
** command whose reply the firmware chooses) goes out fails the read it
** followed ("Failed programming (results not read)", 206) with a warning naming the
** programmer, and no purge hides it.  Each row names the exchange, the
** fault, the final reason and whether the socket is counted passed.
*/
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "df/dfcomm.h"
#include "df/dfdo.h"
#include "df/dfflow.h"
#include "df/dfprogram.h"
#include "df/dfquery.h"
#include "df/dfsilsig.h"
#include "df/dfvalid.h"
#include "faultflowfixture.h"


/* The gangs of the tables and the socket hit. */
static const FaultGang gangs[] = {
    {"one programmer", {gangProgrammer(0x1234)}, 0, 1},
    {"two programmers, the first hit", {gangProgrammer(0x1234), gangProgrammer(0x1235)}, 0, 1},
    {"two programmers, the second hit", {gangProgrammer(0x1234), gangProgrammer(0x1235)}, 1, 1},
    {"four-socket adapter, socket 2 hit", {gangProgrammer(0x1234, 11, 4)}, 0, 2},
};

class StrayBytes : public FaultFlows {
protected:
    void stray(uint8_t command, uint8_t value, uint32_t skip, int32_t hwId, uint8_t position = 0)
    {
        fault(command, position, gsFaultStrayByte, skip, value, 0, hwId);
    }
    /*
    ** Every socket of the hit programmer fails 206 (the one after the hit
    ** socket, shifted, with the hit socket's failure byte shifted when not
    ** 0); the others pass.
    */
    static std::function<int(uint32_t, uint32_t)> hitProgrammer(const FaultGang &g, uint8_t shifted = 0)
    {
        return [&g, shifted](uint32_t p, uint32_t k) -> int {
            if (p != g.faulted) return -1;
            return shifted && k == g.socket ? shifted : (int)DF_REASON_RESULTS_LOST;
        };
    }
};

TEST_F(StrayBytes, AStrayPassByteBeforeTheResultOfAFailedLinkFailsTheRead)
{
    /*
    ** exchange: the result (0xC9) of link LK2 (the run's second item) of
    ** the hit socket, which fails it (6); a stray 0x08 comes before it.
    ** Before, with two programmers, the next talk's select swallowed the
    ** real result and the device lacking the link was passed and counted.
    */
    for (const FaultGang &g : gangs) {
        SCOPED_TRACE(g.what);
        uint8_t sockets = g.gang[g.faulted].sockets;
        openWith(g.gang, {{DF_STEP_PROGRAM, [&] {
                               failItem(g.faulted, 1, g.socket, 6);
                               /* the second results read of the run carries the second item's verdicts */
                               stray(0xC9, DF_REASON_PROG_PASSED, sockets + (g.socket - 1u), g.gang[g.faulted].hwId);
                           }}});
        EXPECT_EQ(dfDoCommand(DF_DO_PROGRAM, 0, 0, 0), 0) << testLastMessage();
        EXPECT_FALSE(programmed(g.faulted, g.socket, FLOW_LINK2));
        /* the hit read's sockets all fail: a shifted read gives none of them its own byte */
        expectVerdicts(g, false, DF_REASON_PROG_PASSED, hitProgrammer(g));
        if (g.gang.size() == 2) {
            char text[160];
            snprintf(text, sizeof text,
                     "DF0324:  Programmer %d-%c: a byte 0x6 came after the last reply it was read for; the sockets "
                     "of the read fail",
                     (int)g.gang[g.faulted].hwId, (char)('A' + g.faulted));
            EXPECT_TRUE(warned(text));
        }
        disconnect();
    }
}

/*
** The fixture's design checksum 5 is held by positions 17 and 19, status
** code 8 by position 44.  A device holding 17, 18 and 19 has checksum 7:
** with the answer of position 18 (the 18th position request) taken from a
** stray 0x00 it would look like the design.
*/
static const std::vector<uint8_t> kDesign = {17, 19, 44}, kOther = {17, 18, 19, 44};
#define POSITION_18_REQUEST 17u /* position requests before the one of position 18 */

TEST_F(StrayBytes, AStrayByteBeforeASignatureAnswerFailsTheRead)
{
    /*
    ** exchange: the answer (0xC9) of position 18 of the hit socket, whose
    ** device holds another design; a stray 0x00 ("open") comes before it.
    ** Before, the real answer was swallowed by the next talk's select and
    ** the wrong-checksum device passed Test Only (81) and was counted.
    */
    for (const FaultGang &g : gangs) {
        SCOPED_TRACE(g.what);
        uint8_t sockets = g.gang[g.faulted].sockets;
        openWith(g.gang, {{DF_STEP_READ_SILSIG, [&] {
                               stray(0xC9, 0x00, POSITION_18_REQUEST * sockets + (g.socket - 1u),
                                     g.gang[g.faulted].hwId);
                           }}});
        for (uint32_t p = 0; p < g.gang.size(); p++)
            for (uint8_t k = 1; k <= g.gang[p].sockets; k++)
                gsSetStore(sim, p, k, keys(p == g.faulted && k == g.socket ? kOther : kDesign));
        EXPECT_EQ(dfDoCommand(DF_DO_TEST_ONLY, 0, 0, 0), 0) << testLastMessage();
        expectVerdicts(g, true, DF_REASON_STATUS_PASSED, hitProgrammer(g));
        for (uint32_t k = 0; k < sockets; k++) EXPECT_TRUE(dfSilSigLost(dut(g.faulted, k))) << "socket " << k + 1;
        /* the byte left over is the answer of the programmer's last socket (the firmware's own where it
           does not conduct) */
        char head[64];
        snprintf(head, sizeof head, "DF0324:  Programmer %d-%c: a byte 0x", (int)g.gang[g.faulted].hwId,
                 (char)('A' + g.faulted));
        const std::string tail = " came after the last reply it was read for; the sockets of the read fail";
        bool told = false;
        for (const std::string &w : warnings())
            told |= w.rfind(head, 0) == 0 && w.size() > tail.size() &&
                    w.compare(w.size() - tail.size(), tail.size(), tail) == 0;
        EXPECT_TRUE(told) << testing::PrintToString(warnings());
        disconnect();
    }
}

TEST_F(StrayBytes, ASelectsReplyIsTheFirmwaresOwnAndAByteAfterItFailsNoOtherProgrammer)
{
    /*
    ** exchange: the reply to the gang id of the selects in the link run
    ** (0xC3): another byte than the gang id, on every select, is no fault
    ** (the firmware chooses it); one more byte after it on B's line is
    ** thrown away by the talk's purges and says nothing of the read before
    ** it, which was A's.  Every socket passes, nothing is warned.
    */
    struct Row {
        const char *what;
        bool strayAfter; /* a byte nobody asked for follows B's reply, once */
    } rows[] = {{"0xAA for every select", false}, {"0xAA, and a stray byte after B's", true}};
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        openWith({gangProgrammer(0x1234), gangProgrammer(0x1235)}, {{DF_STEP_PROGRAM, [&] {
                                                                         gsFirmware firmware;
                                                                         firmware.value[gsOpenSelect] = 0xAA;
                                                                         gsSetFirmware(sim, firmware);
                                                                         /* two bytes reach the host: the stray
                                                                            one, then the reply */
                                                                         if (r.strayAfter)
                                                                             stray(0xC3, 0xAA, 0, 0x1235, 1);
                                                                     }}});
        EXPECT_EQ(dfDoCommand(DF_DO_PROGRAM, 0, 0, 0), 0) << testLastMessage();
        EXPECT_EQ(warnings(), std::vector<std::string>{});
        for (uint32_t p : {0u, 1u}) {
            EXPECT_EQ(dfDut_Reason[dut(p, 0)], DF_REASON_PROG_PASSED);
            EXPECT_EQ(dfDut_NumPartsPassed[dut(p, 0)], 1u);
        }
        disconnect();
    }
}

/*
** The selects of the old boot blocks (the EEPROM write's first address)
** and the wake empty the receive side without reading it: a byte already
** waiting there is the left-over of the exchange before and fails the
** passed sockets of the programmer that exchange addressed.  Each row: the
** gang (boot block 0x0105), the exchanges before, in which a stray 0xAA
** comes before one acknowledge, and the programmer blamed.
*/
TEST_F(StrayBytes, AByteLeftBeforeASelectOrAWakeFailsTheReadItFollows)
{
    struct Row {
        const char *what;
        size_t programmers;
        bool wake;           /* the wake of programmer 0, which sleeps; else the first select after a deselect */
        uint8_t command;     /* the exchange whose acknowledge the stray byte precedes */
        uint8_t position;
        uint32_t blamed;
        bool selectAfterWake = false; /* the wake is the exchange before: a select follows it */
    };
    static const Row rows[] = {
        {"one programmer, a select after a talk", 1, false, 0xD9, 0, 0},
        {"two programmers, a select after the talk to the second", 2, false, 0xD9, 0, 1},
        {"one programmer, a wake after its sleep", 1, true, 0xCE, 1, 0},
        {"two programmers, a wake after the talk to the second", 2, true, 0xD9, 0, 1},
        {"two programmers, a select after the wake of the first", 2, true, 0xCF, 3, 0, true},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        std::vector<gsProgrammer> gang = {gangProgrammer(0x1234), gangProgrammer(0x1235)};
        gang.resize(r.programmers);
        for (gsProgrammer &p : gang) p.bootRev = 0x0105;
        openWith(gang, {});
        for (uint32_t p = 0; p < gang.size(); p++) {
            dfDut_Passed[dut(p)] = 1;
            dfDut_Reason[dut(p)] = DF_REASON_PROG_PASSED;
        }
        uint32_t first = dfGetProgByIndex(0), last = dfGetProgByIndex((uint32_t)gang.size() - 1);
        fault(r.command, r.position, gsFaultStrayByte, 0, 0xAA, 0, gang[r.blamed].hwId);
        if (r.wake) {
            ASSERT_TRUE(dfTalk(first));
            ASSERT_TRUE(dfSleep(first));
            if (last != first) {
                ASSERT_TRUE(dfTalk(last));
            }
            dfWake(first);
            if (r.selectAfterWake) dfSelectFirst();
        } else {
            ASSERT_TRUE(dfTalk(last));
            dfDeselectAll(); /* as the EEPROM write's preparation ends */
            dfSelectFirst();
        }
        char text[160];
        snprintf(text, sizeof text,
                 "DF0324:  Programmer %d-%c: a byte 0xAA came after the last reply it was read for; the sockets "
                 "of the read fail",
                 (int)gang[r.blamed].hwId, (char)('A' + r.blamed));
        EXPECT_TRUE(warned(text)) << testLastMessage();
        for (uint32_t p = 0; p < gang.size(); p++) {
            SCOPED_TRACE(testing::Message() << "programmer " << p);
            EXPECT_EQ(dfDut_Passed[dut(p)], p == r.blamed ? 0 : 1);
            EXPECT_EQ(dfDut_Reason[dut(p)], p == r.blamed ? DF_REASON_RESULTS_LOST : DF_REASON_PROG_PASSED);
        }
        disconnect();
    }
}

/*
** A slow line: every reply comes a millisecond after the byte it answers,
** as on a real serial line.  A stray 0x00 before the hit socket's first
** JTAG Idd reading of a pass shifts the socket's eight reading bytes, so
** that the device, which draws 50 mA in that pass, reads a few microamps;
** the eighth byte, the reply to the last clock but one, is still on its
** way when the read's count is checked.  It shifts the next talk instead:
** with the gang id as the select's reply the talk's 0xD9 is answered wrong
** right after the programmer's own read; with 0xAA as the select's reply
** every later reply looks right, and after the high pass, the operation's
** last read, the byte is still waiting once the line settles at the end.
** With a second programmer the byte is taken as its select's reply, and
** its own reply answers the 0xD9 wrong: the read before, the first's, is
** the one not trusted.  Every way the device is not passed.
*/
TEST_F(StrayBytes, AReadShiftedOnASlowLineFailsItsSocketsWhateverTheSelectAnswers)
{
    struct Row {
        const char *what;
        int16_t select; /* the select's reply, -1 the gang id */
        bool high;      /* the high pass's reading, the operation's last read; else the low pass's */
        bool two = false; /* a second programmer, talked to after the hit one's read */
    } rows[] = {{"the gang id answers the select, the low pass", -1, false},
                {"the gang id answers the select, the high pass", -1, true},
                {"0xAA answers the select, the high pass", 0xAA, true},
                {"two programmers, the first hit, the low pass", -1, false, true}};
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        std::vector<gsProgrammer> gang = {gangProgrammer(0x1234)};
        if (r.two) gang.push_back(gangProgrammer(0x1235));
        openWith(gang, {{DF_STEP_JTAG_ICC, [&] {
                                                 gsFirmware firmware;
                                                 firmware.value[gsOpenSelect] = r.select;
                                                 firmware.replyUs = 1000;
                                                 gsSetFirmware(sim, firmware);
                                                 stray(0x16, 0x00, r.high ? 1 : 0, 0x1234);
                                             }}});
        gsProgrammer o = gsGetProgrammer(sim, 0);
        gsIccReading reading;
        reading.socket = 1;
        reading.high = r.high;
        reading.idd[0] = reading.idd[1] = reading.idd[2] = reading.idd[3] = 5489; /* 50 mA */
        o.iccReadings = {reading};
        gsSetOutcomes(sim, 0, o);
        EXPECT_EQ(dfDoCommand(DF_DO_JTAG_ICC, 0, 0, 0), 0) << testLastMessage();
        EXPECT_EQ(dfDut_Passed[dut(0)], 0);
        EXPECT_EQ(dfDut_Reason[dut(0)], DF_REASON_RESULTS_LOST);
        bool told = false;
        for (const std::string &w : warnings())
            told |= w.rfind("DF0324:  Programmer 4660-A: a byte", 0) == 0 &&
                    w.find("came after the last reply it was read for; the sockets of the read fail") != std::string::npos;
        EXPECT_TRUE(told) << testing::PrintToString(warnings());
        disconnect();
    }
}
