/*
** pulse_generator_test.cpp -- the pulse generator against the simulated
** programmer: the settings it refuses before sending anything, the bytes
** of a run and the currents it reads back.
*/
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "df/dfchain.h"
#include "df/dfpulse.h"
#include "gangfixture.h"
#include "lofdesign.h"

using PulseGenerator = GangFixture;

// The tests start a simulated programmer, count it, put pulse settings into the current Info
// record and call dfRunPulseGenerator, which takes its input from that record and leaves the two
// currents there. The outcome is judged from the return value, the warnings and the currents on
// this side, and from the simulator's trace and stored settings where the bytes sent matter.
TEST_F(PulseGenerator, SettingsPastTheProgrammersBytesAreRefusedUnsent)
{
    testMakeLofDesign(TestLofHeader{});
    startGang({gangProgrammer(0x1234)});
    ASSERT_EQ(dfCountProgrammers(true), 1u);
    uint32_t info = dfCurrentInfo();
    struct Case {
        uint32_t pulses, hiWidth, loWidth;
        uint16_t connected; /* programmers found */
        const char *warning;
    } cases[] = {
        {255, 1, 1, 1, "Number of pulses is too large, must be less than 255"},
        {1, 255, 1, 1, "HI pulse witdh is too large, must be less than 255"},
        {1, 1, 255, 1, "LO pulse witdh is too large, must be less than 255"},
        {1, 1, 1, 2, "Cannot generate pulse in gang programming"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.warning);
        dfInfo_TotalPulses[info] = c.pulses;
        dfInfo_HiPulseWidth[info] = c.hiWidth;
        dfInfo_LoPulseWidth[info] = c.loWidth;
        dfInfo_NumProgsConnected[info] = c.connected;
        // Set to a nonzero value so that the sum of 0.0 below proves the refused run cleared them.
        dfInfo_HiPulseIpp[info] = dfInfo_LoPulseIpp[info] = 1.0;
        // Starting and counting the gang also talks to the simulator; its trace must be emptied
        // for the later comparison with an empty text to mean that this run sent nothing.
        gsClearTrace(sim);
        testClearMessages();
        EXPECT_FALSE(dfRunPulseGenerator());
        EXPECT_EQ(warnings(), std::vector<std::string>{c.warning});
        EXPECT_EQ(gsTraceText(sim), "");
        EXPECT_EQ(dfInfo_HiPulseIpp[info] + dfInfo_LoPulseIpp[info], 0.0) << "the currents are cleared first";
    }
}

TEST_F(PulseGenerator, ARunSendsVoltCodesWidthsLessOneAndReadsBothCurrents)
{
    testMakeLofDesign(TestLofHeader{});
    gsProgrammer p = gangProgrammer(0x1234);
    p.hiPulseReading = 0x0312;
    p.loPulseReading = 0x0040;
    startGang({p});
    ASSERT_EQ(dfCountProgrammers(true), 1u);
    uint32_t info = dfCurrentInfo();
    dfInfo_HiPulseVolt[info] = 3.3;
    dfInfo_LoPulseVolt[info] = 2.5;
    dfInfo_HiPulseWidth[info] = 254;
    dfInfo_LoPulseWidth[info] = 1;
    dfInfo_TotalPulses[info] = 254;
    gsClearTrace(sim);
    testClearMessages();
    ASSERT_TRUE(dfRunPulseGenerator()) << testLastMessage();
    // The order is high volts, low volts, high width, low width, count. 3.3 V becomes 39 and 2.5 V
    // becomes 29; the widths go out less one, 254 as 253 and 1 as 0, while the count of 254 goes
    // unchanged.
    EXPECT_EQ(gsGetProgrammer(sim, 0).pulseSettings, (std::vector<uint8_t>{39, 29, 253, 0, 254}));
    EXPECT_NE(gsTraceText(sim).find("pulse E0 <AA 27 1D FD 00 FE <AA <03 <12 <00 <40"), std::string::npos)
        << gsTraceText(sim);
    // Each reading arrives high byte first: 03 then 12 make 0x0312, which is 786 steps of
    // 2.5699e-5, about 0.0202.
    EXPECT_DOUBLE_EQ(dfInfo_HiPulseIpp[info], 0x0312 * 2.5699e-5);
    EXPECT_DOUBLE_EQ(dfInfo_LoPulseIpp[info], 0x0040 * 2.5699e-5);
    EXPECT_TRUE(warnings().empty());
}

TEST_F(PulseGenerator, ACurrentThatDoesNotArriveWholeIsNotShown)
{
    /* the low byte of the high current (the third reply after the last setting) does not come */
    testMakeLofDesign(TestLofHeader{});
    gsProgrammer p = gangProgrammer(0x1234);
    p.hiPulseReading = 0x0312;
    startGang({p});
    ASSERT_EQ(dfCountProgrammers(true), 1u);
    uint32_t info = dfCurrentInfo();
    dfInfo_HiPulseWidth[info] = dfInfo_LoPulseWidth[info] = dfInfo_TotalPulses[info] = 10;
    // Position 5 is the fifth byte after E0, the pulse count, which the replies follow. The high
    // byte 03 still arrives, so a half-received value exists that must not reach the Info.
    gsAddFault(sim, {0xE0, 5, gsFaultNoReply, 0, -1, 1, 0, 2});
    testClearMessages();
    EXPECT_FALSE(dfRunPulseGenerator());
    EXPECT_EQ(testLastMessage(), "DF0532:  The pulse currents did not arrive whole; none is shown");
    EXPECT_DOUBLE_EQ(dfInfo_HiPulseIpp[info], 0.0);
    EXPECT_DOUBLE_EQ(dfInfo_LoPulseIpp[info], 0.0);
}
