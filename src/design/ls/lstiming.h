/*
** lstiming.h -- the timing values of a chip file stored in the chip
** database: trails (delay arcs and setup and hold checks) between master
** ports, mode groups, the load and drive values of master ports, and the
** routed delays and slews of placed ports.  The two trail builders serve
** the technology-file reader too.
**
** Unate codes of a trail: 0 none, 1 inverting, 2 non-inverting; a check
** trail (setup and hold) has 3.  A trail builder given no master port
** builds nothing and returns db0Trail.
*/
#ifndef LS_LSTIMING_H
#define LS_LSTIMING_H

#include <cstdint>

#define LS_UNATE_NONE 0    /* no sense */
#define LS_UNATE_INV 1     /* inverting */
#define LS_UNATE_NONINV 2  /* non-inverting */
#define LS_UNATE_CHECK 3   /* a setup and hold check */

/* Trails and mode groups. */
uint32_t lsBuildTrail(uint16_t startMport, uint16_t stopMport, uint16_t unate, float rise, float fall);
uint32_t lsBuildSetupHoldTrail(uint16_t startMport, uint16_t stopMport, float setupRise, float setupFall,
                               float setupZeroRise, float setupZeroFall, float hold);
uint32_t laModeGroup(const char *groupName, const char *vectorName, uint8_t value, uint16_t mcell);

/* Master-port and port values; a none record is left alone. */
void laMportLoad(uint16_t mport, float cap, float threshold, float riseSlew, float fallSlew);
void laMportDrive(uint16_t mport, float res1Rise, float res1Fall, float rampRise, float rampFall, float srampRise,
                  float srampFall, float shiftRise, float shiftFall, float extraRise, float extraFall);
void laPortDelay(uint32_t port, float rise, float fall);
void laPortSlew(uint32_t port, float rise, float fall);  /* records a delay-modeler run */

/*
** Port timing of an embedded block's timing model.  Its values are scaled:
** each is divided by the root's DelayFactor and by the model's scale, k
** factor x expected frequency / frequency (laSetTimingScale).
**   laSetupHoldArc (input pin, related pin, timing type): "setup_falling"
**     is ignored; "hold_rising" and "hold_falling" raise the pin's Hold to
**     the larger value (fall when equal); "setup_rising" raises SetupRise
**     and SetupFall; both make the related pin the pin's clock.  Any other
**     type raises the rise and fall of the trail from the pin to the
**     related pin, or builds it non-inverting.
**   laMergeTrail (related pin, output pin): the same for the trail from
**     the related pin to the output pin; a new trail from a clock pad or
**     clock input (master-port types 1 and 7) makes it the output's clock.
**   laStripQuotes: the text less one leading and one trailing '"'.
*/
void laSetTimingScale(float kFactor, float expectedFreq, float freq);
void laMportCap(uint16_t mport, float cap);
void laSetupHoldArc(uint16_t pin, uint16_t related, const char *timingType, float rise, float fall);
void laMergeTrail(uint16_t start, uint16_t stop, const char *timingType, float rise, float fall, float riseRes,
                  float fallRes);
const char *laStripQuotes(char *text);

#endif /* LS_LSTIMING_H */
