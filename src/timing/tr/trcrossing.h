/*
** trcrossing.h -- the timing report's section "Paths crossing the clock
** boundaries": register-to-register paths whose start and end registers
** are clocked from different clock nets.
**
** For each path the clock nets of its start cell and of its end cell are
** collected as small sets (a PathNet with its chain of ClkNet records,
** which live only while one path is examined) and compared by the kind of
** crossing, which the master types of the two cells decide:
**
**   kind  start    end      compared
**   0     LOGIC    LOGIC    start cell's clocks with end cell's
**   1     LOGIC    RAM      start cell's with the RAM's read and its write clocks
**   2     LOGIC    MULVANE  as 0
**   3     MULVANE  MULVANE  as 0
**   4     MULVANE  RAM      as 1
**   5     MULVANE  LOGIC    as 0
**   6     RAM      RAM      either clock set of the start RAM with the end RAM's
**   7     RAM      MULVANE  end cell's with the start RAM's read and write clocks
**   8     RAM      LOGIC    as 7
**
** Any other pair (-1) is never listed.  A register clocked through logic
** counts the clock nets found behind that logic.
*/
#ifndef TR_TRCROSSING_H
#define TR_TRCROSSING_H

#include <cstdint>

#define TR_CROSSING_NONE -1        /* a pair of cells that is never listed */
#define TR_CROSSING_PATHS 10000u   /* most paths the section's search asks for */
extern uint32_t trCrossingPaths;   /* the budget in use (TR_CROSSING_PATHS; a test makes it small) */

/* The section and its listing over the current path list. */
void trWritePathsCrossingBoundaries(uint16_t file, uint32_t maxPaths);
void trDisplayPathsCrossingBoundaries(uint16_t file, uint32_t maxPaths);

/* Path ends. */
uint32_t trPathEndElem(uint32_t path, bool first); /* ends the run for a path without elements */
void trPathEndCells(uint32_t path, uint32_t *startNet, uint32_t *stopNet, uint16_t *startCell, uint16_t *stopCell);
int trCrossingKind(uint16_t startCell, uint16_t stopCell);

/* Clock sets. */
uint32_t trAddCellClockNets(uint16_t cell, uint32_t pathNet);
void trAddRamClockNets(uint16_t ramCell, uint32_t readPathNet, uint32_t writePathNet);
void trCollectClockNetsBehindLogic(uint32_t net, uint32_t pathNet);
void trAddUniqueClkNet(uint32_t net, uint32_t pathNet); /* once per net name */
bool trClockSetsDiffer(uint32_t a, uint32_t b);         /* some net of a and some of b differ */
bool trClockSetDiffersFromEither(uint32_t a, uint32_t b1, uint32_t b2);
bool trEitherClockSetDiffers(uint32_t a1, uint32_t a2, uint32_t b1, uint32_t b2);
void trClearPathNets(void); /* every PathNet and ClkNet destroyed */

#endif
