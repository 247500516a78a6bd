/*
** lflog.h -- the current and voltage log of the programmed bits: the raw
** readings a single programmer takes before, during and after the pulses of
** each programming bit (supply) of a link become debug lines, one per
** socket and bit, with the supply's name and the link's name; a warning
** when the bits the programmer reports back differ from those sent.  Chip
** designs give the names of the links each supply drove; LOF designs take
** the name and bits from a link object.
**
** Readings: a current is raw x 4.99 x 1000 / 194560 mA, a voltage raw /
** 12.8 + 0.2 V.  Bit names by family class: 0 "VPPA".."VPPD" and
** "Invalid 1".."Invalid 4"; 1 "P2", "P5", "P0", "P3" and "Invalid 1"..;
** 2 "VPP0".."VPP7".
*/
#ifndef LF_LFLOG_H
#define LF_LFLOG_H

#include <cstdint>

/* Sizes. */
#define LF_NUM_PROG_BITS 8u    /* programming bits (supplies) of a link */
#define LF_LOG_NAME_SIZE 512u  /* characters of one name slot with its zero */

/*
** Names.
**   lfFamilyClass: 2 for family base type 1, 1 for 2 to 6, 0 for 7; any
**     other ends the program ("LF0601:  Unknown family type.").
**   lfProgBitName: the name of bit b (0 to 7) in the current family class.
*/
uint8_t lfFamilyClass(void);
const char *lfProgBitName(uint32_t bit);

/*
** Logs, of the first programmer of the current Info.
**   lfLogIpp: PreIpp lines of every HI bit, then (unless preOnly) ProgIpp
**     lines of the HI bits and, when pulses is not 0, PostIpp lines of the
**     LO bits; per socket in list order.
**   lfLogVpp: the Vpp line of a single HI bit on the first socket (with the
**     currents when the programmer tool's Debug has bit 128); a multi-bit
**     link only warns.
**   lfLogObjDataIpp, lfLogObjDataVpp: the same for a LOF object, only while
**     LogIpp is set; every name is the object's display name.
*/
void lfLogIpp(const char hiNames[LF_NUM_PROG_BITS][LF_LOG_NAME_SIZE],
              const char loNames[LF_NUM_PROG_BITS][LF_LOG_NAME_SIZE], uint8_t hiBits, uint8_t loBits, uint8_t pulses,
              bool preOnly);
void lfLogVpp(const char names[LF_NUM_PROG_BITS][LF_LOG_NAME_SIZE], uint8_t hiBits);
void lfLogObjDataIpp(uint32_t obj, bool preOnly);
void lfLogObjDataVpp(uint32_t obj);

/*
** lfListLinkVpps: for every link object of the link group the bit names of
** its HI and LO ProgBits (the highest bit set of each, "" for none) and its
** pulse count, one debug line each; a progress step and a cancel poll per
** object (a yes ends the list).
*/
void lfListLinkVpps(void);

#endif /* LF_LFLOG_H */
