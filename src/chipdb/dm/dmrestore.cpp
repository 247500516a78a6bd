/*
** dmrestore.cpp -- the router's undo (dmrestore.h).
*/
#include "dm/dmrestore.h"

#include "db/dblookup.h"
#include "dbmain.h"
#include "db/dbpredicates.h"
#include "db/dbtables.h"
#include "dd/ddrutil.h"

// Deletes routes in one walk of the main block's list, keeping bundle lists in step, then runs the
// optional supply hook and clears the router's tool version.
r2SupplyRestoreFunc r2SupplyRestoreFn = nullptr;

void r2Restore(void)
{
    utLogMessage("Fennic in r2Restore");
    bool keepFirm = dbIsUserFirmZeb();
    for (uint32_t route = dbMainBlock.RouteFirst, next; route != db0Route; route = next) {
        // Fetched before dbdRoute so the walk never follows a deleted record's link.
        next = dbnRoute_(route);
        if (keepFirm) {
            if (dbgRouteFirmZeb(route)) continue;
            uint32_t wire = dboWireRoute(route);
            uint32_t bund = wire != db0Wire ? dboBundWire(wire) : db0Bund;
            if (bund != db0Bund) dbrBundRoute(bund, route);
        }
        dbdRoute(route);
    }
    // No route survives in this case, so clearing the heads replaces unlinking routes singly.
    if (!keepFirm)
        for (uint32_t bund = dbMainBlock.BundFirst; bund != db0Bund; bund = dbnBund_(bund)) dbBund_fRoute[bund] = db0Route;
    if (r2SupplyRestoreFn) r2SupplyRestoreFn();
    uint16_t tool = dbqToolOfType(DB_TOOL_ROUTER);
    if (tool != db0Tool) dbsToolVersion(tool, 0);
}
