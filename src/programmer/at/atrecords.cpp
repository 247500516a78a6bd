/*
** atrecords.cpp -- the generator's tables, records, values and names
** (see atrecords.h).
*/
#include "at/atrecords.h"

#include "db/dbregister.h"
#include "dbmain.h"
#include "dd/ddmem.h"
#include "dd/ddrutil.h"

// Holds the growable tables of the generator's gate model and vectors, and the operations on the
// values stored in them. A run calls atSetupTables first, since the creation routines index and
// grow what it allocated, and atFreeTables last. Nets and gates have to exist before atNewPort
// links a port into one list of each. Records refer to each other by index and not by address, so
// links survive when a full table moves. The value operations share one row table, which gives
// each value's character, negation, fault-free form and database codes.
atNetRec *atNets = nullptr;
atPortRec *atPorts = nullptr;
atGateRec *atGates = nullptr;
atVectRec *atVects = nullptr;
atScanRec *atScans = nullptr;
atAssRec *atAsses = nullptr;
atCellRec *atCells = nullptr;
uint16_t *atDbNets = nullptr;
uint32_t atNumNets = 0, atNumPorts = 0, atNumGates = 0, atNumVects = 0, atNumAsses = 0;
uint32_t atNumCells = 0, atNumDbNets = 0;

uint32_t atScanBits = 0;
// atSetupTables and atFreeTables do not reset the ids kept from here on, and such an id has
// meaning only for the tables of the run that stored it.
uint16_t atVccNetId = AT_NONE16;
uint16_t atGndNetId = AT_NONE16;
uint32_t atVccGate = AT_NONE32;
uint32_t atGndGate = AT_NONE32;
int32_t atDebug = 0;
// With all bits set this matches no existing port, so atPortValue then reads the net's value for
// every port.
uint32_t atFaultPort = AT_NONE32;
uint32_t atFaultValue = AT_D;
uint16_t atChainHead = AT_NONE16;
uint16_t atChainTail = AT_NONE16;
uint16_t atFailures = 0;
uint16_t atAbortPoll = 0;
bool atLargePackage = false;
bool atTablesSet = false;

// Records allocated per table, as opposed to the counts of records in use. The scan table has no
// capacity of its own; it follows atVectCap times atScanBits.
static uint32_t atNetCap, atPortCap, atGateCap, atVectCap, atAssCap;

/* A table of count records, zero-filled; the error message when none can be had. */
template <class T>
static T *atAlloc(uint32_t count, const char *message)
{
    // At least one record is requested even for a count of 0, so an empty design still gets a
    // table and null is read as failure only.
    T *table = (T *)utCalloc(count ? count : 1, sizeof(T), UT_HERE);
    if (!table) utError("%s", message);
    return table;
}

/* A full table grows by half its capacity, at least by one record. */
template <class T>
static void atGrow(T *&table, uint32_t &capacity, uint32_t count, const char *message)
{
    // Growing may move the table, so a pointer or reference to a record taken before a creation
    // call must not be used after it; ids stay valid.
    if (count < capacity) return;
    uint32_t grown = capacity + capacity / 2;
    // Half of a very small capacity rounds down to nothing: capacity 1 with count 1 gives 1 + 0 =
    // 1, which is raised to 2. Capacity 200 grows to 300.
    if (grown <= count) grown = count + 1;
    T *bigger = (T *)utRealloc(table, grown, (uint16_t)sizeof(T), UT_HERE);
    if (!bigger) utError("%s", message);
    table = bigger;
    capacity = grown;
}

template <class T>
static void atRelease(T *&table, const char *message)
{
    if (!table) return;
    if (!utFree(table, UT_HERE)) utExit("%s", message);
    // The null makes a second release do nothing, which lets atSetupTables call atFreeTables
    // unconditionally.
    table = nullptr;
}

void atSetupTables(uint32_t scanBits)
{
    atFreeTables();
    atTablesSet = true;
    atScanBits = scanBits;
    atNumNets = atNumPorts = atNumGates = atNumVects = atNumAsses = 0;

    atNumCells = dbMainBlock.CellUsed;
    atCells = atAlloc<atCellRec>(atNumCells, "AT0100: out of memory");
    // The zero fill is not enough here, because 0 is a valid gate id; an empty gate list needs all
    // bits set.
    for (uint16_t cell = dbMainBlock.CellFirst; cell != db0Cell; cell = dbnCell_(cell))
        atCells[cell] = atCellRec{AT_NONE32, 0, 0};
    // The port, net, gate, vector and assertion capacities are only starting sizes, as the
    // creation routines enlarge them. The cell and database-net tables keep the size given here.
    atPortCap = dbMainBlock.PortUsed / 2;
    atPorts = atAlloc<atPortRec>(atPortCap, "AT0101: out of memory");
    atNetCap = 2 * dbMainBlock.NetAllocated;
    atNets = atAlloc<atNetRec>(atNetCap, "AT0102: out of memory");
    atGateCap = dbMainBlock.GateUsed + 42;
    atGates = atAlloc<atGateRec>(atGateCap, "AT0103: out of memory");
    atVectCap = 200;
    atVects = atAlloc<atVectRec>(atVectCap, "AT0105: out of memory");
    atScans = atAlloc<atScanRec>(atVectCap * atScanBits, "AT0104: out of memory");
    atAssCap = (uint16_t)atPortCap;
    atAsses = atAlloc<atAssRec>(atAssCap, "AT0106: out of memory");
    atNumDbNets = dbMainBlock.NetAllocated;
    atDbNets = atAlloc<uint16_t>(atNumDbNets, "AT0107: out of memory");
    // Generator net 0 exists too, so "no generator net yet" has to be written explicitly.
    for (uint32_t net = dbMainBlock.NetFirst; net != db0Net; net = dbnNet_(net)) atDbNets[net] = AT_NONE16;
}

void atFreeTables(void)
{
    atRelease(atNets, "atFreeNets");
    atRelease(atPorts, "atFreePorts");
    atRelease(atGates, "atFreeGates");
    atRelease(atVects, "atFreeVects");
    atRelease(atScans, "atFreeScans");
    atRelease(atAsses, "atFreeAsses");
    atRelease(atCells, "atFreeCells");
    atRelease(atDbNets, "atFreeDbNets");
    atNumNets = atNumPorts = atNumGates = atNumVects = atNumAsses = 0;
    atNumCells = atNumDbNets = 0;
    atTablesSet = false;
}

uint16_t atNewNet(void)
{
    atGrow(atNets, atNetCap, atNumNets, "AT0109: out of memory");
    uint16_t net = (uint16_t)atNumNets++;
    atNets[net] = atNetRec{AT_NONE32, AT_NONE32, AT_X, AT_NONE32, 0, 0};
    return net;
}

uint16_t atNewVect(void)
{
    uint32_t cap = atVectCap;
    atGrow(atVects, atVectCap, atNumVects, "AT0110: out of memory");
    // Scans lie in rows of atScanBits per vector, so added vectors only append rows and existing
    // scan ids keep their place. With 10 scan bits, growing from 200 to 300 vectors takes the
    // table from 2000 to 3000 scans.
    if (atVectCap != cap) {
        uint32_t scans = atVectCap * atScanBits;
        atScanRec *bigger = (atScanRec *)utRealloc(atScans, scans > 0 ? scans : 1, (uint16_t)sizeof(atScanRec), UT_HERE);
        if (!bigger) utError("AT0113: out of memory");
        atScans = bigger;
    }
    uint16_t vect = (uint16_t)atNumVects++;
    atVects[vect] = atVectRec{AT_NONE32, AT_NONE32, AT_NONE32, 0, 0, 0};
    // The row is written in full every time, since the slot may still hold the scans of a vector
    // that atdVect removed.
    for (uint32_t b = 0; b < atScanBits; b++) atScans[atVectScan(vect, b)] = atScanRec{AT_X, AT_X, AT_NONE32, AT_NONE32};
    return vect;
}

uint32_t atNewGate(uint16_t cell, uint32_t type)
{
    atGrow(atGates, atGateCap, atNumGates, "AT0111: out of memory");
    uint32_t gate = atNumGates++;
    atGates[gate] = atGateRec{AT_NONE32, AT_NONE32, cell, AT_NONE32, type, 0};
    // A gate without a cell, or with one beyond the table, joins no cell list and keeps nCellGate
    // at none.
    if (cell != AT_NONE16 && cell < atNumCells) {
        atGates[gate].nCellGate = atCells[cell].fGate;
        atCells[cell].fGate = gate;
    }
    return gate;
}

uint32_t atNewPort(uint16_t net, uint32_t gate, uint32_t dbPort, uint32_t type, bool faultSite, bool enablePath)
{
    atGrow(atPorts, atPortCap, atNumPorts, "AT0108: out of memory");
    uint32_t port = atNumPorts++;
    // The reference is taken after atGrow, which may have moved the table.
    atPortRec &p = atPorts[port];
    p = atPortRec{AT_NONE32, AT_NONE32, gate, dbPort, AT_NONE16, AT_NONE16, AT_NONE32, AT_NONE32, net, type, 0};
    if (faultSite) p.Flags |= AT_PORT_FAULT_SITE;
    if (enablePath) p.Flags |= AT_PORT_ENABLE_PATH;
    if (atPortIsOutputSide(type)) {
        // Insertion at the front means lists run from newest to oldest, so atFindGatePort returns
        // the port of a type that was created last.
        p.nNetPort = atNets[net].fDriver;
        atNets[net].fDriver = port;
        p.nGatePort = atGates[gate].fOutput;
        atGates[gate].fOutput = port;
    } else {
        p.nNetPort = atNets[net].fFanout;
        atNets[net].fFanout = port;
        p.nGatePort = atGates[gate].fInput;
        atGates[gate].fInput = port;
    }
    return port;
}

uint16_t atNewAss(void)
{
    atGrow(atAsses, atAssCap, atNumAsses, "AT0112: out of memory");
    return (uint16_t)atNumAsses++;
}

uint32_t atFindGatePort(uint32_t gate, uint32_t type)
{
    for (uint32_t p = atGates[gate].fInput; attPortExists(p); p = atPorts[p].nGatePort)
        if (atPorts[p].Type == type) return p;
    for (uint32_t p = atGates[gate].fOutput; attPortExists(p); p = atPorts[p].nGatePort)
        if (atPorts[p].Type == type) return p;
    return AT_NONE32;
}

void atdVect(uint16_t vect)
{
    // Vector ids are positions, so removing from the middle would leave a gap. With no vectors
    // left nothing passes, as the sum is at least 1.
    if ((uint32_t)vect + 1 != atNumVects) utExit("atdVect: Vector not last");
    // Only the count drops; the slot is reused by the next atNewVect.
    atNumVects--;
}

/* ------------------------------------------------------------------ */
/* Values                                                              */
/* ------------------------------------------------------------------ */

/*
** One row per value: its character, its negation, its fault-free value and
** its chip-database codes on the input and output side (-1 where the side
** has none).
*/
struct atValueRow {
    uint32_t value;
    char character;
    uint32_t negated;
    uint32_t faultFree;
    int dbIn;
    int dbOut;
};
static const atValueRow atValueRows[] = {
    {AT_X, 'X', AT_X, AT_X, 0, 0},
    {AT_ONE, '1', AT_ZERO, AT_ONE, 2, 3},
    {AT_ZERO, '0', AT_ONE, AT_ZERO, 1, 4},
    {AT_C, 'C', AT_N, AT_C, 5, -1},
    {AT_N, 'N', AT_C, AT_N, 6, -1},
    {AT_D, 'D', AT_DBAR, AT_ONE, -1, -1},
    {AT_DBAR, 'd', AT_D, AT_ZERO, -1, -1},
};

static const atValueRow *atValueRowOf(uint32_t value)
{
    for (const atValueRow &row : atValueRows)
        if (row.value == value) return &row;
    return nullptr;
}

char getValueChar(uint32_t value)
{
    // 0 is what a bitwise AND of two clashing values leaves, for example one (1) AND zero (2), and
    // it has no row in the table.
    if (value == 0) return '?';
    const atValueRow *row = atValueRowOf(value);
    if (!row) utExit("getValueChar: unknown value");
    return row->character;
}

uint32_t negate(uint32_t value)
{
    const atValueRow *row = atValueRowOf(value);
    if (!row) utExit("negate: unknown value %u", value);
    return row->negated;
}

uint32_t convertVectValue(uint32_t value)
{
    const atValueRow *row = atValueRowOf(value);
    if (!row) utExit("convertVectValue: unknown value %u", value);
    return row->faultFree;
}

uint32_t atCheckConvertVectValue(uint32_t value)
{
    return value == 0 ? 0 : convertVectValue(value);
}

uint32_t andValue(uint32_t a, uint32_t b)
{
    // Zero is tested first so that it wins even over an unassigned X. Unequal pairs without a one
    // or zero, such as C with N or D with D-bar, fall through to X.
    if (a == AT_ZERO || b == AT_ZERO) return AT_ZERO;
    if (a == AT_ONE) return b;
    if (b == AT_ONE || a == b) return a;
    return AT_X;
}

uint16_t transValue(uint32_t value, bool inputSide)
{
    const atValueRow *row = atValueRowOf(value);
    int code = row ? (inputSide ? row->dbIn : row->dbOut) : -1;
    // D and D-bar have no code on either side, so they must go through convertVectValue first: D
    // becomes one, which is code 2 as input and 3 as output. C and N are accepted on the input
    // side only.
    if (code < 0) {
        if (inputSide) utExit("transValue in: unknown value %u", value);
        utExit("transValue out: unknown value %u", value);
    }
    return (uint16_t)code;
}

uint32_t transDbValue(uint16_t dbValue, bool inputSide)
{
    // A database code is never negative, so it cannot match the -1 of a missing code. The side
    // matters: 1 is zero as input but unknown as output, where zero is 4.
    for (const atValueRow &row : atValueRows)
        if ((inputSide ? row.dbIn : row.dbOut) == (int)dbValue) return row.value;
    if (inputSide) utExit("transDbValue in: unknown value %u", (unsigned)dbValue);
    utExit("transDbValue out: unknown value %u", (unsigned)dbValue);
}

/* ------------------------------------------------------------------ */
/* Names                                                               */
/* ------------------------------------------------------------------ */

static const char *const atPortNames[] = {"INPUT", "CLOCK", "RESET", "BIDIR", "EN", "OUT"};
// Both name tables are indexed by the type number, so their order must follow the enums in
// atrecords.h, and a new type needs its name at the same position.
static const char *const atGateNames[] = {"bipad", "inpad", "flip-flop", "and", "inverter", "vcc", "gnd"};

const char *atgPortName(uint32_t port)
{
    uint32_t type = atPorts[port].Type;
    if (type >= sizeof atPortNames / sizeof atPortNames[0]) utExit("atgPortName: unknown port type %u", type);
    return atPortNames[type];
}

const char *atgGateName(uint32_t gate)
{
    uint32_t type = atGates[gate].Type;
    if (type >= sizeof atGateNames / sizeof atGateNames[0]) utExit("atgGateName: unknown gate type %u", type);
    return atGateNames[type];
}
