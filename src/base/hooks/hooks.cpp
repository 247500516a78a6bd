/*
** hooks.cpp -- the host hook table and a few small text and file tests.
**
** Every call function forwards to its slot when the host filled it and does
** nothing otherwise.  The last range and position given to the meter are
** kept here even when their slots are empty.
*/
#include "hooks/hooks.h"

#include <cctype>

#include "dd/ddrutil.h"
#include "platform/pltime.h"

hkHooks hkHookTable;
uint16_t utAbortFlag;

static uint32_t hkLastRange; /* last value given to hkSetProgressRange */
static uint32_t hkLastPos;   /* last value given to hkSetProgressPos */
static hkLengthFunc hkLength; /* the host's length of a wait, null: as asked */

void hkInstallStatusHooks(hkVoidFunc progressBegin, hkVoidFunc progressEnd,
                          hkTextFunc progressText, hkVoidFunc progressDone,
                          hkU32Func setProgressRange, hkU32Func setProgressPos,
                          hkU16Func setProgressStep, hkBoolFunc checkAbort)
{
    hkHookTable.progressBegin = progressBegin;
    hkHookTable.progressEnd = progressEnd;
    hkHookTable.progressText = progressText;
    hkHookTable.progressDone = progressDone;
    hkHookTable.setProgressRange = setProgressRange;
    hkHookTable.setProgressPos = setProgressPos;
    hkHookTable.setProgressStep = setProgressStep;
    hkHookTable.checkAbort = checkAbort;
}

void hkInstallTimerHooks(hkVoidFunc beginWait, hkVoidFunc endWait, hkTextFunc statusText,
                         hkU32Func delayMs, hkU32Func delayUs)
{
    hkHookTable.beginWait = beginWait;
    hkHookTable.endWait = endWait;
    hkHookTable.statusText = statusText;
    hkHookTable.delayMs = delayMs;
    hkHookTable.delayUs = delayUs;
}

void hkInstallHostDelays(void)
{
    static bool warned = false;
    plWaitFunc waitMs, waitUs;
    if (!plDelayWaits(&waitMs, &waitUs) && !warned) {
        warned = true;
        utWarning("There is no High-Resolution counter on this system.\nThis will cause the "
                  "programming time to be much slower.");
    }
    hkInstallTimerHooks(hkHookTable.beginWait, hkHookTable.endWait, hkHookTable.statusText, waitMs,
                        waitUs);
}

void hkProgressBegin(void)
{
    if (hkHookTable.progressBegin) hkHookTable.progressBegin();
}

void hkProgressEnd(void)
{
    if (hkHookTable.progressEnd) hkHookTable.progressEnd();
}

void hkProgressText(const char *text)
{
    if (hkHookTable.progressText) hkHookTable.progressText(text);
}

void hkProgressDone(void)
{
    if (hkHookTable.progressDone) hkHookTable.progressDone();
}

void hkSetProgressRange(uint32_t range)
{
    hkLastRange = range;
    if (hkHookTable.setProgressRange) hkHookTable.setProgressRange(range);
}

void hkSetProgressPos(uint32_t pos)
{
    hkLastPos = pos;
    if (hkHookTable.setProgressPos) hkHookTable.setProgressPos(pos);
}

void hkSetProgressStep(uint16_t step)
{
    if (hkHookTable.setProgressStep) hkHookTable.setProgressStep(step);
}

/* A cancel raises utAbortFlag; nothing here ever clears it. */
bool hkCheckAbort(void)
{
    if (hkHookTable.checkAbort && hkHookTable.checkAbort()) {
        utAbortFlag = 1;
        return true;
    }
    return false;
}

void hkBeginWait(void)
{
    if (hkHookTable.beginWait) hkHookTable.beginWait();
}

void hkEndWait(void)
{
    if (hkHookTable.endWait) hkHookTable.endWait();
}

void hkStatusText(const char *text)
{
    if (hkHookTable.statusText) hkHookTable.statusText(text);
}

void hkDelayMs(uint32_t ms)
{
    if (hkHookTable.delayMs) hkHookTable.delayMs(ms);
}

void hkInstallWaitLength(hkLengthFunc length) { hkLength = length; }

uint32_t hkWaitLength(uint32_t ms) { return hkLength ? hkLength(ms) : ms; }

void hkDelayUs(uint32_t us)
{
    if (hkHookTable.delayUs) hkHookTable.delayUs(us);
}

uint32_t hkGetProgressRange(void) { return hkLastRange; }
uint32_t hkGetProgressPos(void) { return hkLastPos; }

/*
** Wildcards: '*' matches any run of characters (none too), '?' exactly one.
** Each segment between stars is matched at the first place it fits; a
** segment after a star may float forward, and the last one must end with
** the text.
*/
static bool wildcardSame(char a, char b, bool ignoreCase)
{
    if (ignoreCase) return tolower((unsigned char)a) == tolower((unsigned char)b);
    return a == b;
}

bool wildcardMatch(const char *pattern, const char *text, bool ignoreCase)
{
    const char *p = pattern;
    const char *t = text;
    for (;;) {
        bool floating = false;
        while (*p == '*') {
            p++;
            floating = true;
        }
        const char *start = t; /* where the segment is tried */
        for (;;) {
            const char *sp = p;
            const char *tp = start;
            bool retry = false;
            while (*sp && *sp != '*') {
                if (*tp == 0) return false;
                if (*sp == '?' || wildcardSame(*sp, *tp, ignoreCase)) {
                    sp++;
                    tp++;
                    continue;
                }
                if (!floating) return false;
                retry = true;
                break;
            }
            if (!retry) {
                if (*sp == '*') { /* segment matched: go on after it */
                    p = sp;
                    t = tp;
                    break;
                }
                if (*tp == 0) return true;
                if (!floating) return false;
            }
            start++;
        }
    }
}

/* 0 when a is a prefix of b (or equal); else a's character where they part. */
int8_t prefixCmp(const char *a, const char *b)
{
    while (*a && *a == *b) a++, b++;
    return (int8_t)*a;
}

/* An optional '-', then one or more digits (with at most one point among
   them when points are allowed). */
static bool numberText(const char *text, bool allowPoint)
{
    if (!text || !*text) return false;
    if (*text == '-') text++;
    if (!*text) return false;
    bool point = false;
    for (; *text; text++) {
        if (*text >= '0' && *text <= '9') continue;
        if (allowPoint && *text == '.' && !point) {
            point = true;
            continue;
        }
        return false;
    }
    return true;
}

bool isIntegerText(const char *text) { return numberText(text, false); }
bool isNumberText(const char *text) { return numberText(text, true); }

/* Exchanges the bytes of each 16-bit word; an odd last byte stays. */
void swapWords(void *address, uint16_t count)
{
    uint8_t *b = (uint8_t *)address;
    for (uint16_t i = 0; i + 1 < count; i += 2) {
        uint8_t t = b[i];
        b[i] = b[i + 1];
        b[i + 1] = t;
    }
}

/* The file's first 32-bit word, little-endian. */
uint32_t readFirstLongWord(uint16_t file)
{
    if (utFseek(file, 0, 0) != 0) utExit("readFirstLongWord: Bad read on file");
    uint8_t b[4];
    if (utRead(file, b, 4) < 4) utExit("readFirstLongWord: Could not read first long word");
    return (uint32_t)b[0] | (uint32_t)b[1] << 8 | (uint32_t)b[2] << 16 | (uint32_t)b[3] << 24;
}

static uint16_t swap16(uint16_t v) { return (uint16_t)(v >> 8 | v << 8); }

static uint32_t swap32(uint32_t v)
{
    return v >> 24 | (v >> 8 & 0xFF00u) | (v << 8 & 0xFF0000u) | v << 24;
}

#define HK_MAGIC 0xC33Cu /* the leading word of the files readFileMagic knows */

/*
** Classifies the file's first word (kinds in hooks.h); the file position
** is put back where it was.
*/
int16_t readFileMagic(uint16_t file, uint16_t limit, uint16_t *result)
{
    int32_t position = utFtell(file);
    *result = 0;
    int16_t kind = 32767;
    uint8_t b[2];
    utFseek(file, 0, 0); /* the first word, wherever the file stood */
    if (utRead(file, b, 2) < 2) {
        kind = -2;
    } else {
        uint16_t w = (uint16_t)(b[0] | b[1] << 8);
        uint16_t s = swap16(w);
        if (w == HK_MAGIC) {
            kind = 0;
        } else if (s == HK_MAGIC) {
            kind = 1;
        } else if (w != 0) {
            if (w <= limit) {
                kind = 2;
                *result = w;
            } else if (s <= limit) {
                kind = 3;
                *result = s;
            }
        } else {
            uint32_t l = readFirstLongWord(file);
            uint16_t low = (uint16_t)(l & 0xFFFF);
            uint16_t swappedLow = (uint16_t)(swap32(l) & 0xFFFF);
            if (l <= limit) {
                kind = 4;
                *result = low;
            } else if (swappedLow <= limit) {
                kind = 5;
                *result = swappedLow;
            } else if (low <= limit) {
                kind = 2;
                *result = low;
            }
        }
    }
    utFseek(file, position, 0);
    return kind;
}
