/*
** dbgeom.cpp -- routing geometry queries and the wire-crossing rules.
*/
#include "db/dbgeom.h"

#include <unordered_set>

#include "db/dbelem.h"
#include "db/dbindex.h"
#include "db/dblink.h"
#include "db/dbmain.h"
#include "db/dbnames.h"
#include "db/dbpredicates.h"
#include "db/dbregister.h"
#include "dd/ddrutil.h"

// Answers routing questions by walking the linked record lists of the chip database: channel to
// corridor to track, bundle to wire, route to link. The plain lookups are linear and stop at the
// first match, so list order decides between duplicates. The crossing queries first check that the
// two bundles are perpendicular, then pick a rule from the current family: recorded connections,
// end wires, or rank by offset. The last two rules share crossingKeepsOrder, which says whether
// offsets run the same way on both sides. The channel index arrays must have been built before
// dbqTrackIndexOrient can find a track.
uint16_t dbqChanNumberOrient(uint16_t number, uint8_t orientation)
{
    for (uint16_t c = dbMainBlock.ChanFirst; c != db0Chan; c = dbnChan_(c)) {
        if (dbgChanNumber(c) == number && dbgChanOrientation(c) == orientation) return c;
    }
    return db0Chan;
}

uint32_t dbqBundChanIndex(uint16_t chan, uint16_t index)
{
    for (uint32_t b = dbfChanBund(chan); b != db0Bund; b = dbnChanBund(b)) {
        if (dbgBundChanIndex(b) == index) return b;
    }
    return db0Bund;
}

uint32_t dbqBundNumberOrientIndex(uint16_t number, uint8_t orientation, uint16_t index)
{
    uint16_t chan = dbqChanNumberOrient(number, orientation);
    // A missing channel has to stop here, because dbqBundChanIndex would go on to read the bundle
    // list of the none id.
    return chan == db0Chan ? db0Bund : dbqBundChanIndex(chan, index);
}

// Tracks hang below corridors, so both lists are walked. ChanIndex is the rank that
// dbNumberChanTracks gives across the whole channel, not within one corridor.
uint16_t dbqTrackChanIndex(uint16_t chan, uint16_t index)
{
    for (uint16_t corr = dbfChanCorr(chan); corr != db0Corr; corr = dbnChanCorr(corr)) {
        for (uint16_t t = dbfCorrTrack(corr); t != db0Track; t = dbnCorrTrack(t)) {
            if (dbgTrackChanIndex(t) == index) return t;
        }
    }
    return db0Track;
}

// Turns a device-wide index into a channel and a local ChanIndex by adding up track counts. With
// channels of 10, 0 and 8 tracks, index 12 passes channels 0 and 1 (sum 10) and stops in channel 2
// (sum 18); taking its 8 tracks off again leaves 10, so the answer is the track of ChanIndex 2.
uint16_t dbqTrackIndexOrient(uint16_t index, uint8_t orientation)
{
    const uint16_t *chans;
    uint32_t size;
    uint16_t count;
    const char *beyond;
    bool known = dbtPartExists(dbPart);
    if (orientation == DB_CHAN_HORIZONTAL) {
        chans = dbIndexedHChans;
        size = dbNumIndexedHChans;
        count = known ? dbgPartNumHChan(dbPart) : 0;
        beyond = "dbqTrackIndexOrient: Track goes beyond the last horizontal channel";
    } else if (orientation == DB_CHAN_VERTICAL) {
        chans = dbIndexedVChans;
        size = dbNumIndexedVChans;
        count = known ? dbgPartNumVChan(dbPart) : 0;
        beyond = "dbqTrackIndexOrient: Track goes beyond the last vertical channel";
    } else {
        utExit("dbqTrackIndexOrient: No orientation specified");
    }
    // An index array that is not built counts as no channels: the loop then exits on its first
    // pass, before chans is dereferenced.
    if (chans == nullptr) count = 0;
    /* channels in number order until their tracks pass the index; numbers
       the index array does not reach hold no tracks */
    uint32_t sum = 0;
    uint16_t k = 0;
    uint16_t tracks = 0;
    // Equality keeps the loop going because index is zero-based: when sum equals index, the wanted
    // track is the first one of the next channel that has tracks.
    while (sum <= index) {
        if (k == count) utExit("%s", beyond);
        tracks = k >= size || chans[k] == db0Chan ? 0 : dbgChanNumTracks(chans[k]);
        sum += tracks;
        k++;
    }
    // The last channel added pushed sum past index, so it holds at least one track and chans[k -
    // 1] is a real entry inside the array.
    uint16_t chan = chans[k - 1];
    sum -= tracks;
    return dbqTrackChanIndex(chan, (uint16_t)(index - sum));
}

uint32_t dbqWireBundOffset(uint32_t bund, uint16_t offset)
{
    for (uint32_t w = dbfBundWire(bund); w != db0Wire; w = dbnBundWire(w)) {
        if (dbgWireOffset(w) == offset) return w;
    }
    return db0Wire;
}

uint32_t dbqWireBundTrack(uint32_t bund, uint16_t track)
{
    for (uint32_t w = dbfBundWire(bund); w != db0Wire; w = dbnBundWire(w)) {
        if (dboTrackWire(w) == track) return w;
    }
    return db0Wire;
}

uint32_t dbqWireTrackIndex(uint16_t track, uint16_t index)
{
    for (uint32_t w = dbfTrackWire(track); w != db0Wire; w = dbnTrackWire(w)) {
        uint32_t bund = dboBundWire(w);
        // Both ends are inclusive: a bundle spanning 3 to 5 answers for 3, 4 and 5.
        if (bund != db0Bund && dbgBundStartIndex(bund) <= index && index <= dbgBundStopIndex(bund)) return w;
    }
    return db0Wire;
}

uint32_t dbqAdjBundBund(uint32_t bund, uint32_t otherBund)
{
    for (uint32_t a = dbfBundAdj(bund); a != db0Adj; a = dbnBundAdj(a)) {
        if (dboOtherBundAdj(a) == otherBund) return a;
    }
    return db0Adj;
}

/* The wires of a bundle. */
static uint32_t bundWireCount(uint32_t bund)
{
    uint32_t n = 0;
    for (uint32_t w = dbfBundWire(bund); w != db0Wire; w = dbnBundWire(w)) n++;
    return n;
}

// A bundle without a channel answers false, so fwCountAllLinks treats it like a vertical one.
static bool bundIsHorizontal(uint32_t bund)
{
    uint16_t chan = dboChanBund(bund);
    return chan != db0Chan && dbgChanOrientation(chan) == DB_CHAN_HORIZONTAL;
}

// A horizontal bundle of 6 wires crossing a vertical one of 4 adds 24. Two parallel bundles of 4
// and 6 wires add 4; if the smaller id has the 6, two warnings come with them.
uint32_t fwCountAllLinks(void)
{
    uint32_t count = 0;
    for (uint32_t bund = dbMainBlock.BundFirst; bund != db0Bund; bund = dbnBund_(bund)) {
        for (uint32_t a = dbfBundAdj(bund); a != db0Adj; a = dbnBundAdj(a)) {
            uint32_t other = dboOtherBundAdj(a);
            // Taking just the larger id keeps a pair from being counted again from the other
            // bundle's list, and also drops a bundle listed as adjacent to itself.
            if (other == db0Bund || other <= bund) continue;
            if (bundIsHorizontal(bund) != bundIsHorizontal(other)) {
                count += bundWireCount(bund) * bundWireCount(other);
                continue;
            }
            uint32_t partner = dbfBundWire(other);
            // The loop ends with this bundle's wires, so surplus wires of the other bundle are
            // passed over without a warning.
            for (uint32_t w = dbfBundWire(bund); w != db0Wire; w = dbnBundWire(w)) {
                if (partner == db0Wire) {
                    utWarning("Mismatched pass adj bundles");
                    continue;
                }
                count++;
                partner = dbnBundWire(partner);
            }
        }
    }
    return count;
}

/* The other end of a link seen from one of its routes. */
static uint32_t linkOtherRoute(uint32_t link, uint32_t route)
{
    uint32_t first = dboParent1RouteChild1Link(link);
    // Either parent may be the given route. The caller must pass a route that belongs to the link,
    // as otherwise the first parent is returned unchecked.
    return first != route ? first : dboParent2RouteChild2Link(link);
}

uint32_t dbqLinkRouteRoute(uint32_t route, uint32_t otherRoute)
{
    // The step to the next link needs the route as well, because one link joins two routes and is
    // reached from each of them.
    for (uint32_t l = dbfRouteLink(route); l != db0Link; l = dbnRouteLink(route, l)) {
        if (linkOtherRoute(l, route) == otherRoute) return l;
    }
    return db0Link;
}

uint32_t dbqConnectionWireWire(uint32_t wire, uint32_t otherWire)
{
    for (uint32_t c = dbfWireConnection(wire); c != db0Connection; c = dbnWireConnection(c)) {
        if (dboOtherWireConnection(c) == otherWire) return c;
    }
    return db0Connection;
}

/*
** The route tree walk.  A net's routes form a tree; the visited set keeps a
** malformed tree with a loop from recursing without end (in a tree it never
** changes the answer).
*/
static uint32_t netRouteWalk(uint32_t route, uint32_t fromRoute, std::unordered_set<uint32_t> &visited)
{
    // Marked before the recursion starts, so that a loop leading back to this route is cut off.
    visited.insert(route);
    uint32_t wire = dboWireRoute(route);
    uint32_t port = wire == db0Wire ? db0Port : dbfWirePort(wire);
    // A port ends the search on this branch even when it has no net. The none then returned makes
    // the calling level go on with its next link.
    if (port != db0Port) return dboNetPort(port);
    for (uint32_t l = dbfRouteLink(route); l != db0Link; l = dbnRouteLink(route, l)) {
        uint32_t other = linkOtherRoute(l, route);
        if (other == fromRoute || other == db0Route || visited.count(other) != 0) continue;
        uint32_t net = netRouteWalk(other, route, visited);
        if (net != db0Net) return net;
    }
    return db0Net;
}

// Treats fromRoute as already seen, which confines the search to the part of the tree that can be
// reached from route without passing through it.
uint32_t dbqNetRouteFrom(uint32_t route, uint32_t fromRoute)
{
    std::unordered_set<uint32_t> visited;
    if (fromRoute != db0Route) visited.insert(fromRoute);
    return netRouteWalk(route, fromRoute, visited);
}

uint32_t dbqNetRoute(uint32_t route)
{
    return dbqNetRouteFrom(route, db0Route);
}

void dbgBundEndWires(uint32_t bund, uint32_t *lowWire, uint32_t *highWire)
{
    // With these start values and the inclusive comparisons below, the first wire takes both ends,
    // so a one-wire bundle returns the same wire twice.
    uint16_t lowest = 65535, highest = 0;
    *lowWire = db0Wire;
    *highWire = db0Wire;
    for (uint32_t w = dbfBundWire(bund); w != db0Wire; w = dbnBundWire(w)) {
        uint16_t offset = dbgWireOffset(w);
        if (offset <= lowest) {
            lowest = offset;
            *lowWire = w;
        }
        if (offset >= highest) {
            highest = offset;
            *highWire = w;
        }
    }
}

/* The wire of the nearest offset above (or below) the given one; ties to the later wire. */
static uint32_t nearestWireBeyond(uint32_t bund, uint16_t offset, bool above)
{
    uint32_t found = db0Wire;
    uint16_t best = 0;
    for (uint32_t w = dbfBundWire(bund); w != db0Wire; w = dbnBundWire(w)) {
        uint16_t o = dbgWireOffset(w);
        bool beyond = above ? o > offset : o < offset;
        bool nearer = above ? o <= best : o >= best;
        // best has no meaning until a wire is found, hence the separate test for none. Going up
        // from offset 4 through wires at 9, 5 and 2, the search takes 9, replaces it with 5 and
        // rejects 2.
        if (beyond && (found == db0Wire || nearer)) {
            found = w;
            best = o;
        }
    }
    return found;
}

uint32_t dbqBundWireAboveOffset(uint32_t bund, uint16_t offset)
{
    return nearestWireBeyond(bund, offset, true);
}

uint32_t dbqBundWireBelowOffset(uint32_t bund, uint16_t offset)
{
    return nearestWireBeyond(bund, offset, false);
}

// Offsets 3, 1 and 2 come out as 1, 2, 3 when rising and 3, 2, 1 when falling, followed by three
// none entries.
void dbgBundWiresByOffset(uint32_t bund, uint32_t wires[DB_BUND_MAX_WIRES], bool rising)
{
    for (int i = 0; i < DB_BUND_MAX_WIRES; i++) wires[i] = db0Wire;
    /* the array holds six: further wires stay out, and findIndex refuses them */
    uint16_t p = rising ? 0 : 65535;
    // Each pass asks for the next offset strictly past the last one, which orders the wires
    // without a sort. Wires that share an offset therefore yield one entry, and a rising search
    // that starts at 0 relies on offsets beginning at 1.
    for (int i = 0; i < DB_BUND_MAX_WIRES; i++) {
        uint32_t w = rising ? dbqBundWireAboveOffset(bund, p) : dbqBundWireBelowOffset(bund, p);
        if (w == db0Wire) break;
        wires[i] = w;
        p = dbgWireOffset(w);
    }
}

// Matches by offset, not by wire id. The none test comes first because an unused entry has no wire
// whose offset could be read.
uint16_t findIndex(const uint32_t wires[DB_BUND_MAX_WIRES], uint16_t offset)
{
    for (uint16_t i = 0; i < DB_BUND_MAX_WIRES; i++) {
        if (wires[i] != db0Wire && dbgWireOffset(wires[i]) == offset) return i;
    }
    utExit("findIndex: Invalid index");
}

// Existence is checked before the channel is read, so the none that wireBund may return fails the
// test instead of being followed.
static bool bundIn(uint32_t bund, uint32_t orientation)
{
    if (bund == db0Bund || !dbtBundExists(bund)) return false;
    uint16_t chan = dboChanBund(bund);
    return chan != db0Chan && dbgChanOrientation(chan) == orientation;
}

// Answers none for a missing wire instead of ending the program, which leaves the error text to
// checkCrossing.
static uint32_t wireBund(uint32_t wire)
{
    return wire != db0Wire && dbtWireExists(wire) ? dboBundWire(wire) : db0Bund;
}

/* The crossing needs hBund horizontal and vBund vertical. */
static void checkCrossing(uint32_t hBund, uint32_t vBund, const char *function)
{
    if (!bundIn(hBund, DB_CHAN_HORIZONTAL) || !bundIn(vBund, DB_CHAN_VERTICAL))
        utExit("%s - incorrect bund!", function);
}

static uint32_t bundWireType(uint32_t bund)
{
    uint16_t mbund = dboMbundBund(bund);
    return mbund == db0Mbund ? 0 : dbgMbundWireType(mbund);
}

// Reads the channel without a none test, so checkCrossing must have accepted vBund beforehand.
static bool inVerticalChannel0(uint32_t vBund)
{
    return dbgChanNumber(dboChanBund(vBund)) == 0;
}

/* Family 1: the first connection of the wire into the bundle. */
static uint32_t connectedWireIn(uint32_t wire, uint32_t bund)
{
    for (uint32_t c = dbfWireConnection(wire); c != db0Connection; c = dbnWireConnection(c)) {
        uint32_t other = dboOtherWireConnection(c);
        if (other != db0Wire && dboBundWire(other) == bund) return other;
    }
    return db0Wire;
}

static bool familyUsesT3(uint32_t family)
{
    return family == KX_TARROX_3H || family == KX_TARROX_4 || family == KX_ZEB;
}

/*
** The two crossing rules below take a wire of one bundle and answer the
** wire of the other.  A crossing in vertical channel 0 onto a bundle of the
** second clock wire type (HCLOCK2 answering a vertical wire, VCLOCK2 a
** horizontal one) keeps the order of the offsets; every other crossing
** reverses it.
*/
static bool crossingKeepsOrder(uint32_t vBund, uint32_t targetBund, uint32_t clockType)
{
    return inVerticalChannel0(vBund) && bundWireType(targetBund) == clockType;
}

/* Family 2: the end wires pair up; a wire between them crosses nothing. */
static uint32_t endWireAcross(uint32_t wire, uint32_t bund, uint32_t targetBund, bool keepOrder)
{
    uint32_t low, high, targetLow, targetHigh;
    dbgBundEndWires(bund, &low, &high);
    dbgBundEndWires(targetBund, &targetLow, &targetHigh);
    // With offsets 1 to 4 on both sides, offset 1 answers 1 when the order is kept and 4 when it
    // is reversed; offsets 2 and 3 fall through to none.
    if (keepOrder) {
        if (wire == low) return targetLow;
        if (wire == high) return targetHigh;
    } else {
        // High is tested first here. In a one-wire bundle low and high are the same wire, and both
        // branches then answer the target's lowest wire.
        if (wire == high) return targetLow;
        if (wire == low) return targetHigh;
    }
    return db0Wire;
}

/* Family 3: the wire of the same rank by offset. */
static uint32_t rankWireAcross(uint32_t wire, uint32_t bund, uint32_t targetBund, bool keepOrder)
{
    uint32_t wires[DB_BUND_MAX_WIRES], targets[DB_BUND_MAX_WIRES];
    // The source is ranked rising in both cases; the direction of the target list is what reverses
    // a crossing. With offsets 1 to 6 on both sides, offset 2 has position 1 and answers offset 2
    // when the order is kept, offset 5 when it is not.
    dbgBundWiresByOffset(bund, wires, true);
    dbgBundWiresByOffset(targetBund, targets, keepOrder);
    // A target bundle with fewer wires holds none at the later positions, so the answer can be
    // none. The source wire must be among the first six of its bundle, or findIndex ends the
    // program.
    return targets[findIndex(wires, dbgWireOffset(wire))];
}

uint32_t dbqT2HWireHBundVWire(uint32_t hBund, uint32_t vWire)
{
    uint32_t vBund = wireBund(vWire);
    checkCrossing(hBund, vBund, "dbqT2HWireHBundVWire");
    return endWireAcross(vWire, vBund, hBund, crossingKeepsOrder(vBund, hBund, DB_WIRE_HCLOCK2));
}

uint32_t dbqT2VWireVBundHWire(uint32_t vBund, uint32_t hWire)
{
    uint32_t hBund = wireBund(hWire);
    checkCrossing(hBund, vBund, "dbqT2VWireVBundHWire");
    // vBund is passed twice because it plays both parts: its channel number is tested, and it is
    // also the bundle whose wire type decides.
    return endWireAcross(hWire, hBund, vBund, crossingKeepsOrder(vBund, vBund, DB_WIRE_VCLOCK2));
}

uint32_t dbqT3HWireHBundVWire(uint32_t hBund, uint32_t vWire)
{
    uint32_t vBund = wireBund(vWire);
    checkCrossing(hBund, vBund, "dbqT3HWireHBundVWire");
    return rankWireAcross(vWire, vBund, hBund, crossingKeepsOrder(vBund, hBund, DB_WIRE_HCLOCK2));
}

uint32_t dbqT3VWireVBundHWire(uint32_t vBund, uint32_t hWire)
{
    uint32_t hBund = wireBund(hWire);
    checkCrossing(hBund, vBund, "dbqT3VWireVBundHWire");
    return rankWireAcross(hWire, hBund, vBund, crossingKeepsOrder(vBund, vBund, DB_WIRE_VCLOCK2));
}

// The check runs before the family is looked at, so a wrong bundle ends the program with this
// function's name. The connection lookup depends on that, since it does not test orientation
// itself.
uint32_t dbqHWireHBundVWire(uint32_t hBund, uint32_t vWire)
{
    checkCrossing(hBund, wireBund(vWire), "dbqHWireHBundVWire");
    uint32_t family = dbgCurrentFamilyType();
    if (family == KX_ORLEND1) return connectedWireIn(vWire, hBund);
    if (familyUsesT3(family)) return dbqT3HWireHBundVWire(hBund, vWire);
    return dbqT2HWireHBundVWire(hBund, vWire);
}

// Mirror of dbqHWireHBundVWire: here the bundle of the given wire is the horizontal side, so the
// arguments of checkCrossing change places.
uint32_t dbqVWireVBundHWire(uint32_t vBund, uint32_t hWire)
{
    checkCrossing(wireBund(hWire), vBund, "dbqVWireVBundHWire");
    uint32_t family = dbgCurrentFamilyType();
    if (family == KX_ORLEND1) return connectedWireIn(hWire, vBund);
    if (familyUsesT3(family)) return dbqT3VWireVBundHWire(vBund, hWire);
    return dbqT2VWireVBundHWire(vBund, hWire);
}
