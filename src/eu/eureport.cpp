/*
** eureport.cpp -- the slot of the design report (eureport.h).
*/
#include "eu/eureport.h"

euWriteReportFunc euWriteReportFn = nullptr;

void euWriteReport(uint8_t flag)
{
    if (euWriteReportFn) euWriteReportFn(flag);
}
