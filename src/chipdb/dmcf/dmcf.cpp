/*
** dmcf.cpp -- constraint-file stand-ins (dmcf.h).
*/
#include "dmcf/dmcf.h"

#include "dd/ddrutil.h"

// Both entries only log; neither reads its argument, and the writer returns 1 regardless.
void cfLoadConstraintFile(int)
{
    utLogMessage("Fennic in cfLoadConstraintFile\n");
}

int16_t cfWriteConstraintFile(const char *)
{
    utLogMessage("Fennic in cfWriteConstraintFile\n");
    return 1;
}
