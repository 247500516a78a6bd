/*
** lrrip.h -- the cleanup at the end of technology mapping: nets whose
** function is a constant are rewired to the GND or VCC net (the constant
** carried forward through the blocks they feed), logic blocks that only
** pass one net on are removed by merging their two nets, and what no
** output of the design depends on is stripped.
*/
#ifndef LR_LRRIP_H
#define LR_LRRIP_H

#include <cstdint>

#include "lr/lrstrip.h"

/* Debug bits of lrDebugMask read here. */
#define LR_DEBUG_RIPS 0x1u  /* log the constant and buffer rips */

/* Marks and protections. */
#define LR_NF_NO_RIP 0x01u      /* Net Flags: left alone on a part with a user firm block */
#define LR_NF_CARRIED 0x04u     /* Net Flags: carried from a removed buffer's output net */
#define LR_DT_NO_CONST 0xC0u    /* Block DontTouch: the driver keeps a constant output */

/*
** Ripping.  lrRipLogic: every net in list order whose equation is the
** constant 0 or 1 and that may be ripped (not GND or VCC, not protected,
** no load on an IOCONTROL block, every driver a logic block's
** combinational output without DontTouch 0xC0) loses its drivers (the
** block when it has no other output) and hands its loads to the GND or
** VCC net, the loads' blocks getting their output equations rebuilt and
** their output nets ripped in turn; then every block without DontTouch
** bits that is a needless buffer (a logic block without the flip-flop
** whose one output net's equation is one plain literal of another net,
** not both nets with several loads, not protected, not an embedded
** block's input buffer, not on a clock net of class 4) is removed, its
** output net's ports moving onto its input net (the other way when only
** the output net stands on a chip-database net); then lrStripDeadLogic.
*/
void lrRipLogic(void);

#endif /* LR_LRRIP_H */
