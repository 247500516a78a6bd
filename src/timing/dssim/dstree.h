/*
** dstree.h -- the RC tree of one routed net.
**
** The tree is built route by route from a root route.  Each route becomes
** capacitor nodes and resistor edges from the parasitic components
** (parcoms) of its master bundle, one per grid position it spans; the
** routes met through the simulator's links hang below the node at the
** position where the link meets the route; the node of each load port is
** marked with the port.  A route's own nodes are made before the routes
** below it, and a node's parent before the node, so every parent has a
** smaller id than its children (the solver relies on it).
**
** Positions along a route count from its StartIndex: a route spans the
** positions 0 to StopIndex - StartIndex, one per parcom.  A route holds at
** most DS_MAX_POSITIONS of them.  The routes of a net form a tree; a link
** that leads back to a route already in the tree is left out of it.
*/
#ifndef DSSIM_DSTREE_H
#define DSSIM_DSTREE_H

#include <cstdint>

#define DS_MAX_POSITIONS 128  /* positions of one route's slot array */

/* The nodes of one route by position, DS_NONE where none. */
struct dsSlots {
    uint32_t node[DS_MAX_POSITIONS];  /* Cap id at each position */
};

/*
** dsBuildNetModel: the tree from the root route (dsBuildRouteTree without
** a parent link), the current driver's parasitic added to node 0
** (dsAddDriverCap: CapL and CapN of its PCap parcom) and the scaling for
** parallel drivers (dsScaleForDrivers: nodes 0 and 1 multiplied by the
** number of drivers, the first resistor below each divided by it).
*/
void dsBuildNetModel(uint32_t rootRoute, uint16_t drivers);
void dsAddDriverCap(void);
void dsScaleForDrivers(uint16_t drivers);

/*
** dsBuildRouteTree: the route's nodes and those of the routes below it;
** the result is the node at the route's tap (the position of the parent
** link, or the driver's position on the root route).
** buildRouteModelNonLinear: the route's own nodes into the slots.  A span
** that differs from the master bundle's parcom count ends the program
** ("buildRouteModelNonLinear: Incorrect number of parasitic ... components
** for %s mbund in the TEC file"); a route of more positions than the
** slots hold, or a tap outside the route, is an error.
** buildPIModelForPortRoute: a port route as two nodes joined by the first
** parcom's resistance (tap 0: the port at position 1; tap 1: the driver
** at position 1); another tap ends the program with
** "buildPIModelForPortRoute: invalid tapPosition %u".
** getOrlendClockTap: the tap of a family-1 clock route at the column of
** its clock network's mux cell.
*/
uint32_t dsBuildRouteTree(uint32_t route, uint32_t parentLink);
void buildRouteModelNonLinear(dsSlots *slots, uint32_t route, int32_t tap, uint32_t parentLink);
void buildPIModelForPortRoute(dsSlots *slots, uint32_t route, int32_t tap);
int32_t getOrlendClockTap(uint32_t route);

/*
** Helpers the builder and the runs share.
**   dsLinkOtherRoute: the route at the link's other end.
**   dsLinkIsCollinear: both routes in channels of the same orientation
**     class (horizontal, or not).
**   dsLinkPosition: where the link meets the route: for a crossing the
**     other route's corridor index held to the route's span; along the
**     route its last position when the route starts before the other one,
**     else 0.
**   dsLinkPathRes: the link's resistance, plus the wire ends of both
**     routes when they are collinear.
**   dsRouteTap: the position of the parent link; on the root route 1, or
**     for a clock route its clock tap.
**   dsRouteIsVClock: the route lies on a VCLOCK or VCLOCK2 wire, or on a
**     VDCLOCK wire without a port.
**   dsFirstRouteLink, dsNextRouteLink: the route's links, its first list
**     (links whose first route it is), then its second list; none at the
**     end.
*/
uint32_t dsFirstRouteLink(uint32_t route);
uint32_t dsNextRouteLink(uint32_t route, uint32_t link);
uint32_t dsLinkOtherRoute(uint32_t link, uint32_t route);
bool dsLinkIsCollinear(uint32_t route, uint32_t other);
int32_t dsLinkPosition(uint32_t route, uint32_t link);
double dsLinkPathRes(uint32_t route, uint32_t link, int32_t tap);
int32_t dsRouteTap(uint32_t route, uint32_t parentLink);
bool dsRouteIsVClock(uint32_t route);

/* The position of the last link visited while the current route was
   surveyed (the family-1 port model reads it). */
extern int32_t dsLastLinkPosition;

#endif /* DSSIM_DSTREE_H */
