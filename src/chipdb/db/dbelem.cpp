/*
** dbelem.cpp -- element names and small device-geometry queries of the chip
** database.
*/
#include "db/dbelem.h"

#include <cstring>

#include "db/dbbuild.h"
#include "db/dbindex.h"
#include "db/dbmports.h"
#include "db/dbnames.h"
#include "db/dbpredicates.h"
#include "db/dbquery.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "db/dboptions.h"
#include "dd/ddrutil.h"

/* Check trails carry their delays in the setup fields. */
#define TRAIL_UNATE_CHECK 3

// Answers small questions about chip database records from their names, list links and the current
// part's dimensions, and makes a few edits: netlist-port delays, bundle order, scan ports and the
// pins of IO cells. The walks end at a class's db0 value, and input with no valid answer mostly
// ends the program through utExit. The core column of a RAM cell depends on the word-offset
// tables, whose choice depends on the family type. A package change runs the pin assignment for
// the new package, stores it in the design only on success, and otherwise runs the assignment
// again for the old one.
static const char *mportName(uint16_t mport)
{
    return dbSymText(dbgMportNameSym(mport));
}

/* ------------------------------------------------------------------ */
/* Name and code queries                                               */
/* ------------------------------------------------------------------ */

uint16_t dbgMportFragment(uint16_t mport)
{
    const char *name = mportName(mport);
    switch (name[0]) {
    // The second letter splits the A names: "A3" and "AZ" give 1 and "ASY" gives 0x200. A name
    // such as "A7" matches neither test and leaves the switch for the exit below.
    case 'A':
        if ((name[1] >= '1' && name[1] <= '6') || name[1] == 'Z') return 1;
        if (name[1] == 'S') {
            utAssertTrue('Y' == name[2]);
            return 0x200;
        }
        break;
    case 'B':
    case 'C':
    case 'D':
    case 'E':
    case 'N':
    case 'O':
        return 4;
    case 'F':
        return 2;
    case 'Q':
        return 8;
    case 'M':
    case 'R':
    case 'W':
        return 0x200;
    default:
        break;
    }
    utExit("dbgMportFragment");
}

uint8_t dbgMportElement(uint16_t mport)
{
    // Only direction 2 passes, so a bidirectional port gives 0 too. An output whose name starts
    // with A also gives 0, so callers that must tell the two apart need the direction as well.
    if (dbgMportDirection(mport) != 2) return 0;
    switch (mportName(mport)[0]) {
    case 'A': return 0;
    case 'F': return 1;
    case 'N': return 2;
    case 'O': return 3;
    case 'Q': return 4;
    default: break;
    }
    utExit("dbgMportElement");
}

bool dbtMgateIsFlipFlop(uint16_t mgate)
{
    // The master ports suggested for the gate type's terminals decide, not its name. One register
    // output on any terminal is enough, and a suggestion without a master port is passed over.
    for (uint16_t mterm = dbfMgateMterm(mgate); mterm != db0Mterm; mterm = dbnMgateMterm(mterm))
        for (uint16_t sugg = dbfMtermSugg(mterm); sugg != db0Sugg; sugg = dbnMtermSugg(sugg)) {
            uint16_t mport = dboMportSugg(sugg);
            if (mport == db0Mport) continue;
            uint32_t type = dbgMportType(mport);
            if (type == DB_MPORT_LOGIC_QZ || type == DB_MPORT_LOGIC_Q2Z) return true;
        }
    return false;
}

uint32_t dbgTermDirection(uint32_t term)
{
    uint16_t mterm = dboMtermTerm(term);
    // A terminal with no master terminal has no suggestions to look at and counts as an input.
    if (mterm == db0Mterm) return 1;
    for (uint16_t sugg = dbfMtermSugg(mterm); sugg != db0Sugg; sugg = dbnMtermSugg(sugg)) {
        uint16_t mport = dboMportSugg(sugg);
        if (mport == db0Mport) continue;
        uint32_t dir = dbgMportDirection(mport);
        // List order decides: if a bidirectional port is suggested before an output, the result is
        // 3 and the output is never looked at.
        if (dir == 2 || dir == 3) return dir;
    }
    return 1;
}

/* Whether the net is the current design's VCC or GND net. */
static bool isDesignSupplyNet(uint32_t net)
{
    // The none test comes first so that an untied terminal is never compared with the design's
    // supply nets; a supply net that is itself none would otherwise match it.
    if (net == db0Net || !dbtDesignExists(dbDesign)) return false;
    return net == dbgDesignNetVcc(dbDesign) || net == dbgDesignNetGnd(dbDesign);
}

const char *dbgTermName(uint32_t term)
{
    static char buffer[DB_NAME_BUFFER_SIZE];
    uint16_t gate = dboGateTerm(term);
    uint16_t mterm = dboMtermTerm(term);
    const char *gateName = gate == db0Gate ? "" : dbSymText(dbgGateNameSym(gate));
    const char *termName = "";
    if (mterm != db0Mterm) {
        // The tied net is looked up first because it may replace the terminal's own name. Gate
        // "U1" with terminal "A" gives "U1-A"; a terminal without a gate gives "-A".
        uint32_t tied = dboUNetMterm(mterm);
        termName = isDesignSupplyNet(tied) ? dbSymText(dbgNetNameSym(tied)) : dbSymText(dbgMtermNameSym(mterm));
    }
    utSnprintf(buffer, sizeof buffer, "%s-%s", gateName, termName);
    return buffer;
}

const char *dbgPinName(uint16_t pin)
{
    static char buffer[DB_NAME_BUFFER_SIZE];
    if (pin == db0Pin) return "N/C";
    const char *name = dbSymText(dbgPinNameSym(pin));
    // Without a design the package stays none and counts as not grid, so the prefix is cut from
    // the name. "P_12" then becomes "12", and a one-character name becomes empty instead of being
    // read past its end.
    uint16_t pack = dbtDesignExists(dbDesign) ? dbgDesignPack(dbDesign) : db0Pack;
    bool grid = pack != db0Pack && dbgPackIsGrid(pack);
    /* pin names of the other packages carry a two-letter prefix ("P_12") */
    if (!grid) name = strlen(name) < 2 ? "" : name + 2;
    utSnprintf(buffer, sizeof buffer, "%s", name);
    return buffer;
}

/* Copies a String record's text into the area (cut at its size). */
static void copyStringText(uint32_t str, char *area, size_t size)
{
    // The area is terminated before the early return, so a missing string leaves an empty text for
    // the caller to format.
    area[0] = '\0';
    if (str == db0String || !dbtStringExists(str)) return;
    uint32_t count = dbgStringsVal_(str);
    size_t n = 0;
    // Testing n + 1 keeps one byte for the terminator: an area of 512 takes at most 511
    // characters. A zero character inside the stored count ends the copy early.
    while (n + 1 < size && n < count) {
        char c = dbgStringVal(str, (uint32_t)n);
        if (c == '\0') break;
        area[n++] = c;
    }
    area[n] = '\0';
}

const char *dbgNLPortName(uint32_t nlport)
{
    static char buffer[DB_NAME_BUFFER_SIZE];
    char instName[DB_NAME_BUFFER_SIZE];
    uint32_t inst = dboNLInstNLPort(nlport);
    copyStringText(inst == db0NLInst ? db0String : dbgNLInstNameStr(inst), instName, sizeof instName);
    char separator[DB_NAME_BUFFER_SIZE];
    utSnprintf(separator, sizeof separator, "%s", dbqOptStringVal(DB_TOOL_FRAGMENT_NETLISTER, "Separator"));
    uint16_t mnlport = dboMNLPortNLPort(nlport);
    const char *portName = mnlport == db0MNLPort ? "" : dbSymText(dbgMNLPortNameSym(mnlport));
    // The separator is written even when the instance or the master port is missing: with "/" as
    // separator, port "A" without an instance gives "/A".
    utSnprintf(buffer, sizeof buffer, "%s%s%s", instName, separator, portName);
    return buffer;
}

const char *dbgSignalNetName(uint32_t signal)
{
    // Only the first net on the signal's list is consulted; a signal without a net gives an empty
    // text, not a null pointer.
    uint32_t net = dbfSignalNet(signal);
    return net == db0Net ? "" : dbSymText(dbgNetNameSym(net));
}

bool dbtWireTypeIsSupply(uint32_t wireType)
{
    if (wireType >= 16 && wireType <= 19) return true;
    if (wireType <= 45) return false;
    utExit("Unknown wire type");
}

/* ------------------------------------------------------------------ */
/* Walks                                                               */
/* ------------------------------------------------------------------ */

uint32_t dbfRouteLink(uint32_t route)
{
    uint32_t first = dbfRouteChild1Link(route);
    // On family type 7 the first field heads the whole mixed list, so none there means no links at
    // all. On the other families an empty first list still leaves the second to try.
    if (dbgCurrentFamilyType() == 7 || first != db0Link) return first;
    return dbfRouteChild2Link(route);
}

uint32_t dbnRouteLink(uint32_t route, uint32_t link)
{
    // No walk state is kept between calls: the link's first parent tells which of its two next
    // fields belongs to this route. The caller must therefore pass the same route throughout the
    // walk.
    bool parent1 = dboParent1RouteChild1Link(link) == route;
    if (dbgCurrentFamilyType() == 7) return parent1 ? dbnRouteChild1Link(link) : dbnRouteChild2Link(link);
    if (!parent1) return dbnRouteChild2Link(link);
    uint32_t next = dbnRouteChild1Link(link);
    // The end of the first list leads to the head of the second. If that is none as well, the walk
    // is over.
    return next != db0Link ? next : dbfRouteChild2Link(route);
}

uint16_t dbfUsedGate(void)
{
    uint16_t gate = dbMainBlock.GateFirst;
    while (gate != db0Gate && !dbgGateUsed(gate)) gate = dbnGate_(gate);
    return gate;
}

uint16_t dbnUsedGate(uint16_t gate)
{
    // Steps on before testing, so the gate passed in is never returned again.
    gate = dbnGate_(gate);
    while (gate != db0Gate && !dbgGateUsed(gate)) gate = dbnGate_(gate);
    return gate;
}

/* ------------------------------------------------------------------ */
/* Scan chain                                                          */
/* ------------------------------------------------------------------ */

uint16_t dbgPortScanIndex(uint32_t port)
{
    uint16_t mport = dboMportPort(port);
    if (mport == db0Mport) return 0xFFFFu;
    uint16_t cell = dboCellPort(port);
    switch (dbgMportType(mport)) {
    case DB_MPORT_LOGIC_QZ:
    case DB_MPORT_CLOCKB_IP:
    case DB_MPORT_BIDIR_IP:
    case DB_MPORT_INPUT_IP:
    case DB_MPORT_CLOCK_IP:
        return cell;
    case DB_MPORT_BIDIR_IQ:
    case DB_MPORT_INPUT_IQ:
    case DB_MPORT_CLOCK_IQ: {
        /* the IO registers follow every cell's own position */
        uint16_t logicCells = (uint16_t)(dbgCurrentPartValue(dbgPartNumLRow) * dbgCurrentPartValue(dbgPartNumLCol));
        // The part's logic cell count is taken off the id and the rest placed after the cell
        // count. With 10 x 10 logic cells, a cell count of 141 and cell 105, the position is 141 +
        // 105 - 100 = 146.
        return (uint16_t)(dbMainBlock.CellUsed + cell - logicCells);
    }
    default:
        return 0xFFFFu;
    }
}

uint32_t dbgNumScanBits(void)
{
    uint32_t bits = dbMainBlock.CellUsed;
    uint32_t family = dbgCurrentFamilyType();
    // The extra bits match the positions dbgPortScanIndex gives to IQ ports, which start beyond
    // the cell count.
    if (family >= 2 && family <= 6) bits += dbgCurrentPartValue(dbgPartNumICell);
    return bits;
}

void dbAttachScanPorts(void)
{
    for (uint32_t port = dbMainBlock.PortFirst; port != db0Port; port = dbnPort_(port)) {
        uint16_t pos = dbgPortScanIndex(port);
        // 65535 means the port is not on the chain. Testing it here saves the walk over the
        // vectors for such ports.
        if (pos == 0xFFFFu) continue;
        for (uint16_t vect = dbMainBlock.VectFirst; vect != db0Vect; vect = dbnVect_(vect)) {
            /* a vector made before the chain grew has no record there */
            if (pos >= dbgVectsScan_(vect)) continue;
            uint32_t scan = dbxVectScan(vect, pos);
            if (scan != db0Scan) dbsScanoPort(scan, port);
        }
    }
}

/* ------------------------------------------------------------------ */
/* Netlist-port delays                                                 */
/* ------------------------------------------------------------------ */

static uint32_t nlportDelay(uint32_t nlport)
{
    // The record is made on first use. All six values are set to 0 before it is linked to the
    // port, so a setter that writes one value leaves the other five readable as 0.
    uint32_t delay = dbfNLPortDelay(nlport);
    if (delay != db0Delay) return delay;
    delay = dbcDelay();
    dbsDelayFRCellDelay(delay, 0.0f);
    dbsDelayRFCellDelay(delay, 0.0f);
    dbsDelayRRCellDelay(delay, 0.0f);
    dbsDelayFFCellDelay(delay, 0.0f);
    dbsDelayFallNetDelay(delay, 0.0f);
    dbsDelayRiseNetDelay(delay, 0.0f);
    dbiNLPortDelay(nlport, delay);
    return delay;
}

// This setter and the five below go through nlportDelay, so they may be called in any order and
// any number of times: the first call makes the record, later ones change their own value in it.
void dbSetNLPortFRCellDelay(uint32_t nlport, float value) { dbsDelayFRCellDelay(nlportDelay(nlport), value); }
void dbSetNLPortRFCellDelay(uint32_t nlport, float value) { dbsDelayRFCellDelay(nlportDelay(nlport), value); }
void dbSetNLPortRRCellDelay(uint32_t nlport, float value) { dbsDelayRRCellDelay(nlportDelay(nlport), value); }
void dbSetNLPortFFCellDelay(uint32_t nlport, float value) { dbsDelayFFCellDelay(nlportDelay(nlport), value); }
void dbSetNLPortFallNetDelay(uint32_t nlport, float value) { dbsDelayFallNetDelay(nlportDelay(nlport), value); }
void dbSetNLPortRiseNetDelay(uint32_t nlport, float value) { dbsDelayRiseNetDelay(nlportDelay(nlport), value); }

/* ------------------------------------------------------------------ */
/* Port offsets                                                        */
/* ------------------------------------------------------------------ */

/* A run of master-port types and the word offset of its ports. */
struct OffsetRun {
    // Both ends belong to the run, so a single type is written with first equal to last, as in
    // {315, 315, 1}.
    uint16_t first, last;
    uint8_t offset;
};

/*
** RAM ports: RD0-RD17 249-266, WD0-WD17 267-284, RA0-RA9 285-294, WA0-WA9
** 295-304, RCLK 305, WCLK 306, RE 307, WE 308, MODE0 309, MODE1 310,
** HWRCENB 311, HWWCENB 312, HWRCLK 313, HWWCLK 314, ASYNCRD 315.
*/
static const OffsetRun ramRunsFamily1[] = {
    {249, 253, 0}, {267, 271, 0}, {290, 294, 0}, {311, 312, 0},
    {254, 257, 1}, {272, 275, 1}, {285, 289, 1}, {305, 306, 1}, {313, 315, 1},
    {258, 261, 2}, {276, 279, 2}, {295, 299, 2}, {309, 310, 2},
    {262, 266, 3}, {280, 284, 3}, {300, 304, 3}, {307, 308, 3},
};

/* The other families have no RA9, WA9 and none of the HW ports. */
static const OffsetRun ramRunsOther[] = {
    {249, 253, 0}, {267, 271, 0}, {290, 293, 0},
    {254, 257, 1}, {272, 275, 1}, {285, 289, 1}, {305, 306, 1}, {315, 315, 1},
    {258, 261, 2}, {276, 279, 2}, {295, 299, 2}, {309, 310, 2},
    {262, 266, 3}, {280, 284, 3}, {300, 303, 3}, {307, 308, 3},
};

/*
** Arithmetic-block ports: OUT0-OUT16 136-152, CIN 153, S1-S3 154-156,
** A0-A15 157-172, B0-B15 173-188, CLK 189, RESET 190, SIGN1 191, SIGN2 192.
*/
static const OffsetRun mulvaneRuns[] = {
    {136, 140, 0}, {157, 161, 0}, {173, 177, 0},
    {141, 144, 1}, {162, 165, 1}, {178, 181, 1}, {189, 189, 1}, {192, 192, 1},
    {145, 148, 2}, {166, 169, 2}, {182, 185, 2}, {190, 191, 2},
    {149, 156, 3}, {170, 172, 3}, {186, 188, 3},
};

// Taking the table by reference lets the compiler supply its length, so no end mark is needed. The
// runs of a table do not overlap, so their order does not affect the result: type 291 falls only
// in 290-294 and gives 0. A new run must keep that true.
template <size_t N>
static int findOffset(const OffsetRun (&runs)[N], uint16_t mport)
{
    if (mport == db0Mport) return -1;
    uint32_t type = dbgMportType(mport);
    for (const OffsetRun &run : runs)
        if (type >= run.first && type <= run.last) return run.offset;
    // -1 cannot be mistaken for an offset, as these are 0 to 3. The RAM queries turn it into a
    // program exit; the arithmetic-block query hands it to the caller.
    return -1;
}

uint16_t dbGetOrl1RamMportOffset(uint16_t mport)
{
    int offset = findOffset(ramRunsFamily1, mport);
    if (offset < 0) utExit("db: dbGetOrl1RamMportOffset: Port must be a RAM port.");
    return (uint16_t)offset;
}

uint16_t dbGetT4RamMportOffset(uint16_t mport)
{
    int offset = findOffset(ramRunsOther, mport);
    if (offset < 0) utExit("db: dbGetT4RamMportOffset: Port must be a RAM port.");
    return (uint16_t)offset;
}

uint16_t dbGetRamMportOffset(uint16_t mport)
{
    return dbgCurrentFamilyType() == 1 ? dbGetOrl1RamMportOffset(mport) : dbGetT4RamMportOffset(mport);
}

int16_t dbGetMulvaneMportOffset(uint16_t mport)
{
    return (int16_t)findOffset(mulvaneRuns, mport);
}

/* ------------------------------------------------------------------ */
/* Core row and column                                                 */
/* ------------------------------------------------------------------ */

/* A part without the cell kind's columns cannot place the cell. */
static uint16_t divisor(uint16_t count, const char *query)
{
    if (count == 0) utExit("db: %s: part has no columns for the cell", query);
    return count;
}

uint16_t dbGetCellCoreRow(uint16_t cell)
{
    uint16_t index = dbgCellIndex(cell);
    uint16_t topRamRows = dbgCurrentPartValue(dbgPartNumTopRRow);
    switch (dbqCellMcellType(cell)) {
    case DB_MCELL_LOGIC:
        // The index counts from 0 along the rows. With 2 RAM rows on top and 10 logic columns,
        // index 23 gives 2 + 23 / 10 + 1 = row 5.
        return (uint16_t)(topRamRows + index / divisor(dbgCurrentPartValue(dbgPartNumLCol), "dbGetCellCoreRow") + 1);
    case DB_MCELL_RAM: {
        // First the row among RAM rows alone, then shifted past the logic rows if it lies below
        // them. With 4 RAM columns, 2 top rows and 20 logic rows, index 9 gives r = 3, which
        // exceeds 2, so the core row is 23.
        uint16_t r = (uint16_t)(index / divisor(dbgCurrentPartValue(dbgPartNumRCol), "dbGetCellCoreRow") + 1);
        return r <= topRamRows ? r : (uint16_t)(dbgCurrentPartValue(dbgPartNumLRow) + r);
    }
    default:
        utExit("db: dbGetCellCoreRow: Only logic and ram cells are in core");
    }
}

uint16_t dbGetCellCoreCol(uint16_t cell, uint16_t mport)
{
    uint16_t index = dbgCellIndex(cell);
    switch (dbqCellMcellType(cell)) {
    case DB_MCELL_LOGIC:
        // The master port plays no part for a logic cell, so any value may be passed for it here.
        return (uint16_t)(index % divisor(dbgCurrentPartValue(dbgPartNumLCol), "dbGetCellCoreCol") + 1);
    case DB_MCELL_RAM: {
        uint16_t ramCol = (uint16_t)(index % divisor(dbgCurrentPartValue(dbgPartNumRCol), "dbGetCellCoreCol"));
        // One RAM cell spans LogicPerRam columns, and the port's offset picks one of them. With 4
        // columns per RAM, ramCol 2 and offset 3 the result is 3 + 4 * 2 + 1 = 12. A port that is
        // not a RAM port ends the program inside the offset query.
        return (uint16_t)(dbGetRamMportOffset(mport) + dbgCurrentPartValue(dbgPartLogicPerRam) * ramCol + 1);
    }
    default:
        utExit("db: dbGetCellCoreCol: Only logic and ram cells are in core");
    }
}

/* ------------------------------------------------------------------ */
/* Others                                                              */
/* ------------------------------------------------------------------ */

bool dbtTrailHasNoDelay(uint32_t trail)
{
    // Both values must be negative: a delay of 0 counts as a delay, and so does a trail with only
    // one edge given.
    if (dbgTrailUnate(trail) == TRAIL_UNATE_CHECK) return dbgTrailSetupRise(trail) < 0 && dbgTrailSetupFall(trail) < 0;
    return dbgTrailRise(trail) < 0 && dbgTrailFall(trail) < 0;
}

bool dbtAnyPathConstrained(void)
{
    for (uint16_t path = dbMainBlock.PathFirst; path != db0Path; path = dbnPath_(path))
        if (dbgPathConstraint(path) > 0) return true;
    return false;
}

void dbSetBundOrder(uint32_t a, uint32_t b, int32_t direction)
{
    /* only the two chain fields change: the order is read along them */
    if (direction == -1) {
        // Both directions of the link are written together, so a walk forward and a walk backward
        // agree on this pair. With direction 1 the roles swap: for a = 3 and b = 5, 5 comes before
        // 3.
        dbBund_fPreBund[b] = a;
        dbBund_fPostBund[a] = b;
    } else if (direction == 1) {
        dbBund_fPreBund[a] = b;
        dbBund_fPostBund[b] = a;
    }
}

uint32_t dbNewString(const char *text)
{
    return dbBuildString(text);
}

/* ------------------------------------------------------------------ */
/* Package assignment                                                  */
/* ------------------------------------------------------------------ */

static bool cellIsIO(uint16_t cell)
{
    uint16_t mcell = dboMcellCell(cell);
    // A cell without a master counts as not IO, which also ends walkIOCells when it meets one.
    return mcell != db0Mcell && dbgMcellIsIO(mcell);
}

/*
** Walks the IO cells in pad order through dbIndexedICells, from pad 1 up to
** the part's NumICell, stopping at a cell whose master is not an IO cell.
** Empty slots (gaps in the pad numbers) are passed over; the walk never
** reads past the array's end (pads numbered after it was built are not in
** it).
*/
template <typename Visit>
static void walkIOCells(Visit visit)
{
    if (dbIndexedICells == nullptr) return;
    uint32_t last = dbgCurrentPartValue(dbgPartNumICell);
    // Cuts the range to the array's last index: 101 entries and a NumICell of 120 give pads 1 to
    // 100. Slot 0 is not visited.
    if (last >= dbNumIndexedICells) last = dbNumIndexedICells - 1;
    for (uint32_t pad = 1; pad <= last; pad++) {
        uint16_t cell = dbIndexedICells[pad];
        // Must come before the IO test: an empty slot would fail that test and end the walk at the
        // first gap.
        if (cell == db0Cell) continue;
        if (!cellIsIO(cell)) return;
        // A visitor returning false ends the walk early; the clearing pass returns true to reach
        // every IO cell.
        if (!visit(cell)) return;
    }
}

bool dbAssignPackPins(uint16_t pack)
{
    /* every pad loses its pin first, also when the package is then refused */
    walkIOCells([](uint16_t cell) {
        dbsCelloPin(cell, db0Pin);
        return true;
    });
    if (pack == db0Pack || !dbtPackExists(pack) || dbfPackPin(pack) == db0Pin)
        utError("DB0002: Invalid Package Type");
    for (uint16_t pin = dbfPackPin(pack); pin != db0Pin; pin = dbnPackPin(pin)) {
        // Bonding goes from pin to cell, so a pin without an IO cell is skipped and an IO cell
        // that no pin names keeps none.
        uint16_t cell = dbfPinICell(pin);
        if (cell != db0Cell && cellIsIO(cell)) dbsCelloPin(cell, pin);
    }
    bool ok = true;
    walkIOCells([&ok](uint16_t cell) {
        uint16_t gate = dbfCellGate(cell);
        // Only a cell that holds a gate needs a pin; unused IO cells may stay unbonded on a
        // smaller package.
        if (gate == db0Gate || dboPinICell(cell) != db0Pin) return true;
        char cellName[DB_NAME_BUFFER_SIZE];
        // The cell's name is copied before the gate's is fetched, so the message does not rely on
        // the first text outlasting a second dbSymText call.
        utSnprintf(cellName, sizeof cellName, "%s", dbSymText(dbgCellNameSym(cell)));
        utLogDebug("Failure: IO cell %s is connected to Gate %s but has no pin", cellName,
                   dbSymText(dbgGateNameSym(gate)));
        ok = false;
        // Stops at the first failing cell, so one message is logged however many cells lack a pin.
        return false;
    });
    return ok;
}

bool dbChangePack(uint16_t pack)
{
    utAssertTrue(dbtDesignExists(dbDesign));
    uint16_t old = dbgDesignPack(dbDesign);
    // The package already in use is accepted at once, without bonding its pins again.
    if (pack == old) return true;
    if (dbAssignPackPins(pack)) {
        // Stored only after the bonding succeeded, so a refused package never becomes the
        // design's.
        dbsDesignPack(dbDesign, pack);
        return true;
    }
    // The failed attempt has already replaced the pins, so the old package must be bonded again
    // before reporting false.
    if (dbAssignPackPins(old)) return false;
    utExit("dbChangePack");
}
