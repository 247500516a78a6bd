/*
** path_search_test.cpp -- the path search on the timing fixture: the
** paths of both passes with their edge combinations and delays (clock-to-
** out added at register starts and taken back at register ends), the
** list cut to the wanted number, one path per start/end pair, the bound,
** trail loops, and the bound iteration on many paths of one delay.
*/
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pa/paddr.h"
#include "pa/padelay.h"
#include "pa/paends.h"
#include "pa/pafind.h"
#include "pa/palist.h"
#include "pa/pamarks.h"
#include "pa/parun.h"
#include "testsupport.h"
#include "timingfixture.h"

namespace {

class PathSearch : public TimingRunTest {
protected:
    static void ends(std::initializer_list<uint32_t> starts, std::initializer_list<uint32_t> stops)
    {
        for (uint32_t n : starts) paMarkPathStart(n);
        for (uint32_t n : stops) paMarkPathStop(n);
    }
    static uint32_t listed(uint32_t i) { return paxPathListPath(paCurrentPathList, i); }
    static uint32_t count() { return pagPathListPaths(paCurrentPathList); }
};

/* One expected path: its nets from start to end, the Combo of each
   element, its delay. */
struct PathRow {
    std::vector<uint32_t TimingFixture::*> nets;
    std::vector<uint16_t> combos;
    float delay;
};

void expectPaths(const TimingFixture &t, const std::vector<PathRow> &rows, const char *pass)
{
    ASSERT_EQ(pagPathListPaths(paCurrentPathList), rows.size()) << pass;
    for (size_t i = 0; i < rows.size(); i++) {
        uint32_t path = paxPathListPath(paCurrentPathList, (uint32_t)i);
        const PathRow &row = rows[i];
        EXPECT_NEAR(pagPathDelay(path), row.delay, 1e-5) << pass << " path " << i;
        EXPECT_EQ(paoPreNetPostPath(path), t.*row.nets.front()) << pass << " path " << i;
        EXPECT_EQ(paoPostNetPrePath(path), t.*row.nets.back()) << pass << " path " << i;
        size_t k = 0;
        for (uint32_t e = pafPathElem(path); e != PA_NONE && k < row.combos.size(); e = panPathElem(e), k++) {
            uint32_t tr = paoTrailElem(e);
            EXPECT_EQ(paoPreNetPostTrail(tr), t.*row.nets[k]) << pass << " path " << i << " elem " << k;
            EXPECT_EQ(pagElemCombo(e), row.combos[k]) << pass << " path " << i << " elem " << k;
        }
        EXPECT_EQ(k, row.combos.size()) << pass << " path " << i;
    }
}

using F = TimingFixture;

} // namespace

TEST_F(PathSearch, BothPassesListTheHandComputedPaths)
{
    ends({t.a, t.b, t.r1}, {t.r1, t.r2});
    /* max: a register start adds its clock-to-out (0.4 rising, 0.45
       falling), a register end takes it back; ck1 and ck2 are boundaries
       without a start end and begin no path */
    EXPECT_EQ(paFindPaths(50, 0.0f, 1, PA_KIND_ALL, 0, 0), 0);
    expectPaths(t,
                {{{&F::a, &F::z, &F::y, &F::r2}, {1, 3, 3}, 1.216f},
                 {{&F::r1, &F::y, &F::r2}, {3, 3}, 0.866f},
                 {{&F::b, &F::y, &F::r2}, {3, 3}, 0.436f},
                 {{&F::b, &F::x, &F::r1}, {2, 0}, 0.395f},
                 {{&F::a, &F::x, &F::r1}, {3, 3}, 0.376f}},
                "max");
    /* the register end's element carries the end flag, the start's the start flag */
    uint32_t second = listed(1);
    EXPECT_EQ(pagElemFlags(pafPathElem(second)) & PA_ELEM_STARTS_AT_FF, PA_ELEM_STARTS_AT_FF);
    EXPECT_EQ(pagElemFlags(pagPathLastElem(second)) & PA_ELEM_ENDS_AT_FF, PA_ELEM_ENDS_AT_FF);

    /* min: clock-to-out 0.2 rising, 0.25 falling; shortest first */
    EXPECT_EQ(paFindPaths(50, 100.0f, 0, PA_KIND_ALL, 0, 0), 0);
    expectPaths(t,
                {{{&F::a, &F::x, &F::r1}, {0, 0}, 0.41f},
                 {{&F::b, &F::x, &F::r1}, {1, 3}, 0.411f},
                 {{&F::b, &F::y, &F::r2}, {0, 0}, 0.47f},
                 {{&F::r1, &F::y, &F::r2}, {0, 0}, 0.65f},
                 {{&F::a, &F::z, &F::y, &F::r2}, {0, 0, 0}, 0.92f}},
                "min");
}

TEST_F(PathSearch, TheListIsCutToTheLongestPaths)
{
    /* 32 paths of delays 1.25 + 0.0625 m */
    TimingLattice l = timingBuildLattice(5, 0.125f, 0.0625f);
    ends({l.start}, {l.stop});
    paFindPaths(10, 0.0f, 1, PA_KIND_ALL, 0, 0);
    ASSERT_EQ(count(), 10u);
    for (uint32_t i = 0; i < 10; i++) EXPECT_FLOAT_EQ(pagPathDelay(listed(i)), 1.25f + 0.0625f * (31 - i)) << i;
    paFindPaths(10, 100.0f, 0, PA_KIND_ALL, 0, 0);
    ASSERT_EQ(count(), 10u);
    for (uint32_t i = 0; i < 10; i++) EXPECT_FLOAT_EQ(pagPathDelay(listed(i)), 1.25f + 0.0625f * i) << i;
}

TEST_F(PathSearch, KindThreeKeepsTheLongerOfTwoPathsBetweenTwoNets)
{
    /* two paths s0 -> s1: 0.25 through u0, 0.3125 through v0 */
    TimingLattice l = timingBuildLattice(1, 0.125f, 0.0625f);
    ends({l.start}, {l.stop});
    paFindPaths(50, 0.0f, 1, PA_KIND_ALL, 0, 0);
    ASSERT_EQ(count(), 2u);
    EXPECT_FLOAT_EQ(pagPathDelay(listed(0)), 0.3125f);
    EXPECT_FLOAT_EQ(pagPathDelay(listed(1)), 0.25f);
    paFindPaths(50, 0.0f, 1, PA_KIND_PER_PAIR, 0, 0);
    ASSERT_EQ(count(), 1u);
    EXPECT_FLOAT_EQ(pagPathDelay(listed(0)), 0.3125f);
    /* the min pass keeps the shorter */
    paFindPaths(50, 100.0f, 0, PA_KIND_PER_PAIR, 0, 0);
    ASSERT_EQ(count(), 1u);
    EXPECT_FLOAT_EQ(pagPathDelay(listed(0)), 0.25f);
}

TEST_F(PathSearch, APathEqualToTheBoundStays)
{
    TimingLattice l = timingBuildLattice(1, 0.125f, 0.0625f);
    ends({l.start}, {l.stop});
    paFindPaths(50, 0.3125f, 1, PA_KIND_ALL, 0, 0);
    ASSERT_EQ(count(), 1u);
    EXPECT_FLOAT_EQ(pagPathDelay(listed(0)), 0.3125f);
    paFindPaths(50, 0.25f, 0, PA_KIND_ALL, 0, 0);
    ASSERT_EQ(count(), 1u);
    EXPECT_FLOAT_EQ(pagPathDelay(listed(0)), 0.25f);
}

TEST_F(PathSearch, ATrailLoopIsMarkedAndWalkedOnce)
{
    ends({t.a}, {t.w});
    paFindPaths(50, 0.0f, 1, PA_KIND_ALL, 0, 0);
    EXPECT_EQ(pagNetFlags(t.p) & PA_NET_LOOP, PA_NET_LOOP);
    EXPECT_EQ(pagNetFlags(t.w) & PA_NET_LOOP, PA_NET_LOOP);
    EXPECT_EQ(pagNetFlags(t.a) & PA_NET_LOOP, 0);
    /* a falls, p falls, w rises: 0.108 + 0.118 */
    expectPaths(t, {{{&F::a, &F::p, &F::w}, {3, 2}, 0.226f}}, "loop");
    for (uint32_t n = dbMainBlock.NetFirst; n != db0Net; n = dbnNet_(n))
        EXPECT_EQ(pagNetFlags(n) & (PA_NET_ON_STACK | PA_NET_UNREACHED | PA_NET_LOOP_BELOW), 0) << n;
}

TEST_F(PathSearch, TheBoundIterationEndsOnMorePathsOfOneDelayThanTheListHolds)
{
    /* 4096 paths of delay 3.0, more than the 2 x 1500 the list holds */
    TimingLattice l = timingBuildLattice(12, 0.125f);
    /* a first stop that no trail reaches, so that the worst paths' stop
       end is moved to the front of the ends */
    ends({l.start}, {t.k, l.stop});
    EXPECT_EQ(paFindPaths(10, 0.0f, 1, PA_KIND_ALL, 0, 0), 0);
    ASSERT_EQ(count(), 10u);
    for (uint32_t i = 0; i < 10; i++) EXPECT_FLOAT_EQ(pagPathDelay(listed(i)), 3.0f);
    /* the last sweep halved the full list: the bound is its median */
    EXPECT_FLOAT_EQ(paSearchBound, 3.0f);
    uint32_t first = paFirstStopEnd();
    ASSERT_NE(first, PA_NONE);
    EXPECT_EQ(paoNetEnd(first), l.stop);
    uint32_t second = paNextStopEnd(first);
    ASSERT_NE(second, PA_NONE);
    EXPECT_EQ(paoNetEnd(second), t.k);
    EXPECT_EQ(paNextStopEnd(second), PA_NONE);
    EXPECT_EQ(paNextStartEnd(paFirstStartEnd()), PA_NONE);
}

TEST_F(PathSearch, FindLoopsOnlyListsEachLoopOnceWithItsHead)
{
    ASSERT_TRUE(utIniSetInt("path analyzer", "FindLoopsOnly", 1));
    /* from w the loop w -> p -> w is found; from p the same loop meets w,
       which heads one already, and is dropped */
    ends({t.a}, {t.w, t.p});
    paFindPaths(50, 0.0f, 1, PA_KIND_ALL, 0, 0);
    ASSERT_EQ(count(), 1u);
    uint32_t loop = listed(0);
    EXPECT_EQ(pagPathDelay(loop), 0.0f);
    EXPECT_EQ(paoPreNetPostPath(loop), t.w);
    EXPECT_EQ(paoPostNetPrePath(loop), t.w);
    uint32_t first = pafPathElem(loop);
    ASSERT_NE(first, PA_NONE);
    EXPECT_EQ(paoPreNetPostTrail(paoTrailElem(first)), t.w);
    EXPECT_EQ(paoPreNetPostTrail(paoTrailElem(pagPathLastElem(loop))), t.p);
    EXPECT_EQ(pagElemFlags(first), 0);
    EXPECT_EQ(pagNetFlags(t.w) & PA_NET_LOOP, PA_NET_LOOP);
    utIniSetInt("path analyzer", "FindLoopsOnly", 0);
}

TEST_F(PathSearch, AStartWhoseArrivalAnEarlierSearchResetStillBeginsPaths)
{
    /* the first search assigns z an arrival (a -> z -> y); the second one
       starts at z, whose arrival it resets and never computes */
    ends({t.a}, {t.y});
    paFindPaths(50, 0.0f, 1, PA_KIND_ALL, 0, 0);
    ASSERT_EQ(count(), 1u);
    paResetStartStop();
    ends({t.z}, {t.r2});
    paFindPaths(50, 0.0f, 1, PA_KIND_ALL, 0, 0);
    /* z falls, y falls, r2 falls: 0.218 + 0.658 - 0.45 */
    expectPaths(t, {{{&F::z, &F::y, &F::r2}, {3, 3}, 0.426f}}, "second");
}

TEST_F(PathSearch, ANearZeroDelayIsStoredAsZero)
{
    TimingLattice l = timingBuildLattice(1, 0.00000025f);
    ends({l.start}, {l.stop});
    paFindPaths(50, 0.0f, 1, PA_KIND_ALL, 0, 0);
    ASSERT_EQ(count(), 2u);
    for (uint32_t i = 0; i < 2; i++) EXPECT_EQ(pagPathDelay(listed(i)), 0.0f) << i;
}
