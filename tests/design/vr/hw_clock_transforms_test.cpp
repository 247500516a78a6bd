/*
** hw_clock_transforms_test.cpp -- a regular clock pad placed on a ZEB-only
** clock pad cell rebuilt on that cell's gate type, and clock loads moved
** between the regular and the hardwired clock with their selects, on small
** designs of family type 1 built in the test.
*/
#include "vrfixture.h"

#include "vr/vrhwclock.h"

namespace {

class HwClock : public VrFixture {
public:
    void SetUp() override
    {
        VrFixture::SetUp();
        setPart(1, 24);
    }
    void restart(void) { VrFixture::restart(1, 24); }
    static std::string mgateName(uint16_t g) { return dbSymText(dbgMgateNameSym(dboMgateGate(g))); }
    /* The net of the gate's terminal on the master port of the name; none; false in *has without the terminal. */
    static uint32_t netOn(uint16_t g, const char *mportName, bool *has = nullptr)
    {
        for (uint32_t t = dbfGateTerm(g); t != db0Term; t = dbnGateTerm(t))
            for (uint16_t s = dbfMtermSugg(dboMtermTerm(t)); s != db0Sugg; s = dbnMtermSugg(s))
                if (std::string(vrMportName(dboMportSugg(s))) == mportName) {
                    if (has) *has = true;
                    return dboNetTerm(t);
                }
        if (has) *has = false;
        return db0Net;
    }
    static uint32_t termCount(uint32_t n)
    {
        uint32_t k = 0;
        for (uint32_t t = dbfNetTerm(n); t != db0Term; t = dbnNetTerm(t)) k++;
        return k;
    }
};

} // namespace

TEST_F(HwClock, FlipFlopMovesToTheHardwiredClockAndBack)
{
    mport("HWCLOCK", "IC", 2);
    mport("HWCLOCK", "IP", 3);
    mport("LOGIC", "DCLK", 1);
    dbsMportoUNet(mport("LOGIC", "QC", 1), vcc());
    uint16_t ck = gate("ck", "CLOCK", {{"IC", 2}, {"IP", 3}});
    uint16_t ff = gate("ff", "LOGIC", {{"QC", 1}, {"CLKSEL", 1}});
    uint32_t clk = net("clk");
    on(clk, ck, "IC");
    on(clk, ff, "QC");
    on(vcc(), ff, "CLKSEL");
    on(net("pad"), ck, "IP");
    indexMports();
    vrBuildData();

    uint16_t clockType = dboMgateGate(ck);
    vrMoveToHwClock(ck, clk);
    EXPECT_EQ(vrGateMcellType(ck), (uint32_t)DB_MCELL_HWCLOCK);
    EXPECT_EQ(mgateName(ck), "CLK2HWCLK");
    EXPECT_EQ(netOn(ff, "DCLK"), clk);
    EXPECT_EQ(netOn(ff, "QC"), vcc());
    EXPECT_EQ(netOn(ff, "CLKSEL"), gnd());

    vrRefreshNet(clk);
    vrMoveFromHwClock(ck, clk);
    EXPECT_EQ(dboMgateGate(ck), clockType); /* the matching CLOCK type is taken again */
    bool hasDclk = true;
    netOn(ff, "DCLK", &hasDclk);
    EXPECT_FALSE(hasDclk);
    EXPECT_EQ(netOn(ff, "QC"), clk);
    EXPECT_EQ(netOn(ff, "CLKSEL"), vcc());
    EXPECT_EQ(termCount(clk), 2u);
}

TEST_F(HwClock, SerdesChannelClockMovesToItsHardwiredInput)
{
    uint16_t serdes = mcell("SERDES8CELL");
    auto blockPort = [&](const char *name) {
        uint16_t mp = dbNewMport(name, 7, 1, db0Net, db0Mport);
        dbiMcellMport(serdes, mp);
        mports_[std::string("SERDES8CELL.") + name] = mp;
    };
    for (const char *p : {"Ch2_txclk", "Ch2_hwclk", "Ch2_hwclksel"}) blockPort(p);
    uint16_t sd = gate("sd", "SERDES8CELL", {{"Ch2_txclk", 1}, {"Ch2_hwclksel", 1}});
    uint16_t pll = gate("pll", "PLL", {{"PLLCK", 2}});
    uint32_t clk = net("clk");
    on(clk, pll, "PLLCK");
    on(clk, sd, "Ch2_txclk");
    vrBuildData();
    vrMoveToHwClock(pll, clk);
    EXPECT_EQ(vrGateMcellType(pll), (uint32_t)DB_MCELL_PLL); /* a PLL keeps its type */
    EXPECT_EQ(netOn(sd, "Ch2_hwclk"), clk);
    EXPECT_NE(netOn(sd, "Ch2_txclk"), clk);
    vrMoveFromHwClock(pll, clk);
    bool has = true;
    netOn(sd, "Ch2_hwclk", &has);
    EXPECT_FALSE(has);
    EXPECT_EQ(netOn(sd, "Ch2_txclk"), clk);
}

TEST_F(HwClock, ClockPadOnAZebOnlyClockCellIsRebuilt)
{
    for (bool taken : {false, true}) {
        SCOPED_TRACE(taken);
        mport("CLOCKB", "IC", 2);
        mport("CLOCKB", "IP", 3);
        if (taken) dbBuildMgate("CLK2CLKB", mcell("CLOCKB"));
        uint16_t site = dbBuildCell("CB0", mcell("CLOCKB"), db0Vmcell, 0, 0, 0);
        dbiPinICell(dbBuildPin("P7", db0Pin), site);
        uint16_t ck = gate("ck", "CLOCK", {{"IC", 2}, {"IP", 3}, {"IZ", 2}});
        place(ck, site);
        uint32_t clk = net("clk"), pad = net("pad");
        on(clk, ck, "IC");
        on(clk, gate("ff", "LOGIC", {{"QC", 1}}), "QC");
        on(pad, ck, "IP");
        indexMports();
        vrBuildData();
        vrConvertClockbPads();

        uint16_t made = dbfCellGate(site);
        ASSERT_NE(made, db0Gate);
        EXPECT_STREQ(vrGateName(made), "ck");
        EXPECT_EQ(mgateName(made), taken ? "CLK2CLKB_0" : "CLK2CLKB");
        EXPECT_EQ(dbgGateFixed(made), 1u);
        EXPECT_EQ(dbnCellGate(made), db0Gate);
        EXPECT_EQ(netOn(made, "IC"), clk);
        EXPECT_EQ(netOn(made, "IP"), pad);
        EXPECT_EQ(termCount(clk), 2u);
        EXPECT_EQ(termCount(pad), 1u);
        EXPECT_NE(logText().find("INote: Gate .ck converted from regular clock pad to ZEB-only clock pad"),
                  std::string::npos);
        EXPECT_EQ(vrNumNote, 1u);
        restart();
    }
}

TEST_F(HwClock, HiDriveLoadsOnAZebOnlyClockCellAreRefused)
{
    mport("CLOCKB", "IC", 2);
    mport("CLOCKB", "IP", 3);
    uint16_t site = dbBuildCell("CB0", mcell("CLOCKB"), db0Vmcell, 0, 0, 0);
    dbiPinICell(dbBuildPin("P7", db0Pin), site);
    uint16_t ck = gate("ck", "CLOCK", {{"IC", 2}, {"IP", 3}, {"IZ", 2}});
    place(ck, site);
    uint32_t hd = net("hd");
    on(hd, ck, "IZ");
    on(hd, gate("lg", "LOGIC", {{"QR", 1}}), "QR");
    indexMports();
    vrBuildData();
    EXPECT_UT_ERROR(vrConvertClockbPads(),
                    "Gate ck is using the hi-drive network which is notavailable from the pin P7 you have placed the "
                    "gate on.Please place it on a clock pad that supports the hi-drive network.");
}

namespace {

/* A SERDES block with channel 2's clock ports, loads of which the tests clock. */
class HwClockSelects : public HwClock {
public:
    /* A SERDES gate with channel 2's select terminal and the one clock terminal named. */
    uint16_t serdesLoad(const char *clockPort)
    {
        uint16_t serdes = mcell("SERDES8CELL");
        for (const char *p : {"Ch2_txclk", "Ch2_hwclk", "Ch2_hwclksel"}) {
            uint16_t mp = dbNewMport(p, 7, 1, db0Net, db0Mport);
            dbiMcellMport(serdes, mp);
            mports_[std::string("SERDES8CELL.") + p] = mp;
        }
        return gate("sd", "SERDES8CELL", {{clockPort, 1}, {"Ch2_hwclksel", 1}});
    }
    /* The net of the SERDES gate's channel-2 clock input, with whether each of the two exists. */
    static void serdesClocks(uint16_t sd, uint32_t *tx, uint32_t *hw, bool *hasTx, bool *hasHw)
    {
        *tx = netOn(sd, "Ch2_txclk", hasTx);
        *hw = netOn(sd, "Ch2_hwclk", hasHw);
    }
};

} // namespace

TEST_F(HwClockSelects, PadClockFollowsWhetherItsCellFeedsAHardwiredClock)
{
    /* a CLOCK pad on a HWCLOCK cell driving only a channel's transmit clock moves to the hardwired clock;
       a HWCLOCK pad on a CLOCK cell driving only hardwired clocks moves back */
    for (bool toHardwired : {true, false}) {
        SCOPED_TRACE(toHardwired);
        mport("HWCLOCK", "IC", 2);
        mport("HWCLOCK", "IP", 3);
        mport("CLOCK", "IC", 2);
        mport("CLOCK", "IP", 3);
        uint16_t sd = serdesLoad(toHardwired ? "Ch2_txclk" : "Ch2_hwclk");
        dbsTermoNet(term(sd, "Ch2_hwclksel"), toHardwired ? vcc() : gnd());
        uint16_t site = dbBuildCell("PAD", mcell(toHardwired ? "HWCLOCK" : "CLOCK"), db0Vmcell, 0, 0, 0);
        uint16_t ck = gate("ck", toHardwired ? "CLOCK" : "HWCLOCK", {{"IC", 2}, {"IP", 3}});
        place(ck, site);
        uint32_t clk = net("clk");
        on(clk, ck, "IC");
        on(clk, sd, toHardwired ? "Ch2_txclk" : "Ch2_hwclk");
        on(net("pad"), ck, "IP");
        indexMports();
        vrBuildData();
        vrFixHwClockSelects();

        EXPECT_EQ(vrGateMcellType(ck), (uint32_t)(toHardwired ? DB_MCELL_HWCLOCK : DB_MCELL_CLOCK));
        uint32_t tx, hw;
        bool hasTx, hasHw;
        serdesClocks(sd, &tx, &hw, &hasTx, &hasHw);
        if (toHardwired) {
            EXPECT_TRUE(hasHw && hasTx);
            EXPECT_EQ(hw, clk);
            EXPECT_NE(tx, clk);
        } else {
            EXPECT_FALSE(hasHw); /* the hardwired terminal is destroyed */
            EXPECT_EQ(tx, clk);
        }
        EXPECT_EQ(termCount(clk), 2u);
        restart();
    }
}

TEST_F(HwClockSelects, PadOnAHardwiredCellTakesItsFlipFlopsUnlessALoadIsOrdinary)
{
    /* a net of clock inputs only moves to the hardwired clock; a data input on it keeps the regular clock */
    for (bool dataLoad : {false, true}) {
        SCOPED_TRACE(dataLoad);
        mport("HWCLOCK", "IC", 2);
        mport("HWCLOCK", "IP", 3);
        mport("LOGIC", "DCLK", 1);
        dbsMportoUNet(mport("LOGIC", "QC", 1), vcc());
        uint16_t site = dbBuildCell("PAD", mcell("HWCLOCK"), db0Vmcell, 0, 0, 0);
        uint16_t ck = gate("ck", "CLOCK", {{"IC", 2}, {"IP", 3}});
        place(ck, site);
        uint16_t ff = gate("ff", "LOGIC", {{"QC", 1}, {"CLKSEL", 1}});
        on(vcc(), ff, "CLKSEL");
        uint32_t clk = net("clk");
        on(clk, ck, "IC");
        on(clk, ff, "QC");
        if (dataLoad) on(clk, gate("l", "LOGIC", {{"A1", 1}}), "A1");
        indexMports();
        vrBuildData();
        uint16_t type = dboMgateGate(ck);
        vrFixHwClockSelects();
        if (dataLoad) {
            EXPECT_EQ(dboMgateGate(ck), type);
            EXPECT_EQ(netOn(ff, "QC"), clk);
        } else {
            EXPECT_EQ(mgateName(ck), "CLK2HWCLK");
            EXPECT_EQ(netOn(ff, "DCLK"), clk);
            EXPECT_EQ(netOn(ff, "QC"), vcc());
            EXPECT_EQ(netOn(ff, "CLKSEL"), gnd());
        }
        restart();
    }
}

TEST_F(HwClockSelects, Pll2ClockOutputsFollowTheirPortsNetworks)
{
    /* PLLCK is no hardwired network's second port: its hardwired load moves back to the transmit clock;
       PLLCK2 is that of a network from a hardwired clock pad: its transmit-clock load moves to the hardwired
       clock */
    struct Case {
        const char *output;
        bool secondPort;
        const char *load;
        bool endsHardwired;
    } cases[] = {
        {"PLLCK", false, "Ch2_hwclk", false},
        {"PLLCK2", true, "Ch2_txclk", true},
        {"PLLCK", false, "Ch2_txclk", false}, /* already where it belongs */
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.output) + " " + c.load);
        dbsMcellIsIO(mcell("HWCLOCK"), 1);
        uint16_t pllCell = dbBuildCell("PLLC", mcell("PLL2"), db0Vmcell, 0, 0, 0);
        uint32_t port = dbBuildPort(pllCell, mport("PLL2", c.output, 2), db0Vmport);
        if (c.secondPort) {
            uint16_t hwPad = dbBuildCell("HW", mcell("HWCLOCK"), db0Vmcell, 0, 0, 1);
            uint32_t cnd = dbBuildCNDesc(hwPad, db0Cell, db0Cell, db0Wire, 65535, 65535, 65535, 65535, 65535,
                                         65535, 65535, 65535, 65535, 65535);
            dbsCNDescoSecondPort(cnd, port);
        }
        uint16_t sd = serdesLoad(c.load);
        uint16_t pll = gate("pll", "PLL2", {{c.output, 2}});
        place(pll, pllCell);
        uint32_t clk = net("clk");
        on(clk, pll, c.output);
        on(clk, sd, c.load);
        indexMports();
        vrBuildData();
        vrFixPll2Cells();

        EXPECT_EQ(vrGateMcellType(pll), (uint32_t)DB_MCELL_PLL2);
        uint32_t tx, hw;
        bool hasTx, hasHw;
        serdesClocks(sd, &tx, &hw, &hasTx, &hasHw);
        EXPECT_EQ(hasHw, c.endsHardwired);
        EXPECT_EQ(c.endsHardwired ? hw : tx, clk);
        EXPECT_EQ(termCount(clk), 2u);
        restart();
    }
}
