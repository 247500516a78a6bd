/*
** ddrutil.h -- the utility layer every module stands on.
**
** Messages (warnings, errors, fatal exits, assertion failures) and the one
** log file; the process-wide stack of error frames that errors unwind to;
** ini settings; the 16 buffered file slots with their block transfers; the
** layer's text functions and program launch; the 23-bit shift generator and
** hash.  Tracked memory is in ddmem.h.
**
** All state here is process-wide and unguarded: the system runs on one
** thread.  utStart() comes first (it is idempotent); utClose() last.
*/
#ifndef DD_DDRUTIL_H
#define DD_DDRUTIL_H

#include <cstdarg>
#include <cstddef>
#include <cstdint>

#include "dd/ddsite.h"

/*
** Message types: the second argument of the message callback.
*/
enum utMessageType {
    utMessagePlain = 0,   /* the log file cannot be opened or closed */
    utMessageWarning = 1, /* utWarning */
    utMessageError = 2,   /* utError: the caller is unwound afterwards */
    utMessageFatal = 3    /* utExit, utAssert: the process ends afterwards */
};

/*
** Text areas.  Every function that formats a message formats into an area
** of UT_TEXT_SIZE bytes and cuts the text at UT_TEXT_SIZE-1 characters.
*/
#define UT_TEXT_SIZE 512

/*
** Callback slots the host fills.  The exit callback must not return; the
** question callbacks answer true for Yes and for OK.
*/
typedef void (*utMessageCallbackFunc)(const char *text, utMessageType type);
typedef void (*utExitCallbackFunc)(void);
typedef bool (*utQuestionCallbackFunc)(const char *question);

extern utMessageCallbackFunc utMessageCallback;
extern utExitCallbackFunc utExitCallback;
extern utQuestionCallbackFunc utYesNoCallback;
extern utQuestionCallbackFunc utOKCancelCallback;

void utSetMessageCallback(utMessageCallbackFunc func);
void utSetExitCallback(utExitCallbackFunc func);
void utSetMessageYesNoCallback(utQuestionCallbackFunc func);
void utSetMessageOKCancelCallback(utQuestionCallbackFunc func);

/*
** Start and close of the layer.  utStarted is true between the two.
*/
extern bool utStarted;
void utStart(void);
void utClose(void);

/*
** Reporting.  utWarning logs "; Warning: %s" and shows type 1; utError logs
** "; Error: %s", shows type 2 and unwinds to the innermost error frame;
** utExit logs "; Exit: %s", shows type 3 and ends the process (exit
** callback, else status UT_EXIT_STATUS); utExitStatus does the same and
** ends with the status given.
*/
#define UT_EXIT_STATUS 255 /* process status of utExit when no callback ends it */
#define UT_PRINTF(f, a) __attribute__((format(printf, f, a)))
void utWarning(const char *format, ...) UT_PRINTF(1, 2);
[[noreturn]] void utError(const char *format, ...) UT_PRINTF(1, 2);
[[noreturn]] void utExit(const char *format, ...) UT_PRINTF(1, 2);
[[noreturn]] void utExitStatus(int status, const char *format, ...) UT_PRINTF(2, 3);
[[noreturn]] void utAssert(const char *file, uint16_t line, const char *expression);

/* utAssert at the calling site when the condition is false. */
#define utAssertTrue(cond) \
    ((cond) ? (void)0 : utAssert(UT_FILE, (uint16_t)__LINE__, #cond))

/*
** The log.  utLogFileName holds the current log file ("ddapp.log" after
** utStart).  Every writer opens, appends and closes the file for each write;
** newlines are written as CR LF.  A write that fails (a full disk, a folder
** that cannot be written) is told once, as a plain message naming the file
** and the system's reason and saying that the log is incomplete; later
** failures stay quiet until utLogBeginOperation (the start of an operation
** of the window) or until another file becomes the log.
*/
extern char utLogFileName[UT_TEXT_SIZE];
void utStatus(const char *format, ...) UT_PRINTF(1, 2);
void utResult(const char *format, ...) UT_PRINTF(1, 2);
void utLogTimeStamp(const char *text);
void utLogDebug(const char *format, ...) UT_PRINTF(1, 2);
void utLogMessage(const char *format, ...) UT_PRINTF(1, 2);
void utLogPrintf(const char *format, ...) UT_PRINTF(1, 2);
void utLogError(const char *format, ...) UT_PRINTF(1, 2);
bool utSetLogFile(const char *name);
bool utAppendLogFile(const char *name);
void utSetLogFileName(const char *name);
void utLogBeginOperation(void);

/*
** Bounded formatting.  utSprintf and utVsprintf write into a caller's
** text area of UT_TEXT_SIZE bytes; utSnprintf takes the area's size.
** The result is the count of characters written (after any cut), negative
** on a formatting failure.
*/
int16_t utSprintf(char *dest, const char *format, ...) UT_PRINTF(2, 3);
int32_t utVsprintf(char *dest, const char *format, va_list args);
int32_t utSnprintf(char *dest, size_t size, const char *format, ...) UT_PRINTF(3, 4);
int32_t utVsnprintf(char *dest, size_t size, const char *format, va_list args);
void utPrintLine(const char *text);

/* Questions through the host's callbacks; utExit when no callback is set. */
bool utMessageYesNo(const char *question);
bool utMessageOKCancel(const char *question);

/*
** Error frames.  At most UT_MAX_FRAMES-1 frames are open at once: the push
** that makes the depth UT_MAX_FRAMES raises "DD0003: Jump array overflow",
** which unwinds to the frame open before it.  Unwinding is the exception
** utJump, caught by the protected block (utProtect / UT_PROTECT) that owns
** the innermost frame; by the time its failure path runs, its frame is
** closed.  Nothing else is undone: tracked memory, open files and the log
** stay as the error left them.
*/
#define UT_MAX_FRAMES 10

struct utFrame {
    const char *file; /* site's source name */
    uint16_t line;    /* site's line */
};

struct utJump {       /* thrown by utLongjmp; caught only by utProtect */
    uint16_t depth;   /* depth after the innermost frame was removed */
};

extern uint16_t utSetjmpDepth;
extern utFrame utSetjmpFrames[UT_MAX_FRAMES];

/* Open a frame at the site: returns 0; raises DD0003 at the tenth push. */
int utSetjmp(const char *file, uint16_t line);
/* Close the innermost frame on the block's normal way out: the new depth. */
uint16_t utUnsetjmp(void);
/* Unwind to the innermost frame without a message (utExit when none). */
[[noreturn]] void utLongjmp(void);

/*
** A protected block: opens a frame, runs the body, closes the frame on
** the body's normal way out (also on a `return` from the body) and returns
** true; when an error unwinds to this frame it returns false with the frame
** closed.  Other exceptions pass through with the frame closed.
*/
template <class Body>
bool utProtect(const char *file, uint16_t line, Body &&body)
{
    utSetjmp(file, line); /* DD0003 unwinds to the enclosing frame */
    uint16_t depth = utSetjmpDepth;
    try {
        body();
    } catch (const utJump &) {
        utSetjmpDepth = (uint16_t)(depth - 1);
        return false;
    } catch (...) {
        utSetjmpDepth = (uint16_t)(depth - 1);
        throw;
    }
    utUnsetjmp();
    return true;
}
#define UT_PROTECT(body) utProtect(UT_FILE, (uint16_t)__LINE__, body)

/*
** Ini settings.  utIniFile is the program's settings file, formed once by
** utIniPath from key "ini-path" of the program's section in win.ini; every
** getter and setter below (the utIniGet and utIniSet families) uses it.
** Booleans are "TRUE"/"FALSE", integers "%d", doubles "%7.2f", an empty
** string is written as one blank.  utIniFolder copies the folder of
** utIniFile (the installation and data folder) into area, cut at size:
** the path before its last backslash or slash, or "." when it has none.
*/
extern char utIniFile[UT_TEXT_SIZE];
void utIniPath(const char *program, char *folder, const char *defaultFolder);
void utIniFolder(char *area, size_t size);
int32_t utIniGetInt(const char *section, const char *key, int32_t defaultValue);
double utIniGetFloat(const char *section, const char *key, double defaultValue);
uint32_t utIniGetString(const char *section, const char *key, const char *defaultValue,
                        char *area, uint16_t size);
bool utIniGetBool(const char *section, const char *key, bool defaultValue);
bool utIniSetString(const char *section, const char *key, const char *value);
bool utIniSetInt(const char *section, const char *key, int32_t value);
bool utIniSetFloat(const char *section, const char *key, double value);
bool utIniSetBool(const char *section, const char *key, bool value);
void utGetProfileString(const char *section, const char *key, const char *defaultValue,
                        char *area, uint16_t size);
bool utWriteProfileString(const char *section, const char *key, const char *value);
uint32_t utGetPrivateProfileInt(const char *section, const char *key, int32_t defaultValue,
                                const char *file);
uint32_t utGetPrivateProfileString(const char *section, const char *key,
                                   const char *defaultValue, char *area, uint16_t size,
                                   const char *file);
bool utWritePrivateProfileString(const char *section, const char *key, const char *value,
                                 const char *file);
void utNop(void);

/*
** Buffered files: MAXOPENFILES slots of UT_FILE_BUFFER bytes; a file is
** named by its slot number, UT_NO_FILE means none.  Text modes ("r", "w",
** "a") write newlines as CR LF and read CR LF back as a newline; the modes
** with "b" pass bytes unchanged.
**
** A file written whole opens with utFopenReplace ("w" or "wb"): the slot
** writes a temporary beside the file, which stays as it was until
** utFcommit replaces it (utFclose commits too, giving -1 when the commit
** failed); utFcommit is false, the file untouched, when any byte did not
** reach it, and closes the slot either way.  utFdiscard closes any slot
** without writing out its buffer (a replacing slot's temporary removed).
*/
#define MAXOPENFILES 16
#define UT_FILE_BUFFER 4096
#define UT_NO_FILE 65535

enum utReadWriteMode {
    UT_RW_READ = 0,   /* read count*size bytes; "UT0510: Error on read" if short */
    UT_RW_WRITE = 1,  /* write them; "UT0509: Error on write" if short */
    UT_RW_SIZE = 2    /* size pass: only add count*size to the byte counter */
};

uint16_t utFopen(const char *name, const char *mode);
uint16_t utFopenRead(const char *name);
uint16_t utFopenWrite(const char *name);
uint16_t utFopenAppend(const char *name);
uint16_t utFopenReplace(const char *name, const char *mode);
int utFclose(uint16_t file);
bool utFcommit(uint16_t file);
void utFdiscard(uint16_t file);
int utCloseFile(uint16_t file);
bool utFlushFile(uint16_t file);
bool utFflush(uint16_t file);
int utFileWriteErrno(void); /* the system's reason of the last write that failed (0 none) */
int16_t utGetc(uint16_t file);
int16_t utUngetc(int16_t c, uint16_t file);
uint16_t utFputs(const char *text, uint16_t file);
int16_t utFputc(int16_t c, uint16_t file);
void utFprintf(uint16_t file, const char *format, ...) UT_PRINTF(2, 3);
void utWrtemp(uint16_t file, const char *templ, ...);
uint32_t utWriteBytes(uint16_t file, const void *address, uint32_t count);
uint32_t utFwrite(const void *address, uint32_t count, uint16_t size, uint16_t file);
uint16_t utRead(uint16_t file, void *address, uint32_t count);
uint32_t utFread(void *address, uint32_t count, uint16_t size, uint16_t file);
bool utReadWrite(void *address, uint32_t count, uint16_t size, uint16_t file,
                 utReadWriteMode mode);
int utFseek(uint16_t file, int32_t offset, int origin);
int32_t utFtell(uint16_t file);
/* A file open for reading: the offset of the next byte utGetc hands out (a pushed-back character counted
   back), the buffer kept; -1 for a file open for writing. */
int32_t utFtellRead(uint16_t file);
uint32_t utGetByteCount(void);
void utSetByteCount(uint32_t count);

/* Text functions; characters compare as signed 8-bit values. */
int utStrcmp(const char *a, const char *b);
int utStricmp(const char *a, const char *b);
char *utStrcpy(char *dest, const char *src);
char *utStrcat(char *dest, const char *src);
char *utStrncpy(char *dest, const char *src, uint32_t n);
char *utStrncat(char *dest, const char *src, uint32_t n);
uint32_t utStrlen(const char *text);
void utStrupr(char *text);
void utStrlwr(char *text);
char *utDoubleBackslashes(const char *text);

/*
** Start another program without waiting for it.  The command line is split
** into the program and its arguments (blanks separate, double quotes group)
** and started without a shell; "UT1000: Failed to launch program %s - Error
** %d" when it cannot be started.
*/
bool utLaunch(const char *commandLine, const char *folder);

/*
** Shift generator and 23-bit hash.  utHashSum is the running sum of
** utAddHash and utAddRandomHash; the link checksum reads and changes it.
*/
extern uint32_t utHashSum;
uint32_t utShiftStep(uint32_t x);
void utSeedRandom(uint32_t seed);
uint32_t utRandom(void);
uint32_t utRandomHash(uint16_t value);
uint32_t utAddRandomHash(uint16_t value);
uint32_t utHash(uint16_t value);
uint32_t utAddHash(uint16_t value);

#endif /* DD_DDRUTIL_H */
