/*
** dfcodes.h -- the codes the programmers are set up with: the family, part
** and package codes of the design's base types, and the adapter table
** (names and socket counts by adapter id), and the driver channel of a DUT
** pin table entry.
**
** The codes are part of the set-up command's bytes and must stay as the
** programmer firmware knows them; the adapter ids are what the programmers
** report.
*/
#ifndef DF_DFCODES_H
#define DF_DFCODES_H

#include <cstdint>

/*
** Code maps: the code of the design's family, part and package base type
** (dfquery.h); a type the map does not list gives 0.  dfCodeOfType is the
** map search itself over one of the maps below.
*/
enum dfCodeMap {
    dfFamilyCodeMap = 0, /* family base type -> family code */
    dfPartCodeMap = 1,   /* part base type -> part code */
    dfPackCodeMap = 2    /* package type -> package code */
};
uint8_t dfCodeOfType(dfCodeMap map, uint32_t type);
uint8_t dfFamilyCode(void);
uint8_t dfPartCode(void);
uint8_t dfPackCode(void);

/*
** Adapters.  dfGetNumDutsPerAdapter: the sockets of the adapter, 0 for an
** id not listed (with the warning "dfGetNumDutsPerAdapter:  Invalid adapter
** ID 0x%X" when the programmer tool's "Debug" option is not 0).
** dfAdapterName: the adapter's name (adapter 43 by its daughterboard;
** DF_ADAPTER_NONE, a programmer without an adapter, is "(no adapter
** attached)" with no sockets); an unknown daughterboard ends the program
** with "Unknown d_id 0x%X", any other id not listed with "Unknown m_id 0x%X".
*/
#define DF_ADAPTER_NONE 7u        /* no adapter attached */
#define DF_ADAPTER_BY_BOARD 43u   /* named by its daughterboard */
uint8_t dfGetNumDutsPerAdapter(uint8_t adapterId);
const char *dfAdapterName(uint8_t adapterId, uint8_t daughterboardId);

/*
** Driver channel of entry index of a DUT pin table (two bytes a pin: board
** and byte nibbles, the bit as a one-hot mask): (board - 1) x 48 + byte x 8
** + bit; the pair (0x00, 0x01) of a pin without a driver gives 255.
*/
#define DF_NO_CHANNEL 255u
uint8_t dfDutPinChannel(const uint8_t *pinTable, uint16_t index);

#endif /* DF_DFCODES_H */
