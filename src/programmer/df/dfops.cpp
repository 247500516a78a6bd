/*
** dfops.cpp -- the device operations (dfops.h).
*/
#include "df/dfops.h"

#include <ctime>

#include "db/dboptions.h"
#include "db/dbtables.h"
#include "dd/ddrutil.h"
#include "df/dfatvg.h"
#include "df/dfdo.h"
#include "df/dfevents.h"
#include "df/dfflow.h"
#include "df/dficc.h"
#include "df/dfprogram.h"
#include "df/dfquery.h"
#include "df/dfrecords.h"
#include "df/dfreset.h"
#include "df/dfsetup.h"
#include "df/dfsilsig.h"
#include "df/dfstatus.h"
#include "df/dfvalid.h"
#include "df/dfverify.h"
#include "lf/lfprogram.h"
#include "lf/lfrecords.h"
#include "lf/lfverify.h"

static bool dfLofInput(void)
{
    uint32_t info = dfCurrentInfo();
    return info != DF_NONE && dfInfo_LofFile[info] != 0;
}

static bool dfDebugSet(void) { return dbqOptIntVal(DB_TOOL_PROGRAMMER, "Debug") != 0; }

/* Every socket failed: none of them has passed. */
static bool dfAllSocketsFailed(void) { return dfNumDutsNotPassed() == dfNumDuts(); }

uint16_t dfRunPreChecks(const dfPreChecks &checks)
{
    if (checks.resetFirst) dfResetProgrammers();
    if (checks.recalibrate && dfRecalibrate() != 0) return 7;
    if (!checks.resetFirst) dfResetProgrammers();
    if (checks.setup && dfSetupProgrammer() != 0) return 7;
    if (checks.insertion && dfInsertionStep() == 4) return 4;
    if (checks.continuity && !dfContinuityChecks(checks.mode)) return 7;
    uint32_t family = dfFamilyBaseType();
    if (checks.initDevice && (family == 6 || family == 7)) dfInitDeviceStep();
    return 0;
}

/*
** Programming.
*/

uint16_t dfProgramDevice(uint16_t mode)
{
    (void)mode; /* the callers' form of the operation; every step runs alike */
    dfEarlierFailures noted;
    uint16_t result = dfRunPreChecks({});
    if (result != 0) return result;
    /* validation and the blank check give their own verdicts to every socket */
    dfNoteFailedSockets();
    if (dfValidate(0, 1, false, false) != 1) return 7;
    dfNoteFailedSockets();
    if (!dfBlankCheckStep(false)) return 6;
    dfMarkInUsePassed();
    return dfProgramAndReport();
}

/* The link programming of the design, timed in the debug log when Debug is set. */
static void dfProgramLinksStep(void)
{
    uint32_t info = dfCurrentInfo();
    bool logMode = dfInfo_LogVpp[info] != 0;
    time_t start = time(nullptr);
    dfReportStatus(DF_STATUS_BEGIN | DF_STEP_PROGRAM);
    if (dfLofInput()) lfProgramAllLinks(logMode);
    else dfProgramDesignLinks(logMode);
    dfReportStatus(DF_STATUS_END | DF_STEP_PROGRAM);
    time_t end = time(nullptr);
    dfDisableFailedProgrammers();
    if (!dfDebugSet()) return;
    char startText[64], endText[64];
    dfTimeText(start, startText, sizeof startText);
    dfTimeText(end, endText, sizeof endText);
    double secs = difftime(end, start);
    unsigned whole = secs > 0 ? (unsigned)secs : 0;
    utLogDebug("Start Time: %s, End Time: %s\n", startText, endText);
    utLogDebug("Programming Time is %.2lf secs (%u mins %u secs)", secs, whole / 60, whole % 60);
}

bool dfFinishProgramming(void)
{
    dfProgramFlexBitsLast();
    dfDisableFailedProgrammers();
    dfIccCheck(0);
    dfDisableFailedProgrammers();
    if (dfCheckCancel()) return false;
    dfProgramSecurityBits();
    dfDisableFailedProgrammers();
    dfWakeSleepingProgrammers();
    return true;
}

uint16_t dfProgramAndReport(void)
{
    uint32_t family = dfFamilyBaseType();
    if (family >= 2 && family <= 5) dfInitDeviceStep();
    if (dfCheckCancel()) return 4;
    if (!dfPreSilSig()) return 7;
    if (dfDebugSet()) dfEnableFailedProgrammers();
    else dfDisableFailedProgrammers();
    dfProgramFlexBitsFirst();
    dfDisableFailedProgrammers();
    if (dfNumDutsPassed() > 0) dfProgramLinksStep();
    if (!dfFinishProgramming()) return 4;
    dfPostSilSig();
    dfWakeSleepingProgrammers();
    dfFailFailedProgrammerSockets();
    dfDisableFailedProgrammers();
    uint32_t info = dfCurrentInfo();
    bool arraySecured = family == 1 && (dfInfo_OptionValue[info] & DF_OPT_ARRAY_SECURITY);
    if (!arraySecured && !dfProgSwitch("DisableValidation")) {
        dfPostValidate(0, 1);
        dfWakeSleepingProgrammers();
    }
    /* a socket that failed before the operator chose to go on keeps that failure; then the sockets of
       failed programmers fail, before the count, so that the counters, the device log and the lamps all
       take the verdicts the sockets end with */
    dfKeepEarlierFailures();
    dfFailFailedProgrammerSockets();
    dfCountResults(false);
    dfNotifyResults();
    dfWakeSleepingProgrammers();
    dfWakeSleepingProgrammers();
    return 0;
}

/*
** Tests.
*/

/* The signature of every socket read into its record, as step 0x0f; the end answer. */
static uint32_t dfReadSilSigStep(void)
{
    dfReportStatus(DF_STATUS_BEGIN | DF_STEP_READ_SILSIG);
    if (dfLofInput()) lfReadSilSig(0);
    else dfReadSilSig(0, DF_SIG_READ_ALL);
    return dfReportStatus(DF_STATUS_END | DF_STEP_READ_SILSIG);
}

uint16_t dfTestOnly(void)
{
    dfEarlierFailures noted;
    uint16_t result = dfRunPreChecks({.setup = false});
    if (result != 0) return result;
    /* the blank check judges every socket for testing: a device that failed the socket checks stays failed */
    dfNoteFailedSockets();
    if (dfValidate(0, 0, false, false) != 1) return 7;
    if (!dfBlankCheckStep(true)) return 5;
    dfKeepEarlierFailures();
    dfDisableFailedProgrammers();
    if (dfAllSocketsFailed()) {
        dfWakeSleepingProgrammers();
        return 7;
    }
    dfIccCheck(1);
    if (dfNumDutsPassed() > 0) {
        dfReadSilSigStep();
        dfTestingVerdicts();
    }
    dfCountResults(true);
    dfWakeSleepingProgrammers();
    return 0;
}

uint16_t dfSystemTest(void)
{
    uint32_t info = dfCurrentInfo();
    if (info == DF_NONE) return 7;
    if (dfRecalibrate() != 0) return 2; /* nothing is sent when no calibration is due */
    dfResetProgrammers();
    if (dfStatusCheck(true) == 4) return 4;
    /* a programmer whose self-test failed fails its sockets, whatever the later checks find */
    dfFailSelfTestSockets();
    if (dfAllSocketsFailed()) return 7;
    if (dfInsertionStep() == 4) return 4;
    if (!dfContinuityChecks(0)) {
        dfFailSelfTestSockets();
        return 7;
    }
    /* the adapter's own self-test of System Test is the V5V relay test (the status check ran the adapter
       diagnostics already) */
    if (dfAdapterHasRelayTest()) {
        dfReportStatus(DF_STATUS_BEGIN | DF_STEP_ADAPTER);
        dfRelayDiagnostics();
        dfFailSelfTestSockets();
        if (dfReportStatus(DF_STATUS_END | DF_STEP_ADAPTER) == 0) return 7;
    }
    dfFailSelfTestSockets();
    return 0;
}

uint16_t dfAtvgTest(void)
{
    dfEarlierFailures noted;
    uint16_t result = dfRunPreChecks({});
    if (result != 0) return result;
    dfNoteFailedSockets();
    if (dfValidate(0, 0, false, false) != 1) return 7;
    dfNoteFailedSockets();
    if (!dfBlankCheckStep(true)) return 5;
    dfMarkInUsePassed();
    dfIccCheck(1);
    if (dfNumDutsPassed() > 0) dfAtvgStep();
    dfKeepEarlierFailures();
    return 0;
}

uint16_t dfReadSilSigDevice(void)
{
    uint16_t result = dfRunPreChecks({.mode = 1});
    if (result != 0) return result;
    return dfReadSilSigStep() != 0 ? 0 : 7;
}

uint16_t dfIccDevice(uint8_t mode)
{
    uint16_t result = dfRunPreChecks({.setup = false, .continuity = false, .initDevice = false});
    if (result != 0) return result;
    dfPlainIccStep(mode);
    dfRestoreProgrammers();
    return 0;
}

uint16_t dfJtagIccDevice(uint8_t mode)
{
    uint16_t result = dfRunPreChecks({.setup = false, .continuity = false, .initDevice = false});
    if (result != 0) return result;
    dfJtagIccStep(mode);
    dfRestoreProgrammers();
    return 0;
}

uint16_t dfVerifyFlow(bool fast)
{
    uint16_t result = dfRunPreChecks({});
    if (result != 0) return result;
    if (dfValidate(0, 0, false, false) != 1) return 7;
    uint8_t step = fast ? DF_STEP_FAST_VERIFY : DF_STEP_VERIFY;
    dfReportStatus(DF_STATUS_BEGIN | step);
    if (!dfLofInput()) {
        if (fast) dfFastVerifyDevice();
        else dfVerifyDevice();
    } else if (fast) {
        utWarning("DF0905:  Fast Verify not supported for LOF files.");
    } else {
        utWarning("DF0904:  Verify not supported for LOF files.");
    }
    if (dfReportStatus(DF_STATUS_END | step) == 0) return 7;
    if (!dfVerifyFlexBits() || !dfVerifyJtagSecurity()) return 7;
    return 0;
}
