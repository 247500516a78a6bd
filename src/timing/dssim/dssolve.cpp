/*
** dssolve.cpp -- the transient RC solver and the port delays (dssolve.h).
*/
#include "dssim/dssolve.h"

#include <cmath>
#include <string>

#include "db/dbclasses.h"
#include "db/dbnames.h"
#include "db/dbpredicates.h"
#include "db/dbsym.h"
#include "dd/ddrutil.h"
#include "ds/dscap.h"
#include "ds/dsdriver.h"
#include "dssim/dsmodels.h"
#include "dssim/dsrecords.h"

// Steps the node voltages of an RC tree through time and turns threshold crossings into the load
// ports' delays and slews. dsSimulateTree runs dsSimulateTransition once rising and once falling;
// its loop makes a trial with dsSolveStep, commits it with dsAcceptStep if the change is small
// enough, and asks dsNextStep for the next size. The state sits in the node and resistor records
// and in these globals, so one tree is solved at a time. The sweeps rely on a node having a higher
// id than its parent, which the tree builder ensures by creating nodes from the driver outwards.
int32_t dsDebug = 0;
bool dsDelayCheck = false;
float dsDelayingFactor = 1.0f;
double dsCriticalLinkValue = 0.0;

bool dsTransitionRising = true;
uint16_t dsTransitionDrivers = 1;
uint32_t dsPendingPorts = 0;

/* ------------------------------------------------------------------- steps */

double dsNextStep(double lastStep, double error, double target)
{
    // Written as a negation so that a NaN step fails the assertion too.
    if (!(lastStep >= 0.0)) utAssert(UT_FILE, (uint16_t)__LINE__, "lastStep >= 0.0");
    if (lastStep == 0.0) return DS_FIRST_STEP;
    double next = lastStep;
    // The factor 0.9 aims a little under the target. With target 0.2 and a last step of 0.02, a
    // change of 0.4 gives 0.009 and one of 0.1 gives 0.036. A change of 0 makes the quotient
    // infinite, which the limit below turns into DS_MAX_STEP.
    if (error > target || error < 0.8 * target) next = (target / error) * lastStep * 0.9;
    return next < DS_MAX_STEP ? next : DS_MAX_STEP;
}

// CrossedOver is not reset here; dsSimulateTree does that between its two transitions. Old and
// present voltage start equal, so a crossing in the first step sees no earlier slope.
void dsInitTransition(bool rising)
{
    double start = rising ? 0.0 : dsVmax;
    dsPendingPorts = 0;
    for (uint32_t i = 0; i < dsDelaySimBlock.CapUsed; i++) {
        dssCapVoltage(i, start);
        dssCapOldVoltage(i, start);
        dssCapCurrent(i, 0.0);
        if (dsoPortCap(i) != DS_NONE) dsPendingPorts++;
    }
    for (uint32_t r = 0; r < dsDelaySimBlock.ResUsed; r++) dssResCurrent(r, 0.0);
    dsResetDriverVoltage(rising);
}

// Needs the conductances and Thevenin voltages that dsSolveStep stored for this same dt. Going up
// in id order, a node finds its parent's new voltage ready.
double dsForwardSolve(double t, double dt)
{
    uint32_t n = dsDelaySimBlock.CapUsed;
    double vd = dsSolveDriver(t, dt, dsTransitionRising, dsTransitionDrivers);
    dssCapNewVoltage(0, vd);
    dssCapNewCurrent(0, (vd - dsgCapVT(0)) * dsgCapGT(0));
    double err = std::fmax(dsDriverVoltageChange(), std::fabs(vd - dsgCapVoltage(0)));
    bool withCurrents = !(dsDebug & DS_DEBUG_VOLTAGE_ONLY);
    for (uint32_t i = 1; i < n; i++) {
        uint32_t r = dsoResCap(i);
        if (!dstResExists(r)) continue;
        uint32_t p = dsoCapRes(r);
        double current = (dsgCapNewVoltage(p) - dsgCapVT(i)) * dsgResGT(r);
        // Raised by rejected trials as well as accepted ones.
        if (std::fabs(current) > dsgResMaxCurrent(r)) dssResMaxCurrent(r, std::fabs(current));
        dssCapNewVoltage(i, dsgCapNewVoltage(p) - dsgResValue(r) * current);
        dssCapNewCurrent(i, current);
        // Children take their currents out of the parent's, so after the loop NewCurrent holds
        // what flows into the node's own capacitor, which is what the next step's source term
        // needs.
        dssCapNewCurrent(p, dsgCapNewCurrent(p) - current);
        err = std::fmax(err, std::fabs(dsgCapNewVoltage(i) - dsgCapVoltage(i)));
        if (withCurrents) err = std::fmax(err, std::fabs(current - dsgResCurrent(r)));
        /* measured against the last trial, accepted or not */
        dssResCurrent(r, current);
    }
    return err;
}

/* The conductance of the node's own companion resistance and of its subtrees. */
static double dsNodeConductance(uint32_t i)
{
    double g = 1.0 / dsgCapDcRes(i);
    for (uint32_t r = dsfCapRes(i); r != DS_NONE; r = dsnCapRes(r)) g += dsgResGT(r);
    return g;
}

// Writes the trial voltages and currents to the New fields and leaves the present ones alone, so a
// rejected step can be repeated from the same t with another dt.
double dsSolveStep(double t, double dt)
{
    uint32_t n = dsDelaySimBlock.CapUsed;
    // The capacitance is taken at the node's present voltage and held for the whole step. For
    // example, 0.1 pF and a dt of 0.02 ns give 0.02 / 0.2 = 0.1 kilohm.
    for (uint32_t i = 0; i < n; i++)
        dssCapDcRes(i, dt / (2.0 * dsNonlinCapValue(dsgCapValueNonlin(i), dsgCapValueLin(i), dsgCapVoltage(i))));
    // Counting down has a subtree's conductance ready before its parent adds it up. Node 0 has no
    // resistor above it and follows after the loop.
    for (uint32_t i = n; i-- > 1;) {
        dssCapGT(i, dsNodeConductance(i));
        uint32_t r = dsoResCap(i);
        if (dstResExists(r)) dssResGT(r, 1.0 / (1.0 / dsgCapGT(i) + dsgResValue(r)));
    }
    if (n > 0) dssCapGT(0, dsNodeConductance(0));
    for (uint32_t i = 0; i < n; i++) {
        // A weight is a branch's share of the node's conductance, and a node's weights add up to
        // 1: a companion conductance of 10 beside one subtree of 5 gives 2/3 and 1/3.
        dssCapWeight(i, 1.0 / (dsgCapDcRes(i) * dsgCapGT(i)));
        for (uint32_t r = dsfCapRes(i); r != DS_NONE; r = dsnCapRes(r)) dssResWeight(r, dsgResGT(r) / dsgCapGT(i));
    }
    for (uint32_t i = n; i-- > 0;) {
        // The capacitor's source is its present voltage plus companion resistance times present
        // current. VT is the weighted mean of that and the subtrees' voltages.
        double vt = (dsgCapDcRes(i) * dsgCapCurrent(i) + dsgCapVoltage(i)) * dsgCapWeight(i);
        for (uint32_t r = dsfCapRes(i); r != DS_NONE; r = dsnCapRes(r)) vt += dsgResWeight(r) * dsgCapVT(dsfResCap(r));
        dssCapVT(i, vt);
    }
    return dsForwardSolve(t, dt);
}

/* The trial state becomes the present one. */
static void dsMoveNode(uint32_t i)
{
    dssCapOldVoltage(i, dsgCapVoltage(i));
    dssCapVoltage(i, dsgCapNewVoltage(i));
    dssCapCurrent(i, dsgCapNewCurrent(i));
}

void dsAcceptStep(double t, double dt)
{
    uint32_t n = dsDelaySimBlock.CapUsed;
    if (n > 0) dsMoveNode(0);
    for (uint32_t i = 1; i < n; i++) {
        // Has to come before dsMoveNode, while the old, present and trial voltages still belong to
        // three successive times.
        dsCheckCrossing(i, t, dt);
        dsMoveNode(i);
    }
    dsAcceptDriverVoltage();
}

/* --------------------------------------------------------------- crossings */

static float dsPortThreshold(uint32_t port)
{
    return dbgMportThreshold(dboMportPort(port));
}

void dsCheckCrossing(uint32_t cap, double t, double dt)
{
    uint32_t port = dsoPortCap(cap);
    // Only the first crossing counts; a node that swings back over its threshold does not rewrite
    // its delay.
    if (port == DS_NONE || dsgCapCrossedOver(cap)) return;
    double th = dsPortThreshold(port), vn = dsgCapNewVoltage(cap);
    bool crossed = dsTransitionRising ? th <= vn : vn <= th;
    if (!crossed) return;
    dssCapCrossedOver(cap, 1);
    if (dsPendingPorts > 0) dsPendingPorts--;
    dsRecordCrossing(cap, t, dt);
}

void dsRecordCrossing(uint32_t cap, double t, double dt)
{
    uint32_t port = dsoPortCap(cap);
    double th = dsPortThreshold(port);
    double v = dsgCapVoltage(cap), vn = dsgCapNewVoltage(cap), vo = dsgCapOldVoltage(cap);
    /* a step that left the node where it was (a threshold at its starting
       level) crossed at its start: no division by a zero change; a node
       already past the threshold at the step's start (a threshold beyond
       the starting level) crossed there too, not before it */
    double f = vn != v ? (th - v) / (vn - v) : 0.0;
    if (f < 0.0) f = 0.0;
    // For example, t 0.30, dt 0.02, a move from 1.0 to 1.4 V and a threshold of 1.1 V give f =
    // 0.25 and a delay of 0.305 ns.
    double delay = t + dt * f;
    double slope = (1 - f) * (v - vo) / dt + f * (vn - v) / dt;
    double slew = slope != 0.0 ? 1.0 / slope : 0.0;
    if (dsDelayCheck) {
        // The factor applies only with the delay check on and leaves the slew alone. The logged
        // delay does not yet include the family correction below.
        delay = dsDelayingFactor * delay;
        uint16_t cell = dboCellPort(port);
        uint16_t mport = dboMportPort(port);
        utLogMessage("%s.%s  %f ", dbtCellExists(cell) ? dbSymText(dbgCellNameSym(cell)) : "",
                     dbSymText(dbgMportNameSym(mport)), delay);
    }
    if (dbgCurrentFamilyType() == KX_ORLEND1) delay *= dsNetDelayCorrection;
    writeNetDelay(dsTransitionRising, port, delay, slew);
}

// A falling slope gives a negative slew, so its sign is turned and both slew fields hold
// magnitudes. A slew of 0 passes both checks.
void writeNetDelay(bool rising, uint32_t port, double delay, double slew)
{
    if (rising) {
        if (slew < 0.0) utExit("writeNetDelay: negative rising slew");
        dbsPortRiseDelay(port, (float)delay);
        dbsPortRiseSlew(port, (float)slew);
    } else {
        if (slew > 0.0) utExit("writeNetDelay: positive falling slew");
        dbsPortFallDelay(port, (float)delay);
        dbsPortFallSlew(port, (float)-slew);
    }
}

void dsMarkCriticalLinks(void)
{
    for (uint32_t r = 0; r < dsDelaySimBlock.ResUsed; r++) {
        // Only the resistors that dsBuildRouteTree adds between two routes carry a link; those
        // inside a route's model are skipped.
        uint32_t link = dsfResLink(r);
        if (link == DS_NONE || !dstLinkExists(link)) continue;
        uint32_t dbLink = dsgLinkDbLink(link);
        if (dbLink == DS_NONE || !dbtLinkExists(dbLink)) continue;
        if (dsCriticalLinkValue < dsgLinkRes(link) * dsgResMaxCurrent(r)) dbsLinkCritical(dbLink, 1);
    }
}

/* ------------------------------------------------------------- transitions */

void dsSimulateTransition(bool rising, uint16_t drivers)
{
    dsTransitionRising = rising;
    dsTransitionDrivers = drivers;
    double t = 0.0;
    double dt = dsNextStep(0.0, 0.0, DS_STEP_TARGET);
    dsInitTransition(rising);
    bool dumps = dsDebug & DS_DEBUG_DUMPS;
    if (dumps) dsDumpStep(t);
    do {
        double err = dsSolveStep(t, dt);
        // A rejected trial leaves t and the node voltages as they were, and only dt changes: a
        // change of 0.4 at 0.02 ns is tried again at 0.009 ns.
        if (err < DS_STEP_TARGET) {
            dsAcceptStep(t, dt);
            t += dt;
            if (dumps) dsDumpStep(t);
        }
        dt = dsNextStep(dt, err, DS_STEP_TARGET);
    } while (dsPendingPorts > 0 && t < DS_TIME_BOUND);
}

void dsSimulateTree(uint32_t rootRoute, uint16_t drivers)
{
    const char *net = dbtRouteExists(rootRoute) ? dbSymText(dbgNetNameSym(dboNetRoute(rootRoute))) : "";
    for (bool rising : {true, false}) {
        dsSimulateTransition(rising, drivers);
        if (dsPendingPorts > 0)
            utWarning("Delay simulator: %u load port(s) of net %s did not reach their threshold within %g ns of "
                      "the %s transition; their %s delays are left as they were",
                      dsPendingPorts, net, DS_TIME_BOUND, rising ? "rising" : "falling", rising ? "rise" : "fall");
        // Without this, dsCheckCrossing would return early for ports that crossed while rising,
        // and the falling transition would run on to the time bound.
        if (rising)
            for (uint32_t i = 0; i < dsDelaySimBlock.CapUsed; i++) dssCapCrossedOver(i, 0);
    }
    dsMarkCriticalLinks();
}

/* ------------------------------------------------------------------- dumps */

void dsDumpTree(void)
{
    // Resistances combine with ns / pF, so they are in kilohms, and the factor 1000 prints ohms.
    for (uint32_t r = 0; r < dsDelaySimBlock.ResUsed; r++)
        utLogMessage("%s %u %u %f\n", dsResName(r), dsoCapRes(r), dsfResCap(r), dsgResValue(r) * 1000);
    for (uint32_t c = 0; c < dsDelaySimBlock.CapUsed; c++)
        utLogMessage("%s %u GND %fPF %fPF\n", dsCapName(c), c, dsgCapValueLin(c), dsgCapValueNonlin(c));
    utLogMessage("time(ns) dCap ");
    for (uint32_t c = 0; c < dsDelaySimBlock.CapUsed; c++) {
        uint32_t port = dsoPortCap(c);
        if (port == DS_NONE) continue;
        uint16_t cell = dboCellPort(port);
        std::string cellName = dbtCellExists(cell) ? dbSymText(dbgCellNameSym(cell)) : "";
        std::string mportName = dbSymText(dbgMportNameSym(dboMportPort(port)));
        utLogMessage("%s.%s(%s)   ", cellName.c_str(), mportName.c_str(), dsCapName(c));
    }
    utLogMessage("\n");
}

void dsDumpStep(double t)
{
    utLogMessage("%f %f ", t, dsDriverVoltage());
    // Same node order as the header line of dsDumpTree, so the columns match.
    for (uint32_t c = 0; c < dsDelaySimBlock.CapUsed; c++)
        if (dsoPortCap(c) != DS_NONE) utLogMessage("%f ", dsgCapVoltage(c));
    utLogMessage("\n");
}
