/*
** fwmisc.cpp -- file date, usage counts, the report line, clock lookups,
** the clock finder and the net-type marker.
*/
#include "fw/fwmisc.h"

#include <cstring>
#include <ctime>
#include <string>
#include <sys/stat.h>

#include "db/dbclasses.h"
#include "db/dbelem.h"
#include "db/dbgeom.h"
#include "db/dbmports.h"
#include "db/dbpath.h"
#include "db/dbregister.h"
#include "db/dbresource.h"
#include "fw/fwrundc.h"
#include "hooks/hooks.h"

// Queries and updates the database around clocks and routing, and formats dates and report lines.
// The counting and lookup functions walk linked lists of dbMainBlock, a net or a clock until the
// list's null id. fwFindClocks turns clock source nets into clock records, and fwClearClockLimits,
// fwClockPeriod and fwFindClockOfFF work on such records. fwMarkNetTypes works on the pre-pack
// netlist instead and needs it to exist.
const char *fwFileDate(const char *path)
{
    // The buffer is shared by all calls, so a caller that needs two dates must copy the first.
    static char text[64];
    text[0] = 0;
    struct stat st;
    // A null path or a failed stat gives an empty string, not a null pointer.
    if (path == nullptr || stat(path, &st) != 0) return text;
    struct tm local;
    localtime_r(&st.st_mtime, &local);
    // The text ends in a newline, which a stored date must also have to compare equal.
    if (strftime(text, sizeof text, "%a %b %e %H:%M:%S %Y\n", &local) == 0) text[0] = 0;
    return text;
}

/* A route on a wire whose bundle's corridor carries a supply type. */
static bool fwRouteOnSupplyWire(uint32_t route)
{
    // A gap anywhere between route, wire, bundle and corridor means the answer is false.
    if (route == db0Route) return false;
    uint32_t wire = dboWireRoute(route);
    if (wire == db0Wire) return false;
    uint32_t bund = dboBundWire(wire);
    if (bund == db0Bund) return false;
    uint16_t corr = dboCorrBund(bund);
    return corr != db0Corr && dbtWireTypeIsSupply(dbgCorrWireType(corr));
}

uint32_t fwCountRoutingUsage(uint32_t *routes, uint32_t *wires, uint32_t *links, uint32_t *allLinks)
{
    *routes = *wires = *links = 0;
    // Routes of the two supply nets are left out of the route count, while the wire count takes
    // every wire of the block.
    uint32_t vcc = dbgDesignNetVcc(dbDesign), gnd = dbgDesignNetGnd(dbDesign);
    for (uint32_t net = dbMainBlock.NetFirst; net != db0Net; net = dbnNet_(net))
        if (net != vcc && net != gnd)
            for (uint32_t r = dbfNetRoute(net); r != db0Route; r = dbnNetRoute(r)) (*routes)++;
    for (uint32_t w = dbMainBlock.WireFirst; w != db0Wire; w = dbnWire_(w)) (*wires)++;
    // A link counts only if neither parent route lies on a supply wire; a missing parent route
    // does not exclude it.
    for (uint32_t l = dbMainBlock.LinkFirst; l != db0Link; l = dbnLink_(l))
        if (!fwRouteOnSupplyWire(dboParent1RouteChild1Link(l)) && !fwRouteOnSupplyWire(dboParent2RouteChild2Link(l)))
            (*links)++;
    *allLinks = fwCountAllLinks();
    return *allLinks;
}

uint16_t fwCountNetLoadsInQuad(uint32_t net, uint16_t quadrant)
{
    uint16_t count = 0;
    for (uint32_t port = dbfNetPort(net); port != db0Port; port = dbnNetPort(port)) {
        uint16_t mport = dboMportPort(port), cell = dboCellPort(port);
        // The null tests come first, so direction and quadrant are read only for ports that have a
        // mport and a cell.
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
    utVsnprintf(text, sizeof text, format, args);
    va_end(args);
    bool framed = ruleAbove && ruleBelow;
    // A frame adds two characters on each side, so six characters of text get a rule of ten plus
    // signs; with only one rule it is as long as the text.
    std::string rule(strlen(text) + (framed ? 4 : 0), '+');
    if (ruleAbove) utFprintf(file, "%s\n", rule.c_str());
    if (framed)
        utFprintf(file, "| %s |\n", text);
    else
        utFprintf(file, "%s\n", text);
    if (ruleBelow) utFprintf(file, "%s\n", rule.c_str());
}

int16_t fwFindClockOfFF(uint32_t output)
{
    // The first match in clock order wins, so an output recorded under two clocks yields the
    // earlier one.
    for (uint16_t clock = dbMainBlock.ClockFirst; clock != db0Clock; clock = dbnClock_(clock))
        for (uint16_t ff = dbfClockDrivenFF(clock); ff != db0DrivenFF; ff = dbnClockDrivenFF(ff))
            if (dbgDrivenFFOutput(ff) == output) return (int16_t)clock;
    return -1;
}

float fwClockPeriod(uint16_t clock)
{
    uint16_t base = dboBaseClkClock(clock);
    // A clock without a base clock yields -1, so callers must test for it before using the period.
    return base == db0BaseClk ? -1.0f : dbgBaseClkPeriod(base);
}

void fwClearClockLimits(void)
{
    for (uint16_t clock = dbMainBlock.ClockFirst; clock != db0Clock; clock = dbnClock_(clock)) {
        dbsClockMaxPeriod(clock, 0);
        dbsClockMaxSetup(clock, 0);
        dbsClockMaxClkToOut(clock, 0);
    }
}

void fwMarkNetTypes(void)
{
    utAssertTrue(dbtNetlistExists(dbFragPrePackNetlist));
    hkProgressText("Marking net types in the design...");
    hkSetProgressStep(5);
    dbNLNetVisitedMarks *marks = dbAllocNLNetVisitedMarks();
    uint16_t root = dbfNetlistRootNLBlock(dbFragPrePackNetlist);
    if (root != db0NLBlock)
        for (uint32_t inst = dbfNLBlockSubNLInst(root); inst != db0NLInst; inst = dbnNLBlockSubNLInst(inst)) {
            if (dbgNLInstType(inst) != 1) continue;
            for (uint32_t port = dbfNLInstNLPort(inst); port != db0NLPort; port = dbnNLInstNLPort(port)) {
                uint16_t mport = dbgNLPortMport(port);
                uint32_t nlNet = dboNLNetNLPort(port);
                if (mport == db0Mport || nlNet == db0NLNet) continue;
                int32_t type = (int32_t)dbgMportType(mport);
                uint32_t mark = 0;
                // The tests form one chain, so a port gives at most one mark and the first
                // matching kind decides.
                if (dbtIsFFDataMportType(type))
                    mark = FW_MARK_FF_DATA;
                else if (dbtIsRamWaMportType(type) || dbtIsRamWdMportType(type) || type == 308)
                    mark = FW_MARK_RAM_WRITE;
                else if (dbtIsRamRaMportType(type) || type == 307)
                    mark = FW_MARK_RAM_READ;
                else if (dbtIsMulvaneInMportType(type))
                    mark = FW_MARK_MULVANE;
                if (mark) dbMarkNetSourcePads(nlNet, marks, mark);
            }
        }
    dbFreeNLNetVisitedMarks(marks);
}

void fwFindClocks(void)
{
    uint32_t nets = 0;
    for (uint32_t net = dbMainBlock.NetFirst; net != db0Net; net = dbnNet_(net)) nets++;
    hkProgressText("Looking for clocks in the design...");
    hkSetProgressRange(nets);
    hkSetProgressStep(5);
    dbNLNetVisitedMarks *marks = dbAllocNLNetVisitedMarks();
    for (uint32_t net = dbMainBlock.NetFirst; net != db0Net; net = dbnNet_(net)) {
        bool ramWrite = false, ramRead = false, cellClock = false, mulvane = false, serdes = false;
        uint32_t source = dbqClockNetSourceNet(net, marks, &ramWrite, &ramRead, &cellClock, &mulvane, &serdes);
        // When several nets lead back to the same source, this test keeps it at one clock record,
        // whose type comes from the first net that reached it.
        if (source == db0Net || dbfNetClock(source) != db0Clock) continue;
        uint16_t clock = dbcClockFreeFirst();
        dbiNetClock(source, clock);
        // Until a base clock is assigned, fwClockPeriod returns -1 for this record.
        dbsClockoBaseClk(clock, db0BaseClk);
        dbsClockBaseMultiple(clock, 0);
        dbsClockSetup(clock, 0);
        dbsClockClkToOut(clock, 0);
        dbsClockUserDefined(clock, 0);
        // The flags are combined, so a source that clocks both cells and RAM reads carries both.
        dbsClockType(clock, (cellClock ? FW_CLOCK_FLIP_FLOP : 0) | (ramRead ? FW_CLOCK_RAM_READ : 0) |
                                (ramWrite ? FW_CLOCK_RAM_WRITE : 0) | (mulvane ? FW_CLOCK_MULVANE : 0) |
                                (serdes ? FW_CLOCK_CROSSING : 0));
    }
    dbFreeNLNetVisitedMarks(marks);
}

void fwFindClocksAndNetTypes(void)
{
    fwFindClocks();
    fwSetNetEndTypes();
}
