/*
** block_test.cpp -- SERDES and processor pads, block clock names and nets,
** PLL pads and gates, the net name shown for a cell, and the direction of
** a master terminal, on a small hand-built device and netlist; and the
** block and cell-configuration queries asked while no part is current
** (before a device is loaded), which answer as on a part without the
** feature and never index the part records with none.
*/
#include <gtest/gtest.h>

#include <string>

#include "cellfixture.h"
#include "db/dbblock.h"
#include "db/dbcellcfg.h"
#include "db/dbmterm.h"

namespace {

// Adds nothing to CellFixture; it only groups these tests under a suite name of their own.
class HardBlock : public CellFixture {};

TEST_F(HardBlock, SerdesPadCellsAndTheirMasterPorts)
{
    uint16_t serdes = fxMcell(DB_MCELL_SERDES, "SERDES4CELL");
    uint16_t ch3n = fxMport(serdes, "pad_Ch3_n", 3, 8);
    fxMport(serdes, "pad_ClkB_p", 3, 1);
    fxIndex();
    // The cell name is matched without regard to case: "ch3n" stands for the block's port
    // pad_Ch3_n.
    uint16_t pad = fxCell(fxMcell(DB_MCELL_BIDIR, "BIDIR", 1), "ch3n");
    // CH9P is not a listed pad name, so the answer is plainly db0Mport. A listed name whose port
    // the block lacks, as CH0P below, fails an assertion instead.
    uint16_t stray = fxCell(dboMcellCell(pad), "CH9P");
    dbsPartType(dbPart, 26);
    EXPECT_EQ(dbqSerdesPadMport(pad), ch3n);
    EXPECT_EQ(dbqPadMportCell(pad), ch3n);
    EXPECT_EQ(dbqSerdesPadMport(stray), db0Mport);
    uint16_t missing = fxCell(dboMcellCell(pad), "CH0P"); /* listed, but the block lacks the port */
    EXPECT_UT_ASSERT_HAS(dbqSerdesPadMport(missing), "dbtMportExists(mport)");
    // Only the part type changes here. The pad and the block's port still match, so the empty
    // answers come from the type alone.
    dbsPartType(dbPart, 22);
    EXPECT_EQ(dbqSerdesPadMport(pad), db0Mport);
    EXPECT_EQ(dbqPadMportCell(pad), db0Mport);

    struct Row {
        const char *cell, *name;
    };
    // The number at the end of the cell name picks the pad: 0 gives pad_Ch0_p, 8 gives pad_ClkB_p
    // and 19 gives pad_Ch7_n. 20 is past the end, and a name without a number gives an empty text.
    // The part type is still 22, so this lookup does not depend on it.
    const Row rows[] = {{"ZEBXBIPAD8", "pad_ClkB_p"}, {"zebxbipad19", "pad_Ch7_n"}, {"ZEBXBIPAD0", "pad_Ch0_p"},
                        {"ZEBXBIPAD20", ""},          {"ZEBXBIPAD", ""}};
    for (const Row &r : rows)
        EXPECT_STREQ(dbgSerdesPadName(fxCell(dboMcellCell(pad), r.cell)), r.name) << r.cell;

    struct Channel {
        const char *name;
        uint16_t channel;
    };
    // A channel digit wins over the clock suffix: pad_Ch1_ClkA is channel 1, though ClkA by itself
    // means 8 and ClkB 9. A name of neither form answers 65535.
    const Channel channels[] = {{"pad_Ch1_ClkA", 1}, {"x_ClkA", 8}, {"x_ClkB", 9}, {"pad_Ch7_n", 7}, {"ch3", 65535}};
    for (const Channel &c : channels)
        EXPECT_EQ(dbgSerdesMportChannel(0, fxMport(serdes, c.name, 1, 2)), c.channel) << c.name;
}

TEST_F(HardBlock, ProcessorPadsAreFoundByTheCellsName)
{
    uint16_t mips = fxMcell(DB_MCELL_MIPS, "MIPS");
    uint16_t pin = fxMport(mips, "io_gpio3", 3, 8);
    fxIndex();
    // Upper case on purpose: the pad still finds the port io_gpio3, and the name handed back is
    // the lower-case one.
    uint16_t pad = fxCell(fxMcell(DB_MCELL_ZEBXBIPAD, "ZEBXBIPAD", 1), "IO_GPIO3");
    dbsPartType(dbPart, 27);
    EXPECT_EQ(dbqPadMportCell(pad), pin);
    EXPECT_STREQ(dbgMipsPadName(pad), "io_gpio3");
    // No net exists in this test, so the name shown can only come from the pad lookup.
    EXPECT_STREQ(dbgCellNetName(pad), "io_gpio3");
    EXPECT_STREQ(dbgMipsPadName(fxCell(dboMcellCell(pad), "other")), "");
    dbsPartType(dbPart, 26);
    EXPECT_STREQ(dbgCellNetName(pad), ""); /* a SERDES part: no such embedded pad */
    dbsPartType(dbPart, 22);
    // Asked directly on type 22, the processor query fails an assertion whose expression is a bare
    // 0. It does not answer db0Mport, as dbqPadMportCell does for a pad on that type in the test
    // above.
    EXPECT_UT_ASSERT_HAS(dbqPadMportMips(pad), "0");
}

TEST_F(HardBlock, ClockNameTests)
{
    struct Row {
        const char *name;
        bool tx, hw, hwSel;
    };
    // The tests are case-sensitive, and "hwclksel" counts as a select only, not also as a clock.
    // One name may still pass both the transmit and the hwclk test.
    const Row rows[] = {
        {"ch0_txclk", true, false, false},   {"ch0_hwclk", false, true, false},
        {"ch0_hwclksel", false, false, true}, {"CH0_HWCLK", false, false, false},
        {"a_txclk_hwclk", true, true, false}, {"plain", false, false, false},
    };
    for (const Row &r : rows) {
        EXPECT_EQ(dbtNameIsTxClk(r.name), r.tx) << r.name;
        EXPECT_EQ(dbtNameIsHwClk(r.name), r.hw) << r.name;
        EXPECT_EQ(dbtNameIsHwClkSel(r.name), r.hwSel) << r.name;
        EXPECT_FALSE(dbtNameIsOtherClk(r.name));
    }
    fxFamily(1);
    // The supply nets serve as answers here: gnd for a transmit clock name, vcc for a hwclk name,
    // db0Net for neither.
    EXPECT_EQ(dbqUNetSerdesPortName("a_txclk_hwclk"), gnd); /* the transmit test comes first */
    EXPECT_EQ(dbqUNetSerdesPortName("b_hwclk"), vcc);
    EXPECT_EQ(dbqUNetSerdesPortName("b"), db0Net);
    // The same kind of name that gave gnd under family 1 gives no net under family 4.
    fxFamily(4);
    EXPECT_EQ(dbqUNetSerdesPortName("a_txclk"), db0Net);
}

TEST_F(HardBlock, BlockClockNetsAcceptTheirSkipSet)
{
    uint16_t serdes = fxMcell(DB_MCELL_SERDES, "SERDES8CELL");
    uint16_t tx = fxMport(serdes, "ch0_txclk", 1, 3), out = fxMport(serdes, "ch0_clkout", 2, 6);
    uint16_t pll = fxMcell(DB_MCELL_PLL, "PLL");
    uint16_t pllck = fxMport(pll, "PLLCK", 1);
    uint16_t logic = fxMcell(DB_MCELL_LOGIC, "LOGIC");
    uint16_t a1 = fxMport(logic, "A1", 1);
    fxIndex();
    uint32_t net = fxNet("txclk");
    uint16_t sg = fxGate(serdes), pg = fxGate(pll), lg = fxGate(logic);
    fxTerm(sg, tx, net);
    // A PLLCK terminal is in the skip set, so the net still counts as a transmit clock with it
    // attached.
    fxTerm(pg, pllck, net);
    EXPECT_TRUE(dbtNetIsSerdesTxClk(net));
    EXPECT_FALSE(dbtNetIsHwClk(net));
    // One terminal outside the skip set is enough to turn the answer: the LOGIC input A1 makes the
    // net an ordinary one.
    fxTerm(lg, a1, net);
    EXPECT_FALSE(dbtNetIsSerdesTxClk(net));

    uint32_t clk = fxNet("clk");
    EXPECT_FALSE(dbtNetDrivenBySerdesClkOut(clk));
    fxTerm(sg, out, clk);
    // Here the same LOGIC load does no harm, since this query asks for the driver. Before any
    // terminal was attached the answer was false.
    fxTerm(lg, a1, clk);
    EXPECT_TRUE(dbtNetDrivenBySerdesClkOut(clk));
}

TEST_F(HardBlock, PllInputResetAndOutputPads)
{
    fxFamily(1);
    uint16_t pll = fxMcell(DB_MCELL_PLL, "PLL");
    uint16_t pllin = fxMport(pll, "PLLIN", 1), pllS1 = fxMport(pll, "S1", 1);
    uint16_t bidir = fxMcell(DB_MCELL_BIDIR, "BIDIR", 1);
    uint16_t iz = fxMport(bidir, "IZ", 2);
    uint16_t rst = fxMcell(DB_MCELL_PLLRSTPAD, "PLLRSTPAD", 1);
    uint16_t rstIZ = fxMport(rst, "IZ", 2);
    fxIndex();
    uint32_t in = fxNet("pllin"), reset = fxNet("reset");
    uint16_t pg = fxGate(pll), bg = fxGate(bidir), rg = fxGate(rst);
    // Two nets lead into the PLL gate: BIDIR's IZ reaches PLLIN, and PLLRSTPAD's IZ reaches S1.
    // Each query must pick its pad by these ports, and no output pad is wired, hence db0Gate for
    // that one.
    fxTerm(pg, pllin, in);
    fxTerm(pg, pllS1, reset);
    fxTerm(bg, iz, in);
    fxTerm(rg, rstIZ, reset);
    EXPECT_EQ(dbqPLLGateInputGate(pg), bg);
    EXPECT_EQ(dbqPadGatePLLGate(bg), pg);
    EXPECT_TRUE(dbtPadGateFeedsPLL(bg));
    EXPECT_EQ(dbqPLLGateRstPadGate(pg), rg);
    EXPECT_EQ(dbqPLLGateOutPadGate(pg), db0Gate);
    EXPECT_EQ(dbqPLLGateInputGate(bg), db0Gate); /* not a PLL */
    EXPECT_FALSE(dbtPadGateFeedsPLL(rg));        /* not a PLL input pad */
}

TEST_F(HardBlock, PllClockPadKind)
{
    fxFamily(1);
    uint16_t bidir = fxMcell(DB_MCELL_BIDIR, "BIDIR", 1), inpad = fxMcell(DB_MCELL_PLLINPAD, "PLLINPAD", 1);
    uint16_t clock = fxMcell(DB_MCELL_CLOCK, "CLOCK", 1);
    // With no PLL group built yet, the answer is the default, DB_MCELL_PLLINPAD.
    EXPECT_EQ(dbGetPllClkMcellType(), (uint32_t)DB_MCELL_PLLINPAD);
    uint32_t group = dbcPLLGroup();
    dbiPLLGroupCell(group, fxCell(bidir, "B"));
    dbiPLLGroupCell(group, fxCell(inpad, "P"));
    // This clock pad belongs to no group and must not count. The group holds a BIDIR and a
    // PLLINPAD cell, which do not conflict: the answer is BIDIR.
    fxCell(clock, "C_NOT_IN_GROUP");
    EXPECT_EQ(dbGetPllClkMcellType(), (uint32_t)DB_MCELL_BIDIR);
    // Now the group mixes a clock pad with a bidir pad, which ends the program.
    dbiPLLGroupCell(group, fxCell(clock, "C"));
    EXPECT_UT_EXIT(dbGetPllClkMcellType(),
                   "dbGetPllClkMcellType : Some PLL Groups have clock pads and some have bidir pads");
}

TEST_F(HardBlock, NetNameShownForACell)
{
    uint16_t logic = fxMcell(DB_MCELL_LOGIC, "LOGIC");
    uint16_t qz = fxMport(logic, "QZ", 2);
    fxIndex();
    uint16_t cell = fxCell(logic, "L1");
    uint32_t port = fxPort(cell, qz);
    uint32_t q = fxNet("q_out"), placed = fxNet("placed");
    uint16_t gate = fxGate(logic);
    dbiCellGate(cell, gate);
    fxTerm(gate, qz, q);
    /* before optimizing: the fixed gate's terminal */
    EXPECT_STREQ(dbgCellNetName(cell), "");
    // The gate's terminal was on q_out all along; the name shows only once the gate is fixed.
    dbsGateFixed(gate, 1);
    EXPECT_STREQ(dbgCellNetName(cell), "q_out");
    /* afterwards: the cell's main port */
    fxToolVersion(DB_TOOL_LOGIC_OPTIMIZER, 1);
    // The gate is still fixed and still on q_out, but its terminal no longer counts: the main port
    // has no net yet, so the name is empty.
    EXPECT_STREQ(dbgCellNetName(cell), "");
    dbiNetPort(placed, port);
    EXPECT_STREQ(dbgCellNetName(cell), "placed");
    uint16_t bare = fxCell(logic, "L2");
    EXPECT_UT_EXIT(dbgCellNetName(bare), "findPhysicalCellNetName: no main port");
    // A VCC cell has no port either, yet it answers an empty name where the LOGIC cell above ends
    // the program.
    EXPECT_STREQ(dbgCellNetName(fxCell(fxMcell(DB_MCELL_VCC, "VCC"), "V")), "");
}

TEST_F(HardBlock, MasterTerminalDirection)
{
    uint16_t mc = fxMcell(DB_MCELL_LOGIC, "LOGIC");
    uint16_t in = fxMport(mc, "A1", 1), out = fxMport(mc, "AZ", 2), both = fxMport(mc, "A2", 3);
    uint16_t none = fxMport(mc, "A3", 0);
    /* suggestions in list order (each goes to the front of the list) */
    auto mterm = [](std::initializer_list<uint16_t> mports) {
        uint16_t m = dbcMterm();
        // Walked backwards because of the insertion at the head: {both, none} inserts none first,
        // then both, so the list reads both, none.
        for (auto it = std::rbegin(mports); it != std::rend(mports); ++it) {
            uint16_t mp = *it;
            uint16_t sugg = dbcSugg();
            dbsSuggoMport(sugg, mp);
            dbiMtermSugg(m, sugg);
        }
        return m;
    };
    // No suggestions at all give 0, whereas a suggestion whose port has direction 0 ends the
    // program, as the last case shows.
    EXPECT_EQ(dbgMtermDirection(mterm({})), 0u);
    EXPECT_EQ(dbgMtermDirection(mterm({in, in})), 1u);
    EXPECT_EQ(dbgMtermDirection(mterm({out})), 2u);
    // Directions combine across the suggestions: 1 for input and 2 for output make 3.
    EXPECT_EQ(dbgMtermDirection(mterm({in, out})), 3u);
    EXPECT_EQ(dbgMtermDirection(mterm({both, none})), 3u); /* bidirectional answers at once */
    EXPECT_UT_EXIT(dbgMtermDirection(mterm({none})), "ba:dbgMtermDirection: Mterm has no direction");
}

TEST_F(HardBlock, TerminalThroughAnInterfacePad)
{
    uint16_t zin = fxMcell(DB_MCELL_ZEBXXIN, "ZEBXXIN");
    uint16_t ip = fxMport(zin, "IP", 1), iz = fxMport(zin, "IZ", 2);
    uint16_t serdes = fxMcell(DB_MCELL_SERDES, "SERDES8CELL");
    uint16_t data = fxMport(serdes, "ch0_datain", 1, 3);
    uint16_t logic = fxMcell(DB_MCELL_LOGIC, "LOGIC");
    uint16_t az = fxMport(logic, "AZ", 2);
    fxIndex();
    // The pad gate joins the two nets: its IZ lies on outer with the LOGIC driver, its IP on inner
    // with the block's data port. From padIZ the way leads over IP and inner to blockTerm.
    uint32_t outer = fxNet("outer"), inner = fxNet("inner");
    uint16_t pad = fxGate(zin), block = fxGate(serdes), lg = fxGate(logic);
    uint32_t padIZ = fxTerm(pad, iz, outer);
    fxTerm(pad, ip, inner);
    uint32_t blockTerm = fxTerm(block, data, inner);
    uint32_t driver = fxTerm(lg, az, outer);
    EXPECT_EQ(dbqTermThroughZebxxPad(padIZ), blockTerm);
    EXPECT_EQ(dbqTermThroughZebxxPad(driver), driver); /* not a pad gate */
    EXPECT_EQ(dbqZebxxPadTermOfNet(driver), padIZ);
    EXPECT_EQ(dbqZebxxPadTermOfNet(blockTerm), padIZ); /* the pad gate's IZ, wherever it leads */
    uint32_t lonely = fxTerm(lg, az, fxNet("lonely"));
    // With no pad gate on the net, the terminal asked about comes back unchanged.
    EXPECT_EQ(dbqZebxxPadTermOfNet(lonely), lonely);
}

TEST_F(HardBlock, QueriesWithoutACurrentPartAnswerAsOnAPlainPart)
{
    uint16_t bidir = fxMcell(DB_MCELL_BIDIR, "BIDIR", 1);
    fxMport(bidir, "IP", 1);
    fxIndex();
    // CH0P is a listed SERDES pad name, the one that fails an assertion on part type 26 when its
    // port is missing. Without a part it must simply find nothing.
    uint16_t pad = fxCell(bidir, "CH0P");
    uint16_t zebx = fxCell(fxMcell(DB_MCELL_ZEBXBIPAD, "ZEBXBIPAD"), "ZEBXBIPAD0");
    uint32_t net = fxNet("n");
    dbPart = db0Part;

    EXPECT_EQ(dbqSerdesPadMport(pad), db0Mport);
    EXPECT_EQ(dbqPadMportCell(pad), db0Mport);
    EXPECT_EQ(dbqUNetSerdesPortName("a_txclk"), db0Net);
    EXPECT_FALSE(dbtNetHasMipsClkOutTerm(net));
    EXPECT_STREQ(dbgCellNetName(zebx), "");

    // Preset to 7 so that the zero flag and db0Net below show that the query writes both outputs
    // even without a part.
    uint32_t fb = 7;
    uint8_t flag = 7;
    dbqBidirFeedbackNet(net, &fb, &flag);
    EXPECT_EQ(fb, db0Net);
    EXPECT_EQ(flag, 0);
    EXPECT_FALSE(dbtNetPassesThroughBidir(net, net));
}

} /* namespace */
