/*
** lrpath.cpp -- the optimizer's timing graph: start and end points, net
** and block arcs, loop cutting, pruning, and arrival, departure and slack
** over the arcs.
*/
#include "lr/lrpath.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "db/dbindex.h"
#include "db/dblookup.h"
#include "db/dbmports.h"
#include "db/dbnames.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "dbmain.h"
#include "dd/ddrutil.h"
#include "dd/ddsite.h"
#include "lr/lrbufscheme.h"
#include "lr/lrcheck.h"
#include "lr/lrinsbuf.h"
#include "lr/lrmstbuf.h"
#include "lr/lrmports.h"
#include "lr/lrnetwork.h"
#include "lr/lrportequ.h"
#include "lr/lrwalk.h"

float lrCriticalDelay = 0.0f;
float lrCriticalDelayCopy = 0.0f;

/* Net marks of loop cutting. */
#define LR_NET_VISITED 0x400u /* searched back already */
#define LR_NET_ON_PATH 0x40u  /* on the current search path */

/* Line the assertion report of a missing type-to-type arc names. */
#define LR_LINE_TYPE_TRAIL 660

#define LR_NO_CELL 0xFFFFu /* arc query without a cell */

static bool lrtConstantNet(uint32_t net) { return net == lrGndNet || net == lrVccNet; }

static void lrSetPortFlag(uint32_t port, uint8_t flag) { lrsPortFlags(port, (uint8_t)(lrgPortFlags(port) | flag)); }

/* The walks' directions over the arcs. */
using lrWalk = lrTrailWalk<bool, float>;

static const lrWalk lrBack = {lrfPortPreTrail, lrnPortPreTrail, lroPrePortPostTrail, lrtPortStartPoint,
                              lrgPortArrival, lrsPortArrival, lrtPortArrivalFixed};
static const lrWalk lrForward = {lrfPortPostTrail, lrnPortPostTrail, lroPostPortPreTrail, lrtPortEndPoint,
                                 lrgPortDeparture, lrsPortDeparture, lrtPortDepartureFixed};

/* The indexed master port of a type, none when the part has none. */
static uint16_t lrqIndexedMport(uint32_t type)
{
    if (dbIndexedMports == nullptr || type > DB_MAX_MPORT_TYPE) return db0Mport;
    return dbIndexedMports[type];
}

/* ----------------------------------------------------------------------
** Start and end points
*/

/* A RAM reading asynchronously: its ASYNCRD port is on the logic-1 net. */
static bool lrtBlockAsyncRam(uint32_t block)
{
    uint32_t p = lrqPortBlockType(block, DB_MPORT_RAM_ASYNCRD);
    return lrtPortExists(p) && lrtNetExists(lrVccNet) && lroNetPort(p) == lrVccNet;
}

void lrMarkTimingEndPoints(void)
{
    for (uint32_t net = lrPT_.NetFirst; lrtNetExists(net); net = lrnNet_(net))
        lrsNetFlags(net, (uint16_t)(lrgNetFlags(net) & ~(LR_NET_VISITED | LR_NET_ON_PATH)));
    for (uint32_t block = lrPT_.BlockFirst; lrtBlockExists(block); block = lrnBlock_(block)) {
        bool asyncRam = lrtBlockAsyncRam(block);
        for (uint32_t p = lrfBlockInPort(block); lrtPortExists(p); p = lrnBlockInPort(p)) {
            int32_t type = (int32_t)lrgPortType(p);
            if (type == DB_MPORT_BIDIR_IP || type == DB_MPORT_INPUT_IP || type == DB_MPORT_CLOCK_IP) {
                lrSetPortFlag(p, LR_PORT_START);
            } else if ((dbtIsRamWdMportType(type) || dbtIsRamWaMportType(type) || dbtIsRamRaMportType(type) ||
                        dbtIsRamEnMportType(type)) &&
                       !asyncRam) {
                lrSetPortFlag(p, LR_PORT_END);
            }
        }
        for (uint32_t p = lrfBlockOutPort(block); lrtPortExists(p); p = lrnBlockOutPort(p)) {
            int32_t type = (int32_t)lrgPortType(p);
            if (type == LR_PT_Q2Z || type == LR_PT_QZ || type == DB_MPORT_BIDIR_IQ || type == DB_MPORT_INPUT_IQ ||
                type == DB_MPORT_CLOCK_IQ) {
                lrSetPortFlag(p, LR_PORT_START | LR_PORT_END);
            } else if (type == DB_MPORT_BIDIR_IP) {
                lrSetPortFlag(p, LR_PORT_END);
            } else if (dbtIsRamRdMportType(type) && !asyncRam) {
                lrSetPortFlag(p, LR_PORT_START);
            }
        }
    }
}

/* ----------------------------------------------------------------------
** Arcs
*/

float lrTrailDelayAverage(uint32_t dbTrail)
{
    float factor = dbgRootDelayFactor(dbRoot);
    const float delays[] = {dbgTrailRRmax(dbTrail) * factor, dbgTrailFFmax(dbTrail) * factor,
                            dbgTrailRFmax(dbTrail) * factor, dbgTrailFRmax(dbTrail) * factor};
    float sum = 0.0f;
    int count = 0;
    for (float d : delays)
        if (d > 0.0f) {
            sum += d;
            count++;
        }
    return count == 0 ? 0.0f : sum / (float)count;
}

float lrPortTypeTrailDelay(uint32_t preType, uint32_t postType)
{
    uint32_t trail = dbqTrailMports(lrqIndexedMport(preType), lrqIndexedMport(postType), LR_NO_CELL);
    if (!dbtTrailExists(trail)) utAssert(UT_FILE, LR_LINE_TYPE_TRAIL, "dbtTrailExists(trail)");
    return lrTrailDelayAverage(trail);
}

bool lrtPortsHaveTrail(uint32_t inPort, uint32_t outPort)
{
    uint16_t in = lrqPortMport(inPort), out = lrqPortMport(outPort);
    if (in == db0Mport || out == db0Mport) return false;
    if (lrgBlockType(lroBlockInPort(inPort)) == DB_MCELL_LOGIC && (!dbgMportRoutable(in) || !dbgMportRoutable(out)))
        return false;
    return dbtTrailExists(dbqTrailMports(in, out, LR_NO_CELL));
}

void lrBuildNetTrails(uint32_t net)
{
    float delay = lrgNetDelay(net);
    for (uint32_t d = lrfNetOutPort(net); lrtPortExists(d); d = lrnNetOutPort(d))
        for (uint32_t l = lrfNetInPort(net); lrtPortExists(l); l = lrnNetInPort(l)) lrNewTrail(d, l, delay);
}

/* Lines the assertion reports of the tree arcs name. */
#define LR_LINE_TREE_LOAD 554
#define LR_LINE_TREE_ROOT 555

/* The arcs from the root's port to the vertices below v: each vertex's
   delay is the carried delay plus the Elmore term of its edge; children
   are walked before their parent's arcs are made. */
static void lrTreeVertexArcs(uint32_t vertex, double carried, uint32_t rootPort, double rootLoad)
{
    for (uint32_t w = lrfVertexPostVertex(vertex); lrtVertexExists(w); w = lrnVertexPostVertex(w)) {
        uint32_t edge = lrFindEdge(vertex, w);
        double res = lrtEdgeExists(edge) ? lrgEdgeRes(edge) : 0.0, cap = lrtEdgeExists(edge) ? lrgEdgeCap(edge) : 0.0;
        uint32_t port = lrgVertexPort(w);
        double delay = carried + res * (cap + lrgPortCdown(port));
        lrTreeVertexArcs(w, delay, rootPort, rootLoad);
        if (!lrtPortIsInput(port)) utAssert(UT_FILE, LR_LINE_TREE_LOAD, "lrtPortIsInput(port)");
        float arc = (float)(delay + rootLoad);
        lrNewTrail(rootPort, port, arc);
        uint32_t net = lroNetPort(port);
        for (uint32_t q = lrfBlockInPort(lroBlockInPort(port)); lrtPortExists(q); q = lrnBlockInPort(q))
            if (q != port && lroNetPort(q) == net) lrNewTrail(rootPort, q, arc);
    }
}

/*
** The arcs of a net along its buffering spanning tree: an Elmore delay from
** the first driver to each load.  A net too large for a tree keeps its
** plain arcs.
*/
void lrNetTreeArcs(uint32_t net)
{
    uint32_t scheme = lrBuildScheme(net, lr0Heap);
    uint32_t graph = lrBuildTreeGraph(scheme, lrgSchemeUnbufferedPart(scheme));
    if (!lrtGraphExists(graph)) {
        lrReleaseScheme(scheme);
        lrBuildNetTrails(net);
        return;
    }
    lrBuildTimingTree(graph);
    uint32_t root = lrfGraphRootVertex(graph);
    lrTreeDownstreamCap(root);
    uint32_t rootPort = lrgVertexPort(root);
    if (!lrtPortIsOutput(rootPort)) utAssert(UT_FILE, LR_LINE_TREE_ROOT, "lrtPortIsOutput(rootPort)");
    lrTreeVertexArcs(root, 0.0, rootPort, lrgPortCdown(rootPort) * lrDriveRes);
    lrReleaseGraph(graph);
    lrReleaseScheme(scheme);
}

void lrBuildBlockTrails(uint32_t block)
{
    for (uint32_t o = lrfBlockOutPort(block); lrtPortExists(o); o = lrnBlockOutPort(o))
        for (uint32_t i = lrfBlockInPort(block); lrtPortExists(i); i = lrnBlockInPort(i)) {
            if (i == o || lrtConstantNet(lroNetPort(i))) continue;
            if (lrtPortsHaveTrail(i, o)) lrNewTrail(i, o, lrPortTypeTrailDelay(lrgPortType(i), lrgPortType(o)));
        }
}

void lrBuildTrails(bool spanningTree)
{
    for (uint32_t net = lrPT_.NetFirst; lrtNetExists(net); net = lrnNet_(net)) {
        if (lrtConstantNet(net)) continue;
        if (spanningTree && lrtNetDriverRoutable(net)) lrNetTreeArcs(net);
        else lrBuildNetTrails(net);
    }
    for (uint32_t block = lrPT_.BlockFirst; lrtBlockExists(block); block = lrnBlock_(block)) {
        uint32_t type = lrgBlockType(block);
        if (type == DB_MCELL_SERDES || type == DB_MCELL_MIPS || type == DB_MCELL_MIPS2) continue;
        lrBuildBlockTrails(block);
    }
}

/*
** The trails, in their order, destroyed as lrDestroyTrail destroys them one
** after the other, with one walk of each of their ports' lists: first each
** leaves the lists of its ports (the other trails of a list keep their
** order; its own link and port fields end as the removal leaves them),
** then each is destroyed, with no list left to walk, in the order given,
** so that the free list takes them in that order.  Taken out one by one,
** a trail deep in a long list (a clock's arcs) is found by a walk from the
** list's head.
*/
static void lrUnlinkFromPortList(uint32_t port, const std::vector<uint8_t> &leaving, uint32_t *first,
                                 uint32_t *next, uint32_t *owner)
{
    uint32_t prev = lr0Trail;
    for (uint32_t t = first[port], steps = 0; lrtTrailExists(t) && steps <= lrPT_.TrailUsed; steps++) {
        uint32_t after = next[t];
        if (t < leaving.size() && leaving[t]) {
            if (prev == lr0Trail) first[port] = after;
            else next[prev] = after;
            next[t] = lr0Trail;
            owner[t] = lr0Port;
        } else {
            prev = t;
        }
        t = after;
    }
}

static void lrDestroyTrails(const std::vector<uint32_t> &trails)
{
    std::vector<uint8_t> leaving;
    std::vector<uint32_t> postPorts, prePorts; /* owners of the PreTrail and of the PostTrail lists */
    for (uint32_t t : trails) {
        if (leaving.size() <= t) leaving.resize(t + 1u, 0);
        leaving[t] = 1;
        if (lrtPortExists(lroPostPortPreTrail(t))) postPorts.push_back(lroPostPortPreTrail(t));
        if (lrtPortExists(lroPrePortPostTrail(t))) prePorts.push_back(lroPrePortPostTrail(t));
    }
    for (std::vector<uint32_t> *ports : {&postPorts, &prePorts}) {
        std::sort(ports->begin(), ports->end());
        ports->erase(std::unique(ports->begin(), ports->end()), ports->end());
    }
    for (uint32_t p : postPorts) lrUnlinkFromPortList(p, leaving, lrPort_fPreTrail, lrTrail_nPortPreTrail, lrTrail_oPostPort);
    for (uint32_t p : prePorts) lrUnlinkFromPortList(p, leaving, lrPort_fPostTrail, lrTrail_nPortPostTrail, lrTrail_oPrePort);
    for (uint32_t t : trails) lrDestroyTrail(t);
}

void lrFreeTrails(void)
{
    std::vector<uint32_t> all;
    for (uint32_t t = lrPT_.TrailFirst; lrtTrailExists(t); t = lrnTrail_(t)) all.push_back(t);
    lrDestroyTrails(all);
}

/* ----------------------------------------------------------------------
** Loop cutting and pruning
*/

static void lrSearchBack(uint32_t port)
{
    for (uint32_t t = lrfPortPreTrail(port); lrtTrailExists(t); t = lrnPortPreTrail(t)) {
        uint32_t q = lroPrePortPostTrail(t);
        if (lrtPortStartPoint(q)) continue;
        uint32_t n = lroNetPort(q);
        if (!lrtNetExists(n)) continue;
        uint16_t flags = lrgNetFlags(n);
        if (flags & LR_NET_ON_PATH) {
            lrSetPortFlag(q, LR_PORT_START | LR_PORT_END);
        } else if (!(flags & LR_NET_VISITED)) {
            lrsNetFlags(n, (uint16_t)(flags | LR_NET_VISITED | LR_NET_ON_PATH));
            for (uint32_t d = lrfNetOutPort(n); lrtPortExists(d); d = lrnNetOutPort(d))
                if (!lrtPortStartPoint(d)) lrSearchBack(d);
            lrsNetFlags(n, (uint16_t)(lrgNetFlags(n) & ~LR_NET_ON_PATH));
        }
    }
}

void lrBreakTimingLoops(void)
{
    for (uint32_t net = lrPT_.NetFirst; lrtNetExists(net); net = lrnNet_(net))
        lrsNetFlags(net, (uint16_t)(lrgNetFlags(net) & ~(LR_NET_VISITED | LR_NET_ON_PATH)));
    for (uint32_t p = lrPT_.PortFirst; lrtPortExists(p); p = lrnPort_(p))
        if (lrtPortEndPoint(p)) lrSearchBack(p);
}

/* Marks every arc the walk reaches from the port, up to its end points. */
static void lrMarkTrails(uint32_t port, const lrWalk &w)
{
    for (uint32_t t = w.first(port); lrtTrailExists(t); t = w.next(t)) {
        if (lrgTrailVisited(t)) continue;
        lrsTrailVisited(t, 1);
        uint32_t q = w.far(t);
        if (!w.end(q)) lrMarkTrails(q, w);
    }
}

static void lrClearTrailMarks(void)
{
    for (uint32_t t = lrPT_.TrailFirst; lrtTrailExists(t); t = lrnTrail_(t)) lrsTrailVisited(t, 0);
}

static void lrDestroyUnvisitedTrails(void)
{
    std::vector<uint32_t> dead;
    for (uint32_t t = lrPT_.TrailFirst; lrtTrailExists(t); t = lrnTrail_(t))
        if (!lrgTrailVisited(t)) dead.push_back(t);
    lrDestroyTrails(dead);
}

/* Keeps only the arcs the walk w reaches from the ports that end the
   opposite walk o. */
static void lrKeepTrailsAlong(const lrWalk &w, const lrWalk &o)
{
    lrClearTrailMarks();
    for (uint32_t p = lrPT_.PortFirst; lrtPortExists(p); p = lrnPort_(p))
        if (o.end(p)) lrMarkTrails(p, w);
    lrDestroyUnvisitedTrails();
}

void lrPruneTrails(void)
{
    lrKeepTrailsAlong(lrBack, lrForward);
    lrKeepTrailsAlong(lrForward, lrBack);
}

void lrAnalyzeTiming(void)
{
    lrMarkTimingEndPoints();
    lrEstimateNetDelays();
    lrBuildTrails(false);
    lrBreakTimingLoops();
    lrPruneTrails();
    lrFindAllDelays();
}

/* ----------------------------------------------------------------------
** Arrival, departure and slack
*/

static bool lrtPortVisited(uint32_t port) { return (lrgPortFlags(port) & LR_PORT_VISITED) != 0; }

static void lrClearPortVisits(void)
{
    for (uint32_t p = lrPT_.PortFirst; lrtPortExists(p); p = lrnPort_(p))
        lrsPortFlags(p, (uint8_t)(lrgPortFlags(p) & ~LR_PORT_VISITED));
}

/* The port's time of the walk w: the largest over its arcs of the arc's
   delay plus the far port's time (at an end point only a fixed time), the
   far ports computed first; kept unless the port's time is fixed.  Returns
   it with the port's fixed time of the opposite walk o added. */
static float lrFindAlong(uint32_t port, const lrWalk &w, const lrWalk &o)
{
    lrSetPortFlag(port, LR_PORT_VISITED);
    float best = 0.0f;
    for (uint32_t t = w.first(port); lrtTrailExists(t); t = w.next(t)) {
        uint32_t q = w.far(t);
        float value;
        if (!w.end(q)) {
            if (!lrtPortVisited(q)) lrFindAlong(q, w, o);
            value = w.value(q) + lrgTrailDelay(t);
        } else {
            value = lrgTrailDelay(t) + (w.fixed(q) ? w.value(q) : 0.0f);
        }
        if (value > best) best = value;
    }
    if (!w.fixed(port)) w.setValue(port, best);
    return best + (o.fixed(port) ? o.value(port) : 0.0f);
}

float lrFindArrival(uint32_t port)
{
    return lrFindAlong(port, lrBack, lrForward);
}

float lrFindDeparture(uint32_t port)
{
    return lrFindAlong(port, lrForward, lrBack);
}

/* The longest lrFindAlong of the walk w over the ports that end the
   opposite walk o, where w starts, the visited marks cleared first. */
static float lrLongestAlong(const lrWalk &w, const lrWalk &o)
{
    lrClearPortVisits();
    float longest = 0.0f;
    for (uint32_t p = lrPT_.PortFirst; lrtPortExists(p); p = lrnPort_(p))
        if (o.end(p)) {
            float v = lrFindAlong(p, w, o);
            if (v > longest) longest = v;
        }
    return longest;
}

float lrFindMaxArrPath(void)
{
    return lrLongestAlong(lrBack, lrForward);
}

float lrFindMaxDepPath(void)
{
    return lrLongestAlong(lrForward, lrBack);
}

void lrLogTrails(void)
{
    for (uint32_t t = lrPT_.TrailFirst; lrtTrailExists(t); t = lrnTrail_(t)) {
        uint32_t pre = lroPrePortPostTrail(t);
        float arrival = lrgPortArrival(pre), departure = lrgPortDeparture(pre);
        utLogDebug("Trail %u: delay %f, arrival %f, departure %f, total %f", t, (double)lrgTrailDelay(t),
                   (double)arrival, (double)departure, (double)(arrival + departure));
    }
}

void lrFindAllDelays(void)
{
    float maxArr = lrFindMaxArrPath();
    float maxDep = lrFindMaxDepPath();
    if (std::fabs(maxArr - maxDep) > 0.001f * maxArr) {
        lrLogTrails();
        utExit("lr: lrFindAllDelays: maxArrPath != maxDepPath");
    }
    float critical = maxArr > maxDep ? maxArr : maxDep;
    lrCriticalDelay = critical;
    lrCriticalDelayCopy = critical;
    for (uint32_t p = lrPT_.PortFirst; lrtPortExists(p); p = lrnPort_(p))
        lrsPortSlack(p, critical - lrgPortArrival(p) - lrgPortDeparture(p));
}

/* ----------------------------------------------------------------------
** Incremental updates
*/

/* After a change at the port, the ports downstream of it (against the walk
   w, over the opposite walk o) whose time of w is not fixed take it again
   from their arcs; a port whose time changes gets its slack, its net told
   to the callback when it is an output, and is followed on unless it ends
   the opposite walk. */
static void lrUpdateAlong(uint32_t a, uint32_t b, uint32_t port, lrTimingUpdateFn callback, const lrWalk &w,
                          const lrWalk &o)
{
    for (uint32_t t = o.first(port); lrtTrailExists(t); t = o.next(t)) {
        uint32_t q = o.far(t);
        if (w.fixed(q)) continue;
        float best = 0.0f;
        for (uint32_t u = w.first(q); lrtTrailExists(u); u = w.next(u)) {
            float value = w.value(w.far(u)) + lrgTrailDelay(u);
            if (value > best) best = value;
        }
        if (best == w.value(q)) continue;
        w.setValue(q, best);
        lrsPortSlack(q, lrCriticalDelay - lrgPortArrival(q) - lrgPortDeparture(q));
        if (lrtPortIsOutput(q) && callback != nullptr) callback(a, b, lroNetPort(q));
        if (!o.end(q)) lrUpdateAlong(a, b, q, callback, w, o);
    }
}

void lrUpdateArrivalsForward(uint32_t a, uint32_t b, uint32_t port, lrTimingUpdateFn callback)
{
    lrUpdateAlong(a, b, port, callback, lrBack, lrForward);
}

void lrUpdateDeparturesBackward(uint32_t a, uint32_t b, uint32_t port, lrTimingUpdateFn callback)
{
    lrUpdateAlong(a, b, port, callback, lrForward, lrBack);
}

/* ----------------------------------------------------------------------
** Dump
*/

static const char *lrSymTextOrEmpty(uint32_t sym) { return sym == db0Sym ? "" : dbSymText(sym); }

/* The cell the placement grid holds at the block's position, none off the grid. */
static uint16_t lrqGridCellBlock(uint32_t block)
{
    size_t at = (size_t)lrgBlockRow(block) * ((size_t)lrGridLastCol + 1) + lrgBlockCol(block);
    return at < lrGrid.size() ? lrGrid[at] : (uint16_t)LR_GRID_NONE;
}

/* "Port <name>" with the cell's name in front when the grid has one. */
static void lrDumpPortName(uint32_t port, uint16_t mport)
{
    uint16_t cell = lrqGridCellBlock(lroBlockInPort(port));
    const char *mportName = lrSymTextOrEmpty(dbgMportNameSym(mport));
    if (cell == LR_GRID_NONE) utLogPrintf("Port %s", mportName);
    else utLogPrintf("Port %s.%s", lrSymTextOrEmpty(dbgCellNameSym(cell)), mportName);
}

void lrDumpTiming(void)
{
    for (uint32_t net = lrPT_.NetFirst; lrtNetExists(net); net = lrnNet_(net)) {
        if (lrtConstantNet(net)) continue;
        uint32_t dbNet = lrgNetDbNet(net);
        const char *name = dbtNetExists(dbNet) ? lrSymTextOrEmpty(dbgNetNameSym(dbNet)) : "";
        utLogPrintf("Net %s ID %d\n Delay %g\n", name, (int)net, (double)lrgNetDelay(net));
        for (uint32_t d = lrfNetOutPort(net); lrtPortExists(d); d = lrnNetOutPort(d)) {
            uint16_t mport = lrqIndexedMport(lrgPortType(d));
            if (mport == db0Mport) continue;
            lrDumpPortName(d, mport);
            utLogPrintf(" Arrival %g Departure %g Slack %g\n", (double)lrgPortArrival(d),
                        (double)lrgPortDeparture(d), (double)lrgPortSlack(d));
        }
        for (uint32_t l = lrfNetInPort(net); lrtPortExists(l); l = lrnNetInPort(l)) {
            uint16_t mport = lrqIndexedMport(lrgPortType(l));
            if (mport == db0Mport) continue;
            uint32_t first = lrfPortPreTrail(l);
            float delay = lrtTrailExists(first) ? lrgTrailDelay(first) : 0.0f;
            lrDumpPortName(l, mport);
            utLogPrintf(" Delay %g Arrival %g Departure %g Slack %g\n", (double)delay, (double)lrgPortArrival(l),
                        (double)lrgPortDeparture(l), (double)lrgPortSlack(l));
        }
    }
}
