/*
** regions_paths_test.cpp -- the link lists, the regions of cross links and
** the parallel-path checks on routed designs of FNX6A30.
*/
#include <gtest/gtest.h>

#include <vector>

#include "db/dblink.h"
#include "db/dboptions.h"
#include "sq/sqbits.h"
#include "sq/sqinit.h"
#include "sq/sqpath.h"
#include "sq/sqregion.h"
#include "sq/sqseq2.h"
#include "sqrouted30.h"
#include "sqsequencer.h"

namespace {

// Routes small designs and checks on them the link list operations, the sorting of cross links
// into regions, and the checks that refuse a link whose two sides are already joined another way.
// The lists are chained through the design's own next-link field, so a link can stand in only one
// of them at a time. Tests of regions and paths call sqInit once the design is routed and
// sqCleanUp at the end. The walk here stops at 100 links, so a chain that loops fails a comparison
// instead of hanging the test.
std::vector<uint32_t> listLinks(const SqLinkList &list)
{
    std::vector<uint32_t> out;
    for (uint32_t l = list.first; l != db0Link && out.size() < 100; l = dbnDesignProgLink(l)) out.push_back(l);
    return out;
}

/* The region list that holds the link, -1 when none. */
int regionOf(uint32_t link)
{
    for (int r = 0; r < SQ_NUM_REGIONS; r++)
        for (uint32_t l : listLinks(sqRegionLists[r]))
            if (l == link) return r;
    return -1;
}

} // namespace

TEST_F(SqRouted30, LinkListOperationsKeepEndsAndNextFields)
{
    uint32_t a = cross(0, 1, 0), b = cross(1, 2, 0), c = cross(2, 3, 0);
    SqLinkList list, other;
    sqEmptyLinkList(list);
    sqEmptyLinkList(other);
    EXPECT_EQ(sqPopLink(list), db0Link) << "an empty list gives none";
    // The second argument is the link before the one to remove, or db0Link when it is the first.
    // The chain runs one way only, so the caller has to know it.
    EXPECT_EQ(sqRemoveLink(a, db0Link, list), db0Link);
    for (uint32_t l : {a, b, c}) sqAppendLink(l, list);
    EXPECT_EQ(listLinks(list), (std::vector<uint32_t>{a, b, c}));
    EXPECT_EQ(sqRemoveLink(c, b, list), c) << "the last link";
    EXPECT_EQ(list.last, b);
    // The removed link must not keep a pointer into the list, and the new last link must end the
    // chain, or a later walk would run on.
    EXPECT_EQ(dbnDesignProgLink(c), db0Link);
    EXPECT_EQ(dbnDesignProgLink(b), db0Link);
    sqPushLink(c, list);
    EXPECT_EQ(listLinks(list), (std::vector<uint32_t>{c, a, b}));
    // The chain is joined, not copied, and the source list keeps its ends. Both lists now describe
    // the same links.
    sqConcatLinkList(other, list);
    EXPECT_EQ(other.first, list.first) << "appended to an empty list it is the list";
    EXPECT_EQ(other.last, list.last);
    SqLinkList single;
    sqEmptyLinkList(single);
    // Unlike the joining above, a move leaves its source empty.
    sqMoveLinkList(single, other);
    EXPECT_EQ(listLinks(single), (std::vector<uint32_t>{c, a, b}));
    EXPECT_EQ(sqFirstLink(other), db0Link);
    EXPECT_EQ(sqPopLink(single), c);
    EXPECT_EQ(sqRemoveLink(a, db0Link, single), a);
    EXPECT_EQ(sqRemoveLink(b, db0Link, single), b) << "the only link";
    // Both ends have to be reset. A stale last link would make the next append hang its link on
    // one that has left the list.
    EXPECT_EQ(single.first, db0Link);
    EXPECT_EQ(single.last, db0Link);
}

TEST_F(SqRouted30, CrossLinkColumnsAndTheQuadrantBorder)
{
    uint32_t first = cross(0, 1, 0), mid = cross(1, 8, 0), moved = cross(2, 9, 0);
    /* the middle segment of channel 2 moved to start at 9: column 5 */
    dbsBundStartIndex(dboBundWire(hWire(2, 1, 0)), 9);
    sqInit();
    dbsPartNumLCol(dbPart, 16);
    struct Case {
        uint32_t partType; /* 8, or a part with a serial-link block */
        uint32_t link;
        uint16_t col;
        uint32_t column; /* 0 left, 1 right */
    };
    // The same link at column 5 lies right of the border on part type 8 and left of it on type 23,
    // while column 4 is left on both.
    const Case cases[] = {
        {8, first, 0, 0}, {8, mid, 4, 0}, {8, moved, 5, 1}, {23, mid, 4, 0}, {23, moved, 5, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.partType << " " << dbgLinkName(c.link));
        dbsPartType(dbPart, c.partType);
        // Built again for each case, because the border depends on the part type just set.
        sqBuildRegions();
        EXPECT_EQ(sqgLinkCol(c.link), c.col);
        int r = regionOf(c.link);
        ASSERT_GE(r, 0);
        // Four lists make one region and two regions one column: lists 0 to 7 give 0, lists 8 to
        // 15 give 1.
        EXPECT_EQ((uint32_t)(r / 4) / 2, c.column);
        EXPECT_EQ(sqgRegionColumn(sqRegionRecords[r]), c.column);
    }
    // The last case leaves type 23 set, so the type is put back before the clean-up.
    dbsPartType(dbPart, 8);
    sqCleanUp();
}

TEST_F(SqRouted30, SingleLinkCheckFindsParallelPathsAndMarkedNeighbours)
{
    /* one net: a horizontal wire and two vertical ones, with a link closing the triangle */
    uint32_t net = dbBuildNet("tri");
    uint32_t rh = dbBuildRoute(net, hWire(0, 0, 0)), rv1 = dbBuildRoute(net, vWire(1, 0)),
             rv2 = dbBuildRoute(net, vWire(2, 0));
    // With l1 and l2 blown, rv1 and rv2 already meet through rh, so l3 would have a path beside
    // it. With l1 alone, rv2 is still apart.
    uint32_t l1 = dbBuildLink(rh, rv1), l2 = dbBuildLink(rh, rv2), l3 = dbBuildLink(rv1, rv2);
    /* a link along one line: both tracks of vertical channel 3 */
    uint32_t line = net2(vWire(3, 0), vWire(3, 1));
    /* a crossing whose horizontal side may reach a second bundle next to its vertical wire */
    uint32_t net2h = dbBuildNet("two");
    uint32_t ra = dbBuildRoute(net2h, hWire(2, 1, 0)), rb = dbBuildRoute(net2h, hWire(3, 1, 0)),
             rc = dbBuildRoute(net2h, vWire(8, 0));
    // Blowing the join puts the wire of rb on the same side as ra, which brings the second marked
    // wire into reach of the crossing.
    uint32_t join = dbBuildLink(ra, rb), crossing = dbBuildLink(ra, rc);
    sqInit();
    struct Case {
        const char *what;
        uint32_t link;
        std::vector<uint32_t> blown;
        bool gates; /* the gates of both tracks of channel 3 on */
        bool ok;
    };
    const Case cases[] = {
        {"nothing programmed", l3, {}, false, true},
        {"joined through two blown links", l3, {l1, l2}, false, false},
        {"one blown link leaves the sides apart", l3, {l1}, false, true},
        {"two gates on one programming line", line, {}, true, false},
        {"one line, gates off", line, {}, false, true},
        {"one mark-1 wire on a crossing bundle", crossing, {}, false, true},
        {"two mark-1 wires on crossing bundles", crossing, {join}, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Shift values and blown flags outlast a check, so each case clears both before it sets
        // its own.
        sqResetShiftValues();
        for (uint32_t l : {l1, l2, l3, line, join, crossing}) sqsLinkBlown(l, 0);
        for (uint32_t l : c.blown) sqsLinkBlown(l, 1);
        if (c.gates)
            for (uint16_t t = 0; t < 2; t++) sqsSbitValue(sqGetWireGateSbit(vWire(3, t)), 1);
        EXPECT_EQ(sqCheckLinkPath(c.link), c.ok);
        // The check marks wires as it goes and must clear them on every way out, also when it
        // refuses the link; a mark left behind would count in the next check.
        for (uint32_t w = 0; w < dbMainBlock.WireUsed; w++) {
            ASSERT_EQ(sqgWireMark(w), 0) << "marks cleared";
            ASSERT_EQ(sqgWireTraversed(w), 0);
        }
    }
    sqCleanUp();
}

TEST_F(SqRouted30, MultiLinkCheckRefusesJoinedRoutes)
{
    uint32_t net = dbBuildNet("shared");
    uint32_t rh = dbBuildRoute(net, hWire(0, 0, 0));
    // Both links start from the route rh, which is what makes them refuse each other; the far link
    // belongs to a separate net.
    uint32_t a = dbBuildLink(rh, dbBuildRoute(net, vWire(1, 0))), b = dbBuildLink(rh, dbBuildRoute(net, vWire(2, 0)));
    uint32_t far = cross(4, 16, 0);
    sqInit();
    sqResetShiftValues();
    for (uint32_t l : {a, b, far}) sqGenLinkBits(l);
    EXPECT_FALSE(sqCheckMultiLinkPath(a, &b, 1)) << "one route in both links";
    EXPECT_TRUE(sqCheckMultiLinkPath(a, &far, 1));
    // With a count of 0 the array is not needed, so a null pointer is accepted.
    EXPECT_TRUE(sqCheckMultiLinkPath(a, nullptr, 0));
    sqCleanUp();
}

TEST_F(SqRouted30, ReplayCheckOfALinkOutsideTheSequence)
{
    for (uint16_t h = 0; h < 3; h++) cross(h, (uint16_t)(h + 1), 0);
    uint32_t extra = cross(4, 16, 0);
    ASSERT_EQ(sqGenLinkSequence(0), 0);
    // The link was part of the generated sequence. It is taken out, and its next field is cleared
    // so that it does not lead back into the list.
    dbrDesignProgLink(dbDesign, extra);
    dbLink_nDesignProgLink[extra] = db0Link;
    // With a follower count of 0 each link is a set of its own, so the replay goes one link at a
    // time.
    for (uint32_t l = dbfDesignProgLink(dbDesign); l != db0Link; l = dbnDesignProgLink(l)) dbsLinkNumMultiBit(l, 0);
    sqInit();
    testClearMessages();
    // The result is the reverse of sqCheckLinkPath: false means no trouble, true a parallel path
    // or a link that cannot be checked.
    EXPECT_FALSE(sqCheckParallelPath(links[0])) << "a sequenced link replays to the end";
    EXPECT_TRUE(sqCheckParallelPath(extra));
    EXPECT_EQ(testLastMessage(),
              std::string("SQ0049: Link ") + dbgLinkName(extra) + " does not exist in the sequenced list");
    EXPECT_TRUE(sqCheckParallelPath(db0Link));
    EXPECT_EQ(testLastMessage(), "SQ0050: Invalid link passed to sqCheckParallelPath");
    sqCleanUp();
}
