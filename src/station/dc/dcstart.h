/*
** dcstart.h -- the application's start-up rules that need no window: the
** executable and data folders, the folder of the program log, the two
** debug switches, and the remembered folder of the file dialogs.
**
** The folders live in the application record (dcapp.h).  On Linux the
** fixed data folder of an installation without fenx.ini beside the
** executable is $XDG_DATA_HOME/fennic/data (~/.local/share/fennic/data).
*/
#ifndef DC_DCSTART_H
#define DC_DCSTART_H

#include <string>
#include <vector>

/*
** Folders.  dcInitExeDir: dcExeDir = the folder of the executable's full
** path (no trailing separator).  dcInitIniPath: the candidate is "data"
** beside the executable when fenx.ini can be read there, else the fixed
** data folder; win.ini section "fenx" key "ini-path" wins over it;
** dcDataDir and utIniFile follow.  dcFixedDataDir gives that fixed folder.
*/
void dcInitExeDir(const char *exePath);
void dcInitIniPath(void);
std::string dcFixedDataDir(void);
/* The start's data folder holds the dictionary file: else the error that names it, the system's reason and every
   folder dcInitIniPath looked in, in order. */
void dcCheckDataFolder(const char *dictionary);

/*
** The log folder.  dcLogFolderCandidates: in order the executable's
** folder, the folders named by the environment variables "temp" and "tmp"
** (the name in any case; unset ones left out), then /tmp, /var/tmp and
** the home folder.  dcChooseLogFolder: the first candidate that can be
** made the current directory and in which the log file can be created (or
** emptied) becomes current, with that file, by its full path, as the
** program's log; false when none can, with a warning that lists each file
** tried and the system's reason.
*/
std::vector<std::string> dcLogFolderCandidates(void);
bool dcChooseLogFolder(const char *logName);

/*
** The debug switches: "programmer"/"Debug" (integer, default 0) and
** "debug"/"Debug" (boolean, default false) must agree.  On a mismatch the
** one that is on is switched off and DC0014 is shown; then every tool
** option is read again and the programmer's logged.  True when a key was
** rewritten.
*/
#define DC_DEBUG_MISMATCH_TEXT                                                            \
    "DC0014:  Please note that to use the debug mode options\nthere must be debug strings " \
    "under both the [debug] section\nand the [programmer] section.  Because of this "       \
    "mismatch the\ndebugs have been modified under both sections to turn them off."
bool dcCheckDebugMode(void);

/*
** The file dialogs' folder, "system"/"last_dir" (259 chars): restored
** before a dialog opens (a folder that cannot be entered is ignored),
** saved after a file was chosen.
*/
#define DC_LAST_DIR_SIZE 259
void dcRestoreLastDir(void);
void dcSaveLastDir(void);
/*
** The start's current folder once the log folder is chosen: the remembered
** one when "system"/"last_dir" names a folder that can be entered, else
** startFolder (the folder the program was started in), so that the first
** Open dialog resolves a relative path as the shell that started the
** program does.
*/
void dcEnterStartFolder(const char *startFolder);

/* The operating-system check of the start-up: this system always passes. */
bool IsWindowsVersionOK(unsigned major, unsigned minor, unsigned servicePack);

#endif /* DC_DCSTART_H */
