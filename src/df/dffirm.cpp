/*
** dffirm.cpp -- the firmware steps of the connect flow (dffirm.h), as
** they stand until the firmware images and the EEPROM exchange exist.
*/
#include "df/dffirm.h"

#include "dd/ddrutil.h"
#include "df/dfrecords.h"

uint16_t dfCheckFirmwareRevisions(void) { return 0; }

uint16_t dfFirmwareUpdateDue(void) { return DF_UPDATE_NONE; }

bool dfPerformFirmwareUpdate(uint16_t) { return false; }

void dfInitAfterUpdate(void) {}

void dfReleaseFirmwareImages(void) {}

uint16_t dfUpdateProgrammerAlgorithm(void)
{
    uint32_t info = dfCurrentInfo();
    if (info != DF_NONE) dfInfo_DfErrKeyword[info] = 'T';
    utWarning("DF0020:  The programmer's algorithm cannot be updated by this release.");
    return 2;
}
