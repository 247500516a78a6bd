/*
** lsroute.h -- routes and links of the chip file: the wire segments each
** net occupies (Route records on Wire records, joined by Link records),
** the route trees given to the nets of their ports, and the Link record
** behind every link name of the link section.
**
** Two kinds of working storage live only while one section is read: the
** route stack of the route section (the branch points of the route trees)
** and the three link grids of the link section (links by their tracks).
** lsReleaseRouteState frees both, whatever ended the load.
**
** Grids, with nH horizontal and nV vertical tracks, track indexes below
** the part's NumHTrack horizontal (the count nH when the part states none):
**   cross links: nH x nV, at horizontal index + (vertical index - NumHTrack)
**     x nH;
**   horizontal pass links: nH x NumVChan, at track index x NumVChan + the
**     smaller start index of the two bundles;
**   vertical pass links: nV x NumHChan, at (track index - NumHTrack) x
**     NumHChan + the smaller start index.
** An entry outside its grid is never entered and reads as none.
*/
#ifndef LS_LSROUTE_H
#define LS_LSROUTE_H

#include <cstdint>

/*
** Route section.
**   laAllocRouteStack: the route stack, 4 x (NumLCol + NumTopRRow +
**     NumBotRRow + NumLRow) entries, empty.
**   laPushRoute, laPopRoute: a branch point kept while a branch is read and
**     taken back at its end; a push beyond the stack is the reported error
**     "Route branches nest deeper than the route stack holds".
**   laBuildWireRoute: a new route without net on the wire; none for none.
**   laBuildRouteFromTrack: a route on the track's wire at the crossing
**     channel's number; no wire there ends the program with
**     "laBuildRouteFromTrack:No wire named %c.%u.%u.%u".
**   laBuildLink: a link of the first route (parent 1) and the second; none
**     when either is none.
**   laEndRoute: the stack freed, the abort flag cleared, the ports' route
**     trees given to their nets when the oldest route has none, the supply
**     router run (not in an embedded-block file or its detail routes), then every
**     route checked for a track ("The VRIX file has an incomplete route
**     section", reported) and the router's version recorded as 1 when it
**     has none.
**   laAssignPortRoutes: for every port of a signal net whose wire has a
**     route, the route tree reached from that route through the links
**     joins the port's net.
**   freeRoute: releases the route stack.
*/
void laAllocRouteStack(void);
void laPushRoute(uint32_t route);
uint32_t laPopRoute(void);
uint32_t laBuildWireRoute(uint32_t wire);
uint32_t laBuildRouteFromTrack(uint16_t track, uint16_t index, bool horizontal);
uint32_t laBuildLink(uint32_t route1, uint32_t route2);
void laEndRoute(void);
void laAssignPortRoutes(void);
void freeRoute(void);
uint32_t lsTrackWireAt(uint16_t track, uint32_t index);  /* wire at the crossing channel's number, or none */

/*
** Link section.
**   laIndexLinks: the three grids, every existing link entered.
**   laCrossLink, laCrossLinkVTrackPort, laCrossLinkHTrackPort: the cross
**     link of two tracks (a port stands for the track of its wire).
**   laHPassLink, laVPassLink: the pass link of a track at a channel number.
**   laBuildPassLink: a new link where a vertical and a horizontal track
**     cross, on the routes of the two wires there (made when missing); none
**     when a wire is missing; a wire whose route has a net ends the program
**     with "Encountered existing net route".
**   larLinkAttr: scaled resistance (x 10000, rounded), method, critical,
**     pair mark and multi-bit size of a link; a size above 3 ends the
**     program with "larLinkAttr: Invalid multi-bit size".
**   laAddProgLink: the link appended to the design's links to program; a
**     link with the pair mark makes the previous one's multi-bit size 1; a
**     link already listed stays where it is.
**   laEndLink: frees the grids.
*/
void laIndexLinks(void);
uint32_t laCrossLink(uint16_t vtrack, uint16_t htrack);
uint32_t laCrossLinkVTrackPort(uint16_t vtrack, uint32_t port);
uint32_t laCrossLinkHTrackPort(uint16_t htrack, uint32_t port);
uint32_t laHPassLink(uint16_t htrack, uint16_t chanNumber);
uint32_t laVPassLink(uint16_t vtrack, uint16_t chanNumber);
uint32_t laBuildPassLink(uint16_t vtrack, uint16_t htrack);
void larLinkAttr(uint32_t link, float resistance, uint16_t method, uint8_t critical, uint8_t pair,
                 uint16_t multiSize);
void laAddProgLink(uint16_t design, uint32_t link);
void laEndLink(void);

/*
** The embedded block's detail routes ("detail zeb" ... "detail zeb route").
**   lsDropFirmZebRoutes: every route marked FirmZeb leaves its bundle and
**     is destroyed.
**   lsMarkFirmZebRoutes: every route is marked FirmZeb.
*/
void lsDropFirmZebRoutes(void);
void lsMarkFirmZebRoutes(void);

/* Releases the route stack and the link grids (the end of every load). */
void lsReleaseRouteState(void);

#endif /* LS_LSROUTE_H */
