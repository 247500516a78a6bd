/*
** lrlevel.h -- logic level minimization: on the block network, the
** blocks on the longest paths into the deepest primary outputs are
** collapsed into their fanouts, one level at a time, and the network is
** levelled again after every pass, until the depth reaches the target or
** a pass gains nothing; a pass per clock does the same for the registers
** the clock drives, with a target from the clock's period.
**
** Settings, ini section "logic optimizer" (integers): MaxLogicLevel (6,
** the target; 1 at effort 9 or more), OptConstraint (0) or else KeepRoot
** (0) as keep-root, OptLevelMessage (0, log detail 1 to 4),
** PreOptClkDataPath (0), OptClockedDataPathOnly (0), OptClkDataPath (0),
** ADTMessage (0).  Every line goes to the log only.
*/
#ifndef LR_LRLEVEL_H
#define LR_LRLEVEL_H

#include <cstdint>

/*
** Module words.
**   lrOptEffort: the optimization effort, set by the driver (OptEffort,
**     9 with OptAll).
**   lrKeepRoot: nonzero forbids collapsing a block whose output net has
**     Root 1.
**   lrMarkedBlocks (A), lrPresentBlocks (B): the blocks marked in the
**     current pass and those of them still present (tracked maps keyed by
**     block), created for each pass and freed after it; none otherwise.
**   lrClockMap: chip-database net driven by a register -> its clock, for
**     the clock pass; none otherwise.
**   lrSavedNetMarks: the nets whose inversion flag lrSaveNetMarks cleared.
*/
extern uint32_t lrOptEffort;
extern uint32_t lrKeepRoot;
extern uint16_t lrMarkedBlocks;
extern uint16_t lrPresentBlocks;
extern uint16_t lrClockMap;
extern uint16_t lrSavedNetMarks;

/*
** The minimization.
**   lrMinimizeLogicLevels: sets the level-minimization mode (cleared on
**     every exit) and the function-unchanged override (left set); the
**     optional clock pass first; deepest-level passes; at effort 2 the
**     passes per primary-output level; the clock pass with OptClkDataPath
**     or at effort 9; at effort 6 the per-level passes along all paths.
**   lrMinimizeClockDataPaths: the clock pass: per clock with a base clock
**     of nonzero period, target min(trunc(period) / 2, 5) (1 at effort 9),
**     passes on the registers of that clock; the number of collapses.
**   lrqClockLevelTarget: that target, -1 for a clock the pass skips.
**   lrBuildClockMap / lrFreeClockMap: the clock map.
**   lrRelevelBNetwork: levels, array and primary-output levels rebuilt
**     (no loop cutting); NumLevel the deepest primary-output depth.
*/
void lrMinimizeLogicLevels(uint32_t network);
uint32_t lrMinimizeClockDataPaths(uint32_t network);
int32_t lrqClockLevelTarget(uint16_t clock);
void lrBuildClockMap(void);
void lrFreeClockMap(void);
void lrRelevelBNetwork(uint32_t network);

/*
** Marking (into A and B).
**   lrMarkDeepestLevel: the critical fanins of the deepest primary-output
**     level's blocks, when it is deeper than the target.
**   lrMarkPoLevel: the same for array element i; lrMarkPoLevelAllPaths:
**     along all paths.
**   lrMarkClockLevel: the deepest level deeper than the target holding a
**     register block of the clock (its first output net's chip-database
**     net mapped to the clock), its critical fanins marked.
**   lrMarkCriticalFanins: from the block at depth d, each fanin one level
**     below that can be collapsed, and theirs in turn down to level 1;
**     lrMarkAllFanins: every such fanin whatever its level.  A fanin can
**     be collapsed when its level is not 0, it has fanins, fewer than two
**     outputs, is not a primary input, its output net has an equation and
**     its DontTouch is 0.  Return the number of blocks marked.
*/
void lrMarkDeepestLevel(int32_t target);
void lrMarkPoLevel(uint32_t i, int32_t target);
void lrMarkPoLevelAllPaths(uint32_t i, int32_t target);
void lrMarkClockLevel(uint32_t network, uint16_t clock, int32_t target);
uint32_t lrMarkCriticalFanins(uint32_t network, uint32_t block, int32_t depth);
uint32_t lrMarkAllFanins(uint32_t network, uint32_t block, int32_t depth);

/*
** Inversion marks around the minimization.
**   lrSaveNetMarks: every net with Flags 8 into lrSavedNetMarks, the flag
**     cleared.
**   lrRestoreNetMarks: the flag set again on every net of the map (newest
**     first); the map freed and set to none.
*/
void lrSaveNetMarks(void);
void lrRestoreNetMarks(void);

#endif /* LR_LRLEVEL_H */
