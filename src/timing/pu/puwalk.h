/*
** puwalk.h -- walks and net tests shared by the selection and the
** command executor of module PathAnalyzerUI.
*/
#ifndef PU_PUWALK_H
#define PU_PUWALK_H

#include <cstdint>

#include "db/dbclasses.h"
#include "db/dbcellcfg.h"
#include "db/dbpredicates.h"
#include "pu/puddr.h"

/* Every net of the design in list order (bounded by the records in use). */
template <class Visit>
inline void puEachNet(Visit visit)
{
    uint32_t steps = 0;
    for (uint32_t n = dbMainBlock.NetFirst; n != db0Net && steps++ < dbMainBlock.NetUsed; n = dbnNet_(n)) visit(n);
}

/* Every ZebNet in list order. */
template <class Visit>
inline void puEachZebNet(Visit visit)
{
    uint32_t steps = 0;
    for (uint32_t z = dbMainBlock.ZebNetFirst; z != db0ZebNet && steps++ < dbMainBlock.ZebNetUsed; z = dbnZebNet_(z))
        visit(z);
}

/* The net lies inside a firm block: FirmZeb set, ConnectsFirm clear. */
inline bool puInsideFirm(uint32_t net)
{
    return dbgNetFirmZeb(net) && !dbgNetConnectsFirm(net);
}

/* The design's VCC or GND net. */
inline bool puIsSupply(uint32_t net)
{
    if (!dbtDesignExists(dbDesign)) return false;
    return net == dbgDesignNetVcc(dbDesign) || net == dbgDesignNetGnd(dbDesign);
}

/* Some net flagged as a qualifying clock of the side (StartClockTypesSet,
   StopClockTypesSet) clocks the net. */
inline bool puClockedByFlagged(uint32_t net, bool starts)
{
    bool found = false;
    puEachNet([&](uint32_t clock) {
        if (found) return;
        uint8_t flagged = starts ? pugNetStartClockTypesSet(clock) : pugNetStopClockTypesSet(clock);
        if (flagged && dbtNetClockedBy(net, clock)) found = true;
    });
    return found;
}

#endif /* PU_PUWALK_H */
