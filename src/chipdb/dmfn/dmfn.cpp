/*
** dmfn.cpp -- netlist-step stand-ins (dmfn.h).
*/
#include "dmfn/dmfn.h"

#include "dd/ddrutil.h"

// The steps leave their arguments unnamed and unread, so the values passed change nothing, and no
// step here depends on another having run.
int16_t fnRunNetlister(int, int, int, int, int, int)
{
    utLogMessage("Fennic in fnRunNetlister\n");
    return -1;
}

void fwRunPrePackFN(int)
{
    utLogMessage("Fennic in fwRunPrePackFN\n");
}

void fwRunPostPackFN(int, int, int)
{
    utLogMessage("Fennic in fwRunPostPackFN\n");
}

void fsCompareNetlists(int, int, int)
{
    utLogMessage("Fennic in the fsCompareNetlists\n");
}
