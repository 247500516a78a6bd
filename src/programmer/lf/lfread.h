/*
** lfread.h -- the LOF reader: a .lof file into the LOF records.
**
** The reader takes the compressed form only, checks the file checksum of
** the trailer and refuses files too old for their device family.  Every
** failure is a warning and a false result; value warnings (LF0400) and
** unknown object identifiers (type 8) warn and reading goes on.  A LOF file
** is outside input: counts, sizes and pulse bytes that cannot fit what the
** file holds are refused or left out rather than trusted.
*/
#ifndef LF_LFREAD_H
#define LF_LFREAD_H

#include <cstdint>

/*
** Reader settings of the programmer tool's section of the ini file, and the
** bit of its "Debug" option that shows both sums of a checksum mismatch.
*/
#define LF_INI_COMPRESS "EnableLOFCompress"   /* default true; off refuses every file */
#define LF_INI_SKIP_CHECKSUM "SkipFileCheckSum" /* default false; on accepts a wrong sum */
#define LF_INI_OLD_LOF "EnableOldLofRead"     /* default false; on accepts old family-1 files */
#define LF_DEBUG_SUMS 0x20                    /* "Debug" bit: LF0425 in place of LF0426 */

/*
** Format limits.
*/
#define LF_LOF_REV 1030u          /* the current format revision */
#define LF_RECORD_SIZE 512u       /* record buffer: at most 511 characters kept */
#define LF_CREATOR_PATCHED 9320u  /* creator version a patched 9300 counts as */

/*
** The load and its steps.  lfLoadLof resets the store and reads the file
** whole; true when it was read, its checksum matched (or the check is off)
** and its version is accepted.  The steps take an open file slot.
*/
bool lfLoadLof(const char *fileName);
extern bool lfLoadInProgress; /* true while lfLoadLof runs: the loading LOF is the design */
bool lfReadLof(uint16_t file, const char *fileName);
bool lfCheckFileCheckSum(uint16_t file, const char *fileName);
bool lfCheckLofVersion(uint16_t file);
uint16_t lfCreatorVersion(uint16_t file);

/*
** The sum of every byte of a file up to its end or a NUL byte, each taken
** as a signed 8-bit number, 32 bits wrapping.  ok is true when at least one
** byte was read; a file that cannot be opened warns LF0600 and gives 0.
*/
uint32_t lfFileByteSum(const char *fileName, bool *ok);

/* The object type of a two-letter identifier; LF_OBJ_UNKNOWN with a warning for an unknown one. */
uint32_t lfObjDataTypeOfId(char first, char second);

#endif /* LF_LFREAD_H */
