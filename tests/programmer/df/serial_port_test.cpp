/*
** serial_port_test.cpp -- the engine's serial port over a real
** pseudo-terminal: opening and closing, the checked reads' mismatch text,
** silence, a hung-up line, the time-out modes and the settle that Stop
** ends.
*/
#include <gtest/gtest.h>

#include <cmath>
#include <sys/stat.h>

#include "gangfixture.h"
#include "platform/plversion.h"

using SerialPort = GangFixture;

TEST_F(SerialPort, RefusedOpensAndClosesWarnAsTheyShould)
{
    dbSetOptIntVal(dbqToolOfType(DB_TOOL_PROGRAMMER), "Comport", 3);
    EXPECT_FALSE(dfInitComPort());
    EXPECT_EQ(testLastMessage(), "DF0406: Unsupported comport: COM3");
    EXPECT_EQ(utAbortFlag, 1);
    EXPECT_EQ(dfInfo_ComPort[dfCurrentInfo()], 0);

    /* closing with nothing open says nothing; a port the session names but never opened is a fault */
    testClearMessages();
    EXPECT_FALSE(dfCloseComPort());
    EXPECT_TRUE(testMessages().empty());
    dfInfo_ComPort[dfCurrentInfo()] = 1;
    EXPECT_FALSE(dfCloseComPort());
    EXPECT_EQ(testLastMessage(), "DF0416: Tried to close comport before opening");
    dfInfo_ComPort[dfCurrentInfo()] = 0;

    /* a device that cannot be opened: the box's second line names it and says why */
    struct Refused {
        const char *device, *reason;
    } refused[] = {
        {"no-such-line", "No such file or directory"},
        {"plain-file", "Inappropriate ioctl for device"}, /* not a terminal */
        {"a-folder", "Is a directory"},
    };
    testWriteFile("plain-file", "");
    ASSERT_EQ(mkdir("a-folder", 0755), 0);
    for (const Refused &r : refused) {
        SCOPED_TRACE(r.device);
        utAbortFlag = 0;
        std::string device = testFolder() + "/" + r.device;
        utIniSetString("Ports", "COM2", device.c_str());
        EXPECT_FALSE(dfOpenComPort('2'));
        EXPECT_EQ(testLastMessage(), "DF0400: Could not open COM2\n" + device + ": " + r.reason);
        EXPECT_EQ(utAbortFlag, 1);
        EXPECT_EQ(dfInfo_ComPort[dfCurrentInfo()], 0);
    }

    /* a second open without a close */
    dbSetOptIntVal(dbqToolOfType(DB_TOOL_PROGRAMMER), "Comport", 1);
    utAbortFlag = 0;
    startGang({gangProgrammer(0x42)});
    EXPECT_EQ(dfInfo_ComPort[dfCurrentInfo()], 1);
    EXPECT_FALSE(dfOpenComPort('1'));
    EXPECT_EQ(testLastMessage(), "DF0405: Tried to open comport 1 without closing previous port");
    EXPECT_EQ(utAbortFlag, 1);
    EXPECT_TRUE(dfCloseComPort());
    EXPECT_EQ(dfInfo_ComPort[dfCurrentInfo()], 0);
}

TEST_F(SerialPort, PortStaysClosableAfterASessionReset)
{
    startGang({gangProgrammer(0x42)});
    dfReset(); /* the new session's Info no longer names the port */
    EXPECT_TRUE(dfCloseComPort());
    EXPECT_TRUE(dfOpenComPort('1'));
    EXPECT_EQ(dfInfo_ComPort[dfCurrentInfo()], 1);
}

TEST_F(SerialPort, MismatchNamesTheExpectedAndTheReceivedByte)
{
    startGang({gangProgrammer(0x42)});
    gsFault wrong;
    wrong.command = 0xD5;
    wrong.position = 2;
    wrong.kind = gsFaultWrongByte;
    wrong.value = 0x39;
    gsAddFault(sim, wrong);
    dfSendByte(0xD5);
    dfSendPurge(0x00);
    EXPECT_FALSE(dfSendExpect(0x42, DF_ACK, "DF9999: ping of %d-%c", 66, 'A'));
    EXPECT_EQ(testLastMessage(), "DF9999: ping of 66-A - expt 0xAA  recv 0x39");
    /* the same exchange without the fault */
    dfSendByte(0xD5);
    dfSendPurge(0x00);
    EXPECT_TRUE(dfSendExpect(0x42, DF_ACK, "DF9999: ping"));
    EXPECT_EQ(gsTraceText(sim), "ping D5 00 42 <39\nping D5 00 42 <AA\n");
}

TEST_F(SerialPort, SilenceReadsAsTheFormsNoReply)
{
    startGang({gangProgrammer(0x42)});
    EXPECT_EQ(dfRecvByte(), DF_SILENCE);
    EXPECT_TRUE(dfRecvGotNothing());
    EXPECT_EQ(dfRecvSettle(), DF_SILENCE);
    /* the older systems' polling read gives 0x00 */
    dfOsClass = PL_OS_OLDER;
    dfSetShortTimeouts();
    EXPECT_EQ(dfRecvByte(), 0x00);
    dfOsClass = PL_OS_NT;
    dfSetNormalTimeouts();
    EXPECT_FALSE(dfComLost());
    EXPECT_TRUE(warnings().empty());
}

TEST_F(SerialPort, TimeoutScaleOutOfRangeIsReportedOnceAndOneIsUsed)
{
    startGang({gangProgrammer(0x42)});
    struct Case {
        double scale;
        const char *warning;   /* null: taken as it is */
    } cases[] = {
        {1e12, "[Ports] TimeoutScale 1e+12 is out of range (above 0, at most 100): 1 is used"},
        {0.2, nullptr},
        {INFINITY, "[Ports] TimeoutScale inf is out of range (above 0, at most 100): 1 is used"},
        {100, nullptr},
        {-3, "[Ports] TimeoutScale -3 is out of range (above 0, at most 100): 1 is used"},
        {0.2, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.scale);
        utIniSetFloat("Ports", "TimeoutScale", c.scale);
        testClearMessages();
        dfSetLongTimeouts();
        dfSetNormalTimeouts();   /* the same value is not reported again */
        if (c.warning) EXPECT_EQ(warnings(), std::vector<std::string>{c.warning});
        else EXPECT_TRUE(warnings().empty());
    }
}

TEST_F(SerialPort, HungUpLineFailsAtOnce)
{
    startGang({gangProgrammer(0x42)});
    gsDisconnect(sim);
    EXPECT_EQ(dfRecvByte(), DF_SILENCE);
    EXPECT_TRUE(dfComLost());
    ASSERT_FALSE(warnings().empty());
    EXPECT_EQ(warnings(), (std::vector<std::string>{"DF0415:  Comport Error - No data dataReceived 0 - error: 0x5 - "
                                                    "COM1: Input/output error: the line to the programmers is gone"}));
    /* the line's end is told once: the failures after it are quiet */
    testClearMessages();
    EXPECT_FALSE(dfSendByte(0xC4));
    EXPECT_EQ(dfRecvByte(), DF_SILENCE);
    EXPECT_TRUE(warnings().empty()) << warnings().front();
}

TEST_F(SerialPort, TimeoutModeWithoutAPortEndsTheProgram)
{
    struct Case {
        void (*set)(void);
        const char *text;
    } cases[] = {{dfSetShortTimeouts, "DF2100: Could not setup comport short timeouts"},
                 {dfSetNormalTimeouts, "DF2101: Could not setup comport normal timeouts"},
                 {dfSetLongTimeouts, "DF2102: Could not setup comport long timeouts"}};
    for (const Case &c : cases) EXPECT_UT_EXIT(c.set(), c.text);
}

/* The settle's delays as asked, and a Stop that comes at the n-th query. */
static std::vector<uint32_t> settleDelays;
static int settleStopAt, settleQueries;
static void recordSettleDelay(uint32_t ms) { settleDelays.push_back(ms); }
static bool stopAtQuery(void) { return ++settleQueries == settleStopAt; }

TEST_F(SerialPort, ASettleLastsTheHostsLengthOfItAndTheFirstStopEndsIt)
{
    /* the test host's length of the JTAG Icc settle (a twentieth of it) */
    const uint32_t length = hkWaitLength(3000);
    ASSERT_EQ(length, 150u);
    hkInstallTimerHooks(nullptr, nullptr, nullptr, recordSettleDelay, nullptr);
    dfClearCallbacks(); /* the Stop query below, not the fixture's events */
    struct Case {
        const char *what;
        int stopAt;      /* the Stop query that says yes, 0: none does */
        bool settled;    /* dfSettleWait's result */
        size_t delays;   /* the delays it made */
    } cases[] = {
        {"no Stop: the whole length", 0, true, 8},
        {"Stop at the third query", 3, false, 3},
        {"Stop at the first query", 1, false, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        dfBeginOperationLine();
        settleDelays.clear();
        settleQueries = 0;
        settleStopAt = c.stopAt;
        dfSetCallbacks(stopAtQuery, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        EXPECT_EQ(dfSettleWait(3000), c.settled);
        EXPECT_EQ(dfStopSeen(), !c.settled);
        EXPECT_EQ(settleDelays.size(), c.delays);
        uint32_t total = 0;
        for (uint32_t ms : settleDelays) {
            EXPECT_LE(ms, 20u) << "Stop is asked at least every 20 ms";
            total += ms;
        }
        if (c.settled) {
            EXPECT_EQ(total, length);
        }
    }
    dfClearCallbacks();
}
