/*
** equation_operations_test.cpp -- operations on normal forms: cofactors by
** symbol, literal and select term, complement, substitution, comparison
** and the predicates.
*/
#include <gtest/gtest.h>

#include "lr/lrequops.h"
#include "lrequtest.h"

using LrEquOps = LrEquTest;

// A form is an exclusive-or of product terms, so fixing a symbol either takes its literal out of a
// term or makes the term 0 and drops it: ab ^ d gives b ^ d for a = 1 and d for a = 0.
TEST_F(LrEquOps, Cofactors)
{
    uint32_t abd = lrSimplifyEqu(equ(op(LR_OP_XOR, 0, {op(LR_OP_AND, 0, {lit(a), lit(b)}), lit(d)})));
    EXPECT_EQ(text(lrfEquOp(lrPosCofactor(abd, a))), "XOR(AND(b),AND(d))");
    EXPECT_EQ(text(lrfEquOp(lrNegCofactor(abd, a))), "XOR(AND(d))");
    // The new form holds just the two terms given here, a'b ^ d; the ab of abd is not carried
    // over. With a inverted the two cofactors swap, and a = 1 now drops the term.
    uint32_t nabd = lrNewTermsEqu(abd, {op(LR_OP_AND, 0, {lit(b), lit(a, 1)}), op(LR_OP_AND, 0, {lit(d)})});
    EXPECT_EQ(text(lrfEquOp(lrPosCofactor(nabd, a))), "XOR(AND(d))");
    EXPECT_EQ(text(lrfEquOp(lrNegCofactor(nabd, a))), "XOR(AND(b),AND(d))");
    // The walk has no end test and relies on a being in the literal list. The literal is inverted
    // here, so making it true means a = 0, which must match the negative cofactor above.
    uint32_t litA = lrfEquLit(nabd);
    while (lroSymLit(litA) != a) litA = lrnEquLit(litA);
    EXPECT_EQ(text(lrfEquOp(lrLitTrueCofactor(nabd, litA))), "XOR(AND(b),AND(d))");
    EXPECT_EQ(text(lrfEquOp(lrLitFalseCofactor(nabd, litA))), "XOR(AND(d))");
}

TEST_F(LrEquOps, SelectTermCofactors)
{
    uint32_t e = sym("e");
    uint32_t sel = lrCreateSel();
    for (uint32_t s : {a, b}) {
        uint32_t l = lrCreateLit();
        lrsLitoSym(l, s);
        lrInsertSelLit(sel, l);
    }
    // With a = b = 1 the term abe shrinks to e, while d holds no select literal and stays as it
    // is.
    uint32_t abe = lrNewTermsEqu(equ(lit(a)), {op(LR_OP_AND, 0, {lit(a), lit(b), lit(e)}), op(LR_OP_AND, 0, {lit(d)})});
    EXPECT_EQ(text(lrfEquOp(lrCofactorBySel(abe, sel))), "XOR(AND(d),AND(e))");
    EXPECT_EQ(text(lrfEquOp(lrTermsWithoutSel(abe, sel))), "XOR(AND(d))");
    /* terms the select term covers become the constant-1 term, and two cancel */
    uint32_t covered = lrNewTermsEqu(abe, {op(LR_OP_AND, 0, {lit(a), lit(b)}), op(LR_OP_AND, 0, {lit(d)})});
    EXPECT_EQ(text(lrfEquOp(lrCofactorBySel(covered, sel))), "XOR(AND(1),AND(d))");
    // Both ab and b shrink to 1, since a term need not hold every select literal to be covered,
    // and 1 ^ 1 cancels. The empty result is written as the single term 0.
    uint32_t twice = lrNewTermsEqu(abe, {op(LR_OP_AND, 0, {lit(a), lit(b)}), op(LR_OP_AND, 0, {lit(b)})});
    EXPECT_EQ(text(lrfEquOp(lrCofactorBySel(twice, sel))), "XOR(AND(0))");
    EXPECT_EQ(lrgSymVisited(a), 0u);
}

TEST_F(LrEquOps, ComplementSubstitutionAndPredicates)
{
    uint32_t zero = lrSimplifyEqu(equ(lit(lrZeroSym)));
    uint32_t one = lrComplementEqu(zero);
    EXPECT_EQ(text(lrfEquOp(one)), "XOR(AND(1))");
    EXPECT_TRUE(lrEquIsZero(zero));
    EXPECT_TRUE(lrEquIsOne(one));
    // 1 ^ a computes the inverse of a, yet both predicates refuse it: they go by the form, and
    // this one has two terms. Complementing it cancels the constant 1 and leaves plain a.
    uint32_t aXorOne = lrNewTermsEqu(zero, {op(LR_OP_AND, 0, {lit(lrOneSym)}), op(LR_OP_AND, 0, {lit(a)})});
    EXPECT_FALSE(lrEquIsBuffer(aXorOne));
    EXPECT_FALSE(lrEquIsInverter(aXorOne));
    uint32_t plainA = lrComplementEqu(aXorOne);
    EXPECT_EQ(text(lrfEquOp(plainA)), "XOR(AND(a))");
    EXPECT_TRUE(lrEquIsBuffer(plainA));
    uint32_t notA = lrSimplifyEqu(equ(lit(a, 1)));
    EXPECT_FALSE(lrEquIsBuffer(notA));
    EXPECT_TRUE(lrEquIsInverter(notA));

    /* x = a xor s with s = a is 0 */
    uint32_t s = sym("s");
    uint32_t x = lrNewEqu(sym("x"), op(LR_OP_XOR, 0, {lit(a), lit(s)}));
    uint32_t sEqu = lrNewEqu(s, lit(a));
    EXPECT_TRUE(lrEquIsZero(lrExpandEqu(x, sEqu)));
    /* b and /b together: the term goes before the phase vote */
    uint32_t y = lrNewEqu(sym("y"), op(LR_OP_XOR, 0, {op(LR_OP_AND, 0, {lit(b), lit(s)}), lit(d)}));
    uint32_t sNotB = lrNewEqu(s, lit(b, 1));
    EXPECT_EQ(text(lrfEquOp(lrExpandEqu(y, sNotB))), "XOR(AND(d))");
    EXPECT_EQ(text(lrfEquOp(lrCollapseEqu(y, sNotB))), "XOR(AND(d))");
}

TEST_F(LrEquOps, CompareAndSame)
{
    auto form = [&](std::initializer_list<uint32_t> syms) {
        std::vector<uint32_t> terms;
        for (uint32_t s : syms) terms.push_back(op(LR_OP_AND, 0, {lit(s)}));
        return lrNewTermsEqu(equ(lit(a)), terms);
    };
    uint32_t ab = form({a, b}), ab2 = form({a, b}), a1 = form({a}), ad = form({a, d});
    EXPECT_EQ(lrCompareEqus(ab, ab2), 0);
    EXPECT_TRUE(lrSameEqu(ab, ab2));
    // A form that is the beginning of a longer one sorts first. Otherwise the first differing term
    // decides: a ^ b precedes a ^ d because b precedes d.
    EXPECT_EQ(lrCompareEqus(a1, ab), -1);
    EXPECT_EQ(lrCompareEqus(ab, a1), 1);
    EXPECT_EQ(lrCompareEqus(ab, ad), -1);
    EXPECT_FALSE(lrSameEqu(ab, ad));
}

TEST_F(LrEquOps, LookupsOfLiteralsSelectTermsAndPorts)
{
    uint32_t e = lrNewEqu(sym("x"), op(LR_OP_AND, 0, {lit(a), lit(b, 1)}));
    EXPECT_EQ(lrgLitInv(lrqLitEquSym(e, b)), 1u);
    EXPECT_EQ(lrqLitEquSym(e, d), lr0Lit);
    uint32_t sel = lrCreateSel();
    uint32_t l = lrCreateLit();
    lrsLitoSym(l, b);
    lrInsertSelLit(sel, l);
    lrInsertEquSel(e, sel);
    EXPECT_EQ(lrqSelEquSym(e, b), sel);
    // Symbol a is in the equation but in no select term, and only the select terms are searched.
    EXPECT_EQ(lrqSelEquSym(e, a), lr0Sel);

    /* an input port of the type comes before an output port of it */
    uint32_t block = lrCreateBlock();
    auto port = [block](uint32_t type, bool input) {
        uint32_t p = lrCreatePort();
        lrsPortType(p, type);
        if (input) lrInsertBlockInPort(block, p);
        else lrInsertBlockOutPort(block, p);
        return p;
    };
    // The output port is made first, so finding the input port later cannot be an effect of
    // creation order.
    uint32_t out = port(7, false);
    EXPECT_EQ(lrqPortBlockType(block, 7), out);
    uint32_t in = port(7, true);
    EXPECT_EQ(lrqPortBlockType(block, 7), in);
    EXPECT_EQ(lrqPortBlockType(block, 8), lr0Port);

    uint16_t cell = lrNewCell(1);
    EXPECT_EQ(lrgCellType(cell), 1u);
    EXPECT_EQ(lrgCellDbCell(cell), 0xFFFFu);
    EXPECT_EQ(lrgNodeBufferPort(lrNewNode()), lr0Port);
}
