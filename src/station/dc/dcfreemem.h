/*
** dcfreemem.h -- the program's own version values and the release of the
** design's records.
**
** GetVersionInfoString reads one value of the program's version block
** (plversion.h holds the block: "ProductName", "ProductVersion", "Build",
** "LegalCopyright"); a key the block lacks ends the program, since the
** program cannot run without knowing what it is.
**
** dcFreeMemory releases every design-side record class of the chip
** database (the part's records stay) and the Link and Attr fields that
** only a design fills; a design must be read afresh afterwards.  It logs
** the tracked memory before and after.  Nothing in the start-up or the
** shutdown runs it: the program's close releases everything at once.
*/
#ifndef DC_DCFREEMEM_H
#define DC_DCFREEMEM_H

/* Bytes of the version buffer GetVersionInfoString fills. */
#define DC_VERSION_INFO_SIZE 512

/* The value of the key, in a buffer this module owns; "DCxxxxx:  Could not get version info for the application."
   through utExit when the block has no such key. */
const char *GetVersionInfoString(const char *key);

void dcFreeMemory(void);

#endif /* DC_DCFREEMEM_H */
