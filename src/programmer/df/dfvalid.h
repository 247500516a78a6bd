/*
** dfvalid.h -- silicon-signature validation: whether the device in each
** socket may be worked on with the open design, decided from the fields of
** its signature (algorithm revision, mask, virtual-part id, firm embedded
** block, and after programming the design checksum and status), and the
** expected values of a chip design by its part base type.
**
** Every check visits the programmers in use and not disabled and all their
** sockets: an empty socket fails with 22; a socket in use passes or fails
** with the check's reasons.  Before programming (post 0) a pass sets
** Passed 1 and the pass reason; after it (post 1) a passing socket keeps
** its result.  The checks of the virtual id, firm block, checksum and
** status leave sleeping sockets alone.
*/
#ifndef DF_DFVALID_H
#define DF_DFVALID_H

#include <cstdint>

/* Step numbers of the validation entries' begin and end events. */
#define DF_STEP_VALIDATE 0x22u       /* validation before a device is worked on */
#define DF_STEP_POST_VALIDATE 0x2Fu  /* validation after programming */

/* Reasons of the checks: pass, then fail. */
#define DF_REASON_STATUS_FAILED 80u      /* "Failed Testing Only" */
#define DF_REASON_STATUS_PASSED 81u      /* "Passed Testing Only" */
#define DF_REASON_ALGO_FAILED 82u        /* "Failed validation" */
#define DF_REASON_ALGO_PASSED 83u        /* "Passed validation" */
#define DF_REASON_VIRTUAL_FAILED 84u
#define DF_REASON_VIRTUAL_PASSED 85u
#define DF_REASON_BLANK_FAILED 96u
#define DF_REASON_BLANK_PASSED 97u
#define DF_REASON_MASK_FAILED 98u
#define DF_REASON_MASK_PASSED 99u
#define DF_REASON_FIRM_FAILED 100u
#define DF_REASON_FIRM_PASSED 101u
#define DF_REASON_CHECKSUM_FAILED 104u
#define DF_REASON_CHECKSUM_PASSED 105u
#define DF_REASON_PROGRAMMED_FAILED 196u /* the signature is not programmed */
#define DF_REASON_PROGRAMMED_PASSED 197u
#define DF_REASON_POST_VALIDATION 198u   /* "Failed post validation" */

/*
** Entries.
**   dfValidate: reads every socket's signature and runs the checks in
**     order, each only while no socket failed the one before: algorithm
**     revision, mask, virtual id, firm block; with postProgramming the
**     checksum and the status; unless skipBlank the blank check of
**     blankMode (1 blank, else programmed).  1 at once with the setting
**     DisableValidation; else the answer to the end event.
**   dfPostValidate: reads again after programming, fails the sockets whose
**     virtual id, firm block, checksum or status do not hold (198 for those
**     that had passed, whose signature status is programmed 0x80 again) and
**     wakes every socket; the answer to its end event.
*/
uint8_t dfValidate(uint8_t verifyByte, uint8_t blankMode, bool skipBlank, bool postProgramming);
uint8_t dfPostValidate(uint8_t verifyByte, uint8_t postProgramming);

/* The checks: true when no socket failed. */
bool dfValidateAlgoRev(bool postProgramming);
bool dfValidateMask(bool postProgramming);
bool dfValidateVirtualId(bool postProgramming);
bool dfValidateFirmZeb(bool postProgramming);
bool dfValidateDesignChecksum(bool postProgramming);
bool dfValidateStatus(bool postProgramming);
bool dfValidateBlank(uint8_t blankMode);

/*
** Step 5 of dfPostValidate: every sleeping socket that had passed before
** gets 198, and its signature's status is programmed again.
*/
void dfMarkPostValidationFailures(void);

/*
** Expected values of a chip design's part base type; a type the table does
** not hold ends the program (DF1200, DF1201, DF1203 to DF1206).
*/
uint16_t dfExpectedMask(void);
uint16_t dfExpectedMask2(void);
uint8_t dfExpectedVirtualId(void);
uint8_t dfExpectedVirtualId2(void);
/* Whether an algorithm revision is accepted for the part base type (DF1202 for an unknown type). */
bool dfAlgoRevAccepted(uint32_t partBaseType, uint16_t algoRev);
/* Whether a signature status code is one a passed programming writes. */
bool dfStatusCodeAccepted(uint32_t code);

#endif /* DF_DFVALID_H */
