/*
** fwmisc.cpp -- file date, usage counts, the report line, clock lookups,
** the clock finder and the net-type marker.
*/
#include "fw/fwmisc.h"

#include <cstring>
#include <ctime>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "db/dbclasses.h"
#include "db/dbsym.h"
#include "db/dbelem.h"
#include "db/dbgeom.h"
#include "db/dbmports.h"
#include "db/dbpath.h"
#include "db/dbregister.h"
#include "db/dbresource.h"
#include "fw/fwrundc.h"
#include "hooks/hooks.h"

// Answers small questions about the open design, writes report lines and prepares clock and
// net-type data. The queries walk the database's linked lists, each ending at the db0 value of its
// type, to count routing and loads, look up clocks and log how far nets spread. fwFindClocks
// creates the clock records that fwFindClockOfFF, fwClockPeriod and fwClearClockLimits go through,
// while fwMarkNetTypes works on the pre-pack netlist instead. Both of these walks borrow visited
// marks for their duration.
const char *fwFileDate(const char *path)
{
    // One static buffer serves each call, so a caller that needs two dates must copy the first. A
    // null path or a file that cannot be examined gives the empty string.
    static char text[64];
    text[0] = 0;
    struct stat st;
    if (path == nullptr || stat(path, &st) != 0) return text;
    struct tm local;
    localtime_r(&st.st_mtime, &local);
    // %e pads a one-digit day with a space, and the line end is part of the result. When strftime
    // returns 0 the buffer's contents are undefined, so it is emptied.
    if (strftime(text, sizeof text, "%a %b %e %H:%M:%S %Y\n", &local) == 0) text[0] = 0;
    return text;
}

/* A route on a wire whose bundle's corridor carries a supply type. */
static bool fwRouteOnSupplyWire(uint32_t route)
{
    if (route == db0Route) return false;
    uint32_t wire = dboWireRoute(route);
    if (wire == db0Wire) return false;
    uint32_t bund = dboBundWire(wire);
    if (bund == db0Bund) return false;
    uint16_t corr = dboCorrBund(bund);
    // A gap anywhere in the chain from route to corridor counts as no supply, so
    // fwCountRoutingUsage still counts such a link.
    return corr != db0Corr && dbtWireTypeIsSupply(dbgCorrWireType(corr));
}

// The four results differ in scope: routes leave out the two supply nets, wires take in the whole
// list, links drop a link when either of its routes runs on a supply wire, and allLinks, also the
// return value, comes from fwCountAllLinks. The pointers are written without a test, so all four
// must be valid.
uint32_t fwCountRoutingUsage(uint32_t *routes, uint32_t *wires, uint32_t *links, uint32_t *allLinks)
{
    *routes = *wires = *links = 0;
    uint32_t vcc = dbgDesignNetVcc(dbDesign), gnd = dbgDesignNetGnd(dbDesign);
    for (uint32_t net = dbMainBlock.NetFirst; net != db0Net; net = dbnNet_(net))
        if (net != vcc && net != gnd)
            for (uint32_t r = dbfNetRoute(net); r != db0Route; r = dbnNetRoute(r)) (*routes)++;
    for (uint32_t w = dbMainBlock.WireFirst; w != db0Wire; w = dbnWire_(w)) (*wires)++;
    for (uint32_t l = dbMainBlock.LinkFirst; l != db0Link; l = dbnLink_(l))
        if (!fwRouteOnSupplyWire(dboParent1RouteChild1Link(l)) && !fwRouteOnSupplyWire(dboParent2RouteChild2Link(l)))
            (*links)++;
    *allLinks = fwCountAllLinks();
    return *allLinks;
}

// Counts ports, not cells: a cell with two ports of direction 1 on the net adds 2. Direction 3 is
// left out here, unlike in the fanout of fwLogLCellsSpannedByEveryNet.
uint16_t fwCountNetLoadsInQuad(uint32_t net, uint16_t quadrant)
{
    uint16_t count = 0;
    for (uint32_t port = dbfNetPort(net); port != db0Port; port = dbnNetPort(port)) {
        uint16_t mport = dboMportPort(port), cell = dboCellPort(port);
        if (mport != db0Mport && dbgMportDirection(mport) == 1 && cell != db0Cell &&
            dbgCellQuadrant(cell) == (int32_t)quadrant)
            count++;
    }
    return count;
}

void fwReportLine(uint16_t file, bool ruleAbove, bool ruleBelow, const char *format, ...)
{
    char text[UT_TEXT_SIZE];
    va_list args;
    va_start(args, format);
    // Formatted before anything is written, because the upper rule needs the length of the text.
    utVsnprintf(text, sizeof text, format, args);
    va_end(args);
    bool framed = ruleAbove && ruleBelow;
    // The 4 covers the bars and spaces: a framed "Total" gets rules of 9 plus signs around "|
    // Total |", while a single rule is 5 long beside the bare text.
    std::string rule(strlen(text) + (framed ? 4 : 0), '+');
    if (ruleAbove) utFprintf(file, "%s\n", rule.c_str());
    if (framed)
        utFprintf(file, "| %s |\n", text);
    else
        utFprintf(file, "%s\n", text);
    if (ruleBelow) utFprintf(file, "%s\n", rule.c_str());
}

// No match gives -1, not db0Clock. The first clock whose driven flip-flops include the output
// wins.
int16_t fwFindClockOfFF(uint32_t output)
{
    for (uint16_t clock = dbMainBlock.ClockFirst; clock != db0Clock; clock = dbnClock_(clock))
        for (uint16_t ff = dbfClockDrivenFF(clock); ff != db0DrivenFF; ff = dbnClockDrivenFF(ff))
            if (dbgDrivenFFOutput(ff) == output) return (int16_t)clock;
    return -1;
}

// A clock just made by fwFindClocks has no base clock yet and so gives -1.
float fwClockPeriod(uint16_t clock)
{
    uint16_t base = dboBaseClkClock(clock);
    return base == db0BaseClk ? -1.0f : dbgBaseClkPeriod(base);
}

// Zeroes only these three maxima; the clock records and their base clocks stay.
void fwClearClockLimits(void)
{
    for (uint16_t clock = dbMainBlock.ClockFirst; clock != db0Clock; clock = dbnClock_(clock)) {
        dbsClockMaxPeriod(clock, 0);
        dbsClockMaxSetup(clock, 0);
        dbsClockMaxClkToOut(clock, 0);
    }
}

// Each port of a type 1 instance directly under the netlist's root is classed by its master port
// type, and the class is passed on to the source pads of the port's net. The pre-pack netlist must
// exist before the call.
void fwMarkNetTypes(void)
{
    utAssertTrue(dbtNetlistExists(dbFragPrePackNetlist));
    hkProgressText("Marking net types in the design...");
    hkSetProgressStep(5);
    /* the marks are released however the walk ends, an exit among them */
    dbWithNLNetVisitedMarks([&](dbNLNetVisitedMarks *marks) {
        uint16_t root = dbfNetlistRootNLBlock(dbFragPrePackNetlist);
        if (root != db0NLBlock)
            for (uint32_t inst = dbfNLBlockSubNLInst(root); inst != db0NLInst; inst = dbnNLBlockSubNLInst(inst)) {
                if (dbgNLInstType(inst) != 1) continue;
                for (uint32_t port = dbfNLInstNLPort(inst); port != db0NLPort; port = dbnNLInstNLPort(port)) {
                    uint16_t mport = dbgNLPortMport(port);
                    uint32_t nlNet = dboNLNetNLPort(port);
                    if (mport == db0Mport || nlNet == db0NLNet) continue;
                    int32_t type = (int32_t)dbgMportType(mport);
                    // Zero stands for no class, and such a port marks nothing. The tests form a
                    // chain, so a port yields at most one mark, but a net is handled again for
                    // each classed port on it.
                    uint32_t mark = 0;
                    if (dbtIsFFDataMportType(type))
                        mark = FW_MARK_FF_DATA;
                    else if (dbtIsRamWaMportType(type) || dbtIsRamWdMportType(type) || type == DB_MPORT_RAM_WE)
                        mark = FW_MARK_RAM_WRITE;
                    else if (dbtIsRamRaMportType(type) || type == DB_MPORT_RAM_RE)
                        mark = FW_MARK_RAM_READ;
                    else if (dbtIsMulvaneInMportType(type))
                        mark = FW_MARK_MULVANE;
                    if (mark) dbMarkNetSourcePads(nlNet, marks, mark);
                }
            }
    });
}

// Looks up the clock source behind each net and gives that source a clock record if it has none.
// The nets are counted beforehand only to set the progress range.
void fwFindClocks(void)
{
    uint32_t nets = 0;
    for (uint32_t net = dbMainBlock.NetFirst; net != db0Net; net = dbnNet_(net)) nets++;
    hkProgressText("Looking for clocks in the design...");
    hkSetProgressRange(nets);
    hkSetProgressStep(5);
    /* the marks are released however the walk ends, an exit among them */
    dbWithNLNetVisitedMarks([&](dbNLNetVisitedMarks *marks) {
        for (uint32_t net = dbMainBlock.NetFirst; net != db0Net; net = dbnNet_(net)) {
            bool ramWrite = false, ramRead = false, cellClock = false, mulvane = false, serdes = false;
            uint32_t source = dbqClockNetSourceNet(net, marks, &ramWrite, &ramRead, &cellClock, &mulvane, &serdes);
            // Several nets can lead to one source: the first creates the clock and settles its
            // type, and the rest are passed over. The same test keeps a second run from adding a
            // clock to a source that has one.
            if (source == db0Net || dbfNetClock(source) != db0Clock) continue;
            uint16_t clock = dbcClockFreeFirst();
            dbiNetClock(source, clock);
            dbsClockoBaseClk(clock, db0BaseClk);
            dbsClockBaseMultiple(clock, 0);
            dbsClockSetup(clock, 0);
            dbsClockClkToOut(clock, 0);
            dbsClockUserDefined(clock, 0);
            // The type combines flags: a source that clocks flip-flops and the read side of a RAM
            // gets FW_CLOCK_FLIP_FLOP and FW_CLOCK_RAM_READ together.
            dbsClockType(clock, (cellClock ? FW_CLOCK_FLIP_FLOP : 0) | (ramRead ? FW_CLOCK_RAM_READ : 0) |
                                    (ramWrite ? FW_CLOCK_RAM_WRITE : 0) | (mulvane ? FW_CLOCK_MULVANE : 0) |
                                    (serdes ? FW_CLOCK_CROSSING : 0));
        }
    });
}

// The net types come from fwSetNetEndTypes here; fwMarkNetTypes is not part of this call.
void fwFindClocksAndNetTypes(void)
{
    fwFindClocks();
    fwSetNetEndTypes();
}

/* The channel beside the port: its wire's bundle's channel, else the cell's own. */
static uint16_t fwPortChannel(uint32_t port, uint16_t cell)
{
    uint32_t wire = dboWirePort(port);
    uint32_t bund = wire == db0Wire ? db0Bund : dboBundWire(wire);
    uint16_t chan = bund == db0Bund ? db0Chan : dboChanBund(bund);
    return chan != db0Chan ? chan : dboChanCell(cell);
}

// Turns the cell of each routable port into a row and column, takes the net's bounding box and
// collects spans and fanouts in histograms, logged as percentages at the end. Cells in columns 3
// and 7 of one row give xspan 4 and yspan 0. The supply nets and nets with a clock value of 1 or 3
// are left out.
void fwLogLCellsSpannedByEveryNet(void)
{
    uint32_t vcc = dbgDesignNetVcc(dbDesign), gnd = dbgDesignNetGnd(dbDesign);
    // The bottom pads get the row after the last one: 20 logic rows and a NumBotRRow of 2 put them
    // in row 23.
    uint32_t numLCol = dbgPartNumLCol(dbPart), bottom = dbgPartNumLRow(dbPart) + dbgPartNumBotRRow(dbPart) + 1;
    std::vector<uint32_t> xSpans, ySpans, fanouts(257, 0);
    uint32_t counted = 0;
    for (uint32_t net = dbMainBlock.NetFirst; net != db0Net; net = dbnNet_(net)) {
        if (net == vcc || net == gnd || dbgNetClock(net) == 1 || dbgNetClock(net) == 3) continue;
        uint32_t minRow = UINT32_MAX, maxRow = 0, minCol = UINT32_MAX, maxCol = 0, fanout = 0, cells = 0;
        for (uint32_t port = dbfNetPort(net); port != db0Port; port = dbnNetPort(port)) {
            uint16_t mport = dboMportPort(port), cell = dboCellPort(port);
            if (mport == db0Mport || !dbgMportRoutable(mport) || cell == db0Cell) continue;
            uint16_t mcell = dboMcellCell(cell);
            uint32_t row, col;
            if (dbgMcellIsLogic(mcell)) {
                row = dbGetCellCoreRow(cell);
                // The column follows from the cell's index: with 20 columns, index 45 lies in
                // column 45 % 20 + 1 = 6. The test on numLCol avoids a division by zero.
                col = numLCol ? dbgCellIndex(cell) % numLCol + 1 : 1;
            } else if (dbgMcellIsRam(mcell)) {
                row = dbGetCellCoreRow(cell);
                col = dbGetCellCoreCol(cell, mport);
            } else if (dbgMcellIsIO(mcell)) {
                uint16_t chan = fwPortChannel(port, cell);
                uint32_t number = chan == db0Chan ? 0 : dbgChanNumber(chan);
                // Pads are placed just outside the logic columns or at the outer rows. On sides 1
                // and 2 the channel number is halved to give the row, so channel 14 is row 7; a
                // pad without a channel uses number 0.
                switch (dbgCellPartSide(cell)) {
                case 1: col = 0, row = number / 2; break;
                case 2: col = numLCol + 1, row = number / 2; break;
                case 3: row = 0, col = number; break;
                default: row = bottom, col = number; break;
                }
            } else {
                utExit("fw: fwLogLCellsSpannedByEveryNet: wrong cell type");
            }
            cells++;
            if (row < minRow) minRow = row;
            if (row > maxRow) maxRow = row;
            if (col < minCol) minCol = col;
            if (col > maxCol) maxCol = col;
            uint32_t dir = dbgMportDirection(mport);
            if (dir == 1 || dir == 3) fanout++;
        }
        // With no cell seen, the minima are still UINT32_MAX and the spans would be meaningless.
        // Such nets stay out of the percentages too.
        if (cells == 0) continue;
        counted++;
        uint32_t xspan = maxCol - minCol, yspan = maxRow - minRow;
        // Each histogram grows to the widest span met, with the new slots at 0.
        if (xspan >= xSpans.size()) xSpans.resize(xspan + 1, 0);
        if (yspan >= ySpans.size()) ySpans.resize(yspan + 1, 0);
        xSpans[xspan]++;
        ySpans[yspan]++;
        // The slots run from 0 to 256; a net above that is logged by itself but still belongs to
        // the total in counted.
        if (fanout > 256)
            utLogDebug("Net with fanout greater than 256: Fanout=%u", fanout);
        else
            fanouts[fanout]++;
        utLogDebug("Net name-->%s fanout = %u xspan = %u cells yspan = %u cells", dbSymText(dbgNetNameSym(net)),
                   fanout, xspan, yspan);
    }
    // A slot above 0 means counted is at least 1, so the division is sound; 3 nets out of 12 print
    // as 25.00%.
    for (uint32_t span = 0; span < xSpans.size(); span++)
        if (xSpans[span])
            utLogDebug("Nets with %u cells horz span = %.2lf%% (%u out of %u)", span, xSpans[span] * 100.0 / counted,
                       xSpans[span], counted);
    for (uint32_t span = 0; span < ySpans.size(); span++)
        if (ySpans[span])
            utLogDebug("Nets with %u cells vert span = %.2lf %% (%u out of %u)", span, ySpans[span] * 100.0 / counted,
                       ySpans[span], counted);
    for (uint32_t f = 1; f <= 255; f++)
        if (fanouts[f])
            utLogDebug("Nets with fanout %u = %.2lf%% (%u out of %u)", f, fanouts[f] * 100.0 / counted, fanouts[f],
                       counted);
}
