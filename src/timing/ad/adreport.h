/*
** adreport.h -- reports and checks of the arrival/departure module: the
** critical path of every clock appended to "<design>.arr" and
** "<design>.dep", path listings and totals, the trail dump, the
** time-object check, the strict clock flags and the setup time of a
** register input.
*/
#ifndef AD_ADREPORT_H
#define AD_ADREPORT_H

#include <cstdint>

/*
** adWriteCriticalPaths: per clock the stop point of the longest arrival
**   total to ".arr" and the start point of the longest departure total to
**   ".dep", each file's earlier text kept; "admisc: Error opening file %s,
**   check permissions" when a file cannot be written.
** adListArrivalPath / adListDeparturePath: "Net %s\tSlack %g" lines of the
**   worst path through the port, from its start (to its stop).
** adGetArrivalTotal / adGetDepartureTotal: the port's worst total for the
**   clock.
*/
void adWriteCriticalPaths(double t);
void adListArrivalPath(uint32_t port, uint16_t clock, uint16_t file);
void adListDeparturePath(uint32_t port, uint16_t clock, uint16_t file);
float adGetArrivalTotal(uint32_t port, uint16_t clock);
float adGetDepartureTotal(uint32_t port, uint16_t clock);

/*
** adDumpTrails: every trail with its ports' first objects (debug bit 0).
** adCheckTimeObjs: warnings for objects without reference, ports with two
**   or more objects and ports off the supply nets with none.
** adSetClockFlagsStrict: has-user-clocks, every user clock with a base
**   clock and a non-zero period.
** adGetSetupDelay: setup time of a register or RAM input; 0.0 for others.
** adIsSetResetInput: a set/reset input.
*/
void adDumpTrails(void);
void adCheckTimeObjs(void);
void adSetClockFlagsStrict(void);
float adGetSetupDelay(uint32_t port);
bool adIsSetResetInput(uint32_t port);

#endif /* AD_ADREPORT_H */
