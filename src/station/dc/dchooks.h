/*
** dchooks.h -- the application's host hooks and message callbacks.
**
** Everything below the application reports progress, shows messages, asks
** and waits through the utility layer's callbacks and the 13 slots of the
** hook table; this module fills them.  The windows themselves are the Qt
** layer's: it hands this module the few things the hooks need of them
** through dcHost (a test fills it with its own functions), and the hooks
** keep the rules: one progress window shared by nested phases, a new
** message line clearing a cancel, the percentage in a minimised window's
** title, one waiting event processed per abort poll, and busy waits.
**
** The progress window is the application record's progressWindow, a
** dcProgressState (dcmeter.h) owned by the window that shows it.
*/
#ifndef DC_DCHOOKS_H
#define DC_DCHOOKS_H

#include <cstdint>
#include <functional>
#include <string>

#include "dc/dcmeter.h"
#include "dd/ddrutil.h"

/*
** What the hooks need of the windows.  An empty function does nothing
** (answers false, an empty title); openProgress answers null when the
** window could not be made.
*/
struct dcHostWindow {
    std::function<dcProgressState *(void)> openProgress;     /* a new modeless progress window */
    std::function<bool(dcProgressState *)> isLive;           /* the window still exists */
    std::function<void(dcProgressState *)> raiseProgress;    /* bring it to the top */
    std::function<void(dcProgressState *)> closeProgress;    /* destroy it (it clears the pointer) */
    std::function<void(dcProgressState *)> showProgress;     /* repaint its text and meter */
    std::function<void(void)> processOneEvent;               /* take one waiting event, if any */
    std::function<void(const char *)> statusText;            /* first pane of the status bar, at once */
    std::function<bool(void)> isMinimised;                   /* the main window is minimised */
    std::function<std::string(void)> title;                  /* the main window's title */
    std::function<void(const char *)> setTitle;
    std::function<void(void)> beginWait;                     /* wait cursor and mouse capture */
    std::function<void(void)> endWait;
    std::function<void(const char *, utMessageType)> messageBox; /* modal box with OK */
    std::function<bool(const char *)> yesNo;                 /* true on Yes */
    std::function<bool(const char *)> okCancel;              /* true on OK */
    /* The programming view's message box (text, kind 1000-1005): 1 for OK or Yes, else 0; where it is not
       set the view's boxes go through messageBox, yesNo and okCancel. */
    std::function<int32_t(const char *, int32_t)> viewBox;
    /* The programming view's dialogs; where one is not set the view opens its window. */
    std::function<bool(std::string &name)> linkName;          /* Link Name: true on OK with the name */
    std::function<bool(int32_t &pad)> iccJtagPad;             /* Icc Jtag Pad: true on OK with the pad */
    std::function<bool(bool high, bool low, bool count)> pulseDetails; /* Pulse Details of the groups: true on OK */
    /* A file dialog (open, filter "text|patterns|...", initial name, default extension):
       the chosen file's full path, empty on Cancel. */
    std::function<std::string(bool, const char *, const char *, const char *)> promptFile;
    std::function<bool(int)> runDialog;                      /* a station dialog by template id, modal; true on OK */
    /* The help file (path) opened at the section of the keyword ("" its first page). */
    std::function<void(const std::string &, const std::string &)> openHelp;
};
extern dcHostWindow dcHost;

/* The main window's title while the progress window is open, and whether
   a percentage has replaced it. */
extern std::string dcSavedMainTitle;
extern uint32_t dcTitleChanged;

/*
** Installation.  RegisterEngineCallbacks fills the hook table; without a
** high-resolution counter (hasCounter false) it warns once per process
** (DC_NO_COUNTER_TEXT) and installs the tick-count delays.
** dcInstallMessageCallbacks sets the four message callbacks.
*/
#define DC_NO_COUNTER_TEXT \
    "There is no High-Resolution counter on this system.\nThis will cause the programming time to be much slower."
#define DC_USER_CANCEL_TEXT "User Cancel - Process stopped" /* status after a cancelled progress */
void RegisterEngineCallbacks(void);
void dcRegisterEngineCallbacks(bool hasCounter);
void dcInstallMessageCallbacks(void);

/*
** Once the engine has shown that the line to the programmers is gone, its
** later warnings in the same operation follow from that (a read that did
** not arrive, a programmer that does not answer): they are logged, not
** shown, until the operation's end says dcQuietAfterLostLine(false).
*/
void dcQuietAfterLostLine(bool quiet);
bool dcLostLineQuiet(void);

/* The hooks (slots 0 to 12 of the hook table). */
void dcProgressBegin(void);
void dcProgressEnd(void);
void dcProgressText(const char *text);
void dcProgressDone(void);
void dcSetProgressRange(uint32_t range);
void dcSetProgressPos(uint32_t pos);
void dcSetProgressStep(uint16_t step);
bool dcCheckAbort(void);
void dcBeginWait(void);
void dcEndWait(void);
void dcStatusText(const char *text);
void dcDelayMsPerf(uint32_t ms);
void dcDelayUsPerf(uint32_t us);
void dcDelayMsTick(uint32_t ms);
void dcDelayUsTick(uint32_t us);

/* The tick count the tick-count delays read (milliseconds, wrapping). */
extern uint32_t (*dcTickCount)(void);

/* The progress window's clean-up: the application forgets it. */
void dcProgressClosed(void);

/*
** Message callbacks.  dcFilterMessageBox is the message box of the Build
** Tech File command: while dcBuildingTechFile is set it drops the
** verifier's warning VR_TEXT_FATAL (vrmessage.h) and shows everything else.
*/
#define DC_EXIT_STATUS 255 /* the process's status after a fatal message */
void dcMessageBox(const char *text, utMessageType type);
[[noreturn]] void dcExitProcess(void);
bool dcMessageYesNo(const char *text);
bool dcMessageOKCancel(const char *text);
void dcFilterMessageBox(const char *text, utMessageType type);

#endif /* DC_DCHOOKS_H */
