/*
** dffirm.cpp -- the firmware steps of the connect flow (dffirm.h).
*/
#include "df/dffirm.h"

#include "dd/ddrutil.h"
#include "df/dfeeprom.h"
#include "df/dfevents.h"
#include "df/dfhex.h"
#include "df/dfrecords.h"
#include "df/dfreset.h"
#include "hooks/hooks.h"

#define DF_STEP_RESTART 0x21u   /* step: wait for the programmers to restart */
#define DF_RESTART_WAITS 100u   /* waits of DF_RESTART_WAIT_MS */
#define DF_RESTART_WAIT_MS 50u

/* The boot blocks' agreement across the gang is not checked by this release: every gang passes. */
uint16_t dfCheckFirmwareRevisions(void) { return 0; }

uint16_t dfFirmwareUpdateDue(void) { return dfCheckFirmwareRevs(); }

bool dfPerformFirmwareUpdate(uint16_t)
{
    uint16_t status = dfCheckFirmwareRevs();
    bool ok = status == 0 || dfProgramFirmware(false, status);
    dfFreeEEProms();
    return ok;
}

void dfInitAfterUpdate(void)
{
    dfReportStatus(DF_STATUS_BEGIN | DF_STEP_RESTART);
    dfSetProgressRange(200);
    dfSetProgress(0);
    for (uint32_t i = 0; i < DF_RESTART_WAITS; i++) {
        hkDelayMs(DF_RESTART_WAIT_MS);
        dfSetProgress(i);
        dfCheckCancel();
    }
    dfResetProgrammers();
    dfReportStatus(DF_STATUS_END | DF_STEP_RESTART);
}

void dfReleaseFirmwareImages(void) { dfFreeEEProms(); }

uint16_t dfUpdateProgrammerAlgorithm(void)
{
    uint32_t info = dfCurrentInfo();
    if (info != DF_NONE) dfInfo_DfErrKeyword[info] = 'T';
    utWarning("DF0020:  The programmer's algorithm cannot be updated by this release.");
    return 2;
}
