/*
** held_supply_lines_test.cpp -- the half-VPP hold of a default link on
** FNX6A30 (part type 8): the supply lines of vertical channel 0 held for a
** link whose hold wire lies in horizontal channel 0, the hold pass that
** stops at the link's own register, and what the supply reset and the
** supply assignment make of the bits and the held registers.
*/
#include <set>
#include <string>

#include "sq/sqbits.h"
#include "sq/sqinit.h"
#include "sq/sqquery.h"
#include "sq/sqsigbits.h"
#include "sq/sqsupply.h"
#include "sqrouted30.h"

namespace {

/* The set bits as "register Id.position". */
std::set<std::string> onBits()
{
    std::set<std::string> on;
    for (uint32_t s = sqSequencerBlock.ShiftFirst; s != sq0Shift; s = sqnShift_(s)) {
        unsigned k = 0;
        for (uint32_t b = sqfShiftSbit(s); b != sq0Sbit; b = sqnShiftSbit(b), k++)
            if (sqgSbitValue(b)) on.insert(std::to_string(sqgShiftId(s)) + "." + std::to_string(k));
    }
    return on;
}

std::set<uint16_t> heldRegisters()
{
    std::set<uint16_t> held;
    for (uint32_t s = sqSequencerBlock.ShiftFirst; s != sq0Shift; s = sqnShift_(s))
        if (sqgShiftHold(s)) held.insert(sqgShiftId(s));
    return held;
}

} // namespace

TEST_F(SqRouted30, DefaultLinkHoldsTheSupplyLinesOfItsChannel)
{
    /* Route 1 a short wire of horizontal channel 3 (register 0), case k on track k; route 2 the hold
       wire: a short wire of horizontal channel 0 in the upper half (start index 7 or 14, at least
       NumHChan / 2 - 1), so the supply wires of vertical channel 0 are taken over index 1.  Register 2
       drains the ground wire, register 4 the VCC wire; register 4's bit 19 is the column-short bit. */
    struct Case {
        const char *what;
        uint16_t segment;          /* of the hold wire: 1 register 1, 2 register 2 */
        std::set<uint16_t> held;   /* register Ids */
        std::set<std::string> on;  /* the bits of the link */
    };
    const Case cases[] = {
        {"another register: the ground and the VCC line held", 1, {2, 4},
         {"0.6", "3.0", "1.0", "3.3", "2.12", "5.3", "4.0", "5.2", "4.19"}},
        {"the ground wire on the link's own register: the pass stops at once, VCC never visited", 2, {},
         {"0.7", "3.0", "2.0", "3.4", "4.19"}},
    };
    std::vector<uint32_t> ls;
    for (const Case &c : cases) ls.push_back(net2(hWire(3, 0, (uint16_t)ls.size()), hWire(0, c.segment, 0)));
    sqInit();
    ASSERT_NE(sqColumnShortSbit, sq0Sbit);
    uint32_t gnd = sqFindSecuritySupplyWire(DB_WIRE_VGND);
    ASSERT_EQ(sqgShiftId(sqGetWireDriverShift(gnd)), 2u);
    for (size_t i = 0; i < ls.size(); i++) {
        const Case &c = cases[i];
        SCOPED_TRACE(c.what);
        uint32_t link = ls[i];
        sqsLinkIsDefault(link, 1);
        sqResetShiftValues();
        sqGenLinkBits(link);
        EXPECT_EQ(heldRegisters(), c.held);
        EXPECT_EQ(onBits(), c.on);
        EXPECT_EQ(sqgSbitValue(sqColumnShortSbit), 1) << "set whether the pass stopped or not";
        sqResetSupplyValues();
        EXPECT_EQ(onBits(), c.on) << "the bits survive the supply reset";
        EXPECT_EQ(heldRegisters(), c.held) << "and so do the holds";
        for (uint8_t direction : {1, 0}) {
            SCOPED_TRACE(direction);
            sqResetSupplyValues();
            ASSERT_TRUE(sqAssignSupplyValues(link, 0, 0, direction));
            for (uint32_t sub = sqSequencerBlock.SubShiftFirst; sub != sq0SubShift; sub = sqnSubShift_(sub)) {
                uint32_t v = sqgSubShiftSupplyValue(sub);
                if (sqgShiftHold(sqoShiftSubShift(sub))) {
                    EXPECT_TRUE(v >= 1 && v <= 4) << "a held line takes a VPP";
                }
            }
            EXPECT_EQ(heldRegisters(), c.held);
        }
        sqClearLinkBits(link);
        EXPECT_EQ(heldRegisters(), std::set<uint16_t>{});
        EXPECT_EQ(onBits(), std::set<std::string>{}) << "the release clears what the hold set";
    }
    sqCleanUp();
}
