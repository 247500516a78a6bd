/*
** dflinks.cpp -- link programming data of the shift-register families.
*/
#include "df/dflinks.h"

#include <cstring>

#include "db/dblink.h"
#include "db/dboptions.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "dd/ddrutil.h"
#include "df/dfgeom.h"
#include "df/dflegacy.h"
#include "df/dfquery.h"
#include "df/dfrecords.h"
#include "df/dfreset.h"
#include "sq/sqarch.h"
#include "sq/sqbits.h"
#include "sq/sqclassify.h"
#include "sq/sqquery.h"
#include "sq/sqsupply.h"
#include "sqsequencer.h"

/*
** Options of the programmer tool.
*/

static int32_t dfDebugOption(void) { return dbqOptIntVal(DB_TOOL_PROGRAMMER, "Debug"); }
static bool dfBoolOption(const char *name) { return dbqOptBoolVal(DB_TOOL_PROGRAMMER, name) != 0; }

static uint32_t dfDesignPartType(void) { return dbgPartType(dbPart); }

/*
** Tables and names.
*/

void dfLoadPulseTable(uint8_t table[DF_NUM_LINK_CLASSES])
{
    /* counts of the classes cross port, express, supply, default, critical, port, output port */
    static const uint8_t tarrox[DF_NUM_LINK_CLASSES] = {1, 6, 0, 3, 6, 3, 3};
    static const uint8_t kx[DF_NUM_LINK_CLASSES] = {1, 6, 0, 3, 8, 3, 3};
    static const uint8_t mc[DF_NUM_LINK_CLASSES] = {1, 5, 0, 3, 5, 3, 3};
    const uint8_t *row;
    switch (dfPartBaseType()) {
    // The base type picks the row, so parts sharing a base type share counts. The first two rows
    // differ only in the critical class, 6 against 8, while mc has 5 for both express and
    // critical.
    case 8: case 10: case 11: row = tarrox; break;
    case 9: case 12: case 13: case 17: case 18: case 19: case 20: row = kx; break;
    case 22: case 23: case 24: case 25: case 27: case 28: case 30: case 31: case 32: case 33: case 34: case 35:
        row = mc;
        break;
    default: utExit("DF0611:  Invalid part type 0x%X", (unsigned)dfDesignPartType());
    }
    memcpy(table, row, DF_NUM_LINK_CLASSES);
}

// Supplies 1 to 8 become VPPA to VPPH and 9 to 16 GNDA to GNDH; supply 11, for instance, gives 'A'
// + 2, hence GNDC.
const char *dfSupplyName(uint32_t supply)
{
    // One buffer serves every call, so the text lasts only until the next call. Two calls within
    // one log statement would print the same name twice; copy the text to keep it.
    static char name[16];
    if (supply == 0) utSnprintf(name, sizeof name, "NONE");
    else if (supply <= 8) utSnprintf(name, sizeof name, "VPP%c", (char)('A' + supply - 1));
    else if (supply <= 16) utSnprintf(name, sizeof name, "GND%c", (char)('A' + supply - 9));
    else utSnprintf(name, sizeof name, "UNKNOWN");
    return name;
}

// Linear walk over the sequencer's registers; the first one with the Id wins, and DF_NONE says
// that no register has it.
uint32_t dfFindSqShiftById(uint16_t id)
{
    for (uint32_t s = sqSequencerBlock.ShiftFirst; s != sq0Shift; s = sqnShift_(s))
        if (sqgShiftId(s) == id) return s;
    return DF_NONE;
}

/*
** Polarity and control-bit rules.
*/

void dfVppPolarity(uint8_t *hi, uint8_t *lo)
{
    uint8_t inverted = dfBoolOption("InvertVppPolarity") ? 1 : 0;
    // The type of the part itself decides here, not the base type that dfLoadPulseTable uses. In
    // every case that returns, hi and lo are opposite 0/1 values.
    uint32_t type = dfDesignPartType();
    switch (type) {
    // Without the option the first group gets hi 1 and lo 0, the second group hi 0 and lo 1.
    // InvertVppPolarity swaps the two values in both groups.
    case 8: case 9: case 10: case 11:
        *hi = !inverted;
        *lo = inverted;
        return;
    case 12: case 13: case 17: case 18: case 19: case 20: case 22: case 23: case 24: case 25: case 27: case 28:
    case 30: case 31: case 32: case 33: case 34: case 35:
        *hi = inverted;
        *lo = !inverted;
        return;
    case 3: case 5: case 6: case 7:
        utExit("DF0622:  Part %s should never be able to arive at this point in the code.", dbSymText(dbgPartNameSym(dbPart)));
    default: utExit("DF0623:  Invalid part type 0x%X", (unsigned)type);
    }
}

/* Rule A: VPP A, B, E and F drive every control bit, C, D, G and H the odd ones. */
static int dfRuleA(uint32_t supply, uint8_t j)
{
    // No supply and the GND supplies give 0 for every control bit. With them gone, the test below
    // needs only the upper limit, and what remains is VPP 1 to 8.
    if (supply == 0 || (supply >= 9 && supply <= 16)) return 0;
    if (supply > 16) utExit("DF0612:  Unknown supply 0x%X", (unsigned)supply);
    if (supply == 1 || supply == 2 || supply == 5 || supply == 6) return 1;
    return j & 1;
}

/* Rule B: VPP A to D drive the odd control bits, E to H every one. */
static int dfRuleB(uint32_t supply, uint8_t j)
{
    if (supply == 0 || (supply >= 9 && supply <= 16)) return 0;
    if (supply > 16) utExit("DF0613:  Unknown supply 0x%X", (unsigned)supply);
    return supply <= 4 ? (j & 1) : 1;
}

// Gives 0 or 1 when the sub-shift decides control bit j, and -1 when the bit belongs to a
// sub-shift of another type. dfSupplyProgBits leaves a bit alone on -1, so the sub-shifts of one
// register fill its bits between them.
int dfControlBitValue(uint32_t subShift, uint8_t j)
{
    uint32_t supply = sqgSubShiftSupplyValue(subShift), type = sqgSubShiftType(subShift);
    switch (dbgPartFamilyType(dbPart)) {
    // Eight control bits, two for each sub-shift type. A type 6 sub-shift on supply 3 gives -1 for
    // j = 0, then 0 for j = 2 and 1 for j = 3, because rule B has supplies 1 to 4 drive the odd
    // bits only.
    case 1: {
        static const uint32_t types[8] = {5, 5, 6, 6, 3, 3, 4, 4}; /* sub-shift type of each control bit */
        if (j >= 8) utExit("DF0615:  Invalid controlIndex 0x%X", (unsigned)j);
        return type == types[j] ? dfRuleB(supply, j) : -1;
    }
    // Four control bits: type 1 sub-shifts decide bits 0 and 1, type 2 sub-shifts bits 2 and 3.
    case 2: case 4: case 5:
        if (j >= 4) utExit("DF0614:  Invalid controlIndex 0x%X", (unsigned)j);
        return type == (j < 2 ? 1u : 2u) ? dfRuleA(supply, j) : -1;
    // No test of the type and never -1: each sub-shift of a register decides all its bits, so
    // where there are several the last one visited sets the final value.
    case 3: case 6: return dfRuleA(supply, j);
    default: utExit("DF0616:  Unknown part 0x%X", (unsigned)dbgPartFamilyType(dbPart));
    }
}

// Maps VPP supply 1 to 8 to bit 0 to 7, so supply 3 gives 0x04. Supplies outside that range, and
// sub-shifts whose register is on hold, contribute nothing.
uint8_t dfSubShiftProgBit(uint32_t subShift)
{
    uint32_t supply = sqgSubShiftSupplyValue(subShift);
    // Must come before the shift at the end: supply 0 would make the shift count wrap round to a
    // huge value, and a supply above 8 would not fit in the byte.
    if (supply < 1 || supply > 8) return 0;
    uint32_t shift = sqoShiftSubShift(subShift);
    if (shift != sq0Shift && sqgShiftHold(shift)) return 0;
    return (uint8_t)(1u << (supply - 1));
}

/*
** Packing.
*/

/* Bytes of one slice; the register's Id must name a bit of it. */
static void dfSetSliceBit(uint8_t *slice, uint8_t width, uint32_t shift, uint8_t value)
{
    // The register's Id is its bit position across the slice, low byte first. Id 10 in a slice two
    // bytes wide is byte 1, mask 0x04; an Id of 16 there would write past the slice, hence the
    // exit.
    uint16_t id = sqgShiftId(shift);
    if (id >= 8u * width)
        utExit("dfPackLinkData: register %s has Id %u, past the %u bits of a slice", sqSymName(sqgShiftNameSym(shift)),
               (unsigned)id, 8u * width);
    uint8_t mask = (uint8_t)(1u << (id % 8));
    if (value) slice[id / 8] |= mask;
    else slice[id / 8] &= (uint8_t)~mask;
}

// Joins the bytes low first, the order in which dfSetSliceBit lays them out: bytes 0x41, 0x02 give
// 0x0241. Bytes past the fourth are left out, since the result has 32 bits.
uint32_t dfSliceValue(const uint8_t *slice, uint8_t width)
{
    uint32_t v = 0;
    for (uint8_t b = 0; b < width && b < 4; b++) v |= (uint32_t)slice[b] << (8 * b);
    return v;
}

// Sets the enable bit of each pass on the wire and the bit that drives its programming line. When
// strict, a missing one of either is fatal; otherwise the one that exists is still set. Values are
// only ever set to 1 here, so settings from earlier calls add up until the sequencer's values are
// reset.
void dfSwitchOnWirePasses(uint32_t wire, bool strict)
{
    for (uint32_t pass = sqfWirePass(wire); pass != sq0Pass; pass = sqnWirePass(pass)) {
        uint32_t enable = sqoEnableSbitPass(pass);
        if (enable == sq0Sbit && strict) utExit("DF0604:  enable Sbit does not exist");
        uint32_t line = sqoProgLinePass(pass);
        uint32_t driver = line == sq0ProgLine ? sq0Sbit : sqoDriverSbitProgLine(line);
        if (driver == sq0Sbit && strict) utExit("DF0605:  driver Sbit does not exist");
        if (enable != sq0Sbit) sqsSbitValue(enable, 1);
        if (driver != sq0Sbit) sqsSbitValue(driver, 1);
    }
}

// Turns the registers' bit lists into slices, where one slice holds the bit at the same position
// of every register. Only ones are written, so data must be zeroed beforehand or old ones would
// remain.
void dfPackShiftData(uint8_t *data, uint32_t debugLink)
{
    uint16_t longest = dfLongestShiftReg();
    uint8_t width = dfShiftBytesPerBit();
    for (uint32_t s = sqSequencerBlock.ShiftFirst; s != sq0Shift; s = sqnShift_(s)) {
        uint16_t i = 0;
        for (uint32_t b = sqfShiftSbit(s); b != sq0Sbit; b = sqnShiftSbit(b), i++) {
            // Past the longest register the slice index below would drop under zero and address
            // memory ahead of the buffer.
            if (i >= longest)
                utExit("dfPackLinkData: register %s has more than the %u bits of the longest register",
                       sqSymName(sqgShiftNameSym(s)), (unsigned)longest);
            uint8_t value = sqgSbitValue(b) ? 1 : 0;
            // The order is reversed: bit 0 goes to the last slice. With a longest register of 202
            // bits, bit 0 lands in slice 201 and bit 201 in slice 0. A shorter register therefore
            // leaves its part of the leading slices untouched.
            uint8_t *slice = data + (size_t)(longest - 1 - i) * width;
            if (value) dfSetSliceBit(slice, width, s, 1);
            if (value && debugLink != DF_NONE)
                utLogDebug("Link: %d, bitNum: %d, ShiftReg: %s D%d, (%s)", (int)debugLink, (int)i,
                           sqSymName(sqgShiftNameSym(s)), (int)sqgShiftId(s), sqSbitName(b));
        }
    }
}

// Reads the control bits that dfSupplyProgBits stored in the shift records, so that must have run
// for the same pulse first. Unlike the shift data, bit j goes to slice j without reversal, and
// zeros are written too.
void dfPackControlWord(uint8_t *word, bool hi)
{
    uint8_t width = dfControlBytesPerBit();
    for (uint32_t s = sqSequencerBlock.ShiftFirst; s != sq0Shift; s = sqnShift_(s)) {
        uint32_t rec = dfFindShiftOfSqShift(s);
        if (rec == DF_NONE) continue;
        const uint8_t *bits = hi ? dfShiftHiControlBits(rec) : dfShiftLoControlBits(rec);
        for (uint8_t j = 0; j < dfShift_ControlBitsLen[rec]; j++)
            dfSetSliceBit(word + (size_t)j * width, width, s, bits[j]);
    }
}

// Does two jobs in one walk: it returns the VPP bits of all sub-shifts ORed together, and it
// stores each register's control bits in its shift record for dfPackControlWord. It works from the
// supply values currently assigned in the sequencer, and needs the shift records to be built.
uint8_t dfSupplyProgBits(bool hi)
{
    uint8_t progBits = 0;
    for (uint32_t s = sqSequencerBlock.ShiftFirst; s != sq0Shift; s = sqnShift_(s)) {
        uint32_t rec = dfFindShiftOfSqShift(s);
        // A register without a shift record has nowhere to keep control bits, and its sub-shifts
        // add nothing to the ProgBits either.
        if (rec == DF_NONE) continue;
        uint8_t *bits = hi ? dfShiftHiControlBits(rec) : dfShiftLoControlBits(rec);
        for (uint32_t sub = sqfShiftSubShift(s); sub != sq0SubShift; sub = sqnShiftSubShift(sub)) {
            progBits |= dfSubShiftProgBit(sub);
            for (uint8_t j = 0; j < dfShift_ControlBitsLen[rec]; j++) {
                int v = dfControlBitValue(sub, j);
                // On -1 the stored bit stays as it is, keeping what another sub-shift of the
                // register decided.
                if (v >= 0) bits[j] = (uint8_t)v;
            }
        }
    }
    return progBits;
}

/* ProgBits of one pulse; none is fatal unless the Debug option says otherwise. */
static uint8_t dfPulseProgBits(bool hi)
{
    uint8_t progBits = dfSupplyProgBits(hi);
    if (progBits == 0) {
        const char *text = hi ? "DF0620:  No progBits for hi pulse." : "DF0621:  No progBits for lo pulse.";
        if (dfDebugOption() & DF_DEBUG_NO_PROGBITS_WARN) utWarning("%s", text);
        else utExit("%s", text);
    }
    return progBits;
}

// The bits are ORed into the record's field, so whatever the field already holds stays.
void dfGenHiProgBits(uint32_t linkRecord) { dfLink_HiProgBits[linkRecord] |= dfPulseProgBits(true); }
void dfGenLoProgBits(uint32_t linkRecord) { dfLink_LoProgBits[linkRecord] |= dfPulseProgBits(false); }

/*
** Misc bytes of express links.
*/

/* The ProgBits bits of the first two VPP sub-shifts driving the wire's passes, added to found. */
static void dfWireVppSources(uint32_t link, uint32_t wire, uint32_t found[2], int *count, const char *tooMany)
{
    if (wire == db0Wire) return;
    for (uint32_t pass = sqfWirePass(wire); pass != sq0Pass; pass = sqnWirePass(pass)) {
        uint32_t line = sqoProgLinePass(pass);
        uint32_t driver = line == sq0ProgLine ? sq0Sbit : sqoDriverSbitProgLine(line);
        uint32_t sub = driver == sq0Sbit ? sq0SubShift : sqoSubShiftSbit(driver);
        // Every pass must lead through its programming line and driver bit to a sub-shift; a gap
        // in that chain is fatal, as the source of the pass could not be told.
        if (sub == sq0SubShift) utExit("getSubShift Failed on link %s", dbgLinkName(link));
        uint32_t supply = sqgSubShiftSupplyValue(sub);
        if (supply < 1 || supply > 8) continue;
        // The count carries over from the first wire to the second, so the limit of two holds for
        // the link as a whole and not for each wire.
        if (*count == 2) utExit("%s", tooMany);
        found[(*count)++] = sub;
    }
}

void dfGenLinkMiscBits(uint32_t link, uint32_t linkRecord, uint32_t miscRecord, bool hi)
{
    (void)linkRecord;
    if (miscRecord == DF_NONE) return;
    uint8_t head = dfMisc_Head[miscRecord];
    uint8_t *info = hi ? dfMiscHiLinkInfo(miscRecord) : dfMiscLoLinkInfo(miscRecord);
    uint8_t running = 0;
    uint32_t l = link;
    for (uint8_t i = 0; i < head; i++, l = dbnDesignProgLink(l)) {
        if (l == db0Link || !dbtLinkExists(l)) utExit("DF0619:  Incorrect number of misc bits");
        if (!sqLinkIsExpressLink(l)) continue;
        uint32_t found[2] = {sq0SubShift, sq0SubShift};
        int count = 0;
        // The link joins two routes, and the supplies are looked up on the wire of each. A missing
        // route is passed on as db0Wire, for which the helper adds nothing.
        uint32_t r1 = dboParent1RouteChild1Link(l), r2 = dboParent2RouteChild2Link(l);
        dfWireVppSources(l, r1 == db0Route ? db0Wire : dboWireRoute(r1), found, &count,
                         "DF0617:  More than 2 Vpps for express using wire1");
        dfWireVppSources(l, r2 == db0Route ? db0Wire : dboWireRoute(r2), found, &count,
                         "DF0618:  More than 2 Vpps for express using wire2");
        // Supplies 1 and 3 give 0x01 and then 0x05. When no VPP was found, running still holds the
        // byte of the preceding express link, and that byte is stored again.
        if (count > 0) running = (uint8_t)(info[i] | dfSubShiftProgBit(found[0]));
        if (count > 1) running |= dfSubShiftProgBit(found[1]);
        info[i] = running;
    }
}

/*
** Pulses.
*/

void dfGenLinkPulseData(uint32_t link, uint32_t linkRecord, uint32_t miscRecord, bool debug)
{
    // Computes both pulses from the same shift bits, once with the supplies at the hi polarity and
    // once at the lo. The supply values live in the sequencer and are shared, so everything for
    // the hi pulse has to be taken from them before they are reset for the lo pulse.
    uint8_t hi, lo;
    dfVppPolarity(&hi, &lo);
    uint16_t n = dbgLinkNumMultiBit(link);

    sqResetSupplyValues();
    if (!sqAssignSupplyValues(link, n, 0, hi))
        utExit("DF0624: HI sqAssignSupplyValues Failed for link - %s", dbgLinkName(link));
    // Reads the supplies just assigned; it also fills the hi control bits that are packed later.
    dfGenHiProgBits(linkRecord);
    dfGenLinkMiscBits(link, linkRecord, miscRecord, true);
    if (debug) dfDumpSupplyConnections("HI Pulse");

    // Without this reset the supplies of the hi pulse would still be in place when the lo ones are
    // assigned.
    sqResetSupplyValues();
    if (!sqAssignSupplyValues(link, n, 0, lo))
        utExit("DF0625: LO sqAssignSupplyValues Failed for link - %s", dbgLinkName(link));
    dfGenLoProgBits(linkRecord);
    dfGenLinkMiscBits(link, linkRecord, miscRecord, false);
    if (debug) dfDumpSupplyConnections("LO Pulse");
}

// The forcing options come first and leave express links alone. Otherwise the group is walked, and
// each member's class is looked up in the part's table.
uint8_t dfLinkPulseCount(uint32_t link)
{
    bool express = sqLinkIsExpressLink(link);
    // Tested ahead of ForcePulsePair, so this option wins when both are on.
    if (dfBoolOption("ForceDefaultHits") && !express) return 0;
    if (dfBoolOption("ForcePulsePair") && !express)
        return (uint8_t)dbqOptIntVal(DB_TOOL_PROGRAMMER, "ForceNumPulsePair");
    uint8_t table[DF_NUM_LINK_CLASSES];
    dfLoadPulseTable(table);
    uint8_t running = 0;
    auto atLeast = [&](int cls) {
        if (table[cls] > running) running = table[cls];
    };
    uint16_t n = dbgLinkNumMultiBit(link);
    uint32_t l = link;
    // With NumMultiBit n the loop visits n + 1 links, the link itself and its n followers, or
    // fewer if the design's list ends.
    for (uint16_t k = 0; k <= n && l != db0Link && dbtLinkExists(l); k++, l = dbnDesignProgLink(l)) {
        // A positive count found under a member's name is returned at once, overriding the classes
        // of the members before it and leaving later members unread.
        uint16_t pulse = dfLookupPulse("pulse", dbgLinkName(l));
        if (pulse != DF_NO_PULSE && pulse > 0) return (uint8_t)pulse;
        // The first class that fits is the one used, so the order matters: a critical express link
        // counts as express unless it is a port link. On a kx part a default link followed by a
        // critical one raises the count from 3 to 8.
        if (sqLinkIsSupplyLink(l)) atLeast(DF_CLASS_SUPPLY);
        else if (sqLinkIsExpressLink(l) && !sqgLinkIsPortLink(l)) atLeast(DF_CLASS_EXPRESS);
        else if (dbgLinkCritical(l)) atLeast(DF_CLASS_CRITICAL);
        else if (sqLinkIsOutputPortLink(l)) atLeast(DF_CLASS_OUTPUT_PORT);
        else if (sqgLinkIsCross(l) && sqgLinkIsPortLink(l)) atLeast(DF_CLASS_CROSS_PORT);
        else if (sqgLinkIsPortLink(l)) running = table[DF_CLASS_PORT];
        else atLeast(DF_CLASS_DEFAULT);
    }
    return running;
}

/*
** Batches.
*/

uint32_t dfNextProgLink(uint32_t link)
{
    if (link == db0Link || !dbtLinkExists(link)) return DF_NONE;
    uint16_t n = dbgLinkNumMultiBit(link);
    uint32_t next = dbnDesignProgLink(link);
    // The first step above already reached the first follower, so n more steps land behind the
    // last one. With n = 2 and links L0 to L3, the walk goes L1, L2, L3 and returns L3.
    for (uint16_t k = 0; k < n && next != db0Link; k++) next = dbnDesignProgLink(next);
    return next == db0Link ? DF_NONE : next;
}

// Fills one link record per group, up to count groups, and returns the link dfInitLinksFrom gave
// as the place to go on. The shift records exist only between dfBuildShifts and dfFreeShifts, and
// the pulse and packing steps depend on them.
uint32_t dfGenLinkBatchData(uint16_t count, uint32_t firstLink, bool debug)
{
    dfBuildShifts();
    uint32_t after = dfInitLinksFrom(count, firstLink);
    // A negative index means the first link has no record; the loop is then skipped, but the shift
    // records are still freed.
    int32_t index = dfFindBatchLink(firstLink);
    uint32_t link = firstLink;
    for (uint16_t done = 0; index >= 0 && link != DF_NONE && link != db0Link && done < count; done++) {
        uint32_t rec = (uint32_t)index;
        if (debug) {
            dfDumpLinkDataHelp();
            utLogDebug("Link Name: %s, Link Ref: %d", dbgLinkName(link), (int)link);
            utLogDebug(" ");
        }
        // Clears the bits of the preceding group, which would otherwise be packed into this
        // group's data as well.
        sqResetShiftValues();
        sqGenLinkBits(link);

        /* the group: the link and its NumMultiBit followers */
        uint16_t n = dbgLinkNumMultiBit(link);
        uint8_t express = 0;
        uint32_t last = link;
        for (uint32_t l = link, k = 0; k <= n && l != db0Link; k++, l = dbnDesignProgLink(l)) {
            if (sqLinkIsExpressLink(l)) express++;
            last = l;
        }
        uint32_t misc = DF_NONE;
        // A misc record is made only for groups with an express link. Its bytes are zeroed because
        // dfGenLinkMiscBits ORs into what it finds there.
        if (express > 0) {
            misc = dfNewMisc(express, express);
            dfMisc_Head[misc] = express;
            memset(dfMiscHiLinkInfo(misc), 0, express);
            memset(dfMiscLoLinkInfo(misc), 0, express);
        }
        dfLink_fMisc[rec] = misc;
        // The followers' bits are added to those of the first link without a reset in between, so
        // a single record carries the whole group.
        for (uint32_t l = dbnDesignProgLink(link), k = 0; k < n && l != db0Link; k++, l = dbnDesignProgLink(l))
            sqGenLinkBits(l);
        // Marked only after the bits of the whole group are generated, and before the next
        // group's, which is thus worked out with these links already blown.
        for (uint32_t l = link, k = 0; k <= n && l != db0Link; k++, l = dbnDesignProgLink(l)) sqsLinkBlown(l, 1);

        // Has to precede the control words: it stores the hi and lo control bits that
        // dfPackControlWord reads.
        dfGenLinkPulseData(link, rec, misc, debug);
        dfPackShiftData(dfLinkData(rec), debug ? link : DF_NONE);
        dfPackControlWord(dfLinkHiControlWord(rec), true);
        dfPackControlWord(dfLinkLoControlWord(rec), false);
        dfLink_Pulses[rec] = dfLinkPulseCount(link);
        if (debug) {
            char label[32];
            utSnprintf(label, sizeof label, "Link: %d", (int)link);
            dfDumpLinkData(rec, label);
        }

        uint32_t next = dbnDesignProgLink(last);
        link = next == db0Link ? DF_NONE : next;
        // Groups and records advance in step; running out of records ends the batch even if links
        // remain.
        index = (uint32_t)index + 1 < dfPT_.LinkUsed ? index + 1 : -1;
    }
    dfFreeShifts();
    return after;
}

uint32_t dfGenLinkData(uint16_t count, uint32_t firstLink, bool clearMarks, bool debug)
{
    // Family 7 takes its own path, and clearMarks has an effect only there.
    if (dbgPartFamilyType(dbPart) == 7) {
        if (clearMarks) dfClearLegacyLinkMarks();
        return dfGenLegacyLinkBits(count, firstLink, debug);
    }
    return dfGenLinkBatchData(count, firstLink, debug);
}

uint32_t dfGenSingleLinkData(uint32_t link)
{
    // With NumMultiBit at 0 the link is treated as a group of its own, so no follower's bits enter
    // its data. The saved value must be put back before returning, or the design would lose the
    // grouping.
    uint16_t saved = dbgLinkNumMultiBit(link);
    dbsLinkNumMultiBit(link, 0);
    uint32_t after = dfGenLinkData(1, link, false, false);
    dbsLinkNumMultiBit(link, saved);
    return after;
}

/*
** Debug output.
*/

void dfDumpLinkData(uint32_t linkRecord, const char *label)
{
    uint8_t cw = dfControlBytesPerBit(), sw = dfShiftBytesPerBit();
    // The number of shift slices comes from the data length of record 0, whichever record is
    // dumped, so it relies on all records being equally long. The divisor falls back to 1 to avoid
    // dividing by zero.
    uint32_t controls = dfLongestControlReg(), shifts = dfLink_DataLen[0] / (sw ? sw : 1);
    utLogDebug(" ");
    // Slices are printed in storage order but numbered downwards: with 4 control slices, slice 0
    // shows as bitNum 3.
    for (uint32_t j = 0; j < controls; j++)
        utLogDebug("%s, HI control bitNum: %lu, Data: 0x%X", label, (unsigned long)(controls - 1 - j),
                   dfSliceValue(dfLinkHiControlWord(linkRecord) + j * cw, cw));
    utLogDebug("%s, HI ProgBits: 0x%X, pulses: %lu", label, dfLink_HiProgBits[linkRecord],
               (unsigned long)dfLink_Pulses[linkRecord]);
    utLogDebug(" ");
    for (uint32_t j = 0; j < controls; j++)
        utLogDebug("%s, LO control bitNum: %lu, Data: 0x%X", label, (unsigned long)(controls - 1 - j),
                   dfSliceValue(dfLinkLoControlWord(linkRecord) + j * cw, cw));
    utLogDebug("%s, LO ProgBits: 0x%X, pulses: %lu", label, dfLink_LoProgBits[linkRecord],
               (unsigned long)dfLink_Pulses[linkRecord]);
    utLogDebug(" ");
    // Counting down undoes the reversal in dfPackShiftData, so the printed bitNum is the bit's
    // position in its register.
    for (uint32_t k = 0; k < shifts; k++)
        utLogDebug("%s, Shift bitNum: %lu, Data: 0x%X", label, (unsigned long)(shifts - 1 - k),
                   dfSliceValue(dfLinkData(linkRecord) + k * sw, sw));
    utLogDebug(" ");
    uint32_t misc = dfLink_fMisc[linkRecord];
    if (misc == DF_NONE) {
        utLogDebug("%s, Misc Bits - None to send", label);
        return;
    }
    uint8_t head = dfMisc_Head[misc];
    utLogDebug("%s, Misc Bits - number of bytes to send: %lu", label, (unsigned long)head);
    for (uint8_t i = 0; i < head; i++)
        utLogDebug("%s, HI Misc Bits - byteNum: %lu, Data: 0x%X", label, (unsigned long)i, dfMiscHiLinkInfo(misc)[i]);
    for (uint8_t i = 0; i < head; i++)
        utLogDebug("%s, LO Misc Bits - byteNum: %lu, Data: 0x%X", label, (unsigned long)i, dfMiscLoLinkInfo(misc)[i]);
}

void dfDumpLinkDataHelp(void)
{
    static const char *const lines[] = {
        " ",
        " ",
        "Each control/shift data have a 'bitNum' and a 'Data' value.",
        "The 'bitNum' corresponds to the bit location within a register",
        "counting from 0.  This is an interger value.",
        "The 'Data' value is the actual bit values for all registers",
        "for the given 'bitNum'.  Each bit of the 'Data' corresponds",
        "to a specific shift register:",
        " ",
        "      bit  register",
        "      --------------",
        "      0    D0  trh",
        "      1    D1  brh",
        "      2    D2  tlh",
        "      3    D3  blh",
        "      .    .   .",
        "      .    .   .",
        "      .    .   .",
        " ",
        "Example: Shift bitNum: 201, Data: 0x41",
        " ",
        "         The 'Data' value indicates that D0 and D6 have a value",
        "         of 1, while D1-D5, and D7 have a value of 0.  The 'bitNum'",
        "         value of 201 says that these bit values from the 'Data'",
        "         are the values in each register at bit location 201.",
        " ",
        " ",
        " ",
        " ",
        "Each HI/LO control data set have a 'ProgBits' value.  This value",
        "indicates which VPP source is used for the corresponding control",
        "buts.  Each bit of the 'ProgBits' corresponds to a specific VPP",
        "source:",
        " ",
        "      bit   Tarrox1  Tarrox2   KXMC60",
        "      ------------------------------",
        "      0     Vppa    P2       VPP0",
        "      1     Vppb    P5       VPP1",
        "      2     Vppc    P0       VPP2",
        "      3     Vppd    P3       VPP3",
        "      4                      VPP4",
        "      5                      VPP5",
        "      .                       .",
        "      .                       .",
        "      .                       .",
        "      .                       .",
        " ",
        "Example:  LO ProgBits: 0x41",
        " ",
        "          Assuming a KXMC60 devcie, the VPP sources for the LO",
        "          pulse have bit 0 and bit 6 have a value of 1, while",
        "          the other bits have a value of 0.  This means that",
        "          VPP0 and VPP6 are both begin used.",
        " ",
        " ",
    };
    for (const char *line : lines) utLogDebug("%s", line);
}

void dfDumpSupplyConnections(const char *label)
{
    uint32_t type = dfDesignPartType();
    // For types 8 to 12 the sub-shift name is left out of the lines.
    bool plain = type >= 8 && type <= 12;
    utLogDebug(" ");
    utLogDebug("%s", label);
    for (uint32_t s = sqSequencerBlock.ShiftFirst; s != sq0Shift; s = sqnShift_(s))
        for (uint32_t sub = sqfShiftSubShift(s); sub != sq0SubShift; sub = sqnShiftSubShift(sub)) {
            uint32_t supply = sqgSubShiftSupplyValue(sub);
            if (supply == 0) continue;
            char suffix[SQ_WIRE_NAME_SIZE] = "";
            if (!plain) utSnprintf(suffix, sizeof suffix, " (subshift %s)", sqSymName(sqgSubShiftNameSym(sub)));
            utLogDebug("ShiftReg %s D%d%s connected to %s", sqSymName(sqgShiftNameSym(s)), (int)sqgShiftId(s), suffix,
                       dfSupplyName(supply));
        }
    utLogDebug(" ");
}

// The caller supplies the arrays: shift needs room for dfLongestShiftReg() values, hiControl and
// loControl for dfLongestControlReg() each. Values stay in slice order, so shift[0] belongs to the
// highest bit position and not to bit 0.
void dfUnpackLinkData(uint32_t linkRecord, uint32_t *shift, uint32_t *hiControl, uint32_t *loControl,
                      uint8_t *pulses)
{
    uint8_t cw = dfControlBytesPerBit(), sw = dfShiftBytesPerBit();
    uint32_t controls = dfLongestControlReg(), shifts = dfLongestShiftReg();
    for (uint32_t k = 0; k < shifts; k++) shift[k] = dfSliceValue(dfLinkData(linkRecord) + k * sw, sw);
    for (uint32_t j = 0; j < controls; j++) {
        hiControl[j] = dfSliceValue(dfLinkHiControlWord(linkRecord) + j * cw, cw);
        loControl[j] = dfSliceValue(dfLinkLoControlWord(linkRecord) + j * cw, cw);
    }
    *pulses = dfLink_Pulses[linkRecord];
}
