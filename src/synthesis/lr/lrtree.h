/*
** lrtree.h -- tree covering and cluster covering: for every logic block of
** the optimizer network, the best positive and negative covers of its
** output by the fragments of one logic cell, absorbing as much of the
** block's fanin tree as one cell can still implement.
**
** The network is cut into trees at root nets: nets without exactly one
** load block and exactly one driver, nets touching a block that must stay
** as it is, and nets that close a combinational loop.  Inside a tree every
** net has one driver and one load block, so a cover may absorb the logic
** feeding it.  Trees are covered bottom-up; then the root's phase (Net
** Flags 8, carried inverted) is chosen and forced (Net Flags 0x100).
**
** Marks: Net Flags 0x02 coverable, 0x400 visited and 0x40 on-path
** (scratch, cleared by each walk); Block Flags 0x01 covered, 0x08 rejected
** from the current cluster (and the scratch of the load count).
*/
#ifndef LR_LRTREE_H
#define LR_LRTREE_H

#include <cstdint>
#include <functional>

/*
** Debug bits (lrDebugMask).  LR_DEBUG_CLUST_COVER (lrsearch.h) also
** writes the cluster trace lines.
*/
#define LR_DEBUG_NO_CLUST_GROWTH 0x80u /* every cluster stays the one-block cluster */

/*
** Counters of a tree-covering pass: the coverable nets (the technology
** mapping's count mode raises it too) and the blocks covered so far.  The
** progress position is 5 + 75 x covered / coverable, 5 while no net is
** coverable.
*/
extern uint32_t lrNumCoverableNets;
extern uint32_t lrNumCoveredBlocks;

/*
** Tree covering.
**   lrTreeCover: the whole pass: nets classified into roots and coverable
**     nets, select terms rebuilt, loops cut, then every coverable root's
**     tree covered (lrCoverRootTree with recurse).  No symbol may carry a
**     Visited mark on entry (assertion report).
**   lrCoverRootTree: covers the tree whose root net the block drives;
**     with recurse true first the trees of the roots feeding it, and the
**     root's phase is chosen from the two covers of the block.  The root's
**     phase is forced in any case.
**   lrSplitInvertedInputs: every input port of the block on a net carried
**     inverted reads it through its own pair of inverters (the second
**     inverter's output net marked 0x400 and 0x40); two ports moved off
**     one net make that net a root of kind 4 with forced phase.  The
**     equation of the block's output net is rebuilt from its ports.
**   lrCoverInverterPairs: cluster covers of the inverter pairs feeding the
**     block (inputs on nets marked 0x40), the first inverter unless it has
**     a positive cover already.
**   findVisitedSym: the first symbol with its Visited mark set, or none.
*/
void lrTreeCover(bool sizeGoal);
void lrCoverRootTree(uint32_t block, bool sizeGoal, bool recurse);
void lrSplitInvertedInputs(uint32_t block);
void lrCoverInverterPairs(uint32_t block, bool sizeGoal);
uint32_t findVisitedSym(void);

/*
** Cluster covering.
**   lrCoverBlockByClust: the block's best covers in both phases (Block
**     PosCover and NegCover), the cluster grown from the block alone by
**     one front block at a time; a step without a cover in either phase is
**     undone and its block rejected until the next successful step.  The
**     block is marked covered.
**   lrCoverClustPhases: one covering step of the cluster's equation in
**     both phases; a cover better than the stored one (lrtBetterTreeCover)
**     replaces it, linked to every cluster block.  True when a cover was
**     found in either phase.
**   lrtBetterTreeCover: no old cover; else smaller size (size goal) or
**     earlier time then smaller size (delay goal); a tie goes to the new
**     cover only when it absorbs more blocks.  A negative time cost under
**     the delay goal is an assertion report.
**   lrCollectClustFront: pushes onto the new front the drivers of the
**     block's literal nets that are not roots.
**   lrAdvanceClustFront: the new front becomes the front (in reverse
**     order), every block of it no longer rejected.
**   lrPickClustFrontBlock: the unrejected front block bringing the fewest
**     literals new to the cluster's equation (the first of equals), or
**     none.
**   lrAddBlockToClust: the block taken in: its equation collapsed into the
**     cluster's, the new front its fanin plus the rest of the front.
**   lrLinkClustBlocksToCover: a Cobl of the cover and each cluster block.
**   lrSetBlockPhaseCover: the cover becomes the block's cover of the phase
**     (PosCover when positive, else NegCover), the old one destroyed.
**   lrGrowClust: the growth of lrCoverBlockByClust from the block's front,
**     one front block at a time, each step covered by coverStep (true when
**     it found a cover); a step without one is undone and its block
**     rejected.  No growth under LR_DEBUG_NO_CLUST_GROWTH.
*/
void lrCoverBlockByClust(uint32_t block, bool sizeGoal);
bool lrCoverClustPhases(uint32_t block, uint16_t clust, bool sizeGoal);
bool lrtBetterTreeCover(uint32_t newCover, uint32_t oldCover, bool sizeGoal);
void lrCollectClustFront(uint16_t clust, uint32_t block);
void lrAdvanceClustFront(uint16_t clust);
uint32_t lrPickClustFrontBlock(uint16_t clust);
bool lrAddBlockToClust(uint16_t clust, uint32_t block);
void lrLinkClustBlocksToCover(uint32_t cover, uint16_t clust);
void lrSetBlockPhaseCover(uint32_t block, uint32_t cover, bool positive);
void lrGrowClust(uint16_t clust, uint32_t block, const std::function<bool()> &coverStep);

#endif /* LR_LRTREE_H */
