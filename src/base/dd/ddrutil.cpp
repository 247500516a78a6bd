/*
** ddrutil.cpp -- messages, the log file, error frames, start and close of
** the utility layer.
*/
#include "dd/ddrutil.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "dd/ddmem.h"
#include "platform/plpath.h"

utMessageCallbackFunc utMessageCallback = nullptr;
utExitCallbackFunc utExitCallback = nullptr;
utQuestionCallbackFunc utYesNoCallback = nullptr;
utQuestionCallbackFunc utOKCancelCallback = nullptr;

bool utStarted = false;
char utLogFileName[UT_TEXT_SIZE] = "ddapp.log";
uint16_t utSetjmpDepth = 0;
utFrame utSetjmpFrames[UT_MAX_FRAMES];

/* Text areas of the message functions (one each, as the callers expect). */
static char utMessageArea[UT_TEXT_SIZE];
static char utLogArea[UT_TEXT_SIZE];

void utSetMessageCallback(utMessageCallbackFunc func) { utMessageCallback = func; }
void utSetExitCallback(utExitCallbackFunc func) { utExitCallback = func; }
void utSetMessageYesNoCallback(utQuestionCallbackFunc func) { utYesNoCallback = func; }
void utSetMessageOKCancelCallback(utQuestionCallbackFunc func) { utOKCancelCallback = func; }

/*
** Bounded formatting: the text is cut at size-1 characters; the count is
** that of the characters actually in the area.
*/
int32_t utVsnprintf(char *dest, size_t size, const char *format, va_list args)
{
    if (size == 0) return 0;
    int n = vsnprintf(dest, size, format, args);
    if (n < 0) {
        dest[0] = 0;
        return -1;
    }
    if ((size_t)n >= size) n = (int)(size - 1);
    return n;
}

int32_t utSnprintf(char *dest, size_t size, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    int32_t n = utVsnprintf(dest, size, format, args);
    va_end(args);
    return n;
}

int32_t utVsprintf(char *dest, const char *format, va_list args)
{
    return utVsnprintf(dest, UT_TEXT_SIZE, format, args);
}

int16_t utSprintf(char *dest, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    int32_t n = utVsnprintf(dest, UT_TEXT_SIZE, format, args);
    va_end(args);
    return (int16_t)n;
}

void utPrintLine(const char *text)
{
    fputs(text, stdout);
    fputc('\n', stdout);
    fflush(stdout);
}

/* A plain (type 0) message: through the callback, else on standard output. */
static void utShowPlain(const char *text)
{
    if (utMessageCallback)
        utMessageCallback(text, utMessagePlain);
    else
        utPrintLine(text);
}

enum { utLogOk, utLogOpenFailed, utLogCloseFailed };

static int utLogErrno;          /* the system's reason of the last failed log write */
static bool utLogFailureTold;   /* a failed log write was told in this operation */

void utLogBeginOperation(void) { utLogFailureTold = false; }

/* Appends the text, exactly as it stands, to the log file; utLogErrno holds the reason of a failure. */
static int utAppendLog(const char *text)
{
    if (!utLogFileName[0]) return utLogOk; /* an empty name is no log: nothing is written, nothing told */
    FILE *f = plFopen(utLogFileName, "ab");
    if (!f) {
        utLogErrno = errno;
        return utLogOpenFailed;
    }
    bool written = plWriteCrLf(f, text, strlen(text));
    int why = written ? 0 : errno;
    if (fclose(f) != 0) { /* a full disk shows here: the bytes were only buffered */
        if (why == 0) why = errno;
        written = false;
    }
    if (!written) {
        utLogErrno = why != 0 ? why : EIO;
        return utLogCloseFailed;
    }
    return utLogOk;
}

/*
** Writes text to the log; a log that cannot be used is a plain message,
** once an operation: the file, the system's reason, and what it means.
*/
static void utLogText(const char *text)
{
    int result = utAppendLog(text);
    if (result == utLogOk || utLogFailureTold) return;
    utLogFailureTold = true;
    char area[UT_TEXT_SIZE];
    const char *what = result == utLogOpenFailed ? "utLogMessage: unable to open log file %s\n%s: %s"
                                                 : "utLogMessage: unable to close %s\n%s: %s";
    utSnprintf(area, sizeof area, what, utLogFileName, strerror(utLogErrno),
               "the log misses lines from here on; the results on the screen are complete");
    utShowPlain(area);
}

void utLogMessage(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    utVsnprintf(utLogArea, sizeof utLogArea, format, args);
    va_end(args);
    utLogText(utLogArea);
}

void utLogPrintf(const char *format, ...)
{
    char area[UT_TEXT_SIZE];
    va_list args;
    va_start(args, format);
    utVsnprintf(area, sizeof area, format, args);
    va_end(args);
    utLogText(area);
}

/* Formats the caller's text, then composes prefix + text + newline. */
static void utComposeLine(char *area, const char *prefix, const char *format, va_list args)
{
    char text[UT_TEXT_SIZE];
    utVsnprintf(text, sizeof text, format, args);
    utSnprintf(area, UT_TEXT_SIZE, "%s%s\n", prefix, text);
}

void utLogError(const char *format, ...)
{
    char area[UT_TEXT_SIZE];
    va_list args;
    va_start(args, format);
    utComposeLine(area, "; Error: ", format, args);
    va_end(args);
    utLogText(area);
}

void utLogDebug(const char *format, ...)
{
    char area[UT_TEXT_SIZE];
    va_list args;
    va_start(args, format);
    utComposeLine(area, "Debug: ", format, args);
    va_end(args);
    switch (utAppendLog(area)) {
    case utLogOpenFailed:
        utExit("utLogDebug: unable to open log file %s", utLogFileName);
    case utLogCloseFailed:
        utExit("utLogDebug: unable to close %s", utLogFileName);
    default:
        break;
    }
}

void utLogTimeStamp(const char *text)
{
    char date[64];
    char area[UT_TEXT_SIZE];
    time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    /* the standard 24-character date text and its newline */
    if (strftime(date, sizeof date, "%a %b %e %H:%M:%S %Y\n", &local) == 0) date[0] = 0;
    if (utSnprintf(area, sizeof area, "; Time: %s; %s\n", date, text) < 0)
        utExit("utLogTimeStamp utSprintf");
    utLogText(area);
}

/* Status and result notes: the prefix, then the text, time-stamped. */
static void utNote(const char *prefix, const char *format, va_list args)
{
    char area[UT_TEXT_SIZE];
    size_t n = strlen(prefix);
    memcpy(area, prefix, n + 1);
    utVsnprintf(area + n, sizeof area - n, format, args);
    utLogTimeStamp(area);
}

void utStatus(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    utNote("Status: ", format, args);
    va_end(args);
}

void utResult(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    utNote("Result: ", format, args);
    va_end(args);
}

/* Logs the line, then shows the text through the callback or stdout. */
static void utShow(const char *lineFormat, utMessageType type)
{
    utLogMessage(lineFormat, utMessageArea);
    if (utMessageCallback)
        utMessageCallback(utMessageArea, type);
    else
        utPrintLine(utMessageArea);
}

void utWarning(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    utVsnprintf(utMessageArea, sizeof utMessageArea, format, args);
    va_end(args);
    utShow("; Warning: %s\n", utMessageWarning);
}

void utError(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    utVsnprintf(utMessageArea, sizeof utMessageArea, format, args);
    va_end(args);
    utShow("; Error: %s\n", utMessageError);
    utLongjmp();
}

/* Shows the fatal text of utMessageArea, then the host's exit callback; else
   the process ends with the status. */
[[noreturn]] static void utEnd(int status)
{
    utShow("; Exit: %s\n", utMessageFatal);
    if (utExitCallback) utExitCallback();
    exit(status);
}

void utExit(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    utVsnprintf(utMessageArea, sizeof utMessageArea, format, args);
    va_end(args);
    utEnd(UT_EXIT_STATUS);
}

void utExitStatus(int status, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    utVsnprintf(utMessageArea, sizeof utMessageArea, format, args);
    va_end(args);
    utEnd(status);
}

void utAssert(const char *file, uint16_t line, const char *expression)
{
    utExit("Assertion failed in file %s on line %u: %s", file, (unsigned)line, expression);
}

bool utMessageYesNo(const char *question)
{
    if (!utYesNoCallback) utExit("utMessageYesNo: Callback not set");
    return utYesNoCallback(question);
}

bool utMessageOKCancel(const char *question)
{
    if (!utOKCancelCallback) utExit("utMessageOKCancel: Callback not set");
    return utOKCancelCallback(question);
}

/* Opens the file in the mode and closes it at once; the name becomes the log. */
static bool utUseLogFile(const char *name, const char *mode)
{
    FILE *f = plFopen(name, mode);
    if (!f) return false;
    fclose(f);
    utSetLogFileName(name);
    utLogFailureTold = false; /* a new log: its first failure is told */
    return true;
}

bool utSetLogFile(const char *name) { return utUseLogFile(name, "wb"); }
bool utAppendLogFile(const char *name) { return utUseLogFile(name, "ab"); }

void utSetLogFileName(const char *name)
{
    utSnprintf(utLogFileName, sizeof utLogFileName, "%s", name);
}

/*
** Error frames.  The frame opened at depth n lives in slot n-1.
*/
int utSetjmp(const char *file, uint16_t line)
{
    utSetjmpDepth++;
    if (utSetjmpDepth >= UT_MAX_FRAMES) utError("DD0003: Jump array overflow");
    utSetjmpFrames[utSetjmpDepth - 1].file = file;
    utSetjmpFrames[utSetjmpDepth - 1].line = line;
    return 0;
}

uint16_t utUnsetjmp(void)
{
    if (utSetjmpDepth > 0) utSetjmpDepth--;
    return utSetjmpDepth;
}

void utLongjmp(void)
{
    if (utSetjmpDepth == 0) utExit("utLongjmp: No utSetjmp for utLongjmp");
    utSetjmpDepth--;
    throw utJump{utSetjmpDepth};
}

/*
** Start and close.
*/
void utStart(void)
{
    if (utStarted) return;
    utSetjmpDepth = 0;
    UT_PROTECT([] {
        utStartMem();
        utMessageCallback = nullptr;
        utExitCallback = nullptr;
        utSetLogFileName("ddapp.log");
        utStarted = true;
        allocHeaps();
        allocBlocks();
    });
}

void utClose(void)
{
    if (!utStarted) return;
    if (utSetjmpDepth > 0 && utSetjmpDepth < UT_MAX_FRAMES) {
        const utFrame &frame = utSetjmpFrames[utSetjmpDepth - 1];
        utWarning("utClose: utSetjmpDepth != 0 (file %s, line %u)", frame.file ? frame.file : "",
                  (unsigned)frame.line);
    } else if (utSetjmpDepth >= UT_MAX_FRAMES) {
        utWarning("utClose: utSetjmpDepth has an invalid value");
    }
    utStarted = false;
    if (!utFreeHeapTables()) utError("UT0104: utClose: Can't free heaps");
    if (!utFreeBlockTables()) utError("UT0105: utClose: Can't free blocks");
    utCloseMem();
}
