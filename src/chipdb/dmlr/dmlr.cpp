/*
** dmlr.cpp -- optimizer stand-ins (dmlr.h).
*/
#include "dmlr/dmlr.h"

#include "dd/ddrutil.h"

// These entries keep no state between them, so lrClose frees nothing and the block builders work
// without a prior lrInit.
void lrInit(void)
{
    utLogMessage("Fennic in lrInit\n");
}

void lrClose(void)
{
    utLogMessage("Fennic in lrClose\n");
}

void lrBuilBlocksFromGates(int)
{
    utLogMessage("Fennic in lrBuilBlocksFromGates\n");
}

void lrBuildNetEqus(int)
{
    utLogMessage("Fennic in lrBuildNetEqus\n");
}
