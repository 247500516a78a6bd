/*
** sqlegdeps.cpp -- the first family's link dependencies (sqlegdeps.h).
*/
#include "sq/sqlegdeps.h"

#include <algorithm>
#include <new>
#include <set>
#include <vector>

#include "db/dbbuilddesign.h"
#include "db/dbelem.h"
#include "db/dbgeom.h"
#include "db/dblink.h"
#include "db/dbnames.h"
#include "db/dbregister.h"
#include "dd/ddrutil.h"
#include "sq/sqlegacy.h"
#include "sq/sqlegacyutil.h"
#include "sq/sqlegconn.h"

/* Scaling factors by part type 2 to 7. */
static const float sqlHorizScaling[] = {1.0f, 1.1f, 1.0f, 0.91f, 1.1f, 0.91f};
static const float sqlVertScaling[] = {1.0f, 1.0f, 1.0f, 1.16f, 0.95f, 1.16f};

float findHorizScalingFactor(void)
{
    uint32_t type = sqlPartType();
    if (type < 2 || type > 7) utExit("findHorizScalingFactor");
    return sqlHorizScaling[type - 2];
}

float findVertScalingFactor(void)
{
    uint32_t type = sqlPartType();
    if (type < 2 || type > 7) utExit("findVertScalingFactor");
    return sqlVertScaling[type - 2];
}

static bool validWire(uint32_t wire) { return wire != SQL_NONE && wire < sqLegacy.Wires.size(); }

static uint32_t linkWire1(uint32_t link) { return sqlRouteWire(dboParent1RouteChild1Link(link)); }
static uint32_t linkWire2(uint32_t link) { return sqlRouteWire(dboParent2RouteChild2Link(link)); }

/* A pass link: not a clock-buffer enable, both wires in bundles of channels of one orientation. */
static bool isPassLink(uint32_t link)
{
    return !dbgLinkIsClockEnable(link) && sqlWiresAlongOneOrientation(linkWire1(link), linkWire2(link));
}

static uint16_t preDist(uint32_t wire) { return validWire(wire) ? sqlPreDist(sqLegacy.Wires[wire]) : 0; }
static uint16_t postDist(uint32_t wire) { return validWire(wire) ? sqlPostDist(sqLegacy.Wires[wire]) : 0; }

/* The supply link of an IO cell: a port of either wire on NetVcc or NetGnd whose cell is an IO cell. */
static bool isIoSupplyLink(uint32_t link)
{
    uint32_t vcc = dbgDesignNetVcc(dbDesign), gnd = dbgDesignNetGnd(dbDesign);
    for (uint32_t w : {linkWire1(link), linkWire2(link)}) {
        uint32_t port = w != SQL_NONE ? dbfWirePort(w) : db0Port;
        if (port == db0Port) continue;
        uint32_t net = dboNetPort(port);
        uint16_t cell = dboCellPort(port);
        if (net != db0Net && (net == vcc || net == gnd) && cell != db0Cell && dbgMcellIsIO(dboMcellCell(cell)))
            return true;
    }
    return false;
}

/* A link that can serve as a multipath link: no pass link, no IO supply link, no port of a logic cell. */
static bool isCandidate(uint32_t link)
{
    if (isPassLink(link) || isIoSupplyLink(link)) return false;
    uint32_t w1 = linkWire1(link), w2 = linkWire2(link);
    uint32_t port = w1 != SQL_NONE ? dbfWirePort(w1) : db0Port;
    if (port == db0Port && w2 != SQL_NONE) port = dbfWirePort(w2);
    uint16_t cell = port != db0Port ? dboCellPort(port) : db0Cell;
    return cell == db0Cell || !dbgMcellIsLogic(dboMcellCell(cell));
}

/* The first candidate along the track from the wire toward one side, stopping at that side's sbit. */
static uint32_t walkCandidate(uint32_t wire, bool pre)
{
    while (validWire(wire)) {
        uint32_t route = dbfWireRoute(wire);
        if (route != db0Route)
            for (uint32_t l = dbfRouteLink(route); l != db0Link; l = dbnRouteLink(route, l))
                if (isCandidate(l)) return l;
        const sqlWire &w = sqLegacy.Wires[wire];
        uint16_t pass = pre ? w.PrePass : w.PostPass;
        if (pass >= sqLegacy.NumPasses || (pre ? w.PreSbit : w.PostSbit) != SQL_NO_SBIT) return SQL_NONE;
        wire = pre ? sqLegacy.Passes[pass].PreWire : sqLegacy.Passes[pass].PostWire;
    }
    return SQL_NONE;
}

/* The pass link's best candidate and its resistance. */
static uint32_t bestCandidate(uint32_t link, float &resistance)
{
    uint32_t w1 = linkWire1(link), w2 = linkWire2(link);
    uint16_t p = validWire(w1) ? sqLegacy.Wires[w1].PostPass : SQL_NO_PASS;
    if (!(p < sqLegacy.NumPasses && sqLegacy.Passes[p].PostWire == w2)) std::swap(w1, w2);
    uint32_t pre = walkCandidate(w1, true), post = walkCandidate(w2, false);
    bool horizontal = sqlChanIsHorizontal(sqlBundChan(sqlWireBund(linkWire1(link))));
    float preRes = pre != SQL_NONE ? findProgResistance(horizontal ? 2 : 3, pre) : 0.0f;
    float postRes = post != SQL_NONE ? findProgResistance(horizontal ? 1 : 0, post) : 0.0f;
    if (pre != SQL_NONE && (post == SQL_NONE || preRes <= postRes)) {
        resistance = preRes;
        return pre;
    }
    resistance = postRes;
    return post;
}

float findProgResistance(uint16_t direction, uint32_t link)
{
    const float hf = findHorizScalingFactor(), vf = findVertScalingFactor();
    uint32_t w1 = linkWire1(link), w2 = linkWire2(link);
    bool firstHorizontal = sqlChanIsHorizontal(sqlTrackChan(sqlWireTrack(w1)));
    uint32_t H = firstHorizontal ? w1 : w2, V = firstHorizontal ? w2 : w1;
    const float hA = (float)preDist(H) * hf + 2.5f, hB = (float)postDist(H) * hf + 2.5f;
    const float vA = (float)preDist(V) * vf + 2.5f, vB = (float)postDist(V) * vf + 2.5f;
    /* A neighbour beyond the end of the track reads distance 0. */
    auto prev = [](uint32_t w) { return validWire(w) ? sqlWireBefore(w) : SQL_NONE; };
    auto next = [](uint32_t w) { return validWire(w) ? sqlWireAfter(w) : SQL_NONE; };
    auto t = [](float x) { return (float)(uint16_t)(int32_t)(x + 1.0f); };
    auto F = [](float a, float b, float c) { return 10.0f * a + 10.0f * b * c / (b + c); };
    switch (direction) {
    case 0: return F((float)(preDist(prev(V)) + 1) * vf + 2.5f, t(std::min(hA, hB)), vB);
    case 1: return F((float)(preDist(prev(H)) + 1) * hf + 2.5f, t(std::min(vA, vB)), hB);
    case 2: return F((float)(postDist(next(H)) + 1) * hf + 2.5f, hA, t(std::min(vA, vB)));
    case 3: return F((float)(postDist(next(V)) + 1) * vf + 2.5f, t(std::min(hA, hB)), vA);
    default: utExit("findProgResistance: Unknown direction");
    }
}

/* ---- New paths ---- */

/* The routes of the route's net tree: the route and every route reached from it through links, each once. */
static std::vector<uint32_t> netTree(uint32_t route)
{
    std::vector<uint32_t> tree{route};
    std::set<uint32_t> seen{route};
    for (size_t k = 0; k < tree.size(); k++) {
        uint32_t r = tree[k];
        for (uint32_t l = dbfRouteLink(r); l != db0Link; l = dbnRouteLink(r, l))
            for (uint32_t o : {dboParent1RouteChild1Link(l), dboParent2RouteChild2Link(l)})
                if (o != db0Route && seen.insert(o).second) tree.push_back(o);
    }
    return tree;
}

/* No route, no port, and (when w is routed) exactly one route of w's net tree beside w2's bundle. */
static bool isFreeWire(uint32_t w, uint32_t w2)
{
    if (dbfWireRoute(w2) != db0Route || dbfWirePort(w2) != db0Port) return false;
    uint32_t route = dbfWireRoute(w);
    if (route == db0Route) return true;
    uint32_t bund2 = sqlWireBund(w2);
    int beside = 0;
    for (uint32_t r : netTree(route)) {
        uint32_t b = sqlWireBund(dboWireRoute(r));
        if (b != db0Bund && dbqAdjBundBund(bund2, b) != db0Adj) beside++;
    }
    return beside == 1;
}

/* A new link from w to the first free wire of an HSHORT, VUP or VDOWN bundle beside it; none if none. */
static uint32_t newPath(uint32_t w)
{
    uint32_t bund = sqlWireBund(w);
    if (bund == db0Bund) return SQL_NONE;
    uint16_t corr = dboCorrBund(bund);
    for (uint32_t a = dbfBundAdj(bund); a != db0Adj; a = dbnBundAdj(a)) {
        uint32_t b = dboOtherBundAdj(a);
        if (b == db0Bund || dboCorrBund(b) == corr ||
            !sqlIn(sqlBundCorrWireType(b), {DB_WIRE_HSHORT, DB_WIRE_VUP, DB_WIRE_VDOWN}))
            continue;
        for (uint32_t w2 = dbfBundWire(b); w2 != db0Wire; w2 = dbnBundWire(w2)) {
            if (!isFreeWire(w, w2)) continue;
            uint32_t route = dbfWireRoute(w);
            if (route == db0Route) route = dbBuildRoute(db0Net, w);
            uint32_t route2 = dbBuildRoute(dboNetRoute(route), w2);
            uint32_t link = dbBuildLink(route, route2);
            dbsLinkCritical(link, 0);
            return link;
        }
    }
    return SQL_NONE;
}

uint32_t buildMultiPath(uint32_t link)
{
    uint32_t w1 = linkWire1(link), w2 = linkWire2(link);
    uint32_t b1 = sqlWireBund(w1), b2 = sqlWireBund(w2);
    uint16_t i1 = b1 != db0Bund ? dbgBundChanIndex(b1) : 0, i2 = b2 != db0Bund ? dbgBundChanIndex(b2) : 0;
    uint32_t wa = i1 < i2 ? w1 : w2, wb = i1 < i2 ? w2 : w1;
    while (validWire(wa) || validWire(wb)) {
        uint32_t made;
        if (validWire(wa) && (!validWire(wb) || preDist(wa) >= postDist(wb))) {
            made = newPath(wa);
            wa = preDist(wa) == 0 || sqLegacy.Wires[wa].PrePass >= sqLegacy.NumPasses ? SQL_NONE : sqlWireBefore(wa);
        } else {
            made = newPath(wb);
            wb = postDist(wb) == 0 || sqLegacy.Wires[wb].PostPass >= sqLegacy.NumPasses ? SQL_NONE : sqlWireAfter(wb);
        }
        if (made != SQL_NONE) return made;
    }
    return SQL_NONE;
}

/* ---- The run ---- */

/* The sort key of a pass link: the smallest distance of its two wires. */
static uint16_t passLinkKey(uint32_t link)
{
    uint32_t w1 = linkWire1(link), w2 = linkWire2(link);
    return std::min({preDist(w1), postDist(w1), preDist(w2), postDist(w2)});
}

void genLinkDependencies(void)
{
    std::vector<uint32_t> passLinks;
    try {
        passLinks.reserve(dbMainBlock.LinkAllocated);
    } catch (const std::bad_alloc &) {
        utError("SQ0108: Out of memory");
    }
    for (uint32_t link = dbMainBlock.LinkFirst; link != db0Link; link = dbnLink_(link))
        if (isPassLink(link) && passLinks.size() < 65535) passLinks.push_back(link);
    std::stable_sort(passLinks.begin(), passLinks.end(),
                     [](uint32_t a, uint32_t b) { return passLinkKey(a) < passLinkKey(b); });
    for (uint32_t link = dbMainBlock.LinkFirst; link != db0Link; link = dbnLink_(link)) {
        uint32_t m = dbfLinkMultiPathLink(link);
        if (m != db0Link) dbrLinkMultiPathLink(link, m);
    }
    const bool criticalRules = sqlIn(sqlPartType(), {3, 5, 6, 7});
    for (uint32_t link : passLinks) {
        float resistance = 0.0f;
        uint32_t chosen = bestCandidate(link, resistance);
        if (dbgLinkCritical(link) && criticalRules &&
            !(chosen != SQL_NONE && resistance <= SQL_MAX_CANDIDATE_RESISTANCE))
            chosen = buildMultiPath(link);
        if (chosen != SQL_NONE) dbiLinkMultiPathLink(link, chosen);
    }
}
