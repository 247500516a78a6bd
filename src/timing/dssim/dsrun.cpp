/*
** dsrun.cpp -- the delay simulator's runs, clock nets and fanout
** statistics (dsrun.h).
*/
#include "dssim/dsrun.h"

#include <cmath>
#include <string>
#include <vector>

#include "cr/crnetworks.h"
#include "db/dbclasses.h"
#include "db/dbdelays.h"
#include "db/dblookup.h"
#include "db/dbmports.h"
#include "db/dbnames.h"
#include "db/dboptions.h"
#include "db/dbpredicates.h"
#include "db/dbquery.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "dd/ddrutil.h"
#include "ds/dscap.h"
#include "ds/dsdriver.h"
#include "dssim/dsmodels.h"
#include "dssim/dsrecords.h"
#include "dssim/dssolve.h"
#include "dssim/dstree.h"
#include "gd/gdparts.h"
#include "hooks/hooks.h"
#include "vr/vrinterface.h"

static const char *dsNetName(uint32_t net)
{
    return dbSymText(dbgNetNameSym(net));
}

static bool dsIsSupplyNet(uint32_t net)
{
    return net == dbgDesignNetVcc(dbDesign) || net == dbgDesignNetGnd(dbDesign);
}

static bool dsIsClockNet(uint32_t net)
{
    // Values 1 and 3 both count as clocks; dsSimulateClockNet tells them apart when it picks an
    // edge driver on family 1.
    uint8_t clock = dbgNetClock(net);
    return clock == 1 || clock == 3;
}

/* The port's wire carries a route. */
static bool dsPortIsRouted(uint32_t port)
{
    uint32_t wire = dboWirePort(port);
    return dbtWireExists(wire) && dbtRouteExists(dbfWireRoute(wire));
}

/* Loads the tables of the driver, which must exist. */
static void dsUseDriver(uint32_t driver)
{
    // The driver is global state that stays in force until the next call. dsSimulateRoot takes no
    // driver argument, so this has to run before it.
    dsCurrentDriver = driver;
    DS_ASSERT(dbtDriverExists(dsCurrentDriver), "dbtDriverExists(dsDriver)");
    dsSetupDriverTables();
}

/* Builds, logs and simulates the tree of one root route, then frees it. */
static void dsSimulateRoot(uint32_t net, uint32_t root, uint16_t drivers, const char *kind)
{
    // The order is fixed: the dump needs the built tree, and the reset comes last so that the next
    // root starts again at node 0.
    dsBuildNetModel(root, drivers);
    if (dsDebug & DS_DEBUG_DUMPS) {
        utLogMessage("%s %s, %u nodes\n", kind, dsNetName(net), dsDelaySimBlock.CapUsed);
        dsDumpTree();
    }
    if (dsDelayCheck) utLogMessage("\n delays for Net %s, \n", dsNetName(net));
    dsSimulateTree(root, drivers);
    dsResetTree();
}

/* ------------------------------------------------------------------- nets */

uint32_t dsNetDriverRoutePort(uint32_t net, uint16_t *count)
{
    // The search goes over the net's routes, not its ports, so a driver without a route is not
    // found. Direction 2 marks a driving port. With three such ports the count is 3 and the last
    // one in route order is returned; with none the result is db0Port and 0.
    uint32_t driver = db0Port;
    *count = 0;
    for (uint32_t route = dbfNetRoute(net); route != db0Route; route = dbnNetRoute(route)) {
        uint32_t wire = dboWireRoute(route);
        uint32_t port = dbtWireExists(wire) ? dbfWirePort(wire) : db0Port;
        if (!dbtPortExists(port) || dbgMportDirection(dboMportPort(port)) != 2) continue;
        driver = port;
        (*count)++;
    }
    return driver;
}

void dsSimulateNet(uint32_t net)
{
    if (dsIsClockNet(net)) {
        dsSimulateClockNet(net);
        return;
    }
    uint16_t count = 0;
    uint32_t driver = dsNetDriverRoutePort(net, &count);
    // A net without a routed driver has no root for a tree and is left unsimulated. Past this test
    // the driver's wire is known to carry a route, because the port was reached through one.
    if (driver == db0Port) return;
    uint32_t root = dbfWireRoute(dboWirePort(driver));
    dsUseDriver(dbfMportDriver(dboMportPort(driver)));
    dsSimulateRoot(net, root, count, "Net");
}

void dsZeroLoadDelays(uint32_t net)
{
    // Only loads (direction 1) on a routed wire are set to 0; an unrouted load keeps the delay it
    // had.
    for (uint32_t port = dbfNetPort(net); port != db0Port; port = dbnNetPort(port)) {
        if (dbgMportDirection(dboMportPort(port)) != 1 || !dsPortIsRouted(port)) continue;
        dbsPortRiseDelay(port, 0.0f);
        dbsPortFallDelay(port, 0.0f);
    }
}

// A clock net is not simulated as one tree: each of its vertical clock routes is the root of its
// own tree with a driver count of 1. The driver comes from the clock cell's port type, or on
// family 1 from the port that really drives the net.
void dsSimulateClockNet(uint32_t net)
{
    bool family1 = dbgCurrentFamilyType() == KX_ORLEND1;
    uint16_t mport = dbqMportOfType(DB_MPORT_CLOCK_IC);
    if (family1) {
        uint32_t port = dbqNetDriverPort(net);
        DS_ASSERT(dbtPortExists(port), "dbtPortExists(port)");
        uint16_t mcell = dboMcellCell(dboCellPort(port));
        // For these driving cells the loads get zero delay and nothing is simulated. The return
        // also keeps a PLL away from addHClockDelay, which asserts that the driver is not one.
        if (dbtMcellIsPLL(mcell) || dbtMcellIsMips(mcell)) {
            dsZeroLoadDelays(net);
            return;
        }
        mport = dboMportPort(port);
    }
    // A missing port type leads to db0Driver, which the assertion in dsUseDriver then stops.
    uint32_t mportDriver = dbtMportExists(mport) ? dbfMportDriver(mport) : db0Driver;
    dsUseDriver(mportDriver);
    for (uint32_t route = dbfNetRoute(net); route != db0Route; route = dbnNetRoute(route)) {
        if (!dsRouteIsVClock(route)) continue;
        if (family1) {
            uint16_t chan = dsRouteChan(route);
            DS_ASSERT(dbtChanExists(chan) && dbgChanOrientation(chan) == DB_CHAN_VERTICAL, "dbtVChanExists(chan)");
            uint16_t number = dbgChanNumber(chan);
            // The first and last vertical channels take a named clock driver, the rest the net's
            // own. With 10 vertical channels, numbers 0 and 9 are the edges and 1 to 8 lie inside.
            // The inner case loads its driver again because the route before may have been at an
            // edge.
            if (number == 0 || number + 1 == dbgPartNumVChan(dbPart))
                dsUseDriver(dbqDriverName(dbgNetClock(net) == 1 ? "hwclkio" : "colclkio"));
            else
                dsUseDriver(mportDriver);
        }
        dsSimulateRoot(net, route, 1, "Clock net");
    }
    // This has to follow the loop, since it adds to the port delays that the simulations left.
    if (dbMainBlock.HClockFirst != db0HClock) addHClockDelay(net);
}

// Adds the horizontal part of the clock path to each routed load: a fixed minimum plus a delta for
// every column between the load's bank and the supply wire next to the clock mux. With the load at
// column 5, the supply wire at 12, a delta of 0.01, a minimum of 0.2 and a simulated delay of 0.5,
// the result is 7 * 0.01 + 0.2 + 0.5 = 0.77. A second call on the same net would add it all again.
void addHClockDelay(uint32_t net)
{
    uint32_t drvPort = dbqNetDriverPort(net);
    DS_ASSERT(dbtPortExists(drvPort), "dbtPortExists(drvPort)");
    uint32_t hclock = dbMainBlock.HClockFirst;
    DS_ASSERT(dbtHClockExists(hclock), "dbtHClockExists(hclock)");
    uint16_t drvCell = dboCellPort(drvPort);
    DS_ASSERT(!dbtMcellIsPLL(dboMcellCell(drvCell)), "!dbtMcellIsPLL(dboMcellCell(drvCell))");
    uint32_t drvType = dbqCellMcellType(drvCell);
    for (uint32_t port = dbfNetPort(net); port != db0Port; port = dbnNetPort(port)) {
        if (port == drvPort || !dsPortIsRouted(port)) continue;
        uint32_t bank = crGetPortBank(port);
        DS_ASSERT(dbtBankExists(bank), "dbtBankExists(bank)");
        DS_ASSERT(dbtChanExists(dboVChanBank(bank)), "dbtChanExists(dboVChanBank(bank))");
        int32_t col = dbgChanNumber(dboVChanBank(bank));
        uint16_t muxCell = db0Cell;
        // The mux depends on the load: a clock cell may have several descriptors, and the first
        // one this port uses names the mux. An HSCKMUX driver is itself the mux.
        if (drvType == DB_MCELL_CLOCK || drvType == DB_MCELL_HWCLOCK) {
            uint32_t cnd = dbfCellCNDesc(drvCell);
            while (dbtCNDescExists(cnd) && !crPortUsesCNDesc(port, cnd)) cnd = dbnCellCNDesc(cnd);
            DS_ASSERT(dbtCNDescExists(cnd), "dbtCNDescExists(cnd)");
            muxCell = dboMuxCellCNDesc(cnd);
        } else if (drvType == DB_MCELL_HSCKMUX) {
            muxCell = drvCell;
        } else {
            utError("addHClockDelay: unkown cell type driving clock net.");
        }
        uint32_t muxPort;
        if (dbqCellMcellType(muxCell) == DB_MCELL_HSCKMUX) {
            muxPort = dbqCellPortOfType(muxCell, DB_MPORT_HSCKMUX_IS);
        } else {
            DS_ASSERT(dbqCellMcellType(muxCell) == DB_MCELL_PLLMUX, "dbqCellMcellType(muxCell) == MCPLLMUX");
            muxPort = dbqCellPortOfType(muxCell, DB_MPORT_PLLMUX_IS);
        }
        DS_ASSERT(dbtPortExists(muxPort) && dbtWireExists(dboWirePort(muxPort)), "dbtWireExists(dboWirePort(muxPort))");
        // The mux port's wire has to border on a vertical VCC or ground wire. That neighbour's
        // channel gives the column from which the distance is measured.
        uint32_t adj = dbfBundAdj(dboBundWire(dboWirePort(muxPort)));
        DS_ASSERT(dbtAdjExists(adj), "dbtAdjExists(adj)");
        uint32_t other = dboOtherBundAdj(adj);
        uint32_t type = dbgMbundWireType(dboMbundBund(other));
        DS_ASSERT(type == DB_WIRE_VVCC || type == DB_WIRE_VGND, "wireType == VVCC || wireType == VGND");
        // Both numbers are signed here, so a load on either side gives a plain distance: 5 against
        // 12 and 12 against 5 are both 7.
        int32_t dist = std::abs((int32_t)dbgChanNumber(dboChanBund(other)) - col);
        // A negative delay is not a usable value and stays as it is. Rise and fall are tested
        // separately, so one may be adjusted without the other.
        if (dbPort_RiseDelay[port] >= 0.0f)
            dbsPortRiseDelay(port, dist * dbgHClockRiseDelta(hclock) + dbgHClockMinRise(hclock) + dbPort_RiseDelay[port]);
        if (dbPort_FallDelay[port] >= 0.0f)
            dbsPortFallDelay(port, dist * dbgHClockFallDelta(hclock) + dbgHClockMinFall(hclock) + dbPort_FallDelay[port]);
    }
}

/* --------------------------------------------------------------------- runs */

static double dsReadCriticalLinkValue(void)
{
    // The part's own attribute wins; the sequencer option is used only when the part has none.
    GdResult value = gdGetPartGroupAttr("tool", "Sequencer", "CriticalLinkValue");
    return gdFound(value) ? gdDoubleVal(value) : dbqOptFloatVal(DB_TOOL_SEQUENCER, "CriticalLinkValue");
}

/* A full run (net none) or the run of one net. */
static void dsRun(uint32_t oneNet)
{
    // db0Net is the mark of a full run, so dsRunDelaySimNet called with it simulates every net
    // except the supplies.
    bool full = oneNet == db0Net;
    uint32_t count = 0;
    if (full) {
        for (uint32_t net = dbMainBlock.NetFirst; net != db0Net; net = dbnNet_(net))
            if (!dsIsSupplyNet(net)) count++;
    } else {
        count = 1;
    }
    // With either router option set, a full run still walks the nets and moves the progress bar
    // but neither clears nor simulates any delay. A run of one net ignores both options.
    bool magic = full && (dbqOptIntVal(DB_TOOL_ROUTER, "NetMagic") != 0 || dbqOptIntVal(DB_TOOL_ROUTER, "PureMagic") != 0);
    dsDelayCheck = utIniGetInt("delay modeler", "delayCheck", 0) != 0;
    // The setting is a percentage: the default 100 gives a factor of 1.0, and 150 gives 1.5.
    dsDelayingFactor = (float)utIniGetFloat("delay modeler", "delayingFactor", 100.0) / 100.0f;
    dsInstallLoaderHooks();
    // An error raised inside the body unwinds to here and makes ok false. A return inside the body
    // leaves only the lambda, so the abort path does its own cleaning up and skips the one at the
    // end.
    bool ok = UT_PROTECT([&] {
        if (dbMainBlock.ParcomUsed == 0) utExit("No parcoms defined. Can't run delay simulator");
        hkProgressText("Running delay simulator...");
        hkSetProgressPos(0);
        hkSetProgressRange(count);
        hkSetProgressStep(1);
        dsDebug = dbqOptIntVal(DB_TOOL_DELAY_MODELER, "Debug");
        utStatus("Delay Simulator begin...");
        // The order matters: dsStart replaces the state block, the resets size the added arrays
        // and set their defaults, and dsInitModels then fills in corridor positions, route spans
        // and links. A reset after dsInitModels would wipe them.
        dsStart();
        dsResetRoutes();
        dsResetCorrs();
        dsResetPorts();
        dsInitModels();
        if (dbtPartIsSerdes(dbPart) || dbtPartIsMips(dbPart)) vrUpdateInterfaceBufCap();
        // A run of one net does not clear here, so the results of the other nets survive it.
        if (full && !magic) dsClearPortDelays();
        dsCriticalLinkValue = dsReadCriticalLinkValue();
        uint32_t position = 0;
        auto aborted = [] {
            if (!hkCheckAbort()) return false;
            dsClearPortDelays();
            dsStop();
            utStatus("Delay Simulator aborted");
            return true;
        };
        if (full) {
            for (uint32_t net = dbMainBlock.NetFirst; net != db0Net; net = dbnNet_(net)) {
                // The abort is polled between nets, when no tree is half built.
                if (aborted()) return;
                // Supply nets were left out of the count too, so the position ends exactly at the
                // range set above.
                if (dsIsSupplyNet(net)) continue;
                if (!magic) dsSimulateNet(net);
                hkSetProgressPos(++position);
            }
        } else {
            if (aborted()) return;
            if (!dsIsSupplyNet(oneNet)) dsSimulateNet(oneNet);
            hkSetProgressPos(++position);
        }
        // The statistics walk the whole design even after a run of one net, so they then include
        // delays from earlier runs.
        if (dsDebug & DS_DEBUG_FANOUT) dsWriteFanoutStats();
        dsStop();
        if (full) {
            // Only a full run that was not aborted marks the delays with the modeler's version; a
            // run of one net refreshes just a part of them.
            uint16_t tool = dbqToolOfType(DB_TOOL_DELAY_MODELER);
            if (tool != db0Tool) dbsToolVersion(tool, DS_MODELER_VERSION);
        }
        utStatus("Delay Simulator complete");
    });
    if (!ok) {
        dsClearPortDelays();
        dsStop();
    }
}

void dsRunDelaySim(void)
{
    dsRun(db0Net);
}

void dsRunDelaySimNet(uint32_t net)
{
    dsRun(net);
}

/* ---------------------------------------------------------------- statistics */

/* Sums of one fanout. */
struct dsFanoutSums {
    uint32_t nets = 0;     /* nets of that fanout */
    uint32_t fanouts = 0;  /* their loads */
    double rise = 0.0;     /* summed rise delays with the slew terms */
    double fall = 0.0;     /* the same for falling */
};

/* An average that has nothing to average prints as 0. */
static double dsAverage(double sum, uint32_t count)
{
    return count > 0 ? sum / count : 0.0;
}

/* One net's line and its share of the statistics; the net's fanout. */
static uint32_t dsWriteNetStats(uint16_t file, uint32_t net, dsFanoutSums *byFanout)
{
    // Each load contributes its delay plus its slew times the slew factor of its port type: a
    // delay of 1.2 with slew 0.5 and factor 0.4 counts as 1.4. The printed averages are per load.
    uint32_t fanout = 0;
    double rise = 0.0, fall = 0.0;
    for (uint32_t port = dbfNetPort(net); port != db0Port; port = dbnNetPort(port)) {
        uint16_t mport = dboMportPort(port);
        if (dbgMportDirection(mport) != 1) continue;
        fanout++;
        rise += (double)dbPort_RiseDelay[port] + (double)dbgPortRiseSlew(port) * dbgMportRiseSlew(mport);
        fall += (double)dbPort_FallDelay[port] + (double)dbgPortFallSlew(port) * dbgMportFallSlew(mport);
    }
    // A net without loads gets no line, which also keeps the averages below from dividing by zero.
    if (fanout == 0) return 0;
    utFprintf(file, "name = %-32s type = %d fanout = %d avgRDelay = %5.2f avgFDelay = %5.2f\n", dsNetName(net),
              dbgNetClock(net), (int)fanout, rise / fanout, fall / fanout);
    // Clock nets and very large fanouts are printed but stay out of the sums. The limit also
    // guards the array, which is indexed by fanout. The fanout is still returned for both, so it
    // counts towards the largest one.
    if (!dsIsClockNet(net) && fanout <= DS_STATS_FANOUT) {
        dsFanoutSums &s = byFanout[fanout];
        s.nets++;
        s.fanouts += fanout;
        s.rise += rise;
        s.fall += fall;
    }
    return fanout;
}

/* The totals over fanouts from..DS_STATS_FANOUT. */
static dsFanoutSums dsFanoutTotals(const dsFanoutSums *byFanout, uint32_t from)
{
    dsFanoutSums total;
    for (uint32_t f = from; f <= DS_STATS_FANOUT; f++) {
        total.nets += byFanout[f].nets;
        total.fanouts += byFanout[f].fanouts;
        total.rise += byFanout[f].rise;
        total.fall += byFanout[f].fall;
    }
    return total;
}

void dsWriteFanoutStats(void)
{
    std::string name = std::string(dbSymText(dbgDesignNameSym(dbDesign))) + ".fan";
    uint16_t file = utFopenReplace(name.c_str(), "w");
    if (file == UT_NO_FILE) {
        utWarning("Could not open file %s for writing", name.c_str());
        return;
    }
    // The fanout itself is the index, hence the extra element; slot 0 stays empty because nets
    // without loads return before they are added.
    std::vector<dsFanoutSums> byFanout(DS_STATS_FANOUT + 1);
    uint32_t largest = 0;
    for (uint32_t net = dbMainBlock.NetFirst; net != db0Net; net = dbnNet_(net)) {
        if (dsIsSupplyNet(net)) continue;
        uint32_t fanout = dsWriteNetStats(file, net, byFanout.data());
        if (fanout > largest) largest = fanout;
    }
    utFputs("--------FANOUT BASED NET STATISTICS---------\n\n", file);
    // High fanout means 5 up to DS_STATS_FANOUT. The averages are weighted by load, not by net:
    // two nets with 5 and 15 loads and a summed rise of 40 print 2.00.
    dsFanoutSums high = dsFanoutTotals(byFanout.data(), 5);
    utFprintf(file, "High fanout nets = %d fanouts = %d ", (int)high.nets, (int)high.fanouts);
    utFprintf(file, "avgRDelay = %5.2f avgFDelay = %5.2f\n\n", dsAverage(high.rise, high.fanouts),
              dsAverage(high.fall, high.fanouts));
    dsFanoutSums all = dsFanoutTotals(byFanout.data(), 1);
    utFprintf(file, "total nets = %d fanouts = %d ", (int)all.nets, (int)all.fanouts);
    utFprintf(file, "avgRDelay = %5.2f avgFDelay = %5.2f\n\n", dsAverage(all.rise, all.fanouts),
              dsAverage(all.fall, all.fanouts));
    for (uint32_t f = 1; f <= DS_STATS_FANOUT; f++) {
        const dsFanoutSums &s = byFanout[f];
        // Skipping empty fanouts protects the divisions below: one counted net makes its own load
        // count and both totals nonzero. With 30 of 120 nets at this fanout the line shows 25.00%.
        if (s.nets == 0) continue;
        utFprintf(file, "fanout = %d nets = %d fanouts = %d nets = %5.2f%% ", (int)f, (int)s.nets, (int)s.fanouts,
                  s.nets * 100.0 / all.nets);
        utFprintf(file, "fanouts = %5.2f%% avgRDelay = %5.2f avgFDelay = %5.2f\n", s.fanouts * 100.0 / all.fanouts,
                  s.rise / s.fanouts, s.fall / s.fanouts);
    }
    if (largest > DS_STATS_FANOUT) {
        utFprintf(file, "\nNets found with more than %d fanout\n", DS_STATS_FANOUT);
        utFputs("These nets have not been taken into account for the statistics\n", file);
    }
    if (utFclose(file) != 0) utWarning("Could not write file %s", name.c_str());
}
