/*
** dczebversions.cpp -- the ZEB Versions dialog's rows (dczebversions.h).
*/
#include "dc/dczebversions.h"

#include "db/dbtables.h"
#include "dd/ddrutil.h"

// Follows a chain of ini files to build the dialog's rows: a numbered key names a part, the part's
// file names its latest version, and that version's file lists the packages. dcFillZebVersions
// returns the rows by value, and dcZebRowTexts later reads one through its address. The vector
// must therefore stay alive and unchanged in size while a list holds such addresses.
#define DC_ZEB_PATH 512  /* path area: at most 511 characters */
#define DC_ZEB_VALUE 512 /* value area of every key read */

/* Pixel offsets of a row's texts, in the order of dcZebRowTexts. */
#define DC_ZEB_X_PART 0
#define DC_ZEB_X_PART_VERSION 75
#define DC_ZEB_X_PACKAGE 150
#define DC_ZEB_X_PACKAGE_VERSION 250

/* The text up to its first '.' (all of it when it has none). */
static std::string dcBaseName(const std::string &name) { return name.substr(0, name.find('.')); }

static std::string dcIniString(uint32_t tool, const char *key, const char *defaultValue)
{
    char value[DC_ZEB_VALUE];
    utIniGetString(dbToolTable[tool], key, defaultValue, value, sizeof value);
    return value;
}

static std::string dcFileString(const char *file, const char *section, const char *key)
{
    char value[DC_ZEB_VALUE];
    utGetPrivateProfileString(section, key, "", value, sizeof value, file);
    return value;
}

std::string dcZebInstallText(void)
{
    // This result serves as the default of the next read, which is how "ZEBInstall" takes
    // precedence.
    std::string install = dcIniString(DB_TOOL_SYSTEM, "install", DC_ZEB_UNKNOWN_INSTALL);
    return dcIniString(DB_TOOL_SYSTEM, "ZEBInstall", install.c_str());
}

std::vector<dcZebRow> dcFillZebVersions(const char *dataDir)
{
    std::vector<dcZebRow> rows;
    char key[64], path[DC_ZEB_PATH];
    for (int k = 1;; k++) {
        utSnprintf(key, sizeof key, "Part%d", k);
        std::string file = dcIniString(DB_TOOL_DATABASE, key, "NONE");
        // "NONE" is both the default and the end mark, so a gap in the numbering ends the list:
        // Part1, Part2 and Part4 yield two parts.
        if (file == "NONE") break;
        std::string part = dcBaseName(file);
        // A file "abc.ini" gives the part "abc" and the key "abcIsSzeb".
        std::string szebKey = part + "IsSzeb";
        // A part that is not listed is passed over without ending the scan.
        if (dcIniString(DB_TOOL_DATABASE, szebKey.c_str(), "NONE") != "TRUE") continue;

        utSnprintf(path, sizeof path, "%s/%s/%s.ini", dataDir, part.c_str(), part.c_str());
        std::string version = dcFileString(path, "PartInfo", "Latest");
        // The version had to be read before path is overwritten. From here path names the
        // version's file, which the package loop reads as well.
        utSnprintf(path, sizeof path, "%s/%s/%s/%s.ini", dataDir, part.c_str(), version.c_str(),
                   version.c_str());
        std::string packages = dcFileString(path, "PackageInfo", "Packages");
        /* Split at commas as a token scan does: empty names are skipped. */
        size_t at = 0;
        while (at <= packages.size()) {
            size_t comma = packages.find(',', at);
            // Treating the end as a comma lets the last name through; at then becomes size + 1 and
            // stops the loop. "a.ini,,b.ini" gives two packages.
            if (comma == std::string::npos) comma = packages.size();
            std::string package = packages.substr(at, comma - at);
            at = comma + 1;
            if (package.empty()) continue;
            std::string name = dcBaseName(package);
            // The values follow the field order of dcZebRow, where PackageVersion precedes
            // PartVersion, unlike the drawing order.
            rows.push_back({part, dcFileString(path, name.c_str(), "Latest"), version, name});
        }
    }
    return rows;
}

std::vector<dcListText> dcZebRowTexts(intptr_t itemData)
{
    if (itemData == 0) return {};
    // These values are not zero, so without this test they would be dereferenced as row addresses.
    if (itemData == -1 || itemData == -2) utExit(DC_ZEB_BAD_ITEM, (unsigned)itemData);
    const dcZebRow *row = reinterpret_cast<const dcZebRow *>(itemData);
    return {{DC_ZEB_X_PART, row->PartName},
            {DC_ZEB_X_PART_VERSION, row->PartVersion},
            {DC_ZEB_X_PACKAGE, row->PackageName},
            {DC_ZEB_X_PACKAGE_VERSION, row->PackageVersion}};
}
