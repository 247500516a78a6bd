/*
** ddrand.cpp -- the 23-bit shift step, the pseudo-random generator built
** on it and the 23-bit additive hash.
**
** The hash's values are stored with designs (the link checksum), so the
** step must stay exactly as it is.
*/
#include "dd/ddrutil.h"

#define UT_MASK23 0x7FFFFFu

uint32_t utHashSum = 0;
static uint32_t utRandomState = 42;

uint32_t utShiftStep(uint32_t x)
{
    uint32_t p = (x << 5) ^ x;
    uint32_t q = (p & 0x7FFF80u) >> 7;
    uint32_t r = x << 16;
    return (q | r) & UT_MASK23;
}

void utSeedRandom(uint32_t seed)
{
    utRandomState = seed ? seed : 1;
    utHashSum = 0;
}

uint32_t utRandom(void)
{
    utRandomState = utShiftStep(utRandomState);
    return utRandomState;
}

uint32_t utRandomHash(uint16_t value) { return utShiftStep((uint32_t)value ^ utRandom()); }

uint32_t utAddRandomHash(uint16_t value)
{
    utHashSum = (utHashSum + utRandomHash(value)) & UT_MASK23;
    return utHashSum;
}

uint32_t utHash(uint16_t value) { return utShiftStep((uint32_t)value ^ utShiftStep(value)); }

uint32_t utAddHash(uint16_t value)
{
    utHashSum = (utHashSum + utHash(value)) & UT_MASK23;
    return utHashSum;
}
