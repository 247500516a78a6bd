/*
** dmtools.h -- design-tool entries of the router and the tool steps that
** the programmer answers itself: the undo of a design-tool step (which the
** programmer never runs, so it only logs) and the router's query for the
** port that drives a net.
*/
#ifndef DM_DMTOOLS_H
#define DM_DMTOOLS_H

#include <cstdint>

/*
** Tool steps.
**   fwUndoTool: undoes the step of the given Tool record; logs "Fennic in
**     fwUndoTool" and changes nothing.
**   r2FindNetDriver: logs "Fennic in r2FindNetDriver" (no line end) and
**     gives the first port of the net (in its port list's order) whose
**     master port is an output (Direction 2); none (0xFFFFFFFF) when the
**     net has no such port.
*/
void fwUndoTool(uint16_t tool);
uint32_t r2FindNetDriver(uint32_t net);

#endif /* DM_DMTOOLS_H */
