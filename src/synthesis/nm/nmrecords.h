/*
** nmrecords.h -- module Netlist: the records of a hierarchical netlist.
**
** Libraries of cells (Lib), cell definitions (Cell) with the instances
** placed inside them (Inst), their nets (Net) and ports (Port, of a cell or
** of an instance), properties (Prop) of cells, cell headers, instances and
** ports, property lists (PropList), symbols (Sym) with their aliases
** (Alias) and identifiers (Ident), and texts (String).  The records (arrays,
** accessors, operations, the 288-byte state block and its default image)
** are generated from data/schema/nm.schema into the build tree
** (nmnetlist.h); this file adds the module's life and its binary save and
** load.  Nothing in the program creates these records: the module is
** there with its schema, its operations and its file form.
*/
#ifndef NM_NMRECORDS_H
#define NM_NMRECORDS_H

#include <cstdint>

#include "nmnetlist.h"

/* Id of no record: every class of the module has 32-bit ids. */
#define NM_NONE 0xFFFFFFFFu

/*
** Owner lists (generated; Attach pushes at the head and sets the member's
** owner, Append adds at the tail (a last of none is found by walking),
** Detach unlinks, setting the member's next and owner to none, and changes
** nothing for a member that is not in the list):
**   Lib.fCell / Cell.oLib, nLibCell               nmAttachLibCell ...
**   Cell.fInst, lInst / Inst.oCell, nCellInst      nmAppendCellInst ...
**   Cell.fDefInst, lDefInst / Inst.oDefCell, nCellDefInst
**   Cell.fNet / Net.oCell, nCellNet;  Cell.fPort / Port.oCell, nCellPort
**   Cell.fProp / Prop.oCell, nCellProp;  Cell.fHeaderProp / Prop.oCell,
**     nCellHeaderProp (one owner field for both of a cell's lists)
**   Inst.fPort, lPort / Port.oInst, nInstPort;  Inst.fProp / Prop.oInst
**   Net.fPort / Port.oNet, nNetPort
**   Port.fInstPort, lInstPort / Port.oDefPort, nPortInstPort
**   Port.fProp / Prop.oPort, nPortProp
** Destroys: a library takes its cells; a cell its instances, the instances
** of it placed in other cells, its nets, ports, properties and header
** properties; an instance its ports and properties; a port its instance
** ports and properties; a net leaves its ports in place without a net
** (their nNetPort untouched).  String, Ident, Sym, Alias and PropList are
** only freed; their characters come back at the next compaction of the
** pool.
*/

/*
** Module life.
**   nmRegister: binds the module's state block, classes, fields and pools
**     to the dictionary in force; a dictionary without a Netlist module of
**     stamp 0x6CE5A021 is the error "Initialization of nm failed - version
**     mismatch" (it unwinds).  The widths of DbMterm (2 bytes), DbNet (4),
**     DbGate (2), DbMgate (2), Node (4) and Value (4) are stated here.
**   nmStart: starts the utility layer when needed, stops a started module,
**     copies the default image over the state block (every head none,
**     every count 0), sets the started flag and registers.
**   nmStop: clears the started flag; when registered, the storage of every
**     class released (counts 0).
**   nmStarted: the started flag.
*/
void nmRegister(void);
/* The same registration returning the tool, as the module-file load calls it. */
uint32_t nmRegisterTool(void);
void nmStart(void);
void nmStop(void);
bool nmStarted(void);

/*
** Binary image of the module: the dictionary part, then the data block.
**   nmSave: the file replaced whole; false (the old file kept) when a write
**     fails.
**   nmLoad: withDictionary reads and checks the file's dictionary part, else
**     it is skipped; the registration; unless registerOnly, the data block.
**     True when every read succeeded.  A damaged data block (counts past
**     the file, ids past their class, lists that do not end, segments past
**     their pool) is refused with memory as it was.
** Files that cannot be opened are the errors "Could not open file %s for
** writing" / "Could not open file %s for reading".
*/
bool nmSave(const char *fileName);
bool nmLoad(const char *fileName, bool withDictionary, bool registerOnly);

#endif /* NM_NMRECORDS_H */
