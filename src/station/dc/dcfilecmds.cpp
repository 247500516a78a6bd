/*
** dcfilecmds.cpp -- the file commands without widgets (dcfilecmds.h).
*/
#include "dc/dcfilecmds.h"
#include "fw/fweditor.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "db/dbclasses.h"
#include "db/dbregister.h"
#include "dc/dcapp.h"
#include "dc/dcconfigdlg.h"
#include "dc/dcdoc.h"
#include "dc/dchooks.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "db/dbstart.h"
#include "dd/ddrutil.h"
#include "df/dflinkdat.h"
#include "df/dfrecords.h"
#include "hooks/hooks.h"
#include "lf/lfrecords.h"
#include "lf/lfwrite.h"
#include "ls/lsload.h"
#include "sq/sqarch.h"
#include "sq/sqrecords.h"
#include "te/teread.h"
#include "platform/plversion.h"
#include "platform/plpath.h"

// Carries out the file commands: the recent-file list, the names of a design's companion files,
// starting outside programs on them, saving as LOF and building device files from a technology
// file. The recent list is the state kept here; it is loaded from the settings and written back
// whole after each addition. A save normally goes to a temporary beside the target and is renamed
// over it, so a failed write leaves the old file alone. The technology build is one fixed sequence
// that moves between the data folder and the source folder, because the device file is saved under
// a bare name.
static std::vector<std::string> dcRecentList; /* the most recent first */

// Reads the same setting that OnOpenDocument tests, so chip files are offered only where an open
// would accept them.
const char *dcOpenFilter(void)
{
    return utIniGetBool(dbToolTable[DB_TOOL_PROGRAMMER], "AdvancedInstall", false) ? DC_FILTER_CHIP_LOF
                                                                                    : DC_FILTER_LOF;
}

static void dcRecentKey(char *key, size_t size, int entry) { utSnprintf(key, size, DC_RECENT_ENTRY, entry); }

void dcLoadRecentFiles(void)
{
    dcRecentList.clear();
    for (int i = 1; i <= DC_RECENT_FILES; i++) {
        char key[16], path[UT_TEXT_SIZE];
        dcRecentKey(key, sizeof key, i);
        utIniGetString(DC_RECENT_SECTION, key, "", path, sizeof path);
        // Empty and repeated entries are skipped and the list closes up: a, empty, a, b loads as
        // a, b. Repeats are judged by text alone here, not by which file they reach.
        if (path[0] && std::find(dcRecentList.begin(), dcRecentList.end(), path) == dcRecentList.end())
            dcRecentList.push_back(path);
    }
}

static void dcWriteRecentFiles(void)
{
    for (int i = 1; i <= DC_RECENT_FILES; i++) {
        char key[16];
        dcRecentKey(key, sizeof key, i);
        // Slots beyond the end of the list are passed as null rather than skipped, since a longer
        // list may have filled them earlier.
        utIniSetString(DC_RECENT_SECTION, key,
                       (size_t)i <= dcRecentList.size() ? dcRecentList[(size_t)i - 1].c_str() : nullptr);
    }
}

/* Whether both paths name one existing file. */
static bool dcSameFile(const std::string &a, const std::string &b)
{
    struct stat sa, sb;
    // Device and inode numbers are compared, so links and different spellings of one file match. A
    // path that does not exist matches nothing, not even itself.
    return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

std::string dcNormalPath(const std::string &path)
{
    std::string full = plNativePath(path.c_str());
    // An empty path stays empty instead of turning into the current folder.
    if (full.empty()) return full;
    if (full[0] != '/') {
        char cwd[4096];
        if (getcwd(cwd, sizeof cwd)) full = std::string(cwd) + "/" + full;
    }
    // This drops . and .. by text alone. Where link is a symbolic link to a folder elsewhere,
    // /a/link/../x and /a/x can be different files, so the result is used only when it reaches the
    // same file as the full path, or when the full path names nothing that exists.
    std::string normal = std::filesystem::path(full).lexically_normal().string();
    struct stat st;
    return stat(full.c_str(), &st) != 0 || dcSameFile(normal, full) ? normal : full;
}

void dcAddRecentFile(const char *path)
{
    std::string entry = dcNormalPath(path); /* a copy: the path may be an entry of the list itself */
    // The text comparison is needed beside dcSameFile, which is false for a file that has since
    // gone. Removing the old entry first makes a reopened file move to the front instead of
    // appearing twice.
    dcRecentList.erase(std::remove_if(dcRecentList.begin(), dcRecentList.end(),
                                      [&](const std::string &e) { return e == entry || dcSameFile(e, entry); }),
                       dcRecentList.end());
    dcRecentList.insert(dcRecentList.begin(), entry);
    // When the list was full and the file is new, this drops the oldest entry.
    if (dcRecentList.size() > DC_RECENT_FILES) dcRecentList.resize(DC_RECENT_FILES);
    dcWriteRecentFiles();
}

const std::vector<std::string> &dcRecentFiles(void) { return dcRecentList; }

void dcRestartChipDatabase(void)
{
    // The link-data table is freed while the old chip database still stands, before dbStart begins
    // anew.
    dfFreeLinkDatTable();
    dbStart();
}

// An empty name means there is no LOF header or no design record; the functions below take it as
// no open design.
std::string dcDesignBaseName(bool isLof)
{
    if (isLof) {
        uint32_t header = lfCurrentHeader();
        return header == 0xFFFFFFFFu ? std::string() : std::string(lfHeaderDesignName(header));
    }
    if (!dbtDesignExists(dbDesign)) return std::string();
    return dbSymText(dbgDesignNameSym(dbDesign));
}

/* "%s.%s" of the base name and the extension; empty without a base name. */
static std::string dcDesignFile(bool isLof, const char *extension)
{
    std::string base = dcDesignBaseName(isLof);
    return base.empty() ? base : base + "." + extension;
}

// The file is opened for reading, so one that exists but cannot be read counts as absent. A name
// without a folder is looked up in the current folder, which OnOpenDocument made the design's.
bool DesignFileExists(bool isLof, const char *extension)
{
    std::string name = dcDesignFile(isLof, extension);
    if (name.empty()) return false;
    FILE *f = plFopen(name.c_str(), "r");
    if (f == nullptr) return false;
    fclose(f);
    return true;
}

// An empty result means the file could be opened; any other text is the reason to show.
std::string DesignFileMissing(bool isLof, const char *extension)
{
    std::string name = dcDesignFile(isLof, extension);
    if (name.empty()) return "no design is open";
    FILE *f = plFopen(name.c_str(), "r");
    // Saved at once, because the calls below may change errno; it is used only when the open
    // failed.
    int why = errno;
    if (f != nullptr) {
        fclose(f);
        return "";
    }
    char here[4096];
    std::string path = name[0] != '/' && getcwd(here, sizeof here) ? std::string(here) + "/" + name : name;
    return path + ": " + strerror(why);
}

/*
** The program a command line starts (its first word) when it can be
** started: a path that names an executable file, or a name found so in a
** folder of $PATH; otherwise the system's reason in *why.
*/
static bool dcProgramFound(const char *commandLine, std::string *why)
{
    std::string line = commandLine ? commandLine : "";
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos) {
        *why = "no program is named";
        return false;
    }
    std::string program;
    // Quotes let the program's path hold blanks: "/opt/my ed/ed" -n gives /opt/my ed/ed. Without a
    // closing quote the rest of the line is taken.
    if (line[start] == '"') {
        size_t end = line.find('"', start + 1);
        program = line.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
    } else {
        // When no blank follows, npos - start is still at least the length that remains, so substr
        // takes everything to the end.
        program = line.substr(start, line.find_first_of(" \t", start) - start);
    }
    int reason = ENOENT;
    auto usable = [&reason](const std::string &path) {
        if (access(path.c_str(), X_OK) == 0) return true;
        // Not found is the weakest reason, so any other failure, such as a denied permission,
        // replaces it and is the one reported even if later folders lack the program.
        if (errno != ENOENT) reason = errno;
        return false;
    };
    // A name with a slash is tried as it stands and never searched for in the path folders, as a
    // shell does.
    if (program.find('/') != std::string::npos) {
        if (usable(program)) return true;
    } else {
        const char *path = getenv("PATH");
        std::string folders = path ? path : "/usr/bin:/bin";
        // The <= lets a trailing colon give one last empty entry, and an empty entry means the
        // current folder: /bin: tries /bin and then the current folder.
        for (size_t at = 0; at <= folders.size();) {
            size_t end = folders.find(':', at);
            if (end == std::string::npos) end = folders.size();
            std::string folder = end > at ? folders.substr(at, end - at) : ".";
            if (usable(folder + "/" + program)) return true;
            at = end + 1;
        }
    }
    *why = program + ": " + strerror(reason);
    return false;
}

bool OpenInEditor(bool isLof, const char *extension)
{
    char editor[UT_TEXT_SIZE];
    utIniGetString(FW_TOOLS_SECTION, FW_TEXT_EDITOR_KEY, FW_TEXT_EDITOR_DEFAULT, editor, sizeof editor);
    /* an editor that is not there is named with the setting that names it */
    std::string why;
    if (!dcProgramFound(editor, &why)) {
        utWarning(DC_NO_EDITOR_TEXT, why.c_str(), utIniFile);
        return false;
    }
    /* the name as it lies on the disk: the device log is written in upper case */
    std::string file = dcDesignFile(isLof, extension), found = plFindExisting(file.c_str());
    // The quotes keep a name with blanks together as one argument. When no existing file matches,
    // the name is passed on as built.
    std::string command = std::string(editor) + " \"" + (found.empty() ? file : found) + "\"";
    // An error raised while launching ends here and becomes a false result.
    return UT_PROTECT([&] { utLaunch(command.c_str(), nullptr); });
}

/* The file a save replaces: an existing name matched as the platform matches it, a link followed. */
static std::string dcSaveTarget(const char *path)
{
    std::string target = plWritePath(path);
    // Links are resolved so that the later rename replaces the real file and not the link to it.
    // realpath gives null for a file that does not exist yet, and the path is then used as it
    // stands; otherwise its result is allocated and must be freed.
    char *real = realpath(target.c_str(), nullptr);
    if (real == nullptr) return target;
    target = real;
    free(real);
    return target;
}

/* A new empty file of a unique name in the folder of the target, with the
   target's permissions (a new file's when there is none); empty when none
   could be made. */
static std::string dcLofTemporary(const std::string &target)
{
    // The temporary must share the target's folder, because a rename cannot cross from one file
    // system to another.
    size_t name = plBaseNameOffset(target.c_str());
    std::string pattern = target.substr(0, name) + DC_LOF_TEMP_PREFIX "XXXXXX.lof";
    // The 4 is the length of .lof, which must follow the six X characters. The call rewrites them
    // in place, so pattern then holds the real name.
    int fd = mkstemps(pattern.data(), 4);
    if (fd < 0) return std::string();
    struct stat st;
    mode_t mode;
    // mkstemps creates the file for its owner alone, so without this step every saved LOF would
    // lose the permissions of the file it replaces.
    if (stat(target.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        // The mask can be read only by setting it, so it is put back at once. A mask of 022 turns
        // 0666 into 0644.
        mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    // A failure here is only logged, and the save goes on.
    if (fchmod(fd, mode) != 0) utLogPrintf("; %s keeps its own permissions\n", pattern.c_str());
    // Only the name is needed from here on, as lfGenerateLof is given a path.
    close(fd);
    return pattern;
}

// With the master setting the LOF is written straight to the chosen file, without a temporary or a
// saved message. Otherwise the chosen file is touched only by the final rename.
dcLofSave dcSaveAsLof(const char *path)
{
    std::string chosen = dcSaveTarget(path);
    bool master = utIniGetBool(dbToolTable[DB_TOOL_PROGRAMMER], LF_INI_MASTER, false);
    hkProgressBegin();
    uint32_t info = dfCurrentInfo();
    if (info != DF_NONE) utSnprintf((char *)dfInfoVersion(info), DF_VERSION_SIZE, "%s", GetAppVersionString());
    /* the temporary goes on every way out, an unwinding error included, unless it became the file */
    struct Temporary {
        std::string name;
        ~Temporary()
        {
            if (!name.empty()) remove(name.c_str());
        }
    } temp;
    // In master mode the name stays empty, so the destructor has nothing to remove.
    if (!master) temp.name = dcLofTemporary(chosen);
    // An empty name without the master setting means no temporary could be made; that counts as a
    // failure and nothing is generated.
    bool ok = (master || !temp.name.empty()) && lfGenerateLof(master ? chosen.c_str() : temp.name.c_str());
    hkProgressEnd();
    if (!ok) {
        utWarning("%s", DC_SAVE_ABORTED_TEXT);
        return DC_LOF_FAILED;
    }
    if (master) return DC_LOF_MASTER;
    // The rename replaces the old file in one step, so a reader finds either the old LOF or the
    // complete new one.
    if (rename(temp.name.c_str(), chosen.c_str()) != 0) {
        utWarning("%s", DC_SAVE_ERROR_TEXT);
        return DC_LOF_FAILED;
    }
    temp.name.clear();
    utWarning("%s saved", path); /* only once the file is in place */
    return DC_LOF_REPLACED;
}

// The last entry is the text NULL, not a null pointer, so a loop that looks for nullptr would run
// past the end.
const char *const dcTechFileNames[] = {"t8x12b", "t12x16b", "t16x24b", "t24x32b", "kxa10",   "kxa20",  "kxa30",
                                       "kxa40",  "kxb10",   "kxb20",   "kxb30",   "kxb40",   "kxb50",  "kxc10",
                                       "kxc20",  "kxc30",   "kxc40",   "kxc50",   "kxzebc50", "kxf10", "kxf05a",
                                       "kxsa60", "kxmc60",  "kxf30",   "kxamx",   "NULL"};

#define DC_FIRST_TARROX_FAMILY 7 /* its parts have no shift-register architecture file */

/* The folder made current, its name matched without regard to case as the lower-cased path
   needs; one that cannot be entered is an error of the build. */
static void dcEnterFolder(const std::string &folder)
{
    // No folder means staying in the current one.
    if (folder.empty()) return;
    std::string found = plFindExisting(folder.c_str());
    if (found.empty() || chdir(found.c_str()) != 0) utError("DC0201:  Invalid directory %s.", folder.c_str());
}

static void dcSaveDevice(const std::string &dev)
{
    // The name carries no folder, so the file lands in whichever folder the caller entered last.
    if (!dbSaveBinary(dev.c_str())) utError(DC_SAVE_FAILED_TEXT, dev.c_str());
}

// Reads the technology file, saves its device file, saves that again if a netlist of the same name
// opens, and last converts the part's shift-register file.
void dcBuildTechFile(CdcDoc &doc, const char *path)
{
    auto build = [&] {
        std::string tec = path;
        for (char &c : tec)
            if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
        // The size test comes first because size() - 4 would wrap round for a shorter path. The
        // whole path is already in lower case, so .TEC is accepted too.
        if (tec.size() < 4 || tec.compare(tec.size() - 4, 4, ".tec") != 0) {
            utWarning("%s", DC_TECH_EXTENSION_TEXT);
            return;
        }
        std::string base = tec.substr(0, tec.size() - 4);
        char text[UT_TEXT_SIZE];
        hkProgressBegin();
        utSnprintf(text, sizeof text, "Building %s...", base.c_str());
        hkProgressText(text);
        hkSetProgressRange(100);
        hkSetProgressPos(0);
        // Must be set before the netlist is opened below, since LoadDesign reads it to skip the
        // checks of a finished design.
        dcBuildingTechFile = 1;
        utSetMessageCallback(dcFilterMessageBox);
        utSetLogFile((base + ".zpr").c_str());
        hkSetProgressPos(10);
        dcRestartChipDatabase();
        hkSetProgressPos(20);
        /* a file the reader refuses ends the build as an error does: its partial records are not saved */
        if (teReadTechFile(tec.c_str()) != TE_READ_OK) utLongjmp();
        hkStatusText("Tech file loaded");
        hkSetProgressPos(50);

        const char *dataDir = dcApp().dcDataDir;
        // For /t/kxb20.tec the offset is 3, which gives folder /t, name kxb20.tec and device file
        // kxb20.dev.
        size_t split = plBaseNameOffset(tec.c_str());
        std::string folder = split ? tec.substr(0, split - 1) : std::string(), name = tec.substr(split);
        std::string stem = name.substr(0, name.size() - 4), dev = stem + ".dev";
        dcEnterFolder(dataDir);
        dcSaveDevice(dev);
        hkStatusText("File saved");
        hkSetProgressPos(100);
        hkProgressDone();
        hkProgressEnd();

        dcEnterFolder(folder);
        std::string vrz = stem + ".vrz";
        // The netlist is optional. If it is absent or refused, for instance because
        // AdvancedInstall is off, the device file saved above stands; if it opens, the file is
        // written again from the database as the open left it.
        if (plFileExists(vrz.c_str()) && doc.OnOpenDocument(vrz.c_str())) {
            dcEnterFolder(dataDir);
            dcSaveDevice(dev);
            dcEnterFolder(folder);
            hkStatusText("File saved");
        }

        hkProgressBegin();
        if (dbgPartFamilyType(dbPart) != DC_FIRST_TARROX_FAMILY) {
            std::string part = dbSymText(dbgPartNameSym(dbPart));
            // The file is named after the part in the database, not after the technology file.
            std::string reg = folder.empty() ? part + ".reg" : folder + "/" + part + ".reg";
            utSnprintf(text, sizeof text, "Building %s shift register file...", reg.substr(0, reg.size() - 4).c_str());
            hkProgressText(text);
            hkSetProgressRange(100);
            hkSetProgressPos(0);
            hkStatusText("Loading Reg file ...");
            sqLoadArchitecture(1, reg.c_str());
            hkStatusText("Reg file loaded and processed");
            hkSetProgressPos(75);
            std::string bin = std::string(dataDir) + "/" + part + ".bin";
            bool written = sqWriteBinFile(bin.c_str());
            // Cleared before the result is tested, so the records are gone even when the write
            // failed.
            sqClearRecords();
            if (!written) utError(DC_SAVE_FAILED_TEXT, bin.c_str());
            hkSetProgressPos(100);
            utSnprintf(text, sizeof text, "Reg file saved in %s", bin.c_str());
            hkStatusText(text);
            hkProgressDone();
        }
        dcBuildingTechFile = 0;
        utSetMessageCallback(dcMessageBox);
        hkProgressEnd();
    };
    UT_PROTECT(build);
    // Needed for a build that an error ended early; a flag left set would let later designs open
    // without their checks.
    dcBuildingTechFile = 0;
}

std::string dcUserGuidePath(void)
{
    std::string folder = plNativePath(dcApp().dcDataDir);
    size_t data = folder.find("/data");
    // The path is cut at /data, so /opt/kx/data gives /opt/kx/help.pdf. Without /data the guide is
    // looked for in the data folder itself.
    if (data != std::string::npos) folder.resize(data);
    return folder + "/help.pdf";
}

// A missing guide still returns true, because the user has already been told; false is left for a
// reader that could not be started.
bool OpenUserGuide(void)
{
    /* a guide the installation does not hold is said so, once: no reader is started for it */
    std::string guide = dcUserGuidePath();
    if (access(guide.c_str(), R_OK) != 0) {
        utWarning(DC_NO_GUIDE_TEXT, guide.c_str(), strerror(errno));
        return true;
    }
    char reader[UT_TEXT_SIZE];
    utIniGetString(FW_TOOLS_SECTION, DC_PDF_READER_KEY, DC_PDF_READER_DEFAULT, reader, sizeof reader);
    std::string command = std::string(reader) + " \"" + guide + "\"";
    return UT_PROTECT([&] { utLaunch(command.c_str(), nullptr); });
}
