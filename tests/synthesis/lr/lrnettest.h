/*
** lrnettest.h -- what the network tests share: a design of LrDesignTest
** with the logic cell's master ports, an optimizer run started on it, and
** builders of blocks, ports and nets by master-port type.
*/
#ifndef TESTS_LR_LRNETTEST_H
#define TESTS_LR_LRNETTEST_H

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "lr/lrmports.h"
#include "lr/lrnetwork.h"
#include "lrdesign.h"
#include "lreval.h"

/* Builders of blocks, ports and nets by master-port type, and the exit
   text of a call: for every fixture that makes optimizer records in code. */
struct LrBuilders {
    static uint32_t block(uint32_t type = 1, uint16_t usage = 0) { return lrNewBlock(type, usage); }
    static uint32_t net(uint32_t dbNet = 0xFFFFFFFFu)
    {
        uint32_t n = lrNewNet(dbNet, lr0Net, 1);
        lrNewSym(n);
        return n;
    }
    static uint32_t in(uint32_t b, uint32_t type, uint32_t n)
    {
        uint32_t p = lrNewPort(b, type, 0xFFFFFFFFu);
        if (lrtNetExists(n)) lrInsertNetInPort(n, p);
        return p;
    }
    static uint32_t out(uint32_t b, uint32_t type, uint32_t n)
    {
        uint32_t p = lrNewPort(b, type, 0xFFFFFFFFu);
        if (lrtNetExists(n)) lrInsertNetOutPort(n, p);
        return p;
    }
    /* A block's inputs as (port type, net) pairs. */
    using TypeNets = std::set<std::pair<uint32_t, uint32_t>>;
    static TypeNets inputs(uint32_t b)
    {
        TypeNets s;
        for (uint32_t p = lrfBlockInPort(b); lrtPortExists(p); p = lrnBlockInPort(p))
            s.insert({lrgPortType(p), lroNetPort(p)});
        return s;
    }
    /* The text the call ends the program with, "<no exit>" when it returns. */
    static std::string exitText(const std::function<void()> &f)
    {
        try {
            f();
        } catch (const TestExit &e) {
            return e.text;
        }
        return "<no exit>";
    }
    /* The error the call refuses with (unwound to a protected block around it), "<no error>" when it returns. */
    static std::string errorText(const std::function<void()> &f)
    {
        testClearMessages();
        if (UT_PROTECT([&] { f(); })) return "<no error>";
        return testLastMessage();
    }
};

class LrNetTest : public LrDesignTest, protected LrBuilders {
protected:
    using LrBuilders::block;
    using LrBuilders::in;
    using LrBuilders::net;
    using LrBuilders::out;
    /* The design of LrDesignTest with the logic cell's master ports (and
       the clock pad's IC output), indexed, and an optimizer run on it. */
    void SetUp() override
    {
        LrDesignTest::SetUp();
        static const char *const outputs[] = {"AZ", "FZ", "NZ", "OZ", "QZ", "Q2Z", "Q2D"};
        static const char *const inputs[] = {"A1", "A2", "A3", "A4", "A5", "A6", "F1", "F2", "F3", "F4", "F5", "F6",
                                             "B1", "B2", "C1", "C2", "D1", "D2", "E1", "E2", "MS", "MP", "NS", "NP",
                                             "OS", "OP", "PP", "PS", "QC", "QR", "QS", "CLKSEL", "DCLK", "RST"};
        for (const char *n : outputs) mport("LOGIC", n, 2);
        for (const char *n : inputs) mport("LOGIC", n, 1);
        mport("CLOCK", "IC", 2);
        indexMports();
        lrInit();
    }
    /* A net whose phase is free: coverable, its driver with both covers. */
    static uint32_t freeNet()
    {
        uint32_t n = net(), b = block();
        out(b, LR_PT_AZ, n);
        lrInsertBlockPosCover(b, lrNewCover(LR_A));
        lrInsertBlockNegCover(b, lrNewCover(LR_A));
        lrsNetFlags(n, 0x02);
        return n;
    }
    /* Whether the equation computes f over every assignment of the nets
       (f reads the values through the evaluator). */
    static bool computes(uint32_t equ, const std::vector<uint32_t> &nets, const std::function<bool(LrEvaluator &)> &f)
    {
        LrEvaluator ev(1);
        for (uint32_t v = 0; v < (1u << nets.size()); v++) {
            for (size_t i = 0; i < nets.size(); i++) ev.set(nets[i], (v >> i) & 1);
            if (ev.evalEqu(equ) != f(ev)) return false;
        }
        return true;
    }
    /* The values of the nets over every assignment of the free nets. */
    static std::vector<bool> truth(const std::vector<uint32_t> &nets, const std::vector<uint32_t> &frees)
    {
        std::vector<bool> v;
        for (uint32_t a = 0; a < (1u << frees.size()); a++) {
            LrEvaluator ev(1);
            for (size_t i = 0; i < frees.size(); i++) ev.set(frees[i], (a >> i) & 1);
            for (uint32_t n : nets) v.push_back(ev.value(n));
        }
        return v;
    }
    static size_t liveNets()
    {
        size_t n = 0;
        for (uint32_t net = lrPT_.NetFirst; lrtNetExists(net); net = lrnNet_(net)) n++;
        return n;
    }
};

/* Runs the statement expecting an assertion report of the expression. */
#define EXPECT_LR_ASSERT(stmt, expression)                                                        \
    do {                                                                                          \
        std::string text_ = "<no exit>";                                                          \
        try {                                                                                     \
            stmt;                                                                                 \
        } catch (const TestExit &e) {                                                             \
            text_ = e.text;                                                                       \
        }                                                                                         \
        EXPECT_EQ(text_.rfind("Assertion failed in file ", 0), 0u) << text_;                      \
        EXPECT_TRUE(text_.size() >= sizeof(expression) &&                                         \
                    text_.compare(text_.size() - (sizeof(expression) - 1), std::string::npos,     \
                                  expression) == 0)                                               \
            << text_;                                                                             \
    } while (0)

#endif /* TESTS_LR_LRNETTEST_H */
