/*
** lsddr.h -- module LoadSave: the records that live only while one chip
** file is being loaded.
**
** The records (arrays, accessors, operations, the 172-byte state block and
** its default image) are generated from data/schema/loadsave.schema into
** the build tree (lsloadsave.h); this file adds the module's life, its
** binary save and load, the String helpers the scanner and the loader use,
** and the extensions of the chip database's classes under the loader's
** names.  Every load starts the module and ends it, after an error too, so
** no String id or index array outlives the load.
*/
#ifndef LS_LSDDR_H
#define LS_LSDDR_H

#include <cstdint>

#include "lsloadsave.h"

/*
** Module life.
**   lsRegisterClasses: binds the module to the dictionary in force; a
**     dictionary without a LoadSave module of the schema's stamp is the
**     error "Initialization of ls failed - version mismatch" (it unwinds).
**   lsStartRecords: starts the utility layer when needed, ends a started
**     module, copies the default image over the state block, started flag
**     1, registers.
**   lsEndRecords: started flag 0; when registered, the storage of every
**     class and pool released and its counters zeroed.
**   lsStarted: the started flag.
*/
uint32_t lsRegisterClasses(void);
void lsStartRecords(void);
void lsEndRecords(void);
bool lsStarted(void);

/*
** Binary image of the module (the dictionary part, then the data block).
** The loader never saves or loads it; it builds the module afresh.
**   lsSaveBinary: false when a write fails (the old file left whole).
**   lsLoadBinary: readDictionary loads the dictionary part, else it is
**     skipped; the registration; unless registerOnly, the data block.
** Files that cannot be opened are the errors "Could not open file %s for
** writing" / "Could not open file %s for reading" (they unwind).
*/
bool lsSaveBinary(const char *path);
bool lsLoadBinary(const char *path, bool readDictionary, bool registerOnly);

/*
** Strings: the texts the scanner hands to the parser and the file names
** of the loader.  lsNewString (generated) reserves n bytes of the shared
** text pool; the text is read as a NUL-ended string from its first byte.
**   lsDeleteString: unlinks the String and frees its id; its bytes go at
**     the pool's next compaction.
**   lsStringFromText: a String holding a copy of the text and its NUL (an
**     empty text gives a String of length 1).
**   lsStringText: the String's text.
*/
void lsDeleteString(uint32_t str);
uint32_t lsStringFromText(const char *text);
const char *lsStringText(uint32_t str);

/*
** Extensions of the chip database's classes: each grows the module's
** arrays of the class to the chip database's capacity and sets the module
** fields of every existing record to none (the index-array counts and
** starts of Chan, Track and Corr are set by the fill that follows).
*/
void lsExtendMports(void);
void lsExtendMcells(void);
void lsExtendGates(void);
void lsExtendMgates(void);
void lsExtendMterms(void);
void lsExtendNets(void);
void lsExtendSyms(void);
void lsExtendWires(void);
void lsExtendBunds(void);
void lsExtendCorrs(void);
void lsExtendTracks(void);
void lsExtendChans(void);

/*
** Destroys of the chip-database records the EDIF cells list: the record
** leaves its cell's list (its owner and next fields none), then the chip
** database destroys it.
*/
void lsDestroyMport(uint16_t mport);
void lsDestroyMterm(uint16_t mterm);
void lsDestroyNet(uint32_t net);

#endif /* LS_LSDDR_H */
