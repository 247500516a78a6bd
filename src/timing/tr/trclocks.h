/*
** trclocks.h -- clock inputs of cells: the net that clocks a cell, and the
** trace of a clock net back to its source through clock buffers, clock
** pad cells and the logic that gates it.
**
** A net "counts" when it exists and is neither the design's VCC nor its
** GND net.  The clock input of a cell is found by its master-cell type:
**
**   LOGIC             QC, then DCLK when QC's net does not count
**   BIDIR             first input port of type IQC, HWCLK, IC (or the IC
**                     of an INPUT cell) whose net counts
**   CLOCK             IP
**   HSCK, HSCKMUX     first input port of type IC
**   RAM               none (its read and write clocks: trRamClockSources)
**   CLOCKB, HWCLOCK   IP
**   arithmetic block  CLK
**
** A clock net (end type exactly 1) is the net of a Clock record; the trace
** stops at one.  The logic walk marks the nets it visits with the path
** analyzer's visited flag; the caller clears the marks before it starts.
*/
#ifndef TR_TRCLOCKS_H
#define TR_TRCLOCKS_H

#include <cstdint>

#include "db/dbmports.h"

/* Master-port types read here that the chip database's table does not name. */
#define TR_MPORT_INPUT_IZ DB_MPORT_INPUT_IZ     /* input of an INPUT cell */
#define TR_MPORT_CLOCK_IZ DB_MPORT_CLOCK_IZ     /* hi-drive output of a CLOCK cell */
#define TR_MPORT_HSCK_IC DB_MPORT_HSCK_IC       /* clock input of an HSCK buffer */
#define TR_MPORT_HSCKMUX_IC DB_MPORT_HSCKMUX_IC /* clock input of an HSCK multiplexer */

#define TR_CLOCK_NET_END 1u /* end type of a clock net: nothing else is set */
#define TR_NO_CELL 0xFFFFu  /* none as a cell id, also the "no" of trIsInputIOCell */

/* Nets and cells. */
bool trNetCounts(uint32_t net);          /* exists, neither VCC nor GND */
bool trIsClockNet(uint32_t net);         /* counts and its end type is exactly 1 */
uint16_t trNetDriverCell(uint32_t net);  /* cell of the first output port; none when the net does not count */

/* The clock input of a cell and the trace back to its source. */
uint32_t trGetInputClockNetOfCell(uint16_t cell); /* by the table; ends the run for a pad cell without an IP net */
uint32_t trClockPadInputNet(uint16_t cell);       /* the table for BIDIR, CLOCK, HSCK, HSCKMUX, CLOCKB, HWCLOCK */
uint32_t trHsckInputNet(uint16_t cell);           /* net of the first IC input of an HSCK or HSCKMUX cell */
uint32_t trClockSourceNet(uint32_t net);          /* through an HSCK buffer to the pad cell's input */
uint32_t trGetClockNetOfCell(uint16_t cell);      /* the clock net behind the cell's clock input */
uint32_t trFindClockNetThroughLogic(uint32_t net); /* the clock net behind the logic driving the net */

/* The logic walks: the visited mark, the net's clock mark (Net.Clock 1 or
   3) and the block of the net's first output block port, or none. */
bool trNetVisited(uint32_t net);
bool trNetCarriesClock(uint32_t net);
uint16_t trNetDrivingBlock(uint32_t net);

/* RAM clocks: the sources of the RCLK (else HWRCLK) and WCLK (else HWWCLK)
   nets; both none for another cell. */
void trRamClockSources(uint16_t cell, uint32_t *readSource, uint32_t *writeSource);

/* Further queries of clock cells. */
uint32_t trClockCellInputNet(uint16_t cell);    /* the clock cell's output into the fabric */
void trPllClockNets(uint16_t cell, uint32_t *first, uint32_t *second); /* PLLCK and PLLCK2 nets */
uint16_t trClockPinCell(uint32_t net);          /* the pad cell on the net, else its driver cell */
uint32_t trHsckOutputNet(uint32_t net);         /* output net of the first HSCK buffer the net feeds */
uint16_t trIsInputIOCell(uint16_t cell);        /* 0 for an IO cell used as input, else TR_NO_CELL */

#endif
