/*
** qtcommand.h -- the one way a widget's slot enters engine, loader or
** check code.
**
** No exception may cross Qt's event loop, yet the code below a slot
** reports errors by unwinding to its error frame (utError) and fatal
** conditions through the exit callback (utExit).  qtRunCommand runs one
** command inside an error frame of its own, with an exit callback that
** ends the command instead of the process; whatever unwinds stops at it.
** The message has been shown and logged by the utility layer before the
** command ends; the window that ran it stays as it was.  A fatal exit
** still ends the program, once the command is unwound: the event loop is
** told to quit with the fatal status, which qtFatalExitStatus keeps for
** the program's end (a start-up that runs before the loop reads it there).
*/
#ifndef APP_DIALOGS_QTCOMMAND_H
#define APP_DIALOGS_QTCOMMAND_H

#include <functional>

/*
** qtRunCommand: true when the command ran to its end; false when an error
** or an exit ended it, or another exception left it (then logged as
** "<name>: <what>").  The exit callback in force before comes back at the
** end; commands may nest.  The outermost command is an operation of the
** window: a log write that fails is told once in it (utLogBeginOperation).
*/
bool qtRunCommand(const char *name, const std::function<void()> &command);

/* The status of the fatal exit that ended a command (UT_EXIT_STATUS); 0 while none has. */
int qtFatalExitStatus(void);
/* No fatal exit yet: the program's run starts with this. */
void qtClearFatalExitStatus(void);

#endif /* APP_DIALOGS_QTCOMMAND_H */
