/*
** fragment_port_rewrites_test.cpp -- single-wire flip-flops paired with
** free mux or AND blocks, N-mux blocks of one F function merged, the
** fast AND input choice and the polarity swap of an AND input.
*/
#include "lrnettest.h"
#include "lrtest.h"

#include <algorithm>
#include <functional>
#include <set>
#include <utility>

#include "db/dbbuilddesign.h"
#include "db/dbregister.h"
#include "dbmain.h"
#include "lr/lrmports.h"
#include "lr/lrportequ.h"
#include "lr/lrports.h"
#include "lr/lrstore.h"

namespace {

// Each test builds a small network from nets, blocks and typed ports, runs one rewrite on it and
// checks which port types, nets, usages and cells remain. The network and the port definitions in
// dbIndexedMports are global, so handles such as a block or port number are good only for the
// network they were made in, and some table tests restart the network for each case. Inputs,
// outputs and, where a test sets them, net equations must be in place before the pass runs.
// LrFastInputs extends the plain fixture with delays for the tests that compare AND inputs by
// speed.
class LrPorts : public LrNetTest {};

} // namespace

TEST_F(LrPorts, SingleWireFlipFlopsPairWithFreeBlocks)
{
    // MUX expects the flip-flop to share a cell with the N|F block, ANDS with one or two A/F
    // blocks, and NONE expects no cell at all.
    enum Kind { MUX, ANDS, NONE };
    struct Case {
        const char *what;
        uint8_t inv;       /* the data literal inverted */
        bool constant;     /* the data is the constant 1 */
        uint16_t ffDontTouch;
        int nf, af;        /* free N|F and A/F blocks */
        Kind kind;
        // How many A/F blocks must join the flip-flop's cell; it matters for ANDS only.
        int andsTaken;
    } cases[] = {
        {"as many A/F as N|F blocks: the mux", 0, false, 0, 1, 1, MUX, 0},
        {"inverted data on the second inputs", 1, false, 0, 1, 0, MUX, 0},
        {"more A/F blocks: two ANDs", 0, false, 0, 0, 2, ANDS, 2},
        {"one A/F block left: taken alone, inverted", 1, false, 0, 0, 1, ANDS, 1},
        {"constant data is not paired", 0, true, 0, 1, 1, NONE, 0},
        {"a don't-touch flip-flop is not paired", 0, false, 0x100, 1, 1, NONE, 0},
        {"no free N|F block: not paired", 0, false, 0, 0, 0, NONE, 0},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        // A fresh network for each case keeps blocks left free by an earlier case from being
        // picked as partners. All handles are therefore made after this point.
        lrClose();
        lrInit();
        uint32_t d = net(), q = net(), clk = net(), x = net();
        std::vector<uint32_t> nfs, afs;
        for (int i = 0; i < k.nf; i++) nfs.push_back(block(1, LR_N | LR_F));
        uint32_t ff = block(1, LR_Q);
        lrsBlockDontTouch(ff, k.ffDontTouch);
        in(ff, LR_PT_QC, clk);
        in(ff, LR_PT_A1, d);
        out(ff, LR_PT_QZ, q);
        // The A1 input on x makes a move to the F gate visible: a block that changes gates shows
        // the same net on F1 instead.
        for (int i = 0; i < k.af; i++) {
            afs.push_back(block(1, LR_A));
            in(afs.back(), LR_PT_A1, x);
        }
        // The equation of q decides whether the data is a plain, inverted or constant literal. The
        // A1 port stays on d in every case, so the constant case differs from the first one only
        // here.
        uint32_t sym = k.constant ? lrOneSym : lrfNetSym(d);
        lrInsertNetEqu(q, lrNewEqu(lrfNetSym(q), lrNewLitOp(sym, k.inv)));
        TypeNets before = inputs(ff);

        lrPairFfsWithMuxes();

        uint16_t cell = lroCellBlock(ff);
        // A rejected flip-flop must be left exactly as built: no cell, the data still on A1 and
        // the usage still LR_Q alone.
        if (k.kind == NONE) {
            EXPECT_FALSE(lrtCellExists(cell));
            EXPECT_EQ(inputs(ff), before);
            EXPECT_EQ(lrgBlockUsage(ff), LR_Q);
            continue;
        }
        ASSERT_TRUE(lrtCellExists(cell));
        // Inverted data goes to the even-numbered inputs, so the inversion happens at the mux
        // input: with inv 1 the net d lands on B2 and C2 instead of B1 and C1.
        uint32_t p1 = k.inv ? LR_PT_B2 : LR_PT_B1, p2 = k.inv ? LR_PT_C2 : LR_PT_C1;
        uint32_t p3 = k.inv ? LR_PT_D2 : LR_PT_D1, p4 = k.inv ? LR_PT_E2 : LR_PT_E1;
        if (k.kind == MUX) {
            // B and C both carry d, so the F gate, which belongs to the partner, cannot change the
            // result. A1 on ground holds the output mux on the B and C side.
            EXPECT_EQ(inputs(ff), (TypeNets{{LR_PT_QC, clk}, {p1, d}, {p2, d}, {LR_PT_A1, lrGndNet}}));
            EXPECT_EQ(lrgBlockUsage(ff), 41);
            EXPECT_EQ(lroCellBlock(nfs[0]), cell);
            // The 66 is the partner's LR_N | LR_F. It can be added to the flip-flop's 41 because
            // the two blocks share no fragment of the cell.
            EXPECT_EQ(lrgCellUsage(cell), 41 + 66);
        } else {
            // With d on all four mux data inputs the result depends on neither the A nor the F
            // gate. No input is tied to ground, and both gates are left for the AND blocks.
            EXPECT_EQ(inputs(ff), (TypeNets{{LR_PT_QC, clk}, {p1, d}, {p2, d}, {p3, d}, {p4, d}}));
            EXPECT_EQ(lrgBlockUsage(ff), 104);
            EXPECT_EQ(lroCellBlock(afs[0]), cell);
            EXPECT_EQ(lrgBlockUsage(afs[0]), LR_A);
            EXPECT_EQ(inputs(afs[0]), (TypeNets{{LR_PT_A1, x}}));
            // A cell has one A gate, so the second AND block has to become an F block and its A1
            // input turns into F1.
            if (k.andsTaken == 2) {
                EXPECT_EQ(lroCellBlock(afs[1]), cell);
                EXPECT_EQ(lrgBlockUsage(afs[1]), LR_F);
                EXPECT_EQ(inputs(afs[1]), (TypeNets{{LR_PT_F1, x}}));
            }
            // Two partners add LR_A | LR_F, which is 3, giving 107; a single one adds LR_A, giving
            // 105.
            EXPECT_EQ(lrgCellUsage(cell), 104 + (k.andsTaken == 2 ? 3 : 1));
        }
    }
}

// Two N muxes steered by the same F gate fit in one block: the muxes of src move from the D and E
// inputs to B and C, and its output changes from NZ to OZ.
TEST_F(LrPorts, NMuxBlocksOfOneFFunctionMerge)
{
    /* dst first in list order, so it is the block that finds src */
    uint32_t x = net(), a = net(), b = net(), c = net(), e = net(), s = net(), n1 = net(), n2 = net();
    uint32_t dst = block(1, LR_N | LR_F), src = block(1, LR_N | LR_F);
    // Identical F1 and NS inputs give both blocks the same F function and select, which is what
    // makes them candidates for a merge.
    for (uint32_t k : {dst, src}) {
        in(k, LR_PT_F1, x);
        in(k, LR_PT_NS, s);
    }
    in(dst, LR_PT_D1, b);
    in(dst, LR_PT_E1, c);
    uint32_t dz = out(dst, LR_PT_NZ, n2);
    in(src, LR_PT_D1, a);
    in(src, LR_PT_D2, b);
    in(src, LR_PT_E1, c);
    in(src, LR_PT_E2, e);
    uint32_t sz = out(src, LR_PT_NZ, n1);
    const std::vector<uint32_t> leaves = {x, a, b, c, e, s};
    // Tabulates an equation over all 64 settings of the six leaves. Bit i of m is the value of
    // leaves[i], so m = 5 sets x and b and clears the rest. Two equations of different shape
    // compare equal when their tables do.
    auto values = [&](uint32_t equ) {
        std::vector<bool> v;
        LrEvaluator ev(1);
        for (uint32_t m = 0; m < (1u << leaves.size()); m++) {
            for (size_t i = 0; i < leaves.size(); i++) ev.set(leaves[i], (m >> i) & 1);
            v.push_back(ev.evalEqu(equ));
        }
        return v;
    };
    // Both tables are taken before the merge, since src is gone afterwards. The port sz survives
    // it, so the same handle can be used for the second reading.
    std::vector<bool> srcBefore = values(lrBuildOutPortEqu(sz, true));
    std::vector<bool> dstBefore = values(lrBuildOutPortEqu(dz, true));

    lrMergeMuxPairs();

    EXPECT_FALSE(lrTestIsLive(lrClassBlock, src));
    // D1, D2, E1 and E2 of src arrive as B1, B2, C1 and C2, while the F1 and NS inputs dst already
    // had serve both muxes. The added A1 on ground makes OZ pass the B and C side.
    EXPECT_EQ(inputs(dst), (TypeNets{{LR_PT_F1, x},
                                     {LR_PT_NS, s},
                                     {LR_PT_D1, b},
                                     {LR_PT_E1, c},
                                     {LR_PT_B1, a},
                                     {LR_PT_B2, b},
                                     {LR_PT_C1, c},
                                     {LR_PT_C2, e},
                                     {LR_PT_A1, lrGndNet}}));
    EXPECT_EQ(lrgBlockUsage(dst), 99);
    // The output port itself moves and is retyped, staying on n1, so the loads of that net need no
    // change.
    EXPECT_EQ(lroBlockOutPort(sz), dst);
    EXPECT_EQ(lrgPortType(sz), LR_PT_OZ);
    EXPECT_EQ(lroNetPort(sz), n1);
    /* both outputs keep their functions */
    EXPECT_EQ(values(lrBuildOutPortEqu(sz, true)), srcBefore);
    EXPECT_EQ(values(lrBuildOutPortEqu(dz, true)), dstBefore);
}

// Both blocks also drive an FZ net, but the merged block has one FZ output. The loads of the net
// that disappears must go over to the net that stays.
TEST_F(LrPorts, MergeIntoABlockWithFzMovesTheRoutableLoads)
{
    // Marks the A1 port definition as routable and QC as not, so of the two loads on f2 only the
    // one on A1 may be moved to another net.
    dbsMportRoutable(dbIndexedMports[LR_PT_A1], 1);
    dbsMportRoutable(dbIndexedMports[LR_PT_QC], 0);
    uint32_t x = net(), a = net(), b = net(), f1 = net(), f2 = net(), n1 = net(), n2 = net();
    uint32_t dst = block(1, LR_N | LR_F), src = block(1, LR_N | LR_F);
    uint32_t l1 = block(1, LR_A), l2 = block(1, LR_A), l3 = block(1, LR_Q);
    for (uint32_t k : {dst, src}) in(k, LR_PT_F1, x);
    in(dst, LR_PT_D1, b);
    out(dst, LR_PT_NZ, n2);
    uint32_t dstFz = out(dst, LR_PT_FZ, f1);
    in(src, LR_PT_D1, a);
    uint32_t srcNz = out(src, LR_PT_NZ, n1);
    out(src, LR_PT_FZ, f2);
    in(l1, LR_PT_A1, f1);
    uint32_t routable = in(l2, LR_PT_A1, f2);
    uint32_t fixed = in(l3, LR_PT_QC, f2);
    lrResetNetEqu(f1, false);
    lrResetNetEqu(f2, false);

    lrMergeMuxPairs();

    EXPECT_FALSE(lrTestIsLive(lrClassBlock, src));
    // f2 has no driver left once src is deleted. Its A1 load continues on f1, which carries the
    // same function of x, while the QC load ends up on no net.
    EXPECT_FALSE(lrTestIsLive(lrClassNet, f2));
    EXPECT_EQ(lroNetPort(routable), f1);
    EXPECT_FALSE(lrtNetExists(lroNetPort(fixed)));
    EXPECT_EQ(lroNetPort(dstFz), f1);
    EXPECT_EQ(lrgPortType(srcNz), LR_PT_OZ);
    EXPECT_EQ(lroBlockOutPort(srcNz), dst);
    EXPECT_EQ(inputs(dst), (TypeNets{{LR_PT_F1, x}, {LR_PT_D1, b}, {LR_PT_B1, a}, {LR_PT_A1, lrGndNet}}));
}

// The destination already has an FZ port, but on no net. That port is kept and takes over f, and
// the port being moved is deleted, so the load on f still has a driver.
TEST_F(LrPorts, OutputOntoATypeOnNoNetTakesTheOldNet)
{
    uint32_t f = net(), src = block(1, LR_N | LR_F), dst = block(1, LR_N | LR_F);
    uint32_t load = in(block(1, LR_A), LR_PT_A1, f);
    uint32_t kept = out(dst, LR_PT_FZ, lr0Net);
    uint32_t moved = out(src, LR_PT_FZ, f);
    moveOutPortToBlock(moved, dst, LR_PT_FZ);
    EXPECT_FALSE(lrTestIsLive(lrClassPort, moved));
    EXPECT_EQ(lroNetPort(kept), f);
    EXPECT_EQ(lroNetPort(load), f);
}

// Starts from a pair that merges and changes one condition at a time, so each later row shows a
// single reason for refusing a partner.
TEST_F(LrPorts, MuxPartnerRules)
{
    struct Case {
        const char *what;
        bool srcReadsDstFz;  /* src's F gate is one input on dst's FZ net */
        bool srcSecondF;     /* src also has an F2 input */
        uint16_t srcDontTouch;
        // Puts src in a cell before the pass runs; a block that is already placed must stay where
        // it is.
        bool srcPlaced;
        bool merged;
    } cases[] = {
        {"F gate reading the FZ net alone", true, false, 0, false, true},
        {"an even F input: no partner", true, true, 0, false, false},
        {"a don't-touch partner", true, false, 0x001, false, false},
        {"a placed partner", true, false, 0, true, false},
        {"different F functions", false, false, 0, false, false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        lrClose();
        lrInit();
        uint32_t x = net(), y = net(), a = net(), f1 = net(), n1 = net(), n2 = net();
        uint32_t dst = block(1, LR_N | LR_F), src = block(1, LR_N | LR_F);
        in(dst, LR_PT_F1, x);
        out(dst, LR_PT_FZ, f1);
        out(dst, LR_PT_NZ, n2);
        // f1 is x passed through dst's F gate, so an F1 input on f1 computes the same function as
        // dst's own F1 on x. An input on y does not.
        in(src, LR_PT_F1, k.srcReadsDstFz ? f1 : y);
        if (k.srcSecondF) in(src, LR_PT_F2, y);
        in(src, LR_PT_D1, a);
        out(src, LR_PT_NZ, n1);
        lrsBlockDontTouch(src, k.srcDontTouch);
        if (k.srcPlaced) lrInsertCellBlock(lrNewCell(1), src);
        lrResetNetEqu(f1, false);

        lrMergeMuxPairs();

        EXPECT_EQ(!lrTestIsLive(lrClassBlock, src), k.merged);
        // 66 is the LR_N | LR_F the block was created with; 99 is that plus 33 for the fragments
        // the second mux occupies.
        EXPECT_EQ(lrgBlockUsage(dst), k.merged ? 99 : 66);
    }
}

// Each case breaks a precondition of a move and expects the program to end with the exact message.
// The numbers (1) and (2) tell apart the two places where mergeTwoMuxes rejects a port.
TEST_F(LrPorts, ProgramEndsOnAMoveItCannotMake)
{
    struct Case {
        const char *what;
        // Builds its own blocks and then makes the bad call, so a case depends on nothing set up
        // by the others.
        std::function<void()> run;
        const char *text;
    } cases[] = {
        {"input onto a type the block has",
         [] {
             uint32_t b1 = block(1, LR_A), b2 = block(1, LR_A);
             in(b1, LR_PT_A1, net());
             moveInPortToBlock(in(b2, LR_PT_A3, net()), b1, LR_PT_A1);
         },
         "lr: moveInPortToBlock: input port already exists"},
        {"a load moved as an output",
         [] { moveOutPortToBlock(in(block(1, LR_A), LR_PT_A1, net()), block(1, LR_A), LR_PT_AZ); },
         "lr: moveOutPortToBlock: port is not a driver"},
        {"a merge source with an A input",
         [] {
             uint32_t s = block(1, LR_N | LR_F);
             in(s, LR_PT_A1, net());
             mergeTwoMuxes(s, block(1, LR_N | LR_F));
         },
         "lr: mergeTwoMuxes: bad NZ port type (1)"},
        {"a merge source with an OZ output",
         [] {
             uint32_t s = block(1, LR_N | LR_F);
             out(s, LR_PT_OZ, net());
             mergeTwoMuxes(s, block(1, LR_N | LR_F));
         },
         "lr: mergeTwoMuxes: bad NZ port type (2)"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(exitText(k.run), k.text);
    }
}

namespace {

class LrFastInputs : public LrPorts {
protected:
    void SetUp() override
    {
        LrPorts::SetUp();
        dbsRootDelayFactor(dbRoot, 2.0f);
        /* A1 and A5 tie at 4, A3 takes 2, A2 1.5, A4 1 and A6 8; F1 stops elsewhere */
        trail(LR_PT_A1, LR_PT_AZ, 2, 2);
        trail(LR_PT_A3, LR_PT_AZ, 1, 1);
        // Rise and fall count together: 3 + 1 equals the 2 + 2 of A1, although the larger of the
        // two values differs.
        trail(LR_PT_A5, LR_PT_AZ, 3, 1);
        trail(LR_PT_A2, LR_PT_AZ, 0.75f, 0.75f);
        trail(LR_PT_A4, LR_PT_AZ, 0.5f, 0.5f);
        trail(LR_PT_A6, LR_PT_AZ, 4, 4);
        trail(LR_PT_F1, LR_PT_FZ, 1, 1);
    }
    // The delay is attached to the port definitions, not to a block, so it applies to all blocks a
    // test creates.
    static void trail(uint32_t from, uint32_t to, float rise, float fall)
    {
        dbBuildTrail(dbIndexedMports[from], dbIndexedMports[to], 2, rise, fall);
    }
};

} // namespace

// The candidate is chosen only when it is strictly faster and the block has no port of that type
// yet; otherwise the current type is returned.
TEST_F(LrFastInputs, FasterFreeTypeWins)
{
    struct Case {
        uint32_t current, candidate;
        bool candidateUsed; /* the block already has a port of the candidate type */
        uint32_t expected;
    } cases[] = {
        {LR_PT_A1, LR_PT_A3, false, LR_PT_A3},
        {LR_PT_A3, LR_PT_A1, false, LR_PT_A3},
        {LR_PT_A1, LR_PT_A5, false, LR_PT_A1}, /* a tie keeps the current type */
        {LR_PT_A5, LR_PT_A1, false, LR_PT_A5},
        {LR_PT_A1, LR_PT_A3, true, LR_PT_A1},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << k.current << " to " << k.candidate);
        uint32_t b = block(1, LR_A);
        in(b, k.current, net());
        if (k.candidateUsed) in(b, k.candidate, net());
        EXPECT_EQ(findFastPortType(b, k.current, k.candidate), k.expected);
    }
    // A1 leads to AZ and F1 to FZ, so their delays have no common end point to be compared at.
    EXPECT_EQ(exitText([] { findFastPortType(block(1, LR_A), LR_PT_A1, LR_PT_F1); }),
              "lr: findFastPortType: bad trails");
}

// Moving the only input of an AND gate to the other polarity inverts the gate. The function is
// kept by exchanging what the gate selects between: B with D and C with E for the A gate, B with C
// and D with E for the F gate.
TEST_F(LrPorts, PolaritySwapRemapsTheMuxInputs)
{
    struct Case {
        // The new type is the first input of the opposite polarity: odd types go to input 2 and
        // even types to input 1, as in A4 to A1 and F3 to F2.
        uint32_t andType, swapped;
        std::vector<std::pair<uint32_t, uint32_t>> remap; /* every other input: before, after */
    } cases[] = {
        {LR_PT_A1,
         LR_PT_A2,
         {{LR_PT_B1, LR_PT_D1}, {LR_PT_B2, LR_PT_D2}, {LR_PT_C1, LR_PT_E1}, {LR_PT_C2, LR_PT_E2}, {LR_PT_MS, LR_PT_NS},
          {LR_PT_MP, LR_PT_NP}, {LR_PT_OP, LR_PT_OP}, {LR_PT_F1, LR_PT_F1}}},
        {LR_PT_A4, LR_PT_A1, {{LR_PT_D1, LR_PT_B1}, {LR_PT_E2, LR_PT_C2}, {LR_PT_NS, LR_PT_MS}, {LR_PT_NP, LR_PT_MP}}},
        {LR_PT_F3,
         LR_PT_F2,
         {{LR_PT_B1, LR_PT_C1}, {LR_PT_B2, LR_PT_C2}, {LR_PT_D1, LR_PT_E1}, {LR_PT_E2, LR_PT_D2}, {LR_PT_MS, LR_PT_MS},
          {LR_PT_NP, LR_PT_NP}, {LR_PT_A1, LR_PT_A1}}},
        {LR_PT_F6, LR_PT_F1, {{LR_PT_C1, LR_PT_B1}, {LR_PT_C2, LR_PT_B2}, {LR_PT_E1, LR_PT_D1}, {LR_PT_D2, LR_PT_E2}}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << "AND input " << k.andType);
        uint32_t b = block(1, LR_O | LR_N | LR_A | LR_F);
        // This must stay the only input on its gate. With a second one, inverting a single input
        // would not invert the AND.
        uint32_t p = in(b, k.andType, net());
        std::vector<uint32_t> others;
        // The ports are created in the order of remap, so others[i] is checked against remap[i]
        // below.
        for (const auto &r : k.remap) others.push_back(in(b, r.first, net()));
        lrSwapAndInputPolarity(p);
        EXPECT_EQ(lrgPortType(p), k.swapped);
        for (size_t i = 0; i < others.size(); i++) EXPECT_EQ(lrgPortType(others[i]), k.remap[i].second) << i;
    }
}

TEST_F(LrFastInputs, AndInputsMoveToTheFastestFreeInput)
{
    /* an O and N mux block with a single A input: A2 beats A1, so the
       plain input turns to the inverted side (its muxes swapped) and
       then takes the fastest inverted input, A4 */
    uint32_t mux = block(1, LR_O | LR_N | LR_A);
    uint32_t single = in(mux, LR_PT_A1, net());
    // Shows whether the swap took place: B1 can become D1 only through the exchange that goes with
    // a polarity change.
    uint32_t b1 = in(mux, LR_PT_B1, net());
    /* with an NZ output an A input keeps its polarity: A1 to A3 */
    uint32_t gate = block(1, LR_O | LR_N | LR_A);
    uint32_t plain = in(gate, LR_PT_A1, net());
    uint32_t taken = in(gate, LR_PT_A3, net());
    out(gate, LR_PT_NZ, net());
    /* two A inputs on a mux block: no swap, the fast choice only */
    uint32_t two = block(1, LR_O | LR_N | LR_A);
    uint32_t first = in(two, LR_PT_A5, net());
    uint32_t second = in(two, LR_PT_A2, net());

    lrAssignFastAndInputs();

    // A1 costs 4 and A2 1.5, so the polarity changes first; among the inverted inputs A4 at 1 then
    // beats A2 at 1.5 and A6 at 8.
    EXPECT_EQ(lrgPortType(single), LR_PT_A4);
    EXPECT_EQ(lrgPortType(b1), LR_PT_D1);
    // The faster A3 is occupied by the other input and A5 only ties at 4, so A1 stays.
    EXPECT_EQ(lrgPortType(plain), LR_PT_A1);
    EXPECT_EQ(lrgPortType(taken), LR_PT_A3);
    // Each input moves within its own polarity: A5 at 4 goes to A3 at 2, and A2 at 1.5 goes to A4
    // at 1.
    EXPECT_EQ(lrgPortType(first), LR_PT_A3);
    EXPECT_EQ(lrgPortType(second), LR_PT_A4);
}
