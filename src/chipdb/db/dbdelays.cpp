/*
** dbdelays.cpp -- reset of the port delays (dbdelays.h).
*/
#include "db/dbdelays.h"

#include "db/dblookup.h"
#include "dbmain.h"
#include "db/dbtables.h"

// Walks the list of all ports and zeroes their four delay values, then the delay modeler's
// version; db0Tool means there is no such record to write.
void dsClearPortDelays(void)
{
    for (uint32_t port = dbMainBlock.PortFirst; port != db0Port; port = dbnPort_(port)) {
        dbsPortRiseDelay(port, 0);
        dbsPortFallDelay(port, 0);
        dbsPortRiseSlew(port, 0);
        dbsPortFallSlew(port, 0);
    }
    uint16_t tool = dbqToolOfType(DB_TOOL_DELAY_MODELER);
    if (tool != db0Tool) dbsToolVersion(tool, 0);
}
