/*
** sqseams.cpp -- placeholders of the steps not built yet (sqseams.h).
*/
#include "sq/sqseams.h"

#include "dd/ddrutil.h"

int16_t sq2GenLinkSequence(uint16_t)
{
    return -1;
}

void sq2Restore(void) {}

bool sq2TestSequence(void)
{
    return false;
}

int16_t sqGenLegacyLinkSequence(uint16_t)
{
    return 1;
}

void sqRestoreLegacy(void) {}

uint8_t testLegacySequence(void)
{
    return 0;
}

void sqDumpShifts(void) {}
void sqDumpSbits(void) {}
void sqDumpShiftWires(void) {}

void sqLegacyArrays(void)
{
    utExit("sqLegacyArrays: the first family's arrays are not available");
}

void sqLegacyCleanUp(void)
{
    utExit("sqLegacyCleanUp: the first family's arrays are not available");
}
