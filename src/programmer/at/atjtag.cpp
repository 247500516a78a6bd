/*
** atjtag.cpp -- the boundary-scan chain and the vector arrays (see
** atjtag.h).
*/
#include "at/atjtag.h"

#include "at/atnetlist.h"
#include "db/dbindex.h"
#include "db/dblookup.h"
#include "db/dbmports.h"
#include "db/dbnames.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "dbmain.h"
#include "dd/ddrutil.h"

/* Start cell of the chain by part type. */
struct atStartRow {
    uint32_t partType;
    uint16_t startCell;
};
// A part type without a row here makes atGetJTAGStartCell end the program, so a new part needs a
// row before its chain can be built.
static const atStartRow atStartRows[] = {
    {8, 185}, {9, 219}, {10, 155}, {11, 122}, {12, 219}, {13, 304}, {17, 304}, {18, 197}, {19, 433}, {20, 134},
};

/* The chain bits of an I/O cell by its master cell's type: the input-side
   bits in order on the pad port, and the register bit's port. */
struct atPadRow {
    uint32_t mcellType;
    uint32_t padPort;       /* IP */
    uint32_t registerPort;  /* IQ */
    // A bidirectional cell fills all three places, the other rows only the first; atAddPadJbits
    // skips the zeros.
    uint32_t kinds[3];      /* input-side bits in order, 0 past the last */
};
static const atPadRow atPadRows[] = {
    {DB_MCELL_BIDIR, DB_MPORT_BIDIR_IP, DB_MPORT_BIDIR_IQ, {AT_JBIT_IN, AT_JBIT_OUT, AT_JBIT_EN}},
    {DB_MCELL_INPUT, DB_MPORT_INPUT_IP, DB_MPORT_INPUT_IQ, {AT_JBIT_IN, 0, 0}},
    {DB_MCELL_CLOCK, DB_MPORT_CLOCK_IP, DB_MPORT_CLOCK_IQ, {AT_JBIT_IN, 0, 0}},
};

uint16_t atGetJTAGStartCell(void)
{
    uint32_t type = dbgPartType(dbPart);
    for (const atStartRow &row : atStartRows)
        if (row.partType == type) return row.startCell;
    utExit("ATxxxx: Unknown part type.");
}

uint16_t atNewJbit(uint16_t cell, uint32_t mportType, uint32_t kind)
{
    // The record may be a reused one, so its value, links and port are reset before dbiCellJbit
    // hangs it on the cell. The real port is looked up last, from the cell and the master port.
    uint16_t jbit = dbcJbitFreeFirst();
    dbsJbitValue(jbit, 0);
    dbsJbitType(jbit, kind);
    dbsJbitoCell(jbit, db0Cell);
    dbJbit_nCellJbit[jbit] = db0Jbit;
    dbsJbitoPort(jbit, db0Port);
    dbiCellJbit(cell, jbit);
    // The type is checked against the table's bound and the table against null before indexing; if
    // either check fails, the null master port is used.
    uint16_t mport = mportType <= DB_MAX_MPORT_TYPE && dbIndexedMports ? dbIndexedMports[mportType] : db0Mport;
    dbsJbitoPort(jbit, dbqCellMportPort(cell, mport));
    return jbit;
}

static const atPadRow *atPadRowOf(uint16_t cell)
{
    uint32_t type = dbgMcellType(dboMcellCell(cell));
    for (const atPadRow &row : atPadRows)
        if (row.mcellType == type) return &row;
    return nullptr;
}

void atAddPadJbits(uint16_t cell)
{
    const atPadRow *row = atPadRowOf(cell);
    if (!row) return;
    for (uint32_t kind : row->kinds)
        if (kind) atNewJbit(cell, row->padPort, kind);
}

void atAddPadFFJbit(uint16_t cell)
{
    const atPadRow *row = atPadRowOf(cell);
    if (row) atNewJbit(cell, row->registerPort, AT_JBIT_FF);
}

/* The I/O cell of the index, none when the index holds no I/O cell. */
static uint16_t atIOCellOfIndex(uint32_t index)
{
    // An index past the table is an ordinary case, because a part's start cell may exceed its I/O
    // cell count.
    if (!dbIndexedICells || index >= dbNumIndexedICells) return db0Cell;
    uint16_t cell = dbIndexedICells[index];
    if (cell == db0Cell || !dbgMcellIsIO(dboMcellCell(cell))) return db0Cell;
    return cell;
}

/* The I/O cells in chain order: S down to 1, then N down to S + 1. */
static void atWalkIOCells(void (*add)(uint16_t cell))
{
    // With start 3 and last 5 the order is 3, 2, 1, 5, 4. The first loop stops at 1, so the
    // unsigned index never wraps below zero; when start is not below last, the second loop does
    // nothing.
    uint32_t start = atGetJTAGStartCell();
    uint32_t last = dbgPartNumICell(dbPart);
    for (uint32_t i = start; i >= 1; i--) {
        uint16_t cell = atIOCellOfIndex(i);
        if (cell != db0Cell) add(cell);
    }
    for (uint32_t i = last; i > start; i--) {
        uint16_t cell = atIOCellOfIndex(i);
        if (cell != db0Cell) add(cell);
    }
}

void atBuildJbits(void)
{
    if (dbgPartType(dbPart) == 19) utExit("ATxxxx:  This funciton will not work for KXD20.");
    // A new bit goes to the end of the chain, so two full walks are needed: the pad bits must all
    // stand before the first register bit. One walk calling both functions would interleave them.
    atWalkIOCells(atAddPadJbits);
    atWalkIOCells(atAddPadFFJbit);
    uint16_t rows = dbgPartNumLRow(dbPart), cols = dbgPartNumLCol(dbPart);
    if (!dbIndexedLCells) return;
    for (uint16_t k = 1; k <= cols; k++) {
        for (uint16_t i = 1; i <= rows; i++) {
            // With 4 rows, column 1 visits rows 1, 2, 3, 4 and column 2 visits 4, 3, 2, 1, from 4
            // + 1 - i.
            uint16_t row = (k % 2 == 1) ? i : (uint16_t)(rows + 1 - i);
            // The table runs row by row from entry zero: with 8 columns, row 2 of column 3 is
            // entry 1 * 8 + 2 = 10. Empty sites add no bit.
            uint16_t cell = dbIndexedLCells[(row - 1) * cols + (k - 1)];
            if (cell != db0Cell) atNewJbit(cell, DB_MPORT_LOGIC_QZ, AT_JBIT_FF);
        }
    }
}

uint16_t atGetNumJTAGBits(void)
{
    // An empty list is taken as not yet built; a chain already present is counted as it stands, so
    // repeated calls add nothing.
    if (dbMainBlock.JbitFirst == db0Jbit) atBuildJbits();
    uint16_t n = 0;
    for (uint16_t j = dbMainBlock.JbitFirst; j != db0Jbit; j = dbnJbit_(j)) n++;
    return n;
}

uint16_t atGetJbitValue(uint16_t vect, uint16_t jbit, bool input)
{
    uint32_t scan = dbqScanVectPort(vect, dboPortJbit(jbit));
    uint32_t kind = dbgJbitType(jbit);
    if (input) {
        // OUT and EN positions therefore shift in a zero, whatever the vector holds for the pad.
        if (kind != AT_JBIT_IN && kind != AT_JBIT_FF) return AT_DB_IN_ZERO;
        return scan == db0Scan ? (uint16_t)AT_DB_X : dbgScanInput(scan);
    }
    if (kind != AT_JBIT_OUT && kind != AT_JBIT_FF) return AT_DB_X;
    return scan == db0Scan ? (uint16_t)AT_DB_X : dbgScanOutput(scan);
}

void atFillArrayWithJTAGData(uint16_t vect, uint8_t *data)
{
    uint32_t i = 0;
    // The byte index moves with the list, so the caller's array must hold at least
    // atGetNumJTAGBits bytes. The chain must already exist, since an empty list writes nothing.
    for (uint16_t j = dbMainBlock.JbitFirst; j != db0Jbit; j = dbnJbit_(j), i++) {
        uint16_t v = atGetJbitValue(vect, j, true);
        // An unset input is shifted in as zero, because the data array has no third value as the
        // compare array does.
        if (v == AT_DB_X || v == AT_DB_IN_ZERO) data[i] = AT_JTAG_DATA_ZERO;
        else if (v == AT_DB_IN_ONE) data[i] = AT_JTAG_DATA_ONE;
        else utExit("atFillArrayWithJTAGData");
    }
}

void atFillArrayWithJTAGCompData(uint16_t vect, uint8_t *compare)
{
    uint32_t i = 0;
    for (uint16_t j = dbMainBlock.JbitFirst; j != db0Jbit; j = dbnJbit_(j), i++) {
        uint16_t v = atGetJbitValue(vect, j, false);
        if (v == AT_DB_X) compare[i] = AT_JTAG_DONT_CARE;
        else if (v == AT_DB_OUT_H) compare[i] = AT_JTAG_EXPECT_HIGH;
        else if (v == AT_DB_OUT_L) compare[i] = AT_JTAG_EXPECT_LOW;
        else utExit("atFillArrayWithJTAGCompData");
    }
}

/* Name of the bit's cell and of its port's master port. */
static const char *atJbitCellName(uint16_t jbit) { return dbSymText(dbgCellNameSym(dboCellJbit(jbit))); }
static const char *atJbitPortName(uint16_t jbit)
{
    uint32_t port = dboPortJbit(jbit);
    return port == db0Port ? "" : dbSymText(dbgMportNameSym(dboMportPort(port)));
}

bool atCheckJTAGResult(uint16_t vect, const uint8_t *received, bool verbose)
{
    bool failed = false;
    uint32_t i = 0;
    // The index advances in the loop header, so the continue for a don't-care bit still keeps
    // received in step with the chain.
    for (uint16_t j = dbMainBlock.JbitFirst; j != db0Jbit; j = dbnJbit_(j), i++) {
        uint16_t v = atGetJbitValue(vect, j, false);
        if (v == AT_DB_X) continue;
        if (v == AT_DB_OUT_H) {
            if (received[i] != 1) {
                utLogDebug("Vector %u failed in cell %s on port %s: expected 1, got 0", (unsigned)vect,
                           atJbitCellName(j), atJbitPortName(j));
                failed = true;
            }
        } else if (v == AT_DB_OUT_L) {
            if (received[i] != 0) {
                utLogDebug("Vector %u failed in cell %s on port %s: expected 0, got 1", (unsigned)vect,
                           atJbitCellName(j), atJbitPortName(j));
                failed = true;
            }
        } else {
            utExit("atCheckJTAGResult");
        }
    }
    if (failed && verbose) atPrintJTAGVector(vect);
    return !failed;
}

void atPrintJTAGVector(uint16_t vect)
{
    uint16_t index = 0;
    for (uint16_t j = dbMainBlock.JbitFirst; j != db0Jbit; j = dbnJbit_(j), index++) atPrintJTAGBit(vect, j, index);
}

void atDumpJTAGVector(uint16_t vect) { atPrintJTAGVector(vect); }

/* Characters of the scan values; '?' where the chip database has no such value on that side. */
static char atInputChar(uint16_t v)
{
    // There is no string terminator, so sizeof is the number of entries. Values 3 and 4 are output
    // levels and give '?'; 7 lies past the end and gives '?' too.
    static const char chars[] = {'X', '0', '1', '?', '?', 'C', 'N'};
    return v < sizeof chars ? chars[v] : '?';
}
static char atExpectChar(uint16_t v)
{
    static const char chars[] = {'X', '?', '?', 'H', 'L', 'C', 'N', 'Z'};
    return v < sizeof chars ? chars[v] : '?';
}

void atPrintJTAGBit(uint16_t vect, uint16_t jbit, uint16_t index)
{
    static const char *const kinds[] = {"FF", "OUT", "IN", "EN"};
    uint32_t kind = dbgJbitType(jbit);
    // This must precede the log call, which indexes kinds with kind - AT_JBIT_FF: EN, 9, gives 9 -
    // 6 = 3, the last entry.
    if (kind < AT_JBIT_FF || kind > AT_JBIT_EN) utExit("atCheckJTAGResult: Unknown Jbit Type");
    uint32_t port = dboPortJbit(jbit);
    // A bit without a port falls back to the cell recorded on the bit itself.
    const char *cellName = port == db0Port ? atJbitCellName(jbit) : dbSymText(dbgCellNameSym(dboCellPort(port)));
    utLogDebug("Cell %s Port %s: Bit - %d, Type - %s, in - %c, expect - %c", cellName, atJbitPortName(jbit),
               (int)index, kinds[kind - AT_JBIT_FF], atInputChar(atGetJbitValue(vect, jbit, true)),
               atExpectChar(atGetJbitValue(vect, jbit, false)));
}

void atEndJTAGTest(void) {}
