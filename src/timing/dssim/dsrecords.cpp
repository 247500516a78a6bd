/*
** dsrecords.cpp -- module DelaySim's life, binary image, resets, tree
** builders and load node (dsrecords.h).
*/
#include "dssim/dsrecords.h"

#include "db/dbclasses.h"
#include "dd/dddbm.h"
#include "dd/dddbmls.h"
#include "dd/ddrutil.h"
#include "ds/dscap.h"

/* The module is registered while its tool in the registry holds our block. */
static bool dsRegistered(void)
{
    // The tool number is compared with ToolsUsed before it indexes Tools, so a dictionary with too
    // few tools answers false and no entry beyond its end is read.
    return dbmRoot_.Valid && dsDelaySimTool < dbmRoot_.ToolsUsed &&
           dbmRoot_.Tools[dsDelaySimTool].HeaderBlock == &dsDelaySimBlock;
}

uint32_t dsRegisterClasses(void)
{
    return dsRegisterDelaySim();
}

void dsStart(void)
{
    if (!utStarted) utStart();
    // A running module has to be stopped before the copy below, because the default image
    // overwrites the state block that dsStop needs to find and release the old storage.
    if (dsDelaySimBlock.Init) dsStop();
    dsDelaySimBlock = dsDelaySimDefaultBlock;
    dsDelaySimBlock.Init = 1;
    dsRegisterClasses();
}

void dsStop(void)
{
    // The flag is read before it is cleared, so a second call returns early. dsRun relies on this:
    // its failure path calls dsStop without knowing whether dsStart was reached.
    bool wasOpen = dsDelaySimBlock.Init != 0;
    dsDelaySimBlock.Init = 0;
    /* a stopped module has nothing left to release */
    if (!wasOpen || !dsRegistered()) return;
    // The links go first, since emptying the routes' list heads writes to arrays that the next
    // call gives up.
    dsReleaseLinks();
    dddbmFreeTool_(dsDelaySimTool, UT_HERE);
}

bool dsIsOpen(void)
{
    return dsDelaySimBlock.Init != 0;
}

bool dsSaveFile(const char *fileName)
{
    return dbmSaveModule(fileName, dsRegisterClasses());
}

bool dsLoadFile(const char *fileName, bool readDictionary, bool dictionaryOnly)
{
    // The registration is passed as a function and not called here as in dsSaveFile: it has to
    // bind to the dictionary in force after the file's dictionary part was handled.
    return dbmLoadModule(fileName, dsRegisterClasses, readDictionary, dictionaryOnly);
}

/* ------------------------------------------------------------------ resets */

void dsResetRoutes(void)
{
    dsSizeExtensions();
    // RouteUsed counts the chip database's records and RouteAllocated this module's array slots;
    // the loop stays within both. The list heads are overwritten without unlinking, so no Link may
    // still be on them.
    for (uint32_t r = 0; r < dbMainBlock.RouteUsed && r < dsDelaySimBlock.RouteAllocated; r++) {
        dsRoute_fChild1Link[r] = DS_NONE;
        dsRoute_fChild2Link[r] = DS_NONE;
        dsRoute_StartIndex[r] = 0;
        dsRoute_StopIndex[r] = 0;
        dsRoute_EndRes1[r] = 0.0;
        dsRoute_EndRes2[r] = 0.0;
    }
}

void dsResetCorrs(void)
{
    dsSizeExtensions();
    for (uint32_t c = 0; c < dbMainBlock.CorrUsed && c < dsDelaySimBlock.CorrAllocated; c++) dsCorr_Index[c] = 0;
}

void dsResetPorts(void)
{
    /* Port carries no fields of this module: its storage follows the chip database's */
    dsSizeExtensions();
}

void dsReleaseTree(void)
{
    dsFreeAllCaps();
    dsFreeAllRes();
}

void dsReleaseLinks(void)
{
    dsFreeAllLinks();
    for (uint32_t r = 0; r < dbMainBlock.RouteUsed && r < dsDelaySimBlock.RouteAllocated; r++) {
        dsRoute_fChild1Link[r] = DS_NONE;
        dsRoute_fChild2Link[r] = DS_NONE;
    }
}

void dsResetTree(void)
{
    // The next dsAddCap gets id 0 again, the node dsTreeLoadNode presents to the driver solve.
    dsDelaySimBlock.CapUsed = 0;
    dsDelaySimBlock.ResUsed = 0;
}

/* ---------------------------------------------------------------- builders */

uint32_t dsAddRes(double value, uint32_t parentCap)
{
    uint32_t res = dscRes();
    dssResValue(res, value);
    if (dstCapExists(parentCap)) dsiCapRes(parentCap, res);
    dssResMaxCurrent(res, 0.0);
    dsRes_fLink[res] = DS_NONE;
    return res;
}

uint32_t dsAddCap(double valueLin, double valueNonlin, uint32_t parentRes)
{
    uint32_t cap = dscCap();
    dssCapValueLin(cap, valueLin);
    dssCapValueNonlin(cap, valueNonlin);
    // A tree grows by turns: node 0 is made with DS_NONE, resistor 0 below node 0, then node 1 as
    // the child of resistor 0. dsResName(0) is then "R1".
    if (dstResExists(parentRes)) dsiResCap(parentRes, cap);
    return cap;
}

static char dsNameBuffer[16];

const char *dsCapName(uint32_t cap)
{
    utSnprintf(dsNameBuffer, sizeof dsNameBuffer, "C%u", cap);
    return dsNameBuffer;
}

const char *dsResName(uint32_t res)
{
    utSnprintf(dsNameBuffer, sizeof dsNameBuffer, "R%u", dsfResCap(res));
    return dsNameBuffer;
}

/* ------------------------------------------------------------ the load node */

static bool dsTreeLoadNode(dsLoadNode *node)
{
    if (!dstCapExists(0)) return false;
    node->GT = dsgCapGT(0);
    node->VT = dsgCapVT(0);
    node->Voltage = dsgCapVoltage(0);
    return true;
}

void dsInstallLoaderHooks(void)
{
    dsLoadNodeFn = dsTreeLoadNode;
}

/* --------------------------------------------------- extended records' destroys */

void dsdRoute(uint32_t id)
{
    // The module's own fields are torn down first, while the chip database's record of that id
    // still exists.
    dsdGenericRoute(id);
    dbdRoute(id);
}

void dsdCorr(uint16_t id)
{
    dsdGenericCorr(id);
    dbdCorr(id);
}

void dsdPort(uint32_t id)
{
    dsdGenericPort(id);
    dbdPort(id);
}
