/*
** hooks.h -- the host hook table and a few small text and file tests.
**
** Long operations report progress, show status, mark busy periods, poll for
** a user cancel and wait only through the 13 slots of hkHookTable, which the
** host fills at start with hkInstallStatusHooks and hkInstallTimerHooks.  An
** empty slot does nothing (a delay with an empty slot does not wait), so the
** modules run unchanged without a user interface.  The abort poll raises the
** process-wide stop flag utAbortFlag, which long loops test.
*/
#ifndef HOOKS_HOOKS_H
#define HOOKS_HOOKS_H

#include <cstdint>

typedef void (*hkVoidFunc)(void);
typedef void (*hkTextFunc)(const char *text);
typedef void (*hkU32Func)(uint32_t value);
typedef void (*hkU16Func)(uint16_t value);
typedef bool (*hkBoolFunc)(void);

/* Slot order is the installers' argument order. */
struct hkHooks {
    hkVoidFunc progressBegin;  /* 0: open or raise the progress window */
    hkVoidFunc progressEnd;    /* 1: close it */
    hkTextFunc progressText;   /* 2: its message line */
    hkVoidFunc progressDone;   /* 3: a phase has finished (before the end call) */
    hkU32Func setProgressRange;/* 4: full scale of the meter */
    hkU32Func setProgressPos;  /* 5: meter position; 4294967295 redraws in place */
    hkU16Func setProgressStep; /* 6: smallest change that redraws the meter */
    hkBoolFunc checkAbort;     /* 7: did the user ask to stop? */
    hkVoidFunc beginWait;      /* 8: start of a busy period */
    hkVoidFunc endWait;        /* 9: end of the busy period */
    hkTextFunc statusText;     /* 10: the main window's status line */
    hkU32Func delayMs;         /* 11: wait at least that many milliseconds */
    hkU32Func delayUs;         /* 12: wait at least that many microseconds */
};

extern hkHooks hkHookTable;
extern uint16_t utAbortFlag;   /* 1 once a stop was asked for; modules clear it */

void hkInstallStatusHooks(hkVoidFunc progressBegin, hkVoidFunc progressEnd,
                          hkTextFunc progressText, hkVoidFunc progressDone,
                          hkU32Func setProgressRange, hkU32Func setProgressPos,
                          hkU16Func setProgressStep, hkBoolFunc checkAbort);
void hkInstallTimerHooks(hkVoidFunc beginWait, hkVoidFunc endWait, hkTextFunc statusText,
                         hkU32Func delayMs, hkU32Func delayUs);

/*
** The delays of a host without a user interface (tests, build tools): the
** platform's waits go into the two delay slots, the other slots stay
** as they are.  Without a high-resolution counter the waits run on the
** tick count, and the warning "There is no High-Resolution counter on this
** system.\nThis will cause the programming time to be much slower." is
** given once per process.
*/
void hkInstallHostDelays(void);

/*
** The host's length of a wait.  hkWaitLength(ms) is how long a wait of ms
** lasts on this host: ms itself, unless the host installed its own measure
** with hkInstallWaitLength (a test host shortens the programmers' long
** settling times, as its delay hook does; null puts ms back).  A wait the
** engine makes of many short delays, asking for Stop between them, asks
** for its whole length here once and then delays in pieces, so that it
** lasts what one delay of ms would last on the host.
*/
typedef uint32_t (*hkLengthFunc)(uint32_t ms);
void hkInstallWaitLength(hkLengthFunc length);
uint32_t hkWaitLength(uint32_t ms);

void hkProgressBegin(void);
void hkProgressEnd(void);
void hkProgressText(const char *text);
void hkProgressDone(void);
void hkSetProgressRange(uint32_t range);
void hkSetProgressPos(uint32_t pos);
void hkSetProgressStep(uint16_t step);
bool hkCheckAbort(void);
void hkBeginWait(void);
void hkEndWait(void);
void hkStatusText(const char *text);
void hkDelayMs(uint32_t ms);
void hkDelayUs(uint32_t us);
uint32_t hkGetProgressRange(void);
uint32_t hkGetProgressPos(void);

/*
** Text and file tests.  readFileMagic kinds: 0 the word is 0xC33C, 1 it is
** 0xC33C byte-swapped, 2/3 a 16-bit count (plain/swapped) within the limit,
** 4/5 a 32-bit count (plain/swapped) within the limit, -2 fewer than two
** bytes, 32767 anything else.  The file position is unchanged.
*/
bool wildcardMatch(const char *pattern, const char *text, bool ignoreCase);
int8_t prefixCmp(const char *a, const char *b);
bool isIntegerText(const char *text);
bool isNumberText(const char *text);
void swapWords(void *address, uint16_t count);
int16_t readFileMagic(uint16_t file, uint16_t limit, uint16_t *result);
uint32_t readFirstLongWord(uint16_t file);

#endif /* HOOKS_HOOKS_H */
