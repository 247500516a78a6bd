/*
** pafind.h -- the path search entry and the recording of found paths.
**
** paFindPaths is the one entry the path-analyzer commands and the reports
** call after a run and the selection of start and stop ends: it makes the
** current path list, runs the search (pasearch.h) and finishes the list:
** sorted by delay, cut to the wanted number, matched with the stored path
** constraints, embedded-block runs grouped, element counts per net.
** paAddPath records one found path: its delay with the clock adjustments
** of its ends, the filters (embedded block, false paths, multicycle paths,
** the bound), one path per start or end, and the halving of a list that
** reaches twice the working number of paths.
*/
#ifndef PA_PAFIND_H
#define PA_PAFIND_H

#include <cstdint>

/*
** Search kinds: which rival a new path meets.
*/
#define PA_KIND_ALL 0       /* every path */
#define PA_KIND_PER_START 1 /* one path per start net */
#define PA_KIND_PER_END 2   /* one path per end net */
#define PA_KIND_PER_PAIR 3  /* one path per start and end pair */

#define PA_MIN_WORKING_PATHS 1500 /* working maximum at least this */
#define PA_OVERFLOW_PATHS 10001   /* paths for one end past which rivalry stops */

/*
** Settings of the search in progress.
**   paMaxPaths: the working maximum M = max(maxPaths, 1500); the list
**     holds at most 2 M paths.
**   paSearchKind: PA_KIND_*.  paFilterSzeb: the tool's "FilterSzeb".
**   paFindLongestPathOnly, paFindLoopsOnly: section "path analyzer" of
**     the settings file, default 0.
**   paOverflow: more than 4 M (and at least 10001) paths were added for
**     one end; paEndPathCount: the paths added for the current end.
*/
extern uint32_t paMaxPaths;
extern uint32_t paSearchKind;
extern bool paFilterSzeb;
extern int32_t paFindLongestPathOnly;
extern int32_t paFindLoopsOnly;
extern uint8_t paOverflow;
extern uint32_t paEndPathCount;

/*
** paFindPaths: the search of the current ends in the pass (maxPass 1 the
** longest paths, at least bound; 0 the shortest, at most bound) of the
** kind; the list cut to maxPaths; unused is not read; the stored path
** constraints matched (addUnmatchedConstraints: those no path follows
** added).  The overflow flag is returned.
*/
uint8_t paFindPaths(uint32_t maxPaths, float bound, uint8_t maxPass, uint32_t searchKind, uint32_t unused,
                    uint8_t addUnmatchedConstraints);

/*
** paAddPath: the path whose SavedTrail chain leads from start to end,
** rise and fall the start's delays to the end for a rising and a falling
** start (PAUNDEF: none).  Without filter the new path is returned; with
** filter the result is none (the path stays listed when kept).  *list
** follows a list that grows.  "paAddPath: More than 2x paths" and
** "addPath: Going in loops" end the program.
** paRecordLoopPath: the loop from the net around its SavedTrail chain back
** to itself, delay 0, falling start; dropped when it meets a net of flag 2.
*/
uint32_t paAddPath(uint32_t *list, uint32_t startNet, uint32_t endNet, float rise, float fall, uint8_t filter);
void paRecordLoopPath(uint32_t *list, uint32_t net);

/*
** After the enumeration, on parts of family type 1 only:
**   paAddOneCellPaths: the paths without elements of arithmetic-block
**     registers, of bidirectional pads whose output is disabled and of
**     SERDES cells.
**   paGroupZebElems: the elements of a path that lie inside the embedded
**     block gathered into runs, one element standing for each run.
*/
void paAddOneCellPaths(void);
void paGroupZebElems(void);

#endif /* PA_PAFIND_H */
