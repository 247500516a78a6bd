/*
** Cover search: which cell configuration an equation gets (AZ, N or O
** output), the ceiling of the cluster cover, the constant covers of a
** cluster, the cancel poll and the stop on an unknown T2 mode.
*/
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "db/dbbuilddesign.h"
#include "db/dbnames.h"
#include "dbmain.h"
#include "dd/ddrutil.h"
#include "hooks/hooks.h"
#include "lr/lrmports.h"
#include "lr/lrname.h"
#include "lr/lrsearch.h"
#include "lr/lrsel.h"
#include "lrcovertest.h"

namespace {

class CoverSearch : public LrCoverTest {
protected:
    void TearDown() override
    {
        hkHookTable.checkAbort = nullptr;
        utAbortFlag = 0;
        LrCoverTest::TearDown();
    }
    struct L {
        int var;
        uint8_t inv;
    };
    /* The equation XOR of ANDs over new free nets, on a net of its own. */
    uint32_t equation(int vars, const std::vector<std::vector<L>> &terms)
    {
        nets.clear();
        for (int i = 0; i < vars; i++) nets.push_back(freeNet());
        uint32_t root = lrNewOp(LR_OP_XOR, 0);
        for (const auto &t : terms) {
            uint32_t op = lrNewOp(LR_OP_AND, 0);
            for (const L &l : t) lrAppendOpOp(op, lrNewLitOp(lrfNetSym(nets[l.var]), l.inv));
            lrAppendOpOp(root, op);
        }
        outNet = net();
        return lrNewEqu(lrfNetSym(outNet), root);
    }
    /* The equation of the constant symbol. */
    uint32_t constant(uint32_t sym)
    {
        uint32_t root = lrNewOp(LR_OP_XOR, 0), op = lrNewOp(LR_OP_AND, 0);
        lrAppendOpOp(op, lrNewLitOp(sym, 0));
        lrAppendOpOp(root, op);
        outNet = net();
        return lrNewEqu(lrfNetSym(outNet), root);
    }
    static uint16_t clust(uint32_t equ)
    {
        uint16_t c = lrCreateClust();
        lrInsertClustEqu(c, equ);
        return c;
    }
    /* The cover's ports as "type:Inv" over the given nets ("G" the GND net),
       the output first. */
    std::string ports(uint32_t cover)
    {
        auto one = [&](uint32_t c) {
            uint32_t n = lroNetCPort(c);
            std::string who = n == lrGndNet ? "G" : n == outNet ? "Y" : "?";
            for (size_t i = 0; i < nets.size(); i++)
                if (nets[i] == n) who = std::string(1, (char)('a' + i));
            return std::to_string(lrgCPortType(c)) + who + std::to_string(lrgCPortInv(c));
        };
        std::string s = one(lrfCoverOutCPort(cover));
        for (uint32_t c = lrfCoverCPort(cover); lrtCPortExists(c); c = lrnCoverCPort(c)) s += " " + one(c);
        return s;
    }
    /* The cover's output under the net values (bit i of v the value of
       nets[i]). */
    bool coverValue(uint32_t cover, uint32_t v)
    {
        return lrTestCoverValue(cover, [&](uint32_t n) {
            for (size_t i = 0; i < nets.size(); i++)
                if (nets[i] == n) return ((v >> i) & 1) != 0;
            return false;
        });
    }
    /* Whether the cover computes the equation over every assignment. */
    bool coverComputes(uint32_t cover, uint32_t equ)
    {
        LrEvaluator ev(1);
        for (uint32_t v = 0; v < (1u << nets.size()); v++) {
            for (size_t i = 0; i < nets.size(); i++) ev.set(nets[i], (v >> i) & 1);
            if (ev.evalEqu(equ) != coverValue(cover, v)) return false;
        }
        return true;
    }
    std::vector<uint32_t> nets;
    uint32_t outNet = lr0Net;
};

TEST_F(CoverSearch, ConfigurationByEquation)
{
    struct Case {
        const char *name;
        uint32_t family;
        uint16_t outFlags; /* Net Flags of the equation's net */
        int vars;
        std::vector<std::vector<L>> terms;
        uint32_t output; /* port type of the cover's output, 0 none */
        uint16_t usage;
    } cases[] = {
        {"four plain literals", KX_TARROX_2, 0, 4, {{{0, 0}, {1, 0}, {2, 0}, {3, 0}}}, LR_PT_AZ, LR_A},
        {"one term on a net marked 0x04", KX_TARROX_2, 0x04, 2, {{{0, 0}, {1, 0}}}, LR_PT_NZ, LR_N | LR_F},
        {"a term and a literal", KX_TARROX_2, 0, 3, {{{0, 0}, {1, 0}}, {{2, 0}}}, LR_PT_NZ, LR_N | LR_F},
        {"21 select terms", KX_TARROX_2, 0, 21,
         {{{0, 0}}, {{1, 0}}, {{2, 0}}, {{3, 0}}, {{4, 0}}, {{5, 0}}, {{6, 0}}, {{7, 0}}, {{8, 0}}, {{9, 0}}, {{10, 0}},
          {{11, 0}}, {{12, 0}}, {{13, 0}}, {{14, 0}}, {{15, 0}}, {{16, 0}}, {{17, 0}}, {{18, 0}}, {{19, 0}}, {{20, 0}}},
         0, 0},
        {"family 7, net marked 0x04", KX_TARROX_1, 0x04, 3, {{{0, 0}, {1, 0}}, {{2, 0}}}, LR_PT_OZ,
         LR_N | LR_O | LR_A | LR_F},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        family(k.family);
        uint32_t equ = equation(k.vars, k.terms);
        lrsNetFlags(outNet, k.outFlags);
        uint32_t cover = lrCoverEqu(equ, true);
        if (!k.output) {
            EXPECT_EQ(cover, lr0Cover);
            continue;
        }
        ASSERT_NE(cover, lr0Cover);
        EXPECT_EQ(lrgCPortType(lrfCoverOutCPort(cover)), k.output);
        EXPECT_EQ(lroNetCPort(lrfCoverOutCPort(cover)), outNet);
        EXPECT_EQ(lrgCoverUsage(cover) & ~LR_O, k.usage & ~LR_O);
    }
}

/* The AZ cover of four plain literals on tied free nets: A1, A3, A5 and A2
   read in the negative phase. */
TEST_F(CoverSearch, AzCoverInputs)
{
    uint32_t equ = equation(4, {{{0, 0}, {1, 0}, {2, 0}, {3, 0}}});
    uint32_t cover = lrCoverEqu(equ, true);
    ASSERT_NE(cover, lr0Cover);
    EXPECT_EQ(ports(cover), "396Y0 398d1 401c0 399b0 397a0");
}

TEST_F(CoverSearch, ClusterCeiling)
{
    struct Case {
        const char *name;
        uint16_t lits, ops; /* counts put on the equation, 0 as built */
        bool covered;
    } cases[] = {
        {"as built", 0, 0, true},
        {"20 literals", 20, 0, true},
        {"21 literals", 21, 0, false},
        {"100 operators", 0, 100, true},
        {"101 operators", 0, 101, false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        uint32_t equ = equation(2, {{{0, 0}, {1, 0}}});
        if (k.lits) lrsEquNumLits(equ, k.lits);
        if (k.ops) lrsEquNumOps(equ, k.ops);
        EXPECT_EQ(lrCoverClust(clust(equ), true, true) != lr0Cover, k.covered);
    }
}

/* A constant gets the constant cover on the cluster's net: the negative
   phase of 1 is the cover of 0 (A1 on GND). */
TEST_F(CoverSearch, ConstantClusters)
{
    struct Case {
        bool one, positive;
        std::string ports;
    } cases[] = {
        {true, true, "396Y0"},
        {true, false, "396Y0 397G0"},
        {false, true, "396Y0 397G0"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.ports);
        uint32_t equ = constant(k.one ? lrOneSym : lrZeroSym);
        uint32_t cover = lrCoverClust(clust(equ), k.positive, true);
        ASSERT_NE(cover, lr0Cover);
        EXPECT_EQ(ports(cover), k.ports);
    }
}

bool lrTestCancel() { return true; }

/* A cancel reported at the 16th cluster cover unwinds to the caller's frame. */
TEST_F(CoverSearch, CancelPollOnSixteenthCall)
{
    uint32_t equ = equation(2, {{{0, 0}, {1, 0}}});
    uint16_t c = clust(equ);
    hkHookTable.checkAbort = lrTestCancel;
    lrCoverClustCalls = 0;
    int calls = 0;
    bool finished = utProtect(__FILE__, __LINE__, [&] {
        for (int i = 0; i < 20; i++) {
            lrCoverClust(c, true, true);
            calls++;
        }
    });
    EXPECT_FALSE(finished);
    EXPECT_EQ(calls, 15);
    EXPECT_EQ(utAbortFlag, 1u);
}

TEST_F(CoverSearch, UnknownT2ModeStops)
{
    uint32_t equ = equation(2, {{{0, 0}}, {{1, 0}}});
    ASSERT_TRUE(lrBuildEquSels(equ));
    uint32_t s = lrfEquSel(equ);
    std::string text = "<no exit>";
    try {
        createOzT2Cover(equ, s, equ, equ, s, s, 3, true);
    } catch (const TestExit &e) {
        text = e.text;
    }
    EXPECT_EQ(text, "lr: createOzT2Cover: at least one sel-set must be single");
}

/* Whatever configuration the search picks, the cover computes the equation. */
TEST_F(CoverSearch, CoversComputeTheirEquations)
{
    struct Case {
        const char *name;
        int vars;
        std::vector<std::vector<L>> terms;
        uint32_t output; /* port type of the cover's output, 0 none */
    } cases[] = {
        {"four plain literals", 4, {{{0, 0}, {1, 0}, {2, 0}, {3, 0}}}, LR_PT_AZ},
        {"mixed phases", 3, {{{0, 1}, {1, 0}, {2, 1}}}, LR_PT_AZ},
        {"seven literals", 7, {{{0, 0}, {1, 1}, {2, 0}, {3, 1}, {4, 0}, {5, 1}, {6, 0}}}, LR_PT_NZ},
        {"a term and a literal", 3, {{{0, 0}, {1, 0}}, {{2, 0}}}, LR_PT_NZ},
        {"exclusive-or", 2, {{{0, 0}}, {{1, 0}}}, LR_PT_NZ},
        {"mux", 3, {{{0, 0}, {1, 0}}, {{0, 0}, {2, 0}}, {{2, 0}}}, LR_PT_NZ},
        {"three two-literal terms", 6, {{{0, 0}, {1, 0}}, {{2, 0}, {3, 0}}, {{4, 0}, {5, 0}}}, 0},
        {"three literals", 3, {{{0, 0}}, {{1, 0}}, {{2, 0}}}, LR_PT_OZ},
        {"a term and two literals", 4, {{{0, 0}, {1, 0}}, {{2, 0}}, {{3, 0}}}, LR_PT_OZ},
        {"inner muxes on their own selects", 7,
         {{{4, 0}, {5, 0}}, {{6, 0}}, {{4, 0}, {6, 0}}, {{0, 0}, {4, 0}, {5, 0}}, {{0, 0}, {6, 0}},
          {{0, 0}, {4, 0}, {6, 0}}, {{0, 0}, {1, 0}, {2, 0}}, {{0, 0}, {3, 0}}, {{0, 0}, {1, 0}, {3, 0}}},
         LR_PT_OZ},
        {"four literals", 4, {{{0, 0}}, {{1, 0}}, {{2, 0}}, {{3, 0}}}, 0},
    };
    /* Generic trails from every cover input to every output, for the delay goal. */
    static const uint32_t outs[] = {LR_PT_AZ, LR_PT_NZ, LR_PT_OZ};
    for (uint32_t from = LR_PT_A1; from <= LR_PT_F6; from++)
        for (uint32_t to : outs) dbBuildTrail(dbIndexedMports[from], dbIndexedMports[to], 1, 1.0f, 1.0f);
    for (uint32_t from : {LR_PT_MS, LR_PT_MP, LR_PT_NS, LR_PT_NP})
        for (uint32_t to : outs) dbBuildTrail(dbIndexedMports[from], dbIndexedMports[to], 1, 1.0f, 1.0f);
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        for (bool sizeGoal : {true, false}) {
            uint32_t equ = equation(k.vars, k.terms);
            uint32_t cover = lr0Cover;
            try {
                cover = lrCoverEqu(equ, sizeGoal);
            } catch (const TestExit &e) {
                ADD_FAILURE() << e.text;
            }
            if (!k.output) {
                EXPECT_EQ(cover, lr0Cover);
                continue;
            }
            ASSERT_NE(cover, lr0Cover);
            EXPECT_EQ(lrgCPortType(lrfCoverOutCPort(cover)), k.output) << ports(cover);
            EXPECT_TRUE(coverComputes(cover, equ)) << ports(cover);
        }
    }
}

/* a ? (b ? c : d) : (e ? g : h) needs each inner mux on its own select: only
   the T2 search covers it, and neither the debug bit 0x40000 nor the
   level-minimization mode lets that search run. */
TEST_F(CoverSearch, T2SearchWhenAllowed)
{
    struct Case {
        const char *name;
        uint32_t debug, minLevel;
        bool covered;
    } cases[] = {
        {"plain run", 0, 0, true},
        {"debug bit 0x40000", 0x40000, 0, false},
        {"level minimization", 0, 1, false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        uint32_t equ = equation(7, {{{4, 0}, {5, 0}}, {{6, 0}}, {{4, 0}, {6, 0}}, {{0, 0}, {4, 0}, {5, 0}}, {{0, 0}, {6, 0}},
                                    {{0, 0}, {4, 0}, {6, 0}}, {{0, 0}, {1, 0}, {2, 0}}, {{0, 0}, {3, 0}}, {{0, 0}, {1, 0}, {3, 0}}});
        lrDebugMask = k.debug;
        lrMinLevelMode = k.minLevel;
        uint32_t cover = lrCoverEqu(equ, true);
        lrDebugMask = 0;
        lrMinLevelMode = 0;
        EXPECT_EQ(cover != lr0Cover, k.covered);
        if (cover == lr0Cover) continue;
        std::string p = ports(cover); /* e drives MS, b the F gate */
        EXPECT_EQ(p, "395Y0 426G0 421e0 411b0 397a0 409c0 407d0 405f0 403g0");
        EXPECT_TRUE(coverComputes(cover, equ)) << p;
    }
}

/* Debug bit 0x1000: the covered equation, then the result on one line
   (the input ports in the cover's order); a cover left out by the ceiling
   writes nothing. */
TEST_F(CoverSearch, ClusterCoverTrace)
{
    /* Symbol names come from a process-wide counter: read them back. */
    auto name = [](uint32_t n) { return std::string(lrGetSymName(lrfNetSym(n))); };
    lrDebugMask = 0x1000;
    uint32_t equ = equation(2, {{{0, 0}, {1, 0}}});
    std::string a = name(nets[0]), b = name(nets[1]), y = name(outNet);
    uint32_t cover = lrCoverClust(clust(equ), true, true);
    ASSERT_NE(cover, lr0Cover);
    lrsEquNumLits(equ, 21);
    lrCoverClust(clust(equ), true, true);
    uint32_t xor4 = equation(4, {{{0, 0}}, {{1, 0}}, {{2, 0}}, {{3, 0}}});
    lrsNetRoot(outNet, 1);
    EXPECT_EQ(lrCoverClust(clust(xor4), true, true), lr0Cover);
    lrDebugMask = 0;
    std::string log = logText();
    std::string expected = y + " = " + a + "*" + b + "\n" +
                           "AZ+ " + y + ",A3+ " + b + ",A1+ " + a + ",Pos. cover " + std::to_string(cover) + ", size=3\n" +
                           name(outNet) + " = " + name(nets[0]) + ":+:" + name(nets[1]) + ":+:" + name(nets[2]) + ":+:" +
                           name(nets[3]) + "\n" + "No Pos. r-cover.\n";
    ASSERT_GE(log.size(), expected.size()) << log;
    EXPECT_EQ(log.substr(log.size() - expected.size()), expected) << log;
}

} // namespace
