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

/* Firmware revisions the rules use: major in the high byte, shown "%d.%d". */
#define DF_REV_ILLEGAL_A 0x0000u   /* boot blocks that count as illegal */
#define DF_REV_ILLEGAL_B 0x0100u
#define DF_REV_TALK_FIRST 0x0106u  /* from it the first programmer is talked to, below selected */
#define DF_REV_FORCED 0x0107u      /* current main revision forced when a programmer's firmware is bad */
#define DF_REV_MIDDLE 0x0222u      /* lowest boot block of the middle class: halves must agree, 0xE4 taken */
#define DF_REV_LONE_HI 0x0223u     /* boot-block halves tolerated on a lone programmer */
#define DF_REV_LONE_LO 0x0224u
#define DF_REV_ISR 0x022Bu         /* lowest current boot block that takes the ISR write */
#define DF_REV_BOOT 0x025Eu        /* boot block of this installation */
#define DF_REV_MAIN 0x0265u        /* the main firmware valid with it */
#define DF_REV_UNREADABLE 0x9900u  /* boot blocks from it count as unreadable, not newer */

/*
** Reading a file open through the utility layer.  dfReadHexChar: the next
** character that is not skipped, 0 at the end.  dfReadHexByte: two hex
** digits (errors DF0001, DF0002).  dfReadHexRecord: one record into a
** new line, DF_NONE at the end (errors DF0003, DF0004).  The errors are the
** file's faults: the read of the file is refused and the program goes on.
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
** The firmware files.  dfHexFilePath: a file of the "Hex Files" folder
** (key of section "Paths", default the folder of fenx.ini).
** dfMainHexFilePath: the main firmware file ("Main Hex File", default
** "EEMC60.HEX"), in one buffer that each call overwrites.
** dfReadMainHexFile: 0 current, 12 the file's boot block is newer, 13 its
** main firmware, 7 not read (DF0005).  dfLoadMainHexFile: the same and the
** image, whose revision cells must match the revision lines (else a
** warning naming the cell, no image, 7).
** dfCheckFirmwareRevs: 2 for a programmer with an illegal boot block, else
** the load's status.  dfLoadAlgorithmHexFile: the revision lines and the
** lines of an algorithm file, no image; 10 read, 7 not (DF0007).
** dfLoadHexImage: the image of a file whose revision lines are skipped;
** false when it could not be read (DF0008).
*/
void dfHexFilePath(const char *name, char *path, uint32_t size);
const char *dfMainHexFilePath(void);
uint16_t dfReadMainHexFile(const char *path, uint16_t *bootRev, uint16_t *mainRev);
uint16_t dfLoadMainHexFile(const char *path);
uint16_t dfCheckFirmwareRevs(void);
uint16_t dfLoadAlgorithmHexFile(const char *path, uint16_t *bootRev, uint16_t *mainRev);
bool dfLoadHexImage(const char *path);

#endif /* DF_DFHEX_H */
