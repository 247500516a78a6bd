/*
** dsmodels.h -- the device-wide data of a delay-simulator run: the grid
** position of every corridor, the span of every route along the grid, the
** electrical parameters of the part's family and one simulator Link for
** every place where two routes of a net meet.
**
** The grid: on families other than 7 a corridor's position is the Number
** of its channel and a route spans the StartIndex to StopIndex of its
** wire's bundle.  On family 7 a horizontal corridor's position is twice
** its channel's Number (plus one for the corridor of a logic cell's pins)
** and a route spans the positions of the crossing bundles it meets.
*/
#ifndef DSSIM_DSMODELS_H
#define DSSIM_DSMODELS_H

#include <cstdint>

/*
** The parameters setDsGlobals gives, by family:
**                       families 2 to 6   family 1
**   dsVmax (high level)       5.0         5.0, scaled by VCC / 5
**   dsVoltageStep (low ref.)  0.25        0.25, scaled by VCC / 5
**   dsVoltageScale            1.0         VCC / 5
**   dsHidriveRes              0.02        "HidriveRes"
**   dsRegularRes              0.035       "RegularRes"
**   dsNetDelayCorrection      1.0         "NetDelayCorrectionFactor"
** Family-1 values are the part's attributes (group "tool", name
** "DelayModeler"); a missing one takes its single-precision default by
** technology: VCC 2.5 (1.8 on 0.18 um), HidriveRes 0.035 (0.066),
** RegularRes 0.07 (0.086), NetDelayCorrectionFactor 0.832.  dsVmax and
** dsVoltageStep live with the driver model (ds/dscap.h); dsScaleVoltages
** multiplies both by dsVoltageScale.
*/
extern double dsVoltageScale;        /* factor on both voltage levels */
extern double dsHidriveRes;          /* high-drive link resistance, kilo-ohms */
extern double dsRegularRes;          /* regular link resistance, kilo-ohms */
extern double dsNetDelayCorrection;  /* factor on every family-1 delay */

#define DS_HARD_LINK_RES 0.002  /* kilo-ohms of a hard wire-to-wire joint */

/*
** dsInitModels: once per run, after the module's storage was reset: the
** Index of every corridor, the span of every route, setDsGlobals,
** dsScaleVoltages and dsBuildLinks, in this order.  A part of another
** family than 1 to 6 ends the program in setDsGlobals with
** "setDsGlobals : Unknown part family".
*/
void dsInitModels(void);

/* Grid position of a corridor (family 7: dsCorrIndexFamily7); 0 for a
   corridor in no channel. */
uint16_t dsCorrIndex(uint16_t corr);
uint16_t dsCorrIndexFamily7(uint16_t corr);
/* StartIndex and StopIndex of a route; on family 7 65535 and 0 when no
   crossing bundle meets it. */
void dsSetRouteSpan(uint32_t route);
void setDsGlobals(void);
void dsScaleVoltages(void);

/*
** Links.  dsBuildLinks: one Link per chip link whose two routes exist (in
** list order, not hard), then one hard Link for every route whose wire
** continues into a vertical wire with a route, or, for a wire in a
** horizontal channel, for every connection of the wire to a wire with a
** route (both routes of one net: assertion otherwise).  dsJoinRoutes
** makes one (a freed one first), in route 1's first list and route 2's
** second list, with its resistance.  dsLinkResistance: 0.002 for a hard
** joint, else the high-drive resistance when dsLinkIsHidrive, else the
** regular one.  dsLinkIsHidrive: both routes on express or quad wires
** (first Orlend generation: or IO-control wires), by the wire type of
** each route's corridor.
*/
void dsBuildLinks(void);
uint32_t dsJoinRoutes(uint32_t route1, uint32_t route2, uint32_t dbLink, uint8_t hard);
double dsLinkResistance(uint32_t link);
bool dsLinkIsHidrive(uint32_t link);

/* Geometry of a route shared with the tree builder: the bund, corridor
   and channel of its wire (none when missing), whether its channel is
   horizontal, and the wire type of its corridor (0 when none). */
uint32_t dsRouteBund(uint32_t route);
uint16_t dsRouteCorr(uint32_t route);
uint16_t dsRouteChan(uint32_t route);
bool dsRouteIsHorizontal(uint32_t route);
uint32_t dsRouteWireType(uint32_t route);

#endif /* DSSIM_DSMODELS_H */
