/*
** dbregister.h -- module Main: its registration with the data dictionary,
** device files, and the chip database's process-wide globals.
**
** The records of the module (arrays, accessors, descriptors, the module
** block and its default image) are generated from data/schema/main.schema
** into the build tree (dbmain.h); this file adds what is written by hand.
**
**   dbInit: starts the utility layer when needed, closes an open module,
**     lets go of what named its records (the index arrays, dbFreeAll; the
**     scratch geometry; the globals, dbResetGlobals), copies the default
**     image over the module block, sets the initialised flag and loads the
**     dictionary file (dictionary and registration only).
**   dbRegisterClasses: binds module Main ("Initialization of db failed -
**     version mismatch" when the dictionary lacks it, records another stamp
**     or misses a class, field or pool); returns the module's tool.
**   dbLoadBinary: reads a dictionary file or device file; with
**     checkDictionary the dictionary part is loaded, else skipped by the
**     length of the dictionary in memory (a file written with another
**     dictionary is refused); then the registration; unless registerOnly,
**     the module data, which replaces every record of the module.
**   dbSaveBinary: writes a device file (dictionary, then module data).
**   dbClose: releases every record of the module (when registered), resets
**     the module block to its default image, flag 0.
** File open failures are the errors "Could not open file %s for reading" /
** "Could not open file %s for writing" (they unwind).
*/
#ifndef DB_DBREGISTER_H
#define DB_DBREGISTER_H

#include <cstdint>

#include "dbmain.h"

bool dbInit(const char *dictionaryPath);
uint32_t dbRegisterClasses(void);
bool dbLoadBinary(const char *fileName, bool checkDictionary, bool registerOnly);
bool dbSaveBinary(const char *fileName);
void dbClose(void);

/*
** Globals read across the chip database, none until the start-up sets them.
*/
extern uint32_t dbRoot;               /* the one Root record */
extern uint16_t dbDesign;             /* the current Design */
extern uint32_t dbPart;               /* the current Part (device) */
extern uint16_t dbFragPrePackNetlist; /* pre-pack fragment netlist */
extern uint16_t dbPathNetlist;        /* netlist of the netlist path functions, when set */

/* Lookup arrays built after a device is loaded (null until then). */
extern uint16_t *dbIndexedMcells;
extern uint16_t *dbIndexedMports;
extern uint16_t *dbIndexedPacks;
extern uint16_t *dbIndexedICells;
extern uint16_t *dbIndexedLCells;
extern uint16_t *dbIndexedRCells;
extern uint16_t *dbIndexedMVCells;
extern uint32_t *dbIndexedPorts;
extern uint16_t *dbIndexedHChans;
extern uint16_t *dbIndexedVChans;

/* Name hash tables (Htbl records of the module); forgotten, not freed, by a stop. */
extern uint32_t dbNLNetNameHtbl;      /* netlist-net names */
extern uint32_t dbNLInstNameHtbl;     /* netlist-instance names */
extern uint32_t dbGateNameHtbl;       /* gate names */
extern uint32_t dbCellNameHtbl;       /* cell names */
extern uint32_t dbProgHtbl;           /* the programming engine's table */

#endif /* DB_DBREGISTER_H */
