/*
** pasearch.cpp -- arrival times and the bounded path search (pasearch.h).
*/
#include "pa/pasearch.h"

#include <cstdint>
#include <vector>

#include "db/dbclasses.h"
#include "db/dbregister.h"
#include "dd/ddrutil.h"
#include "pa/paddr.h"
#include "pa/padelay.h"
#include "pa/paends.h"
#include "pa/pafind.h"
#include "pa/palist.h"
#include "pa/pamarks.h"

uint32_t paCurrentEnd = PA_NONE;
bool paArrivalChanged = false;
bool paBoundMayMove = false;
bool paListFull = false;
bool paFalsePathsPresent = false;
bool paMulticyclePresent = false;
uint64_t paSearchSteps = 0;

namespace {

/* FindLongestPathOnly: the best arrivals seen so far for the end. */
float paBestRise = 0.0f, paBestFall = 0.0f;
/* Delay of the last path whose trails were moved to the front. */
float paLastReorderedDelay = 0.0f;
/* Loops recorded by paListLoops. */
uint32_t paLoopCount = 0;

bool paMax(void)
{
    return paRunMode == PA_MODE_MAX;
}

float paAdd(float a, float b)
{
    return (a == PAUNDEF || b == PAUNDEF) ? PAUNDEF : a + b;
}

/* The worse of two values, the first on a tie; PAUNDEF is no value. */
float paWorse(float a, float b)
{
    if (a == PAUNDEF) return b;
    if (b == PAUNDEF) return a;
    if (paMax()) return b > a ? b : a;
    return b < a ? b : a;
}

/* Whether a defined value is strictly worse than another (PAUNDEF
   always loses). */
bool paStrictlyWorse(float candidate, float current)
{
    if (candidate == PAUNDEF) return false;
    if (current == PAUNDEF) return true;
    return paMax() ? candidate > current : candidate < current;
}

bool paHas(uint32_t net, uint16_t flag)
{
    return (pagNetFlags(net) & flag) != 0;
}

void paSet(uint32_t net, uint16_t flag)
{
    pasNetFlags(net, (uint16_t)(pagNetFlags(net) | flag));
}

void paClear(uint32_t net, uint16_t flag)
{
    pasNetFlags(net, (uint16_t)(pagNetFlags(net) & ~flag));
}

void paClearAllNets(uint16_t flags)
{
    for (uint32_t n = dbMainBlock.NetFirst; n != db0Net; n = dbnNet_(n)) paClear(n, flags);
}

uint32_t paTrailBound(void)
{
    return paPathAnalyzerBlock.TrailUsed + 1;
}

/* The pass's four delays of a trail: RR, RF, FR, FF. */
void paTrailDelays(uint32_t t, float d[4])
{
    if (paMax()) {
        d[0] = pagTrailMaxRiseRise(t);
        d[1] = pagTrailMaxRiseFall(t);
        d[2] = pagTrailMaxFallRise(t);
        d[3] = pagTrailMaxFallFall(t);
    } else {
        d[0] = pagTrailMinRiseRise(t);
        d[1] = pagTrailMinRiseFall(t);
        d[2] = pagTrailMinFallRise(t);
        d[3] = pagTrailMinFallFall(t);
    }
}

bool paKindFFOrRam(uint32_t net)
{
    uint32_t kind = pagNetIsOnRamOrFF(net);
    return kind == PA_KIND_FF || kind == PA_KIND_RAM;
}

/* The clock adjustment of the net for both edges, the one chosen by
   takeLarger (larger or smaller of the two). */
float paNetAdjust(uint32_t net, uint32_t entryType, bool takeLarger)
{
    float r = paNetClockAdjust(net, PA_EDGE_RISE, entryType);
    float f = paNetClockAdjust(net, PA_EDGE_FALL, entryType);
    if (takeLarger) return f > r ? f : r;
    return f < r ? f : r;
}

/* The largest of the value and every stop net's defined arrivals. */
float paLargestStopArrival(float value)
{
    for (uint32_t e = paFirstStopEnd(); e != PA_NONE; e = paNextStopEnd(e)) {
        uint32_t net = paoNetEnd(e);
        if (pagNetRise(net) != PAUNDEF && pagNetRise(net) > value) value = pagNetRise(net);
        if (pagNetFall(net) != PAUNDEF && pagNetFall(net) > value) value = pagNetFall(net);
    }
    return value;
}

/* ---------------------------------------------------------------- loops */

/*
** The walk's stack: the net at each depth, the depth of each net while it
** is on the stack, and the lowest depth from which every net up to the top
** carries flag 2.  A closed loop is the run of the stack from its pre net
** to the top (each net's SavedTrail leads to the net below it on the
** stack), so the nets marked already at its top need no second visit: a
** ring of registers otherwise walks most of the stack again for each loop
** it closes.
*/
std::vector<uint32_t> paLoopStack;
std::vector<uint32_t> paLoopDepth;
uint32_t paLoopMarkedFrom = 0;

/* The loop from the top of the stack down to pre (on the stack) marked. */
void paMarkStackLoop(uint32_t net, uint32_t pre)
{
    uint32_t top = (uint32_t)paLoopStack.size() - 1;
    uint32_t low = pre < paLoopDepth.size() ? paLoopDepth[pre] : UINT32_MAX;
    if (low <= top && paLoopStack[low] == pre && paLoopStack[top] == net) {
        for (uint32_t i = low + 1; i < paLoopMarkedFrom && i <= top; i++) paSet(paLoopStack[i], PA_NET_LOOP);
        paSet(pre, PA_NET_LOOP);
        if (low < paLoopMarkedFrom) paLoopMarkedFrom = low;
        return;
    }
    /* a pre net flagged on the stack without being on this walk's stack:
       along SavedTrail as far as it leads */
    uint32_t n = net, walked = 0;
    while (n != pre && dbtNetExists(n) && walked++ <= dbMainBlock.NetUsed) {
        paSet(n, PA_NET_LOOP);
        uint32_t saved = pagNetSavedTrail(n);
        if (!patTrailExists(saved)) break;
        n = paoPostNetPreTrail(saved);
    }
    paSet(pre, PA_NET_LOOP);
    paLoopMarkedFrom = (uint32_t)paLoopStack.size();
    while (paLoopMarkedFrom > 0 && paHas(paLoopStack[paLoopMarkedFrom - 1], PA_NET_LOOP)) paLoopMarkedFrom--;
}

/*
** The walk back from an end over the trails, each net once.  Marking: a
** pre net on the stack closes a loop, whose nets get flag 2.  Listing
** (FindLoopsOnly): every pre net's SavedTrail is set before the test, and
** a closed loop is recorded as a path headed by that net.
*/
void paLoopWalk(uint32_t net, uint32_t depth, bool listing)
{
    if (paHas(net, PA_NET_VISITED) || depth > dbMainBlock.NetUsed) return;
    paMarkNetVisited(net);
    paSet(net, PA_NET_ON_STACK);
    paLoopStack.resize(depth);
    paLoopStack.push_back(net);
    if (paLoopDepth.size() <= net) paLoopDepth.resize((size_t)net + 1);
    paLoopDepth[net] = depth;
    if (paLoopMarkedFrom > depth) paLoopMarkedFrom = depth;
    if (!paHas(net, PA_NET_LOOP)) paLoopMarkedFrom = depth + 1;
    uint32_t steps = 0;
    for (uint32_t t = pafNetPreTrail(net); t != PA_NONE && steps++ <= paTrailBound(); t = panNetPreTrail(t)) {
        uint32_t pre = paoPreNetPostTrail(t);
        if (listing) pasNetSavedTrail(pre, t);
        if (!paHas(pre, PA_NET_ON_STACK)) {
            pasNetSavedTrail(pre, t);
            paLoopWalk(pre, depth + 1, listing);
        } else if (listing) {
            if (paLoopCount >= paMaxPaths) continue;
            paRecordLoopPath(&paCurrentPathList, pre);
            paLoopCount++;
            paSet(pre, PA_NET_LOOP);
        } else {
            /* a loop closed: from this net along SavedTrail up to pre */
            paMarkStackLoop(net, pre);
        }
    }
    paLoopStack.resize(depth);
    if (paLoopMarkedFrom > depth) paLoopMarkedFrom = depth;
    paClear(net, PA_NET_ON_STACK);
}

/* ------------------------------------------------------------- arrivals */

bool paArrival(uint32_t net, float *rise, float *fall, bool *loop, uint32_t depth);

/* The values at the post net of the trail from its pre net; false when
   the pre net is not reached. */
bool paValueThrough(uint32_t t, float *rise, float *fall, bool *loop, uint32_t depth)
{
    uint32_t pre = paoPreNetPostTrail(t);
    bool async = pagTrailIsAsync(t) != 0;
    float r, f;
    if (paNetHasStart(pre)) {
        float start = 0.0f;
        if (paKindFFOrRam(pre) && !async) start = paNetAdjust(pre, 0, paMax());
        r = f = start;
        if (pagNetIsOnRamOrFF(pre) == PA_KIND_RAM) {
            float ar, af;
            if (!paArrival(pre, &ar, &af, loop, depth + 1)) return false;
            if (ar != PAUNDEF || af != PAUNDEF) {
                r = ar;
                f = af;
            }
        }
    } else {
        if (paHas(pre, PA_NET_START_BOUND) && pagNetIsOnRamOrFF(pre) != PA_KIND_RAM) return false;
        if (!paArrival(pre, &r, &f, loop, depth + 1)) return false;
    }
    paTrailStepForward(t, &r, &f);
    *rise = r;
    *fall = f;
    return true;
}

bool paArrival(uint32_t net, float *rise, float *fall, bool *loop, uint32_t depth)
{
    *rise = *fall = PAUNDEF;
    if (depth > dbMainBlock.NetUsed) return false;
    if (paHas(net, PA_NET_LOOP)) {
        if (paHas(net, PA_NET_ON_STACK)) {
            *loop = true;
            paSet(net, PA_NET_LOOP_BELOW);
            return false;
        }
    } else if (pagNetIsOnRamOrFF(net) != PA_KIND_RAM) {
        if (paHas(net, PA_NET_VISITED)) {
            *rise = pagNetRise(net);
            *fall = pagNetFall(net);
            return paHas(net, PA_NET_ASSIGNED);
        }
        paMarkNetVisited(net);
    }
    if (paHas(net, PA_NET_UNREACHED)) return false;
    paSet(net, PA_NET_ON_STACK);

    bool reached = false;
    float keptRise = PAUNDEF, keptFall = PAUNDEF;
    bool isEnd = net == paCurrentEnd;
    uint32_t steps = 0;
    for (uint32_t t = pafNetPreTrail(net); t != PA_NONE && steps++ <= paTrailBound(); t = panNetPreTrail(t)) {
        bool async = pagTrailIsAsync(t) != 0;
        if (isEnd && async) continue;
        if (!isEnd && paHas(net, PA_NET_START_BOUND) && !async) {
            if (paNetHasStart(net)) reached = true;
            continue;
        }
        float r, f;
        if (!paValueThrough(t, &r, &f, loop, depth)) continue;
        reached = true;
        if (paNetHasStop(net) && paKindFFOrRam(net) && !async) {
            float adjust = paNetAdjust(net, paTrailInputMportType(paoPreNetPostTrail(t), net), !paMax());
            if (r != PAUNDEF) r -= adjust;
            if (f != PAUNDEF) f -= adjust;
        }
        keptRise = paWorse(keptRise, r);
        keptFall = paWorse(keptFall, f);
    }
    paClear(net, PA_NET_ON_STACK);

    bool found = false;
    if (reached) {
        if (isEnd && (dbgNetEndType(net) & 0x40000)) {
            float er, ef;
            paEndValues(net, &er, &ef);
            keptRise = paAdd(keptRise, er);
            keptFall = paAdd(keptFall, ef);
        }
        if (!paHas(net, PA_NET_ASSIGNED)) {
            pasNetRise(net, keptRise);
            pasNetFall(net, keptFall);
            paMarkNetAssigned(net);
        } else {
            if (keptRise != PAUNDEF && (pagNetRise(net) == PAUNDEF || paStrictlyWorse(keptRise, pagNetRise(net))))
                pasNetRise(net, keptRise);
            if (keptFall != PAUNDEF && (pagNetFall(net) == PAUNDEF || paStrictlyWorse(keptFall, pagNetFall(net))))
                pasNetFall(net, keptFall);
        }
        *rise = keptRise;
        *fall = keptFall;
        found = true;
        if (paFindLongestPathOnly) {
            if (keptRise < paBestRise && keptFall < paBestFall) paSet(net, PA_NET_UNREACHED);
            else if (keptRise >= paBestRise && keptFall >= paBestFall) {
                paBestRise = keptRise;
                paBestFall = keptFall;
            }
        }
    } else if (!*loop) {
        paSet(net, PA_NET_UNREACHED);
    }
    if (paHas(net, PA_NET_LOOP_BELOW)) {
        paClear(net, PA_NET_LOOP_BELOW);
        *loop = false;
    }
    return found;
}

/* ---------------------------------------------------------- enumeration */

void paWalk(uint32_t net, float rise, float fall, float offset, uint32_t depth);

void paFollowTrail(uint32_t t, float rise, float fall, float offset, uint32_t depth)
{
    if (paListFull) return;
    uint32_t pre = paoPreNetPostTrail(t), post = paoPostNetPreTrail(t);
    paTrailStepBack(t, &rise, &fall);
    bool async = pagTrailIsAsync(t) != 0;
    if (!async) {
        if (paNetHasStop(post) && paKindFFOrRam(post))
            offset = paNetAdjust(post, paTrailInputMportType(pre, post), !paMax());
        if (paNetHasStart(pre) && paKindFFOrRam(pre)) offset -= paNetAdjust(pre, 0, paMax());
    }
    float r = rise == PAUNDEF ? PAUNDEF : rise - offset;
    float f = fall == PAUNDEF ? PAUNDEF : fall - offset;
    /* a start boundary, or a start end, without arrivals counts from 0: a
       start whose arrival an earlier search reset would otherwise prune
       every path it begins */
    float arrRise = pagNetRise(pre), arrFall = pagNetFall(pre);
    if ((paHas(pre, PA_NET_START_BOUND) || paNetHasStart(pre)) && arrRise == PAUNDEF && arrFall == PAUNDEF)
        arrRise = arrFall = 0.0f;
    bool go;
    if (paMax())
        go = (r != PAUNDEF && arrRise != PAUNDEF && arrRise + r >= paSearchBound) ||
             (f != PAUNDEF && arrFall != PAUNDEF && arrFall + f >= paSearchBound);
    else
        go = (r != PAUNDEF && arrRise != PAUNDEF && arrRise + r <= paSearchBound) ||
             (f != PAUNDEF && arrFall != PAUNDEF && arrFall + f <= paSearchBound);
    if (!go) return;
    if (paNetHasStart(pre)) {
        if (rise == PAUNDEF && fall == PAUNDEF) utExit("listPathsFromTrail: no delay");
        pasNetSavedTrail(pre, t);
        paAddPath(&paCurrentPathList, pre, paCurrentEnd, rise, fall, 1);
        if (pagNetIsOnRamOrFF(pre) == PA_KIND_RAM) paWalk(pre, rise, fall, offset, depth + 1);
        return;
    }
    if (pagNetIsOnRamOrFF(pre) != PA_KIND_RAM) {
        if (paHas(pre, PA_NET_ON_STACK) || paHas(pre, PA_NET_START_BOUND)) return;
        if (paNetHasStop(pre) && !(dbgNetEndType(pre) & 0x40000)) return;
    }
    pasNetSavedTrail(pre, t);
    paWalk(pre, rise, fall, offset, depth + 1);
}

void paWalk(uint32_t net, float rise, float fall, float offset, uint32_t depth)
{
    if (paListFull || !paHas(net, PA_NET_ASSIGNED) || paHas(net, PA_NET_ON_STACK)) return;
    if (depth > dbMainBlock.NetUsed) return;
    paSet(net, PA_NET_ON_STACK);
    bool isEnd = net == paCurrentEnd;
    uint32_t steps = 0;
    for (uint32_t t = pafNetPreTrail(net); t != PA_NONE && steps++ <= paTrailBound(); t = panNetPreTrail(t)) {
        bool async = pagTrailIsAsync(t) != 0;
        if (isEnd && async) continue;
        if (!isEnd && paHas(net, PA_NET_START_BOUND) && !async) continue;
        paFollowTrail(t, rise, fall, offset, depth);
    }
    paClear(net, PA_NET_ON_STACK);
}

/* The end moved to the front of the list of all ends. */
void paMoveEndFirst(uint32_t end)
{
    uint32_t &first = paPathAnalyzerBlock.EndFirst, &last = paPathAnalyzerBlock.EndLast;
    if (first == end) return;
    uint32_t prev = paEnd_pEnd_[end], next = paEnd_nEnd_[end];
    if (prev != PA_NONE) paEnd_nEnd_[prev] = next;
    if (next != PA_NONE) paEnd_pEnd_[next] = prev;
    else last = prev;
    paEnd_pEnd_[end] = PA_NONE;
    paEnd_nEnd_[end] = first;
    if (first != PA_NONE) paEnd_pEnd_[first] = end;
    first = end;
    if (last == PA_NONE) last = end;
}

/* The trails and ends of the worst paths moved to the front, so that the
   next sweep walks them first. */
void paReorderByWorstPaths(void)
{
    paSortPaths();
    uint32_t list = paCurrentPathList;
    if (!patPathListExists(list)) return;
    for (uint32_t i = pagPathListPaths(list); i-- > 0;) {
        uint32_t path = paxPathListPath(list, i);
        if (!patPathExists(path) || !(pagPathDelay(path) > paLastReorderedDelay)) continue;
        paLastReorderedDelay = pagPathDelay(path);
        uint32_t steps = 0;
        for (uint32_t e = pafPathElem(path); e != PA_NONE && steps++ <= paPathAnalyzerBlock.ElemUsed;
             e = panPathElem(e)) {
            uint32_t t = paoTrailElem(e);
            uint32_t post = paoPostNetPreTrail(t);
            if (pafNetPreTrail(post) == t) continue;
            parNetPreTrail(post, t);
            paiNetPreTrail(post, t);
        }
        uint32_t endNet = paoPostNetPrePath(path);
        uint32_t stop = dbtNetExists(endNet) ? paNetEnd(endNet, PA_END_STOP) : PA_NONE;
        if (stop != PA_NONE && paFirstStopEnd() != stop) paMoveEndFirst(stop);
    }
}

/* Every path of the current list that ends at the net taken out (the
   list's last path takes its slot) and deleted. */
void paRemovePathsEndingAt(uint32_t net)
{
    uint32_t list = paCurrentPathList;
    for (uint32_t i = 0; i < pagPathListPaths(list);) {
        uint32_t path = paxPathListPath(list, i);
        if (paoPostNetPrePath(path) != net) {
            i++;
            continue;
        }
        uint32_t last = pagPathListPaths(list) - 1;
        paiPathListPath(list, i, paxPathListPath(list, last));
        paiPathListPath(list, last, PA_NONE);
        pasPathListPaths(list, last);
        paDeletePath(path);
    }
}

} // namespace

void paTrailStepForward(uint32_t trail, float *rise, float *fall)
{
    paSearchSteps++;
    float d[4];
    paTrailDelays(trail, d);
    float r = *rise, f = *fall;
    *rise = paWorse(paAdd(r, d[0]), paAdd(f, d[2]));
    *fall = paWorse(paAdd(r, d[1]), paAdd(f, d[3]));
}

void paTrailStepBack(uint32_t trail, float *rise, float *fall)
{
    paSearchSteps++;
    float d[4];
    paTrailDelays(trail, d);
    float rr = paAdd(d[0], *rise), rf = paAdd(d[1], *fall);
    float fr = paAdd(d[2], *rise), ff = paAdd(d[3], *fall);
    bool max = paMax();
    if (rr == PAUNDEF || (rf != PAUNDEF && (max ? rf > rr : rf <= rr))) {
        *rise = rf;
        pasTrailPreRiseUsedPostFall(trail, 1);
    } else {
        *rise = rr;
        pasTrailPreRiseUsedPostFall(trail, 0);
    }
    if (ff == PAUNDEF || (fr != PAUNDEF && (max ? fr > ff : fr <= ff))) {
        *fall = fr;
        pasTrailPreFallUsedPostRise(trail, 1);
    } else {
        *fall = ff;
        pasTrailPreFallUsedPostRise(trail, 0);
    }
}

void paEndValues(uint32_t net, float *rise, float *fall)
{
    if (!(dbgNetEndType(net) & 0x40000)) {
        *rise = *fall = 0.0f;
        return;
    }
    float setupRise = PAUNDEF, setupFall = PAUNDEF, hold = PAUNDEF;
    uint32_t steps = 0;
    for (uint32_t p = dbfNetPort(net); p != db0Port && steps++ <= dbMainBlock.PortUsed; p = dbnNetPort(p)) {
        uint16_t m = dboMportPort(p);
        if (setupRise == PAUNDEF || dbgMportSetupRise(m) > setupRise) setupRise = dbgMportSetupRise(m);
        if (setupFall == PAUNDEF || dbgMportSetupFall(m) > setupFall) setupFall = dbgMportSetupFall(m);
        if (hold == PAUNDEF || dbgMportHold(m) > hold) hold = dbgMportHold(m);
    }
    if (paMax()) {
        *rise = setupRise;
        *fall = setupFall;
    } else {
        *rise = *fall = hold == PAUNDEF ? PAUNDEF : -hold;
    }
}

void paMarkLoops(void)
{
    for (uint32_t e = paFirstStopEnd(); e != PA_NONE; e = paNextStopEnd(e)) {
        paClearVisitedNets();
        paLoopWalk(paoNetEnd(e), 0, false);
    }
}

void paComputeArrivals(void)
{
    paClearVisitedNets();
    if (paFindLongestPathOnly) paBestRise = paBestFall = 0.0f;
    paResetAssignedNets();
    for (uint32_t e = paFirstStopEnd(); e != PA_NONE; e = paNextStopEnd(e)) {
        paCurrentEnd = paoNetEnd(e);
        paClearAllNets(PA_NET_UNREACHED | PA_NET_LOOP_BELOW);
        float r, f;
        bool loop = false;
        paArrival(paCurrentEnd, &r, &f, &loop, 0);
    }
    paClearAllNets(PA_NET_UNREACHED | PA_NET_LOOP_BELOW);
}

void paEnumeratePaths(void)
{
    paFalsePathsPresent = dbMainBlock.FalsePathFirst != db0FalsePath ||
                          dbMainBlock.FalsePathConstFirst != db0FalsePathConst;
    paMulticyclePresent = dbMainBlock.MulticyclePathConstFirst != db0MulticyclePathConst;
    paLastReorderedDelay = 0.0f;
    const float b0 = paSearchBound;
    float hi, lo;
    if (paMax()) {
        hi = paLargestStopArrival(b0);
        lo = b0;
    } else {
        hi = b0;
        lo = 0.0f;
    }
    paBoundMayMove = true;
    do {
        paClearPathList(paCurrentPathList);
        paListFull = false;
        for (uint32_t e = paFirstStopEnd(); e != PA_NONE && !paListFull; e = paNextStopEnd(e)) {
            uint32_t net = paoNetEnd(e);
            paCurrentEnd = net;
            paEndPathCount = 0;
            float r, f;
            paEndValues(net, &r, &f);
            for (;;) {
                paArrivalChanged = false;
                paWalk(net, r, f, 0.0f, 0);
                if (!paArrivalChanged || paListFull) break;
                if (paMax()) {
                    float top = paLargestStopArrival(paSearchBound);
                    if (top > hi) {
                        hi = top;
                        paBoundMayMove = true;
                    }
                }
                paRemovePathsEndingAt(net);
            }
        }
        if (!paBoundMayMove) break;
        if (pagPathListPaths(paCurrentPathList) < paMaxPaths && paSearchBound != b0) {
            if (paMax()) {
                if (hi - lo < 0.05f) lo -= 0.1f;
                paReorderByWorstPaths();
                hi = paSearchBound;
                paSearchBound = paSearchBound - (paSearchBound - lo) / 2;
            } else {
                lo = paSearchBound;
                paSearchBound = paSearchBound + (hi - paSearchBound) / 2;
            }
            paListFull = true;
        } else if (paListFull) {
            if (paMax()) {
                paReorderByWorstPaths();
                lo = paSearchBound;
                if (hi - paSearchBound > 0.1f) paSearchBound = paSearchBound + (hi - paSearchBound) / 2;
                else paBoundMayMove = false;
            } else {
                hi = paSearchBound;
                if (paSearchBound - lo > 0.1f) paSearchBound = paSearchBound - (paSearchBound - lo) / 2;
                else paBoundMayMove = false;
            }
        }
    } while (paListFull);
}

void paListLoops(void)
{
    paLoopCount = 0;
    for (uint32_t e = paFirstStopEnd(); e != PA_NONE; e = paNextStopEnd(e)) {
        paClearVisitedNets();
        paLoopWalk(paoNetEnd(e), 0, true);
    }
}
