/*
** end_to_end_mapping_test.cpp -- whole runs on seeded random netlists of
** pads, gates and flip-flops, in each mode: the mapped cells compute at
** every pad and flip-flop what the equations did.
*/
#include <ostream>

#include "wtmapfixture.h"

// One parameter set of the random test. The seed drives the netlist generator and is also handed
// to mapAndCompare, while mode and debug are applied before the netlist is built. A failing case
// can therefore be repeated from these three values alone.
struct RandomCase {
    uint32_t seed;
    const char *mode;
    int32_t debug;
};
// GoogleTest finds this overload through the parameter's type and uses it in failure messages.
// Without it the struct would be printed as raw bytes, with the mode shown as a pointer value.
static void PrintTo(const RandomCase &c, std::ostream *out)
{
    *out << "seed " << c.seed << " mode " << c.mode << " debug " << c.debug;
}

class WtRandomNetlists : public WtMapping, public ::testing::WithParamInterface<RandomCase> {
protected:
    /* inputs, gates of two or three operands over earlier signals, some
       flip-flops whose outputs feed later gates, outputs on pads */
    static void buildRandomNetlist(uint32_t seed)
    {
        // Every choice below draws from this one generator, so adding, removing or moving a draw
        // changes the rest of the netlist for all seeds.
        std::mt19937 random(seed);
        std::vector<wtSym *> signals;
        for (int i = 0; i < 7; i++)
            signals.push_back(input(("in" + std::to_string(i)).c_str()));
        // The clock is kept out of signals, so no gate can pick it as an operand.
        wtSym *clk = input("clk");
        std::vector<wtSym *> gates;
        for (int g = 0; g < 40; g++) {
            int operands = 2 + (int)(random() % 2);
            std::vector<wtOp *> leaves;
            for (int k = 0; k < operands; k++) {
                /* mostly recent signals, so that chains and cones form */
                size_t span = std::min<size_t>(signals.size(), 10);
                // Counts back from the newest signal. The first gate sees 7 signals, so the offset
                // is 0 to 6 and all inputs can be reached; from 10 signals on, just the last ten
                // can. One signal may be drawn twice for the same gate, even in both polarities.
                wtSym *s = signals[signals.size() - 1 - random() % span];
                leaves.push_back(wtBuildOp(s, (uint8_t)(random() % 2)));
            }
            static const uint32_t types[3] = {WT_OP_AND, WT_OP_OR, WT_OP_XOR};
            wtOp *tree = op(types[random() % 3], leaves, random() % 4 == 0);
            std::string name = "g" + std::to_string(g);
            gate(name.c_str(), tree);
            wtSym *out = wtFindSym(name.c_str());
            gates.push_back(out);
            // A gate's output joins the list after its operands were drawn, and a flip-flop's
            // output follows later still, so the netlist has no loops, not even through a
            // flip-flop.
            signals.push_back(out);
            if (random() % 6 == 0) {
                wtSym *q = sym(("q" + std::to_string(g)).c_str());
                wtBuildFF(out, clk, nullptr, nullptr, q, nullptr, 0, 65535);
                signals.push_back(q);
            }
        }
        for (size_t i = 0; i < gates.size(); i++)
            if (i + 4 >= gates.size() || random() % 5 == 0)
                output(gates[i]);
    }
};

TEST_P(WtRandomNetlists, MapToCellsThatComputeTheEquations)
{
    const RandomCase &c = GetParam();
    setMode(c.mode);
    setDebug(c.debug);
    buildRandomNetlist(c.seed);
    EXPECT_EQ(mapAndCompare(c.seed), 48);
    EXPECT_GT(wtCellUtilization(WT_UTIL_LOGIC), 0);
    /* every symbol that a cover drives has its cover placed once */
    for (wtCover *cover = wtFirstCover(); cover; cover = wtNextCover(cover))
        EXPECT_TRUE(cover->Written);
}

INSTANTIATE_TEST_SUITE_P(Seeds, WtRandomNetlists,
                         ::testing::Values(RandomCase{1, "Quality", 0}, RandomCase{2, "Quality", 0},
                                           RandomCase{3, "Quality", 16}, RandomCase{4, "OVERNIGHT", 0},
                                           RandomCase{5, "OVERNIGHT", 16}, RandomCase{6, "PRELIMINARY", 0},
                                           RandomCase{7, "PRELIMINARY", 128}, RandomCase{8, "Quality", 128},
                                           RandomCase{9, "OVERNIGHT", 0}, RandomCase{10, "Quality", 0}),
                         [](const ::testing::TestParamInfo<RandomCase> &info) {
                             // The suffix becomes part of the test name, which must be unique
                             // within the suite, so two cases may not share a seed.
                             return "seed" + std::to_string(info.param.seed);
                         });

TEST_F(WtMapping, AHandMadeNetlistOfFragmentsPadsAndLogicMaps)
{
    for (const char *n : {"a", "b", "c", "d", "clk"})
        input(n);
    wtBuildHdCell(sym("hpin"), sym("h1"), sym("h0"), "TL", 0, 65535);
    wtBuildCkCell(sym("cpin"), sym("k1"), sym("k2"), sym("k0"), nullptr, 0, 65535);
    /* a don't-touch M fragment on logic, an N fragment, an AND fragment */
    wtBuildFragA(wtFindSym("a"), wtFindSym("b"), SymVcc, SymGnd, SymVcc, SymGnd, sym("and1"), 0, 65535);
    wtBuildFragN(wtFindSym("c"), SymGnd, wtFindSym("h0"), SymGnd, wtFindSym("and1"), sym("n1"), 0, 65535);
    wtBuildFragO(wtFindSym("a"), SymGnd, wtFindSym("b"), SymGnd, wtFindSym("c"), SymGnd, wtFindSym("d"), SymGnd,
                 wtFindSym("n1"), wtFindSym("k0"), nullptr, sym("m1"), 1, 8);
    gate("x", wtOrOps(lit("m1"), wtAndOps(lit("n1"), lit("h1", true))));
    /* a don't-touch AND whose input comes from another: one translated O cover */
    wtBuildFragA(wtFindSym("a"), wtFindSym("d"), SymVcc, SymGnd, SymVcc, SymGnd, sym("t1"), 1, 9);
    // t1 has no reader but t2 and no pad, and both fragments carry the same last argument, 9. This
    // lets the pair become one cover, with the AND for t1 packed inside the one for t2.
    wtFrag *t2 = wtBuildFragA(wtFindSym("t1"), wtFindSym("c"), wtFindSym("b"), SymGnd, SymVcc, SymGnd, sym("t2"), 1, 9);
    output(wtFindSym("t2"));
    wtBuildFF(wtFindSym("x"), wtFindSym("clk"), nullptr, nullptr, sym("qx"), "IO3", 0, 65535);
    output(wtFindSym("qx"));
    output(wtFindSym("m1"));
    EXPECT_EQ(mapAndCompare(31), 48);
    EXPECT_EQ(wtCellUtilization(WT_UTIL_HDPADS), 1);
    EXPECT_EQ(wtCellUtilization(WT_UTIL_CKPADS), 1);
    // Five input pads (a, b, c, d, clk) and three output pads (t2, qx, m1) make 8; the hpin and
    // cpin pads are counted under their own types.
    EXPECT_EQ(wtCellUtilization(WT_UTIL_BIPADS), 8);
    // t2 was built as an AND fragment, yet its cover must be of the O type, since it takes the
    // output of the packed AND as an input.
    wtCover *translated = t2->Equ->Gate->PosCover;
    EXPECT_EQ(wtCoverType(translated), (uint32_t)WT_OZ);
    ASSERT_NE(translated->PackedCover1, nullptr);
    EXPECT_EQ(translated->PackedCover1->OutPort->Sym, wtFindSym("t1"));
}
