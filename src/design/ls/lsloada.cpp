/*
** lsloada.cpp -- the chip-file load driver (lsload.h) and the actions of
** the file-level statements (lsstate.h).
*/
#include <cstdarg>
#include <cstring>

#include "db/cfnames.h"
#include "db/dbbuilddesign.h"
#include "db/dbclasses.h"
#include "db/dbcorner.h"
#include "db/dbelem.h"
#include "db/dbhash.h"
#include "db/dbinioptions.h"
#include "db/dblookup.h"
#include "db/dboptions.h"
#include "db/dbpredicates.h"
#include "db/dbregister.h"
#include "db/dbstart.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "dd/ddrutil.h"
#include "df/dfpartnames.h"
#include "dm/dmrestore.h"
#include "ls/lsddr.h"
#include "ls/lsinput.h"
#include "ls/lslex.h"
#include "ls/lsload.h"
#include "ls/lsnetlist.h"
#include "ls/lspart.h"
#include "ls/lshardblocks.h"
#include "ls/lsroute.h"
#include "ls/lsstate.h"
#include "ls/lsversion.h"
#include "ls/lsvirtual.h"
#include "ls/lszeb.h"
#include "ls/lszebif.h"
#include "sr/srsupply.h"
#include "hooks/hooks.h"

uint16_t lsErrorCount;
int16_t lsDeviceFileFlag;
uint8_t lsDelayModelerRun;
uint16_t lsRestartFlag;
uint16_t lsRestartCount;
uint8_t dcBuildingTechFile;
uint32_t fwRequestedSpeedGrade = FW_NO_SPEED_GRADE;

uint16_t lsVersion = 1;
bool lsTechnologyFlag;
bool lsLargeArrayPart;
bool lsOldOptimizer;
bool lsDetailRoute;
uint32_t lsCurrentFirmZeb = 0xFFFFFFFFu;
uint16_t lsCurrentTool = 0xFFFFu;
char lsFileZebVersion[512];
uint32_t lsStatementCount;
char lsUserPartName[512];

/* Load state of the driver. */
static char lsFileName[UT_TEXT_SIZE];   /* the name given to lsLoadFile */
static char lsErrorText[UT_TEXT_SIZE];  /* the last reported error */
static int32_t lsFileSize;              /* bytes of the chip file, -1 when unknown */
static uint32_t lsProgressTotal;        /* bytes of every file opened so far */
static uint32_t lsProgressDone;         /* bytes of the files finished */
static bool lsRestarting;               /* the next lsLoadFile is a restart of the one running */

const char *lsLoadFileName(void) { return lsFileName; }

/* ---- errors and progress ---- */

void lsReportError(const char *format, ...)
{
    va_list ap;
    va_start(ap, format);
    utVsnprintf(lsErrorText, sizeof lsErrorText, format, ap);
    va_end(ap);
    lsErrorCount++;
    uint32_t name = lsCurrentInputName();
    utError("LS0200: %s at approximately line %i in file %s.\nThis file may be corrupted or from a later version of "
            "Torbel.\nContact Halvorn for an update.",
            lsErrorText, (int)lsLineNo, name != ls0String ? lsStringText(name) : lsFileName);
    for (;;) {
    }
}

void lsUpdateProgress(void)
{
    if (hkCheckAbort()) utLongjmp();
    if (lsFileSize > 0 && lsProgressTotal)
        hkSetProgressPos((uint32_t)((double)lsFileSize / 10 + ((double)lsProgressDone + (double)lsLexPosition()) *
                                                                   (double)lsFileSize / (double)lsProgressTotal));
}

void lsAddProgress(uint32_t total, uint32_t done)
{
    lsProgressTotal += total;
    lsProgressDone += done;
}

void lsCheckCustomCorners(bool warn)
{
    static const char *const cornerNames[] = {"Best", "Nominal", "Worst"};
    uint16_t modeler = dbqToolOfType(DB_TOOL_DELAY_MODELER);
    bool corrected = false;
    for (uint32_t corner = 0; corner < 3; corner++)
        for (int8_t lp = 0; lp < 2; lp++) {
            double vcc = dbgCornerVcc(0, 1, lp), temp = dbgCornerTemp(0, 1);
            bool fixed = false;
            char name[64];
            if (!dbtVccValid(dbgCornerVcc(3, corner, lp), (uint8_t)lp)) {
                utSnprintf(name, sizeof name, "CustomVcc%s%s", lp ? "LP" : "", cornerNames[corner]);
                dbSetOptFloatVal(modeler, name, vcc);
                fixed = true;
            }
            if (!dbtTempValid(dbgCornerTemp(3, corner))) {
                utSnprintf(name, sizeof name, "CustomTemp%s", cornerNames[corner]);
                dbSetOptFloatVal(modeler, name, temp);
                fixed = true;
            }
            corrected = corrected || fixed;
        }
    if (warn && corrected)
        utWarning("The custom temp/voltage values for this design were out of legal range, and have been "
                  "corrected.  Please verify your custom settings in the Tools-Options window.");
}

/* ---- file-level actions ---- */

/* A String's text copied out and the String released. */
static void lsTakeText(uint32_t str, char *out, size_t size)
{
    utSnprintf(out, size, "%s", lsStringText(str));
    lsDeleteString(str);
}

/* The file being loaded is a bare netlist: its extension does not begin with ".ch". */
static bool lsNotChipFile(void)
{
    size_t n = strlen(lsFileName);
    return n < 4 || strncasecmp(lsFileName + n - 4, ".ch", 3) != 0;
}

void lsSetVersion(uint16_t version)
{
    lsVersion = version;
    lsInZebSection = 0;
    lsTechnologyFlag = false;
    lsSkipLinkSection = false;
    lsLargeArrayPart = false;
    lsOldOptimizer = false;
    lsDetailRoute = false;
    lsCurrentFirmZeb = 0xFFFFFFFFu;
    if (version > LS_MAX_VERSION) lsReportError("Version %hu of vrix is not supported", version);
}

/* After the part: 1 when the partdef tool has no recorded version. */
static void lsSetDeviceFileFlag(void)
{
    uint16_t partdef = dbqToolOfType(DB_TOOL_PARTDEF);
    lsDeviceFileFlag = partdef == db0Tool || dbgToolVersion(partdef) == 0 ? 1 : 0;
}

void lsNoPartStatement(void)
{
    laLoad("KXA30", true);
    lsSetDeviceFileFlag();
}

void lsPartStatement(uint32_t name)
{
    char part[UT_TEXT_SIZE];
    lsTakeText(name, part, sizeof part);
    if (lsNotChipFile()) {
        char cfPart[UT_TEXT_SIZE] = "", cfPack[UT_TEXT_SIZE] = "";
        if (cfReadPartPackName(lsFileName, cfPart, cfPack)) utSnprintf(part, sizeof part, "%s", cfPart);
    }
    char base[LS_PART_NAME_SIZE];
    if (lsGetBasePart(part, base, sizeof base)) {
        utSnprintf(lsUserPartName, sizeof lsUserPartName, "%s", part);
        lsInZebSection = 1;
        if (!lsInUserMode()) utError("Not a Tavrinne Design change to User mode");
        laLoad(base, true);
    } else {
        laLoad(part, true);
    }
    lsSetDeviceFileFlag();
    lsLargeArrayPart = strcasecmp(part, "KXB20") == 0 || strcasecmp(part, "KXB40") == 0;
    if (lsInZebSection) {
        /* the part keeps its base name as its firm base and is known by the user part's name */
        dbsPartIsFirmZeb(dbPart, 1);
        dbsPartFirmZebBaseNameSym(dbPart, dbgPartNameSym(dbPart));
        dbsPartNameSym(dbPart, dbBuildSym(lsUserPartName));
    }
}

/* The design's package and its pins. */
static void lsUsePackage(uint16_t pack)
{
    dbsDesignPack(dbDesign, pack);
    dbAssignPackPins(pack);
}

void lsNoEmbeddedHeader(void)
{
    if (dbMainBlock.PackFirst != db0Pack) lsUsePackage(dbMainBlock.PackFirst);
}

void lsSetFileZebVersion(uint32_t version)
{
    utSnprintf(lsFileZebVersion, sizeof lsFileZebVersion, "%s", version != ls0String ? lsStringText(version) : "");
}

/* Ceramic packages of family 7 need their option. */
static void lsCheckCeramicPackage(uint16_t pack)
{
    if (dbgPartFamilyType(dbPart) != 7) return;
    const char *option = nullptr;
    switch (dbgPackType(pack)) {
    case 3: case 7: case 9: case 13: case 23: option = "PackageCGEnabled"; break;
    case 4: case 11: case 14: case 18: option = "PackageCFEnabled"; break;
    case 5: case 8: option = "PackageCQEnabled"; break;
    default: return;
    }
    uint16_t system = dbqToolOfType(DB_TOOL_SYSTEM);
    const char *section = system != db0Tool ? dbSymText(dbgToolNameSym(system)) : "system";
    if (!utIniGetBool(section, option, true))
        utError("LS0018: Ceramic packages not yet supported in this version.\n Please use Tarrox 1 Torbel");
}

void lsPackageStatement(uint32_t name)
{
    char pack[UT_TEXT_SIZE];
    lsTakeText(name, pack, sizeof pack);
    if (lsNotChipFile()) {
        char cfPart[UT_TEXT_SIZE] = "", cfPack[UT_TEXT_SIZE] = "";
        if (cfReadPartPackName(lsFileName, cfPart, cfPack)) utSnprintf(pack, sizeof pack, "%s", cfPack);
    }
    if (strcasecmp(pack, "BG484") == 0)
        utWarning("Package BG484 has been replaced by Package PS484\nyour design will automatically be targeted to "
                  "new package\nPlease use this name for future purpose.");
    uint16_t id = dbqPackName(pack);
    if (id == db0Pack) {
        uint32_t type = dbgPartType(dbPart);
        if (strcasecmp(pack, "PQ240") == 0 && type == 13)
            utError("Device %s no longer supports Package PQ240\nPlease netlist your design to a different package.",
                    dbSymText(dbgPartNameSym(dbPart)));
        if (strcasecmp(pack, "PQ208") == 0 && type == 12 && dbgPartIsVirtual(dbPart))
            utError("LS0011:Device kxb20 does not support Package PQ208\nPlease contact Halvorn for availability.");
        if (strcasecmp(pack, "PB256") == 0 && type == 12 && dbgPartIsVirtual(dbPart))
            utError("LS0011:Device kxb20 does not support Package PB256\nPlease  contact Halvorn for availability.");
        utError("LS0011: Unknown package type: %s - cannot load design", pack);
    }
    lsCheckCeramicPackage(id);
    lsUsePackage(id);
    if (lsInZebSection) {
        /* the block's IP file follows in place of the rest of the header */
        char version[512], path[UT_TEXT_SIZE];
        utSnprintf(version, sizeof version, "%s", lsFileZebVersion);
        lsZebFileName(lsUserPartName, pack, version, sizeof version, path, sizeof path);
        lsSwitchInputFile(lsStringFromText(path));
    }
}

void lsEmbeddedHeaderEnd(uint32_t fileZebVersion, uint32_t documentVersion)
{
    if (fileZebVersion != ls0String && documentVersion != ls0String &&
        strcmp(lsStringText(fileZebVersion), lsStringText(documentVersion)) != 0)
        utError("ZEB version used in file does not match current ZEB.  File and part are not compatible");
    if (fileZebVersion != ls0String) lsDeleteString(fileZebVersion);
    if (documentVersion != ls0String) lsDeleteString(documentVersion);
}

void lsToolLine(uint16_t toolType, uint16_t version)
{
    lsCurrentTool = dbqToolOfType(toolType);
    if (lsCurrentTool == db0Tool) lsReportError("No tool of type %u in the chip database", toolType);
    if (toolType == DB_TOOL_PARTDEF && lsDeviceFileFlag != 1) return;
    dbsToolVersion(lsCurrentTool, version);
    if (toolType == DB_TOOL_LOGIC_OPTIMIZER && lsLargeArrayPart && version <= 7010) lsOldOptimizer = true;
}

static bool lsOnOptimizer(void)
{
    return lsCurrentTool != db0Tool && dbgToolType(lsCurrentTool) == DB_TOOL_LOGIC_OPTIMIZER;
}

void lsStringOption(uint32_t name, uint32_t value)
{
    const char *n = lsStringText(name), *v = lsStringText(value);
    if (lsOnOptimizer() && strcasecmp(n, "mode") == 0 && (strcasecmp(v, "area") == 0 || strcasecmp(v, "speed") == 0))
        dbSetOptStringVal(lsCurrentTool, "Goal", v);
    else
        dbSetOptStringVal(lsCurrentTool, n, v);
    lsDeleteString(name);
    lsDeleteString(value);
}

void lsFloatOption(uint32_t name, float value)
{
    dbSetOptFloatVal(lsCurrentTool, lsStringText(name), value);
    lsDeleteString(name);
}

void lsBoolOption(uint32_t name, uint8_t value)
{
    const char *n = lsStringText(name);
    if (lsOnOptimizer() && strcasecmp(n, "preliminary") == 0)
        dbSetOptStringVal(lsCurrentTool, "Mode", value ? "Preliminary" : "Quality");
    else
        dbSetOptBoolVal(lsCurrentTool, n, value);
    lsDeleteString(name);
}

void lsIntOption(uint32_t name, uint16_t value)
{
    dbSetOptIntVal(lsCurrentTool, lsStringText(name), value);
    lsDeleteString(name);
}

void lsTfileStatement(uint32_t name)
{
    char path[UT_TEXT_SIZE];
    utSnprintf(path, sizeof path, "%s.lib", lsStringText(name));
    lsDeleteString(name);
    lsSwitchInputFile(lsStringFromText(path));
}

void lsEndOfChipFile(void)
{
    lsFinishZebDesign();
    if (dbgPartFamilyType(dbPart) == 1) {
        laConnectClockSelects();
        laSetPadSlewAndPullDown();
    }
}

/* Pad cells without a pin are outside the user's reach: part of the kept zone. */
static void lsMarkUnbondedPadsBlank(void)
{
    for (uint16_t cell = dbMainBlock.CellFirst; cell != db0Cell; cell = dbnCell_(cell)) {
        uint16_t mcell = dboMcellCell(cell);
        if (mcell != db0Mcell && dbgMcellType(mcell) == 2 && dboPinICell(cell) == db0Pin) dbsCellBlankZone(cell, 1);
    }
}

void lsZebDesignStart(uint32_t name)
{
    char block[UT_TEXT_SIZE];
    lsTakeText(name, block, sizeof block);
    /* a block design document of its own needs an open netlist, which the programmer never holds */
    if (!lsInZebSection) utError("The block design %s can be read only as the IP file of a firm-block part", block);
    lsCurrentFirmZeb = dbBuildFirmZeb(block);
    lsSetPartZebName(block);
    lsMarkUnbondedPadsBlank();
}

void lsZebDesignPart(uint32_t version, uint32_t part, uint32_t pack)
{
    lsSetPartZebVersion(lsStringText(version));
    char partName[UT_TEXT_SIZE], packName[UT_TEXT_SIZE];
    lsTakeText(part, partName, sizeof partName);
    lsTakeText(pack, packName, sizeof packName);
    uint32_t baseSym = dbgPartFirmZebBaseNameSym(dbPart);
    const char *base = baseSym != db0Sym ? dbSymText(baseSym) : "";
    if (strcasecmp(partName, base) != 0)
        utError("Chp part name %s and zeb part name %s not compatible", base, partName);
    uint16_t designPack = dbgDesignPack(dbDesign);
    const char *packText = designPack != db0Pack ? dbSymText(dbgPackNameSym(designPack)) : "";
    if (strcasecmp(packName, packText) != 0)
        utError("Chp pack name %s and zeb pack name %s not compatible", packText, packName);
}

void lsZebDesignEnd(void)
{
    lsInZebSection = 0;
    lsEndZebDesign();
}

/* ---- the driver ---- */

/* Gates of the embedded-block interface buffers and the block itself are fixed in place. */
static void lsMarkSpecialGatesFixed(void)
{
    for (uint16_t gate = dbMainBlock.GateFirst; gate != db0Gate; gate = dbnGate_(gate)) {
        uint16_t mgate = dboMgateGate(gate);
        uint16_t mcell = mgate != db0Mgate ? dboMcellMgate(mgate) : db0Mcell;
        if (mcell == db0Mcell) continue;
        uint32_t type = dbgMcellType(mcell);
        if (type == 11 || type == 12 || type == 20 || type == 13) dbsGateFixed(gate, 1);
    }
}

/* The corrections of a complete load, in their order. */
static void lsAfterLoad(void)
{
    lsApplyToolVersionRules();
    if (dbtPartSupportsFirmZeb(dbPart) && !dcBuildingTechFile) lsConnectZebInterfaces();
    lsMarkSpecialGatesFixed();
    lsCorrectHardBlocks();
    uint16_t modeler = dbqToolOfType(DB_TOOL_DELAY_MODELER);
    if (modeler != db0Tool && dbgToolVersion(modeler) > 0) lsDelayModelerRun = 1;
}

/* The end of every load: hash tables, records, inputs, meter. */
static void lsLoadEnd(void)
{
    if (dbGateNameHtbl != dbHtblNone) dbHtblFree(dbGateNameHtbl);
    if (dbCellNameHtbl != dbHtblNone) dbHtblFree(dbCellNameHtbl);
    dbGateNameHtbl = dbCellNameHtbl = dbHtblNone;
    lsReleaseRouteState();
    lsResetInputStack();
    /* a load that ended inside a block leaves no block being read */
    lsInZebSection = 0;
    lsEndRecords();
    hkProgressDone();
}

/*
** A protected step of the load.  An exit that passes through it as an
** exception (the exit callback of a test or a fuzz driver) still ends the
** load's records, hash tables and inputs before it goes on.
*/
template <class Body>
static bool lsLoadStep(Body &&body)
{
    try {
        return UT_PROTECT(body);
    } catch (...) {
        lsLoadEnd();
        throw;
    }
}

/* The start of every load: the meter over the file's size, the records, the scanner and the input stack. */
static void lsLoadBegin(void)
{
    uint32_t size = lsFileSize > 0 ? (uint32_t)lsFileSize : 0;
    hkSetProgressRange(size + size / 10);
    lsProgressTotal = size;
    lsProgressDone = 0;
    hkSetProgressStep(size < 100000 ? 10 : size >= 500000 ? 1 : 2);
    lsStartRecords();
    lsResetScanner();
    lsResetInputStack();
    lsStatementCount = 0;
    hkSetProgressPos(size / 20);
}

int16_t lsLoadFile(const char *fileName)
{
    /* a new open counts its restarts afresh */
    if (!lsRestarting) lsRestartCount = 0;
    lsRestarting = false;
    /* the router's undo of a loaded design is the supply router's */
    r2SupplyRestoreFn = srRestore;
    lsRestartFlag = 0;
    lsDelayModelerRun = 0;
    /* a device file that failed in the last load must not mark this one's failures */
    lsDeviceFileFlag = 0;
    utSnprintf(lsFileName, sizeof lsFileName, "%s", fileName);
    uint16_t probe = utFopen(fileName, "r");
    if (probe == UT_NO_FILE) return LS_LOAD_NO_FILE;
    lsFileSize = utFseek(probe, 0, 2) == 0 ? utFtell(probe) : -1;
    utFclose(probe);
    utStatus("Load file %s begin...", fileName);
    lsLoadBegin();

    int parsed = 0;
    bool ok = lsLoadStep([&] {
        if (!lsOpenMainInput(fileName, lsStringFromText(fileName))) utError("Could not open file %s for reading", fileName);
        parsed = lsparse();
        /* corrections that run whatever the parse gave */
        if (dbgPartIsVirtual(dbPart)) lsBlankVirtualPartIOs();
        dbsPartIsFake(dbPart, 0);
        dbAdjustFamilyOptions();
        lsCheckCustomCorners(true);
        dbReadIniSimulators();
        dbSetDesignName(fileName);
    });
    if (!ok) {
        int16_t result = lsDeviceFileFlag < 0 ? LS_LOAD_DEVICE_FAILED : LS_LOAD_UNWOUND;
        lsLoadEnd();
        /* asked for the whole load again, on a fresh database */
        if (lsRestartFlag && dbStart() == 0) {
            lsRestartCount++;
            lsRestarting = true;
            return lsLoadFile(fileName);
        }
        return result;
    }
    if (parsed) {
        lsLoadEnd();
        return LS_LOAD_PARSE_FAILED;
    }
    if (lsErrorCount) {
        lsLoadEnd();
        return LS_LOAD_ERRORS;
    }
    utStatus("Load file %s complete", fileName);
    ok = lsLoadStep([&] { lsAfterLoad(); });
    lsLoadEnd();
    return ok ? (int16_t)lsVersion : LS_LOAD_UNWOUND;
}
