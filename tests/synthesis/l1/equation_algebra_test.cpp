/*
** equation_algebra_test.cpp -- the re-optimizer's canonical form (constants
** stripped, phases, products cleaned, polarity search), composition,
** cofactors, comparison and the printed equation line.
*/
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "dd/ddrutil.h"
#include "l1/l1.h"
#include "testsupport.h"

namespace {

// The fixture works on records and symbols alone, without a netlist. Expected results are compared
// as printed text, so the order in which SetUp creates the symbols is part of each expected line.
class L1Algebra : public ::testing::Test {
protected:
    uint32_t out = 0, a = 0, b = 0, c = 0, x = 0;
    void SetUp() override
    {
        if (!utStarted) utStart();
        utSetLogFileName("l1algebra.log");
        std::remove("l1algebra.log");
        l1StartRecords();
        l1InitConv();
        // Restarted for each test, because the expected texts contain the numbers.
        l1SymCounter = 1;
        out = l1NewSym(l10Net); /* sym_1 */
        a = l1NewSym(l10Net);   /* sym_2 */
        b = l1NewSym(l10Net);   /* sym_3 */
        c = l1NewSym(l10Net);   /* sym_4 */
        x = l1NewSym(l10Net);   /* sym_5 */
        // The two constants use up numbers 6 and 7, so the next symbol a test creates is sym_8.
        // The fixed ids set afterwards make them print as 1 and 0.
        l1VccSym = l1NewSym(l10Net);
        l1sSymId(l1VccSym, L1_VCC_ID);
        l1GndSym = l1NewSym(l10Net);
        l1sSymId(l1GndSym, L1_GND_ID);
    }
    void TearDown() override
    {
        l1EndConv();
        l1FreeAll();
        std::remove("l1algebra.log");
    }
    static uint32_t lit(uint32_t s, int inv = 0) { return l1NewLitOp(s, (uint8_t)inv); }
    static uint32_t op(uint32_t type, std::vector<uint32_t> kids, int inv = 0)
    {
        uint32_t o = l1NewOp(type, (uint8_t)inv);
        // l1InsertOpOp puts a new operand in front, so the list is run through backwards to keep
        // the order given. An empty list yields an operator without operands.
        for (size_t i = kids.size(); i-- > 0;) l1InsertOpOp(o, kids[i]);
        return o;
    }
    static uint32_t OR(std::vector<uint32_t> k, int inv = 0) { return op(1, k, inv); }
    static uint32_t XOR(std::vector<uint32_t> k, int inv = 0) { return op(2, k, inv); }
    static uint32_t AND(std::vector<uint32_t> k, int inv = 0) { return op(3, k, inv); }
    /* The printed line of an equation. */
    static std::string line(uint32_t equ)
    {
        // Removed first, so that the text read back holds this equation only.
        std::remove("l1algebra.log");
        l1WriteEqu(equ);
        std::string text = testReadCrLfText("l1algebra.log");
        std::remove("l1algebra.log");
        return text;
    }
    std::string canon(uint32_t tree)
    {
        uint32_t e = l1NewEqu(out, tree);
        uint32_t k = l1Canonical(e);
        return line(k);
    }
};

TEST_F(L1Algebra, CanonicalForms)
{
    struct Case {
        const char *what;
        uint32_t tree;
        const char *text;
    } cases[] = {
        {"x xor x cancels", XOR({lit(a), lit(a)}), "sym_1 = 0\n"},
        {"a and not a is 0", AND({lit(a), lit(a, 1)}), "sym_1 = 0\n"},
        {"a product gathering a twice keeps one", AND({lit(a), lit(a)}), "sym_1 = sym_2\n"},
        {"OR with a constant 1 is 1", OR({lit(a), lit(l1VccSym), lit(b)}), "sym_1 = 1\n"},
        {"inverted OR with a constant 1 is 0", OR({lit(a), lit(l1VccSym)}, 1), "sym_1 = 0\n"},
        {"XOR with a constant 1 inverts", XOR({lit(a), lit(l1VccSym)}), "sym_1 = /sym_2\n"},
        {"XOR with a constant 0 loses it", XOR({lit(a), lit(l1GndSym)}), "sym_1 = sym_2\n"},
        {"empty OR is 0", OR({}), "sym_1 = 0\n"},
        {"empty XOR is 0", XOR({}), "sym_1 = 0\n"},
        {"empty AND is 1", AND({}), "sym_1 = 1\n"},
        {"literals plain by id, then inverted", AND({lit(c, 1), lit(b), lit(a)}), "sym_1 = sym_2*sym_3*/sym_4\n"},
        {"equal products cancel, products ordered", XOR({AND({lit(b), lit(a)}), lit(c), AND({lit(a), lit(b)}), lit(x)}),
         "sym_1 = sym_4:+:sym_5\n"},
        {"an OR becomes products", OR({lit(a), lit(b)}), "sym_1 = /sym_2*/sym_3:+:1\n"},
    };
    for (const Case &k : cases) EXPECT_EQ(canon(k.tree), k.text) << k.what;
}

TEST_F(L1Algebra, PolaritySearchKeepsOnlyStrictlySmallerVariants)
{
    /* a' alone: the variant (a xor 1) has more operators and is dropped */
    uint32_t e = l1NewEqu(out, XOR({AND({lit(a, 1)})}));
    uint32_t p = l1PolaritySearch(e);
    EXPECT_EQ(line(p), "sym_1 = /sym_2\n");
    /* (a xor 1) * b: flipping a gives a' * b, fewer operators */
    uint32_t e2 = l1NewEqu(out, XOR({AND({lit(a), lit(b)}), AND({lit(b)})}));
    uint32_t p2 = l1PolaritySearch(e2);
    EXPECT_EQ(line(p2), "sym_1 = sym_3*/sym_2\n");
    // e2 is counted after the search, so the search has to leave its input in place.
    EXPECT_LT(l1gEquNumOps(p2), l1gEquNumOps(e2));
}

TEST_F(L1Algebra, PrintingParenthesisesByParentTypeAndInversion)
{
    struct Case {
        uint32_t tree;
        const char *text;
    } cases[] = {
        {XOR({AND({lit(a), lit(b)}), lit(c)}), "sym_1 = sym_2*sym_3:+:sym_4\n"},
        {AND({XOR({lit(a), lit(b)}), lit(c)}), "sym_1 = (sym_2:+:sym_3)*sym_4\n"},
        {XOR({XOR({lit(a), lit(b)}), lit(c)}), "sym_1 = (sym_2:+:sym_3):+:sym_4\n"},
        {XOR({AND({lit(a), lit(b)}, 1)}), "sym_1 = /(sym_2*sym_3)\n"},
        {OR({lit(a, 1), lit(b)}, 1), "sym_1 = /(/sym_2+sym_3)\n"},
    };
    // Printed without l1Canonical, so the nesting stays as built. A product inside an XOR needs no
    // parentheses; an XOR inside a product or another XOR gets them, and so does an inverted
    // operator.
    for (const Case &k : cases) EXPECT_EQ(line(l1NewEqu(out, k.tree)), k.text);
    EXPECT_STREQ(l1GetSymName(l1VccSym), "1");
    EXPECT_STREQ(l1GetSymName(l1GndSym), "0");
}

TEST_F(L1Algebra, CompositionCofactorsComplementAndComparison)
{
    /* E = x xor y with y = a * b */
    uint32_t y = l1NewSym(l10Net); /* sym_8 */
    uint32_t e = l1Canonical(l1NewEqu(out, XOR({lit(x), lit(y)})));
    uint32_t g = l1Canonical(l1NewEqu(y, AND({lit(a), lit(b)})));
    // g serves the next composition as well, so l1Compose must not use it up.
    EXPECT_EQ(line(l1Compose(e, g)), "sym_1 = sym_2*sym_3:+:sym_5\n");
    /* an inverted leaf takes the complement */
    uint32_t en = l1NewEqu(out, AND({lit(y, 1), lit(c)}));
    // (a*b:+:1)*c multiplies out to a*b*c:+:c. The input was not canonical, yet the result is
    // printed as products.
    EXPECT_EQ(line(l1Compose(en, g)), "sym_1 = sym_2*sym_3*sym_4:+:sym_4\n");

    uint32_t f = l1Canonical(l1NewEqu(out, XOR({AND({lit(a), lit(b)}), lit(c)})));
    // f is a*b:+:c, so a = 1 leaves b:+:c and a = 0 leaves c alone.
    uint32_t one = l1CofactorSym(f, a, true), zero = l1CofactorSym(f, a, false);
    EXPECT_EQ(line(l1Canonical(one)), "sym_1 = sym_3:+:sym_4\n");
    EXPECT_EQ(line(l1Canonical(zero)), "sym_1 = sym_4\n");
    // Complementing adds the product 1 to the XOR, which is why the line ends in :+:1.
    uint32_t comp = l1Complement(f);
    EXPECT_EQ(line(comp), "sym_1 = sym_2*sym_3:+:sym_4:+:1\n");
    EXPECT_EQ(l1CompareEqus(f, l1CopyEqu(f)), 0);
    EXPECT_NE(l1CompareEqus(f, comp), 0);
    // The sign gives an order of equations, and exchanging the two must turn it round.
    EXPECT_EQ(l1CompareEqus(f, comp), -l1CompareEqus(comp, f));

    /* cofactor by a select of {a, b} */
    uint32_t sel = l1CreateSel();
    for (uint32_t l = l1fEquLit(f); l != l10Lit; l = l1nEquLit(l))
        if (l1oSymLit(l) != c) l1InsertSelLit(sel, l);
    EXPECT_EQ(line(l1Canonical(l1CofactorSel(f, sel, true))), "sym_1 = /sym_4\n");
    EXPECT_EQ(line(l1Canonical(l1CofactorSel(f, sel, false))), "sym_1 = sym_4\n");
}

TEST_F(L1Algebra, ShapeAndSymbolMatching)
{
    uint32_t p = l1NewEqu(out, AND({lit(a), lit(b, 1)}));
    uint32_t q = l1NewEqu(out, AND({lit(c), lit(x, 1)}));
    uint32_t r = l1NewEqu(out, AND({lit(c), lit(c, 1)}));
    EXPECT_TRUE(l1SameShape(p, q));
    // a maps to c and b maps to x, one to one.
    EXPECT_TRUE(l1MatchSyms(p, q));
    // r has the same tree and the same phases as p, so shape alone does not tell them apart; the
    // symbol mapping has to be checked too.
    EXPECT_TRUE(l1SameShape(p, r));
    EXPECT_FALSE(l1MatchSyms(p, r)); /* c cannot stand for both a and b */
    // Phases belong to the shape: b in place of /b is enough to make it differ.
    EXPECT_FALSE(l1SameShape(p, l1NewEqu(out, AND({lit(a), lit(b)}))));
}

} // namespace
