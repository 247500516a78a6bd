/*
** dfregchk.h -- the verdicts and reports of the register checks: the
** comparison of register read-backs bit by bit, the socket verdicts after a
** register check, and the supply lines the continuity check walks.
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

#endif /* DF_DFREGCHK_H */
