/*
** trclocks.cpp -- clock inputs of cells and the trace of clock nets back
** to their sources.
*/
#include "tr/trclocks.h"

#include "db/dbclasses.h"
#include "db/dblookup.h"
#include "db/dbmports.h"
#include "db/dbpredicates.h"
#include "db/dbquery.h"
#include "db/dbsym.h"
#include "dd/ddrutil.h"
#include "pa/paddr.h"
#include "pa/pamarks.h"
#include "pu/puwalk.h"

// Finds the clock net that feeds a cell, and from a net the source it comes from. A cell's clock
// input is chosen by cell type, then followed one driver back through clock pads and high-speed
// clock cells. If that does not end at a clock net, a recursive search goes back through the
// logic, using the path analyzer's visited marks, which must be cleared before it starts. None
// values are passed along instead of raising errors, except for a cell type that has no clock
// input.
static_assert(TR_NO_CELL == db0Cell, "the query's none is the chip database's");

#define TR_DIR_INPUT 1u  /* Mport.Direction of an input */
#define TR_DIR_OUTPUT 2u /* of an output */

// The common test for a usable net: it exists and is not a supply. The none check comes first so
// that the later queries see a real number.
bool trNetCounts(uint32_t net) { return net != db0Net && dbtNetExists(net) && !puIsSupply(net); }

// Compares the whole end type, so a net that combines the clock end with another end does not
// pass.
bool trIsClockNet(uint32_t net) { return trNetCounts(net) && dbgNetEndType(net) == TR_CLOCK_NET_END; }

// A supply net reports no driver, even if a port drives it.
uint16_t trNetDriverCell(uint32_t net)
{
    if (!trNetCounts(net)) return db0Cell;
    const uint32_t port = dbqNetDriverPort(net);
    return port == db0Port ? db0Cell : dboCellPort(port);
}

/* The net on the cell's port of the master-port type, or none. */
static uint32_t trCellNetOfType(uint16_t cell, uint32_t type)
{
    const uint32_t port = dbqCellPortOfType(cell, type);
    return port == db0Port ? db0Net : dboNetPort(port);
}

// A port without a master port gives 0, which is neither input nor output, so the walks below pass
// over it.
static uint32_t trPortDirection(uint32_t port)
{
    const uint16_t m = dboMportPort(port);
    return m == db0Mport ? 0 : dbgMportDirection(m);
}

static uint32_t trPortType(uint32_t port)
{
    const uint16_t m = dboMportPort(port);
    return m == db0Mport ? 0 : dbgMportType(m);
}

/* The net of the cell's first port in port order of the direction whose
   type is one of types (and whose net counts when counting); none else. */
template <size_t N>
static uint32_t trFirstPortNet(uint16_t cell, uint32_t direction, const uint32_t (&types)[N], bool counting)
{
    uint32_t steps = 0;
    // The step limit is the number of ports in use: a sound chain ends before it, and a chain
    // linked into a loop cannot hang the walk.
    for (uint32_t p = dbfCellPort(cell); p != db0Port && steps++ < dbMainBlock.PortUsed; p = dbnCellPort(p)) {
        if (trPortDirection(p) != direction) continue;
        const uint32_t type = trPortType(p);
        bool listed = false;
        for (uint32_t t : types) listed = listed || t == type;
        if (!listed) continue;
        const uint32_t net = dboNetPort(p);
        // With counting, a listed port on a supply or missing net is passed over and the next one
        // is tried. Without it the first listed port decides, and its net may be none.
        if (!counting || trNetCounts(net)) return net;
    }
    return db0Net;
}

/* The register clock inputs of an IO cell. */
static uint32_t trBidirClockNet(uint16_t cell)
{
    // The order of this list has no effect: the cell's port order decides which of the types is
    // found first.
    static const uint32_t types[] = {DB_MPORT_BIDIR_IQC, DB_MPORT_BIDIR_HWCLK, DB_MPORT_BIDIR_IC, DB_MPORT_INPUT_IC};
    return trFirstPortNet(cell, TR_DIR_INPUT, types, true);
}

static uint32_t trHsckClockNet(uint16_t cell, bool counting)
{
    static const uint32_t types[] = {TR_MPORT_HSCKMUX_IC, TR_MPORT_HSCK_IC};
    return trFirstPortNet(cell, TR_DIR_INPUT, types, counting);
}

static uint32_t trCellType(uint16_t cell) { return cell == db0Cell ? 0 : dbqCellMcellType(cell); }

// Apart from the IO cell, the result is not filtered and may be none or a supply net, so callers
// test it with trNetCounts. Cell types outside the list give none.
uint32_t trClockPadInputNet(uint16_t cell)
{
    switch (trCellType(cell)) {
    case DB_MCELL_BIDIR:
        return trBidirClockNet(cell);
    case DB_MCELL_CLOCK:
        return trCellNetOfType(cell, DB_MPORT_CLOCK_IP);
    case DB_MCELL_HSCK:
    case DB_MCELL_HSCKMUX:
        return trHsckClockNet(cell, false);
    case DB_MCELL_CLOCKB:
        return trCellNetOfType(cell, DB_MPORT_CLOCKB_IP);
    case DB_MCELL_HWCLOCK:
        return trCellNetOfType(cell, DB_MPORT_HWCLOCK_IP);
    default:
        return db0Net;
    }
}

// Does not check the cell type; a cell without the two listed input port types simply gives none.
uint32_t trHsckInputNet(uint16_t cell)
{
    if (cell == db0Cell) return db0Net;
    return trHsckClockNet(cell, false);
}

/* The net when it counts, else none. */
static uint32_t trCounting(uint32_t net) { return trNetCounts(net) ? net : db0Net; }

// Where a type has two possible clock ports, the first that counts wins: a logic cell uses QC
// before DCLK. Listed types may return none, but any other type without a counting pad input ends
// in utExit, so callers must pass only cells that can have a clock.
uint32_t trGetInputClockNetOfCell(uint16_t cell)
{
    switch (trCellType(cell)) {
    case DB_MCELL_LOGIC: {
        const uint32_t qc = trCellNetOfType(cell, DB_MPORT_LOGIC_QC);
        if (trNetCounts(qc)) return qc;
        return trCounting(trCellNetOfType(cell, DB_MPORT_LOGIC_DCLK));
    }
    case DB_MCELL_BIDIR:
        return trBidirClockNet(cell);
    case DB_MCELL_HSCK:
    case DB_MCELL_HSCKMUX:
        return trHsckClockNet(cell, true);
    case DB_MCELL_RAM:
        // A RAM has separate read and write clocks, so there is no single answer;
        // trRamClockSources returns the pair.
        return db0Net;
    case DB_MCELL_MULVANE:
        return trCounting(trCellNetOfType(cell, DB_MPORT_MULVANE_CLK));
    default:
        break;
    }
    const uint32_t net = trClockPadInputNet(cell);
    if (trNetCounts(net)) return net;
    utExit("trGetInputClockNetOfCell: illegal type for cell %s", cell == db0Cell ? "" : dbSymText(dbgCellNameSym(cell)));
}

// Goes back one driver, or two when the first is a high-speed clock cell. It prefers the pad's
// input net, then the input of the high-speed cell, then the given net itself. A net driven by a
// logic cell is thus returned unchanged, and one without a driver gives none.
uint32_t trClockSourceNet(uint32_t net)
{
    if (net == db0Net || !dbtNetExists(net)) return db0Net;
    const uint32_t driver = dbqNetDriverPort(net);
    uint16_t d = driver == db0Port ? db0Cell : dboCellPort(driver);
    if (d == db0Cell) return db0Net;
    uint32_t h = db0Net;
    const uint32_t type = trCellType(d);
    if (type == DB_MCELL_HSCK || type == DB_MCELL_HSCKMUX) {
        h = trHsckInputNet(d);
        const uint32_t hDriver = h == db0Net ? db0Port : dbqNetDriverPort(h);
        // From here d is the cell that drives the high-speed cell, so the pad lookup below sees
        // what lies before it.
        d = hDriver == db0Port ? db0Cell : dboCellPort(hDriver);
    }
    const uint32_t s = trClockPadInputNet(d);
    if (trNetCounts(s)) return s;
    if (trNetCounts(h)) return h;
    return net;
}

// Tries the cheap answers first: the direct input, then its source, and the search through logic
// only when neither is a clock net.
uint32_t trGetClockNetOfCell(uint16_t cell)
{
    uint32_t n = trGetInputClockNetOfCell(cell);
    if (trNetCounts(n) && dbgNetEndType(n) != TR_CLOCK_NET_END) n = trClockSourceNet(n);
    if (trIsClockNet(n)) return n;
    // Marks left from an earlier search would hide nets from this one. The clearing also wipes the
    // marks of any walk in progress, so do not call this from inside a loop that depends on them.
    paClearVisitedNets();
    return trFindClockNetThroughLogic(n);
}

bool trNetVisited(uint32_t net) { return (pagNetFlags(net) & PA_NET_VISITED) != 0; }

bool trNetCarriesClock(uint32_t net)
{
    const uint8_t mark = dbgNetClock(net);
    return mark == 1 || mark == 3;
}

// The first output on the net decides; a net with inputs only gives none.
uint16_t trNetDrivingBlock(uint32_t net)
{
    if (net == db0Net || !dbtNetExists(net)) return db0Block;
    uint32_t steps = 0;
    for (uint32_t b = dbfNetBort(net); b != db0Bort && steps++ < dbMainBlock.BortUsed; b = dbnNetBort(b)) {
        const uint16_t m = dboMportBort(b);
        if (m != db0Mport && dbgMportDirection(m) == TR_DIR_OUTPUT) return dboBlockBort(b);
    }
    return db0Block;
}

// Looks at the inputs of the block that drives the net. An input marked as a clock is resolved
// through its driver's pad; other inputs are searched in turn, but only when the block is a logic
// cell. A result that is not a clock net is kept while the remaining inputs are tried, so callers
// may receive a net that fails trIsClockNet.
uint32_t trFindClockNetThroughLogic(uint32_t net)
{
    if (net == db0Net || !dbtNetExists(net)) return db0Net;
    // Marked before its inputs are followed, so that feedback through registers or logic loops
    // cannot recurse forever.
    if (!trNetVisited(net)) paMarkNetVisited(net);
    const uint16_t block = trNetDrivingBlock(net);
    if (block == db0Block) return db0Net;
    const bool logic = trCellType(dboCellBlock(block)) == DB_MCELL_LOGIC;
    uint32_t result = db0Net;
    uint32_t steps = 0;
    for (uint32_t b = dbfBlockBort(block); b != db0Bort && steps++ < dbMainBlock.BortUsed; b = dbnBlockBort(b)) {
        const uint16_t m = dboMportBort(b);
        const uint32_t n = dboNetBort(b);
        if (m == db0Mport || dbgMportDirection(m) != TR_DIR_INPUT) continue;
        // A visited net is skipped, so logic shared by several inputs is searched once only.
        if (n == db0Net || !dbtNetExists(n) || trNetVisited(n)) continue;
        if (trNetCarriesClock(n)) {
            const uint32_t port = dbqNetDriverPort(n);
            result = trClockPadInputNet(port == db0Port ? db0Cell : dboCellPort(port));
            // A true clock net ends the search at once.
            if (result != db0Net && dbtNetExists(result) && dbgNetEndType(result) == TR_CLOCK_NET_END) return result;
        } else if (logic) {
            /* an input that leads to no clock keeps what an earlier input found */
            const uint32_t behind = trFindClockNetThroughLogic(n);
            if (behind != db0Net) result = behind;
        }
    }
    return result;
}

/* The source of the clock on the first port type whose net counts. */
static uint32_t trRamClockSource(uint16_t cell, uint32_t type, uint32_t hardType)
{
    uint32_t net = trCellNetOfType(cell, type);
    // The second port type is tried only when the first has no usable net.
    if (!trNetCounts(net)) net = trCellNetOfType(cell, hardType);
    return trNetCounts(net) ? trClockSourceNet(net) : db0Net;
}

void trRamClockSources(uint16_t cell, uint32_t *readSource, uint32_t *writeSource)
{
    *readSource = db0Net;
    *writeSource = db0Net;
    // Both results are already none here, so a cell of another type leaves the caller with defined
    // values.
    if (trCellType(cell) != DB_MCELL_RAM) return;
    *readSource = trRamClockSource(cell, DB_MPORT_RAM_RCLK, DB_MPORT_RAM_HWRCLK);
    *writeSource = trRamClockSource(cell, DB_MPORT_RAM_WCLK, DB_MPORT_RAM_HWWCLK);
}

// For a CLOCK cell only usable nets are returned; the other types return the net of their port
// unchecked, so it may be none or a supply.
uint32_t trClockCellInputNet(uint16_t cell)
{
    switch (trCellType(cell)) {
    case DB_MCELL_BIDIR:
        return trCellNetOfType(cell, DB_MPORT_BIDIR_IZ);
    case DB_MCELL_CLOCKB:
        return trCellNetOfType(cell, DB_MPORT_CLOCKB_IC);
    case DB_MCELL_HWCLOCK:
        return trCellNetOfType(cell, DB_MPORT_HWCLOCK_IC);
    case DB_MCELL_CLOCK: {
        uint32_t steps = 0;
        for (uint32_t p = dbfCellPort(cell); p != db0Port && steps++ < dbMainBlock.PortUsed; p = dbnCellPort(p)) {
            const uint32_t type = trPortType(p);
            // An IC port is accepted only as an output, whereas an IZ port is accepted in either
            // direction.
            const bool icOut = type == DB_MPORT_CLOCK_IC && trPortDirection(p) == TR_DIR_OUTPUT;
            if ((icOut || type == TR_MPORT_CLOCK_IZ) && trNetCounts(dboNetPort(p))) return dboNetPort(p);
        }
        return db0Net;
    }
    default:
        return db0Net;
    }
}

// The cell type is not checked: a cell without these ports gives none for both.
void trPllClockNets(uint16_t cell, uint32_t *first, uint32_t *second)
{
    *first = db0Net;
    *second = db0Net;
    if (cell == db0Cell) return;
    *first = trCounting(trCellNetOfType(cell, DB_MPORT_PLL2_PLLCK));
    *second = trCounting(trCellNetOfType(cell, DB_MPORT_PLL2_PLLCK2));
}

// Prefers the cell whose pad pin is on the net, whatever its direction, and falls back to the cell
// that drives the net.
uint16_t trClockPinCell(uint32_t net)
{
    if (net == db0Net || !dbtNetExists(net)) return db0Cell;
    static const uint32_t pins[] = {DB_MPORT_CLOCK_IP, DB_MPORT_HWCLOCK_IP, DB_MPORT_PLLINPAD_IP, DB_MPORT_BIDIR_IP,
                                    DB_MPORT_CLOCKB_IP};
    uint32_t steps = 0;
    for (uint32_t p = dbfNetPort(net); p != db0Port && steps++ < dbMainBlock.PortUsed; p = dbnNetPort(p)) {
        const uint32_t type = trPortType(p);
        for (uint32_t pin : pins)
            if (type == pin) return dboCellPort(p);
    }
    const uint32_t driver = dbqNetDriverPort(net);
    return driver == db0Port ? db0Cell : dboCellPort(driver);
}

uint32_t trHsckOutputNet(uint32_t net)
{
    if (net == db0Net || !dbtNetExists(net)) return db0Net;
    uint32_t steps = 0;
    for (uint32_t p = dbfNetPort(net); p != db0Port && steps++ < dbMainBlock.PortUsed; p = dbnNetPort(p)) {
        const uint16_t cell = dboCellPort(p);
        const uint32_t type = trCellType(cell);
        if ((type != DB_MCELL_HSCK && type != DB_MCELL_HSCKMUX) || trPortDirection(p) != TR_DIR_INPUT) continue;
        uint32_t inner = 0;
        // Outputs without a net are passed over, unlike in a walk that stops at the first output.
        for (uint32_t q = dbfCellPort(cell); q != db0Port && inner++ < dbMainBlock.PortUsed; q = dbnCellPort(q))
            if (trPortDirection(q) == TR_DIR_OUTPUT && dboNetPort(q) != db0Net) return dboNetPort(q);
        // The first high-speed cell fed by the net decides; if it has no connected output, later
        // cells are not tried.
        return db0Net;
    }
    return db0Net;
}

// The answer is 0 for an input cell and TR_NO_CELL otherwise, so it must be compared with
// TR_NO_CELL and not used as a truth value.
uint16_t trIsInputIOCell(uint16_t cell)
{
    switch (trCellType(cell)) {
    case DB_MCELL_BIDIR: {
        if (!trNetCounts(trCellNetOfType(cell, DB_MPORT_BIDIR_IP))) return TR_NO_CELL;
        if (trNetCounts(trCellNetOfType(cell, DB_MPORT_BIDIR_IZ))) return 0;
        const bool firstFamily = dbgCurrentFamilyType() == 1;
        // Without a usable IZ net, the IQQ net can still qualify the cell, but only in family type
        // 1.
        return firstFamily && trNetCounts(trCellNetOfType(cell, DB_MPORT_BIDIR_IQQ)) ? 0 : TR_NO_CELL;
    }
    case DB_MCELL_INPUT:
        return trNetCounts(trCellNetOfType(cell, DB_MPORT_INPUT_IP)) &&
                       trNetCounts(trCellNetOfType(cell, TR_MPORT_INPUT_IZ))
                   ? 0
                   : TR_NO_CELL;
    default:
        return TR_NO_CELL;
    }
}
