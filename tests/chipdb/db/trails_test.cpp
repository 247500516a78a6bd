/*
** trails_test.cpp -- delay arithmetic, the filling, composing, merging and
** closing of timing trails on a small master-cell set, the delay getters,
** cell usage, cell counts, the utilization summary and fault coverage.
*/
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "cellfixture.h"
#include "db/dbbuilddesign.h"
#include "db/dbresource.h"
#include "db/dbtrails.h"

namespace {

/* The eight delay fields in the order RR, RF, FF, FR, max then min. */
struct Fields {
    // The first letter of a field name is the input edge and the second the output edge, so RF is
    // rising in, falling out. A negative value marks a field as none, meaning the trail has no
    // such edge pair.
    float max[4], min[4];
};

// Returns a copy, so fields taken before a fill or a merge do not follow it. Call it again after
// each step that changes the trail.
static Fields fieldsOf(uint32_t t)
{
    return {{dbgTrailRRmax(t), dbgTrailRFmax(t), dbgTrailFFmax(t), dbgTrailFRmax(t)},
            {dbgTrailRRmin(t), dbgTrailRFmin(t), dbgTrailFFmin(t), dbgTrailFRmin(t)}};
}

// Writes the fields past fillMinMaxInfo, so a test can give a trail values that no fill would
// make, such as a maximum that differs from its minimum.
static void setFields(uint32_t t, const float max[4], const float min[4])
{
    dbsTrailRRmax(t, max[0]);
    dbsTrailRFmax(t, max[1]);
    dbsTrailFFmax(t, max[2]);
    dbsTrailFRmax(t, max[3]);
    dbsTrailRRmin(t, min[0]);
    dbsTrailRFmin(t, min[1]);
    dbsTrailFFmin(t, min[2]);
    dbsTrailFRmin(t, min[3]);
}

// Checks the maximum and the minimum against the same four values, so it only suits trails where
// both agree; tests with differing ones compare the result of fieldsOf themselves. Being a macro,
// it reports a failure at the line of the test that uses it.
#define EXPECT_FIELDS(t, rr, rf, ff, fr)                      \
    do {                                                      \
        Fields f_ = fieldsOf(t);                              \
        const float want_[4] = {rr, rf, ff, fr};              \
        for (int i_ = 0; i_ < 4; i_++) {                      \
            EXPECT_FLOAT_EQ(f_.max[i_], want_[i_]) << "max " << i_; \
            EXPECT_FLOAT_EQ(f_.min[i_], want_[i_]) << "min " << i_; \
        }                                                     \
    } while (0)

// Counts by walking the list of all trail records, so a trail that was merged away or removed no
// longer counts.
static size_t countTrails(void)
{
    size_t n = 0;
    for (uint32_t t = dbMainBlock.TrailFirst; t != db0Trail; t = dbnTrail_(t))
        n++;
    return n;
}

/* Trails from the start to the stop master port. */
static std::vector<uint32_t> trailsBetween(uint16_t start, uint16_t stop)
{
    // Walks the start port's own list and filters by the stop port. Mode groups are not looked at,
    // so trails of different groups between the same ports are all returned.
    std::vector<uint32_t> found;
    for (uint32_t t = dbfMportStartTrail(start); t != db0Trail; t = dbnMportStartTrail(t))
        if (dboStopMportStopTrail(t) == stop)
            found.push_back(t);
    return found;
}

class TrailPrep : public CellFixture {
protected:
    void SetUp() override
    {
        // The database must be set up before the options, which are records in it.
        CellFixture::SetUp();
        dbBuildIntOpt(DB_TOOL_DELAY_MODELER, "Debug", 0, 0);
        // This load of 10 goes into the expected pad delays below: a resistance of 0.5 adds 0.5 *
        // 10 = 5.
        dbBuildFloatOpt(DB_TOOL_DELAY_MODELER, "OutPadCap", 10.0, 0);
    }
};

TEST(DelayArithmetic, NoneIsNegative)
{
    struct Row {
        float a, b, add, max, min, avg;
    };
    // A none operand makes a sum none, but minimum and average then take the other operand: -1 and
    // 3 give 3 for both. Zero is a real delay, so 0 and 5 average to 2.5. With both none the
    // result is still negative, which is what callers test for.
    const Row rows[] = {
        {-1, 3, -1, 3, 3, 3},
        {2, -1, -1, 2, 2, 2},
        {2, 4, 6, 4, 2, 3},
        {-1, -2, -1, -1, -2, -2},
        {0, 5, 5, 5, 0, 2.5},
    };
    for (const Row &r : rows) {
        EXPECT_FLOAT_EQ(dbAddDelays(r.a, r.b), r.add) << r.a << " " << r.b;
        EXPECT_FLOAT_EQ(dbMaxDelay(r.a, r.b), r.max) << r.a << " " << r.b;
        EXPECT_FLOAT_EQ(dbMinDelay(r.a, r.b), r.min) << r.a << " " << r.b;
        EXPECT_FLOAT_EQ(dbAvgDelay(r.a, r.b), r.avg) << r.a << " " << r.b;
    }
}

TEST_F(TrailPrep, FillByUnatenessAndStartPort)
{
    uint16_t logic = fxMcell(DB_MCELL_LOGIC, "LOGIC");
    uint16_t a1 = fxMport(logic, "A1", 1), qc = fxMport(logic, "QC", 1), az = fxMport(logic, "AZ", 2);
    uint16_t bidir = fxMcell(DB_MCELL_BIDIR, "BIDIR", 1);
    uint16_t ie = fxMport(bidir, "IE", 1), ip = fxMport(bidir, "IP", 3);
    fxIndex();
    struct Row {
        uint32_t family;
        uint16_t start, stop, unate;
        float rr, rf, ff, fr;
    };
    // The trail is built with 1 for a rising output and 2 for a falling one. Unateness 2 keeps the
    // edge (RR 1, FF 2), 1 inverts it (RF 2, FR 1) and 0 allows all four pairs. A clock input
    // keeps only the pairs that start with a rising edge. In the enable rows the input edge picks
    // the delay instead of the output edge.
    const Row rows[] = {
        {4, a1, az, 2, 1, -1, 2, -1},
        {4, a1, az, 1, -1, 2, -1, 1},
        {4, a1, az, 0, 1, 2, 2, 1},
        {4, qc, az, 0, 1, 2, -1, -1},    /* a clock input */
        {7, ie, ip, 0, 1, 2, 2, 1},
        {4, ie, ip, 0, 1, 1, 2, 2},      /* the enable's edges on the third families */
        {6, ie, ip, 0, 1, 1, 2, 2},
        {3, ie, ip, 0, 1, 1, 2, 2},
    };
    for (const Row &r : rows) {
        // The family must be set before the fill, which chooses the rule for clock and enable
        // ports by it.
        fxFamily(r.family);
        uint32_t t = dbBuildTrail(r.start, r.stop, r.unate, 1.0f, 2.0f);
        fillMinMaxInfo(t);
        EXPECT_FIELDS(t, r.rr, r.rf, r.ff, r.fr);
    }
    /* a cell clock on family type 1 keeps what it holds */
    fxFamily(1);
    uint32_t t = dbBuildTrail(qc, az, 0, 1.0f, 2.0f);
    // None of these values can come from the trail's delays 1 and 2, so finding them again proves
    // that the fill wrote nothing.
    const float keep[4] = {7, 8, 9, 10};
    setFields(t, keep, keep);
    fillMinMaxInfo(t);
    EXPECT_FIELDS(t, 7, 8, 9, 10);
    // Unateness is 0, 1 or 2. Any other value ends the program, even for this clock trail whose
    // fields family type 1 leaves alone.
    dbsTrailUnate(t, 4);
    EXPECT_UT_EXIT(fillMinMaxInfo(t), "fillMinMaxInfo: incorrect trail unateness passed");
}

TEST_F(TrailPrep, SetupAndHoldFromTheRegistersClockTrail)
{
    uint16_t logic = fxMcell(DB_MCELL_LOGIC, "LOGIC");
    uint16_t qz = fxMport(logic, "QZ", 2), qc = fxMport(logic, "QC", 1), qd = fxMport(logic, "QD", 1);
    uint16_t a1 = fxMport(logic, "A1", 1);
    fxIndex();
    // Setup is 1.0 for a rising and 1.25 for a falling edge, hold is 0.25. The fill needs the
    // register's clock-to-output trail as well, so the first try, made before that trail exists,
    // must end the program.
    uint32_t check = dbBuildSetupTrail(qd, qc, 1.0f, 1.25f, 0, 0, 0.25f);
    EXPECT_UT_EXIT(fillMinMaxInfo(check), "fillMinMaxInfoClock: clk to Q output trail is missing");
    // Adds the missing trail with 0.5 rising and 0.75 falling. The same check trail can now be
    // filled: RR maximum 1.0 + 0.5, FF maximum 1.25 + 0.75, RR minimum 0.5 - 0.25, FF minimum 0.75
    // - 0.25.
    dbBuildTrail(qc, qz, 2, 0.5f, 0.75f);
    fillMinMaxInfo(check);
    Fields f = fieldsOf(check);
    EXPECT_FLOAT_EQ(f.max[0], 1.5f);  /* setup + clock-to-out */
    EXPECT_FLOAT_EQ(f.min[0], 0.25f); /* clock-to-out - hold */
    EXPECT_FLOAT_EQ(f.max[2], 2.0f);
    EXPECT_FLOAT_EQ(f.min[2], 0.5f);
    EXPECT_FLOAT_EQ(f.max[1], -1.0f);
    EXPECT_FLOAT_EQ(f.max[3], -1.0f);
    // The clock trail exists by now, so this exit comes from the start port alone: A1 is not
    // accepted as the data input of a setup check.
    uint32_t wrong = dbBuildSetupTrail(a1, qc, 1.0f, 1.0f, 0, 0, 0.0f);
    EXPECT_UT_EXIT(fillMinMaxInfo(wrong), "fillMinMaxInfoClock: incorrect A1 startMport of the clock trail");
}

TEST_F(TrailPrep, ComposedUnateness)
{
    struct Row {
        uint16_t later, earlier, composed;
    };
    // Two inversions cancel (1 after 1 gives 2), one inversion stays (1), and 0 on either side
    // makes the whole path 0. The later trail is the first argument, as in dbComposeTrails.
    const Row rows[] = {{2, 1, 1}, {1, 2, 1}, {1, 1, 2}, {2, 2, 2}, {0, 1, 0}, {2, 0, 0}};
    for (const Row &r : rows)
        EXPECT_EQ(dbComposeTrailUnate(r.later, r.earlier), r.composed) << r.later << " after " << r.earlier;
}

TEST_F(TrailPrep, ComposeThenMergeIntoTheTwin)
{
    uint16_t logic = fxMcell(DB_MCELL_LOGIC, "LOGIC");
    uint16_t a1 = fxMport(logic, "A1", 1), az = fxMport(logic, "AZ", 0), oz = fxMport(logic, "OZ", 2);
    fxIndex();
    uint32_t p = dbBuildTrail(a1, az, 2, 1.0f, 2.0f); /* RR 1, FF 2 */
    uint32_t t = dbBuildTrail(az, oz, 1, 3.0f, 4.0f); /* RF 4, FR 3 */
    // Composing adds up the eight filled fields, so both trails must be filled before they are
    // composed.
    fillMinMaxInfo(p);
    fillMinMaxInfo(t);
    uint32_t c = dbComposeTrails(t, p, db0ModeGrp);
    EXPECT_EQ(dboStartMportStartTrail(c), a1);
    EXPECT_EQ(dboStopMportStopTrail(c), oz);
    EXPECT_EQ(dbgTrailUnate(c), 1);
    EXPECT_FIELDS(c, -1, 5, -1, 5); /* rising in, falling out: 1 + 4; falling in, rising out: 2 + 3 */

    /* a second path between the same ports: maxima grow, minima shrink */
    const float max[4] = {-1, 9, -1, 1}, min[4] = {-1, 0.5, -1, 1};
    // Unateness 0 and no delays: the fields are set by hand below. The composed trail then has
    // unateness 0 while its twin has 1, and they merge all the same, so a twin is decided by ports
    // and mode group.
    uint32_t other = dbBuildTrail(a1, az, 0, -1, -1);
    uint32_t second = dbBuildTrail(az, oz, 0, -1, -1);
    /* composing other after second gives exactly max/min: RF via RR-in, FR via FF-in */
    const float oMax[4] = {0, -1, 0, -1}, oMin[4] = {0, -1, 0, -1};
    setFields(other, oMax, oMin);
    setFields(second, max, min);
    // Counted after both parts are built, so that only the effect of the composition shows.
    size_t before = countTrails();
    uint32_t merged = dbComposeTrails(second, other, db0ModeGrp);
    EXPECT_EQ(merged, c);
    EXPECT_EQ(countTrails(), before); /* the new trail went into its twin */
    EXPECT_EQ(trailsBetween(a1, oz).size(), 1u);
    // The new path brings RF 0 + 9 as maximum and 0 + 0.5 as minimum, and FR 0 + 1 for both.
    // Against the 5 already held, RF becomes 9 and 0.5, and FR keeps its maximum 5 but takes the
    // minimum 1.
    Fields f = fieldsOf(c);
    EXPECT_FLOAT_EQ(f.max[1], 9.0f);
    EXPECT_FLOAT_EQ(f.min[1], 0.5f);
    EXPECT_FLOAT_EQ(f.max[3], 5.0f);
    EXPECT_FLOAT_EQ(f.min[3], 1.0f);

    /* another mode group is no twin */
    uint32_t grp = dbBuildModeGrp("G", "V", 1, logic);
    // The same two trails as in the first composition, so the mode group is the only difference
    // that can keep the result out of the twin.
    uint32_t grouped = dbComposeTrails(t, p, grp);
    EXPECT_NE(grouped, c);
    EXPECT_EQ(dboModeGrpTrail(grouped), grp);
    EXPECT_EQ(trailsBetween(a1, oz).size(), 2u);
}

/* A chain A1 -> AZ -> F1 -> FZ through internal ports closes into one trail
   from every port to every later port, each pair once. */
TEST_F(TrailPrep, ClosureOfAChain)
{
    fxFamily(4);
    uint16_t logic = fxMcell(DB_MCELL_LOGIC, "LOGIC");
    // Direction 0 marks the internal ports, which the closure composes through; 1 is an input and
    // 2 an output.
    uint16_t a1 = fxMport(logic, "A1", 1), az = fxMport(logic, "AZ", 0), f1 = fxMport(logic, "F1", 0);
    uint16_t fz = fxMport(logic, "FZ", 2);
    fxIndex();
    dbBuildTrail(a1, az, 2, 1.0f, 2.0f);
    dbBuildTrail(az, f1, 1, 10.0f, 20.0f);
    dbBuildTrail(f1, fz, 1, 100.0f, 200.0f);
    // The closure makes a real trail for this same port pair. The checks below want exactly one
    // trail there with 121 and 212, so the empty one may neither stay beside it nor leave its none
    // values in it.
    dbBuildTrail(a1, fz, 2, -1.0f, -1.0f); /* empty: removed first */
    // The trails were not filled by the test; the preparation does that itself before it composes
    // them.
    dbPrepareTrails();
    // Four ports in a row have 3 + 2 + 1 = 6 ordered pairs: the three links built above and the
    // three composed trails A1 to F1, AZ to FZ and A1 to FZ.
    EXPECT_EQ(countTrails(), 6u);
    ASSERT_EQ(trailsBetween(a1, f1).size(), 1u);
    ASSERT_EQ(trailsBetween(az, fz).size(), 1u);
    ASSERT_EQ(trailsBetween(a1, fz).size(), 1u);
    uint32_t af = trailsBetween(a1, f1)[0], whole = trailsBetween(a1, fz)[0];
    EXPECT_EQ(dbgTrailUnate(af), 1);
    // RF is 1 + 20 and FR is 2 + 10: the middle trail inverts, so each input edge goes on with the
    // delay of the opposite output edge.
    EXPECT_FIELDS(af, -1, 21, -1, 12);
    /* two negations: positive, rising to rising 1 + 20 + 100 */
    EXPECT_EQ(dbgTrailUnate(whole), 2);
    // The falling path adds up as 2 + 10 + 200.
    EXPECT_FIELDS(whole, 121, -1, 212, -1);
    // The visited marks must be back at zero, or a later walk over the master ports would take
    // them for its own.
    for (uint16_t m = dbMainBlock.MportFirst; m != db0Mport; m = dbnMport_(m))
        EXPECT_EQ(dbgMportVisited(m), 0);
}

TEST_F(TrailPrep, ClosureKeepsModeGroupsApart)
{
    uint16_t logic = fxMcell(DB_MCELL_LOGIC, "LOGIC");
    uint16_t a1 = fxMport(logic, "A1", 1), az = fxMport(logic, "AZ", 0), oz = fxMport(logic, "OZ", 2);
    uint16_t b1 = fxMport(logic, "B1", 1);
    fxIndex();
    // Both groups meet at AZ, but only G1 also has the trail that leads on from there to OZ.
    uint32_t g1 = dbBuildModeGrp("G1", "V", 1, logic), g2 = dbBuildModeGrp("G2", "V", 2, logic);
    dbiModeGrpTrail(g1, dbBuildTrail(a1, az, 2, 1.0f, 1.0f));
    dbiModeGrpTrail(g2, dbBuildTrail(b1, az, 2, 1.0f, 1.0f));
    dbiModeGrpTrail(g1, dbBuildTrail(az, oz, 2, 1.0f, 1.0f));
    dbPrepareTrails();
    std::vector<uint32_t> through = trailsBetween(a1, oz);
    ASSERT_EQ(through.size(), 1u);
    // The composed trail has to carry the group of its parts, otherwise it would count as valid in
    // every mode.
    EXPECT_EQ(dboModeGrpTrail(through[0]), g1);
    EXPECT_TRUE(trailsBetween(b1, oz).empty()); /* another mode group: no path */
}

TEST_F(TrailPrep, RegisterClockTrailsOnFamilyOne)
{
    fxFamily(1);
    uint16_t logic = fxMcell(DB_MCELL_LOGIC, "LOGIC");
    uint16_t qz = fxMport(logic, "QZ", 2), qc = fxMport(logic, "QC", 1), qci = fxMport(logic, "QCI", 0);
    fxIndex();
    uint32_t feed = dbBuildTrail(qc, qci, 2, 0.5f, 0.5f);
    const float f[4] = {0.5f, -1, 0.25f, -1};
    // Set by hand because the fill leaves a cell clock trail on family type 1 as it is. The
    // falling value 0.25 is there to be dropped: if the falling clock edge were passed on, FF
    // would read 2.25 and FR 1.25 instead of none.
    setFields(feed, f, f);
    dbBuildTrail(qci, qz, 0, 1.0f, 2.0f);
    dbBuildRegisterClockTrails();
    ASSERT_EQ(trailsBetween(qc, qz).size(), 1u);
    /* the clock edge (rising in) reaches both output edges */
    EXPECT_FIELDS(trailsBetween(qc, qz)[0], 1.5f, 2.5f, -1, -1);
}

TEST_F(TrailPrep, PadLoadsAndClockNetworkTrails)
{
    fxFamily(4);
    uint16_t bidir = fxMcell(DB_MCELL_BIDIR, "BIDIR", 1);
    uint16_t i1 = fxMport(bidir, "I1", 1), i2 = fxMport(bidir, "I2", 1), ie = fxMport(bidir, "IE", 1);
    uint16_t ip = fxMport(bidir, "IP", 3);
    uint16_t input = fxMcell(DB_MCELL_INPUT, "INPUT", 1);
    uint16_t inIP = fxMport(input, "IP", 3);
    uint16_t clock = fxMcell(DB_MCELL_CLOCK, "CLOCK", 1);
    uint16_t ckIP = fxMport(clock, "IP", 3), ckIC = fxMport(clock, "IC", 2);
    fxIndex();
    // Each property of the pad has a value of its own, so the sums checked below show which of
    // them went into which trail.
    dbsMportRiseRes1(ip, 0.5f);
    dbsMportFallRes1(ip, 0.25f);
    dbsMportExtraRise(ip, 1.0f);
    dbsMportExtraFall(ip, 2.0f);
    dbsMportRiseRamp(ip, 0.1f);
    dbsMportFallRamp(ip, 0.2f);
    dbsMportRiseBreak(ip, 3.0f);
    dbsMportFallBreak(ip, 4.0f);
    // The two thresholds end up in one clock network trail: 0.75 of the input pad as its RR field
    // and 0.5 of the clock pad as its FF field.
    dbsMportThreshold(inIP, 0.75f);
    dbsMportThreshold(ckIP, 0.5f);
    uint32_t out = dbBuildTrail(i1, ip, 0, 1.0f, 1.0f);
    // Starts at I2 and gets only resistance times load, without the extra delays that the trail
    // from I1 gets: 1 + 5 rising and 1 + 2.5 falling.
    uint32_t res = dbBuildTrail(i2, ip, 2, 1.0f, 1.0f);
    // The enable takes ramp times load for its rising edge, RR 1 + 0.1 * 10 and RF 1 + 0.2 * 10,
    // and the plain break delays for its falling edge, FF 1 + 3 and FR 1 + 4.
    uint32_t en = dbBuildTrail(ie, ip, 0, 1.0f, 1.0f);
    uint16_t ck = fxCell(clock, "CK1");
    uint32_t cnd = dbcCNDesc(), bare = dbcCNDesc();
    // The clock network trail is made for a description that has an HSCK wire, and it belongs to
    // the cell linked on the next line.
    dbiCNDescHSCKWire(cnd, dbcWire());
    dbiCellCNDesc(ck, cnd);
    (void)bare; /* no HSCK wire: no trail */
    dbTakeTrailsTransitiveClosure();
    /* cap 10: rise 0.5 * 10 + 1, fall 0.25 * 10 + 2 */
    EXPECT_FIELDS(out, 7.0f, 5.5f, 5.5f, 7.0f);
    EXPECT_FIELDS(res, 6.0f, -1, 3.5f, -1); /* a none field stays none */
    /* the enable on a third family: R R F F, plus ramps and breaks */
    EXPECT_FIELDS(en, 2.0f, 3.0f, 4.0f, 5.0f);
    std::vector<uint32_t> net = trailsBetween(ckIP, ckIC);
    ASSERT_EQ(net.size(), 1u);
    EXPECT_EQ(dboCellTrail(net[0]), ck);
    EXPECT_FIELDS(net[0], 0.75f, -1, 0.5f, -1);
    // The thresholds go straight into the filled fields, while the trail's own rise and fall
    // delays stay none.
    EXPECT_FLOAT_EQ(dbgTrailRise(net[0]), -1.0f);
    EXPECT_FLOAT_EQ(dbgTrailFall(net[0]), -1.0f);
}

TEST_F(TrailPrep, DebugDumpAndRamTrailLines)
{
    uint16_t ram = fxMcell(DB_MCELL_RAM, "RAM");
    uint16_t rclk = fxMport(ram, "RCLK", 1), rei = fxMport(ram, "REI", 0);
    fxIndex();
    dbBuildTrail(rclk, rei, 2, 1.0f, 2.0f);
    // The option already exists with value 0 from SetUp; 2 turns on both the dump file and the
    // lines in the log.
    dbSetOptIntVal(dbqToolOfType(DB_TOOL_DELAY_MODELER), "Debug", 2);
    dbPrepareTrails();
    EXPECT_FALSE(testReadFile("trails.dmp").empty());
    std::string log = testReadFile(utLogFileName);
    EXPECT_NE(log.find("Trail RCLK to REI"), std::string::npos) << log;
    EXPECT_NE(log.find("   delay *Rmax 1.000000, *Fmax 2.000000, *Rmin 1.000000, *Fmin 2.000000"), std::string::npos)
        << log;
}

TEST_F(TrailPrep, GettersScaleByTheDelayFactor)
{
    uint16_t logic = fxMcell(DB_MCELL_LOGIC, "LOGIC");
    uint16_t a1 = fxMport(logic, "A1", 1), az = fxMport(logic, "AZ", 2);
    uint32_t t = dbBuildTrail(a1, az, 0, -1, -1);
    // The FF pair is none on purpose: an average over edges skips it, but a getter that asks for
    // exactly that pair has no answer to give.
    const float max[4] = {2, 4, -1, 6}, min[4] = {1, 3, -1, 1};
    setFields(t, max, min);
    dbsRootDelayFactor(dbRoot, 2.0f);
    EXPECT_DOUBLE_EQ(dbgTrailMaxDelay(t, true), 8.0);  /* average of RR 4 and FR 12 */
    EXPECT_DOUBLE_EQ(dbgTrailMaxDelay(t, false), 8.0); /* FF none: RF alone */
    EXPECT_DOUBLE_EQ(dbgTrailMinDelay(t, true), 2.0);
    // The middle of the scaled maximum 8 and minimum 2.
    EXPECT_DOUBLE_EQ(dbgTrailAvgDelay(t, true), 5.0);
    EXPECT_DOUBLE_EQ(dbgTrailRRAvgDelay(t), 3.0);
    // Largest rising delay of the first trail less the smallest of the second, here 8 - 2 on the
    // same trail.
    EXPECT_DOUBLE_EQ(dbgTrailsRiseSpread(t, t), 6.0);
    EXPECT_UT_EXIT(dbgTrailFFAvgDelay(t), "dbGetMinMaxAvgDelay: min or max for the trail is negative");
    EXPECT_UT_EXIT(dbGetMinMaxAvgDelay(-1.0, 2.0), "dbGetMinMaxAvgDelay: min or max for the trail is negative");
    /* a port's routed delay: (delay + slew x master slew) x factor */
    uint32_t p = fxPort(fxCell(logic, "C1"), a1);
    // Written into the field array because the getter of this name returns the computed delay, not
    // the stored one.
    dbPort_RiseDelay[p] = 1.5f;
    dbsPortRiseSlew(p, 0.5f);
    dbsMportRiseSlew(a1, 3.0f);
    dbPort_FallDelay[p] = 2.0f;
    dbsPortFallSlew(p, 0.25f);
    dbsMportFallSlew(a1, 4.0f);
    EXPECT_DOUBLE_EQ(dbgPortRiseDelay(p), (1.5 + 0.5 * 3.0) * 2.0);
    EXPECT_DOUBLE_EQ(dbgPortFallDelay(p), (2.0 + 0.25 * 4.0) * 2.0);
}

/* Each field-pair average takes its own max and min field: distinct values
   in all eight fields show a pair read from the wrong edge. */
TEST_F(TrailPrep, FieldPairAveragesTakeTheirOwnFields)
{
    uint16_t logic = fxMcell(DB_MCELL_LOGIC, "LOGIC");
    uint16_t a1 = fxMport(logic, "A1", 1), az = fxMport(logic, "AZ", 2);
    uint32_t t = dbBuildTrail(a1, az, 0, -1, -1);
    /* RR, RF, FF, FR */
    const float max[4] = {10, 20, 40, 80}, min[4] = {2, 4, 6, 8};
    setFields(t, max, min);
    // With a factor of 0.5 the RR pair gives (10 + 2) * 0.5 / 2 = 3. No two pairs share a result.
    dbsRootDelayFactor(dbRoot, 0.5f);
    struct Row {
        const char *name;
        double (*get)(uint32_t);
        double want;
    };
    const Row rows[] = {
        {"RR", dbgTrailRRAvgDelay, (10 + 2) * 0.5 / 2},
        {"RF", dbgTrailRFAvgDelay, (20 + 4) * 0.5 / 2},
        {"FF", dbgTrailFFAvgDelay, (40 + 6) * 0.5 / 2},
        {"FR", dbgTrailFRAvgDelay, (80 + 8) * 0.5 / 2},
    };
    for (const Row &r : rows)
        EXPECT_DOUBLE_EQ(r.get(t), r.want) << r.name;
    /* a none field in the pair ends the program, in max or in min */
    const float noRFmax[4] = {10, -1, 40, 80}, noFRmin[4] = {2, 4, 6, -1};
    // Only the maximum of RF is none here and its minimum is valid; the FR case below is the
    // reverse. Each side must be enough to stop the program.
    setFields(t, noRFmax, min);
    EXPECT_UT_EXIT(dbgTrailRFAvgDelay(t), "dbGetMinMaxAvgDelay: min or max for the trail is negative");
    setFields(t, max, noFRmin);
    EXPECT_UT_EXIT(dbgTrailFRAvgDelay(t), "dbGetMinMaxAvgDelay: min or max for the trail is negative");
}

TEST_F(TrailPrep, CellAndPortUsage)
{
    uint16_t logic = fxMcell(DB_MCELL_LOGIC, "LOGIC");
    uint16_t a1 = fxMport(logic, "A1", 1), a2 = fxMport(logic, "A2", 1);
    // Makes ground the net on which this master port is tied off when nobody uses it.
    dbsMportoUNet(a2, gnd);
    uint16_t vccCell = fxCell(fxMcell(DB_MCELL_VCC, "VCC"), "V");
    uint16_t cell = fxCell(logic, "L");
    uint32_t tied = fxPort(cell, a2, gnd), open = fxPort(cell, a1);
    fxFamily(4);
    EXPECT_TRUE(dbtCellUsed(vccCell));
    EXPECT_FALSE(dbtCellUsed(cell));
    // On this family the usage field decides. It stays set for the rest of the test, so the unused
    // answers on family type 7 show that the field is not consulted there.
    dbsCellUsage(cell, DB_USAGE_A);
    EXPECT_TRUE(dbtCellUsed(cell));

    /* family type 7 before the optimizer has run: by the ports */
    fxFamily(7);
    EXPECT_FALSE(dbtPortUsed(tied)); /* on its own tie-off */
    EXPECT_FALSE(dbtPortUsed(open));
    EXPECT_FALSE(dbtCellUsed(cell));
    // A net other than a tie-off makes the port used, and one used port is enough for its cell.
    dbiNetPort(fxNet("sig"), open);
    EXPECT_TRUE(dbtPortUsed(open));
    EXPECT_TRUE(dbtCellUsed(cell));
    EXPECT_TRUE(dbtCellFragAUsed(cell));
    EXPECT_FALSE(dbtCellFragFUsed(cell));
    /* after the optimizer, once blocks exist: by the cell's blocks */
    fxToolVersion(DB_TOOL_LOGIC_OPTIMIZER, 1);
    EXPECT_TRUE(dbtCellUsed(cell)); /* no block anywhere yet */
    uint16_t other = fxCell(logic, "L2");
    // As soon as one block exists, blocks decide for every cell. The first cell has none and
    // becomes unused, although its port is still on the signal net.
    dbiCellBlock(other, dbcBlock());
    EXPECT_FALSE(dbtCellUsed(cell));
    EXPECT_TRUE(dbtCellUsed(other));
    /* a test point makes a port used */
    uint32_t tpm = dbcTPM();
    // The port is still on its tie-off net, so the test point alone changes the answer.
    dbiPortTPM(tied, tpm);
    EXPECT_TRUE(dbtPortUsed(tied));

    fxFamily(9);
    EXPECT_UT_EXIT(dbtCellUsed(cell), "dbtCellUsed: Unknown family type.");
}

class UtilCount : public TrailPrep {
protected:
    void SetUp() override
    {
        TrailPrep::SetUp();
        fxUtilizationOpts();
    }
    /* Bonded and unbonded IO cells by pad number, and used logic cells. */
    void buildIO(void)
    {
        uint16_t bidir = fxMcell(DB_MCELL_BIDIR, "BIDIR", 1), input = fxMcell(DB_MCELL_INPUT, "INPUT", 1);
        uint16_t clock = fxMcell(DB_MCELL_CLOCK, "CLOCK", 1), ioc = fxMcell(DB_MCELL_IOCONTROL, "IOCONTROL", 1);
        uint16_t vccM = fxMcell(DB_MCELL_VCC, "VCC", 1);
        uint16_t pack = dbcPack();
        // Differs from the two bonded bidirectional cells built below, so the count shows whether
        // it came from the package or from the cells.
        dbsPackNumUsableBondedBidirs(pack, 9);
        dbsDesignPack(dbDesign, pack);
        struct Row {
            uint16_t mcell;
            bool bonded;
            uint16_t usage;
        };
        // Available are two bidirectional, one input, two clock and one IO control cell, with one
        // of each kind used. The unbonded cell and the supply cell must not be counted.
        const Row rows[] = {{bidir, true, 128}, {bidir, true, 0}, {bidir, false, 0}, {input, true, 128},
                            {clock, true, 0},   {clock, true, 128}, {ioc, true, 128}, {vccM, true, 0}};
        uint16_t pad = 1;
        for (const Row &r : rows) {
            uint16_t cell = fxCell(r.mcell, "io");
            dbsCellIndex(cell, pad++);
            dbsCellUsage(cell, r.usage);
            if (r.bonded)
                fxBond(pack, cell);
        }
        // Pads are numbered from 1 and pad is already one past the last, so this sets 8.
        dbsPartNumICell(dbPart, (uint16_t)(pad - 1));
        // Must come after the cells have their pad numbers and the part its cell count, since the
        // index is built from both.
        BuildIndexedICells();
        uint16_t logic = fxMcell(DB_MCELL_LOGIC, "LOGIC");
        for (int i = 0; i < 3; i++)
            dbsCellUsage(fxCell(logic, "l"), DB_USAGE_A);
    }
};

TEST_F(UtilCount, IOCellsAndTheCellCounts)
{
    buildIO();
    uint16_t in, bi, ck, ioc;
    fxFamily(7);
    countICells(&in, &bi, &ck, &ioc);
    EXPECT_EQ(in, 1);
    EXPECT_EQ(bi, 2);
    EXPECT_EQ(ck, 2);
    EXPECT_EQ(ioc, 1);
    fxFamily(4); /* the package's usable bonded bidirectionals */
    countICells(&in, &bi, &ck, &ioc);
    EXPECT_EQ(bi, 9);

    uint16_t uIn, uBi, uCk, uLogic, aIn, aBi, aCk, uIoc, aIoc;
    // All nine outputs have the same type, so the compiler would not notice two of them swapped.
    // The order is the used cells, the available ones, then the IO control pair.
    dbGetCellCounts(&uIn, &uBi, &uCk, &uLogic, &aIn, &aBi, &aCk, &uIoc, &aIoc, false);
    const uint16_t got[9] = {uIn, uBi, uCk, uLogic, aIn, aBi, aCk, uIoc, aIoc};
    const uint16_t want[9] = {1, 1, 1, 3, 1, 9, 2, 1, 1};
    for (int i = 0; i < 9; i++)
        EXPECT_EQ(got[i], want[i]) << "output " << i;
    // An option value of 50, unlike the three cells really used, shows the source of the figure:
    // with false as last argument the option wins, with true the cells are counted.
    fxSetIntOpt(DB_TOOL_LOGIC_OPTIMIZER, "Utilization", 50);
    dbGetCellCounts(&uIn, &uBi, &uCk, &uLogic, &aIn, &aBi, &aCk, &uIoc, &aIoc, false);
    EXPECT_EQ(uLogic, 50);
    dbGetCellCounts(&uIn, &uBi, &uCk, &uLogic, &aIn, &aBi, &aCk, &uIoc, &aIoc, true);
    EXPECT_EQ(uLogic, 3);
}

TEST_F(UtilCount, UtilizationSummary)
{
    buildIO();
    dbsPartNumUsableLCells(dbPart, 20);
    // The five values add up to 24. Times 100 that is 2400, divided by 6 for each of the 20 usable
    // cells, 120, which gives 20%.
    const std::pair<const char *, int> frags[] = {{"FragAUtilization", 10}, {"FragFUtilization", 5},
                                                  {"FragOUtilization", 3},  {"FragNUtilization", 2},
                                                  {"FragQUtilization", 4}};
    for (const auto &f : frags)
        fxSetIntOpt(DB_TOOL_LOGIC_OPTIMIZER, f.first, f.second);
    fxFamily(4);
    dbLogUtilizationSummary();
    std::string log = testReadFile(utLogFileName);
    EXPECT_NE(log.find(";Summary: Logic cell utilization: 20%"), std::string::npos) << log; /* 2400 / 120 */
    EXPECT_NE(log.find("; Summary: Input-only cells: 1 of 1"), std::string::npos);
    EXPECT_NE(log.find("; Summary: Clock-only cells: 1 of 2"), std::string::npos);
    EXPECT_NE(log.find("; Summary: Bi-directional cells: 1 of 9"), std::string::npos);
    fxFamily(7);
    // Family type 7 reports whole cells from this option, 5 of 20, and ignores the fragment
    // figures.
    fxSetIntOpt(DB_TOOL_LOGIC_OPTIMIZER, "Utilization", 5);
    dbLogUtilizationSummary();
    log = testReadFile(utLogFileName);
    EXPECT_NE(log.find(";Summary: Logic cell utilization: 5 of 20 (25%)"), std::string::npos) << log;
    fxFamily(1);
    dbsPartNumUsableLCells(dbPart, 0); /* no usable cells: 0%, no division */
    dbLogUtilizationSummary();
    // The log still holds the earlier summaries. The search text has the 0 right after the colon
    // and space, so the 20% line cannot match it.
    log = testReadFile(utLogFileName);
    EXPECT_NE(log.find("; Summary: IO control cells: 1 of 1"), std::string::npos);
    EXPECT_NE(log.find(";Summary: Logic cell utilization: 0%"), std::string::npos);
}

TEST_F(UtilCount, FaultCoverage)
{
    // A start value of 7 tells an output that was set to zero from one that was not written.
    uint16_t vectors = 7, sa0 = 7, sa1 = 7, total = 7;
    float coverage = 7;
    // Two vector records; the first output is simply their number and needs no option.
    dbcVect(0);
    dbcVect(0);
    dbGetFaultCoverage(&vectors, &sa0, &sa1, &total, &coverage);
    EXPECT_EQ(vectors, 2);
    /* options missing: no stuck-at figures, the caller's total kept */
    EXPECT_EQ(sa0, 0);
    EXPECT_EQ(sa1, 0);
    EXPECT_EQ(total, 7);
    EXPECT_EQ(coverage, 0.0f);
    dbBuildIntOpt(DB_TOOL_ATVG, "SA0", 40, 0);
    dbBuildIntOpt(DB_TOOL_ATVG, "SA1", 45, 0);
    /* one of the three still missing is as good as none */
    sa0 = sa1 = 7;
    coverage = 7;
    dbGetFaultCoverage(&vectors, &sa0, &sa1, &total, &coverage);
    EXPECT_EQ(sa0 + sa1, 0);
    EXPECT_EQ(total, 7);
    EXPECT_EQ(coverage, 0.0f);
    dbBuildIntOpt(DB_TOOL_ATVG, "TotalPossible", 100, 0);
    dbGetFaultCoverage(&vectors, &sa0, &sa1, &total, &coverage);
    EXPECT_EQ(sa0, 40);
    EXPECT_EQ(sa1, 45);
    EXPECT_EQ(total, 100);
    // (40 + 45) of 100 possible faults, as a percentage.
    EXPECT_EQ(coverage, 85.0f);
    // A total of zero must give a coverage of 0 and not a division by zero.
    fxSetIntOpt(DB_TOOL_ATVG, "TotalPossible", 0);
    dbGetFaultCoverage(&vectors, &sa0, &sa1, &total, &coverage);
    EXPECT_EQ(coverage, 0.0f);
}

} /* namespace */
