/*
** The sorted path-info arrays of the timing report: insertion in key order
** and the search by start or stop net.
*/
#include <algorithm>
#include <utility>
#include <vector>

#include "pa/timingfixture.h"
#include "trtest.h"
#include "tr/trcollect.h"

namespace {

// Each test builds paths by hand with trTestPath, puts their infos into an array under a sort key,
// and reads the array back slot by slot or searches it. The base fixture comes up before trStart
// and goes down after trClose, so the report is running only while the timing run beneath it
// exists.
class TrPathInfoTest : public TimingRunTest {
protected:
    void SetUp() override
    {
        TimingRunTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check trStart would run on a half-built fixture.
        if (HasFatalFailure()) return;
        trStart();
    }
    void TearDown() override
    {
        trClose();
        TimingRunTest::TearDown();
    }


    // Reads slots 0 up to the end index in slot order, so comparing the result checks both the
    // sorting and the number of filled slots.
    static std::vector<uint32_t> nets(uint32_t array, bool start)
    {
        std::vector<uint32_t> out;
        for (uint32_t i = 0; i < trgInfoArrayEndInfo(array); i++) {
            const uint32_t info = trxInfoArrayPathInfo(array, i);
            out.push_back(start ? trgPathInfofStartNet(info) : trgPathInfofStopNet(info));
        }
        return out;
    }
};

TEST_F(TrPathInfoTest, InsertionKeepsStartNetOrderWithEqualKeysTogether)
{
    const uint32_t array = trNewInfoArray(4);
    // The nets arrive as 5, 3, 5, 9 and fill all four slots; the second 5 has to land beside the
    // first one.
    for (uint32_t start : {5u, 3u, 5u, 9u}) trInsertPathInfo(array, trTestPath(start, 1), TR_KEY_START);
    EXPECT_EQ(nets(array, true), (std::vector<uint32_t>{3, 5, 5, 9}));
    for (uint32_t i = 0; i < 4; i++) EXPECT_EQ(trPathInfo_oInfoArray[trxInfoArrayPathInfo(array, i)], array);
    // The null array accepts nothing: the insertion answers with the null info.
    EXPECT_EQ(trInsertPathInfo(tr0InfoArray, trTestPath(1, 2), TR_KEY_START), tr0PathInfo);
    /* a full array takes no further info and keeps its slots */
    EXPECT_EQ(trInsertPathInfo(array, trTestPath(1, 2), TR_KEY_START), tr0PathInfo);
    EXPECT_EQ(trgInfoArrayEndInfo(array), 4u);
    EXPECT_EQ(nets(array, true), (std::vector<uint32_t>{3, 5, 5, 9}));
}

/* The infos of many paths put in at once stand as the path-by-path insertion leaves them, equal keys included
   (an equal key goes before those it meets, or right after the first when they lead the array); a full array
   takes no more. */
TEST_F(TrPathInfoTest, InsertionOfManyAtOnceMatchesOneByOne)
{
    struct Case {
        uint32_t key;
        std::vector<std::pair<uint32_t, uint32_t>> ends; /* start, stop */
        uint32_t slots;
    };
    const Case cases[] = {
        {TR_KEY_STOP, {{1, 5}, {1, 5}, {1, 5}, {1, 3}, {1, 5}, {1, 9}, {1, 3}, {1, 5}}, 8},
        {TR_KEY_START, {{4, 1}, {2, 1}, {4, 1}, {4, 2}, {2, 3}, {7, 1}, {2, 1}, {4, 1}, {1, 1}, {4, 5}}, 10},
        {TR_KEY_START_STOP, {{3, 4}, {3, 2}, {3, 4}, {1, 9}, {3, 4}, {3, 2}, {5, 0}, {3, 2}}, 8},
        {TR_KEY_STOP, {{1, 6}, {1, 6}, {1, 2}, {1, 6}, {1, 8}, {1, 6}}, 4},
    };
    for (const Case &c : cases) {
        std::vector<uint32_t> paths;
        // The delay is the path's index (0, 1, 2, ...), which tells paths with equal keys apart.
        // In the first case the first three paths all stop at 5, so their delays stand as 0, then
        // 0 1, then 0 2 1.
        for (auto [start, stop] : c.ends) paths.push_back(trTestPath(start, stop, (float)paths.size()));
        const uint32_t one = trNewInfoArray(c.slots), many = trNewInfoArray(c.slots);
        for (uint32_t path : paths) trInsertPathInfo(one, path, c.key);
        trInsertPathInfos(many, paths, c.key);
        auto order = [](uint32_t array) {
            std::vector<float> delays;
            for (uint32_t i = 0; i < trgInfoArrayEndInfo(array); i++)
                delays.push_back(trgPathInfoDelay(trxInfoArrayPathInfo(array, i)));
            return delays;
        };
        // The two arrays hold different infos for the same paths, so the delays are compared and
        // not the info ids.
        EXPECT_EQ(order(many), order(one)) << c.key;
        // In the last case six paths meet four slots, so min(4, 6) = 4 infos stand, and it is the
        // first four paths that stay: delays 2, 3, 0, 1.
        EXPECT_EQ(trgInfoArrayEndInfo(many), std::min<uint32_t>(c.slots, (uint32_t)paths.size()));
        for (uint32_t i = 0; i < trgInfoArrayEndInfo(many); i++)
            EXPECT_EQ(trPathInfo_oInfoArray[trxInfoArrayPathInfo(many, i)], many);
    }
}

TEST_F(TrPathInfoTest, SearchByStopNetFindsOnlyPresentNets)
{
    struct Case {
        std::vector<uint32_t> stops;
        std::vector<uint32_t> found;
        std::vector<uint32_t> missing;
    };
    // The missing nets lie between present ones, such as 5 between 4 and 7, so a search that
    // settles for the nearest key fails here. The arrays have an odd and an even length.
    const Case cases[] = {
        {{4, 7, 9}, {4, 7, 9}, {5, 8}},
        {{2, 4, 6, 8}, {2, 4, 6, 8}, {5, 3, 7}},
    };
    for (const Case &c : cases) {
        const uint32_t array = trNewInfoArray((uint32_t)c.stops.size());
        for (uint32_t stop : c.stops) trInsertPathInfo(array, trTestPath(1, stop), TR_KEY_STOP);
        for (uint32_t net : c.found) {
            const uint32_t info = trFindPathInfo(array, tr0Net, net, TR_KEY_STOP);
            // Stops the test on a miss, before the stop net of the null info is read.
            ASSERT_NE(info, tr0PathInfo) << net;
            EXPECT_EQ(trgPathInfofStopNet(info), net);
        }
        for (uint32_t net : c.missing) EXPECT_EQ(trFindPathInfo(array, tr0Net, net, TR_KEY_STOP), tr0PathInfo) << net;
        EXPECT_EQ(trFindPathInfo(array, tr0Net, tr0Net, TR_KEY_STOP), tr0PathInfo);
    }
    // An array with two slots but no infos yet also answers with the null info.
    EXPECT_EQ(trFindPathInfo(trNewInfoArray(2), tr0Net, 4, TR_KEY_STOP), tr0PathInfo);
}

} // namespace
