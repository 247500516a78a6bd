/*
** lrstrip.h -- the dead-logic strip of the optimizer network: a
** mark-and-sweep from the blocks the design keeps back through the logic
** their inputs depend on; every block and net not reached is destroyed.
*/
#ifndef LR_LRSTRIP_H
#define LR_LRSTRIP_H

#include <cstdint>

#define LR_DEBUG_STRIP 0x2u     /* lrDebugMask: log the blocks and nets the strip removes */
#define LR_NF_LIVE 0x400u       /* Net Flags: the strip's live mark */
#define LR_BF_LIVE 0x08u        /* Block Flags: the strip's live mark */
#define LR_DT_ANY 0x1FFu        /* Block DontTouch: the block is left as it is */

/*
** Stripping.  lrStripDeadLogic: the pads and other blocks that are not
** LOGIC or RAM, and the LOGIC and RAM blocks in a cell, are kept with the
** logic their inputs depend on: a net is followed back through the
** literals of its equation (to its first driver's block), or, when it has
** none or a driver with DontTouch bits, through the inputs of each
** driver's block that feed the driving fragment.  Every other block is
** destroyed, then every net not reached (GND and VCC stay) with its
** ports.  A root block's input port on no net ends the program with
** "lr: Port does not drive any net".
*/
void lrStripDeadLogic(void);

#endif /* LR_LRSTRIP_H */
