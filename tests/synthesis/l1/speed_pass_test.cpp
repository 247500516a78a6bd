/*
** speed_pass_test.cpp -- the speed pass on FNX7M04 designs: a critical net
** of many loads buffered through the re-optimizer's run at "Level" 2 with
** "Vendor" "Halvorn" and "Goal" "Speed", the nets it leaves alone, its stop
** when no AND fragment is free, and the timing after a net is buffered.
*/
#include "l1speedfixture.h"

#include <algorithm>
#include <iterator>
#include <set>

#include "lr/lrmapslots.h"
#include "tm/tm.h"

namespace {

class L1SpeedPass : public L1SpeedFixture {
protected:
    static void speedRun()
    {
        setLevel(2);
        setString(15, "Vendor", "Halvorn");
        setString(2, "Goal", "Speed");
        l1InstallSpeedPass();
        l1Reoptimize();
    }
    /* The chip-database nets whose names hold the text. */
    static std::vector<std::string> netsNamed(const std::string &part)
    {
        std::vector<std::string> v;
        for (uint32_t n = dbMainBlock.NetFirst; n != db0Net; n = dbnNet_(n))
            if (netName(n).find(part) != std::string::npos) v.push_back(netName(n));
        return v;
    }
    /* The block ports on the chip-database net of the name. */
    static size_t bortsOn(const char *name)
    {
        size_t k = 0;
        uint32_t n = dbqNetName(name);
        for (uint32_t bp = dbfNetBort(n); dbtBortExists(bp); bp = dbnNetBort(bp)) k++;
        return k;
    }
};

/* The chip-database blocks with a port on the net of the name. */
static std::set<uint16_t> blocksOn(const char *name)
{
    std::set<uint16_t> v;
    uint32_t n = dbqNetName(name);
    for (uint32_t bp = dbfNetBort(n); dbtBortExists(bp); bp = dbnNetBort(bp)) v.insert(dboBlockBort(bp));
    return v;
}

TEST_F(L1SpeedPass, CriticalNetOfManyLoadsIsBufferedAndEveryFunctionKept)
{
    build();
    auto before = composed({"a"}, outputs);
    size_t logic = blocksOfType(1).size();
    speedRun();
    ASSERT_EQ(utAbortFlag, 0u) << testLastMessage();
    EXPECT_EQ(netsNamed("_LRBUF"), std::vector<std::string>{"hf_LRBUF0"});
    EXPECT_EQ(blocksOfType(1).size(), logic + 1);
    /* hf keeps its driver, the critical chain and the buffer; the buffer
       drives the twelve slack flip-flops */
    std::set<uint16_t> onHf = blocksOn("hf"), onBuf = blocksOn("hf_LRBUF0");
    EXPECT_EQ(onHf.size(), 3u);
    EXPECT_EQ(onBuf.size(), 13u);
    std::vector<uint16_t> shared;
    std::set_intersection(onHf.begin(), onHf.end(), onBuf.begin(), onBuf.end(), std::back_inserter(shared));
    ASSERT_EQ(shared.size(), 1u);
    /* a lone AND block, in fragment A or moved to F by the cell assignment */
    uint16_t usage = dbgBlockUsage(shared[0]);
    EXPECT_TRUE(usage == 1 || usage == 2) << usage;
    EXPECT_EQ(composed({"a"}, outputs), before);
}

TEST_F(L1SpeedPass, SingleInputSelectsTurnToTheirPlainInput)
{
    /* the pins of the nets s, b, c, d, e after the pass */
    struct Case {
        const char *what;
        const char *sel;           /* the select's pin, on net s */
        bool withAZ;               /* the block also has an AZ output */
        std::vector<std::string> after;
    } cases[] = {
        {"an inverting A select: B with D, C with E", "A2", false, {"A1", "D1", "E1", "B1", "C1"}},
        {"an inverting F select: B with C, D with E", "F4", false, {"F1", "C1", "B1", "E1", "D1"}},
        {"a plain A select stays", "A3", false, {"A3", "B1", "C1", "D1", "E1"}},
        {"an A fragment whose output is used stays", "A2", true, {"A2", "B1", "C1", "D1", "E1"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        dbStop();
        SetUp();
        const char *other = c.sel[0] == 'A' ? "F1" : "A1";
        std::vector<std::pair<const char *, uint32_t>> pins = {
            {c.sel, live("s")}, {other, live("t")}, {"B1", live("b")}, {"C1", live("c")},
            {"D1", live("d")},  {"E1", live("e")},  {"OZ", net("z")}};
        if (c.withAZ) pins.push_back({"AZ", net("y")});
        uint16_t mc = dbqMcellName("LOGIC");
        uint16_t blk = dbBuildBlock(mc, 99);
        for (const auto &[pin, n] : pins) dbiNetBort(n, dbBuildBort(blk, dbqMportMcellName(mc, pin)));
        std::vector<std::string> ins = {"s", "t", "b", "c", "d", "e"};
        auto before = composed(ins, {"z"});
        l1BuildNetlist();
        l1SpeedPass();
        uint32_t b = l1PT_.BlockLast;
        std::vector<std::string> got;
        for (const char *name : {"s", "b", "c", "d", "e"}) {
            uint32_t n = dbqNetName(name);
            for (uint32_t p = l1fBlockInPort(b); p != l10Port; p = l1nBlockInPort(p))
                if (l1Port_oNet[p] == n) got.push_back(dbSymText(dbgMportNameSym(dbIndexedMports[l1gPortType(p)])));
        }
        EXPECT_EQ(got, c.after);
        /* the multiplexer computes as before */
        std::map<std::string, std::vector<bool>> after;
        for (uint32_t k = 0; k < 64; k++) {
            std::map<std::string, bool> in;
            for (size_t i = 0; i < ins.size(); i++) in[ins[i]] = (k >> i) & 1;
            after["z"].push_back(eval(l1fEquOp(l1GetPortEquation(port(b, L1_OZ))), in));
        }
        EXPECT_EQ(after, before);
        l1FreeNetlist();
    }
}

TEST_F(L1SpeedPass, TheMappersInstallFillsTheSpeedPassSlot)
{
    EXPECT_EQ(l1SpeedPassFn, nullptr);
    tmInstallMapper();
    EXPECT_EQ(l1SpeedPassFn, &l1SpeedPass);
    l1SpeedPassFn = nullptr;
    lrResetMapperSlots();
}

TEST_F(L1SpeedPass, NetsTheRunLeavesAlone)
{
    struct Case {
        const char *what;
        bool padDriven;
        uint8_t priority;
        uint16_t flags;
        bool evaluated;
    } cases[] = {
        {"a net driven by an input pad", true, 0, 0, false},
        {"a net of priority 9", false, 9, 0, false},
        {"a net the design asks not to buffer", false, 0, 2, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        dbStop();
        SetUp();
        Design d;
        d.padDriven = c.padDriven;
        build(d);
        dbsNetPrior(dbqNetName("hf"), c.priority);
        dbsNetFlags(dbqNetName("hf"), c.flags);
        dbSetOptIntVal(dbqToolOfType(2), "Debug", 1);
        speedRun();
        ASSERT_EQ(utAbortFlag, 0u) << testLastMessage();
        EXPECT_TRUE(netsNamed("_LRBUF").empty());
        std::string log = takeLog();
        EXPECT_EQ(log.find("EvalNet: net " + std::to_string(dbqNetName("hf")) + " hf has score") != std::string::npos,
                  c.evaluated);
        EXPECT_EQ(log.find("Buffering net"), std::string::npos);
    }
}

TEST_F(L1SpeedPass, LoadPortsBelowTheBranchingFactorAreNotScored)
{
    /* FNX7M04 gives the factor 8: seven load ports are too few, eight are
       scored (and their size 0 files nothing) */
    for (int flipFlops : {6, 7}) {
        SCOPED_TRACE(flipFlops);
        dbStop();
        SetUp();
        Design d;
        d.flipFlops = flipFlops;
        build(d);
        dbSetOptIntVal(dbqToolOfType(2), "Debug", 1);
        l1BuildNetlist();
        l1SpeedPass();
        std::string log = takeLog();
        std::string line = "Debug: EvalNet: net " + std::to_string(dbqNetName("hf")) +
                           " hf has score 0, size 0, criticality ";
        EXPECT_EQ(log.find(line) != std::string::npos, flipFlops == 7) << log;
        l1FreeNetlist();
    }
}

TEST_F(L1SpeedPass, WithoutAFanoutSlopeNoNetIsScored)
{
    Design d;
    d.ffUsage = 104;
    build(d);
    dbsRootFanoutRiseSlope(dbRoot, 0);
    dbsRootFanoutFallSlope(dbRoot, 0);
    dbSetOptIntVal(dbqToolOfType(2), "Debug", 1);
    l1BuildNetlist();
    uint32_t blocks = l1PT_.BlockUsed;
    l1SpeedPass();
    EXPECT_EQ(l1FanoutSlope, 0.0f);
    EXPECT_EQ(l1PT_.BlockUsed, blocks);
    EXPECT_EQ(takeLog().find("EvalNet"), std::string::npos);
    l1FreeNetlist();
}

TEST_F(L1SpeedPass, StopsWhenNoFragmentIsFree)
{
    /* two candidates, hf and ghf; six flip-flops of usage 107 on ghf take
       both AND fragments of their cells: 32 - 2 x 9 - 2 x 6 leaves 2 free
       fragments, one filler AND block 1 */
    for (bool filler : {false, true}) {
        SCOPED_TRACE(filler);
        dbStop();
        SetUp();
        Design d;
        d.ffUsage = 104;
        build(d);
        d.prefix = "g";
        d.flipFlops = 6;
        build(d);
        for (int i = 0; i < 6; i++)
            block("LOGIC", 107, {{"E1", dbqNetName("ghf")}, {"QZ", net(("w" + std::to_string(i)).c_str())}});
        if (filler) block("LOGIC", 1, {{"A1", dbqNetName("a")}, {"AZ", net("filler")}});
        dbSetOptIntVal(dbqToolOfType(2), "Debug", 1);
        l1BuildNetlist();
        uint32_t blocks = l1PT_.BlockUsed;
        l1SpeedPass();
        std::string log = takeLog();
        EXPECT_NE(log.find(" hf has score"), std::string::npos);
        EXPECT_NE(log.find(" ghf has score"), std::string::npos);
        size_t buffered = 0;
        for (size_t at = log.find("Debug: Buffering net"); at != std::string::npos;
             at = log.find("Debug: Buffering net", at + 1))
            buffered++;
        /* with one fragment the first buffer uses it and the pass ends */
        EXPECT_EQ(buffered, filler ? 1u : 2u) << log;
        EXPECT_EQ(l1PT_.BlockUsed, blocks + (filler ? 1 : 2));
        EXPECT_NE(log.find(filler ? "(1 free)" : "(2 free)"), std::string::npos) << log;
        l1FreeNetlist();
    }
}

TEST_F(L1SpeedPass, TimingAfterBufferingIsWhatAFullAnalysisGives)
{
    Design d;
    d.ffUsage = 104;
    build(d);
    l1BuildNetlist();
    uint32_t before = l1MaxPathDelay = 0;
    l1SpeedPass();
    before = l1MaxPathDelay;
    ASSERT_EQ(l1PT_.BlockUsed, 24u) << "one buffer block made";
    auto updated = timing();
    l1AnalyzePaths();
    EXPECT_EQ(timing(), updated);
    /* the critical path lost the flip-flops' load on hf */
    EXPECT_LT(l1MaxPathDelay, before);
    l1FreeNetlist();
}

} // namespace
