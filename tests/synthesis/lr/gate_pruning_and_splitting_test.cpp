/*
** gate_pruning_and_splitting_test.cpp -- the steps of technology mapping
** before covering: the blocks kept as they are, outputs without loads
** dropped, gates of at most one input replaced by the muxes' direct
** selects, and logic blocks split into one block per fragment group.
*/
#include "lrcleanuptest.h"

#include <set>

#include "dbmain.h"
#include "lr/lrportequ.h"
#include "lr/lrtech.h"
#include "lr/lrtree.h"

namespace {

// Fixture whose helpers address ports by block and port type. Splitting and pruning move, drop and
// create ports, so the tests look a pin up again after each step instead of holding on to port
// ids.
class LrSplit : public LrCleanupTest {
protected:
    static uint32_t portOf(uint32_t b, uint32_t type) { return lrqPortBlockType(b, type); }
    // Gives lr0Net when the block has no port of the type. A missing pin then shows up as a failed
    // comparison with the expected net, and no net is read through a port that does not exist.
    static uint32_t netOf(uint32_t b, uint32_t type)
    {
        uint32_t p = lrqPortBlockType(b, type);
        return lrtPortExists(p) ? lroNetPort(p) : lr0Net;
    }
    /* Whether two equations agree on every assignment of the nets. */
    static bool same(uint32_t e0, uint32_t e1, const std::vector<uint32_t> &nets)
    {
        // The expected value comes from a callback, so evaluating e0 inside it under the
        // evaluator's current assignment turns a check of one equation into a comparison of two.
        return computes(e1, nets, [&](LrEvaluator &ev) { return ev.evalEqu(e0); });
    }
    /* The flattened equation of the block's output of the type. */
    static uint32_t equOf(uint32_t b, uint32_t type) { return lrBuildOutPortEqu(portOf(b, type), true); }
    // Walks the whole block list, whatever the block types. The tests therefore compare the count
    // before and after a step and do not expect an absolute number.
    static size_t liveBlocks()
    {
        size_t n = 0;
        for (uint32_t b = lrPT_.BlockFirst; lrtBlockExists(b); b = lrnBlock_(b)) n++;
        return n;
    }
};

} // namespace

// On KX_ORLEND1 the classes 1, 3, 4 and 5 count as a clock, while 0, 2 and 6 do not. The A2 answer
// depends on the family as well: class 1 gives true for both pins on KX_ORLEND1, but true for F1
// and false for A2 on KX_TARROX_2.
TEST_F(LrSplit, ClockOnF1OrA2)
{
    struct Case {
        uint8_t clock;     /* Clock class of the input's chip-database net */
        uint32_t family;   /* the part's family type */
        bool f1, a2;       /* the answers of the two tests */
    } cases[] = {
        {0, KX_ORLEND1, false, false}, {1, KX_ORLEND1, true, true},  {2, KX_ORLEND1, false, false},
        {3, KX_ORLEND1, true, true},   {4, KX_ORLEND1, true, true},  {5, KX_ORLEND1, true, true},
        {6, KX_ORLEND1, false, false}, {1, KX_TARROX_2, true, false}, {4, KX_TARROX_4, true, false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << "clock " << int(k.clock) << " family " << k.family);
        family(k.family);
        uint32_t c = named("c");
        // The clock class lives on the chip-database net, so the input has to be a named net that
        // has one. The plain net() tried after the loop has none and can never count as a clock.
        dbsNetClock(lrgNetDbNet(c), k.clock);
        uint32_t f = gate(LR_F, {{LR_PT_F1, c}}, {{LR_PT_FZ, net()}});
        uint32_t a = gate(LR_A, {{LR_PT_A2, c}}, {{LR_PT_AZ, net()}});
        EXPECT_EQ(lrtBlockF1OnClock(f), k.f1);
        EXPECT_EQ(lrtBlockA2OnClock(a), k.a2);
        // The A block has its clock on A2 and no F1 port at all, so the F1 test must answer false
        // even where the A2 test answers true.
        EXPECT_FALSE(lrtBlockF1OnClock(a));
        /* not a logic block */
        uint32_t pad = block(DB_MCELL_CLOCK);
        // The pad gets the same net on F1 as the logic block above, so a false answer can come
        // from nothing but the block type.
        in(pad, LR_PT_F1, c);
        EXPECT_FALSE(lrtBlockF1OnClock(pad));
    }
    /* a clock net without chip-database net, or no F1 at all */
    EXPECT_FALSE(lrtBlockF1OnClock(gate(LR_F, {{LR_PT_F1, net()}}, {})));
    EXPECT_FALSE(lrtBlockF1OnClock(gate(LR_F, {{LR_PT_F3, named("x")}}, {})));
}

// Three outputs are set up: dead has no load, used gets one from sink, and padNet has no load
// either but is driven by a block that is not logic. Just the first may go.
TEST_F(LrSplit, OutputsWithoutLoadsLeaveLogicBlocks)
{
    uint32_t x = named("x"), dead = net(), used = named("used"), padNet = net();
    uint32_t g = gate(LR_A | LR_F, {{LR_PT_A1, x}}, {{LR_PT_AZ, dead}, {LR_PT_FZ, used}});
    uint32_t padDriver = source(padNet);
    sink(used);
    lrStripUnusedOutputs();
    EXPECT_FALSE(lrtPortExists(portOf(g, LR_PT_AZ)));
    // The port must leave the net's side too. A driver still listed on the net would refer to a
    // port its block no longer has.
    EXPECT_FALSE(lrtPortExists(lrfNetOutPort(dead)));
    EXPECT_EQ(lroNetPort(portOf(g, LR_PT_FZ)), used);
    EXPECT_EQ(lrfNetOutPort(padNet), padDriver) << "a pad's driver stays";
}

TEST_F(LrSplit, FourFragmentBlockSplitsIntoFour)
{
    uint32_t x = named("x"), y = named("y"), p = named("p"), q = named("q"), clk = named("clk"), o = named("o");
    // One input per fragment plus the flip-flop clock, each on a net of its own. After the split
    // the first load of such a net therefore identifies the block that took over the fragment.
    uint32_t b = gate(LR_A | LR_F | LR_O | LR_Q, {{LR_PT_A1, x}, {LR_PT_F1, y}, {LR_PT_B1, p}, {LR_PT_C1, q}, {LR_PT_QC, clk}},
                      {{LR_PT_QZ, o}});
    size_t before = liveBlocks();
    EXPECT_EQ(lrSplitLogicBlock(b, false, false), b) << "the flip-flop block stays representative";
    // The A gate, the F gate and the mux each get a new block, while the flip-flop stays in b.
    // That makes three more blocks, not four.
    EXPECT_EQ(liveBlocks(), before + 3);
    uint32_t a = lroBlockInPort(lrfNetInPort(x)), f = lroBlockInPort(lrfNetInPort(y));
    uint32_t m = lroBlockInPort(lrfNetInPort(p));
    EXPECT_EQ(lrgBlockUsage(a), LR_A);
    EXPECT_EQ(lrgBlockUsage(f), LR_F);
    // The mux block also shows the F and A bits because it now has F1 and A1 pins, which bring in
    // the outputs of the gate blocks. An A or F bit on a mux block thus does not mean that it
    // still holds the original gate.
    EXPECT_EQ(lrgBlockUsage(m), LR_O | LR_F | LR_A);
    EXPECT_EQ(lrgBlockUsage(b) & (LR_Q | LR_O), LR_Q | LR_O);
    EXPECT_EQ(lroBlockInPort(lrfNetInPort(q)), m);
    /* the gate blocks drive new coverable nets read by the mux block */
    uint32_t az = netOf(a, LR_PT_AZ), fz = netOf(f, LR_PT_FZ), oz = netOf(m, LR_PT_OZ);
    // These nets exist in the network alone, so they have no chip-database net. They need a symbol
    // of their own so that equations can refer to them, and must be open to mapping.
    for (uint32_t n : {az, fz, oz}) {
        ASSERT_TRUE(lrtNetExists(n));
        EXPECT_TRUE(lrtNetCanTechMap(n));
        EXPECT_FALSE(lrtNetExists(lrgNetDbNet(n)));
        EXPECT_TRUE(lrtSymExists(lrfNetSym(n)));
    }
    EXPECT_EQ(netOf(m, LR_PT_A1), az);
    EXPECT_EQ(netOf(m, LR_PT_F1), fz);
    /* the flip-flop takes the mux output on C1, OP and OS on GND */
    EXPECT_EQ(netOf(b, LR_PT_C1), oz);
    // Splitting this single block sets bit 4 on the net between the mux and the flip-flop. A whole
    // splitting pass also clears the bit from nets that carried it before, as a later test checks.
    EXPECT_EQ(lrgNetFlags(oz) & 4, 4);
    EXPECT_EQ(netOf(b, LR_PT_OP), lrGndNet);
    EXPECT_EQ(netOf(b, LR_PT_OS), lrGndNet);
    // The clock and the output stay on b with their nets unchanged, whereas the A input has left
    // it.
    EXPECT_EQ(netOf(b, LR_PT_QC), clk);
    EXPECT_EQ(netOf(b, LR_PT_QZ), o);
    EXPECT_FALSE(lrtPortExists(portOf(b, LR_PT_A1)));
}

TEST_F(LrSplit, FragmentsMoveToANewBlock)
{
    uint32_t x = named("x"), y = named("y"), z = named("z");
    uint32_t b = gate(LR_A | LR_F, {{LR_PT_A1, x}, {LR_PT_A2, y}, {LR_PT_F1, y}}, {{LR_PT_FZ, z}});
    // Every input gets the terminal mark 7 so that moved and untouched ports can be told apart. A
    // port made on the new block must have no terminal (0xFFFFFFFF), and one that stays must keep
    // the 7.
    for (uint32_t p = lrfBlockInPort(b); lrtPortExists(p); p = lrnBlockInPort(p)) lrsPortDbTerm(p, 7);
    EXPECT_FALSE(lrtBlockExists(lrSplitBlockFragments(b, LR_O | LR_N, LR_PT_OZ, false, false)))
        << "no fragment of the mask: no block";
    size_t before = liveBlocks();
    // The counter starts from a known value other than zero, so both an unwanted count and an
    // unwanted reset would show.
    lrNumCoverableNets = 5;
    // The last two arguments are the keep mode and the count mode. Counting is on here, yet the
    // block already has an FZ output on z that simply moves along, so the counter stays at 5.
    uint32_t f = lrSplitBlockFragments(b, LR_F, LR_PT_FZ, true, true);
    EXPECT_EQ(lrNumCoverableNets, 5u) << "no new net, nothing counted";
    ASSERT_TRUE(lrtBlockExists(f));
    EXPECT_EQ(liveBlocks(), before + 1);
    EXPECT_EQ(lrgBlockUsage(f), LR_F);
    EXPECT_EQ(lrgBlockType(f), (uint32_t)DB_MCELL_LOGIC);
    EXPECT_EQ(netOf(f, LR_PT_FZ), z) << "the block's own FZ moves; no new net";
    EXPECT_EQ(lrgPortDbTerm(portOf(f, LR_PT_F1)), 0xFFFFFFFFu);
    EXPECT_EQ(lrgPortDbTerm(portOf(b, LR_PT_A1)), 7u);
    EXPECT_FALSE(lrtPortExists(portOf(b, LR_PT_F1)));
    /* keep mode: y feeds a port that moved and one that stayed */
    EXPECT_EQ(lrgNetRoot(y), 2u);
    // Roots are given just to nets shared between the moved and the remaining part. y feeds F1,
    // which moved, and A2, which stayed, so it gets 2; x feeds A1 alone and z is an output, so
    // both keep 0.
    EXPECT_EQ(lrgNetRoot(x), 0u);
    EXPECT_EQ(lrgNetRoot(z), 0u);
    /* the A part: a new AZ output on a new net, counted in count mode */
    lrNumCoverableNets = 5;
    // The block has no AZ output, so this split must create one and a net for it. With count mode
    // on, that one new net takes the counter from 5 to 6.
    uint32_t a = lrSplitBlockFragments(b, LR_A, LR_PT_AZ, false, true);
    EXPECT_EQ(lrNumCoverableNets, 6u);
    ASSERT_TRUE(lrtBlockExists(a));
    uint32_t az = netOf(a, LR_PT_AZ);
    ASSERT_TRUE(lrtNetExists(az));
    EXPECT_EQ(lrgNetSuffix(az), 1u);
    EXPECT_TRUE(lrtNetCanTechMap(az));
    // With the F inputs moved by the first split and the A inputs by the second, no input may be
    // left behind on b.
    EXPECT_FALSE(lrtPortExists(lrfBlockInPort(b)));
}

TEST_F(LrSplit, UntouchableBlocksAreMarked)
{
    struct Case {
        const char *what;
        uint32_t family;
        uint8_t clock;          /* Clock class of the net c */
        uint32_t debug;         /* lrDebugMask */
        std::vector<std::pair<uint32_t, int>> ins;  /* input type, net: 0 GND, 1 VCC, 2 x, 3 y, 4 c */
        int q2z;                /* Q2Z output: -1 none, else its net as above (5 a net without loads) */
        uint16_t bits;          /* DontTouch bits set */
    } cases[] = {
        {"OP on a real signal", KX_TARROX_2, 0, 0, {{LR_PT_OP, 2}, {LR_PT_OS, 3}}, -1, 0x001},
        {"MP on a real signal", KX_TARROX_2, 0, 0, {{LR_PT_MP, 3}}, -1, 0x001},
        {"NP on a real signal", KX_TARROX_2, 0, 0, {{LR_PT_NP, 2}}, -1, 0x001},
        {"OP, MP and NP on constants", KX_TARROX_2, 0, 0, {{LR_PT_OP, 0}, {LR_PT_MP, 1}, {LR_PT_NP, 0}}, -1, 0},
        {"F1 on a clock", KX_TARROX_2, 4, 0, {{LR_PT_F1, 4}}, -1, 0x008},
        {"A2 on a clock, family 1", KX_ORLEND1, 3, 0, {{LR_PT_A2, 4}}, -1, 0x010},
        {"A2 on a clock, family 6", KX_TARROX_2, 3, 0, {{LR_PT_A2, 4}}, -1, 0},
        {"a data pair of two signals, debug bit", KX_TARROX_2, 0, 0x2000, {{LR_PT_D1, 2}, {LR_PT_D2, 3}}, -1, 0x020},
        {"a data pair of two signals, no debug bit", KX_TARROX_2, 0, 0, {{LR_PT_D1, 2}, {LR_PT_D2, 3}}, -1, 0},
        {"a data pair with a constant", KX_TARROX_2, 0, 0x2000, {{LR_PT_C1, 2}, {LR_PT_C2, 1}}, -1, 0},
        {"Q2Z on a real net", KX_ORLEND1, 0, 0, {}, 2, 0x100},
        {"Q2Z on GND", KX_ORLEND1, 0, 0, {}, 0, 0},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        // Each case starts from a fresh network, so the pass sees just the one logic block of the
        // case and no marks of an earlier one.
        lrClose();
        lrInit();
        family(k.family);
        lrDebugMask = k.debug;
        uint32_t c = named("c");
        dbsNetClock(lrgNetDbNet(c), k.clock);
        // The order has to match the net numbers used in the table: 0 is GND, 1 is VCC, then x, y
        // and c.
        uint32_t nets[] = {lrGndNet, lrVccNet, named("x"), named("y"), c};
        uint32_t b = block(DB_MCELL_LOGIC, LR_O);
        // A bit that none of the cases expects is set beforehand to prove that marking adds to the
        // field. OP on x must give 0x40 | 0x001 = 0x41, and a case without a reason must leave
        // 0x40.
        lrsBlockDontTouch(b, 0x40);
        for (auto [type, n] : k.ins) in(b, type, nets[n]);
        if (k.q2z >= 0) out(b, LR_PT_Q2Z, nets[k.q2z]);
        lrMarkDontTouchBlocks();
        EXPECT_EQ(lrgBlockDontTouch(b), 0x40 | k.bits) << "bits are added to those the block has";
        // The debug mask is global and would otherwise carry the 0x2000 bit of a case into the
        // tests that run later.
        lrDebugMask = 0;
    }
}

TEST_F(LrSplit, GatesOfAtMostOneInputArePruned)
{
    /* The F step runs on every block using a mux, F or not: a block
       without F input gets the constant selects too. */
    struct Case {
        const char *what;
        uint16_t usage;
        std::vector<std::pair<uint32_t, int>> ins;   /* input type, net: 0 x, 1 p, 2 q, 3 r, 4 s */
        std::vector<uint32_t> outs;                 /* output types, each on a net of its own */
        // The A or F bit disappears when the gate is replaced by a select input and stays when the
        // gate has to be kept.
        uint16_t usageAfter;
        std::vector<std::pair<uint32_t, int>> after;  /* inputs afterwards: type, net (-1 GND) */
    } cases[] = {
        {"an A gate without input, O used", LR_A | LR_O, {{LR_PT_B1, 1}, {LR_PT_D1, 2}}, {LR_PT_OZ}, LR_O,
         {{LR_PT_OP, -1}, {LR_PT_MP, -1}, {LR_PT_B1, 1}, {LR_PT_D1, 2}}},
        {"one plain A input becomes OS", LR_A | LR_O, {{LR_PT_A3, 0}, {LR_PT_B1, 1}, {LR_PT_D1, 2}}, {LR_PT_OZ}, LR_O,
         {{LR_PT_OP, -1}, {LR_PT_OS, 0}, {LR_PT_MP, -1}, {LR_PT_B1, 1}, {LR_PT_D1, 2}}},
        {"one inverting A input without NZ: the halves swap", LR_A | LR_O, {{LR_PT_A2, 0}, {LR_PT_B1, 1}, {LR_PT_D1, 2}},
         {LR_PT_OZ}, LR_O, {{LR_PT_OP, -1}, {LR_PT_OS, 0}, {LR_PT_MP, -1}, {LR_PT_D1, 1}, {LR_PT_B1, 2}}},
        {"one inverting A input with NZ keeps its A gate", LR_A | LR_O | LR_N,
         {{LR_PT_A2, 0}, {LR_PT_B1, 1}, {LR_PT_D1, 2}}, {LR_PT_OZ, LR_PT_NZ}, LR_A | LR_O | LR_N,
         {{LR_PT_A2, 0}, {LR_PT_MP, -1}, {LR_PT_NP, -1}, {LR_PT_B1, 1}, {LR_PT_D1, 2}}},
        {"two A inputs stay", LR_A | LR_O, {{LR_PT_A1, 0}, {LR_PT_A3, 3}, {LR_PT_B1, 1}}, {LR_PT_OZ}, LR_A | LR_O,
         {{LR_PT_A1, 0}, {LR_PT_A3, 3}, {LR_PT_MP, -1}, {LR_PT_B1, 1}}},
        {"an AZ output keeps the A gate", LR_A | LR_O, {{LR_PT_A1, 0}, {LR_PT_B1, 1}}, {LR_PT_OZ, LR_PT_AZ},
         LR_A | LR_O, {{LR_PT_A1, 0}, {LR_PT_MP, -1}, {LR_PT_B1, 1}}},
        {"an OS input keeps the A gate", LR_A | LR_O, {{LR_PT_A1, 0}, {LR_PT_OS, 3}, {LR_PT_B1, 1}}, {LR_PT_OZ},
         LR_A | LR_O, {{LR_PT_A1, 0}, {LR_PT_OS, 3}, {LR_PT_MP, -1}, {LR_PT_B1, 1}}},
        {"one F input feeding both muxes", LR_A | LR_F | LR_O | LR_N,
         {{LR_PT_A1, 1}, {LR_PT_A3, 3}, {LR_PT_F1, 0}, {LR_PT_B1, 1}, {LR_PT_C1, 2}, {LR_PT_D1, 3}, {LR_PT_E1, 4}},
         {LR_PT_OZ, LR_PT_NZ}, LR_A | LR_O | LR_N,
         {{LR_PT_A1, 1}, {LR_PT_A3, 3}, {LR_PT_NS, 0}, {LR_PT_MS, 0}, {LR_PT_MP, -1}, {LR_PT_NP, -1}, {LR_PT_B1, 1},
          {LR_PT_C1, 2}, {LR_PT_D1, 3}, {LR_PT_E1, 4}}},
        {"one inverting F input feeding the N mux only", LR_F | LR_N, {{LR_PT_F4, 0}, {LR_PT_D1, 3}, {LR_PT_E1, 4}},
         {LR_PT_NZ}, LR_N, {{LR_PT_NS, 0}, {LR_PT_NP, -1}, {LR_PT_E1, 3}, {LR_PT_D1, 4}}},
        {"an F gate without input", LR_F | LR_O, {{LR_PT_B1, 1}, {LR_PT_C1, 2}}, {LR_PT_OZ}, LR_O,
         {{LR_PT_OP, -1}, {LR_PT_MP, -1}, {LR_PT_B1, 1}, {LR_PT_C1, 2}}},
        {"an F input read by no mux: only the constant selects", LR_F | LR_N, {{LR_PT_F1, 0}, {LR_PT_D1, 3}, {LR_PT_E1, 3}},
         {LR_PT_NZ}, LR_N, {{LR_PT_NP, -1}, {LR_PT_D1, 3}, {LR_PT_E1, 3}}},
        {"two F inputs stay", LR_F | LR_N, {{LR_PT_F1, 0}, {LR_PT_F3, 1}, {LR_PT_D1, 3}}, {LR_PT_NZ}, LR_F | LR_N,
         {{LR_PT_F1, 0}, {LR_PT_F3, 1}, {LR_PT_D1, 3}}},
        {"an NS input keeps the F gate", LR_F | LR_N, {{LR_PT_F1, 0}, {LR_PT_NS, 1}, {LR_PT_D1, 3}}, {LR_PT_NZ},
         LR_F | LR_N, {{LR_PT_F1, 0}, {LR_PT_NS, 1}, {LR_PT_D1, 3}}},
        {"both gates of one input each", LR_A | LR_F | LR_O, {{LR_PT_A1, 3}, {LR_PT_F1, 0}, {LR_PT_B1, 1}, {LR_PT_C1, 2}},
         {LR_PT_OZ}, LR_O, {{LR_PT_MS, 0}, {LR_PT_MP, -1}, {LR_PT_OP, -1}, {LR_PT_OS, 3}, {LR_PT_B1, 1}, {LR_PT_C1, 2}}},
    };
    // Take the inverting A input: before, x is on A2 with p on B1 and q on D1. Afterwards x drives
    // OS without inversion, so p and q must change places, or the mux would pick the wrong one for
    // each value of x. In the case with NZ the N mux is in use too, and there the gate stays.
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        lrClose();
        lrInit();
        uint32_t nets[] = {named("x"), named("p"), named("q"), named("r"), named("s")};
        uint32_t b = block(DB_MCELL_LOGIC, k.usage);
        for (auto [type, n] : k.ins) in(b, type, nets[n]);
        std::vector<uint32_t> outNets, before;
        for (uint32_t type : k.outs) {
            uint32_t o = named("o");
            outNets.push_back(o);
            out(b, type, o);
            // Each output gets a load, so the cases are about outputs that are really read.
            sink(o);
            // The equation is built twice. One copy is stored on the net, where pruning can reach
            // it, and the other is kept aside as the reference for the comparison afterwards.
            lrInsertNetEqu(o, lrBuildOutPortEqu(portOf(b, type), true));
            before.push_back(equOf(b, type));
        }
        lrPruneGates();
        EXPECT_EQ(lrgBlockUsage(b), k.usageAfter);
        // Multisets ignore the order of the ports in the block's list but still count duplicates,
        // so a select added twice fails as surely as a missing one.
        std::multiset<std::pair<uint32_t, uint32_t>> want, got;
        for (auto [type, n] : k.after) want.insert({type, n < 0 ? lrGndNet : nets[n]});
        for (uint32_t p = lrfBlockInPort(b); lrtPortExists(p); p = lrnBlockInPort(p)) got.insert({lrgPortType(p), lroNetPort(p)});
        EXPECT_EQ(got, want);
        // The equations are compared over all five nets and not just those of the case, so a
        // result that came to depend on a wrong net would differ.
        std::vector<uint32_t> all(std::begin(nets), std::end(nets));
        for (size_t i = 0; i < k.outs.size(); i++) {
            // The function is checked in two places: the equation stored on the net and one built
            // afresh from the ports. This catches a pruning that rewires the block correctly but
            // leaves the stored equation behind, or the reverse.
            EXPECT_TRUE(same(before[i], lrfNetEqu(outNets[i]), all)) << "the output keeps its function";
            EXPECT_TRUE(same(before[i], equOf(b, k.outs[i]), all));
        }
    }
}

TEST_F(LrSplit, PruningSkipsClockedGatesAndOtherBlocks)
{
    // The family matters here, since A2 on a clock is recognised on KX_ORLEND1 and not on the
    // KX_TARROX families of the tables above.
    family(KX_ORLEND1);
    uint32_t c = named("c"), p = named("p"), q = named("q");
    dbsNetClock(lrgNetDbNet(c), 1);
    // Both gates have a single input and would be pruned if it were not a clock. The marking pass
    // is not run in this test, so pruning has to find the clock by itself.
    uint32_t f1 = gate(LR_F | LR_N, {{LR_PT_F1, c}, {LR_PT_D1, p}, {LR_PT_E1, q}}, {{LR_PT_NZ, named("n")}});
    uint32_t a2 = gate(LR_A | LR_O, {{LR_PT_A2, c}, {LR_PT_B1, p}}, {{LR_PT_OZ, named("o")}});
    // The block claims to use the O mux, which would bring it constant selects if it were logic.
    // The missing OP at the end shows that its type kept it out.
    uint32_t pad = block(DB_MCELL_CLOCK, LR_O);
    in(pad, LR_PT_B1, p);
    lrPruneGates();
    EXPECT_EQ(lrgBlockUsage(f1), LR_F | LR_N);
    EXPECT_TRUE(lrtPortExists(portOf(f1, LR_PT_F1)));
    EXPECT_EQ(lrgBlockUsage(a2), LR_A | LR_O);
    EXPECT_TRUE(lrtPortExists(portOf(a2, LR_PT_A2)));
    EXPECT_FALSE(lrtPortExists(portOf(pad, LR_PT_OP)));
}

TEST_F(LrSplit, RemoveGateInputs)
{
    uint32_t x = named("x"), y = named("y");
    uint32_t b = gate(LR_A | LR_F | LR_O,
                      {{LR_PT_A1, x}, {LR_PT_A6, y}, {LR_PT_F2, x}, {LR_PT_F5, y}, {LR_PT_B1, x}, {LR_PT_OS, y}}, {});
    // A1 and A6 stand for the range of A inputs, and F2 and F5 for the F side. The inputs left
    // over, B1 and OS, belong to the mux and must survive both calls.
    removeInPortsOfUsage(b, LR_A);
    EXPECT_FALSE(lrtPortExists(portOf(b, LR_PT_A1)));
    EXPECT_FALSE(lrtPortExists(portOf(b, LR_PT_A6)));
    EXPECT_TRUE(lrtPortExists(portOf(b, LR_PT_F2)));
    removeInPortsOfUsage(b, LR_F);
    EXPECT_FALSE(lrtPortExists(portOf(b, LR_PT_F2)));
    EXPECT_FALSE(lrtPortExists(portOf(b, LR_PT_F5)));
    EXPECT_TRUE(lrtPortExists(portOf(b, LR_PT_B1)));
    EXPECT_TRUE(lrtPortExists(portOf(b, LR_PT_OS)));
    // The argument must be exactly LR_A or LR_F. Even the two combined are refused with an exit,
    // so a caller has to remove the gates one at a time.
    for (uint16_t frag : {(uint16_t)LR_O, (uint16_t)LR_N, (uint16_t)LR_Q, (uint16_t)(LR_A | LR_F)})
        EXPECT_EQ(exitText([&] { removeInPortsOfUsage(b, frag); }), "lr: removeInPortsOfUsage: wrong fragment");
}

TEST_F(LrSplit, WhatRemainsOfASplitBlock)
{
    enum { NONE, FF, MUX, A, F };
    struct Case {
        const char *what;
        uint16_t usage;
        std::vector<std::pair<uint32_t, int>> ins;  /* input type, net: -1 GND, else x, y, p, q */
        std::vector<uint32_t> outs;
        // The flip-flop block comes first, then the mux block, then a gate that is the sole
        // fragment. Two gates without a mux have no single block to stand for them, so the result
        // is no block.
        int result;                 /* the block returned */
        uint32_t muxOut;            /* the mux block's output type */
        bool f1, a1;                /* the mux block reads the gate blocks */
    } cases[] = {
        {"A, F and O without flip-flop", LR_A | LR_F | LR_O, {{LR_PT_A1, 0}, {LR_PT_F1, 1}, {LR_PT_B1, 2}}, {LR_PT_OZ},
         MUX, LR_PT_OZ, true, true},
        {"F and N: the mux block drives NZ", LR_F | LR_N, {{LR_PT_F1, 1}, {LR_PT_D1, 2}}, {LR_PT_NZ}, MUX, LR_PT_NZ,
         true, false},
        {"a flip-flop gives its mux block an OZ", LR_N | LR_Q, {{LR_PT_D1, 2}, {LR_PT_QC, 3}}, {LR_PT_QZ}, FF,
         LR_PT_OZ, false, false},
        {"the A gate alone", LR_A, {{LR_PT_A1, 0}}, {LR_PT_AZ}, A, 0, false, false},
        {"the F gate alone", LR_F, {{LR_PT_F3, 1}}, {LR_PT_FZ}, F, 0, false, false},
        {"two gates, no mux", LR_A | LR_F, {{LR_PT_A1, 0}, {LR_PT_F1, 1}}, {LR_PT_AZ, LR_PT_FZ}, NONE, 0, false,
         false},
        {"NP and MP on GND: the F gate is not read", LR_F | LR_O | LR_N,
         {{LR_PT_F1, 1}, {LR_PT_NP, -1}, {LR_PT_MP, -1}, {LR_PT_B1, 2}}, {LR_PT_OZ, LR_PT_FZ}, MUX, LR_PT_OZ, false,
         false},
        {"NP alone on GND: the F gate is read", LR_F | LR_O | LR_N, {{LR_PT_F1, 1}, {LR_PT_NP, -1}, {LR_PT_B1, 2}},
         {LR_PT_OZ}, MUX, LR_PT_OZ, true, false},
        {"OP on GND: the A gate is not read", LR_A | LR_O, {{LR_PT_A1, 0}, {LR_PT_OP, -1}, {LR_PT_B1, 2}},
         {LR_PT_OZ, LR_PT_AZ}, MUX, LR_PT_OZ, false, false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        lrClose();
        lrInit();
        uint32_t nets[] = {named("x"), named("y"), named("p"), named("q")};
        uint32_t b = block(DB_MCELL_LOGIC, k.usage);
        for (auto [type, n] : k.ins) in(b, type, n < 0 ? lrGndNet : nets[n]);
        for (uint32_t type : k.outs) out(b, type, named("o"));
        uint32_t r = lrSplitLogicBlock(b, false, false);
        // Finds the block that now reads a net through the net's first load. This works because no
        // case puts the same signal on two inputs.
        auto owner = [&](int n) { return lroBlockInPort(lrfNetInPort(nets[n])); };
        // In each case with a mux, net p sits on one of its data inputs, so the block that reads p
        // after the split is the mux block.
        uint32_t m = k.muxOut ? (k.usage & LR_Q ? lroBlockInPort(lrfNetInPort(nets[2])) : owner(2)) : lr0Block;
        switch (k.result) {
        case NONE: EXPECT_FALSE(lrtBlockExists(r)); break;
        case FF: EXPECT_EQ(r, b); break;
        case MUX: EXPECT_EQ(r, m); break;
        case A: EXPECT_EQ(r, owner(0)); break;
        case F: EXPECT_EQ(r, owner(1)); break;
        }
        // Without a mux, m is lr0Block and there are no ports to look at.
        if (!k.muxOut) continue;
        EXPECT_TRUE(lrtPortExists(portOf(m, k.muxOut)));
        // Checked in both directions, because a gate input left on a mux whose selects are tied
        // off would be a needless load. With NP and MP both on GND, F1 must be absent; with NP
        // alone on GND the O mux still uses F, so F1 must be there.
        EXPECT_EQ(lrtPortExists(portOf(m, LR_PT_F1)), k.f1);
        EXPECT_EQ(lrtPortExists(portOf(m, LR_PT_A1)), k.a1);
        if (k.f1) {
            // Having the pin is not enough: it must be on the very net that the gate's new block
            // drives, or the original select would be lost.
            EXPECT_EQ(netOf(m, LR_PT_F1), netOf(owner(1), LR_PT_FZ));
        }
        if (k.a1) {
            EXPECT_EQ(netOf(m, LR_PT_A1), netOf(owner(0), LR_PT_AZ));
        }
        // The usage bits must follow the pins, so a mux block that does not read a gate must not
        // claim that fragment.
        EXPECT_EQ((lrgBlockUsage(m) & LR_F) != 0, k.f1);
        EXPECT_EQ((lrgBlockUsage(m) & LR_A) != 0, k.a1);
    }
}

TEST_F(LrSplit, SplittingPassLeavesProtectedAndNewBlocks)
{
    uint32_t x = named("x"), y = named("y"), p = named("p"), q = named("q"), clk = named("clk");
    // clk serves two purposes. On QC of the first block it does not prevent a split, while on F1
    // of onClock it makes that block untouchable.
    dbsNetClock(lrgNetDbNet(clk), 4);
    uint32_t b = gate(LR_A | LR_F | LR_O | LR_Q, {{LR_PT_A1, x}, {LR_PT_F1, y}, {LR_PT_B1, p}, {LR_PT_C1, q}, {LR_PT_QC, clk}},
                      {{LR_PT_QZ, named("o1")}});
    uint32_t onClock = gate(LR_F | LR_N, {{LR_PT_F1, clk}, {LR_PT_F3, x}, {LR_PT_D1, p}}, {{LR_PT_NZ, named("o2")}});
    uint32_t zeb = gate(LR_A | LR_O, {{LR_PT_A1, x}, {LR_PT_A3, y}, {LR_PT_B1, p}}, {{LR_PT_OZ, named("o3")}});
    // This block and the next have the same inputs and could both be split. Each is held back by a
    // different mark, the buffer flag here and a DontTouch bit on the other.
    lrsBlockZebIBuffer(zeb, 1);
    uint32_t frozen = gate(LR_A | LR_O, {{LR_PT_A1, x}, {LR_PT_A3, y}, {LR_PT_B1, p}}, {{LR_PT_OZ, named("o4")}});
    lrsBlockDontTouch(frozen, 0x80);
    uint32_t marked = named("m");
    // The bit is set by hand on a net that no split touches, so finding it clear afterwards shows
    // that the pass removes old marks.
    lrsNetFlags(marked, 0x04);
    // Marking has to come before the splitting pass, which leaves alone the blocks that carry a
    // DontTouch bit. The 0x80 given to frozen survives because marking adds bits.
    lrMarkDontTouchBlocks();
    EXPECT_EQ(lrgBlockDontTouch(onClock), 0x08);
    size_t before = liveBlocks();
    lrSplitLogicBlocks();
    EXPECT_EQ(liveBlocks(), before + 3) << "the four-fragment block makes three blocks, which are not split again";
    EXPECT_EQ(lrgNetFlags(marked) & 4, 0);
    // A kept block must still exist and still have its output, which a split would have moved to
    // another block or destroyed.
    for (uint32_t kept : {onClock, zeb, frozen}) {
        ASSERT_TRUE(lrtBlockExists(kept));
        EXPECT_TRUE(lrtPortExists(lrfBlockOutPort(kept)));
    }
    EXPECT_EQ(lrgBlockUsage(onClock), LR_F | LR_N);
    EXPECT_EQ(netOf(onClock, LR_PT_F1), clk);
    EXPECT_EQ(lrgBlockUsage(b) & LR_A, 0) << "the port usages are worked out again";
    EXPECT_TRUE(lrgBlockUsage(b) & LR_Q);
}

/* Blocks split away (no flip-flop) free their ids for the blocks the next
   splits make; the walk still ends at the block that was last. */
TEST_F(LrSplit, SplittingPassOverDestroyedBlocks)
{
    uint32_t x = named("x"), y = named("y"), p = named("p");
    // Each block holds two gates of two inputs and a mux but no flip-flop, so nothing stays in the
    // original and it is destroyed.
    for (int i = 0; i < 3; i++)
        gate(LR_A | LR_F | LR_O, {{LR_PT_A1, x}, {LR_PT_A3, y}, {LR_PT_F1, y}, {LR_PT_F3, p}, {LR_PT_B1, p}},
             {{LR_PT_OZ, named("o")}});
    size_t before = liveBlocks();
    lrSplitLogicBlocks();
    // Each of the three blocks gives way to an A, an F and a mux block, a gain of two, so the
    // total grows by 3 * 2 = 6.
    EXPECT_EQ(liveBlocks(), before + 6);
    for (uint32_t b = lrPT_.BlockFirst; lrtBlockExists(b); b = lrnBlock_(b)) {
        uint16_t u = lrgBlockUsage(b);
        // Gate blocks must have exactly one usage bit. Mux blocks are tested for the O bit alone,
        // because their A1 and F1 pins add the A and F bits. An original left unsplit would also
        // pass here, but not the count above.
        EXPECT_TRUE(u == LR_A || u == LR_F || (u & LR_O)) << u;
    }
}
