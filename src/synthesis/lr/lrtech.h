/*
** lrtech.h -- technology mapping: the network of logic-cell blocks turned
** into blocks that each use one chosen combination of cell fragments.
**
** The pass protects the blocks that must stay as they are, drops outputs
** nobody reads, replaces gates of at most one input by the muxes' direct
** select inputs, splits every other logic block into one block per
** fragment group (A gate, F gate, muxes; the flip-flop stays in the block
** it came from), lets tree covering choose covers, builds the chosen
** covers as new blocks and removes the blocks no cover uses.  With the
** speed goal the timing-driven re-covering loop follows.
*/
#ifndef LR_LRTECH_H
#define LR_LRTECH_H

#include <cstdint>

/* Block DontTouch bits set by the marking. */
#define LR_DT_DIRECT_SEL 0x001u  /* a direct select input (OP, MP or NP) carries a real signal */
#define LR_DT_F1_CLOCK 0x008u    /* the F1 input is on a clock */
#define LR_DT_A2_CLOCK 0x010u    /* the A2 input is on a clock */
#define LR_DT_PAIR 0x020u        /* both inputs of a data pair carry real signals (debug bit below) */
#define LR_DT_Q2Z 0x100u         /* the Q2Z output drives a real net */
#define LR_DT_TOUCH_MASK 0x1FFu  /* any of these bits: the block is not touched */

/* lrDebugMask bits read here. */
#define LR_DEBUG_TECH_RIPS 0x1u     /* log the blocks ripped and built */
#define LR_DEBUG_TECH_PAIRS 0x2000u /* protect blocks whose data pairs carry two real signals */

/* Net marks of mapping (Net Flags). */
#define LR_NF_CAN_MAP 0x002u      /* coverable */
#define LR_NF_MUX_TO_FF 0x004u    /* the net from a mux block to its flip-flop block */
#define LR_NF_REACHED 0x400u      /* reached by cover realisation; a port that stays (keep mode) */
#define LR_NF_MOVED 0x040u        /* a port that moves (keep mode) */
#define LR_ROOT_SPLIT 2u          /* Net Root: a root made by splitting in keep mode */

/*
** The pass.  lrTechMap: mark the untouchable blocks, strip the outputs
** without loads, prune the gates (not on family type 7), split the logic
** blocks, build the net equations, rip constants and buffers, cover the
** trees for size, realise the covers, rip the blocks no cover uses; with
** the speed goal the timing-driven loop; the net equations again and,
** not on family type 7, the gates pruned once more.
*/
void lrTechMap(bool speedGoal);

/*
** Block tests.  lrtBlockF1OnClock: a logic block whose F1 input is on a
** net whose chip-database net's Clock class is 1, 3, 4 or 5.
** lrtBlockA2OnClock: the same for A2, and always false when the part's
** family type is not 1.
*/
bool lrtBlockF1OnClock(uint32_t block);
bool lrtBlockA2OnClock(uint32_t block);

/*
** Steps of the pass.
**   lrMarkDontTouchBlocks: the DontTouch bits above on every block.
**   lrStripUnusedOutputs: for every net without loads, each driving port
**     that belongs to a logic block destroyed.
**   lrPruneGates: on every logic block with neither F1 nor A2 on a clock,
**     an A gate of no input, or of one input (not an inverting one while
**     the block has an NZ output), replaced by the O mux's direct select;
**     then an F gate of fewer than two inputs replaced by the direct
**     selects of the muxes that read it.
**   lrSplitLogicBlocks: every touchable logic block that was in the list
**     when the step began (not an embedded block's input buffer) split
**     into its fragment groups; then the port usages of every block.
**   lrRealizeCovers: the cover of every coverable root's driver, in the
**     root's phase, built as a block, with the covers its inputs consume.
**   lrRipUnusedBlocks: the driver of every coverable non-root net that no
**     cover reached destroyed.
*/
void lrMarkDontTouchBlocks(void);
void lrStripUnusedOutputs(void);
void lrPruneGates(void);
void lrSplitLogicBlocks(void);
void lrRealizeCovers(void);
void lrRipUnusedBlocks(void);

/*
** Splitting.
**   lrSplitLogicBlock: the block split into an A block, an F block and a
**     mux block (output OZ when the block had OZ or QZ, else NZ), the mux
**     block reading the gate blocks it needs on F1 and A1; the block stays
**     as the flip-flop block when it has QZ (taking the mux output on C1,
**     OP and OS on the GND net), else it is destroyed.  Returns the block
**     that remains representative: the flip-flop block, else the mux
**     block, else the only gate block, else none.
**   lrSplitBlockFragments: a new block of the block's type holding the
**     block's ports of the fragments of the mask (and its flip-flop
**     controls when the mask has a flip-flop), given an output of the type
**     on a new coverable net when it has none; none when no port moved.
**     Keep mode marks the nets that feed both blocks as roots (Root 2);
**     count mode raises tree covering's coverable-net counter per new net.
**   removeInPortsOfUsage: the A1 to A6 (fragment LR_A) or F1 to F6
**     (LR_F) inputs destroyed; another fragment ends the program with
**     "lr: removeInPortsOfUsage: wrong fragment".
*/
uint32_t lrSplitLogicBlock(uint32_t block, bool keep, bool count);
uint32_t lrSplitBlockFragments(uint32_t block, uint16_t mask, uint32_t outType, bool keep, bool count);
void removeInPortsOfUsage(uint32_t block, uint16_t fragment);

/*
** Covers.
**   lrqNetCover: the cover of the net's driving block in the net's phase
**     (the negative cover when the net is inverted); none without driver.
**   lrRealizeCover: the cover's blocks destroyed, one block built for it,
**     then the covers its inputs consume realised in turn (once per net).
**   lrBuildCoverBlock: a logic block of the cover's usage with an output
**     port of the output cover port's type and an input port of each
**     input cover port's type, on the cover ports' nets.
*/
uint32_t lrqNetCover(uint32_t net);
void lrRealizeCover(uint32_t cover);
uint32_t lrBuildCoverBlock(uint32_t cover);

/*
** Lookups.
**   lrqBlockDbBlock: the optimizer block standing for the chip-database
**     block, none when there is none.
**   lrqInPortBlockDbBort: the input port of the optimizer block that is
**     placed on the port of the chip-database block's cell for the master
**     port of the chip-database block port; none when there is none.
*/
uint32_t lrqBlockDbBlock(uint16_t dbBlock);
uint32_t lrqInPortBlockDbBort(uint32_t block, uint32_t dbBort);

#endif /* LR_LRTECH_H */
