/*
** qtroute.h -- where the frame's command ids go.
**
** The frame sends every menu item, button and accelerator it does not
** handle itself as a command id (CdcFrame::command).  Each group of
** commands (the file and application commands, the firmware commands,
** the programming view's commands) adds one handler here when the
** application starts; a command goes to the handlers in the order they
** were added until one takes it.  An id no handler takes is ignored, as
** a menu item without a handler is.
**
** Update handlers work the same way: before a menu opens, and on the
** frame's idle pass, each item's enabled and checked state is asked of
** the update handlers in turn.
*/
#ifndef APP_GUI_QTROUTE_H
#define APP_GUI_QTROUTE_H

#include <functional>

/* A command handler: true when it took the command id. */
using qtCommandHandler = std::function<bool(int id)>;

/* The state an update handler gives a command (enabled and checked start as they are now). */
struct qtCommandState {
    bool enabled;    /* the item or button can be used */
    bool checked;    /* a check mark or a pressed button */
    int toolbar = 0; /* 0 a menu item; else the id of the tool bar whose button is asked */
};
/* An update handler: true when it set the command's state. */
using qtUpdateHandler = std::function<bool(int id, qtCommandState &state)>;

/* Handlers are added at start-up and all dropped together at shutdown. */
void qtAddCommandHandler(qtCommandHandler handler);
void qtAddUpdateHandler(qtUpdateHandler handler);
void qtClearCommandHandlers(void);

/* False when an update handler disables the command now (as its menu item). */
bool qtCommandEnabled(int id);
/* True when a handler took the command; a command an update handler
   disables is taken and dropped. */
bool qtRouteCommand(int id);
/* True when a handler set the state. */
bool qtRouteUpdate(int id, qtCommandState &state);

#endif /* APP_GUI_QTROUTE_H */
