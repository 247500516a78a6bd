/*
** trpathtable.h -- the timing report's sections that list paths: the
** longest paths of each clock domain, the paths between chosen start and
** stop nets, the longest pad-to-pad paths and the paths from chosen
** inputs, all printed through one path table.
**
** Each section writes to a report file its caller opened (a buffered file
** of the utility layer) and leaves the path analyzer's ends and current
** path list as its last search made them.  A path is numbered "-%d-" from
** 1 among the printed paths; a path outside the start/stop selection is
** skipped without a number.  Delays are shown multiplied by the delay
** modeler's "KFactor".
*/
#ifndef TR_TRPATHTABLE_H
#define TR_TRPATHTABLE_H

#include <cstdint>

#define TR_DEFAULT_MAX_PATHS 50u     /* paths per table when the caller asks for 0 */
#define TR_CHOSEN_INPUT_PATHS 10000u /* most paths the chosen-input search asks for */

/* InNet.SelFilt and SSNet.StartStop values. */
#define TR_IN_NOT_CHOSEN 0   /* the input is not chosen */
#define TR_IN_CHOSEN 1       /* chosen: every path from it is listed */
#define TR_IN_FILTERED 2     /* chosen, paths through a control input left out */
#define TR_SS_START 1        /* the net is a path start */
#define TR_SS_STOP 2         /* a path stop */
#define TR_SS_BOTH 3         /* both */

uint32_t trDefaultMaxPaths(void); /* TR_DEFAULT_MAX_PATHS */

/* The header line of a path table with the rule below it. */
void trWritePathHeader(uint16_t file);
/* One path: number, delay and ends, then one line per element. */
void trWritePathLine(uint32_t number, uint32_t path, uint16_t file);
/* The selected paths of the current list, at most maxPaths; whether any was printed. */
bool trWritePathTable(uint16_t file, uint32_t maxPaths);

/* The sections. */
void trWriteDomainPaths(uint16_t file, uint32_t maxPaths);
bool trWriteStartStopTypePaths(uint16_t file, uint32_t maxPaths);
void trWritePadToPadPaths(uint16_t file, int32_t maxPaths);
/* The third argument is kept for the callers' sake and has no effect. */
bool trWriteChosenInputPaths(uint16_t file, int32_t maxPaths, uint32_t ignored);

#endif
