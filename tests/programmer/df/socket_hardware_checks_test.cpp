/*
** socket_hardware_checks_test.cpp -- the checks of a device's programming
** hardware against the simulated gang: the shift- and control-register
** checks walking every register of FNX6A10 (part type 10, registers 0 to 7)
** with their patterns, verdicts and Idd reports; the device initialisation;
** the continuity of the Vpp lines; the misc test.
*/
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/dblookup.h"
#include "db/dboptions.h"
#include "df/dfchain.h"
#include "df/dfgeom.h"
#include "df/dfpulses.h"
#include "df/dfquery.h"
#include "df/dfregchk.h"
#include "df/dfsetup.h"
#include "gangfixture.h"
#include "lofdesign.h"

// Drives the hardware checks over a simulated gang and compares three things: the verdicts in the
// socket records, the bytes in the gang's trace and the messages or log lines. connect() starts
// the gang, inserts the devices and clears trace and messages, so a test sees only what its own
// check produced. Outcomes and faults are planted after that and before the check runs. Tests that
// loop over cases close the port and stop the gang at the end of each round, since the next
// connect() starts a new one.
class SocketChecks : public GangFixture {
protected:
    /* One programmer with four sockets, devices in sockets 1 to 3, found and its insertion checked. */
    void connect(bool lof = false, const TestLofHeader &h = TestLofHeader{})
    {
        // The design has to be in place before the gang starts; without lof the header argument is
        // ignored.
        if (lof) testMakeLofDesign(h);
        startGang({gangProgrammer(0x1234, 11, 4)});
        ASSERT_EQ(dfCountProgrammers(true), 1u);
        // Socket 4 is left empty on purpose: it shows how each check reports a socket without a
        // device, which is reason 22 in these tests.
        for (uint8_t k = 1; k <= 3; k++) gsInsertDevice(sim, 0, k);
        ASSERT_TRUE(dfCheckInsertion());
        gsClearTrace(sim);
        testClearMessages();
        utSetLogFileName("checks.log");
    }
    // Takes the programmer's present state, adds one failure and writes it back, so outcomes
    // planted earlier stay. The three values are the command, the register or line, and the socket
    // counted from 1.
    void fail(const gsCheckFailure &f)
    {
        gsProgrammer o = gsGetProgrammer(sim, 0);
        o.checkFailures.push_back(f);
        gsSetOutcomes(sim, 0, o);
    }
    // Here d counts from 0, unlike the socket numbers given to gsInsertDevice and fail().
    static uint8_t reason(uint32_t d) { return dfDut_Reason[dfGetDutByIndex(0, d)]; }
    static std::vector<uint8_t> reasons(void) { return {reason(0), reason(1), reason(2), reason(3)}; }
    static void setDebug(int32_t value) { dbSetOptIntVal(dbqToolOfType(DB_TOOL_PROGRAMMER), "Debug", value); }
};

TEST_F(SocketChecks, EveryRegisterOfThePartGetsItsWalkingPattern)
{
    connect();
    dfShiftRegEntry table[DF_SHIFT_REG_MAX + 1];
    uint8_t n = dfShiftRegTable(table);
    ASSERT_EQ(n, 8u);
    for (bool shift : {true, false}) {
        SCOPED_TRACE(shift ? "shift" : "control");
        // The simulated programmer keeps its list of register checks across rounds. The control
        // round therefore starts behind the 8 shift checks, and entry before.size() + k is the one
        // that belongs to row k.
        gsProgrammer before = gsGetProgrammer(sim, 0);
        EXPECT_TRUE(dfCheckRegisters(shift));
        gsProgrammer p = gsGetProgrammer(sim, 0);
        ASSERT_EQ(p.registerChecks.size(), before.registerChecks.size() + n);
        for (uint8_t k = 0; k < n; k++) {
            const gsRegisterCheck &c = p.registerChecks[before.registerChecks.size() + k];
            EXPECT_EQ(c.command, shift ? 0xB8 : 0xD6);
            EXPECT_EQ(c.reg, table[k].number);
            // A register has a length of its own for each kind of check, so the two rounds share
            // the numbers of the table but not the lengths.
            EXPECT_EQ(c.length, shift ? table[k].shiftBits : table[k].controlBits);
            EXPECT_EQ(c.sliceBytes, 1u);
            EXPECT_TRUE(c.patternGood) << "register " << (int)c.reg;
        }
        EXPECT_EQ(reasons(), (std::vector<uint8_t>{149, 149, 149, 22}));
        // The streamed part is evaluated only when the expectation fails, so warnings()[0] is not
        // touched while the list is empty.
        EXPECT_TRUE(warnings().empty()) << warnings()[0];
    }
}

TEST_F(SocketChecks, OneRegistersBytesOnTheLine)
{
    struct Case {
        const char *what;
        bool lof;
        uint16_t sliceBytes;
        uint8_t reg;
        uint16_t length;
        // A "<" marks a byte from the programmer. The size sent twice is length times bytes per
        // word: 3 * 2 gives 6. The bit set is the register's number: register 3 gives 08, register
        // 9 gives 0x0200, sent as 00 02. Over length 3 the words alternate between bit, zero and
        // bit.
        const char *bytes; /* the size words and the pattern in the trace */
    } cases[] = {
        {"length 1: one word with its bit", false, 1, 3, 1, "sync-end CA <AA 00 <AA 01 <AA 00 <AA 01 <B4 08 <0F"},
        {"two bytes a word, low byte first", true, 2, 9, 3,
         "sync-end CA <AA 00 <AA 06 <AA 00 <AA 06 <B4 00 02 00 00 00 02 <0F"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TestLofHeader h;
        // Takes effect only in the case with a LOF design; the first case gets its one byte a word
        // without any header.
        h.shiftByteSize = c.sliceBytes;
        connect(c.lof, h);
        EXPECT_TRUE(dfCheckRegister(true, c.reg, c.length));
        std::string trace = gsTraceText(sim);
        char header[64];
        // The length goes out as two bytes, high byte first; the cases stay below 256, so the high
        // byte is written as a fixed 00.
        snprintf(header, sizeof header, "shift-check B8 <AA 00 <AA %02X <AA %02X <AA %02X <AA", c.length, c.reg,
                 c.sliceBytes);
        EXPECT_NE(trace.find(header), std::string::npos) << trace;
        EXPECT_NE(trace.find(c.bytes), std::string::npos) << trace;
        EXPECT_TRUE(gsGetProgrammer(sim, 0).registerChecks.back().patternGood);
        // The port is closed before the gang behind it stops, and the handle is cleared because
        // gsStop has ended what it pointed to.
        dfCloseComPort();
        gsStop(sim);
        sim = nullptr;
    }
}

TEST_F(SocketChecks, ASocketFailingOneRegisterKeeps148)
{
    connect();
    fail({0xB8, 2, 2}); /* register 2, the third of the table, in socket 2 */
    // All registers are walked even after the failure, and the good registers that follow do not
    // turn 148 back into 149.
    dfCheckRegisters(true);
    EXPECT_EQ(reasons(), (std::vector<uint8_t>{149, 148, 149, 22}));
    EXPECT_EQ(dfDut_Passed[dfGetDutByIndex(0, 1)], 0);
    /* the control check after it finds socket 2 still failed, although its registers pass */
    dfCheckRegisters(false);
    EXPECT_EQ(reasons(), (std::vector<uint8_t>{149, 148, 149, 22}));
}

TEST_F(SocketChecks, TheIddReportOfEverySocketAndItsDebugLines)
{
    connect();
    gsProgrammer o = gsGetProgrammer(sim, 0);
    // Only readings 0 and 3 are changed; 1 and 2 keep the simulator's own values, 0x0222 and
    // 0x0333, which are expected below.
    o.idd[0] = 0x1234;
    o.idd[3] = 0x00AB;
    gsSetOutcomes(sim, 0, o);
    setDebug(DF_DEBUG_IDD_TEXT);
    EXPECT_TRUE(dfCheckRegister(true, 0, 111));
    EXPECT_TRUE(dfCheckRegister(true, 1, 109));
    // The readings belong to the programmer and not to a device, so the empty fourth socket is
    // given them as well.
    for (uint32_t k = 0; k < 4; k++) {
        uint32_t d = dfGetDutByIndex(0, k);
        EXPECT_EQ(dfDut_Idd0[d], 0x1234) << k;
        EXPECT_EQ(dfDut_Idd1[d], 0x0222) << k;
        EXPECT_EQ(dfDut_Idd2[d], 0x0333) << k;
        EXPECT_EQ(dfDut_Idd3[d], 0x00AB) << k;
    }
    std::string log = testReadFile("checks.log");
    /* the second register's report shows the Icc reading the first one's status left: 1098 counts */
    EXPECT_NE(log.find("Prog/Dut 4660-A/4 - shift_l, Icc: 10.00248"), std::string::npos) << log;
    // Each reading arrives high byte first, 12 and then 34 for 0x1234, and every byte is answered
    // with AA before the next one comes.
    EXPECT_NE(gsTraceText(sim).find("idd-report 16 <12 AA <34 AA <02 AA <22"), std::string::npos);
}

TEST_F(SocketChecks, DeviceInitialisationSendsTheSizesUndoubled)
{
    connect();
    // Worked out from the part's own geometry and cut to one byte, the form in which the size is
    // sent.
    uint8_t w = (uint8_t)(dfControlBytesPerBit() * dfLongestControlReg());
    EXPECT_TRUE(dfInitDevice());
    gsProgrammer p = gsGetProgrammer(sim, 0);
    EXPECT_EQ(p.deviceInits, 1u);
    EXPECT_EQ(p.initSizes, (std::vector<uint8_t>{0, 113, w}));
    gsFault f;
    f.command = DF_CMD_INIT_DEVICE;
    f.position = 2;
    f.kind = gsFaultWrongByte;
    f.value = 0x77;
    // Added after a good initialisation, so the second call differs from the first only in the
    // byte 0x77 arriving where 0xAA is awaited.
    gsAddFault(sim, f);
    EXPECT_FALSE(dfInitDevice());
    EXPECT_TRUE(warned("DF0xxx:  Communication Error - expt 0xAA  recv 0x77")) << testLastMessage();
}

TEST_F(SocketChecks, EachVppLineIsCheckedAloneAndAnOpenLineFailsItsSocket)
{
    struct Case {
        int32_t debug;
        bool logged; /* the current log read with each line */
    } cases[] = {{0, false}, {DF_DEBUG_LOG_IPP, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.debug);
        connect();
        setDebug(c.debug);
        fail({0xEA, 4, 1}); /* socket 1's line 4 is open */
        EXPECT_TRUE(dfCheckContinuityVpp());
        EXPECT_TRUE(warned("Continuity VPP needs to be checked out for Tarrox 2/3/4 devices.\nThe limited testing "
                           "that I've done shows that this will always pass\neven if there is no device in the "
                           "socket!!!!"));
        EXPECT_EQ(gsGetProgrammer(sim, 0).vppLines, (std::vector<uint8_t>{1, 2, 4, 8}));
        EXPECT_EQ(reasons(), (std::vector<uint8_t>{22, 24, 24, 22}));
        EXPECT_EQ(dfDut_Passed[dfGetDutByIndex(0, 0)], 0);
        EXPECT_EQ(dfDut_Passed[dfGetDutByIndex(0, 1)], 1);
        std::string trace = gsTraceText(sim);
        EXPECT_EQ(trace.find("current-log") != std::string::npos, c.logged) << trace;
        // The notice about the limited testing is the only message: an open line is reported
        // through the socket's verdict, not by a warning.
        EXPECT_EQ(warnings().size(), 1u) << warnings().back();
        dfCloseComPort();
        gsStop(sim);
        sim = nullptr;
    }
}

TEST_F(SocketChecks, TheMiscTestLogsBothPins)
{
    connect();
    gsProgrammer o = gsGetProgrammer(sim, 0);
    // Two different values, so pins swapped in the log would be noticed.
    o.miscPins[0] = 3;
    o.miscPins[1] = 5;
    gsSetOutcomes(sim, 0, o);
    EXPECT_TRUE(dfMiscTest());
    EXPECT_EQ(warnings(), std::vector<std::string>{"Start misc test."});
    std::string log = testReadFile("checks.log");
    EXPECT_NE(log.find("pin1:  3"), std::string::npos) << log;
    EXPECT_NE(log.find("pin2:  5"), std::string::npos) << log;
    EXPECT_EQ(gsGetProgrammer(sim, 0).miscTests, 1u);
}

TEST_F(SocketChecks, EveryProgrammerOfTheGangTakesTheRegisterAndReportsItsOwnSockets)
{
    // Started by hand because connect() makes a gang of one programmer. Each programmer here gets
    // one device, in its first socket.
    gsProgrammer a = gangProgrammer(0x1234), b = gangProgrammer(0x1240);
    b.idd[0] = 0x0999;
    b.checkFailures.push_back({0xD6, 4, 1}); /* control register 4 fails in b's socket */
    startGang({a, b});
    ASSERT_EQ(dfCountProgrammers(true), 2u);
    gsInsertDevice(sim, 0, 1);
    gsInsertDevice(sim, 1, 1);
    ASSERT_TRUE(dfCheckInsertion());
    // The order of the rows matters: register 4 fails in b's socket, and register 5, which passes,
    // must leave the 148 standing. Socket a stays at 149 throughout, so one programmer's failure
    // does not spread to the other.
    struct Case {
        uint8_t reg;
        uint8_t reasonA, reasonB;
    } cases[] = {{3, 149, 149}, {4, 149, 148}, {5, 149, 148}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reg);
        EXPECT_TRUE(dfCheckRegister(false, c.reg, 2));
        EXPECT_EQ(dfDut_Reason[dfGetDutByIndex(0, 0)], c.reasonA);
        EXPECT_EQ(dfDut_Reason[dfGetDutByIndex(1, 0)], c.reasonB);
    }
    for (uint32_t p : {0u, 1u}) {
        gsProgrammer heard = gsGetProgrammer(sim, p);
        ASSERT_EQ(heard.registerChecks.size(), 3u) << p;
        EXPECT_TRUE(heard.registerChecks.back().patternGood) << p;
    }
    // 0x0111 is the simulator's own reading and 0x0999 the one planted in b, so each report has to
    // land on the sockets of the programmer that sent it.
    EXPECT_EQ(dfDut_Idd0[dfGetDutByIndex(0, 0)], 0x0111);
    EXPECT_EQ(dfDut_Idd0[dfGetDutByIndex(1, 0)], 0x0999);
    EXPECT_TRUE(warnings().empty()) << warnings()[0];
}

TEST_F(SocketChecks, AVppLineAnswerNotReadWholeFailsEverySocketOfItsProgrammer)
{
    /* exchange: socket 2's answer (0xC9) after the first Vpp line; sockets 1 to 3 hold devices */
    struct Case {
        const char *what;
        gsFaultKind kind;
    } cases[] = {{"no reply", gsFaultNoReply}, {"late byte", gsFaultLateByte}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        connect();
        gsAddFault(sim, {0xC9, 0, c.kind, 0, -1, 1, 0, 1});
        dfCheckContinuityVpp();
        /* the later lines' answers give a failed socket 22, as for an open line */
        EXPECT_EQ(reasons(), (std::vector<uint8_t>{22, 22, 22, 22})) << "no socket keeps 'Part in socket'";
        // Only socket 2's answer is disturbed, yet sockets 1 and 3 fail too: the results of one
        // read count together or not at all.
        for (uint32_t d = 0; d < 4; d++) EXPECT_EQ(dfDut_Passed[dfGetDutByIndex(0, d)], 0) << d;
        // 4660 is the programmer's serial 0x1234 in decimal.
        EXPECT_TRUE(warned("DF0766:  Programmer 4660-A: a socket result did not arrive; the sockets of the read fail"));
        dfCloseComPort();
        gsStop(sim);
        sim = nullptr;
    }
}

TEST_F(SocketChecks, ACheckCutShortFailsEverySocketItCovered)
{
    /* sockets 1 to 3 hold devices; the check stops at the reply of one byte (command 0x00: the register check's
       sizes after the sync); so does a wake the programmer does not acknowledge */
    struct Case {
        const char *what;
        uint8_t command, position;
        gsFaultKind kind;
        // A plain function pointer: lambdas without captures convert to it, so they can stand
        // beside dfCheckACMode in one table.
        bool (*run)(void);
    } cases[] = {
        {"register header byte not answered", DF_CMD_SHIFT_CHECK, 2, gsFaultNoReply,
         [] { return dfCheckRegister(true, 0, 111); }},
        {"last size byte not answered", 0x00, 3, gsFaultNoReply, [] { return dfCheckRegister(true, 0, 111); }},
        {"restart in place of the download done", 0x00, 4, gsFaultRestart,
         [] { return dfCheckRegister(true, 0, 111); }},
        {"wrong download done", 0x00, 4, gsFaultWrongByte, [] { return dfCheckRegister(true, 0, 111); }},
        {"I/O continuity mode byte not answered", DF_CMD_AC_MODE, 1, gsFaultNoReply, dfCheckACMode},
        {"restart in place of the I/O continuity mode byte's acknowledge", DF_CMD_AC_MODE, 1, gsFaultRestart,
         dfCheckACMode},
        {"restart in place of the wake's acknowledge", DF_CMD_WAKE, 3, gsFaultRestart,
         [] {
             // The programmer has to be addressed and put to sleep first, or there would be no
             // wake to disturb. No check runs in this case, so the unanswered wake alone must fail
             // the sockets.
             uint32_t p = dfGetProgByIndex(0);
             dfTalk(p);
             dfSleep(p);
             dfWake(p);
             return dfProg_IsSleep[p] == 0;
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        connect();
        gsFault f;
        f.command = c.command;
        f.position = c.position;
        f.kind = c.kind;
        // The byte delivered by the wrong-byte case; it differs from the download-done reply that
        // is awaited there.
        f.value = 0x55;
        gsAddFault(sim, f);
        EXPECT_FALSE(c.run());
        // Sockets with a device get 206 whichever reply broke the check, while the empty one keeps
        // 22. Each case demands the same end state, so a new way of stopping early should reach it
        // too.
        EXPECT_EQ(reasons(), (std::vector<uint8_t>{206, 206, 206, 22}));
        for (uint32_t d = 0; d < 4; d++) EXPECT_EQ(dfDut_Passed[dfGetDutByIndex(0, d)], 0) << d;
        EXPECT_TRUE(warned("DF0767:  The socket results could not be trusted; the sockets of the read fail"));
        dfCloseComPort();
        gsStop(sim);
        sim = nullptr;
    }
}
