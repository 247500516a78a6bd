/*
** dcscreenlog.h -- the programming view's screen log and the status file it
** is saved to.
**
** The screen log holds every step text and result of the session as lines;
** text is added as the session writes it, a CR LF in it starts a new line.
** The status file ("%02d%02d%02d-%c.log" of the month, day, year counted
** from 1900 and the next letter, no folder: it lands in the current folder,
** the design's folder once a design is open) gets a head of three lines
** and an empty one, then every screen line, CR LF ended; each write goes
** through the atomic writer, so a failed write leaves the old file.
**
** Setting: boolean "SaveLog" of section programmer (default false).
*/
#ifndef DC_DCSCREENLOG_H
#define DC_DCSCREENLOG_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#define DC_SCREEN_LOG_LIMIT 500   /* lines the screen log keeps before it is cleared */
#define DC_STATUS_LINE_MAX 2047   /* characters of one screen line written to the status file */

struct dcScreenLog {
    std::vector<std::string> lines = {""}; /* the screen's lines; an empty log is one empty line */
    std::string m_strLogFile;              /* the status file's name; empty until made */
    char m_cLogLetter = '0';               /* letter of the next made name */
    uint32_t m_bSaveLog = 0;               /* "SaveLog" as read at the last automatic save */
    /* The save dialog: given the proposed name, true with the chosen path on OK. */
    std::function<bool(std::string &path)> chooseFile;
    /* The first pane of the main window's status bar. */
    std::function<void(const std::string &text)> showPane;
    /* The lines were emptied: the screen shows them again. */
    std::function<void(void)> cleared;
};

/* The save dialog's filter and default extension. */
#define DC_LOG_FILTER "Programmer Log (*.log) | *.log | All Files (*.*) | *.* ||"
#define DC_LOG_EXTENSION "log"

/*
** The lines.  dcAddScreenText appends text to the last line, a CR LF
** starting a new one, and CR LF after it when endLine; dcClearScreenLog
** leaves one empty line; dcScreenLineCount counts the lines (an empty log
** one).
*/
void dcAddScreenText(dcScreenLog &log, const char *text, bool endLine);
void dcClearScreenLog(dcScreenLog &log);
size_t dcScreenLineCount(const dcScreenLog &log);

/*
** Saving.
**   MakeLogName: m_strLogFile = a new name of today and the letter ('0' to
**     '9', 'A' to 'Z', then '0' again).
**   WriteScreenLog: the head and the lines to m_strLogFile (append keeps
**     what the file held); the letter advances; false when the file could
**     not be written (the file is then as it was).
**   SaveLogAs: a new name proposed to the save dialog; on OK the file is
**     written and "Log saved successfully" shown (the warning below when
**     it cannot be written).
**   AutoSaveLog: appends the screen with "SaveLog" on; clears the screen
**     past 500 lines (after asking to save when "SaveLog" is off); the
**     status text goes to the status-bar pane unless keepStatus.  Returns
**     the text it made (before it was emptied by a clear).  A status file
**     that cannot be written is a warning ("DC0105:  Failed to write
**     status file %s.\nThe screen log is kept."), the screen is not
**     cleared and the pane says the screen was not written.
*/
void MakeLogName(dcScreenLog &log);
bool WriteScreenLog(dcScreenLog &log, bool append);
void SaveLogAs(dcScreenLog &log);
std::string AutoSaveLog(dcScreenLog &log, bool keepStatus);

#endif /* DC_DCSCREENLOG_H */
