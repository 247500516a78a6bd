/*
** euzebarea.cpp -- the automatic choice of a new block's cells
** (euzebarea.h).
*/
#include "eu/euzebarea.h"

#include <cstdio>

#include "db/dbclasses.h"
#include "db/dblookup.h"
#include "db/dbnames.h"
#include "db/dbquery.h"
#include "db/dbregister.h"
#include "db/dbresource.h"
#include "db/dbtables.h"
#include "dd/ddrutil.h"
#include "dm/dmtools.h"
#include "eu/euddr.h"
#include "eu/eutools.h"
#include "ls/lssave.h"
#include "ls/lszebarea.h"

// Chooses the cells of a new embedded block near the pads already in its area, replacing any
// earlier choice. euSelectZebArea drives two passes: needs counted from the design's gates size a
// first area, the logic optimizer runs, and the cells used inside that area size the final one.
// The steps hand data on through euAreaNeeds, the row search's cursor and the cells' BlankZone
// marks, so their order matters. A failing step leaves by utLongjmp, and euSelectZebArea then
// clears the marks and undoes the optimizer. The outcome is kept as area records, from which the
// chip database's areas are built.
#define EU_TORBEL_FOLDER_SIZE 512 /* characters of the design tool's folder */

euAreaNeed euAreaNeeds = {0, 0, 0, 0};
uint32_t euLogicCursorRow = 1, euLogicCursorCol = 1;

// Gives 0 for no cell and for a cell without a master cell; 0 is none of the kinds taken, so
// callers need no check of their own.
static uint32_t euCellType(uint16_t cell)
{
    uint16_t mcell = cell != db0Cell ? dboMcellCell(cell) : db0Mcell;
    return mcell != db0Mcell ? dbgMcellType(mcell) : 0;
}

static bool euIsPllType(uint32_t type) { return type == DB_MCELL_PLL || type == DB_MCELL_PLL2; }

/* The kinds of cell the selection takes. */
static bool euIsAreaKind(uint32_t type)
{
    return type == DB_MCELL_LOGIC || type == DB_MCELL_RAM || euIsPllType(type) || type == DB_MCELL_MULVANE;
}

static bool euInside(uint16_t cell) { return dbgCellBlankZone(cell) == 0; }

// The tests against EU_QUADRANT_NONE keep a missing q2 (-1) from matching a cell whose own
// quadrant comes back as -1.
static bool euInQuadrants(uint16_t cell, int32_t q1, int32_t q2)
{
    int32_t q = dbgCellQuadrant(cell);
    return (q1 != EU_QUADRANT_NONE && q == q1) || (q2 != EU_QUADRANT_NONE && q == q2);
}

static void euUndoOptimizer(void) { fwUndoTool(dbqToolOfType(DB_TOOL_LOGIC_OPTIMIZER)); }

/* The need count a cell of the type adds to; null for a kind not taken. */
static uint32_t *euNeedOf(uint32_t type)
{
    if (type == DB_MCELL_LOGIC) return &euAreaNeeds.Logic;
    if (type == DB_MCELL_RAM) return &euAreaNeeds.Ram;
    // Both PLL types add to one count, which euSelectAreaCells spends on one of the two, chosen by
    // the part.
    if (euIsPllType(type)) return &euAreaNeeds.Pll;
    if (type == DB_MCELL_MULVANE) return &euAreaNeeds.Mulvane;
    return nullptr;
}

/* "torbel.ini" in the design tool's folder (key "ini-path" of section "torbel" of the profile). */
static void euToolIniPath(char *path, size_t size)
{
    char folder[EU_TORBEL_FOLDER_SIZE + 1];
    utGetProfileString("torbel", "ini-path", "", folder, sizeof folder);
    utSnprintf(path, size, "%s\\torbel.ini", folder);
}

/* ---- the selection ---- */

bool euZebAreaSelected(void)
{
    for (uint32_t a = euZebUIBlock.ZebAreaFirst; a != eu0ZebArea; a = eunZebArea_(a))
        if (euIsAreaKind(eugZebAreaMcellType(a))) return true;
    return false;
}

// UT_PROTECT gives false when a step left by utLongjmp, and only then does the cleanup at the end
// run. selected is set last, so true means that the steps all ran through.
bool euSelectZebArea(void)
{
    euLogicCursorRow = euLogicCursorCol = 1;
    bool selected = false;
    bool finished = UT_PROTECT([&] {
        // The return on a no leaves just the lambda: finished is true, selected is still false,
        // and no mark or record has been touched.
        if (euZebAreaSelected() &&
            !utMessageYesNo("Zeb area is already selected, saving will delete the previous selection\nDo you want "
                            "to continue?"))
            return;
        // The old marks go first, since the searches take only cells outside the area and would
        // pass over those of the earlier selection.
        euClearAreaMarks();
        euUndoOptimizer();
        euDeleteCellAreas();
        euCountDesignGates();
        euSelectAreaCells();
        euRunLogicOptimizer();
        // Must come before the marks are cleared and the optimizer is undone, because it counts
        // cells that are both inside the area and in use.
        euCountAreaCells();
        euClearAreaMarks();
        euUndoOptimizer();
        // The first pass may have moved the cursor forward; starting there, the second would miss
        // the earlier cells, which are free again.
        euLogicCursorRow = euLogicCursorCol = 1;
        euSelectAreaCells();
        euCollectAreaCells();
        fwClearZebAreas();
        euBuildAreas();
        utWarning("Zeb Area Selected");
        selected = true;
    });
    if (finished) return selected;
    euClearAreaMarks();
    euUndoOptimizer();
    return false;
}

void euClearAreaMarks(void)
{
    for (uint16_t cell = dbMainBlock.CellFirst; cell != db0Cell; cell = dbnCell_(cell)) {
        uint32_t type = euCellType(cell);
        if (euInside(cell) && euIsAreaKind(type)) fwMarkZebAreaCells(type, cell, cell, 0);
    }
}

void euDeleteCellAreas(void)
{
    uint32_t a = euZebUIBlock.ZebAreaFirst;
    while (a != eu0ZebArea) {
        // Read before the record may be destroyed, because the link goes with it.
        uint32_t next = eunZebArea_(a);
        if (eugZebAreaMcellType(a) != DB_MCELL_BIDIR) euDestroyZebArea(a);
        a = next;
    }
}

// Goes by the type of each gate's master cell, so no placement is needed, and counts one cell per
// gate: 120 logic gates ask for 120 logic cells. User-fixed gates are left out, in step with the
// logic and RAM searches, which refuse cells holding such gates.
void euCountDesignGates(void)
{
    euAreaNeeds = {0, 0, 0, 0};
    for (uint16_t gate = dbMainBlock.GateFirst; gate != db0Gate; gate = dbnGate_(gate)) {
        if (dbgGateUserFixed(gate)) continue;
        uint16_t mgate = dboMgateGate(gate);
        uint16_t mcell = mgate != db0Mgate ? dboMcellMgate(mgate) : db0Mcell;
        uint32_t *need = mcell != db0Mcell ? euNeedOf(dbgMcellType(mcell)) : nullptr;
        if (need) (*need)++;
    }
}

// Each pad cell with a pin inside the area votes for its quadrant, and the two fullest become q1
// and q2. Counts of 3, 0, 5, 1 give q1 = 2 and q2 = 0, and the lone pad in quadrant 3 has no say.
// With pads in a single quadrant, q2 is EU_QUADRANT_NONE and the choice rests on q1.
void euSelectAreaCells(void)
{
    uint32_t counts[4] = {0, 0, 0, 0};
    for (uint16_t cell = dbMainBlock.CellFirst; cell != db0Cell; cell = dbnCell_(cell)) {
        if (dboPinICell(cell) == db0Pin || !euInside(cell) || euCellType(cell) != DB_MCELL_BIDIR) continue;
        int32_t q = dbgCellQuadrant(cell);
        if (q >= 0 && q <= 3) counts[q]++;
    }
    bool taken[4] = {false, false, false, false};
    int32_t q1 = euTakeFullestQuadrant(counts, taken);
    int32_t q2 = euTakeFullestQuadrant(counts, taken);
    // Quadrants 0 and 3, like 1 and 2, are diagonal: counts of 4, 0, 0, 2 end here. With no pads
    // q1 is -1, which fits none of the pairs, and the next test reports it.
    if ((q1 == 0 && q2 == 3) || (q1 == 3 && q2 == 0) || (q1 == 1 && q2 == 2) || (q1 == 2 && q2 == 1)) {
        utWarning("Invalid I/O Cells selection in Zeb Area");
        utLongjmp();
    }
    if (q1 == EU_QUADRANT_NONE) {
        utWarning("BIDIR Cells not selected in Zeb Area");
        utLongjmp();
    }
    euMarkAreaCells(DB_MCELL_LOGIC, q1, q2);
    euMarkAreaCells(DB_MCELL_RAM, q1, q2);
    euMarkAreaCells(euPartIsMips2() ? DB_MCELL_PLL2 : DB_MCELL_PLL, q1, q2);
    euMarkAreaCells(DB_MCELL_MULVANE, q1, q2);
}

void euRunLogicOptimizer(void)
{
    if (!euOptimize()) utLongjmp();
}

// The margin is added in whole cells, rounded down: 33 logic cells at 10 percent give 33 + 330 /
// 100 = 36. RAM, PLL and MULVANE needs stay as counted.
void euCountAreaCells(void)
{
    euAreaNeeds = {0, 0, 0, 0};
    for (uint16_t cell = dbMainBlock.CellFirst; cell != db0Cell; cell = dbnCell_(cell)) {
        if (!euInside(cell) || !lsIsCellUsed(cell)) continue;
        uint32_t *need = euNeedOf(euCellType(cell));
        if (need) (*need)++;
    }
    // The folder takes at most 512 characters, the file name with its backslash 11 and the
    // terminator 1: 524 of the 528 bytes.
    char path[EU_TORBEL_FOLDER_SIZE + 16];
    euToolIniPath(path, sizeof path);
    uint32_t percent = utGetPrivateProfileInt("FirmZeb", "AutoSelection", 0, path);
    uint32_t logic = euAreaNeeds.Logic + euAreaNeeds.Logic * percent / 100;
    // The limit is the whole part, not the cells free near the pads; a shortage there only ends
    // euMarkAreaCells early.
    if (logic > euLogicCellCount()) {
        utWarning("Auto selection value exceeds the maximum logic cells");
        utWritePrivateProfileString("FirmZeb", "AutoSelection", "0", path);
        logic = euAreaNeeds.Logic;
    }
    euAreaNeeds.Logic = logic;
}

// The new records join the pad records that euDeleteCellAreas kept, so euBuildAreas goes through
// both.
void euCollectAreaCells(void)
{
    for (uint16_t cell = dbMainBlock.CellFirst; cell != db0Cell; cell = dbnCell_(cell)) {
        uint32_t type = euCellType(cell);
        if (!euInside(cell) || !euIsAreaKind(type)) continue;
        uint16_t begin = euIsPllType(type) ? euqPLLGroupClockPadCell(cell) : cell;
        /* a PLL group without a clock pad names no cell: an area of none would mark nothing real */
        if (begin == db0Cell) continue;
        uint32_t area = euNewZebAreaFreeFirst();
        eusZebAreaMcellType(area, type);
        eusZebAreaBeginCell(area, begin);
        eusZebAreaEndCell(area, begin);
    }
}

void euBuildAreas(void)
{
    for (uint32_t a = euZebUIBlock.ZebAreaFirst; a != eu0ZebArea; a = eunZebArea_(a))
        fwBuildZebArea(eugZebAreaMcellType(a), eugZebAreaBeginCell(a), eugZebAreaEndCell(a));
}

/* ---- supporting operations ---- */

int32_t euTakeFullestQuadrant(const uint32_t counts[4], bool taken[4])
{
    int32_t best = EU_QUADRANT_NONE;
    // The strict comparison settles ties. Counts of 5, 2, 5, 0 give 0, then 2, then 1 over three
    // calls with the same taken array, and a fourth gives EU_QUADRANT_NONE.
    for (int32_t q = 0; q < 4; q++)
        if (counts[q] > 0 && !taken[q] && (best == EU_QUADRANT_NONE || counts[q] > counts[best])) best = q;
    if (best != EU_QUADRANT_NONE) taken[best] = true;
    return best;
}

/* The logic search of the quadrant pair. */
static uint16_t euFindLogicCell(int32_t q1, int32_t q2)
{
    // Quadrants 0 and 1, alone or together, search from the bottom; 2, alone or with 0, goes by
    // columns; 3, alone or with 1 or 2, falls through to the rows, the one search that uses the
    // cursor.
    bool fromBottom = (q1 == 0 && q2 == 1) || (q1 == 1 && q2 == 0) || (q1 == 1 && q2 == EU_QUADRANT_NONE) ||
                      (q1 == 0 && q2 == EU_QUADRANT_NONE);
    bool byColumns = (q1 == 0 && q2 == 2) || (q1 == 2 && q2 == 0) || (q1 == 2 && q2 == EU_QUADRANT_NONE);
    if (fromBottom) return euFindLogicCellFromBottom(q1, q2);
    if (byColumns) return euFindLogicCellByColumns(q1, q2);
    return euFindLogicCellByRows(q1, q2);
}

// Each mark puts its cell inside the area, so the next search skips it and moves on. A need that
// cannot be met raises no warning: with 40 logic cells wanted and 30 candidates, 30 are marked.
void euMarkAreaCells(uint32_t mcellType, int32_t q1, int32_t q2)
{
    uint32_t *need = euNeedOf(mcellType);
    uint32_t count = need ? *need : 0;
    for (uint32_t i = 0; i < count; i++) {
        uint16_t cell = mcellType == DB_MCELL_LOGIC ? euFindLogicCell(q1, q2) : euFindAreaCell(mcellType, q1, q2);
        if (cell == db0Cell) return;
        fwMarkZebAreaCells(mcellType, cell, cell, 1);
    }
}

uint16_t euFindAreaCell(uint32_t mcellType, int32_t q1, int32_t q2)
{
    for (uint16_t cell = dbMainBlock.CellFirst; cell != db0Cell; cell = dbnCell_(cell)) {
        if (euCellType(cell) != mcellType || euInside(cell)) continue;
        if (euIsPllType(mcellType)) {
            if (dbfCellGate(cell) != db0Gate) return cell;
            continue;
        }
        if (euInQuadrants(cell, q1, q2) && !euCellHasFixedGate(cell)) return cell;
    }
    return db0Cell;
}

bool euCellHasFixedGate(uint16_t cell)
{
    for (uint16_t g = dbfCellGate(cell); g != db0Gate; g = dbnCellGate(g))
        if (dbgGateUserFixed(g)) return true;
    return false;
}

/* The cell at row r, column k of the logic grid (both from 1); none for an empty position. */
static uint16_t euGridCell(uint32_t row, uint32_t col)
{
    if (dbIndexedLCells == nullptr) return db0Cell;
    // Row by row, counted from 0: with 20 columns, row 3, column 5 is entry 2 * 20 + 4 = 44. Row
    // and column must be at least 1, or the unsigned subtraction wraps.
    return dbIndexedLCells[(row - 1) * dbgPartNumLCol(dbPart) + (col - 1)];
}

static bool euIsLogicCandidate(uint16_t cell, int32_t q1, int32_t q2)
{
    return !euInside(cell) && !euCellHasFixedGate(cell) && euInQuadrants(cell, q1, q2);
}

uint16_t euFindLogicCellFromBottom(int32_t q1, int32_t q2)
{
    uint32_t rows = dbgPartNumLRow(dbPart), cols = dbgPartNumLCol(dbPart);
    // With 20 rows the walk covers rows 20 down to 10. Keeping last at 1 or more makes the
    // unsigned r stop at 0 instead of wrapping.
    uint32_t last = rows / 2 > 0 ? rows / 2 : 1;
    for (uint32_t r = rows; r >= last && r >= 1; r--)
        for (uint32_t k = cols; k >= 1; k--) {
            uint16_t cell = euGridCell(r, k);
            // An empty position ends this row only; the walk goes on with the next lower row
            // number.
            if (cell == db0Cell) break;
            if (euIsLogicCandidate(cell, q1, q2)) return cell;
        }
    return db0Cell;
}

uint16_t euFindLogicCellByColumns(int32_t q1, int32_t q2)
{
    uint32_t rows = dbgPartNumLRow(dbPart), cols = dbgPartNumLCol(dbPart);
    for (uint32_t k = cols; k >= 1; k--)
        for (uint32_t r = 1; r <= rows; r++) {
            uint16_t cell = euGridCell(r, k);
            if (cell == db0Cell) break;
            if (euIsLogicCandidate(cell, q1, q2)) return cell;
        }
    return db0Cell;
}

uint16_t euFindLogicCellByRows(int32_t q1, int32_t q2)
{
    uint32_t rows = dbgPartNumLRow(dbPart), cols = dbgPartNumLCol(dbPart);
    for (uint32_t r = euLogicCursorRow; r <= rows; r++)
        for (uint32_t k = r == euLogicCursorRow ? euLogicCursorCol : 1; k <= cols; k++) {
            uint16_t cell = euGridCell(r, k);
            if (cell == db0Cell) break;
            if (!euIsLogicCandidate(cell, q1, q2)) continue;
            // The cursor rests on the found cell, not after it: once marked, that cell is no
            // candidate and the next search steps past it. A search that finds nothing leaves the
            // cursor alone.
            euLogicCursorRow = r;
            euLogicCursorCol = k;
            return cell;
        }
    return db0Cell;
}

bool euPartIsMips2(void) { return dbgPartType(dbPart) == 28; }

uint32_t euLogicCellCount(void) { return (uint32_t)dbgPartNumLRow(dbPart) * dbgPartNumLCol(dbPart); }

// A cell outside any group and a group without a clock pad both give db0Cell, so the caller must
// test the result.
uint16_t euqPLLGroupClockPadCell(uint16_t cell)
{
    uint32_t group = dboPLLGroupCell(cell);
    if (group == db0PLLGroup) return db0Cell;
    for (uint16_t c = dbfPLLGroupCell(group); c != db0Cell; c = dbnPLLGroupCell(c))
        if (dbtCellIsPLLClockPad(c)) return c;
    return db0Cell;
}
