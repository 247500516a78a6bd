/*
** equation_blocks_test.cpp -- logic blocks built from equations: the A, N
** and O blocks by the select terms, sub-blocks shared by a cofactor's
** complement, the gate-input limits, and block compression with a private
** copy of a shared fanin.
*/
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <vector>

#include "lr/lrconv.h"
#include "lr/lrequblk.h"
#include "lr/lrportequ.h"
#include "lrnettest.h"
#include "lrtest.h"

namespace {

class EquationBlocks : public LrNetTest {
protected:
    struct L {
        uint32_t net;
        uint8_t inv;
    };
    /* The net's equation made the normal form of the exclusive-or of the
       product terms. */
    static uint32_t setEqu(uint32_t y, const std::vector<std::vector<L>> &terms)
    {
        uint32_t root = lrNewOp(LR_OP_XOR, 0);
        for (const auto &t : terms) {
            uint32_t term = lrNewOp(LR_OP_AND, 0);
            for (const L &l : t) lrAppendOpOp(term, lrNewLitOp(lrfNetSym(l.net), l.inv));
            lrAppendOpOp(root, term);
        }
        uint32_t raw = lrNewEqu(lrfNetSym(y), root);
        uint32_t equ = lrSimplifyEqu(raw);
        lrDestroyEqu(raw);
        if (lrtEquExists(lrfNetEqu(y))) lrDestroyEqu(lrfNetEqu(y));
        lrInsertNetEqu(y, equ);
        return equ;
    }
    /* Builds the blocks of the net's equation with a table of its own. */
    static uint32_t build(uint32_t y)
    {
        uint16_t table = lrNewEquBlockTable();
        lrBuildEquBlocks(lrfNetEqu(y), table);
        lrFreeEquBlockTable(table);
        return lroBlockOutPort(lrfNetOutPort(y));
    }
    /* Whether the net computes f over every assignment of the free nets. */
    static bool netComputes(uint32_t y, const std::vector<uint32_t> &frees, const std::function<bool(LrEvaluator &)> &f)
    {
        for (uint32_t v = 0; v < (1u << frees.size()); v++) {
            LrEvaluator ev(1);
            for (size_t i = 0; i < frees.size(); i++) ev.set(frees[i], (v >> i) & 1);
            if (ev.value(y) != f(ev)) return false;
        }
        return true;
    }
};

} // namespace

TEST_F(EquationBlocks, OneSelectTermBecomesAnABlock)
{
    uint32_t a = net(), b = net(), c = net(), y = net();
    setEqu(y, {{{a, 0}, {b, 1}, {c, 0}}});
    uint32_t blk = build(y);
    ASSERT_TRUE(lrtBlockExists(blk));
    EXPECT_EQ(lrgBlockType(blk), 1u);
    EXPECT_EQ(lrgBlockUsage(blk), LR_A);
    EXPECT_EQ(lrgBlockFlags(blk) & LR_BF_FROM_EQU, LR_BF_FROM_EQU);
    EXPECT_EQ(lrgPortType(lrfNetOutPort(y)), (uint32_t)LR_PT_AZ);
    TypeNets ins = inputs(blk);
    EXPECT_TRUE(ins.count({LR_PT_A2, b})) << ins.size();
    EXPECT_EQ(ins.size(), 3u);
    EXPECT_TRUE(netComputes(y, {a, b, c}, [&](LrEvaluator &ev) { return ev.value(a) && !ev.value(b) && ev.value(c); }));
}

TEST_F(EquationBlocks, SingleLiteralCofactorsMakeAnNBlockByTheirPhases)
{
    for (uint8_t inv : {0, 1}) {
        SCOPED_TRACE((int)inv);
        uint32_t s = net(), d = net(), e = net(), y = net();
        lrsNetDelay(s, 5.0f); /* s arrives last: the first select term */
        /* s ? e' : d, e' being e or its complement: s e' ^ d ^ s d */
        setEqu(y, {{{s, 0}, {e, inv}}, {{d, 0}}, {{s, 0}, {d, 0}}});
        uint32_t blk = build(y);
        EXPECT_EQ(lrgBlockUsage(blk), LR_F | LR_N);
        EXPECT_EQ(lrgPortType(lrfNetOutPort(y)), (uint32_t)LR_PT_NZ);
        EXPECT_EQ(inputs(blk), (TypeNets{{LR_PT_F1, s}, {LR_PT_D1, d}, {inv ? LR_PT_E2 : LR_PT_E1, e}}));
        EXPECT_TRUE(netComputes(y, {s, d, e}, [&](LrEvaluator &ev) {
            return ev.value(s) ? ev.value(e) != (inv != 0) : ev.value(d);
        }));
    }
}

TEST_F(EquationBlocks, AComplementCofactorReadsTheEarlierSubBlockInverted)
{
    uint32_t a = net(), p = net(), q = net(), r = net(), d = net(), y = net();
    lrsNetDelay(a, 5.0f);
    lrsNetDelay(p, 4.0f);
    /* a ? d : q ^ r ^ p: the cofactors on p are q ^ r and its complement */
    setEqu(y, {{{a, 0}, {d, 0}}, {{q, 0}}, {{r, 0}}, {{p, 0}}, {{a, 0}, {q, 0}}, {{a, 0}, {r, 0}}, {{a, 0}, {p, 0}}});
    size_t nets = liveNets();
    uint32_t blk = build(y);
    EXPECT_EQ(lrgBlockUsage(blk), LR_A | LR_F | LR_O | LR_N);
    EXPECT_EQ(lrgPortType(lrfNetOutPort(y)), (uint32_t)LR_PT_OZ);
    ASSERT_EQ(liveNets(), nets + 1); /* one sub-block */
    uint32_t sub = lrTestLive(lrClassNet).back();
    EXPECT_EQ(lrgNetSuffix(sub), (uint32_t)LR_SUFFIX_OPT);
    uint32_t plain = 0, inverted = 0;
    for (auto [type, n] : inputs(blk))
        if (n == sub) (type - LR_PT_B1) % 2 == 0 ? plain++ : inverted++;
    EXPECT_EQ(plain, 1u);
    EXPECT_EQ(inverted, 1u);
    EXPECT_TRUE(lrtPortExists(lrfNetOutPort(sub)));
    EXPECT_TRUE(netComputes(y, {a, p, q, r, d}, [&](LrEvaluator &ev) {
        return ev.value(a) ? ev.value(d) : (ev.value(q) != ev.value(r)) != ev.value(p);
    }));
}

TEST_F(EquationBlocks, GateInputsAndSelectTermsHaveTheirLimits)
{
    uint32_t a = net(), b = net(), c = net(), d = net(), y = net(), z = net();
    /* select terms of four plain and of four inverted literals */
    auto selOf = [](uint32_t equ, std::vector<uint32_t> nets) {
        uint32_t sel = lrCreateSel();
        for (uint32_t n : nets) lrInsertSelLit(sel, lrqLitEquSym(equ, lrfNetSym(n)));
        return sel;
    };
    uint32_t plain = selOf(setEqu(y, {{{a, 0}, {b, 0}, {c, 0}, {d, 0}}}), {a, b, c, d});
    uint32_t inverted = selOf(setEqu(z, {{{a, 1}, {b, 1}, {c, 1}, {d, 1}}}), {a, b, c, d});
    uint32_t blk = block(1, LR_F | LR_N);
    EXPECT_EQ(exitText([&] { buildAPorts(blk, plain); }), "lr: buildAPorts: too many non-inverting lits");
    EXPECT_EQ(exitText([&] { buildAPorts(blk, inverted); }), "lr: buildAPorts: too many inverting lits");
    EXPECT_EQ(exitText([&] { buildFPorts(blk, plain); }), "lr: buildFPorts: too many non-inverting lits");
    EXPECT_EQ(exitText([&] { buildFPorts(blk, inverted); }), "lr: buildFPorts: too many inverting lits");
    /* 33 product terms are more than a select-term build takes */
    uint32_t w = net();
    std::vector<std::vector<L>> terms;
    for (int i = 0; i < 33; i++) terms.push_back({{net(), 0}});
    setEqu(w, terms);
    EXPECT_UT_ERROR(build(w), "lr: lrBuildEquSels: cofactor beyond limits");
}

TEST_F(EquationBlocks, CompressionCopiesASharedFaninForTheBlock)
{
    uint32_t a = net(), b = net(), c = net(), f = net(), y = net(), z = net();
    uint32_t fb = block(1, LR_A);
    in(fb, LR_PT_A1, a);
    in(fb, LR_PT_A3, b);
    out(fb, LR_PT_AZ, f);
    uint32_t bb = block(1, LR_A);
    uint32_t late = in(bb, LR_PT_A1, f);
    in(bb, LR_PT_A3, c);
    out(bb, LR_PT_AZ, y);
    uint32_t other = block(1, LR_A);
    uint32_t otherIn = in(other, LR_PT_A1, f);
    out(other, LR_PT_AZ, z);
    for (uint32_t n : {f, y, z}) lrResetNetEqu(n, false);
    lrsPortArrival(late, 1.0f);
    lrCompressBlock(bb);
    /* the other load stays on the fanin's net, still driven by the fanin */
    EXPECT_EQ(lrfNetInPort(f), otherIn);
    EXPECT_EQ(lrnNetInPort(otherIn), lr0Port);
    EXPECT_EQ(lroBlockOutPort(lrfNetOutPort(f)), fb);
    uint32_t nb = lroBlockOutPort(lrfNetOutPort(y));
    std::set<uint32_t> types, onNets;
    for (auto [type, n] : inputs(nb)) types.insert(type), onNets.insert(n);
    EXPECT_EQ(types, (std::set<uint32_t>{LR_PT_A1, LR_PT_A3, LR_PT_A5}));
    EXPECT_EQ(onNets, (std::set<uint32_t>{a, b, c}));
    EXPECT_TRUE(netComputes(y, {a, b, c}, [&](LrEvaluator &ev) { return ev.value(a) && ev.value(b) && ev.value(c); }));

    /* without a fanin arriving after 0.0 nothing happens */
    uint32_t before = lrTestLive(lrClassBlock).size();
    lrCompressBlock(other);
    EXPECT_EQ(lrTestLive(lrClassBlock).size(), before);
    EXPECT_EQ(lroBlockOutPort(lrfNetOutPort(z)), other);
}
