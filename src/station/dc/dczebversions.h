/*
** dczebversions.h -- the ZEB Versions dialog without its widgets: the
** installation text, the rows of the embedded-block parts and packages
** the installation declares, and the texts each row draws.
**
** fenx.ini names the installation (section "system") and the parts
** (section "database", keys "Part1", "Part2" ... up to the first missing
** one); a part is listed when its "<name>IsSzeb" key reads exactly "TRUE".
** Its versions come from the parts' own ini files in the data folder:
**   <data>/<part>/<part>.ini              [PartInfo] Latest = V
**   <data>/<part>/<V>/<V>.ini             [PackageInfo] Packages = a.ini,b.ini
**                                         [<package>] Latest = package version
** Nothing is cached: every filling reads the files again.
*/
#ifndef DC_DCZEBVERSIONS_H
#define DC_DCZEBVERSIONS_H

#include <cstdint>
#include <string>
#include <vector>

/* Control ids of the dialog (template DC_IDD_ZEBVERSIONS). */
#define DC_IDD_ZEBVERSIONS 145      /* the dialog */
#define DC_IDC_ZEB_LIST 1040        /* list box of the rows */
#define DC_IDC_ZEB_INSTALL 1041     /* text: the installation */

/* One row: a package of a listed part, the row's item data. */
struct dcZebRow {
    std::string PartName;       /* part file name up to its first '.' */
    std::string PackageVersion; /* the package's latest version */
    std::string PartVersion;    /* the part's latest version */
    std::string PackageName;    /* package file name up to its first '.' */
};

/* The installation text: "ZEBInstall", else "install", else the default. */
#define DC_ZEB_UNKNOWN_INSTALL "Fennic Unknown Installation"
std::string dcZebInstallText(void);

/* The rows of every listed part, in order, from the ini files under dataDir. */
std::vector<dcZebRow> dcFillZebVersions(const char *dataDir);

/*
** Row drawing.  dcZebRowTexts gives the texts of the row whose item data
** is itemData (the address of its dcZebRow) at their pixel offsets from the
** row's left edge; none for item data 0.  Item data -1 or -2 (a list box's
** error returns) ends the program with DC_ZEB_BAD_ITEM.
*/
#define DC_ZEB_BAD_ITEM "DCxxxx:  listbox return value of 0x%X is bad"
struct dcListText {
    int x;            /* pixels from the row's left edge */
    std::string text; /* the text drawn there */
};
std::vector<dcListText> dcZebRowTexts(intptr_t itemData);

#endif /* DC_DCZEBVERSIONS_H */
