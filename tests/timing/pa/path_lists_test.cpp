/*
** path_lists_test.cpp -- the path lists of the search: growth on append,
** the order of each pass, halving around the median with the new bound,
** truncation, lookup, clearing and the deletion of a path with its runs.
*/
#include "pafixture.h"

#include <vector>

#include "db/dbbuilddesign.h"
#include "pa/paends.h"
#include "pa/palist.h"
#include "pa/pamarks.h"

namespace {

class PathLists : public PaRecords {
protected:
    /* The current list holding paths of the delays, in that slot order. */
    std::vector<uint32_t> fill(std::initializer_list<float> delays, uint32_t slots)
    {
        paCurrentPathList = pacPathList(slots);
        pasPathListSize(paCurrentPathList, slots);
        std::vector<uint32_t> paths;
        for (float d : delays) {
            uint32_t p = pacPath();
            pasPathDelay(p, d);
            paths.push_back(p);
            paCurrentPathList = paAppendPath(paCurrentPathList, p);
        }
        return paths;
    }
    static std::vector<float> delays(void)
    {
        std::vector<float> v;
        for (uint32_t i = 0; i < pagPathListPaths(paCurrentPathList); i++)
            v.push_back(pagPathDelay(paxPathListPath(paCurrentPathList, i)));
        return v;
    }
};

} // namespace

TEST_F(PathLists, AFullListGrowsToTwiceItsSizeKeepingTheOrder)
{
    std::vector<uint32_t> paths = fill({1.0f, 2.0f, 3.0f}, 2);
    EXPECT_EQ(pagPathListPaths(paCurrentPathList), 3u);
    EXPECT_EQ(pagPathListSize(paCurrentPathList), 4u);
    for (uint32_t i = 0; i < 3; i++) EXPECT_EQ(paxPathListPath(paCurrentPathList, i), paths[i]);
    EXPECT_EQ(paxPathListPath(paCurrentPathList, 3), PA_NONE);
    EXPECT_EQ(paPathIndex(paCurrentPathList, paths[2]), 2u);
    EXPECT_EQ(paPathIndex(paCurrentPathList, pacPath()), PA_NONE);
}

TEST_F(PathLists, EachPassSortsItsBetterPathsFirst)
{
    fill({2.0f, 5.0f, 1.0f, 4.0f, 3.0f}, 8);
    paSortPaths();
    EXPECT_EQ(delays(), (std::vector<float>{5.0f, 4.0f, 3.0f, 2.0f, 1.0f}));
    paRunMode = PA_MODE_MIN;
    paSortPaths();
    EXPECT_EQ(delays(), (std::vector<float>{1.0f, 2.0f, 3.0f, 4.0f, 5.0f}));
}

TEST_F(PathLists, HalvingKeepsTheBetterHalfAndMovesTheBound)
{
    fill({2.0f, 6.0f, 1.0f, 5.0f, 3.0f, 4.0f}, 8);
    paSearchBound = 0.0f;
    paHalvePaths(paCurrentPathList);
    EXPECT_EQ(pagPathListPaths(paCurrentPathList), 3u);
    EXPECT_EQ(paxPathListPath(paCurrentPathList, 3), PA_NONE);
    EXPECT_FLOAT_EQ(paSearchBound, 3.0f);
    paSortPaths();
    EXPECT_EQ(delays(), (std::vector<float>{6.0f, 5.0f, 4.0f}));

    paRunMode = PA_MODE_MIN;
    fill({2.0f, 6.0f, 1.0f, 5.0f, 3.0f}, 8);
    paHalvePaths(paCurrentPathList);
    EXPECT_FLOAT_EQ(paSearchBound, 3.0f);
    paSortPaths();
    EXPECT_EQ(delays(), (std::vector<float>{1.0f, 2.0f}));
}

TEST_F(PathLists, TruncateAndClearDeleteThePathsTheyDrop)
{
    uint32_t a = dbBuildNet("a"), b = dbBuildNet("b");
    std::vector<uint32_t> paths = fill({3.0f, 2.0f, 1.0f}, 4);
    paiNetPostPath(a, paths[2]);
    paTruncatePaths(5);
    EXPECT_EQ(pagPathListPaths(paCurrentPathList), 3u);
    paTruncatePaths(2);
    EXPECT_EQ(pagPathListPaths(paCurrentPathList), 2u);
    EXPECT_EQ(paxPathListPath(paCurrentPathList, 2), PA_NONE);
    EXPECT_EQ(pafNetPostPath(a), PA_NONE);
    paClearPathList(paCurrentPathList);
    EXPECT_EQ(pagPathListPaths(paCurrentPathList), 0u);
    EXPECT_EQ(paxPathListPath(paCurrentPathList, 0), PA_NONE);

    /* a deleted path takes its runs: their other elements stay, detached */
    uint32_t t = trail(a, b);
    uint32_t p = path(a, b, {t, t});
    uint32_t run = paNewZebElem(pafPathElem(p));
    uint32_t q = path(a, b, {t});
    paAppendZebElem(run, pafPathElem(q));
    paDeletePath(p);
    EXPECT_EQ(paoZebElemElem(pafPathElem(q)), PA_NONE);
    EXPECT_EQ(pafPathElem(q), pagPathLastElem(q));
}
