/*
** sqcheck.h -- consistency checks of a loaded programming architecture.
**
** Run after a load when the sequencer's Debug option has SQ_DEBUG_CHECKS
** (sqarch.h).  They look for passes without lines, wires with the wrong
** number of passes, and pairs of passes that would share a sub-shift or a
** gate line across neighbouring bundles.  A finding is an error of the
** utility layer (it unwinds, so the first one ends the run); a bundle pair
** of the same orientation with different wire counts is a warning; the
** rest are debug lines (SQ_DEBUG_BUILD).
*/
#ifndef SQ_SQCHECK_H
#define SQ_SQCHECK_H

#include <cstdint>

/*
** The checks, in the order sqRunArchitectureChecks runs them when the bit
** is set in sqDebug.
**   sqCheckWiresWithoutPasses: "SQ0032: Wire %s has no passes".
**   sqCheckPassCounts: SQ0040, one pass a wire (two on express and quad
**     wires inside the array, none counted on HSCK/VSCK).
**   sqCheckPassLines: SQ0033, SQ0034, SQ0036 (drain line, gate, wire).
**   sqCheckAdjacentPasses: sq2Check of the passes of adjacent bundles
**     (SQ0037 for two drains in one sub-shift), SQ0038 for one wire in two.
**   sqCheckCommonGateSbits, sqCheckAdjacentBundleLines, sqListNonProgPasses:
**     debug lines; the warning "Mismatched pass adj bundles".
**   sq2Check: the pair test of the current part's family ("sq2Check:
**     Unknown family" ends the program outside 1 to 7).
*/
void sqRunArchitectureChecks(void);
void sqCheckWiresWithoutPasses(void);
void sqCheckPassCounts(void);
void sqCheckPassLines(void);
void sqCheckAdjacentPasses(void);
void sqCheckCommonGateSbits(void);
void sqCheckAdjacentBundleLines(void);
void sqListNonProgPasses(void);
void sq2Check(uint32_t pass1, uint32_t pass2);

#endif /* SQ_SQCHECK_H */
