/*
** crddr.cpp -- module ClockRouter's extensions and hand-written destroys
** (crddr.h); its life and binary image are generated from the schema.
*/
#include "cr/crddr.h"

#include "db/dbbuilddesign.h"
#include "db/dbclasses.h"
#include "dd/dddbm.h"
#include "dd/dddbmls.h"
#include "dd/ddrutil.h"
#include "dd/ddstore.h"

void crGrowBanks(void) { crInitBankExt(); }
void crGrowNets(void) { crInitNetExt(); }
void crGrowCNDescs(void) { crInitCNDescExt(); }
void crGrowRoutes(void) { crInitRouteExt(); }

uint32_t crBuildNet(const char *name)
{
    uint32_t net = dbBuildNet(name);
    if (*crClassNet.allocated < *dbClassNet.allocated) ddStoreSizeExtension(&crClassNet, "crddr", __LINE__);
    ddStoreDefaults(&crClassNet, net);
    return net;
}

void crDestroyNet(uint32_t net)
{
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
