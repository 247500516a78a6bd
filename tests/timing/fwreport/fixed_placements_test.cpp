/*
** fixed_placements_test.cpp -- the sections of user-fixed flip-flops and
** RAM cells: rows under their header, cells not fixed left out.
*/
#include "reportfixture.h"

#include "db/dbblock.h"
#include "db/dbbuild.h"
#include "db/dbbuilddesign.h"
#include "db/dbhash.h"
#include "db/dblookup.h"
#include "fwreport/fwreport.h"

namespace {

class FixedPlacements : public ReportRouted {
  protected:
    /* a gate of its own master gate on the cell, its one terminal on the net suggesting the master port */
    static uint16_t gateOn(const char *name, uint16_t cell, const char *mport, uint32_t net)
    {
        uint16_t mc = dboMcellCell(cell);
        uint16_t mgate = dbBuildMgate((std::string(name) + "_m").c_str(), mc);
        uint16_t mterm = dbBuildMterm("T", mgate, db0Net);
        dbBuildSugg(mterm, dbqMportMcellName(mc, mport));
        uint16_t gate = dbBuildGate(name, mgate);
        for (uint32_t t = dbfGateTerm(gate); t != db0Term; t = dbnGateTerm(t)) dbiNetTerm(net, t);
        dbiCellGate(cell, gate);
        return gate;
    }
};

TEST_F(FixedPlacements, FixedFlipFlopRowsAndNoneOtherwise)
{
    const char *box = "++++++++++++++++++++\n"
                      "| Fixed Flip Flops |\n"
                      "++++++++++++++++++++\n";
    EXPECT_EQ(written(fwReportFixedFFs), std::string(box) + "None\n\n\n");
    ASSERT_NE(dbIndexedLCells, nullptr);
    uint16_t cell = dbIndexedLCells[0];
    uint16_t gate = gateOn("ff", cell, "QZ", f.d);
    dbsGateUserFixed(gate, 1);
    std::string cellName = dbSymText(dbgCellNameSym(cell));
    char row[256];
    snprintf(row, sizeof row, "%5s%-3s         %-30s %-30s\n", cellName.c_str(), "-F1", "ff", dbgCellNetName(cell));
    EXPECT_EQ(written(fwReportFixedFFs), std::string(box) +
                                             "Location       Instance Name                  Net Name                      \n" +
                                             std::string(76, '+') + "\n" +
                                             row + "\n\n");
    dbsGateUserFixed(gate, 0);
    EXPECT_EQ(written(fwReportFixedFFs), std::string(box) + "None\n\n\n");
}

} // namespace
