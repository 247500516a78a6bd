/*
** sqinit.h -- the sequencer's front door: the entry points that dispatch on
** the current part's family, the initialisation and cleanup of the
** shift-register families (family codes 1 to 6), the choice of the part's
** architecture file and the classification of links.
**
** The family code is read from dbPart at every call: 7 is the first family
** (fixed arrays), 1 to 6 the shift-register families (module Sequencer);
** any other ends the program with "<entry>: Unknown part family".
**
** sqDebug is the sequencer tool's integer option "Debug" (tool type 17), a
** bit mask: 0x1 pass and wires-section debug lines, 0x2 "sq.log", 0x4 and
** 0x40 "sqdump.log", 0x8 "sqlinks.log", 0x10 bit traces, 0x80 a sequencing
** run that leaves a link out ends, 0x100 ignored opportunistic multipath
** links logged, 0x200 consistency checks after a load, 0x1000 debug lines
** of the pass build and the checks.  sqBasePartType names the part's base
** part type for the sequencer's tables: the parts database's attribute
** "basePartType" of the part in group type "tool", group name "Sequencer",
** empty when it has none.
*/
#ifndef SQ_SQINIT_H
#define SQ_SQINIT_H

#include <cstdint>

#define SQ_BASE_PART_TYPE_SIZE 512 /* characters of sqBasePartType with its zero */
#define SQ_BIN_PATH_SIZE 512       /* characters of an architecture file's path with its zero */
#define SQ_PARALLEL_WORK 1008      /* entries of the parallel-path work array */

/*
** State of the current part, process-global.  sqDebug and sqBasePartType
** survive a cleanup; sqColumnShortSbit is none outside an initialisation;
** the sub-shift sets are SubShiftArray records of the module (4 slots on
** part types 8 to 13 and 17 to 21, 8 on family 1).
*/
extern uint32_t sqDebug;                              /* the Debug option's bits */
extern char sqBasePartType[SQ_BASE_PART_TYPE_SIZE];   /* base part type, "" when none */
extern uint32_t sqColumnShortSbit;                    /* next-to-last bit of the left-top shift */
extern uint32_t sqVppSubShiftSet;                     /* VPP sub-shift set of the supplies */
extern uint32_t sqGndSubShiftSet;                     /* GND sub-shift set */
extern uint32_t *sqParallelWork;                      /* parallel-path work array, null when none */
extern uint32_t sqSeqCounters[4];                     /* counters of the shift-register sequencer */
extern bool sqSupplyInUse[16];                        /* VPP A to H, GND A to H taken by the supplies */

/*
** Entry points.
**   sqInit: the first family's arrays, or sq2Init.
**   sqCleanUp: their release, or sq2CleanUp.
**   sqRestore, sqTestSequence: the family's restore and sequence test.
**   sqGenLinkSequence: on the first family dmCriticalLink(1), then while
**     the abort flag is clear and the last result 0 the legacy sequencer,
**     dmCriticalLink(2) and dmSeqLinkResistance, the last result; on the
**     others the shift-register sequencer's result.
*/
void sqInit(void);
void sqCleanUp(void);
void sqRestore(void);
uint8_t sqTestSequence(void);
int16_t sqGenLinkSequence(uint16_t option);

/*
** The shift-register families.
**   sq2Init: the file chosen (sqT2Init), the base part type, the .bin file
**     loaded ("sq2Init: Cannot load architecture %s", an error, when the
**     reader refuses it; followed by ": " and the system's reason when the
**     file cannot be opened at all), the debug checks and dumps, every link's
**     extension reset and classified, the supplies free, the column-short
**     bit, the sub-shift sets, the work array.
**   sq2CleanUp: the work array freed, the module ended, no column-short bit.
**   sqT2Init: the path of the part's .bin file into path (at least
**     SQ_BIN_PATH_SIZE characters): the settings folder, "/", the base name
**     and ".bin".  The base name is the part's BinFileName (sqDebug left
**     alone); else sqDebug is read and a part that needs a mapping (it can
**     hold a firm block, is one, or is one of eight named parts) takes the
**     value of key "<part>Base" in section "database" of the settings file,
**     followed one step further when that file does not open ("sqT2Init:
**     Can't find Bin File Mapping", an error, when a key is missing or holds
**     the settings folder itself); any other part its own name.
**   sqGetBasePartType: sqBasePartType read for dbPart.
**   sq2RunDebugChecks: the low 16 bits of sqDebug: 0x200 the consistency
**     checks, 0x40, 0x4 and 0x2 the dumps; sqDebug keeps those 16 bits.
**   getVertLeftTopShift: the shift with Id 4 (part types 8 to 13, 17 to
**     25, 27, 28), else on family 1 the shift named "ltv"; none when absent;
**     "getVertLeftTopShift: Unsupported part type" ends the program.
**   sqFindColumnShortSbit: sqColumnShortSbit set (none with fewer than two
**     bits).
**   sqInitSubShiftArrays: the two sets ("Unsupported Part type" ends the
**     program on other parts).
**   sqClassifyLink: IsPortLink when a route wire has a port, IsDefault when
**     it also starts on the design's VCC or GND net, or a master bundle is
**     "HROM", or a supply link touches an RVE, HLOGL or HLOUT bundle;
**     IsCross when the bundles lie in different corridors.  Flags are only
**     set.  "Link %s does not have two routes" ends the program.
**   sqClassifyLinks: every link in all-records order.
*/
void sq2Init(void);
void sq2CleanUp(void);
void sqT2Init(char *path);
void sqGetBasePartType(void);
void sq2RunDebugChecks(void);
uint32_t getVertLeftTopShift(void);
void sqFindColumnShortSbit(void);
void sqInitSubShiftArrays(void);
void sqClassifyLink(uint32_t link);
void sqClassifyLinks(void);

#endif /* SQ_SQINIT_H */
