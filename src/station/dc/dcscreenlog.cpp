/*
** dcscreenlog.cpp -- the screen log's lines and the status file.
*/
#include "dc/dcscreenlog.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "db/dbchecksum.h"
#include "db/dbtables.h"
#include "dc/dcapp.h"
#include "dc/dcdoc.h"
#include "dc/dcsystem.h"
#include "dd/ddrutil.h"
#include "df/dfrecords.h"
#include "lf/lfrecords.h"
#include "platform/platomic.h"

/* ---- the lines ---- */

void dcAddScreenText(dcScreenLog &log, const char *text, bool endLine)
{
    // back() on an empty vector is undefined, so the one empty line is restored first.
    if (log.lines.empty()) log.lines.emplace_back();
    for (const char *p = text; *p; p++) {
        // Only the pair breaks a line: "a\r\nb" gives "a" and "b", while a lone CR or LF stays in
        // the text. Looking at p[1] cannot pass the end, since p[0] is not the terminator. A pair
        // split over two calls is not recognised.
        if (p[0] == '\r' && p[1] == '\n') {
            log.lines.emplace_back();
            p++;
        } else {
            log.lines.back() += *p;
        }
    }
    if (endLine) log.lines.emplace_back();
}

void dcClearScreenLog(dcScreenLog &log)
{
    // The lines are reset before the callback, which can then read the emptied log.
    log.lines.assign(1, std::string());
    if (log.cleared) log.cleared();
}

size_t dcScreenLineCount(const dcScreenLog &log) { return log.lines.empty() ? 1 : log.lines.size(); }

/* ---- the status file ---- */

void MakeLogName(dcScreenLog &log)
{
    // WriteScreenLog just increments the letter, and the gaps are closed here: ':' after '9'
    // becomes 'A', and '[' after 'Z' becomes '0'.
    if (log.m_cLogLetter > '9' && log.m_cLogLetter < 'A') log.m_cLogLetter = 'A';
    if (log.m_cLogLetter > 'Z') log.m_cLogLetter = '0';
    time_t now = dcSystem.now();
    struct tm local;
    localtime_r(&now, &local);
    char name[64];
    // tm_mon starts at 0 and tm_year at 1900: 5 March 2024 with letter 0 gives "0305124-0.log".
    snprintf(name, sizeof name, "%02d%02d%02d-%c.log", local.tm_mon + 1, local.tm_mday, local.tm_year,
             log.m_cLogLetter);
    log.m_strLogFile = name;
}

/* The design checksum of the head: the LOF header's when the engine reads a LOF file. */
static uint32_t dcStatusChecksum(void)
{
    uint32_t info = dfCurrentInfo();
    if (info != DF_NONE && dfInfo_LofFile[info]) {
        uint32_t header = lfCurrentHeader();
        return header == DF_NONE ? 0 : lfHeader_QU_DesignCheckSum[header];
    }
    return dbLinkChecksum();
}

bool WriteScreenLog(dcScreenLog &log, bool append)
{
    // The atomic write replaces the whole file, so appending means reading the old content, adding
    // a new head and the lines, and writing it all back.
    std::string content;
    if (append) {
        /* what the file holds; a name that cannot be read (a folder) adds nothing, and the write then fails */
        if (FILE *old = fopen(log.m_strLogFile.c_str(), "rb")) {
            char buffer[4096];
            size_t n;
            while ((n = fread(buffer, 1, sizeof buffer, old)) > 0) content.append(buffer, n);
            fclose(old);
        }
    }
    char line[64];
    content += "Design File:  " + dcApp().designPath + "\r\n";
    snprintf(line, sizeof line, "0x%x", dcStatusChecksum());
    content += std::string("CheckSum:  ") + line + "\r\n";
    std::string part, pack;
    // Without a document both names stay empty and the line reads just "-".
    if (CdcDoc *doc = dcApp().document) {
        part = doc->GetPartTypeName();
        pack = doc->GetPackageName();
    }
    content += "Part Type:  " + part + "-" + pack + "\r\n\r\n";
    for (const std::string &screen : log.lines)
        content += screen.substr(0, DC_STATUS_LINE_MAX) + "\r\n";
    // Advances even if the write fails. It stands before the write because the callers read errno
    // right after the return.
    log.m_cLogLetter++;
    return plAtomicWrite(log.m_strLogFile.c_str(), content.data(), content.size());
}

/* A status file that could not be written: the operator is told, the screen lines stay. */
static void dcWarnStatusFileFailed(const dcScreenLog &log, int why)
{
    // An errno of 0 would be worded as success, so EIO takes its place.
    utWarning("DC0105:  Failed to write status file %s.\n%s: the screen log is kept.", log.m_strLogFile.c_str(),
              strerror(why != 0 ? why : EIO));
}

void SaveLogAs(dcScreenLog &log)
{
    MakeLogName(log);
    std::string path = log.m_strLogFile;
    // On cancel the name just made stays in m_strLogFile, and a later automatic save appends to
    // it.
    if (!log.chooseFile || !log.chooseFile(path)) return;
    log.m_strLogFile = path;
    if (!WriteScreenLog(log, false)) {
        dcWarnStatusFileFailed(log, errno);
        return;
    }
    utWarning("Log saved successfully");
}

// Saves first and clears afterwards, and clears only if nothing went unsaved, or the operator
// declined to save.
std::string AutoSaveLog(dcScreenLog &log, bool keepStatus)
{
    size_t count = dcScreenLineCount(log);
    std::string status, made;
    char text[1024];
    /* a failed write keeps the screen: its lines are in no file yet */
    bool saved = true;
    int why = 0; /* the system's reason of a failed write */
    log.m_bSaveLog = utIniGetBool(dbToolTable[DB_TOOL_PROGRAMMER], "SaveLog", false);
    if (log.m_bSaveLog) {
        // The name is made once and kept, so the automatic saves gather in one file.
        if (log.m_strLogFile.empty()) MakeLogName(log);
        saved = WriteScreenLog(log, true);
        // Taken at once, before another call can change errno.
        why = saved ? 0 : errno;
        if (saved) {
            snprintf(text, sizeof text, "Last screen was appended to the status file %s", log.m_strLogFile.c_str());
            status = text;
        }
    }
    // Exactly 500 lines are still kept; the 501st leads to a clear.
    if (count > DC_SCREEN_LOG_LIMIT && saved) {
        if (!log.m_bSaveLog) {
            if (!utMessageYesNo("LAST SCREEN WILL BE CLEARED.\nWould you like to save the status file?")) {
                status = "LAST SCREEN WAS CLEARED WITHOUT SAVING.";
            } else {
                MakeLogName(log);
                saved = WriteScreenLog(log, true);
                why = saved ? 0 : errno;
                // Set even if the write failed; the failure branch below replaces it.
                snprintf(text, sizeof text, "LAST SCREEN WAS CLEARED AND APPENDED TO STATUS FILE %s",
                         log.m_strLogFile.c_str());
                status = text;
            }
        } else {
            snprintf(text, sizeof text, "LAST SCREEN WAS CLEARED AND APPENDED TO STATUS FILE %s",
                     log.m_strLogFile.c_str());
            status = text;
        }
    }
    if (!saved) {
        dcWarnStatusFileFailed(log, why);
        snprintf(text, sizeof text, "Last screen could not be written to the status file %s",
                 log.m_strLogFile.c_str());
        status = text;
        made = status;
    } else if (count > DC_SCREEN_LOG_LIMIT) {
        dcClearScreenLog(log);
        // The notice becomes the first line of the fresh screen, so status is emptied and the pane
        // goes blank, while made keeps the text for the caller.
        dcAddScreenText(log, status.c_str(), true);
        made = status;
        status.clear();
    } else {
        made = status;
    }
    if (!keepStatus && log.showPane) log.showPane(status);
    return made;
}
