/*
** The timing report's clock signal section on the timing fixture: which
** clocks get a line, the driver's master cell and gate, and the skew
** taken from the printed two-decimal delays.
*/
#include "trsection.h"
#include "pa/pamarks.h"
#include "tr/trclocksignals.h"

namespace {

/*
** Beside the fixture: the clock net c on IO4's pad, whose cell carries the
** gate "ckbuf", with trails to the register outputs f1 (3.214 ns) and f2
** (1.006 ns).
*/
class TrClockSignals : public TrSectionTest {
protected:
    uint32_t c = db0Net, f1 = db0Net, f2 = db0Net;

    void SetUp() override
    {
        TrSectionTest::SetUp();
        if (HasFatalFailure()) return;
        c = dbBuildNet("c");
        f1 = dbBuildNet("f1");
        f2 = dbBuildNet("f2");
        for (uint32_t n : {f1, f2}) dbsNetEndType(n, FW_END_FLIP_FLOP);
        dbiNetPort(c, routedPort("IO4", "IP", nullptr));
        timingLatticeTrail(c, f1, 3.214f);
        timingLatticeTrail(c, f2, 1.006f);
    }
    /* A gate on the named cell. */
    static void gate(const char *cellName, const char *gateName)
    {
        const uint16_t cell = dbqCellName(cellName);
        const uint16_t g = dbBuildGate(gateName, dbBuildMgate("MG", dboMcellCell(cell)));
        dbiCellGate(cell, g);
    }
};

const std::string title = "++++++++++++++++++++++++++++\n"
                          "| Clock Signal Information |\n"
                          "++++++++++++++++++++++++++++\n"
                          "\n";
const std::string header = "CLOCK_NAME                MCELL_TYPE      DRIVER_GATE     CLOCK_SKEW          \n" +
                           std::string(78, '+') + "\n";

TEST_F(TrClockSignals, OneLinePerDrivenClock)
{
    /* a clock on GND gets no line; ck1's first port is on L1_1, a cell
       without gates: neither gate nor skew */
    clock(dbgDesignNetGnd(dbDesign), {});
    clock(t.ck1, {t.r1});
    const uint16_t onC = clock(c, {});
    gate("IO4", "ckbuf");
    bool any = false;
    EXPECT_EQ(written([&](uint16_t f) { any = trWriteClockSignals(f); }),
              title + header +
                  "ck1                       LOGIC              N/A             N/A              \n"
                  "c                         BIDIR           ckbuf              2.20 ns          \n"
                  "\n\n");
    EXPECT_TRUE(any);
    /* the printed delays 3.21 and 1.01 */
    EXPECT_DOUBLE_EQ(trClockSkew(onC), 3.21 - 1.01);
}

TEST_F(TrClockSignals, SkewNeedsTwoPaths)
{
    const uint16_t onC = clock(c, {});
    dbsNetEndType(f2, 0);
    /* r1 and r2 are stops that no trail from c reaches: one path */
    EXPECT_EQ(trClockSkew(onC), -1.0);
    dbsNetEndType(t.r1, 0);
    dbsNetEndType(t.r2, 0);
    EXPECT_EQ(trClockSkew(onC), -1.0) << "one stop";
}

TEST_F(TrClockSignals, NoClocks)
{
    clock(dbgDesignNetVcc(dbDesign), {});
    bool any = true;
    EXPECT_EQ(written([&](uint16_t f) { any = trWriteClockSignals(f); }),
              title + "No clock signals exist in the design\n\n\n");
    EXPECT_FALSE(any);
}

} // namespace
