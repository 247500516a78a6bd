/*
** euddr.h -- module ZebUI: the working records of a block save.
**
** The records (arrays, accessors, operations, the 128-byte state block and
** its default image) are generated from data/schema/zebui.schema into the
** build tree (euzebui.h); this file adds the module's life, its binary save
** and load, the operations the HDL port-list readers build entities with,
** the destroys that take a port's declaration chain and an entity's ports
** along, and the release and extension operations under the module's
** names.  The wrapper generation starts the module afresh; it or the symbol
** generation stops it, so nothing survives from one block save to the next.
*/
#ifndef EU_EUDDR_H
#define EU_EUDDR_H

#include <cstdint>

#include "euzebui.h"

/*
** Port directions (Ports.Direction, Net.Direction); the readers' modes and
** the wrapper writers' direction words follow them.
*/
#define EU_DIR_NONE 0  /* no mode given */
#define EU_DIR_INPUT 1 /* in / input */
#define EU_DIR_OUTPUT 2 /* out / output */
#define EU_DIR_INOUT 3 /* inout */

/*
** Module life.
**   euInitRecords: binds the module to the dictionary in force; a
**     dictionary without a ZebUI module of the schema's stamp is the error
**     "Initialization of eu failed - version mismatch" (it unwinds).
**   euStartRecords: starts the utility layer when needed, stops a started
**     module, copies the default image over the state block, started flag
**     1, registers.
**   euStopRecords: started flag 0; when registered, the storage of every
**     class released.
**   euStarted: the started flag.
*/
uint32_t euInitRecords(void);
void euStartRecords(void);
void euStopRecords(void);
bool euStarted(void);

/*
** Binary image of the module (the dictionary part, then the data block).
**   euSaveRecords: false when a write fails.
**   euLoadRecords: checkDictionary reads and checks the dictionary part,
**     else it is skipped; the registration; unless headerOnly, the data
**     block.
** Files that cannot be opened are the errors "Could not open file %s for
** writing" / "Could not open file %s for reading".
*/
bool euSaveRecords(const char *path);
bool euLoadRecords(const char *path, bool checkDictionary, bool headerOnly);

/*
** Entities and their ports, as the readers build them.
**   euBuildEntity: a released Entity id first, else a new one; NameSym the
**     chip database's symbol of the name, IsVhdl the flag.
**   euqEntityPortName: the first port of the entity's port list (not its
**     generics) of that name, ignoring case when ignoreCase is 1; none.
**   euPopulatePorts: every port of the declaration chain from first (cut
**     as it goes) gets the direction, the type's symbol when typeName is
**     not null, IsVector and, for a vector, the range's symbol, and the
**     initial value's symbol when it is not empty.  A first port of none
**     is the warning "Last Port is not correct in euPopulatePorts function
**     call" and false.
*/
uint32_t euBuildEntity(const char *name, uint8_t isVhdl);
uint32_t euqEntityPortName(uint32_t entity, const char *name, int ignoreCase);
bool euPopulatePorts(uint32_t first, uint32_t direction, const char *typeName, uint8_t isVector,
                     const char *rangeText, const char *initText);

/*
** Release of all records of a class (storage through the dictionary, list
** heads none): the module's names for the generated euFreeAll<C>.
*/
void euFreeAllEntitys(void);
void euFreeAllZebAreas(void);
void euFreeAllZebPorts(void);
void euFreeAllZebNets(void);

/*
** The chip database's classes under the module's names: each grows the
** module's arrays of the class to the chip database's capacity and sets
** the defaults of every existing record (only Net has fields).  The
** destroys (euDestroyNet ... in euzebui.h) clear the module's part, then
** the chip database destroys the record.
*/
void euInitNetFields(void);
void euInitPortFields(void);
void euInitSymFields(void);
void euInitCellFields(void);

#endif /* EU_EUDDR_H */
