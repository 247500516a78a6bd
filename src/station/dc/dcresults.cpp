/*
** dcresults.cpp -- device results of the session: which socket verdicts
** are new failures, the device log line of each, the socket lamps, the
** status and signature lines of the selected socket and the part totals.
*/
#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "db/dbchecksum.h"
#include "db/dblink.h"
#include "db/dboptions.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "dc/dcreasons.h"
#include "dc/dcsession.h"
#include "dc/dcsystem.h"
#include "dd/ddrutil.h"
#include "df/dfcodes.h"
#include "df/dfdo.h"
#include "df/dfquery.h"
#include "df/dfrecords.h"
#include "df/dfsilsig.h"
#include "df/dfsigdata.h"
#include "lf/lfobjects.h"
#include "lf/lfrecords.h"

// Turns the per-socket fields the engine fills into log lines, lamps and text lines. A failing
// verdict that differs from the remembered one goes to the device log and is then copied into the
// Prev fields. The lamps are set from those Prev fields, not from the fresh verdict, so recording
// has to run before a display update if a new failure is to show. The log file is opened and
// closed again for each piece of text, and m_bPrgLog carries the outcome of the last round: once
// it is 0, later writes return at once until a session opening sets it again.
#define DC_DEBUG_RECORD 0x20 /* "Debug" bit: a debug line for every verdict not recorded */

// Read as a bit mask in RecordDeviceFailingStatus (DC_DEBUG_RECORD), but ReportProgrammers only
// tests it for nonzero, so any bit adds the debug revisions there.
int32_t dcDebugOption(void) { return dbqOptIntVal(DB_TOOL_PROGRAMMER, "Debug"); }

// Gang id 1 gives 'A' (0x41) and 4 gives 'D'; an id of 0 would give '@', which is why
// SetStatusText turns such a programmer away first.
char dcProgLetter(uint32_t prog) { return (char)(dfProg_GangId[prog] + 0x40); }

const char *dcChipDesignName(void)
{
    // Without a design the empty name makes dcPrgName return just ".PRG".
    return dbtDesignExists(dbDesign) ? dbSymText(dbgDesignNameSym(dbDesign)) : "";
}

std::string dcTimeStampText(void)
{
    time_t now = dcSystem.now();
    struct tm local;
    localtime_r(&now, &local);
    char text[64];
    // strftime returns 0 when the text does not fit and then leaves the buffer undefined, so it is
    // made an empty string.
    if (strftime(text, sizeof text, "%a %b %d %H:%M:%S %Y", &local) == 0) text[0] = 0;
    return text;
}

const char *FailedLinkName(uint32_t dut)
{
    // The buffer is shared by all calls: the text holds only until the next call, and WritePrgLine
    // uses it up within one snprintf.
    static char name[1024];
    uint32_t info = dfCurrentInfo();
    bool lof = info != DF_NONE && dfInfo_LofFile[info] == 1;
    // LOF sessions and design sessions keep the failed link in different arrays. RefreshSockets
    // sets both to DF_NONE, so a device that fails without a link being stored reads "Invalid
    // Link".
    uint32_t link = lof ? dfDut_FailedLfObjData[dut] : dfDut_FailedDbLink[dut];
    const char *text = link == DF_NONE ? "Invalid Link" : lof ? lfObjDataName(link) : dbgLinkName(link);
    snprintf(name, sizeof name, "%s", text);
    return name;
}

/* A status or info line: the text cut to the line's width. */
static void dcPutLine(char *line, const char *format, ...) UT_PRINTF(2, 3);
static void dcPutLine(char *line, const char *format, ...)
{
    char text[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // Two limits apply, 49 characters and DC_LINE_SIZE with its terminator; line must point to a
    // buffer of at least DC_LINE_SIZE characters.
    snprintf(line, DC_LINE_SIZE, "%.49s", text);
}

/* Every socket of the current context, in chain order. */
template <typename F> static void dcEachSocket(F f)
{
    uint32_t info = dfCurrentInfo();
    // With no current info f is not called at all, so sums built by a caller stay 0. A return
    // inside f ends that one socket, not the walk.
    if (info == DF_NONE) return;
    for (uint32_t p = dfInfo_fProg[info]; p != DF_NONE; p = dfProg_nInfoProg[p])
        for (uint32_t d = dfProg_fDut[p]; d != DF_NONE; d = dfDut_nProgDut[d]) f(p, d);
}

// Finds the display record from one-based numbers: gang 2, socket 3 is
// m_pSocketBlock[1]->socket[2]. The result is null for a number out of range or a panel without a
// block, so callers test it before use.
SocketRecord *CdcSession::SocketRecordOf(uint32_t prog, uint32_t dut)
{
    uint32_t gang = dfProg_GangId[prog], number = dfDut_Number[dut];
    // The range is tested before the subtraction because gang is unsigned: 0 - 1 would wrap to a
    // huge index.
    if (gang < 1 || gang > DC_SESSION_PANELS || !m_pSocketBlock[gang - 1]) return nullptr;
    if (number < 1 || number > 4) return nullptr;
    return &m_pSocketBlock[gang - 1]->socket[number - 1];
}

/* ---- which verdicts are recorded ---- */

/* How a failure code is recorded. */
enum dcRecordRule {
    DC_RECORD_NEVER,    /* not a failure the device log keeps */
    DC_RECORD_ALWAYS,   /* a device failure */
    DC_RECORD_MARKED,   /* no device, a bad insertion or failed diagnostics: also marks the display */
    DC_RECORD_BLANK,    /* a blank device: only in blank mode of Test Device and ATVG Mode */
    DC_RECORD_NONBLANK  /* a non-blank device: Log Vpp, or blank mode of Program Device */
};

// Codes not listed fall to DC_RECORD_NEVER, so a new failure code stays out of the device log
// until it is added to one of these groups.
static dcRecordRule dcRecordRuleOf(uint8_t reason)
{
    switch (reason) {
    case 5: case 6: case 7: case 9: case 25: case 32: case 33: case 35: case 36: case 38: case 40: case 41:
    case 48: case 57: case 58: case 59: case 80: case 82: case 84: case 86: case 88: case 90: case 92: case 94:
    case 98: case 100: case 104: case 143: case 144: case 148: case 198: case 205: case 206: case 207: case 208:
    case 209: case 210: case 211:
        return DC_RECORD_ALWAYS;
    case 22: case 23: case 129: case 130: case 131: case 132: case 137: case 138: case 139: case 140: case 141:
    case 142: case 160:
        return DC_RECORD_MARKED;
    case 97: case 147: case 196: return DC_RECORD_BLANK;
    case 96: case 146: case 197: return DC_RECORD_NONBLANK;
    default: return DC_RECORD_NEVER;
    }
}

// Logs each new failure of the current context once. The last parameter has no name and no effect;
// updateDisplay also sends the lamps to the programmers.
void CdcSession::RecordDeviceFailingStatus(bool blankMode, bool updateDisplay, bool)
{
    bool marked = false;
    dcEachSocket([&](uint32_t p, uint32_t d) {
        // Copied before the early returns, so the lamps follow the current occupancy even where
        // the verdict has not changed.
        dfDut_PrevInUse[d] = dfDut_InUse[d];
        // Only a change counts: reason 5 seen in two successive events gives one log line, reason
        // 5 and then 7 gives two. RefreshSockets puts PrevPassed back to 1, so the same reason 5
        // in the next operation differs again and is logged again.
        if (dfDut_PrevReason[d] == dfDut_Reason[d] && dfDut_PrevPassed[d] == dfDut_Passed[d]) return;
        // A pass is not copied to the Prev fields: a socket once recorded as failed keeps its
        // failed lamp until RefreshSockets.
        if (dfDut_Passed[d]) return;
        uint8_t reason = dfDut_Reason[d];
        SocketRecord *record = SocketRecordOf(p, d);
        switch (dcRecordRuleOf(reason)) {
        case DC_RECORD_ALWAYS: LogDeviceResult(p, d, record); break;
        case DC_RECORD_MARKED:
            marked = true;
            LogDeviceResult(p, d, record);
            break;
        case DC_RECORD_BLANK:
            // A blank verdict that is not wanted here leaves the Prev fields alone, so it still
            // counts as new and a later call with blankMode set can record it.
            if (blankMode && (m_nWorkType == DC_WORK_TEST || m_nWorkType == DC_WORK_ATVG))
                LogDeviceResult(p, d, record);
            break;
        case DC_RECORD_NONBLANK:
            if (m_nWorkType == DC_WORK_LOG_VPP || (blankMode && m_nWorkType == DC_WORK_PROGRAM))
                LogDeviceResult(p, d, record);
            break;
        case DC_RECORD_NEVER:
            // The Prev fields stay unchanged here too, so the debug line comes again at each call
            // while the verdict lasts.
            if (dcDebugOption() & DC_DEBUG_RECORD)
                utLogDebug("RecordDeviceFailingStatus: prog: %d, dut: %d, pDut->reason: 0x%X", (int)p, (int)d,
                           reason);
            break;
        }
    });
    // marked goes in as showAll: a socket without a device then shows its recorded failure instead
    // of being treated as empty.
    if (updateDisplay) UpdateSocketDisplayAndProgrammer(false, marked, true);
}

// Remembering the verdict is what stops a second line for it. This happens also when the log is
// off or the socket has no record, so the lamps do not depend on the file.
void CdcSession::LogDeviceResult(uint32_t prog, uint32_t dut, SocketRecord *record)
{
    WritePrgLine(prog, dut);
    if (record) record->bLogged = 1;
    dfDut_PrevPassed[dut] = 0;
    dfDut_PrevReason[dut] = dfDut_Reason[dut];
}

/* ---- the device log ---- */

/* The device log's name: the design's name and ".prg", upper case. */
static std::string dcPrgName(const char *design)
{
    std::string name = std::string(design) + ".prg";
    // toupper is undefined for negative values, which a plain char above 0x7F can be, hence the
    // cast. "abc" ends as "ABC.PRG".
    for (char &c : name) c = (char)toupper((unsigned char)c);
    return name;
}

// Takes the name from the loaded design or LOF header, since OpenSession calls it before the
// engine session is opened; ReopenPrgFile asks the engine instead.
bool CdcSession::OpenPrgFile(bool lofDesign)
{
    const char *design = "";
    if (lofDesign) {
        uint32_t header = lfCurrentHeader();
        if (header != DF_NONE) design = lfHeaderDesignName(header);
    } else {
        design = dcChipDesignName();
    }
    std::string name = dcPrgName(design);
    // Append mode keeps the results of earlier sessions, and binary mode writes the CR LF of
    // WritePrgLine unchanged.
    m_hPrgFile = utFopen(name.c_str(), "ab");
    if (m_hPrgFile == UT_NO_FILE) {
        utWarning("DC0101:  Failed to open prg file %s.", name.c_str());
        return false;
    }
    return true;
}

bool CdcSession::ReopenPrgFile(void)
{
    char design[1024] = {};
    // A refused command returns false without a warning, and AppendPrgText then turns the log off
    // silently.
    if (dcEngineCommand(DF_DO_DESIGN_NAME, (uintptr_t)design, 0, 0) != 0) return false;
    std::string name = dcPrgName(design);
    m_hPrgFile = utFopen(name.c_str(), "ab");
    if (m_hPrgFile == UT_NO_FILE) {
        utWarning("DC0102:  Failed to open prg file %s.", name.c_str());
        return false;
    }
    return true;
}

bool CdcSession::ClosePrgFile(void)
{
    // Relies on the caller having stored the result of the open in m_bPrgLog first; with the flag
    // at 0 there is no file to close and false is handed back.
    if (!m_bPrgLog) return false;
    int result = m_hPrgFile == UT_NO_FILE ? -1 : utFclose(m_hPrgFile);
    // Cleared before the result is judged, so a handle whose close failed is not closed a second
    // time.
    m_hPrgFile = UT_NO_FILE;
    if (result != 0) {
        utWarning("DC0103:  Failed to close prg file.");
        return false;
    }
    return true;
}

/* A device-log write's failure is kept in place of its box: the one message names the file and the reason. */
static void dcQuietPrgFailure(const char *, utMessageType) {}

// Runs one full round of reopen, write, flush and close, so no file stays open between results.
// The flag at the end is true only if each step worked.
void CdcSession::AppendPrgText(const char *text)
{
    if (!m_bPrgLog) return;
    m_bPrgLog = ReopenPrgFile();
    if (m_bPrgLog) {
        /* a write that does not reach the file (a full disk) is DC0103 once, with the file and the system's
           reason; no more device log */
        utMessageCallbackFunc shown = utMessageCallback;
        // Installed for the write alone: the previous callback returns before the warning below,
        // which has to be seen.
        utSetMessageCallback(dcQuietPrgFailure);
        bool written = UT_PROTECT([&] {
            utFputs(text, m_hPrgFile);
            // Flushing inside the protected block brings a full disk to light here, where it can
            // be reported with its reason, and not at the close.
            utFflush(m_hPrgFile);
        });
        utSetMessageCallback(shown);
        if (!written) {
            // The file is given up without the normal close, and the handle is emptied so that
            // nothing later uses it.
            utFdiscard(m_hPrgFile);
            m_hPrgFile = UT_NO_FILE;
            char design[1024] = {};
            // The answer is not tested: design was zeroed, so a refusal leaves an empty name and
            // the warning is still given.
            dcEngineCommand(DF_DO_DESIGN_NAME, (uintptr_t)design, 0, 0);
            int why = utFileWriteErrno();
            utWarning("DC0103:  Failed to close prg file.\n%s: %s: the device log misses this result and the later "
                      "ones; the results on the screen are complete",
                      dcPrgName(design).c_str(), why != 0 ? strerror(why) : "the write did not reach the file");
            m_bPrgLog = 0;
            return;
        }
    }
    m_bPrgLog = ClosePrgFile();
}

void CdcSession::WritePrgLine(uint32_t prog, uint32_t dut)
{
    uint32_t info = dfCurrentInfo();
    uint32_t checksum;
    // The checksum follows the same LOF test as FailedLinkName, so both fields of a line describe
    // the same kind of design.
    if (info != DF_NONE && dfInfo_LofFile[info] == 1) {
        uint32_t header = lfCurrentHeader();
        checksum = header == DF_NONE ? 0 : lfHeader_QU_DesignCheckSum[header];
    } else {
        checksum = dbLinkChecksum();
    }
    char line[1024];
    // Fifteen fields separated by commas, the link name last. The revision and gang numbers become
    // letters, so a hardware revision of 2 prints as B.
    snprintf(line, sizeof line, "%s,%s,0x%0X,%d,%d,%c,%c,%d,%d,0x%0X,%d,%2.1f,%2.1f,%d,%s",
             dcTimeStampText().c_str(), m_szVersion, checksum, info == DF_NONE ? 0 : dfInfo_NumProgsConnected[info],
             dfProg_HwId[prog], (char)(dfProg_HwRevNo[prog] + 0x40), dcProgLetter(prog), dfProg_AdapterId[prog],
             dfDut_Number[dut], dfDut_SilSigCheckSum[dut], (int)dfDut_SilSigStatusCode[dut], dfDut_IccHigh[dut],
             dfDut_IccLow[dut], dfDut_Reason[dut], FailedLinkName(dut));
    AppendPrgText(line);
    // The line end is a round of its own; if the text before it failed, the flag is already 0 and
    // this call does nothing.
    AppendPrgText("\r\n");
}

/* ---- socket display ---- */

void CdcSession::UpdateSocketDisplay(bool showInUse, bool showAll, bool markEmpty)
{
    // The first matching case wins: occupancy, then the remembered verdict, then the two
    // treatments of an empty socket. With showAll off and markEmpty on, an empty socket with
    // reason 22 gets nValue 0 and nFailed 1.
    dcEachSocket([&](uint32_t p, uint32_t d) {
        SocketRecord *r = SocketRecordOf(p, d);
        if (!r) return;
        if (showInUse) {
            r->nValue = dfDut_PrevInUse[d];
            r->nFailed = dfDut_PrevInUse[d] == 0;
        } else if (dfDut_PrevInUse[d] || showAll) {
            r->nValue = dfDut_PrevPassed[d];
            r->nFailed = dfDut_PrevPassed[d] == 0;
        } else if (!markEmpty) {
            /* a socket without a device passed nothing: no green lamp */
            r->nValue = 0;
            r->nFailed = 0;
        } else if (dfDut_Reason[d] == 22 || dfDut_Reason[d] == 23) {
            r->nValue = 0;
            r->nFailed = 1;
        } else {
            // nFailed is left as it was, so an empty socket already shown as failed stays so.
            r->nValue = 0;
        }
    });
    if (m_pView) m_pView->ShowSockets();
}

void CdcSession::UpdateSocketDisplayAndProgrammer(bool showInUse, bool showAll, bool markEmpty)
{
    // Must come first, because the state sent to the engine below is read from the nValue set
    // here.
    UpdateSocketDisplay(showInUse, showAll, markEmpty);
    dcEachSocket([&](uint32_t p, uint32_t d) {
        SocketRecord *r = SocketRecordOf(p, d);
        // Gang, zero-based socket and state, 2 for passed and 1 otherwise: a passing socket 3 of
        // gang 1 sends {1, 2, 2}. A socket without a record sends 1.
        uint8_t bytes[3] = {dfProg_GangId[p], (uint8_t)(dfDut_Number[d] - 1), (uint8_t)(r && r->nValue ? 2 : 1)};
        dcEngineCommand(DF_DO_SOCKET_STATE, (uintptr_t)bytes, 0, 0);
    });
}

// Sets the starting point of an operation: each socket counts as passed until the engine says
// otherwise, and PrevPassed at 1 makes the next failure a new one.
void CdcSession::RefreshSockets(void)
{
    dcEachSocket([&](uint32_t p, uint32_t d) {
        if (SocketRecord *r = SocketRecordOf(p, d)) r->bLogged = 0;
        dfDut_Passed[d] = 1;
        dfDut_IsSleep[d] = 0;
        dfDut_PrevPassed[d] = 1;
        dfDut_FailedDbLink[d] = DF_NONE;
        dfDut_FailedLfObjData[d] = DF_NONE;
    });
    // With showAll on, empty sockets also show the pass just set.
    UpdateSocketDisplayAndProgrammer(false, true, true);
}

void CdcSession::ShowPartTotals(void)
{
    uint32_t total = 0, passed = 0, failed = 0;
    dcEachSocket([&](uint32_t, uint32_t d) {
        total += dfDut_NumParts[d];
        passed += dfDut_NumPartsPassed[d];
        failed += dfDut_NumPartsFailed[d];
    });
    // The three counters are kept separately and must agree: 7 passed and 2 failed against a total
    // of 10 ends the program instead of showing wrong totals.
    if (passed + failed != total)
        utExit("DCxxxx:  Pass %d + Fail %d does not match Total %d", (int)passed, (int)failed, (int)total);
    if (total > 0) dcPutLine(m_szPartTotals, " %d/%d", (int)passed, (int)failed);
    else dcPutLine(m_szPartTotals, " ");
}

/* ---- status and signature lines ---- */

void CdcSession::SetStatusText(const char *text)
{
    // Without a usable selection the old lines stay; both indexes are tested before they are used
    // on the arrays.
    if (m_nSelProg == DF_NONE || m_nSelDut == DF_NONE || dfProg_GangId[m_nSelProg] == 0) return;
    uint32_t p = m_nSelProg, d = m_nSelDut;
    dcPutLine(m_szStatus[0], "Programmer:    %d-%c", dfProg_HwId[p], dcProgLetter(p));
    dcPutLine(m_szStatus[1], "Adapter:          %s",
             dfAdapterName(dfProg_AdapterId[p], dfProg_DaughterboardId[p]));
    dcPutLine(m_szStatus[2], "Socket:           %d", dfDut_Number[d]);
    const char *value;
    // An empty socket outranks the caller's text, and that text outranks the stored reason.
    if (!dfDut_InUse[d]) value = "Empty Socket";
    else if (text) value = text;
    else {
        value = ReasonText(dfDut_Reason[d]);
        if (!*value) value = "Not Available";
    }
    dcPutLine(m_szStatus[3], "Status:    %s", value);
    if (m_pView) m_pView->ShowStatus(m_szStatus[3]);
}

/* The year field of the signature date, by the layout the software revision used. */
static uint32_t dcSignatureYear(uint32_t d, bool lof)
{
    // Revisions are stored in hundredths, so 800 is 8.00. Older signatures of a design keep the
    // year in a field that depends on the part type; LOF sessions use the current field whatever
    // the revision. The year counts from 1990: 8 is shown as 1998.
    if (dfDut_SilSigSoftwareRev[d] < 800 && !lof) {
        uint32_t type = dfPartBaseType();
        if (type == 3 || type == 5) return dfDut_SilSigOldT1_1k2kYear[d];
        if (type == 6 || type == 7) return dfDut_SilSigOldT1_4k8kYear[d];
        return dfDut_SilSigOldT2Year[d];
    }
    return dfDut_SilSigYear[d];
}

void CdcSession::ShowSocketInfo(void)
{
    static const char *const labels[5] = {"Design Checksum:", "Software Rev.:", "Date Programmed:",
                                          "File Checksum:", "Status:"};
    uint32_t d = m_nSelDut;
    // DF_NONE has to be ruled out before d is used as an index. When this is false the five labels
    // are still written, with nothing after them.
    bool values = m_bShowSigInfo && d != DF_NONE && dfDut_InUse[d];
    char value[5][DC_LINE_SIZE] = {};
    if (values && dfSilSigLost(d)) {
        /* a read that was not whole shows no value the device may not hold */
        for (int i = 0; i < 5; i++) dcPutLine(value[i], "    %s", "Read failed");
    } else if (values) {
        dcPutLine(value[0], "    0x%X", dfDut_SilSigCheckSum[d]);
        dcPutLine(value[1], "            %2.2f", dfDut_SilSigSoftwareRev[d] / 100.0);
        if (!dfDut_SilSigDay[d] && !dfDut_SilSigMonth[d] && !dfDut_SilSigYear[d])
            dcPutLine(value[2], "    Not programmed");
        else
            dcPutLine(value[2], "    %d/%d/%d", (int)dfDut_SilSigMonth[d], (int)dfDut_SilSigDay[d],
                     (int)(dcSignatureYear(d, m_bLofDesign != 0) + 1990));
        // All three conditions are needed, a revision of 9.40 or later, signature type 4 and a
        // nonzero sum; otherwise the line reads N/A.
        if (dfDut_SilSigSoftwareRev[d] >= 940 && dfSilSigType() == 4 && dfDut_SilSigLofCheckSum[d] > 0)
            dcPutLine(value[3], "          0x%X", dfDut_SilSigLofCheckSum[d]);
        else
            dcPutLine(value[3], "          %s", "N/A");
        uint32_t code = dfDut_SilSigStatusCode[d];
        double rev = dfDut_SilSigSoftwareRev[d] / 100.0;
        // The older reason table serves family 7 for revisions above 0 up to and including 6.10:
        // 610 selects it, 611 does not.
        const dcReasonRow *table = rev > 0 && rev <= 6.1 && dfFamilyBaseType() == 7 ? dcFailReason_Designer
                                                                                    : dcFailReason;
        // The search takes 16 bits. Without the range test a code of 0x10005 would be cut to 5 and
        // show the text of another reason.
        uint8_t index = code > 0xFFFF ? DC_REASON_NONE : FindReasonIndex((uint16_t)code, table);
        // The table is asked first, so a code it lists keeps its text; an unlisted code is shown
        // in hex, and an unlisted 0 means not programmed.
        if (index != DC_REASON_NONE) dcPutLine(value[4], "    %s", table[index].text);
        else if (code) dcPutLine(value[4], "    0x%X", code);
        else dcPutLine(value[4], "    Not programmed");
    }
    for (int i = 0; i < 5; i++) dcPutLine(m_szInfo[i], "%s%s", labels[i], value[i]);
}
