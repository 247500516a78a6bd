/*
** vrutilization.cpp -- the utilization check (not yet built:
** each entry raises an error, so a run that reaches it stops at its frame).
*/
#include "vr/vrutilization.h"

#include "dd/ddrutil.h"

void checkUtilization(void)
{
    utError("checkUtilization: the utilization check is not available");
}
