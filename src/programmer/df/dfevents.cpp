/*
** dfevents.cpp -- engine events and host callbacks (dfevents.h).
*/
#include "df/dfevents.h"

#include <vector>

#include "dd/ddrutil.h"
#include "df/dfchain.h"
#include "df/dfcomm.h"
#include "df/dfflow.h"
#include "df/dfrecords.h"

const dfStepRow dfStepTable[] = {
    {0x01, "Finding programmers"},
    {0x02, "Calibrating"},
    {0x03, "Initializing sequencer"},
    {0x04, "Detecting COM port"},
    {0x05, "Performing programmer diagnostics"},
    {0x06, ""},
    {0x07, "Performing continuity check"},
    {0x08, "Performing shift register check"},
    {0x09, "Performing control register check"},
    {0x0a, "Performing blank check"},
    {0x0b, "Initializing device"},
    {0x0c, "Pre-programming silicon signature"},
    {0x0d, "Post-programming silicon signature"},
    {0x0e, "Programming"},
    {0x0f, "Reading silicon signature"},
    {0x10, "Performing ICC check"},
    {0x11, "Performing Icc Jtag check"},
    {0x12, "Checking devices in sockets"},
    {0x13, ""},
    {0x14, "Programming Array Security"},
    {0x15, "Programming JTAG Security"},
    {0x16, "Performing ATVG check"},
    {0x17, "Updating firmware"},
    {0x18, "Verifying Device"},
    {0x19, "Performing Skip To Open"},
    {0x1a, "Performing Skip To Program"},
    {0x1b, "Programming From Link"},
    {0x1c, "Programming Single Link"},
    {0x1e, "Dumping Link Info"},
    {0x1f, "Analysing Testing Only Check Results"},
    {0x20, "Updating programmer algorithm"},
    {0x21, "Initializing programmer"},
    {0x22, "Validating device"},
    {0x23, "Programming flexibility bits"},
    {0x24, "Verifying flex bits"},
    {0x25, "Verifying JTAG Security"},
    {0x26, "Fast Verifying Device"},
    {0x27, "Performing adapter diagnostics"},
    {0x28, "Updating firmware boot block"},
    {0x2a, "Dumping Icc Jtag Info"},
    {0x2b, "Applying pulse(s)"},
    {0x2c, "Misc check"},
    {0x2d, "Performing continuity Vpp check"},
    {0x2e, "Tuning"},
    {0x2f, "Validating device"},
};
const uint8_t dfStepCount = sizeof dfStepTable / sizeof *dfStepTable;

const char *dfStepText(uint8_t step)
{
    for (uint8_t i = 0; i < dfStepCount; i++)
        if (dfStepTable[i].step == step) return dfStepTable[i].text;
    return "";
}

/* The nine slots, empty at start. */
static dfEventFunc dfEventSlot;
static dfCancelFunc dfCancelSlot;
static dfSetFunc dfSetRangeSlot, dfSetPositionSlot, dfSetStepSlot;
static dfGetFunc dfGetRangeSlot, dfGetPositionSlot, dfGetPercentSlot, dfGetStepSlot;

void dfSetEventCallback(dfEventFunc fn) { dfEventSlot = fn; }

void dfSetCallbacks(dfCancelFunc cancel, dfSetFunc setRange, dfSetFunc setPosition, dfSetFunc setStep,
                    dfGetFunc getRange, dfGetFunc getPosition, dfGetFunc getPercent, dfGetFunc getStep)
{
    dfCancelSlot = cancel;
    dfSetRangeSlot = setRange;
    dfSetPositionSlot = setPosition;
    dfSetStepSlot = setStep;
    dfGetRangeSlot = getRange;
    dfGetPositionSlot = getPosition;
    dfGetPercentSlot = getPercent;
    dfGetStepSlot = getStep;
}

void dfClearCallbacks(void)
{
    dfEventSlot = nullptr;
    dfSetCallbacks(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
}

static void dfNotSet(void) { utWarning("DFxxxx:  Function pointer is not set."); }

/* The line was lost in the running operation: it ends, so no step goes on and no question is asked. */
static bool dfLineLostInOperation(void) { return dfOperationActive() && dfLineLostText()[0] != 0; }

/* The operation ends: its line is gone, or the operator's Stop ended its exchanges. */
static bool dfOperationEnding(void) { return dfLineLostInOperation() || dfStopEndedExchanges(); }

/* The steps whose begin the application heard and whose end it has not, innermost last. */
static std::vector<uint32_t> dfOpenSteps;

void dfBeginStepEvents(void) { dfOpenSteps.clear(); }

/* Whether the application hears an event after the operator's Stop; an end heard closes its step. */
static bool dfHeardAfterStop(uint32_t code)
{
    uint32_t kind = code & 0xF0000000u, step = code & 0xFFFFu;
    if (kind == DF_STATUS_BEGIN) {
        dfStopNewExchanges();
        return false;
    }
    if (kind == DF_STATUS_QUESTION) return false;
    if (kind == DF_STATUS_END) {
        /* the step the Stop was seen in has ended: nothing further goes out */
        dfStopNewExchanges();
        for (size_t i = dfOpenSteps.size(); i-- > 0;)
            if (dfOpenSteps[i] == step) {
                dfOpenSteps.erase(dfOpenSteps.begin() + (long)i);
                return true;
            }
        return false;
    }
    return code != DF_STATUS_RESULTS || dfStopVerdictsGiven();
}

uint32_t dfReportStatus(uint32_t code)
{
    uint32_t info = dfCurrentInfo();
    uint32_t kind = code & 0xF0000000u;
    if (dfStopInOperation()) {
        if (!dfHeardAfterStop(code)) return 0;
    } else if (kind == DF_STATUS_BEGIN) {
        dfOpenSteps.push_back(code & 0xFFFFu);
    } else if (kind == DF_STATUS_END && !dfOpenSteps.empty() && dfOpenSteps.back() == (code & 0xFFFFu)) {
        dfOpenSteps.pop_back();
    }
    bool ending = dfOperationEnding();
    if (ending && (code & 0xF0000000u) == DF_STATUS_QUESTION) return 0;
    /* a step that judged every socket of the gang gives a retired programmer's sockets their reason back */
    if ((code & 0xF0000000u) == DF_STATUS_END) dfKeepRetiredVerdicts();
    if (info != DF_NONE) dfInfo_UpdateCommand[info] = code;
    if (!dfEventSlot) {
        dfNotSet();
        return 0;
    }
    uint32_t answer = dfEventSlot(DF_EVENT_STATUS, 0);
    /* a step that begins after the operator's Stop talks no more (asked here, so a Stop pressed before the
       step is seen before its first exchange) */
    if ((code & 0xF0000000u) == DF_STATUS_BEGIN && dfOperationActive()) {
        if (!dfStopSeen() && dfStopRequested()) dfNoteStop();
        dfStopNewExchanges();
    }
    return ending && (code & 0xF0000000u) == DF_STATUS_END ? 0 : answer;
}

uint32_t dfNotifyResults(void) { return dfReportStatus(DF_STATUS_RESULTS); }

bool dfCheckCancel(void)
{
    bool stop;
    if (dfEventSlot) stop = dfEventSlot(DF_EVENT_CANCEL, 0) != 0;
    else if (dfCancelSlot) stop = dfCancelSlot();
    else {
        dfNotSet();
        return false;
    }
    if (stop) dfNoteStop();
    return stop;
}

bool dfStopRequested(void)
{
    if (dfEventSlot) return dfEventSlot(DF_EVENT_CANCEL, 0) != 0;
    if (dfCancelSlot) return dfCancelSlot();
    return false;
}

/* A setter through the event slot, else its own slot. */
static void dfSet(uint32_t event, dfSetFunc slot, uint32_t n)
{
    if (dfEventSlot) dfEventSlot(event, n);
    else if (slot) slot(n);
    else dfNotSet();
}

static uint32_t dfGet(uint32_t event, dfGetFunc slot)
{
    if (dfEventSlot) return dfEventSlot(event, 0);
    if (slot) return slot();
    dfNotSet();
    return 0xFFFFFFFFu;
}

void dfSetProgressRange(uint32_t n) { dfSet(DF_EVENT_SET_RANGE, dfSetRangeSlot, n); }
void dfSetProgress(uint32_t n) { dfSet(DF_EVENT_SET_POS, dfSetPositionSlot, n); }
void dfSetProgressStep(uint32_t n) { dfSet(DF_EVENT_SET_STEP, dfSetStepSlot, n); }
uint32_t dfGetProgressRange(void) { return dfGet(DF_EVENT_GET_RANGE, dfGetRangeSlot); }
uint32_t dfGetProgress(void) { return dfGet(DF_EVENT_GET_POS, dfGetPositionSlot); }
uint32_t dfGetProgressPercent(void) { return dfGet(DF_EVENT_GET_PERCENT, dfGetPercentSlot); }
uint32_t dfGetProgressStep(void) { return dfGet(DF_EVENT_GET_STEP, dfGetStepSlot); }
