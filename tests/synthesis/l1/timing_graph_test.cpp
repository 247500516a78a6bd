/*
** timing_graph_test.cpp -- the re-optimizer's timing graph on FNX7M04
** designs: path starts and stops, the trails a cell allows, loop cutting,
** pruning and the full analysis.
*/
#include "l1speedfixture.h"

namespace {

using L1Timing = L1SpeedFixture;

/* The ports with trails from the input of the type to the output of the type. */
static uint32_t trailsBetween(uint32_t block, uint32_t in, uint32_t out)
{
    uint32_t n = 0, i = l1BlockPortOfType(block, in), o = l1BlockPortOfType(block, out);
    // Counting every match, not stopping at the first, lets a caller's expected 1 also catch a
    // trail built twice.
    for (uint32_t t = l1fPortPostTrail(i); t != l10Trail; t = l1nPortPostTrail(t))
        if (l1oPostPortPreTrail(t) == o) n++;
    return n;
}

// Two flip-flops with an AND gate between them give two paths that meet at the first QZ. That port
// is a stop for the path from the pad and a start for the path to the second QZ, while the pad's
// IP is a start alone.
TEST_F(L1Timing, FlipFlopOutputEndsOnePathAndStartsTheNext)
{
    uint32_t a = net("a"), q = net("q"), z = net("z");
    block("INPUT", 128, {{"IP", net("pa")}, {"IZ", a}});
    block("LOGIC", 104, {{"E1", a}, {"QZ", q}});
    block("LOGIC", 1, {{"A1", q}, {"AZ", z}});
    block("LOGIC", 104, {{"E1", z}, {"QZ", net("q2")}});
    l1BuildNetlist();
    analyse();
    uint32_t ip = port(nthBlock(0), 472), qz = port(nthBlock(1), L1_QZ), a1 = port(nthBlock(2), L1_A1);
    uint32_t qz2 = port(nthBlock(3), L1_QZ);
    EXPECT_TRUE(l1gPortIsStartPoint(ip) && !l1gPortIsStopPoint(ip));
    EXPECT_TRUE(l1gPortIsStartPoint(qz) && l1gPortIsStopPoint(qz));
    /* pad 14, the pad's net a 2, E1 to QZ 12; the next path starts from 0:
       net q 4, A1 to AZ 3, net z 4, E1 to QZ 12 */
    EXPECT_EQ(l1gPortArrival(qz), 28);
    // The arrival at A1 is just the 4 of net q, because counting restarts at QZ; had the 28 been
    // carried on, it would be 32.
    EXPECT_EQ(l1gPortArrival(a1), 4);
    EXPECT_EQ(l1gPortArrival(qz2), 23);
    // On a port that is both stop and start, arrival and departure belong to different paths: 28
    // ends here, and 4 + 3 + 4 + 12 = 23 leaves. Their sum is no path's length.
    EXPECT_EQ(l1gPortDeparture(qz), 23);
    EXPECT_EQ(l1MaxPathDelay, 28u);
    // Slack is the longest path less the arrival and departure of the port: the 19 is A1 to AZ 3,
    // net z 4 and E1 to QZ 12, which leaves 5.
    EXPECT_EQ(l1gPortSlack(a1), 28 - 4 - 19);
}

TEST_F(L1Timing, ChipTrailByItsEnds)
{
    uint16_t a1 = dbIndexedMports[L1_A1], az = dbIndexedMports[L1_AZ], os = dbIndexedMports[L1_OS];
    uint32_t t = l1FindDbTrail(a1, os);
    ASSERT_NE(t, db0Trail);
    EXPECT_EQ(dboStartMportStartTrail(t), a1);
    EXPECT_EQ(dboStopMportStopTrail(t), os);
    // The lookup is directional, start type first. A pair that has no trail in that order yields
    // db0Trail rather than an error.
    EXPECT_EQ(l1FindDbTrail(az, a1), db0Trail);
    /* A1 to AZ: rise 0.31, fall 0.36, in tenths */
    EXPECT_EQ(l1TrailDelay(L1_A1, L1_AZ), 3);
    EXPECT_EQ(l1TrailDelay(L1_E1, L1_QZ), 12);
}

// Two AND gates feed each other and n1 also reaches a pad. The design has no input pad or
// flip-flop, so the cut port has to supply the start of the path as well as a stop.
TEST_F(L1Timing, TwoBlockLoopIsCutWhereTheWalkMeetsItsNet)
{
    uint32_t n1 = net("n1"), n2 = net("n2");
    block("LOGIC", 1, {{"A1", n2}, {"AZ", n1}});
    block("LOGIC", 1, {{"A1", n1}, {"AZ", n2}});
    block("BIDIR", 128, {{"I1", n1}, {"IP", net("p")}});
    l1BuildNetlist();
    analyse();
    /* from the pad back through n1 and n2 the walk meets n1 again at the
       second block's input: the cut */
    uint32_t cut = port(nthBlock(1), L1_A1), ip = port(nthBlock(2), L1_IP);
    std::vector<uint32_t> starts, stops;
    // The vectors fill in port list order, and the comparisons below depend on it: the second
    // block's A1 comes before the pad's IP.
    for (uint32_t p = l1PT_.PortFirst; p != l10Port; p = l1nPort_(p)) {
        if (l1gPortIsStartPoint(p)) starts.push_back(p);
        if (l1gPortIsStopPoint(p)) stops.push_back(p);
    }
    EXPECT_EQ(starts, std::vector<uint32_t>{cut});
    EXPECT_EQ(stops, (std::vector<uint32_t>{cut, ip}));
    EXPECT_GT(l1MaxPathDelay, 0u);
    EXPECT_EQ((uint32_t)l1gPortArrival(ip), l1MaxPathDelay);
}

// Each case builds one LOGIC block and asks whether a single input-to-output trail exists. A
// constant select removes the trails of the data input it shuts off: A at 1 drops B1 to OZ and
// keeps D1, while F at 1 drops D1 to NZ and keeps E1. A2 and F2 invert, so VCC on them makes the
// gate constant 0.
TEST_F(L1Timing, TrailsTheCellAllows)
{
    struct Case {
        const char *what;
        std::vector<std::pair<const char *, int>> pins; /* 0 VCC, 1 GND, 2 a live net */
        uint32_t in, out;
        bool built;
    } cases[] = {
        {"B1 to OZ with A live", {{"A1", 2}, {"F1", 2}, {"B1", 2}, {"D1", 2}, {"OZ", 2}}, L1_B1, L1_OZ, true},
        {"B1 to OZ with A constant 1", {{"A1", 0}, {"F1", 2}, {"B1", 2}, {"D1", 2}, {"OZ", 2}}, L1_B1, L1_OZ, false},
        {"D1 to OZ with A at 1", {{"A1", 0}, {"F1", 2}, {"B1", 2}, {"D1", 2}, {"OZ", 2}}, L1_D1, L1_OZ, true},
        {"D1 to OZ with A constant 0", {{"A2", 0}, {"A3", 2}, {"F1", 2}, {"D1", 2}, {"OZ", 2}, {"NZ", 2}}, L1_D1, L1_OZ, false},
        {"D1 to NZ with A constant 0", {{"A2", 0}, {"A3", 2}, {"F1", 2}, {"D1", 2}, {"OZ", 2}, {"NZ", 2}}, L1_D1, L1_NZ, true},
        {"an A input with A constant 0", {{"A1", 1}, {"A3", 2}, {"B1", 2}, {"OZ", 2}}, L1_A3, L1_OZ, false},
        {"D1 to NZ with F constant 1", {{"F1", 0}, {"D1", 2}, {"E1", 2}, {"NZ", 2}}, L1_D1, L1_NZ, false},
        {"D1 to NZ with F absent, so at 1", {{"D1", 2}, {"E1", 2}, {"NZ", 2}}, L1_D1, L1_NZ, false},
        {"E1 to NZ with F constant 1", {{"F1", 0}, {"D1", 2}, {"E1", 2}, {"NZ", 2}}, L1_E1, L1_NZ, true},
        {"E1 to NZ with F constant 0", {{"F2", 0}, {"F3", 2}, {"D1", 2}, {"E1", 2}, {"NZ", 2}}, L1_E1, L1_NZ, false},
        {"F3 to NZ with F live", {{"F2", 1}, {"F3", 2}, {"D1", 2}, {"E1", 2}, {"NZ", 2}}, L1_F3, L1_NZ, true},
        {"an F input to AZ", {{"A1", 2}, {"F1", 2}, {"AZ", 2}, {"FZ", 2}}, L1_F1, L1_AZ, false},
        {"A1 to AZ", {{"A1", 2}, {"F1", 2}, {"AZ", 2}, {"FZ", 2}}, L1_A1, L1_AZ, true},
        {"a select port that is not routable", {{"NS", 2}, {"D1", 2}, {"NZ", 2}}, L1_NS, L1_NZ, false},
    };
    // The counter runs on across pins and cases, so no two live pins share a net by name.
    int i = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        dbStop();
        SetUp();
        std::vector<std::pair<const char *, uint32_t>> pins;
        // The nets are resolved before the block is built, so any block these helpers make
        // precedes it and BlockLast below is the block under test.
        for (const auto &[pin, kind] : c.pins) {
            std::string name = std::string("n") + std::to_string(i++);
            pins.push_back({pin, kind == 0 ? vcc() : kind == 1 ? gnd() : live(name.c_str())});
        }
        uint16_t mc = dbqMcellName("LOGIC");
        uint16_t b = dbBuildBlock(mc, 99);
        for (const auto &[pin, n] : pins) dbiNetBort(n, dbBuildBort(b, dbqMportMcellName(mc, pin)));
        l1BuildNetlist();
        uint32_t lb = l1PT_.BlockLast;
        // Trails are built without the pruning that analyse() brings. The outputs here drive
        // nothing, so pruning would remove the very trails being counted.
        l1BuildAllTrails();
        EXPECT_EQ(trailsBetween(lb, c.in, c.out), c.built ? 1u : 0u);
        l1FreeNetlist();
    }
    /* through a pad: IZ only from IP, the pad's IP from I1 */
    dbStop();
    SetUp();
    uint32_t d = live("d");
    block("BIDIR", 128, {{"I1", d}, {"IZ", net("back")}, {"IP", net("p")}});
    l1BuildNetlist();
    l1BuildAllTrails();
    EXPECT_EQ(trailsBetween(l1PT_.BlockLast, L1_I1, L1_IP), 1u);
    EXPECT_EQ(trailsBetween(l1PT_.BlockLast, L1_I1, L1_IZ), 0u);
}

// The AND gate can be reached from the pad, but its output net has no load, so no stop lies beyond
// it. Being reachable from a start is not enough to keep trails; a port must also lead to a stop.
TEST_F(L1Timing, PortOnNoCompletePathLosesItsTrailsAndKeepsZero)
{
    uint32_t a = net("a");
    block("INPUT", 128, {{"IP", net("pa")}, {"IZ", a}});
    block("LOGIC", 1, {{"A1", a}, {"AZ", net("dangling")}});
    block("LOGIC", 104, {{"E1", a}, {"QZ", net("q")}});
    l1BuildNetlist();
    analyse();
    for (uint32_t type : {L1_A1, L1_AZ}) {
        uint32_t p = port(nthBlock(1), type);
        EXPECT_EQ(l1fPortPreTrail(p), l10Trail);
        EXPECT_EQ(l1fPortPostTrail(p), l10Trail);
        EXPECT_EQ(l1gPortArrival(p), 0);
        EXPECT_EQ(l1gPortDeparture(p), 0);
    }
    EXPECT_NE(l1fPortPreTrail(port(nthBlock(2), L1_E1)), l10Trail);
    // One more than the 28 of the single-load design above: net a now has two loads, and the
    // pruned AND input still counts as one of them.
    EXPECT_EQ(l1MaxPathDelay, 29u);
}

// A pad and an AND gate with an unloaded output have a start but no stop. The analysis must then
// give zero and an empty trail list, not fail.
TEST_F(L1Timing, WithoutStopPointsTheLongestPathIsZero)
{
    uint32_t a = net("a");
    block("INPUT", 128, {{"IP", net("pa")}, {"IZ", a}});
    block("LOGIC", 1, {{"A1", a}, {"AZ", net("z")}});
    l1BuildNetlist();
    analyse();
    EXPECT_EQ(l1MaxPathDelay, 0u);
    EXPECT_EQ(l1PT_.TrailFirst, l10Trail);
    l1FreeNetlist();
    /* left unpruned, the start's departure has no arrival to match */
    l1BuildNetlist();
    // These steps prepare the graph by hand and leave out pruning, so the trails from the pad
    // survive into the analysis although they reach no stop.
    l1MarkPathPoints();
    l1EstimateNetDelays();
    l1BuildAllTrails();
    // The failed assertion ends the run, so the call goes through exitText, which hands back the
    // message to check.
    std::string text = exitText([] { l1AnalyzePaths(); });
    // Finding the prefix at position 0 and comparing the tail separately leaves the line number
    // between them free to change.
    EXPECT_EQ(text.rfind("Assertion failed in file l1\\l1path on line ", 0), 0u) << text;
    // 26 is the length of the expected tail, so the two must be changed together.
    EXPECT_EQ(text.substr(text.size() - 26), ": maxArrPath == maxDepPath") << text;
}

} // namespace
