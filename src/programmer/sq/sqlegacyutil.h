/*
** sqlegacyutil.h -- lookups the first family's arrays, link records and bit
** patterns share: the current part's numbers, the first and last channel of
** an orientation, a wire's bundle, track, channel and wire types, the
** arrays' accessors, and the select and supply-wire helpers of the bit
** patterns.  None values are those of sqlegacy.h.
*/
#ifndef SQ_SQLEGACYUTIL_H
#define SQ_SQLEGACYUTIL_H

#include <cstdint>
#include <initializer_list>

/* The value is one of the set. */
bool sqlIn(uint32_t value, std::initializer_list<uint32_t> set);

/* The current part: Type, NumLRow, NumLCol (0 without a part). */
uint32_t sqlPartType(void);
uint32_t sqlNumLRow(void);
uint32_t sqlNumLCol(void);

/* Channels by orientation (1 vertical, 2 horizontal): number 0 and the last number. */
uint16_t sqlFirstChan(uint32_t orientation);
uint16_t sqlLastChan(uint32_t orientation);
bool sqlChanIsHorizontal(uint16_t chan);  /* false for none */

/* A wire's records and types; none in, none (or type 0) out. */
uint32_t sqlWireBund(uint32_t wire);
uint16_t sqlBundChan(uint32_t bund);
uint16_t sqlWireTrack(uint32_t wire);
uint16_t sqlTrackChan(uint16_t track);
uint32_t sqlCorrWireType(uint32_t wire);      /* wire type of the corridor of the wire's track */
uint32_t sqlBundCorrWireType(uint32_t bund);  /* wire type of the bundle's corridor */
uint32_t sqlMasterWireType(uint32_t wire);    /* wire type of the master bundle of the master wire */
uint32_t sqlRouteWire(uint32_t route);
/* Both wires lie in bundles of channels of one orientation (the shape of a pass link); false for none. */
bool sqlWiresAlongOneOrientation(uint32_t wire1, uint32_t wire2);

/* Array accessors: the wire before a wire (none off the passes), the sbit of a pass (LowSbit, else HighSbit). */
uint32_t sqlWireBefore(uint32_t wire);
uint32_t sqlPassSbit(uint16_t pass);

/*
** Pattern helpers of the bit patterns.
**   sqlSelect: the sbit selected, and marked when it was not selected
**     before (so it never enters the marked list twice); none is ignored.
**   sqlSupplyWire: the supply wire of the channel for the wire type (VVCC
**     or VGND): the first wire of the first track of the channel's first
**     corridor of that type; none without such a corridor.
*/
void sqlSelect(uint32_t sbit);
uint32_t sqlSupplyWire(uint16_t chan, uint32_t wireType);

#endif /* SQ_SQLEGACYUTIL_H */
