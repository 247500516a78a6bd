/*
** The design report's clock summary and matrix on a generated ring of
** registers (bench/timingdesign.h) that has more flip-flops on its one
** clock than the path analyzer's "MaxPaths" (its registers listed as the
** clock's flip-flops): the period takes the clock arrival at every
** register, as worked out here from the trails.
*/
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "buildpaths.h"
#include "db/dbstart.h"
#include "fp/fputil.h"
#include "fwreport/fwreport.h"
#include "fwreport/fwtiming.h"
#include "pa/paddr.h"
#include "pa/paends.h"
#include "pa/parun.h"
#include "testsupport.h"
#include "timingdesign.h"

namespace {

class ManyFlipFlops : public ::testing::TestWithParam<uint32_t> {
protected:
    TdDesign d;

    void SetUp() override
    {
        testUseDataFolder(FENNIC_DATA_DIR);
        testInstallCallbacks();
        ASSERT_EQ(dbStart(), 0);
        std::string why;
        ASSERT_TRUE(tdBuildDesign(&d, GetParam(), &why)) << why;
        /* the end types stay as the generator set them */
        fpNetTypesChecked = 1;
        tdListClockedRegisters(d);
    }
    void TearDown() override
    {
        paClose();
        dbStop();
    }

    /* The clock-to-out of the registers for a rising (RR) or falling (RF) edge. */
    float clockToOut(bool max, bool rising) const
    {
        const uint32_t t = dbqTrailStartStop(d.mQC, d.mQZ);
        const float v = rising ? (max ? dbgTrailRRmax(t) : dbgTrailRRmin(t)) : (max ? dbgTrailRFmax(t) : dbgTrailRFmin(t));
        return v * dbgRootDelayFactor(dbRoot);
    }
    /* The clock arrival at a register's clock input: its clock trail less
       the clock-to-out, the later (max) or earlier of the two edges. */
    float clockArrival(uint32_t q, bool max) const
    {
        const uint32_t t = paNetTrailFrom(d.clockNet, q);
        EXPECT_NE(t, PA_NONE) << dbSymText(dbgNetNameSym(q));
        const float rise = (max ? pagTrailMaxRiseRise(t) : pagTrailMinRiseRise(t)) - clockToOut(max, true);
        const float fall = (max ? pagTrailMaxFallFall(t) : pagTrailMinFallFall(t)) - clockToOut(max, false);
        return max ? std::max(rise, fall) : std::min(rise, fall);
    }
    /* The data delay from a register through the gate to the next one
       (the clock-to-out at its start and at its end cancel out). */
    static float dataDelay(uint32_t from, uint32_t gate, uint32_t to)
    {
        const uint32_t a = paNetTrailFrom(from, gate), b = paNetTrailFrom(gate, to);
        EXPECT_TRUE(a != PA_NONE && b != PA_NONE);
        return std::max(pagTrailMaxRiseRise(a) + pagTrailMaxRiseRise(b), pagTrailMaxFallFall(a) + pagTrailMaxFallFall(b));
    }
    /*
    ** The period by the rules: over every register-to-register path, its
    ** delay plus the latest clock arrival at its start less the earliest
    ** at its end.  Gate j of a gate layer reads registers j .. j + 3 of the
    ** layer before and feeds register j of the layer after.
    */
    float period(void) const
    {
        float best = 0.0f;
        for (uint32_t layer = 1; layer < d.layers; layer += 2)
            for (uint32_t j = 0; j < TD_WIDTH; j++) {
                const TdCell &gate = d.cells[layer * TD_WIDTH + j];
                const TdCell &to = d.cells[((layer + 1) % d.layers) * TD_WIDTH + j];
                for (uint32_t k = 0; k < TD_FANIN; k++) {
                    const uint32_t from = gate.in[k];
                    const float p = dataDelay(from, gate.out, to.out) + clockArrival(from, true) - clockArrival(to.out, false);
                    best = std::max(best, p);
                }
            }
        return best;
    }
    static std::string report(void)
    {
        const char *name = "timing.txt";
        fwReportFile = utFopen(name, "w");
        EXPECT_NE(fwReportFile, UT_NO_FILE);
        fwReportTiming(fwReportFile);
        utFclose(fwReportFile);
        fwReportFile = FW_REPORT_NO_FILE;
        std::string text = testReadCrLfText(name);
        std::remove(name);
        return text;
    }
};

TEST_P(ManyFlipFlops, PeriodAndMatrixTakeEveryFlipFlopOfTheClock)
{
    uint32_t registers = 0;
    for (uint16_t ff = dbfClockDrivenFF(d.clock); ff != db0DrivenFF; ff = dbnClockDrivenFF(ff)) registers++;
    ASSERT_EQ(registers, GetParam() / 2);

    paRun();
    const float expected = period();
    paClose();
    ASSERT_GT(expected, 0.0f);

    const std::string text = report();
    EXPECT_NEAR(dbgClockMaxPeriod(d.clock), expected, 1e-4f);
    char row[128], cell[64];
    std::snprintf(row, sizeof row, "clk                             %3.0f MHz /%5.1f ns", 1000.0 / expected,
                  (double)expected);
    std::snprintf(cell, sizeof cell, "\nClock0  %5.1f ns\n", (double)expected);
    EXPECT_NE(text.find(row), std::string::npos) << row << "\n" << text;
    EXPECT_NE(text.find(cell), std::string::npos) << cell << "\n" << text;
}

/* 64 registers: the period came from a subset of them; 128: the latest
   and the earliest arrivals were kept at different registers, and there
   was no period at all. */
INSTANTIATE_TEST_SUITE_P(Sizes, ManyFlipFlops, ::testing::Values(128u, 256u));

} // namespace
