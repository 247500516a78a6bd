/*
** dbindex.cpp -- direct-lookup arrays, channel and track numbering, and the
** geometry of cells, ports, wires, channels and bundles.
*/
#include "db/dbindex.h"

#include <algorithm>
#include <vector>

#include "db/dbhash.h"
#include "db/dbmain.h"
#include "db/dbmports.h"
#include "db/dbnames.h"
#include "db/dbpredicates.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "dd/ddmem.h"
#include "dd/ddrutil.h"

// Builds the arrays that turn a type, pad number, grid position, port slot or channel number into
// a record id, and derives geometry from record fields. A builder releases its old array,
// allocates one filled with none and fills it from a record list. Order matters: master ports fix
// the slot widths from which cells get their first port index, ports need both, and bundle ranges
// need the channel arrays. The point, box and end-point getters share one scratch record of each
// kind, so a result lasts until the next call of that kind.
uint16_t dbNumMVCells = 0;
uint32_t dbNumIndexedICells = 0;
uint32_t dbNumIndexedPorts = 0;
uint32_t dbNumIndexedHChans = 0;
uint32_t dbNumIndexedVChans = 0;

/*
** Array helpers.  A release that the tracked allocator refuses, and an
** allocation that fails, end the program with the array's own text.
*/
template <typename T>
static void releaseArray(T *&array, const char *message)
{
    if (array == nullptr) return;
    if (!utFree(array, UT_HERE)) utExit("%s", message);
    // Cleared so that a second release returns early instead of freeing the same block again.
    array = nullptr;
}

template <typename T>
static T *allocNoneArray(uint32_t count, const char *message)
{
    // Worked out in 64 bits, so that a large count cannot wrap round to a small allocation.
    uint64_t bytes = (uint64_t)count * sizeof(T);
    T *array = bytes < 0xFFFFFFFFu ? (T *)utMalloc((uint32_t)bytes, UT_HERE) : nullptr;
    if (array == nullptr) utExit("%s", message);
    // All bits set is the none id in either width: 65535 for 16-bit ids and 4294967295 for 32-bit
    // ones.
    for (uint32_t i = 0; i < count; i++) array[i] = (T)~(T)0;
    return array;
}

/* The part of the current design, whose dimensions the cell indexes use. */
static uint32_t designPart(void)
{
    // Answers none when there is no design, so callers test dbtPartExists before they read any
    // dimension.
    return dbtDesignExists(dbDesign) ? dboPartDesign(dbDesign) : db0Part;
}

// The array size follows the named rows of the type table, not the records loaded; a record with a
// larger type ends the program in buildTypeIndex.
static uint32_t largestMcellType(void)
{
    uint32_t largest = 0;
    for (const dbMcellTypeRow &row : dbMcellTypeRows)
        if (row.name != nullptr && row.type > largest) largest = row.type;
    return largest;
}

static uint32_t largestPackType(void)
{
    uint32_t largest = 0;
    for (const dbPackRow &row : dbPackRows)
        if (row.code != nullptr && row.type > largest) largest = row.type;
    return largest;
}

/*
** Fills a by-type array of the records of one class: the first record of
** each type wins (a later one is only logged), a type beyond the largest
** known one ends the program.
*/
static void buildTypeIndex(uint16_t *&array, uint32_t largest, uint16_t first, uint16_t none,
                           uint16_t (*next)(uint16_t), uint32_t (*typeOf)(uint16_t), const char *freeText,
                           const char *allocText, const char *unknownFormat, const char *dupFormat)
{
    releaseArray(array, freeText);
    // Types index the array directly from 0, hence one slot more than the largest type.
    array = allocNoneArray<uint16_t>(largest + 1, allocText);
    for (uint16_t r = first; r != none; r = next(r)) {
        uint32_t type = typeOf(r);
        if (type > largest) utExit(unknownFormat, (int)type);
        if (array[type] == none) array[type] = r;
        else utLogDebug(dupFormat, (int)type);
    }
}

void BuildIndexedMcells(void)
{
    buildTypeIndex(dbIndexedMcells, largestMcellType(), dbMainBlock.McellFirst, db0Mcell, dbnMcell_, dbgMcellType,
                   "dbFreeIndexedMcells", "dbIndexedMcells", "BuildIndexedMcells : Unknown Mcell type %d encountered",
                   "More than one mcell of same type %d");
}

void BuildIndexedPacks(void)
{
    buildTypeIndex(dbIndexedPacks, largestPackType(), dbMainBlock.PackFirst, db0Pack, dbnPack_, dbgPackType,
                   "dbFreeIndexedPacks", "dbIndexedPacks", "BuildIndexedPacks : Unknown Pack type %d encountered",
                   "More than one pack of same type %d");
}

/* Hard blocks whose master ports stay out of the index. */
static bool mcellIsUnindexed(uint16_t mcell)
{
    uint32_t type = dbgMcellType(mcell);
    return type == DB_MCELL_ZEB || type == DB_MCELL_SERDES || type == DB_MCELL_MIPS || type == DB_MCELL_MIPS2;
}

void BuildIndexedMports(void)
{
    releaseArray(dbIndexedMports, "dbFreeIndexedMports");
    dbIndexedMports = allocNoneArray<uint16_t>(DB_MAX_MPORT_TYPE + 1, "dbIndexedMports");
    for (uint16_t p = dbMainBlock.MportFirst; p != db0Mport; p = dbnMport_(p)) {
        uint32_t type = dbgMportType(p);
        if (type > DB_MAX_MPORT_TYPE) utExit("BuildIndexedMports : Unknown Mport type %d encountered", (int)type);
        uint16_t mcell = dboMcellMport(p);
        // Skipped before the duplicate test, so the ports of these blocks may carry a type number
        // that another master port holds. BuildIndexedPorts later leaves their ports out as well.
        if (mcell != db0Mcell && mcellIsUnindexed(mcell)) continue;
        // Stricter than buildTypeIndex: a second master port of one type ends the program instead
        // of being logged.
        if (dbIndexedMports[type] != db0Mport) utExit("More than one mport of same type %d", (int)type);
        dbIndexedMports[type] = p;
    }
    /* each master cell's indexed types must form one uninterrupted run */
    uint16_t previous = db0Mcell;
    for (uint32_t type = 0; type <= DB_MAX_MPORT_TYPE; type++) {
        uint16_t mport = dbIndexedMports[type];
        if (mport == db0Mport) continue;
        uint16_t mcell = dboMcellMport(mport);
        if (mcell == db0Mcell) continue;
        // A stored 0 means that no first type is recorded yet. Types are walked upward, so the
        // first one met is the start of the run; a rebuild meets the stored value again and takes
        // the next branch.
        if (dbgMcellFirstMportType(mcell) == 0) {
            dbsMcellFirstMportType(mcell, type);
            previous = mcell;
            utLogDebug("Mcell %s - firstMportType %d", dbSymText(dbgMcellNameSym(mcell)), (int)type);
        } else if (dbgMcellFirstMportType(mcell) == type) {
            previous = mcell;
        } else if (mcell != previous) {
            // Reached when a master's types resume after those of another: 5 and 6 of one master,
            // 7 of a second, then 8 of the first. Empty slots in between do not break a run.
            utExit("Mport Indexing failed");
        }
    }
}

// Counts up from the master's first type until a port of another master turns up, taking empty
// slots along. With types 5 to 7 and another master at 8, t stops at 9 and the result is 4, one
// more than the run itself.
uint16_t dbgMcellNumMports(uint16_t mcell)
{
    uint32_t first = dbgMcellFirstMportType(mcell);
    uint32_t t = first;
    uint16_t current = mcell;
    while (current == mcell && t < DB_NUM_MPORT_TYPE_ROWS) {
        uint16_t mport = dbIndexedMports != nullptr ? dbIndexedMports[t] : db0Mport;
        if (mport != db0Mport) current = dboMcellMport(mport);
        t++;
    }
    // When the types run out first, no slot of another master has been counted, so one is added to
    // give the same result as the other way out.
    if (current == mcell) t++;
    return (uint16_t)(t - first);
}

// A cell without a master is of no kind, which also keeps flag from being called on the none id.
static bool cellIs(uint16_t cell, uint8_t (*flag)(uint16_t))
{
    uint16_t mcell = dboMcellCell(cell);
    return mcell != db0Mcell && flag(mcell) != 0;
}

static bool cellIsLogic(uint16_t cell) { return cellIs(cell, dbgMcellIsLogic); }
static bool cellIsIO(uint16_t cell) { return cellIs(cell, dbgMcellIsIO); }
static bool cellIsRam(uint16_t cell) { return cellIs(cell, dbgMcellIsRam); }

static bool cellIsMulvane(uint16_t cell)
{
    uint16_t mcell = dboMcellCell(cell);
    return mcell != db0Mcell && dbgMcellType(mcell) == DB_MCELL_MULVANE;
}

/*
** Lays out the cells of one kind row by row in list order into an array of
** rows * cols + 1 entries; each cell's Index becomes its position.
*/
static void layOutGrid(uint16_t *array, uint16_t rows, uint16_t cols, bool (*kind)(uint16_t),
                       const char *fullFormat, int first, int second)
{
    // The product is cut to 16 bits in the same way as in the callers' allocations, so this limit
    // and the array length agree.
    uint16_t capacity = (uint16_t)(rows * cols);
    uint16_t placed = 0;
    uint16_t row = 1, col = 1;
    for (uint16_t c = dbMainBlock.CellFirst; c != db0Cell; c = dbnCell_(c)) {
        if (!kind(c)) continue;
        // Comes before the position is computed and before the divisions by cols, so a part with
        // no columns ends here instead of dividing by zero.
        if (placed == capacity) utExit(fullFormat, first, second);
        uint16_t position = (uint16_t)((row - 1) * cols + col - 1);
        array[position] = c;
        dbsCellIndex(c, position);
        placed++;
        // col / cols is 1 just at the last column, where the next line sets col back to 1. With 3
        // columns, column 3 of row 1 (position 2) is followed by column 1 of row 2 (position 3).
        row = (uint16_t)(row + col / cols);
        col = (uint16_t)(col % cols + 1);
    }
}

void BuildIndexedLCells(void)
{
    releaseArray(dbIndexedLCells, "dbFreeIndexedLCells");
    uint32_t part = designPart();
    uint16_t rows = dbtPartExists(part) ? dbgPartNumLRow(part) : 0;
    uint16_t cols = dbtPartExists(part) ? dbgPartNumLCol(part) : 0;
    // The extra entry gives the array at least one slot when there is no part. It stays none,
    // since the last grid position is rows * cols - 1.
    dbIndexedLCells = allocNoneArray<uint16_t>((uint16_t)(rows * cols) + 1u, "dbIndexedLCells");
    layOutGrid(dbIndexedLCells, rows, cols, cellIsLogic, "More cells than rows and columns (%d x %d)", rows, cols);
}

// An IO cell's Index is its pad number, so it is read here and not assigned as in the other cell
// builders. The first walk finds the largest pad to size the array, the second fills it; pads
// without a cell stay none.
void BuildIndexedICells(void)
{
    releaseArray(dbIndexedICells, "dbFreeIndexedICells");
    // Stays 0 until the new array exists, so the size does not describe an array that is already
    // released.
    dbNumIndexedICells = 0;
    /* pad numbers compare unsigned, so that every IO cell finds its slot */
    uint32_t largest = 0;
    for (uint16_t c = dbMainBlock.CellFirst; c != db0Cell; c = dbnCell_(c))
        if (cellIsIO(c) && dbgCellIndex(c) > largest) largest = dbgCellIndex(c);
    dbIndexedICells = allocNoneArray<uint16_t>(largest + 1, "dbIndexedICells");
    dbNumIndexedICells = largest + 1;
    for (uint16_t c = dbMainBlock.CellFirst; c != db0Cell; c = dbnCell_(c)) {
        if (!cellIsIO(c)) continue;
        uint16_t pad = dbgCellIndex(c);
        if (dbIndexedICells[pad] != db0Cell) utExit("More than one icell with same Pad Number %d", (int)pad);
        dbIndexedICells[pad] = c;
    }
}

void BuildIndexedRCells(void)
{
    releaseArray(dbIndexedRCells, "dbFreeIndexedRCells");
    uint32_t part = designPart();
    bool known = dbtPartExists(part);
    // The two row counts of the part are added into one grid, so the cell positions run through
    // both groups of rows without a gap.
    uint16_t rows = known ? (uint16_t)(dbgPartNumBotRRow(part) + dbgPartNumTopRRow(part)) : 0;
    uint16_t cols = known ? dbgPartNumRCol(part) : 0;
    dbIndexedRCells = allocNoneArray<uint16_t>((uint16_t)(rows * cols) + 1u, "dbIndexedRCells");
    layOutGrid(dbIndexedRCells, rows, cols, cellIsRam, "More Ram cells than rows and columns (%d x %d/4)", rows,
               cols);
}

void BuildIndexedMVCells(void)
{
    releaseArray(dbIndexedMVCells, "dbFreeIndexedMVCells");
    // Counted in a walk of its own because this array has no spare entry: its length is the exact
    // number of cells.
    uint32_t count = 0;
    for (uint16_t c = dbMainBlock.CellFirst; c != db0Cell; c = dbnCell_(c))
        if (cellIsMulvane(c)) count++;
    dbIndexedMVCells = allocNoneArray<uint16_t>(count, "dbIndexedMVCells");
    dbNumMVCells = (uint16_t)count;
    uint16_t k = 0;
    for (uint16_t c = dbMainBlock.CellFirst; c != db0Cell; c = dbnCell_(c)) {
        if (!cellIsMulvane(c)) continue;
        dbIndexedMVCells[k] = c;
        // Overwrites the cell's Index with its place in the array, so that the Index leads back to
        // the cell.
        dbsCellIndex(c, k);
        k++;
    }
}

/* Slot width of a cell: its master's, 0 for a cell without master. */
static uint16_t cellSlotWidth(uint16_t cell)
{
    uint16_t mcell = dboMcellCell(cell);
    return mcell == db0Mcell ? 0 : dbgMcellNumMports(mcell);
}

// After the four cell arrays, gives each cell the start of its port slots as a running sum: widths
// of 4, 0 and 3 give first port indexes 0, 4 and 4. A cell without a master thus shares its start
// with the cell that follows it.
void BuildIndexedCells(void)
{
    BuildIndexedLCells();
    BuildIndexedICells();
    BuildIndexedRCells();
    BuildIndexedMVCells();
    uint32_t sum = 0;
    for (uint16_t c = dbMainBlock.CellFirst; c != db0Cell; c = dbnCell_(c)) {
        dbsCellFirstPortIndex(c, sum);
        sum += cellSlotWidth(c);
    }
}

// Adds up the same widths as BuildIndexedCells, whose first port indexes it relies on. The cell
// list and the master port index must therefore not change between the two calls.
void BuildIndexedPorts(void)
{
    uint32_t sum = 0;
    for (uint16_t c = dbMainBlock.CellFirst; c != db0Cell; c = dbnCell_(c)) sum += cellSlotWidth(c);
    releaseArray(dbIndexedPorts, "dbFreeIndexedPorts");
    dbNumIndexedPorts = 0;
    dbIndexedPorts = allocNoneArray<uint32_t>(sum + 1, "dbIndexedPorts");
    dbNumIndexedPorts = sum + 1;
    for (uint32_t p = dbMainBlock.PortFirst; p != db0Port; p = dbnPort_(p)) {
        uint16_t cell = dboCellPort(p);
        uint16_t mport = dboMportPort(p);
        if (cell == db0Cell || mport == db0Mport) continue;
        /* ports of hard blocks (not indexed by type) are found by list search */
        uint32_t type = dbgMportType(mport);
        // Comparing the record and not just the type matters: a hard block's port may have a type
        // number whose slot belongs to another master's port, and it would then claim a wrong
        // position.
        if (type > DB_MAX_MPORT_TYPE || dbIndexedMports == nullptr || dbIndexedMports[type] != mport) continue;
        // The offset is counted from the master's first type. For a cell starting at slot 4 whose
        // master begins at type 5, the port of type 7 goes to slot 6.
        uint16_t offset = (uint16_t)(type - dbgMcellFirstMportType(dboMcellMport(mport)));
        uint32_t slot = dbgCellFirstPortIndex(cell) + offset;
        // Guards the write; a port whose slot falls past the end gets no entry and no message.
        if (slot <= sum) dbIndexedPorts[slot] = p;
    }
}

// The first walk counts the channels and finds the highest number, the second fills the array by
// number. The count is also stored in the design's part, where dbSetBundIndexRange reads it as a
// loop limit.
static void buildChanIndex(uint32_t orientation, uint16_t *&array, uint32_t &size, const char *freeText,
                           const char *allocText, const char *dupFormat)
{
    uint16_t count = 0;
    uint32_t largest = 0;
    for (uint16_t c = dbMainBlock.ChanFirst; c != db0Chan; c = dbnChan_(c)) {
        if (dbgChanOrientation(c) != orientation) continue;
        count++;
        if (dbgChanNumber(c) > largest) largest = dbgChanNumber(c);
    }
    uint32_t part = designPart();
    if (dbtPartExists(part)) {
        if (orientation == DB_CHAN_HORIZONTAL) dbsPartNumHChan(part, count);
        else dbsPartNumVChan(part, count);
    }
    releaseArray(array, freeText);
    size = 0;
    // Sized by the highest number and not by the count: channels 0, 1 and 4 need five entries, of
    // which 2 and 3 stay none. Without any channel of this orientation one none entry remains.
    array = allocNoneArray<uint16_t>(largest + 1, allocText);
    size = largest + 1;
    for (uint16_t c = dbMainBlock.ChanFirst; c != db0Chan; c = dbnChan_(c)) {
        if (dbgChanOrientation(c) != orientation) continue;
        uint16_t number = dbgChanNumber(c);
        if (array[number] != db0Chan) utExit(dupFormat, (int)number);
        array[number] = c;
    }
}

void BuildIndexedHChans(void)
{
    buildChanIndex(DB_CHAN_HORIZONTAL, dbIndexedHChans, dbNumIndexedHChans, "dbFreeIndexedHChans", "dbIndexedHChans",
                   "More than one Hchan with same channel Number %d");
}

void BuildIndexedVChans(void)
{
    buildChanIndex(DB_CHAN_VERTICAL, dbIndexedVChans, dbNumIndexedVChans, "dbFreeIndexedVChans", "dbIndexedVChans",
                   "More than one Vchan with same channel Number %d");
}

void dbBuildIndexedArrays(void)
{
    BuildIndexedMcells();
    BuildIndexedMports();
    BuildIndexedPacks();
    BuildIndexedCells();
    BuildIndexedPorts();
    BuildIndexedChans();
}

void BuildIndexedChans(void)
{
    BuildIndexedHChans();
    BuildIndexedVChans();
}

// The gate table is created but gets no entries from this loop. Cell names are stored in lower
// case with their NUL, so a lookup must build its key with dbHtblAddKeyStringNoCase as well. If
// two cells share a name, the one later in the list is found first.
void dbBuildCellNameTable(void)
{
    dbGateNameHtbl = dbHtblCreate();
    dbCellNameHtbl = dbHtblCreate();
    for (uint16_t c = dbMainBlock.CellFirst; c != db0Cell; c = dbnCell_(c)) {
        dbHtblStartKey();
        dbHtblAddKeyStringNoCase(dbSymText(dbgCellNameSym(c)));
        dbHtblAddEntry(dbCellNameHtbl, c);
    }
}

// Reorders the corridor's bundle list to follow the chain of post bundles: a list of 3, 1, 2 whose
// chain runs 1, 2, 3 becomes 1, 2, 3. The list links are rewritten after the whole chain has been
// checked, so a refused chain leaves the old order in place.
void dbSortCorrBunds(uint16_t corr)
{
    uint32_t n = 0;
    for (uint32_t b = dbfCorrBund(corr); b != db0Bund; b = dbnCorrBund(b)) n++;
    // An empty corridor has no chain head and would be refused below, so it returns here.
    if (n == 0) return;
    uint32_t *slots = (uint32_t *)utMalloc(n * (uint32_t)sizeof(uint32_t), UT_HERE);
    if (slots == nullptr) utExit("Out of memory for local bunds");
    uint32_t head = db0Bund;
    // The chain starts at the first listed bundle without a predecessor. In a closed ring there is
    // no such bundle; head then stays none and the check below refuses it.
    for (uint32_t b = dbfCorrBund(corr); b != db0Bund && head == db0Bund; b = dbnCorrBund(b))
        if (dbfBundPreBund(b) == db0Bund) head = b;
    /* the chain must cover the list exactly once: a longer or circular one
       would overrun the slots, a shorter one would lose bundles */
    uint32_t filled = 0;
    bool covers = head != db0Bund;
    for (uint32_t b = head; b != db0Bund && covers; b = dbfBundPostBund(b)) {
        if (dboCorrBund(b) != corr) {
            utFree(slots, UT_HERE);
            utExit("PostBund of bund not in same corr");
        }
        if (filled == n) covers = false;
        else slots[filled++] = b;
    }
    // A chain that ends after exactly n steps cannot have met a bundle twice, since a repeat would
    // go round for ever. With the corridor test above, its n bundles are those of the list.
    if (!covers || filled != n) {
        utFree(slots, UT_HERE);
        utExit("dbSortCorrBunds: Bund chain does not cover corr");
    }
    dbCorr_fBund[corr] = slots[0];
    for (uint32_t i = 0; i + 1 < n; i++) dbBund_nCorrBund[slots[i]] = slots[i + 1];
    // The last link is cut explicitly, because this bundle may have had a successor in the old
    // order.
    dbBund_nCorrBund[slots[n - 1]] = db0Bund;
    utFree(slots, UT_HERE);
}

// Compares the bundle's stretch along its own channel with the position of the other channel on
// that axis; parallel channels do not overlap. Touching counts: a bundle from 100 with length 50
// meets a channel at 150 of width 10, since 100 <= 160 and 150 >= 150. The sums are kept in 32
// bits, so they do not wrap like 16-bit coordinates.
bool dbtBundOverlapsChan(uint32_t bund, uint16_t chan)
{
    uint16_t own = dboChanBund(bund);
    if (dbgChanOrientation(own) == dbgChanOrientation(chan)) return false;
    uint32_t length = dbgMbundLength(dboMbundBund(bund));
    uint32_t s = dbgChanOrientation(own) == DB_CHAN_HORIZONTAL ? (uint32_t)dbgChanX(own) + dbgBundOffset(bund)
                                                          : (uint32_t)dbgChanY(own) + dbgBundOffset(bund);
    uint32_t p = dbgChanOrientation(chan) == DB_CHAN_HORIZONTAL ? dbgChanY(chan) : dbgChanX(chan);
    uint32_t width = dbgChanWidth(chan);
    return s <= p + width && s + length >= p;
}

// Widens the range by minimum and maximum, so the order in which channels are offered does not
// matter. The caller must start it at 65535 and 0, as dbSetBundIndexRange does.
void dbExtendBundIndexRange(uint16_t chan, uint32_t bund, uint16_t *start, uint16_t *stop)
{
    if (!dbtBundOverlapsChan(bund, chan)) return;
    uint16_t number = dbgChanNumber(chan);
    if (number > *stop) *stop = number;
    if (number < *start) *start = number;
}

void dbSetBundIndexRange(uint32_t bund)
{
    // The reversed limits stand for an empty range. If no channel crosses the bundle they are
    // stored as they are, and dbqWireTrackIndex then finds no index inside them.
    uint16_t start = 65535, stop = 0;
    uint32_t wireType = dbgCorrWireType(dboCorrBund(bund));
    uint32_t part = designPart();
    bool horizontal = dbgChanOrientation(dboChanBund(bund)) == DB_CHAN_HORIZONTAL;
    /* a horizontal bundle spans vertical channels and the reverse */
    uint16_t *chans = horizontal ? dbIndexedVChans : dbIndexedHChans;
    uint32_t size = horizontal ? dbNumIndexedVChans : dbNumIndexedHChans;
    uint16_t count = 0;
    if (dbtPartExists(part)) count = horizontal ? dbgPartNumVChan(part) : dbgPartNumHChan(part);
    /* the part's count may have changed since the index was built: never
       walk past the index itself */
    for (uint32_t k = 0; chans != nullptr && k < count && k < size; k++) {
        uint16_t chan = chans[k];
        // The walk expects channel numbers to run from 0 without gaps and stops at the first
        // unused one.
        if (chan == db0Chan) break;
        dbExtendBundIndexRange(chan, bund, &start, &stop);
    }
    uint32_t family = dbgCurrentFamilyType();
    bool shiftFamily = family >= 1 && family <= 6;
    // For this wire type the range loses its first channel, unless the family is 1 to 6 or the
    // current part passes the support test. The last condition keeps the range from becoming
    // empty: 3 to 5 becomes 4 to 5, while 3 to 3 stays.
    if (wireType == DB_WIRE_VDOWN && !shiftFamily && !(dbtPartExists(dbPart) && dbtPartSupportsFirmZeb(dbPart)) &&
        stop > start)
        start++;
    dbsBundStartIndex(bund, start);
    dbsBundStopIndex(bund, stop);
}

int dbCompareTrackOffset(const uint16_t *track1, const uint16_t *track2)
{
    uint16_t a = dbgTrackChanOffsetVal(*track1), b = dbgTrackChanOffsetVal(*track2);
    return a < b ? -1 : (a > b ? 1 : 0);
}

// Gives the tracks of all the channel's corridors one common order by offset and returns the base
// for the next channel. With base 10 and three tracks, ChanIndex runs 0 to 2, Index runs 10 to 12,
// and 13 is returned. dbqTrackIndexOrient counts channels by number, so its answers match Index
// when the bases are handed on in that order.
uint16_t dbNumberChanTracks(uint16_t chan, uint16_t base)
{
    std::vector<uint16_t> tracks;
    for (uint16_t corr = dbfChanCorr(chan); corr != db0Corr; corr = dbnChanCorr(corr))
        for (uint16_t t = dbfCorrTrack(corr); t != db0Track; t = dbnCorrTrack(t)) tracks.push_back(t);
    // The sort is stable, so tracks at equal offsets keep their list order and a repeated run
    // gives the same numbers.
    std::stable_sort(tracks.begin(), tracks.end(),
                     [](uint16_t a, uint16_t b) { return dbCompareTrackOffset(&a, &b) < 0; });
    for (size_t i = 0; i < tracks.size(); i++) {
        dbsTrackChanIndex(tracks[i], (uint16_t)i);
        dbsTrackIndex(tracks[i], (uint16_t)(base + i));
    }
    return (uint16_t)(base + tracks.size());
}

/*
** Scratch records.  Each is made on first use, and again when the records
** of the module were replaced since (a device load, a close).
*/
static uint16_t scratchPoint = db0Point;
static uint16_t scratchBox = db0Box;
static uint16_t scratchEndPoints = db0EndPoints;

static uint16_t thePoint(void)
{
    if (scratchPoint == db0Point || !dbtPointExists(scratchPoint)) scratchPoint = dbcPoint();
    return scratchPoint;
}

static uint16_t theBox(void)
{
    if (scratchBox == db0Box || !dbtBoxExists(scratchBox)) scratchBox = dbcBox();
    return scratchBox;
}

static uint16_t theEndPoints(void)
{
    if (scratchEndPoints == db0EndPoints || !dbtEndPointsExists(scratchEndPoints)) scratchEndPoints = dbcEndPoints();
    return scratchEndPoints;
}

// Forgets the ids without freeing the records. Once records have been replaced, an old id may
// exist again as a record with another use, which the existence tests in the getters above cannot
// tell.
void dbResetScratchGeometry(void)
{
    scratchPoint = db0Point;
    scratchBox = db0Box;
    scratchEndPoints = db0EndPoints;
}

static void setBox(uint16_t box, uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2)
{
    dbsBoxX1(box, x1);
    dbsBoxY1(box, y1);
    dbsBoxX2(box, x2);
    dbsBoxY2(box, y2);
}

// Writes into the shared point, so a later call, also one of dbgPortPoint, changes what an earlier
// result shows.
uint16_t dbgCellPoint(uint16_t cell)
{
    uint16_t point = thePoint();
    dbsPointX(point, dbgCellX(cell));
    dbsPointY(point, dbgCellY(cell));
    return point;
}

// Returns the shared box that dbgChanBox and dbgBundBox fill too. To compare two such boxes, copy
// the first into a record of its own with dbCopyBox; otherwise both ids name one record and
// dbtBoxesOverlap compares it with itself.
uint16_t dbgCellBox(uint16_t cell)
{
    uint16_t view = dboVmcellCell(cell);
    uint16_t x1 = dbgCellX(cell), y1 = dbgCellY(cell);
    uint16_t box = theBox();
    setBox(box, x1, y1, (uint16_t)(x1 + dbgVmcellWidth(view)), (uint16_t)(y1 + dbgVmcellHeight(view)));
    return box;
}

// Adds the offset in the port's view record to the cell's origin: a cell at 200, 300 and an offset
// of 5, 8 give 205, 308.
uint16_t dbgPortPoint(uint32_t port)
{
    uint16_t cell = dboCellPort(port);
    uint16_t view = dboVmportPort(port);
    uint16_t point = thePoint();
    dbsPointX(point, (uint16_t)(dbgCellX(cell) + dbgVmportX(view)));
    dbsPointY(point, (uint16_t)(dbgCellY(cell) + dbgVmportY(view)));
    return point;
}

struct dbSegment {
    uint16_t x1, y1, x2, y2;
};

/* End points of a wire on its track; a wire without track ends the program. */
static dbSegment wireSegment(uint32_t wire)
{
    // Tested first because the track's offset supplies the coordinate that stays fixed along the
    // wire.
    if (dboTrackWire(wire) == db0Track) utExit("Found wire without owning track");
    uint32_t bund = dboBundWire(wire);
    uint16_t chan = dboChanBund(bund);
    uint16_t mbund = dboMbundBund(bund);
    uint16_t o = dbgTrackChanOffsetVal(dboTrackWire(wire));
    dbSegment s;
    if (dbgChanOrientation(chan) != DB_CHAN_HORIZONTAL) {
        // The track fixes the coordinate across the channel, the bundle the stretch along it. In a
        // vertical channel at 100, 0, track offset 7, bundle offset 20 and length 50 give x 107
        // and y from 20 to 70.
        s.x1 = s.x2 = (uint16_t)(dbgChanX(chan) + o);
        s.y1 = (uint16_t)(dbgChanY(chan) + dbgBundOffset(bund));
        s.y2 = (uint16_t)(s.y1 + dbgMbundLength(mbund));
    } else {
        s.x1 = (uint16_t)(dbgChanX(chan) + dbgBundOffset(bund));
        s.x2 = (uint16_t)(s.x1 + dbgMbundLength(mbund));
        s.y1 = s.y2 = (uint16_t)(dbgChanY(chan) + o);
    }
    return s;
}

uint16_t dbgWireEndPoints(uint32_t wire)
{
    dbSegment s = wireSegment(wire);
    uint16_t ends = theEndPoints();
    dbsEndPointsX1(ends, s.x1);
    dbsEndPointsY1(ends, s.y1);
    dbsEndPointsX2(ends, s.x2);
    dbsEndPointsY2(ends, s.y2);
    return ends;
}

// These four getters work out the whole segment on every call but leave the scratch end points
// alone. When several coordinates are needed, dbgWireEndPoints computes them once.
uint16_t dbgWireX1(uint32_t wire) { return wireSegment(wire).x1; }
uint16_t dbgWireX2(uint32_t wire) { return wireSegment(wire).x2; }
uint16_t dbgWireY1(uint32_t wire) { return wireSegment(wire).y1; }
uint16_t dbgWireY2(uint32_t wire) { return wireSegment(wire).y2; }

uint16_t dbgChanBox(uint16_t chan)
{
    uint16_t x1 = dbgChanX(chan), y1 = dbgChanY(chan);
    uint16_t box = theBox();
    // The length runs along the channel and the largest offset across it, so the two change places
    // between width and height with the orientation.
    if (dbgChanOrientation(chan) != DB_CHAN_HORIZONTAL)
        setBox(box, x1, y1, (uint16_t)(x1 + dbgChanMaxOffsetVal(chan)), (uint16_t)(y1 + dbgChanLength(chan)));
    else
        setBox(box, x1, y1, (uint16_t)(x1 + dbgChanLength(chan)), (uint16_t)(y1 + dbgChanMaxOffsetVal(chan)));
    return box;
}

// Covers the bundle's own length and the offset span of its type, not the full channel. In a
// horizontal channel at 100, 40, bundle offset 20, length 50 and offsets 2 to 8 give the corners
// 120, 42 and 170, 48.
uint16_t dbgBundBox(uint32_t bund)
{
    uint16_t chan = dboChanBund(bund);
    uint16_t mbund = dboMbundBund(bund);
    uint16_t x = dbgChanX(chan), y = dbgChanY(chan);
    uint16_t box = theBox();
    if (dbgChanOrientation(chan) != DB_CHAN_HORIZONTAL) {
        uint16_t y1 = (uint16_t)(y + dbgBundOffset(bund));
        setBox(box, (uint16_t)(x + dbgMbundMinOffsetVal(mbund)), y1, (uint16_t)(x + dbgMbundMaxOffsetVal(mbund)),
               (uint16_t)(y1 + dbgMbundLength(mbund)));
    } else {
        uint16_t x1 = (uint16_t)(x + dbgBundOffset(bund));
        setBox(box, x1, (uint16_t)(y + dbgMbundMinOffsetVal(mbund)), (uint16_t)(x1 + dbgMbundLength(mbund)),
               (uint16_t)(y + dbgMbundMaxOffsetVal(mbund)));
    }
    return box;
}

// Points on the edges count as inside. The corners must be in rising order, as a box with X1 above
// X2 contains no point.
bool dbtPointInBox(uint16_t point, uint16_t box)
{
    uint16_t x = dbgPointX(point), y = dbgPointY(point);
    return dbgBoxX1(box) <= x && x <= dbgBoxX2(box) && dbgBoxY1(box) <= y && y <= dbgBoxY2(box);
}

bool PointInLine(uint16_t point, uint16_t endPoints)
{
    uint16_t x = dbgPointX(point), y = dbgPointY(point);
    uint16_t x1 = dbgEndPointsX1(endPoints), x2 = dbgEndPointsX2(endPoints);
    uint16_t y1 = dbgEndPointsY1(endPoints), y2 = dbgEndPointsY2(endPoints);
    // A segment of length zero is settled here as a single point. The ends must be in rising
    // order, which holds for those wireSegment makes as long as the sums stay within 16 bits.
    if (x1 == x2) return x == x1 && y1 <= y && y <= y2;
    if (y1 == y2) return y == y1 && x1 <= x && x <= x2;
    utError("DB0003: Non - Manhattan wire passed to PointInLine");
}

// Two boxes are apart when one ends before the other begins on either axis, and the four
// comparisons rule out each such case. Shared edges count as overlap: 0 to 10 and 10 to 20 meet at
// 10.
bool dbtBoxesOverlap(uint16_t box1, uint16_t box2)
{
    return dbgBoxX1(box1) <= dbgBoxX2(box2) && dbgBoxX1(box2) <= dbgBoxX2(box1) && dbgBoxY1(box1) <= dbgBoxY2(box2) &&
           dbgBoxY1(box2) <= dbgBoxY2(box1);
}

void dbCopyBox(uint16_t target, uint16_t source)
{
    // The four values are read before setBox writes the first, so copying a box onto itself leaves
    // it unchanged.
    setBox(target, dbgBoxX1(source), dbgBoxY1(source), dbgBoxX2(source), dbgBoxY2(source));
}
