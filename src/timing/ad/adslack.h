/*
** adslack.h -- arrival, departure and slack of the arrival/departure
** module: the calculation the logic optimizer runs after every
** adInitConstraints.
**
** Arrivals are the longest delays from the start points, departures the
** longest to the stop points, per time object; every clock keeps the
** longest path seen from either side, both sides must agree, a clock
** without a user period takes its longest path as period, and every port
** gets Slack, Critical and Ignore.
*/
#ifndef AD_ADSLACK_H
#define AD_ADSLACK_H

#include <cstdint>

/* A port without a meaningful slack. */
#define AD_NO_SLACK 10000.0f

/*
** adTimingDrivenCalc: the whole calculation; the ini key "debug" of
**   "arrival departure" (or debug bit 0) dumps the time objects after it.
** adComputeArrival / adComputeDeparture: one port, its neighbours first.
** adCheckPath: both sides of every clock agree ("adCheckPath: maxArrPath
**   != maxDepPath" ends the run), then the derived periods.
** adComputeSlacks: Slack, Critical and Ignore of every port.
** adDumpTimeObjs: every time object in the debug log.
*/
void adTimingDrivenCalc(void);
void adComputeArrival(uint32_t port);
void adComputeDeparture(uint32_t port);
void adCheckPath(void);
void adComputeSlacks(void);
void adDumpTimeObjs(void);

#endif /* AD_ADSLACK_H */
