/*
** dbrotate.h -- rotated and mirrored views of master-cell symbols.
**
** A master cell's view (Vmcell) is drawn from view ports (Vmport) and
** fragments (Vmfrag), each a list of segments (Vmseg) of type 0 text,
** 1 arrow, 2 rectangle, 3 circle, 4 arc or 5 line.  Device data give each
** view in its base orientation (Rotate 0, not mirrored); another
** orientation is built once from the base view and kept beside it.
**
** Orientation code o = Rotate (quarter turns, 0-3) + 4 when mirrored.
** A point (x, y) of a box W wide and H high becomes:
**   0 (x, y)      1 (H-y, x)    2 (W-x, H-y)   3 (y, W-x)
**   4 (W-x, y)    5 (y, x)      6 (x, H-y)     7 (H-y, W-x)
** Ports move within the base view's box; segments within their fragment's
** own extents (dbgVmfragMaxX/Y); a fragment's offset is the smaller, per
** axis and compared as unsigned 16-bit values, of its two transformed
** corners in the view's box.  Text justification follows the orientation
** (horizontal 0 centred, 1, 2; vertical 0 centred, 3, 4).
**
** Failures are fatal exits: "Unknown vmcell" (no base view), "Unknown
** Vmsegment type", and the assertion "dbtMcellExists(mcell)".
*/
#ifndef DB_DBROTATE_H
#define DB_DBROTATE_H

#include <cstdint>

/* Segment types of Vmseg.Type. */
#define DB_VMSEG_TEXT 0
#define DB_VMSEG_ARROW 1
#define DB_VMSEG_RECT 2
#define DB_VMSEG_CIRCLE 3
#define DB_VMSEG_ARC 4
#define DB_VMSEG_LINE 5

/* The view of that number and orientation of the master cell, built from
   its base view when missing and appended to the master cell's views.
   Orientation 0 gives the base view itself. */
uint16_t dbBuildRotatedVmcell(uint16_t mcell, uint16_t viewNum, uint16_t rotate, uint8_t mirror);

/* A copy of the fragment with its segments, orientation 0. */
uint32_t dbCopyVmfrag(uint32_t vmfrag);

/* The point (x, y) of a w by h box moved to the orientation. */
void dbRotatePoint(int32_t *x, int32_t *y, int32_t w, int32_t h, uint16_t rotate, uint8_t mirror);

/* Largest x and y reached by the fragment's segments, from 0. */
int32_t dbgVmfragMaxX(uint32_t vmfrag);
int32_t dbgVmfragMaxY(uint32_t vmfrag);

/*
** Building blocks.  dbRotateVmfrag builds the moved fragment (name, colour
** and its segments in order) for a view of w by h; a fragment without
** segments gives an empty fragment, so every base fragment has its
** counterpart.  The segment and primitive rotators build the moved record
** within the fragment's extents and return it.  dbRotateVmport builds an
** unchained view port at the moved position in the base view's box.
*/
uint32_t dbRotateVmfrag(uint32_t vmfrag, int32_t w, int32_t h, uint16_t rotate, uint8_t mirror);
uint32_t dbRotateVmseg(uint32_t vmfrag, uint32_t vmseg, uint16_t rotate, uint8_t mirror);
uint32_t dbRotateLine(uint32_t vmfrag, uint32_t line, uint16_t rotate, uint8_t mirror);
uint32_t dbRotateArc(uint32_t vmfrag, uint32_t arc, uint16_t rotate, uint8_t mirror);
uint32_t dbRotateArrow(uint32_t vmfrag, uint32_t arrow, uint16_t rotate, uint8_t mirror);
uint32_t dbRotateCircle(uint32_t vmfrag, uint32_t circle, uint16_t rotate, uint8_t mirror);
uint32_t dbRotateRect(uint32_t vmfrag, uint32_t rect, uint16_t rotate, uint8_t mirror);
uint32_t dbRotateText(uint32_t vmfrag, uint32_t text, uint16_t rotate, uint8_t mirror);
uint16_t dbRotateVmport(uint16_t baseVmcell, uint16_t vmport, uint16_t rotate, uint8_t mirror);

/* Justification mapping: 1 or 2 (3 or 4) when value equals the first or
   the second code, else 0. */
uint16_t dbRotateHJust(uint16_t value, uint16_t first, uint16_t second);
uint16_t dbRotateVJust(uint16_t value, uint16_t first, uint16_t second);

#endif /* DB_DBROTATE_H */
