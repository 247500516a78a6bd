/*
** cover_search_test.cpp -- covers of root gates: the AND, N and O covers,
** their costs, clusters and the two comparisons.
*/
#include <algorithm>

#include "wtmapfixture.h"

using WtCovers = WtMapping;

// Returns the types of the ports chained through nCoverOPort in sorted order, so a test can
// compare the full set without depending on the order in which the search linked them. Duplicates
// are kept and would show as a mismatch.
static std::vector<uint32_t> inputTypes(const wtCover *c)
{
    std::vector<uint32_t> types;
    for (wtOPort *p = c->fInPort; p; p = p->nCoverOPort)
        types.push_back(p->Type);
    std::sort(types.begin(), types.end());
    return types;
}

TEST_F(WtCovers, AnAndOfThreeTrueAndThreeInvertedInputsIsAnAndCoverOfCostTwo)
{
    for (const char *n : {"a", "b", "c", "d", "e", "f"})
        input(n);
    gate("g", op(WT_OP_AND, {lit("a"), lit("b"), lit("c"), lit("d", true), lit("e", true), lit("f", true)}));
    output(wtFindSym("g"));
    setDebug(WT_DEBUG_TRACE);
    EXPECT_EQ(mapAndCompare(11), 48);
    wtGate *g = gateOf("g");
    ASSERT_NE(g->PosCover, nullptr);
    EXPECT_EQ(wtCoverType(g->PosCover), (uint32_t)WT_AZ);
    EXPECT_EQ(g->PosCover->Cost, 2u);
    EXPECT_EQ(inputTypes(g->PosCover), (std::vector<uint32_t>{36, 37, 38, 39, 40, 41}));
    // Three of the literals are inverted, yet no port may carry the Invert flag: the inversion has
    // to come from the choice of port type.
    for (wtOPort *p = g->PosCover->fInPort; p; p = p->nCoverOPort)
        EXPECT_EQ(p->Invert, 0);
    EXPECT_EQ(g->Phase, 0);
    std::string log = testReadCrLfText("rorer.log");
    EXPECT_NE(log.find("Root cover cost = 2"), std::string::npos);
    EXPECT_NE(log.find("AZ g "), std::string::npos);
}

TEST_F(WtCovers, AMuxIsAnNCoverAndARootFeedingQdOnlyGetsOCovers)
{
    for (const char *n : {"s", "x", "y", "clk"})
        input(n);
    /* m = s ? x : y */
    gate("m", wtXorOps(wtAndOps(lit("s"), lit("x")), wtAndOps(lit("s", true), lit("y"))));
    output(wtFindSym("m"));
    gate("d", wtAndOps(lit("x"), lit("y")));
    wtBuildFF(wtFindSym("d"), wtFindSym("clk"), nullptr, nullptr, sym("q"), nullptr, 0, 65535);
    output(wtFindSym("q"));
    EXPECT_EQ(mapAndCompare(12), 48);
    wtGate *m = gateOf("m"), *d = gateOf("d");
    // Phase selects which of the gate's two covers is read. The cost check below reads PosCover
    // and turns a missing cover into 0, which fails the comparison instead of dereferencing null.
    EXPECT_EQ(wtCoverType(m->Phase ? m->NegCover : m->PosCover), (uint32_t)WT_NZ);
    EXPECT_EQ(m->PosCover ? m->PosCover->Cost : 0u, 3u);
    EXPECT_TRUE(d->DrivesQD);
    ASSERT_NE(d->PosCover, nullptr);
    EXPECT_EQ(wtCoverType(d->PosCover), (uint32_t)WT_OZ);
    if (d->NegCover) {
        EXPECT_EQ(wtCoverType(d->NegCover), (uint32_t)WT_OZ);
    }
    /* the O cover and its flip-flop share one logic cell */
    EXPECT_EQ(wtCounts.FlipFlops, 1);
    EXPECT_EQ(wtCounts.OzCells, 0);
}

TEST_F(WtCovers, ClustersAbsorbSingleLoadGatesUnlessDebug128)
{
    buildAndChain();
    EXPECT_EQ(mapAndCompare(13), 48);
    wtCover *grown = gateOf("g2")->PosCover;
    EXPECT_EQ(grown->Cost, 2u);
    // The cover reaches past g1 to the signals behind it, so no input port may name g1. That
    // brings the cost to 2, against 4 when g1 keeps a cover of its own.
    for (wtOPort *p = grown->fInPort; p; p = p->nCoverOPort)
        EXPECT_NE(p->Sym, wtFindSym("g1"));
    EXPECT_EQ(wtCellUtilization(WT_UTIL_LOGIC), 1);
}

TEST_F(WtCovers, TheSearchLeavesNoEquationOrClusterOfItsOwnBehind)
{
    buildAndChain();
    EXPECT_EQ(mapAndCompare(13), 48);
    // Listed minus Deleted is the number of live objects, so released objects that still wait to
    // be reclaimed do not count as left behind.
    EXPECT_EQ(wtScratchOpsPool.Listed - wtScratchOpsPool.Deleted, 0u);
    EXPECT_EQ(wtScratchLitsPool.Listed - wtScratchLitsPool.Deleted, 0u);
    EXPECT_EQ(wtScratchEqusPool.Listed - wtScratchEqusPool.Deleted, 0u);
    EXPECT_EQ(wtFirstClust(), nullptr);
    /* the gates keep the equations made before the search */
    wtEqu *equ = gateOf("g2")->Equ;
    EXPECT_EQ(equ->Scratch, 0);
    EXPECT_EQ(equ->Op->Scratch, 0);
    EXPECT_EQ(cubes(equ), "g1*c");
}

TEST_F(WtCovers, Debug128CoversEveryGateAlone)
{
    buildAndChain();
    setDebug(WT_DEBUG_NO_CLUSTERS);
    EXPECT_EQ(mapAndCompare(14), 48);
    wtCover *alone = gateOf("g2")->PosCover;
    EXPECT_EQ(alone->Cost, 4u); /* its own 2 and g1's AND cover */
    bool readsG1 = false;
    for (wtOPort *p = alone->fInPort; p; p = p->nCoverOPort)
        readsG1 = readsG1 || p->Sym == wtFindSym("g1");
    EXPECT_TRUE(readsG1);
    EXPECT_EQ(wtCounts.AzCovers, 2);
}

TEST_F(WtCovers, TheCoverComparisonAndItsTies)
{
    wtGate *root = wtCreateGate(), *plain = wtCreateGate();
    root->Root = 1;
    // Sets just the fields that the comparison cases vary. The packed argument says how many of
    // the two slots to fill; with 2, both point to the same cover.
    auto cover = [](uint32_t type, uint32_t cost, wtGate *g, int packed) {
        wtCover *c = wtNewCover();
        wtSetCoverOutput(c, SymVcc, type);
        c->Cost = cost;
        c->Gate = g;
        wtCover *other = wtNewCover();
        if (packed > 0)
            c->PackedCover1 = other;
        if (packed > 1)
            c->PackedCover2 = other;
        return c;
    };
    // Each row compares a new cover with the current one on the same gate. Together the rows fix
    // the order of the rules: lower cost wins; at equal cost a root prefers AND to N to O; after
    // that, more packed covers win. Away from a root the type does not count. A full tie returns
    // false, so the current cover stays.
    struct Case {
        const char *what;
        uint32_t newType, newCost;
        int newPacked;
        uint32_t curType, curCost;
        int curPacked;
        wtGate *gate;
        bool better;
    } cases[] = {
        {"lower cost", WT_OZ, 3, 0, WT_AZ, 4, 0, plain, true},
        {"higher cost, even an AND cover at a root", WT_AZ, 5, 0, WT_OZ, 4, 0, root, false},
        {"equal cost, more packed", WT_OZ, 4, 1, WT_AZ, 4, 0, plain, true},
        {"equal cost, fewer packed", WT_OZ, 4, 0, WT_OZ, 4, 1, plain, false},
        {"root: N over O", WT_NZ, 4, 0, WT_OZ, 4, 0, root, true},
        {"root: N over O whatever the packed", WT_NZ, 4, 0, WT_OZ, 4, 1, root, true},
        {"root: AND over N", WT_AZ, 4, 0, WT_NZ, 4, 0, root, true},
        {"root: O over N is no better", WT_OZ, 4, 0, WT_NZ, 4, 0, root, false},
        {"no root: N over O is no better", WT_NZ, 4, 0, WT_OZ, 4, 0, plain, false},
        {"equal in all", WT_NZ, 4, 0, WT_NZ, 4, 0, root, false},
    };
    for (const Case &c : cases) {
        wtCover *fresh = cover(c.newType, c.newCost, c.gate, c.newPacked);
        wtCover *current = cover(c.curType, c.curCost, c.gate, c.curPacked);
        EXPECT_EQ(wtCoverIsBetter(fresh, current), c.better) << c.what;
    }
    EXPECT_TRUE(wtCoverIsBetter(cover(WT_OZ, 9, plain, 0), nullptr));
}

TEST_F(WtCovers, ATooLargeGateFunctionMustBePacked)
{
    std::vector<wtOp *> lits;
    for (int i = 0; i < 21; i++) {
        std::string name = "i" + std::to_string(i);
        input(name.c_str());
        lits.push_back(lit(name.c_str()));
    }
    // Nests to the left, ((i0 XOR i1) XOR i2) and so on, which puts 20 operators over 21 literals
    // into the equation of a single gate.
    wtOp *tree = lits[0];
    for (size_t i = 1; i < lits.size(); i++)
        tree = wtXorOps(tree, lits[i]);
    gate("wide", tree);
    output(wtFindSym("wide"));
    EXPECT_UT_EXIT(wtTechMap(), "doClusters: gate driving net wide must be packed");
}
