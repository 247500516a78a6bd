/*
** link_sets_test.cpp -- the rules of the region-based link sets on routed
** designs of FNX6A30: one column a set, a set below its smallest size
** waits in its list, region and pass-region compatibility.
*/
#include <gtest/gtest.h>

#include "db/dblink.h"
#include "sq/sqinit.h"
#include "sq/sqregion.h"
#include "sq/sqseq2.h"
#include "sqrouted30.h"
#include "sqsequencer.h"

// Tests the parts of region-based sequencing one at a time on lists filled by hand, not through a
// full run. Any links are routed first, then sqInit and sqBuildRegions prepare the records, and
// sqCleanUp releases them at the end. The first test follows findSetLink as it picks a link for a
// set, the second follows sequenceQuadSets as it places a link or puts it back. The last one needs
// no links and asks only which region numbers may stand in one set.
TEST_F(SqRouted30, SetLinkOfAnotherColumnOnly)
{
    uint32_t a = cross(0, 1, 0), c1 = cross(1, 2, 0), c2 = cross(2, 15, 0);
    sqInit();
    sqBuildRegions();
    ASSERT_EQ(sqgLinkCol(a), sqgLinkCol(c1));
    ASSERT_NE(sqgLinkCol(a), sqgLinkCol(c2));
    // Lists chain their links through the one next field of each link, so the region lists are
    // emptied before the same links go on a list of the test's own.
    for (SqLinkList &r : sqRegionLists) sqEmptyLinkList(r);
    SqLinkList list;
    sqEmptyLinkList(list);
    for (uint32_t l : {c1, c2}) {
        dbLink_nDesignProgLink[l] = db0Link;
        sqAppendLink(l, list);
    }
    // An arbitrary start value shows that the search really writes db0Link when its find is the
    // first entry.
    uint32_t pred = 12345;
    EXPECT_EQ(findSetLink(list, db0Link, db0Link, db0Link, 5, 10, SQ_CROSSLINK, 2, pred), c1);
    EXPECT_EQ(pred, db0Link);
    // With a in the set, c1 is passed over for sharing its column and c2 is taken, which leaves c1
    // as the predecessor.
    EXPECT_EQ(findSetLink(list, a, db0Link, db0Link, 5, 10, SQ_CROSSLINK, 2, pred), c2) << "equal Col never joins";
    EXPECT_EQ(pred, c1);
    sqCleanUp();
}

TEST_F(SqRouted30, LoneLinkWaitsUnderTheSmallestSetSize)
{
    uint32_t a = cross(0, 1, 0);
    sqInit();
    sqBuildRegions();
    for (SqLinkList &r : sqRegionLists) sqEmptyLinkList(r);
    struct Case {
        uint16_t minSetSize;
        bool placed;
    };
    for (const Case &c : {Case{2, false}, Case{1, true}}) {
        SCOPED_TRACE(c.minSetSize);
        SqLinkList one, none, out;
        sqEmptyLinkList(one);
        sqEmptyLinkList(none);
        sqEmptyLinkList(out);
        // The list field and the blown mark are reset because both cases use the same link.
        dbLink_nDesignProgLink[a] = db0Link;
        sqsLinkBlown(a, 0);
        sqAppendLink(a, one);
        // The link can only form a set of one: under a minimum of 2 it stays unplaced, under a
        // minimum of 1 it goes to the output list.
        sequenceQuadSets(&one, &none, nullptr, nullptr, out, SQ_CROSSLINK, 2, c.minSetSize);
        EXPECT_EQ(sqgLinkBlown(a), c.placed ? 1 : 0);
        EXPECT_EQ(sqFirstLink(out), c.placed ? a : db0Link);
        EXPECT_EQ(sqFirstLink(one), c.placed ? db0Link : a) << "a deferred link goes back to its list";
        EXPECT_EQ(dbgLinkNumMultiBit(a), 0u);
    }
    sqCleanUp();
}

TEST_F(SqRouted30, RegionAndPassRegionCompatibility)
{
    sqInit();
    sqBuildRegions();
    struct Case {
        uint32_t x, y;
        bool anyRow, compatible;
    };
    /* regions by 4q + 2j + k: 0 LT 0 0, 1 LT 0 1, 2 LT 1 0, 3 LT 1 1, 4 LB 0 0, 5 LB 0 1, 6 LB 1 0, 15 RB 1 1 */
    const Case cases[] = {{0, 15, false, true}, {0, 2, false, false}, {0, 1, false, false}, {0, 3, false, true},
                          {0, 5, false, false}, {0, 4, false, false}, {0, 6, false, true}, {0, 6, true, false}};
    // Regions 2 and 6 have the same j and k and differ from 0 in j only. Region 2 shares q with
    // region 0 and fails, while 6 has another q and passes until anyRow is set.
    for (const Case &c : cases)
        EXPECT_EQ(regionsCompatible(c.x, c.y, c.anyRow), c.compatible) << c.x << " " << c.y << " " << c.anyRow;
    const uint32_t set[] = {0};
    // Regions 1 and 2 are both refused beside 0, so 3 is the first that fits.
    EXPECT_EQ(nextCompatibleRegion(0, set, 1, false), 3u);
    // Region 6 would fit beside 0 with the flag off; with it on, the search goes on to 7.
    EXPECT_EQ(nextCompatibleRegion(3, set, 1, true), 7u) << "any row: the other side of the vertical wire";
    EXPECT_TRUE(passRegionFitsSet(2, set, 1)) << "a horizontal pass region beside a vertical one";
    EXPECT_TRUE(passRegionFitsSet(4, set, 1)) << "vertical ones of different rows";
    EXPECT_FALSE(passRegionFitsSet(8, set, 1)) << "vertical ones of one row";
    const uint32_t twoVertical[] = {0, 4};
    EXPECT_FALSE(passRegionFitsSet(12, twoVertical, 2)) << "two vertical pass regions at most";
    sqCleanUp();
}
