/*
** adslack.cpp -- arrival, departure and slack (adslack.h).
*/
#include "ad/adslack.h"

#include <cmath>

#include "ad/adclock.h"
#include "ad/adddr.h"
#include "ad/adinit.h"
#include "ad/admisc.h"
#include "db/dbclasses.h"
#include "db/dbmports.h"
#include "db/dbsym.h"
#include "dd/ddrutil.h"

// Computes the longest delays into and out of each port and turns them into slack and criticality.
// adTimingDrivenCalc drives it: it clears old results, pulls arrivals back from the stop points
// and departures back from the start points, then has adCheckPath compare the clock maxima and set
// base clock periods, which adComputeSlacks reads last. The two recursions share the ports'
// visited flags, so these are cleared in between. Times are held in the ports' time objects,
// matched between ports by clock or pin-to-pin constraint.
static bool adDebugOn(void)
{
    return (adDebug & 1) != 0;
}

/* The neighbour's value for the object's clock, else for its constraint;
   found tells whether the neighbour has either object. */
static float adNeighbourValue(uint32_t s, uint16_t r, uint16_t q, bool arrival, bool *found)
{
    *found = false;
    // A clock match wins over a constraint match. The found flag is separate because 0.0 is also a
    // valid time.
    if (r != AD_NONE16 && adHasClockObj(s, r)) {
        *found = true;
        return arrival ? adGetArrival(s, r) : adGetDeparture(s, r);
    }
    if (q != AD_NONE16 && adHasP2PObj(s, q)) {
        *found = true;
        return arrival ? adGetP2PArrival(s, q) : adGetP2PDeparture(s, q);
    }
    return 0.0f;
}

void adComputeArrival(uint32_t p)
{
    // Marked before the recursion, so a loop of trails ends here instead of recursing for ever; a
    // port met again on a loop contributes the value it has so far.
    adsADPortVisited(p, 1);
    for (uint32_t t = adfADPortPreTrail(p); t != AD_NONE; t = adnADPortPreTrail(t)) {
        uint32_t s = adoPreADPortPostTrail(t);
        float delay = adgTrailDelay(t);
        bool start = adgADPortIsStartPoint(s) != 0;
        // The neighbour must be finished first, since its arrivals are read below. Neighbours at 5
        // and 1 over delays 2 and 3 give 7 and 4, and the object keeps 7.
        if (!start && !adgADPortVisited(s)) adComputeArrival(s);
        for (uint32_t o = adfADPortTimeObj(p); o != AD_NONE; o = adnADPortTimeObj(o)) {
            uint16_t r = adgTimeObjRefClock(o), q = adgTimeObjPinToPinConst(o);
            bool found = false;
            float v = 0.0f;
            if (start) {
                if (r != AD_NONE16 && adHasClockObj(s, r)) {
                    // A start point without a given arrival counts as time 0, which leaves only
                    // the trail delay.
                    v = delay + (adgADPortUseArrival(s) ? adGetArrival(s, r) : 0.0f);
                } else if (q != AD_NONE16 && adHasP2PObj(s, q)) {
                    v = delay + adGetP2PArrival(s, q);
                }
            } else {
                v = adNeighbourValue(s, r, q, true, &found);
                // An object the neighbour does not share gets no delay added, so this trail cannot
                // raise its arrival.
                if (found) v += delay;
                // The clock's maximum covers the whole path, so a departure given for this port is
                // added to the arrival before comparing.
                float w = v + (adgADPortUseDeparture(p) ? adGetDeparture(p, r) : 0.0f);
                if (r != AD_NONE16 && adgClockMaxArrival(r) < w) adsClockMaxArrival(r, w);
            }
            // A port with a given arrival keeps it, whatever its trails deliver.
            if (adgTimeObjArrival(o) < v && !adgADPortUseArrival(p)) adsTimeObjArrival(o, v);
        }
    }
}

// The mirror of adComputeArrival: it follows the post trails until stop points, so an object's
// departure becomes the longest delay still ahead of the port. It relies on the visited flags
// having been cleared after the arrival pass.
void adComputeDeparture(uint32_t p)
{
    adsADPortVisited(p, 1);
    for (uint32_t t = adfADPortPostTrail(p); t != AD_NONE; t = adnADPortPostTrail(t)) {
        uint32_t e = adoPostADPortPreTrail(t);
        float delay = adgTrailDelay(t);
        bool stop = adgADPortIsStopPoint(e) != 0;
        if (!stop && !adgADPortVisited(e)) adComputeDeparture(e);
        for (uint32_t o = adfADPortTimeObj(p); o != AD_NONE; o = adnADPortTimeObj(o)) {
            uint16_t r = adgTimeObjRefClock(o), q = adgTimeObjPinToPinConst(o);
            bool found = false;
            float v = 0.0f;
            if (stop) {
                if (r != AD_NONE16 && adHasClockObj(e, r)) {
                    v = delay + (adgADPortUseDeparture(e) ? adGetDeparture(e, r) : 0.0f);
                } else if (q != AD_NONE16 && adHasP2PObj(e, q)) {
                    v = delay + adGetP2PDeparture(e, q);
                }
            } else {
                v = adNeighbourValue(e, r, q, false, &found);
                if (found) v += delay;
                float w = v + (adgADPortUseArrival(p) ? adGetArrival(p, r) : 0.0f);
                if (r != AD_NONE16 && adgClockMaxDeparture(r) < w) adsClockMaxDeparture(r, w);
            }
            if (adgTimeObjDeparture(o) < v && !adgADPortUseDeparture(p)) adsTimeObjDeparture(o, v);
        }
    }
}

static const char *adClockNetName(uint16_t clock)
{
    uint32_t net = dboNetClock(clock);
    return dbtNetExists(net) ? dbSymText(dbgNetNameSym(net)) : "Dummy";
}

void adCheckPath(void)
{
    for (uint16_t c = dbMainBlock.ClockFirst; c != AD_NONE16; c = dbnClock_(c)) {
        float arr = adgClockMaxArrival(c), dep = adgClockMaxDeparture(c);
        // Both maxima describe the longest path of the clock, once measured from each end, so they
        // must agree within 0.1 percent: an arrival of 50 allows a difference of 0.05, an arrival
        // of 0 allows none.
        if (std::fabs(arr - dep) > 0.001f * arr) {
            adDumpTimeObjs();
            adReportLoops();
            utExit("adCheckPath: maxArrPath != maxDepPath");
        }
        uint16_t base = dboBaseClkClock(c);
        if (!dbgClockUserDefined(c) && dbtBaseClkExists(base)) {
            // adClockSlack divides by the same factor again. With arr = 50 and a factor of 1.25
            // the period is 62.5, and 62.5 / 1.25 leaves a path of length 50 with slack 0 at base
            // multiple 1.
            dbsBaseClkPeriod(base, adKFactor() * arr);
            if (adDebugOn()) utLogDebug("Target Clock Cycle for clock %s : %g", adClockNetName(c), (double)arr);
        }
    }
}

/* Offers (s, s / divisor) to the port: kept when strictly below its Slack.
   A divisor of 0 gives the criticality 1.0. */
static void adOffer(uint32_t port, float s, float divisor)
{
    // Written as a negation so that a NaN slack is turned away too.
    if (!(s < adgADPortSlack(port))) return;
    adsADPortSlack(port, s);
    adsADPortCritical(port, divisor == 0.0f ? 1.0f : s / divisor);
}

/* Clock slack of an object: none when its clock has no base clock. */
static bool adClockSlack(uint32_t o, float k, float *s)
{
    // Needs a valid clock in the object; s is written only when the result is true. Multiple 2,
    // period 10, k = 1, arrival 6 and departure 5 give 20 - 11 = 9.
    uint16_t r = adgTimeObjRefClock(o), base = dboBaseClkClock(r);
    if (!dbtBaseClkExists(base)) return false;
    *s = ((float)dbgClockBaseMultiple(r) * dbgBaseClkPeriod(base)) / k -
         (adgTimeObjArrival(o) + adgTimeObjDeparture(o));
    return true;
}

static void adSlackOver(uint32_t port, bool p2pOnly, float k)
{
    for (uint32_t o = adfADPortTimeObj(port); o != AD_NONE; o = adnADPortTimeObj(o)) {
        uint16_t r = adgTimeObjRefClock(o), q = adgTimeObjPinToPinConst(o);
        // With p2pOnly an object that also has a clock is passed over, not just its clock slack.
        if (p2pOnly && !(q != AD_NONE16 && r == AD_NONE16)) continue;
        float s;
        if (r != AD_NONE16 && adClockSlack(o, k, &s)) adOffer(port, s, adgClockMaxArrival(r));
        if (q != AD_NONE16) {
            float value = dbgPinToPinConstValue(q);
            // A constraint of 30 with k = 1, arrival 12 and departure 10 offers slack 8 and
            // criticality 8 / 30, about 0.27.
            adOffer(port, value / k - (adgTimeObjArrival(o) + adgTimeObjDeparture(o)), value);
        }
    }
}

void adComputeSlacks(void)
{
    float k = adKFactor();
    for (uint32_t p = adArrivalDepartureBlock.ADPortFirst; p != AD_NONE; p = adnADPort_(p)) {
        // These defaults must precede the offers, because adOffer only lowers the slack already
        // stored. A port without time objects keeps them.
        adsADPortIgnore(p, 1);
        adsADPortSlack(p, AD_NO_SLACK);
        adsADPortCritical(p, 1.0f);
        if (adHasNoTimeObj(p)) continue;
        uint32_t virt = adVirtualClock != AD_NONE16 ? adGetTimeObj(p, adVirtualClock, AD_NONE16) : AD_NONE;
        // The cases are ranked: user clocks, then pin-to-pin constraints, then the virtual clock,
        // then other clocks.
        if (adHasUserClocks) {
            adsADPortIgnore(p, 0);
            adSlackOver(p, false, k);
        } else if (adHasAnyP2PObj(p)) {
            adsADPortIgnore(p, 0);
            adSlackOver(p, true, k);
        } else if (virt != AD_NONE) {
            float s;
            // Stored directly rather than offered: the criticality stays 1.0 and the port stays
            // ignored.
            if (adClockSlack(virt, k, &s)) adsADPortSlack(p, s);
        } else if (adHasAnyClockObj(p)) {
            adsADPortIgnore(p, 0);
            adSlackOver(p, false, k);
        } else {
            adsADPortSlack(p, 0.0f);
        }
        if (adDebugOn()) utLogDebug("port %d, slack = %f ", (int)p, (double)adgADPortSlack(p));
    }
}

void adDumpTimeObjs(void)
{
    utLogDebug("*****");
    for (uint32_t p = adArrivalDepartureBlock.ADPortFirst; p != AD_NONE; p = adnADPort_(p)) {
        uint16_t m = adgADPortoMport(p);
        const char *name = dbtMportExists(m) ? dbSymText(dbgMportNameSym(m)) : "";
        for (uint32_t o = adfADPortTimeObj(p); o != AD_NONE; o = adnADPortTimeObj(o)) {
            float arr = adgTimeObjArrival(o), dep = adgTimeObjDeparture(o);
            utLogDebug("\ntimeobj %d port %d (%s) clock %d  pin2pin %darrtime = %f depttime = %f total = %f  slack = %f",
                       (int)o, (int)p, name, (int)adgTimeObjRefClock(o), (int)adgTimeObjPinToPinConst(o), (double)arr,
                       (double)dep, (double)(arr + dep), (double)adgADPortSlack(p));
            utLogDebug("portDir=%d ", dbtMportExists(m) ? (int)dbgMportDirection(m) : 0);
            if (dbtNetExists(adGetPortNet(p))) utLogDebug("net=%s", adNetName(adGetPortNet(p)));
            if (adgADPortIsStartPoint(p)) utLogDebug("Start Point");
            if (adgADPortIsStopPoint(p)) utLogDebug("Stop Point\n");
        }
    }
}

void adTimingDrivenCalc(void)
{
    int32_t debug = utIniGetInt("arrival departure", "debug", 0);
    if (!adPlacerMode) utStatus("Timing driven calculations begin...");
    for (uint16_t c = dbMainBlock.ClockFirst; c != AD_NONE16; c = dbnClock_(c)) {
        // The passes only raise these maxima, so a value left from an earlier run would survive.
        adsClockMaxArrival(c, 0.0f);
        adsClockMaxDeparture(c, 0.0f);
    }
    for (uint32_t p = adArrivalDepartureBlock.ADPortFirst; p != AD_NONE; p = adnADPort_(p)) {
        adsADPortVisited(p, 0);
        for (uint32_t o = adfADPortTimeObj(p); o != AD_NONE; o = adnADPortTimeObj(o)) {
            // Given arrivals and departures are inputs and must not be zeroed.
            if (!adgADPortUseArrival(p)) adsTimeObjArrival(o, 0.0f);
            if (!adgADPortUseDeparture(p)) adsTimeObjDeparture(o, 0.0f);
        }
    }
    for (uint32_t p = adArrivalDepartureBlock.ADPortFirst; p != AD_NONE; p = adnADPort_(p))
        if (adgADPortIsStopPoint(p)) adComputeArrival(p);
    // Without this the departure pass would take the ports visited for arrivals as already done
    // and skip their recursion.
    adClearADPortVisited();
    for (uint32_t p = adArrivalDepartureBlock.ADPortFirst; p != AD_NONE; p = adnADPort_(p))
        if (adgADPortIsStartPoint(p)) adComputeDeparture(p);
    // Must run before the slacks, which read the base clock periods set here.
    adCheckPath();
    adComputeSlacks();
    if (!adPlacerMode) utStatus("Timing driven calculations end...");
    if (adDebugOn() || debug != 0) adDumpTimeObjs();
}
