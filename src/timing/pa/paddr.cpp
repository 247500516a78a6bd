/*
** paddr.cpp -- module PathAnalyzer's life, binary image and the
** hand-written destroys (paddr.h).
*/
#include "pa/paddr.h"

#include <vector>

#include "db/dbclasses.h"
#include "dd/dddbm.h"
#include "dd/dddbmls.h"
#include "dd/ddrutil.h"

/* The module is registered while its tool in the registry holds our block. */
static bool paRegistered(void)
{
    return dbmRoot_.Valid && paPathAnalyzerTool < dbmRoot_.ToolsUsed &&
           dbmRoot_.Tools[paPathAnalyzerTool].HeaderBlock == &paPathAnalyzerBlock;
}

uint32_t paRegisterClasses(void)
{
    return paRegisterPathAnalyzer();
}

void paStart(void)
{
    if (!utStarted) utStart();
    if (paPathAnalyzerBlock.Init) paStop();
    paPathAnalyzerBlock = paPathAnalyzerDefaultBlock;
    paPathAnalyzerBlock.Init = 1;
    paRegisterClasses();
}

void paStop(void)
{
    paPathAnalyzerBlock.Init = 0;
    if (paRegistered()) dddbmFreeTool_(paPathAnalyzerTool, UT_HERE);
}

void paClose(void)
{
    if (paPathAnalyzerBlock.Init) paStop();
}

bool paIsOpen(void)
{
    return paPathAnalyzerBlock.Init != 0;
}

bool paSaveFile(const char *fileName)
{
    return dbmSaveModule(fileName, paRegisterClasses());
}

bool paLoadFile(const char *fileName, bool readDictionary, bool dictionaryOnly)
{
    return dbmLoadModule(fileName, paRegisterClasses, readDictionary, dictionaryOnly);
}

/* The elements go first (each leaves the path's list as it is destroyed),
   then every embedded-block net that names the path forgets it. */
void padPath(uint32_t id)
{
    if (!patPathExists(id)) return;
    std::vector<uint32_t> elems;
    for (uint32_t e = pafPathElem(id); e != PA_NONE && elems.size() <= paPathAnalyzerBlock.ElemUsed;
         e = panPathElem(e))
        elems.push_back(e);
    for (uint32_t e : elems) padElem(e);
    for (uint32_t z = 0; z < paPathAnalyzerBlock.ZebNetAllocated && z < dbMainBlock.ZebNetUsed; z++)
        if (paZebNet_oPath[z] == id) paZebNet_oPath[z] = PA_NONE;
    padGenericPath(id);
}

void padNet(uint32_t id)
{
    padGenericNet(id);
    dbdNet(id);
}

void padZebNet(uint32_t id)
{
    padGenericZebNet(id);
    dbdZebNet(id);
}

void padNLPort(uint32_t id)
{
    padGenericNLPort(id);
    dbdNLPort(id);
}

void padCell(uint16_t id)
{
    padGenericCell(id);
    dbdCell(id);
}
