/*
** names_and_dumps_test.cpp -- the names of symbols and nets, the infix
** form of equations, the tree dump and the literal collection of a new
** equation.
*/
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "../../chipdb/db/dbfixture.h"
#include "dd/ddrutil.h"
#include "dmlr/dmlr.h"
#include "lr/lrname.h"
#include "lr/lrnetwork.h"
#include "lrtest.h"

// Checks the text that symbols, nets and equation trees turn into, and the literal list gathered
// when an equation is made. The fixture opens the optimizer on a chip database and sends the log
// to a scratch file. Tests build operator trees by hand over named symbols and wrap them in an
// equation. They then compare the log text exactly or walk the literal list.
class LrNames : public DbFixture {
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        if (!utStarted) utStart();
        utSetLogFileName("lrnames.log");
        std::remove("lrnames.log");
        lrInit();
    }
    void TearDown() override
    {
        lrClose();
        std::remove("lrnames.log");
    }
    /* A symbol on a new net of a chip-database net of the name. */
    static uint32_t namedSym(const char *name) { return lrNewSym(lrNewNet(fxNet(name), lr0Net, 1)); }
    // Deleting the file after reading it makes each call return just what was logged since the
    // previous one, so cases in a loop can compare whole strings.
    static std::string takeLog()
    {
        std::string text = testReadFile("lrnames.log");
        std::remove("lrnames.log");
        return text;
    }
};

TEST_F(LrNames, SymbolAndNetNames)
{
    EXPECT_STREQ(lrGetSymName(lrZeroSym), "0");
    EXPECT_STREQ(lrGetSymName(lrOneSym), "1");
    EXPECT_STREQ(lrGetSymName(namedSym("clk_en")), "clk_en");
    // A symbol without a chip-database name takes the counter's value and advances it: the first
    // one here gets 17, the next 18, whether its net lacks a chip-database net or it has no net.
    lrSymCounter = 17;
    uint32_t temp = lrNewSym(lrNewNet(db0Net, lr0Net, 1));
    EXPECT_STREQ(lrGetSymName(temp), "sym_17");
    EXPECT_STREQ(lrGetSymName(lrNewSym(lr0Net)), "sym_18");
    EXPECT_STREQ(lrGetNetName(lroNetSym(temp)), "<unnamed net>");
    EXPECT_UT_EXIT(lrGetSymName(namedSym("Vcc")), "lr: lrGetSymName: non-1 VCC net");
    EXPECT_UT_EXIT(lrGetSymName(namedSym("gnd")), "lr: lrGetSymName: non-0 GND net");
}

TEST_F(LrNames, InfixFormParenthesisesByTypeAndInversion)
{
    uint32_t x = namedSym("x"), a = namedSym("a"), b = namedSym("b"), d = namedSym("d");
    auto lit = [](uint32_t sym, uint8_t inv = 0) { return lrNewLitOp(sym, inv); };
    auto op = [](uint32_t type, uint8_t inv, std::initializer_list<uint32_t> children) {
        uint32_t node = lrNewOp(type, inv);
        for (uint32_t c : children) lrAppendOpOp(node, c);
        return node;
    };
    struct Case {
        uint32_t root;        /* the equation's tree */
        const char *expected; /* its log line */
    };
    // A sum inside a product needs parentheses, a product inside a sum does not; a nested XOR gets
    // them inside another XOR but not inside a sum. An inverted operator is always wrapped, so its
    // slash covers the whole group.
    const Case cases[] = {
        {op(LR_OP_OR, 1, {lit(a), op(LR_OP_AND, 0, {lit(b), lit(d)})}), "x = /(a+b*d)\r\n"},
        {op(LR_OP_AND, 0, {lit(a), op(LR_OP_OR, 0, {lit(b), lit(d)})}), "x = a*(b+d)\r\n"},
        {op(LR_OP_OR, 0, {lit(a), op(LR_OP_XOR, 0, {lit(b), lit(d)})}), "x = a+b:+:d\r\n"},
        {op(LR_OP_XOR, 0, {op(LR_OP_XOR, 0, {lit(a), lit(b)}), lit(d)}), "x = (a:+:b):+:d\r\n"},
        {op(LR_OP_AND, 0, {op(LR_OP_AND, 1, {lit(a), lit(b)}), lit(d, 1)}), "x = /(a*b)*/d\r\n"},
        {lit(a, 1), "x = /a\r\n"},
    };
    for (const Case &c : cases) {
        lrWriteEqu(lrNewEqu(x, c.root));
        EXPECT_EQ(takeLog(), c.expected);
    }
    uint32_t bad = op(LR_OP_OR, 0, {lit(a)});
    // The type is overwritten after the tree is built, so the writer is what meets the unknown
    // value.
    lrsOpType(bad, 4);
    EXPECT_UT_EXIT(lrWriteEqu(lrNewEqu(x, bad)), "lr: lrWriteOps: Unknown op type");
}

TEST_F(LrNames, TreeDumpIndentsByDepth)
{
    uint32_t a = namedSym("a"), b = namedSym("b");
    uint32_t andOp = lrNewOp(LR_OP_AND, 1);
    lrAppendOpOp(andOp, lrNewLitOp(a, 0));
    lrAppendOpOp(andOp, lrNewLitOp(b, 1));
    uint32_t root = lrNewOp(LR_OP_XOR, 0);
    lrAppendOpOp(root, andOp);
    lrDumpEqu(lrNewEqu(namedSym("y"), root));
    EXPECT_EQ(takeLog(), "Debug: Equ y = \r\nDebug:   x\r\nDebug:   . ~*\r\nDebug:   .  .  a\r\nDebug:   .  . ~b\r\n");
}

TEST_F(LrNames, NewEquationCollectsOneLiteralPerSymbol)
{
    uint32_t a = namedSym("a");
    uint32_t root = lrNewOp(LR_OP_AND, 0);
    lrAppendOpOp(root, lrNewLitOp(a, 0));
    lrAppendOpOp(root, lrNewLitOp(a, 1));
    lrAppendOpOp(root, lrNewLitOp(lrOneSym, 0));
    uint32_t equ = lrNewEqu(namedSym("z"), root);
    // The operator count takes in the AND and its three literal nodes. The literal count is 1
    // because both uses of a share one entry and the constant is listed but not counted.
    EXPECT_EQ(lrgEquNumOps(equ), 4u);
    EXPECT_EQ(lrgEquNumLits(equ), 1u);
    std::vector<std::pair<uint32_t, uint8_t>> lits;
    for (uint32_t l = lrfEquLit(equ); lrtLitExists(l); l = lrnEquLit(l)) lits.push_back({lroSymLit(l), lrgLitInv(l)});
    // The entry for a keeps the inversion of its first use, 0, and the constant, met last, stands
    // at the head.
    EXPECT_EQ(lits, (std::vector<std::pair<uint32_t, uint8_t>>{{lrOneSym, 0}, {a, 0}}));
    EXPECT_EQ(lrgSymVisited(a), 0u);
    EXPECT_UT_ASSERT(lrNewLitOp(lr0Sym, 0), "lrtSymExists(sym)");
}
