/*
** adreference.cpp -- the reference build (adgraph.h): the graph made
** record by record, every arc a trail, loops cut and the trails on no
** start-to-stop path destroyed, as the steps of adinit.h give it; and the
** check mode that makes each set-up again that way and compares.  The
** set-up every caller runs is adgraph.cpp's (or the kept update of
** adkept.cpp); this build stands beside it for the checks and for the
** steps' own callers.
*/
#include "ad/adgraph.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "ad/adclock.h"
#include "ad/adinit.h"
#include "ad/adslack.h"

bool adCheckSetupAbort = false;

static bool adDebugOn(void)
{
    return (adDebug & 1) != 0;
}

/* Every record of a class, in all-records order, taken before a walk that
   may destroy some of them. */
static std::vector<uint32_t> adAllTrails(void)
{
    std::vector<uint32_t> v;
    for (uint32_t t = adArrivalDepartureBlock.TrailFirst; t != AD_NONE; t = adnTrail_(t)) v.push_back(t);
    return v;
}

/* The previous set-up's time objects, paths and clocks dropped, and its
   arcs unless they are kept. */
void adDropSetup(bool trailsToo, bool timesToo)
{
    adDeleteVirtualClock();
    adFreeDerivedBaseClocks();
    adFreeDerivedClocks();
    adFreeAllADPath();
    /* newest first: a record attaches at the head of its lists, so each
       one destroyed is at the head of every list it leaves (a clock net's
       long trail list is not walked once per trail) */
    if (trailsToo) {
        std::vector<uint32_t> trails = adAllTrails();
        for (auto t = trails.rbegin(); t != trails.rend(); ++t) adDestroyTrail(*t);
    }
    if (!timesToo) return;
    std::vector<uint32_t> objs;
    for (uint32_t o = adArrivalDepartureBlock.TimeObjFirst; o != AD_NONE; o = adnTimeObj_(o)) objs.push_back(o);
    for (auto o = objs.rbegin(); o != objs.rend(); ++o) adDestroyTimeObj(*o);
}


/* Every port's start and stop flags (bit 0 start, bit 1 stop), by id. */
std::vector<uint8_t> adSavePointFlags(void)
{
    std::vector<uint8_t> flags(adArrivalDepartureBlock.ADPortUsed, 0);
    for (uint32_t p = adArrivalDepartureBlock.ADPortFirst; p != AD_NONE; p = adnADPort_(p))
        flags[p] = (uint8_t)((adgADPortIsStartPoint(p) ? 1 : 0) | (adgADPortIsStopPoint(p) ? 2 : 0));
    return flags;
}

static void adRestorePointFlags(const std::vector<uint8_t> &flags)
{
    for (uint32_t p = adArrivalDepartureBlock.ADPortFirst; p != AD_NONE; p = adnADPort_(p)) {
        adsADPortIsStartPoint(p, flags[p] & 1);
        adsADPortIsStopPoint(p, (flags[p] >> 1) & 1);
    }
}


void adBuildTrails(void)
{
    for (uint32_t n = adArrivalDepartureBlock.ADNetFirst; n != AD_NONE; n = adnADNet_(n))
        if (!adIsSupplyNet(adgADNetoNet(n))) adBuildNetTrails(n);
    for (uint32_t b = adArrivalDepartureBlock.ADBlockFirst; b != AD_NONE; b = adnADBlock_(b)) adBuildBlockTrails(b);
}


void adBuildNetTrails(uint32_t net)
{
    adEachNetArc(net, [net](uint32_t d, uint32_t l, float delay) {
        uint32_t t = adNewTrail(d, l, delay);
        adAttachADNetTrail(net, t);
        adDebugNetTrail(t, net);
    });
}


void adBuildBlockTrails(uint32_t block)
{
    adEachBlockArcOf(block, [block](uint32_t i, uint32_t o, float delay) {
        adDebugBlockTrail(adNewTrail(i, o, delay), block);
    });
}


/* The graph made record by record. */
void adBuildGraphByRecords(void)
{
    adBuildTrails();
    adClearADNetVisited();
    adBreakLoops();
    adPruneTrails();
}

/* The sources of the trails entering a port, from the trail records. */
struct adTrailSources {
    template <class Visit> void operator()(uint32_t port, Visit &&visit) const
    {
        for (uint32_t t = adfADPortPreTrail(port); t != AD_NONE; t = adnADPortPreTrail(t))
            visit(adoPreADPortPostTrail(t));
    }
};

void adBreakLoops(void)
{
    adLoopWalks(true, adTrailSources{});
}

void adReportLoops(void)
{
    adLoopWalks(false, adTrailSources{});
}


/* Marks every trail reached from the port, backward or forward, stopping
   at start points (backward) or stop points (forward). */
static void adMarkTrails(uint32_t port, bool backward)
{
    std::vector<uint32_t> stack{port};
    while (!stack.empty()) {
        uint32_t p = stack.back();
        stack.pop_back();
        uint32_t t = backward ? adfADPortPreTrail(p) : adfADPortPostTrail(p);
        for (; t != AD_NONE; t = backward ? adnADPortPreTrail(t) : adnADPortPostTrail(t)) {
            if (adgTrailVisited(t)) continue;
            adsTrailVisited(t, 1);
            if (adDebugOn()) utStatus("trail %d visited \n", (int)t);
            uint32_t next = backward ? adoPreADPortPostTrail(t) : adoPostADPortPreTrail(t);
            if (!(backward ? adgADPortIsStartPoint(next) : adgADPortIsStopPoint(next))) stack.push_back(next);
        }
    }
}

/*
** The trails marked gone taken out of one owner's list in a single walk,
** the others left in their order; each one taken out has no next and no
** owner on that list, as a detach leaves it.
*/
static void adUnlinkGoneTrails(uint32_t *head, uint32_t *next, uint32_t *owner, const std::vector<uint8_t> &gone)
{
    uint32_t prev = AD_NONE;
    for (uint32_t t = *head; t != AD_NONE;) {
        uint32_t after = next[t];
        if (t < gone.size() && gone[t]) {
            if (prev == AD_NONE) *head = after;
            else next[prev] = after;
            next[t] = AD_NONE;
            owner[t] = AD_NONE;
        } else {
            prev = t;
        }
        t = after;
    }
}

/*
** The trails no walk marked destroyed, in list order (the ids they give
** back are taken again in that order).  They leave their port and net
** lists in one walk of each list that holds one: taken out one at a time,
** oldest first, each detach walks its list from the head, and the clock
** pad's port and the clock net hold a trail of every register.
*/
static void adDestroyUnmarkedTrails(void)
{
    std::vector<uint32_t> trails;
    std::vector<uint8_t> gone;
    for (uint32_t t : adAllTrails()) {
        if (adgTrailVisited(t)) continue;
        if (adDebugOn())
            utLogDebug("Unmarked trail %d between ports %d and %d will bedeleted ", (int)t,
                       (int)adoPreADPortPostTrail(t), (int)adoPostADPortPreTrail(t));
        trails.push_back(t);
        if (gone.size() <= t) gone.resize((size_t)t + 1, 0);
        gone[t] = 1;
    }
    if (trails.empty()) return;
    /* each owner once: bit 1 its PreTrail list, 2 its PostTrail list */
    std::vector<uint32_t> toPorts, fromPorts, nets;
    std::vector<uint8_t> portMet(adArrivalDepartureBlock.ADPortUsed, 0), netMet(adArrivalDepartureBlock.ADNetUsed, 0);
    for (uint32_t t : trails) {
        uint32_t to = adoPostADPortPreTrail(t), from = adoPreADPortPostTrail(t), net = adoADNetTrail(t);
        if (adtADPortExists(to) && !(portMet[to] & 1)) {
            portMet[to] |= 1;
            toPorts.push_back(to);
        }
        if (adtADPortExists(from) && !(portMet[from] & 2)) {
            portMet[from] |= 2;
            fromPorts.push_back(from);
        }
        if (adtADNetExists(net) && !netMet[net]) {
            netMet[net] = 1;
            nets.push_back(net);
        }
    }
    for (uint32_t p : toPorts) adUnlinkGoneTrails(&adADPort_fPreTrail[p], adTrail_nADPortPreTrail, adTrail_oPostADPort, gone);
    for (uint32_t p : fromPorts)
        adUnlinkGoneTrails(&adADPort_fPostTrail[p], adTrail_nADPortPostTrail, adTrail_oPreADPort, gone);
    for (uint32_t n : nets) adUnlinkGoneTrails(&adADNet_fTrail[n], adTrail_nADNetTrail, adTrail_oADNet, gone);
    for (uint32_t t : trails) adFreeTrail(t);
}

void adPruneTrails(void)
{
    for (int pass = 0; pass < 2; pass++) {
        bool backward = pass == 0;
        adClearTrailVisited();
        for (uint32_t p = adArrivalDepartureBlock.ADPortFirst; p != AD_NONE; p = adnADPort_(p))
            if (backward ? adgADPortIsStopPoint(p) : adgADPortIsStartPoint(p)) adMarkTrails(p, backward);
        adDestroyUnmarkedTrails();
    }
}


/* A clock as the comparison names it: the clocks each set-up makes again
   (the virtual clock, a derived clock) by what they stand for, as their
   ids may change. */
static float adClockKey(uint16_t clock)
{
    if (clock == AD_NONE16) return (float)clock;
    if (clock == adVirtualClock) return -1.0f;
    if (adgClockOrigClock(clock) != AD_NONE16)
        return -2.0f - (float)adgClockOrigClock(clock) - 65536.0f * (float)adgClockCycle(clock);
    return (float)clock;
}

/* What the optimizer reads of a set-up and its calculation, port by port:
   the start and stop flags, Ignore and Slack, every time object's clock,
   constraint, arrival and departure in list order, and the trails
   entering (source, delay) and leaving (target) in list order; then each
   net's trails (source, target) in list order. */
static std::vector<float> adSetupResult(void)
{
    std::vector<float> v;
    for (uint32_t p = adArrivalDepartureBlock.ADPortFirst; p != AD_NONE; p = adnADPort_(p)) {
        v.insert(v.end(), {(float)p, (float)adgADPortIsStartPoint(p), (float)adgADPortIsStopPoint(p),
                           (float)adgADPortIgnore(p), adgADPortSlack(p)});
        for (uint32_t o = adfADPortTimeObj(p); o != AD_NONE; o = adnADPortTimeObj(o))
            v.insert(v.end(), {adClockKey(adgTimeObjRefClock(o)), (float)adgTimeObjPinToPinConst(o),
                               adgTimeObjArrival(o), adgTimeObjDeparture(o)});
        for (uint32_t t = adfADPortPreTrail(p); t != AD_NONE; t = adnADPortPreTrail(t))
            v.insert(v.end(), {-3.0f, (float)adoPreADPortPostTrail(t), adgTrailDelay(t)});
        for (uint32_t t = adfADPortPostTrail(p); t != AD_NONE; t = adnADPortPostTrail(t))
            v.insert(v.end(), {-4.0f, (float)adoPostADPortPreTrail(t)});
    }
    for (uint32_t n = adArrivalDepartureBlock.ADNetFirst; n != AD_NONE; n = adnADNet_(n)) {
        v.insert(v.end(), {-5.0f, (float)n});
        for (uint32_t t = adfADNetTrail(n); t != AD_NONE; t = adnADNetTrail(t))
            v.insert(v.end(), {(float)adoPreADPortPostTrail(t), (float)adoPostADPortPreTrail(t)});
    }
    return v;
}

/*
** Check mode: the set-up just made from plain arcs is calculated, then
** made again record by record from the start and stop flags it began with
** and calculated, and the two results compared; the set-up left is the
** record-by-record one.  A difference is counted and logged, and with
** FENNIC_AD_CHECK_SETUP set it ends the program.  The debug lines stay
** off meanwhile: they are those of the set-up the caller asked for.
*/
void adCheckAgainstRecords(const std::vector<uint8_t> &flags)
{
    uint16_t debug = adDebug;
    adDebug = 0;
    adTimingDrivenCalc();
    std::vector<float> plain = adSetupResult();
    adDropSetup();
    adRestorePointFlags(flags);
    adSetStartStopPoints();
    adBuildGraphByRecords();
    adSetupConstraints();
    adTimingDrivenCalc();
    adDebug = debug;
    if (adSetupResult() == plain) {
        adKeptTakeRecordTrails();
        return;
    }
    adForgetKeptGraph();
    adForgetKeptTimes();
    adSetupMismatches++;
    utLogDebug("adInitConstraints: the set-up from plain arcs differs from the one made record by record");
    if (adCheckSetupAbort) {
        fprintf(stderr, "adInitConstraints: the set-up from plain arcs differs from the one made record by record\n");
        abort();
    }
}
