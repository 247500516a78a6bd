/*
** lrfitchk.h -- the cell-capacity fit check: an estimate of the logic
** cells the present network needs, counted from the fragment combinations
** of its logic blocks, with blocks that use few fragments paired with
** blocks that leave those fragments free in a fixed order of preference.
** It is a count, not a packing.
*/
#ifndef LR_LRFITCHK_H
#define LR_LRFITCHK_H

#include <cstdint>

#define LR_PF_TEMPORARY 0x80u /* Port Flags: made for the check, destroyed after it */

/*
** lrFitCheck: true when the estimate is at most the usable logic cells.
**   The block marks (Block Flags 8) are cleared and the usages brought up
**   to date; every output port of a used fragment that has no net gets
**   one (with its symbol); the ports the check makes for fragments
**   without an output, and their nets, are gone again afterwards.
** lrFitCheckCount: the estimate itself.
** lrFitPair: one pairing step, as many a-blocks into b-cells as there are
**   b-cells, each pair a target cell; true ("done") when every a-block
**   found a place.
** lrFitPairTwice: the same with two a-blocks in each b-cell; an odd last
**   a-block upgrades one b-cell to odd2 when odd1 >= odd2, else to odd1.
*/
bool lrFitCheck(void);
uint16_t lrFitCheckCount(void);
bool lrFitPair(uint16_t &a, uint16_t &b, uint16_t &target);
bool lrFitPairTwice(uint16_t &a, uint16_t &b, uint16_t &target, uint16_t &odd1, uint16_t &odd2);

#endif /* LR_LRFITCHK_H */
