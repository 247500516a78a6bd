/*
** lrcollapse.h -- collapsing blocks into their fanouts: the per-net
** function comparison that expands a net's function through the nets that
** were collapsed or buffered.
*/
#ifndef LR_LRCOLLAPSE_H
#define LR_LRCOLLAPSE_H

#include <cstdint>

/*
** The function-unchanged override: 0 until logic-level minimization sets
** it (and leaves it set); while it is set every net counts as unchanged.
** The driver clears it when a run starts.
*/
extern uint16_t lrEquUnchangedOverride;

/*
** lrtNetEquUnchanged: true when the override is set, or when the net's
** current equation, expanded through current equations and read over the
** signals the nets carry, equals its reference equation expanded through
** reference equations (literal phases aligned to it).  The expansions
** stop at flip-flop outputs, at visible nets (Net Flags 0x400) unless the
** net is a buffer (its current equation one plain literal), and at the
** nets already being expanded.  A net without both equations is unchanged
** only when it has neither.
*/
bool lrtNetEquUnchanged(uint32_t net);

/*
** Collapsing (one pass of level minimization, over its marked set A and
** still-present set B, lrlevel.h).
**   lrCollapseMarkedBlocks: every block of A (newest first) still in B
**     collapsed into its fanouts; the number of fanouts that took logic.
**   lrCollapseBlockIntoFanouts: a block of one output merged into each
**     fanout one level above it that is not a start or end of paths, has
**     one output with an equation and no DontTouch; when every fanout took
**     it, the block leaves B and the network and is destroyed with its
**     output equation.  The number of fanouts that took it.
**   lrMergeBlockIntoFanout: the fanout t's equation with s's substituted,
**     covered for size as one new block that replaces t in the network
**     (t's fanins through s become s's fanins, each once); the new block,
**     or none when an output or equation is missing, keep-root protects
**     s's net (Root 1), or no cover is found.
**   lrComposeEqus: a new equation of te's symbol: te's tree with every
**     literal of se's symbol replaced by se's tree (inverted with the
**     literal), inversions expanded, flattened to terms, the terms
**     simplified, minimized and simplified.
*/
uint32_t lrCollapseMarkedBlocks(uint32_t network);
uint32_t lrCollapseBlockIntoFanouts(uint32_t block);
uint32_t lrMergeBlockIntoFanout(uint32_t s, uint32_t t);
uint32_t lrComposeEqus(uint32_t te, uint32_t se);

/*
** Block network edits.
**   lrAddBFanin / lrAddBFanout: a new record naming the other block in
**     front of the block's fanin / fanout list, its count raised.
**   lrRemoveBFanin / lrRemoveBFanout: the block's first record naming the
**     other block destroyed, its count lowered; nothing without one.
**   lrReplaceBNetworkBlock: nb in t's place in the network of s: t leaves
**     B, t's fanins move to nb (s's own fanins in place of s, each block
**     once), t's fanouts move to nb, t is destroyed and nb joins the
**     network's block list.
*/
void lrAddBFanin(uint32_t block, uint32_t other);
void lrAddBFanout(uint32_t block, uint32_t other);
void lrRemoveBFanin(uint32_t block, uint32_t other);
void lrRemoveBFanout(uint32_t block, uint32_t other);
void lrReplaceBNetworkBlock(uint32_t s, uint32_t t, uint32_t nb);

#endif /* LR_LRCOLLAPSE_H */
