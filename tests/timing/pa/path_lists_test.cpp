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

// Tests the list in which a search gathers its paths, and the questions asked of it afterwards.
// The functions share three globals: paCurrentPathList, paRunMode, which decides whether a large
// or a small delay is better, and paSearchBound, which halving moves. fill makes a fresh current
// list and appends paths of given delays, and delays reads them back in slot order, so a test can
// state an order as plain numbers. Dropping a path from a list by truncating or clearing also
// deletes the path, together with its runs.
class PathLists : public PaRecords {
protected:
    /* The current list holding paths of the delays, in that slot order. */
    std::vector<uint32_t> fill(std::initializer_list<float> delays, uint32_t slots)
    {
        paCurrentPathList = pacPathList(slots);
        // The slot count is set by the caller after creation; appending relies on it to see when
        // the list is full.
        pasPathListSize(paCurrentPathList, slots);
        std::vector<uint32_t> paths;
        for (float d : delays) {
            uint32_t p = pacPath();
            pasPathDelay(p, d);
            paths.push_back(p);
            // The append returns the list to go on with, so its result has to replace the current
            // id or growth would be lost.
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
    // Three paths into two slots: the third append finds the list full and doubles it from 2 to 4,
    // which leaves slot 3 empty.
    std::vector<uint32_t> paths = fill({1.0f, 2.0f, 3.0f}, 2);
    EXPECT_EQ(pagPathListPaths(paCurrentPathList), 3u);
    EXPECT_EQ(pagPathListSize(paCurrentPathList), 4u);
    for (uint32_t i = 0; i < 3; i++) EXPECT_EQ(paxPathListPath(paCurrentPathList, i), paths[i]);
    EXPECT_EQ(paxPathListPath(paCurrentPathList, 3), PA_NONE);
    EXPECT_EQ(paPathIndex(paCurrentPathList, paths[2]), 2u);
    // A path that is not in the list gives PA_NONE, not an index, so callers must test for it
    // before using the result.
    EXPECT_EQ(paPathIndex(paCurrentPathList, pacPath()), PA_NONE);
}

TEST_F(PathLists, EachPassSortsItsBetterPathsFirst)
{
    fill({2.0f, 5.0f, 1.0f, 4.0f, 3.0f}, 8);
    paSortPaths();
    // Without a change of mode the longest delay comes first; in PA_MODE_MIN the shortest does.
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
    // Of 6 paths, 6 / 2 = 3 stay, namely 6.0, 5.0 and 4.0. The new bound is the best delay among
    // those dropped, 3.0.
    EXPECT_FLOAT_EQ(paSearchBound, 3.0f);
    // Halving need not leave the kept paths in order, so they are sorted before the comparison.
    paSortPaths();
    EXPECT_EQ(delays(), (std::vector<float>{6.0f, 5.0f, 4.0f}));

    paRunMode = PA_MODE_MIN;
    fill({2.0f, 6.0f, 1.0f, 5.0f, 3.0f}, 8);
    paHalvePaths(paCurrentPathList);
    // With an odd count the half is rounded down: 5 / 2 = 2 paths stay, 1.0 and 2.0, and the
    // median 3.0 is dropped and becomes the bound.
    EXPECT_FLOAT_EQ(paSearchBound, 3.0f);
    paSortPaths();
    EXPECT_EQ(delays(), (std::vector<float>{1.0f, 2.0f}));
}

TEST_F(PathLists, TruncateAndClearDeleteThePathsTheyDrop)
{
    uint32_t a = dbBuildNet("a"), b = dbBuildNet("b");
    std::vector<uint32_t> paths = fill({3.0f, 2.0f, 1.0f}, 4);
    // The path in the last slot is tied to net a, so that its deletion, and not just its removal
    // from the list, can be seen on the net.
    paiNetPostPath(a, paths[2]);
    // A limit above the count, 5 against 3, must change nothing.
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
    // The run now spans elements of two paths, so deleting p has to release an element that p does
    // not own.
    paAppendZebElem(run, pafPathElem(q));
    paDeletePath(p);
    EXPECT_EQ(paoZebElemElem(pafPathElem(q)), PA_NONE);
    // q keeps its single element, which is both its first and its last.
    EXPECT_EQ(pafPathElem(q), pagPathLastElem(q));
}

/* Whether a path is the worst between its ends or at a net, answered from the list's worst delays taken at once,
   as the walk of the list for each path answers it. */
TEST_F(PathLists, WorstPathQuestionsTakenAtOnceAnswerAsTheWalkDoes)
{
    uint32_t a = dbBuildNet("a"), b = dbBuildNet("b"), c = dbBuildNet("c");
    uint32_t ab = trail(a, b), ac = trail(a, c), cb = trail(c, b), bc = trail(b, c);
    struct Made {
        uint32_t pre, post, trail;
        float delay;
    };
    // From a to b there are delays 3.0, 5.0 and 5.0, so the table holds a tie for the worst as
    // well as a clear loser. The other pairs have one path each.
    const Made made[] = {{a, b, ab, 3.0f}, {a, b, ab, 5.0f}, {a, c, ac, 2.0f}, {c, b, cb, 5.0f}, {b, c, bc, 1.0f},
                         {a, b, ab, 5.0f}};
    paCurrentPathList = pacPathList(8);
    pasPathListSize(paCurrentPathList, 8);
    std::vector<uint32_t> paths;
    for (const Made &m : made) {
        uint32_t p = path(m.pre, m.post, {m.trail});
        pasPathDelay(p, m.delay);
        paths.push_back(p);
        paCurrentPathList = paAppendPath(paCurrentPathList, p);
    }
    paWorstPathDelays between, atStart, atEnd;
    paTakeWorstPathDelays(&between);
    // The flag picks the side: 1 compares paths that start at the net, 0 those that end there.
    paTakeWorstPathDelaysAtNets(&atStart, 1);
    paTakeWorstPathDelaysAtNets(&atEnd, 0);
    std::vector<bool> worstBetween;
    for (size_t i = 0; i < paths.size(); i++) {
        uint32_t p = paths[i], pre = made[i].pre, post = made[i].post;
        worstBetween.push_back(paIsWorstPathBetweenKept(between, pre, post, p));
        EXPECT_EQ(worstBetween.back(), paIsWorstPathBetween(pre, post, p)) << i;
        // Nets that the path does not touch are asked about too, because both ways must agree
        // there as well.
        for (uint32_t net : {a, b, c}) {
            EXPECT_EQ(paIsWorstPathAtNetKept(atStart, net, p), paIsWorstPathAtNet(net, 1, p)) << i << " " << net;
            EXPECT_EQ(paIsWorstPathAtNetKept(atEnd, net, p), paIsWorstPathAtNet(net, 0, p)) << i << " " << net;
        }
    }
    // Only the first path fails, 3.0 against 5.0. Equal delays both count as worst, so the two 5.0
    // paths answer true.
    EXPECT_EQ(worstBetween, (std::vector<bool>{false, true, true, true, true, true}));
    // Paths starting at a have delays 3.0, 5.0, 2.0 and 5.0, so 2.0 is not the worst there; at c
    // it is the only path that ends.
    EXPECT_FALSE(paIsWorstPathAtNetKept(atStart, a, paths[2])) << "a's worst start is 5.0";
    EXPECT_TRUE(paIsWorstPathAtNetKept(atEnd, c, paths[2])) << "c's worst end is 2.0";
    // Where no path is known nothing can be worse, so the answer is true; the same holds below
    // when there is no current list.
    EXPECT_TRUE(paIsWorstPathBetweenKept(between, b, a, paths[0])) << "no path from b to a";
    paCurrentPathList = PA_NONE;
    paWorstPathDelays none;
    paTakeWorstPathDelays(&none);
    EXPECT_TRUE(paIsWorstPathBetweenKept(none, a, b, paths[0]));
}
