/*
** puselect.h -- the path analyzer's settings and the choice of path
** starts and stops.
**
** Selection works in two steps: the select operations set the StartSet
** and StopSet flags of nets by masks of their end-type bits (Net.EndType,
** the FW_END_* bits of fw/fwrundc.h), and puApplyStartStop turns the
** flags into the path analyzer's End records (pa/paends.h), which the
** path search reads.  The mark operations skip the flags and make the End
** records at once.  A net inside a firm embedded block (FirmZeb set,
** ConnectsFirm clear) is never selected by a mask.
*/
#ifndef PU_PUSELECT_H
#define PU_PUSELECT_H

#include <cstdint>

/* The settings puInit gives Options record 0 on every call. */
#define PU_MAX_PATHS 50           /* option "MaxPaths" of the path analyzer */
#define PU_DEFAULT_MIN_DELAY 1.0e6 /* MinDelay: no shortest path is ruled out */

/*
** Life.
**   puInit: starts the module with one Options record when it is not
**     open; gives record 0 the run settings (FindMax 1, MaxDelay 0,
**     MinDelay PU_DEFAULT_MIN_DELAY, ShowConstrained 1, CaseSensitive 0,
**     ClockTypesConstraint 0, Run 0); sets the path analyzer's "MaxPaths"
**     to PU_MAX_PATHS; runs the post-pack step (fwRunPostPackFN 0, 1, 0);
**     computes the net end types once per start of the chip database
**     (fwSetNetEndTypes while fpNetTypesChecked is clear, which it then
**     sets); and clears the four flags of every net and ZebNet.
**   puClose: closes the path analyzer, then the module when it is open.
*/
void puInit(void);
void puClose(void);

/*
** Marks.  For every net in list order: StartSet and StopSet cleared; a
** net whose end type meets the mask, and that lies outside a firm block
** unless includeFirm, gets StartSet (StopSet) and a path-start (stop) End.
*/
void puMarkStartNets(uint32_t mask, uint8_t includeFirm);
void puMarkStopNets(uint32_t mask, uint8_t includeFirm);

/*
** Selections.  The StartSet (StopSet) flag of every net that passes the
** start (stop) filters becomes value; the others keep theirs.  Filters:
** inside a firm block; an input-pad mask (0x2; stops: output-pad 0x4) on
** a net of the firm block's pads (0x400; 0x800) of a user firm-block
** design or the hard pads (0x200000; 0x400000) of a SERDES or processor
** part; no bit of the mask; for starts, the flip-flop mask on a net that
** also drives an output pad; the RAM mask on a net without driver, or
** read asynchronously from a RAM whose write clock is tied to VCC or
** GND; the arithmetic-block mask on a net without driver or whose driving
** cell is not in select mode 1.  While ClockTypesConstraint is on, value
** 1 only adds nets clocked by a net with StartClockTypesSet
** (StopClockTypesSet).
**   puSelectZebNetStarts, puSelectZebNetStops: on a user firm-block
**     design, StartSet (StopSet) of every ZebNet set to value.
**   puClearNetStartStop, puClearZebNetStartStop: StartSet and StopSet of
**     every net, of every ZebNet, cleared.
*/
void puSelectStartNets(uint32_t mask, uint8_t value);
void puSelectStopNets(uint32_t mask, uint8_t value);
void puSelectZebNetStarts(uint8_t value);
void puSelectZebNetStops(uint8_t value);
void puClearNetStartStop(void);
void puClearZebNetStartStop(void);

/*
** puApplyStartStop: the path analyzer's ends rebuilt from the flags: its
** ends, path list and ZebNet marks reset; each ZebNet's StartSet and
** StopSet marked; when a ZebNet was marked, the flip-flop and RAM
** outputs inside the firm block become starts (stops) as ZebNet starts
** (stops) were marked; then every net but VCC and GND with StartSet
** (StopSet) becomes a path start (stop).
*/
void puApplyStartStop(void);

#endif /* PU_PUSELECT_H */
