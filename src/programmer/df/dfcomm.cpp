/*
** dfcomm.cpp -- the serial port and byte primitives (dfcomm.h).
*/
#include "df/dfcomm.h"

#include <cerrno>
#include <cstdarg>
#include <cstring>

#include "db/dboptions.h"
#include "db/dbtables.h"
#include "df/dfchain.h"
#include "df/dfevents.h"
#include "df/dfflow.h"
#include "df/dfrecords.h"
#include "hooks/hooks.h"
#include "platform/plserial.h"
#include "platform/pltime.h"
#include "platform/plversion.h"

int dfOsClass = PL_OS_NT;

/* Time-out modes. */
enum dfTimeoutMode { dfShortMode, dfNormalMode, dfLongMode };

/* The mode's times: blocking read total and the polling read limit, in ms. */
struct dfTimeoutRow {
    uint32_t readTotal; /* interval plus per-byte multiplier plus constant, one byte */
    uint32_t readLimit; /* the polling read's limit */
    bool scaled;        /* times "TimeoutScale" */
};
static const dfTimeoutRow dfTimeouts[] = {
    {0, 1, false},            /* short: "ShortTimeoutMs" */
    {10000, 10000, true},     /* normal */
    {120000, 120000, true},   /* long */
};
#define DF_WRITE_PER_BYTE_MS 10u   /* write time-out per byte */
#define DF_WRITE_CONSTANT_MS 60000u /* and its constant */
#define DF_POLL_ATTEMPT_MS 100u    /* one attempt of the polling read */
#define DF_DEVICE_SIZE 260u        /* bytes of a device name */

static int dfComHandle = PL_SERIAL_NONE;
static char dfComName[] = "COM?";
static uint8_t dfReadMode;             /* 1 in the short mode */
static uint32_t dfReadLimit = 10000;   /* the polling read's limit */
static uint32_t dfReadTotal = 10000;   /* the blocking read's time-out */
static bool dfNothingRead;             /* the last read got no byte */
static bool dfLost;                    /* a read or write failed since the open */
static bool dfMute;                    /* the addressed programmer is out of service */
static uint32_t dfSilentRun;           /* reads in a row without a byte (normal and long modes) */
static uint32_t dfSilentTotal;         /* reads that waited and got nothing */
static bool dfStopped;                 /* the operator's Stop was seen in this operation */
static bool dfStopGate;                /* and no step talks any more */
static bool dfLostTold;                /* the lost line was reported in this operation */
static char dfLostText[UT_TEXT_SIZE];  /* that report */

bool dfRecvGotNothing(void) { return dfNothingRead; }
bool dfComLost(void) { return dfLost; }
void dfSetMuted(bool muted) { dfMute = muted; }
bool dfMuted(void) { return dfMute; }
uint32_t dfSilentReadRun(void) { return dfSilentRun; }
void dfResetSilentReads(void) { dfSilentRun = 0; }
uint32_t dfSilentReadTotal(void) { return dfSilentTotal; }
bool dfComPortOpen(void) { return dfComHandle != PL_SERIAL_NONE; }
bool dfStopSeen(void) { return dfStopped; }

/* A Stop seen in the running device operation. */
static bool dfStoppedInOperation(void) { return dfStopped && dfOperationActive(); }

/* After Stop no step of the operation talks: nothing is sent, every read is silence at once. */
static bool dfStopMuted(void) { return dfStopGate && dfOperationActive(); }
bool dfStopEndedExchanges(void) { return dfStopMuted(); }
bool dfStopInOperation(void) { return dfStoppedInOperation(); }

void dfNoteStop(void)
{
    bool first = !dfStopped;
    dfStopped = true;
    if (first && dfOperationActive()) dfNoteStopVerdicts();
}

void dfStopNewExchanges(void)
{
    if (dfStoppedInOperation()) dfStopGate = true;
}

void dfStopAllowsWake(void) { dfStopGate = false; }
const char *dfLineLostText(void) { return dfLostTold ? dfLostText : ""; }

void dfBeginOperationLine(void)
{
    dfStopped = dfStopGate = false;
    /* a line that is gone stays told until the port is opened again: the operations after it say nothing new */
    if (dfLost) return;
    dfLostTold = false;
    dfLostText[0] = 0;
}

/*
** A read or write that failed with a system error: the line is gone.  The
** first failure of an operation (or since the open) is reported once, with
** the port and the system's reason; every programmer on the line is
** retired; later failures stay quiet, since they say nothing new.
*/
static void dfLineFailed(const char *what, int error)
{
    dfLost = true;
    if (!dfLostTold) {
        dfLostTold = true;
        utSnprintf(dfLostText, sizeof dfLostText, "%s - %s: %s: the line to the programmers is gone", what,
                   dfComName, strerror(error));
        utWarning("%s", dfLostText);
    }
    dfLineGone();
}

/*
** Applies a mode's times to the port; false when none is open.  A line
** that hung up keeps its times: its reads and writes fail at once and the
** exchanges end by their own bounds.
*/
static bool dfApplyTimeouts(dfTimeoutMode mode)
{
    if (dfComHandle == PL_SERIAL_NONE) return false;
    const dfTimeoutRow &row = dfTimeouts[mode];
    double scale = row.scaled ? utIniGetFloat("Ports", "TimeoutScale", 1.0) : 1.0;
    /* A scale must leave the long time-out a count of milliseconds: one
       outside (0, 100] (inf and nan too) is reported once and 1 is used. */
    static constexpr double maxScale = 100.0;
    static double warned = 1.0;
    if (!(scale > 0 && scale <= maxScale)) {
        if (memcmp(&warned, &scale, sizeof scale) != 0)
            utWarning("[Ports] TimeoutScale %g is out of range (above 0, at most %g): 1 is used", scale, maxScale);
        warned = scale;
        scale = 1.0;
    }
    if (mode == dfShortMode) {
        int32_t ms = utIniGetInt("Ports", "ShortTimeoutMs", 2);
        dfReadTotal = ms > 0 ? (uint32_t)ms : 2u;
    } else {
        dfReadTotal = (uint32_t)(row.readTotal * scale);
    }
    dfReadLimit = mode == dfShortMode ? row.readLimit : (uint32_t)(row.readLimit * scale);
    dfReadMode = mode == dfShortMode;
    return true;
}

void dfSetShortTimeouts(void)
{
    if (!dfApplyTimeouts(dfShortMode)) utExit("DF2100: Could not setup comport short timeouts");
}

void dfSetNormalTimeouts(void)
{
    if (!dfApplyTimeouts(dfNormalMode)) utExit("DF2101: Could not setup comport normal timeouts");
}

void dfSetLongTimeouts(void)
{
    if (!dfApplyTimeouts(dfLongMode)) utExit("DF2102: Could not setup comport long timeouts");
}

/*
** Emptying both directions discards what was received.  The sending side
** has nothing left to discard: a single byte is waited for until it has
** left and a block is whole in the driver when its write returns, so
** discarding there would only drop bytes a pseudo-terminal has not yet
** handed to the other side.  What is still going out is waited for.
*/
bool dfPurgeComm(void)
{
    if (dfLost) return false; /* a line that is gone was told once */
    bool ok = true;
    if (!plSerialDrain(dfComHandle)) {
        utWarning("DF0409: Comport output buffers could not be emptied");
        ok = false;
    }
    if (!plSerialFlush(dfComHandle, true)) {
        utWarning("DF0410: Comport input buffers could not be emptied");
        ok = false;
    }
    return ok;
}

uint32_t dfPurgeRecvCounted(void)
{
    int waiting = dfMute || dfComHandle == PL_SERIAL_NONE ? 0 : plSerialPending(dfComHandle);
    dfPurgeRecv();
    return waiting > 0 ? (uint32_t)waiting : 0;
}

bool dfPurgeRecv(void)
{
    if (plSerialFlush(dfComHandle, true)) return true;
    if (dfLost) return false;
    utWarning("DF0411: Comport receive buffers could not be emptied");
    return false;
}

bool dfWaitTxEmpty(void)
{
    if (plSerialDrain(dfComHandle)) return true;
    int error = errno;
    char what[64];
    utSnprintf(what, sizeof what, "DF0411: Wait comm event failed - error: 0x%X", (unsigned)error);
    dfLineFailed(what, error);
    return false;
}

/* The line settings of the open port; false with a debug line on failure. */
static bool dfConfigure(void)
{
    if (!plSerialIsLine(dfComHandle)) {
        utLogDebug("DF4001: Could not get state for comport - error 0x%X", (unsigned)errno);
        return false;
    }
    if (!plSerialConfigure(dfComHandle)) {
        utLogDebug("DF0402: Could not set state for comport - error 0x%X", (unsigned)errno);
        return false;
    }
    dfPurgeComm();
    return true;
}

bool dfOpenComPort(char digit)
{
    uint32_t info = dfCurrentInfo();
    if (dfComHandle != PL_SERIAL_NONE) {
        utWarning("DF0405: Tried to open comport %d without closing previous port", dfComName[3] - '0');
        utAbortFlag = 1;
        return false;
    }
    dfComName[3] = digit;
    if (digit != '1' && digit != '2') {
        utWarning("DF0406: Unsupported comport: %s", dfComName);
        utAbortFlag = 1;
        return false;
    }
    char device[DF_DEVICE_SIZE];
    utIniGetString("Ports", dfComName, digit == '1' ? "/dev/ttyS0" : "/dev/ttyS1", device,
                   sizeof device);
    dfComHandle = plSerialOpen(device);
    if (dfComHandle == PL_SERIAL_NONE) {
        /* the second line names the device the port maps to and why the system refused it */
        int why = errno;
        utWarning("DF0400: Could not open %s\n%s: %s", dfComName, device, strerror(why));
        utAbortFlag = 1;
        return false;
    }
    dfLost = false;
    dfBeginOperationLine();
    dfNothingRead = false;
    dfMute = false;
    dfSilentRun = dfSilentTotal = 0;
    if (!dfConfigure()) {
        utWarning("DF0407: Could not setup comport: %s", dfComName);
        return false;
    }
    if (!dfApplyTimeouts(dfNormalMode)) {
        utWarning("DF0408: Could not setup comport %s timeouts", dfComName);
        return false;
    }
    if (info != DF_NONE) dfInfo_ComPort[info] = (uint8_t)(digit - '0');
    return true;
}

bool dfCloseComPort(void)
{
    uint32_t info = dfCurrentInfo();
    bool claimed = info != DF_NONE && dfInfo_ComPort[info] != 0;
    /* An open port is closed even when the session no longer names it (a
       session reset clears Info.ComPort, a failed set-up never set it):
       else it would stay open for good and every later open would fail. */
    if (dfComHandle == PL_SERIAL_NONE) {
        if (claimed) utWarning("DF0416: Tried to close comport before opening");
        return false;
    }
    plSerialClose(dfComHandle);
    dfComHandle = PL_SERIAL_NONE;
    if (info != DF_NONE) dfInfo_ComPort[info] = 0;
    return true;
}

bool dfInitComPort(void)
{
    char text[PL_OS_TEXT_SIZE];
    dfOsClass = GetWindowsVersion(text);
    char digit = (char)('0' + dbqOptIntVal(DB_TOOL_PROGRAMMER, "Comport"));
    if (!dfOpenComPort(digit)) return false;
    return dfPurgeComm();
}

/* A failed write, under its message code. */
static void dfWriteFailed(const char *code)
{
    int error = errno;
    char what[64];
    utSnprintf(what, sizeof what, "%s: Could not write to comport - error: 0x%X", code, (unsigned)error);
    dfLineFailed(what, error);
}

bool dfSendByte(uint8_t b)
{
    if (dfMute || dfStopMuted()) return true;
    if (!plSerialWrite(dfComHandle, &b, 1, DF_WRITE_PER_BYTE_MS + DF_WRITE_CONSTANT_MS)) {
        dfWriteFailed("DF0413");
        return false;
    }
    return dfWaitTxEmpty();
}

bool dfSendBlock(uint16_t count, const uint8_t *bytes)
{
    if (dfMute || dfStopMuted()) return true;
    if (!plSerialWrite(dfComHandle, bytes, count, DF_WRITE_PER_BYTE_MS * count + DF_WRITE_CONSTANT_MS)) {
        dfWriteFailed("DF0414");
        return false;
    }
    return true;
}

/* A failed read: the warning, and the line counts as lost. */
static void dfReadFailed(void)
{
    int error = errno;
    char what[96];
    utSnprintf(what, sizeof what, "DF0415:  Comport Error - No data dataReceived %d - error: 0x%X", 0, (unsigned)error);
    dfLineFailed(what, error);
}

/*
** One wait of a read, in pieces: a byte, PL_SERIAL_TIMEOUT when the time
** ran out or the operator pressed Stop while nothing arrived, or
** PL_SERIAL_ERROR.
*/
static int dfWaitByte(uint32_t ms)
{
    for (;;) {
        uint32_t piece = ms < DF_STOP_POLL_MS ? ms : DF_STOP_POLL_MS;
        int r = plSerialRead(dfComHandle, piece);
        if (r != PL_SERIAL_TIMEOUT) return r;
        ms -= piece;
        if (ms == 0) return PL_SERIAL_TIMEOUT;
        if (dfStopRequested()) {
            dfNoteStop();
            return PL_SERIAL_TIMEOUT;
        }
    }
}

bool dfSettleWait(uint32_t ms)
{
    if (dfStoppedInOperation()) return false;
    uint32_t left = hkWaitLength(ms);
    while (left > 0) {
        uint32_t piece = left < DF_SETTLE_POLL_MS ? left : DF_SETTLE_POLL_MS;
        hkDelayMs(piece);
        left -= piece;
        if (left > 0 && dfStopRequested()) {
            dfNoteStop();
            return false;
        }
    }
    return true;
}

/* The end of a read: a byte ends a silent run; silence adds to it outside the search's short mode. */
static uint8_t dfReadDone(int r, uint8_t silence)
{
    if (r >= 0) {
        dfNothingRead = false;
        dfSilentRun = 0;
        return (uint8_t)r;
    }
    if (r == PL_SERIAL_ERROR) dfReadFailed();
    dfSilentTotal++;
    if (!dfReadMode && !dfStopped) {
        dfSilentRun++;
        dfNoteSilentRead();
    } else if (dfStoppedInOperation()) {
        dfSilentAfterStop();
    }
    return silence;
}

uint8_t dfRecvByte(void)
{
    dfNothingRead = true;
    if (dfMute || dfStopMuted()) return DF_SILENCE;
    if (dfOsClass == PL_OS_OLDER) {
        /* polling form: attempts until the read limit; silence is 0x00 */
        uint32_t start = plTickCount(), asked = start;
        int r;
        for (;;) {
            r = plSerialRead(dfComHandle, dfReadMode ? dfReadTotal : DF_POLL_ATTEMPT_MS);
            if (r != PL_SERIAL_TIMEOUT || dfReadMode || plTickCount() - start >= dfReadLimit) break;
            if (plTickCount() - asked >= DF_STOP_POLL_MS) {
                asked = plTickCount();
                if (dfStopRequested()) {
                    dfNoteStop();
                    break;
                }
            }
        }
        return dfReadDone(r, 0x00);
    }
    return dfReadDone(dfWaitByte(dfReadTotal), DF_SILENCE);
}

uint8_t dfRecvByteWithin(uint32_t tenths)
{
    uint32_t total = dfReadTotal, limit = dfReadLimit;
    if (tenths < 10) {
        dfReadTotal = total * tenths / 10 > 0 ? total * tenths / 10 : 1;
        dfReadLimit = limit * tenths / 10 > 0 ? limit * tenths / 10 : 1;
    }
    uint8_t b = dfRecvByte();
    dfReadTotal = total;
    dfReadLimit = limit;
    return b;
}

bool dfRecvPending(void)
{
    if (dfMute || dfComHandle == PL_SERIAL_NONE) return false;
    return plSerialPending(dfComHandle) > 0;
}

uint8_t dfSendRecv(uint8_t b)
{
    dfSendByte(b);
    return dfRecvByte();
}

uint8_t dfRecvSend(uint8_t b)
{
    uint8_t r = dfRecvByte();
    dfSendByte(b);
    return r;
}

bool dfSendPurge(uint8_t b)
{
    bool sent = dfSendByte(b);
    return dfPurgeRecv() && sent;
}

uint8_t dfRecvSettle(void)
{
    uint8_t r = dfRecvByte();
    if (r != DF_SILENCE) hkDelayMs(1);
    return r;
}

/* The mismatch warning: the caller's text, then the expected and received bytes. */
static void dfWarnMismatch(uint8_t expected, uint8_t reply, const char *format, va_list args)
{
    if (dfLost) return; /* a line that is gone was told once; its silence says nothing new */
    if (dfStoppedInOperation()) return; /* what fails after Stop is the operator's */
    char text[UT_TEXT_SIZE];
    utVsnprintf(text, sizeof text, format, args);
    size_t used = strlen(text);
    utSnprintf(text + used, sizeof text - used, " - expt 0x%X  recv 0x%X", (unsigned)expected,
               (unsigned)reply);
    utWarning("%s", text);
}

bool dfSendExpect(uint8_t b, uint8_t expected, const char *format, ...)
{
    uint8_t reply = dfSendRecv(b);
    if (reply == expected) return true;
    va_list args;
    va_start(args, format);
    dfWarnMismatch(expected, reply, format, args);
    va_end(args);
    return false;
}

bool dfRecvExpect(uint8_t expected, const char *format, ...)
{
    uint8_t reply = dfRecvByte();
    if (reply == expected) return true;
    va_list args;
    va_start(args, format);
    dfWarnMismatch(expected, reply, format, args);
    va_end(args);
    return false;
}
