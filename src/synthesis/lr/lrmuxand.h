/*
** lrmuxand.h -- a small AND function of the A or F gate rebuilt on one of
** the logic cell's muxes, freeing the gate: one literal of the product
** becomes the mux select, the rest of the product goes on the data side
** the select picks and the other data side is tied to the GND net.
**
** The select literal: of the equation's literals (constants left out), the
** last plain one when the inverted ones are not more than the plain ones,
** else the last inverted one; none when either kind counts 3 or more.  A
** plain select keeps the side chosen by a 1 (E, or C on the O mux) for the
** positive cofactor and ties the first input of the other side (D1, B1) to
** GND; an inverted select the reverse.
*/
#ifndef LR_LRMUXAND_H
#define LR_LRMUXAND_H

#include <cstdint>

/* lrDebugMask bit read here: log each conversion with its equation. */
#define LR_DEBUG_AND_TO_MUX 0x1u

/*
** Feasibility.  The block's first output port is on a net with an
** equation of 1 to 3 literals, at most 2 of them plain and at most 2
** inverted.  lrtBlockCanBecomeNMux asserts that the block's usage is
** exactly LR_A or LR_F, lrtBlockCanBecomeOMux that it holds one of them.
*/
bool lrtBlockCanBecomeNMux(uint32_t block);
bool lrtBlockCanBecomeOMux(uint32_t block);

/*
** Conversions; false when the equation has no literal or no select can be
** chosen.
**   lrConvertAndToNMux: every port of the block replaced: NZ driving the
**     net, NS on the select's net, NP on GND and the data side; usage
**     LR_N.
**   lrConvertAndToOMux: the input ports replaced (the output port stays):
**     MS on the select's net, MP, OS and OP on GND and the data side on the
**     B or C pair; usage loses the bits given and gains LR_O.
*/
bool lrConvertAndToNMux(uint32_t block);
bool lrConvertAndToOMux(uint32_t block, uint16_t clearUsage);

/*
** Whether the block's O mux is free for its N output (usage LR_N or
** LR_N | LR_O, asserted): no OP input, or OP on no net or on VCC; OP on
** GND with OS absent, on no net or on VCC.
*/
bool lrtBlockCanMoveNzToOz(uint32_t block, uint16_t usage);

#endif /* LR_LRMUXAND_H */
