/*
** qthelp.h -- the operator's help: the help file (HTML) in a help window
** of the program's own, opened at a keyword's section.
**
** The help file lies beside the data folder (the data folder cut at its
** "data" part, dcProgrammerHelpFile); its sections are named anchors that
** carry the keywords: the failure texts of the failure-reason field, the
** programmer box's keywords and the tool-bar buttons' tool tips.  Help
** Topics (57667) opens it on its first page.  Context help (57669) waits
** for the next click in the main window: a tool-bar button opens its
** section, the failure-reason field the section of its failure text (or
** warns "No help available on this topic" without one), anything else the
** first page.  The station dialogs reach the window through dcHost.openHelp.
*/
#ifndef APP_GUI_QTHELP_H
#define APP_GUI_QTHELP_H

#include <QTextBrowser>
#include <QWidget>
#include <string>

class CdcApp;

class CdcHelpWindow : public QWidget {
    Q_OBJECT
public:
    CdcHelpWindow();
    /* Shows the file at the keyword's section ("" the first page); false when the file cannot be read. */
    bool Open(const QString &file, const QString &keyword);
    QTextBrowser *Browser(void) const { return m_browser; }
    const QString &Keyword(void) const { return m_keyword; }

private:
    QTextBrowser *m_browser = nullptr;
    QString m_keyword; /* the section last opened, "" the first page */
};

/* The help window, made at the first help; null before it. */
CdcHelpWindow *qtHelpWindow(void);
/* The help file at the keyword's section; the warning "No help available on this topic" when it cannot be read. */
void qtOpenHelp(const std::string &file, const std::string &keyword);
/* The handlers of 57667 and 57669 and dcHost.openHelp. */
void qtInstallHelpCommands(CdcApp &app);
/* Context help is waiting for its click. */
bool qtContextHelpActive(void);

#endif /* APP_GUI_QTHELP_H */
