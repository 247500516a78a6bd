/*
** dfgeom.cpp -- the programming geometry of the design's part (dfgeom.h).
*/
#include "df/dfgeom.h"

#include "dd/ddrutil.h"
#include "df/dfquery.h"
#include "df/dfrecords.h"
#include "lf/lfrecords.h"
#include "sqsequencer.h"

/*
** The shift-register table: each row's registers, and the part types (and
** for part type 3 the package types) that take it.
*/
static const dfShiftRegEntry dfRegs3[] = {{0, 256, 1}, {1, 256, 1}, {2, 265, 1},
                                          {3, 265, 1}, {4, 260, 1}, {5, 260, 1}};
// Package 10 of part type 3 has the same six lengths in the same order as dfRegs3, but no register
// is numbered 1. An entry's position is therefore not its register number: position 2 here is
// register 3.
static const dfShiftRegEntry dfRegs3Pack10[] = {{0, 256, 1}, {2, 256, 1}, {3, 265, 1},
                                                {4, 265, 1}, {5, 260, 1}, {6, 260, 1}};
static const dfShiftRegEntry dfRegs5[] = {{0, 376, 2}, {1, 192, 2}, {2, 376, 2}, {3, 351, 2},
                                          {4, 351, 2}, {5, 344, 2}, {6, 344, 2}};
// The longest length, 521, stands at positions 6 and 8; dfLongestShiftRegIndex returns a fixed 6
// for this part type, so a change to these lengths has to be carried over there.
static const dfShiftRegEntry dfRegs6[] = {{0, 285, 2}, {1, 160, 2}, {2, 285, 2},  {3, 280, 2},
                                          {4, 160, 2}, {5, 280, 2}, {6, 521, 2},  {7, 480, 2},
                                          {8, 521, 2}, {9, 514, 2}, {10, 480, 2}, {11, 514, 2}};
// 401 bits at positions 0 and 4 are the longest; the fixed 0 in dfLongestShiftRegIndex depends on
// that.
static const dfShiftRegEntry dfRegs7[] = {
    {0, 401, 3},  {1, 301, 3},  {2, 240, 3},  {3, 301, 3},  {4, 401, 3},  {5, 400, 3},
    {6, 300, 3},  {7, 240, 3},  {8, 300, 3},  {9, 400, 3},  {10, 356, 3}, {11, 322, 3},
    {12, 356, 3}, {13, 350, 3}, {14, 324, 3}, {15, 350, 3}, {16, 345, 3}, {17, 320, 3},
    {18, 345, 3}, {19, 355, 3}, {20, 322, 3}, {21, 355, 3}};
static const dfShiftRegEntry dfRegs8[] = {{0, 131, 2}, {1, 129, 2}, {2, 130, 2}, {3, 130, 2},
                                          {4, 136, 2}, {5, 137, 2}, {6, 128, 2}, {7, 129, 2}};
static const dfShiftRegEntry dfRegs9[] = {{0, 151, 2}, {1, 149, 2}, {2, 150, 2}, {3, 150, 2},
                                          {4, 160, 2}, {5, 161, 2}, {6, 152, 2}, {7, 153, 2}};
static const dfShiftRegEntry dfRegs10[] = {{0, 111, 2}, {1, 109, 2}, {2, 110, 2}, {3, 110, 2},
                                           {4, 112, 2}, {5, 113, 2}, {6, 104, 2}, {7, 105, 2}};
static const dfShiftRegEntry dfRegs11[] = {{0, 91, 2}, {1, 89, 2}, {2, 90, 2}, {3, 90, 2},
                                           {4, 88, 2}, {5, 89, 2}, {6, 80, 2}, {7, 81, 2}};
static const dfShiftRegEntry dfRegs13[] = {{0, 352, 4}, {1, 351, 4}, {2, 351, 4}, {3, 351, 4},
                                           {4, 292, 4}, {5, 292, 4}, {6, 284, 4}, {7, 284, 4}};
static const dfShiftRegEntry dfRegs17[] = {{0, 352, 4}, {1, 351, 4}, {2, 351, 4}, {3, 351, 4},
                                           {4, 308, 4}, {5, 308, 4}, {6, 300, 4}, {7, 300, 4}};
static const dfShiftRegEntry dfRegs18[] = {{0, 228, 4}, {1, 227, 4}, {2, 227, 4}, {3, 227, 4},
                                           {4, 218, 4}, {5, 218, 4}, {6, 210, 4}, {7, 210, 4}};
// Four entries whose numbers run up to 5: a loop over this array must be bounded by the count, not
// by the highest register number.
static const dfShiftRegEntry dfRegs19[] = {{0, 352, 4}, {2, 351, 4}, {4, 318, 4}, {5, 318, 4}};
static const dfShiftRegEntry dfRegs20[] = {{0, 166, 4}, {1, 165, 4}, {2, 165, 4}, {3, 165, 4},
                                           {4, 158, 4}, {5, 158, 4}, {6, 150, 4}, {7, 150, 4}};
static const dfShiftRegEntry dfRegs22[] = {{0, 576, 8}, {1, 576, 8}, {2, 576, 8}, {3, 576, 8},
                                           {4, 479, 8}, {5, 479, 8}, {6, 459, 8}, {7, 459, 8}};
static const dfShiftRegEntry dfRegs23[] = {{0, 576, 8}, {2, 576, 8}, {4, 501, 8}, {5, 501, 8}};
static const dfShiftRegEntry dfRegs24[] = {{0, 390, 8}, {1, 390, 8}, {2, 390, 8}, {3, 390, 8},
                                           {4, 299, 8}, {5, 299, 8}, {6, 279, 8}, {7, 279, 8}};
static const dfShiftRegEntry dfRegs25[] = {{0, 328, 8}, {1, 328, 8}, {2, 328, 8}, {3, 328, 8},
                                           {4, 239, 8}, {5, 239, 8}, {6, 219, 8}, {7, 219, 8}};

// The pair partType and packType is the lookup key. The search takes the first match, so a second
// row with the same pair would never be reached.
struct dfShiftRegRow {
    uint8_t partType;               /* part base type */
    uint8_t packType;               /* package type for part type 3, else 0 */
    const dfShiftRegEntry *entries; /* its registers */
    uint8_t count;                  /* how many */
};
// The count comes from sizeof, so regs must be the array itself; a pointer would compile and give
// a wrong count.
#define DF_ROW(t, p, regs) {t, p, regs, sizeof regs / sizeof *regs}
// Part types with the same geometry point at one array (9 and 12; 24, 31 and 33; 25, 30 and 32;
// 23, 27 and 28), so editing an array changes each part type that shares it.
static const dfShiftRegRow dfShiftRegRows[] = {
    DF_ROW(3, 1, dfRegs3),    DF_ROW(3, 2, dfRegs3),    DF_ROW(3, 3, dfRegs3),
    DF_ROW(3, 6, dfRegs3),    DF_ROW(3, 10, dfRegs3Pack10), DF_ROW(5, 0, dfRegs5),
    DF_ROW(6, 0, dfRegs6),    DF_ROW(7, 0, dfRegs7),    DF_ROW(8, 0, dfRegs8),
    DF_ROW(9, 0, dfRegs9),    DF_ROW(12, 0, dfRegs9),   DF_ROW(10, 0, dfRegs10),
    DF_ROW(11, 0, dfRegs11),  DF_ROW(13, 0, dfRegs13),  DF_ROW(17, 0, dfRegs17),
    DF_ROW(18, 0, dfRegs18),  DF_ROW(19, 0, dfRegs19),  DF_ROW(20, 0, dfRegs20),
    DF_ROW(22, 0, dfRegs22),  DF_ROW(23, 0, dfRegs23),  DF_ROW(24, 0, dfRegs24),
    DF_ROW(31, 0, dfRegs24),  DF_ROW(33, 0, dfRegs24),  DF_ROW(25, 0, dfRegs25),
    DF_ROW(30, 0, dfRegs25),  DF_ROW(32, 0, dfRegs25),  DF_ROW(27, 0, dfRegs23),
    DF_ROW(28, 0, dfRegs23),
};

// The ranges leave out 14 to 16, 21, 26 and 29. Part types 3, 5, 6 and 7 also give false although
// they have tables, so callers test for those separately.
bool dfIsRegisterPartType(uint32_t t)
{
    return (t >= 8 && t <= 13) || (t >= 17 && t <= 20) || (t >= 22 && t <= 25) || t == 27 || t == 28 ||
           (t >= 30 && t <= 35);
}

/* The part's row; the program ends when it has none. */
static const dfShiftRegRow *dfShiftRegRowOfPart(void)
{
    uint32_t partType = dfPartBaseType();
    // The package is asked for only with part type 3; other part types search with 0, which is why
    // their rows must carry 0.
    uint32_t packType = partType == 3 ? dfPackType() : 0;
    for (const dfShiftRegRow &row : dfShiftRegRows)
        if (row.partType == partType && row.packType == packType) return &row;
    // Both exits rely on utExit not returning, as no row is left to hand back.
    if (partType == 3) utExit("DF1600:  KX8X12B unknown partType 0x%X", (unsigned)partType);
    utExit("DF1601: Unknown part 0x%X", (unsigned)partType);
}

uint8_t dfShiftRegTable(dfShiftRegEntry *table)
{
    const dfShiftRegRow *row = dfShiftRegRowOfPart();
    // Tested before anything is written. The largest count that passes is 254, which puts the
    // closing entry at index 254 of the caller's 256.
    if (row->count >= DF_SHIFT_REG_MAX)
        utExit("DF1602:  ShiftReg array is too large with %d shift registers.", (int)row->count);
    for (uint8_t i = 0; i < row->count; i++) table[i] = row->entries[i];
    // The closing entry follows the last register and is not counted: for dfRegs19 the registers
    // fill slots 0 to 3, this goes into slot 4 and 4 is returned.
    table[row->count] = {DF_SHIFT_REG_END, 0, 0};
    return row->count;
}

static bool dfLofDesign(void)
{
    // With no current info the design counts as a chip design, and the queries go on to the part
    // type.
    uint32_t info = dfCurrentInfo();
    return info != DF_NONE && dfInfo_LofFile[info];
}

/* The current LOF header; a LOF design without one cannot be sized, and ends the program. */
static uint32_t dfLofHeader(void)
{
    uint32_t header = lfCurrentHeader();
    if (header == LF_NONE) utExit("DF0604:  No LOF header for the LOF design.");
    return header;
}

/* Slice bytes of a chip design's part; message names the query. */
static uint8_t dfSliceBytes(const char *message)
{
    uint32_t t = dfPartBaseType();
    if (t == 6) return 2;
    if (t == 7) return 3;
    if (t == 3 || t == 5 || dfIsRegisterPartType(t)) return 1;
    // The message is used as the format string, so it must take exactly one unsigned value.
    utExit(message, (unsigned)t);
}

uint8_t dfShiftBytesPerBit(void)
{
    // The LOF test comes first, so a LOF design is sized without its part type being looked at.
    // The cast keeps the low byte: 0x0102 would give 2.
    if (dfLofDesign()) return (uint8_t)lfHeader_QB_ShiftByteSize[dfLofHeader()];
    return dfSliceBytes("DF0602:  Invalid part type 0x%X.");
}

uint8_t dfControlBytesPerBit(void)
{
    // A LOF header holds this size apart from the shift size, so the two may differ; for a chip
    // design both come from dfSliceBytes and are equal.
    if (dfLofDesign()) return (uint8_t)lfHeader_QW_CWByteSize[dfLofHeader()];
    return dfSliceBytes("DF0603:  Invalid part type 0x%X.");
}

uint16_t dfLongestShiftReg(void)
{
    if (dfLofDesign()) return lfHeader_QS_NumBitsLongestShiftReg[dfLofHeader()];
    const dfShiftRegRow *row = dfShiftRegRowOfPart();
    uint16_t longest = 0;
    // Yields a length, not a position: dfRegs3 goes from 256 to 265 and stays there, as the later
    // 260s are shorter.
    for (uint8_t i = 0; i < row->count; i++)
        if (row->entries[i].shiftBits > longest) longest = row->entries[i].shiftBits;
    return longest;
}

uint8_t dfLongestControlReg(void)
{
    if (dfLofDesign()) return (uint8_t)lfHeader_QT_NumBitsLongestCWReg[dfLofHeader()];
    const dfShiftRegRow *row = dfShiftRegRowOfPart();
    uint8_t longest = 0;
    for (uint8_t i = 0; i < row->count; i++)
        if (row->entries[i].controlBits > longest) longest = row->entries[i].controlBits;
    return longest;
}

uint32_t dfLongestShiftRegIndex(void)
{
    if (dfLofDesign()) utExit("DF0600:  Longest shift reg is invalid for LOF files.");
    uint32_t t = dfPartBaseType();
    // These fixed answers are positions in the part's table. For part type 3, position 2 is the
    // first 265-bit entry under every package, though package 10 numbers that register 3.
    if (t == 3) return 2;
    if (t == 5 || t == 7) return 0;
    if (t == 6) return 6;
    if (!dfIsRegisterPartType(t)) utExit("DF0601: invalid part type 0x%X.", (unsigned)t);
    /* the sequencer register with the most bits, the first one winning a tie */
    uint32_t best = 0, bestBits = 0, ordinal = 0;
    // The used counts bound both walks, so a chain that loops back on itself cannot hang the
    // query.
    uint32_t limit = sqSequencerBlock.ShiftUsed;
    for (uint32_t shift = sqSequencerBlock.ShiftFirst; shift != DF_NONE && ordinal < limit;
         shift = sqnShift_(shift), ordinal++) {
        // A register's length is not read from a field here but found by counting the bits chained
        // to it.
        uint32_t bits = 0;
        for (uint32_t sbit = sqfShiftSbit(shift); sbit != DF_NONE && bits < sqSequencerBlock.SbitUsed;
             sbit = sqnShiftSbit(sbit))
            bits++;
        // Lengths of 5, 8 and 8 give 1. A register without bits never beats the starting 0, so 0
        // is also the answer when there are no registers or all are empty.
        if (bits > bestBits) {
            best = ordinal;
            bestBits = bits;
        }
    }
    return best;
}
