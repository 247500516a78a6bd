/*
** fanout_tree_test.cpp -- the branching factor, the net score, sink nodes,
** sibling sets, pruning and collapsing, the fanout tree within a budget of
** free cells, the buffering of one net and select gates reused as buffers.
*/
#include "l1speedfixture.h"

#include <cmath>

namespace {

// In a fanout tree a node with ports stands for a sink, a node with children for a buffer and the
// root for the net's driver. Tests that need exact numbers set slacks and delays by hand; the
// others take them from the analysed design.
class L1Fanout : public L1SpeedFixture {
protected:
    // A buffer stage with n loads costs b + k0 + k1 x n, and slacks count in tenths of that: b
    // 0.5, k0 0.2, k1 1 and two loads cost trunc(2.7 x 10 + 0.5) = 27. The values are shared with
    // the code under test and stay until they are set again.
    static void delayModel(float b, float k0, float k1)
    {
        l1BufferDelay = b;
        l1FanoutIntercept = k0;
        l1FanoutSlope = k1;
    }
    /* A node of the slack, in a heap or under a parent. */
    static uint32_t node(int32_t slack, uint32_t parent = l10Node)
    {
        uint32_t n = l1NewNode();
        l1sNodeSlack(n, slack);
        // A new child goes to the front, so children() lists the newest first.
        if (parent != l10Node) l1InsertNodeNode(parent, n);
        return n;
    }
    static std::vector<uint32_t> children(uint32_t n)
    {
        std::vector<uint32_t> v;
        for (uint32_t c = l1fNodeNode(n); c != l10Node; c = l1nNodeNode(c)) v.push_back(c);
        return v;
    }
    static uint32_t ports(uint32_t n) { return countList(l1fNodePort(n), l1nNodePort, l10Port); }
};

TEST_F(L1Fanout, BranchingFactorSolvesTheLoadRatio)
{
    delayModel(0, 0, 1);
    // The factor b solves b x (ln b - 1) = x, where x is the buffer delay plus the intercept,
    // divided by the slope. Here x is 0 and b is e, which rounds to 3.
    double b = l1BranchFactor();
    EXPECT_NEAR(b, 2.71828, 0.000005);
    EXPECT_LE(std::fabs(std::log(b) - 1), 0.000001);
    uint16_t k = 0;
    ASSERT_TRUE(l1RoundedBranchFactor(&k));
    EXPECT_EQ(k, 3);
    /* FNX7M04's model: x = (1.01 + 0.2) / 0.15 */
    delayModel(1.01f, 0.2f, 0.15f);
    // x is about 8.07 and b about 7.72, hence the rounded 8.
    b = l1BranchFactor();
    double x = ((double)1.01f + (double)0.2f) / (double)0.15f;
    EXPECT_NEAR(b * (std::log(b) - 1), x, 0.00001);
    ASSERT_TRUE(l1RoundedBranchFactor(&k));
    EXPECT_EQ(k, 8);
    /* without a fanout slope there is no factor to round */
    for (float b0 : {1.0f, 0.0f}) {
        // With a slope of 0, x would be 1 / 0 or 0 / 0. The call reports failure and leaves its
        // result variable alone, which the 7 shows.
        delayModel(b0, 0, 0);
        k = 7;
        EXPECT_FALSE(l1RoundedBranchFactor(&k));
        EXPECT_EQ(k, 7);
    }
}

TEST_F(L1Fanout, ScoreBySizeAndCriticality)
{
    // The size counts load blocks, not loads: 4 - ln 4 x 3 / ln 3 is 0.2143, while ten would give
    // 3.7 and the net would be filed. The score is size times criticality, and criticality is the
    // longest path less the driver's slack: 5 x (100 - 40) = 300.
    struct Case {
        std::vector<int> portsPerBlock;
        int size;
        bool filed;
    } cases[] = {
        {{3, 3, 2, 2}, 0, false},                        /* 10 loads on 4 blocks: trunc(0.2143) */
        {{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 5, true}, /* trunc(12 - ln 12 x 3 / ln 3) */
    };
    for (const Case &c : cases) {
        // Each case needs a database of its own. The fixture has already opened one before the
        // first case, so it is closed first.
        dbStop();
        SetUp();
        uint32_t n = net("n");
        block("LOGIC", 1, {{"A1", live("d")}, {"AZ", n}});
        static const char *pins[] = {"A1", "A3", "A5"};
        for (int count : c.portsPerBlock) {
            std::vector<std::pair<const char *, uint32_t>> p;
            uint16_t mc = dbqMcellName("LOGIC");
            uint16_t b = dbBuildBlock(mc, 1);
            for (int i = 0; i < count; i++) dbiNetBort(n, dbBuildBort(b, dbqMportMcellName(mc, pins[i])));
        }
        // The debug line gives the score even for the net that is not filed, where the heap has
        // nothing to show.
        dbSetOptIntVal(dbqToolOfType(2), "Debug", 1);
        l1BuildNetlist();
        delayModel(0, 0, 1);
        l1MaxPathDelay = 100;
        l1sPortSlack(l1fNetOutPort(n), 40);
        uint32_t heap = l1NewHeap();
        EXPECT_EQ(l1CountLoadBlocks(n), c.portsPerBlock.size());
        l1::EvalNet(heap, 3, n);
        std::string line = "Debug: EvalNet: net " + std::to_string(n) + " n has score " +
                           std::to_string(c.size * 60) + ", size " + std::to_string(c.size) + ", criticality 60";
        EXPECT_NE(takeLog().find(line), std::string::npos) << line;
        if (!c.filed) {
            EXPECT_EQ(l1gNetHentry(n), l10Hentry);
            EXPECT_EQ(l1gHeapTail(heap), 0u);
            l1ReEvalNet(heap, 3, n); /* not in the heap: left out */
            EXPECT_EQ(l1gHeapTail(heap), 0u);
            EXPECT_EQ(takeLog(), "");
        } else {
            ASSERT_NE(l1gNetHentry(n), l10Hentry);
            EXPECT_EQ(l1gHentryCost(l1gNetHentry(n)), 300);
            l1sPortSlack(l1fNetOutPort(n), 70);
            // The entry is rescored and not added a second time: 5 x (100 - 70) = 150, still with
            // one entry.
            l1ReEvalNet(heap, 3, n);
            EXPECT_EQ(l1gHeapTail(heap), 1u);
            EXPECT_EQ(l1gHentryCost(l1gNetHentry(n)), 150);
        }
        l1FreeNetlist();
    }
}

TEST_F(L1Fanout, PortsOfOneBlockMakeOneSinkOfTheSmallerSlack)
{
    uint32_t n = net("n");
    block("LOGIC", 1, {{"A1", live("d")}, {"AZ", n}});
    block("LOGIC", 1, {{"A1", n}, {"A3", n}, {"AZ", net("x")}});
    block("LOGIC", 1, {{"A1", n}, {"AZ", net("y")}});
    l1BuildNetlist();
    // nthBlock counts from 0 and live() brings a block of its own: d's is 0, n's driver is 1, and
    // the two loads follow.
    uint32_t x = nthBlock(2), y = nthBlock(3);
    l1sPortSlack(port(x, L1_A1), 7);
    l1sPortSlack(port(x, L1_A3), 3);
    l1sPortSlack(port(y, L1_A1), 5);
    uint32_t heap = l1MakeSinkNodes(n);
    ASSERT_EQ(l1gHeapTail(heap), 2u);
    // The heap hands out the largest slack first, so y's sink with 5 comes before x's, which has
    // min(7, 3) = 3.
    uint32_t e = l1HeapPop(heap);
    EXPECT_EQ(l1gHentryCost(e), 5);
    EXPECT_EQ(ports(l1gHentryData(e)), 1u);
    e = l1HeapPop(heap);
    EXPECT_EQ(l1gHentryCost(e), 3);
    EXPECT_EQ(l1gNodeSlack(l1gHentryData(e)), 3);
    EXPECT_EQ(ports(l1gHentryData(e)), 2u);
}

TEST_F(L1Fanout, SiblingSetSizes)
{
    // The number of sets is totalSibs / k rounded down, but at least one, and the nodes are spread
    // evenly with the larger sets first. 14 / 4 gives three sets of 5, 5 and 4; 2 / 3 gives one
    // set of 2.
    struct Case {
        uint16_t totalSibs, k;
        std::vector<uint32_t> sets;
    } cases[] = {
        {7, 3, {4, 3}}, {2, 3, {2}}, {11, 3, {4, 4, 3}}, {9, 4, {5, 4}}, {14, 4, {5, 5, 4}}, {11, 4, {6, 5}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.totalSibs) + "/" + std::to_string(c.k));
        l1StartRecords();
        delayModel(0, 0, 0);
        uint32_t heap = l1NewHeap();
        // With equal slacks all nodes count as siblings even at a level delay of 0.
        for (uint16_t i = 0; i < c.totalSibs; i++) l1HeapInsert(heap, 50, node(50));
        l1CombineSiblings(heap, c.k, 0);
        std::vector<uint32_t> sets;
        // The inserted nodes have no children, so those found here are the sets, in the order of
        // their creation.
        for (uint32_t n = l1PT_.NodeFirst; n != l10Node; n = l1nNode_(n))
            if (l1fNodeNode(n) != l10Node) sets.push_back((uint32_t)children(n).size());
        EXPECT_EQ(sets, c.sets);
        EXPECT_EQ(l1gHeapTail(heap), c.sets.size());
        l1FreeAll();
    }
    /* only the top within the level delay: two nodes still make a set, one
       buffer stage below the smaller slack */
    l1StartRecords();
    delayModel(0.5f, 0.2f, 1);
    uint32_t heap = l1NewHeap();
    uint32_t top = node(100), second = node(50), third = node(40);
    for (uint32_t n : {top, second, third}) l1HeapInsert(heap, l1gNodeSlack(n), n);
    l1CombineSiblings(heap, 3, 5);
    // The new node replaces its two children in the heap; third stays as the other entry.
    ASSERT_EQ(l1gHeapTail(heap), 2u);
    uint32_t made = l1PT_.NodeLast;
    EXPECT_EQ(children(made), (std::vector<uint32_t>{second, top}));
    EXPECT_EQ(l1gNodeSlack(made), 50 - 27); /* trunc((2 x 1 + 0.5 + 0.2) x 10 + 0.5) */
    l1FreeAll();
}

TEST_F(L1Fanout, PruningCollapsesABufferWhoseSinksAfford)
{
    for (int32_t required : {50, 70}) {
        SCOPED_TRACE(required);
        l1StartRecords();
        delayModel(0, 0, 1);
        // x is the buffer, with b and c as its sinks; a hangs directly under the root.
        uint32_t root = node(0), a = node(100, root), x = node(0, root), b = node(90, x), c = node(95, x);
        int32_t s = 0;
        /* three sinks under the root: 90 - trunc(3 x 1 x 10 + 0.5) */
        EXPECT_EQ(l1CanCollapseNode(required, root, x, &s), required == 50);
        EXPECT_EQ(s, 60);
        l1PruneFanoutTree(root, required);
        if (required == 50) {
            // x lists its children as c, b. Moved one by one to the front of the root's list, they
            // end up as b, c, a.
            EXPECT_EQ(children(root), (std::vector<uint32_t>{b, c, a}));
            EXPECT_EQ(l1gNodeSlack(root), 60);
            for (uint32_t n : {a, b, c}) EXPECT_EQ(l1oNodeNode(n), root);
        } else {
            EXPECT_EQ(children(root), (std::vector<uint32_t>{x, a}));
            EXPECT_EQ(l1gNodeSlack(root), 0);
        }
        EXPECT_EQ(l1CountTreeBuffers(root), required == 50 ? 0 : 1);
        l1FreeAll();
    }
}

TEST_F(L1Fanout, TreeWithinTheFreeCells)
{
    build();
    l1BuildNetlist();
    analyse();
    uint32_t hf = dbqNetName("hf");
    float b = l1BufferDelay;
    // The last argument is the number of free cells, which bounds the buffers the tree may use.
    uint32_t root = l1BuildFanoutTree(hf, 8, 1);
    EXPECT_EQ(l1CountTreeBuffers(root), 1);
    l1DestroyFanoutTree(root);
    /* no free cell: rebuilt with a larger buffer delay until no buffer is
       needed; the delay is back after the call */
    root = l1BuildFanoutTree(hf, 8, 0);
    EXPECT_EQ(l1CountTreeBuffers(root), 0);
    EXPECT_EQ(l1BufferDelay, b);
    l1DestroyFanoutTree(root);
    /* a buffer delay of 0 scales to 0: every sink goes under the root */
    l1BufferDelay = 0;
    root = l1BuildFanoutTree(hf, 8, 0);
    EXPECT_EQ(l1BufferDelay, 0.0f);
    std::vector<uint32_t> sinks = children(root);
    EXPECT_EQ(sinks.size(), 13u);
    for (uint32_t s : sinks) EXPECT_EQ(ports(s), 1u);
    l1DestroyFanoutTree(root);
    uint32_t heap = l1NewHeap();
    uint32_t blocks = l1PT_.BlockUsed;
    // The buffer delay is still 0 and no cell is free, so the tree has no buffer and the net keeps
    // its thirteen load blocks.
    EXPECT_EQ(l1BufferNet(heap, hf, 8, 0), 0);
    EXPECT_EQ(l1CountLoadBlocks(hf), 13);
    EXPECT_EQ(l1PT_.BlockUsed, blocks);
}

TEST_F(L1Fanout, BufferingRescoresTheNetsWhoseDriversItSpeedsUp)
{
    build();
    l1BuildNetlist();
    analyse();
    uint32_t hf = dbqNetName("hf"), c0 = dbqNetName("c0"), heap = l1NewHeap();
    /* c0's one load block: size trunc(1 + x) = 9, critical by the whole path */
    l1::EvalNet(heap, 8, c0);
    ASSERT_NE(l1gNetHentry(c0), l10Hentry);
    EXPECT_EQ(l1gHentryCost(l1gNetHentry(c0)), 9 * 109);
    EXPECT_EQ(l1BufferNet(heap, hf, 8, 10), 1);
    /* hf lost twelve loads: c0's driver is reached earlier and has slack */
    uint32_t driver = l1fNetOutPort(c0);
    EXPECT_GT(l1gPortSlack(driver), 0);
    ASSERT_NE(l1gNetHentry(c0), l10Hentry);
    // Still one entry: c0 was rescored in place, and neither hf nor the buffer's net was filed.
    EXPECT_EQ(l1gHeapTail(heap), 1u);
    EXPECT_EQ(l1gHentryCost(l1gNetHentry(c0)), 9 * (109 - l1gPortSlack(driver)));
}

TEST_F(L1Fanout, NetsBufferNetLeavesAsTheyAre)
{
    struct Case {
        const char *what;
        int chain;
        uint16_t flags;
    } cases[] = {{"loads of equal slack all fit under the root", 0, 0}, {"a net flagged not to buffer", 8, 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        dbStop();
        SetUp();
        Design d;
        d.chain = c.chain;
        build(d);
        // The flag belongs to the database net, so it is set before the netlist is built from it.
        dbsNetFlags(dbqNetName("hf"), c.flags);
        l1BuildNetlist();
        analyse();
        uint32_t hf = dbqNetName("hf"), heap = l1NewHeap();
        // Trails are counted too, because a new buffer block also gets one from its input to its
        // output.
        uint32_t blocks = l1PT_.BlockUsed, trails = countList(l1PT_.TrailFirst, l1nTrail_, l10Trail);
        uint32_t loads = countList(l1fNetInPort(hf), l1nNetInPort, l10Port);
        // Ten cells are free, so the 0 does not come from the budget.
        EXPECT_EQ(l1BufferNet(heap, hf, 8, 10), 0);
        EXPECT_EQ(l1PT_.BlockUsed, blocks);
        EXPECT_EQ(countList(l1fNetInPort(hf), l1nNetInPort, l10Port), loads);
        EXPECT_EQ(countList(l1PT_.TrailFirst, l1nTrail_, l10Trail), trails);
        l1FreeNetlist();
    }
}

TEST_F(L1Fanout, SingleInputSelectSinkBecomesTheBuffer)
{
    uint32_t n = net("n");
    block("LOGIC", 1, {{"A1", live("d")}, {"AZ", n}});
    block("LOGIC", 1, {{"A1", n}, {"AZ", net("z1")}});
    block("LOGIC", 1, {{"A1", n}, {"AZ", net("z2")}});
    /* A1 is fragment A's only port: a select of one input, no AZ */
    block("LOGIC", 99, {{"A1", n}, {"F1", live("f")}, {"B1", live("b")}, {"D1", live("e")}, {"OZ", net("zo")}});
    block("LOGIC", 1, {{"A1", n}, {"AZ", net("z3")}});
    l1BuildNetlist();
    // Counting from 0 with one block for each live(): d is 0, n's driver 1, the two ANDs 2 and 3,
    // f, b and e 4 to 6, the select 7 and the last AND 8.
    uint32_t s1 = port(nthBlock(2), L1_A1), s2 = port(nthBlock(3), L1_A1), sel = port(nthBlock(7), L1_A1);
    uint32_t s3 = port(nthBlock(8), L1_A1);
    ASSERT_EQ(l1gPortType(sel), L1_A1);
    /* root: a buffer node over two sinks, the select's sink, the last sink */
    uint32_t root = node(0), buf = node(0, root), sinkSel = node(0, root), last = node(0, root);
    l1InsertNodePort(node(0, buf), s1);
    l1InsertNodePort(node(0, buf), s2);
    l1InsertNodePort(sinkSel, sel);
    l1InsertNodePort(last, s3);
    // The loads are taken off the net but stay in the tree's nodes; l1BuildTreeBuffers connects
    // them again as the tree says.
    l1DetachNetLoads(n);
    EXPECT_EQ(l1fNetInPort(n), l10Port);
    // The select's input takes over the role of buf, so its own sink node goes and buf and last
    // remain.
    l1ReuseSelectBuffers(root);
    EXPECT_EQ(l1gNodeBufferPort(buf), sel);
    EXPECT_EQ(children(root).size(), 2u) << "the select's sink is gone";
    uint32_t blocks = l1PT_.BlockUsed;
    uint16_t made = 0;
    // children() returns a copy, so building cannot disturb the loop. The sum counts new blocks,
    // and a reused select adds none.
    for (uint32_t c : children(root)) made = (uint16_t)(made + l1BuildTreeBuffers(n, c));
    EXPECT_EQ(made, 0);
    EXPECT_EQ(l1PT_.BlockUsed, blocks);
    /* the select drives the buffer net from a new AZ; n loads it and the last sink */
    uint32_t az = port(nthBlock(7), L1_AZ);
    ASSERT_NE(az, l10Port);
    uint32_t bufNet = l1Port_oNet[az];
    EXPECT_EQ(l1gNetSuffix(bufNet), 3u);
    EXPECT_EQ(l1gNetBasisNet(bufNet), n);
    EXPECT_EQ(l1gNetDbNet(bufNet), l10Net);
    EXPECT_EQ(countList(l1fNetInPort(bufNet), l1nNetInPort, l10Port), 2u);
    EXPECT_EQ(l1Port_oNet[s1], bufNet);
    EXPECT_EQ(l1Port_oNet[sel], n);
    EXPECT_EQ(l1Port_oNet[s3], n);
    // The new AZ needs a trail from A1, or timing could not pass through the select to the loads
    // behind it.
    EXPECT_EQ(l1oPostPortPreTrail(l1fPortPostTrail(sel)), az);
    l1DestroyFanoutTree(root);

    /* without a select a buffer node makes a new AND block */
    root = node(0);
    buf = node(0, root);
    l1InsertNodePort(node(0, buf), s1);
    // s1 must be free before it is built into another tree. s2 comes loose as well and serves the
    // last part.
    l1DetachNetLoads(bufNet);
    EXPECT_EQ(l1BuildTreeBuffers(n, buf), 1);
    EXPECT_EQ(l1PT_.BlockUsed, blocks + 1);
    uint32_t fresh = l1PT_.BlockLast;
    EXPECT_EQ(l1gBlockUsage(fresh), L1_UA);
    EXPECT_EQ(l1Port_oNet[port(fresh, L1_A1)], n);
    EXPECT_EQ(l1Port_oNet[s1], l1Port_oNet[port(fresh, L1_AZ)]);
    EXPECT_NE(l1fPortPostTrail(port(fresh, L1_A1)), l10Trail);
    l1DestroyFanoutTree(root);

    /* a buffer port that is no plain AND input */
    root = node(0);
    buf = node(0, root);
    l1InsertNodePort(node(0, buf), s2);
    // A2 inverts, so loads behind it would get the complement of n. The builder has to stop
    // instead of using it as a buffer.
    uint32_t inverting = l1NewPort(nthBlock(2), L1_A2, db0Term);
    l1sNodeBufferPort(buf, inverting);
    std::string text = exitText([&] { l1BuildTreeBuffers(n, buf); });
    // The text is compared in two pieces, leaving out the line number between them, so edits to
    // the source do not break the test.
    EXPECT_EQ(text.rfind("Assertion failed in file l1\\l1insbuf on line ", 0), 0u) << text;
    EXPECT_NE(text.find(": type == MPLF1 || type == MPLF3 || type == MPLF5"), std::string::npos) << text;
}

} // namespace
