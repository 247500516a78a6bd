/*
** express_link_data_test.cpp -- the misc bytes of an express link on
** FNX6A30: an express wire of H1 with two passes crossed by a vertical wire
** with one, each pass's programming line driven from a sub-shift whose
** supply value the test sets as an assignment would.
*/
#include <gtest/gtest.h>

#include <vector>

#include "db/dblink.h"
#include "df/dflinks.h"
#include "fnx6a30fixture.h"
#include "sq/sqbits.h"
#include "sq/sqclassify.h"
#include "sqsequencer.h"

namespace {

class ExpressData : public Fnx6a30Design {
protected:
    void SetUp() override
    {
        Fnx6a30Design::SetUp();
        for (uint32_t w = dbMainBlock.WireFirst; w != db0Wire; w = dbnWire_(w)) {
            uint32_t bund = dboBundWire(w);
            if (bund == db0Bund || sqfWirePass(w) == sq0Pass) continue;
            uint16_t corr = dboCorrBund(bund);
            if (express == db0Wire && dbgCorrWireType(corr) == DB_WIRE_HEXP && drivers(w).size() == 2) express = w;
            if (vertical == db0Wire && dbgChanOrientation(dboChanCorr(corr)) == 1 && dbgCorrWireType(corr) == DB_WIRE_VUP)
                vertical = w;
        }
        ASSERT_NE(express, db0Wire);
        ASSERT_NE(vertical, db0Wire);
        link = net2(express, vertical);
        dbaDesignProgLink(dbDesign, link);
        sqClassifyLinks();
        ASSERT_TRUE(sqLinkIsExpressLink(link));
        sqResetSupplyValues();
    }
    /* The sub-shifts driving the programming lines of the wire's passes, in pass order. */
    static std::vector<uint32_t> drivers(uint32_t wire)
    {
        std::vector<uint32_t> out;
        for (uint32_t p = sqfWirePass(wire); p != sq0Pass; p = sqnWirePass(p))
            out.push_back(sqoSubShiftSbit(sqoDriverSbitProgLine(sqoProgLinePass(p))));
        return out;
    }
    /* A Misc record of head bytes, zeroed. */
    static uint32_t misc(uint8_t head)
    {
        uint32_t m = dfNewMisc(head, head);
        dfMisc_Head[m] = head;
        for (uint8_t i = 0; i < head; i++) dfMiscHiLinkInfo(m)[i] = dfMiscLoLinkInfo(m)[i] = 0;
        return m;
    }
    uint32_t express = db0Wire, vertical = db0Wire, link = db0Link;
};

} // namespace

TEST_F(ExpressData, MiscBytesNameTheVppSourcesOfTheLinksWires)
{
    /* the express wire's two passes are drained from two registers; the cases give both one supply */
    std::vector<uint32_t> x = drivers(express), v = drivers(vertical);
    ASSERT_EQ(x.size(), 2u);
    ASSERT_FALSE(v.empty());
    ASSERT_NE(x[0], v[0]);
    struct Case {
        const char *what;
        uint32_t expressSupply, verticalSupply;
        uint8_t hi;
    };
    const Case cases[] = {
        {"VPPB on the express wire, met at both passes", 2, 9, 0x02},
        {"VPPC on the vertical wire", 10, 3, 0x04},
        {"no source", 0, 12, 0x00},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (uint32_t s : x) sqsSubShiftSupplyValue(s, c.expressSupply);
        sqsSubShiftSupplyValue(v[0], c.verticalSupply);
        uint32_t m = misc(1);
        dfGenLinkMiscBits(link, DF_NONE, m, true);
        EXPECT_EQ(dfMiscHiLinkInfo(m)[0], c.hi);
        EXPECT_EQ(dfMiscLoLinkInfo(m)[0], 0x00) << "only the HI bytes were built";
    }

    /* a held register adds no bit */
    for (uint32_t s : x) sqsSubShiftSupplyValue(s, 9);
    sqsSubShiftSupplyValue(v[0], 3);
    sqsShiftHold(sqoShiftSubShift(v[0]), 1);
    uint32_t held = misc(1);
    dfGenLinkMiscBits(link, DF_NONE, held, false);
    EXPECT_EQ(dfMiscLoLinkInfo(held)[0], 0x00);
    sqsShiftHold(sqoShiftSubShift(v[0]), 0);

    /* a third VPP, found on the second wire, is refused; so is a group shorter than its bytes */
    for (uint32_t s : x) sqsSubShiftSupplyValue(s, 2);
    EXPECT_UT_EXIT(dfGenLinkMiscBits(link, DF_NONE, misc(1), true), "DF0618:  More than 2 Vpps for express using wire2");
    sqsSubShiftSupplyValue(v[0], 0);
    EXPECT_UT_EXIT(dfGenLinkMiscBits(link, DF_NONE, misc(2), true), "DF0619:  Incorrect number of misc bits");
}
