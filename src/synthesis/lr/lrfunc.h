/*
** lrfunc.h -- the functional check at the end of an optimizer run: the
** design's nets must still compute what the gate-level netlist gave them.
**
** The check builds the network of the design's gates, keeps every net's
** equation as its reference (Net fOriginalEqu), builds the network again
** from the chip database's blocks (the packing the write-back left) and
** compares, net by net, the two functions expanded back to common
** boundaries: flip-flop outputs and visible nets (a chip-database net with
** a terminal and a block port, Net Flags 0x400).  The nets of a
** duplicated-net pair (the optimizer's DNP records, copied from the chip
** database's) are expanded through even when visible.  A difference ends
** the program, or is a warning when the debug mask is not 0.
*/
#ifndef LR_LRFUNC_H
#define LR_LRFUNC_H

#include <cstdint>

#define LR_NF_VISIBLE 0x400u   /* Net Flags: the expansion stops at the net */
#define LR_NF_EXPANDING 0x40u  /* Net Flags: the net's equation is being expanded */
#define LR_DEBUG_NON_EXPANDED 0x1u /* lrDebugMask: report the non-expanded equations too */

/*
** Duplicated-net pairs.
**   lrBuildNetDnps: an optimizer DNP for every chip-database DNP, its
**     OrigNet and CopyNet the optimizer nets of the pair's chip-database
**     nets (none where there is no such net).
**   lrtNetIsDnpOrig / lrtNetIsDnpCopy: the net is the OrigNet / CopyNet of
**     some DNP record.
*/
void lrBuildNetDnps(void);
bool lrtNetIsDnpOrig(uint32_t net);
bool lrtNetIsDnpCopy(uint32_t net);

/*
** The check.
**   lrCheckFunction: the whole check, between its own lrInit and lrClose.
**   checkPorts: every port on a net's input or output list names the net;
**     else "lr: checkPorts: bad input port" / "lr: checkPorts: bad output
**     port".
**   checkNet: compares one net (see above); "lr: checkNet: incorrect
**     function implemented on net %s", or that text without "lr: " as a
**     warning when lrDebugMask is not 0.
**   lrExpandNetEqu: a new equation, the equation expanded through its
**     fanin nets (their reference equations when ref is true, else their
**     current ones); flip-flop outputs, visible nets outside the DNP
**     records and the nets already being expanded stay variables.
**   lrExpandEquThrough: the same expansion, the visible nets expanded
**     being those expandVisible accepts.
*/
void lrCheckFunction(void);
void checkPorts(void);
void checkNet(uint32_t net);
uint32_t lrExpandNetEqu(uint32_t equ, bool ref);
uint32_t lrExpandEquThrough(uint32_t equ, bool ref, bool (*expandVisible)(uint32_t net));

/*
** Flip-flop outputs.
**   lrtOutOfFfWithUClock: the net's value comes from a flip-flop that is
**     never clocked: a QZ driver whose block has no QC port, or one on no
**     net or a constant net (on family type 1 isOutOfFfWithUClockOrlo).
**   isOutOfFfWithUClockOrlo: a Q2Z driver always; a QZ driver whose clock
**     (QC or DCLK, as its clock select's tie-off chooses) is absent, on no
**     net or on a constant net; an unreadable clock select ends the
**     program with "lr: isOutOfFfWithUClockOrlo: clock select line not
**     tieHi or tieLo".
**   lrtNetDrivenByFf: a terminal of the net's chip-database net suggests a
**     flip-flop output (Q2Z, QZ, the pads' IQQ, IQ, OQQ, the input and
**     clock pads' IQ); false for no net or one without chip-database net.
*/
bool lrtOutOfFfWithUClock(uint32_t net);
bool isOutOfFfWithUClockOrlo(uint32_t net);
bool lrtNetDrivenByFf(uint32_t net);

#endif /* LR_LRFUNC_H */
