/*
** qtfilecmds.h -- the application's file commands in the Qt application:
** File Open and Close with the reports around them, the recent-file list
** in the File menu, Connect and Disconnect, the design's log files in the
** text editor, and the end of the start-up (a design named on the command
** line, dropped files, the setup prompt).
**
** qtInstallFileCommands adds the group's command and update handlers
** (qtroute.h) once the frame exists.  Every step that enters the chip
** database, the engine or the loaders runs inside qtRunCommand.  File
** dialogs and the station dialogs are asked through dcHost (dchooks.h):
** qtInstallFilePrompts gives it the Qt windows unless a test answers.
*/
#ifndef APP_GUI_QTFILECMDS_H
#define APP_GUI_QTFILECMDS_H

#include <QStringList>

class CdcApp;

/* Command ids of the group, beside those of the frame (qtframe.h). */
enum {
    DC_CMD_FILE_CLOSE = 32774, /* Close */
    DC_CMD_VIEW_ZPR = 32780,   /* View zpr file */
    DC_CMD_VIEW_PRG = 32781,   /* View prg file */
    DC_CMD_RECENT_FIRST = 57616 /* the first recent file; the others follow it */
};

/* Handlers of the group; also reads the recent-file list. */
void qtInstallFileCommands(CdcApp &app);
/* The Qt file dialog and the station dialogs behind dcHost's prompts. */
void qtInstallFilePrompts(CdcApp &app);
/*
** The start-up's end inside its error frame: a design named by the first
** argument opened (false when it did not open), dropped files accepted,
** and the setup dialog while "programmer"/"ConfigSetup" is set
** ("Config Spec setup completed!" once it is cleared).
*/
bool qtStartUpCommands(CdcApp &app, const QStringList &arguments);

/* The setup prompt's message once the dialog cleared ConfigSetup. */
#define DC_SETUP_DONE_TEXT "Config Spec setup completed!"

#endif /* APP_GUI_QTFILECMDS_H */
