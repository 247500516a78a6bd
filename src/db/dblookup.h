/*
** dblookup.h -- finding chip-database records by name and by key.
**
** Each lookup returns a record id, or none (all bits of the id's width set)
** when nothing matches.  Searches over a class walk its list of live
** records; searches among an owner's members walk the owner's list; the
** first match wins.  Names compare without regard to case (A-Z lowered)
** unless the lookup is said to be exact.
*/
#ifndef DB_DBLOOKUP_H
#define DB_DBLOOKUP_H

#include <cstdint>

/* Symbol of the text in the symbol tree (exact); none when absent. */
uint32_t dbqSymName(const char *name);

/* Design net of the name.  "VCC" and "GND" (case-blind) give the design's
   supply nets; a symbol naming a supply net under any other name gives none. */
uint32_t dbqNetName(const char *name);

/* First net whose embedded-block name is the name's symbol (exact). */
uint32_t dbqNetZebName(const char *name);

/* Gate of the name (exact): through the gate-name table when it is built,
   else through the symbol's gate. */
uint16_t dbqGateName(const char *name);

/* Master gate of the name (exact). */
uint16_t dbqMgateName(const char *name);

/* Terminal of the master gate by name (exact); a terminal tied to the
   design's VCC or GND net is known by that net's name. */
uint16_t dbqMtermMgateName(uint16_t mgate, const char *name);

/* Master port of the master cell by name (case-blind), with the aliases
   "INN" for "IN", "NSS" for "NS" and "IS0" for "IS". */
uint16_t dbqMportMcellName(uint16_t mcell, const char *name);

uint16_t dbqMcellName(const char *name);

/* Cell by name (case-blind), through the cell-name table when it is built;
   on parts "KXE30" / "KXF30" the names "BQ37" and "ASW35" stand for "BG37"
   and "AS35". */
uint16_t dbqCellName(const char *name);

/* Site number of a placement site name: "F1" 1, "F2" 2 on family type 1;
   0 otherwise. */
uint16_t dbqCellSiteName(const char *name);

/* Package by name; "BG484" also matches a package named "PS484". */
uint16_t dbqPackName(const char *name);
uint16_t dbqPinPackName(uint16_t pack, const char *name);
/* Pin of the current design's package (exact). */
uint16_t dbqPinName(const char *name);

uint16_t dbqToolName(const char *name);
uint16_t dbqToolOfType(uint32_t type);
uint16_t dbqOptToolName(uint16_t tool, const char *name);

/* The cell's port (list search) whose master port is the given one. */
uint32_t dbqPortCellMportList(uint16_t cell, uint16_t mport);

/* Timing trail from the start to the stop master port: the cell's own trail
   when a cell is given (65535 = none) and has one, else the generic trail
   (no cell).  The mode-group variants accept a trail when the wanted group
   is -1, the trail has no group, or the groups are equal. */
uint32_t dbqTrailMports(uint16_t start, uint16_t stop, uint16_t cell);
uint32_t dbqTrailStartStop(uint16_t start, uint16_t stop);
uint32_t dbqTrailMportsModeGrp(uint16_t start, uint16_t stop, uint16_t cell, uint32_t modeGrp);
uint32_t dbqTrailStartStopModeGrp(uint16_t start, uint16_t stop, uint32_t modeGrp);

uint16_t dbqMbundName(const char *name);
/* Speed grade whose text is the given one. */
uint16_t dbqGradeName(const char *text);

/* The gate's first terminal whose master terminal suggests the master port. */
uint32_t dbqTermGateMport(uint16_t gate, uint16_t mport);
uint32_t dbqTermGateMterm(uint16_t gate, uint16_t mterm);
uint32_t dbqBortBlockMport(uint16_t block, uint16_t mport);
/* First block of the port's cell with a block port for its master port. */
uint16_t dbqBlockPort(uint32_t port);
/* A cell driving net B from net A: a port on B whose master port is not an
   input and a port on A whose master port is not an output; the first in
   the order of net B's ports. */
uint16_t dbqCellBetweenNets(uint32_t netA, uint32_t netB);
uint16_t dbqVmcellMcellOrient(uint16_t mcell, uint16_t num, uint16_t rotate, int8_t mirror);
uint16_t dbqVmportVmcellMport(uint16_t vmcell, uint16_t mport);
uint16_t dbqJbitCellType(uint16_t cell, uint32_t type);

/*
** Lookups that read the index arrays of dbindex.h.
**   dbqCellMportPort: the cell's port for a master port of its own master
**     cell: the port index at the cell's FirstPortIndex plus the offset of
**     the master port's type from its master's FirstMportType.  Hard blocks
**     (whose master ports are not indexed: their types do not form one run)
**     and master ports missing from the index (or none) go by list search.
**   dbqNetCellMportType: net on the cell's port for the indexed master port
**     of the type; none when the port or the net is missing.
**   dbqICellPadNumber: walks the IO-cell index from entry 1 to the part's
**     NumICell; none at an empty entry or a cell that is not an IO cell.
**   dbqPortNLPort: the cell port a netlist port stands for (the cell of its
**     netlist instance, the netlist port's Mport); list search on ZEB and
**     SERDES cells.
*/
bool dbtCellIsHardBlock(uint16_t cell); /* ZEB, SERDES, MIPS, MIPS2 */
uint32_t dbqCellMportPort(uint16_t cell, uint16_t mport);
uint32_t dbqNetCellMportType(uint16_t cell, int32_t mportType);
uint16_t dbqICellPadNumber(uint16_t padNumber);
uint32_t dbqPortNLPort(uint32_t nlPort);

/* The net's terminal whose name (dbgTermName) is the given one (exact). */
uint32_t dbqTermNetName(uint32_t net, const char *name);
/* The vector's scan entry at the port's scan position; none past the array. */
uint32_t dbqScanVectPort(uint16_t vect, uint32_t port);
/* The terminal's terminal-port map record of the port; none at once when
   the port has none at all. */
uint32_t dbqTPMTermPort(uint32_t term, uint32_t port);
/* The gate's first attribute when it is named "frozen"; only the first
   attribute is looked at. */
uint16_t dbqGateFrozenAttr(uint16_t gate);

/* Records searched by id up to the class's used count (case-blind names). */
uint32_t dbqParcomName(const char *name);
uint32_t dbqDriverName(const char *name);
uint32_t dbqDriverTableName(const char *name);
/* Other classes by name (case-blind). */
uint32_t dbqSimName(const char *name);
uint32_t dbqIOBankName(const char *name);
uint16_t dbqVmpieceName(const char *name);
/* Embedded-block option of the sequencer tool (tool type 17) by name. */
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
uint32_t dbqFirmZebName(const char *name);
uint32_t dbqFirmZebInstName(const char *name);
uint16_t dbqZebPortFirmZebNetName(uint32_t firmZeb, const char *name);
uint16_t dbqZebPortPort(uint32_t port);
uint16_t dbqZebPortNet(uint32_t net);
uint32_t dbqZebInterfaceMport(uint16_t mport);
uint32_t dbqZebNetOriginalNet(uint32_t net);
uint32_t dbqZebAttributeNet(uint32_t net);
uint32_t dbqZebAttributeNetType(uint32_t net, uint32_t type);
uint32_t dbqCNDescHSCKCell(uint16_t cell);
/* Destroys a design net (dbdNet). */
void euDestroyNet(uint32_t net);

/*
** Netlist records.  The netlist-instance table is keyed by the lowered
** name, the netlist-net table by the netlist id (four bytes, low first)
** and the lowered name; both give none while not built.
**   dbqNLNetNetlistSignal asserts that the signal and the netlist exist.
**   dbqSignalName: the signal of the design net of the name, else of the
**     first netlist net of the name in any netlist.
*/
uint32_t dbqNLInstName(const char *name);
uint32_t dbqNLNetNetlistName(uint16_t netlist, const char *name);
uint32_t dbqSignalName(const char *name);
uint32_t dbqNLPortNLInstMNLPort(uint32_t nlInst, uint16_t mnlPort);
uint32_t dbqNLInstNLBlockMfragType(uint16_t nlBlock, uint32_t mfragType);
uint16_t dbqMNLPortNetlistType(uint16_t netlist, uint32_t type);
uint16_t dbqNLBlockNetlistPrimType(uint16_t netlist, uint32_t primType);
uint32_t dbqNLNetNetlistSignal(uint16_t netlist, uint32_t signal);
uint32_t dbqNLNetNetlistNet(uint16_t netlist, uint32_t net);
uint32_t dbqNLNetNetlistNLNet(uint16_t netlist, uint32_t nlNet);
uint32_t dbqNetNLNet(uint32_t nlNet);

/*
** Master-port table questions asked of records; the family is that of the
** current part (0 without one).
**   dbgMportTypeUsage: dbgMportTypeUsageFamily.
**   dbqCellMainMportType: dbqMcellTypeMainMportType of the cell's master.
**   dbqUNetSelectMportType: the design's VCC or GND net an unconnected
**     input of the type is tied to; none when it stays open.
**   dbqMportTypeMcellName: the type of the port name on the master cell's
**     type; 0 when none.
*/
uint16_t dbgMportTypeUsage(int32_t mportType);
uint32_t dbqCellMainMportType(uint16_t cell);
uint32_t dbqUNetSelectMportType(int32_t mportType);
uint32_t dbqMportTypeMcellName(uint16_t mcell, const char *name);

#endif /* DB_DBLOOKUP_H */
