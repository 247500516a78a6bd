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
