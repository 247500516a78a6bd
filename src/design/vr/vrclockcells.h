/*
** vrclockcells.h -- clock-cell assignment: every pad gate that feeds a
** global clock onto a clock pad cell, every global clock buffer onto the
** buffer cell of a free global clock network.
**
** Unplaced clock pad and clock buffer gates are placed, correct
** placements accepted and fixed, the networks taken marked (the Verifier
** field CNDesc.Used), and what the part cannot give is reported.  The
** rules differ by device family; all placements go through
** assignCellGate, which keeps a hi-drive group's unassigned count and the
** free pad counts of sides 3 and 4 in step.
*/
#ifndef VR_VRCLOCKCELLS_H
#define VR_VRCLOCKCELLS_H

#include <cstdint>
#include <vector>

/*
** State shared with the pad assignment.
*/
extern uint8_t vrAllowBlankZone; /* cells in the blank zone may be used */
extern uint8_t vrNumFreePads3;   /* free hi-drive cells on part side 3 */
extern uint8_t vrNumFreePads4;   /* free hi-drive cells on part side 4 */

/*
** assignClockCells: by family type: 7 assignTarrox1Clocks; 6 and 3
** assignTarrox2Clocks; 5 and 4 assignTarrox3Clocks; 2 assignZEBC50Clocks;
** 1 checkClockMuxInputs, countOrl1ClockPads, assignOrl1Clocks; another
** ends the program with "assignClockCells: Unknown part family type".
** assignCellGate: the gate off its cell (if any) onto the head of the
** cell's list, Fixed; a grouped gate lowers its group's unassigned count
** and the free pad count of the cell's side (a side other than 3 or 4 ends
** the program with "assignCellGate").
** markCNDAsUsed: the network taken; an id beyond the networks ends the
** program with "markCNDAsUsed: CNDesc does not exist".
*/
void assignClockCells(void);
void assignCellGate(uint16_t cell, uint16_t gate);
void markCNDAsUsed(uint32_t cnd);

/* The family routines and the steps they share. */
void assignTarrox1Clocks(void);
void assignTarrox2Clocks(void);
void assignTarrox3Clocks(void);
void assignZEBC50Clocks(void);
void checkGlobalClockBuffers(void);

/*
** The Orlend family's steps, run in this order.
**   checkClockMuxInputs: an HSCKMUX gate's IC input on VCC or GND is fatal.
**   countOrl1ClockPads: the IO cells with a pin that are PLL clock pads
**     (vrNumOrl1PllPads) and the other CLOCK or HWCLOCK ones
**     (vrNumOrl1ClockPads).
**   assignOrl1Clocks: unplaced PLLs placed with their pads in a PLL group
**     (assignOrl1PLL), the pads of placed PLLs checked against their group,
**     then the other clock pad gates placed, the PLL clock pads tried first
**     and the clock pads whose network's second PLL mux input is in use
**     last.
*/
extern uint16_t vrNumOrl1PllPads;   /* PLL clock pad cells with a pin */
extern uint16_t vrNumOrl1ClockPads; /* other CLOCK and HWCLOCK cells with a pin */
void checkClockMuxInputs(void);
void countOrl1ClockPads(void);
void assignOrl1Clocks(void);
/*
** An unplaced PLL gate after its input pad, placed on a cell of the PLL pad
** table; a PLL that no pad feeds is a fatal message and stays unplaced.
*/
void assignOrl1PLL(uint16_t pll, const std::vector<uint16_t> &pllPads);

/*
** Steps the pad assignment runs before.
**   assignZebClockInput (family type 2): the embedded block's clock input
**     must be driven from the "FPGACLK" pad or the "FPGA_GCLKBUF" buffer;
**     an unplaced driver goes there.
**   markFirmZebBufferNetworks (user firm designs): a placed firm clock
**     buffer takes the network of its cell.
**   isWholeDesignInBlankZone: in a firm design in design mode, every used
**     kind of cell (and every bonded bidirectional pad) lies in the blank
**     zone: the blank-zone override.
*/
void assignZebClockInput(void);
void markFirmZebBufferNetworks(void);
bool isWholeDesignInBlankZone(void);

/*
** Cell tests of the assignment: free (no gate; on family type 2 never the
** "ZEBCLK" cell), outside the blank zone (or the override set).
*/
bool vrCellIsFree(uint16_t cell);
bool vrCellUsable(uint16_t cell);

#endif /* VR_VRCLOCKCELLS_H */
