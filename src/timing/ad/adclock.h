/*
** adclock.h -- clocks and time objects of the arrival/departure module:
** the constraint setup that ends adInitConstraints (user clocks,
** unconstrained or virtual-clock timing), the clock walk toports, the
** registers' starting times, the pad times of the IO constraints and the
** pin-to-pin objects, and the release of the clocks the module made.
*/
#ifndef AD_ADCLOCK_H
#define AD_ADCLOCK_H

#include <cstdint>
#include <vector>

#define AD_TOOL_DELAY_MODELER 7 /* tool type holding "KFactor" */

/* The K factor of the delay modeler, read at every use. */
float adKFactor(void);
/* Period of a clock: base Period x BaseMultiple (0.0 without a base clock). */
float adClockPeriod(uint16_t clock);

/*
** Setup.
**   adSetupConstraints: the flags, the K factor, the unconstrained or the
**     user-clock setup and the pin-to-pin setup, the register outputs.
**   attachUnique: the port's object of the pair, or a new one on it.
**   toports: the clock spread from the ADNet's ports, forward or backward.
**   adGetClockToQDelay: the clock-to-output delay of a register output.
*/
void adSetupConstraints(void);
uint32_t attachUnique(uint32_t port, uint16_t clock, uint16_t p2p);
void toports(uint16_t clock, uint32_t net, bool forward);
float adGetClockToQDelay(uint32_t port, bool hardWired);
float adGetClockToQTrailDelay(uint32_t port, bool hardWired);

/*
** IO and pin-to-pin.
**   adPadAdjustment: the pad adjustment A (clock pad and clock-to-out
**     trails plus 0.5).
**   adSetClockPadTimes / adSetFreqConstPadTimes: given arrivals of the
**     input pads and departures of the output pads.
**   adSetupPinToPin: (none, constraint) objects from the sources along
**     the paths to the destinations.
*/
float adPadAdjustment(void);
void adSetClockPadTimes(void);
void adSetFreqConstPadTimes(void);
void adSetupPinToPin(void);

/*
** Clocks the module made.
**   adDeleteVirtualClock: the virtual clock and its base clock released.
**   adFreeDerivedBaseClocks: the base clocks of clocks not user-defined.
**   adFreeDerivedClocks: every clock with OrigClock set.
*/
void adDeleteVirtualClock(void);

/*
** Time objects kept (see adclock.cpp).
**   adKeepTimes: after a whole constraint setup, what it made kept when
**     the conditions hold and the two spreads give it.
**   adUpdateKeptTimes: the kept objects brought up to date over what the
**     ports touched (changed, or whose trail lists changed) and gone can
**     reach; false when the whole setup must run.
**   adForgetKeptTimes: nothing kept.
*/
void adKeepTimes(void);
bool adUpdateKeptTimes(const std::vector<uint32_t> &touched, const std::vector<uint32_t> &gone);
void adForgetKeptTimes(void);
void adFreeDerivedBaseClocks(void);
void adFreeDerivedClocks(void);

#endif /* AD_ADCLOCK_H */
