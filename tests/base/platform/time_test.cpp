/*
** time_test.cpp -- the monotonic counters and the waits, and the dates
** stamped by a build that sets SOURCE_DATE_EPOCH.
*/
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "platform/pltime.h"

TEST(Time, CountersAreMonotonicAndWaitsLastLongEnough)
{
    EXPECT_TRUE(plHasHighResCounter());
    ASSERT_EQ(plCounterFrequency(), 1000000000);
    int64_t last = plCounter();
    for (int i = 0; i < 1000; i++) {
        int64_t now = plCounter();
        ASSERT_GE(now, last);
        last = now;
    }

    int64_t start = plCounter();
    uint32_t startTick = plTickCount();
    plWaitMs(20);
    int64_t waited = plCounter() - start;
    EXPECT_GE(waited, 20 * 1000000LL);
    EXPECT_LT(waited, 5 * 1000000000LL);
    uint32_t ticks = plTickCount() - startTick; /* unsigned: right across a wrap */
    EXPECT_GE(ticks, 19u);
    EXPECT_LT(ticks, 5000u);

    start = plCounter();
    plWaitUs(300);
    EXPECT_GE(plCounter() - start, 300 * 1000LL);
}

TEST(Time, DelayWaitsLastAtLeastTheTimeAsked)
{
    plWaitFunc waitMs = nullptr, waitUs = nullptr;
    ASSERT_TRUE(plDelayWaits(&waitMs, &waitUs)); /* a counter: its waits */
    EXPECT_EQ(waitMs, plWaitMs);
    EXPECT_EQ(waitUs, plWaitUs);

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

TEST(Time, StampedDatesFollowSourceDateEpoch)
{
    struct Case {
        const char *epoch;      /* SOURCE_DATE_EPOCH, or null for unset */
        const char *buildText;  /* plBuildTimeText's text */
    };
    const Case cases[] = {
        {"1000000000", "Sep  9 2001 01:46:40"},
        {"0", "Jan  1 1970 00:00:00"},
        {"12ab", "compiled"}, /* no number: the clock and the compiler's text */
        {"", "compiled"},
        {nullptr, "compiled"},
    };
    for (const Case &c : cases) {
        if (c.epoch) setenv("SOURCE_DATE_EPOCH", c.epoch, 1);
        else unsetenv("SOURCE_DATE_EPOCH");
        char text[64];
        plBuildTimeText(text, sizeof text, "compiled");
        EXPECT_STREQ(text, c.buildText) << (c.epoch ? c.epoch : "unset");
        if (strcmp(c.buildText, "compiled") == 0) continue;
        /* the stamp's time is the epoch's, read as UTC */
        struct tm t;
        plStampTime(&t);
        char stamp[64];
        strftime(stamp, sizeof stamp, "%b %e %Y %H:%M:%S", &t);
        EXPECT_STREQ(stamp, c.buildText) << c.epoch;
    }
    unsetenv("SOURCE_DATE_EPOCH");
}
