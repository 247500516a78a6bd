/*
** dblink.cpp -- printable names of links, routes and wires, and the small
** bundle, track and wire-type queries that go with them.
*/
#include "db/dblink.h"

#include <cstdarg>
#include <cstring>

#include "db/dbgeom.h"
#include "db/dbindex.h"
#include "db/dbnames.h"
#include "db/dbpredicates.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "dd/ddrutil.h"

/* The name buffer shared by link and route names, and its current length. */
static char nameBuffer[DB_LINK_NAME_SIZE];
// Length of the text in nameBuffer without its terminator. It never exceeds sizeof nameBuffer - 1,
// and appendName relies on that when it works out the room left.
static uint16_t nameLength;

/* The wire-name buffer. */
static char wireNameBuffer[DB_LINK_NAME_SIZE];

// Starts a new name. dbgLinkName and dbgRouteName call it once at their start; genRoute, genWire
// and the append helpers do not, so that their pieces add up to one name.
static void resetName(void)
{
    nameLength = 0;
    nameBuffer[0] = '\0';
}

/* Formats a piece into a local area and appends it, cut at the buffer's size. */
static void appendName(const char *format, ...) UT_PRINTF(1, 2);
static void appendName(const char *format, ...)
{
    char piece[DB_LINK_NAME_SIZE];
    va_list args;
    va_start(args, format);
    utVsnprintf(piece, sizeof piece, format, args);
    va_end(args);
    // One byte is held back for the terminator. When the buffer is full the room is 0 and the
    // piece is dropped without an error, so an overlong name comes out cut.
    size_t room = sizeof nameBuffer - 1 - nameLength;
    size_t n = strlen(piece);
    if (n > room) n = room;
    memcpy(nameBuffer + nameLength, piece, n);
    nameLength = (uint16_t)(nameLength + n);
    nameBuffer[nameLength] = '\0';
}

/*
** A wire's first port, track and bund.  A route or clock-enable link that
** names no wire is treated as a wire with none of them, so it ends in the
** exit of the missing piece instead of reading past the wire arrays.
*/
static uint32_t wirePort(uint32_t wire)
{
    return wire == db0Wire ? db0Port : dbfWirePort(wire);
}

static uint16_t wireTrack(uint32_t wire)
{
    return wire == db0Wire ? db0Track : dboTrackWire(wire);
}

static uint32_t wireBund(uint32_t wire)
{
    return wire == db0Wire ? db0Bund : dboBundWire(wire);
}

/* The channel of a track; a track outside any channel cannot be named. */
static uint16_t trackChan(uint16_t track)
{
    // A track without a corridor and a corridor without a channel both end in the same exit below,
    // so callers always get a real channel.
    uint16_t corr = dboCorrTrack(track);
    uint16_t chan = corr == db0Corr ? db0Chan : dboChanCorr(corr);
    if (chan == db0Chan) utExit("Track of a named wire has no channel");
    return chan;
}

/* The channel of a bund; a bund outside any channel is not in the routing fabric. */
static uint16_t bundChan(uint32_t bund)
{
    uint16_t chan = dboChanBund(bund);
    if (chan == db0Chan) utExit("saveLink");
    return chan;
}

// True only when both channels are horizontal or both are vertical; two channels that share some
// other orientation value do not count as the same. Both bunds must exist and lie in a channel,
// since bundChan exits otherwise.
static bool sameOrientation(uint32_t bund1, uint32_t bund2)
{
    uint32_t o1 = dbgChanOrientation(bundChan(bund1));
    uint32_t o2 = dbgChanOrientation(bundChan(bund2));
    return (o1 == DB_CHAN_HORIZONTAL && o2 == DB_CHAN_HORIZONTAL) || (o1 == DB_CHAN_VERTICAL && o2 == DB_CHAN_VERTICAL);
}

/* Appends "H.%2u.%2u" / "V.%2u.%2u" for the track. */
static void appendTrack(uint16_t track)
{
    uint16_t chan = trackChan(track);
    // Numbers are padded to two places with a blank: track index 12 of horizontal channel 3 gives
    // "H. 3.12".
    appendName("%c.%2u.%2u", dbgChanOrientation(chan) == DB_CHAN_HORIZONTAL ? 'H' : 'V',
               (unsigned)dbgChanNumber(chan), (unsigned)dbgTrackChanIndex(track));
}

/* Appends the track name of the wire's track; exits with the text when it has none. */
static void appendWireTrack(uint32_t wire, const char *noTrack)
{
    uint16_t track = wireTrack(wire);
    if (track == db0Track) utExit("%s", noTrack);
    appendTrack(track);
}

/* Appends ".%2u" with the start index of the wire's bund. */
static void appendBundStart(uint32_t wire, const char *noBund)
{
    uint32_t bund = wireBund(wire);
    if (bund == db0Bund) utExit("%s", noBund);
    appendName(".%2u", (unsigned)dbgBundStartIndex(bund));
}

// Decides whether a link or route end is written as "cell.port" rather than by track. On family
// type 7, or with the ini option set, only logic cells qualify and any other type just gives
// false. Elsewhere the type decides, and a type outside the list ends the program.
bool dbtCellIsPortNamed(uint16_t cell)
{
    utAssertTrue(dbtCellExists(cell));
    uint16_t mcell = dboMcellCell(cell);
    bool isLogic = mcell != db0Mcell && dbgMcellIsLogic(mcell);
    if (dbgCurrentFamilyType() == 7) return isLogic;
    if (utIniGetBool(dbToolTable[DB_TOOL_SYSTEM], "PortNamesInLogicLinksOnly", false)) return isLogic;
    // A cell without an mcell is looked up as type 0.
    switch (mcell == db0Mcell ? 0 : dbgMcellType(mcell)) {
    case DB_MCELL_LOGIC:
    case DB_MCELL_BIDIR:
    case DB_MCELL_INPUT:
    case DB_MCELL_CLOCK:
    case DB_MCELL_RAM:
    case DB_MCELL_ZEBXIN:
    case DB_MCELL_ZEBXOUT:
    case DB_MCELL_CLOCKB:
    case DB_MCELL_IOCONTROL:
    case DB_MCELL_PLL:
    case DB_MCELL_HSCKMUX:
    case DB_MCELL_PLLMUX:
    case DB_MCELL_MULVANE:
    case DB_MCELL_SERDES:
    case DB_MCELL_ZEBXXIN:
    case DB_MCELL_ZEBXXOUT:
    case DB_MCELL_ZEBXCLKXIN:
    case DB_MCELL_MIPS:
    case DB_MCELL_MIPS2:
    case DB_MCELL_PLL2:
        return true;
    // These are accepted types, but their ends are named by track and bund, so false is returned
    // here instead of the exit below.
    case DB_MCELL_HSCK:
    case DB_MCELL_ZEBXCLKIN:
        return false;
    default:
        utExit("Cell of non-functional type passed to dbgLinkName");
    }
}

/* The cell of the first port on the route's wire when that cell is port-named. */
static bool routeEndIsPortNamed(uint32_t route)
{
    // Only the first port of the wire is looked at, the same one genRoute uses, so this test and
    // the name written later agree.
    uint32_t port = wirePort(dboWireRoute(route));
    return port != db0Port && dbtCellIsPortNamed(dboCellPort(port));
}

// Appends one route to the name being built: "cell.port" when the first port's cell is port-named,
// else track and bund start, such as "H. 3.12. 5". It does not reset the buffer, so the caller
// must have done so.
void genRoute(uint32_t route)
{
    uint32_t wire = dboWireRoute(route);
    uint32_t port = wirePort(wire);
    if (port != db0Port) {
        uint16_t cell = dboCellPort(port);
        if (dbtCellIsPortNamed(cell)) {
            uint16_t mport = dboMportPort(port);
            char cellName[DB_LINK_NAME_SIZE];
            // The cell name is copied out before dbSymText is called again for the port, so the
            // result does not depend on the first text outliving the second call.
            utSnprintf(cellName, sizeof cellName, "%s", dbSymText(dbgCellNameSym(cell)));
            // A port without an mport leaves the part after the dot empty, giving "cell.".
            appendName("%s.%s", cellName, mport == db0Mport ? "" : dbSymText(dbgMportNameSym(mport)));
            return;
        }
    }
    appendWireTrack(wire, "genRoute: No track for route");
    appendBundStart(wire, "genRoute: No bund for route");
}

// Uses the track form even when the wire has a port on a port-named cell, unlike genRoute. A
// missing wire yields no track and so ends in the first exit.
void genWire(uint32_t wire)
{
    appendWireTrack(wire, "genWire: no detail route");
    appendBundStart(wire, "genWire: no bund for wire");
}

/* "P/" and the route whose bund starts at the smaller index, parent 2 on a tie. */
static void appendParallelLink(uint32_t route1, uint32_t route2)
{
    // Both wires must have a bund; dbgLinkName checks this on each path that leads here. With
    // starts 4 and 9 route1 is named, with 9 and 4 route2.
    uint16_t start1 = dbgBundStartIndex(wireBund(dboWireRoute(route1)));
    uint16_t start2 = dbgBundStartIndex(wireBund(dboWireRoute(route2)));
    appendName("P/");
    genRoute(start1 < start2 ? route1 : route2);
}

// Builds one of three forms: "C/" for a clock enable, "P/" for two wires running the same way,
// "X/" for a crossing. The result lies in the static buffer shared with dbgRouteName, so the next
// call of either overwrites it; copy it to keep it.
const char *dbgLinkName(uint32_t link)
{
    resetName();
    if (link == db0Link || !dbtLinkExists(link)) utExit("dbgLinkName: link does not exist");

    // Handled before the parent routes are fetched, so a clock-enable link needs no owning routes.
    // The suffix tells enabled (E) from disabled (D).
    if (dbgLinkIsClockEnable(link)) {
        appendName("C/");
        genWire(dbgLinkClockWire(link));
        appendName(dbgLinkEnabled(link) ? "/E" : "/D");
        return nameBuffer;
    }

    uint32_t route1 = dboParent1RouteChild1Link(link);
    uint32_t route2 = dboParent2RouteChild2Link(link);
    if (route1 == db0Route || route2 == db0Route) utExit("dbgName: No owning route");
    uint32_t wire1 = dboWireRoute(route1);
    uint32_t wire2 = dboWireRoute(route2);

    // When both ends are port-named, route1 supplies the "cell.port" part and route2 is named by
    // its track.
    uint32_t cellRoute = db0Route;
    if (routeEndIsPortNamed(route1))
        cellRoute = route1;
    else if (routeEndIsPortNamed(route2))
        cellRoute = route2;

    if (cellRoute != db0Route) {
        uint32_t trackRoute = cellRoute == route1 ? route2 : route1;
        uint32_t cellBund = wireBund(dboWireRoute(cellRoute));
        uint32_t trackBund = wireBund(dboWireRoute(trackRoute));
        // A port's wire may have no bund. The two tests must come before sameOrientation, which
        // needs real bunds; without them the link is named as a crossing.
        if (cellBund != db0Bund && trackBund != db0Bund && sameOrientation(cellBund, trackBund)) {
            appendParallelLink(route1, route2);
            return nameBuffer;
        }
        appendName("X/");
        // Only channel and track are written for this side, without the bund start, and its wire
        // must have a track even if its own end is port-named.
        appendWireTrack(dboWireRoute(trackRoute), "genRoute: No track for route");
        appendName("/");
        genRoute(cellRoute);
        return nameBuffer;
    }

    uint32_t bund1 = wireBund(wire1);
    uint32_t bund2 = wireBund(wire2);
    // Neither end is port-named here, so the orientations alone decide the form and both bunds are
    // required.
    if (bund1 == db0Bund || bund2 == db0Bund) utExit("saveLink");
    if (sameOrientation(bund1, bund2)) {
        appendParallelLink(route1, route2);
        return nameBuffer;
    }
    /* a crossing names the vertical track first */
    bool horizontal1 = dbgChanOrientation(bundChan(bund1)) == DB_CHAN_HORIZONTAL;
    appendName("X/");
    // The orientations are known to differ, so testing wire1 is enough. With wire1 on "H. 3.12"
    // and wire2 on "V. 7. 4" the name is "X/V. 7. 4/H. 3.12".
    appendWireTrack(horizontal1 ? wire2 : wire1, "genRoute: No track for route");
    appendName("/");
    appendWireTrack(horizontal1 ? wire1 : wire2, "genRoute: No track for route");
    return nameBuffer;
}

const char *dbgRouteName(uint32_t route)
{
    resetName();
    genRoute(route);
    return nameBuffer;
}

// Writes to its own buffer, so a link or route name obtained earlier stays intact; the next call
// overwrites the previous wire name. The numbers are not padded here: "H3.12.5", where genWire
// gives "H. 3.12. 5".
const char *dbgWireName(uint32_t wire)
{
    uint32_t port = wirePort(wire);
    uint16_t cell = port == db0Port ? db0Cell : dboCellPort(port);
    uint16_t mcell = cell == db0Cell ? db0Mcell : dboMcellCell(cell);
    // Only logic cells give the "cell.port" form here, whatever the family type or ini option;
    // dbtCellIsPortNamed is not consulted.
    if (mcell != db0Mcell && dbgMcellIsLogic(mcell)) {
        uint16_t mport = dboMportPort(port);
        char cellName[DB_LINK_NAME_SIZE];
        utSnprintf(cellName, sizeof cellName, "%s", dbSymText(dbgCellNameSym(cell)));
        utSnprintf(wireNameBuffer, sizeof wireNameBuffer, "%s.%s", cellName,
                   mport == db0Mport ? "" : dbSymText(dbgMportNameSym(mport)));
        return wireNameBuffer;
    }
    uint16_t track = wireTrack(wire);
    if (track == db0Track) utExit("genWire: no detail route");
    uint32_t bund = wireBund(wire);
    if (bund == db0Bund) utExit("genWire: no bund for wire");
    uint16_t chan = trackChan(track);
    utSnprintf(wireNameBuffer, sizeof wireNameBuffer, "%c%u.%u.%u",
               dbgChanOrientation(chan) == DB_CHAN_HORIZONTAL ? 'H' : 'V', (unsigned)dbgChanNumber(chan),
               (unsigned)dbgTrackChanIndex(track), (unsigned)dbgBundStartIndex(bund));
    return wireNameBuffer;
}

/* ------------------------------------------------------------------ */
/* Bund types, adjacency and track counts                              */
/* ------------------------------------------------------------------ */

uint16_t dbgWireOffset(uint32_t wire)
{
    // A wire without an mwire gives 0, which callers cannot tell from a real offset of 0.
    uint16_t mwire = dboMwireWire(wire);
    return mwire == db0Mwire ? 0 : dbgMwireOffset(mwire);
}

bool dbtMbundHasOffset(uint16_t mbund, uint16_t offset)
{
    for (uint16_t mwire = dbfMbundMwire(mbund); mwire != db0Mwire; mwire = dbnMbundMwire(mwire))
        if (dbgMwireOffset(mwire) == offset) return true;
    return false;
}

// Compares the two as sets of offsets, so the order of the mwires and repeated offsets do not
// matter, and two empty mbunds match. Both passes are needed: offsets 0, 1 against 0, 1, 2 pass
// the first loop and fail in the second.
bool dbtMbundsMatch(uint16_t mbund1, uint16_t mbund2)
{
    if (mbund1 == mbund2) return true;
    for (uint16_t mwire = dbfMbundMwire(mbund1); mwire != db0Mwire; mwire = dbnMbundMwire(mwire))
        if (!dbtMbundHasOffset(mbund2, dbgMwireOffset(mwire))) return false;
    for (uint16_t mwire = dbfMbundMwire(mbund2); mwire != db0Mwire; mwire = dbnMbundMwire(mwire))
        if (!dbtMbundHasOffset(mbund1, dbgMwireOffset(mwire))) return false;
    return true;
}

uint16_t dbgMbundNumMwires(uint16_t mbund)
{
    uint16_t count = 0;
    for (uint16_t mwire = dbfMbundMwire(mbund); mwire != db0Mwire; mwire = dbnMbundMwire(mwire)) count++;
    return count;
}

// Gives 1 when bund1 starts where bund2 ends, -1 when bund1 ends where bund2 starts, else 0.
// Horizontal boxes with equal y and x ranges 10 to 20 and 20 to 30 give -1. An orientation other
// than horizontal is treated as vertical.
int32_t dbqBundsAbut(uint32_t bund1, uint32_t bund2, uint32_t orientation)
{
    /* the box query answers in one shared record: copy the first box out */
    uint16_t box = dbgBundBox(bund1);
    uint16_t x1 = dbgBoxX1(box), x2 = dbgBoxX2(box), y1 = dbgBoxY1(box), y2 = dbgBoxY2(box);
    box = dbgBundBox(bund2);
    if (orientation == DB_CHAN_HORIZONTAL) {
        // The extents across the direction must be identical; boxes that merely overlap there do
        // not abut.
        if (y1 != dbgBoxY1(box) || y2 != dbgBoxY2(box)) return 0;
        if (x1 == dbgBoxX2(box)) return 1;
        if (x2 == dbgBoxX1(box)) return -1;
        return 0;
    }
    if (x1 != dbgBoxX1(box) || x2 != dbgBoxX2(box)) return 0;
    if (y1 == dbgBoxY2(box)) return 1;
    if (y2 == dbgBoxY1(box)) return -1;
    return 0;
}

/* Tracks of the channel's corridors of the wire type, or of all when all is set. */
static uint16_t countTracks(uint16_t chan, uint32_t wireType, bool all)
{
    uint16_t count = 0;
    for (uint16_t corr = dbfChanCorr(chan); corr != db0Corr; corr = dbnChanCorr(corr)) {
        if (!all && dbgCorrWireType(corr) != wireType) continue;
        for (uint16_t track = dbfCorrTrack(corr); track != db0Track; track = dbnCorrTrack(track)) count++;
    }
    return count;
}

uint16_t dbgChanNumTracks(uint16_t chan)
{
    // The wire type passed is ignored because all is set.
    return countTracks(chan, 0, true);
}

uint16_t dbgChanNumTracksOfType(uint16_t chan, uint32_t wireType)
{
    return countTracks(chan, wireType, false);
}

uint16_t dbgChanNumExpTracks(uint16_t chan)
{
    bool horizontal = dbgChanOrientation(chan) == DB_CHAN_HORIZONTAL;
    // A channel that is not horizontal is counted with the vertical type.
    return dbgChanNumTracksOfType(chan, horizontal ? DB_WIRE_HEXP : DB_WIRE_VEXP);
}

uint16_t dbgChanNumExlTracks(uint16_t chan)
{
    bool horizontal = dbgChanOrientation(chan) == DB_CHAN_HORIZONTAL;
    return dbgChanNumTracksOfType(chan, horizontal ? DB_WIRE_HEXL : DB_WIRE_VEXL);
}

/* ------------------------------------------------------------------ */
/* Vertical continuation of a horizontal wire                          */
/* ------------------------------------------------------------------ */

uint32_t findVerticalWireType(uint32_t wireType)
{
    // Every type dbqHWireVerticalWire accepts must have a case here, or that query would end the
    // program instead of returning db0Wire.
    switch (wireType) {
    case DB_WIRE_HVCC: return DB_WIRE_VVCC;
    case DB_WIRE_HGND: return DB_WIRE_VGND;
    case DB_WIRE_HCLOCK2: return DB_WIRE_VCLOCK2;
    case DB_WIRE_HIOCONTROL: return DB_WIRE_VIOCSIDE;
    case DB_WIRE_HDCLOCK: return DB_WIRE_VDCLOCK;
    default: break;
    }
    utExit("findVerticalWireType: Unknown wiretype");
}

// Returns the first bund of the given wire type whose index range, both ends included, covers the
// index. Finding none ends the program, so callers must be sure that such a bund exists.
uint32_t queryBundChanTypeIndex(uint16_t chan, uint32_t wireType, uint16_t index)
{
    for (uint16_t corr = dbfChanCorr(chan); corr != db0Corr; corr = dbnChanCorr(corr)) {
        if (dbgCorrWireType(corr) != wireType) continue;
        for (uint32_t bund = dbfCorrBund(corr); bund != db0Bund; bund = dbnCorrBund(bund))
            if (dbgBundStartIndex(bund) <= index && dbgBundStopIndex(bund) >= index) return bund;
    }
    utExit("queryBundChanTypeIndex: No bund found");
}

static uint32_t wireWireType(uint32_t wire)
{
    uint32_t bund = dboBundWire(wire);
    if (bund == db0Bund) return 0;
    uint16_t mbund = dboMbundBund(bund);
    return mbund == db0Mbund ? 0 : dbgMbundWireType(mbund);
}

// Finds the vertical wire that continues a horizontal supply, clock or control wire, or db0Wire
// when there is none. Family type 1 searches the wire's connections; the others compute the
// position from channel numbers and look up the vertical bund.
uint32_t dbqHWireVerticalWire(uint32_t wire)
{
    uint32_t type = wireWireType(wire);
    uint32_t family = dbgCurrentFamilyType();
    bool accepted = type == DB_WIRE_HVCC || type == DB_WIRE_HGND || type == DB_WIRE_HCLOCK2 ||
                    type == DB_WIRE_HDCLOCK || (type == DB_WIRE_HIOCONTROL && family == 1);
    if (!accepted) return db0Wire;
    uint32_t vertical = findVerticalWireType(type);

    if (family == 1) {
        for (uint32_t conn = dbfWireConnection(wire); conn != db0Connection; conn = dbnWireConnection(conn)) {
            uint32_t other = dboOtherWireConnection(conn);
            if (other == db0Wire) continue;
            // A wire with a port is passed over even if its type fits.
            if (wireWireType(other) == vertical && dbfWirePort(other) == db0Port) return other;
        }
        return db0Wire;
    }

    uint32_t bund = dboBundWire(wire);
    uint16_t hchan = dboChanBund(bund);
    if (hchan == db0Chan) return db0Wire;
    uint16_t n = dbgChanNumber(hchan);
    uint16_t midChan = dbtPartExists(dbPart) ? dbgPartMidHChan(dbPart) : db0Chan;
    if (midChan == db0Chan) return db0Wire;
    uint16_t m = dbgChanNumber(midChan);
    uint16_t index;
    // Picks the index at which the vertical bund is sought. With middle channel m = 5, channel 3
    // gives 1 and channel 8 gives 6. Channel 5 itself gives 1 for HCLOCK2, 6 for HVCC and HGND,
    // and no vertical wire for other types.
    if (n < m)
        index = 1;
    else if (n > m)
        index = (uint16_t)(m + 1);
    else if (type == DB_WIRE_HCLOCK2)
        index = 1;
    else if (type == DB_WIRE_HVCC || type == DB_WIRE_HGND)
        index = (uint16_t)(m + 1);
    else
        return db0Wire;

    // The bund's index serves as the vertical channel number below, so it must cover exactly one
    // index.
    if (dbgBundStartIndex(bund) != dbgBundStopIndex(bund)) return db0Wire;
    uint16_t number = dbgBundStartIndex(bund);
    /* the index holds a slot for every vertical channel number up to the largest */
    if (dbIndexedVChans == nullptr || number >= dbNumIndexedVChans) return db0Wire;
    uint16_t vchan = dbIndexedVChans[number];
    if (vchan == db0Chan) return db0Wire;
    // The slot is filled, so a bund of the vertical type must cover the index in this channel; if
    // none does, the call exits rather than returning db0Wire.
    uint32_t vbund = queryBundChanTypeIndex(vchan, vertical, index);
    return dbqVWireVBundHWire(vbund, wire);
}
