/*
** dbdump.h -- readable dump of the device model and the cell timing
** description.
**
** The dump is for checking a device built from a technology file: the
** technology-file reader opens "dump.db" in the current folder, writes
** every section (dbDumpAll) or a chosen set of single sections, and closes
** it.  The cell timing description goes to a file the caller has open
** ("trails.dmp" of the path utilities).
**
** Records of a class are written in the order of the class's all-records
** list, except Parcom, Driver and CNDesc, which have no list and go by id.
** The line formats are fixed: other tools compare dumps line by line.
** When "dump.db" cannot be opened the sections write nothing.
*/
#ifndef DB_DBDUMP_H
#define DB_DBDUMP_H

#include <cstdint>

#define DB_DUMP_FILE "dump.db" /* the dump's file, in the current folder */

/* Opens "dump.db" for writing (an existing file is replaced) / closes it. */
void dbDumpOpen(void);
void dbDumpClose(void);

/*
** Every section in this order: part, packages, master cells, cells,
** channels, parcoms, drivers, master bundles, bundles, bundle adjacencies,
** clock network descriptions, PLL groups, IO banks.
*/
void dbDumpAll(void);

/* Sections written by dbDumpAll. */
void dbDumpPart(void);
void dbDumpPacks(void);
void dbDumpMcells(void);
void dbDumpCells(void);
void dbDumpChans(void);
void dbDumpParcoms(void);
void dbDumpDrivers(void);
void dbDumpMbunds(void);
void dbDumpBunds(void);
void dbDumpBundAdjs(void);
void dbDumpCNDescs(void);
void dbDumpPLLGroups(void);
void dbDumpIOBanks(void);

/* Single sections. */
void dbDumpCorrs(void);
void dbDumpWires(void);
void dbDumpMports(void);
void dbDumpMwires(void);
void dbDumpPorts(void);
void dbDumpGrades(void);
void dbDumpTracks(void);

/*
** Cell timing description, written to an open buffered file: the ports'
** drive and load data and the trails of every master cell but PROG
** (dbDumpMcellTimings), and every master cell's trails with their minimum
** and maximum delays (dbDumpMcellTrailBounds).
*/
void dbDumpMcellTimings(uint16_t file);
void dbDumpMcellTrailBounds(uint16_t file);

/* "none", "inv", "noninv", "clock" for Unate 0..3; any other value ends
   the program with "getUnateString: unknown unate type". */
const char *getUnateString(uint16_t unate);

#endif /* DB_DBDUMP_H */
