/*
** crclock.cpp -- the clock router's full pass and the clock muxes (crclock.h).
*/
#include "cr/crclock.h"

#include <string>
#include <unordered_map>
#include <vector>

#include "cr/crddr.h"
#include "cr/crnetworks.h"
#include "db/dbbuilddesign.h"
#include "db/dbclasses.h"
#include "db/dbelem.h"
#include "db/dbgeom.h"
#include "db/dblookup.h"
#include "db/dbmports.h"
#include "db/dbnames.h"
#include "db/dboptions.h"
#include "db/dbpredicates.h"
#include "db/dbquery.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "dd/ddrutil.h"

/* Master-port types the pass names. */
#define CR_MPORT_PLLMUX_IS DB_MPORT_PLLMUX_IS   /* clock select of a PLL mux */
#define CR_MPORT_HSCKMUX_IC DB_MPORT_HSCKMUX_IC /* clock input of an HSCK mux */
#define CR_MPORT_HSCKMUX_IZ DB_MPORT_HSCKMUX_IZ /* clock output of an HSCK mux */
#define CR_MPORT_HSCKMUX_IS DB_MPORT_HSCKMUX_IS /* clock select of an HSCK mux */
#define CR_MPORT_CLOCKB_IC DB_MPORT_CLOCKB_IC   /* clock output of a CLOCKB pad */
#define CR_MPORT_CLOCK_IC DB_MPORT_CLOCK_IC     /* clock output of a CLOCK pad */

/* An assertion whose text is given, where it names the device's own accessors. */
#define crAssertText(cond, text) ((cond) ? (void)0 : utAssert(UT_FILE, (uint16_t)__LINE__, text))

static const char *crName(uint32_t sym) { return sym != db0Sym ? dbSymText(sym) : ""; }
static uint32_t crCellTypeOf(uint16_t cell) { return dbgMcellType(dboMcellCell(cell)); }
static bool crFamily1(void) { return dbgPartFamilyType(dbPart) == KX_ORLEND1; }
static uint32_t crNumNetworks(void) { return dbMainBlock.CNDescUsed; }

static uint32_t crWireType(uint32_t wire)
{
    uint32_t bund = dboBundWire(wire);
    return bund != db0Bund ? dbgMbundWireType(dboMbundBund(bund)) : 0;
}

static bool crIsSupply(uint32_t net)
{
    return net == dbgDesignNetVcc(dbDesign) || net == dbgDesignNetGnd(dbDesign);
}

/* The cell's port of the master-port type, none when it has none. */
static uint32_t crCellPortOfType(uint16_t cell, uint32_t type)
{
    for (uint32_t p = dbfCellPort(cell); p != db0Port; p = dbnCellPort(p))
        if (dbgMportType(dboMportPort(p)) == type) return p;
    return db0Port;
}

/* The route on the wire, or a new route of the net on it. */
static uint32_t crRouteOf(uint32_t wire, uint32_t net)
{
    uint32_t route = dbfWireRoute(wire);
    return route != db0Route ? route : dbBuildRoute(net, wire);
}

/* A link with the two parents; in a user firm-block design none again between two block routes already linked. */
static void crLink(uint32_t route1, uint32_t route2)
{
    if (dbIsUserFirmZeb() && dbgRouteFirmZeb(route1) && dbgRouteFirmZeb(route2) &&
        dbqLinkRouteRoute(route1, route2) != db0Link)
        return;
    dbBuildLink(route1, route2);
}

/* The router's integer option "Debug", 0 when the router has none. */
static int32_t crDebugOption(void)
{
    uint16_t tool = dbqToolOfType(DB_TOOL_ROUTER);
    if (tool == db0Tool) return 0;
    for (uint16_t o = dbfToolOpt(tool); o != db0Opt; o = dbnToolOpt(o))
        if (dbgOptType(o) == DB_OPT_INT && utStricmp(crName(dbgOptNameSym(o)), "Debug") == 0) return dbgOptIntVal(o);
    return 0;
}

/* Port (un)joining a net; supply nets keep no member lists. */
static void crJoinNet(uint32_t port, uint32_t net)
{
    if (net == db0Net || crIsSupply(net))
        dbsPortoNet(port, net);
    else
        dbiNetPort(net, port);
}

static void crLeaveNet(uint32_t port)
{
    uint32_t net = dboNetPort(port);
    if (net != db0Net && !crIsSupply(net)) dbrNetPort(net, port);
    dbsPortoNet(port, db0Net);
}

/*
** The net keeps only the ports given, in their order, which is the order of
** its list: the list is taken apart at its head, each removal finding its
** port first, and the ports kept go back in reverse (a port joins at the
** head).  Moving many loads off a long list so walks it once, where a
** removal per load would walk from the head past the loads that stay.
*/
static void crKeepNetPorts(uint32_t net, const std::vector<uint32_t> &kept)
{
    while (dbfNetPort(net) != db0Port) dbrNetPort(net, dbfNetPort(net));
    for (auto p = kept.rbegin(); p != kept.rend(); ++p) dbiNetPort(net, *p);
}

/* ---------------------------------------------------------------- bank routes */

uint32_t buildBankClockRoute(uint32_t bank, uint32_t cnd, uint32_t net)
{
    uint16_t vchan = dboVChanBank(bank);
    uint16_t number = dbgChanNumber(vchan);
    uint16_t index;
    if (number == 0)
        index = dbgCNDescVCLOCKTrackIndexLeft(cnd);
    else if (number == dbgPartNumVChan(dbPart) - 1)
        index = dbgCNDescVCLOCKTrackIndexRight(cnd);
    else
        index = number % 2 ? dbgCNDescVCLOCKTrackIndexOdd(cnd) : dbgCNDescVCLOCKTrackIndexEven(cnd);
    uint16_t track = dbqTrackChanIndex(vchan, index);
    if (crgBankfRoute(bank) != cr0Route) return crgBankfRoute(bank);
    if (track == db0Track) utExit("CR: buildBankClockRoute: Clock track not found");
    uint32_t wire = dbqWireTrackIndex(track, (uint16_t)(dbgBankStartIndex(bank) + 1));
    uint32_t route;
    if (dbIsUserFirmZeb() && (dbgNetConnectsFirm(net) || dbgNetFirmZeb(net)) && dbfWireRoute(wire) != db0Route) {
        route = dbfWireRoute(wire);
        crAssertText(dboNetRoute(route) == net, "dboNetRoute(route) == net");
    } else {
        route = dbBuildRoute(net, wire);
    }
    crsBankfRoute(bank, route);
    return route;
}

/* ---------------------------------------------------------------- loads */

void connectPortToDclockNet(uint32_t port, uint32_t net, uint32_t cnd)
{
    uint32_t bank = crGetPortBank(port);
    if (bank == db0Bank) utExit("CR: connectPortToDclockNet: Cell without owner bank");
    uint32_t portRoute = crRouteOf(dboWirePort(port), net);
    uint32_t bankRoute = crgBankfRoute(bank) != cr0Route ? crgBankfRoute(bank) : buildBankClockRoute(bank, cnd, net);
    uint32_t bund1 = dboBundWire(dboWireRoute(portRoute)), bund2 = dboBundWire(dboWireRoute(bankRoute));
    utAssertTrue(dbtBundExists(bund1));
    utAssertTrue(dbtBundExists(bund2));
    uint32_t first = dbfBundWire(bund1);
    for (uint32_t c = dbfWireConnection(first); c != db0Connection; c = dbnWireConnection(c)) {
        uint32_t other = dboOtherWireConnection(c);
        if (other != db0Wire && dboBundWire(other) == bund2) return;
    }
    uint32_t hBund = db0Bund;
    for (uint32_t c = dbfWireConnection(first); c != db0Connection && hBund == db0Bund; c = dbnWireConnection(c)) {
        uint32_t other = dboOtherWireConnection(c);
        if (other != db0Wire && crWireType(other) == DB_WIRE_HDCLOCK) hBund = dboBundWire(other);
    }
    if (hBund == db0Bund) utExit("CR: connectPortToDclockNet: port wire not adjacent to clock routing");
    uint32_t stub = dbqHWireHBundVWire(hBund, dboWireRoute(bankRoute));
    if (stub == db0Wire) utExit("CR: connectPortToDclockNet: Could not find horz stub for clock wire");
    if (dbfWireRoute(stub) == db0Route) dbBuildRoute(net, stub);
}

void connectPortToNet(uint32_t port, uint32_t net)
{
    if (dbgMportDirection(dboMportPort(port)) == 2 || !isClockLoadCell(dboCellPort(port))) return;
    uint32_t cnd;
    if (crFamily1()) {
        cnd = cr0CNDesc;
        for (uint32_t c = crfNetCNDesc(net); c != cr0CNDesc && cnd == cr0CNDesc; c = crnNetCNDesc(c))
            if (crPortUsesCNDesc(port, c)) cnd = c;
        crAssertText(dbtCNDescExists(cnd), "dbtCNDescExists(cnd)");
        if (dbgNetClock(net) == 1) {
            connectPortToDclockNet(port, net, cnd);
            return;
        }
    } else {
        cnd = crfNetCNDesc(net);
    }
    uint32_t bank = crGetPortBank(port);
    if (bank == db0Bank) utExit("CR: connectPortToNet: Cell without owner bank");
    uint32_t portRoute = crRouteOf(dboWirePort(port), net);
    uint32_t bankRoute = crgBankfRoute(bank) != cr0Route ? crgBankfRoute(bank) : buildBankClockRoute(bank, cnd, net);
    uint32_t bund1 = dboBundWire(dboWireRoute(portRoute)), bund2 = dboBundWire(dboWireRoute(bankRoute));
    utAssertTrue(dbtBundExists(bund1));
    utAssertTrue(dbtBundExists(bund2));
    if (dbqAdjBundBund(bund1, bund2) != db0Adj) {
        crLink(portRoute, bankRoute);
        return;
    }
    uint32_t hBund = db0Bund;
    for (uint32_t a = dbfBundAdj(bund1); a != db0Adj && hBund == db0Bund; a = dbnBundAdj(a)) {
        uint32_t other = dboOtherBundAdj(a);
        if (dbgMbundWireType(dboMbundBund(other)) == DB_WIRE_HCLOCK2) hBund = other;
    }
    if (hBund == db0Bund) utExit("CR: connectPortToNet: port wire not adjacent to clock routing");
    uint32_t stub = dbqHWireHBundVWire(hBund, dboWireRoute(bankRoute));
    if (stub == db0Wire) utExit("CR: connectPortToNet: Could not find horz stub for clock wire");
    /* the stub reaches the column-clock wire by a hard connection: it is not linked to the bank route */
    crLink(crRouteOf(stub, net), portRoute);
}

/* ---------------------------------------------------------------- PLL feedback (family 1) */

/* The upper (smaller StartIndex) or lower bank of the first two on the channel; none with fewer. */
static uint32_t findVChanBank(uint16_t vchan, bool upper)
{
    uint32_t found[2] = {db0Bank, db0Bank};
    int n = 0;
    for (uint32_t b = dbMainBlock.BankFirst; b != db0Bank && n < 2; b = dbnBank_(b))
        if (dboVChanBank(b) == vchan) found[n++] = b;
    if (n < 2) return db0Bank;
    uint16_t s0 = dbgBankStartIndex(found[0]), s1 = dbgBankStartIndex(found[1]);
    if (s0 == s1) return found[0];
    if (upper) return s0 < s1 ? found[0] : found[1];
    return s0 > s1 ? found[0] : found[1];
}

void connectPLLFeedbackLineToNet(uint32_t net)
{
    uint32_t driver = dbqNetDriverPort(net);
    if (driver == db0Port) utExit("CR: connectPLLFeedbackLineToNet: No driver for net %s", crName(dbgNetNameSym(net)));
    uint16_t pll = dboCellPort(driver);
    if (!dbtMcellIsPLL(dboMcellCell(pll))) return;
    uint16_t numV = dbgPartNumVChan(dbPart);
    uint16_t refChan = dbqChanNumberOrient((uint16_t)(numV / 2 - 1), DB_CHAN_VERTICAL);
    uint16_t mid = dbgPartMidHChan(dbPart);
    bool left = dbgCellX(pll) < dbgChanX(refChan);
    bool top = dbgCellY(pll) < dbgChanY(mid);
    bool serdesOrMips = dbtPartIsSerdes(dbPart) || dbtPartIsMips(dbPart);
    uint16_t number;
    bool upper;
    if (top && left) {
        number = serdesOrMips ? (uint16_t)(numV / 2 - 1) : (uint16_t)(numV - 2);
        upper = true;
    } else if (top) {
        number = serdesOrMips ? (uint16_t)(numV / 2) : (uint16_t)(numV - 2);
        upper = serdesOrMips;
    } else {
        number = 1;
        upper = left;
    }
    uint32_t bank = findVChanBank(dbqChanNumberOrient(number, DB_CHAN_VERTICAL), upper);
    utAssertTrue(dbtBankExists(bank));
    uint16_t clkcell = dbqSecondPortICell(driver);
    utAssertTrue(dbtCellExists(clkcell));
    uint32_t cnd = cr0CNDesc;
    for (uint32_t c = dbfCellCNDesc(clkcell); c != db0CNDesc && cnd == cr0CNDesc; c = dbnCellCNDesc(c))
        if (crBankInCNDesc(c, bank)) cnd = c;
    crAssertText(dbtCNDescExists(cnd), "dbtCNDescExists(cnd)");
    if (!crgCNDescUsed(cnd)) {
        checkCNDescConflict(net, cnd);
        crAttachNetCNDesc(net, cnd);
        crsCNDescUsed(cnd, 1);
    } else {
        crAssertText(net == croNetCNDesc(cnd), "net == croNetCNDesc(cnd)");
    }
    if (crgBankfRoute(bank) == cr0Route) buildBankClockRoute(bank, cnd, net);
}

/* ---------------------------------------------------------------- nets */

void clearBankClockRoutes(void)
{
    for (uint32_t b = dbMainBlock.BankFirst; b != db0Bank; b = dbnBank_(b)) crsBankfRoute(b, cr0Route);
}

static void routeClockNet(uint32_t net)
{
    clearBankClockRoutes();
    bool userFirm = dbIsUserFirmZeb();
    if (crFamily1() && dbqPartHasPLLFeedBack(dbPart) && !(userFirm && dbgNetFirmZeb(net)))
        connectPLLFeedbackLineToNet(net);
    for (uint32_t p = dbfNetPort(net); p != db0Port; p = dbnNetPort(p)) {
        uint16_t cell = dboCellPort(p);
        if (userFirm && dbgNetFirmZeb(net) && cell != db0Cell && dbgCellBlankZone(cell)) continue;
        connectPortToNet(p, net);
    }
}

/* ---------------------------------------------------------------- routing check */

/*
** The routes one check has walked.  The marks outlive the check and only
** those it set are cleared after it, so that checking every load of a net
** costs what the walks cost, not a clear of every route per load; routes
** from the route count at the start of the check on are not marked.
*/
struct CrWalk {
    std::vector<bool> marks;
    std::vector<uint32_t> marked;
    uint32_t limit = 0;
    /* Answers kept while one net's loads are checked, none outside that
       check (the routes do not change during it): per stub route, its
       linked routes that are not dead ends (see crDeadEndOf), in link
       order; per vertical channel and horizontal channel number, whether
       a VCLOCK2 route of the net in that vertical channel spans the number. */
    bool keeping = false;
    std::unordered_map<uint32_t, std::vector<uint32_t>> stubLinks;
    std::unordered_map<uint32_t, bool> spineSpans;
};

/* The route linked by the link to the route. */
static uint32_t crOtherRouteOf(uint32_t link, uint32_t route)
{
    uint32_t p1 = dboParent1RouteChild1Link(link);
    return p1 == route ? dboParent2RouteChild2Link(link) : p1;
}

/*
** A dead end, entered from the stub route: none, or a route on a wire of a
** type the walk neither accepts nor follows through hard connections
** (neither VCLOCK, VCLOCK2, HCLOCK2, VDCLOCK nor HDCLOCK) whose every link
** leads back to the stub.  Entered from the stub it reaches no clock track
** whatever the walk has marked: its links lead to the stub, which the walk
** has marked or came from; entered later from elsewhere the same holds.
** Skipping such routes leaves every answer of the walk as it was.
*/
static bool crDeadEndOf(uint32_t route, uint32_t stub)
{
    if (route == db0Route) return true;
    if (route == stub) return false;
    uint32_t type = crWireType(dboWireRoute(route));
    if (type == DB_WIRE_VCLOCK || type == DB_WIRE_VCLOCK2 || type == DB_WIRE_HCLOCK2 || type == DB_WIRE_VDCLOCK ||
        type == DB_WIRE_HDCLOCK)
        return false;
    for (uint32_t l = dbfRouteLink(route); l != db0Link; l = dbnRouteLink(route, l))
        if (crOtherRouteOf(l, route) != stub) return false;
    return true;
}

/* The stub route's linked routes that are not dead ends, in link order. */
static const std::vector<uint32_t> &crStubLinks(uint32_t stub, CrWalk &walked)
{
    auto found = walked.stubLinks.find(stub);
    if (found != walked.stubLinks.end()) return found->second;
    std::vector<uint32_t> &links = walked.stubLinks[stub];
    for (uint32_t l = dbfRouteLink(stub); l != db0Link; l = dbnRouteLink(stub, l)) {
        uint32_t next = crOtherRouteOf(l, stub);
        if (!crDeadEndOf(next, stub)) links.push_back(next);
    }
    return links;
}

/* Does a VCLOCK2 route of the net in the vertical channel span the horizontal channel number? */
static bool crSpineSpans(uint32_t net, uint16_t vchan, uint16_t number)
{
    for (uint32_t r = dbfNetRoute(net); r != db0Route; r = dbnNetRoute(r)) {
        uint32_t bund = dboBundWire(dboWireRoute(r));
        if (bund == db0Bund || crWireType(dboWireRoute(r)) != DB_WIRE_VCLOCK2 || dboChanBund(bund) != vchan) continue;
        if (dbgBundStartIndex(bund) <= number && dbgBundStopIndex(bund) >= number) return true;
    }
    return false;
}

static bool crReaches(uint32_t net, uint32_t route, uint32_t fromRoute, CrWalk &walked)
{
    if (route == db0Route) return false;
    if (route < walked.limit) {
        if (walked.marks[route]) return false;
        walked.marks[route] = true;
        walked.marked.push_back(route);
    }
    uint32_t wire = dboWireRoute(route);
    uint32_t type = crWireType(wire);
    if (crFamily1() && dbgNetClock(net) == 1) {
        bool hasPort = dbfWirePort(wire) != db0Port;
        if (type == DB_WIRE_VDCLOCK && !hasPort) return true;
        if (!(type == DB_WIRE_VDCLOCK && hasPort) && type != DB_WIRE_HDCLOCK) return false;
        for (uint32_t c = dbfWireConnection(wire); c != db0Connection; c = dbnWireConnection(c)) {
            uint32_t other = dboOtherWireConnection(c);
            uint32_t next = other != db0Wire ? dbfWireRoute(other) : db0Route;
            if (next != db0Route && next != fromRoute && crReaches(net, next, route, walked)) return true;
        }
    }
    if (type == DB_WIRE_VCLOCK || type == DB_WIRE_VCLOCK2) return true;
    if (type == DB_WIRE_HCLOCK2 && walked.keeping) {
        /* a stub shared by many loads: only its links that can lead on */
        for (uint32_t next : crStubLinks(route, walked))
            if (next != fromRoute && crReaches(net, next, route, walked)) return true;
    } else {
        for (uint32_t l = dbfRouteLink(route); l != db0Link; l = dbnRouteLink(route, l)) {
            uint32_t next = crOtherRouteOf(l, route);
            if (next != fromRoute && crReaches(net, next, route, walked)) return true;
        }
    }
    if (type != DB_WIRE_HCLOCK2) return false;
    uint32_t fromPort = fromRoute != db0Route ? dbfWirePort(dboWireRoute(fromRoute)) : db0Port;
    if (fromPort == db0Port) return false;
    uint32_t bank = dboBankCell(dboCellPort(fromPort));
    if (bank == db0Bank) return false;
    uint16_t vchan = dboVChanBank(bank);
    uint16_t number = dbgChanNumber(dboChanBund(dboBundWire(wire)));
    if (!walked.keeping) return crSpineSpans(net, vchan, number);
    uint32_t key = (uint32_t)vchan << 16 | number;
    auto found = walked.spineSpans.find(key);
    if (found != walked.spineSpans.end()) return found->second;
    return walked.spineSpans[key] = crSpineSpans(net, vchan, number);
}

static CrWalk crWalked;

/* Walks from the route with the marks of an earlier check cleared, then clears its own. */
static bool crCheckRoute(uint32_t net, uint32_t route, uint32_t fromRoute)
{
    CrWalk &walked = crWalked;
    /* marks a check left when an error ended it */
    for (uint32_t r : walked.marked) walked.marks[r] = false;
    walked.marked.clear();
    walked.limit = dbMainBlock.RouteUsed;
    if (walked.marks.size() < walked.limit) walked.marks.resize(walked.limit, false);
    bool reaches = crReaches(net, route, fromRoute, walked);
    for (uint32_t r : walked.marked) walked.marks[r] = false;
    walked.marked.clear();
    return reaches;
}

/* Ends the answers kept for one net's check. */
static void crStopKeeping(void)
{
    crWalked.keeping = false;
    crWalked.stubLinks.clear();
    crWalked.spineSpans.clear();
}

bool routeReachesClockTrack(uint32_t net, uint32_t route, uint32_t fromRoute)
{
    crStopKeeping(); /* answers a check ended by an error left */
    return crCheckRoute(net, route, fromRoute);
}

void checkClockNetRouted(uint32_t net)
{
    /* the loads of one net share its stubs and spines: their answers are kept for the net's check */
    crStopKeeping();
    crWalked.keeping = true;
    for (uint32_t p = dbfNetPort(net); p != db0Port; p = dbnNetPort(p)) {
        if (dbgMportDirection(dboMportPort(p)) == 2 || !isClockLoadCell(dboCellPort(p))) continue;
        uint32_t wire = dboWirePort(p);
        uint32_t route = wire != db0Wire ? dbfWireRoute(wire) : db0Route;
        if (!crCheckRoute(net, route, db0Route)) {
            crStopKeeping();
            utExit("Port %s on cell %s not routed for clock net %s.", crName(dbgMportNameSym(dboMportPort(p))),
                   crName(dbgCellNameSym(dboCellPort(p))), crName(dbgNetNameSym(net)));
        }
    }
    crStopKeeping();
}

/* ---------------------------------------------------------------- HSCK links (families 2 to 6) */

uint32_t findAdjVsckWire(uint32_t hsckWire)
{
    uint32_t bund = hsckWire != db0Wire ? dboBundWire(hsckWire) : db0Bund;
    if (bund == db0Bund) return db0Wire;
    for (uint32_t a = dbfBundAdj(bund); a != db0Adj; a = dbnBundAdj(a)) {
        uint32_t other = dboOtherBundAdj(a);
        if (dbgMbundWireType(dboMbundBund(other)) == DB_WIRE_VSCK) return dbfBundWire(other);
    }
    return db0Wire;
}

static void linkHsckWires(void)
{
    for (uint32_t cnd = 0; cnd < crNumNetworks(); cnd++) {
        uint32_t hsck = dbfCNDescHSCKWire(cnd);
        if (!crgCNDescUsed(cnd) || hsck == db0Wire || !dbgCNDescHasHSCKLink(cnd)) continue;
        uint16_t icell = dboICellCNDesc(cnd);
        if (icell == db0Cell) continue;
        uint32_t type = crCellTypeOf(icell) == DB_MCELL_CLOCK ? CR_MPORT_CLOCK_IC : CR_MPORT_CLOCKB_IC;
        uint32_t port = crCellPortOfType(icell, type);
        uint32_t net = port != db0Port ? dboNetPort(port) : db0Net;
        if (net == db0Net) continue;
        uint32_t hsckRoute = crRouteOf(hsck, net);
        uint32_t vsck = findAdjVsckWire(hsck);
        /* the device must give every linked HSCK wire a VSCK neighbour */
        if (vsck == db0Wire) utExit("CR: linkHsckWires: No VSCK wire beside the HSCK wire of clock network %u", cnd);
        crLink(crRouteOf(vsck, net), hsckRoute);
    }
}

/* ---------------------------------------------------------------- clock muxes (family 1) */

static void setClockMuxSelects(void)
{
    uint32_t vcc = dbgDesignNetVcc(dbDesign), gnd = dbgDesignNetGnd(dbDesign);
    for (uint32_t cnd = 0; cnd < crNumNetworks(); cnd++) {
        uint32_t level = db0Net;
        if (crgCNDescUsed(cnd)) {
            uint32_t clknet = croNetCNDesc(cnd);
            crAssertText(dbtNetExists(clknet), "dbtNetExists(clknet)");
            uint32_t driverPort = dbqNetDriverPort(clknet);
            crAssertText(dbtPortExists(driverPort), "dbtPortExists(driverPort)");
            uint16_t dcell = dboCellPort(driverPort);
            uint32_t clockType = crCellTypeOf(dcell);
            if (dbtMcellIsPLL(dboMcellCell(dcell)) || dbtMcellIsMips(dboMcellCell(dcell)) ||
                clockType == DB_MCELL_HSCKMUX) {
                level = vcc;
            } else {
                crAssertText(clockType == DB_MCELL_CLOCK || clockType == DB_MCELL_HWCLOCK,
                             "clockType == MCCLOCK || clockType == MCHWCLOCK");
                level = gnd;
            }
        }
        uint16_t mux = dboMuxCellCNDesc(cnd);
        uint32_t select = mux != db0Cell ? crCellPortOfType(mux, CR_MPORT_PLLMUX_IS) : db0Port;
        if (select == db0Port && mux != db0Cell) select = crCellPortOfType(mux, CR_MPORT_HSCKMUX_IS);
        crAssertText(dbtPortExists(select), "dbtPortExists(selectport)");
        if (level == db0Net) {
            level = dboUNetMport(dboMportPort(select));
            crAssertText(dbtNetExists(level), "dbtNetExists(unet)");
        }
        if (dboNetPort(select) != db0Net) crLeaveNet(select);
        dbsPortoNet(select, level);
    }
}

/* The first block of the cell with a block port of the master-port type on the net, none when none. */
static uint16_t crBlockWithBort(uint16_t cell, uint32_t type, uint32_t net)
{
    for (uint16_t b = dbfCellBlock(cell); b != db0Block; b = dbnCellBlock(b))
        for (uint32_t bort = dbfBlockBort(b); bort != db0Bort; bort = dbnBlockBort(bort))
            if (dbgMportType(dboMportBort(bort)) == type && (net == db0Net || dboNetBort(bort) == net)) return b;
    return db0Block;
}

static bool crSkipsFirmNet(uint32_t net)
{
    return dbIsUserFirmZeb() && dbgNetFirmZeb(net) && !dbgNetConnectsFirm(net);
}

static void moveHsckMuxBlocks(void)
{
    for (uint32_t cnd = 0; cnd < crNumNetworks(); cnd++) {
        if (!crgCNDescUsed(cnd)) continue;
        uint32_t net = croNetCNDesc(cnd);
        if (net == cr0Net || crSkipsFirmNet(net)) continue;
        uint32_t driverPort = dbqNetDriverPort(net);
        if (driverPort == db0Port) continue;
        uint16_t dcell = dboCellPort(driverPort);
        if (crCellTypeOf(dcell) != DB_MCELL_HSCKMUX) continue;
        uint16_t gate = db0Gate, block;
        uint32_t tpm = dbfPortTPM(driverPort);
        if (tpm == db0TPM) {
            block = crBlockWithBort(dcell, CR_MPORT_HSCKMUX_IZ, net);
        } else {
            crAssertText(!dbtTPMExists(dbnPortTPM(tpm)), "!dbtTPMExists(dbnPortTPM(dbfPortTPM(driverPort)))");
            uint32_t term = dboTermTPM(tpm);
            gate = dboGateTerm(term);
            uint32_t bort = dbfTermBort(term);
            block = bort != db0Bort ? dboBlockBort(bort) : db0Block;
        }
        crAssertText(dbtBlockExists(block), "dbtBlockExists(block)");
        for (uint32_t bort = dbfBlockBort(block); bort != db0Bort; bort = dbnBlockBort(bort)) {
            uint32_t port = dbqCellMportPort(dcell, dboMportBort(bort));
            uint32_t term = dboTermBort(bort);
            if (port == db0Port) continue;
            if (term != db0Term) dbDeleteTPM(term, port);
            crLeaveNet(port);
        }
        dbsCellUsage(dcell, 0);
        uint32_t first = crfNetCNDesc(net);
        uint16_t target = first != cr0CNDesc ? dboMuxCellCNDesc(first) : db0Cell;
        if (target == db0Cell) continue;
        if (gate != db0Gate) {
            dbrCellGate(dcell, gate);
            dbiCellGate(target, gate);
        }
        dbrCellBlock(dcell, block);
        dbiCellBlock(target, block);
        crsCNDescMuxDone(first, 1);
    }
    for (uint32_t cnd = 0; cnd < crNumNetworks(); cnd++) {
        if (!crgCNDescUsed(cnd) || !crgCNDescMuxDone(cnd)) continue;
        uint16_t mux = dboMuxCellCNDesc(cnd);
        crAssertText(dbtCellExists(mux), "dbtCellExists(muxcell)");
        if (crCellTypeOf(mux) != DB_MCELL_HSCKMUX) continue;
        uint32_t owner = croNetCNDesc(cnd);
        if (dbIsUserFirmZeb() && owner != cr0Net && dbgNetFirmZeb(owner)) continue;
        uint16_t block = dbfCellBlock(mux);
        crAssertText(dbtBlockExists(block) && !dbtBlockExists(dbnCellBlock(block)),
                     "dbtBlockExists(block) && !dbtBlockExists(dbnCellBlock(block))");
        uint16_t usage = 0;
        for (uint32_t bort = dbfBlockBort(block); bort != db0Bort; bort = dbnBlockBort(bort)) {
            uint32_t port = dbqCellMportPort(mux, dboMportBort(bort));
            if (port == db0Port) continue;
            crAssertText(!dbtTPMExists(dbfPortTPM(port)), "!dbtTPMExists(dbfPortTPM(port))");
            if (dboTermBort(bort) != db0Term) dbBuildTPM(dboTermBort(bort), port);
            uint32_t pnet = dboNetPort(port);
            crAssertText(pnet == db0Net || crIsSupply(pnet), "!dbtINetExists(dboNetPort(port))");
            uint32_t bnet = dboNetBort(bort);
            if (bnet == db0Net || crIsSupply(bnet)) {
                dbsPortoNet(port, bnet);
            } else {
                crJoinNet(port, bnet);
                usage = (uint16_t)(usage + dbgMportTypeUsage((int32_t)dbgMportType(dboMportBort(bort))));
            }
        }
        dbsCellUsage(mux, usage);
    }
}

/* "%s_%d" with the first k whose name is free. */
static std::string crReplicaName(uint32_t owner)
{
    for (int k = 0;; k++) {
        std::string name = std::string(crName(dbgNetNameSym(owner))) + "_" + std::to_string(k);
        if (dbqNetName(name.c_str()) == db0Net) return name;
    }
}

static void replicateHsckMuxes(void)
{
    moveHsckMuxBlocks();
    for (uint32_t cnd = 0; cnd < crNumNetworks(); cnd++) {
        uint32_t owner = croNetCNDesc(cnd);
        if (!crgCNDescUsed(cnd)) {
            crAssertText(!dbtNetExists(owner), "!dbtNetExists(croNetCNDesc(cnd))");
            continue;
        }
        uint32_t driverPort = owner != cr0Net ? dbqNetDriverPort(owner) : db0Port;
        uint16_t mux = dboMuxCellCNDesc(cnd);
        if (crgCNDescMuxDone(cnd)) {
            uint16_t dcell = driverPort != db0Port ? dboCellPort(driverPort) : db0Cell;
            crAssertText(dcell != db0Cell && crCellTypeOf(dcell) == DB_MCELL_HSCKMUX, "clktype == MCHSCKMUX");
            crAssertText(dcell == mux, "muxcell == dboMuxCellCNDesc(cnd)");
            continue;
        }
        crAssertText(dbtCellExists(mux), "dbtCellExists(muxcell)");
        if (crCellTypeOf(mux) != DB_MCELL_HSCKMUX || crSkipsFirmNet(owner)) continue;
        crAssertText(dbtPortExists(driverPort), "dbtPortExists(driverPort)");
        uint16_t dcell = dboCellPort(driverPort);
        if (crCellTypeOf(dcell) != DB_MCELL_HSCKMUX) continue;
        uint32_t dcellIn = crCellPortOfType(dcell, CR_MPORT_HSCKMUX_IC);
        uint32_t inNet = dcellIn != db0Port ? dboNetPort(dcellIn) : db0Net;
        crAssertText(dbtNetExists(inNet), "dbtNetExists(inNet)");
        uint32_t muxOut = crCellPortOfType(mux, CR_MPORT_HSCKMUX_IZ);
        uint32_t muxIn = crCellPortOfType(mux, CR_MPORT_HSCKMUX_IC);
        crAssertText(dbtPortExists(muxOut) && dbtPortExists(muxIn) && !dbtNetExists(dboNetPort(muxIn)),
                     "dbtPortExists(driverPort) && dbtPortExists(inPort) && !dbtNetExists(dboNetPort(inPort))");
        dbsCellUsage(mux, dbgMportTypeUsage(CR_MPORT_HSCKMUX_IC));
        crJoinNet(muxIn, inNet);
        uint32_t replica = crBuildNet(crReplicaName(owner).c_str());
        dbsNetClock(replica, dbgNetClock(owner));
        crAssertText(!dbtNetExists(dboNetPort(muxOut)), "!dbtNetExists(dboNetPort(driverPort))");
        crJoinNet(muxOut, replica);
        std::vector<uint32_t> moving, staying;
        for (uint32_t p = dbfNetPort(owner); p != db0Port; p = dbnNetPort(p))
            (dbgMportDirection(dboMportPort(p)) == 1 && crPortUsesCNDesc(p, cnd) ? moving : staying).push_back(p);
        if (!moving.empty()) crKeepNetPorts(owner, staying);
        for (uint32_t p : moving) {
            dbsPortoNet(p, db0Net);
            crJoinNet(p, replica);
            uint16_t cell = dboCellPort(p);
            for (uint16_t b = dbfCellBlock(cell); b != db0Block; b = dbnCellBlock(b))
                for (uint32_t bort = dbfBlockBort(b); bort != db0Bort; bort = dbnBlockBort(bort))
                    if (dboMportBort(bort) == dboMportPort(p)) dbsBlockMakeNoPorts(b, 1);
        }
        crDetachNetCNDesc(owner, cnd);
        checkCNDescConflict(replica, cnd);
        crAttachNetCNDesc(replica, cnd);
        crsCNDescMuxDone(cnd, 1);
    }
}

static bool hasUnplacedHsckMux(void)
{
    for (uint32_t cnd = 0; cnd < crNumNetworks(); cnd++) {
        if (dbfCNDescHSCKWire(cnd) == db0Wire) continue;
        uint16_t mux = dboMuxCellCNDesc(cnd);
        crAssertText(dbtCellExists(mux) && crCellTypeOf(mux) == DB_MCELL_HSCKMUX,
                     "dbtCellExists(muxcell) && dbgMcellType(dboMcellCell(muxcell)) == MCHSCKMUX");
        if (dbfCellGate(mux) != db0Gate || dbfCellBlock(mux) != db0Block) continue;
        uint32_t out = crCellPortOfType(mux, CR_MPORT_HSCKMUX_IZ);
        uint32_t net = out != db0Port ? dboNetPort(out) : db0Net;
        if (net == db0Net) continue;
        crAssertText(!crIsSupply(net), "dbtINetExists(dboNetPort(port))");
        return true;
    }
    return false;
}

static void mergeHsckMuxReplicas(void)
{
    if (!hasUnplacedHsckMux()) return;
    bool userFirm = dbIsUserFirmZeb();
    for (uint32_t cnd = 0; cnd < crNumNetworks(); cnd++) {
        uint16_t mux = dboMuxCellCNDesc(cnd);
        if (mux == db0Cell || crCellTypeOf(mux) != DB_MCELL_HSCKMUX || dbfCellBlock(mux) == db0Block) continue;
        uint32_t outPort = crCellPortOfType(mux, CR_MPORT_HSCKMUX_IZ), inPort = crCellPortOfType(mux, CR_MPORT_HSCKMUX_IC);
        uint32_t origOut = outPort != db0Port ? dboNetPort(outPort) : db0Net;
        uint32_t origIn = inPort != db0Port ? dboNetPort(inPort) : db0Net;
        if (userFirm && origOut != db0Net && crSkipsFirmNet(origOut)) continue;
        crAssertText(dbtNetExists(origIn) && dbtNetExists(origOut), "dbtNetExists(origInNet) && dbtNetExists(origOutNet)");
        std::vector<uint32_t> replicas;
        for (uint32_t p = dbfNetPort(origIn); p != db0Port; p = dbnNetPort(p)) {
            uint16_t cell = dboCellPort(p);
            if (dbgMportDirection(dboMportPort(p)) != 1 || cell == mux || crCellTypeOf(cell) != DB_MCELL_HSCKMUX ||
                dbfCellBlock(cell) != db0Block || (userFirm && dbgCellBlankZone(cell)))
                continue;
            replicas.push_back(p);
        }
        for (uint32_t p : replicas) {
            uint16_t cell = dboCellPort(p);
            uint32_t rOut = crCellPortOfType(cell, CR_MPORT_HSCKMUX_IZ);
            uint32_t muxOutNet = rOut != db0Port ? dboNetPort(rOut) : db0Net;
            crAssertText(dbtNetExists(muxOutNet), "dbtNetExists(muxOutNet)");
            std::vector<uint32_t> loads;
            for (uint32_t q = dbfNetPort(muxOutNet); q != db0Port; q = dbnNetPort(q))
                if (dbgMportDirection(dboMportPort(q)) == 1) loads.push_back(q);
            for (uint32_t q : loads) {
                crLeaveNet(q);
                crJoinNet(q, origOut);
            }
            crLeaveNet(rOut);
            dbdNet(muxOutNet);
            crLeaveNet(p);
            dbsCellUsage(cell, 0);
            uint32_t select = crCellPortOfType(cell, CR_MPORT_HSCKMUX_IS);
            if (select != db0Port) dbsPortoNet(select, dboUNetMport(dboMportPort(select)));
        }
    }
}

void crUndoClockMuxes(void)
{
    if (crFamily1()) mergeHsckMuxReplicas();
}

/* ---------------------------------------------------------------- the pass */

int16_t crClockRoute(void)
{
    int32_t debug = crDebugOption();
    bool assigned = false;
    bool done = UT_PROTECT([&] {
        assigned = crInitClockNetworks();
        if (!assigned) return;
        if (crFamily1()) {
            replicateHsckMuxes();
            setClockMuxSelects();
        }
        for (uint32_t net = dbMainBlock.NetFirst; net != db0Net; net = dbnNet_(net)) {
            if (!crIsClockNet(net) || !crNetHasLoad(net)) continue;
            routeClockNet(net);
            if (debug != 0) checkClockNetRouted(net);
        }
        if (crFamily1())
            setClockMuxSelects();
        else
            linkHsckWires();
    });
    crEndRecords();
    return done && assigned ? 0 : 1;
}
