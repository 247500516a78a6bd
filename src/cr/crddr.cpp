/*
** crddr.cpp -- module ClockRouter's life, binary image and the hand-written
** destroys (crddr.h).
*/
#include "cr/crddr.h"

#include "db/dbbuilddesign.h"
#include "db/dbclasses.h"
#include "dd/dddbm.h"
#include "dd/dddbmls.h"
#include "dd/ddrutil.h"
#include "dd/ddstore.h"

/* The module is registered while its tool in the registry holds our block. */
static bool crRegistered(void)
{
    // The index is checked before Tools is read. Comparing the block address then shows that the
    // slot is ours and not another module's.
    return dbmRoot_.Valid && crClockRouterTool < dbmRoot_.ToolsUsed &&
           dbmRoot_.Tools[crClockRouterTool].HeaderBlock == &crClockRouterBlock;
}

uint32_t crRegisterClasses(void)
{
    /* the stamp check comes first: nothing is bound for a foreign schema */
    return crRegisterClockRouter();
}

void crStartRecords(void)
{
    if (!utStarted) utStart();
    if (crClockRouterBlock.Init) crEndRecords();
    // The assignment overwrites the whole block, Init included, so an earlier run must be ended
    // before it and Init set after it.
    crClockRouterBlock = crClockRouterDefaultBlock;
    crClockRouterBlock.Init = 1;
    crRegisterClasses();
}

void crEndRecords(void)
{
    crClockRouterBlock.Init = 0;
    if (crRegistered()) dddbmFreeTool_(crClockRouterTool, UT_HERE);
}

bool crStarted(void)
{
    return crClockRouterBlock.Init != 0;
}

void crGrowBanks(void) { crInitBankExt(); }
void crGrowNets(void) { crInitNetExt(); }
void crGrowCNDescs(void) { crInitCNDescExt(); }
void crGrowRoutes(void) { crInitRouteExt(); }

uint32_t crBuildNet(const char *name)
{
    uint32_t net = dbBuildNet(name);
    // The new net may have made the base class grow past our extension arrays. If it grew from 100
    // to 151 records, net 100 would lie outside them until they are resized.
    if (*crClassNet.allocated < *dbClassNet.allocated) ddStoreSizeExtension(&crClassNet, "crddr", __LINE__);
    // Sets our fields for this id, which may have belonged to an earlier net.
    ddStoreDefaults(&crClassNet, net);
    return net;
}

void crDestroyNet(uint32_t net)
{
    // Our part goes first, while the net record still exists; dbdNet then ends the record itself.
    crDestroyGenericNet(net);
    dbdNet(net);
}

void crDestroyBank(uint32_t bank)
{
    crDestroyGenericBank(bank);
    dbdBank(bank);
}

void crDestroyRoute(uint32_t route)
{
    crDestroyGenericRoute(route);
    dbdRoute(route);
}

bool crSaveBinary(const char *path)
{
    return dbmSaveModule(path, crRegisterClasses());
}

bool crLoadBinary(const char *path, bool loadDictionary, bool registerOnly)
{
    return dbmLoadModule(path, crRegisterClasses, loadDictionary, registerOnly);
}
