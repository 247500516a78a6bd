/*
** dfsilsig.h -- reading a device's silicon signature on a chip design, and
** the one-position verifies of its security and flexibility bits.
**
** A read runs every signature position through the programmers as a
** one-link verify (header 0xBE) and asks, after each position, whether it
** conducted in each socket (0xC9: 5 conducts).  The answers land in the
** socket's SilSigRead (1 conducted, 0 not, 255 not read), from which the
** fields of the layout in force are decoded into the socket record.
*/
#ifndef DF_DFSILSIG_H
#define DF_DFSILSIG_H

#include <cstdint>

/* Command bytes and answers of the result requests. */
#define DF_CMD_SIG_END 0xCCu     /* closes the last position's request */
#define DF_SIG_CONDUCTS 5u       /* a socket's answer for a conducting position */
#define DF_SIG_OPEN 0u           /* an answer for a position that does not conduct (every byte but 5 is one) */
#define DF_SIG_NOT_READ 255u     /* SilSigRead of a position no answer came for */

/*
** Read kinds (the flag of dfReadSilSig): 0 the whole signature, 1 the
** array security bit (refused), 2 the JTAG-disable bit, 3 and 4 the
** flexibility bit of a RAM part with and without EPROM programming.
*/
#define DF_SIG_READ_ALL 0u
#define DF_SIG_ARRAY_SECURITY 1u
#define DF_SIG_JTAG_SECURITY 2u
#define DF_SIG_FLEX_PROM 3u
#define DF_SIG_FLEX_JTAG 4u

/* Reasons of a failed security or flexibility verify. */
#define DF_REASON_FLEX_JTAG 90u    /* "Failed verify flex bit JTAG" */
#define DF_REASON_FLEX_PROM 92u    /* "Failed verify flex bit PROM" */
#define DF_REASON_JTAG_VERIFY 94u  /* "Failed verify disable JTAG" */

/*
** dfReadSilSig: the run of one read kind; verifyByte goes into the run
** header.  False when the first talk, the header or one of the first three
** size bytes of a position fails; else the result of the status read after
** the run.  The fields are decoded (kind 0) or the verdicts recorded (2 to
** 4) only after a complete run; a run that stopped early loses every
** socket it covered, and every lost socket fails (dfFailSilSigLost).
*/
bool dfReadSilSig(uint8_t verifyByte, uint8_t flag);

/*
** Result requests of one position (k of count): each socket's answer into
** SilSigRead[k], or its Passed; 0xCA closes the request while positions
** follow, 0xCC after the last.  The reply to that closing byte.  A
** programmer whose answers did not all arrive has its sockets lost, a
** socket whose answer is neither 5 nor 0 is lost (SilSigRead entry 255, a
** security bit not passed); a wrong echo or closing byte loses every
** socket of the request.
*/
uint8_t dfReadSilSigBit(uint16_t position, uint16_t count);
uint8_t dfReadSecurityBit(uint16_t position, uint16_t count);

/*
** Trust of the last read.  A socket's read is lost when an answer of its
** programmer did not arrive (a byte that did not come shifts the others)
** or its own answer was neither 5 nor 0, when the echo or the closing byte of a
** position's request was wrong (every socket of the request), or when the
** run stopped before its end (every socket it covered): its positions
** then say nothing the device holds.
**   dfClearSilSigLost: a read begins, no socket lost.
**   dfLoseSilSigRead: every socket of prog (of every programmer in use
**     and not disabled for DF_NONE) lost.
**   dfSilSigLost: whether socket dut's last read was lost.
**   dfFailSilSigLost: after a read, each lost socket in use is told
**     ("DF1109") and fails with DF_REASON_RESULTS_LOST.
** The judges of the fields (validation, post validation, Test Only's
** check) fail a lost socket with DF_REASON_RESULTS_LOST in place of their
** own verdict; the signature panel shows that the read failed.
*/
void dfClearSilSigLost(void);
void dfLoseSilSigRead(uint32_t prog);
bool dfSilSigLost(uint32_t dut);
void dfFailSilSigLost(void);

/*
** Positions and fields.
**   dfSetSilSigRead: value into every entry of every socket (all
**     programmers, in use or not).
**   dfGetSilSigField: the raw value of a field of the layout in force for
**     one socket, through the position maps (0 for an absent field).
**   dfDecodeSilSigFields: every field into the socket record; the mask
**     stored as its inverted raw value / 100.
*/
void dfSetSilSigRead(uint8_t value);
uint32_t dfGetSilSigField(uint32_t dut, uint8_t field);
void dfDecodeSilSigFields(uint32_t dut);

/*
** Verdicts of a security or flexibility verify, for every programmer in
** use and not disabled: empty sockets 22, a socket that did not pass the
** flag's reason (DF_REASON_RESULTS_LOST when its read was lost).  A flag the routine does not take ends with an error.
*/
void recordSecurityBitVerifyResult(uint16_t flag);
void recordFlexibilityBitVerifyResult(uint16_t flag);

/* The debug dump of the positions read by every socket in use. */
void dfDumpSilSigBits(void);

#endif /* DF_DFSILSIG_H */
