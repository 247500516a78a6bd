/*
** trclkusage.cpp -- the clock network usage section: the global clock
** networks, the high-speed quadrant networks, their load counts by load
** type and the quadrant multiplexers they drive.
*/
#include "tr/trclkusage.h"

#include <cstdio>

#include "db/dbclasses.h"
#include "db/dblookup.h"
#include "db/dbmports.h"
#include "db/dbnames.h"
#include "db/dbpredicates.h"
#include "db/dbquery.h"
#include "db/dbresource.h"
#include "db/dbsym.h"
#include "dd/ddrutil.h"
#include "fw/fwmisc.h"
#include "pa/paddr.h"
#include "pa/pamarks.h"
#include "tr/trclocks.h"
#include "tr/trstore.h"

/* The load types in their fixed order, with the master-port types of each. */
const trLoadType trLoadTypes[TR_LOAD_TYPES] = {
    {"LOGIC_SET", {DB_MPORT_LOGIC_QS, 0}},         {"LOGIC_A1", {DB_MPORT_LOGIC_A1, 0}},          {"LOGIC_A2", {DB_MPORT_LOGIC_A2, 0}},
    {"LOGIC_A3", {DB_MPORT_LOGIC_A3, 0}},          {"LOGIC_A4", {DB_MPORT_LOGIC_A4, 0}},          {"LOGIC_A5", {DB_MPORT_LOGIC_A5, 0}},
    {"LOGIC_A6", {DB_MPORT_LOGIC_A6, 0}},          {"LOGIC_OS", {DB_MPORT_LOGIC_OS, 0}},          {"LOGIC_OP", {DB_MPORT_LOGIC_OP, 0}},
    {"LOGIC_B1", {DB_MPORT_LOGIC_B1, 0}},          {"LOGIC_B2", {DB_MPORT_LOGIC_B2, 0}},          {"LOGIC_C1", {DB_MPORT_LOGIC_C1, 0}},
    {"LOGIC_C2", {DB_MPORT_LOGIC_C2, 0}},          {"LOGIC_MP", {DB_MPORT_LOGIC_MP, 0}},          {"LOGIC_MS", {DB_MPORT_LOGIC_MS, 0}},
    {"LOGIC_D1", {DB_MPORT_LOGIC_D1, 0}},          {"LOGIC_D2", {DB_MPORT_LOGIC_D2, 0}},          {"LOGIC_E1", {DB_MPORT_LOGIC_E1, 0}},
    {"LOGIC_E2", {DB_MPORT_LOGIC_E2, 0}},          {"LOGIC_NP", {DB_MPORT_LOGIC_NP, 0}},          {"LOGIC_NS", {DB_MPORT_LOGIC_NS, 0}},
    {"LOGIC_F1", {DB_MPORT_LOGIC_F1, 0}},          {"LOGIC_F2", {DB_MPORT_LOGIC_F2, 0}},          {"LOGIC_F3", {DB_MPORT_LOGIC_F3, 0}},
    {"LOGIC_F4", {DB_MPORT_LOGIC_F4, 0}},          {"LOGIC_F5", {DB_MPORT_LOGIC_F5, 0}},          {"LOGIC_F6", {DB_MPORT_LOGIC_F6, 0}},
    {"LOGIC_PS", {DB_MPORT_LOGIC_PS, 0}},          {"LOGIC_PP", {DB_MPORT_LOGIC_PP, 0}},          {"LOGIC_CLOCK", {DB_MPORT_LOGIC_QC, 0}},
    {"LOGIC_CLKSEL", {DB_MPORT_LOGIC_CLKSEL, 0}},      {"LOGIC_RESET", {DB_MPORT_LOGIC_QR, 0}},       {"LOGIC_GLOBALRESET", {DB_MPORT_LOGIC_RST, 0}},
    {"RAM_READCLOCK", {DB_MPORT_RAM_RCLK, DB_MPORT_RAM_HWRCLK}},   {"RAM_WRITECLOCK", {DB_MPORT_RAM_WCLK, DB_MPORT_RAM_HWWCLK}},  {"RAM_READENABLE", {DB_MPORT_RAM_RE, 0}},
    {"RAM_WRITEENABLE", {DB_MPORT_RAM_WE, 0}},   {"RAM_RRA0", {DB_MPORT_RAM_RA0, 0}},          {"RAM_RRA1", {DB_MPORT_RAM_RA1, 0}},
    {"RAM_RRA2", {DB_MPORT_RAM_RA2, 0}},          {"RAM_RRA3", {DB_MPORT_RAM_RA3, 0}},          {"RAM_RRA4", {DB_MPORT_RAM_RA4, 0}},
    {"RAM_RRA5", {DB_MPORT_RAM_RA5, 0}},          {"RAM_RRA6", {DB_MPORT_RAM_RA6, 0}},          {"RAM_RWA1", {DB_MPORT_RAM_WA1, 0}},
    {"MV_CLOCK", {DB_MPORT_MULVANE_CLK, 0}},          {"MV_RESET", {DB_MPORT_MULVANE_RESET, 0}},          {"IO_INENABLE", {DB_MPORT_BIDIR_IQE, 0}},
    {"IO_OEENABLE", {DB_MPORT_BIDIR_EQE, 0}},       {"IO_RESET", {DB_MPORT_BIDIR_IQR, DB_MPORT_BIDIR_IR}},        {"IO_CLOCK", {DB_MPORT_BIDIR_HWCLK, 0}},
    {"IO_OUTFFIN", {DB_MPORT_BIDIR_OQI, 0}},        {"IO_ENABLE_OE", {DB_MPORT_BIDIR_IE, 0}},      {"ZEB_XXIIZ", {DB_MPORT_ZEBXXIN_IZ, 0}},
};

#define TR_TEXT 512              /* bytes of a formatted column */

/* Corner names of a clock network descriptor by dbgCNDescCorner. */
static const char *const trCornerNames[4] = {"BOT_RIGHT", "BOT_LEFT", "TOP_RIGHT", "TOP_LEFT"};

// Type 0 stands for a missing cell, so the type switches below send it to their default branch
// without a separate check.
static uint32_t trCellType(uint16_t cell) { return dbtCellExists(cell) ? dbgMcellType(dboMcellCell(cell)) : 0; }

// Reads the direction through the port's master port without checking that one exists, so callers
// pass ports taken from a net's or cell's chain.
static bool trIsInputPort(uint32_t port) { return dbgMportDirection(dboMportPort(port)) == 1; }

static const char *trSymOrEmpty(uint32_t sym) { return sym != db0Sym ? dbSymText(sym) : ""; }

/* The counter of a master-port type; TR_LOAD_TOTAL when no load type has it. */
static uint32_t trLoadCounterOf(uint32_t mportType)
{
    // Counter 0 is the total, hence i + 1: LOGIC_SET in row 0 uses counter 1 and LOGIC_CLOCK in
    // row 29 uses counter 30. The second type is compared only when it is not 0, since 0 marks an
    // unused slot and must not match a port of type 0.
    for (uint32_t i = 0; i < TR_LOAD_TYPES; i++)
        if (trLoadTypes[i].mportType[0] == mportType || (trLoadTypes[i].mportType[1] != 0 && trLoadTypes[i].mportType[1] == mportType))
            return i + 1;
    return TR_LOAD_TOTAL;
}

// Adds to the counters and never clears them, so the caller passes them zeroed for each network,
// while trCountLoadsBehind can sum several nets into one set.
void trCountLoads(uint32_t net, trLoadCounters *counters)
{
    for (uint32_t p = dbfNetPort(net); p != db0Port; p = dbnNetPort(p)) {
        if (!trIsInputPort(p)) continue;
        counters->count[TR_LOAD_TOTAL]++;
        const uint32_t counter = trLoadCounterOf(dbgMportType(dboMportPort(p)));
        // A port of an unlisted type is counted in the total alone, so the printed load types may
        // add up to less than Total_Load. The test also keeps such a port from raising the total
        // twice.
        if (counter != TR_LOAD_TOTAL) counters->count[counter]++;
    }
}

// The first output port decides even when it has no net; later outputs are not tried. Callers must
// therefore be ready for a none net.
uint32_t trCellOutputNet(uint16_t cell)
{
    for (uint32_t p = dbfCellPort(cell); p != db0Port; p = dbnCellPort(p))
        if (dbgMportDirection(dboMportPort(p)) == 2) return dboNetPort(p);
    return db0Net;
}

// Looks exactly one cell further: the input ports on the net itself are not counted, only those on
// the output net of each cell they belong to. With two multiplexers on the net driving 10 and 6
// inputs, the total is 16.
void trCountLoadsBehind(uint32_t net, trLoadCounters *counters)
{
    for (uint32_t p = dbfNetPort(net); p != db0Port; p = dbnNetPort(p)) {
        const uint16_t cell = dboCellPort(p);
        if (!trIsInputPort(p) || !dbtCellExists(cell)) continue;
        const uint32_t out = trCellOutputNet(cell);
        // A cell without an output net, or with its output on a supply net, adds no loads.
        if (trNetCounts(out)) trCountLoads(out, counters);
    }
}

// Makes one record per non-zero counter, so counts of 12 for LOGIC_CLOCK and 3 for RAM_READCLOCK
// return 2. The returned number must match the chain, because trWriteClockNetworkDetails uses it
// as its row count.
uint32_t trAddLoadTypes(uint32_t clockNet, const trLoadCounters *counters)
{
    uint32_t added = 0;
    for (uint32_t i = 0; i < TR_LOAD_TYPES; i++) {
        const uint16_t n = counters->count[i + 1];
        if (n == 0) continue;
        const uint32_t load = trCreateClkLoad();
        trsClkLoadLoadNum(load, n);
        trsClkLoadLoadNameSym(load, dbBuildSym(trLoadTypes[i].name));
        trAttachClockNetClkLoad(clockNet, load);
        added++;
    }
    return added;
}

// Loads in quadrants 0, 2 and 2 give 2, because each quadrant is counted at its first load only.
// The walk ends early once all four are seen, as more ports cannot change the answer.
uint32_t trQuadrantCount(uint32_t net)
{
    bool seen[4] = {false, false, false, false};
    uint32_t count = 0;
    if (!trNetCounts(net)) return 0;
    for (uint32_t p = dbfNetPort(net); p != db0Port && count < 4; p = dbnNetPort(p)) {
        const uint16_t cell = dboCellPort(p);
        if (!trIsInputPort(p) || !dbtCellExists(cell)) continue;
        const int32_t q = dbgCellQuadrant(cell);
        // The range test must come before seen[q] is read: a cell with a quadrant outside 0 to 3
        // would otherwise index past the array.
        if (q < 0 || q > 3 || seen[q]) continue;
        seen[q] = true;
        count++;
    }
    return count;
}

/* The corner name of the descriptor whose multiplexer is the cell; empty
   for a cell no descriptor names or a descriptor off the corners. */
static uint32_t trMuxCornerSym(uint16_t cell)
{
    // Descriptor numbers are tried from 0 until one does not exist, so the search depends on them
    // being numbered without gaps.
    for (uint32_t d = 0; dbtCNDescExists(d); d++) {
        // The first descriptor that names the cell settles the answer; if its corner is out of
        // range the result is none and no further descriptor is tried.
        if (dboMuxCellCNDesc(d) != cell) continue;
        const int32_t corner = dbgCNDescCorner(d);
        return corner >= 0 && corner <= 3 ? dbBuildSym(trCornerNames[corner]) : db0Sym;
    }
    return db0Sym;
}

// The multiplexers are counted in every family, but QuadNet records are made only for family type
// 1. Elsewhere NumQnets can be above 0 with an empty chain, so readers must test the chain and not
// trust the count.
uint32_t trNewQuadClockNet(uint32_t net)
{
    const uint32_t clockNet = trCreateClockNet();
    uint16_t count = 0;
    const bool firstFamily = dbgCurrentFamilyType() == 1;
    for (uint32_t p = dbfNetPort(net); p != db0Port; p = dbnNetPort(p)) {
        const uint16_t cell = dboCellPort(p);
        const uint32_t type = trCellType(cell);
        // Only inputs of the two high-speed clock cell types count as quadrants; any other load on
        // the net is passed over.
        if (!trIsInputPort(p) || (type != DB_MCELL_HSCKMUX && type != DB_MCELL_HSCK)) continue;
        count++;
        if (!firstFamily) continue;
        const uint32_t quad = trCreateQuadNet();
        const uint32_t izPort = dbqCellPortOfType(cell, DB_MPORT_HSCKMUX_IZ);
        // The port may be missing, and the net behind it may be none or a supply; in both cases
        // the record gets no name and prints as an empty column.
        const uint32_t izNet = dbtPortExists(izPort) ? dboNetPort(izPort) : db0Net;
        trsQuadNetNameSym(quad, trNetCounts(izNet) ? dbgNetNameSym(izNet) : db0Sym);
        // Corners are looked up through the multiplexer cell of a descriptor, so a plain HSCK cell
        // gets no corner name.
        trsQuadNetQuadNameSym(quad, type == DB_MCELL_HSCKMUX ? trMuxCornerSym(cell) : db0Sym);
        trAttachClockNetQuadNet(clockNet, quad);
    }
    trsClockNetNumQnets(clockNet, count);
    return clockNet;
}

// Blocks inside the chip are named by their cell, everything else by the pin its cell is placed
// on. A missing cell, or one without a pin, gives "N/A", so the column is always filled.
void trNetworkDriverText(uint16_t cell, char *text, size_t size)
{
    switch (trCellType(cell)) {
    case DB_MCELL_MIPS:
    case DB_MCELL_MIPS2:
    case DB_MCELL_LOGIC:
    case DB_MCELL_RAM:
    case DB_MCELL_MULVANE:
    case DB_MCELL_ZEBXXOUT:
        snprintf(text, size, "%s", dbSymText(dbgCellNameSym(cell)));
        return;
    default:
        break;
    }
    const uint16_t pin = dbtCellExists(cell) ? dboPinICell(cell) : db0Pin;
    snprintf(text, size, "%s", dbtPinExists(pin) ? dbSymText(dbgPinNameSym(pin)) : "N/A");
}

// Prints the QuadNet and ClkLoad chains side by side, one record of each per row. Afterwards the
// longer chain goes on alone with the other column blank.
void trWriteClockNetworkDetails(uint32_t clockNet, uint32_t quadrants, uint32_t types, uint16_t file)
{
    uint32_t q = trfClockNetQuadNet(clockNet), l = trfClockNetClkLoad(clockNet);
    char quadText[TR_TEXT], loadText[TR_TEXT];
    // Formats whatever record q is at when called, so a row has to be printed before q moves on.
    // The two lambdas use separate buffers because one print call takes both texts.
    auto quad = [&] {
        snprintf(quadText, sizeof quadText, "%-10s - %-20s", trSymOrEmpty(trgQuadNetQuadNameSym(q)),
                 trSymOrEmpty(trgQuadNetNameSym(q)));
        return quadText;
    };
    auto load = [&] {
        snprintf(loadText, sizeof loadText, "%10d - %-20s", (int)trgClkLoadLoadNum(l), trSymOrEmpty(trgClkLoadLoadNameSym(l)));
        return loadText;
    };
    // The shorter length sets the number of shared rows: 2 quadrants and 5 load types give two
    // full rows, then three with loads alone.
    const uint32_t both = quadrants < types ? quadrants : types;
    uint32_t step = 0;
    for (; step < both; step++) {
        if (q != tr0QuadNet && l != tr0ClkLoad) {
            utFprintf(file, "%-55s %-40s %-30s\n", " ", quad(), load());
            q = trnClockNetQuadNet(q);
            l = trnClockNetClkLoad(l);
        } else if (q == tr0QuadNet && l != tr0ClkLoad) {
            utFprintf(file, "%-55s %-40s %-30s\n", " ", " ", load());
            l = trnClockNetClkLoad(l);
        }
    }
    // Both tails start at the same step, and at most one has rows left by count. The chain test
    // ends this one at once when quadrants were counted but no records were made.
    for (uint32_t s = step; s < quadrants && q != tr0QuadNet; s++) {
        utFprintf(file, "%-55s %-40s %-30s\n", " ", quad(), " ");
        q = trnClockNetQuadNet(q);
    }
    for (uint32_t s = step; s < types && l != tr0ClkLoad; s++) {
        utFprintf(file, "%-55s %-40s %-30s\n", " ", " ", load());
        l = trnClockNetClkLoad(l);
    }
}

// Writes the summary row and then the detail rows. A quadrant count of 0 prints as "N/A".
void trWriteClockNetworkLine(uint16_t cell, uint32_t quadrants, uint32_t net, uint32_t total, uint32_t clockNet,
                             uint32_t types, uint16_t file)
{
    char quadText[TR_TEXT], driver[TR_TEXT];
    utFputs("\n", file);
    if (quadrants > 0) snprintf(quadText, sizeof quadText, "%-6d", (int)quadrants);
    else snprintf(quadText, sizeof quadText, "%-6s", "N/A");
    trNetworkDriverText(cell, driver, sizeof driver);
    // The QuadNet_Details column is a fixed "N/A" on this row; the real entries follow on the
    // detail rows, whose columns are blank up to that point.
    fwReportLine(file, false, false, "%-25s %-15s %-10s %-30s %-15d %-25s", dbSymText(dbgNetNameSym(net)), driver,
                 quadText, "    N/A", (int)total, "Load_Types");
    trWriteClockNetworkDetails(clockNet, quadrants, types, file);
}

static void trWriteClockNetworkHeader(bool *headerDone, uint16_t file)
{
    // The flag lets both parts ask for the header before each network while it is printed only
    // once, and not at all when no network qualifies.
    if (*headerDone) return;
    fwReportLine(file, false, true, "%-25s %-15s %-10s %-30s %-15s %-25s", "ClockNet", "DriverCell", "Quadnets",
                 "QuadNet_Details", "Total_Load", "Load_Details");
    utFputs("\n", file);
    *headerDone = true;
}

// Walks all nets, keeps those marked as clocks whose driver is one of the listed cell types, and
// prints those with at least one load. The flag is a local copy, so its final state has to be
// returned to the caller.
bool trWriteGlobalClockNetworks(bool headerDone, uint16_t file)
{
    for (uint32_t net = dbMainBlock.NetFirst; net != db0Net; net = dbnNet_(net)) {
        const uint32_t clock = dbgNetClock(net);
        if (clock != 1 && clock != 3) continue;
        const uint16_t driver = trNetDriverCell(net);
        switch (trCellType(driver)) {
        case DB_MCELL_CLOCK:
        case DB_MCELL_HWCLOCK:
        case DB_MCELL_CLOCKB:
        case DB_MCELL_MIPS:
        case DB_MCELL_MIPS2:
        case DB_MCELL_PLL:
        case DB_MCELL_PLL2:
            break;
        default:
            // Inside the switch, break only leaves the switch and goes on to report the net, while
            // continue moves to the next net.
            continue;
        }
        const uint32_t clockNet = trCreateClockNet();
        trLoadCounters counters{};
        // Quadrants are worked out for family type 1 alone; others pass 0. No QuadNet records are
        // attached for these networks.
        const uint32_t quadrants = dbgCurrentFamilyType() == 1 ? trQuadrantCount(net) : 0;
        trCountLoads(net, &counters);
        const uint32_t total = counters.count[TR_LOAD_TOTAL];
        // A network without loads is not printed. Its ClockNet record already exists and stays
        // until the section frees the class.
        if (total == 0) continue;
        const uint32_t types = trAddLoadTypes(clockNet, &counters);
        trWriteClockNetworkHeader(&headerDone, file);
        trWriteClockNetworkLine(driver, quadrants, net, total, clockNet, types, file);
    }
    return headerDone;
}

// Starts from the clock cells, follows each descriptor's wire to its route and on to the net, and
// reports each net once. The visited marks of the path analyzer serve as the list of nets done.
bool trWriteQuadClockNetworks(bool headerDone, uint16_t file)
{
    // The marks are shared with other walks, such as the clock search, and a leftover mark would
    // make a network vanish from the report. They are cleared again at the end for the next user.
    paClearVisitedNets();
    for (uint16_t cell = dbMainBlock.CellFirst; cell != db0Cell; cell = dbnCell_(cell)) {
        const uint32_t cellType = trCellType(cell);
        if (cellType != DB_MCELL_CLOCK && cellType != DB_MCELL_HWCLOCK) continue;
        for (uint32_t d = dbfCellCNDesc(cell); d != db0CNDesc; d = dbnCellCNDesc(d)) {
            const uint32_t wire = dbfCNDescHSCKWire(d);
            // Each link of the chain from wire to route to net may be missing; a none value is
            // carried forward and then rejected by trNetCounts.
            const uint32_t route = dbtWireExists(wire) ? dbfWireRoute(wire) : db0Route;
            const uint32_t net = dbtRouteExists(route) ? dboNetRoute(route) : db0Net;
            if (!trNetCounts(net) || (pagNetFlags(net) & PA_NET_VISITED)) continue;
            const uint16_t driver = trNetDriverCell(net);
            switch (trCellType(driver)) {
            case DB_MCELL_CLOCK:
            case DB_MCELL_HWCLOCK:
            case DB_MCELL_BIDIR:
            case DB_MCELL_CLOCKB:
            case DB_MCELL_PLLINPAD:
            case DB_MCELL_MIPS:
                // This continue goes to the next descriptor of the same cell: nets driven directly
                // by one of these cell types are not treated as quadrant networks.
                continue;
            default:
                break;
            }
            const uint32_t clockNet = trNewQuadClockNet(net);
            trLoadCounters counters{};
            // The net's own inputs are those of the clock multiplexers, so the loads of interest
            // sit one cell further on.
            trCountLoadsBehind(net, &counters);
            const uint32_t total = counters.count[TR_LOAD_TOTAL];
            if (total > 0) {
                const uint32_t types = trAddLoadTypes(clockNet, &counters);
                trWriteClockNetworkHeader(&headerDone, file);
                trWriteClockNetworkLine(driver, trgClockNetNumQnets(clockNet), net, total, clockNet, types, file);
            }
            /* a network reached from a second descriptor is not reported again */
            paMarkNetVisited(net);
        }
    }
    paClearVisitedNets();
    return headerDone;
}

void trWriteClockNetworkUsage(uint16_t file)
{
    utFputs("\n\n", file);
    fwReportLine(file, true, true, "Clock Network Usage Information");
    utFputs("\n", file);
    // The header state passes from the first part to the second, so both share one header, and
    // false after both means that nothing was printed.
    const bool global = trWriteGlobalClockNetworks(false, file);
    const bool any = trWriteQuadClockNetworks(global, file);
    if (!any) utFputs("No such clock networks exist in the design\n\n", file);
    utFputs("\n\n", file);
    // The records are freed only after both parts, since the detail rows are printed by walking
    // these chains.
    trFreeAllQuadNets();
    trFreeAllClkLoads();
    trFreeAllClockNets();
}
