/*
** qtapp.h -- the application object: start-up, the view switch and
** shutdown, with the host hooks' windows.
**
** CdcApp owns the application record (dcapp.h), the document and the
** main frame.  InitInstance finds fenx.ini, starts the utility layer
** with the message callbacks and the host hooks, chooses the log folder,
** starts the chip database, the engine and the LOF records, installs the
** checks' providers, makes the two debug switches agree and shows the
** frame with the start view; an error on the way ends the start-up.
** dcRunApplication is the whole program behind main().
*/
#ifndef APP_GUI_QTAPP_H
#define APP_GUI_QTAPP_H

#include <QString>
#include <QStringList>
#include <string>

#include "dc/dcapp.h"
#include "dc/dcdoc.h"

class CdcFrame;
class CdcProgressDlg;

class CdcApp {
public:
    CdcApp();
    ~CdcApp();

    /* True when the program may run (the frame is shown); arguments: the
       command line after the program's name (a design file to open). */
    bool InitInstance(const QString &exePath, const QStringList &arguments = {});
    /* Ends the engine and frees every module's records. */
    int ExitInstance(void);
    /* Replaces the frame's view by the other kind; mode goes to the programming view. */
    void SwitchView(int mode);

    CdcFrame *Frame(void) const { return m_frame; }
    dcAppState &State(void) { return m_state; }
    CdcDoc &Document(void) { return m_doc; }
    /* The progress window the hooks opened, null when none. */
    CdcProgressDlg *ProgressWindow(void) const;

    /* The window functions of the hooks (dcHost) for this application's frame;
       message boxes and questions only where none are set. */
    void InstallHostWindow(void);
    /* Headless (the offscreen platform): every box's text to standard error, questions answered by
       $FENNIC_HEADLESS_ANSWER ("yes" or "no") or else the program's end with status 1. */
    void InstallHeadlessPrompts(void);

    /*
    ** The file and application commands (qtfilecmds.cpp).  OpenDocumentFile
    ** returns the document whether or not the design opened (the state's
    ** designOpen tells); the prompts are true when a file was chosen.
    */
    void OnFileOpen(void);
    CdcDoc *OpenDocumentFile(const char *path);
    void OnFileClose(void);
    /* Close's own part, also the end of an open whose design's data did not load: the session ended,
       the start view back, the records restarted; no report and no Open dialog. */
    void CloseDesign(void);
    bool PromptFileName(bool open, std::string &path, std::string &fileName, const char *filter);
    bool PromptSaveFileName(bool open, const char *initialName, std::string &path, const char *filter);
    void ConnectProgrammers(void);
    void DisconnectProgrammers(void);
    void OnConnect(void);
    void AskRetryInitialization(void);
    void CancelInitialization(void);
    void OnViewFile(const char *extension);
    void OnSaveAsLof(void);
    /* One technology file: the path, or (empty) the one chosen in the Open dialog. */
    void BuildTechFile(const char *path);
    void OnBuildTechFile(void);
    void OnBuildAllTechFiles(void);
    void OnUpdateIni(void);
    void OnCommPort(void);
    void OnUserGuide(void);

private:
    dcAppState m_state;
    CdcDoc m_doc;
    CdcFrame *m_frame = nullptr;
    bool m_utStarted = false;
};

/* The running application, null outside dcRunApplication. */
CdcApp *dcTheApp(void);

/* The program: a Qt application, start-up, the event loop, shutdown. */
/*
** The programming view's message box of a kind (1000 plain, 1001 stop
** icon, 1002 information icon, 1003 OK and Cancel with the information
** icon, 1004 Yes and No with the information icon, 1005 Yes and No with
** the question icon, any other plain), caption "Programmer", not yet
** shown.
*/
class QMessageBox;
class QWidget;
QMessageBox *qtMakeViewBox(const char *text, int32_t kind, QWidget *parent);

/*
** The program's status: 0 after File > Exit; DC_START_FAILED_STATUS when
** the start-up failed (a design on the command line that does not open,
** no data folder, no folder for the log); the fatal exit's status
** (qtFatalExitStatus) when a fatal exit ended a command.  With "--help"
** (or "-h") it prints its usage and these statuses and returns 0 without
** starting anything; with any other option it names the option as unknown
** on its error output and returns DC_UNKNOWN_OPTION_STATUS.
*/
#define DC_START_FAILED_STATUS 1
#define DC_UNKNOWN_OPTION_STATUS 2
int dcRunApplication(int argc, char **argv);

#endif /* APP_GUI_QTAPP_H */
