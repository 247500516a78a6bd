/*
** post_tech_collapsing_test.cpp -- post-technology node collapsing: a
** small source node feeding one small target is covered into it, keeping
** the target's function; the sources and targets that are refused, with
** their trace lines.
*/
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "lr/lrpostopt.h"
#include "lrtreetest.h"
#include "lrtest.h"

namespace {

// Builds pairs of small blocks with tree(), runs lrPostTechOpt() over them and checks both the
// netlist and the text the pass adds to the log. Each pair meets at net n: the source s drives it,
// the target reads it at A1 and drives the root t. After a collapse the driver is looked up again
// and the function compared over the leaf values; after a refusal the old blocks must still drive
// their nets. The log's length is taken before each run, so only later lines count. The last two
// tests call counting and lookup helpers without the pass.
class PostTechCollapsing : public LrTreeTest {
protected:
    // NodeDebug goes back to 0 here because some tests raise it to 2, while others expect the
    // output of level 0 without setting it.
    void TearDown() override
    {
        utIniSetInt("logic optimizer", "NodeDebug", 0);
        LrTreeTest::TearDown();
    }
    /* A source block on the leaves (a product term) driving n inside the
       target's tree, and the target block reading n and its own leaves,
       driving the root t. */
    struct Tree {
        // n and t are nets, s and target the blocks that drive them. leaves holds the source's
        // leaves only; the caller keeps those of the target.
        uint32_t n, t, s, target;
        std::vector<uint32_t> leaves;
    };
    // sourceLits can be at most 4, the length of plain. targetUsage is handed to the target's
    // gate, which is how a test asks for flip-flops in it.
    static Tree tree(int sourceLits, std::vector<In> targetIns, uint16_t targetUsage = 0)
    {
        Tree tr;
        // A1, A3 and A5 enter the product term as they are and A2 inverted, so only a four-literal
        // source has a negated literal.
        static const uint32_t plain[] = {LR_PT_A1, LR_PT_A3, LR_PT_A5, LR_PT_A2};
        std::vector<In> ins;
        for (int i = 0; i < sourceLits; i++) {
            tr.leaves.push_back(leaf());
            ins.push_back({plain[i], tr.leaves.back()});
        }
        tr.n = inner(gate(LR_PT_AZ, ins));
        tr.s = driver(tr.n);
        // n takes A1, so callers must leave that pin free. It also counts as a literal: two leaves
        // passed in make a three-literal target.
        targetIns.insert(targetIns.begin(), {LR_PT_A1, tr.n});
        tr.t = gate(LR_PT_AZ, targetIns, lr0Net, targetUsage);
        lrsNetRoot(tr.t, 1);
        lrsNetFlags(tr.t, 0x02);
        tr.target = driver(tr.t);
        return tr;
    }
};

} // namespace

TEST_F(PostTechCollapsing, ATwoLiteralSourceCollapsesIntoAThreeLiteralTarget)
{
    uint32_t c = leaf(), d = leaf();
    /* a target using one flip-flop is taken */
    Tree tr = tree(2, {{LR_PT_A2, c}, {LR_PT_A5, d}}, LR_A | LR_Q);
    std::vector<uint32_t> frees = {tr.leaves[0], tr.leaves[1], c, d};
    auto f = [&](LrEvaluator &ev) {
        return ev.value(frees[0]) && ev.value(frees[1]) && !ev.value(c) && ev.value(d);
    };
    // Before the pass the equation of t is written in n, c and d. This shows that the source is
    // still a separate node.
    ASSERT_TRUE(computes(lrfNetEqu(tr.t), {tr.n, c, d}, [&](LrEvaluator &ev) {
        return ev.value(tr.n) && !ev.value(c) && ev.value(d);
    }));
    utIniSetInt("logic optimizer", "NodeDebug", 2);
    size_t before = logText().size();
    lrPostTechOpt();
    std::string log = logText().substr(before);
    /* the source's block went into the target's new block */
    EXPECT_FALSE(lrtPortExists(lrfNetOutPort(tr.n)));
    // The driver must be asked for again, as the pass may have replaced the block held in
    // tr.target.
    uint32_t nb = driver(tr.t);
    ASSERT_TRUE(lrtBlockExists(nb));
    for (auto [type, on] : inputs(nb)) EXPECT_NE(on, tr.n);
    EXPECT_EQ(lrCollapseMap, 0xFFFFu);
    EXPECT_EQ(lrgNetRoot(tr.t), 1u);
    EXPECT_EQ(lrgNetRoot(tr.n), 0u);
    LrEvaluator probe(1);
    // All 16 values of the four leaves are tried, bit i of v going to frees[i]. The function is
    // true only for v = 11, where both source leaves and d are 1 and c is 0.
    for (uint32_t v = 0; v < 16; v++) {
        LrEvaluator ev(1);
        for (size_t i = 0; i < frees.size(); i++) ev.set(frees[i], (v >> i) & 1);
        EXPECT_EQ(ev.value(tr.t), f(ev)) << v;
    }
    EXPECT_NE(log.find("Debug: ************** Collapse node '<unnamed net>' into node '<unnamed net>'\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("\n======== Total numCollapse: 1\n\n"), std::string::npos) << log;
}

TEST_F(PostTechCollapsing, RefusedSourcesAndTargetsStayAsTheyAre)
{
    struct Case {
        const char *what;
        int sourceLits;
        int targetLits;             /* leaves of the target beside n */
        std::function<void(Tree &)> change;
        const char *line;           /* a line the pass writes with NodeDebug 0, or nullptr */
    };
    // Each change is made on a finished tree, and the cases without a change differ in literal
    // count only. Using one flip-flop refuses a source but not a target, as the test above shows;
    // the target is refused once LR_Q2 is added.
    const Case cases[] = {
        {"a four-literal source", 4, 2, nullptr, nullptr},
        {"a four-literal target", 2, 3, nullptr, nullptr},
        {"a source with two loads", 2, 2,
         [](Tree &tr) { gate(LR_PT_AZ, {{LR_PT_A1, tr.n}}); }, nullptr},
        {"a source of Flags 4", 2, 2,
         [](Tree &tr) { lrsNetFlags(tr.n, (uint16_t)(lrgNetFlags(tr.n) | 0x04)); }, nullptr},
        {"a frozen source", 2, 2, [](Tree &tr) { lrsBlockDontTouch(tr.s, 0x80); },
         "Debug: \t@@@ srcBlock(Ref#: %d): DontTouchPackFrozen\n"},
        {"a don't-touch target", 2, 2, [](Tree &tr) { lrsBlockDontTouch(tr.target, 0x40); }, nullptr},
        {"a source using the flip-flop", 2, 2, [](Tree &tr) { lrsBlockUsage(tr.s, LR_A | LR_Q); }, nullptr},
        {"a source driven from QZ", 2, 2, [](Tree &tr) { lrsPortType(lrfNetOutPort(tr.n), LR_PT_QZ); }, nullptr},
        {"a target with both flip-flops", 2, 2, [](Tree &tr) { lrsBlockUsage(tr.target, LR_A | LR_Q | LR_Q2); },
         nullptr},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        std::vector<In> ins;
        // One type for each leaf beside n, so targetLits can be at most 3.
        static const uint32_t types[] = {LR_PT_A2, LR_PT_A5, LR_PT_A3};
        for (int i = 0; i < k.targetLits; i++) ins.push_back({types[i], leaf()});
        Tree tr = tree(k.sourceLits, ins);
        if (k.change) k.change(tr);
        size_t before = logText().size();
        lrPostTechOpt();
        // A refusal must leave the same two blocks in place, not equal copies of them.
        EXPECT_EQ(driver(tr.n), tr.s);
        EXPECT_EQ(driver(tr.t), tr.target);
        if (k.line) {
            char line[200];
            snprintf(line, sizeof line, k.line, (int)tr.s);
            EXPECT_NE(logText().substr(before).find(line), std::string::npos) << logText().substr(before);
        }
        // A fresh database for each case keeps the trees of earlier cases out of the next run of
        // the pass.
        lrClose();
        lrInit();
    }
}

TEST_F(PostTechCollapsing, TraceLinesOfTheRefusals)
{
    /* a source of no product term: the constant 0 */
    uint32_t k = net();
    // The block is put together by hand: A1 tied to ground makes the product 0, and the equation
    // of k is then rebuilt from it.
    uint32_t zero = block(1, LR_A);
    in(zero, LR_PT_A1, lrGndNet);
    out(zero, LR_PT_AZ, k);
    lrResetNetEqu(k, false);
    gate(LR_PT_AZ, {{LR_PT_A1, k}});
    size_t before = logText().size();
    lrPostTechOpt();
    std::string log = logText().substr(before);
    char line[200];
    snprintf(line, sizeof line, "\tsrcNet(ref#: %d) #numCube: 0\n", (int)k);
    EXPECT_NE(log.find(line), std::string::npos) << log;
    EXPECT_EQ(log.find("Total numCollapse"), std::string::npos);

    /* with NodeDebug 2: the target's two loads of n, a both-register target */
    lrClose();
    lrInit();
    utIniSetInt("logic optimizer", "NodeDebug", 2);
    Tree two = tree(2, {{LR_PT_A2, leaf()}});
    // The second gate on n raises its load count to 2, the number expected in the trace line.
    gate(LR_PT_AZ, {{LR_PT_A1, two.n}});
    Tree reg = tree(2, {{LR_PT_A2, leaf()}}, LR_A | LR_Q | LR_Q2);
    /* a target of three product terms: n ? d : c */
    uint32_t c = leaf(), d = leaf();
    Tree mux = tree(2, {});
    // The plain target is destroyed so that the multiplexer becomes the only load of n. Otherwise
    // the source would have two loads, the case already covered by two.
    lrDestroyBlock(mux.target);
    uint32_t m = gate(LR_PT_NZ, {{LR_PT_F1, mux.n}, {LR_PT_D1, c}, {LR_PT_E1, d}});
    before = logText().size();
    lrPostTechOpt();
    log = logText().substr(before);
    snprintf(line, sizeof line, "\t@@@ srcNet(ref#: %d) #Fanouts: 2\n", (int)two.n);
    EXPECT_NE(log.find(line), std::string::npos) << log;
    snprintf(line, sizeof line, "\t!!!!!!!!!!! dstBlock(ref#: %d) Reg_out\n", (int)reg.target);
    EXPECT_NE(log.find(line), std::string::npos) << log;
    // The three terms are n d ^ c ^ n c. The block number is read after the pass, which is fine
    // because the refused target still drives m.
    snprintf(line, sizeof line, "Debug: \t@@@ dstBlock(Ref#: %d): numCube: 3\n", (int)driver(m));
    EXPECT_NE(log.find(line), std::string::npos) << log;
    EXPECT_NE(log.find("\n======== Total numCollapse: 0\n\n"), std::string::npos) << log;
}

TEST_F(PostTechCollapsing, CountsOfProductTermsAndPhases)
{
    uint32_t a = leaf(), b = leaf(), c = leaf();
    // The null equation gives 65535, which keeps it apart from the constant 0, whose count is 0 in
    // the trace test above.
    EXPECT_EQ(lrCountEquCubes(lr0Equ), 65535u);
    uint32_t y = gate(LR_PT_AZ, {{LR_PT_A1, a}, {LR_PT_A2, b}, {LR_PT_A3, c}});
    EXPECT_EQ(lrCountEquCubes(lrfNetEqu(y)), 1u);
    uint16_t pos = 0, neg = 0;
    lrCountNetPhases(y, &pos, &neg);
    // A1 and A3 are the two positive literals, A2 the negative one.
    EXPECT_EQ(pos, 2u);
    EXPECT_EQ(neg, 1u);
    uint32_t m = gate(LR_PT_NZ, {{LR_PT_F1, a}, {LR_PT_D1, b}, {LR_PT_E1, c}});
    EXPECT_EQ(lrCountEquCubes(lrfNetEqu(m)), 3u); /* a c ^ b ^ a b */
    /* a top operator over a literal is refused */
    uint32_t bad = lrNewOp(LR_OP_XOR, 0);
    lrAppendOpOp(bad, lrNewLitOp(lrfNetSym(a), 0));
    lrAppendOpOp(bad, lrNewLitOp(lrfNetSym(b), 0));
    uint32_t equ = lrNewEqu(lrfNetSym(net()), bad);
    EXPECT_LR_ASSERT(lrCountEquCubes(equ), "lrgOpType(term) == LRAND");
}

TEST_F(PostTechCollapsing, FindsANetByItsChipDatabaseNameInAnyCase)
{
    uint32_t n = net(dbBuildNet("Clk_In"));
    EXPECT_EQ(lrFindNetByDbName("clk_in"), n);
    EXPECT_EQ(lrFindNetByDbName("CLK_IN"), n);
    // Case is ignored but the whole name must match: a mere beginning of it finds lr0Net.
    EXPECT_EQ(lrFindNetByDbName("clk"), lr0Net);
}
