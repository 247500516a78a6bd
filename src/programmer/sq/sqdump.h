/*
** sqdump.h -- text dumps of a loaded programming architecture and of a
** link sequence, for checking a part's architecture file or a sequence by
** hand.  Every file lands in the current folder under its bare name; the
** files written whole ("w") replace an earlier one only once complete.
**
** Debug bits (sqDebug): 0x2 sq.log, 0x4 sqdump.log (sbits and passes), 0x40
** sqdump.log (shift wires; run first, so 0x4 replaces it), 0x8 sqlinks.log
** (0x40 adds the detail of each set).  sq.log and regions.txt that cannot
** be opened raise "SQ0043: ..."; the other dump files are then skipped.
*/
#ifndef SQ_SQDUMP_H
#define SQ_SQDUMP_H

#include <cstdint>

#include "sq/sqregion.h"

/*
** Names.  sqSupplyName: 0 "NONE", 1 to 4 "VPPA" to "VPPD", 9 to 12 "GNDA" to
** "GNDD", any other "UNKNOWN" (one shared buffer).
*/
const char *sqSupplyName(uint32_t value);

/*
** Architecture dumps.
**   sqDumpShifts: "sq.log": the shifts with their master groups and passes,
**     then the signature bits of columns 0 to NumLCol ("SQ0042: The
**     signature bit %d in Col %d does not exist" for an empty slot, slot 0
**     included).
**   sqDumpSbits: "sqdump.log": each shift's sbits, a drain's passes.
**   sqDumpShiftWires: "sqdump.log": shifts by Id, each sbit's wires four to
**     a line; an Id without a shift is skipped.
**   sqDumpGates: "sqgates.log": every pass.
*/
void sqDumpShifts(void);
void sqDumpSbits(void);
void sqDumpShiftWires(void);
void sqDumpGates(void);

/*
** Sequence dumps.
**   sqDumpSequencedLinks: "sqlinks.log": each set of the list.
**   sqDumpLinkBits: the set of the link: its bits, per shift the BU and TD
**     supplies and the set bits (bits and supplies left as set).
**   sqDumpLinkBitsFile: the same into the named file, appended or replaced.
**   sqDumpLinkSbit: the gate and drain sbits of the link's wires in the log
**     ("sqDumpLinkSbit: No parent wire for wire." ends the program).
**   getSbitIndex: the sbit's position in the shift's chain ("getSbitIndex:
**     Unexpected end of loop" ends the program when absent).
**   dumpRegions: "regions.txt": each region list, cross links or others.
**   sqDumpLinkList: appends the titled list to "dipita.txt" ("sq2list:
**     Cannot open file dipita.txt", an error, when it cannot be opened).
*/
void sqDumpSequencedLinks(const SqLinkList &list);
void sqDumpLinkBits(uint16_t file, uint32_t link);
void sqDumpLinkBitsFile(const char *fileName, uint32_t link, bool append);
void sqDumpLinkSbit(uint32_t link);
uint16_t getSbitIndex(uint32_t sbit, uint32_t shift);
void dumpRegions(bool crossOnly, bool nonCrossOnly);
void sqDumpLinkList(const char *title, const SqLinkList &list);

#endif /* SQ_SQDUMP_H */
