/*
** clock_networks_test.cpp -- the clock router's model of the clock
** distribution on small hand-built devices: the position of a port inside
** a network's bounds, the banks that lie in a network, the bank of a RAM or
** arithmetic-block clock port, the columns of serial-link and processor
** clock ports, and the assignment's removal of an unloaded HSCK buffer.
*/
#include <gtest/gtest.h>

#include "cr/crclock.h"
#include "cr/crddr.h"
#include "cr/crnetworks.h"
#include "db/dbelem.h"
#include "routerfixture.h"

namespace {

/* A part of 7 horizontal and 5 vertical channels, a bank on each vertical channel. */
class ClockNetworks : public RouterFixture {
protected:
    uint16_t vchan[5] = {}, hchans[7] = {};
    uint32_t banks[5] = {};

    void SetUp() override
    {
        RouterFixture::SetUp();
        if (HasFatalFailure()) return;
        fxFamily(3);
        dbsDesignoPart(dbDesign, dbPart);
        dbsPartNumHChan(dbPart, 7);
        dbsPartNumVChan(dbPart, 5);
        hchans[0] = hchan;
        for (uint16_t n = 1; n < 7; n++) hchans[n] = dbBuildChan(n, 2, 0, 0, 10);
        for (uint16_t n = 0; n < 5; n++) {
            vchan[n] = dbBuildChan(n, 1, 0, 0, 10);
            banks[n] = dbcBank();
            dbsBankoVChan(banks[n], vchan[n]);
            dbsBankStartIndex(banks[n], 2);
        }
    }

    /* A network of the bounds. */
    static uint32_t network(uint16_t top, uint16_t bot, uint16_t left, uint16_t right)
    {
        uint32_t cnd = dbcCNDesc();
        dbsCNDescBoundIndexTop(cnd, top);
        dbsCNDescBoundIndexBot(cnd, bot);
        dbsCNDescBoundIndexLeft(cnd, left);
        dbsCNDescBoundIndexRight(cnd, right);
        return cnd;
    }
};

} // namespace

/* A port's x is its bank's vertical channel; y its channel, or for an IO cell its side's row. */
TEST_F(ClockNetworks, PortPositionsAgainstTheBounds)
{
    uint32_t cnd = network(2, 5, 1, 3);
    struct Case {
        uint32_t side;  /* 0 for a logic cell in horizontal channel y */
        uint16_t x, y;  /* bank channel; the logic cell's channel or the IO port wire's start */
        uint16_t wantY;
        bool inside;
    } cases[] = {
        {0, 3, 2, 2, true},  {0, 4, 2, 2, false}, {0, 1, 5, 5, true}, {0, 2, 6, 6, false},
        {0, 0, 3, 3, false}, {3, 2, 4, 0, false}, {4, 2, 4, 6, false}, {1, 1, 4, 4, true},
        {2, 3, 1, 1, false},
    };
    for (const Case &c : cases) {
        uint16_t cell = cellOf(c.side ? bidir : logic, "C");
        dbsCelloBank(cell, banks[c.x]);
        uint32_t p = port(cell, c.side ? "IZ" : "QC");
        if (c.side) {
            dbsCellPartSide(cell, c.side);
            dbsBundStartIndex(wirePort(p), c.y);
        } else {
            dbsCelloChan(cell, hchans[c.y]);
        }
        EXPECT_EQ(crPortUsesCNDesc(p, cnd), c.inside) << "side " << c.side << " x " << c.x << " y " << c.y;
        EXPECT_EQ(crLastPortX, c.x);
        EXPECT_EQ(crLastPortY, c.wantY);
    }
    uint16_t loose = cellOf(bidir, "C");
    dbsCelloBank(loose, banks[1]);
    dbsCellPartSide(loose, 5);
    EXPECT_UT_ERROR(crPortUsesCNDesc(port(loose, "IZ"), cnd), "CR Fail crPortUsesCNDesc: IO not on a part side");
}

TEST_F(ClockNetworks, BanksInANetworkByFamily)
{
    uint32_t plain = network(2, 5, 1, 3), hsck = network(2, 5, 1, 3);
    dbiCNDescHSCKWire(hsck, wireOf(bund(1)));
    uint32_t across = dbcBank();
    dbsBankoVChan(across, hchans[2]); /* a bank on a horizontal channel lies in no network */
    dbsBankStartIndex(across, 2);
    uint32_t other = dbcBank();
    dbsBankoVChan(other, vchan[2]);
    dbsBankStartIndex(other, 3);
    struct Case {
        uint32_t family;
        uint32_t bank, cnd;
        bool in;
    } cases[] = {
        {3, banks[2], plain, true},  {3, banks[0], plain, false}, {3, banks[4], plain, false},
        {6, banks[4], hsck, true},   {6, banks[0], hsck, true},   {3, across, hsck, false},
        {1, banks[2], plain, true},  {1, other, plain, false},    {1, banks[4], hsck, false},
        {1, banks[0], hsck, false},
    };
    for (const Case &c : cases) {
        fxFamily(c.family);
        EXPECT_EQ(crBankInCNDesc(c.cnd, c.bank), c.in) << "family " << c.family << " bank " << c.bank;
    }
}

/* RAM and arithmetic-block clock ports take the bank of the logic cell their column reaches. */
TEST_F(ClockNetworks, BlockClockPortsUseALogicCellsBank)
{
    const uint16_t rows = 3, cols = 8;
    dbsPartNumLRow(dbPart, rows);
    dbsPartNumLCol(dbPart, cols);
    dbsPartNumRCol(dbPart, 2);
    dbsPartNumTopRRow(dbPart, 1);
    dbsPartNumBotRRow(dbPart, 1);
    dbsPartLogicPerRam(dbPart, 4);
    uint32_t lbank[rows][cols];
    for (uint16_t r = 0; r < rows; r++)
        for (uint16_t c = 0; c < cols; c++) {
            uint16_t cell = cellOf(logic, "L");
            lbank[r][c] = dbcBank();
            dbsCelloBank(cell, lbank[r][c]);
        }
    BuildIndexedLCells();

    uint16_t ram = fxMcell(DB_MCELL_RAM, "RAM");
    uint16_t rclk = fxMport(ram, "RCLK", 1);
    uint16_t mul = fxMcell(DB_MCELL_MULVANE, "MUL");
    uint16_t clk = fxMport(mul, "CLK", 1), reset = fxMport(mul, "RESET", 1), s1 = fxMport(mul, "S1", 1);
    fxIndex();
    uint16_t offset = dbGetRamMportOffset(rclk);
    struct Case {
        uint16_t mcell, mport, index;
        uint16_t row, col; /* the logic cell, from 1 */
    } cases[] = {
        {ram, rclk, 1, 1, (uint16_t)(4 + offset + 1)}, /* top RAM row, RAM column 2 */
        {ram, rclk, 2, 3, (uint16_t)(offset + 1)},     /* bottom RAM row, RAM column 1 */
        {mul, clk, 1, 1, 4 + 2},
        {mul, reset, 0, 1, 3},
    };
    for (const Case &c : cases) {
        uint16_t cell = fxCell(c.mcell, "B");
        dbsCellIndex(cell, c.index);
        uint32_t p = fxPort(cell, c.mport);
        EXPECT_EQ(crGetPortBank(p), lbank[c.row - 1][c.col - 1]) << "index " << c.index;
    }
    uint16_t cell = fxCell(mul, "B");
    EXPECT_UT_EXIT(crGetPortBank(fxPort(cell, s1)), "getMulvaneMportOffset: Port must be a Mulvane clock port.");
}

/* Serial-link clock ports by channel and name; processor ports by their fixed names. */
TEST_F(ClockNetworks, SerialAndProcessorClockColumns)
{
    uint16_t serdes = fxMcell(DB_MCELL_SERDES, "SERDES8CELL");
    struct Case {
        const char *name;
        uint16_t column; /* 0: ends the program */
    } cases[] = {
        {"ClkA_rxclk", 36}, {"ClkA_TXCLK", 35}, {"ClkB_hwclk", 39}, {"ClkB_rst", 2},
        {"Ch2_txclk", 17},  {"Ch4_rxclk", 43},  {"Ch7_hwclk", 67},  {"Ch1_rst", 10},
        {"Ch5_hwclksel", 0},
    };
    for (const Case &c : cases) {
        uint16_t mport = fxTypedMport(serdes, 7, 1, c.name);
        if (c.column) EXPECT_EQ(crGetSerdesMportChan(mport), c.column) << c.name;
        else EXPECT_UT_EXIT(crGetSerdesMportChan(mport), "crGetSerdesMportChan: Port must be a Serdes clock port.");
    }
    uint16_t mips = fxMcell(DB_MCELL_MIPS, "MIPS");
    uint16_t cell = fxCell(mips, "M");
    for (auto [name, column] : {std::pair{"SR3_CLK", 45}, std::pair{"sr1_clk", 21}, std::pair{"SR4_CLK", 66}})
        EXPECT_EQ(crGetMipsMportChan(fxPort(cell, fxTypedMport(mips, 7, 1, name))), column) << name;
}

/* A clock net without loads driven by an HSCK buffer takes the buffer out of the design. */
TEST_F(ClockNetworks, UnloadedHsckBufferLeavesTheDesign)
{
    uint16_t hsck = fxMcell(DB_MCELL_HSCK, "HSCK");
    uint16_t ic = fxTypedMport(hsck, 493, 1, "IC"), iz = fxTypedMport(hsck, 492, 2, "IZ");
    uint16_t buffer = fxCell(hsck, "H0");
    uint32_t in = fxNet("clk_in"), out = fxNet("clk_out");
    dbsNetClock(out, 3);
    uint32_t inPort = fxPort(buffer, ic, in), outPort = fxPort(buffer, iz, out);
    uint16_t block = dbcBlock();
    dbiCellBlock(buffer, block);
    fxIndex();
    crInitClockNetworks();
    EXPECT_EQ(dbfNetPort(in), db0Port);
    EXPECT_EQ(dbfNetPort(out), db0Port);
    EXPECT_EQ(dboNetPort(inPort), db0Net);
    EXPECT_EQ(dboNetPort(outPort), db0Net);
    EXPECT_EQ(dbfCellBlock(buffer), db0Block);
    crEndRecords();
}

/* Family 1: a net through an HSCK mux takes a free network for each of its loads, or names itself when one has none. */
TEST_F(ClockNetworks, HsckMuxNetsTakeFreeNetworksOnFamilyOne)
{
    for (bool strayLoad : {false, true}) {
        fxFamily(1);
        uint16_t muxMcell = fxMcell(DB_MCELL_HSCKMUX, "HSCKMUX");
        uint16_t muxOut = fxTypedMport(muxMcell, 198, 2, "IZ");
        uint32_t near = network(0, 2, 0, 1), far = network(3, 6, 2, 4), spare = network(0, 6, 0, 4);
        dbsCNDescoMuxCell(near, fxCell(muxMcell, "M1"));
        dbsCNDescoMuxCell(far, fxCell(muxMcell, "M2"));
        uint32_t net = fxNet("clk");
        dbsNetClock(net, 1);
        fxPort(fxCell(muxMcell, "M0"), muxOut, net);
        /* the net lists its newest port first: the loads are met near, far, then the stray one */
        struct Load {
            uint16_t x, y;
        } loads[] = {{4, 0}, {3, 4}, {1, 1}};
        for (int i = strayLoad ? 0 : 1; i < 3; i++) {
            uint16_t cell = cellOf(logic, "L");
            dbsCelloBank(cell, banks[loads[i].x]);
            dbsCelloChan(cell, hchans[loads[i].y]);
            dbiNetPort(net, port(cell, "QC"));
        }
        fxIndex();
        EXPECT_EQ(crInitClockNetworks(), !strayLoad);
        EXPECT_EQ(crfNetCNDesc(net), far);
        EXPECT_EQ(crnNetCNDesc(far), near);
        EXPECT_EQ(crnNetCNDesc(near), cr0CNDesc);
        EXPECT_TRUE(crgCNDescUsed(near) && crgCNDescUsed(far));
        EXPECT_FALSE(crgCNDescUsed(spare)) << "a network without an HSCK mux is never taken";
        std::string log = testReadFile(utLogFileName);
        EXPECT_EQ(log.find("Status: CR: not enough clock networks to route net clk.") != std::string::npos, strayLoad);
        if (strayLoad) {
            EXPECT_NE(log.find("For net clk,port QC on cell at x: 4, y: 0"), std::string::npos);
            EXPECT_NE(log.find("Mux M1 owned by net clk"), std::string::npos);
        }
        crEndRecords();
        CellFixture::TearDown();
        SetUp();
    }
}

/* An HSCK wire's spine is the first wire of the first VSCK bund beside its bund; none without one. */
TEST_F(ClockNetworks, HsckWiresFindTheVsckSpineBesideThem)
{
    fxFamily(3);
    uint32_t hsck = bund(1), vsck = bund(31), logic = bund(4), other = bund(4);
    dbBuildWire(vsck, db0Mwire); /* a second wire: the spine is the bund's first */
    adjacent(hsck, logic);
    adjacent(hsck, vsck);
    adjacent(logic, other);
    EXPECT_EQ(findAdjVsckWire(wireOf(hsck)), dbfBundWire(vsck));
    EXPECT_EQ(findAdjVsckWire(wireOf(logic)), db0Wire) << "a bund beside no VSCK bund";
    EXPECT_EQ(findAdjVsckWire(db0Wire), db0Wire);
}
