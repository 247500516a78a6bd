/*
** Cover costs in cell units and in delay, the better of two covers, the
** phase predicate and the constant and block covers.
*/
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "db/dbbuilddesign.h"
#include "dbmain.h"
#include "lr/lrcover.h"
#include "lr/lrmports.h"
#include "lr/lrtimdrv.h"
#include "lrcovertest.h"
#include "lrtest.h"

namespace {

// Checks how covers are priced and compared, on covers built by hand so that the expected figures
// follow from the test tables. A cover gets its ports from cover(), the nets it reads get their
// upstream costs from driven(), and the delay tests first lay trails between master ports with
// trail(). The cell family, the level mode and the net delay settings are globals, so a test that
// depends on one sets it before asking for a cost. The last tests turn to the net phase predicate
// and to the covers made directly for constants and for existing blocks.
class CoverCosts : public LrCoverTest {
protected:
    struct In {
        // The inv that goes with a net is the phase it is read in: 0 is charged the driver's
        // positive cover, 1 the negative one.
        uint32_t type, net;
        uint8_t inv;
    };
    /* A cover with the output and the inputs, in list order as given. */
    static uint32_t cover(uint32_t outType, const std::vector<In> &ins, uint16_t ands = 0, uint16_t usage = LR_O)
    {
        uint32_t c = lrNewCover(usage);
        lrsCoverNumAnds(c, ands);
        lrNewCPort(c, net(), outType, 0);
        // Ports go in back to front because a new port lands ahead of the earlier ones. The order
        // matters: when a net is read in both phases, the size cost charges the phase of the first
        // input in the list.
        for (auto it = ins.rbegin(); it != ins.rend(); ++it) lrNewCPort(c, it->net, it->type, it->inv);
        return c;
    }
    /* A net driven by a block with the phase covers of the costs given (a
       size of 0 leaves the phase without a cover). */
    static uint32_t driven(uint16_t posSize, uint16_t negSize, float posTime = -1.0f, float negTime = -1.0f)
    {
        uint32_t n = net(), b = block();
        // The output port makes the block the net's driver, which is where the cost functions look
        // for the phase covers of a net that is not a root.
        out(b, LR_PT_AZ, n);
        if (posSize) {
            uint32_t c = lrNewCover(LR_A);
            lrsCoverSizeCost(c, posSize);
            lrsCoverTimeCost(c, posTime);
            lrInsertBlockPosCover(b, c);
        }
        if (negSize) {
            uint32_t c = lrNewCover(LR_A);
            lrsCoverSizeCost(c, negSize);
            lrsCoverTimeCost(c, negTime);
            lrInsertBlockNegCover(b, c);
        }
        return n;
    }
    /* A generic trail between the master ports of the types, its eight
       delays 1 to 8 (FR, RF, FF, RR; min then max). */
    static void trail(uint32_t from, uint32_t to, uint16_t unate)
    {
        // The eight values give the groups different averages: FR and RF sum to 10, FF and RR to
        // 26, and the eight together to 36, so a delay result shows which values went into it.
        uint32_t t = dbBuildTrail(dbIndexedMports[from], dbIndexedMports[to], unate, 0.0f, 0.0f);
        dbsTrailFRmin(t, 1);
        dbsTrailFRmax(t, 2);
        dbsTrailRFmin(t, 3);
        dbsTrailRFmax(t, 4);
        dbsTrailFFmin(t, 5);
        dbsTrailFFmax(t, 6);
        dbsTrailRRmin(t, 7);
        dbsTrailRRmax(t, 8);
        dbsTrailUnate(t, unate);
    }
};

TEST_F(CoverCosts, OwnCellCostByFamilyAndOutput)
{
    struct Case {
        uint32_t family, outType;
        // On KX_TARROX_1 the output type alone sets these costs: 2 for AZ or FZ, 3 for NZ, 4 for
        // OZ with or without ANDs. The other families' figures fit 3 per AND on top of 0 for AZ or
        // FZ, 4 for NZ and 9 for OZ, so OZ with two ANDs gives 9 + 2 * 3 = 15.
        uint16_t ands, expected;
    } cases[] = {
        {KX_TARROX_1, LR_PT_OZ, 2, 4}, {KX_TARROX_1, LR_PT_OZ, 0, 4}, {KX_TARROX_1, LR_PT_AZ, 1, 2},
        {KX_TARROX_1, LR_PT_FZ, 1, 2}, {KX_TARROX_1, LR_PT_NZ, 1, 3}, {KX_TARROX_2, LR_PT_OZ, 2, 15},
        {KX_TARROX_2, LR_PT_NZ, 1, 7}, {KX_TARROX_2, LR_PT_OZ, 0, 9}, {KX_TARROX_3L, LR_PT_AZ, 1, 3},
        {KX_TARROX_4, LR_PT_FZ, 1, 3}, {KX_TARROX_3H, LR_PT_NZ, 0, 4}, {KX_ZEB, LR_PT_OZ, 1, 12},
        {KX_ORLEND1, LR_PT_NZ, 2, 10},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << "family " << k.family << " output " << k.outType << " ands " << k.ands);
        family(k.family);
        EXPECT_EQ(findRootCoverSizeCost(cover(k.outType, {}, k.ands)), k.expected);
    }
    struct Stop {
        uint32_t family;
        const char *text;
    } stops[] = {
        {KX_TARROX_1, "lr: findRootCoverSizeCost: bad tarrox1 port"},
        {KX_TARROX_2, "lr: findRootCoverSizeCost: bad tarrox2 port"},
        {0, "lr: findRootCoverSizeCost: not tarrox1 nor tarrox2"},
    };
    for (const Stop &s : stops) {
        family(s.family);
        // Family 0 is tried with an OZ output, which the known families accept, so the stop can
        // come only from the family. The known families get QZ, so there the port causes the stop.
        uint32_t c = cover(s.family == 0 ? LR_PT_OZ : LR_PT_QZ, {});
        EXPECT_NE(exitText([&] { findRootCoverSizeCost(c); }).find(s.text), std::string::npos) << s.text;
    }
}

/* An OZ cover (own cost 9) over a net x whose driver's covers cost 5
   (positive) and 7 (negative), a root, the constants and a driverless net. */
TEST_F(CoverCosts, SizeCostAddsEachConsumedNetOnce)
{
    // With the own cost of 9, reading x plain gives 9 + 5 = 14 and reading it inverted 9 + 7 = 16.
    // The net w has a positive cover only, so an inverted read of it adds nothing; the size cost
    // does not fall back to the other phase.
    uint32_t x = driven(5, 7), y = driven(100, 100), z = net(), w = driven(5, 0);
    // A root ends the cone: its driver's cost belongs to another cover. If y were followed, the
    // case with the constants would come to 109 instead of 9.
    lrsNetRoot(y, 1);
    struct Case {
        const char *name;
        std::vector<In> ins;
        // With level minimization on, the consumed nets are left out and only the own cost of 9
        // remains, although the same two inputs cost 9 + 5 + 5 = 19 in the normal mode.
        uint32_t minLevel;
        uint16_t expected;
    } cases[] = {
        {"positive phase", {{LR_PT_B1, x, 0}}, 0, 14},
        {"negative phase", {{LR_PT_B1, x, 1}}, 0, 16},
        {"read twice in one phase", {{LR_PT_B1, x, 0}, {LR_PT_C1, x, 0}}, 0, 14},
        {"both phases: the first input counts", {{LR_PT_B1, x, 1}, {LR_PT_C1, x, 0}}, 0, 16},
        {"root and constants", {{LR_PT_B1, y, 0}, {LR_PT_C1, lrGndNet, 0}, {LR_PT_D1, lrVccNet, 0}}, 0, 9},
        {"no driver", {{LR_PT_B1, z, 0}}, 0, 9},
        {"driver without the phase read", {{LR_PT_B1, w, 1}}, 0, 9},
        {"two nets", {{LR_PT_B1, x, 0}, {LR_PT_C1, w, 0}}, 0, 19},
        {"level minimization", {{LR_PT_B1, x, 0}, {LR_PT_C1, w, 0}}, 1, 9},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        lrMinLevelMode = k.minLevel;
        EXPECT_EQ(lrCoverSizeCost(cover(LR_PT_OZ, k.ins)), k.expected);
    }
}

TEST_F(CoverCosts, PortToPortDelayByUnateness)
{
    struct Case {
        uint32_t from;
        // Selects the delays that are averaged: 0 takes the eight values (36 / 8 = 4.5), 1 takes
        // FR and RF (10 / 4 = 2.5), 2 takes FF and RR (26 / 4 = 6.5).
        uint16_t unate;
        float expected;
    } cases[] = {
        {LR_PT_A1, 0, 36.0f / 8}, /* all eight values */
        {LR_PT_A3, 1, 10.0f / 4}, /* FR and RF */
        {LR_PT_A5, 2, 26.0f / 4}, /* FF and RR */
    };
    for (const Case &k : cases) {
        // A different input port per case keeps the trails apart; two trails between the same
        // ports would leave it open which one the lookup finds.
        trail(k.from, LR_PT_OZ, k.unate);
        EXPECT_FLOAT_EQ(portPortDelay(k.from, LR_PT_OZ), k.expected) << "unate " << k.unate;
    }
    // B1 has a trail, but with a unateness outside 0 to 2, while C1 below has none. The two errors
    // therefore come from different checks.
    trail(LR_PT_B1, LR_PT_OZ, 3);
    /* the part's data is wrong: the flow is refused, the program goes on */
    EXPECT_EQ(errorText([] { portPortDelay(LR_PT_B1, LR_PT_OZ); }), "lr: portPortDelay: unknown unatness of the trail");
    /* a part without the trail the cost weighs refuses the flow naming the two port types */
    EXPECT_EQ(errorText([] { portPortDelay(LR_PT_C1, LR_PT_OZ); }),
              "lr: portPortDelay: no trail from port type 405 to port type 395");
}

/* Delays A1 -> OZ 2.5 and A3 -> OZ 6.5; each net estimated at 0.5. */
TEST_F(CoverCosts, TimeCostIsTheLatestArrival)
{
    // Unateness 1 averages 1, 2, 3 and 4 to 2.5; unateness 2 on the next trail averages 5, 6, 7
    // and 8 to 6.5.
    trail(LR_PT_A1, LR_PT_OZ, 1);
    trail(LR_PT_A3, LR_PT_OZ, 2);
    lrNetDelayOffset = 0.5f;
    // A net is estimated at the offset plus this coefficient for each load port. The ports of a
    // test cover are not block ports, so the nets in the table have no load and stay at 0.5.
    lrNetDelayCoeff = 0.25f;
    uint32_t r = net(), x = driven(1, 1, 4.0f, 9.0f), p = driven(1, 0, 4.0f), z = net();
    lrsNetRoot(r, 1);
    // For a root the stored arrival takes the place of the driver's cover time, so r contributes
    // 3.0 without having a driver.
    lrsNetEquivArr(r, 3.0f);
    struct Case {
        const char *name;
        std::vector<In> ins;
        // An input adds port delay, net estimate and arrival, and the largest sum wins: in the
        // last case r gives 6.0 and p gives 11.0, so 11.0 is expected. Constants and driverless
        // nets contribute no arrival, and -100000 is what remains when no input does. Unlike the
        // size cost, an inverted read of p falls back to its positive cover.
        float expected;
    } cases[] = {
        {"only constants", {{LR_PT_A1, lrGndNet, 0}, {LR_PT_A3, lrVccNet, 0}}, -100000.0f},
        {"no inputs", {}, -100000.0f},
        {"root: its arrival", {{LR_PT_A1, r, 0}}, 2.5f + 0.5f + 3.0f},
        {"positive cover", {{LR_PT_A1, x, 0}}, 2.5f + 0.5f + 4.0f},
        {"negative cover", {{LR_PT_A1, x, 1}}, 2.5f + 0.5f + 9.0f},
        {"negative read, only a positive cover", {{LR_PT_A1, p, 1}}, 2.5f + 0.5f + 4.0f},
        {"no driver", {{LR_PT_A1, z, 0}}, -100000.0f},
        {"the latest of two", {{LR_PT_A1, r, 0}, {LR_PT_A3, p, 0}}, 6.5f + 0.5f + 4.0f},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_FLOAT_EQ(lrCoverTimeCost(cover(LR_PT_OZ, k.ins)), k.expected);
    }
    /* the load ports of the input net raise its estimate */
    in(block(), LR_PT_A1, r);
    // Two load ports raise the estimate of r from 0.5 to 0.5 + 2 * 0.25 = 1.0, so the same cover
    // now arrives at 6.5 instead of 6.0.
    in(block(), LR_PT_A1, r);
    EXPECT_FLOAT_EQ(lrCoverTimeCost(cover(LR_PT_OZ, {{LR_PT_A1, r, 0}})), 2.5f + 1.0f + 3.0f);
}

TEST_F(CoverCosts, BetterCoverRule)
{
    struct Side {
        uint16_t size;
        float time;
        int inputs; /* inputs on a non-constant net; each side also has one on GND */
    };
    struct Case {
        // Under the size goal the order is size, then input count. Under the delay goal it is
        // time, then size, then input count. A candidate equal in the compared figures loses.
        bool sizeGoal;
        Side cand, inc;
        bool better;
    } cases[] = {
        {true, {3, 9.0f, 2}, {4, 1.0f, 1}, true},   /* size goal: smaller size */
        {true, {5, 1.0f, 1}, {4, 9.0f, 2}, false},
        {true, {4, 1.0f, 2}, {4, 9.0f, 2}, false},  /* time ignored; a tie keeps the incumbent */
        {true, {4, 1.0f, 1}, {4, 1.0f, 2}, true},   /* fewer inputs */
        {false, {9, 1.0f, 2}, {4, 2.0f, 1}, true},  /* delay goal: smaller time first */
        {false, {1, 3.0f, 1}, {4, 2.0f, 2}, false},
        {false, {3, 2.0f, 2}, {4, 2.0f, 1}, true},  /* equal time: smaller size */
        {false, {5, 2.0f, 1}, {4, 2.0f, 2}, false},
        {false, {4, 2.0f, 1}, {4, 2.0f, 2}, true},  /* then fewer inputs */
        {false, {4, 2.0f, 2}, {4, 2.0f, 2}, false},
    };
    auto make = [&](const Side &s) {
        std::vector<In> ins{{LR_PT_A2, lrGndNet, 0}};
        for (int i = 0; i < s.inputs; i++) ins.push_back({LR_PT_A1, net(), 0});
        uint32_t c = cover(LR_PT_AZ, ins);
        // The costs are written straight into the cover, so the comparison depends on the table
        // and needs neither trails nor driver covers.
        lrsCoverSizeCost(c, s.size);
        lrsCoverTimeCost(c, s.time);
        return c;
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << "goal " << k.sizeGoal << " sizes " << k.cand.size << " " << k.inc.size
                                        << " times " << k.cand.time << " " << k.inc.time);
        uint32_t cand = make(k.cand), inc = make(k.inc);
        EXPECT_EQ(lrIsBetterCover(cand, inc, k.sizeGoal), k.better);
        // This call frees the losing cover, so the plain comparison above has to come first, while
        // both covers still exist. The pair is rebuilt for each case for the same reason.
        uint32_t kept = lrKeepBetterCover(cand, inc, k.sizeGoal);
        EXPECT_EQ(kept, k.better ? cand : inc);
        // Ownership of both covers passes to the call: the loser must be gone and the winner still
        // live, whichever side it came from.
        EXPECT_FALSE(lrTestIsLive(lrClassCover, k.better ? inc : cand));
        EXPECT_TRUE(lrTestIsLive(lrClassCover, kept));
    }
    uint32_t only = make({4, 2.0f, 1});
    // lr0Cover stands for having no cover yet. A real cover beats it under either goal and from
    // either side, so a search can start from lr0Cover without a special case.
    EXPECT_TRUE(lrIsBetterCover(only, lr0Cover, true));
    EXPECT_EQ(lrKeepBetterCover(only, lr0Cover, false), only);
    EXPECT_EQ(lrKeepBetterCover(lr0Cover, only, false), only);
    EXPECT_TRUE(lrTestIsLive(lrClassCover, only));
}

TEST_F(CoverCosts, PhaseOfANetIsFixed)
{
    struct Case {
        uint16_t flags; /* Net Flags: 0x02 coverable, 0x100 phase forced */
        bool pos, neg;
        // True when the phase is fixed. A net is free only if it is coverable, not forced and has
        // both phase covers; dropping 0x02, adding 0x100 or removing one cover makes the result
        // true. The extra 0x08 in 0x0A does not change it.
        bool needs;
    } cases[] = {
        {0x02, true, true, false}, {0x00, true, true, true},   {0x102, true, true, true},
        {0x02, false, true, true}, {0x02, true, false, true}, {0x0A, true, true, false},
    };
    for (const Case &k : cases) {
        uint32_t n = driven(k.pos ? 1 : 0, k.neg ? 1 : 0);
        lrsNetFlags(n, k.flags);
        EXPECT_EQ(lrtNetNeedsCover(n), k.needs) << "flags " << k.flags << " covers " << k.pos << k.neg;
    }
}

TEST_F(CoverCosts, ConstantCovers)
{
    for (uint32_t value : {0u, 1u})
        for (bool sizeGoal : {true, false}) {
            SCOPED_TRACE(testing::Message() << "value " << value << " size goal " << sizeGoal);
            uint32_t n = net(), c = lrCreateConstCover(n, value, sizeGoal);
            EXPECT_EQ(lrgCoverUsage(c), LR_A);
            EXPECT_EQ(lrgCPortType(lrfCoverOutCPort(c)), (uint32_t)LR_PT_AZ);
            EXPECT_EQ(lroNetCPort(lrfCoverOutCPort(c)), n);
            uint32_t first = lrfCoverCPort(c);
            // The constant 0 needs an input at GND to pull the AND low. The constant 1 is the AND
            // without inputs, so its port list must be empty.
            if (value == 0) {
                ASSERT_TRUE(lrtCPortExists(first));
                EXPECT_EQ(lrgCPortType(first), (uint32_t)LR_PT_A1);
                EXPECT_EQ(lroNetCPort(first), lrGndNet);
                EXPECT_FALSE(lrtCPortExists(lrnCoverCPort(first)));
            } else {
                EXPECT_FALSE(lrtCPortExists(first));
            }
            EXPECT_EQ(lrgCoverSizeCost(c), 3u);
            // The size goal leaves the time at -1. The delay goal stores 0, not the -100000 that
            // lrCoverTimeCost gives for a cover fed by constants alone.
            EXPECT_FLOAT_EQ(lrgCoverTimeCost(c), sizeGoal ? -1.0f : 0.0f);
        }
}

TEST_F(CoverCosts, BlockCoverMirrorsTheBlock)
{
    struct Case {
        // The AND count follows from the usage bits, one for LR_A and one for LR_F: A with F and O
        // gives 2, N alone gives 0.
        uint16_t usage, ands;
    } cases[] = {{LR_A | LR_F | LR_O, 2}, {LR_F | LR_N, 1}, {LR_A, 1}, {LR_N, 0}};
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << "usage " << k.usage);
        uint32_t b = block(1, k.usage), o = net(), a = net(), f = net();
        out(b, LR_PT_OZ, o);
        uint32_t pa = in(b, LR_PT_A1, a), pf = in(b, LR_PT_F3, f);
        uint32_t c = lrCreateBlockCover(b);
        EXPECT_EQ(lrgCoverUsage(c), k.usage);
        EXPECT_EQ(lrgCoverNumAnds(c), k.ands);
        EXPECT_EQ(lrgCoverNumCobls(c), 1u);
        EXPECT_EQ(lroBlockCobl(lrfCoverCobl(c)), b);
        EXPECT_EQ(lrgCPortType(lrfCoverOutCPort(c)), (uint32_t)LR_PT_OZ);
        EXPECT_EQ(lroNetCPort(lrfCoverOutCPort(c)), o);
        std::vector<std::pair<uint32_t, uint32_t>> ins;
        for (uint32_t p = lrfCoverCPort(c); lrtCPortExists(p); p = lrnCoverCPort(p)) {
            EXPECT_EQ(lrgCPortInv(p), 0u);
            ins.push_back({lrgCPortType(p), lroNetCPort(p)});
        }
        // Two entries show that the output port is kept out of the input list. The search that
        // follows does not depend on the order in which the inputs were copied.
        EXPECT_EQ(ins.size(), 2u);
        for (uint32_t p : {pa, pf})
            EXPECT_NE(std::find(ins.begin(), ins.end(), std::make_pair(lrgPortType(p), lroNetPort(p))), ins.end());
        // The new cover is not costed: size 0 and time -1 stay until a caller stores real figures.
        EXPECT_EQ(lrgCoverSizeCost(c), 0u);
        EXPECT_FLOAT_EQ(lrgCoverTimeCost(c), -1.0f);
    }
    // A block cover needs exactly one output port on the block. The first block has an input but
    // no output, the second gets two outputs, and each trips its own assertion.
    uint32_t none = block(1, LR_A), two = block(1, LR_A);
    in(none, LR_PT_A1, net());
    EXPECT_LR_ASSERT(lrCreateBlockCover(none), "lrtPortExists(port)");
    EXPECT_UT_ASSERT_HAS(lrCreateBlockCover(none), "Assertion failed in file lr\\lrcover");
    out(two, LR_PT_AZ, net());
    out(two, LR_PT_FZ, net());
    EXPECT_LR_ASSERT(lrCreateBlockCover(two), "!lrtPortExists(lrnBlockOutPort(port))");
}

} // namespace
