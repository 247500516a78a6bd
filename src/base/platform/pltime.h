/*
** pltime.h -- counters for delays and time estimates.
**
** A monotonic high-resolution counter with its frequency (ticks per
** second) and a millisecond tick count, both from the monotonic clock.
*/
#ifndef PLATFORM_PLTIME_H
#define PLATFORM_PLTIME_H

#include <cstddef>
#include <cstdint>
#include <ctime>

/* False when the system has no high-resolution counter. */
bool plHasHighResCounter(void);
int64_t plCounter(void);
int64_t plCounterFrequency(void);
/* Milliseconds since an arbitrary start, wrapping at 2^32. */
uint32_t plTickCount(void);
/* Waits on the counter (at least the time asked); the thread sleeps. */
void plWaitMs(uint32_t ms);
void plWaitUs(uint32_t us);
/* Waits on the tick count, for a system without the counter: at least the
   time asked, a microsecond wait lasting at least 2 ms; the thread sleeps
   between two reads of the tick count. */
void plTickWaitMs(uint32_t ms);
void plTickWaitUs(uint32_t us);

/*
** The delay hooks every host installs in the hook table's two delay slots
** (milliseconds, microseconds): the counter's waits, or the tick
** count's when the system has no high-resolution counter, and then the
** result is false (the host warns that programming will be slower).
*/
typedef void (*plWaitFunc)(uint32_t amount);
bool plDelayWaits(plWaitFunc *waitMs, plWaitFunc *waitUs);

/*
** Dates the program stamps into the files it builds.  A build that sets
** SOURCE_DATE_EPOCH (whole seconds since 1970, read as UTC) gets that time
** in place of the clock, so that two builds of one source give equal
** bytes; a value that is no number is ignored.  plStampTime: that time,
** else the local time now.  plBuildTimeText: that time as the compiler
** writes its own date and time ("Mmm dd yyyy hh:mm:ss"), else the text
** given (the program's own __DATE__ " " __TIME__), cut at size.
*/
void plStampTime(struct tm *out);
void plBuildTimeText(char *text, size_t size, const char *compiled);

#endif /* PLATFORM_PLTIME_H */
