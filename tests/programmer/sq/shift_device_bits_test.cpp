/*
** shift_device_bits_test.cpp -- the first family's arrays, link records and
** bit patterns on FNX7B08's installed device file (part type 3): three
** horizontal channels of 34 cut HSHORT signature tracks, four vertical
** channels of two cut VUP tracks, the supply, clock and shift wires, and the
** chip database's four shift registers H0, H2, V0, V3 (see
** tools/devfixtures.cpp), and the channel patterns on it.  The sbit ids below follow from the builder's
** order: per register its drains by channel and track, then its supply or
** shift drains, its gates and its special sbits.
*/
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "db/dbbuilddesign.h"
#include "db/dbindex.h"
#include "db/dblink.h"
#include "db/dblookup.h"
#include "db/dbnames.h"
#include "db/dboptions.h"
#include "db/dbregister.h"
#include "db/dbstart.h"
#include "dd/ddrutil.h"
#include "sq/sqinit.h"
#include "sq/sqlegacy.h"
#include "sq/sqlegacyutil.h"
#include "shiftdevice.h"
#include "testsupport.h"

namespace {

using Set = std::set<uint32_t>;

/* Registers in list order and their sbit ids. */
enum : uint16_t { SH0 = 0, SH2 = 1, SV0 = 2, SV3 = 3 };
constexpr uint32_t I_H0 = 11, E_H0 = 12, X = 13, Y_H0 = 14; /* gates of the horizontal passes, H0 */
constexpr uint32_t I_H2 = 26, E_H2 = 27, Q = 28, Y_H2 = 29;
constexpr uint32_t L_V0 = 132, O_V0 = 133, L_V3 = 236, O_V3 = 237, R = 238;
constexpr uint32_t V_H0 = 8, G_H0 = 10, V_H2 = 23, G_H2 = 25; /* drains of the VVCC and VGND wires */
/* Drains: O of vertical channel v, track t in H0 (first wire) and H2 (last wire); E of horizontal h, track t. */
constexpr uint32_t oFirst(uint32_t v, uint32_t t) { return 2 * v + t; }
constexpr uint32_t oLast(uint32_t v, uint32_t t) { return 15 + 2 * v + t; }
constexpr uint32_t eFirst(uint32_t h, uint32_t t) { return 30 + 34 * h + t; }
constexpr uint32_t eLast(uint32_t h, uint32_t t) { return 134 + 34 * h + t; }
/* Control words: Control 1 / supply s / controlled. */
constexpr uint16_t EVEN0 = 0x9, ODD0 = 0x8;

class ShiftDevice : public ShiftDeviceBase {
protected:
    /* The selected sbits other than the preset X. */
    static Set selected()
    {
        Set on;
        for (uint32_t b = 0; b < sqLegacy.Sbits2.size(); b++)
            if (sqLegacy.Sbits2[b] && b != X) on.insert(b);
        return on;
    }
};

} // namespace

TEST_F(ShiftDevice, RegistersFitTheirProgrammerRegisters)
{
    const uint16_t limits[] = {256, 256, 265, 265};
    const uint32_t lengths[] = {15, 15, 104, 105};
    uint16_t n = 0;
    for (uint16_t s = dbMainBlock.ShiftFirst; s != db0Shift; s = dbnShift_(s), n++) {
        ASSERT_LT(n, 4u);
        uint32_t length = 0;
        for (uint16_t b = dbfShiftSbit(s); b != db0Sbit; b = dbnShiftSbit(b), length++) EXPECT_LT(b, 777u);
        EXPECT_EQ(length, lengths[n]) << "register " << n;
        EXPECT_LE(length, limits[n]);
    }
    EXPECT_EQ(n, 4u);
    EXPECT_EQ(dbgSbitType(I_H0), 19u);
    EXPECT_EQ(dbgSbitType(O_V3), 18u);
    EXPECT_EQ(dbgSbitType(R), 14u);
}

TEST_F(ShiftDevice, ArraysOfWiresPassesAndSignatureTracks)
{
    sqLegacyArrays();
    struct Case {
        const char *what;
        uint32_t wire, pre, post;
        uint16_t preDist, postDist;
    };
    const Case cases[] = {
        /* the walk back ends on a row's first short wire without port: one pass less */
        {"middle short wire", hw(1, 1, 10), SQL_NO_SBIT, SQL_NO_SBIT, 0, 1},
        {"last short wire", hw(2, 2, 33), SQL_NO_SBIT, eLast(2, 33), 1, 0},
        {"first short wire with a port", hw(0, 0, 1), eFirst(0, 1), SQL_NO_SBIT, 0, 2},
        {"first up wire", vw(3, 0, 1), oFirst(3, 1), SQL_NO_SBIT, 0, 1},
        {"last up wire", vw(2, 1, 0), SQL_NO_SBIT, oLast(2, 0), 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const sqlWire &w = sqLegacy.Wires[c.wire];
        EXPECT_EQ(w.PreSbit, c.pre);
        EXPECT_EQ(w.PostSbit, c.post);
        EXPECT_EQ(sqlPreDist(w), c.preDist);
        EXPECT_EQ(sqlPostDist(w), c.postDist);
    }
    /* 2 passes on each of 102 horizontal tracks, 1 on each of 8 vertical ones, gates of their column */
    EXPECT_EQ(sqLegacy.NumPasses, 212u);
    const sqlPass &p0 = sqLegacy.Passes[sqLegacy.Wires[hw(1, 0, 5)].PostPass];
    const sqlPass &p1 = sqLegacy.Passes[sqLegacy.Wires[hw(1, 1, 5)].PostPass];
    const sqlPass &pv = sqLegacy.Passes[sqLegacy.Wires[vw(2, 0, 1)].PostPass];
    EXPECT_EQ(p0.LowSbit, I_H0);
    EXPECT_EQ(p0.HighSbit, I_H2);
    EXPECT_EQ(p1.LowSbit, E_H0);
    EXPECT_EQ(p1.HighSbit, E_H2);
    EXPECT_EQ(pv.LowSbit, O_V0);
    EXPECT_EQ(pv.HighSbit, O_V3);
    EXPECT_EQ(p1.PostWire, hw(1, 2, 5));
    EXPECT_EQ(sqLegacy.FirstYSbit, Y_H0);
    EXPECT_EQ(sqLegacy.LastYSbit, Y_H2);
    EXPECT_EQ(sqLegacy.FirstQSbit, Q);
    EXPECT_EQ(sqLegacy.LastQSbit, Q) << "a lone Q is first and last";
    ASSERT_EQ(sqLegacy.NumSigs, 102u);
    EXPECT_EQ(sqLegacy.Sigs[0], dboTrackWire(hw(0, 0, 0)));
    EXPECT_EQ(sqLegacy.Sigs[34], dboTrackWire(hw(1, 0, 0)));
    EXPECT_EQ(sqLegacy.Sigs[101], dboTrackWire(hw(2, 0, 33)));
}

TEST_F(ShiftDevice, LinkRecordsOfEveryKind)
{
    uint32_t pass = link(hw(1, 1, 10), hw(1, 0, 10));
    uint32_t cross = link(hw(1, 1, 1), vw(1, 0, 1));
    uint32_t clkEnable = link(vw(3, 0, 0), wireAt(dbIndexedHChans[1], DB_WIRE_HSHIFT, 0, 34));
    uint32_t logic = link(vw(1, 1, 0), hw(1, 1, 0));            /* L2_2's output QZ on route 1 */
    uint32_t input = link(hw(1, 0, 0), vw(0, 1, 1));            /* L2_1's input QS */
    uint32_t clock = link(hw(0, 0, 0), wireAt(dbIndexedVChans[1], DB_WIRE_VCLOCK, 0, 2)); /* L1_1's QS */
    sqLegacyArrays();
    const sqlLink &p = sqLegacy.Links[pass];
    EXPECT_EQ(p.Flags, LK_PASS);
    EXPECT_EQ(sqlRouteWire(p.RouteA), hw(1, 0, 10)) << "the earlier bundle's route";
    EXPECT_EQ(sqLegacy.Passes[sqLegacy.Wires[hw(1, 0, 10)].PostPass].Link, pass);
    const sqlLink &c = sqLegacy.Links[cross];
    EXPECT_EQ(c.Flags, LK_CROSS | LK_NEAR) << "distance differences 5 and 5";
    EXPECT_EQ(sqlRouteWire(c.RouteB), hw(1, 1, 1)) << "the horizontal route";
    EXPECT_EQ(sqLegacy.Links[clkEnable].Flags, LK_CLKENABLE);
    EXPECT_EQ(sqLegacy.Links[logic].Flags, LK_LOGIC | LK_NEAR) << "RouteB one pass from either side";
    EXPECT_EQ(sqlRouteWire(sqLegacy.Links[logic].RouteB), hw(1, 1, 0));
    EXPECT_EQ(sqLegacy.Links[input].Flags, LK_LOGIC | LK_INPUT);
    EXPECT_EQ(sqLegacy.Links[clock].Flags, LK_LOGIC | LK_INPUT | LK_CLOCK);
}

TEST_F(ShiftDevice, LogicLinkMethodsZeroAndThree)
{
    uint32_t logic = link(vw(1, 1, 0), hw(1, 1, 0));
    sqLegacyArrays();
    /* RouteB toward its nearer side (one pass either way: nearer-or-equal takes the post side), RouteA the
       last up wire from both sides */
    const Set near{E_H0, E_H2, eLast(1, 0), O_V0, O_V3, oFirst(1, 0), oLast(1, 0)};
    EXPECT_NE(sqGenBits(logic, 1, 0, 1, 1, 0), 0);
    EXPECT_EQ(selected(), near);
    EXPECT_EQ(sqLegacy.Shifts[SV3], EVEN0);
    EXPECT_EQ(sqLegacy.Shifts[SH0], ODD0);
    EXPECT_EQ(sqLegacy.Shifts[SH2], ODD0);
    EXPECT_EQ(sqLegacy.Shifts[SV0], 0);
    dbsLinkMethod(logic, 3);
    EXPECT_NE(sqGenBits(logic, 1, 0, 1, 1, 0), 0);
    Set far = near;
    far.insert({I_H0, I_H2, eFirst(1, 0)});
    EXPECT_EQ(selected(), far) << "then RouteB again toward its farther side";
    EXPECT_EQ(sqLegacy.Shifts[SV0], EVEN0);
}

TEST_F(ShiftDevice, PassLinkDrivesBothEndsAcrossItsOwnPass)
{
    uint32_t pass = link(hw(1, 1, 10), hw(1, 0, 10));
    sqLegacyArrays();
    struct Case {
        uint16_t polarity;
        uint8_t crossed;
        Set on;
        uint16_t v0, v3;
    };
    /* RouteA from its pre side; RouteB across the second column gap's pass to its post side */
    const Case cases[] = {
        {1, 0, {eFirst(1, 10), E_H0, E_H2, eLast(1, 10)}, EVEN0, ODD0},
        {0, 0, {eFirst(1, 10), E_H0, E_H2, eLast(1, 10)}, ODD0, EVEN0},
        {1, 1, {eFirst(1, 10), I_H0, I_H2, E_H0, E_H2, eLast(1, 10)}, EVEN0, ODD0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "polarity " << c.polarity << " crossed " << (int)c.crossed);
        EXPECT_NE(sqGenBits(pass, c.polarity, c.crossed, 1, 1, 0), 0);
        EXPECT_EQ(selected(), c.on);
        EXPECT_EQ(sqLegacy.Shifts[SV0], c.v0);
        EXPECT_EQ(sqLegacy.Shifts[SV3], c.v3);
        EXPECT_EQ(sqLegacy.Shifts[SH0], 0);
    }
}

TEST_F(ShiftDevice, CrossLinkMethodsZeroAndThree)
{
    uint32_t cross = link(hw(1, 1, 1), vw(1, 0, 1));
    sqLegacyArrays();
    /* method 0: each route toward its nearer side (RouteB pre 0 against post 1, RouteA pre 0 against 1) */
    EXPECT_NE(sqGenBits(cross, 1, 0, 1, 1, 0), 0);
    EXPECT_EQ(selected(), (Set{I_H0, I_H2, eFirst(1, 1), oFirst(1, 1)}));
    EXPECT_EQ(sqLegacy.Shifts[SV0], EVEN0);
    EXPECT_EQ(sqLegacy.Shifts[SH0], ODD0);
    EXPECT_EQ(sqLegacy.Shifts[SV3], 0);
    /* method 3: both sides of both routes */
    dbsLinkMethod(cross, 3);
    EXPECT_NE(sqGenBits(cross, 1, 0, 1, 1, 0), 0);
    EXPECT_EQ(selected(),
              (Set{I_H0, I_H2, eFirst(1, 1), E_H0, E_H2, eLast(1, 1), oFirst(1, 1), O_V0, O_V3, oLast(1, 1)}));
    EXPECT_EQ(sqLegacy.Shifts[SV3], EVEN0);
    EXPECT_EQ(sqLegacy.Shifts[SH2], ODD0);
}

TEST_F(ShiftDevice, BlankCheckChannelAndSignatureBits)
{
    sqLegacyArrays();
    sqTurnOnChan(dbIndexedHChans[1]);
    Set h1{I_H0, I_H2, E_H0, E_H2, L_V0, L_V3};
    for (uint32_t t = 0; t < 34; t++) h1.insert({eFirst(1, t), eLast(1, t)});
    EXPECT_EQ(selected(), h1) << "each shared gate once, the shift wire from both sides";
    struct Case {
        uint16_t n;
        uint32_t drain;
    } cases[] = {{1, eLast(0, 0)}, {35, eLast(1, 0)}, {102, eLast(2, 33)}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.n);
        sqGenLegacySigBit(c.n);
        EXPECT_EQ(selected(), (Set{c.drain, Y_H0, Y_H2})) << "the last column's wire from its post side";
        EXPECT_EQ(sqLegacy.Shifts[SV3], EVEN0);
    }
    EXPECT_UT_EXIT(sqGenLegacySigBit(103), "sqGenLegacySigBit: signature bit 103 beyond the 102 tracks found");
}

TEST_F(ShiftDevice, RemoveMultipathKeepsEveryLinkOnTypesThreeAndFive)
{
    uint32_t pass = link(hw(1, 1, 10), hw(1, 0, 10));
    uint32_t other = link(hw(1, 2, 11), hw(1, 1, 11));
    uint32_t cross = link(hw(1, 1, 1), vw(1, 0, 1));
    for (uint32_t l : {pass, other, cross}) {
        dbaDesignProgLink(dbDesign, l);
        dbsLinkMethod(l, 2);
    }
    dbiLinkMultiPathLink(pass, other);
    for (uint32_t type : {3u, 5u}) {
        SCOPED_TRACE(type);
        dbsPartType(dbPart, type);
        utSetLogFileName("mp.log");
        sqRemoveMultipath();
        for (uint32_t l : {pass, other, cross}) EXPECT_EQ(dbgLinkMethod(l), 2);
        EXPECT_EQ(dbfLinkMultiPathLink(pass), other);
    }
}

TEST_F(ShiftDevice, ClockBufferEnableLinkMethodsZeroAndThree)
{
    uint32_t enable = link(vw(3, 0, 0), wireAt(dbIndexedHChans[1], DB_WIRE_HSHIFT, 0, 34));
    sqLegacyArrays();
    /* part type 3 takes the cross rule: method 0 drives the shift wire (drained on both ends, a tie) and the
       up wire from their pre sides, the shift wire with the first code */
    EXPECT_NE(sqGenBits(enable, 1, 0, 1, 1, 0), 0);
    EXPECT_EQ(selected(), (Set{L_V0, oFirst(3, 0)}));
    EXPECT_EQ(sqLegacy.Shifts[SV0], EVEN0);
    EXPECT_EQ(sqLegacy.Shifts[SH0], ODD0);
    dbsLinkMethod(enable, 3);
    EXPECT_NE(sqGenBits(enable, 1, 0, 1, 1, 0), 0);
    EXPECT_EQ(selected(), (Set{L_V0, L_V3, oFirst(3, 0), O_V0, O_V3, oLast(3, 0)}));
    EXPECT_EQ(sqLegacy.Shifts[SV3], EVEN0);
    EXPECT_EQ(sqLegacy.Shifts[SH2], ODD0);
}

TEST_F(ShiftDevice, WireDrivenFromBothSides)
{
    sqLegacyArrays();
    struct Case {
        uint8_t preEven;
        uint16_t v0, v3;
    };
    /* the middle short wire: across the first gap's pass to its pre side, the second gap's to its post side */
    const Set on{eFirst(1, 5), I_H0, I_H2, E_H0, E_H2, eLast(1, 5)};
    for (const Case &c : {Case{1, EVEN0, ODD0}, Case{0, ODD0, EVEN0}}) {
        SCOPED_TRACE((int)c.preEven);
        sqLegacy.EvenCode = 4;
        sqLegacy.OddCode = 5;
        EXPECT_TRUE(sqGenWireSides(hw(1, 1, 5), c.preEven));
        EXPECT_EQ(selected(), on) << "the pattern starts cleared";
        EXPECT_EQ(sqLegacy.Shifts[SV0], c.v0);
        EXPECT_EQ(sqLegacy.Shifts[SV3], c.v3);
        EXPECT_EQ(sqLegacy.Shifts[SH0], 0);
        EXPECT_EQ(sqLegacy.EvenCode, 0u);
        EXPECT_EQ(sqLegacy.OddCode, 1u);
    }
}

TEST_F(ShiftDevice, ChannelBitsDriveTheSupplyWireAndNeedChannelSbits)
{
    sqLegacyArrays();
    struct Case {
        const char *what;
        uint32_t wire;
        uint8_t vcc;
        Set on;
        std::string exit;
    };
    /* the device has no channel sbits: every pattern ends at the channel sbit of its supply wire, with the type
       of the wire's start and track parity */
    const Case cases[] = {
        {"VVCC of the first column, start 0 on an even track", vw(0, 0, 0), 1, {V_H0, V_H2, Q},
         "setChanSbit: no sbit of type 22 after the pre sbit"},
        {"VGND of the last column, start 1 on an odd track", vw(3, 1, 1), 0, {G_H0, G_H2, Q},
         "setChanSbit: no sbit of type 21 after the pre sbit"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        sqGenWireSides(hw(1, 1, 5), 1);
        EXPECT_UT_EXIT(sqGenChanBits(c.wire, c.vcc), c.exit);
        EXPECT_EQ(selected(), c.on);
        EXPECT_EQ(sqLegacy.Shifts[SH0], ODD0) << "both sides with code 1";
        EXPECT_EQ(sqLegacy.Shifts[SH2], ODD0);
        EXPECT_EQ(sqLegacy.Shifts[SV0], SQL_SHIFT_CONTROL) << "the first and last vertical channel: Control alone";
        EXPECT_EQ(sqLegacy.Shifts[SV3], SQL_SHIFT_CONTROL);
    }
    EXPECT_UT_EXIT(sqGenChanBits(vw(1, 0, 0), 1), "sqGenChanBits: channel V1 has no VVCC supply wire");
    EXPECT_UT_EXIT(sqGenChanBits(vw(0, 0, 0), 0), "sqGenChanBits: channel V0 has no VGND supply wire");
}
