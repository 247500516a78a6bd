/*
** l1path.cpp -- the re-optimizer's timing graph: path starts and stops on
** its ports, trails through nets and through blocks (where the cell lets
** the input reach the output), loops cut, trails on no complete path
** dropped, arrival, departure and slack of every port, and the incremental
** updates after a net has been buffered.
*/
#include <cmath>

#include "l1/l1.h"
#include "l1/l1db.h"
#include "l1/l1speed.h"
#include "lr/lrpath.h"
#include "lr/lrwalk.h"

uint32_t l1MaxPathDelay;

uint32_t l1FindDbTrail(uint16_t a, uint16_t b)
{
    if (!dbtMportExists(a)) return db0Trail;
    for (uint32_t t = dbfMportStartTrail(a); t != db0Trail; t = dbnMportStartTrail(t))
        if (dboStopMportStopTrail(t) == b) return t;
    return db0Trail;
}

uint16_t l1TrailDelay(uint32_t fromType, uint32_t toType)
{
    return (uint16_t)std::trunc((double)lrPortTypeTrailDelay(fromType, toType) * 10.0 + 0.5);
}

static bool l1IsConstNet(uint32_t net) { return net == l1VccNet || net == l1GndNet; }

/* The walks' directions; the graph gives no fixed times. */
using l1Walk = lrTrailWalk<uint8_t, int32_t>;

static const l1Walk l1Back = {l1fPortPreTrail, l1nPortPreTrail, l1oPrePortPostTrail,
                              l1gPortIsStartPoint, l1gPortArrival, l1sPortArrival, nullptr};
static const l1Walk l1Forward = {l1fPortPostTrail, l1nPortPostTrail, l1oPostPortPreTrail,
                                 l1gPortIsStopPoint, l1gPortDeparture, l1sPortDeparture, nullptr};

/* ------------------------------------------------------------ path points */

void l1MarkPathPoints(void)
{
    for (uint32_t n = l1PT_.NetFirst; n != l10Net; n = l1nNet_(n)) {
        l1sNetVisited(n, 0);
        l1sNetMarked(n, 0);
    }
    for (uint32_t b = l1PT_.BlockFirst; b != l10Block; b = l1nBlock_(b)) {
        for (uint32_t p = l1fBlockInPort(b); p != l10Port; p = l1nBlockInPort(p)) {
            uint32_t type = l1gPortType(p);
            if (type == L1_IP || type == DB_MPORT_INPUT_IP || type == DB_MPORT_CLOCK_IP) l1sPortIsStartPoint(p, 1);
        }
        for (uint32_t p = l1fBlockOutPort(b); p != l10Port; p = l1nBlockOutPort(p)) {
            uint32_t type = l1gPortType(p);
            if (type == L1_QZ) {
                l1sPortIsStopPoint(p, 1);
                l1sPortIsStartPoint(p, 1);
            } else if (type == L1_IP) {
                l1sPortIsStopPoint(p, 1);
            }
        }
    }
}

/* ----------------------------------------------------------------- trails */

void l1BuildNetTrails(uint32_t net)
{
    uint16_t delay = l1gNetDelay(net);
    for (uint32_t d = l1fNetOutPort(net); d != l10Port; d = l1nNetOutPort(d))
        for (uint32_t l = l1fNetInPort(net); l != l10Port; l = l1nNetInPort(l)) l1NewTrail(d, l, delay);
}

/* Constant values of the block's two AND fragments: an input at the
   controlling constant makes the fragment 0; every input present at its
   neutral constant makes it 1. */
struct l1FragConst {
    bool zero = false, one = false;
};

static void l1FragmentConstant(uint32_t block, uint32_t first, l1FragConst *c)
{
    bool allNeutral = true;
    for (uint32_t p = l1fBlockInPort(block); p != l10Port; p = l1nBlockInPort(p)) {
        uint32_t type = l1gPortType(p);
        if (type < first || type > first + 5) continue;
        bool plain = (type - first) % 2 == 0;
        uint32_t net = l1Port_oNet[p];
        if ((plain && net == l1GndNet) || (!plain && net == l1VccNet)) {
            c->zero = true;
            return;
        }
        if (!((plain && net == l1VccNet) || (!plain && net == l1GndNet))) allNeutral = false;
    }
    c->one = allNeutral;
}

static bool l1MportRoutable(uint32_t type)
{
    if (dbIndexedMports == nullptr || type > DB_MAX_MPORT_TYPE) return false;
    uint16_t m = dbIndexedMports[type];
    return dbtMportExists(m) && dbgMportRoutable(m) != 0;
}

bool l1PathExists(uint32_t out, uint32_t in)
{
    uint32_t block = l1Port_oBlock[out];
    uint32_t outType = l1gPortType(out), inType = l1gPortType(in);
    if (l1gBlockType(block) == L1_LOGIC && (!l1MportRoutable(outType) || !l1MportRoutable(inType))) return false;
    l1FragConst a, f;
    l1FragmentConstant(block, L1_A1, &a);
    l1FragmentConstant(block, L1_F1, &f);
    uint16_t usage = l1GetPortUsage(inType);
    if (usage == L1_UA && a.zero) return false;
    if (usage == L1_UF && f.zero) return false;
    if ((usage & l1GetOutputPortTransitiveUsage(outType)) == 0) return false;
    if (outType == L1_IZ && inType != L1_IP) return false;
    if (outType == L1_AZ || outType == L1_FZ) return true;
    bool bc = inType >= L1_B1 && inType <= L1_C2, de = inType >= L1_D1 && inType <= L1_E2;
    bool bd = inType == L1_B1 || inType == L1_B2 || inType == L1_D1 || inType == L1_D2;
    bool ce = inType == L1_C1 || inType == L1_C2 || inType == L1_E1 || inType == L1_E2;
    if (a.one && bc) return false;
    if (a.zero && de && (outType == L1_QZ || outType == L1_OZ)) return false;
    if (f.one && bd) return false;
    if (f.zero && ce) return false;
    return true;
}

void l1BuildBlockTrails(uint32_t block)
{
    for (uint32_t o = l1fBlockOutPort(block); o != l10Port; o = l1nBlockOutPort(o))
        for (uint32_t i = l1fBlockInPort(block); i != l10Port; i = l1nBlockInPort(i)) {
            if (i == o) continue;
            uint32_t net = l1Port_oNet[i];
            if (net == l10Net || l1IsConstNet(net)) continue;
            if (l1PathExists(o, i)) l1NewTrail(i, o, l1TrailDelay(l1gPortType(i), l1gPortType(o)));
        }
}

void l1BuildAllTrails(void)
{
    for (uint32_t n = l1PT_.NetFirst; n != l10Net; n = l1nNet_(n))
        if (!l1IsConstNet(n)) l1BuildNetTrails(n);
    for (uint32_t b = l1PT_.BlockFirst; b != l10Block; b = l1nBlock_(b)) l1BuildBlockTrails(b);
}

/* ------------------------------------------------------------ loop cutting */

static void l1CutLoopsFrom(uint32_t port)
{
    for (uint32_t t = l1fPortPreTrail(port); t != l10Trail; t = l1nPortPreTrail(t)) {
        uint32_t q = l1oPrePortPostTrail(t);
        if (l1gPortIsStartPoint(q)) continue;
        uint32_t net = l1Port_oNet[q];
        if (net == l10Net) continue;
        if (l1gNetMarked(net)) {
            l1sPortIsStartPoint(q, 1);
            l1sPortIsStopPoint(q, 1);
        } else if (!l1gNetVisited(net)) {
            l1sNetVisited(net, 1);
            l1sNetMarked(net, 1);
            for (uint32_t d = l1fNetOutPort(net); d != l10Port; d = l1nNetOutPort(d))
                if (!l1gPortIsStartPoint(d)) l1CutLoopsFrom(d);
            l1sNetMarked(net, 0);
        }
    }
}

void l1CutLoops(void)
{
    for (uint32_t p = l1PT_.PortFirst; p != l10Port; p = l1nPort_(p))
        if (l1gPortIsStopPoint(p) && l1gPortIsOutput(p)) l1CutLoopsFrom(p);
}

/* ----------------------------------------------------------------- pruning */

/* Marks every trail the walk reaches from the port, up to its end points. */
static void l1MarkTrails(uint32_t port, const l1Walk &w)
{
    for (uint32_t t = w.first(port); t != l10Trail; t = w.next(t)) {
        if (l1gTrailVisited(t)) continue;
        l1sTrailVisited(t, 1);
        uint32_t q = w.far(t);
        if (!w.end(q)) l1MarkTrails(q, w);
    }
}

static void l1ClearTrailMarks(void)
{
    for (uint32_t t = l1PT_.TrailFirst; t != l10Trail; t = l1nTrail_(t)) l1sTrailVisited(t, 0);
}

static void l1DeleteUnmarkedTrails(void)
{
    for (uint32_t t = l1PT_.TrailFirst, next; t != l10Trail; t = next) {
        next = l1nTrail_(t);
        if (!l1gTrailVisited(t)) l1DestroyTrail(t);
    }
}

/* Keeps only the trails the walk w reaches from the ports that end the
   opposite walk o. */
static void l1KeepTrailsAlong(const l1Walk &w, const l1Walk &o)
{
    l1ClearTrailMarks();
    for (uint32_t p = l1PT_.PortFirst; p != l10Port; p = l1nPort_(p))
        if (o.end(p)) l1MarkTrails(p, w);
    l1DeleteUnmarkedTrails();
}

void l1PruneTrails(void)
{
    l1KeepTrailsAlong(l1Back, l1Forward);
    l1KeepTrailsAlong(l1Forward, l1Back);
}

/* ------------------------------------------------------------ full analysis */

static uint32_t l1Arr(uint32_t port) { return (uint32_t)l1gPortArrival(port); }
static uint32_t l1Dep(uint32_t port) { return (uint32_t)l1gPortDeparture(port); }

static void l1SetSlack(uint32_t port)
{
    l1sPortSlack(port, (int32_t)(l1MaxPathDelay - l1Arr(port) - l1Dep(port)));
}

/* The port's time of the walk's direction: the largest over its trails of
   the trail's delay plus the far port's time (none at an end point), the
   far ports computed first. */
static void l1ComputeAlong(uint32_t port, const l1Walk &w)
{
    l1sPortVisited(port, 1);
    uint32_t best = 0;
    for (uint32_t t = w.first(port); t != l10Trail; t = w.next(t)) {
        uint32_t q = w.far(t), cand;
        if (w.end(q)) {
            cand = l1gTrailDelay(t);
        } else {
            if (!l1gPortVisited(q)) l1ComputeAlong(q, w);
            cand = (uint32_t)w.value(q) + l1gTrailDelay(t);
        }
        if (cand > best) best = cand;
    }
    w.setValue(port, (int32_t)best);
}

static void l1ClearPortMarks(void)
{
    for (uint32_t p = l1PT_.PortFirst; p != l10Port; p = l1nPort_(p)) l1sPortVisited(p, 0);
}

/* The longest time of the walk w over the ports that end the opposite walk
   o, where w starts, every port's visited mark cleared first. */
static uint32_t l1LongestAlong(const l1Walk &w, const l1Walk &o)
{
    uint32_t longest = 0;
    l1ClearPortMarks();
    for (uint32_t p = l1PT_.PortFirst; p != l10Port; p = l1nPort_(p))
        if (o.end(p)) {
            l1ComputeAlong(p, w);
            if ((uint32_t)w.value(p) > longest) longest = (uint32_t)w.value(p);
        }
    return longest;
}

void l1AnalyzePaths(void)
{
    uint32_t maxArrPath = l1LongestAlong(l1Back, l1Forward);
    uint32_t maxDepPath = l1LongestAlong(l1Forward, l1Back);
    utAssertTrue(maxArrPath == maxDepPath);
    l1MaxPathDelay = maxArrPath;
    for (uint32_t p = l1PT_.PortFirst; p != l10Port; p = l1nPort_(p)) l1SetSlack(p);
}

/* ----------------------------------------------------------------- updates */

static void l1ReEvalPortNet(uint32_t heap, uint16_t k, uint32_t port)
{
    uint32_t net = l1Port_oNet[port];
    if (l1gPortIsOutput(port) && net != l10Net) l1ReEvalNet(heap, k, net);
}

/* After a change at the port, the ports downstream of it (against the
   walk w, over the opposite walk o) take their time of w again from their
   trails; a port whose time changes has its slack set, its net re-keyed,
   and is followed on unless it ends the opposite walk. */
static void l1UpdateAlong(uint32_t heap, uint16_t k, uint32_t port, const l1Walk &w, const l1Walk &o)
{
    for (uint32_t t = o.first(port); t != l10Trail; t = o.next(t)) {
        uint32_t q = o.far(t), best = 0;
        for (uint32_t u = w.first(q); u != l10Trail; u = w.next(u)) {
            uint32_t s = w.far(u);
            uint32_t cand = (w.end(s) ? 0 : (uint32_t)w.value(s)) + l1gTrailDelay(u);
            if (cand > best) best = cand;
        }
        if (best == (uint32_t)w.value(q)) continue;
        w.setValue(q, (int32_t)best);
        l1SetSlack(q);
        l1ReEvalPortNet(heap, k, q);
        if (!o.end(q)) l1UpdateAlong(heap, k, q, w, o);
    }
}

void l1UpdateForward(uint32_t heap, uint16_t k, uint32_t port)
{
    l1UpdateAlong(heap, k, port, l1Back, l1Forward);
}

void l1UpdateBackward(uint32_t heap, uint16_t k, uint32_t port)
{
    l1UpdateAlong(heap, k, port, l1Forward, l1Back);
}
