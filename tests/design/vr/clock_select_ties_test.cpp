/*
** clock_select_ties_test.cpp -- the clock-select ties of the first Orlend
** generation, the removal of unconnected hardware clock terminals and the
** dummy flip-flop nets of bidirectional pads, on small designs of family
** type 1 without a device.
*/
#include "vrfixture.h"

#include "db/dbtables.h"
#include "vr/vrclocksel.h"
#include "vr/vrterms.h"

namespace {

class ClockSelects : public VrFixture {
public:
    void SetUp() override
    {
        VrFixture::SetUp();
        setPart(1, 24);
    }
    void restart(void) { VrFixture::restart(1, 24); }
    /* A clock pad driving the net "clk". */
    uint32_t clockNet(void)
    {
        uint32_t n = net("clk");
        on(n, gate("ck", "CLOCK", {{"IC", 2}}), "IC");
        return n;
    }
    static uint32_t termCount(uint16_t g)
    {
        uint32_t n = 0;
        for (uint32_t t = dbfGateTerm(g); t != db0Term; t = dbnGateTerm(t)) n++;
        return n;
    }
    /* The gate's terminal on the master port of the name; none. */
    static uint32_t findTerm(uint16_t g, const char *mportName)
    {
        for (uint32_t t = dbfGateTerm(g); t != db0Term; t = dbnGateTerm(t))
            for (uint16_t s = dbfMtermSugg(dboMtermTerm(t)); s != db0Sugg; s = dbnMtermSugg(s))
                if (std::string(vrMportName(dboMportSugg(s))) == mportName) return t;
        return db0Term;
    }
};

} // namespace

TEST_F(ClockSelects, ClockInputGetsItsSelectOnTheSelectNetOnce)
{
    struct Case {
        const char *mcell, *clock, *select;
        bool onVcc;  /* the clock port's tie-off is VCC (else GND) */
    } cases[] = {
        {"LOGIC", "DCLK", "CLKSEL", false},
        {"LOGIC", "QC", "CLKSEL", true},
        {"BIDIR", "IQC", "HWCSE", true},
        {"BIDIR", "HWCLK", "HWCSE", false},
        {"RAM", "RCLK", "HWRCENB", false},
        {"RAM", "HWWCLK", "HWWCENB", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.mcell) + "." + c.clock);
        uint32_t clk = clockNet();
        mport(c.mcell, c.select, 1);
        uint16_t g = gate("g", c.mcell, {{c.clock, 1}});
        on(clk, g, c.clock);
        indexMports();
        vrBuildData();
        vrSetClockSelects();
        uint32_t sel = findTerm(g, c.select);
        ASSERT_NE(sel, db0Term);
        EXPECT_EQ(dboNetTerm(sel), c.onVcc ? vcc() : gnd());
        uint32_t terms = termCount(g);
        vrSetClockSelects();
        EXPECT_EQ(termCount(g), terms);
        EXPECT_EQ(dboNetTerm(findTerm(g, c.select)), c.onVcc ? vcc() : gnd());
        restart();
    }
}

TEST_F(ClockSelects, OnlyAClockNetOfOneDriverTiesSelects)
{
    /* a net of a logic output is no clock net; a second clock pad makes two drivers */
    for (int variant : {0, 1}) {
        SCOPED_TRACE(variant);
        uint32_t n = variant == 0 ? net("d") : clockNet();
        if (variant == 0) on(n, gate("drv", "LOGIC", {{"QZ", 2}}), "QZ");
        else on(n, gate("ck2", "CLOCK", {{"IC", 2}}), "IC");
        mport("LOGIC", "CLKSEL", 1);
        uint16_t g = gate("ff", "LOGIC", {{"DCLK", 1}});
        on(n, g, "DCLK");
        indexMports();
        vrBuildData();
        vrSetClockSelects();
        EXPECT_EQ(findTerm(g, "CLKSEL"), db0Term);
        restart();
    }
}

TEST_F(ClockSelects, SelectErrorsUnwind)
{
    /* after the logic optimizer a select without a net is an error */
    uint32_t clk = clockNet();
    mport("LOGIC", "CLKSEL", 1);
    uint16_t ff = gate("ff", "LOGIC", {{"DCLK", 1}});
    on(clk, ff, "DCLK");
    indexMports();
    vrBuildData();
    dbsToolVersion(dbqToolOfType(DB_TOOL_LOGIC_OPTIMIZER), 1);
    EXPECT_UT_ERROR(vrSetClockSelects(), "Clock select input not set in tech. mapped design.");

    /* a select already on the other supply */
    dbsToolVersion(dbqToolOfType(DB_TOOL_LOGIC_OPTIMIZER), 0);
    dbiNetTerm(vcc(), vrGetGateTerm(ff, "CLKSEL"));
    EXPECT_UT_ERROR(vrSetClockSelects(), "Clock select input already set.");
}

TEST_F(ClockSelects, UnconnectedHardwareClockTerminalsGo)
{
    uint16_t ram = gate("ram", "RAM", {{"HWRCLK", 1}, {"HWWCLK", 1}, {"RE", 1}});
    uint16_t ff = gate("ff", "LOGIC", {{"DCLK", 1}, {"QC", 1}});
    uint32_t wclk = net("wclk");
    on(wclk, ram, "HWWCLK");
    indexMports();
    vrTieUnusedClockTerms();
    EXPECT_EQ(findTerm(ram, "HWRCLK"), db0Term);
    EXPECT_EQ(dboNetTerm(findTerm(ram, "HWWCLK")), wclk);
    EXPECT_NE(findTerm(ram, "RE"), db0Term);     /* not a clock */
    EXPECT_EQ(findTerm(ff, "DCLK"), db0Term);
    EXPECT_NE(findTerm(ff, "QC"), db0Term);      /* a register clock, not a hardware one */
    EXPECT_EQ(dbfNetTerm(gnd()), db0Term);       /* the tie does not stay on GND */
    EXPECT_EQ(termCount(ram), 2u);
}

TEST_F(ClockSelects, BypassedPadFlipFlopsGetDummyNets)
{
    struct Case {
        bool outOnGnd, enableOnGnd;
    } cases[] = {{true, true}, {true, false}, {false, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.outOnGnd) + std::to_string(c.enableOnGnd));
        mport("BIDIR", "OUTFF", 1);
        mport("BIDIR", "ENABLEFF", 1);
        uint16_t pad = gate("p", "BIDIR", {{"IP", 3}, {"OSEL", 1}, {"ESEL", 1}});
        on(net("d0"), pad, "IP");
        on(c.outOnGnd ? gnd() : vcc(), pad, "OSEL");
        on(c.enableOnGnd ? gnd() : vcc(), pad, "ESEL");
        indexMports();
        vrBuildData();
        vrAddDummyFlipFlopNets();
        uint32_t out = findTerm(pad, "OUTFF"), enable = findTerm(pad, "ENABLEFF");
        if (c.outOnGnd) {
            ASSERT_NE(out, db0Term);
            EXPECT_STREQ(vrNetName(dboNetTerm(out)), "d0_dummyOutFF");
        } else {
            EXPECT_EQ(out, db0Term);
        }
        if (c.enableOnGnd) {
            ASSERT_NE(enable, db0Term);
            EXPECT_STREQ(vrNetName(dboNetTerm(enable)), "d0_dummyEnableFF");
        } else {
            EXPECT_EQ(enable, db0Term);
        }
        restart();
    }
}
