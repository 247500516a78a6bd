/*
** dflinkdat.h -- the link data file (link.dat beside the settings file).
**
** Per part, named tables of small values keyed by link name; the engine
** keeps the entries of the block "pulse" (any case) of the sections whose
** part name matches the current part (any case) in its link-data table
** (dfLinkDataTable, dfreset.h), each value in 8 bits (a larger one is a
** warning at its line and no entry).  Bad characters and a syntax error
** are warnings "line no : %d : %s.\n", lines counted from 0; the first
** syntax error, or a token longer than the scanner's buffer ("Token buffer
** overflow"), ends the read and keeps what was entered before it.  The scanner and parser are generated (dflex.l,
** dfparse.y) on the shared scanner support.
*/
#ifndef DF_DFLINKDAT_H
#define DF_DFLINKDAT_H

#include <cstdint>

/*
** Reader limits and texts.
*/
#define DF_LINKDAT_FILE "link.dat"                 /* file name in the settings folder */
#define DF_LINKDAT_PATH_SIZE 512                   /* bound of the formed path */
#define DF_LINKDAT_DEPTH 150                       /* parser states on its stack */
#define DF_LINKDAT_MSG "line no : %d : %s.\n"      /* form of every message of the reader */
#define DF_LINKDAT_BAD_CHAR "Bad character in input." /* a control character or a lone CR */
#define DF_LINKDAT_SYNTAX "Syntax error"           /* the first statement that does not parse */
#define DF_LINKDAT_OVERFLOW "Parser stack overflow" /* nesting past the stack */
#define DF_LINKDAT_VALUE_MAX 255u                  /* largest value an entry keeps (8 bits) */
#define DF_LINKDAT_BEYOND "Value %lld is beyond %u" /* a larger one, dropped */

/*
** Reading.  dfReadLinkDat replaces the link-data table by a new one filled
** from the file: 0 when the file was read whole or does not open, 1 after
** a syntax error.  dfReadLinkDatText reads the text given in place of the
** file (the same table replacement).  dfFreeLinkDatTable releases the
** table; its id becomes none.
*/
int16_t dfReadLinkDat(void);
int16_t dfReadLinkDatText(const char *text, uint32_t length);
void dfFreeLinkDatTable(void);
void dfAddLinkDatEntry(uint32_t table, const char *key, uint8_t value);

/*
** The part name link.dat's sections are matched against: for a LOF design
** (or while a LOF file is read) the header's base part when its firm
** embedded-block value is not 0, else its part name; for a chip design the
** base part of a part with a firm embedded block, else the part name.
** Gives the length written, or for the chip design's base part the result
** of the base-part lookup (1 found, 0 not: the part name stays).
*/
int16_t dfGetPartFolderName(char *buffer, uint32_t size);

#endif /* DF_DFLINKDAT_H */
