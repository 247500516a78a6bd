/*
** dmsc.cpp -- script-file stand-in (dmsc.h).
*/
#include "dmsc/dmsc.h"

#include "dd/ddrutil.h"

void scLoadScriptFile(void)
{
    utLogMessage("Fennic in scLoadScriptFile\n");
}
