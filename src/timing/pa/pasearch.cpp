/*
** pasearch.cpp -- arrival times and the bounded path search (pasearch.h).
*/
#include "pa/pasearch.h"

#include <algorithm>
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

/*
** The nets that carry flag 32 or 256 of the arrival computation: each stop's
** computation starts with neither on any net, and clearing the nets it
** flagged costs what the computation did, where a sweep over every net for
** each stop grows with the stops times the nets.
*/
std::vector<uint32_t> paArrivalFlagged;

void paSetArrivalFlag(uint32_t net, uint16_t flag)
{
    if (!paHas(net, PA_NET_UNREACHED | PA_NET_LOOP_BELOW)) paArrivalFlagged.push_back(net);
    paSet(net, flag);
}

void paClearArrivalFlags(void)
{
    for (uint32_t net : paArrivalFlagged) paClear(net, PA_NET_UNREACHED | PA_NET_LOOP_BELOW);
    paArrivalFlagged.clear();
}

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
            paSetArrivalFlag(net, PA_NET_LOOP_BELOW);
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
            if (keptRise < paBestRise && keptFall < paBestFall) paSetArrivalFlag(net, PA_NET_UNREACHED);
            else if (keptRise >= paBestRise && keptFall >= paBestFall) {
                paBestRise = keptRise;
                paBestFall = keptFall;
            }
        }
    } else if (!*loop) {
        paSetArrivalFlag(net, PA_NET_UNREACHED);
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

/*
** The walks paMarkLoops can leave out.  Each stop's walk depends only on
** the trails (not on the walks before it): it marks nets that lie on loops
** among the nets it reaches, and sets the SavedTrail of every net it
** reaches but its stop, the last walk to reach a net giving its value; the
** last walk leaves the visited list.  So a walk may be left out when
**   - each net it would set is set again by a later walk (the nets a stop
**     reaches are the components of strongly connected nets reachable
**     from its own), and it is not the last walk, and
**   - every net on a loop among the nets it reaches carries flag 2 already
**     (whatever it would mark is marked).
** The walks that remain run in their order, so every flag, SavedTrail and
** the visited list end as the walk from every stop leaves them.  Trail
** lists that a walk would cut short at its bound, ids out of range, or
** marks left over from another walk make the plan give up: then every
** stop is walked.
*/
struct paLoopPlan {
    std::vector<uint32_t> comp;        /* per net: its component, UINT32_MAX when no stop reaches it */
    std::vector<uint32_t> compFirst;   /* per component: its first net in members */
    std::vector<uint32_t> members;     /* the nets of each component, component after component */
    std::vector<uint32_t> edgeFirst;   /* per component: its first edge in edges */
    std::vector<uint32_t> edges;       /* components one trail back from each component */
    std::vector<uint8_t> onLoop;       /* per component: more than one net, or a trail to itself */
    std::vector<uint32_t> unmarked;    /* per component on a loop: its nets without flag 2 */
    std::vector<uint8_t> counted;      /* per net: its flag 2 is counted */
    std::vector<uint8_t> done;         /* per component: every loop below it is marked */
    std::vector<uint32_t> seen;        /* per component: the stamp of the last test that met it */
    uint32_t stamp = 0;
    std::vector<uint8_t> needed;       /* per stop, in order: its walk sets a value no later walk sets */
};

/* The pre nets of a net's trails as the walk meets them; false when the
   walk would stop short of the list or meet an id out of range. */
template <class Visit>
bool paForEachPre(uint32_t net, Visit &&visit)
{
    uint32_t steps = 0, bound = paTrailBound();
    for (uint32_t t = pafNetPreTrail(net); t != PA_NONE; t = panNetPreTrail(t)) {
        if (steps++ > bound || !patTrailExists(t)) return false;
        uint32_t pre = paoPreNetPostTrail(t);
        if (!dbtNetExists(pre)) return false;
        visit(pre);
    }
    return true;
}

/* The components of the nets the stops reach (Tarjan's method, without
   recursion); a component is numbered after every component it reaches. */
bool paLoopComponents(const std::vector<uint32_t> &ends, paLoopPlan &plan)
{
    const uint32_t none = UINT32_MAX, nets = dbMainBlock.NetUsed;
    std::vector<uint32_t> index(nets, none), low(nets, 0), order;
    std::vector<uint8_t> held(nets, 0), selfLoop(nets, 0);
    struct Frame {
        uint32_t net, trail, steps;
    };
    std::vector<Frame> frames;
    uint32_t next = 0, comps = 0;
    plan.comp.assign(nets, none);
    std::vector<uint32_t> compOf;
    const uint32_t bound = paTrailBound();
    for (uint32_t root : ends) {
        if (index[root] != none) continue;
        auto enter = [&](uint32_t v) {
            index[v] = low[v] = next++;
            order.push_back(v);
            held[v] = 1;
            frames.push_back({v, pafNetPreTrail(v), 0});
        };
        enter(root);
        while (!frames.empty()) {
            Frame &f = frames.back();
            uint32_t v = f.net;
            if (f.trail != PA_NONE) {
                uint32_t t = f.trail;
                if (f.steps++ > bound || !patTrailExists(t)) return false;
                f.trail = panNetPreTrail(t);
                uint32_t w = paoPreNetPostTrail(t);
                if (!dbtNetExists(w)) return false;
                if (w == v) selfLoop[v] = 1;
                if (index[w] == none) enter(w);
                else if (held[w] && index[w] < low[v]) low[v] = index[w];
                continue;
            }
            frames.pop_back();
            if (low[v] == index[v]) {
                uint32_t w;
                do {
                    w = order.back();
                    order.pop_back();
                    held[w] = 0;
                    plan.comp[w] = comps;
                } while (w != v);
                comps++;
            }
            if (!frames.empty() && low[v] < low[frames.back().net]) low[frames.back().net] = low[v];
        }
    }
    /* members and edges by component */
    plan.compFirst.assign(comps + 1, 0);
    for (uint32_t n = 0; n < nets; n++)
        if (plan.comp[n] != none) plan.compFirst[plan.comp[n] + 1]++;
    for (uint32_t c = 0; c < comps; c++) plan.compFirst[c + 1] += plan.compFirst[c];
    plan.members.assign(plan.compFirst[comps], 0);
    std::vector<uint32_t> fill(plan.compFirst.begin(), plan.compFirst.end() - 1);
    for (uint32_t n = 0; n < nets; n++)
        if (plan.comp[n] != none) plan.members[fill[plan.comp[n]]++] = n;
    plan.onLoop.assign(comps, 0);
    plan.edgeFirst.assign(comps + 1, 0);
    plan.edges.clear();
    std::vector<uint32_t> lastEdge(comps, none);
    for (uint32_t c = 0; c < comps; c++) {
        plan.edgeFirst[c] = (uint32_t)plan.edges.size();
        if (plan.compFirst[c + 1] - plan.compFirst[c] > 1) plan.onLoop[c] = 1;
        for (uint32_t i = plan.compFirst[c]; i < plan.compFirst[c + 1]; i++) {
            uint32_t v = plan.members[i];
            if (selfLoop[v]) plan.onLoop[c] = 1;
            paForEachPre(v, [&](uint32_t w) {
                uint32_t d = plan.comp[w];
                if (d == c || lastEdge[d] == c) return;
                lastEdge[d] = c;
                plan.edges.push_back(d);
            });
        }
    }
    plan.edgeFirst[comps] = (uint32_t)plan.edges.size();
    return true;
}

/* Which stops' walks set a value no later walk sets (the last one always). */
void paLoopNeededWalks(const std::vector<uint32_t> &ends, paLoopPlan &plan)
{
    const uint32_t never = UINT32_MAX;
    const uint32_t comps = (uint32_t)plan.onLoop.size(), count = (uint32_t)ends.size();
    /* time of a stop: 0 for the last one, counting back to the first */
    auto timeOf = [&](size_t i) { return count - 1 - (uint32_t)i; };
    std::vector<uint32_t> firstEnd(comps, never), firstNet(comps, PA_NONE), secondNet(comps, never);
    std::vector<uint32_t> netFirst(dbMainBlock.NetUsed, never);
    for (size_t k = ends.size(); k-- > 0;) {
        uint32_t r = timeOf(k), net = ends[k], c = plan.comp[net];
        if (netFirst[net] == never) netFirst[net] = r;
        if (firstEnd[c] == never) {
            firstEnd[c] = r;
            firstNet[c] = net;
        } else if (secondNet[c] == never && net != firstNet[c]) {
            secondNet[c] = r;
        }
    }
    /* reached: the first time a stop of another component reaching it sets
       the component's nets; full: the first time all its nets are set */
    std::vector<uint32_t> reached(comps, never), full(comps, never), fullBelow(comps, 0);
    for (uint32_t c = comps; c-- > 0;) {
        uint32_t through = std::min(firstEnd[c], reached[c]);
        for (uint32_t i = plan.edgeFirst[c]; i < plan.edgeFirst[c + 1]; i++) {
            uint32_t d = plan.edges[i];
            reached[d] = std::min(reached[d], through);
        }
        full[c] = std::min(reached[c], secondNet[c]);
    }
    /* fullBelow: the latest time any component one trail or more back is full */
    for (uint32_t c = 0; c < comps; c++) {
        uint32_t latest = full[c];
        for (uint32_t i = plan.edgeFirst[c]; i < plan.edgeFirst[c + 1]; i++)
            latest = std::max(latest, fullBelow[plan.edges[i]]);
        fullBelow[c] = latest;
    }
    plan.needed.assign(count, 1);
    for (size_t k = 0; k + 1 < ends.size(); k++) {
        uint32_t r = timeOf(k), net = ends[k], c = plan.comp[net];
        bool below = true;
        for (uint32_t i = plan.edgeFirst[c]; i < plan.edgeFirst[c + 1] && below; i++)
            below = fullBelow[plan.edges[i]] < r;
        bool own = plan.compFirst[c + 1] - plan.compFirst[c] == 1 || full[c] < r || netFirst[net] < r;
        plan.needed[k] = !(below && own);
    }
}

bool paPlanLoopWalks(const std::vector<uint32_t> &ends, paLoopPlan &plan)
{
    if (ends.empty()) return false;
    for (uint32_t net : ends)
        if (!dbtNetExists(net)) return false;
    /* no walk's marks left: the first walk would find none either */
    paClearVisitedNets();
    for (uint32_t n = 0; n < dbMainBlock.NetUsed; n++)
        if ((pagNetFlags(n) & (PA_NET_VISITED | PA_NET_ON_STACK)) || pagNetNextVisitedNet(n) != PA_NONE) return false;
    if (!paLoopComponents(ends, plan)) return false;
    paLoopNeededWalks(ends, plan);
    const uint32_t comps = (uint32_t)plan.onLoop.size();
    plan.unmarked.assign(comps, 0);
    plan.counted.assign(dbMainBlock.NetUsed, 0);
    plan.done.assign(comps, 0);
    plan.seen.assign(comps, 0);
    for (uint32_t n = 0; n < dbMainBlock.NetUsed; n++) {
        uint32_t c = plan.comp[n];
        if (c == UINT32_MAX || !plan.onLoop[c]) continue;
        if (paHas(n, PA_NET_LOOP)) plan.counted[n] = 1;
        else plan.unmarked[c]++;
    }
    return true;
}

/* The flag 2 the last walk set on the nets it visited, counted. */
void paCountLoopMarks(paLoopPlan &plan)
{
    uint32_t steps = 0;
    for (uint32_t n = paVisitedNets; dbtNetExists(n) && steps++ <= dbMainBlock.NetUsed + 1; n = pagNetNextVisitedNet(n)) {
        if (plan.counted[n] || !paHas(n, PA_NET_LOOP)) continue;
        plan.counted[n] = 1;
        uint32_t c = plan.comp[n];
        if (c != UINT32_MAX && plan.onLoop[c] && plan.unmarked[c] > 0) plan.unmarked[c]--;
    }
}

/* Every net on a loop among the components the component reaches carries flag 2. */
bool paLoopsBelowMarked(paLoopPlan &plan, uint32_t comp)
{
    if (plan.done[comp]) return true;
    plan.stamp++;
    std::vector<uint32_t> pending{comp}, met;
    plan.seen[comp] = plan.stamp;
    while (!pending.empty()) {
        uint32_t c = pending.back();
        pending.pop_back();
        if (plan.done[c]) continue;
        if (plan.onLoop[c] && plan.unmarked[c] > 0) return false;
        met.push_back(c);
        for (uint32_t i = plan.edgeFirst[c]; i < plan.edgeFirst[c + 1]; i++) {
            uint32_t d = plan.edges[i];
            if (plan.seen[d] == plan.stamp) continue;
            plan.seen[d] = plan.stamp;
            pending.push_back(d);
        }
    }
    for (uint32_t c : met) plan.done[c] = 1;
    return true;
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
    std::vector<uint32_t> ends;
    for (uint32_t e = paFirstStopEnd(); e != PA_NONE; e = paNextStopEnd(e)) ends.push_back(paoNetEnd(e));
    paLoopPlan plan;
    if (!paPlanLoopWalks(ends, plan)) {
        for (uint32_t net : ends) {
            paClearVisitedNets();
            paLoopWalk(net, 0, false);
        }
        return;
    }
    for (size_t i = 0; i < ends.size(); i++) {
        if (!plan.needed[i] && paLoopsBelowMarked(plan, plan.comp[ends[i]])) continue;
        paClearVisitedNets();
        paLoopWalk(ends[i], 0, false);
        paCountLoopMarks(plan);
    }
}

void paComputeArrivals(void)
{
    paClearVisitedNets();
    if (paFindLongestPathOnly) paBestRise = paBestFall = 0.0f;
    paResetAssignedNets();
    paClearAllNets(PA_NET_UNREACHED | PA_NET_LOOP_BELOW);
    paArrivalFlagged.clear();
    for (uint32_t e = paFirstStopEnd(); e != PA_NONE; e = paNextStopEnd(e)) {
        paCurrentEnd = paoNetEnd(e);
        paClearArrivalFlags();
        float r, f;
        bool loop = false;
        paArrival(paCurrentEnd, &r, &f, &loop, 0);
    }
    paClearArrivalFlags();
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
