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

// Finds, for each time object of a port, the longest delay from the start points and to the stop
// points, and turns their sum into the port's slack. adTimingDrivenCalc sets the order: clear the
// values, walk arrivals back from the stop points, clear the visited marks, walk departures
// forward from the start points, compare the two sides, compute slacks. Both walks are
// adComputeAlong with a direction flag; the port's visited mark keeps it from being entered again.
// adCheckPath has to come before adComputeSlacks, which reads the periods it derives.
static bool adDebugOn(void)
{
    return (adDebug & 1) != 0;
}

/* The neighbour's value for the object's clock, else for its constraint;
   found tells whether the neighbour has either object. */
static float adNeighbourValue(uint32_t s, uint16_t r, uint16_t q, bool arrival, bool *found)
{
    *found = false;
    // The clock object is preferred to the constraint object. A value of 0.0 is a legal result, so
    // the caller has to look at found to tell it from a neighbour with neither.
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

/* The walk's direction: arrival walks back over the trails entering a port
   from the start points, departure forward over the trails leaving it from
   the stop points.  These read and write the direction's side of a port,
   an object and a clock; the other side is the opposite direction's. */
static bool adUses(uint32_t p, bool arrival)
{
    return (arrival ? adgADPortUseArrival(p) : adgADPortUseDeparture(p)) != 0;
}

static float adClockValue(uint32_t p, uint16_t r, bool arrival)
{
    return arrival ? adGetArrival(p, r) : adGetDeparture(p, r);
}

static float adObjValue(uint32_t o, bool arrival)
{
    return arrival ? adgTimeObjArrival(o) : adgTimeObjDeparture(o);
}

static void adSetObjValue(uint32_t o, float v, bool arrival)
{
    if (arrival) adsTimeObjArrival(o, v);
    else adsTimeObjDeparture(o, v);
}

static float adClockMax(uint16_t r, bool arrival)
{
    return arrival ? adgClockMaxArrival(r) : adgClockMaxDeparture(r);
}

static void adSetClockMax(uint16_t r, float v, bool arrival)
{
    if (arrival) adsClockMaxArrival(r, v);
    else adsClockMaxDeparture(r, v);
}

/* One port of the walk: its neighbours first (up to the walk's end points),
   then each of its objects takes the largest value a trail brings, unless
   the port's value of the direction is given; a clock's maximum takes the
   value with the port's given value of the other side added. */
static void adComputeAlong(uint32_t p, bool arrival)
{
    // Marked before the neighbours are entered, so that a loop of trails ends the recursion; a
    // port met again in a loop is read with the value it has so far.
    adsADPortVisited(p, 1);
    uint32_t t = arrival ? adfADPortPreTrail(p) : adfADPortPostTrail(p);
    for (; t != AD_NONE; t = arrival ? adnADPortPreTrail(t) : adnADPortPostTrail(t)) {
        uint32_t s = arrival ? adoPreADPortPostTrail(t) : adoPostADPortPreTrail(t);
        float delay = adgTrailDelay(t);
        bool end = (arrival ? adgADPortIsStartPoint(s) : adgADPortIsStopPoint(s)) != 0;
        // End points are not entered: the walk stops there and takes only their given values.
        if (!end && !adgADPortVisited(s)) adComputeAlong(s, arrival);
        // Each trail offers a value to each object and the largest stays. A trail of delay 2 from
        // a neighbour at 3 offers 5, one of delay 4 from a neighbour at 0.5 offers 4.5, and the
        // object ends at 5.
        for (uint32_t o = adfADPortTimeObj(p); o != AD_NONE; o = adnADPortTimeObj(o)) {
            uint16_t r = adgTimeObjRefClock(o), q = adgTimeObjPinToPinConst(o);
            bool found = false;
            float v = 0.0f;
            if (end) {
                if (r != AD_NONE16 && adHasClockObj(s, r)) {
                    // Without a given value the end point counts as 0, so the path begins with the
                    // trail's delay alone.
                    v = delay + (adUses(s, arrival) ? adClockValue(s, r, arrival) : 0.0f);
                } else if (q != AD_NONE16 && adHasP2PObj(s, q)) {
                    v = delay + (arrival ? adGetP2PArrival(s, q) : adGetP2PDeparture(s, q));
                }
            } else {
                v = adNeighbourValue(s, r, q, arrival, &found);
                if (found) v += delay;
                // The given value of the other side completes the path at this port: an arrival of
                // 6 with a given departure of 2 raises the clock's maximum to 8, while the object
                // itself gets 6.
                float w = v + (adUses(p, !arrival) ? adClockValue(p, r, !arrival) : 0.0f);
                if (r != AD_NONE16 && adClockMax(r, arrival) < w) adSetClockMax(r, w, arrival);
            }
            // Values start from 0 and are replaced only by larger ones, so a negative offer is
            // never stored.
            if (adObjValue(o, arrival) < v && !adUses(p, arrival)) adSetObjValue(o, v, arrival);
        }
    }
}

void adComputeArrival(uint32_t p)
{
    adComputeAlong(p, true);
}

void adComputeDeparture(uint32_t p)
{
    adComputeAlong(p, false);
}

static const char *adClockNetName(uint16_t clock)
{
    uint32_t net = dboNetClock(clock);
    return dbtNetExists(net) ? dbSymText(dbgNetNameSym(net)) : "Dummy";
}

void adCheckPath(void)
{
    // Both maxima measure the same longest paths, seen from opposite ends. The tolerance is a
    // thousandth of the arrival: 20.00 against 20.01 passes, 20.00 against 20.03 ends the run, and
    // two zeros pass.
    for (uint16_t c = dbMainBlock.ClockFirst; c != AD_NONE16; c = dbnClock_(c)) {
        float arr = adgClockMaxArrival(c), dep = adgClockMaxDeparture(c);
        if (std::fabs(arr - dep) > 0.001f * arr) {
            adDumpTimeObjs();
            adReportLoops();
            utExit("adCheckPath: maxArrPath != maxDepPath");
        }
        uint16_t base = dboBaseClkClock(c);
        if (!dbgClockUserDefined(c) && dbtBaseClkExists(base)) {
            // The factor is multiplied in here because adClockSlack divides it out again. With a
            // factor of 1.1 and a longest path of 20 the period is 22, and 22 / 1.1 - 20 leaves
            // the worst path a slack of 0 at base multiple 1.
            dbsBaseClkPeriod(base, adKFactor() * arr);
            if (adDebugOn()) utLogDebug("Target Clock Cycle for clock %s : %g", adClockNetName(c), (double)arr);
        }
    }
}

/* Offers (s, s / divisor) to the port: kept when strictly below its Slack.
   A divisor of 0 gives the criticality 1.0. */
static void adOffer(uint32_t port, float s, float divisor)
{
    // Ports start at AD_NO_SLACK, so an offer of 10000 or more is not taken and the criticality
    // stays 1.0.
    if (!(s < adgADPortSlack(port))) return;
    adsADPortSlack(port, s);
    // Slack and criticality are written together so that both come from the same object: slack 2
    // against a longest path of 20 gives 0.1.
    adsADPortCritical(port, divisor == 0.0f ? 1.0f : s / divisor);
}

/* Clock slack of an object: none when its clock has no base clock. */
static bool adClockSlack(uint32_t o, float k, float *s)
{
    // With multiple 2, period 10, factor 1.25, arrival 7 and departure 5 the slack is 20 / 1.25 -
    // 12 = 4.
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
        // In this mode an object with a clock is skipped even if it has a constraint too.
        if (p2pOnly && !(q != AD_NONE16 && r == AD_NONE16)) continue;
        float s;
        // An object with both a clock and a constraint makes two offers, and the lower slack
        // stands.
        if (r != AD_NONE16 && adClockSlack(o, k, &s)) adOffer(port, s, adgClockMaxArrival(r));
        if (q != AD_NONE16) {
            float value = dbgPinToPinConstValue(q);
            adOffer(port, value / k - (adgTimeObjArrival(o) + adgTimeObjDeparture(o)), value);
        }
    }
}

void adComputeSlacks(void)
{
    float k = adKFactor();
    for (uint32_t p = adArrivalDepartureBlock.ADPortFirst; p != AD_NONE; p = adnADPort_(p)) {
        // These defaults stay for a port without time objects: ignored, no meaningful slack,
        // criticality 1.0.
        adsADPortIgnore(p, 1);
        adsADPortSlack(p, AD_NO_SLACK);
        adsADPortCritical(p, 1.0f);
        if (adHasNoTimeObj(p)) continue;
        uint32_t virt = adVirtualClock != AD_NONE16 ? adGetTimeObj(p, adVirtualClock, AD_NONE16) : AD_NONE;
        // The first case that fits decides: user clocks, then point-to-point objects, then the
        // virtual clock, then other clock objects.
        if (adHasUserClocks) {
            adsADPortIgnore(p, 0);
            adSlackOver(p, false, k);
        } else if (adHasAnyP2PObj(p)) {
            adsADPortIgnore(p, 0);
            adSlackOver(p, true, k);
        } else if (virt != AD_NONE) {
            float s;
            // The virtual clock gives a slack only; the port stays ignored with criticality 1.0.
            // Without a base clock it keeps AD_NO_SLACK.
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
    // The walks only ever raise the maxima, so values left from an earlier run would survive.
    for (uint16_t c = dbMainBlock.ClockFirst; c != AD_NONE16; c = dbnClock_(c)) {
        adsClockMaxArrival(c, 0.0f);
        adsClockMaxDeparture(c, 0.0f);
    }
    for (uint32_t p = adArrivalDepartureBlock.ADPortFirst; p != AD_NONE; p = adnADPort_(p)) {
        adsADPortVisited(p, 0);
        for (uint32_t o = adfADPortTimeObj(p); o != AD_NONE; o = adnADPortTimeObj(o)) {
            // Given values are inputs of the calculation and are kept; the rest restart at 0.
            if (!adgADPortUseArrival(p)) adsTimeObjArrival(o, 0.0f);
            if (!adgADPortUseDeparture(p)) adsTimeObjDeparture(o, 0.0f);
        }
    }
    for (uint32_t p = adArrivalDepartureBlock.ADPortFirst; p != AD_NONE; p = adnADPort_(p))
        if (adgADPortIsStopPoint(p)) adComputeArrival(p);
    // Both walks use the same mark; without this the departure walk would skip the neighbours the
    // arrival walk had visited.
    adClearADPortVisited();
    for (uint32_t p = adArrivalDepartureBlock.ADPortFirst; p != AD_NONE; p = adnADPort_(p))
        if (adgADPortIsStartPoint(p)) adComputeDeparture(p);
    adCheckPath();
    adComputeSlacks();
    if (!adPlacerMode) utStatus("Timing driven calculations end...");
    if (adDebugOn() || debug != 0) adDumpTimeObjs();
}
