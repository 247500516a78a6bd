/*
** dfhex.h -- the firmware files: two revision lines ("version 606") and
** Intel HEX records, read into lines and built into the EEPROM image, and
** the check of the connected programmers' revisions against the main
** firmware file.
**
** A record's type is not interpreted: it becomes bits 16 to 23 of the
** line's address, so the end record (type 01) makes a line at 0x10000 and
** a file that ends with it an image of 65536 bytes.  Characters below 0x20
** and from 0x80 on are skipped between and inside records.  A record is
** accepted when its bytes, the checksum included, sum to 0, or to the
** checksum byte itself.
*/
#ifndef DF_DFHEX_H
#define DF_DFHEX_H

#include <cstdint>

#define DF_HEX_LINE_MAX 511u   /* characters a revision line may hold */
#define DF_REV_ILLEGAL_A 0x0000u /* boot blocks that count as illegal */
#define DF_REV_ILLEGAL_B 0x0100u
#define DF_REV_BOOT 0x025Eu    /* boot block of this installation */
#define DF_REV_MAIN 0x0265u    /* the main firmware valid with it */
#define DF_REV_FORCED 0x0107u  /* current main revision forced when a programmer's firmware is bad */

/*
** Reading a file open through the utility layer.  dfReadHexChar: the next
** character that is not skipped, 0 at the end.  dfReadHexByte: two hex
** digits (DF0001, DF0002 end the program).  dfReadHexRecord: one record
** into a new line, DF_NONE at the end (DF0003, DF0004 end the program).
** dfReadHexFileVersion: the value of a revision line, -1 (after the error
** DF0000) when it does not begin with "version " or is over 511
** characters.
*/
uint8_t dfReadHexChar(uint16_t file);
uint8_t dfReadHexByte(uint16_t file);
uint32_t dfReadHexRecord(uint16_t file);
int32_t dfReadHexFileVersion(uint16_t file);

/* The image from the lines read (the lines are released). */
uint32_t dfBuildEEPromImage(void);

/*
** The main firmware file and the revision check.  dfReadMainHexFile: 0
** current, 12 the file's boot block is newer, 13 its main firmware, 7 not
** read.  dfLoadMainHexFile: the same and the image, whose revision cells
** must match the revision lines.  dfCheckFirmwareRevs: 2 for a programmer
** with an illegal boot block, else the load's status.
*/
const char *dfMainHexFilePath(void);
uint16_t dfReadMainHexFile(const char *path, uint16_t *bootRev, uint16_t *mainRev);
uint16_t dfLoadMainHexFile(const char *path);
uint16_t dfCheckFirmwareRevs(void);

#endif /* DF_DFHEX_H */
