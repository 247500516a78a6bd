/*
** sqregion.cpp -- link lists and link regions (sqregion.h).
*/
#include "sq/sqregion.h"

#include "db/dblink.h"
#include "db/dbnames.h"
#include "dbmain.h"
#include "db/dbpredicates.h"
#include "db/dbsym.h"
#include "db/dbregister.h"
#include "db/dbtables.h"
#include "dd/ddrutil.h"
#include "sq/sqbits.h"
#include "sq/sqclassify.h"
#include "sq/sqinit.h"
#include "sq/sqnames.h"
#include "sqsequencer.h"

// Threads links into singly linked lists through one next field per link, reads the position of a
// link's two wires, and sorts the device's links into sixteen lists by place and driving register.
// sqBuildRegions sets up the lists and their records, then walks all links and passes over those
// linkIsOutsideRegions names. The others go to addCrossLinkToRegion or addPassLinkToRegion, which
// work out column, row and two driver bits, and sqAddToRegion turns these into a list index. The
// lists are shared state that the sequencing code later empties.
SqLinkList sqRegionLists[SQ_NUM_REGIONS];
uint32_t sqRegionRecords[SQ_NUM_REGIONS];

/* ---- lists ---- */

void sqEmptyLinkList(SqLinkList &list)
{
    list.first = list.last = db0Link;
}

uint32_t sqFirstLink(const SqLinkList &list)
{
    return list.first;
}

void sqMakeLinkList(uint32_t first, uint32_t last, SqLinkList &list)
{
    list.first = first;
    list.last = last;
}

void sqCopyLinkList(SqLinkList &dst, const SqLinkList &src)
{
    dst = src;
}

/* The link's next field, shared with the design's programming list. */
static void sqSetNext(uint32_t link, uint32_t next)
{
    dbLink_nDesignProgLink[link] = next;
}

// The link's next field is cleared first, so a link that still sits inside another list would cut
// off everything behind it there. Take it out with sqRemoveLink or sqPopLink before appending.
void sqAppendLink(uint32_t link, SqLinkList &list)
{
    sqSetNext(link, db0Link);
    if (list.first == db0Link)
        list.first = link;
    else
        sqSetNext(list.last, link);
    list.last = link;
}

void sqPushLink(uint32_t link, SqLinkList &list)
{
    sqSetNext(link, list.first);
    list.first = link;
    // An empty list is recognised by its last link here, because first has just been overwritten.
    if (list.last == db0Link) list.last = link;
}

// The predecessor must be the link directly before this one, or none for the head; it is not
// checked, and a wrong one would drop the links between. In A, B, C, removing C with predecessor B
// makes B the last link. Removing a sole link leaves both ends none, since its next and its
// predecessor are none.
uint32_t sqRemoveLink(uint32_t link, uint32_t pred, SqLinkList &list)
{
    if (list.first == db0Link || link == db0Link) return db0Link;
    uint32_t next = dbnDesignProgLink(link);
    if (pred == db0Link)
        list.first = next;
    else
        sqSetNext(pred, next);
    if (list.last == link) list.last = pred;
    sqSetNext(link, db0Link);
    return link;
}

uint32_t sqPopLink(SqLinkList &list)
{
    return sqRemoveLink(list.first, db0Link, list);
}

void sqConcatLinkList(SqLinkList &dst, const SqLinkList &src)
{
    // Without this return an empty source would set dst.last to none while dst.first still named a
    // link.
    if (src.first == db0Link) return;
    if (dst.first == db0Link)
        dst.first = src.first;
    else
        sqSetNext(dst.last, src.first);
    dst.last = src.last;
}

void sqMoveLinkList(SqLinkList &dst, SqLinkList &src)
{
    // Each pop clears the link's next field before the append, so no link drags its old followers
    // along. The two lists must be different, or the loop would never run dry.
    for (uint32_t link = sqPopLink(src); link != db0Link; link = sqPopLink(src)) sqAppendLink(link, dst);
}

const char *sqWirePortName(uint32_t wire)
{
    static char name[UT_TEXT_SIZE];
    uint32_t port = wire != db0Wire ? dbfWirePort(wire) : db0Port;
    if (port == db0Port) return "No Cell.NoCell";
    uint32_t mport = dboMportPort(port);
    uint16_t cell = dboCellPort(port);
    utSnprintf(name, sizeof name, "%s.%s", cell != db0Cell ? dbSymText(dbgCellNameSym(cell)) : "",
               mport != db0Mport ? dbSymText(dbgMportNameSym(mport)) : "");
    return name;
}

/* ---- geometry ---- */

uint32_t sqLinkWire1(uint32_t link)
{
    uint32_t r = dboParent1RouteChild1Link(link);
    return r != db0Route ? dboWireRoute(r) : db0Wire;
}

uint32_t sqLinkWire2(uint32_t link)
{
    uint32_t r = dboParent2RouteChild2Link(link);
    return r != db0Route ? dboWireRoute(r) : db0Wire;
}

uint32_t sqWireBundOf(uint32_t wire)
{
    return wire != db0Wire ? dboBundWire(wire) : db0Bund;
}

uint16_t sqWireChan(uint32_t wire)
{
    uint32_t bund = sqWireBundOf(wire);
    return bund != db0Bund ? dboChanBund(bund) : db0Chan;
}

uint32_t sqChanOrient(uint16_t chan)
{
    return chan != db0Chan ? dbgChanOrientation(chan) : 0;
}

uint16_t sqChanNum(uint16_t chan)
{
    return chan != db0Chan ? dbgChanNumber(chan) : 0;
}

// A result of 0 stands both for a missing bundle and for one that starts at index 0;
// isFixedEdgeLink rules out missing wires before it relies on the value.
uint16_t sqWireBundStart(uint32_t wire)
{
    uint32_t bund = sqWireBundOf(wire);
    return bund != db0Bund ? dbgBundStartIndex(bund) : 0;
}

uint16_t sqWireBundStop(uint32_t wire)
{
    uint32_t bund = sqWireBundOf(wire);
    return bund != db0Bund ? dbgBundStopIndex(bund) : 0;
}

/* The first of the two wires whose channel's orientation is (or, with horz false, is not) horizontal. */
static uint32_t sqLinkWireOfOrient(uint32_t link, bool horz)
{
    // A pass link inside a horizontal channel has no vertical wire, so the vertical lookup gives
    // none. A wire without a channel has orientation 0 and therefore counts as not horizontal.
    uint32_t w2 = sqLinkWire2(link), w1 = sqLinkWire1(link);
    if (w2 != db0Wire && (sqChanOrient(sqWireChan(w2)) == 2) == horz) return w2;
    if (w1 != db0Wire && (sqChanOrient(sqWireChan(w1)) == 2) == horz) return w1;
    return db0Wire;
}

uint32_t sqLinkHorzWire(uint32_t link)
{
    return sqLinkWireOfOrient(link, true);
}

uint32_t sqLinkVertWire(uint32_t link)
{
    return sqLinkWireOfOrient(link, false);
}

uint32_t sqCurrentFamily(void)
{
    return dbgPartFamilyType(dbPart);
}

uint32_t sqCurrentPartType(void)
{
    return dbgPartType(dbPart);
}

/* ---- regions ---- */

static bool sqFamilyIs245(void)
{
    uint32_t f = sqCurrentFamily();
    return f == 2 || f == 4 || f == 5;
}

static bool sqPartTypeIs232728(void)
{
    uint32_t t = sqCurrentPartType();
    return t == 23 || t == 27 || t == 28;
}

// The kinds named here must match those that sequenceLinks and the express pass place on their
// own. A link in a region list and on the design's list at once would have one next field serving
// two chains, and both would break.
bool linkIsOutsideRegions(uint32_t link)
{
    if (sqLinkIsHShiftLink(link) || sqLinkIsExpressLink(link) || sqLinkIsLeftDualPass(link) || sqLinkIsHsckLink(link))
        return true;
    if (sqFamilyIs245() && sqLinkIsVertDualPass(link)) return true;
    return sqCurrentFamily() == 1 && isFixedEdgeLink(link);
}

bool isFixedEdgeLink(uint32_t link)
{
    uint32_t h = sqLinkHorzWire(link), v = sqLinkVertWire(link);
    if (h == db0Wire || v == db0Wire) return false;
    struct Die {
        uint16_t ha, hb, vsHb, e; /* first channel, second channel (65535 none), its Vs, right edge */
    };
    static const Die dies[] = {{22, 58, 41, 53}, {14, 50, 33, 45}, {30, 65535, 0, 77}, {30, 98, 65, 77}};
    uint32_t t = sqCurrentPartType();
    const Die &d = (t == 24 || utStricmp(sqBasePartType, "KXT_48X32R") == 0)   ? dies[0]
                   : (t == 25 || utStricmp(sqBasePartType, "KXT_40X24R") == 0) ? dies[1]
                   : sqPartTypeIs232728()                                      ? dies[2]
                                                                               : dies[3];
    uint16_t hn = sqChanNum(sqWireChan(h)), vn = sqChanNum(sqWireChan(v));
    uint16_t ht = dbgTrackChanIndex(dboTrackWire(h)), vt = dbgTrackChanIndex(dboTrackWire(v));
    uint16_t hs = sqWireBundStart(h), vs = sqWireBundStart(v);
    if (ht != 16 && ht != 20) return false;
    // With the first table row, horizontal channel 22 needs a vertical bundle starting at 1, and
    // channel 58 one starting at 41. The left edge then needs bundle start 0, vertical channel 0
    // and vertical track 43 or 44; the right edge needs 53, 53 and track 1 or 2. The value 65535
    // switches the second channel off.
    bool row = (hn == d.ha && vs == 1) || (d.hb != 65535 && hn == d.hb && vs == d.vsHb);
    bool left = hs == 0 && vn == 0 && (vt == 43 || vt == 44);
    bool right = hs == d.e && vn == d.e && (vt == 1 || vt == 2);
    return row && (left || right);
}

bool bundIsLongVertical(uint32_t bund)
{
    uint16_t mb = dboMbundBund(bund);
    uint32_t type = mb != db0Mbund ? dbgMbundWireType(mb) : 0;
    return type == DB_WIRE_VCLOCK || type == DB_WIRE_VVCC || type == DB_WIRE_VGND || type == DB_WIRE_VCLOCK2;
}

bool crossLinkIsInTopHalf(uint32_t, uint32_t vWire)
{
    if (sqCurrentFamily() == 2 || sqPartTypeIs232728()) return true;
    uint32_t b = sqWireBundOf(vWire);
    uint16_t mid = (uint16_t)(dbgPartNumHChan(dbPart) / 2);
    // A long vertical bundle must end by the middle as well, while for other bundles the start
    // alone decides. With 100 horizontal channels the middle is 50, so a span from 40 to 60 is
    // bottom half for a long bundle and top half for another.
    if (bundIsLongVertical(b)) return dbgBundStartIndex(b) <= mid && dbgBundStopIndex(b) <= mid;
    return dbgBundStartIndex(b) <= mid;
}

// The track must lie in the horizontal channel numbered half the channel count, which the
// assertion enforces. A neighbouring VVCC bundle decides by its start index; without one, the
// track's ChanIndex is compared with half the channel's tracks. Two such neighbours could
// disagree, so they end the program.
bool isTrackInMidChanUpperHalf(uint16_t track)
{
    uint16_t corr = track != db0Track ? dboCorrTrack(track) : db0Corr;
    uint16_t chan = corr != db0Corr ? dboChanCorr(corr) : db0Chan;
    uint16_t numH = dbgPartNumHChan(dbPart);
    utAssertTrue(chan != db0Chan && sqChanOrient(chan) == 2 && sqChanNum(chan) == numH / 2);
    uint32_t wire = dbfTrackWire(track);
    uint32_t bund = sqWireBundOf(wire);
    uint32_t tieHigh = db0Bund;
    for (uint32_t adj = bund != db0Bund ? dbfBundAdj(bund) : db0Adj; adj != db0Adj; adj = dbnBundAdj(adj)) {
        uint32_t other = dboOtherBundAdj(adj);
        uint16_t mb = other != db0Bund ? dboMbundBund(other) : db0Mbund;
        if (mb == db0Mbund || dbgMbundWireType(mb) != DB_WIRE_VVCC) continue;
        if (tieHigh != db0Bund) utExit("isTrackInMidChanUpperHalf: Bundle has multiple tie-hi adjacency");
        tieHigh = other;
    }
    if (tieHigh == db0Bund) return dbgTrackChanIndex(track) < dbgChanNumTracks(chan) / 2;
    return dbgBundStartIndex(tieHigh) < numH / 2;
}

static bool sqShiftIsEvenOf(uint32_t shift, uint32_t orientation)
{
    return sqgShiftOrientation(shift) == orientation && sqgShiftId(shift) % 2 == 0;
}

bool wireDriverShiftIsHorzEven(uint32_t wire)
{
    uint32_t shift = sqGetWireDriverShift(wire);
    utAssertTrue(sqtShiftExists(shift));
    return sqShiftIsEvenOf(shift, 2);
}

bool wireDriverSubShiftIsVertEven(uint32_t wire)
{
    uint32_t sub = sqGetWireDriverSubShift(wire);
    utAssertTrue(sqtSubShiftExists(sub));
    uint32_t shift = sqoShiftSubShift(sub);
    utAssertTrue(sqtShiftExists(shift));
    return sqShiftIsEvenOf(shift, 1);
}

bool wireDriverSubShiftIsType2(uint32_t wire)
{
    uint32_t sub = sqGetWireDriverSubShift(wire);
    utAssertTrue(sqtSubShiftExists(sub));
    return sqgSubShiftType(sub) == 2;
}

static void sqAddToRegion(uint32_t link, uint32_t column, uint32_t row, uint32_t j, uint32_t k)
{
    // Column 1, row 0, j 1 and k 0 give quadrant 2 and list 4*2 + 2*1 + 0 = 10.
    sqAppendLink(link, sqRegionLists[sqRegionIndex(2 * column + row, j, k)]);
}

void addCrossLinkToRegion(uint32_t link, uint32_t h, uint32_t v)
{
    uint32_t extra = (dbtPartIsSerdes(dbPart) || dbtPartIsMips(dbPart)) ? 1 : 0;
    // The link's column must already be set. It is about half the bundle's start index, hence a
    // quarter of the part's columns as the limit. With 80 columns and no extra, start 40 gives
    // column 20, which is left, and start 41 gives 21, which is right.
    uint32_t column = sqgLinkCol(link) > extra + dbgPartNumLCol(dbPart) / 4 ? 1 : 0;
    uint32_t row = crossLinkIsInTopHalf(h, v) ? 0 : 1;
    uint32_t j = wireDriverShiftIsHorzEven(h) ? 0 : 1;
    uint32_t k = wireDriverSubShiftIsVertEven(v) ? 0 : 1;
    sqAddToRegion(link, column, row, j, k);
}

void addPassLinkToRegion(uint32_t link, uint32_t w1, uint32_t w2)
{
    // The wire whose bundle starts first is the lower one; on equal starts wire1 keeps that role.
    // The lower wire supplies channel and driver, the upper one the position along the channel.
    bool swap = sqWireBundStart(w2) < sqWireBundStart(w1);
    uint32_t lower = swap ? w2 : w1, upper = swap ? w1 : w2;
    uint16_t chan = sqWireChan(lower);
    uint16_t numLCol = dbgPartNumLCol(dbPart), numH = dbgPartNumHChan(dbPart);
    uint16_t n = sqChanNum(chan);
    uint32_t column, row, j, k;
    if (sqChanOrient(chan) == 1) {
        column = n > numLCol / 2 ? 1 : 0;
        row = (sqCurrentFamily() != 2 && sqWireBundStart(upper) > numH / 2) ? 1 : 0;
        j = 0;
        bool even = wireDriverSubShiftIsVertEven(lower);
        // On families 2, 4 and 5, k is 0 when evenness and type 2 agree: even with type 2, or odd
        // with another type. An even shift with another type gives 1.
        if (sqFamilyIs245())
            k = even == wireDriverSubShiftIsType2(lower) ? 0 : 1;
        else
            k = even ? 0 : 1;
    } else {
        column = sqWireBundStart(upper) > numLCol / 2 ? 1 : 0;
        // The middle channel belongs to both halves, so its tracks are split one by one. The
        // equality test must come before isTrackInMidChanUpperHalf, which asserts that very
        // channel. With 60 channels, 31 and up are row 1, 29 and down row 0, and 30 asks the
        // track.
        if (sqCurrentFamily() == 2)
            row = 0;
        else if (n > numH / 2 || (n == numH / 2 && !isTrackInMidChanUpperHalf(dboTrackWire(lower))))
            row = 1;
        else
            row = 0;
        j = 1;
        k = wireDriverShiftIsHorzEven(lower) ? 0 : 1;
    }
    sqAddToRegion(link, column, row, j, k);
}

void sqBuildRegions(void)
{
    for (uint32_t q = 0; q < 4; q++)
        for (uint32_t j = 0; j < 2; j++)
            for (uint32_t k = 0; k < 2; k++) {
                uint32_t index = sqRegionIndex(q, j, k);
                sqEmptyLinkList(sqRegionLists[index]);
                uint32_t r = sqNewRegion();
                sqRegionRecords[index] = r;
                // This undoes the 2 * column + row of sqAddToRegion: quadrant 3 is row 1, column
                // 1.
                sqsRegionRow(r, (uint8_t)(q % 2));
                sqsRegionColumn(r, (uint8_t)(q / 2));
                // Both sides are stored under cross and pass fields alike, because one region's
                // list takes links of both kinds.
                sqsRegionIsCrossBot(r, (uint16_t)j);
                sqsRegionIsCrossRight(r, (uint16_t)k);
                sqsRegionIsPassHorz(r, (uint16_t)j);
                sqsRegionIsPassPost(r, (uint16_t)k);
                sqsRegionId(r, (uint8_t)q);
                sqsRegionListOfLinks(r, index);
            }
    for (uint32_t link = dbMainBlock.LinkFirst; link != db0Link; link = dbnLink_(link)) {
        // Both fields are reset before any link is passed over, since the later passes skip links
        // whose Blown is set, including links that never enter a region.
        dbsLinkNumMultiBit(link, 0);
        sqsLinkBlown(link, 0);
        if (dboParent1RouteChild1Link(link) == db0Route || dboParent2RouteChild2Link(link) == db0Route)
            utExit("Link %s does not have two routes", dbgLinkName(link));
        if (linkIsOutsideRegions(link)) continue;
        uint32_t w1 = sqLinkWire1(link), w2 = sqLinkWire2(link);
        uint32_t b1 = sqWireBundOf(w1), b2 = sqWireBundOf(w2);
        // Two wires in the same corridor make a pass link, wires in different corridors a cross
        // link.
        if (dboCorrBund(b1) != dboCorrBund(b2)) {
            uint32_t h, v;
            if (sqChanOrient(dboChanBund(b1)) == 1) {
                h = w2;
                v = w1;
            } else if (sqChanOrient(dboChanBund(b2)) == 1) {
                h = w1;
                v = w2;
            } else {
                utExit("Cross link with no vertical route");
            }
            // addCrossLinkToRegion reads this column, so it has to be stored first.
            sqsLinkCol(link, (uint16_t)((dbgBundStartIndex(sqWireBundOf(h)) + 1) / 2));
            addCrossLinkToRegion(link, h, v);
        } else {
            addPassLinkToRegion(link, w1, w2);
        }
    }
}
