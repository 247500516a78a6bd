/*
** qtviewcmds.cpp -- the programming view's device commands in the window
** (qtviewcmds.h).
*/
#include "gui/qtframe.h"
#include "gui/qtviewcmds.h"

#include <QPointer>
#include <QToolBar>

#include "dc/dccommands.h"
#include "dialogs/qtcommand.h"
#include "gui/qtapp.h"
#include "gui/qtviews.h"

/* The commands the view runs itself: the operations, Read Silicon Sig, Stop and Save Log File. */
static bool qtViewRuns(const dcCommandRow *row)
{
    if (!row) return false;
    return row->workType >= 0 || row->id == DC_ID_READ_SILSIG || row->id == DC_ID_STOP || row->id == DC_ID_SAVE_LOG;
}

bool qtViewCommand(dcCommandState *commands, int id)
{
    const dcCommandRow *row = dcFindCommand((uint32_t)id);
    if (!commands || !qtViewRuns(row)) return false;
    /* a disabled command is taken and dropped: no operation starts inside a running one */
    if (!commands->session || !dcCommandEnabled(*commands, (uint32_t)id, false)) return true;
    /* an operation that an error or an exit ended leaves the window usable: the design can be closed */
    if (!qtRunCommand(row->status ? row->status : "Stop", [&] { dcRunCommand(*commands, (uint32_t)id); }))
        qtRunCommand("End of the command", [&] { dcEndUnwoundCommand(*commands); });
    return true;
}

/* The group a tool-bar button follows; null when the bar has no such button of the view. */
static const dcToolButton *qtToolButton(int toolbar, int id)
{
    const dcToolButton *buttons = toolbar == DC_TOOLBAR_MAIN ? dcMainToolButtons : dcDebugToolButtons;
    size_t count = toolbar == DC_TOOLBAR_MAIN ? dcMainToolButtonCount : dcDebugToolButtonCount;
    for (size_t i = 0; i < count; i++)
        if (buttons[i].id == (uint32_t)id) return &buttons[i];
    return nullptr;
}

/*
** The menu ids the view's update handler answers beyond its command table:
** Save as LOF, and Open and Close, which follow the connect and device
** groups while the programming view is active (a failed search asks the
** retry question, whose no unlocks them through the not-ready message).
*/
static bool qtViewMenuId(int id) { return id == DC_ID_SAVE_AS_LOF || id == DC_ID_OPEN || id == DC_ID_CLOSE; }

bool qtViewUpdate(const dcCommandState *commands, bool isLof, int id, qtCommandState &state)
{
    const dcCommandRow *row = dcFindCommand((uint32_t)id);
    if (!commands) {
        /* the start view: no device command; the connect group and the rest are the application's */
        if (!row || row->group == DC_GROUP_CONNECT || row->group == DC_GROUP_NEVER) return false;
        state.enabled = false;
        return true;
    }
    if (state.toolbar == DC_TOOLBAR_MAIN || state.toolbar == DC_TOOLBAR_DEBUG) {
        const dcToolButton *button = qtToolButton(state.toolbar, id);
        if (!button) return false;
        state.enabled = commands->flags[button->group];
        return true;
    }
    if (!row && !qtViewMenuId(id)) return false;
    state.enabled = dcCommandEnabled(*commands, (uint32_t)id, isLof);
    return true;
}

void qtBindToolBars(dcCommandState &commands, CdcFrame *frame)
{
    QPointer<CdcFrame> owner(frame);
    commands.enableButton = [owner](uint32_t toolbar, uint32_t id, bool enabled) {
        if (!owner) return false;
        QToolBar *bar = owner->findChild<QToolBar *>(QString("bar%1").arg(toolbar));
        if (!bar) return false;
        for (QAction *a : bar->actions())
            if (a->data().toInt() == (int)id) a->setEnabled(enabled);
        return true;
    };
}

/* The current view's command state, its tool-bar requests bound to the frame on first sight. */
static dcCommandState *qtCurrentCommands(const qtViewTarget &target, CdcFrame *frame)
{
    dcCommandState *commands = target.commands ? target.commands() : nullptr;
    if (commands && !commands->enableButton && frame) qtBindToolBars(*commands, frame);
    return commands;
}

void qtInstallViewCommandsFor(const qtViewTarget &target, CdcFrame *frame)
{
    QPointer<CdcFrame> owner(frame);
    qtAddCommandHandler([target, owner](int id) { return qtViewCommand(qtCurrentCommands(target, owner), id); });
    qtAddUpdateHandler([target, owner](int id, qtCommandState &state) {
        return qtViewUpdate(qtCurrentCommands(target, owner), target.isLof && target.isLof(), id, state);
    });
}

void qtInstallViewCommands(CdcApp &app)
{
    qtViewTarget target;
    target.commands = [&app]() -> dcCommandState * {
        CdcView *view = app.Frame() ? qobject_cast<CdcView *>(app.Frame()->centralWidget()) : nullptr;
        return view ? &view->Commands() : nullptr;
    };
    target.isLof = [&app] { return app.Document().m_bLof != 0; };
    qtInstallViewCommandsFor(target, app.Frame());
}
