/*
** fwtimingpart.cpp -- stand-in for the report's timing part until the
** timing sections are built: it writes nothing and logs its name.
*/
#include "dd/ddrutil.h"
#include "fwreport/fwreport.h"

void fwReportTiming(uint16_t file)
{
    (void)file;
    utLogMessage("Fennic in fwReportTiming");
}
