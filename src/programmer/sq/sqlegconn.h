/*
** sqlegconn.h -- the first family's connectivity checks: whether the two
** sides of a link (or the eight sides of a multi-bit set of up to four
** links) are apart in the current programming state, whether a side runs
** beside another in more than one place, whether each side of a pass link
** reaches a source of power, and the display marks of a set's sides.
**
** A side is every wire reached from the link's route through links marked
** programmed and through passes whose gate sbit is selected in the current
** pattern.  The checks flood over the wires with an explicit stack and
** clear every work mark they set before they return; they share process
** state and must not run nested.
*/
#ifndef SQ_SQLEGCONN_H
#define SQ_SQLEGCONN_H

#include <cstdint>

/*
** Checks.  Link ids of a set may be none (SQL_NONE) for the last three.
**   checkLinkIsolation: true when the link's sides are apart and, unless
**     skipAdjacency, the second side runs beside the first in fewer than two
**     places.
**   checkLinkSetIsolation: true when no side of the set reaches another and,
**     unless skipAdjacency, every side runs beside the others in fewer than
**     two places.
**   checkLinkPowerSources: true when neither side reaches power through a
**     wire next to a pass sharing the link's pass bit; error "SQ0055: ..."
**     (first side) or "SQ0056: ..." (second side) when a side reaches no
**     power at all.
**   markLinkSetWires: Wire.Mark of every chip-database wire: the number 1
**     to 8 of the side it belongs to, 0 for none.
**   checkLinkReach: marks the link programmed (it stays so) and floods its
**     first side, every wire of which must be joined to the marked wire of
**     each bundle beside it that carries a mark.
*/
bool checkLinkIsolation(uint32_t link, bool skipAdjacency);
bool checkLinkSetIsolation(uint32_t l0, uint32_t l1, uint32_t l2, uint32_t l3, bool skipAdjacency);
bool checkLinkPowerSources(uint32_t link);
void markLinkSetWires(uint32_t l0, uint32_t l1, uint32_t l2, uint32_t l3);
bool checkLinkReach(uint32_t link);

/*
** Array accessors of the checks.
**   sqlWireAfter: the PostWire of the wire's PostPass, none off the passes.
**   sqlPassIsEnabled: the pass exists and its gate sbit is selected.
**   sqlWireIsPowered: the wire's pre or post sbit exists and is selected.
**   sqlLinkSkipPass: for a pass link the pass it bridges, which the floods
**     must not cross; none for any other link.
*/
uint32_t sqlWireAfter(uint32_t wire);
bool sqlPassIsEnabled(uint16_t pass);
bool sqlWireIsPowered(uint32_t wire);
uint16_t sqlLinkSkipPass(uint32_t link);

#endif /* SQ_SQLEGCONN_H */
