/*
** lrpads.h -- the packing step that moves work out of logic cells into the
** input/output pads.
**
** On the second Tarrox generation and the third-generation families the
** unplaced flip-flops whose data comes straight (or under an enable) from a
** pad input become that pad's input register, and a gate of at most two
** signals that drives nothing but the output data inputs of pads is
** absorbed into the pads' own output gate (I1 AND NOT I2).  On the first
** family the flip-flops go where the design asked (the nets' IOFFflag):
** into a pad's input, output or output-enable register.  The per-flip-flop
** tests and moves are those of lrff.h.
*/
#ifndef LR_LRPADS_H
#define LR_LRPADS_H

#include <cstdint>

/*
** lrPullFfsIntoPads: the step, by family; logs the number pulled (status
** "Pulling %d FFs into bonded bpads, could pull (array clock) %d FFs", or
** "Pulling %d FFs into pads by user's specification." on the first
** family, whose refusals end in the warning "%d Flip-Flop(s) can't be
** moved.\nPlease see spd file.\n").  Debug bit 4 dumps each flip-flop
** moved, bit 0x800 leaves the gates alone.  Returns the number of
** flip-flops that could move but for their array clock.
**
** lrAbsorbGatesIntoPads: every gate that qualifies (a LOGIC block without
** flip-flop, not frozen, its F1 and A2 on no clock, no input from an input
** pad, every output net loaded only by I2 inputs of pads without I1, or
** only by I1 inputs of pads without I2) whose function the pads' I1 AND
** NOT I2 reproduces (a constant, x, NOT x, x AND NOT y) is replaced by
** its inputs on those pads' I1 and I2; the number absorbed.
*/
uint16_t lrPullFfsIntoPads(void);
uint32_t lrAbsorbGatesIntoPads(void);

#endif /* LR_LRPADS_H */
