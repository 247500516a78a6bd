/*
** qtzebversionsdlg.h -- the ZEB Versions dialog's window: the installation
** text and the owner-drawn list of parts and packages over the dialog's
** rows (dc/dczebversions.h).
**
** Controls are named after their ids: the installation text "1041", the
** list "1040", OK "1".  The first show fills the list through qtRunCommand;
** each list item keeps the address of its row as item data (role
** Qt::UserRole), and its texts are drawn at the row's pixel offsets, the
** colours those of a list item (highlight when selected).
*/
#ifndef APP_DIALOGS_QTZEBVERSIONSDLG_H
#define APP_DIALOGS_QTZEBVERSIONSDLG_H

#include <QDialog>
#include <string>
#include <vector>

#include "dc/dczebversions.h"

class QLabel;
class QListWidget;

class QZebVersionsDlg : public QDialog {
public:
    /* dataDir: the folder of the parts' ini files (the data folder). */
    explicit QZebVersionsDlg(const std::string &dataDir, QWidget *parent = nullptr);

    /* Fills the list (the first show calls it once); false when an error
       or an exit ended the filling. */
    bool InitDialog(void);
    const std::vector<dcZebRow> &Rows(void) const { return rows_; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::string dataDir_;           /* where the parts' ini files lie */
    std::string install_;           /* the installation text */
    std::vector<dcZebRow> rows_;    /* the rows, item data of the list */
    QLabel *installText_ = nullptr; /* DC_IDC_ZEB_INSTALL */
    QListWidget *list_ = nullptr;   /* DC_IDC_ZEB_LIST */
    bool initialised_ = false;      /* the list has been filled */
};

#endif /* APP_DIALOGS_QTZEBVERSIONSDLG_H */
