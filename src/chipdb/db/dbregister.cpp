/*
** dbregister.cpp -- registration of module Main and device files (dbregister.h).
*/
#include "db/dbregister.h"

#include "db/dbindex.h"
#include "db/dbstart.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "dd/dddbm.h"
#include "dd/dddbmls.h"
#include "dd/ddrutil.h"

uint32_t dbRoot = 0xFFFFFFFFu;
uint16_t dbDesign = 0xFFFFu;
uint32_t dbPart = 0xFFFFFFFFu;
uint16_t dbFragPrePackNetlist = 0xFFFFu;
uint16_t dbPathNetlist = 0xFFFFu;

uint16_t *dbIndexedMcells = nullptr;
uint16_t *dbIndexedMports = nullptr;
uint16_t *dbIndexedPacks = nullptr;
uint16_t *dbIndexedICells = nullptr;
uint16_t *dbIndexedLCells = nullptr;
uint16_t *dbIndexedRCells = nullptr;
uint16_t *dbIndexedMVCells = nullptr;
uint32_t *dbIndexedPorts = nullptr;
uint16_t *dbIndexedHChans = nullptr;
uint16_t *dbIndexedVChans = nullptr;

uint32_t dbNLNetNameHtbl = 0xFFFFFFFFu;
uint32_t dbNLInstNameHtbl = 0xFFFFFFFFu;
uint32_t dbGateNameHtbl = 0xFFFFFFFFu;
uint32_t dbCellNameHtbl = 0xFFFFFFFFu;
uint32_t dbProgHtbl = 0xFFFFFFFFu;

/* The module is registered while its tool in the registry holds our block. */
static bool dbRegistered(void)
{
    return dbmRoot_.Valid && dbMainTool < dbmRoot_.ToolsUsed &&
           dbmRoot_.Tools[dbMainTool].HeaderBlock == &dbMainBlock;
}

bool dbInit(const char *dictionaryPath)
{
    if (!utStarted) utStart();
    if (dbMainBlock.Init) dbClose();
    /* the module opens with no records: nothing may name those of an
       earlier opening (index arrays, scratch geometry, the root, design,
       part, netlists and name tables), or its new records would be reached
       through ids of the old ones, past the new arrays */
    dbFreeAll();
    dbResetScratchGeometry();
    dbResetGlobals();
    dbMainBlock = dbMainDefaultBlock;
    dbMainBlock.Init = 1;
    return dbLoadBinary(dictionaryPath, true, true);
}

uint32_t dbRegisterClasses(void)
{
    /* the registration raises the version mismatch before it binds anything
       through a missing tool, class, field or pool */
    return dbRegisterMain();
}

bool dbLoadBinary(const char *fileName, bool checkDictionary, bool registerOnly)
{
    /* the loaded table's tree is not the one the Sym index was made from */
    dbSymIndexForget();
    bool loaded = dbmLoadModule(fileName, dbRegisterClasses, checkDictionary, registerOnly);
    dbSymIndexForget();
    return loaded;
}

bool dbSaveBinary(const char *fileName)
{
    return dbmSaveModule(fileName, dbMainTool);
}

void dbClose(void)
{
    if (dbRegistered()) {
        dddbmFreeTool_(dbMainTool, UT_HERE);
        dbSymIndexForget();
        /* heads and counts as after a start: nothing refers to released ids */
        dbMainBlock = dbMainDefaultBlock;
    }
    dbMainBlock.Init = 0;
}
