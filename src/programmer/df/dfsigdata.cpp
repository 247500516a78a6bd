/*
** dfsigdata.cpp -- signature, security and column programming data of the
** shift-register families.
*/
#include "df/dfsigdata.h"

#include <cstring>
#include <ctime>

#include "db/dbchecksum.h"
#include "db/dbindex.h"
#include "db/dbpredicates.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "dd/ddrutil.h"
#include "df/dfgeom.h"
#include "df/dflegacy.h"
#include "df/dflinknames.h"
#include "df/dflinks.h"
#include "df/dfquery.h"
#include "df/dfrecords.h"
#include "df/dfreset.h"
#include "df/dfsiglayout.h"
#include "sq/sqbits.h"
#include "sq/sqlegacy.h"
#include "sq/sqquery.h"
#include "sq/sqsigbits.h"
#include "sqsequencer.h"

/*
** Types and sizes.
*/

uint8_t dfSilSigType(void)
{
    // The type picks the number of positions in dfSilSigBitCount and the extra fields in
    // dfSigSetContent. An unknown part type is only warned about and then handled as 2, so callers
    // still get a usable layout type.
    uint32_t type = dfPartBaseType();
    switch (type) {
    case 3: case 5: case 6: case 7: return 1;
    case 11: return 2;
    default:
        if (dfIsRegisterPartType(type)) return 4;
        utWarning("DF0601: invalid part type 0x%X.", (unsigned)type);
        return 2;
    }
}

// One more than the last position, since positions count from 1: 103 means positions 1 to 102.
// Loops over positions therefore run while n < count.
uint16_t dfSilSigBitCount(void)
{
    switch (dfSilSigType()) {
    case 1: return 103;
    case 4: return 161;
    default: return 129;
    }
}

/*
** Fields.
*/

/* The field's run in the layout must be the one its remap names. */
static void dfCheckRun(uint8_t field, uint16_t start, uint16_t size, const char *message)
{
    // The remap tables hold absolute positions, so they are right only for the run they were
    // written for. A layout with another start or width is refused here instead of scattering bits
    // over other fields.
    if (dfSilSigFieldStart(field) != start || dfSilSigFieldWidth(field) != size) utExit("%s", message);
}

// The map is indexed by the position the layout gives and holds the position to use instead; 255
// means no remap. Returns false, with the map all 255, when the field stays where the layout puts
// it.
bool dfSigFieldBitMap(uint8_t field, uint8_t map[DF_SIG_POSITIONS])
{
    memset(map, 255, DF_SIG_POSITIONS);
    uint32_t type = dfPartBaseType();
    const uint8_t *to = nullptr;
    uint16_t start = 0, size = 0;
    // The low eight bits stay and the high eight are reversed: bit 8 of the value has layout
    // position 9 and goes to 16, bit 15 has position 16 and goes to 9.
    static const uint8_t field0[16] = {1, 2, 3, 4, 5, 6, 7, 8, 16, 15, 14, 13, 12, 11, 10, 9};
    // For type 3 this works as a pair with field12a: field 11 moves its last two bits from 53 and
    // 54 to 55 and 56, which field 12 leaves free by moving its first two to 11 and 12. Changing
    // one table alone makes the fields collide.
    static const uint8_t field11[5] = {50, 51, 52, 55, 56};
    static const uint8_t field12a[6] = {11, 12, 57, 58, 59, 60};
    // Here the last two bits move, not the first two: 55 to 58 stay, 59 goes to 11 and 60 to 12.
    static const uint8_t field12b[6] = {55, 56, 57, 58, 11, 12};
    if (field == 0 && dfFamilyBaseType() != 7) {
        dfCheckRun(0, 1, 16, "DF0627:  Bad start or size");
        to = field0, start = 1, size = 16;
    } else if (field == 11 && type == 3) {
        dfCheckRun(11, 50, 5, "DF0630:  Bad start or size");
        to = field11, start = 50, size = 5;
    } else if (field == 12 && (type == 3 || type == 5)) {
        dfCheckRun(12, 55, 6, "DF0628:  Bad start or size");
        to = field12a, start = 55, size = 6;
    } else if (field == 12 && (type == 6 || type == 7)) {
        dfCheckRun(12, 55, 6, "DF0629:  Bad start or size");
        to = field12b, start = 55, size = 6;
    }
    if (!to) return false;
    for (uint16_t k = 0; k < size; k++) map[start + k] = to[k];
    return true;
}

// Bit k of the value goes to the field's start + k, lowest bit first, through the remap if there
// is one. Value bits past the field's width are dropped. Only ones are written, so the array must
// be cleared beforehand. The result counts the ones: the value 10 (binary 1010) sets bits 1 and 3
// and gives 2, which callers use as the number of link records to make.
uint16_t dfSigSetFieldValue(uint8_t field, uint32_t value, uint16_t *bits)
{
    uint8_t map[DF_SIG_POSITIONS];
    bool mapped = dfSigFieldBitMap(field, map);
    uint16_t start = dfSilSigFieldStart(field), width = dfSilSigFieldWidth(field), set = 0;
    // The limit of 32 keeps the shift below the width of the value, where it would be undefined.
    for (uint16_t k = 0; k < width && k < 32; k++) {
        if (!(value >> k & 1u)) continue;
        uint16_t position = (uint16_t)(start + k);
        if (mapped && position < DF_SIG_POSITIONS && map[position] != 255) position = map[position];
        if (position >= DF_SIG_POSITIONS) continue;
        bits[position] = 1;
        set++;
    }
    return set;
}

uint16_t dfSigSetFieldOnes(uint16_t *bits, uint8_t field)
{
    uint16_t width = dfSilSigFieldWidth(field);
    // Shifting 1u by 32 is undefined, so a field of 32 bits or more gets its mask as a constant; a
    // width of 5 gives 0x1F.
    return dfSigSetFieldValue(field, width >= 32 ? 0xFFFFFFFFu : (1u << width) - 1, bits);
}

uint16_t dfSigSetChecksum(uint16_t *bits) { return dfSigSetFieldValue(1, dbLinkChecksum(), bits); }

uint16_t dfSigSetBit(uint16_t *bits, uint16_t position)
{
    if (position >= DF_SIG_POSITIONS) return 0;
    bits[position] = 1;
    return 1;
}

static struct tm dfLocalNow(void)
{
    time_t t = time(nullptr);
    struct tm local;
    localtime_r(&t, &local);
    return local;
}

// A year of 0 means no date is fixed and the clock is read; month and day count only while the
// year is not 0.
static uint32_t dfSigFixedYear, dfSigFixedMonth, dfSigFixedDay;

void dfSigFixDate(uint32_t year, uint32_t month, uint32_t day)
{
    dfSigFixedYear = year;
    dfSigFixedMonth = month;
    dfSigFixedDay = day;
}

// Years are counted from 1990, so 2001 is stored as 11. tm_year counts from 1900, hence the 1900
// added before 1990 is taken off. Where field 12 is the six-bit run that dfSigFieldBitMap checks,
// the largest year it holds is 1990 + 63 = 2053.
uint32_t dfSigYear(void)
{
    return dfSigFixedYear ? dfSigFixedYear - 1990 : (uint32_t)(dfLocalNow().tm_year + 1900 - 1990);
}
uint32_t dfSigMonth(void) { return dfSigFixedYear ? dfSigFixedMonth : (uint32_t)(dfLocalNow().tm_mon + 1); }
uint32_t dfSigDay(void) { return dfSigFixedYear ? dfSigFixedDay : (uint32_t)dfLocalNow().tm_mday; }
uint32_t dfSigSoftwareRev(void) { return DF_SIG_SOFTWARE_REV; }

// The sum returned becomes the number of records, one for each set position. It is right only as
// long as no two fields share a position after remapping, because a shared one would be counted
// twice.
uint16_t dfSigSetContent(uint16_t *bits)
{
    uint16_t set = dfSigSetFieldValue(1, dbLinkChecksum(), bits);
    set += dfSigSetFieldValue(4, dfSigSoftwareRev(), bits);
    set += dfSigSetFieldValue(12, dfSigYear(), bits);
    set += dfSigSetFieldValue(10, dfSigMonth(), bits);
    set += dfSigSetFieldValue(11, dfSigDay(), bits);
    if (dfSilSigType() == 4) {
        set += dfSigSetFieldValue(19, dbLinkChecksumLegacy(), bits);
        uint32_t info = dfCurrentInfo();
        // Without a current Info the value is 0, which sets no bits and so adds no records.
        set += dfSigSetFieldValue(16, info == DF_NONE ? 0 : dfInfo_LofFile[info], bits);
    }
    return set;
}

// Turns the DUT's reason into the code programmed into its signature and also stores it in
// dfDut_StatusCode. Reasons without a case here pass unchanged. Reason 37 with option 2 gives 56;
// with option 12 or above it stays 37. Without a current Info the option counts as 0, so 37 gives
// 8 and 39 gives 50.
uint32_t dfStatusCodeOfReason(uint32_t dut)
{
    uint32_t reason = dfDut_Reason[dut], code = reason;
    uint32_t info = dfCurrentInfo(), option = info == DF_NONE ? 0 : dfInfo_OptionValue[info];
    if (reason == 17 || reason == 198) code = 128;
    else if (reason == 37) {
        /* Icc passes by option value 0 to 11; 6 and 7 keep the reason */
        static const uint8_t icc[12] = {8, 55, 56, 54, 60, 61, 37, 37, 62, 63, 64, 65};
        if (option < 12) code = icc[option];
    } else if (reason == 39) {
        static const uint8_t atvg[4] = {50, 52, 53, 51};
        if (option < 4) code = atvg[option];
    }
    dfDut_StatusCode[dut] = code;
    return code;
}

uint16_t dfSigSetStatus(uint16_t *bits, uint32_t dut, bool fixed, bool passed)
{
    // A fixed status ignores the DUT's reason and depends on passed alone. The store below keeps
    // dfDut_StatusCode in step with the bits in this case too.
    uint32_t status = fixed ? (passed ? 8u : 10u) : dfStatusCodeOfReason(dut);
    dfDut_StatusCode[dut] = status;
    return dfSigSetFieldValue(2, status, bits);
}

/*
** The last column a signature position can lie on: the largest column
** number of the sequencer's Col records, up to the part's logic-cell
** columns (a Col past them has no bits resolved and no column to be
** programmed on); 0 when none.
*/
static uint16_t dfLastSigColumn(void)
{
    uint16_t last = 0, columns = dbgCurrentPartValue(dbgPartNumLCol);
    for (uint32_t col = sqSequencerBlock.ColFirst; col != sq0Col; col = sqnCol_(col)) {
        uint16_t c = sqgColColumn(col);
        // A Col past the part's columns is skipped, not clamped, so it cannot raise the limit to a
        // column that has no Col of its own.
        if (c > last && c <= columns) last = c;
    }
    return last;
}

// Eight positions share a column, in slots 1 to 8; slot 0 is not used. Position 8 is slot 8 of the
// first column, position 9 slot 1 of the second. Columns are counted by those that have a Col, not
// by number: with Cols only at 1 and 3, position 9 lies on column 3. When the columns run out the
// result is false and the column 0, though the bit is still set.
bool dfSigBitColumn(uint16_t position, uint16_t *column, uint16_t *bit)
{
    uint16_t ordinal = (uint16_t)((position + 7) / 8);
    *bit = position % 8 == 0 ? 8 : position % 8;
    *column = 0;
    uint16_t last = dfLastSigColumn(), seen = 0;
    for (uint16_t c = 1; c <= last; c++) {
        if (sqFindCol(c) == sq0Col) continue;
        if (++seen == ordinal) {
            *column = c;
            return true;
        }
    }
    return false;
}

/* The signature bit of the column's slot, with its gate and drain bits; none when it lacks one. */
static uint32_t dfColSlotSigbit(uint16_t column, uint16_t slot)
{
    uint32_t col = sqFindCol(column);
    // The slot count includes slot 0, so a column must have at least nine slots to serve slot 8.
    if (col == sq0Col || slot >= sqgColsSigbit_(col)) return sq0Sigbit;
    uint32_t sig = sqxColSigbit(col, slot);
    if (sig == sq0Sigbit || sqoEnableSbitSigbit(sig) == sq0Sbit || sqoDriverSbitSigbit(sig) == sq0Sbit)
        return sq0Sigbit;
    return sig;
}

// Finds beforehand, with a warning that names the position, what dfGenSilSigRecords would
// otherwise meet halfway through as a fatal exit: a position without a column or without its slot.
// It also asks for the gate and drain bits, which the generator does not test itself.
bool dfPartHoldsSignature(void)
{
    const char *part = dbSymText(dbgPartNameSym(dbPart));
    if (dbgPartFamilyType(dbPart) == 7) {
        /* the first family's positions lie on its signature tracks, position n on the n-th */
        if (sqLegacy.NumSigs < DF_LEGACY_SIG_BITS) {
            utWarning("DF0639:  Part %s cannot hold its signature: position %u lies past its last signature track %u.",
                      part, (unsigned)(sqLegacy.NumSigs + 1), (unsigned)sqLegacy.NumSigs);
            return false;
        }
        /* each position's pattern drives its track's wire at the last column */
        for (uint16_t position = 1; position <= DF_LEGACY_SIG_BITS; position++) {
            if (sqLegacySigBitWire(position) != db0Wire) continue;
            utWarning("DF0640:  Part %s cannot hold its signature: signature track %u of position %u has no wire at "
                      "the last column.",
                      part, (unsigned)sqLegacy.Sigs[position - 1], (unsigned)position);
            return false;
        }
        return true;
    }
    uint16_t count = dfSilSigBitCount(), column, bit;
    /* the columns are taken in order: when the last position has one, every position has */
    uint16_t position = (uint16_t)(count - 1);
    if (!dfSigBitColumn(position, &column, &bit)) {
        utWarning("DF0637:  Part %s cannot hold its signature: position %u lies past its last column %u.", part,
                  (unsigned)position, (unsigned)dfLastSigColumn());
        return false;
    }
    for (position = 1; position < count; position++) {
        // The result can be ignored: the last position was found above, so each earlier one has a
        // column.
        dfSigBitColumn(position, &column, &bit);
        if (dfColSlotSigbit(column, bit) != sq0Sigbit) continue;
        utWarning("DF0638:  Part %s cannot hold its signature: column %u has no signature bit in slot %u for "
                  "position %u.",
                  part, (unsigned)column, (unsigned)bit, (unsigned)position);
        return false;
    }
    return true;
}

/*
** Link records.
*/

/* HI ProgBits, shift data and HI control word of the bits now set, into the record. */
static void dfPackDeviceBits(uint32_t rec)
{
    dfGenHiProgBits(rec);
    dfPackShiftData(dfLinkData(rec), DF_NONE);
    dfPackControlWord(dfLinkHiControlWord(rec), true);
}

/* The records of the positions set in bits; records is the number of records to make. */
static uint16_t dfGenSilSigRecords(const uint16_t *bits, uint16_t records)
{
    dfBuildShifts();
    // Taken before the new records are made, so it names the first of them; the loop then fills
    // them in order.
    uint32_t rec = dfPT_.LinkUsed;
    dfInitEmptyLinks(records);
    uint16_t count = dfSilSigBitCount();
    // Positions at or past the count are passed over even when set. The caller's records must
    // cover the set positions below it, since rec advances once for each with no check of its own.
    for (uint16_t n = 1; n < count; n++) {
        if (!bits[n]) continue;
        uint16_t column, bit;
        /* a position past the last column has no column: refused below as one without a record */
        dfSigBitColumn(n, &column, &bit);
        uint32_t col = sqFindCol(column);
        if (col == sq0Col) utExit("DFxxxx:  col %d bit %d doesn't result in a sqColRef", column, bit);
        if (bit >= sqgColsSigbit_(col))
            utExit("DFxxxx:  col %d bit %d is too big - sqsColSigbit(%d)=%d", column, bit, column,
                   (int)sqgColsSigbit_(col));
        // Without both resets the record would also carry the bits of the positions before it;
        // each record programs a single position.
        sqResetShiftValues();
        sqResetSupplyValues();
        sqGenSigbits(column, bit);
        dfPackDeviceBits(rec++);
    }
    dfFreeShifts();
    return records;
}

/* A cleared array, layout A in force. */
static void dfStartSilSig(uint16_t bits[DF_SIG_POSITIONS])
{
    // The layout comes first because the setters ask it for each field's start and width.
    dfSelectSilSigLayout(DF_SIG_LAYOUT_A);
    // The array parameter is really a pointer, so its size has to be built from the element size.
    memset(bits, 0, DF_SIG_POSITIONS * sizeof bits[0]);
}

uint16_t dfGenSilSigLinkData(void)
{
    if (dbgPartFamilyType(dbPart) == 7) return dfGenLegacySigBitsDesign();
    uint16_t bits[DF_SIG_POSITIONS];
    dfStartSilSig(bits);
    // The argument fills bits before the call is entered, so the records are made from the
    // finished array. The other generators below rely on the same order.
    return dfGenSilSigRecords(bits, dfSigSetContent(bits));
}

uint16_t dfGenSilSigAllOnesData(void)
{
    uint16_t bits[DF_SIG_POSITIONS];
    dfStartSilSig(bits);
    // Sets the whole array whatever the layout; dfGenSilSigRecords leaves out the positions past
    // the part's bit count.
    for (uint16_t n = 1; n < DF_SIG_POSITIONS; n++) bits[n] = 1;
    return dfGenSilSigRecords(bits, dfSilSigBitCount());
}

uint16_t dfGenSilSigFieldData(uint8_t field)
{
    uint16_t bits[DF_SIG_POSITIONS];
    dfStartSilSig(bits);
    return dfGenSilSigRecords(bits, dfSigSetFieldOnes(bits, field));
}

uint16_t dfGenSilSigBitData(uint8_t field, uint16_t position)
{
    (void)field;
    uint16_t bits[DF_SIG_POSITIONS];
    dfStartSilSig(bits);
    // A position outside the array sets nothing and asks for 0 records.
    return dfGenSilSigRecords(bits, dfSigSetBit(bits, position));
}

uint16_t dfGenSilSigChecksumData(void)
{
    uint16_t bits[DF_SIG_POSITIONS];
    dfStartSilSig(bits);
    return dfGenSilSigRecords(bits, dfSigSetChecksum(bits));
}

uint16_t dfGenErrorCodeSilSigData(uint32_t prog, uint32_t dut)
{
    (void)prog;
    uint16_t bits[DF_SIG_POSITIONS];
    dfStartSilSig(bits);
    return dfGenSilSigRecords(bits, dfSigSetStatus(bits, dut, false, false));
}

uint16_t dfGenErrorCodeLinkData(uint32_t prog, uint32_t dut)
{
    if (dbgPartFamilyType(dbPart) == 7) return dfGenLegacySigBitsErrorCode(prog, dut);
    return dfGenErrorCodeSilSigData(prog, dut);
}

// Makes one record for one flag: 1 and 2 go to the security bits, 3 and 4 to the flexibility bits,
// and anything else is refused.
uint16_t dfGenSecurityBitData(uint16_t flag)
{
    dfBuildShifts();
    uint32_t rec = dfPT_.LinkUsed;
    dfInitEmptyLinks(1);
    sqResetShiftValues();
    sqResetSupplyValues();
    if (flag == 1 || flag == 2) sqGenSecurityBits(flag);
    else if (flag == 3 || flag == 4) sqGenFlexibilityBits(flag);
    else utExit("DF0631:  flag 0x%X", (unsigned)flag);
    dfPackDeviceBits(rec);
    dfFreeShifts();
    return 1;
}

/*
** Columns.
*/

/* Every HI control bit of each register by its orientation: vertical 0, horizontal 1. */
static void dfOrientControlBits(const char *badOrientation)
{
    // The message is a printf format that takes the orientation as its one value, so each caller
    // reports under its own error number. Orientation 1 gives control bits of 0 and 2 gives 1.
    for (uint32_t rec = dfPT_.ShiftFirst; rec != DF_NONE; rec = dfShift_nShift_[rec]) {
        uint32_t orientation = sqgShiftOrientation(dfShift_SqShift[rec]);
        if (orientation != 1 && orientation != 2) utExit(badOrientation, (unsigned)orientation);
        memset(dfShiftHiControlBits(rec), orientation == 2 ? 1 : 0, dfShift_ControlBitsLen[rec]);
    }
}

/* Every sequencer pass of the channel's wires on. */
static void dfSwitchOnChan(uint16_t chan)
{
    for (uint32_t b = dbfChanBund(chan); b != db0Bund; b = dbnChanBund(b))
        for (uint32_t w = dbfBundWire(b); w != db0Wire; w = dbnBundWire(w)) dfSwitchOnWirePasses(w, true);
}

// Makes one pattern per vertical channel: all indexed horizontal channels on, plus that single
// vertical one. The Col list must already hold at least as many records as the part has vertical
// channels; a shorter list is refused.
void dfGenBlankCheckColumns(void)
{
    dfBuildShifts();
    uint32_t col = dfPT_.ColFirst;
    uint16_t hchans = dbgPartNumHChan(dbPart), vchans = dbgPartNumVChan(dbPart);
    for (uint16_t i = 0; i < vchans; i++) {
        // The pattern is built anew in each round, so the vertical channel of the round before
        // does not stay on.
        sqResetShiftValues();
        dfOrientControlBits("DF0608:  Bad shift orientation 0x%X.");
        for (uint16_t h = 0; h < hchans && h < dbNumIndexedHChans; h++) dfSwitchOnChan(dbIndexedHChans[h]);
        // Past the indexed channels a record is still filled, with the horizontal channels alone.
        if (i < dbNumIndexedVChans) dfSwitchOnChan(dbIndexedVChans[i]);
        if (col == DF_NONE) utExit("DF0609:  Bad Col");
        // Cleared first so that no bit of an earlier pattern survives where packing writes
        // nothing.
        memset(dfColData(col), 0, dfCol_DataLen[col]);
        memset(dfColControlWord(col), 0, dfCol_ControlWordLen[col]);
        dfPackShiftData(dfColData(col), DF_NONE);
        dfPackControlWord(dfColControlWord(col), true);
        col = dfCol_nCol_[col];
    }
    dfFreeShifts();
}

// Part types 3, 5, 6 and 7 have a generator of their own; the register types use the column
// patterns above, and any other type is refused.
void dfGenBlankCheckBits(void)
{
    uint32_t type = dbgPartType(dbPart);
    if (type == 3 || type == 5 || type == 6 || type == 7) return dfGenBlankCheckBitsTarrox1();
    if (!dfIsRegisterPartType(type)) utExit("DF0610:  Invalid part type 0x%X", (unsigned)type);
    dfGenBlankCheckColumns();
}

void dfGenHalfColumnData(uint16_t vchan, uint32_t column, bool top)
{
    (void)column;
    dfBuildShifts();
    // The pattern always goes into the first Col record, whatever column is asked for, and
    // replaces what that record held.
    uint32_t col = dfPT_.ColFirst;
    if (col == DF_NONE) utExit("DF0606:  Col does not exist.");
    sqResetShiftValues();
    dfOrientControlBits("DF0607:  Unknown shift orientation 0x%X.");
    dfSetHalfColumnPassBits(vchan, top);
    memset(dfColData(col), 0, dfCol_DataLen[col]);
    memset(dfColControlWord(col), 0, dfCol_ControlWordLen[col]);
    dfPackShiftData(dfColData(col), DF_NONE);
    dfPackControlWord(dfColControlWord(col), true);
    dfFreeShifts();
}

// Each slice of cw or sw bytes holds one bit number, and slices are stored highest first: with 4
// control slices, slice 0 is logged as bit 3 and slice 3 as bit 0.
void dfDumpColumnData(uint32_t col, uint32_t column)
{
    uint8_t cw = dfControlBytesPerBit(), sw = dfShiftBytesPerBit();
    uint32_t controls = dfLongestControlReg();
    // The length is read from the first Col in the list, so the dumped one must be at least as
    // long; col itself serves when the list is empty.
    uint32_t first = dfPT_.ColFirst == DF_NONE ? col : dfPT_.ColFirst;
    // Guards the division when a shift slice has no bytes.
    uint32_t shifts = dfCol_DataLen[first] / (sw ? sw : 1);
    utLogDebug(" ");
    for (uint32_t j = 0; j < controls; j++)
        utLogDebug("Col: %lu, Col Control bitNum: %lu, Data: 0x%X", (unsigned long)column,
                   (unsigned long)(controls - 1 - j), dfSliceValue(dfColControlWord(col) + j * cw, cw));
    utLogDebug(" ");
    for (uint32_t k = 0; k < shifts; k++)
        utLogDebug("Col: %lu, bitNum: %lu, Data: 0x%X", (unsigned long)column, (unsigned long)(shifts - 1 - k),
                   dfSliceValue(dfColData(col) + k * sw, sw));
}
