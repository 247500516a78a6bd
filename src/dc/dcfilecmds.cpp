/*
** dcfilecmds.cpp -- the file commands without widgets (dcfilecmds.h).
*/
#include "dc/dcfilecmds.h"

#include <algorithm>
#include <cstdio>

#include "db/dbclasses.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "db/dbstart.h"
#include "dd/ddrutil.h"
#include "df/dflinkdat.h"
#include "lf/lfrecords.h"
#include "platform/plpath.h"

// Keeps the recent-file list in memory and in the ini file, and derives the names of the files
// beside the open design. Loading replaces the list in memory, while adding a path changes that
// list and then rewrites all its keys, so a load must come before the first add or the stored
// entries are lost. The existence check and the editor launch build their file name from the same
// base name, taken from the LOF header or the chip database.
static std::vector<std::string> dcRecentList; /* the most recent first */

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
        // Skipped entries close up: with File1 and File3 set and File2 empty, File3's path becomes
        // the second entry. The comparison is exact, so paths differing only in case both stay.
        if (path[0] && std::find(dcRecentList.begin(), dcRecentList.end(), path) == dcRecentList.end())
            dcRecentList.push_back(path);
    }
}

static void dcWriteRecentFiles(void)
{
    for (int i = 1; i <= DC_RECENT_FILES; i++) {
        char key[16];
        dcRecentKey(key, sizeof key, i);
        // With two paths in the list, File1 and File2 get text and File3 to File5 a null.
        utIniSetString(DC_RECENT_SECTION, key,
                       (size_t)i <= dcRecentList.size() ? dcRecentList[(size_t)i - 1].c_str() : nullptr);
    }
}

void dcAddRecentFile(const char *path)
{
    std::string entry = path; /* the path may be an entry of the list itself */
    dcRecentList.erase(std::remove(dcRecentList.begin(), dcRecentList.end(), entry), dcRecentList.end());
    dcRecentList.insert(dcRecentList.begin(), entry);
    if (dcRecentList.size() > DC_RECENT_FILES) dcRecentList.resize(DC_RECENT_FILES);
    dcWriteRecentFiles();
}

// The reference is to the live list: a later load or add changes it and invalidates iterators and
// element pointers.
const std::vector<std::string> &dcRecentFiles(void) { return dcRecentList; }

void dcRestartChipDatabase(void)
{
    dfFreeLinkDatTable();
    dbStart();
}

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
    // An empty base stays empty, so callers never see a bare ".extension" as a name.
    return base.empty() ? base : base + "." + extension;
}

bool DesignFileExists(bool isLof, const char *extension)
{
    std::string name = dcDesignFile(isLof, extension);
    if (name.empty()) return false;
    FILE *f = plFopen(name.c_str(), "r");
    if (f == nullptr) return false;
    fclose(f);
    return true;
}

bool OpenInEditor(bool isLof, const char *extension)
{
    char editor[UT_TEXT_SIZE];
    utIniGetString("Tools", "TextEditor", "notepad.exe", editor, sizeof editor);
    /* the name as it lies on the disk: the device log is written in upper case */
    std::string file = dcDesignFile(isLof, extension), found = plFindExisting(file.c_str());
    // When the search finds nothing, the composed name is passed on unchanged.
    std::string command = std::string(editor) + " \"" + (found.empty() ? file : found) + "\"";
    return UT_PROTECT([&] { utLaunch(command.c_str(), nullptr); });
}
