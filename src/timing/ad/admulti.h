/*
** admulti.h -- multi-cycle paths of the arrival/departure module (placer
** mode with the ini key "MultiCycle" of "placer"): every start/stop net
** pair of the graph listed as an ADPath, the pairs of the multi-cycle
** constraints given their cycle counts, and the ports on such a path moved
** from their clock to a derived clock of that many cycles.
*/
#ifndef AD_ADMULTI_H
#define AD_ADMULTI_H

#include <cstdint>

/*
** adApplyMultiCycle: path pairs, cycles, then the ports moved.
** adDropSingleCycleObjs: the objects of clocks neither user-defined,
**   derived nor multi-cycle, without a constraint, destroyed.
** adGetDerivedClock: the clock derived from the clock for the cycles,
**   made when there is none yet.
*/
void adApplyMultiCycle(void);
void adDropSingleCycleObjs(void);
uint16_t adGetDerivedClock(uint16_t clock, uint16_t cycles);

#endif /* AD_ADMULTI_H */
