/*
** orlend_clock_cells_test.cpp -- clock-cell assignment of the Orlend family
** (family type 1): clock multiplexer inputs on a supply, the two pad tables
** and their order, the hard-wired rule of SERDES transmit clocks, and PLL
** gates placed with their pads in a PLL group or checked against it, on a
** small part built in the test and on FNX1E20.
*/
#include "buildpaths.h"
#include "vrfixture.h"

#include "db/dbblock.h"
#include "db/dbelem.h"
#include "db/dbquery.h"
#include "te/teread.h"
#include "vr/vrclockcells.h"

namespace {

/*
** The part: a PLL group of a PLL clock pad PCK (pad 1), its PLL cell and its
** reset and output pad cells PRST and POUT; clock pads H5 (HWCLOCK, pad 5),
** C9 (pad 9) and C3 (pad 3) with auto-assigned networks, C3's network on a
** PLL mux whose second input comes from the cell L1; an unbonded clock pad
** C7.
*/
struct Orl1Part {
    uint16_t pck, pll, prst, pout; /* the PLL group */
    uint16_t h5, c9, c3, c7;       /* the other clock pads */
    uint16_t l1;                   /* the cell of C3's second mux input */
    uint32_t secondPort;           /* its port */
};

class OrlendClocks : public VrFixture {
public:
    void SetUp() override
    {
        VrFixture::SetUp();
        setPart(1, 24);
    }
    void restart(void) { VrFixture::restart(1, 24); }

    uint16_t ioMcell(const char *type)
    {
        uint16_t m = mcell(type);
        dbsMcellIsIO(m, 1);
        return m;
    }
    uint16_t padCell(const char *name, const char *type, uint16_t pad, bool bonded = true)
    {
        uint16_t c = dbBuildCell(name, ioMcell(type), db0Vmcell, 0, pad, pad);
        if (bonded) dbiPinICell(dbBuildPin((std::string("P") + name).c_str(), db0Pin), c);
        return c;
    }
    static uint32_t network(uint16_t c, uint16_t mux = db0Cell)
    {
        uint32_t cnd = dbBuildCNDesc(c, db0Cell, mux, db0Wire, 65535, 65535, 65535, 65535, 65535, 65535, 65535,
                                     65535, 65535, 65535);
        dbsCNDescAutoAssigned(cnd, 1);
        return cnd;
    }
    Orl1Part buildPart(const char *pllType)
    {
        Orl1Part p{};
        p.pck = padCell("PCK", "CLOCK", 1);
        p.pll = dbBuildCell("PLLC", mcell(pllType), db0Vmcell, 0, 0, 0);
        p.prst = padCell("PRST", "PLLRSTPAD", 2);
        p.pout = padCell("POUT", "PLLOUTPAD", 3);
        uint32_t group = dbcPLLGroup();
        for (uint16_t c : {p.pck, p.pll, p.prst, p.pout}) dbiPLLGroupCell(group, c);
        p.h5 = padCell("H5", "HWCLOCK", 5);
        p.c9 = padCell("C9", "CLOCK", 9);
        p.c3 = padCell("C3", "CLOCK", 3);
        p.c7 = padCell("C7", "CLOCK", 7, false);
        for (uint16_t c : {p.h5, p.c9, p.c7}) network(c);
        uint16_t mux = dbBuildCell("MX", mcell("PLLMUX"), db0Vmcell, 0, 0, 0);
        uint32_t cnd = network(p.c3, mux);
        p.l1 = dbBuildCell("L1", mcell("LOGIC"), db0Vmcell, 0, 0, 0);
        p.secondPort = dbBuildPort(p.l1, mport("LOGIC", "QC", 1), db0Vmport);
        dbsCNDescoSecondPort(cnd, p.secondPort);
        return p;
    }
    /*
    ** An unplaced clock pad gate driving a logic input (or the given load port of the gate).  A net whose
    ** loads are all clock inputs counts as a SERDES transmit clock (none of its loads is anything else), so
    ** the ordinary pads drive a data input.
    */
    uint16_t clockPad(const char *name, uint16_t load = db0Gate, const char *loadPort = "A1")
    {
        uint16_t ck = gate(name, "CLOCK", {{"IC", 2}});
        uint32_t n = net((std::string(name) + "_clk").c_str());
        on(n, ck, "IC");
        on(n, load != db0Gate ? load : gate((std::string(name) + "_l").c_str(), "LOGIC", {{"A1", 1}}), loadPort);
        return ck;
    }
    /* A PLL gate of the type with its input pad (and reset and output pads when asked). */
    struct Pll {
        uint16_t pll, input, reset, out;
    };
    Pll pllGate(const char *type, bool reset, bool out)
    {
        Pll p{gate("pll", type, {{"PLLIN", 1}, {"PLLCK", 2}, {"PLLRST", 1}, {"PLLOUT", 2}}), db0Gate, db0Gate, db0Gate};
        p.input = gate("ck", "CLOCK", {{"IC", 2}});
        uint32_t in = net("pll_in");
        on(in, p.input, "IC");
        on(in, p.pll, "PLLIN");
        if (reset) {
            p.reset = gate("rst", "PLLRSTPAD", {{"IZ", 2}});
            uint32_t r = net("pll_rst");
            on(r, p.reset, "IZ");
            on(r, p.pll, "PLLRST");
        }
        if (out) {
            p.out = gate("po", "PLLOUTPAD", {{"SEL", 1}});
            uint32_t o = net("pll_out");
            on(o, p.pll, "PLLOUT");
            on(o, p.out, "SEL");
        }
        uint32_t ck = net("pll_ck");
        on(ck, p.pll, "PLLCK");
        on(ck, gate("pll_ff", "LOGIC", {{"QC", 1}}), "QC");
        return p;
    }
    static void run(void)
    {
        vrBuildData();
        assignClockCells();
    }
};

} // namespace

TEST_F(OrlendClocks, ClockMuxInputOnASupplyIsFatal)
{
    for (uint32_t supply : {vcc(), gnd()}) {
        uint16_t tied = gate("gbuf", "HSCKMUX", {{"IC", 1}, {"IZ", 2}});
        dbsTermoNet(term(tied, "IC"), supply);
        uint16_t fed = gate("gbuf2", "HSCKMUX", {{"IC", 1}, {"IZ", 2}});
        on(net("n"), fed, "IC");
        vrBuildData();
        checkClockMuxInputs();
        EXPECT_EQ(vrNumFatal, 1u);
        EXPECT_NE(logText().find("; NFatal Error: Input of global clock buffer ( gate gbuf )is tied to VCC or GND\n"),
                  std::string::npos)
            << logText();
        restart();
    }
}

TEST_F(OrlendClocks, PadsGoToPllPadsFirstThenByPadNumberWithLateMuxPadsLast)
{
    Orl1Part p = buildPart("PLL2");
    /* C3's second mux input is in use */
    uint16_t user = gate("user", "LOGIC", {{"QC", 1}});
    dbiCellGate(p.l1, user);
    on(net("second"), user, "QC");
    uint16_t ck[4] = {clockPad("ck1"), clockPad("ck2"), clockPad("ck3"), clockPad("ck4")};
    run();
    EXPECT_EQ(vrNumOrl1PllPads, 1u);
    EXPECT_EQ(vrNumOrl1ClockPads, 3u); /* C7 has no pin */
    EXPECT_EQ(dboCellGate(ck[0]), p.pck);
    EXPECT_EQ(dboCellGate(ck[1]), p.c9); /* H5 feeds a hard-wired clock: the auto rule passes it by */
    EXPECT_EQ(dboCellGate(ck[2]), p.c3);
    EXPECT_EQ(dboCellGate(ck[3]), db0Cell);
    for (int i = 0; i < 3; i++) EXPECT_EQ(dbgGateFixed(ck[i]), 1u) << i;
    EXPECT_EQ(vrNumFatal, 0u);
    restart();

    /* without the second input in use, C3 comes before C9 by its pad number */
    p = buildPart("PLL2");
    uint16_t a = clockPad("a"), b = clockPad("b");
    run();
    EXPECT_EQ(dboCellGate(a), p.pck);
    EXPECT_EQ(dboCellGate(b), p.c3);
}

TEST_F(OrlendClocks, SerdesTransmitClockTakesTheDedicatedClockPad)
{
    Orl1Part p = buildPart("PLL2");
    uint16_t serdes = mcell("SERDES8CELL");
    uint16_t tx = dbNewMport("Ch0_txclk", 7, 1, db0Net, db0Mport);
    dbiMcellMport(serdes, tx);
    mports_["SERDES8CELL.Ch0_txclk"] = tx;
    uint16_t sd = gate("sd", "SERDES8CELL", {{"Ch0_txclk", 1}});
    uint16_t txck = clockPad("txck", sd, "Ch0_txclk");
    uint16_t plain = clockPad("plain");
    run();
    EXPECT_EQ(dboCellGate(txck), p.h5);
    EXPECT_EQ(dboCellGate(plain), p.pck);
    EXPECT_EQ(vrNumNote, 1u);
    EXPECT_NE(logText().find(" Gate txck is placed on the Dedicated Clock Pad\n"), std::string::npos) << logText();
}

TEST_F(OrlendClocks, PllGatesArePlacedWithTheirPadsOrCheckedAgainstTheirGroup)
{
    enum Setup { UNPLACED, INPUT_USER_FIXED, PLACED_INPUT_ELSEWHERE, INPUT_ON_PLAIN_PAD };
    struct Case {
        const char *what;
        const char *type;
        bool reset;
        Setup setup;
        bool placed;      /* the PLL and its existing pads end on the group's cells */
        bool userFixed;   /* and all become user-fixed */
        const char *fatal; /* the one fatal message; none */
    } cases[] = {
        {"user-fixed input pad of a PLL2", "PLL2", true, INPUT_USER_FIXED, true, true, nullptr},
        {"PLL2 without a reset pad", "PLL2", false, UNPLACED, true, false, nullptr},
        {"PLL with its pads", "PLL", true, UNPLACED, true, false, nullptr},
        {"placed PLL, input pad elsewhere", "PLL", true, PLACED_INPUT_ELSEWHERE, false, false,
         "; IFatal Error: Owning ClockPad .ck of the PLL Gate .pll Assigned to Wrong Pad \n"},
        {"input pad on a pad without a PLL", "PLL2", true, INPUT_ON_PLAIN_PAD, false, false,
         "; IFatal Error: Gate .ck should be placed on a clock cell\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Orl1Part p = buildPart(c.type);
        Pll g = pllGate(c.type, c.reset, true);
        switch (c.setup) {
        case UNPLACED: break;
        case INPUT_USER_FIXED:
            place(g.input, p.pck);
            dbsGateUserFixed(g.input, 1);
            break;
        case PLACED_INPUT_ELSEWHERE:
            place(g.pll, p.pll);
            place(g.input, p.c9);
            place(g.out, p.pout);
            break;
        case INPUT_ON_PLAIN_PAD: place(g.input, p.c9); break;
        }
        run();
        if (c.placed) {
            EXPECT_EQ(dboCellGate(g.input), p.pck);
            EXPECT_EQ(dboCellGate(g.pll), p.pll);
            EXPECT_EQ(dboCellGate(g.out), p.pout);
            EXPECT_EQ(dbfCellGate(p.prst), g.reset);
            for (uint16_t x : {g.pll, g.input, g.reset, g.out}) {
                if (x == db0Gate) continue;
                EXPECT_EQ(dbgGateFixed(x), 1u) << vrGateName(x);
                EXPECT_EQ(dbgGateUserFixed(x), c.userFixed ? 1u : 0u) << vrGateName(x);
            }
        }
        if (c.setup == INPUT_ON_PLAIN_PAD) {
            EXPECT_EQ(dboCellGate(g.pll), db0Cell);
        }
        std::string log = logText();
        if (c.setup == PLACED_INPUT_ELSEWHERE) {
            /* the reset pad was never placed; the output pad is where it belongs */
            EXPECT_EQ(vrNumFatal, 2u);
            EXPECT_NE(log.find("; IFatal Error: Owning ResetPad .rst of the PLL Gate .pll not Assigned \n"),
                      std::string::npos)
                << log;
            EXPECT_EQ(log.find("OutPad"), std::string::npos) << log;
        } else {
            EXPECT_EQ(vrNumFatal, c.fatal ? 1u : 0u) << log;
        }
        if (c.fatal) {
            EXPECT_NE(log.find(c.fatal), std::string::npos) << log;
        }
        if (c.setup != PLACED_INPUT_ELSEWHERE) {
            EXPECT_EQ(log.find("ResetPad"), std::string::npos) << log;
        }
        restart();
    }
}

TEST_F(OrlendClocks, PllWithoutAnInputPadIsRefusedAndTheRunGoesOn)
{
    Orl1Part p = buildPart("PLL2");
    uint16_t pll = gate("pll", "PLL2", {{"PLLIN", 1}, {"PLLCK", 2}});
    on(net("pll_in"), pll, "PLLIN"); /* driven by nothing */
    uint16_t ck = clockPad("ck");
    run();
    EXPECT_EQ(dboCellGate(pll), db0Cell);
    EXPECT_EQ(dboCellGate(ck), p.pck);
    EXPECT_EQ(vrNumFatal, 1u);
    EXPECT_NE(logText().find("; IFatal Error: PLL Gate .pll has no input pad to place it by\n"), std::string::npos)
        << logText();
}

TEST_F(OrlendClocks, PlacedClockPadsAreFixedOrRefused)
{
    Orl1Part p = buildPart("PLL2");
    uint16_t ok = clockPad("ok"), off = clockPad("off");
    place(ok, p.c9);
    dbsGateFixed(ok, 0);
    place(off, p.pout); /* a PLL output pad cell has no clock network */
    run();
    EXPECT_EQ(dbgGateFixed(ok), 1u);
    EXPECT_EQ(vrNumFatal, 1u);
    EXPECT_NE(logText().find("; IFatal Error: Gate .off should be placed on a clock cell\n"), std::string::npos)
        << logText();
    restart();

    /* a clock cell without a network is inconsistent device data */
    uint16_t bare = padCell("CB", "CLOCK", 4);
    place(clockPad("ck"), bare);
    vrBuildData();
    countOrl1ClockPads();
    EXPECT_UT_EXIT(assignOrl1Clocks(), "assignOrl1Clocks: Clock cell does not have CNDesc");
}

TEST_F(OrlendClocks, FNX1E20PlacesAPllInTheGroupWithoutAHardwiredClockAndTakesItsClockPadsInOrder)
{
    ASSERT_EQ(teReadTechFile(fennicPath(FENNIC_SOURCE_DATA, "/FNX1E20.tec")), TE_READ_OK) << testLastMessage();
    ASSERT_EQ(vrFamilyType(), 1u);
    ASSERT_TRUE(dbAssignPackPins(dbqPackName("PQ208"))); /* the design's package bonds the pads */
    mcells_.clear();
    mports_.clear();
    /* the device as its technology file describes it */
    EXPECT_TRUE(dbtCellFeedsHWClock(cell("PCK1"))); /* PLLA drives the network of HW1 */
    EXPECT_FALSE(dbtCellFeedsHWClock(cell("PCK2")));
    EXPECT_EQ(dbqPLLGroupPLLCell(cell("PCK2")), cell("PLLB"));
    for (const char *ck : {"CK1", "CK2", "CK4"})
        EXPECT_EQ(vrCellMcellType(dboMuxCellCNDesc(dbfCellCNDesc(cell(ck)))), (uint32_t)DB_MCELL_HSCKMUX) << ck;
    EXPECT_EQ(dboCellPort(dboSecondPortCNDesc(dbfCellCNDesc(cell("CK3")))), cell("PLLB"));
    uint32_t hw = dbfCellCNDesc(cell("HW1"));
    uint16_t plla = cell("PLLA");
    EXPECT_EQ(dboSecondPortCNDesc(hw), dbqCellMportPort(plla, dbqMportMcellName(dboMcellCell(plla), "PLLCK")));
    EXPECT_EQ(dbfCNDescHSCKWire(hw), db0Wire); /* the networks name no HSCK track */
    EXPECT_NE(dboIOBankCell(cell("IO1")), dboIOBankCell(cell("IO4")));
    EXPECT_EQ(dboIOBankCell(cell("ICA")), dboIOBankCell(cell("IO1")));

    Pll p = pllGate("PLL", true, true);
    uint16_t serdes = mcell("SERDES8CELL");
    uint16_t tx = dbNewMport("Ch0_txclk", 7, 1, db0Net, db0Mport);
    dbiMcellMport(serdes, tx);
    mports_["SERDES8CELL.Ch0_txclk"] = tx;
    uint16_t txck = clockPad("txck", gate("sd", "SERDES8CELL", {{"Ch0_txclk", 1}}), "Ch0_txclk");
    uint16_t ck[4] = {clockPad("ck1"), clockPad("ck2"), clockPad("ck3"), clockPad("ck4")};
    run();
    EXPECT_EQ(vrNumOrl1PllPads, 2u);
    EXPECT_EQ(vrNumOrl1ClockPads, 5u);
    /* PCK1 feeds a hard-wired clock: the PLL takes the other group; the transmit clock takes PCK1 */
    EXPECT_EQ(dboCellGate(p.input), cell("PCK2"));
    EXPECT_EQ(dboCellGate(p.pll), cell("PLLB"));
    EXPECT_EQ(dboCellGate(p.reset), cell("PR2"));
    EXPECT_EQ(dboCellGate(p.out), cell("PO2"));
    EXPECT_EQ(dboCellGate(txck), cell("PCK1"));
    /* HW1 feeds a hard-wired clock; CK3's network takes the clock of the placed PLL and comes last */
    const char *expected[4] = {"CK1", "CK2", "CK4", "CK3"};
    for (int i = 0; i < 4; i++) EXPECT_EQ(dboCellGate(ck[i]), cell(expected[i])) << i;
    EXPECT_EQ(vrNumFatal, 0u) << logText();
    EXPECT_EQ(vrNumNote, 1u);
}
