/*
** Clock inputs of cells on FNX1E20's timing fixture: the clock input of
** each kind of cell, the trace of a clock net back to its pad through an
** HSCK multiplexer, the clock found behind gating logic, the RAM's clock
** sources and the queries of clock pad cells.
*/
#include <gtest/gtest.h>

#include <string>

#include "buildpaths.h"
#include "db/dbquery.h"
#include "pa/pamarks.h"
#include "testsupport.h"
#include "pa/timingfixture1e20.h"
#include "tr/trclocks.h"

namespace {

/*
** Beside the fixture's design: the pad nets pada on CK1.IP and padb on
** CK2.IP (both clock nets, end type 1), padh on HW1.IP, hout out of the
** HSCK multiplexer M1 fed by clka, IO5 clocked by hout.
*/
class TrClockInputs : public ::testing::Test {
protected:
    Tf1Design f{};
    uint32_t pada = db0Net, padb = db0Net, padh = db0Net, hout = db0Net;

    void SetUp() override
    {
        testUseDataFolder(FENNIC_DATA_DIR);
        std::string why;
        ASSERT_TRUE(tf1BuildDesign(&f, FENNIC_DATA_DIR, &why)) << why;
        pada = join("CK1", "IP", dbBuildNet("pada"));
        padb = join("CK2", "IP", dbBuildNet("padb"));
        padh = join("HW1", "IP", dbBuildNet("padh"));
        join("M1", "IC", f.clka);
        hout = join("M1", "IZ", dbBuildNet("hout"));
        join("IO5", "IQC", hout);
        for (uint32_t n : {pada, padb}) dbsNetEndType(n, 1);
        testClearMessages();
    }
    void TearDown() override
    {
        paClose();
        dbStop();
    }

    static uint32_t join(const char *cell, const char *mport, uint32_t net)
    {
        EXPECT_NE(tf1Join(cell, mport, net), db0Port) << cell << "." << mport;
        BuildIndexedPorts();
        return net;
    }

    /* A placement block on the cell with block ports (master port, net). */
    static uint16_t block(const char *cellName, std::initializer_list<std::pair<const char *, uint32_t>> borts)
    {
        const uint16_t cell = dbqCellName(cellName);
        const uint16_t b = dbBuildBlock(dboMcellCell(cell), 0);
        dbsBlockoCell(b, cell);
        for (const auto &p : borts) {
            const uint32_t bort = dbBuildBort(b, dbqMportMcellName(dboMcellCell(cell), p.first));
            dbiNetBort(p.second, bort);
        }
        return b;
    }

    static const char *name(uint32_t net) { return net == db0Net ? "(none)" : dbSymText(dbgNetNameSym(net)); }
};

TEST_F(TrClockInputs, ClockInputOfEachKindOfCell)
{
    struct Case {
        const char *cell;
        uint32_t expected;
    };
    /* L2's QC is on GND: its dedicated clock DCLK counts */
    const Case cases[] = {{"L1", f.clka}, {"L2", f.clkb}, {"IO4", f.clkb}, {"IO2", db0Net}, {"R1", db0Net},
                          {"MV1", f.clka}, {"CK1", pada},  {"HW1", padh},  {"M1", f.clka}};
    for (const Case &c : cases)
        EXPECT_STREQ(name(trGetInputClockNetOfCell(dbqCellName(c.cell))), name(c.expected)) << c.cell;

    /* a clock pad cell without a net on its IP, and a cell outside the table */
    EXPECT_UT_EXIT(trGetInputClockNetOfCell(dbqCellName("CK3")),
                   "trGetInputClockNetOfCell: illegal type for cell CK3");
    EXPECT_UT_EXIT(trGetInputClockNetOfCell(dbqCellName("PLLA")),
                   "trGetInputClockNetOfCell: illegal type for cell PLLA");
}

TEST_F(TrClockInputs, ClockNetTracesBackToItsPad)
{
    struct Case {
        uint32_t net, expected;
    };
    /* through M1 and CK1 to CK1's pad; a logic output stays itself; a net
       without a driver port has no source */
    const Case cases[] = {{hout, pada}, {f.clka, pada}, {f.n1, f.n1}, {f.ina, db0Net}};
    for (const Case &c : cases) EXPECT_STREQ(name(trClockSourceNet(c.net)), name(c.expected)) << name(c.net);

    EXPECT_STREQ(name(trGetClockNetOfCell(dbqCellName("L1"))), "clka") << "a clock net as it stands";
    EXPECT_STREQ(name(trGetClockNetOfCell(dbqCellName("IO5"))), "pada") << "the pad behind the multiplexer";
}

TEST_F(TrClockInputs, ClockFoundBehindGatingLogic)
{
    /* en = L1(ina); g = L2(en, clkb); IO6 clocked by g; e2 = L2(rst);
       g2 = L1(e2, g) (a block's ports are listed newest first: the walk
       meets g before e2) */
    const uint32_t en = dbBuildNet("en"), g = dbBuildNet("g"), e2 = dbBuildNet("e2"), g2 = dbBuildNet("g2");
    block("L1", {{"A1", f.ina}, {"AZ", en}});
    block("L2", {{"A1", en}, {"A2", f.clkb}, {"AZ", g}});
    block("L2", {{"A1", f.rst}, {"AZ", e2}});
    block("L1", {{"A1", e2}, {"A2", g}, {"AZ", g2}});
    dbsNetClock(f.clkb, 1);
    join("L2", "AZ", g);
    join("IO6", "IQC", g);
    EXPECT_STREQ(name(trGetClockNetOfCell(dbqCellName("IO6"))), "padb");

    /* a later input that leads to no clock keeps the clock found before it */
    paClearVisitedNets();
    EXPECT_STREQ(name(trFindClockNetThroughLogic(g2)), "padb");
    /* the walk left its marks for the caller to clear */
    EXPECT_NE(pagNetFlags(g2) & PA_NET_VISITED, 0);
    paClearVisitedNets();
    EXPECT_STREQ(name(trFindClockNetThroughLogic(f.ina)), "(none)") << "no driving block";
}

TEST_F(TrClockInputs, RamClockSources)
{
    uint32_t read = 0, write = 0;
    trRamClockSources(dbqCellName("R1"), &read, &write);
    EXPECT_STREQ(name(read), "pada");
    EXPECT_STREQ(name(write), "pada");

    /* the read clock on GND: the hard-wired read clock counts */
    join("R1", "RCLK", f.gnd);
    join("R1", "HWRCLK", hout);
    join("R1", "WCLK", f.vcc);
    trRamClockSources(dbqCellName("R1"), &read, &write);
    EXPECT_STREQ(name(read), "pada");
    EXPECT_STREQ(name(write), "(none)");

    trRamClockSources(dbqCellName("L1"), &read, &write);
    EXPECT_EQ(read, db0Net);
    EXPECT_EQ(write, db0Net);
}

TEST_F(TrClockInputs, QueriesOfClockPadCells)
{
    EXPECT_STREQ(name(trClockCellInputNet(dbqCellName("CK1"))), "clka");
    EXPECT_STREQ(name(trHsckOutputNet(f.clka)), "hout");
    EXPECT_STREQ(name(trHsckOutputNet(f.clkb)), "(none)");
    EXPECT_EQ(trClockPinCell(pada), dbqCellName("CK1"));
    EXPECT_EQ(trClockPinCell(f.n1), dbqCellName("L1")) << "no pad: the driver cell";
    EXPECT_EQ(trNetDriverCell(f.gnd), db0Cell);

    const uint32_t pll = join("PLLA", "PLLCK", dbBuildNet("pll"));
    uint32_t first = 0, second = 0;
    trPllClockNets(dbqCellName("PLLA"), &first, &second);
    EXPECT_EQ(first, pll);
    EXPECT_EQ(second, db0Net);

    /* an IO cell used as input: its pad and its input (or on the first
       family its input register) carry nets */
    EXPECT_EQ(trIsInputIOCell(dbqCellName("IO1")), TR_NO_CELL);
    join("IO1", "IQQ", dbBuildNet("iq"));
    EXPECT_EQ(trIsInputIOCell(dbqCellName("IO1")), 0);
    EXPECT_EQ(trIsInputIOCell(dbqCellName("L1")), TR_NO_CELL);
}

} // namespace
