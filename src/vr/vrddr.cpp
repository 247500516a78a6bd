/*
** vrddr.cpp -- module Verifier's life, binary image and the hand-written
** destroys (vrddr.h).
*/
#include "vr/vrddr.h"

#include "db/dbclasses.h"
#include "dd/dddbm.h"
#include "dd/dddbmls.h"
#include "dd/ddrutil.h"

/* The module is registered while its tool in the registry holds our block. */
static bool vrRegistered(void)
{
    // The order of the tests matters: the tool number is checked against ToolsUsed before it
    // indexes the registry.
    return dbmRoot_.Valid && vrVerifierTool < dbmRoot_.ToolsUsed &&
           dbmRoot_.Tools[vrVerifierTool].HeaderBlock == &vrVerifierBlock;
}

uint32_t vrInitRecords(void)
{
    return vrRegisterVerifier();
}

void vrStartRecords(void)
{
    if (!utStarted) utStart();
    // A running module is stopped before its block is overwritten with the defaults; Init is then
    // set again on the fresh copy, ahead of registration.
    if (vrVerifierBlock.Init) vrStopRecords();
    vrVerifierBlock = vrVerifierDefaultBlock;
    vrVerifierBlock.Init = 1;
    vrInitRecords();
}

void vrStopRecords(void)
{
    // Cleared even when the module is not registered, so vrStarted gives false either way.
    vrVerifierBlock.Init = 0;
    if (vrRegistered()) dddbmFreeTool_(vrVerifierTool, UT_HERE);
}

bool vrStarted(void)
{
    return vrVerifierBlock.Init != 0;
}

bool vrSaveRecords(const char *path)
{
    // Registers the module first, because the save needs the value that registration returns.
    return dbmSaveModule(path, vrInitRecords());
}

bool vrLoadRecords(const char *path, bool checkDictionary, bool headerOnly)
{
    // The function itself is handed over, not its result, which leaves the call to the loader.
    return dbmLoadModule(path, vrInitRecords, checkDictionary, headerOnly);
}

void vrFreeAllGroups(void) { vrFreeAllGroup(); }
void vrFreeAllRoots(void) { vrFreeAllRoot(); }
void vrFreeAllDriveGates(void) { vrFreeAllDriveGate(); }
void vrFreeAllSdChans(void) { vrFreeAllSdChan(); }
void vrFreeAllSdPorts(void) { vrFreeAllSdPort(); }

void vrInitGateFields(void) { vrInitGateExt(); }
void vrInitCellFields(void) { vrInitCellExt(); }
void vrInitMgateFields(void) { vrInitMgateExt(); }
void vrInitNetFields(void) { vrInitNetExt(); }
void vrInitCNDescFields(void) { vrInitCNDescExt(); }

void vrDestroyGate(uint16_t id)
{
    // The verifier's part goes first, while the id still names a live database gate; the cell,
    // mgate and net destroys below keep the same order.
    vrDestroyGenericGate(id);
    dbdGate(id);
}

void vrDestroyCell(uint16_t id)
{
    vrDestroyGenericCell(id);
    dbdCell(id);
}

void vrDestroyMgate(uint16_t id)
{
    vrDestroyGenericMgate(id);
    dbdMgate(id);
}

void vrDestroyNet(uint32_t id)
{
    vrDestroyGenericNet(id);
    dbdNet(id);
}
