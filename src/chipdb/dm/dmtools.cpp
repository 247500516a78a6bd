/*
** dmtools.cpp -- tool-step and router entries (dmtools.h).
*/
#include "dm/dmtools.h"

#include "db/dbclasses.h"
#include "dd/ddrutil.h"

// One entry only logs; the other walks a net's port list and stops at the first output.
void fwUndoTool(uint16_t)
{
    utLogMessage("Fennic in fwUndoTool\n");
}

uint32_t r2FindNetDriver(uint32_t net)
{
    utLogMessage("Fennic in r2FindNetDriver");
    for (uint32_t port = dbfNetPort(net); port != db0Port; port = dbnNetPort(port)) {
        // A port without a master port has no direction to test and is passed over.
        uint16_t mport = dboMportPort(port);
        if (mport != db0Mport && dbgMportDirection(mport) == 2) return port;
    }
    return db0Port;
}
