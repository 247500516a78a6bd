/*
** lrmstbuf.h -- spanning-tree buffer solutions: for one net, the sinks are
** routed along a timing-aware spanning tree rooted at the driver; every
** vertex gets, bottom-up, its non-dominated (downstream capacitance,
** departure) solutions, with the choice of a buffer at every vertex below
** the root, and the buffers of the best root solution are inserted when
** that solution's departure is at most 0.95 of the driver's.  Each buffer
** sits in a free logic cell within one column and one row of its vertex.
**
** The graph operations also give the timing graph its tree arcs: an
** Elmore delay along the tree from the driver to each sink.
**
** Wire values: an edge of dr rows and dc columns has Cap = row wire Cap / 2
** x dr + column wire Cap / 4 x dc, and Res likewise (the master wires and R
** of lrinsbuf.h).  A tree has at most LR_MAX_DEGREE - 1 vertices (root
** included); a net whose tree would have more is not given one.
*/
#ifndef LR_LRMSTBUF_H
#define LR_LRMSTBUF_H

#include <cstdint>

#include "lr/lrstore.h"

#define LR_TREE_ACCEPT 0.95 /* best root departure, as a share of the driver's, that still buffers */

/*
** The method.
**   lrSpanningTreeBuffer: the buffers inserted for the net (0 for fewer
**     than 2 distinct sink blocks, or when the tree would have LR_MAX_DEGREE
**     or more vertices); the write flag is not used, the buffers are always
**     written to the chip database.
**   lrtTreeFits: a tree of the vertex count fits the distance matrix.
*/
uint16_t lrSpanningTreeBuffer(uint32_t net, uint16_t heap, bool write);
bool lrtTreeFits(uint32_t numVertex);

/*
** Graph and tree.
**   lrBuildTreeGraph: the root vertex from the scheme's driver element,
**     then a vertex per element of the part in list order (position, port,
**     NumPort copied; Index from 0 at the root, Tree = Index).  None when
**     the tree would not fit.
**   lrBuildTimingTree: the Manhattan distances, then the tree: repeatedly
**     the pair (tree vertex, outside vertex) of least score (path length
**     against the shortest, departure against the largest) is joined, with
**     the edge's wire values.
**   lrTreeDownstreamCap: the downstream capacitance of the vertex's
**     subtree, stored in each vertex's port Cdown.
**   lrFindEdge: the first edge of the graph from u to v, or none.
**   lrReleaseGraph: destroys the graph, its vertices, edges and solutions.
*/
uint32_t lrBuildTreeGraph(uint32_t scheme, uint32_t part);
void lrBuildTimingTree(uint32_t graph);
double lrTreeDownstreamCap(uint32_t vertex);
uint32_t lrFindEdge(uint32_t u, uint32_t v);
void lrReleaseGraph(uint32_t graph);

/*
** Solutions.
**   lrVertexLoadCap: NumPort x (master-port Cap of the port's type +
**     port wire Cap) + row wire Cap.
**   lrComputeSolutions: the solutions of the vertex's subtree, children
**     first (leaves one solution, inner vertices the merged lists and,
**     below the root, the buffer option).
**   lrMergeSolutions: the combination of the vertex's solution lists:
**     the first of each list, then the list of the largest departure
**     above 0 advances (with none above 0 the first list that has a next
**     solution); the combination ends when no list can advance.
**   lrMergeAllCombinations: every combination of one solution per list,
**     depth first, each merged (nothing calls it).
**   lrInsertVertexSolnSorted / lrInsertListSolnSorted: the solution into
**     the vertex's (the list's) solutions by Cdown, then Departure; after
**     the equal ones with after set, else before them.
**   lrPruneVertexSolns / lrPruneListSolns: drop the dominated solutions of
**     the sorted list (a larger Cdown without a smaller Departure, or the
**     same Cdown with a larger one); equal solutions stay.
**   lrAddBufferSoln: the buffer option of the vertex.
**   lrBestRootSoln: the root solution of least Departure, or none.
**   lrImplementSoln: the buffers of the solution's subtree, from the root
**     down; the buffers inserted.
**   lrInsertTreeBuffer: a buffer within one column and one row of the
**     vertex, driving the sinks of the vertex and its descendants; true
**     when inserted.
*/
double lrVertexLoadCap(uint32_t vertex);
void lrComputeSolutions(uint32_t vertex);
void lrMergeSolutions(uint32_t vertex);
void lrMergeAllCombinations(uint32_t vertex);
void lrInsertVertexSolnSorted(uint32_t vertex, uint32_t soln, bool after);
void lrInsertListSolnSorted(uint32_t list, uint32_t soln, bool after);
void lrPruneVertexSolns(uint32_t vertex);
void lrPruneListSolns(uint32_t list);
void lrAddBufferSoln(uint32_t vertex);
uint32_t lrBestRootSoln(uint32_t graph);
uint16_t lrImplementSoln(uint32_t vertex, uint32_t soln);
bool lrInsertTreeBuffer(uint32_t vertex);

#endif /* LR_LRMSTBUF_H */
