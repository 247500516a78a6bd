/*
** dmentries.cpp -- design-tool entries without a counterpart (dmentries.h).
*/
#include "dm/dmentries.h"

#include "dd/ddrutil.h"

int16_t dmCriticalLink(uint16_t)
{
    utLogMessage("Fennic in dmCriticalLink\n");
    return 0;
}

int16_t dmSeqLinkResistance(void)
{
    utLogMessage("Fennic in dmSeqLinkResistance\n");
    return 0;
}

bool lrIsDbNetDrivenByBuffer(uint32_t)
{
    utLogMessage("Fennic in lrIsDbNetDrivenByBuffer\n");
    return true;
}
