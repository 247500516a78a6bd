/*
** qthelp.cpp -- the help window and the help commands (qthelp.h).
*/
#include "gui/qthelp.h"

#include <QApplication>
#include <QFileInfo>
#include <QMouseEvent>
#include <QScrollBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

#include "dc/dcconfigdlg.h"
#include "dc/dchooks.h"
#include "dc/dcids.h"
#include "dd/ddrutil.h"
#include "gui/qtapp.h"
#include "gui/qtcontrols.h"
#include "gui/qtframe.h"
#include "gui/qtroute.h"

// Shows the help file in a single reusable window and runs the click-for-help mode. Requests from
// the Help Topics command, the context-help click and the dcHost.openHelp hook all meet in
// qtOpenHelp, which makes the window when first needed and warns if the file cannot be read. In
// context-help mode an event filter takes the next mouse press, finds the widget under it and
// derives the keyword from it. qtInstallHelpCommands must run before these commands and the hook
// work.
#define QT_ID_HELP_TOPICS 57667  /* Help Topics */
#define QT_ID_CONTEXT_HELP 57669 /* context help: the section of the next thing clicked */

// Made once and then reused, so closing the window only hides it and the next request shows it
// again.
static CdcHelpWindow *qtHelp = nullptr;

CdcHelpWindow::CdcHelpWindow()
{
    setObjectName("helpWindow");
    setWindowTitle("Fennic Help");
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_browser = new QTextBrowser(this);
    m_browser->setOpenLinks(true);
    layout->addWidget(m_browser);
    resize(640, 480);
}

bool CdcHelpWindow::Open(const QString &file, const QString &keyword)
{
    QFileInfo info(file);
    // Checked before anything changes, so a failed request leaves the page, the keyword and the
    // window's visibility as they were.
    if (!info.isReadable()) return false;
    m_browser->setSource(QUrl::fromLocalFile(info.absoluteFilePath()));
    m_keyword = keyword;
    show();
    raise();
    /* the sections lie where the laid-out document puts them */
    m_browser->document()->adjustSize();
    if (keyword.isEmpty()) m_browser->verticalScrollBar()->setValue(0);
    else m_browser->scrollToAnchor(keyword);
    return true;
}

CdcHelpWindow *qtHelpWindow(void) { return qtHelp; }

void qtOpenHelp(const std::string &file, const std::string &keyword)
{
    QString path = QString::fromLocal8Bit(file.c_str());
    // The path may come with Windows separators; Qt expects forward slashes.
    path.replace('\\', '/');
    if (!qtHelp) qtHelp = new CdcHelpWindow;
    if (!qtHelp->Open(path, QString::fromLocal8Bit(keyword.c_str()))) utWarning("%s", DC_MSG_NO_HELP);
}

namespace {

/* The keyword of a tool-bar button: its tool tip, without a trailing ellipsis. */
QString qtButtonKeyword(QToolButton *button)
{
    // A tool button without a default action has no tip to use, and the empty keyword leads to the
    // first page.
    QAction *action = button ? button->defaultAction() : nullptr;
    if (!action) return QString();
    // The tip "Open..." gives the keyword "Open".
    QString tip = action->toolTip();
    while (tip.endsWith('.')) tip.chop(1);
    return tip;
}

/*
** Context help's wait for its click: a filter on the main window's window
** (it sees the press before any widget, a disabled one too), removed at
** the click.
*/
class qtContextHelp : public QObject {
public:
    qtContextHelp(CdcApp &app) : app_(app) { setObjectName("contextHelp"); }
    void Begin(void)
    {
        QWindow *window = app_.Frame() ? app_.Frame()->windowHandle() : nullptr;
        // The native window exists only once the frame has been created on screen. The check of
        // active_ keeps a second request from pushing another override cursor, which the single
        // restore in End would not remove.
        if (!window || active_) return;
        window->installEventFilter(this);
        QApplication::setOverrideCursor(Qt::WhatsThisCursor);
        active_ = true;
    }
    bool Active(void) const { return active_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Other events pass through, so the window keeps painting and following the mouse during
        // the wait.
        if (event->type() != QEvent::MouseButtonPress) return QObject::eventFilter(watched, event);
        // The mode ends before any help or warning appears, so that neither comes up with the help
        // cursor still set.
        End(watched);
        auto *mouse = static_cast<QMouseEvent *>(event);
        CdcFrame *frame = app_.Frame();
        QWidget *target = frame->childAt(frame->mapFromGlobal(mouse->globalPosition().toPoint()));
        std::string file = dcProgrammerHelpFile(app_.State().dcDataDir);
        // childAt gives the innermost widget, which may be a part inside the field or button, so
        // the search climbs through the parents.
        for (QWidget *w = target; w; w = w->parentWidget()) {
            if (auto *reason = qobject_cast<CdcReasonBox *>(w)) {
                if (reason->Keyword().empty()) utWarning("%s", DC_MSG_NO_HELP);
                else qtOpenHelp(file, reason->Keyword());
                return true;
            }
            if (auto *button = qobject_cast<QToolButton *>(w)) {
                qtOpenHelp(file, qtButtonKeyword(button).toStdString());
                return true;
            }
        }
        qtOpenHelp(file, "");
        return true; /* the click asked for help only */
    }

private:
    void End(QObject *watched)
    {
        watched->removeEventFilter(this);
        QApplication::restoreOverrideCursor();
        active_ = false;
    }
    CdcApp &app_;
    bool active_ = false;
};

qtContextHelp *qtContext = nullptr;

} // namespace

bool qtContextHelpActive(void) { return qtContext && qtContext->Active(); }

void qtInstallHelpCommands(CdcApp &app)
{
    delete qtContext;
    qtContext = new qtContextHelp(app);
    dcHost.openHelp = [](const std::string &file, const std::string &keyword) { qtOpenHelp(file, keyword); };
    // The handlers keep a reference to the application object, so it must outlive them.
    qtAddCommandHandler([&app](int id) {
        switch (id) {
        case QT_ID_HELP_TOPICS: qtOpenHelp(dcProgrammerHelpFile(app.State().dcDataDir), ""); return true;
        case QT_ID_CONTEXT_HELP: qtContext->Begin(); return true;
        default: return false;
        }
    });
    qtAddUpdateHandler([](int id, qtCommandState &state) {
        if (id != QT_ID_HELP_TOPICS && id != QT_ID_CONTEXT_HELP) return false;
        state.enabled = true;
        return true;
    });
}
