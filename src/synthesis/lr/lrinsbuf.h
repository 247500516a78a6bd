/*
** lrinsbuf.h -- the netlist operations every buffering method shares:
** putting a buffer into a free fragment of a logic cell, moving sinks from
** a net to the buffer's net, keeping the timing trails and the chip
** database's path panes consistent with the change, and updating arrivals
** and departures around a buffered net so that the pass's net heap is
** re-keyed.
**
** Every change is made in the optimizer network and, when the caller asks
** for it (the write flag), mirrored at once in the chip database (blocks,
** block ports, cell ports, nets and panes), so that the chip database
** holds the buffered design when a pass ends.
**
** Connecting a chip-database port to a net: on a real net (not none, not
** the design's VCC or GND net) the port is inserted into, or removed
** from, the net's port list; otherwise only the port's owner field is set
** (to the net, or to none on removal).  Block ports follow the same rule.
*/
#ifndef LR_LRINSBUF_H
#define LR_LRINSBUF_H

#include <cstdint>

/*
** Buffering values shared by the methods, set by the optimizer's start
** (lrInit): the delay of one buffer, the resistance R of a driver and of a
** buffer, the input capacitance of a buffer, and the chip database's master
** wires (Mwire) of a port connection, of a row step and of a column step.
** Without a design the wires are none and the values those of the start.
*/
extern float lrBufferDelay;      /* delay through one buffer */
extern double lrDriveRes;        /* drive resistance R of a driver or buffer */
extern double lrBufferInCap;     /* input capacitance of a buffer */
extern uint16_t lrPortWireType;  /* Mwire of a port connection, or none */
extern uint16_t lrRowWireType;   /* Mwire of one row step, or none */
extern uint16_t lrColWireType;   /* Mwire of one column step, or none */

/*
** lrSetBufferingValues: the values above from the loaded design: the
** buffer delay lrPortTypeTrailDelay(A1, AZ) (0 without that arc), the
** input capacitance A1's master-port Cap, the port wire the Mwire of the
** A1 port's wire of the first logic cell that has one, the row and column
** wires the Mwire of the first wire of the first bundle of the first
** horizontal and of the first vertical channel, R = 1.0.
** lrClearBufferingValues: back to 0 and none.
*/
void lrSetBufferingValues(void);
void lrClearBufferingValues(void);

/*
** Inserting a buffer.
**   lrInsertBuffer: a buffer in the first free fragment of the chip-database
**     cell (by its Usage) in the order A (A1 -> AZ), F (F1 -> FZ), N (E1 ->
**     NZ, NP on lrGndNet), O (C1 -> OZ; MP, OP, OS on lrGndNet); the buffer
**     net takes the sinks moved later.  When no fragment is free nothing is
**     inserted and the out values are left as they are.  With write, a
**     chip-database block (LRBuffer set) is made in the cell.
**   lrNewBufferNet: a new net with the buffered net as its basis and the
**     BUF suffix, on a new chip-database net of a unique name.
**   lrNewBufferInPort / lrNewBufferOutPort: a port of the type on the block
**     in the chip-database cell, put on the net's sink (driver) list, its
**     cell port (and, with write, a new block port) connected to the net's
**     chip-database net; the port's DbPort becomes the cell port.
*/
void lrInsertBuffer(uint32_t net, uint16_t dbCell, uint32_t *bufNet, uint32_t *bufBlock, bool write);
uint32_t lrNewBufferNet(uint32_t net);
uint32_t lrNewBufferInPort(uint32_t block, uint16_t dbCell, uint32_t net, uint32_t type, bool write);
uint32_t lrNewBufferOutPort(uint32_t block, uint16_t dbCell, uint32_t net, uint32_t type, bool write);

/*
** Moving sinks.
**   lrMoveSinksToBuffer: moves the sinks of net on the sink port's block
**     (with sharedFf: every sink of the net at that block's column and row
**     on another block than the buffer, of type QC, DCLK, QR or QS) to the
**     buffer net, and their chip-database cell ports (with write, their
**     block ports too).  Without write the blocks get MakeNoPorts.
*/
void lrMoveSinksToBuffer(uint32_t sinkPort, uint32_t net, uint32_t bufNet, bool sharedFf, uint32_t bufBlock,
                         bool write);

/*
** Path panes.
**   lrCopyPathPanes: for each sink s of the buffer net and each pane u of
**     the net's chip-database net whose next pane d in its path lies on a
**     chip-database net driven by an output of s's block: a new pane on the
**     buffer net's chip-database net between u and d.
**   lrSplicePathPane: a new pane (a released pane record first) on the
**     chip-database net into u's path between u and its next pane d, with
**     u's Rising (negated with invert) and Delay 0; returns it.
*/
void lrCopyPathPanes(uint32_t net, uint32_t bufNet);
uint16_t lrSplicePathPane(uint16_t uPane, uint16_t dPane, uint32_t dbNet, bool invert);

/*
** Trails.
**   lrDestroyDriverTrails: destroys every trail from a driver of the net
**     to a port now on the buffer net.
**   lrNewBufferTrails: trails of delay 0 from the net's drivers to the
**     buffer block's inputs, the block's own arcs, and trails from its
**     outputs to the buffer net's sinks with the buffer net's Delay.
**   lrSetNetTrailDelays: every trail from a driver of the net gets the
**     net's Delay.
**   lrRewireBufferTrails: the other form of the rewiring (nothing calls
**     it): destroys the trails leaving the net's drivers and those leaving
**     the buffer block's inputs (each must end at an output of that block),
**     then a trail from every driver of the net to every load of the buffer
**     net with the net's Delay.
*/
void lrDestroyDriverTrails(uint32_t net, uint32_t bufNet);
void lrNewBufferTrails(uint32_t net, uint32_t bufBlock, uint32_t bufNet);
void lrSetNetTrailDelays(uint32_t net);
void lrRewireBufferTrails(uint32_t net, uint32_t bufBlock, uint32_t bufNet);

/*
** Incremental timing around a buffered net.
**   lrUpdateTimingAroundNet: arrivals forward through the fan-out cone of
**     the net's drivers, then departures backward through the fan-in cone
**     of the ports of the net's buffered bins; every other net whose driver
**     output changed is handed to the re-key callback with the heap.
**   lrRekeyNetInHeap: the net's heap entry is removed and, if the net still
**     qualifies for buffering, inserted again with its new key; a net not
**     in the heap is inserted when its driver is routable and it qualifies.
*/
typedef void (*lrRekeyFn)(uint32_t net, uint16_t heap);
void lrUpdateTimingAroundNet(uint32_t net, uint16_t heap, lrRekeyFn rekey);
void lrRekeyNetInHeap(uint32_t net, uint16_t heap);

/*
** Counts and ports.
**   lrNetNumSinks / lrNetNumDrivers: the ports on the net's sink (driver)
**     list; each must be an input (output) on the net.
**   lrDbPortOfPort: the chip-database port of the port: its DbPort when its
**     block has no chip-database block, else the cell port of the block's
**     cell for the port's master port (equal to DbPort when that is set).
*/
uint16_t lrNetNumSinks(uint32_t net);
uint16_t lrNetNumDrivers(uint32_t net);
uint32_t lrDbPortOfPort(uint32_t port);

/*
** The chip-database connection rule (see above).
**   lrConnectDbPortNet / lrDisconnectDbPortNet: cell ports.
**   lrConnectDbBortNet / lrDisconnectDbBortNet: block ports.
**   lrtDbNetIsSignal: the net is a real net (not none, VCC or GND).
*/
bool lrtDbNetIsSignal(uint32_t dbNet);
void lrConnectDbPortNet(uint32_t dbPort, uint32_t dbNet);
void lrDisconnectDbPortNet(uint32_t dbPort, uint32_t dbNet);
void lrConnectDbBortNet(uint32_t bort, uint32_t dbNet);
void lrDisconnectDbBortNet(uint32_t bort, uint32_t dbNet);

#endif /* LR_LRINSBUF_H */
