/*
** linkkeys.h -- the key a simulated socket keeps for a programmed link:
** the link's shift data, padded with zeros to the longest shift register.
** The engine's link and misc stores are emptied before and after.
*/
#ifndef TESTS_DF_LINKKEYS_H
#define TESTS_DF_LINKKEYS_H

#include <cstdint>
#include <vector>

#include "df/dfgeom.h"
#include "df/dflinks.h"
#include "df/dfrecords.h"

inline std::vector<uint8_t> simLinkKey(uint32_t link)
{
    dfFreeAllLinks();
    dfFreeAllMiscs();
    dfGenSingleLinkData(link);
    uint16_t s = (uint16_t)(dfShiftBytesPerBit() * dfLongestShiftReg());
    std::vector<uint8_t> out(s, 0);
    for (uint32_t k = 0; k < dfLink_DataLen[0] && k < s; k++) out[k] = dfLinkData(0)[k];
    dfFreeAllLinks();
    dfFreeAllMiscs();
    return out;
}

#endif /* TESTS_DF_LINKKEYS_H */
