/*
** lrpath.h -- the optimizer's own timing graph, used by packing and
** buffering: the ports are its nodes and Trail records its arcs, each from
** a pre port to a post port with a delay.  Net arcs run from every driver
** of a net to each of its loads with the net's Delay; block arcs run from
** an input to an output port of one block where the chip database has a
** timing arc between their master ports.  Start points (pads driving in,
** flip-flop outputs, RAM read data) and end points (pads driving out,
** flip-flop outputs, RAM write inputs) are flagged on the ports.
**
** Over the graph every port gets its Arrival (longest delay from a start
** point), Departure (longest delay to an end point) and Slack against the
** critical delay.  All values and compares are 32-bit floats; a fixed
** arrival or departure (set by the caller from constraints) is never
** overwritten here.
*/
#ifndef LR_LRPATH_H
#define LR_LRPATH_H

#include <cstdint>

#include "lr/lrstore.h"

/* Port Flags of the timing graph (0x02 input and 0x04 output are the
   port's direction). */
#define LR_PORT_START 0x08u       /* start point: paths begin here */
#define LR_PORT_END 0x10u         /* end point: paths end here */
#define LR_PORT_ARR_FIXED 0x20u   /* Arrival set by the caller */
#define LR_PORT_DEP_FIXED 0x40u   /* Departure set by the caller */
#define LR_PORT_VISITED 0x80u     /* work mark of the arrival and departure walks */

inline bool lrtPortStartPoint(uint32_t port) { return (lrgPortFlags(port) & LR_PORT_START) != 0; }
inline bool lrtPortEndPoint(uint32_t port) { return (lrgPortFlags(port) & LR_PORT_END) != 0; }
inline bool lrtPortArrivalFixed(uint32_t port) { return (lrgPortFlags(port) & LR_PORT_ARR_FIXED) != 0; }
inline bool lrtPortDepartureFixed(uint32_t port) { return (lrgPortFlags(port) & LR_PORT_DEP_FIXED) != 0; }

/*
** The graph.
**   lrAnalyzeTiming: marks start and end points, estimates the net delays,
**     builds the arcs with plain net delays, cuts loops, prunes and
**     computes every arrival, departure and slack (lrFindAllDelays).
**   lrMarkTimingEndPoints: clears the net marks 0x400 and 0x40 and flags
**     the start and end points of every block's ports (pad inputs start;
**     flip-flop and pad-register outputs both; a bidirectional pad's IP
**     output ends; RAM write side ends and read data starts unless the RAM
**     reads asynchronously, its ASYNCRD on the VCC net).  Never clears.
**   lrBuildTrails: the arcs of every net but GND and VCC (with the
**     spanning-tree flag, the tree arcs of a net whose first driver's
**     master port is routable) and the block arcs of every block but the
**     SERDES (29) and MIPS (34, 35) ones.
**   lrBuildNetTrails: one arc from each driver of the net to each load,
**     with the net's Delay.
**   lrNetTreeArcs: the arcs of the net along its buffering spanning tree,
**     from its first driver to each load (and to the other loads of the
**     load's block on the net) with the Elmore delay along the tree plus
**     the driver's R x the tree's downstream capacitance; a net whose tree
**     would reach LR_MAX_DEGREE vertices gets its plain arcs.
**   lrBuildBlockTrails: for each output o and each other input i not on a
**     constant net, an arc i -> o of lrPortTypeTrailDelay when the pair has
**     a chip-database arc (lrtPortsHaveTrail).
**   lrtPortsHaveTrail: the chip database has a timing arc (no cell) from
**     the input's master port to the output's; on a logic block both
**     master ports must be routable.
**   lrBreakTimingLoops: cuts combinational loops by searching back from
**     each end point; a pre port whose net is on the search path becomes
**     a start and an end point.
**   lrPruneTrails: destroys every arc not reached both backwards from an
**     end point and forwards from a start point.
**   lrFreeTrails: destroys every Trail.
**   lrPortTypeTrailDelay: the average delay (lrTrailDelayAverage) of the
**     chip database's arc between the indexed master ports of the two
**     types; the assertion "dbtTrailExists(trail)" fails without one.
**   lrTrailDelayAverage: the mean of those of RRmax, FFmax, RFmax and
**     FRmax (each times Root DelayFactor) that are above 0, 0 when none is.
*/
void lrAnalyzeTiming(void);
void lrMarkTimingEndPoints(void);
void lrBuildTrails(bool spanningTree);
void lrBuildNetTrails(uint32_t net);
void lrNetTreeArcs(uint32_t net);
void lrBuildBlockTrails(uint32_t block);
bool lrtPortsHaveTrail(uint32_t inPort, uint32_t outPort);
void lrBreakTimingLoops(void);
void lrPruneTrails(void);
void lrFreeTrails(void);
float lrPortTypeTrailDelay(uint32_t preType, uint32_t postType);
float lrTrailDelayAverage(uint32_t dbTrail);

/*
** Critical delay: the larger of the longest arrival and departure paths
** found by lrFindAllDelays, and a copy of it.
*/
extern float lrCriticalDelay;
extern float lrCriticalDelayCopy;

/*
** Arrival, departure and slack.
**   lrFindArrival: marks the port visited, computes (predecessors first)
**     the largest arrival over the arcs ending at it, stores it unless the
**     arrival is fixed, and returns it plus a fixed departure.
**   lrFindDeparture: the mirror over the arcs leaving the port; returns the
**     departure plus a fixed arrival.
**   lrFindMaxArrPath: clears the visited marks; the largest lrFindArrival
**     over the end points.
**   lrFindMaxDepPath: clears the visited marks; the largest
**     lrFindDeparture over the start points.
**   lrFindAllDelays: both path maxima; when they differ by more than
**     0.001 x the arrival maximum, the trail log and the exit
**     "lr: lrFindAllDelays: maxArrPath != maxDepPath"; else the critical
**     delay is the larger and every port's Slack is critical delay -
**     Arrival - Departure.
**   lrLogTrails: one debug line per trail.
**   lrUpdateArrivalsForward: after a change at the port, recomputes the
**     arrivals of the ports after it (stopping at end points); callback
**     (a, b, net) for each changed output port.
**   lrUpdateDeparturesBackward: the mirror towards the start points.
**   lrDumpTiming: the delay of every net but GND and VCC and the timing of
**     its drivers and loads, to the log.
*/
typedef void (*lrTimingUpdateFn)(uint32_t a, uint32_t b, uint32_t net);
float lrFindArrival(uint32_t port);
float lrFindDeparture(uint32_t port);
float lrFindMaxArrPath(void);
float lrFindMaxDepPath(void);
void lrFindAllDelays(void);
void lrLogTrails(void);
void lrUpdateArrivalsForward(uint32_t a, uint32_t b, uint32_t port, lrTimingUpdateFn callback);
void lrUpdateDeparturesBackward(uint32_t a, uint32_t b, uint32_t port, lrTimingUpdateFn callback);
void lrDumpTiming(void);

#endif /* LR_LRPATH_H */
