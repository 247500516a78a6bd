/*
** lrequtest.h -- what the equation tests share: a started optimizer run
** with symbols a, b and d, tree builders and a tree printed as text.
*/
#ifndef TESTS_LR_LREQUTEST_H
#define TESTS_LR_LREQUTEST_H

#include <initializer_list>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "dmlr/dmlr.h"
#include "lr/lrconv.h"
#include "lr/lrnetwork.h"
#include "lr/lrstore.h"
#include "testsupport.h"

class LrEquTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        lrInit();
        a = sym("a");
        b = sym("b");
        d = sym("d");
        names[lrZeroSym] = "0";
        names[lrOneSym] = "1";
    }
    void TearDown() override { lrClose(); }
    uint32_t sym(const char *name)
    {
        uint32_t s = lrNewSym(lrNewNet(0xFFFFFFFFu, lr0Net, 1));
        names[s] = name;
        return s;
    }
    static uint32_t lit(uint32_t s, uint8_t inv = 0) { return lrNewLitOp(s, inv); }
    static uint32_t op(uint32_t type, uint8_t inv, std::initializer_list<uint32_t> children)
    {
        uint32_t node = lrNewOp(type, inv);
        for (uint32_t c : children) lrAppendOpOp(node, c);
        return node;
    }
    /* The tree as text: OR, XOR, AND with their children, "/" for inversion. */
    std::string text(uint32_t node)
    {
        std::string out = lrgOpInv(node) ? "/" : "";
        if (lrgOpType(node) == LR_OP_LIT) return out + names[lroSymOp(node)];
        static const char *const kinds[] = {"", "OR", "XOR", "AND"};
        out += std::string(kinds[lrgOpType(node)]) + "(";
        for (uint32_t c = lrfOpOp(node); lrtOpExists(c); c = lrnOpOp(c))
            out += text(c) + (lrtOpExists(lrnOpOp(c)) ? "," : "");
        return out + ")";
    }
    uint32_t equ(uint32_t root) { return lrNewEqu(sym("x"), root); }
    uint32_t a = lr0Sym, b = lr0Sym, d = lr0Sym;
    std::map<uint32_t, std::string> names;
};

#endif /* TESTS_LR_LREQUTEST_H */
