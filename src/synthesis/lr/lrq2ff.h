/*
** lrq2ff.h -- moving flip-flops of the first family's logic cell from the
** main flip-flop (QZ) onto the second one (Q2Z), so that more cells keep
** their main flip-flop free, and the pass that balances the two.
**
** The second flip-flop takes its data on PS when PP selects it, or the N
** part of the cell otherwise (PP on the GND net).  A flip-flop whose data
** is a single wire moves with the wire on PS; one whose O mux only passes
** the N mux (or the B/C mux, which then becomes the N mux) keeps that logic
** as its data path.
*/
#ifndef LR_LRQ2FF_H
#define LR_LRQ2FF_H

#include <cstdint>

/* Block DontTouch bits that forbid a move onto the second flip-flop. */
#define LR_DT_Q2_WIRE 0x80u  /* forbids both moves */
#define LR_DT_Q2_LOGIC 0x40u /* forbids the move that keeps the mux logic */

/*
** Moves.
**   lrMoveWireFfToQ2: a logic block (not fixed when skipFixed is set,
**     DontTouch 0x80 clear) whose only output is QZ, whose data is a single
**     wire and whose F1 and A2 take no clock: every input but the flip-flop
**     controls removed, PS on the data net, QZ become Q2Z, Usage LR_Q2.
**   lrMoveFfToQ2: the same test with DontTouch 0x40 clear too; a single
**     wire moves as above, else the O mux must pass the N mux (or the B/C
**     mux, which becomes the N mux): the A and second flip-flop inputs go,
**     QZ becomes Q2Z, the O inputs go, PP is tied to GND and the port usages
**     are set again.
**   Each returns whether the flip-flop moved.
*/
bool lrMoveWireFfToQ2(uint32_t block, bool skipFixed);
bool lrMoveFfToQ2(uint32_t block, bool skipFixed);

/*
** lrBalanceQ2Ffs: wire flip-flops (not fixed) move while the second
** flip-flops are fewer than the usable logic cells; then flip-flops with
** logic (not fixed) while the second flip-flops are not more than the main
** ones; when the O muxes in use outnumber the usable cells, that second
** pass again with fixed blocks too.
** lrNumBlocksWithUsage: the blocks whose Usage has a bit of the mask.
*/
void lrBalanceQ2Ffs(void);
uint16_t lrNumBlocksWithUsage(uint16_t mask);

#endif /* LR_LRQ2FF_H */
