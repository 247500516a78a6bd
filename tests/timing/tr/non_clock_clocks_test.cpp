/*
** The timing report's section of flip-flops clocked by non-clock cells, on
** FNX1E20's timing fixture: registers of logic cells, RAMs and arithmetic
** blocks whose clocks come from logic, and those clocked from clock pads.
*/
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "buildpaths.h"
#include "db/dbbuilddesign.h"
#include "dd/ddrutil.h"
#include "pa/timingfixture1e20.h"
#include "trsection.h"
#include "testsupport.h"
#include "tr/trnonclock.h"

namespace {

class TrNonClock : public ::testing::Test {
protected:
    Tf1Design f{};

    void SetUp() override
    {
        testUseDataFolder(FENNIC_DATA_DIR);
        std::string why;
        ASSERT_TRUE(tf1BuildDesign(&f, FENNIC_DATA_DIR, &why)) << why;
        /* the registers' gates on their output nets */
        reg("L1", "ff1", "Q2Z", f.q1);
        reg("L2", "ff2", "QZ", f.q2);
        reg("R1", "ram1", "RD0", f.rd);
        reg("MV1", "mul1", "OUT0", f.mv);
        testClearMessages();
    }
    void TearDown() override
    {
        paClose();
        dbStop();
    }

    /* A register gate on the cell whose terminal suggests the master port
       and drives the net; the cell is in use. */
    static uint16_t reg(const char *cellName, const char *gateName, const char *mportName, uint32_t net)
    {
        const uint16_t cell = dbqCellName(cellName);
        const uint16_t mgate = dbBuildMgate(gateName, dboMcellCell(cell));
        dbBuildSugg(dbBuildMterm("Q", mgate, db0Net), dbqMportMcellName(dboMcellCell(cell), mportName));
        const uint16_t gate = dbBuildGate(gateName, mgate);
        dbiCellGate(cell, gate);
        dbiNetTerm(net, dbfGateTerm(gate));
        dbsCellUsage(cell, 1);
        return gate;
    }
    static void join(const char *cell, const char *mport, uint32_t net)
    {
        tf1Join(cell, mport, net);
        BuildIndexedPorts();
    }

    static std::string written() { return trTestWritten(trWriteFFsClockedByNonClockCells); }
};

const std::string title = "++++++++++++++++++++++++++++++++++++++++++\n"
                          "| Flip-flops clocked by non-clock cells  |\n"
                          "++++++++++++++++++++++++++++++++++++++++++\n"
                          "\n\n";
const std::string header = "FF_INSTANCE               OWNING_CELL          DRIVING_CELL         DRIVING_NET         \n" +
                           std::string(88, '+') + "\n\n";

TEST_F(TrNonClock, RegistersOnClockPadsAreNotListed)
{
    EXPECT_EQ(written(), title + "No such FFs exist in the design\n\n\n");
}

TEST_F(TrNonClock, RegistersClockedFromLogic)
{
    /* L2's QC is on GND: its DCLK carries n1, L1's logic output; both RAM
       clocks and the arithmetic block's clock come from n1 too */
    join("L2", "DCLK", f.n1);
    join("R1", "RCLK", f.n1);
    join("R1", "WCLK", f.n1);
    join("MV1", "CLK", f.n1);
    /* a second read-data net of the RAM: the RAM is listed once */
    const uint32_t rd2 = dbBuildNet("rd2");
    dbsNetEndType(rd2, FW_END_RAM_READ);
    reg("R1", "ram2", "RD0", rd2);
    const std::string rows = "ram1                      RAM                  LOGIC                n1                  \n"
                             "ram1                      RAM                  LOGIC                n1                  \n";
    const std::string ff2 = "ff2                       LOGIC                LOGIC                n1                  \n";
    EXPECT_EQ(written(), title + header + rows +
                             "mul1                      VMB                  LOGIC                n1                  \n" +
                             ff2 + "\n\n\n");

    /* an unused cell has no master type to decide by: skipped */
    dbsCellUsage(dbqCellName("MV1"), 0);
    EXPECT_EQ(written(), title + header + rows + ff2 + "\n\n\n");
}

} // namespace
