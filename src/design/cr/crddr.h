/*
** crddr.h -- module ClockRouter: the clock router's working state, kept as
** fields of the chip database's Net, CNDesc, Bank and Route.
**
** The fields, accessors and list operations are generated from
** data/schema/clockrouter.schema into the build tree (crclockrouter.h):
**   Net.fCNDesc     first clock network the net owns (none);
**   CNDesc.nNetCNDesc, CNDesc.oNet  next network of the same net, owner net
**                   (none); crAttachNetCNDesc puts a network at the head of
**                   the net's list, crDetachNetCNDesc takes it out by a
**                   search from the head (nothing when it is not there) and
**                   sets its next and owner to none;
**   CNDesc.Used     assigned to a clock net (0);
**   CNDesc.MuxDone  its mux cell has been dealt with (0);
**   Bank.fRoute     the column-clock route of the net being routed (none).
** This file adds the module's life, its binary image and the operations
** under the clock router's names.  The assignment of clock networks starts
** the module; whoever ran it ends it.
*/
#ifndef CR_CRDDR_H
#define CR_CRDDR_H

#include <cstdint>

#include "crclockrouter.h"

/*
** Module life.
**   crRegisterClasses: binds the module to the dictionary in force; a
**     dictionary without a ClockRouter module of stamp 0x03FF35AF is the
**     error "Initialization of cr failed - version mismatch" (it unwinds).
**   crStartRecords: starts the utility layer when needed, ends a started
**     module, copies the default header (0x0FF00FF0, the stamp, zeros),
**     started flag 1, registers.
**   crEndRecords: started flag 0; when registered, all its storage
**     released.
**   crStarted: the started flag.
*/
uint32_t crRegisterClasses(void);
void crStartRecords(void);
void crEndRecords(void);
bool crStarted(void);

/*
** Sizing to the chip database: each grows the module's arrays of the class
** to the chip database's capacity and gives every existing record the
** values of a new one (no network owned; not used, not done, no owner;
** no bank route).
*/
void crGrowBanks(void);
void crGrowNets(void);
void crGrowCNDescs(void);
void crGrowRoutes(void);

/*
** Records.  crNewNet, crNewCNDesc, crNewBank and crNewRoute (generated)
** create the chip-database record with this module's fields set.
**   crBuildNet: a named net (dbBuildNet) with this module's fields set.
**   crDestroyNet: every network the net owns loses its owner, then the
**     chip database destroys the net.
**   crDestroyBank, crDestroyRoute: the chip database destroys the record.
*/
uint32_t crBuildNet(const char *name);

/*
** Binary image (dictionary part, then the module's data block).
**   crSaveBinary: false when a write fails (the old file left whole).
**   crLoadBinary: loadDictionary loads the dictionary part, else it is
**     skipped; the registration; unless registerOnly, the data block.
** Files that cannot be opened are the errors "Could not open file %s for
** writing" / "Could not open file %s for reading" (they unwind).
*/
bool crSaveBinary(const char *path);
bool crLoadBinary(const char *path, bool loadDictionary, bool registerOnly);

#endif /* CR_CRDDR_H */
