/*
** cfread.h -- what a constraint-file read shares: the reader position, the
** fatal read error, the warning sink with its counters, the include stack
** and the character source of the scanner.
**
** All of it is process-wide state of the constraint module; there is one
** reader at a time.  The load that starts a read sets the two streams, the
** file name and line 1; the scanner counts newlines into cfLineNumber and
** switches cfScrambled at the markers of a scrambled block.
*/
#ifndef CF_CFREAD_H
#define CF_CFREAD_H

#include <cstdint>

/*
** Reader position.
**   cfFile: the stream the scanner reads (switched by includes) and the
**     writer writes; cfTopFile: the stream the read started on.
**   cfFileName: the String record of the name shown in messages.
**   cfLineNumber: the current line; 1 for the top file, 0 at the start of
**     an included file.
**   cfScrambled: characters read are descrambled while it is set.
*/
extern uint16_t cfFile;
extern uint16_t cfTopFile;
extern uint32_t cfFileName;
extern int32_t cfLineNumber;
extern uint8_t cfScrambled;

/*
** Warning counters, both 0 at program start and never reset: level 1
** warnings (logged) and level 2 warnings (shown and logged).  The heading
** "*** Constraint File Warnings *** " is written while both are 0.
*/
extern uint16_t cfWarningsLogged;
extern uint16_t cfWarningsShown;

/*
** Errors and warnings.
**   cfReadError: raises "CF0000: Error reading file %s, line %d: %s" with
**     the position and the formatted text; unwinds.
**   cfWarning: "File %s, approximately at line %d:" and the text (inside a
**     parser action the file and last line of the reduced statement,
**     cfNoteReductionEnd; else the reader's position); level 0
**     shown, 1 counted and logged, 2 counted, shown and logged; any other
**     level nothing.
**   cfFileNameText: the text of the current file name ("" for none).
*/
[[noreturn]] void cfReadError(const char *format, ...) __attribute__((format(printf, 1, 2)));
void cfWarning(int level, const char *format, ...) __attribute__((format(printf, 2, 3)));
void cfNoteReductionEnd(int line, uint32_t file); /* line -1: a token was scanned, no reduction since */
const char *cfFileNameText(void);

/*
** Include files: at most CF_INCLUDE_DEPTH nested, and never so many that
** the top file and the included ones hold every buffered file of the
** utility layer (MAXOPENFILES).  cfIncludeFile takes the String of the
** quoted name token; a file that cannot be opened is the warning "File %s
** can not be opened for reading" (level 0) and is skipped; an include
** past those limits, or of a file the read is in already (which would
** include itself without end), is the read error "Include files nested
** too deeply", raised before the file is opened.  cfEndOfInput: true at
** the end of the top file; otherwise the included file is closed, "file
** included " written and the including file resumed.  cfPopInclude on an
** empty stack raises "File stack empty".
*/
#define CF_INCLUDE_DEPTH 16
void cfIncludeFile(uint32_t name);
bool cfEndOfInput(void);
void cfPushInclude(uint16_t stream, uint32_t fileName, int32_t line);
void cfPopInclude(uint16_t *stream, uint32_t *fileName, int32_t *line);
uint16_t cfIncludeDepth(void);

/*
** The character source: the next byte of cfFile (0 to 255), descrambled
** while cfScrambled is set; the CR of a CR LF is dropped.  CF_END_OF_INPUT
** at the end of the stream.
*/
#define CF_END_OF_INPUT (-1)
int cfInputChar(void);

#endif /* CF_CFREAD_H */
