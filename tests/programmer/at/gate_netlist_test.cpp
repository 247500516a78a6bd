/*
** gate_netlist_test.cpp -- the generator's gate model of a design: cell
** expansion with constant folding, loop cutting, the flip-flop marks, the
** free chain neighbour, the bad pads and the dump.
*/
#include <gtest/gtest.h>

#include <string>

#include "at/atjtag.h"
#include "atfixture.h"

namespace {

// Turns small hand-wired designs into the generator's gate model and checks the result in its
// global tables of gates, ports, nets and cells. A test loads a part, joins cell ports to nets and
// then calls build(), since the model is made from the design as it stands at that moment. The
// helpers go the other way, from a design cell or net to the gate made for it. The bad-pad test
// skips build() and makes its gates directly.
class AtNetlist : public AtFixture {
protected:
    void build(void)
    {
        // The option is copied here, so a test that wants the dump has to call setDebug() before
        // build().
        atDebug = dbqOptIntVal(DB_TOOL_ATVG, "Debug");
        atSetupTables(dbgNumScanBits());
        buildNetList();
    }

    /* The generator gate of the type made for the cell, none when absent. */
    static uint32_t cellGate(uint16_t c, uint32_t type)
    {
        // One cell can expand into several gates, chained through nCellGate; the first of the
        // wanted type is returned.
        for (uint32_t g = atCells[c].fGate; attGateExists(g); g = atGates[g].nCellGate)
            if (atGates[g].Type == type) return g;
        return AT_NONE32;
    }

    static unsigned inputs(uint32_t gate)
    {
        unsigned n = 0;
        for (uint32_t p = atGates[gate].fInput; attPortExists(p); p = atPorts[p].nGatePort) n++;
        return n;
    }

    /* The gate driving the generator net of a design net. */
    static uint32_t driverGate(uint32_t dbNet)
    {
        uint16_t n = atDbNets[dbNet];
        // A design net may have no generator net at all, or one that nothing drives; both give
        // AT_NONE32.
        if (n == AT_NONE16 || !attPortExists(atNets[n].fDriver)) return AT_NONE32;
        return atPorts[atNets[n].fDriver].oGate;
    }
};

} // namespace

TEST_F(AtNetlist, ConstantInputsFoldAndUnconnectedPadsMakeNoGate)
{
    loadPart("FNX6A30");
    uint32_t az = net("az"), padIn = net("padin");
    join(cell("L1_1"), DB_MPORT_LOGIC_A1, gnd());
    // AZ is zero whatever A3 carries, because A1 is on GND. Joining padin here also gives IN2 a
    // net to drive.
    join(cell("L1_1"), DB_MPORT_LOGIC_A3, padIn);
    join(cell("L1_1"), DB_MPORT_LOGIC_AZ, az);
    join(cell("IN2"), DB_MPORT_INPUT_IZ, padIn);
    build();

    /* A1 on GND: AZ is a one-input and gate from the zero net */
    uint32_t g = driverGate(az);
    ASSERT_NE(g, AT_NONE32);
    EXPECT_EQ(atGates[g].Type, (uint32_t)AT_GATE_AND);
    ASSERT_EQ(inputs(g), 1u);
    EXPECT_EQ(atPorts[atGates[g].fInput].oNet, atGndNet());
    EXPECT_FALSE(atPorts[atGates[g].fInput].Flags & AT_PORT_FAULT_SITE);
    /* an input pad with nothing on its core side makes no gate; one that drives a net does */
    EXPECT_EQ(atCells[cell("IN1")].fGate, AT_NONE32);
    EXPECT_NE(cellGate(cell("IN2"), AT_GATE_INPAD), AT_NONE32);

    /* the builders' folding */
    uint16_t a = atNewNet(), b = atNewNet(), sel = atNewNet(), out = atNewNet();
    // With both data inputs the same constant, the select no longer matters and no output net is
    // needed.
    EXPECT_EQ(atMux(AT_NONE16, sel, atGndNet(), atGndNet(), false), atGndNet());
    EXPECT_EQ(atMux(AT_NONE16, sel, atVccNet(), atVccNet(), false), atVccNet());
    // A given output net has to be driven, so the builder cannot just return b as its result; it
    // puts a one-input and gate between b and out.
    EXPECT_EQ(atMux(out, atVccNet(), a, b, false), out);
    uint32_t buf = atPorts[atNets[out].fDriver].oGate;
    EXPECT_EQ(atGates[buf].Type, (uint32_t)AT_GATE_AND);
    ASSERT_EQ(inputs(buf), 1u);
    EXPECT_EQ(atPorts[atGates[buf].fInput].oNet, b) << "a select on VCC buffers b";
    EXPECT_EQ(atInv(AT_NONE16, atGndNet(), db0Port, false), atVccNet());
    EXPECT_EQ(atAnd(AT_NONE16, a, atGndNet(), db0Port, db0Port, false), atGndNet());
    EXPECT_EQ(atOr(AT_NONE16, a, atVccNet(), db0Port, db0Port, false), atVccNet());
    EXPECT_EQ(atBuf(AT_NONE16, a, db0Port, false), a) << "a buffer without a design port is its input";
    // The second operand is inverted: a AND NOT 1 is 0, and on the next line a OR NOT 0 is 1.
    EXPECT_EQ(atAndNot(AT_NONE16, a, atVccNet(), db0Port, db0Port, false), atGndNet());
    EXPECT_EQ(atOrNot(AT_NONE16, a, atGndNet(), db0Port, db0Port, false), atVccNet());
}

TEST_F(AtNetlist, TwoInverterRingIsCutOnceAndDumped)
{
    loadPart("FNX6A30");
    setDebug(AT_DEBUG_DUMP);
    uint32_t n1 = net("ring1"), n2 = net("ring2");
    // A2 is an inverted input, so ring1 = NOT ring2, and the next cell makes ring2 = NOT ring1,
    // which closes the loop.
    logicGate("L1_1", {{DB_MPORT_LOGIC_A2, n2}}, n1);
    logicGate("L1_2", {{DB_MPORT_LOGIC_A2, n1}}, n2);
    build();

    unsigned ignored = 0, blocked = 0;
    for (uint32_t p = 0; p < atNumPorts; p++)
        if (atPorts[p].Flags & AT_PORT_IGNORED) ignored++;
    for (uint32_t g = 0; g < atNumGates; g++)
        if (atGates[g].Flags & AT_GATE_BLOCKED) blocked++;
    // Ignoring a single input port opens the ring; a second cut would needlessly lose another
    // connection.
    EXPECT_EQ(ignored, 1u);
    EXPECT_EQ(blocked, 1u);
    /* both nets of the ring remain, one marked as the loop */
    ASSERT_NE(atDbNets[n1], AT_NONE16);
    ASSERT_NE(atDbNets[n2], AT_NONE16);
    unsigned loops = 0;
    for (uint32_t n = 0; n < atNumNets; n++)
        if (atNets[n].Flags & AT_NET_LOOP) loops++;
    EXPECT_EQ(loops, 1u);

    std::string log = logText();
    // The dump's numbers are fixed by the order of creation: the constants come first, VCC as gate
    // 0 driving net 0, then GND as gate 1.
    EXPECT_NE(log.find("Debug: Gate 0 type vcc\n"), std::string::npos);
    EXPECT_NE(log.find("Debug: Gate 1 type gnd\n"), std::string::npos);
    EXPECT_NE(log.find("Debug: Net 0\nDebug:    Outport 0 type OUT, gate 0\n"), std::string::npos);
    size_t loop = log.find(": LOOP");
    ASSERT_NE(loop, std::string::npos);
    EXPECT_EQ(log.find(": LOOP", loop + 1), std::string::npos);
    // The flip-flop gate is expected although neither QC nor QZ of this cell is joined.
    EXPECT_NE(log.find("type flip-flop, cell " + std::to_string(cell("L1_1"))), std::string::npos);
}

TEST_F(AtNetlist, FlipFlopsTraceTheirClocksToAPadWithAFreeNeighbour)
{
    loadPart("FNX6A30");
    /* IO11 (pad 12) has its chain neighbour IO10 (pad 10) across the port-less programming pad
       (pad 11); IO1 is followed by the logic flip-flops */
    uint32_t padClk = net("padclk"), farClk = net("farclk"), logicClk = net("logicclk");
    uint32_t q1 = net("q1"), q2 = net("q2"), q3 = net("q3");
    inputPad("IO11", padClk);
    inputPad("IO1", farClk);
    // logicclk is padclk AND farclk, so L2_3 is clocked through a gate and stays unmarked, even
    // though one of the two pads has a free neighbour.
    logicGate("L4_1", {{DB_MPORT_LOGIC_A1, padClk}, {DB_MPORT_LOGIC_A3, farClk}}, logicClk);
    struct Case {
        const char *cell;
        uint32_t clock, q;
        bool marked;
    } cases[] = {{"L2_1", padClk, q1, true}, {"L2_2", farClk, q2, false}, {"L2_3", logicClk, q3, false}};
    for (const Case &c : cases) {
        join(cell(c.cell), DB_MPORT_LOGIC_QC, c.clock);
        join(cell(c.cell), DB_MPORT_LOGIC_QZ, c.q);
    }
    build();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.cell);
        uint32_t ff = cellGate(cell(c.cell), AT_GATE_FF);
        ASSERT_NE(ff, AT_NONE32);
        // Both flags go together: only L2_1, clocked straight from IO11, may have them.
        EXPECT_EQ((atGates[ff].Flags & AT_GATE_LOADABLE) != 0, c.marked);
        EXPECT_EQ((atGates[ff].Flags & AT_GATE_OBSERVABLE) != 0, c.marked);
    }
    // padclk reaches the clock port of L2_1 without an inversion, so only the direct mark is set
    // on the pad.
    EXPECT_TRUE(atCells[cell("IO11")].DrivesDirect);
    EXPECT_FALSE(atCells[cell("IO11")].DrivesInverted);

    /* the neighbour itself, and what stands in its way */
    uint16_t io10 = cell("IO10"), io11 = cell("IO11");
    EXPECT_EQ(atFreeChainNeighbour(io11), dbqJbitCellType(io10, AT_JBIT_FF));
    // The low byte of 256 is zero, so a check that narrowed the usage to eight bits would wrongly
    // find the pad free.
    dbsCellUsage(io10, 256);
    EXPECT_EQ(atFreeChainNeighbour(io11), db0Jbit) << "a neighbour in use is not free";
    // The usage is cleared first, so that the next result comes from the removed bit alone. The
    // search may pass the port-less pad 11, but not IO10.
    dbsCellUsage(io10, 0);
    dbdJbit(dbqJbitCellType(io10, AT_JBIT_FF));
    EXPECT_EQ(atFreeChainNeighbour(io11), db0Jbit) << "IO9 lies across IO10, a cell with ports";
}

TEST_F(AtNetlist, BadPadsOfTheFamilySevenPart)
{
    loadPart("FNX7B08");
    // The tables must be set up before atNewGate() can add gates; no netlist is needed, as only
    // the pad's cell and gate type are varied.
    atSetupTables(dbgNumScanBits());
    struct Case {
        const char *cell;
        bool badClock, badReset;
    } cases[] = {{"IO16", false, true}, {"IO17", false, false}, {"IO54", true, true}, {"IO1", false, false}};
    // Clock and reset are judged separately: IO16 is bad for a reset but not for a clock, while
    // IO54 is bad for both.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.cell);
        uint32_t pad = atNewGate(cell(c.cell), AT_GATE_INPAD);
        EXPECT_EQ(gateIsBadPad(pad, AT_PORT_CLOCK), c.badClock);
        EXPECT_EQ(gateIsBadPad(pad, AT_PORT_RESET), c.badReset);
    }
    EXPECT_FALSE(gateIsBadPad(atNewGate(cell("IO54"), AT_GATE_BIPAD), AT_PORT_RESET)) << "only input pads are tested";
    // IO54 was accepted as a bad reset pad above, so the exit now comes from the changed part type
    // and not from the pad.
    dbsPartType(dbPart, 14);
    EXPECT_UT_EXIT(gateIsBadPad(atNewGate(cell("IO54"), AT_GATE_INPAD), AT_PORT_RESET), "gateIsBadPad");
}

TEST_F(AtNetlist, ACellTheModelCannotExpressEndsTheProgram)
{
    loadPart("FNX6A10");
    uint16_t ram = db0Mcell;
    // The expected message holds the master cell's number, so it is looked up in the loaded part.
    for (uint16_t m = dbMainBlock.McellFirst; m != db0Mcell; m = dbnMcell_(m))
        if (dbgMcellType(m) == DB_MCELL_RAM) ram = m;
    ASSERT_NE(ram, db0Mcell);
    // The test joins no nets, so the RAM cell need not be wired to anything for the build to end
    // the program.
    EXPECT_UT_EXIT(build(), "buildNetList: unknown Mcell " + std::to_string(ram));
}
