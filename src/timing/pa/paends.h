/*
** paends.h -- path ends, record queries and the write-back of path
** constraints.
**
** The search only walks between nets that carry path ends: End records of
** type 3 (start) and 2 (stop) that the settings and the report writers put
** on nets before each search.  This module gives those operations, the
** queries over ends, trails and elements the search and the reports use,
** the embedded-block start and stop marks, and the write-back of the
** constrained paths as the chip database's Path records with one Pane per
** net (the form the constraint file stores).
*/
#ifndef PA_PAENDS_H
#define PA_PAENDS_H

#include <cstdint>

/*
** The write-back: settings-file section "path analyzer", key
** "PathConstraints" (most paths written back); the path-analyzer tool's
** Version after a write-back.
*/
#define PA_PATH_CONSTRAINTS_DEFAULT 2000 /* default of "PathConstraints" */
#define PA_WRITEBACK_VERSION 9400        /* Tool.Version after a write-back */

/*
** Ends.
**   paMarkPathStart, paMarkPathStop: a new End of type 3 or 2 at the front
**     of the net's list (appended to the list of all ends).
**   paFirstEnd, paNextEnd: the first end of the type in the order of all
**     ends, or the next one after end; none at the end.  The start and
**     stop forms take types 3 and 2.
**   paNetEnd: the first end of the type in the net's list, or none;
**     paNetHasStart, paNetHasStop: whether there is one.
**   paResetStartStop: assigned nets reset, every End deleted, the current
**     path list emptied (its paths deleted, the list kept), and Start, Stop
**     and oPath of every ZebNet cleared.
**   paMarkEndsFromFlags: a start end on every net (not VCC or GND) with
**     net flag 4, a stop end on every one with net flag 8.
**   paMarkZebNetStart: Start set; the net gets a start end when its
**     end type has bit 8 or 16, it carries net flag 128 and has no start
**     end yet ("dbtNetExists(net)" is asserted).  paMarkZebNetStop: Stop set.
*/
uint32_t paMarkPathStart(uint32_t net);
uint32_t paMarkPathStop(uint32_t net);
uint32_t paFirstEnd(uint32_t type);
uint32_t paNextEnd(uint32_t end, uint32_t type);
uint32_t paFirstStartEnd(void);
uint32_t paFirstStopEnd(void);
uint32_t paNextStartEnd(uint32_t end);
uint32_t paNextStopEnd(uint32_t end);
uint32_t paNetEnd(uint32_t net, uint32_t type);
bool paNetHasStart(uint32_t net);
bool paNetHasStop(uint32_t net);
void paResetStartStop(void);
void paMarkEndsFromFlags(void);
void paMarkZebNetStart(uint32_t zebNet);
void paMarkZebNetStop(uint32_t zebNet);

/*
** Queries.
**   paNetTrailFrom: the first trail of the post net's fPreTrail list from
**     the pre net, or none.
**   paFirstElemOfTrail, paNextElemOfTrail: elements walking the trail, in
**     the order of all elements.
**   paAppendElem: a new element walking the trail with the Combo of the
**     two edges, appended at the end of the path.
**   paNewZebElem: a run starting with the element (none: empty);
**     paAppendZebElem: the element appended at the run's end.
*/
uint32_t paNetTrailFrom(uint32_t preNet, uint32_t postNet);
uint32_t paFirstElemOfTrail(uint32_t trail);
uint32_t paNextElemOfTrail(uint32_t elem);
uint32_t paAppendElem(uint32_t path, uint32_t trail, bool preRising, bool postRising);
uint32_t paNewZebElem(uint32_t elem);
void paAppendZebElem(uint32_t run, uint32_t elem);

/*
** Path constraints.
**   paWriteBackPathConstraints: the tool's Version 9400; the stored Path
**     and Pane records released (every net's fPane none); then the
**     constrained paths in record order written back, one chip-database
**     Path each (Delay over DelayFactor, unscaled while the root has no
**     factor) with a pane per element's pre net
**     and a last pane on the last post net.  More than "PathConstraints"
**     of them is the warning "No more than %d path constraints allowed,
**     only the first %d constraints are admitted" and the rest are left
**     out.  A pre net of none, VCC or GND ends the program with
**     "writeBackPath", such a last net with "writeBackPath2".
**   paConstrainAllPaths: every path Constrained, Constraint 1.0.
*/
void paWriteBackPathConstraints(void);
void paConstrainAllPaths(void);

/*
** paMatchPathConstraints: after a search, while the path-analyzer tool's
** Version is not 0: every stored path constraint whose panes form a chain
** of trails (two panes at least) gives its Constraint to the first path,
** in record order, that walks its panes (Constrained set); with
** addUnmatched, one that no path walks is rebuilt from the panes and
** added to the current list.  The list is sorted again.
*/
void paMatchPathConstraints(uint8_t addUnmatched);

#endif /* PA_PAENDS_H */
