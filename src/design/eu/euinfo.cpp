/*
** euinfo.cpp -- the block description and its preparation (euinfo.h).
*/
#include "eu/euinfo.h"

#include <strings.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "db/dbclasses.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "dd/ddmem.h"
#include "dd/ddrutil.h"
#include "platform/plpath.h"

// Fills the one block description that the save dialog starts from. euPrepareBlockInfo asks
// euGetBlockFolder for the folder of an earlier save and lets the answer choose between
// euReadBlockInfo and euDefaultBlockInfo. Both write straight into ZebBlockInfo and build later
// fields from earlier ones, so the order of their statements counts.
euBlockInfoType ZebBlockInfo;

/* The text of a design symbol field, "" when it is none. */
static const char *euDesignText(uint32_t sym)
{
    return sym == db0Sym ? "" : dbSymText(sym);
}

/* Copies the text into a field, cut at its size. */
static void euSetText(char *field, const char *text)
{
    utSnprintf(field, EU_INFO_TEXT, "%s", text);
}

void euTorbelIniPath(char *area, size_t size)
{
    char folder[EU_INFO_TEXT];
    utIniFolder(folder, sizeof folder);
    utSnprintf(area, size, "%s/%s", folder, EU_TORBEL_INI);
}

/* A key of torbel.ini into area (EU_INFO_TEXT bytes), "" when missing. */
static void euTorbel(const char *section, const char *key, char *area)
{
    char ini[EU_INFO_TEXT];
    euTorbelIniPath(ini, sizeof ini);
    utGetPrivateProfileString(section, key, "", area, EU_INFO_TEXT, ini);
}

static bool euFolderExists(const char *path)
{
    // stat gets the path that plFindExisting returns, not the one passed in; an empty result
    // counts as no folder, and so does a plain file.
    std::string found = plFindExisting(path);
    struct stat st;
    return !found.empty() && stat(found.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

char *euGetBlockFolder(char *buffer)
{
    // The design is tested first, so that no field of a missing design is read.
    uint32_t name = dbDesign == db0Design ? db0Sym : dbgDesignZebName(dbDesign);
    utIniFolder(buffer, EU_INFO_TEXT);
    if (name == db0Sym) {
        buffer[0] = 0;
        return buffer;
    }
    // The name is appended in place: after a folder of 20 bytes, 492 of the 512 are left for "/",
    // the name and the NUL.
    size_t n = strlen(buffer);
    utSnprintf(buffer + n, EU_INFO_TEXT - n, "/%s", dbSymText(name));
    if (!euFolderExists(buffer)) buffer[0] = 0;
    return buffer;
}

uint32_t euNextFreePartNumber(void)
{
    char key[32], value[EU_INFO_TEXT];
    // Stops at the first gap: with Part1, Part2 and Part4 set, the result is 3.
    for (uint32_t n = 1;; n++) {
        utSnprintf(key, sizeof key, "Part%u", n);
        euTorbel("database", key, value);
        if (!value[0]) return n;
    }
}

void euDefaultBlockInfo(void)
{
    euBlockInfoType &b = ZebBlockInfo;
    bool design = dbDesign != db0Design;
    euSetText(b.ChipName, design ? euDesignText(dbgDesignZebName(dbDesign)) : "");
    b.Encrypt = 0;
    for (char *field : {b.SCoreName, b.VerilogModel, b.VhdlModel, b.Description, b.Signature, b.TopModule})
        field[0] = 0;
    const char *version = design ? euDesignText(dbgDesignZebVerSym(dbDesign)) : "";
    euSetText(b.Version, *version ? version : "v1_0");
    utSnprintf(b.PartNumber, EU_INFO_TEXT, "%d", (int)euNextFreePartNumber());
    b.ExcludePostlayout = 1;
    b.ExcludePrelayout = b.LowPower = b.ZizuvaZadbol = b.GenerateWrappers = 0;
    const char *symbol = design ? euDesignText(dbgDesignModuleNameSym(dbDesign)) : "";
    // The module name comes first; the design's own name is used only when there is none.
    if (!*symbol && design) symbol = euDesignText(dbgDesignNameSym(dbDesign));
    euSetText(b.SymbolName, symbol);
}

void euReadBlockInfo(const char *folder)
{
    euBlockInfoType &b = ZebBlockInfo;
    char path[EU_INFO_TEXT], key[EU_INFO_TEXT], value[EU_INFO_TEXT], lib[EU_INFO_TEXT];
    // Points into folder, so "cfg/abc" gives "abc"; the name then starts the torbel.ini keys, as
    // in "abcSCore".
    const char *name = folder + plBaseNameOffset(folder);
    euSetText(b.ChipName, name);
    utSnprintf(key, sizeof key, "%sSCore", name);
    euTorbel("database", key, b.SCoreName);
    b.Encrypt = 0;
    utSnprintf(path, sizeof path, "%s/%s.ini", folder, name);
    utGetPrivateProfileString("PartInfo", "Latest", "", b.SymbolName, EU_INFO_TEXT, path);
    // Points at the record's field, so the paths below use the symbol name just read.
    const char *symbol = b.SymbolName;
    utSnprintf(path, sizeof path, "%s/%s.v", folder, symbol);
    // One file decides both flags: the symbol's ".v" directly in the block folder.
    b.ZizuvaZadbol = b.GenerateWrappers = plFileExists(path) ? 1 : 0;
    b.TopModule[0] = 0;
    utSnprintf(path, sizeof path, "%s/%s/%s.ini", folder, symbol, symbol);
    utGetPrivateProfileString("library", "VerilogLib", "", lib, sizeof lib, path);
    utGetPrivateProfileString("library", "Latest", "", b.Version, EU_INFO_TEXT, path);
    // Has to come before the model path below, which contains the version.
    if (!b.Version[0] && dbDesign != db0Design) euSetText(b.Version, euDesignText(dbgDesignZebVerSym(dbDesign)));
    if (folder[0] && symbol[0] && lib[0]) {
        utSnprintf(b.VerilogModel, EU_INFO_TEXT, "%s/%s/%s/%s", folder, symbol, b.Version, lib);
        // Appending "hd" turns "top.v" into "top.vhd"; unlike the Verilog path, this one is kept
        // only if the file exists.
        utSnprintf(path, sizeof path, "%shd", b.VerilogModel);
        euSetText(b.VhdlModel, plFileExists(path) ? path : "");
    } else {
        b.VerilogModel[0] = b.VhdlModel[0] = 0;
    }
    euTorbel("database", name, b.Description);
    utSnprintf(key, sizeof key, "%sExclPre", name);
    euTorbel("Exclude Prelayout", key, value);
    // The entry's presence counts, not its value: "0" sets the flag too.
    b.ExcludePrelayout = value[0] ? 1 : 0;
    utSnprintf(key, sizeof key, "%sExclPost", name);
    euTorbel("Exclude Postlayout", key, value);
    b.ExcludePostlayout = value[0] ? 1 : 0;
    utSnprintf(key, sizeof key, "%slLowPower", name);
    euTorbel("database", key, value);
    // Only "TRUE", in any case, sets the flag; "1" leaves it 0.
    b.LowPower = strcasecmp(value, "TRUE") == 0 ? 1 : 0;
    utSnprintf(key, sizeof key, "%sSigZeb", name);
    euTorbel("database", key, b.Signature);
    uint16_t n = 1;
    for (;; n++) {
        utSnprintf(key, sizeof key, "Part%u", (unsigned)n);
        euTorbel("database", key, value);
        // Ends at the block's own entry, found by its name anywhere in the value, or at the first
        // empty one, whose number is then free for it.
        if (!value[0] || strstr(value, name)) break;
        // Tested before n++, because the 16-bit counter would wrap to 0 and the search might not
        // end.
        if (n == 0xFFFF) break;
    }
    utSnprintf(b.PartNumber, EU_INFO_TEXT, "%d", (int)n);
}

void euPrepareBlockInfo(void)
{
    char *buffer = static_cast<char *>(utMalloc(EU_INFO_TEXT, UT_HERE));
    if (!buffer) utError("Out of memory!!");
    euGetBlockFolder(buffer);
    if (buffer[0]) euReadBlockInfo(buffer);
    else euDefaultBlockInfo();
    utFree(buffer, UT_HERE);
}
