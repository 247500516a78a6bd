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

#endif /* DB_DBLOOKUP_H */
