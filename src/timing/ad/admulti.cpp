/*
** admulti.cpp -- multi-cycle paths (admulti.h).
*/
#include "ad/admulti.h"

#include <vector>

#include "ad/adclock.h"
#include "ad/adddr.h"
#include "ad/adinit.h"
#include "ad/admisc.h"
#include "cf/cfpaths.h"
#include "db/dbclasses.h"
#include "dd/ddrutil.h"

uint16_t adGetDerivedClock(uint16_t clock, uint16_t cycles)
{
    for (uint16_t c = dbMainBlock.ClockFirst; c != AD_NONE16; c = dbnClock_(c))
        if (adgClockOrigClock(c) == clock && adgClockCycle(c) == cycles) return c;
    uint16_t d = dbcClock();
    dbsClockoNet(d, dboNetClock(clock));
    dbsClockoBaseClk(d, dboBaseClkClock(clock));
    dbsClockBaseMultiple(d, (uint8_t)(dbgClockBaseMultiple(clock) * cycles));
    dbsClockSetup(d, dbgClockSetup(clock));
    dbsClockClkToOut(d, dbgClockClkToOut(clock));
    dbsClockUserDefined(d, dbgClockUserDefined(clock));
    adsClockOrigClock(d, clock);
    adsClockCycle(d, cycles);
    return d;
}

/*
** The ports on the paths from x to the target: every port after x is
** walked once; a port met again counts as reaching the target when its
** first walk did, so that a port whose only way on is through a port
** already walked stays on the path (reconverging logic).  state: 0 not
** walked, 1 on the walk, 2 reaches the target, 3 does not.
*/
static bool adMarkFrom(uint32_t x, uint32_t target, std::vector<uint8_t> &state)
{
    state[x] = 1;
    bool reached = false;
    for (uint32_t t = adfADPortPostTrail(x); t != AD_NONE; t = adnADPortPostTrail(t)) {
        uint32_t e = adoPostADPortPreTrail(t);
        if (e == target) {
            state[e] = 2;
            reached = true;
        } else if (!adgADPortIsStopPoint(e)) {
            if (state[e] == 0) adMarkFrom(e, target, state);
            if (state[e] == 2) reached = true;
        }
    }
    state[x] = reached ? 2 : 3;
    return reached;
}

/* Marks x, the ports on the paths from x to the target and the target
   (the callers clear the marks first); whether the target was reached. */
static bool adMarkPaths(uint32_t x, uint32_t target)
{
    std::vector<uint8_t> state(adArrivalDepartureBlock.ADPortUsed, 0);
    bool reached = adMarkFrom(x, target, state);
    for (uint32_t p = adArrivalDepartureBlock.ADPortFirst; p != AD_NONE; p = adnADPort_(p))
        if (state[p] == 2) adsADPortVisited(p, 1);
    adsADPortVisited(x, 1);
    return reached;
}

/* The first output port of the net's ADNet; with orFirst its first port
   when it has none. */
static uint32_t adNetOutPort(uint32_t dbnet, bool orFirst)
{
    uint32_t net = dbtNetExists(dbnet) ? adgNetfADNet(dbnet) : AD_NONE;
    if (!adtADNetExists(net)) return AD_NONE;
    for (uint32_t p = adfADNetADPort(net); p != AD_NONE; p = adnADNetADPort(p))
        if (adgADPortDirection(p) == AD_DIR_OUT) return p;
    return orFirst ? adfADNetADPort(net) : AD_NONE;
}

static void adMoveMarked(uint16_t g, uint16_t d)
{
    for (uint32_t p = adArrivalDepartureBlock.ADPortFirst; p != AD_NONE; p = adnADPort_(p)) {
        if (!adgADPortVisited(p) || adHasClockObj(p, d)) continue;
        for (uint32_t o = adfADPortTimeObj(p); o != AD_NONE; o = adnADPortTimeObj(o))
            if (adgTimeObjRefClock(o) == g) {
                adsTimeObjRefClock(o, d);
                break;
            }
    }
}

static void adRegiveOverlapping(uint16_t g, uint32_t sp, uint32_t ep)
{
    for (uint32_t q = adArrivalDepartureBlock.ADPathFirst; q != AD_NONE; q = adnADPath_(q)) {
        uint32_t sq = adNetOutPort(adgADPathStartPoint(q), true), eq = adNetOutPort(adgADPathStopPoint(q), true);
        if (!((sq == sp && eq != ep) || (eq == ep && sq != sp)) || sq == AD_NONE || eq == AD_NONE) continue;
        adClearADPortVisited();
        if (!adMarkPaths(sq, eq)) continue;
        for (uint32_t p = adArrivalDepartureBlock.ADPortFirst; p != AD_NONE; p = adnADPort_(p))
            if (adgADPortVisited(p)) attachUnique(p, g, AD_NONE16);
    }
}

/* Moves the ports on sp -> ep from g to its derived clock of the cycles. */
static void adMoveClock(uint16_t g, uint16_t cycles, uint32_t sp, uint32_t ep)
{
    adsClockMultiCycle(g, 1);
    uint16_t d = adGetDerivedClock(g, cycles);
    adClearADPortVisited();
    adMarkPaths(sp, ep);
    adMoveMarked(g, d);
    adRegiveOverlapping(g, sp, ep);
}

/* Walk from a start point to the stop points it reaches. */
static void adPairsFrom(uint32_t x, uint32_t s)
{
    for (uint32_t t = adfADPortPostTrail(x); t != AD_NONE; t = adnADPortPostTrail(t)) {
        uint32_t e = adoPostADPortPreTrail(t);
        if (adgADPortIsStopPoint(e)) {
            if (adgADPortVisited(e)) continue;
            adsADPortVisited(e, 1);
            uint32_t sn = adGetPortNet(s), en = adGetPortNet(e);
            if (dbtNetExists(sn) && dbtNetExists(en)) {
                uint32_t path = adNewADPathFreeFirst();
                adsADPathStartPoint(path, sn);
                adsADPathStopPoint(path, en);
                adsADPathCycle(path, 0);
            }
        } else {
            adPairsFrom(e, s);
        }
    }
}

void adApplyMultiCycle(void)
{
    for (uint32_t s = adArrivalDepartureBlock.ADPortFirst; s != AD_NONE; s = adnADPort_(s)) {
        if (!adgADPortIsStartPoint(s)) continue;
        adClearADPortVisited();
        adPairsFrom(s, s);
    }
    for (uint32_t m = dbMainBlock.MulticyclePathConstFirst; m != AD_NONE; m = dbnMulticyclePathConst_(m)) {
        uint16_t from = cfMulticyclePathFromGroup(m), to = cfMulticyclePathToGroup(m);
        if (from == AD_NONE16 || to == AD_NONE16) continue;
        for (uint32_t a = dbfGroupedNetGNet(from); a != AD_NONE; a = dbnGroupedNetGNet(a))
            for (uint32_t b = dbfGroupedNetGNet(to); b != AD_NONE; b = dbnGroupedNetGNet(b))
                for (uint32_t p = adArrivalDepartureBlock.ADPathFirst; p != AD_NONE; p = adnADPath_(p))
                    if (adgADPathStartPoint(p) == dboNetGNet(a) && adgADPathStopPoint(p) == dboNetGNet(b)) {
                        adsADPathCycle(p, dbgMulticyclePathConstCycle(m));
                        break;
                    }
    }
    for (uint32_t p = adArrivalDepartureBlock.ADPathFirst; p != AD_NONE; p = adnADPath_(p)) {
        uint16_t cycles = adgADPathCycle(p);
        if (cycles <= 1) continue;
        uint32_t sp = adNetOutPort(adgADPathStartPoint(p), false), ep = adNetOutPort(adgADPathStopPoint(p), false);
        if (sp == AD_NONE || ep == AD_NONE) continue;
        adClearADPortVisited();
        if (!adMarkPaths(sp, ep)) continue;
        uint32_t w1 = adGetRegisterClockPort(sp), w2 = adGetRegisterClockPort(ep);
        uint16_t g1 = w1 != AD_NONE && adfADPortTimeObj(w1) != AD_NONE ? adgTimeObjRefClock(adfADPortTimeObj(w1)) : AD_NONE16;
        uint16_t g2 = w2 != AD_NONE && adfADPortTimeObj(w2) != AD_NONE ? adgTimeObjRefClock(adfADPortTimeObj(w2)) : AD_NONE16;
        if (g1 != AD_NONE16) adMoveClock(g1, cycles, sp, ep);
        if (g2 != AD_NONE16 && g2 != g1) adMoveClock(g2, cycles, sp, ep);
    }
}

void adDropSingleCycleObjs(void)
{
    for (uint32_t p = adArrivalDepartureBlock.ADPortFirst; p != AD_NONE; p = adnADPort_(p)) {
        std::vector<uint32_t> drop;
        for (uint32_t o = adfADPortTimeObj(p); o != AD_NONE; o = adnADPortTimeObj(o)) {
            uint16_t c = adgTimeObjRefClock(o);
            if (c == AD_NONE16 || adgTimeObjPinToPinConst(o) != AD_NONE16) continue;
            if (!dbgClockUserDefined(c) && adgClockOrigClock(c) == AD_NONE16 && !adgClockMultiCycle(c)) drop.push_back(o);
        }
        for (uint32_t o : drop) adDestroyTimeObj(o);
    }
}
