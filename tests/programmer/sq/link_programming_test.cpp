/*
** link_programming_test.cpp -- the programming engine's per-link calls on
** a routed FNX6A30 design with a crossing, an express link and a default
** link the hold rule holds: each link's bits, then the supplies of both
** pulse directions, checked as the sequence test checks them.
*/
#include <set>

#include "sq/sqbits.h"
#include "sq/sqclassify.h"
#include "sq/sqinit.h"
#include "sq/sqsupply.h"
#include "sqrouted30.h"

TEST_F(SqRouted30, EveryLinkOfADesignWithExpressAndHeldLinksIsSupplied)
{
    uint32_t express = wireAt(dbIndexedHChans[1], DB_WIRE_HEXP, 2, 2);
    ASSERT_NE(express, db0Wire);
    struct Case {
        const char *what;
        uint32_t link;
        unsigned supplies;        /* sub-shifts supplied outside the held registers */
        std::set<uint16_t> held;  /* register Ids */
    };
    const Case cases[] = {
        {"crossing", cross(3, 5, 0), 2, {}},
        {"express wire to a vertical wire", net2(express, vWire(5, 1)), 3, {}},
        {"default link held in vertical channel 0", net2(hWire(3, 0, 1), hWire(0, 1, 0)), 2, {2, 4}},
    };
    sqInit();
    sqsLinkIsDefault(cases[2].link, 1);
    ASSERT_TRUE(sqLinkIsExpressLink(cases[1].link));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        sqResetShiftValues();
        sqGenLinkBits(c.link);
        for (uint8_t direction : {1, 0}) {
            SCOPED_TRACE(direction);
            sqResetSupplyValues();
            ASSERT_TRUE(sqAssignSupplyValues(c.link, 0, 0, direction));
            unsigned supplied = 0;
            std::set<uint16_t> held;
            for (uint32_t sub = sqSequencerBlock.SubShiftFirst; sub != sq0SubShift; sub = sqnSubShift_(sub)) {
                uint32_t shift = sqoShiftSubShift(sub);
                if (sqgShiftHold(shift)) held.insert(sqgShiftId(shift));
                else if (sqgSubShiftSupplyValue(sub) != 0) supplied++;
            }
            EXPECT_EQ(supplied, c.supplies);
            EXPECT_EQ(held, c.held);
            sqCheckSupplies(c.link, 0); /* distinct values, the count the link's routes ask for */
        }
    }
    sqCleanUp();
}
