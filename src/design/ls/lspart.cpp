/*
** lspart.cpp -- the part statement and the device file (lspart.h).
*/
#include "ls/lspart.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "db/dbbuild.h"
#include "db/dbclasses.h"
#include "db/dbcorner.h"
#include "db/dbhash.h"
#include "db/dbindex.h"
#include "db/dbinioptions.h"
#include "db/dblookup.h"
#include "db/dbnames.h"
#include "db/dboptions.h"
#include "db/dbpredicates.h"
#include "db/dbquery.h"
#include "db/dbregister.h"
#include "db/dbstart.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "dd/ddrutil.h"
#include "df/dfpartnames.h"
#include "gd/gdparts.h"
#include "ls/lsddr.h"
#include "ls/lshardblocks.h"
#include "ls/lsload.h"
#include "platform/pltime.h"

// Stays null until some other code sets it. laLoad needs it for parts that support firm zeb,
// except part type 21, and stops with an error when it is null there.
laReadTechFileFunc laReadTechFileFn = nullptr;
// The part name as the caller wrote it, when mapping changed more than its case; otherwise empty.
// laLoad clears it before reading its argument again, so this buffer itself must not be passed as
// the part name.
char laWrittenPartName[512];

/* Parts that are virtual when parts.dat does not say. */
static const char *const laVirtualParts[] = {"kxb20", "kxb40", "kxc40", "kxb10", "kxc10",
                                             "kxe10", "kxe20", "kxe30", "kxe40", "kxf30"};

/* The program's data folder: "DBM Header" of section "Paths", default the folder of fenx.ini. */
static void laDataFolder(char *folder, size_t size)
{
    char iniFolder[UT_TEXT_SIZE];
    utIniFolder(iniFolder, sizeof iniFolder);
    utIniGetString("Paths", "DBM Header", iniFolder, folder, (uint16_t)size);
}

static bool laReadable(const char *path)
{
    uint16_t file = utFopenRead(path);
    if (file == UT_NO_FILE) return false;
    utFclose(file);
    return true;
}

bool laPartIsVirtual(const char *mappedName)
{
    GdResult attr = gdGetAttr(mappedName, "IsVirtual");
    // An answer in parts.dat wins over the list, so a listed part marked false there is not
    // virtual.
    if (gdFound(attr)) return gdBoolVal(attr);
    for (const char *name : laVirtualParts)
        if (strcasecmp(name, mappedName) == 0) return true;
    return false;
}

char *laDeviceFilePath(char *path, const char *mappedName)
{
    char folder[UT_TEXT_SIZE], value[UT_TEXT_SIZE];
    laDataFolder(folder, sizeof folder);
    GdResult attr = gdGetAttr(mappedName, "DevFileName");
    // This name is taken without testing the file; if it cannot be read, laLoad reports that as
    // LS0001. The path buffer must hold UT_TEXT_SIZE bytes.
    if (gdFound(attr)) {
        utSnprintf(path, UT_TEXT_SIZE, "%s/%s.dev", folder, gdStringVal(attr, value));
        return path;
    }
    utSnprintf(path, UT_TEXT_SIZE, "%s/%s.dev", folder, mappedName);
    if (laReadable(path)) return path;
    char key[UT_TEXT_SIZE + 8];
    // Last resort is a base part from the ini file: for "kxb20" the key is "kxb20Base", and a
    // value "abc" leads to "abc.dev" in the data folder. The default "BaseNotFound" only shows
    // that the key is absent.
    utSnprintf(key, sizeof key, "%sBase", mappedName);
    utIniGetString("database", key, "BaseNotFound", value, sizeof value);
    if (strcmp(value, "BaseNotFound") == 0) utError("Could not found Device files for '%s'", mappedName);
    utSnprintf(path, UT_TEXT_SIZE, "%s/%s.dev", folder, value);
    if (!laReadable(path)) utError("Could not found Device files for '%s'", mappedName);
    return path;
}

void fixSpeedGrades(void)
{
    GdResult attr = gdGetPartAttr("SpeedGrades");
    if (!gdFound(attr)) return;
    char text[UT_TEXT_SIZE];
    gdStringVal(attr, text);
    // The overridden flag serves as a keep mark: cleared here, expected to be set by
    // dbOverrideGrade, read by the deleting loop, and cleared again at the end so that no mark
    // outlives the call.
    for (uint16_t g = dbMainBlock.GradeFirst; g != db0Grade; g = dbnGrade_(g)) dbsGradeOverriden(g, 0);
    for (char *entry = strtok(text, ","); entry; entry = strtok(nullptr, ",")) {
        char str[UT_TEXT_SIZE], desc[UT_TEXT_SIZE], master[UT_TEXT_SIZE];
        // An entry such as "A desc fast master B" gives str "A", desc "fast" and master "B". Each
        // part ends at white space, so a description is one word, and the widths of 511 need
        // buffers of at least 512 bytes.
        if (sscanf(entry, "%511s desc %511s master %511s", str, desc, master) < 3)
            utError("fixSpeedGrades : Invalid syntax ('%s') of 'SpeedGrades' in parts.dat", entry);
        if (dbqGradeName(master) == db0Grade) {
            utWarning("Unknown grade '%s' specified in parts.dat", master);
            continue;
        }
        dbOverrideGrade(master, str, desc);
    }
    for (uint16_t g = dbMainBlock.GradeFirst, next; g != db0Grade; g = next) {
        // The successor is fetched first because dbdGrade removes the record that holds the link.
        next = dbnGrade_(g);
        if (!dbgGradeOverriden(g)) dbdGrade(g);
    }
    // Entries with unknown masters are skipped with a warning only, so a list made of nothing else
    // ends here with every grade deleted.
    if (dbMainBlock.GradeFirst == db0Grade)
        utError("fixSpeedGrades : Can't load the design. No speed grades available.\n");
    for (uint16_t g = dbMainBlock.GradeFirst; g != db0Grade; g = dbnGrade_(g)) dbsGradeOverriden(g, 0);
}

/* The part is named in the "SzebBase" list of firm-block base parts and is not virtual. */
static bool laIsFirmBasePart(const char *mappedName, bool isVirtual)
{
    char list[UT_TEXT_SIZE], name[UT_TEXT_SIZE];
    utIniGetString("database", "SzebBase", "", list, sizeof list);
    utSnprintf(name, sizeof name, "%s", mappedName);
    // strstr minds case, so both copies are lowered first. The cast matters because tolower is
    // undefined for negative char values.
    for (char *p = list; *p; p++) *p = (char)tolower((unsigned char)*p);
    for (char *p = name; *p; p++) *p = (char)tolower((unsigned char)*p);
    return strstr(list, name) != nullptr && !isVirtual;
}

void laLoad(const char *partName, bool buildIndexes)
{
    char mapped[LS_PART_NAME_SIZE];
    bool lowPower = laMapPartName(partName, mapped, sizeof mapped);
    laWrittenPartName[0] = 0;
    if (strcasecmp(partName, mapped) != 0) utSnprintf(laWrittenPartName, sizeof laWrittenPartName, "%s", partName);
    bool isVirtual = laPartIsVirtual(mapped);

    uint16_t partType = dbqPartTypePartName(mapped);
    // The part "kxh20m" is known but loads only while a technology file is being built; otherwise
    // it is answered like an unknown name.
    if (partType == 0 || (strcasecmp(mapped, "kxh20m") == 0 && !dcBuildingTechFile)) {
        if (dbtDesignExists(dbDesign)) dbsDesignError(dbDesign, 1);
        utError("LS0003: Unknown part name %s - cannot load design", partName);
    }
    uint32_t familyType = dbqFamilyTypePartType(partType);
    if (familyType == 7) {
        char key[LS_PART_NAME_SIZE + 16];
        utSnprintf(key, sizeof key, "%sT2Enabled", mapped);
        // The default is true, so the part is refused only when its key, "kxe10T2Enabled" for
        // "kxe10", is set to false.
        if (!utIniGetBool("system", key, true))
            utError("LS0008: Device not yet supported in this version.\nPlease use Tarrox 1 Torbel");
    }

    /* the device file replaces every record of the chip database */
    char path[UT_TEXT_SIZE];
    // Holds -1 while the device file is being read and goes back to 0 only after the load has
    // succeeded.
    lsDeviceFileFlag = -1;
    laDeviceFilePath(path, mapped);
    /* a file the reader refuses, by a false or by its own error, is this error */
    bool loaded = false;
    if (!UT_PROTECT([&] { loaded = dbLoadBinary(path, false, false); }) || !loaded)
        utError("LS0001: Error loading binary file %s", path);
    char stamp[64];
    plBuildTimeText(stamp, sizeof stamp, __DATE__ " " __TIME__);
    // The stamp is the program's own build time, not the device file's. It must follow the load,
    // which would replace the root record.
    dbsRootDateStamp(dbRoot, dbBuildString(stamp));
    lsDeviceFileFlag = 0;

    // These tables refer to records of the file just loaded, so they cannot be built earlier.
    dbBuildIndexedArrays();
    dbBuildCellNameTable();
    if (buildIndexes) laBuildRoutingIndexes();
    dbReadIniOptions();
    dbsPartNameSym(dbPart, dbBuildSym(mapped));

    uint16_t modeler = dbqToolOfType(DB_TOOL_DELAY_MODELER);
    // Set after the ini options are read, so this value stands over theirs. The test further down
    // can still raise it to 1, and comes after the part and family types it depends on are stored.
    if (familyType == 7) dbSetOptBoolVal(modeler, "LowPower", lowPower);
    dbsPartType(dbPart, partType);
    dbsPartFamilyType(dbPart, familyType);
    if (dbtPartIsT3Family(dbPart) || dbtPartSupportsFirmZeb(dbPart)) dbSetOptBoolVal(modeler, "LowPower", 1);
    dbReorderDelayModelerTool();
    dbsPartIsFake(dbPart, 0);
    dbsPartIsVirtual(dbPart, isVirtual);

    // Option off clears the flag. Option on sets it, but only for a base part that is not virtual.
    // With the option on during a technology-file build, the flag keeps the value the device file
    // brought.
    if (!utIniGetBool("System", "DesignFirmZEB", false)) {
        dbsPartIsFirmZeb(dbPart, 0);
    } else if (!dcBuildingTechFile) {
        if (!laIsFirmBasePart(mapped, isVirtual))
            utError("Part %s cannot be used for firm zeb, please contact Halvorn Customer Support, Email: %s", mapped,
                    dbqOptStringVal(DB_TOOL_SYSTEM, "SupportEmail"));
        dbsPartIsFirmZeb(dbPart, 1);
    }

    // Written only when true; otherwise the loaded value stays.
    if (dbqPartIsRam(dbPart)) dbsPartIsRam(dbPart, 1);
    if (dbqPartIsMulvane(dbPart)) dbsPartIsMulvane(dbPart, 1);
    // Such a part also counts as Mulvane and as virtual, which overrides the answer of
    // laPartIsVirtual stored above, so this block has to come later.
    if (dbqPartIsKestrix(dbPart)) {
        utAssertTrue(dbIndexedMVCells != nullptr);
        for (uint16_t i = 0; i < dbNumMVCells; i++) dbsCellBlankZone(dbIndexedMVCells[i], 1);
        dbsPartIsMulvane(dbPart, 1);
        dbsPartIsKestrix(dbPart, 1);
        dbsPartIsVirtual(dbPart, 1);
    }

    if (dbtPartSupportsFirmZeb(dbPart) && partType != 21) {
        char folder[UT_TEXT_SIZE], key[LS_PART_NAME_SIZE + 8], value[UT_TEXT_SIZE];
        laDataFolder(folder, sizeof folder);
        utSnprintf(key, sizeof key, "%sZeb", mapped);
        utIniGetString("database", key, folder, value, sizeof value);
        // The folder doubles as the default value, so getting it back means that the key,
        // "kxd20-75Zeb" for example, is missing.
        if (strcmp(value, folder) == 0) utError("laLoad: Can't find Zeb File Mapping");
        if (!laReadTechFileFn) utError("laLoad: no technology-file reader");
        utSnprintf(path, sizeof path, "%s/%s", folder, value);
        laReadTechFileFn(path);
        /* the worst low-power supply of the firm-block parts */
        if (partType == 19) dbCornerVccTable[2][2][1] = (double)3.15f;
        // These entries follow the technology-file reader so that it cannot replace them. The cast
        // from float keeps about 3.1500001, which does not compare equal to a double 3.15.
        if (strcasecmp(mapped, "kxd20-75") == 0) {
            dbCornerVccTable[0][2][1] = (double)3.15f;
            dbCornerVccTable[1][2][1] = (double)3.15f;
        }
    }
    if (familyType == 1) {
        // The middle index runs best, nominal, worst; the three modes get the same supplies before
        // the custom corners are checked.
        for (uint32_t mode = 0; mode < 3; mode++) {
            dbCornerVccTable[mode][0][2] = dbgBestVcc();
            dbCornerVccTable[mode][1][2] = dbgNominalVcc();
            dbCornerVccTable[mode][2][2] = dbgWorstVcc();
        }
        lsCheckCustomCorners(false);
    }
    fixSpeedGrades();
    if ((dbtPartIsMips(dbPart) || dbtPartIsSerdes(dbPart)) && !dcBuildingTechFile) laBuildZebInterfaces();
}

void laBuildRoutingIndexes(void)
{
    // The side arrays are written by record id below, so they must first be extended to the loaded
    // records.
    lsExtendWires();
    lsExtendTracks();
    lsExtendChans();
    lsExtendBunds();
    lsExtendCorrs();
    uint32_t numV = dbgPartNumVChan(dbPart), numH = dbgPartNumHChan(dbPart);
    /* each channel: one slot per track of its corridors, at the track's channel index */
    for (uint16_t chan = dbMainBlock.ChanFirst; chan != db0Chan; chan = dbnChan_(chan)) {
        // The first pass counts, the second fills. Corridors of 3 and 2 tracks give n = 5; with
        // first = 10 the channel owns slots 10 to 14.
        uint32_t n = 0;
        for (uint16_t corr = dbfChanCorr(chan); corr != db0Corr; corr = dbnChanCorr(corr))
            for (uint16_t t = dbfCorrTrack(corr); t != db0Track; t = dbnCorrTrack(t)) n++;
        uint32_t first = lsAllocChanTracks(n);
        lsChan_fxTrack_[chan] = first;
        lsChan_sTrack_[chan] = n;
        for (uint16_t corr = dbfChanCorr(chan); corr != db0Corr; corr = dbnChanCorr(corr))
            for (uint16_t t = dbfCorrTrack(corr); t != db0Track; t = dbnCorrTrack(t)) {
                uint16_t index = dbgTrackChanIndex(t);
                // An index of n or more would land in the slots of another channel.
                if (index >= n) lsReportError("Track index %u beyond the %u tracks of channel %u", index, n, chan);
                lsChanTracks[first + index] = t;
            }
        /* each track: one slot per crossing channel, the wire whose bundle spans it */
        bool horizontal = dbgChanOrientation(chan) == 2;
        // A horizontal channel is crossed by the vertical ones and the other way round, hence the
        // swapped counts.
        uint32_t slots = horizontal ? numV : numH;
        for (uint16_t corr = dbfChanCorr(chan); corr != db0Corr; corr = dbnChanCorr(corr))
            for (uint16_t t = dbfCorrTrack(corr); t != db0Track; t = dbnCorrTrack(t)) {
                uint32_t fw = lsAllocTrackWires(slots);
                lsTrack_fxWire_[t] = fw;
                lsTrack_sWire_[t] = slots;
                for (uint32_t w = dbfTrackWire(t); w != db0Wire; w = dbnTrackWire(w)) {
                    uint32_t bund = dboBundWire(w);
                    if (bund == db0Bund) continue;
                    // Both ends are included and the span is cut at the slot count: start 2 and
                    // stop 5 with 4 slots fill slots 2 and 3. Where spans overlap, the later wire
                    // in the list wins.
                    for (uint32_t p = dbgBundStartIndex(bund); p <= dbgBundStopIndex(bund) && p < slots; p++)
                        lsTrackWires[fw + p] = w;
                }
            }
    }
    /* each corridor: its bundles by start index */
    for (uint16_t corr = dbMainBlock.CorrFirst; corr != db0Corr; corr = dbnCorr_(corr)) {
        std::vector<uint32_t> bunds;
        for (uint32_t b = dbfCorrBund(corr); b != db0Bund; b = dbnCorrBund(b)) bunds.push_back(b);
        // The stable sort keeps bundles with equal start index in their list order.
        std::stable_sort(bunds.begin(), bunds.end(),
                         [](uint32_t a, uint32_t b) { return dbgBundStartIndex(a) < dbgBundStartIndex(b); });
        uint32_t fb = lsAllocCorrBunds((uint32_t)bunds.size());
        lsCorr_fxBund_[corr] = fb;
        lsCorr_sBund_[corr] = (uint32_t)bunds.size();
        for (size_t i = 0; i < bunds.size(); i++) lsCorrBunds[fb + i] = bunds[i];
    }
}

bool lsInUserMode(void)
{
    char folder[UT_TEXT_SIZE], path[UT_TEXT_SIZE], value[64];
    utIniFolder(folder, sizeof folder);
    utSnprintf(path, sizeof path, "%s\\torbel.ini", folder);
    utGetPrivateProfileString("system", "DesignFirmZeb", "FALSE", value, sizeof value, path);
    // A missing key counts as "FALSE" and so as user mode. Case does not matter, but any other
    // spelling, such as "0", means not in user mode.
    return strcasecmp(value, "FALSE") == 0;
}
