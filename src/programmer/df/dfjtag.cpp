/*
** dfjtag.cpp -- the boundary-scan chain of the JTAG Icc vectors (dfjtag.h).
*/
#include "df/dfjtag.h"

#include <cstring>
#include <vector>

#include "at/atjtag.h"
#include "db/dbindex.h"
#include "db/dblookup.h"
#include "db/dbnames.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "dd/ddrutil.h"
#include "df/dficc.h"

/*
** Tables.
*/

/* The bits a master-cell type gives a cell, in order (0 ends a row). */
static const struct {
    // A type with four zeros still needs its row: it gives the cell no bits and lets dfAddCellBits
    // return normally, while a type found neither here nor in that function's special cases ends
    // the program with DF2001.
    uint32_t mcellType;
    uint8_t bits[4];
} dfMcellBits[] = {
    {DB_MCELL_BIDIR, {DF_JBIT_IN, DF_JBIT_OUT, DF_JBIT_EN, 0}},
    {DB_MCELL_INPUT, {DF_JBIT_IN, 0, 0, 0}},
    {DB_MCELL_IOCONTROL, {DF_JBIT_IN, 0, 0, 0}},
    {DB_MCELL_CLOCK, {DF_JBIT_IN, 0, 0, 0}},
    {DB_MCELL_CLOCKB, {DF_JBIT_IN, 0, 0, 0}},
    {DB_MCELL_HWCLOCK, {DF_JBIT_IN, 0, 0, 0}},
    {DB_MCELL_ZEBBIPAD, {DF_JBIT_ZEBIN, DF_JBIT_ZEBOUT, DF_JBIT_ZENEN, 0}},
    {DB_MCELL_ZEBINPAD, {DF_JBIT_ZEBIN, 0, 0, 0}},
    {DB_MCELL_VCC, {0, 0, 0, 0}},
    {DB_MCELL_GND, {0, 0, 0, 0}},
    {DB_MCELL_PROG, {0, 0, 0, 0}},
    {DB_MCELL_ZEBVCC, {0, 0, 0, 0}},
    {DB_MCELL_ZEBGND, {0, 0, 0, 0}},
    {DB_MCELL_PLLOUTPAD, {0, 0, 0, 0}},
    {DB_MCELL_PLLRSTPAD, {0, 0, 0, 0}},
};

/* The bits of the pad types of the pad tables of part types 27 and 28, indexed by pad type. */
static const uint8_t dfPadTypeBits[10][3] = {
    {0, 0, 0},
    {DF_JBIT_IN, 0, 0},
    {DF_JBIT_IN, DF_JBIT_OUT, DF_JBIT_EN},
    {DF_JBIT_ZEBIN, 0, 0},
    {DF_JBIT_ZEBXIN, 0, 0},
    {DF_JBIT_ZEBOUT, DF_JBIT_ZENEN, 0},
    {DF_JBIT_ZEBIN, DF_JBIT_ZEBOUT, DF_JBIT_ZENEN},
    {DF_JBIT_ZEBXIN, DF_JBIT_ZEBOUT, DF_JBIT_ZENEN},
    {DF_JBIT_ZEBOUT, 0, 0},
    {DF_JBIT_ZENEN, 0, 0},
};

/* Names of the bit types, indexed by type ("" for a type without one). */
static const char *const dfJbitNames[10] = {"EXPSINCFG", "ZEBXOUT", "ZEBXIN", "ZENEN", "ZEBOUT",
                                            "ZEBIN",     "",        "OUT",    "IN",    "EN"};

/* The embedded-block output cells of part type 19 that take no enable bit, with their pads. */
static const struct {
    // Both columns are used: dfAddCellBits leaves out the enable bit by name, and
    // dfCheckNoEnableCells first confirms that the cell found for the pad has such a name.
    const char *name;
    uint16_t pad;
} dfNoEnableCells[] = {{"IO243", 243}, {"IO244", 244}, {"IO245", 245},
                       {"IO431", 431}, {"IO432", 432}, {"IO433", 433}};

/* Named cells of part type 19 and their pads. */
static const struct {
    const char *name;
    uint16_t pad;
} dfNamedPads[] = {{"FPGACLK", 118}, {"TDI", 396}, {"TRSTB", 68}, {"TMS", 69},
                   {"TCK", 178},     {"STM", 179}, {"TDO", 280}};

/* Chain lengths by part type. */
static const struct {
    // The length is only compared with the bits counted in dfJtagChainLength; it does not size the
    // chain. A type without a row here ends the program with DF1405.
    uint8_t type;
    uint16_t length;
} dfJtagLengths[] = {
    {8, 560},   {9, 668},   {12, 668},  {10, 452},  {11, 344},  {13, 932},  {17, 932},  {18, 596},
    {19, 845},  {20, 404},  {22, 1549}, {23, 813},  {24, 973},  {31, 973},  {33, 973},  {25, 781},
    {30, 781},  {32, 781},  {27, 1210}, {28, 1168}, {34, 973},  {35, 973},
};

/*
** Pad tables: the part types that share one, its row count and its first
** and last rows.  The rows between are device data the programmer does not
** see; ours run pad 1 upwards (pad type 2 on the tables of pad types).
*/
static const struct {
    // Up to three types share a table; 0 fills the unused places and is skipped in the search, so
    // type 0 matches no table.
    uint8_t types[3];
    uint16_t rows;
    dfPadRow first, last;
} dfPadTables[] = {
    {{22, 0, 0}, 533, {585, 585, 0}, {583, 583, 532}},
    {{23, 0, 0}, 289, {137, 13, 0}, {117, 530, 288}},
    {{24, 31, 33}, 341, {1, 1, 0}, {341, 341, 340}},
    {{25, 30, 32}, 277, {1, 1, 0}, {277, 277, 276}},
    {{27, 0, 0}, 484, {1, 14, 0}, {5, 640, 483}},
    {{28, 0, 0}, 457, {1, 13, 0}, {4, 708, 456}},
};
// As an index into dfPadTypeBits it gives a cell three bits in the order IN, OUT, EN.
#define DF_PAD_TYPE_BIDIR 2u /* the pad type of our rows */

// The index of the type's table, or -1 for a type without one. dfBuildJtagChain uses the sign to
// choose between the table walk and the pad walk, while the two row functions below end the
// program on -1.
static int dfPadTableOf(uint32_t type)
{
    for (size_t t = 0; t < sizeof dfPadTables / sizeof dfPadTables[0]; t++)
        for (uint8_t member : dfPadTables[t].types)
            if (member != 0 && member == type) return (int)t;
    return -1;
}

uint16_t dfPadTableRows(uint32_t type)
{
    int t = dfPadTableOf(type);
    if (t < 0) utExit("DF2011: Unknown part type.");
    return dfPadTables[t].rows;
}

// Row 0 and the last row come from the table, and those between are computed as pad = row + 1. For
// type 24 with 341 rows, row 5 gives pad 6, row 340 gives the stored pad 341, and row 341 ends the
// program. On types 27 and 28 the first value is a pad type, on the others the pad number again.
dfPadRow dfPadTableRow(uint32_t type, uint16_t row)
{
    int t = dfPadTableOf(type);
    if (t < 0) utExit("DFxxxx: Unknown part type.");
    uint16_t rows = dfPadTables[t].rows;
    if (row >= rows) utExit("DF20xx:  Index %d excedes that of the array size %d.", (int)row, (int)rows);
    if (row == 0) return dfPadTables[t].first;
    if (row == rows - 1) return dfPadTables[t].last;
    uint16_t pad = (uint16_t)(row + 1);
    return {type == 27 || type == 28 ? (uint16_t)DF_PAD_TYPE_BIDIR : pad, pad, row};
}

/*
** Cells and bits.
*/

static uint32_t dfPartType(void) { return dbgPartType(dbPart); }

static const char *dfCellName(uint16_t cell) { return dbSymText(dbgCellNameSym(cell)); }

// Types other than 19 look the pad up by index and get db0Cell when there is no index or the pad
// lies beyond it, so callers must test for that. Type 19 searches the main block's cells by name
// and ends the program when none fits, so there each pad asked for must have a cell.
uint16_t dfPadCell(uint16_t pad)
{
    if (dfPartType() != 19) {
        if (!dbIndexedICells || pad >= dbNumIndexedICells) return db0Cell;
        return dbIndexedICells[pad];
    }
    char name[16];
    utSnprintf(name, sizeof name, "IO%d", (int)pad);
    for (uint16_t cell = dbMainBlock.CellFirst; cell != db0Cell; cell = dbnCell_(cell)) {
        uint32_t type = dbgMcellType(dboMcellCell(cell));
        // The name is compared only for these master-cell types, so a cell of another type with
        // the same name is passed over.
        bool padType = (type >= 2 && type <= 6) || type == 8 || (type >= 14 && type <= 19);
        if (!padType) continue;
        const char *text = dfCellName(cell);
        if (strcmp(text, name) == 0) return cell;
        // A cell may carry its special name instead of the numbered one: pad 396 is found as
        // "IO396" or as "TDI".
        for (const auto &named : dfNamedPads)
            if (named.pad == pad && strcmp(text, named.name) == 0) return cell;
    }
    utExit("DF2004:  Failed to find cell for pad %d.", (int)pad);
}

/* A new bit of the type on the cell, at the end of the chain. */
static void dfNewJbit(uint16_t cell, uint32_t type)
{
    // The order of these calls over a build fixes the order of the chain, and so the byte each bit
    // takes in a vector. The value stays 0 unless something sets it later, which matters for
    // DF_JBIT_EXPSINCFG, whose stored value is sent as it is.
    uint16_t jbit = dbcJbitFreeFirst();
    dbsJbitValue(jbit, 0);
    dbsJbitType(jbit, 0);
    dbsJbitoCell(jbit, db0Cell);
    dbJbit_nCellJbit[jbit] = db0Jbit;
    dbsJbitoPort(jbit, db0Port);
    dbiCellJbit(cell, jbit);
    dbsJbitType(jbit, type);
    dbsJbitValue(jbit, 0);
}

static bool dfIsNoEnableCell(uint16_t cell)
{
    for (const auto &c : dfNoEnableCells)
        if (strcmp(dfCellName(cell), c.name) == 0) return true;
    return false;
}

/* The bits of a cell by its master-cell type. */
static void dfAddCellBits(uint16_t cell)
{
    uint32_t type = dbgMcellType(dboMcellCell(cell));
    for (const auto &row : dfMcellBits)
        if (row.mcellType == type) {
            for (uint8_t bit : row.bits)
                if (bit) dfNewJbit(cell, bit);
            return;
        }
    // This type is not in the table because its bits also depend on the cell's name: the cells of
    // dfNoEnableCells get one bit, the others two.
    if (type == DB_MCELL_ZEBOUTPAD) {
        if (dfPartType() != 19) utExit("DF2000:  Unknown part type");
        dfNewJbit(cell, DF_JBIT_ZEBOUT);
        if (!dfIsNoEnableCell(cell)) dfNewJbit(cell, DF_JBIT_ZENEN);
        return;
    }
    if (type == DB_MCELL_ZEBXBIPAD) {
        const char *name = dfCellName(cell);
        size_t n = strlen(name);
        char last = n ? name[n - 1] : '\0';
        // The last letter of the name decides: P adds four bits, N adds none, and another letter
        // or an empty name ends the program. Renaming such a cell therefore changes the chain's
        // length.
        if (last == 'P') {
            // Two bits of the same type end up on one cell here. dfCellBitOfType would find just
            // the first of them, but dfJtagBitValue gives both of these types a fixed value, so
            // the pair needs no telling apart.
            for (uint32_t bit : {DF_JBIT_ZEBIN, DF_JBIT_ZEBIN, DF_JBIT_ZENEN, DF_JBIT_ZENEN}) dfNewJbit(cell, bit);
        } else if (last != 'N') {
            utExit("DFxxxx:  Unknown char %c for the cell %s (%d)", last, name, (int)cell);
        }
        return;
    }
    utExit("DF2001:  Unknown Mcelltype 0x%X for cell %s (%d) on pad %d", (unsigned)type, dfCellName(cell), (int)cell,
           (int)dbgCellPadNumber(cell));
}

/* The bits of a cell by a pad type of the table. */
static void dfAddPadTypeBits(uint16_t cell, uint16_t padType)
{
    // The check must come before the lookup, since the table has ten rows; type 0 has a row but is
    // refused as well.
    if (padType == 0 || padType >= 10) utExit("DF2001:  Unknown PadType : %d", (int)padType);
    for (uint8_t bit : dfPadTypeBits[padType])
        if (bit) dfNewJbit(cell, bit);
}

/* The last pad of the walk of a part without a pad table. */
static uint16_t dfLastPad(void)
{
    uint32_t t = dfPartType();
    if (t == 19) return 435;
    bool known = (t >= 8 && t <= 13) || t == 17 || t == 18 || t == 20 || (t >= 22 && t <= 25) || t == 27 ||
                 t == 28 || (t >= 30 && t <= 35);
    if (!known) utExit("DF2003: Unknown part type.");
    return dbgPartNumICell(dbPart);
}

/* The embedded-block output cells of part type 19 are where and what they must be. */
static void dfCheckNoEnableCells(void)
{
    // Run before the pads are walked, because dfAddCellBits relies on these names to leave out the
    // enable bit. A cell under another name would get that bit and lengthen the chain by one.
    for (const auto &c : dfNoEnableCells) {
        uint16_t cell = dfPadCell(c.pad);
        if (cell == db0Cell) utExit("DF2007:  No cell found for pad %d.", (int)c.pad);
        if (dbgMcellType(dboMcellCell(cell)) != DB_MCELL_ZEBOUTPAD)
            utExit("DF2008:  Invalid cell type for pad %d.", (int)c.pad);
        if (!dfIsNoEnableCell(cell)) utExit("DF2009:  Invalid cell name %s for pad %d.", dfCellName(cell), (int)c.pad);
    }
}

// Appends the bits of every pad that has a cell, in the order the vectors use. It does not clear
// an earlier chain, so dfJtagChainLength frees that first. Types with a pad table go from the last
// row to the first. The others go from the start cell down to pad 1, then from the last pad down
// to the one above the start: with start 100 and last 435, pads 100 to 1 and then 435 to 101.
void dfBuildJtagChain(void)
{
    uint32_t t = dfPartType();
    if (dfPadTableOf(t) >= 0) {
        bool padTypes = t == 27 || t == 28;
        // The row counter is signed so that it can pass below 0 and end the loop; an unsigned one
        // would wrap and go on.
        for (int32_t row = dfPadTableRows(t) - 1; row >= 0; row--) {
            dfPadRow r = dfPadTableRow(t, (uint16_t)row);
            uint16_t cell = dfPadCell(r.pad);
            if (cell == db0Cell) continue;
            if (padTypes) dfAddPadTypeBits(cell, r.kind);
            else dfAddCellBits(cell);
        }
        return;
    }
    if (t == 19) dfCheckNoEnableCells();
    uint16_t start = atGetJTAGStartCell(), last = dfLastPad();
    for (uint32_t pad = start; pad >= 1; pad--) {
        uint16_t cell = dfPadCell((uint16_t)pad);
        if (cell != db0Cell) dfAddCellBits(cell);
    }
    for (uint32_t pad = last; pad > start; pad--) {
        uint16_t cell = dfPadCell((uint16_t)pad);
        if (cell != db0Cell) dfAddCellBits(cell);
    }
}

void dfFreeJtagChain(void)
{
    std::vector<uint16_t> bits;
    // The bits are gathered before the first is freed, because the walk reads each bit's next link
    // and freeing may change it.
    for (uint16_t j = dbMainBlock.JbitFirst; j != db0Jbit; j = dbnJbit_(j)) bits.push_back(j);
    for (uint16_t j : bits) {
        uint16_t cell = dboCellJbit(j);
        // A bit is taken off its cell before it is freed, so the cell's list keeps no reference to
        // a freed bit.
        if (cell != db0Cell) dbrCellJbit(cell, j);
        dbFreeJbit(j);
    }
}

uint16_t dfJtagExpectedLength(void)
{
    uint32_t t = dfPartType();
    for (const auto &row : dfJtagLengths)
        if (row.type == t) {
            if (t == 34 || t == 35) utWarning("DFxxxx:Unknow length of Jtag!\n");
            return row.length;
        }
    utExit("DF1405:  Unknown part type 0x%X.", (unsigned)t);
}

// Besides counting, this rebuilds the chain and leaves it in place for dfFillJtagIccVector; the
// caller frees it with dfFreeJtagChain when done. The counted length is returned even when it
// differs from the table's, so buffers sized from it fit the bits really in the chain.
uint16_t dfJtagChainLength(void)
{
    dfFreeJtagChain();
    dfBuildJtagChain();
    uint16_t n = 0;
    for (uint16_t j = dbMainBlock.JbitFirst; j != db0Jbit; j = dbnJbit_(j)) n++;
    uint16_t expected = dfJtagExpectedLength();
    if (n != expected) utWarning("DF1406:  Calculated length of %d does not match real length of %d.", (int)n, (int)expected);
    return n;
}

/* The cell's bit of a type, none when it has none. */
static uint16_t dfCellBitOfType(uint16_t cell, uint32_t type)
{
    // Pad 0 and pads without a cell arrive here as db0Cell; no bit matches then, so no bit of the
    // vector is inverted.
    if (cell == db0Cell) return db0Jbit;
    for (uint16_t j = dbfCellJbit(cell); j != db0Jbit; j = dbnCellJbit(j))
        if (dbgJbitType(j) == type) return j;
    return db0Jbit;
}

// The IN bits carry the level of the pass, 1 for high and 0 for low, except the one belonging to
// the given cell, which is inverted. In the low pass the selected cell's IN bit is thus 1 and the
// other IN bits 0. OUT bits follow the same rule on family type 1 and are 0 on the other families.
// The remaining types do not depend on the pass or the cell.
uint8_t dfJtagBitValue(uint16_t jbit, bool high, uint16_t cell)
{
    uint8_t pass = high ? 1 : 0;
    switch (dbgJbitType(jbit)) {
    case DF_JBIT_EXPSINCFG: return dbgJbitValue(jbit);
    case DF_JBIT_ZEBXOUT:
    case DF_JBIT_ZEBXIN:
    case DF_JBIT_ZEBOUT:
    case DF_JBIT_ZEBIN: return 0;
    case DF_JBIT_ZENEN:
    case DF_JBIT_EN: return 1;
    case DF_JBIT_OUT:
        if (dbgPartFamilyType(dbPart) != 1) return 0;
        return dfCellBitOfType(cell, DF_JBIT_OUT) == jbit ? (uint8_t)!pass : pass;
    case DF_JBIT_IN: return dfCellBitOfType(cell, DF_JBIT_IN) == jbit ? (uint8_t)!pass : pass;
    default: utExit("DF1404:  Unknown jbit type 0x%x", (unsigned)dbgJbitType(jbit));
    }
}

const char *dfJtagBitName(uint16_t jbit)
{
    uint32_t type = dbgJbitType(jbit);
    // The range is tested before the name is read; a type within the range but with an empty name,
    // such as 6, ends the program too.
    if (type >= 10 || !dfJbitNames[type][0]) utExit("DF1424:  Unknown jbit type 0x%X", (unsigned)type);
    return dfJbitNames[type];
}

// Writes one byte per bit in chain order, so the chain must be built and data must hold at least
// its length. Pad 0 selects no cell and gives the plain pattern of the pass; another pad inverts
// that cell's bits. dfJtagIccPass passes its vector number as the pad, so vector 0 is the plain
// pattern and vector 5 singles out pad 5.
void dfFillJtagIccVector(uint8_t *data, bool high, uint16_t pad)
{
    uint16_t cell = pad == 0 ? db0Cell : dfPadCell(pad);
    uint32_t k = 0;
    for (uint16_t j = dbMainBlock.JbitFirst; j != db0Jbit; j = dbnJbit_(j)) data[k++] = dfJtagBitValue(j, high, cell);
}

/* One pass of the dump. */
static void dfDumpJtagPass(uint32_t pad, bool high)
{
    utLogDebug("-------------------------- JTAG ICC %s --------------------------", high ? "HI" : "LO");
    // Each dump pass builds its own chain here and frees it at the end, so neither depends on one
    // left by the other.
    uint16_t n = dfJtagChainLength();
    std::vector<uint8_t> data(2u * n + 2u, 0);
    dfFillJtagIccVector(data.data(), high, (uint16_t)pad);
    utLogDebug(" ");
    utLogDebug("Jtag Data for pad %d", (int)pad);
    utLogDebug("Num Jtag Bits: %d", (int)n);
    uint32_t k = 0;
    // This walk must follow the same order as dfFillJtagIccVector, since data[k] is matched to its
    // bit by position alone.
    for (uint16_t j = dbMainBlock.JbitFirst; j != db0Jbit; j = dbnJbit_(j), k++) {
        uint16_t cell = dboCellJbit(j);
        utLogDebug("jj=%d, %d, %s, %s", (int)k, (int)data[k], dfJtagBitName(j), cell == db0Cell ? "" : dfCellName(cell));
    }
    for (int i = 0; i < 4; i++) utLogDebug(" ");
    dfFreeJtagChain();
}

bool dfDumpJtagInfo(uint32_t pad)
{
    return UT_PROTECT([&] {
        if (dbgPartFamilyType(dbPart) == 7) utError("DF1426:  Tarrox 1 devices do not have Icc Jtag vectors.");
        // Tested before the pad is narrowed to 16 bits in dfDumpJtagPass, where 65536 would turn
        // into 0 and show the plain pattern instead.
        if (pad >= 65535) utError("DF14xx:  value of %d exceeds U16_MAX.", (int)pad);
        uint16_t n = dfNumJtagIccVectors();
        if (pad > n) utError("DF14xx:  value of %d is too large, can only go up to %d", (int)pad, (int)n);
        dfDumpJtagPass(pad, true);
        dfDumpJtagPass(pad, false);
    });
}
