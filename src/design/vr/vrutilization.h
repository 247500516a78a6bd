/*
** vrutilization.h -- the resources the design's used gates take against
** what the part and its package offer.
**
** The used gates are counted by their master cell (flip-flops, RAM cells,
** arithmetic cells, PLLs and pads of each kind), the cells of the part by
** theirs (pads only when bonded to a package pin); the flip-flops
** available follow from the logic cells and pads by family.  Firm-block
** gates of a user design and cells in the blank zone (unless the block
** itself is being designed) take no part.  Every kind used beyond what is
** available is a fatal error.  Counts are kept in 32 bits, so no design
** or device is large enough to wrap them.
*/
#ifndef VR_VRUTILIZATION_H
#define VR_VRUTILIZATION_H

#include <cstdint>

/*
** checkUtilization: the fatal messages, in this order, each "NFatal Error:
**   Used %d <kind> with %d available": flip flops, ram cells, MULVANE
**   cells, PLL cells, clock pads, input-only pads (family type 7; other
**   families "input-only & clock pads", only when the clock pads cannot
**   make up the difference), bi-directional pads, IO Control/Hi-drive
**   pads.  A used PROG gate is "NFatal Error: Programming cell can not be
**   used"; a gate or IO cell of a master cell the count does not know ends
**   the program ("vr: checkUtilization", "checkUtilization: unknown cell
**   type").
** vrCountFlipFlopPorts: suggested master ports of type QZ, Q2Z, IQQ or
**   OQI over all terminals of the gate type.
** vrCountLogicCells: LOGIC cells outside the blank zone, and inside it too
**   while the firm block itself is being designed.
*/
void checkUtilization(void);
uint8_t vrCountFlipFlopPorts(uint16_t mgate);
uint32_t vrCountLogicCells(void);

#endif /* VR_VRUTILIZATION_H */
