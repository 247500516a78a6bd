/*
** The sorted path-info arrays of the timing report: insertion in key order
** and the search by start or stop net.
*/
#include <vector>

#include "pa/timingfixture.h"
#include "trtest.h"
#include "tr/trcollect.h"

namespace {

class TrPathInfoTest : public TimingRunTest {
protected:
    void SetUp() override
    {
        TimingRunTest::SetUp();
        if (HasFatalFailure()) return;
        trStart();
    }
    void TearDown() override
    {
        trClose();
        TimingRunTest::TearDown();
    }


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
    for (uint32_t start : {5u, 3u, 5u, 9u}) trInsertPathInfo(array, trTestPath(start, 1), TR_KEY_START);
    EXPECT_EQ(nets(array, true), (std::vector<uint32_t>{3, 5, 5, 9}));
    for (uint32_t i = 0; i < 4; i++) EXPECT_EQ(trPathInfo_oInfoArray[trxInfoArrayPathInfo(array, i)], array);
    EXPECT_EQ(trInsertPathInfo(tr0InfoArray, trTestPath(1, 2), TR_KEY_START), tr0PathInfo);
    /* a full array takes no further info and keeps its slots */
    EXPECT_EQ(trInsertPathInfo(array, trTestPath(1, 2), TR_KEY_START), tr0PathInfo);
    EXPECT_EQ(trgInfoArrayEndInfo(array), 4u);
    EXPECT_EQ(nets(array, true), (std::vector<uint32_t>{3, 5, 5, 9}));
}

TEST_F(TrPathInfoTest, SearchByStopNetFindsOnlyPresentNets)
{
    struct Case {
        std::vector<uint32_t> stops;
        std::vector<uint32_t> found;
        std::vector<uint32_t> missing;
    };
    const Case cases[] = {
        {{4, 7, 9}, {4, 7, 9}, {5, 8}},
        {{2, 4, 6, 8}, {2, 4, 6, 8}, {5, 3, 7}},
    };
    for (const Case &c : cases) {
        const uint32_t array = trNewInfoArray((uint32_t)c.stops.size());
        for (uint32_t stop : c.stops) trInsertPathInfo(array, trTestPath(1, stop), TR_KEY_STOP);
        for (uint32_t net : c.found) {
            const uint32_t info = trFindPathInfo(array, tr0Net, net, TR_KEY_STOP);
            ASSERT_NE(info, tr0PathInfo) << net;
            EXPECT_EQ(trgPathInfofStopNet(info), net);
        }
        for (uint32_t net : c.missing) EXPECT_EQ(trFindPathInfo(array, tr0Net, net, TR_KEY_STOP), tr0PathInfo) << net;
        EXPECT_EQ(trFindPathInfo(array, tr0Net, tr0Net, TR_KEY_STOP), tr0PathInfo);
    }
    EXPECT_EQ(trFindPathInfo(trNewInfoArray(2), tr0Net, 4, TR_KEY_STOP), tr0PathInfo);
}

} // namespace
