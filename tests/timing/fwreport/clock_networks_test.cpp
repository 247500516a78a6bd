/*
** clock_networks_test.cpp -- the clock-network tables of family type 1:
** every report starts with empty tables, a full table keeps no more rows
** and names stay whole, and the SERDES and processor parts list only the
** two top quadrants; a quadrant with more networks in use than it counts
** has none free.
*/
#include "orlendfixture.h"

#include "fwreport/fwclocks.h"
#include "fwreport/fwreport.h"

namespace {

using ClockNetworks = ReportOrlend;

TEST_F(ClockNetworks, EveryReportStartsWithEmptyTables)
{
    makeOptimized();
    std::string first = reportWritten(fwReportClockNetworks);
    EXPECT_NE(first.find("\tQuad TOP LEFT     : \t1 of 2 QuadNets available\t(50.0%)\n"), std::string::npos) << first;
    EXPECT_EQ(reportWritten(fwReportClockNetworks), first);
    for (const ClockNetworkRow *table : {fwClockPadRows, fwInternalClockRows, fwPLLClockRows}) {
        EXPECT_EQ(table[0].network, "");
        EXPECT_EQ(table[0].load, 0);
    }
}

TEST_F(ClockNetworks, AFullTableKeepsNoMoreRowsAndNamesStayWhole)
{
    const char *longName = "clock_net_of_a_name_longer_than_its_field";
    dbsNetNameSym(f.clka, dbBuildSym(longName));
    uint16_t ck1 = cell("CK1"), m1 = cell("M1");
    for (int i = 0; i < FW_MAX_PAD_NETWORKS + 4; i++) {
        uint32_t cnd = dbcCNDesc();
        dbsCNDescoMuxCell(cnd, m1);
        dbsCNDescBoundIndexTop(cnd, 0);
        dbsCNDescBoundIndexLeft(cnd, 0);
        dbsCNDescBoundIndexBot(cnd, 1);
        dbsCNDescBoundIndexRight(cnd, 1);
        dbiCellCNDesc(ck1, cnd);
    }
    uint16_t tl = 0, tr = 0, bl = 0, br = 0;
    EXPECT_EQ(fwCollectClockPadNetworks(&tl, &tr, &bl, &br), FW_MAX_PAD_NETWORKS);
    EXPECT_EQ(tl, FW_MAX_PAD_NETWORKS);
    EXPECT_EQ(fwClockPadRows[FW_MAX_PAD_NETWORKS - 1].net, longName);
    std::string text = reportWritten([](uint16_t file) { fwPrintClockNetworkTable(file, fwClockPadRows, 1); });
    EXPECT_NE(text.find(std::string("\tM1                             ") + longName + "  11       Top Left               4       \n"),
              std::string::npos)
        << text;
}

TEST_F(ClockNetworks, AQuadrantWithMoreNetworksInUseThanItCountsHasNoneFree)
{
    /* an internal network of M2 at the bottom right corner that no clock pad lists */
    makeOptimized();
    uint32_t cnd = dbcCNDesc();
    dbsCNDescoMuxCell(cnd, cell("M2"));
    dbsCNDescBoundIndexTop(cnd, 1);
    dbsCNDescBoundIndexLeft(cnd, 1);
    dbsCNDescBoundIndexBot(cnd, (uint16_t)(dbgPartNumHChan(dbPart) - 1));
    dbsCNDescBoundIndexRight(cnd, (uint16_t)(dbgPartNumVChan(dbPart) - 1));
    uint32_t wire = wireIn(DB_CHAN_HORIZONTAL, 1, 0);
    dbiCNDescHSCKWire(cnd, wire);
    dbBuildRoute(f.q1, wire);
    ASSERT_NE(tf1Join("M2", "IZ", dbBuildNet("gclk2")), db0Port);
    std::string text = reportWritten(fwReportClockNetworks);
    EXPECT_NE(text.find("\tM2                             q1                                   L1       Bottom Right           0       \n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\tQuad BOTTOM RIGHT : \t0 of 0 QuadNets available\t(0.0%)\n"), std::string::npos) << text;
}

TEST_F(ClockNetworks, SerdesAndProcessorPartsListTheTopQuadrantsOnly)
{
    makeOptimized();
    for (uint32_t type : {23u, 28u}) {
        dbsPartType(dbPart, type);
        std::string text = reportWritten(fwReportClockNetworks);
        EXPECT_NE(text.find("\tQuad TOP RIGHT    : \t"), std::string::npos) << type;
        EXPECT_EQ(text.find("BOTTOM"), std::string::npos) << type;
    }
}

} // namespace
