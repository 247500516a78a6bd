/*
** qtfilecmds.cpp -- the application's file commands (qtfilecmds.h).
*/
#include "gui/qtfilecmds.h"

#include <QDir>
#include <QGuiApplication>
#include <QDropEvent>
#include <QEvent>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QUrl>
#include <cstring>
#include <memory>
#include <unistd.h>
#include <vector>

#include "db/dbstart.h"
#include "db/dbtables.h"
#include "dc/dcfilecmds.h"
#include "dc/dchooks.h"
#include "dc/dcreport.h"
#include "dc/dcstart.h"
#include "df/dfreset.h"
#include "dc/dcconfigdlg.h"
#include "dialogs/qtcommand.h"
#include "dialogs/qtconfigdlg.h"
#include "dialogs/qtzebversionsdlg.h"
#include "dc/dcdoc.h"
#include "gui/qtaboutdlg.h"
#include "gui/qtapp.h"
#include "gui/qtframe.h"
#include "gui/qtroute.h"
#include "gui/qtviews.h"
#include "hooks/hooks.h"
#include "lf/lfrecords.h"
#include "platform/plpath.h"
#include "platform/plversion.h"

// Carries out the File, programmer, tech-file and station commands by moving the application
// between having a design open, closed or disconnected. Menu ids reach the handlers added by
// qtInstallFileCommands, which call the CdcApp methods; dropped files and the start-up design go
// straight to OpenDocumentFile. The methods share the flags in the application state (designOpen,
// disconnected, portChanged), the process's current folder and the recent-file list. Work that may
// fail runs inside qtRunCommand, whose false result tells the caller to stop or clean up. A
// session is closed in the programming view before that view is switched away.
static const char *dcProgrammerSection(void) { return dbToolTable[DB_TOOL_PROGRAMMER]; }

/* ---- the programming view and its messages ---- */

/* The frame's view when it is the programming view, else null. */
static CdcView *dcProgrammingView(CdcApp &app)
{
    // qobject_cast gives null for another kind of view and for a missing central widget, so
    // callers need only one null test.
    return app.Frame() ? qobject_cast<CdcView *>(app.Frame()->centralWidget()) : nullptr;
}

/* A message handled before the call returns. */
static void dcSendViewMessage(CdcApp &app, unsigned message)
{
    // The view is looked up again on each send, because SwitchView may have replaced it since the
    // last one. With no programming view active the message is dropped.
    if (CdcView *view = dcProgrammingView(app)) view->OnViewMessage(message);
}

/* A message handled once the events waiting now are done, by the view that is active now. */
static void dcPostViewMessage(CdcApp &app, unsigned message)
{
    if (CdcView *view = dcProgrammingView(app)) view->PostViewMessage(message);
}

/* The automatic report of the design that is open. */
static void dcAutoSaveReport(CdcApp &app)
{
    dcAppState &s = app.State();
    qtRunCommand("Report File", [&] { AutoSaveReport(s.stationNumber, s.lotNumber, s.designPath.c_str()); });
}

/* The full form of a path: relative ones are taken from the current folder, "." and ".." folded. */
static std::string dcFullPath(const std::string &path) { return dcNormalPath(path); }

/* The folder made current when it can be entered (true); otherwise the current one stays. */
static bool dcTryEnter(const std::string &folder) { return !folder.empty() && chdir(folder.c_str()) == 0; }

/* ---- file dialogs ---- */

/* A chosen file: its full path and name; its folder becomes current, as the system's dialog leaves it. */
static bool dcChosen(const std::string &chosen, std::string &path, std::string *fileName)
{
    // An empty choice means the prompt was cancelled: the outputs and the current folder stay as
    // they were.
    if (chosen.empty()) return false;
    path = dcFullPath(chosen);
    // For "/data/job/a.lof" the offset is 10, so the name is "a.lof" and the folder is the first 9
    // characters, "/data/job". For "/a.lof" the offset is 1 and cutting the slash would leave
    // nothing, hence the explicit "/".
    size_t name = plBaseNameOffset(path.c_str());
    if (fileName) *fileName = path.substr(name);
    std::string folder = name > 1 ? path.substr(0, name - 1) : std::string("/");
    dcTryEnter(folder);
    dcSaveLastDir();
    return true;
}

// The remembered folder is entered first because the dialog opens on the current folder. Without a
// prompt in dcHost the result is the same as a cancel: false, with path and fileName untouched.
bool CdcApp::PromptFileName(bool open, std::string &path, std::string &fileName, const char *filter)
{
    dcRestoreLastDir();
    std::string chosen = dcHost.promptFile ? dcHost.promptFile(open, filter, "", "") : std::string();
    return dcChosen(chosen, path, &fileName);
}

// Works like PromptFileName but offers a name and passes "lof" as the suffix, whatever the filter
// says. The caller gets the full path only.
bool CdcApp::PromptSaveFileName(bool open, const char *initialName, std::string &path, const char *filter)
{
    dcRestoreLastDir();
    std::string chosen = dcHost.promptFile ? dcHost.promptFile(open, filter, initialName, "lof") : std::string();
    return dcChosen(chosen, path, nullptr);
}

/* "text|patterns|..." as Qt's filter: "text (patterns)" lines, the patterns split by ";". */
static QString dcQtFilter(const char *filter)
{
    // "LOF files|*.lof;*.LOF|" splits into three parts, the last one empty; the first two become
    // "LOF files (*.lof *.LOF)". The i + 1 test leaves out the unpaired part behind the closing
    // bar. Qt wants blanks between patterns and ";;" between filters.
    QStringList parts = QString::fromLatin1(filter).split('|'), lines;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1].trimmed();
        patterns.replace(';', ' ');
        lines << parts[i].trimmed() + " (" + patterns + ")";
    }
    return lines.join(";;");
}

QFileDialog *qtNewFileDialog(QWidget *owner, bool open, const char *filter, const char *initialName,
                             const char *extension)
{
    // Starting on the current folder is what makes the folder restored by the prompt methods take
    // effect.
    QFileDialog *dlg = new QFileDialog(owner, open ? "Open" : "Save As", QDir::currentPath(), dcQtFilter(filter));
    dlg->setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    // ExistingFile lets Open accept only a file that is there, while AnyFile lets Save As take a
    // new name.
    dlg->setFileMode(open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // Qt appends the suffix only to a name typed without one.
    if (extension && extension[0]) dlg->setDefaultSuffix(extension);
    if (initialName && initialName[0]) dlg->selectFile(QString::fromLocal8Bit(initialName));
    return dlg;
}

// Both functions keep a reference to app, so app must live as long as they stay in dcHost. The
// frame is fetched at each call and becomes the parent of the dialog shown.
void qtInstallFilePrompts(CdcApp &app)
{
    dcHost.promptFile = [&app](bool open, const char *filter, const char *initialName,
                               const char *extension) -> std::string {
        // The dialog is a child of the frame, which would otherwise keep it until the frame itself
        // goes; the unique_ptr deletes it after each prompt.
        std::unique_ptr<QFileDialog> dlg(qtNewFileDialog(app.Frame(), open, filter, initialName, extension));
        if (dlg->exec() != QDialog::Accepted || dlg->selectedFiles().isEmpty()) return std::string();
        // The path goes out in the local 8-bit encoding, the same one that initialName is read in.
        return dlg->selectedFiles().first().toLocal8Bit().toStdString();
    };
    dcHost.runDialog = [&app](int templateId) -> bool {
        dcAppState &s = app.State();
        switch (templateId) {
        case DC_IDD_SETUP: {
            // The state holds the flag as an int and the dialog wants a bool, so a local copy goes
            // in and comes back. It is copied back after a cancel too, and it starts from the
            // present value so that an earlier change isn't lost.
            bool changed = s.portChanged != 0;
            QdcSetupDlg dlg(GetAppVersionString(), &changed, app.Frame());
            bool ok = dlg.exec() == QDialog::Accepted;
            s.portChanged = changed ? 1 : 0;
            return ok;
        }
        case DC_IDD_REPORTFILE: {
            // The dialog works on string copies. They are written back whatever the answer,
            // limited to the size of the state's fixed buffers.
            std::string station = s.stationNumber, lot = s.lotNumber;
            QdcReportFileDlg dlg(station, lot, app.Frame());
            bool ok = dlg.exec() == QDialog::Accepted;
            utSnprintf(s.stationNumber, sizeof s.stationNumber, "%s", station.c_str());
            utSnprintf(s.lotNumber, sizeof s.lotNumber, "%s", lot.c_str());
            return ok;
        }
        case DC_IDD_COMPORT: {
            bool changed = s.portChanged != 0;
            QdcComPortDlg dlg(&changed, app.Frame());
            bool ok = dlg.exec() == QDialog::Accepted;
            s.portChanged = changed ? 1 : 0;
            return ok;
        }
        case DC_IDD_EDITOR: {
            QdcEditorDlg dlg(app.Frame());
            return dlg.exec() == QDialog::Accepted;
        }
        case DC_IDD_HWID: {
            QdcHwIdDlg dlg(app.Frame());
            return dlg.exec() == QDialog::Accepted;
        }
        case DC_IDD_ZEBVERSIONS: {
            QZebVersionsDlg dlg(s.dcDataDir, app.Frame());
            return dlg.exec() == QDialog::Accepted;
        }
        case DC_IDD_ABOUT: {
            CAboutDlg dlg(app.Frame());
            return dlg.exec() == QDialog::Accepted;
        }
        // An unknown id gives the same answer as a cancelled dialog.
        default: return false;
        }
    };
}

/* ---- opening and closing ---- */

void CdcApp::OnFileOpen(void)
{
    // The report is saved before the prompt, while the old design is still loaded. On the way from
    // OnFileClose designOpen is already 0, so no second report is written.
    if (m_state.designOpen) dcAutoSaveReport(*this);
    const char *filter = dcOpenFilter();
    if (m_frame) m_frame->ShowConnectButtons(0);
    std::string path, name;
    if (!PromptFileName(true, path, name, filter)) return;
    // An error in this check ends the command before OpenDocumentFile has touched the design that
    // is open.
    if (!qtRunCommand("File Open", [&] { CheckObsoleteFeatures(path.c_str()); })) return;
    OpenDocumentFile(path.c_str());
}

/* The document without a design: no title, no contents. */
static void dcEmptyDocument(CdcApp &app)
{
    app.Document().SetTitle("");
    app.Document().DeleteContents();
    if (app.Frame()) app.Frame()->UpdateFrameTitle(QString());
}

// Replaces the open design in three stages: close the old session and view, reset the loaders and
// the engine, then load. The return value is the same document whether or not the load worked, so
// a caller that must know tests designOpen.
CdcDoc *CdcApp::OpenDocumentFile(const char *path)
{
    /* a copy: the path may be an entry of the recent-file list, which the open changes */
    std::string file = dcFullPath(path);
    if (m_state.designOpen) {
        if (dcProgrammingView(*this)) {
            // Sent, not posted: the session has to be closed before SwitchView takes the view
            // away.
            dcSendViewMessage(*this, DC_MSG_CLOSE_SESSION);
            SwitchView(0);
        }
        dcEmptyDocument(*this);
    }
    // Cleared before the load, so a load that returns false simply leaves no design open.
    m_state.designOpen = 0;
    qtRunCommand("File Open", [] {
        lfFreeAll();
        dcRestartChipDatabase();
        dfReset();
        lfReset();
    });
    // Station and lot number are asked for before the load begins. The answer isn't tested: a
    // cancel doesn't stop the open.
    if (IsReportAutoSave() && dcHost.runDialog) dcHost.runDialog(DC_IDD_REPORTFILE);
    bool ran = qtRunCommand("File Open", [&] {
        hkStatusText("Loading file");
        if (m_doc.OnOpenDocument(file.c_str())) {
            // The path changes only after a successful load; ConnectProgrammers later puts it on
            // the recent-file list.
            m_state.designPath = file;
            m_state.designOpen = 1;
            m_state.disconnected = 0;
            /* the title first: the programming view shows it */
            m_doc.SetTitle(file.substr(plBaseNameOffset(file.c_str())).c_str());
            SwitchView(0);
            if (m_frame) m_frame->UpdateFrameTitle(QString::fromStdString(m_doc.m_strTitle));
            dcSaveLastDir();
            dcAddRecentFile(file.c_str());
            // Posted after SwitchView so that it goes to the view made for this design, and is
            // handled only when the events already waiting are done.
            dcPostViewMessage(*this, DC_MSG_READY_TO_PROGRAM);
        }
        hkStatusText(" ");
    });
    // Reached when the load was broken off by an error, not when OnOpenDocument returned false.
    // The progress display may still be up and designOpen may already be 1, so both are taken back
    // and the chip database is restarted.
    if (!ran) {
        hkProgressEnd();
        m_state.designOpen = 0;
        qtRunCommand("File Open", [] { dcRestartChipDatabase(); });
    }
    return &m_doc;
}

// Leaves the application without a design and prompts for nothing. The session is closed while its
// view still exists, and only then are the database, the engine and the loader reset. Clearing
// disconnected keeps that state from carrying over to the next design.
void CdcApp::CloseDesign(void)
{
    if (!m_frame) return;
    if (dcProgrammingView(*this)) {
        dcSendViewMessage(*this, DC_MSG_CLOSE_SESSION);
        SwitchView(0);
    }
    qtRunCommand("Close", [] {
        dcRestartChipDatabase();
        dfReset();
        lfReset();
    });
    m_state.designOpen = 0;
    m_state.disconnected = 0;
    dcEmptyDocument(*this);
    m_frame->ShowConnectButtons(0);
}

void CdcApp::OnFileClose(void)
{
    if (!m_frame) return;
    // No report is written in the disconnected state. This has to come before CloseDesign, which
    // clears both the design and the flag tested here.
    if (!m_state.disconnected) dcAutoSaveReport(*this);
    CloseDesign();
    OnFileOpen();
}

/* ---- the programmers ---- */

void CdcApp::DisconnectProgrammers(void)
{
    if (!m_frame) return;
    dcSendViewMessage(*this, DC_MSG_CLOSE_SESSION);
    qtRunCommand("Disconnect Programmer", [] { dfReset(); });
    /* twice: a fresh programming view in its disconnected state */
    SwitchView(1);
    SwitchView(1);
    m_state.disconnected = 1;
    m_frame->ShowConnectButtons(1);
}

void CdcApp::ConnectProgrammers(void)
{
    /* a new connect tells what it meets, whatever the last operation's gone line kept quiet */
    dcQuietAfterLostLine(false);
    // Starting from the disconnected state gives one known state to connect from, whether or not
    // programmers were connected before.
    DisconnectProgrammers();
    if (!m_frame) return;
    SwitchView(0);
    SwitchView(0);
    m_state.disconnected = 0;
    // This connect takes up any port change, so the flag starts again from 0.
    m_state.portChanged = 0;
    if (dcProgrammingView(*this)) {
        dcSendViewMessage(*this, DC_MSG_CLOSE_SESSION);
        SwitchView(0);
        SwitchView(0);
    }
    // The engine is reset before the ready message is posted, so the view starts its work on a
    // fresh engine.
    qtRunCommand("Connect Programmers", [] { dfReset(); });
    dcSaveLastDir();
    if (!m_state.designPath.empty()) dcAddRecentFile(m_state.designPath.c_str());
    dcPostViewMessage(*this, DC_MSG_READY_TO_PROGRAM);
    m_frame->ShowConnectButtons(0);
}

void CdcApp::OnConnect(void)
{
    DisconnectProgrammers();
    ConnectProgrammers();
}

// Without a yesNo prompt the answer counts as no. retryAnswer is 1 only while ConnectProgrammers
// runs and is back to 0 on return, whichever way was taken.
void CdcApp::AskRetryInitialization(void)
{
    hkStatusText(" ");
    if (dcHost.yesNo && dcHost.yesNo("Retry initialization?")) {
        m_state.retryAnswer = 1;
        ConnectProgrammers();
    } else {
        m_state.retryAnswer = 0;
        CancelInitialization();
    }
    m_state.retryAnswer = 0;
}

void CdcApp::CancelInitialization(void)
{
    // Posted, so the view handles it after the events now waiting and not in the middle of the
    // caller's work.
    dcPostViewMessage(*this, DC_MSG_NOT_READY);
    hkStatusText(" ");
}

/* ---- the design's files in the editor ---- */

void CdcApp::OnViewFile(const char *extension)
{
    // Whether the design is a LOF is passed to all three helpers, so the test, the warning and the
    // editor speak of the same file.
    bool isLof = m_doc.m_bLof != 0;
    /* an editor that cannot be started is named by the launch's own message (UT1000): nothing follows it */
    qtRunCommand("View File", [&] {
        if (!DesignFileExists(isLof, extension))
            utWarning("%s\n%s", DC_NO_FILE_TEXT, DesignFileMissing(isLof, extension).c_str());
        else
            OpenInEditor(isLof, extension);
    });
}

/* ---- Save as LOF ---- */

void CdcApp::OnSaveAsLof(void)
{
    std::string initial, path;
    // If this command fails, initial stays empty and the dialog opens without a suggested name.
    qtRunCommand("Save as LOF", [&] { initial = dcDesignBaseName(m_doc.m_bLof != 0); });
    if (!PromptSaveFileName(false, initial.c_str(), path, DC_FILTER_LOF)) return;
    // Preset to failed, so a save broken off by an error can't lead to the reopen below.
    dcLofSave saved = DC_LOF_FAILED;
    qtRunCommand("Save as LOF", [&] { saved = dcSaveAsLof(path.c_str()); });
    // Only a replaced file is opened again, as the new design. This is done outside qtRunCommand
    // because OpenDocumentFile wraps its own steps.
    if (saved == DC_LOF_REPLACED) OpenDocumentFile(path.c_str());
}

/* ---- technology files ---- */

/* The current folder, to come back to after a build. */
static std::string dcCurrentFolder(void)
{
    char cwd[4096];
    // A failure gives an empty string, which dcTryEnter refuses, so the later return to this
    // folder then does nothing.
    return getcwd(cwd, sizeof cwd) ? std::string(cwd) : std::string();
}

static void dcEnterTechFolder(void)
{
    char folder[DC_PATH_SIZE];
    // The setting may be written with backslashes, as its default is, so it is converted before
    // chdir. If the folder can't be entered the current one stays.
    utIniGetString("Paths", "Tech File", "\\fenx", folder, sizeof folder);
    std::string native = plNativePath(folder);
    dcTryEnter(native);
}

static void dcLeaveTechFolder(const std::string &folder)
{
    // Saving after the return makes the earlier folder the remembered one again; otherwise the
    // next Open dialog would start in the tech folder.
    dcTryEnter(folder);
    dcSaveLastDir();
}

// A null or empty path asks the user for the file, any other path is built at once. The document
// is emptied first in both cases, so it is empty after a cancelled prompt too.
void CdcApp::BuildTechFile(const char *path)
{
    std::string tec = path ? path : "";
    dcEmptyDocument(*this);
    if (tec.empty()) {
        dcEnterTechFolder();
        std::string name;
        if (!PromptFileName(true, tec, name, DC_FILTER_TECH)) return;
    }
    qtRunCommand("Build Tech File", [&] { dcBuildTechFile(m_doc, tec.c_str()); });
}

void CdcApp::OnBuildTechFile(void)
{
    std::string back = dcCurrentFolder();
    dcEnterTechFolder();
    // PromptFileName goes back to the remembered folder before it shows the dialog. Without this
    // save it would leave the tech folder just entered.
    dcSaveLastDir();
    BuildTechFile("");
    dcLeaveTechFolder(back);
}

void CdcApp::OnBuildAllTechFiles(void)
{
    // Taken before anything changes the folder, since both dcEnterTechFolder and a file chosen in
    // the prompt move it.
    std::string back = dcCurrentFolder();
    dcEnterTechFolder();
    dcSaveLastDir();
    std::string path, name;
    if (PromptFileName(true, path, name, DC_FILTER_TECH)) {
        /* only the chosen file's folder counts */
        std::string folder = path.substr(0, path.size() - name.size());
        // The table ends with the string "NULL", not with a null pointer, so a new name must go in
        // front of that entry. With "/t/a.tec" chosen, folder is "/t/" and an entry "b" builds
        // "/t/b.tec". Each build has its own qtRunCommand, so an error in one doesn't stop the
        // rest.
        for (const char *const *tech = dcTechFileNames; strcmp(*tech, "NULL") != 0; tech++)
            BuildTechFile((folder + *tech + ".tec").c_str());
    }
    dcLeaveTechFolder(back);
}

/* ---- settings and the station's dialogs ---- */

void CdcApp::OnUpdateIni(void)
{
    // The settings are read again first, because the frame's debug setting and the view's enabling
    // are refreshed from here on.
    qtRunCommand("Update fenx.ini", [] { dcCheckDebugMode(); });
    if (m_frame) m_frame->ApplyDebugSetting();
    dcSendViewMessage(*this, DC_MSG_ENABLE);
    utWarning("%s", DC_INI_UPDATED_TEXT);
}

// With a design open, a port change stays flagged until ConnectProgrammers clears it.
void CdcApp::OnCommPort(void)
{
    if (dcHost.runDialog) dcHost.runDialog(DC_IDD_COMPORT);
    /* nothing to reconnect without a design */
    if (!m_state.designOpen) m_state.portChanged = 0;
}

void CdcApp::OnUserGuide(void)
{
    // Stays false when the command is broken off as well, so the message below covers that case
    // too.
    bool opened = false;
    qtRunCommand("User's Guide", [&] { opened = OpenUserGuide(); });
    if (!opened) utWarning("%s", DC_NO_READER_TEXT);
}

/* ---- the recent-file list in the File menu ---- */

/* The File menu's entries of the list: the frame's first item and the ones added after it. */
static std::vector<QPointer<QAction>> dcRecentActions;

static void dcShowRecentFiles(void)
{
    const std::vector<std::string> &files = dcRecentFiles();
    for (size_t i = 0; i < dcRecentActions.size(); i++) {
        QAction *a = dcRecentActions[i];
        // The QPointer turns null when the menu has deleted its action.
        if (!a) continue;
        bool used = i < files.size();
        // The first entry reads "&1 /data/a.lof", the "&" making the digit its menu key. The
        // number is filled in before the path, so a "%1" inside a file name isn't taken for a
        // place to fill.
        if (used)
            a->setText(QString("&%1 %2").arg(i + 1).arg(QString::fromLocal8Bit(files[i].c_str())));
        else if (i == 0)
            a->setText("Recent File"); /* the place of an empty list */
        // Slot 0 stays visible but disabled when the list is empty, holding the place in the menu;
        // the other unused slots are hidden.
        a->setVisible(used || i == 0);
        a->setEnabled(used);
    }
}

static void dcAddRecentMenu(CdcApp &app)
{
    // Cleared before the early returns, so dcShowRecentFiles has nothing to do when the menu isn't
    // found.
    dcRecentActions.clear();
    QAction *first = app.Frame()->menuAction(DC_ID_RECENT_FIRST);
    if (!first) return;
    QMenu *file = nullptr;
    for (QAction *top : app.Frame()->menuBar()->actions())
        if (top->menu() && top->menu()->actions().contains(first)) file = top->menu();
    if (!file) return;
    dcRecentActions.push_back(first);
    QList<QAction *> items = file->actions();
    // Each new item goes in front of the action that follows the first one, which keeps them in
    // rising order. If the first item is the last in the menu, value() gives null and insertAction
    // appends.
    QAction *after = items.value(items.indexOf(first) + 1);
    for (int i = 1; i < DC_RECENT_FILES; i++) {
        QAction *a = new QAction(file);
        int id = DC_ID_RECENT_FIRST + i;
        a->setData(id);
        // The item sends its id through the common routing, so it ends in the same handler as the
        // other commands. The lambda holds the id by value, as the loop variable is gone by then.
        QObject::connect(a, &QAction::triggered, [id] { qtRouteCommand(id); });
        file->insertAction(after, a);
        dcRecentActions.push_back(a);
    }
    // The texts are renewed whenever the menu opens, so files opened by other ways show up too.
    QObject::connect(file, &QMenu::aboutToShow, dcShowRecentFiles);
    dcShowRecentFiles();
}

/* ---- handlers ---- */

static bool dcRecentIndex(int id, size_t *index)
{
    // Valid ids run from DC_ID_RECENT_FIRST to DC_ID_RECENT_FIRST + DC_RECENT_FILES - 1; the first
    // id + 3 gives index 3. On false the index isn't set and must not be read.
    if (id < DC_ID_RECENT_FIRST || id >= DC_ID_RECENT_FIRST + DC_RECENT_FILES) return false;
    *index = (size_t)(id - DC_ID_RECENT_FIRST);
    return true;
}

/* A station dialog opened from the menu; the command is taken. */
static bool qtRunStationDialog(int templateId)
{
    if (dcHost.runDialog) dcHost.runDialog(templateId);
    return true;
}

void qtInstallFileCommands(CdcApp &app)
{
    // Read before the menu is built, because dcAddRecentMenu fills in the entries at once.
    dcLoadRecentFiles();
    dcAddRecentMenu(app);
    // True means the id was taken, even when the user cancelled or the work failed; false leaves
    // it to the other handlers.
    qtAddCommandHandler([&app](int id) {
        size_t index;
        switch (id) {
        case DC_ID_OPEN: app.OnFileOpen(); return true;
        case DC_ID_CLOSE: app.OnFileClose(); return true;
        case DC_ID_CONNECT: app.OnConnect(); return true;
        case DC_ID_DISCONNECT: app.DisconnectProgrammers(); return true;
        case DC_ID_VIEW_ZPR: app.OnViewFile("zpr"); return true;
        case DC_ID_VIEW_PRG: app.OnViewFile("prg"); return true;
        case DC_ID_SAVE_AS_LOF: app.OnSaveAsLof(); return true;
        case DC_ID_BUILD_TECH: app.OnBuildTechFile(); return true;
        case DC_ID_BUILD_ALL: app.OnBuildAllTechFiles(); return true;
        case DC_ID_UPDATE_INI: app.OnUpdateIni(); return true;
        case DC_ID_COMM_PORT: app.OnCommPort(); return true;
        case DC_ID_EDITOR: return qtRunStationDialog(DC_IDD_EDITOR);
        case DC_ID_ASSIGN_HWID: return qtRunStationDialog(DC_IDD_HWID);
        case DC_ID_ZEB_VERSIONS: return qtRunStationDialog(DC_IDD_ZEBVERSIONS);
        case DC_ID_ABOUT: return qtRunStationDialog(DC_IDD_ABOUT);
        case DC_ID_USER_GUIDE: app.OnUserGuide(); return true;
        default:
            if (!dcRecentIndex(id, &index)) return false;
            // The menu can have more slots than the list has files, so the index is checked before
            // use.
            if (index < dcRecentFiles().size()) app.OpenDocumentFile(dcRecentFiles()[index].c_str());
            dcShowRecentFiles();
            return true;
        }
    });
    // Commands that act on a design need one open, while the tech-file builds and the hardware id
    // dialog need none open. A LOF design can't be saved as LOF again.
    qtAddUpdateHandler([&app](int id, qtCommandState &state) {
        size_t index;
        bool open = app.State().designOpen != 0;
        switch (id) {
        case DC_ID_OPEN: state.enabled = true; return true;
        case DC_ID_CLOSE:
        case DC_ID_CONNECT:
        case DC_ID_DISCONNECT:
        case DC_ID_VIEW_ZPR:
        case DC_ID_VIEW_PRG: state.enabled = open; return true;
        case DC_ID_SAVE_AS_LOF: state.enabled = open && !app.Document().m_bLof; return true;
        case DC_ID_BUILD_TECH:
        case DC_ID_BUILD_ALL:
        case DC_ID_ASSIGN_HWID: state.enabled = !open; return true;
        case DC_ID_UPDATE_INI:
        case DC_ID_COMM_PORT:
        case DC_ID_EDITOR:
        case DC_ID_USER_GUIDE:
        case DC_ID_ZEB_VERSIONS:
        case DC_ID_ABOUT: state.enabled = true; return true;
        default:
            if (!dcRecentIndex(id, &index)) return false;
            state.enabled = index < dcRecentFiles().size();
            return true;
        }
    });
}

/* ---- the start-up's end ---- */

namespace {
/* Files dropped on the main window are opened as designs, one after the other. */
class dcDropFilter : public QObject {
public:
    dcDropFilter(CdcApp &app, QObject *parent) : QObject(parent), app_(app) { setObjectName("dropFilter"); }

protected:
    // True ends the handling of an event here. A drag without URLs returns false and goes on to
    // the frame's own handling.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::DragEnter) {
            auto *drag = static_cast<QDragEnterEvent *>(event);
            if (!drag->mimeData()->hasUrls()) return false;
            drag->acceptProposedAction();
            return true;
        }
        if (event->type() == QEvent::Drop) {
            auto *drop = static_cast<QDropEvent *>(event);
            std::vector<std::string> files;
            // URLs that aren't local files are passed over. The paths are copied out first, so the
            // opens below don't depend on the drop's data.
            for (const QUrl &url : drop->mimeData()->urls())
                if (url.isLocalFile()) files.push_back(url.toLocalFile().toLocal8Bit().toStdString());
            /* a drop is an open: not while Open is disabled (an operation runs, its event pump let the drop in) */
            if (!qtCommandEnabled(DC_ID_OPEN)) {
                drop->ignore();
                return true;
            }
            drop->acceptProposedAction();
            // Each open closes the design before it: of a.lof and b.lof dropped together, b.lof is
            // the one that remains, provided it loads.
            for (const std::string &f : files) app_.OpenDocumentFile(f.c_str());
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    CdcApp &app_;
};
} // namespace

// The arguments must come without the program's own name, which would otherwise be taken as the
// file. ("-x", "a.lof") with start folder "/home/u" gives "/home/u/a.lof"; an absolute path is
// returned as it is.
QString qtCommandLineFile(const QStringList &arguments, const QString &startFolder)
{
    for (const QString &argument : arguments)
        if (!argument.startsWith('-')) return QDir(startFolder).absoluteFilePath(argument);
    return QString();
}

bool qtStartUpCommands(CdcApp &app, const QString &designFile)
{
    if (!designFile.isEmpty()) {
        app.OpenDocumentFile(designFile.toLocal8Bit().constData());
        /* headless, nobody could choose another design: the start failed; a window goes on to the Open dialog
           as after any other failed open */
        if (!app.State().designOpen && QGuiApplication::platformName() == "offscreen") return false;
    }
    if (app.Frame()) {
        app.Frame()->setAcceptDrops(true);
        // The frame is the filter's parent and deletes it. It is installed only after the start-up
        // design has been opened.
        app.Frame()->installEventFilter(new dcDropFilter(app, app.Frame()));
    }
    if (utIniGetBool(dcProgrammerSection(), "ConfigSetup", false)) {
        if (dcHost.runDialog) dcHost.runDialog(DC_IDD_SETUP);
        // The setting is read a second time because the dialog may have cleared it; if it is still
        // set, no message appears and the next start asks again.
        if (!utIniGetBool(dcProgrammerSection(), "ConfigSetup", false)) utWarning("%s", DC_SETUP_DONE_TEXT);
    }
    return true;
}
