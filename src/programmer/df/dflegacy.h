/*
** dflegacy.h -- the programming data of the first family (family code 7:
** part types 3, 5, 6 and 7) from the chip database's shift registers and
** the sequencer's legacy arrays: link records of links and multi-bit sets,
** signature-bit records and the blank-check columns, and the bookkeeping
** of multi-bit sets around sequencing.
**
** Register r (the chip database's shift registers in list order) feeds a
** physical register: unchanged on part types 6 and 7; on part type 5
** registers 3, 4 and 5 continue registers 0, 1 and 2 at positions 188, 96
** and 188; on part type 3 the registers past the first move up by g (1 when
** the design's package has package type 10), and sbits of ids from 777 (of
** register 2) and 1302 (of register 3) go to registers 4 + g and 5 + g at
** the position their id gives.  A position word holds bit R of physical
** register R at one position; positions run 0 to N - 1 (N the longest
** register) and are stored from the highest, S bytes each, least
** significant first.  A bit that would fall outside the words (more sbits
** than N, a placed position past N, a register past 31) ends the program.
*/
#ifndef DF_DFLEGACY_H
#define DF_DFLEGACY_H

#include <cstdint>
#include <vector>

/* Signature positions of the first family: 1 to 102, records of the whole signature 103. */
#define DF_LEGACY_SIG_BITS 102

/*
** Batches.
**   dfGenLegacyLinkBits: the link records of up to count links or sets
**     from firstLink; the link after the batch (none at the end).
**   dfNextLinkAfterSet: the design link after the link and its set.
**   dfClearLegacyLinkMarks: the batch mark (flag bit 0) of every design
**     link cleared.
*/
uint32_t dfGenLegacyLinkBits(uint16_t count, uint32_t firstLink, bool dump);
uint32_t dfNextLinkAfterSet(uint32_t link);
void dfClearLegacyLinkMarks(void);

/*
** Rules of one register and one link.
**   dfLegacyControlBit: control bit i of the register by its flags.
**   dfLegacyProgBits: the VPP bit of the register's supply kind added to
**     progBits (kinds 1-3 only off default links).
**   dfLegacyLinkPulses: the pulse class of the link's set.
**   dfLegacyPhysReg: the physical register and first position of register
**     r (ordinal) for an sbit; the position is the running one unless the
**     sbit is placed by its id.
**   dfLegacyPositionWords: the position words of the current sbit values.
*/
uint8_t dfLegacyControlBit(uint16_t shift, uint8_t i);
uint8_t dfLegacyProgBits(uint16_t shift, bool isDefault, uint8_t progBits);
uint8_t dfLegacyLinkPulses(uint32_t link);
void dfLegacyPhysReg(uint16_t r, uint32_t sbit, uint32_t running, uint32_t *reg, uint32_t *position);
void dfLegacyPositionWords(std::vector<uint32_t> &words);

/*
** Signature-bit records (layout B in force); the number of records made.
** The whole signature makes 103, the last left empty.
*/
uint16_t dfGenLegacySigBitsDesign(void);
uint16_t dfGenLegacySigBitsErrorCode(uint32_t prog, uint32_t dut);
uint16_t dfGenLegacySigBitsAll(void);
uint16_t dfGenLegacySigBitsOne(uint8_t field, uint16_t position);
uint16_t dfGenLegacySigBitsField(uint8_t field);
uint16_t dfGenLegacySigBitsChecksum(void);

/* Blank-check data of every column record; "dfGenBlankCheckBitsTarrox1: Bad Col" when they run out. */
void dfGenBlankCheckBitsTarrox1(void);

#endif /* DF_DFLEGACY_H */
