/*
** link_bits_test.cpp -- the programming bits of links on a hand-built
** architecture: wires turned on through their passes, parents and
** non-programming passes, link sets, the half-VPP hold rule of part types
** 8 and 9, and the resets between links.
*/
#include <gtest/gtest.h>

#include <set>

#include "db/dbnames.h"
#include "sq/sqbits.h"
#include "sq/sqinit.h"
#include "sq/sqnames.h"
#include "sq/sqquery.h"
#include "sqfabric.h"

using SqBits = SqArch;

// The three getters answer from one pass, the first in the wire's list, while turning the wire on
// sets the gate and driver bits of both p1 and p2. The two behaviours are checked apart because a
// wire may have several passes.
TEST_F(SqBits, WiresTurnOnThroughTheirDrivingWire)
{
    uint32_t w = fabWire(hshort, 0, DB_WIRE_HSHORT, 0, 7);
    uint32_t p1 = pass(w, shifts[0], shifts[1]), p2 = pass(w, shifts[0], shifts[2]);
    sqTurnOnWire(w);
    EXPECT_EQ(onBits(), (std::set<uint32_t>{gateOf(p1), driverOf(p1), gateOf(p2), driverOf(p2)}));
    EXPECT_EQ(sqGetWireDriverShift(w), shifts[2]) << "the first pass is the last attached";
    EXPECT_EQ(sqGetWireGateSbit(w), gateOf(p2));
    EXPECT_EQ(sqGetWireDriverSbit(w), driverOf(p2));
    sqTurnOffWire(w);
    EXPECT_TRUE(onBits().empty());

    /* a stub wire is driven by its parent, even one without passes */
    uint32_t stub = fabWire(hshort, 1, DB_WIRE_HSHORT, 0, 7), bare = fabWire(hshort, 2, DB_WIRE_HSHORT, 0, 7);
    uint32_t orphan = fabWire(hshort, 3, DB_WIRE_HSHORT, 0, 7);
    sqAttachWireStubWire(w, stub);
    sqTurnOnWire(stub);
    // The stub has no pass of its own, so the four bits are those of w: a gate and a driver for
    // each of its two passes.
    EXPECT_EQ(onBits().size(), 4u);
    // The bits of w are still on here and would hide whether the next stub sets any.
    sqResetShiftValues();
    sqAttachWireStubWire(bare, orphan);
    sqTurnOnWire(orphan);
    EXPECT_TRUE(onBits().empty()) << "a parent without passes sets nothing";
    // Asked for directly, a wire with neither passes nor a parent ends in an error, although the
    // same wire reached as a parent was passed over silently.
    EXPECT_UT_EXIT(sqTurnOnWire(bare), std::string("sqTurnOnWire: Cannot turn on wire ") + sqWireName(bare) + "!");
    EXPECT_UT_EXIT(sqGetWireDriverSubShift(bare),
                   std::string("sqGetWireDriverSubShift: No drive wire for wire ") + sqWireName(bare) + "!");
}

// The walk from w may go either way along the non-programming passes, but only the side that ends
// at a wire with a programming pass counts. The bit of front must stay off, since dead leads
// nowhere, while back and far both lie on the way to driven.
TEST_F(SqBits, NonProgrammingPassesOnThePathOnlyAreSet)
{
    /* dead <- front pass <- w -> back pass -> mid -> driven (with a pass) */
    uint32_t dead = fabWire(vup, 0, DB_WIRE_VUP, 0, 1), w = fabWire(vup, 0, DB_WIRE_VUP, 2, 3);
    uint32_t mid = fabWire(vup, 0, DB_WIRE_VUP, 4, 5), driven = fabWire(vup, 0, DB_WIRE_VUP, 6, 7);
    uint32_t front = bit(shifts[0]), back = bit(shifts[0]), far = bit(shifts[0]);
    sqBuildNonProgPass(dead, w, front);
    sqBuildNonProgPass(w, mid, back);
    sqBuildNonProgPass(mid, driven, far);
    uint32_t p = pass(driven, shifts[1], shifts[2]);
    // With -1 the walk only looks up the driving wire, so the bits can be tested before anything
    // is turned on.
    EXPECT_EQ(sqFindDriveWire(w, sq0Wire, -1), driven);
    EXPECT_TRUE(onBits().empty()) << "-1 sets nothing";
    sqTurnOnWire(w);
    EXPECT_EQ(onBits(), (std::set<uint32_t>{back, far, gateOf(p), driverOf(p)}));
    sqTurnOffWire(w);
    EXPECT_TRUE(onBits().empty());

    /* a ring of three wires without passes is a dead end, not an endless walk */
    uint32_t r1 = fabWire(vup, 1, DB_WIRE_VUP, 0, 1), r2 = fabWire(vup, 1, DB_WIRE_VUP, 2, 3);
    uint32_t r3 = fabWire(vup, 1, DB_WIRE_VUP, 4, 5);
    sqBuildNonProgPass(r1, r2, bit(shifts[0]));
    sqBuildNonProgPass(r2, r3, bit(shifts[0]));
    // This pass closes the ring, so a walk without a stop would come back to r1 for ever.
    sqBuildNonProgPass(r3, r1, bit(shifts[0]));
    // The walk is asked to set bits this time, and a failed search must leave none of the ring's
    // three bits on.
    EXPECT_EQ(sqFindDriveWire(r1, sq0Wire, 1), sq0Wire);
    EXPECT_TRUE(onBits().empty());
}

// The count given to the set functions is the number of links after the first, so n = 2 covers
// three links. Each link here has two wires with one pass each and so adds four bits.
TEST_F(SqBits, LinkSetsFollowTheProgrammingList)
{
    uint32_t w[6];
    for (uint16_t k = 0; k < 4; k++) w[k] = fabWire(hshort, k, DB_WIRE_HSHORT, 0, 7);
    w[4] = fabWire(vup, 0, DB_WIRE_VUP, 0, 7);
    w[5] = fabWire(vup, 1, DB_WIRE_VUP, 0, 7);
    std::set<uint32_t> bits[6];
    for (int k = 0; k < 6; k++) {
        uint32_t p = pass(w[k], shifts[0], shifts[1]);
        bits[k] = {gateOf(p), driverOf(p)};
    }
    uint32_t a = link(w[0], w[1]), b = link(w[2], w[3]), c = link(w[4], w[5]);
    for (uint32_t l : {a, b, c}) dbiDesignProgLink(dbDesign, l);
    // The order is read back from the list, so the test does not depend on which end new links are
    // inserted at.
    uint32_t first = dbfDesignProgLink(dbDesign), second = dbnDesignProgLink(first);
    auto bitsOf = [&](uint32_t l) {
        std::set<uint32_t> s;
        // The wires of a link are neighbours in w, so k is the index of its first wire: 0 for a, 2
        // for b and 4 for c.
        int k = l == a ? 0 : l == b ? 2 : 4;
        s.insert(bits[k].begin(), bits[k].end());
        s.insert(bits[k + 1].begin(), bits[k + 1].end());
        return s;
    };
    sqGenMultipleBits(first, 0);
    EXPECT_EQ(onBits(), bitsOf(first)) << "n = 0: the link alone";
    sqGenMultipleBits(first, 1);
    std::set<uint32_t> two = bitsOf(first);
    for (uint32_t x : bitsOf(second)) two.insert(x);
    EXPECT_EQ(onBits(), two) << "the bits of a set accumulate";
    sqResetShiftValues();
    // A count of 3 needs four links but the list holds three. The error comes only after those
    // three are done, which leaves 3 x 4 = 12 bits on.
    EXPECT_UT_EXIT(sqGenMultipleBits(first, 3), "sqGenMultipleBits: Not enough links in the set");
    EXPECT_EQ(onBits().size(), 12u) << "every link was processed before the end";
    sqClearMultipleBits(first, 2);
    EXPECT_TRUE(onBits().empty());
    // The local set follows this separate chain, not the programming list: c then a gives 8 bits,
    // and a count of 2 fails for lack of a third link.
    sqsLinkfSequLink(c, a);
    sqGenLocalMultipleBits(c, 1);
    EXPECT_EQ(onBits().size(), 8u);
    EXPECT_UT_EXIT(sqGenLocalMultipleBits(c, 2), "sqGenLocalMultipleBits: Not enough links in the set");

    sqClearBlownLinks();
    EXPECT_FALSE(sqCheckAllSequenced());
    for (uint32_t l : {a, b, c}) sqsLinkBlown(l, 1);
    EXPECT_TRUE(sqCheckAllSequenced());
}

TEST_F(SqBits, DefaultLinksOfTypeEightHoldTheSupplyTracks)
{
    dbsPartNumHChan(dbPart, 8);
    /* the link: a VUP wire of channel 1 (register A) to an HSHORT wire */
    uint32_t vw = fabWire(vup, 0, DB_WIRE_VUP, 5, 7), hw = fabWire(hshort, 0, DB_WIRE_HSHORT, 0, 2);
    pass(vw, shifts[0], shifts[0]);
    pass(hw, shifts[1], shifts[1]);
    /* supply wires across rows 0 to 7 on each track, driven by B, C and D */
    uint32_t g0 = fabWire(vgnd, 4, DB_WIRE_VGND, 0, 7), g1 = fabWire(vgnd, 5, DB_WIRE_VGND, 0, 7);
    uint32_t vcc = fabWire(vvcc, 6, DB_WIRE_VVCC, 0, 7);
    uint32_t pg0 = pass(g0, shifts[1], shifts[1]), pg1 = pass(g1, shifts[2], shifts[2]);
    uint32_t pv = pass(vcc, shifts[3], shifts[3]);
    uint32_t l = link(hw, vw);
    sqsLinkIsDefault(l, 1);

    struct Case {
        const char *what;
        uint32_t partType;
        uint32_t g0Shift; /* the register driving the first VGND track */
        bool held;        /* the supply tracks are held */
        bool colShort;    /* the column-short bit is set */
    };
    const Case cases[] = {
        {"type 8: every supply track of the channel", 8, shifts[1], true, true},
        {"type 10: no hold", 10, shifts[1], false, false},
        {"the first VGND track on the link's own register stops the hold", 8, shifts[0], false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        setPart(6, c.partType);
        // Moving the first VGND track from shifts[1] to shifts[0] puts it on the register that
        // also drives the link's VUP wire. In that case the later tracks on shifts[2] and
        // shifts[3] are not held either, yet the column-short bit is still set.
        sqsProgLineoDriverSbit(sqoProgLinePass(pg0), sqfShiftSbit(c.g0Shift)); /* re-point the line's driver */
        sqsSbitoShift(sqfShiftSbit(c.g0Shift), c.g0Shift);
        // A case without a hold ends with its link bits still on, so each case has to start from
        // cleared registers.
        sqResetShiftValues();
        sqGenLinkBits(l);
        EXPECT_EQ(sqgSbitValue(gateOf(pg1)), c.held);
        EXPECT_EQ(sqgSbitValue(gateOf(pv)), c.held) << "VVCC after VGND";
        EXPECT_EQ(sqgShiftHold(shifts[2]), c.held);
        EXPECT_EQ(sqgShiftHold(shifts[3]), c.held);
        EXPECT_EQ(sqgSbitValue(sqColumnShortSbit), c.colShort);
        if (c.held) {
            sqResetSupplyValues();
            EXPECT_EQ(sqgShiftHold(shifts[2]), 1) << "holds survive the supply reset";
            EXPECT_EQ(sqgSbitValue(gateOf(pg1)), 1) << "bits too";
            sqClearLinkBits(l);
            EXPECT_EQ(sqgShiftHold(shifts[2]), 0);
            EXPECT_EQ(sqgSbitValue(sqColumnShortSbit), 0);
        }
    }
    /* a default link in the first vertical channel holds nothing */
    setPart(6, 8);
    // This wire has the span and register of vw and differs in its channel, so the missing hold
    // comes from the channel.
    uint16_t v0up = fabCorr(v[0], DB_WIRE_VUP, 1, 0);
    uint32_t edge = fabWire(v0up, 0, DB_WIRE_VUP, 5, 7);
    pass(edge, shifts[0], shifts[0]);
    uint32_t le = link(edge, hw);
    sqsLinkIsDefault(le, 1);
    // The last case above left the column-short bit set, and the final check would fail without
    // this reset.
    sqResetShiftValues();
    sqGenLinkBits(le);
    EXPECT_EQ(sqgShiftHold(shifts[2]), 0);
    EXPECT_EQ(sqgSbitValue(sqColumnShortSbit), 0);
}
