/*
** dcsession.cpp -- the session controller: opening the engine session, the
** operations, the engine's event callback, and the programmer detection
** and firmware prompts of the programmer search.
*/
#include "dc/dcsession.h"

#include <sched.h>
#include <sys/resource.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "db/dbchecksum.h"
#include "db/dbregister.h"
#include "db/dbtables.h"
#include "dc/dcdoc.h"
#include "dc/dchooks.h"
#include "dc/dcreasons.h"
#include "dd/ddrutil.h"
#include "df/dfcomm.h"
#include "df/dfdebugops.h"
#include "df/dfdo.h"
#include "df/dfevents.h"
#include "df/dfrecords.h"
#include "df/dfreset.h"
#include "df/dfsilsig.h"
#include "lf/lfobjects.h"
#include "lf/lfrecords.h"

/* Engine commands of the operations. */
#define DC_DF_SYSTEM_TEST 14u  /* System Test */
#define DC_DF_ATVG 13u         /* ATVG Mode */
#define DC_DF_VERIFY 15u       /* Verify Device */
#define DC_DF_SKIP_OPEN 18u    /* Skip To Open */
#define DC_DF_FROM_LINK 19u    /* Program From Link */
#define DC_DF_PULSES 20u       /* Generate Pulses */
#define DC_DF_TEST 21u         /* Test Device */
#define DC_DF_DUMP_LINKS 22u   /* Dump Link Info */
#define DC_DF_JTAG_ICC 23u     /* JTAG Icc Test */
#define DC_DF_LOG_VPP 24u      /* Log Vpp */
#define DC_DF_FAST_VERIFY 25u  /* Fast Verify Device */
#define DC_DF_DUMP_JTAG 27u    /* Dump Jtag Info */

#define DC_FAMILY_FIRST 1   /* the first device family */
#define DC_FAMILY_TARROX 7  /* the family without critical-link information */

// The engine's callback carries no session argument, so SessionEventCallback finds its session
// here. The constructor sets it, which makes the session created last the one that receives the
// events.
CdcSession *g_pCurrentSession = nullptr;

// Commands sent through this pointer can be redirected. Calls such as dfSkipToDevice,
// dfGenLinkPulse and dfTuning go to the engine directly and are not affected.
dcEngineCommandFunc dcEngineCommand = dfDoCommand;

// Null puts the engine's own dfDoCommand back, so the pointer can be called without a test.
void dcSetEngineCommand(dcEngineCommandFunc func) { dcEngineCommand = func ? func : dfDoCommand; }

static const char *dcProgrammerSection(void) { return dbToolTable[DB_TOOL_PROGRAMMER]; }

/* Every socket of the current context, in chain order. */
template <typename F> static void dcEachSocket(F f)
{
    uint32_t info = dfCurrentInfo();
    if (info == DF_NONE) return;
    for (uint32_t p = dfInfo_fProg[info]; p != DF_NONE; p = dfProg_nInfoProg[p])
        for (uint32_t d = dfProg_fDut[p]; d != DF_NONE; d = dfDut_nProgDut[d]) f(p, d);
}

static bool dcAskYesNo(CdcSession &s, const char *text)
{
    // The view asks when there is one; a session without a view still gets an answer from the
    // message box.
    if (s.m_pView) return s.m_pView->Prompt(text, DC_MSG_YESNO) != 0;
    return utMessageYesNo(text);
}

CdcSession::CdcSession()
    : m_bSessionOpen(0), m_bOpenFailed(0), m_bLofDesign(0), m_nSelProg(DF_NONE), m_nSelDut(DF_NONE), m_bStop(0),
      m_bIdle(0), m_bPrgLog(0), m_bShowSigInfo(0)
{
    uint32_t info = dfCurrentInfo();
    // Set at the start of each session, and again by VerifyDevice before its command.
    if (info != DF_NONE) dfInfo_ReCalibrate[info] = 1;
    g_pCurrentSession = this;
}

bool CdcSession::QuietOnLostLine(const char *text, int32_t kind)
{
    // Only errors are held back. A question needs the operator's answer, so it is shown even after
    // the line went.
    if (kind != DC_MSG_ERROR || !dcLostLineQuiet()) return false;
    // The text is passed as an argument and not as the format, so a percent sign in it does no
    // harm.
    utLogMessage("%s\n", text);
    return true;
}

int32_t CdcSession::ShowMessage(const char *text, int32_t kind)
{
    // A message held back, or one without a view to show it, counts as acknowledged and returns 1.
    if (QuietOnLostLine(text, kind)) return 1;
    return m_pView ? m_pView->Prompt(text, kind) : 1;
}

void CdcSession::AddLogText(const char *text, bool endLine)
{
    if (m_pView) m_pView->AddLogText(text, endLine);
}

/* ---- engine operations of the slots ---- */

int16_t CdcSession::SkipToOpen(bool, bool singleLink)
{
    uint16_t result = dcEngineCommand(DC_DF_SKIP_OPEN, 0, singleLink, 0);
    // Results 0 and 8 pass unchanged and the rest become 7, so an engine result of 5 reaches
    // RunOperation as 7.
    if (result == 8 || result == 0) return (int16_t)result;
    return 7;
}

int16_t CdcSession::SkipToProgram(bool, bool singleLink) { return (int16_t)dfSkipToDevice(0, singleLink); }

int16_t CdcSession::ProgramFromLink(bool singleLink)
{
    return (int16_t)dcEngineCommand(DC_DF_FROM_LINK, 0, singleLink, 0);
}

/*
** The dumps run without a programmer check, so they install the session's
** callback themselves; it stays installed afterwards, since the session's
** later operations report their steps through it as well.
*/
int16_t CdcSession::DumpLinkInfo(void)
{
    dfSetEventCallback(SessionEventCallback);
    return (int16_t)dcEngineCommand(DC_DF_DUMP_LINKS, 0, 0, 0);
}

int16_t CdcSession::DumpJtagInfo(int32_t pad)
{
    dfSetEventCallback(SessionEventCallback);
    // The cast through intptr_t keeps the sign: the -1 RunOperation passes arrives as all bits set
    // at the full pointer width.
    return (int16_t)dcEngineCommand(DC_DF_DUMP_JTAG, (uintptr_t)(intptr_t)pad, 0, 0);
}

int16_t CdcSession::LogVpp(bool wholeDevice, bool singleLink)
{
    // The two flags give three ways to run: true and false for the whole device, false and false
    // from the chosen link on, false and true for that link alone.
    return (int16_t)dcEngineCommand(DC_DF_LOG_VPP, 0, wholeDevice, singleLink);
}

int16_t CdcSession::GenPulses(void)
{
    uint16_t result = dcEngineCommand(DC_DF_PULSES, 0, 0, 0);
    uint32_t info = dfCurrentInfo();
    // The measured currents are added only after a result of 0, and info is tested before it
    // serves as an index.
    if (result == 0 && info != DF_NONE) {
        char text[128];
        snprintf(text, sizeof text, "\r\nhiIpp: %f, loIpp: %f", dfInfo_HiPulseIpp[info], dfInfo_LoPulseIpp[info]);
        AddLogText(text, true);
    }
    return (int16_t)result;
}

int16_t CdcSession::GenLinkPulse(bool pause) { return (int16_t)dfGenLinkPulse(pause); }

/* ---- opening ---- */

void CdcSession::LogTimeStamp(void) { AddLogText(dcTimeStampText().c_str(), true); }

// Probes the device log, opens the engine session, applies the family and critical-link checks and
// then searches for programmers. m_bSessionOpen becomes 1 only at the end; two of the checks end
// the program instead of returning false.
bool CdcSession::OpenSession(bool lofDesign)
{
    m_nFindResult = 0;
    // The file is opened here and closed again a few lines below just to learn whether it can be
    // written; AppendPrgText reopens it for each result.
    m_bPrgLog = OpenPrgFile(lofDesign);
    LogTimeStamp();
    // Runs on each call, also for a session already open, because WritePrgLine puts m_szVersion
    // into each log line.
    dcEngineCommand(DF_DO_VERSION, (uintptr_t)m_szVersion, 0, 0);
    m_bPrgLog = ClosePrgFile();
    // A second call renews only the log flag, the time stamp and the version; the engine session
    // and the programmers found stay as they are.
    if (m_bSessionOpen) {
        m_bOpenFailed = 0;
        return true;
    }

    uint32_t designSum = 0, fileSum = 0, family = 0;
    uint32_t header = lfCurrentHeader();
    if (lofDesign) {
        if (header != DF_NONE) {
            designSum = lfHeader_QU_DesignCheckSum[header];
            fileSum = lfHeader_U_LofFileCheckSum[header];
            family = lfHeader_FamilyBaseType[header];
        }
    } else {
        designSum = dbLinkChecksum();
        fileSum = dbLinkChecksumLegacy();
        // Without a part the family is 0, which differs from DC_FAMILY_FIRST, so EnableKXFx0Only
        // refuses it as well.
        family = dbtPartExists(dbPart) ? dbgPartFamilyType(dbPart) : 0;
    }
    snprintf(m_szDesignChecksum, sizeof m_szDesignChecksum, "0x%lX", (unsigned long)designSum);
    snprintf(m_szFileChecksum, sizeof m_szFileChecksum, "%lX", (unsigned long)fileSum);

    // Only 1 counts as success. The programmer search is not tried after a failure, and
    // m_nFindResult keeps the 0 set above.
    if (dfOpenSession(lofDesign, SessionEventCallback) != 1) {
        m_bSessionOpen = 0;
        m_bOpenFailed = 1;
        return false;
    }

    const char *section = dcProgrammerSection();
    // The first setting admits family 1 alone and the second shuts out family 1 alone; with both
    // on, each family is refused.
    if ((utIniGetBool(section, "EnableKXFx0Only", false) && family != DC_FAMILY_FIRST) ||
        (utIniGetBool(section, "DisableKXFx0Only", false) && family == DC_FAMILY_FIRST))
        utExit("DC0212: The current devices is not allowed for programming with the current Fennic!\n"
               "Please contact Halvorn for updating the latest Fennic!\n");

    // Family 7 is left out because it has no such information to check. The other families use the
    // test that fits their source, LOF file or design.
    if (!utIniGetBool(section, "DisableCriticalLinkCheck", false) && family != DC_FAMILY_TARROX) {
        bool passed = lofDesign ? lfVerifyLofInfo() : DesignHasCriticalLinks();
        if (!passed) {
            const char *text =
                lofDesign
                    ? "DC0210: Halvorn has enhanced the programming algorithms for this device. Fennic has detected "
                      "that the information necessory to take advantage of these enhancements is missing from your "
                      "LOF file.\n\nPlease follow the steps below to re-sequence your LOF file :\nStep 1: Launch "
                      "TORBEL tool and load the CHP file.\nStep 2: Select Tools Menu and Select Run Selected Tools "
                      "Option.\nStep 3: Select DELAY MODELER and SEQUENCER tool and click on RUN command button. "
                      "\nStep 4: Save the sequenced CHP file.\nStep 5: Save LOF file and re-load in Fennic.\nPlease "
                      "note re-sequencing will generate a different Checksum from the one\nyou currently have!\n"
                    : "DC0211: Halvorn has enhanced the programming algorithms for this device. Fennic has detected "
                      "that the information necessory to take advantage of these enhancements is missing from your "
                      "CHP file.\n\nPlease follow the steps below to re-sequence the CHP file :\nStep 1: Launch "
                      "TORBEL tool and load the CHP file.\nStep 2: Select Tools Menu and Select Run Selected Tools "
                      "Option.\nStep 3: Select DELAY MODELER and SEQUENCER tool and click on RUN command button. "
                      "\nStep 4: Save the sequenced CHP file and re-load in Fennic.\nPlease note re-sequencing will "
                      "generate a different Checksum from the one\nyou currently have!\n\n";
            // Shown and logged before utExit, whose own text does not give the cause.
            ShowMessage(text, DC_MSG_ERROR);
            utLogDebug("%s", text);
            utExit("Click OK to quit Fennic now!");
        }
    }

    m_bFailureSeen = 0;
    // Stays 0 while the search runs and turns 1 whatever its result, so code reached during the
    // search can tell the two phases apart.
    m_bSessionReady = 0;
    uint16_t result = dcEngineCommand(DF_DO_FIND, 0, 0, 0);
    m_nFindResult = result;
    TestStaticArrays();
    m_bSessionReady = 1;
    /* a design whose architecture did not load has no session either, though its line was never tried */
    if (result == 2 || result == 3 || result == 4 || result == DC_RESULT_NO_SEQUENCER) {
        m_bSessionOpen = 0;
        m_bOpenFailed = 1;
        return false;
    }
    m_bSessionOpen = 1;
    m_bOpenFailed = 0;
    return true;
}

void CdcSession::CloseSession(void)
{
    dfClose();
    m_bStop = 1;
    dfReset();
}

void CdcSession::ShowNotReady(void)
{
    // From here on RunOperation and ReadSiliconSignature return at once, until OpenSession
    // succeeds and clears the flag; only the dumps still run.
    m_bOpenFailed = 1;
    static const char *const lines[] = {
        "\r\n ",
        "\r\nProgrammer(s) not ready.  Make sure that: ",
        "\r\n\t\t1) Your programmer is turned on.",
        "\r\n\t\t2) You have the correct comport settings.",
        "\r\n\t\t3) Your serial cable is connected properly.",
        "\r\nClick on the 'program device' menu option to attempt reinitialization...",
        "\r\n ",
    };
    for (const char *line : lines) AddLogText(line, false);
    SetProgressRange(0);
    SetProgressPos(0);
}

/* ---- operations ---- */

uint16_t CdcSession::ProgramDevice(uint32_t command)
{
    uint16_t result = dcEngineCommand(command, 0, 0, 0);
    // The part counters are read after the command has returned, so the totals include the devices
    // just done.
    ShowPartTotals();
    return result;
}

uint16_t CdcSession::TestDevice(void)
{
    uint16_t result = dcEngineCommand(DC_DF_TEST, 0, 0, 0);
    // After a result of 5 the signature lines keep the bare labels RunOperation wrote at the
    // start.
    if (result != 5) {
        m_bShowSigInfo = 1;
        ShowSocketInfo();
    }
    return result;
}

uint16_t CdcSession::SystemTest(void)
{
    uint16_t result = dcEngineCommand(DC_DF_SYSTEM_TEST, 0, 0, 0);
    uint32_t passed = 0, sockets = 0;
    uint32_t info = dfCurrentInfo();
    // Counts the sockets the programmers have, occupied or not.
    if (info != DF_NONE)
        for (uint32_t p = dfInfo_fProg[info]; p != DF_NONE; p = dfProg_nInfoProg[p]) sockets += dfProg_NumDuts[p];
    // The condition adds 1 or 0 per socket; a socket must be both in use and passed to count.
    dcEachSocket([&](uint32_t, uint32_t d) { passed += dfDut_InUse[d] && dfDut_Passed[d]; });
    // An empty socket therefore counts as a failure: two programmers with 4 sockets each need 8
    // passes, and 7 set the flag even with a result of 0. Without a current info both counts are 0
    // and the result alone decides.
    m_bFailureSeen = result != 0 || passed != sockets;
    return result;
}

uint16_t CdcSession::VerifyDevice(uint32_t command)
{
    uint32_t info = dfCurrentInfo();
    // Requested before each verify, since the command below runs with the flag already set.
    if (info != DF_NONE) dfInfo_ReCalibrate[info] = 1;
    return dcEngineCommand(command, 0, 0, 0);
}

uint16_t CdcSession::IccTest(uint32_t command)
{
    uint16_t result = dcEngineCommand(command, 0, 0, 0);
    // Result 4 ends the test without any current lines and is the only nonzero result handed to
    // the caller.
    if (result == 4) return 4;
    dcEachSocket([&](uint32_t p, uint32_t d) {
        double high = dfDut_IccHigh[d], low = dfDut_IccLow[d];
        // Currents are held in mA and those of 1.0 or less are printed in uA: 0.35 appears as 350
        // uA, and exactly 1.0 as 1000 uA. The same two flags choose the format and scale the
        // value, so unit and number stay together.
        bool highMa = high > 1.0, lowMa = low > 1.0;
        const char *format = highMa ? (lowMa ? "    Programmer %c, socket %d: ICC High = %2.1f mA, ICC Low = %2.1f mA"
                                             : "    Programmer %c, socket %d: ICC High = %2.1f mA, ICC Low = %3.0f uA")
                                    : (lowMa ? "    Programmer %c, socket %d: ICC High = %3.0f uA, ICC Low = %2.1f mA"
                                             : "    Programmer %c, socket %d: ICC High = %3.0f uA, ICC Low = %3.0f uA");
        char line[256];
        snprintf(line, sizeof line, format, dcProgLetter(p), dfDut_Number[d], highMa ? high : high * 1000,
                 lowMa ? low : low * 1000);
        AddLogText(line, true);
    });
    return 0;
}

uint16_t CdcSession::AtvgTest(void)
{
    uint16_t result = dcEngineCommand(DC_DF_ATVG, 0, 0, 0);
    // Leaves the lamps as they are and adds no time stamp.
    if (result == 4) return 4;
    UpdateSocketDisplayAndProgrammer(false, false, true);
    LogTimeStamp();
    return result;
}

// Frame for the operations: check the programmers, reset the sockets, run the work type, then
// settle a lost line before anything is reported. The final report comes only if completed
// survives and the line is still there.
void CdcSession::RunOperation(void)
{
    // The dumps need no programmer, so they skip the check and also run after a failed opening.
    bool dump = m_nWorkType == DC_WORK_DUMP_LINKS || m_nWorkType == DC_WORK_DUMP_JTAG;
    if (!dump) {
        if (m_bOpenFailed) return;
        if (!CheckProgrammers()) {
            m_bOpenFailed = 1;
            // Nothing ran yet, so false keeps the old verdicts out of the device log.
            EndOnLostLine(false);
            return;
        }
    }
    m_bStepOpen = 0;
    bool completed = true;
    /* a cancelled operation leaves the commands as they were before it: a System Test the operator
       stopped tells nothing of the programmers */
    const uint32_t failureBefore = m_bFailureSeen;
    bool cancelled = false;
    m_bStop = 0;
    // The list is local to one operation; NoteUnverified would otherwise name sockets of an
    // earlier one.
    m_programmed.clear();
    m_bStopTold = 0;
    RefreshSockets();
    // Switched off before the lines are drawn, so signature values of the previous device do not
    // stay beside the new run.
    m_bShowSigInfo = 0;
    ShowSocketInfo();
    int32_t result = 0;
    switch (m_nWorkType) {
    case DC_WORK_PROGRAM: result = ProgramDevice(DF_DO_PROGRAM); break;
    case DC_WORK_PROGRAM_FROM_LINK: result = ProgramFromLink(false); break;
    case DC_WORK_PROGRAM_SINGLE: result = ProgramFromLink(true); break;
    case DC_WORK_TEST: result = TestDevice(); break;
    case DC_WORK_SYSTEM_TEST: result = SystemTest(); break;
    case DC_WORK_VERIFY: result = VerifyDevice(DC_DF_VERIFY); break;
    case DC_WORK_FAST_VERIFY: result = VerifyDevice(DC_DF_FAST_VERIFY); break;
    case DC_WORK_ICC: result = IccTest(DF_DO_ICC); break;
    case DC_WORK_JTAG_ICC: result = IccTest(DC_DF_JTAG_ICC); break;
    case DC_WORK_SKIP_OPEN: result = SkipToOpen(false, false); break;
    case DC_WORK_SKIP_OPEN_FROM: result = SkipToOpen(true, false); break;
    case DC_WORK_SKIP_OPEN_SINGLE: result = SkipToOpen(true, true); break;
    case DC_WORK_SKIP_PROGRAM: result = SkipToProgram(false, false); break;
    case DC_WORK_SKIP_PROGRAM_FROM: result = SkipToProgram(true, false); break;
    // Marked not completed, so a dump ends without the time stamp and the operation report.
    case DC_WORK_DUMP_LINKS: DumpLinkInfo(); completed = false; break;
    case DC_WORK_DUMP_JTAG: DumpJtagInfo(-1); completed = false; break;
    case DC_WORK_LOG_VPP: result = LogVpp(true, false); break;
    case DC_WORK_LOG_VPP_FROM: result = LogVpp(false, false); break;
    case DC_WORK_LOG_VPP_SINGLE: result = LogVpp(false, true); break;
    case DC_WORK_PULSES: result = GenPulses(); break;
    case DC_WORK_ATVG: {
        // This result is kept apart from result, which stays 0: only 5 drops the final report, and
        // only a cancel restores the failure flag.
        uint16_t atvg = AtvgTest();
        if (atvg == 5) completed = false;
        cancelled = atvg == DC_RESULT_CANCELLED;
        break;
    }
    case DC_WORK_LINK_PULSE: result = GenLinkPulse(false); break;
    case DC_WORK_LINK_PULSE_PAUSE: result = GenLinkPulse(true); break;
    case DC_WORK_MISC: result = dfMiscCheck(); break;
    case DC_WORK_TUNING: result = dfTuning(); break;
    default:
        AddLogText("\r\n*** FUNCTION NOT AVAILABLE YET ***", true);
        completed = false;
        break;
    }
    if (result != 0) completed = false;
    // Runs after the switch because SystemTest has overwritten the flag by then.
    if (cancelled || result == DC_RESULT_CANCELLED || m_bStop) m_bFailureSeen = failureBefore;
    // The order of these four calls matters. The cut step is closed first, so the lost-line text
    // starts after it. NoteUnverified has to run before EndOnLostLine, which sets Passed to 0 for
    // each socket; afterwards even verified devices would be listed as not verified.
    CloseStepOnLostLine();
    NoteLostLine();
    NoteUnverified();
    EndOnLostLine(true);
    SetStatusText(nullptr);
    // EndOnLostLine may just have set m_bOpenFailed, and a lost line then gets no result report.
    if (completed && !m_bOpenFailed) {
        LogTimeStamp();
        ReportOperationResult(nullptr);
    }
}

/*
** The line to the programmers went during the operation: a step it cut
** says so in place of its end word, no lamp stays green (nothing was
** judged to its end), and the retry question follows the operation as
** after a failed check of the programmers.  The engine's warnings that
** follow from the gone line were logged, not shown: from here on they
** are shown again.
*/
void CdcSession::CloseStepOnLostLine(void)
{
    // Needs both a lost line and an open step, so a step that ended normally gets no extra text.
    if (dfComLost() && m_bStepOpen) {
        AddLogText("    Broken off: the line to the programmers went", true);
        /* its end never came: the step's timer goes as at an end */
        if (m_pView) m_pView->StepTimer(false);
    }
    // Cleared in either case, which makes the second call from EndOnLostLine harmless.
    m_bStepOpen = 0;
}

void CdcSession::EndOnLostLine(bool record)
{
    CloseStepOnLostLine();
    // Stands before the early return, so error messages are shown again also when the line held.
    dcQuietAfterLostLine(false);
    if (!dfComLost()) return;
    // Must precede the loop below: once Passed is 0 everywhere, sockets that had passed could be
    // recorded as failures.
    if (record) RecordDeviceFailingStatus(false, false, true);
    dcEachSocket([&](uint32_t p, uint32_t d) {
        // Both fields are cleared, so a display update drawn from PrevPassed agrees with the
        // records set here.
        dfDut_Passed[d] = 0;
        dfDut_PrevPassed[d] = 0;
        if (SocketRecord *r = SocketRecordOf(p, d)) {
            r->nValue = 0;
            r->nFailed = 1;
        }
    });
    if (m_pView) m_pView->ShowSockets();
    // Blocks further operations until the session has been opened again.
    m_bOpenFailed = 1;
}

/* The line to the programmers went during the operation: the screen log says so, once, with the engine's report. */
void CdcSession::NoteLostLine(void)
{
    const char *text = dfLineLostText();
    // An empty text means the engine reported no lost line, so the call is harmless after a normal
    // operation.
    if (text[0] == 0) return;
    std::string line = std::string("\r\n    ") + text;
    AddLogText(line.c_str(), true);
}

void CdcSession::NoteUnverified(void)
{
    // With the line up the list is left alone; RunOperation empties it at the next start.
    if (!dfComLost()) return;
    for (const std::pair<uint32_t, uint32_t> &socket : m_programmed) {
        // Each pair holds programmer and socket index. A socket that still counts as passed is not
        // listed.
        if (dfDut_Passed[socket.second]) continue;
        char line[96];
        snprintf(line, sizeof line, "\r\n    Programmer %c, socket %d: programmed, not verified",
                 dcProgLetter(socket.first), (int)dfDut_Number[socket.second]);
        AddLogText(line, true);
    }
    m_programmed.clear();
}

/* The sockets whose signature read was not whole: the screen log says so in place of their values. */
void CdcSession::NoteLostSignatures(void)
{
    uint32_t info = dfCurrentInfo();
    if (info == DF_NONE) return;
    for (uint32_t p = dfInfo_fProg[info]; p != DF_NONE; p = dfProg_nInfoProg[p])
        for (uint32_t d = dfProg_fDut[p]; d != DF_NONE; d = dfDut_nProgDut[d]) {
            // An empty socket has no signature to lose, so it gets no line.
            if (!dfDut_InUse[d] || !dfSilSigLost(d)) continue;
            char line[96];
            snprintf(line, sizeof line, "\r\n    Programmer %d-%c, socket %d: signature read failed", (int)dfProg_HwId[p],
                      (char)(dfProg_GangId[p] + 0x40), (int)dfDut_Number[d]);
            AddLogText(line, true);
        }
}

// Follows the frame of RunOperation but leaves out RefreshSockets, so the verdicts and lamps of
// the last operation stay on the screen.
void CdcSession::ReadSiliconSignature(void)
{
    if (m_bOpenFailed) return;
    if (!CheckProgrammers()) {
        m_bOpenFailed = 1;
        EndOnLostLine(false);
        return;
    }
    m_bStepOpen = 0;
    const uint32_t failureBefore = m_bFailureSeen;
    m_bStopTold = 0;
    uint16_t result = dcEngineCommand(DF_DO_READ_SILSIG, 0, 0, 0);
    if (result == DC_RESULT_CANCELLED || m_bStop) m_bFailureSeen = failureBefore;
    if (result == 0) {
        m_bShowSigInfo = 1;
        ShowSocketInfo();
        // Called only after a successful command: a read can succeed as a whole while single
        // sockets came back incomplete.
        NoteLostSignatures();
    } else {
        // Only the flag changes; the lines keep their text until ShowSocketInfo runs again.
        m_bShowSigInfo = 0;
    }
    CloseStepOnLostLine();
    NoteLostLine();
    EndOnLostLine(false);
    SetStatusText(nullptr);
}

/* ---- events ---- */

int32_t CdcSession::OnStatusEvent(void)
{
    uint32_t info = dfCurrentInfo();
    if (info == DF_NONE) return 0;
    // The upper 16 bits name the kind of event: 0x20000005 is shifted to 0x2000 and begins a step.
    // The lower half plays no part in the choice.
    switch (dfInfo_UpdateCommand[info] >> 16) {
    case 0x1000: return AnswerQuestion();
    case 0x2000:
        if (m_pView) m_pView->StepTimer(true);
        return BeginStep();
    case 0x3000: {
        int32_t result = EndStep();
        // Run after EndStep, so the status line shows the socket's reason as it stands once the
        // step has ended.
        SetStatusText(nullptr);
        if (m_pView) m_pView->StepTimer(false);
        return result;
    }
    case 0x4000: return ConfirmStop() ? 1 : 0;
    case 0x5000: return NoteCancelled();
    default:
        // Records new failures first and then redraws from the Prev fields. Recording is told not
        // to update the display, as that path would send socket-state commands to the engine from
        // within its own event.
        RecordDeviceFailingStatus(false, false, false);
        UpdateSocketDisplay(false, false, true);
        return 1;
    }
}

/* Asks the scheduler for real-time or normal priority; a refusal (no privilege) is ignored. */
static void dcSetPriority(bool realTime)
{
    // Zeroed because SCHED_OTHER accepts only priority 0; the real-time branch fills in its own
    // value.
    struct sched_param param = {};
    if (realTime) {
        // The lowest round-robin priority is already above each normal process. If it is refused,
        // a nice value of -10 is tried instead.
        param.sched_priority = sched_get_priority_min(SCHED_RR);
        if (sched_setscheduler(0, SCHED_RR, &param) != 0) (void)setpriority(PRIO_PROCESS, 0, -10);
    } else {
        (void)sched_setscheduler(0, SCHED_OTHER, &param);
        (void)setpriority(PRIO_PROCESS, 0, 0);
    }
}

uint32_t SessionEventCallback(uint32_t event, uint32_t arg)
{
    CdcSession *s = g_pCurrentSession;
    // Before a session exists each event gets 0, which for event 2 means not cancelled.
    if (!s) return 0;
    switch (event) {
    case 1: return (uint32_t)s->OnStatusEvent();
    // The engine polls this one; 1 tells it that the operation is cancelled.
    case 2: return s->IsCancelled() ? 1 : 0;
    // Events 3 to 5 store a progress value and confirm with 1, while 6 to 9 return the stored
    // values, where 0 can be a real answer.
    case 3: s->SetProgressRange(arg); return 1;
    case 4: s->SetProgressPos(arg); return 1;
    case 5: s->SetProgressStep(arg); return 1;
    case 6: return (uint32_t)s->GetProgressRange();
    case 7: return (uint32_t)s->GetProgressPos();
    case 8: return (uint32_t)s->GetProgressPercent();
    case 9: return (uint32_t)s->GetProgressStep();
    // Events 10 and 11 form a pair: the raised priority lasts until 11 arrives.
    case 10: dcSetPriority(true); return 1;
    case 11: dcSetPriority(false); return 1;
    default: return 0;
    }
}

/* ---- programmer detection and firmware prompts ---- */

int32_t CdcSession::ReportComPort(void)
{
    uint32_t info = dfCurrentInfo();
    uint8_t port = info == DF_NONE ? 0 : dfInfo_ComPort[info];
    // Port 0 stands for none found, and a missing info is treated the same way.
    if (port == 0) {
        AddLogText("     Failed", true);
        return 0;
    }
    char line[64];
    snprintf(line, sizeof line, "     COM%d Detected", port);
    AddLogText(line, true);
    return 1;
}

int32_t CdcSession::ConfirmProgrammerCount(void)
{
    uint32_t info = dfCurrentInfo();
    uint16_t count = info == DF_NONE ? 0 : dfInfo_NumProgsConnected[info];
    // No question is put for a count of 0, since ReportProgrammers has its own message for that
    // case.
    if (utIniGetBool(dcProgrammerSection(), "DisableFindProgMessageBox", false) || count == 0) return 1;
    char text[128];
    if (count == 1) snprintf(text, sizeof text, "%d Programmer found. \n\n Is this correct?", count);
    else snprintf(text, sizeof text, "%d Programmers found.\n\nIs this correct?", count);
    return dcAskYesNo(*this, text) ? 1 : 0;
}

int32_t CdcSession::ReportProgrammers(void)
{
    uint32_t info = dfCurrentInfo();
    uint16_t count = info == DF_NONE ? 0 : dfInfo_NumProgsConnected[info];
    char line[512];
    snprintf(line, sizeof line, "    %d %s found", count, count <= 1 ? "programmer" : "programmers");
    AddLogText(line, true);
    AddLogText("\r\n", false);
    // Also covers a missing info, whose count was set to 0, so the loop below can use info as an
    // index.
    if (count == 0) {
        ShowMessage("Programmer not found.\n\nMake sure that:\n1) Your programmer is turned on.\n2) You have the "
                    "correct comport settings.\n3) Your serial cable is connected properly.",
                    DC_MSG_ERROR);
        NotifyOperationEnd();
        return 0;
    }
    bool debug = dcDebugOption() != 0;
    for (uint32_t p = dfInfo_fProg[info]; p != DF_NONE; p = dfProg_nInfoProg[p]) {
        if (dfProg_RevisionsLost[p]) {
            /* a programmer whose revisions did not come shows none */
            snprintf(line, sizeof line, "    Programmer %c,   revisions not read, Hw Id: %d", dcProgLetter(p),
                     dfProg_HwId[p]);
            AddLogText(line, true);
            // Skips the rest, which would print revision numbers that were not read.
            continue;
        }
        // The high byte is the major and the low byte the minor number: 0x0203 prints as 2.3. n
        // keeps the length written, and the debug part is added from there.
        int n = snprintf(line, sizeof line, "    Programmer %c,   Fw BB Rev: %d.%d, Fw Rev: %d.%d, Hw Rev: %c, Hw Id: %d",
                         dcProgLetter(p), dfProg_EeHiBBRevNo[p] >> 8, dfProg_EeHiBBRevNo[p] & 0xFF,
                         dfProg_EeRevNo[p] >> 8, dfProg_EeRevNo[p] & 0xFF, (char)(dfProg_HwRevNo[p] + 0x40),
                         dfProg_HwId[p]);
        if (debug && dfProg_DebugRevsLost[p])
            snprintf(line + n, sizeof line - n, ", debug revisions not read");
        else if (debug)
            snprintf(line + n, sizeof line - n, ", BB 0x%04X, Main 0x%04X %s, Algo 0x%04X %s", dfProg_EeBBDebugRevNo[p],
                     dfProg_EeDebugRevNo[p], (const char *)dfProgEeMainDateTimeStamp(p), dfProg_AlgoDebugRevNo[p],
                     (const char *)dfProgEeAlgoDateTimeStamp(p));
        AddLogText(line, true);
    }
    return 1;
}

int32_t CdcSession::AskFirmwareUpdate(void)
{
    // Only a refusal adds a line to the log; 1 lets the update go on.
    if (dcAskYesNo(*this, "Programmer Firmware Needs Update!.\nDo you want to continue?")) return 1;
    AddLogText("    User cancelled", true);
    return 0;
}

int32_t CdcSession::AskBootBlockUpdate(void)
{
    if (dcAskYesNo(*this, "Programmer Firmware Boot Block Needs Update!.\nDo you want to continue?")) return 1;
    AddLogText("    User cancelled", true);
    return 0;
}

int32_t CdcSession::EndFirmwareUpdate(void)
{
    std::string list;
    uint32_t info = dfCurrentInfo();
    if (info != DF_NONE)
        for (uint32_t p = dfInfo_fProg[info]; p != DF_NONE; p = dfProg_nInfoProg[p])
            if (dfProg_HasFailed[p]) list += std::to_string(dfProg_HwId[p]) + ", ";
    // Has to stand before the resize: on an empty list size() - 2 would wrap around to a huge
    // length.
    if (list.empty()) return 1;
    // Takes off the trailing comma and space: "12, 15, " becomes "12, 15".
    list.resize(list.size() - 2);
    AddLogText("    Failed", true);
    char text[512];
    // A comma left after the trim means at least two entries, which selects the plural.
    snprintf(text, sizeof text, "Firmware update for %s %s",
             list.find(',') != std::string::npos ? "programmers" : "programmer", list.c_str());
    ShowMessage(text, DC_MSG_ERROR);
    return 0;
}

// Pings before an operation and reports the failure itself; the callers only set m_bOpenFailed and
// end.
bool CdcSession::CheckProgrammers(void)
{
    /* the ping reports a line that is gone afresh, once, naming the port and the system's reason */
    dfBeginOperationLine();
    // Quiet mode left from earlier is switched off, so this ping starts with messages shown.
    dcQuietAfterLostLine(false);
    if (dcEngineCommand(DF_DO_PING, 0, 0, 0) == 0) return true;
    // The failed ping may have turned quiet mode on again, and ShowMessage below would then only
    // log its text.
    dcQuietAfterLostLine(false);
    /* that report is the one message of a lost line: the programmers did not lose power */
    if (dfLineLostText()[0] != 0)
        NoteLostLine();
    else
        ShowMessage("One or more programmers lost power. \nProgrammer will restart this window.", DC_MSG_ERROR);
    return false;
}
