/*
** sqsigbits.cpp -- signature, security and flexibility bits (sqsigbits.h).
*/
#include "sq/sqsigbits.h"

#include "db/dbindex.h"
#include "db/dbnames.h"
#include "db/dbpredicates.h"
#include "db/dbregister.h"
#include "dd/ddrutil.h"
#include "gd/gdparts.h"
#include "sq/sqquery.h"
#include "sq/sqsupply.h"
#include "sqsequencer.h"

/* The bit's Value 1; a bit the architecture lacks ends the program. */
static void sqSetOn(uint32_t sbit, const char *what)
{
    if (sbit == sq0Sbit) utExit("%s: the architecture has no bit for it", what);
    sqsSbitValue(sbit, 1);
}

// Finds the sub-shift that holds the bit, so that a caller can put a supply on it. Ending the
// program on sq0SubShift keeps an empty handle out of the supply code.
static uint32_t sqSbitSubShift(uint32_t sbit)
{
    uint32_t sub = sqoSubShiftSbit(sbit);
    if (sub == sq0SubShift) utExit("sqGenSecurityBits: bit %u belongs to no sub-shift", sbit);
    return sub;
}

void sqGenSigbits(uint16_t column, uint16_t slot)
{
    uint16_t columns = dbgCurrentPartValue(dbgPartNumLCol);
    uint16_t xCol = column;
    if (!(xCol >= 1 && xCol <= columns)) utAssert(UT_FILE, (uint16_t)__LINE__, "xCol >= 1 && xCol <= dbsLCol()");
    uint32_t col = sqFindCol(column);
    if (col == sq0Col) utExit("sqGenSigbits: Column does not exist");
    // The slot counts from 0 and is held against the column's count before the lookup, so a slot
    // past the end and an empty slot both come out as sq0Sigbit and share one message.
    uint32_t sig = slot < sqgColsSigbit_(col) ? sqxColSigbit(col, slot) : sq0Sigbit;
    if (sig == sq0Sigbit) utExit("sqGenSigbits: Column %u holds no signature bit in slot %u", column, slot);
    uint32_t gate = sqoEnableSbitSigbit(sig), drain = sqoDriverSbitSigbit(sig);
    if (gate == sq0Sbit || drain == sq0Sbit)
        utExit("sqGenSigbits: Signature bit of column %u slot %u lacks its gate or drain bit", column, slot);
    sqsSbitValue(gate, 1);
    sqsSbitValue(drain, 1);
    // The supply goes by the drain bit; the gate bit's sub-shift is given none here.
    sqAssignSingleVpp(sqSbitSubShift(drain));
}

uint16_t sqSecurityGateIndex(void)
{
    switch (dbgCurrentPartValue(dbgPartType)) {
    case 22: return 475;
    case 23:
    case 27:
    case 28: return 498;
    case 24: return 295;
    default: break;
    }
    GdResult gd = gdGetPartGroupAttr("tool", "Sequencer", "SigGateSbitIndex");
    // The cast keeps the low 8 bits, so an attribute of 300 would give 44. The positions above 255
    // are returned by the switch and do not pass through it.
    return gdFound(gd) ? (uint8_t)gdIntVal(gd) : 235;
}

uint32_t sqFindSecuritySupplyWire(uint32_t wireType)
{
    uint16_t chan = dbIndexedVChans != nullptr && dbNumIndexedVChans > 0 ? dbIndexedVChans[0] : db0Chan;
    if (chan == db0Chan) return db0Wire;
    uint32_t rows = (uint32_t)dbgCurrentPartValue(dbgPartNumBotRRow) + dbgCurrentPartValue(dbgPartNumTopRRow) +
                    dbgCurrentPartValue(dbgPartNumLRow);
    // Takes the first bundle in channel order that fits. The half is an integer division: with 11
    // rows the limit is 5, so a start index of 4 fits and 5 does not.
    for (uint32_t bund = dbfChanBund(chan); bund != db0Bund; bund = dbnChanBund(bund)) {
        uint16_t mbund = dboMbundBund(bund);
        if (mbund != db0Mbund && dbgMbundWireType(mbund) == wireType && dbgBundStartIndex(bund) < rows / 2)
            return dbfBundWire(bund);
    }
    return db0Wire;
}

void sqGenSecurityBits(uint16_t flag)
{
    static const char *const what = "sqGenSecurityBits";
    uint32_t r0 = sqFindShiftById(0), r4 = sqFindShiftById(4);
    // Both registers are demanded up front, even for families whose flags 1 and 2 use R0 alone.
    if (r0 == sq0Shift || r4 == sq0Shift) utExit("sqGenSecurityBits: security shift does not exists");
    uint32_t family = dbgCurrentFamilyType();
    if (flag == 1 || flag == 2) {
        uint32_t gate, drain;
        // Flags 1 and 2 share their gate and differ in the drain: on family 7, flag 1 sets R0 #2
        // and #8, flag 2 sets R0 #2 and #7.
        if (family == 7 || family == 6 || family == 3) {
            gate = sqShiftSbitAt(r0, 2);
            drain = sqShiftSbitAt(r0, flag == 1 ? 8 : 7);
        } else if (family == 1) {
            // Here the gate lies in R4 but the drain in R0, so the VPP below still lands on a
            // sub-shift of R0.
            gate = sqShiftSbitAt(r4, sqSecurityGateIndex());
            drain = sqShiftSbitAt(r0, flag == 1 ? 12 : 11);
        } else {
            gate = sqShiftSbitAt(r0, 0);
            drain = sqShiftSbitAt(r0, flag == 1 ? 8 : 6);
        }
        sqSetOn(gate, what);
        sqSetOn(drain, what);
        sqAssignSingleVpp(sqSbitSubShift(drain));
        return;
    }
    if (flag == 3 || flag == 4) {
        // Flags 3 and 4 set the same gate and drain; what tells them apart is the supply wire
        // chosen below.
        uint32_t gate = sqShiftSbitAt(r4, family == 1 ? 22 : family == 2 ? 17 : 16);
        uint32_t drain = sqShiftSbitAt(r0, family == 1 ? 10 : 7);
        sqSetOn(gate, what);
        sqSetOn(drain, what);
        sqAssignSingleGnd(sqSbitSubShift(drain));
        uint32_t wire = sqFindSecuritySupplyWire(flag == 3 ? DB_WIRE_VGND : DB_WIRE_VVCC);
        // The search returns db0Wire when no bundle fits, which has to be caught before the wire's
        // passes are read.
        utAssertTrue(dbtWireExists(wire));
        uint32_t pass = sqfWirePass(wire);
        if (pass == sq0Pass) utExit("sqGenSecurityBits: the supply wire %s has no pass", sqWireName(wire));
        uint32_t line = sqoProgLinePass(pass);
        // A pass without a programming line leaves sq0Sbit here, and sqSetOn then ends the
        // program.
        uint32_t driver = line != sq0ProgLine ? sqoDriverSbitProgLine(line) : sq0Sbit;
        sqSetOn(sqoEnableSbitPass(pass), what);
        sqSetOn(driver, what);
        sqAssignSingleVpp(sqSbitSubShift(driver));
        return;
    }
    // Flag 0 ends up here too.
    utError("SQ0052: Invalid flag passed for sqGenSecurityBits!");
}

void sqGenFlexibilityBits(uint16_t flag)
{
    // The flag is handed on unchecked: 3 and 4 reach the flexibility bits, while 1 or 2 would set
    // the security bits.
    sqGenSecurityBits(flag);
}
