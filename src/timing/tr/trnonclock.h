/*
** trnonclock.h -- the timing report's section "Flip-flops clocked by
** non-clock cells": every register (logic-cell and IO-cell flip-flop, RAM,
** arithmetic block) whose clock input is driven by an ordinary cell
** rather than by a clock network, listed with the kind of cell that owns
** it, the master cell driving its clock and the clock net.
**
** Registers are found through the register output nets (end type exactly
** 8, 16 or 4096) and the gate whose terminal drives them.  A RAM or an
** arithmetic block is listed once, for its first output net; a RAM gets a
** row for each of its read and write clocks driven by a non-clock cell.
** A register gate without a cell, or whose cell is unused (Usage 0), has
** no master type to decide by and is skipped.
*/
#ifndef TR_TRNONCLOCK_H
#define TR_TRNONCLOCK_H

#include <cstdint>

/* Master-cell types that are no clock network (none, LOGIC, PROG, RAM,
   ZEBXOUT, IOCONTROL, the arithmetic block, ZEBXXOUT). */
bool trIsNonClockMcellType(uint32_t mcellType);

/* The gate of the register that drives the net of the end type, or none. */
uint16_t trRegisterGateOfNet(uint32_t net, uint32_t endType);

/* Clock inputs of register cells: the counting net, or none. */
uint32_t trLogicCellClockNet(uint16_t cell); /* QC, else DCLK */
uint32_t trIOCellClockNet(uint16_t cell);    /* the first IQC, HWCLK or IC input */
uint32_t trMulvaneClockNet(uint16_t cell);   /* CLK */

/* Rows: the RAM's read and write clocks from non-clock cells (whether a
   row was written); one row, the header before the section's first. */
bool trWriteRamClockRows(uint16_t cell, uint16_t gate, bool *headerDone, uint16_t file);
void trWriteNonClockRow(bool *headerDone, uint16_t gate, const char *ownerLabel, uint16_t driverCell, uint32_t net,
                        uint16_t file);

void trWriteFFsClockedByNonClockCells(uint16_t file);

#endif
