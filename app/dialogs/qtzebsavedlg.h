/*
** qtzebsavedlg.h -- the save-as-block dialog's window: Qt widgets over the
** dialog's logic (eu/eusavedlg.h).
**
** Every control is named after its control id (objectName "3433" for the
** chip name ...), OK is "1", Cancel "2".  The version and signature fields
** take at most 6 and 8 characters, the other texts 511.  The dialog's
** logic runs only through qtRunCommand: the first show runs OnInitDialog,
** and OK, the browse buttons and the two coupled check boxes their
** handlers, so an error under a slot ends that command and leaves the
** dialog open.
*/
#ifndef APP_DIALOGS_QTZEBSAVEDLG_H
#define APP_DIALOGS_QTZEBSAVEDLG_H

#include <QDialog>
#include <functional>
#include <map>
#include <string>

#include "eu/eusavedlg.h"

class QCheckBox;
class QLineEdit;
class QListWidget;

/*
** A filter of the Open dialog in Qt's form: the labels of a filter of
** pairs "label|patterns|...||" joined by ";;".
*/
QString qtFileDialogFilter(const char *filter);

class QZebSaveDlg : public QDialog, public euSaveDlgView {
public:
    explicit QZebSaveDlg(QWidget *parent = nullptr);

    CZebSaveDlg &Controller(void) { return dlg_; }
    /* OnInitDialog through the adapter (the first show calls it once). */
    bool InitDialog(void);
    /* The Open dialog: QFileDialog unless a test puts its own here. */
    std::function<QString(QWidget *parent, const QString &filter)> OpenFileFn;

    /* euSaveDlgView */
    std::string ControlText(int id) override;
    void SetControlText(int id, const std::string &text) override;
    bool ControlChecked(int id) override;
    void SetControlChecked(int id, bool checked) override;
    void ListReset(void) override;
    void ListAdd(const std::string &line) override;
    int ListCount(void) override;
    void FocusControl(int id) override;
    void EndDialogOK(void) override;
    std::string BrowseOpenFile(const char *filter) override;
    void ExchangeRefused(int id, int maxChars) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    CZebSaveDlg dlg_;                       /* the dialog's logic */
    QListWidget *list_ = nullptr;           /* EU_IDC_VERIFIER_LIST */
    std::map<int, QLineEdit *> texts_;      /* text controls by id */
    std::map<int, QCheckBox *> checks_;     /* check boxes by id */
    bool initialised_ = false;              /* OnInitDialog has run */
};

#endif /* APP_DIALOGS_QTZEBSAVEDLG_H */
