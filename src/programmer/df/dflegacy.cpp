/*
** dflegacy.cpp -- first-family programming data.
*/
#include "df/dflegacy.h"

#include <cstring>

#include "db/dbindex.h"
#include "db/dblink.h"
#include "db/dbregister.h"
#include "dd/ddrutil.h"
#include "df/dfgeom.h"
#include "df/dflinks.h"
#include "df/dfquery.h"
#include "df/dfrecords.h"
#include "df/dfreset.h"
#include "df/dfsigdata.h"
#include "df/dfsiglayout.h"
#include "sq/sqlegacy.h"

/*
** Registers.
*/

static uint32_t dfLegacyPartType(void) { return dbgPartType(dbPart); }

/* g of part type 3: 1 on a package of package type 10. */
static uint32_t dfLegacyPackShift(void) { return dfPackType() == 10 ? 1u : 0u; }

// Both outputs start as the identity mapping and the part type then overrides them. On part type
// 5, r 4 at running 10 gives register 1, position 106, and r 6 gives register 3 with its position
// unchanged. On part type 3 with g 0, sbit 780 of r 2 gives register 4, position 3, whatever the
// running count.
void dfLegacyPhysReg(uint16_t r, uint32_t sbit, uint32_t running, uint32_t *reg, uint32_t *position)
{
    *reg = r;
    *position = running;
    switch (dfLegacyPartType()) {
    case 5:
        if (r >= 3 && r <= 5) {
            static const uint32_t regs[3] = {0, 1, 2}, starts[3] = {188, 96, 188};
            *reg = regs[r - 3];
            *position = starts[r - 3] + running;
        } else if (r >= 6) {
            *reg = r - 3u;
        }
        return;
    case 3: {
        uint32_t g = dfLegacyPackShift();
        // The id tests for r 2 and r 3 have to stand before the plain cases for the same r, or the
        // sbits placed by id would stay in registers 2 + g and 3 + g. An r past 3 falls to
        // register 0 at its running position.
        if (r == 0) *reg = 0;
        else if (r == 1) *reg = 1 + g;
        else if (r == 2 && sbit >= 777) *reg = 4 + g, *position = sbit - 777;
        else if (r == 2) *reg = 2 + g;
        else if (r == 3 && sbit >= 1302) *reg = 5 + g, *position = sbit - 1302;
        else if (r == 3) *reg = 3 + g;
        else *reg = 0;
        return;
    }
    default: return;
    }
}

/* The physical control register of register r. */
static uint32_t dfLegacyControlReg(uint16_t r)
{
    // This mapping differs from the one for data. On part type 5, r 0 to 2, 6 and 7 land on bits 0
    // to 4, and r 3 to 5, 8 and 9 on bits 8 to 12, so the low and the high byte of a word each
    // carry five registers. dfLegacyWriteControl relies on that split.
    switch (dfLegacyPartType()) {
    case 5:
        if (r >= 3 && r <= 5) return r + 5u;
        if (r == 6 || r == 7) return r - 3u;
        if (r == 8 || r == 9) return r + 3u;
        return r;
    // Register 0 and registers past 3 share bit 0 here, so the last one written decides its value.
    case 3: return r >= 1 && r <= 3 ? r + dfLegacyPackShift() : 0;
    default: return r;
    }
}

/* Bit reg of words[index], checked to lie in the words. */
static void dfSetWordBit(std::vector<uint32_t> &words, uint32_t index, uint32_t reg, uint8_t value, uint16_t shift)
{
    // The register test also guards the shift below: shifting a 32-bit word by 32 or more is
    // undefined in C++.
    if (index >= words.size() || reg >= 32)
        utExit("dfLegacyBits: register %u bit %u falls outside the %u positions of the part", (unsigned)shift,
               (unsigned)index, (unsigned)words.size());
    // A 0 clears the bit rather than leaving it, so when two sources map to the same bit the later
    // one wins.
    if (value) words[index] |= 1u << reg;
    else words[index] &= ~(1u << reg);
}

void dfLegacyPositionWords(std::vector<uint32_t> &words)
{
    // The words are sized and zeroed on each call, so positions that no sbit reaches stay 0 and
    // nothing carries over from the previous record.
    words.assign(dfLongestShiftReg(), 0);
    uint16_t r = 0;
    // r is the register's ordinal in the list, not its id, and has to advance with s because
    // dfLegacyPhysReg decides by ordinal.
    for (uint16_t s = dbMainBlock.ShiftFirst; s != db0Shift; s = dbnShift_(s), r++) {
        uint32_t running = 0;
        for (uint16_t b = dbfShiftSbit(s); b != db0Sbit; b = dbnShiftSbit(b), running++) {
            uint32_t reg, position;
            dfLegacyPhysReg(r, b, running, &reg, &position);
            // An sbit id past the end of the sequencer's array counts as 0 instead of being read
            // out of range.
            uint8_t value = b < sqLegacy.Sbits2.size() ? sqLegacy.Sbits2[b] : 0;
            dfSetWordBit(words, position, reg, value, s);
        }
    }
}

/* The control words of the Shift records' HI (hi) or LO control bits. */
static void dfLegacyControlWords(std::vector<uint32_t> &words, bool hi)
{
    words.assign(dfLongestControlReg(), 0);
    uint16_t r = 0;
    // The ordinal is counted again over the Shift records, so dfLegacyControlReg gets the right r
    // only while these records stand in the order of the chip database's registers.
    for (uint32_t rec = dfPT_.ShiftFirst; rec != DF_NONE; rec = dfShift_nShift_[rec], r++) {
        const uint8_t *bits = hi ? dfShiftHiControlBits(rec) : dfShiftLoControlBits(rec);
        uint32_t reg = dfLegacyControlReg(r);
        for (uint32_t i = 0; i < dfShift_ControlBitsLen[rec] && i < words.size(); i++)
            dfSetWordBit(words, i, reg, bits[i], (uint16_t)dfShift_SqShift[rec]);
    }
}

/* Position words into data: the highest position first, S bytes each, least significant first. */
static void dfLegacyWriteData(uint8_t *data, const std::vector<uint32_t> &words)
{
    uint8_t width = dfShiftBytesPerBit();
    size_t n = words.size();
    // The data buffer needs n times width bytes, the size dfNewLegacyLinkRecord asks for. With n 4
    // and width 2, a word 0x0102 at position 0 puts 0x02 in byte 6 and 0x01 in byte 7, while
    // position 3 fills bytes 0 and 1.
    for (size_t p = 0; p < n; p++)
        for (uint8_t k = 0; k < width; k++) data[(n - 1 - p) * width + k] = (uint8_t)(words[p] >> (8 * k));
}

/* Control words into a record's or a column's bytes (column: the blank-check order of part type 5). */
static void dfLegacyWriteControl(uint8_t *out, const std::vector<uint32_t> &words, bool column)
{
    // A position past the words gives 0, so the fixed four bytes of part type 5 can be written
    // even when there are fewer than two control words.
    auto byte = [&](size_t i, int k) { return i < words.size() ? (uint8_t)(words[i] >> (8 * k)) : (uint8_t)0; };
    switch (dfLegacyPartType()) {
    case 5:
        // The column order is the exact reverse of the record order. With words 0x0102 and 0x0304
        // a column gets 02 04 01 03 and a record gets 03 01 04 02.
        if (column) out[0] = byte(0, 0), out[1] = byte(1, 0), out[2] = byte(0, 1), out[3] = byte(1, 1);
        else out[0] = byte(1, 1), out[1] = byte(0, 1), out[2] = byte(1, 0), out[3] = byte(0, 0);
        return;
    case 3:
        // One byte per position is enough here, because dfLegacyControlReg gives at most bit 4 on
        // this part type (r 3 with g 1).
        for (size_t i = 0; i < words.size(); i++) out[i] = byte(i, 0);
        return;
    default: {
        uint8_t width = dfControlBytesPerBit();
        // Control positions are stored in ascending order, unlike the data positions, which are
        // stored from the highest.
        for (size_t i = 0; i < words.size(); i++)
            for (uint8_t k = 0; k < width; k++) out[i * width + k] = byte(i, k);
        return;
    }
    }
}

/* One Shift record per chip-database register, control bits of the longest control register, zeroed. */
static void dfBuildLegacyShifts(void)
{
    // Each record gets the length of the longest control register, even if its own register is
    // shorter, so the bit loops can use one length. The callers release the records with
    // dfFreeShifts when their batch is done.
    uint8_t controlBits = dfLongestControlReg();
    for (uint16_t s = dbMainBlock.ShiftFirst; s != db0Shift; s = dbnShift_(s)) {
        uint32_t rec = dfReuseShift(controlBits, controlBits);
        memset(dfShiftLoControlBits(rec), 0, controlBits);
        memset(dfShiftHiControlBits(rec), 0, controlBits);
        dfShift_ControlBitsLen[rec] = controlBits;
        dfShift_SqShift[rec] = s;
    }
}

/* A link batch record of the first family's sizes, zeroed. */
static uint32_t dfNewLegacyLinkRecord(uint32_t link)
{
    uint32_t data = (uint32_t)dfShiftBytesPerBit() * dfLongestShiftReg();
    uint32_t control = (uint32_t)dfControlBytesPerBit() * dfLongestControlReg();
    // dfLegacyWriteControl writes four bytes on part type 5 whatever the word count, so the
    // product before doubling has to be at least 2.
    if (dfLegacyPartType() == 5) control *= 2;
    uint32_t rec = dfNewClearedLink(control, data);
    dfLink_DbLink[rec] = link;
    return rec;
}

/*
** Rules.
*/

uint8_t dfLegacyControlBit(uint16_t shift, uint8_t i)
{
    // A register without an entry in the sequencer's array gets flags 0 and therefore no control
    // bit.
    uint16_t flags = shift < sqLegacy.Shifts.size() ? sqLegacy.Shifts[shift] : 0;
    if (!(flags & SQL_SHIFT_CONTROL)) return 0;
    // The supply field gives a kind from 0 to 3. Kind 0 sets every control bit; for kind 1 the
    // choice depends on the part type, for example bits 0 and 2 on part type 7.
    switch ((flags & SQL_SHIFT_SUPPLY) >> 1) {
    case 0: return 1;
    case 1:
        if (dfLegacyPartType() == 5) return i == 0;
        if (dfLegacyPartType() == 7) return i == 0 || i == 2;
        return i >= 1;
    case 2: return i >= 1;
    default: return i == 2;
    }
}

uint8_t dfLegacyProgBits(uint16_t shift, bool isDefault, uint8_t progBits)
{
    uint16_t flags = shift < sqLegacy.Shifts.size() ? sqLegacy.Shifts[shift] : 0;
    if (!(flags & SQL_SHIFT_CONTROL)) return progBits;
    uint32_t kind = (flags & SQL_SHIFT_SUPPLY) >> 1;
    // Kind 0 adds bit 0 even for a default link. Kind 2 turns progBits 1 into 5 off default links
    // and leaves it at 1 on them.
    if (kind == 0) return progBits | 1;
    return isDefault ? progBits : (uint8_t)(progBits | (1u << kind));
}

uint8_t dfLegacyLinkPulses(uint32_t link)
{
    uint8_t running = 0;
    uint16_t n = dbgLinkNumMultiBit(link);
    uint32_t l = link;
    // The bound is k <= n because the link itself is visited besides its n further members: n 2
    // visits three links. A default link adds no class but still uses up one step.
    for (uint16_t k = 0; k <= n && l != db0Link; k++, l = dbnDesignProgLink(l)) {
        if (sqIsDefaultLink(l)) continue;
        uint16_t flags = sqLegacy.Links[l].Flags;
        auto bit = [&](int b) { return (flags >> b & 1u) != 0; };
        // A critical link sets the class outright, so of several critical links the last one
        // decides. The other branches raise the class to 3 at most and cannot lower a 9 or 15.
        if (dbgLinkCritical(l)) running = bit(3) && bit(6) ? 15 : 9;
        else if (bit(5)) {
            if (running < 2) running = 1;
        } else {
            bool three = dbgLinkMethod(l) == 0 && (bit(1) || (bit(2) && bit(6)));
            uint8_t at = three ? 3 : 2;
            if (running < at) running = at;
        }
    }
    return running;
}

uint32_t dfNextLinkAfterSet(uint32_t link)
{
    // Both empty link values are accepted and the end of the list is returned as DF_NONE, so a
    // caller can feed the result straight back in.
    if (link == db0Link || link == DF_NONE) return DF_NONE;
    uint32_t next = dbnDesignProgLink(link);
    // A default link is a set of its own. For links A, B, C, D with two further members on A the
    // result is D, but if C is a default link the set ends before it and the result is C.
    if (!sqIsDefaultLink(link))
        for (uint16_t k = 0, n = dbgLinkNumMultiBit(link); k < n && next != db0Link && !sqIsDefaultLink(next); k++)
            next = dbnDesignProgLink(next);
    return next == db0Link ? DF_NONE : next;
}

void dfClearLegacyLinkMarks(void)
{
    // Just the mark is cleared; the other flag bits stay, because dfLegacyLinkPulses derives the
    // pulse class from the same word.
    for (uint32_t l = dbfDesignProgLink(dbDesign); l != db0Link; l = dbnDesignProgLink(l))
        if (l < sqLegacy.Links.size()) sqLegacy.Links[l].Flags &= (uint16_t)~LK_PROGRAMMED;
}

/*
** Link records.
*/

/* The register control bits and ProgBits of one side of the link's set. */
static void dfLegacySide(uint32_t link, uint32_t rec, bool isDefault, bool hi)
{
    uint16_t polarity = hi ? 1 : 0;
    sqGenBits(link, polarity, 0, 1, 1, 0);
    // This walk over the set has to match the marking in dfGenLegacyLinkBits and the stepping in
    // dfNextLinkAfterSet. If one of them counted members differently, links would be generated
    // twice or left out.
    if (!isDefault) {
        uint32_t l = dbnDesignProgLink(link);
        for (uint16_t k = 0, n = dbgLinkNumMultiBit(link); k < n && l != db0Link && !sqIsDefaultLink(l);
             k++, l = dbnDesignProgLink(l))
            sqGenBits(l, polarity, 0, 1, 0, 0);
    }
    uint8_t progBits = 0;
    // The control bits are derived after the sequencer calls above, from the register flags as
    // they stand then. The progBits of all registers gather in one value for this side.
    for (uint32_t s = dfPT_.ShiftFirst; s != DF_NONE; s = dfShift_nShift_[s]) {
        uint16_t shift = (uint16_t)dfShift_SqShift[s];
        uint8_t *bits = hi ? dfShiftHiControlBits(s) : dfShiftLoControlBits(s);
        for (uint8_t i = 0; i < dfShift_ControlBitsLen[s]; i++) bits[i] = dfLegacyControlBit(shift, i);
        progBits = dfLegacyProgBits(shift, isDefault, progBits);
    }
    if (hi) dfLink_HiProgBits[rec] |= progBits;
    else dfLink_LoProgBits[rec] |= progBits;
}

/* Data and both control words of the record from the current bits. */
static void dfLegacyWriteRecord(uint32_t rec, bool dumpLink, uint32_t link)
{
    std::vector<uint32_t> words, hi, lo;
    dfLegacyPositionWords(words);
    // The logged byteNum is the count within the register, not the stored position: the first sbit
    // of register 3 on part type 5 is logged as 0 although it is stored at position 188.
    if (dumpLink) {
        uint16_t r = 0;
        for (uint16_t s = dbMainBlock.ShiftFirst; s != db0Shift; s = dbnShift_(s), r++) {
            uint32_t running = 0;
            for (uint16_t b = dbfShiftSbit(s); b != db0Sbit; b = dbnShiftSbit(b), running++)
                if (b < sqLegacy.Sbits2.size() && sqLegacy.Sbits2[b])
                    utLogDebug("Link: %d, byteNum: %d, ShiftReg: %d, Value = 1", (int)link, (int)running, (int)r);
        }
    }
    dfLegacyControlWords(hi, true);
    dfLegacyControlWords(lo, false);
    dfLegacyWriteData(dfLinkData(rec), words);
    dfLegacyWriteControl(dfLinkHiControlWord(rec), hi, false);
    dfLegacyWriteControl(dfLinkLoControlWord(rec), lo, false);
}

uint32_t dfGenLegacyLinkBits(uint16_t count, uint32_t firstLink, bool dump)
{
    dfBuildLegacyShifts();
    // The index of the first new record is taken before any is made, because the second pass finds
    // its records as first + k. This needs the batch to be made consecutively from LinkUsed.
    uint32_t first = dfPT_.LinkUsed, link = firstLink;
    uint16_t made = 0;
    // count limits sets, not single links: a link with its multi-bit members uses one record. The
    // loop also ends early when the design links run out.
    for (; link != DF_NONE && link != db0Link && made < count; made++) {
        dfNewLegacyLinkRecord(link);
        link = dfNextLinkAfterSet(link);
    }
    // The continuation link is saved here because link is rewound for the second pass.
    uint32_t after = link;
    link = firstLink;
    for (uint16_t k = 0; k < made; k++) {
        uint32_t rec = first + k;
        bool isDefault = sqIsDefaultLink(link);
        // Each side keeps its control bits in its own arrays of the Shift records, but the
        // position data is read once, after both sides, from the sbit values as they then stand.
        dfLegacySide(link, rec, isDefault, true);
        dfLegacySide(link, rec, isDefault, false);

        /* the batch marks: the link and, off default links, its set up to a default link */
        sqLegacy.Links[link].Flags |= LK_PROGRAMMED;
        if (!isDefault) {
            uint32_t l = dbnDesignProgLink(link);
            for (uint16_t j = 0, n = dbgLinkNumMultiBit(link); j < n && l != db0Link && !sqIsDefaultLink(l);
                 j++, l = dbnDesignProgLink(l))
                sqLegacy.Links[l].Flags |= LK_PROGRAMMED;
        }
        if (dump) utLogDebug("Link Name: %s, Link Ref: %d", dbgLinkName(link), (int)link);
        dfLegacyWriteRecord(rec, dump, link);
        dfLink_Pulses[rec] = dfLegacyLinkPulses(link);
        if (dump) {
            char label[32];
            utSnprintf(label, sizeof label, "Link: %d", (int)link);
            utLogDebug("%s", label);
            dfDumpLinkData(rec, label);
        }
        // The step must be the same as in the first pass, so that record first + k meets the link
        // it was made for.
        link = dfNextLinkAfterSet(link);
    }
    dfFreeShifts();
    return after;
}

/*
** Signature-bit records.
*/

/* One record per position set in bits (1 to 102), plus extra empty ones. */
static uint16_t dfLegacySigRecords(const uint16_t *bits, uint16_t extra)
{
    dfBuildLegacyShifts();
    uint16_t made = 0;
    for (uint16_t n = 1; n <= DF_LEGACY_SIG_BITS; n++) {
        // Index 0 of the array is not a position and is skipped. A design whose signature sets
        // three positions makes three records.
        if (!bits[n]) continue;
        uint32_t rec = dfNewLegacyLinkRecord(DF_NONE);
        made++;
        sqGenLegacySigBit(n);
        uint8_t progBits = 0;
        for (uint32_t s = dfPT_.ShiftFirst; s != DF_NONE; s = dfShift_nShift_[s]) {
            uint16_t shift = (uint16_t)dfShift_SqShift[s];
            for (uint8_t i = 0; i < dfShift_ControlBitsLen[s]; i++) {
                dfShiftHiControlBits(s)[i] = dfLegacyControlBit(shift, i);
                dfShiftLoControlBits(s)[i] = dfShiftHiControlBits(s)[i];
            }
            // Passing true for isDefault limits the programming bits to bit 0, which comes from
            // registers of supply kind 0.
            progBits = dfLegacyProgBits(shift, true, progBits);
        }
        dfLink_HiProgBits[rec] = dfLink_LoProgBits[rec] = progBits;
        dfLegacyWriteRecord(rec, false, DF_NONE);
    }
    // The extra records keep their cleared content but are counted, so the full signature gives
    // 102 + 1.
    for (uint16_t k = 0; k < extra; k++, made++) dfNewLegacyLinkRecord(DF_NONE);
    dfFreeShifts();
    return made;
}

/* A cleared array, layout B in force. */
static void dfStartLegacySig(uint16_t bits[DF_SIG_POSITIONS])
{
    // The layout is selected before the callers fill the array with the dfSigSet functions, so the
    // positions are set with layout B in force.
    dfSelectSilSigLayout(DF_SIG_LAYOUT_B);
    memset(bits, 0, DF_SIG_POSITIONS * sizeof bits[0]);
}

uint16_t dfGenLegacySigBitsDesign(void)
{
    uint16_t bits[DF_SIG_POSITIONS];
    dfStartLegacySig(bits);
    dfSigSetContent(bits);
    return dfLegacySigRecords(bits, 0);
}

uint16_t dfGenLegacySigBitsErrorCode(uint32_t prog, uint32_t dut)
{
    (void)prog;
    uint16_t bits[DF_SIG_POSITIONS];
    dfStartLegacySig(bits);
    // The status is set for the dut alone; prog has no effect on the records.
    dfSigSetStatus(bits, dut, false, false);
    return dfLegacySigRecords(bits, 0);
}

uint16_t dfGenLegacySigBitsAll(void)
{
    uint16_t bits[DF_SIG_POSITIONS];
    dfStartLegacySig(bits);
    // The positions are set directly, with no field or content involved, and index 0 stays 0.
    for (uint16_t n = 1; n <= DF_LEGACY_SIG_BITS; n++) bits[n] = 1;
    return dfLegacySigRecords(bits, 1);
}

uint16_t dfGenLegacySigBitsOne(uint8_t field, uint16_t position)
{
    (void)field;
    uint16_t bits[DF_SIG_POSITIONS];
    dfStartLegacySig(bits);
    // The position alone selects the bit; field is accepted but not used.
    dfSigSetBit(bits, position);
    return dfLegacySigRecords(bits, 0);
}

uint16_t dfGenLegacySigBitsField(uint8_t field)
{
    uint16_t bits[DF_SIG_POSITIONS];
    dfStartLegacySig(bits);
    dfSigSetFieldOnes(bits, field);
    return dfLegacySigRecords(bits, 0);
}

uint16_t dfGenLegacySigBitsChecksum(void)
{
    uint16_t bits[DF_SIG_POSITIONS];
    dfStartLegacySig(bits);
    dfSigSetChecksum(bits);
    return dfLegacySigRecords(bits, 0);
}

/*
** Blank check.
*/

void dfGenBlankCheckBitsTarrox1(void)
{
    dfBuildLegacyShifts();
    uint32_t col = dfPT_.ColFirst;
    uint16_t chan = dbNumIndexedVChans > 0 ? dbIndexedVChans[0] : db0Chan;
    // The walk starts at the first indexed vertical channel and ends at the first channel of
    // another orientation, so it depends on the vertical channels standing together in the channel
    // list. Each pass fills one column record.
    for (; chan != db0Chan && dbgChanOrientation(chan) == 1; chan = dbnChan_(chan)) {
        // All bits are cleared per column so that just this one vertical channel, plus all
        // horizontal ones turned on below, shows in its data.
        sqClearAllBits();
        sqTurnOnChan(chan);
        for (uint32_t s = dfPT_.ShiftFirst; s != DF_NONE; s = dfShift_nShift_[s]) {
            // Registers owned by a vertical channel get all control bits 1 and the others all 0. A
            // register without an owner counts as not vertical.
            uint16_t owner = dboChanShift((uint16_t)dfShift_SqShift[s]);
            uint8_t v = owner != db0Chan && dbgChanOrientation(owner) == 1 ? 1 : 0;
            memset(dfShiftHiControlBits(s), v, dfShift_ControlBitsLen[s]);
        }
        uint16_t h = dbNumIndexedHChans > 0 ? dbIndexedHChans[0] : db0Chan;
        for (; h != db0Chan && dbgChanOrientation(h) == 2; h = dbnChan_(h)) sqTurnOnChan(h);
        // The test stands before the first use of col, so having fewer column records than
        // vertical channels ends the program instead of writing to a record that does not exist.
        if (col == DF_NONE) utExit("dfGenBlankCheckBitsTarrox1: Bad Col");
        std::vector<uint32_t> words, control;
        dfLegacyPositionWords(words);
        // The blank check fills just the HI control bits above, so the HI side is the one read
        // here.
        dfLegacyControlWords(control, true);
        dfLegacyWriteData(dfColData(col), words);
        dfLegacyWriteControl(dfColControlWord(col), control, true);
        col = dfCol_nCol_[col];
    }
    dfFreeShifts();
}
