/*
** dbelem.h -- element names and small device-geometry queries of the chip
** database.
**
** Queries and setters shared by the loader, the verifier, the optimizer,
** the netlisters, the sequencer, the test-vector generator and the report
** writers: fragment and element codes of logic-cell master ports, printable
** names of terminals, pins and netlist ports, the direction of a terminal,
** the walk over the links below a route, the used gates, supply wire types,
** scan-chain positions, netlist-port delays, RAM and arithmetic-block port
** offsets, the core row and column of a cell, and the switch of the design
** to another package.  They read the current part (dbPart), design
** (dbDesign) and the index arrays of dbindex.h.
**
** Codes: master-port types are those of the master-port table (dbmports.h),
** master-cell types those of dbnames.h.  Master-port Direction is 1 input,
** 2 output, 3 bidirectional.
**
** dbgTermName, dbgNLPortName and dbgPinName return a text in a buffer of
** this module (DB_NAME_BUFFER_SIZE bytes, one per query) that the next call
** of the same query overwrites; callers copy it.  A longer name is cut at
** the buffer's size.
*/
#ifndef DB_DBELEM_H
#define DB_DBELEM_H

#include <cstdint>

/* Size of each shared name buffer: 511 characters and the terminator. */
#define DB_NAME_BUFFER_SIZE 512

/*
** Fragment code of a logic-cell master port, from its name: A1-A6, AZ 1;
** AS.. (third letter Y, asserted) 0x200; B, C, D, E, N, O 4; F 2; Q 8;
** M, R, W 0x200.  Any other name ends the program with "dbgMportFragment".
*/
uint16_t dbgMportFragment(uint16_t mport);
/*
** Element index of an output master port: 0 for a port that is not an
** output; else by the first letter A 0, F 1, N 2, O 3, Q 4; any other letter
** ends the program with "dbgMportElement".
*/
uint8_t dbgMportElement(uint16_t mport);
/* A terminal of the gate type suggests a register output (QZ or Q2Z). */
bool dbtMgateIsFlipFlop(uint16_t mgate);
/*
** Direction of a terminal: 2 or 3 at the first suggested master port of its
** master terminal that is an output or bidirectional; 1 when none is.
*/
uint32_t dbgTermDirection(uint32_t term);

/*
** "gate-terminal": the gate's name, a hyphen and the master terminal's
** name; a master terminal tied to the design's VCC or GND net gives that
** net's name instead.
*/
const char *dbgTermName(uint32_t term);
/*
** "N/C" for none; the pin's name on a grid package of the design, else the
** name without its first two characters (empty when it has fewer).
*/
const char *dbgPinName(uint16_t pin);
/*
** The netlist instance's name, the fragment netlister's "Separator" option
** and the master netlist port's name.
*/
const char *dbgNLPortName(uint32_t nlport);
/* Name of the design net of a netlist signal (the symbol's text). */
const char *dbgSignalNetName(uint32_t signal);
/*
** Supply wire types HVCC, HGND, VVCC, VGND (16-19); other codes 0-45 are
** not; any other value ends the program with "Unknown wire type".
*/
bool dbtWireTypeIsSupply(uint32_t wireType);

/*
** The links below a route.  Family type 7 keeps one mixed list that starts
** at the route's fChild1Link and follows, at each link, nRouteChild1Link
** when the route is the link's parent 1 and nRouteChild2Link otherwise.
** The other families walk the route's first child list, then its second.
** None at the end.
*/
uint32_t dbfRouteLink(uint32_t route);
uint32_t dbnRouteLink(uint32_t route, uint32_t link);

/* Gates of the all-gates list with Used set; none at the end. */
uint16_t dbfUsedGate(void);
uint16_t dbnUsedGate(uint16_t gate);

/*
** Scan chain.  The scan position of a port: its cell's id for QZ and the IP
** inputs of CLOCKB, BIDIR, INPUT and CLOCK; the cell count plus the cell id
** minus NumLRow x NumLCol for the IQ outputs of BIDIR, INPUT and CLOCK; none
** (65535) for any other type.  The cell count is the Cell class's next unused id.
**   dbgNumScanBits: the cell count, plus NumICell on family types 2 to 6.
**   dbAttachScanPorts: points the scan record of each port's position in
**     every test vector at the port (positions outside a vector's scan
**     records are skipped).
*/
uint16_t dbgPortScanIndex(uint32_t port);
uint32_t dbgNumScanBits(void);
void dbAttachScanPorts(void);

/*
** Netlist-port delays: the port's Delay record (made with all six delays 0
** when it has none) gets the one value.
*/
void dbSetNLPortFRCellDelay(uint32_t nlport, float value);
void dbSetNLPortRFCellDelay(uint32_t nlport, float value);
void dbSetNLPortRRCellDelay(uint32_t nlport, float value);
void dbSetNLPortFFCellDelay(uint32_t nlport, float value);
void dbSetNLPortFallNetDelay(uint32_t nlport, float value);
void dbSetNLPortRiseNetDelay(uint32_t nlport, float value);

/*
** Word offsets 0-3 of RAM and arithmetic-block ports within their block.
** A port that is not a RAM port ends the program with
** "db: dbGetOrl1RamMportOffset: Port must be a RAM port." (family type 1)
** or "db: dbGetT4RamMportOffset: Port must be a RAM port." (the others,
** which have no RA9, WA9 and HW... ports).  The arithmetic-block offset is
** -1 for any other port.
*/
uint16_t dbGetRamMportOffset(uint16_t mport);
uint16_t dbGetOrl1RamMportOffset(uint16_t mport);
uint16_t dbGetT4RamMportOffset(uint16_t mport);
int16_t dbGetMulvaneMportOffset(uint16_t mport);

/*
** 1-based core row and column of a logic or RAM cell: RAM rows above the
** logic array, the logic rows, then the RAM rows below.  A RAM port's column
** is its word offset plus LogicPerRam columns per RAM cell.  Other cells end
** the program with "db: dbGetCellCoreRow: Only logic and ram cells are in
** core" / "db: dbGetCellCoreCol: Only logic and ram cells are in core".
*/
uint16_t dbGetCellCoreRow(uint16_t cell);
uint16_t dbGetCellCoreCol(uint16_t cell, uint16_t mport);

/* Both delays of the trail below 0 (Rise/Fall, or SetupRise/SetupFall of a check trail, Unate 3). */
bool dbtTrailHasNoDelay(uint32_t trail);
/* Some Path has a Constraint above 0. */
bool dbtAnyPathConstrained(void);
/* Direction -1: b follows a; 1: a follows b.  Other directions change nothing. */
void dbSetBundOrder(uint32_t a, uint32_t b, int32_t direction);
/* A new String record holding a copy of the text. */
uint32_t dbNewString(const char *text);

/*
** Package switch.
**   dbAssignPackPins: bonds the package's pins to the IO cells; true when
**     every IO cell with a gate got a pin.  Every IO cell loses its pin
**     first; a package that is none or has no pins is then the error
**     "DB0002: Invalid Package Type" (unwinds).  A used IO cell left
**     without a pin logs "Failure: IO cell %s is connected to Gate %s but
**     has no pin" and gives false.
**   dbChangePack: true when the design uses the package afterwards; false
**     when it kept its old package (re-bonded); "dbChangePack" ends the
**     program when neither package can be bonded.
*/
bool dbAssignPackPins(uint16_t pack);
bool dbChangePack(uint16_t pack);

#endif /* DB_DBELEM_H */
