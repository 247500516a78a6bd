/*
** dbgeom.h -- routing geometry queries and the wire-crossing rules.
**
** The routing fabric is a grid of horizontal (Orientation 2) and vertical
** (Orientation 1) channels.  A channel holds corridors of tracks, each
** track is cut into wires, and the wires of a channel that lie side by side
** between the same crossing-channel indexes form a bundle (Bund) whose type
** (Mbund) fixes the wire type and each member wire's offset (Mwire.Offset).
** Links join wires; a route is a net's use of one wire, and a net's routes
** form a tree joined by links.
**
** The queries find channels, bundles, tracks and wires by number, index and
** orientation, the net of a route, and the wire a vertical wire meets in a
** horizontal bundle and the reverse.  Each lookup returns a record id or
** none (all bits set) when nothing matches.
**
** Crossing rules by family type of the current part: family 1 follows the
** connection records alone; families 2, 4 and 5 the third-family rule (the
** wires of both bundles ordered by offset, position for position); all
** others (3, 6, 7, and 0 without a part) the second-family rule (end wires
** only).  Both rules meet the wires in opposite order, except in vertical
** channel 0 with the second clock wire types (HCLOCK2 on the horizontal
** side, VCLOCK2 on the vertical side), where they meet in the same order.
** The rules rely on distinct wire offsets of at least 1 within a bundle, and
** on at most six wires in a bundle that takes part in a third-family
** crossing.
*/
#ifndef DB_DBGEOM_H
#define DB_DBGEOM_H

#include <cstdint>

/* Wires a third-family crossing orders per bundle. */
#define DB_BUND_MAX_WIRES 6

/* First channel (class order) of the number and orientation. */
uint16_t dbqChanNumberOrient(uint16_t number, uint8_t orientation);
/* The channel's bundle with the ChanIndex. */
uint32_t dbqBundChanIndex(uint16_t chan, uint16_t index);
/* The bundle of the ChanIndex in the channel of the number and orientation. */
uint32_t dbqBundNumberOrientIndex(uint16_t number, uint8_t orientation, uint16_t index);
/* The track of the ChanIndex among the tracks of the channel's corridors. */
uint16_t dbqTrackChanIndex(uint16_t chan, uint16_t index);
/*
** Track of a device-wide track index: the channels of the orientation are
** counted in number order.  Exits "dbqTrackIndexOrient: Track goes beyond
** the last horizontal channel" (resp. vertical) and "dbqTrackIndexOrient:
** No orientation specified".
*/
uint16_t dbqTrackIndexOrient(uint16_t index, uint8_t orientation);
/* The bundle's wire whose offset (Mwire.Offset) is the given one. */
uint32_t dbqWireBundOffset(uint32_t bund, uint16_t offset);
/* The bundle's wire on the track. */
uint32_t dbqWireBundTrack(uint32_t bund, uint16_t track);
/* The track's wire whose bundle covers the crossing index. */
uint32_t dbqWireTrackIndex(uint16_t track, uint16_t index);
/* The bundle's adjacency record toward the other bundle. */
uint32_t dbqAdjBundBund(uint32_t bund, uint32_t otherBund);
/*
** Programmable links of the device, counted from the bundle adjacencies:
** each adjacent pair once (from the bundle of the smaller id).  Bundles
** whose channels differ in orientation cross and give one link per pair of
** their wires; parallel bundles pair their wires in list order, and every
** wire of the smaller-id bundle left without a partner gives the warning
** "Mismatched pass adj bundles" and no link.
*/
uint32_t fwCountAllLinks(void);
/* The first link below the route whose other end is the other route. */
uint32_t dbqLinkRouteRoute(uint32_t route, uint32_t otherRoute);
/* The wire's connection record to the other wire. */
uint32_t dbqConnectionWireWire(uint32_t wire, uint32_t otherWire);

/*
** Net of a route: the net of the first port reached through the route tree
** (the route's own wire first, then each link's other end, never back to
** the route the walk came from); none when no port is reached.
*/
uint32_t dbqNetRoute(uint32_t route);
uint32_t dbqNetRouteFrom(uint32_t route, uint32_t fromRoute);

/*
** Crossings.  hBund must lie in a horizontal channel and the other wire's
** bundle in a vertical one (and the mirror for the V queries), else the
** program ends with "<function name> - incorrect bund!".
*/
uint32_t dbqHWireHBundVWire(uint32_t hBund, uint32_t vWire);
uint32_t dbqVWireVBundHWire(uint32_t vBund, uint32_t hWire);
uint32_t dbqT2HWireHBundVWire(uint32_t hBund, uint32_t vWire);
uint32_t dbqT2VWireVBundHWire(uint32_t vBund, uint32_t hWire);
uint32_t dbqT3HWireHBundVWire(uint32_t hBund, uint32_t vWire);
uint32_t dbqT3VWireVBundHWire(uint32_t vBund, uint32_t hWire);

/*
** Wires of a bundle by offset.  dbgBundEndWires gives the wires of lowest
** and highest offset (ties to the later wire; none for an empty bundle).
** dbgBundWiresByOffset fills wires[] in rising or falling offset order, at
** most DB_BUND_MAX_WIRES (the first six in that order), the rest none.
** The Above/Below queries give the wire of the next larger / smaller offset.
** findIndex gives the position of the offset among the six wires; an offset
** not among them ends the program with "findIndex: Invalid index".
*/
void dbgBundEndWires(uint32_t bund, uint32_t *lowWire, uint32_t *highWire);
void dbgBundWiresByOffset(uint32_t bund, uint32_t wires[DB_BUND_MAX_WIRES], bool rising);
uint32_t dbqBundWireAboveOffset(uint32_t bund, uint16_t offset);
uint32_t dbqBundWireBelowOffset(uint32_t bund, uint16_t offset);
uint16_t findIndex(const uint32_t wires[DB_BUND_MAX_WIRES], uint16_t offset);

#endif /* DB_DBGEOM_H */
