/*
** lrmstbuf.cpp -- spanning-tree buffer solutions: the timing-aware tree of
** a net, the non-dominated solutions at its vertices and the buffers of
** the best root solution.
*/
#include "lr/lrmstbuf.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

#include "db/dblookup.h"
#include "db/dbmports.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "dbmain.h"
#include "dd/ddrutil.h"
#include "lr/lrbufscheme.h"
#include "lr/lrinsbuf.h"
#include "lr/lrnetwork.h"
#include "lr/lrnewbuff.h"

#define lrMstAssert(cond, text) ((cond) ? (void)0 : utAssert("lr\\lrmstbuf", (uint16_t)__LINE__, text))

#define LR_SOLN_START 32768.0 /* start value of the least-departure searches */

/* ----------------------------------------------------------------------
** Shared values
*/

static double lrWireCap(uint16_t mwire) { return dbtMwireExists(mwire) ? (double)dbgMwireCap(mwire) : 0.0; }
static double lrWireRes(uint16_t mwire) { return dbtMwireExists(mwire) ? (double)dbgMwireRes(mwire) : 0.0; }

// A missing master table, a type above DB_MAX_MPORT_TYPE or a type without a master gives 0, so
// such a port adds nothing to a load sum and does not stop the calculation.
static double lrPortTypeCap(uint32_t type)
{
    if (dbIndexedMports == nullptr || type > DB_MAX_MPORT_TYPE) return 0.0;
    uint16_t mport = dbIndexedMports[type];
    return dbtMportExists(mport) ? (double)dbgMportCap(mport) : 0.0;
}

bool lrtTreeFits(uint32_t numVertex) { return numVertex < LR_MAX_DEGREE; }

/* ----------------------------------------------------------------------
** Graph and tree
*/

static std::vector<uint32_t> lrGraphVertices(uint32_t graph)
{
    // The root is not in this chain, so callers that need every vertex add it themselves. Working
    // on a copy also lets a caller change the vertices without losing its place.
    std::vector<uint32_t> vs;
    for (uint32_t v = lrfGraphVertex(graph); lrtVertexExists(v); v = lrnGraphVertex(v)) vs.push_back(v);
    return vs;
}

static std::vector<uint32_t> lrVertexChildren(uint32_t vertex)
{
    std::vector<uint32_t> cs;
    for (uint32_t c = lrfVertexPostVertex(vertex); lrtVertexExists(c); c = lrnVertexPostVertex(c)) cs.push_back(c);
    return cs;
}

// Tree starts equal to Index, so each vertex is first a tree of its own, and label 0, the root's,
// marks the growing tree. Cost is the path length from the root and must stay 0 until the vertex
// is joined, which lrBuildTimingTree asserts.
static uint32_t lrNewVertex(uint16_t index, uint32_t element)
{
    uint32_t v = lrCreateVertex();
    lrsVertexIndex(v, index);
    lrsVertexTree(v, index);
    lrsVertexCost(v, 0);
    lrsVertexColor(v, 2);
    lrsVertexCol(v, lrgElementCol(element));
    lrsVertexRow(v, lrgElementRow(element));
    lrsVertexPort(v, lrgElementPort(element));
    lrsVertexNumPort(v, lrgElementNumPort(element));
    return v;
}

uint32_t lrBuildTreeGraph(uint32_t scheme, uint32_t part)
{
    std::vector<uint32_t> es = lrPartElements(part);
    // The 1 added is the root. The check precedes every creation, so a refusal leaves no graph or
    // vertex to release.
    if (!lrtTreeFits((uint32_t)es.size() + 1)) return lr0Graph;
    uint32_t graph = lrCreateGraph();
    lrInsertGraphRootVertex(graph, lrNewVertex(0, lrgSchemeDriver(scheme)));
    std::vector<uint32_t> vs;
    for (size_t i = 0; i < es.size(); i++) vs.push_back(lrNewVertex((uint16_t)(i + 1), es[i]));
    // Inserting from last to first keeps the graph's vertices in element order. That order matters
    // later, because ties between equally scored pairs go to the pair met first.
    for (size_t i = vs.size(); i-- > 0;) lrInsertGraphVertex(graph, vs[i]);
    lrsGraphsVertex(graph, (uint16_t)(vs.size() + 1));
    lrsGraphsEdge(graph, 0);
    return graph;
}

// The matrix is one flat array with lrDistSize as its row length: with a row length of 5, the pair
// (2, 3) is entry 13. lrBuildTimingTree must have sized it for the current tree before any access.
static uint16_t &lrTreeDist(uint32_t i, uint32_t j)
{
    lrMstAssert(i < LR_MAX_DEGREE, "i < LR_MAX_DEGREE");
    lrMstAssert(j < LR_MAX_DEGREE, "j < LR_MAX_DEGREE");
    return lrDistMatrix[(size_t)i * lrDistSize + j];
}

static double lrDepartureOf(uint32_t vertex)
{
    uint32_t p = lrgVertexPort(vertex);
    return lrtPortExists(p) ? (double)lrgPortDeparture(p) : 0.0;
}

// Grows the tree from the root one vertex at a time. Each round scans all pairs twice, first for
// the shortest length and the largest departure, then for the scores relative to these two. Both
// bounds change as vertices leave the outside set, so they can't be carried over from the round
// before.
void lrBuildTimingTree(uint32_t graph)
{
    uint32_t root = lrfGraphRootVertex(graph);
    std::vector<uint32_t> list = lrGraphVertices(graph);
    std::vector<uint32_t> all = {root};
    all.insert(all.end(), list.begin(), list.end());
    size_t n = all.size();
    // The matrix is kept between nets and is resized only when it is too small for this one. Older
    // entries do no harm, since the loop below writes each pair of this tree.
    if (lrDistSize < n || lrDistMatrix.size() < n * n) lrSizeDistMatrix((uint16_t)std::min<size_t>(n, LR_MAX_DEGREE));
    for (uint32_t a : all)
        for (uint32_t b : all) {
            uint16_t i = lrgVertexIndex(a), j = lrgVertexIndex(b);
            // Each unordered pair is computed once and stored in both directions, so later reads
            // need not order their indices.
            if (i > j) continue;
            // A vertex at row 3, column 4 and one at row 5, column 1 are 2 + 3 = 5 apart.
            uint16_t d = (uint16_t)(std::abs((int)lrgVertexRow(a) - (int)lrgVertexRow(b)) +
                                    std::abs((int)lrgVertexCol(a) - (int)lrgVertexCol(b)));
            lrTreeDist(i, j) = d;
            lrTreeDist(j, i) = d;
        }
    double rowCap = lrWireCap(lrRowWireType), colCap = lrWireCap(lrColWireType);
    double rowRes = lrWireRes(lrRowWireType), colRes = lrWireRes(lrColWireType);
    uint16_t edges = 0;
    while (edges + 1u < n) {
        /* bounds over the pairs (tree vertex, outside vertex) */
        uint32_t minLen = 32768;
        double maxDep = 0.0;
        for (uint32_t v : list) {
            // Tree label 0 means already joined. Only outside vertices count for the bounds, so
            // the largest departure is that of the sinks still waiting.
            if (lrgVertexTree(v) == 0) continue;
            uint32_t len = (uint32_t)lrgVertexCost(root) + lrTreeDist(0, lrgVertexIndex(v));
            if (len < minLen) minLen = len;
            maxDep = std::max(maxDep, lrDepartureOf(v));
        }
        for (uint32_t u : list) {
            if (lrgVertexTree(u) != 0) continue;
            for (uint32_t v : list) {
                if (lrgVertexTree(v) == lrgVertexTree(u)) continue;
                // Only half of the path already run to u counts, which balances short wires
                // against short paths from the root. With a Cost of 7 and a distance of 4 the
                // length is 3 + 4 = 7. The scoring below has to use the same formula, or minLen
                // would not be its lower bound.
                uint32_t len = (uint32_t)(lrgVertexCost(u) >> 1) + lrTreeDist(lrgVertexIndex(u), lrgVertexIndex(v));
                if (len < minLen) minLen = len;
            }
        }
        /* the pair of least score */
        double bestScore = LR_SOLN_START;
        uint32_t bestU = lr0Vertex, bestV = lr0Vertex;
        auto consider = [&](uint32_t u, uint32_t v, uint32_t len) {
            // Each term is 0 for the best candidate and grows towards 1. With minLen 4 and len 8
            // the first is 0.5; a departure of 30 against a largest of 60 gives another 0.5, so
            // the score is 1.0. The tests for 0 avoid dividing by zero when vertices share a
            // position or no outside sink has a departure.
            double a = minLen == 0 ? (len == 0 ? 0.0 : 1.0) : 1.0 - (double)minLen / (double)len;
            double b = maxDep == 0.0 ? 0.0 : 1.0 - lrDepartureOf(v) / maxDep;
            // The strict comparison keeps the first pair on ties. Pairs with the root are offered
            // first, so a direct connection to the driver wins over an equal one through another
            // vertex.
            if (a + b < bestScore) {
                bestScore = a + b;
                bestU = u;
                bestV = v;
            }
        };
        for (uint32_t v : list)
            if (lrgVertexTree(v) != 0)
                consider(root, v, (uint32_t)lrgVertexCost(root) + lrTreeDist(0, lrgVertexIndex(v)));
        for (uint32_t u : list) {
            if (lrgVertexTree(u) != 0) continue;
            for (uint32_t v : list)
                if (lrgVertexTree(v) != lrgVertexTree(u))
                    consider(u, v,
                             (uint32_t)(lrgVertexCost(u) >> 1) + lrTreeDist(lrgVertexIndex(u), lrgVertexIndex(v)));
        }
        // Without a chosen pair the growth ends here, because the join below reads both vertices.
        if (!lrtVertexExists(bestV)) break;
        /* join */
        uint16_t dist = lrTreeDist(lrgVertexIndex(bestU), lrgVertexIndex(bestV));
        lrMstAssert(lrgVertexCost(bestV) == 0, "lrgVertexCost(v) == 0");
        // The full path length is stored; the halving applies only when lengths are compared.
        lrsVertexCost(bestV, (uint16_t)(lrgVertexCost(bestU) + dist));
        uint32_t edge = lrCreateEdge();
        lrsEdgeU(edge, bestU);
        lrsEdgeV(edge, bestV);
        double dr = std::abs((int)lrgVertexRow(bestU) - (int)lrgVertexRow(bestV));
        double dc = std::abs((int)lrgVertexCol(bestU) - (int)lrgVertexCol(bestV));
        // An edge over 2 rows and 4 columns gets exactly one row wire's and one column wire's
        // capacitance, and its resistance is scaled in the same way.
        lrsEdgeCap(edge, rowCap / 2.0 * dr + colCap / 4.0 * dc);
        lrsEdgeRes(edge, rowRes / 2.0 * dr + colRes / 4.0 * dc);
        // The label of bestV is replaced by 0, the label of the growing tree. This is what takes
        // the vertex out of the outside set for the next round.
        uint16_t from = lrgVertexTree(bestV), to = lrgVertexTree(bestU);
        for (uint32_t v : all)
            if (lrgVertexTree(v) == from) lrsVertexTree(v, to);
        lrInsertGraphEdge(graph, edge);
        edges++;
        lrsGraphsEdge(graph, edges);
        // This parent link is what later code follows: lrVertexChildren reads it downwards, and a
        // vertex without a predecessor is treated as the root.
        lrInsertVertexPostVertex(bestU, bestV);
    }
    lrMstAssert(lrgVertexTree(root) == 0, "lrgVertexTree(vtx1) == 0");
}

double lrVertexLoadCap(uint32_t vertex)
{
    uint32_t port = lrgVertexPort(vertex);
    double portCap = lrtPortExists(port) ? lrPortTypeCap(lrgPortType(port)) : 0.0;
    return (double)lrgVertexNumPort(vertex) * (portCap + lrWireCap(lrPortWireType)) + lrWireCap(lrRowWireType);
}

// Works children first: each child contributes its edge and its own subtree. The Cdown stored in
// the ports is read again by lrComputeSolutions at the leaves, so this has to run before it.
double lrTreeDownstreamCap(uint32_t vertex)
{
    double c = 0.0;
    for (uint32_t w : lrVertexChildren(vertex)) {
        uint32_t e = lrFindEdge(vertex, w);
        c += (lrtEdgeExists(e) ? lrgEdgeCap(e) : 0.0) + lrTreeDownstreamCap(w);
    }
    // The root is the driver and has no sink load of its own; only vertices with a predecessor add
    // one.
    if (lrtVertexExists(lroPreVertexPostVertex(vertex))) c += lrVertexLoadCap(vertex);
    uint32_t port = lrgVertexPort(vertex);
    if (lrtPortExists(port)) lrsPortCdown(port, c);
    return c;
}

uint32_t lrFindEdge(uint32_t u, uint32_t v)
{
    // The match is directional: u must be the parent and v the child, as lrBuildTimingTree stores
    // them. The walk covers the store's whole edge chain, so its cost grows with all edges
    // present.
    for (uint32_t e = lrPT_.EdgeFirst; lrtEdgeExists(e); e = lrnEdge_(e))
        if (lrgEdgeU(e) == u && lrgEdgeV(e) == v) return e;
    return lr0Edge;
}

void lrReleaseGraph(uint32_t graph)
{
    if (!lrtGraphExists(graph)) return;
    std::vector<uint32_t> all = lrGraphVertices(graph);
    all.push_back(lrfGraphRootVertex(graph));
    for (uint32_t v : all) {
        if (!lrtVertexExists(v)) continue;
        // The head is read anew on each pass, because the list is detached from the vertex before
        // it is destroyed.
        while (lrtSolnListExists(lrfVertexSolnList(v))) {
            uint32_t list = lrfVertexSolnList(v);
            lrRemoveVertexSolnList(v, list);
            lrDestroySolnList(list);
        }
    }
    lrDestroyGraph(graph);
}

/* ----------------------------------------------------------------------
** Solutions
*/

static uint32_t lrNewSoln(double departure, double cdown)
{
    uint32_t s = lrCreateSoln();
    lrsSolnDeparture(s, departure);
    lrsSolnCdown(s, cdown);
    lrsSolnBuffer(s, 0);
    // The link starts empty and is set for two purposes: an entry of a merge list points to the
    // child vertex's solution it was derived from, and a buffered solution points to the
    // unbuffered one it was made from.
    lrsSolncSoln(s, lr0Soln);
    return s;
}

static std::vector<uint32_t> lrVertexSolns(uint32_t vertex)
{
    std::vector<uint32_t> ss;
    for (uint32_t s = lrfVertexSoln(vertex); lrtSolnExists(s); s = lrnVertexSoln(s)) ss.push_back(s);
    return ss;
}

static std::vector<uint32_t> lrListSolns(uint32_t list)
{
    std::vector<uint32_t> ss;
    for (uint32_t s = lrfSolnListSoln(list); lrtSolnExists(s); s = lrnSolnListSoln(s)) ss.push_back(s);
    return ss;
}

/* The place of the new solution in the sorted order: after (or before) the
   solutions of the same capacitance and departure. */
static size_t lrSortedPlace(const std::vector<uint32_t> &ss, uint32_t soln, bool after)
{
    // Shows its effect only among equals: for the (capacitance, departure) entries (2, 10) and (3,
    // 8), a new (3, 8) gets place 2 with after set and place 1 without it.
    double c = lrgSolnCdown(soln), d = lrgSolnDeparture(soln);
    size_t i = 0;
    for (; i < ss.size(); i++) {
        double ci = lrgSolnCdown(ss[i]), di = lrgSolnDeparture(ss[i]);
        bool before = after ? (ci > c || (ci == c && di > d)) : (ci > c || (ci == c && di >= d));
        if (before) break;
    }
    return i;
}

void lrInsertVertexSolnSorted(uint32_t vertex, uint32_t soln, bool after)
{
    std::vector<uint32_t> ss = lrVertexSolns(vertex);
    // The order is worked out on a copy; then the chain is emptied and refilled from last to
    // first, since each insertion goes in front of the earlier ones.
    ss.insert(ss.begin() + (ptrdiff_t)lrSortedPlace(ss, soln, after), soln);
    while (lrtSolnExists(lrfVertexSoln(vertex))) lrRemoveVertexSoln(vertex, lrfVertexSoln(vertex));
    for (size_t i = ss.size(); i-- > 0;) lrInsertVertexSoln(vertex, ss[i]);
}

void lrInsertListSolnSorted(uint32_t list, uint32_t soln, bool after)
{
    std::vector<uint32_t> ss = lrListSolns(list);
    ss.insert(ss.begin() + (ptrdiff_t)lrSortedPlace(ss, soln, after), soln);
    while (lrtSolnExists(lrfSolnListSoln(list))) lrRemoveSolnListSoln(list, lrfSolnListSoln(list));
    for (size_t i = ss.size(); i-- > 0;) lrInsertSolnListSoln(list, ss[i]);
}

/* The solutions to drop from a sorted list: dominated by the reference. */
static std::vector<uint32_t> lrDominated(const std::vector<uint32_t> &ss)
{
    // One pass is enough because the list is sorted by capacitance: r is the last solution kept,
    // and a later one stays only if it has a smaller departure or equals r in both values. From
    // (1, 10), (2, 12), (3, 8) only (2, 12) is dropped. An unsorted list trips the asserts.
    std::vector<uint32_t> drop;
    if (ss.empty()) return drop;
    uint32_t r = ss[0];
    for (size_t i = 1; i < ss.size(); i++) {
        uint32_t s = ss[i];
        double cap1 = lrgSolnCdown(r), cap2 = lrgSolnCdown(s);
        double dep1 = lrgSolnDeparture(r), dep2 = lrgSolnDeparture(s);
        lrMstAssert(cap2 >= cap1, "cap2 >= cap1");
        if (cap2 == cap1) lrMstAssert(dep1 <= dep2, "dep1 <= dep2");
        if ((cap2 > cap1 && dep2 >= dep1) || (cap2 == cap1 && dep2 > dep1)) drop.push_back(s);
        else r = s;
    }
    return drop;
}

void lrPruneVertexSolns(uint32_t vertex)
{
    for (uint32_t s : lrDominated(lrVertexSolns(vertex))) lrDestroySoln(s);
}

void lrPruneListSolns(uint32_t list)
{
    for (uint32_t s : lrDominated(lrListSolns(list))) lrDestroySoln(s);
}

static void lrLogVertex(uint32_t vertex);

/* The lists about to be merged, with debug level bit 2. */
static void lrLogLists(uint32_t vertex, const std::vector<uint32_t> &lists)
{
    if (!(lrBufDebug & 2)) return;
    lrLogVertex(vertex);
    utLogPrintf("List of Solutions to Merge\n");
    for (uint32_t list : lists) {
        for (uint32_t s : lrListSolns(list)) utLogPrintf("(%g %g ", lrgSolnCdown(s), lrgSolnDeparture(s));
        utLogPrintf(")");
        utLogPrintf("\n");
    }
}

/* A merged solution of the taken solutions, recorded at the vertex. */
static void lrMergeTaken(uint32_t vertex, const std::vector<uint32_t> &taken, bool root)
{
    // The slowest branch sets the departure while the capacitances add up: (4, 20) and (6, 15)
    // merge to capacitance 10 and departure 20.
    double dep = 0.0, cap = 0.0;
    for (uint32_t s : taken) {
        double d = lrgSolnDeparture(s);
        lrMstAssert(d >= 0.0, "departure >= 0.0");
        dep = std::max(dep, d);
        cap += lrgSolnCdown(s);
    }
    // Only the root adds the driver's delay here. Below it, the comparable term is added in
    // lrAddBufferSoln, when a buffer is the driver. With a resistance of 0.5, a capacitance of 10
    // and a departure of 20 this gives 25.
    if (root) dep += lrDriveRes * cap;
    uint32_t merged = lrNewSoln(dep, cap);
    for (size_t i = taken.size(); i-- > 0;) {
        // The link goes to the solution at the child vertex, not to the list entry, because the
        // lists are released after merging and lrImplementSoln needs the vertex solution. The
        // vertex's own load has no such link and is skipped.
        uint32_t child = lrgSolncSoln(taken[i]);
        if (!lrtSolnExists(child)) continue;
        uint32_t c = lrCreateChildSoln();
        lrsChildSolnoParentSoln(c, child);
        lrInsertSolnChildSoln(merged, c);
    }
    lrInsertVertexSolnSorted(vertex, merged, false);
}

/* The solution lists of the vertex: its own load (below the root) and one
   per child, each sorted and pruned. */
static std::vector<uint32_t> lrGatherLists(uint32_t vertex)
{
    std::vector<uint32_t> lists;
    uint32_t port = lrgVertexPort(vertex);
    if (lrtVertexExists(lroPreVertexPostVertex(vertex))) {
        uint32_t own = lrCreateSolnList();
        lrInsertVertexSolnList(vertex, own);
        double dep = lrtPortExists(port) ? (double)lrgPortDeparture(port) : 0.0;
        // The own load takes part in the merge like another child, as a list with a single
        // solution.
        lrInsertListSolnSorted(own, lrNewSoln(dep, lrVertexLoadCap(vertex)), true);
        lists.push_back(own);
    }
    for (uint32_t w : lrVertexChildren(vertex)) {
        uint32_t e = lrFindEdge(vertex, w);
        double ecap = lrtEdgeExists(e) ? lrgEdgeCap(e) : 0.0, eres = lrtEdgeExists(e) ? lrgEdgeRes(e) : 0.0;
        uint32_t list = lrCreateSolnList();
        lrInsertVertexSolnList(vertex, list);
        for (uint32_t s : lrVertexSolns(w)) {
            // Carries the child's solution up through the edge. A child at capacitance 4 and
            // departure 10, over an edge of capacitance 2 and resistance 0.5, becomes capacitance
            // 6 and departure 10 + 6 x 0.5 = 13.
            uint32_t d = lrNewSoln(lrgSolnDeparture(s) + (ecap + lrgSolnCdown(s)) * eres, ecap + lrgSolnCdown(s));
            lrsSolncSoln(d, s);
            lrInsertListSolnSorted(list, d, true);
        }
        // After pruning, departures fall as capacitance rises, apart from exact equals. The walk
        // in lrMergeSolutions depends on this: advancing a list trades more capacitance for less
        // departure.
        lrPruneListSolns(list);
        lists.push_back(list);
    }
    return lists;
}

static void lrReleaseLists(uint32_t vertex, const std::vector<uint32_t> &lists)
{
    for (uint32_t list : lists) {
        lrRemoveVertexSolnList(vertex, list);
        lrDestroySolnList(list);
    }
}

void lrMergeSolutions(uint32_t vertex)
{
    std::vector<uint32_t> lists = lrGatherLists(vertex);
    lrLogLists(vertex, lists);
    bool root = !lrtVertexExists(lroPreVertexPostVertex(vertex));
    std::vector<uint32_t> taken;
    for (uint32_t list : lists) taken.push_back(lrfSolnListSoln(list));
    // One solution from every list is needed for a merge, so an empty list means that nothing is
    // recorded at the vertex.
    bool complete = !taken.empty() && std::all_of(taken.begin(), taken.end(), lrtSolnExists);
    while (complete) {
        lrMergeTaken(vertex, taken, root);
        /* the list of the largest departure above 0 advances (the first on ties) */
        size_t adv = taken.size();
        double largest = 0.0;
        // Only the list that sets the maximum can lower the merged departure, so only it advances.
        // With (1, 20), (3, 10) and (2, 15), (4, 5) the merges are (3, 20), (5, 15) and (7, 10).
        // The fourth combination, (5, 20), is skipped because (3, 20) dominates it.
        for (size_t i = 0; i < taken.size(); i++)
            if (lrgSolnDeparture(taken[i]) > largest) {
                largest = lrgSolnDeparture(taken[i]);
                adv = i;
            }
        if (adv == taken.size()) {
            /* no departure above 0: the first list that has a next solution */
            for (size_t i = 0; i < taken.size() && adv == taken.size(); i++)
                if (lrtSolnExists(lrnSolnListSoln(taken[i]))) adv = i;
            if (adv == taken.size()) break;
        }
        taken[adv] = lrnSolnListSoln(taken[adv]);
        // When the list with the largest departure is used up, advancing the others could only add
        // capacitance, so the merging ends.
        if (!lrtSolnExists(taken[adv])) break;
    }
    lrReleaseLists(vertex, lists);
    lrPruneVertexSolns(vertex);
}

void lrMergeAllCombinations(uint32_t vertex)
{
    std::vector<uint32_t> lists = lrGatherLists(vertex);
    bool root = !lrtVertexExists(lroPreVertexPostVertex(vertex));
    std::vector<uint32_t> taken(lists.size(), lr0Soln);
    // The recursion depth is the list index, and taken holds the current choice for each list.
    // Lists of 2 and 3 solutions give 6 merges, all held at the vertex until the final pruning.
    std::function<void(size_t)> walk = [&](size_t depth) {
        if (depth == lists.size()) {
            lrMergeTaken(vertex, taken, root);
            return;
        }
        for (uint32_t s = lrfSolnListSoln(lists[depth]); lrtSolnExists(s); s = lrnSolnListSoln(s)) {
            taken[depth] = s;
            walk(depth + 1);
        }
    };
    if (!lists.empty()) walk(0);
    lrReleaseLists(vertex, lists);
    lrPruneVertexSolns(vertex);
}

void lrAddBufferSoln(uint32_t vertex)
{
    if (!lrtBufferSiteFree(lrgVertexCol(vertex), lrgVertexRow(vertex)) && (lrBufDebug & 2))
        utLogPrintf("Buffer Not Available at this Node\n");
    double best = LR_SOLN_START;
    uint32_t from = lr0Soln;
    for (uint32_t s : lrVertexSolns(vertex)) {
        // The buffer hides the capacitance behind it, so only the least departure counts. With a
        // buffer delay of 4 and a resistance of 2, (3, 20) gives 30 and (5, 12) gives 26, so the
        // second is chosen. The result carries lrBufferInCap as its capacitance, whatever load was
        // chosen.
        double d = lrgSolnDeparture(s) + (double)lrBufferDelay + lrgSolnCdown(s) * lrDriveRes;
        if (d < best) {
            best = d;
            from = s;
        }
    }
    if (!lrtSolnExists(from)) return;
    uint32_t buffered = lrNewSoln(best, lrBufferInCap);
    lrsSolnBuffer(buffered, 1);
    lrsSolncSoln(buffered, from);
    /* the buffered solution drives what the unbuffered one drove */
    std::vector<uint32_t> children;
    // The child records are copied, not moved, because the unbuffered solution remains a choice
    // for the parent and needs its own. lrImplementSoln can then descend from either one in the
    // same way.
    for (uint32_t c = lrfSolnChildSoln(from); lrtChildSolnExists(c); c = lrnSolnChildSoln(c)) children.push_back(c);
    for (size_t i = children.size(); i-- > 0;) {
        uint32_t c = lrCreateChildSoln();
        lrsChildSolnoParentSoln(c, lroParentSolnChildSoln(children[i]));
        lrInsertSolnChildSoln(buffered, c);
    }
    lrInsertVertexSolnSorted(vertex, buffered, false);
    lrPruneVertexSolns(vertex);
}

/* ----------------------------------------------------------------------
** Debug output
*/

static const char *lrNetNameOf(uint32_t net)
{
    uint32_t dbNet = lrtNetExists(net) ? lrgNetDbNet(net) : db0Net;
    if (!dbtNetExists(dbNet) || dbgNetNameSym(dbNet) == db0Sym) return "";
    return dbSymText(dbgNetNameSym(dbNet));
}

static void lrLogVertex(uint32_t vertex)
{
    uint32_t port = lrgVertexPort(vertex);
    const char *mport = "";
    if (lrtPortExists(port) && dbIndexedMports != nullptr && lrgPortType(port) <= DB_MAX_MPORT_TYPE) {
        uint16_t mp = dbIndexedMports[lrgPortType(port)];
        if (dbtMportExists(mp) && dbgMportNameSym(mp) != db0Sym) mport = dbSymText(dbgMportNameSym(mp));
    }
    const char *net = lrNetNameOf(lrtPortExists(port) ? lroNetPort(port) : lr0Net);
    uint16_t cell = lrqGridCell(lrgVertexCol(vertex), lrgVertexRow(vertex));
    if (cell != LR_GRID_NONE && dbtCellExists(cell) && dbgCellNameSym(cell) != db0Sym)
        utLogPrintf("Net %s Port %s.%s\n", net, dbSymText(dbgCellNameSym(cell)), mport);
    else
        utLogPrintf("Net %s Port %s\n", net, mport);
}

static void lrLogVertexSolns(uint32_t vertex)
{
    if (!(lrBufDebug & 2)) return;
    lrLogVertex(vertex);
    for (uint32_t s : lrVertexSolns(vertex))
        utLogPrintf("Cap %g Departure %g ", lrgSolnCdown(s), lrgSolnDeparture(s));
    utLogPrintf("\n");
}

/* ----------------------------------------------------------------------
** The solutions bottom-up and the buffers top-down
*/

void lrComputeSolutions(uint32_t vertex)
{
    std::vector<uint32_t> children = lrVertexChildren(vertex);
    uint32_t port = lrgVertexPort(vertex);
    // A leaf takes its capacitance from the Cdown set by lrTreeDownstreamCap. It returns before
    // the buffer step, so it holds a single unbuffered solution.
    if (children.empty()) {
        double dep = lrtPortExists(port) ? (double)lrgPortDeparture(port) : 0.0;
        double cap = lrtPortExists(port) ? lrgPortCdown(port) : 0.0;
        lrInsertVertexSolnSorted(vertex, lrNewSoln(dep, cap), false);
        return;
    }
    // Children must be finished first, since the merge reads the solutions recorded at their
    // vertices.
    for (uint32_t w : children) lrComputeSolutions(w);
    lrMergeSolutions(vertex);
    lrLogVertexSolns(vertex);
    // The root gets no buffer option, as the net's driver already sits there.
    if (lrtVertexExists(lroPreVertexPostVertex(vertex))) {
        lrAddBufferSoln(vertex);
        lrLogVertexSolns(vertex);
    }
}

uint32_t lrBestRootSoln(uint32_t graph)
{
    uint32_t root = lrfGraphRootVertex(graph);
    // A departure has to be below this start value to be found. If none is, the result is none and
    // the caller inserts no buffers.
    double best = LR_SOLN_START;
    uint32_t found = lr0Soln;
    for (uint32_t s : lrVertexSolns(root))
        if (lrgSolnDeparture(s) < best) {
            best = lrgSolnDeparture(s);
            found = s;
        }
    return found;
}

bool lrInsertTreeBuffer(uint32_t vertex)
{
    uint32_t net = lroNetPort(lrgVertexPort(vertex));
    if (!lrtNetExists(net)) return false;
    // Read before the buffer is inserted, while the net still has the sinks that are about to
    // move.
    bool shared = lrtNetHasSharedFfSinks(net);
    /* rings around the vertex; a site beyond the 3 x 3 neighbourhood is refused, so the search stops there */
    int c = lrgVertexCol(vertex), r = lrgVertexRow(vertex);
    int lastCol = dbgPartNumLCol(dbPart), lastRow = dbgPartNumLRow(dbPart);
    bool found = false;
    int siteCol = 0, siteRow = 0;
    auto tryAt = [&](int x, int y) {
        // Grid positions run from 1 to the part's last column and row. The test of found keeps the
        // first free site, because the loops of a ring run on after a hit.
        if (found || x < 1 || x > lastCol || y < 1 || y > lastRow) return;
        if (lrtBufferSiteFree((uint16_t)x, (uint16_t)y)) {
            found = true;
            siteCol = x;
            siteRow = y;
        }
    };
    // The vertex's own cell comes first, then the ring: left column, right column, and the rows at
    // r - 1 and r + 1. For a vertex at (5, 5) the ring starts with (4, 4), (4, 5), (4, 6). Corners
    // are tried twice, which doesn't change the result.
    for (int k = 0; k <= 1 && !found; k++) {
        for (int y = r - k; y <= r + k; y++) tryAt(c - k, y);
        for (int y = r - k; y <= r + k; y++) tryAt(c + k, y);
        for (int x = c - k; x <= c + k; x++) tryAt(x, r - k);
        for (int x = c - k; x <= c + k; x++) tryAt(x, r + k);
    }
    if (!found) return false;
    uint16_t cell = lrqGridCell((uint16_t)siteCol, (uint16_t)siteRow);
    uint32_t bufNet = lr0Net, bufBlock = lr0Block;
    lrInsertBuffer(net, cell, &bufNet, &bufBlock, true);
    // Sinks move only once a buffer block exists, so a refused insertion returns before any sink
    // is touched.
    if (!lrtBlockExists(bufBlock)) return false;
    /* the sinks of the vertex and of all its descendants, children first */
    std::function<void(uint32_t)> move = [&](uint32_t v) {
        for (uint32_t w : lrVertexChildren(v)) move(w);
        uint32_t port = lrgVertexPort(v);
        // A descendant whose port is on another net is passed over, so only sinks of the net being
        // split go to the buffer.
        if (lrtPortExists(port) && lroNetPort(port) == net)
            lrMoveSinksToBuffer(port, net, bufNet, shared, bufBlock, true);
    };
    move(vertex);
    lrCopyPathPanes(net, bufNet);
    lrDestroyDriverTrails(net, bufNet);
    lrNewBufferTrails(net, bufBlock, bufNet);
    return true;
}

uint16_t lrImplementSoln(uint32_t vertex, uint32_t soln)
{
    uint16_t count = 0;
    // All buffers directly below this vertex are inserted before any deeper ones.
    // lrInsertTreeBuffer moves the sinks of a whole subtree that are still on its net, so an upper
    // buffer has to take them before a deeper one divides them further.
    std::vector<std::pair<uint32_t, uint32_t>> below; /* (child vertex, its solution) */
    for (uint32_t c = lrfSolnChildSoln(soln); lrtChildSolnExists(c); c = lrnSolnChildSoln(c)) {
        uint32_t child = lroParentSolnChildSoln(c);
        lrMstAssert(lrtSolnExists(child), "lrtSolnExists(oChildSoln)");
        uint32_t v = lroVertexSoln(child);
        lrMstAssert(lrtVertexExists(v), "lrtVertexExists(child)");
        // Solutions must link one tree level at a time; a link that skipped a level would place
        // buffers outside the subtree being implemented.
        lrMstAssert(lroPreVertexPostVertex(v) == vertex, "lroPreVertexVertex(child) == parent");
        if (lrgSolnBuffer(child) && lrInsertTreeBuffer(v)) count++;
        below.emplace_back(v, child);
    }
    for (auto [v, child] : below) count = (uint16_t)(count + lrImplementSoln(v, child));
    return count;
}

uint16_t lrSpanningTreeBuffer(uint32_t net, uint16_t heap, bool write)
{
    (void)write; /* the buffers are always written to the chip database */
    if (lrNetNumSinkBlocks(net) < 2) return 0;
    uint32_t scheme = lrBuildScheme(net, heap);
    uint32_t graph = lrBuildTreeGraph(scheme, lrgSchemeUnbufferedPart(scheme));
    if (!lrtGraphExists(graph)) {
        lrReleaseScheme(scheme);
        return 0;
    }
    lrBuildTimingTree(graph);
    uint32_t root = lrfGraphRootVertex(graph);
    // Must come between building the tree and computing the solutions: it needs the edge values
    // and supplies the leaves' capacitances.
    lrTreeDownstreamCap(root);
    uint32_t rootPort = lrgVertexPort(root);
    double rootDep = lrtPortExists(rootPort) ? (double)lrgPortDeparture(rootPort) : 0.0;
    if (lrBufDebug)
        utLogPrintf("Initial Solution at Net %s Departure %g Cap %g\n", lrNetNameOf(net), rootDep,
                    lrtPortExists(rootPort) ? lrgPortCdown(rootPort) : 0.0);
    lrComputeSolutions(root);
    if (lrBufDebug) {
        utLogPrintf("Solutions at Net %s\n", lrNetNameOf(net));
        for (uint32_t s : lrVertexSolns(root)) utLogPrintf("Departure %g Cap %g\n", lrgSolnDeparture(s), lrgSolnCdown(s));
    }
    uint32_t best = lrBestRootSoln(graph);
    uint16_t count = 0;
    if (lrtSolnExists(best)) {
        if (lrBufDebug) {
            utLogPrintf("Best Solution at Net %s Departure %g Cap %g ", lrNetNameOf(net), lrgSolnDeparture(best),
                        lrgSolnCdown(best));
            utLogPrintf("\n");
        }
        // The best solution has to gain at least 5 percent: against a driver departure of 100, one
        // of 95 is implemented and one of 96 is not. A refused solution leaves the count at 0.
        if (!(lrgSolnDeparture(best) > LR_TREE_ACCEPT * rootDep)) count = lrImplementSoln(root, best);
    }
    lrReleaseGraph(graph);
    lrReleaseScheme(scheme);
    return count;
}
