/*
** dmcf.h -- stand-ins for the constraint-file steps of the design tool.
** The programmer does not read or write constraint files: each entry
** appends a line naming itself to the log (utLogMessage, no prefix) and
** returns its fixed value.  A program links this library or the real
** constraint files, never both.
*/
#ifndef DMCF_DMCF_H
#define DMCF_DMCF_H

#include <cstdint>

/*
** Constraint files.
**   cfLoadConstraintFile: logs "Fennic in cfLoadConstraintFile".
**   cfWriteConstraintFile: logs "Fennic in cfWriteConstraintFile", 1; the
**     argument names the constraint file to write.
*/
void cfLoadConstraintFile(int flag);
int16_t cfWriteConstraintFile(const char *fileName);

#endif /* DMCF_DMCF_H */
