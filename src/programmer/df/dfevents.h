/*
** dfevents.h -- how the engine tells the application where an operation
** stands: the status report, the cancel query and the progress meter,
** through nine engine-wide callback slots the application fills.
**
** One multiplexed event callback, when filled, takes every call; else each
** wrapper uses its own slot; with neither a wrapper warns "DFxxxx:  Function
** pointer is not set." and gives a neutral answer (false, nothing, -1).
**
** Status words (written into Info.UpdateCommand before event 1 is sent):
** the high 16 bits the kind, the low 16 bits the step number.  The
** application tells question, begin and end apart by them.
*/
#ifndef DF_DFEVENTS_H
#define DF_DFEVENTS_H

#include <cstdint>

#define DF_STATUS_QUESTION 0x10000000u /* question of step nn; the answer is the result */
#define DF_STATUS_BEGIN 0x20000000u    /* step nn begins */
#define DF_STATUS_END 0x30000000u      /* step nn ends */
#define DF_STATUS_RESULTS 0u           /* the socket results changed */

/* Event numbers through the multiplexed callback. */
#define DF_EVENT_STATUS 1u       /* status report; the word is in Info.UpdateCommand */
#define DF_EVENT_CANCEL 2u       /* cancel query */
#define DF_EVENT_SET_RANGE 3u    /* progress range */
#define DF_EVENT_SET_POS 4u      /* progress position */
#define DF_EVENT_SET_STEP 5u     /* progress step */
#define DF_EVENT_GET_RANGE 6u
#define DF_EVENT_GET_POS 7u
#define DF_EVENT_GET_PERCENT 8u
#define DF_EVENT_GET_STEP 9u

/*
** Step numbers (the low half of a status word) and the text the
** application shows for each; 0x1d and 0x29 are not assigned, and 0x06 and
** 0x13 are questions only.
*/
struct dfStepRow {
    uint8_t step;     /* nn */
    const char *text; /* what the application shows */
};
extern const dfStepRow dfStepTable[];
extern const uint8_t dfStepCount;
/* The text of a step, "" for a number not assigned. */
const char *dfStepText(uint8_t step);

/* Callback forms. */
typedef uint32_t (*dfEventFunc)(uint32_t event, uint32_t arg);
typedef bool (*dfCancelFunc)(void);
typedef void (*dfSetFunc)(uint32_t n);
typedef uint32_t (*dfGetFunc)(void);

void dfSetEventCallback(dfEventFunc fn);
void dfSetCallbacks(dfCancelFunc cancel, dfSetFunc setRange, dfSetFunc setPosition, dfSetFunc setStep,
                    dfGetFunc getRange, dfGetFunc getPosition, dfGetFunc getPercent, dfGetFunc getStep);
void dfClearCallbacks(void);

/*
** dfReportStatus writes code into Info.UpdateCommand of the current Info
** and sends event 1, returning its result; with no event callback it warns
** and answers 0 (no, stop), since no step may go on unasked.
** dfNotifyResults reports 0.
**
** After the operator's Stop (dfStopInOperation) the application hears
** the end of each step that had begun when the Stop was seen, and no
** more: no later step begins for it, no question is asked, and no
** change of the results reaches it until the Stop's own verdicts are
** given (dfStopVerdictsGiven), so that nothing the Stop ended is judged.
** dfBeginStepEvents: a device operation begins, no step of it open.
*/
uint32_t dfReportStatus(uint32_t code);
uint32_t dfNotifyResults(void);
void dfBeginStepEvents(void);

bool dfCheckCancel(void);
/* The cancel query asked only where the application gave one: a wait asks it without a warning when none is set. */
bool dfStopRequested(void);
void dfSetProgressRange(uint32_t n);
void dfSetProgress(uint32_t n);
void dfSetProgressStep(uint32_t n);
uint32_t dfGetProgressRange(void);
uint32_t dfGetProgress(void);
uint32_t dfGetProgressPercent(void);
uint32_t dfGetProgressStep(void);

#endif /* DF_DFEVENTS_H */
