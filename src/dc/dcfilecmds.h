/*
** dcfilecmds.h -- the application's file commands without widgets: the
** filters of the file dialogs, the recent-file list, the open design's
** base name and its log files in the text editor.
**
** The Qt application's commands (app/gui/qtfilecmds.*) call these around
** their dialogs and view switches; tests call them headless.
**
** Settings: "programmer"/"AdvancedInstall" (boolean, default false:
** File Open offers only LOF files); "Tools"/"TextEditor" (text, default
** "notepad.exe": the editor of the design's log files).  The recent-file
** list lives in section "Recent File List" of fenx.ini, keys "File1" to
** "File5", the most recent first.
*/
#ifndef DC_DCFILECMDS_H
#define DC_DCFILECMDS_H

#include <string>
#include <vector>

/*
** Filters of the file dialogs: pairs of a description and its patterns,
** each ended by "|".  dcOpenFilter is File Open's: chip and LOF files in
** an advanced installation, else LOF files only.
*/
#define DC_FILTER_LOF "LOF file (*.lof) |*.lof|"                           /* LOF files only */
#define DC_FILTER_CHIP_LOF "Chip file (*.chp),LOF file (*.lof)|*.chp;*.lof|" /* chip and LOF files */
#define DC_FILTER_TECH "Tech files (*.tec)|*.tec|"                          /* technology files */
const char *dcOpenFilter(void);

/*
** The recent-file list: at most DC_RECENT_FILES full paths, the most
** recent first.  dcLoadRecentFiles reads it from fenx.ini (empty keys and
** repeats skipped); dcAddRecentFile puts a path first (dropping an equal
** entry and the oldest beyond the limit) and writes the list back, its
** unused keys removed.
*/
#define DC_RECENT_FILES 5                        /* entries kept */
#define DC_RECENT_SECTION "Recent File List"     /* section of fenx.ini */
#define DC_RECENT_ENTRY "File%d"                 /* key of entry 1 to DC_RECENT_FILES */
void dcLoadRecentFiles(void);
void dcAddRecentFile(const char *path);
const std::vector<std::string> &dcRecentFiles(void);

/*
** The chip database started again for the next design.  The engine's
** link-data table lives in the chip database's hash tables: it is released
** first, so that no later release reaches a table of the database before.
*/
void dcRestartChipDatabase(void);

/*
** The open design's base name: for a LOF design (isLof) the design name of
** the current LOF header, else the name of the chip database's current
** design; empty when there is none.
*/
std::string dcDesignBaseName(bool isLof);

/*
** The design's files beside it.  DesignFileExists: "%s.%s" of the base
** name and the extension, relative to the current folder, can be opened
** for reading (false without a base name).  OpenInEditor: "Tools"/
** "TextEditor", a blank and that file, launched without waiting and
** without a shell; false when the launch failed (UT1000 shown).  The
** editor gets the name as the file lies on the disk (found without regard
** to case: the device log is written in upper case), quoted, so that it
** reaches the editor as one argument.
*/
bool DesignFileExists(bool isLof, const char *extension);
bool OpenInEditor(bool isLof, const char *extension);

/* Messages of View zpr and View prg. */
#define DC_NO_FILE_TEXT "File does not exists"     /* no such file beside the design */
#define DC_EDITOR_FAILED_TEXT "Unable to open file" /* the editor could not be started */

#endif /* DC_DCFILECMDS_H */
