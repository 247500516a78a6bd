/*
** sqpath.h -- the parallel-path check of the shift-register sequencer: a
** flood over the wires that conduct under the present programming state
** (Blown links, passes whose gate sbit Value is 1, non-programming passes
** likewise, hard connections to parent and stub wires), with marks that
** tell the networks of the routes of a set apart.
**
** Marks: in a set the routes are listed route 1 and route 2 of the main
** link, then of each partner in order; the route at position i carries
** mark i + 1 (marks 1 to 8 for four links).  Bit 16 of Wire.Mark is the
** replay check's own.  Every check ends with the marks, Traversed and
** IsInList cleared and the bundles' counters 0.
*/
#ifndef SQ_SQPATH_H
#define SQ_SQPATH_H

#include <cstdint>

#define SQ_NUM_MARKS 8 /* marks of a set of four links */

/*
** Checks.  A failed check is a result, not an error.
**   sqCheckLinkPath: the link's two sides are not already joined and the
**     second side's network meets fewer than two mark-1 wires next to it.
**   sqCheckMultiLinkPath: the n partners (0 to 3) and the link: no route's
**     network reaches another's, and no network runs next to wires of two
**     other marks ("Link %s does not exist" ends the program for a none).
**   sqCheckParallelPath: replay of the design's sequence after the set of
**     the link: false when it ran through (warning "Link %s programming
**     creates parallel path" per failing set), true when an error ("SQ0049:
**     ...", "SQ0050: ...") unwound into it.
*/
bool sqCheckLinkPath(uint32_t link);
bool sqCheckMultiLinkPath(uint32_t link, const uint32_t *partners, uint16_t n);
bool sqCheckParallelPath(uint32_t link);

/*
** The flood and its state.
**   traverseWire: depth first; false as soon as a visit refuses a wire.
**   markWire: the marking visit ("markWire: Wire with two marks" ends the
**     program).
**   clearMarks: every visited wire and marked bundle reset, lists empty.
*/
typedef bool (*sqVisitFunc)(uint32_t wire);
bool traverseWire(uint32_t wire, sqVisitFunc visit);
bool markWire(uint32_t wire);
void clearMarks(void);

#endif /* SQ_SQPATH_H */
