/*
** dflinknames.cpp -- links by name, temporary links and the link sites of
** the part.
*/
#include "df/dflinknames.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "db/dbbuilddesign.h"
#include "db/dbgeom.h"
#include "db/dbindex.h"
#include "db/dblink.h"
#include "db/dblookup.h"
#include "db/dbnames.h"
#include "db/dboptions.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "dd/ddrutil.h"
#include "df/dfevents.h"
#include "df/dflinks.h"
#include "df/dfpartnames.h"
#include "df/dfrecords.h"
#include "sq/sqarch.h"
#include "sq/sqbits.h"
#include "sq/sqclassify.h"
#include "sq/sqquery.h"
#include "sqsequencer.h"

#define DF_DEBUG_LINK_NAMES 0x20 /* Debug bit of the programmer tool: trace the name parser */

static bool dfNameDebug(void) { return (dbqOptIntVal(DB_TOOL_PROGRAMMER, "Debug") & DF_DEBUG_LINK_NAMES) != 0; }

/*
** Name parsing.  Every failure raises an error that the parser's frame
** turns into its warning.
*/

/* The text between the n-th '.' (0: the start of the field after "H.") and the next one or the end. */
static std::string dfField(const std::string &text, int n, bool toDot, const char *noDot, const char *noEnd)
{
    // For "V.4.7.2", n 1 up to the next dot gives "4", n 2 gives "7", and n 3 without a closing
    // dot gives "2". Too few dots raise noDot; a missing closing dot raises noEnd.
    size_t start = 0;
    for (int k = 0; k < n; k++) {
        start = text.find('.', start);
        if (start == std::string::npos) utError("%s", noDot);
        start++;
    }
    if (!toDot) return text.substr(start);
    size_t end = text.find('.', start);
    if (end == std::string::npos) utError("%s", noEnd);
    return text.substr(start, end - start);
}

/* The channel of a channel text; crossing: the fourth field, always horizontal. */
static uint16_t dfChanFromText(const std::string &text, bool crossing)
{
    if (text.compare(0, 2, "H.") != 0 && text.compare(0, 2, "V.") != 0) utError("DF1511:  chan orientation unknown.");
    // In "V.4.7.2" the plain call reads vertical channel 4, and the crossing call reads horizontal
    // channel 2 from the last field.
    std::string field = crossing ? dfField(text, 3, false, "DF1507:  Failed to find '.' character in string.",
                                           "DF1509:  Failed to find NULL character at end of string.")
                                 : dfField(text, 1, true, "DF1510:  Failed to find '.' character in string.",
                                           "DF1510:  Failed to find '.' character in string.");
    // strtoul stops at the first character that is not a digit and gives 0 when the field has
    // none.
    unsigned long number = strtoul(field.c_str(), nullptr, 10);
    bool vertical = text[0] == 'V' && !crossing;
    // Valid numbers run from 0 to limit - 1. The limit comes from the part, while the lookup below
    // has its own bound from the index tables.
    unsigned long limit = vertical ? dbgPartNumVChan(dbPart) : dbgPartNumHChan(dbPart);
    if (vertical && number >= limit)
        utError("DF1512:  Size of chan %lu is too big for dbsVChan():  %lu", number, limit);
    if (!vertical && number >= limit)
        utError("DF1513:  Size of chan %lu is too big for dbsHChan():  %ul", number, (unsigned)limit);
    uint32_t entries = vertical ? dbNumIndexedVChans : dbNumIndexedHChans;
    // A number inside the part's limit but past the index table gives db0Chan, which the next test
    // turns into an error together with a channel of the wrong orientation.
    uint16_t chan = number < entries ? (vertical ? dbIndexedVChans : dbIndexedHChans)[number] : db0Chan;
    uint32_t orientation = vertical ? DB_CHAN_VERTICAL : DB_CHAN_HORIZONTAL;
    if (chan == db0Chan || dbgChanOrientation(chan) != orientation)
        utError("DF15xx:  %s unknown for %s", vertical ? "VChan" : "HChan", text.c_str());
    return chan;
}

/* The track of a channel text's third field. */
static uint16_t dfTrackFromText(const std::string &text, uint16_t chan, bool pass)
{
    if (chan == db0Chan) utError("DF1514:  chan does not exist.");
    // In a pass text a crossing channel follows the track, so the track field must end at a dot.
    // In the other texts the track is the last field and runs to the end.
    std::string field = dfField(text, 2, pass, "DF1515:  Failed to find '.' character in string.",
                                "DF1515:  Failed to find '.' character in string.");
    uint16_t track = dbqTrackChanIndex(chan, (uint16_t)strtoul(field.c_str(), nullptr, 10));
    if (track == db0Track) utError("DF15xx:  track unknown for %s with dbChanRef %ul", text.c_str(), (unsigned)chan);
    return track;
}

/* The port of a port text "cell.port". */
static uint32_t dfPortFromText(const std::string &text)
{
    // The split is at the first dot, so a cell name cannot contain one, while further dots would
    // belong to the port name.
    size_t dot = text.find('.');
    if (dot == std::string::npos) utError("DF1517:  Failed to find '.' character in string.");
    std::string cellName = text.substr(0, dot), portName = text.substr(dot + 1);
    uint16_t cell = dbqCellName(cellName.c_str());
    if (cell == db0Cell) utError("DF1519:  Invalid cell name %s encountered in port name %s.", cellName.c_str(), text.c_str());
    const char *part = dbSymText(dbgPartNameSym(dbPart));
    // The port name is first resolved to a port type of the cell, with 65535 for no match, and
    // then to the port itself. A type that is known but has no port on this cell gets its own
    // error.
    uint16_t mport = lsCellMportByName(cell, portName.c_str());
    if (mport == 65535)
        utError("DF1520:  Port type %s not found on cell %s in part %s\n(A macro from a different Tarrox family may be "
                "used).",
                portName.c_str(), cellName.c_str(), part);
    uint32_t port = lsCellPortOfMport(cell, mport);
    if (port == db0Port) utError("DF1521:  Port Type %s not valid for cell %s on part %s.", portName.c_str(), cellName.c_str(), part);
    return port;
}

/* The number of the channel that holds the track. */
static uint16_t dfTrackChanNumber(uint16_t track)
{
    // A track that leads to no channel gives 0, which is also a valid channel number, so callers
    // cannot tell the two apart.
    uint16_t corr = dboCorrTrack(track);
    uint16_t chan = corr == db0Corr ? db0Chan : dboChanCorr(corr);
    return chan == db0Chan ? 0 : dbgChanNumber(chan);
}

static void dfDumpEnd(int end, uint16_t chan, uint16_t track, uint32_t wire)
{
    // A missing channel or track prints as 4294967295, so its number or index is not looked up.
    // Trace lines of a failed parse can therefore show ends that were not found.
    utLogDebug("chan%lu number:     %lu, chan%lu ref:   %lu", (unsigned long)end,
               chan == db0Chan ? 4294967295ul : (unsigned long)dbgChanNumber(chan), (unsigned long)end, (unsigned long)chan);
    utLogDebug("track%lu index:     %lu, track%lu ref:  %lu", (unsigned long)end,
               track == db0Track ? 4294967295ul : (unsigned long)dbgTrackChanIndex(track), (unsigned long)end,
               (unsigned long)track);
    utLogDebug("wire%lu name:       %s, wire%lu ref:    %lu", (unsigned long)end, wire == db0Wire ? "NULL" : sqWireName(wire),
               (unsigned long)end, (unsigned long)wire);
}

// The result wires are db0Wire until the whole name has resolved, so a caller sees either both
// wires or neither. A null name is treated as empty and fails on its first character.
bool dfFindLinkWires(const char *name, uint32_t *wire1, uint32_t *wire2)
{
    *wire1 = *wire2 = db0Wire;
    std::string upper(name ? name : "");
    // The name is upper-cased before parsing, so the letters of prefixes, cells and ports may be
    // given in either case.
    for (char &c : upper) c = (char)toupper((unsigned char)c);
    if (dfNameDebug()) utLogDebug("Attempting to find the wires for link %s", upper.c_str());
    uint16_t chan1 = db0Chan, chan2 = db0Chan, track1 = db0Track, track2 = db0Track;
    uint32_t w1 = db0Wire, w2 = db0Wire;
    // The working variables stand outside the protected block, and an error anywhere below leaves
    // the block with ok false. The helpers can therefore raise errors without checks at each call.
    bool ok = utProtect(UT_FILE, (uint16_t)__LINE__, [&] {
        // An X name has two ends separated by slashes, such as "X/V.3.5/H.2.7": track 5 of
        // vertical channel 3 and track 7 of horizontal channel 2. The second end may also be a
        // port, as "cell.port".
        if (upper.size() >= 1 && upper[0] == 'X') {
            if (upper.size() < 2 || upper[1] != '/') utError("DF1523:  No following '/' character after the 'X' character.");
            size_t slash = upper.find('/', 2);
            if (slash == std::string::npos) utError("DF1524:  Failed to find '/' character in string.");
            std::string end1 = upper.substr(2, slash - 2), end2 = upper.substr(slash + 1);
            chan1 = dfChanFromText(end1, false);
            track1 = dfTrackFromText(end1, chan1, false);
            // A vertical second end is refused, so a crossing of a vertical and a horizontal track
            // has to name the vertical one first.
            if (end2.compare(0, 2, "V.") == 0)
                utError("DF15xx:  isVChan(s) is vertical, this case is not taken into account yet.");
            uint16_t chanNum1 = dfTrackChanNumber(track1);
            if (end2.compare(0, 2, "H.") == 0) {
                chan2 = dfChanFromText(end2, false);
                track2 = dfTrackFromText(end2, chan2, false);
                uint16_t chanNum2 = dfTrackChanNumber(track2);
                // A track is made of wires, and the other end's channel number picks the one
                // meant. With chanNum1 3, track2 uses index 2 if it is split before 3, else 3.
                w2 = dbqWireTrackIndex(track2, sqIsSplitTrackPre(track2, chanNum1) ? (uint16_t)(chanNum1 - 1) : chanNum1);
                // Track1 is tested for a split after the other channel: with chanNum2 2 it uses
                // index 2 if it is split there, else 3. The two tests are not interchangeable.
                w1 = dbqWireTrackIndex(track1, sqIsSplitTrackPost(track1, chanNum2) ? chanNum2 : (uint16_t)(chanNum2 + 1));
                if (w1 == db0Wire)
                    utError("15xx:  wire1 unknown for track1 %ul chanNum2 %ul", (unsigned)track1, (unsigned)chanNum2);
                if (w2 == db0Wire)
                    utError("15xx:  wire2 unknown for track2 %ul chanNum1 %ul", (unsigned)track2, (unsigned)chanNum1);
                // Two ends on the same wire would leave nothing to connect, so this is an error
                // rather than a link.
                if (w1 == w2)
                    utError("15xx:  wire1==wire2==%ul unknown for track1 %ul track2 %ul", (unsigned)w1, (unsigned)track1,
                            (unsigned)track2);
            } else {
                uint32_t port = dfPortFromText(end2);
                // For a port the second wire is known directly. Its track is looked up just to get
                // the channel number that picks the wire on track1.
                w2 = dboWirePort(port);
                track2 = w2 == db0Wire ? db0Track : dboTrackWire(w2);
                if (track2 == db0Track) utError("DF1504:  track2 does not exist.");
                chan2 = dboChanCorr(dboCorrTrack(track2));
                uint16_t chanNum2 = dfTrackChanNumber(track2);
                w1 = dbqWireTrackIndex(track1, sqIsSplitTrackPre(track1, chanNum2) ? (uint16_t)(chanNum2 - 1) : chanNum2);
                if (w1 == db0Wire)
                    utError("15xx:  wire1 unknown for track1 %ul track2 %ul", (unsigned)track1, (unsigned)track2);
            }
        } else if (upper.size() >= 1 && upper[0] == 'P') {
            if (upper.size() < 2 || upper[1] != '/') utError("DF1529:  No following '/' character after the 'P' character.");
            std::string rest = upper.substr(2);
            // The text is read as a channel if it begins with "H." or "V.", else as a port.
            if (rest.compare(0, 2, "H.") != 0 && rest.compare(0, 2, "V.") != 0) {
                uint32_t port = dfPortFromText(rest);
                if (port == db0Port) utError("DF1531:  port1 does not exist");
                w1 = dboWirePort(port);
                if (w1 == db0Wire) utError("DF1532:  wire1 does not exist for port %s", rest.c_str());
                track1 = dboTrackWire(w1);
                if (track1 == db0Track) utError("DF1533:  track1 does not exist.");
            } else {
                chan1 = dfChanFromText(rest, false);
                track1 = dfTrackFromText(rest, chan1, true);
                chan2 = dfChanFromText(rest, true);
                if (track1 == db0Track) utError("DF1505:  track1 does not exist.");
                if (chan2 == db0Chan) utError("DF1506:  chan2 does not exist.");
                // For "P/V.4.7.2" this takes the wire of track 7 in vertical channel 4 at index 2,
                // the number of the crossing horizontal channel.
                w1 = dbqWireTrackIndex(track1, dbgChanNumber(chan2));
                if (w1 == db0Wire) utError("DF15xx:  wire unknown for track1 %ul chan2 %ul", (unsigned)track1, (unsigned)chan2);
            }
            // A pass link joins two neighbouring wires of one track, so the second wire is the one
            // after the first. On the last wire of a track there is none, and the test below
            // raises DF1536.
            w2 = dbnTrackWire(w1);
        } else {
            utError("DF1534:  Unknown link first character '%c'.", upper.empty() ? ' ' : upper[0]);
        }
        if (dfNameDebug()) {
            dfDumpEnd(1, chan1, track1, w1);
            dfDumpEnd(2, chan2, track2, w2);
        }
        // These checks come after the trace, so that the trace shows both ends even when one of
        // them is missing.
        if (w1 == db0Wire) utError("DF1535:  wire1 does not exist.");
        if (w2 == db0Wire) utError("DF1536:  wire2 does not exist.");
    });
    if (!ok) {
        utWarning("DF1522:  An error occured while trying to\nfind the wires for the link %s.", upper.c_str());
        return false;
    }
    *wire1 = w1;
    *wire2 = w2;
    return true;
}

/*
** Temporary links.
*/

/* The wire's route, or a made-up one on a net of its own. */
static uint32_t dfRouteOrMake(uint32_t wire, const char *netName, bool *made, uint8_t *bogus)
{
    // A wire that already has a route keeps it and *made stays false, so the later release does
    // not touch a route of the design.
    uint32_t route = dbfWireRoute(wire);
    if (route != db0Route) return route;
    // Each made-up route gets a net of its own, which lets dfFreeMadeUpRoute destroy net and
    // signal without affecting other routes.
    route = dbBuildRoute(dbBuildNet(netName), wire);
    *made = true;
    if (bogus) *bogus = 1;
    return route;
}

// The three flags tell the caller what has to be undone with dfFreeMadeUpLink. They can be set
// even when the result is DF_NONE: error DF1502, for example, comes after the routes have been
// made.
uint32_t dfFindOrMakeLink(uint32_t wire1, uint32_t wire2, bool *linkMade, bool *route1Made, bool *route2Made)
{
    *linkMade = *route1Made = *route2Made = false;
    uint32_t info = dfCurrentInfo(), link = db0Link;
    bool ok = utProtect(UT_FILE, (uint16_t)__LINE__, [&] {
        if (wire1 == db0Wire) utError("DF1500:  wire1 does not exist.");
        if (wire2 == db0Wire) utError("DF1501:  wire2 does not exist.");
        uint32_t r1 = dfRouteOrMake(wire1, DF_TEMP_ROUTE1_NET, route1Made, info == DF_NONE ? nullptr : &dfInfo_Route1IsBogus[info]);
        uint32_t r2 = dfRouteOrMake(wire2, DF_TEMP_ROUTE2_NET, route2Made, info == DF_NONE ? nullptr : &dfInfo_Route2IsBogus[info]);
        // If the two routes are already linked, that link is returned and linkMade stays false, so
        // releasing does not destroy it.
        link = dbqLinkRouteRoute(r1, r2);
        if (link != db0Link) return;
        // This test also covers the info index used further down: past this point info is not
        // DF_NONE.
        if (info == DF_NONE || !dfInfo_SqInit[info])
            utError("DF1502:  The sequencer needs to be initialized\nbefore creating a new link.");
        link = sqNewLink();
        // The new link is hung on both routes before it is classified and then marked as not
        // default.
        dbiRouteChild1Link(r1, link);
        dbiRouteChild2Link(r2, link);
        sqClassifyLink(link);
        sqsLinkIsDefault(link, 0);
        *linkMade = true;
        dfInfo_LinkIsBogus[info] = 1;
    });
    return ok ? link : DF_NONE;
}

/* Destroys the made-up route on the wire with its net and signal. */
static void dfFreeMadeUpRoute(uint32_t wire, uint8_t *bogus)
{
    uint32_t route = wire == db0Wire ? db0Route : dbfWireRoute(wire);
    if (!dbtRouteExists(route)) utAssert(UT_FILE, (uint16_t)__LINE__, "dbtRouteExists(route1)");
    // The net and then the signal are looked up while the route still exists, since each id is
    // reached through the one before.
    uint32_t net = dboNetRoute(route);
    if (!dbtNetExists(net)) utAssert(UT_FILE, (uint16_t)__LINE__, "dbtNetExists(net)");
    uint32_t sig = dboSignalNet(net);
    if (!dbtSignalExists(sig)) utAssert(UT_FILE, (uint16_t)__LINE__, "dbtSignalExists(sig)");
    uint32_t bund = dboBundWire(wire);
    // The bundle call needs the route to exist, so it stands before the route is destroyed.
    if (bund != db0Bund) dbrBundRoute(bund, route);
    dbdRoute(route);
    dbdSignal(sig);
    dbdNet(net);
    if (bogus) *bogus = 0;
}

void dfFreeMadeUpLink(uint32_t link, uint32_t wire1, uint32_t wire2, bool linkMade, bool route1Made,
                      bool route2Made)
{
    uint32_t info = dfCurrentInfo();
    // The link goes first because it hangs on both routes. With all three flags false the function
    // changes nothing.
    if (linkMade) {
        if (!dbtLinkExists(link)) utAssert(UT_FILE, (uint16_t)__LINE__, "dbtLinkExists(prevLink)");
        sqDestroyLink(link);
        if (info != DF_NONE) dfInfo_LinkIsBogus[info] = 0;
    }
    if (route1Made) dfFreeMadeUpRoute(wire1, info == DF_NONE ? nullptr : &dfInfo_Route1IsBogus[info]);
    if (route2Made) dfFreeMadeUpRoute(wire2, info == DF_NONE ? nullptr : &dfInfo_Route2IsBogus[info]);
}

/*
** Lookup by name.
*/

namespace {

/* What one iterator made up for its last result. */
struct dfMadeUp {
    // In the initial values no flag is set, so releasing a fresh state has no effect.
    uint32_t link = DF_NONE, wire1 = DF_NONE, wire2 = DF_NONE;
    bool linkMade = false, route1Made = false, route2Made = false;
};

// There is one state for all lookups by name, so two results cannot be held at the same time.
dfMadeUp dfLookupState;

void dfRelease(dfMadeUp &state)
{
    dfFreeMadeUpLink(state.link, state.wire1, state.wire2, state.linkMade, state.route1Made, state.route2Made);
    // The state is reset after the release, so a second release does not try to destroy the same
    // objects again.
    state = dfMadeUp{};
}

} // namespace

// Works as an iterator with at most one result: a call with previous DF_NONE looks the name up,
// and a second call with the result releases what was made up and returns DF_NONE. The second call
// has to come before another lookup, which would overwrite the state.
uint32_t dfLinkByName(const char *name, uint32_t previous, bool *existed)
{
    *existed = false;
    if (dbgPartFamilyType(dbPart) == 7) return DF_NONE;
    // previous is tested only for being none; what gets released is the remembered state,
    // whichever link is passed.
    if (previous != DF_NONE) {
        dfRelease(dfLookupState);
        return DF_NONE;
    }
    uint32_t found = DF_NONE;
    dfMadeUp &s = dfLookupState;
    bool ok = utProtect(UT_FILE, (uint16_t)__LINE__, [&] {
        uint32_t w1, w2;
        if (!dfFindLinkWires(name, &w1, &w2)) return;
        // The wires are stored before anything is made, because the release finds the made-up
        // routes through them.
        s.wire1 = w1;
        s.wire2 = w2;
        uint32_t link = dfFindOrMakeLink(w1, w2, &s.linkMade, &s.route1Made, &s.route2Made);
        s.link = link;
        if (link == DF_NONE) return;
        // The comparison is exact and uses the name as given, including its case, although the
        // wires were found from the upper-cased name. A mismatch raises an error, so a link made
        // up for it is released below.
        if (strcmp(dbgLinkName(link), name) != 0)
            utError("DF1537:  Trying to get link %s, but found link %s", name, dbgLinkName(link));
        found = link;
        *existed = !s.linkMade;
    });
    if (!ok) {
        dfRelease(s);
        *existed = false;
        return DF_NONE;
    }
    return found;
}

/*
** Link sites.
*/

static bool dfBundIsHorizontal(uint32_t bund)
{
    // A bundle without a channel counts as not horizontal.
    uint16_t chan = dboChanBund(bund);
    return chan != db0Chan && dbgChanOrientation(chan) == DB_CHAN_HORIZONTAL;
}

/* The wire pairs of the site of bundle b with bundle o, in order. */
std::vector<std::pair<uint32_t, uint32_t>> dfSiteWirePairs(uint32_t b, uint32_t o)
{
    std::vector<std::pair<uint32_t, uint32_t>> pairs;
    // Bundles of the same orientation meet end to end, so each wire pairs with the one on the same
    // track in the other bundle. The first wire without such a partner ends the list.
    if (dfBundIsHorizontal(b) == dfBundIsHorizontal(o)) {
        for (uint32_t w = dbfBundWire(b); w != db0Wire; w = dbnBundWire(w)) {
            uint32_t partner = dbqWireBundTrack(o, dboTrackWire(w));
            if (partner == db0Wire) break;
            pairs.emplace_back(w, partner);
        }
    } else {
        // Crossing bundles pair each wire with each wire of the other: 3 wires against 4 give 12
        // pairs, with the wires of b in the outer order.
        for (uint32_t w1 = dbfBundWire(b); w1 != db0Wire; w1 = dbnBundWire(w1))
            for (uint32_t w2 = dbfBundWire(o); w2 != db0Wire; w2 = dbnBundWire(w2)) pairs.emplace_back(w1, w2);
    }
    return pairs;
}

namespace {

/* The all-links enumeration: the site, the pair within it and what the last step made up. */
struct dfSiteWalk {
    // A bund of DF_NONE means that the walk has ended or not begun; dfWalkPair tests nothing else
    // to find the end.
    uint32_t bund = DF_NONE, adj = DF_NONE;
    std::vector<std::pair<uint32_t, uint32_t>> pairs;
    size_t next = 0;
    dfMadeUp made;
};

dfSiteWalk dfAllLinks;

/* Moves to the next site whose other bundle has the higher id, or the end. */
void dfNextSite(dfSiteWalk &walk, bool first)
{
    walk.pairs.clear();
    walk.next = 0;
    uint32_t b = walk.bund, a = walk.adj;
    if (first) {
        b = dbMainBlock.BundFirst;
        a = b == db0Bund ? db0Adj : dbfBundAdj(b);
    } else if (a != db0Adj && a != DF_NONE) {
        // The site last returned is still in walk.adj, so the search goes on from the adjacency
        // after it.
        a = dbnBundAdj(a);
    }
    while (b != db0Bund && b != DF_NONE) {
        for (; a != db0Adj; a = dbnBundAdj(a)) {
            uint32_t o = dboOtherBundAdj(a);
            // An adjacency is seen from both of its bundles, and the id test keeps one of the two
            // views: the site of bundles 5 and 9 is taken from 5 and passed over from 9.
            if (o == db0Bund || o <= b) continue;
            walk.bund = b;
            walk.adj = a;
            walk.pairs = dfSiteWirePairs(b, o);
            // Sites without pairs are passed over, so a walk that has not ended holds at least one
            // pair.
            if (!walk.pairs.empty()) return;
        }
        b = dbnBund_(b);
        a = b == db0Bund ? db0Adj : dbfBundAdj(b);
    }
    walk.bund = walk.adj = DF_NONE;
}

} // namespace

/* The next pair of the walk: its link found or made up; none at the end. */
static uint32_t dfWalkPair(dfSiteWalk &w, bool *existed)
{
    if (w.bund == DF_NONE) return DF_NONE;
    // The index is in range because both walks move to a site with pairs, or to the end, before
    // they call this.
    auto [w1, w2] = w.pairs[w.next++];
    // The wires are recorded before the link is made, so that a later release can find routes made
    // up for them.
    w.made.wire1 = w1;
    w.made.wire2 = w2;
    w.made.link = dfFindOrMakeLink(w1, w2, &w.made.linkMade, &w.made.route1Made, &w.made.route2Made);
    *existed = w.made.link != DF_NONE && !w.made.linkMade;
    // A pair whose link could not be made also gives DF_NONE, which a caller's loop takes as the
    // end of the walk.
    return w.made.link;
}

// Meant for a caller that stops before the end: it releases what the last step made up and resets
// the walk.
void dfEndLinkWalk(void)
{
    dfRelease(dfAllLinks.made);
    dfAllLinks = dfSiteWalk{};
}

// previous just tells a start from a continuation; the place in the walk is kept in dfAllLinks, so
// one walk can run at a time. A link made up for a step exists until the next call, so it must be
// used before then.
uint32_t dfNextLink(uint32_t previous, bool *existed)
{
    *existed = false;
    dfSiteWalk &w = dfAllLinks;
    uint32_t result = DF_NONE;
    bool ok = utProtect(UT_FILE, (uint16_t)__LINE__, [&] {
        if (previous == DF_NONE) {
            dfRelease(w.made); /* a walk ended early holds its last pair */
            w = dfSiteWalk{};
            dfNextSite(w, true);
        } else {
            dfRelease(w.made);
            // The site changes when its pairs are used up. After the end there are no pairs and no
            // bundle, so further calls give DF_NONE again.
            if (w.next >= w.pairs.size()) dfNextSite(w, false);
        }
        result = dfWalkPair(w, existed);
    });
    return ok ? result : DF_NONE;
}

/* A bundle of the vertical channel in the half. */
static bool dfColumnBundInHalf(uint32_t bund, bool top)
{
    // The middle row belongs to both halves. With 9 horizontal channels half is 4, and a bundle
    // from 2 to 6 is in the top half (2 <= 4) and in the bottom half (6 >= 4).
    uint16_t half = (uint16_t)(dbgPartNumHChan(dbPart) / 2);
    return top ? dbgBundStartIndex(bund) <= half : dbgBundStopIndex(bund) >= half;
}

/* A bundle of a horizontal channel in the half of the column numbered number. */
static bool dfRowBundInHalf(uint32_t bund, uint16_t number, bool top)
{
    uint16_t half = (uint16_t)(dbgPartNumHChan(dbPart) / 2), row = dbgChanNumber(dboChanBund(bund));
    // A row bundle belongs to the column in which it starts; one that starts earlier and passes
    // through is not taken. Row half again counts for both halves.
    return dbgBundStartIndex(bund) == number && (top ? row <= half : row >= half);
}

namespace {

/* The half-column enumeration: its qualifying sites in order and the walk over their pairs. */
struct dfHalfWalk {
    std::vector<std::pair<uint32_t, uint32_t>> sites;
    size_t site = 0;
    dfSiteWalk walk;
};

dfHalfWalk dfHalfColumn;

/* The qualifying sites of the candidate bundle b. */
void dfHalfSites(dfHalfWalk &h, uint32_t b, bool column, uint16_t number, bool top, bool passOnly)
{
    for (uint32_t a = dbfBundAdj(b); a != db0Adj; a = dbnBundAdj(a)) {
        uint32_t o = dboOtherBundAdj(a);
        if (o == db0Bund) continue;
        // Two bundles of the same channel make a pass site. Sites between different channels are
        // left out when passOnly is set.
        bool sameChan = dboChanBund(o) == dboChanBund(b);
        bool take;
        // For a column pass site with both bundles in the half, the site comes up from each of
        // them, so it is taken from the lower id. If the other bundle lies outside the half, it is
        // taken from b whatever the ids.
        if (!sameChan) take = !passOnly;
        else if (column) take = !dfColumnBundInHalf(o, top) || b < o;
        else take = dfRowBundInHalf(b, number, top) && b < o;
        if (take) h.sites.emplace_back(b, o);
    }
}

/* Moves the walk to the next site with pairs, or the end. */
void dfHalfNextSite(dfHalfWalk &h)
{
    h.walk.pairs.clear();
    h.walk.next = 0;
    // Sites without pairs are skipped, and the index moves past the site found before returning,
    // so the next call starts behind it.
    for (; h.site < h.sites.size(); h.site++) {
        h.walk.pairs = dfSiteWirePairs(h.sites[h.site].first, h.sites[h.site].second);
        if (!h.walk.pairs.empty()) {
            // Here bund serves just to show that the walk has not ended; the pairs come from the
            // list of sites.
            h.walk.bund = h.sites[h.site].first;
            h.site++;
            return;
        }
    }
    h.walk.bund = DF_NONE;
}

} // namespace

uint32_t dfNextHalfColumnLink(uint32_t previous, uint16_t vchan, bool top, bool passOnly, bool *existed)
{
    *existed = false;
    dfHalfWalk &h = dfHalfColumn;
    uint32_t result = DF_NONE;
    bool ok = utProtect(UT_FILE, (uint16_t)__LINE__, [&] {
        // The first call collects all qualifying sites: first those of the column's own bundles in
        // the half, then those of row bundles that start in the column. Links are made up one pair
        // at a time as the walk proceeds.
        if (previous == DF_NONE) {
            h = dfHalfWalk{};
            uint16_t number = dbgChanNumber(vchan);
            for (uint32_t b = dbfChanBund(vchan); b != db0Bund; b = dbnChanBund(b))
                if (dfColumnBundInHalf(b, top)) dfHalfSites(h, b, true, number, top, passOnly);
            for (uint16_t c = dbMainBlock.ChanFirst; c != db0Chan; c = dbnChan_(c)) {
                if (dbgChanOrientation(c) != DB_CHAN_HORIZONTAL) continue;
                for (uint32_t b = dbfChanBund(c); b != db0Bund; b = dbnChanBund(b))
                    if (dfRowBundInHalf(b, number, top)) dfHalfSites(h, b, false, number, top, passOnly);
            }
            dfHalfNextSite(h);
        } else {
            // As in dfNextLink, what the previous step made up is released before the next pair is
            // built.
            dfRelease(h.walk.made);
            if (h.walk.next >= h.walk.pairs.size()) dfHalfNextSite(h);
        }
        result = dfWalkPair(h.walk, existed);
    });
    return ok ? result : DF_NONE;
}

bool dfWalkAllLinks(void)
{
    // With this setting the walk lists the link names and generates no data.
    bool names = utIniGetBool(dbToolTable[DB_TOOL_PROGRAMMER], "Dump linkNames", false);
    uint32_t total = fwCountAllLinks();
    utLogDebug("Torbel link count (d):  %ul", (unsigned)total);
    dfSetProgressRange(total);
    dfSetProgress(0);
    uint32_t count = 0, design = 0;
    bool existed = false;
    // The link may be a temporary one, so its name and data are used inside the loop body, before
    // dfNextLink releases it.
    for (uint32_t link = dfNextLink(DF_NONE, &existed); link != DF_NONE; link = dfNextLink(link, &existed)) {
        if (names) {
            utLogDebug("linkNum:  %12ul, linkNum %s", (unsigned)count, dbgLinkName(link));
        } else {
            dfGenLinkData(1, link, false, false);
            // The records are freed after each link so that they do not pile up over a walk of the
            // whole part.
            dfFreeAllLinks();
            dfFreeAllMiscs();
        }
        count++;
        if (existed) design++;
        if (count % 10000 == 0)
            utLogDebug("Total Links verified: %ul, total design links verified: %ul", (unsigned)count, (unsigned)design);
        // A cancelled walk leaves its last pair held; dfEndLinkWalk or the first call of the next
        // walk releases it.
        if (dfCheckCancel()) return false;
        dfSetProgress(count);
    }
    utLogDebug("Total Links verified: %ul, total design links verified: %ul", (unsigned)count, (unsigned)design);
    dfSetProgressRange(0);
    dfSetProgress(0);
    return true;
}

void dfSetHalfColumnPassBits(uint16_t vchan, bool top)
{
    // The shift values are reset first, so the result holds no passes from an earlier column or
    // half.
    sqResetShiftValues();
    for (uint32_t b = dbfChanBund(vchan); b != db0Bund; b = dbnChanBund(b))
        if (dfColumnBundInHalf(b, top))
            for (uint32_t w = dbfBundWire(b); w != db0Wire; w = dbnBundWire(w)) dfSwitchOnWirePasses(w, false);
    uint16_t rows = dbgPartNumHChan(dbPart), half = (uint16_t)(rows / 2), number = dbgChanNumber(vchan);
    // Both ranges include the middle row: 9 rows give 0 to 4 for the top and 4 to 8 for the
    // bottom.
    uint16_t from = top ? 0 : half, to = top ? half : (uint16_t)(rows - 1);
    // The rows > 0 test matters for a part without rows: rows - 1 would wrap to 65535, and a
    // 16-bit r can never exceed that, so the loop would not end.
    for (uint16_t r = from; r <= to && rows > 0; r++) {
        uint16_t chan = r < dbNumIndexedHChans ? dbIndexedHChans[r] : db0Chan;
        if (chan == db0Chan) continue;
        // Here a row bundle counts if it spans the column, not just if it starts there. For column
        // 5 a bundle from 3 to 8 is switched on, while dfRowBundInHalf would refuse it.
        for (uint32_t b = dbfChanBund(chan); b != db0Bund; b = dbnChanBund(b))
            if (dbgBundStartIndex(b) <= number && number <= dbgBundStopIndex(b))
                for (uint32_t w = dbfBundWire(b); w != db0Wire; w = dbnBundWire(w)) dfSwitchOnWirePasses(w, false);
    }
}
