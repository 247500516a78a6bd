/*
** sqrecords.h -- module Sequencer: its life with the data dictionary and its
** binary architecture file (.bin).
**
** The records of the module (arrays, accessors, operations, the state block
** and its default image) are generated from data/schema/sequencer.schema into
** the build tree (sqsequencer.h); this file adds what is written by hand.
** A .bin file is the dictionary part followed by the module's tool block
** (the 536-byte state block, then the arrays and pools of every class whose
** capacity is not 0).  It holds chip-database ids, so it is only valid with
** the device it was built on loaded: its extensions of the device's wires,
** tracks and bundles must have the chip database's current capacities
** (links are the design's, and the Link extension follows the chip
** database's links as it loads).
*/
#ifndef SQ_SQRECORDS_H
#define SQ_SQRECORDS_H

#include <cstdint>

#include "sqsequencer.h"

/*
** Module life.
**   sqRegisterClasses: binds the module to the dictionary in force
**     ("Initialization of sq failed - version mismatch", which unwinds, when
**     the dictionary has no Sequencer tool or another stamp for it).
**   sqStartRecords: starts the utility layer when needed, ends a started
**     module, resets the state block to its defaults, flag 1, registers.
**   sqEndRecords: flag 0; when registered, every class's storage released
**     and its counters zeroed.
*/
uint32_t sqRegisterClasses(void);
void sqStartRecords(void);
void sqEndRecords(void);

/*
** The .bin file.
**   sqWriteBinFile: the dictionary part and the tool block, through the
**     atomic writer: false (the old file left whole) when a write fails.
**   sqReadBinFile: with loadDictionary the dictionary part replaces the
**     dictionary in force, else it is skipped; the registration; unless
**     registerOnly, the tool block.  A block that fails its checks (it must
**     end exactly at the file's end, match the chip database's capacities,
**     keep every id, segment and list within bounds and every name ended by
**     its zero) is refused: a message, the module ended, false.
** File open failures are the errors "Could not open file %s for writing" /
** "Could not open file %s for reading" (they unwind).
*/
bool sqWriteBinFile(const char *path);
bool sqReadBinFile(const char *path, bool loadDictionary, bool registerOnly);

#endif /* SQ_SQRECORDS_H */
