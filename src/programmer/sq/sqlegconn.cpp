/*
** sqlegconn.cpp -- the first family's connectivity checks (sqlegconn.h).
**
** Work marks live in the arrays: WireFlags bit 0 visited, bit 1 listed,
** bits 2 to 5 the mark number; Bunds count their wires per mark.  Every
** wire a flood visits goes on the wire clearing list and every bundle
** that gains a mark on the bundle list, so clearing touches only those.
*/
#include "sq/sqlegconn.h"

#include <algorithm>
#include <vector>

#include "db/dbelem.h"
#include "db/dbgeom.h"
#include "db/dblink.h"
#include "db/dbregister.h"
#include "dd/ddrutil.h"
#include "sq/sqlegacy.h"
#include "sq/sqlegacyutil.h"

/* Work bits of WireFlags. */
enum {
    WF_VISITED = 0x1,   /* visited in the current flood */
    WF_LISTED = 0x2,    /* on a clearing list */
    WF_MARK_SHIFT = 2,  /* mark number 1 to 8 in bits 2 to 5 */
    WF_MARK_MASK = 0x3C
};

/* Process state of the checks; each check resets it. */
static uint32_t ListWireHead = SQL_NONE;   /* head of the wire clearing list */
static uint32_t ListBundHead = SQL_NONE;   /* head of the bundle clearing list */
static uint16_t CurrentMark = 0;           /* mark number of the current flood */
static uint16_t AdjacencyCount = 0;        /* places where a side runs beside another */
static uint16_t SkipPass = SQL_NO_PASS;    /* pass the floods must not cross */
static uint32_t PowerWireHead = SQL_NONE;  /* head of the power search's list */
static uint16_t PowerSkipPass = SQL_NO_PASS;  /* pass the power search must not cross */
static uint16_t PowerLevel = 0;            /* search level, 0 between searches */

/* ---- Accessors ---- */

static bool validWire(uint32_t wire) { return wire != SQL_NONE && wire < sqLegacy.Wires.size(); }

static bool sbitSelected(uint32_t sbit) { return sbit < sqLegacy.Sbits2.size() && sqLegacy.Sbits2[sbit]; }

uint32_t sqlWireAfter(uint32_t wire)
{
    uint16_t p = sqLegacy.Wires[wire].PostPass;
    return p < sqLegacy.NumPasses ? sqLegacy.Passes[p].PostWire : SQL_NONE;
}

bool sqlPassIsEnabled(uint16_t pass) { return pass < sqLegacy.NumPasses && sbitSelected(sqlPassSbit(pass)); }

bool sqlWireIsPowered(uint32_t wire)
{
    const sqlWire &w = sqLegacy.Wires[wire];
    return (w.PreSbit != SQL_NO_SBIT && sbitSelected(w.PreSbit)) || (w.PostSbit != SQL_NO_SBIT && sbitSelected(w.PostSbit));
}

static uint32_t linkWire1(uint32_t link) { return sqlRouteWire(dboParent1RouteChild1Link(link)); }
static uint32_t linkWire2(uint32_t link) { return sqlRouteWire(dboParent2RouteChild2Link(link)); }

static bool linkProgrammed(uint32_t link)
{
    return link < sqLegacy.Links.size() && (sqLegacy.Links[link].Flags & LK_PROGRAMMED);
}

uint16_t sqlLinkSkipPass(uint32_t link)
{
    if (link >= sqLegacy.Links.size() || !(sqLegacy.Links[link].Flags & LK_PASS)) return SQL_NO_PASS;
    uint32_t w1 = linkWire1(link), w2 = linkWire2(link);
    if (!validWire(w1) || !validWire(w2)) return SQL_NO_PASS;
    const sqlWire &a = sqLegacy.Wires[w1], &b = sqLegacy.Wires[w2];
    return a.PostPass != b.PrePass ? b.PostPass : a.PostPass;
}

/* The wire of the link's other route, seen from the route; none when it has no wire. */
static uint32_t otherRouteWire(uint32_t link, uint32_t route)
{
    uint32_t r1 = dboParent1RouteChild1Link(link);
    return sqlRouteWire(r1 != route ? r1 : dboParent2RouteChild2Link(link));
}

static uint16_t wireMark(uint32_t wire)
{
    return validWire(wire) ? (uint16_t)((sqLegacy.Wires[wire].WireFlags & WF_MARK_MASK) >> WF_MARK_SHIFT) : 0;
}

static bool visited(uint32_t wire) { return validWire(wire) && (sqLegacy.Wires[wire].WireFlags & WF_VISITED); }

/* ---- Clearing lists ---- */

static void listWire(uint32_t wire, uint32_t &head)
{
    sqlWire &w = sqLegacy.Wires[wire];
    if (w.WireFlags & WF_LISTED) return;
    w.NextListWire = head;
    w.WireFlags |= WF_LISTED;
    head = wire;
}

static void clearWireMarks(void)
{
    for (uint32_t w = ListWireHead; w != SQL_NONE;) {
        sqlWire &r = sqLegacy.Wires[w];
        uint32_t next = r.NextListWire;
        r.WireFlags &= (uint16_t)~(WF_VISITED | WF_LISTED | WF_MARK_MASK);
        r.NextListWire = SQL_NONE;
        w = next;
    }
    for (uint32_t b = ListBundHead; b != SQL_NONE;) {
        sqlBund &r = sqLegacy.Bunds[b];
        uint32_t next = r.NextListBund;
        std::fill(std::begin(r.MarkCount), std::end(r.MarkCount), 0);
        r.NextListBund = SQL_NONE;
        b = next;
    }
    ListWireHead = ListBundHead = SQL_NONE;
}

/* Clears the visited bits of the latest flood's wires (they head the list); mark numbers stay. */
static void clearVisited(void)
{
    for (uint32_t w = ListWireHead; w != SQL_NONE && (sqLegacy.Wires[w].WireFlags & WF_VISITED);
         w = sqLegacy.Wires[w].NextListWire)
        sqLegacy.Wires[w].WireFlags &= (uint16_t)~WF_VISITED;
}

static void startChecks(uint16_t skipPass)
{
    ListWireHead = ListBundHead = SQL_NONE;
    SkipPass = skipPass;
}

static void endChecks(void)
{
    clearWireMarks();
    SkipPass = SQL_NO_PASS;
    CurrentMark = AdjacencyCount = 0;
}

/* ---- Neighbours of a wire ---- */

/*
** A walk over a wire's conductive neighbours in the floods' order: the
** other wires of its route's programmed links, the wire before its enabled
** pre pass and the wire after its enabled post pass (neither across the
** pass to skip).
*/
struct sqlNeighbours {
    uint32_t wire;
    uint32_t route;
    uint32_t link;  /* next link of the route to look at */
    uint8_t stage;  /* 0 links, 1 pre pass, 2 post pass, 3 done */
};

static sqlNeighbours firstNeighbours(uint32_t wire)
{
    uint32_t route = dbfWireRoute(wire);
    return {wire, route, route != db0Route ? dbfRouteLink(route) : db0Link, 0};
}

/* The next neighbour, SQL_NONE once none are left. */
static uint32_t nextNeighbour(sqlNeighbours &n, uint16_t skipPass)
{
    while (n.stage == 0) {
        if (n.link == db0Link) {
            n.stage = 1;
            break;
        }
        uint32_t link = n.link;
        n.link = dbnRouteLink(n.route, link);
        if (!linkProgrammed(link)) continue;
        uint32_t other = otherRouteWire(link, n.route);
        if (validWire(other)) return other;
    }
    while (n.stage < 3) {
        bool pre = n.stage == 1;
        n.stage++;
        uint16_t p = pre ? sqLegacy.Wires[n.wire].PrePass : sqLegacy.Wires[n.wire].PostPass;
        if (p == skipPass || !sqlPassIsEnabled(p)) continue;
        uint32_t w = pre ? sqLegacy.Passes[p].PreWire : sqLegacy.Passes[p].PostWire;
        if (validWire(w)) return w;
    }
    return SQL_NONE;
}

/* ---- The flood ---- */

typedef bool (*sqlVisit)(uint32_t wire);

/*
** Depth first from the start wire; each wire is offered to the visit before
** it is set visited.  A refusal ends the flood with false, leaving every
** wire it visited on the clearing list.  A start without a wire floods
** nothing.
*/
static bool markConnectedWires(uint32_t start, sqlVisit visit)
{
    if (!validWire(start)) return true;
    if (!visit(start)) return false;
    sqLegacy.Wires[start].WireFlags |= WF_VISITED;
    std::vector<sqlNeighbours> stack{firstNeighbours(start)};
    while (!stack.empty()) {
        uint32_t n = nextNeighbour(stack.back(), SkipPass);
        if (n == SQL_NONE) {
            listWire(stack.back().wire, ListWireHead);
            stack.pop_back();
            continue;
        }
        if (visited(n)) continue;
        if (!visit(n)) {
            for (size_t k = stack.size(); k-- > 0;) listWire(stack[k].wire, ListWireHead);
            return false;
        }
        sqLegacy.Wires[n].WireFlags |= WF_VISITED;
        stack.push_back(firstNeighbours(n));
    }
    return true;
}

/* ---- Visits ---- */

static bool markWire(uint32_t wire)
{
    sqlWire &w = sqLegacy.Wires[wire];
    if (w.WireFlags & WF_MARK_MASK) utExit("markWire: Wire with two marks");
    w.WireFlags = (uint16_t)((w.WireFlags & ~WF_MARK_MASK) | (CurrentMark << WF_MARK_SHIFT));
    uint32_t bund = sqlWireBund(wire);
    if (bund == db0Bund || bund >= sqLegacy.Bunds.size()) return true;
    sqlBund &b = sqLegacy.Bunds[bund];
    if (std::all_of(std::begin(b.MarkCount), std::end(b.MarkCount), [](uint16_t c) { return c == 0; })) {
        b.NextListBund = ListBundHead;
        ListBundHead = bund;
    }
    b.MarkCount[CurrentMark - 1]++;
    return true;
}

static uint16_t bundMarkCount(uint32_t bund, uint16_t mark)
{
    return bund < sqLegacy.Bunds.size() && mark >= 1 && mark <= 8 ? sqLegacy.Bunds[bund].MarkCount[mark - 1] : 0;
}

/*
** The places where a wire's bundle runs beside wires of other sides: each
** adjacent bundle of another corridor counts its wires marked by other
** sides (those the foreign test accepts); the bundle before or after in the
** same corridor counts 1 when the wire before (else after) the wire is so
** marked.  A wire without a bundle or a missing neighbour counts nothing.
*/
template <typename Foreign, typename Count>
static bool adjacencyVisit(uint32_t wire, Foreign foreign, Count countIn)
{
    uint32_t bund = sqlWireBund(wire);
    if (bund == db0Bund) return true;
    uint16_t corr = dboCorrBund(bund);
    for (uint32_t a = dbfBundAdj(bund); a != db0Adj; a = dbnBundAdj(a)) {
        uint32_t b = dboOtherBundAdj(a);
        if (b == db0Bund) continue;
        if (dboCorrBund(b) != corr) {
            AdjacencyCount = (uint16_t)(AdjacencyCount + countIn(b));
        } else {
            bool counted = false;
            if (b == dbfBundPreBund(bund) && foreign(wireMark(sqlWireBefore(wire)))) {
                AdjacencyCount++;
                counted = true;
            }
            if (!counted && b == dbfBundPostBund(bund) && foreign(wireMark(sqlWireAfter(wire)))) AdjacencyCount++;
        }
        if (AdjacencyCount >= 2) return false;
    }
    return AdjacencyCount < 2;
}

/* A wire of a link's second side beside the first side (mark 1). */
static bool sideAdjacencyVisit(uint32_t wire)
{
    return adjacencyVisit(
        wire, [](uint16_t mark) { return mark == 1; }, [](uint32_t b) { return bundMarkCount(b, 1); });
}

/* A wire of side CurrentMark of a set beside any other side. */
static bool setAdjacencyVisit(uint32_t wire)
{
    return adjacencyVisit(
        wire, [](uint16_t mark) { return mark != 0 && mark != CurrentMark; },
        [](uint32_t b) {
            uint32_t all = 0;
            for (uint16_t m = 1; m <= 8; m++) all += bundMarkCount(b, m);
            return all - bundMarkCount(b, CurrentMark);
        });
}

/* The bundle's wire carrying the current mark: the first without a route, else the last with one. */
static uint32_t markedWireOfBund(uint32_t bund)
{
    uint32_t routed = SQL_NONE;
    for (uint32_t w = dbfBundWire(bund); w != db0Wire; w = dbnBundWire(w)) {
        if (wireMark(w) != CurrentMark) continue;
        if (dbfWireRoute(w) == db0Route) return w;
        routed = w;
    }
    return routed;
}

/* A wire every marked bundle beside which is joined to it by a programmed link or an enabled pass. */
static bool reachVisit(uint32_t wire)
{
    uint32_t bund = sqlWireBund(wire);
    if (bund != db0Bund) {
        const sqlWire &w = sqLegacy.Wires[wire];
        for (uint32_t a = dbfBundAdj(bund); a != db0Adj; a = dbnBundAdj(a)) {
            uint32_t b = dboOtherBundAdj(a);
            if (b == db0Bund || bundMarkCount(b, CurrentMark) == 0) continue;
            uint32_t m = markedWireOfBund(b);
            if (!validWire(m)) return false;
            uint32_t r = dbfWireRoute(wire), mr = dbfWireRoute(m);
            uint32_t link = r != db0Route && mr != db0Route ? dbqLinkRouteRoute(r, mr) : db0Link;
            bool joined = link != db0Link && linkProgrammed(link);
            const sqlWire &o = sqLegacy.Wires[m];
            joined = joined || (w.PostPass == o.PrePass && sqlPassIsEnabled(w.PostPass)) ||
                     (w.PrePass == o.PostPass && sqlPassIsEnabled(w.PrePass));
            if (!joined) return false;
        }
    }
    return markWire(wire);
}

/* ---- The checks ---- */

bool checkLinkIsolation(uint32_t link, bool skipAdjacency)
{
    startChecks(sqlLinkSkipPass(link));
    CurrentMark = 1;
    markConnectedWires(linkWire1(link), markWire);
    bool apart = !visited(linkWire2(link));
    if (apart && !skipAdjacency) {
        AdjacencyCount = 0;
        apart = markConnectedWires(linkWire2(link), sideAdjacencyVisit);
    }
    endChecks();
    return apart;
}

/* The eight routes of a set: both routes of each link, none for an absent link. */
static void setRoutes(const uint32_t links[4], uint32_t routes[8])
{
    for (int k = 0; k < 4; k++) {
        bool present = links[k] != SQL_NONE;
        routes[2 * k] = present ? dboParent1RouteChild1Link(links[k]) : SQL_NONE;
        routes[2 * k + 1] = present ? dboParent2RouteChild2Link(links[k]) : SQL_NONE;
    }
}

bool checkLinkSetIsolation(uint32_t l0, uint32_t l1, uint32_t l2, uint32_t l3, bool skipAdjacency)
{
    const uint32_t links[4] = {l0, l1, l2, l3};
    uint32_t routes[8];
    setRoutes(links, routes);
    startChecks(SQL_NO_PASS);
    bool apart = true;
    for (uint16_t k = 1; k <= 8 && apart; k++) {
        if (routes[k - 1] == SQL_NONE) continue;
        CurrentMark = k;
        markConnectedWires(sqlRouteWire(routes[k - 1]), markWire);
        for (uint16_t j = 1; j <= 8; j++)
            if (j != k && routes[j - 1] != SQL_NONE && visited(sqlRouteWire(routes[j - 1]))) apart = false;
        clearVisited();
    }
    for (uint16_t k = 1; k <= 8 && apart && !skipAdjacency; k++) {
        if (routes[k - 1] == SQL_NONE) continue;
        AdjacencyCount = 0;
        CurrentMark = k;
        apart = markConnectedWires(sqlRouteWire(routes[k - 1]), setAdjacencyVisit);
    }
    endChecks();
    return apart;
}

void markLinkSetWires(uint32_t l0, uint32_t l1, uint32_t l2, uint32_t l3)
{
    const uint32_t links[4] = {l0, l1, l2, l3};
    uint32_t routes[8];
    setRoutes(links, routes);
    startChecks(SQL_NO_PASS);
    for (uint16_t k = 1; k <= 8; k++) {
        if (routes[k - 1] == SQL_NONE) continue;
        CurrentMark = k;
        markConnectedWires(sqlRouteWire(routes[k - 1]), markWire);
        clearVisited();
    }
    for (uint32_t w = dbMainBlock.WireFirst; w != db0Wire; w = dbnWire_(w)) dbsWireMark(w, wireMark(w));
    endChecks();
}

bool checkLinkReach(uint32_t link)
{
    if (link < sqLegacy.Links.size()) sqLegacy.Links[link].Flags |= LK_PROGRAMMED;
    startChecks(SQL_NO_PASS);
    CurrentMark = 1;
    bool reached = markConnectedWires(linkWire1(link), reachVisit);
    endChecks();
    return reached;
}

/* ---- Power sources ---- */

/* The wire's pre or post pass shares a gate sbit with the pass the search skips. */
static bool nextToSharedPass(uint32_t wire)
{
    uint16_t s = PowerSkipPass;
    if (s >= sqLegacy.NumPasses) return false;
    const sqlPass &skip = sqLegacy.Passes[s];
    for (uint16_t p : {sqLegacy.Wires[wire].PrePass, sqLegacy.Wires[wire].PostPass}) {
        if (p >= sqLegacy.NumPasses || p == s) continue;
        const sqlPass &q = sqLegacy.Passes[p];
        if ((q.LowSbit == skip.LowSbit && q.LowSbit != SQL_NO_SBIT) ||
            (q.HighSbit == skip.HighSbit && q.HighSbit != SQL_NO_SBIT))
            return true;
    }
    return false;
}

/* One wire of the power search under way. */
struct sqlPowerFrame {
    uint32_t parent;
    sqlNeighbours next;
    uint16_t low;      /* lowest stamp reached */
    bool childShared;  /* a child reported status 2 */
};

static sqlPowerFrame enterPowerWire(uint32_t parent, uint32_t wire)
{
    PowerLevel++;
    sqlWire &w = sqLegacy.Wires[wire];
    w.WireFlags |= WF_VISITED;
    listWire(wire, PowerWireHead);
    w.Stamp = sqlWireIsPowered(wire) ? 0 : PowerLevel;
    return {parent, firstNeighbours(wire), w.Stamp, false};
}

/*
** A low-link search from the wire over the side's conductors.  The result
** is the lowest stamp reached (0 when a powered wire is reached); status 1
** plain, 2 when the wire, next to a pass sharing the skipped pass's gate
** sbit, reached an earlier wire of the search, 3 when it reached power
** that way (the search stops at once).
*/
static uint16_t findPowerSource(uint32_t start, uint16_t &status)
{
    std::vector<sqlPowerFrame> stack{enterPowerWire(SQL_NONE, start)};
    for (;;) {
        sqlPowerFrame &f = stack.back();
        uint32_t n = nextNeighbour(f.next, PowerSkipPass);
        if (n != SQL_NONE) {
            if (!visited(n)) {
                uint32_t parent = f.next.wire;
                stack.push_back(enterPowerWire(parent, n));
            } else if (n != f.parent) {
                f.low = std::min(f.low, sqLegacy.Wires[n].Stamp);
            }
            continue;
        }
        uint16_t low = f.low;
        if (nextToSharedPass(f.next.wire) || f.childShared)
            status = low < PowerLevel ? (low == 0 ? 3 : 2) : 1;
        else
            status = 1;
        if (status == 3) {
            PowerLevel = 0;
            return low;
        }
        PowerLevel--;
        stack.pop_back();
        if (stack.empty()) return low;
        sqlPowerFrame &p = stack.back();
        if (status == 2) p.childShared = true;
        p.low = std::min(p.low, low);
    }
}

static void clearPowerMarks(void)
{
    for (uint32_t w = PowerWireHead; w != SQL_NONE;) {
        sqlWire &r = sqLegacy.Wires[w];
        uint32_t next = r.NextListWire;
        r.WireFlags &= (uint16_t)~(WF_VISITED | WF_LISTED);
        r.NextListWire = SQL_NONE;
        w = next;
    }
    PowerWireHead = SQL_NONE;
    PowerLevel = 0;
}

/* Searches one side; the marks are cleared before the error for a side without power is raised. */
static bool powerSide(uint32_t wire, const char *noPower)
{
    if (!validWire(wire)) return true;
    uint16_t status = 0;
    uint16_t low = findPowerSource(wire, status);
    clearPowerMarks();
    if (low != 0) {
        PowerSkipPass = SQL_NO_PASS;
        utError("%s", noPower);
    }
    return status != 3;
}

bool checkLinkPowerSources(uint32_t link)
{
    PowerSkipPass = sqlLinkSkipPass(link);
    PowerWireHead = SQL_NONE;
    bool ok = powerSide(linkWire1(link), "SQ0055: Could not find a source of power on one side of link") &&
              powerSide(linkWire2(link), "SQ0056: Could not find a source of power on one side of link");
    PowerSkipPass = SQL_NO_PASS;
    return ok;
}
