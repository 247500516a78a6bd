/*
** qtroute.cpp -- the command and update handlers (qtroute.h).
*/
#include "gui/qtroute.h"

#include <vector>

static std::vector<qtCommandHandler> qtCommandHandlers; /* in the order added */
static std::vector<qtUpdateHandler> qtUpdateHandlers;   /* in the order added */

void qtAddCommandHandler(qtCommandHandler handler) { qtCommandHandlers.push_back(std::move(handler)); }

void qtAddUpdateHandler(qtUpdateHandler handler) { qtUpdateHandlers.push_back(std::move(handler)); }

void qtClearCommandHandlers(void)
{
    qtCommandHandlers.clear();
    qtUpdateHandlers.clear();
}

bool qtCommandEnabled(int id)
{
    qtCommandState state{true, false, 0};
    return !qtRouteUpdate(id, state) || state.enabled;
}

bool qtRouteCommand(int id)
{
    /* A command whose item is disabled now is taken and dropped: an
       accelerator or a queued trigger may arrive before the item's state
       was redrawn (during an operation, whose cancel query lets the events
       through, every command but Stop is disabled). */
    if (!qtCommandEnabled(id)) return true;
    /* A handler may add or drop handlers (a view switch); walk a copy. */
    std::vector<qtCommandHandler> handlers = qtCommandHandlers;
    for (auto &handler : handlers)
        if (handler(id)) return true;
    return false;
}

bool qtRouteUpdate(int id, qtCommandState &state)
{
    std::vector<qtUpdateHandler> handlers = qtUpdateHandlers;
    for (auto &handler : handlers)
        if (handler(id, state)) return true;
    return false;
}
