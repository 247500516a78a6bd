/*
** sqsigbits.h -- the device's own bits on the shift-register families: the
** silicon-signature bits of the logic-cell columns, the two security bits
** (flags 1 and 2) and the two flexibility bits (flags 3 and 4).  Each call
** sets the sbits that reach one bit (Value 1) and the supplies of the
** sub-shifts involved, after the caller's sqResetShiftValues and
** sqResetSupplyValues, as for a link.
**
** The security registers are the shifts with Id 0 (R0) and 4 (R4); "R0 #k"
** is the bit at position k of R0's chain.  On family 1 the gate position of
** flags 1 and 2 is g: 475 on part type 22, 498 on 23, 27 and 28, 295 on 24,
** else the parts database's "SigGateSbitIndex" of the part (tool
** "Sequencer") cut to 8 bits, else 235.
*/
#ifndef SQ_SQSIGBITS_H
#define SQ_SQSIGBITS_H

#include <cstdint>

/*
**   sqGenSigbits: the gate and drain bits of the column's signature bit in
**     the slot, a VPP on the drain bit's sub-shift ("sqGenSigbits: Column
**     does not exist"; a column outside 1 to the part's columns fails the
**     assertion "xCol >= 1 && xCol <= dbsLCol()").
**   sqGenSecurityBits: flags 1 and 2 a gate and drain bit by family with a
**     VPP on the drain's sub-shift; flags 3 and 4 a gate and drain bit with
**     a ground on the drain's, and the first pass of the supply wire
**     (VGND for 3, VVCC for 4) with a VPP on its driver's sub-shift.  Flag 5
**     and up: the error "SQ0052: Invalid flag passed for sqGenSecurityBits!".
**     A missing R0 or R4 ends the program ("sqGenSecurityBits: security
**     shift does not exists"), as does a register too short for the bit.
**   sqGenFlexibilityBits: the same for the flag.
**   sqFindSecuritySupplyWire: the first wire of the first bundle of the type
**     in vertical channel 0 that starts in the lower half of the rows.
*/
void sqGenSigbits(uint16_t column, uint16_t slot);
void sqGenSecurityBits(uint16_t flag);
void sqGenFlexibilityBits(uint16_t flag);
uint32_t sqFindSecuritySupplyWire(uint32_t wireType);
uint16_t sqSecurityGateIndex(void);  /* g of family-1 parts */

#endif /* SQ_SQSIGBITS_H */
