/*
** qtaboutdlg.h -- the About box: the program's icon and the texts of
** dcAboutTexts (dc/dcabout.h), each in a label named after its control
** id, and OK ("1").  The texts are read once, when the box is made, inside
** qtRunCommand; an error there leaves the box with its icon and OK only.
*/
#ifndef APP_GUI_QTABOUTDLG_H
#define APP_GUI_QTABOUTDLG_H

#include <QDialog>
#include <vector>

#include "dc/dcabout.h"

class CAboutDlg : public QDialog {
public:
    explicit CAboutDlg(QWidget *parent = nullptr);

private:
    /* The program's texts the labels show; none after an error. */
    static std::vector<dcAboutText> OnInitDialog(void);
};

#endif /* APP_GUI_QTABOUTDLG_H */
