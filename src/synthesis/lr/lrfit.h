/*
** lrfit.h -- cell assignment and the fit of the design into the part: every
** block without a cell gets an optimizer cell (a logic cell or a pad, RAM
** or other site, still without its chip-database cell), some AND blocks
** become N muxes when the gates run short, and the logic cells used are
** compared with those the part offers; flip-flops go into pads without
** package pins and cells of few fragments are emptied into others before
** the fit is accepted, a rerun without global-clock buffers is asked for,
** or the design is refused (LR005, LR0006).  Also the pack effort, the cell
** choice by shared inputs used at effort 2 or more, and the integration of
** the blocks of one logic cell into one block.
**
** A or F block's acceptable fragments: F only when its F1 input is on a
** clock net, A only when its A2 input is, else A or F.  A cell is a
** candidate only when its chip-database cell, if any, lies outside the
** blank zone, and only for blocks of its own master-cell type.
*/
#ifndef LR_LRFIT_H
#define LR_LRFIT_H

#include <cstdint>

/* Block usages matched by the assignment passes beyond the logic fragments. */
#define LR_PAD 0x80u       /* a pad */
#define LR_PADQ 0x100u     /* a pad's register */
#define LR_RAM 0x200u      /* a RAM cell */
#define LR_MULVANE 0x400u  /* a MULVANE cell */
#define LR_PLL 0x800u      /* a PLL cell */
#define LR_SPECIAL 0x1000u /* other special cells: IOCONTROL, SERDES, MIPS */

/*
** The fit.
**   lrFitCells: cells for every block, then the fit; true when the design
**     fits (or, in design-firm mode, whatever the count: the write-back's
**     cell check reports a shortage), false when a rerun without
**     global-clock buffers is asked for ("Re-Trying Mapping, Without GCLK
**     Buffer Insertion" warned, lrRetryWithoutGclk 1).  A design that does
**     not fit raises "LR005: ..." when pulling flip-flops into pin-less pads
**     would have made room had they been clocked by a global clock, else
**     "LR0006: Required number of logic cells: %d Available: %d".  The
**     level is not read.
**   lrNumUsedLogicCells: the LOGIC cells that count: a cell with a block,
**     except with a user firm block a cell holding a firm block; in
**     design-firm mode not a cell whose chip-database cell lies in the
**     blank zone with its first gate fixed by the user.
*/
bool lrFitCells(int16_t level, bool goalIsSpeed);
uint16_t lrNumUsedLogicCells(void);

/*
** Cell assignment.
**   lrAssignBlocksToCells: a cell for every block in list order that is
**     not firm, has none, and whose usage equals the mask (exact) or meets
**     it: an A or F block a cell lacking one of its acceptable fragments
**     (or its merge block's cell with the fragment of the merge type), its
**     usage changed to the fragment offered when its own is not; an N
**     block (families 6, 2 to 5 and 1) a cell offering N or O, its logic
**     moved to O when only O is offered; any other block a cell sharing no
**     fragment with it (on family 1 without a flip-flop control conflict);
**     a new cell of its type when none is found.  Bit 0x100 of the debug
**     mask sends A, F and N blocks the way of the other blocks.
**   lrAcceptableFrags: the A or F block's acceptable fragments.
**   lrFragOfPortType: the fragment a select's source is: LR_F for NS, NP,
**     MS, MP, LR_A for OS, OP; another type ends the program with "Wrong
**     port type".
**   lrtFfControlConflict: one of block and cell uses the flip-flop, the
**     other the second flip-flop, and a CLKSEL, QC, QR or QS port is on one
**     of them only or on different nets.
**   lrqCellForFrag: the first cell other than skip whose usage lacks one of
**     the acceptable fragments; the fragments it lacks in usage.
**   lrqCellForOtherBlock: the first cell other than skip sharing no
**     fragment with the block (family 1: no flip-flop control conflict).
*/
void lrAssignBlocksToCells(uint16_t mask, bool exact);
uint16_t lrAcceptableFrags(uint32_t block);
uint16_t lrFragOfPortType(uint32_t type);
bool lrtFfControlConflict(uint32_t block, uint16_t cell);
uint16_t lrqCellForFrag(uint32_t block, uint16_t acceptableFrags, uint16_t *usage, uint16_t skip);
uint16_t lrqCellForOtherBlock(uint32_t block, uint16_t skip);

/*
** Making room.
**   lrEliminateCells: empty LOGIC cells of exactly the usage into other
**     cells until as many as the excess are gone; a cell's moves stop at
**     its first block that finds no cell, and it is destroyed only when
**     all its blocks moved (a partly emptied cell stays, with the moved
**     blocks' usage taken out).  The excess that remains.  The fit runs
**     the usages A, F, A|F, N, N|A, N|F, N|A|F in turn, and again while a
**     round removed a cell and some excess is left.
**   lrMoveBlockToOtherCell: the block into another cell that takes it
**     (firm blocks and embedded-block input buffers stay); false when none.
**   lrPullFfsIntoNonBondedPads: flip-flops into free pin-less pads while
**     the design is over the part's logic cells; the number moved, and in
**     couldPull those that could move with a global clock.
**   lrConvertAndsToNMuxes: AND blocks without a cell become N muxes when
**     the A and F gates of the cells run short (families 6 and 2 to 5).
*/
uint16_t lrEliminateCells(uint16_t excess, uint16_t usage);
bool lrMoveBlockToOtherCell(uint32_t block);
uint16_t lrPullFfsIntoNonBondedPads(uint16_t *couldPull);
void lrConvertAndsToNMuxes(bool goalIsSpeed);

/*
** Selects driven by gates.
**   lrqSelectLoadBlock: the mux block that the A or F block's output drives
**     on its select of the type, its partner input on GND, and whose usage
**     lacks the select's source fragment; with the cell test, in a cell
**     lacking that fragment too, which the cell's usage then takes.
**   lrMarkMergeBlocks: each free A or F block gets such a mux block (with
**     the cell test) as its merge block, for NS, then MS, then OS.
**   lrMergeSelectLoads: every such pair of blocks becomes one block: the
**     gate moves to the select's source fragment, feeds the mux inside the
**     cell, and the select and partner ports go.
*/
uint32_t lrqSelectLoadBlock(uint32_t block, uint32_t selType, uint32_t partnerType, bool cellTest);
void lrMarkMergeBlocks(void);
void lrMergeSelectLoads(uint32_t selType, uint32_t partnerType);

/*
** Pack effort and cell choice by inputs.
**   lrPackEffort: ini "logic optimizer" "PackEffort" (0) when "placer"
**     "newPlacer" (0) is non-zero, else 0.
**   lrqCellForBlockByInputs: a cell sharing no fragment with the block;
**   lrqCellForFragByInputs: a cell with a free fragment among the
**     acceptable ones (the merge partner's cell with its merge type's
**     fragment for a block that has one), the fragments the block takes
**     there in usage.  Both prefer the cells connected to the block and,
**     among them, the one adding the fewest distinct input nets; the
**     earliest in cell order on a tie; at most 4,095 candidates.
**   lrIntegrateBlocks: with "logic optimizer" "IntegrateBlock" (0)
**     non-zero, the blocks of every logic cell of two or more blocks, none
**     of them fixed (or firm, with a user firm block), become one block.
**   lrIntegrateCellBlocks: the blocks of the logic cell become one block.
*/
#define LR_MAX_CELL_CANDIDATES 4095 /* candidate cells of one choice */
int32_t lrPackEffort(void);
uint16_t lrqCellForBlockByInputs(uint32_t block);
uint16_t lrqCellForFragByInputs(uint32_t block, uint16_t acceptableFrags, uint16_t *usage);
void lrIntegrateBlocks(void);
void lrIntegrateCellBlocks(uint16_t cell);

#endif /* LR_LRFIT_H */
