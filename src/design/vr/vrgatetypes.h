/*
** vrgatetypes.h -- clock-pad gate types and the moves of loads between a
** clock pad's clock net and its hi-drive net.
**
** A clock pad drives two networks: its IC output the global clock network
** of its cell, its IZ output an ordinary hi-drive network.  After
** placement each load goes on the network that can serve it: loads a
** clock net cannot serve move to the pad's hi-drive net, and the loads of
** a hi-drive net that the pad's clock network can serve move to the clock
** net.  A pad gate lacking the output a move needs gets a new gate type of
** the CLOCK master cell with that terminal.  Also the gate-type operations
** the verifier's transforms share: building, copying with equivalent
** clock ports, re-pointing terminals, unique names.
*/
#ifndef VR_VRGATETYPES_H
#define VR_VRGATETYPES_H

#include <cstdint>

/*
** Unique names: the base when free, else the first free "%s_%u" with 0,
** 1, 2 ...; among gate types, nets, or the terminals of one gate type.
** Each result stays in a static buffer of its own until the next call.
*/
const char *uniqueMgateName(const char *base);
const char *uniqueNetName(const char *base);
const char *uniqueMtermName(uint16_t mgate, const char *base);

/*
** Gate types.
**   vrBuildMgate: a gate type (vrNewMgate) of the name on the master cell.
**   findEquivClockMport: the part's master port that stands for the port
**     on the other pad type (family type 1: CLOCK and HWCLOCK; others:
**     INPUT and CLOCKB to CLOCK, and CLOCK to itself with keepClock, else
**     its IP and IC to CLOCKB); none when the part lacks it; a port the
**     table does not know ends the program with "findEquivClockMport:
**     Unknown mport type".
**   vrCloneMgateMterms: the source's terminals built in the target, each
**     suggestion replaced by its equivalent; false at the first port
**     without one.
**   relinkGateTerms: terminals pointing at another gate type's terminals
**     re-pointed at the same-named terminals of the gate's own type.
**   transferGateTerms: each terminal of from on a net is replaced on that
**     net by a new terminal of to for the same-named terminal of to's type.
*/
uint16_t vrBuildMgate(const char *name, uint16_t mcell);
uint16_t findEquivClockMport(uint16_t mport, bool keepClock);
bool vrCloneMgateMterms(uint16_t source, uint16_t target, bool keepClock);
void relinkGateTerms(uint16_t gate);
void transferGateTerms(uint16_t from, uint16_t to);

/*
** Pad gates.
**   vrConvertPadGateType: an INPUT pad gate on a CLOCK cell gets the type
**     "IN2CKPAD" ("INote: Gate .%s placed on the high-drive network of a
**     clock pad"), a CLOCKB gate on a CLOCK cell "CLKB2CLK" ("INote: Gate
**     .%s converted from ZEB-only clock pad to regular clock pad"); a cell
**     in the blank zone outside a firm design in design mode is left
**     alone.  True when the gate got a new type.
**   makeClockPadGate: the gate on a "CKTPAD" type of the CLOCK master
**     cell, with an IZ terminal; the IZ terminal, none on failure.
**   moveClockInputs: the loads of the net that the pad's other network
**     should serve move to that network's net (made when missing); the
**     other net when something moved, else none.
**   vrMoveClockNets: for every net: incompatible loads of a clock net go
**     to the hi-drive net ("NWarning: Incompatible inputs moved from clock
**     net .%s to hi-drive net .%s"), clock loads of a hi-drive net of one
**     pad to the clock net ("NWarning: Clock inputs moved from hi-drive net
**     .%s to clock net .%s"); both nets surveyed again.
*/
bool vrConvertPadGateType(uint16_t gate);
uint32_t makeClockPadGate(uint16_t gate);
uint32_t moveClockInputs(uint32_t net, bool toHidrive);
void vrMoveClockNets(void);

/* True when the master port can stay on a clock net of the class (1 or 3). */
bool vrPortClockCompatible(uint16_t mport, uint8_t clockClass);

#endif /* VR_VRGATETYPES_H */
