/*
** dfops.h -- the device operations the application runs through the
** dispatcher: program, test only, system test, ATVG test, silicon
** signature read, the Icc tests and verify.  Each is a fixed sequence of
** the shared steps (dfflow.h) around its own device step.
**
** Results are engine result codes: 0 ran to its end (the devices' verdicts
** are in the socket records), 2 a due recalibration did not complete, 4
** cancelled, 5 a test flow's blank check refused, 6 the program flow's
** blank check refused, 7 a check step failed or every socket failed.
*/
#ifndef DF_DFOPS_H
#define DF_DFOPS_H

#include <cstdint>

/* Steps of the operations' own device work. */
#define DF_STEP_VERIFY 0x18u      /* verify of every link */
#define DF_STEP_FAST_VERIFY 0x26u /* verify by half columns */

/*
** Programming.
**   dfProgramDevice: the pre-checks (a blank device is expected), then
**     dfProgramAndReport; mode is the caller's and no step reads it.
**   dfProgramAndReport: signature, flexibility bits, links, Icc,
**     security bits, the status-code signature, post validation and the
**     count of results.
*/
uint16_t dfProgramDevice(uint16_t mode);
uint16_t dfProgramAndReport(void);

/*
** dfFinishProgramming: the end of programming once the links are done:
** the late flexibility bits, the Icc check, the security bits, failed
** programmers disabled after each and the sleeping ones woken; false
** (nothing after the Icc check) when the operator cancels.
*/
bool dfFinishProgramming(void);

/*
** Tests.
**   dfTestOnly: a programmed device checked against the design (81
**     passed, 80 failed), counted as testing.
**   dfSystemTest: the status check and the adapter's diagnostics.
**   dfAtvgTest: the test vectors run on the devices (chip designs).
**   dfReadSilSigDevice: every socket's signature read into its record.
**   dfIccDevice, dfJtagIccDevice: the plain or the JTAG Icc test; no
**     set-up and no continuity checks.
**   dfVerifyFlow: every link (fast: the half columns) read back, then the
**     flexibility and JTAG security bits; a LOF design is not verified
**     link by link (a warning).
*/
uint16_t dfTestOnly(void);
uint16_t dfSystemTest(void);
uint16_t dfAtvgTest(void);
uint16_t dfReadSilSigDevice(void);
uint16_t dfIccDevice(uint8_t mode);
uint16_t dfJtagIccDevice(uint8_t mode);
uint16_t dfVerifyFlow(bool fast);

/*
** The pre-checks the device flows open with, each where its flag says, in
** this order: recalibration (after the programmer reset with resetFirst,
** else before it), programmer reset, set-up, insertion, continuity
** (mode), device initialisation of families 6 and 7.  0, or the flow's
** result: 7 for a recalibration, set-up or continuity failure, 4 when the
** insertion check is declined.
*/
struct dfPreChecks {
    bool recalibrate = true;  /* the recalibration when it is due */
    bool resetFirst = false;  /* the programmer reset comes before it */
    bool setup = true;        /* the set-up command */
    bool insertion = true;    /* the insertion check */
    bool continuity = true;   /* the continuity checks */
    uint8_t mode = 0;         /* their mode: 1 ignores the register answers */
    bool initDevice = true;   /* device initialisation of families 6 and 7 */
};
uint16_t dfRunPreChecks(const dfPreChecks &checks);

#endif /* DF_DFOPS_H */
