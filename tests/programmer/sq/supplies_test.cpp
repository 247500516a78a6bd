/*
** supplies_test.cpp -- VPP and GND supply assignment on a hand-built
** architecture: the sides of a link by direction, least-contended VPPs,
** grounds from GND A, sets that cannot be supplied, held registers, and
** the single-link rule of 8-supply parts.
*/
#include <gtest/gtest.h>

#include <vector>

#include "../../chipdb/db/dbfixture.h"
#include "sq/sqbits.h"
#include "sq/sqsupply.h"
#include "sqfabric.h"

namespace {

enum { VA = 4, VB = 8, VC = 16, VD = 32 }; /* mask bits of supplies A to D */

class SqSupply : public SqArch {
protected:
    /* A register of the mask with one sub-shift of the type. */
    uint32_t subShift(uint32_t mask, uint32_t type = 2)
    {
        uint32_t shift = sqNewShift();
        sqsShiftVpp(shift, mask);
        uint32_t sub = sqNewSubShift();
        sqsSubShiftType(sub, type);
        sqAttachShiftSubShift(shift, sub);
        return sub;
    }
    /* An HSHORT wire starting at the index, driven from the sub-shift. */
    uint32_t served(uint16_t track, uint16_t start, uint32_t sub)
    {
        uint32_t w = fabWire(hshort, track, DB_WIRE_HSHORT, start, (uint16_t)(start + 1));
        uint32_t shift = sqoShiftSubShift(sub);
        uint32_t p = pass(w, shift, shift);
        sqsSbitoSubShift(driverOf(p), sub);
        return w;
    }
    void start(uint32_t family, uint32_t partType)
    {
        setPart(family, partType);
        sqInitSubShiftArrays();
    }
    static std::vector<uint32_t> values(std::initializer_list<uint32_t> subs)
    {
        std::vector<uint32_t> v;
        for (uint32_t s : subs) v.push_back(sqgSubShiftSupplyValue(s));
        return v;
    }
    using V = std::vector<uint32_t>;
};

} // namespace

TEST_F(SqSupply, SidesByDirectionOnAFourSupplyPart)
{
    start(6, 8);
    uint32_t x = subShift(VA | VB), y = subShift(VA | VB | VC | VD);
    uint32_t l = link(served(0, 1, x), served(1, 3, y));
    uint32_t same = link(served(2, 1, x), served(3, 1, y));
    struct Case {
        const char *what;
        uint32_t link;
        uint8_t direction;
        V expect; /* x, y */
    };
    const Case cases[] = {
        {"horizontal, top-down: the lower start takes the VPP", l, 0, {1, 9}},
        {"bottom-up: the other side, GND A from the pool", l, 1, {9, 1}},
        {"equal starts: the second route's side, top-down", same, 0, {9, 1}},
        {"equal starts, bottom-up", same, 1, {9, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        sqResetSupplyValues();
        EXPECT_TRUE(sqAssignSupplyValues(c.link, 0, 0, c.direction));
        EXPECT_EQ(values({x, y}), c.expect);
        EXPECT_TRUE(sqSupplyInUse[8]) << "GND A taken";
    }
}

TEST_F(SqSupply, SetsThatCannotBeSuppliedLeaveTheValuesAlone)
{
    start(6, 8);
    uint32_t x = subShift(VA | VB), y = subShift(VA), z = subShift(VB);
    uint32_t a = link(served(0, 1, x), served(1, 3, y)), b = link(served(2, 0, x), served(3, 5, z));
    dbiDesignProgLink(dbDesign, b);
    dbiDesignProgLink(dbDesign, a);
    sqResetSupplyValues();
    EXPECT_FALSE(sqAssignSupplyValues(a, 1, 0, 0)) << "both links drive their VPP from x";
    EXPECT_EQ(values({x, y, z}), (V{0, 0, 0}));
}

TEST_F(SqSupply, LeastContendedVppFirstAndHeldRegistersJoin)
{
    /* VPP sides p (A, B, C) and q (A, C): counts 2, 1, 2, 0 */
    start(6, 8);
    uint32_t p = subShift(VA | VB | VC), q = subShift(VA | VC), g1 = subShift(VD), g2 = subShift(VD);
    uint32_t a = link(served(0, 1, p), served(1, 3, g1)), b = link(served(2, 1, q), served(3, 3, g2));
    dbiDesignProgLink(dbDesign, b);
    dbiDesignProgLink(dbDesign, a);
    sqResetSupplyValues();
    ASSERT_TRUE(sqAssignSupplyValues(a, 1, 0, 0));
    EXPECT_EQ(values({p, q, g1, g2}), (V{2, 1, 9, 10})) << "B to the only taker, then A";

    /* a held register's sub-shift joins the VPP set on family 6, not on family 4 */
    uint32_t x = subShift(VA | VB), y = subShift(VA | VB | VC | VD), held = subShift(VA | VB | VC);
    sqsShiftHold(sqoShiftSubShift(held), 1);
    uint32_t l = link(served(0, 1, x), served(1, 3, y));
    struct Case {
        const char *what;
        uint32_t family, partType;
        V expect; /* x, y, held */
    };
    const Case cases[] = {
        {"family 6", 6, 8, {1, 9, 3}},
        {"family 4", 4, 17, {1, 9, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        start(c.family, c.partType);
        sqResetSupplyValues();
        ASSERT_TRUE(sqAssignSupplyValues(l, 0, 0, 0));
        EXPECT_EQ(values({x, y, held}), c.expect);
        EXPECT_EQ(sqgShiftHold(sqoShiftSubShift(held)), 1) << "the supply reset keeps holds";
    }
}

TEST_F(SqSupply, EightSupplyPartsGiveASingleLinkTheFirstAllowed)
{
    start(1, 22);
    uint32_t x = subShift(VB | VC, 2), y = subShift((VC | VD) << 8, 3);
    uint32_t l = link(served(0, 1, x), served(1, 3, y));
    sqResetSupplyValues();
    EXPECT_TRUE(sqAssignSupplyValues(l, 0, 0, 0));
    EXPECT_EQ(values({x, y}), (V{2, 11})) << "VPP B; an odd type reads the second byte: GND C";
    for (bool used : sqSupplyInUse) EXPECT_FALSE(used);
    uint32_t none = subShift(0, 2);
    EXPECT_UT_EXIT(sqAssignSingleVpp(none), "sqAssignSingleVpp: Fail to assign VPP to subshift ");
    uint32_t zero = subShift(VA, 0);
    EXPECT_UT_ASSERT_HAS(sqAssignSingleGnd(zero), "SubshiftTypeVal != 0");
}

TEST_F(SqSupply, CrossLinksWithAnExpressRouteSupplyBothItsPasses)
{
    /* route 1 on an express wire of two passes (sub-shifts a0 and a1), route 2 on a plain wire */
    uint16_t hexp = fabCorr(h[3], DB_WIRE_HEXP, 1, 0);
    uint32_t a0 = subShift(VA | VB), a1 = subShift(VA), s2 = subShift(VC);
    uint32_t express = fabWire(hexp, 0, DB_WIRE_HEXP, 0, 3);
    for (uint32_t sub : {a1, a0}) { /* passes are attached at the head: a0 ends up first */
        uint32_t p = pass(express, sqoShiftSubShift(sub), sqoShiftSubShift(sub));
        sqsSbitoSubShift(driverOf(p), sub);
    }
    uint32_t l = link(express, served(0, 1, s2));
    sqsLinkIsCross(l, 1);
    uint32_t out[2];
    getExpWireDriverSubShift(l, 1, out);
    EXPECT_EQ(out[0], a0);
    EXPECT_EQ(out[1], a1);
    EXPECT_UT_EXIT(getExpWireDriverSubShift(l, 3, out), "getExpWireDriverSubShift: Each link only has two wires");

    struct Case {
        const char *what;
        uint32_t family, partType;
        V expect; /* a0, a1, s2 */
    };
    const Case cases[] = {
        {"4 supplies: B to a0, the only taker, then A; GND A", 6, 8, {2, 1, 9}},
        {"8 supplies, one link: each the first it allows", 1, 22, {1, 1, 11}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        start(c.family, c.partType);
        sqResetSupplyValues();
        ASSERT_TRUE(sqAssignSupplyValues(l, 0, 0, 0));
        EXPECT_EQ(values({a0, a1, s2}), c.expect);
    }
    start(6, 8);
    sqResetSupplyValues();
    ASSERT_TRUE(sqAssignSupplyValues(l, 0, 0, 0));
    dbiDesignProgLink(dbDesign, l);
    sqCheckSupplies(l, 0); /* three supplies for a link with one express route */
    sqsSubShiftSupplyValue(a1, 0);
    EXPECT_UT_EXIT(sqCheckSupplies(l, 0), "checkNumSupplys: Number of supplys do not match!");
    sqsSubShiftSupplyValue(a1, 2);
    EXPECT_UT_EXIT(sqCheckSupplies(l, 0), "checkSubShifts: Two shifts have the same supply value");
}
