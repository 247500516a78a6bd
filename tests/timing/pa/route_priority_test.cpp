/*
** route_priority_test.cpp -- route priorities of nets by name and by path
** element, the priority names, and the path counts a search leaves on nets.
*/
#include "pafixture.h"

#include <cstring>
#include <string>

#include "db/dbbuilddesign.h"
#include "pa/paroute.h"

namespace {

// Sets route priorities through a net's name and through a path element, and reads them back from
// the net records where both ways store them. An element has no priority of its own: it reaches
// the net before its trail. The last test checks the path counts kept on the same records.
class RoutePriority : public PaRecords {};

} // namespace

TEST_F(RoutePriority, NamesAreFoundWithoutRegardToCase)
{
    // 65535 is the answer for a text that names no priority, so it has to be told apart from the
    // values 0 to 2.
    struct Case {
        const char *text;
        uint16_t value;
    } cases[] = {
        {"Normal", 0}, {"high", 1}, {"very high", 2}, {"VERY HIGH", 2}, {"Highest", 65535}, {"", 65535},
    };
    for (const Case &c : cases) EXPECT_EQ(paRoutePriorityByName(c.text), c.value) << c.text;
    EXPECT_STREQ(paRoutePriorityName(0), "Normal");
    EXPECT_STREQ(paRoutePriorityName(1), "High");
    EXPECT_STREQ(paRoutePriorityName(2), "Very High");
    EXPECT_EQ(paRoutePriorityName(3), nullptr);
    EXPECT_EQ(paRoutePriorityName(65535), nullptr);
}

TEST_F(RoutePriority, ValueWithoutNameIsStoredAsVeryHighAndUnknownNetWarns)
{
    uint32_t n = dbBuildNet("data1");
    // 7 has no name and is stored as 2, the highest named value; 0 and 1 are kept as given.
    paSetNetRoutePriority("data1", 7);
    EXPECT_EQ(dbgNetRoutePriority(n), 2u);
    paSetNetRoutePriority("data1", 0);
    EXPECT_EQ(dbgNetRoutePriority(n), 0u);
    paSetNetRoutePriority("data1", 1);
    EXPECT_EQ(dbgNetRoutePriority(n), 1u);
    /* the supply nets are found by their names */
    paSetNetRoutePriority("VCC", 2);
    EXPECT_EQ(dbgNetRoutePriority(dbgDesignNetVcc(0)), 2u);
    testClearMessages();
    paSetNetRoutePriority("nosuch", 1);
    EXPECT_EQ(testLastMessage(), "Invalid Net");
    EXPECT_EQ(dbgNetRoutePriority(n), 1u);
}

TEST_F(RoutePriority, ElementsReadAndSetTheirTrailsPreNet)
{
    uint32_t a = dbBuildNet("a"), b = dbBuildNet("b");
    uint32_t p = path(a, b, {trail(a, b)});
    uint32_t e = pafPathElem(p);
    paSetElemRoutePriority(e, 9);
    EXPECT_EQ(dbgNetRoutePriority(a), 2u);
    EXPECT_EQ(dbgNetRoutePriority(b), 0u);
    EXPECT_EQ(paGetElemRoutePriority(e), 2u);
    EXPECT_STREQ(paElemNetName(e), "a");
    /* an element whose trail lost its pre net */
    uint32_t lone = pacTrail();
    uint32_t q = path(a, b, {lone});
    testClearMessages();
    // The path still starts at a, but the setter looks only at the trail, so a keeps its 2.
    paSetElemRoutePriority(pafPathElem(q), 1);
    EXPECT_EQ(testLastMessage(), "Invalid Net");
    EXPECT_EQ(dbgNetRoutePriority(a), 2u);
    EXPECT_UT_ERROR(paElemPathCount(PA_NONE), "Invalid Elem");
}

TEST_F(RoutePriority, PathCountsOfSearchesAddUp)
{
    uint32_t a = dbBuildNet("a"), b = dbBuildNet("b"), c = dbBuildNet("c");
    uint32_t ab = trail(a, b), bc = trail(b, c), ac = trail(a, c);
    path(a, c, {ab, bc});
    path(a, c, {ac});
    path(a, b, {ab});
    paCountNetPaths();
    // A path counts on the nets its trails leave: a in all three paths, b through bc only, and c
    // in none, since it only ends paths.
    EXPECT_EQ(pagNetPathCount(a), 3u);
    EXPECT_EQ(pagNetPathCount(b), 1u);
    EXPECT_EQ(pagNetPathCount(c), 0u);
    EXPECT_EQ(paElemPathCount(pafPathElem(paPathAnalyzerBlock.PathFirst)), 3u);
    // Counts are not cleared between runs, so the same three paths double them: 3 to 6 and 1 to 2.
    paCountNetPaths();
    EXPECT_EQ(pagNetPathCount(a), 6u);
    EXPECT_EQ(pagNetPathCount(b), 2u);
}
