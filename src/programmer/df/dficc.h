/*
** dficc.h -- the supply-current tests of a chip design, each run as a low
** pass and a high pass.  The plain test (0xBF) lets each programmer take
** one reading per socket, read back in the Icc status words; the JTAG test
** (0xE2) shifts one boundary-scan state per vector into the device and
** reads four readings per socket after each.  A socket passes a pass when
** the part's limit is at least its current.
*/
#ifndef DF_DFICC_H
#define DF_DFICC_H

#include <cstdint>

/* Command bytes, pass forms and the reasons the tests set. */
#define DF_CMD_ICC 0xBFu        /* plain Icc pass */
#define DF_CMD_JTAG_ICC 0xE2u   /* JTAG Icc pass */
#define DF_CMD_IDD 0x16u        /* the four readings of every socket, each byte clocked by 0xAA */
#define DF_ICC_HIGH_PASS 11u    /* the form byte of the high pass */
#define DF_ICC_LOW_PASS 12u     /* and of the low pass */
#define DF_REASON_ICC_HIGH 35u  /* "Failed Icc high" */
#define DF_REASON_ICC_LOW 36u   /* "Failed Icc low" */
#define DF_REASON_ICC_PASSED 37u /* "Passed Icc Test" */
#define DF_ICC_PIN_ROOM 1000u   /* pin values a dump keeps; the rest are read and dropped */
#define DF_JTAG_ICC_SETTLE_MS 3000u /* the JTAG pass's settle before its vectors; Stop ends it and the pass */

/* Results of a plain pass that measured nothing. */
#define DF_ICC_EXCHANGE_FAILED 999.99f /* refused before the measurement */
#define DF_ICC_STATUS_FAILED 888.88f   /* the status read failed */

/*
** Limits in mA by the part base type, the pass and the mode (1 testing, 0
** otherwise); the high pass of the first-generation types is lower on the
** multi-socket adapters.  DF1400 ends the program for another type.
*/
float dfIccLimit(bool high, uint8_t mode, uint32_t prog);
float dfIccAdapterLimit(uint8_t mode, uint32_t prog);

/*
** The plain test: both passes, always true.  dfIccPass: one pass, the
** current of the last socket judged (or a failure value above); the
** sockets of a programmer whose status the pass's status read did not take
** whole (whether or not the read succeeded) fail with
** DF_REASON_RESULTS_LOST, warned "DF1427".  dfIccVerdicts: every socket of
** a programmer read whole judged from its StatusTwo.
*/
bool dfIccTest(uint8_t mode);
float dfIccPass(uint8_t mode, bool high);
float dfIccVerdicts(uint8_t mode, bool high);

/*
** The JTAG test: both passes over the vectors, always true.  dfJtagIccPass:
** one pass; dfJtagIccResults: the readings of one vector judged, the result
** of its closing exchange.  dfNumJtagIccVectors: the vectors of a pass
** (DF1411 ends the program for an unknown part type).
*/
bool dfJtagIccTest(uint8_t mode);
void dfJtagIccPass(uint8_t mode, bool high);
bool dfJtagIccResults(uint16_t vector, uint8_t mode, bool high);
uint16_t dfNumJtagIccVectors(void);

/*
** A pass that did not run to its end (a refused acknowledge, a size word,
** a programmer gone): every socket in use and still passed of the
** programmers in use and not disabled fails with DF_REASON_RUN_FAILED
** ("DF1425" warned once), so no verdict of an earlier pass stands for it;
** after Stop nothing is changed here.  The JTAG readings are read whole:
** a byte that did not come fails every socket of its programmer, a wrong
** echo or closing byte every socket read (DF_REASON_RESULTS_LOST).
*/
void dfFailIccPassNotRun(bool high);

/* The progress counter both passes of a JTAG test share; the LOF test keeps it as well. */
extern uint32_t dfJtagIccProgress;

#endif /* DF_DFICC_H */
