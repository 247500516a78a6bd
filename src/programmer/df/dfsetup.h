/*
** dfsetup.h -- what a programmer must be told before it touches a device:
** the set-up codes, the DUT pin table (which driver channel serves each
** device pin, and each pin's level), the fit of its adapter to the design,
** the calibration of its sockets, and the insertion and AC-mode checks
** that tell which sockets hold devices.
*/
#ifndef DF_DFSETUP_H
#define DF_DFSETUP_H

#include <cstdint>

/* Command bytes of set-up and the socket checks. */
#define DF_CMD_SETUP 0xB0u       /* family, part and package codes */
#define DF_CMD_DUT_TABLE 0xDFu   /* the DUT pin table */
#define DF_CMD_CALIBRATE 0xBBu   /* calibrate the (empty) sockets */
#define DF_CMD_INSERTION 0xD1u   /* device insertion, with the data sizes */
#define DF_CMD_AC_MODE 0xB2u     /* AC-mode continuity of the I/O pins */
#define DF_DUT_CHECKSUM_BAD 0x39u /* '9': the table's checksum did not match */

/* Device result codes of these checks. */
#define DF_REASON_EMPTY 22u          /* Empty socket */
#define DF_REASON_BAD_INSERTION 23u  /* Failed device insertion */
#define DF_REASON_IN_SOCKET 24u      /* Part in socket */
#define DF_REASON_IO_FAILED 144u     /* Failed continuity (I/O pins) */
#define DF_REASON_IO_PASSED 145u     /* Passed continuity (I/O pins) */
#define DF_REASON_NON_BLANK 146u     /* Non-blank device */
#define DF_REASON_BLANK 147u         /* Blank device */
#define DF_REASON_BLANK_INCOMPLETE 209u /* "Blank check not completed" (our own, in step with the
                                           application's result-code table) */
#define DF_REASON_CAL_FAILED 150u    /* Failed Calibration */
#define DF_REASON_CAL_PASSED 151u    /* Passed Calibration */

/*
** Set-up.  dfSetupProgrammer: 0 done, 2 communication failure, 10 the
** programmer's algorithm was updated.  dfDownloadDutTable: the table went
** in and every socket took it.  dfCheckAdapters: 0, or 7 when an adapter
** does not fit or is not supported (the operator is told why).
*/
uint16_t dfSetupProgrammer(void);
bool dfDownloadDutTable(void);
uint16_t dfCheckAdapters(void);
/* The adapter fits package type, family and part base type; multi: a multi-socket station. */
bool dfAdapterFits(uint8_t adapterId, uint8_t daughterboardId, uint32_t pack, uint32_t family, uint32_t part,
                   bool *multi);

/*
** DUT pin tables: three bytes a pin (board and byte, one-hot bit, level).
** dfAssignDuts selects the pin table and level table of the design for the
** first programmer's socket count and gives the pin count; a warning names
** a design it has no table for (Info.DfErrKeyword 'Q'), and then the error
** "DFxxxx:  dutPins is 0 for PART-PACK" refuses it (as a socket count no
** table row has: "dut is unassigned for PART-PACK").
*/
#define DF_MAX_DUT_PINS 255u /* pins a table holds */
uint16_t dfAssignDuts(const uint8_t **pinsOut, const uint8_t **levelsOut);
/*
** Whether a pin table serves the design's part base type and package type
** (for some socket count); false with the one refusal that names the part
** and the package ("DF0242"), before anything is sent on the line.
*/
bool dfDutTableServesDesign(void);

/*
** Calibration: the empty-socket check, then step 0x02 around the socket
** calibration; the end answer.  dfCalibrateSockets: the exchange and the
** verdicts (151 passed, 150 failed).
*/
bool dfCalibrate(void);
bool dfCalibrateSockets(void);

/*
** Socket checks, each the status read's result.  dfCheckInsertion: 22
** empty (not in use), 23 bad insertion, 24 a part in the socket; other
** status words leave the verdict.  dfCheckACMode: 145 passed, 144 failed,
** 22 for a socket not in use.  dfSetBlankResults: 147 blank (the first
** status word DF_BLANK_WORD), 146 not (the word 0; then false); any other
** word is no verdict of the check (a 0 the line garbled reads as one):
** the socket fails with DF_REASON_RESULTS_LOST (206), warned (then false); a
** socket in use that had passed, of a programmer whose status the last
** read did not take whole, fails with DF_REASON_BLANK_INCOMPLETE (then
** false), its words not being its own.  Each can pause around the AC-mode
** toggle (EnableACModePause).
*/
#define DF_BLANK_WORD 1u /* the first status word of a blank device */
bool dfCheckInsertion(void);
bool dfCheckACMode(void);
bool dfSetBlankResults(void);

#endif /* DF_DFSETUP_H */
