/*
** eutools.cpp -- the design-tool steps of the block flows (eutools.h).
*/
#include "eu/eutools.h"

#include "dd/ddrutil.h"

euWriteReportFunc euWriteReportFn = nullptr;
euOptimizeFunc euOptimizeFn = nullptr;

void euWriteReport(uint8_t flag)
{
    if (euWriteReportFn) euWriteReportFn(flag);
}

bool euOptimize(void)
{
    if (euOptimizeFn) return euOptimizeFn();
    utLogMessage("Fennic in lrOptimize\n");
    return false;
}
