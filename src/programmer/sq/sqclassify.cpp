/*
** sqclassify.cpp -- link and wire classification of the shift-register
** families (sqclassify.h).
*/
#include "sq/sqclassify.h"

#include <cstring>
#include <initializer_list>
#include <utility>

#include "db/dbindex.h"
#include "db/dblink.h"
#include "db/dbmports.h"
#include "db/dbnames.h"
#include "db/dboptions.h"
#include "db/dbpredicates.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "dd/ddrutil.h"
#include "sq/sqinit.h"
#include "sqsequencer.h"

/* Master-port types the classification names that have no name of their own elsewhere. */
enum {
    SQ_MPORT_IOCONTROL_IS = DB_MPORT_IOCONTROL_IS, /* clock select of an IOCONTROL cell */
    SQ_MPORT_IOCONTROL_OP = DB_MPORT_IOCONTROL_OP  /* output of an IOCONTROL cell */
};

// A short linear search that stands in for long chains of comparisons against wire, port and part
// types.
static bool sqIn(uint32_t value, std::initializer_list<uint32_t> set)
{
    for (uint32_t v : set)
        if (v == value) return true;
    return false;
}

// A missing route gives db0Wire, sqWireBund turns that into db0Bund, and the type lookups turn
// that into 0. The route predicates can thus be called on a link with one side missing.
static uint32_t sqRouteWire(uint32_t route)
{
    return route != db0Route ? dboWireRoute(route) : db0Wire;
}

static uint32_t sqWireBund(uint32_t wire)
{
    return wire != db0Wire ? dboBundWire(wire) : db0Bund;
}

uint32_t sqWireType(uint32_t wire)
{
    // The type is read from the master bundle by way of the wire's bundle. sqMwireType takes the
    // path through the master wire instead, and sqCorrWireType reads the corridor's type; callers
    // choose deliberately, so the three are not interchangeable.
    uint32_t bund = sqWireBund(wire);
    uint16_t mbund = bund != db0Bund ? dboMbundBund(bund) : db0Mbund;
    return mbund != db0Mbund ? dbgMbundWireType(mbund) : 0;
}

/* The wire type through the wire's own master wire. */
static uint32_t sqMwireType(uint32_t wire)
{
    uint16_t mwire = dboMwireWire(wire);
    uint16_t mbund = mwire != db0Mwire ? dboMbundMwire(mwire) : db0Mbund;
    return mbund != db0Mbund ? dbgMbundWireType(mbund) : 0;
}

static uint32_t sqCorrWireType(uint32_t wire)
{
    uint32_t bund = sqWireBund(wire);
    uint16_t corr = bund != db0Bund ? dboCorrBund(bund) : db0Corr;
    return corr != db0Corr ? dbgCorrWireType(corr) : 0;
}

/* The master-port type of the wire's first port, 0 without one. */
static uint32_t sqWirePortType(uint32_t wire, uint32_t *direction)
{
    // Just the first port of the wire is read. Further ports have no influence on the type or the
    // direction.
    uint32_t port = dbfWirePort(wire);
    uint16_t mport = port != db0Port ? dboMportPort(port) : db0Mport;
    // The direction is written even when there is no master port, so a caller that passes a
    // pointer gets a defined value.
    if (direction) *direction = mport != db0Mport ? dbgMportDirection(mport) : 0;
    return mport != db0Mport ? dbgMportType(mport) : 0;
}

static uint32_t sqRoute1(uint32_t link) { return dboParent1RouteChild1Link(link); }
static uint32_t sqRoute2(uint32_t link) { return dboParent2RouteChild2Link(link); }

/* Route predicate holds for either route of the link. */
static bool sqEitherRoute(uint32_t link, bool (*test)(uint32_t))
{
    return test(sqRoute1(link)) || test(sqRoute2(link));
}

static bool sqRouteHasDirection(uint32_t route, uint32_t direction)
{
    uint32_t wire = sqRouteWire(route);
    if (wire == db0Wire || dbfWirePort(wire) == db0Port) return false;
    uint32_t d = 0;
    sqWirePortType(wire, &d);
    return d == direction;
}

// Direction 2 is taken as output and 1 as input. A wire with neither, or without a port, fails
// both predicates.
bool sqRouteIsOutputPort(uint32_t route) { return sqRouteHasDirection(route, 2); }
bool sqRouteIsInputPort(uint32_t route) { return sqRouteHasDirection(route, 1); }

bool sqRouteIsSupply(uint32_t route)
{
    return sqIn(sqWireType(sqRouteWire(route)), {DB_WIRE_HVCC, DB_WIRE_HGND, DB_WIRE_VVCC, DB_WIRE_VGND});
}

bool sqRouteIsExpress(uint32_t route)
{
    // Express is judged by the corridor of the wire's bundle, not by the bundle's own type as in
    // the supply, HSHIFT and HSCK tests around it.
    return sqIn(sqCorrWireType(sqRouteWire(route)), {DB_WIRE_HEXP, DB_WIRE_HEXL, DB_WIRE_VEXP, DB_WIRE_VEXL});
}

bool sqRouteIsHShift(uint32_t route) { return sqWireType(sqRouteWire(route)) == DB_WIRE_HSHIFT; }
bool sqRouteIsHsck(uint32_t route) { return sqWireType(sqRouteWire(route)) == DB_WIRE_HSCK; }

/* The channel of the corridor of the route's wire's bundle. */
static uint16_t sqRouteCorrChan(uint32_t route)
{
    uint32_t bund = sqWireBund(sqRouteWire(route));
    uint16_t corr = bund != db0Bund ? dboCorrBund(bund) : db0Corr;
    return corr != db0Corr ? dboChanCorr(corr) : db0Chan;
}

/* Entry k of the vertical channels by number, none when there is none. */
static uint16_t sqVChanAt(int32_t k)
{
    uint32_t v = dbgCurrentPartValue(dbgPartNumVChan);
    // The index is limited by the part's channel count and by the length of the table. The sign is
    // tested before the casts, because a part with no vertical channels makes sqRouteInLastVChan
    // ask for entry -1.
    if (dbIndexedVChans == nullptr || k < 0 || (uint32_t)k >= v || (uint32_t)k >= dbNumIndexedVChans) return db0Chan;
    return dbIndexedVChans[k];
}

bool sqRouteInFirstVChan(uint32_t route)
{
    uint16_t chan = sqRouteCorrChan(route);
    // sqVChanAt also answers db0Chan when there is no such entry. Without the first test, a route
    // with no channel would match a missing entry.
    return chan != db0Chan && chan == sqVChanAt(0);
}

bool sqRouteInLastVChan(uint32_t route)
{
    uint16_t chan = sqRouteCorrChan(route);
    return chan != db0Chan && chan == sqVChanAt((int32_t)dbgCurrentPartValue(dbgPartNumVChan) - 1);
}

bool sqLinkIsOutputPortLink(uint32_t link)
{
    return sqgLinkIsPortLink(link) && sqEitherRoute(link, sqRouteIsOutputPort);
}

bool sqLinkIsInputPortLink(uint32_t link)
{
    return sqgLinkIsPortLink(link) && sqEitherRoute(link, sqRouteIsInputPort);
}

// This group holds as soon as one side of the link qualifies, so a link can satisfy several of
// them at once.
bool sqLinkIsSupplyLink(uint32_t link) { return sqEitherRoute(link, sqRouteIsSupply); }
bool sqLinkIsExpressLink(uint32_t link) { return sqEitherRoute(link, sqRouteIsExpress); }
bool sqLinkIsHShiftLink(uint32_t link) { return sqEitherRoute(link, sqRouteIsHShift); }
bool sqLinkIsHsckLink(uint32_t link) { return sqEitherRoute(link, sqRouteIsHsck); }
bool sqLinkInFirstVChan(uint32_t link) { return sqEitherRoute(link, sqRouteInFirstVChan); }
bool sqLinkInLastVChan(uint32_t link) { return sqEitherRoute(link, sqRouteInLastVChan); }

bool sqLinkIsDoubleExpressLink(uint32_t link)
{
    // Both routes must be express here, so this is the stricter form of sqLinkIsExpressLink.
    return sqRouteIsExpress(sqRoute1(link)) && sqRouteIsExpress(sqRoute2(link));
}

/* The route's wire is RVE or carries a clock-select or PLL configuration port. */
static bool sqRouteIsIS(uint32_t route)
{
    uint32_t wire = sqRouteWire(route);
    if (wire == db0Wire) return false;
    if (sqWireType(wire) == DB_WIRE_RVE) return true;
    uint32_t type = sqWirePortType(wire, nullptr);
    // The PLL test is a numeric range, so it depends on the S4 to S1 port types staying
    // consecutive with S4 the lowest. A type inserted between them would be accepted as well.
    return sqIn(type, {SQ_MPORT_IOCONTROL_IS, DB_MPORT_HSCKMUX_IS, DB_MPORT_PLLMUX_IS}) ||
           (type >= DB_MPORT_PLL_S4 && type <= DB_MPORT_PLL_S1);
}

bool sqLinkIsISLink(uint32_t link)
{
    // Links of other families and links that are not default are rejected before any wire is
    // looked at. The sequencer's Debug option adds a log line per hit and does not change the
    // result.
    if (dbgCurrentFamilyType() != KX_ORLEND1 || !sqgLinkIsDefault(link)) return false;
    if (!sqEitherRoute(link, sqRouteIsIS)) return false;
    if (dbqOptIntVal(DB_TOOL_SEQUENCER, "Debug") != 0) utLogDebug("IS_Link %s\n", dbgLinkName(link));
    return true;
}

// Answers whether an empty pass list is acceptable for this wire; sqCheckWiresWithoutPasses
// reports the rest. The rules run from types exempt on all parts to ones that depend on the part
// type and on the wire's position.
bool isWireWithNoPasses(uint32_t wire)
{
    uint32_t type = sqMwireType(wire);
    if (sqIn(type, {DB_WIRE_HVCC, DB_WIRE_HGND, DB_WIRE_HCLOCK2, DB_WIRE_HDCLOCK, DB_WIRE_HIOCONTROL,
                    DB_WIRE_HIOCSIDE, DB_WIRE_VDCLOCK, DB_WIRE_HLOCKD}))
        return true;
    // A VIOCONTROL wire is exempt just when its first port is the output of an IOCONTROL cell;
    // otherwise it goes on to the part rules.
    if (type == DB_WIRE_VIOCONTROL && dbfWirePort(wire) != db0Port &&
        sqWirePortType(wire, nullptr) == SQ_MPORT_IOCONTROL_OP)
        return true;
    uint32_t partType = dbgCurrentPartValue(dbgPartType);
    int32_t h = dbgCurrentPartValue(dbgPartNumHChan);
    uint32_t bund = sqWireBund(wire);
    int32_t start = bund != db0Bund ? dbgBundStartIndex(bund) : 0;
    int32_t stop = bund != db0Bund ? dbgBundStopIndex(bund) : 0;
    bool supply = type == DB_WIRE_VVCC || type == DB_WIRE_VGND;
    // On these parts a vertical supply wire is exempt when it keeps clear of both ends of the
    // array. With h = 40 it must start at 2 or later and stop at 37 or earlier.
    if (sqIn(partType, {10, 11, 12, 13, 17, 18, 20, 22, 24, 25}) ||
        (dbgCurrentFamilyType() == KX_ORLEND1 && dbqPartNumQuads(dbPart) == 4))
        return supply && start >= 2 && stop < h - 2;
    if (sqIn(partType, {19, 21, 23, 27, 28})) {
        // This group is looser at the far end: with h = 40 a supply wire may stop as late as 39.
        if (supply) return start >= 2 && stop < h;
        if (type == DB_WIRE_VSCK) {
            uint16_t mwire = dboMwireWire(wire);
            uint16_t mbund = mwire != db0Mwire ? dboMbundMwire(mwire) : db0Mbund;
            // Among the VSCK wires, the ones whose master bundle is named VHSCK4 are exempt. The
            // name decides because the type is the same for the others.
            return mbund != db0Mbund && utStricmp(dbSymText(dbgMbundNameSym(mbund)), "VHSCK4") == 0;
        }
        return false;
    }
    // Parts 1 to 9 have no exemptions beyond the type rules above. A part type in none of the
    // groups, such as 14 or 26, ends the program, but just for a wire that no earlier rule has
    // settled.
    if (partType >= 1 && partType <= 9) return false;
    utExit("sq2obj: isWireWithNoPasses: Unknown Part");
}

bool sqWireTypeIsQuadExpSck(uint32_t wire)
{
    // sqCheckPassCounts uses this to take such wires out of the rule of one pass per wire.
    return sqIn(sqWireType(wire),
                {DB_WIRE_HQUAD, DB_WIRE_HEXP, DB_WIRE_VQUAD, DB_WIRE_VEXP, DB_WIRE_HSCK, DB_WIRE_VSCK});
}

/*
** Dual passes.  The geometry of a link as the rules read it.
*/
struct sqDualGeom {
    uint32_t bund1, bund2;     /* the routes' wires' bundles */
    // A missing channel, track or bundle is stored as -1. The rules compare with real numbers from
    // 0 up, so an absent side does not match by chance.
    int32_t c1, c2, t1, t2;    /* channel Numbers, track ChanIndex */
    int32_t s1, s2;            /* bundle StartIndex */
    uint32_t o1, o2;           /* channel orientations, 0 without a bundle */
};

static void sqRouteGeom(uint32_t route, uint32_t *bund, int32_t *c, int32_t *t, int32_t *s, uint32_t *o)
{
    uint32_t wire = sqRouteWire(route);
    *bund = sqWireBund(wire);
    uint16_t chan = *bund != db0Bund ? dboChanBund(*bund) : db0Chan;
    uint16_t track = wire != db0Wire ? dboTrackWire(wire) : db0Track;
    *c = chan != db0Chan ? dbgChanNumber(chan) : -1;
    *o = chan != db0Chan ? dbgChanOrientation(chan) : 0;
    *t = track != db0Track ? dbgTrackChanIndex(track) : -1;
    *s = *bund != db0Bund ? dbgBundStartIndex(*bund) : -1;
}

static sqDualGeom sqLinkGeom(uint32_t link)
{
    // Side 1 is the first parent route and side 2 the second. Many rules read the channel and
    // track of side 1 alone, so exchanging the two calls would change results.
    sqDualGeom g;
    sqRouteGeom(sqRoute1(link), &g.bund1, &g.c1, &g.t1, &g.s1, &g.o1);
    sqRouteGeom(sqRoute2(link), &g.bund2, &g.c2, &g.t2, &g.s2, &g.o2);
    return g;
}

/* Channel selectors of the family tables: a number, or one counted from the part's H. */
enum sqChanSel {
    SQ_CH_NUM,      /* the row's number */
    SQ_CH_HALF,     /* H / 2 */
    SQ_CH_H_LESS,   /* H minus the row's number */
    SQ_CH_ANY       /* any other channel */
};

enum sqEdge {
    SQ_EDGE_LEFT,   /* s1 or s2 is 0 */
    SQ_EDGE_RIGHT   /* s1 or s2 is V - 1, and not at the left edge */
};

struct sqDualRow {
    uint8_t family;       /* family code */
    sqChanSel sel;        /* how the channel is chosen */
    int32_t number;       /* the channel number, or what is taken from H */
    sqEdge edge;          /* the edge the row needs */
    // A row with six tracks fills the array and carries no -1, so a reader must stop at the end of
    // the array as well.
    int32_t tracks[6];    /* track indices, -1 ends the list */
};

/* Families 6 and 3 share rows (stored once under 6). */
static const sqDualRow sqLeftDualRows[] = {
    {6, SQ_CH_HALF, 0, SQ_EDGE_LEFT, {22, -1}},
    {6, SQ_CH_NUM, 1, SQ_EDGE_LEFT, {18, -1}},
    {6, SQ_CH_ANY, 0, SQ_EDGE_LEFT, {12, -1}},
    {5, SQ_CH_HALF, 0, SQ_EDGE_LEFT, {42, 44, 6, 8, -1}},
    {5, SQ_CH_NUM, 1, SQ_EDGE_LEFT, {20, 18, -1}},
    {5, SQ_CH_H_LESS, 2, SQ_EDGE_LEFT, {2, 0, -1}},
    {5, SQ_CH_ANY, 0, SQ_EDGE_LEFT, {20, 22, 6, 8, -1}},
    {4, SQ_CH_HALF, 0, SQ_EDGE_LEFT, {42, 44, 6, 8, -1}},
    {4, SQ_CH_NUM, 1, SQ_EDGE_LEFT, {36, 34, 32, 30, 27, 23}},
    {4, SQ_CH_NUM, 1, SQ_EDGE_RIGHT, {37, 33, 31, 26, 22, -1}},
    {4, SQ_CH_NUM, 3, SQ_EDGE_LEFT, {16, 14, -1}},
    {4, SQ_CH_H_LESS, 4, SQ_EDGE_LEFT, {2, 0, -1}},
    {4, SQ_CH_H_LESS, 2, SQ_EDGE_LEFT, {12, 10, 8, 19, 15, -1}},
    {4, SQ_CH_H_LESS, 2, SQ_EDGE_RIGHT, {13, 11, 9, 22, 18, 14}},
    {4, SQ_CH_ANY, 0, SQ_EDGE_LEFT, {20, 22, 6, 8, -1}},
    {2, SQ_CH_NUM, 39, SQ_EDGE_LEFT, {2, 0, -1}},
    {2, SQ_CH_NUM, 1, SQ_EDGE_LEFT, {36, 34, 32, 30, 27, 23}},
    {2, SQ_CH_NUM, 1, SQ_EDGE_RIGHT, {37, 33, 31, 26, 22, -1}},
    {2, SQ_CH_NUM, 3, SQ_EDGE_LEFT, {16, 14, -1}},
    {2, SQ_CH_ANY, 0, SQ_EDGE_LEFT, {20, 22, 6, 8, -1}},
};

static bool sqRowTrack(const sqDualRow &row, int32_t t)
{
    for (int32_t k : row.tracks) {
        // Stopping at the first negative entry also keeps a missing track, which is -1, from
        // matching the terminator.
        if (k < 0) break;
        if (k == t) return true;
    }
    return false;
}

static bool sqRowChan(const sqDualRow &row, int32_t c, int32_t h)
{
    switch (row.sel) {
    case SQ_CH_NUM: return c == row.number;
    // The division drops the remainder, so h = 40 and h = 41 both give channel 20.
    case SQ_CH_HALF: return c == h / 2;
    // With h = 40, a row number of 4 selects channel 36 and a row number of 2 selects channel 38.
    case SQ_CH_H_LESS: return c == h - row.number;
    default: return true;
    }
}

/* Families 6, 3, 5, 4 and 2: the first row whose channel matches decides, through its edge rows. */
static bool sqLeftDualPassByTable(uint8_t family, const sqDualGeom &g)
{
    // The table describes horizontal channels, so the first route's wire must lie in one
    // (orientation 2). The orientation of the second route is not examined.
    if (g.bund1 == db0Bund || g.o1 != 2) return false;
    int32_t h = dbgCurrentPartValue(dbgPartNumHChan), v = dbgCurrentPartValue(dbgPartNumVChan);
    bool left = g.s1 == 0 || g.s2 == 0;
    // Families 4 and 2 are the ones with right-edge rows in the table; for the others the right
    // edge plays no part.
    bool right = (family == 4 || family == 2) && (g.s1 == v - 1 || g.s2 == v - 1);
    const sqDualRow *matched = nullptr;
    for (const sqDualRow &row : sqLeftDualRows) {
        if (row.family != family) continue;
        // The first row that fits the channel fixes the choice, so specific rows must stand before
        // the SQ_CH_ANY row of their family, and the left and right rows of one channel must be
        // neighbours. Inserting a row between such a pair would hide the second one.
        if (matched == nullptr) {
            if (!sqRowChan(row, g.c1, h)) continue;
            matched = &row;
        } else if (row.sel != matched->sel || row.number != matched->number) {
            // A different channel rule ends the search and the later rows are not tried as a
            // fallback. In family 4 with h = 40, channel 3 at the right edge fits the left-only
            // row, stops here and gives false.
            break;
        }
        bool edge = row.edge == SQ_EDGE_LEFT ? left : right && !left;
        // The first row whose edge fits gives the final answer. In family 4 with h = 40, channel 1
        // with s1 = V - 1 and s2 not 0 skips the left row and uses the right one: track 33 is
        // accepted and track 36 is not.
        if (edge) return sqRowTrack(row, g.t1);
    }
    return false;
}

/*
** Family 1: four rule lists, chosen by part type or base part type.  The
** lists share their form; what differs is the right-edge start index and
** which of the rule groups apply.
*/
struct sqFam1List {
    int32_t rightEdge;   /* start index of the array's right edge */
    bool vertAlone;      /* both-vertical track and start pairs suffice */
    bool mixed;          /* mixed-orientation rules apply */
};

static bool sqStartsPair(const sqDualGeom &g, int32_t a, int32_t b)
{
    return (g.s1 == a && g.s2 == b) || (g.s1 == b && g.s2 == a);
}

static bool sqInRange(int32_t t, int32_t lo, int32_t hi) { return t >= lo && t <= hi; }

static bool sqLeftDualPassFam1(const sqDualGeom &g)
{
    uint32_t partType = dbgCurrentPartValue(dbgPartType);
    sqFam1List list;
    // The tests run in order, so a base part name of KXT_48X32R or KXT_40X24R takes precedence
    // over the part types listed after it. Whatever matches nothing gets the widest list, the one
    // with both extra rule groups.
    if (partType == 24 || utStricmp(sqBasePartType, "KXT_48X32R") == 0)
        list = {53, false, false};
    else if (partType == 25 || utStricmp(sqBasePartType, "KXT_40X24R") == 0)
        list = {45, false, false};
    else if (sqIn(partType, {23, 27, 28}))
        list = {77, false, false};
    else
        list = {77, true, true};
    int32_t r = list.rightEdge;
    // At least one end must start at the left edge or at the list's right edge; the rules below
    // then narrow down the exact pair of starts.
    if (!(g.s1 == 0 || g.s2 == 0 || g.s1 == r || g.s2 == r)) return false;
    if (g.o1 == 1 && g.o2 == 1) {
        // Both wires must be on the same track, and the track decides the distance between the
        // starts: 7 and 35 go with starts 0 and 3, while 5 and 37 go with 0 and 11. Either side
        // may be the one at 0.
        bool pair = (g.t1 == g.t2 && (g.t1 == 7 || g.t1 == 35) && sqStartsPair(g, 0, 3)) ||
                    (g.t1 == g.t2 && (g.t1 == 5 || g.t1 == 37) && sqStartsPair(g, 0, 11));
        if (!pair) return false;
        if (list.vertAlone) return true;
        bool odd = g.t1 == 7 || g.t1 == 5;
        // Both ends must be in one channel, and its parity must suit the track: 5 and 7 belong to
        // odd channels, 35 and 37 to even ones. Track 7 in channel 5 is accepted, track 35 in
        // channel 5 is not.
        return g.c1 == g.c2 && (g.c1 % 2 == 1) == odd;
    }
    if (g.o1 == 2 && g.o2 == 2) {
        /* the first horizontal channel, at the left and at the right edge */
        if (g.c1 != 1 || g.c2 != 1) return false;
        if (sqStartsPair(g, 0, 2)) return sqInRange(g.t1, 13, 19) || sqInRange(g.t1, 37, 67);
        // The right edge mirrors the left with its own track ranges. For r = 53 the starts must be
        // 53 and 51, in either order, and the track of side 1 must be in 14 to 20 or 62 to 68.
        if (sqStartsPair(g, r, r - 2)) return sqInRange(g.t1, 14, 20) || sqInRange(g.t1, 62, 68);
        return false;
    }
    if (!list.mixed) return false;
    // This runs before the sides are exchanged, so the set holds the channel numbers of both
    // orientations: 30 and 98 for the horizontal side, 0 and 77 for the vertical one. A missing
    // channel, -1, becomes a large unsigned value and fails.
    if (!sqIn((uint32_t)g.c1, {0, 30, 77, 98})) return false;
    sqDualGeom m = g;
    // Two vertical sides have already returned above, so at most one side is vertical here. Moving
    // it to side 2 lets the rules below be written once; the exchange is done on a copy, and all
    // five field pairs must move together.
    if (m.o1 == 1) {
        std::swap(m.bund1, m.bund2);
        std::swap(m.c1, m.c2);
        std::swap(m.t1, m.t2);
        std::swap(m.s1, m.s2);
        std::swap(m.o1, m.o2);
    }
    if (!(m.c1 == 30 || m.c1 == 98) || !(m.s1 == 0 || m.s1 == 77) || !(m.s2 == 1 || m.s2 == 65)) return false;
    // The left-hand case: horizontal channel 30 at start 0 meets vertical channel 0 at start 1.
    // With t2 = 43, a t1 of 16 is accepted and a t1 of 6 is not.
    if (m.c1 == 30 && m.s1 == 0 && m.c2 == 0 && m.s2 == 1 && (m.t2 == 43 || m.t2 == 44))
        return sqIn((uint32_t)m.t1, {20, 16, 8, 7, 5, 4, 2, 1});
    // The right-hand case has its own track set. It accepts horizontal channel 30 or 98 and a
    // vertical start of 1 or 65, since the test above has already limited them to these.
    if (m.s1 == 77 && m.c2 == 77 && (m.t2 == 2 || m.t2 == 1))
        return sqIn((uint32_t)m.t1, {20, 16, 7, 6, 4, 3, 1, 0});
    return false;
}

bool sqLinkIsLeftDualPass(uint32_t link)
{
    if (sqgLinkIsCross(link)) return false;
    uint32_t family = dbgCurrentFamilyType();
    sqDualGeom g = sqLinkGeom(link);
    switch (family) {
    case 6:
    // Family 3 has no rows under its own number, so it must be looked up as 6; passing 3 would
    // find nothing.
    case 3: return sqLeftDualPassByTable(6, g);
    case 5:
    case 4:
    case 2: return sqLeftDualPassByTable((uint8_t)family, g);
    case 1: return sqLeftDualPassFam1(g);
    // An unlisted family ends the program here, whereas sqLinkIsVertDualPass simply answers false
    // for one.
    default: utExit("sqLinkIsLeftDualPass: Unknown Family!");
    }
}

bool sqLinkIsVertDualPass(uint32_t link)
{
    if (sqgLinkIsCross(link)) return false;
    sqDualGeom g = sqLinkGeom(link);
    // The counterpart of the horizontal rule: the first route's wire must be in a vertical channel
    // (orientation 1), and one of the two bundles must start at 0.
    if (g.bund1 == db0Bund || g.o1 != 1 || !(g.s1 == 0 || g.s2 == 0)) return false;
    int32_t v = dbgCurrentPartValue(dbgPartNumVChan);
    // Channel 0 has no vertical dual pass, nor has any number from v upwards, which leaves 1 to v
    // - 1.
    if (g.c1 <= 0 || g.c1 >= v) return false;
    bool odd = g.c1 % 2 == 1;
    switch (dbgCurrentFamilyType()) {
    // Parity picks the track pair. In family 5, channel 3 needs track 6 or 7 and channel 4 needs
    // 32 or 33; families 4 and 2 use 5 or 7 and 32 or 34 in the same way.
    case 5: return odd ? (g.t1 == 6 || g.t1 == 7) : (g.t1 == 32 || g.t1 == 33);
    case 4:
    case 2: return odd ? (g.t1 == 5 || g.t1 == 7) : (g.t1 == 32 || g.t1 == 34);
    default: return false;
    }
}
