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

#endif /* LS_LSTIMING_H */
