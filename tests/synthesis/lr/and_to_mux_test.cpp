/*
** AND-to-mux conversion: which literal selects, which data side takes the
** rest of the product, that the mux computes the AND it replaces, the
** feasibility tests and the test of a free O mux for an N output.
*/
#include "lrnettest.h"
#include "lrtest.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "db/dbnames.h"
#include "db/dbregister.h"
#include "lr/lrcheck.h"
#include "lr/lrmports.h"
#include "lr/lrmuxand.h"
#include "lr/lrportequ.h"
#include "lr/lrstore.h"

namespace {

class AndToMux : public LrNetTest {
protected:
    /* An A-gate block of the usage over the literals (nets[i], inverted
       when inv[i]), its AZ output on a net with its equation. */
    uint32_t andBlock(uint16_t usage, const std::vector<bool> &inv)
    {
        nets.clear();
        b = block(1, usage);
        uint32_t plain = LR_PT_A1, inverted = LR_PT_A2;
        for (bool i : inv) {
            nets.push_back(net());
            in(b, i ? inverted : plain, nets.back());
            (i ? inverted : plain) += 2;
        }
        outNet = net();
        outPort = out(b, LR_PT_AZ, outNet);
        lrResetNetEqu(outNet, true);
        return b;
    }
    /* The equation of the block's output of the type computes the net's
       equation (the AND it had). */
    bool keepsFunction(uint32_t type)
    {
        uint32_t now = lrBuildPortEqu(b, lrfNetSym(outNet), type, true);
        uint32_t before = lrfNetEqu(outNet);
        bool same = computes(now, nets, [&](LrEvaluator &ev) { return ev.evalEqu(before); });
        lrDestroyEqu(now);
        return same;
    }
    std::vector<uint32_t> nets;
    uint32_t b = 0, outNet = 0, outPort = 0;
};

} // namespace

/* Nets by index into the literal nets (made in order, so that the
   equation lists them inverted ones first, each kind from the last made
   to the first: the "last" literal of a kind is the first made); -1 the
   GND net. */
struct Pin {
    uint32_t type;
    int net;
};

TEST_F(AndToMux, ConversionOntoTheNMux)
{
    struct Case {
        const char *what;
        std::vector<bool> inv;
        bool converts;
        std::vector<Pin> pins; /* besides NP on GND */
    } cases[] = {
        {"two plain, one inverted: the last plain selects", {false, false, true}, true,
         {{LR_PT_NS, 0}, {LR_PT_D1, -1}, {LR_PT_E1, 1}, {LR_PT_E2, 2}}},
        {"one plain, one inverted: the plain one selects", {false, true}, true,
         {{LR_PT_NS, 0}, {LR_PT_D1, -1}, {LR_PT_E2, 1}}},
        {"two inverted: the last inverted selects, data on D", {true, true}, true,
         {{LR_PT_NS, 0}, {LR_PT_E1, -1}, {LR_PT_D2, 1}}},
        {"one plain, two inverted: the last inverted selects", {false, true, true}, true,
         {{LR_PT_NS, 1}, {LR_PT_E1, -1}, {LR_PT_D1, 0}, {LR_PT_D2, 2}}},
        {"a single plain literal: no E input at all", {false}, true, {{LR_PT_NS, 0}, {LR_PT_D1, -1}}},
        {"three plain literals cannot select", {false, false, false}, false, {}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        lrClose();
        lrInit();
        andBlock(LR_F, k.inv);
        TypeNets before = inputs(b);
        EXPECT_EQ(lrtBlockCanBecomeNMux(b), k.converts);
        EXPECT_EQ(lrConvertAndToNMux(b), k.converts);
        if (!k.converts) {
            EXPECT_EQ(inputs(b), before);
            EXPECT_EQ(lrgBlockUsage(b), LR_F);
            continue;
        }
        TypeNets expected{{LR_PT_NP, lrGndNet}};
        for (const Pin &p : k.pins) expected.insert({p.type, p.net < 0 ? lrGndNet : nets[p.net]});
        EXPECT_EQ(inputs(b), expected);
        EXPECT_EQ(lrgBlockUsage(b), LR_N);
        uint32_t nz = lrfBlockOutPort(b);
        ASSERT_TRUE(lrtPortExists(nz));
        EXPECT_FALSE(lrtPortExists(lrnBlockOutPort(nz)));
        EXPECT_EQ(lrgPortType(nz), LR_PT_NZ);
        EXPECT_EQ(lroNetPort(nz), outNet);
        EXPECT_EQ(lrfNetOutPort(outNet), nz);
        EXPECT_TRUE(keepsFunction(LR_PT_NZ));
    }
}

TEST_F(AndToMux, ConversionOntoTheOMuxKeepsTheOutputAndOtherBits)
{
    struct Case {
        const char *what;
        std::vector<bool> inv;
        std::vector<Pin> pins; /* besides MP, OS, OP on GND */
    } cases[] = {
        {"plain select: B1 tied, data on C", {false, false, true}, {{LR_PT_MS, 0}, {LR_PT_B1, -1}, {LR_PT_C1, 1}, {LR_PT_C2, 2}}},
        {"inverted select: C1 tied, data on B", {true, true}, {{LR_PT_MS, 0}, {LR_PT_C1, -1}, {LR_PT_B2, 1}}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        lrClose();
        lrInit();
        andBlock(LR_A | LR_N, k.inv);
        ASSERT_TRUE(lrtBlockCanBecomeOMux(b));
        ASSERT_TRUE(lrConvertAndToOMux(b, LR_A));
        TypeNets expected{{LR_PT_MP, lrGndNet}, {LR_PT_OS, lrGndNet}, {LR_PT_OP, lrGndNet}};
        for (const Pin &p : k.pins) expected.insert({p.type, p.net < 0 ? lrGndNet : nets[p.net]});
        EXPECT_EQ(inputs(b), expected);
        EXPECT_EQ(lrgBlockUsage(b), LR_N | LR_O);
        EXPECT_EQ(lrfBlockOutPort(b), outPort);
        EXPECT_EQ(lroNetPort(outPort), outNet);
        EXPECT_TRUE(keepsFunction(LR_PT_OZ));
    }
}

TEST_F(AndToMux, FeasibilityAndItsAssertions)
{
    struct Case {
        const char *what;
        std::vector<bool> inv;
        bool can;
    } cases[] = {
        {"two plain, two inverted: four literals", {false, false, true, true}, false},
        {"three inverted", {true, true, true}, false},
        {"two plain, one inverted", {false, false, true}, true},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        andBlock(LR_A, k.inv);
        EXPECT_EQ(lrtBlockCanBecomeNMux(b), k.can);
        EXPECT_EQ(lrtBlockCanBecomeOMux(b), k.can);
    }
    /* a constant output has no literal */
    andBlock(LR_A, {});
    EXPECT_FALSE(lrtBlockCanBecomeNMux(b));
    EXPECT_FALSE(lrConvertAndToNMux(b));
    /* no output port, or an output on no net */
    uint32_t bare = block(1, LR_A);
    EXPECT_FALSE(lrtBlockCanBecomeNMux(bare));
    out(bare, LR_PT_AZ, lr0Net);
    EXPECT_FALSE(lrtBlockCanBecomeOMux(bare));
    /* an output net without equation */
    uint32_t noEqu = block(1, LR_F);
    out(noEqu, LR_PT_FZ, net());
    EXPECT_LR_ASSERT(lrtBlockCanBecomeNMux(noEqu), "lrtEquExists(equ)");
    EXPECT_LR_ASSERT(lrtBlockCanBecomeNMux(block(1, LR_A | LR_N)),
                     "lrgBlockUsage(block) == LR_F || lrgBlockUsage(block) == LR_A");
    EXPECT_LR_ASSERT(lrtBlockCanBecomeOMux(block(1, LR_N)),
                     "(lrgBlockUsage(block) & LR_F) || (lrgBlockUsage(block) & LR_A)");
}

TEST_F(AndToMux, ConversionIsLoggedUnderDebugBitOne)
{
    andBlock(LR_A, {false, true});
    lrDebugMask = 1;
    ASSERT_TRUE(lrConvertAndToNMux(b));
    lrDebugMask = 0;
    std::string log = logText();
    EXPECT_NE(log.find("Converting AND to mux: "), std::string::npos) << log;
}

TEST_F(AndToMux, OMuxFreeForTheNOutput)
{
    enum { ABSENT = -3, NONE = -2, GND = -1, VCC = 0, OTHER = 1 };
    struct Case {
        int op, os;
        bool can;
    } cases[] = {
        {ABSENT, ABSENT, true}, {NONE, OTHER, true}, {VCC, OTHER, true}, {OTHER, ABSENT, false},
        {GND, ABSENT, true},    {GND, NONE, true},   {GND, VCC, true},   {GND, OTHER, false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << "OP " << k.op << ", OS " << k.os);
        uint32_t nb = block(1, LR_N);
        auto on = [&](int which) {
            return which == GND ? lrGndNet : which == VCC ? lrVccNet : which == OTHER ? net() : lr0Net;
        };
        if (k.op != ABSENT) in(nb, LR_PT_OP, on(k.op));
        if (k.os != ABSENT) in(nb, LR_PT_OS, on(k.os));
        EXPECT_EQ(lrtBlockCanMoveNzToOz(nb, LR_N), k.can);
        EXPECT_EQ(lrtBlockCanMoveNzToOz(nb, LR_N | LR_O), k.can);
    }
    EXPECT_LR_ASSERT(lrtBlockCanMoveNzToOz(block(1, LR_N | LR_F), LR_N | LR_F),
                     "usage == LR_N || usage == (LR_N | LR_O)");
}

/* The pass over the cells holding the flip-flop and the N mux but neither
   gate: the flip-flop block's N logic moves onto the O mux and still feeds
   the flip-flop. */
TEST_F(AndToMux, FlipFlopCellsMoveTheirNMuxOntoTheOMux)
{
    family(KX_TARROX_2);
    struct Case {
        const char *what;
        uint16_t otherUsage; /* of a second block in the cell */
        uint16_t dontTouch;
        bool opOnNet;
        bool moves;
    } cases[] = {
        {"flip-flop and N mux only", 0, 0, false, true},
        {"an F gate in the cell", LR_F, 0, false, false},
        {"a frozen block", 0, 0x80, false, false},
        {"OP on a real net", 0, 0, true, false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        lrClose();
        lrInit();
        uint32_t a = net(), c = net(), s = net(), q = net(), clk = net();
        uint32_t ff = block(1, LR_Q | LR_N);
        lrsBlockDontTouch(ff, k.dontTouch);
        in(ff, LR_PT_D1, a);
        in(ff, LR_PT_E1, c);
        in(ff, LR_PT_NS, s);
        in(ff, LR_PT_QC, clk);
        if (k.opOnNet) in(ff, LR_PT_OP, net());
        out(ff, LR_PT_QZ, q);
        uint16_t cell = lrNewCell(DB_MCELL_LOGIC);
        lrInsertCellBlock(cell, ff);
        if (k.otherUsage) lrInsertCellBlock(cell, block(1, k.otherUsage));
        lrsCellUsage(cell, (uint16_t)(LR_Q | LR_N | k.otherUsage));
        uint32_t before = lrBuildPortEqu(ff, lrfNetSym(q), LR_PT_QZ, true);
        TypeNets ins = inputs(ff);

        lrMoveFfNzToOz();

        if (!k.moves) {
            EXPECT_EQ(inputs(ff), ins);
            EXPECT_EQ(lrgBlockUsage(ff), LR_Q | LR_N);
            continue;
        }
        EXPECT_EQ(inputs(ff), (TypeNets{{LR_PT_B1, a},
                                        {LR_PT_C1, c},
                                        {LR_PT_MS, s},
                                        {LR_PT_QC, clk},
                                        {LR_PT_OP, lrGndNet},
                                        {LR_PT_OS, lrGndNet}}));
        EXPECT_EQ(lrgBlockUsage(ff), LR_Q | LR_O);
        EXPECT_EQ(lrgCellUsage(cell), LR_Q | LR_O);
        uint32_t after = lrBuildPortEqu(ff, lrfNetSym(q), LR_PT_QZ, true);
        EXPECT_TRUE(computes(after, {a, c, s}, [&](LrEvaluator &ev) { return ev.evalEqu(before); }));
    }
}
