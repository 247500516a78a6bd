/*
** paroute.cpp -- route priorities and path counts of nets (paroute.h).
*/
#include "pa/paroute.h"

#include <strings.h>

#include "db/dblookup.h"
#include "db/dbsym.h"
#include "dd/ddrutil.h"
#include "pa/paddr.h"

namespace {

struct paPriorityEntry {
    const char *name; /* nullptr closes the table */
    uint16_t value;
};

/* The names of the route priorities, looked up in this order. */
const paPriorityEntry paPriorityTable[] = {
    {"Normal", PA_PRIORITY_NORMAL},
    {"High", PA_PRIORITY_HIGH},
    {"Very High", PA_PRIORITY_VERY_HIGH},
    {nullptr, PA_PRIORITY_UNKNOWN},
};

/* A value without a name in the table is stored as the highest priority. */
uint16_t paStoredPriority(uint16_t priority)
{
    return paRoutePriorityName(priority) ? priority : PA_PRIORITY_VERY_HIGH;
}

/* The pre net of the element's trail, none when it has none. */
uint32_t paElemPreNet(uint32_t elem)
{
    if (!patElemExists(elem)) return PA_NONE;
    uint32_t trail = paoTrailElem(elem);
    return patTrailExists(trail) ? paoPreNetPostTrail(trail) : PA_NONE;
}

} // namespace

void paSetNetRoutePriority(const char *netName, uint16_t priority)
{
    uint32_t net = dbqNetName(netName);
    if (!dbtNetExists(net)) {
        utWarning("Invalid Net");
        return;
    }
    dbsNetRoutePriority(net, paStoredPriority(priority));
}

void paSetElemRoutePriority(uint32_t elem, uint16_t priority)
{
    uint32_t net = paElemPreNet(elem);
    if (!dbtNetExists(net)) {
        utWarning("Invalid Net");
        return;
    }
    dbsNetRoutePriority(net, paStoredPriority(priority));
}

/* An element without a pre net reads as priority 0 and the empty name. */
uint16_t paGetElemRoutePriority(uint32_t elem)
{
    uint32_t net = paElemPreNet(elem);
    return dbtNetExists(net) ? dbgNetRoutePriority(net) : PA_PRIORITY_NORMAL;
}

const char *paElemNetName(uint32_t elem)
{
    uint32_t net = paElemPreNet(elem);
    return dbtNetExists(net) ? dbSymText(dbgNetNameSym(net)) : "";
}

uint16_t paElemPathCount(uint32_t elem)
{
    if (!patElemExists(elem)) utError("Invalid Elem");
    uint32_t net = paElemPreNet(elem);
    return dbtNetExists(net) ? pagNetPathCount(net) : 0;
}

uint16_t paRoutePriorityByName(const char *text)
{
    const paPriorityEntry *e = paPriorityTable;
    while (e->name && strcasecmp(e->name, text) != 0) e++;
    return e->value;
}

const char *paRoutePriorityName(uint16_t value)
{
    for (const paPriorityEntry *e = paPriorityTable; e->name; e++)
        if (e->value == value) return e->name;
    return nullptr;
}

void paCountNetPaths(void)
{
    for (uint32_t p = paPathAnalyzerBlock.PathFirst; p != PA_NONE; p = panPath_(p)) {
        uint32_t steps = 0;
        for (uint32_t e = pafPathElem(p); e != PA_NONE && steps <= paPathAnalyzerBlock.ElemUsed;
             e = panPathElem(e), steps++) {
            uint32_t net = paElemPreNet(e);
            if (dbtNetExists(net)) pasNetPathCount(net, (uint16_t)(pagNetPathCount(net) + 1));
        }
    }
}
