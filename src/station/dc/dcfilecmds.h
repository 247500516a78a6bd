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
** "xdg-open", the desktop's program for a text file: the editor of the
** design's log files).  The recent-file
** list lives in section "Recent File List" of fenx.ini, keys "File1" to
** "File5", the most recent first.
*/
#ifndef DC_DCFILECMDS_H
#define DC_DCFILECMDS_H

#include <string>
#include <vector>

class CdcDoc;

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
** repeats skipped); dcAddRecentFile puts a path first in its normal form
** (dropping an entry that names the same file, however spelt, and the
** oldest beyond the limit) and writes the list back, its unused keys
** removed.
**
** dcNormalPath: the one form a path of a file is shown and kept in: full
** (from the current folder), with no "." or ".." parts and no doubled
** '/' -- unless the folded form names another file than the path does (a
** ".." after a symbolic link), when the full path stays as it is.
*/
std::string dcNormalPath(const std::string &path);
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
/* Why that file is not there, for the line after DC_NO_FILE_TEXT: its path and the system's reason. */
std::string DesignFileMissing(bool isLof, const char *extension);
bool OpenInEditor(bool isLof, const char *extension);

/*
** Save as LOF of the open chip design (the LOF writer, lfwrite.h), inside
** the progress window, the program's version copied into the engine's
** session record first.  With "programmer"/"EnableMasterLof" the writer
** writes the chosen path itself (the master set).  Otherwise the file is
** written under a unique temporary name in the folder of the file it
** replaces (an existing name matched without regard to case, a link
** followed), with that file's permissions; "%s saved" of the path is
** shown, and the temporary is renamed over the file, which is never
** deleted first: a rename that fails is DC0012 and leaves the file whole.
** A generation that fails is DC0013.  No way out leaves the temporary.
*/
enum dcLofSave {
    DC_LOF_FAILED = 0,   /* nothing replaced */
    DC_LOF_MASTER = 1,   /* written by the master setting: the chip design stays open */
    DC_LOF_REPLACED = 2  /* the chosen file holds the new LOF: it is opened next */
};
#define DC_LOF_TEMP_PREFIX "tmp" /* the temporary's name: the prefix, six unique characters, ".lof" */
#define DC_SAVE_ERROR_TEXT "DC0012:  File save error!"
#define DC_SAVE_ABORTED_TEXT "DC0013:  File save aborted!"
dcLofSave dcSaveAsLof(const char *path);

/*
** Technology files.  dcBuildTechFile builds one technology file of a full
** path, inside an error frame of its own: an error that unwinds to it, or
** a technology file the reader refuses, ends the build there with
** nothing saved (dcBuildingTechFile cleared, the build's message filter
** left in place, its progress window open until the next progress end).
** A path that does not end in ".tec" in any case is DC0010.  Otherwise,
** with the lower-cased path: its ".zpr" the log; the chip database
** started and the file read (the build's message filter dropping the
** verifier's fatal-error box); the device file, the name with ".dev", saved
** into the data folder; when the netlist of the same name with ".vrz" lies
** beside it, the document opens it and the device file is saved again;
** then, unless the part is of the first Tarrox family (type 7), the part's
** architecture "<part>.reg" beside the technology file built into the data
** folder's "<part>.bin".  A save that fails ends the build with
** DC_SAVE_FAILED_TEXT instead of reporting "File saved".
** dcTechFileNames: what Build All Tech Files builds, in order, ended by
** "NULL".
*/
#define DC_TECH_EXTENSION_TEXT "DC0010:  Invalid Extension for Tech File"
#define DC_SAVE_FAILED_TEXT "DC0015:  Could not save %s" /* a device or architecture file not written */
extern const char *const dcTechFileNames[];
void dcBuildTechFile(CdcDoc &doc, const char *path);

/*
** The user's guide: "help.pdf" of the installation folder, which is the
** data folder cut before its first "/data" (the whole of it when there is
** none), opened by "Tools"/"PdfEditor" (default the desktop's opener,
** DC_PDF_READER_DEFAULT) as one quoted argument, without waiting; false
** when the launch failed (UT1000 shown).  A guide that is not installed
** is DC_NO_GUIDE_TEXT (its path and the system's reason), and true: there
** is nothing more to say.  dcUserGuidePath gives the guide's path.
*/
#define DC_NO_READER_TEXT "Unable to Open Acrobat Reader."
#define DC_NO_GUIDE_TEXT                                                                                  \
    "No Programmer Kit User's Guide is installed.\n%s: %s\nHelp > Help Topics shows the operator's help of " \
    "this window."
std::string dcUserGuidePath(void);
bool OpenUserGuide(void);

/* Message of View zpr and View prg when the file is missing; an editor that is not there names the
   program, the system's reason and the setting that names it (DC_NO_EDITOR_TEXT: the program's
   reason, the settings file); one that is there but cannot be started is reported by the launch alone
   (UT1000, with the command line). */
#define DC_NO_FILE_TEXT "File does not exists" /* no such file beside the design */
#define DC_NO_EDITOR_TEXT                                                                                     \
    "The text editor cannot be started.\n%s\nThe editor is the setting TextEditor of [Tools] in %s; set it " \
    "with Configuration > Default Editor."

#endif /* DC_DCFILECMDS_H */
