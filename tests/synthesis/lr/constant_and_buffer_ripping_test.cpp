/*
** constant_and_buffer_ripping_test.cpp -- nets of constant function
** rewired to GND or VCC with the constant carried forward, needless
** buffers removed by merging their nets, and the visible nets keeping
** their functions through the cleanup.
*/
#include "lrcleanuptest.h"

#include "dbmain.h"
#include "lr/lrequops.h"
#include "lr/lrname.h"
#include "lr/lrrip.h"

namespace {

// Runs lrRipLogic on small netlists and checks which blocks and nets survive and where the output
// pads end up. Each test connects sources, gates and pads first and gives the nets their equations
// last, because the cleanup judges nets by those equations. Results are read through ports rather
// than remembered nets, since a merge can move a port to another net. The firm flag on dbPart is
// shared by the tests, so those that set it clear it after the run.
class LrRip : public LrCleanupTest {
public: /* for the case tables' lambdas */
    uint32_t pad(uint32_t n) { return sink(n); }
};

} // namespace

// The first gate makes c constant and the second computes y = c * x. With c = 1, y equals x and
// the pad moves to x; with c = 0, y is 0 as well and the pad moves to GND. Protected cases must
// keep both the first gate and c.
TEST_F(LrRip, ConstantNetsGoToGndOrVcc)
{
    struct Case {
        const char *what;
        uint32_t constIn;     /* the first gate's A1: GND or VCC */
        uint16_t dontTouch;   /* of the first gate */
        bool secondOutput;    /* the first gate also drives a used FZ */
        bool ioLoad;          /* the constant net also feeds an IOCONTROL block */
        int firm;             /* 1: the net's Flags bit 1; 2: that on a part with a user firm block */
        bool ripped;          /* the constant's load lands on the constant net */
        bool driverKept;      /* the first gate stays */
    } cases[] = {
        {"constant 1 to VCC", lrVccNet, 0, false, false, 0, true, false},
        {"constant 0 to GND, carried through the next gate", lrGndNet, 0, false, false, 0, true, false},
        {"a second output keeps the block, only the port goes", lrVccNet, 0, true, false, 0, true, true},
        {"DontTouch 64 keeps the driver", lrVccNet, 64, false, false, 0, false, true},
        {"DontTouch 128 keeps the driver", lrGndNet, 128, false, false, 0, false, true},
        {"a load on an IOCONTROL block keeps the net", lrVccNet, 0, false, true, 0, false, true},
        {"Flags bit 1 alone does not protect", lrVccNet, 0, false, false, 1, true, false},
        {"Flags bit 1 protects on a part with a user firm block", lrGndNet, 0, false, false, 2, false, true},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        // Each case starts from an empty network, so blocks and protections of the previous row
        // cannot affect it.
        lrClose();
        lrInit();
        uint32_t x = named("x"), c = net(), y = named("y"), f = named("f");
        source(x);
        uint32_t g1 = k.secondOutput ? gate(LR_A | LR_F, {{LR_PT_A1, k.constIn}, {LR_PT_F2, x}},
                                            {{LR_PT_AZ, c}, {LR_PT_FZ, f}})
                                     : gate(LR_A, {{LR_PT_A1, k.constIn}}, {{LR_PT_AZ, c}});
        lrsBlockDontTouch(g1, k.dontTouch);
        if (k.secondOutput) sink(f);
        if (k.ioLoad) in(block(DB_MCELL_IOCONTROL), ioIn, c);
        if (k.firm) lrsNetFlags(c, 1);
        dbsPartIsFirmZeb(dbPart, k.firm == 2);
        /* y = c * x: VCC passes x, GND makes y the constant 0 as well */
        uint32_t load = in(block(DB_MCELL_LOGIC, LR_A), LR_PT_A1, c);
        in(lroBlockInPort(load), LR_PT_A3, x);
        out(lroBlockInPort(load), LR_PT_AZ, y);
        uint32_t pad = sink(y);
        // Equations come after the last connection, so that they describe the finished gates.
        equations();
        lrRipLogic();
        dbsPartIsFirmZeb(dbPart, 0);
        EXPECT_EQ(blockAlive(g1), k.driverKept);
        EXPECT_EQ(alive(c), !k.ripped);
        // A protected case ends here, as its load was not rewired.
        if (!k.ripped) continue;
        if (k.constIn == lrVccNet) {
            /* the load gate, left passing x on, went as a buffer */
            EXPECT_FALSE(blockAlive(lroBlockInPort(load)));
            EXPECT_EQ(lroNetInPort(pad), x);
        } else {
            /* the load gate's output became 0 and went the same way */
            EXPECT_EQ(lroNetInPort(pad), lrGndNet);
            EXPECT_FALSE(blockAlive(lroBlockInPort(load)) && alive(y));
        }
        // The FZ output still drives f, so the block stays and loses just the AZ port whose net
        // was ripped.
        if (k.secondOutput) {
            EXPECT_FALSE(lrtPortExists(lrqPortBlockType(g1, LR_PT_AZ)));
            EXPECT_EQ(lroNetOutPort(lrqPortBlockType(g1, LR_PT_FZ)), f);
        }
    }
}

// A constant function alone must not remove a register output: the block has LR_Q usage, and the
// pad must stay on q.
TEST_F(LrRip, FlipFlopOutputIsNeverRipped)
{
    uint32_t q = named("q");
    uint32_t ff = gate(LR_Q, {}, {{LR_PT_QZ, q}});
    uint32_t pad = sink(q);
    // The constant 1 is written on q by hand, so equations() is not called here.
    lrInsertNetEqu(q, lrNewEqu(lrfNetSym(q), lrNewLitOp(lrOneSym, 0)));
    lrRipLogic();
    EXPECT_TRUE(blockAlive(ff));
    EXPECT_EQ(lroNetInPort(pad), q);
}

// The starting chain is source, i, buffer, o, pad, and each row changes one thing about it.
// Removing the buffer means merging i and o into one net.
TEST_F(LrRip, BuffersGoUnlessTheyAreNeeded)
{
    struct Case {
        const char *what;
        // Receives the buffer block, its input net and its output net, and runs before the
        // equations are built.
        std::function<void(LrRip &, uint32_t buf, uint32_t i, uint32_t o)> setup;
        bool ripped;
    } cases[] = {
        {"a plain buffer", [](LrRip &, uint32_t, uint32_t, uint32_t) {}, true},
        {"both nets with several loads",
         [](LrRip &t, uint32_t, uint32_t i, uint32_t o) {
             t.pad(i);
             t.pad(i);
             t.pad(o);
         },
         false},
        {"only the output net with several loads",
         [](LrRip &t, uint32_t, uint32_t, uint32_t o) { t.pad(o); }, true},
        {"a flip-flop in the block", [](LrRip &, uint32_t b, uint32_t, uint32_t) { lrsBlockUsage(b, LR_A | LR_Q); },
         false},
        {"an embedded block's input buffer",
         [](LrRip &, uint32_t b, uint32_t, uint32_t) { lrsBlockZebIBuffer(b, 1); }, false},
        {"a DontTouch bit", [](LrRip &, uint32_t b, uint32_t, uint32_t) { lrsBlockDontTouch(b, 0x100); }, false},
        {"the output protected on a part with a user firm block",
         [](LrRip &, uint32_t, uint32_t, uint32_t o) {
             lrsNetFlags(o, 1);
             dbsPartIsFirmZeb(dbPart, 1);
         },
         false},
        {"the output on a clock net of class 4",
         [](LrRip &, uint32_t, uint32_t, uint32_t o) { dbsNetClock(lrgNetDbNet(o), 4); }, false},
        {"the output on a clock net of class 5",
         [](LrRip &, uint32_t, uint32_t, uint32_t o) { dbsNetClock(lrgNetDbNet(o), 5); }, true},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        lrClose();
        lrInit();
        uint32_t i = net(), o = named("o");
        uint32_t src = source(i);
        uint32_t buf = gate(LR_A, {{LR_PT_A1, i}}, {{LR_PT_AZ, o}});
        uint32_t pad = sink(o);
        // The row's extra loads and flags must be in place before the equations and the cleanup
        // see the netlist.
        k.setup(*this, buf, i, o);
        equations();
        lrRipLogic();
        // A row may have set this flag in its setup, and it must not carry over into the next one.
        dbsPartIsFirmZeb(dbPart, 0);
        EXPECT_EQ(blockAlive(buf), !k.ripped);
        if (!k.ripped) continue;
        /* the output net keeps its chip-database name: the pad now drives it */
        EXPECT_EQ(lroNetOutPort(src), o);
        EXPECT_EQ(lroNetInPort(pad), o);
        EXPECT_FALSE(alive(i));
        // After the merge o is driven by the source instead of a logic gate, so the buffer's
        // equation must be gone from it.
        EXPECT_FALSE(lrtEquExists(lrfNetEqu(o)));
    }
}

// Input and output are the same net, so there is no second net to merge into, and removing the
// block would leave o without a driver.
TEST_F(LrRip, BufferOfItsOwnOutputStays)
{
    uint32_t o = named("o");
    uint32_t buf = gate(LR_A, {{LR_PT_A1, o}}, {{LR_PT_AZ, o}});
    uint32_t pad = sink(o);
    equations();
    lrRipLogic();
    EXPECT_TRUE(blockAlive(buf));
    EXPECT_EQ(lroNetInPort(pad), o);
}

// Unlike the unnamed input in the buffer table, i has a name of its own here and is the net that
// survives. The pad moves from o to i.
TEST_F(LrRip, NamedInputNetTakesTheOutputNetsLoads)
{
    uint32_t i = named("i"), o = named("o");
    uint32_t src = source(i);
    uint32_t buf = gate(LR_A, {{LR_PT_A1, i}}, {{LR_PT_AZ, o}});
    uint32_t pad = sink(o);
    // Bit 4 is set on o alone, so finding it on i afterwards shows that the merge carries it over.
    lrsNetFlags(o, (uint16_t)(lrgNetFlags(o) | 4));
    equations();
    lrRipLogic();
    EXPECT_FALSE(blockAlive(buf));
    EXPECT_FALSE(alive(o));
    EXPECT_EQ(lroNetOutPort(src), i);
    EXPECT_EQ(lroNetInPort(pad), i);
    EXPECT_EQ(lrgNetFlags(i) & 4, 4);
}

TEST_F(LrRip, BufferOfAProtectedConstantLeavesTheConstantNetAlone)
{
    /* constant ripping leaves o (an IOCONTROL load); the block passes on
       VCC, which keeps its own ports */
    uint32_t o = named("o");
    uint32_t buf = gate(LR_A, {{LR_PT_A1, lrVccNet}}, {{LR_PT_AZ, o}});
    uint32_t io = in(block(DB_MCELL_IOCONTROL), ioIn, o);
    equations();
    lrRipLogic();
    // The block is alive although it merely passes on its input, because that input is VCC and not
    // an ordinary net.
    EXPECT_TRUE(blockAlive(buf));
    EXPECT_EQ(lroNetInPort(io), o);
    EXPECT_EQ(lroNetOutPort(lrfBlockOutPort(buf)), o);
}

// Compares net and pad values before and after the cleanup for all eight settings of a, b and c.
// The netlist mixes a constant, a buffer and a dead gate, so that one removal can expose the next.
// For a=1, b=0, c=0, n1 and n2 are 1, m is 0 and n3 is 1; setting c to 1 turns n3 to 0.
TEST_F(LrRip, VisibleNetsKeepTheirFunctions)
{
    uint32_t a = named("a"), b = named("b"), c = named("c");
    uint32_t sa = source(a), sb = source(b), sc = source(c);
    uint32_t k = net(), m = net(), n1 = named("n1"), n2 = net(), n3 = named("n3"), d = named("d");
    gate(LR_A, {{LR_PT_A1, lrGndNet}}, {{LR_PT_AZ, k}});                                   /* k = 0 */
    gate(LR_A | LR_F, {{LR_PT_A1, a}, {LR_PT_A3, k}, {LR_PT_F1, a}, {LR_PT_F4, b}},
         {{LR_PT_AZ, m}, {LR_PT_FZ, n1}});                                                  /* m = 0, n1 = a/b */
    gate(LR_A, {{LR_PT_A1, n1}}, {{LR_PT_AZ, n2}});                                        /* buffer */
    gate(LR_A, {{LR_PT_A1, n2}, {LR_PT_A4, c}, {LR_PT_A6, m}}, {{LR_PT_AZ, n3}});          /* n2 /c */
    gate(LR_A, {{LR_PT_A1, a}}, {{LR_PT_AZ, d}});                                          /* dead */
    std::vector<uint32_t> pads = {sink(n2), sink(n3), sink(m)};
    equations();
    // The list is fixed before the cleanup, so that both passes index the same nets.
    std::vector<uint32_t> visible = LrEvaluator::visibleNets();
    std::vector<std::vector<bool>> before;
    for (uint32_t v = 0; v < 8; v++) {
        LrEvaluator ev(1);
        // Bit 0 of v drives a, bit 1 drives b and bit 2 drives c, so v = 5 means a=1, b=0, c=1.
        for (uint32_t s : {sa, sb, sc}) ev.set(lroNetOutPort(s), (v >> (s == sa ? 0 : s == sb ? 1 : 2)) & 1);
        std::vector<bool> row;
        for (uint32_t n : visible) row.push_back(ev.value(n));
        // Pad values follow the visible nets in the row, which is why the later comparison offsets
        // its index by visible.size().
        for (uint32_t p : pads) row.push_back(ev.value(lroNetInPort(p)));
        before.push_back(row);
    }
    lrRipLogic();
    // Nothing reads d, so its gate goes as dead logic despite the net's name.
    EXPECT_FALSE(alive(d));
    EXPECT_FALSE(alive(k));
    EXPECT_EQ(lroNetInPort(pads[2]), lrGndNet);
    for (uint32_t v = 0; v < 8; v++) {
        SCOPED_TRACE(v);
        LrEvaluator ev(1);
        // The value is set on the net the source drives now, because a merge may have replaced the
        // one it drove before.
        for (uint32_t s : {sa, sb, sc}) ev.set(lroNetOutPort(s), (v >> (s == sa ? 0 : s == sb ? 1 : 2)) & 1);
        // A visible net may have been merged away and is then skipped; its function is still
        // checked where a pad reads it.
        for (size_t i = 0; i < visible.size(); i++)
            if (alive(visible[i])) {
                EXPECT_EQ(ev.value(visible[i]), before[v][i]) << lrGetNetName(visible[i]);
            }
        // Pads are compared without exception, each through the net it reads after the cleanup.
        for (size_t i = 0; i < pads.size(); i++) EXPECT_EQ(ev.value(lroNetInPort(pads[i])), before[v][visible.size() + i]);
    }
}
