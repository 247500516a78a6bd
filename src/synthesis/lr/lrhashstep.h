/*
** lrhashstep.h -- one step of the key hash of the optimizer's and the
** re-optimizer's hash tables: the byte counts as signed, extended to 32
** bits; h becomes (h << 5) ^ (byte + h) ^ (h >> 27), modulo 2^32.
*/
#ifndef LR_LRHASHSTEP_H
#define LR_LRHASHSTEP_H

#include <cstdint>

inline uint32_t lrHashStep(uint32_t h, uint8_t byte)
{
    uint32_t s = (uint32_t)(int32_t)(int8_t)byte;
    return (h << 5) ^ (s + h) ^ (h >> 27);
}

#endif /* LR_LRHASHSTEP_H */
