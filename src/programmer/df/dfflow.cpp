/*
** dfflow.cpp -- the shared steps of the device operations (dfflow.h).
*/
#include "df/dfflow.h"

#include "db/dbchecksum.h"
#include "db/dbtables.h"
#include "dd/ddrutil.h"
#include "df/dfblank.h"
#include "df/dfchain.h"
#include "df/dfcomm.h"
#include "df/dfdo.h"
#include "df/dfevents.h"
#include "df/dficc.h"
#include "df/dfprogram.h"
#include "df/dfquery.h"
#include "df/dfrecords.h"
#include "df/dfregchk.h"
#include "df/dfsetup.h"
#include "df/dfsilsig.h"
#include "df/dfsocketruns.h"
#include "df/dfstatus.h"
#include "df/dfvalid.h"
#include "lf/lfblank.h"
#include "lf/lfprogram.h"
#include "lf/lfrecords.h"
#include "lf/lfverify.h"

#include <map>
#include <utility>
#include <vector>

static uint32_t dfProgList(void)
{
    uint32_t info = dfCurrentInfo();
    return info == DF_NONE ? DF_NONE : dfInfo_fProg[info];
}

/* Every socket of every programmer. */
template <class Fn> static void dfEachDut(Fn fn)
{
    for (uint32_t prog = dfProgList(); prog != DF_NONE; prog = dfProg_nInfoProg[prog])
        for (uint32_t dut = dfProg_fDut[prog]; dut != DF_NONE; dut = dfDut_nProgDut[dut]) fn(prog, dut);
}

static void dfMarkAllAsked(void)
{
    dfEachDut([](uint32_t, uint32_t dut) {
        dfDut_InUse[dut] = 1;
        dfDut_Passed[dut] = 1;
        dfDut_Reason[dut] = DF_REASON_IN_SOCKET;
    });
}

bool dfProgSwitch(const char *key) { return utIniGetBool(dbToolTable[DB_TOOL_PROGRAMMER], key, false); }

static bool dfLofInput(void)
{
    uint32_t info = dfCurrentInfo();
    return info != DF_NONE && dfInfo_LofFile[info] != 0;
}

static uint32_t dfOptionFlags(void)
{
    uint32_t info = dfCurrentInfo();
    return info == DF_NONE ? 0 : dfInfo_OptionValue[info];
}

static bool dfLogVppMode(void)
{
    uint32_t info = dfCurrentInfo();
    return info != DF_NONE && dfInfo_LogVpp[info] != 0;
}

bool dfEmptySocketCheck(void)
{
    if (dfProgSwitch("DisableContinuityCheck")) {
        dfMarkAllAsked();
        return utMessageYesNo("Make all sockets empty.\nAre the sockets empty?");
    }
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

/* The sockets that failed the running operation's calibration, with their reasons. */
static std::map<uint32_t, uint8_t> dfCalibrationFailures;

static void dfFailCalibratedSockets(void)
{
    for (const auto &[dut, reason] : dfCalibrationFailures) {
        dfDut_Passed[dut] = 0;
        dfDut_Reason[dut] = reason;
    }
}

uint16_t dfRecalibrate(void)
{
    dfCalibrationFailures.clear();
    uint32_t info = dfCurrentInfo();
    if (info == DF_NONE || dfInfo_ReCalibrate[info] == 0) return 0;
    if (!dfCalibrate()) return 2;
    /* the status check sets every socket passed again: a failed calibration must outlive it */
    dfEachDut([](uint32_t prog, uint32_t dut) {
        if (dfProg_InUse[prog] && !dfDut_Passed[dut]) dfCalibrationFailures[dut] = dfDut_Reason[dut];
    });
    uint16_t status = dfStatusCheck(true);
    dfFailCalibratedSockets();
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

/* The sockets of the programmers whose self-tests failed at the last status check, with their reasons. */
static std::map<uint32_t, uint8_t> dfSelfTestFailures;

/*
** The self-tests' verdicts kept: a programmer with a socket that failed a
** test has failed, and one whose tests did not complete (completed false)
** has failed on every socket.
*/
static void dfNoteSelfTests(bool completed)
{
    for (uint32_t prog = dfProgList(); prog != DF_NONE; prog = dfProg_nInfoProg[prog]) {
        if (!dfProg_InUse[prog]) continue;
        uint8_t reason = completed ? 0 : (uint8_t)DF_REASON_RUN_FAILED;
        for (uint32_t dut = dfProg_fDut[prog]; dut != DF_NONE && !reason; dut = dfDut_nProgDut[dut])
            if (!dfDut_Passed[dut]) reason = dfDut_Reason[dut];
        if (!reason) continue;
        for (uint32_t dut = dfProg_fDut[prog]; dut != DF_NONE; dut = dfDut_nProgDut[dut])
            if (!dfSelfTestFailures.count(dut)) dfSelfTestFailures[dut] = dfDut_Passed[dut] ? reason : dfDut_Reason[dut];
    }
}

void dfFailSelfTestSockets(void)
{
    dfFailCalibratedSockets();
    for (const auto &[dut, reason] : dfSelfTestFailures) {
        dfDut_Passed[dut] = 0;
        dfDut_Reason[dut] = reason;
    }
}

uint16_t dfStatusCheck(bool ask)
{
    dfSelfTestFailures.clear();
    if (ask && !dfEmptySocketCheck()) return 4;
    dfReportStatus(DF_STATUS_BEGIN | DF_STEP_STATUS);
    dfResetSocketFlags();
    dfNoteSelfTests(dfProgrammerDiagnostics());
    if (dfReportStatus(DF_STATUS_END | DF_STEP_STATUS) == 0) return 7;
    if (dfAdapterKind() == 7) return 0;
    dfReportStatus(DF_STATUS_BEGIN | DF_STEP_ADAPTER);
    dfResetSocketFlags();
    dfNoteSelfTests(dfAdapterDiagnostics());
    return dfReportStatus(DF_STATUS_END | DF_STEP_ADAPTER) != 0 ? 0 : 7;
}

static bool dfAnyPassed(uint32_t prog)
{
    for (uint32_t dut = dfProg_fDut[prog]; dut != DF_NONE; dut = dfDut_nProgDut[dut])
        if (dfDut_Passed[dut]) return true;
    return false;
}

void dfDisableFailedProgrammers(void)
{
    for (uint32_t prog = dfProgList(); prog != DF_NONE; prog = dfProg_nInfoProg[prog]) {
        if (!dfProg_InUse[prog] || dfProg_IsSleep[prog] || dfAnyPassed(prog)) continue;
        dfTalk(prog);
        dfSleep(prog);
        dfProg_IsDisabled[prog] = 1;
        dfProg_HasFailed[prog] = 1;
    }
}

void dfEnableFailedProgrammers(void)
{
    for (uint32_t prog = dfProgList(); prog != DF_NONE; prog = dfProg_nInfoProg[prog]) {
        if (!dfProg_InUse[prog] || dfProg_IsSleep[prog] || !dfProg_IsDisabled[prog] || dfProg_NotAnswering[prog])
            continue;
        for (uint32_t dut = dfProg_fDut[prog]; dut != DF_NONE; dut = dfDut_nProgDut[dut]) {
            dfDut_Passed[dut] = 1;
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
        if (dfProg_InUse[prog] && dfProg_IsSleep[prog]) {
            /* a wake empties the receive side: a late byte of the last read is looked for first */
            dfTakeSettledLeftover();
            dfWake(prog);
        }
}

/* The results that count a socket in use passed. */
static bool dfPassReason(uint8_t r) { return r == 8 || r == 37 || r == 39 || r == 81; }

/*
** The sockets of a failed programmer fail.  One that still holds a pass
** result takes DF_REASON_PROG_FAILED in its place, so that the counters,
** the device log and the report show the failure the socket ends with.
*/
void dfFailFailedProgrammerSockets(void)
{
    dfEachDut([](uint32_t prog, uint32_t dut) {
        if (!dfProg_HasFailed[prog]) return;
        dfDut_Passed[dut] = 0;
        if (dfDut_InUse[dut] && dfPassReason(dfDut_Reason[dut])) dfDut_Reason[dut] = DF_REASON_PROG_FAILED;
    });
}

/* The sockets noted as failed in the running operation, with their reasons. */
static std::vector<std::pair<uint32_t, uint8_t>> dfNotedFailures;

void dfNoteFailedSockets(void)
{
    dfEachDut([](uint32_t prog, uint32_t dut) {
        if (!dfProg_InUse[prog] || !dfDut_InUse[dut] || dfDut_Passed[dut]) return;
        for (const auto &f : dfNotedFailures)
            if (f.first == dut) return;
        dfNotedFailures.push_back({dut, dfDut_Reason[dut]});
    });
}

void dfKeepEarlierFailures(void)
{
    for (const auto &f : dfNotedFailures) {
        dfDut_Passed[f.first] = 0;
        dfDut_Reason[f.first] = f.second;
    }
    dfKeepRetiredVerdicts();
}

void dfForgetEarlierFailures(void) { dfNotedFailures.clear(); }

void dfMarkInUsePassed(void)
{
    dfNoteFailedSockets();
    dfEachDut([](uint32_t prog, uint32_t dut) {
        if (dfDut_InUse[dut] && !dfProg_NotAnswering[prog]) dfDut_Passed[dut] = 1;
    });
}

/* The Stop of the running device operation: the sockets that had failed when it was seen, with their reasons. */
static std::vector<std::pair<uint32_t, uint8_t>> dfStopFailures;
static bool dfStopNoted, dfStopApplied, dfResultsCounted;

void dfBeginStopVerdicts(void)
{
    dfStopFailures.clear();
    dfStopNoted = dfStopApplied = dfResultsCounted = false;
}

void dfNoteStopVerdicts(void)
{
    if (dfStopNoted || dfResultsCounted) return;
    dfStopNoted = true;
    /* a failure noted earlier in the operation (the marking may have passed the socket since) stands first */
    dfStopFailures = dfNotedFailures;
    dfEachDut([](uint32_t, uint32_t dut) {
        if (!dfDut_InUse[dut] || dfDut_Passed[dut]) return;
        for (const auto &f : dfStopFailures)
            if (f.first == dut) return;
        dfStopFailures.push_back({dut, dfDut_Reason[dut]});
    });
}

bool dfStopVerdictsGiven(void) { return dfStopApplied; }

bool dfApplyStopVerdicts(void)
{
    if (!dfStopNoted) return false;
    if (dfStopApplied) return true;
    dfStopApplied = true;
    dfEachDut([](uint32_t prog, uint32_t dut) {
        /* a stopped operation passes no socket: one whose device the Stop left unseen neither */
        dfDut_Passed[dut] = 0;
        if (!dfDut_InUse[dut]) return;
        for (const auto &f : dfStopFailures)
            if (f.first == dut) {
                dfDut_Reason[dut] = f.second;
                return;
            }
        dfDut_Reason[dut] = DF_REASON_USER_CANCELLED;
        utLogMessage("DF0770:  Programmer %d-%c, socket %d: User cancelled during programming\n",
                     (int)dfProg_HwId[prog], (char)(dfProg_GangId[prog] + 0x40), (int)dfDut_Number[dut]);
    });
    dfKeepRetiredVerdicts();
    return true;
}

void dfCountResults(bool testing)
{
    /* a stopped operation counts nothing */
    if (dfApplyStopVerdicts()) return;
    dfTakeSettledLeftover();
    dfResultsCounted = true;
    dfKeepRetiredVerdicts();
    dfEachDut([testing](uint32_t, uint32_t dut) {
        if (!dfDut_InUse[dut]) return;
        uint8_t r = dfDut_Reason[dut];
        /* a socket counts passed by its final verdict and a pass result both */
        bool passed = dfDut_Passed[dut] && dfPassReason(r);
        if (testing) {
            dfDut_NumPartsTest[dut]++;
            if (passed) {
                dfDut_NumPartsTestPassed[dut]++;
                return;
            }
            dfDut_NumPartsTestFailed[dut]++;
            if (r < dfDut_sNumPartsTestReason_[dut]) dfDutNumPartsTestReason(dut)[r]++;
        } else {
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

/* Begins a step, runs its work and gives the answer to its end event. */
template <class Fn> static uint32_t dfStep(uint8_t step, Fn work)
{
    dfReportStatus(DF_STATUS_BEGIN | step);
    work();
    return dfReportStatus(DF_STATUS_END | step);
}

/* The socket failed-link marks cleared and the changed results reported. */
static void dfClearFailedLinks(void)
{
    dfEachDut([](uint32_t, uint32_t dut) {
        dfDut_FailedDbLink[dut] = DF_NONE;
        dfDut_FailedLfObjData[dut] = DF_NONE;
    });
    dfNotifyResults();
}

uint16_t dfInsertionStep(void)
{
    uint16_t result = 0;
    if (dfProgSwitch("DisableContinuityCheck")) {
        dfMarkAllAsked();
        return utMessageYesNo("Checking devices in socket.\nIs there a part in the socket(s)?") ? 0 : 4;
    }
    dfReportStatus(DF_STATUS_BEGIN | DF_STEP_INSERTION);
    bool accepted = false;
    for (;;) {
        dfCheckInsertion();
        uint16_t inUse = dfNumDutsInUse(), live = dfNumDutsPassed();
        if (inUse == live) {
            if (inUse == dfNumDuts()) {
                accepted = true;
            } else if (live > 0) {
                accepted = dfReportStatus(DF_STATUS_QUESTION | DF_QUESTION_PARTIAL) != 0;
            }
            if (accepted || live > 0) break;
        }
        if (dfReportStatus(DF_STATUS_QUESTION | DF_STEP_INSERTION) == 0) break;
    }
    if (accepted) {
        /* a programmer with no device in its sockets sleeps through the operation */
        for (uint32_t prog = dfProgList(); prog != DF_NONE; prog = dfProg_nInfoProg[prog]) {
            if (dfProg_IsSleep[prog] || dfNumProgDutsInUse(prog) != 0) continue;
            dfTalk(prog);
            dfSleep(prog);
            dfProg_IsDisabled[prog] = 1;
            dfProg_InUse[prog] = 0;
        }
        dfReportStatus(DF_STATUS_END | DF_STEP_INSERTION);
    } else {
        result = 4;
    }
    if (!dfCheckMultiSocketFill()) result = 4;
    dfClearFailedLinks();
    return result;
}

/* Whether the part type has Vpp continuity; an unknown type ends the program. */
static bool dfHasVppContinuity(uint32_t type)
{
    if (type == 3 || (type >= 5 && type <= 7)) return false;
    if ((type >= 8 && type <= 13) || (type >= 17 && type <= 20)) return dfProgSwitch("EnableContinuityVppCheckT2345");
    if ((type >= 22 && type <= 25) || type == 27) return true;
    utExit("DFxxxx:  File %s line %u\nUnknwon part type", "df/dfdu", (unsigned)__LINE__);
}

/* Whether the part type has a control register to check; an unknown type ends the program. */
static bool dfHasControlCheck(uint32_t type)
{
    if ((type >= 17 && type <= 20) || (type >= 22 && type <= 25) || type == 27) return true;
    if (type == 3 || (type >= 5 && type <= 13)) return false;
    utExit("DFxxxx:  Unknwon part type");
}

bool dfContinuityChecks(uint8_t mode)
{
    if (dfFamilyBaseType() != 1) {
        if (dfProgSwitch("DisableContinuityIOCheck")) {
            dfMarkAllAsked();
            if (!utMessageYesNo("Preforming continuity check (I/O Pins).\nIs there a part in the socket(s)?"))
                return false;
        } else if (dfStep(DF_STEP_CONTINUITY, [] { dfCheckACMode(); }) == 0) {
            return false;
        }
    }
    uint32_t type = dfPartBaseType();
    if (dfHasVppContinuity(type) && !dfProgSwitch("DisableContinuityVppCheck")) {
        if (dfStep(DF_STEP_VPP_CONTINUITY, [] { dfCheckContinuityVpp(); }) == 0) return false;
    }
    bool result = true;
    if (!dfProgSwitch("DisableShiftCheck"))
        result = dfStep(DF_STEP_SHIFT_CHECK, [] { dfCheckRegisters(true); }) != 0;
    if (dfHasControlCheck(type) && !dfProgSwitch("DisableControlCheck"))
        result = dfStep(DF_STEP_CONTROL_CHECK, [] { dfCheckRegisters(false); }) != 0;
    return mode == 1 ? true : result;
}

void dfInitDeviceStep(void)
{
    dfStep(DF_STEP_INIT_DEVICE, [] { dfInitDevice(); });
}

bool dfBlankCheckStep(bool testMode)
{
    if (dfProgSwitch("DisableBlankCheck")) return true;
    dfReportStatus(DF_STATUS_BEGIN | DF_STEP_BLANK);
    bool completed = false;
    if (dfLofInput()) lfBlankCheck(&completed);
    else dfBlankCheckDevice(&completed);
    /* a check the operator's Stop ended did not fail: the Stop's verdicts follow */
    if (!completed && !dfStopInOperation()) {
        /* no device the check did not finish with is known to be blank: none of them is programmed */
        utWarning("DF0769:  The blank check did not complete; the sockets of the check fail");
        dfFailPassedSockets(DF_NONE, DF_REASON_BLANK_INCOMPLETE, dfProgramItem{});
        dfNotifyResults();
    }
    if (testMode) {
        /* for testing, a blank device is the failure and a programmed one the pass */
        dfEachDut([](uint32_t prog, uint32_t dut) {
            if (!dfProg_InUse[prog] || dfProg_IsSleep[prog]) return;
            if (!dfDut_InUse[dut]) {
                dfDut_Passed[dut] = 0;
                dfDut_Reason[dut] = DF_REASON_EMPTY;
            } else if (dfDut_Passed[dut] && dfDut_Reason[dut] == DF_REASON_BLANK) {
                dfDut_Passed[dut] = 0;
            } else if (!dfDut_Passed[dut] && dfDut_Reason[dut] == DF_REASON_NON_BLANK) {
                dfDut_Passed[dut] = 1;
            }
        });
    }
    return dfReportStatus(DF_STATUS_END | DF_STEP_BLANK) != 0 && completed;
}

void dfPlainIccStep(uint8_t mode)
{
    dfStep(DF_STEP_ICC, [mode] { dfIccTest(mode); });
}

void dfJtagIccStep(uint8_t mode)
{
    dfStep(DF_STEP_JTAG_ICC, [mode] {
        if (!dfLofInput()) dfJtagIccTest(mode);
        else if (lfLofRevAtLeast1010()) lfIccTest(mode);
        else utWarning("DFxxxx:  Icc Jtag is not supported with this current version of LOF files.");
    });
}

void dfIccCheck(uint8_t mode)
{
    if (dfNumDutsPassed() == 0 || dfProgSwitch("DisableIccCheck")) return;
    uint32_t family = dfFamilyBaseType();
    bool jtag = family >= 1 && family <= 6 && !dfProgSwitch("ForceProgramIcc") &&
                !(dfLofInput() && !lfLofRevAtLeast1010());
    if (jtag) dfJtagIccStep(mode);
    else dfPlainIccStep(mode);
    dfDisableFailedProgrammers();
}

/* The option bits of one form, through the chip or the LOF loop. */
static void dfProgramOptionForm(uint8_t step, uint16_t form)
{
    dfStep(step, [form] {
        if (dfLofInput()) lfProgramOptionLinks(form, dfLogVppMode());
        else dfProgramOptionBits(form);
    });
}

void dfProgramSecurityBits(void)
{
    if (dfProgSwitch("DisableProgramSecurityBits")) return;
    uint32_t flags = dfOptionFlags();
    if ((flags & DF_OPT_JTAG_SECURITY) && dfNumDutsPassed() > 0)
        dfProgramOptionForm(DF_STEP_JTAG_SECURITY, DF_FORM_JTAG);
    if ((flags & DF_OPT_ARRAY_SECURITY) && dfNumDutsPassed() > 0)
        dfProgramOptionForm(DF_STEP_ARRAY_SECURITY, DF_FORM_ARRAY);
}

/* Whether the part type takes its flexibility bits before the links; an unknown type ends the program. */
static bool dfFlexBitsBeforeLinks(uint32_t type)
{
    if ((type >= 22 && type <= 25) || type == 27) return true;
    if (type == 3 || (type >= 5 && type <= 13) || (type >= 17 && type <= 20)) return false;
    utExit("DF09xx:  unknown part type 0x%X", (unsigned)type);
}

static void dfProgramFlexBits(void)
{
    if (dfProgSwitch("DisableProgramFlexibilityBits")) return;
    uint32_t flags = dfOptionFlags();
    if ((flags & DF_OPT_FLEX_A) && dfNumDutsPassed() > 0) dfProgramOptionForm(DF_STEP_FLEX, DF_FORM_FLEX_A);
    else if ((flags & DF_OPT_FLEX_B) && dfNumDutsPassed() > 0) dfProgramOptionForm(DF_STEP_FLEX, DF_FORM_FLEX_B);
}

void dfProgramFlexBitsFirst(void)
{
    if (dfFlexBitsBeforeLinks(dfPartBaseType())) dfProgramFlexBits();
}

void dfProgramFlexBitsLast(void)
{
    if (!dfFlexBitsBeforeLinks(dfPartBaseType())) dfProgramFlexBits();
}

bool dfPreSilSig(void)
{
    return dfStep(DF_STEP_PRE_SILSIG, [] {
               if (dfLofInput()) lfProgramPreSilSig(dfLogVppMode());
               else dfProgramSilSigBits();
           }) != 0;
}

void dfPostSilSig(void)
{
    dfStep(DF_STEP_POST_SILSIG, [] {
        dfClearFailedLinks();
        if (dfLofInput()) lfProgramErrorCodeSilSig(dfLogVppMode(), false);
        else dfProgramSilSigPerSocket(false);
    });
}

/* The read-back of the bits of one form; the end answer. */
static bool dfVerifyForm(uint8_t step, uint8_t form)
{
    dfRestoreProgrammers();
    return dfStep(step, [form] {
               if (dfLofInput()) lfVerifyArraySecurity(form);
               else dfReadSilSig(1, form);
           }) != 0;
}

bool dfVerifyFlexBits(void)
{
    uint32_t flags = dfOptionFlags();
    bool result = true;
    if (flags & DF_OPT_FLEX_B) result = dfVerifyForm(DF_STEP_VERIFY_FLEX, DF_FORM_FLEX_B);
    if (flags & DF_OPT_FLEX_A) result = dfVerifyForm(DF_STEP_VERIFY_FLEX, DF_FORM_FLEX_A) && result;
    return result;
}

bool dfVerifyJtagSecurity(void)
{
    if (!(dfOptionFlags() & DF_OPT_JTAG_SECURITY)) return true;
    return dfVerifyForm(DF_STEP_VERIFY_JTAG, DF_FORM_JTAG);
}

void dfTestingVerdicts(void)
{
    dfReportStatus(DF_STATUS_BEGIN | DF_STEP_TESTING);
    uint32_t design = dfLofInput() ? lfHeader_QU_DesignCheckSum[lfCurrentHeader()] : dbLinkChecksum();
    bool firstFamily = dfFamilyBaseType() == 7;
    dfEachDut([design, firstFamily](uint32_t prog, uint32_t dut) {
        if (!dfProg_InUse[prog] || dfProg_IsSleep[prog]) return;
        if (!dfDut_InUse[dut]) {
            dfDut_Passed[dut] = 0;
            dfDut_Reason[dut] = DF_REASON_EMPTY;
            return;
        }
        if (!dfDut_Passed[dut]) return;
        if (dfSilSigLost(dut)) {
            /* a read that was not whole gives nothing to compare */
            dfDut_Passed[dut] = 0;
            dfDut_Reason[dut] = DF_REASON_RESULTS_LOST;
            return;
        }
        uint32_t code = dfDut_SilSigStatusCode[dut] & 0xFFu; /* the status code's low byte */
        bool compared = code == 8 || (code >= 50 && code <= 56) || (code >= 60 && code <= 65) ||
                        (firstFamily && code == 1 && dfDut_SilSigSoftwareRev[dut] / 100.0 <= 6.1);
        bool passed = compared && dfDut_SilSigCheckSum[dut] == design;
        dfDut_Passed[dut] = passed ? 1 : 0;
        dfDut_Reason[dut] = passed ? DF_REASON_STATUS_PASSED : DF_REASON_STATUS_FAILED;
    });
    dfNotifyResults();
    dfReportStatus(DF_STATUS_END | DF_STEP_TESTING);
}
