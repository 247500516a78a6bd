/*
** crclock.h -- the clock router's full pass over a placed design: every
** clock net routed from each load to the column-clock wire of the load's
** bank, the HSCK wires of the networks linked to their VSCK spines
** (families 2 to 6), the select inputs of the networks' mux cells tied and
** HSCK-mux clocks moved and replicated (family 1), and with the router's
** "Debug" option a check that every load reaches a clock track.
**
** The pass starts and ends module ClockRouter (crddr.h) itself; the bank
** routes it keeps there live for one net at a time.  The changes (routes,
** links, select nets, moved blocks, replica nets "%s_%d") stay in the chip
** database; crUndoClockMuxes merges the replicas back.
*/
#ifndef CR_CRCLOCK_H
#define CR_CRCLOCK_H

#include <cstdint>

/*
** The pass.  crClockRoute: 0 when done; 1 when the network assignment
** found too few networks or an error ended the pass (the module is ended
** either way).  Device faults end the program with the texts of the
** steps ("CR: connectPortToNet: Cell without owner bank", "Port %s on cell
** %s not routed for clock net %s." ...).
*/
int16_t crClockRoute(void);
void crUndoClockMuxes(void);

/*
** Steps of the pass, on the networks the assignment gave.
**   connectPortToNet: the load's route linked to its bank's column-clock
**     route, directly or through a horizontal clock stub.
**   buildBankClockRoute: the bank's column-clock route of the net (made
**     once per net and bank).
**   connectPortToDclockNet: a dedicated clock's load reaches the bank's
**     wire through hard connections; only routes are made (family 1).
**   connectPLLFeedbackLineToNet: the PLL's feedback bank gets the net's
**     column-clock route (family 1).
*/
void connectPortToNet(uint32_t port, uint32_t net);
uint32_t buildBankClockRoute(uint32_t bank, uint32_t cnd, uint32_t net);
void connectPortToDclockNet(uint32_t port, uint32_t net, uint32_t cnd);
void connectPLLFeedbackLineToNet(uint32_t net);
/*
**   clearBankClockRoutes: every bank's column-clock route forgotten (none),
**     before the next net is routed.
**   findAdjVsckWire: the first wire of the first bund adjacent to the HSCK
**     wire's bund whose wire type is VSCK (31); none.
*/
void clearBankClockRoutes(void);
uint32_t findAdjVsckWire(uint32_t hsckWire);

/*
** The routing check.  routeReachesClockTrack: the route reaches a VCLOCK or
** VCLOCK2 wire (or, for a dedicated clock on family 1, a free VDCLOCK wire)
** through its links and hard connections, never back to the route it came
** from; routes are walked once, so a route graph with a cycle ends.
*/
bool routeReachesClockTrack(uint32_t net, uint32_t route, uint32_t fromRoute);
void checkClockNetRouted(uint32_t net);

#endif /* CR_CRCLOCK_H */
