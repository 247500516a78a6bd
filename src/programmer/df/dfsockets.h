/*
** dfsockets.h -- the walk every socket check of an operation takes: each
** programmer of the current session that is in use and not disabled, each
** of its sockets in order.  An empty socket fails there and then (Passed
** 0, reason 22, "Empty socket"); a socket in use is handed to the caller.
*/
#ifndef DF_DFSOCKETS_H
#define DF_DFSOCKETS_H

#include <cstdint>

#include "df/dfquery.h"
#include "df/dfrecords.h"

/*
** dfEachSocketInUse: visit(prog, dut) for every socket in use of the
** programmers in use and not disabled; empty sockets are failed with
** DF_REASON_EMPTY_SOCKET and not visited.
*/
template <typename Visit> void dfEachSocketInUse(Visit visit)
{
    uint32_t info = dfCurrentInfo();
    if (info == DF_NONE) return;
    for (uint32_t p = dfInfo_fProg[info]; p != DF_NONE; p = dfProg_nInfoProg[p]) {
        if (!dfProg_InUse[p] || dfProg_IsDisabled[p]) continue;
        for (uint32_t d = dfProg_fDut[p]; d != DF_NONE; d = dfDut_nProgDut[d]) {
            if (!dfDut_InUse[d]) {
                dfDut_Passed[d] = 0;
                dfDut_Reason[d] = DF_REASON_EMPTY_SOCKET;
                continue;
            }
            visit(p, d);
        }
    }
}

#endif /* DF_DFSOCKETS_H */
