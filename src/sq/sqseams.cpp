/*
** sqseams.cpp -- placeholders of the steps not built yet (sqseams.h).
*/
#include "sq/sqseams.h"

#include "dd/ddrutil.h"

uint8_t testLegacySequence(void)
{
    return 0;
}
