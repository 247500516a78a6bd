/*
** puddr.h -- module PathAnalyzerUI: the path analyzer's settings and the
** start and stop selection of nets.
**
** The settings are the module's one Options record (id 0); the selection
** is four flags the module adds to the chip database's Net and ZebNet:
** StartSet and StopSet select the net as a path start or stop,
** StartClockTypesSet and StopClockTypesSet mark the clocks that qualify
** starts and stops while Options.ClockTypesConstraint is on.  The records
** (arrays, accessors, the state block) are generated from
** data/schema/pathanalyzerui.schema into the build tree
** (pupathanalyzerui.h); this file adds the module's life, its binary save
** and load and the hand-written destroys.  The selection itself is in
** puselect.h.
*/
#ifndef PU_PUDDR_H
#define PU_PUDDR_H

#include <cstdint>

#include "pupathanalyzerui.h"

/* The settings record every operation reads and writes. */
#define PU_OPTIONS 0u

/*
** Module life.
**   puRegisterClasses: binds the module to the dictionary in force; a
**     dictionary without a PathAnalyzerUI module of stamp 0xe49bdb39 is the
**     error "Initialization of pu failed - version mismatch" (it unwinds).
**   puStart: starts the utility layer when needed, stops an open module,
**     gives the state block its default image (no Options record; the
**     flags of every net and ZebNet 0), marks the module open and
**     registers it.
**   puStop: marks the module closed; when registered, its storage
**     released.
**   puIsOpen: the open flag.
*/
uint32_t puRegisterClasses(void);
void puStart(void);
void puStop(void);
bool puIsOpen(void);

/*
** Binary image of the module (the dictionary part, then the data block).
**   puSaveFile: false when a write fails.
**   puLoadFile: readDictionary reads and checks the dictionary part, else
**     it is skipped; unless dictionaryOnly, the data block; true when
**     every read succeeded.
** Files that cannot be opened are the errors "Could not open file %s for
** writing" / "Could not open file %s for reading".
*/
bool puSaveFile(const char *fileName);
bool puLoadFile(const char *fileName, bool readDictionary, bool dictionaryOnly);

/*
** Destroys written by hand (declared in pupathanalyzerui.h): pudNet,
** pudSym, pudZebNet clear the module's part of the record, then the chip
** database destroys it.
*/

#endif /* PU_PUDDR_H */
