/*
** lfwrite.h -- the LOF writer: a design loaded from a chip file saved as a
** .lof file (or, with the master setting, as the master LOF set of
** lfmaster.h), every object's data made by the same engine generators that
** program a device.
**
** A save first refuses designs that are not ready (verifier errors, tools
** not run, part types without LOF support), inside an error frame of its
** own.  It borrows the engine's link batch, misc records and columns and
** empties them after use, and initialises the sequencer only when the
** engine has not; that initialisation is undone on every way out (the
** multi-bit counts restored, the sequencer cleaned up, Info.SqInit
** cleared).  The save neither resets the engine session nor makes a new
** Info record, so an open session keeps its programmers.
**
** Every file is written whole through the replacing writer: the body, the
** empty line and the trailer go into one replacing slot whose signed byte
** sum is kept as it is written, and the file is replaced only when all of
** it reached the disk.  A save that fails or is aborted leaves the file
** that was there before whole.
*/
#ifndef LF_LFWRITE_H
#define LF_LFWRITE_H

#include <cstdint>

/*
** Writer settings of the programmer tool's section of the ini file (the
** reader's keys share the section, lfread.h).
*/
#define LF_INI_MASTER "EnableMasterLof"       /* default false: one file */
#define LF_INI_MASTER_LINKS "MasterLOFLinks"  /* links per part file of the master set */
#define LF_MASTER_LINKS_DEFAULT 500000        /* default of MasterLOFLinks, and the value used for 0 */

/*
** Texts of the comment lines.
*/
#define LF_TOOL_VERSION_TEXT "Torbel 9.4 Release Build1" /* design-tool version of the creator line */
#define LF_DATE_SIZE 32u                                 /* room for the 24-character date */

/*
** Limits of the data the writer generates.
*/
#define LF_SEQUENCER_REV 7010u  /* sequencer versions up to it must be re-run on some parts */

/*
** The save.
**   lfGenerateLof: checks, then one file or the master set; true when the
**     file (every part file) was written whole with its trailer.
**   lfWriteLof: comments, header and the seven sections into an open
**     replacing slot, without the trailer; false when the user aborted
**     while the links were written.
**   lfAppendCheckSum: the empty line and the trailer "U%X*" over the
**     slot's bytes, then the slot committed; false (warning "LF0001:  Could
**     not open file %s.") when the file could not be replaced.
*/
bool lfGenerateLof(const char *fileName);
bool lfWriteLof(uint16_t file);
bool lfAppendCheckSum(uint16_t file, const char *fileName);

/*
** Pieces shared with the master set.
**   lfOpenLof: a replacing slot for the file, its byte sum started; the
**     error "LF0009: Could not open file %s." (warning with warnOnly) and
**     UT_NO_FILE when it cannot be made.
**   lfDiscardLof: the slot closed without touching the file.
**   lfBeginSave, lfEndSave: the compress setting read, the sequencer
**     initialised when the engine has not, the option flags computed; and
**     the undoing of that initialisation.
**   lfRefuseUnheldSignature: a part whose columns cannot hold its
**     signature (dfPartHoldsSignature shows why) ends the save through
**     its error frame before anything is written.
**   lfWriteComments, lfWriteHeader (QF given), lfWriteQFCount.
**   Sections: lfWriteBlankCheck, lfWriteSignatureObjects,
**     lfWriteCheckSumObjects, lfWriteLinkObjects (false on abort),
**     lfWriteOptionLinkObjects, lfWriteJtagSection.
**   lfWriteLinkRecord: the batch record (compressed or raw by the save's
**     setting); lfWriteObjectId: "\r\n%s%d*\r\n"; lfWriteLinkComment:
**     "\r\nN Link %s*".
*/
uint16_t lfOpenLof(const char *fileName, bool warnOnly);
void lfDiscardLof(uint16_t file);
bool lfBeginSave(bool readLinkDat);
void lfEndSave(bool initialised);
void lfRefuseUnheldSignature(void);
void lfWriteComments(uint16_t file);
void lfWriteHeader(uint16_t file, uint32_t linkGroups);
void lfWriteQFCount(uint16_t file, uint32_t count);
void lfWriteBlankCheck(uint16_t file);
void lfWriteSignatureObjects(uint16_t file);
void lfWriteCheckSumObjects(uint16_t file);
bool lfWriteLinkObjects(uint16_t file);
void lfWriteOptionLinkObjects(uint16_t file);
void lfWriteJtagSection(uint16_t file);
void lfWriteLinkRecord(uint16_t file, uint32_t linkRecord);
void lfWriteObjectId(uint16_t file, const char *id, uint32_t number);
void lfWriteLinkComment(uint16_t file, uint32_t link);
void lfEmptyBatch(void);

/*
** Object counts (they generate the records into the batch as well).
**   lfSilSigObjCount: the pre-programming checksum's records, one bit of
**     a remapped field (its size returned) or every bit of a field.
**   lfOptionLinkCount: the records of option 1 to 4; a number other than 1
**     is the error "LF0010:  Total of %d option links is invalid.".
**   lfWriteLinkDataObjects: the objects of one identifier.
*/
uint16_t lfSilSigObjCount(bool preProgramming, uint8_t field, uint16_t position);
uint16_t lfOptionLinkCount(uint16_t option);
void lfWriteLinkDataObjects(uint16_t file, const char *id, bool preProgramming, bool optionMode, uint8_t field,
                            uint16_t option);

/*
** Texts.
**   lfGetVirtualBasePart: the base part of a virtual part from the table
**     of the writer; any other name ends the program ("LF0004:  Unknown
**     part name %s").
**   lfBasePartName: the QK value of the design's part.
**   lfCutAtNewline: the text cut at its first line feed.
*/
void lfGetVirtualBasePart(const char *partName, char *baseName, uint32_t size);
void lfBasePartName(char *out, uint32_t size);
void lfCutAtNewline(char *text);

#endif /* LF_LFWRITE_H */
