/*
** lrncascade.h -- N-cascade merging: an N-mux block (a logic block using
** only its F gate and N mux) whose output feeds the data inputs of one
** other logic block, whose O mux is fixed on one side, is merged with that
** receiver into one logic cell.  The receiver's F gate becomes the new
** block's A gate (the O select), the N block's F gate and data inputs one
** side of the new block's muxes, and the receiver's other data inputs the
** other side.
**
** Strategy 0 takes receivers whose O mux always takes the B/C side (the M
** side), strategy 1 those whose O mux always takes the D/E side (the N
** side) or that have no O mux output.  Within a strategy a merged block is
** marked chosen (Block Chosen) and is not taken again.
*/
#ifndef LR_LRNCASCADE_H
#define LR_LRNCASCADE_H

#include <cstdint>

/*
** Merge counters over the whole process: single-load merges by the load's
** position (first pair plain, inverting; second pair plain, inverting),
** those of them that carried the load's pair partner over, and the
** two-load merges.
*/
extern uint8_t lrNCascadeSingle[4];   /* i1 to i4 */
extern uint8_t lrNCascadePartner[4];  /* ii1 to ii4 */
extern uint8_t lrNCascadeDouble;      /* i5 */

/*
** lrOptimizeNCascades: strategy 0 and the usage update; then, when the key
** logicOpt of section "logic optimizer" (default 0) is 3 or more, the log
** line "\n Start N-Cascade killing \n", strategy 1 and the usage update.
** lrMergeNCascades: one strategy (0 or 1) over every block.
*/
void lrOptimizeNCascades(void);
void lrMergeNCascades(int strategy);

#endif /* LR_LRNCASCADE_H */
