/*
** kept_setup_test.cpp -- a set-up that brings the one before up to date
** gives what a whole build gives, step after step, and makes the whole
** graph again where a loop could be met, finding what changed by a walk of
** every port or, with change notes, from the notes.  Check mode is on
** throughout: each set-up is made again record by record and compared
** (flags, Ignore, Slack, time objects, the ports' and nets' trail lists),
** and with notes every change is checked to have been noted.
**
**   clock pad -> clk (user clock 10.0) -> QC of R1, R2, R3
**   R1.QZ -> a -> G1.A1, G4.A1;  G1.AZ -> b -> G2.A1;  G2.AZ -> m -> R2.QD
**   R2.QZ -> e -> G3.A1;  G3.AZ -> f -> R3.QD;  G4.AZ -> k (no load)
*/
#include "adgraphfixture.h"

#include <functional>

#include "ad/adslack.h"

namespace {

class KeptSetup : public AdCheckedGraphTest, public ::testing::WithParamInterface<bool> {
protected:
    uint32_t clk = 0, a = 0, b = 0, m = 0, e = 0, f = 0, k = 0;
    std::vector<uint32_t> r1, g1, g2, r2, g3, r3, g4;

    void SetUp() override
    {
        AdCheckedGraphTest::SetUp();
        if (HasFatalFailure()) return;
        adTrackChanges(GetParam());
        clk = adBuildNet(r.clk);
        a = adBuildNet(r.d);
        b = adBuildNet(r.q);
        m = adBuildNet(AD_NONE);
        e = adBuildNet(r.gclk);
        f = adBuildNet(AD_NONE);
        k = adBuildNet(AD_NONE);
        clockPad(clk);
        r1 = reg(AD_NONE, clk, a);
        g1 = block({{"A1", AD_DIR_IN, a}, {"AZ", AD_DIR_OUT, b}});
        g2 = block({{"A1", AD_DIR_IN, b}, {"AZ", AD_DIR_OUT, m}});
        r2 = reg(m, clk, e);
        g3 = block({{"A1", AD_DIR_IN, e}, {"AZ", AD_DIR_OUT, f}});
        r3 = reg(f, clk, AD_NONE);
        g4 = block({{"A1", AD_DIR_IN, a}, {"AZ", AD_DIR_OUT, k}});
        userClock(r.clk, 10.0f);
        for (uint32_t n : {clk, a, b, m, e, f, k}) netDelay(n, 0.25f);
    }
    /* Net changes made through the record fields, noted. */
    static void attach(uint32_t net, uint32_t port)
    {
        adAttachADNetADPort(net, port);
        adNotePortChanged(port);
    }
    static void detach(uint32_t net, uint32_t port)
    {
        adDetachADNetADPort(net, port);
        adNotePortChanged(port);
    }
    /* One set-up: whether it brought the one before up to date, and that it
       matched the record-by-record build. */
    static bool setup()
    {
        uint32_t kept = adKeptSetups;
        adInitConstraints();
        EXPECT_EQ(adSetupMismatches, 0u);
        /* every trail standing is in its target's list: none left over */
        uint32_t listed = 0;
        for (uint32_t p = adArrivalDepartureBlock.ADPortFirst; p != AD_NONE; p = adnADPort_(p))
            for (uint32_t t = adfADPortPreTrail(p); t != AD_NONE; t = adnADPortPreTrail(t)) listed++;
        EXPECT_EQ(trailCount(), listed);
        return adKeptSetups != kept;
    }
    static float slack(uint32_t port)
    {
        adTimingDrivenCalc();
        return adgADPortSlack(port);
    }
};

} // namespace

TEST_P(KeptSetup, StepsGiveTheWholeBuildAndALoopMakesTheWholeGraph)
{
    EXPECT_FALSE(setup()); /* the first is a whole build */
    EXPECT_NE(arc(r1[2], g1[0]), AD_NONE);
    EXPECT_EQ(arc(r1[2], g4[0]), AD_NONE); /* dead branch pruned */

    EXPECT_TRUE(setup()); /* nothing changed */

    /* a net delay: the path's slack follows */
    float before = slack(r2[0]);
    netDelay(b, 1.25f);
    EXPECT_TRUE(setup());
    EXPECT_FLOAT_EQ(slack(r2[0]), before - 1.0f);

    /* G2 and its net dropped and made again on the ids they gave back */
    adDestroyADBlock(adoADBlockADPort(g2[0]));
    adDestroyADNet(m);
    m = adBuildNet(AD_NONE);
    g2 = block({{"A1", AD_DIR_IN, b}, {"AZ", AD_DIR_OUT, m}});
    attach(m, r2[0]);
    netDelay(m, 0.25f);
    EXPECT_TRUE(setup());
    EXPECT_NE(arc(g2[1], r2[0]), AD_NONE);

    /* the dead branch gets a register: its arcs survive now */
    auto r4 = reg(k, clk, AD_NONE);
    netDelay(k, 0.5f);
    netDelay(clk, 0.25f);
    EXPECT_TRUE(setup());
    EXPECT_NE(arc(r1[2], g4[0]), AD_NONE);
    EXPECT_NE(arc(g4[1], r4[0]), AD_NONE);

    /* and loses it again */
    adDestroyADBlock(adoADBlockADPort(r4[0]));
    EXPECT_TRUE(setup());
    EXPECT_EQ(arc(r1[2], g4[0]), AD_NONE);

    /* R2's data input taken off its net and put back: the net's trail goes
       and comes again */
    detach(m, r2[0]);
    EXPECT_TRUE(setup());
    EXPECT_EQ(adfADNetTrail(m), AD_NONE);
    attach(m, r2[0]);
    EXPECT_TRUE(setup());
    EXPECT_NE(arc(g2[1], r2[0]), AD_NONE);
    /* and the net left with no port at all, then given both again */
    detach(m, r2[0]);
    detach(m, g2[1]);
    EXPECT_TRUE(setup());
    EXPECT_EQ(adfADNetTrail(m), AD_NONE);
    attach(m, g2[1]);
    attach(m, r2[0]);
    EXPECT_TRUE(setup());
    EXPECT_NE(arc(g2[1], r2[0]), AD_NONE);

    /* G1 fed from a net nothing drives: G2's arcs lose their start point
       (their backward reach stays); G1 fed from R1 again */
    uint32_t loose = adBuildNet(AD_NONE);
    adDestroyADBlock(adoADBlockADPort(g1[0]));
    g1 = block({{"A1", AD_DIR_IN, loose}, {"AZ", AD_DIR_OUT, b}});
    EXPECT_TRUE(setup());
    EXPECT_EQ(arc(g2[0], g2[1]), AD_NONE);
    EXPECT_EQ(arc(g2[1], r2[0]), AD_NONE);
    adDestroyADBlock(adoADBlockADPort(g1[0]));
    g1 = block({{"A1", AD_DIR_IN, a}, {"AZ", AD_DIR_OUT, b}});
    EXPECT_TRUE(setup());
    EXPECT_NE(arc(g2[1], r2[0]), AD_NONE);

    /* logic fed from a pad (a start point no clock spread starts from) to a
       register, with a load that leads nowhere: only the backward spread
       reaches that logic, the dead load not at all; a second input from R1
       brings the forward spread through both gates to the dead load,
       though no trail after the first gate changes */
    uint32_t d2 = adBuildNet(AD_NONE), x = adBuildNet(AD_NONE), h1 = adBuildNet(AD_NONE), h2 = adBuildNet(AD_NONE);
    clockPad(d2);
    auto gh1 = block({{"A1", AD_DIR_IN, d2}, {"A2", AD_DIR_IN, x}, {"AZ", AD_DIR_OUT, h1}});
    auto gh2 = block({{"A1", AD_DIR_IN, h1}, {"AZ", AD_DIR_OUT, h2}});
    reg(h2, clk, AD_NONE);
    auto dead = block({{"A1", AD_DIR_IN, h2}, {"AZ", AD_DIR_OUT, AD_NONE}});
    for (uint32_t n : {clk, d2, h1, h2}) netDelay(n, 0.25f);
    EXPECT_TRUE(setup());
    EXPECT_NE(arc(gh2[0], gh2[1]), AD_NONE);
    EXPECT_EQ(adfADPortTimeObj(dead[0]), AD_NONE);
    uint32_t timesBefore = adKeptTimesSetups;
    detach(x, gh1[1]);
    attach(a, gh1[1]);
    netDelay(a, 0.25f);
    EXPECT_TRUE(setup());
    EXPECT_EQ(adKeptTimesSetups, timesBefore + 1);
    EXPECT_NE(adfADPortTimeObj(dead[0]), AD_NONE);

    /* a gate closing a loop through G3: the whole graph, cut as the whole
       walk cuts it; the set-up after is whole again, the next one kept */
    auto g5 = block({{"A1", AD_DIR_IN, f}, {"A2", AD_DIR_IN, a}, {"AZ", AD_DIR_OUT, e}});
    netDelay(f, 0.25f);
    netDelay(a, 0.25f);
    EXPECT_FALSE(setup());
    EXPECT_TRUE(adgADPortIsStartPoint(g5[0]) || adgADPortIsStartPoint(g3[0]));
    EXPECT_FALSE(setup());
    EXPECT_TRUE(setup());

    /* a block destroyed with its trails and made again the same, on the
       same ids: its arcs are made again */
    adDestroyADBlock(adoADBlockADPort(g1[0]));
    g1 = block({{"A1", AD_DIR_IN, a}, {"AZ", AD_DIR_OUT, b}});
    EXPECT_TRUE(setup());
    EXPECT_NE(arc(g1[1], g2[0]), AD_NONE);
}

INSTANTIATE_TEST_SUITE_P(Finding, KeptSetup, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &i) { return i.param ? "FromNotes" : "ByAWalk"; });

/* Random steps on a random design of gates and registers, each block driving a net of its own (or none)
   and taking its inputs from any net, two pads' among them (loops included): blocks dropped and made again (on the ids they
   gave back), load ports moved to other nets (a register's clock input off the clock and back), net
   delays changed; every set-up matches the record-by-record build, trails and time objects alike. */
TEST_P(KeptSetup, RandomStepsGiveTheWholeBuild)
{
    uint32_t seed = 12345;
    auto rnd = [&seed](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    std::vector<uint32_t> nets{a, b, m, e, f, k};
    /* a block: a gate on up to three input nets, or a register */
    struct Made {
        std::vector<uint32_t> ports;
        bool reg;
    };
    std::vector<Made> made;
    /* two pads feeding data nets: start points no clock spread starts from */
    for (int i = 0; i < 2; i++) {
        uint32_t d = adBuildNet(AD_NONE);
        clockPad(d);
        nets.push_back(d);
    }
    auto make = [&](void) {
        /* each block drives a net of its own, or none (a register's output
           or a gate leading nowhere) */
        uint32_t out = rnd(5) == 0 ? AD_NONE : adBuildNet(AD_NONE);
        if (rnd(4) == 0) {
            made.push_back({reg(nets[rnd((uint32_t)nets.size())], clk, out), true});
            if (out != AD_NONE) nets.push_back(out);
        } else {
            const char *ins[] = {"A1", "A2", "A3"};
            std::vector<AdPin> pins;
            uint32_t n = 1 + rnd(3);
            std::vector<uint32_t> ports;
            uint32_t blk = adNewADBlock(AD_NONE16, 0);
            for (uint32_t i = 0; i < n; i++) {
                uint32_t p = adNewADPort(blk, routedMport("LOGIC", ins[i]), AD_DIR_IN);
                adAttachADNetADPort(nets[rnd((uint32_t)nets.size())], p);
                ports.push_back(p);
            }
            uint32_t z = adNewADPort(blk, routedMport("LOGIC", "AZ"), AD_DIR_OUT);
            if (out != AD_NONE) {
                adAttachADNetADPort(out, z);
                nets.push_back(out);
            }
            ports.push_back(z);
            made.push_back({ports, false});
        }
    };
    for (int i = 0; i < 24; i++) make();
    for (uint32_t n : nets) netDelay(n, 0.25f);
    ASSERT_TRUE(UT_PROTECT([] { setup(); })) << testLastMessage();
    uint32_t kept = 0, steps = 0, times = adKeptTimesSetups;
    for (; steps < 300 && !HasFailure(); steps++) {
        SCOPED_TRACE(steps);
        switch (rnd(5)) {
        case 0: { /* a block dropped and another made */
            size_t i = rnd((uint32_t)made.size());
            adDestroyADBlock(adoADBlockADPort(made[i].ports[0]));
            made.erase(made.begin() + (long)i);
            make();
            break;
        }
        case 1: { /* a port off its net, onto another */
            const Made &x = made[rnd((uint32_t)made.size())];
            uint32_t p = x.ports[rnd((uint32_t)x.ports.size() - 1)]; /* an input */
            if (adoADNetADPort(p) != AD_NONE) detach(adoADNetADPort(p), p);
            /* a register's clock input goes back to the clock as often as not */
            bool clock = adgADPortoMport(p) == routedMport("LOGIC", "QC") && rnd(2) == 0;
            attach(clock ? clk : nets[rnd((uint32_t)nets.size())], p);
            break;
        }
        case 2: /* a net delay */
            netDelay(nets[rnd((uint32_t)nets.size())], 0.05f * (float)(1 + rnd(20)));
            break;
        case 3: /* two changes at once */
            make();
            netDelay(nets[rnd((uint32_t)nets.size())], 0.5f);
            break;
        default: /* nothing */
            break;
        }
        bool was = false;
        ASSERT_TRUE(UT_PROTECT([&] { was = setup(); })) << testLastMessage();
        kept += was;
    }
    EXPECT_EQ(steps, 300u);
    EXPECT_GT(kept, 200u) << "most steps bring the set-up before up to date";
    EXPECT_GT(adKeptTimesSetups - times, 40u) << "and many its time objects too";
    size_t trails = 0;
    for (uint32_t t = adArrivalDepartureBlock.TrailFirst; t != AD_NONE; t = adnTrail_(t)) trails++;
    EXPECT_GT(trails, 0u);
}

/* A register whose output drives the ground net, put in by a step after
   two set-ups that kept their time objects: the whole set-up walks that
   net forward like any register's, so the step's time objects are set up
   whole (a spread of the kept ones never walks a supply net); the check
   mode compares them with the record-by-record build. */
TEST_P(KeptSetup, ARegisterOnASupplyNetSetsUpTheTimeObjectsWhole)
{
    uint32_t gnd = adBuildNet(r.gnd);
    auto tied = block({{"A1", AD_DIR_IN, gnd}, {"A2", AD_DIR_IN, e}, {"AZ", AD_DIR_OUT, k}});
    reg(k, clk, AD_NONE);
    netDelay(k, 0.25f);
    EXPECT_FALSE(setup());
    uint32_t times = adKeptTimesSetups;
    EXPECT_TRUE(setup());
    EXPECT_EQ(adKeptTimesSetups, times + 1) << "the design without it keeps its time objects";
    auto r5 = reg(a, clk, gnd);
    netDelay(a, 0.25f);
    netDelay(clk, 0.25f);
    EXPECT_TRUE(setup());
    EXPECT_EQ(adKeptTimesSetups, times + 1);
    EXPECT_NE(adfADPortTimeObj(tied[0]), AD_NONE);
    EXPECT_EQ(adSetupMismatches, 0u);
}

/* The debug lines are a view of the set-up that runs: with them on, a
   set-up after the first still brings the one before up to date, and the
   lines name the trails that build made (the pruned dead branch none). */
TEST_P(KeptSetup, DebugLinesNameTheTrailsOfTheSetUpThatRuns)
{
    adDebug = 1;
    std::string log = testFolder() + "/kept_debug.log";
    std::remove(log.c_str());
    utSetLogFile(log.c_str());
    EXPECT_FALSE(setup());
    std::string text = testReadFile(log);
    auto count = [&text](const std::string &what) {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
        return n;
    };
    size_t netLines = count("Status: Built ADNet trail "), blockLines = count("Status: Block "), netTrails = 0,
           blockTrails = 0;
    for (uint32_t t = adArrivalDepartureBlock.TrailFirst; t != AD_NONE; t = adnTrail_(t))
        (adoADNetTrail(t) != AD_NONE ? netTrails : blockTrails)++;
    EXPECT_EQ(arc(r1[2], g4[0]), AD_NONE);
    EXPECT_EQ(netLines, netTrails);
    EXPECT_EQ(blockLines, blockTrails);
    EXPECT_TRUE(setup());
    netDelay(b, 1.25f);
    EXPECT_TRUE(setup());
    adDebug = 0;
}

/* A change at most ports (every net delay) makes the whole graph: bringing
   the set-up before up to date would cost more; the step after is kept. */
TEST_P(KeptSetup, AChangeAtMostPortsMakesTheWholeGraph)
{
    /* loads enough that the net delays are at most of the ports */
    for (int i = 0; i < 3; i++)
        block({{"A1", AD_DIR_IN, a}, {"A2", AD_DIR_IN, a}, {"A3", AD_DIR_IN, a}, {"A4", AD_DIR_IN, a},
               {"A5", AD_DIR_IN, a}, {"AZ", AD_DIR_OUT, AD_NONE}});
    EXPECT_FALSE(setup());
    EXPECT_TRUE(setup());
    for (uint32_t n : {clk, a, b, m, e, f, k}) netDelay(n, 0.5f);
    EXPECT_FALSE(setup());
    netDelay(b, 0.75f);
    EXPECT_TRUE(setup());
}

/* A net delay set without its change note: a walk of every port finds it;
   with notes check mode finds the note missing, counts it and makes the
   whole graph (with FENNIC_AD_CHECK_SETUP set it ends the program). */
TEST_P(KeptSetup, AChangeWithoutItsNoteIsFoundInCheckMode)
{
    if (GetParam() && getenv("FENNIC_AD_CHECK_SETUP") != nullptr) GTEST_SKIP() << "a missed note ends the program";
    EXPECT_FALSE(setup());
    EXPECT_TRUE(setup());
    float before = slack(r2[0]);
    adsADPortNetDelay(g2[0], 1.25f);
    uint32_t kept = adKeptSetups;
    adInitConstraints();
    EXPECT_EQ(adKeptSetups - kept, GetParam() ? 0u : 1u);
    EXPECT_EQ(adSetupMismatches, GetParam() ? 1u : 0u);
    EXPECT_FLOAT_EQ(slack(r2[0]), before - 1.0f);
}

/* A bidirectional pad's direction set again without a note (as the
   directions follow the IE net): its flags follow from the direction, so
   every set-up looks at it again, and its block's arcs follow. */
TEST_P(KeptSetup, APadWhoseDirectionChangedIsLookedAtWithoutANote)
{
    uint16_t ipm = mcellMport(DB_MCELL_BIDIR, "IP"), izm = mcellMport(DB_MCELL_BIDIR, "IZ");
    ASSERT_NE(ipm, db0Mport);
    ASSERT_NE(izm, db0Mport);
    if (dbqTrailStartStop(ipm, izm) == db0Trail) dbBuildTrail(ipm, izm, 2, 0.2f, 0.2f);
    uint32_t pn = adBuildNet(AD_NONE), pm = adBuildNet(AD_NONE);
    uint32_t padBlock = adNewADBlock(AD_NONE16, 0);
    uint32_t ip = adNewADPort(padBlock, ipm, AD_DIR_IN), iz = adNewADPort(padBlock, izm, AD_DIR_OUT);
    adAttachADNetADPort(pn, iz);
    auto g = block({{"A1", AD_DIR_IN, pn}, {"AZ", AD_DIR_OUT, pm}});
    reg(pm, clk, AD_NONE);
    for (uint32_t n : {pn, pm, clk}) netDelay(n, 0.25f);
    EXPECT_FALSE(setup());
    EXPECT_NE(arc(ip, iz), AD_NONE);
    EXPECT_TRUE(setup());
    adsADPortDirection(ip, AD_DIR_OUT);
    EXPECT_TRUE(setup());
    EXPECT_EQ(arc(ip, iz), AD_NONE);
    EXPECT_EQ(arc(iz, g[0]), AD_NONE);
    adsADPortDirection(ip, AD_DIR_IN);
    EXPECT_TRUE(setup());
    EXPECT_NE(arc(iz, g[0]), AD_NONE);
}

/* Without check mode (which makes every set-up again from nothing): the
   trails of the arcs a step drops are freed, none left standing outside
   the lists. */
TEST_P(KeptSetup, AStepFreesTheTrailsOfTheArcsItDrops)
{
    adCheckSetup = false;
    EXPECT_FALSE(setup());
    uint32_t before = trailCount();
    detach(m, r2[0]);
    EXPECT_TRUE(setup());
    EXPECT_LT(trailCount(), before); /* the branch to R2 pruned */
    attach(m, r2[0]);
    EXPECT_TRUE(setup());
    EXPECT_EQ(trailCount(), before);
    adDestroyADBlock(adoADBlockADPort(g3[0]));
    g3 = block({{"A1", AD_DIR_IN, e}, {"AZ", AD_DIR_OUT, f}});
    netDelay(e, 0.5f);
    EXPECT_TRUE(setup());
    EXPECT_EQ(trailCount(), before);
}

/* Steps that put in what makes the clock walks depend on their order, or
   what only the whole set-up's rules give objects to, each after two
   set-ups that kept their time objects: the step sets up its time objects
   whole, and check mode finds them as the record-by-record build makes
   them.  Each row on the design made afresh. */
TEST_P(KeptSetup, WhatTheKeptTimeObjectsCannotFollowSetsThemUpWhole)
{
    struct Row {
        const char *what;
        std::function<void()> step;
    };
    const Row rows[] = {
        {"a register output driving the clock's net",
         [this] {
             reg(a, clk, clk);
             netDelay(a, 0.25f);
             netDelay(clk, 0.25f);
         }},
        {"an input on the clock's net whose trail leads on to logic",
         [this] {
             uint32_t n = adBuildNet(AD_NONE);
             block({{"A1", AD_DIR_IN, clk}, {"AZ", AD_DIR_OUT, n}});
             reg(n, clk, AD_NONE);
             netDelay(clk, 0.25f);
             netDelay(n, 0.25f);
         }},
        {"a port of both directions",
         [this] {
             uint32_t n = adBuildNet(AD_NONE);
             block({{"A1", AD_DIR_BOTH, e}, {"AZ", AD_DIR_OUT, n}});
             reg(n, clk, AD_NONE);
             netDelay(e, 0.25f);
             netDelay(n, 0.25f);
             netDelay(clk, 0.25f);
         }},
        /* R2 keeps its arc in from QD (fed through G1, G2 from R1); with
           nothing driving the clock's net none comes from its clock input */
        {"the clock's pad dropped: a register with an arc in, none from its clock input",
         [this] {
             for (uint32_t x = adfADNetADPort(clk); x != AD_NONE; x = adnADNetADPort(x))
                 if (adgADPortDirection(x) == AD_DIR_OUT) {
                     adDestroyADBlock(adoADBlockADPort(x));
                     break;
                 }
             netDelay(clk, 0.25f);
         }},
        /* the write data is clocked by the write clock: the whole set-up
           gives it the clock and walks back from its net to the pad */
        {"a RAM's write data from a pad, its write clock on the clock's net",
         [this] {
             uint32_t d = adBuildNet(AD_NONE);
             clockPad(d);
             uint32_t ram = adNewADBlock(AD_NONE16, DB_MCELL_RAM);
             uint32_t wd = adNewADPort(ram, routedMport("RAM", "WD0"), AD_DIR_IN);
             uint32_t wclk = adNewADPort(ram, routedMport("RAM", "WCLK"), AD_DIR_IN);
             adAttachADNetADPort(d, wd);
             adAttachADNetADPort(clk, wclk);
             netDelay(d, 0.25f);
             netDelay(clk, 0.25f);
         }},
    };
    for (size_t i = 0; i < sizeof rows / sizeof rows[0]; i++) {
        SCOPED_TRACE(rows[i].what);
        if (i > 0) {
            TearDown();
            SetUp();
            ASSERT_FALSE(HasFatalFailure());
        }
        EXPECT_FALSE(setup());
        uint32_t times = adKeptTimesSetups;
        EXPECT_TRUE(setup());
        ASSERT_EQ(adKeptTimesSetups, times + 1) << "the design keeps its time objects";
        rows[i].step();
        EXPECT_TRUE(setup());
        EXPECT_EQ(adKeptTimesSetups, times + 1);
        EXPECT_EQ(adSetupMismatches, 0u);
    }
}
