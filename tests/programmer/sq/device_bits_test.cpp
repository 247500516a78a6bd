/*
** device_bits_test.cpp -- signature, security and flexibility bits on a
** hand-built architecture: which register bits each flag sets by family,
** the supplies of their sub-shifts, the supply wire of flags 3 and 4, and
** the refusals.
*/
#include <gtest/gtest.h>

#include <set>

#include "../../chipdb/db/dbfixture.h"
#include "gd/gdload.h"
#include "gd/gdparts.h"
#include "sq/sqbits.h"
#include "sq/sqquery.h"
#include "sq/sqsigbits.h"
#include "sq/sqsupply.h"
#include "sqfabric.h"

namespace {

/* R0 (Id 0, 13 bits, sub-shift VPP/GND A) and R4 (Id 4, 240 bits, sub-shift B). */
class SqDeviceBits : public SqArch {
protected:
    void SetUp() override
    {
        SqArch::SetUp();
        for (uint16_t k = 0; k < 4; k++) sqsShiftId(shifts[k], (uint16_t)(10 + k)); /* none is R0 or R4 */
        r0 = register_(0, 13, 4, &r0sub);
        r4 = register_(4, 240, 8, &r4sub);
        // Four rows put the boundary of the lower half at row 2, and four columns make column 5
        // out of range for sqGenSigbits.
        dbsPartNumLRow(dbPart, 4);
        dbsPartNumLCol(dbPart, 4);
    }
    // Builds a register whose bits all share one sub-shift, so a supply given for one of its bits
    // shows on *sub. Masks 4, 8 and 16 go with the supply letters A, B and C: 4 on R0 leads to
    // value 1 for VPP A, and 16 on shifts[2] to value 3 for VPP C.
    uint32_t register_(uint16_t id, uint16_t bits, uint32_t mask, uint32_t *sub)
    {
        uint32_t shift = sqNewShift();
        sqsShiftId(shift, id);
        sqsShiftVpp(shift, mask);
        *sub = sqNewSubShift();
        sqsSubShiftType(*sub, 2);
        sqAttachShiftSubShift(shift, *sub);
        for (uint16_t k = 0; k < bits; k++) sqsSbitoSubShift(bit(shift), *sub);
        return shift;
    }
    /* A supply wire of the type in vertical channel 0 from the row, its pass driven from sub-shift C. */
    uint32_t supplyWire(uint32_t wireType, uint16_t start, uint32_t *passOut)
    {
        // Each call takes a fresh corridor at the next index from 10 up, so the supply wires do
        // not share a track.
        uint16_t corr = fabCorr(v[0], wireType, 1, (uint16_t)(10 + corrs++));
        uint32_t w = fabWire(corr, dbgTrackChanIndex(dbfCorrTrack(corr)), wireType, start, (uint16_t)(start + 1));
        // The supply wires all use register shifts[2] but get a sub-shift each, so a supply value
        // can be traced to one wire.
        uint32_t sub = sqNewSubShift();
        sqsSubShiftType(sub, 2);
        sqAttachShiftSubShift(shifts[2], sub);
        sqsShiftVpp(shifts[2], 16);
        *passOut = pass(w, shifts[2], shifts[2]);
        sqsSbitoSubShift(driverOf(*passOut), sub);
        return w;
    }
    uint32_t r0, r4, r0sub, r4sub;
    int corrs = 0;
};

} // namespace

TEST_F(SqDeviceBits, SecurityFlagsByFamily)
{
    struct Case {
        const char *what;
        uint32_t family, partType;
        uint16_t flag;
        bool gateOnR4;
        uint16_t gate, drain; /* positions */
        uint32_t drainSupply;
    };
    const Case cases[] = {
        {"family 6, flag 1", 6, 8, 1, false, 2, 8, 1},
        {"family 6, flag 2", 6, 8, 2, false, 2, 7, 1},
        {"family 4, flag 2", 4, 17, 2, false, 0, 6, 1},
        {"family 1 without SigGateSbitIndex, flag 1", 1, 25, 1, true, 235, 12, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        setPart(c.family, c.partType);
        // Clears the bits of the previous case, which onBits() would otherwise return as well.
        sqResetShiftValues();
        sqGenSecurityBits(c.flag);
        uint32_t gate = sqShiftSbitAt(c.gateOnR4 ? r4 : r0, c.gate), drain = sqShiftSbitAt(r0, c.drain);
        EXPECT_EQ(onBits(), (std::set<uint32_t>{gate, drain}));
        EXPECT_EQ(sqgSubShiftSupplyValue(r0sub), c.drainSupply);
        // Even with the gate on R4, as for family 1, that register gets no supply: its bit is set,
        // but the supply goes to the drain side.
        EXPECT_EQ(sqgSubShiftSupplyValue(r4sub), 0u);
    }
    setPart(1, 22);
    EXPECT_EQ(sqSecurityGateIndex(), 475);
    /* R4 of 240 bits has no bit 475 */
    EXPECT_UT_EXIT(sqGenSecurityBits(1), "sqGenSecurityBits: the architecture has no bit for it");
    setPart(6, 8);
    EXPECT_UT_ERROR(sqGenSecurityBits(5), "SQ0052: Invalid flag passed for sqGenSecurityBits!");
    // Without a register of Id 4 the call refuses even flag 1 of family 6, whose two bits both lie
    // on R0.
    sqsShiftId(r4, 3);
    EXPECT_UT_EXIT(sqGenSecurityBits(1), "sqGenSecurityBits: security shift does not exists");
}

TEST_F(SqDeviceBits, PartsDatabaseGatePositionIsTakenAsEightBits)
{
    dbsPartNameSym(dbPart, dbBuildSym("FNX1Z25"));
    gdInitTables();
    const std::string parts = "part \"FNX1Z25\" {\n    data int SigGateSbitIndex (tool : Sequencer) = 300;\n}\n";
    ASSERT_TRUE(gdParseText((const uint8_t *)parts.data(), (uint32_t)parts.size()));
    setPart(1, 25);
    // 300 - 256 = 44. Without the entry, part type 25 uses position 235, as in the table of the
    // test above.
    EXPECT_EQ(sqSecurityGateIndex(), 44) << "300 kept to its low 8 bits";
    sqResetShiftValues();
    sqGenSecurityBits(1);
    EXPECT_EQ(onBits(), (std::set<uint32_t>{sqShiftSbitAt(r4, 44), sqShiftSbitAt(r0, 12)}));
    // Frees the parsed parts so that the position does not outlast this test.
    gdFreeAll();
}

TEST_F(SqDeviceBits, FlexibilityFlagsReachTheLowerSupplyWire)
{
    uint32_t upperPass, lowerPass, vccPass;
    // Built before the lower wire, so a search that took the first VGND wire it met would return
    // this one and fail the test.
    supplyWire(DB_WIRE_VGND, 2, &upperPass); /* rows / 2 = 2: not the lower half */
    supplyWire(DB_WIRE_VGND, 1, &lowerPass);
    uint32_t vcc = supplyWire(DB_WIRE_VVCC, 0, &vccPass);
    struct Case {
        const char *what;
        uint32_t family, partType;
        uint16_t flag;
        uint16_t gate, drain; /* R4 and R0 positions */
        uint32_t pass;
    };
    const Case cases[] = {
        {"family 6, flag 3: the lower VGND wire", 6, 8, 3, 16, 7, lowerPass},
        {"family 2, flag 4: VVCC", 2, 21, 4, 17, 7, vccPass},
        {"family 1, flag 3", 1, 22, 3, 22, 10, lowerPass},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        setPart(c.family, c.partType);
        sqResetShiftValues();
        sqGenFlexibilityBits(c.flag);
        // Four bits must be on and no others: the gate on R4, the drain on R0, and the gate and
        // driver of the supply wire's pass.
        EXPECT_EQ(onBits(), (std::set<uint32_t>{sqShiftSbitAt(r4, c.gate), sqShiftSbitAt(r0, c.drain),
                                               gateOf(c.pass), driverOf(c.pass)}));
        EXPECT_EQ(sqgSubShiftSupplyValue(r0sub), 9u) << "a ground on the drain's sub-shift";
        EXPECT_EQ(sqgSubShiftSupplyValue(sqoSubShiftSbit(driverOf(c.pass))), 3u) << "VPP C on the wire's";
    }
    EXPECT_EQ(sqFindSecuritySupplyWire(DB_WIRE_VVCC), vcc);
    // The search finds no wire of this type and answers with the null wire.
    EXPECT_EQ(sqFindSecuritySupplyWire(DB_WIRE_HVCC), db0Wire);
}

TEST_F(SqDeviceBits, SignatureBitOfAColumnSlot)
{
    uint32_t col = sqNewCol(9), sig = sqNewSigbit();
    sqsColColumn(col, 2);
    sqSetColSigbit(col, 1, sig);
    uint32_t gate = sqShiftSbitAt(r4, 5), drain = sqShiftSbitAt(r0, 3);
    sqsSigbitoEnableSbit(sig, gate);
    sqsSigbitoDriverSbit(sig, drain);
    sqGenSigbits(2, 1);
    EXPECT_EQ(onBits(), (std::set<uint32_t>{gate, drain}));
    EXPECT_EQ(sqgSubShiftSupplyValue(r0sub), 1u) << "VPP A on the drain's sub-shift";
    // The three refusals differ: column 3 is within the four columns but has no record, column 2
    // has a record with nothing in slot 0, and column 5 lies beyond the last column.
    EXPECT_UT_EXIT(sqGenSigbits(3, 1), "sqGenSigbits: Column does not exist");
    EXPECT_UT_EXIT(sqGenSigbits(2, 0), "sqGenSigbits: Column 2 holds no signature bit in slot 0");
    EXPECT_UT_ASSERT(sqGenSigbits(5, 1), "xCol >= 1 && xCol <= dbsLCol()");
}
