/*
** search_constraints_test.cpp -- the constraints a search applies to the
** paths it records: multicycle constraints dividing the delay, false-path
** constraints dropping the path, and the stored path constraints matched
** (or added) after the search.
*/
#include <gtest/gtest.h>

#include <string>

#include "cf/cfpaths.h"
#include "cf/cfportlist.h"
#include "db/dbbuilddesign.h"
#include "db/dblookup.h"
#include "db/dbtables.h"
#include "pa/paddr.h"
#include "pa/paends.h"
#include "pa/pafind.h"
#include "pa/pamarks.h"
#include "pa/parun.h"
#include "testsupport.h"
#include "timingfixture.h"

namespace {

class SearchConstraints : public TimingRunTest {
protected:
    /* A group of the side (1 from, 2 through, 4 to) over the nets. */
    static uint16_t group(uint8_t side, std::initializer_list<uint32_t> nets)
    {
        uint16_t g = cfNewGroupedNet(db0Sym);
        for (uint32_t n : nets) cfAddGNet(g, n);
        dbsGroupedNetFlags(g, side);
        return g;
    }
    /* The delays of the current list, in list order. */
    static std::vector<float> delays()
    {
        std::vector<float> v;
        for (uint32_t i = 0; i < pagPathListPaths(paCurrentPathList); i++)
            v.push_back(pagPathDelay(paxPathListPath(paCurrentPathList, i)));
        return v;
    }
    void search(uint8_t addUnmatched)
    {
        paResetStartStop();
        paMarkPathStart(t.a);
        paMarkPathStart(t.b);
        paMarkPathStart(t.r1);
        paMarkPathStop(t.r1);
        paMarkPathStop(t.r2);
        paFindPaths(50, 0.0f, 1, PA_KIND_ALL, 0, addUnmatched);
    }
    /* A stored path constraint over the nets. */
    static uint16_t stored(float constraint, std::initializer_list<uint32_t> nets)
    {
        uint16_t p = dbcPath();
        dbsPathConstraint(p, constraint);
        for (uint32_t n : nets) dbBuildPane(n, p, 1, 0.0f);
        return p;
    }
};

void expectDelays(const std::vector<float> &actual, const std::vector<float> &expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); i++) EXPECT_NEAR(actual[i], expected[i], 1e-5) << i;
}

} // namespace

TEST_F(SearchConstraints, MulticycleDividesOnlyPathsBetweenItsGroups)
{
    /* from a to r2 in two cycles: a -> z -> y -> r2 (1.216) halves, a -> x -> r1 does not */
    uint32_t mc = cfNewMulticyclePathConst(group(1, {t.a}), db0GroupedNet, group(4, {t.r2}), 2);
    search(0);
    expectDelays(delays(), {0.866f, 0.608f, 0.436f, 0.395f, 0.376f});
    EXPECT_NEAR(dbgMulticyclePathConstValue(mc), 0.608f, 1e-5);
}

TEST_F(SearchConstraints, AFalsePathDropsItsPathsAndKeepsTheLargestDelay)
{
    uint32_t fp = cfNewFalsePathConst(group(1, {t.b}), db0GroupedNet, db0GroupedNet);
    search(0);
    expectDelays(delays(), {1.216f, 0.866f, 0.376f});
    EXPECT_NEAR(dbgFalsePathConstValue(fp), 0.436f, 1e-5);
}

TEST_F(SearchConstraints, StoredPathConstraintsAreMatchedOrAdded)
{
    uint16_t tool = dbqToolOfType(DB_TOOL_PATH_ANALYZER);
    ASSERT_TRUE(dbtToolExists(tool));
    stored(1.5f, {t.b, t.x, t.r1});
    stored(2.5f, {t.a, t.z, t.y, t.r2});
    stored(9.0f, {t.a}); /* a single pane: never matched nor added */
    auto searchFromB = [&](uint8_t addUnmatched) {
        paResetStartStop();
        paMarkPathStart(t.b);
        paMarkPathStop(t.r1);
        paFindPaths(50, 0.0f, 1, PA_KIND_ALL, 0, addUnmatched);
    };

    /* Version 0: nothing is read back */
    dbsToolVersion(tool, 0);
    searchFromB(1);
    ASSERT_EQ(pagPathListPaths(paCurrentPathList), 1u);
    EXPECT_EQ(pagPathConstrained(paxPathListPath(paCurrentPathList, 0)), 0);

    dbsToolVersion(tool, 9400);
    searchFromB(0);
    ASSERT_EQ(pagPathListPaths(paCurrentPathList), 1u);
    uint32_t found = paxPathListPath(paCurrentPathList, 0);
    EXPECT_EQ(pagPathConstrained(found), 1);
    EXPECT_FLOAT_EQ(pagPathConstraint(found), 1.5f);

    /* the unfound a -> r2 rebuilt from its panes, sorted in */
    searchFromB(1);
    ASSERT_EQ(pagPathListPaths(paCurrentPathList), 2u);
    uint32_t added = paxPathListPath(paCurrentPathList, 0);
    EXPECT_EQ(paoPreNetPostPath(added), t.a);
    EXPECT_EQ(paoPostNetPrePath(added), t.r2);
    EXPECT_NEAR(pagPathDelay(added), 1.216f, 1e-5);
    EXPECT_EQ(pagPathConstrained(added), 1);
    EXPECT_FLOAT_EQ(pagPathConstraint(added), 2.5f);
    EXPECT_FLOAT_EQ(pagPathConstraint(paxPathListPath(paCurrentPathList, 1)), 1.5f);
}
