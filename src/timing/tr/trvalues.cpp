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
#include "pa/padelay.h"
#include "pa/pamarks.h"

#define TR_ASSERT(cond, text) ((cond) ? (void)0 : utAssert("tr", (uint16_t)__LINE__, text))


static const char *trNetName(uint32_t net) { return dbSymText(dbgNetNameSym(net)); }

/* ---- trail values and the block clock insertion ---- */

static float trTrailBig(uint32_t trail)
{
    const float f = dbgRootDelayFactor(dbRoot);
    return std::max(dbgTrailRRmax(trail) * f, dbgTrailFFmin(trail) * f);
}

static float trTrailSmall(uint32_t trail)
{
    const float f = dbgRootDelayFactor(dbRoot);
    return std::min(dbgTrailRRmax(trail) * f, dbgTrailFFmin(trail) * f);
}

bool trZebClockInsertion(uint16_t clock, float *late, float *early, bool withoutReturn, uint16_t *clockMport,
                         uint16_t *cell)
{
    if (!dbtPartIsSerdes(dbPart) && !dbtPartIsMips(dbPart)) return false;
    const uint32_t clockNet = dboNetClock(clock);
    if (!dbtNetExists(clockNet)) return false;
    uint16_t outMport = db0Mport;
    uint32_t steps = 0;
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
        if (dbtTrailExists(t)) return t;
    }
    return db0Trail;
}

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
    trCollectSetupPaths(clock);
    if (trSetupInfos == tr0InfoArray) return 0.0f;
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
    if (trZebClockInsertion(clock, &late, &early, false, &clockMport, &cell)) best -= early;
    return best;
}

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
    if (trZebClockInsertion(clock, &late, &early, false, &clockMport, &cell)) best += late;
    if (trLogTimingFFs && bestNet != tr0Net) {
        TR_ASSERT(dbtNetExists(dboNetClock(clock)), "dbtNetExists(dboNetClock(clock))");
        utLogDebug("Max. clock-to-out from %s to FF net %s.", trNetName(dboNetClock(clock)), trNetName(bestNet));
    }
    return best;
}

uint32_t trPeriodBudget(uint32_t first, uint32_t second)
{
    const uint64_t m = std::min<uint64_t>((uint64_t)first * second, 65534u);
    return (uint32_t)std::min<uint64_t>(m, TR_PERIOD_BUDGET_MAX);
}

TrPeriod trWorstPeriodOfList(uint32_t startArray, uint32_t endArray, bool zeb, float late, float early)
{
    TrPeriod r;
    const uint32_t list = paCurrentPathList;
    const uint32_t paths = patPathListExists(list) ? pagPathListPaths(list) : 0;
    uint32_t work = tr0InfoArray;
    for (uint32_t i = 0; i < paths; i++) {
        const uint32_t path = paxPathListPath(list, i);
        if (paPathAtBidirCell(path) || paPathAtSerdesCell(path)) continue;
        if (paPathAtMulvaneCell(path)) {
            if (pagPathDelay(path) > r.best) r.best = pagPathDelay(path);
            continue;
        }
        TR_ASSERT(patElemExists(pafPathElem(path)), "patElemExists(pafPathElem(path)) == DDTRUE");
        TR_ASSERT(patElemExists(pagPathLastElem(path)), "patElemExists(pagPathLastElem(path)) == DDTRUE");
        const uint32_t start = trPathStartNet(path), stop = trPathStopNet(path);
        if (!paIsWorstPathBetween(start, stop, path) || !trPathInSelection(path)) continue;
        const uint32_t s = trFindPathInfo(startArray, tr0Net, start, TR_KEY_STOP);
        const uint32_t e = trFindPathInfo(endArray, tr0Net, stop, TR_KEY_STOP);
        if (work == tr0InfoArray) work = trNewInfoArray(paths);
        const uint32_t p = trInsertPathInfo(work, path, TR_KEY_START_STOP);
        const float dp = trgPathInfoDelay(p);
        bool have = false;
        float period = 0.0f;
        if (!zeb) {
            if (s != tr0PathInfo && e != tr0PathInfo) {
                period = dp + trgPathInfoDelay(s) - trgPathInfoDelay(e);
                have = true;
            }
        } else {
            period = dp;
            have = true;
            if (s == tr0PathInfo) {
                if ((dbgNetEndType(start) & TR_END_ZEB_PORT_OUT) && e != tr0PathInfo)
                    period = dp - (trgPathInfoDelay(e) + early);
            } else if (e == tr0PathInfo) {
                if (dbgNetEndType(stop) & TR_END_ZEB_PORT_IN) period = trgPathInfoDelay(s) + late + dp;
            } else {
                period = trgPathInfoDelay(s) - trgPathInfoDelay(e) + late - early + dp;
            }
        }
        if (have && period > r.best) {
            r.best = period;
            r.start = start;
            r.stop = stop;
        }
    }
    if (work != tr0InfoArray) trDestroyInfoArray(work);
    return r;
}

float trMaxPeriod(uint16_t clock)
{
    TR_ASSERT(dbtClockExists(clock), "dbtClockExists(clock)");
    if (trfClockMaxInfoArray(clock) == tr0InfoArray || trgClockfMinInfoArray(clock) == tr0InfoArray) return 0.0f;
    trResetStartStop();
    const uint16_t n = trMarkPeriodEnds(clock);
    trFindPaths(1, trPeriodBudget(n, n), 0);
    float late = 0.0f, early = 0.0f;
    uint16_t clockMport = db0Mport, cell = db0Cell;
    const bool zeb = trZebClockInsertion(clock, &late, &early, true, &clockMport, &cell);
    const TrPeriod r = trWorstPeriodOfList(trfClockMaxInfoArray(clock), trgClockfMinInfoArray(clock), zeb, late, early);
    if (trLogTimingFFs && r.start != tr0Net) {
        TR_ASSERT(dbtNetExists(dboNetClock(clock)), "dbtNetExists(dboNetClock(clock))");
        utLogDebug("Max. period for %s between FF nets %s, %s.", trNetName(dboNetClock(clock)), trNetName(r.start),
                   trNetName(r.stop));
    }
    return r.best;
}

float trMaxPeriodBetween(uint16_t clock1, uint16_t clock2)
{
    TR_ASSERT(dbtClockExists(clock1), "dbtClockExists(clock1)");
    TR_ASSERT(dbtClockExists(clock2), "dbtClockExists(clock2)");
    if (trfClockMaxInfoArray(clock1) == tr0InfoArray || trgClockfMinInfoArray(clock2) == tr0InfoArray) return 0.0f;
    trResetStartStop();
    const uint16_t first = trMarkClockFFsFromInfos(clock1, 1, 0);
    const uint16_t second = trMarkClockFFsFromInfos(clock2, 0, 1);
    trFindPaths(1, trPeriodBudget(first, second), 0);
    const TrPeriod r = trWorstPeriodOfList(trfClockMaxInfoArray(clock1), trgClockfMinInfoArray(clock2), false, 0.0f, 0.0f);
    if (trLogTimingFFs && r.start != tr0Net) {
        TR_ASSERT(dbtNetExists(dboNetClock(clock1)), "dbtNetExists(dboNetClock(clock1))");
        TR_ASSERT(dbtNetExists(dboNetClock(clock2)), "dbtNetExists(dboNetClock(clock2))");
        utLogDebug("Max. period for %s and %s between FF nets %s, %s.", trNetName(dboNetClock(clock1)),
                   trNetName(dboNetClock(clock2)), trNetName(r.start), trNetName(r.stop));
    }
    return r.best;
}
