/*
** lrbufscheme.cpp -- the fanout-threshold buffering schemes (small-net and
** large-net), the geometric split of very large nets and the driver-cell
** scheme.
*/
#include "lr/lrbufscheme.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <numeric>
#include <set>
#include <utility>

#include "db/dblookup.h"
#include "db/dbmports.h"
#include "db/dbregister.h"
#include "dbmain.h"
#include "dd/ddrutil.h"
#include "lr/lrbuild.h"
#include "lr/lrcheck.h"
#include "lr/lrheap.h"
#include "lr/lrinsbuf.h"
#include "lr/lrmports.h"
#include "lr/lrnetwork.h"
#include "lr/lrnewbuff.h"
#include "lr/lrpath.h"
#include "lr/lrportequ.h"

// The condition is evaluated once and the whole macro is a void expression, so it can stand
// anywhere a statement can. The text names the broken rule, and the line number is narrowed to 16
// bits for utAssert.
#define lrSchAssert(cond, text) ((cond) ? (void)0 : utAssert("lr\\lrbufscheme", (uint16_t)__LINE__, text))

// A cell counts as full for buffers when all four bits are set in its usage; one clear bit is
// enough to keep it a candidate.
#define LR_FRAGMENTS (LR_A | LR_F | LR_N | LR_O) /* the four logic fragments a buffer may take */

typedef std::vector<uint32_t> lrElems;

/* ----------------------------------------------------------------------
** Net measures and tests
*/

uint16_t lrqGridCell(uint16_t col, uint16_t row)
{
    // Both limits are inclusive, so a row of the grid holds lrGridLastCol + 1 entries. With
    // lrGridLastCol = 10, column 3 of row 2 is entry 2 * 11 + 3 = 25. A position off the grid
    // gives LR_GRID_NONE, as does an index beyond the filled vector.
    if (col > lrGridLastCol || row > lrGridLastRow) return LR_GRID_NONE;
    size_t at = (size_t)row * ((size_t)lrGridLastCol + 1) + col;
    return at < lrGrid.size() ? lrGrid[at] : (uint16_t)LR_GRID_NONE;
}

bool lrtBufferSiteFree(uint16_t col, uint16_t row)
{
    // Positions count from 1. The site searches may ask for positions just outside the part,
    // because they widen thin boxes by one, so this test has to come before the grid is read.
    if (col < 1 || col > dbgPartNumLCol(dbPart) || row < 1 || row > dbgPartNumLRow(dbPart)) return false;
    uint16_t cell = lrqGridCell(col, row);
    if (cell == LR_GRID_NONE || !dbtCellExists(cell)) return false;
    if (dbgCellBlankZone(cell)) return false;
    // Masking with LR_FRAGMENTS ignores other usage bits. The site is refused only when all four
    // fragments are taken.
    return (dbgCellUsage(cell) & LR_FRAGMENTS) != LR_FRAGMENTS;
}

// Slow nets get another delay formula in lrGroupDelay and twice the repeat threshold in
// lrtNetNeedsRepeat. A net without a database net counts as not slow.
bool lrtNetClockSlow(uint32_t net)
{
    uint32_t dbNet = lrgNetDbNet(net);
    if (!dbtNetExists(dbNet)) return false;
    return dbgNetClock(dbNet) == 2 && dbgNetPrior(dbNet) != 9;
}

// The column fills the upper 16 bits and the row the lower 16, so different positions cannot share
// a key. Position (3, 5) gives 3 * 65536 + 5 = 196613.
static uint32_t lrqPosKey(uint16_t col, uint16_t row) { return ((uint32_t)col << 16) | row; }

// Several sinks in one block count once, because the set holds block ids. The result stops at
// 65535 instead of wrapping around.
uint16_t lrNetNumSinkBlocks(uint32_t net)
{
    std::set<uint32_t> blocks;
    for (uint32_t p = lrfNetInPort(net); lrtPortExists(p); p = lrnNetInPort(p)) blocks.insert(lroBlockInPort(p));
    return (uint16_t)std::min<size_t>(blocks.size(), 0xFFFFu);
}

uint16_t lrNetNumSinkCells(uint32_t net)
{
    std::set<uint32_t> cells;
    for (uint32_t p = lrfNetInPort(net); lrtPortExists(p); p = lrnNetInPort(p)) {
        uint32_t b = lroBlockInPort(p);
        // Sinks without a block are left out here, since they have no position to count.
        if (lrtBlockExists(b)) cells.insert(lrqPosKey(lrgBlockCol(b), lrgBlockRow(b)));
    }
    return (uint16_t)std::min<size_t>(cells.size(), 0xFFFFu);
}

// The tool's own limit is adjusted by the two ini settings: a tool value of 24 with 4 added and 8
// subtracted gives 20. The settings must keep the sum within 0 to 65535, because the result is
// narrowed to 16 bits.
uint16_t lrHiDriveThreshold(void)
{
    int32_t t = lrqBufToolInt("HiDriveThreshold") + utIniGetInt(LR_BUF_INI_SECTION, "foThresholdAdd", 0) -
                utIniGetInt(LR_BUF_INI_SECTION, "foThresholdSubt", 0);
    return (uint16_t)t;
}

// The setting is in tenths of a buffer delay. The default 10 gives a margin of exactly one
// lrBufferDelay, and 15 gives one and a half. The large-net scheme compares its gains with
// multiples of this margin.
float lrBufferingMargin(void)
{
    return ((float)utIniGetInt(LR_BUF_INI_SECTION, "bufferingFactor", 10) / 10.0f) * lrBufferDelay;
}

bool lrtNetNeedsRepeat(uint32_t net)
{
    // A slow net tolerates twice the fanout: with a threshold of 20 it needs repeating from 40
    // sink blocks on, any other net from 20 on.
    uint32_t times = lrtNetClockSlow(net) ? 2u : 1u;
    return (uint32_t)lrNetNumSinkBlocks(net) >= times * (uint32_t)lrHiDriveThreshold();
}

static bool lrtSharedFfType(uint32_t type)
{
    return type == LR_PT_QC || type == LR_PT_DCLK || type == LR_PT_QR || type == LR_PT_QS;
}

// True when two different blocks at the same position both have a sink of the same shared type.
// Such sinks must be handled per cell and not per block, so lrBuildScheme and the implementing
// functions ask this first.
bool lrtNetHasSharedFfSinks(uint32_t net)
{
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> firstBlock; /* (position, type) -> block */
    for (uint32_t p = lrfNetInPort(net); lrtPortExists(p); p = lrnNetInPort(p)) {
        uint32_t b = lroBlockInPort(p);
        if (!lrtBlockExists(b) || !lrtSharedFfType(lrgPortType(p))) continue;
        auto key = std::make_pair(lrqPosKey(lrgBlockCol(b), lrgBlockRow(b)), lrgPortType(p));
        auto it = firstBlock.find(key);
        // The first block seen for a position and type is remembered. A second sink of that same
        // block is no conflict; a different block under the same key settles the answer at once.
        if (it == firstBlock.end()) firstBlock[key] = b;
        else if (it->second != b) return true;
    }
    return false;
}

// A linear model of port count, cell count and half perimeter, plus a fixed part. Every cost in
// the schemes ends up here, so costs of whole nets and of element lists stay comparable.
float lrGroupDelay(uint16_t ports, uint16_t cells, uint16_t hpwl, bool slow)
{
    float d = lrDelayPerPort * (float)ports + lrDelayPerCell * (float)cells + lrDelayPerHpwl * (float)hpwl;
    // Only the variable part is divided for slow nets. The divisor falls as ports rise but stays
    // between 1 and 2: about 1.99 at 0 ports, exactly 1.5 at 30 ports, and close to 1 far above
    // 30.
    if (slow) d /= 1.5f + std::atan(30.0f - (float)ports) / (float)M_PI;
    return d + lrDelayFixed;
}

float lrNetDelayEstimate(uint32_t net)
{
    return lrGroupDelay(lrNetNumSinks(net), lrNetNumSinkCells(net), lrNetHalfPerimeter(net), lrtNetClockSlow(net));
}

float lrNetCost(uint32_t net)
{
    // Starting from 0 keeps negative departures from lowering the cost; a net without sinks gets
    // just its delay estimate.
    float dep = 0.0f;
    for (uint32_t p = lrfNetInPort(net); lrtPortExists(p); p = lrnNetInPort(p))
        dep = std::max(dep, lrgPortDeparture(p));
    return lrNetDelayEstimate(net) + dep;
}

// The gain is measured relative to the old cost, and an equal gain is not enough. With a factor of
// 0.25 and a cost of 40 before, the new cost must be below 30.
bool lrtSchemeImproves(float before, float after) { return (before - after) > lrImprFactor * before; }

/* ----------------------------------------------------------------------
** Parts and elements
*/

uint32_t lrNewElement(uint16_t col, uint16_t row, uint32_t port, uint16_t numPort)
{
    // The new element belongs to no part yet. The caller either links it into a part, which then
    // destroys it through lrClearPart, or destroys it itself.
    uint32_t e = lrCreateElement();
    lrsElementCol(e, col);
    lrsElementRow(e, row);
    lrsElementPort(e, port);
    lrsElementNumPort(e, numPort);
    return e;
}

uint32_t lrCopyElement(uint32_t element)
{
    // The copy names the same port as its source but has its own place in a list, so it can live
    // in a work part while the source stays where it is.
    return lrNewElement(lrgElementCol(element), lrgElementRow(element), lrgElementPort(element),
                        lrgElementNumPort(element));
}

std::vector<uint32_t> lrPartElements(uint32_t part)
{
    // The result is a snapshot, so callers may relink or empty the part while they loop over it. A
    // part that does not exist gives an empty list.
    lrElems es;
    if (!lrtPartExists(part)) return es;
    for (uint32_t e = lrfPartElement(part); lrtElementExists(e); e = lrnPartElement(e)) es.push_back(e);
    return es;
}

/* Takes every element off the part's list (the elements stay). */
static void lrUnlinkPartElements(uint32_t part)
{
    while (lrtElementExists(lrfPartElement(part))) lrRemovePartElement(part, lrfPartElement(part));
}

void lrSetPartElements(uint32_t part, const std::vector<uint32_t> &elements)
{
    // Elements that were in the part but are not in the vector are unlinked, not destroyed, so the
    // caller must still hold them or they are lost.
    lrUnlinkPartElements(part);
    // Inserting from the last to the first makes the list read in the order of the vector, which
    // relies on an insert going to the head. Tree cuts and tie-breaks depend on this order.
    for (size_t i = elements.size(); i-- > 0;) lrInsertPartElement(part, elements[i]);
}

void lrAppendPartElement(uint32_t part, uint32_t element)
{
    // The list is rebuilt for each append so that the new element comes last; the cost grows with
    // the length of the part.
    lrElems es = lrPartElements(part);
    es.push_back(element);
    lrSetPartElements(part, es);
}

uint16_t lrPartNumElements(uint32_t part) { return (uint16_t)lrPartElements(part).size(); }

void lrClearPart(uint32_t part)
{
    // The ids are collected before unlinking, because afterwards nothing leads from the part to
    // its elements.
    lrElems es = lrPartElements(part);
    lrUnlinkPartElements(part);
    for (uint32_t e : es) lrDestroyElement(e);
}

void lrMovePartElements(uint32_t from, uint32_t to)
{
    // The moved elements go behind those already in the target, and the target owns them from then
    // on. The source part stays alive but empty.
    lrElems moved = lrPartElements(from);
    lrUnlinkPartElements(from);
    lrElems es = lrPartElements(to);
    es.insert(es.end(), moved.begin(), moved.end());
    lrSetPartElements(to, es);
}

static uint32_t lrNewPart(void)
{
    uint32_t part = lrCreatePart();
    // A found flag of 0 means that no site is chosen. lrtSiteTaken checks the flag first, so the
    // zero position of a fresh part does not block anything.
    lrsPartBufferFound(part, 0);
    lrsPartBufferCol(part, 0);
    lrsPartBufferRow(part, 0);
    return part;
}

static std::vector<uint32_t> lrBufferedParts(uint32_t scheme)
{
    // Callers append and destroy buffered parts inside their loops. Because this is a snapshot,
    // parts added during such a loop are not visited until the next call.
    std::vector<uint32_t> ps;
    for (uint32_t p = lrfSchemeBufferedPart(scheme); lrtPartExists(p); p = lrnSchemeBufferedPart(p)) ps.push_back(p);
    return ps;
}

static void lrSetBufferedParts(uint32_t scheme, const std::vector<uint32_t> &parts)
{
    while (lrtPartExists(lrfSchemeBufferedPart(scheme)))
        lrRemoveSchemeBufferedPart(scheme, lrfSchemeBufferedPart(scheme));
    for (size_t i = parts.size(); i-- > 0;) lrInsertSchemeBufferedPart(scheme, parts[i]);
}

uint32_t lrAppendBufferedPart(uint32_t scheme)
{
    uint32_t part = lrNewPart();
    // The new part goes to the end of the scheme's list and belongs to the scheme from here on, so
    // lrReleaseScheme destroys it.
    std::vector<uint32_t> ps = lrBufferedParts(scheme);
    ps.push_back(part);
    lrSetBufferedParts(scheme, ps);
    return part;
}

/* Takes the buffered part off the scheme and destroys it with its elements. */
static void lrDestroyBufferedPart(uint32_t scheme, uint32_t part)
{
    // The elements still in the part are destroyed with it. A caller that wants to keep them has
    // to move them to another part first, as the undo branches of the commits do.
    lrRemoveSchemeBufferedPart(scheme, part);
    lrClearPart(part);
    lrDestroyPart(part);
}

/* Drops the buffered parts left without elements. */
static void lrDropEmptyParts(uint32_t scheme)
{
    for (uint32_t p : lrBufferedParts(scheme))
        if (!lrtElementExists(lrfPartElement(p))) lrDestroyBufferedPart(scheme, p);
}

/* ----------------------------------------------------------------------
** Scheme construction
*/

uint32_t lrBuildScheme(uint32_t net, uint16_t heap)
{
    // A new scheme starts with every sink in the unbuffered part, two empty work parts, no
    // buffered parts and one element for the driver. The caller must hand it to lrReleaseScheme
    // when done.
    uint32_t scheme = lrCreateScheme();
    lrsSchemeNet(scheme, net);
    lrsSchemeHeap(scheme, heap);
    uint32_t unbuffered = lrNewPart();
    lrsSchemeUnbufferedPart(scheme, unbuffered);
    lrElems es;
    // Without shared sinks a block is the smallest unit that can move behind a buffer. With them
    // it is the cell, so that blocks at one position stay in the same part.
    if (!lrtNetHasSharedFfSinks(net)) {
        /* one element per distinct sink block, in the order of the sinks */
        std::map<uint32_t, size_t> at;
        for (uint32_t p = lrfNetInPort(net); lrtPortExists(p); p = lrnNetInPort(p)) {
            uint32_t b = lroBlockInPort(p);
            auto it = at.find(b);
            if (it == at.end()) {
                at[b] = es.size();
                // One port stands for all sinks of the block, and NumPort counts them. The delay
                // model uses the count for load and the port for position and departure.
                es.push_back(lrNewElement(lrgBlockCol(b), lrgBlockRow(b), p, 1));
                continue;
            }
            uint32_t e = es[it->second];
            lrsElementNumPort(e, (uint16_t)(lrgElementNumPort(e) + 1));
            // The port is replaced only by a departure above both the current one and 0, so the
            // first of equal sinks stays. Sinks with departures 2, 3.5 and 3.5 leave the second
            // port in the element with a count of 3.
            float best = std::max(0.0f, lrgPortDeparture(lrgElementPort(e)));
            if (lrgPortDeparture(p) > best) lrsElementPort(e, p);
        }
    } else {
        /* one element per distinct cell position; the last sink of the largest departure */
        std::map<uint32_t, size_t> at;
        for (uint32_t p = lrfNetInPort(net); lrtPortExists(p); p = lrnNetInPort(p)) {
            uint32_t b = lroBlockInPort(p);
            uint32_t key = lrqPosKey(lrgBlockCol(b), lrgBlockRow(b));
            auto it = at.find(key);
            if (it == at.end()) {
                at[key] = es.size();
                es.push_back(lrNewElement(lrgBlockCol(b), lrgBlockRow(b), p, 1));
                continue;
            }
            uint32_t e = es[it->second];
            lrsElementNumPort(e, (uint16_t)(lrgElementNumPort(e) + 1));
            // An equal departure also replaces the port here, so the last of equal sinks wins. For
            // departures 2, 3.5 and 3.5 the third port is kept.
            if (lrgPortDeparture(p) >= lrgPortDeparture(lrgElementPort(e))) lrsElementPort(e, p);
        }
    }
    lrSetPartElements(unbuffered, es);
    lrsSchemeTempPart0(scheme, lrNewPart());
    lrsSchemeTempPart1(scheme, lrNewPart());
    // The first output port of the net stands for the driver. When the net has none, the element
    // gets position (0, 0), which then enters every centroid and bounding box of the scheme.
    uint32_t driver = lrfNetOutPort(net);
    uint32_t driverBlock = lrtPortExists(driver) ? lroBlockOutPort(driver) : lr0Block;
    uint16_t col = lrtBlockExists(driverBlock) ? lrgBlockCol(driverBlock) : 0;
    uint16_t row = lrtBlockExists(driverBlock) ? lrgBlockRow(driverBlock) : 0;
    // The driver element is not linked into any part, so it needs its own destroy call on release.
    lrsSchemeDriver(scheme, lrNewElement(col, row, driver, 1));
    return scheme;
}

void lrReleaseScheme(uint32_t scheme)
{
    // Releasing a scheme that does not exist does nothing.
    if (!lrtSchemeExists(scheme)) return;
    for (uint32_t p : lrBufferedParts(scheme)) lrDestroyBufferedPart(scheme, p);
    // Each part is emptied before it is destroyed, so elements left in the work parts by a cut
    // that was not committed go away here too.
    for (uint32_t p : {lrgSchemeUnbufferedPart(scheme), lrgSchemeTempPart0(scheme), lrgSchemeTempPart1(scheme)}) {
        if (!lrtPartExists(p)) continue;
        lrClearPart(p);
        lrDestroyPart(p);
    }
    lrDestroyElement(lrgSchemeDriver(scheme));
    lrDestroyScheme(scheme);
}

/* ----------------------------------------------------------------------
** Delay model over element lists
*/

/* A position standing for an element without a port (a buffer). */
struct lrSpot {
    // False means there is no spot to count; the position is then ignored.
    bool has;
    uint16_t col, row;
};
static const lrSpot lrNoSpot = {false, 0, 0};

/* The delay from (col, row) to the elements, with the extra spot counted as
   an element without a port. */
static float lrElemsDelay(uint16_t col, uint16_t row, const lrElems &es, bool slow, lrSpot extra = lrNoSpot)
{
    // Ports are summed over NumPort, while cells are counted by distinct position. From (2, 2) to
    // a two-sink element at (5, 3), with an extra spot at (4, 8), the model gets 3 ports, 2 cells
    // and a half perimeter of (5 - 2) + (8 - 2) = 9.
    uint32_t ports = 0;
    std::set<uint32_t> cells;
    uint16_t portless = 0;
    // The box starts at the source, so the distance to a lone element counts in full and an empty
    // list has a half perimeter of 0.
    uint16_t minCol = col, maxCol = col, minRow = row, maxRow = row;
    auto widen = [&](uint16_t c, uint16_t r) {
        minCol = std::min(minCol, c);
        maxCol = std::max(maxCol, c);
        minRow = std::min(minRow, r);
        maxRow = std::max(maxRow, r);
    };
    for (uint32_t e : es) {
        ports += lrgElementNumPort(e);
        uint32_t port = lrgElementPort(e);
        if (lrtPortExists(port)) {
            uint32_t b = lroBlockInPort(port);
            // An element may name an output port, as the driver element does. Its block is then
            // reached through the output relation.
            if (!lrtBlockExists(b)) b = lroBlockOutPort(port);
            if (lrtBlockExists(b)) cells.insert(lrqPosKey(lrgBlockCol(b), lrgBlockRow(b)));
        } else {
            // Each element without a port counts as a cell of its own, even when two of them share
            // a position.
            portless++;
        }
        widen(lrgElementCol(e), lrgElementRow(e));
    }
    if (extra.has) {
        ports += 1;
        portless++;
        widen(extra.col, extra.row);
    }
    uint16_t hpwl = (uint16_t)((maxCol - minCol) + (maxRow - minRow));
    return lrGroupDelay((uint16_t)ports, (uint16_t)(cells.size() + portless), hpwl, slow);
}

static float lrElemsMaxDeparture(const lrElems &es)
{
    // Buffers and output ports add no departure, and the result cannot fall below 0.
    float dep = 0.0f;
    for (uint32_t e : es) {
        uint32_t port = lrgElementPort(e);
        if (lrtPortExists(port) && lrtPortIsInput(port)) dep = std::max(dep, lrgPortDeparture(port));
    }
    return dep;
}

/* The integer mean position of the elements and the scheme's driver. */
static lrSpot lrElemsCentroid(uint32_t scheme, const lrElems &es)
{
    // The driver counts as one more point, which pulls the buffer toward it and keeps the divisor
    // above 0 for an empty list. A driver at (1, 1) with elements at (4, 2) and (6, 7) gives 11 /
    // 3 and 10 / 3, so (3, 3). Elements weigh the same whatever their NumPort.
    uint32_t driver = lrgSchemeDriver(scheme);
    uint32_t sumCol = lrgElementCol(driver), sumRow = lrgElementRow(driver);
    for (uint32_t e : es) {
        sumCol += lrgElementCol(e);
        sumRow += lrgElementRow(e);
    }
    uint32_t n = (uint32_t)es.size() + 1;
    return {true, (uint16_t)(sumCol / n), (uint16_t)(sumRow / n)};
}

static bool lrtSchemeSlow(uint32_t scheme) { return lrtNetClockSlow(lrgSchemeNet(scheme)); }

static float lrDriverDelay(uint32_t scheme, const lrElems &es, lrSpot extra = lrNoSpot)
{
    // The slow form of the delay applies just to what the driver itself drives; delays behind a
    // buffer are taken with slow off.
    uint32_t d = lrgSchemeDriver(scheme);
    return lrElemsDelay(lrgElementCol(d), lrgElementRow(d), es, lrtSchemeSlow(scheme), extra);
}

/* The elements behind a buffer at the spot: their largest departure + the delay from the spot. */
static float lrElemsBehind(const lrElems &es, lrSpot b)
{
    return lrElemsMaxDeparture(es) + lrElemsDelay(b.col, b.row, es, false);
}

static float lrElemsCentroidCost(uint32_t scheme, const lrElems &es)
{
    return lrElemsBehind(es, lrElemsCentroid(scheme, es));
}

float lrPartDelay(uint32_t source, uint32_t part, bool slow)
{
    return lrElemsDelay(lrgElementCol(source), lrgElementRow(source), lrPartElements(part), slow);
}

float lrPartMaxDeparture(uint32_t part) { return lrElemsMaxDeparture(lrPartElements(part)); }

uint32_t lrCentroidElement(uint32_t scheme, uint32_t part)
{
    // The element has no port, so the delay model treats it as a buffer. It belongs to the caller,
    // who must destroy it.
    lrSpot c = lrElemsCentroid(scheme, lrPartElements(part));
    return lrNewElement(c.col, c.row, lr0Port, 1);
}

float lrPartBufferedCost(uint32_t part, uint32_t buffer)
{
    return lrElemsBehind(lrPartElements(part), {true, lrgElementCol(buffer), lrgElementRow(buffer)});
}

float lrPartCentroidCost(uint32_t scheme, uint32_t part) { return lrElemsCentroidCost(scheme, lrPartElements(part)); }

float lrUnbufferedPartCost(uint32_t scheme)
{
    // Once sites are chosen, this part also holds an element for each placed buffer. Those add
    // load to the driver but no departure.
    lrElems u = lrPartElements(lrgSchemeUnbufferedPart(scheme));
    return lrDriverDelay(scheme, u) + lrElemsMaxDeparture(u);
}

float lrSchemeCostAtCentroids(uint32_t scheme)
{
    lrElems u = lrPartElements(lrgSchemeUnbufferedPart(scheme));
    // All paths share the driver's delay, so it is enough to find the worst remainder. With a
    // driver delay of 2, unbuffered departures up to 5, and a part with departure 3, delay 1.5 and
    // buffer delay 1, the worst is 5.5 and the cost 7.5.
    float worst = lrElemsMaxDeparture(u);
    lrElems added;
    for (uint32_t p : lrBufferedParts(scheme)) {
        lrElems es = lrPartElements(p);
        lrSpot c = lrElemsCentroid(scheme, es);
        worst = std::max(worst, lrElemsBehind(es, c) + lrBufferDelay);
        // One temporary element per buffer adds the buffers to the driver's load. They stay out of
        // the parts, so the scheme is unchanged once they are destroyed.
        added.push_back(lrNewElement(c.col, c.row, lr0Port, 1));
    }
    lrElems all = u;
    all.insert(all.end(), added.begin(), added.end());
    float cost = lrDriverDelay(scheme, all) + worst;
    for (uint32_t e : added) lrDestroyElement(e);
    return cost;
}

float lrSchemeCostAtSites(uint32_t scheme)
{
    // Every buffered part must have a site, and its buffer must already be an element of the
    // unbuffered part. No buffer is added here, so one that was not appended would be absent from
    // the driver's load.
    lrElems u = lrPartElements(lrgSchemeUnbufferedPart(scheme));
    float worst = lrElemsMaxDeparture(u);
    for (uint32_t p : lrBufferedParts(scheme))
        worst = std::max(worst, lrElemsBehind(lrPartElements(p), {true, lrgPartBufferCol(p), lrgPartBufferRow(p)}) +
                                    lrBufferDelay);
    return lrDriverDelay(scheme, u) + worst;
}

/* ----------------------------------------------------------------------
** Spanning trees over elements
*/

/* The distance matrix holds at least n vertices (n at most LR_MAX_DEGREE). */
static void lrNeedDistMatrix(size_t n)
{
    // The assertion admits up to LR_MAX_DEGREE vertices; callers keep larger lists away from the
    // tree functions.
    lrSchAssert(n == 0 || n - 1 < LR_MAX_DEGREE, "i < LR_MAX_DEGREE");
    if (lrDistSize < n || lrDistMatrix.size() < n * n) lrSizeDistMatrix((uint16_t)n);
}

// The row stride is lrDistSize, not the number of vertices in use, because a matrix that is
// already large enough is kept for smaller lists.
static uint16_t &lrDist(size_t i, size_t j) { return lrDistMatrix[i * lrDistSize + j]; }

static uint16_t lrElemDistance(uint32_t a, uint32_t b)
{
    // The subtraction is done in int so that it may go negative. A row step weighs 3 and a column
    // step 4: two rows and five columns apart is 3 * 2 + 4 * 5 = 26.
    int dr = std::abs((int)lrgElementRow(a) - (int)lrgElementRow(b));
    int dc = std::abs((int)lrgElementCol(a) - (int)lrgElementCol(b));
    return (uint16_t)(3 * dr + 4 * dc);
}

std::vector<lrTreeEdge> lrSchemeTree(const std::vector<uint32_t> &elements)
{
    size_t n = elements.size();
    std::vector<lrTreeEdge> tree;
    // Fewer than two elements have no edge, so every caller has to cope with an empty tree; the
    // cut functions then leave both work parts empty.
    if (n < 2) return tree;
    lrNeedDistMatrix(n);
    /* Joining the closest pair of different trees again and again (the
       earliest pair on equal distances) takes the pairs in the order of
       their distance, then of their place in the list. */
    std::vector<lrTreeEdge> pairs;
    // Every pair is stored, so time and memory grow with the square of the list: 200 elements give
    // 19900 pairs.
    pairs.reserve(n * (n - 1) / 2);
    for (size_t i = 0; i < n; i++)
        for (size_t j = i + 1; j < n; j++) {
            uint16_t d = lrElemDistance(elements[i], elements[j]);
            lrDist(i, j) = d;
            lrDist(j, i) = d;
            pairs.push_back({(uint16_t)i, (uint16_t)j, d});
        }
    // The sort must be stable. Pairs of equal length keep their list order, which makes the tree,
    // and every cut taken from it, the same on each run.
    std::stable_sort(pairs.begin(), pairs.end(), [](const lrTreeEdge &a, const lrTreeEdge &b) { return a.len < b.len; });
    std::vector<size_t> label(n);
    std::iota(label.begin(), label.end(), 0);
    // Follows the labels to the root of the tree and shortens the chain on the way. A root is its
    // own label.
    auto find = [&](size_t x) {
        while (label[x] != x) x = label[x] = label[label[x]];
        return x;
    };
    for (const lrTreeEdge &p : pairs) {
        size_t a = find(p.u), b = find(p.v);
        // Both ends already hang together, so this pair would close a loop.
        if (a == b) continue;
        label[b] = a;
        tree.push_back(p);
        // A tree over n elements is complete with n - 1 edges, and longer pairs cannot change it.
        // The edges come out in ascending length.
        if (tree.size() == n - 1) break;
    }
    return tree;
}

uint32_t lrSchemeTreeLength(const std::vector<uint32_t> &elements)
{
    // Elements at (1, 1), (1, 3) and (4, 3) are 6, 12 and 18 apart; the tree takes the 6 and the
    // 12, so the length is 18.
    uint32_t len = 0;
    for (const lrTreeEdge &e : lrSchemeTree(elements)) len += e.len;
    return len;
}

/* The two sides of the tree cut at the edge: reached from its first end
   (side 0) and from its second end (side 1), in list order. */
static void lrTreeSides(const lrElems &es, const std::vector<lrTreeEdge> &tree, size_t edge, lrElems &side0,
                        lrElems &side1)
{
    // The value -1 marks an element not reached yet. Removing one edge of a tree leaves exactly
    // two connected groups, so every element ends as 0 or 1.
    std::vector<int> side(es.size(), -1);
    side[tree[edge].u] = 0;
    side[tree[edge].v] = 1;
    bool grew = true;
    // The edges are sorted by length and not along the tree, so one pass may not reach everything.
    // The passes repeat until one adds nothing.
    while (grew) {
        grew = false;
        for (size_t k = 0; k < tree.size(); k++) {
            if (k == edge) continue;
            int su = side[tree[k].u], sv = side[tree[k].v];
            if (su >= 0 && sv < 0) side[tree[k].v] = su, grew = true;
            else if (sv >= 0 && su < 0) side[tree[k].u] = sv, grew = true;
        }
    }
    side0.clear();
    side1.clear();
    // Walking the element list and not the tree keeps both sides in their original order.
    for (size_t i = 0; i < es.size(); i++) {
        if (side[i] == 0) side0.push_back(es[i]);
        else if (side[i] == 1) side1.push_back(es[i]);
    }
}

/* The work parts become copies of the two sides. */
static void lrFillWorkParts(uint32_t scheme, const lrElems &side0, const lrElems &side1)
{
    // Copies let the schemes try many cuts without touching their real parts. What an earlier cut
    // left here is destroyed, so the work parts hold the result of the latest cut only.
    uint32_t t0 = lrgSchemeTempPart0(scheme), t1 = lrgSchemeTempPart1(scheme);
    lrClearPart(t0);
    lrClearPart(t1);
    lrElems c0, c1;
    for (uint32_t e : side0) c0.push_back(lrCopyElement(e));
    for (uint32_t e : side1) c1.push_back(lrCopyElement(e));
    lrSetPartElements(t0, c0);
    lrSetPartElements(t1, c1);
}

void lrCutTree(uint32_t scheme, const std::vector<uint32_t> &elements, const std::vector<lrTreeEdge> &tree,
               size_t edge)
{
    lrElems s0, s1;
    lrTreeSides(elements, tree, edge, s0, s1);
    lrFillWorkParts(scheme, s0, s1);
}

/* ----------------------------------------------------------------------
** Split costs and methods
*/

/* Where the buffer of a split is costed: at the centroid of its side, or
   at the driver (the driver-cell scheme). */
enum lrBufferAt { LR_AT_CENTROID, LR_AT_DRIVER };

/* The cost of the split with q buffered. */
static float lrElemsSplitCost(uint32_t scheme, const lrElems &p, const lrElems &q, lrBufferAt at)
{
    // With the buffer in the driver's own cell, the buffered path is costed from the driver's
    // position without the driver's delay to p. That delay counts for the unbuffered side, which
    // sees the buffer as one more load.
    if (at == LR_AT_DRIVER) {
        uint32_t d = lrgSchemeDriver(scheme);
        lrSpot b = {true, lrgElementCol(d), lrgElementRow(d)};
        float first = lrDriverDelay(scheme, p, b) + lrElemsMaxDeparture(p);
        float second = lrElemsDelay(b.col, b.row, q, false) + lrBufferDelay + lrElemsMaxDeparture(q);
        return std::max(first, second);
    }
    lrSpot b = lrElemsCentroid(scheme, q);
    // The buffer is a sink of the driver's net like those in p, so the same driver delay starts
    // both paths. With toP = 3, departures of 4 in p, a buffer delay of 1, a delay of 2 to q and
    // departures of 5 in q, the cost is the larger of 7 and 11.
    float toP = lrDriverDelay(scheme, p, b);
    float first = toP + lrElemsMaxDeparture(p);
    float second = toP + lrBufferDelay + lrElemsDelay(b.col, b.row, q, false) + lrElemsMaxDeparture(q);
    return std::max(first, second);
}

float lrSplitCost(uint32_t scheme, uint32_t p, uint32_t q)
{
    return lrElemsSplitCost(scheme, lrPartElements(p), lrPartElements(q), LR_AT_CENTROID);
}

/* Costs the split both ways; the cheaper orientation (p buffered on a tie)
   leaves the side to be buffered in bufferedSide. */
static float lrOrientSplit(uint32_t scheme, const lrElems &p, const lrElems &q, lrBufferAt at, lrElems &stays,
                           lrElems &buffered)
{
    // The last list handed to lrElemsSplitCost is the one behind the buffer, so the two calls cost
    // both choices for the same cut.
    float qBuffered = lrElemsSplitCost(scheme, p, q, at);
    float pBuffered = lrElemsSplitCost(scheme, q, p, at);
    if (pBuffered <= qBuffered) {
        stays = q;
        buffered = p;
        return pBuffered;
    }
    stays = p;
    buffered = q;
    return qBuffered;
}

/* Tree cut of the unbuffered part (method 1, and the driver-cell form). */
static float lrTreeCutUnbufferedAt(uint32_t scheme, lrBufferAt at)
{
    lrElems es = lrPartElements(lrgSchemeUnbufferedPart(scheme));
    std::vector<lrTreeEdge> tree = lrSchemeTree(es);
    // Two values are kept: the penalized one ranks the cuts, and the plain cost is returned so
    // that it can be compared with the departure cut. Without at least two elements the return
    // value is LR_COST_START and the work parts are empty.
    float bestPenalized = LR_COST_START, bestCost = LR_COST_START;
    lrElems best0, best1;
    for (size_t k = 0; k < tree.size(); k++) {
        lrElems s0, s1, stays, buffered;
        lrTreeSides(es, tree, k, s0, s1);
        float cost = lrOrientSplit(scheme, s0, s1, at, stays, buffered);
        // Each element of difference between the sides costs one buffer delay. Sides of 7 and 2
        // elements add 5 * lrBufferDelay, which steers the choice away from cutting off single
        // elements.
        float penalized =
            cost + (float)std::abs((int)s0.size() - (int)s1.size()) * lrBufferDelay;
        if (penalized < bestPenalized) {
            bestPenalized = penalized;
            bestCost = cost;
            best0 = stays;
            best1 = buffered;
        }
    }
    // Work part 0 gets the side that stays at the driver and work part 1 the side to buffer, which
    // is the order lrCommitUnbufferedSplit expects.
    lrFillWorkParts(scheme, best0, best1);
    return bestCost;
}

float lrTreeCutUnbuffered(uint32_t scheme) { return lrTreeCutUnbufferedAt(scheme, LR_AT_CENTROID); }

/* The elements sorted by their port's Departure, ascending. */
static lrElems lrSortedByDeparture(lrElems es)
{
    // Elements without a port sort as departure 0. The list is passed by value, so the caller's
    // order is untouched, and equal departures keep their list order.
    auto dep = [](uint32_t e) {
        uint32_t p = lrgElementPort(e);
        return lrtPortExists(p) ? lrgPortDeparture(p) : 0.0f;
    };
    std::stable_sort(es.begin(), es.end(), [&](uint32_t a, uint32_t b) { return dep(a) < dep(b); });
    return es;
}

/* The cost of a cut of a buffered part: the larger of the two sides behind their centroids. */
static float lrBufferedCutCost(uint32_t scheme, const lrElems &p, const lrElems &q)
{
    // Both sides will sit behind buffers, so neither driver delay nor buffer delay is included.
    // The result can be compared with lrPartCentroidCost, but not with the cost of a split of the
    // unbuffered part.
    return std::max(lrElemsCentroidCost(scheme, p), lrElemsCentroidCost(scheme, q));
}

/* The departure cut over the elements: every cut position (mode 0) or the
   cut at the average departure (mode 1). */
static float lrDepartureCutElems(uint32_t scheme, const lrElems &elements, bool buffered, uint16_t mode,
                                 lrBufferAt at)
{
    lrElems es = lrSortedByDeparture(elements);
    // Cut position i puts elements 0 to i on one side and the rest on the other. Stopping before
    // the last element keeps both sides filled: 5 elements give positions 0 to 3. Fewer than two
    // elements give no position at all.
    size_t first = 0, last = es.size() < 2 ? 0 : es.size() - 1; /* cut positions [first, last) */
    if (mode == 1 && es.size() >= 2) {
        float sum = 0.0f;
        for (uint32_t e : es) sum += lrtPortExists(lrgElementPort(e)) ? lrgPortDeparture(lrgElementPort(e)) : 0.0f;
        float avg = sum / (float)es.size();
        size_t cut = 0;
        for (size_t i = 0; i + 1 < es.size(); i++) {
            uint32_t port = lrgElementPort(es[i]);
            // The list is ascending, so the last hit marks the end of the elements up to the
            // average. Departures 1, 2, 3 and 10 have an average of 4, and the cut falls after the
            // third. The last element is not tested, so it ends up on the second side.
            if ((lrtPortExists(port) ? lrgPortDeparture(port) : 0.0f) <= avg) cut = i;
        }
        first = cut;
        last = cut + 1;
    }
    float best = LR_COST_START;
    lrElems best0, best1;
    for (size_t i = first; i < last; i++) {
        lrElems p(es.begin(), es.begin() + (ptrdiff_t)i + 1), q(es.begin() + (ptrdiff_t)i + 1, es.end());
        float cost;
        // These defaults stand for a buffered part, where both sides get a buffer and no side has
        // to be picked. For the unbuffered part lrOrientSplit overwrites them.
        lrElems s0 = p, s1 = q;
        if (buffered) cost = lrBufferedCutCost(scheme, p, q);
        else cost = lrOrientSplit(scheme, p, q, at, s0, s1);
        if (cost < best) {
            best = cost;
            best0 = s0;
            best1 = s1;
        }
    }
    lrFillWorkParts(scheme, best0, best1);
    return best;
}

float lrDepartureCut(uint32_t scheme, uint32_t part, bool buffered, uint16_t mode)
{
    return lrDepartureCutElems(scheme, lrPartElements(part), buffered, mode, LR_AT_CENTROID);
}

float lrDepartureCutUnbuffered(uint32_t scheme)
{
    // Mode 0 tries every cut position, and the side to be buffered ends up in work part 1.
    return lrDepartureCut(scheme, lrgSchemeUnbufferedPart(scheme), false, 0);
}

float lrDepartureCutBuffered(uint32_t scheme, uint32_t part) { return lrDepartureCut(scheme, part, true, 0); }

float lrDepartureCutAtAverage(uint32_t scheme)
{
    return lrDepartureCut(scheme, lrgSchemeUnbufferedPart(scheme), false, 1);
}

float lrBufferedDepartureCutAtAverage(uint32_t scheme, uint32_t part) { return lrDepartureCut(scheme, part, true, 1); }

float lrTreeCutBuffered(uint32_t scheme, uint32_t part)
{
    lrElems es = lrPartElements(part);
    std::vector<lrTreeEdge> tree = lrSchemeTree(es);
    float bestPenalized = LR_COST_START, bestCost = LR_COST_START;
    lrElems best0, best1;
    for (size_t k = 0; k < tree.size(); k++) {
        lrElems s0, s1;
        lrTreeSides(es, tree, k, s0, s1);
        // No orientation is needed, since both sides stay behind buffers. Apart from that the
        // ranking, the size penalty and the plain return cost are as in the cut of the unbuffered
        // part.
        float cost = lrBufferedCutCost(scheme, s0, s1);
        float penalized = cost + (float)std::abs((int)s0.size() - (int)s1.size()) * lrBufferDelay;
        if (penalized < bestPenalized) {
            bestPenalized = penalized;
            bestCost = cost;
            best0 = s0;
            best1 = s1;
        }
    }
    lrFillWorkParts(scheme, best0, best1);
    return bestCost;
}

float lrBalancedTreeCut(uint32_t scheme, uint32_t part)
{
    // Meant for parts that must shrink whatever the delay. The score is 0 to 0.5 for imbalance
    // plus a term that is 1 for the longest edge and larger for shorter ones. It is not a delay
    // and must not be compared with the other cut costs.
    lrElems es = lrPartElements(part);
    std::vector<lrTreeEdge> tree = lrSchemeTree(es);
    uint32_t total = 0, longest = 0;
    for (const lrTreeEdge &e : tree) {
        total += e.len;
        longest = std::max<uint32_t>(longest, e.len);
    }
    float best = LR_COST_START;
    lrElems best0, best1;
    for (size_t k = 0; k < tree.size(); k++) {
        lrElems s0, s1;
        lrTreeSides(es, tree, k, s0, s1);
        size_t sum = s0.size() + s1.size();
        // Equal halves score 0. One element against three scores 0.5 - 1 / 4 = 0.25.
        float score = sum == 0 ? 0.5f : 0.5f - (float)std::min(s0.size(), s1.size()) / (float)sum;
        // With edges of 3, 4 and 12, cutting the 12 adds 7 / 7 = 1 and cutting the 3 adds 16 / 7,
        // about 2.29. The test avoids a division by zero when the longest edge is the whole
        // length, as with a single edge.
        if (total != longest) score += (float)(total - tree[k].len) / (float)(total - longest);
        if (score < best) {
            best = score;
            best0 = s0;
            best1 = s1;
        }
    }
    lrFillWorkParts(scheme, best0, best1);
    return best;
}

/* ----------------------------------------------------------------------
** Sites and commits
*/

bool lrtSiteTaken(uint32_t scheme, uint32_t part, uint16_t col, uint16_t row)
{
    // The given part is skipped so that its own present site does not block it. Passing lr0Part
    // checks against every buffered part.
    for (uint32_t p : lrBufferedParts(scheme))
        if (p != part && lrgPartBufferFound(p) && lrgPartBufferCol(p) == col && lrgPartBufferRow(p) == row)
            return true;
    return false;
}

/* The bounding box of the elements and the scheme's driver. */
static lrBox lrElemsDriverBox(uint32_t scheme, const lrElems &es)
{
    uint32_t d = lrgSchemeDriver(scheme);
    // The box starts as the driver's cell and both ends are inclusive, so an empty list gives a
    // box of one cell.
    lrBox box = {lrgElementCol(d), lrgElementRow(d), lrgElementCol(d), lrgElementRow(d)};
    for (uint32_t e : es) {
        box.Col1 = std::min(box.Col1, lrgElementCol(e));
        box.Col2 = std::max(box.Col2, lrgElementCol(e));
        box.Row1 = std::min(box.Row1, lrgElementRow(e));
        box.Row2 = std::max(box.Row2, lrgElementRow(e));
    }
    return box;
}

bool lrtBoxHasFreeSite(uint32_t scheme, uint32_t part, const std::vector<uint32_t> &elements)
{
    lrBox box = lrElemsDriverBox(scheme, elements);
    // The counters are wider than the 16-bit limits, so the loops also end when a limit is 65535.
    for (uint32_t c = box.Col1; c <= box.Col2; c++)
        for (uint32_t r = box.Row1; r <= box.Row2; r++)
            if (lrtBufferSiteFree((uint16_t)c, (uint16_t)r) && !lrtSiteTaken(scheme, part, (uint16_t)c, (uint16_t)r))
                return true;
    return false;
}

/* The part takes the elements of the work part (its own are destroyed). */
static void lrTakeWorkPart(uint32_t part, uint32_t work)
{
    // The part's old elements are destroyed first; the copies in the work part replace them, and
    // the work part is left empty.
    lrClearPart(part);
    lrMovePartElements(work, part);
}

bool lrCommitUnbufferedSplit(uint32_t scheme, bool test)
{
    uint32_t unbuffered = lrgSchemeUnbufferedPart(scheme);
    uint32_t t0 = lrgSchemeTempPart0(scheme), t1 = lrgSchemeTempPart1(scheme);
    /* a split that moves no element changes nothing */
    if (!lrtElementExists(lrfPartElement(t1))) return false;
    // The old cost has to be measured before any element moves, because the test below compares
    // against it.
    float before = lrSchemeCostAtCentroids(scheme);
    // Every refusal up to here leaves the scheme as it was. The free site is just a check;
    // lrChooseSites picks the real one later.
    if (!lrtBoxHasFreeSite(scheme, lr0Part, lrPartElements(t1))) return false;
    lrTakeWorkPart(unbuffered, t0);
    uint32_t part = lrAppendBufferedPart(scheme);
    lrMovePartElements(t1, part);
    // On too small a gain the split is undone by moving the elements back before the new part is
    // destroyed. The unbuffered part then has the same sinks in a different order, held by the
    // copies from the cut.
    if (test && !lrtSchemeImproves(before, lrSchemeCostAtCentroids(scheme))) {
        lrMovePartElements(part, unbuffered);
        lrDestroyBufferedPart(scheme, part);
        return false;
    }
    return true;
}

bool lrCommitBufferedSplit(uint32_t scheme, uint32_t part, bool test)
{
    uint32_t t0 = lrgSchemeTempPart0(scheme), t1 = lrgSchemeTempPart1(scheme);
    // Both sides must have elements, because each will get its own buffer. lrCommitUnbufferedSplit
    // checks just the side to be buffered.
    if (!lrtElementExists(lrfPartElement(t1)) || !lrtElementExists(lrfPartElement(t0))) return false;
    float before = lrSchemeCostAtCentroids(scheme);
    // Each side is checked on its own and nothing is reserved. If both later want the same single
    // site, lrChooseSites gives it to the first and returns the other part's sinks to the driver.
    if (!lrtBoxHasFreeSite(scheme, lr0Part, lrPartElements(t0)) ||
        !lrtBoxHasFreeSite(scheme, lr0Part, lrPartElements(t1)))
        return false;
    // The existing part keeps side 0, and side 1 goes to a new part at the end of the scheme's
    // list. Callers looping over a snapshot therefore meet the new half in a later pass.
    lrTakeWorkPart(part, t0);
    uint32_t split = lrAppendBufferedPart(scheme);
    lrMovePartElements(t1, split);
    if (test && !lrtSchemeImproves(before, lrSchemeCostAtCentroids(scheme))) {
        lrMovePartElements(split, part);
        lrDestroyBufferedPart(scheme, split);
        return false;
    }
    return true;
}

bool lrMakeWholeBufferedPart(uint32_t scheme)
{
    uint32_t unbuffered = lrgSchemeUnbufferedPart(scheme);
    // No cost test is made: this gives the scheme a first buffered part to split further, and the
    // caller judges the final result. An empty unbuffered part or a box without a free site
    // refuses the move.
    if (!lrtElementExists(lrfPartElement(unbuffered))) return false;
    if (!lrtBoxHasFreeSite(scheme, lr0Part, lrPartElements(unbuffered))) return false;
    uint32_t part = lrAppendBufferedPart(scheme);
    lrMovePartElements(unbuffered, part);
    return true;
}

void lrChooseSites(uint32_t scheme, bool leastWire)
{
    uint32_t unbuffered = lrgSchemeUnbufferedPart(scheme);
    uint32_t driver = lrgSchemeDriver(scheme);
    for (uint32_t part : lrBufferedParts(scheme)) {
        lrElems es = lrPartElements(part);
        lrBox b = lrElemsDriverBox(scheme, es);
        // Signed copies let the limits and the ring step below 0 without wrapping around.
        int col1 = b.Col1, col2 = b.Col2, row1 = b.Row1, row2 = b.Row2;
        // A box one column wide would leave hardly any choice, so it grows by one on both sides:
        // column 5 alone becomes 4 to 6. Rows are treated the same way.
        if (col1 == col2) col1--, col2++;
        if (row1 == row2) row1--, row2++;
        lrSpot c = lrElemsCentroid(scheme, es);
        // The search starts as a single cell at the centroid and grows by one on all four sides
        // per round, so nearer sites are tried first.
        int left = c.col, right = c.col, bottom = c.row, top = c.row;
        bool found = false;
        uint16_t bestCol = 0, bestRow = 0;
        // In the least-wire mode a site is accepted only when both trees together are shorter than
        // this start value.
        uint32_t bestLen = 32768;
        // Read anew for each part, because buffers placed for earlier parts are already in the
        // unbuffered part and belong to the driver's wiring.
        lrElems wireU = lrPartElements(unbuffered);
        wireU.push_back(driver);
        auto tryAt = [&](int x, int y) {
            // Negative positions must go before the cast, which would turn them into large columns
            // or rows.
            if (x < 0 || y < 0) return false;
            uint16_t cx = (uint16_t)x, cy = (uint16_t)y;
            if (!lrtBufferSiteFree(cx, cy) || lrtSiteTaken(scheme, part, cx, cy)) return false;
            // Without least wire the first free site wins, and returning true ends the search. In
            // the other mode the function returns false for every site, so the whole box is
            // compared.
            if (!leastWire) {
                found = true;
                bestCol = cx;
                bestRow = cy;
                return true;
            }
            uint32_t site = lrNewElement(cx, cy, lr0Port, 1);
            lrElems u = wireU, p = es;
            // The buffer is a sink of the driver's net and the source of its own, so the trial
            // site joins both trees. On equal lengths the site tried first stays.
            u.push_back(site);
            p.push_back(site);
            uint32_t len = lrSchemeTreeLength(u) + lrSchemeTreeLength(p);
            lrDestroyElement(site);
            if (len < bestLen) {
                bestLen = len;
                found = true;
                bestCol = cx;
                bestRow = cy;
            }
            return false;
        };
        bool done = false;
        // The rounds end when all four sides have left the box. For columns 3 to 9, rows 2 to 4
        // and a centroid at (6, 3), offsets 0 to 3 are searched; at offset 4 the columns are 2 and
        // 10 and the loop stops.
        while (!done && !(left < col1 && right > col2 && bottom < row1 && top > row2)) {
            // The ring is clipped to the box, so sides that are still inside do not run past its
            // corners.
            int ylo = std::max(bottom, row1), yhi = std::min(top, row2);
            int xlo = std::max(left, col1), xhi = std::min(right, col2);
            if (left >= col1 && left <= col2)
                for (int y = ylo; y <= yhi && !done; y++) done = tryAt(left, y);
            if (right >= col1 && right <= col2)
                for (int y = ylo; y <= yhi && !done; y++) done = tryAt(right, y);
            if (bottom >= row1 && bottom <= row2)
                for (int x = xlo; x <= xhi && !done; x++) done = tryAt(x, bottom);
            if (top >= row1 && top <= row2)
                for (int x = xlo; x <= xhi && !done; x++) done = tryAt(x, top);
            left--, right++, bottom--, top++;
        }
        if (found) {
            lrsPartBufferFound(part, 1);
            lrsPartBufferCol(part, bestCol);
            lrsPartBufferRow(part, bestRow);
            // The placed buffer becomes a load of the driver. lrSchemeCostAtSites depends on this
            // element, and so does the wiring length for the parts that follow.
            lrAppendPartElement(unbuffered, lrNewElement(bestCol, bestRow, lr0Port, 1));
        } else {
            // Without a site the sinks go back to the driver. The part is then empty and is
            // dropped after the loop.
            lrMovePartElements(part, unbuffered);
        }
    }
    lrDropEmptyParts(scheme);
}

void lrFindBestRowSite(uint32_t scheme, uint32_t part, uint16_t row, uint16_t col1, uint16_t col2, float *delay)
{
    uint32_t unbuffered = lrgSchemeUnbufferedPart(scheme);
    // The old site is saved, since the trials overwrite it and it must come back when the row has
    // no usable column.
    uint8_t found = lrgPartBufferFound(part);
    uint16_t oldCol = lrgPartBufferCol(part), oldRow = lrgPartBufferRow(part);
    float best = LR_COST_START;
    bool any = false;
    uint16_t bestCol = 0;
    for (uint32_t c = col1; c <= col2; c++) {
        uint16_t col = (uint16_t)c;
        // The part itself is left out of the taken test, so its present site is also a candidate.
        if (!lrtBufferSiteFree(col, row) || lrtSiteTaken(scheme, part, col, row)) continue;
        /* the trial buffer: at the site, its element in the unbuffered part */
        lrsPartBufferFound(part, 1);
        lrsPartBufferCol(part, col);
        lrsPartBufferRow(part, row);
        uint32_t trial = lrNewElement(col, row, lr0Port, 1);
        // The trial element makes the driver's load include the buffer while the cost is measured.
        // It is taken out again before the next column, so the unbuffered part ends as it began.
        lrAppendPartElement(unbuffered, trial);
        float d = lrSchemeCostAtSites(scheme);
        lrRemovePartElement(unbuffered, trial);
        lrDestroyElement(trial);
        if (d < best) {
            best = d;
            bestCol = col;
            any = true;
        }
    }
    if (any) {
        // Only the site and the delay are handed back; the caller still has to append the buffer's
        // element to the unbuffered part. On equal delays the lowest column wins.
        lrsPartBufferFound(part, 1);
        lrsPartBufferCol(part, bestCol);
        lrsPartBufferRow(part, row);
        *delay = best;
    } else {
        // Nothing was usable: the old site is restored and the caller's delay value stays
        // untouched.
        lrsPartBufferFound(part, found);
        lrsPartBufferCol(part, oldCol);
        lrsPartBufferRow(part, oldRow);
    }
}

/* A fresh buffered bin of the net. */
static uint16_t lrNewBufferedBin(uint32_t net)
{
    uint16_t bin = lrCreateBin();
    lrsBinType(bin, 0);
    lrInsertNetBufferedBin(net, bin);
    return bin;
}

/* What follows the move of a buffer's sinks: panes, the buffer net's
   delay and heap entry, and the trails from the net's drivers. */
static void lrFinishBufferNet(uint32_t scheme, uint32_t bufNet)
{
    // Must run after the sinks have moved, because the delay estimate counts the sinks that the
    // buffer net has at that moment. Without a heap in the scheme the new net is not queued.
    uint32_t net = lrgSchemeNet(scheme);
    lrCopyPathPanes(net, bufNet);
    lrsNetDelay(bufNet, lrNetDelayEstimate(bufNet));
    if (lrtHeapExists(lrgSchemeHeap(scheme))) lrHeapInsertNet(bufNet, lrgSchemeHeap(scheme));
    lrDestroyDriverTrails(net, bufNet);
}

uint16_t lrImplementScheme(uint32_t scheme, bool write)
{
    uint32_t net = lrgSchemeNet(scheme);
    // Asked before any sink moves, since the test reads the sinks still on the net and later parts
    // would otherwise get a different answer.
    bool shared = lrtNetHasSharedFfSinks(net);
    uint16_t bin = lrNewBufferedBin(net);
    uint16_t count = 0;
    for (uint32_t part : lrBufferedParts(scheme)) {
        uint16_t cell = lrqGridCell(lrgPartBufferCol(part), lrgPartBufferRow(part));
        // A part whose site has no cell is skipped and its sinks stay on the original net.
        if (cell == LR_GRID_NONE) continue;
        uint32_t bufNet = lr0Net, bufBlock = lr0Block;
        lrInsertBuffer(net, cell, &bufNet, &bufBlock, write);
        // The insertion can end without a block. The sinks are then left where they are and the
        // part is not counted.
        if (!lrtBlockExists(bufBlock)) continue;
        for (uint32_t e : lrPartElements(part)) {
            uint32_t port = lrgElementPort(e);
            // Buffer elements have no port. A port may also have left the net already, together
            // with an earlier sink, so its present net is checked before moving it.
            if (!lrtPortExists(port) || lroNetPort(port) != net) continue;
            if (!lrtBinExists(lroBinPort(port))) lrInsertBinPort(bin, port);
            lrMoveSinksToBuffer(port, net, bufNet, shared, bufBlock, write);
        }
        lrFinishBufferNet(scheme, bufNet);
        lrNewBufferTrails(net, bufBlock, bufNet);
        count++;
    }
    if (count > 0) {
        // The net has lost sinks and gained buffers, so its own delay is estimated again before
        // its trails are updated.
        lrsNetDelay(net, lrNetDelayEstimate(net));
        lrSetNetTrailDelays(net);
    }
    return count;
}

/* ----------------------------------------------------------------------
** The small-net and large-net schemes
*/

/* One improvement step of the small-net scheme; true when a change stayed. */
static bool lrSmallNetStep(uint32_t scheme)
{
    // A step has two halves: split what the driver drives directly, then split the buffered part
    // with the worst path. Both need a relative gain above lrImprFactor.
    uint32_t unbuffered = lrgSchemeUnbufferedPart(scheme);
    bool changed = false;
    if (lrPartNumElements(unbuffered) > 2) {
        float k = lrUnbufferedPartCost(scheme);
        float byDeparture = lrDepartureCutUnbuffered(scheme);
        // The order matters: both cuts fill the same work parts, so after this line they hold the
        // tree cut.
        float byTree = lrTreeCutUnbuffered(scheme);
        bool tree = byTree < byDeparture;
        float best = tree ? byTree : byDeparture;
        bool refused = true;
        if ((k - best) > lrImprFactor * k) {
            // The departure cut won, but the tree cut has overwritten its work parts. Running it
            // again restores the split to be committed. On equal costs the departure cut is taken.
            if (!tree) lrDepartureCutUnbuffered(scheme);
            refused = !lrCommitUnbufferedSplit(scheme, true);
            changed = !refused;
        }
        // When no split held and nothing is buffered yet, the whole part goes behind one buffer so
        // that the second half has something to work on. This alone does not count as a change, so
        // it cannot keep the loop running.
        if (refused && !lrtPartExists(lrfSchemeBufferedPart(scheme))) lrMakeWholeBufferedPart(scheme);
    }
    /* the most critical buffered part */
    float uCost = lrUnbufferedPartCost(scheme);
    float toUnbuffered = lrDriverDelay(scheme, lrPartElements(unbuffered));
    uint32_t critical = lr0Part;
    // Starting from the unbuffered cost means that a part is critical only if its path is worse
    // than every direct one. Otherwise the step ends here.
    float worst = uCost;
    for (uint32_t p : lrBufferedParts(scheme)) {
        // The full path is the driver's delay, the buffer delay and the part behind its centroid.
        float v = lrPartCentroidCost(scheme, p) + toUnbuffered + lrBufferDelay;
        if (v > worst) {
            worst = v;
            critical = p;
        }
    }
    if (!lrtPartExists(critical) || lrPartNumElements(critical) < 2) return changed;
    // Here the cost is the part behind its centroid alone, the same measure that the two buffered
    // cuts return.
    float k = lrPartCentroidCost(scheme, critical);
    float byDeparture = lrDepartureCutBuffered(scheme, critical);
    float byTree = lrTreeCutBuffered(scheme, critical);
    bool tree = byTree < byDeparture;
    float best = tree ? byTree : byDeparture;
    if ((k - best) > lrImprFactor * k) {
        if (!tree) lrDepartureCutBuffered(scheme, critical);
        if (lrCommitBufferedSplit(scheme, critical, true)) changed = true;
    }
    return changed;
}

uint16_t lrSmallNetScheme(uint32_t net, uint16_t heap, bool write)
{
    // With fewer than two sink blocks there is nothing to split.
    if (lrNetNumSinkBlocks(net) < 2) return 0;
    uint32_t scheme = lrBuildScheme(net, heap);
    float before = lrNetCost(net);
    // The loop ends because each step that reports a change has added a buffered part with at
    // least one element, and the number of elements is fixed.
    while (lrSmallNetStep(scheme)) {
    }
    lrChooseSites(scheme, false);
    uint16_t count = 0;
    // The splits were judged at centroids. The decision to touch the net uses the chosen sites and
    // the net's cost before buffering; without enough gain the scheme is released and the net
    // stays as it is.
    if (lrtSchemeImproves(before, lrSchemeCostAtSites(scheme))) count = lrImplementScheme(scheme, write);
    lrReleaseScheme(scheme);
    return count;
}

/* One step of the large-net scheme; true when a commit moved elements. */
static bool lrLargeNetStep(uint32_t scheme, uint16_t threshold, float margin)
{
    uint32_t net = lrgSchemeNet(scheme);
    uint32_t unbuffered = lrgSchemeUnbufferedPart(scheme);
    bool changed = false;
    // At or above the threshold the driver has to lose load, so the split is committed without a
    // gain test. Further shrinking is left to the next step.
    if (lrPartNumElements(unbuffered) >= threshold) {
        lrTreeCutUnbuffered(scheme);
        if (lrCommitUnbufferedSplit(scheme, false)) changed = true;
    }
    if (!lrtPartExists(lrfSchemeBufferedPart(scheme))) {
        // The cut also fills the work parts that the commit below uses. With a margin of 1.5, a
        // net cost of 20 and a cut cost of 18, the gain of 2 is within 3, so the whole net goes
        // behind one buffer instead.
        float gain = lrNetCost(net) - lrTreeCutUnbuffered(scheme);
        if (2.0f * margin >= gain) lrMakeWholeBufferedPart(scheme);
        else if (lrCommitUnbufferedSplit(scheme, false)) changed = true;
    }
    // The list is read after the block above, so a part made there is handled in this same step.
    // Halves split off inside the loop wait for the next step.
    for (uint32_t part : lrBufferedParts(scheme)) {
        uint16_t n = lrPartNumElements(part);
        if (n < 2) continue;
        if (n < threshold) {
            // Below the threshold a split must gain more than three margins. The cut runs before
            // the commit in the same condition, so the work parts are ready when the commit reads
            // them.
            if (lrPartCentroidCost(scheme, part) - lrTreeCutBuffered(scheme, part) > 3.0f * margin &&
                lrCommitBufferedSplit(scheme, part, false))
                changed = true;
        } else {
            // A part at or above the threshold is split by balance, whatever the delay, until it
            // is below it or no free site is left.
            lrBalancedTreeCut(scheme, part);
            if (lrCommitBufferedSplit(scheme, part, false)) changed = true;
        }
    }
    return changed;
}

uint16_t lrLargeNetScheme(uint32_t net, uint16_t heap, bool write)
{
    if (lrNetNumSinkBlocks(net) < 2) return 0;
    uint16_t count = 0;
    // Very large nets are first cut by direction from their centre. This changes the net itself,
    // so the scheme must be built afterwards from the sinks that remain.
    if (lrNetNumSinkBlocks(net) >= LR_GEOMETRIC_BLOCKS) count = lrGeometricSplit(net, heap);
    uint32_t scheme = lrBuildScheme(net, heap);
    /* no spanning tree of LR_MAX_DEGREE vertices is built: the unbuffered
       part with the driver and a site must stay below */
    if ((size_t)lrPartNumElements(lrgSchemeUnbufferedPart(scheme)) + 2 >= LR_MAX_DEGREE) {
        // The buffers placed by the geometric split stay and are reported; only the further
        // splitting is skipped.
        lrReleaseScheme(scheme);
        return count;
    }
    uint16_t threshold = lrHiDriveThreshold();
    float margin = lrBufferingMargin();
    while (lrLargeNetStep(scheme, threshold, margin)) {
    }
    lrChooseSites(scheme, true);
    // Counted after the sites are chosen, because parts without a site have been dropped by then.
    size_t parts = lrBufferedParts(scheme).size();
    if (parts > 0) {
        bool repeat = lrtNetNeedsRepeat(net);
        // A net over the threshold is buffered for its fanout even without a delay gain. With a
        // single buffer, the unbuffered part must hold that buffer and at least one more element;
        // otherwise the buffer would just take over the whole load. Any other net must gain more
        // than two margins.
        bool worth = (repeat && parts >= 2) ||
                     (repeat && parts == 1 && lrPartNumElements(lrgSchemeUnbufferedPart(scheme)) >= 2) ||
                     (lrNetCost(net) - lrSchemeCostAtSites(scheme) > 2.0f * margin);
        if (worth) count = (uint16_t)(count + lrImplementScheme(scheme, write));
    }
    lrReleaseScheme(scheme);
    return count;
}

/* ----------------------------------------------------------------------
** Boxes
*/

lrBox lrEmptyBox(void) { return {lrLastCol, lrLastRow, 1, 1}; }

// The empty box has its first corner at the far end and its second at 1, so this test rejects it
// on a device with more than one column or row until a point is added.
bool lrtBoxValid(const lrBox &box) { return box.Col1 <= box.Col2 && box.Row1 <= box.Row2; }

void lrExtendBox(lrBox *box, uint16_t col, uint16_t row)
{
    // The two tests are independent because the first point must set both ends: an empty range 20
    // to 1 extended by 7 becomes 7 to 7. A coordinate off the device is ignored for its own axis.
    if (col >= lrFirstCol && col <= lrLastCol) {
        if (col < box->Col1) box->Col1 = col;
        if (col > box->Col2) box->Col2 = col;
    }
    if (row >= lrFirstRow && row <= lrLastRow) {
        if (row < box->Row1) box->Row1 = row;
        if (row > box->Row2) box->Row2 = row;
    }
}

lrBox lrGrowBox(lrBox box)
{
    // An empty box stays empty; growing it could otherwise turn it into a real one. A valid box
    // grows by one on each side but stops at the edge of the device.
    if (!lrtBoxValid(box)) return box;
    if (box.Col1 > lrFirstCol) box.Col1--;
    if (box.Col2 < lrLastCol) box.Col2++;
    if (box.Row1 > lrFirstRow) box.Row1--;
    if (box.Row2 < lrLastRow) box.Row2++;
    return box;
}

lrBox lrBridgeBox(lrBox a, const lrBox &b)
{
    // Stretches a until it touches b, on each axis that has a gap. Columns 2 to 4 against 9 to 12
    // become 2 to 9; ranges that overlap are left alone.
    if (a.Col2 < b.Col1) a.Col2 = b.Col1;
    else if (b.Col2 < a.Col1) a.Col1 = b.Col2;
    if (a.Row2 < b.Row1) a.Row2 = b.Row1;
    else if (b.Row2 < a.Row1) a.Row1 = b.Row2;
    return a;
}

lrBox lrIntersectBox(const lrBox &a, const lrBox &b)
{
    // Boxes that do not meet give a result with its corners swapped, which lrtBoxValid reports as
    // invalid.
    return {std::max(a.Col1, b.Col1), std::max(a.Row1, b.Row1), std::min(a.Col2, b.Col2), std::min(a.Row2, b.Row2)};
}

lrBox lrUnionBox(const lrBox &a, const lrBox &b)
{
    return {std::min(a.Col1, b.Col1), std::min(a.Row1, b.Row1), std::max(a.Col2, b.Col2), std::max(a.Row2, b.Row2)};
}

// For separate boxes this is the space between them, including the facing edges: columns 2 to 4
// and 9 to 12 give 4 to 9. For overlapping boxes it is the overlap: 2 to 6 and 5 to 9 give 5 to 6.
lrBox lrGapBox(const lrBox &a, const lrBox &b) { return lrIntersectBox(lrBridgeBox(a, b), lrBridgeBox(b, a)); }

/* ----------------------------------------------------------------------
** The geometric split
*/

uint32_t lrBinOctant(uint16_t x, uint16_t y, uint16_t cx, uint16_t cy)
{
    // The differences are formed from the larger value so that the unsigned result cannot wrap.
    // With a centre of (10, 10), a sink at (12, 5) has dx = 2 and dy = 5 and gets octant 7.
    uint16_t dx = x > cx ? (uint16_t)(x - cx) : (uint16_t)(cx - x);
    uint16_t dy = y > cy ? (uint16_t)(y - cy) : (uint16_t)(cy - y);
    if (y < cy) {
        if (x < cx) return dx < dy ? 5u : 4u;
        return dx < dy ? 7u : 6u;
    }
    // Ties have fixed places: a sink in the centre column counts as right, one in the centre row
    // as above, and an exact diagonal falls to the second value. The centre itself is octant 0.
    if (x < cx) return dx < dy ? 2u : 3u;
    return dx < dy ? 1u : 0u;
}

void lrDropNetBins(uint32_t net)
{
    // The first bin is read again each round, because the previous one has just been taken off the
    // net and destroyed.
    while (lrtBinExists(lrfNetBufferedBin(net))) {
        uint16_t bin = lrfNetBufferedBin(net);
        lrRemoveNetBufferedBin(net, bin);
        lrDestroyBin(bin);
    }
    uint16_t bin = lrfNetUnbufferedBin(net);
    if (lrtBinExists(bin)) {
        lrRemoveNetUnbufferedBin(net, bin);
        lrDestroyBin(bin);
    }
}

static std::vector<uint32_t> lrBinPorts(uint16_t bin)
{
    std::vector<uint32_t> ps;
    for (uint32_t p = lrfBinPort(bin); lrtPortExists(p); p = lrnBinPort(p)) ps.push_back(p);
    return ps;
}

/* The bin's ports go to the front of the other bin, in their order. */
static void lrMoveBinPorts(uint16_t from, uint16_t to)
{
    std::vector<uint32_t> ps = lrBinPorts(from);
    // All ports leave the old bin before the first one enters the new bin. The snapshot keeps
    // their order for the backward insert.
    for (uint32_t p : ps) lrRemoveBinPort(from, p);
    for (size_t i = ps.size(); i-- > 0;) lrInsertBinPort(to, ps[i]);
}

static void lrExtendBoxPortBlock(lrBox *box, uint32_t port)
{
    // Sinks reach their block through the input relation and drivers through the output relation,
    // so both kinds can extend a box.
    uint32_t b = lroBlockInPort(port);
    if (!lrtBlockExists(b)) b = lroBlockOutPort(port);
    if (lrtBlockExists(b)) lrExtendBox(box, lrgBlockCol(b), lrgBlockRow(b));
}

bool lrSiteSearchBox(uint32_t net, lrBox box, uint32_t *bufNet, uint32_t *bufBlock)
{
    // An empty box is a normal input here: the caller tries several boxes in turn and moves on
    // after false.
    if (!lrtBoxValid(box)) return false;
    int left = (box.Col1 + box.Col2) >> 1, right = left;
    int bottom = (box.Row1 + box.Row2) >> 1, top = bottom;
    int col1 = box.Col1, col2 = box.Col2, row1 = box.Row1, row2 = box.Row2;
    auto tryAt = [&](int x, int y) {
        if (x < lrFirstCol || x > lrLastCol || y < lrFirstRow || y > lrLastRow) return false;
        uint16_t cell = lrqGridCell((uint16_t)x, (uint16_t)y);
        if (cell == LR_GRID_NONE || dbgCellBlankZone(cell)) return false;
        // The trial is the insertion itself. When this returns true the buffer already exists and
        // the search must stop, or a second one would be made.
        lrInsertBuffer(net, cell, bufNet, bufBlock, true);
        return lrtBlockExists(*bufBlock);
    };
    // The ring starts at the middle of the box and continues while any side is still inside. For
    // columns 3 to 8 it starts at 5, so the left side leaves the box before the right one does.
    while ((left >= col1 && left <= col2) || (right >= col1 && right <= col2) ||
           (bottom >= row1 && bottom <= row2) || (top >= row1 && top <= row2)) {
        int ylo = std::max(bottom, row1), yhi = std::min(top, row2);
        int xlo = std::max(left, col1), xhi = std::min(right, col2);
        // One limit is enough, because the left side starts inside the box and only moves left.
        // The same holds for the other three sides.
        if (left >= col1)
            for (int y = ylo; y <= yhi; y++)
                if (tryAt(left, y)) return true;
        if (right <= col2)
            for (int y = ylo; y <= yhi; y++)
                if (tryAt(right, y)) return true;
        if (bottom >= row1)
            for (int x = xlo; x <= xhi; x++)
                if (tryAt(x, bottom)) return true;
        if (top <= row2)
            for (int x = xlo; x <= xhi; x++)
                if (tryAt(x, top)) return true;
        left--, right++, bottom--, top++;
    }
    return false;
}

/* The bin's sinks move from the net to the buffer net, with their cell and block ports. */
static void lrMoveBinSinks(uint32_t net, uint16_t bin, uint32_t bufNet)
{
    // Both database nets are needed below, where each database port is checked against the two and
    // moved from the first to the second.
    uint32_t dbUnbufferedNet = lrgNetDbNet(net), dbBufferedNet = lrgNetDbNet(bufNet);
    for (uint32_t port : lrBinPorts(bin)) {
        lrSchAssert(lrtPortIsInput(port) && lroBinPort(port) == bin && lroNetPort(port) == net,
                    "lrtPortIsInput(port)");
        uint32_t block = lroBlockInPort(port);
        uint16_t dbBlock = lrgBlockDbBlock(block);
        lrSchAssert(dbtBlockExists(dbBlock), "dbtBlockExists(lrgBlockDbBlock(block))");
        lrRemoveNetInPort(net, port);
        lrInsertNetInPort(bufNet, port);
        uint32_t dbPort = lrDbPortOfPort(port);
        // Several sinks may share one database port. After the first of them has moved, the port
        // is already on the buffer's net, so both nets are accepted here and the port is
        // reconnected only once.
        lrSchAssert(dboNetPort(dbPort) == dbUnbufferedNet || dboNetPort(dbPort) == dbBufferedNet,
                    "dboNetPort(dbPort) == dbUnbufferedNet || dboNetPort(dbPort) == dbBufferedNet");
        uint32_t bort = dbqBortBlockMport(dbBlock, lrqPortMport(port));
        // Not every port has a bort in its block. Where there is one, it is taken off whatever net
        // it has and put on the buffer's net.
        if (dbtBortExists(bort)) {
            lrDisconnectDbBortNet(bort, dboNetBort(bort));
            lrConnectDbBortNet(bort, dbBufferedNet);
        }
        if (dboNetPort(dbPort) == dbUnbufferedNet) {
            lrDisconnectDbPortNet(dbPort, dbUnbufferedNet);
            lrConnectDbPortNet(dbPort, dbBufferedNet);
        }
        lrSchAssert(dboNetPort(dbPort) == dbBufferedNet, "dboNetPort(dbPort) == dbBufferedNet");
    }
}

bool lrPlaceBinBuffer(uint32_t net, uint16_t bin, uint16_t heap)
{
    // An empty bin gets no buffer and is left as it is. After a failed search, by contrast, the
    // bin no longer exists when false is returned.
    if (!lrtPortExists(lrfBinPort(bin))) return false;
    lrBox binBox = lrEmptyBox(), nonCritical = lrEmptyBox(), driverBox = lrEmptyBox(), driverOnly = lrEmptyBox();
    for (uint32_t p : lrBinPorts(bin)) {
        lrSchAssert(lroNetPort(p) == net, "lroNetPort(port) == net");
        lrExtendBoxPortBlock(&binBox, p);
    }
    uint16_t unbufferedBin = lrfNetUnbufferedBin(net);
    // Sinks in the unbuffered bin stay with the driver, so they count on the driver's side when
    // the space for the buffer is worked out.
    if (lrtBinExists(unbufferedBin))
        for (uint32_t p : lrBinPorts(unbufferedBin)) lrExtendBoxPortBlock(&driverBox, p);
    for (uint32_t p = lrfNetOutPort(net); lrtPortExists(p); p = lrnNetOutPort(p)) {
        lrExtendBoxPortBlock(&driverBox, p);
        lrExtendBoxPortBlock(&driverOnly, p);
    }
    lrBox a, b;
    if (lrtBoxValid(driverBox)) {
        // The buffer is wanted between the driver's side and the sinks of the bin. With the
        // driver's side in columns 2 to 4 and the bin in 9 to 12, the gap is 4 to 9.
        a = lrUnionBox(lrGapBox(driverBox, binBox), lrGapBox(driverBox, nonCritical));
        b = lrGapBox(driverBox, nonCritical);
    } else {
        a = binBox;
        b = nonCritical;
    }
    lrBox box = lrGrowBox(a), eBox = lrGrowBox(b);
    lrSchAssert(box.Col1 <= eBox.Col1, "lrgBoxCol1( box) <= lrgBoxCol1(eBox)");
    lrSchAssert(eBox.Col2 <= box.Col2, "lrgBoxCol2(eBox) <= lrgBoxCol2( box)");
    lrSchAssert(box.Row1 <= eBox.Row1, "lrgBoxRow1( box) <= lrgBoxRow1(eBox)");
    lrSchAssert(eBox.Row2 <= box.Row2, "lrgBoxRow2(eBox) <= lrgBoxRow2( box)");
    uint32_t bufNet = lr0Net, bufBlock = lr0Block;
    // The boxes are tried in this order and the first inserted buffer ends the search. The last
    // try is the surroundings of the drivers alone.
    bool found = lrSiteSearchBox(net, eBox, &bufNet, &bufBlock) || lrSiteSearchBox(net, box, &bufNet, &bufBlock) ||
                 lrSiteSearchBox(net, lrGrowBox(driverOnly), &bufNet, &bufBlock);
    if (!found) {
        // Without a site the sinks fall back to the driver. Moving them to the unbuffered bin also
        // widens the driver's side for the bins placed after this one.
        if (!lrtBinExists(unbufferedBin)) {
            unbufferedBin = lrCreateBin();
            lrsBinType(unbufferedBin, LR_BIN_UNBUFFERED);
            lrInsertNetUnbufferedBin(net, unbufferedBin);
        }
        lrMoveBinPorts(bin, unbufferedBin);
        lrRemoveNetBufferedBin(net, bin);
        lrDestroyBin(bin);
        return false;
    }
    lrMoveBinSinks(net, bin, bufNet);
    lrCopyPathPanes(net, bufNet);
    // The sinks have to be on the buffer net by now, since the estimate is made for that net.
    lrsNetDelay(bufNet, lrEstimateOneNetDelay(bufNet));
    if (lrtHeapExists(heap)) lrHeapInsertNet(bufNet, heap);
    lrDestroyDriverTrails(net, bufNet);
    lrNewBufferTrails(net, bufBlock, bufNet);
    return true;
}

uint16_t lrGeometricSplit(uint32_t net, uint16_t heap)
{
    // The centre is the mean over sinks, not blocks, so a block with several sinks weighs more.
    // The driver is not included.
    uint32_t sumCol = 0, sumRow = 0, n = 0;
    for (uint32_t p = lrfNetInPort(net); lrtPortExists(p); p = lrnNetInPort(p)) {
        uint32_t b = lroBlockInPort(p);
        sumCol += lrgBlockCol(b);
        sumRow += lrgBlockRow(b);
        n++;
    }
    if (n == 0) return 0;
    uint16_t cx = (uint16_t)(sumCol / n), cy = (uint16_t)(sumRow / n);
    uint16_t unbufferedBin = lrCreateBin();
    lrsBinType(unbufferedBin, LR_BIN_UNBUFFERED);
    lrInsertNetUnbufferedBin(net, unbufferedBin);
    uint16_t byType[8];
    // All eight octants get a bin, so each result of lrBinOctant has an entry in byType. The order
    // of creation decides the order in which the bins are walked later, and a bin that finds no
    // site affects the ones after it.
    for (uint32_t type : {5u, 7u, 2u, 1u, 4u, 6u, 3u, 0u}) {
        uint16_t bin = lrCreateBin();
        lrsBinType(bin, type);
        lrInsertNetBufferedBin(net, bin);
        byType[type] = bin;
    }
    std::vector<uint32_t> sinks;
    for (uint32_t p = lrfNetInPort(net); lrtPortExists(p); p = lrnNetInPort(p)) sinks.push_back(p);
    for (uint32_t p : sinks) {
        // The sink was already put in a bin together with another sink of its block.
        if (lrtBinExists(lroBinPort(p))) continue;
        uint32_t b = lroBlockInPort(p);
        uint16_t bin = byType[lrBinOctant(lrgBlockCol(b), lrgBlockRow(b), cx, cy)];
        lrInsertBinPort(bin, p);
        if (!lrLargeFanout) continue;
        // Sinks of one block share a position and so an octant; here they join the bin at once and
        // the outer loop skips them later. Each pass scans all sinks, so the work grows with their
        // square.
        for (uint32_t q : sinks) {
            if (q == p || lroBlockInPort(q) != b) continue;
            lrSchAssert(!lrtBinExists(lroBinPort(q)), "!lrtBinExists(lroBinPort(port))");
            lrInsertBinPort(bin, q);
        }
    }
    // The bins are collected first, because the loop below destroys some of them and could not
    // step on from a destroyed one.
    std::vector<uint16_t> bins;
    for (uint16_t bin = lrfNetBufferedBin(net); lrtBinExists(bin); bin = lrnNetBufferedBin(bin)) bins.push_back(bin);
    for (uint16_t bin : bins)
        if (!lrtPortExists(lrfBinPort(bin))) {
            lrRemoveNetBufferedBin(net, bin);
            lrDestroyBin(bin);
        }
    bins.clear();
    for (uint16_t bin = lrfNetBufferedBin(net); lrtBinExists(bin); bin = lrnNetBufferedBin(bin)) bins.push_back(bin);
    // A single bin means that the sinks do not spread around the centre, for example when all
    // share one position and fall in octant 0. Splitting by direction gains nothing then, so they
    // stay with the driver.
    if (bins.size() == 1) {
        lrMoveBinPorts(bins[0], unbufferedBin);
        lrRemoveNetBufferedBin(net, bins[0]);
        lrDestroyBin(bins[0]);
        bins.clear();
    }
    uint16_t count = 0;
    // lrPlaceBinBuffer may destroy the bin it is given, so the loop runs over the collected list
    // and does not touch a bin after the call.
    for (uint16_t bin : bins)
        if (lrPlaceBinBuffer(net, bin, heap)) count++;
    lrsNetDelay(net, lrEstimateOneNetDelay(net));
    lrSetNetTrailDelays(net);
    // The timing around the net is updated only when a buffer was placed. The function that rekeys
    // nets is passed just when there is a heap to keep in order.
    if (count > 0) lrUpdateTimingAroundNet(net, heap, lrtHeapExists(heap) ? lrRekeyNetInHeap : nullptr);
    // The bins serve only to sort the sinks during the split. They are removed so that the scheme
    // built next on this net can make its own.
    lrDropNetBins(net);
    return count;
}

/* ----------------------------------------------------------------------
** The driver-cell scheme
*/

bool lrtDriverCellHasRoom(uint16_t cell, uint32_t driverType)
{
    // Tells whether the driver's cell still has the fragments that lrInsertDriverCellBuffer would
    // take for this driver type. The cases here must match its cases and assertions, or a
    // placement accepted here would fail there.
    uint16_t usage = dbgCellUsage(cell);
    switch (driverType) {
    case LR_PT_Q2Z:
    case LR_PT_QZ:
    case LR_PT_OZ: return false;
    case LR_PT_AZ: return !(usage & LR_O) && !(usage & LR_N);
    case LR_PT_FZ: return !((usage & LR_N) && (usage & LR_O));
    case LR_PT_NZ: return !(usage & LR_O);
    default: utExit("LR400: Unknown Driver Type");
    }
}

void lrInsertDriverCellBuffer(uint32_t net, uint16_t cell, uint32_t *bufNet, uint32_t *bufBlock, bool write)
{
    struct Tie {
        // Input type of the new fragment that has to be tied to a fixed level: lrVccNet when vcc
        // is true, lrGndNet when it is false.
        uint32_t type;
        bool vcc;
    };
    uint16_t usage = dbgCellUsage(cell);
    uint32_t driver = lrfNetOutPort(net);
    uint32_t t = lrgPortType(driver);
    uint32_t b = lroBlockOutPort(driver);
    uint32_t outType;
    uint16_t added;
    std::vector<Tie> ties;
    switch (t) {
    case LR_PT_AZ:
        lrSchAssert(!(usage & LR_O) && !(usage & LR_N), "!(usage & LR_O) && !(usage & LR_N)");
        outType = LR_PT_OZ;
        ties = {{LR_PT_OP, true}, {LR_PT_C1, false}, {LR_PT_C2, true}, {LR_PT_MP, false},
                {LR_PT_E1, true}, {LR_PT_E2, false}, {LR_PT_NP, false}};
        added = LR_O | LR_N;
        break;
    case LR_PT_FZ:
        lrSchAssert(!(usage & LR_N) || !(usage & LR_O), "!(usage & LR_N) || !(usage & LR_O)");
        // LR_N is preferred for this driver type and LR_O is used only when LR_N is taken. Each
        // choice has its own output type and its own set of ties.
        if (!(usage & LR_N)) {
            outType = LR_PT_NZ;
            ties = {{LR_PT_NP, true}, {LR_PT_D1, false}, {LR_PT_D2, true}, {LR_PT_E1, true}, {LR_PT_E2, false}};
            added = LR_N;
        } else {
            outType = LR_PT_OZ;
            ties = {{LR_PT_OP, false}, {LR_PT_OS, false}, {LR_PT_MP, true}, {LR_PT_B1, false},
                    {LR_PT_B2, true},  {LR_PT_C1, true},  {LR_PT_C2, false}};
            added = LR_O;
        }
        break;
    case LR_PT_NZ:
        lrSchAssert(!(usage & LR_O), "!(usage & LR_O)");
        outType = LR_PT_OZ;
        ties = {{LR_PT_OP, false}, {LR_PT_OS, true}};
        added = LR_O;
        break;
    case LR_PT_Q2Z:
    case LR_PT_QZ:
    // These types return without setting bufNet or bufBlock. lrDriverCellPlacement does not let
    // them through, because lrtDriverCellHasRoom refuses them.
    case LR_PT_OZ: return;
    default: utExit("LR400: Unknown Driver Type");
    }
    uint32_t newNet = lrNewBufferNet(net);
    // The output and the ties are added to the driver's existing block; no new block is made,
    // which is why bufBlock returns b.
    lrNewBufferOutPort(b, cell, newNet, outType, write);
    for (const Tie &tie : ties) lrNewBufferInPort(b, cell, tie.vcc ? lrVccNet : lrGndNet, tie.type, write);
    // The new fragment is recorded for the block and the cell, so later room tests see it as
    // taken. The database block is marked as well when write is set and it exists.
    lrsBlockUsage(b, (uint16_t)(lrgBlockUsage(b) | added));
    dbsCellUsage(cell, (uint16_t)(dbgCellUsage(cell) | added));
    if (write && dbtBlockExists(lrgBlockDbBlock(b)))
        dbsBlockUsage(lrgBlockDbBlock(b), (uint16_t)(dbgBlockUsage(lrgBlockDbBlock(b)) | added));
    *bufNet = newNet;
    *bufBlock = b;
}

void lrDriverCellSplit(uint32_t scheme)
{
    uint32_t unbuffered = lrgSchemeUnbufferedPart(scheme);
    if (lrPartNumElements(unbuffered) <= 2) return;
    float k = lrUnbufferedPartCost(scheme);
    lrElems es = lrPartElements(unbuffered);
    // Both cuts cost the buffer at the driver's own position. The element list stays valid across
    // them, because cuts work on copies.
    float byDeparture = lrDepartureCutElems(scheme, es, false, 0, LR_AT_DRIVER);
    float byTree = lrTreeCutUnbufferedAt(scheme, LR_AT_DRIVER);
    bool tree = byTree < byDeparture;
    float best = tree ? byTree : byDeparture;
    // The same gain test as in the other schemes, turned around: leave unless the gain exceeds
    // lrImprFactor * k. With a factor of 0.25 and k = 40, the best split must cost less than 30.
    if (lrImprFactor * k >= k - best) return;
    // The tree cut came last and holds the work parts, so a winning departure cut is run again to
    // refill them.
    if (!tree) lrDepartureCutElems(scheme, es, false, 0, LR_AT_DRIVER);
    uint32_t d = lrgSchemeDriver(scheme);
    // The only possible site is the driver's cell. Leaving here changes nothing in the scheme; the
    // work parts are cleaned up on release.
    if (!lrtBufferSiteFree(lrgElementCol(d), lrgElementRow(d))) return;
    if (!lrtElementExists(lrfPartElement(lrgSchemeTempPart1(scheme)))) return;
    lrTakeWorkPart(unbuffered, lrgSchemeTempPart0(scheme));
    uint32_t part = lrAppendBufferedPart(scheme);
    lrMovePartElements(lrgSchemeTempPart1(scheme), part);
}

void lrDriverCellPlacement(uint32_t scheme)
{
    uint32_t part = lrfSchemeBufferedPart(scheme);
    if (!lrtPartExists(part)) return;
    // One driver cell can take one buffer, and lrDriverCellSplit makes at most one part.
    lrSchAssert(!lrtPartExists(lrnSchemeBufferedPart(part)), "!lrtPartExists(lrnSchemeBufferedPart(part))");
    uint32_t net = lrgSchemeNet(scheme);
    uint32_t driverPort = lrfNetOutPort(net);
    lrSchAssert(lrtPortExists(driverPort), "lrtPortExists(driverPort)");
    uint32_t block = lroBlockOutPort(driverPort);
    lrSchAssert(lrtBlockExists(block), "lrtBlockExists(block)");
    uint32_t d = lrgSchemeDriver(scheme);
    uint16_t cell = lrqGridCell(lrgElementCol(d), lrgElementRow(d));
    uint32_t unbuffered = lrgSchemeUnbufferedPart(scheme);
    if (cell != LR_GRID_NONE && lrtDriverCellHasRoom(cell, lrgPortType(driverPort))) {
        lrsPartBufferFound(part, 1);
        lrsPartBufferCol(part, lrgElementCol(d));
        lrsPartBufferRow(part, lrgElementRow(d));
        // As in lrChooseSites, the buffer becomes a load of the driver, here at the driver's own
        // position.
        lrAppendPartElement(unbuffered, lrNewElement(lrgElementCol(d), lrgElementRow(d), lr0Port, 1));
    } else {
        // Without room the sinks return to the driver. The empty part is then dropped, so the
        // implementing step finds nothing to build.
        lrMovePartElements(part, unbuffered);
    }
    lrDropEmptyParts(scheme);
}

uint16_t lrImplementDriverCell(uint32_t scheme, bool write)
{
    uint32_t net = lrgSchemeNet(scheme);
    bool shared = lrtNetHasSharedFfSinks(net);
    uint16_t bin = lrNewBufferedBin(net);
    uint16_t count = 0;
    for (uint32_t part : lrBufferedParts(scheme)) {
        uint16_t cell = lrqGridCell(lrgPartBufferCol(part), lrgPartBufferRow(part));
        uint32_t bufNet = lr0Net, buffer = lr0Block;
        lrInsertDriverCellBuffer(net, cell, &bufNet, &buffer, write);
        // A failed insertion is an error here and not a reason to skip the part, because the
        // placement has already checked the room in the cell.
        lrSchAssert(lrtBlockExists(buffer), "lrtBlockExists(buffer)");
        lrSchAssert(lrtNetExists(bufNet), "lrtNetExists(bufNet)");
        for (uint32_t e : lrPartElements(part)) {
            uint32_t port = lrgElementPort(e);
            // Skips elements without a port and sinks that already left the net with an earlier
            // one.
            if (!lrtPortExists(port) || lroNetPort(port) != net) continue;
            if (!lrtBinExists(lroBinPort(port))) lrInsertBinPort(bin, port);
            lrMoveSinksToBuffer(port, net, bufNet, shared, buffer, write);
        }
        lrFinishBufferNet(scheme, bufNet);
        /* the new output is reached through the driver block's own arcs;
           the arcs to its other outputs exist already */
        for (uint32_t o = lrfNetOutPort(bufNet); lrtPortExists(o); o = lrnNetOutPort(o)) {
            for (uint32_t i = lrfBlockInPort(buffer); lrtPortExists(i); i = lrnBlockInPort(i)) {
                uint32_t on = lroNetPort(i);
                // Inputs tied to the fixed nets carry no signal, so they get no trail to the new
                // output.
                if (on == lrGndNet || on == lrVccNet || !lrtPortsHaveTrail(i, o)) continue;
                lrNewTrail(i, o, lrPortTypeTrailDelay(lrgPortType(i), lrgPortType(o)));
            }
            // The trails to the sinks use the delay that lrFinishBufferNet has just stored, so
            // this must come after that call.
            for (uint32_t s = lrfNetInPort(bufNet); lrtPortExists(s); s = lrnNetInPort(s))
                lrNewTrail(o, s, lrgNetDelay(bufNet));
        }
        count++;
    }
    if (count > 0) {
        lrsNetDelay(net, lrNetDelayEstimate(net));
        lrSetNetTrailDelays(net);
    }
    return count;
}

uint16_t lrDriverCellScheme(uint32_t net, uint16_t heap, bool write)
{
    if (lrNetNumSinkBlocks(net) < 2) return 0;
    uint32_t scheme = lrBuildScheme(net, heap);
    // The gain test inside the split decides whether anything is buffered, and no second cost
    // comparison follows. When no part is made or the cell has no room, the implementing step
    // returns 0.
    lrDriverCellSplit(scheme);
    lrDriverCellPlacement(scheme);
    uint16_t count = lrImplementDriverCell(scheme, write);
    lrReleaseScheme(scheme);
    return count;
}
