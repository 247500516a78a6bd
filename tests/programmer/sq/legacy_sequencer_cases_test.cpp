/*
** legacy_sequencer_cases_test.cpp -- the first family's link sequencer on
** the hand-built device of legfabric.h with the part type set by each case:
** runs without links to order, critical pass links without multipath
** links, the method-0 rule of critical cross links by phase, pairs under
** the multi-bit switch, part type 7 sets without it, and the seeded
** shuffle of the candidates.
*/
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "../../chipdb/db/dbfixture.h"
#include "db/dbbuilddesign.h"
#include "legfabric.h"
#include "sq/sqlegconn.h"
#include "sq/sqlegseq.h"

namespace {

class LegSeq : public LegFabric {
protected:
    void SetUp() override
    {
        LegFabric::SetUp();
        dbBuildBoolOpt(DB_TOOL_SEQUENCER, "MultiBit", 0, 0);
        utSetLogFileName("seqcases.log");
        testWriteFile("seqcases.log", "");
    }
    static uint32_t route(uint32_t wire)
    {
        uint32_t r = dbfWireRoute(wire);
        return r != db0Route ? r : dbBuildRoute(db0Net, wire);
    }
    static uint32_t link(uint32_t wire1, uint32_t wire2) { return dbBuildLink(route(wire1), route(wire2)); }
    static void setOption(const char *name, int32_t value)
    {
        uint16_t tool = dbqToolOfType(DB_TOOL_SEQUENCER);
        if (std::string(name) == "MultiBit") dbSetOptBoolVal(tool, name, (uint8_t)value);
        else dbSetOptIntVal(tool, name, value);
    }
    static std::vector<uint32_t> members(uint32_t first)
    {
        std::vector<uint32_t> links;
        for (uint32_t l = first; l != db0Link && links.size() < 100; l = dbnDesignProgLink(l)) links.push_back(l);
        return links;
    }
    static void setRegion(uint32_t link, uint16_t region)
    {
        uint16_t &f = sqLegacy.Links[link].Flags;
        f = (uint16_t)((f & ~LK_REGION_MASK) | (region << LK_REGION_SHIFT));
    }
    /* A logic cell's input port on the wire: a link to it is a logic-cell port link. */
    static void logicPort(uint32_t wire)
    {
        uint16_t mcell = fxMcell(DB_MCELL_LOGIC);
        uint32_t port = fxPort(fxCell(mcell), fxTypedMport(mcell, 1, 1));
        dbiWirePort(wire, port);
    }
};

} // namespace

/* Whole runs: the part type, the links made, the outcome. */
struct RunCase {
    const char *name;
    uint32_t partType;
    bool criticalPass;   /* a critical pass link h1-h2 without candidates */
    uint16_t report;     /* the failure-reporting switch */
    int16_t result;
    const char *message; /* the error shown, "" for none */
};

class LegSeqRuns : public LegSeq, public ::testing::WithParamInterface<RunCase> {};

INSTANTIATE_TEST_SUITE_P(
    Cases, LegSeqRuns,
    ::testing::Values(
        RunCase{"NothingToSequence", 3, false, 1, 0, ""},
        RunCase{"CriticalPassWithoutMultipathReported", 5, true, 1, 1,
                "SQ0000: Sequencer could not complete.  Re-run Router with a different seed"},
        RunCase{"CriticalPassWithoutMultipathSilent", 5, true, 0, 1, ""},
        RunCase{"PartType2HasNoCriticalRules", 2, true, 1, 0, ""}),
    [](const ::testing::TestParamInfo<RunCase> &info) { return std::string(info.param.name); });

TEST_P(LegSeqRuns, Outcome)
{
    const RunCase &c = GetParam();
    setPart(7, c.partType);
    uint32_t supply = link(vv, hs);  /* the supply line of vertical channel 2 to the shift wire */
    uint32_t pass = c.criticalPass ? link(h1, h2) : db0Link;
    if (pass != db0Link) dbsLinkCritical(pass, 1);
    testClearMessages();
    EXPECT_EQ(sqGenLegacyLinkSequence(c.report), c.result);
    EXPECT_EQ(testLastMessage(), c.message);
    EXPECT_FALSE(sqLegacy.allocated);
    uint16_t version = dbgToolVersion(dbqToolOfType(DB_TOOL_SEQUENCER));
    if (c.result != 0) {
        EXPECT_EQ(dbfDesignProgLink(dbDesign), db0Link) << "the run is undone";
        EXPECT_EQ(version, 0);
        return;
    }
    std::vector<uint32_t> expected{supply};
    if (pass != db0Link) expected.push_back(pass);
    EXPECT_EQ(members(dbfDesignProgLink(dbDesign)), expected) << "the geometric links, then the ordered ones";
    EXPECT_EQ(version, 9400);
}

/* The methods a cross link may be taken with last, by criticality, near rule and phase. */
TEST_F(LegSeq, CrossLinkMethodsByPhase)
{
    uint32_t cross = link(h0, v0);
    uint32_t joining = link(h0, v1);  /* programmed: h0 reaches v1, which v0's far side reaches across pv */
    sqLegacyArrays();
    struct Case {
        const char *name;
        bool critical, nearRule, firstPhase;
        bool taken;
        uint16_t method;
    };
    const Case cases[] = {
        {"not critical, first phase: method 0", false, true, true, true, 0},
        {"critical without the near rule, first phase", true, false, true, false, 0},
        {"critical without the near rule, last gasp: method 0", true, false, false, true, 0},
        {"critical with the near rule, last gasp", true, true, false, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        dbsLinkCritical(cross, c.critical);
        uint16_t &f = sqLegacy.Links[cross].Flags;
        f = c.nearRule ? (uint16_t)(f | LK_NEAR) : (uint16_t)(f & ~LK_NEAR);
        markLinkProgrammed(joining, true);
        markLinkProgrammed(cross, true);
        EXPECT_EQ(tryLastLink(cross, c.firstPhase), c.taken);
        if (c.taken) {
            EXPECT_EQ(dbgLinkMethod(cross), c.method);
        }
        EXPECT_TRUE(sqLegacy.Links[cross].Flags & LK_PROGRAMMED) << "marked programmed again";
    }
    markLinkProgrammed(joining, false);
    EXPECT_TRUE(tryLastLink(cross, true)) << "apart with method 2 once the joining link is not programmed";
    EXPECT_EQ(dbgLinkMethod(cross), 2);
}

TEST_F(LegSeq, CriticalCrossLinkTakenInTheLastGasp)
{
    uint32_t cross = link(h0, v0);
    uint32_t joining = link(h0, v1);
    logicPort(v1);  /* a logic-cell port link: programmed throughout, never ordered */
    dbsLinkCritical(cross, 1);
    setOption("Debug", 0x1);
    sqLegacyArrays();
    sqLegacy.Links[cross].Flags &= (uint16_t)~LK_NEAR;
    ASSERT_TRUE(sqLegacy.Links[joining].Flags & LK_LOGIC);
    SqLinkList result, left;
    sqDebug = 0x1;
    sqlMultiBit = 0;
    EXPECT_TRUE(orderLinks(result, left));
    EXPECT_EQ(members(result.first), std::vector<uint32_t>{cross});
    EXPECT_EQ(dbgLinkMethod(cross), 0);
    std::string log = testReadFile("seqcases.log");
    const std::string lastGasp = std::string("Debug: Link ") + dbgLinkName(cross) +
                                 ", critical\r\nDebug: Starting last gasp effort ... ";
    EXPECT_NE(log.find(lastGasp), std::string::npos) << log;
}

TEST_F(LegSeq, PairStandsAsLinkThenPartner)
{
    setPart(7, 5);
    dbsPartNumLCol(dbPart, 4);  /* the paired order's regions need two columns a side */
    /* two pass links without multipath links: method 2 refused, both on method 0 and apart as a pair */
    uint32_t a = link(h1, h2), b = link(v0, v1);
    setOption("MultiBit", 1);
    ASSERT_EQ(sqGenLegacyLinkSequence(1), 0);
    std::vector<uint32_t> list = members(dbfDesignProgLink(dbDesign));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(std::set<uint32_t>(list.begin(), list.end()), (std::set<uint32_t>{a, b}));
    EXPECT_EQ(dbgLinkHasLinkPair(list[0]), 0);
    EXPECT_EQ(dbgLinkHasLinkPair(list[1]), 1) << "the partner alone carries the mark, right after its link";
    setOption("MultiBit", 0);
    ASSERT_EQ(sqGenLegacyLinkSequence(1), 0);
    for (uint32_t l : {a, b}) EXPECT_EQ(dbgLinkHasLinkPair(l), 0) << "no pairs without the switch";
}

TEST_F(LegSeq, PartType7FormsSetsWithoutTheSwitch)
{
    setPart(7, 7);
    dbsPartNumLCol(dbPart, 0);  /* no column whose supply lines the quarter order would need */
    /* no passes: part type 7 serves them from band channels this device lacks */
    for (auto [x, y] : {std::pair{h0, h1}, std::pair{h1, h2}, std::pair{v0, v1}})
        dbrBundPostBund(dboBundWire(x), dboBundWire(y));
    /* express wires driven from both ends, each crossing a vertical wire driven from one; every link drives
       through registers of its own, so that the four can share a set */
    uint16_t hexp = fabCorr(h[1], DB_WIRE_HEXP, 1, 7), vup2 = fabCorr(v[1], DB_WIRE_VUP, 1, 3);
    std::vector<uint32_t> links;
    for (uint16_t k = 0; k < 4; k++) {
        uint32_t x = fabWire(hexp, 7, DB_WIRE_HEXP, k, (uint16_t)(k + 1));
        sbit(k == 0 ? sV0 : shift(v[0]), 6, v[1], x);
        sbit(k == 0 ? sV2 : shift(v[2]), 6, v[1], x);
        uint32_t u = k == 0 ? v0 : k == 1 ? v1 : fabWire(vup2, 3, DB_WIRE_VUP, k, (uint16_t)(k + 1));
        if (k == 2) sbit(shift(h[0]), 7, h[1], u);
        if (k == 3) sbit(shift(h[2]), 7, h[1], u);
        links.push_back(link(x, u));
    }
    try {
        sqLegacyArrays();
    } catch (const TestExit &e) {
        FAIL() << e.text;
    }
    const uint16_t regions[4] = {2, 0x2 ^ 3, 0x2 ^ 6, 0x2 ^ 5};  /* the partner regions in the order tried */
    for (int k = 0; k < 4; k++) setRegion(links[k], regions[k]);
    sqlMultiBit = 0;
    sqDebug = 0;
    SqLinkList result, left;
    bool ok = false;
    try {
        EXPECT_TRUE(UT_PROTECT([&] { ok = orderLinks(result, left); })) << testLastMessage();
    } catch (const TestExit &e) {
        FAIL() << e.text;
    }
    EXPECT_TRUE(ok);
    EXPECT_EQ(members(result.first), (std::vector<uint32_t>{links[0], links[3], links[2], links[1]}))
        << "the link, then its partners in the reverse of the order found";
    EXPECT_EQ(dbgLinkNumMultiBit(links[0]), 3);
    for (int k = 1; k < 4; k++) EXPECT_EQ(dbgLinkNumMultiBit(links[k]), 0);
}

TEST_F(LegSeq, ShuffleUnderTheSwitchIsTheSameOnEveryRun)
{
    setPart(7, 5);
    std::vector<uint32_t> links{link(h0, v0), link(h2, v1), link(h1, vv), link(h0, v1), link(h2, v0)};
    try { sqLegacyArrays(); } catch (const TestExit &e) { FAIL() << e.text; }
    SqLinkList candidates;
    sqlMultiBit = 0;
    collectSequenceLinks(candidates);
    std::vector<uint32_t> plain = members(candidates.first);
    sqlMultiBit = 1;
    collectSequenceLinks(candidates);
    std::vector<uint32_t> first = members(candidates.first);
    collectSequenceLinks(candidates);
    EXPECT_EQ(members(candidates.first), first);
    EXPECT_NE(first, plain);
    std::sort(first.begin(), first.end());
    EXPECT_EQ(first, plain) << "the same candidates, in the all-records order without the switch";
}
