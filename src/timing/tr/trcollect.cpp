/*
** trcollect.cpp -- path collection of the timing report: marking of path
** ends, the search, the sorted path-info arrays and the three collectors.
*/
#include "tr/trcollect.h"

#include <deque>
#include <map>

#include "db/dbclasses.h"
#include "db/dblookup.h"
#include "db/dbpath.h"
#include "db/dbstart.h"
#include "db/dboptions.h"
#include "db/dbtables.h"
#include "db/dbpredicates.h"
#include "dd/ddrutil.h"
#include "fw/fwrundc.h"
#include "pa/paddr.h"
#include "pa/paends.h"
#include "pa/pafind.h"
#include "pa/palist.h"
#include "pa/pamarks.h"
#include "pu/puddr.h"
#include "pu/puselect.h"
#include "pu/puwalk.h"

uint32_t trSetupInfos = tr0InfoArray;
uint32_t trClockToOutInfos = tr0InfoArray;
bool trLogTimingFFs = false;
bool trSearchCut = false;
uint32_t trSearchWanted = 0;

#define TR_ASSERT(cond, text) ((cond) ? (void)0 : utAssert("trobj", (uint16_t)__LINE__, text))

bool trStart(void)
{
    trInitRecords();
    trInitNetExtension();
    trInitClockExtension();
    trSetupInfos = tr0InfoArray;
    trClockToOutInfos = tr0InfoArray;
    trLogTimingFFs = utIniGetBool("Debug", "LogTimingFFs", false);
    return trLogTimingFFs;
}

void trClose(void) { trFreeAll(); }

void trResetStartStop(void)
{
    paResetStartStop();
    puEachNet([](uint32_t n) {
        pusNetStartSet(n, 0);
        pusNetStopSet(n, 0);
    });
}

bool trFindPaths(uint8_t maxPass, uint32_t count, uint32_t kind)
{
    const double bound = maxPass ? pugOptionsMaxDelay(PU_OPTIONS) : pugOptionsMinDelay(PU_OPTIONS);
    const float delay = (float)(bound / dbqOptFloatVal(DB_TOOL_DELAY_MODELER, "KFactor"));
    const uint32_t wanted = count + dbMainBlock.PathUsed + 1;
    trSearchWanted = wanted;
    const bool overflow = paFindPaths(wanted, delay, maxPass, kind, 1, 0) != 0;
    /* a list that holds as many paths as were wanted may have lost others to the cut */
    const uint32_t list = paCurrentPathList;
    trSearchCut = patPathListExists(list) && pagPathListPaths(list) >= wanted;
    return overflow;
}

void trNoteCutSearch(uint16_t file, const char *figure, uint32_t paths)
{
    if (file != UT_NO_FILE) utFprintf(file, "  (%s from a path search cut at %u paths: it may be larger)\n", figure,
                                      (unsigned)paths);
    utWarning("%s rests on a path search cut at %u paths: it may be larger", figure, (unsigned)paths);
}

void trNoteCutSearchFoundNone(uint16_t file, const char *section, uint32_t paths)
{
    utFprintf(file, "No such paths found by a path search cut at %u paths: some may exist\n", (unsigned)paths);
    utWarning("%s: none found by a path search cut at %u paths: some may exist", section, (unsigned)paths);
}

float trListedDelayFloor(void)
{
    const uint32_t list = paCurrentPathList;
    const uint32_t paths = patPathListExists(list) ? pagPathListPaths(list) : 0;
    float floor = 0.0f;
    for (uint32_t i = 0; i < paths; i++) {
        const float d = pagPathDelay(paxPathListPath(list, i));
        if (i == 0 || d < floor) floor = d;
    }
    return floor;
}

float trDroppedDelayBound(void)
{
    const float floor = trListedDelayFloor();
    return paSearchBound > floor ? paSearchBound : floor;
}

float trInfoArrayExtreme(uint32_t array, bool largest)
{
    float extreme = 0.0f;
    const uint32_t n = array != tr0InfoArray ? trgInfoArrayEndInfo(array) : 0;
    for (uint32_t i = 0; i < n; i++) {
        const float d = trgPathInfoDelay(trxInfoArrayPathInfo(array, i));
        if (i == 0 || (largest ? d > extreme : d < extreme)) extreme = d;
    }
    return extreme;
}

/* ---- the end nets of a path ---- */

static uint32_t trElemPreNet(uint32_t elem)
{
    if (elem == PA_NONE) return PA_NONE;
    const uint32_t trail = paoTrailElem(elem);
    return patTrailExists(trail) ? paoPreNetPostTrail(trail) : PA_NONE;
}

static uint32_t trElemPostNet(uint32_t elem)
{
    if (elem == PA_NONE) return PA_NONE;
    const uint32_t trail = paoTrailElem(elem);
    return patTrailExists(trail) ? paoPostNetPreTrail(trail) : PA_NONE;
}

uint32_t trPathStartNet(uint32_t path) { return trElemPreNet(pafPathElem(path)); }

uint32_t trPathStopNet(uint32_t path) { return trElemPostNet(pagPathLastElem(path)); }

bool trPathInSelection(uint32_t path)
{
    uint32_t first = pafPathElem(path), last = pagPathLastElem(path);
    if (first == PA_NONE || last == PA_NONE) return false;
    /* an embedded-block element run counts from its first to its last element */
    const uint32_t firstGroup = paoZebElemElem(first);
    if (patZebElemExists(firstGroup) && pafZebElemElem(firstGroup) != PA_NONE) first = pafZebElemElem(firstGroup);
    const uint32_t lastGroup = paoZebElemElem(last);
    if (patZebElemExists(lastGroup) && pagZebElemLastElem(lastGroup) != PA_NONE) last = pagZebElemLastElem(lastGroup);
    const uint32_t start = trElemPreNet(first), stop = trElemPostNet(last);
    if (start == PA_NONE || stop == PA_NONE) return false;
    return pugNetStartSet(start) && pugNetStopSet(stop);
}

/* ---- path-info arrays ---- */

uint32_t trNewInfoArray(uint32_t slots)
{
    const uint32_t array = trCreateInfoArray(slots);
    trsInfoArrayEndInfo(array, 0);
    trsInfoArrayoClock(array, tr0Clock);
    for (uint32_t i = 0; i < slots; i++) trSetInfoArrayPathInfo(array, i, tr0PathInfo);
    return array;
}

/* Whether the info's key is below or above the sought nets' (key 3: start,
   then stop). */
static int trCompareKey(uint32_t startNet, uint32_t stopNet, uint32_t info, uint32_t key)
{
    const uint32_t infoStart = trgPathInfofStartNet(info), infoStop = trgPathInfofStopNet(info);
    if (key == TR_KEY_START || key == TR_KEY_START_STOP) {
        if (startNet < infoStart) return -1;
        if (startNet > infoStart) return 1;
        if (key == TR_KEY_START) return 0;
    }
    if (stopNet < infoStop) return -1;
    if (stopNet > infoStop) return 1;
    return 0;
}

uint32_t trInsertPathInfo(uint32_t array, uint32_t path, uint32_t key)
{
    if (array == tr0InfoArray || path == PA_NONE) return tr0PathInfo;
    TR_ASSERT(trgInfoArrayEndInfo(array) <= trsInfoArrayPathInfo(array),
              "trgInfoArrayEndInfo(array) <= trsInfoArrayPathInfo(array)");
    const uint32_t n = trgInfoArrayEndInfo(array);
    /* a full array has no slot for another info */
    if (n >= trsInfoArrayPathInfo(array)) return tr0PathInfo;
    const uint32_t info = trCreatePathInfo();
    const uint32_t start = trPathStartNet(path), stop = trPathStopNet(path);
    trsPathInfoDelay(info, pagPathDelay(path));
    trsPathInfofStartNet(info, start);
    trsPathInfofStopNet(info, stop);

    uint32_t position = n;
    if (key != TR_KEY_NONE && n > 0) {
        if (trCompareKey(start, stop, trxInfoArrayPathInfo(array, 0), key) < 0) position = 0;
        else if (trCompareKey(start, stop, trxInfoArrayPathInfo(array, n - 1), key) > 0) position = n;
        else {
            uint32_t low = 0, high = n;
            while (low + 1 != high) {
                const uint32_t mid = low + (high - low) / 2;
                if (trCompareKey(start, stop, trxInfoArrayPathInfo(array, mid), key) > 0) low = mid;
                else high = mid;
            }
            position = high;
        }
    }
    for (uint32_t i = n; i > position; i--) trSetInfoArrayPathInfo(array, i, trxInfoArrayPathInfo(array, i - 1));
    trSetInfoArrayPathInfo(array, position, info);
    trsInfoArrayEndInfo(array, n + 1);
    return info;
}

/*
** trInsertPathInfo puts an info before the first info from the array's
** second on whose key is not below its own: an info of a key the array
** holds goes before the infos of that key, unless they lead the array (no
** smaller key came before it), when it goes right after the first of them.
** Each key's infos are kept in that order here, and the array is written
** once in key order.
*/
void trInsertPathInfos(uint32_t array, const std::vector<uint32_t> &paths, uint32_t key)
{
    if (array == tr0InfoArray) return;
    if (key == TR_KEY_NONE || trgInfoArrayEndInfo(array) != 0) {
        for (uint32_t path : paths) trInsertPathInfo(array, path, key);
        return;
    }
    struct TrKeyInfos {
        uint32_t first = tr0PathInfo;
        std::deque<uint32_t> rest;
    };
    std::map<uint64_t, TrKeyInfos> keys;
    const uint32_t slots = trsInfoArrayPathInfo(array);
    uint32_t n = 0;
    uint64_t least = 0;
    for (uint32_t path : paths) {
        if (path == PA_NONE) continue;
        /* a full array has no slot for another info */
        if (n >= slots) break;
        const uint32_t info = trCreatePathInfo();
        const uint32_t start = trPathStartNet(path), stop = trPathStopNet(path);
        trsPathInfoDelay(info, pagPathDelay(path));
        trsPathInfofStartNet(info, start);
        trsPathInfofStopNet(info, stop);
        const uint64_t k = key == TR_KEY_START        ? start
                           : key == TR_KEY_START_STOP ? (uint64_t)start << 32 | stop
                                                      : stop;
        auto [at, fresh] = keys.try_emplace(k);
        TrKeyInfos &infos = at->second;
        if (fresh) {
            infos.first = info;
        } else if (least < k) {
            infos.rest.push_front(infos.first);
            infos.first = info;
        } else {
            infos.rest.push_front(info);
        }
        if (n == 0 || k < least) least = k;
        n++;
    }
    uint32_t i = 0;
    for (const auto &[k, infos] : keys) {
        trSetInfoArrayPathInfo(array, i++, infos.first);
        for (uint32_t info : infos.rest) trSetInfoArrayPathInfo(array, i++, info);
    }
    trsInfoArrayEndInfo(array, n);
}

bool trPathInfoMatches(uint32_t startNet, uint32_t stopNet, uint32_t info, uint32_t key)
{
    switch (key) {
    case TR_KEY_NONE:
    case TR_KEY_START_STOP:
        return trgPathInfofStartNet(info) == startNet && trgPathInfofStopNet(info) == stopNet;
    case TR_KEY_START:
        return trgPathInfofStartNet(info) == startNet;
    case TR_KEY_STOP:
        return trgPathInfofStopNet(info) == stopNet;
    default:
        return false;
    }
}

uint32_t trFindPathInfo(uint32_t array, uint32_t startNet, uint32_t stopNet, uint32_t key)
{
    if (array == tr0InfoArray || trgInfoArrayEndInfo(array) == 0) return tr0PathInfo;
    if ((key == TR_KEY_START || key == TR_KEY_START_STOP) && startNet == tr0Net) return tr0PathInfo;
    if ((key == TR_KEY_STOP || key == TR_KEY_START_STOP) && stopNet == tr0Net) return tr0PathInfo;
    const uint32_t last = trgInfoArrayEndInfo(array) - 1;
    if (key == TR_KEY_NONE) {
        for (uint32_t i = 0; i <= last; i++)
            if (trPathInfoMatches(startNet, stopNet, trxInfoArrayPathInfo(array, i), key))
                return trxInfoArrayPathInfo(array, i);
        return tr0PathInfo;
    }
    if (trPathInfoMatches(startNet, stopNet, trxInfoArrayPathInfo(array, 0), key)) return trxInfoArrayPathInfo(array, 0);
    if (trPathInfoMatches(startNet, stopNet, trxInfoArrayPathInfo(array, last), key))
        return trxInfoArrayPathInfo(array, last);
    if (last < 2) return tr0PathInfo;
    uint32_t low = 0, high = last;
    for (;;) {
        if (low > high) return tr0PathInfo;
        const uint32_t at = trxInfoArrayPathInfo(array, low);
        if (trPathInfoMatches(startNet, stopNet, at, key)) return at;
        if (low + 1 == high) return tr0PathInfo;
        const uint32_t mid = low + (high - low) / 2;
        if (trCompareKey(startNet, stopNet, trxInfoArrayPathInfo(array, mid), key) < 0) high = mid;
        else low = mid;
    }
}

/* ---- marking ---- */

bool trIsRegisterOutputNet(uint32_t net)
{
    const uint32_t type = dbgNetEndType(net);
    return (type & FW_END_FLIP_FLOP) || type == FW_END_RAM_READ || type == FW_END_MULVANE_OUT;
}

static bool trIsExactRegisterEnd(uint32_t net)
{
    const uint32_t type = dbgNetEndType(net);
    return type == FW_END_FLIP_FLOP || type == FW_END_RAM_READ || type == FW_END_MULVANE_OUT;
}

static void trMarkStart(uint32_t net)
{
    pusNetStartSet(net, 1);
    paMarkPathStart(net);
}

static void trMarkStop(uint32_t net)
{
    pusNetStopSet(net, 1);
    paMarkPathStop(net);
}

/* The net as start and/or stop, counted. */
static void trMarkEnds(uint32_t net, uint8_t start, uint8_t stop, uint16_t *starts, uint16_t *stops)
{
    if (start) {
        trMarkStart(net);
        (*starts)++;
    }
    if (stop) {
        trMarkStop(net);
        (*stops)++;
    }
}

/* A net that is both an output pad's and a flip-flop's end is no start. */
static bool trMayStart(uint32_t net)
{
    const uint32_t both = FW_END_OUTPUT_PAD | FW_END_FLIP_FLOP;
    return !paNetHasStart(net) && (dbgNetEndType(net) & both) != both;
}

uint16_t trMarkRegisterOutputNets(uint8_t start, uint8_t stop)
{
    uint16_t starts = 0, stops = 0;
    puEachNet([&](uint32_t n) {
        if (trIsRegisterOutputNet(n)) trMarkEnds(n, start, stop, &starts, &stops);
    });
    return stop ? stops : starts;
}

uint16_t trMarkRegisterOutputStops(void)
{
    uint16_t stops = 0;
    puEachNet([&](uint32_t n) {
        if (puIsSupply(n) || !trIsExactRegisterEnd(n)) return;
        trMarkStop(n);
        stops++;
    });
    return stops;
}

/* The flip-flops of a clock, in the order of its DrivenFF list. */
template <class Visit>
static void trEachDrivenFF(uint16_t clock, Visit visit)
{
    uint32_t steps = 0;
    for (uint16_t ff = dbfClockDrivenFF(clock); ff != db0DrivenFF && steps++ < dbMainBlock.DrivenFFUsed;
         ff = dbnClockDrivenFF(ff))
        visit(ff);
}

uint16_t trMarkClockFFNets(uint16_t clock, uint8_t start, uint8_t stop)
{
    uint16_t starts = 0, stops = 0;
    trEachDrivenFF(clock, [&](uint16_t ff) {
        const uint32_t net = dbgDrivenFFOutput(ff);
        if (!dbtNetExists(net)) return;
        /* a net feeding an embedded block's clock input stands for the block's
           ports clocked there */
        if (dbgNetEndType(net) & TR_END_ZEB_CLOCK_IN) {
            const uint16_t marked = trMarkZebClockInNets(net, start);
            if (start) starts += marked;
            else stops += marked;
            return;
        }
        if (trIsRegisterOutputNet(net)) trMarkEnds(net, start, stop, &starts, &stops);
    });
    return stop ? stops : starts;
}

uint16_t trFirstCellOf(uint16_t mcell)
{
    uint32_t steps = 0;
    for (uint16_t c = dbMainBlock.CellFirst; c != db0Cell && steps++ < dbMainBlock.CellUsed; c = dbnCell_(c))
        if (dboMcellCell(c) == mcell) return c;
    return db0Cell;
}

/* Block parts: SERDES or processor blocks, whose ports are path ends. */
static bool trIsBlockPart(void) { return dbtPartIsSerdes(dbPart) || dbtPartIsMips(dbPart); }

uint16_t trMarkZebPortsClockedBy(uint16_t clockMport, uint8_t start)
{
    if (!dbtMportExists(clockMport)) return 0;
    const uint16_t cell = trFirstCellOf(dboMcellMport(clockMport));
    if (cell == db0Cell) return 0;
    uint16_t count = 0;
    uint32_t steps = 0;
    for (uint32_t p = dbfCellPort(cell); p != db0Port && steps++ < dbMainBlock.PortUsed; p = dbnCellPort(p)) {
        const uint16_t m = dboMportPort(p);
        const uint32_t net = dboNetPort(p);
        if (!dbtMportExists(m) || !dbtNetExists(net) || dbgMportClockingMport(m) != clockMport) continue;
        if (net == dboUNetMport(m)) continue;
        const uint32_t type = dbgMportType(m);
        if (start && (type == TR_MPORT_ZEB_DATA_OUT || type == TR_MPORT_ZEB_CTRL_OUT)) trMarkStart(net);
        else if (!start && (type == TR_MPORT_ZEB_DATA_IN || type == TR_MPORT_ZEB_CTRL_IN)) trMarkStop(net);
        else continue;
        count++;
    }
    return count;
}

uint16_t trMarkZebClockInNets(uint32_t net, uint8_t start)
{
    if (net == tr0Net) return 0;
    TR_ASSERT(trIsBlockPart(), "dbtPartIsSerdes(dbPart) || dbtPartIsMips(dbPart)");
    const uint32_t nlNet = dbqNLNetNetlistNet(dbgPathNetlist(), net);
    if (nlNet == db0NLNet) return 0;
    uint32_t steps = 0;
    for (uint32_t p = dbfNLNetNLPort(nlNet); p != db0NLPort && steps++ < dbMainBlock.NLPortUsed; p = dbnNLNetNLPort(p)) {
        const uint16_t m = dbgNLPortMport(p);
        if (dbtMportExists(m) && dbgMportType(m) == TR_MPORT_ZEB_CLK_IN) return trMarkZebPortsClockedBy(m, start);
    }
    /* without the block's clock input port the net names no block ports */
    return 0;
}

uint16_t trMarkZebClockNets(uint16_t clock, uint8_t start)
{
    if (!trIsBlockPart()) return 0;
    const uint32_t clockNet = dboNetClock(clock);
    if (!dbtNetExists(clockNet)) return 0;
    uint32_t steps = 0;
    for (uint32_t p = dbfNetPort(clockNet); p != db0Port && steps++ < dbMainBlock.PortUsed; p = dbnNetPort(p)) {
        const uint16_t m = dboMportPort(p);
        if (dbtMportExists(m) && dbgMportType(m) == TR_MPORT_ZEB_CLK_OUT)
            return trMarkZebPortsClockedBy(dbgMportClockingMport(m), start);
    }
    return 0;
}

void trMarkZebNetEnds(void)
{
    puEachZebNet([](uint32_t z) {
        paMarkZebNetStart(z);
        paMarkZebNetStop(z);
    });
}

uint16_t trMarkClockFFsFromInfos(uint16_t clock, uint8_t start, uint8_t stop)
{
    const uint32_t array = trfClockMaxInfoArray(clock);
    if (array == tr0InfoArray) return 0;
    uint16_t count = 0;
    for (uint32_t i = 0; i < trgInfoArrayEndInfo(array); i++) {
        const uint32_t ffNet = trgPathInfofStopNet(trxInfoArrayPathInfo(array, i));
        TR_ASSERT(trIsRegisterOutputNet(ffNet) || dbgNetFirmZeb(ffNet),
                  "(dbgNetEndType(FFnet) & NET_FFOUT) || (dbgNetEndType(FFnet) == NET_RAMOUT) || "
                  "(dbgNetEndType(FFnet) == NET_MULVANEOUT) || dbtNetFirmZeb(FFnet)");
        if (start && trMayStart(ffNet)) trMarkStart(ffNet);
        if (stop && !paNetHasStop(ffNet)) trMarkStop(ffNet);
        count++;
    }
    if (trIsBlockPart()) {
        if (start) count += trMarkZebClockNets(clock, 1);
        if (stop) count += trMarkZebClockNets(clock, 0);
    }
    return count;
}

void trMarkClockNetworkEnds(uint16_t clock)
{
    const uint32_t clockNet = dboNetClock(clock);
    if (dbtNetExists(clockNet)) trMarkStart(clockNet);
    trMarkClockFFNets(clock, 0, 1);
    if (dbIsUserFirmZeb()) trMarkZebNetEnds();
}

void trMarkSetupEnds(uint16_t clock)
{
    puMarkStartNets(FW_END_INPUT_PAD, 1);
    if (dbIsUserFirmZeb()) puSelectStartNets(FW_END_FIRM_INPUT, 1);
    trMarkClockFFNets(clock, 0, 1);
    if (dbIsUserFirmZeb()) trMarkZebNetEnds();
}

void trMarkClockToOutEnds(uint16_t clock)
{
    puMarkStopNets(FW_END_HARD_PAD_OUT | FW_END_OUTPUT_PAD, 1);
    if (dbIsUserFirmZeb()) puSelectStopNets(FW_END_FIRM_OUTPUT, 1);
    trMarkClockFFNets(clock, 1, 0);
    if (dbIsUserFirmZeb()) trMarkZebNetEnds();
}

uint16_t trMarkPeriodEnds(uint16_t clock)
{
    const uint16_t n = trMarkClockFFsFromInfos(clock, 1, 1);
    TR_ASSERT(trtInfoArrayExists(trfClockMaxInfoArray(clock)), "trtInfoArrayExists(trfClockMaxInfoArray(clock))");
    if (dbIsUserFirmZeb()) trMarkZebNetEnds();
    return n;
}

uint16_t trMarkClockSkewEnds(uint16_t clock)
{
    const uint32_t clockNet = dboNetClock(clock);
    if (dbtNetExists(clockNet)) trMarkStart(clockNet);
    uint16_t stops = 0;
    puEachNet([&](uint32_t n) {
        if (!trIsExactRegisterEnd(n)) return;
        trMarkStop(n);
        stops++;
    });
    return stops;
}

uint16_t trMarkDomainFFNets(uint16_t clock, uint8_t start, uint8_t stop)
{
    uint16_t count = 0;
    trEachDrivenFF(clock, [&](uint16_t ff) {
        const uint32_t net = dbgDrivenFFOutput(ff);
        count++;
        if (!dbtNetExists(net)) return;
        if (start && trMayStart(net)) trMarkStart(net);
        if (stop && !paNetHasStop(net)) trMarkStop(net);
    });
    return count;
}

/* ---- collectors ---- */

/* Paths at a bidirectional pad cell or a SERDES cell are left out. */
static bool trPathPassesFilter(uint32_t path) { return !paPathAtBidirCell(path) && !paPathAtSerdesCell(path); }

/*
** The paths a collection's search keeps: every marked end (the ends and
** the embedded-block starts and stops) can hold one path of the search and
** one path without elements (a pad's, arithmetic or SERDES cell's own), so
** that no end loses its path to the cut of the list.  The collections hold
** a value of every flip-flop of the clock, whatever the user's "MaxPaths".
*/
static uint32_t trCollectionPaths(void)
{
    uint32_t ends = 0, steps = 0;
    for (uint32_t e = paPathAnalyzerBlock.EndFirst; e != PA_NONE && steps++ < paPathAnalyzerBlock.EndUsed;
         e = panEnd_(e))
        ends++;
    puEachZebNet([&](uint32_t z) { ends += (pagZebNetStart(z) ? 1u : 0u) + (pagZebNetStop(z) ? 1u : 0u); });
    return 2 * ends;
}

void trCollectClockNetworkPaths(uint16_t clock)
{
    trResetStartStop();
    trMarkClockNetworkEnds(clock);
    for (uint8_t maxPass = 1;; maxPass = 0) {
        const bool overflow = trFindPaths(maxPass, trCollectionPaths(), 2);
        const uint32_t list = paCurrentPathList;
        uint32_t array = tr0InfoArray;
        const uint32_t paths = patPathListExists(list) ? pagPathListPaths(list) : 0;
        std::vector<uint32_t> kept;
        paWorstPathDelays worst; /* whether a path is the worst at its net, from one walk of the list */
        if (overflow) paTakeWorstPathDelaysAtNets(&worst, 0);
        for (uint32_t i = 0; i < paths; i++) {
            const uint32_t path = paxPathListPath(list, i);
            if (!trPathPassesFilter(path)) continue;
            if (overflow && !paIsWorstPathAtNetKept(worst, trPathStopNet(path), path)) continue;
            if (!trPathInSelection(path)) continue;
            if (array == tr0InfoArray) {
                array = trNewInfoArray(paths);
                trsInfoArrayoClock(array, clock);
                if (maxPass) trInsertClockMaxInfoArray(clock, array);
                else trsClockfMinInfoArray(clock, array);
            }
            kept.push_back(path);
        }
        trInsertPathInfos(array, kept, TR_KEY_STOP);
        if (!maxPass) break;
    }
}

/* The max-pass search of the kind into a new array of the list's size,
   keyed by start net (atStart) or stop net: the paths that pass the filter,
   (at a setup end) do not end at a set/reset input, (overflow) are the
   worst at their keyed net and are in the selection.  None for an empty
   list. */
static uint32_t trCollectAtEnds(uint32_t kind, bool atStart, bool setup)
{
    const bool overflow = trFindPaths(1, trCollectionPaths(), kind);
    const uint32_t list = paCurrentPathList;
    const uint32_t paths = patPathListExists(list) ? pagPathListPaths(list) : 0;
    if (paths == 0) return tr0InfoArray;
    const uint32_t array = trNewInfoArray(paths);
    std::vector<uint32_t> kept;
    paWorstPathDelays worst; /* whether a path is the worst at its net, from one walk of the list */
    if (overflow) paTakeWorstPathDelaysAtNets(&worst, atStart ? 1 : 0);
    for (uint32_t i = 0; i < paths; i++) {
        const uint32_t path = paxPathListPath(list, i);
        if (!trPathPassesFilter(path) || (setup && paPathEndsAtSetReset(path))) continue;
        const uint32_t net = atStart ? trPathStartNet(path) : trPathStopNet(path);
        if (overflow && !paIsWorstPathAtNetKept(worst, net, path)) continue;
        if (trPathInSelection(path)) kept.push_back(path);
    }
    trInsertPathInfos(array, kept, atStart ? TR_KEY_START : TR_KEY_STOP);
    return array;
}

/* Each collection starts from the ends it marks itself: ends another
   search left (the period's flip-flops as starts and stops) would give a
   flip-flop its register path in place of its pad path. */
void trCollectSetupPaths(uint16_t clock)
{
    trResetStartStop();
    trMarkSetupEnds(clock);
    if (trIsBlockPart()) trMarkZebClockNets(clock, 0);
    trSetupInfos = trCollectAtEnds(2, false, true);
}

void trCollectClockToOutPaths(uint16_t clock)
{
    trResetStartStop();
    trMarkClockToOutEnds(clock);
    if (trIsBlockPart()) trMarkZebClockNets(clock, 1);
    trClockToOutInfos = trCollectAtEnds(1, true, false);
}
