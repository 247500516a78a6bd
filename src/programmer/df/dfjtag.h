/*
** dfjtag.h -- the boundary-scan chain the JTAG Icc test shifts its vectors
** into: one chip-database Jbit per chain bit, in chain order, built for the
** current part from its I/O cells (or from the pad table of the parts that
** have one), the data of a vector (vector 0 every pad at rest, vector k the
** pad with pad number k toggled), the check of the chain's length against
** the part's, and the JTAG information dump of the Debug menu.
**
** This chain has no flip-flop bits (the test-vector chain has), but it has
** bits for the embedded-block pads.
*/
#ifndef DF_DFJTAG_H
#define DF_DFJTAG_H

#include <cstdint>

/* Bit types of the chain (Jbit Type), with their value in a vector. */
#define DF_JBIT_EXPSINCFG 0u /* the bit's own Value */
#define DF_JBIT_ZEBXOUT 1u   /* 0 */
#define DF_JBIT_ZEBXIN 2u    /* 0 */
#define DF_JBIT_ZENEN 3u     /* 1 */
#define DF_JBIT_ZEBOUT 4u    /* 0 */
#define DF_JBIT_ZEBIN 5u     /* 0 */
#define DF_JBIT_OUT 7u       /* the pass value on family 1 (the selected pad's the opposite), else 0 */
#define DF_JBIT_IN 8u        /* the pass value; the selected pad's the opposite */
#define DF_JBIT_EN 9u        /* 1 */

/*
** The chain.
**   dfBuildJtagChain: builds it for the current part.
**   dfFreeJtagChain: releases every bit (they are reused first).
**   dfJtagChainLength: released, built again and counted; a count other
**     than the part's warns (DF1406).  The count.
**   dfJtagExpectedLength: the part's chain length (DF1405 ends the program
**     for a part type without one).
*/
void dfBuildJtagChain(void);
void dfFreeJtagChain(void);
uint16_t dfJtagChainLength(void);
uint16_t dfJtagExpectedLength(void);

/*
** Vectors.
**   dfFillJtagIccVector: one byte per chain bit into data, in chain order,
**     for the pass (high: 1) and pad (0: none selected).
**   dfJtagBitValue: one bit's value; cell the selected pad's cell or none.
**   dfJtagBitName: the name of its type.
**   dfPadCell: the cell of a pad number (DF2004 ends the program for none
**     on part type 19; elsewhere none).
*/
void dfFillJtagIccVector(uint8_t *data, bool high, uint16_t pad);
uint8_t dfJtagBitValue(uint16_t jbit, bool high, uint16_t cell);
const char *dfJtagBitName(uint16_t jbit);
uint16_t dfPadCell(uint16_t pad);

/*
** Pad tables of the parts whose chain follows one: rows of a pad type (or
** a further pad number), the pad number and the row's index.
**   dfPadTableRows: the row count of the part type's table (DF2011 for a
**     type without one); dfPadTableRow: one row.
*/
struct dfPadRow {
    uint16_t kind;  /* pad type (part types 27 and 28), else a pad number */
    uint16_t pad;   /* pad number */
    uint16_t index; /* the row's own index */
};
uint16_t dfPadTableRows(uint32_t partType);
dfPadRow dfPadTableRow(uint32_t partType, uint16_t row);

/* The JTAG information dump of the Debug menu for a pad: both passes; false after an error. */
bool dfDumpJtagInfo(uint32_t pad);

#endif /* DF_DFJTAG_H */
