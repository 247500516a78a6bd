/*
** cfwindows.cpp -- placement windows and modules (cfwindows.h).
*/
#include "cf/cfwindows.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "cf/cfread.h"
#include "db/dblookup.h"
#include "db/dbnames.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "dd/ddrutil.h"

// Maps logic cells to 8-bit grid positions and answers every window question with inclusive
// rectangle tests on them. A window statement arrives as two cell-name symbols; the names are
// looked up, cfCornerRect orders the corners, and the result is compared with the Wind and
// OverLappedArea lists in dbMainBlock. All coordinates come from cfLogicCellCoordinate, which ends
// the program for a cell that is not a logic cell. cfCheckWindow therefore has to accept a pair of
// corners before cfFindWindow, cfWindowOverlapsExisting or cfWindowMakesThreeOverlap is given
// them.
#define CF_CHAN_HORIZONTAL 2 /* Chan.Orientation of a horizontal channel */

// The null symbol becomes an empty string, so callers can compare, look up and print names without
// testing for it.
static std::string cfText(uint32_t sym) { return sym == db0Sym ? std::string() : std::string(dbSymText(sym)); }

static bool cfIsLogicCell(uint16_t cell)
{
    // The order matters: the Mcell is asked for only when the cell exists, and its type only when
    // the Mcell exists.
    return cell != db0Cell && dboMcellCell(cell) != db0Mcell && dbgMcellType(dboMcellCell(cell)) == DB_MCELL_LOGIC;
}

/* The horizontal bundle of a logic cell of families 1 to 6. */
static uint32_t cfLogicCellBund(uint16_t cell)
{
    uint32_t wire = db0Wire;
    // The walk stops at the first port that has a wire, and that wire alone decides the position
    // of the cell.
    for (uint32_t p = dbfCellPort(cell); p != db0Port && wire == db0Wire; p = dbnCellPort(p)) wire = dboWirePort(p);
    uint32_t bund = wire == db0Wire ? db0Bund : dboBundWire(wire);
    // A cell with no wired port also ends up here, since the bundle stays db0Bund when no wire was
    // found.
    if (bund == db0Bund) utAssert(UT_FILE, (uint16_t)__LINE__, "dbtBundExists(bund)");
    uint16_t chan = dboChanBund(bund);
    // The caller reads X along the channel and Y from the channel's number, which is right only
    // for a horizontal channel.
    if (chan == db0Chan || dbgChanOrientation(chan) != CF_CHAN_HORIZONTAL)
        utAssert(UT_FILE, (uint16_t)__LINE__, "dbtHBundExists(bund)");
    return bund;
}

static uint8_t cfLogicCellCoordinate(uint16_t cell, bool x)
{
    const char *function = x ? "cfGetLogicCellX" : "cfGetLogicCellY";
    // A null cell has no name to fetch, so the message shows an empty one.
    if (!cfIsLogicCell(cell))
        utExit("%s: The cell %s is not logic cell", function,
               cell == db0Cell ? "" : cfText(dbgCellNameSym(cell)).c_str());
    uint32_t family = dbgPartFamilyType(dbPart);
    if (family >= 1 && family <= 6) {
        uint32_t bund = cfLogicCellBund(cell);
        // Two neighbouring channel numbers share one Y: 6 and 7 both give 3. X keeps the low 8
        // bits of the start index.
        return x ? (uint8_t)(dbgBundStartIndex(bund) & 0xFF) : (uint8_t)(dbgChanNumber(dboChanBund(bund)) >> 1);
    }
    if (family == 7) {
        /* a part without logic columns would divide by zero: one column */
        uint32_t columns = std::max<uint32_t>(dbgPartNumLCol(dbPart), 1);
        // Cells are numbered row by row from 0 while coordinates start at 1: with 10 columns,
        // index 23 gives X 4 and Y 3.
        uint32_t index = dbgCellIndex(cell);
        return (uint8_t)(x ? index % columns + 1 : index / columns + 1);
    }
    utExit("%s: Family not supported", function);
}

uint8_t cfGetLogicCellX(uint16_t cell) { return cfLogicCellCoordinate(cell, true); }
uint8_t cfGetLogicCellY(uint16_t cell) { return cfLogicCellCoordinate(cell, false); }

void cfCornerRect(uint16_t cell1, uint16_t cell2, uint8_t *x1, uint8_t *y1, uint8_t *x2, uint8_t *y2)
{
    // Each axis is ordered on its own, so any two opposite corners will do: (5,7) and (3,2) give X
    // 3 to 5 and Y 2 to 7.
    uint8_t ax = cfGetLogicCellX(cell1), ay = cfGetLogicCellY(cell1);
    uint8_t bx = cfGetLogicCellX(cell2), by = cfGetLogicCellY(cell2);
    *x1 = std::min(ax, bx);
    *x2 = std::max(ax, bx);
    *y1 = std::min(ay, by);
    *y2 = std::max(ay, by);
}

/* ---- checks ---- */

bool cfCheckWindow(uint32_t cell1Sym, uint32_t cell2Sym)
{
    std::string n1 = cfText(cell1Sym), n2 = cfText(cell2Sym);
    uint16_t c1 = dbqCellName(n1.c_str()), c2 = dbqCellName(n2.c_str());
    /* a corner that is no logic cell is refused here rather than ending the program */
    if (!cfIsLogicCell(c1) || !cfIsLogicCell(c2)) {
        utWarning("window (%s, %s) is invalid, will be ignored", n1.c_str(), n2.c_str());
        return false;
    }
    uint8_t x1, y1, x2, y2;
    cfCornerRect(c1, c2, &x1, &y1, &x2, &y2);
    // The limits are signed so that a part with no channels gives -1 and refuses every window
    // instead of wrapping round.
    int32_t maxX = (int32_t)dbgPartNumVChan(dbPart) - 1;
    // Two horizontal channels make one Y, rounded up: 9 channels give a highest Y of 4, 8 channels
    // give 3.
    int32_t maxY = ((int32_t)dbgPartNumHChan(dbPart) + 1) / 2 - 1;
    // Testing the upper corner is enough, because cfCornerRect has made it the larger one on both
    // axes.
    if (x2 > maxX || y2 > maxY) {
        utWarning("window (%s, %s) is invalid, will be ignored", n1.c_str(), n2.c_str());
        return false;
    }
    return true;
}

bool cfGateHasPrefix(uint16_t gate, uint32_t nameSym)
{
    std::string gateName = cfText(dbgGateNameSym(gate)), prefix = cfText(nameSym);
    // The test is on plain characters, so U1 also takes in U12. An empty name matches every gate,
    // and a gate name shorter than the prefix does not match.
    return gateName.compare(0, prefix.size(), prefix) == 0 && gateName.size() >= prefix.size();
}

bool cfCheckModule(uint32_t moduleSym)
{
    std::string name = cfText(moduleSym);
    // The all-gates names return at once, before the gate search and the search for an existing
    // module.
    if (name == CF_ALL_GATES || name == CF_ALL_GATES_LOWER) return true;
    bool matched = false;
    for (uint16_t g = dbMainBlock.GateFirst; g != db0Gate && !matched; g = dbnGate_(g))
        matched = cfGateHasPrefix(g, moduleSym);
    if (!matched) utWarning(" Module %s not exists, it will be ignored ", name.c_str());
    // Whole names are compared here, not prefixes, so modules U1 and U12 can both exist. The
    // search also runs for a name that matched no gate, which can then draw both warnings.
    for (uint32_t m = dbMainBlock.ModuleFirst; m != db0Module; m = dbnModule_(m))
        if (cfText(dbgModuleNameSym(m)) == name) {
            utWarning(" Module %s already exists, new window will be ignored ", name.c_str());
            return false;
        }
    return matched;
}

/* ---- windows ---- */

uint32_t cfFindWindow(uint32_t, uint32_t cell1Sym, uint32_t cell2Sym)
{
    uint16_t c1 = dbqCellName(cfText(cell1Sym).c_str()), c2 = dbqCellName(cfText(cell2Sym).c_str());
    uint8_t x1, y1, x2, y2;
    cfCornerRect(c1, c2, &x1, &y1, &x2, &y2);
    // Stored and new corners are both in order, so a window is found whichever way round, or from
    // whichever diagonal, its corners were written.
    for (uint32_t w = dbMainBlock.WindFirst; w != db0Wind; w = dbnWind_(w))
        if (dbgWindX1(w) == x1 && dbgWindY1(w) == y1 && dbgWindX2(w) == x2 && dbgWindY2(w) == y2) return w;
    return db0Wind;
}

bool cfRectOverlapsWindow(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint32_t wind)
{
    uint8_t wx1 = dbgWindX1(wind), wy1 = dbgWindY1(wind), wx2 = dbgWindX2(wind), wy2 = dbgWindY2(wind);
    // Equal rectangles do not count as overlapping, because modules over the same rectangle share
    // one window.
    if (x1 == wx1 && y1 == wy1 && x2 == wx2 && y2 == wy2) return false;
    // Bounds are inclusive: columns 1 to 4 and 4 to 6 meet at 4 (4 <= 4), while 1 to 3 and 4 to 6
    // do not (4 <= 3 fails).
    return std::max(x1, wx1) <= std::min(x2, wx2) && std::max(y1, wy1) <= std::min(y2, wy2);
}

// Meant to run once for each window as it is added: nothing here looks for an area already
// recorded, so a second call, or a call for both windows of a pair, records the pair again.
void cfAddOverlappedAreas(uint32_t wind)
{
    uint8_t x1 = dbgWindX1(wind), y1 = dbgWindY1(wind), x2 = dbgWindX2(wind), y2 = dbgWindY2(wind);
    for (uint32_t w = dbMainBlock.WindFirst; w != db0Wind; w = dbnWind_(w)) {
        if (w == wind || !cfRectOverlapsWindow(x1, y1, x2, y2, w)) continue;
        uint32_t a = dbcOverLappedAreaFreeFirst();
        uint8_t ax1 = std::max(x1, dbgWindX1(w)), ay1 = std::max(y1, dbgWindY1(w));
        uint8_t ax2 = std::min(x2, dbgWindX2(w)), ay2 = std::min(y2, dbgWindY2(w));
        dbsOverLappedAreaX1(a, ax1);
        dbsOverLappedAreaY1(a, ay1);
        dbsOverLappedAreaX2(a, ax2);
        dbsOverLappedAreaY2(a, ay2);
        // Both ends count, so 3 to 5 by 2 to 7 is 3 * 6 = 18 positions. The size fits 16 bits:
        // only two equal windows could share the full 256 by 256 grid, and equal ones were skipped
        // above.
        dbsOverLappedAreaSize(a, (uint16_t)((ax2 - ax1 + 1) * (ay2 - ay1 + 1)));
        dbsOverLappedAreaWind1(a, (uint16_t)wind);
        dbsOverLappedAreaWind2(a, (uint16_t)w);
    }
}

/* ---- queries ---- */

static bool cfInRect(uint8_t x, uint8_t y, uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2)
{
    return x >= x1 && x <= x2 && y >= y1 && y <= y2;
}

// The caller must pass a logic cell; any other ends the program while its coordinates are worked
// out.
bool cfCellInWindow(uint16_t cell, uint32_t wind)
{
    return cfInRect(cfGetLogicCellX(cell), cfGetLogicCellY(cell), dbgWindX1(wind), dbgWindY1(wind),
                    dbgWindX2(wind), dbgWindY2(wind));
}

bool cfCellInOverlappedArea(uint16_t cell)
{
    uint8_t x = cfGetLogicCellX(cell), y = cfGetLogicCellY(cell);
    for (uint32_t a = dbMainBlock.OverLappedAreaFirst; a != db0OverLappedArea; a = dbnOverLappedArea_(a))
        if (cfInRect(x, y, dbgOverLappedAreaX1(a), dbgOverLappedAreaY1(a), dbgOverLappedAreaX2(a),
                     dbgOverLappedAreaY2(a)))
            return true;
    return false;
}

bool cfAreaInWindow(uint32_t area, uint32_t wind)
{
    // The area must lie wholly inside; one that fills the window exactly counts as inside.
    return dbgOverLappedAreaX1(area) >= dbgWindX1(wind) && dbgOverLappedAreaX2(area) <= dbgWindX2(wind) &&
           dbgOverLappedAreaY1(area) >= dbgWindY1(wind) && dbgOverLappedAreaY2(area) <= dbgWindY2(wind);
}

static std::string cfCellText(uint16_t cell)
{
    return cell == db0Cell ? std::string() : cfText(dbgCellNameSym(cell));
}

bool cfWindowOverlapsExisting(uint32_t cell1Sym, uint32_t cell2Sym)
{
    uint16_t c1 = dbqCellName(cfText(cell1Sym).c_str()), c2 = dbqCellName(cfText(cell2Sym).c_str());
    uint8_t x1, y1, x2, y2;
    cfCornerRect(c1, c2, &x1, &y1, &x2, &y2);
    for (uint32_t w = dbMainBlock.WindFirst; w != db0Wind; w = dbnWind_(w)) {
        // Only the first overlapping window is reported. A window with the very same rectangle
        // passes, as it can be shared.
        if (!cfRectOverlapsWindow(x1, y1, x2, y2, w)) continue;
        cfWarning(2, "Window(%s %s)specified in constraint file is overlapping with window(%s %s). Please correct it.",
                  cfText(cell1Sym).c_str(), cfText(cell2Sym).c_str(), cfCellText(dbgWindCell1(w)).c_str(),
                  cfCellText(dbgWindCell2(w)).c_str());
        return true;
    }
    return false;
}

bool cfWindowMakesThreeOverlap(uint32_t cell1Sym, uint32_t cell2Sym)
{
    std::string n1 = cfText(cell1Sym), n2 = cfText(cell2Sym);
    uint16_t c1 = dbqCellName(n1.c_str()), c2 = dbqCellName(n2.c_str());
    uint8_t x1, y1, x2, y2;
    cfCornerRect(c1, c2, &x1, &y1, &x2, &y2);
    // The test goes by cells rather than by rectangles, so three windows meeting only where no
    // logic cell sits are accepted.
    for (uint16_t cell = dbMainBlock.CellFirst; cell != db0Cell; cell = dbnCell_(cell)) {
        // Other cells have no coordinates, and asking for them would end the program.
        if (!cfIsLogicCell(cell)) continue;
        uint8_t x = cfGetLogicCellX(cell), y = cfGetLogicCellY(cell);
        // The new rectangle is not in the window list yet, so it is counted here; the list adds
        // the rest.
        uint32_t count = cfInRect(x, y, x1, y1, x2, y2) ? 1 : 0, first = db0Wind, second = db0Wind;
        for (uint32_t w = dbMainBlock.WindFirst; w != db0Wind; w = dbnWind_(w)) {
            if (!cfInRect(x, y, dbgWindX1(w), dbgWindY1(w), dbgWindX2(w), dbgWindY2(w))) continue;
            count++;
            if (first == db0Wind) first = w;
            else if (second == db0Wind) second = w;
        }
        // The new rectangle and one window give 2 and pass; with a second window the count is 3
        // and the statement is refused.
        if (count <= 2 || second == db0Wind) continue;
        cfWarning(2,
                  "Window(%s %s)specified in constraint file makethree windows overlapping, the other two are "
                  "window(%s %s) and window(%s,%s).Window(%s %s) will be ignor.",
                  n1.c_str(), n2.c_str(), cfCellText(dbgWindCell1(first)).c_str(),
                  cfCellText(dbgWindCell2(first)).c_str(), cfCellText(dbgWindCell1(second)).c_str(),
                  cfCellText(dbgWindCell2(second)).c_str(), n1.c_str(), n2.c_str());
        return true;
    }
    return false;
}

void cfLogModuleWindows(void)
{
    for (uint32_t m = dbMainBlock.ModuleFirst; m != db0Module; m = dbnModule_(m)) {
        std::string name = cfText(dbgModuleNameSym(m));
        uint32_t w = dboWindModule(m);
        // A module may have no window; it then gets only a debug line, as there are no corners to
        // print.
        if (w == db0Wind) utLogDebug("cf:window based placer mod name= %s    window not exists\n", name.c_str());
        else
            utStatus("cf:window based placer mod name %s window %u(%s %s)", name.c_str(), (unsigned)w,
                     cfCellText(dbgWindCell1(w)).c_str(), cfCellText(dbgWindCell2(w)).c_str());
    }
}
