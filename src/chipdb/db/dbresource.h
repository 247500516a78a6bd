/*
** dbresource.h -- the device's resources and how many of them the design
** uses: cells by kind, logic-cell fragments, IO cells and IO registers,
** clock-network multiplexers per corner, routed wires by kind, net drivers
** and loads; the logic optimizer's usage targets; and the check that no
** block sits where a firm embedded block reserves the die.
**
** Cells whose BlankZone byte is set belong to a firm embedded block and are
** left out of every count.  Counters are 16-bit, set to 0 on every call and
** returned through out-parameters.
**
** Corners and quadrants are numbered alike: 3 top left, 2 top right,
** 1 bottom left, 0 bottom right.  Channel numbers count from the top and
** from the left.
*/
#ifndef DB_DBRESOURCE_H
#define DB_DBRESOURCE_H

#include <cstdint>

/* Cells outside the blank zone (dbNumUserUsedCells: and used) by kind:
   logic, bonded bidirectional, input, clock, RAM, arithmetic block, PLL,
   IO control. */
void dbCountCells(uint16_t *logic, uint16_t *bidir, uint16_t *input, uint16_t *clock, uint16_t *ram,
                  uint16_t *mulvane, uint16_t *pll, uint16_t *ioControl);
void dbNumUserUsedCells(uint16_t *logic, uint16_t *bidir, uint16_t *input, uint16_t *clock, uint16_t *ram,
                        uint16_t *mulvane, uint16_t *pll, uint16_t *ioControl);

/* Used logic cells outside the blank zone with each fragment bit set. */
void dbCountFragUsage(uint16_t *a, uint16_t *f, uint16_t *o, uint16_t *n, uint16_t *q, uint16_t *q2);

/* Registers of logic cells and IO cells in use, logic cells, and IO cells
   that can hold a register. */
void dbCountIOCells(uint16_t *qUsed, uint16_t *q2Used, uint16_t *ioRegsUsed, uint16_t *logicCells,
                    uint16_t *regCapable);
/* Adds one to *counter for each input, output and output-enable register
   of the IO cell in use (family type 1). */
void dbCountCellIORegs(uint16_t cell, uint16_t *counter);
bool dbtCellInRegUsed(uint16_t cell);
bool dbtCellOutRegUsed(uint16_t cell);
bool dbtCellOeRegUsed(uint16_t cell);

/* Clock-network multiplexers at corners 3, 2, 1, 0, then the free ones. */
void dbCountClockResources(uint16_t *mux3, uint16_t *mux2, uint16_t *mux1, uint16_t *mux0,
                           uint16_t *free3, uint16_t *free2, uint16_t *free1, uint16_t *free0);
/* Corner of a clock network, -1 when its bounds are not at a corner. */
int32_t dbgCNDescCorner(uint32_t cndesc);
/* Quadrant of a cell, from the bundle of its first port with a wire. */
int32_t dbgCellQuadrant(uint16_t cell);

/* Routed wires of the signal nets: express, clock and the others. */
void duAllocPorts(uint16_t *express, uint16_t *clock, uint16_t *other);

/* Ports of the net whose master port is an output; loads (inputs), 0 for a
   net with one input and no output.  None and the supply nets end the
   program. */
uint16_t dbgNetDriverCount(uint32_t net);
uint16_t dbgNetFanout(uint32_t net);

uint32_t dbgNumLinks(void);

/* True when some gate's master gate lies on a RAM master cell. */
bool dbtDesignUsesRam(void);

/* The logic optimizer's targets: the cell target from the used logic cells,
   the fragment target from the six fragment counts. */
void dbgTargetLogicCells(uint16_t used, uint16_t *target, uint16_t *automatic);
void dbgTargetFragCounts(uint16_t a, uint16_t f, uint16_t o, uint16_t n, uint16_t q, uint16_t q2,
                         uint16_t *target, uint16_t *automatic);

/* Returns only when every block respects the blank zone; else ends the
   program naming the cell. */
void dbCheckBlankZoneViolation(void);

#endif /* DB_DBRESOURCE_H */
