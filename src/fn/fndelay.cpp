/*
** fndelay.cpp -- net queries of a fragment netlist (fndelay.h).
*/
#include "fn/fndelay.h"

#include "db/dbclasses.h"
#include "fn/fnddr.h"
#include "fn/fnlib.h"

// Finds the port that drives a netlist net by walking the net's port list; a missing or unknown
// net gives none.
uint32_t fnqNLNetDriver(uint32_t nlNet)
{
    if (nlNet == FN_NONE || !dbtNLNetExists(nlNet)) return FN_NONE;
    for (uint32_t port = dbfNLNetNLPort(nlNet); port != FN_NONE; port = dbnNLNetNLPort(port))
        if (dbgMNLPortDirection(dboMNLPortNLPort(port)) == FN_DIR_OUT) return port;
    return FN_NONE;
}
