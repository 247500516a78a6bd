/*
** puddr.cpp -- module PathAnalyzerUI's life, binary image and the
** hand-written destroys (puddr.h).
*/
#include "pu/puddr.h"

#include "db/dbclasses.h"
#include "dd/dddbm.h"
#include "dd/dddbmls.h"
#include "dd/ddrutil.h"

/* The module is registered while its tool in the registry holds our block. */
static bool puRegistered(void)
{
    // The order matters: the tool slot is read only once the registry is valid and the index lies
    // below ToolsUsed.
    return dbmRoot_.Valid && puPathAnalyzerUITool < dbmRoot_.ToolsUsed &&
           dbmRoot_.Tools[puPathAnalyzerUITool].HeaderBlock == &puPathAnalyzerUIBlock;
}

uint32_t puRegisterClasses(void)
{
    return puRegisterPathAnalyzerUI();
}

void puStart(void)
{
    if (!utStarted) utStart();
    // A second start stops the running module first, so its tool is freed before the block is
    // overwritten.
    if (puPathAnalyzerUIBlock.Init) puStop();
    puPathAnalyzerUIBlock = puPathAnalyzerUIDefaultBlock;
    // Init is set after the copy, which replaces the whole block.
    puPathAnalyzerUIBlock.Init = 1;
    puRegisterClasses();
}

void puStop(void)
{
    // The flag is cleared even when the tool is no longer registered; only the freeing depends on
    // that.
    puPathAnalyzerUIBlock.Init = 0;
    if (puRegistered()) dddbmFreeTool_(puPathAnalyzerUITool, UT_HERE);
}

bool puIsOpen(void)
{
    return puPathAnalyzerUIBlock.Init != 0;
}

bool puSaveFile(const char *fileName)
{
    return dbmSaveModule(fileName, puRegisterClasses());
}

bool puLoadFile(const char *fileName, bool readDictionary, bool dictionaryOnly)
{
    return dbmLoadModule(fileName, puRegisterClasses, readDictionary, dictionaryOnly);
}

void pudNet(uint32_t id)
{
    // This module's part goes first, while the database record still exists; the two destroys
    // below keep the same order.
    pudGenericNet(id);
    dbdNet(id);
}

void pudSym(uint32_t id)
{
    pudGenericSym(id);
    dbdSym(id);
}

void pudZebNet(uint32_t id)
{
    pudGenericZebNet(id);
    dbdZebNet(id);
}
