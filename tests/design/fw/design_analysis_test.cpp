/*
** design_analysis_test.cpp -- the clock lookups of the report writers and
** the span log of every net, on the routed FNX6R11 design.
*/
#include <gtest/gtest.h>

#include <string>

#include "buildpaths.h"
#include "db/dbclasses.h"
#include "db/dblookup.h"
#include "db/dbregister.h"
#include "db/startfixture.h"
#include "fw/fwmisc.h"
#include "ls/lsload.h"

// Loads the routed chip file into a new database for each test, so a test may add or change
// records without touching the next one. The clock test makes two clocks with the helper, looks
// them up by flip-flop output, reads their periods and then clears their limits. The net test
// calls the span log and judges it by the text it leaves in design.zpr.
class DesignAnalysis : public InstalledProgram {
protected:
    void SetUp() override
    {
        InstalledProgram::SetUp();
        ASSERT_EQ(dbStart(), 0);
        utSetLogFile("design.zpr");
        std::string path = std::string(FENNIC_TEST_DATA) + "/ls/fnx6r11_routed.chp";
        ASSERT_EQ(lsLoadFile(path.c_str()), 5) << testLastMessage();
        // Empties the log once the load is done, so lines written by the load cannot satisfy the
        // searches.
        testWriteFile("design.zpr", "");
    }
    /* A clock driving flip-flops with the outputs given, on a base clock of the period (none when negative). */
    static uint16_t clock(std::initializer_list<uint32_t> outputs, float period)
    {
        uint16_t c = dbcClock();
        // The clock starts on db0BaseClk, so a negative period leaves it without a base clock and
        // fwClockPeriod() gives -1.
        dbsClockoBaseClk(c, db0BaseClk);
        if (period >= 0) {
            uint16_t base = dbcBaseClk();
            dbsBaseClkPeriod(base, period);
            dbsClockoBaseClk(c, base);
        }
        for (uint32_t out : outputs) {
            uint16_t ff = dbcDrivenFF();
            dbsDrivenFFOutput(ff, out);
            dbiClockDrivenFF(c, ff);
        }
        // Limits other than zero, so the zeros read after fwClearClockLimits() can only come from
        // the clearing.
        dbsClockMaxPeriod(c, 9);
        dbsClockMaxSetup(c, 8);
        dbsClockMaxClkToOut(c, 7);
        return c;
    }
};

TEST_F(DesignAnalysis, ClockLookupsFindTheFirstClockOfAFlipFlop)
{
    uint32_t a = dbqNetName("q1"), b = dbqNetName("q3"), c = dbqNetName("din");
    // q1 is an output under both clocks and q3 under the second alone, so the lookup of q1 has to
    // settle on the clock made first. The results are signed to make room for -1, hence the casts
    // of the unsigned ids.
    uint16_t first = clock({a}, 12.5f), second = clock({b, a}, -1);
    EXPECT_EQ(fwFindClockOfFF(a), (int16_t)first);
    EXPECT_EQ(fwFindClockOfFF(b), (int16_t)second);
    EXPECT_EQ(fwFindClockOfFF(c), -1);
    EXPECT_FLOAT_EQ(fwClockPeriod(first), 12.5f);
    EXPECT_FLOAT_EQ(fwClockPeriod(second), -1.0f);
    fwClearClockLimits();
    for (uint16_t k : {first, second}) {
        EXPECT_EQ(dbgClockMaxPeriod(k), 0.0f);
        EXPECT_EQ(dbgClockMaxSetup(k), 0.0f);
        EXPECT_EQ(dbgClockMaxClkToOut(k), 0.0f);
    }
}

TEST_F(DesignAnalysis, SpanLogCoversEverySignalNet)
{
    fwLogLCellsSpannedByEveryNet();
    std::string log = testReadCrLfText("design.zpr");
    for (const char *net : {"din", "q1", "q3", "fb"})
        EXPECT_NE(log.find(std::string("Debug: Net name-->") + net + " fanout = "), std::string::npos) << net << log;
    EXPECT_EQ(log.find("Net name-->VCC"), std::string::npos);
    EXPECT_EQ(log.find("Net name-->GND"), std::string::npos);
    // Counts the net entries, each search starting one character past the last hit. The summary
    // must give the same number after "out of", which ties its total to the nets listed.
    size_t nets = 0;
    for (size_t at = log.find("Net name-->"); at != std::string::npos; at = log.find("Net name-->", at + 1)) nets++;
    std::string outOf = " out of " + std::to_string(nets) + ")";
    EXPECT_NE(log.find("cells horz span = "), std::string::npos);
    EXPECT_NE(log.find("cells vert span = "), std::string::npos);
    EXPECT_NE(log.find(outOf), std::string::npos) << log;
}
