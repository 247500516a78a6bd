/*
** dfflow.cpp -- the shared steps of the device operations (dfflow.h).
*/
#include "df/dfflow.h"

#include "db/dbtables.h"
#include "dd/ddrutil.h"
#include "df/dfchain.h"
#include "df/dfevents.h"
#include "df/dfquery.h"
#include "df/dfrecords.h"
#include "df/dfsetup.h"
#include "df/dfstatus.h"

// Carries out the steps that device operations share: checking that sockets are empty,
// recalibrating, running diagnostics, setting failed programmers aside and counting results. The
// steps work on the current info's list of programmers, each with its own list of sockets, and
// pass results to one another through flags on those records. Without a current info the list is
// empty and the walks do nothing. In the status codes returned, 0 means go on and other values
// tell the caller why to stop.
static uint32_t dfProgList(void)
{
    uint32_t info = dfCurrentInfo();
    return info == DF_NONE ? DF_NONE : dfInfo_fProg[info];
}

/* Every socket of every programmer. */
template <class Fn> static void dfEachDut(Fn fn)
{
    // The next links are read after fn returns, so fn must not unlink the socket or programmer it
    // is given.
    for (uint32_t prog = dfProgList(); prog != DF_NONE; prog = dfProg_nInfoProg[prog])
        for (uint32_t dut = dfProg_fDut[prog]; dut != DF_NONE; dut = dfDut_nProgDut[dut]) fn(prog, dut);
}

static void dfMarkAllAsked(void)
{
    // No insertion check runs on this path, so every socket is assumed to be in use and filled.
    dfEachDut([](uint32_t, uint32_t dut) {
        dfDut_InUse[dut] = 1;
        dfDut_Passed[dut] = 1;
        dfDut_Reason[dut] = DF_REASON_IN_SOCKET;
    });
}

bool dfEmptySocketCheck(void)
{
    if (utIniGetBool(dbToolTable[DB_TOOL_PROGRAMMER], "DisableContinuityCheck", false)) {
        dfMarkAllAsked();
        return utMessageYesNo("Make all sockets empty.\nAre the sockets empty?");
    }
    // Repeats until every socket reads empty or the question is answered with 0; any other answer
    // checks the sockets again.
    for (;;) {
        dfCheckInsertion();
        bool allEmpty = true;
        dfEachDut([&](uint32_t, uint32_t dut) {
            if (dfDut_Reason[dut] != DF_REASON_EMPTY) allEmpty = false;
        });
        if (allEmpty) return true;
        if (dfReportStatus(DF_STATUS_QUESTION | DF_QUESTION_EMPTY) == 0) return false;
    }
}

// Returns 0 when nothing was due or it succeeded, 2 when calibration failed, 4 when the sockets
// were not confirmed empty and 7 when no socket passed.
uint16_t dfRecalibrate(void)
{
    uint32_t info = dfCurrentInfo();
    if (info == DF_NONE || dfInfo_ReCalibrate[info] == 0) return 0;
    if (!dfCalibrate()) return 2;
    uint16_t status = dfStatusCheck(true);
    if (status == 4) return 4;
    if (dfNumDutsNotPassed() == dfNumDuts()) return 7;
    return 0;
}

static void dfResetSocketFlags(void)
{
    dfEachDut([](uint32_t, uint32_t dut) {
        dfDut_Passed[dut] = 1;
        dfDut_PrevPassed[dut] = 1;
        dfDut_IsSleep[dut] = 0;
        dfDut_PrevInUse[dut] = 1;
    });
}

uint16_t dfStatusCheck(bool ask)
{
    if (ask && !dfEmptySocketCheck()) return 4;
    dfReportStatus(DF_STATUS_BEGIN | DF_STEP_STATUS);
    // Every socket starts as passed, so failures from an earlier operation do not count against
    // this one.
    dfResetSocketFlags();
    dfProgrammerDiagnostics();
    if (dfReportStatus(DF_STATUS_END | DF_STEP_STATUS) == 0) return 7;
    if (dfAdapterKind() == 7) return 0;
    dfReportStatus(DF_STATUS_BEGIN | DF_STEP_ADAPTER);
    // The flags are set afresh so that the adapter step starts from passed sockets, whatever the
    // programmer diagnostics left in them.
    dfResetSocketFlags();
    dfAdapterDiagnostics();
    return dfReportStatus(DF_STATUS_END | DF_STEP_ADAPTER) != 0 ? 0 : 7;
}

static bool dfAnyPassed(uint32_t prog)
{
    for (uint32_t dut = dfProg_fDut[prog]; dut != DF_NONE; dut = dfDut_nProgDut[dut])
        if (dfDut_Passed[dut]) return true;
    // A programmer without sockets also ends here, and so is treated as failed by
    // dfDisableFailedProgrammers.
    return false;
}

void dfDisableFailedProgrammers(void)
{
    for (uint32_t prog = dfProgList(); prog != DF_NONE; prog = dfProg_nInfoProg[prog]) {
        if (!dfProg_InUse[prog] || dfProg_IsSleep[prog] || dfAnyPassed(prog)) continue;
        dfTalk(prog);
        dfSleep(prog);
        dfProg_IsDisabled[prog] = 1;
        // IsDisabled is cleared again by dfEnableFailedProgrammers, but this mark stays, and
        // dfFailFailedProgrammerSockets relies on it later.
        dfProg_HasFailed[prog] = 1;
    }
}

void dfEnableFailedProgrammers(void)
{
    for (uint32_t prog = dfProgList(); prog != DF_NONE; prog = dfProg_nInfoProg[prog]) {
        if (!dfProg_InUse[prog] || dfProg_IsSleep[prog] || !dfProg_IsDisabled[prog]) continue;
        for (uint32_t dut = dfProg_fDut[prog]; dut != DF_NONE; dut = dfDut_nProgDut[dut]) {
            dfDut_Passed[dut] = 1;
            // The links to the earlier failure go together with the failed state, so a socket
            // marked as passed does not still point at one.
            dfDut_FailedDbLink[dut] = DF_NONE;
            dfDut_FailedLfObjData[dut] = DF_NONE;
        }
        dfProg_IsDisabled[prog] = 0;
    }
}

void dfWakeSleepingProgrammers(void)
{
    dfDeselectAll();
    for (uint32_t prog = dfProgList(); prog != DF_NONE; prog = dfProg_nInfoProg[prog])
        if (dfProg_InUse[prog] && dfProg_IsSleep[prog]) dfWake(prog);
}

void dfFailFailedProgrammerSockets(void)
{
    dfEachDut([](uint32_t prog, uint32_t dut) {
        // Enabling a programmer again sets its sockets to passed; this puts the failure back for
        // those that had been disabled.
        if (dfProg_HasFailed[prog]) dfDut_Passed[dut] = 0;
    });
}

void dfMarkInUsePassed(void)
{
    dfEachDut([](uint32_t, uint32_t dut) {
        if (dfDut_InUse[dut]) dfDut_Passed[dut] = 1;
    });
}

void dfCountResults(bool testing)
{
    dfEachDut([testing](uint32_t, uint32_t dut) {
        if (!dfDut_InUse[dut]) return;
        uint8_t r = dfDut_Reason[dut];
        // The verdict comes from the reason code alone; the Passed flag is not consulted.
        bool passed = r == 8 || r == 37 || r == 39 || r == 81;
        if (testing) {
            dfDut_NumPartsTest[dut]++;
            if (passed) {
                dfDut_NumPartsTestPassed[dut]++;
                return;
            }
            dfDut_NumPartsTestFailed[dut]++;
            // The table's size is kept per socket, so the code is checked before it is used as an
            // index. With 64 entries, reason 70 still counts as a failed part but adds to no
            // entry.
            if (r < dfDut_sNumPartsTestReason_[dut]) dfDutNumPartsTestReason(dut)[r]++;
        } else {
            // Parts outside a test have their own set of counters, so test runs do not alter these
            // figures.
            dfDut_NumParts[dut]++;
            if (passed) {
                dfDut_NumPartsPassed[dut]++;
                return;
            }
            dfDut_NumPartsFailed[dut]++;
            if (r < dfDut_sNumPartsReason_[dut]) dfDutNumPartsReason(dut)[r]++;
        }
    });
}
