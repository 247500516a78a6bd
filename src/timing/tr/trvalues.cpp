/*
** trvalues.cpp -- the clock figures of the timing report and the clock
** insertion of an embedded block.
*/
#include "tr/trvalues.h"

#include <algorithm>

#include "db/dbcellcfg.h"
#include "db/dbclasses.h"
#include "db/dblookup.h"
#include "db/dboptions.h"
#include "db/dbpredicates.h"
#include "db/dbstart.h"
#include "db/dbsym.h"
#include "dd/ddrutil.h"
#include "fw/fwrundc.h"
#include "pa/paddr.h"
#include "pa/pafind.h"
#include "pa/padelay.h"
#include "pa/pamarks.h"

// Computes setup, clock-to-out and period figures by joining data path delays with the delays of
// the clock paths that reach the same flip-flop nets. The two pad figures walk the clock's infos
// and look up the collected pad path by net. The period figures mark flip-flops, search for paths
// and add both ends' clock infos, searching wider when the list was cut. On parts with an embedded
// block, late and early insertion delays correct every figure but the two-clock period. The
// collected arrays and the current path list are shared state, so collecting or searching must
// come before reading.
#define TR_ASSERT(cond, text) ((cond) ? (void)0 : utAssert("tr", (uint16_t)__LINE__, text))


static const char *trNetName(uint32_t net) { return dbSymText(dbgNetNameSym(net)); }

/* ---- trail values and the block clock insertion ---- */

static float trTrailBig(uint32_t trail)
{
    // Both trail helpers scale the same two figures by the root's delay factor; this one takes the
    // larger and trTrailSmall the smaller, so scaled values of 1.2 and 0.9 give 1.2 here and 0.9
    // there.
    const float f = dbgRootDelayFactor(dbRoot);
    return std::max(dbgTrailRRmax(trail) * f, dbgTrailFFmin(trail) * f);
}

static float trTrailSmall(uint32_t trail)
{
    const float f = dbgRootDelayFactor(dbRoot);
    return std::min(dbgTrailRRmax(trail) * f, dbgTrailFFmin(trail) * f);
}

// Finds the block's clock output on the clock's net and measures its insertion delay. On false
// none of the outputs is written. On true clockMport and cell are set, but late and early are
// assigned only when the trail exists, so callers start them at 0. Unless withoutReturn is set,
// the trail to the bidirectional port is taken off as well.
bool trZebClockInsertion(uint16_t clock, float *late, float *early, bool withoutReturn, uint16_t *clockMport,
                         uint16_t *cell)
{
    if (!dbtPartIsSerdes(dbPart) && !dbtPartIsMips(dbPart)) return false;
    const uint32_t clockNet = dboNetClock(clock);
    if (!dbtNetExists(clockNet)) return false;
    uint16_t outMport = db0Mport;
    uint32_t steps = 0;
    // The step count, bounded by the ports in use, ends the walk even if the port list loops back
    // on itself.
    for (uint32_t p = dbfNetPort(clockNet); p != db0Port && steps++ < dbMainBlock.PortUsed; p = dbnNetPort(p)) {
        const uint16_t m = dboMportPort(p);
        if (dbtMportExists(m) && dbgMportType(m) == TR_MPORT_ZEB_CLK_OUT) {
            outMport = m;
            break;
        }
    }
    if (outMport == db0Mport) return false;
    *clockMport = dbgMportClockingMport(outMport);
    *cell = trFirstCellOf(dboMcellMport(outMport));
    const uint32_t a = dbqTrailMportsModeGrp(*clockMport, outMport, *cell, PA_NONE);
    if (dbtTrailExists(a)) {
        *late = trTrailBig(a);
        *early = trTrailSmall(a);
    }
    if (!withoutReturn) {
        // Late loses the smaller return value and early the larger, which keeps the two as far
        // apart as possible: a trail of 1.2 and 0.9 with a return of 0.5 and 0.4 gives late 0.8
        // and early 0.4.
        const uint32_t b = trZebBidirClockTrail(*clockMport, *cell);
        if (dbtTrailExists(b)) {
            *late -= trTrailSmall(b);
            *early -= trTrailBig(b);
        }
    }
    return true;
}

uint32_t trZebBidirClockTrail(uint16_t clockMport, uint16_t cell)
{
    if (cell == db0Cell) return db0Trail;
    uint32_t steps = 0;
    for (uint32_t p = dbfCellPort(cell); p != db0Port && steps++ < dbMainBlock.PortUsed; p = dbnCellPort(p)) {
        const uint16_t m = dboMportPort(p);
        if (!dbtMportExists(m) || dbgMportType(m) != TR_MPORT_ZEB_BIDIR) continue;
        const uint32_t t = dbqTrailMportsModeGrp(clockMport, m, cell, PA_NONE);
        // The first port with a trail decides; later bidirectional ports are not compared.
        if (dbtTrailExists(t)) return t;
    }
    return db0Trail;
}

// Gives the largest collected delay at the block's data and control ports that are clocked by
// clockMport. It reads trClockToOutInfos for outputs and trSetupInfos for inputs, so the matching
// collection must have run for this clock. Without a match it returns TR_NO_SETUP and leaves
// netOut as the caller set it.
float trZebPortWorstDelay(uint32_t *netOut, uint16_t clockMport, uint16_t cell, bool outputs)
{
    float worst = TR_NO_SETUP;
    if (cell == db0Cell) return worst;
    uint32_t steps = 0;
    for (uint32_t p = dbfCellPort(cell); p != db0Port && steps++ < dbMainBlock.PortUsed; p = dbnCellPort(p)) {
        const uint16_t m = dboMportPort(p);
        const uint32_t net = dboNetPort(p);
        if (!dbtMportExists(m) || !dbtNetExists(net) || dbgMportClockingMport(m) != clockMport) continue;
        const uint32_t type = dbgMportType(m);
        const bool wanted = outputs ? (type == TR_MPORT_ZEB_DATA_OUT || type == TR_MPORT_ZEB_CTRL_OUT)
                                    : (type == TR_MPORT_ZEB_DATA_IN || type == TR_MPORT_ZEB_CTRL_IN);
        if (!wanted) continue;
        // An output port's net is where a clock-to-out path starts, while an input port's net is
        // where a setup path stops, hence the different key and argument position.
        const uint32_t info = outputs ? trFindPathInfo(trClockToOutInfos, net, tr0Net, TR_KEY_START)
                                      : trFindPathInfo(trSetupInfos, tr0Net, net, TR_KEY_STOP);
        if (info == tr0PathInfo) continue;
        if (trgPathInfoDelay(info) > worst) {
            worst = trgPathInfoDelay(info);
            *netOut = net;
        }
    }
    return worst;
}

/* ---- the figures ---- */

float trMaxSetup(uint16_t clock)
{
    TR_ASSERT(dbtClockExists(clock), "dbtClockExists(clock)");
    const uint32_t minArray = trgClockfMinInfoArray(clock);
    if (minArray == tr0InfoArray) return 0.0f;
    float late = 0.0f, early = 0.0f;
    uint16_t clockMport = db0Mport, cell = db0Cell;
    const bool zeb = trZebClockInsertion(clock, &late, &early, true, &clockMport, &cell);
    // Fills trSetupInfos, which both the loop and trZebPortWorstDelay read, so it has to come
    // before them.
    trCollectSetupPaths(clock);
    if (trSetupInfos == tr0InfoArray) return 0.0f;
    // Starting far below zero lets a negative setup, where the clock arrives later than the data,
    // still count as the worst found.
    float best = TR_NO_SETUP;
    uint32_t bestNet = tr0Net;
    for (uint32_t i = 0; i < trgInfoArrayEndInfo(minArray); i++) {
        const uint32_t info = trxInfoArrayPathInfo(minArray, i);
        const uint32_t ffNet = trgPathInfofStopNet(info);
        TR_ASSERT(dbtNetExists(ffNet), "dbtNetExists(FFnet)");
        const uint32_t s = trFindPathInfo(trSetupInfos, tr0Net, ffNet, TR_KEY_STOP);
        if (s == tr0PathInfo) continue;
        const float d = trgPathInfoDelay(s) - trgPathInfoDelay(info);
        if (d > best) {
            best = d;
            bestNet = ffNet;
        }
    }
    if (zeb && clockMport != db0Mport && cell != db0Cell) {
        uint32_t net = tr0Net;
        const float d = trZebPortWorstDelay(&net, clockMport, cell, false) + early;
        if (d > best) {
            best = d;
            bestNet = net;
        }
    }
    if (trLogTimingFFs && bestNet != tr0Net) {
        TR_ASSERT(dbtNetExists(dboNetClock(clock)), "dbtNetExists(dboNetClock(clock))");
        utLogDebug("Max. setup of %s to FF net %s.", trNetName(dboNetClock(clock)), trNetName(bestNet));
    }
    // This call recomputes early with the return trail taken off and applies it to whichever
    // figure won. A block port had the bare early added before, so a delay of 3.0 with early 0.9
    // bare and 0.4 net ends at 3.0 + 0.9 - 0.4 = 3.5.
    if (trZebClockInsertion(clock, &late, &early, false, &clockMport, &cell)) best -= early;
    return best;
}

// Adds the register's latest clock delay to its path out to a pad and keeps the largest sum.
// Maximum infos are used because a late clock edge delays the output. The search starts at 0.0, so
// negative sums never win.
float trMaxClockToOut(uint16_t clock)
{
    TR_ASSERT(dbtClockExists(clock), "dbtClockExists(clock)");
    const uint32_t maxArray = trfClockMaxInfoArray(clock);
    if (maxArray == tr0InfoArray) return 0.0f;
    trCollectClockToOutPaths(clock);
    if (trClockToOutInfos == tr0InfoArray) return 0.0f;
    float late = 0.0f, early = 0.0f;
    uint16_t clockMport = db0Mport, cell = db0Cell;
    const bool zeb = trZebClockInsertion(clock, &late, &early, true, &clockMport, &cell);
    float best = 0.0f;
    uint32_t bestNet = tr0Net;
    for (uint32_t i = 0; i < trgInfoArrayEndInfo(maxArray); i++) {
        const uint32_t info = trxInfoArrayPathInfo(maxArray, i);
        const uint32_t ffNet = trgPathInfofStopNet(info);
        TR_ASSERT(dbtNetExists(ffNet), "dbtNetExists(FFnet)");
        uint32_t feedback = tr0Net;
        uint8_t isFeedback = 0;
        dbqBidirFeedbackNet(ffNet, &feedback, &isFeedback);
        // A net with bidirectional feedback is timed through paPadInputDelay of the feedback net
        // instead of a collected path. The run mode is set first and stays at PA_MODE_MAX
        // afterwards.
        if (isFeedback) {
            paRunMode = PA_MODE_MAX;
            const float d = paPadInputDelay(feedback) + trgPathInfoDelay(info);
            if (d > best) best = d;
            continue;
        }
        const uint32_t o = trFindPathInfo(trClockToOutInfos, ffNet, tr0Net, TR_KEY_START);
        if (o == tr0PathInfo) continue;
        const float d = trgPathInfoDelay(o) + trgPathInfoDelay(info);
        if (d > best) {
            best = d;
            bestNet = ffNet;
        }
    }
    if (zeb && clockMport != db0Mport && cell != db0Cell) {
        uint32_t net = tr0Net;
        const float d = trZebPortWorstDelay(&net, clockMport, cell, true) - late;
        if (d > best) {
            best = d;
            bestNet = net;
        }
    }
    // Here late is net of the return trail. A block port figure had the bare late subtracted, so a
    // delay of 3.0 with late 1.2 bare and 0.8 net ends at 3.0 - 1.2 + 0.8 = 2.6.
    if (trZebClockInsertion(clock, &late, &early, false, &clockMport, &cell)) best += late;
    if (trLogTimingFFs && bestNet != tr0Net) {
        TR_ASSERT(dbtNetExists(dboNetClock(clock)), "dbtNetExists(dboNetClock(clock))");
        utLogDebug("Max. clock-to-out from %s to FF net %s.", trNetName(dboNetClock(clock)), trNetName(bestNet));
    }
    return best;
}

uint32_t trPeriodBudgetMax = TR_PERIOD_BUDGET_MAX;
uint32_t trPeriodSearchMax = TR_PERIOD_SEARCH_MAX;
bool trPeriodCut = false;

uint32_t trPeriodBudget(uint32_t first, uint32_t second)
{
    // The product is formed in 64 bits so that large counts cannot wrap before the caps apply.
    // With the default maximum, 50 by 60 flip-flops give 3000 and 200 by 200 give 9999.
    const uint64_t m = std::min<uint64_t>((uint64_t)first * second, 65534u);
    return (uint32_t)std::min<uint64_t>(m, trPeriodBudgetMax);
}

/*
** The most a pair's clock infos add to its data delay: the latest start
** info less the earliest end info (with the block's insertion delays on
** parts that have one, where an end without info adds nothing).  Never
** below 0, as a path without clock infos (an arithmetic cell's own) adds
** nothing either.
*/
static float trPeriodSkewBound(uint32_t startArray, uint32_t endArray, bool zeb, float late, float early)
{
    float latest = 0.0f, earliest = 0.0f;
    bool haveStart = false, haveEnd = false;
    for (uint32_t i = 0; startArray != tr0InfoArray && i < trgInfoArrayEndInfo(startArray); i++) {
        const float d = trgPathInfoDelay(trxInfoArrayPathInfo(startArray, i));
        // The have flags make the first info count whatever its sign; comparing with the initial 0
        // alone would lose a latest value below 0 or an earliest above it.
        if (!haveStart || d > latest) latest = d;
        haveStart = true;
    }
    for (uint32_t i = 0; endArray != tr0InfoArray && i < trgInfoArrayEndInfo(endArray); i++) {
        const float d = trgPathInfoDelay(trxInfoArrayPathInfo(endArray, i));
        if (!haveEnd || d < earliest) earliest = d;
        haveEnd = true;
    }
    if (!zeb) return std::max(0.0f, latest - earliest);
    // The two ends are clipped separately because with a block either info may be missing from a
    // pair. With latest 2.5, late 0.8, earliest 1.0 and early 0.4 the bound is 3.3 + 0, which
    // covers a pair without end info; netting both ends would give only 1.9 and could stop the
    // search too soon.
    return std::max(0.0f, latest + late) + std::max(0.0f, -(earliest + early));
}

/*
** The worst period over every pair of the marked ends.  The search lists
** paths by data delay, while a pair's period is its data delay plus its
** clock infos: a pair cut from the list may be the worst.  When the list
** was cut, every pair it lost has at most the smallest listed delay plus
** the skew bound; while that could pass the figure found, the search runs
** again, one path per pair, with four times the budget.  Past
** trPeriodSearchMax paths the figure stays as found and trPeriodCut says
** so.
*/
static TrPeriod trWorstPeriodOfPairs(uint32_t budget, uint32_t startArray, uint32_t endArray, bool zeb, float late,
                                     float early)
{
    const float skew = trPeriodSkewBound(startArray, endArray, zeb, late, early);
    uint32_t count = budget, kind = PA_KIND_ALL;
    for (;;) {
        const bool overflow = trFindPaths(1, count, kind);
        /* a per-pair list holds each pair's worst path alone, unless the
           search overflowed: the list is then taken as it is, without the
           check of every path against every other */
        const TrPeriod r =
            trWorstPeriodOfList(startArray, endArray, zeb, late, early, kind == PA_KIND_PER_PAIR && !overflow);
        // With a floor of 6.0 and a skew bound of 1.5, an unlisted pair reaches 7.5 at most, so a
        // best of 8.0 is final. A floor of 7.0 would allow 8.5 and force another search.
        if (!trSearchCut || r.best >= trListedDelayFloor() + skew) return r;
        if (count >= trPeriodSearchMax) {
            trPeriodCut = true;
            return r;
        }
        // The inner 4 lets a zero budget grow. From 9999 the counts run 39996, 159984, 639936 and
        // then the default limit of 1048576.
        count = (uint32_t)std::min<uint64_t>(std::max<uint64_t>((uint64_t)count * 4u, 4u), trPeriodSearchMax);
        kind = PA_KIND_PER_PAIR;
    }
}

TrPeriod trWorstPeriodOfList(uint32_t startArray, uint32_t endArray, bool zeb, float late, float early,
                             bool onePathPerPair)
{
    TrPeriod r;
    const uint32_t list = paCurrentPathList;
    const uint32_t paths = patPathListExists(list) ? pagPathListPaths(list) : 0;
    /* whether a path is its pair's worst, from one walk of the list */
    paWorstPathDelays worst;
    if (!onePathPerPair) paTakeWorstPathDelays(&worst);
    for (uint32_t i = 0; i < paths; i++) {
        const uint32_t path = paxPathListPath(list, i);
        if (paPathAtBidirCell(path) || paPathAtSerdesCell(path)) continue;
        // Such a path counts with its bare delay: no clock infos are added, and it is taken before
        // the worst-of-pair and selection checks.
        if (paPathAtMulvaneCell(path)) {
            if (pagPathDelay(path) > r.best) r.best = pagPathDelay(path);
            continue;
        }
        TR_ASSERT(patElemExists(pafPathElem(path)), "patElemExists(pafPathElem(path)) == DDTRUE");
        TR_ASSERT(patElemExists(pagPathLastElem(path)), "patElemExists(pagPathLastElem(path)) == DDTRUE");
        const uint32_t start = trPathStartNet(path), stop = trPathStopNet(path);
        if (!onePathPerPair && !paIsWorstPathBetweenKept(worst, start, stop, path)) continue;
        if (!trPathInSelection(path)) continue;
        // Both lookups use the stop key, since a clock info stops at the register's net even for
        // the register that launches the data.
        const uint32_t s = trFindPathInfo(startArray, tr0Net, start, TR_KEY_STOP);
        const uint32_t e = trFindPathInfo(endArray, tr0Net, stop, TR_KEY_STOP);
        const float dp = pagPathDelay(path);
        bool have = false;
        float period = 0.0f;
        if (!zeb) {
            // Without a block a pair needs both infos, otherwise it is dropped. A data delay of
            // 5.0, start clock 2.5 and end clock 1.4 give 6.1.
            if (s != tr0PathInfo && e != tr0PathInfo) {
                period = dp + trgPathInfoDelay(s) - trgPathInfoDelay(e);
                have = true;
            }
        } else {
            // With a block the bare data delay is the fallback, kept when an info is missing and
            // the end type does not mark a block port.
            period = dp;
            have = true;
            if (s == tr0PathInfo) {
                // A launch from a block output has no start info, so only the capturing clock is
                // taken off: 5.0 - (1.4 + 0.4) = 3.2.
                if ((dbgNetEndType(start) & TR_END_ZEB_PORT_OUT) && e != tr0PathInfo)
                    period = dp - (trgPathInfoDelay(e) + early);
            } else if (e == tr0PathInfo) {
                // A capture at a block input has no end info, so only the launching clock is
                // added: 2.5 + 0.8 + 5.0 = 8.3.
                if (dbgNetEndType(stop) & TR_END_ZEB_PORT_IN) period = trgPathInfoDelay(s) + late + dp;
            } else {
                // With both infos the full skew enters, late on the launching side and early on
                // the capturing one: 2.5 - 1.4 + 0.8 - 0.4 + 5.0 = 6.5.
                period = trgPathInfoDelay(s) - trgPathInfoDelay(e) + late - early + dp;
            }
        }
        if (have && period > r.best) {
            r.best = period;
            r.start = start;
            r.stop = stop;
        }
    }
    return r;
}

// Uses the clock's maximum infos for the starting registers and its minimum infos for the ending
// ones, the pairing that gives the longest period. Both arrays must exist, otherwise the result is
// 0.0.
float trMaxPeriod(uint16_t clock)
{
    TR_ASSERT(dbtClockExists(clock), "dbtClockExists(clock)");
    if (trfClockMaxInfoArray(clock) == tr0InfoArray || trgClockfMinInfoArray(clock) == tr0InfoArray) return 0.0f;
    // Start and stop marks are reset before new ones are set, so that ends marked for an earlier
    // figure do not join this search.
    trResetStartStop();
    const uint16_t n = trMarkPeriodEnds(clock);
    float late = 0.0f, early = 0.0f;
    uint16_t clockMport = db0Mport, cell = db0Cell;
    const bool zeb = trZebClockInsertion(clock, &late, &early, true, &clockMport, &cell);
    const TrPeriod r = trWorstPeriodOfPairs(trPeriodBudget(n, n), trfClockMaxInfoArray(clock),
                                            trgClockfMinInfoArray(clock), zeb, late, early);
    if (trLogTimingFFs && r.start != tr0Net) {
        TR_ASSERT(dbtNetExists(dboNetClock(clock)), "dbtNetExists(dboNetClock(clock))");
        utLogDebug("Max. period for %s between FF nets %s, %s.", trNetName(dboNetClock(clock)), trNetName(r.start),
                   trNetName(r.stop));
    }
    return r.best;
}

// The order of the clocks matters: clock1 launches and clock2 captures, so swapping them asks
// about the opposite paths. No block insertion enters, and a pair lacking either clock info is
// therefore left out.
float trMaxPeriodBetween(uint16_t clock1, uint16_t clock2)
{
    TR_ASSERT(dbtClockExists(clock1), "dbtClockExists(clock1)");
    TR_ASSERT(dbtClockExists(clock2), "dbtClockExists(clock2)");
    if (trfClockMaxInfoArray(clock1) == tr0InfoArray || trgClockfMinInfoArray(clock2) == tr0InfoArray) return 0.0f;
    trResetStartStop();
    // The flag pairs mark clock1's flip-flops as starts only and clock2's as ends only.
    const uint16_t first = trMarkClockFFsFromInfos(clock1, 1, 0);
    const uint16_t second = trMarkClockFFsFromInfos(clock2, 0, 1);
    const TrPeriod r = trWorstPeriodOfPairs(trPeriodBudget(first, second), trfClockMaxInfoArray(clock1),
                                            trgClockfMinInfoArray(clock2), false, 0.0f, 0.0f);
    if (trLogTimingFFs && r.start != tr0Net) {
        TR_ASSERT(dbtNetExists(dboNetClock(clock1)), "dbtNetExists(dboNetClock(clock1))");
        TR_ASSERT(dbtNetExists(dboNetClock(clock2)), "dbtNetExists(dboNetClock(clock2))");
        utLogDebug("Max. period for %s and %s between FF nets %s, %s.", trNetName(dboNetClock(clock1)),
                   trNetName(dboNetClock(clock2)), trNetName(r.start), trNetName(r.stop));
    }
    return r.best;
}
