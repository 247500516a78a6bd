/*
** pafind.cpp -- the path search entry and the recording of found paths
** (pafind.h).
*/
#include "pa/pafind.h"

#include <vector>

#include "db/dbcellcfg.h"
#include "db/dbclasses.h"
#include "db/dbindex.h"
#include "db/dblookup.h"
#include "db/dbmports.h"
#include "db/dbnames.h"
#include "db/dboptions.h"
#include "db/dbpredicates.h"
#include "db/dbquery.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "dd/ddrutil.h"
#include "pa/paddr.h"
#include "pa/padelay.h"
#include "pa/paends.h"
#include "pa/palist.h"
#include "pa/pamarks.h"
#include "pa/paroute.h"
#include "pa/pasearch.h"

// Turns the trail chains that the search leaves on the nets into path records and drives the
// search from start to finished list. paFindPaths sets the globals below, replaces the current
// path list, runs the search steps, then sorts, cuts, matches and groups the result. paAddPath
// follows the saved chain from a start net to an end net, so that chain must be in place before
// the call. A new path sits in the last slot of the list until the false-path test and the rivalry
// are over, and the helpers that take it out again rely on that position.
uint32_t paMaxPaths = PA_MIN_WORKING_PATHS;
uint32_t paSearchKind = PA_KIND_ALL;
bool paFilterSzeb = false;
int32_t paFindLongestPathOnly = 0;
int32_t paFindLoopsOnly = 0;
uint8_t paOverflow = 0;
uint32_t paEndPathCount = 0;

/* An assertion whose text names the chip database's net tests the
   condition stands for. */
#define PA_ASSERT_AS(cond, text) ((cond) ? (void)0 : utAssert(UT_FILE, (uint16_t)__LINE__, text))

namespace {

bool paMax(void)
{
    return paRunMode == PA_MODE_MAX;
}

// Values strictly within one millionth of zero become exactly 0, so the rounding left over from
// adding and subtracting end adjustments does not show as a tiny delay: 0.0000004 gives 0, while
// 0.00001 is kept.
float paCleanZero(float v)
{
    return (v > -0.000001f && v < 0.000001f) ? 0.0f : v;
}

bool paNetFlag(uint32_t net, uint16_t flag)
{
    return (pagNetFlags(net) & flag) != 0;
}

/* The post edge of a trail walked from a pre edge, by the choice the
   backward step left on the trail. */
uint32_t paPostEdge(uint32_t trail, uint32_t edge)
{
    // The marks on the trail matter only where the edge flips. A rising pre edge with the
    // post-fall mark leaves as falling; without the mark it stays rising.
    if (edge == PA_EDGE_RISE && pagTrailPreRiseUsedPostFall(trail)) return PA_EDGE_FALL;
    if (edge == PA_EDGE_FALL && pagTrailPreFallUsedPostRise(trail)) return PA_EDGE_RISE;
    return edge;
}

/* The trail by which the walk leaves the net toward the end; a chain
   that breaks or runs longer than the nets is a loop. */
uint32_t paChainTrail(uint32_t net, uint32_t *steps)
{
    // The caller starts steps at 0 and passes the same counter for the whole walk. The counter is
    // what stops a chain that circles without reaching the end net.
    uint32_t t = pagNetSavedTrail(net);
    if (!patTrailExists(t) || (*steps)++ > dbMainBlock.NetUsed) utExit("addPath: Going in loops");
    return t;
}

/* A new path from start to end along the SavedTrail chain, with its
   elements' combinations, on both nets' lists and appended to the list. */
uint32_t paCreatePath(uint32_t *list, uint32_t startNet, uint32_t endNet, float delay, uint32_t startEdge)
{
    uint32_t path = pacPath();
    pasPathDelay(path, delay);
    uint32_t edge = startEdge, steps = 0;
    // Walks from the start toward the end, so elements are appended in path order, and the post
    // edge of one trail becomes the pre edge of the next. Equal start and end nets give a path
    // without elements, which is why the first element is tested before the flags are set.
    for (uint32_t net = startNet; net != endNet;) {
        uint32_t t = paChainTrail(net, &steps);
        uint32_t post = paPostEdge(t, edge);
        paAppendElem(path, t, edge == PA_EDGE_RISE, post == PA_EDGE_RISE);
        edge = post;
        net = paoPostNetPreTrail(t);
        if (net == startNet) utExit("addPath: Going in loops");
    }
    paiNetPostPath(startNet, path);
    paiNetPrePath(endNet, path);
    uint32_t first = pafPathElem(path), lElem = pagPathLastElem(path);
    if (first != PA_NONE) {
        uint32_t startKind = pagNetIsOnRamOrFF(startNet);
        uint8_t flags = pagElemFlags(first);
        // A flip-flop start is flagged unless both bits of 0xC are set in the net's end type: 0x4
        // or 0x8 alone still gets PA_ELEM_STARTS_AT_FF, 0xC does not. The flags already on the
        // element are kept, because a path of one element carries start and end flags together.
        if (startKind == PA_KIND_RAM) flags |= PA_ELEM_STARTS_AT_RAM;
        else if (startKind == PA_KIND_FF && (dbgNetEndType(startNet) & 0xC) != 0xC) flags |= PA_ELEM_STARTS_AT_FF;
        pasElemFlags(first, flags);
        uint32_t trail = paoTrailElem(lElem);
        utAssertTrue(trail == paoTrailElem(lElem));
        uint32_t endKind = pagNetIsOnRamOrFF(endNet);
        flags = pagElemFlags(lElem);
        if (endKind == PA_KIND_RAM) flags |= PA_ELEM_ENDS_AT_RAM;
        else if (endKind == PA_KIND_FF) flags |= PA_ELEM_ENDS_AT_FF;
        pasElemFlags(lElem, flags);
    }
    *list = paAppendPath(*list, path);
    return path;
}

/* The last path of the list taken out of it: Paths down by one, its slot
   none. */
void paDropLastSlot(uint32_t list)
{
    // The list must hold at least one path, since the count is unsigned. The path record itself is
    // left alone; the caller deletes it or puts it in another slot.
    uint32_t last = pagPathListPaths(list) - 1;
    paiPathListPath(list, last, PA_NONE);
    pasPathListPaths(list, last);
}

/* Whether the rival stays before the new path in the pass. */
bool paRivalWins(uint32_t rival, uint32_t path)
{
    // A tie goes to the rival in both passes, so of two paths with delay 7.5 the one already
    // listed stays.
    return paMax() ? pagPathDelay(rival) >= pagPathDelay(path) : pagPathDelay(rival) <= pagPathDelay(path);
}

/*
** The new path (the list's last) against a listed one: the longer (max)
** or shorter (min) stays, the new one taking the old one's slot when it
** wins.  Either way the list ends one path shorter than it was.
*/
void paSettleRival(uint32_t list, uint32_t oldPath, uint32_t path, bool newLoses)
{
    // The new path must be in the last slot. With slots A B C D, D new and B its rival, D is taken
    // out first, leaving A B C. If D loses it is deleted; if it wins, B's slot is reused, giving A
    // D C, and B is deleted. The list has no gap either way.
    paDropLastSlot(list);
    if (newLoses) {
        paDeletePath(path);
        return;
    }
    uint32_t i = paPathIndex(list, oldPath);
    if (i == PA_NONE) {
        utLogPrintf("%s  %d %d i = %d\n", dbSymText(dbgNetNameSym(paoPostNetPrePath(path))), (int)paEndPathCount,
                    (int)pagPathListPaths(list), -1);
        PA_ASSERT_AS(false, "paxPathListPath(*pathlist, i) == oldPath");
    }
    paiPathListPath(list, i, path);
    paDeletePath(oldPath);
}

/* The first other path of the start net's (or end net's) list, ending at
   the end net when asked. */
uint32_t paRival(uint32_t path, uint32_t startNet, uint32_t endNet)
{
    // paCreatePath has already put the new path on the lists of both nets, so the walk has to skip
    // it. The per-pair kind walks the start net's list as the per-start kind does, but also asks
    // for the same end net. The step count bounds the walk by the number of path records.
    uint32_t steps = 0;
    if (paSearchKind == PA_KIND_PER_END) {
        for (uint32_t p = pafNetPrePath(endNet); p != PA_NONE && steps++ <= paPathAnalyzerBlock.PathUsed;
             p = panNetPrePath(p))
            if (p != path) return p;
        return PA_NONE;
    }
    for (uint32_t p = pafNetPostPath(startNet); p != PA_NONE && steps++ <= paPathAnalyzerBlock.PathUsed;
         p = panNetPostPath(p)) {
        if (p == path) continue;
        if (paSearchKind == PA_KIND_PER_START || paoPostNetPrePath(p) == endNet) return p;
    }
    return PA_NONE;
}

/* ------------------------------------------------------ embedded block */

bool paConnectsFirm(uint32_t net)
{
    return dbtNetExists(net) && dbgNetConnectsFirm(net);
}

/*
** The route of path x outside the block is that of path y: trails outside
** the same; inside, runs skipped together with their entry nets checked.
*/
bool paSameRouteOutside(uint32_t x, uint32_t y)
{
    uint32_t ex = pafPathElem(x), ey = pafPathElem(y);
    uint32_t bound = paPathAnalyzerBlock.ElemUsed + 1, steps = 0;
    while (ex != PA_NONE && ey != PA_NONE && steps++ <= bound) {
        uint32_t tx = paoTrailElem(ex), ty = paoTrailElem(ey);
        bool inX = pagTrailIsSzeb(tx) != 0, inY = pagTrailIsSzeb(ty) != 0;
        // When just one of the two trails is inside the block they cannot be the same trail, so
        // the comparison below fails and the routes differ. Two trails inside the block skip this
        // branch and are compared by run instead.
        if (!inX || !inY) {
            if (tx != ty) return false;
            ex = panPathElem(ex);
            ey = panPathElem(ey);
            continue;
        }
        uint32_t px = paoPreNetPostTrail(tx), py = paoPreNetPostTrail(ty);
        // Different entry nets are accepted only if neither connects to the block's boundary. The
        // same rule is applied below to the nets where the runs are left. Routes a b1 b2 c and a
        // b3 c, with b inside, therefore match when they enter and leave by the same nets.
        if (paConnectsFirm(px) ? px != py : (paConnectsFirm(py) && px != py)) return false;
        while (ex != PA_NONE && pagTrailIsSzeb(paoTrailElem(ex)) && steps++ <= bound) ex = panPathElem(ex);
        while (ey != PA_NONE && pagTrailIsSzeb(paoTrailElem(ey)) && steps++ <= bound) ey = panPathElem(ey);
        // A run that reaches the end of either path has no exit net to compare, so such paths
        // count as different even when both end inside.
        if (ex == PA_NONE || ey == PA_NONE) return false;
        uint32_t nx = paoPreNetPostTrail(paoTrailElem(ex)), ny = paoPreNetPostTrail(paoTrailElem(ey));
        if (nx != ny && (paConnectsFirm(nx) || paConnectsFirm(ny))) return false;
    }
    return ex == PA_NONE && ey == PA_NONE;
}

/* The embedded-block filters of a new path; false drops it.  *blockPart
   tells whether some trail of the path lies inside the block. */
bool paZebFilter(uint32_t startNet, uint32_t endNet, uint8_t filter, bool *blockPart)
{
    // Walks the chain once before any path record exists. blockStart becomes the net where a path
    // that starts inside first leaves the block. blockStop is overwritten at each connecting net
    // inside and cleared by any trail outside, so it ends as the last connecting net of the final
    // run, and is set only for an end net inside the block.
    bool startsInside = false, whollyInside = true, first = true;
    uint32_t blockStart = PA_NONE, blockStop = PA_NONE, steps = 0;
    bool endInside = dbgNetFirmZeb(endNet) && !dbgNetConnectsFirm(endNet);
    for (uint32_t net = startNet; net != endNet;) {
        uint32_t t = paChainTrail(net, &steps);
        bool inside = pagTrailIsSzeb(t) != 0;
        if (first) startsInside = inside && (!dbgNetConnectsFirm(startNet) || paNetFlag(startNet, PA_NET_BLANK_ZONE));
        first = false;
        if (inside) {
            *blockPart = true;
            if (endInside && dbgNetConnectsFirm(net)) blockStop = net;
        } else {
            whollyInside = false;
            blockStop = PA_NONE;
            if (startsInside && blockStart == PA_NONE) {
                blockStart = net;
                PA_ASSERT_AS(dbgNetConnectsFirm(net), "dbtNetConnectsFirm(net)");
            }
        }
        net = paoPostNetPreTrail(t);
    }
    // A path with every trail inside the block is dropped even without filter; the test of first
    // lets a path without trails through. The Start and Stop marks below are checked only with
    // filter.
    if (whollyInside && !first) return false;
    if (!filter) return true;
    for (uint32_t n : {blockStart, blockStop}) {
        if (n == PA_NONE) continue;
        uint32_t zebNet = dbfNetZebNet(n);
        utAssertTrue(dbtZebNetExists(zebNet));
        if (n == blockStart && !pagZebNetStart(zebNet)) return false;
        if (n == blockStop && !pagZebNetStop(zebNet)) return false;
    }
    return true;
}

/* ------------------------------------------------------- one-cell paths */

float paWorse(float a, float b)
{
    // PAUNDEF acts as no value, so a loop can start from it: PAUNDEF and 4 give 4 in either pass,
    // while 3 and 5 give 5 in the max pass and 3 in the min pass.
    if (a == PAUNDEF) return b;
    if (b == PAUNDEF) return a;
    return paMax() ? (b > a ? b : a) : (b < a ? b : a);
}

void paAddCellPath(uint16_t cell, float delay)
{
    // The path gets a cell and a delay but no elements, so code that walks paths must accept an
    // empty element list. The current list is reassigned because appending may return another
    // list.
    utAssertTrue(delay != PAUNDEF);
    uint32_t path = pacPath();
    pasPathoCell(path, cell);
    pasPathDelay(path, delay);
    paCurrentPathList = paAppendPath(paCurrentPathList, path);
}

/* The worst register delay of an arithmetic cell's output port. */
float paMulvaneRegisterDelay(uint16_t cell, uint16_t outMport)
{
    // Considers the ports of the cell's type that have a trail to outMport in the cell's mode
    // group, and takes the delay from the trail of such a port to itself, scaled by the root's
    // factor. PAUNDEF comes back when no port qualifies, and the caller then adds no path.
    uint32_t grp = dbqCellModeGrp(cell);
    float worst = PAUNDEF, factor = dbgRootDelayFactor(dbRoot);
    for (uint16_t m = dbfMcellMport(dboMcellCell(cell)); m != db0Mport; m = dbnMcellMport(m)) {
        if (!dbtIsMulvaneFFZMportType((int32_t)dbgMportType(m))) continue;
        if (!dbtTrailExists(dbqTrailMportsModeGrp(m, outMport, cell, grp))) continue;
        uint32_t self = dbqTrailMportsModeGrp(m, m, cell, grp);
        if (!dbtTrailExists(self)) continue;
        float rr = (paMax() ? dbgTrailRRmax(self) : dbgTrailRRmin(self)) * factor;
        float ff = (paMax() ? dbgTrailFFmax(self) : dbgTrailFFmin(self)) * factor;
        worst = paWorse(worst, paWorse(rr, ff));
    }
    return worst;
}

/* ------------------------------------------------------ run grouping */

void paGroupPath(uint32_t path)
{
    // The elements are copied out first and the runs built completely before anything is relinked,
    // because the second half changes the path's element links that this walk follows.
    std::vector<uint32_t> elems;
    for (uint32_t e = pafPathElem(path); e != PA_NONE && elems.size() <= paPathAnalyzerBlock.ElemUsed;
         e = panPathElem(e))
        elems.push_back(e);
    std::vector<uint32_t> runs;
    uint32_t run = PA_NONE;
    for (uint32_t elem : elems) {
        uint32_t t = paoTrailElem(elem);
        uint32_t preNet = paoPreNetPostTrail(t), postNet = paoPostNetPreTrail(t);
        if (pagTrailIsSzeb(t)) {
            PA_ASSERT_AS(dbgNetFirmZeb(preNet) && dbgNetFirmZeb(postNet), "dbtNetFirmZeb(preNet) && dbtNetFirmZeb(postNet)");
            if (run == PA_NONE) {
                PA_ASSERT_AS(dbgNetConnectsFirm(preNet) || (pafPathElem(path) == elem),
                             "dbtNetConnectsFirm(preNet) || (pafPathElem(path) == elem)");
                run = paNewZebElem(elem);
                runs.push_back(run);
            } else {
                paAppendZebElem(run, elem);
            }
        } else {
            if (run != PA_NONE)
                PA_ASSERT_AS(dbgNetFirmZeb(preNet) && dbgNetConnectsFirm(preNet), "dbtNetFirmZeb(preNet) && dbtNetConnectsFirm(preNet)");
            run = PA_NONE;
        }
    }
    for (uint32_t r : runs) {
        uint32_t f = pafZebElemElem(r), l = pagZebElemLastElem(r);
        // A run of one element already stands for itself. For longer runs the inner elements are
        // collected before any link changes.
        if (f == l) continue;
        std::vector<uint32_t> inner;
        for (uint32_t e = panZebElemElem(f); e != PA_NONE && e != l && inner.size() <= paPathAnalyzerBlock.ElemUsed;
             e = panZebElemElem(e))
            inner.push_back(e);
        uint32_t pre = paoPreNetPostTrail(paoTrailElem(f));
        // The run counts as started from inside when it opens the path and its first net either
        // does not connect to the boundary or lies in the blank zone. The last element then
        // represents it, so F x L b becomes L b. Otherwise the first one does, so a F x L b
        // becomes a F b. The other elements lose their path.
        bool fromInside = pafPathElem(path) == f && !(dbgNetConnectsFirm(pre) && !paNetFlag(pre, PA_NET_BLANK_ZONE));
        if (fromInside) {
            /* the run starts the path from inside the block: L stands for it */
            paPath_fElem[path] = l;
            pasElemoPath(f, PA_NONE);
        } else {
            /* F stands for the run; a run that ends the path leaves F last */
            uint32_t after = panPathElem(l);
            paElem_nPathElem[f] = after;
            if (after == PA_NONE) pasPathLastElem(path, f);
            pasElemoPath(l, PA_NONE);
        }
        for (uint32_t e : inner) pasElemoPath(e, PA_NONE);
    }
}

} // namespace

uint32_t paAddPath(uint32_t *list, uint32_t startNet, uint32_t endNet, float rise, float fall, uint8_t filter)
{
    // Cheapest refusal first: when both ends lie inside the block without connecting to its
    // boundary, nothing is computed and no arrival is raised.
    bool firm = dbIsUserFirmZeb();
    if (firm && dbgNetFirmZeb(startNet) && !dbgNetConnectsFirm(startNet) && dbgNetFirmZeb(endNet) &&
        !dbgNetConnectsFirm(endNet))
        return PA_NONE;

    /* delay and start edge */
    float startAdjust = 0.0f, endAdjust = 0.0f, delay;
    uint32_t lastPre, edge;
    // At least one of rise and fall must be defined, since the chosen one is used in the sum. With
    // a single defined delay its edge is the start edge, whatever the pass.
    if (rise == PAUNDEF || fall == PAUNDEF) {
        edge = rise == PAUNDEF ? PA_EDGE_FALL : PA_EDGE_RISE;
        paPathEndAdjust(startNet, endNet, edge, &startAdjust, &endAdjust, &lastPre);
        delay = (edge == PA_EDGE_FALL ? fall : rise) + startAdjust - endAdjust;
    } else {
        float sr, er, sf, ef;
        paPathEndAdjust(startNet, endNet, PA_EDGE_RISE, &sr, &er, &lastPre);
        paPathEndAdjust(startNet, endNet, PA_EDGE_FALL, &sf, &ef, &lastPre);
        float dr = rise + sr - er, df = fall + sf - ef;
        // The edges are compared after their own adjustments, which can reverse the order. In the
        // max pass, rise 10.5 + 1 - 2 gives 9.5 and fall 10 + 1 - 0.5 gives 10.5, so the path
        // starts falling. Equal results choose rising in the max pass and falling in the min pass.
        bool rising = paMax() ? !(df > dr) : (dr < df);
        edge = rising ? PA_EDGE_RISE : PA_EDGE_FALL;
        delay = rising ? dr : df;
        startAdjust = rising ? sr : sf;
        endAdjust = rising ? er : ef;
    }
    delay = paCleanZero(delay);

    /* the max pass raises the arrivals along the path */
    if (paMax() && *list == paCurrentPathList) {
        float r = startAdjust, f = startAdjust;
        uint32_t steps = 0;
        for (uint32_t net = startNet; net != endNet;) {
            uint32_t t = paChainTrail(net, &steps);
            paTrailStepForward(t, &r, &f);
            net = paoPostNetPreTrail(t);
            if (net == endNet) {
                if (r != PAUNDEF) r -= endAdjust;
                if (f != PAUNDEF) f -= endAdjust;
            }
            if (r != PAUNDEF && (pagNetRise(net) == PAUNDEF || r > pagNetRise(net))) {
                pasNetRise(net, r);
                paArrivalChanged = true;
            }
            if (f != PAUNDEF && (pagNetFall(net) == PAUNDEF || f > pagNetFall(net))) {
                pasNetFall(net, f);
                paArrivalChanged = true;
            }
        }
    }

    // A delay equal to the bound is kept. The test precedes paCreatePath, so a path outside the
    // bound costs no record, and it uses the delay before any multicycle division.
    if (filter && (paMax() ? delay < paSearchBound : delay > paSearchBound)) return PA_NONE;

    bool blockPart = false;
    if (firm && !paZebFilter(startNet, endNet, filter, &blockPart)) return PA_NONE;

    uint32_t path = paCreatePath(list, startNet, endNet, delay, edge);

    // The matching needs the recorded elements, so the path is created first and taken out again
    // on a match. Its slot is emptied before the record is deleted, so the list does not keep a
    // deleted path.
    if (paFalsePathsPresent && paMatchesFalsePath(path)) {
        paDropLastSlot(*list);
        paDeletePath(path);
        return PA_NONE;
    }
    uint16_t nMulticycle = 0;
    if (paMulticyclePresent && paMulticycleCount(path, &nMulticycle)) {
        utAssertTrue(nMulticycle > 0);
        // A delay of 12.0 with a count of 3 is stored as 4.0. The rivalry below compares these
        // divided delays.
        pasPathDelay(path, pagPathDelay(path) / (float)nMulticycle);
    }
    paEndPathCount++;
    // Both limits must be met. With M = 1500, four times M is 6000 but the flag waits for path
    // 10001; with M = 3000 it is set at path 12001. Paths that later lose to a rival have been
    // counted too.
    if (paEndPathCount > 4 * paMaxPaths && paEndPathCount >= PA_OVERFLOW_PATHS) paOverflow = 1;
    // An unfiltered path goes straight back to the caller, without rivalry and without the check
    // of the list's length.
    if (!filter) return path;

    // Paths through the block are matched by their route outside it, whatever the search kind and
    // even after an overflow. The scan leaves out the last slot, where the new path sits, and
    // stops at the first match because settling it changes the list and deletes one of the two
    // paths.
    if (firm && blockPart) {
        uint32_t count = pagPathListPaths(*list);
        for (uint32_t i = 0; i + 1 < count; i++) {
            uint32_t oldPath = paxPathListPath(*list, i);
            if (oldPath == path || !paSameRouteOutside(path, oldPath)) continue;
            PA_ASSERT_AS(paxPathListPath(*list, i) == oldPath &&
                             paxPathListPath(*list, pagPathListPaths(*list) - 1) == path,
                         "i != -1 && (paxPathListPath(*pathlist, i) == oldPath) && "
                         "(paxPathListPath(*pathlist, pagPathListPaths(*pathlist)-1) == path)");
            paSettleRival(*list, oldPath, path, paRivalWins(oldPath, path));
            break;
        }
    } else if (paSearchKind != PA_KIND_ALL && !paOverflow) {
        uint32_t rival = paRival(path, startNet, endNet);
        if (rival != PA_NONE) paSettleRival(*list, rival, path, paRivalWins(rival, path));
    }

    uint32_t paths = pagPathListPaths(*list);
    // Reaching 2 M exactly triggers the reduction, so with M = 1500 it happens at 3000 paths.
    // While paBoundMayMove is set the list is left as it is and only paListFull is raised; the
    // caller must shorten the list before adding more, since a further path that stays would end
    // the program.
    if (paths == 2 * paMaxPaths) {
        if (!paBoundMayMove) paHalvePaths(*list);
        else paListFull = true;
    } else if (paths > 2 * paMaxPaths) {
        utExit("paAddPath: More than 2x paths");
    }
    return PA_NONE;
}

void paRecordLoopPath(uint32_t *list, uint32_t net)
{
    uint32_t path = pacPath();
    pasPathDelay(path, 0.0f);
    uint32_t edge = PA_EDGE_FALL, steps = 0;
    // The body runs before the test so that the walk can leave the net it must return to. The flag
    // test covers the starting net as well, on the way back, so that net must not carry
    // PA_NET_LOOP yet if its loop is to be recorded.
    uint32_t n = net;
    do {
        uint32_t t = paChainTrail(n, &steps);
        uint32_t post = paPostEdge(t, edge);
        paAppendElem(path, t, edge == PA_EDGE_RISE, post == PA_EDGE_RISE);
        edge = post;
        n = paoPostNetPreTrail(t);
        if (paNetFlag(n, PA_NET_LOOP)) {
            paDeletePath(path);
            return;
        }
    } while (n != net);
    paiNetPostPath(net, path);
    paiNetPrePath(net, path);
    *list = paAppendPath(*list, path);
}

void paAddOneCellPaths(void)
{
    // The index may be absent, which skips this pass. A cell gives one path for each output port
    // that qualifies, so it can appear several times. Neither the search bound nor the rivalry
    // applies to these paths.
    for (uint16_t i = 0; dbIndexedMVCells && i < dbNumMVCells; i++) {
        uint16_t cell = dbIndexedMVCells[i];
        if (!dbtCellExists(cell) || !dbtMulvaneCellSelMode1(cell)) continue;
        for (uint32_t p = dbfCellPort(cell); p != db0Port; p = dbnCellPort(p)) {
            uint32_t net = dboNetPort(p);
            if (!dbtNetExists(net) || !paNetHasStart(net) || !paNetHasStop(net)) continue;
            uint16_t out = dboMportPort(p);
            if (!dbtIsMulvaneOutMportType((int32_t)dbgMportType(out))) continue;
            float delay = paMulvaneRegisterDelay(cell, out);
            if (delay != PAUNDEF) paAddCellPath(cell, delay);
        }
    }
    // The second pass covers all cells. A bidirectional pad needs a stop end on its input net and
    // a disabled output; a SERDES port needs a start end and end type bit 0x400000.
    for (uint16_t cell = dbMainBlock.CellFirst; cell != db0Cell; cell = dbnCell_(cell)) {
        uint32_t type = dbqCellMcellType(cell);
        if (type == DB_MCELL_BIDIR) {
            uint32_t net = dbqNetCellMportType(cell, DB_MPORT_BIDIR_IP);
            if (dbtNetExists(net) && paNetHasStop(net) && dbtBidirOutputDisabled(cell))
                paAddCellPath(cell, paPadInputDelay(net));
        } else if (type == DB_MCELL_SERDES) {
            for (uint32_t p = dbfCellPort(cell); p != db0Port; p = dbnCellPort(p)) {
                uint32_t net = dboNetPort(p);
                if (!dbtNetExists(net) || !(dbgNetEndType(net) & 0x400000) || !paNetHasStart(net)) continue;
                paAddCellPath(cell, paNetClockToOut(net));
            }
        }
    }
}

// Goes through all path records rather than the current list.
void paGroupZebElems(void)
{
    for (uint32_t p = paPathAnalyzerBlock.PathFirst; p != PA_NONE; p = panPath_(p)) paGroupPath(p);
}

uint8_t paFindPaths(uint32_t maxPaths, float bound, uint8_t maxPass, uint32_t searchKind, uint32_t unused,
                    uint8_t addUnmatchedConstraints)
{
    (void)unused;
    paOverflow = 0;
    paFilterSzeb = dbqOptBoolVal(DB_TOOL_PATH_ANALYZER, "FilterSzeb") != 0;
    paSearchKind = searchKind;
    // A request for 200 paths still works with M = 1500 and a list of 3001 slots, twice M plus
    // one; the cut to 200 comes after the sort.
    paMaxPaths = maxPaths > PA_MIN_WORKING_PATHS ? maxPaths : PA_MIN_WORKING_PATHS;
    paSearchBound = bound;
    paRunMode = maxPass ? PA_MODE_MAX : PA_MODE_MIN;
    paFindLongestPathOnly = utIniGetInt("path analyzer", "FindLongestPathOnly", 0);
    paFindLoopsOnly = utIniGetInt("path analyzer", "FindLoopsOnly", 0);

    // The paths of the previous search are cleared before their list is deleted, so callers must
    // not keep path numbers across a call.
    if (patPathListExists(paCurrentPathList)) {
        paClearPathList(paCurrentPathList);
        padPathList(paCurrentPathList);
    }
    paCurrentPathList = pacPathList(2 * paMaxPaths + 1);
    pasPathListSize(paCurrentPathList, 2 * paMaxPaths + 1);
    pasPathListPaths(paCurrentPathList, 0);
    paResetAssignedNets();

    // Only the value 1 selects the loop listing; any other setting runs the normal search.
    if (paFindLoopsOnly != 1) {
        paMarkLoops();
        paComputeArrivals();
        paEnumeratePaths();
        if (dbgPartFamilyType(dbPart) == 1) paAddOneCellPaths();
    } else {
        paListLoops();
    }
    if (pagPathListPaths(paCurrentPathList) > 0) {
        // The sort must precede the cut, so that the paths kept are the first ones in delay order.
        paSortPaths();
        paTruncatePaths(maxPaths);
    }
    // Matching comes after the cut, so constraint paths added here are not cut away and the list
    // may end longer than maxPaths. It comes before the grouping because it compares the nets a
    // path walks, and grouping takes elements out of paths. The net counts come last and so
    // reflect the grouped paths.
    paMatchPathConstraints(addUnmatchedConstraints);
    if (dbIsUserFirmZeb() && paFilterSzeb) paGroupZebElems();
    paCountNetPaths();
    return paOverflow;
}
