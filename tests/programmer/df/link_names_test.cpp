/*
** link_names_test.cpp -- links by name and the link sites of FNX6A30's
** grid: names parsed in upper case, refused names, links made up for sites
** the design does not use and released again, and the enumeration of every
** site.  The grid's vertical wires carry the logic cells' first ports, so a
** crossing with one is named after the port.
*/
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "db/dbgeom.h"
#include "db/dblink.h"
#include "db/dbnames.h"
#include "df/dflinknames.h"
#include "fnx6a30fixture.h"
#include "sqsequencer.h"

namespace {

// Checks how link names lead to wires and links, which names are refused, and how the walk visits
// the link sites of the grid. A lookup or a walk step may add a made-up link to the database, and
// a later call takes it away again. The tests therefore compare the length of the database's link
// chain before and after the calls, and read the bogus flags kept per current info. Refusals are
// checked through the captured messages, which have to be cleared before each case.
class LinkNames : public Fnx6a30Design {
protected:
    void SetUp() override
    {
        Fnx6a30Design::SetUp();
        dfInfo_SqInit[dfCurrentInfo()] = 1;
    }
    static uint32_t liveLinks(void)
    {
        uint32_t n = 0;
        for (uint32_t l = dbMainBlock.LinkFirst; l != db0Link; l = dbnLink_(l)) n++;
        return n;
    }
    // Searches all captured messages, because the specific error of a refused name is followed by
    // a general one and so is not the last.
    static bool shown(const std::string &text)
    {
        for (const TestMessage &m : testMessages())
            if (m.text.find(text) != std::string::npos) return true;
        return false;
    }
};

} // namespace

TEST_F(LinkNames, NamesLeadToTheWiresOfTheirLink)
{
    uint32_t x = cross(1, 3, 0);
    std::string name = dbgLinkName(x), lower = name;
    // The cast keeps tolower defined for characters that are negative as plain char.
    for (char &c : lower) c = (char)tolower((unsigned char)c);
    ASSERT_EQ(name.compare(0, 2, "X/"), 0);

    uint32_t w1 = 0, w2 = 0, l1 = 0, l2 = 0;
    ASSERT_TRUE(dfFindLinkWires(name.c_str(), &w1, &w2));
    ASSERT_TRUE(dfFindLinkWires(lower.c_str(), &l1, &l2));
    // The order counts: the first wire belongs to the link's parent 1 route, the second to its
    // parent 2 route.
    EXPECT_EQ(w1, dboWireRoute(dboParent1RouteChild1Link(x)));
    EXPECT_EQ(w2, dboWireRoute(dboParent2RouteChild2Link(x)));
    EXPECT_EQ(l1, w1);
    EXPECT_EQ(l2, w2);

    bool existed = false;
    EXPECT_EQ(dfLinkByName(name.c_str(), DF_NONE, &existed), x);
    EXPECT_TRUE(existed);
    testClearMessages();
    // The lower-case name reaches the same wires, but the found link's own name differs in case,
    // so the call gives no link and resets existed, which the call before left true.
    EXPECT_EQ(dfLinkByName(lower.c_str(), DF_NONE, &existed), DF_NONE) << "the final check is exact";
    EXPECT_TRUE(shown("DF1537:  Trying to get link " + lower + ", but found link " + name));
    EXPECT_FALSE(existed);

    dbsPartFamilyType(dbPart, 7);
    EXPECT_EQ(dfLinkByName(name.c_str(), DF_NONE, &existed), DF_NONE) << "none at once on the first family";
}

TEST_F(LinkNames, RefusedNames)
{
    struct Case {
        const char *name;
        std::string error;
    };
    const Case cases[] = {
        {"X/V.2.1/V.6.1", "DF15xx:  isVChan(s) is vertical, this case is not taken into account yet."},
        {"X/V.21.0/H.1.0", "DF1512:  Size of chan 21 is too big for dbsVChan():  21"},
        {"X/V.3.0/H.5.0", "DF1513:  Size of chan 5 is too big for dbsHChan():  5l"},
        {"XV.3.0/H.1.0", "DF1523:  No following '/' character after the 'X' character."},
        {"X/V.3.0", "DF1524:  Failed to find '/' character in string."},
        {"X/Q.3.0/H.1.0", "DF1511:  chan orientation unknown."},
        {"X/V.3.0/NOCELL.QZ", "DF1519:  Invalid cell name NOCELL encountered in port name NOCELL.QZ."},
        {"Z/V.3.0/H.1.0", "DF1534:  Unknown link first character 'Z'."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        testClearMessages();
        // Starting at 7 shows that a refusal writes db0Wire into both results and does not just
        // leave them alone.
        uint32_t w1 = 7, w2 = 7;
        EXPECT_FALSE(dfFindLinkWires(c.name, &w1, &w2));
        EXPECT_EQ(w1, db0Wire);
        EXPECT_EQ(w2, db0Wire);
        EXPECT_TRUE(shown(c.error));
        std::string upper = c.name;
        for (char &ch : upper) ch = (char)toupper((unsigned char)ch);
        EXPECT_EQ(testLastMessage(), "DF1522:  An error occured while trying to\nfind the wires for the link " + upper + ".");
    }
}

TEST_F(LinkNames, MadeUpLinksLiveUntilTheNextStep)
{
    uint32_t design = cross(1, 3, 0);
    uint32_t base = liveLinks();
    bool existed = true;
    uint32_t first = dfNextLink(DF_NONE, &existed);
    ASSERT_NE(first, DF_NONE);
    uint32_t count = 0, designSeen = 0;
    for (uint32_t l = first; l != DF_NONE; l = dfNextLink(l, &existed)) {
        count++;
        if (existed) designSeen++;
        else ASSERT_EQ(dfInfo_LinkIsBogus[dfCurrentInfo()], 1);
        // A made-up link brings the count to base + 1 and a design link leaves it at base, so base
        // + 2 would mean that an earlier step's link was kept.
        ASSERT_LE(liveLinks(), base + 1) << "the previous step's made-up link is gone";
    }
    EXPECT_EQ(count, fwCountAllLinks());
    EXPECT_EQ(designSeen, 1u);
    EXPECT_EQ(liveLinks(), base);
    EXPECT_EQ(dfInfo_LinkIsBogus[dfCurrentInfo()], 0);
    EXPECT_TRUE(dbtLinkExists(design));

    /* a made-up link by name, released by the next lookup */
    std::string name = dbgLinkName(dfNextLink(DF_NONE, &existed));
    ASSERT_FALSE(existed);
    // Runs the walk to its end so that it holds no made-up link when the lookup by name starts.
    while (dfNextLink(0, &existed) != DF_NONE) {
    }
    uint32_t made = dfLinkByName(name.c_str(), DF_NONE, &existed);
    ASSERT_NE(made, DF_NONE);
    EXPECT_FALSE(existed);
    EXPECT_EQ(liveLinks(), base + 1);
    // Given the first result, the same name yields no second link, and the call drops the made-up
    // one: the count falls from base + 1 to base.
    EXPECT_EQ(dfLinkByName(name.c_str(), made, &existed), DF_NONE);
    EXPECT_EQ(liveLinks(), base);
    EXPECT_EQ(dfInfo_Route1IsBogus[dfCurrentInfo()] | dfInfo_Route2IsBogus[dfCurrentInfo()], 0);
}

TEST_F(LinkNames, SitesPairParallelWiresByTrackAndCrossingOnesAll)
{
    uint32_t parallel = 0, crossing = 0;
    for (uint32_t b = dbMainBlock.BundFirst; b != db0Bund; b = dbnBund_(b))
        for (uint32_t a = dbfBundAdj(b); a != db0Adj; a = dbnBundAdj(a)) {
            uint32_t o = dboOtherBundAdj(a);
            uint32_t m = 0, n = 0;
            for (uint32_t w = dbfBundWire(b); w != db0Wire; w = dbnBundWire(w)) m++;
            for (uint32_t w = dbfBundWire(o); w != db0Wire; w = dbnBundWire(w)) n++;
            bool hb = dbgChanOrientation(dboChanBund(b)) == DB_CHAN_HORIZONTAL;
            bool ho = dbgChanOrientation(dboChanBund(o)) == DB_CHAN_HORIZONTAL;
            auto pairs = dfSiteWirePairs(b, o);
            if (hb == ho) {
                // Parallel bundles pair wires on the same track, so m wires give m pairs; crossing
                // bundles pair each wire with each, so 4 and 3 wires would give 12.
                parallel++;
                ASSERT_EQ(pairs.size(), m) << "n tracks, n links";
                for (auto &p : pairs) ASSERT_EQ(dboTrackWire(p.first), dboTrackWire(p.second));
            } else {
                crossing++;
                ASSERT_EQ(pairs.size(), m * n);
            }
        }
    // Without these two counts the test would pass on a grid where one of the branches never ran.
    EXPECT_GT(parallel, 0u);
    EXPECT_GT(crossing, 0u);
}

TEST_F(LinkNames, TheWalkLogsEveryLinkByNameWhenAsked)
{
    cross(1, 3, 0);
    utIniSetString("programmer", "Dump linkNames", "true");
    utSetLogFileName("walk.log");
    EXPECT_TRUE(dfWalkAllLinks());
    std::string log = testReadFile("walk.log");
    uint32_t lines = 0;
    // Stepping one past each match keeps find from returning the same line again.
    for (size_t at = 0; (at = log.find("linkNum:  ", at)) != std::string::npos; at++) lines++;
    EXPECT_EQ(lines, fwCountAllLinks());
    // The single design link is the crossing made at the start of the test; the l after each
    // number is part of the logged text.
    EXPECT_NE(log.find("Total Links verified: 440l, total design links verified: 1l"), std::string::npos);
}
