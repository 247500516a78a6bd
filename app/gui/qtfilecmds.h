/*
** qtfilecmds.h -- the application's file commands in the Qt application:
** File Open and Close with the reports around them, the recent-file list
** in the File menu, Connect and Disconnect, the design's log files in the
** text editor, and the end of the start-up (a design named on the command
** line, dropped files, the setup prompt), Update fenx.ini, the station's
** dialogs, the About box, the user's guide, Save as LOF and the builds of
** technology files (the folder of "Paths"/"Tech File", default "\\fenx",
** made current for their Open dialog).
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

#include "dc/dcids.h"

class CdcApp;


/* Handlers of the group; also reads the recent-file list. */
void qtInstallFileCommands(CdcApp &app);
/* The Qt file dialog and the station dialogs behind dcHost's prompts. */
void qtInstallFilePrompts(CdcApp &app);
/*
** The file dialog of dcHost's prompt, not yet shown: Open or Save As on
** the current folder (a name typed relative is taken from there), the
** filter ("text|patterns|..."), the name it offers and the suffix a saved
** name gets.  The caller owns it.
*/
class QFileDialog;
class QWidget;
QFileDialog *qtNewFileDialog(QWidget *owner, bool open, const char *filter, const char *initialName,
                             const char *extension);
/*
** The start-up's end inside its error frame: the design named on the
** command line opened (false when it did not open), dropped files
** accepted, and the setup dialog while "programmer"/"ConfigSetup" is set
** ("Config Spec setup completed!" once it is cleared).  qtCommandLineFile
** is the command line's design: its first argument that is not a switch
** ("-..."), a relative path taken from startFolder (the folder the
** program was started in, which the log folder and the remembered folder
** of the file dialogs have replaced by then); empty when there is none.
*/
QString qtCommandLineFile(const QStringList &arguments, const QString &startFolder);
bool qtStartUpCommands(CdcApp &app, const QString &designFile);

/* The ZEB Versions dialog's template id for dcHost.runDialog. */
#define DC_IDD_ZEBVERSIONS 145
/* Update fenx.ini's message once the settings were read again. */
#define DC_INI_UPDATED_TEXT "fenx.ini has been updated!"

/* The setup prompt's message once the dialog cleared ConfigSetup. */
#define DC_SETUP_DONE_TEXT "Config Spec setup completed!"

#endif /* APP_GUI_QTFILECMDS_H */
