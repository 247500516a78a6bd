/*
** srtarrox1.h -- the supply router of family 7.
**
** Every routing channel of this family carries its own VCC and GND supply
** bunds, so a port is tied by a route on its wire and a link to the supply
** route of the channel that serves its cell: a logic cell the vertical
** channel right of its column, an IO cell the channel of its side.  On part
** type 7 logic cells of the lower half of the rows use the channel's second
** supply segment.  The router links every port on VCC or GND, ties the
** inputs of unused logic gates (to VCC and GND in turn, without changing
** the ports' nets), gives unused bonded pads of a placed design the levels
** of the UnusedIO option, and ties each bank's two clock-enable wires to
** VCC when the bank's column-clock wire is routed, else to GND (not on part
** type 4).
*/
#ifndef SR_SRTARROX1_H
#define SR_SRTARROX1_H

#include <cstdint>

/* Part types of the family with their own rules (the part's Type). */
enum {
    SR_PART_T12X16 = 4, /* t12X16: no clock enables */
    SR_PART_T24X32 = 7  /* t24X32B and t24X32C: second supply segment, second HSHIFT corridor */
};

/*
** srRouteTarrox1: runs inside srSupplyRoute's error frame.  A channel that
** serves a cell but lacks the supply bund the cell needs ends the program
** naming the channel ("connectPortToChanSupply: %s channel %u has no %s
** supply"), as do the device faults of the clock enables.
*/
void srRouteTarrox1(void);

/* The channel that serves the cell ("sroChanCell: unknown side" for an IO cell on no side). */
uint16_t sroChanCell(uint16_t cell);

/* The corridor's first bund (in its bund list) whose StartIndex..StopIndex covers the index; none. No caller in
   the router; kept for finding a corridor's bund by position. */
uint32_t findCorrBundAtIndex(uint16_t corr, uint16_t index);

#endif /* SR_SRTARROX1_H */
