/*
** dbstart.cpp -- start, stop and reset of the chip database (dbstart.h).
*/
#include "db/dbstart.h"

#include <cstring>

#include "db/dbhash.h"
#include "db/dbindex.h"
#include "db/dbinioptions.h"
#include "db/dblookup.h"
#include "db/dbpredicates.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "dd/dddbm.h"
#include "dd/ddmem.h"
#include "dd/ddmodel.h"
#include "dd/ddrutil.h"
#include "dd/edtdraw.h"
#include "gd/gdload.h"
#include "gd/gdparts.h"
#include "platform/plpath.h"

void cfDeleteConstraintTables(void)
{
    // With no table ever allocated there is no list to walk.
    if (dbMainBlock.ConstraintTableAllocated == 0) return;
    uint32_t next;
    for (uint32_t t = dbMainBlock.ConstraintTableFirst; t != db0ConstraintTable; t = next) {
        // The successor is read before the record is freed, as its link is gone afterwards.
        next = dbnConstraintTable_(t);
        dbFreeConstraintTable(t);
    }
}

int dbStart(void)
{
    // Stopping first lets a start be repeated without leaving records or a dictionary from the
    // previous one.
    dbStop();

    char dataFolder[UT_TEXT_SIZE];
    char folder[UT_TEXT_SIZE];
    char path[UT_TEXT_SIZE];
    /* the program's data folder is the folder of fenx.ini */
    utIniFolder(dataFolder, sizeof dataFolder);
    utIniGetString("Paths", "DBM Header", dataFolder, folder, sizeof folder);
    utSnprintf(path, sizeof path, "%s/%s", folder, DB_DICTIONARY_FILE);
    /* a dictionary whose model or drawing part is refused registers nothing */
    if (!dbInit(path)) utError("Could not open file %s for reading", path);
    return dbStartRecords();
}

int dbStartRecords(void)
{
    dbHtblInitKeyBuffer();

    dbRoot = dbcRoot();
    dbDesign = dbcDesign();
    dbPart = dbcPart();
    /* only these two references: the design's own back fields stay none */
    dbRoot_fDesign[dbRoot] = dbDesign;
    // The two links are written directly into the arrays, one in each direction of use: Root to
    // its first Design, and Design to its Part.
    dbDesign_oPart[dbDesign] = dbPart;
    dbsDesignVersion(dbDesign, DB_START_DESIGN_VERSION);
    dbsDesignPack(dbDesign, db0Pack);
    dbsDesignNameSym(dbDesign, dbBuildSym(DB_START_DESIGN_NAME));

    dbBuildTools();
    // The order links the tools to each other, so they must have been built first.
    dbSetToolOrder();
    dbFragPrePackNetlist = 0xFFFFu;
    dbPathNetlist = 0xFFFFu;
    dbSetOperatingConditions();
    dbBuildSupplyNets();
    dbBuildLinkTypes();
    dbBuildSimulators();
    dbBuildDefaultOptions();
    // Read after the defaults, so that a setting in the file replaces the default and an absent
    // one leaves it.
    dbReadIniOptions();

    gdLoadPartsFile();
    return 0;
}

void dbStop(void)
{
    // Records go first, while the dictionary that describes them is still loaded.
    dbStopRecords();
    dbmFreeAll();
    ddFreeAll();
    edtFreeAll();
}

void dbStopRecords(void)
{
    // The walk needs the records and their links, so it comes before dbClose releases them.
    cfDeleteConstraintTables();
    dbHtblFreeKeyBuffer();
    dbClose();
    dbResetScratchGeometry();
    dbFreeAll();
    dbResetGlobals();
    gdFreeAll();
}

/* Releases one index array when set; a refused release ends the program. */
template <class T>
static void dbFreeIndexArray(T *&array)
{
    if (array == nullptr) return;
    if (!utFree(array, UT_HERE)) utExit("dbFreeAll");
    // The parameter is a reference, so the global itself becomes null and a second call skips it.
    array = nullptr;
}

void dbFreeAll(void)
{
    // The name index recognises its table by counts and addresses, which a new table could happen
    // to repeat, so it is dropped explicitly.
    dbSymIndexForget();
    dbFreeIndexArray(dbIndexedMcells);
    dbFreeIndexArray(dbIndexedMports);
    dbFreeIndexArray(dbIndexedPacks);
    dbFreeIndexArray(dbIndexedICells);
    dbFreeIndexArray(dbIndexedLCells);
    dbFreeIndexArray(dbIndexedRCells);
    dbFreeIndexArray(dbIndexedMVCells);
    dbFreeIndexArray(dbIndexedPorts);
    dbFreeIndexArray(dbIndexedHChans);
    dbFreeIndexArray(dbIndexedVChans);
}

void dbReorderDelayModelerTool(void)
{
    if (dbgCurrentFamilyType() != 7) return;
    uint16_t modeler = dbqToolOfType(DB_TOOL_DELAY_MODELER);
    uint16_t sequencer = dbqToolOfType(DB_TOOL_SEQUENCER);
    // Without both tools the order stays as it is.
    if (modeler == db0Tool || sequencer == db0Tool) return;
    uint16_t pre = dboPreToolDependentTool(modeler);
    // The modeler is taken out of its old place before it is linked under the sequencer. On a
    // second call the predecessor is the sequencer itself, and the modeler returns to it.
    if (pre != db0Tool) dbrToolDependentTool(pre, modeler);
    dbiToolDependentTool(sequencer, modeler);
}

uint32_t dbSetDesignName(const char *path)
{
    char copy[UT_TEXT_SIZE];
    utSnprintf(copy, sizeof copy, "%s", path ? path : "");
    size_t start = plBaseNameOffset(copy);
    char *point = strrchr(copy, '.');
    // A point before the base name belongs to a folder and is left alone: "/work.d/chip" gives
    // "chip", and "chip.v1.txt" gives "chip.v1".
    if (point != nullptr && (size_t)(point - copy) >= start) *point = '\0';
    uint32_t sym = dbBuildSym(copy + start);
    // The Sym is built and returned even when there is no current design to name.
    if (dbtDesignExists(dbDesign)) dbsDesignNameSym(dbDesign, sym);
    return sym;
}
