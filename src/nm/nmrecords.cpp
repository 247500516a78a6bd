/*
** nmrecords.cpp -- module Netlist's life and binary image (nmrecords.h).
*/
#include "nm/nmrecords.h"

#include "dd/dddbm.h"
#include "dd/dddbmls.h"
#include "dd/ddrutil.h"

/* The module is registered while its tool in the registry holds our block. */
static bool nmRegistered(void)
{
    return dbmRoot_.Valid && nmNetlistTool < dbmRoot_.ToolsUsed &&
           dbmRoot_.Tools[nmNetlistTool].HeaderBlock == &nmNetlistBlock;
}

/* The registration as the module-file load calls it. */
static uint32_t nmRegisterTool(void)
{
    return nmRegisterNetlist();
}

void nmRegister(void)
{
    nmRegisterTool();
}

void nmStart(void)
{
    if (!utStarted) utStart();
    if (nmNetlistBlock.Init) nmStop();
    nmNetlistBlock = nmNetlistDefaultBlock;
    nmNetlistBlock.Init = 1;
    nmRegister();
}

void nmStop(void)
{
    nmNetlistBlock.Init = 0;
    if (nmRegistered()) dddbmFreeTool_(nmNetlistTool, UT_HERE);
}

bool nmStarted(void)
{
    return nmNetlistBlock.Init != 0;
}

bool nmSave(const char *fileName)
{
    return dbmSaveModule(fileName, nmRegisterTool());
}

bool nmLoad(const char *fileName, bool withDictionary, bool registerOnly)
{
    return dbmLoadModule(fileName, nmRegisterTool, withDictionary, registerOnly);
}
