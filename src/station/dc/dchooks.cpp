/*
** dchooks.cpp -- host hooks and message callbacks (dchooks.h).
*/
#include "dc/dchooks.h"

#include <cstdlib>
#include <cstring>

#include "dc/dcapp.h"
#include "df/dfcomm.h"
#include "hooks/hooks.h"
#include "ls/lsload.h"
#include "platform/pltime.h"
#include "vr/vrmessage.h"

// Fills the hook table and the message callbacks with functions that pass progress, waits, status
// and questions on to whatever dcHost holds. The progress hooks share one dcProgressState, reached
// through dcApp().progressWindow: begin finds or opens it and saves the main title, the setters
// change it, and end closes it and restores a title that a percentage replaced. Cancelling travels
// the other way, as a flag that dcCheckAbort polls. A separate latch, dcLostLineShown, holds back
// warnings once the lost line has been reported.
dcHostWindow dcHost;
std::string dcSavedMainTitle;
uint32_t dcTitleChanged = 0;
uint32_t (*dcTickCount)(void) = plTickCount;
static bool dcCounterWarned = false;

static dcProgressState *dcProgress(void) { return (dcProgressState *)dcApp().progressWindow; }

/* The progress window when it exists and is a live window, else null. */
static dcProgressState *dcLiveProgress(void)
{
    dcProgressState *p = dcProgress();
    if (!p) return nullptr;
    // Without an isLive function, a pointer that is not null counts as live.
    if (dcHost.isLive && !dcHost.isLive(p)) return nullptr;
    return p;
}

static std::string dcMainTitle(void) { return dcHost.title ? dcHost.title() : std::string(); }

static void dcSetMainTitle(const char *title)
{
    if (dcHost.setTitle) dcHost.setTitle(title);
}

static void dcShow(dcProgressState *p)
{
    if (dcHost.showProgress) dcHost.showProgress(p);
}

void dcProgressClosed(void) { dcApp().progressWindow = nullptr; }

void dcProgressBegin(void)
{
    dcSavedMainTitle = dcMainTitle();
    dcTitleChanged = 0;
    dcProgressState *p = dcLiveProgress();
    if (!p) {
        p = dcHost.openProgress ? dcHost.openProgress() : nullptr;
        dcApp().progressWindow = p;
        if (!p) return;
    }
    if (dcHost.raiseProgress) dcHost.raiseProgress(p);
}

void dcProgressEnd(void)
{
    dcProgressState *p = dcProgress();
    if (p) {
        // Read before closeProgress, which destroys the window that owns p; p must not be used
        // after that call.
        uint8_t cancelled = p->cancel;
        if (dcHost.closeProgress) dcHost.closeProgress(p);
        dcApp().progressWindow = nullptr;
        if (cancelled == 1) hkStatusText(DC_USER_CANCEL_TEXT);
    }
    if (dcTitleChanged) dcSetMainTitle(dcSavedMainTitle.c_str());
}

void dcProgressText(const char *text)
{
    dcProgressState *p = dcLiveProgress();
    if (!p) return;
    dcProgressSetText(*p, text);
    dcShow(p);
}

void dcProgressDone(void) { /* the window's done step does nothing */ }

void dcSetProgressRange(uint32_t range)
{
    if (dcProgressState *p = dcLiveProgress()) p->meter.range = range;
}

void dcSetProgressStep(uint16_t step)
{
    if (dcProgressState *p = dcLiveProgress()) p->meter.step = step;
}

void dcSetProgressPos(uint32_t pos)
{
    dcProgressState *p = dcLiveProgress();
    if (!p) return;
    bool redraw = pos == 0xFFFFFFFFu;
    // 0xFFFFFFFF asks for a refresh at the present percentage: 40 % of a range of 250 becomes
    // position 100. The meter may then see no move, so the redraw flag is what still lets the
    // title be updated.
    if (redraw) pos = (uint32_t)((uint64_t)p->meter.percent * p->meter.range / 100);
    bool redrew = dcProgressSetPos(*p, pos);
    if (redrew || pos == 0) dcShow(p);
    if (!redrew && !redraw) return;
    bool minimised = dcHost.isMinimised && dcHost.isMinimised();
    if (minimised) {
        char title[UT_TEXT_SIZE];
        utSnprintf(title, sizeof title, "%u%% %s", (unsigned)dcProgressPercent(*p), p->text.c_str());
        dcSetMainTitle(title);
        dcTitleChanged = 1;
    } else if (dcTitleChanged) {
        dcSetMainTitle(dcSavedMainTitle.c_str());
        dcTitleChanged = 0;
    }
}

bool dcCheckAbort(void)
{
    // The event goes first so that a waiting Cancel can count in this same poll; the pointer is
    // fetched afterwards because the event may close the window.
    if (dcHost.processOneEvent) dcHost.processOneEvent();
    dcProgressState *p = dcProgress();
    return p && p->cancel;
}

void dcBeginWait(void)
{
    if (dcHost.beginWait) dcHost.beginWait();
}

void dcEndWait(void)
{
    if (dcHost.endWait) dcHost.endWait();
}

void dcStatusText(const char *text)
{
    if (dcHost.statusText) dcHost.statusText(text);
}

void dcDelayMsPerf(uint32_t ms)
{
    if (!plHasHighResCounter()) utExit("DC0500:  Hi-Resolution counter not supported.");
    // Multiplying before dividing keeps short delays exact: 5 ms at 10000000 counts a second is
    // 50000 counts.
    int64_t target = plCounter() + plCounterFrequency() * (int64_t)ms / 1000;
    while (plCounter() < target) {
    }
}

void dcDelayUsPerf(uint32_t us)
{
    if (!plHasHighResCounter()) utExit("DC0501:  Hi-Resolution counter not supported.");
    int64_t target = plCounter() + plCounterFrequency() * (int64_t)us / 1000000;
    while (plCounter() < target) {
    }
}

void dcDelayMsTick(uint32_t ms)
{
    uint32_t start = dcTickCount();
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 it is
    // 32.
    while ((uint32_t)(dcTickCount() - start) < ms) {
    }
}

void dcDelayUsTick(uint32_t us)
{
    // Ticks are whole milliseconds, so 500 us would divide to 0 and not wait at all; the floor
    // makes it 2 ticks.
    if (us < 2000) us = 2000;
    dcDelayMsTick(us / 1000);
}

void dcRegisterEngineCallbacks(bool hasCounter)
{
    hkInstallStatusHooks(dcProgressBegin, dcProgressEnd, dcProgressText, dcProgressDone,
                         dcSetProgressRange, dcSetProgressPos, dcSetProgressStep, dcCheckAbort);
    if (hasCounter) {
        hkInstallTimerHooks(dcBeginWait, dcEndWait, dcStatusText, dcDelayMsPerf, dcDelayUsPerf);
        return;
    }
    if (!dcCounterWarned) {
        dcCounterWarned = true;
        utWarning("%s", DC_NO_COUNTER_TEXT);
    }
    hkInstallTimerHooks(dcBeginWait, dcEndWait, dcStatusText, dcDelayMsTick, dcDelayUsTick);
}

static bool dcLostLineShown; /* the engine's report of the gone line was shown in this operation */

void RegisterEngineCallbacks(void)
{
    dcLostLineShown = false; /* a program that starts has told nothing yet */
    dcRegisterEngineCallbacks(plHasHighResCounter());
}

void dcQuietAfterLostLine(bool quiet) { dcLostLineShown = quiet; }
// Both must hold, so the quiet ends by itself as soon as dfComLost() answers false, even with the
// latch still set.
bool dcLostLineQuiet(void) { return dcLostLineShown && dfComLost(); }

// Only warnings are held back, and only while the line is lost. Those before the lost-line text
// are shown; that text is shown once and sets the latch, and later warnings return early. Other
// message types get through.
void dcMessageBox(const char *text, utMessageType type)
{
    if (type == utMessageWarning && text && dfComLost()) {
        const char *lost = dfLineLostText();
        if (lost[0] != 0 && strcmp(text, lost) == 0) {
            if (dcLostLineShown) return; /* told once */
            dcLostLineShown = true;
        } else if (dcLostLineShown) {
            return;
        }
    }
    if (dcHost.messageBox) dcHost.messageBox(text, type);
}

void dcExitProcess(void) { exit(DC_EXIT_STATUS); }

bool dcMessageYesNo(const char *text) { return dcHost.yesNo && dcHost.yesNo(text); }

bool dcMessageOKCancel(const char *text) { return dcHost.okCancel && dcHost.okCancel(text); }

// The text must match VR_TEXT_FATAL exactly. Whatever passes goes on through dcMessageBox, so the
// lost-line rule applies here too.
void dcFilterMessageBox(const char *text, utMessageType type)
{
    if (dcBuildingTechFile && type == utMessageWarning && text &&
        strcmp(text, VR_TEXT_FATAL) == 0)
        return;
    dcMessageBox(text, type);
}

void dcInstallMessageCallbacks(void)
{
    utSetMessageCallback(dcMessageBox);
    utSetExitCallback(dcExitProcess);
    utSetMessageYesNoCallback(dcMessageYesNo);
    utSetMessageOKCancelCallback(dcMessageOKCancel);
}
