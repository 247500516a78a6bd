/*
** dfflow.h -- the steps every device operation shares: recalibration when
** it is due, the empty-socket check, the status check with the
** programmers' self-tests, and the bookkeeping that puts failed
** programmers to sleep, wakes them and counts the results.
**
** Results are engine result codes: 0 ran to its end, 2 the programmers
** could not be brought into service, 4 the operator cancelled, 7 the step
** failed.
*/
#ifndef DF_DFFLOW_H
#define DF_DFFLOW_H

#include <cstdint>

/* Steps and questions of these checks. */
#define DF_STEP_STATUS 0x05u       /* programmer diagnostics */
#define DF_STEP_ADAPTER 0x27u      /* adapter diagnostics */
#define DF_QUESTION_EMPTY 0x06u    /* "make the sockets empty" again? */

/*
** dfRecalibrate: the calibration when it is due (else 0, nothing sent),
** then the status check; the sockets that failed the calibration are kept
** failed through the status check (and by dfFailSelfTestSockets).
*/
uint16_t dfRecalibrate(void);
bool dfEmptySocketCheck(void);
uint16_t dfStatusCheck(bool ask);

/*
** The self-tests of the last status check.  A programmer that failed one
** (a socket of it failed the programmer or adapter diagnostics) or whose
** self-tests did not complete (refused, a status read not taken) has
** failed: dfFailSelfTestSockets fails every one of its sockets again, with
** the failed test's code (DF_REASON_RUN_FAILED when the tests did not
** complete), after later steps have set the sockets' verdicts anew.  A
** socket whose calibration failed in the operation's recalibration fails
** again too, with its calibration reason (the status check and the
** programmer reset after the calibration set every socket passed).
*/
void dfFailSelfTestSockets(void);

/*
** Bookkeeping.
**   dfDisableFailedProgrammers: an awake programmer in use none of whose
**     sockets passed is put to sleep, disabled and marked failed.
**   dfEnableFailedProgrammers: disabled ones get their sockets back.
**   dfWakeSleepingProgrammers: deselect all, wake every sleeping one in use.
**   dfFailFailedProgrammerSockets: sockets of failed programmers fail; one
**     in use that still held a pass result takes DF_REASON_PROG_FAILED.
**   dfMarkInUsePassed: every socket in use has passed so far (not those of
**     a programmer that stopped answering).
**   dfCountResults: the programming (or testing) counters of every socket
**     in use; reasons 8, 37, 39, 81 count as passed.
**
** A socket that failed a check keeps that failure for the rest of the
** operation: the marking passes it so that the steps after still run on
** it (the Debug continuation logs their results), but its verdict is put
** back before the results are counted.
**   dfNoteFailedSockets: notes every socket in use of a programmer in use
**     that has not passed, with its reason (the first failure of a socket
**     is the one kept); dfMarkInUsePassed notes them first.
**   dfKeepEarlierFailures: the noted sockets fail again with their reasons,
**     and the sockets of retired programmers with theirs (dfCountResults
**     puts those back first too).
**   dfEarlierFailures: the scope of one operation's notes, forgotten
**     when it ends (however the operation returns).
*/
#define DF_REASON_PROG_FAILED 208u /* "Failed (its programmer failed)" */
void dfDisableFailedProgrammers(void);
void dfEnableFailedProgrammers(void);
void dfWakeSleepingProgrammers(void);
void dfFailFailedProgrammerSockets(void);
void dfMarkInUsePassed(void);
void dfCountResults(bool testing);
void dfNoteFailedSockets(void);
void dfKeepEarlierFailures(void);
void dfForgetEarlierFailures(void);

/*
** The operator's Stop.  A device operation stopped before its sockets were
** judged to their end fails each socket in use that had not failed when the
** Stop was seen with DF_REASON_USER_CANCELLED, and writes a line of each to
** the log; a socket that had failed keeps its failure.
**   dfBeginStopVerdicts: a device operation begins (the dispatcher).
**   dfNoteStopVerdicts: the first Stop seen in it (dfNoteStop): the sockets'
**     verdicts as they stand, unless the results were counted already
**     (then every socket was judged to its end).
**   dfApplyStopVerdicts: the noted Stop's verdicts given (once); true when
**     a Stop was noted.  dfCountResults gives them and counts nothing then:
**     a stopped operation counts no socket.
*/
#define DF_REASON_USER_CANCELLED 210u /* "User cancelled during programming" (our own, in step with the
                                         application's reason table) */
void dfBeginStopVerdicts(void);
void dfNoteStopVerdicts(void);
bool dfApplyStopVerdicts(void);
bool dfStopVerdictsGiven(void);
struct dfEarlierFailures {
    dfEarlierFailures() { dfForgetEarlierFailures(); }
    ~dfEarlierFailures() { dfForgetEarlierFailures(); }
    dfEarlierFailures(const dfEarlierFailures &) = delete;
    dfEarlierFailures &operator=(const dfEarlierFailures &) = delete;
};


/* Steps and questions of the device steps. */
#define DF_STEP_CONTINUITY 0x07u     /* I/O continuity */
#define DF_STEP_SHIFT_CHECK 0x08u    /* shift-register check */
#define DF_STEP_CONTROL_CHECK 0x09u  /* control-register check */
#define DF_STEP_BLANK 0x0au          /* blank check */
#define DF_STEP_INIT_DEVICE 0x0bu    /* device initialisation */
#define DF_STEP_PRE_SILSIG 0x0cu     /* pre-programming silicon signature */
#define DF_STEP_POST_SILSIG 0x0du    /* post-programming silicon signature */
#define DF_STEP_PROGRAM 0x0eu        /* link programming */
#define DF_STEP_READ_SILSIG 0x0fu    /* reading the silicon signature */
#define DF_STEP_ICC 0x10u            /* plain Icc */
#define DF_STEP_JTAG_ICC 0x11u       /* JTAG Icc */
#define DF_STEP_INSERTION 0x12u      /* devices in the sockets; its question: check again? */
#define DF_QUESTION_PARTIAL 0x13u    /* go on with the sockets that hold devices? */
#define DF_STEP_ARRAY_SECURITY 0x14u /* array security bits */
#define DF_STEP_JTAG_SECURITY 0x15u  /* JTAG security bits */
#define DF_STEP_FLEX 0x23u           /* flexibility bits */
#define DF_STEP_VERIFY_FLEX 0x24u    /* verify of the flexibility bits */
#define DF_STEP_VERIFY_JTAG 0x25u    /* verify of the JTAG security bit */
#define DF_STEP_VPP_CONTINUITY 0x2du /* Vpp continuity */
#define DF_STEP_TESTING 0x1fu        /* the testing verdicts */

/* Option and verify forms of the security and flexibility bits. */
#define DF_FORM_ARRAY 1u  /* array security */
#define DF_FORM_JTAG 2u   /* JTAG security */
#define DF_FORM_FLEX_B 3u /* flexibility bits of design option 8 */
#define DF_FORM_FLEX_A 4u /* flexibility bits of design option 4 */

/*
** The device steps, each reading its switches of the programmer tool's
** section when it runs.
**   dfProgSwitch: a boolean of that section, false when absent.
**   dfInsertionStep: 0, or 4 when the operator declines or the gang's
**     sockets are not filled alike; sleeps programmers without devices.
**   dfContinuityChecks: I/O, Vpp and register continuity; with mode 1
**     the register answers are ignored.  Unknown part types end the program.
**   dfInitDeviceStep: the device initialisation; it never stops a flow.
**   dfBlankCheckStep: the blank check (turned for testing in test mode);
**     the end answer.  A check that did not complete (refused before it
**     was sent, broken off, or a status read not taken whole) fails every
**     socket in use that had passed with DF_REASON_BLANK_INCOMPLETE
**     ("DF0769") and gives false whatever the answer.
**   dfPlainIccStep, dfJtagIccStep: the Icc test as its step (a LOF file
**     older than revision 1010 has no JTAG Icc: a warning).
**   dfIccCheck: the plain or the JTAG Icc step, then failed programmers
**     disabled.
**   dfProgramSecurityBits, dfProgramFlexBitsFirst, dfProgramFlexBitsLast:
**     the option bits of the design's flags (flexibility bits before the
**     links or after them, by part type).
**   dfPreSilSig: the pre-programming signature content; the end answer.
**   dfPostSilSig: each socket's status-code signature.
**   dfVerifyFlexBits, dfVerifyJtagSecurity: the read-back of the bits the
**     flags set; true when no flag applies.
**   dfTestingVerdicts: step 0x1f, each socket compared with the design.
*/
bool dfProgSwitch(const char *key);
uint16_t dfInsertionStep(void);
bool dfContinuityChecks(uint8_t mode);
void dfInitDeviceStep(void);
bool dfBlankCheckStep(bool testMode);
void dfPlainIccStep(uint8_t mode);
void dfJtagIccStep(uint8_t mode);
void dfIccCheck(uint8_t mode);
void dfProgramSecurityBits(void);
void dfProgramFlexBitsFirst(void);
void dfProgramFlexBitsLast(void);
bool dfPreSilSig(void);
void dfPostSilSig(void);
bool dfVerifyFlexBits(void);
bool dfVerifyJtagSecurity(void);
void dfTestingVerdicts(void);

#endif /* DF_DFFLOW_H */
