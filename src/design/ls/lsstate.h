/*
** lsstate.h -- the chip-file parser's state across statements and the
** actions of the file-level statements (version, part, embedded-block
** header, package, tools and options, timing-model file, end of file).
**
** All of it is process-wide and reset by the version statement (or its
** absence) at the start of every parse.  Name arguments are LoadSave
** Strings, which the actions release.
*/
#ifndef LS_LSSTATE_H
#define LS_LSSTATE_H

#include <cstdint>

/*
** Parser state.
*/
extern uint16_t lsVersion;          /* format version of the file, 1 when it states none */
extern bool lsTechnologyFlag;       /* the file describes its device itself */
extern bool lsLargeArrayPart;       /* the part is KXB20 or KXB40 */
extern bool lsOldOptimizer;         /* a large-array part optimized by version 7010 or less */
extern bool lsDetailRoute;          /* inside "detail zeb" ... "detail zeb route" */
extern uint32_t lsCurrentFirmZeb;   /* FirmZeb of the block design being read, or none */
extern uint16_t lsCurrentTool;      /* Tool of the last tool line; options apply to it */
extern char lsFileZebVersion[512];  /* text of "version zeb", or empty */
extern uint32_t lsStatementCount;   /* statements that report progress */
extern char lsUserPartName[512];    /* a user part's own name while its base part loads */

/* The highest format version read. */
#define LS_MAX_VERSION 5

/*
** File-level actions, in the order of the file.
*/
void lsSetVersion(uint16_t version);
void lsNoPartStatement(void);
void lsPartStatement(uint32_t name);
void lsNoEmbeddedHeader(void);
void lsSetFileZebVersion(uint32_t version);
void lsPackageStatement(uint32_t name);
void lsEmbeddedHeaderEnd(uint32_t fileZebVersion, uint32_t documentVersion);
void lsToolLine(uint16_t toolType, uint16_t version);
void lsStringOption(uint32_t name, uint32_t value);
void lsFloatOption(uint32_t name, float value);
void lsBoolOption(uint32_t name, uint8_t value);
void lsIntOption(uint32_t name, uint16_t value);
void lsTfileStatement(uint32_t name);
void lsEndOfChipFile(void);
void lsZebDesignStart(uint32_t name);
void lsZebDesignPart(uint32_t version, uint32_t part, uint32_t pack);
void lsZebDesignEnd(void);
void lsZebGrade(uint32_t name, uint32_t description, uint32_t master);
void lsZebAreaLine(uint16_t kind, uint32_t begin, uint32_t end);
void lsZebTermLine(uint32_t name, uint32_t net, uint32_t cell, uint32_t port);
void lsZebAttributeLine(uint16_t kind, uint32_t net, float value);

/*
** The parser (lsparse.y): 0 when the input is accepted, 1 on an abort of
** the scanner; every error unwinds.
*/
int lsparse(void);

#endif /* LS_LSSTATE_H */
