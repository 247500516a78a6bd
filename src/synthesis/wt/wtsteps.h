/*
** wtsteps.h -- the mapping run and the steps that prepare its netlist.
**
** wtTechMap runs, in this order: dual-drive AND fragments marked; bogus
** don't-touch AND and M fragments (buffers onto select lines) ripped; the
** automatic pads; one gate per equation; observed symbols and the gates
** that feed pads, flip-flops and don't-touch fragments marked; the symbols'
** literal lists; the clean-up loop (stripping, constants, buffers, merging
** under "OVERNIGHT", simplification); roots by load; the packed covers of
** the don't-touch fragments (wtcell.h); combinational loops; the cover
** search of the roots (wtcover.h); and, unless the host aborted, the cells.
** It reads the logic optimizer's options "Debug" (into wtDebugFlags) and
** "Mode" at each run.  Inconsistencies end the program through utExit.
*/
#ifndef WT_WTSTEPS_H
#define WT_WTSTEPS_H

#include <cstdint>

#include "wt/wtobj.h"

/* Progress of the cover search: gates to cover and covered so far. */
extern uint16_t wtGatesToCover;
extern uint16_t wtGatesCovered;

/* True when the run got to its end, false after an abort (no cells). */
bool wtTechMap(void);

void wtAddSymLits(void);
void wtClearSymLits(void);
void mergeSyms(wtSym *survivor, wtSym *removed);
void checkFrags(void);

/* Port type classes of the steps. */
bool wtIsPadOrFFPortType(uint32_t type);   /* 2 to 18 */
bool wtIsInputPadOutputType(uint32_t type); /* 2, 6, 7, 8, 9 */

/* The gate of the symbol's first equation, or null. */
wtGate *wtSymGate(const wtSym *sym);
/* Mode option of the logic optimizer equals the text (without regard to case). */
bool wtModeIs(const char *mode);

#endif /* WT_WTSTEPS_H */
