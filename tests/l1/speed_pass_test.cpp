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

namespace {

class L1SpeedPass : public L1SpeedFixture {
protected:
    /* A pad drives "a"; a lone AND block drives "hf", whose loads are the
       flip-flops q0, q1 ... and the first of a chain of AND blocks leading
       to one more flip-flop: the chain makes that load critical and leaves
       the flip-flops slack. */
    struct Design {
        int flipFlops = 12;
        int chain = 8;
        bool padDriven = false;
        int fillers = 0; /* lone AND blocks that use up free fragments */
    };
    std::vector<std::string> outputs;
    void build(const Design &d)
    {
        uint32_t a = net("a");
        block("INPUT", 128, {{"IP", net("pa")}, {"IZ", a}});
        uint32_t hf = net("hf");
        if (d.padDriven) block("INPUT", 128, {{"IP", net("phf")}, {"IZ", hf}});
        else block("LOGIC", 1, {{"A1", a}, {"AZ", hf}});
        uint32_t prev = hf;
        for (int i = 0; i < d.chain; i++) {
            uint32_t c = net(("c" + std::to_string(i)).c_str());
            block("LOGIC", 1, {{"A1", prev}, {"AZ", c}});
            prev = c;
        }
        block("LOGIC", 107, {{"E1", prev}, {"QZ", net("qc")}});
        outputs = {"qc"};
        for (int i = 0; i < d.flipFlops; i++) {
            std::string q = "q" + std::to_string(i);
            block("LOGIC", 107, {{"E1", hf}, {"QZ", net(q.c_str())}});
            outputs.push_back(q);
        }
        for (int i = 0; i < d.fillers; i++)
            block("LOGIC", 1, {{"A1", a}, {"AZ", net(("f" + std::to_string(i)).c_str())}});
    }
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
    build({});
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

TEST_F(L1SpeedPass, StopsWhenNoFragmentIsFree)
{
    /* flip-flops of usage 107 take both AND fragments of their cells: with
       the chain's nine lone AND blocks no fragment is left */
    for (uint16_t usage : {107, 104}) {
        SCOPED_TRACE(usage);
        dbStop();
        SetUp();
        build({});
        for (uint16_t b = dbMainBlock.BlockFirst; dbtBlockExists(b); b = dbnBlock_(b))
            if (dbgBlockUsage(b) == 107) dbsBlockUsage(b, usage);
        dbSetOptIntVal(dbqToolOfType(2), "Debug", 1);
        l1BuildNetlist();
        uint32_t blocks = countList(l1PT_.BlockFirst, l1nBlock_, l10Block);
        l1SpeedPass();
        std::string log = takeLog();
        EXPECT_NE(log.find("hf has score"), std::string::npos);
        if (usage == 107) {
            EXPECT_EQ(countList(l1PT_.BlockFirst, l1nBlock_, l10Block), blocks);
            EXPECT_EQ(log.find("Buffering net"), std::string::npos);
        } else {
            EXPECT_EQ(countList(l1PT_.BlockFirst, l1nBlock_, l10Block), blocks + 1);
            EXPECT_NE(log.find("Debug: Buffering net hf (23 free)"), std::string::npos) << log;
        }
        l1FreeNetlist();
    }
}

TEST_F(L1SpeedPass, TimingAfterBufferingIsWhatAFullAnalysisGives)
{
    build({});
    for (uint16_t b = dbMainBlock.BlockFirst; dbtBlockExists(b); b = dbnBlock_(b))
        if (dbgBlockUsage(b) == 107) dbsBlockUsage(b, 104);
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
