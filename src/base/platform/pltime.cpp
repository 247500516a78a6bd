/*
** pltime.cpp -- counters from the monotonic clock, and stamped dates.
*/
#include "platform/pltime.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

/* Nanoseconds of the monotonic clock: the counter runs at 1 GHz. */
static int64_t plNanoseconds(void)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (int64_t)now.tv_sec * 1000000000 + now.tv_nsec;
}

bool plHasHighResCounter(void)
{
    struct timespec resolution;
    return clock_getres(CLOCK_MONOTONIC, &resolution) == 0;
}

int64_t plCounter(void) { return plNanoseconds(); }

int64_t plCounterFrequency(void) { return 1000000000; }

uint32_t plTickCount(void) { return (uint32_t)(plNanoseconds() / 1000000); }

/*
** The waits sleep: the thread is put to sleep until the monotonic clock
** reaches the end (an absolute end, so that a signal that wakes it early
** sleeps again for what is left), so a wait of seconds holds no core.
*/
static void plSleepNs(int64_t ns)
{
    if (ns <= 0) return;
    int64_t end = plNanoseconds() + ns;
    struct timespec at = {(time_t)(end / 1000000000), (long)(end % 1000000000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
    }
}

void plWaitMs(uint32_t ms) { plSleepNs((int64_t)ms * 1000000); }

void plWaitUs(uint32_t us) { plSleepNs((int64_t)us * 1000); }

/* The sleep between two reads of the tick count: half a tick. */
#define PL_TICK_POLL_NS 500000L

void plTickWaitMs(uint32_t ms)
{
    if (ms == 0) return;
    /* one tick more than asked: the first may end just after the start */
    uint32_t start = plTickCount();
    while ((uint32_t)(plTickCount() - start) <= ms) {
        struct timespec step = {0, PL_TICK_POLL_NS};
        nanosleep(&step, nullptr);
    }
}

void plTickWaitUs(uint32_t us)
{
    uint32_t ms = us / 1000 + (us % 1000 != 0);
    plTickWaitMs(ms < 2 ? 2 : ms);
}

bool plDelayWaits(plWaitFunc *waitMs, plWaitFunc *waitUs)
{
    bool highRes = plHasHighResCounter();
    *waitMs = highRes ? plWaitMs : plTickWaitMs;
    *waitUs = highRes ? plWaitUs : plTickWaitUs;
    return highRes;
}

/* SOURCE_DATE_EPOCH as a time, false when unset or no number. */
static bool plSourceDateEpoch(time_t *when)
{
    const char *text = getenv("SOURCE_DATE_EPOCH");
    if (text == nullptr || *text == '\0') return false;
    char *end = nullptr;
    errno = 0;
    long long value = strtoll(text, &end, 10);
    if (errno != 0 || *end != '\0' || value < 0) return false;
    *when = (time_t)value;
    return true;
}

void plStampTime(struct tm *out)
{
    time_t when;
    if (plSourceDateEpoch(&when)) {
        gmtime_r(&when, out);
        return;
    }
    when = time(nullptr);
    localtime_r(&when, out);
}

void plBuildTimeText(char *text, size_t size, const char *compiled)
{
    if (size == 0) return;
    time_t when;
    struct tm t;
    if (!plSourceDateEpoch(&when) || gmtime_r(&when, &t) == nullptr || strftime(text, size, "%b %e %Y %H:%M:%S", &t) == 0)
        snprintf(text, size, "%s", compiled);
}
