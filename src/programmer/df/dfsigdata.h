/*
** dfsigdata.h -- the programming data of a device's own bits on the
** shift-register families: the silicon signature (its 161 positions,
** fields of the signature layout, the status code of a socket), the
** security and flexibility bits, and the blank-check column patterns, built
** in the form of link data (dflinks.h): Link records for the signature and
** security bits, Col records for the columns.
**
** Signature positions run from 1; position n lies in column ordinal
** ceil(n / 8), counting only the column numbers the sequencer holds a Col
** record for, at signature-bit slot n mod 8 (8 for a multiple of 8).
*/
#ifndef DF_DFSIGDATA_H
#define DF_DFSIGDATA_H

#include <cstdint>

/* Signature array entries (position 0 unused) and the software revision written. */
#define DF_SIG_POSITIONS 161   /* entries of a signature bit array */
#define DF_SIG_SOFTWARE_REV 940 /* field 4 */

/*
** Signature types and sizes.
**   dfSilSigType: 1 (part types 3, 5, 6, 7), 4 (the register part types
**     but 11), 2 (11; any other with the warning "DF0601: invalid part type
**     0x%X.").
**   dfSilSigBitCount: one more than the last programmable position: 103,
**     161 or 129 by the type.
*/
uint8_t dfSilSigType(void);
uint16_t dfSilSigBitCount(void);

/*
** Fields of a bit array (DF_SIG_POSITIONS entries of 0 or 1) in the layout
** in force.
**   dfSigFieldBitMap: map[p] the position bit p of the field's run goes to,
**     255 elsewhere, for the three remapped fields (field 0 off the first
**     family, fields 11 and 12 on part types 3, 5, 6, 7); false when the
**     field keeps its positions.
**   dfSigSetFieldValue: the value's 1 bits, least significant first, set
**     their positions; the number of positions set.
**   dfSigSetFieldOnes, dfSigSetChecksum (field 1: the link checksum),
**     dfSigSetBit (one position), dfSigSetContent (the full content),
**     dfSigSetStatus (field 2: 8 or 10 when fixed, else the socket's code):
**     the number of positions set.
**   dfStatusCodeOfReason: the status code of the socket's Reason and the
**     Info's OptionValue, stored in its StatusCode.
**   dfSigBitColumn: column number and slot of a position; false (column 0)
**     for a position past the last column, the sequencer's last column
**     that lies within the part's logic-cell columns.
**   dfPartHoldsSignature: the sequencer's columns hold every position of
**     the part's signature, each on a slot with its gate and drain bits
**     (the first family: its signature tracks, one a position); else false
**     with a warning, for the last position
**       "DF0637:  Part %s cannot hold its signature: position %u lies past its last column %u."
**     or for the first position without its bit
**       "DF0638:  Part %s cannot hold its signature: column %u has no signature bit in slot %u for position %u."
**     or on the first family for the first position without its track
**       "DF0639:  Part %s cannot hold its signature: position %u lies past its last signature track %u."
**     or for the first position whose track has no wire at the last column
**       "DF0640:  Part %s cannot hold its signature: signature track %u of position %u has no wire at the last column."
**     and the flow or LOF save that needs the signature refuses the design
**     before it sends or writes anything.
*/
bool dfSigFieldBitMap(uint8_t field, uint8_t map[DF_SIG_POSITIONS]);
uint16_t dfSigSetFieldValue(uint8_t field, uint32_t value, uint16_t *bits);
uint16_t dfSigSetFieldOnes(uint16_t *bits, uint8_t field);
uint16_t dfSigSetChecksum(uint16_t *bits);
uint16_t dfSigSetBit(uint16_t *bits, uint16_t position);
uint16_t dfSigSetContent(uint16_t *bits);
uint16_t dfSigSetStatus(uint16_t *bits, uint32_t dut, bool fixed, bool passed);
uint32_t dfStatusCodeOfReason(uint32_t dut);
bool dfSigBitColumn(uint16_t position, uint16_t *column, uint16_t *bit);
bool dfPartHoldsSignature(void);
uint32_t dfSigYear(void);  /* local year minus 1990 */
uint32_t dfSigMonth(void); /* 1 to 12 */
uint32_t dfSigDay(void);   /* day of the month */
/* The date the signature fields carry is the local date now; a test that
   compares a signature's bytes with a recorded trace fixes it (year, month,
   day), and 0, 0, 0 gives the clock back. */
void dfSigFixDate(uint32_t year, uint32_t month, uint32_t day);
uint32_t dfSigSoftwareRev(void);

/*
** Link records of signature data (layout A selected, a fresh batch of
** records without a link); each returns the number of records built.
**   dfGenSilSigLinkData: the design's full content.
**   dfGenSilSigAllOnesData: every position; dfSilSigBitCount records, the
**     last one empty.
**   dfGenSilSigFieldData, dfGenSilSigBitData, dfGenSilSigChecksumData: one
**     field, one position (the field not used), the checksum field.
**   dfGenErrorCodeLinkData, dfGenErrorCodeSilSigData: the status field of
**     the socket.
**   dfGenSecurityBitData: one record of security flag 1 or 2 or
**     flexibility flag 3 or 4 ("DF0631:  flag 0x%X" otherwise).
*/
uint16_t dfGenSilSigLinkData(void);
uint16_t dfGenSilSigAllOnesData(void);
uint16_t dfGenSilSigFieldData(uint8_t field);
uint16_t dfGenSilSigBitData(uint8_t field, uint16_t position);
uint16_t dfGenSilSigChecksumData(void);
uint16_t dfGenErrorCodeLinkData(uint32_t prog, uint32_t dut);
uint16_t dfGenErrorCodeSilSigData(uint32_t prog, uint32_t dut);
uint16_t dfGenSecurityBitData(uint16_t flag);

/*
** Column patterns into the existing Col records.
**   dfGenBlankCheckBits: by the design part's type ("DF0610:  Invalid part
**     type 0x%X" for another).
**   dfGenBlankCheckColumns: each vertical channel with every horizontal
**     channel switched on, one Col record each in list order.
**   dfGenHalfColumnData: the passes of one half of the vertical channel
**     (dfSetHalfColumnPassBits; column only labels) into the first Col
**     record ("DF0606:  Col does not exist." without one).
**   dfDumpColumnData: the debug dump of a Col record.
*/
void dfGenBlankCheckBits(void);
void dfGenBlankCheckColumns(void);
void dfGenHalfColumnData(uint16_t vchan, uint32_t column, bool top); /* one half of vchan into the first Col record */
void dfDumpColumnData(uint32_t col, uint32_t column);

#endif /* DF_DFSIGDATA_H */
