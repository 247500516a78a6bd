/*
** arch_checks_test.cpp -- the consistency checks of a loaded architecture:
** silent on the fixture parts, the first finding of a broken text, the
** warning of adjacent bundles that differ in wire count.
*/
#include <gtest/gtest.h>

#include <string>

#include "archfixture.h"
#include "buildpaths.h"
#include "db/dbbuild.h"
#include "db/dbgeom.h"
#include "db/dbnames.h"
#include "sq/sqcheck.h"

namespace {

std::string archText(const char *part) { return testReadFile(std::string(fennicPath(FENNIC_SOURCE_DIR, "/data/arch/")) + part + ".reg"); }

/* The text with one passage replaced (the passage must be there). */
std::string edited(std::string text, const std::string &from, const std::string &to)
{
    size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

class SqChecks : public SqArchTest {
protected:
    /* The checks on the built text, bit 0x200 set: true when none raised an error. */
    bool checked(const std::string &text)
    {
        EXPECT_TRUE(build(text)) << testLastMessage();
        sqDebug |= SQ_DEBUG_CHECKS;
        testClearMessages();
        return UT_PROTECT([] { sqRunArchitectureChecks(); });
    }
    static unsigned warnings(void)
    {
        unsigned n = 0;
        for (const TestMessage &m : testMessages()) n += m.type == utMessageWarning;
        return n;
    }
};

class SqChecks30 : public SqChecks {
protected:
    const char *part() const override { return "FNX6A30"; }
};

} // namespace

TEST_F(SqChecks, FixturePartsPassEveryCheck)
{
    EXPECT_TRUE(checked(archText("FNX6A10"))) << testLastMessage();
    EXPECT_EQ(warnings(), 0u);
}

TEST_F(SqChecks30, FixturePartsPassEveryCheck)
{
    EXPECT_TRUE(checked(archText("FNX6A30"))) << testLastMessage();
    EXPECT_EQ(warnings(), 0u);
}

TEST_F(SqChecks, BrokenTextsGiveTheirFirstFinding)
{
    const std::string text = archText("FNX6A10");
    struct Case {
        std::string text;
        std::string message;
    } cases[] = {
        /* the vertical wires' drains left out */
        {edited(text, "msbitgroup \"vd\" msbit \"vd0\" msbit \"vd1\" msbit \"vd2\" msbit \"vd3\" end",
                "msbitgroup \"vd\" end"),
         "SQ0032: Wire V0.1.0 has no passes"},
        /* the horizontal drains on both sides of their channel: two passes a wire */
        {edited(text, "mpassgroup \"left\" stop 0 mpass L.0 end", "mpassgroup \"left\" stop 0 mpass B.0 end"),
         "SQ0040: Wire H0.1.0 has more than one passes"},
        /* vertical channel 0's wires drained by register 0, which drains the crossing H0 */
        {edited(edited(edited(text, "msbitgroup \"vd\" msbit \"vd0\" msbit \"vd1\" msbit", "msbitgroup \"vd\" msbit"),
                       "mpassgroup \"v2\" stop 1 mpass 0 1 end", "mpassgroup \"v2\" stop 1 mpass L.2 L.3 end"),
                "colsigbits", "wires wire V 0 0 d 0 0 3 0 end wire V 1 0 d 0 1 3 0 end end\n\ncolsigbits"),
         "SQ0037: Pass @ Wire H0.1.0 (HB) & V0.1.0 (VB) have same drainSubShift  Sbits are 1 (hd1) & 1 (hd1) "
         "respectively with subshifts: ss0 and ss0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_FALSE(checked(c.text));
        EXPECT_EQ(testLastMessage(), c.message);
    }
}

TEST_F(SqChecks, NothingRunsWithoutTheDebugBit)
{
    ASSERT_TRUE(build(edited(archText("FNX6A10"), "msbitgroup \"vd\" msbit \"vd0\" msbit \"vd1\" msbit \"vd2\" msbit \"vd3\" end",
                             "msbitgroup \"vd\" end")));
    sqDebug &= ~SQ_DEBUG_CHECKS;
    testClearMessages();
    EXPECT_TRUE(UT_PROTECT([] { sqRunArchitectureChecks(); }));
    EXPECT_TRUE(testMessages().empty());
}

TEST_F(SqChecks, SameOrientationBundlesOfOtherWireCountsAreAWarning)
{
    /* a third horizontal bundle of one wire beside H0's bundle of two */
    uint16_t mwire = dbBuildMwire(0, 0.02f, 1.5f, db0Mwire);
    uint16_t mbund = dbBuildMbund("HONE", DB_WIRE_HSHORT, 40, 1, mwire, 1);
    uint32_t h0 = dbfChanBund(dbqChanNumberOrient(0, 2));
    uint32_t one = dbBuildBund(dbqChanNumberOrient(0, 2), 1, mbund, 0);
    dbBuildWire(one, mwire);
    dbBuildAdj(h0, one);
    ASSERT_TRUE(build(archText("FNX6A10"))) << testLastMessage();
    sqDebug |= SQ_DEBUG_CHECKS;
    testClearMessages();
    EXPECT_TRUE(UT_PROTECT([] { sqCheckAdjacentBundleLines(); })) << testLastMessage();
    ASSERT_EQ(warnings(), 1u);
    EXPECT_EQ(testLastMessage(), "Mismatched pass adj bundles");
}
