/*
** qtviewcmds.h -- the programming view's device commands in the window:
** the command handler and the update handler the view's group adds to the
** frame's routing (qtroute.h), and the tool bars the command state drives.
**
** The handlers act on the frame's current programming view: its command
** state (dccommands.h) holds the group flags, the session and the screen
** log.  While the start view is shown there is no such state and every
** device command is disabled; the ids the application handles itself
** (Open, Close, Connect, Disconnect, Save as LOF) are then left to its
** handlers.  While the programming view is shown its answers come first.
** A command runs only while its item is enabled, so an accelerator or a
** late idle pass cannot start a second operation inside a running one;
** Stop stays enabled while an operation runs.  Every command enters the
** session through qtRunCommand.
*/
#ifndef APP_GUI_QTVIEWCMDS_H
#define APP_GUI_QTVIEWCMDS_H

#include <functional>

#include "gui/qtroute.h"

class CdcApp;
class CdcFrame;
struct dcCommandState;

/* Where the handlers find the view: its command state (null: the start view) and the document's kind. */
struct qtViewTarget {
    std::function<dcCommandState *(void)> commands; /* the current view's command state; null none */
    std::function<bool(void)> isLof;                /* the open design is a LOF file */
};

/*
** The handlers.  qtViewCommand: true when the view took the id (it runs
** when enabled); qtViewUpdate: true when it set the state of a menu item
** (state.toolbar 0) or a tool-bar button (state.toolbar its bar's id).
*/
bool qtViewCommand(dcCommandState *commands, int id);
bool qtViewUpdate(const dcCommandState *commands, bool isLof, int id, qtCommandState &state);

/*
** Tool bars.  qtBindToolBars makes the state's button requests enable the
** frame's buttons; a request for a bar the frame no longer has answers
** false (a missing main tool bar ends the program, dccommands.h).
*/
void qtBindToolBars(dcCommandState &commands, CdcFrame *frame);

/*
** Installation: one command and one update handler over the target;
** qtInstallViewCommands over the application's frame and document.  Add
** it before the application's own groups so the view's answers come first.
*/
void qtInstallViewCommandsFor(const qtViewTarget &target, CdcFrame *frame);
void qtInstallViewCommands(CdcApp &app);

#endif /* APP_GUI_QTVIEWCMDS_H */
