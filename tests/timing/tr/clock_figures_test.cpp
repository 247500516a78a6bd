/*
** The clock figures of the timing report: the values without paths, the
** setup figure when no setup path reaches the clock's flip-flops, the
** period search's path budget and the choice between equal periods.
*/
#include "trsection.h"
#include "trtest.h"
#include "pa/pamarks.h"
#include "pu/puddr.h"
#include "pu/puselect.h"
#include "tr/trvalues.h"

namespace {

/* The fixture with the timing report started and its two clocks: clock A
   on ck1 clocking R1 (output r1), clock B on ck2 clocking R2 (output r2). */
class TrFiguresTest : public TrSectionTest {
protected:
    uint16_t clockA = db0Clock, clockB = db0Clock;

    void SetUp() override
    {
        TrSectionTest::SetUp();
        if (HasFatalFailure()) return;
        clockA = clock(t.ck1, {t.r1});
        clockB = clock(t.ck2, {t.r2});
    }

    /* An array of one info per stop net, each with the delay. */
    static uint32_t infos(std::initializer_list<uint32_t> stops, float delay)
    {
        const uint32_t array = trNewInfoArray((uint32_t)stops.size());
        uint32_t i = 0;
        for (uint32_t stop : stops) {
            const uint32_t info = trCreatePathInfo();
            trsPathInfofStopNet(info, stop);
            trsPathInfoDelay(info, delay);
            trSetInfoArrayPathInfo(array, i++, info);
        }
        trsInfoArrayEndInfo(array, (uint32_t)stops.size());
        return array;
    }

};

TEST_F(TrFiguresTest, ClockWithoutClockNetworkPathsGivesZeroFromEveryFigure)
{
    EXPECT_EQ(trMaxSetup(clockA), 0.0f);
    EXPECT_EQ(trMaxClockToOut(clockA), 0.0f);
    EXPECT_EQ(trMaxPeriod(clockA), 0.0f);
    EXPECT_EQ(trMaxPeriodBetween(clockA, clockB), 0.0f);
}

TEST_F(TrFiguresTest, SetupWithoutPathToTheClocksFlipFlops)
{
    /* the earliest clock arrival is known only at r2, which the setup
       search of clock A (stops at r1) never reaches */
    trsClockfMinInfoArray(clockA, infos({t.r2}, 0.5f));
    trSetupInfos = infos({t.r1}, 2.0f);
    const float withPaths = trMaxSetup(clockA);
    ASSERT_NE(trSetupInfos, tr0InfoArray);
    EXPECT_EQ(withPaths, -1000.0f);

    /* no pad path at all: clock B's flip-flop output is no stop of a pad */
    dbsNetEndType(t.r2, 0);
    trResetStartStop();
    trsClockfMinInfoArray(clockB, infos({t.r2}, 0.5f));
    EXPECT_EQ(trMaxSetup(clockB), 0.0f);
    EXPECT_EQ(trSetupInfos, tr0InfoArray);
}

TEST_F(TrFiguresTest, ClockToOutWithoutPathIsZero)
{
    trInsertClockMaxInfoArray(clockA, infos({t.r1}, 0.5f));
    EXPECT_EQ(trMaxClockToOut(clockA), 0.0f);
}

TEST_F(TrFiguresTest, PeriodBudgetFollowsTheMarkedFlipFlops)
{
    struct Case {
        uint32_t first, second, budget;
    };
    for (const Case &c : {Case{300, 300, 9999}, Case{50, 50, 2500}, Case{256, 1, 256}, Case{0, 40, 0}})
        EXPECT_EQ(trPeriodBudget(c.first, c.second), c.budget) << c.first << " x " << c.second;
}

TEST_F(TrFiguresTest, FirstOfEqualPeriodsStays)
{
    /* r1 -> x and a -> y: both 3.0 + 1.0 - 0.5 */
    const uint32_t startArray = infos({t.a, t.r1}, 1.0f);
    const uint32_t endArray = infos({t.x, t.y}, 0.5f);
    const uint32_t list = pacPathList(2);
    paiPathListPath(list, 0, trTestPath(t.r1, t.x, 3.0f));
    paiPathListPath(list, 1, trTestPath(t.a, t.y, 3.0f));
    pasPathListPaths(list, 2);
    paCurrentPathList = list;
    for (uint32_t n : {t.r1, t.a}) pusNetStartSet(n, 1);
    for (uint32_t n : {t.x, t.y}) pusNetStopSet(n, 1);

    const TrPeriod r = trWorstPeriodOfList(startArray, endArray, false, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(r.best, 3.5f);
    EXPECT_EQ(r.start, t.r1);
    EXPECT_EQ(r.stop, t.x);
}

} // namespace
