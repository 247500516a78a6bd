/*
** lfobjects.h -- reading the data objects of a loaded LOF file: display
** names, the link object's programming data (the download image of the
** link loop: compressed shift slices, HI and LO control slices, pulse
** count, ProgBits and misc bytes), the JTAG vectors, the debug dumps and
** the check run on a freshly opened LOF file.
**
** Offsets of a link object, with X its compressed bytes, w and R the
** control slice bytes and count, P the pulse bytes and V the ProgBits bytes
** of the header: shift pairs at 0, HI control at X, LO control at X + w R,
** the pulse count at X + w R QC_TotalCW, HI and LO ProgBits after P bytes,
** then the misc count m after V bytes and m HI and m LO misc bytes.  Every
** accessor reads nothing at or past QD_TotalBytes (it gives 0 there), since
** the bytes come from a file.
*/
#ifndef LF_LFOBJECTS_H
#define LF_LFOBJECTS_H

#include <cstdint>

/* Object types of the link group and of the JTAG vectors. */
#define LF_OBJ_LINK 10       /* LK: a link or a multi-bit group */
#define LF_OBJ_JTAG_LOW 2    /* JL */
#define LF_OBJ_JTAG_HIGH 3   /* JH */

/*
** Names.
**   lfObjDataName: a link object's Comment, any other "%s%d" of its
**     identifier and Number; one buffer the next call overwrites (errors
**     LF0200 to LF0208 for an unknown type, group or none).
**   lfFindObjDataByName: the first object of the groups in list order whose
**     name matches ignoring case (found set); none when absent or when the
**     cancel query answers yes before an object.
**   lfShiftRegName: the register of a single register bit ("LF0209:
**     shiftId 0x%X is unknown." ends the program for another value).
*/
const char *lfObjDataName(uint32_t obj);
uint32_t lfFindObjDataByName(const char *name, bool *found);
const char *lfShiftRegName(uint32_t bit);

/*
** Link-object accessors (the current header's sizes).
*/
uint8_t lfObjPulses(uint32_t obj);
uint8_t lfObjHiProgBits(uint32_t obj);
uint8_t lfObjLoProgBits(uint32_t obj);
uint8_t lfObjMiscCount(uint32_t obj);
uint8_t lfObjHiMisc(uint32_t obj, uint32_t i);
uint8_t lfObjLoMisc(uint32_t obj, uint32_t i);
uint32_t lfObjHiControlSlice(uint32_t obj, uint32_t j);
uint32_t lfObjLoControlSlice(uint32_t obj, uint32_t j);
uint32_t lfObjShiftSlice(uint32_t obj, uint32_t k);
void lfSetObjPulses(uint32_t obj, uint8_t value); /* nothing when the byte lies past QD_TotalBytes */

/*
** Uncompressing: the pairs (gap, value) from offset 0 below X into a
** cleared destination of size bytes; a position at or past its end is
** ignored.  lfUncompressShift clears QB_ShiftByteSize x L bytes,
** lfUncompressJtag QI_NumBitsJtagVector; lfObjJtagBit gives bit i.
*/
void lfUncompressShift(uint8_t *out, uint32_t size, uint32_t obj);
void lfUncompressJtag(uint8_t *out, uint32_t size, uint32_t obj);
uint8_t lfObjJtagBit(uint32_t obj, uint32_t i);

/*
** lfUnpackObjData: hi and lo slices for j < R, shift slices for k < L and
** the pulse count (also returned); warnings LF0211 (no object) and LF0212
** (a JTAG object), nothing filled.
*/
uint8_t lfUnpackObjData(uint32_t obj, uint32_t *shift, uint32_t *hi, uint32_t *lo, uint8_t *pulses);

/*
** Dumps to the debug log and the check of a freshly opened file.
**   lfDumpLinkInfo: 8 without an object, 0 for a JTAG object (warning
**     LF0210), else 1.
**   lfDumpJtagData: false without output unless the name is a JTAG object.
**   lfDumpJtagInfo: "JH%d" then "JL%d"; the second result.
**   lfVerifyLofInfo: a link object with the critical-link pulse count of
**     the part's pulse table and no misc bytes exists.
*/
int lfDumpLinkInfo(uint32_t obj);
bool lfDumpJtagData(const char *name);
bool lfDumpJtagInfo(uint32_t vector);
bool lfVerifyLofInfo(void);

#endif /* LF_LFOBJECTS_H */
