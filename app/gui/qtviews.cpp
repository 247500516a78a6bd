/*
** qtviews.cpp -- the start view and the programming view (qtviews.h).
*/
#include "gui/qtviews.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QTimer>
#include <cstring>
#include <ctime>

#include "db/dbtables.h"
#include "dc/dcframe.h"
#include "dc/dcsystem.h"
#include "dc/dchooks.h"
#include "dc/dclinkfile.h"
#include "dd/ddrutil.h"
#include "df/dfchain.h"
#include "df/dfcomm.h"
#include "df/dfdebugops.h"
#include "df/dfdo.h"
#include "df/dfevents.h"
#include "df/dfquery.h"
#include "df/dfrecords.h"
#include "dialogs/qtcommand.h"
#include "dialogs/qtconfigdlg.h"
#include "gui/qtapp.h"
#include "gui/qtframe.h"
#include "hooks/hooks.h"

CdcStView::CdcStView(QWidget *parent) : QWidget(parent) { setAutoFillBackground(false); }

const QImage &CdcStView::Picture(void)
{
    static QImage picture;
    if (picture.isNull()) {
        picture = QImage(432, 240, QImage::Format_RGB32);
        QPainter p(&picture);
        QLinearGradient sky(0, 0, 0, 240);
        sky.setColorAt(0, QColor(0, 32, 96));
        sky.setColorAt(1, QColor(0, 112, 160));
        p.fillRect(picture.rect(), sky);
        p.setPen(QColor(255, 255, 255));
        QFont big("Sans", 40, QFont::Bold);
        p.setFont(big);
        p.drawText(QRect(0, 40, 432, 100), Qt::AlignCenter, "Fennic");
        p.setFont(QFont("Sans", 10));
        p.drawText(QRect(0, 140, 432, 40), Qt::AlignCenter, "Gang programmer for one-time programmable FPGAs");
        p.setPen(QPen(QColor(255, 200, 0), 4));
        p.drawRect(picture.rect().adjusted(2, 2, -3, -3));
    }
    return picture;
}

void CdcStView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Base));
    QRect r = rect();
    dcRect target = dcStartPictureRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
    m_drawn = QRect(target.left, target.top, target.width, target.height);
    if (target.width > 0 && target.height > 0) p.drawImage(m_drawn, Picture());
}


/* ---- the programming view ---- */

#define DC_LOG_TEXT_MAX 511      /* characters of one screen-log text, line end included */
#define DC_SELECT_BLINKS 10      /* toggles of a newly selected socket */
#define DC_SELECT_BLINK_MS 200   /* between them */
#define DC_RESULT_BEEPS 3        /* sounds before the result box */
#define DC_RESULT_BEEP_MS 100    /* after each */
#define DC_INVALID_RESULT 8      /* a refused prompt: the operation did not complete */

/* The frame the view is in: its window, else the application's. */
static CdcFrame *dcViewFrame(const QWidget *view)
{
    if (CdcFrame *frame = qobject_cast<CdcFrame *>(view->window())) return frame;
    return dcTheApp() ? dcTheApp()->Frame() : nullptr;
}

/* The open document is a LOF file. */
static bool dcDocumentIsLof(void) { return dcTheApp() && dcTheApp()->Document().m_bLof != 0; }

/* A label line: the text cut to the line's size. */
static void dcSetLine(char *line, size_t size, const std::string &text) { snprintf(line, size, "%s", text.c_str()); }

CdcView::CdcView(int mode, const QString &title, QWidget *parent)
    : QScrollArea(parent), m_mode(mode), m_title(title)
{
    m_pView = this;
    qtFontMeasures(m_lineHeight, m_charWidth);
    static const char *const status[4] = {"Programmer:", "Adapter:", "Socket:", "Status:"};
    static const char *const info[5] = {"Design Checksum:", "Software Rev.:", "Date Programmed:", "File Checksum:",
                                        "Status:"};
    for (int i = 0; i < 4; i++) dcSetLine(m_szStatus[i], DC_LINE_SIZE, status[i]);
    dcSetLine(m_szStatus5, DC_LINE_SIZE, " ");
    for (int i = 0; i < 5; i++) dcSetLine(m_szInfo[i], DC_LINE_SIZE, info[i]);
    dcSetLine(m_szDesignLines[0], DC_LINE_SIZE, "Design Checksum:");
    dcSetLine(m_szDesignLines[1], DC_LINE_SIZE, "File Checksum:");
    dcSetLine(YieldLine(0), DC_YIELD_LINE, "Pass/Fail:");
    dcSetLine(YieldLine(1), DC_YIELD_LINE, " ");
    m_extent = dcViewExtent(m_lineHeight, m_charWidth, dcDebugOption() != 0 ? 2 : 0);

    m_commands.session = this;
    m_commands.screen = &m_screen;
    m_commands.statusText = [this](const char *text) { StatusBarText(text); };
    m_commands.enableButton = [this](uint32_t toolbar, uint32_t id, bool enabled) {
        CdcFrame *frame = dcViewFrame(this);
        QToolBar *bar = !frame ? nullptr
                        : toolbar == DC_TOOLBAR_MAIN ? frame->mainToolBar()
                                                     : frame->debugToolBar();
        if (!bar) return false;
        for (QAction *a : bar->actions())
            if (a->data().toInt() == (int)id) a->setEnabled(enabled);
        return true;
    };
    m_screen.showPane = [this](const std::string &text) { StatusBarText(text.c_str()); };
    m_screen.cleared = [this] {
        if (m_tranStatus) m_tranStatus->Refresh();
    };
    /* Save Log File's dialog: the proposed name, the log filter; an overwrite is confirmed by the dialog */
    m_screen.chooseFile = [](std::string &path) {
        if (!dcHost.promptFile) return false;
        std::string chosen = dcHost.promptFile(false, DC_LOG_FILTER, path.c_str(), DC_LOG_EXTENSION);
        if (chosen.empty()) return false;
        path = chosen;
        return true;
    };
    EnableControls(m_commands, false);
    if (m_mode == 1) {
        m_commands.flags[DC_GROUP_CONNECT] = true;
        m_commands.flags[DC_GROUP_STOP] = false;
    }

    CreateControls();
    ShowLabels();
    m_Completion->SetText("Completion:");

    m_stepTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_stepTimer, &QTimer::timeout, this, [this] { OnStepTimer(); });
    m_blinkTimer.setInterval(DC_SELECT_BLINK_MS);
    /* each blink tells the programmer: an error in that exchange ends the blinking, not the event loop */
    connect(&m_blinkTimer, &QTimer::timeout, this, [this] {
        if (!qtRunCommand("Selection blink", [this] { OnSelectionBlink(); })) m_blinkTimer.stop();
    });
}

/*
** The view's end: timers stopped, the screen appended to the status file
** (or cleared past its limit), the session's pointers dropped.  The view
** switch calls it before the next view is made, while the application
** still holds this view's design (Qt deletes the widget itself only at
** the next event-loop pass); the destructor calls it when no switch did.
*/
void CdcView::CloseView(void)
{
    if (m_closed) return;
    m_closed = true;
    m_stepTimer.stop();
    m_blinkTimer.stop();
    m_screen.showPane = nullptr; /* the frame may be going too: nothing to tell its status bar */
    m_screen.cleared = nullptr;
    AutoSaveLog(m_screen, true);
    for (SocketBlock *&block : m_pSocketBlock) block = nullptr;
    m_pView = nullptr;
    if (g_pCurrentSession == this) g_pCurrentSession = nullptr;
}

CdcView::~CdcView()
{
    /* nothing may leave a destructor: an error or an exit while saving ends only the save */
    try {
        UT_PROTECT([this] { CloseView(); });
    } catch (...) {
    }
}

char *CdcView::YieldLine(int i) { return m_szDesignLines[2] + i * DC_YIELD_LINE; }

void CdcView::CreateControls(void)
{
    m_canvas = new QWidget;
    /* the layout's size from the font is the least the canvas takes: a larger view stretches it */
    m_canvas->setMinimumSize(m_extent.width, m_extent.height);
    m_canvas->resize(m_extent.width, m_extent.height);
    QPalette pal = m_canvas->palette();
    pal.setColor(QPalette::Window, QColor(192, 192, 192));
    m_canvas->setPalette(pal);
    m_canvas->setAutoFillBackground(true);

    m_upperbar = new CdcBar(m_canvas);
    m_upperbar->setObjectName(QString::number(DC_VIEW_ID_UPPER_BAR));
    m_lowerbar = new CdcBar(m_canvas);
    m_lowerbar->setObjectName(QString::number(DC_VIEW_ID_LOWER_BAR));
    for (int k = 0; k < DC_VIEW_PANELS; k++) {
        m_lamps[k] = new CdcSocketButton(m_canvas);
        m_lamps[k]->setObjectName(QString::number(DC_VIEW_ID_LAMPS + k));
        m_lamps[k]->hide();
        m_lamps[k]->onSelect = [this](uint32_t programmer, uint32_t socket) {
            PostViewMessage(DC_MSG_SOCKET_SELECTED, programmer, socket);
        };
        m_pSocketBlock[k] = &m_lamps[k]->Block();
        m_captions[k] = new CdcSocketLabel(m_canvas);
        m_captions[k]->setObjectName(QString::number(DC_VIEW_ID_CAPTION + k));
        m_captions[k]->hide();
        m_captions[k]->setEnabled(false);
    }

    struct {
        CdcGroupPanel **panel;
        const char *title;
        int id;
        int rows;
    } groups[] = {
        {&m_SSIGp, "Selected Socket Info", DC_VIEW_ID_SSI, 5},
        {&m_DSSIGp, "Device Silicon Signature Info", DC_VIEW_ID_DSSI, 5},
        {&m_DIGp, "Device Info", DC_VIEW_ID_DI, 2},
        {&m_PYGp, "Programmer Yield", DC_VIEW_ID_PY, 2},
    };
    for (auto &g : groups) {
        *g.panel = new CdcGroupPanel(g.title, m_canvas);
        (*g.panel)->setObjectName(QString::number(g.id));
    }
    m_tranStatus = new CdcTranStatus(&m_screen, m_canvas);
    m_tranStatus->setObjectName(QString::number(DC_VIEW_ID_SCREEN_LOG));
    m_Completion = new CdcLabel(m_canvas);
    m_Completion->setObjectName(QString::number(DC_VIEW_ID_COMPLETION));
    m_percent = new CdcMeter(&m_meterState, m_canvas);
    m_percent->setObjectName(QString::number(DC_VIEW_ID_METER));
    m_RMAbtn = new CdcReasonBox(m_canvas);
    m_RMAbtn->setObjectName(QString::number(DC_VIEW_ID_REASON));
    m_RMAbtn->hide();
    LayoutControls();
    for (auto &g : groups) {
        (*g.panel)->CreateLabels(g.rows, g.id, m_lineHeight, m_charWidth);
        /* a row whose text needs more room than its group has widens the groups */
        for (int i = 0; i < (*g.panel)->LabelCount(); i++)
            connect((*g.panel)->Label(i), &CdcLabel::textSet, this, [this] { FitLabels(); });
    }

    setWidget(m_canvas);
    setWidgetResizable(true);
}

void CdcView::LayoutControls(void)
{
    if (!m_canvas || !m_RMAbtn) return;
    const int width = qMax(m_extent.width, m_canvas->width());
    const int extra = qMax(0, m_canvas->height() - m_extent.height);
    dcViewRect at[DC_VIEW_CONTROLS];
    dcViewLayout(m_charWidth, m_lineHeight, width, at);
    /* the screen log takes the height beyond the least; the rows below it move down with it */
    at[DC_VIEW_SCREEN_LOG].height += extra;
    for (dcViewControl c : {DC_VIEW_COMPLETION, DC_VIEW_METER, DC_VIEW_REASON}) at[c].y += extra;
    auto place = [](QWidget *w, const dcViewRect &r) {
        w->setGeometry(r.x, r.y, qMax(0, r.width), qMax(0, r.height));
    };
    place(m_upperbar, at[DC_VIEW_UPPER_BAR]);
    place(m_lowerbar, at[DC_VIEW_LOWER_BAR]);
    dcViewRect lamps[DC_VIEW_PANELS], captions[DC_VIEW_PANELS];
    dcViewPanels(at[DC_VIEW_UPPER_BAR], at[DC_VIEW_LOWER_BAR], lamps, captions);
    for (int k = 0; k < DC_VIEW_PANELS; k++) {
        place(m_lamps[k], lamps[k]);
        place(m_captions[k], captions[k]);
    }
    place(m_SSIGp, at[DC_VIEW_SSI_GROUP]);
    place(m_DSSIGp, at[DC_VIEW_DSSI_GROUP]);
    place(m_DIGp, at[DC_VIEW_DI_GROUP]);
    place(m_PYGp, at[DC_VIEW_PY_GROUP]);
    place(m_tranStatus, at[DC_VIEW_SCREEN_LOG]);
    place(m_Completion, at[DC_VIEW_COMPLETION]);
    place(m_percent, at[DC_VIEW_METER]);
    place(m_RMAbtn, at[DC_VIEW_REASON]);
}

void CdcView::FitLabels(void)
{
    if (!m_canvas) return;
    int need = 0;
    for (CdcGroupPanel *g : {m_SSIGp, m_DSSIGp, m_DIGp, m_PYGp}) need = qMax(need, g->FittingWidth());
    /* the narrower group of a row is (W - 5) / 2 char widths of a view W char widths wide */
    const int cx = qMax(1, m_charWidth);
    const int width = (2 * ((need + cx - 1) / cx) + 6) * cx;
    if (width <= m_extent.width) return;
    m_extent.width = width;
    m_canvas->setMinimumWidth(width);
    if (m_canvas->width() < width) m_canvas->resize(width, m_canvas->height()); /* lays the controls out */
    else LayoutControls();
}

bool CdcView::eventFilter(QObject *watched, QEvent *event)
{
    bool taken = QScrollArea::eventFilter(watched, event);
    if (watched == m_canvas && event->type() == QEvent::Resize) LayoutControls();
    return taken;
}

void CdcView::ShowLabels(void)
{
    for (int i = 0; i < 4; i++) m_SSIGp->Label(i)->SetText(m_szStatus[i]);
    m_SSIGp->Label(4)->SetText(m_szStatus5);
    for (int i = 0; i < 5; i++) m_DSSIGp->Label(i)->SetText(m_szInfo[i]);
    for (int i = 0; i < 2; i++) m_DIGp->Label(i)->SetText(m_szDesignLines[i]);
    for (int i = 0; i < 2; i++) m_PYGp->Label(i)->SetText(YieldLine(i));
}

void CdcView::StatusBarText(const char *text)
{
    if (CdcFrame *frame = dcViewFrame(this)) frame->SetStatusText(text);
}

void CdcView::RepaintPanels(void)
{
    for (CdcSocketButton *lamps : m_lamps) lamps->Redraw();
}

/* ---- view messages ---- */

bool CdcView::OnViewMessage(unsigned message, uintptr_t wParam, uintptr_t lParam)
{
    switch (message) {
    case DC_MSG_READY_TO_PROGRAM: m_messages.push_back(message); OnReadyToProgram(); return true;
    case DC_MSG_SOCKET_SELECTED: m_messages.push_back(message); OnSocketSelected((uint32_t)wParam, (uint32_t)lParam); return true;
    case DC_MSG_CLOSE_SESSION: m_messages.push_back(message); OnCloseSession(); return true;
    case DC_MSG_NOT_READY: m_messages.push_back(message); OnNotReady(); return true;
    case DC_MSG_ENABLE: m_messages.push_back(message); EnableControls(m_commands, true); return true;
    case DC_MSG_DISABLE: m_messages.push_back(message); EnableControls(m_commands, false); return true;
    default: return false;
    }
}

/*
** A posted message runs from the event loop, where nothing may unwind:
** it runs as a protected command, so an error or an exit below it (the
** session open's fatal prompts among them) ends the message, not Qt's
** event loop.
*/
void CdcView::PostViewMessage(unsigned message, uintptr_t wParam, uintptr_t lParam)
{
    QMetaObject::invokeMethod(
        this,
        [this, message, wParam, lParam] {
            if (qtRunCommand("View message", [&] { OnViewMessage(message, wParam, lParam); })) return;
            /* an error or an exit ended it: a session open counts as failed, and the window stays usable */
            if (message == DC_MSG_READY_TO_PROGRAM) m_bOpenFailed = 1;
            qtRunCommand("End of the view message", [this] { dcEndUnwoundCommand(m_commands); });
        },
        Qt::QueuedConnection);
}

void CdcView::OnReadyToProgram(void)
{
    EnableControls(m_commands, false);
    UpdateToolBars(m_commands, false);
    /* a document that opened no design has nothing to program: the open would end the program at its link check */
    const bool lof = dcDocumentIsLof();
    const bool designLoaded = !dcTheApp() || !dcTheApp()->Document().m_strLogPath.empty();
    /* an error inside the open (a port that cannot be opened, a broken answer) is a failed search: the retry
       question follows instead of a view left locked */
    bool opened = false;
    if (designLoaded && !UT_PROTECT([&] { opened = OpenSession(lof); })) m_bOpenFailed = 1;
    if (!opened) {
        StatusBarText(" ");
        /* the design's own data failed (its message named the file): the open ends, the line was never tried */
        if (m_nFindResult == DC_RESULT_NO_SEQUENCER) {
            if (m_commands.abandonOpen) m_commands.abandonOpen();
            else dcEndUnwoundCommand(m_commands);
            return;
        }
        if (m_commands.askRetry) m_commands.askRetry();
        return;
    }
    dcSetLine(m_szDesignLines[0], DC_LINE_SIZE, std::string("Design Checksum:    ") + m_szDesignChecksum);
    YieldLine(0)[0] = 0;
    m_PYGp->Label(0)->SetText(YieldLine(0));
    dcSetLine(m_szDesignLines[1], DC_LINE_SIZE, std::string("File Checksum:         0x") + m_szFileChecksum);
    m_DIGp->Label(0)->SetText(m_szDesignLines[0]);
    m_DIGp->Label(1)->SetText(m_szDesignLines[1]);

    uint32_t info = dfCurrentInfo();
    uint32_t first = info != DF_NONE ? dfInfo_fProg[info] : DF_NONE;
    m_nSelProg = first;
    m_nSelDut = first != DF_NONE ? dfProg_fDut[first] : DF_NONE;
    for (uint32_t p = first; p != DF_NONE; p = dfProg_nInfoProg[p]) {
        uint32_t gang = dfProg_GangId[p];
        if (gang < 1 || gang > DC_VIEW_PANELS) continue;
        CdcSocketButton *lamps = m_lamps[gang - 1];
        lamps->show();
        lamps->SetSocketCount(dfProg_NumDuts[p]);
        lamps->Block().programmer = gang - 1;
        lamps->Block().spare = 1;
        lamps->Redraw();
    }
    if (SocketRecord *r = m_nSelDut != DF_NONE ? SocketRecordOf(m_nSelProg, m_nSelDut) : nullptr) {
        r->bSelected = 1;
        m_lamps[dfProg_GangId[m_nSelProg] - 1]->Redraw();
    }
    for (uint32_t p = first; p != DF_NONE; p = dfProg_nInfoProg[p]) {
        uint32_t gang = dfProg_GangId[p];
        if (gang < 1 || gang > DC_VIEW_PANELS) continue;
        m_captions[gang - 1]->show();
        m_captions[gang - 1]->SetProgrammer(dfProg_HwId[p], (uint16_t)gang);
    }

    UpdateSocketDisplayAndProgrammer(false, false, true);
    AutoSaveLog(m_screen, false);
    SetStatusText("Ready to program");
    EnableControls(m_commands, true);
    SetProgressRange(0);
    SetProgressPos(0);
    UpdateToolBars(m_commands, true);
    StatusBarText("Ready to program");
}

void CdcView::OnSocketSelected(uint32_t p, uint32_t s)
{
    if (m_nSelProg != DF_NONE && m_nSelDut != DF_NONE &&
        (p != (uint32_t)dfProg_GangId[m_nSelProg] - 1 || s != (uint32_t)dfDut_Number[m_nSelDut] - 1)) {
        /* the old socket loses its mark only: its lamps keep the result they show */
        if (SocketRecord *old = SocketRecordOf(m_nSelProg, m_nSelDut)) {
            old->bSelected = 0;
            m_lamps[dfProg_GangId[m_nSelProg] - 1]->Redraw();
        }
    }
    uint32_t prog = dfGetProgByIndex(p), dut = prog != DF_NONE ? dfGetDutByIndex(p, s) : DF_NONE;
    if (prog == DF_NONE || dut == DF_NONE) return;
    m_nSelProg = prog;
    m_nSelDut = dut;
    m_bLofDesign = dcDocumentIsLof();
    ShowSocketInfo();
    SetStatusText(nullptr);
    if (m_bIdle) {
        m_blinksLeft = DC_SELECT_BLINKS;
        m_blinkTimer.start();
    }
}

void CdcView::OnSelectionBlink(void)
{
    /* an operation started meanwhile: the programmers are busy with it, and it shows the sockets itself */
    if (!m_bIdle) {
        m_blinkTimer.stop();
        m_blinksLeft = 0;
        return;
    }
    /* ten toggles 200 ms apart, then, 200 ms after the last one, the display and the programmers again */
    if (m_blinksLeft > 0) {
        ToggleSelectedSocket();
        m_blinksLeft--;
        return;
    }
    m_blinkTimer.stop();
    UpdateSocketDisplayAndProgrammer(false, false, true);
}

void CdcView::ToggleSelectedSocket(void)
{
    if (!m_bSessionOpen || m_nSelProg == DF_NONE || m_nSelDut == DF_NONE) return;
    SocketRecord *r = SocketRecordOf(m_nSelProg, m_nSelDut);
    if (!r) return;
    /* the lamp on the programmer blinks to show the operator the socket; the screen's lamps keep its result
       (a lit red lamp would say the device failed): every other toggle shows the opposite of the result */
    const bool inverted = (DC_SELECT_BLINKS - m_blinksLeft) % 2 == 0;
    const bool green = inverted ? !r->nValue : r->nValue != 0;
    uint8_t bytes[3] = {dfProg_GangId[m_nSelProg], (uint8_t)(dfDut_Number[m_nSelDut] - 1), (uint8_t)(green ? 2 : 1)};
    dcEngineCommand(DF_DO_SOCKET_STATE, (uintptr_t)bytes, 0, 0);
}

void CdcView::OnCloseSession(void)
{
    m_blinkTimer.stop();
    AutoSaveLog(m_screen, false);
    StatusBarText("");
    CloseSession();
    dfClearCallbacks();
    m_bOpenFailed = 0;
    m_bSessionOpen = 0;
}

void CdcView::OnNotReady(void)
{
    EnableControls(m_commands, true);
    UpdateToolBars(m_commands, true);
    for (dcCommandGroup g : {DC_GROUP_CONNECT, DC_GROUP_GENERAL, DC_GROUP_DEVICE, DC_GROUP_STOP})
        m_commands.flags[g] = true;
    ShowNotReady();
    SetProgressRange(0);
    SetProgressPos(0);
    AutoSaveLog(m_screen, false);
    StatusBarText(" ");
}

/* ---- the step timer ---- */

void CdcView::OnStepTimer(void)
{
    if (!m_bSessionOpen) return;
    uint32_t info = dfCurrentInfo();
    if (info == DF_NONE) return;
    for (uint32_t p = dfInfo_fProg[info]; p != DF_NONE; p = dfProg_nInfoProg[p]) {
        for (uint32_t d = dfProg_fDut[p]; d != DF_NONE; d = dfDut_nProgDut[d]) {
            SocketRecord *r = SocketRecordOf(p, d);
            if (r && dfDut_PrevInUse[d] && dfDut_PrevPassed[d] && r->nFailed == 0) r->nValue = !r->nValue;
        }
        uint32_t gang = dfProg_GangId[p];
        if (gang >= 1 && gang <= DC_VIEW_PANELS) m_lamps[gang - 1]->Redraw();
    }
}

/* The step the engine reports now (low 16 bits of its update command). */
static uint32_t dcCurrentStep(void)
{
    uint32_t info = dfCurrentInfo();
    return info != DF_NONE ? (dfInfo_UpdateCommand[info] & 0xFFFFu) : 0;
}

/* The calibration just ended: its time, and no recalibration due. */
void CdcView::NoteCalibration(void)
{
    m_commands.m_tLastCalibration = (int64_t)dcSystem.now();
    uint32_t info = dfCurrentInfo();
    if (info != DF_NONE) dfInfo_ReCalibrate[info] = 0;
}

int32_t CdcView::BeginStep(void)
{
    switch (dcCurrentStep()) {
    case 0x0a: case 0x0b: case 0x0d: case 0x0f: case 0x16: case 0x18: case 0x26:
        m_stepTimer.start(160);
        break;
    case 0x0c: case 0x0e:
        m_stepTimer.start(320);
        UpdateSocketDisplayAndProgrammer(false, false, true);
        break;
    case 0x1b:
        m_stepTimer.start(320);
        break;
    default: break;
    }
    return CdcSession::BeginStep();
}

int32_t CdcView::EndStep(void)
{
    switch (dcCurrentStep()) {
    case 0x0a: case 0x0b: case 0x0c: case 0x0d: case 0x0e: case 0x0f: case 0x16: case 0x18: case 0x26:
        m_stepTimer.stop();
        break;
    case 0x1b:
        m_stepTimer.stop();
        NoteCalibration();
        break;
    case 0x02:
        NoteCalibration();
        break;
    default: break;
    }
    return CdcSession::EndStep();
}

/* ---- the session's slots ---- */

void CdcView::SetProgressRange(uint32_t range)
{
    m_meterState.range = range;
    SetProgressPos(0);
}

void CdcView::SetProgressPos(uint32_t pos)
{
    bool moved = dcMeterSetPos(m_meterState, pos);
    if (moved || pos == 0) m_percent->update();
    /* the one-by-one search asks every id in turn, about a minute: the status bar says how far it is */
    uint32_t info = dfCurrentInfo();
    uint32_t status = info != DF_NONE ? dfInfo_UpdateCommand[info] : 0;
    bool finding = status == (DF_STATUS_BEGIN | 0x01u) || status == (DF_STATUS_QUESTION | 0x01u);
    if (moved && finding && pos > 0 && pos < DF_SEARCH_IDS) {
        char text[96];
        snprintf(text, sizeof text, "Finding programmers: id %u of %u asked", (unsigned)pos, DF_SEARCH_IDS);
        StatusBarText(text);
    }
}

void CdcView::SetProgressStep(uint32_t step) { m_meterState.step = step; }
int32_t CdcView::GetProgressRange(void) { return (int32_t)m_meterState.range; }
int32_t CdcView::GetProgressPos(void) { return (int32_t)m_meterState.position; }
int32_t CdcView::GetProgressPercent(void) { return (int32_t)m_meterState.percent; }
int32_t CdcView::GetProgressStep(void) { return (int32_t)m_meterState.step; }

bool CdcView::IsCancelled(void)
{
    if (dcHost.processOneEvent) dcHost.processOneEvent();
    else QCoreApplication::processEvents(QEventLoop::AllEvents);
    CdcFrame *frame = dcTheApp() ? dcTheApp()->Frame() : nullptr;
    CdcView *active = frame ? qobject_cast<CdcView *>(frame->centralWidget()) : nullptr;
    return active && active->m_bStop != 0;
}

int32_t CdcView::ShowMessage(const char *text, int32_t kind)
{
    if (QuietOnLostLine(text, kind)) return 1;
    if (dcHost.viewBox) return dcHost.viewBox(text, kind);
    switch (kind) {
    case DC_MSG_OKCANCEL:
        return dcHost.okCancel ? (dcHost.okCancel(text) ? 1 : 0) : (utMessageOKCancel(text) ? 1 : 0);
    case DC_MSG_YESNO_INFO:
    case DC_MSG_YESNO:
        return dcHost.yesNo ? (dcHost.yesNo(text) ? 1 : 0) : (utMessageYesNo(text) ? 1 : 0);
    default: {
        utMessageType type = kind == DC_MSG_ERROR ? utMessageError
                             : kind == DC_MSG_INFO ? utMessageWarning
                                                   : utMessagePlain;
        if (dcHost.messageBox) dcHost.messageBox(text, type);
        return 1;
    }
    }
}

int32_t CdcView::Prompt(const char *text, int32_t kind) { return ShowMessage(text, kind); }

/* ---- link prompts ---- */

bool CdcView::AskLinkName(bool singleLink)
{
    for (;;) {
        std::string name = m_strLinkName;
        bool ok;
        if (dcHost.linkName) {
            ok = dcHost.linkName(name);
        } else {
            QdcLinkNameDlg dlg(name, this);
            ok = dlg.exec() == QDialog::Accepted;
        }
        if (!ok) return false;
        m_strLinkName = name;
        if (dfSetLinkFromName(name.c_str(), singleLink) == 0) return true;
        if (!ShowMessage("Invalid Link Name!\nDo you want to continue?", DC_MSG_YESNO)) return false;
    }
}

bool CdcView::AskPulseDetails(bool high, bool low, bool count)
{
    if (dcHost.pulseDetails) return dcHost.pulseDetails(high, low, count);
    QdcPulseDlg dlg(this);
    dlg.Controller().SetEnables(high, low, count);
    return dlg.exec() == QDialog::Accepted;
}

/* "Enable LinkFile" of the programmer, and the file "LinkFile" names. */
static bool dcLinkFileEnabled(void) { return utIniGetBool(dbToolTable[DB_TOOL_PROGRAMMER], "Enable LinkFile", false); }
static std::string dcLinkFileName(void)
{
    char name[1024];
    utIniGetString(dbToolTable[DB_TOOL_PROGRAMMER], "LinkFile", DC_LINK_FILE_DEFAULT, name, sizeof name);
    return name;
}

/* Start at the first link: no current link of either kind. */
static void dcClearCurrentLink(void)
{
    uint32_t info = dfCurrentInfo();
    if (info == DF_NONE) return;
    dfInfo_DbLink[info] = DF_NONE;
    dfInfo_LfObjData[info] = DF_NONE;
}

int16_t CdcView::SkipToOpen(bool fromLink, bool singleLink)
{
    if (!fromLink) dcClearCurrentLink();
    else if (!AskLinkName(singleLink)) return DC_INVALID_RESULT;
    int16_t result = CdcSession::SkipToOpen(fromLink, singleLink);
    if (singleLink) dfReleaseTempLink();
    return result;
}

int16_t CdcView::SkipToProgram(bool fromLink, bool singleLink)
{
    if (!fromLink) dcClearCurrentLink();
    else if (!AskLinkName(singleLink)) return DC_INVALID_RESULT;
    int16_t result = CdcSession::SkipToProgram(fromLink, singleLink);
    if (singleLink) dfReleaseTempLink();
    return result;
}

int16_t CdcView::ProgramFromLink(bool singleLink)
{
    if (singleLink && dcLinkFileEnabled()) {
        std::vector<std::string> names;
        if (!dcReadLinkFile(dcLinkFileName(), names)) utExit("DCxxxx:  file does not exist");
        int16_t result = DC_INVALID_RESULT;
        for (const std::string &name : names) {
            if (dfSetLinkFromName(name.c_str(), singleLink) != 0) continue;
            result = CdcSession::ProgramFromLink(singleLink);
            dfReleaseTempLink();
        }
        return result;
    }
    if (!AskLinkName(singleLink)) return DC_INVALID_RESULT;
    int16_t result = CdcSession::ProgramFromLink(singleLink);
    dfReleaseTempLink();
    return result;
}

int16_t CdcView::DumpLinkInfo(void)
{
    if (!AskLinkName(true)) return DC_INVALID_RESULT;
    int16_t result = CdcSession::DumpLinkInfo();
    dfReleaseTempLink();
    return result;
}

int16_t CdcView::DumpJtagInfo(int32_t pad)
{
    for (;;) {
        bool ok;
        if (dcHost.iccJtagPad) {
            ok = dcHost.iccJtagPad(pad);
        } else {
            int chosen = pad;
            QdcIccJtagPadDlg dlg(&chosen, this);
            ok = dlg.exec() == QDialog::Accepted;
            pad = chosen;
        }
        if (!ok) return DC_INVALID_RESULT;
        int16_t result = CdcSession::DumpJtagInfo(pad);
        if (result != DC_INVALID_RESULT) return result;
        if (!ShowMessage("Invalid pad number!\nDo you want to continue?", DC_MSG_YESNO)) return result;
    }
}

int16_t CdcView::LogVpp(bool wholeDevice, bool singleLink)
{
    uint32_t info = dfCurrentInfo();
    if (info != DF_NONE) dfInfo_LogVpp[info] = 1;
    int16_t result;
    if (wholeDevice) {
        result = CdcSession::LogVpp(true, false);
    } else if (!AskLinkName(singleLink)) {
        result = DC_INVALID_RESULT;
    } else {
        result = CdcSession::LogVpp(false, singleLink);
        dfReleaseTempLink();
    }
    if (info != DF_NONE) dfInfo_LogVpp[info] = 0;
    return result;
}

int16_t CdcView::GenPulses(void)
{
    if (!AskPulseDetails(true, true, true)) return DC_INVALID_RESULT;
    return CdcSession::GenPulses();
}

int16_t CdcView::GenLinkPulse(bool pause)
{
    if (!AskPulseDetails(true, false, true)) return DC_INVALID_RESULT;
    if (!AskLinkName(true)) return DC_INVALID_RESULT;
    int16_t result = CdcSession::GenLinkPulse(pause);
    /* the single link's lookup is released as after the other single-link commands: a link or route made up
       for it would stay in the design and mark every later checked lookup as made up */
    dfReleaseTempLink();
    return result;
}

void CdcView::ShowPartTotals(void)
{
    CdcSession::ShowPartTotals();
    dcSetLine(YieldLine(0), DC_YIELD_LINE, std::string("Pass/Fail:    ") + m_szPartTotals);
    m_PYGp->Label(0)->SetText(YieldLine(0));
}

bool CdcView::CheckProgrammers(void)
{
    bool ok = CdcSession::CheckProgrammers();
    if (!ok) StatusBarText(" ");
    return ok;
}

void CdcView::AddLogText(const char *text, bool endLine)
{
    std::string line(text ? text : "");
    const size_t room = DC_LOG_TEXT_MAX - (endLine ? 2 : 0);
    if (line.size() > room) line.resize(room);
    dcAddScreenText(m_screen, line.c_str(), endLine);
    m_tranStatus->Refresh();
}

void CdcView::SetStatusText(const char *text)
{
    CdcSession::SetStatusText(text);
    for (int i = 0; i < 4; i++) m_SSIGp->Label(i)->SetText(m_szStatus[i]);
}

void CdcView::ShowSocketInfo(void)
{
    m_bLofDesign = dcDocumentIsLof();
    CdcSession::ShowSocketInfo();
    for (int i = 0; i < 5; i++) m_DSSIGp->Label(i)->SetText(m_szInfo[i]);
}

void CdcView::UpdateSocketDisplay(bool showInUse, bool showAll, bool markEmpty)
{
    CdcSession::UpdateSocketDisplay(showInUse, showAll, markEmpty);
    RepaintPanels();
}

void CdcView::UpdateSocketDisplayAndProgrammer(bool showInUse, bool showAll, bool markEmpty)
{
    CdcSession::UpdateSocketDisplayAndProgrammer(showInUse, showAll, markEmpty);
    RepaintPanels();
}

void CdcView::ReportOperationResult(std::string *buffer)
{
    std::string text;
    CdcSession::ReportOperationResult(&text);
    text += "Please see Programmer\nwindow for more information.";
    if (text.size() > 511) text.resize(511);
    if (buffer) *buffer += text;
    if (utIniGetBool(dbToolTable[DB_TOOL_PROGRAMMER], "EnableMessageBeep", true)) {
        for (int i = 0; i < DC_RESULT_BEEPS; i++) {
            QApplication::beep();
            hkDelayMs(DC_RESULT_BEEP_MS);
        }
    }
    utWarning("%s", text.c_str());
}

void CdcView::LogDeviceResult(uint32_t prog, uint32_t dut, SocketRecord *record)
{
    CdcSession::LogDeviceResult(prog, dut, record);
    if (m_RMAbtn->SetReason(dfDut_Reason[dut])) m_RMAbtn->show();
}

void CdcView::RefreshSockets(void)
{
    CdcSession::RefreshSockets();
    m_RMAbtn->hide();
}

void CdcView::NotifyOperationEnd(void) { PostViewMessage(DC_MSG_CLOSE_SESSION); }

void CdcView::ShowStatus(const char *) { m_SSIGp->Label(3)->SetText(m_szStatus[3]); }
void CdcView::ShowSockets(void)
{
    RepaintPanels();
    /* a gone line fails every socket: a failure reason kept from before it (an empty socket before the
       devices went in) no longer stands */
    if (dfComLost()) m_RMAbtn->hide();
}
void CdcView::StepTimer(bool) {}
