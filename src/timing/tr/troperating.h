/*
** troperating.h -- the timing report's "Operating Conditions" section:
** the device, the operating range, corner, supply voltage and temperature
** of the delay model, the speed grade and the process, voltage and
** temperature K-factors whose product scales every delay.
**
** The values come from the delay modeler's options "Mode", "Corner",
** "LowPower" and "SpeedGrade" and the chip database's corner tables; the
** option texts are printed as typed.  A speed grade that is not found
** falls back to grade "0"; without that one the section ends after the
** temperature.
*/
#ifndef TR_TROPERATING_H
#define TR_TROPERATING_H

#include <cstdint>

uint32_t trOperatingMode(const char *text); /* "commercial" 0, "industrial" 1, "military" 2 (any case), else 3 */
uint32_t trCornerOf(const char *text);      /* "best" 0, "nominal" 1, else 2 (the worst) */
void trWriteOperatingConditions(uint16_t file);

#endif
