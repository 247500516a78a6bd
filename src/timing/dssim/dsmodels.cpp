/*
** dsmodels.cpp -- grid positions, route spans, family parameters and the
** simulator's links (dsmodels.h).
*/
#include "dssim/dsmodels.h"

#include "db/dbclasses.h"
#include "db/dblink.h"
#include "db/dbnames.h"
#include "db/dbpredicates.h"
#include "db/dbquery.h"
#include "dd/ddrutil.h"
#include "ds/dscap.h"
#include "dssim/dsrecords.h"
#include "gd/gdparts.h"

// Prepares the grid positions, electrical parameters and links the simulator works on.
// dsInitModels runs the steps: corridor indexes, route spans, family parameters, voltage scaling,
// then links. The parameters are shared globals, and setDsGlobals must run before dsBuildLinks
// because each link stores its resistance when it is made. Position lookups go from route to wire
// to bundle to channel or corridor, and hand on a null value when a step is missing.
double dsVoltageScale = 1.0;
double dsHidriveRes = 0.02;
double dsRegularRes = 0.035;
double dsNetDelayCorrection = 1.0;

/* ---------------------------------------------------------------- geometry */

uint32_t dsRouteBund(uint32_t route)
{
    uint32_t wire = dboWireRoute(route);
    return dbtWireExists(wire) ? dboBundWire(wire) : db0Bund;
}

uint16_t dsRouteCorr(uint32_t route)
{
    uint32_t bund = dsRouteBund(route);
    return dbtBundExists(bund) ? dboCorrBund(bund) : db0Corr;
}

uint16_t dsRouteChan(uint32_t route)
{
    uint32_t bund = dsRouteBund(route);
    return dbtBundExists(bund) ? dboChanBund(bund) : db0Chan;
}

// A route with no channel also gives false, so false does not prove that the route is vertical.
bool dsRouteIsHorizontal(uint32_t route)
{
    uint16_t chan = dsRouteChan(route);
    return dbtChanExists(chan) && dbgChanOrientation(chan) == DB_CHAN_HORIZONTAL;
}

uint32_t dsRouteWireType(uint32_t route)
{
    uint16_t corr = dsRouteCorr(route);
    return dbtCorrExists(corr) ? dbgCorrWireType(corr) : 0;
}

/* ------------------------------------------------------------ grid positions */

uint16_t dsCorrIndexFamily7(uint16_t corr)
{
    uint16_t chan = dboChanCorr(corr);
    if (!dbtChanExists(chan)) return 0;
    uint16_t number = dbgChanNumber(chan);
    if (dbgChanOrientation(chan) == DB_CHAN_VERTICAL) return number;
    // Each horizontal channel has two slots: number 3 gives 6, or 7 when the corridor belongs to
    // logic cells. Vertical channels keep their plain number.
    uint16_t index = (uint16_t)(2 * number);
    uint32_t bund = dbfCorrBund(corr);
    uint32_t wire = dbtBundExists(bund) ? dbfBundWire(bund) : db0Wire;
    uint32_t port = dbtWireExists(wire) ? dbfWirePort(wire) : db0Port;
    // Only the first port of the first wire of the first bundle is examined; if any of these is
    // missing, the corridor keeps the even slot.
    if (dbtPortExists(port)) {
        uint16_t cell = dboCellPort(port);
        if (dbtCellExists(cell) && dbqCellMcellType(cell) == DB_MCELL_LOGIC) index++;
    }
    return index;
}

uint16_t dsCorrIndex(uint16_t corr)
{
    if (dbgCurrentFamilyType() == KX_TARROX_1) return dsCorrIndexFamily7(corr);
    uint16_t chan = dboChanCorr(corr);
    return dbtChanExists(chan) ? dbgChanNumber(chan) : 0;
}

void dsSetRouteSpan(uint32_t route)
{
    uint32_t bund = dsRouteBund(route);
    if (!dbtBundExists(bund)) return;
    if (dbgCurrentFamilyType() != KX_TARROX_1) {
        dssRouteStartIndex(route, dbgBundStartIndex(bund));
        dssRouteStopIndex(route, dbgBundStopIndex(bund));
        return;
    }
    bool horizontal = dsRouteIsHorizontal(route);
    // The extremes start reversed so that the first crossing sets both. Crossings at 4, 9 and 6
    // give 4 to 9; with no crossing the span stays 65535 to 0, start above stop.
    uint16_t start = 65535, stop = 0;
    for (uint32_t adj = dbfBundAdj(bund); adj != db0Adj; adj = dbnBundAdj(adj)) {
        uint32_t other = dboOtherBundAdj(adj);
        if (!dbtBundExists(other)) continue;
        uint16_t chan = dboChanBund(other);
        bool otherHorizontal = dbtChanExists(chan) && dbgChanOrientation(chan) == DB_CHAN_HORIZONTAL;
        // Only bundles running the other way mark a position along this route, so parallel
        // neighbours are passed over.
        if (otherHorizontal == horizontal) continue;
        uint16_t corr = dboCorrBund(other);
        // A crossing bundle without a corridor counts as position 0 and so pulls the start down to
        // 0.
        uint16_t index = dbtCorrExists(corr) ? dsCorrIndex(corr) : 0;
        if (index < start) start = index;
        if (index > stop) stop = index;
    }
    dssRouteStartIndex(route, start);
    dssRouteStopIndex(route, stop);
}

/* -------------------------------------------------------- family parameters */

/* A family-1 parameter: the part's attribute, else its default. */
static double dsDelayModelerAttr(const char *name, float fallback)
{
    GdResult value = gdGetPartGroupAttr("tool", "DelayModeler", name);
    // The fallback is a float widened to double, so 1.8f comes back as about 1.79999995, not
    // exactly 1.8.
    return gdFound(value) ? gdDoubleVal(value) : (double)fallback;
}

void setDsGlobals(void)
{
    uint32_t family = dbgCurrentFamilyType();
    // Both voltages are set afresh on every call, so the scaling in dsScaleVoltages does not build
    // up when the models are set up again.
    dsVoltageStep = 0.25;
    dsVmax = 5.0;
    if (family == KX_ORLEND1) {
        bool is018 = dbtPartIs018um(dbPart);
        double vcc = dsDelayModelerAttr("VCC", is018 ? 1.8f : 2.5f);
        dsHidriveRes = dsDelayModelerAttr("HidriveRes", is018 ? 0.066f : 0.035f);
        dsRegularRes = dsDelayModelerAttr("RegularRes", is018 ? 0.086f : 0.07f);
        dsNetDelayCorrection = dsDelayModelerAttr("NetDelayCorrectionFactor", 0.832f);
        // The scale is relative to the 5.0 set above: a VCC of 2.5 gives 0.5, which later turns
        // dsVmax into 2.5 and the step into 0.125.
        dsVoltageScale = vcc / 5.0;
    } else if (family >= KX_ZEB && family <= KX_TARROX_2) {
        // These families use fixed values; the part's DelayModeler attributes are not read for
        // them.
        dsVoltageScale = 1.0;
        dsHidriveRes = 0.02;
        dsRegularRes = 0.035;
        dsNetDelayCorrection = 1.0;
    } else {
        utExit("setDsGlobals : Unknown part family");
    }
}

// Multiplies in place, so it must run exactly once after each setDsGlobals; a second call would
// scale the voltages twice.
void dsScaleVoltages(void)
{
    dsVmax *= dsVoltageScale;
    dsVoltageStep *= dsVoltageScale;
}

/* -------------------------------------------------------------------- links */

/* Express or quad wire types, and with the flag the IO-control ones. */
static bool dsIsFastWireType(uint32_t type, bool ioControl)
{
    switch (type) {
    case DB_WIRE_HEXP:
    case DB_WIRE_HEXL:
    case DB_WIRE_VEXP:
    case DB_WIRE_VEXL:
    case DB_WIRE_HQUAD:
    case DB_WIRE_VQUAD: return true;
    case DB_WIRE_HIOCONTROL:
    case DB_WIRE_VIOCONTROL: return ioControl;
    default: return false;
    }
}

// Both routes must be of a fast wire type; one ordinary route is enough to give the link
// dsRegularRes. IO-control wires count as fast only on parts that pass dbtPartIsOrl1Gen1.
bool dsLinkIsHidrive(uint32_t link)
{
    bool ioControl = dbtPartIsOrl1Gen1(dbPart);
    return dsIsFastWireType(dsRouteWireType(dsoParent1RouteChild1Link(link)), ioControl) &&
           dsIsFastWireType(dsRouteWireType(dsoParent2RouteChild2Link(link)), ioControl);
}

double dsLinkResistance(uint32_t link)
{
    // The hard flag is tested first, so the wire types play no part in the resistance of a hard
    // link.
    if (dsgLinkIsHard(link)) return DS_HARD_LINK_RES;
    return dsLinkIsHidrive(link) ? dsHidriveRes : dsRegularRes;
}

uint32_t dsJoinRoutes(uint32_t route1, uint32_t route2, uint32_t dbLink, uint8_t hard)
{
    uint32_t link = dscLinkFreeFirst();
    dsiRouteChild1Link(route1, link);
    dsiRouteChild2Link(route2, link);
    dssLinkDbLink(link, dbLink);
    dssLinkIsHard(link, hard);
    // This has to come last: dsLinkResistance reads the hard flag and both routes back from the
    // link.
    dssLinkRes(link, dsLinkResistance(link));
    return link;
}

void dsBuildLinks(void)
{
    // First pass: the links of the device become soft links, each keeping the number of its
    // database link.
    for (uint32_t link = dbMainBlock.LinkFirst; link != db0Link; link = dbnLink_(link)) {
        uint32_t r1 = dboParent1RouteChild1Link(link), r2 = dboParent2RouteChild2Link(link);
        /* a link site of the device that joins no two routes carries no signal */
        if (!dbtRouteExists(r1) || !dbtRouteExists(r2)) continue;
        dsJoinRoutes(r1, r2, link, 0);
    }
    // Second pass: wires joined without a device link become hard links, which carry DS_NONE as
    // their database link.
    for (uint32_t route = dbMainBlock.RouteFirst; route != db0Route; route = dbnRoute_(route)) {
        uint32_t wire = dboWireRoute(route);
        if (!dbtWireExists(wire)) continue;
        uint32_t vertical = dbqHWireVerticalWire(wire);
        // A vertical wire that has a route takes precedence; the wire's connections are then not
        // looked at.
        if (dbtWireExists(vertical) && dbtRouteExists(dbfWireRoute(vertical))) {
            dsJoinRoutes(route, dbfWireRoute(vertical), DS_NONE, 1);
        } else if (dsRouteIsHorizontal(route)) {
            // Connections are followed from horizontal routes only, so one between a horizontal
            // and a vertical route is not joined again from its other end.
            for (uint32_t c = dbfWireConnection(wire); c != db0Connection; c = dbnWireConnection(c)) {
                uint32_t other = dboOtherWireConnection(c);
                if (!dbtWireExists(other)) continue;
                uint32_t otherRoute = dbfWireRoute(other);
                if (!dbtRouteExists(otherRoute)) continue;
                // A hard link is a fixed joint, so the two routes must already belong to the same
                // net.
                DS_ASSERT(dboNetRoute(route) == dboNetRoute(otherRoute),
                                 "dboNetRoute(route) == dboNetRoute(otherRoute)");
                dsJoinRoutes(route, otherRoute, DS_NONE, 1);
            }
        }
    }
}

void dsInitModels(void)
{
    for (uint16_t corr = dbMainBlock.CorrFirst; corr != db0Corr; corr = dbnCorr_(corr))
        dssCorrIndex(corr, dsCorrIndex(corr));
    // Spans call dsCorrIndex directly, so they do not depend on the indexes stored by the loop
    // above.
    for (uint32_t route = dbMainBlock.RouteFirst; route != db0Route; route = dbnRoute_(route)) dsSetRouteSpan(route);
    setDsGlobals();
    dsScaleVoltages();
    dsBuildLinks();
}
