/*
** fwclocks.cpp -- stand-in for the clock-network tables that end the
** utilization section on family type 1, until they are built: it writes
** nothing and logs its name.
*/
#include "dd/ddrutil.h"
#include "fwreport/fwreport.h"

void fwReportClockNetworks(uint16_t file)
{
    (void)file;
    utLogMessage("Fennic in fwReportClockNetworks");
}
