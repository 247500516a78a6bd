/*
** normal_form_test.cpp -- the equation converter: constants stripped, the
** phase vote, terms simplified, sorted and cancelled, and the greedy
** polarity search.
*/
#include <gtest/gtest.h>

#include <vector>

#include "lrequtest.h"
#include "testsupport.h"

using LrNormalForm = LrEquTest;

TEST_F(LrNormalForm, StripConstants)
{
    struct Case {
        uint32_t tree;
        const char *expected;
    };
    const Case cases[] = {
        {op(LR_OP_OR, 0, {lit(a), lit(lrOneSym)}), "1"},
        {op(LR_OP_OR, 1, {lit(a), lit(lrOneSym)}), "0"},
        {op(LR_OP_XOR, 0, {lit(a), lit(lrOneSym)}), "/XOR(a)"},
        {op(LR_OP_AND, 0, {lit(a), lit(lrZeroSym)}), "0"},
        {op(LR_OP_AND, 0, {lit(a), lit(lrOneSym), lit(b)}), "AND(b,a)"},
        {op(LR_OP_AND, 1, {lit(lrOneSym)}), "0"},
        {op(LR_OP_XOR, 0, {lit(lrZeroSym)}), "0"},
        {lit(lrOneSym, 1), "0"},
        {op(LR_OP_OR, 0, {lit(a), op(LR_OP_AND, 0, {lit(b), lit(lrZeroSym)})}), "OR(a)"},
    };
    for (const Case &c : cases) {
        uint32_t stripped = stripConstants(c.tree);
        EXPECT_EQ(text(stripped), c.expected) << text(c.tree);
    }
    uint32_t bad = lrNewOp(7, 0);
    EXPECT_UT_EXIT(fixOpPhase(bad), "lr: fixOpPhase: unknown op type");
    EXPECT_UT_EXIT(stripConstants(op(7, 0, {lit(lrOneSym)})), "lr: stripConstants: unknown op type (1)");
    EXPECT_UT_EXIT(stripConstants(op(7, 0, {lit(lrZeroSym)})), "lr: stripConstants: unknown op type (0)");
}

TEST_F(LrNormalForm, PhaseVoteAndDeMorgan)
{
    struct Case {
        uint32_t tree;
        const char *expected;
    };
    const Case cases[] = {
        /* a twice inverted, once plain: every a inverted */
        {op(LR_OP_AND, 0, {lit(a, 1), lit(a, 1), lit(a)}), "AND(/a,/a,XOR(/a,1))"},
        /* one of each: all plain */
        {op(LR_OP_AND, 0, {lit(a, 1), lit(a)}), "AND(XOR(a,1),a)"},
        /* an OR turns to an inverted AND of inverted children, voted inverted */
        {op(LR_OP_OR, 0, {lit(a), lit(b)}), "XOR(AND(/a,/b),1)"},
    };
    for (const Case &c : cases) {
        uint32_t e = equ(c.tree);
        lrExpandInversions(e);
        EXPECT_EQ(text(lrfEquOp(e)), c.expected);
        EXPECT_EQ(lrgSymPhaseCount(a), 0);
    }
    uint32_t e = equ(op(LR_OP_AND, 1, {lit(a, 1), lit(b)}));
    lrExpandInvertedOperators(e);
    EXPECT_EQ(text(lrfEquOp(e)), "XOR(AND(/a,b),1)");
}

TEST_F(LrNormalForm, TermsSimplifySortAndCancel)
{
    /* b a /d a b 1 simplifies to one a and one b, plain by rising Id */
    uint32_t term = simplifyTerm(op(LR_OP_AND, 0, {lit(b), lit(d, 1), lit(a), lit(b), lit(lrOneSym)}));
    EXPECT_EQ(text(term), "AND(a,b,/d)");
    EXPECT_EQ(text(simplifyTerm(op(LR_OP_AND, 0, {lit(lrOneSym)}))), "AND(1)");

    struct Case {
        uint32_t tree;
        const char *expected;
    };
    auto ab = [&] { return op(LR_OP_AND, 0, {lit(a), lit(b)}); };
    auto ba = [&] { return op(LR_OP_AND, 0, {lit(b), lit(a)}); };
    const Case cases[] = {
        {op(LR_OP_XOR, 0, {ab(), ba(), ab()}), "XOR(AND(a,b))"},
        {op(LR_OP_XOR, 0, {ab(), ba()}), "XOR(AND(0))"},
        {op(LR_OP_XOR, 0, {op(LR_OP_AND, 0, {lit(d)}), ab(), op(LR_OP_AND, 0, {lit(b), lit(lrZeroSym)})}),
         "XOR(AND(a,b),AND(d))"},
        {op(LR_OP_XOR, 0, {op(LR_OP_AND, 0, {lit(a, 1)}), op(LR_OP_AND, 0, {lit(a)})}), "XOR(AND(/a),AND(a))"},
    };
    for (const Case &c : cases) EXPECT_EQ(text(lrfEquOp(lrSimplifyTerms(equ(c.tree)))), c.expected);
}

TEST_F(LrNormalForm, MinimizeKeepsFewerNodesOnly)
{
    /* a xor a*b: Lit list b, a; flipping b gives a and not b (4 nodes), flipping a then gives 6 */
    uint32_t e = equ(op(LR_OP_XOR, 0, {op(LR_OP_AND, 0, {lit(a)}), op(LR_OP_AND, 0, {lit(a), lit(b)})}));
    EXPECT_EQ(lrgEquNumOps(e), 6u);
    uint32_t m = lrMinimizeEqu(e);
    EXPECT_EQ(text(lrfEquOp(m)), "XOR(AND(a,/b))");
    EXPECT_EQ(lrgEquNumOps(m), 4u);

    struct Case {
        uint32_t tree;
        const char *expected;
    };
    const Case cases[] = {
        {op(LR_OP_OR, 0, {lit(a), lit(lrOneSym)}), "XOR(AND(1))"},
        {op(LR_OP_AND, 0, {lit(a), lit(lrZeroSym)}), "XOR(AND(0))"},
        {op(LR_OP_OR, 1, {lit(a), lit(b)}), "XOR(AND(/a,/b))"},
        {op(LR_OP_XOR, 0, {lit(a), lit(a)}), "XOR(AND(0))"},
        {op(LR_OP_AND, 0, {lit(a), op(LR_OP_OR, 0, {lit(b), lit(d)})}), "XOR(AND(a),AND(a,/b,/d))"},
    };
    for (const Case &c : cases) EXPECT_EQ(text(lrfEquOp(lrSimplifyEqu(equ(c.tree)))), c.expected) << text(c.tree);
}

TEST_F(LrNormalForm, ConversionWithoutWorkArraysEnds)
{
    lrCloseConv();
    EXPECT_UT_EXIT(simplifyTerm(op(LR_OP_AND, 0, {lit(a)})), "lr: simplifyTerm: addition overflow");
    EXPECT_UT_EXIT(sortTerms({op(LR_OP_AND, 0, {lit(a)})}), "lr: sortTerms: addition overflow");
    lrInitConv();
    /* the arrays grow by half when full */
    std::vector<uint32_t> terms;
    for (int i = 0; i < 50; i++) terms.push_back(op(LR_OP_AND, 0, {lit(i % 2 ? a : b)}));
    EXPECT_EQ(sortTerms(terms).size(), 2u); /* 25 times each: odd, kept once */
    EXPECT_EQ(lrConvTerms.size(), 63u);
}
