/*
** sqseams.cpp -- placeholders of the steps not built yet (sqseams.h).
*/
#include "sq/sqseams.h"

#include "dd/ddrutil.h"

int16_t sqGenLegacyLinkSequence(uint16_t)
{
    return 1;
}

void sqRestoreLegacy(void) {}

uint8_t testLegacySequence(void)
{
    return 0;
}

void sqLegacyArrays(void)
{
    utExit("sqLegacyArrays: the first family's arrays are not available");
}

void sqLegacyCleanUp(void)
{
    utExit("sqLegacyCleanUp: the first family's arrays are not available");
}
