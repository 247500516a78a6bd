/*
** qtviews.h -- the two views the frame shows, one at a time: the start
** view (the start-screen picture, centred at 80 % by 50 % of the view)
** while no design is open, and the programming view while one is.
**
** The programming view is the session controller of the open design.
*/
#ifndef APP_GUI_QTVIEWS_H
#define APP_GUI_QTVIEWS_H

#include <QImage>
#include <QLabel>
#include <QRect>
#include <QScrollArea>
#include <QTimer>
#include <QWidget>
#include <string>
#include <vector>

#include "dc/dccommands.h"
#include "gui/qtframe.h"
#include "dc/dcmeter.h"
#include "dc/dcscreenlog.h"
#include "dc/dcsession.h"
#include "dc/dcviewlayout.h"
#include "gui/qtcontrols.h"
#include "gui/qtprogress.h"

/* Messages of the application and the sessions to the programming view. */
enum {
    DC_MSG_READY_TO_PROGRAM = 0x464, /* open the session */
    DC_MSG_SOCKET_SELECTED = 0x465,  /* a socket was clicked */
    DC_MSG_CLOSE_SESSION = 0x466,    /* close the session */
    DC_MSG_NOT_READY = 0x468,        /* programmers not ready */
    DC_MSG_ENABLE = 0x469,           /* enable the commands */
    DC_MSG_DISABLE = 0x46a           /* disable them */
};

class CdcStView : public QWidget {
    Q_OBJECT
public:
    explicit CdcStView(QWidget *parent = nullptr);
    /* The start-screen picture (432 x 240), drawn by the program itself. */
    static const QImage &Picture(void);
    /* Where the last paint put the picture. */
    QRect LastPictureRect(void) const { return m_drawn; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRect m_drawn; /* the picture's rectangle at the last paint */
};

/*
** The programming view: one panel pair per programmer (a lamp column over
** a caption), the four information groups of the selected socket, the
** device and the yield, the screen log, the completion meter and the
** failure-reason field.  It is the session controller too: it derives
** from CdcSession, overrides its slots so that the engine's progress,
** questions, texts and results reach the screen, and is the session's
** view (dcView).  It owns the command state its commands run through.
*/
#define DC_YIELD_LINE 25 /* characters of one yield line */

class CdcView : public QScrollArea, public CdcSession, public dcView {
    Q_OBJECT
public:
    /* mode: 1 when the programmers were disconnected by the user, else 0. */
    CdcView(int mode, const QString &title, QWidget *parent = nullptr);
    ~CdcView() override;
    /* The view's end (status file, timers); once, before the next view is made. */
    void CloseView(void);

    int Mode(void) const { return m_mode; }
    QString Title(void) const { return m_title; }
    CdcSession &Session(void) { return *this; }
    dcCommandState &Commands(void) { return m_commands; }
    dcScreenLog &ScreenLog(void) { return m_screen; }

    /*
    ** View messages (0x464-0x46a; for 0x465 wParam is the programmer and
    ** lParam the socket index, from 0).  OnViewMessage handles one at once
    ** and is true when the view knows it; PostViewMessage handles it from
    ** the event loop.
    */
    bool OnViewMessage(unsigned message, uintptr_t wParam = 0, uintptr_t lParam = 0);
    void PostViewMessage(unsigned message, uintptr_t wParam = 0, uintptr_t lParam = 0);
    /* The messages taken, in order. */
    const std::vector<unsigned> &Messages(void) const { return m_messages; }

    /* The session's slots as the view shows them. */
    void SetProgressRange(uint32_t range) override;
    void SetProgressPos(uint32_t pos) override;
    void SetProgressStep(uint32_t step) override;
    int32_t GetProgressRange(void) override;
    int32_t GetProgressPos(void) override;
    int32_t GetProgressPercent(void) override;
    int32_t GetProgressStep(void) override;
    bool IsCancelled(void) override;
    int32_t ShowMessage(const char *text, int32_t kind) override;
    int16_t SkipToOpen(bool fromLink, bool singleLink) override;
    int16_t SkipToProgram(bool fromLink, bool singleLink) override;
    int16_t ProgramFromLink(bool singleLink) override;
    int16_t DumpLinkInfo(void) override;
    int16_t DumpJtagInfo(int32_t pad) override;
    int16_t LogVpp(bool wholeDevice, bool singleLink) override;
    int16_t GenPulses(void) override;
    int16_t GenLinkPulse(bool pause) override;
    void ShowPartTotals(void) override;
    bool CheckProgrammers(void) override;
    void AddLogText(const char *text, bool endLine) override; /* the session's and the view interface's */
    void SetStatusText(const char *text) override;
    void ShowSocketInfo(void) override;
    int32_t EndStep(void) override;
    void UpdateSocketDisplay(bool showInUse, bool showAll, bool markEmpty) override;
    void UpdateSocketDisplayAndProgrammer(bool showInUse, bool showAll, bool markEmpty) override;
    void ReportOperationResult(std::string *buffer) override;
    int32_t BeginStep(void) override;
    void LogDeviceResult(uint32_t prog, uint32_t dut, SocketRecord *record) override;
    void RefreshSockets(void) override;
    void NotifyOperationEnd(void) override;

    /* The view interface. */
    void ShowStatus(const char *text) override;
    void ShowSockets(void) override;
    void StepTimer(bool running) override;
    int32_t Prompt(const char *text, int32_t kind) override;

    /* The controls (tests and the command handlers). */
    CdcSocketButton *LampColumn(int k) const { return k >= 0 && k < DC_VIEW_PANELS ? m_lamps[k] : nullptr; }
    CdcSocketLabel *PanelCaption(int k) const { return k >= 0 && k < DC_VIEW_PANELS ? m_captions[k] : nullptr; }
    CdcGroupPanel *SocketInfoGroup(void) const { return m_SSIGp; }
    CdcGroupPanel *SignatureGroup(void) const { return m_DSSIGp; }
    CdcGroupPanel *DeviceGroup(void) const { return m_DIGp; }
    CdcGroupPanel *YieldGroup(void) const { return m_PYGp; }
    CdcTranStatus *ScreenLogEdit(void) const { return m_tranStatus; }
    CdcMeter *CompletionMeter(void) const { return m_percent; }
    CdcReasonBox *ReasonBox(void) const { return m_RMAbtn; }
    QWidget *Canvas(void) const { return m_canvas; }
    const dcViewRect &Extent(void) const { return m_extent; }
    int LineHeight(void) const { return m_lineHeight; }
    int CharWidth(void) const { return m_charWidth; }

    /*
    ** The view's two timers: the step timer blinks the passed sockets
    ** during the long steps; the selection timer blinks a newly selected
    ** socket ten times, 200 ms apart.  A tick of each (tests step them).
    */
    QTimer &StepTimerOf(void) { return m_stepTimer; }
    QTimer &SelectionTimer(void) { return m_blinkTimer; }
    void OnStepTimer(void);
    void OnSelectionBlink(void);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    /* The two 25-character yield lines inside the third design line. */
    char *YieldLine(int i);
    void CreateControls(void);
    /* Every control placed for the canvas's size (never less than the extent): the groups and bars take
       the width, the screen log the height. */
    void LayoutControls(void);
    /* The extent widened (never narrowed) until every group row's text fits its row. */
    void FitLabels(void);
    void ShowLabels(void);
    void StatusBarText(const char *text);
    void RepaintPanels(void);
    void OnReadyToProgram(void);
    void OnSocketSelected(uint32_t programmer, uint32_t socket);
    void ToggleSelectedSocket(void);
    void OnCloseSession(void);
    void OnNotReady(void);
    void NoteCalibration(void);
    /* The link-name prompt: true once a name the engine takes is the current link; false refused. */
    bool AskLinkName(bool singleLink);
    /* Pulse Details with the groups shown: true on OK. */
    bool AskPulseDetails(bool high, bool low, bool count);

    int m_mode;
    QString m_title;
    int m_lineHeight = 0;             /* the frame's line height */
    int m_charWidth = 0;              /* its char width */
    dcViewRect m_extent;              /* the least size of the view's canvas: from the font, widened to the rows' texts */
    dcCommandState m_commands;        /* the view's command groups and times */
    dcScreenLog m_screen;             /* the screen log's lines and status file */
    dcMeterState m_meterState;        /* the completion meter */
    std::string m_strLinkName;        /* the link name last typed */
    std::vector<unsigned> m_messages; /* view messages taken */
    QTimer m_stepTimer;               /* timer 1: blinks the passed sockets */
    QTimer m_blinkTimer;              /* blinks the selected socket */
    int m_blinksLeft = 0;             /* toggles still to come */
    bool m_closed = false;            /* CloseView ran */

    QWidget *m_canvas = nullptr;      /* the scrolled area holding the controls */
    CdcBar *m_upperbar = nullptr;
    CdcBar *m_lowerbar = nullptr;
    CdcSocketButton *m_lamps[DC_VIEW_PANELS] = {};   /* lamp column of each panel */
    CdcSocketLabel *m_captions[DC_VIEW_PANELS] = {}; /* caption of each panel */
    CdcGroupPanel *m_SSIGp = nullptr;  /* Selected Socket Info */
    CdcGroupPanel *m_DSSIGp = nullptr; /* Device Silicon Signature Info */
    CdcGroupPanel *m_DIGp = nullptr;   /* Device Info */
    CdcGroupPanel *m_PYGp = nullptr;   /* Programmer Yield */
    CdcTranStatus *m_tranStatus = nullptr;
    CdcLabel *m_Completion = nullptr;
    CdcMeter *m_percent = nullptr;
    CdcReasonBox *m_RMAbtn = nullptr;
};

#endif /* APP_GUI_QTVIEWS_H */
