/*
** net_marks_matching_test.cpp -- the visited and assigned net lists, net
** depths from an end, the path predicates and the matching of paths with
** false paths and false-path and multicycle-path constraints.
*/
#include "pafixture.h"

#include <initializer_list>

#include "cf/cfpaths.h"
#include "cf/cfportlist.h"
#include "db/dbbuilddesign.h"
#include "db/dbsym.h"
#include "pa/pamarks.h"

namespace {

// Runs bookkeeping and constraint matching on a four-net chain a -> b -> c -> d, built by hand on
// a freshly started database for each test. The list tests work through global heads
// (paVisitedNets, paAssignedNets, paCurrentPathList), while flags, depths and next links sit on
// the nets themselves. The matching tests lay paths over the chain, add constraints made from
// grouped nets, and read back both the verdict and the value that the match call stores in the
// constraint.
class NetMarks : public PaRecords {
protected:
    uint32_t a = 0, b = 0, c = 0, d = 0;
    uint32_t ab = 0, bc = 0, cd = 0;

    void SetUp() override
    {
        PaRecords::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so without this check
        // nets would be built on a database that did not start.
        if (HasFatalFailure()) return;
        paVisitedNets = paAssignedNets = paCurrentPathList = PA_NONE;
        a = dbBuildNet("a");
        b = dbBuildNet("b");
        c = dbBuildNet("c");
        d = dbBuildNet("d");
        ab = trail(a, b);
        bc = trail(b, c);
        cd = trail(c, d);
    }
    /* A group of the side (1 from, 2 through, 4 to) over the nets. */
    static uint16_t group(uint8_t side, std::initializer_list<uint32_t> nets)
    {
        // A group with no nets is valid here and still carries its side flag; the false-path test
        // relies on that.
        uint16_t g = cfNewGroupedNet(db0Sym);
        for (uint32_t n : nets) cfAddGNet(g, n);
        dbsGroupedNetFlags(g, side);
        return g;
    }
    static uint16_t none() { return db0GroupedNet; }
};

} // namespace

TEST_F(NetMarks, VisitedAndAssignedListsResetTheirNets)
{
    paClearVisitedNets();
    EXPECT_EQ(paVisitedNets, PA_NONE);
    for (uint32_t n : {a, b, c}) paMarkNetVisited(n);
    EXPECT_EQ(paVisitedNets, c);
    // Marking pushes at the head, so the list reads c, b, a. Taking b out of the middle must
    // relink c to a.
    paUnmarkNetVisited(b);
    EXPECT_EQ(pagNetFlags(b) & PA_NET_VISITED, 0u);
    EXPECT_EQ(pagNetNextVisitedNet(c), a);
    paUnmarkNetVisited(d); /* not visited: nothing */
    paClearVisitedNets();
    for (uint32_t n : {a, b, c, d}) EXPECT_EQ(pagNetFlags(n) & PA_NET_VISITED, 0u) << n;
    EXPECT_EQ(paVisitedNets, PA_NONE);

    pasNetRise(a, 1.0f);
    pasNetFall(a, 2.0f);
    paMarkNetAssigned(a);
    paMarkNetAssigned(b);
    EXPECT_EQ(pagNetFlags(a) & PA_NET_ASSIGNED, (uint32_t)PA_NET_ASSIGNED);
    paResetAssignedNets();
    for (uint32_t n : {a, b}) {
        EXPECT_EQ(pagNetFlags(n) & PA_NET_ASSIGNED, 0u);
        EXPECT_EQ(pagNetRise(n), PAUNDEF);
        EXPECT_EQ(pagNetFall(n), PAUNDEF);
    }
    // Net c was never marked assigned, so the reset leaves its rise at 0 instead of PAUNDEF.
    EXPECT_EQ(pagNetRise(c), 0.0f);
    EXPECT_EQ(paAssignedNets, PA_NONE);
}

TEST_F(NetMarks, DepthsCountTrailsBackFromTheEndUpToABoundary)
{
    uint32_t e = pacEnd();
    pasEndType(e, PA_END_STOP);
    paiNetEnd(d, e);
    // The result is the largest depth reached: c is 1, b is 2 and a is 3 trails back from d.
    EXPECT_EQ(paNetDepthFromEnd(e), 3u);
    EXPECT_EQ(pagNetDepth(c), 1u);
    EXPECT_EQ(pagNetDepth(b), 2u);
    EXPECT_EQ(pagNetDepth(a), 3u);
    EXPECT_NE(pagNetFlags(c) & PA_NET_VISITED, 0u);
    /* a start boundary on b stops the walk there */
    paClearNetDepths();
    pasNetFlags(b, PA_NET_START_BOUND);
    // The boundary net itself still counts, giving 2, but a behind it is not reached. Its depth is
    // 0 only because the depths of the first walk were cleared.
    EXPECT_EQ(paNetDepthFromEnd(e), 2u);
    EXPECT_EQ(pagNetDepth(a), 0u);
}

TEST_F(NetMarks, WorstPathsOfTheCurrentList)
{
    uint32_t p1 = path(a, c, {ab, bc}), p2 = path(a, c, {ab, bc}), p3 = path(a, d, {ab, bc, cd});
    pasPathDelay(p1, 2.0f);
    pasPathDelay(p2, 2.0f);
    pasPathDelay(p3, 3.0f);
    paCurrentPathList = pacPathList(4);
    const uint32_t listed[] = {p1, p2, p3};
    for (uint32_t i = 0; i < 3; i++) paiPathListPath(paCurrentPathList, i, listed[i]);
    // Filling the slots does not set the count here, so it is set by hand: three paths in a list
    // made for four.
    pasPathListPaths(paCurrentPathList, 3);
    EXPECT_TRUE(paIsWorstPathBetween(a, c, p1));
    // Paths p1 and p2 tie at 2.0 and both count as worst.
    EXPECT_TRUE(paIsWorstPathBetween(a, c, p2));
    EXPECT_FALSE(paIsWorstPathAtNet(a, 1, p1));
    EXPECT_TRUE(paIsWorstPathAtNet(a, 1, p3));
    // With 0 the net is taken as the path's end. The slower p3 (3.0) only passes through c on its
    // way to d, so it does not compete.
    EXPECT_TRUE(paIsWorstPathAtNet(c, 0, p1));
    EXPECT_TRUE(paNetOnPath(b, p1));
    EXPECT_FALSE(paNetOnPath(d, p1));
    EXPECT_FALSE(paPathAtBidirCell(p1));
}

TEST_F(NetMarks, FalsePathsMatchByTheirNetsAndGroups)
{
    uint32_t p = path(a, d, {ab, bc, cd});
    pasPathDelay(p, 4.5f);
    uint32_t other = path(b, d, {bc, cd});
    /* a through group without members never matches */
    uint32_t emptyThrough = cfNewFalsePathConst(none(), group(2, {}), none());
    EXPECT_FALSE(paMatchesFalsePath(p));
    EXPECT_EQ(dbgFalsePathConstValue(emptyThrough), 0.0f);
    uint32_t fromTo = cfNewFalsePathConst(group(1, {a}), none(), group(4, {d}));
    EXPECT_TRUE(paMatchesFalsePath(p));
    EXPECT_FALSE(paMatchesFalsePath(other));
    // A match records the path's delay in the constraint, here the 4.5 of p.
    EXPECT_FLOAT_EQ(dbgFalsePathConstValue(fromTo), 4.5f);
    /* a shorter matching path leaves the largest delay */
    uint32_t shorter = path(a, d, {ab, bc, cd});
    pasPathDelay(shorter, 1.0f);
    EXPECT_TRUE(paMatchesFalsePath(shorter));
    EXPECT_FLOAT_EQ(dbgFalsePathConstValue(fromTo), 4.5f);
    /* through: every member on the path */
    cfNewFalsePathConst(none(), group(2, {b, c}), none());
    // The from-to constraint still rejects this path, so the match comes from the through group.
    // Net b is the path's own start and counts as being on it.
    EXPECT_TRUE(paMatchesFalsePath(other));
}

TEST_F(NetMarks, MulticycleFromToMatchesOnlyPathsBetweenItsGroups)
{
    uint32_t p = path(a, d, {ab, bc, cd});
    pasPathDelay(p, 6.0f);
    uint32_t wrongStart = path(b, d, {bc, cd});
    pasPathDelay(wrongStart, 6.0f);
    uint32_t wrongEnd = path(a, c, {ab, bc});
    uint32_t mc = cfNewMulticyclePathConst(group(1, {a}), none(), group(4, {d}), 3);
    uint16_t cycles = 0;
    EXPECT_TRUE(paMulticycleCount(p, &cycles));
    EXPECT_EQ(cycles, 3u);
    // The stored value is the delay per cycle: 6.0 over 3 cycles gives 2.0.
    EXPECT_FLOAT_EQ(dbgMulticyclePathConstValue(mc), 2.0f);
    cycles = 0;
    EXPECT_FALSE(paMulticycleCount(wrongStart, &cycles));
    EXPECT_FALSE(paMulticycleCount(wrongEnd, &cycles));
    // A path that does not match leaves the caller's count untouched.
    EXPECT_EQ(cycles, 0u);
}
