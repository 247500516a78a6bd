/*
** delay_simulator_runs_test.cpp -- the delay simulator's runs on the
** routed design: delays and slews of every routed load with the delay
** modeler recorded, the router's magic options, a net of two routed
** drivers, a cancel, a design without parcoms, the fanout statistics
** file; and on FNX1E20 and FNX7B08 the family parameters, a clock net
** driven by a PLL and the refused family; and on the routed design taken
** as family 1 the column clock drivers of a clock net's edge columns and
** the delay a high-drive clock network adds.
*/
#include "dsfixture.h"

#include "dssim/dsrun.h"
#include "dssim/dssolve.h"
#include "dssim/dstree.h"

#include "db/dbbuild.h"
#include "db/dbdelays.h"
#include "db/dbindex.h"
#include "db/dblookup.h"
#include "db/dbmports.h"
#include "db/dbnames.h"
#include "db/dbquery.h"
#include "db/dboptions.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "dssim/dsrun.h"
#include "hooks/hooks.h"
#include "te/tebuild.h"

namespace {

/*
** in1 driven by L1_1.AZ from V0 track 1 into the load L1_2.A1 on H1 track
** 1 (reached at its start); d with the drivers L2_1.AZ on V0 track 0 and
** L2_2.AZ on H0 track 1 and the load L1_1.A2 on H0 track 0.  Every bundle
** carries two parcoms; loads switch at 2.5 V; the drivers use the part's
** built-in "logic" tables.
*/
class DelaySimRuns : public DsSim {
protected:
    void SetUp() override
    {
        DsSim::SetUp();
        if (HasFatalFailure()) return;
        for (uint32_t wire : {f.wH0[0], f.wH1[0], f.wV0[0], f.wV1[0]})
            giveParcoms(bundOf(wire), 0, {{0.4, 0.1, 0.02}, {0.4, 0.1, 0.02}});
        drvIn1 = portOn("L1_1", "AZ", f.wV0[1], f.in1);
        loadIn1 = portOn("L1_2", "A1", f.wH1[1], f.in1);
        drvD1 = portOn("L2_1", "AZ", f.wV0[0], f.d);
        drvD2 = portOn("L2_2", "AZ", f.wH0[1], f.d);
        loadD = portOn("L1_1", "A2", f.wH0[0], f.d);
        for (uint32_t load : {loadIn1, loadD}) dbsMportThreshold(dboMportPort(load), 2.5f);
        dbsMportCap(dboMportPort(loadIn1), 0.02f);
        driver(dboMportPort(drvIn1), "logic", true);
        dsStop();
        testClearMessages();
    }
    static uint16_t tool(uint32_t type) { return dbqToolOfType(type); }
    /* The clk net's vertical channel 1 made a clock corridor whose bundle
       carries two parcoms, and the clock pad's IP port driving clk from its
       first wire; none when the corridor is missing. */
    uint32_t clockPadOnVClock(void)
    {
        giveParcoms(bundOf(f.wV1[0]), 0, {{0.4, 0.1, 0.02}, {0.4, 0.1, 0.02}}, "vclock");
        uint16_t corr = dboCorrBund(bundOf(f.wV1[0]));
        if (corr == db0Corr) return db0Port;
        dbsCorrWireType(corr, DB_WIRE_VCLOCK);
        uint32_t pad = portOn("CLK0", "IP", f.wV1[0], f.clk);
        dbsMportDirection(dboMportPort(pad), 2);
        return pad;
    }
    uint32_t drvIn1 = 0, loadIn1 = 0, drvD1 = 0, drvD2 = 0, loadD = 0;
};

/* The cancel answers yes from its second question on. */
int dsAbortQuestions = 0;
bool dsAbortAtSecond(void) { return ++dsAbortQuestions >= 2; }

} // namespace

TEST_F(DelaySimRuns, FullRunGivesEveryRoutedLoadDelaysAndRecordsTheModeler)
{
    dbsToolVersion(tool(DB_TOOL_DELAY_MODELER), 0);
    dbsPortRiseDelay(drvIn1, 4.0f);
    dsRunDelaySim();
    for (uint32_t load : {loadIn1, loadD}) {
        SCOPED_TRACE(load);
        EXPECT_GT(dbPort_RiseDelay[load], 0.0f);
        EXPECT_GT(dbPort_FallDelay[load], 0.0f);
        EXPECT_GT(dbgPortRiseSlew(load), 0.0f);
        EXPECT_GT(dbgPortFallSlew(load), 0.0f);
        EXPECT_LT(dbPort_RiseDelay[load], 10.0f);
    }
    /* the old delays were cleared first: a driver gets none */
    EXPECT_EQ(dbPort_RiseDelay[drvIn1], 0.0f);
    EXPECT_EQ(dbgToolVersion(tool(DB_TOOL_DELAY_MODELER)), DS_MODELER_VERSION);
    EXPECT_FALSE(dsIsOpen());
    /* a run of one net leaves the tool version alone */
    dbsToolVersion(tool(DB_TOOL_DELAY_MODELER), 0);
    dbsPortRiseDelay(loadIn1, 0.0f);
    dsRunDelaySimNet(f.in1);
    EXPECT_GT(dbPort_RiseDelay[loadIn1], 0.0f);
    EXPECT_EQ(dbgToolVersion(tool(DB_TOOL_DELAY_MODELER)), 0u);
}

TEST_F(DelaySimRuns, MagicRouterOptionKeepsTheOldDelaysYetRecordsTheModeler)
{
    for (const char *option : {"NetMagic", "PureMagic"}) {
        SCOPED_TRACE(option);
        dbSetOptIntVal(tool(DB_TOOL_ROUTER), option, 1);
        dbsToolVersion(tool(DB_TOOL_DELAY_MODELER), 0);
        dbsPortRiseDelay(loadIn1, 3.0f);
        dsRunDelaySim();
        EXPECT_EQ(dbPort_RiseDelay[loadIn1], 3.0f);
        EXPECT_EQ(dbgToolVersion(tool(DB_TOOL_DELAY_MODELER)), DS_MODELER_VERSION);
        dbSetOptIntVal(tool(DB_TOOL_ROUTER), option, 0);
    }
}

TEST_F(DelaySimRuns, TwoRoutedDriversRunFromTheSecondOnesRoute)
{
    uint16_t count = 0;
    EXPECT_EQ(dsNetDriverRoutePort(f.d, &count), drvD2);
    EXPECT_EQ(count, 2u);
    dsStart();
    initModels();
    dsCurrentDriver = dbfMportDriver(dboMportPort(drvD2));
    uint32_t root = dbfWireRoute(f.wH0[1]);
    double caps[2][2], res[2][2];
    for (uint16_t drivers : {1, 2}) {
        dsResetTree();
        dsBuildNetModel(root, drivers);
        for (uint32_t c = 0; c < 2; c++) {
            caps[drivers - 1][c] = dsgCapValueLin(c);
            res[drivers - 1][c] = dsgResValue(dsfCapRes(c));
        }
    }
    for (uint32_t c = 0; c < 2; c++) {
        EXPECT_DOUBLE_EQ(caps[1][c], 2 * caps[0][c]) << c;
        EXPECT_DOUBLE_EQ(res[1][c], res[0][c] / 2) << c;
    }
    dsStop();
    dsRunDelaySim();
    EXPECT_GT(dbPort_RiseDelay[loadD], 0.0f);
    EXPECT_GT(dbPort_FallDelay[loadD], 0.0f);
}

TEST_F(DelaySimRuns, CancelAtTheSecondNetClearsTheDelays)
{
    ASSERT_TRUE(utSetLogFile("ds.log"));
    dsAbortQuestions = 0;
    hkInstallStatusHooks(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, dsAbortAtSecond);
    dbsPortRiseDelay(loadIn1, 3.0f);
    dbsToolVersion(tool(DB_TOOL_DELAY_MODELER), 9400);
    dsRunDelaySim();
    hkInstallStatusHooks(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(dsAbortQuestions, 2);
    EXPECT_EQ(dbPort_RiseDelay[loadIn1], 0.0f);
    EXPECT_EQ(dbgToolVersion(tool(DB_TOOL_DELAY_MODELER)), 0u);
    EXPECT_FALSE(dsIsOpen());
    std::string log = testReadFile(testFolder() + "/ds.log");
    EXPECT_NE(log.find("Delay Simulator aborted"), std::string::npos) << log;
    EXPECT_EQ(log.find("Delay Simulator complete"), std::string::npos);
}

TEST_F(DelaySimRuns, DesignWithoutParcomsCannotRun)
{
    dbMainBlock.ParcomUsed = 0;
    EXPECT_UT_EXIT(dsRunDelaySim(), "No parcoms defined. Can't run delay simulator");
}

TEST_F(DelaySimRuns, FanoutStatisticsCountNetsUpTo99Loads)
{
    dbsDesignNameSym(dbDesign, dbBuildSym("fixt"));
    uint16_t a1 = routedMport("LOGIC", "A1");
    dbsMportRiseSlew(a1, 2.0f);
    auto loads = [&](const char *name, int n) {
        uint32_t net = dbBuildNet(name);
        uint32_t first = db0Port;
        for (int i = 0; i < n; i++) {
            uint32_t port = dbcPort();
            dbsPortoMport(port, a1);
            dbiNetPort(net, port);
            first = port;
        }
        return first;
    };
    /* the routed fixture's own loads are taken off their nets */
    for (uint32_t port : {loadIn1, loadD}) dbrNetPort(dboNetPort(port), port);
    loads("big", 100);
    loads("five", 5);
    uint32_t one = loads("one", 1);
    dbsPortRiseDelay(one, 1.5f);
    dbsPortRiseSlew(one, 0.5f);
    dsWriteFanoutStats();
    EXPECT_EQ(testReadCrLfText(testFolder() + "/fixt.fan"),
              "name = big                              type = 0 fanout = 100 avgRDelay =  0.00 avgFDelay =  0.00\n"
              "name = five                             type = 0 fanout = 5 avgRDelay =  0.00 avgFDelay =  0.00\n"
              "name = one                              type = 0 fanout = 1 avgRDelay =  2.50 avgFDelay =  0.00\n"
              "--------FANOUT BASED NET STATISTICS---------\n\n"
              "High fanout nets = 1 fanouts = 5 avgRDelay =  0.00 avgFDelay =  0.00\n\n"
              "total nets = 2 fanouts = 6 avgRDelay =  0.42 avgFDelay =  0.00\n\n"
              "fanout = 1 nets = 1 fanouts = 1 nets = 50.00% fanouts = 16.67% avgRDelay =  2.50 avgFDelay =  0.00\n"
              "fanout = 5 nets = 1 fanouts = 5 nets = 50.00% fanouts = 83.33% avgRDelay =  0.00 avgFDelay =  0.00\n"
              "\nNets found with more than 99 fanout\n"
              "These nets have not been taken into account for the statistics\n");
    /* with no net of 5 to 99 loads left in the statistics, their averages are 0, not a division by 0 */
    dbsNetClock(dbqNetName("five"), 1);
    dsWriteFanoutStats();
    std::string text = testReadCrLfText(testFolder() + "/fixt.fan");
    EXPECT_NE(text.find("name = five                             type = 1 fanout = 5 "), std::string::npos);
    EXPECT_NE(text.find("High fanout nets = 0 fanouts = 0 avgRDelay =  0.00 avgFDelay =  0.00\n"), std::string::npos)
        << text;
    dbsNetClock(dbqNetName("five"), 0);
    /* a run writes the file with Debug bit 0x10 */
    std::remove((testFolder() + "/fixt.fan").c_str());
    dbSetOptIntVal(tool(DB_TOOL_DELAY_MODELER), "Debug", 0x10);
    dsRunDelaySim();
    EXPECT_NE(testReadFile(testFolder() + "/fixt.fan"), "");
}

TEST_F(DelaySimRuns, FamilyOneClockNetFromAPllGetsZeroLoadDelays)
{
    load("FNX1E20.dev");
    if (HasFatalFailure()) return;
    uint16_t pll = dbqCellName("PLLB");
    ASSERT_NE(pll, db0Cell);
    /* the technology-file device gives cells their ports as a design uses them */
    uint16_t outMport = dbfMcellMport(dboMcellCell(pll));
    while (outMport != db0Mport && dbgMportDirection(outMport) != 2) outMport = dbnMcellMport(outMport);
    ASSERT_NE(outMport, db0Mport);
    uint32_t out = dbBuildPort(pll, outMport, db0Vmport);
    uint16_t l1 = dbqCellName("L1");
    ASSERT_NE(l1, db0Cell);
    uint32_t load = dbBuildPort(l1, dbqMportMcellName(dboMcellCell(l1), "QC"), db0Vmport);
    uint32_t net = dbBuildNet("pllclk");
    dbsNetClock(net, 1);
    dbiNetPort(net, out);
    dbiNetPort(net, load);
    uint32_t wire = 0;
    while (wire < dbMainBlock.WireUsed && (dbtRouteExists(dbfWireRoute(wire)) || dbtPortExists(dbfWirePort(wire))))
        wire++;
    ASSERT_LT(wire, dbMainBlock.WireUsed);
    dbiWirePort(wire, load);
    dbBuildRoute(net, wire);
    if (dbMainBlock.ParcomUsed == 0) dbcParcom();
    dbsPortRiseDelay(load, 3.0f);
    dbsPortFallDelay(load, 2.0f);
    dsRunDelaySimNet(net);
    EXPECT_EQ(dbPort_RiseDelay[load], 0.0f);
    EXPECT_EQ(dbPort_FallDelay[load], 0.0f);
}

TEST_F(DelaySimRuns, LinksCarryingTooMuchCurrentAreMarkedCritical)
{
    /* the part's attribute comes before the sequencer's option */
    dbSetOptFloatVal(tool(DB_TOOL_SEQUENCER), "CriticalLinkValue", 0.01);
    dsRunDelaySimNet(f.in1);
    EXPECT_EQ(dsCriticalLinkValue, 0.5);
    /* the drop across a link is its resistance times the largest current through its edge */
    dsStart();
    initModels();
    uint32_t link = dsfRouteChild1Link(f.rH1[1]);
    while (link != DS_NONE && dsgLinkDbLink(link) != f.xIn1Pin) link = dsnRouteChild1Link(link);
    ASSERT_NE(link, DS_NONE);
    chain({1.0, 1.0}, {0.1});
    dsiResLink(0, link);
    dssResMaxCurrent(0, 20.0);
    struct {
        double value;
        uint8_t critical;
    } cases[] = {{0.5, 1}, {0.8, 0}};
    for (const auto &c : cases) {
        dbsLinkCritical(f.xIn1Pin, 0);
        dsCriticalLinkValue = c.value;
        dsMarkCriticalLinks();
        EXPECT_EQ(dbgLinkCritical(f.xIn1Pin), c.critical) << c.value << " against " << dsgLinkRes(link) * 20.0;
    }
}

TEST_F(DelaySimRuns, DebugBitLogsTheTreeAndEveryStep)
{
    ASSERT_TRUE(utSetLogFile("ds.log"));
    dbSetOptIntVal(tool(DB_TOOL_DELAY_MODELER), "Debug", 0x1);
    dsRunDelaySimNet(f.in1);
    std::string log = testReadFile(testFolder() + "/ds.log");
    for (const char *line : {"Net in1, 4 nodes\r\n", "R1 0 1 400.000000\r\n", "C3 3 GND 0.070000PF 0.010000PF\r\n",
                             "time(ns) dCap L1_2.A1(C3)   \r\n", "0.000000 0.000000 0.000000 \r\n"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log.substr(0, 600);
}

TEST_F(DelaySimRuns, ErrorInsideTheRunClearsTheDelaysAndStopsTheModule)
{
    /* H1's bundle of more positions than a route holds: in1's load route cannot be built */
    std::vector<DsParcom> many(130, DsParcom{0.1, 0.01, 0.0});
    giveParcoms(bundOf(f.wH1[1]), 0, many, "long");
    dbsPortRiseDelay(loadD, 3.0f);
    dbsToolVersion(tool(DB_TOOL_DELAY_MODELER), 9400);
    dsRunDelaySim();
    EXPECT_EQ(testLastMessage(), "buildRouteModelNonLinear: the long mbund has 130 parasitic components, more than "
                                 "the 128 positions a route can hold");
    EXPECT_EQ(dbPort_RiseDelay[loadD], 0.0f);
    EXPECT_EQ(dbgToolVersion(tool(DB_TOOL_DELAY_MODELER)), 0u);
    EXPECT_FALSE(dsIsOpen());
}

/* The delay check scales every delay by the delaying factor and logs each
   net and each load's delay as stored. */
TEST_F(DelaySimRuns, DelayCheckScalesAndLogsEveryLoadsDelay)
{
    dsRunDelaySimNet(f.in1);
    float plain = dbPort_RiseDelay[loadIn1];
    ASSERT_GT(plain, 0.0f);
    ASSERT_TRUE(utSetLogFile("ds.log"));
    utIniSetInt("delay modeler", "delayCheck", 1);
    utIniSetInt("delay modeler", "delayingFactor", 200);
    dsRunDelaySimNet(f.in1);
    EXPECT_FLOAT_EQ(dbPort_RiseDelay[loadIn1], 2 * plain);
    std::string log = testReadFile(testFolder() + "/ds.log");
    EXPECT_NE(log.find("\r\n delays for Net in1, \r\n"), std::string::npos) << log;
    char line[64];
    snprintf(line, sizeof line, "L1_2.A1  %f ", (double)dbPort_RiseDelay[loadIn1]);
    EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
}

/*
** A clock net of a later family: every vertical clock route is a root of
** its own, driven by the driver of the clock cell's output master port;
** its other routes are not.
*/
TEST_F(DelaySimRuns, LaterFamilyClockNetRunsFromEachVerticalClockRoute)
{
    uint32_t pad = clockPadOnVClock();
    ASSERT_NE(pad, db0Port);
    dbsNetClock(f.clk, 1);
    uint16_t ic = dbqMportOfType(DB_MPORT_CLOCK_IC);
    ASSERT_NE(ic, db0Mport);
    driver(ic, "clockic");
    testClearMessages();
    ASSERT_TRUE(utSetLogFile("ds.log"));
    dbSetOptIntVal(tool(DB_TOOL_DELAY_MODELER), "Debug", 0x1);
    dsRunDelaySimNet(f.clk);
    EXPECT_EQ(testLastMessage(), "");
    std::string log = testReadFile(testFolder() + "/ds.log");
    size_t roots = 0;
    for (size_t at = log.find("Clock net clk, "); at != std::string::npos; at = log.find("Clock net clk, ", at + 1))
        roots++;
    EXPECT_EQ(roots, 2u) << log.substr(0, 800);
    EXPECT_EQ(log.find("\r\nNet clk, "), std::string::npos);
}

/*
** A family-1 clock net: a vertical clock route in the part's first or last
** column runs from the column clock driver, "hwclkio" for a hard-wired
** clock (Clock 1) and "colclkio" otherwise; a route of an inner column runs
** from the driver of the driving port's master port.  The drivers differ
** only in strength, so the load's delay tells which one drove its route.
*/
TEST_F(DelaySimRuns, FamilyOneEdgeColumnClockRoutesRunFromTheColumnClockDrivers)
{
    uint32_t pad = clockPadOnVClock();
    ASSERT_NE(pad, db0Port);
    /* mid-swing: a family-1 run scales the high level to 2.5 V, which a
       node only nears */
    dbsMportThreshold(dboMportPort(f.pinQC), 1.25f);
    dbsPartFamilyType(dbPart, 1);
    /* the pad's clock network spans every column from the top: each route
       is tapped at its first position */
    uint32_t cnd = dbfCellCNDesc(dbqCellName("CLK0"));
    ASSERT_NE(cnd, db0CNDesc);
    dbsCNDescBoundIndexLeft(cnd, 0);
    dbsCNDescBoundIndexRight(cnd, 3);
    dbsCNDescBoundIndexTop(cnd, 0);
    uint32_t padDriver = driver(dboMportPort(pad), "clock");
    uint32_t hw = driver(db0Mport, "hwclkio"), col = driver(db0Mport, "colclkio");
    auto strength = [](uint32_t drv, double s) {
        dbsDriverRiseStrength(drv, s);
        dbsDriverFallStrength(drv, s);
    };
    strength(hw, 0.5);
    strength(col, 2.0);
    /* the load's rise delay with the pad's driver of the strength, the clock
       of the kind and vertical channel 1 the part's last (of two) or not
       (of three) */
    ASSERT_EQ(dbgChanNumber(dboChanBund(bundOf(f.wV1[0]))), 1);
    auto delay = [&](double padStrength, uint8_t clock, bool edge) {
        strength(padDriver, padStrength);
        dbsNetClock(f.clk, clock);
        dbsPartNumVChan(dbPart, edge ? 2 : 3);
        dbsPortRiseDelay(f.pinQC, -1.0f);
        dsRunDelaySimNet(f.clk);
        return dbPort_RiseDelay[f.pinQC];
    };
    float plain = delay(1.0, 3, false), strong = delay(2.0, 3, false), weak = delay(0.5, 3, false);
    ASSERT_GT(plain, 0.0f);
    ASSERT_LT(strong, plain);
    ASSERT_GT(weak, plain);
    EXPECT_EQ(delay(1.0, 3, true), strong);
    EXPECT_EQ(delay(1.0, 1, true), weak);
    EXPECT_EQ(delay(1.0, 1, false), plain);
    EXPECT_EQ(testLastMessage(), "");
}

/*
** A part with a high-drive clock network: each routed load of a clock net
** driven by a clock pad gets the network's least delay and, for every
** column between its bank's and the supply bundle beside the select port
** of its network's multiplexer, the network's delta on top of its own.
** Here the multiplexer's select sits beside the supply bundle of vertical
** channel 0.
*/
TEST_F(DelaySimRuns, HighDriveClockNetworkAddsItsDelayByTheColumnsToTheMultiplexer)
{
    ASSERT_NE(clockPadOnVClock(), db0Port);
    uint32_t load = portOn("L1_2", "QC", f.wV1[1], f.clk);
    ASSERT_EQ(load, f.pinQC);
    /* mid-swing: a family-1 run scales the high level to 2.5 V, which a
       node only nears */
    dbsMportThreshold(dboMportPort(f.pinQC), 1.25f);
    dbsNetClock(f.clk, 1);
    /* taken as family 1, the clock route runs from the pad's driver */
    dbsPartFamilyType(dbPart, 1);
    driver(dboMportPort(dbqNetDriverPort(f.clk)), "clock");
    /* the multiplexer M1 (HSCKMUX) of the pad's network, its select on a
       wire of its own in a bundle beside vertical channel 0's bundle, made
       a supply (VVCC) bundle */
    uint16_t is = dbNewMport("IS", DB_MPORT_HSCKMUX_IS, 1, db0Net, db0Mport);
    uint16_t muxMcell = dbBuildMcell("HSCKMUX", is, db0Vmcell, 0, 0, 0, 0);
    dbBuildMport(muxMcell);
    uint16_t mux = dbBuildCell("M1", muxMcell, db0Vmcell, 0, 0, 0);
    uint32_t select = dbBuildPort(mux, is, db0Vmport);
    dbBuildIndexedArrays();
    uint32_t wire = dbcWire();
    dbsWireoBund(wire, bundOf(f.wH1[0]));
    dbiWirePort(wire, select);
    uint32_t supply = bundOf(f.wV0[0]);
    dbsMbundWireType(dboMbundBund(supply), DB_WIRE_VVCC);
    uint32_t adj = dbcAdj();
    dbsAdjoOtherBund(adj, supply);
    dbiBundAdj(bundOf(wire), adj);
    uint32_t cnd = dbfCellCNDesc(dbqCellName("CLK0"));
    ASSERT_NE(cnd, db0CNDesc);
    dbsCNDescoMuxCell(cnd, mux);
    dbsCNDescBoundIndexLeft(cnd, 0);
    dbsCNDescBoundIndexRight(cnd, 1);
    dbsCNDescBoundIndexTop(cnd, 0);
    dbsCNDescBoundIndexBot(cnd, 9);
    /* L1_2's clock bank in the vertical channel of the case, the cell in
       horizontal channel 1, inside the network's rows */
    uint32_t bank = dbcBankFreeFirst();
    dbsCelloBank(dboCellPort(f.pinQC), bank);
    dbsBankoVChan(bank, dbIndexedVChans[1]);
    dbsCelloChan(dboCellPort(f.pinQC), dbIndexedHChans[1]);

    /* vertical channel 1 an inner one of three; the load's own delays,
       without the network */
    dbsPartNumVChan(dbPart, 3);
    dsRunDelaySimNet(f.clk);
    float rise = dbPort_RiseDelay[f.pinQC], fall = dbPort_FallDelay[f.pinQC];
    ASSERT_GT(rise, 0.0f); /* the run writes the load's delays afresh */
    ASSERT_GT(fall, 0.0f);
    uint32_t hclock = dbcHClock();
    dbsHClockMinRise(hclock, 0.5f);
    dbsHClockRiseDelta(hclock, 0.25f);
    dbsHClockMinFall(hclock, 0.375f);
    dbsHClockFallDelta(hclock, 0.125f);
    struct Case {
        int vchan;         /* the bank's vertical channel */
        float rise, fall;  /* added delays */
    } cases[] = {
        {0, 0.5f, 0.375f},  /* the multiplexer's column: the least delays */
        {1, 0.75f, 0.5f},   /* one column away: a delta more */
    };
    for (const Case &c : cases) {
        dbsBankoVChan(bank, dbIndexedVChans[c.vchan]);
        dsRunDelaySimNet(f.clk);
        EXPECT_FLOAT_EQ(dbPort_RiseDelay[f.pinQC], rise + c.rise) << c.vchan;
        EXPECT_FLOAT_EQ(dbPort_FallDelay[f.pinQC], fall + c.fall) << c.vchan;
    }
    EXPECT_EQ(testLastMessage(), "");
}
