/*
** setup_from_plain_arcs_test.cpp -- the set-up that makes, cuts and prunes
** its arcs as plain values gives what the record-by-record steps give:
** the same cut ports, trail lists in the same order, time objects and
** slacks, on a clocked design with a combinational loop and a dead
** branch, and again after the graph is changed between set-ups as the
** optimizer changes it.
**
**   clock pad -> clk (user clock 10.0) -> QC of R1, R2, R3
**   R1.QZ -> a -> G.A1, K.A1;  G.AZ -> b -> H.F1, M.A1;  H.FZ -> c -> G.A2, M.A2
**   M.AZ -> m -> R2.QD;  K.AZ -> k (no load);  R2.QZ -> e -> R3.QD
**
** A block made after another is dropped takes the ids its ports gave
** back: the flags a port id had are not the new port's.
** The loop G -> H -> G is entered from M: which of its inputs the walk
** takes first (the order of M.AZ's trail list) decides where it is cut.
*/
#include "adgraphfixture.h"

#include "ad/adslack.h"

namespace {

class SetupFromPlainArcs : public AdCheckedGraphTest {};

} // namespace

TEST_F(SetupFromPlainArcs, GivesTheRecordBuildsCutsListsAndSlacksAcrossChangedGraphs)
{
    uint32_t clk = adBuildNet(r.clk), a = adBuildNet(r.d), b = adBuildNet(r.q), c = adBuildNet(AD_NONE),
             k = adBuildNet(AD_NONE), e = adBuildNet(r.gclk), m = adBuildNet(AD_NONE);
    clockPad(clk);
    auto r1 = reg(AD_NONE, clk, a);
    auto g = block({{"A1", AD_DIR_IN, a}, {"A2", AD_DIR_IN, c}, {"AZ", AD_DIR_OUT, b}});
    auto h = block({{"F1", AD_DIR_IN, b}, {"FZ", AD_DIR_OUT, c}});
    auto kb = block({{"A1", AD_DIR_IN, a}, {"AZ", AD_DIR_OUT, k}});
    block({{"A1", AD_DIR_IN, b}, {"A2", AD_DIR_IN, c}, {"AZ", AD_DIR_OUT, m}});
    auto r2 = reg(m, clk, e);
    auto r3 = reg(e, clk, AD_NONE);
    userClock(r.clk, 10.0f);
    netDelay(clk, 0.25f);
    netDelay(a, 1.0f);
    netDelay(b, 0.5f);
    netDelay(c, 2.0f);
    netDelay(e, 0.75f);
    netDelay(m, 0.25f);

    adInitConstraints();
    EXPECT_EQ(adSetupMismatches, 0u);
    /* not a vacuous graph: the loop is cut, the dead branch pruned, the
       register path timed */
    EXPECT_EQ(adgADPortIsStartPoint(h[0]) || adgADPortIsStartPoint(g[1]), 1);
    EXPECT_EQ(arc(r1[2], kb[0]), AD_NONE);
    EXPECT_NE(arc(r1[2], g[0]), AD_NONE);
    EXPECT_EQ(adgADPortIgnore(r2[0]), 0);

    /* a step: the dead branch and R3 dropped, the branch made again (on
       the ports' ids given back, R3's register output among them) feeding
       a new register; the net delays change */
    adDestroyADBlock(adoADBlockADPort(kb[0]));
    adDestroyADNet(k);
    adDestroyADBlock(adoADBlockADPort(r3[0]));
    uint32_t k2 = adBuildNet(AD_NONE);
    auto kb2 = block({{"A1", AD_DIR_IN, a}, {"A3", AD_DIR_IN, e}, {"AZ", AD_DIR_OUT, k2}});
    auto r4 = reg(k2, clk, AD_NONE);
    netDelay(a, 1.5f);
    netDelay(k2, 0.5f);
    adInitConstraints();
    EXPECT_EQ(adSetupMismatches, 0u);
    EXPECT_NE(arc(kb2[2], r4[0]), AD_NONE);

    /* another: the loop's second block replaced by one that ends the loop
       at a register */
    adDestroyADBlock(adoADBlockADPort(h[0]));
    adDestroyADNet(c);
    uint32_t c2 = adBuildNet(AD_NONE);
    block({{"F1", AD_DIR_IN, b}, {"FZ", AD_DIR_OUT, c2}});
    reg(c2, clk, AD_NONE);
    netDelay(c2, 0.25f);
    adInitConstraints();
    EXPECT_EQ(adSetupMismatches, 0u);
}

/* Blocks of the same master ports take each its own chip-database trail in
   one set-up: a cell with a trail of its own between them gives that
   trail's delay, one without (or no cell) the master ports' trail.
     R1.QZ -> a -> A1 of G (no cell), H (cell with its own A1 -> AZ), K (cell
     without trails), L (no cell);  each AZ -> a register's QD */
TEST_F(SetupFromPlainArcs, BlocksOfOneMasterTakeTheirCellsOwnTrails)
{
    uint16_t a1 = routedMport("LOGIC", "A1"), az = routedMport("LOGIC", "AZ");
    uint16_t own = dbcCell(), none = dbcCell();
    uint32_t t = dbBuildTrail(a1, az, 2, 0.7f, 0.7f);
    dbsTrailRRmax(t, 0.7f);
    dbsTrailFRmax(t, 0.7f);
    dbsTrailFFmax(t, 0.7f);
    dbsTrailRFmax(t, 0.7f);
    dbiCellTrail(own, t);
    uint32_t clk = adBuildNet(r.clk), a = adBuildNet(r.d);
    clockPad(clk);
    reg(AD_NONE, clk, a);
    std::vector<std::vector<uint32_t>> gates;
    for (uint16_t cell : {db0Cell, own, none, db0Cell}) {
        uint32_t b = adNewADBlock(cell, 0), out = adBuildNet(AD_NONE);
        uint32_t in = adNewADPort(b, a1, AD_DIR_IN), z = adNewADPort(b, az, AD_DIR_OUT);
        adAttachADNetADPort(a, in);
        adAttachADNetADPort(out, z);
        reg(out, clk, AD_NONE);
        gates.push_back({in, z});
    }
    userClock(r.clk, 10.0f);

    adInitConstraints();
    EXPECT_EQ(adSetupMismatches, 0u);
    std::vector<float> delays;
    for (const auto &g : gates) {
        uint32_t gt = arc(g[0], g[1]);
        ASSERT_NE(gt, AD_NONE);
        delays.push_back(adgTrailDelay(gt));
    }
    EXPECT_FLOAT_EQ(delays[1], 0.7f);
    EXPECT_NE(delays[0], 0.7f);
    EXPECT_EQ(delays[2], delays[0]);
    EXPECT_EQ(delays[3], delays[0]);
}
