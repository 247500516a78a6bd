/*
** padelay.h -- clock adjustments, edge combinations and element delays.
**
** A trail crosses a flip-flop from its data input to its output.  A path
** that starts at a register output adds the register's clock-to-out; a
** path that ends at a register's output net takes the clock-to-out back
** off, so that what is left of its last trail is the data arrival plus
** setup.  This module computes that clock adjustment of a net for a rising
** or falling edge, finds the master port through which a trail enters its
** cell, carries the edges along a found path and gives the delay of one
** path element.  All values come from the chip database's timing trails
** scaled by the root's DelayFactor, min or max fields by the pass mode.
*/
#ifndef PA_PADELAY_H
#define PA_PADELAY_H

#include <cstdint>

/*
** The pass mode: 0 while the earliest (min) delays are built or searched,
** 1 for the latest (max) ones.  The trail build sets it for each of its
** two passes and the path search for its pass.
*/
extern uint8_t paRunMode;
#define PA_MODE_MIN 0 /* earliest delays */
#define PA_MODE_MAX 1 /* latest delays */

/* Edges at a net: 0 rising, 1 falling. */
#define PA_EDGE_RISE 0
#define PA_EDGE_FALL 1

/*
** Edges of a combination (Elem.Combo 0 RR, 1 RF, 2 FR, 3 FF).
**   paComboPreEdge, paComboPostEdge: the edge at the pre and post net.
**   paComboOf: the combination of a pre and post edge.
*/
uint32_t paComboPreEdge(uint32_t combo);
uint32_t paComboPostEdge(uint32_t combo);
uint32_t paComboOf(uint32_t preEdge, uint32_t postEdge);

/*
** Entry ports and clock inputs.
**   paTrailInputMportType: the master-port type through which the trail
**     pre -> post enters the cell driving post; for a RAM the read or the
**     write entry by the pass; 0 when no cell has such a trail.
**   paClockMportType: the master-port type of the clock input of cell
**     whose trail to the driver port's master port is the register's
**     clock-to-out, for a path entering through entryType (0: the net is a
**     path start); 0 when there is none.
*/
uint32_t paTrailInputMportType(uint32_t preNet, uint32_t postNet);
uint32_t paClockMportType(uint32_t driverPort, uint32_t entryType, uint16_t cell);

/*
** Adjustments.
**   paNetClockAdjust: the clock adjustment of the net for the edge when a
**     path enters the net's register through entryType (0 for a start);
**     0 when none applies.  An edge of 2 or 3 ends the program with
**     "Wrong Combo", any other with "No other Combos".
**   paPathEndAdjust: walks from start along SavedTrail to end with the
**     edge rule of path recording and gives the start and end adjustments
**     and the pre net of the last trail; a walk back to start ends the
**     program with "addPath: Going in loops".
**   pagElemDelay: the element's trail delay of its combination in the
**     current pass, plus its start and minus its end adjustment (flags 4,
**     8 and 1, 2); flag 16 set when a last element enters through a clock
**     port; near-zero values 0; PAUNDEF stays.
**   paPadInputDelay, paNetClockToOut: the worse of the two edges of
**     paNetClockAdjust with entry IP and with entry 0.
*/
float paNetClockAdjust(uint32_t net, uint32_t edge, uint32_t entryType);
void paPathEndAdjust(uint32_t startNet, uint32_t endNet, uint32_t startEdge, float *startAdjust, float *endAdjust,
                     uint32_t *lastPreNet);
float pagElemDelay(uint32_t elem);
float paPadInputDelay(uint32_t net);
float paNetClockToOut(uint32_t net);

#endif /* PA_PADELAY_H */
