/*
** lsddr.cpp -- module LoadSave's life, binary image, Strings and the
** extensions under the loader's names (lsddr.h).
*/
#include "ls/lsddr.h"

#include <cstring>

#include "db/dbclasses.h"
#include "dd/dddbm.h"
#include "dd/dddbmls.h"
#include "dd/ddrutil.h"

/* The module is registered while its tool in the registry holds our block. */
static bool lsRegistered(void)
{
    // The order of the tests matters: the tool number is checked against ToolsUsed before it
    // indexes Tools.
    return dbmRoot_.Valid && lsLoadSaveTool < dbmRoot_.ToolsUsed &&
           dbmRoot_.Tools[lsLoadSaveTool].HeaderBlock == &lsLoadSaveBlock;
}

uint32_t lsRegisterClasses(void)
{
    /* the stamp check comes first: nothing is bound for a foreign schema */
    return lsRegisterLoadSave();
}

void lsStartRecords(void)
{
    if (!utStarted) utStart();
    // A second start ends the first one here, before the block is overwritten, so that its
    // registered tool is freed.
    if (lsLoadSaveBlock.Init) lsEndRecords();
    lsLoadSaveBlock = lsLoadSaveDefaultBlock;
    // Init is set after the copy because the copy replaces the whole block, Init included.
    lsLoadSaveBlock.Init = 1;
    lsRegisterClasses();
}

void lsEndRecords(void)
{
    lsLoadSaveBlock.Init = 0;
    // Init drops in any case, but the tool is freed only while its slot still points at our block,
    // so a repeated call cannot free a slot that is no longer ours.
    if (lsRegistered()) dddbmFreeTool_(lsLoadSaveTool, UT_HERE);
}

bool lsStarted(void)
{
    return lsLoadSaveBlock.Init != 0;
}

bool lsSaveBinary(const char *path)
{
    return dbmSaveModule(path, lsRegisterClasses());
}

bool lsLoadBinary(const char *path, bool readDictionary, bool registerOnly)
{
    // Hands over the registration function itself, where lsSaveBinary registers at once and passes
    // the result.
    return dbmLoadModule(path, lsRegisterClasses, readDictionary, registerOnly);
}

void lsDeleteString(uint32_t str)
{
    lsDestroyString(str);
}

uint32_t lsStringFromText(const char *text)
{
    // The count includes the closing zero, so "net" takes 4 characters and an empty text takes 1;
    // the copy below brings the zero along.
    uint32_t n = (uint32_t)strlen(text) + 1;
    uint32_t str = lsNewString(n);
    memcpy(&lsStringTexts[lsgStringfxText_(str)], text, n);
    return str;
}

const char *lsStringText(uint32_t str)
{
    // The result points into the shared lsStringTexts array and is not a copy.
    return &lsStringTexts[lsgStringfxText_(str)];
}

void lsExtendMports(void) { lsInitMportExt(); }
void lsExtendMcells(void) { lsInitMcellExt(); }
void lsExtendGates(void) { lsInitGateExt(); }
void lsExtendMgates(void) { lsInitMgateExt(); }
void lsExtendMterms(void) { lsInitMtermExt(); }
void lsExtendNets(void) { lsInitNetExt(); }
void lsExtendSyms(void) { lsInitSymExt(); }
void lsExtendWires(void) { lsInitWireExt(); }
void lsExtendBunds(void) { lsInitBundExt(); }
void lsExtendCorrs(void) { lsInitCorrExt(); }
void lsExtendTracks(void) { lsInitTrackExt(); }
void lsExtendChans(void) { lsInitChanExt(); }

void lsDestroyMport(uint16_t mport)
{
    // The generic part goes first, while the number still names an existing master port;
    // lsDestroyMterm and lsDestroyNet keep the same order.
    lsDestroyGenericMport(mport);
    dbdMport(mport);
}

void lsDestroyMterm(uint16_t mterm)
{
    lsDestroyGenericMterm(mterm);
    dbdMterm(mterm);
}

void lsDestroyNet(uint32_t net)
{
    lsDestroyGenericNet(net);
    dbdNet(net);
}
