/*
** Group constraints expanded into per-net ones with their overwrite rules,
** path-analyzer paths as read-only point-to-point constraints, clock
** attributes, arrival and departure marks, and the path-text scramble.
*/
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "cf/cfexpand.h"
#include "cffixture.h"
#include "db/dblookup.h"
#include "db/dbpath.h"
#include "db/dbtables.h"

namespace {

using Expansion = RoutedDesign;

/* The one record of the pair, its value, and that it is the only one. */
struct Pair {
    // Equals db0PinToPinConst when the lookup finds nothing; value and inferred are then fillers,
    // so a test for absence looks at this field.
    uint16_t record;
    float value;
    bool inferred;
};

Pair pairOf(uint32_t s, uint32_t d)
{
    // The lookup goes by the two nets, so a constraint held on groups is found here only through
    // the per-net records that expansion made from it.
    uint16_t p = cfFindPinToPinConst(s, d);
    if (p == db0PinToPinConst) return {p, 0.0f, false};
    return {p, dbgPinToPinConstValue(p), dbgPinToPinConstInferred(p) != 0};
}

TEST_F(Expansion, TheFixtureReachesAsTheCasesNeed)
{
    // One set of marks serves all four searches and is freed by hand at the end. The missing in2
    // to d connection matters most: later cases use that pair to show that unreachable ends give
    // no record.
    dbNLNetVisitedMarks *marks = dbAllocNLNetVisitedMarks();
    EXPECT_TRUE(dbtNetReachesNet(f.in1, f.d, marks));
    EXPECT_TRUE(dbtNetReachesNet(f.in1, f.gclk, marks));
    EXPECT_TRUE(dbtNetReachesNet(f.in2, f.gclk, marks));
    EXPECT_FALSE(dbtNetReachesNet(f.in2, f.d, marks));
    dbFreeNLNetVisitedMarks(marks);
}

TEST_F(Expansion, AnExplicitConstraintSurvivesAGroupConstraint)
{
    // Both nets are given and both groups are null, which makes this a constraint on one pair. The
    // next one has null nets and two groups, so it covers up to 2 x 2 = 4 pairs.
    cfNewPinToPinConst(db0PinToPinConst, f.in1, f.d, db0GroupedNet, db0GroupedNet, 8.0f, 0);
    cfNewPinToPinConst(db0PinToPinConst, db0Net, db0Net, group({f.in1, f.in2}), group({f.d, f.gclk}), 10.0f, 0);
    cfExpandConstraints(true);
    Pair p = pairOf(f.in1, f.d);
    EXPECT_EQ(p.value, 8.0f);
    EXPECT_FALSE(p.inferred);
    /* only the reachable pairs are made: in1-gclk, in2-gclk; none for in2-d */
    EXPECT_EQ(pairOf(f.in1, f.gclk).value, 10.0f);
    EXPECT_TRUE(pairOf(f.in1, f.gclk).inferred);
    EXPECT_EQ(pairOf(f.in2, f.gclk).value, 10.0f);
    EXPECT_EQ(pairOf(f.in2, f.d).record, db0PinToPinConst);
    // Counts the explicit record, the group record and the two inferred ones, 1 + 1 + 2 = 4. The
    // group record stays in the table beside what was made from it.
    EXPECT_EQ(dbMainBlock.PinToPinConstUsed, 4u);
    EXPECT_TRUE(warnings().empty());
}

TEST_F(Expansion, ALaterGroupConstraintOverwritesWithAWarningNamingBothParents)
{
    // With 10 then 12 the later value replaces the earlier one and a warning is due. With 10 then
    // 10 nothing changes, so there is no warning and the record stays with its first parent.
    struct {
        float first, second;
        bool warned;
    } cases[] = {{10.0f, 12.0f, true}, {10.0f, 10.0f, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.second);
        // The first case leaves a warning behind, which would fail the second case's check for
        // none.
        testClearMessages();
        uint16_t a = cfNewPinToPinConst(db0PinToPinConst, db0Net, db0Net, group({f.in1}, "srcA"), group({f.d}, "dstA"),
                                        c.first, 0);
        uint16_t b = cfNewPinToPinConst(db0PinToPinConst, db0Net, db0Net, group({f.in1}, "srcB"), group({f.d}, "dstB"),
                                        c.second, 0);
        cfExpandConstraints(true);
        Pair p = pairOf(f.in1, f.d);
        EXPECT_EQ(p.value, c.second);
        // An inferred record is owned by the group constraint it came from. An overwrite moves it
        // to the later parent b, while an equal value leaves it with a.
        EXPECT_EQ(dboPinToPinConstPinToPinConst(p.record), c.warned ? b : a);
        if (c.warned) {
            ASSERT_EQ(warnings().size(), 1u);
            EXPECT_EQ(warnings()[0], "Point To Point constraint from in1 to d (srcA--dstA) is being "
                                     "overwritten by a later or more specific constraint (srcB--dstB) ");
        } else {
            EXPECT_TRUE(warnings().empty());
        }
        // Deletes the group records as well as the inferred ones, so that the next case expands
        // only its own. The successor is read first because the deletion takes r out of the list.
        for (uint16_t r = dbMainBlock.PinToPinConstFirst, next; r != db0PinToPinConst; r = next) {
            next = dbnPinToPinConst_(r);
            dbdPinToPinConst(r);
        }
    }
}

TEST_F(Expansion, InferredRecordsStandInTheGroupsOrderOncePerPair)
{
    /* whatever order a source's search meets its destinations in, each
       source's records follow the destination group, a net named twice
       making one record */
    using Pairs = std::vector<std::pair<uint32_t, uint32_t>>;
    // In the second case in2 reaches only gclk, and in1 reaches both. Taken literally the group
    // {gclk, d, gclk} would give 2 + 3 = 5 records; with one record per pair there are three, gclk
    // before d as the group has them.
    struct {
        std::initializer_list<uint32_t> sources, dests;
        Pairs made;
    } cases[] = {
        {{f.in1, f.in2}, {f.d, f.gclk}, {{f.in1, f.d}, {f.in1, f.gclk}, {f.in2, f.gclk}}},
        {{f.in2, f.in1}, {f.gclk, f.d, f.gclk}, {{f.in2, f.gclk}, {f.in1, f.gclk}, {f.in1, f.d}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.made.front().first);
        cfNewPinToPinConst(db0PinToPinConst, db0Net, db0Net, group(c.sources), group(c.dests), 10.0f, 0);
        cfExpandConstraints(true);
        Pairs made;
        // The group constraint is in the same list and is skipped as not inferred. The records are
        // compared in list order, so a change in where new ones are linked in shows up here.
        for (uint16_t r = dbMainBlock.PinToPinConstFirst; r != db0PinToPinConst; r = dbnPinToPinConst_(r))
            if (dbgPinToPinConstInferred(r)) made.push_back({dboSourceNetPinToPinConst(r), dboDestNetPinToPinConst(r)});
        EXPECT_EQ(made, c.made);
        EXPECT_TRUE(warnings().empty());
        for (uint16_t r = dbMainBlock.PinToPinConstFirst, next; r != db0PinToPinConst; r = next) {
            next = dbnPinToPinConst_(r);
            dbdPinToPinConst(r);
        }
    }
}

TEST_F(Expansion, GroupToNetBeatsGroupToGroupWhereverItStands)
{
    // The same source group serves both constraints, so they meet on the pair in1 to d. The
    // group-to-net one is made first, which shows that being more specific counts for more than
    // being later.
    uint16_t sources = group({f.in1}, "ins");
    cfNewPinToPinConst(db0PinToPinConst, db0Net, f.d, sources, db0GroupedNet, 7.0f, 0);
    cfNewPinToPinConst(db0PinToPinConst, db0Net, db0Net, sources, group({f.d}, "ds"), 10.0f, 0);
    cfExpandConstraints(false);
    EXPECT_EQ(pairOf(f.in1, f.d).value, 7.0f);
    EXPECT_TRUE(warnings().empty());
    /* a second run finds the inferred record and changes nothing */
    cfExpandConstraints(true);
    EXPECT_EQ(pairOf(f.in1, f.d).value, 7.0f);
    // Two given constraints and one inferred record. A fourth would mean that the second expansion
    // had made the pair again.
    EXPECT_EQ(dbMainBlock.PinToPinConstUsed, 3u);
}

TEST_F(Expansion, PathsWithTheSameEndsKeepTheSmallerLimit)
{
    // Tries both orders, so that neither keeping the first limit nor keeping the last one could
    // pass.
    for (bool smallerFirst : {false, true}) {
        SCOPED_TRACE(smallerFirst);
        dbFreeAllPaths();
        dbFreeAllPanes();
        path({f.in1, f.d}, smallerFirst ? 5.0f : 7.0f);
        path({f.in1, f.d}, smallerFirst ? 7.0f : 5.0f);
        cfApplyPathConstraints();
        Pair p = pairOf(f.in1, f.d);
        EXPECT_EQ(p.value, 5.0f);
        EXPECT_TRUE(dbgPinToPinConstReadOnly(p.record));
        uint32_t records = 0;
        // The record of the previous round has not been deleted here, so a count of 1 in the
        // second round also shows that applying the paths again does not pile up records.
        for (uint16_t r = dbMainBlock.PinToPinConstFirst; r != db0PinToPinConst; r = dbnPinToPinConst_(r)) records++;
        EXPECT_EQ(records, 1u);
        /* linked into the source net's list */
        EXPECT_EQ(dbfNetPinToPinConst(f.in1), p.record);
    }
    /* a path whose nets do not reach each other gives nothing */
    dbFreeAllPaths();
    dbFreeAllPanes();
    // The in1 to d record of the rounds above is still present at this point. The empty list at
    // the end shows that applying paths drops the earlier path records even when it makes none.
    path({f.in2, f.d}, 3.0f);
    cfApplyPathConstraints();
    EXPECT_EQ(dbMainBlock.PinToPinConstFirst, db0PinToPinConst);
}

TEST_F(Expansion, OnAFirmBlockInUserModeThePathMarkersChooseTheEnds)
{
    uint16_t p = path({f.clkpad, f.clkbuf, f.clk}, 6.0f);
    // The second pane is the one for clkbuf and the one after it is for clk, so the markers cut
    // the path down from clkpad--clk to clkbuf--clk.
    uint16_t second = dbnPathPane(dbfPathPane(p));
    dbsPaneZebStart(second, 1);
    dbsPaneZebStop(dbnPathPane(second), 1);
    cfApplyPathConstraints();
    // The markers are already set but the part is not yet firm, so the ends are still the first
    // and last nets of the path.
    EXPECT_EQ(pairOf(f.clkpad, f.clk).value, 6.0f);
    dbsPartIsFirmZeb(dbPart, 1);
    cfApplyPathConstraints();
    // The record from the first call has to go, or both the whole path and its marked piece would
    // be constrained.
    EXPECT_EQ(pairOf(f.clkpad, f.clk).record, db0PinToPinConst);
    EXPECT_EQ(pairOf(f.clkbuf, f.clk).value, 6.0f);
}

TEST_F(Expansion, AfterPlacementAnUnconnectedPathAsksForThePostPackNetlistOnce)
{
    // Two unconnected paths are needed to show that the message comes once for a run and not once
    // for each path.
    path({f.in2, f.d}, 3.0f);
    path({f.in2, f.q}, 3.0f);
    cfApplyPathConstraints();
    EXPECT_EQ(logText().find("Fennic in fwRunPostPackFN"), std::string::npos);
    // A version on the placer is what makes the design count as placed. The same paths were passed
    // over silently before it.
    dbsToolVersion(dbqToolOfType(DB_TOOL_PLACER), 9400);
    cfApplyPathConstraints();
    std::string log = logText();
    size_t first = log.find("Fennic in fwRunPostPackFN");
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find("Fennic in fwRunPostPackFN", first + 1), std::string::npos) << log;
    EXPECT_EQ(dbMainBlock.PinToPinConstFirst, db0PinToPinConst);
}

TEST_F(Expansion, AConstraintFromTheFileWinsOverPathsWithOneWarning)
{
    // Both paths clash with an explicit record on the same ends, so two conflicts stand against
    // the single warning expected below.
    cfNewPinToPinConst(db0PinToPinConst, f.in1, f.d, db0GroupedNet, db0GroupedNet, 9.0f, 0);
    cfNewPinToPinConst(db0PinToPinConst, f.in1, f.gclk, db0GroupedNet, db0GroupedNet, 9.0f, 0);
    path({f.in1, f.d}, 4.0f);
    path({f.in1, f.gclk}, 4.0f);
    cfApplyPathConstraints();
    EXPECT_EQ(pairOf(f.in1, f.d).value, 9.0f);
    EXPECT_EQ(pairOf(f.in1, f.gclk).value, 9.0f);
    ASSERT_EQ(warnings().size(), 1u);
    EXPECT_EQ(warnings()[0], "There is conflict between path analyzer constraint and point to\npoint "
                             "constraint. The path analyzer constraint is ignored.");
}

TEST_F(Expansion, IOTimingGroupsGiveInferredRecordsPerNet)
{
    uint32_t explicitSetup = cfNewIOTiming(CF_IO_SETUP, 2.0f, f.clk, f.in1, db0GroupedNet, 0);
    // The last argument makes this record inferred, unlike the one on in1. The group constraint
    // below may therefore replace its 1.0 with 3.0, while the explicit 2.0 on in1 stays.
    uint32_t inferred = cfNewIOTiming(CF_IO_SETUP, 1.0f, f.clk, f.in2, db0GroupedNet, 1);
    cfNewIOTiming(CF_IO_SETUP, 3.0f, f.clk, db0Net, group({f.in1, f.in2, f.gclk}), 0);
    cfExpandConstraints(true);
    EXPECT_EQ(dbgFreqConstValue(explicitSetup), 2.0f);
    EXPECT_EQ(dbgFreqConstValue(inferred), 3.0f);
    uint32_t made = cfFindIOTiming(f.gclk, CF_IO_SETUP, f.clk);
    ASSERT_NE(made, db0FreqConst);
    EXPECT_EQ(dbgFreqConstValue(made), 3.0f);
    EXPECT_TRUE(dbgFreqConstInferred(made));
    // The record made for gclk stands for a single net and carries no group, so a later expansion
    // does not take it for a group constraint.
    EXPECT_EQ(dboGroupedNetFreqConst(made), db0GroupedNet);
    ASSERT_EQ(warnings().size(), 1u);
    EXPECT_EQ(warnings()[0], "Setup Time constraint on net in2 is being overwritten by a later or more "
                             "specific constraint");
}

TEST_F(Expansion, IOTimingMarksArrivalAndDeparture)
{
    // Set beforehand on a net without any timing record, to show that the marking also clears
    // marks that no longer apply.
    dbsNetUseArrival(f.q, 1);
    cfNewIOTiming(CF_IO_ARRIVAL, 1.0f, f.clk, f.in1, db0GroupedNet, 0);
    cfNewIOTiming(CF_IO_CLK_TO_OUT, 1.0f, f.clk, f.d, db0GroupedNet, 0);
    cfNewIOTiming(CF_IO_DEPARTURE, 1.0f, f.clk, f.vcc, db0GroupedNet, 0);
    cfMarkIOTimingNets();
    EXPECT_TRUE(dbgNetUseArrival(f.in1));
    EXPECT_FALSE(dbgNetUseDeparture(f.in1));
    EXPECT_TRUE(dbgNetUseDeparture(f.d));
    EXPECT_FALSE(dbgNetUseArrival(f.q));
    // The clock-to-out record marks its net d for departure, but the departure record on vcc
    // leaves no mark.
    EXPECT_FALSE(dbgNetUseDeparture(f.vcc));
}

TEST_F(Expansion, ClockAttributesAndBaseClocks)
{
    uint16_t clock = dbcClock();
    dbiNetClock(f.clk, clock);
    cfSetClockAttributes(clock, 10.0f, 1.0f, 2.0f, 1);
    uint16_t base = dboBaseClkClock(clock);
    ASSERT_NE(base, db0BaseClk);
    EXPECT_EQ(dbgBaseClkPeriod(base), 10.0f);
    EXPECT_EQ(dbgClockBaseMultiple(clock), 1);
    EXPECT_EQ(dbgClockSetup(clock), 1.0f);
    EXPECT_EQ(dbgClockClkToOut(clock), 2.0f);
    EXPECT_EQ(dbgClockUserDefined(clock), 1);
    /* a second call keeps the base clock */
    cfSetClockAttributes(clock, 12.0f, 0.0f, 0.0f, 0);
    EXPECT_EQ(dboBaseClkClock(clock), base);
    EXPECT_EQ(dbgBaseClkPeriod(base), 12.0f);

    uint16_t b101 = dbcBaseClk(), b1005 = dbcBaseClk();
    dbsBaseClkPeriod(b101, 10.1f);
    dbsBaseClkPeriod(b1005, 10.05f);
    // No base clock has exactly 10.0. The one at 10.05 is off by 0.05 and the one at 10.1 by 0.1,
    // and the closer one is returned although it was made second. For 20.0 the nearest is 12.0,
    // too far away to match.
    EXPECT_EQ(cfFindBaseClkByPeriod(10.0f), b1005);
    EXPECT_EQ(cfFindBaseClkByPeriod(20.0f), db0BaseClk);
}

TEST(Scramble, APermutationOfThePrintableCharacters)
{
    std::set<int> images;
    for (int c = 0; c < 256; c++) {
        int e = cfEncodeChar(c);
        EXPECT_EQ(cfDecodeChar(e), c) << c;
        // Codes 33 to 126 are the 94 printable characters without the space. They must map among
        // themselves, and 94 distinct images prove that no two share one. Other codes, such as
        // space and tab, map to themselves, so a scrambled line still splits into the same words.
        if (c >= 33 && c <= 126) {
            EXPECT_TRUE(e >= 33 && e <= 126) << c;
            images.insert(e);
        } else {
            EXPECT_EQ(e, c) << c;
        }
    }
    EXPECT_EQ(images.size(), 94u);
    // An array and not a pointer to a literal, because the encoding is done in place.
    char text[] = "net a\tb";
    ASSERT_TRUE(cfEncodeBuf(text));
    EXPECT_EQ(text[3], ' ');
    EXPECT_EQ(text[5], '\t');
    EXPECT_STRNE(text, "net a\tb");
    char empty[] = "";
    EXPECT_FALSE(cfEncodeBuf(empty));
    EXPECT_FALSE(cfEncodeBuf(nullptr));
}

} // namespace
