/*
** vriocontrol.h -- the IO control networks of the first Orlend generation.
**
** Each IO bank has an IO control cell whose output "OP" drives, through a
** dedicated network, the enable and register control inputs of the pads of
** its own bank; its output "O" drives an ordinary hi-drive net that reaches
** any pad.  Before placement the transform decides which pad loads stay on
** the IO control net (pads of the gate's bank, as many as the bank can
** still hold) and moves the others to the hi-drive net, which is made when
** missing.  Pad loads are the BIDIR inputs EQE, IE, IQC, IQE and IQR.
*/
#ifndef VR_VRIOCONTROL_H
#define VR_VRIOCONTROL_H

#include <cstdint>

/*
** vrFixIOControlNets: nothing once the placer has run; after the logic
**   optimizer vrFixOptimizedIOControlNets; otherwise for every used IO
**   control gate: the hi-drive net checked for several drivers (fatal
**   "NFatal Error: High drive net %s has multiple drivers") and either
**   missing net made ("<other net>_o", made unique); the bank (the placed
**   gate's, else that of the first placed gate on the IO control net,
**   else the bank holding most fixed pads of the hi-drive net, more free
**   positions breaking a tie) and its free positions; pad loads outside
**   the bank moved to the hi-drive net, then unplaced pad loads of the
**   hi-drive net (not IQC) moved back while the bank has room; the
**   hi-drive net marked Clock 2, the IO control net Flags bit 0x04 (not
**   to be buffered); a net left with its driver's terminal only destroyed.
**   A load of another port is the error "IO control output driving
**   incompatible port" (it unwinds).
** vrFixOptimizedIOControlNets: for every IO control gate whose OP is on a
**   net: fixed pads of other banks go to the hi-drive net; while more
**   unfixed pads stay than the bank has free positions, unfixed pad loads
**   go to the hi-drive net.
*/
void vrFixIOControlNets(void);
void vrFixOptimizedIOControlNets(void);

/*
** The steps.
**   vrGetHighDriveNet: the net of the gate's O terminal, made ("<IO
**     control net>_o", unique) when missing; several drivers are fatal.
**   vrIOControlNetBank: the bank of the first fixed gate of the net on an
**     IOCONTROL cell, else of the first fixed gate; none.
**   vrCountBankPadSlots: bonded BIDIR cells of the bank without a fixed
**     gate (vrIsFreePadSlot).
**   vrPickBankForPads: the free positions of the first bank (in list order)
**     that has the number needed, else the largest number (first bank on a
**     tie); the bank in *bank.
**   vrCountMovablePads: terminals of the net on unfixed BIDIR gates.
**   vrMovePadsToHighDrive: unfixed pad loads to the hi-drive net while
**     more are needed than available (assertion "io_needed <= io_available"
**     after).
**   vrMoveForeignPads: terminals of gates fixed in another bank to the
**     hi-drive net.
*/
uint32_t vrGetHighDriveNet(uint16_t gate, uint32_t ioNet);
uint32_t vrIOControlNetBank(uint32_t net);
bool vrIsFreePadSlot(uint16_t cell);
uint16_t vrCountBankPadSlots(uint32_t bank);
uint16_t vrPickBankForPads(uint32_t net, uint16_t needed, uint32_t *bank);
uint16_t vrCountMovablePads(uint32_t net);
void vrMovePadsToHighDrive(uint16_t gate, uint32_t ioNet, uint16_t needed, uint16_t available);
void vrMoveForeignPads(uint16_t gate, uint32_t ioNet, uint32_t bank);

#endif /* VR_VRIOCONTROL_H */
