/*
** dblookup.h -- finding chip-database records by name and by key.
**
** Each lookup returns a record id, or none (all bits of the id's width set:
** 65535 for 16-bit classes, 4294967295 for 32-bit ones) when nothing
** matches.  Searches over a class walk its list of live records from the
** first; searches among an owner's members walk the owner's list from its
** head; the first match wins.  Names compare without regard to case (A-Z
** lowered, nothing else) unless the lookup is said to be exact.  Names are
** the texts of the records' Sym fields (dbsym.h); a name that was never
** interned matches nothing.  The design is the current design dbDesign, or
** the first design record where the supply nets are meant.
*/
#ifndef DB_DBLOOKUP_H
#define DB_DBLOOKUP_H

#include <cstdint>

#include "db/dbsym.h"

/*
** Names of the design.  dbqSymName walks the symbol tree by byte compare
** (exact).  The supply nets are known by "VCC" and "GND" (case-blind) only:
** a symbol of any other name that leads to one of them gives none.
*/
uint32_t dbqSymName(const char *name);             /* Sym of the text; none when absent */
uint32_t dbqNetName(const char *name);             /* design net of the name */
/* dbqSymName and dbqNetName that also give where their walk ended, for a
   dbBuildSymAt of the same name (dbsym.h); the supply names walk nothing. */
uint32_t dbqSymNamePlace(const char *name, dbSymPlace *place);
uint32_t dbqNetNamePlace(const char *name, dbSymPlace *place);
uint32_t dbqNetZebName(const char *name);          /* first net whose ZebNameSym is the name (exact) */
uint16_t dbqGateName(const char *name);            /* gate (exact): gate-name table when built, else the Sym's gate */
uint16_t dbqMgateName(const char *name);           /* master gate (exact) */
/* Master terminal of the master gate by name (exact); a terminal tied to
   the design's VCC or GND net is known by that net's name instead. */
uint16_t dbqMtermMgateName(uint16_t mgate, const char *name);

/*
** Master cells and cells.  Master-port names take the aliases "INN" for
** "IN", "NSS" for "NS" and "IS0" for "IS" that older files use.  Cells
** go through the cell-name table when it is built (case-blind key); on
** parts "KXE30" and "KXF30" the former cell names "BQ37" and "ASW35" find
** "BG37" and "AS35".
*/
uint16_t dbqMportMcellName(uint16_t mcell, const char *name);  /* master port of the master cell */
uint16_t dbqMcellName(const char *name);                       /* master cell */
uint16_t dbqCellName(const char *name);                        /* cell */
/* Site number of a placement site name: "F1" 1, "F2" 2 on family type 1
   (0 on others), 0 for any other name or none. */
uint16_t dbqCellSiteName(const char *name);

/*
** Packages, pins, tools and options.  dbqPinName asserts that the design
** has a package.
*/
uint16_t dbqPackName(const char *name);                  /* package; "BG484" also finds "PS484" */
uint16_t dbqPinPackName(uint16_t pack, const char *name); /* pin of the package */
uint16_t dbqPinName(const char *name);                   /* pin of the design's package (exact) */
uint16_t dbqToolName(const char *name);                  /* tool */
uint16_t dbqToolOfType(uint32_t type);                   /* first tool of the type (DB_TOOL_* of dbtables.h) */
uint16_t dbqOptToolName(uint16_t tool, const char *name); /* option of the tool */

/* The cell's port (list search) whose master port is the given one. */
uint32_t dbqPortCellMportList(uint16_t cell, uint16_t mport);

/*
** Timing trails from a start to a stop master port.  A cell's own trail
** (cell none = 65535: no cell) comes before the generic trail, which is a
** trail of the start port's list with no cell.  With a mode group, a trail
** fits when the wanted group is none, the trail has no group, or the
** groups are equal; without one every trail fits.
*/
uint32_t dbqTrailMports(uint16_t start, uint16_t stop, uint16_t cell);  /* cell's, else generic */
uint32_t dbqTrailStartStop(uint16_t start, uint16_t stop);              /* generic trail */
uint32_t dbqTrailMportsModeGrp(uint16_t start, uint16_t stop, uint16_t cell, uint32_t modeGrp); /* with a group */
uint32_t dbqTrailStartStopModeGrp(uint16_t start, uint16_t stop, uint32_t modeGrp);              /* with a group */

uint16_t dbqMbundName(const char *name);  /* bundle type */
uint16_t dbqGradeName(const char *text);  /* speed grade whose text is the given one */

/*
** Terminals, block ports and blocks of the placed design.  A terminal
** suggests a master port through its master terminal's suggestions.
** dbqCellBetweenNets: a cell with a port on net B whose master port is not
** an input (Direction 1) and a port on net A whose master port is not an
** output (Direction 2); the first in the order of net B's ports.
*/
uint32_t dbqTermGateMport(uint16_t gate, uint16_t mport);    /* gate's first terminal suggesting the master port */
uint32_t dbqTermGateMterm(uint16_t gate, uint16_t mterm);    /* gate's terminal of the master terminal */
uint32_t dbqBortBlockMport(uint16_t block, uint16_t mport);  /* block's port of the master port */
uint16_t dbqBlockPort(uint32_t port);                        /* first block of the port's cell that has it */
uint16_t dbqCellBetweenNets(uint32_t netA, uint32_t netB);   /* cell driving net B from net A */

/*
** Symbol views of master cells and their pins, and the boundary-scan bits
** of a cell.  dbqVmcellMcellOrient: the master cell's view of the number,
** rotation and mirror flag; none for master cell none.
*/
uint16_t dbqVmcellMcellOrient(uint16_t mcell, uint16_t num, uint16_t rotate, int8_t mirror);
uint16_t dbqVmportVmcellMport(uint16_t vmcell, uint16_t mport);  /* view's pin of the master port */
uint16_t dbqJbitCellType(uint16_t cell, uint32_t type);          /* the cell's first scan bit of the type */

/*
** Lookups that read the index arrays of dbindex.h.
**   dbqCellMportPort: the cell's port for a master port of its own master
**     cell: the port index at the cell's FirstPortIndex plus the offset of
**     the master port's type from its master's FirstMportType.  Hard blocks
**     (whose master ports are not indexed: their types do not form one run)
**     and master ports missing from the index (or none) go by list search.
**   dbqCellTypeMportPort: dbqCellMportPort of a cell whose master-cell type
**     (dbqCellMcellType) the caller holds already.
**   dbqNetCellMportType: net on the cell's port for the indexed master port
**     of the type; none when the port or the net is missing.
**   dbqICellPadNumber: walks the IO-cell index from entry 1 to the part's
**     NumICell; none at an empty entry or a cell that is not an IO cell.
**   dbqPortNLPort: the cell port a netlist port stands for (the cell of its
**     netlist instance, the netlist port's Mport), as dbqCellMportPort
**     finds it.
*/
bool dbtCellIsHardBlock(uint16_t cell);                         /* ZEB, SERDES, MIPS, MIPS2 */
uint32_t dbqCellMportPort(uint16_t cell, uint16_t mport);       /* cell's port of the master port */
uint32_t dbqCellTypeMportPort(uint16_t cell, uint32_t mcellType, uint16_t mport);
uint32_t dbqNetCellMportType(uint16_t cell, int32_t mportType); /* net on the cell's port of the type */
uint16_t dbqICellPadNumber(uint16_t padNumber);                 /* IO cell of the pad number */
uint32_t dbqPortNLPort(uint32_t nlPort);                        /* cell port of the netlist port */

/*
** Terminals, scan entries, terminal-port maps and attributes.
**   dbqTermNetName: by the terminal's printed name (dbgTermName, exact).
**   dbqScanVectPort: the vector's scan entry at the port's scan position
**     (dbgPortScanIndex); none for a port without one or past the array.
**   dbqTPMTermPort: none at once when the port has no map at all.
**   dbqGateFrozenAttr: only the gate's first attribute is looked at.
*/
uint32_t dbqTermNetName(uint32_t net, const char *name);  /* net's terminal of the name */
uint32_t dbqScanVectPort(uint16_t vect, uint32_t port);   /* vector's scan entry of the port */
uint32_t dbqTPMTermPort(uint32_t term, uint32_t port);    /* terminal's map record of the port */
uint16_t dbqGateFrozenAttr(uint16_t gate);                /* first attribute when named "frozen" */

/*
** Parasitics, drivers and driver tables have no list of live records:
** they are searched by id from 0 up to the class's used count.
*/
uint32_t dbqParcomName(const char *name);       /* parasitic record */
uint32_t dbqDriverName(const char *name);       /* driver */
uint32_t dbqDriverTableName(const char *name);  /* driver table */
uint32_t dbqSimName(const char *name);          /* outside simulator */
uint32_t dbqIOBankName(const char *name);       /* IO bank */
uint16_t dbqVmpieceName(const char *name);      /* named drawing piece */
/* Embedded-block option of the sequencer tool (DB_TOOL_SEQUENCER) by name:
   none without the tool or when the option found is no embedded-block option. */
uint16_t dbqZebOptName(const char *name);

/*
** Embedded-block records.
**   dbqZebPortFirmZebNetName: over the firm block's ports, the first whose
**     embedded-block net has the name; the result is that net's first port.
**   dbqZebNetOriginalNet: skips nets marked Unconnected.
**   dbqCNDescHSCKCell: the clock network whose HSCK wire's first port lies
**     on the cell (an HSCK or ZEBXCLKIN cell, asserted); "HSCK Wire has no
**     port" ends the program.
*/
uint32_t dbqFirmZebName(const char *name);                               /* firm block by its name */
uint32_t dbqFirmZebInstName(const char *name);                           /* firm block by its instance name */
uint16_t dbqZebPortFirmZebNetName(uint32_t firmZeb, const char *name);  /* first port of the named net */
uint16_t dbqZebPortPort(uint32_t port);                                  /* embedded-block port on the cell port */
uint16_t dbqZebPortNet(uint32_t net);                                    /* first one whose cell port is on the net */
uint32_t dbqZebInterfaceMport(uint16_t mport);                           /* interface with a port of the master port */
uint32_t dbqZebNetOriginalNet(uint32_t net);                             /* embedded-block net of the design net */
uint32_t dbqZebAttributeNet(uint32_t net);                               /* first attribute of the net */
uint32_t dbqZebAttributeNetType(uint32_t net, uint32_t type);            /* attribute of the net and type */
uint32_t dbqCNDescHSCKCell(uint16_t cell);                               /* clock network of the cell */

/*
** Netlist records.  The netlist-instance table is keyed by the lowered
** name, the netlist-net table by the netlist id (four bytes, low first)
** and the lowered name; both give none while not built.
**   dbqNLNetNetlistSignal asserts that the signal and the netlist exist.
**   dbqSignalName: the signal of the design net of the name, else of the
**     first netlist net of the name in any netlist.
**   dbqNLInstNLBlockMfragType and dbqNLBlockNetlistPrimType take only
**     records of Type 1.
*/
uint32_t dbqNLInstName(const char *name);                                 /* netlist instance */
uint32_t dbqNLNetNetlistName(uint16_t netlist, const char *name);        /* netlist net of the netlist */
uint32_t dbqSignalName(const char *name);                                 /* signal of the name */
uint32_t dbqNLPortNLInstMNLPort(uint32_t nlInst, uint16_t mnlPort);      /* instance's port of the master port */
uint32_t dbqNLInstNLBlockMfragType(uint16_t nlBlock, uint32_t mfragType); /* block's instance of the fragment type */
uint16_t dbqMNLPortNetlistType(uint16_t netlist, uint32_t type);         /* first master port of the type */
uint16_t dbqNLBlockNetlistPrimType(uint16_t netlist, uint32_t primType); /* block of the primitive type */
uint32_t dbqNLNetNetlistSignal(uint16_t netlist, uint32_t signal);       /* netlist's net of the signal */
uint32_t dbqNLNetNetlistNet(uint16_t netlist, uint32_t net);             /* netlist's net of the design net */
uint32_t dbqNLNetNetlistNLNet(uint16_t netlist, uint32_t nlNet);         /* netlist's net of another's net */
uint32_t dbqNetNLNet(uint32_t nlNet);                                    /* design net of the netlist net */

/*
** Master-port table questions asked of records (dbmports.h); the family is
** that of the current part (0 without one).
*/
uint16_t dbgMportTypeUsage(int32_t mportType);  /* dbgMportTypeUsageFamily on the current family */
uint32_t dbqCellMainMportType(uint16_t cell);   /* dbqMcellTypeMainMportType of the cell's master */
/* The design's VCC or GND net an unconnected input of the type is tied to;
   none when it stays open. */
uint32_t dbqUNetSelectMportType(int32_t mportType);
/* Type of the port name on the master cell's type; 0 when none. */
uint32_t dbqMportTypeMcellName(uint16_t mcell, const char *name);

#endif /* DB_DBLOOKUP_H */
