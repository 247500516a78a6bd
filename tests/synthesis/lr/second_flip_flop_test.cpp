/*
** second_flip_flop_test.cpp -- first-family flip-flops moved onto the
** second flip-flop: a single-wire flip-flop with its wire on PS, one whose
** O mux passes the N mux (or the B/C mux, which becomes the N mux) keeping
** that logic, the marks and outputs that keep a flip-flop where it is, and
** the balancing pass's stop rules.
*/
#include <gtest/gtest.h>

#include <vector>

#include "lr/lrq2ff.h"
#include "lr/lrstore.h"
#include "lrnettest.h"
#include "lrtest.h"

namespace {

class SecondFlipFlop : public LrNetTest {
protected:
    void SetUp() override
    {
        LrNetTest::SetUp();
        family(1);
        clk = net();
    }
    /* A flip-flop block: QZ on its own net, a clock on QC. */
    uint32_t ff(uint32_t *qNet = nullptr)
    {
        uint32_t b = block(1, LR_Q), q = net();
        out(b, LR_PT_QZ, q);
        in(b, LR_PT_QC, clk);
        in(b, LR_PT_CLKSEL, lrVccNet); /* the select of QC */
        if (qNet) *qNet = q;
        return b;
    }
    /* A flip-flop whose QZ net's equation is the data net's literal. */
    uint32_t wireFf(uint32_t data)
    {
        uint32_t q = lr0Net;
        uint32_t b = ff(&q);
        in(b, LR_PT_B1, data);
        in(b, LR_PT_MS, lrVccNet);
        lrInsertNetEqu(q, lrNewEqu(lrfNetSym(q), lrNewLitOp(lrfNetSym(data), 0)));
        return b;
    }
    static std::vector<uint32_t> inTypes(uint32_t b)
    {
        std::vector<uint32_t> types;
        for (uint32_t p = lrfBlockInPort(b); lrtPortExists(p); p = lrnBlockInPort(p)) types.push_back(lrgPortType(p));
        std::sort(types.begin(), types.end());
        return types;
    }
    uint32_t clk = lr0Net;
};

} // namespace

TEST_F(SecondFlipFlop, AWireFlipFlopTakesItsWireOnPs)
{
    uint32_t data = net();
    uint32_t b = wireFf(data);
    ASSERT_TRUE(lrMoveWireFfToQ2(b, true));
    EXPECT_EQ(lrgPortType(lrfBlockOutPort(b)), (uint32_t)LR_PT_Q2Z);
    EXPECT_EQ(lrgBlockUsage(b), LR_Q2);
    EXPECT_EQ(inTypes(b), (std::vector<uint32_t>{LR_PT_CLKSEL, LR_PT_PS, LR_PT_QC}));
    EXPECT_EQ(lroNetPort(lrqPortBlockType(b, LR_PT_PS)), data);
}

TEST_F(SecondFlipFlop, MarksAndOutputsThatKeepTheFlipFlop)
{
    struct Case {
        const char *name;
        uint16_t dontTouch;
        bool fixed, secondOutput, clockOnF1;
        bool wireMoves, logicMoves;
    } cases[] = {
        {"plain", 0, false, false, false, true, true},
        {"don't-touch 64", 0x40, false, false, false, true, false},
        {"don't-touch 128", 0x80, false, false, false, false, false},
        {"second output", 0, false, true, false, false, false},
        {"fixed", 0, true, false, false, false, false},
        {"clock on F1", 0, false, false, true, false, false},
    };
    uint32_t clockDb = dbBuildNet("ck");
    dbsNetClock(clockDb, 1);
    uint32_t clock = net(clockDb);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (int logic = 0; logic < 2; logic++) {
            uint32_t b = wireFf(net());
            lrsBlockDontTouch(b, c.dontTouch);
            if (c.fixed) lrsBlockFlags(b, (uint8_t)(lrgBlockFlags(b) | 0x02));
            if (c.secondOutput) out(b, LR_PT_FZ, net());
            if (c.clockOnF1) in(b, LR_PT_F1, clock);
            bool moved = logic ? lrMoveFfToQ2(b, true) : lrMoveWireFfToQ2(b, true);
            EXPECT_EQ(moved, logic ? c.logicMoves : c.wireMoves) << (logic ? "logic" : "wire");
            EXPECT_EQ(lrgPortType(lrfBlockOutPort(b)), moved ? (uint32_t)LR_PT_Q2Z : lrgPortType(lrfBlockOutPort(b)));
        }
    }
    /* a fixed flip-flop moves when fixed blocks are not skipped */
    uint32_t b = wireFf(net());
    lrsBlockFlags(b, 0x02);
    EXPECT_TRUE(lrMoveWireFfToQ2(b, false));
}

TEST_F(SecondFlipFlop, FlipFlopWithLogicKeepsTheMuxThatItsOMuxPasses)
{
    /* OP and OS decide: the O mux passes the N mux (kept), the B/C mux
       (becomes the N mux) or a signal chooses (no move) */
    struct Case {
        const char *name;
        int op, os; /* 0 absent, 1 VCC, 2 GND, 3 signal */
        bool aOnGnd;
        bool moves, dropN;
    } cases[] = {
        {"OP on GND, OS absent", 2, 0, false, true, false},
        {"OP on GND, OS on VCC", 2, 1, false, true, false},
        {"OP on GND, OS on GND", 2, 2, false, true, true},
        {"OP on GND, OS a signal", 2, 3, false, false, false},
        {"OP absent, A gate 1", 0, 0, false, true, false},
        {"OP on VCC, A gate 0", 1, 0, true, true, true},
        {"OP a signal", 3, 1, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        uint32_t b = ff();
        uint32_t nets[] = {lr0Net, lrVccNet, lrGndNet, net()};
        if (c.op) in(b, LR_PT_OP, nets[c.op]);
        if (c.os) in(b, LR_PT_OS, nets[c.os]);
        if (c.aOnGnd) in(b, LR_PT_A1, lrGndNet);
        uint32_t b1 = net(), c1 = net(), ms = net(), d1 = net(), e1 = net(), ns = net();
        in(b, LR_PT_B1, b1);
        in(b, LR_PT_C1, c1);
        in(b, LR_PT_MS, ms);
        in(b, LR_PT_D1, d1);
        in(b, LR_PT_E1, e1);
        in(b, LR_PT_NS, ns);
        bool moved = false;
        std::string text = exitText([&] { moved = lrMoveFfToQ2(b, true); });
        ASSERT_EQ(text, "<no exit>");
        ASSERT_EQ(moved, c.moves);
        if (!c.moves) {
            EXPECT_EQ(lrgPortType(lrfBlockOutPort(b)), (uint32_t)LR_PT_QZ);
            continue;
        }
        EXPECT_EQ(lrgPortType(lrfBlockOutPort(b)), (uint32_t)LR_PT_Q2Z);
        EXPECT_EQ(lroNetPort(lrqPortBlockType(b, LR_PT_PP)), lrGndNet);
        EXPECT_FALSE(lrtPortExists(lrqPortBlockType(b, LR_PT_OP)));
        EXPECT_FALSE(lrtPortExists(lrqPortBlockType(b, LR_PT_OS)));
        EXPECT_FALSE(lrtPortExists(lrqPortBlockType(b, LR_PT_A1)));
        EXPECT_FALSE(lrtPortExists(lrqPortBlockType(b, LR_PT_B1)));
        /* the N mux's inputs: its own, or the B/C mux's moved onto it */
        EXPECT_EQ(lroNetPort(lrqPortBlockType(b, LR_PT_D1)), c.dropN ? b1 : d1);
        EXPECT_EQ(lroNetPort(lrqPortBlockType(b, LR_PT_E1)), c.dropN ? c1 : e1);
        EXPECT_EQ(lroNetPort(lrqPortBlockType(b, LR_PT_NS)), c.dropN ? ms : ns);
        EXPECT_TRUE(lrgBlockUsage(b) & LR_Q2);
        EXPECT_FALSE(lrgBlockUsage(b) & (LR_Q | LR_O));
    }
}

TEST_F(SecondFlipFlop, BalancingStopsAtTheUsableCellsThenAtTheMainFlipFlops)
{
    /* four wire flip-flops: with 8 usable cells the first pass moves all;
       with 2 it stops at 2 and the second pass moves one more, leaving the
       second flip-flops one ahead of the main ones */
    struct Case {
        uint16_t cells;
        size_t kept;
    } cases[] = {{8, 0}, {2, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.cells);
        lrClose();
        lrInit();
        clk = net();
        dbsPartNumUsableLCells(dbPart, c.cells);
        std::vector<uint32_t> ffs;
        for (int i = 0; i < 4; i++) ffs.push_back(wireFf(net()));
        lrBalanceQ2Ffs();
        EXPECT_EQ(lrNumBlocksWithUsage(LR_Q), c.kept);
        EXPECT_EQ(lrNumBlocksWithUsage(LR_Q2), 4 - c.kept);
        if (c.kept) {
            EXPECT_EQ(lrgPortType(lrfBlockOutPort(ffs[3])), (uint32_t)LR_PT_QZ);
        }
    }
}
