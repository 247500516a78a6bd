/*
** lrbuild.h -- the optimizer's network made from the chip database.
**
** Two ways: a block per design gate, with a port per connected master port
** of each of its terminals (the build of the whole network from gates and
** logic replication), and a block per chip-database block, with a port per
** block port (the functional check and buffering: the current packing).
** Both find the optimizer net of a chip-database net through the net
** lookup (lrNetLookup), which holds every net made for a chip-database
** net.  The position of a chip-database cell (column, row) comes from the
** bundle of its first routable port on a wire; the placement grid holds
** the logic cell of each position.
*/
#ifndef LR_LRBUILD_H
#define LR_LRBUILD_H

#include <cstdint>

/* Block DontTouch bits and Flags set by the builds. */
#define LR_DT_REALLY 0x02u  /* really-don't-touch gate */
#define LR_DT_MERGED 0x04u  /* merged dual drive */
#define LR_DT_DB 0x40u      /* don't-touch mark of the chip database */
#define LR_DT_FROZEN 0x80u  /* frozen gate or block */
#define LR_BF_FIXED 0x02u   /* in a fixed cell */
#define LR_BF_MERGED 0x04u  /* absorbed the second driver of its net, or drives it twice */
#define LR_BF_FIRM 0x10u    /* part of a firm embedded block */

/*
** Net lookup.
**   lrqNetDbNet: the optimizer net of the chip-database net, none when it
**     has none.
**   lrInsertNetLookup: enter the net under its chip-database net.
**   lrBuildNetFromDbNet: a new net of the chip-database net (its own basis,
**     no name suffix), entered in the lookup, with the chip-database net's
**     priority, inverted mark (Flags 8), flip-flop-into-pad request,
**     duplicate mark (Flags 0x800) and fanout limit, and a symbol.
*/
uint32_t lrqNetDbNet(uint32_t dbNet);
void lrInsertNetLookup(uint32_t net);
uint32_t lrBuildNetFromDbNet(uint32_t dbNet);

/*
** Blocks from gates.
**   lrBuildBlockFromGate: the block of a design gate: don't-touch marks
**     (the chip database's ignored when the logic optimizer's option
**     IgnorePack is true), frozen (the gate's mark, or its attribute
**     "frozen" = "true" or "1" in any case), the embedded block's input
**     buffer and firm marks, a port per master port of each terminal unless
**     the terminal sits on that master port's unconnected net (and, on a
**     LOGIC gate, unless the master port is not routable), its port usages
**     (lrSetBlockPortUsages), and, in a cell holding a used fixed gate, a fixed
**     optimizer cell (a LOGIC gate joins the optimizer cell already on that
**     cell unless it holds both flip-flops and the gate's fixed type is 0
**     to 2).
**   lrtDbCellHasFixedGate: a gate of the chip-database cell is used and
**     fixed.
*/
uint32_t lrBuildBlockFromGate(uint16_t gate);
bool lrtDbCellHasFixedGate(uint16_t dbCell);

/*
** Port tests.
**   lrtPortIsDriver: the port's master port is an output or two-way.
**   lrtPortIsFfControl: with a flip-flop or pad bit in the usage (0x198),
**     the port is a register control (QRI, QCI, CLKSEL, DCLK, QS, QC, QR,
**     HWCLK, HWCSE, IQC, IQR).
**   lrtBlockSinglePort: exactly one port of the block has a fragment of the
**     usage (an input port only when it is such a register control).
**   lrgMportTypeFragCode: the chip database's fragment code of the type.
*/
bool lrtPortIsDriver(uint32_t port);
bool lrtPortIsFfControl(uint32_t port, uint16_t usage);
bool lrtBlockSinglePort(uint32_t block, uint16_t usage);
uint16_t lrgMportTypeFragCode(uint32_t type);

/*
** Positions.
**   lrqDbCellColRow: the column and row of a chip-database cell from the
**     bundle of the wire of its first routable port that has one: on a
**     horizontal channel (orientation 2) the bundle's start index and the
**     channel number, else the reverse; the row halved on families 1 to 6.
**     False, with both 0, when no routable port of the cell has a wire.
**   lrBuildGrid: the placement grid: the first logic cell (in cell order)
**     at each position, LR_GRID_NONE elsewhere; the last row and column
**     those of the logic cells.
**   lrNetHalfPerimeter: the half-perimeter of the box around the blocks of
**     the net's drivers and loads (0 for a net without ports).
*/
bool lrqDbCellColRow(uint16_t dbCell, uint16_t *col, uint16_t *row);
void lrBuildGrid(void);
uint16_t lrNetHalfPerimeter(uint32_t net);

/*
** The network from the chip database's blocks.
**   lrBuildFromDbBlocks: a block per chip-database block in list order (its
**     usage, don't-touch, frozen and firm marks), a fixed optimizer cell of
**     its own when its cell holds a used fixed gate, its column and row
**     (not for the clock and hard-block cells that have none), a port per
**     block port on the optimizer net of the block port's net (made when
**     missing); then packDualDrives.
**   packDualDrives: two LOGIC blocks driving one net become one block of
**     usage LR_A | LR_F (the first the A gate, the second the F gate), with
**     DontTouch 0x04 and flag 4; one block driving a net twice gets flag 4;
**     a third driver ends the program with "lr: packDualDrives: three
**     drivers on net %s detected".
*/
void lrBuildFromDbBlocks(void);
void packDualDrives(void);

/*
** Block rewrites.
**   translateAndPortType: the AND port type (AZ, A1 to A6, FZ, F1 to F6) of
**     the same position on the A gate (usage LR_A) or the F gate (any other
**     usage); another type ends the program with "lr: translateAndPortType".
**   lrChangeBlockUsage: translate the block's input, then output ports and
**     set its usage.
**   lrMoveBlockPorts: every port of source to the front of dest's lists;
**     a shared register control (QC, QR, QS, CLKSEL, DCLK, RST) that dest
**     already has is destroyed, any other duplicate type is an assertion
**     failure.
*/
uint32_t translateAndPortType(uint32_t port, uint16_t usage);
void lrChangeBlockUsage(uint32_t block, uint16_t usage);
void lrMoveBlockPorts(uint32_t source, uint32_t dest);

#endif /* LR_LRBUILD_H */
