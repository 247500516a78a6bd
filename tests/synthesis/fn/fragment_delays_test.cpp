/*
** fragment_delays_test.cpp -- the delays of a post-packing fragment
** netlist: cell delays by mode, the first-family source ports, the fanout
** and the port net models, the family-7 missing-trail exit, block
** fragments, the family-1 clock-path adjustment, the dump and the path
** analyzer's slot.  Netlists are built in code on placed cells.
*/
#include "buildpaths.h"
#include "fnfixture.h"

#include <cmath>
#include <vector>

#include "db/dbbuilddesign.h"
#include "db/dbcellcfg.h"
#include "db/dbelem.h"
#include "db/dboptions.h"
#include "db/dbtables.h"
#include "db/dbtrails.h"
#include "fn/fndelay.h"
#include "pa/paddr.h"
#include "pa/parun.h"
#include "te/teread.h"

namespace {

class FragmentDelays : public FnFixture {
protected:
    uint16_t netlist = 0xFFFF;

    void TearDown() override
    {
        paNetlistDelaysFn = paKeepNetlistDelays;
        FnFixture::TearDown();
    }
    /* The cell's port of the master port of the name. */
    static uint32_t cellPort(const char *cell, const char *pin)
    {
        uint16_t c = dbqCellName(cell);
        EXPECT_NE(c, db0Cell) << cell;
        uint16_t m = dbqMportMcellName(dboMcellCell(c), pin);
        EXPECT_NE(m, db0Mport) << cell << "." << pin;
        uint32_t port = dbqCellMportPort(c, m);
        if (port != db0Port) return port;
        /* technology-file devices give a cell the ports a design uses */
        port = dbBuildPort(c, m, db0Vmport);
        dbBuildIndexedArrays();
        return port;
    }
    static uint32_t mtype(const char *cell, const char *pin)
    {
        return dbgMportType(dboMportPort(cellPort(cell, pin)));
    }
    /* A design net on the cell pins given. */
    static uint32_t net(const char *name, std::initializer_list<std::pair<const char *, const char *>> pins)
    {
        uint32_t n = dbBuildNet(name);
        for (auto &p : pins) dbiNetPort(n, cellPort(p.first, p.second));
        return n;
    }
    void prepare(void) { netlist = setUpNetlist(); }
    /* A fragment of the cell anchored at the pin. */
    static uint32_t frag(uint32_t type, const char *cell, const char *anchor)
    {
        return fnBuildFragPostPacking(fnTopBlock, type, cellPort(cell, anchor));
    }
    /* The port of the instance on the cell's pin; returns the port. */
    static uint32_t pin(uint32_t inst, const char *cell, const char *p, uint32_t ntype, uint32_t nlNet = db0NLNet)
    {
        fnBuildNLPortPostPacking(dbqCellName(cell), mtype(cell, p), inst, ntype, nlNet);
        for (uint32_t q = dbfNLInstNLPort(inst); q != db0NLPort; q = dbnNLInstNLPort(q))
            if (dbgMNLPortType(dboMNLPortNLPort(q)) == ntype) return q;
        return db0NLPort;
    }
    static float rr(uint32_t p) { return dbgDelayRRCellDelay(dbfNLPortDelay(p)); }
    static float ff(uint32_t p) { return dbgDelayFFCellDelay(dbfNLPortDelay(p)); }
    static float rf(uint32_t p) { return dbgDelayRFCellDelay(dbfNLPortDelay(p)); }
    static float fr(uint32_t p) { return dbgDelayFRCellDelay(dbfNLPortDelay(p)); }
    static float rnet(uint32_t p) { return dbgDelayRiseNetDelay(dbfNLPortDelay(p)); }
    static float fnet(uint32_t p) { return dbgDelayFallNetDelay(dbfNLPortDelay(p)); }
    static bool hasDelay(uint32_t p) { return dbfNLPortDelay(p) != db0Delay; }
    /* The generic trail between the master ports of the names. */
    static uint32_t trail(const char *mcell, const char *from, const char *to)
    {
        uint32_t t = dbqTrailMports(mport(mcell, from), mport(mcell, to), db0Cell);
        EXPECT_NE(t, db0Trail) << from << " -> " << to;
        return t;
    }
    static void setTrail(uint32_t t, float rrMin, float rrMax, float ffMin, float ffMax, float rfMin, float rfMax,
                         float frMin, float frMax)
    {
        dbsTrailRRmin(t, rrMin), dbsTrailRRmax(t, rrMax), dbsTrailFFmin(t, ffMin), dbsTrailFFmax(t, ffMax);
        dbsTrailRFmin(t, rfMin), dbsTrailRFmax(t, rfMax), dbsTrailFRmin(t, frMin), dbsTrailFRmax(t, frMax);
    }
    static void setModelerVersion(uint16_t v) { dbsToolVersion(dbqToolOfType(DB_TOOL_DELAY_MODELER), v); }
    static void setDebug(int32_t v) { dbSetOptIntVal(dbqToolOfType(DB_TOOL_FRAGMENT_NETLISTER), "Debug", v); }
};

/*
** Two AND fragments in a chain on FNX7M04 (family 7): L1's A drives net
** N1 from AZ, L2's A input A1 loads it.  The first trail of an A input
** ends at OS, where an AZ output is timed from.
*/
class Family7Chain : public FragmentDelays {
protected:
    uint32_t la1 = 0, la2 = 0, in1 = 0, in2 = 0, n1 = 0;
    void build(void)
    {
        loadDevice("FNX7M04.dev");
        net("N0", {{"L1", "A1"}});
        n1 = net("N1", {{"L1", "AZ"}, {"L2", "A1"}});
        net("N2", {{"L2", "AZ"}});
        prepare();
        la1 = frag(FN_FRAG_LA, "L1", "A1");
        in1 = pin(la1, "L1", "A1", FN_AND6_A);
        pin(la1, "L1", "AZ", FN_AND6_Z);
        la2 = frag(FN_FRAG_LA, "L2", "A1");
        in2 = pin(la2, "L2", "A1", FN_AND6_A);
        pin(la2, "L2", "AZ", FN_AND6_Z);
        dbsRootDelayFactor(dbRoot, 2.0f);
        setTrail(trail("LOGIC", "A1", "OS"), 1, 2, 3, 4, 5, 6, 7, 8);
        setModelerVersion(0);
        setDebug(0);
    }
};

TEST_F(Family7Chain, EachModeReadsOnlyItsOwnTrailFieldsScaled)
{
    build();
    struct Case {
        uint8_t mode;
        float rr, ff, rf, fr;
    };
    for (const Case &c : {Case{0, 2, 6, 10, 14}, Case{1, 4, 8, 12, 16}}) {
        fnComputeNetlistDelays(netlist, c.mode);
        EXPECT_EQ(fnNetlist, netlist);
        EXPECT_FLOAT_EQ(rr(in2), c.rr) << int(c.mode);
        EXPECT_FLOAT_EQ(ff(in2), c.ff) << int(c.mode);
        EXPECT_FLOAT_EQ(rf(in2), c.rf) << int(c.mode);
        EXPECT_FLOAT_EQ(fr(in2), c.fr) << int(c.mode);
    }
}

TEST_F(Family7Chain, FanoutModelLinesAndTheSingleLoadWithoutDriver)
{
    build();
    uint32_t root = dbRoot;
    dbsRootFanoutRiseSlope(root, 0.5f), dbsRootFanoutRiseCoeff(root, 0.25f);
    dbsRootFanoutFallSlope(root, 1.0f), dbsRootFanoutFallCoeff(root, 0.5f);
    dbSetNLPortRiseNetDelay(in1, 9.0f);
    fnComputeNetlistDelays(netlist, 1);
    EXPECT_EQ(fnqNLNetFanout(fngNetfNLNet(n1)), 1u);
    EXPECT_FLOAT_EQ(rnet(in2), 1.5f); /* (0.5 * 1 + 0.25) * 2 */
    EXPECT_FLOAT_EQ(fnet(in2), 3.0f);
    /* N0: one load, no driver: fanout 0 and no net delay written. */
    EXPECT_EQ(fnqNLNetFanout(dboNLNetNLPort(in1)), 0u);
    EXPECT_FLOAT_EQ(rnet(in1), 9.0f);
    /* Debug bit 4: every fanout-model net delay is 0. */
    setDebug(4);
    fnComputeNetlistDelays(netlist, 1);
    EXPECT_FLOAT_EQ(rnet(in1), 0.0f);
    EXPECT_FLOAT_EQ(rnet(in2), 0.0f);
    EXPECT_FLOAT_EQ(fnet(in2), 0.0f);
}

TEST_F(Family7Chain, PortModelAddsTheDriverAndItsSourceTrail)
{
    build();
    dbsRootDelayFactor(dbRoot, 1.0f);
    setModelerVersion(1);
    /* OS -> AZ averages 0.5 rising and 0.25 falling. */
    setTrail(trail("LOGIC", "OS", "AZ"), 0.5f, 0.5f, 0.25f, 0.25f, 0.25f, 0.25f, 0.5f, 0.5f);
    uint32_t driverPin = cellPort("L1", "AZ"), loadPin = cellPort("L2", "A1");
    dbsPortRiseSlew(driverPin, 0), dbsPortFallSlew(driverPin, 0), dbsPortRiseSlew(loadPin, 0), dbsPortFallSlew(loadPin, 0);
    dbsPortRiseDelay(driverPin, 1.0f), dbsPortFallDelay(driverPin, 2.0f);
    dbsPortRiseDelay(loadPin, 0.125f), dbsPortFallDelay(loadPin, 0.0625f);
    fnComputeNetlistDelays(netlist, 0);
    EXPECT_FLOAT_EQ(rnet(in2), 0.125f + 1.0f + 0.5f);
    EXPECT_FLOAT_EQ(fnet(in2), 0.0625f + 2.0f + 0.25f);
}

TEST_F(Family7Chain, PortModelClampsNegativeDelaysAndLogsThoseBelowTheLimit)
{
    build();
    dbsRootDelayFactor(dbRoot, 1.0f);
    setModelerVersion(1);
    uint32_t loadPin = cellPort("L1", "A1"); /* N0: no driver, the load pin alone */
    dbsPortRiseSlew(loadPin, 0), dbsPortFallSlew(loadPin, 0);
    struct Case {
        float rise, fall;
        bool logged;
    };
    for (const Case &c : {Case{-0.3f, -0.3f, false}, Case{-0.5f, 0.25f, true}}) {
        testWriteFile(utLogFileName, "");
        dbsPortRiseDelay(loadPin, c.rise), dbsPortFallDelay(loadPin, c.fall);
        fnComputeNetlistDelays(netlist, 1);
        EXPECT_FLOAT_EQ(rnet(in1), 0.0f);
        EXPECT_FLOAT_EQ(fnet(in1), c.fall < 0 ? 0.0f : c.fall);
        char line[96];
        std::snprintf(line, sizeof line, "rNet=%f fNet=%f dbMNLPort=%u", c.rise, c.fall,
                      (unsigned)dboMNLPortNLPort(in1));
        EXPECT_EQ(testReadFile(utLogFileName).find(line) != std::string::npos, c.logged) << c.rise;
    }
}

TEST_F(Family7Chain, AMissingTrailEndsTheRunButTheRegisterInputPairsGetZeros)
{
    build();
    struct Case {
        const char *cell;
        uint32_t type;
    };
    /* IQ to ID of a bidirectional, an input and a clock cell: no trail, zeros. */
    for (const Case &c : {Case{"IO1", 13}, Case{"IN1", 13}, Case{"CK1", 13}}) {
        net((std::string("Q") + c.cell).c_str(), {{c.cell, "IQ"}});
        buildDesignNLNets();
        uint32_t inst = frag(c.type, c.cell, "IQ");
        uint32_t a = pin(inst, c.cell, "IQ", FN_MUX2_A);
        pin(inst, c.cell, "ID", FN_MUX2_Z);
        fnComputeNetlistDelays(netlist, 1);
        ASSERT_TRUE(hasDelay(a)) << c.cell;
        EXPECT_EQ(rr(a) + ff(a) + rf(a) + fr(a), 0.0f) << c.cell;
    }
    /* A flip-flop's data input has no trail to QZ on this device. */
    net("Q1", {{"L3", "QZ"}});
    buildDesignNLNets();
    uint32_t q = frag(FN_FRAG_LQ, "L3", "QZ");
    pin(q, "L3", "QD", FN_FF_D);
    pin(q, "L3", "QZ", FN_FF_Q);
    EXPECT_UT_EXIT(fnComputeNetlistDelays(netlist, 1), "writeLogicOrIOCellDelays: Trail between QD and QZ not found");
}

TEST_F(FragmentDelays, BlockInputKeepsTheLastOutputWithATrail)
{
    loadDevice("FNX7M04.dev");
    net("RA", {{"R1", "RA0"}});
    net("D0", {{"R1", "RD0"}});
    net("D1", {{"R1", "RD1"}});
    net("D2", {{"R1", "RD2"}});
    prepare();
    dbsRootDelayFactor(dbRoot, 1.0f);
    uint16_t ra0 = mport("RAM", "RA0");
    dbBuildTrail(ra0, mport("RAM", "RD1"), 0, 0.5f, 0.75f);
    uint32_t ram = frag(FN_FRAG_R64X18, "R1", "RD0");
    uint32_t a = pin(ram, "R1", "RA0", fnqPrimMNLPortType(FN_PRIM_R64X18, "RA0"));
    for (const char *d : {"RD0", "RD1", "RD2"}) pin(ram, "R1", d, fnqPrimMNLPortType(FN_PRIM_R64X18, d));
    /* The outputs in the instance's list order; the value expected is that
       of the last one there with a trail from RA0. */
    float expect = -1;
    for (uint32_t o = dbfNLInstOutNLPort(ram); o != db0NLPort; o = dbnNLInstOutNLPort(o)) {
        uint32_t t = dbqTrailMportsModeGrp(ra0, dbgNLPortMport(o), dbgNLInstCell(ram),
                                           dbqCellModeGrp(dbgNLInstCell(ram)));
        if (t != db0Trail) expect = dbgTrailRRmax(t);
    }
    ASSERT_GE(expect, 0.0f);
    fnComputeNetlistDelays(netlist, 1);
    EXPECT_FLOAT_EQ(rr(a), expect);
}

/*
** The family-1 clock-path adjustment on FNX1E20: a flip-flop whose clock
** select is off the normal clock's select value has RR and FF shortened
** by the difference of the QC and DCLK paths to QCI.
*/
TEST_F(FragmentDelays, Family1ClockSelectShortensTheFlipFlopArcs)
{
    loadDevice("FNX1E20.dev");
    uint16_t qci = mport("LOGIC", "QCI");
    ASSERT_NE(qci, db0Mport);
    uint32_t tn = dbBuildTrail(mport("LOGIC", "QC"), qci, 0, 3.0f, 3.0f);
    uint32_t th = dbBuildTrail(mport("LOGIC", "DCLK"), qci, 0, 1.0f, 1.0f);
    setTrail(tn, 2.5f, 3.0f, 0, 0, 0, 0, 0, 0);
    setTrail(th, 1.5f, 1.0f, 0, 0, 0, 0, 0, 0);
    uint32_t dq = dbBuildTrail(mport("LOGIC", "QD"), mport("LOGIC", "QZ"), 0, 5.0f, 5.0f);
    setTrail(dq, 4, 5, 6, 7, 8, 9, 10, 11);
    net("CK", {{"L1", "QC"}});
    net("D", {{"L1", "QD"}});
    net("Q", {{"L1", "QZ"}});
    prepare();
    dbsRootDelayFactor(dbRoot, 1.0f);
    uint32_t ff1 = frag(FN_FRAG_LQ, "L1", "QZ");
    uint32_t d = pin(ff1, "L1", "QD", FN_FF_D);
    pin(ff1, "L1", "QZ", FN_FF_Q);
    uint32_t clkselPort = cellPort("L1", "CLKSEL");
    uint32_t qcSelect = dbqUNetSelectMportType(419);
    struct Case {
        uint32_t clksel;
        uint8_t mode;
        float rr, ff, rf;
    };
    /* Off the select value: max difference 2, min difference 1. */
    uint32_t other = qcSelect == vcc() ? gnd() : vcc();
    const Case cases[] = {
        {qcSelect, 1, 5, 7, 9}, {qcSelect, 0, 4, 6, 8}, {other, 1, 3, 5, 9}, {other, 0, 3, 5, 8},
    };
    for (const Case &c : cases) {
        if (dboNetPort(clkselPort) != db0Net) dbrNetPort(dboNetPort(clkselPort), clkselPort);
        dbiNetPort(c.clksel, clkselPort);
        fnComputeNetlistDelays(netlist, c.mode);
        EXPECT_FLOAT_EQ(rr(d), c.rr) << int(c.mode) << " " << (c.clksel == qcSelect);
        EXPECT_FLOAT_EQ(ff(d), c.ff) << int(c.mode);
        EXPECT_FLOAT_EQ(rf(d), c.rf) << int(c.mode);
    }
    EXPECT_FLOAT_EQ(fnLogicClockAdjust.maxDiff, 2.0f);
    EXPECT_FLOAT_EQ(fnLogicClockAdjust.minDiff, 1.0f);
}

TEST_F(FragmentDelays, Family1InputWithoutTrailGetsFourZeros)
{
    loadDevice("FNX1E20.dev");
    net("Q", {{"L1", "QZ"}});
    net("S", {{"L1", "QS"}});
    prepare();
    uint32_t ff1 = frag(FN_FRAG_LQ, "L1", "QZ");
    uint32_t s = pin(ff1, "L1", "QS", FN_FF_S);
    pin(ff1, "L1", "QZ", FN_FF_Q);
    dbSetNLPortRRCellDelay(s, 7.0f);
    /* No trail from QS to QZ within the cell's mode group is made here
       when the device has none; drop the device's. */
    for (uint32_t t = dbqTrailMports(mport("LOGIC", "QS"), mport("LOGIC", "QZ"), dbqCellName("L1")); t != db0Trail;
         t = dbqTrailMports(mport("LOGIC", "QS"), mport("LOGIC", "QZ"), dbqCellName("L1")))
        dbdTrail(t);
    fnComputeNetlistDelays(netlist, 1);
    EXPECT_EQ(rr(s), 0.0f);
    EXPECT_EQ(ff(s) + rf(s) + fr(s), 0.0f);
    EXPECT_EQ(testLastMessage(), "");
}

/* FNX1S23 has no RAM: the RAM sets have no master ports and get 0. */
TEST_F(FragmentDelays, ClockPathSetWithoutItsMasterPortsOrTrailIsZero)
{
    ASSERT_EQ(teReadTechFile(fennicPath(FENNIC_TEST_DATA, "/vr/FNX1S23.tec")), TE_READ_OK) << testLastMessage();
    dbBuildIndexedArrays();
    fnRamReadClockAdjust = fnRamWriteClockAdjust = fnLogicClockAdjust = {5.0f, 5.0f};
    fnInitClockAdjust();
    EXPECT_EQ(fnRamReadClockAdjust.maxDiff, 0.0f);
    EXPECT_EQ(fnRamReadClockAdjust.minDiff, 0.0f);
    EXPECT_EQ(fnRamWriteClockAdjust.maxDiff, 0.0f);
    EXPECT_EQ(fnLogicClockAdjust.maxDiff, 0.0f); /* no QC -> QCI trail */
}

TEST_F(Family7Chain, DumpListsNetsPortsAndDelays)
{
    build();
    fnComputeNetlistDelays(netlist, 1);
    testWriteFile(utLogFileName, "");
    fnDumpNetlistDelays();
    std::string log = testReadFile(utLogFileName);
    EXPECT_NE(log.find("Debug: Net: N1"), std::string::npos);
    char line[160];
    std::snprintf(line, sizeof line, "Debug: Port: %u PortName: %s Mport: %u Dir: 1", in2, dbgNLPortName(in2),
                  (unsigned)dboMNLPortNLPort(in2));
    EXPECT_NE(log.find(line), std::string::npos) << log;
    std::snprintf(line, sizeof line, "rNet: %5.2f fNet: %5.2f rrCell: %5.2f rfCell: %5.2f ffCell: %5.2f frCell: %5.2f",
                  rnet(in2), fnet(in2), 4.0, 12.0, 8.0, 16.0);
    EXPECT_NE(log.find(line), std::string::npos) << log;
}

/*
** The path analyzer's slot: after the install, paRun on a netlist of
** placed fragments made the design's fragment netlist calls the delays
** with mode 0 and then mode 1; on a pre-pack netlist (instances without
** cells) the slot times the instances by the generic trails.
*/
std::vector<std::pair<int, float>> slotCalls;
uint32_t slotWatched = 0;
paNetlistDelaysFnType installedFn = nullptr;
void recordingSlot(uint16_t nl, uint8_t mode)
{
    installedFn(nl, mode);
    slotCalls.push_back({mode, dbgDelayRRCellDelay(dbfNLPortDelay(slotWatched))});
}

TEST_F(Family7Chain, PathAnalyzerRunSeesModeZeroThenOne)
{
    build();
    fnInstallNetlistDelays();
    EXPECT_EQ(paNetlistDelaysFn, &fnComputeNetlistDelays);
    installedFn = paNetlistDelaysFn;
    paNetlistDelaysFn = recordingSlot;
    slotCalls.clear();
    slotWatched = in2;
    dbFragPrePackNetlist = netlist;
    paRun();
    ASSERT_EQ(slotCalls.size(), 2u);
    EXPECT_EQ(slotCalls[0].first, 0);
    EXPECT_FLOAT_EQ(slotCalls[0].second, 2.0f);
    EXPECT_EQ(slotCalls[1].first, 1);
    EXPECT_FLOAT_EQ(slotCalls[1].second, 4.0f);
    paClose();
}

TEST_F(FragmentDelays, PrePackNetlistIsTimedByGenericTrails)
{
    loadDevice("FNX7M04.dev");
    uint16_t g = gate("G1", "LOGIC", {"A1", "AZ"});
    uint32_t a = dbBuildNet("A");
    uint32_t z = dbBuildNet("Z");
    connect(g, "A1", a);
    connect(g, "AZ", z);
    /* The cell's own trail would differ from the generic one. */
    uint32_t own = dbBuildTrail(mport("LOGIC", "A1"), mport("LOGIC", "OS"), 0, 9.0f, 9.0f);
    dbiCellTrail(dbqCellName("L1"), own);
    netlist = setUpNetlist();
    dbsRootDelayFactor(dbRoot, 1.0f);
    uint32_t inst = fnBuildFragPrePacking(fnTopBlock, FN_FRAG_LA, g);
    fnBuildNLPortPrePacking(g, 397, inst, FN_AND6_A, db0NLNet);
    fnBuildNLPortPrePacking(g, 396, inst, FN_AND6_Z, db0NLNet);
    uint32_t p = dbfNLInstNLPort(inst);
    while (p != db0NLPort && dbgMNLPortType(dboMNLPortNLPort(p)) != FN_AND6_A) p = dbnNLInstNLPort(p);
    setTrail(trail("LOGIC", "A1", "OS"), 1, 2, 3, 4, 5, 6, 7, 8);
    fnInstallNetlistDelays();
    dbFragPrePackNetlist = netlist;
    setModelerVersion(1);
    /* What paRun does with the design's fragment netlist: its trail walk
       takes the instances' generic trails too, no cell is read. */
    paNetlistDelaysFn(dbFragPrePackNetlist, 1);
    EXPECT_FLOAT_EQ(rr(p), 2.0f);
    EXPECT_FLOAT_EQ(fr(p), 8.0f);
    EXPECT_FALSE(hasDelay(p) && rnet(p) != 0.0f); /* no cell port: no port net delay */
    paRun();
    paClose();
}

} // namespace

namespace {

/*
** A RAM read address on FNX1E20: with HWRCENB off RCLK's select value the
** RR and FF delays shrink by the read-clock difference (RCLK's path to RD0
** less HWRCLK's), unless the RAM reads asynchronously.
*/
TEST_F(FragmentDelays, Family1RamReadAddressByClockSelectAndAsyncRead)
{
    loadDevice("FNX1E20.dev");
    uint16_t rd0 = mport("RAM", "RD0");
    for (const char *clk : {"RCLK", "HWRCLK"}) {
        uint32_t t = dbqTrailMports(mport("RAM", clk), rd0, db0Cell);
        if (t == db0Trail) t = dbBuildTrail(mport("RAM", clk), rd0, 0, 1.0f, 1.0f);
        float v = std::string(clk) == "RCLK" ? 3.0f : 1.0f;
        setTrail(t, v == 3.0f ? 2.0f : 0.5f, v, 0, 0, 0, 0, 0, 0); /* differences: max 2, min 1.5 */
    }
    net("A", {{"R1", "RA0"}});
    net("D", {{"R1", "RD0"}});
    uint32_t selPort = cellPort("R1", "HWRCENB"), asyncPort = cellPort("R1", "ASYNCRD");
    prepare();
    dbsRootDelayFactor(dbRoot, 1.0f);
    uint32_t ram = frag(54, "R1", "RD0");
    uint32_t a = pin(ram, "R1", "RA0", fnqPrimMNLPortType(16, "RA0"));
    pin(ram, "R1", "RD0", fnqPrimMNLPortType(16, "RD0"));
    uint32_t normal = dbqUNetSelectMportType(305);
    uint32_t off = normal == vcc() ? gnd() : vcc();
    auto put = [](uint32_t port, uint32_t n) {
        if (dboNetPort(port) != db0Net) dbrNetPort(dboNetPort(port), port);
        dbiNetPort(n, port);
    };
    bool sawAsync = false, sawSync = false;
    for (uint32_t async : {gnd(), vcc()}) {
        put(asyncPort, async);
        bool isAsync = dbtRamCellAsyncRead(dbqCellName("R1"));
        (isAsync ? sawAsync : sawSync) = true;
        for (uint8_t mode : {0, 1}) {
            put(selPort, normal);
            fnComputeNetlistDelays(netlist, mode);
            float plain = rr(a), plainFF = ff(a);
            put(selPort, off);
            fnComputeNetlistDelays(netlist, mode);
            float diff = isAsync ? 0.0f : (mode == 1 ? 2.0f : 1.5f);
            EXPECT_FLOAT_EQ(rr(a), plain - diff) << "async " << isAsync << " mode " << int(mode);
            EXPECT_FLOAT_EQ(ff(a), plainFF - diff) << "async " << isAsync << " mode " << int(mode);
        }
    }
    EXPECT_TRUE(sawAsync && sawSync);
    EXPECT_FLOAT_EQ(fnRamReadClockAdjust.maxDiff, 2.0f);
    EXPECT_FLOAT_EQ(fnRamReadClockAdjust.minDiff, 1.5f);
}

} // namespace
