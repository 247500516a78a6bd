/*
** The optimizer's own timing graph: start and end points, net and block
** arcs, the average delay of a chip-database arc, loop cutting, pruning,
** arrival, departure and slack, the incremental updates and the dump.
*/
#include <string>
#include <vector>

#include "db/dbnames.h"
#include "db/dbtrails.h"
#include "lr/lrpath.h"
#include "lr/lrportequ.h"
#include "lrnettest.h"

namespace {

// Builds small networks by hand, runs steps of the timing analysis on them and reads the results
// back from the ports and arcs. Arcs come either straight from lrNewTrail with chosen delays, or
// from lrBuildTrails, where an arc through a block needs a chip arc (dbArc) to exist first. The
// steps depend on each other in this order: mark the start and end points, build the arcs, break
// the loops, prune, find the delays. Tests share the network lrPT_ and the chip database's master
// ports, so a loop that counts arcs frees those of the case before.
class OptimizerTiming : public LrNetTest {
protected:
    void SetUp() override
    {
        LrNetTest::SetUp();
        // With a factor of 1.0 the average of a chip arc's maxima is its delay, so the tests can
        // state delays unscaled.
        dbsRootDelayFactor(dbRoot, 1.0f);
    }
    // The new bits are OR-ed in, so a port keeps what it has: s can be a start point first and get
    // a fixed arrival later.
    static void flag(uint32_t port, uint8_t flags) { lrsPortFlags(port, (uint8_t)(lrgPortFlags(port) | flags)); }
    /* A generic chip-database arc between the master ports of the types with its four maximum delays (RR, FF,
       RF, FR). */
    static uint32_t dbArc(uint32_t from, uint32_t to, float rr, float ff, float rf, float fr)
    {
        // The arc belongs to the master ports, not to one block, so it serves every block with
        // ports of these two types.
        uint32_t t = dbBuildTrail(dbIndexedMports[from], dbIndexedMports[to], DB_UNATE_NON, 0.0f, 0.0f);
        dbsTrailRRmax(t, rr);
        dbsTrailFFmax(t, ff);
        dbsTrailRFmax(t, rf);
        dbsTrailFRmax(t, fr);
        return t;
    }
    // The setting sits on the master port and therefore holds for all ports of the type until it
    // is set again.
    static void routable(uint32_t type, bool on) { dbsMportRoutable(dbIndexedMports[type], on ? 1 : 0); }
    static std::vector<uint32_t> trails()
    {
        std::vector<uint32_t> ids;
        for (uint32_t t = lrPT_.TrailFirst; lrtTrailExists(t); t = lrnTrail_(t)) ids.push_back(t);
        return ids;
    }
    static bool hasTrail(uint32_t from, uint32_t to)
    {
        // Finds an arc by its two ends only; it says nothing of its delay or of a second arc
        // between the same ports, so the tests also compare the number of arcs.
        for (uint32_t t : trails())
            if (lroPrePortPostTrail(t) == from && lroPostPortPreTrail(t) == to) return true;
        return false;
    }

    /* The single path s -> m -> e: s an output of one block (start point), m an input and e an output of a
       second (end point), the arcs 1.0 and 2.0. */
    struct Path {
        // Net n1 joins s to m and e drives n2, which has no load yet; first and second are the
        // arcs s to m and m to e.
        uint32_t s, m, e, n1, n2, first, second;
    };
    static Path path()
    {
        Path p{};
        uint32_t b1 = block(), b2 = block();
        p.n1 = net();
        p.n2 = net();
        p.s = out(b1, LR_PT_AZ, p.n1);
        p.m = in(b2, LR_PT_A1, p.n1);
        p.e = out(b2, LR_PT_AZ, p.n2);
        flag(p.s, LR_PORT_START);
        flag(p.e, LR_PORT_END);
        // The arcs are laid directly, so the path needs no chip arcs and its delays do not depend
        // on the nets' delays.
        p.first = lrNewTrail(p.s, p.m, 1.0f);
        p.second = lrNewTrail(p.m, p.e, 2.0f);
        return p;
    }
};

TEST_F(OptimizerTiming, ASinglePathHasZeroSlackOnEveryPortWithOrWithoutFixedEnds)
{
    struct Case {
        const char *what;
        // Zero is a valid fixed time, so a negative value has to stand for "not fixed".
        float fixedArrival, fixedDeparture; /* on s and e; negative: not fixed */
        float critical;
        float arrival[3], departure[3];
    };
    const Case cases[] = {
        {"plain", -1.0f, -1.0f, 3.0f, {0.0f, 1.0f, 3.0f}, {3.0f, 2.0f, 0.0f}},
        {"fixed departure 5 at the end", -1.0f, 5.0f, 8.0f, {0.0f, 1.0f, 3.0f}, {8.0f, 7.0f, 5.0f}},
        {"fixed arrival 2 at the start", 2.0f, -1.0f, 5.0f, {2.0f, 3.0f, 5.0f}, {3.0f, 2.0f, 0.0f}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Only the arcs of the case before are freed; path() then makes new blocks, nets and ports
        // for this one.
        lrFreeTrails();
        Path p = path();
        if (c.fixedArrival >= 0.0f) {
            // The flag marks the time as given by the caller; the analysis then starts from it
            // instead of working out its own.
            flag(p.s, LR_PORT_ARR_FIXED);
            lrsPortArrival(p.s, c.fixedArrival);
        }
        if (c.fixedDeparture >= 0.0f) {
            flag(p.e, LR_PORT_DEP_FIXED);
            lrsPortDeparture(p.e, c.fixedDeparture);
        }
        // The longest path is measured from both ends and has to agree. With a fixed departure of
        // 5 both give 1 + 2 + 5 = 8.
        EXPECT_FLOAT_EQ(lrFindMaxArrPath(), c.critical);
        EXPECT_FLOAT_EQ(lrFindMaxDepPath(), c.critical);
        lrFindAllDelays();
        EXPECT_FLOAT_EQ(lrCriticalDelay, c.critical);
        EXPECT_FLOAT_EQ(lrCriticalDelayCopy, c.critical);
        const uint32_t ports[] = {p.s, p.m, p.e};
        for (int i = 0; i < 3; i++) {
            EXPECT_FLOAT_EQ(lrgPortArrival(ports[i]), c.arrival[i]) << "port " << i;
            EXPECT_FLOAT_EQ(lrgPortDeparture(ports[i]), c.departure[i]) << "port " << i;
            // Slack is the critical delay less arrival and departure: for m in the second case 8 -
            // 1 - 7 = 0. On a single path every port is critical.
            EXPECT_FLOAT_EQ(lrgPortSlack(ports[i]), 0.0f) << "port " << i;
        }
    }
}

/* The path 100.0 and a second start point, without arcs, whose fixed arrival is the longest departure path. */
TEST_F(OptimizerTiming, PathMaximaMayDifferByAThousandthOfTheArrivalMaximum)
{
    uint32_t b = block();
    // The load goes on the net that s drives, so the arc joins two ports of one net.
    uint32_t s = out(b, LR_PT_AZ, net()), e = in(block(), LR_PT_A1, lroNetPort(s));
    uint32_t lone = out(block(), LR_PT_FZ, net());
    flag(s, LR_PORT_START);
    flag(e, LR_PORT_END);
    flag(lone, LR_PORT_START | LR_PORT_ARR_FIXED);
    uint32_t t = lrNewTrail(s, e, 100.0f);

    // The arrival maximum is 100, which allows a difference of 0.1. The departure side finds
    // 100.05, so the run goes on with the larger value as the critical delay and e is left with
    // 100.05 - 100 = 0.05 of slack.
    lrsPortArrival(lone, 100.05f);
    EXPECT_EQ(exitText([] { lrFindAllDelays(); }), "<no exit>");
    EXPECT_FLOAT_EQ(lrCriticalDelay, 100.05f);
    EXPECT_NEAR(lrgPortSlack(e), 0.05f, 1e-4);

    // Now the maxima differ by 0.2, more than the 0.1 allowed, and the analysis ends the program.
    lrsPortArrival(lone, 100.2f);
    EXPECT_EQ(exitText([] { lrFindAllDelays(); }), "lr: lrFindAllDelays: maxArrPath != maxDepPath");
    std::string log = logText();
    // The arcs are listed before the exit message, to show which path disagrees. The departure of
    // 100 is the one at s and already holds the arc's delay, so the total is 0 + 100.
    std::string line = "Debug: Trail " + std::to_string(t) +
                       ": delay 100.000000, arrival 0.000000, departure 100.000000, total 100.000000";
    size_t at = log.find(line);
    EXPECT_NE(at, std::string::npos) << log;
    EXPECT_LT(at, log.find("lr: lrFindAllDelays: maxArrPath != maxDepPath")) << log;
}

TEST_F(OptimizerTiming, ArcAverageTakesTheMaximaAboveZeroScaledByTheDelayFactor)
{
    struct Case {
        float rr, ff, rf, fr, factor, average;
    };
    // Zero and negative maxima are left out of both the sum and the count: (2 + 4) / 2 = 3, and
    // half of that with a factor of 0.5. When none is above zero the average is 0, not a division
    // by zero.
    const Case cases[] = {
        {2.0f, 0.0f, 4.0f, -1.0f, 1.0f, 3.0f},
        {0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f},
        {2.0f, 0.0f, 4.0f, -1.0f, 0.5f, 1.5f},
        {1.0f, 2.0f, 3.0f, 6.0f, 1.0f, 3.0f},
    };
    for (const Case &c : cases) {
        // Each case adds another arc between the same two types, so the average is asked for by
        // the arc's own number.
        uint32_t t = dbArc(LR_PT_A1, LR_PT_AZ, c.rr, c.ff, c.rf, c.fr);
        dbsRootDelayFactor(dbRoot, c.factor);
        EXPECT_FLOAT_EQ(lrTrailDelayAverage(t), c.average) << c.rr << " " << c.ff << " " << c.rf << " " << c.fr;
    }
    dbsRootDelayFactor(dbRoot, 1.0f);
    dbArc(LR_PT_F1, LR_PT_FZ, 2.0f, 0.0f, 4.0f, -1.0f);
    EXPECT_FLOAT_EQ(lrPortTypeTrailDelay(LR_PT_F1, LR_PT_FZ), 3.0f);
    // The lookup by port types has a direction: an arc from F1 to FZ does not answer for FZ to F1,
    // and a missing arc is an assertion, not a delay of 0.
    EXPECT_LR_ASSERT(lrPortTypeTrailDelay(LR_PT_FZ, LR_PT_F1), "dbtTrailExists(trail)");
}

TEST_F(OptimizerTiming, NetArcsJoinEveryDriverToEveryLoadWithTheNetDelay)
{
    // Both settings of the flag must give the same arcs here, since the drivers are made not
    // routable below.
    for (bool spanningTree : {false, true}) {
        SCOPED_TRACE(spanningTree ? "spanning-tree flag" : "plain");
        lrFreeTrails();
        while (lrtBlockExists(lrPT_.BlockFirst)) lrDestroyBlock(lrPT_.BlockFirst);
        uint32_t n = net();
        lrsNetDelay(n, 1.25f);
        // Each port gets a block of its own, so no arc through a block can add to the count.
        std::vector<uint32_t> drivers = {out(block(), LR_PT_AZ, n), out(block(), LR_PT_FZ, n)};
        std::vector<uint32_t> loads = {in(block(), LR_PT_A1, n), in(block(), LR_PT_B1, n),
                                       in(block(), LR_PT_F3, n)};
        /* constant nets get no arcs */
        out(block(), LR_PT_AZ, lrGndNet);
        in(block(), LR_PT_A1, lrGndNet);
        /* a net whose first driver is not routable keeps its plain arcs under the spanning-tree flag too */
        routable(LR_PT_AZ, false);
        routable(LR_PT_FZ, false);
        lrBuildTrails(spanningTree);
        // Two drivers times three loads are six arcs. Together with the search for each pair this
        // shows that none is doubled and that the GND net added none.
        ASSERT_EQ(trails().size(), 6u);
        for (uint32_t d : drivers)
            for (uint32_t l : loads) EXPECT_TRUE(hasTrail(d, l));
        for (uint32_t t : trails()) EXPECT_FLOAT_EQ(lrgTrailDelay(t), 1.25f);
    }
}

TEST_F(OptimizerTiming, BlockArcsNeedAChipArcAndOnLogicBlocksRoutableMasterPorts)
{
    dbArc(LR_PT_A1, LR_PT_AZ, 2.0f, 0.0f, 4.0f, -1.0f);
    struct Case {
        const char *what;
        uint32_t blockType;
        bool inRoutable, outRoutable, onGnd;
        uint32_t inType;
        bool arc;
    };
    // On a logic block both master ports must be routable, while the block of type 2 gets its arc
    // with neither. A2 has no chip arc to AZ, so routable ports alone are not enough.
    const Case cases[] = {
        {"logic, both routable", 1, true, true, false, LR_PT_A1, true},
        {"logic, input not routable", 1, false, true, false, LR_PT_A1, false},
        {"logic, output not routable", 1, true, false, false, LR_PT_A1, false},
        {"other block, neither routable", 2, false, false, false, LR_PT_A1, true},
        {"input on the GND net", 1, true, true, true, LR_PT_A1, false},
        {"no chip arc", 1, true, true, false, LR_PT_A2, false},
        {"SERDES block", 29, true, true, false, LR_PT_A1, false},
        {"MIPS block", 34, true, true, false, LR_PT_A1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        lrFreeTrails();
        // Set again in each case, because the setting would otherwise carry over from the one
        // before.
        routable(LR_PT_A1, c.inRoutable);
        routable(LR_PT_A2, c.inRoutable);
        routable(LR_PT_AZ, c.outRoutable);
        uint32_t b = block(c.blockType);
        // Apart from the GND case both ports are on the null net, so a net arc cannot be mistaken
        // for the block arc being counted.
        uint32_t i = in(b, c.inType, c.onGnd ? lrGndNet : lr0Net);
        uint32_t o = out(b, LR_PT_AZ, lr0Net);
        lrBuildTrails(false);
        ASSERT_EQ(trails().size(), c.arc ? 1u : 0u);
        if (c.arc) {
            EXPECT_TRUE(hasTrail(i, o));
            EXPECT_FLOAT_EQ(lrgTrailDelay(trails()[0]), 3.0f);
        }
        // A block left behind would get its arc again in the next case and spoil the count.
        lrDestroyBlock(b);
    }
}

TEST_F(OptimizerTiming, StartAndEndPointsByPortType)
{
    mport("INPUT", "IP", 1);
    mport("CLOCK", "IP", 1);
    mport("BIDIR", "IP", 1);
    mport("BIDIR", "IQ", 2);
    mport("INPUT", "IQ", 2);
    mport("CLOCK", "IQ", 2);
    for (const char *name : {"RD0", "WD0", "RA0", "WA0", "RCLK", "RE", "ASYNCRD"}) mport("RAM", name, 1);
    /* the clock pad's IC was indexed first: its run starts again at IP */
    for (uint16_t m = dbMainBlock.McellFirst; m != db0Mcell; m = dbnMcell_(m)) dbsMcellFirstMportType(m, 0);
    // The index is rebuilt after the last master port is added, since the cases reach master ports
    // by type number through it.
    indexMports();
    const uint8_t both = LR_PORT_START | LR_PORT_END;
    struct Case {
        uint32_t blockType, portType;
        uint8_t dir; /* master-port direction: 1 input, 2 output */
        uint8_t flags;
    };
    // A flip-flop output is both: it ends the path into the flip-flop and starts the next one. For
    // type 457 the side decides, a start as an input and an end as an output.
    const Case cases[] = {
        {DB_MCELL_INPUT, 472, 1, LR_PORT_START}, {DB_MCELL_CLOCK, 481, 1, LR_PORT_START},
        {DB_MCELL_BIDIR, 457, 1, LR_PORT_START}, {DB_MCELL_BIDIR, 457, 2, LR_PORT_END},
        {DB_MCELL_LOGIC, LR_PT_QZ, 2, both},     {DB_MCELL_LOGIC, LR_PT_Q2Z, 2, both},
        {DB_MCELL_BIDIR, 463, 2, both},          {DB_MCELL_INPUT, 478, 2, both},
        {DB_MCELL_CLOCK, 488, 2, both},          {DB_MCELL_LOGIC, LR_PT_AZ, 2, 0},
        {DB_MCELL_LOGIC, LR_PT_A1, 1, 0},        {DB_MCELL_RAM, 267, 1, LR_PORT_END},
        {DB_MCELL_RAM, 295, 1, LR_PORT_END} /* WA0 */, {DB_MCELL_RAM, 285, 1, LR_PORT_END},
        {DB_MCELL_RAM, 307, 1, LR_PORT_END},     {DB_MCELL_RAM, 305, 1, 0} /* RCLK */,
        {DB_MCELL_RAM, 249, 2, LR_PORT_START},
    };
    for (bool async : {false, true}) {
        std::vector<uint32_t> ports;
        for (const Case &c : cases) {
            // The cases of type 457 share one master port, which holds the last direction set, 2,
            // by the time the ports are marked; the side each port was made on, in or out, still
            // differs.
            dbsMportDirection(dbIndexedMports[c.portType], c.dir);
            uint32_t b = block(c.blockType);
            ports.push_back(c.dir == 1 ? in(b, c.portType, lr0Net) : out(b, c.portType, lr0Net));
            // The level on this input makes the RAM clocked (GND) or asynchronous (VCC). An
            // asynchronous RAM is passed through like logic, so none of its ports may start or end
            // a path.
            if (c.blockType == DB_MCELL_RAM) in(b, 315, async ? lrVccNet : lrGndNet);
        }
        lrMarkTimingEndPoints();
        for (size_t k = 0; k < ports.size(); k++) {
            uint8_t expected = cases[k].flags;
            if (async && cases[k].blockType == DB_MCELL_RAM) expected = 0;
            EXPECT_EQ(lrgPortFlags(ports[k]) & both, expected)
                << "type " << cases[k].portType << " dir " << (int)cases[k].dir << (async ? " async" : "");
        }
    }
}

/* A flip-flop output feeding a block that ends in a flip-flop and one whose output goes nowhere: the full
   analysis estimates the net delay (slope 1.5 x 2 load blocks + base 0.5), keeps the one path and prunes the
   branch. */
TEST_F(OptimizerTiming, FullAnalysisTimesTheOnePathFromFlipFlopToFlipFlop)
{
    dbsRootFanoutRiseSlope(dbRoot, 1.0f);
    dbsRootFanoutFallSlope(dbRoot, 1.0f);
    dbsRootFanoutRiseCoeff(dbRoot, 0.5f);
    dbsRootFanoutFallCoeff(dbRoot, 0.5f);
    // The two zero maxima do not count, so this arc is 2.5 long and the path 3.5 + 2.5 = 6.
    dbArc(LR_PT_A1, LR_PT_QZ, 2.5f, 2.5f, 0.0f, 0.0f);
    // The branch has a full arc to its output; it is pruned because no end point follows, not
    // because an arc is lacking.
    dbArc(LR_PT_A1, LR_PT_AZ, 1.0f, 1.0f, 1.0f, 1.0f);
    for (uint32_t type : {LR_PT_A1, LR_PT_AZ, LR_PT_QZ}) routable(type, true);
    uint32_t n1 = net();
    uint32_t launch = out(block(), LR_PT_QZ, n1);
    uint32_t ff = block(), branch = block();
    uint32_t data = in(ff, LR_PT_A1, n1), capture = out(ff, LR_PT_QZ, net());
    uint32_t side = in(branch, LR_PT_A1, n1);
    out(branch, LR_PT_AZ, net());

    lrAnalyzeTiming();
    EXPECT_FLOAT_EQ(lrgNetDelay(n1), 3.5f);
    // Four arcs are built, two on n1 and one through each of the two load blocks; the two of the
    // branch go.
    EXPECT_EQ(trails().size(), 2u);
    EXPECT_TRUE(hasTrail(launch, data));
    EXPECT_TRUE(hasTrail(data, capture));
    EXPECT_FALSE(lrtTrailExists(lrfPortPreTrail(side)));
    EXPECT_FLOAT_EQ(lrCriticalDelay, 6.0f);
    for (uint32_t p : {launch, data, capture}) EXPECT_FLOAT_EQ(lrgPortSlack(p), 0.0f) << p;
    EXPECT_FLOAT_EQ(lrgPortArrival(capture), 6.0f);
    EXPECT_FLOAT_EQ(lrgPortDeparture(launch), 6.0f);
}

/* Two inverters in a ring, the first also fed by a start point, the second also feeding an end point. */
TEST_F(OptimizerTiming, LoopCuttingMakesTheFirstPortMeetingTheSearchPathAStartAndEndPoint)
{
    dbArc(LR_PT_A1, LR_PT_AZ, 1.0f, 1.0f, 1.0f, 1.0f);
    dbArc(LR_PT_A2, LR_PT_AZ, 1.0f, 1.0f, 1.0f, 1.0f);
    for (uint32_t type : {LR_PT_A1, LR_PT_A2, LR_PT_AZ}) routable(type, true);
    uint32_t x = net(), r1 = net(), r2 = net(), y = net();
    uint32_t s = out(block(), LR_PT_QZ, x);
    uint32_t inv1 = block(), inv2 = block();
    // The ring runs inv1Ring, inv1Out, inv2In, inv2Out and back to inv1Ring. A search from s
    // enters it at inv1In and closes it at inv1Ring, whose arc leads to inv1Out, already on the
    // search path.
    uint32_t inv1In = in(inv1, LR_PT_A1, x), inv1Ring = in(inv1, LR_PT_A2, r2), inv1Out = out(inv1, LR_PT_AZ, r1);
    uint32_t inv2In = in(inv2, LR_PT_A2, r1), inv2Out = out(inv2, LR_PT_AZ, r2);
    uint32_t e = in(block(), LR_PT_A1, r2);
    out(lroBlockInPort(e), LR_PT_QZ, y);
    lrMarkTimingEndPoints();
    // This input is no end point by its type, so it is marked by hand.
    flag(e, LR_PORT_END);
    lrBuildTrails(false);
    // Loops are cut once the arcs exist and before the delays are found, since a longest path
    // around a ring has no end.
    lrBreakTimingLoops();

    const uint8_t both = LR_PORT_START | LR_PORT_END;
    EXPECT_EQ(lrgPortFlags(inv1Ring) & both, both);
    for (uint32_t p : {inv1In, inv1Out, inv2In, inv2Out}) EXPECT_EQ(lrgPortFlags(p) & both, 0) << p;
    EXPECT_EQ(lrgPortFlags(s) & both, both);

    lrPruneTrails();
    lrFindAllDelays();
    /* s -> inv1 -> inv2 -> e: three net arcs of delay 0 and two block arcs of 1.0 */
    EXPECT_FLOAT_EQ(lrCriticalDelay, 2.0f);
    EXPECT_FLOAT_EQ(lrgPortArrival(e), 2.0f);
    // As a start point the cut port counts the two block arcs ahead of it, 1.0 + 1.0.
    EXPECT_FLOAT_EQ(lrgPortDeparture(inv1Ring), 2.0f);
}

TEST_F(OptimizerTiming, PruningKeepsOnlyArcsOnAStartToEndPath)
{
    uint32_t n = net(), m = net();
    uint32_t s = out(block(), LR_PT_AZ, n), e = in(block(), LR_PT_A1, n), dead = in(block(), LR_PT_A1, n);
    // The port other is left without a start mark, so its arc fails from the front just as the arc
    // to dead fails from the back.
    uint32_t other = out(block(), LR_PT_FZ, m), e2 = in(block(), LR_PT_F1, m);
    flag(s, LR_PORT_START);
    flag(e, LR_PORT_END);
    flag(e2, LR_PORT_END);
    uint32_t kept = lrNewTrail(s, e, 1.0f);
    lrNewTrail(s, dead, 1.0f);   /* leads to no end point */
    lrNewTrail(other, e2, 1.0f); /* reached from no start point */
    lrPruneTrails();
    EXPECT_EQ(trails(), std::vector<uint32_t>{kept});
    // The arc lists of the ports must follow the pruning too, or a later walk from s would meet
    // freed arcs.
    EXPECT_EQ(lrfPortPostTrail(s), kept);
    EXPECT_FALSE(lrtTrailExists(lrfPortPreTrail(dead)));
    EXPECT_FALSE(lrtTrailExists(lrfPortPreTrail(e2)));
}

struct UpdateCall {
    uint32_t a, b, net;
};
// The callback is a plain function without a context of its own, so it records here; each step
// clears the list first.
std::vector<UpdateCall> updateCalls;
void recordUpdate(uint32_t a, uint32_t b, uint32_t net) { updateCalls.push_back({a, b, net}); }

TEST_F(OptimizerTiming, UpdatesPropagateAChangedDelayAndReportChangedOutputs)
{
    Path p = path();
    // The updates work from stored times, so a full analysis has to come before them.
    lrFindAllDelays();
    updateCalls.clear();

    lrsTrailDelay(p.first, 4.0f);
    // Arrivals become 4 at m and 4 + 2 = 6 at e. The critical delay stays at the 3 of the full
    // analysis, which makes the slack at e negative. The first two arguments only pass through to
    // the callback.
    lrUpdateArrivalsForward(7, 8, p.s, recordUpdate);
    EXPECT_FLOAT_EQ(lrgPortArrival(p.m), 4.0f);
    EXPECT_FLOAT_EQ(lrgPortArrival(p.e), 6.0f);
    EXPECT_FLOAT_EQ(lrgPortSlack(p.e), 3.0f - 6.0f);
    ASSERT_EQ(updateCalls.size(), 1u); /* m is an input */
    EXPECT_EQ(updateCalls[0].a, 7u);
    EXPECT_EQ(updateCalls[0].b, 8u);
    EXPECT_EQ(updateCalls[0].net, p.n2);

    updateCalls.clear();
    lrsTrailDelay(p.second, 5.0f);
    // The same backwards: 5 at m and 4 + 5 = 9 at s. Only s is an output, so its net n1 is
    // reported.
    lrUpdateDeparturesBackward(1, 2, p.e, recordUpdate);
    EXPECT_FLOAT_EQ(lrgPortDeparture(p.m), 5.0f);
    EXPECT_FLOAT_EQ(lrgPortDeparture(p.s), 9.0f);
    EXPECT_FLOAT_EQ(lrgPortSlack(p.s), 3.0f - 0.0f - 9.0f);
    ASSERT_EQ(updateCalls.size(), 1u);
    EXPECT_EQ(updateCalls[0].net, p.n1);

    /* Nothing changed: no call. */
    updateCalls.clear();
    // The walk stops at m, whose arrival is still 0 + 4. Going on to e would have found 4 + 5 = 9
    // in place of 6 and reported it.
    lrUpdateArrivalsForward(0, 0, p.s, recordUpdate);
    EXPECT_TRUE(updateCalls.empty());

    /* A fixed arrival is the caller's and stays. */
    flag(p.m, LR_PORT_ARR_FIXED);
    lrsPortArrival(p.m, 0.5f);
    lrsTrailDelay(p.first, 9.0f);
    lrUpdateArrivalsForward(0, 0, p.s, recordUpdate);
    EXPECT_FLOAT_EQ(lrgPortArrival(p.m), 0.5f);
}

TEST_F(OptimizerTiming, DumpWritesEachNetWithItsDriversAndLoads)
{
    mport("INPUT", "IP", 1);
    indexMports();
    uint16_t cell = dbBuildCell("L23", mcell("LOGIC"), db0Vmcell, 0, 0, 0);
    lrGridLastCol = 2;
    lrGridLastRow = 1;
    lrGrid.assign(6, LR_GRID_NONE);
    // The grid is stored row by row with three columns, so row 1, column 2 is entry 5. The
    // driver's block is placed there below and gets the cell's name in the dump.
    lrGrid[1 * 3 + 2] = cell;
    Path p = path();
    lrsBlockRow(lroBlockOutPort(p.s), 1);
    lrsBlockCol(lroBlockOutPort(p.s), 2);
    // This delay is only printed: the arcs were laid by hand and keep their own, so A1 still
    // arrives at 1.
    lrsNetDelay(p.n1, 1.5f);
    in(block(), LR_PT_A3, p.n2); /* a load without arcs */
    in(block(), 1234, p.n2);     /* a type without a master port: left out */
    lrFindAllDelays();
    std::string before = logText();
    lrDumpTiming();
    // The log may hold earlier lines, so just what the dump added is compared.
    std::string dump = logText().substr(before.size());
    // Drivers are written without a delay, loads with that of their arc. A3 has no arc, so its
    // times are 0 and its slack is the whole critical delay, 3.
    std::string expected = "Net  ID " + std::to_string(p.n1) +
                           "\n Delay 1.5\n"
                           "Port L23.AZ Arrival 0 Departure 3 Slack 0\n"
                           "Port A1 Delay 1 Arrival 1 Departure 2 Slack 0\n"
                           "Net  ID " +
                           std::to_string(p.n2) +
                           "\n Delay 0\n"
                           "Port AZ Arrival 3 Departure 0 Slack 0\n"
                           "Port A3 Delay 0 Arrival 0 Departure 0 Slack 3\n";
    EXPECT_EQ(dump, expected);
}

} // namespace
