/*
** sqinit.h -- the shift-register sequencer's settings for the current part.
**
** sqDebug is the sequencer tool's integer option "Debug" (tool type 17), a
** bit mask read when an architecture is loaded: 0x1 pass and wires-section
** debug lines, 0x2 "sq.log", 0x4 and 0x40 "sqdump.log", 0x8 "sqlinks.log",
** 0x10 bit traces, 0x80 a sequencing run that leaves a link out ends,
** 0x100 ignored opportunistic multipath links logged, 0x200 consistency
** checks after a load, 0x1000 debug lines of the pass build and the checks.
** sqBasePartType names the part's base part type for the sequencer's
** tables: the parts database's attribute "basePartType" of the part in
** group type "tool", group name "Sequencer", empty when it has none.
*/
#ifndef SQ_SQINIT_H
#define SQ_SQINIT_H

#include <cstdint>

#define SQ_BASE_PART_TYPE_SIZE 512 /* characters of sqBasePartType with its zero */

/* Settings of the current part; process-global, kept across a cleanup. */
extern uint32_t sqDebug;                              /* the Debug option's bits */
extern char sqBasePartType[SQ_BASE_PART_TYPE_SIZE];   /* base part type, "" when none */

/* sqBasePartType emptied, then read from the parts database for dbPart. */
void sqGetBasePartType(void);

#endif /* SQ_SQINIT_H */
