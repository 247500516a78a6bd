/*
** lrfanout.h -- bounding the fanout of the optimizer's nets during the
** write-back: fanout buffers, net duplication, and the repair of the two
** flip-flops of one logic cell whose clock and control inputs differ.
**
** Buffer insertion splits every eligible net whose loads (its input ports)
** exceed the limit: buffer blocks, one logic-cell fragment each (A, F, O
** or N), sit on the net and take part of its loads over on new nets named
** "<base>_LRBUF<n>".  Net duplication copies the driving LOGIC block of a
** net marked for it (Net Flags 0x800) and moves the loads beyond the net's
** own FanoutLimit to the copy's new net, recording the pair in the chip
** database.  Settings, ini section "logic optimizer": buffer (boolean,
** TRUE), bufferFanoutLimit (integer, 10), lrBufferDebug (integer, 0: a
** non-zero value writes the buffering's debug lines to the log).
*/
#ifndef LR_LRFANOUT_H
#define LR_LRFANOUT_H

#include <cstdint>

#define LR_NF_DUPLICATE 0x800u  /* Net Flags: duplicate the net (constraint file) */
#define LR_PF_ON_BUFFER 0x01u   /* Port Flags: a buffer's input on the net it buffers */
#define LR_DBNF_NO_BUFFER 0x02u /* chip-database Net Flags: the net is not to be buffered */

/*
** Buffer insertion.
**   lrBufferHighFanoutNets: with buffer true, while the net buffered last
**     made progress and some eligible net is over the limit, buffer every
**     eligible net over it (its FanoutLimit the limit meanwhile); then log
**     "Total number of buffers = %d\n" and repair the flip-flop controls.
**     A limit below 1 warns "bufferFanoutLimit %d is below 1: no fanout
**     buffers inserted" in place of the buffering (the total line and the
**     repair follow).
**   lrBufferNet: buffer one net at the limit; false when a buffer found no
**     site (the net stays over the limit), and at a limit of 0, which
**     buffers nothing.
**   lrtNetBufferable: the net is eligible: not GND or VCC; its chip-database
**     net, if any, not marked not-to-buffer, of clock class 0 or 2, and,
**     with a user firm block, not firm unless it connects to the firm block.
*/
void lrBufferHighFanoutNets(void);
bool lrBufferNet(uint32_t net, uint16_t limit);
bool lrtNetBufferable(uint32_t net);

/*
** Fanout report: the log line "fanout of net %s = %d limit = %d\n" for
** every net whose loads exceed its FanoutLimit.
*/
void lrReportHighFanoutNets(void);

/*
** Net duplication (the caller runs it only while duplication is pending and
** the constraint file switched it on): every net marked 0x800 over its
** FanoutLimit, neither GND nor VCC, of a chip-database clock class other
** than 1 and 3, driven by a LOGIC block, gets a copy of that block driving
** a new net that takes the loads beyond the limit.  A flip-flop output
** (QZ, Q2Z) is only logged; the first net without room for the copy warns
** and ends the duplication.
*/
void lrDuplicateNets(void);

/*
** Flip-flop control repair: in a cell using both flip-flops, the first
** control input (RST, CLKSEL, DCLK, QS, QC, QR) that the two blocks have
** on different nets sends the Q2 block (or, when it is fixed, the Q block)
** to a new logic cell while one is available; with none, the Q2 block's
** differing controls move to the Q block's nets.  Two fixed blocks: the Q2
** block's input moves to the Q block's net and the comparison goes on.
*/
void lrRepairFfControls(void);

#endif /* LR_LRFANOUT_H */
