/*
** fwclocks.cpp -- the clock-network tables of the design report (family
** type 1): which HSCK networks the clock pads, the internal logic and the
** PLLs drive, their loads in their quadrants, and how many networks each
** quadrant has left.
*/
#include "fwreport/fwclocks.h"

#include "db/dbblock.h"
#include "db/dbclasses.h"
#include "db/dbelem.h"
#include "db/dbmports.h"
#include "db/dbnames.h"
#include "db/dbpredicates.h"
#include "db/dbquery.h"
#include "db/dbregister.h"
#include "db/dbresource.h"
#include "db/dbsym.h"
#include "dd/ddrutil.h"
#include "dd/ddsite.h"
#include "fw/fwmisc.h"
#include "fwreport/fwreport.h"

// Builds three tables of clock networks from the cells and CNDescs of dbMainBlock and prints them,
// followed by the free networks of the quadrants. fwReportClockNetworks drives it: it empties the
// tables, then runs each collector and hands the returned row count to the printer before starting
// the next. The clock-pad and internal-logic collectors add to the same four quadrant counters,
// and the pad collector must run first because it asserts that they are 0. The PLL collector fills
// its table without touching them. The counters are then set against the totals from
// dbCountClockResources.
ClockNetworkRow fwClockPadRows[FW_MAX_PAD_NETWORKS];
ClockNetworkRow fwInternalClockRows[FW_MAX_INTERNAL_NETWORKS];
ClockNetworkRow fwPLLClockRows[FW_MAX_PLL_NETWORKS];

static std::string fwSymText(uint32_t sym) { return sym != db0Sym ? dbSymText(sym) : ""; }
static std::string fwCellName(uint16_t cell) { return fwSymText(dbgCellNameSym(cell)); }

/* Quadrant text of a corner: 3 top left, 2 top right, 1 bottom left,
   0 bottom right; empty at no corner. */
static const char *fwQuadText(int32_t corner)
{
    switch (corner) {
    case 3: return "Top Left";
    case 2: return "Top Right";
    case 1: return "Bottom Left";
    case 0: return "Bottom Right";
    default: return "";
    }
}

/* The counter of the corner's quadrant, none at no corner. */
static uint16_t *fwQuadCounter(int32_t corner, uint16_t *tl, uint16_t *tr, uint16_t *bl, uint16_t *br)
{
    switch (corner) {
    case 3: return tl;
    case 2: return tr;
    case 1: return bl;
    case 0: return br;
    default: return nullptr;
    }
}

/* Loads of the net in the corner's quadrant; a network at no corner has none. */
static uint16_t fwLoadsAtCorner(uint32_t net, int32_t corner)
{
    // The sign test has to come before the cast: a corner of -1 would turn into quadrant 65535.
    return corner < 0 ? 0 : fwCountNetLoadsInQuad(net, (uint16_t)corner);
}

/* Adds a row while the table has room; false when it is full. */
static bool fwAddRow(ClockNetworkRow *table, uint16_t capacity, uint16_t *count, uint16_t mux, uint32_t net,
                     const std::string &source, uint16_t load, int32_t corner)
{
    // A refused row leaves the count alone, so it stays a valid row number. With a capacity of 20,
    // a count of 19 fills index 19 and becomes 20, and the next call returns false.
    if (*count >= capacity) return false;
    ClockNetworkRow &row = table[(*count)++];
    row.network = fwCellName(mux);
    row.net = fwSymText(dbgNetNameSym(net));
    row.quad = fwQuadText(corner);
    row.source = source;
    row.load = load;
    return true;
}

uint16_t fwCollectClockPadNetworks(uint16_t *tl, uint16_t *tr, uint16_t *bl, uint16_t *br)
{
    // The pad networks are the first to be counted, so a counter that is already above 0 means the
    // collectors ran out of order or the caller did not reset it.
    if (!(*tl == 0 && *tr == 0 && *bl == 0 && *br == 0))
        utAssert(UT_HERE, "((*tlHSCK)==0)&&((*trHSCK)==0)&&((*blHSCK)==0)&&((*brHSCK)==0)");
    uint16_t count = 0;
    for (uint16_t cell = dbMainBlock.CellFirst; cell != db0Cell; cell = dbnCell_(cell)) {
        uint32_t type = dbqCellMcellType(cell);
        if (dbgCellBlankZone(cell) || (type != DB_MCELL_CLOCK && type != DB_MCELL_HWCLOCK)) continue;
        // The two clock cell types have their clock output on different port types, so the port is
        // chosen by the cell type tested above.
        uint32_t port = dbqCellPortOfType(cell, type == DB_MCELL_CLOCK ? DB_MPORT_CLOCK_IC : DB_MPORT_HWCLOCK_IC);
        if (port == db0Port) utAssert(UT_HERE, "dbtPortExists(gPort)");
        uint32_t net = dboNetPort(port);
        // A clock pad whose port has no net drives no network and gives no row.
        if (!dbtNetExists(net)) continue;
        // A pad gives a row for each of its CNDescs that has loads, so one net that reaches two
        // quadrants is listed twice, with the loads of each quadrant.
        for (uint32_t cnd = dbfCellCNDesc(cell); cnd != db0CNDesc; cnd = dbnCellCNDesc(cnd)) {
            uint16_t mux = dboMuxCellCNDesc(cnd);
            if (!dbtCellExists(mux)) utAssert(UT_HERE, "dbtCellExists(gmuxCell)");
            uint16_t pin = dboPinICell(cell);
            if (!dbtPinExists(pin)) utAssert(UT_HERE, "dbtPinExists(gpin)");
            int32_t corner = dbgCNDescCorner(cnd);
            uint16_t loads = fwLoadsAtCorner(net, corner);
            // Unlike the internal-logic table, this one leaves out a network without loads in its
            // quadrant, and the network is not counted as used either.
            if (loads == 0) continue;
            if (!fwAddRow(fwClockPadRows, FW_MAX_PAD_NETWORKS, &count, mux, net, dbgPinName(pin), loads, corner))
                continue;
            uint16_t *counter = fwQuadCounter(corner, tl, tr, bl, br);
            // A row can name a multiplexer of another type, but only an HSCKMUX takes one of the
            // quadrant's HSCK networks. A row the full table refused never gets here, so the
            // counters cover listed rows only.
            if (counter != nullptr && dbqCellMcellType(mux) == DB_MCELL_HSCKMUX) (*counter)++;
        }
    }
    return count;
}

uint16_t fwCollectInternalClockNetworks(uint16_t *tl, uint16_t *tr, uint16_t *bl, uint16_t *br)
{
    uint16_t count = 0;
    // This walk goes over the CNDescs by index rather than from a cell's list, because here the
    // source is found backwards from the multiplexer.
    for (uint32_t cnd = 0; cnd < dbMainBlock.CNDescUsed; cnd++) {
        uint16_t mux = dboMuxCellCNDesc(cnd);
        if (!dbtCellExists(mux) || dbgCellBlankZone(mux) || dbqCellMcellType(mux) != DB_MCELL_HSCKMUX) continue;
        // The net that feeds the multiplexer is found through the HSCK wire and the route on it. A
        // CNDesc lacking either one is passed over.
        uint32_t wire = dbfCNDescHSCKWire(cnd);
        if (wire == db0Wire) continue;
        uint32_t route = dbfWireRoute(wire);
        if (route == db0Route) continue;
        uint32_t net = dboNetRoute(route);
        // A missing net and a net without a driver both end as db0Cell, so the one check on the
        // cell covers both cases.
        uint32_t driver = dbtNetExists(net) ? dbqNetDriverPort(net) : db0Port;
        uint16_t cell = driver == db0Port ? db0Cell : dboCellPort(driver);
        if (!dbtCellExists(cell)) utAssert(UT_HERE, "dbtCellExists(cell)");
        uint32_t output = dbqCellPortOfType(mux, DB_MPORT_HSCKMUX_IZ);
        if (output == db0Port) utAssert(UT_HERE, "dbtPortExists(hsckOutputPort)");
        // Two nets are in play: the row names the net that enters the multiplexer, while the loads
        // are counted on the net that leaves it.
        uint32_t outputNet = dboNetPort(output);
        if (!dbtNetExists(outputNet)) utAssert(UT_HERE, "dbtNetExists(hsckOutputNet)");
        uint16_t pin = dboPinICell(cell);
        std::string source;
        // The source text is the driver's pin name if it has a pin, else ZEB for a SERDES or ZEB
        // cell, else the cell's own name.
        if (pin != db0Pin)
            source = dbgPinName(pin);
        else
            source = dbtCellIsSerdesOrZebxx(cell) ? "ZEB" : fwCellName(cell);
        int32_t corner = dbgCNDescCorner(cnd);
        /* a multiplexer whose output has no load in its quadrant is listed with load 0 */
        uint16_t loads = fwLoadsAtCorner(outputNet, corner);
        if (!fwAddRow(fwInternalClockRows, FW_MAX_INTERNAL_NETWORKS, &count, mux, net, source, loads, corner))
            continue;
        uint16_t *counter = fwQuadCounter(corner, tl, tr, bl, br);
        // No type test is needed here, since the loop has already passed over every multiplexer
        // that is not an HSCKMUX.
        if (counter != nullptr) (*counter)++;
    }
    return count;
}

uint16_t fwCollectPLLClockNetworks(void)
{
    uint16_t count = 0;
    uint32_t vcc = dbgDesignNetVcc(dbDesign), gnd = dbgDesignNetGnd(dbDesign);
    for (uint16_t cell = dbMainBlock.CellFirst; cell != db0Cell; cell = dbnCell_(cell)) {
        uint32_t first = dbfCellCNDesc(cell);
        if (first == db0CNDesc) continue;
        uint16_t pll = dbqPLLGroupPLLCell(cell);
        // The second port of the cell's first CNDesc decides the net and the source text for all
        // of the cell's CNDescs.
        uint32_t second = dboSecondPortCNDesc(first);
        uint32_t net;
        std::string source;
        // Without a second port the clock is taken from the PLLCK port of the cell's PLL, and a
        // cell without a PLL is passed over. With one, the net and the source come from that port
        // and its cell.
        if (second == db0Port) {
            if (pll == db0Cell || dbgCellBlankZone(pll)) continue;
            if (!dbtCellExists(pll)) utAssert(UT_HERE, "dbtCellExists(pllcell)");
            uint32_t type = dbqCellMcellType(pll);
            uint32_t port = dbqCellPortOfType(pll, type == DB_MCELL_PLL2 ? DB_MPORT_PLL2_PLLCK : DB_MPORT_PLL_PLLCK);
            if (port == db0Port) utAssert(UT_HERE, "dbtPortExists(port)");
            net = dboNetPort(port);
            source = fwCellName(pll);
        } else {
            uint16_t portCell = dboCellPort(second);
            if (dbgCellBlankZone(portCell)) continue;
            net = dboNetPort(second);
            source = fwCellName(portCell);
        }
        // A net tied to a supply carries no clock, so it is not listed.
        if (!dbtNetExists(net) || net == vcc || net == gnd) continue;
        for (uint32_t cnd = first; cnd != db0CNDesc; cnd = dbnCellCNDesc(cnd)) {
            uint16_t mux = dboMuxCellCNDesc(cnd);
            if (!dbtCellExists(mux)) utAssert(UT_HERE, "dbtCellExists(muxCell)");
            int32_t corner = dbgCNDescCorner(cnd);
            uint16_t loads = fwLoadsAtCorner(net, corner);
            // The result of fwAddRow can be ignored because no counter depends on it; rows beyond
            // the table's capacity are dropped.
            if (loads != 0) fwAddRow(fwPLLClockRows, FW_MAX_PLL_NETWORKS, &count, mux, net, source, loads, corner);
        }
    }
    return count;
}

void fwPrintClockNetworkTable(uint16_t file, const ClockNetworkRow *table, uint16_t count)
{
    const char *title, *source;
    // The table is recognised by its address, so callers must pass the global array itself. Any
    // other pointer gets the PLL titles.
    if (table == fwClockPadRows) {
        title = "Clock Network Utilization by clock pads";
        source = "Pin";
    } else if (table == fwInternalClockRows) {
        title = "Clock Network Utilization by Internal Logic";
        source = "Driver";
    } else {
        title = "Clock Network Utilization by PLL";
        source = "PLL";
    }
    utFputs("\n", file);
    fwReportLine(file, true, true, "%s", title);
    // An empty table prints its title without column headings.
    if (count > 0)
        fwReportLine(file, false, true, "\t%-30s %-35s  %-8s %-20s  %-8s", "Clock Network", "Net", source, "Quad",
                     "Load");
    for (uint16_t i = 0; i < count; i++)
        utFprintf(file, "\t%-30s %-35s  %-8s %-20s   %-8d\n", table[i].network.c_str(), table[i].net.c_str(),
                  table[i].source.c_str(), table[i].quad.c_str(), (int)table[i].load);
    utFputs("\n", file);
}

/* Empties the three tables for the next report. */
static void fwClearClockTables(void)
{
    for (ClockNetworkRow &row : fwClockPadRows) row = ClockNetworkRow{};
    for (ClockNetworkRow &row : fwInternalClockRows) row = ClockNetworkRow{};
    for (ClockNetworkRow &row : fwPLLClockRows) row = ClockNetworkRow{};
}

/* Free networks of a quadrant; a counter above the total leaves none. */
static uint16_t fwFreeNetworks(uint16_t total, uint16_t used) { return total > used ? (uint16_t)(total - used) : 0; }

// The format must take the free count, the total and a percentage text, in that order. With a
// total of 8 and 3 used, the line reads 5 of 8; with 9 used, it reads 0 of 8.
static void fwQuadLine(uint16_t file, const char *form, uint16_t total, uint16_t used)
{
    uint16_t free = fwFreeNetworks(total, used);
    utFprintf(file, form, (int)free, (int)total, fwPercentText(free, total));
}

void fwReportClockNetworks(uint16_t file)
{
    uint16_t tlTotal, trTotal, blTotal, brTotal, f3, f2, f1, f0;
    dbCountClockResources(&tlTotal, &trTotal, &blTotal, &brTotal, &f3, &f2, &f1, &f0);
    uint16_t tl = 0, tr = 0, bl = 0, br = 0;
    fwClearClockTables();
    uint16_t n = fwCollectClockPadNetworks(&tl, &tr, &bl, &br);
    fwPrintClockNetworkTable(file, fwClockPadRows, n);
    n = fwCollectInternalClockNetworks(&tl, &tr, &bl, &br);
    fwPrintClockNetworkTable(file, fwInternalClockRows, n);
    n = fwCollectPLLClockNetworks();
    fwPrintClockNetworkTable(file, fwPLLClockRows, n);
    utFputs("|Available HSCK Clock Networks|\n", file);
    fwQuadLine(file, "\tQuad TOP LEFT     : \t%d of %d QuadNets available\t(%s%%)\n", tlTotal, tl);
    fwQuadLine(file, "\tQuad TOP RIGHT    : \t%d of %d QuadNets available\t(%s%%)\n", trTotal, tr);
    // SERDES and MIPS parts get no lines for the bottom quadrants, even though the collectors
    // count those quadrants on every part.
    if (!dbtPartIsSerdes(dbPart) && !dbtPartIsMips(dbPart)) {
        fwQuadLine(file, "\tQuad BOTTOM LEFT  : \t%d of %d QuadNets available\t(%s%%)\n", blTotal, bl);
        fwQuadLine(file, "\tQuad BOTTOM RIGHT : \t%d of %d QuadNets available\t(%s%%)\n", brTotal, br);
    }
    utFputs("\n\n", file);
    fwClearClockTables();
}
