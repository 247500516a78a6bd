/*
** vrddr.h -- module Verifier: the working records of one verifier run.
**
** The records (arrays, accessors, operations, the 148-byte state block and
** its default image) are generated from data/schema/verifier.schema into
** the build tree (vrverifier.h); this file adds the module's life, its
** binary save and load, and the operations under the module's names: the
** releases of all records of a class, the sizing of the fields the module
** adds to the chip database's classes, and the destroys that clear the
** module's part of a chip-database record before the chip database
** destroys it.  The data build starts the module afresh at the beginning
** of every verifier run and the run stops it at its end, so no record
** survives from one run to the next.
*/
#ifndef VR_VRDDR_H
#define VR_VRDDR_H

#include <cstdint>

#include "vrverifier.h"

/* The clock network is taken by a clock pad or buffer of this check (the verifier's own Used of CNDesc). */
inline bool vrtCNDescUsed(uint32_t cnd) { return vrgCNDescUsed(cnd) != 0; }

/*
** Module life.
**   vrInitRecords: binds the module to the dictionary in force; a
**     dictionary without a Verifier module of the schema's stamp is the
**     error "Initialization of vr failed - version mismatch" (it unwinds).
**   vrStartRecords: starts the utility layer when needed, stops a started
**     module, copies the default image over the state block, started flag
**     1, registers.
**   vrStopRecords: started flag 0; when registered, the storage of every
**     class released.
**   vrStarted: the started flag.
*/
uint32_t vrInitRecords(void);
void vrStartRecords(void);
void vrStopRecords(void);
bool vrStarted(void);

/*
** Binary image of the module (the dictionary part, then the data block).
**   vrSaveRecords: false when a write fails.
**   vrLoadRecords: checkDictionary reads and checks the dictionary part,
**     else it is skipped; the registration; unless headerOnly, the data
**     block.
** Files that cannot be opened are the errors "Could not open file %s for
** writing" / "Could not open file %s for reading".
*/
bool vrSaveRecords(const char *path);
bool vrLoadRecords(const char *path, bool checkDictionary, bool headerOnly);

/*
** Release of all records of a class (storage through the dictionary when
** the class is registered, free-list head, first and last none).
*/
void vrFreeAllGroups(void);
void vrFreeAllRoots(void);
void vrFreeAllDriveGates(void);
void vrFreeAllSdChans(void);
void vrFreeAllSdPorts(void);

/*
** The chip database's classes under the module's names: each grows the
** module's fields of the class to the chip database's capacity and gives
** every record below the class's next id the defaults.  The creates
** (vrNewGate, vrNewNet ...) and destroys (vrDestroyNet ...) are in
** vrverifier.h; a destroy clears the module's part (a net's DriveGate
** records are left with oNet none, a gate leaves its Group), then the chip
** database destroys the record.
*/
void vrInitGateFields(void);
void vrInitCellFields(void);
void vrInitMgateFields(void);
void vrInitNetFields(void);
void vrInitCNDescFields(void);

#endif /* VR_VRDDR_H */
