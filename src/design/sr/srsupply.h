/*
** srsupply.h -- the supply router: what a loaded design ties to a fixed
** level.
**
** It runs once per chip-file load, after every route and link of the chip
** file exists, and works in the chip database only: it sets the nets of the
** inputs of unused logic gates and unused bonded bidirectional pads, gives
** every port on VCC or GND a route on its wire and a link to the route of
** an adjacent supply bund, ties the clock-enable shift wires of the clock
** banks, and then either the IO banks' reference wires (family 1) or the
** unused clock networks (families 2 to 6, after the clock router's network
** assignment).  Family 7 has its own router (srtarrox1.h).  What it builds
** belongs to the design like the routes and links of the chip file.
**
** Supply wire types (WireType of the bund's Mbund): VCC 16 HVCC and 18
** VVCC, GND 17 HGND and 19 VGND.  Setting a port's net writes its oNet
** only: no net's port list changes.  The cell's AndTied has a bit for each
** logic gate whose inputs the router tied (1 A, 2 B, 4 C, 8 D, 16 E,
** 32 F), which the chip-file writer reads.
*/
#ifndef SR_SRSUPPLY_H
#define SR_SRSUPPLY_H

#include <cstdint>

/* Wire types of the supply bunds and the free logic wires. */
enum {
    SR_WIRE_HLOGL = 4,   /* horizontal logic wire */
    SR_WIRE_HSHIFT = 7,  /* horizontal shift corridor */
    SR_WIRE_VCLOCK = 14, /* vertical column clock */
    SR_WIRE_HVCC = 16,   /* horizontal VCC supply */
    SR_WIRE_HGND = 17,   /* horizontal GND supply */
    SR_WIRE_VVCC = 18,   /* vertical VCC supply */
    SR_WIRE_VGND = 19    /* vertical GND supply */
};

/*
** The entry.  srSupplyRoute opens its own error frame: an error inside
** (the clock router's "Conflict in clock network assignments between %s &
** %s", raised with the global abort flag set, or "SR0100: Out of memory")
** is shown and ends the routing, what was made so far stays, and the load
** goes on.  So does an unused clock network's HSCK wire without GND
** neighbour ("tieOffClockHSCKWire: No adjacent tie-off", a device that
** lacks the tie-off: the chip file still opens).  Fatal conditions end the
** program: a port on VCC or GND with no adjacent supply
** ("findPortSupplyRoute: Port %s.%s has no %s adjacency"), an illegal
** UnusedIO value, a clock track or wire missing at a bank, a bank's shift
** wire or an IO bank's reference wire without the supply they are tied to.
** The setting OldSupplyRouter ("Debug" section of fenx.ini, default FALSE)
** skips the ties of unused cells with the warning "Using old supply router
** - compatibility mode".
** A tie the chip file's own routes stand in the way of (the port's wire
** routed already) is the file's fault, not the program's: it ends the
** routing, and srFileFault gives its text ("" when none) for the loader
** to refuse the file with.
*/
void srSupplyRoute(void);
const char *srFileFault(void);
/* Ends the supply routing with the text as srFileFault. */
[[noreturn]] void srRaiseFileFault(const char *text);
/* A new route of the net on the wire; a wire routed already is the file fault "dbBuildRoute: Wire already has route". */
uint32_t srBuildRoute(uint32_t net, uint32_t wire);

/*
** srRestore: the undo of the ties of unused cells.  Each gate of a logic
** cell whose outputs have no net and whose inputs still hold the router's
** pattern goes back to its master ports' default nets; the inputs of every
** unused bonded bidirectional pad too; every cell's AndTied becomes 0.
** Routes and links are the caller's (r2Restore deletes them first).  Run
** twice it gives the result of once.
*/
void srRestore(void);

/*
** Steps shared with the first family's router and the tests.
**   isUnusedBidirPad: a BIDIR cell that no block uses and that is bonded to
**     a pin.
**   findPortSupplyRoute: the route of the first bund adjacent to the port
**     wire's bund with the net's supply type (made on the bund's first wire
**     when it has none).
**   bankIsUsed: the bank's column-clock wire of the network has a route.
**   tieOffClockHSCKWire: an unused network's HSCK wire on GND, linked to
**     the adjacent GND supply.
**   preProcessUnusedBidirPad: the inputs I1, I2, IE of an unused pad by
**     the router tool's UnusedIO option ("0", "1", "Z", any case).
*/
bool isUnusedBidirPad(uint16_t cell);
uint32_t findPortSupplyRoute(uint32_t port, uint32_t net);
bool bankIsUsed(uint32_t bank, uint32_t cnd);
void tieOffClockHSCKWire(uint32_t cnd);
void preProcessUnusedBidirPad(uint16_t cell);
void srZebRoutePontrelModule(void);

/*
** Checks and undo with no caller in the load, kept for debugging a design.
**   srUnrouteZebPontrelModule: undoes srZebRoutePontrelModule: each ROM
**     wire's route is deleted with its link, and the supply route it was
**     linked to once no link is left on it.
**   checkBidirPadTies: every unused bonded bidirectional pad holds the ties
**     of the design's UnusedIOTieOff (0 "0", 1 "1", 2 "Z"; another value
**     is not checked); a port off its level is an assertion naming it
**     ("dboNetPort(I1) == NETVCC").
*/
void srUnrouteZebPontrelModule(void);
void checkBidirPadTies(void);

/* The router tool's UnusedIO option (tool type 4), as it stands. */
const char *srUnusedIOValue(void);

#endif /* SR_SRSUPPLY_H */
