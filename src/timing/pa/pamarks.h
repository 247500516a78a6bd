/*
** pamarks.h -- net marks, path predicates and false/multicycle matching.
**
** The two intrusive net lists let the search reset its per-net marks
** without visiting every net: the visited nets (net flag 64, linked
** through NextVisitedNet) and the nets whose arrival was assigned (net
** flag 1, linked through NextAssignedNet).  Beside them: a depth labelling
** of nets from an end, the path predicates the report writers classify
** paths with, and the matching of a found path against the design's false
** paths and false-path and multicycle-path constraints.
*/
#ifndef PA_PAMARKS_H
#define PA_PAMARKS_H

#include <cstdint>
#include <unordered_map>

/*
** Run state: the heads of the two net lists and the current path list of
** the search, none after a run starts.
*/
extern uint32_t paVisitedNets;     /* first visited net */
extern uint32_t paAssignedNets;    /* first net with an assigned arrival */
extern uint32_t paCurrentPathList; /* the PathList of the last search */

/*
** Net lists.
**   paMarkNetVisited: flag 64 set, the net pushed on the visited list
**     (callers mark only nets whose flag 64 is clear).
**   paUnmarkNetVisited: a visited net taken off the list, flag 64 cleared;
**     a flagged net missing from the list is the assertion
**     "dbtNetExists(pnet)".
**   paClearVisitedNets: flag 64 cleared on every listed net, list empty.
**   paMarkNetAssigned: flag 1 set, the net pushed on the assigned list.
**   paResetAssignedNets: every listed net loses flag 1 and gets Rise and
**     Fall PAUNDEF; list empty.
*/
void paMarkNetVisited(uint32_t net);
void paUnmarkNetVisited(uint32_t net);
void paClearVisitedNets(void);
void paMarkNetAssigned(uint32_t net);
void paResetAssignedNets(void);

/*
** Depths.
**   paClearNetDepths: Depth 0 on every net.
**   paNetDepthFromEnd: depth 1 to every pre net of a trail into the end's
**     net (visited when it was not), then depth + 1 backward through nets
**     that are no boundary and carry no start or stop end, until nothing
**     changes; the largest depth given.
*/
void paClearNetDepths(void);
uint16_t paNetDepthFromEnd(uint32_t end);

/*
** Predicates.
**   paNetDrivenFromBlankZone: an output port of the net is on a cell in
**     the blank zone of the firm block.
**   paPathAtMulvaneCell, paPathAtBidirCell, paPathAtSerdesCell: the
**     one-cell path's cell is an arithmetic block, a bidirectional pad or
**     a SERDES cell.
**   paIsWorstPathBetween: no path of the current list from the start net
**     to the end net (by its first and last elements) has a greater delay.
**   paIsWorstPathAtNet: no path of the current list starting (atStart)
**     or ending at the net has a greater delay.
**   paPathEndsAtSetReset: the last trail enters its cell through QS, QR,
**     QRI, RST or IQR.
**   paNetOnPath: the net is the pre or post net of a trail of the path.
*/
bool paNetDrivenFromBlankZone(uint32_t net);
bool paPathAtMulvaneCell(uint32_t path);
bool paPathAtBidirCell(uint32_t path);
bool paPathAtSerdesCell(uint32_t path);
bool paIsWorstPathBetween(uint32_t startNet, uint32_t endNet, uint32_t path);
/*
** The same question for every path of the current list, answered from one
** walk of it: paTakeWorstPathDelays keeps the greatest delay of the list's
** paths between each start and end net (as paIsWorstPathBetween reads
** them), and paIsWorstPathBetweenKept answers paIsWorstPathBetween from
** them while the list stays as it was.
*/
struct paWorstPathDelays {
    bool list = false;                          /* there was a current list */
    std::unordered_map<uint64_t, float> worst;  /* start net << 32 | end net (or the net) -> greatest delay */
};
void paTakeWorstPathDelays(paWorstPathDelays *kept);
bool paIsWorstPathBetweenKept(const paWorstPathDelays &kept, uint32_t startNet, uint32_t endNet, uint32_t path);
/* The same for paIsWorstPathAtNet: paTakeWorstPathDelaysAtNets keeps the
   greatest delay of the list's paths starting (atStart) or ending at each
   net, paIsWorstPathAtNetKept answers from them. */
void paTakeWorstPathDelaysAtNets(paWorstPathDelays *kept, uint8_t atStart);
bool paIsWorstPathAtNetKept(const paWorstPathDelays &kept, uint32_t net, uint32_t path);
bool paIsWorstPathAtNet(uint32_t net, uint8_t atStart, uint32_t path);
bool paPathEndsAtSetReset(uint32_t path);
bool paNetOnPath(uint32_t net, uint32_t path);

/*
** Constraint matching.
**   paMatchesFalsePath: the path lies on every net of a FalsePath, or
**     matches the groups of a FalsePathConst, whose Value then keeps the
**     largest matched Delay.
**   paMulticycleCount: the first MulticyclePathConst whose groups match;
**     *cycles its Cycle ("*pnCycle > 0" is asserted) and its Value keeps
**     the largest Delay / Cycle.  False, *cycles untouched, when none does.
** A group match: per kind (from, through, to) the last group of the kind
** decides: from, a member is the first trail's pre net; through, every
** member lies on the path; to, a member is the last trail's post net.  An
** empty group leaves its kind empty; no match when every kind is empty or
** a kind with members did not match.
*/
bool paMatchesFalsePath(uint32_t path);
bool paMulticycleCount(uint32_t path, uint16_t *cycles);

#endif /* PA_PAMARKS_H */
