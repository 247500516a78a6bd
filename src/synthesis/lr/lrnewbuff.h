/*
** lrnewbuff.h -- automatic buffering of a placed design: the entries, the
** per-net passes that visit the nets in order of cost, the filters that
** decide which nets are buffered, the final check of the chip database's
** connectivity and the undo.
**
** An entry rebuilds the optimizer's network from the chip database's
** blocks, computes the optimizer timing, and hands each heavily loaded net
** to a buffering method (the fanout-threshold schemes, or the spanning-tree
** method); every buffer is written to the chip database at once.
*/
#ifndef LR_LRNEWBUFF_H
#define LR_LRNEWBUFF_H

#include <cstdint>
#include <vector>

#define LR_MAX_DEGREE 2056u          /* largest side of the distance matrix */
#define LR_BUF_TOOL_TYPE 20u         /* tool type of the automatic buffering */
#define LR_BUF_VERSION 9400u         /* tool Version written after a run */
#define LR_BUF_INI_SECTION "auto buffer" /* ini section of the buffering */
#define LR_NET_NO_BUFFER 0x01u       /* Net Flags: excluded from buffering */

/*
** Shared state of the buffering passes, set at the start of each entry.
*/
extern float lrFanoutCeiling;   /* nets with more sinks are not buffered */
extern float lrImprFactor;      /* relative improvement a change must exceed */
extern uint16_t lrBufDebug;     /* debug level; bit 2 the solution dumps */
extern uint8_t lrLargeFanout;   /* the net being buffered exceeds LargeFanoutNet */
extern uint16_t lrFirstCol;     /* device bounds: 1 */
extern uint16_t lrLastCol;      /* the part's NumLCol */
extern uint16_t lrFirstRow;     /* 1 */
extern uint16_t lrLastRow;      /* the part's NumLRow */
extern float lrDelayPerPort;    /* delay model: per sink port (0.1) */
extern float lrDelayPerCell;    /* per distinct sink cell (0.083) */
extern float lrDelayPerHpwl;    /* per unit of half-perimeter (0.084) */
extern float lrDelayFixed;      /* fixed part (0.14) */
extern int32_t lrBufFanoutMin;  /* tool option Buf_FanoutBuffer */
extern int32_t lrLargeFanoutMin; /* tool option LargeFanoutNet */

/*
** The distance matrix of the schemes: lrDistSize x lrDistSize 16-bit
** values, row-major, sized by each per-net pass to the network's maximum
** degree (at most LR_MAX_DEGREE) and freed at its end.
*/
extern std::vector<uint16_t> lrDistMatrix;
extern uint16_t lrDistSize;
void lrSizeDistMatrix(uint16_t size);
void lrFreeDistMatrix(void);

/*
** Options of the buffering tool (tool type 20) of the chip database:
** lrqBufToolInt and lrqBufToolBool read one by key (a missing option ends
** the program, as the chip database's option queries do);
** lrSetBufToolVersion writes the tool's Version.
*/
int32_t lrqBufToolInt(const char *key);
bool lrqBufToolBool(const char *key);
void lrSetBufToolVersion(uint16_t version);

/*
** Entries.
**   lrAutoBuffer: the full run (fanout pass, with "createTree" the
**     spanning-tree pass too), then the connectivity check and the
**     bypass-mux repair; false when an error was raised inside.
**   lrPlacementBuffer: the post-placement run (fanout ceiling 200, the
**     fanout pass only, optionally removing the inserted buffers first).
**   lrRemoveInsertedBuffers: the undo of the buffers and the bypass-mux
**     repair.
*/
bool lrAutoBuffer(void);
bool lrPlacementBuffer(void);
void lrRemoveInsertedBuffers(void);

/*
** Per-net passes and their net tests.
**   lrBufferNetsByHeap / lrBufferNetsByTree: the fanout (spanning-tree)
**     method over the net heap; the number of buffers inserted.  An error
**     inside frees the distance matrix and gives 0.
**   lrBufferNetByFanout / lrBufferNetByTree: one net by the method.
**   lrtNetSkipsBuffering: the chip-database net is of clock class 1, 3, 4
**     or 5, of priority 9, or has Flags bit 2.
**   lrHeapInsertNet: clears the net's Hentry and inserts it with its key
**     when it qualifies.
**   lrtNetQualifiesForBuffering: not excluded and at least
**     Buf_FanoutBuffer sinks.
**   lrNetBufferKey: (first driver's Arrival + Departure) x sinks,
**     truncated toward zero.
**   lrMaxNetDegree: the largest sinks + drivers over the nets (GND and VCC
**     left out) whose first driver's master port is routable.
**   lrComputeBufferTiming: start and end points, net delays, trails
**     (spanning-tree arcs with the flag), loops cut and the arcs on no
**     start-to-end path pruned, as the full analysis does, then all
**     arrivals and departures.
**   lrSetBoundaryTimes: clears every port's times and fixed flags, then the
**     pad inputs take the constraint arrival and departure of their nets.
**   lrSetBufferingBounds: the device bounds and the delay-model constants.
**   lrNetAvgLoadDeparture: the mean Departure of the net's loads (nothing
**     calls it).
*/
uint32_t lrBufferNetsByHeap(bool write);
uint32_t lrBufferNetsByTree(bool write);
uint16_t lrBufferNetByFanout(uint32_t net, uint16_t heap, bool write);
uint16_t lrBufferNetByTree(uint32_t net, uint16_t heap, bool write);
bool lrtNetSkipsBuffering(uint32_t net);
void lrHeapInsertNet(uint32_t net, uint16_t heap);
bool lrtNetQualifiesForBuffering(uint32_t net);
int32_t lrNetBufferKey(uint32_t net);
uint16_t lrMaxNetDegree(void);
void lrComputeBufferTiming(bool spanningTree);
void lrSetBoundaryTimes(void);
void lrSetBufferingBounds(void);
float lrNetAvgLoadDeparture(uint32_t net);

/*
** Dumps.
**   lrLogNetFanouts: "Fanout of Nets" and a line per net of 16 or more
**     sinks, to the debug log.
**   lrLogNetHeap: a line per heap entry in entry order, then an empty line.
*/
void lrLogNetFanouts(void);
void lrLogNetHeap(uint16_t heap);

/*
** The chip database after buffering and after the undo.
**   checkNetPortMappings: every cell port on a net's port list is owned by
**     that net and listed once, and every port owned by a real net is on
**     its list; else the program ends.
**   lrDeleteBufferBlocks: every block with LRBuffer set: the loads of its
**     output net return to its input net, the block is deleted; then every
**     block port with OnBuffer set; returns the blocks deleted.
**   lrDeleteInsertedBuffers: the deletion of the undo (the blocks only when
**     "auto buffer"/"removeBuffer" is 1), the cell ports restored from the
**     block ports, nets left without terminal and port deleted, the cell
**     usages recomputed, the tool Version 0.
**   setNetPortRelationsFromCorrespondingBort: the cell port of the block
**     port's cell and master port put on the block port's net.
**   lrRecomputeDbCellUsages: every cell's usage from its ports' fragments
**     (user firm embedded-block design) or from its blocks.
*/
void checkNetPortMappings(void);
uint32_t lrDeleteBufferBlocks(void);
void lrDeleteInsertedBuffers(void);
void setNetPortRelationsFromCorrespondingBort(uint32_t bort);
void lrRecomputeDbCellUsages(void);

#endif /* LR_LRNEWBUFF_H */
