/*
** node_networks_test.cpp -- the net network and the mapped network: built
** from our bare designs on FNX6A40 (and from optimizer blocks made in
** code), levelized from their start points, with the nodes a loop leaves
** without a level counted and logged.
*/
#include <gtest/gtest.h>

#include <string>

#include "buildpaths.h"
#include "dbmain.h"
#include "lr/lrbuild.h"
#include "lr/lrntwk.h"
#include "lrnettest.h"
#include "ls/lsload.h"

namespace {

// Tests how nets and mapped blocks become node networks and how each node gets its level. A test
// loads a bare chip file or builds gates or blocks in code, sets the net directions, and then
// builds the net network, the mapped network or both. Levels spread in waves from start points at
// level 0, which are input nets and flip-flop outputs, and a node no wave reaches keeps -1. The
// helpers turn a network into a map from name to level, so a whole result is compared at once. Log
// checks remember the log's size before a build and look only at what was added.
class NodeNetworks : public LrDesignTest {
protected:
    /* A bare design of tests/data/lr with the given net directions, and the
       optimizer's network made from its gates. */
    void load(const char *file, std::initializer_list<std::pair<const char *, uint32_t>> directions)
    {
        // The helper returns void because ASSERT_EQ leaves the function with a plain return.
        ASSERT_EQ(lsLoadFile((std::string(FENNIC_TEST_DATA) + "/lr/" + file).c_str()), 5) << testLastMessage();
        // Directions go in before any network is built, since an input net (1) is what starts the
        // waves; in the chain test a net marked 2 is counted as an output.
        for (auto [name, dir] : directions) dbsNetDirection(dbNet(name), dir);
        indexMports();
        lrInit();
        lrBuilBlocksFromGates(1);
    }
    static std::string nodeName(uint32_t node)
    {
        // The name accessor hands out one character per index, so the string is gathered until the
        // terminating zero.
        std::string s;
        for (uint32_t i = 0; lrgDbNodeName(node, i) != '\0'; i++) s += lrgDbNodeName(node, i);
        return s;
    }
    static std::string mnodeName(uint32_t node)
    {
        std::string s;
        for (uint32_t i = 0; lrgMNodeName(node, i) != '\0'; i++) s += lrgMNodeName(node, i);
        return s;
    }
    /* The net network's nodes by name with their levels. */
    static std::map<std::string, int32_t> levels(uint32_t network)
    {
        std::map<std::string, int32_t> m;
        // The walk ends when the next link names no existing node. Nodes sharing a name would fall
        // into one map entry, so the node count is worth checking beside the map.
        for (uint32_t n = lrfNetworkDbNode(network); lrtDbNodeExists(n); n = lrnNetworkDbNode(n))
            m[nodeName(n)] = lrgDbNodeLevel(n);
        return m;
    }
    static std::map<std::string, int32_t> mlevels(uint32_t network)
    {
        std::map<std::string, int32_t> m;
        for (uint32_t n = lrfMNetworkMNode(network); lrtMNodeExists(n); n = lrnMNetworkMNode(n))
            m[mnodeName(n)] = lrgMNodeLevel(n);
        return m;
    }
    // Goes from the design net's name to the optimizer's net and from there to its node, so it is
    // useful only once lrBuildDbNetwork has run.
    static uint32_t dbNodeOf(const char *name) { return lroDbNodeNet(lrqNetDbNet(dbNet(name))); }
};

using Levels = std::map<std::string, int32_t>;

} // namespace

TEST_F(NodeNetworks, AChainFromAnInputIsLevelledWithoutLoopLines)
{
    load("inverter_chain.chp", {{"a", 1}, {"y", 2}});
    size_t before = logText().size();
    uint32_t network = lrBuildDbNetwork();
    /* the VCC and GND nets get no node */
    EXPECT_EQ(levels(network), (Levels{{"a", 0}, {"n1", 1}, {"n2", 2}, {"y", 3}}));
    // Four nodes have levels 0 to 3, and the level count expected below is 3: it is the highest
    // level reached, not the number of distinct levels.
    EXPECT_EQ(lrgNetworkNumNode(network), 4u);
    EXPECT_EQ(lrgNetworkNumPi(network), 1u);
    EXPECT_EQ(lrgNetworkNumPo(network), 1u);
    EXPECT_EQ(lrgNetworkNumLevel(network), 3);
    EXPECT_EQ(lrgNetworkHasLoop(network), 0u);
    uint32_t n1 = dbNodeOf("n1");
    EXPECT_EQ(lrgDbNodeNumFanin(n1), 1u);
    // A fanin or fanout is a link record of its own, so the neighbour is read through it: a feeds
    // n1 and n1 feeds n2.
    EXPECT_EQ(lrgFaninNode(lrfDbNodeFanin(n1)), dbNodeOf("a"));
    EXPECT_EQ(lrgDbNodeNumFanout(n1), 1u);
    EXPECT_EQ(lrgFanoutNode(lrfDbNodeFanout(n1)), dbNodeOf("n2"));
    EXPECT_EQ(lrfDbNodeNet(n1), lrqNetDbNet(dbNet("n1")));
    EXPECT_EQ(lrgDbNodeNumFanin(dbNodeOf("a")), 0u);

    uint32_t mapped = lrBuildMNetwork();
    EXPECT_EQ(mlevels(mapped), (Levels{{"a", 0}, {"n1", 1}, {"n2", 2}, {"y", 3}}));
    EXPECT_EQ(lrgMNetworkHasLoop(mapped), 0u);
    // The mark was taken before the first build, so this one search covers both networks.
    EXPECT_EQ(logText().substr(before).find("Network contains loop"), std::string::npos);
}

TEST_F(NodeNetworks, ALoopLeavesItsNodesUnresolvedAndLogsTheirCount)
{
    load("loop.chp", {{"a", 1}});
    size_t before = logText().size();
    uint32_t network = lrBuildDbNetwork();
    // y and back wait for each other, so neither gets a level although the input a starts a wave
    // at 0.
    EXPECT_EQ(levels(network), (Levels{{"a", 0}, {"y", -1}, {"back", -1}}));
    EXPECT_EQ(lrgNetworkHasLoop(network), 1u);
    EXPECT_EQ(logText().substr(before), "============ Network contains loop\n\tUnresolve nodes: 2\n");
    // The mark moves on because the mapped build logs its own report; without this the comparison
    // below would see both reports.
    before = logText().size();
    uint32_t mapped = lrBuildMNetwork();
    EXPECT_EQ(mlevels(mapped), (Levels{{"a", 0}, {"y", -1}, {"back", -1}}));
    EXPECT_EQ(lrgMNetworkHasLoop(mapped), 1u);
    EXPECT_EQ(logText().substr(before), "============ Network contains loop\n\tUnresolve nodes: 2\n");
}

TEST_F(NodeNetworks, ANodeThatNoWaveReachesIsUnresolvedWithoutAnyLoop)
{
    /* no net is an input: nothing starts the waves */
    load("inverter_chain.chp", {});
    size_t before = logText().size();
    uint32_t network = lrBuildDbNetwork();
    // The chain has no cycle, yet all four nodes stay at -1 and the loop message is logged: the
    // report counts nodes without a level and does not look for a real cycle.
    EXPECT_EQ(levels(network), (Levels{{"a", -1}, {"n1", -1}, {"n2", -1}, {"y", -1}}));
    EXPECT_EQ(logText().substr(before), "============ Network contains loop\n\tUnresolve nodes: 4\n");
}

TEST_F(NodeNetworks, AFlipFlopOutputIsAStartPointOfBothNetworks)
{
    load("enabled_ff.chp", {{"clk", 1}, {"en", 1}, {"d", 1}});
    uint32_t network = lrBuildDbNetwork();
    uint32_t q = dbNodeOf("q");
    // One node carries all three marks: the flip-flop output starts paths as an input does and
    // ends them as an output does, which is why it sits at level 0.
    EXPECT_EQ(lrgDbNodeIsFf(q), 1u);
    EXPECT_EQ(lrgDbNodeIsPi(q), 1u);
    EXPECT_EQ(lrgDbNodeIsPo(q), 1u);
    EXPECT_EQ(lrgDbNodeLevel(q), 0);
    EXPECT_EQ(lrgNetworkNumFf(network), 1u);
    EXPECT_EQ(lrfNetworkFfDbNode(network), q);
    EXPECT_EQ(lrgNetworkHasLoop(network), 0u);
    uint32_t mapped = lrBuildMNetwork();
    uint32_t mq = lroMNodeNet(lrqNetDbNet(dbNet("q")));
    ASSERT_TRUE(lrtMNodeExists(mq));
    EXPECT_EQ(lrgMNodeIsFf(mq), 1u);
    EXPECT_EQ(lrgMNodeLevel(mq), 0);
    EXPECT_EQ(lrgMNetworkHasLoop(mapped), 0u);
}

TEST_F(NodeNetworks, ALaterDriverThatIsNoFlipFlopClearsOnlyTheFlipFlopMark)
{
    /* a terminal suggesting QZ and then AZ: the last suggestion decides */
    uint16_t mgate = dbBuildMgate("g_type", mcell("LOGIC"));
    dbBuildSugg(dbBuildMterm("A1", mgate, db0Net), mport("LOGIC", "A1", 1));
    uint16_t q = dbBuildMterm("Q", mgate, db0Net);
    dbBuildSugg(q, mport("LOGIC", "AZ", 2));
    dbBuildSugg(q, mport("LOGIC", "QZ", 2));
    // Walks to the end of the suggestion list. AZ was built first and is still found last, so a
    // newly built suggestion goes in ahead of the older ones; the assertion below guards that
    // order, on which the test rests.
    uint32_t last = dbfMtermSugg(q);
    while (dbtSuggExists(dbnMtermSugg(last))) last = dbnMtermSugg(last);
    ASSERT_EQ(dbgMportType(dboMportSugg(last)), (uint32_t)LR_PT_AZ);
    uint16_t g = dbBuildGate("g", mgate);
    uint32_t a = net("a"), y = net("y");
    dbsNetDirection(a, 1);
    on(a, g, "A1");
    on(y, g, "Q");
    indexMports();
    lrInit();
    lrBuilBlocksFromGates(1);
    uint32_t network = lrBuildDbNetwork();
    uint32_t node = dbNodeOf("y");
    EXPECT_EQ(lrgDbNodeIsFf(node), 0u);
    // The QZ suggestion, met first, sets the flip-flop, input and output marks; AZ, met after it,
    // takes back only the first. The node therefore still starts at level 0 and not at 1 behind a.
    EXPECT_EQ(lrgDbNodeIsPi(node), 1u);
    EXPECT_EQ(lrgDbNodeIsPo(node), 1u);
    EXPECT_EQ(lrgNetworkNumFf(network), 0u);
    EXPECT_EQ(lrgDbNodeDbGate(node), g);
    EXPECT_EQ(lrgDbNodeLevel(node), 0);
}

namespace {

// Works on optimizer blocks made directly in code, with no chip file or gates, so shapes such as
// two outputs on one block can be set up exactly.
class MappedNetwork : public LrNetTest {
protected:
    static uint32_t dbnet(const char *name, uint32_t direction)
    {
        // Makes the design net first and then the optimizer's net standing for it; it is this tie
        // to a design net that earns a block output its node.
        uint32_t d = dbBuildNet(name);
        dbsNetDirection(d, direction);
        return net(d);
    }
};

} // namespace

TEST_F(MappedNetwork, BlocksGiveANodePerOutputOnADesignNet)
{
    uint32_t a = dbnet("a", 1), f = dbnet("f", 0), n = dbnet("n", 2), s = dbnet("s", 0), t = dbnet("t", 0);
    uint32_t pad = block(2);
    out(pad, LR_PT_AZ, a);
    /* two outputs: both start points */
    uint32_t two = block(1, LR_F | LR_N);
    in(two, LR_PT_F1, a);
    out(two, LR_PT_FZ, f);
    out(two, LR_PT_NZ, n);
    /* an input on its own output: a fanin to itself */
    uint32_t self = block(1, LR_A);
    in(self, LR_PT_A1, s);
    in(self, LR_PT_A3, lrVccNet);
    out(self, LR_PT_AZ, s);
    /* a block on no design net gives no node */
    uint32_t inner = block(1, LR_A);
    in(inner, LR_PT_A1, s);
    out(inner, LR_PT_AZ, net());
    uint32_t last = block(1, LR_A);
    in(last, LR_PT_A1, f);
    in(last, LR_PT_A3, n);
    out(last, LR_PT_AZ, t);
    uint32_t mapped = lrBuildMNetwork();
    uint32_t mf = lroMNodeNet(f), mn = lroMNodeNet(n), ms = lroMNodeNet(s), mt = lroMNodeNet(t);
    // The five nodes are a, f, n, s and t; the output of inner is on no design net and adds none.
    EXPECT_EQ(lrgMNetworkNumNode(mapped), 5u);
    EXPECT_EQ(lrgMNodeIsPi(mf), 1u);
    EXPECT_EQ(lrgMNodeIsPi(mn), 1u);
    EXPECT_EQ(lrgMNodeIsPo(mn), 1u);
    EXPECT_EQ(lrfMNodeBlock(mf), two);
    EXPECT_EQ(lroMNodeBlock(two), mf); /* the block keeps the node of its last output (FZ, put first) */
    EXPECT_EQ(lrgMNodeIsSelfLoop(ms), 1u);
    EXPECT_EQ(lrgMNodeNumFanin(ms), 1u); /* the VCC input gives none */
    EXPECT_EQ(lrgMFaninNode(lrfMNodeMFanin(ms)), ms);
    // s waits for its own level, so it never gets one and is the single unresolved node in the log
    // line checked at the end.
    EXPECT_EQ(lrgMNodeLevel(ms), -1);
    // Its fanins f and n are both start points at level 0, which puts t at 1.
    EXPECT_EQ(lrgMNodeLevel(mt), 1);
    EXPECT_EQ(lrgMNodeNumFanout(lroMNodeNet(a)), 2u); /* through the pad's load, to FZ and NZ */
    EXPECT_EQ(lrgMNetworkHasLoop(mapped), 1u);
    EXPECT_NE(logText().find("\tUnresolve nodes: 1\n"), std::string::npos);
}
