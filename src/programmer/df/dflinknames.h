/*
** dflinknames.h -- links by name and every link site of the part: the
** syntax of link names and the two wires a name leads to, the making of a
** temporary link (with temporary routes on wires that have none) so that
** any site can be programmed like a design link, its release, and the
** enumeration of every link site.
**
** Link names, matched in upper case: X/end1/end2 a cross link (end1 a
** channel end "H.n.t" or "V.n.t", end2 a horizontal channel end or a port
** end "cell.port"); P/H.n.t.c or P/V.n.t.c the pass link on track t of
** channel n at crossing channel c; P/cell.port the pass link from the port's
** wire to the next wire of its track.
**
** A site is an adjacency of two bundles, taken from the bundle of the lower
** id: parallel bundles (both or neither horizontal) pair each wire with the
** other's wire on its track, up to the first without one; crossing bundles
** give every pair of their wires.
*/
#ifndef DF_DFLINKNAMES_H
#define DF_DFLINKNAMES_H

#include <cstdint>
#include <utility>
#include <vector>

/* Names of the temporary nets of made-up routes. */
#define DF_TEMP_ROUTE1_NET "TempLink_route1"
#define DF_TEMP_ROUTE2_NET "TempLink_route2"

/*
** Lookup.
**   dfLinkByName: with previous none the link of the name (made up when the
**     part has none there; flag: it existed), none on any failure; with a
**     previous link the release of what the last lookup made up, none.
**     None at once on family 7.
**   dfFindLinkWires: the parser; false (warning DF1522) on a failure.
*/
uint32_t dfLinkByName(const char *name, uint32_t previous, bool *existed);
bool dfFindLinkWires(const char *name, uint32_t *wire1, uint32_t *wire2);

/*
** Temporary links.
**   dfFindOrMakeLink: the link between the wires' routes, making routes of
**     nets DF_TEMP_ROUTE1_NET / DF_TEMP_ROUTE2_NET and the link where
**     missing (the Info's bogus flags set); none on a failure.
**   dfFreeMadeUpLink: destroys what was made up and clears the flags.
*/
uint32_t dfFindOrMakeLink(uint32_t wire1, uint32_t wire2, bool *linkMade, bool *route1Made, bool *route2Made);
void dfFreeMadeUpLink(uint32_t link, uint32_t wire1, uint32_t wire2, bool linkMade, bool route1Made,
                      bool route2Made);

/*
** dfNextLink: the all-links enumeration, from the first site with previous
** none, else after the previous pair (whose made-up objects are released);
** flag: a link of the chip database; none after the last pair.
** dfWalkAllLinks: every link logged by name (the programmer section's
** switch "Dump linkNames" of fenx.ini, default false) or its data built;
** false when cancelled.
*/
uint32_t dfNextLink(uint32_t previous, bool *existed);
/* Ends the all-links enumeration early: the pair it holds, when made up, is released (a walk left at a made-up
   link would leave its link, routes and nets in the design). */
void dfEndLinkWalk(void);
std::vector<std::pair<uint32_t, uint32_t>> dfSiteWirePairs(uint32_t bund, uint32_t other); /* a site's pairs */

/*
** dfNextHalfColumnLink: the same over the sites of one half of a vertical
** channel: its bundles of the half (below), then the row bundles of the half
** channel by channel; a candidate's cross sites (unless passOnly) and its
** pass sites (in the column: to a bundle outside the half, or inside it with
** the higher id; in a row: to the higher id).  A column bundle is in the top
** half when StartIndex <= H/2, the bottom when StopIndex >= H/2; a row bundle
** starts at the column's number in a channel numbered <= H/2 (top) or >= H/2
** (bottom); H the part's horizontal channels.
*/
uint32_t dfNextHalfColumnLink(uint32_t previous, uint16_t vchan, bool top, bool passOnly, bool *existed);
bool dfWalkAllLinks(void);

/*
** dfSetHalfColumnPassBits: the sequencer's values reset, then the passes of
** the half of the vertical channel on: its bundles of the half (top:
** StartIndex <= H/2; bottom: StopIndex >= H/2, H the part's horizontal
** channels) and the bundles over its number in the rows of the half (top
** 0 to H/2, bottom H/2 to H - 1).
*/
void dfSetHalfColumnPassBits(uint16_t vchan, bool top);

#endif /* DF_DFLINKNAMES_H */
