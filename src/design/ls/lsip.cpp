/*
** lsip.cpp -- the block's IP file, its registration in the design tool's
** installation and its simulation models (lsip.h).
*/
#include "ls/lsip.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <vector>

#include "db/dbclasses.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "dd/ddrutil.h"
#include "en/encipher.h"
#include "hooks/hooks.h"
#include "ls/lsblockhooks.h"
#include "ls/lssave.h"
#include "platform/pllaunch.h"
#include "platform/plpath.h"

// Saves the current design as a reusable block: an IP file, the ini entries that make the block
// known, and converted copies of its simulation models. lsSaveTavrineIPFile drives the work and
// takes its choices from lsIpSave and its data from the current design and part. Folders and ini
// files come first, because preparing them yields the folder the IP file goes to and converts the
// models on the way. The text is then written through a replacing writer, and only after its
// successful close is it enciphered and followed by wrappers and symbol. Most helper steps warn
// and carry on, so one failed entry does not stop the save.
lsIpSaveSettings lsIpSave;
// Optional hook, called with the open IP file before the header is written. Null skips it; a false
// result lets the save finish but makes it return -3.
lsInterfacePortReportFunc lsInterfacePortReportFn = nullptr;
// Unit names of the model last scanned, each followed by a space, as in "top cnt ". lsScanHdlUnits
// empties it and lsRunModelConverter puts it on the command line, so it holds one file's names at
// a time.
char lsHdlUnits[LS_HDL_UNITS];
unsigned lsModelConverterWaitMs = LS_CONVERTER_WAIT_MS;

namespace fs = std::filesystem;

/* ---- helpers ---- */

static std::string lsLower(std::string text)
{
    // The cast matters: tolower is undefined for negative values, which a signed char gives for
    // bytes above 127.
    for (char &c : text) c = (char)tolower((unsigned char)c);
    return text;
}

static std::string lsUpper(std::string text)
{
    for (char &c : text) c = (char)toupper((unsigned char)c);
    return text;
}

static std::string lsSymOr(uint32_t sym, const char *fallback)
{
    return sym != db0Sym ? dbSymText(sym) : fallback;
}

static std::string lsPartName(void) { return lsSymOr(dbgPartNameSym(dbPart), ""); }

static std::string lsPackName(void)
{
    uint16_t pack = dbgDesignPack(dbDesign);
    return pack != db0Pack ? dbSymText(dbgPackNameSym(pack)) : "";
}

static std::string lsToolFolder(void)
{
    char folder[UT_TEXT_SIZE];
    // The folder comes from the "ini-path" profile entry and is empty when that is not set. It is
    // looked up separately from lsInstallFolder, and a torbel.ini is used in each of the two.
    utGetProfileString("torbel", "ini-path", "", folder, sizeof folder);
    return folder;
}

static std::string lsInstallFolder(void)
{
    char folder[UT_TEXT_SIZE];
    utIniFolder(folder, sizeof folder);
    return folder;
}

static bool lsIsFolder(const std::string &path)
{
    std::error_code ec;
    // With the error code overload a missing or unreadable path gives false instead of an
    // exception.
    return fs::is_directory(plNativePath(path.c_str()), ec);
}

static void lsMakeFolder(const std::string &path)
{
    std::error_code ec;
    // Makes the last level only, so callers must create parents first: chip, then symbol, then
    // version. A folder that already exists is no error.
    fs::create_directory(plNativePath(path.c_str()), ec); /* created without checking, as the save goes on anyway */
}

/* The file name of a path without folder and extension. */
static std::string lsStem(const char *path)
{
    std::string name = path + plBaseNameOffset(path);
    // Only the last dot counts: "top.tb.v" gives "top.tb", and a name without a dot comes back
    // whole.
    size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

/* The comma-separated entries of a list. */
static std::vector<std::string> lsEntries(const std::string &list)
{
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        size_t comma = list.find(',', start);
        // Empty entries are kept and blanks are not trimmed: "a,,b" gives "a", "" and "b", and an
        // empty list gives one empty entry.
        out.push_back(list.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return out;
}

// Compares whole entries in any case, so "pk10" is not found in a list that holds only "PK100".
static bool lsListHas(const std::string &list, const std::string &entry)
{
    for (const std::string &e : lsEntries(list))
        if (strcasecmp(e.c_str(), entry.c_str()) == 0) return true;
    return false;
}

static std::string lsIniGet(const std::string &file, const char *section, const char *key)
{
    char value[UT_TEXT_SIZE];
    // The default is empty, so a missing key and an empty value look the same to callers. They
    // take both as "nothing recorded yet", and lsFindPartKey as the end of its numbering.
    utGetPrivateProfileString(section, key, "", value, sizeof value, file.c_str());
    return value;
}

static void lsIniSet(const std::string &file, const char *section, const std::string &key, const std::string &value)
{
    utWritePrivateProfileString(section, key.c_str(), value.c_str(), file.c_str());
}

/* A whole file written through the replacing writer; false when it could not be. */
static bool lsWriteWhole(const std::string &path, const char *mode, const std::string &text)
{
    uint16_t file = utFopenReplace(path.c_str(), mode);
    if (file == UT_NO_FILE) return false;
    utFputs(text.c_str(), file);
    // The close result decides success, so callers must not take a written text as stored before
    // this returns true.
    return utFclose(file) == 0;
}

std::string lsBlockVersion(void)
{
    // A version recorded in the design wins over the one in the save settings. Folder names, ini
    // entries and the IP file header all call this, which keeps them in agreement.
    return lsSymOr(dbgDesignZebVerSym(dbDesign), lsIpSave.Version);
}

/* ---- registration ---- */

/* The lines of a text file without their line ends (CR LF or LF), each cut to 119 characters. */
static std::vector<std::string> lsTextLines(const std::string &path)
{
    std::vector<std::string> lines;
    // A file that cannot be opened gives no lines, which lsPartRegistered then takes as not
    // registered.
    FILE *file = plFopen(path.c_str(), "rb");
    if (!file) return lines;
    char buffer[121];
    while (fgets(buffer, sizeof buffer, file)) {
        std::string line = buffer;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        lines.push_back(line.substr(0, 119));
    }
    fclose(file);
    return lines;
}

// A chip counts as registered when its folder exists and the tool's torbel.ini holds its two
// entries on adjacent lines, the IsSzeb line first. The comparison is exact, including case, and
// the Base line must name the current part, so the same chip name on another base part is not a
// match.
bool lsPartRegistered(const char *toolFolder, const char *chip)
{
    if (!lsIsFolder(std::string(toolFolder) + "\\" + chip)) return false;
    std::vector<std::string> lines = lsTextLines(std::string(toolFolder) + "\\torbel.ini");
    std::string first = std::string(chip) + "IsSzeb=TRUE", second = std::string(chip) + "Base=" + lsPartName();
    // Writing the bound as i + 1 < size keeps an empty file from wrapping the unsigned count, as
    // size - 1 would.
    for (size_t i = 0; i + 1 < lines.size(); i++)
        if (lines[i] == first && lines[i + 1] == second) return true;
    return false;
}

std::string lsPrepareIpFolders(const char *chip)
{
    std::string tool = lsToolFolder();
    std::string folder = tool + "\\" + chip;
    // When this is true the chip folder is known to exist, because the check tests it, so it is
    // created only in the other branch.
    if (!lsPartRegistered(tool.c_str(), chip)) {
        std::string ini = tool + "\\torbel.ini";
        // IsSzeb must be written before Base: lsPartRegistered looks for the pair in this order.
        lsIniSet(ini, "database", std::string(chip) + "IsSzeb", "TRUE");
        lsIniSet(ini, "database", std::string(chip) + "Base", lsPartName());
        lsMakeFolder(folder);
    }
    // Changes folder in place from the chip folder to the version folder, which is what the caller
    // gets back as the place for the IP file.
    lsWriteBlockIni(chip, folder);
    lsRegisterPartInToolIni(chip);
    return folder;
}

/* The models of the save converted, Verilog first. */
static void lsConvertModels(void)
{
    if (lsIpSave.VerilogModel[0]) lsConvertModel(lsIpSave.VerilogModel, LS_HDL_VERILOG);
    if (lsIpSave.VhdlModel[0]) lsConvertModel(lsIpSave.VhdlModel, LS_HDL_VHDL);
}

/* An existing block ini brought up to this save: the Verilog library, the package, the version. */
static void lsUpdateBlockIni(const std::string &ini, const std::string &pack, const std::string &version)
{
    // Without a Verilog model the library section stays as an earlier save left it.
    if (lsIpSave.VerilogModel[0]) {
        lsIniSet(ini, "library", "VerilogLib", lsStem(lsIpSave.VerilogModel) + ".v");
        lsIniSet(ini, "library", "Latest", lsIpSave.Version);
    }
    std::string entry = pack + ".zeb";
    std::string packages = lsIniGet(ini, "PackageInfo", "Packages");
    // Appends only a package not yet listed: "a.zeb" becomes "a.zeb,b.zeb", and saving b again
    // changes nothing.
    if (!lsListHas(packages, entry)) lsIniSet(ini, "PackageInfo", "Packages", packages + "," + entry);
    std::string versions = lsIniGet(ini, pack.c_str(), "Versions");
    // Versions are kept per package, in a section named after it. Latest moves only when the
    // version is new to the list: with "1.0,1.1" recorded, saving 1.0 again leaves both keys as
    // they are.
    if (versions.empty()) {
        lsIniSet(ini, pack.c_str(), "Versions", version);
        lsIniSet(ini, pack.c_str(), "Latest", version);
    } else if (!lsListHas(versions, version)) {
        lsIniSet(ini, pack.c_str(), "Versions", versions + "," + version);
        lsIniSet(ini, pack.c_str(), "Latest", version);
    }
}

// Builds the chip\symbol\version folder tree and the ini files in it. The folder argument goes in
// as the chip folder and comes out as the version folder, or as the symbol folder when a new block
// ini cannot be written; in that case no version folder is made and no model is converted.
void lsWriteBlockIni(const char *chip, std::string &folder)
{
    std::string symbol = lsIpSave.SymbolName, pack = lsLower(lsPackName()), version = lsBlockVersion();
    std::string blockFolder = folder + "\\" + symbol;
    if (!lsIsFolder(blockFolder)) lsMakeFolder(blockFolder);
    std::string partIni = folder + "\\" + chip + ".ini";
    // The part ini is written whole at each save, so it names just the symbol of this save.
    if (!lsWriteWhole(partIni, "w", "[PartInfo]\nSymbols=" + symbol + "\nLatest=" + symbol + "\n"))
        utWarning("Unable to Open %s file", partIni.c_str());
    std::string blockIni = blockFolder + "\\" + symbol + ".ini";
    std::string versionFolder = blockFolder + "\\" + version;
    // An existing block ini is edited key by key to keep the packages and versions of earlier
    // saves; only a first save writes the file as a whole.
    if (plFileExists(blockIni.c_str())) {
        if (!lsIsFolder(versionFolder)) lsMakeFolder(versionFolder);
        lsUpdateBlockIni(blockIni, pack, version);
        lsConvertModels();
    } else {
        std::string text = "[PackageInfo]\nPackages=" + pack + ".zeb\n\n";
        if (lsIpSave.VerilogModel[0])
            text += "[library]\nVerilogLib=" + lsStem(lsIpSave.VerilogModel) + ".v\nLatest=" + lsIpSave.Version +
                    "\n\n";
        text += "[" + pack + "]\nVersions=" + version + "\nLatest=" + version + "\n\n";
        if (!lsWriteWhole(blockIni, "w", text)) {
            utWarning("Unable to Open %s file", blockIni.c_str());
            folder = blockFolder;
            return;
        }
        lsMakeFolder(versionFolder);
        lsConvertModels();
    }
    folder = versionFolder;
}

// Finds the k of the first "Part<k>" entry whose value contains the chip name and returns it as
// text.
bool lsFindPartKey(const char *chip, char *number, size_t size)
{
    std::string ini = lsInstallFolder() + "\\torbel.ini";
    // Cleared first, so the caller has an empty string when nothing is found.
    number[0] = 0;
    for (int k = 1;; k++) {
        std::string value = lsIniGet(ini, "database", ("Part" + std::to_string(k)).c_str());
        // The first absent number ends the search, so entries must be numbered without gaps: with
        // Part1, Part2 and Part4, Part4 is not reached.
        if (value.empty()) return false;
        if (value.find(chip) != std::string::npos) {
            utSnprintf(number, size, "%d", k);
            return true;
        }
    }
}

// Writes the chip's entries into the torbel.ini of the installation folder, not the one
// lsPrepareIpFolders checks through lsToolFolder. Single values are overwritten at each save,
// while the package list grows.
void lsRegisterPartInToolIni(const char *chip)
{
    std::string ini = lsInstallFolder() + "\\torbel.ini", name = chip;
    lsIniSet(ini, "database", name + "SCore", lsIpSave.SymbolCoreName);
    lsIniSet(ini, "database", name + "lLowPower", lsIpSave.LowPower ? "TRUE" : "FALSE");
    lsIniSet(ini, "database", name + "SigZeb", lsIpSave.Signature);
    lsIniSet(ini, "database", name, std::string("\"") + lsIpSave.Description + "\"");
    char number[32];
    // The device entry reuses the number of a Part entry that already names the chip. No new
    // number is made up, so without such an entry there is only the warning.
    if (lsFindPartKey(chip, number, sizeof number))
        lsIniSet(ini, "database", std::string("part") + number, name + ".dev");
    else
        utWarning("No Part entry of %s names the part %s: its device entry is not written", ini.c_str(), chip);
    // Package names are upper case here, but lower case in the block ini and in the IP file's
    // name.
    std::string pack = lsUpper(lsPackName());
    std::string packages = lsIniGet(ini, "database", (name + "Packages").c_str());
    if (packages.empty()) lsIniSet(ini, "database", name + "Packages", pack);
    else if (!lsListHas(packages, pack)) lsIniSet(ini, "database", name + "Packages", packages + "," + pack);
    if (lsIpSave.ExcludePrelayout) lsIniSet(ini, "Exclude Prelayout", name + "ExclPre", lsIpSave.VerilogModel);
    if (lsIpSave.ExcludePostlayout && lsIpSave.VerilogModel[0])
        lsIniSet(ini, "Exclude Postlayout", name + "ExclPost", lsStem(lsIpSave.VerilogModel) + ".v");
}

/* ---- simulation models ---- */

void lsConvertModel(const char *model, int kind)
{
    // The copy keeps its file name and goes to install\chip\symbol\version. For example, model
    // "d:\m\top.v" with version 1.0 ends in "\1.0\top.v".
    std::string target = lsInstallFolder() + "\\" + lsIpSave.ChipName + "\\" + lsIpSave.SymbolName + "\\" +
                         lsBlockVersion() + "\\" + (model + plBaseNameOffset(model));
    // A model already at its target is left alone: the copy would otherwise replace the file it is
    // reading from.
    if (plNativePath(model) == plNativePath(target.c_str())) return;
    FILE *in = plFopen(model, "r");
    if (!in) {
        utWarning("Could Not open file %s", model);
        return;
    }
    {
        std::error_code ec;
        // Creates all missing levels, since this path starts at the installation folder and the
        // folders made by lsPrepareIpFolders start at the tool folder.
        fs::create_directories(fs::path(plNativePath(target.c_str())).parent_path(), ec);
    }
    uint16_t out = utFopenReplace(target.c_str(), "wb");
    if (out == UT_NO_FILE) {
        fclose(in);
        utWarning("Could Not open file %s", target.c_str());
        return;
    }
    // A longer line arrives in pieces of at most 255 characters, which are written one after the
    // other, so the copy loses nothing.
    char line[256];
    long copied = 0;
    while (fgets(line, sizeof line, in)) {
        utFputs(line, out);
        copied += (long)strlen(line);
    }
    fclose(in);
    // The copy must be closed before the converter runs, as the converter gets it by name and
    // writes its output to the same name.
    if (utFclose(out) != 0) {
        utWarning("Could Not open file %s", target.c_str());
        return;
    }
    // Asked only above 100000 copied characters. Answering no leaves the unconverted copy in
    // place.
    if (copied > 100000 &&
        !utMessageYesNo("Simulation file too big, Munging will take more time.\nDo you want to continue?"))
        return;
    // Works on the copy, so the user's own model file is not changed.
    if (!lsRunModelConverter(target.c_str(), kind)) utWarning("Error in Munging Simulation Model");
}

/* The first word of the line, split at the separators, that is none of the skipped words (any case). */
static std::string lsFirstWord(const char *line, const char *separators, const char *skip1, const char *skip2)
{
    std::string text = line;
    size_t at = 0;
    while (at < text.size()) {
        size_t start = text.find_first_not_of(separators, at);
        if (start == std::string::npos) break;
        size_t end = text.find_first_of(separators, start);
        std::string word = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // Keywords are passed over wherever they stand: "entity top is" skips "entity" and returns
        // "top". With "(" among the separators, "module cnt(a, b)" returns "cnt".
        if (strcasecmp(word.c_str(), skip1) != 0 && (!skip2 || strcasecmp(word.c_str(), skip2) != 0)) return word;
        if (end == std::string::npos) break;
        at = end;
    }
    return "";
}

void lsScanHdlUnitLine(const char *line, int kind)
{
    // The lower-case copy serves only the keyword test; the name is taken from the original line
    // and keeps its case.
    std::string lower = lsLower(line);
    std::string name;
    if (kind == LS_HDL_VHDL) {
        if (lower.find("entity") == std::string::npos) return;
        name = lsFirstWord(line, " \t\r\n", "entity", "is");
    } else {
        // "endmodule" contains "module", so it has to be ruled out separately.
        if (lower.find("module") == std::string::npos || lower.find("endmodule") != std::string::npos) return;
        name = lsFirstWord(line, " (\t\r\n", "module", nullptr);
    }
    // Appends behind the names found so far and passes only the room left, so a long list cannot
    // run past the buffer.
    size_t used = strlen(lsHdlUnits);
    utSnprintf(lsHdlUnits + used, sizeof lsHdlUnits - used, "%s ", name.c_str());
}

void lsScanHdlUnits(const char *file, int kind)
{
    // Emptied before the open, so an unreadable file gives an empty list rather than the names of
    // the previous model.
    lsHdlUnits[0] = 0;
    FILE *in = plFopen(file, "r");
    if (!in) return;
    char line[256];
    while (fgets(line, sizeof line, in)) lsScanHdlUnitLine(line, kind);
    fclose(in);
}

bool lsRunModelConverter(const char *file, int kind)
{
    // Must come before the command is built, which passes the collected names after -n.
    lsScanHdlUnits(file, kind);
    std::string install = lsInstallFolder();
    // Drops the last 10 characters of the installation folder: "C:\x\torbel\dw" gives "C:\x". The
    // converter is then looked for under \kvt and, failing that, under \torbel\dw. A folder of 10
    // characters or fewer gives an empty root.
    std::string root = install.size() > 10 ? install.substr(0, install.size() - 10) : "";
    std::string converter = root + "\\kvt\\munge.exe";
    if (!plFileExists(converter.c_str())) {
        converter = root + "\\torbel\\dw\\munge.exe";
        if (!plFileExists(converter.c_str())) utWarning("Munge Exe Not found. Please install Munge...");
    }
    char command[UT_TEXT_SIZE * 4];
    // Input and output are the same file, so the model is converted in place.
    utSnprintf(command, sizeof command, "%s -i  %s -n %s -line_length 200 -ms 2 -id_length 5 -string KXKX -o %s ",
               converter.c_str(), file, lsHdlUnits, file);
    bool timedOut = false;
    int status = plRunAndWaitTimeout(command, nullptr, lsModelConverterWaitMs, &timedOut);
    /* the converter reports success with a code other than 0 */
    return status > 0 && !timedOut;
}

/* ---- the IP file ---- */

/* The pin name of a cell, or its own name when it has no pin. */
static std::string lsAreaCellName(uint16_t cell, bool pin)
{
    if (cell == db0Cell) return "";
    if (pin) {
        uint16_t p = dboPinICell(cell);
        if (p != db0Pin) return dbSymText(dbgPinNameSym(p));
    }
    return dbSymText(dbgCellNameSym(cell));
}

static void lsWriteBlockHeader(uint16_t file)
{
    // The first name present is used: the design's module name, then the symbol name of the
    // settings, then the design's own name.
    std::string name = dbgDesignModuleNameSym(dbDesign) != db0Sym ? dbSymText(dbgDesignModuleNameSym(dbDesign))
                       : lsIpSave.SymbolName[0]                  ? std::string(lsIpSave.SymbolName)
                                                                 : lsSymOr(dbgDesignNameSym(dbDesign), "");
    utFprintf(file, "zeb design %s\n", name.c_str());
    utFprintf(file, "version %s\n", lsBlockVersion().c_str());
    utFprintf(file, "file %s\n", lsPartName().c_str());
    utFprintf(file, "package %s\n", lsPackName().c_str());
    utFputs("grades\n", file);
    for (uint16_t g = dbMainBlock.GradeFirst; g != db0Grade; g = dbnGrade_(g)) {
        // Grades without a new name are left out of the block; the others are written with the
        // original grade's name as master.
        if (dbgGradeNewStrSym(g) == db0Sym) continue;
        utFprintf(file, "  grade %s desc %s master %s end\n", dbSymText(dbgGradeNewStrSym(g)),
                  lsSymOr(dbgGradeNewDescSym(g), "").c_str(), lsSymOr(dbgGradeStrSym(g), "").c_str());
    }
    utFputs("end\n", file);
    utFputs("zeb area\n", file);
    for (uint16_t a = dbMainBlock.ZebAreaFirst; a != db0ZebArea; a = dbnZebArea_(a)) {
        uint32_t type = dbgZebAreaMcellType(a);
        const char *kind = type == 1 ? "-logic" : type == 10 ? "-ram" : type == 27 ? "-vmb"
                           : type == 22 || type == 36 ? "-pll" : "-pin";
        // Logic, ram and vmb areas are bounded by cell names. Other types, PLLs included, use the
        // name of the cell's pin and fall back on the cell name when there is none.
        bool pins = !(type == 1 || type == 10 || type == 27);
        utFprintf(file, "  set_zeb_area %s %s %s\n", kind, lsAreaCellName(dbgZebAreaBeginCell(a), pins).c_str(),
                  lsAreaCellName(dbgZebAreaEndCell(a), pins).c_str());
    }
    utFputs("end\n", file);
}

static void lsWriteBlockTerms(uint16_t file)
{
    utFputs("terms\n\n", file);
    for (uint32_t z = dbMainBlock.ZebNetFirst; z != db0ZebNet; z = dbnZebNet_(z)) {
        uint32_t net = dboNetZebNet(z);
        const char *name = dbSymText(dbgZebNetNameSym(z));
        // A term without a net is still written, by name alone, so the block's list of terms stays
        // complete.
        if (net == db0Net) {
            utFprintf(file, "term %s end \n", name);
            continue;
        }
        uint16_t zebPort = dbZebNet_fZebPort[z];
        uint32_t port = zebPort != db0ZebPort ? dboPortZebPort(zebPort) : db0Port;
        // A term with a net must lead through its block port to a real port, because the line
        // below names that port and its cell. The error ends the save, and the caller discards the
        // file.
        if (port == db0Port) utError("dbtPortExists(port)");
        utFprintf(file, "term %s net %s cell %s port %s end\n", name, dbSymText(dbgNetNameSym(net)),
                  dbSymText(dbgCellNameSym(dboCellPort(port))), dbSymText(dbgMportNameSym(dboMportPort(port))));
    }
    utFputs("end\n\n", file);
    utFputs("zeb attribute\n", file);
    // Indexed by attribute type: 0 clock to out, 1 setup, 2 period.
    static const char *const formats[] = {"zeb_clktoout %s min %f\n", "zeb_setup %s min %f\n",
                                          "zeb_period %s min %f\n"};
    std::vector<uint32_t> attributes;
    for (uint32_t a = dbMainBlock.ZebAttributeFirst; a != db0ZebAttribute; a = dbnZebAttribute_(a))
        attributes.push_back(a);
    // Groups the attributes by type, and the stable sort keeps the design's order within a type:
    // types 2, 0, 1, 0 come out as 0, 0, 1, 2.
    std::stable_sort(attributes.begin(), attributes.end(),
                     [](uint32_t x, uint32_t y) { return dbgZebAttributeType(x) < dbgZebAttributeType(y); });
    for (uint32_t a : attributes) {
        uint32_t type = dbgZebAttributeType(a);
        // Checked before the type is used as an index, as the table has three formats.
        if (type > 2) utError("Bad ZEB attribute.");
        uint32_t net = dbgZebAttributeNet(a);
        utFprintf(file, formats[type], net != db0Net ? dbSymText(dbgNetNameSym(net)) : "",
                  (double)dbgZebAttributeMin(a));
    }
    utFputs("end\n\n", file);
    utFputs("end zeb design\n", file);
}

/*
** The block's part of the writer's sections, each followed by a blank line;
** the saving flag keeps them to what lies outside the blank zone.
*/
static void lsWriteBlockSections(uint16_t file)
{
    utFputs("\n", file);
    saveLibrary();
    utFputs("\n", file);
    saveLogical();
    utFputs("\n", file);
    savePlacement();
    utFputs("\n", file);
    saveRoute(1);
    utFputs("\n", file);
}

// Returns 0 on success, -1 when the IP file cannot be opened, and -3 when its close or any
// requested later step fails. After -3 the file may still be there, since a failed wrapper or
// symbol does not remove it.
int16_t lsSaveTavrineIPFile(void)
{
    // Set before any section is written, because the section writers depend on it to limit what
    // they save.
    lsSetSavingZeb(true, lsIpSave.SymbolName);
    std::string folder = lsPrepareIpFolders(lsIpSave.ChipName);
    std::string path = folder + "\\" + lsLower(lsPackName()) + ".zeb";
    uint16_t file = utFopenReplace(path.c_str(), "w");
    if (file == UT_NO_FILE) return -1;
    bool ok = true;
    /* an error or an exit while writing leaves an earlier IP file whole */
    try {
        saBegin(file, "lsSaveTavrineIPFile: saAllocPorts");
        // The hook stands before "&& ok", so it runs whatever ok holds.
        if (lsInterfacePortReportFn) ok = lsInterfacePortReportFn(file) && ok;
        saveHeaderComments();
        lsWriteBlockHeader(file);
        lsWriteBlockSections(file);
        lsWriteBlockTerms(file);
    } catch (...) {
        // Both ways out free the writer's tables; this one also drops the unfinished file before
        // passing the error on.
        saFreeAll();
        utFdiscard(file);
        throw;
    }
    saFreeAll();
    if (utFclose(file) != 0) return -3;
    // Enciphering reads and rewrites the file by its path, so it can only follow the close. From
    // here on failures are gathered in ok, and the remaining steps still run.
    if (lsIpSave.Encipher && !enEncryptFile(path.c_str(), path.c_str())) ok = false;
    if (lsIpSave.Wrappers && !lsGenerateWrappers(lsIpSave.VhdlModel, lsIpSave.VerilogModel)) ok = false;
    if (lsIpSave.Symbol && !lsZizuvaZadbol()) ok = false;
    // Done even when an earlier step set ok to false, since the IP file itself has been written by
    // then.
    lsAddPartToPartsDatabase(lsIpSave.ChipName);
    return ok ? 0 : -3;
}
