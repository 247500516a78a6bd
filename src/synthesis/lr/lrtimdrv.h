/*
** lrtimdrv.h -- logic trees of root nets: the walk over a tree, the rebuild
** of a tree's net equations and the estimate of a net's wire delay from
** its load count.
**
** A net is a root when its Root field has any of the bits of LR_ROOT_ANY.
** The tree of a root r is r's driver block with, recursively, the driver
** blocks of the non-root nets that feed it; those non-root nets are the
** tree's inner nets, the root nets that feed it are its leaves.  The GND
** and VCC nets belong to no tree.
*/
#ifndef LR_LRTIMDRV_H
#define LR_LRTIMDRV_H

#include <cstdint>

/*
** Net kinds.  lrtNetConst: the GND or the VCC net.  lrtNetRoot: a root of
** any kind.  lrqNetDriverBlock: the block of the net's first driver port,
** none without one.
*/
bool lrtNetConst(uint32_t net);
bool lrtNetRoot(uint32_t net);
uint32_t lrqNetDriverBlock(uint32_t net);

/*
** Tree walk.
**   lrWalkRootNet: calls back with the nets of the root's tree that the
**     mask chooses (LR_WALK_ROOT, LR_WALK_INNER, LR_WALK_LEAVES); with
**     order LR_WALK_PARENTS_FIRST a net comes before the nets under it,
**     with LR_WALK_CHILDREN_FIRST after them.  Input ports are taken in
**     the order of each block's input list; a leaf reached twice in one
**     walk is passed once, an inner net reached from two blocks is passed
**     from each.  The net must be a root (assertion report).
**   lrResetTreeMarks: clears the visited mark (Net Flags 0x400) of the
**     leaves of the tree under the block, using Block Flags 8 as the mark
**     of the blocks already reset.
**   lrRebuildTreeEqus: rebuilds the equation of every net of the tree,
**     leaves and root included, children first (lrResetNetEqu with the
**     flag).
*/
#define LR_WALK_ROOT 1u            /* the root itself */
#define LR_WALK_INNER 2u           /* the inner nets */
#define LR_WALK_LEAVES 4u          /* the leaf roots */
#define LR_WALK_CHILDREN_FIRST 0   /* a net after the nets below it */
#define LR_WALK_PARENTS_FIRST 1    /* a net before the nets below it */
typedef void (*lrWalkNetFunc)(uint32_t net);
void lrWalkRootNet(uint32_t rNet, lrWalkNetFunc func, int order, uint32_t mask);
void lrResetTreeMarks(uint32_t block);
void lrRebuildTreeEqus(uint32_t rNet, bool flag);

/*
** Net delay estimate.
**   lrSetNetDelayCoefficients: offset = DelayFactor x mean fanout
**     coefficient x the logic optimizer's option NetDelayCoeffScale,
**     coefficient = DelayFactor x mean fanout slope x NetDelaySlopeScale.
**   lrEstimateNetDelay: load ports x coefficient + offset; 0 while the
**     debug mask has LR_DEBUG_NO_NET_DELAY.
*/
#define LR_DEBUG_NO_NET_DELAY 0x8000u /* lrDebugMask: net delays off */
extern float lrNetDelayOffset;         /* estimate of a net without loads */
extern float lrNetDelayCoeff;          /* estimate added per load port */
void lrSetNetDelayCoefficients(void);
float lrEstimateNetDelay(uint32_t net);

/*
** Timing-driven re-covering, the end of technology mapping with the speed
** goal: the mapped network timed in the timing analysis (its mirror,
** lradnl.h), the most critical root's tree taken apart and covered again
** for speed, the fit checked, and again, until the constraints are met, no
** candidate root is left, the design no longer fits (the tree is then
** covered for size) or the pass limit (tool option LoopCnt, 0 none) is
** reached.  The timing run is started with mode 1 when the tool option
** Debug has bit 0x4000; debug mask bit 1 writes the debug lines.
**   lrTimingDrivenMapping: the loop; true when all constraints were met.
**     An error inside frees the mirror, closes the analysis, sets the
**     abort flag and is passed on.
**   lrTimingDrivenStep: one pass: LR_TD_NO_CANDIDATE, LR_TD_SATISFIED,
**     LR_TD_CANNOT_FIT or LR_TD_RECOVERED.
**   lrRecoverCriticalTree: the root's tree taken apart and covered again
**     (for size with area set); the nets where splitting cut the tree end
**     as roots.  Returns the root.
**   lrUnmapTree: the block's tree split into fragment blocks, the feeding
**     touchable logic blocks first.
**   lrCoverTreeForTiming: the split tree covered (for speed after a timing
**     run and the criticality estimate) and its covers realised, phases
**     restored, equations and timing records rebuilt; the same for every
**     root the covering made.
**   lrSetTreeCriticality: EquivArr of every net under the root: the worst
**     arrival plus departure less the constraint between the net and the
**     root, never below 0 (the cover costs read it as the arrival of a
**     leaf root and refuse a negative time); 0 without timing data.
*/
#define LR_TD_NO_CANDIDATE 0 /* no candidate root left */
#define LR_TD_SATISFIED 1    /* all constraints met */
#define LR_TD_CANNOT_FIT 2   /* the design does not fit */
#define LR_TD_RECOVERED 3    /* a tree was covered again */
#define LR_TD_AD_DEBUG 0x4000u       /* tool option Debug: timing analysis in mode 1 */
#define LR_DEBUG_TIMING_DRIVEN 0x1u  /* lrDebugMask: debug lines of the loop */
#define LR_ROOT_COVERED 4u           /* Net Root: a root made by covering */
bool lrTimingDrivenMapping(void);
int lrTimingDrivenStep(void);
uint32_t lrRecoverCriticalTree(uint32_t rNet, bool area);
void lrUnmapTree(uint32_t block);
void lrCoverTreeForTiming(uint32_t rNet, bool area);
void lrSetTreeCriticality(uint32_t rNet);

#endif /* LR_LRTIMDRV_H */
