/*
** teread.h -- the technology-file reader.
**
** teReadTechFile turns one technology file (.tec), with the files it
** includes, into records of the chip database for the current part: it
** opens the file, prepares the work arrays, runs the parser until the end
** of the file or the error limit, runs the post-processing builds, frees
** the work arrays, writes the debug dumps asked for and stamps the part
** with the build date.  The caller prepares the part (dbPart); records
** built stay also when the read fails.  A program exit raised on the
** file's content during the read (its text shown) refuses the read as an
** error does: TE_READ_FAILED, and the program goes on.
*/
#ifndef TE_TEREAD_H
#define TE_TEREAD_H

#include <cstdint>

#include "te/teinfo.h"

/*
** Results and limits.  TE_READ_FAILED after any error, which has been
** logged and shown by then.
*/
#define TE_READ_OK 0
#define TE_READ_FAILED (-3)

int32_t teReadTechFile(const char *name);
/* Resets the scanner, frees every work array, zeroes teInfo, allocates
   the string pool, clears the Vref slots and the parser's registers. */
void teInitReader(void);
/* Releases every work array that exists. */
void teFreeAll(void);
/* The part's DateStamp: the local date and time (SOURCE_DATE_EPOCH's when
   set, plStampTime), 24 characters and a newline. */
void teStampPartDate(void);
/* The post-processing builds after a clean read. */
void tePostProcess(void);

/*
** The chip-file loader's slot for the technology file of a firm-block
** part (laReadTechFileFn) gets the reader; a read that fails raises an
** error naming the file, which ends the load.
*/
void teInstallLoaderHooks(void);

#endif /* TE_TEREAD_H */
