/*
** legacy_sequence_replay_test.cpp -- the first family's replay of a
** programming list and its snapshots on the routed design of legrun.h:
** empty lists, pairs whose partner fails, the review of critical links,
** link names as typed, marking, trimming and the pattern files' checks.
*/
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "legrun.h"

namespace {

// Replays a programming list with testLegacySequence or takes a snapshot with sqSnapShot, and
// checks the return value, the text of seq.log, the display marks and the links that remain. The
// list is either put together by setList or generated by sqGenLinkSequence; buildDesign must come
// first, because it makes the links both work on. The Debug option steers sqSnapShot: by default
// it marks, with 0x10 it also trims the list, and with 0x80 it goes to the pattern files' checks.
class LegReplay : public LegacyRun {
protected:
    void setDebug(int32_t bits) { dbSetOptIntVal(dbqToolOfType(DB_TOOL_SEQUENCER), "Debug", bits); }
    /* The design's programming list made of the links, in order. */
    static void setList(std::initializer_list<uint32_t> links)
    {
        // Appends to whatever the design already holds, so a second list in the same test needs
        // the first one cleared.
        for (uint32_t l : links) dbaDesignProgLink(dbDesign, l);
    }
    static bool contains(const std::string &text, const std::string &part)
    {
        return text.find(part) != std::string::npos;
    }
};

} // namespace

TEST_F(LegReplay, EmptyListPasses)
{
    EXPECT_EQ(testLegacySequence(), 1);
    EXPECT_TRUE(contains(testReadFile("seq.log"), "; Status: Sequence test complete"));
    EXPECT_FALSE(sqLegacy.allocated);
}

TEST_F(LegReplay, PairWhosePartnerFailsItsBitsAndTheWalkGoesOn)
{
    buildDesign();
    /* part type 3 has no multi-bit sets: a partner's bits cannot be added to its link's set */
    setList({inLink, outLink, gndLink, ioLink});
    // The flag goes on the second link of a pair and ties it to the link before it: outLink to
    // inLink, ioLink to gndLink.
    dbsLinkHasLinkPair(outLink, 1);
    dbsLinkHasLinkPair(ioLink, 1);
    // The error is raised once, at the end of the walk, so both pair failures are already in the
    // log.
    EXPECT_UT_ERROR(testLegacySequence(), "SQ0008: Sequence failed");
    std::string log = testReadFile("seq.log");
    auto pairLine = [](uint32_t partner, uint32_t first) {
        std::string text = "Error: Cannot generate bits for paired link ";
        text += dbgLinkName(partner);
        text += "- first link = ";
        return text + dbgLinkName(first) + "\r\n";
    };
    EXPECT_TRUE(contains(log, pairLine(outLink, inLink))) << log;
    EXPECT_TRUE(contains(log, pairLine(ioLink, gndLink))) << "the walk goes on after the partner\n" << log;
    // The pair message reads "bits for paired link", so this search matches only a failure logged
    // for outLink by itself.
    EXPECT_FALSE(contains(log, std::string("Error: Cannot generate bits for ") + dbgLinkName(outLink)))
        << "the partner is no link of its own";
    EXPECT_TRUE(contains(log, "; Status: Sequence test failed"));
    EXPECT_FALSE(sqLegacy.allocated) << "cleaned up before the error";
}

TEST_F(LegReplay, CriticalLinksStillOnMethodZero)
{
    buildDesign();
    setList({critPass});
    EXPECT_UT_EXIT(testLegacySequence(), "Critical pass/bad cross link without multi-path");
    // The exit cut the replay short before its own clean-up, so the arrays are released here for
    // the next run.
    sqCleanUpLegacyArrays();
    // Both ends of the list are reset by hand; otherwise clkCross would be added behind critPass
    // and the replay would exit again.
    dbDesign_fProgLink[dbDesign] = dbDesign_lProgLink[dbDesign] = db0Link;
    setList({clkCross});
    EXPECT_EQ(testLegacySequence(), 1) << "a cross link without the near rule only warns";
    EXPECT_TRUE(contains(testReadFile("seq.log"),
                         std::string("; Status: Critical link without multi-path (") + dbgLinkName(clkCross) + ")..."));
}

TEST_F(LegReplay, LinkNamesAsTyped)
{
    struct Case {
        const char *linkName, *typed;
        bool match;
    };
    // Case is ignored, and so are blanks before or between the characters. A blank after the last
    // character, a missing last number or a different one is no match.
    const Case cases[] = {
        {"P/H. 1.10. 0", "P/H. 1.10. 0", true},
        {"P/H. 1.10. 0", "p/h.1.10.0", true},
        {"P/H. 1.10. 0", "  p / h . 1 . 1 0 . 0", true},
        {"P/H. 1.10. 0", "P/H. 1.10. 0 ", false},
        {"P/H. 1.10. 0", "P/H. 1.10.", false},
        {"P/H. 1.10. 0", "P/H. 1.10. 1", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(sqlLinkNamesMatch(c.linkName, c.typed), c.match);
    }
}

TEST_F(LegReplay, MarkingSnapshotOfAPassLink)
{
    buildDesign();
    ASSERT_EQ(sqGenLinkSequence(0), 0);
    std::vector<uint32_t> list = progList();
    std::string typed = dbgLinkName(critPass);
    // The cast matters because tolower is undefined for a negative char.
    for (char &ch : typed) ch = (char)std::tolower((unsigned char)ch);
    EXPECT_EQ(sqSnapShot(("  " + typed).c_str()), 1);
    bool before = true;
    for (uint32_t l : list) {
        SCOPED_TRACE(dbgLinkName(l));
        // Cleared before the check, so links ahead of critPass expect 1, critPass itself 2 and
        // those after it 0.
        if (l == critPass) before = false;
        EXPECT_EQ(dbgLinkMark(l), l == critPass ? 2 : before ? 1 : 0);
    }
    uint32_t w1 = dboWireRoute(dboParent1RouteChild1Link(critPass));
    uint32_t w2 = dboWireRoute(dboParent2RouteChild2Link(critPass));
    // Compared as a set, since either side may get mark 1 as long as the two differ.
    EXPECT_EQ(std::set<uint16_t>({dbgWireMark(w1), dbgWireMark(w2)}), (std::set<uint16_t>{1, 2}));
    EXPECT_EQ(dbgWireMark(hw(2, 2, 5)), 0) << "a wire of neither side";
    EXPECT_EQ(sqSnapShot((typed + " ").c_str()), 0) << "a trailing blank names no link";
}

TEST_F(LegReplay, TrimOnTheFirstLinkEmptiesTheList)
{
    buildDesign();
    ASSERT_EQ(sqGenLinkSequence(0), 0);
    // The links are copied out first, because the trim takes them off the design's list.
    std::vector<uint32_t> list = progList();
    setDebug(0x10);
    // The name is copied while the link still exists; the log check below needs it after the
    // deletion.
    std::string first = dbgLinkName(list[0]);
    EXPECT_EQ(sqSnapShot(first.c_str()), 1);
    EXPECT_EQ(dbfDesignProgLink(dbDesign), db0Link);
    for (uint32_t l : list) EXPECT_FALSE(isLink(l)) << l;
    for (uint32_t r = dbMainBlock.RouteFirst; r != db0Route; r = dbnRoute_(r))
        EXPECT_NE(dbfRouteLink(r), db0Link) << "a route left without links is deleted";
    EXPECT_EQ(dbgToolVersion(dbqToolOfType(DB_TOOL_SEQUENCER)), 0);
    EXPECT_TRUE(contains(testReadFile("seq.log"), "; Warning: All links upto link " + first + " programmed"));
    EXPECT_UT_ERROR(sqSnapShot("no such link"), "SQ0001: Could not find link no such link");
}

TEST_F(LegReplay, TrimKeepsTheLinksBefore)
{
    buildDesign();
    ASSERT_EQ(sqGenLinkSequence(0), 0);
    std::vector<uint32_t> list = progList();
    setDebug(0x10);
    EXPECT_EQ(sqSnapShot(dbgLinkName(list[3])), 1);
    // The named link goes too: naming list[3] keeps list[0] to list[2].
    EXPECT_EQ(progList(), std::vector<uint32_t>(list.begin(), list.begin() + 3));
    for (size_t i = 3; i < list.size(); i++) EXPECT_FALSE(isLink(list[i]));
}

TEST_F(LegReplay, PatternFilesNeedALinkOfAnEightKPart)
{
    buildDesign();
    ASSERT_EQ(sqGenLinkSequence(0), 0);
    setDebug(0x80);
    // The name is looked up before the part is checked, so an unknown link gives SQ0028 even
    // though this part would fail with SQ0029.
    EXPECT_UT_ERROR(sqSnapShot("no such link"), "SQ0028: Invalid Link");
    EXPECT_UT_ERROR(sqSnapShot(dbgLinkName(critPass)), "SQ0029: Not an 8K design");
}
