/*
** dcsteps.cpp -- the step events of an engine operation: the texts each
** step writes when it begins, what its end does, the questions the engine
** asks, the socket result lines, the diagnostics report and the result
** summary.  Every handler's result goes back to the engine: nonzero lets
** the step sequence go on, zero stops it (for a question: no).
*/
#include <cstdio>
#include <string>

#include "dc/dcreasons.h"
#include "dc/dcsession.h"
#include "dd/ddrutil.h"
#include "df/dfchain.h"
#include "df/dfcomm.h"
#include "df/dfrecords.h"
#include "df/dfrestart.h"
#include "lf/lfrecords.h"

/* What an end does after its common "    Complete" line. */
enum dcEndAction {
    DC_END_GO_ON,          /* nothing more */
    DC_END_UNKNOWN,        /* DC0100: no end message for the step */
    DC_END_PROGRAMMERS,    /* the programmer report */
    DC_END_COM_PORT,       /* the port report */
    DC_END_FIRMWARE,       /* the firmware update's end */
    DC_END_CALIBRATION,    /* record, EndCalibration */
    DC_END_DIAG_PROG,      /* record, EndDiagnostics of the programmer */
    DC_END_DIAG_ADAPTER,   /* record, EndDiagnostics of the adapter */
    DC_END_CONTINUITY_IO,  /* record, EndContinuityIo */
    DC_END_REGISTERS,      /* record, panels, EndRegisterCheck */
    DC_END_BLANK,          /* record in blank mode, EndBlankCheck */
    DC_END_PRE_SIGNATURE,  /* record, EndPreSignature */
    DC_END_RECORD_LINES,   /* record, socket lines */
    DC_END_PROGRAMMING,    /* record, socket lines with links when Debug is set */
    DC_END_PANELS,         /* panels */
    DC_END_PANELS_LINES,   /* panels, socket lines */
    DC_END_LINK_LINES,     /* record, socket lines with links */
    DC_END_LINES,          /* socket lines */
    DC_END_DUMP_LINKS,     /* the link dump's message */
    DC_END_DUMP_JTAG,      /* the Icc Jtag dump's message */
    DC_END_VALIDATION,     /* record in blank mode, EndValidation */
    DC_END_CONTINUITY_VPP, /* record, panels, EndContinuityVpp */
    DC_END_BLANK_LINES     /* record in blank mode, socket lines */
};

/* One step: its screen-log text, status text (null: the step writes none) and end. */
struct dcStepRow {
    const char *logText;    /* screen log at the begin, without line end */
    const char *statusText; /* status line at the begin */
    dcEndAction end;        /* the end's action */
};

#define DC_FIRST_STEP 0x01
#define DC_LAST_STEP 0x2f

/* Steps 0x01 to 0x2f in order; the spellings are those the operators know. */
static const dcStepRow dcSteps[DC_LAST_STEP] = {
    {"\r\nFinding programmers...", "Finding programmers", DC_END_PROGRAMMERS},
    {"\r\nCalibrating...", "Calibrating", DC_END_CALIBRATION},
    {"Initializing sequencer...", "Initializing sequencer", DC_END_GO_ON},
    {"\r\nDetecting COM port...", "Detecting COM port", DC_END_COM_PORT},
    {"\r\nPerforming programmer diagnostics...", "Performing programmer diagnostics", DC_END_DIAG_PROG},
    {nullptr, nullptr, DC_END_UNKNOWN},
    {"\r\nPerforming continuity check...", "Performing continuity check", DC_END_CONTINUITY_IO},
    {"\r\nPerforming shift register check...", "Performing shift register check", DC_END_REGISTERS},
    {"\r\nPerforming control register check...", "Performing control register check", DC_END_REGISTERS},
    {"\r\nPerforming blank check...", "Performing blank check", DC_END_BLANK},
    {"\r\nInitializing  device...", "Initializing device", DC_END_GO_ON},
    {"\r\nPre-programming silicon signature...", "Pre-programming silicon signature", DC_END_PRE_SIGNATURE},
    {"\r\nPost-programming silicon signature...", "Post-programming silicon signature", DC_END_RECORD_LINES},
    {"\r\nProgramming...", "Programming", DC_END_PROGRAMMING},
    {"\r\nReading silicon signature...", "Reading silicon signature", DC_END_PANELS},
    {"\r\nPerforming ICC check...", "Performing ICC check", DC_END_RECORD_LINES},
    {"\r\nPerforming Icc Jtag check...", "Performing Icc Jtag check", DC_END_RECORD_LINES},
    {"\r\nChecking devices in sockets...", "Checking devices in sockets", DC_END_GO_ON},
    {nullptr, nullptr, DC_END_UNKNOWN},
    {"\r\nProgramming Array Security...", "Programming Array Security", DC_END_PANELS_LINES},
    {"\r\nProgramming JTAG Security...", "Programming JTAG Security", DC_END_PANELS_LINES},
    {"\r\nPerforming ATVG check...", "Performing ATVG check", DC_END_RECORD_LINES},
    {"\r\nUpdating firmware...", "Updating firmware", DC_END_FIRMWARE},
    {"\r\nVerifying Device...", "Verifying Device", DC_END_RECORD_LINES},
    {"\r\nPerforming Skip To Open...", "Performing Skip To Open", DC_END_LINK_LINES},
    {"\r\nPerforming Skip To Program...", "Performing Skip To Program", DC_END_LINK_LINES},
    {"\r\nProgramming From Link...", "Programming From LInk", DC_END_LINK_LINES},
    {"\r\nProgramming Single Link...", "Programming Single LInk", DC_END_LINK_LINES},
    {nullptr, nullptr, DC_END_LINES},
    {"\r\nDumping Link Info...", "Dumping Link Info", DC_END_DUMP_LINKS},
    {"\r\nAnalysing Testing Only Check Results...", "Analysing Testing Only Check Results", DC_END_RECORD_LINES},
    {"\r\nUpdating programmer algorithm...", "Updating programmer algorithm", DC_END_GO_ON},
    {"\r\nInitializing programmer...", "Initializing programmer", DC_END_GO_ON},
    {"\r\nValidating device...", "Validating device", DC_END_VALIDATION},
    {"\r\nProgramming flexibility bits...", "Programming flexibility bits", DC_END_RECORD_LINES},
    {"\r\nVerifying flex bits...", "Verifying flex bits", DC_END_RECORD_LINES},
    {"\r\nVerifying JTAG Security...", "Verifying JTAG Security", DC_END_RECORD_LINES},
    {"\r\nFast Verifying Device...", "Fast Verifying Device", DC_END_RECORD_LINES},
    {"\r\nPerforming adapter diagnostics...", "Performing adapter diagnostics", DC_END_DIAG_ADAPTER},
    {"\r\nUpdating firmware boot block...", "Updating firmware boot block", DC_END_FIRMWARE},
    {nullptr, nullptr, DC_END_UNKNOWN},
    {"\r\nDumping Icc Jtag Info...", "Dumping Icc Jtag Info", DC_END_DUMP_JTAG},
    {"\r\nApplying pulse(s)...", "Applying pulse(s)", DC_END_LINES},
    {"\r\nMisc check...", "Misc check", DC_END_LINES},
    {"\r\nPerforming continuity Vpp check...", "Performing continuity Vpp check", DC_END_CONTINUITY_VPP},
    {"\r\nTuning...", "Tuning", DC_END_LINES},
    {"\r\nValidating device...", "Validating device", DC_END_BLANK_LINES},
};

/* The step of a status word and its row; null outside 0x01-0x2f. */
static const dcStepRow *dcStepOf(uint32_t step)
{
    return step >= DC_FIRST_STEP && step <= DC_LAST_STEP ? &dcSteps[step - DC_FIRST_STEP] : nullptr;
}

static uint32_t dcUpdateCommand(void)
{
    uint32_t info = dfCurrentInfo();
    return info == DF_NONE ? 0 : dfInfo_UpdateCommand[info];
}

/* ---- programmer lists ---- */

/*
** The engine's own failures: the run did not complete, its results were
** not read, the programmer stopped answering, or the programmer failed
** (205 to 208).  The device was not found faulty by the step: the socket
** fails for the rest of the operation and its line shows the reason's
** text, and the step's verdict on the other sockets goes on as if the
** socket were not there, as the operator was told when the programmer
** was retired.  No check's failure message names these sockets.
*/
static bool dcEngineFailure(uint8_t reason) { return (reason >= 205 && reason <= 208) || reason == DF_REASON_RESTARTED; }

/* A socket in use that the step found failed (an engine failure aside). */
static bool dcFailedByStep(uint32_t d)
{
    return dfDut_InUse[d] && !dfDut_Passed[d] && !dcEngineFailure(dfDut_Reason[d]);
}

/* Walks every socket of every programmer of the current context, in chain order. */
template <typename F> static void dcEachSocket(F f)
{
    uint32_t info = dfCurrentInfo();
    if (info == DF_NONE) return;
    for (uint32_t p = dfInfo_fProg[info]; p != DF_NONE; p = dfProg_nInfoProg[p])
        for (uint32_t d = dfProg_fDut[p]; d != DF_NONE; d = dfDut_nProgDut[d]) f(p, d);
}

/* Drops the list's last ", ". */
static std::string dcEndList(std::string list)
{
    if (list.size() >= 2) list.resize(list.size() - 2);
    return list;
}

/* Letters of programmers with a socket in use and not passed; *reason of the last one's first such socket. */
static std::string ListFailedProgrammers(uint8_t *reason)
{
    std::string list;
    uint32_t info = dfCurrentInfo();
    if (reason) *reason = 0;
    if (info == DF_NONE) return list;
    for (uint32_t p = dfInfo_fProg[info]; p != DF_NONE; p = dfProg_nInfoProg[p]) {
        for (uint32_t d = dfProg_fDut[p]; d != DF_NONE; d = dfDut_nProgDut[d]) {
            if (dcFailedByStep(d)) {
                list += dcProgLetter(p);
                list += ", ";
                if (reason) *reason = dfDut_Reason[d];
                break;
            }
        }
    }
    return dcEndList(list);
}

/* Letters of programmers with a socket not passed, in use or not. */
/*
** A socket whose programmer the engine took out of the operation (it
** stopped answering, or restarted): nothing is known of its device, so it
** is neither empty nor missing a device; its line says why.
*/
static bool dcProgrammerOut(uint32_t d)
{
    return !dfDut_Passed[d] && (dfDut_Reason[d] == DF_REASON_NOT_ANSWERING || dfDut_Reason[d] == DF_REASON_RESTARTED);
}

static std::string ListNotReadyProgrammers(void)
{
    std::string list;
    uint32_t info = dfCurrentInfo();
    if (info == DF_NONE) return list;
    for (uint32_t p = dfInfo_fProg[info]; p != DF_NONE; p = dfProg_nInfoProg[p]) {
        for (uint32_t d = dfProg_fDut[p]; d != DF_NONE; d = dfDut_nProgDut[d]) {
            if (!dfDut_Passed[d] && !dcProgrammerOut(d)) {
                list += dcProgLetter(p);
                list += ", ";
                break;
            }
        }
    }
    return dcEndList(list);
}

static const char *dcProgWord(const std::string &list)
{
    return list.find(',') != std::string::npos ? "Programmers" : "Programmer";
}

static const char *dcDeviceWord(void)
{
    int notPassed = 0;
    dcEachSocket([&](uint32_t, uint32_t d) { notPassed += !dfDut_Passed[d]; });
    return notPassed > 1 ? "devices in the sockets" : "device in the socket";
}

static bool dcAnyFailedInUse(void)
{
    bool failed = false;
    dcEachSocket([&](uint32_t, uint32_t d) { failed |= dcFailedByStep(d); });
    return failed;
}

/*
** The end of a step that judges the sockets, before its failure message:
** true with *answer when it ends here.  Nothing failed by the step: go on
** (1) while a socket is live, else stop (0): only the engine's failures
** are left, and the operator was told of them.
*/
static bool dcEndsWithoutFailure(int32_t *answer)
{
    if (dcAnyFailedInUse()) return false;
    bool live = false, engine = false;
    dcEachSocket([&](uint32_t, uint32_t d) {
        live |= dfDut_InUse[d] && dfDut_Passed[d];
        engine |= dfDut_InUse[d] && !dfDut_Passed[d];
    });
    *answer = live || !engine ? 1 : 0;
    return true;
}

static bool dcAnyNotPassed(void)
{
    bool failed = false;
    dcEachSocket([&](uint32_t, uint32_t d) { failed |= !dfDut_Passed[d]; });
    return failed;
}

/* ---- questions of the dialogs ---- */

static bool dcAsk(CdcSession &s, const char *text, int32_t kind)
{
    if (s.m_pView) return s.m_pView->Prompt(text, kind) != 0;
    return kind == DC_MSG_OKCANCEL ? utMessageOKCancel(text) : utMessageYesNo(text);
}

/* A warning: logged and shown by the utility layer's message callback. */
static void dcWarn(CdcSession &, const char *text) { utWarning("%s", text); }

/* ---- begin and end ---- */

int32_t CdcSession::BeginStep(void)
{
    uint32_t step = dcUpdateCommand() & 0xFFFFu;
    const dcStepRow *row = dcStepOf(step);
    if (!row || !row->logText) return 1;
    m_bStepLineLost = dfComLost() ? 1 : 0;
    m_bStepOpen = 1;
    if (step == 0x0e) UpdateSocketDisplayAndProgrammer(false, false, true);
    if (step == 0x11) RecordDeviceFailingStatus(false, true, true);
    AddLogText(row->logText, false);
    SetStatusText(row->statusText);
    if (step == 0x17 || step == 0x28) return step == 0x17 ? AskFirmwareUpdate() : AskBootBlockUpdate();
    return 1;
}

int32_t CdcSession::EndStep(void)
{
    uint32_t step = dcUpdateCommand() & 0xFFFFu;
    m_bStepOpen = 0;
    /* a step the operator's Stop ended is not judged: one line says so, and the Stop's verdicts follow */
    if (dfStopInOperation()) {
        if (!m_bStopTold) AddLogText("    Stopped by the operator", true);
        else AddLogText("", true);
        m_bStopTold = 1;
        return 0;
    }
    /* a step on a line that is gone did not do its work: it says so in place of "Complete" */
    if (!dfComLost())
        AddLogText("    Complete", true);
    else
        AddLogText(m_bStepLineLost ? "    Not run: the line to the programmers is gone"
                                   : "    Broken off: the line to the programmers went",
                   true);
    /* the sockets a programming step passed hold their pattern for good, verified or not */
    if (step == 0x0e || step == 0x1b || step == 0x1c)
        dcEachSocket([&](uint32_t p, uint32_t d) {
            if (dfDut_InUse[d] && dfDut_Passed[d]) m_programmed.emplace_back(p, d);
        });
    const dcStepRow *row = dcStepOf(step);
    dcEndAction end = row ? row->end : DC_END_UNKNOWN;
    switch (end) {
    case DC_END_GO_ON: return 1;
    case DC_END_UNKNOWN: {
        char text[128];
        snprintf(text, sizeof text, "DC0100:  Unknown UI update command 0x%X for end message.", step);
        dcWarn(*this, text);
        return 1;
    }
    case DC_END_PROGRAMMERS: return ReportProgrammers();
    case DC_END_COM_PORT: return ReportComPort();
    case DC_END_FIRMWARE: return EndFirmwareUpdate();
    case DC_END_CALIBRATION: RecordDeviceFailingStatus(false, true, true); return EndCalibration();
    case DC_END_DIAG_PROG: RecordDeviceFailingStatus(false, true, true); return EndDiagnostics(false);
    case DC_END_DIAG_ADAPTER: RecordDeviceFailingStatus(false, true, true); return EndDiagnostics(true);
    case DC_END_CONTINUITY_IO: RecordDeviceFailingStatus(false, true, true); return EndContinuityIo();
    case DC_END_REGISTERS:
        RecordDeviceFailingStatus(false, true, true);
        UpdateSocketDisplayAndProgrammer(false, false, true);
        return EndRegisterCheck();
    case DC_END_BLANK: RecordDeviceFailingStatus(true, true, true); return EndBlankCheck();
    case DC_END_PRE_SIGNATURE: RecordDeviceFailingStatus(false, true, true); return EndPreSignature();
    case DC_END_RECORD_LINES:
        RecordDeviceFailingStatus(false, true, true);
        LogSocketResults(false, true, "Passed", "Failed");
        return 1;
    case DC_END_PROGRAMMING:
        RecordDeviceFailingStatus(false, true, true);
        LogSocketResults(dcDebugOption() != 0, true, "Passed", "Failed");
        return 1;
    case DC_END_PANELS: UpdateSocketDisplayAndProgrammer(false, false, true); return 1;
    case DC_END_PANELS_LINES:
        UpdateSocketDisplayAndProgrammer(false, false, true);
        LogSocketResults(false, true, "Passed", "Failed");
        return 1;
    case DC_END_LINK_LINES:
        RecordDeviceFailingStatus(false, true, true);
        LogSocketResults(true, true, "Passed", "Failed");
        return 1;
    case DC_END_LINES: LogSocketResults(false, true, "Passed", "Failed"); return 1;
    case DC_END_DUMP_LINKS:
    case DC_END_DUMP_JTAG: {
        const char *name = "";
        uint32_t info = dfCurrentInfo();
        if (info != DF_NONE && dfInfo_LofFile[info]) {
            uint32_t header = lfCurrentHeader();
            if (header != DF_NONE) name = lfHeaderDesignName(header);
        } else {
            name = dcChipDesignName();
        }
        char text[1024];
        snprintf(text, sizeof text,
                 end == DC_END_DUMP_LINKS ? "Shift data and control bits\ndumped to file %s.zpr"
                                          : "Icc Jtag data dumped to file %s.zpr",
                 name);
        dcWarn(*this, text);
        return 1;
    }
    case DC_END_VALIDATION: RecordDeviceFailingStatus(true, true, true); return EndValidation();
    case DC_END_CONTINUITY_VPP:
        RecordDeviceFailingStatus(false, true, true);
        UpdateSocketDisplayAndProgrammer(false, false, true);
        return EndContinuityVpp();
    case DC_END_BLANK_LINES:
        RecordDeviceFailingStatus(true, true, true);
        LogSocketResults(false, true, "Passed", "Failed");
        return 1;
    }
    return 1;
}

/* ---- end handlers ---- */

int32_t CdcSession::EndCalibration(void)
{
    if (!dcAnyNotPassed()) return 1;
    AddLogText("    Failed", true);
    ShowMessage("Calibration Failed", DC_MSG_ERROR);
    return 0;
}

int32_t CdcSession::EndDiagnostics(bool adapter)
{
    ReportDiagnostics();
    if (!dcAnyNotPassed()) return 1;
    char text[128];
    snprintf(text, sizeof text, "%s failed diagnostics", adapter ? "Adapter" : "Programmer");
    ShowMessage(text, DC_MSG_ERROR);
    return 0;
}

/* Socket lines, then a failure message of format (programmer word, list) when a socket in use failed. */
static int32_t dcEndWithFailedList(CdcSession &s, const char *format)
{
    s.LogSocketResults(false, true, "Passed", "Failed");
    int32_t answer;
    if (dcEndsWithoutFailure(&answer)) return answer;
    std::string list = ListFailedProgrammers(nullptr);
    char text[1024];
    snprintf(text, sizeof text, format, dcProgWord(list), list.c_str());
    s.ShowMessage(text, DC_MSG_ERROR);
    return 0;
}

int32_t CdcSession::EndContinuityIo(void)
{
    return dcEndWithFailedList(*this, "%s %s failed during the\nContinuity Check (I/O).");
}

int32_t CdcSession::EndRegisterCheck(void)
{
    return dcEndWithFailedList(*this, "%s %s failed during the\nShift/Control register check.\nThe failure may be "
                                      "due to incorrect device \nor the part not being inserted correctly!");
}

/* The end of a failed check: with Debug a question to go on, else "Cannot continue!" as a warning. */
static int32_t dcContinueOrStop(CdcSession &s, std::string text)
{
    if (dcDebugOption() != 0) {
        text += "Do you want to continue?";
        if (dcAsk(s, text.c_str(), DC_MSG_YESNO)) {
            s.RefreshSockets();
            return 1;
        }
        s.AddLogText("    User cancelled", true);
        return 0;
    }
    text += "Cannot continue!";
    dcWarn(s, text.c_str());
    return 0;
}

int32_t CdcSession::EndContinuityVpp(void)
{
    LogSocketResults(false, true, "Passed", "Failed");
    int32_t answer;
    if (dcEndsWithoutFailure(&answer)) return answer;
    std::string list = ListFailedProgrammers(nullptr);
    char text[1024];
    snprintf(text, sizeof text, "%s %s failed during the\nContinuity Vpp check.\n", dcProgWord(list), list.c_str());
    return dcContinueOrStop(*this, text);
}

int32_t CdcSession::EndBlankCheck(void)
{
    const char *format;
    if (m_nWorkType == DC_WORK_PROGRAM || m_nWorkType == DC_WORK_LOG_VPP) {
        LogSocketResults(false, true, "Blank", "Non-Blank");
        format = "%s %s with non-blank\n%s.\n";
    } else if (m_nWorkType == DC_WORK_TEST || m_nWorkType == DC_WORK_ATVG) {
        LogSocketResults(false, true, "Non-Blank", "Blank");
        format = "%s %s with blank\n%s.\n";
    } else {
        utExit("DCxxxx:  unknown m_nWorkType 0x%X", (unsigned)m_nWorkType);
    }
    int32_t answer;
    if (dcEndsWithoutFailure(&answer)) return answer;
    std::string list = ListFailedProgrammers(nullptr);
    char text[1024];
    snprintf(text, sizeof text, format, dcProgWord(list), list.c_str(), dcDeviceWord());
    return dcContinueOrStop(*this, text);
}

int32_t CdcSession::EndPreSignature(void)
{
    LogSocketResults(false, true, "Passed", "Failed");
    if (dcDebugOption() == 0) {
        bool anyPassed = false;
        dcEachSocket([&](uint32_t, uint32_t d) { anyPassed |= dfDut_InUse[d] && dfDut_Passed[d]; });
        return anyPassed ? 1 : 0;
    }
    int32_t answer;
    if (dcEndsWithoutFailure(&answer)) return answer;
    std::string list = ListFailedProgrammers(nullptr);
    char text[1024];
    snprintf(text, sizeof text,
             "%s %s with device(s) failed\non pre-silicon signature. \nDo you still want to continue?",
             dcProgWord(list), list.c_str());
    if (dcAsk(*this, text, DC_MSG_YESNO)) {
        RefreshSockets();
        return 1;
    }
    AddLogText("    User Cancelled", true);
    return 0;
}

int32_t CdcSession::EndValidation(void)
{
    LogSocketResults(false, m_nWorkType != DC_WORK_TEST, "Passed", "Failed");
    int32_t answer;
    if (dcEndsWithoutFailure(&answer)) return answer;
    uint8_t reason = 0;
    std::string list = ListFailedProgrammers(&reason);
    const char *word = dcProgWord(list);
    char text[1024];
    switch (reason) {
    case 5: case 6: case 7: case 9: case 25: case 32: case 33: case 35: case 36: case 38: case 144: case 148:
        ShowMessage("The device(s) passsed validation\nbut failed during programming \n", DC_MSG_ERROR);
        return 1;
    case 82:
        ShowMessage("The device(s) cannot be programmed\nwith the current version of Fennic. \nPlease contact Halvorn!",
                    DC_MSG_ERROR);
        return 0;
    case 84: case 98: case 100:
        snprintf(text, sizeof text,
                 "%s %s failed during validation.\nPlease check the device(s) in the socket(s)\nand make sure it is "
                 "correct device(s).",
                 word, list.c_str());
        ShowMessage(text, DC_MSG_ERROR);
        return 0;
    case 104:
        snprintf(text, sizeof text,
                 "%s %s failed during validation of Design Checksum.\nPlease check the device(s) in the "
                 "socket(s)\nand make sure it is correct device(s).",
                 word, list.c_str());
        ShowMessage(text, DC_MSG_ERROR);
        return 0;
    case 96: case 97: case 196: case 197: {
        const char *signature = reason == 96 || reason == 197 ? "non-blank" : "blank";
        if (dcDebugOption() != 0) {
            snprintf(text, sizeof text, "%s %s with %s silicon signature\n%s.\nDo you want to continue?", word,
                     list.c_str(), signature, dcDeviceWord());
            if (dcAsk(*this, text, DC_MSG_YESNO)) {
                RefreshSockets();
                return 1;
            }
            AddLogText("    User cancelled", true);
            return 0;
        }
        snprintf(text, sizeof text, "%s %s with %s silicon signature\n%s.\nCannot continue.", word, list.c_str(),
                 signature, dcDeviceWord());
        ShowMessage(text, DC_MSG_ERROR);
        return 0;
    }
    default:
        snprintf(text, sizeof text, "%s %s failed during\nvalidation. Reason unkown.", word, list.c_str());
        ShowMessage(text, DC_MSG_ERROR);
        return 0;
    }
}

/* ---- socket lines and diagnostics ---- */

void CdcSession::LogSocketResults(bool withLink, bool markEmpty, const char *passText, const char *failText)
{
    dcEachSocket([&](uint32_t p, uint32_t d) {
        char line[1200];
        char letter = dcProgLetter(p);
        if (markEmpty && !dfDut_InUse[d] && !dcProgrammerOut(d))
            snprintf(line, sizeof line, "    Programmer %c, socket %d: Has no device", letter, dfDut_Number[d]);
        else if (dfDut_Passed[d])
            snprintf(line, sizeof line, "    Programmer %c, socket %d: %s", letter, dfDut_Number[d], passText);
        else if (dcEngineFailure(dfDut_Reason[d]))
            snprintf(line, sizeof line, "    Programmer %c, socket %d: %s", letter, dfDut_Number[d],
                     ReasonText(dfDut_Reason[d]));
        else if (!withLink)
            snprintf(line, sizeof line, "    Programmer %c, socket %d: %s", letter, dfDut_Number[d], failText);
        else
            snprintf(line, sizeof line, "    Programmer %c, socket %d: %s on link %s", letter, dfDut_Number[d],
                     failText, FailedLinkName(d));
        AddLogText(line, true);
    });
}

/* The name of the failed diagnostic test of a reason. */
static const char *dcDiagTestName(uint8_t reason)
{
    static const struct {
        uint8_t reason;
        const char *name;
    } tests[] = {
        {129, "RAM TEST"},         {130, "COMMUNICATION TEST"},
        {131, "PINDRIVERS TEST"},  {132, "PROGRAMMING PIN TTL LEVEL TEST"},
        {137, "BI PIN TEST"},      {138, "PROGRAMMING PIN TEST"},
        {139, "MODE PIN TEST"},    {140, "VCCIO TEST"},
        {141, "DUT VCC TEST"},     {142, "VOLTAGE AND CURRENT SOURCES TEST"},
        {143, "V5V RELAY TEST"},   {160, "P5 FET READ TEST"},
    };
    for (const auto &t : tests)
        if (t.reason == reason) return t.name;
    return "UnKnown";
}

void CdcSession::ReportDiagnostics(void)
{
    dcEachSocket([&](uint32_t p, uint32_t d) {
        char line[256];
        if (dfDut_Passed[d]) {
            snprintf(line, sizeof line, "    Program %c, socket %d: Passed", dcProgLetter(p), dfDut_Number[d]);
        } else {
            m_bFailureSeen = 1;
            int n = snprintf(line, sizeof line, "    Program %c, socket %d: Failed", dcProgLetter(p), dfDut_Number[d]);
            if (m_bSessionReady) snprintf(line + n, sizeof line - n, " - %s", dcDiagTestName(dfDut_Reason[d]));
        }
        AddLogText(line, true);
    });
    if (m_bSessionReady) return;
    std::string list = ListNotReadyProgrammers();
    if (list.empty()) {
        AddLogText("\r\nProgrammers are ready to program.", true);
    } else {
        std::string line = "\r\nProgrammers " + list + " are not ready for programming";
        AddLogText(line.c_str(), true);
    }
}

/* ---- questions ---- */

int32_t CdcSession::AnswerQuestion(void)
{
    switch (dcUpdateCommand() & 0xFFFFu) {
    case 0x01: return ConfirmProgrammerCount();
    case 0x06: return AskRemoveDevices();
    case 0x12: return AskInsertDevices();
    case 0x13:
        RecordDeviceFailingStatus(false, true, true);
        UpdateSocketDisplayAndProgrammer(true, false, true);
        return AskMissingDevices();
    default: return 0;
    }
}

int32_t CdcSession::AskRemoveDevices(void)
{
    return dcAsk(*this, "Please remove all devices from sockets.", DC_MSG_OKCANCEL) ? 1 : 0;
}

int32_t CdcSession::AskInsertDevices(void)
{
    bool anyInUse = false;
    dcEachSocket([&](uint32_t, uint32_t d) { anyInUse |= dfDut_InUse[d] != 0; });
    if (!anyInUse && !dcAsk(*this, "Please insert devices into the sockets.", DC_MSG_OKCANCEL)) {
        AddLogText("    User cancelled", true);
        return 0;
    }
    uint32_t badProg = DF_NONE;
    dcEachSocket([&](uint32_t p, uint32_t d) {
        if (badProg == DF_NONE && dfDut_InUse[d] && !dfDut_Passed[d] && dfDut_Reason[d] == 23) badProg = p;
    });
    if (badProg != DF_NONE) {
        char text[512];
        snprintf(text, sizeof text,
                 "Device in programmer %c was not inserted\ncorrectly or the wrong device was inserted. \nPlease "
                 "re-insert the device and make sure \nit is a correct device.",
                 dcProgLetter(badProg));
        if (!dcAsk(*this, text, DC_MSG_OKCANCEL)) {
            AddLogText("    User cancelled", true);
            return 0;
        }
    }
    RefreshSockets();
    return 1;
}

int32_t CdcSession::AskMissingDevices(void)
{
    if (!dcAnyNotPassed()) return 1;
    std::string list = ListNotReadyProgrammers();
    if (list.empty()) return 1; /* only programmers taken out of the operation: their lines say why */
    char text[512];
    snprintf(text, sizeof text, "%s %s with missing devices\nDo you want to continue?", dcProgWord(list),
             list.c_str());
    if (dcAsk(*this, text, DC_MSG_YESNO)) return 1;
    AddLogText("    User Cancelled", true);
    UpdateSocketDisplayAndProgrammer(false, false, true);
    return 0;
}

bool CdcSession::ConfirmStop(void)
{
    if (dcAsk(*this, "Are you sure you want to stop?", DC_MSG_YESNO)) {
        AddLogText("\r\n    User Cancelled", true);
        return true;
    }
    m_bStop = 0;
    return false;
}

int32_t CdcSession::NoteCancelled(void)
{
    AddLogText("    User cancelled", true);
    return 1;
}

/* ---- the result summary ---- */

void CdcSession::FormatOperationResult(std::string *buffer)
{
    ShowSocketInfo();
    if (!buffer) return;
    int passed = 0, total = 0;
    dcEachSocket([&](uint32_t, uint32_t d) {
        if (!dfDut_PrevInUse[d]) return;
        total++;
        passed += dfDut_PrevPassed[d] != 0;
    });
    char text[128];
    if (passed > 0) snprintf(text, sizeof text, "%d of %d devices passed. ", passed, total);
    else snprintf(text, sizeof text, "%d of %d devices failed. ", total - passed, total);
    *buffer += text;
}

void CdcSession::ReportOperationResult(std::string *buffer) { FormatOperationResult(buffer); }
