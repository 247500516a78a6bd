/*
** dcstart.cpp -- start-up rules without windows (dcstart.h).
*/
#include "dc/dcstart.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <unistd.h>

#include "db/dbinioptions.h"
#include "db/dblookup.h"
#include "db/dbtables.h"
#include "dc/dcapp.h"
#include "dd/ddrutil.h"
#include "platform/plpath.h"
#include "platform/plprofile.h"

extern char **environ;

void dcInitExeDir(const char *exePath)
{
    size_t cut = plBaseNameOffset(exePath);
    char *dir = dcApp().dcExeDir;
    if (cut == 0) utSnprintf(dir, DC_PATH_SIZE, "%s", ".");
    else utSnprintf(dir, DC_PATH_SIZE, "%.*s", (int)(cut - 1), exePath);
}

std::string dcFixedDataDir(void)
{
    const char *xdg = getenv("XDG_DATA_HOME");
    if (xdg && *xdg) return std::string(xdg) + "/fennic/data";
    const char *home = getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.local/share/fennic/data";
}

/* The folders the start looked in for the data, in order, for the message when the one taken holds none. */
static std::string dcDataLookedIn;

void dcInitIniPath(void)
{
    std::string candidate = std::string(dcApp().dcExeDir) + "/data";
    std::string ini = plFindExisting((candidate + "/fenx.ini").c_str());
    dcDataLookedIn = "the data folder is looked for in " + candidate;
    if (ini.empty() || access(ini.c_str(), R_OK) != 0) {
        candidate = dcFixedDataDir();
        dcDataLookedIn += " (it holds no fenx.ini), then in " + candidate;
    }
    char folder[UT_TEXT_SIZE];
    utIniPath("fenx", folder, candidate.c_str());
    if (candidate != folder)
        dcDataLookedIn += ", then in " + std::string(folder) + ", which the key ini-path of [fenx] in " +
                          plWinIniPath() + " names";
    utSnprintf(dcApp().dcDataDir, DC_PATH_SIZE, "%s", folder);
}

void dcCheckDataFolder(const char *dictionary)
{
    /* where the chip database's start reads it: the folder of fenx.ini, or the one [Paths] "DBM Header" names */
    char dataFolder[UT_TEXT_SIZE], folder[UT_TEXT_SIZE];
    utIniFolder(dataFolder, sizeof dataFolder);
    utIniGetString("Paths", "DBM Header", dataFolder, folder, sizeof folder);
    std::string path = std::string(folder) + "/" + dictionary;
    if (access(path.c_str(), R_OK) == 0) return;
    int why = errno;
    std::string lookedIn = dcDataLookedIn;
    if (strcmp(folder, dataFolder) != 0)
        lookedIn += "; the dictionary is looked for in " + std::string(folder) + ", which the key DBM Header of [Paths] "
                    "in " + utIniFile + " names";
    utError("Could not open file %s for reading\n%s: %s; %s", path.c_str(), path.c_str(), strerror(why),
            lookedIn.c_str());
}

/* The value of an environment variable whose name matches without regard to case. */
static const char *dcEnvAnyCase(const char *name)
{
    size_t n = strlen(name);
    for (char **e = environ; e && *e; e++)
        if (strncasecmp(*e, name, n) == 0 && (*e)[n] == '=') return *e + n + 1;
    return nullptr;
}

std::vector<std::string> dcLogFolderCandidates(void)
{
    std::vector<std::string> folders{dcApp().dcExeDir};
    for (const char *name : {"temp", "tmp"}) {
        const char *value = dcEnvAnyCase(name);
        if (value && *value) folders.push_back(value);
    }
    folders.push_back("/tmp");
    folders.push_back("/var/tmp");
    const char *home = getenv("HOME");
    if (home && *home) folders.push_back(home);
    return folders;
}

bool dcChooseLogFolder(const char *logName)
{
    std::string tried; /* each file tried and the system's reason, for the message when none will do */
    for (const std::string &folder : dcLogFolderCandidates()) {
        if (folder.empty()) continue;
        if (chdir(folder.c_str()) != 0) {
            tried += "\n" + folder + "/" + logName + ": " + strerror(errno);
            continue;
        }
        /* the log by its full path: the file dialogs and the design's open change the current folder later */
        char here[UT_TEXT_SIZE];
        if (!getcwd(here, sizeof here)) continue;
        std::string path = std::string(here) + "/" + logName;
        errno = 0;
        if (utSetLogFile(path.c_str())) return true;
        tried += "\n" + path + ": " + strerror(errno != 0 ? errno : EACCES);
    }
    /* the program has no log: the message that says so is the only one (ddapp.log is none of its files) */
    utSetLogFileName("");
    utWarning("Fennic cannot start: it can make its log %s in none of these folders (make one of them writable, "
              "or set temp to a folder that is):%s",
              logName, tried.c_str());
    return false;
}

bool dcCheckDebugMode(void)
{
    const char *programmer = dbToolTable[DB_TOOL_PROGRAMMER];
    int32_t modes = utIniGetInt(programmer, "Debug", 0);
    bool debug = utIniGetBool("debug", "Debug", false);
    bool rewritten = false;
    if (debug && modes == 0) {
        utIniSetBool("debug", "Debug", false);
        rewritten = true;
    } else if (!debug && modes != 0) {
        utIniSetInt(programmer, "Debug", 0);
        rewritten = true;
    }
    dbReadIniOptions();
    dbLogToolOptions(dbqToolOfType(DB_TOOL_PROGRAMMER));
    if (rewritten) utWarning("%s", DC_DEBUG_MISMATCH_TEXT);
    return rewritten;
}

void dcRestoreLastDir(void)
{
    char dir[DC_LAST_DIR_SIZE + 1];
    utIniGetString("system", "last_dir", "", dir, sizeof dir);
    if (dir[0] && chdir(plNativePath(dir).c_str()) != 0) { /* a folder gone is ignored */ }
}

void dcEnterStartFolder(const char *startFolder)
{
    char dir[DC_LAST_DIR_SIZE + 1];
    utIniGetString("system", "last_dir", "", dir, sizeof dir);
    if (dir[0] && chdir(plNativePath(dir).c_str()) == 0) return;
    if (startFolder && startFolder[0] && chdir(startFolder) != 0) { /* a folder gone is ignored */ }
}

void dcSaveLastDir(void)
{
    char dir[DC_LAST_DIR_SIZE + 1];
    if (!getcwd(dir, sizeof dir)) return;
    utIniSetString("system", "last_dir", dir);
}

bool IsWindowsVersionOK(unsigned, unsigned, unsigned) { return true; }
