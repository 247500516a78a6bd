/*
** pasearch.h -- arrival times and the bounded path search.
**
** For every stop end the search enumerates the paths of trails that lead
** from a start end to it, in one pass: the max pass lists the longest
** paths (delay at least the bound), the min pass the shortest (at most
** the bound).  It is a depth-first walk backward from each stop, pruned by
** branch and bound with the per-net arrival times, inside an outer loop
** that moves the bound by bisection until the list holds about the wanted
** number of paths.  Loops of trails are marked first (net flag 2) so that
** no walk runs around them.  The search is not re-entrant.
*/
#ifndef PA_PASEARCH_H
#define PA_PASEARCH_H

#include <cstdint>

/*
** Search state shared with path recording (pafind.h).
**   paCurrentEnd: the stop net being searched.
**   paArrivalChanged: a recorded path raised an arrival (max pass).
**   paBoundMayMove: the bisection may still move the bound; while set a
**     full list stops the sweep instead of being halved.
**   paListFull: the list reached twice the wanted paths during a sweep.
**   paFalsePathsPresent, paMulticyclePresent: the chip database holds
**     false paths or false-path constraints, multicycle constraints.
**   paSearchSteps: steps through a trail (either direction) since the
**     program started, the measure of a search's work.
*/
extern uint32_t paCurrentEnd;
extern bool paArrivalChanged;
extern bool paBoundMayMove;
extern bool paListFull;
extern bool paFalsePathsPresent;
extern bool paMulticyclePresent;
extern uint64_t paSearchSteps;

/*
** The two steps through a trail with the pass's four delays; PAUNDEF
** terms drop out, worse is larger in the max pass, smaller in the min.
**   paTrailStepForward: values at the pre net in, at the post net out:
**     rise = worse(rise + RR, fall + FR), fall = worse(rise + RF,
**     fall + FF), the first term winning a tie.
**   paTrailStepBack: values at the post net in, at the pre net out; the
**     trail's PreRiseUsedPostFall and PreFallUsedPostRise record which
**     post edge each pre edge used.
*/
void paTrailStepForward(uint32_t trail, float *rise, float *fall);
void paTrailStepBack(uint32_t trail, float *rise, float *fall);

/*
** The search steps, in the order the path search calls them.
**   paMarkLoops: net flag 2 on every net of a loop of trails met walking
**     back from the stop ends.
**   paComputeArrivals: Rise and Fall of every net a start reaches.
**   paEnumeratePaths: the bounded enumeration with its bound iteration;
**     paths go to the current list through paAddPath.  A start reached
**     with no defined edge value ends the program with
**     "listPathsFromTrail: no delay".
**   paListLoops: the loops only (FindLoopsOnly), each recorded as a path
**     from a net back to itself, at most the wanted number.
*/
void paMarkLoops(void);
void paComputeArrivals(void);
void paEnumeratePaths(void);
void paListLoops(void);

/*
** The values a stop net starts with: with end-type bit 0x40000 the
** largest setup of its ports' master ports (max pass) or minus the
** largest hold (min pass), PAUNDEF when none; else 0 and 0.
*/
void paEndValues(uint32_t net, float *rise, float *fall);

#endif /* PA_PASEARCH_H */
