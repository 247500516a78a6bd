/*
** loop_marking_test.cpp -- the loop marking of the path search on a
** tangle of trails: nets on loops that cross each other, loops reached
** from several stop ends, a loop member the walk meets only through a net
** it has finished (which one stop's walk leaves unmarked and another's
** marks), a trail from a net to itself.  Pinned: the loop flag and the
** saved trail of every net after the marking, the visited list it leaves,
** and the paths the whole search lists, in their order.
*/
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pa/paddr.h"
#include "pa/paends.h"
#include "pa/pafind.h"
#include "pa/pamarks.h"
#include "pa/pasearch.h"
#include "testsupport.h"
#include "timingfixture.h"

namespace {

class LoopMarking : public TimingRunTest {
protected:
    std::vector<uint32_t> nets;

    /* Nets m0 .. m<n-1>, and trails between them given as index pairs
       (each of delay 0.125 plus a sixteenth of its place in the list). */
    void build(unsigned n, const std::vector<std::pair<unsigned, unsigned>> &trails)
    {
        char name[16];
        for (unsigned i = 0; i < n; i++) {
            utSnprintf(name, sizeof name, "m%u", i);
            nets.push_back(dbBuildNet(name));
        }
        for (size_t i = 0; i < trails.size(); i++)
            timingLatticeTrail(nets[trails[i].first], nets[trails[i].second], 0.125f + 0.0625f * (float)i);
    }
    std::string index(uint32_t net) const
    {
        for (size_t i = 0; i < nets.size(); i++)
            if (nets[i] == net) return std::to_string(i);
        return "?";
    }
    /* Per net: L when it carries the loop flag, then the net its saved trail leads to (- for none). */
    std::string marks() const
    {
        std::string s;
        for (uint32_t n : nets) {
            uint32_t t = pagNetSavedTrail(n);
            s += (pagNetFlags(n) & PA_NET_LOOP) ? "L" : ".";
            s += patTrailExists(t) ? index(paoPostNetPreTrail(t)) : "-";
            s += " ";
        }
        return s;
    }
    std::string visited() const
    {
        std::string s;
        for (uint32_t n = paVisitedNets; dbtNetExists(n); n = pagNetNextVisitedNet(n)) s += index(n) + " ";
        return s;
    }
    std::string paths() const
    {
        std::string s;
        for (uint32_t i = 0; i < pagPathListPaths(paCurrentPathList); i++) {
            uint32_t path = paxPathListPath(paCurrentPathList, i);
            for (uint32_t e = pafPathElem(path); e != PA_NONE; e = panPathElem(e))
                s += index(paoPreNetPostTrail(paoTrailElem(e))) + ">";
            s += index(paoPostNetPrePath(path)) + "=" + std::to_string(pagPathDelay(path)) + " ";
        }
        return s;
    }
};

/* m0 .. m11: the ring 1 -> 2 -> 3 -> 1 with the chord 3 -> 2; 4 -> 5 -> 4
   and 5 -> 6 -> 4; 7 -> 7; 8 and 9 reach the rings from outside; 9 -> 10,
   10 -> 9 only by way of 2; 11 starts nothing.  m12 .. m14: the loop
   12 -> 13 -> 14 -> 12 beside 13 -> 12, whose walk from 12 alone meets 14
   after finishing 13 and leaves it unmarked. */
const std::vector<std::pair<unsigned, unsigned>> tangle = {
    {0, 1}, {1, 2}, {2, 3}, {3, 1}, {3, 2}, {2, 4}, {4, 5}, {5, 4}, {5, 6}, {6, 4}, {6, 7}, {7, 7},
    {7, 8}, {8, 9}, {9, 10}, {10, 2}, {2, 9}, {4, 10}, {0, 8}, {11, 6}, {3, 10},
    {14, 12}, {13, 12}, {12, 13}, {13, 14},
};

} // namespace

TEST_F(LoopMarking, TheMarksTheWalksFromEveryStopLeave)
{
    build(15, tangle);
    for (unsigned i : {0u, 11u}) paMarkPathStart(nets[i]);
    /* the walks leave the saved trail of a net they finished pointing at the
       last net that met it, and the visited list of the last stop's walk */
    for (unsigned i : {12u, 8u, 6u, 10u, 3u}) paMarkPathStop(nets[i]);
    /* again over the marks of the first time: the same */
    for (int round = 0; round < 2; round++) {
        paMarkLoops();
        EXPECT_EQ(marks(), ".1 L2 L3 L10 L10 L4 L7 L8 L9 L10 L2 .6 L- L14 .12 ") << round;
        EXPECT_EQ(visited(), "1 7 0 8 9 5 11 6 4 10 2 3 ") << round;
        for (uint32_t n : nets) EXPECT_EQ(pagNetFlags(n) & PA_NET_ON_STACK, 0) << index(n);
    }
}

TEST_F(LoopMarking, TheSearchListsThePathsAroundTheLoopsInOrder)
{
    build(15, tangle);
    for (unsigned i : {0u, 11u}) paMarkPathStart(nets[i]);
    for (unsigned i : {12u, 8u, 6u, 10u, 3u}) paMarkPathStop(nets[i]);
    EXPECT_EQ(paFindPaths(50, 0.0f, 1, PA_KIND_ALL, 0, 0), 0);
    EXPECT_EQ(paths(), "0>1>2>9>10=2.437500 0>1>2>4>10=1.937500 0>1>2>4>5>6=1.875000 11>6=1.312500 0>8=1.250000 "
                       "0>1>2>3=0.562500 ");
    EXPECT_EQ(paFindPaths(50, 10.0f, 0, PA_KIND_ALL, 0, 0), 0);
    EXPECT_EQ(paths(), "0>1>2>3=0.562500 0>8=1.250000 11>6=1.312500 0>1>2>4>5>6=1.875000 0>1>2>4>10=1.937500 "
                       "0>1>2>9>10=2.437500 ");
}
