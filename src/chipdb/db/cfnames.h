/*
** cfnames.h -- the part and package a design's constraint file (.zcf)
** names.  The constraint file lies beside the design file: its name is the
** design file's with the extension replaced by ".zcf".  Its lines
** "partname <part>" and "packname <package>" (each word from the first
** column) give the names; the chip-file loader lets them replace the part
** and package statements of a bare netlist.
*/
#ifndef DB_CFNAMES_H
#define DB_CFNAMES_H

#include <cstddef>

/*
** Names.
**   cfConstraintFileName: the design file's name with its last four
**     characters replaced by ".zcf" when the fourth from the end is a full
**     stop (a three-letter extension), else its last five.
**   cfReadPartPackName: fills the buffers (UT_TEXT_SIZE bytes, passed
**     empty) from the first "partname" and "packname" lines holding a word;
**     true when both are non-empty.  A missing file gives false.
*/
void cfConstraintFileName(const char *designFile, char *out, size_t size);
bool cfReadPartPackName(const char *designFile, char *part, char *pack);

#endif /* DB_CFNAMES_H */
