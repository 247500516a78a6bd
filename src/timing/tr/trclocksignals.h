/*
** trclocksignals.h -- the timing report's "Clock Signal Information"
** section: one line per clock with its net, the master cell and gate that
** drive it, and its skew, the spread between the longest and the shortest
** clock path from the clock net to the register outputs it reaches.
**
** Skews are taken from the path report's two-decimal delay texts (scaled
** by "KFactor"), so that the printed skew is the difference of the
** printed delays.
*/
#ifndef TR_TRCLOCKSIGNALS_H
#define TR_TRCLOCKSIGNALS_H

#include <cstdint>

#define TR_NO_SKEW -1.0 /* fewer than two clock paths, or an empty list */

bool trWriteClockSignals(uint16_t file); /* the section; whether a clock line was written */
double trClockSkew(uint16_t clock);      /* ns as printed, TR_NO_SKEW without two paths */
double trListedDelaySpread(void);        /* first minus last selected delay of the current list */

#endif
