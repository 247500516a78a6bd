/*
** link_sequence_test.cpp -- link sequencing of the shift-register families
** on routed designs of FNX6A30: multi-bit and single-bit runs, the
** multi-bit size, an error and a cancel inside the run, and the rules that
** keep links out of one set.
*/
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "db/dblink.h"
#include "db/dblookup.h"
#include "db/dboptions.h"
#include "db/dbtables.h"
#include "hooks/hooks.h"
#include "sq/sqbits.h"
#include "sq/sqinit.h"
#include "sq/sqseq2.h"
#include "sqrouted30.h"
#include "sqsequencer.h"

namespace {

// Runs link sequencing on small routed designs and judges it by the programming list it leaves on
// dbDesign. A test fills the design with cross and net2, which also enter each link in the
// fixture's links vector, then calls sqGenLinkSequence. The walk in sequence() copies the
// resulting list, and expectSets cuts that copy into sets by the count stored on each set's first
// link. The error and cancel tests check that the list is empty again afterwards. The last two
// tests skip the full run and call the link-type and partner functions directly between sqInit and
// sqCleanUp.
class SqSequence30 : public SqRouted30 {
protected:
    /* Five channels, each with a crossing on its first segment and a pass link joining its other two. */
    void buildDesign()
    {
        // The crossing of a channel is routed before its pass link, so links[0] is a crossing and
        // links[1] a pass link, and later tests index them that way. Five channels give ten links,
        // the total the log check expects.
        for (uint16_t h = 0; h < 5; h++) {
            cross(h, (uint16_t)(h + 1), 0);
            net2(hWire(h, 1, 0), hWire(h, 2, 0));
        }
    }
    /* The design's programming list. */
    static std::vector<uint32_t> sequence()
    {
        std::vector<uint32_t> seq;
        // The size limit ends the walk on a list that runs in a circle, so such a list shows up as
        // a wrong size rather than a hang.
        for (uint32_t l = dbfDesignProgLink(dbDesign); l != db0Link && seq.size() <= 1000; l = dbnDesignProgLink(l))
            seq.push_back(l);
        return seq;
    }
    static uint32_t seqVersion() { return dbgToolVersion(dbqToolOfType(DB_TOOL_SEQUENCER)); }
    // The whole text must be equal, not just a part of it. Messages pile up between runs, so a
    // test that asks about one run clears them first.
    static bool shown(const char *text)
    {
        for (const TestMessage &m : testMessages())
            if (m.text == text) return true;
        return false;
    }
    /* Every link once; sets of at most max links whose followers carry 0. */
    void expectSets(uint16_t max, uint32_t *sets)
    {
        std::vector<uint32_t> seq = sequence();
        EXPECT_EQ(std::set<uint32_t>(seq.begin(), seq.end()), std::set<uint32_t>(links.begin(), links.end()));
        // Comparing as sets hides a link listed twice; the equal size rules that out.
        EXPECT_EQ(seq.size(), links.size());
        *sets = 0;
        // A set's first link carries the number of its followers, so the step is that number plus
        // one. Counts of 1 0 1 0 make two sets of two; a single link carries 0 and is a set by
        // itself.
        for (size_t i = 0; i < seq.size();) {
            uint16_t n = dbgLinkNumMultiBit(seq[i]);
            EXPECT_LT(n, max) << dbgLinkName(seq[i]);
            // The second bound keeps the check inside the list when a count claims more followers
            // than are left.
            for (size_t k = 1; k <= n && i + k < seq.size(); k++) EXPECT_EQ(dbgLinkNumMultiBit(seq[i + k]), 0u);
            (*sets)++;
            i += n + 1u;
        }
        EXPECT_EQ(dbnDesignProgLink(seq.back()), db0Link);
        // The design's stored last link must agree with the end reached by walking.
        EXPECT_EQ(dblDesignProgLink(dbDesign), seq.back());
    }
};

// It answers yes at every poll, so the run is cancelled the first time it asks.
bool sqTestCancel(void)
{
    return true;
}

} // namespace

TEST_F(SqSequence30, MultiBitRunPlacesEveryLinkOnceInSetsAndPassesItsTest)
{
    buildDesign();
    testClearMessages();
    // The log has to be named before the run, since the status lines checked below are read back
    // from it.
    utSetLogFileName("sequence.log");
    ASSERT_EQ(sqGenLinkSequence(0), 0);
    uint32_t sets = 0;
    expectSets(4, &sets);
    EXPECT_LT(sets, links.size()) << "the pass links pair with the crossings of other registers";
    EXPECT_EQ(seqVersion(), (uint32_t)SQ_SEQUENCED_VERSION);
    std::string log = testReadFile("sequence.log");
    EXPECT_NE(log.find("Status: Multi-bit sequence test completed successfully"), std::string::npos) << log;
    // The figures count links, not sets: ten links in 2-bit sets are five pairs.
    EXPECT_NE(log.find("10 Total Links : 0 4-bit, 0 3-bit, 10 2-bit, 0 single"), std::string::npos) << log;
    EXPECT_FALSE(shown("Invalid number of simultaneous links to be blown: 4 assumed"));
}

TEST_F(SqSequence30, SingleBitRunWhenMultiBitIsOff)
{
    buildDesign();
    dbSetOptBoolVal(dbqToolOfType(DB_TOOL_SEQUENCER), "MultiBit", 0);
    EXPECT_EQ(getPartNumMultiBit(8, false), 1u);
    ASSERT_EQ(sqGenLinkSequence(0), 0);
    uint32_t sets = 0;
    // A limit of 1 allows no followers, so each link is its own set and both counts agree.
    expectSets(1, &sets);
    EXPECT_EQ(sets, links.size());
    EXPECT_EQ(seqVersion(), (uint32_t)SQ_SEQUENCED_VERSION);
}

TEST_F(SqSequence30, MultiBitSizeOutsideOneToFourBecomesFour)
{
    buildDesign();
    struct Case {
        int32_t option;
        uint16_t size; /* getPartNumMultiBit's own answer */
        bool warned;
    };
    // getPartNumMultiBit hands 0 and 7 back unchanged; the replacement by 4 and its warning come
    // from the sequencing run.
    const Case cases[] = {{0, 0, true}, {7, 7, true}, {2, 2, false}, {4, 4, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.option);
        dbSetOptIntVal(dbqToolOfType(DB_TOOL_SEQUENCER), "KXA30NumMultiBit", c.option);
        EXPECT_EQ(getPartNumMultiBit(8, false), c.size);
        // Without this the warning of the cases with 0 and 7 would still be found in the cases
        // with 2 and 4.
        testClearMessages();
        ASSERT_EQ(sqGenLinkSequence(0), 0);
        EXPECT_EQ(shown("Invalid number of simultaneous links to be blown: 4 assumed"), c.warned);
        uint32_t sets = 0;
        // Only option 2 narrows the sets; 0 and 7 are run as 4.
        expectSets(c.size == 2 ? 2 : 4, &sets);
    }
    EXPECT_UT_EXIT(getPartNumMultiBit(14, false), "getPartNumMultiBit: Unknown Tarrox part type");
}

TEST_F(SqSequence30, ErrorInsideTheRunRestoresAndCleansUp)
{
    buildDesign();
    ASSERT_EQ(sqGenLinkSequence(0), 0);
    // The first run leaves a sequence worth undoing; with this file gone the second run fails with
    // -1.
    std::filesystem::remove(testFolder() + "/FNX6A30.bin");
    EXPECT_EQ(sqGenLinkSequence(0), -1);
    EXPECT_EQ(dbfDesignProgLink(dbDesign), db0Link) << "the earlier sequence is undone";
    EXPECT_EQ(seqVersion(), 0u);
    EXPECT_EQ(sqSequencerBlock.Init, 0) << "the records are released";
}

TEST_F(SqSequence30, CancelUndoesTheSequenceAndKeepsTheRouting)
{
    buildDesign();
    uint32_t routes = dbMainBlock.RouteUsed;
    hkHookTable.checkAbort = sqTestCancel;
    int16_t r = sqGenLinkSequence(0);
    // The hook and the abort flag are global, so both are reset before any check to keep the
    // cancel from reaching later work.
    hkHookTable.checkAbort = nullptr;
    utAbortFlag = 0;
    // A cancel answers -2, which tells it apart from the -1 of an error.
    EXPECT_EQ(r, -2);
    EXPECT_EQ(dbfDesignProgLink(dbDesign), db0Link);
    EXPECT_EQ(seqVersion(), 0u);
    for (uint32_t link : links) EXPECT_NE(dboParent1RouteChild1Link(link), db0Route);
    EXPECT_EQ(dbMainBlock.RouteUsed, routes);
}

TEST_F(SqSequence30, LinkTypesAndTheirLargestSets)
{
    buildDesign();
    sqInit();
    EXPECT_TRUE(isLinkOfType(links[0], SQ_CROSSLINK));
    EXPECT_FALSE(isLinkOfType(links[0], SQ_PASSLINK));
    EXPECT_TRUE(isLinkOfType(links[1], SQ_PASSLINK));
    EXPECT_FALSE(isLinkOfType(links[1], SQ_SIDEDEFLINK));
    struct Case {
        uint16_t type, max;
    };
    const Case cases[] = {{SQ_REGDEFLINK, 2}, {SQ_INPORTLINK, 4},  {SQ_OUTPORTLINK, 4},   {SQ_PASSLINK, 4},
                          {SQ_CROSSLINK, 4},  {SQ_SIDEDEFLINK, 2}, {SQ_PRIMCLKDEFLINK, 2}};
    for (const Case &c : cases) EXPECT_EQ(getLinkTypeMaxSet(c.type), c.max) << c.type;
    dbsPartType(dbPart, 10);
    EXPECT_EQ(getLinkTypeMaxSet(SQ_REGDEFLINK), 4u) << "sets of four defaults off part types 8 and 9";
    // The part type goes back to 8 after the one check that needs another type.
    dbsPartType(dbPart, 8);
    EXPECT_UT_EXIT(isLinkOfType(links[0], 3), "isLinkOfType: Unknown link type passed");
    EXPECT_UT_EXIT(getLinkTypeMaxSet(3), "getLinkTypeMaxSet: Unknown link type passed");
    sqCleanUp();
}

TEST_F(SqSequence30, ChainPartnersShareNoGateSbitAndNoDrainShift)
{
    /* every crossing drains its vertical wire on register 4: no two crossings chain */
    for (uint16_t h = 0; h < 5; h++) cross(h, (uint16_t)(h + 1), 0);
    // This is the sixth link, behind the five crossings, so the search has to pass links[1] to
    // links[4] to reach it.
    uint32_t pass = net2(hWire(0, 1, 0), hWire(0, 2, 0));
    sqInit();
    SqLinkList work;
    sqEmptyLinkList(work);
    for (uint32_t l : links) {
        // The next field is cleared before appending, so no earlier chain trails behind the link.
        dbLink_nDesignProgLink[l] = db0Link;
        sqAppendLink(l, work);
    }
    uint32_t pred = db0Link;
    uint32_t partners[3] = {db0Link, db0Link, db0Link};
    EXPECT_EQ(nextPartnerCandidate(pred, links[0], links[0], partners, 0), pass);
    // The list is singly linked, so the search also hands back the entry before its find, here the
    // last crossing.
    EXPECT_EQ(pred, links[4]);
    partners[0] = pass;
    EXPECT_EQ(nextPartnerCandidate(pred, links[0], links[0], partners, 1), db0Link)
        << "the pass link took the remaining registers";
    sqCleanUp();
}
