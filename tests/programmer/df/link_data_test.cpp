/*
** link_data_test.cpp -- link programming data on FNX6A10's routed design
** (part type 10, family 6): the records of links worked out from the
** part's architecture, the control-bit rules, ProgBits, pulse classes and
** the groups of multi-bit links.
**
** FNX6A10's registers: hdrain (Id 0) drains horizontal tracks 0-3 with its
** bits 0-3, hgate (Id 1) gates them, vdrain (Id 2) drains vertical tracks
** 0-3, vgate (Id 3) gates them; H0 holds tracks 0-1, H1 2-3, V0 0-1, V1
** 2-3.  The longest register is 113 bits, so bit i of a register lies in
** slice 112 - i; the control registers are 2 bits.
*/
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/dblink.h"
#include "db/dbhash.h"
#include "df/dfgeom.h"
#include "df/dflinks.h"
#include "linkfixture.h"
#include "sq/sqarch.h"
#include "sq/sqbits.h"
#include "sq/sqquery.h"
#include "sqsequencer.h"

using LinkData = LinkFixture;

namespace {

/* The non-zero slices of a record's shift data: slice index to value. */
std::vector<std::pair<uint32_t, uint8_t>> setSlices(uint32_t rec)
{
    std::vector<std::pair<uint32_t, uint8_t>> out;
    for (uint32_t k = 0; k < dfLink_DataLen[rec]; k++)
        if (dfLinkData(rec)[k]) out.emplace_back(k, dfLinkData(rec)[k]);
    return out;
}

} // namespace

TEST_F(LinkData, CrossingsGiveTheirRegistersBitsSupplyControlAndPulses)
{
    progLinks({f.xD, f.xClk});
    ASSERT_EQ(dfLongestShiftReg(), 113u);
    ASSERT_EQ(dfLongestControlReg(), 2u);
    EXPECT_EQ(dfGenLinkData(200, f.xD, true, false), DF_NONE);
    ASSERT_EQ(dfPT_.LinkUsed, 2u);
    struct Case {
        const char *what;
        uint32_t link;
        std::vector<std::pair<uint32_t, uint8_t>> slices;
    };
    /* xD: track 0 of H0 and V0, bit 0 of all four registers; xClk: track 2 of H1 and V1, the drains' bit 2 */
    const Case cases[] = {
        {"V0/H0 track 0", f.xD, {{112, 0x0F}}},
        {"H1/V1 track 2", f.xClk, {{110, 0x05}, {112, 0x0A}}},
    };
    for (uint32_t rec = 0; rec < 2; rec++) {
        const Case &c = cases[rec];
        SCOPED_TRACE(c.what);
        EXPECT_EQ(dfLink_DbLink[rec], c.link);
        EXPECT_EQ(setSlices(rec), c.slices);
        /* HI: the vertical drain on VPPC (rule A: odd control bits), the horizontal one on a ground;
           LO the other way round on VPPA (rule A: every control bit) */
        EXPECT_EQ(dfLink_HiProgBits[rec], 0x04);
        EXPECT_EQ(dfLink_LoProgBits[rec], 0x01);
        EXPECT_EQ(bytes(dfLinkHiControlWord(rec), 2), (std::vector<uint8_t>{0x00, 0x04}));
        EXPECT_EQ(bytes(dfLinkLoControlWord(rec), 2), (std::vector<uint8_t>{0x01, 0x01}));
        EXPECT_EQ(dfLink_Pulses[rec], 3) << "a plain link of part type 10";
        EXPECT_EQ(dfLink_fMisc[rec], DF_NONE);
        EXPECT_EQ(sqgLinkBlown(c.link), 1);
    }
    EXPECT_EQ(dfPT_.ShiftFirst, DF_NONE) << "the Shift records live for one call";

    uint32_t shift[113], hi[2], lo[2];
    uint8_t pulses = 0;
    dfUnpackLinkData(1, shift, hi, lo, &pulses);
    EXPECT_EQ(shift[110], 0x05u);
    EXPECT_EQ(hi[1], 0x04u);
    EXPECT_EQ(lo[0], 0x01u);
    EXPECT_EQ(pulses, 3);

    /* inverted polarity swaps the pulses' supplies */
    setBool("InvertVppPolarity", 1);
    dfFreeAllLinks();
    dfGenSingleLinkData(f.xD);
    EXPECT_EQ(dfLink_HiProgBits[0], 0x01);
    EXPECT_EQ(dfLink_LoProgBits[0], 0x04);
}

TEST_F(LinkData, AGroupStepsOverItsFollowersAndNeedsItsSupplies)
{
    progLinks({f.xD, f.xClk, f.xIn1Pin});
    dbsLinkNumMultiBit(f.xD, 1);
    EXPECT_EQ(dfNextProgLink(f.xD), f.xIn1Pin);
    EXPECT_EQ(dfNextProgLink(f.xIn1Pin), DF_NONE);

    /* a single link's data takes the link alone and leaves its group count as it was */
    EXPECT_EQ(dfGenSingleLinkData(f.xD), f.xClk);
    EXPECT_EQ(dbgLinkNumMultiBit(f.xD), 1);
    EXPECT_EQ(setSlices(0), (std::vector<std::pair<uint32_t, uint8_t>>{{112, 0x0F}}));

    /* both crossings drain through the same two sub-shifts: four supplies cannot serve the pair */
    dfFreeAllLinks();
    EXPECT_UT_EXIT(dfGenLinkData(1, f.xD, true, false),
                   std::string("DF0624: HI sqAssignSupplyValues Failed for link - ") + dbgLinkName(f.xD));
}

TEST_F(LinkData, PulseCountsByClassAndOptions)
{
    progLinks({f.xD, f.xClk});
    struct Case {
        const char *what;
        uint8_t critical, port, cross, multi;
        uint8_t expect;
    };
    const Case cases[] = {
        {"plain", 0, 0, 1, 0, 3},
        {"critical", 1, 0, 1, 0, 6},
        {"cross port link", 0, 1, 1, 0, 1},
        {"port link after a critical one: assigned, not the maximum", 1, 1, 0, 1, 3},
        {"cross port link after a critical one: the maximum", 1, 1, 1, 1, 6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        dbsLinkNumMultiBit(f.xD, c.multi);
        dbsLinkCritical(f.xD, c.critical);
        /* without a group the flags sit on the link itself */
        uint32_t flagged = c.multi ? f.xClk : f.xD;
        sqsLinkIsPortLink(f.xD, c.multi ? 0 : c.port);
        sqsLinkIsCross(f.xD, 1);
        sqsLinkIsPortLink(flagged, c.port);
        sqsLinkIsCross(flagged, c.cross);
        EXPECT_EQ(dfLinkPulseCount(f.xD), c.expect);
    }
    dbsLinkNumMultiBit(f.xD, 0);
    dbsLinkCritical(f.xD, 0);
    setBool("ForcePulsePair", 1);
    setInt("ForceNumPulsePair", 4);
    EXPECT_EQ(dfLinkPulseCount(f.xD), 4);
    setBool("ForceDefaultHits", 1);
    EXPECT_EQ(dfLinkPulseCount(f.xD), 0) << "ForceDefaultHits wins for a link that is not express";

    /* a positive "pulse" entry of link.dat for the link's name wins at once; 0 does not count */
    setBool("ForceDefaultHits", 0);
    setBool("ForcePulsePair", 0);
    dbHtblInitKeyBuffer();
    dfLinkDataTable = dbHtblCreate();
    dbHtblStartKey();
    dbHtblAddKeyString(dbgLinkName(f.xD));
    dbHtblAddEntry(dfLinkDataTable, 0);
    EXPECT_EQ(dfLinkPulseCount(f.xD), 3);
    dbHtblStartKey();
    dbHtblAddKeyString(dbgLinkName(f.xClk));
    dbHtblAddEntry(dfLinkDataTable, 7);
    dbsLinkNumMultiBit(f.xD, 1);
    EXPECT_EQ(dfLinkPulseCount(f.xD), 7) << "a follower's entry";
    dfLinkDataTable = DF_NONE;
}

TEST_F(LinkData, ControlBitRulesBySupplyAndFamily)
{
    uint32_t sub = sqfShiftSubShift(dfFindSqShiftById(2));
    ASSERT_NE(sub, sq0SubShift);
    struct Case {
        uint32_t supply;
        int even, odd; /* the values of control bits 0 and 1 */
    };
    /* families 3 and 6: rule A for every sub-shift type */
    const Case ruleA[] = {{0, 0, 0}, {1, 1, 1}, {2, 1, 1}, {3, 0, 1}, {4, 0, 1}, {5, 1, 1},
                          {6, 1, 1}, {7, 0, 1}, {8, 0, 1}, {9, 0, 0}, {16, 0, 0}};
    for (const Case &c : ruleA) {
        SCOPED_TRACE(c.supply);
        sqsSubShiftSupplyValue(sub, c.supply);
        EXPECT_EQ(dfControlBitValue(sub, 0), c.even);
        EXPECT_EQ(dfControlBitValue(sub, 1), c.odd);
    }
    sqsSubShiftSupplyValue(sub, 17);
    EXPECT_UT_EXIT(dfControlBitValue(sub, 0), "DF0612:  Unknown supply 0x11");

    /* family 1: rule B, only for the sub-shift type of the control bit */
    dbsPartFamilyType(dbPart, 1);
    const Case ruleB[] = {{0, 0, 0}, {1, 0, 1}, {4, 0, 1}, {5, 1, 1}, {8, 1, 1}, {12, 0, 0}};
    sqsSubShiftType(sub, 5);
    for (const Case &c : ruleB) {
        SCOPED_TRACE(c.supply);
        sqsSubShiftSupplyValue(sub, c.supply);
        EXPECT_EQ(dfControlBitValue(sub, 0), c.even);
        EXPECT_EQ(dfControlBitValue(sub, 1), c.odd);
    }
    EXPECT_EQ(dfControlBitValue(sub, 2), -1) << "control bits 2 and 3 belong to type 6";
    EXPECT_UT_EXIT(dfControlBitValue(sub, 8), "DF0615:  Invalid controlIndex 0x8");

    /* families 2, 4 and 5: rule A for types 1 (bits 0, 1) and 2 (bits 2, 3) */
    dbsPartFamilyType(dbPart, 4);
    sqsSubShiftType(sub, 2);
    sqsSubShiftSupplyValue(sub, 3);
    EXPECT_EQ(dfControlBitValue(sub, 0), -1);
    EXPECT_EQ(dfControlBitValue(sub, 2), 0);
    EXPECT_EQ(dfControlBitValue(sub, 3), 1);
    EXPECT_UT_EXIT(dfControlBitValue(sub, 4), "DF0614:  Invalid controlIndex 0x4");
    dbsPartFamilyType(dbPart, 9);
    EXPECT_UT_EXIT(dfControlBitValue(sub, 0), "DF0616:  Unknown part 0x9");
}

TEST_F(LinkData, ProgBitsOfTheVppSuppliesAndHeldRegisters)
{
    dfBuildShifts();
    uint32_t vdrain = dfFindSqShiftById(2), hdrain = dfFindSqShiftById(0);
    uint32_t rec = dfPT_.LinkUsed;
    dfInitEmptyLinks(1);
    sqResetSupplyValues();
    sqsSubShiftSupplyValue(sqfShiftSubShift(vdrain), 7); /* VPPG */
    sqsSubShiftSupplyValue(sqfShiftSubShift(hdrain), 2); /* VPPB */
    dfGenHiProgBits(rec);
    EXPECT_EQ(dfLink_HiProgBits[rec], 0x40 | 0x02);

    sqsShiftHold(vdrain, 1);
    EXPECT_EQ(dfSupplyProgBits(false), 0x02) << "a held register adds no ProgBits";
    sqsSubShiftSupplyValue(sqfShiftSubShift(hdrain), 10); /* a ground */
    EXPECT_UT_EXIT(dfGenLoProgBits(rec), "DF0621:  No progBits for lo pulse.");
    setInt("Debug", 32);
    testClearMessages();
    dfGenLoProgBits(rec);
    EXPECT_EQ(testLastMessage(), "DF0621:  No progBits for lo pulse.") << "a warning with Debug bit 32";
    dfFreeShifts();
}

TEST_F(LinkData, TablesNamesAndPolarityByPartType)
{
    const struct {
        uint32_t supply;
        const char *name;
    } names[] = {{0, "NONE"}, {1, "VPPA"}, {8, "VPPH"}, {9, "GNDA"}, {16, "GNDH"}, {17, "UNKNOWN"}};
    for (const auto &c : names) EXPECT_STREQ(dfSupplyName(c.supply), c.name);

    struct Case {
        uint32_t type;
        uint8_t express, critical; /* pulse table entries of classes 1 and 4 */
        uint8_t hi, lo;            /* polarity with the option off */
    };
    const Case cases[] = {{8, 6, 6, 1, 0}, {11, 6, 6, 1, 0}, {12, 6, 8, 0, 1}, {20, 6, 8, 0, 1}, {22, 5, 5, 0, 1},
                          {35, 5, 5, 0, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        dbsPartType(dbPart, c.type);
        uint8_t table[DF_NUM_LINK_CLASSES];
        dfLoadPulseTable(table);
        EXPECT_EQ(table[DF_CLASS_EXPRESS], c.express);
        EXPECT_EQ(table[DF_CLASS_CRITICAL], c.critical);
        EXPECT_EQ(table[DF_CLASS_SUPPLY], 0);
        uint8_t hi = 9, lo = 9;
        dfVppPolarity(&hi, &lo);
        EXPECT_EQ(hi, c.hi);
        EXPECT_EQ(lo, c.lo);
    }
    dbsPartType(dbPart, 14);
    uint8_t table[DF_NUM_LINK_CLASSES], hi, lo;
    EXPECT_UT_EXIT(dfLoadPulseTable(table), "DF0611:  Invalid part type 0xE");
    EXPECT_UT_EXIT(dfVppPolarity(&hi, &lo), "DF0623:  Invalid part type 0xE");
    dbsPartType(dbPart, 5);
    EXPECT_UT_EXIT(dfVppPolarity(&hi, &lo),
                   "DF0622:  Part FNX6A10 should never be able to arive at this point in the code.");
}

TEST_F(LinkData, DumpWritesTheRecordAndItsHelp)
{
    progLinks({f.xD});
    utSetLogFileName("links.log");
    dfGenLinkData(1, f.xD, true, true);
    std::string log = testReadFile("links.log");
    for (const char *line : {"Debug: Link Name: X/V. 0. 0/H. 0. 0, Link Ref: ", "Debug: to a specific shift register:",
                             "Debug: ShiftReg vdrain D2 connected to VPPC", "Debug: ShiftReg hdrain D0 connected to VPPA",
                             "Link: 0, bitNum: 0, ShiftReg: vgate D3, (vg)", "HI control bitNum: 0, Data: 0x4",
                             "HI ProgBits: 0x4, pulses: 3", "Shift bitNum: 0, Data: 0xF", "Shift bitNum: 112, Data: 0x0",
                             "Misc Bits - None to send"})
        EXPECT_NE(log.find(line), std::string::npos) << line;
}

TEST_F(LinkData, RegistersThatDoNotFitTheSlicesEndTheProgram)
{
    progLinks({f.xD});
    /* an Id past the eight bits of a one-byte slice */
    uint32_t vgate = dfFindSqShiftById(3);
    sqsShiftId(vgate, 8);
    EXPECT_UT_EXIT(dfGenLinkData(1, f.xD, true, false),
                   "dfPackLinkData: register vgate has Id 8, past the 8 bits of a slice");
    sqsShiftId(vgate, 3);

    /* a register longer than the part's longest one */
    dfFreeAllLinks();
    dfFreeAllMiscs();
    dfFreeShifts();
    uint32_t test6 = dfFindSqShiftById(6);
    for (int k = 0; k < 110; k++) {
        uint32_t b = sqNewSbit();
        sqsSbitValue(b, 1);
        sqAppendShiftSbit(test6, b);
    }
    sqsLinkBlown(f.xD, 0);
    EXPECT_UT_EXIT(dfGenLinkData(1, f.xD, true, false),
                   "dfPackLinkData: register test6 has more than the 113 bits of the longest register");
}
