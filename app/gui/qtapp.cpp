/*
** qtapp.cpp -- the application object (qtapp.h).
*/
#include "gui/qtapp.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>

#include "db/dbstart.h"
#include "dc/dchooks.h"
#include "dc/dcproviders.h"
#include "dc/dcsession.h"
#include "dc/dcstart.h"
#include "dd/dddbm.h"
#include "dialogs/qtcommand.h"
#include "df/dfdo.h"
#include "df/dfreset.h"
#include "gui/qtfirmware.h"
#include "gui/qtfilecmds.h"
#include "gui/qtframe.h"
#include "gui/qthelp.h"
#include "gui/qtprogress.h"
#include "gui/qtroute.h"
#include "gui/qtviewcmds.h"
#include "gui/qtviews.h"
#include "lf/lfrecords.h"

static CdcApp *dcCurrentApp = nullptr;
static std::set<CdcProgressDlg *> dcLiveProgress; /* progress windows not yet destroyed */

CdcApp *dcTheApp(void) { return dcCurrentApp; }

CdcApp::CdcApp()
{
    dcCurrentApp = this;
    dcSetApp(&m_state);
    m_state.document = &m_doc;
}

CdcApp::~CdcApp()
{
    delete m_frame;
    qtClearCommandHandlers();
    dcHost = {};
    dcSetApp(nullptr);
    if (dcCurrentApp == this) dcCurrentApp = nullptr;
}

CdcProgressDlg *CdcApp::ProgressWindow(void) const
{
    for (CdcProgressDlg *dlg : dcLiveProgress)
        if (&dlg->State() == m_state.progressWindow) return dlg;
    return nullptr;
}

static CdcProgressDlg *dcDialogOf(dcProgressState *state)
{
    for (CdcProgressDlg *dlg : dcLiveProgress)
        if (&dlg->State() == state) return dlg;
    return nullptr;
}

static QMessageBox::Icon dcIconOf(utMessageType type)
{
    switch (type) {
    case utMessageWarning: return QMessageBox::Information;
    case utMessageError: return QMessageBox::Warning;
    case utMessageFatal: return QMessageBox::Critical;
    default: return QMessageBox::NoIcon;
    }
}

/* The view's end when the widget is the programming view (Qt deletes the widget itself later). */
static void dcCloseProgrammingView(QWidget *widget)
{
    if (CdcView *view = qobject_cast<CdcView *>(widget)) qtRunCommand("Close view", [view] { view->CloseView(); });
}

QMessageBox *qtMakeViewBox(const char *text, int32_t kind, QWidget *parent)
{
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    switch (kind) {
    case DC_MSG_ERROR: icon = QMessageBox::Critical; break;
    case DC_MSG_INFO: icon = QMessageBox::Information; break;
    case DC_MSG_OKCANCEL:
        icon = QMessageBox::Information;
        buttons = QMessageBox::Ok | QMessageBox::Cancel;
        break;
    case DC_MSG_YESNO_INFO:
        icon = QMessageBox::Information;
        buttons = QMessageBox::Yes | QMessageBox::No;
        break;
    case DC_MSG_YESNO:
        icon = QMessageBox::Question;
        buttons = QMessageBox::Yes | QMessageBox::No;
        break;
    default: break;
    }
    return new QMessageBox(icon, "Programmer", QString::fromLocal8Bit(text ? text : ""), buttons, parent);
}

/*
** Headless (the offscreen platform): no box can be seen or answered, so
** every box's text goes to standard error, a message box as if OK had been
** pressed.  A question (yes or no, OK or Cancel, a file or station dialog)
** takes the answer $FENNIC_HEADLESS_ANSWER gives ("yes" or "no"; "no"
** cancels a dialog, and so does "yes", which has nothing to choose); without
** one the program ends with status 1, saying so, where it would wait for
** ever on a box nobody sees.
*/
static bool dcHeadlessAnswer(const char *text)
{
    const char *given = getenv("FENNIC_HEADLESS_ANSWER");
    std::string answer = given ? given : "";
    fprintf(stderr, "fennic: %s\n", text ? text : "");
    if (answer == "yes" || answer == "no") {
        fprintf(stderr, "fennic: answered %s (FENNIC_HEADLESS_ANSWER)\n", answer.c_str());
        fflush(stderr);
        return answer == "yes";
    }
    fprintf(stderr, "fennic: headless, nobody can answer this (FENNIC_HEADLESS_ANSWER=yes or no answers it): "
                    "the program ends with status %d\n",
            DC_START_FAILED_STATUS);
    fflush(stderr);
    exit(DC_START_FAILED_STATUS);
}

void CdcApp::InstallHeadlessPrompts(void)
{
    dcHost.messageBox = [](const char *text, utMessageType) {
        fprintf(stderr, "fennic: %s\n", text ? text : "");
        fflush(stderr);
    };
    dcHost.viewBox = [](const char *text, int32_t kind) -> int32_t {
        if (kind != DC_MSG_OKCANCEL && kind != DC_MSG_YESNO && kind != DC_MSG_YESNO_INFO) {
            fprintf(stderr, "fennic: %s\n", text ? text : "");
            fflush(stderr);
            return 1;
        }
        return dcHeadlessAnswer(text) ? 1 : 0;
    };
    dcHost.yesNo = [](const char *text) { return dcHeadlessAnswer(text); };
    dcHost.okCancel = [](const char *text) { return dcHeadlessAnswer(text); };
    dcHost.promptFile = [](bool open, const char *, const char *initialName, const char *) -> std::string {
        std::string what = std::string(open ? "the Open dialog" : "the Save dialog") +
                           (initialName && initialName[0] ? std::string(" (") + initialName + ")" : std::string());
        dcHeadlessAnswer(what.c_str());
        return std::string();
    };
    dcHost.runDialog = [](int templateId) {
        std::string what = "dialog " + std::to_string(templateId);
        dcHeadlessAnswer(what.c_str());
        return false;
    };
}

void CdcApp::InstallHostWindow(void)
{
    dcHost.openProgress = [this]() -> dcProgressState * {
        CdcProgressDlg *dlg = new CdcProgressDlg(m_frame, dcProgressClosed, true);
        dcLiveProgress.insert(dlg);
        QObject::connect(dlg, &QObject::destroyed, [dlg] { dcLiveProgress.erase(dlg); });
        dlg->show();
        return &dlg->State();
    };
    dcHost.isLive = [](dcProgressState *s) { return dcDialogOf(s) != nullptr; };
    dcHost.raiseProgress = [](dcProgressState *s) {
        if (CdcProgressDlg *dlg = dcDialogOf(s)) {
            dlg->show();
            dlg->raise();
        }
    };
    dcHost.closeProgress = [](dcProgressState *s) {
        if (CdcProgressDlg *dlg = dcDialogOf(s)) {
            dcLiveProgress.erase(dlg);
            delete dlg;
        }
    };
    dcHost.showProgress = [](dcProgressState *s) {
        if (CdcProgressDlg *dlg = dcDialogOf(s)) dlg->Refresh();
    };
    dcHost.processOneEvent = [] { QCoreApplication::processEvents(); };
    dcHost.statusText = [this](const char *text) {
        if (m_frame) m_frame->SetStatusText(text);
    };
    dcHost.isMinimised = [this] { return m_frame && m_frame->isMinimized(); };
    dcHost.title = [this] { return m_frame ? m_frame->windowTitle().toStdString() : std::string(); };
    dcHost.setTitle = [this](const char *t) {
        if (m_frame) m_frame->setWindowTitle(QString::fromLocal8Bit(t));
    };
    dcHost.beginWait = [] { QApplication::setOverrideCursor(Qt::WaitCursor); };
    dcHost.endWait = [] { QApplication::restoreOverrideCursor(); };
    if (dcHost.messageBox) return; /* the prompts are someone else's (a test answers them) */
    qtInstallFilePrompts(*this);
    if (QGuiApplication::platformName() == "offscreen") {
        InstallHeadlessPrompts();
        return;
    }
    dcHost.messageBox = [this](const char *text, utMessageType type) {
        QMessageBox box(dcIconOf(type), "Fennic", QString::fromLocal8Bit(text), QMessageBox::Ok, m_frame);
        box.exec();
        if (m_frame) m_frame->repaint();
    };
    dcHost.viewBox = [this](const char *text, int32_t kind) -> int32_t {
        QWidget *owner = m_frame ? m_frame->centralWidget() : nullptr;
        std::unique_ptr<QMessageBox> box(qtMakeViewBox(text, kind, owner ? owner : m_frame));
        int pressed = box->exec();
        return pressed == QMessageBox::Ok || pressed == QMessageBox::Yes ? 1 : 0;
    };
    dcHost.yesNo = [this](const char *text) {
        return QMessageBox::question(m_frame, "Fennic", QString::fromLocal8Bit(text),
                                     QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    };
    dcHost.okCancel = [this](const char *text) {
        QMessageBox box(QMessageBox::Information, "Fennic", QString::fromLocal8Bit(text),
                        QMessageBox::Ok | QMessageBox::Cancel, m_frame);
        return box.exec() == QMessageBox::Ok;
    };
}

bool CdcApp::InitInstance(const QString &exePath, const QStringList &arguments)
{
    /* the command line's design, before the log folder becomes the current one */
    const QString startFolder = QDir::currentPath();
    QString designFile = qtCommandLineFile(arguments, startFolder);
    dcInitExeDir(exePath.toLocal8Bit().constData());
    dcInitIniPath();
    utStart();
    m_utStarted = true;
    InstallHostWindow();
    dcInstallMessageCallbacks();
    RegisterEngineCallbacks();
    bool chosen = false;
    bool ran = UT_PROTECT([&] {
        if (!dcChooseLogFolder("fenx.log")) return;
        dcCheckDataFolder(DB_DICTIONARY_FILE);
        dbStart();
        dfReset();
        lfReset();
        dcInstallProviders();
        dcCheckDebugMode();
        dcEnterStartFolder(startFolder.toLocal8Bit().constData());
        if (!IsWindowsVersionOK(4, 0, 0))
            utExit("DC0001:  Fennic is not compabiable with the operating system.It requires a version of "
                   "Windows 4.0.0 or greateer.");
        m_frame = new CdcFrame;
        QObject::connect(m_frame, &CdcFrame::command, [](int id) { qtRouteCommand(id); });
        qtInstallViewCommands(*this);
        qtInstallFirmwareCommands(*this);
        m_frame->setCentralWidget(new CdcStView);
        m_frame->show();
        qtInstallFileCommands(*this);
        qtInstallHelpCommands(*this);
        chosen = qtStartUpCommands(*this, designFile);
    });
    if (!ran || !chosen) return false;
    /* the Open dialog when the command line named no design, or one that did not open */
    if (designFile.isEmpty() || !m_state.designOpen) OnFileOpen();
    return true;
}

int CdcApp::ExitInstance(void)
{
    if (!m_utStarted) return 0;
    /* the programming view ends first, as the frame's close ends it: its status file still reads the design */
    if (m_frame) dcCloseProgrammingView(m_frame->centralWidget());
    UT_PROTECT([&] {
        dfClose();
        lfFreeAll();
        dbStop();
        dbmFreeAll();
    });
    utClose();
    m_utStarted = false;
    return 0;
}

void CdcApp::SwitchView(int mode)
{
    if (!m_frame) return;
    QWidget *old = m_frame->centralWidget();
    /* the programming view ends while its design is still the application's: its status file gets its head */
    dcCloseProgrammingView(old);
    QWidget *view;
    if (qobject_cast<CdcStView *>(old)) {
        CdcView *programming = new CdcView(mode, QString::fromStdString(m_doc.m_strTitle));
        /* a failed search asks the application's retry question; a changed port reconnects */
        programming->Commands().askRetry = [this] { AskRetryInitialization(); };
        programming->Commands().reconnect = [this] { ConnectProgrammers(); };
        /* a design whose architecture did not load is no open design: no retry question, no not-ready lines */
        programming->Commands().abandonOpen = [this] { CloseDesign(); };
        view = programming;
    } else
        view = new CdcStView;
    /* the old view goes at the next event-loop pass: the messages posted to it must not reach it before */
    if (old) QCoreApplication::removePostedEvents(old);
    m_frame->setCentralWidget(view); /* the old view is deleted */
    view->show();
    view->update();
}

/* What "fennic --help" prints. */
static const char dcUsage[] =
    "usage: fennic [DESIGN]\n"
    "       fennic --help\n"
    "\n"
    "Starts the programmer window on the data folder that holds fenx.ini.\n"
    "DESIGN, a LOF or chip file (.lof, .chp, .vrz), opens in place of the start-up's Open dialog\n"
    "(one that does not open is told, then the Open dialog follows); a relative path is taken from\n"
    "the folder fennic is started in.  Headless (QT_QPA_PLATFORM=offscreen) every box goes to the\n"
    "error output and a question ends the program with status 1 unless FENNIC_HEADLESS_ANSWER=yes\n"
    "or no answers it.\n"
    "\n"
    "exit status:\n"
    "  0    File > Exit\n"
    "  1    the start failed: no data folder, no folder for the log, headless a design on the\n"
    "       command line that does not open or a question nobody answers\n"
    "  2    an unknown option, or a second design\n"
    "  255  a fatal error\n";

int dcRunApplication(int argc, char **argv)
{
    for (int i = 1; i < argc; i++)
        if (!strcmp(argv[i], "--help") || !strcmp(argv[i], "-h")) {
            fputs(dcUsage, stdout);
            fflush(stdout);
            return 0;
        }
    /* a run's status is its own: an earlier run's fatal exit in this process is not */
    qtClearFatalExitStatus();
    QApplication qt(argc, argv);
    /* Qt has taken its own options out of the line: any other word that starts with '-' is none of ours */
    int designs = 0;
    for (const QString &argument : QCoreApplication::arguments().mid(1)) {
        std::string why;
        if (argument.startsWith('-') && argument.size() > 1) why = ": unknown option";
        /* one design opens at a time: a second is refused, not left aside without a word */
        else if (++designs > 1) why = ": a second design (one design opens at a time)";
        if (why.empty()) continue;
        fprintf(stderr, "fennic: %s%s\n%.*s(fennic --help tells more)\n", argument.toLocal8Bit().constData(),
                why.c_str(), (int)(strchr(dcUsage, '\n') - dcUsage + 1), dcUsage);
        return DC_UNKNOWN_OPTION_STATUS;
    }
    /* Qt takes the operator's locale for everything; the device log, the
       reports and the screen's numbers and dates are in the program's own
       fixed form (English names, a decimal point in comma-separated lines) */
    setlocale(LC_NUMERIC, "C");
    setlocale(LC_TIME, "C");
    CdcApp app;
    bool started = app.InitInstance(QCoreApplication::applicationFilePath(), QCoreApplication::arguments().mid(1));
    /* a fatal exit that ended a command during the start-up ends the program as well */
    int code = started && !qtFatalExitStatus() ? qt.exec() : DC_START_FAILED_STATUS;
    app.ExitInstance();
    if (qtFatalExitStatus()) return qtFatalExitStatus();
    return code;
}
