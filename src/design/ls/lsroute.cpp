/*
** lsroute.cpp -- routes and links of the chip file (lsroute.h).
*/
#include "ls/lsroute.h"

#include <vector>

#include "db/dbbuilddesign.h"
#include "db/dbelem.h"
#include "db/dbgeom.h"
#include "db/dblookup.h"
#include "db/dbnames.h"
#include "db/dbquery.h"
#include "db/dbpredicates.h"
#include "db/dbregister.h"
#include "db/dbtables.h"
#include "cr/crnetworks.h"
#include "dd/ddrutil.h"
#include "hooks/hooks.h"
#include "ls/lsddr.h"
#include "ls/lsload.h"
#include "ls/lsstate.h"
#include "sr/srsupply.h"

/* Working storage of the route and link sections. */
static std::vector<uint32_t> lsRouteStack; /* branch points; capacity fixed by laAllocRouteStack */
// Index of the next free entry: a push writes there and then counts up, a pop counts down first,
// so 0 means empty.
static uint32_t lsRouteStackTop;           /* entries in use */
// Link ids by position, db0Link where no link was entered. Outside the link section the vectors
// are empty, and each lookup then answers db0Link through the bounds test in lsGridSlot.
static std::vector<uint32_t> lsCrossGrid, lsHPassGrid, lsVPassGrid;
static uint32_t lsNumHTracks, lsNumVTracks; /* nH, nV of the grids */
static uint32_t lsFirstVTrack;              /* track index of the first vertical track */

/* ---- route section ---- */

void laAllocRouteStack(void)
{
    // With 20, 5, 5 and 10 for the four counts this gives 4 x 40 = 160 entries. The vector is not
    // grown later; laPushRoute refuses a push beyond it.
    uint32_t n = 4u * ((uint32_t)dbgPartNumLCol(dbPart) + dbgPartNumTopRRow(dbPart) + dbgPartNumBotRRow(dbPart) +
                       dbgPartNumLRow(dbPart));
    lsRouteStack.assign(n, 0);
    lsRouteStackTop = 0;
}

void laPushRoute(uint32_t route)
{
    // The write below has no test of its own, so it relies on lsReportError not coming back.
    if (lsRouteStackTop >= lsRouteStack.size()) lsReportError("Route branches nest deeper than the route stack holds");
    lsRouteStack[lsRouteStackTop++] = route;
}

uint32_t laPopRoute(void)
{
    // A pop from an empty stack is no error here: it gives db0Route, which laBuildLink answers
    // with no link.
    return lsRouteStackTop == 0 ? db0Route : lsRouteStack[--lsRouteStackTop];
}

void freeRoute(void)
{
    // The swap with an empty vector gives the memory back, which clear() would not do. The size is
    // then 0, so a push is refused until laAllocRouteStack runs again.
    std::vector<uint32_t>().swap(lsRouteStack);
    lsRouteStackTop = 0;
}

uint32_t laBuildWireRoute(uint32_t wire)
{
    if (wire == db0Wire) return db0Route;
    /* a wire the file routes twice is the file's fault */
    if (dbfWireRoute(wire) != db0Route) lsReportError("dbBuildRoute: Wire already has route");
    // The route starts without a net; laAssignPortRoutes hands it one at the end of the section,
    // once the links are known.
    return dbBuildRoute(db0Net, wire);
}

static bool lsTrackIsHorizontal(uint16_t track)
{
    return dbgChanOrientation(dboChanCorr(dboCorrTrack(track))) == DB_CHAN_HORIZONTAL;
}

uint32_t lsTrackWireAt(uint16_t track, uint32_t index)
{
    // The index is held against the track's wire count before the lookup, so a number past the end
    // reads as no wire.
    return index < lsgTracksWire_(track) ? lsxTrackWire(track, index) : db0Wire;
}

uint32_t laBuildRouteFromTrack(uint16_t track, uint16_t index, bool horizontal)
{
    uint32_t wire = lsTrackWireAt(track, index);
    if (wire == db0Wire)
        lsReportError("laBuildRouteFromTrack:No wire named %c.%u.%u.%u", horizontal ? 'H' : 'V',
                      (unsigned)dbgChanNumber(dboChanCorr(dboCorrTrack(track))), (unsigned)dbgTrackChanIndex(track),
                      (unsigned)index);
    return laBuildWireRoute(wire);
}

uint32_t laBuildLink(uint32_t route1, uint32_t route2)
{
    if (route1 == db0Route || route2 == db0Route) return db0Link;
    return dbBuildLink(route1, route2);
}

/* The other parent of the link, seen from the route. */
static uint32_t lsOtherRoute(uint32_t link, uint32_t route)
{
    // With parents 7 and 9, the link seen from 7 gives 9 and seen from 9 gives 7. A route that is
    // neither parent would get the first one, so callers pass a link taken from the route's own
    // list.
    uint32_t first = dboParent1RouteChild1Link(link);
    return first == route ? dboParent2RouteChild2Link(link) : first;
}

// Walks the links depth first from each port's route and gives every route reached the port's net.
// Supply nets are left out; laEndRoute runs the supply router after this walk.
void laAssignPortRoutes(void)
{
    std::vector<uint8_t> marked(dbMainBlock.PortUsed, 0);
    uint32_t vcc = dbgDesignNetVcc(dbDesign), gnd = dbgDesignNetGnd(dbDesign);
    struct Step {
        uint32_t route, from;
    };
    // An explicit list instead of recursion, so a long chain of wires costs no call depth.
    std::vector<Step> todo;
    for (uint32_t port = dbMainBlock.PortFirst; port != db0Port; port = dbnPort_(port)) {
        uint32_t net = dboNetPort(port);
        uint32_t wire = dboWirePort(port);
        if (net == db0Net || net == vcc || net == gnd || marked[port] || wire == db0Wire) continue;
        uint32_t start = dbfWireRoute(wire);
        // A start route that already has a net was reached from another port or given its net
        // earlier, and its tree is not walked again.
        if (start == db0Route || dboNetRoute(start) != db0Net) continue;
        todo.push_back({start, db0Route});
        while (!todo.empty()) {
            Step step = todo.back();
            todo.pop_back();
            /* a route reached twice (links that close a loop) is attached once */
            if (dboNetRoute(step.route) != db0Net) continue;
            uint32_t onWire = dbfWirePort(dboWireRoute(step.route));
            // Another port met on the way has its tree covered by this walk, so the outer loop
            // passes over it.
            if (onWire != db0Port && onWire < marked.size()) marked[onWire] = 1;
            // The net is set before the neighbours are listed. It doubles as the visited mark, and
            // without it a loop of links would keep the walk going for ever.
            dbiNetRoute(net, step.route);
            for (uint32_t link = dbfRouteLink(step.route); link != db0Link; link = dbnRouteLink(step.route, link)) {
                uint32_t other = lsOtherRoute(link, step.route);
                if (other != step.from && other != db0Route) todo.push_back({other, step.route});
            }
        }
    }
}

/* A firm-block design's nets that reach the block: routes of the block and of the design joined where adjacent. */
static void lsLinkFirmRoutes(void)
{
    for (uint32_t net = dbMainBlock.NetFirst; net != db0Net; net = dbnNet_(net)) {
        // For routes 1, 2 and 3 the loops below try the pairs (1,2), (1,3) and (2,3), each once. A
        // pair is linked when exactly one of the two is marked FirmZeb.
        if (!dbgNetConnectsFirm(net)) continue;
        for (uint32_t a = dbfNetRoute(net); a != db0Route; a = dbnNetRoute(a))
            for (uint32_t b = dbnNetRoute(a); b != db0Route; b = dbnNetRoute(b))
                if ((dbgRouteFirmZeb(a) != 0) != (dbgRouteFirmZeb(b) != 0) && dbtRoutesAdjacentUnlinked(a, b))
                    dbBuildLink(a, b);
    }
}

void laEndRoute(void)
{
    freeRoute();
    utAbortFlag = 0;
    uint32_t oldest = dbMainBlock.RouteFirst;
    // The first route alone decides for the whole section whether the walk from the ports is run.
    if (oldest != db0Route && dboNetRoute(oldest) == db0Net) laAssignPortRoutes();
    if (!lsInZebSection && !lsDetailRoute) {
        /* the supply router ties off the clock networks the clock nets leave
           free; a clock net the file gives no network is the file's fault */
        uint32_t family = dbgPartFamilyType(dbPart);
        if (family > KX_ORLEND1 && family <= KX_TARROX_2) {
            uint32_t clockNet = crClockNetWithoutNetwork();
            if (clockNet != db0Net)
                lsReportError("Clock net %s is driven by no clock network", dbSymText(dbgNetNameSym(clockNet)));
        }
        // Runs after the ports' routes have their nets and before the check below, so the routes
        // it adds are checked for a track as well. An empty fault text means it found nothing
        // wrong in the file.
        srSupplyRoute();
        if (*srFileFault()) lsReportError("%s", srFileFault());
        if (dbIsUserFirmZeb()) lsLinkFirmRoutes();
    }
    for (uint32_t route = dbMainBlock.RouteFirst; route != db0Route; route = dbnRoute_(route)) {
        uint32_t wire = dboWireRoute(route);
        if (wire == db0Wire || dboTrackWire(wire) == db0Track)
            lsReportError("The VRIX file has an incomplete route section");
    }
    uint16_t router = dbqToolOfType(DB_TOOL_ROUTER);
    // The chip-file writer takes a tool version of 0 as "did not run" and would leave the route
    // section out, so a router read without a version gets 1.
    if (router != db0Tool && dbgToolVersion(router) <= 0 && !lsInZebSection) dbsToolVersion(router, 1);
}

/* ---- link section ---- */

static uint32_t lsHIndex(uint16_t track) { return dbgTrackIndex(track); }
// Valid only for a track index of lsFirstVTrack or more: a smaller one would wrap round to a huge
// number. The slot functions for vertical tracks test this first.
static uint32_t lsVIndex(uint16_t track) { return (uint32_t)dbgTrackIndex(track) - lsFirstVTrack; }

/* The grid entry, none when the position lies outside the grid. */
static uint32_t *lsGridSlot(std::vector<uint32_t> &grid, uint64_t position)
{
    return position < grid.size() ? &grid[position] : nullptr;
}

static uint32_t *lsCrossSlot(uint16_t vtrack, uint16_t htrack)
{
    if (dbgTrackIndex(vtrack) < lsFirstVTrack) return nullptr;
    // With 40 horizontal tracks and lsFirstVTrack 40, vertical track 43 and horizontal track 5
    // give 5 + 3 x 40 = 125. The product is taken in 64 bits so that it cannot wrap before the
    // bounds test.
    return lsGridSlot(lsCrossGrid, lsHIndex(htrack) + (uint64_t)lsVIndex(vtrack) * lsNumHTracks);
}

static uint32_t *lsHPassSlot(uint16_t htrack, uint32_t number)
{
    return lsGridSlot(lsHPassGrid, (uint64_t)lsHIndex(htrack) * dbgPartNumVChan(dbPart) + number);
}

static uint32_t *lsVPassSlot(uint16_t vtrack, uint32_t number)
{
    if (dbgTrackIndex(vtrack) < lsFirstVTrack) return nullptr;
    return lsGridSlot(lsVPassGrid, (uint64_t)lsVIndex(vtrack) * dbgPartNumHChan(dbPart) + number);
}

static void lsEnter(uint32_t *slot, uint32_t link)
{
    // A position outside the grid is dropped silently, and a later link on the same position
    // replaces the earlier one.
    if (slot) *slot = link;
}

void laIndexLinks(void)
{
    lsNumHTracks = lsNumVTracks = 0;
    for (uint16_t t = dbMainBlock.TrackFirst; t != db0Track; t = dbnTrack_(t)) {
        if (lsTrackIsHorizontal(t)) lsNumHTracks++;
        else lsNumVTracks++;
    }
    // The lookups use this value too, so it has to stay as it is for as long as the grids are in
    // use.
    lsFirstVTrack = dbgPartNumHTrack(dbPart) ? dbgPartNumHTrack(dbPart) : lsNumHTracks;
    lsCrossGrid.assign((size_t)lsNumHTracks * lsNumVTracks, db0Link);
    lsHPassGrid.assign((size_t)lsNumHTracks * dbgPartNumVChan(dbPart), db0Link);
    lsVPassGrid.assign((size_t)lsNumVTracks * dbgPartNumHChan(dbPart), db0Link);
    for (uint32_t link = dbMainBlock.LinkFirst; link != db0Link; link = dbnLink_(link)) {
        uint32_t r1 = dboParent1RouteChild1Link(link), r2 = dboParent2RouteChild2Link(link);
        if (r1 == db0Route || r2 == db0Route) continue;
        uint32_t w1 = dboWireRoute(r1), w2 = dboWireRoute(r2);
        if (w1 == db0Wire || w2 == db0Wire) continue;
        uint16_t t1 = dboTrackWire(w1), t2 = dboTrackWire(w2);
        uint32_t b1 = dboBundWire(w1), b2 = dboBundWire(w2);
        if (t1 == db0Track || t2 == db0Track || b1 == db0Bund || b2 == db0Bund) continue;
        bool h1 = dbgChanOrientation(dboChanBund(b1)) == DB_CHAN_HORIZONTAL;
        bool h2 = dbgChanOrientation(dboChanBund(b2)) == DB_CHAN_HORIZONTAL;
        // The two wires of a pass link may come in either order; taking the smaller start makes
        // the column independent of it. Starts 4 and 6 give column 4.
        uint32_t start = dbgBundStartIndex(b1) < dbgBundStartIndex(b2) ? dbgBundStartIndex(b1) : dbgBundStartIndex(b2);
        if (h1 && h2) lsEnter(lsHPassSlot(t1, start), link);
        else if (h1) lsEnter(lsCrossSlot(t2, t1), link);
        else if (h2) lsEnter(lsCrossSlot(t1, t2), link);
        else lsEnter(lsVPassSlot(t1, start), link);
    }
}

static uint32_t lsRead(const uint32_t *slot) { return slot ? *slot : db0Link; }

uint32_t laCrossLink(uint16_t vtrack, uint16_t htrack) { return lsRead(lsCrossSlot(vtrack, htrack)); }

uint32_t laCrossLinkVTrackPort(uint16_t vtrack, uint32_t port)
{
    uint32_t wire = dboWirePort(port);
    uint16_t htrack = wire != db0Wire ? dboTrackWire(wire) : db0Track;
    return htrack == db0Track ? db0Link : laCrossLink(vtrack, htrack);
}

uint32_t laCrossLinkHTrackPort(uint16_t htrack, uint32_t port)
{
    uint32_t wire = dboWirePort(port);
    uint16_t vtrack = wire != db0Wire ? dboTrackWire(wire) : db0Track;
    return vtrack == db0Track ? db0Link : laCrossLink(vtrack, htrack);
}

uint32_t laHPassLink(uint16_t htrack, uint16_t chanNumber) { return lsRead(lsHPassSlot(htrack, chanNumber)); }

uint32_t laVPassLink(uint16_t vtrack, uint16_t chanNumber) { return lsRead(lsVPassSlot(vtrack, chanNumber)); }

/* The wire's route, made without net when it has none; a net route is a read error. */
static uint32_t lsFreeRouteOf(uint32_t wire)
{
    uint32_t route = dbfWireRoute(wire);
    if (route == db0Route) return dbBuildRoute(db0Net, wire);
    // Unlike laBuildWireRoute, a route already on the wire is reused here as long as no net owns
    // it.
    if (dboNetRoute(route) != db0Net) lsReportError("Encountered existing net route");
    return route;
}

uint32_t laBuildPassLink(uint16_t vtrack, uint16_t htrack)
{
    uint16_t hNumber = dbgChanNumber(dboChanCorr(dboCorrTrack(htrack)));
    uint16_t vNumber = dbgChanNumber(dboChanCorr(dboCorrTrack(vtrack)));
    // Each track is asked for its wire at the number of the channel the other track runs in, which
    // is where the two cross.
    uint32_t wire1 = dbqWireTrackIndex(vtrack, hNumber);
    uint32_t wire2 = dbqWireTrackIndex(htrack, vNumber);
    if (wire1 == db0Wire || wire2 == db0Wire) return db0Link;
    // Where the two bundles are not adjacent, the horizontal wire is chosen anew: the first one on
    // the track whose bundle starts and stops at the vertical channel's number. Other part types
    // than those asserted are not expected to get here.
    if (dbqAdjBundBund(dboBundWire(wire1), dboBundWire(wire2)) == db0Adj) {
        uint32_t type = dbgPartType(dbPart);
        utAssertTrue(type == 3 || type == 5 || type == 6 || type == 7);
        wire2 = db0Wire;
        for (uint32_t w = dbfTrackWire(htrack); w != db0Wire && wire2 == db0Wire; w = dbnTrackWire(w)) {
            uint32_t b = dboBundWire(w);
            if (b != db0Bund && dbgBundStartIndex(b) == vNumber && dbgBundStopIndex(b) == vNumber) wire2 = w;
        }
        if (wire2 == db0Wire) return db0Link;
    }
    // Routes are made only after both wires are settled, so a return without a link leaves no
    // stray route behind.
    uint32_t route1 = lsFreeRouteOf(wire1), route2 = lsFreeRouteOf(wire2);
    // The horizontal route becomes the first parent and the vertical one the second.
    uint32_t link = dbBuildLink(route2, route1);
    dbsLinkCritical(link, 0);
    return link;
}

void larLinkAttr(uint32_t link, float resistance, uint16_t method, uint8_t critical, uint8_t pair,
                 uint16_t multiSize)
{
    if (link == db0Link) return;
    // 0.1234 is stored as 1234, and saveLinks divides by 10000 to write it back. The 16-bit value
    // reaches up to 65535, which is 6.5535.
    dbsLinkScaledRes(link, (uint16_t)(uint32_t)(resistance * 10000.0 + 0.5));
    dbsLinkMethod(link, method);
    dbsLinkCritical(link, critical ? 1 : 0);
    dbsLinkHasLinkPair(link, pair ? 1 : 0);
    if (multiSize > 3) lsReportError("larLinkAttr: Invalid multi-bit size");
    dbsLinkNumMultiBit(link, multiSize);
}

void laAddProgLink(uint16_t design, uint32_t link)
{
    if (link == db0Link) return;
    uint32_t last = dblDesignProgLink(design);
    /* a link named twice stays where it was listed first: listing it again would close the list into a loop */
    if (link == last || dbnDesignProgLink(link) != db0Link) return;
    // saveLinks leaves the multi-bit size out for a link that is followed by one with the pair
    // mark; this puts the size back.
    if (last != db0Link && dbgLinkHasLinkPair(link)) dbsLinkNumMultiBit(last, 1);
    dbaDesignProgLink(design, link);
}

void laEndLink(void)
{
    std::vector<uint32_t>().swap(lsCrossGrid);
    std::vector<uint32_t>().swap(lsHPassGrid);
    std::vector<uint32_t>().swap(lsVPassGrid);
}

void lsReleaseRouteState(void)
{
    freeRoute();
    laEndLink();
}

void lsDropFirmZebRoutes(void)
{
    // The routes are collected first, because destroying one while walking the list would lose the
    // way to the next.
    std::vector<uint32_t> firm;
    for (uint32_t route = dbMainBlock.RouteFirst; route != db0Route; route = dbnRoute_(route))
        if (dbgRouteFirmZeb(route)) firm.push_back(route);
    for (uint32_t route : firm) {
        uint32_t wire = dboWireRoute(route);
        uint32_t bund = wire != db0Wire ? dboBundWire(wire) : db0Bund;
        // The route leaves its bundle before it is destroyed, so the bundle does not keep an id
        // that no longer stands for a route.
        if (bund != db0Bund) dbrBundRoute(bund, route);
        dbdRoute(route);
    }
}

void lsMarkFirmZebRoutes(void)
{
    // Marks every route that exists at the moment of the call, so the call must come before the
    // design's own routes are built; lsLinkFirmRoutes tells the two sides apart by this mark.
    for (uint32_t route = dbMainBlock.RouteFirst; route != db0Route; route = dbnRoute_(route))
        dbsRouteFirmZeb(route, 1);
}
