/*
** dfregchk.h -- the socket checks that exercise a device's programming
** hardware before it is programmed: the shift- and control-register checks
** (a walking pattern shifted through every register of the part), the
** comparison of register read-backs bit by bit, the socket verdicts after a
** register check, the device initialisation, the continuity check of the
** Vpp supply lines and the misc test.
**
** Words hold one bit position each, bit R for register R.  A register of
** length L is compared with the last L expected words of T (the expected
** words cover the longest register).
*/
#ifndef DF_DFREGCHK_H
#define DF_DFREGCHK_H

#include <cstdint>

/* Socket results of the register checks. */
#define DF_REASON_REGS_PASSED 149u /* "Passed continuity (registers)" */
#define DF_REASON_REGS_FAILED 148u /* "Failed continuity (registers)" */

/* Command bytes of the checks. */
#define DF_CMD_SHIFT_CHECK 0xB8u    /* shift-register check */
#define DF_CMD_CONTROL_CHECK 0xD6u  /* control-register check */
#define DF_CMD_IDD_REPORT 0x16u     /* four Idd readings per socket, each byte answered */
#define DF_CMD_INIT_DEVICE 0xBAu    /* device initialisation */
#define DF_CMD_CONTINUITY_VPP 0xEAu /* continuity of one Vpp line */
#define DF_CMD_MISC_TEST 0xBCu      /* misc test: two pin values */
#define DF_VPP_DEVICE_OK 24u        /* continuity answer of a socket whose line conducts */
#define DF_DEBUG_IDD_TEXT 32u       /* Debug bit: the Idd readings of each socket logged */

/*
** Comparisons (debug lines; every bit when the programmer tool's Debug has
** bit 32, else only the differences).
**   dfCompareRegisterBits: register R of length L; true when every bit is
**     equal.
**   dfCompareRegisters: every register of the part's table (shift or
**     control lengths); true when all are equal.
*/
bool dfCompareRegisterBits(uint8_t reg, uint16_t length, const uint32_t *read, const uint32_t *expected,
                           uint16_t total);
bool dfCompareRegisters(bool shift, const uint32_t *read, const uint32_t *expected, uint16_t total,
                        const char *label);

/*
** dfSetRegisterVerdicts: every socket of the programmers in use: empty (22),
** passed (149) while its StatusOne is non-zero and it has not failed, else
** failed (148) for the rest of the check.
*/
void dfSetRegisterVerdicts(void);

/*
** dfContinuityVppLines: the one-bit line masks the continuity check walks
** for the part base type, in order, into lines (room for 8); their number.
** The first family and unknown types end the program.
*/
uint8_t dfContinuityVppLines(uint32_t partType, uint8_t *lines);

/*
** Register checks (flow steps "Performing shift register check" and
** "Performing control register check").
**   dfCheckRegisters: every register of the part's table, shift lengths
**     (shift) or control lengths; true when every register's status
**     reading passed.  An empty table ends the program.
**   dfCheckRegister: register R of length L: header, sync, the L pattern
**     words as S bytes each, the Idd report, the status reading (kind 4)
**     and the verdicts; false at a wrong reply, where every socket it
**     covers that still passes fails unread (206, warned "DF0767").  Length
**     0 ends the program.
**   dfSendShiftWord: one pattern word, S bytes least significant first.
**   dfReadRegisterIdd: Idd0 to Idd3 of every socket (kind "shift_l" or
**     "control" names the debug lines).
*/
bool dfCheckRegisters(bool shift);
bool dfCheckRegister(bool shift, uint8_t reg, uint16_t length);
void dfSendShiftWord(uint32_t word);
bool dfReadRegisterIdd(const char *kind);

/*
** Device initialisation ("Initializing device"), in the long time-outs;
** the status reading's result.
*/
bool dfInitDevice(void);

/*
** Continuity of the Vpp lines ("Performing continuity Vpp check").
**   dfCheckContinuityVpp: every line of the part type, one at a time;
**     always true (the verdicts are in the sockets).
**   dfCheckContinuityVppLines: one line mask; false at a wrong reply.
**   dfReadContinuityVppResult: 24 keeps a passed socket passed (24), every
**     other socket gets 22.
*/
bool dfCheckContinuityVpp(void);
bool dfCheckContinuityVppLines(uint8_t mask);
bool dfReadContinuityVppResult(void);

/*
** dfMiscTest: the misc test of the Debug menu: the two pin values to the
** debug log; false at a wrong reply.
*/
bool dfMiscTest(void);

#endif /* DF_DFREGCHK_H */
