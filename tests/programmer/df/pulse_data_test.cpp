/*
** pulse_data_test.cpp -- the pulse parameters the programmer takes, the
** switch of the current log and the supply names of a link's pulses on
** FNX6A10's routed design.
*/
#include <gtest/gtest.h>

#include <string>

#include "db/dblink.h"
#include "df/dfpulses.h"
#include "linkfixture.h"

using PulseData = LinkFixture;

// Feeds small helpers their inputs, through arguments or the current Info's fields, and compares
// what they return, store or log. The cases sit in tables that include the values on either side
// of a limit, where a changed rounding or comparison shows first.
TEST_F(PulseData, PulseVoltsAndWidthsAsTheProgrammerTakesThem)
{
    const struct {
        double volts;
        // The codes fit (volts - 0.2) * 12.8 cut to a whole number: 20.1 V gives 254.72 and so
        // 254. At 20.2 V the result is 256, one past a byte, and 0 is expected.
        uint8_t dac;
    } dacs[] = {{0.2, 0}, {5.2, 64}, {12.0, 151}, {20.0, 253}, {20.1, 254}, {20.2, 0}};
    for (const auto &c : dacs) EXPECT_EQ(dfPulseDac(c.volts), c.dac) << c.volts;
    const struct {
        uint32_t width;
        uint8_t byte;
        uint32_t hold;
    } widths[] = {{1, 1, 0}, {35, 35, 0}, {36, 1, 36}, {500, 1, 500}};
    for (const auto &c : widths) {
        // Starts at 99 so that widths up to 35 prove the hold is written as 0, not left alone.
        uint32_t hold = 99;
        EXPECT_EQ(dfPulseWidthByte(c.width, &hold), c.byte) << c.width;
        EXPECT_EQ(hold, c.hold) << c.width;
    }
}

TEST_F(PulseData, CurrentLogNeedsItsDebugBitAndOneProgrammer)
{
    uint32_t info = dfCurrentInfo();
    utSetLogFileName("pulse.log");
    struct Case {
        int32_t debug;
        uint16_t progs;
        uint8_t logIpp;
        bool line;
    };
    // With bit 128 set, a second programmer turns the switch off and logs why; without that bit it
    // is off silently.
    const Case cases[] = {{128, 1, 1, false}, {128 | 32, 1, 1, false}, {128, 2, 0, true}, {32, 1, 0, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.debug << " with " << c.progs);
        testWriteFile("pulse.log", "");
        setInt("Debug", c.debug);
        dfInfo_NumProgsConnected[info] = c.progs;
        dfSetLogIpp();
        EXPECT_EQ(dfInfo_LogIpp[info], c.logIpp);
        EXPECT_EQ(testReadFile("pulse.log").find("Found 2 programmers, so programmed the device with") !=
                      std::string::npos,
                  c.line);
    }
}

TEST_F(PulseData, SupplyNamesOfTheLinksPulses)
{
    progLinks({f.xD});
    char hi[DF_NUM_VPP][DF_SUPPLY_NAME_SIZE], lo[DF_NUM_VPP][DF_SUPPLY_NAME_SIZE];
    dfLinkSupplyNames(f.xD, hi, lo);
    /* HI: the vertical drain on VPPC; LO: the horizontal one on VPPA */
    for (uint32_t i = 0; i < DF_NUM_VPP; i++) {
        EXPECT_STREQ(hi[i], i == 2 ? dbgLinkName(f.xD) : "") << i;
        EXPECT_STREQ(lo[i], i == 0 ? dbgLinkName(f.xD) : "") << i;
    }
    // The arrays still hold the previous call's names, so this shows that DF_NONE empties them.
    dfLinkSupplyNames(DF_NONE, hi, lo);
    EXPECT_STREQ(hi[2], "");
    dbsPartFamilyType(dbPart, 7);
    dfLinkSupplyNames(f.xD, hi, lo);
    EXPECT_STREQ(lo[7], dbgLinkName(f.xD)) << "every slot on the first family";
}
