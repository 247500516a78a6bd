/*
** atjtag.h -- the boundary-scan (JTAG) chain of a part and the data and
** compare arrays of a test vector.
**
** The chain is the chip database's Jbit list: one record per chain
** position, in chain order, each on the cell and port whose vector values
** it carries.  It runs through the input side of the I/O cells (from the
** part's start cell down to 1, then from NumICell down to the start cell
** plus one), then through their registers in the same order, then through
** the logic-cell flip-flops column by column in a serpentine.  An index of
** that walk without an I/O cell is skipped, so a start cell above
** NumICell gives the I/O cells from NumICell down to 1.
**
** A vector (a chip-database Vect with its Scan records) becomes two byte
** arrays, one byte per chain bit in chain order, owned by the caller and
** sized by atGetNumJTAGBits: the data array (what to shift in) and the
** compare array (what to expect back).
*/
#ifndef AT_ATJTAG_H
#define AT_ATJTAG_H

#include <cstdint>

/* Kinds of chain bit (Jbit Type). */
enum {
    AT_JBIT_FF = 6,   /* register or flip-flop */
    AT_JBIT_OUT = 7,  /* pad output */
    AT_JBIT_IN = 8,   /* pad input */
    AT_JBIT_EN = 9    /* pad output enable */
};

/* Bytes of the arrays: data 1 one, 0 zero; compare 1 high, 0 low, 2 don't care. */
#define AT_JTAG_DATA_ONE 1
#define AT_JTAG_DATA_ZERO 0
#define AT_JTAG_EXPECT_HIGH 1
#define AT_JTAG_EXPECT_LOW 0
#define AT_JTAG_DONT_CARE 2

/* Scan values of the chip database (Scan Input / Output). */
enum {
    AT_DB_X = 0,      /* input not set / output don't care */
    AT_DB_IN_ZERO = 1,
    AT_DB_IN_ONE = 2,
    AT_DB_OUT_H = 3,
    AT_DB_OUT_L = 4,
    AT_DB_C = 5,      /* positive clock pulse */
    AT_DB_N = 6,      /* negative clock pulse */
    AT_DB_OUT_Z = 7   /* high impedance */
};

/*
** The chain.
**   atGetJTAGStartCell: the I/O cell index where the chain begins, by the
**     current part's type; another type ends the program with "ATxxxx:
**     Unknown part type.".
**   atBuildJbits: builds the whole chain; part type 19 ends the program.
**   atGetNumJTAGBits: the number of chain bits, building the chain first
**     when there is none.
**   atNewJbit: a bit of the kind on the cell's port of the master-port type,
**     a released record first, at the end of the chain.
*/
uint16_t atGetJTAGStartCell(void);
void atBuildJbits(void);
uint16_t atGetNumJTAGBits(void);
uint16_t atNewJbit(uint16_t cell, uint32_t mportType, uint32_t kind);
void atAddPadJbits(uint16_t cell);
void atAddPadFFJbit(uint16_t cell);

/*
** Vector values of a bit: with the input flag the scan input of an IN or FF
** bit (1, zero, for any other), else the scan output of an OUT or FF bit
** (0, X, for any other).
*/
uint16_t atGetJbitValue(uint16_t vect, uint16_t jbit, bool input);

/*
** Arrays of a vector.  A pulse in the data, or an output value other than
** X, H and L in the compare array or the check, ends the program with the
** routine's name.  atCheckJTAGResult logs every mismatching bit ("Vector %u
** failed in cell %s on port %s: expected 1, got 0" and the reverse), prints
** the vector when verbose and a bit failed, and is true when none failed.
*/
void atFillArrayWithJTAGData(uint16_t vect, uint8_t *data);
void atFillArrayWithJTAGCompData(uint16_t vect, uint8_t *compare);
bool atCheckJTAGResult(uint16_t vect, const uint8_t *received, bool verbose);

/* Log lines "Cell %s Port %s: Bit - %d, Type - %s, in - %c, expect - %c". */
void atPrintJTAGVector(uint16_t vect);
void atDumpJTAGVector(uint16_t vect);
void atPrintJTAGBit(uint16_t vect, uint16_t jbit, uint16_t index);

/* End of the vector run on a family-6 part: nothing to do. */
void atEndJTAGTest(void);

#endif /* AT_ATJTAG_H */
