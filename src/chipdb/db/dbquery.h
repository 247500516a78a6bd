/*
** dbquery.h -- derived queries and small updates over the device and the
** design: clock pads and their clock networks, PLL groups, master-cell and
** part type tests, cell usage, embedded-block option bits, speed-grade
** texts, net drivers, clock sources, terminal-port maps and placement
** windows.
**
** What matters in each is the exact set of types it accepts and the order
** in which it searches: a search over all clock networks visits the CNDesc
** ids from 0 up to the class's next free id; walks over cells and gates
** follow the class's all-records list; PLL-group searches walk the group's
** cell list from its first cell.  Searches that find nothing return none.
**
** Master-cell types are those of dbnames.h.  Ids: cell, master cell, master
** port, gate, block, option and grade 16-bit; clock network, port, net,
** terminal, block port, TPM, module and window 32-bit.
*/
#ifndef DB_DBQUERY_H
#define DB_DBQUERY_H

#include <cstdint>

/*
** Small device lookups the query modules share.  dbqCellMcellType: the
** master-cell type of the cell, 0 for none or a cell without a master cell.
** dbqMportOfType: the master port of a master-port type from the type index
** (dbindex.h), none while the index is not built, for type 0, a type past
** DB_MAX_MPORT_TYPE or a type the device lacks.  dbqCellPortOfType: the
** cell's port for that master port, none when either is missing.
*/
uint32_t dbqCellMcellType(uint16_t cell);
uint16_t dbqMportOfType(uint32_t mportType);
uint32_t dbqCellPortOfType(uint16_t cell, uint32_t mportType);

/*
** Clock networks and clock pads.  The cell tests assert
** "dbtCellExists(cell)"; the CNDesc test asserts "dbtCNDescExists(cnd)".
*/
bool dbtCNDescHasHSCKWire(uint32_t cnd);
bool dbtCellIsClockPadWithHSCK(uint16_t cell);
bool dbtCellIsUnusedClockPad(uint16_t cell);
bool dbtPortIsHWClockSecondPort(uint32_t port);
/* oICell of the first clock network whose second port is the port. */
uint16_t dbqSecondPortICell(uint32_t port);
/* The cell of the network's second port when it is a PLL or PLL2 cell. */
uint16_t dbqCNDescPLLCell(uint32_t cnd);
bool dbtCellFeedsHWClock(uint16_t cell);
/* First clock network whose mux cell is the cell. */
uint32_t dbqMuxCellCNDesc(uint16_t cell);
/* IO cell of the clock network of the net's blank-zone HSCKMUX port. */
uint16_t dbqNetMuxClockICell(uint32_t net);

/* PLL groups and PLL cells. */
bool dbtCellIsPLLClockPad(uint16_t cell);
bool dbtMcellTypePLLInputCellType(uint32_t mcellType);
uint16_t dbqPLLGroupPLLCell(uint16_t cell);
uint16_t dbqPLLGroupClockPad(uint16_t cell);
uint16_t dbqPLLGroupOutPad(uint16_t cell);
uint16_t dbqPLLGroupResetPad(uint16_t cell);
bool dbtCellFeedsUsedPLL(uint16_t cell);
/* PLLCK of PLL2 (208), PLLCK2 of PLL2 (222), PLLCK of PLL (228). */
bool dbtMportIsPLLClk(uint16_t mport);
/* "IZ" on BIDIR, "IC" on CLOCK, HWCLOCK and PLLINPAD; other types assert "0". */
uint16_t dbqGateClockMport(uint16_t gate);
uint16_t dbqCellClockMport(uint16_t cell);

/* Type predicates. */
bool dbtMcellIsPLL(uint16_t mcell);
bool dbtIsMcellPLL(uint16_t mcell);
bool dbtIsMcellPLL2(uint16_t mcell);
bool dbtMcellIsMips(uint16_t mcell);
bool dbtMcellTypeIsMips(uint32_t mcellType);
bool dbtPartIsMips1(uint32_t part);
bool dbtPartIsMips2(uint32_t part);
bool dbtPartIsOrl1Gen1(uint32_t part);
bool dbtPartTypeIs018um(uint32_t partType);
/* The parts database's "Technology" is "0.18um"; without it, by part type. */
bool dbtPartIs018um(uint32_t part);

/*
** Processor master ports: an input (Direction 1) of a MIPS or MIPS2 master
** cell that is not a pad type (1, 8); a port of type 6 on such a cell.
*/
bool dbtMportIsMipsIn(uint16_t mport, uint32_t mportType);
bool dbtMportIsMipsClkOut(uint16_t mport);

/* Cell usage, blocks and gates. */
void dbClearCellUsage(void);
void dbSetCellUsageFromBlocks(void);
void dbComputeCellUsage(void);
uint32_t dbqCellMportBort(uint16_t cell, uint16_t mport);
uint32_t dbqCellMportPortBort(uint16_t cell, uint16_t mport);
uint16_t dbgGateOutBlock(uint16_t gate);
void dbFixBlocksOfFixedGates(void);
uint32_t dbqNetDriverPort(uint32_t net);
uint32_t dbqNetDriverBort(uint32_t net);

/*
** Embedded-block option bits.  The option's string value is a text of 0 and
** 1 whose last character is bit 0; the index counts from the OInfo's
** MinIndex and must stay below its MaxLen ("getOptBitVal: Index is not
** within limits"); a non-ZEB option is "dbgOptDefaultBitVal: Non-ZEB
** Option!".  Both are errors (they unwind).
*/
bool dbtOptIsZeb(uint16_t opt);
bool getOptBitVal(uint16_t opt, uint16_t index, bool useDefault);
bool dbgOptBitVal(uint16_t opt, uint16_t index);
bool dbgOptDefaultBitVal(uint16_t opt, uint16_t index);

/* Speed grades.  dbStripQuotes writes at most size bytes to dest (cut). */
uint16_t dbOverrideGrade(const char *text, const char *newText, const char *newDescription);
void dbStripQuotes(const char *source, char *dest, uint32_t size);
uint16_t dbSetGradeNewStrings(const char *text, const char *newText, const char *newDescription);

/* Two routes whose bunds are adjacent and that no link joins. */
bool dbtRoutesAdjacentUnlinked(uint32_t route1, uint32_t route2);
/* The nets' clock sources differ (each net needs a driver port). */
bool dbtNetsHaveDifferentClockSources(uint32_t net1, uint32_t net2);

/* Terminal-port maps: one TPM per pair at most. */
void dbBuildTPM(uint32_t term, uint32_t port);
void dbDeleteTPM(uint32_t term, uint32_t port);

/*
** Placement windows.  dbqGateWind: the window of the module with the
** longest name that prefixes the gate's name, else that of the module
** "ALLGATES" / "allgates", else none; reads [placer] tpwindowdebug at
** every call.  dbAssignBlocksToWinds: gives the window of each gate to the
** free logic blocks that drive its output nets.
*/
uint32_t dbqGateWind(uint16_t gate);
void dbAssignBlocksToWinds(void);

#endif /* DB_DBQUERY_H */
