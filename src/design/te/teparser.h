/*
** teparser.h -- the parser of the technology file (teparse.y).
**
** teParse reads the device form of the file from the current position of
** the input: the header, the packages and their views, and the mcells,
** cells, channels, parcoms, drivers, mbunds, bundles and adjacencies
** sections in that order, building records as each statement is reduced.
** Errors go through teParseError (teinfo.h); in a preliminary file the
** parser recovers at the "end" of the construct it was reading.
*/
#ifndef TE_TEPARSER_H
#define TE_TEPARSER_H

#include <cstdint>

/* 0 when the whole input was read and accepted, 1 when the parse was
   abandoned (stack overflow, end of input during error recovery). */
int teParse(void);
/* Sets every current-record register of the parser to none. */
void teResetParserRegs(void);

/* The state stack holds TE_PARSE_DEPTH entries. */
#define TE_PARSE_DEPTH 151
/* Parasitics one wire type may list. */
#define TE_MAX_PARASITICS 128

#endif /* TE_TEPARSER_H */
