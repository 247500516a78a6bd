/*
** cfpins.h -- the checks behind the pin, pad and IO-attribute statements:
** placing a net's pad gate (or a named gate) on a package pin, a pad's
** slew, weak pull-down and IO standard, a bank's IO standard, and the
** placement of a list of nets on a range of IO cells.
**
** A placement is applied only where it does not move a pad that the tools
** or an earlier constraint already fixed.  An electrical option may change
** until the router has run (a bank standard: the placer); afterwards only
** the value the routed design ties its select input to is accepted.
** Refusals are warnings (cfWarning, or the utility warning where said).
*/
#ifndef CF_CFPINS_H
#define CF_CFPINS_H

#include <cstdint>

/* Weak pull-down values (Gate.PullDown) as the statement gives them. */
#define CF_PULLDOWN_ON 1  /* TRUE */
#define CF_PULLDOWN_OFF 2 /* FALSE */

/*
** The pad terminal of a net: its first term (list order) whose master
** terminal suggests the pad pin of BIDIR, CLOCK, INPUT, CLOCKB, HWCLOCK or
** IOCONTROL (their IP ports, in that order);
** none without one.
*/
uint32_t cfNetPadTerm(uint32_t net);

/*
** Placement.  cfPlacePin: the pad gate of the named net (gateName 0) or
** the named gate (1) onto the pin's IO cell; fixed and user-fixed.
** cfPlacePadRange: the list's nets, in list order, onto the IO cells from
** the first name's number to the second's (downwards when the first is
** the larger).  cfPortListSize: the members of a list.
*/
void cfPlacePin(uint16_t pin, uint32_t nameSym, int gateName);
void cfPlacePadRange(uint16_t list, const char *firstCell, const char *lastCell);
uint32_t cfPortListSize(uint16_t list);

/* IO attributes of a net's pad gate, and a bank's standard. */
void cfSetSlew(uint32_t net, uint32_t slew);
void cfSetPullDown(uint32_t net, uint32_t value);
void cfSetPadStandard(uint32_t net, uint32_t standard);
void cfSetBankStandard(uint32_t bank, uint32_t standard);

/*
** The pin of the design's package of the name (exact); none when the
** design has no package, where the lookup would end the program.
*/
uint16_t cfDesignPin(const char *name);

/* A tool of the type has run (its Version is not 0); false without one. */
bool cfToolHasRun(uint32_t toolType);

#endif /* CF_CFPINS_H */
