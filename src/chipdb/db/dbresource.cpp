/*
** dbresource.cpp -- resource counts, usage targets and the blank-zone
** check of the chip database.
*/
#include "db/dbresource.h"

#include <cstring>

#include "db/dbcellcfg.h"
#include "db/dbelem.h"
#include "db/dbindex.h"
#include "db/dblookup.h"
#include "db/dbmports.h"
#include "db/dbnames.h"
#include "db/dboptions.h"
#include "db/dbpredicates.h"
#include "db/dbquery.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "db/dbtrails.h"
#include "dd/ddmem.h"
#include "dd/ddrutil.h"

/* Direction of a port's master port, 0 when it has none. */
static uint32_t portDirection(uint32_t port)
{
    // Callers here read 1 as an input and 2 as an output. The 0 of a port without a master port
    // therefore counts as neither in the net counts, but dbCountClockResources tests only for "not
    // 2" and takes such a port as a load.
    uint16_t mport = dboMportPort(port);
    return mport == db0Mport ? 0 : dbgMportDirection(mport);
}

/* The eight counters of a cell count, by kind. */
struct CellCounters {
    // The counters belong to the caller. countCellKinds clears and writes through all eight, so
    // none of the pointers may be null.
    uint16_t *logic, *bidir, *input, *clock, *ram, *mulvane, *pll, *ioControl;
};

/*
** Counts the cells outside the blank zone; usedOnly keeps the used ones.
** The two counts differ in two places: a used cell of a kind that no design
** may use is a fatal fault, and the embedded block's own clock cell is
** counted only among the used cells.
*/
static void countCellKinds(const CellCounters &c, bool usedOnly)
{
    *c.logic = *c.bidir = *c.input = *c.clock = *c.ram = *c.mulvane = *c.pll = *c.ioControl = 0;
    for (uint16_t cell = dbMainBlock.CellFirst; cell != db0Cell; cell = dbnCell_(cell)) {
        if (dbgCellBlankZone(cell))
            continue;
        if (usedOnly && !dbtCellUsed(cell))
            continue;
        // Type 0 stands for a cell without a master cell. It matches no case and reaches the
        // default branch.
        uint32_t type = dbqCellMcellType(cell);
        switch (type) {
        case DB_MCELL_LOGIC: (*c.logic)++; break;
        case DB_MCELL_BIDIR:
            // A bidirectional cell counts only when it is bonded to a pin. An unbonded one is
            // passed over even in the used count, without a fault.
            if (dboPinICell(cell) != db0Pin)
                (*c.bidir)++;
            break;
        case DB_MCELL_INPUT: (*c.input)++; break;
        case DB_MCELL_CLOCK:
        case DB_MCELL_HWCLOCK: (*c.clock)++; break;
        case DB_MCELL_CLOCKB:
            // The embedded block's clock cell is recognised by its name alone, so the text
            // compared here must match the device data exactly.
            if (usedOnly || strcmp(dbSymText(dbgCellNameSym(cell)), "ZEBCLK") != 0)
                (*c.clock)++;
            break;
        case DB_MCELL_RAM: (*c.ram)++; break;
        case DB_MCELL_MULVANE: (*c.mulvane)++; break;
        case DB_MCELL_PLL:
        case DB_MCELL_PLL2: (*c.pll)++; break;
        case DB_MCELL_IOCONTROL: (*c.ioControl)++; break;
        case DB_MCELL_PROG:
        case DB_MCELL_RESERVED:
        case DB_MCELL_ZEBINPAD:
        case DB_MCELL_ZEBOUTPAD:
        case DB_MCELL_ZEBBIPAD:
        case DB_MCELL_ZEBVCC:
        case DB_MCELL_ZEBGND:
            if (usedOnly)
                utExit("dbNumUserUsedCells: unknown mcell");
            break;
        default:
            // A type from 1 to DB_MCELL_PLLINPAD that has no case above is left uncounted in both
            // modes. Type 0 or a number past that range ends the program, but only when used cells
            // are counted.
            if (usedOnly && (type == 0 || type > DB_MCELL_PLLINPAD))
                utExit("dbNumUserUsedCells: unknown mcell");
            break;
        }
    }
}

void dbCountCells(uint16_t *logic, uint16_t *bidir, uint16_t *input, uint16_t *clock, uint16_t *ram,
                  uint16_t *mulvane, uint16_t *pll, uint16_t *ioControl)
{
    // The braces fill CellCounters by position. All fields have the same type, so the compiler
    // would not notice two counters being swapped; the order here must follow the struct.
    countCellKinds({logic, bidir, input, clock, ram, mulvane, pll, ioControl}, false);
}

void dbNumUserUsedCells(uint16_t *logic, uint16_t *bidir, uint16_t *input, uint16_t *clock, uint16_t *ram,
                        uint16_t *mulvane, uint16_t *pll, uint16_t *ioControl)
{
    countCellKinds({logic, bidir, input, clock, ram, mulvane, pll, ioControl}, true);
}

void dbCountFragUsage(uint16_t *a, uint16_t *f, uint16_t *o, uint16_t *n, uint16_t *q, uint16_t *q2)
{
    // Each usage bit is paired with its counter, and a cell adds one for every bit it has set. A
    // cell with the A and Q bits adds one to a and one to q, so the six counts together can exceed
    // the number of cells.
    struct {
        uint16_t bit;
        uint16_t *count;
    } const counters[] = {{DB_USAGE_A, a}, {DB_USAGE_F, f}, {DB_USAGE_O, o},
                          {DB_USAGE_N, n}, {DB_USAGE_Q, q}, {DB_USAGE_Q2, q2}};
    *a = *f = *o = *n = *q = *q2 = 0;
    for (uint16_t cell = dbMainBlock.CellFirst; cell != db0Cell; cell = dbnCell_(cell)) {
        if (dbgCellBlankZone(cell) || dbqCellMcellType(cell) != DB_MCELL_LOGIC || !dbtCellUsed(cell))
            continue;
        uint16_t usage = dbgCellUsage(cell);
        for (const auto &c : counters) {
            if (usage & c.bit)
                (*c.count)++;
        }
    }
}

/*
** Corners and quadrants
*/

int32_t dbgCNDescCorner(uint32_t cndesc)
{
    uint32_t nh = dbgPartNumHChan(dbPart), nv = dbgPartNumVChan(dbPart);
    uint32_t top = dbgCNDescBoundIndexTop(cndesc), bot = dbgCNDescBoundIndexBot(cndesc);
    uint32_t left = dbgCNDescBoundIndexLeft(cndesc), right = dbgCNDescBoundIndexRight(cndesc);
    // The tests run in a fixed order and the first match wins. With 10 horizontal and 12 vertical
    // channels, bounds top 0 and right 11 give 2, while left 0 and bottom 9 give 1. A network that
    // spans the whole device meets all four tests and is reported as 3.
    if (top == 0 && left == 0)
        return 3;
    if (top == 0 && right == nv - 1)
        return 2;
    if (left == 0 && bot == nh - 1)
        return 1;
    if (right == nv - 1 && bot == nh - 1)
        return 0;
    return -1;
}

/*
** Nets
*/

/* None and the supply nets have no drivers or loads to count. */
static bool isCountableNet(uint32_t net)
{
    // Both callers turn false into the end of the program, with the same message for a missing net
    // as for a supply net. The supply nets are compared only when a current design exists, since
    // they are read from its record.
    if (net == db0Net || !dbtNetExists(net))
        return false;
    if (dbtDesignExists(dbDesign) && (net == dbgDesignNetVcc(dbDesign) || net == dbgDesignNetGnd(dbDesign)))
        return false;
    return true;
}

uint16_t dbgNetDriverCount(uint32_t net)
{
    if (!isCountableNet(net))
        utExit("dbgNetDriverCount: Net %d does not exist", (int)net);
    uint16_t count = 0;
    for (uint32_t port = dbfNetPort(net); port != db0Port; port = dbnNetPort(port)) {
        if (portDirection(port) == 2)
            count++;
    }
    return count;
}

uint16_t dbgNetFanout(uint32_t net)
{
    if (!isCountableNet(net))
        utExit("dbgNetFanout: Net %d does not exist", (int)net);
    uint16_t inputs = 0, outputs = 0;
    for (uint32_t port = dbfNetPort(net); port != db0Port; port = dbnNetPort(port)) {
        uint32_t direction = portDirection(port);
        if (direction == 1)
            inputs++;
        else if (direction == 2)
            outputs++;
    }
    // A lone input without a driver is reported as no load, but two inputs without a driver still
    // give 2. One input with one output gives 1.
    if (outputs == 0 && inputs == 1)
        return 0;
    return inputs;
}

uint32_t dbgNumLinks(void)
{
    uint32_t count = 0;
    // The links are counted by walking their list on each call, so a caller that needs the number
    // repeatedly should keep it.
    for (uint32_t link = dbMainBlock.LinkFirst; link != db0Link; link = dbnLink_(link))
        count++;
    return count;
}

bool dbtDesignUsesRam(void)
{
    // The search goes from the gate through its master gate to the master cell and never looks at
    // a block, so a RAM gate counts whether or not it is placed.
    for (uint16_t gate = dbMainBlock.GateFirst; gate != db0Gate; gate = dbnGate_(gate)) {
        uint16_t mgate = dboMgateGate(gate);
        if (mgate == db0Mgate)
            continue;
        uint16_t mcell = dboMcellMgate(mgate);
        if (mcell != db0Mcell && dbgMcellType(mcell) == DB_MCELL_RAM)
            return true;
    }
    return false;
}

/*
** Blank zone
*/

void dbCheckBlankZoneViolation(void)
{
    bool userFirm = dbIsUserFirmZeb();
    for (uint16_t block = dbMainBlock.BlockFirst; block != db0Block; block = dbnBlock_(block)) {
        // A block without a cell occupies no place on the die and cannot violate the zone.
        uint16_t cell = dboCellBlock(block);
        if (cell == db0Cell)
            continue;
        bool blank = dbgCellBlankZone(cell) != 0;
        bool firm = dbgBlockFirmZeb(block) != 0;
        bool allowed;
        // In user-firm mode the rule works both ways: a firm block must lie inside the blank zone
        // and any other block outside it. Otherwise outside is open to every block, and inside is
        // open only to a fixed block of a firm design or to a firm block on a firm part.
        if (userFirm)
            allowed = firm ? blank : !blank;
        else
            allowed = !blank || (dbIsDesignFirmZeb() && dbgBlockFixed(block)) ||
                      (dbgPartIsFirmZeb(dbPart) && firm);
        if (!allowed)
            utExit("dbCheckBlankZoneViolation: using a blank zone dbCell %s", dbSymText(dbgCellNameSym(cell)));
    }
}

/*
** IO cells and registers
*/

/* The supply net that an open input of the type is tied to, none when none. */
static uint32_t tieOffNet(uint32_t mportType)
{
    if (!dbtDesignExists(dbDesign))
        return db0Net;
    // The net depends on both the port type and the part's family, so the same register test can
    // look for VCC on one family and GND on another.
    switch (dbgMportTypeTieOff((int32_t)mportType, dbgPartFamilyType(dbPart))) {
    case DB_TIE_VCC: return dbgDesignNetVcc(dbDesign);
    case DB_TIE_GND: return dbgDesignNetGnd(dbDesign);
    default: return db0Net;
    }
}

bool dbtCellInRegUsed(uint16_t cell)
{
    // Two conditions must hold: the IQE port has a net, and the register at IQQ is in use.
    return dbqNetCellMportType(cell, DB_MPORT_BIDIR_IQE) != db0Net && dbtCellRegUsed(cell, DB_MPORT_BIDIR_IQQ);
}

bool dbtCellOutRegUsed(uint16_t cell)
{
    uint32_t tie = tieOffNet(DB_MPORT_BIDIR_OUTFFZ);
    uint32_t osel = dbqNetCellMportType(cell, DB_MPORT_BIDIR_OSEL);
    // The tie net is checked against none first, because without a design both values could be
    // none and would compare equal. An OSEL port on the tie-off net of OUTFFZ is enough to count
    // the register; otherwise the OQQ port decides.
    if (tie != db0Net && osel == tie)
        return true;
    return dbtCellRegUsed(cell, DB_MPORT_BIDIR_OQQ);
}

bool dbtCellOeRegUsed(uint16_t cell)
{
    uint32_t vcc = dbtDesignExists(dbDesign) ? dbgDesignNetVcc(dbDesign) : db0Net;
    uint32_t tie = tieOffNet(DB_MPORT_BIDIR_OEFFZ);
    uint32_t eqe = dbqNetCellMportType(cell, DB_MPORT_BIDIR_EQE), esel = dbqNetCellMportType(cell, DB_MPORT_BIDIR_ESEL);
    // Here both ports must match: EQE on VCC, and ESEL on the tie-off net of OEFFZ. The tests
    // against none keep an open port from matching a missing supply net, so the result is false
    // without a design.
    return vcc != db0Net && eqe == vcc && tie != db0Net && esel == tie;
}

void dbCountCellIORegs(uint16_t cell, uint16_t *counter)
{
    // The counter is not cleared here, so that dbCountIOCells can gather many cells into one. A
    // cell adds between 0 and 3.
    if (dbtCellInRegUsed(cell))
        (*counter)++;
    if (dbtCellOutRegUsed(cell))
        (*counter)++;
    if (dbtCellOeRegUsed(cell))
        (*counter)++;
}

void dbCountIOCells(uint16_t *qUsed, uint16_t *q2Used, uint16_t *ioRegsUsed, uint16_t *logicCells,
                    uint16_t *regCapable)
{
    *qUsed = *q2Used = *ioRegsUsed = *logicCells = *regCapable = 0;
    uint32_t family = dbgPartFamilyType(dbPart);
    // The family fixes how IO registers are counted for the whole walk. Family 6 and T3 parts look
    // at one register port per IO cell, family 1 looks at three registers of each bidirectional
    // cell, and on other families both IO counts stay 0.
    bool registerFamily = family == 6 || dbtPartIsT3Family(dbPart);
    for (uint16_t cell = dbMainBlock.CellFirst; cell != db0Cell; cell = dbnCell_(cell)) {
        if (dbgCellBlankZone(cell))
            continue;
        uint16_t mcell = dboMcellCell(cell);
        if (mcell == db0Mcell)
            continue;
        uint32_t type = dbgMcellType(mcell);
        // Logic cells are finished here and never reach the IO tests. All of them outside the
        // blank zone are counted, used or not, while the second register is looked at on family 1
        // only.
        if (type == DB_MCELL_LOGIC) {
            (*logicCells)++;
            if (dbtCellRegUsed(cell, DB_MPORT_LOGIC_QZ))
                (*qUsed)++;
            if (family == 1 && dbtCellRegUsed(cell, DB_MPORT_LOGIC_Q2Z))
                (*q2Used)++;
            continue;
        }
        if (!dbgMcellIsIO(mcell))
            continue;
        if (registerFamily) {
            // Each IO kind has its own register port type. A kind without one gets 0 and is
            // skipped below.
            uint32_t regType = type == DB_MCELL_BIDIR ? DB_MPORT_BIDIR_IQ : type == DB_MCELL_INPUT ? DB_MPORT_INPUT_IQ
                                                             : type == DB_MCELL_CLOCK ? DB_MPORT_CLOCK_IQ : 0;
            if (regType == 0)
                continue;
            // This asks whether the device has the master port at all, not whether this cell has
            // it. The lookup needs the type index to be built; until then it finds none and
            // regCapable stays 0.
            if (dbqMportOfType(regType) != db0Mport)
                (*regCapable)++;
            if (dbtCellRegUsed(cell, regType))
                (*ioRegsUsed)++;
        } else if (family == 1 && type == DB_MCELL_BIDIR) {
            if (dbqMportOfType(DB_MPORT_BIDIR_OQQ) != db0Mport)
                (*regCapable)++;
            // Only a cell holding a block is examined. regCapable grows by one per cell but
            // ioRegsUsed by up to three, so the two do not share a unit on this family.
            if (dbfCellBlock(cell) != db0Block)
                dbCountCellIORegs(cell, ioRegsUsed);
        }
    }
}

/*
** Clock resources
*/

int32_t dbgCellQuadrant(uint16_t cell)
{
    uint32_t bund = db0Bund;
    // The first port with a wire settles the position, and later ports are not compared. A cell
    // with no wired port, or whose wire has no bundle, fails the assertion below, so callers must
    // pass a connected cell.
    for (uint32_t port = dbfCellPort(cell); port != db0Port; port = dbnCellPort(port)) {
        uint32_t wire = dboWirePort(port);
        if (wire != db0Wire) {
            bund = dboBundWire(wire);
            break;
        }
    }
    if (bund == db0Bund || !dbtBundExists(bund))
        utAssert(UT_FILE, (uint16_t)__LINE__, "dbtBundExists(bund)");
    uint16_t chan = dboChanBund(bund);
    int32_t index = dbgBundStartIndex(bund), number = chan == db0Chan ? 0 : dbgChanNumber(chan);
    bool horizontal = chan != db0Chan && dbgChanOrientation(chan) == DB_CHAN_HORIZONTAL;
    // A horizontal channel's number is its row, and the bundle's start index is the column; for a
    // vertical channel the two change places. A bundle without a channel is handled as vertical
    // with number 0, which puts it at the left.
    int32_t x = horizontal ? index : number, y = horizontal ? number : index;
    int32_t nh = dbgPartNumHChan(dbPart), nv = dbgPartNumVChan(dbPart);
    int32_t quadrant = 0;
    // Bit 1 means left and bit 2 means top, which gives the same numbers as dbgCNDescCorner. With
    // 12 vertical and 10 horizontal channels, x 5 and y 4 give 3, x 6 and y 4 give 2, and x 5 and
    // y 5 give 1.
    if (x <= nv / 2 - 1)
        quadrant |= 1;
    // Serdes and MIPS parts are always placed in the top half, so their cells are only ever in
    // quadrant 2 or 3.
    if (y <= nh / 2 - 1 || dbtPartIsSerdes(dbPart) || dbtPartIsMips(dbPart))
        quadrant |= 2;
    return quadrant;
}

void dbCountClockResources(uint16_t *mux3, uint16_t *mux2, uint16_t *mux1, uint16_t *mux0,
                           uint16_t *free3, uint16_t *free2, uint16_t *free1, uint16_t *free0)
{
    uint16_t muxes[4] = {0, 0, 0, 0}, inUse[4] = {0, 0, 0, 0}, reserved[4] = {0, 0, 0, 0};
    bool userFirm = dbIsUserFirmZeb();
    for (uint16_t cell = dbMainBlock.CellFirst; cell != db0Cell; cell = dbnCell_(cell)) {
        uint32_t type = dbqCellMcellType(cell);
        if (type != DB_MCELL_CLOCK && type != DB_MCELL_HWCLOCK)
            continue;
        uint32_t clockNet = db0Net;
        // Only a clock cell that holds a gate has a net to follow. For an empty one the net stays
        // none, and its multiplexers are counted but never as in use.
        if (dbfCellGate(cell) != db0Gate) {
            uint32_t port = dbqCellPortOfType(cell, type == DB_MCELL_CLOCK ? DB_MPORT_CLOCK_IC : DB_MPORT_HWCLOCK_IC);
            if (port == db0Port)
                utAssert(UT_FILE, (uint16_t)__LINE__, "dbtPortExists(port)");
            clockNet = dboNetPort(port);
        }
        for (uint32_t cnd = dbfCellCNDesc(cell); cnd != db0CNDesc; cnd = dbnCellCNDesc(cnd)) {
            uint16_t mux = dboMuxCellCNDesc(cnd);
            if (mux == db0Cell || dbqCellMcellType(mux) != DB_MCELL_HSCKMUX)
                continue;
            // The corner number indexes the four counters, so a network that touches no corner
            // must be dropped before it is used.
            int32_t k = dbgCNDescCorner(cnd);
            if (k < 0)
                continue;
            muxes[k]++;
            if (userFirm && dbtCellUsed(mux) && dbgCellBlankZone(mux))
                reserved[k]++;
            if (clockNet == db0Net)
                continue;
            // A multiplexer is in use when its clock net has at least one load in its own
            // quadrant. The walk stops at the first such load so that the multiplexer is counted
            // once, however many loads follow.
            for (uint32_t p = dbfNetPort(clockNet); p != db0Port; p = dbnNetPort(p)) {
                uint16_t loadCell = dboCellPort(p);
                // The quadrant is asked for last because dbgCellQuadrant asserts on a cell without
                // a wired port and must not be given none.
                if (portDirection(p) != 2 && loadCell != db0Cell && dbgCellQuadrant(loadCell) == k) {
                    inUse[k]++;
                    break;
                }
            }
        }
    }
    uint16_t freeMuxes[4];
    for (int k = 0; k < 4; k++) {
        // Reserved multiplexers leave the reported total as well as the free count. With 5 at a
        // corner, 1 reserved and 2 in use, the caller gets 4 and 2 free.
        if (userFirm)
            muxes[k] = muxes[k] > reserved[k] ? (uint16_t)(muxes[k] - reserved[k]) : 0;
        /* A reserved mux in use would make the difference negative: none free. */
        freeMuxes[k] = muxes[k] > inUse[k] ? (uint16_t)(muxes[k] - inUse[k]) : 0;
    }
    *mux3 = muxes[3];
    *mux2 = muxes[2];
    *mux1 = muxes[1];
    *mux0 = muxes[0];
    *free3 = freeMuxes[3];
    *free2 = freeMuxes[2];
    *free1 = freeMuxes[1];
    *free0 = freeMuxes[0];
}

/*
** Routed wires by kind
*/

struct WireCount {
    uint8_t *portMarks;   /* one flag per port id */
    uint8_t *routeMarks;  /* routes already counted, so a ring of links ends */
    // Position carries the meaning: entries 0 to 3 are the express types and entry 4 is the clock
    // type, in the order in which duAllocPorts fills them.
    uint32_t wireTypes[5];
    uint16_t *express, *clock, *other;
};

static uint32_t wireTypeOf(uint32_t wire)
{
    // A wire without a bundle or master bundle gets type 0, which the caller counts among the
    // other wires.
    uint32_t bund = dboBundWire(wire);
    if (bund == db0Bund)
        return 0;
    uint16_t mbund = dboMbundBund(bund);
    return mbund == db0Mbund ? 0 : dbgMbundWireType(mbund);
}

static void duCountRouteWires(WireCount &c, uint32_t route, uint32_t cameBy)
{
    // The mark is tested and set before any link is followed. Without it a ring of links would
    // recurse forever and count its wires again.
    if (c.routeMarks[route])
        return;
    c.routeMarks[route] = 1;
    uint32_t wire = dboWireRoute(route);
    if (wire != db0Wire) {
        uint32_t port = dbfWirePort(wire);
        // Marking the wire's first port stops duAllocPorts from starting again at a port that this
        // walk has already reached.
        if (port != db0Port)
            c.portMarks[port] = 1;
        uint32_t type = wireTypeOf(wire);
        // The test against 0 keeps a wire without a type from matching a table entry that is
        // itself 0.
        if (type != 0 && (type == c.wireTypes[0] || type == c.wireTypes[1] || type == c.wireTypes[2] ||
                          type == c.wireTypes[3]))
            (*c.express)++;
        else if (type != 0 && type == c.wireTypes[4])
            (*c.clock)++;
        else
            (*c.other)++;
    }
    for (uint32_t link = dbfRouteLink(route); link != db0Link; link = dbnRouteLink(route, link)) {
        if (link == cameBy)
            continue;
        uint32_t r1 = dboParent1RouteChild1Link(link), r2 = dboParent2RouteChild2Link(link);
        // A link joins two routes, and the walk goes on to the one it did not come from. The bound
        // on the next line keeps the id inside routeMarks, which is sized from RouteUsed.
        uint32_t next = r1 == route ? r2 : r1;
        if (next != db0Route && next < dbMainBlock.RouteUsed)
            duCountRouteWires(c, next, link);
    }
}

/* Marks the ports of a supply net. */
static void markNetPorts(uint8_t *marks, uint32_t net)
{
    if (net == db0Net)
        return;
    for (uint32_t port = dbfNetPort(net); port != db0Port; port = dbnNetPort(port))
        marks[port] = 1;
}

void duAllocPorts(uint16_t *express, uint16_t *clock, uint16_t *other)
{
    *express = *clock = *other = 0;
    uint32_t numPorts = dbMainBlock.PortUsed, numRoutes = dbMainBlock.RouteUsed;
    // The arrays are indexed directly by port and route id and must start at zero, hence the
    // cleared allocation. The extra byte also keeps the size above 0 when there are no records.
    uint8_t *portMarks = (uint8_t *)mtCalloc(numPorts + 1, 1);
    uint8_t *routeMarks = (uint8_t *)mtCalloc(numRoutes + 1, 1);
    if (portMarks == nullptr || routeMarks == nullptr)
        utExit("duAllocPorts");
    WireCount c = {portMarks, routeMarks,
                   {dbqWireTypeName("HEXP"), dbqWireTypeName("HEXL"), dbqWireTypeName("VEXP"),
                    dbqWireTypeName("VEXL"), dbqWireTypeName("VCLOCK")},
                   express, clock, other};
    // This must come before the walk over the cells: marked ports are skipped as starting points,
    // and that is what leaves the supply nets out.
    if (dbtDesignExists(dbDesign)) {
        markNetPorts(portMarks, dbgDesignNetVcc(dbDesign));
        markNetPorts(portMarks, dbgDesignNetGnd(dbDesign));
    }
    for (uint16_t cell = dbMainBlock.CellFirst; cell != db0Cell; cell = dbnCell_(cell)) {
        for (uint32_t port = dbfCellPort(cell); port != db0Port; port = dbnCellPort(port)) {
            if (portMarks[port])
                continue;
            uint32_t wire = dboWirePort(port);
            // Only the wire's first route is taken as a start; further routes are reached through
            // links. Passing no link as the way in lets the walk leave in every direction.
            uint32_t route = wire == db0Wire ? db0Route : dbfWireRoute(wire);
            if (route != db0Route)
                duCountRouteWires(c, route, db0Link);
        }
    }
    // The first result is kept so that the second array is released even when releasing the first
    // one fails.
    bool freed = mtFree(portMarks);
    if (!mtFree(routeMarks) || !freed)
        utExit("duFreePorts");
}

/*
** Usage targets of the logic optimizer
*/

/* The automatic buffering tool has run and is enabled. */
static bool autoBufferActive(void)
{
    uint16_t tool = dbqToolOfType(DB_TOOL_AUTO_BUFFER);
    // A version above 0 is read as the tool having run; the option alone is not enough.
    return tool != db0Tool && dbgToolVersion(tool) > 0 && dbqOptBoolVal(DB_TOOL_AUTO_BUFFER, "Enabled") != 0;
}

void dbgTargetLogicCells(uint16_t used, uint16_t *target, uint16_t *automatic)
{
    *target = 0;
    *automatic = 0;
    int32_t utilization = dbqOptIntVal(DB_TOOL_LOGIC_OPTIMIZER, "Utilization");
    if (utilization > 0)
        *target = (uint16_t)utilization;
    bool automaticCount;
    // Family 7 decides by the optimizer's own level and goal, while the other families depend on
    // the buffering tool.
    if (dbgPartFamilyType(dbPart) == 7)
        automaticCount = dbqOptIntVal(DB_TOOL_LOGIC_OPTIMIZER, "Level") >= 2 &&
                         utStricmp(dbqOptStringVal(DB_TOOL_LOGIC_OPTIMIZER, "Goal"), "Speed") == 0;
    else
        automaticCount = autoBufferActive();
    // With 120 used cells and a Utilization of 200, the automatic case gives target 200 and
    // automatic 120; with no Utilization both are 120. Outside the automatic case the last
    // assignment replaces the option's value, giving target 120 and automatic 0.
    if (automaticCount) {
        *automatic = used;
        if (*target == 0 && used > 0)
            *target = used;
        return;
    }
    *target = used;
}

void dbgTargetFragCounts(uint16_t a, uint16_t f, uint16_t o, uint16_t n, uint16_t q, uint16_t q2,
                         uint16_t *target, uint16_t *automatic)
{
    static const char *const options[] = {"FragAUtilization", "FragFUtilization", "FragOUtilization",
                                          "FragNUtilization", "FragQUtilization", "FragQ2Utilization"};
    int32_t sum = 0;
    for (const char *option : options)
        sum += dbqOptIntVal(DB_TOOL_LOGIC_OPTIMIZER, option);
    *target = sum > 0 ? (uint16_t)sum : 0;
    *automatic = 0;
    // Family 7 returns with the sum of the options as its target, and the six counts passed in are
    // not used.
    if (dbgPartFamilyType(dbPart) == 7)
        return;
    uint16_t s = (uint16_t)((uint32_t)a + f + o + n + q + q2);
    // The choice follows dbgTargetLogicCells. With 300 fragments and options adding up to 500,
    // active buffering gives target 500 and automatic 300; without it the target is 300 and
    // automatic stays 0.
    if (autoBufferActive()) {
        *automatic = s;
        if (*target == 0 && s > 0)
            *target = s;
        return;
    }
    *target = s;
}
