/*
** scfile.h -- the script file <design>.jsc: its writer and its reader.
**
** The file holds scripts one after the other: a "Script" line with the
** name, a "Type" line, an optional "Comment" line, then one line per
** command (the command text of scddr.h).  The reader is a generated
** scanner (sclex) and LALR parser (scparse) over a block of memory
** through the shared scanner support (dd/ddscan.h): a file is read whole
** before it is parsed, and a text given in memory is parsed in place.
** All state is process-wide, one read at a time.
*/
#ifndef SC_SCFILE_H
#define SC_SCFILE_H

#include <cstdint>
#include <string>

/*
** Reader limits: a token longer than SC_TOKEN_LONGEST is the read error
** "Token buffer overflow" (likewise "Push-back buffer overflow"), refused
** as a syntax error is (scReadError); the parser's state stack holds
** SC_PARSE_DEPTH entries.
*/
#define SC_TOKEN_BUFFER 1024                   /* token buffer, bytes */
#define SC_TOKEN_LONGEST (SC_TOKEN_BUFFER - 1) /* longest token held */
#define SC_PARSE_DEPTH 150                     /* parser state stack entries */

/*
** Reader state.
**   scLineNo: the scanner's line counter, counted from 0 (messages add 1).
**   scCurrentScript: the script the last "Script" statement made.
**   scFile: the script file open for writing (UT_NO_FILE when none).
*/
extern int32_t scLineNo;
extern int32_t scTokenLine; /* the line counter at the last number or value scanned */
extern uint32_t scCurrentScript;
extern uint16_t scFile;

/*
** The file.
**   scScriptFileName: "<design>.jsc" of the current design ("" when
**     there is none).
**   scOpenScriptFile: for writing, the file opened through the atomic
**     writer as scFile; for reading, read whole and given to the scanner.
**     False when it cannot be opened or read (nothing is open then).
**   scCloseScriptFile: closes what scOpenScriptFile opened (the written
**     file committed); false when a write failed.
**   scWriteScriptFile: writes every script to the file; nothing is
**     written when it cannot be opened.
**   scReadScriptFile: reads the file into scripts; false when it cannot
**     be read or the read failed (the scripts it made then discarded).
*/
std::string scScriptFileName(void);
bool scOpenScriptFile(bool forWriting);
bool scCloseScriptFile(void);
void scWriteScriptFile(void);
bool scReadScriptFile(void);

/*
** What the reader says of a command, with a utility warning that names it
** and its line (the line counter plus one).  Refused, left out of the
** script: SC_MSG_MAX_PATHS, a MaxPaths below 1 (no path would be listed);
** SC_MSG_DELAY, a negative Delay (no delay of a path is below 0).  Kept
** as written: SC_MSG_NO_NET, a name of a net list statement that matches
** no net of the design (case ignored; nets inside a firm block, VCC and
** GND are never selected by name), said while the design has nets to
** select (the file is the design's own).  Numbers keep their sign ("-5" is
** minus five).
*/
#define SC_MSG_MAX_PATHS "MaxPaths %d: the number of paths must be at least 1, at approximately line %i. Command ignored."
#define SC_MSG_DELAY "Delay %g: a delay bound must not be negative, at approximately line %i. Command ignored."
#define SC_MSG_NO_NET "%s %s names no net of the design, at approximately line %i: it selects nothing."

/*
** scParseScriptText: a new script with the name, type and comment of the
** given script and the commands of the text (lines of the text counted
** from 1 in messages); SC_NONE when the parse failed, with the script it
** was building discarded.
*/
uint32_t scParseScriptText(uint32_t script, const char *text);

/*
** scNoteScriptMade: the parser's note of each script it makes, so that a
** failed read can discard them.
*/
void scNoteScriptMade(uint32_t script);

/*
** Scanner and parser.
**   scLexOpen: the scanner reads the bytes given (kept by the caller until
**     scLexClose), the line counter at firstLine.
**   sclex: the next token; scparse: 0 accepted, 1 aborted.  A syntax
**     error is the error "SC0200: Syntax error at approximately line %i"
**     (the line counter plus one), a full stack "SC0200: Parser stack
**     overflow at approximately line %i", an unterminated string "SC0200:
**     Line %d: Unterminated string %s" (the line it starts on, from 1);
**     each unwinds.
**   scReadError: the error "SC0200: %s at approximately line %i" with the
**     text and the line counter plus one; unwinds.
*/
[[noreturn]] void scReadError(const char *text);
void scLexOpen(const char *bytes, uint32_t length, int32_t firstLine);
void scLexClose(void);
int sclex(void);
int scparse(void);

#endif /* SC_SCFILE_H */
