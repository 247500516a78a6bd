/*
** fnx6a30_bits_test.cpp -- the security and flexibility bits and a link's
** supplies on FNX6A30 (part type 8) from its built architecture file: the
** device file and FNX6A30.bin of the data folder.
*/
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "buildpaths.h"
#include "db/dbindex.h"
#include "db/dbnames.h"
#include "db/dbregister.h"
#include "sq/sqbits.h"
#include "sq/sqclassify.h"
#include "sq/sqinit.h"
#include "sq/sqquery.h"
#include "sq/sqrecords.h"
#include "sq/sqsigbits.h"
#include "sq/sqsupply.h"
#include "testsupport.h"

namespace {

// Loads the database, points dbDesign and dbPart at it, and then reads the architecture for part
// type 8. A failed ASSERT in SetUp keeps the test body from running, so the tests can rely on
// registers 0 and 4. sqInit is not called, so a test must itself prepare what it needs, such as
// the link extension or the supply arrays.
class SqFnx6a30 : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dbInit(fennicPath(FENNIC_DATA_DIR, "/dbddr.bin")));
        ASSERT_TRUE(dbLoadBinary(fennicPath(FENNIC_DATA_DIR, "/FNX6A30.dev"), false, false));
        dbDesign = 0;
        dbPart = dboPartDesign(dbDesign);
        dbBuildIndexedArrays();
        ASSERT_EQ(dbgPartType(dbPart), 8u);
        ASSERT_TRUE(sqReadBinFile(fennicPath(FENNIC_DATA_DIR, "/FNX6A30.bin"), false, false));
        r0 = sqFindShiftById(0);
        r4 = sqFindShiftById(4);
        ASSERT_NE(r0, sq0Shift);
        ASSERT_NE(r4, sq0Shift);
    }
    void TearDown() override
    {
        // The sequencer's records go first, before the database they were loaded on.
        sqEndRecords();
        dbClose();
    }
    static std::set<uint32_t> onBits()
    {
        std::set<uint32_t> on;
        for (uint32_t s = sqSequencerBlock.ShiftFirst; s != sq0Shift; s = sqnShift_(s))
            for (uint32_t b = sqfShiftSbit(s); b != sq0Sbit; b = sqnShiftSbit(b))
                if (sqgSbitValue(b)) on.insert(b);
        return on;
    }
    /* The supply value of every supplied sub-shift, by its register's Id. */
    static std::map<uint16_t, uint32_t> suppliesById()
    {
        // Holds one entry per register Id: if two sub-shifts of a register carried a supply, the
        // later one in the list would replace the earlier.
        std::map<uint16_t, uint32_t> by;
        for (uint32_t sub = sqSequencerBlock.SubShiftFirst; sub != sq0SubShift; sub = sqnSubShift_(sub))
            if (sqgSubShiftSupplyValue(sub) != 0) by[sqgShiftId(sqoShiftSubShift(sub))] = sqgSubShiftSupplyValue(sub);
        return by;
    }
    uint32_t r0, r4;
};

} // namespace

TEST_F(SqFnx6a30, SecurityAndFlexibilityBitsOfFamilySix)
{
    uint32_t vgnd = sqFindSecuritySupplyWire(DB_WIRE_VGND), vvcc = sqFindSecuritySupplyWire(DB_WIRE_VVCC);
    // db0Wire means that no such wire was found; the expected bits of flags 3 and 4 would then be
    // read off the null wire.
    ASSERT_NE(vgnd, db0Wire) << "VGND below the middle of vertical channel 0";
    ASSERT_NE(vvcc, db0Wire);
    struct Case {
        uint16_t flag;
        std::set<uint32_t> bits;
        uint32_t drainSupplyKind; /* 1 a VPP, 9 a ground on the drain's sub-shift */
    };
    // Flags 3 and 4 share R4 bit 16 and R0 bit 7 and differ in the supply wire, VGND or VVCC,
    // whose gate and driver bits they add. Flags 2 and 3 drain at the same bit but with opposite
    // supplies, a VPP against a ground.
    const Case cases[] = {
        {1, {sqShiftSbitAt(r0, 2), sqShiftSbitAt(r0, 8)}, 1},
        {2, {sqShiftSbitAt(r0, 2), sqShiftSbitAt(r0, 7)}, 1},
        {3, {sqShiftSbitAt(r4, 16), sqShiftSbitAt(r0, 7), sqGetWireGateSbit(vgnd), sqGetWireDriverSbit(vgnd)}, 9},
        {4, {sqShiftSbitAt(r4, 16), sqShiftSbitAt(r0, 7), sqGetWireGateSbit(vvcc), sqGetWireDriverSbit(vvcc)}, 9},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.flag);
        sqResetShiftValues();
        // Supplies are cleared along with the bits, so the drain's value stems from this case.
        sqResetSupplyValues();
        sqGenSecurityBits(c.flag);
        EXPECT_EQ(onBits(), c.bits);
        uint32_t drain = c.flag <= 2 ? sqShiftSbitAt(r0, c.flag == 1 ? 8 : 7) : sqShiftSbitAt(r0, 7);
        uint32_t v = sqgSubShiftSupplyValue(sqoSubShiftSbit(drain));
        if (c.drainSupplyKind == 1) {
            // Checks the kind of supply and not its letter: 1 to 4 are VPPs, 9 to 12 grounds.
            EXPECT_TRUE(v >= 1 && v <= 4) << v;
        } else {
            EXPECT_TRUE(v >= 9 && v <= 12) << v;
        }
    }
    EXPECT_UT_ERROR(sqGenSecurityBits(5), "SQ0052: Invalid flag passed for sqGenSecurityBits!");
}

TEST_F(SqFnx6a30, ExpressLinkTurnsOnBothPassesOfItsWire)
{
    /* an express wire of H1 (two passes) and a vertical wire with a pass, joined by a link */
    uint32_t express = db0Wire, vertical = db0Wire;
    for (uint32_t w = dbMainBlock.WireFirst; w != db0Wire; w = dbnWire_(w)) {
        uint32_t bund = dboBundWire(w);
        if (bund == db0Bund || sqfWirePass(w) == sq0Pass) continue;
        uint16_t corr = dboCorrBund(bund);
        uint32_t passes = 0;
        for (uint32_t p = sqfWirePass(w); p != sq0Pass; p = sqnWirePass(p)) passes++;
        // Takes the first HEXP wire with exactly two passes, as the checks below expect a driver
        // sub-shift for each of them.
        if (express == db0Wire && dbgCorrWireType(corr) == DB_WIRE_HEXP && passes == 2) express = w;
        if (vertical == db0Wire && dbgChanOrientation(dboChanCorr(corr)) == 1 &&
            dbgCorrWireType(corr) == DB_WIRE_VUP)
            vertical = w;
    }
    ASSERT_NE(express, db0Wire);
    ASSERT_NE(vertical, db0Wire);
    uint32_t r1 = dbcRoute(), r2 = dbcRoute();
    dbiWireRoute(express, r1);
    dbiWireRoute(vertical, r2);
    uint32_t link = dbcLink();
    // The express wire is on child route 1 and the vertical wire on child route 2; the direction
    // cases below depend on this order.
    dbiRouteChild1Link(r1, link);
    dbiRouteChild2Link(r2, link);
    dbiDesignProgLink(dbDesign, link);
    // The extension must be set up before sqClassifyLink, which stores the link's flags.
    sqInitLinkExt();
    sqClassifyLink(link);
    ASSERT_EQ(sqgLinkIsCross(link), 1);
    EXPECT_TRUE(sqLinkIsExpressLink(link));
    sqResetShiftValues();
    sqGenLinkBits(link);
    // Three passes with a gate and a driver bit each give six bits when none is shared, so five
    // leaves room for one shared bit.
    EXPECT_GE(onBits().size(), 5u) << "two passes on the express wire, one on the other";
    uint32_t pair[2];
    getExpWireDriverSubShift(link, 1, pair);
    EXPECT_NE(pair[0], sq0SubShift);
    EXPECT_NE(pair[1], sq0SubShift) << "both passes of the express wire have a driver";
    // With one common sub-shift the two passes could not take different supplies, which both cases
    // below require.
    EXPECT_NE(pair[0], pair[1]) << "drained from two sub-shifts, registers 2 and 0";
    /* register Id -> supply value: the vertical wire's sub-shift against both express passes */
    struct Case {
        uint8_t direction;
        std::map<uint16_t, uint32_t> supplies;
    };
    sqInitSubShiftArrays();
    // 1 and 3 are VPP A and C, 9 and 10 grounds A and B. Direction 1 puts 1 on register 4 for the
    // vertical wire and 9 and 10 on registers 2 and 0. Direction 0 turns this round: 1 and 3 go to
    // registers 0 and 2, and 9 to register 4.
    const Case cases[] = {
        {1, {{4, 1}, {2, 9}, {0, 10}}}, /* VPP A to the vertical side, grounds A and B to the passes */
        {0, {{0, 1}, {2, 3}, {4, 9}}},  /* each pass the VPP its register reaches, GND A on the other */
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.direction);
        sqResetSupplyValues();
        ASSERT_TRUE(sqAssignSupplyValues(link, 0, 0, c.direction));
        EXPECT_EQ(suppliesById(), c.supplies);
    }
}

TEST_F(SqFnx6a30, DefaultLinkOfAnInnerChannelSetsTheColumnShortBit)
{
    /* a VUP wire of the inner vertical channel 1 and an HSHORT wire, joined by a default link */
    uint32_t vertical = db0Wire, horizontal = db0Wire;
    for (uint32_t w = dbMainBlock.WireFirst; w != db0Wire; w = dbnWire_(w)) {
        uint32_t bund = dboBundWire(w);
        if (bund == db0Bund || sqfWirePass(w) == sq0Pass) continue;
        uint16_t corr = dboCorrBund(bund), chan = dboChanCorr(corr);
        if (vertical == db0Wire && dbgChanOrientation(chan) == 1 && dbgChanNumber(chan) == 1 &&
            dbgCorrWireType(corr) == DB_WIRE_VUP)
            vertical = w;
        if (horizontal == db0Wire && dbgCorrWireType(corr) == DB_WIRE_HSHORT) horizontal = w;
    }
    ASSERT_NE(vertical, db0Wire);
    ASSERT_NE(horizontal, db0Wire);
    // Looked up here because the fixture does not run sqInit, and the checks below compare against
    // this global.
    sqFindColumnShortSbit();
    ASSERT_NE(sqColumnShortSbit, sq0Sbit);
    uint32_t r1 = dbcRoute(), r2 = dbcRoute();
    dbiWireRoute(vertical, r1);
    dbiWireRoute(horizontal, r2);
    uint32_t link = dbcLink();
    dbiRouteChild1Link(r1, link);
    dbiRouteChild2Link(r2, link);
    sqInitLinkExt();
    sqClassifyLink(link);
    // Set after sqClassifyLink, which works out the default flag itself and would overwrite it.
    sqsLinkIsDefault(link, 1);
    /* register 4 drains the link's vertical wire; its channel has no supply track to hold */
    ASSERT_EQ(sqGetWireDriverShift(vertical), r4);
    uint16_t chan = dboChanBund(dboBundWire(vertical));
    ASSERT_EQ(findNextTypeTrack(chan, db0Track, DB_WIRE_VGND), db0Track) << "supply tracks lie in channel 0 only";
    ASSERT_EQ(findNextTypeTrack(chan, db0Track, DB_WIRE_VVCC), db0Track);
    sqResetShiftValues();
    sqGenLinkBits(link);
    std::set<uint32_t> on = onBits();
    EXPECT_EQ(sqgShiftHold(r4), 0) << "no supply track, no held register";
    EXPECT_EQ(sqgSbitValue(sqColumnShortSbit), 1) << "the column-short bit is set all the same";
    sqResetSupplyValues();
    EXPECT_EQ(onBits(), on) << "the bits survive the supply reset";
    // Clearing the link must also take back the column-short bit that came with its default flag.
    sqClearLinkBits(link);
    EXPECT_EQ(sqgSbitValue(sqColumnShortSbit), 0);
}
