/*
** dscap.cpp -- the grid, current driver and load-node slot shared with the
** delay simulator, and the nonlinear node capacitance.
*/
#include "ds/dscap.h"

#include <cmath>

#include "db/dbclasses.h"
#include "db/dbnames.h"
#include "db/dbpredicates.h"
#include "dd/ddrutil.h"

double dsVoltageStep = 0.25;
double dsVmax = 5.0;
uint32_t dsCurrentDriver = db0Driver;

static bool dsNoLoadNode(dsLoadNode *)
{
    utError("dsSolveDriver: the delay simulator has no load node for the driver");
}

dsLoadNodeFunc dsLoadNodeFn = dsNoLoadNode;

double dsNonlinCapValue(double capNonlin, double capLin, double voltage)
{
    if (dbgCurrentFamilyType() == KX_ORLEND1)
        return capLin + capNonlin / std::sqrt(std::sqrt(1.0 + 1.25 * voltage));
    return capLin + capNonlin / std::sqrt(1.0 + voltage);
}
