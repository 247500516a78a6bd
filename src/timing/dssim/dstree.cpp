/*
** dstree.cpp -- the RC tree of a routed net (dstree.h).
*/
#include "dssim/dstree.h"

#include <vector>

#include "db/dbclasses.h"
#include "db/dbnames.h"
#include "db/dbpredicates.h"
#include "db/dbquery.h"
#include "db/dbsym.h"
#include "dd/ddrutil.h"
#include "ds/dscap.h"
#include "dssim/dsmodels.h"
#include "dssim/dsrecords.h"

// Turns a net's routes into an RC tree whose node 0 is the driven end. dsBuildNetModel clears the
// route marks, lets dsBuildRouteTree recurse from the root route, then adds the driver's
// capacitance and scales for parallel drivers. For one route, dsRouteTap finds the entry position,
// buildRouteModelNonLinear creates the nodes and fills the slots by position, and the links then
// lead on to further routes. Nodes are created from the tap outwards and before those of the
// routes beyond, so a parent has a lower id than its children. dsLastLinkPosition carries the
// position of the route's last link into the long port route model.
int32_t dsLastLinkPosition = 0;

/* The routes already in the tree being built, by route id. */
static std::vector<uint8_t> dsTreeRoutes;

static bool dsRouteInTree(uint32_t route)
{
    return route < dsTreeRoutes.size() && dsTreeRoutes[route];
}

static void dsMarkRouteInTree(uint32_t route)
{
    // Grows on demand, so a route id beyond the size set by dsBuildNetModel is still marked.
    if (route >= dsTreeRoutes.size()) dsTreeRoutes.resize(route + 1, 0);
    dsTreeRoutes[route] = 1;
}

uint32_t dsFirstRouteLink(uint32_t route)
{
    uint32_t link = dsfRouteChild1Link(route);
    return link != DS_NONE ? link : dsfRouteChild2Link(route);
}

uint32_t dsNextRouteLink(uint32_t route, uint32_t link)
{
    // A link whose first parent is another route can only have come from this route's second list.
    // At the end of the first list the walk moves on to the head of the second.
    if (dsoParent1RouteChild1Link(link) != route) return dsnRouteChild2Link(link);
    uint32_t next = dsnRouteChild1Link(link);
    return next != DS_NONE ? next : dsfRouteChild2Link(route);
}

/* The route's links in the order of the two lists. */
static std::vector<uint32_t> dsRouteLinks(uint32_t route)
{
    std::vector<uint32_t> links;
    for (uint32_t l = dsFirstRouteLink(route); l != DS_NONE; l = dsNextRouteLink(route, l)) links.push_back(l);
    return links;
}

static uint16_t dsRouteMbund(uint32_t route)
{
    uint32_t bund = dsRouteBund(route);
    // A route without a bund falls back to the null mbund.
    return dbtBundExists(bund) ? dboMbundBund(bund) : db0Mbund;
}

static uint32_t dsRouteParcom(uint16_t mbund, int32_t i)
{
    return dbxMbundParcom(mbund, (uint32_t)i);
}

static int32_t dsRouteSpan(uint32_t route)
{
    // Both ends count: start 3 and stop 5 span 3 positions.
    return (int32_t)dsgRouteStopIndex(route) - (int32_t)dsgRouteStartIndex(route) + 1;
}

/* --------------------------------------------------------- links and taps */

uint32_t dsLinkOtherRoute(uint32_t link, uint32_t route)
{
    uint32_t r1 = dsoParent1RouteChild1Link(link);
    return r1 == route ? dsoParent2RouteChild2Link(link) : r1;
}

bool dsLinkIsCollinear(uint32_t route, uint32_t other)
{
    return dsRouteIsHorizontal(route) == dsRouteIsHorizontal(other);
}

// The result counts from the route's start and lies between 0 and stop - start. On a route from 3
// to 7, a crossing route in the corridor with index 5 joins at 2, one at index 1 is held to 0 and
// one at 9 to 4.
int32_t dsLinkPosition(uint32_t route, uint32_t link)
{
    uint32_t other = dsLinkOtherRoute(link, route);
    int32_t s = dsgRouteStartIndex(route), e = dsgRouteStopIndex(route);
    if (!dsLinkIsCollinear(route, other)) {
        uint16_t corr = dsRouteCorr(other);
        int32_t i = dbtCorrExists(corr) ? dsgCorrIndex(corr) : 0;
        if (i < s) return 0;
        if (i > e) return e - s;
        return i - s;
    }
    // Routes in the same direction meet end to end: one that starts later joins at this route's
    // last position, otherwise at its first.
    return s < (int32_t)dsgRouteStartIndex(other) ? e - s : 0;
}

// The ladder resistors run from the middle of one position to the middle of the next, so the outer
// half of an end position is in none of them. A collinear join passes through such a half on both
// routes, and the path adds them. Both routes' models must be built first, since building them
// writes EndRes1 and EndRes2.
double dsLinkPathRes(uint32_t route, uint32_t link, int32_t tap)
{
    double res = dsgLinkRes(link);
    uint32_t other = dsLinkOtherRoute(link, route);
    if (!dsLinkIsCollinear(route, other)) return res;
    if (dsLinkPosition(route, link) < tap) return res + dsgRouteEndRes1(route) + dsgRouteEndRes2(other);
    return res + dsgRouteEndRes2(route) + dsgRouteEndRes1(other);
}

bool dsRouteIsVClock(uint32_t route)
{
    uint32_t type = dsRouteWireType(route);
    if (type == DB_WIRE_VCLOCK || type == DB_WIRE_VCLOCK2) return true;
    if (type != DB_WIRE_VDCLOCK) return false;
    uint32_t wire = dboWireRoute(route);
    // This wire type counts as a clock only while its wire carries no port; with a port it is
    // modelled from that port.
    return !dbtWireExists(wire) || !dbtPortExists(dbfWirePort(wire));
}

/* The descriptor's bounds and top condition hold for the route's column
   v and start t. */
static bool dsCNDescBoundsHold(uint32_t cnd, int32_t v)
{
    return v >= dbgCNDescBoundIndexLeft(cnd) && v <= dbgCNDescBoundIndexRight(cnd);
}

static bool dsCNDescTopHolds(uint32_t cnd, int32_t t)
{
    return (t <= 1 && dbgCNDescBoundIndexTop(cnd) == 0) || (t > 1 && dbgCNDescBoundIndexTop(cnd) > 0);
}

// Finds the column where the clock network feeds this route and returns its channel number less
// the route's start index, so column 12 on a route starting at 2 gives tap 10. The result is not
// limited to the route here; dsBuildLineModel rejects a tap outside its positions.
int32_t getOrlendClockTap(uint32_t route)
{
    uint32_t clknet = dboNetRoute(route);
    DS_ASSERT(dbgNetClock(clknet) == 1 || dbgNetClock(clknet) == 3,
              "dbgNetClock(clknet) == 1 || dbgNetClock(clknet) == 3");
    uint32_t port = dbqNetDriverPort(clknet);
    DS_ASSERT(dbtPortExists(port), "dbtPortExists(port)");
    uint16_t clkcell = dboCellPort(port);
    uint32_t type = dbqCellMcellType(clkcell);
    // The descriptor search below knows only clock pads, hard-wired clock pads and HSCK
    // multiplexers, so for these types the cell is replaced by the one dbqSecondPortICell gives,
    // and its type is read again.
    if (type == DB_MCELL_PLL || type == DB_MCELL_MIPS || type == DB_MCELL_MIPS2 || type == DB_MCELL_PLL2) {
        clkcell = dbqSecondPortICell(port);
        type = dbqCellMcellType(clkcell);
    }
    uint16_t chan = dsRouteChan(route);
    int32_t vchan = dbtChanExists(chan) ? dbgChanNumber(chan) : 0;
    int32_t topchan = dsgRouteStartIndex(route);
    uint16_t column = db0Chan;
    if (type == DB_MCELL_CLOCK || type == DB_MCELL_HWCLOCK) {
        DS_ASSERT(dbtCNDescExists(dbfCellCNDesc(clkcell)), "dbtCNDescExists(dbfCellCNDesc(clkcell))");
        uint32_t cnd = dbfCellCNDesc(clkcell);
        // A clock pad can have several descriptors; the first whose column bounds and top
        // condition both fit the route is taken.
        while (dbtCNDescExists(cnd) && !(dsCNDescBoundsHold(cnd, vchan) && dsCNDescTopHolds(cnd, topchan)))
            cnd = dbnCellCNDesc(cnd);
        DS_ASSERT(dbtCNDescExists(cnd), "dbtCNDescExists(cnd)");
        column = dboChanCell(dboMuxCellCNDesc(cnd));
    } else if (type == DB_MCELL_HSCKMUX) {
        // A multiplexer has a single descriptor, so it must fit the route, and the column is that
        // of the multiplexer itself.
        uint32_t cnd = dbqMuxCellCNDesc(clkcell);
        DS_ASSERT(dbtCNDescExists(cnd), "dbtCNDescExists(cnd)");
        DS_ASSERT(dsCNDescBoundsHold(cnd, vchan),
                  "vchan >= dbgCNDescBoundIndexLeft(cnd) && vchan <= dbgCNDescBoundIndexRight(cnd)");
        DS_ASSERT(dsCNDescTopHolds(cnd, topchan), "(topchan <= 1 && dbgCNDescBoundIndexTop(cnd) == 0) || "
                                                  "(topchan > 1 && dbgCNDescBoundIndexTop(cnd) > 0)");
        column = dboChanCell(clkcell);
    } else {
        utError("getOrlendClockTap: clock net driven by unknown cell type.");
    }
    return (dbtChanExists(column) ? (int32_t)dbgChanNumber(column) : 0) - topchan;
}

// A route reached through a link is entered where that link joins it. Only the root gets past the
// first line, and a root that is not a clock must carry a port and is entered at 1.
int32_t dsRouteTap(uint32_t route, uint32_t parentLink)
{
    if (parentLink != DS_NONE) return dsLinkPosition(route, parentLink);
    if (!dsRouteIsVClock(route)) {
        DS_ASSERT(dbtPortExists(dbfWirePort(dboWireRoute(route))), "dbtPortExists(dbfWirePort(wire))");
        return 1;
    }
    if (dbgCurrentFamilyType() == KX_ORLEND1) return getOrlendClockTap(route);
    int32_t s = dsgRouteStartIndex(route), e = dsgRouteStopIndex(route);
    // For example, a route from 1 to 8 is entered at its last position, 7, and one from 9 to 16 at
    // position 0.
    return s < 2 ? e - s : 0;
}

/* ------------------------------------------------------------- route models */

/* Marks the node as the one measured for the port. */
static void dsSetCapPort(uint32_t cap, uint32_t port)
{
    dssCapoPort(cap, port);
}

/* A ladder of one node per parcom, from the tap outwards. */
static void dsBuildLineModel(dsSlots *slots, uint32_t route, int32_t k)
{
    uint16_t mbund = dsRouteMbund(route);
    int32_t n = dbgMbundNumParcoms(mbund);
    if (k < 0 || k >= n)
        utError("dsBuildLineModel: tap %d lies outside the %d positions of the %s mbund", k, n,
                dbSymText(dbgMbundNameSym(mbund)));
    auto node = [&](int32_t i) {
        uint32_t p = dsRouteParcom(mbund, i);
        slots->node[i] = dsAddCap(dbgParcomCapL(p), dbgParcomCapN(p), DS_NONE);
    };
    // With 5 positions and tap 2 the nodes are created for positions 2, 3, 4, 1, 0. The tap so
    // gets the lowest id, and a node comes after its neighbour on the tap's side, as the solver's
    // sweeps need.
    for (int32_t i = k; i < n; i++) node(i);
    for (int32_t i = k - 1; i >= 0; i--) node(i);
    auto res = [&](int32_t i) { return dbgParcomRes(dsRouteParcom(mbund, i)); };
    // The outer halves of the two end positions, kept for dsLinkPathRes.
    dssRouteEndRes1(route, res(0) / 2);
    dssRouteEndRes2(route, res(n - 1) / 2);
    // Resistors point away from the tap: the node nearer to it is the parent. Two positions of 0.2
    // and 0.4 are joined by 0.3.
    for (int32_t i = k; i <= n - 2; i++) dsiResCap(dsAddRes(res(i) / 2 + res(i + 1) / 2, slots->node[i]), slots->node[i + 1]);
    for (int32_t i = k; i >= 1; i--) dsiResCap(dsAddRes(res(i) / 2 + res(i - 1) / 2, slots->node[i]), slots->node[i - 1]);
}

/* A driving port route reached at its start: one node of a tenth of the
   first parcom, standing for every position of the route. */
static void dsBuildDriverPortModel(dsSlots *slots, uint32_t route)
{
    uint16_t mbund = dsRouteMbund(route);
    uint32_t p = dsRouteParcom(mbund, 0);
    uint32_t cap = dsAddCap(dbgParcomCapL(p) / 10, dbgParcomCapN(p) / 10, DS_NONE);
    // Links at different positions then all find this node. The parcom count was checked against
    // the slot array in buildRouteModelNonLinear.
    for (int32_t i = 0; i < dbgMbundNumParcoms(mbund); i++) slots->node[i] = cap;
    dssRouteEndRes1(route, 0.0);
    dssRouteEndRes2(route, 0.0);
}

// Half of the first parcom's capacitance sits at each end of its full resistance. Node a is
// created first because it is the tap, and so the parent of b.
void buildPIModelForPortRoute(dsSlots *slots, uint32_t route, int32_t tap)
{
    uint16_t mbund = dsRouteMbund(route);
    uint32_t p = dsRouteParcom(mbund, 0);
    uint32_t port = dbfWirePort(dboWireRoute(route));
    dssRouteEndRes1(route, 0.0);
    dssRouteEndRes2(route, 0.0);
    if (tap != 0 && tap != 1) utExit("buildPIModelForPortRoute: invalid tapPosition %u", (unsigned)tap);
    uint32_t a = dsAddCap(dbgParcomCapL(p) / 2, dbgParcomCapN(p) / 2, DS_NONE);
    uint32_t b = dsAddCap(dbgParcomCapL(p) / 2, dbgParcomCapN(p) / 2, DS_NONE);
    dsiResCap(dsAddRes(dbgParcomRes(p), a), b);
    // Entered at 0, the port lies at the far end b, which is measured and also carries the port's
    // own capacitance: 0.06 in the parcom and 0.02 at the port give 0.03 on a and 0.05 on b.
    // Entered at 1, a is the port's end and no node is measured.
    if (tap == 0) {
        slots->node[0] = a;
        slots->node[1] = b;
        dsSetCapPort(b, port);
        dssCapValueLin(b, dsgCapValueLin(b) + dbgMportCap(dboMportPort(port)));
    } else {
        slots->node[0] = b;
        slots->node[1] = a;
    }
}

/* A family-1 port route of more than one position. */
static void dsBuildLongPortRouteModel(dsSlots *slots, uint32_t route, int32_t tap, uint32_t parentLink, uint32_t port)
{
    int32_t n = dsRouteSpan(route);
    bool root = parentLink == DS_NONE;
    if (tap == 1 && root) {
        /* the port is the driver: no node measures it */
        dsBuildLineModel(slots, route, n >= 3 || dsLastLinkPosition == 1 ? 0 : 1);
    } else if (tap == 1) {
        dsBuildLineModel(slots, route, 1);
        dsSetCapPort(slots->node[1], port);
    } else {
        // Here the port is measured at the last position, while the tap case above measures it at
        // the tap itself.
        dsBuildLineModel(slots, route, root ? 0 : tap);
        dsSetCapPort(slots->node[n - 1], port);
    }
}

/* A route whose wire carries a port. */
static void dsBuildPortRouteModel(dsSlots *slots, uint32_t route, int32_t tap, uint32_t parentLink)
{
    uint32_t port = dbfWirePort(dboWireRoute(route));
    uint16_t mbund = dsRouteMbund(route);
    // The order of the cases matters: an HSCK route is a full ladder measured at position 0 even
    // where its port or span would also fit a case below.
    if (dbgMbundWireType(mbund) == DB_WIRE_HSCK) {
        dsBuildLineModel(slots, route, tap);
        dsSetCapPort(slots->node[0], port);
    } else if (tap == 0 && dbgMportDirection(dboMportPort(port)) == 2) {
        dsBuildDriverPortModel(slots, route);
    } else if (dbgCurrentFamilyType() == KX_ORLEND1 && dsRouteSpan(route) > 1) {
        dsBuildLongPortRouteModel(slots, route, tap, parentLink, port);
    } else {
        buildPIModelForPortRoute(slots, route, tap);
    }
}

void buildRouteModelNonLinear(dsSlots *slots, uint32_t route, int32_t tap, uint32_t parentLink)
{
    uint16_t mbund = dsRouteMbund(route);
    int32_t n = dbgMbundNumParcoms(mbund);
    const char *name = dbSymText(dbgMbundNameSym(mbund));
    // Parcom i describes position i of the route, so the counts must agree before a ladder is
    // built.
    if (dsRouteSpan(route) != n)
        utExit("buildRouteModelNonLinear: Incorrect number of parasitic               components for %s mbund in the "
               "TEC file",
               name);
    // The slots are a fixed array indexed by position; a longer route would write past its end.
    if (n > DS_MAX_POSITIONS)
        utError("buildRouteModelNonLinear: the %s mbund has %d parasitic components, more than the %d positions "
                "a route can hold",
                name, n, DS_MAX_POSITIONS);
    uint32_t wire = dboWireRoute(route);
    if (dbtPortExists(dbfWirePort(wire)))
        dsBuildPortRouteModel(slots, route, tap, parentLink);
    else
        dsBuildLineModel(slots, route, tap);
}

/* ------------------------------------------------------------------ the tree */

uint32_t dsBuildRouteTree(uint32_t route, uint32_t parentLink)
{
    // Marked before the recursion, so that routes further out see this one as taken.
    dsMarkRouteInTree(route);
    int32_t tap = dsRouteTap(route, parentLink);
    std::vector<uint32_t> links = dsRouteLinks(route);
    // The last link in list order wins, the parent link included. This has to run before the model
    // is built, and again for each route, since the recursion below overwrites the value.
    for (uint32_t link : links) dsLastLinkPosition = dsLinkPosition(route, link);
    dsSlots slots;
    for (uint32_t &n : slots.node) n = DS_NONE;
    buildRouteModelNonLinear(&slots, route, tap, parentLink);
    for (uint32_t link : links) {
        if (link == parentLink) continue;
        uint32_t other = dsLinkOtherRoute(link, route);
        /* a link back into the tree would close a loop: the tree keeps the path it reached first */
        if (!dbtRouteExists(other) || dsRouteInTree(other)) continue;
        int32_t position = dsLinkPosition(route, link);
        uint32_t parent = position >= 0 && position < DS_MAX_POSITIONS ? slots.node[position] : DS_NONE;
        if (parent == DS_NONE)
            utError("dsBuildRouteTree: no node at position %d of a route of net %s", position,
                    dbSymText(dbgNetNameSym(dboNetRoute(route))));
        // The resistor starts at 0 because its value depends on the end resistances of the other
        // route, which are only written while that route is built by the recursive call.
        uint32_t res = dsAddRes(0.0, parent);
        dsiResLink(res, link);
        uint32_t child = dsBuildRouteTree(other, link);
        dssResValue(res, dsLinkPathRes(route, link, tap));
        dsiResCap(res, child);
    }
    if (tap < 0 || tap >= DS_MAX_POSITIONS || slots.node[tap] == DS_NONE)
        utError("dsBuildRouteTree: no node at the tap %d of a route of net %s", tap,
                dbSymText(dbgNetNameSym(dboNetRoute(route))));
    // The caller hangs this node below its link resistor; for the root the value is not used.
    return slots.node[tap];
}

void dsAddDriverCap(void)
{
    uint32_t parcom = dbgDriverPCap(dsCurrentDriver);
    // A driver without a parcom adds nothing.
    if (!dstCapExists(0) || !dbtParcomExists(parcom)) return;
    dssCapValueLin(0, dsgCapValueLin(0) + dbgParcomCapL(parcom));
    dssCapValueNonlin(0, dsgCapValueNonlin(0) + dbgParcomCapN(parcom));
}

// Parallel drivers are folded into one by treating the first two nodes as that many equal copies:
// with 3 drivers a capacitance of 0.03 becomes 0.09 and a resistance of 0.6 becomes 0.2. Only the
// first resistor below each of the two nodes is divided. The count must be at least 1, as it is a
// divisor.
void dsScaleForDrivers(uint16_t drivers)
{
    for (uint32_t cap = 0; cap < 2; cap++) {
        if (!dstCapExists(cap)) continue;
        dssCapValueLin(cap, dsgCapValueLin(cap) * drivers);
        dssCapValueNonlin(cap, dsgCapValueNonlin(cap) * drivers);
        uint32_t res = dsfCapRes(cap);
        if (dstResExists(res)) dssResValue(res, dsgResValue(res) / drivers);
    }
}

// The tree must be empty on entry, since the steps after the build address nodes 0 and 1 by id.
void dsBuildNetModel(uint32_t rootRoute, uint16_t drivers)
{
    // Drops the marks of the net built before; otherwise routes marked then would be left out.
    dsTreeRoutes.assign(dbMainBlock.RouteUsed, 0);
    dsBuildRouteTree(rootRoute, DS_NONE);
    // Comes before the scaling, so the driver's capacitance is multiplied by the number of drivers
    // too.
    dsAddDriverCap();
    dsScaleForDrivers(drivers);
}
