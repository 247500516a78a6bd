/*
** qtconfigdlg.h -- the configuration dialogs' windows: Qt widgets over the
** dialogs' logic (dc/dcconfigdlg.h).
**
** Every control is named after its control id (objectName "1011" for the
** hardware id ...), OK is "1", Cancel "2".  The logic runs only through
** qtRunCommand: the first show runs OnInitDialog, and OK, Cancel and the
** other buttons their handlers, so an error or an exit under a slot ends
** that command and leaves the dialog open.  The programmer's message box
** has no window here: no command opens it.
*/
#ifndef APP_DIALOGS_QTCONFIGDLG_H
#define APP_DIALOGS_QTCONFIGDLG_H

#include <QDialog>
#include <functional>
#include <map>
#include <string>

#include "dc/dcconfigdlg.h"

class QCheckBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

/* The dialog's default OK button (object name DC_IDOK), which accepts it. */
QPushButton *qtOkButton(QDialog *dialog);

/*
** A dialog's least width keeps its title whole in the title bar: the
** title in the bold application font and QT_TITLE_BAR_ROOM pixels for the
** bar's icon and buttons, held by a strut in the dialog's main layout (its
** other least sizes stay the layout's).  The dialog stays resizable.
*/
#define QT_TITLE_BAR_ROOM 128 /* the window manager's icon and three buttons */
int qtTitleWidth(const QString &title);
class QBoxLayout;
void qtKeepTitleWhole(QDialog *dialog, QBoxLayout *layout);

/*
** The window all the dialogs share: controls by id, the view of the
** logic, OK and Cancel.  OpenFileFn (title, filter, OK text) is the file
** Open dialog and RunDialogFn runs another station dialog modally by its
** template id; tests may put their own in both.
*/
class QdcDlgWindow : public QDialog, public dcDlgView {
public:
    QdcDlgWindow(int templateId, const char *title, QWidget *parent);

    /* OnInitDialog through the adapter (the first show calls it once). */
    bool InitDialog(void);
    std::function<QString(const QString &title, const QString &filter, const QString &okText)> OpenFileFn;
    std::function<void(int templateId)> RunDialogFn;

    /* dcDlgView */
    std::string ControlText(int id) override;
    void SetControlText(int id, const std::string &text) override;
    bool ControlChecked(int id) override;
    void SetControlChecked(int id, bool checked) override;
    void ShowControl(int id, bool shown) override;
    void EnableControl(int id, bool enabled) override;
    void FocusControl(int id) override;
    void EndDialog(int result) override;
    std::string BrowseOpenFile(const char *title, const char *filter, const char *okText) override;
    void RunDialog(int templateId) override;

    /* Escape and the close box: the dialog's cancel handler, as its Cancel button. */
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    /* Controls, added in showing order; a label goes beside an edit. */
    QLineEdit *AddEdit(int id, const char *label, int maxChars = 0);
    QRadioButton *AddRadio(int id, const char *text);
    QCheckBox *AddCheck(int id, const char *text);
    QLabel *AddStatic(int id, const char *text);
    QPushButton *AddButton(int id, const char *text, const char *command, std::function<void()> handler);
    /* OK and Cancel at the bottom; a cancel handler of none rejects. */
    void AddOkCancel(std::function<void()> ok, std::function<void()> cancel = nullptr);

    std::function<bool()> init_;          /* the logic's OnInitDialog */

private:
    QFormLayout *form_ = nullptr;         /* controls with labels */
    QVBoxLayout *layout_ = nullptr;       /* the whole dialog */
    std::map<int, QWidget *> controls_;   /* controls by id */
    std::map<int, QWidget *> labels_;     /* an edit's label by the edit's id */
    bool initialised_ = false;            /* OnInitDialog has run */
    std::function<void()> cancel_;        /* the logic's OnCancel; none: reject */
};

class QdcHwIdDlg : public QdcDlgWindow {
public:
    explicit QdcHwIdDlg(QWidget *parent = nullptr);
    CdcHwIdDlg &Controller(void) { return dlg_; }

private:
    CdcHwIdDlg dlg_; /* the logic */
};

class QdcComPortDlg : public QdcDlgWindow {
public:
    /* portChanged: the application's COM-port-changed flag. */
    explicit QdcComPortDlg(bool *portChanged, QWidget *parent = nullptr);
    CdcComPortDlg &Controller(void) { return dlg_; }

private:
    CdcComPortDlg dlg_; /* the logic */
};

class QdcPulseDlg : public QdcDlgWindow {
public:
    explicit QdcPulseDlg(QWidget *parent = nullptr);
    /* SetEnables before the dialog shows. */
    CdcPulseDlg &Controller(void) { return dlg_; }

private:
    CdcPulseDlg dlg_; /* the logic */
};

class QdcLinkNameDlg : public QdcDlgWindow {
public:
    explicit QdcLinkNameDlg(std::string &buffer, QWidget *parent = nullptr);

private:
    CdcLinkNameDlg dlg_; /* the logic */
};

class QdcIccJtagPadDlg : public QdcDlgWindow {
public:
    explicit QdcIccJtagPadDlg(int *pad, QWidget *parent = nullptr);

private:
    CdcIccJtagPadDlg dlg_; /* the logic */
};

class QdcEditorDlg : public QdcDlgWindow {
public:
    explicit QdcEditorDlg(QWidget *parent = nullptr);
    CdcEditorDlg &Controller(void) { return dlg_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    CdcEditorDlg dlg_; /* the logic */
};

class QdcSetupDlg : public QdcDlgWindow {
public:
    /* versionText: the application's version text; portChanged: the
       flag the COM port dialog that may follow sets. */
    QdcSetupDlg(const std::string &versionText, bool *portChanged, QWidget *parent = nullptr);
    CdcSetupDlg &Controller(void) { return dlg_; }

private:
    CdcSetupDlg dlg_; /* the logic */
};

class QdcReportFileDlg : public QdcDlgWindow {
public:
    QdcReportFileDlg(std::string &station, std::string &lot, QWidget *parent = nullptr);

private:
    CdcReportFileDlg dlg_; /* the logic */
};

#endif /* APP_DIALOGS_QTCONFIGDLG_H */
