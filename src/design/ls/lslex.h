/*
** lslex.h -- the chip-file scanner: the tokens of the chip-file grammar
** (lsparse.h) out of the current input, with the name, real, vector, table
** and skipping contexts that some keywords open.
**
** The scanner reads the input that lsLexOpen gives it or that the input
** switching (lsinput.h) has made current, and hands the texts of its name
** and string tokens to the parser as LoadSave Strings (lsddr.h), which the
** parser releases.  A byte no token can start in the current context (a
** byte of 0x80 or more included, outside the skipped sections) is reported
** through lsReportError at its line (it ends the load), and so is a token
** or push-back past the buffers ("Token buffer overflow", "Push-back
** buffer overflow").
*/
#ifndef LS_LSLEX_H
#define LS_LSLEX_H

#include <cstdint>

/*
** Limits of the scanner and the parser, which chip files must respect.
*/
#define LS_TOKEN_BUFFER 1024 /* token buffer: the longest token is one less */
#define LS_PARSE_STACK 500   /* parser states above the start state */

/*
** Scanner state.
**   lsLineNo: line of the current input at which the last token starts
**     (the main file counts from 0, a file switched to from 1).
**   lsSkipLinkSection: set by the route section when the recorded link
**     data is stale; "link" then drops everything up to "delay".
*/
extern int32_t lsLineNo;
extern bool lsSkipLinkSection;

/*
** Operations.
**   lslex: the next token code, its value in lslval; 0 at the real end.
**   lsResetScanner: no input, normal context, line 0, error count 0.
**   lsLexOpen: scanning starts afresh on the bytes (kept by the caller
**     until the scanner is closed or switched away), line 0.
**   lsLexSaveState / lsLexRestoreState: keep the current input and go on
**     in the bytes given from line 1 / go back to the newest kept input
**     (false when none is kept).
**   lsLexUnput: the character is read again next.
**   lsLexPosition: bytes of the current input the scanner has read so far
**     (the progress meter's position in that file).
**   lsLexClose: drops the input, the kept inputs and the buffers.
*/
int lslex(void);
void lsResetScanner(void);
void lsLexOpen(const uint8_t *bytes, uint32_t length);
void lsLexSaveState(const uint8_t *bytes, uint32_t length);
bool lsLexRestoreState(void);
void lsLexUnput(int c);
uint32_t lsLexPosition(void);
void lsLexClose(void);

#endif /* LS_LSLEX_H */
