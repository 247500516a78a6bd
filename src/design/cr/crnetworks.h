/*
** crnetworks.h -- the clock router's model of the device's clock
** distribution: which bank serves a port, whether a port or a bank lies in
** a clock network, and the assignment of clock networks to the design's
** clock nets.
**
** A clock network (CNDesc) covers the horizontal channel numbers
** BoundIndexTop..BoundIndexBot and the vertical ones
** BoundIndexLeft..BoundIndexRight; inside it each bank (a segment of a
** vertical channel from its StartIndex) takes the clock on a column-clock
** track.  Networks are visited in id order.  A clock net is a net whose
** Clock is 1 or 3; its loads are its ports on input master ports, its
** driver its first port on an output master port.  The assignment keeps
** its results in module ClockRouter (crddr.h): the networks a net owns and
** each network's Used mark.
*/
#ifndef CR_CRNETWORKS_H
#define CR_CRNETWORKS_H

#include <cstdint>

/*
** Clock nets and their loads.
**   crIsClockNet: the net's Clock is 1 or 3.
**   crNetHasLoad: some port of the net is on an input master port.
**   isClockLoadCell: the cell's clock ports load a clock network (not an
**     embedded block, a PLL or a processor block).
*/
bool crIsClockNet(uint32_t net);
bool crNetHasLoad(uint32_t net);
bool isClockLoadCell(uint16_t cell);

/*
** Bank lookups (also the delay simulator's).
**   crGetPortBank: the bank of the port's cell; a RAM or arithmetic-block
**     cell takes the bank of the logic cell that its clock port reaches,
**     an embedded-block interface cell that of its peer's serial-link or
**     processor port, a serial-link cell that of the port itself.
**   crGetSerdesPortBank: the bank of the logic cell in the last row at the
**     port's logic column.
**   crGetSerdesMportChan: logic column of a serial-link clock port, by its
**     channel and name; ends the program with "crGetSerdesMportChan: Port
**     must be a Serdes clock port." for any other port.
**   crGetMipsMportChan: logic column of a processor clock port, by its name
**     or by the logic cell whose QC wire starts at the row of the port's
**     select wire; "crGetMipsMportChan: Port must be a Mips clock port."
**     when no column has one.
**   crPortUsesCNDesc: the port's position (x the number of its bank's
**     vertical channel; y by the IO cell's side, else its channel's number)
**     lies in the network's bounds.  An IO cell on no side is the error
**     "CR Fail crPortUsesCNDesc: IO not on a part side".
**   crBankInCNDesc: on family 1 the bank's channel lies in the network's
**     columns and its StartIndex is the top bound; on other families every
**     bank of an interior vertical channel, and one of the first or last
**     when the network has an HSCK wire.  A bank on a horizontal channel
**     never lies in one.
*/
uint32_t crGetPortBank(uint32_t port);
uint32_t crGetSerdesPortBank(uint32_t port);
uint16_t crGetSerdesMportChan(uint16_t mport);
uint16_t crGetMipsMportChan(uint32_t port);
bool crPortUsesCNDesc(uint32_t port, uint32_t cnd);
bool crBankInCNDesc(uint32_t cnd, uint32_t bank);

/*
** Assignment of clock networks.
**   crInitClockNetworks: starts module ClockRouter, sizes it to the chip
**     database (nothing owned, nothing used) and assigns networks to every
**     clock net; false when an HSCK-mux net found no free network (the
**     status line "CR: not enough clock networks to route net %s." and the
**     listing of the networks in the debug log).  The caller ends the
**     module.
**   findNetCNDesc: the network of the net's driving clock cell (an IO
**     driver's first network, else the first whose HSCK wire's port sits
**     on the driver's cell), none when there is none; a net without driver
**     ends the program with "CR: findNetCNDesc: No driver for net %s".
**   crClockNetWithoutNetwork: outside family 1, the first clock net with a
**     load whose driver gives it no network (no driver, or a cell that
**     holds none), which the assignment would end the program on; none
**     when every such net has its network.  Needs no module records.
**   netUsesCNDesc: a load of the net lies in the network; a network that is
**     owned or used already is the error "netUsesCNDesc: two clock nets
**     assign to same network".
** checkCNDescConflict: a used network that another net owns is the error
** below.  A network asked for by a second net is the error "Conflict in clock
** network assignments between %s & %s" (this net, the owner), raised with
** the global abort flag set.
*/
bool crInitClockNetworks(void);
void checkCNDescConflict(uint32_t net, uint32_t cnd);
uint32_t findNetCNDesc(uint32_t net);
uint32_t crClockNetWithoutNetwork(void);
bool netUsesCNDesc(uint32_t net, uint32_t cnd);

/* The position crPortUsesCNDesc last tested (for the listing). */
extern uint16_t crLastPortX;
extern uint16_t crLastPortY;

#endif /* CR_CRNETWORKS_H */
