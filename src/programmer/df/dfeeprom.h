/*
** dfeeprom.h -- writing the programmers' EEPROM over the line: one address
** range of the firmware image page by page to every programmer at once,
** the per-programmer page status, the preparation pass before a boot-block
** write, the firmware write by kind, and the two small writes of a
** programmer's hardware id and boot-block revision.
**
** EEPROM map (values high byte first): 0x0000-0x19FF boot block low (its
** revision at 0x19FE), 0x1A00-0x7FFF main firmware low, 0x8000-0xFB9F main
** firmware high (its revision at 0xFB9E), 0xFBA0-0xFEFC boot block high
** (its revision at 0xFEFB), 0xFEFA cleared by the revision clear,
** 0xFEFE-0xFEFF the hardware id.
*/
#ifndef DF_DFEEPROM_H
#define DF_DFEEPROM_H

#include <cstdint>

/* Command bytes of an EEPROM write. */
#define DF_CMD_EE_WRITE 0xC2u    /* a write of two blocks, high then low */
#define DF_CMD_EE_ALGO 0xE1u     /* a write of one block */
#define DF_CMD_EE_PREPARE 0xE4u  /* ready a programmer for a boot-block write */
#define DF_CMD_EE_HW_ID 0xD2u    /* every programmer takes the id write */
#define DF_EE_BLOCK 0x03u        /* opens a block; echoed */
#define DF_EE_READY 0x04u        /* the programmers are ready for pages */
#define DF_EE_PAGE 0x01u         /* a page follows */
#define DF_EE_NO_PAGE 0x00u      /* no more pages */
#define DF_EE_PAGE_STATUS 0x07u  /* page status of one hardware id: 1 written */
#define DF_EE_BLOCK_END 0x06u    /* the block is complete */
#define DF_EE_READY_READS 64u    /* bytes read at most while waiting for DF_EE_READY */
#define DF_EE_READY_SILENCE_TENTHS 3u /* the silence that ends that wait, in tenths of the normal time-out */

uint8_t dfEEPromPageBytes(uint16_t address, uint16_t end);
bool dfCheckEEPromPageStatus(void);
/* One block of the current image; a range outside the image is refused before any byte goes out. */
bool dfProgramEEPromRange(uint16_t start, uint16_t end, uint32_t &counter, bool first);
bool dfPrepareProgrammersForEEProm(void);
/* Addresses the first programmer in use for a write: talked to, or selected below boot block 1.6. */
bool dfAddressFirstForEEProm(void);
/* The whole image, or the update of status 12 (boot block) or 13 (main firmware). */
bool dfProgramFirmware(bool whole, uint16_t status);
bool dfAssignHwId(uint16_t hwId);
bool dfAssignFirmwareRev(bool clear, uint16_t revision);

#endif /* DF_DFEEPROM_H */
