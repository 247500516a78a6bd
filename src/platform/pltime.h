/*
** pltime.h -- counters for delays and time estimates.
**
** A monotonic high-resolution counter with its frequency (ticks per
** second) and a millisecond tick count, both from the monotonic clock.
*/
#ifndef PLATFORM_PLTIME_H
#define PLATFORM_PLTIME_H

#include <cstdint>

/* False when the system has no high-resolution counter. */
bool plHasHighResCounter(void);
int64_t plCounter(void);
int64_t plCounterFrequency(void);
/* Milliseconds since an arbitrary start, wrapping at 2^32. */
uint32_t plTickCount(void);
/* Busy waits on the counter (at least the time asked). */
void plBusyWaitMs(uint32_t ms);
void plBusyWaitUs(uint32_t us);

#endif /* PLATFORM_PLTIME_H */
