/*
** dfdebugops.cpp -- the Debug operations (dfdebugops.h).
*/
#include "df/dfdebugops.h"

#include <string>

#include <cstring>

#include "db/dblink.h"
#include "db/dboptions.h"
#include "db/dbregister.h"
#include "db/dbtables.h"
#include "dd/ddrutil.h"
#include "df/dfdo.h"
#include "df/dfdownload.h"
#include "df/dfevents.h"
#include "df/dfflow.h"
#include "df/dfjtag.h"
#include "df/dflinknames.h"
#include "df/dfops.h"
#include "df/dfprogram.h"
#include "df/dfpulse.h"
#include "df/dfpulses.h"
#include "df/dfquery.h"
#include "df/dfrecords.h"
#include "df/dfregchk.h"
#include "df/dfreset.h"
#include "df/dfsetup.h"
#include "df/dfskip.h"
#include "df/dftune.h"
#include "df/dfvalid.h"
#include "lf/lfobjects.h"
#include "lf/lfprogram.h"
#include "lf/lfverify.h"

// True makes an operation take its link from dfInfo_LfObjData and run the lf routines; false makes
// it use dfInfo_DbLink and the chip database. Without a session (DF_NONE) the answer is false, and
// the table is not indexed.
static bool dfLofInput(uint32_t info) { return info != DF_NONE && dfInfo_LofFile[info] != 0; }

/* The Debug operations' pre-checks: the programmer reset before the recalibration. */
static dfPreChecks dfDebugChecks(void)
{
    dfPreChecks checks;
    checks.resetFirst = true;
    return checks;
}

/*
** The current link.
*/

/* Whether the lookup made up the link or one of its routes. */
static bool dfTempLinkMade(uint32_t info)
{
    return dfInfo_LinkIsBogus[info] || dfInfo_Route1IsBogus[info] || dfInfo_Route2IsBogus[info];
}

// Gives a made-up link back by looking up "none" with that link as the second argument, then
// leaves no current link. When none of the three made-up flags is set, it returns early and the
// link stays current.
void dfReleaseTempLink(void)
{
    uint32_t info = dfCurrentInfo();
    if (info == DF_NONE || !dfTempLinkMade(info)) return;
    bool existed = false;
    dfLinkByName("none", dfInfo_DbLink[info], &existed);
    dfInfo_DbLink[info] = DF_NONE;
}

// Drops the old selection, then searches in one of three ways: any link name of the chip design,
// the lf objects, or the links of the part. Success returns 0 with the result in dfInfo_DbLink or,
// for an lf design, in dfInfo_LfObjData.
uint16_t dfSetLinkFromName(const char *typedName, bool noVerify)
{
    /* the lookups below fill the chip database's name buffer: a name handed in from it
       (dbgLinkName) would be overwritten by the search, so the search works on a copy */
    const std::string copy(typedName ? typedName : "");
    const char *name = copy.c_str();
    uint32_t info = dfCurrentInfo();
    if (info == DF_NONE) return DF_LINK_NOT_FOUND;
    dfInfo_LinkIsBogus[info] = 0;
    // Both link fields are emptied before the search, so a name that is not found cannot leave the
    // previous link selected.
    dfInfo_DbLink[info] = DF_NONE;
    dfInfo_LfObjData[info] = DF_NONE;
    // Gates both the any-name search and the cross-check at the end; lf input and family base type
    // 7 get neither.
    bool chipDesign = !dfLofInput(info) && dfFamilyBaseType() != 7;
    bool existed = false;
    if (chipDesign && dbqOptBoolVal(DB_TOOL_PROGRAMMER, "EnableAnyLinkName")) {
        uint32_t link = dfLinkByName(name, DF_NONE, &existed);
        if (link == DF_NONE) return DF_LINK_NOT_FOUND;
        dfInfo_DbLink[info] = link;
        // Without verification even a made-up link is accepted and stays current until
        // dfReleaseTempLink gives it back.
        if (noVerify) return 0;
        /* a made-up link is gone once released: only a link of the chip database stays current */
        bool madeUp = dfTempLinkMade(info);
        dfReleaseTempLink();
        // The release above returns early for a link that was not made up, so the field is cleared
        // here too; each refusal below then leaves no current link.
        dfInfo_DbLink[info] = DF_NONE;
        if (madeUp) return DF_LINK_NOT_FOUND;
        if (dboParent1RouteChild1Link(link) == db0Route || dboParent2RouteChild2Link(link) == db0Route)
            return DF_LINK_NOT_FOUND;
        // The comparison is exact, case included: a link the search found under a different
        // spelling is refused.
        if (strcmp(dbgLinkName(link), name) != 0) return DF_LINK_NOT_FOUND;
        dfInfo_DbLink[info] = link;
        return 0;
    }
    bool found = false;
    if (dfLofInput(info)) {
        uint32_t obj = lfFindObjDataByName(name, &found);
        if (!found) return DF_LINK_NOT_FOUND;
        dfInfo_LfObjData[info] = obj;
        return 0;
    }
    uint32_t link = dfFindLinkInPart(name, &found);
    if (!found || link == DF_NONE) return DF_LINK_NOT_FOUND;
    dfInfo_DbLink[info] = link;
    // Cross-check: the same name is searched a second time through dfLinkByName, and the two
    // searches must agree on the link unless the switch turns this off.
    if (chipDesign && !dfProgSwitch("DisableAnyLinkNameVerify")) {
        uint32_t searched = dfLinkByName(name, DF_NONE, &existed);
        // A link that did not exist before this search is given back at once; its reference is
        // kept only for the comparison.
        if (searched != DF_NONE && !existed) dfLinkByName("none", searched, &existed);
        // The part search has already yielded a real link here, so a second search that finds
        // nothing (DF_NONE) also counts as a mismatch and ends the program.
        if (searched != link)
            utExit("dfFindLinkInPart returned dbLinkRef %ul which doesn't\nmatch string searching dbLinkRef %ul\n"
                   "Please give this chip file, link name %s,\nand the above dbLinkRef info to the the\n"
                   "Programming group.",
                   (unsigned)link, (unsigned)searched, name);
    }
    return 0;
}

/*
** The operations.
*/

uint16_t dfProgramFromLink(uint8_t single)
{
    // The pre-checks and the validation must both pass before the step is opened. With single
    // equal to 1 just the current link is programmed, and the finishing steps for the device are
    // left out.
    uint32_t info = dfCurrentInfo();
    if (info == DF_NONE) return 7;
    dfPreChecks checks = dfDebugChecks();
    checks.mode = 1;
    uint16_t result = dfRunPreChecks(checks);
    if (result != 0) return result;
    if (dfValidate(0, 1, true, false) != 1) return 7;
    uint32_t family = dfFamilyBaseType();
    if (family >= 2 && family <= 5) dfInitDeviceStep();
    bool logMode = dfInfo_LogVpp[info] != 0;
    bool alone = single == 1;
    uint8_t step = alone ? DF_STEP_SINGLE_LINK : DF_STEP_FROM_LINK;
    dfReportStatus(DF_STATUS_BEGIN | step);
    // The outcome is kept rather than acted on: the step is closed either way, and the value
    // decides just the final 0 or 7.
    bool programmed = dfLofInput(info) ? lfProgramLinksFrom(dfInfo_LfObjData[info], alone, logMode)
                                       : dfProgramLinksFrom(dfInfo_DbLink[info], alone, logMode);
    dfReportStatus(DF_STATUS_END | step);
    if (!alone) {
        dfDisableFailedProgrammers();
        if (!dfFinishProgramming()) return 4;
        if (dfProgSwitch("EnableProgramFromLinkPostSilSig")) dfPostSilSig();
    }
    dfFailFailedProgrammerSockets();
    dfWakeSleepingProgrammers();
    return programmed ? 0 : 7;
}

uint16_t dfLogVpp(uint8_t whole, uint8_t single)
{
    uint32_t info = dfCurrentInfo();
    uint32_t first = info == DF_NONE ? DF_NONE : dfInfo_fProg[info];
    uint32_t sockets = 0;
    if (first != DF_NONE)
        for (uint32_t dut = dfProg_fDut[first]; dut != DF_NONE; dut = dfDut_nProgDut[dut]) sockets++;
    // Both limits must hold: one programmer with one socket goes on, while one programmer with two
    // sockets is refused with 7. The sockets are counted on the first programmer's list.
    if (info == DF_NONE || dfInfo_NumProgsConnected[info] >= 2 || sockets >= 2) {
        utWarning("DF0750:  Log Vpp does not work for more that one programmer\nand multi-site adapters.  Please "
                  "check your setup.");
        return 7;
    }
    return whole ? dfProgramDevice(0) : dfProgramFromLink(single);
}

uint16_t dfSkipToDevice(uint8_t open, uint8_t single)
{
    uint32_t info = dfCurrentInfo();
    if (info == DF_NONE) return 7;
    uint16_t result = dfRunPreChecks(dfDebugChecks());
    if (result != 0) return result;
    if (dfValidate(0, 0, false, false) != 1) return 7;
    uint8_t step = open ? DF_STEP_SKIP_OPEN : DF_STEP_SKIP_PROGRAM;
    dfReportStatus(DF_STATUS_BEGIN | step);
    bool walked;
    // The lf walk takes its target as a number, 1 for open and 2 for program, where the chip
    // database has a separate routine for each.
    if (dfLofInput(info)) walked = lfSkipTo(dfInfo_LfObjData[info], open ? 1 : 2, single == 1);
    else if (open) walked = dfSkipToOpen(dfInfo_DbLink[info], single == 1);
    else walked = dfSkipToProgram(dfInfo_DbLink[info], single == 1);
    uint32_t answer = dfReportStatus(DF_STATUS_END | step);
    /* a walk that did not complete has failed its sockets: nothing of the device is checked further */
    if (!walked) return 7;
    // For a single link the answer to the closing status report decides: non-zero gives 0, zero
    // gives 7.
    if (single == 1) return answer != 0 ? 0 : 7;
    // With no passing socket left there is nothing to verify, and that is not reported as an
    // error.
    if (dfNumDutsPassed() == 0) return 0;
    if (!dfVerifyFlexBits() || !dfVerifyJtagSecurity()) return 7;
    return 0;
}

/* The pre-checks of the pulse operations: no device initialisation. */
static uint16_t dfPulseChecks(void)
{
    dfPreChecks checks = dfDebugChecks();
    checks.initDevice = false;
    return dfRunPreChecks(checks);
}

// The switches are tried in order and the first one set wins: with both "Enable dfPulse" and
// "Enable dfPausePulse" on, the unpaused pulses run. With none set, dfRunPulseGenerator runs, and
// its failure gives 7.
uint16_t dfGenPulsesFlow(void)
{
    uint16_t result = dfPulseChecks();
    if (result != 0) return result;
    uint32_t link = dfInfo_DbLink[dfCurrentInfo()];
    if (dfProgSwitch("Enable dfApplyPulsing")) dfGenPulses(link);
    else if (dfProgSwitch("Enable dfPulse")) dfGenLinkPulses(link);
    else if (dfProgSwitch("Enable dfPausePulse")) dfGenLinkPausedPulses(link);
    else if (!dfRunPulseGenerator()) return 7;
    return 0;
}

uint16_t dfGenLinkPulse(bool pause)
{
    uint16_t result = dfPulseChecks();
    if (result != 0) return result;
    uint32_t link = dfInfo_DbLink[dfCurrentInfo()];
    if (pause) dfGenLinkPausedPulses(link);
    else dfGenLinkPulses(link);
    return 0;
}

uint16_t dfDumpLinkInfo(void)
{
    uint32_t info = dfCurrentInfo();
    if (info == DF_NONE) return 7;
    bool lof = dfLofInput(info);
    // The sequencer is needed just for the chip database's dump; its failure returns 11 before the
    // step is opened, so no status is left pending.
    if (!lof && !dfInitSequencer()) return 11;
    dfReportStatus(DF_STATUS_BEGIN | DF_STEP_DUMP_LINK);
    int dumped = lof ? lfDumpLinkInfo(dfInfo_LfObjData[info]) : dfDumpLinkBits(dfInfo_DbLink[info]);
    dfReportStatus(DF_STATUS_END | DF_STEP_DUMP_LINK);
    // A cancel is asked for after the step is closed and outranks the dump's result: a completed
    // dump still returns 4 if it was cancelled.
    if (dfCheckCancel()) return 4;
    return dumped == 1 ? 0 : 7;
}

uint16_t dfDumpJtagInfoFlow(uint16_t n)
{
    uint32_t info = dfCurrentInfo();
    if (info == DF_NONE) return 7;
    dfReportStatus(DF_STATUS_BEGIN | DF_STEP_DUMP_JTAG);
    bool dumped = dfLofInput(info) ? lfDumpJtagInfo(n) : dfDumpJtagInfo(n);
    dfReportStatus(DF_STATUS_END | DF_STEP_DUMP_JTAG);
    if (dfCheckCancel()) return 4;
    return dumped ? 0 : 7;
}

uint16_t dfMiscCheck(void)
{
    dfResetProgrammers();
    if (dfSetupProgrammer() != 0) return 7;
    /* a failing misc test leaves its step open: the application shows where it stopped */
    dfReportStatus(DF_STATUS_BEGIN | DF_STEP_MISC);
    if (!dfMiscTest()) return 7;
    utWarning("Preforming VPP continuity check");
    dfCheckContinuityVpp();
    dfReportStatus(DF_STATUS_END | DF_STEP_MISC);
    return 0;
}

uint16_t dfTuning(void)
{
    dfResetProgrammers();
    // Only the result 4 ends the tuning here; any other result of the insertion step goes on to
    // the continuity checks.
    if (dfInsertionStep() == 4) return 4;
    if (!dfContinuityChecks(0)) return 7;
    dfReportStatus(DF_STATUS_BEGIN | DF_STEP_TUNING);
    // As in dfMiscCheck, a failure returns without the end status, so the tuning step stays open.
    if (!dfTunePulses()) return 7;
    dfReportStatus(DF_STATUS_END | DF_STEP_TUNING);
    return 0;
}
