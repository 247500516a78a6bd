/*
** lrcheck.h -- services of the optimizer's network that the driver and
** the packing and write-back steps share: the consistency check, unique
** chip-database names for the nets the optimizer makes, the move of a
** block's logic from the N to the O fragment, the part's capacities and
** queries of nets and blocks.
**
** Names made here have the form "<base>_LR<suffix><counter>": the base the
** chip-database name of the net's basis net ("NET" without one), the
** suffix by the net's Suffix kind, the counter a 16-bit running number
** that the driver resets, advanced until the name is new to the chip
** database.
*/
#ifndef LR_LRCHECK_H
#define LR_LRCHECK_H

#include <cstdint>

#include "lr/lrnetwork.h"

extern uint16_t lrUniqueNameCounter; /* next counter of lrFindUniqueNetName */

/*
** The consistency check.
**   lrCheckNetwork: checkNets and the global-clock-buffer check when the
**     design carries no error, then checkBlockUsage.
**   checkNets: a net (other than GND and VCC) with a load on a routable
**     master port and no driver is an error of the flow (utError: the
**     design is one the verifier refuses).
**   lrCheckGlobalClockBuffers: an IC input of a global clock buffer block
**     on the design's VCC or GND net ends the program.
**   checkBlockUsage: the fragments of a block's output ports and of its
**     inputs on real nets must lie in its Usage (firm blocks and
**     embedded-block input buffers left out).
*/
void lrCheckNetwork(void);
void checkNets(void);
void lrCheckGlobalClockBuffers(void);
void checkBlockUsage(void);

/* A chip-database net name not yet used, for the net (see above). */
const char *lrFindUniqueNetName(uint32_t net);

/*
** Fragment moves.
**   lrMoveNzToOz: the block's N-fragment ports become O-fragment ones and
**     the O mux is made to pass them (OP and OS on GND, or A1 on GND on
**     family 7); its usage trades LR_N for LR_O (and LR_A on family 7).
**   translateNzTypeToOz: D1, D2, E1, E2, NZ, NS, NP to B1, B2, C1, C2, OZ,
**     MS, MP; F-fragment types and QZ unchanged; any other type ends the
**     program.  translateOzTypeToNz: the reverse (F types unchanged).
*/
void lrMoveNzToOz(uint32_t block);
uint32_t translateNzTypeToOz(uint32_t type);
uint32_t translateOzTypeToNz(uint32_t type);

/*
** lrMoveFfNzToOz: in every logic cell holding the flip-flop and the N mux
** but neither gate, the flip-flop block's N-mux logic moved onto the O mux
** (lrMoveNzToOz) when the block is not frozen and its O mux is free for it
** (lrtBlockCanMoveNzToOz, on the block's usage without the flip-flops);
** the flip-flops' own ports (clock and other controls, data, outputs)
** keep their types.  The cell's usage becomes the OR of its blocks' again.
*/
void lrMoveFfNzToOz(void);

/*
** Capacities of the part: its own values, or on a part with a firm
** embedded block the chip database's cells outside the blank zone (LOGIC
** cells; BIDIR cells; BIDIR cells with a pin).  Non-bonded pads are the
** usable bidirectional pads less the bonded ones.
*/
uint16_t lrNumAvailLogicCells(void);
uint16_t lrNumAvailIos(void);
uint16_t lrNumAvailBondedIos(void);
uint16_t lrNumAvailNonBondedIos(void);
/* The non-bonded pads left free: lrNumAvailNonBondedIos less the BIDIR
   cells without a pin that a pad (usage 0x80 or 0x100) takes. */
int32_t lrNumFreePinlessIos(void);

/*
** Queries.
**   lrNetNumLoads: the net's load ports.
**   lrtNetDrivenByInputPad: a driver of the net belongs to an INPUT or a
**     CLOCK block.
**   lrtNetDriverRoutable: the net has a driver whose master port (the
**     first driver's) is routable.
**   lrtNetsAreReplicaPair: a replicated-net record pairs the two
**     chip-database nets, in either order.
**   lrqDbPortTerm: the chip-database terminal of a chip-database port,
**     through its first terminal-port link; none without one.
**   lrqDbTermPort: the chip-database port of a chip-database terminal,
**     through its first terminal-port link; none without one.
**   lrtBlockIsUnplacedFF: a LOGIC block using the flip-flop in no cell.
**   lrtPartIsFake: the current part's IsFake mark.
*/
uint16_t lrNetNumLoads(uint32_t net);
bool lrtNetDrivenByInputPad(uint32_t net);
bool lrtNetDriverRoutable(uint32_t net);
bool lrtNetsAreReplicaPair(uint32_t dbNetA, uint32_t dbNetB);
uint32_t lrqDbPortTerm(uint32_t dbPort);
uint32_t lrqDbTermPort(uint32_t dbTerm);
bool lrtBlockIsUnplacedFF(uint32_t block);
bool lrtPartIsFake(void);

#endif /* LR_LRCHECK_H */
