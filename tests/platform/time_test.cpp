/*
** time_test.cpp -- the monotonic counters and busy waits.
*/
#include <gtest/gtest.h>

#include "platform/pltime.h"

// Checks the clocks against each other: the counter must not step back, and the busy waits are
// timed with it and, for milliseconds, with the tick count as well. The second test uses the same
// counter to time the tick-based waits, after checking which waits are handed out for delays.
TEST(Time, CountersAreMonotonicAndWaitsLastLongEnough)
{
    EXPECT_TRUE(plHasHighResCounter());
    // One count is one nanosecond; the literal bounds below and in the next test rest on this.
    ASSERT_EQ(plCounterFrequency(), 1000000000);
    int64_t last = plCounter();
    for (int i = 0; i < 1000; i++) {
        int64_t now = plCounter();
        ASSERT_GE(now, last);
        last = now;
    }

    int64_t start = plCounter();
    uint32_t startTick = plTickCount();
    plBusyWaitMs(20);
    int64_t waited = plCounter() - start;
    EXPECT_GE(waited, 20 * 1000000LL);
    // Five seconds leaves room for a busy machine, yet a wait that took 20 as seconds would still
    // fail.
    EXPECT_LT(waited, 5 * 1000000000LL);
    uint32_t ticks = plTickCount() - startTick; /* unsigned: right across a wrap */
    EXPECT_GE(ticks, 19u);
    EXPECT_LT(ticks, 5000u);

    start = plCounter();
    plBusyWaitUs(300);
    EXPECT_GE(plCounter() - start, 300 * 1000LL);
}

TEST(Time, DelayWaitsLastAtLeastTheTimeAsked)
{
    plWaitFunc waitMs = nullptr, waitUs = nullptr;
    ASSERT_TRUE(plDelayWaits(&waitMs, &waitUs)); /* a counter: its busy waits */
    EXPECT_EQ(waitMs, plBusyWaitMs);
    EXPECT_EQ(waitUs, plBusyWaitUs);

    /* the tick-count waits of a system without the counter */
    struct Case {
        const char *what;
        plWaitFunc wait;
        uint32_t amount;
        int64_t atLeastNs;
    } cases[] = {
        {"milliseconds", plTickWaitMs, 7, 7 * 1000000LL},
        {"one microsecond lasts 2 ms", plTickWaitUs, 1, 2 * 1000000LL},
        {"microseconds beyond 2 ms", plTickWaitUs, 3500, 3500 * 1000LL},
    };
    for (const Case &c : cases) {
        int64_t start = plCounter();
        c.wait(c.amount);
        EXPECT_GE(plCounter() - start, c.atLeastNs) << c.what;
    }
}
