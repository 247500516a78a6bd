/*
** fragment_usages_test.cpp -- the fragments each output port of a logic
** block passes its signal through, the block's usage and the inputs it
** drops, the cells' usages, and the AND-gate moves between the A and F
** gates and between blocks.
*/
#include "lrnettest.h"

#include "db/dbbuild.h"
#include "lr/lrmports.h"
#include "lr/lrbuild.h"
#include "lr/lrusage.h"

namespace {

// Each test wires up one or two blocks, runs a usage or move function and reads back the result.
// Usage builds up in steps: an output port gets the fragments its signal passes through, a block
// gets those of its outputs, and a cell gets those of its blocks. Inputs that feed no used
// fragment are removed on the way. The fixture supplies the nets x and y and sets the part family,
// which the clock select test replaces before it builds its blocks.
class LrUsage : public LrNetTest {
protected:
    uint32_t x = 0, y = 0;
    // The base fixture has to run first, because net() needs the network it prepares.
    void SetUp() override
    {
        LrNetTest::SetUp();
        dbsPartFamilyType(dbPart, KX_TARROX_2);
        x = net();
        y = net();
    }
    /* a net on a chip-database net of the design */
    uint32_t realNet(const char *name) { return net(dbBuildNet(name)); }
};

} // namespace

TEST_F(LrUsage, AGateAloneUsesAAndDropsItsTiedFInputs)
{
    uint32_t b = block();
    in(b, LR_PT_A1, x);
    // The F inputs sit on constants and no output reads the F gate, so they can be dropped without
    // losing a signal.
    in(b, LR_PT_F1, lrGndNet);
    in(b, LR_PT_F2, lrVccNet);
    uint32_t az = out(b, LR_PT_AZ, net());
    lrSetBlockPortUsages(b);
    EXPECT_EQ(lrgBlockUsage(b), (uint16_t)LR_A);
    EXPECT_EQ(lrgPortUsage(az), (uint16_t)LR_A);
    EXPECT_FALSE(lrtPortExists(lrqPortBlockType(b, LR_PT_F1)));
    EXPECT_FALSE(lrtPortExists(lrqPortBlockType(b, LR_PT_F2)));
    EXPECT_TRUE(lrtPortExists(lrqPortBlockType(b, LR_PT_A1)));
}

TEST_F(LrUsage, OutputsCarryTheFragmentsTheirEquationsRead)
{
    /* NZ = F ? 1 : D1 reads FZ; OZ = A ? N : 1 reads AZ and NZ */
    uint32_t b = block();
    in(b, LR_PT_F1, x);
    in(b, LR_PT_D1, y);
    uint32_t nz = out(b, LR_PT_NZ, net());
    uint32_t oz = out(b, LR_PT_OZ, net());
    // Counted before the call, so that a net left behind by the temporary outputs shows up as a
    // difference.
    size_t nets = liveNets();
    lrSetBlockPortUsages(b);
    EXPECT_EQ(lrgPortUsage(nz), (uint16_t)(LR_N | LR_F));
    // LR_A is included although the block has no A input: the equation of OZ reads AZ, and NZ
    // brings in LR_N and LR_F.
    EXPECT_EQ(lrgPortUsage(oz), (uint16_t)(LR_O | LR_A | LR_N | LR_F));
    EXPECT_EQ(lrgBlockUsage(b), (uint16_t)(LR_O | LR_A | LR_N | LR_F));
    /* the temporary AZ and FZ outputs and their nets are gone */
    EXPECT_FALSE(lrtPortExists(lrqPortBlockType(b, LR_PT_AZ)));
    EXPECT_FALSE(lrtPortExists(lrqPortBlockType(b, LR_PT_FZ)));
    EXPECT_EQ(liveNets(), nets);
    for (uint32_t p = lrfBlockOutPort(b); lrtPortExists(p); p = lrnBlockOutPort(p))
        EXPECT_EQ(lrgPortFlags(p) & 0x80u, 0u);
}

// A flip-flop on a constant clock never sees an edge, so its output counts LR_Q alone. With a
// design net as clock, the fragments on the data path count as well.
TEST_F(LrUsage, FlipFlopOutputCarriesTheOUsageOnlyWithARealClock)
{
    struct Case {
        const char *what;
        int clock;  /* 0 VCC, 1 GND, 2 a design net */
        uint16_t qz;
    } cases[] = {
        {"clock on VCC", 0, LR_Q}, {"clock on GND", 1, LR_Q}, {"real clock", 2, LR_O | LR_A | LR_N | LR_F | LR_Q}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        uint32_t b = block();
        in(b, LR_PT_F1, x);
        in(b, LR_PT_D1, y);
        uint32_t clk = k.clock == 0 ? lrVccNet : k.clock == 1 ? lrGndNet : realNet(("clk" + std::to_string(k.clock)).c_str());
        in(b, LR_PT_QC, clk);
        in(b, LR_PT_QR, lrGndNet);
        uint32_t qz = out(b, LR_PT_QZ, net());
        lrSetBlockPortUsages(b);
        EXPECT_EQ(lrgPortUsage(qz), k.qz);
        /* the flip-flop's controls stay though tied to a constant */
        EXPECT_TRUE(lrtPortExists(lrqPortBlockType(b, LR_PT_QC)));
        EXPECT_TRUE(lrtPortExists(lrqPortBlockType(b, LR_PT_QR)));
        EXPECT_NE(lrgBlockUsage(b) & LR_Q, 0);
    }
}

// The counterpart of the flip-flop test: QC on VCC is kept there because QZ is used, and dropped
// here because AZ is the only output.
TEST_F(LrUsage, UnusedInputsGoUnlessTheyCarryASignal)
{
    /* controls of an unused flip-flop go with the block's other unused inputs */
    uint32_t b = block();
    in(b, LR_PT_A1, x);
    in(b, LR_PT_QC, lrVccNet);
    out(b, LR_PT_AZ, net());
    lrSetBlockPortUsages(b);
    EXPECT_FALSE(lrtPortExists(lrqPortBlockType(b, LR_PT_QC)));
    /* an unused input on no net is a broken network */
    uint32_t lone = block();
    in(lone, LR_PT_A1, x);
    // B1 is unused, as only AZ is driven, but it is on no net at all. Removing an input requires a
    // net, so the assertion fires.
    in(lone, LR_PT_B1, lr0Net);
    out(lone, LR_PT_AZ, net());
    EXPECT_LR_ASSERT(lrSetBlockUsage(lone), "lrtUNetExists(lroNetPort(port))");
}

TEST_F(LrUsage, CellsTakeTheUsagesOfTheirBlocks)
{
    uint32_t a = block();
    in(a, LR_PT_A1, x);
    out(a, LR_PT_AZ, net());
    uint32_t q = block();
    in(q, LR_PT_QC, realNet("clkq"));
    out(q, LR_PT_QZ, net());
    uint16_t cell = lrNewCell(1);
    lrInsertCellBlock(cell, a);
    lrInsertCellBlock(cell, q);
    lrUpdateUsages();
    EXPECT_EQ(lrgBlockUsage(a), (uint16_t)LR_A);
    EXPECT_NE(lrgBlockUsage(q) & LR_Q, 0);
    // The cell's usage is the union of its blocks' usages, so both blocks must be in the cell
    // before lrUpdateUsages runs.
    EXPECT_EQ(lrgCellUsage(cell), (uint16_t)(lrgBlockUsage(a) | lrgBlockUsage(q)));
    EXPECT_NE(lrgCellUsage(cell) & (LR_A | LR_Q), 0);
}

TEST_F(LrUsage, UnknownOutputTypeEndsTheProgram)
{
    uint32_t b = block();
    // Q2D is not among the output types buildTempOutputs handles, and it ends the program instead
    // of passing over the port.
    out(b, LR_PT_Q2D, net());
    EXPECT_UT_EXIT(buildTempOutputs(b), "lr: buildTempOutputs: unknown port type");
}

TEST_F(LrUsage, OrlendClockSelectPicksTheClockPort)
{
    dbsPartFamilyType(dbPart, KX_ORLEND1);
    uint32_t b = block();
    in(b, LR_PT_D1, x);
    uint32_t dclk = realNet("dclk");
    in(b, LR_PT_CLKSEL, lrGndNet);  /* GND selects DCLK */
    in(b, LR_PT_DCLK, dclk);
    // QC is constant, yet QZ must still carry LR_O below: with CLKSEL on ground the clock is taken
    // from DCLK, which is on a design net.
    in(b, LR_PT_QC, lrVccNet);
    uint32_t qz = out(b, LR_PT_QZ, net());
    uint32_t q2z = out(b, LR_PT_Q2Z, net());
    lrSetBlockPortUsages(b);
    EXPECT_NE(lrgPortUsage(qz) & LR_O, 0);
    EXPECT_NE(lrgPortUsage(q2z) & LR_Q2, 0);
    uint32_t c = block();
    // A select on a design net is neither high nor low, so no clock port can be chosen and the
    // program ends.
    in(c, LR_PT_CLKSEL, realNet("odd"));
    out(c, LR_PT_QZ, net());
    EXPECT_UT_EXIT(lrSetBlockPortUsages(c), "lr: lrSetOrlendLogicOutPortUsages: clock select line not tieHi or tieLo");
}

// Moving an AND gate keeps the input number: A6 becomes F6 and F3 becomes A3, written as A1 + 2
// because the A types are consecutive. A port already on the wanted gate keeps its type, as A2
// does.
TEST_F(LrUsage, AndGatesMoveBetweenAAndF)
{
    struct Case {
        uint32_t from;
        uint16_t usage;
        uint32_t to;
    } cases[] = {{LR_PT_A1, LR_F, LR_PT_F1}, {LR_PT_A6, LR_F, LR_PT_F6}, {LR_PT_AZ, LR_F, LR_PT_FZ},
                 {LR_PT_F3, LR_A, LR_PT_A1 + 2}, {LR_PT_FZ, LR_A, LR_PT_AZ}, {LR_PT_A2, LR_A, LR_PT_A2}};
    for (const Case &k : cases) {
        uint32_t p = in(block(), k.from, x);
        EXPECT_EQ(translateAndPortType(p, k.usage), k.to) << k.from;
    }
    // B1 is a mux input and has no counterpart on the other gate.
    EXPECT_UT_EXIT(translateAndPortType(in(block(), LR_PT_B1, x), LR_A), "lr: translateAndPortType");
    uint32_t b = block(1, LR_A);
    uint32_t a1 = in(b, LR_PT_A1, x);
    uint32_t az = out(b, LR_PT_AZ, net());
    // Changes the whole block at once: inputs, output and recorded usage must all go from A to F
    // together.
    lrChangeBlockUsage(b, LR_F);
    EXPECT_EQ(lrgPortType(a1), (uint32_t)LR_PT_F1);
    EXPECT_EQ(lrgPortType(az), (uint32_t)LR_PT_FZ);
    EXPECT_EQ(lrgBlockUsage(b), (uint16_t)LR_F);
}

// Ports of src change owner and keep their handles, except an input whose type dest already has on
// the same net: the two QC ports on clk become one.
TEST_F(LrUsage, MovedPortsJoinTheDestination)
{
    uint32_t dest = block(), src = block();
    uint32_t clk = realNet("clkm");
    in(dest, LR_PT_QC, clk);
    uint32_t destA = in(dest, LR_PT_A1, x);
    uint32_t srcQc = in(src, LR_PT_QC, clk);
    uint32_t srcF = in(src, LR_PT_F1, y);
    uint32_t srcOut = out(src, LR_PT_FZ, net());
    lrMoveBlockPorts(src, dest);
    EXPECT_FALSE(lrtPortExists(lrfBlockInPort(src)));
    EXPECT_FALSE(lrtPortExists(lrfBlockOutPort(src)));
    // Moved ports go to the head of dest's lists, so srcF comes before the inputs dest had.
    EXPECT_EQ(lrfBlockInPort(dest), srcF);
    EXPECT_EQ(lrfBlockOutPort(dest), srcOut);
    EXPECT_EQ(lroBlockInPort(srcF), dest);
    EXPECT_EQ(lroBlockOutPort(srcOut), dest);
    EXPECT_TRUE(lrtPortExists(destA));
    int clocks = 0;
    for (uint32_t p = lrfBlockInPort(dest); lrtPortExists(p); p = lrnBlockInPort(p))
        if (lrgPortType(p) == LR_PT_QC) clocks++;
    EXPECT_EQ(clocks, 1);
    // The duplicate clock port must also leave the load list of clk, not just its block.
    EXPECT_NE(lrfNetInPort(clk), srcQc);
    uint32_t other = block();
    in(other, LR_PT_A1, y);
    // Both blocks have an A1 input, but on different nets, y and x. One port cannot stand for
    // both, so the move asserts.
    EXPECT_LR_ASSERT(lrMoveBlockPorts(other, dest), "! lrtPortExists( lrqPortBlockType(dest, lrgPortType(port)) )");
}
