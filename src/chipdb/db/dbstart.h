/*
** dbstart.h -- start, stop and reset of the chip database.
**
** Two states: stopped (no dictionary, no records, globals none) and started
** (dictionary loaded, module Main registered, start records present).
** dbStart always passes through stopped, so calling it resets the chip
** database to the empty design with defaults: the application calls it at
** program start, on opening or closing a design and before building a
** device file; the chip-file loader before it retries a failed load.
**
**   dbStart: dbStop; the dictionary file "dbddr.bin" from the folder of key
**     "DBM Header" of section "Paths" (default: the folder of fenx.ini);
**     the hash key buffer; the Root, Design and Part records (dbRoot,
**     dbDesign, dbPart); the design named "Untitled", version 63, no
**     package; the tools and their order, the operating-condition tables,
**     the GND and VCC nets, link types and simulators (dbtables.h); every
**     option at its default, then read from fenx.ini (dbinioptions.h); the
**     parts database (gdLoadPartsFile); the net end types marked not
**     computed.  Returns 0 (a failing load of the parts database ends the
**     program).  A missing or foreign dictionary file is an error that
**     unwinds to the caller's frame.
**   dbStartRecords: dbStart's steps after the dictionary, from the hash key
**     buffer to the net end types, over a dictionary already loaded and
**     module Main registered with no records; returns 0.
**   dbStop: dbStopRecords, then the dictionary registry, model and drawing.
**     Safe in the stopped state.
**   dbStopRecords: constraint tables, hash key buffer, every record of
**     module Main (dbClose), the scratch geometry, the index arrays
**     (dbFreeAll), the globals, the parts database; the dictionary stays.
**     A process that starts the chip database over and over on the same
**     dictionary (a fuzz driver) pairs it with dbStartRecords.
**   dbFreeAll: releases the index arrays that are set and nulls them; a
**     failed release ends the program with "dbFreeAll".
**   dbReorderDelayModelerTool: on a part of family type 7 moves the delay
**     modeler from under its predecessor to under the sequencer, so the
**     order reads router, sequencer, delay modeler, back annotation.
**   dbSetDesignName: names the current design after the base name of a
**     file path (folders end at '\' or '/', the extension at the last '.');
**     returns the name's Sym.
*/
#ifndef DB_DBSTART_H
#define DB_DBSTART_H

#include <cstdint>

#define DB_DICTIONARY_FILE "dbddr.bin"   /* dictionary file name in its folder */
#define DB_START_DESIGN_NAME "Untitled"  /* name of the design after a start */
#define DB_START_DESIGN_VERSION 63       /* its Version */

int dbStart(void);
int dbStartRecords(void);
void dbStop(void);
void dbStopRecords(void);
void dbFreeAll(void);
void dbReorderDelayModelerTool(void);
uint32_t dbSetDesignName(const char *path);

/*
** The constraint module's operation that touches the chip database:
** cfDeleteConstraintTables, when ConstraintTable records were ever
** allocated, releases every record on the class's all-records list.  (The
** mark that the net end types were computed lives with the path analyzer,
** fp/fputil.h; the reset it registers forgets it at every stop and start.)
*/
void cfDeleteConstraintTables(void);

#endif /* DB_DBSTART_H */
