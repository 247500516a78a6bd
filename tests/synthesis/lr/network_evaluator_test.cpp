/*
** network_evaluator_test.cpp -- the tests' network evaluator on a small
** network: nets valued through their equations, register outputs and
** undriven nets free, the carried signals of inverted nets, and loops
** reported.
*/
#include "lrnettest.h"

#include <gtest/gtest-spi.h>

#include "db/dbbuild.h"
#include "lr/lrequops.h"
#include "lr/lrmports.h"
#include "lr/lrportequ.h"

namespace {

// Each test gets the same chain of an A gate, a mux and a flip-flop, so a wrong value can be
// traced by hand from x, y and w up to q.
class LrEvaluatorTest : public LrNetTest {
protected:
    uint32_t x = 0, y = 0, w = 0, n1 = 0, n2 = 0, q = 0;
    /* n1 = x * /y (A gate), n2 = n1 + w (N mux), q a flip-flop of n2 */
    void SetUp() override
    {
        LrNetTest::SetUp();
        x = net(dbBuildNet("x"));
        y = net(dbBuildNet("y"));
        w = net(dbBuildNet("w"));
        n1 = net(dbBuildNet("n1"));
        n2 = net(dbBuildNet("n2"));
        q = net(dbBuildNet("q"));
        uint32_t a = block();
        in(a, LR_PT_A1, x);
        // A2 enters the A gate inverted, which is where /y comes from.
        in(a, LR_PT_A2, y);
        out(a, LR_PT_AZ, n1);
        uint32_t o = block();
        in(o, LR_PT_F1, n1);
        // The mux passes D1 while F1 is low, so n2 is w when n1 is 0, and it is 1 when n1 is 1.
        in(o, LR_PT_D1, w);
        out(o, LR_PT_NZ, n2);
        uint32_t ff = block();
        // GND on F1 holds the mux on D1, so the flip-flop's next value is n2 itself.
        in(ff, LR_PT_F1, lrGndNet);
        in(ff, LR_PT_D1, n2);
        out(ff, LR_PT_QZ, q);
        // The equations come from the ports on the nets, so this has to follow the last port.
        lrBuildNetEqus(1);
    }
};

} // namespace

TEST_F(LrEvaluatorTest, NetsFollowTheirEquationsAndRegistersAreFree)
{
    // The six nets are those made in SetUp; the constant net on the flip-flop's F1 is not counted.
    EXPECT_EQ(LrEvaluator::visibleNets().size(), 6u);
    EXPECT_TRUE(LrEvaluator::isFree(x));
    EXPECT_TRUE(LrEvaluator::isFree(q));
    EXPECT_FALSE(LrEvaluator::isFree(n2));
    LrEvaluator ev(3);
    // The bits of v are x, y and w. With v = 1 only x is set, so n1 and n2 are 1; with v = 3 y is
    // set too and both fall to 0.
    for (uint32_t v = 0; v < 8; v++) {
        ev.set(x, v & 1);
        ev.set(y, v & 2);
        ev.set(w, v & 4);
        bool expected = ((v & 1) && !(v & 2)) || (v & 4);
        EXPECT_EQ(ev.value(n2), expected) << v;
        EXPECT_EQ(ev.next(q), expected) << v;
    }
}

TEST_F(LrEvaluatorTest, InvertedNetsCarryTheirComplement)
{
    lrsNetFlags(n1, (uint16_t)(lrgNetFlags(n1) | 8));
    // Both nets are marked with flag 8, so the rewritten equation of n2 has to make up for the
    // inversion of its input n1 as well as its own.
    lrsNetFlags(n2, (uint16_t)(lrgNetFlags(n2) | 8));
    uint32_t carriedEqu = lrApplyNetInversions(lrfNetEqu(n2));
    LrEvaluator ev(5);
    for (int v = 0; v < 16; v++) {
        ev.randomize();
        EXPECT_NE(ev.carried(n2), ev.value(n2));
        EXPECT_EQ(ev.evalEqu(carriedEqu, true), ev.carried(n2));
        EXPECT_EQ(ev.carried(x), ev.value(x));
    }
}

TEST_F(LrEvaluatorTest, CombinationalLoopIsReported)
{
    uint32_t loop = net();
    uint32_t b = block();
    in(b, LR_PT_A1, loop);
    out(b, LR_PT_AZ, loop);
    // SetUp built the equations before this net existed, so it needs one of its own before it can
    // be valued.
    lrResetNetEqu(loop, true);
    LrEvaluator ev(1);
    // The evaluator must notice that the net depends on itself and return with a nonfatal test
    // failure instead of recursing without end.
    EXPECT_NONFATAL_FAILURE(ev.value(loop), "combinational loop");
}
