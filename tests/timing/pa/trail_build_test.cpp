/*
** trail_build_test.cpp -- the path-analyzer run: the trails the run builds
** from the fragment netlist (both passes, the biases of the primitives,
** tied selects, negative cell delays), the classes of nets, and the runs
** that bad netlists end.
*/
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "db/dboptions.h"
#include "db/dbtables.h"
#include "pa/paddr.h"
#include "pa/padelay.h"
#include "pa/paends.h"
#include "pa/parun.h"
#include "testsupport.h"
#include "timingfixture.h"

namespace {

const float U = PAUNDEF;

class TrailBuild : public TimingTest {
protected:
    static uint32_t trailCount()
    {
        uint32_t count = 0;
        for (uint32_t tr = paPathAnalyzerBlock.TrailFirst; tr != PA_NONE; tr = panTrail_(tr)) count++;
        return count;
    }
};

struct TrailRow {
    const char *name;
    uint32_t TimingFixture::*pre, TimingFixture::*post;
    float v[10]; /* min RR RF FR FF, max RR RF FR FF, NetRise, NetFall */
};

void expectValue(float actual, float expected, const char *what, const char *row)
{
    if (expected == U)
        EXPECT_EQ(actual, U) << row << " " << what;
    else
        EXPECT_NEAR(actual, expected, 1e-5) << row << " " << what;
}

/* A trail's ten values against the row's: min RR RF FR FF, max RR RF FR
   FF, NetRise, NetFall. */
void expectTrailValues(uint32_t tr, const float want[10], const char *row)
{
    const float got[10] = {pagTrailMinRiseRise(tr), pagTrailMinRiseFall(tr), pagTrailMinFallRise(tr),
                           pagTrailMinFallFall(tr), pagTrailMaxRiseRise(tr), pagTrailMaxRiseFall(tr),
                           pagTrailMaxFallRise(tr), pagTrailMaxFallFall(tr), pagTrailNetRise(tr),
                           pagTrailNetFall(tr)};
    static const char *const what[10] = {"minRR", "minRF", "minFR", "minFF", "maxRR",
                                         "maxRF", "maxFR", "maxFF", "NetRise", "NetFall"};
    for (int i = 0; i < 10; i++) expectValue(got[i], want[i], what[i], row);
}

} // namespace

TEST_F(TrailBuild, TrailsHoldBothPassesOfEveryArcOfTheNetlist)
{
    paRun();
    EXPECT_EQ(paRunMode, PA_MODE_MAX);
    const TrailRow rows[] = {
        {"x->r1", &TimingFixture::x, &TimingFixture::r1, {.505f, U, U, .536f, .607f, U, U, .638f, .007f, .008f}},
        {"ck1->r1", &TimingFixture::ck1, &TimingFixture::r1, {.205f, U, U, .236f, .307f, U, U, .338f, .007f, .008f}},
        {"y->r2", &TimingFixture::y, &TimingFixture::r2, {.525f, U, U, .556f, .627f, U, U, .658f, .007f, .008f}},
        {"ck2->r2", &TimingFixture::ck2, &TimingFixture::r2, {.225f, U, U, .256f, .327f, U, U, .358f, .007f, .008f}},
        {"a->x", &TimingFixture::a, &TimingFixture::x, {.105f, U, U, .136f, .157f, U, U, .188f, .007f, .008f}},
        /* inverting; the max RF cell delay is negative, so NetRise stays the min pass's */
        {"b->x", &TimingFixture::b, &TimingFixture::x, {U, .125f, .136f, U, U, U, .188f, U, .005f, .008f}},
        /* two primitives through the internal net i1: eight distinct values */
        {"a->z", &TimingFixture::a, &TimingFixture::z, {.46f, .47f, .49f, .50f, .78f, .79f, .75f, .76f, .07f, .08f}},
        {"r1->y", &TimingFixture::r1, &TimingFixture::y, {.125f, U, U, .156f, .177f, U, U, .208f, .007f, .008f}},
        {"z->y", &TimingFixture::z, &TimingFixture::y, {.135f, U, U, .166f, .187f, U, U, .218f, .007f, .008f}},
        /* the select's bias follows the data inputs' tie-offs: both */
        {"b->y", &TimingFixture::b, &TimingFixture::y, {.145f, .155f, .166f, .176f, .197f, .207f, .218f, .228f, .007f, .008f}},
        /* every min cell delay negative: the arc exists in the max pass only */
        {"a->n", &TimingFixture::a, &TimingFixture::n, {U, U, U, U, .207f, U, U, .238f, .007f, .008f}},
        {"a->p", &TimingFixture::a, &TimingFixture::p, {.055f, U, U, .086f, .077f, U, U, .108f, .007f, .008f}},
        {"w->p", &TimingFixture::w, &TimingFixture::p, {.065f, U, U, .096f, .087f, U, U, .118f, .007f, .008f}},
        {"p->w", &TimingFixture::p, &TimingFixture::w, {U, .055f, .066f, U, U, .107f, .118f, U, .007f, .008f}},
    };
    for (const TrailRow &row : rows) {
        uint32_t tr = paNetTrailFrom(t.*row.pre, t.*row.post);
        ASSERT_NE(tr, PA_NONE) << row.name;
        expectTrailValues(tr, row.v, row.name);
        EXPECT_EQ(pagTrailIsSzeb(tr), 0) << row.name;
        EXPECT_EQ(pagTrailIsAsync(tr), 0) << row.name;
    }
    /* nothing else: no trail into the constant k, none through the select
       tied away from r2, none from VCC or GND */
    EXPECT_EQ(trailCount(), sizeof rows / sizeof rows[0]);
    EXPECT_EQ(pafNetPreTrail(t.k), PA_NONE);
    EXPECT_EQ(paNetTrailFrom(t.r2, t.n), PA_NONE);
    EXPECT_EQ(pafNetPostTrail(t.routed.vcc), PA_NONE);
    EXPECT_EQ(pafNetPostTrail(t.routed.gnd), PA_NONE);
}

TEST_F(TrailBuild, TwoInputsOnOneNetShareOneTrailInBothPasses)
{
    /* G1's inverting input moved from b onto a: both of G1's inputs now
       make the arc a -> x, which holds the non-inverting input's RR and FF
       and the inverting one's RF and FR in each pass */
    uint32_t nlA = dbqNLNetNetlistNet(t.netlist, t.a);
    ASSERT_NE(nlA, db0NLNet);
    dbrNLNetNLPort(dboNLNetNLPort(t.g1B), t.g1B);
    dbiNLNetNLPort(nlA, t.g1B);
    paRun();
    uint32_t tr = paNetTrailFrom(t.a, t.x);
    ASSERT_NE(tr, PA_NONE);
    const float want[10] = {.105f, .125f, .136f, .136f, .157f, U, .188f, .188f, .007f, .008f};
    expectTrailValues(tr, want, "a->x");
    uint32_t intoX = 0;
    for (uint32_t p = pafNetPreTrail(t.x); p != PA_NONE; p = panNetPreTrail(p)) intoX++;
    EXPECT_EQ(intoX, 1u);
    EXPECT_EQ(paNetTrailFrom(t.b, t.x), PA_NONE);
}

TEST_F(TrailBuild, EachPassKeepsTheBetterOfTwoEdgesThroughAnInternalNet)
{
    /* the chain's first buffer given delays under which, in each pass, two
       of a -> z's accumulators come from i1 rising and two from i1 falling:
       the min pass keeps the smaller sum, the max pass the larger one */
    for (TimingPortDelay &d : timingDelays()) {
        if (d.port != t.chainIn) continue;
        const float min[6] = {0.30f, 0.20f, 0.32f, 0.40f, 0.05f, 0.06f};
        const float max[6] = {0.40f, 0.45f, 0.42f, 0.30f, 0.07f, 0.08f};
        std::copy(min, min + 6, d.v[0]);
        std::copy(max, max + 6, d.v[1]);
    }
    paRun();
    uint32_t tr = paNetTrailFrom(t.a, t.z);
    ASSERT_NE(tr, PA_NONE);
    /* min: i1 at .11 .12 .14 .15 (RR RF FR FF to z); RR .34 of i1 falling
       beats .41 of i1 rising, FR .43 of i1 rising beats .54; max: i1 at
       .23 .24 .26 .27, RR .71 of i1 falling beats .63, FR .65 of i1 rising
       beats .56; then a's net delays */
    const float want[10] = {.39f, .40f, .49f, .50f, .78f, .79f, .73f, .74f, .07f, .08f};
    expectTrailValues(tr, want, "a->z");
}

TEST_F(TrailBuild, NetsAreClassedByTheirPorts)
{
    paRun();
    const uint16_t both = PA_NET_START_BOUND | PA_NET_STOP_BOUND;
    for (uint32_t reg : {t.r1, t.r2}) {
        EXPECT_EQ(pagNetIsOnRamOrFF(reg), (uint32_t)PA_KIND_FF);
        EXPECT_EQ(pagNetFlags(reg), both);
        EXPECT_EQ(dbgNetEndType(reg), (uint32_t)FW_END_FLIP_FLOP);
    }
    for (uint32_t pad : {t.a, t.b, t.ck1, t.ck2}) {
        EXPECT_EQ(pagNetIsOnRamOrFF(pad), (uint32_t)PA_KIND_OTHER);
        EXPECT_EQ(pagNetFlags(pad), both);
    }
    EXPECT_EQ(pagNetFlags(t.x), 0);
    EXPECT_EQ(pagNetoCell(t.x), dbqCellName("L1_1"));
    EXPECT_EQ(pagNetoCell(t.y), dbqCellName("L2_1"));
    EXPECT_EQ(pagNetoCell(t.r2), dbqCellName("L1_2"));

    /* Debug bit 2: register outputs stop being boundaries, pads keep theirs */
    dbSetOptIntVal(dbqToolOfType(DB_TOOL_PATH_ANALYZER), "Debug", PA_DEBUG_NO_REGISTERS);
    paRun();
    EXPECT_EQ(pagNetFlags(t.r1), 0);
    EXPECT_EQ(pagNetIsOnRamOrFF(t.r1), (uint32_t)PA_KIND_FF);
    EXPECT_EQ(pagNetFlags(t.a), both);
}

TEST_F(TrailBuild, ARunStartsAfreshAndNoNetlistGivesNoTrails)
{
    paRun();
    uint32_t first = trailCount();
    paMarkPathStart(t.a);
    paRun();
    EXPECT_EQ(trailCount(), first);
    EXPECT_EQ(paPathAnalyzerBlock.EndFirst, PA_NONE);

    /* a loaded chip file has no pre-pack netlist: nets are classed, no trail */
    dbFragPrePackNetlist = db0Netlist;
    paRun();
    EXPECT_EQ(trailCount(), 0u);
    EXPECT_EQ(pagNetIsOnRamOrFF(t.r1), (uint32_t)PA_KIND_FF);
}

TEST_F(TrailBuild, BadNetlistsEndTheRun)
{
    dbsMNLPortUnate(timingBlockPort(t.blkGate, 1), 3);
    EXPECT_UT_EXIT(paRun(), "PA1023: findBias");

    dbsMNLPortUnate(timingBlockPort(t.blkGate, 1), 2);
    /* the chain's first primitive moved to another cell than its driver's */
    dbsNLInstCell(dboNLInstNLPort(t.chainIn), dbqCellName("L2_2"));
    EXPECT_UT_EXIT(paRun(), "PA1026: inPort and outPort from different cells");
}

TEST_F(TrailBuild, DebugBitOneDumpsEveryTrail)
{
    dbSetOptIntVal(dbqToolOfType(DB_TOOL_PATH_ANALYZER), "Debug", PA_DEBUG_DUMP_TRAILS);
    paRun();
    uint32_t tr = paNetTrailFrom(t.a, t.z);
    ASSERT_NE(tr, PA_NONE);
    std::string log = testReadCrLfText(utLogFileName);
    std::string dump = "Trail " + std::to_string(tr) + " a -> z:\n";
    size_t at = log.find(dump);
    ASSERT_NE(at, std::string::npos) << log;
    std::string lines = log.substr(at, 200);
    for (const char *line : {"\tmaxRR 0.78, maxRF 0.79\n", "\tmaxFR 0.75, maxFF 0.76\n", "\tminRR 0.46, minRF 0.47\n",
                             "\tminFR 0.49, minFF 0.50\n", "\tnetR 0.07, netF 0.08\n"})
        EXPECT_NE(lines.find(line), std::string::npos) << line << " in " << lines;
    /* one header line per trail */
    size_t headers = 0;
    for (size_t p = log.find("Trail "); p != std::string::npos; p = log.find("Trail ", p + 1)) headers++;
    EXPECT_EQ(headers, trailCount());
}
