/*
** dfgeom.h -- the programming geometry of the design's part: its
** shift-register table and the register sizes every record the engine
** builds and every download it sends are sized by.
**
** For a chip design the sizes come from the part's row of the shift-register
** table (chosen by the part base type and, for part type 3, the package
** type); for a LOF design (Info.LofFile 1) from the current LOF header.
*/
#ifndef DF_DFGEOM_H
#define DF_DFGEOM_H

#include <cstdint>

/*
** One shift register of a part: its number, the bits of its shift register
** and of its control-word register.  A table handed out ends with an entry
** numbered DF_SHIFT_REG_END.
*/
#define DF_SHIFT_REG_END 255u /* number of the closing entry */
#define DF_SHIFT_REG_MAX 255u /* entries a table may hold, the closing one excluded */
struct dfShiftRegEntry {
    uint8_t number;      /* register number */
    uint16_t shiftBits;  /* shift-register length in bits */
    uint8_t controlBits; /* control-word register length in bits */
};

/*
** dfShiftRegTable fills table (room for DF_SHIFT_REG_MAX + 1 entries) with
** the part's registers and the closing entry and returns their count.  A
** part type without a row ends the program ("DF1601: Unknown part 0x%X"; for
** part type 3 a package without a row "DF1600:  KX8X12B unknown partType
** 0x%X").
*/
uint8_t dfShiftRegTable(dfShiftRegEntry *table);

/*
** Geometry queries.
**   dfShiftBytesPerBit, dfControlBytesPerBit: bytes of one shift-data and
**     one control-word slice (1, 2 for part type 6, 3 for part type 7; a LOF
**     header's low bytes of QB_ShiftByteSize and QW_CWByteSize).
**   dfLongestShiftReg, dfLongestControlReg: bits of the longest shift and
**     control register.
**   dfLongestShiftRegIndex: which register is longest; chip designs only.
*/
uint8_t dfShiftBytesPerBit(void);
uint8_t dfControlBytesPerBit(void);
uint16_t dfLongestShiftReg(void);
uint8_t dfLongestControlReg(void);
uint32_t dfLongestShiftRegIndex(void);

/*
** The part types whose tables run by the sequencer's registers: 8 to 13,
** 17 to 20, 22 to 25, 27, 28 and 30 to 35 (the rows the option flags, the
** slice sizes and the longest-register query share).
*/
bool dfIsRegisterPartType(uint32_t partType);

#endif /* DF_DFGEOM_H */
