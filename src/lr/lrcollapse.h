/*
** lrcollapse.h -- collapsing blocks into their fanouts: the per-net
** function comparison that expands a net's function through the nets that
** were collapsed or buffered.
*/
#ifndef LR_LRCOLLAPSE_H
#define LR_LRCOLLAPSE_H

#include <cstdint>

/*
** The function-unchanged override: 0 until logic-level minimization sets
** it (and leaves it set); while it is set every net counts as unchanged.
** The driver clears it when a run starts.
*/
extern uint16_t lrEquUnchangedOverride;

/*
** lrtNetEquUnchanged: true when the override is set, or when the net's
** current equation, expanded through current equations and read over the
** signals the nets carry, equals its reference equation expanded through
** reference equations (literal phases aligned to it).  The expansions
** stop at flip-flop outputs, at visible nets (Net Flags 0x400) unless the
** net is a buffer (its current equation one plain literal), and at the
** nets already being expanded.  A net without both equations is unchanged
** only when it has neither.
*/
bool lrtNetEquUnchanged(uint32_t net);

#endif /* LR_LRCOLLAPSE_H */
