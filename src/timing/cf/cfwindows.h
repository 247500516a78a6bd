/*
** cfwindows.h -- placement windows and modules: the logic-cell
** coordinates windows are made of, the checks of a window statement, the
** overlaps between windows, and window queries.
**
** A module (the gates whose names begin with its name, or every gate for
** "ALLGATES") is kept inside a window, a rectangle of logic-cell positions
** between two corner cells (Wind: corners as written, X1 <= X2, Y1 <= Y2
** inclusive, Size positions).  Two modules over the same rectangle share
** one window.  Every pair of windows that overlap (sharing an edge counts)
** has an OverLappedArea with their intersection.
*/
#ifndef CF_CFWINDOWS_H
#define CF_CFWINDOWS_H

#include <cstdint>

/* The names that stand for every gate of the design. */
#define CF_ALL_GATES "ALLGATES"
#define CF_ALL_GATES_LOWER "allgates"

/*
** Coordinates of a logic cell: families 1 to 6 from the horizontal bundle
** its first wired port lies on (X its StartIndex, Y its channel's Number
** halved); family 7 from its Index over the part's logic columns (from 1).
** A cell that is not a logic cell, or another family, ends the program.
*/
uint8_t cfGetLogicCellX(uint16_t cell);
uint8_t cfGetLogicCellY(uint16_t cell);

/*
** Checks of a window statement (utility warnings).
**   cfCheckWindow: both names are logic cells and the rectangle lies
**     within the part's channels.
**   cfCheckModule: "ALLGATES" or a prefix of some gate's name, and no
**     module of that name yet.
**   cfGateHasPrefix: the gate's name begins with the name (with case).
*/
bool cfCheckWindow(uint32_t cell1Sym, uint32_t cell2Sym);
bool cfCheckModule(uint32_t moduleSym);
bool cfGateHasPrefix(uint16_t gate, uint32_t nameSym);

/*
** Windows.
**   cfFindWindow: the first window whose rectangle is that of the corners
**     (the module is not consulted); none.
**   cfAddOverlappedAreas: an OverLappedArea for every other window the
**     window overlaps.
**   cfRectOverlapsWindow: the rectangles share a position, unless equal.
*/
uint32_t cfFindWindow(uint32_t moduleSym, uint32_t cell1Sym, uint32_t cell2Sym);
void cfAddOverlappedAreas(uint32_t wind);
bool cfRectOverlapsWindow(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint32_t wind);

/* Queries: inclusive bounds. */
bool cfCellInWindow(uint16_t cell, uint32_t wind);
bool cfCellInOverlappedArea(uint16_t cell);
bool cfAreaInWindow(uint32_t area, uint32_t wind);

/*
** Checks the reader does not make (level 2 warnings).
**   cfWindowOverlapsExisting: the corners' rectangle overlaps a window.
**   cfWindowMakesThreeOverlap: some logic cell would lie in three windows.
*/
bool cfWindowOverlapsExisting(uint32_t cell1Sym, uint32_t cell2Sym);
bool cfWindowMakesThreeOverlap(uint32_t cell1Sym, uint32_t cell2Sym);

/* A listing of every module and its window (debug and status lines). */
void cfLogModuleWindows(void);

/* The rectangle of two corner cells. */
void cfCornerRect(uint16_t cell1, uint16_t cell2, uint8_t *x1, uint8_t *y1, uint8_t *x2, uint8_t *y2);

#endif /* CF_CFWINDOWS_H */
