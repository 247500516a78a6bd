/*
** dead_logic_stripping_test.cpp -- the strip keeps the blocks the design
** keeps (pads, placed blocks) and the logic their inputs depend on, and
** removes every other block and net.
*/
#include "lrcleanuptest.h"

#include <vector>

#include "lr/lrstrip.h"
#include "testsupport.h"

namespace {

// Builds small netlists, strips them and checks which blocks and nets are still there. A row's
// build function wires gates between nets through the fixture's helpers and records in Expect the
// handles that should stay or go. The test loop then gives the nets their equations, runs the
// strip and compares liveness. Liveness starts at roots, here the blocks made by pad() and blocks
// put in a cell, and runs backwards from a root's inputs to the drivers of those nets. A last test
// gives a root an input without a net and expects the program to end.
class LrStrip : public LrCleanupTest {
public: /* for the case tables' lambdas */
    uint32_t pad(uint32_t n) { return sink(n); }
    uint32_t input(uint32_t n) { return source(n); }
    struct Expect {
        std::vector<uint32_t> keep, gone;           /* blocks */
        std::vector<uint32_t> keepNets, goneNets;   /* nets */
    };
};

} // namespace

TEST_F(LrStrip, KeepsWhatThePadsAndPlacedBlocksDependOn)
{
    // The rows' lambdas capture nothing, so they reach the fixture through t, and the handles they
    // create must be stored in e to outlive the call.
    struct Case {
        const char *what;
        std::function<void(LrStrip &, LrStrip::Expect &)> build;
    } cases[] = {
        {"a gate used only by a dead gate goes with it, and so do their nets",
         [](LrStrip &t, LrStrip::Expect &e) {
             uint32_t x = t.named("x"), n1 = t.named("n1"), n2 = t.net();
             uint32_t src = lroBlockOutPort(t.input(x));
             uint32_t g1 = gate(LR_A, {{LR_PT_A1, x}}, {{LR_PT_AZ, n1}});
             // Nothing reads n2, so g2 is dead; with g2 gone n1 has no reader left, and g1 must go
             // too.
             uint32_t g2 = gate(LR_A, {{LR_PT_A1, n1}, {LR_PT_A4, x}}, {{LR_PT_AZ, n2}});
             e.keep = {src};
             e.gone = {g1, g2};
             // The ground and supply nets are expected to stay although no gate in this row reads
             // them.
             e.keepNets = {x, lrGndNet, lrVccNet};
             e.goneNets = {n1, n2};
         }},
        {"a flip-flop feeding a pad keeps its data, clock, reset and set logic",
         [](LrStrip &t, LrStrip::Expect &e) {
             uint32_t x = t.named("x"), y = t.named("y");
             t.input(x);
             t.input(y);
             uint32_t d = t.net(), clk = t.net(), r = t.net(), s = t.net(), q = t.named("q"), u = t.net();
             uint32_t gd = gate(LR_A, {{LR_PT_A1, x}, {LR_PT_A3, y}}, {{LR_PT_AZ, d}});
             uint32_t gc = gate(LR_A, {{LR_PT_A2, x}}, {{LR_PT_AZ, clk}});
             uint32_t gr = gate(LR_A, {{LR_PT_A2, y}}, {{LR_PT_AZ, r}});
             uint32_t gs = gate(LR_A, {{LR_PT_A1, x}, {LR_PT_A4, y}}, {{LR_PT_AZ, s}});
             // This gate reads the same live nets as the others, but no block reads u, so sharing
             // inputs with kept logic must not save it.
             uint32_t gu = gate(LR_A, {{LR_PT_A2, x}, {LR_PT_A4, y}}, {{LR_PT_AZ, u}});
             /* the flip-flop stores the O mux, which passes B1 */
             uint32_t ff = gate(LR_Q | LR_O,
                                {{LR_PT_B1, d}, {LR_PT_OP, lrGndNet}, {LR_PT_OS, lrGndNet}, {LR_PT_MP, lrGndNet},
                                 {LR_PT_MS, lrGndNet}, {LR_PT_QC, clk}, {LR_PT_QR, r}, {LR_PT_QS, s}},
                                {{LR_PT_QZ, q}});
             t.pad(q);
             e.keep = {gd, gc, gr, gs, ff};
             e.gone = {gu};
             e.keepNets = {d, clk, r, s, q};
             e.goneNets = {u};
         }},
        {"a placed block without a live output keeps its inputs' logic",
         [](LrStrip &t, LrStrip::Expect &e) {
             uint32_t x = t.named("x"), y = t.named("y"), n = t.net(), m = t.named("m");
             t.input(x);
             t.input(y);
             uint32_t g = gate(LR_A, {{LR_PT_A1, x}, {LR_PT_A4, y}}, {{LR_PT_AZ, n}});
             uint32_t placed = gate(LR_A, {{LR_PT_A1, n}, {LR_PT_A3, x}}, {{LR_PT_AZ, m}});
             // Being in a cell is what makes this block a root. Its output net m has no reader and
             // still goes, while g stays because it drives n.
             lrInsertCellBlock(lrNewCell(DB_MCELL_LOGIC), placed);
             e.keep = {g, placed};
             e.keepNets = {n, x, y};
             e.goneNets = {m};
         }},
        {"a DontTouch driver keeps every input of its driving fragment",
         [](LrStrip &t, LrStrip::Expect &e) {
             uint32_t x = t.named("x"), y = t.named("y"), n = t.named("n"), w = t.net(), v = t.net();
             t.input(x);
             t.input(y);
             /* n = w * /w is 0: without DontTouch its equation reads no net */
             uint32_t gw = gate(LR_A, {{LR_PT_A1, x}, {LR_PT_A2, y}}, {{LR_PT_AZ, w}});
             uint32_t gv = gate(LR_F, {{LR_PT_F1, x}}, {{LR_PT_FZ, v}});
             // F1 is not an input of the fragment that drives n through AZ, so DontTouch must not
             // extend to it: gw stays for w, while gv and v go.
             uint32_t frozen = gate(LR_A | LR_F, {{LR_PT_A1, w}, {LR_PT_A2, w}, {LR_PT_F1, v}}, {{LR_PT_AZ, n}});
             lrsBlockDontTouch(frozen, 0x80);
             t.pad(n);
             e.keep = {gw, frozen};
             e.gone = {gv};
             e.keepNets = {w};
             e.goneNets = {v};
         }},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        // Each row starts from a reopened store, so blocks and nets of the row before cannot act
        // as roots or loads.
        lrClose();
        lrInit();
        Expect e;
        k.build(*this, e);
        // The equations are made after the row's last change to the netlist and before the strip,
        // which follows them to find the nets a driver reads.
        equations();
        lrStripDeadLogic();
        for (uint32_t b : e.keep) EXPECT_TRUE(blockAlive(b)) << "block " << b;
        for (uint32_t b : e.gone) EXPECT_FALSE(blockAlive(b)) << "block " << b;
        for (uint32_t n : e.keepNets) EXPECT_TRUE(alive(n)) << "net " << n;
        for (uint32_t n : e.goneNets) EXPECT_FALSE(alive(n)) << "net " << n;
    }
}

TEST_F(LrStrip, RootInputWithoutANetEndsTheProgram)
{
    // The sink is a root, so the strip has to follow its input; with no net there, it must stop
    // with this message instead of skipping the port.
    sink(lr0Net);
    EXPECT_UT_EXIT(lrStripDeadLogic(), "lr: Port does not drive any net");
}
