/*
** euzebarea.h -- the automatic choice of the cells of a new embedded block.
**
** The block's IO pads are chosen beforehand (marked into the area and kept
** as ZebUI.ZebArea records of type BIDIR); the selection adds the logic,
** RAM, PLL and arithmetic (MULVANE) cells near them in two passes: a first
** area sized from the design's gates, a run of the logic optimizer, and a
** final area sized from the cells the optimized design uses inside the
** first one, with the margin "AutoSelection" (percent, section "FirmZeb"
** of the design tool's torbel.ini) on the logic cells.  The result stands
** as one-cell ZebUI.ZebArea records and as the chip database's areas.
**
** Inside the area a cell's BlankZone is clear (the area marking clears it
** in design mode); a cell outside is free to be taken.  Quadrants are the
** chip database's (dbgCellQuadrant, 0 to 3).  Master-cell types: LOGIC 1,
** BIDIR 2, RAM 10, PLL 22, MULVANE 27, PLL2 36.
*/
#ifndef EU_EUZEBAREA_H
#define EU_EUZEBAREA_H

#include <cstdint>

#define EU_QUADRANT_NONE (-1) /* no quadrant qualifies */

/*
** The need counts of a marking pass, one per kind of cell taken, and the
** cursor of the row-by-row logic search (row and column from 1).
*/
struct euAreaNeed {
    uint32_t Logic;   /* LOGIC cells */
    uint32_t Ram;     /* RAM cells */
    uint32_t Pll;     /* PLL and PLL2 cells */
    uint32_t Mulvane; /* arithmetic cells */
};
extern euAreaNeed euAreaNeeds;
extern uint32_t euLogicCursorRow, euLogicCursorCol;

/*
** The selection.
**   euSelectZebArea: true when an area was selected.  Pads in diagonally
**     opposite quadrants ("Invalid I/O Cells selection in Zeb Area"), no
**     pad in the area ("BIDIR Cells not selected in Zeb Area") and a failed
**     optimizer run end it with the marks cleared, the optimizer undone and
**     false; so does a no to the question asked when an area exists.
**   euZebAreaSelected: a ZebUI.ZebArea of type LOGIC, RAM, PLL, PLL2 or
**     MULVANE exists.
*/
bool euSelectZebArea(void);
bool euZebAreaSelected(void);

/*
** Its steps.
**   euClearAreaMarks: every LOGIC, RAM, PLL, PLL2 or MULVANE cell inside
**     the area unmarked (a PLL with its whole group); the pads stay.
**   euDeleteCellAreas: every ZebUI.ZebArea not of type BIDIR destroyed.
**   euCountDesignGates: the needs from the gates not user-fixed.
**   euSelectAreaCells: the two fullest quadrants of the pads inside the
**     area, then the cells of each kind marked near them.
**   euRunLogicOptimizer: the optimizer; a failure unwinds silently.
**   euCountAreaCells: the needs from the used cells inside the area, the
**     logic need with the margin ("Auto selection value exceeds the
**     maximum logic cells" and the setting reset to "0" when it would pass
**     the part's logic cells).
**   euCollectAreaCells: a ZebUI.ZebArea for each cell inside the area (a
**     PLL's names its group's clock pad).
**   euBuildAreas: the chip database's areas from the ZebUI.ZebArea records.
*/
void euClearAreaMarks(void);
void euDeleteCellAreas(void);
void euCountDesignGates(void);
void euSelectAreaCells(void);
void euRunLogicOptimizer(void);
void euCountAreaCells(void);
void euCollectAreaCells(void);
void euBuildAreas(void);

/*
** Supporting operations.
**   euTakeFullestQuadrant: among the quadrants with a count above 0 not
**     taken yet, the one with the largest count (the lower number on a
**     tie), marked taken; EU_QUADRANT_NONE when none qualifies.
**   euMarkAreaCells: as many cells of the type as its need, each found
**     and marked, until none is found.
**   euFindAreaCell: the first free cell of a type other than LOGIC: a PLL
**     holding a gate in any quadrant, any other in q1 or q2 holding no
**     user-fixed gate; none.
**   euFindLogicCellFromBottom, euFindLogicCellByColumns,
**   euFindLogicCellByRows: the three orders of the logic search over the
**     part's grid (rows from the bottom down to the middle; columns from
**     the right, each from row 1; rows from the cursor on).
**   euCellHasFixedGate: a gate of the cell is user-fixed.
**   euPartIsMips2: the part's type is 28.
**   euLogicCellCount: NumLRow x NumLCol.
**   euqPLLGroupClockPadCell: the first PLL clock pad of the cell's PLL
**     group; none.
*/
int32_t euTakeFullestQuadrant(const uint32_t counts[4], bool taken[4]);
void euMarkAreaCells(uint32_t mcellType, int32_t q1, int32_t q2);
uint16_t euFindAreaCell(uint32_t mcellType, int32_t q1, int32_t q2);
uint16_t euFindLogicCellFromBottom(int32_t q1, int32_t q2);
uint16_t euFindLogicCellByColumns(int32_t q1, int32_t q2);
uint16_t euFindLogicCellByRows(int32_t q1, int32_t q2);
bool euCellHasFixedGate(uint16_t cell);
bool euPartIsMips2(void);
uint32_t euLogicCellCount(void);
uint16_t euqPLLGroupClockPadCell(uint16_t cell);

#endif /* EU_EUZEBAREA_H */
