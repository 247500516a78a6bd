/*
** lszebarea.h -- embedded-block areas: rectangles of cells reserved for a
** firm block (ZebArea records), marked in the cells' BlankZone flags.
**
** An area runs from one corner cell to the other by name: each name is a
** prefix of letters and a row number ("Y5", "AB5"; for bidirectional pads,
** type 2, the names of their package pins).  Prefixes run from the first to
** the last as column names do (Z is followed by AA), rows from the lower
** number to the higher.  RAM (10) and arithmetic-cell (27) areas take one
** row; a PLL area (22, 36) of one cell takes its whole PLL group.
*/
#ifndef LS_LSZEBAREA_H
#define LS_LSZEBAREA_H

#include <cstdint>

/*
** fwMarkZebAreaCells writes the value (inverted while the root is in design
** mode) into BlankZone of every cell of the area; false, with a warning,
** when the area is refused.  fwBuildZebArea marks with 1 and records the
** area: its id, or -1 for a duplicate (logged) or a refused area.
** fwClearZebAreas unmarks every area and destroys its record.
*/
bool fwMarkZebAreaCells(uint32_t mcellType, uint16_t beginCell, uint16_t endCell, uint8_t value);
int32_t fwBuildZebArea(uint32_t mcellType, uint16_t beginCell, uint16_t endCell);
void fwClearZebAreas(void);

#endif /* LS_LSZEBAREA_H */
