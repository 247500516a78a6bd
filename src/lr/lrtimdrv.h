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
** Timing-driven re-covering.  lrTimingDrivenMapping: the loop that times
** the mapped network and covers its most critical trees again for speed;
** true when all constraints were met.  For now no tree is covered again:
** the size cover stands and the result is false (the constraints are not
** shown to be met).
*/
bool lrTimingDrivenMapping(void);

#endif /* LR_LRTIMDRV_H */
