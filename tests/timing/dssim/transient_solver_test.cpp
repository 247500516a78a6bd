/*
** transient_solver_test.cpp -- the transient RC solver: the step size, one
** trial step of a two-node tree against the formulas by hand, the
** threshold crossings (exactly at the threshold, a step that leaves the
** node where it was), the port delays against an independent integration
** of the same network, and a threshold never reached.
*/
#include "dsfixture.h"

#include "dssim/dssolve.h"

#include <cmath>
#include <vector>

namespace {

// Every test here runs one linear driver into a small tree built by chain() rather than into the
// model of a routed net, so the expected numbers can be worked out independently of the tree
// builder.
class TransientSolver : public DsSim {
protected:
    void SetUp() override
    {
        DsSim::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so without this check
        // the driver set-up would go on with a half-built design.
        if (HasFatalFailure()) return;
        dsInstallLoaderHooks();
        // With db0Mport the driver is hung on no master port; the solver finds it through
        // dsCurrentDriver, which must be set before the driver tables are set up.
        dsCurrentDriver = driver(db0Mport);
        dsSetupDriverTables();
        dsTransitionDrivers = 1;
        dsDebug = 0;
        dsDelayCheck = false;
        // This is the master port of pinQC, the port the tests attach to a tree node, so a
        // threshold set on it applies to that node.
        mport = dboMportPort(f.pinQC);
    }
    uint16_t mport = db0Mport;
};

/* Time of V2 crossing th in the ladder source -(rs)- C0 -(r1)- C1 -(r2)- C2, by RK4 in fine steps. */
double referenceCrossing(bool rising, double rs, const double c[3], double r1, double r2, double th)
{
    // The network starts at rest at the opposite rail, and the source steps at time 0. Kilo-ohms
    // times picofarads give nanoseconds, so the result compares directly with a port delay.
    double vs = rising ? 5.0 : 0.0, start = rising ? 0.0 : 5.0;
    double v[3] = {start, start, start};
    // Each current flows away from the source. A node charges with what enters less what leaves,
    // and the last node has no outflow.
    auto deriv = [&](const double *x, double *d) {
        double i0 = (vs - x[0]) / rs, i1 = (x[0] - x[1]) / r1, i2 = (x[1] - x[2]) / r2;
        d[0] = (i0 - i1) / c[0];
        d[1] = (i1 - i2) / c[1];
        d[2] = i2 / c[2];
    };
    // The step is small against the network: 0.5 kilo-ohms times 0.2 pF is 0.1 ns, or a thousand
    // steps.
    const double h = 1e-4;
    for (double t = 0.0; t < 100.0; t += h) {
        double k1[3], k2[3], k3[3], k4[3], x[3];
        deriv(v, k1);
        for (int i = 0; i < 3; i++) x[i] = v[i] + h / 2 * k1[i];
        deriv(x, k2);
        for (int i = 0; i < 3; i++) x[i] = v[i] + h / 2 * k2[i];
        deriv(x, k3);
        for (int i = 0; i < 3; i++) x[i] = v[i] + h * k3[i];
        deriv(x, k4);
        double before = v[2];
        for (int i = 0; i < 3; i++) v[i] += h / 6 * (k1[i] + 2 * k2[i] + 2 * k3[i] + k4[i]);
        // The crossing is interpolated linearly inside the step. The divisor is not zero, because
        // the node was still short of the threshold before this step.
        if ((rising && v[2] >= th) || (!rising && v[2] <= th)) return t + h * (th - before) / (v[2] - before);
    }
    // No crossing within 100 ns gives a negative time, which the caller's ASSERT_GT rejects.
    return -1.0;
}

} // namespace

TEST_F(TransientSolver, StepSizeFollowsTheLargestChange)
{
    struct {
        double last, error, next;
    } cases[] = {
        {0.0, 0.0, 0.02},           /* the first step */
        {0.02, 0.19, 0.02},         /* within 0.16 .. 0.2: kept */
        {0.02, 0.1, 0.036},         /* grown by 0.2 / 0.1 x 0.9 */
        {0.02, 0.25, 0.0144},       /* rejected, shrunk by 0.72 */
        {0.02, 0.0, DS_MAX_STEP},   /* no change at all: the cap, not infinity */
        {0.4, 0.01, DS_MAX_STEP},
    };
    // In the last case 0.4 x 0.2 / 0.01 x 0.9 would ask for 7.2, so the cap decides.
    for (const auto &c : cases)
        EXPECT_NEAR(dsNextStep(c.last, c.error, DS_STEP_TARGET), c.next, 1e-12) << c.last << " " << c.error;
    std::string text = "<no exit>";
    try {
        dsNextStep(-0.01, 0.1, DS_STEP_TARGET);
    } catch (const TestExit &e) {
        text = e.text;
    }
    // Only the two ends of the message are compared, which leaves the text between them free to
    // change.
    EXPECT_EQ(text.substr(0, 26), "Assertion failed in file d");
    EXPECT_EQ(text.substr(text.size() - 15), "lastStep >= 0.0");
}

TEST_F(TransientSolver, TrialStepOfTwoNodesFollowsTheFormulas)
{
    chain({0.4, 0.6}, {0.5});
    dssCapValueNonlin(1, 0.2);
    dsTransitionRising = true;
    dsInitTransition(true);
    // The state is written after dsInitTransition so that the trial starts from these uneven
    // values and every term of the formulas counts.
    dssCapVoltage(0, 0.3);
    dssCapVoltage(1, 0.2);
    dssCapCurrent(0, 0.1);
    dssCapCurrent(1, 0.05);
    const double dt = 0.02, r = 0.5;
    double err = dsSolveStep(0.0, dt);

    // Under the trapezoidal rule a capacitor acts as a resistance dt / 2C behind a voltage; rc0 is
    // 0.02 / 0.8 = 0.025. The nonlinear part is divided by the root of 1 plus the node's voltage
    // at the start of the step, 0.2.
    double rc0 = dt / (2 * 0.4), rc1 = dt / (2 * (0.6 + 0.2 / std::sqrt(1.2)));
    // Conductances are gathered from the leaf to the root: gtr is the resistor in series with all
    // below it, and gt0 adds node 0's own capacitor.
    double gt1 = 1 / rc1, gtr = 1 / (1 / gt1 + r), gt0 = 1 / rc0 + gtr;
    double w0 = 1 / (rc0 * gt0), wr = gtr / gt0;
    // These are the voltages the nodes would take with no driver current. The weights w0 and wr
    // sum to 1, so vt0 lies between node 0's own source voltage and vt1.
    double vt1 = rc1 * 0.05 + 0.2, vt0 = (rc0 * 0.1 + 0.3) * w0 + wr * vt1;
    EXPECT_DOUBLE_EQ(dsgCapDcRes(1), rc1);
    EXPECT_DOUBLE_EQ(dsgCapGT(1), gt1);
    EXPECT_DOUBLE_EQ(dsgResGT(0), gtr);
    EXPECT_DOUBLE_EQ(dsgCapGT(0), gt0);
    EXPECT_DOUBLE_EQ(dsgCapWeight(0), w0);
    EXPECT_DOUBLE_EQ(dsgResWeight(0), wr);
    EXPECT_DOUBLE_EQ(dsgCapVT(1), vt1);
    EXPECT_DOUBLE_EQ(dsgCapVT(0), vt0);
    /* node 0 takes the driver's voltage */
    double vd = dsgCapNewVoltage(0);
    EXPECT_GT(vd, 0.3);
    // With vd known, the sweep runs back down the tree. The leaf capacitor takes the whole branch
    // current, and node 0's takes what the branch leaves of the driver's.
    double i = (vd - vt1) * gtr;
    EXPECT_DOUBLE_EQ(dsgResCurrent(0), i);
    EXPECT_DOUBLE_EQ(dsgCapNewVoltage(1), vd - r * i);
    EXPECT_DOUBLE_EQ(dsgCapNewCurrent(1), i);
    EXPECT_DOUBLE_EQ(dsgCapNewCurrent(0), (vd - vt0) * gt0 - i);
    EXPECT_DOUBLE_EQ(dsgResMaxCurrent(0), std::fabs(i));
    // The returned error is the largest of the driver's voltage change, both nodes' voltage
    // changes and the size of the branch current.
    double expected = std::fmax(std::fmax(dsDriverVoltageChange(), std::fabs(vd - 0.3)),
                                std::fmax(std::fabs(vd - r * i - 0.2), std::fabs(i)));
    EXPECT_DOUBLE_EQ(err, expected);
    /* a trial moves nothing; accepting it does */
    EXPECT_EQ(dsgCapVoltage(1), 0.2);
    dsAcceptStep(0.0, dt);
    EXPECT_EQ(dsgCapVoltage(1), vd - r * i);
    EXPECT_EQ(dsgCapOldVoltage(1), 0.2);
    EXPECT_EQ(dsgCapCurrent(0), (vd - vt0) * gt0 - i);
}

TEST_F(TransientSolver, CrossingIsTimedWithinItsStep)
{
    dbsMportThreshold(mport, 2.5f);
    struct {
        bool rising;
        double old, v, vn;
        bool crosses;
        double delay, slew;  /* RiseDelay / RiseSlew or FallDelay / FallSlew */
    } cases[] = {
        {true, 1.5, 2.0, 2.5, true, 1.1, 0.2},      /* exactly at the threshold counts */
        {true, 1.5, 2.0, 2.4999, false, 0, 0},
        {true, 1.5, 2.0, 3.0, true, 1.05, 1 / 7.5},
        {false, 3.5, 3.0, 2.5, true, 1.1, 0.2},
        {false, 3.5, 3.0, 2.6, false, 0, 0},
        /* a step that leaves the node at the threshold: timed at its start */
        {true, 2.0, 2.5, 2.5, true, 1.0, 0.2},
        {false, 2.5, 2.5, 2.5, true, 1.0, 0.0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << (c.rising ? "rising " : "falling ") << c.vn);
        dsResetTree();
        chain({1.0, 1.0}, {0.1});
        dssCapoPort(1, f.pinQC);
        dsTransitionRising = c.rising;
        dsPendingPorts = 1;
        // The value -5 cannot come from a crossing, so finding it afterwards proves that nothing
        // was written.
        dbsPortRiseDelay(f.pinQC, -5.0f);
        dbsPortFallDelay(f.pinQC, -5.0f);
        dssCapOldVoltage(1, c.old);
        dssCapVoltage(1, c.v);
        dssCapNewVoltage(1, c.vn);
        dsCheckCrossing(1, 1.0, 0.1);
        EXPECT_EQ(dsgCapCrossedOver(1), c.crosses ? 1u : 0u);
        EXPECT_EQ(dsPendingPorts, c.crosses ? 0u : 1u);
        float delay = c.rising ? dbPort_RiseDelay[f.pinQC] : dbPort_FallDelay[f.pinQC];
        float slew = c.rising ? dbgPortRiseSlew(f.pinQC) : dbgPortFallSlew(f.pinQC);
        if (!c.crosses) {
            EXPECT_EQ(delay, -5.0f);
            continue;
        }
        // When the node does not move in the step, interpolation would divide zero by zero; the
        // delay must still be finite.
        EXPECT_TRUE(std::isfinite(delay));
        EXPECT_NEAR(delay, c.delay, 1e-6);
        EXPECT_NEAR(slew, c.slew, 1e-6);
    }
}

TEST_F(TransientSolver, PortDelaysMatchAFineStepIntegration)
{
    const double c[3] = {0.2, 0.3, 0.5}, r1 = 0.4, r2 = 0.8;
    dbsMportThreshold(mport, 2.5f);
    for (bool rising : {true, false}) {
        SCOPED_TRACE(rising ? "rising" : "falling");
        dsResetTree();
        // chain() gives no nonlinear capacitance, so the tree is the same linear ladder the
        // reference integrates.
        chain({c[0], c[1], c[2]}, {r1, r2});
        dssCapoPort(2, f.pinQC);
        dsSimulateTransition(rising, 1);
        double reference = referenceCrossing(rising, DS_RD + DS_RP, c, r1, r2, 2.5);
        ASSERT_GT(reference, 0.0);
        float delay = rising ? dbPort_RiseDelay[f.pinQC] : dbPort_FallDelay[f.pinQC];
        /* within 2 % of the reference */
        EXPECT_NEAR(delay, reference, 0.02 * reference);
        EXPECT_GT(rising ? dbgPortRiseSlew(f.pinQC) : dbgPortFallSlew(f.pinQC), 0.0f);
    }
}

TEST_F(TransientSolver, ThresholdNeverReachedEndsAtTheTimeBoundWithAWarning)
{
    // The threshold lies above the 5 V the driver settles at, so the rising transition can only
    // end at the time bound.
    dbsMportThreshold(mport, 6.0f);
    chain({0.2, 0.3}, {0.4});
    dssCapoPort(1, f.pinQC);
    dbsPortRiseDelay(f.pinQC, 7.0f);
    dsSimulateTree(f.rH0[0], 1);
    EXPECT_EQ(dbPort_RiseDelay[f.pinQC], 7.0f);
    bool warned = false;
    for (const TestMessage &m : testMessages())
        warned = warned || m.text == "Delay simulator: 1 load port(s) of net d did not reach their threshold within "
                                     "1000 ns of the rising transition; their rise delays are left as they were";
    EXPECT_TRUE(warned) << testLastMessage();
    /* a tree without ports solves one step and ends */
    dsResetTree();
    chain({0.2}, {});
    dsSimulateTransition(true, 1);
    // A voltage above the starting 0 shows that a step was solved although no port was pending.
    EXPECT_GT(dsgCapNewVoltage(0), 0.0);
}
