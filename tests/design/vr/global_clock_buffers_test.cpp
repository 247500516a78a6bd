/*
** global_clock_buffers_test.cpp -- the verifier's global clock buffers:
** unneeded clock buffers removed, "F1BUFF" buffers in front of the loads a
** clock network cannot drive, requested and SERDES "GCLKBUFF" buffers, the
** count of clock sources against the networks, the free networks and the
** marking of the largest clock fanouts before placement, on small designs
** without a device and on FNX6A40's three buffered networks.
*/
#include "buildpaths.h"
#include "vrfixture.h"

#include "db/dbblock.h"
#include "db/dboptions.h"
#include "db/dbtables.h"
#include "te/teread.h"
#include "vr/vrbuffers.h"
#include "vr/vrclocknets.h"
#include "vr/vrgclkbuf.h"
#include "vr/vrterms.h"

namespace {

// Builds small clock designs by naming rule, runs one buffer pass and compares which gates ended
// on which net. Most cases are tables whose rows call restart for an empty design, so ports and
// gates are made again in every such row.
class GlobalClockBuffers : public VrFixture {
public:
    /* each case reads a log of its own */
    void SetUp() override
    {
        VrFixture::SetUp();
        testWriteFile(utLogFileName, "");
    }
    /* The logic cell's F ports and the clock multiplexer's ports the buffer gate types suggest. */
    void bufferPorts(void)
    {
        mport("LOGIC", "F1", 1);
        mport("LOGIC", "FZ", 2);
        for (const char *p : {"F2", "F3", "F4", "F5", "F6"}) mport("LOGIC", p, 1);
        mport("HSCKMUX", "IC", 1);
        mport("HSCKMUX", "IZ", 2);
        mport("HSCKMUX", "IS", 1);
    }
    /* Net of the name driven by the output port of a gate of the master cell, with clock and data loads. */
    uint32_t drivenNet(const char *name, const char *mcellType, const char *port, int clockLoads, int dataLoads)
    {
        // Gate names derive from the net name, and the cases rely on this: drivenNet("gclk",
        // "HSCK", "IZ", 2, 1) makes gclk_drv, gclk_ff0, gclk_ff1 and gclk_d0, and returns a net
        // with four terminals.
        uint32_t n = net(name);
        on(n, gate((std::string(name) + "_drv").c_str(), mcellType, {{port, 2}}), port);
        addLoads(n, name, clockLoads, dataLoads);
        return n;
    }
    // Clock loads are connected through QC and data loads through QD, which is the difference the
    // buffer passes act on. Either count may be 0.
    void addLoads(uint32_t n, const char *name, int clockLoads, int dataLoads)
    {
        uint16_t first = db0Gate;
        for (int i = 0; i < clockLoads; i++) {
            std::string g = std::string(name) + "_ff" + std::to_string(i);
            // The first clock load is built in full and the later ones are made like it, which
            // matters for the cases with a hundred or more loads.
            uint16_t ff = first == db0Gate ? gate(g.c_str(), "LOGIC", {{"QC", 1}}) : gateLike(g.c_str(), first);
            if (first == db0Gate) first = ff;
            on(n, ff, "QC");
        }
        for (int i = 0; i < dataLoads; i++)
            on(n, gate((std::string(name) + "_d" + std::to_string(i)).c_str(), "LOGIC", {{"QD", 1}}), "QD");
    }
    /* The gates whose terminals are on the net, by name. */
    static std::vector<std::string> loads(uint32_t n)
    {
        // The driver is listed too, since every terminal on the net is walked. Sorting makes the
        // result independent of the order of the terminal list.
        std::vector<std::string> names;
        for (uint32_t t = dbfNetTerm(n); t != db0Term; t = dbnNetTerm(t)) names.push_back(vrGateName(dboGateTerm(t)));
        std::sort(names.begin(), names.end());
        return names;
    }
    static std::vector<std::string> sorted(std::vector<std::string> names)
    {
        // The vector is passed by value, so expected names can be written as a literal in any
        // order and still compare equal to the sorted result of loads.
        std::sort(names.begin(), names.end());
        return names;
    }
    /* The buffer gate's terminal by its gate-type terminal's name ("VCC", "GND" for the tied ones). */
    static uint32_t bterm(uint16_t g, const char *name)
    {
        for (uint32_t t = dbfGateTerm(g); t != db0Term; t = dbnGateTerm(t))
            if (std::string(vrMtermName(dboMtermTerm(t))) == name) return t;
        // The failure is not fatal: the caller carries on with db0Term.
        ADD_FAILURE() << "no terminal " << name;
        return db0Term;
    }
    static std::string mgateName(uint16_t g) { return dbSymText(dbgMgateNameSym(dboMgateGate(g))); }
    static bool has(const std::string &text, const std::string &what) { return text.find(what) != std::string::npos; }
    static void optimizerHasRun(void) { dbsToolVersion(dbqToolOfType(DB_TOOL_LOGIC_OPTIMIZER), 1); }
    /* A free CLOCK cell with a network that has an HSCK wire (the free networks of family type 1). */
    uint16_t freeNetwork(const char *name)
    {
        uint16_t c = dbBuildCell(name, mcell("CLOCK"), db0Vmcell, 0, 0, 0);
        dbBuildCNDesc(c, db0Cell, db0Cell, dbcWire(), 65535, 65535, 65535, 65535, 65535, 65535, 65535, 65535, 65535,
                      65535);
        return c;
    }
};

} // namespace

// The free number is searched for gates and nets separately. When only the gate name is taken, the
// buffer becomes gclk_buf2 while its output net is still gclk_buf1.
TEST_F(GlobalClockBuffers, ClockNetworkNetGetsAnF1BufferForItsDataInputsNamedByTheFirstFreeNumber)
{
    struct Case {
        const char *what;
        bool gateTaken, netTaken; /* a gate, a net named "gclk_buf1" exists already */
        const char *gateName, *netName;
    } cases[] = {
        {"names free", false, false, "gclk_buf1", "gclk_buf1"},
        {"gate name taken", true, false, "gclk_buf2", "gclk_buf1"},
        {"both names taken", true, true, "gclk_buf2", "gclk_buf2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        restart(6, 9);
        bufferPorts();
        uint32_t gclk = drivenNet("gclk", "HSCK", "IZ", 2, 1);
        // The names have to be occupied before the pass runs, as it picks its numbers while
        // inserting.
        if (c.gateTaken) gate("gclk_buf1", "LOGIC", {{"QD", 1}});
        if (c.netTaken) net("gclk_buf1");
        // Guards the setup: the buffer is expected because the net counts as a global clock and
        // carries a data load.
        ASSERT_TRUE(vrNetIsGlobalClock(gclk));
        vrFixGlobalClockBuffers();
        uint16_t b = dbqGateName(c.gateName);
        uint32_t out = dbqNetName(c.netName);
        ASSERT_NE(b, db0Gate);
        ASSERT_NE(out, db0Net);
        EXPECT_EQ(mgateName(b), "F1BUFF");
        // The data load moves behind the buffer. The original net keeps its driver and both clock
        // loads and gains the buffer's input in place of gclk_d0.
        EXPECT_EQ(loads(out), sorted({"gclk_d0", c.gateName}));
        EXPECT_EQ(loads(gclk), sorted({"gclk_drv", "gclk_ff0", "gclk_ff1", c.gateName}));
        EXPECT_EQ(dboNetTerm(bterm(b, "A")), gclk);
        EXPECT_EQ(dboNetTerm(bterm(b, "Z")), out);
        /* the F inputs it does not use are tied, off the supply nets' lists */
        EXPECT_EQ(dboNetTerm(bterm(b, "VCC")), vcc());
        EXPECT_EQ(dboNetTerm(bterm(b, "GND")), gnd());
        EXPECT_EQ(vrNumNote, 1u);
        std::string log = logText();
        EXPECT_TRUE(has(log, "; NNote: Net gclk used a global clock network to drive incompatible inputs.  A buffer "
                             "was inserted to fix this.\n"))
            << log;
        EXPECT_TRUE(has(log, "Status: verifier: begin fixing global clock buffers")) << log;
        EXPECT_TRUE(has(log, "Status: verifier: finished fixing global clock buffers")) << log;
        EXPECT_TRUE(has(log, "Fennic in lrInit")) << log;
    }
}

TEST_F(GlobalClockBuffers, GateTypeF1BuffIsMadeOnceAndANetWithClockLoadsOnlyIsLeft)
{
    bufferPorts();
    uint32_t a = drivenNet("a", "HSCK", "IZ", 1, 1), b = drivenNet("b", "HSCK", "IZ", 1, 1);
    uint32_t clean = drivenNet("c", "HSCK", "IZ", 3, 0);
    vrFixGlobalClockBuffers();
    uint16_t ba = dbqGateName("a_buf1"), bb = dbqGateName("b_buf1");
    ASSERT_NE(ba, db0Gate);
    ASSERT_NE(bb, db0Gate);
    // Both buffers share one gate type, so the second insertion found the "F1BUFF" made by the
    // first.
    EXPECT_EQ(dboMgateGate(ba), dboMgateGate(bb));
    EXPECT_EQ(dbqGateName("c_buf1"), db0Gate);
    // Four terminals are the driver and its three clock loads; nothing was added or taken away.
    EXPECT_EQ(loads(clean).size(), 4u);
    EXPECT_EQ(vrNumNote, 2u);
    (void)a;
    (void)b;
}

// The chain is clk, buf, clkb. When clkb has clock loads alone, the global clock can drive them
// directly and buf goes; with a data load added, buf is still needed.
TEST_F(GlobalClockBuffers, UnneededClockBufferIsRemovedWithItsNoteWhenRemovalOnLoadIsOff)
{
    for (bool data : {false, true}) {
        SCOPED_TRACE(data);
        restart(6, 9);
        // With this option on, the earlier removal pass could take buf away first, and the later
        // pass would have nothing to show.
        dbSetOptBoolVal(dbqToolOfType(DB_TOOL_VERIFIER), "RemoveBuffersOnLoad", 0);
        uint32_t clk = drivenNet("clk", "CLOCK", "IC", 0, 0);
        uint32_t clkb = net("clkb");
        uint16_t buf = gate("buf", "LOGIC", {{"A1", 1}, {"AZ", 2}});
        on(clk, buf, "A1");
        on(clkb, buf, "AZ");
        addLoads(clkb, "clkb", 1, data ? 1 : 0);
        vrRemoveBuffers();
        // Confirms that vrRemoveBuffers respected the option and left the buffer for
        // vrFixGlobalClockBuffers.
        ASSERT_EQ(dbqGateName("buf"), buf);
        vrFixGlobalClockBuffers();
        const char *note = "; NNote: Buffer for net clkb was driven by global clock net clk.  Buffer was not needed "
                           "and was removed.\n";
        EXPECT_EQ(has(logText(), note), !data) << logText();
        // After a removal the load of clkb sits directly on clk. Otherwise clk still drives the
        // buffer's input.
        std::vector<std::string> expected = data ? std::vector<std::string>{"buf", "clk_drv"}
                                                 : std::vector<std::string>{"clk_drv", "clkb_ff0"};
        EXPECT_EQ(loads(clk), expected);
    }
}

TEST_F(GlobalClockBuffers, OptionAndOptimizerTurnTheFixingOff)
{
    bufferPorts();
    uint32_t gclk = drivenNet("gclk", "HSCK", "IZ", 1, 1);
    dbSetOptBoolVal(dbqToolOfType(DB_TOOL_VERIFIER), "FixGlobalClks", 0);
    vrFixGlobalClockBuffers();
    EXPECT_TRUE(has(logText(), "Status: verifier: global clock buffers not altered.")) << logText();
    // The option is switched back on so that the second call can be stopped by the optimizer's
    // version alone.
    dbSetOptBoolVal(dbqToolOfType(DB_TOOL_VERIFIER), "FixGlobalClks", 1);
    optimizerHasRun();
    vrFixGlobalClockBuffers();
    EXPECT_FALSE(has(logText(), "begin fixing")) << logText();
    // The three terminals are the driver, one clock load and one data load, all still where they
    // were built.
    EXPECT_EQ(loads(gclk).size(), 3u);
    EXPECT_EQ(dbqGateName("gclk_buf1"), db0Gate);
}

TEST_F(GlobalClockBuffers, GlobalClockNetsByDriverAndCell)
{
    // The same clock pad output gives different answers: on family 6 the net is not global, on
    // family 1 it is, unless the pad is placed on an HWCLOCK cell. An unplaced pad on family 1
    // counts as global.
    struct Case {
        const char *what;
        uint32_t family;
        const char *mcellType, *port;
        const char *cellType; /* the cell the driver is placed on; null: unplaced */
        bool global;
    } cases[] = {
        {"clock buffer", 6, "HSCK", "IZ", nullptr, true},
        {"clock multiplexer", 6, "HSCKMUX", "IZ", nullptr, true},
        {"embedded block clock input", 6, "ZEBXCLKIN", "IZ", nullptr, true},
        {"clock pad on family 6", 6, "CLOCK", "IC", nullptr, false},
        {"unplaced clock pad on family 1", 1, "CLOCK", "IC", nullptr, true},
        {"clock pad on a clock cell", 1, "CLOCK", "IC", "CLOCK", true},
        {"clock pad on a hard-wired clock cell", 1, "CLOCK", "IC", "HWCLOCK", false},
        {"PLL clock without an input pad", 6, "PLL", "PLLCK", nullptr, true},
        {"logic output", 1, "LOGIC", "QZ", nullptr, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        restart(c.family, c.family == 1 ? 24 : 9);
        uint32_t n = drivenNet("n", c.mcellType, c.port, 1, 0);
        if (c.cellType) {
            uint16_t cl = dbBuildCell("site", mcell(c.cellType), db0Vmcell, 0, 0, 0);
            // The driver is found by the name drivenNet gave it, and it must be placed before the
            // net is classified.
            place(dbqGateName("n_drv"), cl);
        }
        EXPECT_EQ(vrNetIsGlobalClock(n), c.global);
    }
}

// This buffer works the other way round from "F1BUFF": the clock loads move to the new net and the
// data loads stay. A net without clock loads, or a design the optimizer has seen, is left alone.
TEST_F(GlobalClockBuffers, RequestedBufferMovesTheClockLoadsAndClearsTheRequest)
{
    struct Case {
        const char *what;
        int clockLoads, dataLoads;
        bool optimized;
        bool inserted;
    } cases[] = {
        {"clock and data loads", 2, 1, false, true},
        {"data loads only", 0, 2, false, false},
        {"after the optimizer", 2, 1, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        restart(6, 9);
        bufferPorts();
        if (c.optimized) optimizerHasRun();
        uint32_t n = drivenNet("rq", "LOGIC", "QZ", c.clockLoads, c.dataLoads);
        dbsNetFlags(n, VR_NETFLAG_USE_NETWORK);
        vrInsertRequestedGclkBuffers();
        uint16_t b = dbqGateName("rq_gclkbuf1");
        EXPECT_EQ(b != db0Gate, c.inserted);
        // The request is cleared when it has been served; a request that could not be served stays
        // on the net.
        EXPECT_EQ(dbgNetFlags(n), c.inserted ? 0u : (unsigned)VR_NETFLAG_USE_NETWORK);
        // The remaining checks look at the buffer and its net, which do not exist in the rows
        // without an insertion.
        if (!c.inserted) continue;
        EXPECT_EQ(mgateName(b), "GCLKBUFF");
        uint32_t out = dbqNetName("rq_gclkbuf1");
        EXPECT_EQ(loads(out), sorted({"rq_ff0", "rq_ff1", "rq_gclkbuf1"}));
        EXPECT_EQ(loads(n), sorted({"rq_d0", "rq_drv", "rq_gclkbuf1"}));
        EXPECT_EQ(dboNetTerm(bterm(b, "VCC")), vcc());
        EXPECT_TRUE(has(logText(), "; NNote: Net rq drives clock Inputs. A GCLK buffer was inserted to Move these "
                                   "inputs to Global Clock Network.\n"))
            << logText();
    }
}

// A net is marked when a SERDES output drives it, it has at least one clock load and it is not
// refused by the don't-use flag. Serving the marked nets then uses up networks one by one, and the
// single network here is enough for one of the two.
TEST_F(GlobalClockBuffers, SerdesClockNetsAreMarkedAndServedWhileNetworksLast)
{
    setPart(1, 23);
    bufferPorts();
    uint16_t site = freeNetwork("CK1");
    EXPECT_EQ(vrCountFreeClockNetworks(), 1u);
    uint32_t s1 = drivenNet("s1", "SERDES8CELL", "zebxxclkout", 1, 1);
    uint32_t s2 = drivenNet("s2", "SERDES8CELL", "zebxxclkout", 2, 0);
    uint32_t refused = drivenNet("s3", "SERDES8CELL", "zebxxclkout", 1, 0);
    // The refusal has to be on the net before the marking, which must leave the flag exactly as it
    // is and add nothing to it.
    dbsNetFlags(refused, VR_NETFLAG_DONT_USE_NETWORK);
    uint32_t dataOnly = drivenNet("s4", "SERDES8CELL", "zebxxclkout", 0, 1);
    uint32_t logic = drivenNet("s5", "LOGIC", "QZ", 1, 0);
    vrMarkSerdesClockNets();
    EXPECT_EQ(dbgNetFlags(s1), (unsigned)VR_NETFLAG_SERDES_CLOCK);
    EXPECT_EQ(dbgNetFlags(s2), (unsigned)VR_NETFLAG_SERDES_CLOCK);
    EXPECT_EQ(dbgNetFlags(refused), (unsigned)VR_NETFLAG_DONT_USE_NETWORK);
    EXPECT_EQ(dbgNetFlags(dataOnly), 0u);
    EXPECT_EQ(dbgNetFlags(logic), 0u);
    /* the first of the two in list order takes the one network */
    uint32_t first = db0Net;
    // The winner is read from the net list, as the list order need not be the order in which the
    // nets were made.
    for (uint32_t n = dbMainBlock.NetFirst; n != db0Net && first == db0Net; n = dbnNet_(n))
        if (n == s1 || n == s2) first = n;
    uint32_t second = first == s1 ? s2 : s1;
    /* a placed clock load's cell port moves with its terminal; a data load's stays */
    std::string firstName = vrNetName(first), secondName = vrNetName(second);
    uint16_t ffCell = dbBuildCell("L1", mcell("LOGIC"), db0Vmcell, 0, 0, 0);
    uint32_t ffTerm = term(dbqGateName((firstName + "_ff0").c_str()), "QC");
    // The port starts on the same net as its terminal and the two are joined by one map. That map
    // is how the insertion can find the port that has to follow the terminal.
    uint32_t ffPort = dbBuildPort(ffCell, mport("LOGIC", "QC", 1), db0Vmport);
    dbiNetPort(first, ffPort);
    uint32_t map = dbcTPM();
    dbiTermTPM(ffTerm, map);
    dbiPortTPM(ffPort, map);
    vrInsertSerdesGclkBuffers();
    EXPECT_NE(dbqGateName((firstName + "_gclkbuf1").c_str()), db0Gate);
    uint32_t moved = dbqNetName((firstName + "_gclkbuf1").c_str());
    EXPECT_EQ(dboNetTerm(ffTerm), moved);
    EXPECT_EQ(dboNetPort(ffPort), moved);
    // The port was the only one on the old net, so an empty port list shows that it was moved and
    // not just added to the new net.
    EXPECT_EQ(dbfNetPort(first), db0Port);
    // The second net finds no free network and stays unbuffered, without a note of its own.
    EXPECT_EQ(dbqGateName((secondName + "_gclkbuf1").c_str()), db0Gate);
    EXPECT_EQ(vrNumNote, 1u);
    /* the new clock multiplexer gate takes the network, as a gate on the clock cell would */
    EXPECT_EQ(vrCountFreeClockNetworks(), 0u);
    // Deleting the buffer gives the network back at once, so the count follows the gates now in
    // the design and is not a running total.
    dbdGate(dbqGateName((firstName + "_gclkbuf1").c_str()));
    EXPECT_EQ(vrCountFreeClockNetworks(), 1u);
    place(gate("pad", "CLOCK", {{"IC", 2}}), site);
    EXPECT_EQ(vrCountFreeClockNetworks(), 0u);
}

TEST_F(GlobalClockBuffers, FlaggedBuffersOnSerdesPartsKeepTheRequestAndStopWithoutNetworks)
{
    setPart(1, 23);
    bufferPorts();
    freeNetwork("CK1");
    uint32_t a = drivenNet("a", "LOGIC", "QZ", 1, 0), b = drivenNet("b", "LOGIC", "QZ", 1, 0);
    dbsNetFlags(a, VR_NETFLAG_USE_NETWORK);
    dbsNetFlags(b, VR_NETFLAG_USE_NETWORK);
    vrInsertFlaggedGclkBuffers();
    // Adds two truth values, so the check holds whichever of the two nets is served first. The
    // single network allows one buffer.
    int buffered = (dbqGateName("a_gclkbuf1") != db0Gate) + (dbqGateName("b_gclkbuf1") != db0Gate);
    EXPECT_EQ(buffered, 1);
    // Both nets keep the request here, even the one that got its buffer, unlike after
    // vrInsertRequestedGclkBuffers.
    EXPECT_EQ(dbgNetFlags(a), (unsigned)VR_NETFLAG_USE_NETWORK);
    EXPECT_EQ(dbgNetFlags(b), (unsigned)VR_NETFLAG_USE_NETWORK);
    EXPECT_TRUE(has(logText(), "Status: verifier: finished Adding global clock buffers")) << logText();
}

TEST_F(GlobalClockBuffers, ClockSourcesAndSerdesClocksAgainstTheNetworks)
{
    // Total networks are the HSCKMUX and PLLMUX cells together. In the second row 1 source and 2
    // SERDES clocks make 3 against 2, and the source leaves 1 network for the 2 SERDES clocks, so
    // both errors appear. Row three adds two PLLMUX cells and clears both. Row four has 3 networks
    // for 2 clocks, yet its one HSCKMUX still limits the SERDES clocks to 1: PLLMUX cells do not
    // serve them.
    struct Case {
        int hsckmux, pllmux, sources, serdes;
        bool total, serdesOver; /* the two fatal errors */
        const char *totalText, *serdesText;
    } cases[] = {
        {2, 0, 1, 1, false, false, "", ""},
        {2, 0, 1, 2, true, true, "sources 3 exceeds total number of networks 2", "sources 2 exceeds total number of networks 1"},
        {2, 2, 1, 2, false, false, "", ""},
        {1, 2, 0, 2, false, true, "", "sources 2 exceeds total number of networks 1"},
        {2, 0, 3, 0, true, false, "sources 3 exceeds total number of networks 2", ""},
    };
    int i = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(i++);
        restart(1, 23);
        for (int k = 0; k < c.hsckmux; k++)
            dbBuildCell(("M" + std::to_string(k)).c_str(), mcell("HSCKMUX"), db0Vmcell, 0, 0, 0);
        for (int k = 0; k < c.pllmux; k++)
            dbBuildCell(("P" + std::to_string(k)).c_str(), mcell("PLLMUX"), db0Vmcell, 0, 0, 0);
        /* a blank-zone multiplexer counts only while designing a firm block */
        uint16_t blank = dbBuildCell("MB", mcell("HSCKMUX"), db0Vmcell, 0, 0, 0);
        // If this cell were counted, row two would report 3 networks instead of 2 and lose its
        // first error.
        dbsCellBlankZone(blank, 1);
        for (int k = 0; k < c.sources; k++) {
            uint16_t g = gate(("ck" + std::to_string(k)).c_str(), "CLOCK", {{"IC", 2}});
            dbsGateUsed(g, 1);
        }
        // A gate marked unused is no clock source. Counting it would bring the first row to 3
        // clocks against 2 networks and raise an error there.
        dbsGateUsed(gate("unused", "CLOCK", {{"IC", 2}}), 0);
        for (int k = 0; k < c.serdes; k++) dbsNetFlags(net(("sd" + std::to_string(k)).c_str()), VR_NETFLAG_SERDES_CLOCK);
        // A SERDES net that also has the use-network flag is left out of the count; otherwise the
        // first row would fail in the same way.
        dbsNetFlags(net("served"), VR_NETFLAG_SERDES_CLOCK | VR_NETFLAG_USE_NETWORK);
        vrCheckClockNetworkCount();
        std::string log = logText();
        // The two limits are checked independently, so one run can report neither, either or both
        // errors.
        EXPECT_EQ(vrNumFatal, (unsigned)(c.total + c.serdesOver)) << log;
        if (c.total) {
            EXPECT_TRUE(has(log, std::string("; NFatal Error: Total number of clock ") + c.totalText +
                                     " available. Reduce the number of clocks in the design, or use the "
                                     "dont_use_network command in the ZCF file to disqualify one or more clock "
                                     "sources.\n"))
                << log;
        }
        if (c.serdesOver) {
            EXPECT_TRUE(has(log, std::string("; NFatal Error: Total number of SERDES clock ") + c.serdesText +
                                     " available."))
                << log;
        }
    }
}

TEST_F(GlobalClockBuffers, FreeNetworksOfTheOtherFamiliesNeedFreeBufferAndPadCells)
{
    ASSERT_EQ(teReadTechFile(fennicPath(FENNIC_SOURCE_DATA, "/FNX6A40.tec")), TE_READ_OK) << testLastMessage();
    // Both maps are emptied right after the technology file is read, so that no entry from before
    // the read is used with the new part.
    mcells_.clear();
    mports_.clear();
    EXPECT_EQ(vrCountFreeClockNetworks(), 3u);
    // A gate on the buffer cell B1 is enough to take a network, although the pad cell is still
    // free.
    place(gate("b", "HSCK", {{"IZ", 2}}), cell("B1"));
    EXPECT_EQ(vrCountFreeClockNetworks(), 2u);
    // A gate on a pad cell alone also takes one. The count drops again, so CK2 does not belong to
    // the network already lost through B1.
    place(gate("p", "CLOCK", {{"IC", 2}}), cell("CK2"));
    EXPECT_EQ(vrCountFreeClockNetworks(), 1u);
}

// Three networks are free and four unmarked nets exceed the limit of 100, so n150, n120 and n105
// are chosen in order of fanout and n101 goes without. The net "pad" has the most loads but is
// already a clock pad net and is passed over.
TEST_F(GlobalClockBuffers, MarkingBeforePlacementTakesTheLargestClockFanoutsAboveTheLimit)
{
    ASSERT_EQ(teReadTechFile(fennicPath(FENNIC_SOURCE_DATA, "/FNX6A40.tec")), TE_READ_OK) << testLastMessage();
    mcells_.clear();
    mports_.clear();
    ASSERT_EQ(vrCountFreeClockNetworks(), 3u);
    struct Fanout {
        const char *name;
        int loads;
        uint8_t clock; /* its Clock before the marking */
    } nets[] = {{"n105", 105, 0}, {"n150", 150, 2}, {"n100", 100, 0}, {"n120", 120, 0}, {"n101", 101, 0},
                {"old", 3, 4},    {"oldhd", 3, 5},  {"pad", 200, 1}};
    std::map<std::string, uint32_t> made;
    for (const Fanout &f : nets) {
        // The extra data load does not count toward the fanout: n100 has 101 loads in all and
        // still is not above the limit.
        made[f.name] = drivenNet(f.name, "LOGIC", "QZ", f.loads, 1);
        dbsNetClock(made[f.name], f.clock);
    }
    // Marking turns Clock 0 into 4 and 2 into 5, so the hi-drive state survives in the mark. Old
    // marks are undone the same way in all three modes: "old" goes from 4 back to 0 and "oldhd"
    // from 5 back to 2. New marks are set in mode 2 alone.
    struct Case {
        int mode;
        std::map<std::string, uint8_t> clocks; /* Clock of the nets after the marking */
        bool note;
    } cases[] = {
        {0, {{"n150", 2}, {"n120", 0}, {"n105", 0}, {"n101", 0}, {"n100", 0}, {"old", 0}, {"oldhd", 2}, {"pad", 1}}, false},
        {1, {{"n150", 2}, {"n120", 0}, {"n105", 0}, {"n101", 0}, {"n100", 0}, {"old", 0}, {"oldhd", 2}, {"pad", 1}}, true},
        {2, {{"n150", 5}, {"n120", 4}, {"n105", 4}, {"n101", 0}, {"n100", 0}, {"old", 0}, {"oldhd", 2}, {"pad", 1}}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        // Each mode starts from the same Clock values, since the marking of the previous mode is
        // still in the database.
        for (const Fanout &f : nets) dbsNetClock(made[f.name], f.clock);
        // The log is emptied too, or the note from mode 1 would still be found in mode 2.
        testWriteFile(utLogFileName, "");
        vrResetCounters();
        utIniSetInt("verifier", "InsertGClkBuffers", c.mode);
        vrMarkClockBufferNets();
        for (const auto &[name, clock] : c.clocks) EXPECT_EQ(dbgNetClock(made[name]), clock) << name;
        std::string log = logText();
        EXPECT_EQ(has(log, "; NClock buffers will be inserted after placement.\n"), c.note) << log;
        EXPECT_EQ(has(log, "Debug: net n150 marked for clock buffer insertion"), c.mode == 2) << log;
        // The number reported is that of the nets chosen, which equals the free networks counted
        // at the start.
        EXPECT_EQ(has(log, "Debug: 3 nets marked for clock buffer insertion"), c.mode == 2) << log;
    }
}

// The limit itself is not enough: 100 clock loads are refused and 101 accepted. An inverted net or
// an IO control net is never a candidate here, even at 101.
TEST_F(GlobalClockBuffers, CandidateNetNeedsMoreClockLoadsThanTheLimit)
{
    struct Case {
        const char *what;
        int loads;
        int limit; /* "max_clock_fanout_pre", 0 the default 100 */
        bool inverted, ioControl;
        bool candidate;
    } cases[] = {
        {"fanout of the limit", 100, 0, false, false, false},
        {"one above the limit", 101, 0, false, false, true},
        {"inverted net", 101, 0, true, false, false},
        {"IO control net", 101, 0, false, true, false},
        {"a lower limit", 11, 10, false, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        restart(6, 9);
        // Nothing in the loop sets the limit back, so the row with a limit of its own comes last
        // in the table.
        if (c.limit) utIniSetInt("Verifier", "max_clock_fanout_pre", c.limit); /* the default until then */
        utIniSetInt("verifier", "vrDebug", 1);
        // The five data loads bring the first row to 105 loads, yet it must fail against 100,
        // which shows that clock loads alone are counted.
        uint32_t n = drivenNet("n", "LOGIC", "QZ", c.loads, 5);
        if (c.inverted) dbsNetInverted(n, 1);
        if (c.ioControl) {
            uint16_t ctl = dbBuildCell("ctl", mcell("IOCONTROL"), db0Vmcell, 0, 0, 0);
            // The net becomes an IO control net through a port of an IOCONTROL cell, with no gate
            // or terminal involved.
            dbiNetPort(n, dbBuildPort(ctl, mport("IOCONTROL", "OP", 2), db0Vmport));
            EXPECT_TRUE(isIOControlNet(n));
        }
        EXPECT_EQ(FindCandNet(), c.candidate ? n : db0Net);
        // The message carries the net's number and its clock loads, so 101 is expected and not
        // 106.
        EXPECT_EQ(has(logText(), "Debug: vr:FindCandNet net " + std::to_string(n) + " name n with " +
                                     std::to_string(c.loads) + " fanout"),
                  c.candidate)
            << logText();
    }
}

// A buffer is withheld when three things hold together: the part is a firm design, the net is firm
// and it does not reach the block's interface. Changing the first or the last lets the buffer in.
TEST_F(GlobalClockBuffers, FirmInternalNetsOfAUserFirmDesignGetNoBuffer)
{
    struct Case {
        const char *what;
        bool firmPart, firmNet, connectsFirm;
        bool buffered;
    } cases[] = {
        {"firm-internal net", true, true, false, false},
        {"firm net reaching the block's interface", true, true, true, true},
        {"firm mark without a firm part", false, true, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        restart(6, 9);
        bufferPorts();
        dbsPartIsFirmZeb(dbPart, c.firmPart ? 1 : 0);
        // Two nets test the rule in both passes: g needs an F1 buffer for its data load, and r
        // asks for a clock buffer through its flag.
        uint32_t g = drivenNet("g", "HSCK", "IZ", 1, 1);
        dbsNetFirmZeb(g, c.firmNet ? 1 : 0);
        dbsNetConnectsFirm(g, c.connectsFirm ? 1 : 0);
        uint32_t r = drivenNet("r", "LOGIC", "QZ", 1, 0);
        dbsNetFirmZeb(r, c.firmNet ? 1 : 0);
        dbsNetConnectsFirm(r, c.connectsFirm ? 1 : 0);
        dbsNetFlags(r, VR_NETFLAG_USE_NETWORK);
        vrFixGlobalClockBuffers();
        vrInsertRequestedGclkBuffers();
        EXPECT_EQ(dbqGateName("g_buf1") != db0Gate, c.buffered);
        EXPECT_EQ(dbqGateName("r_gclkbuf1") != db0Gate, c.buffered);
    }
}

// The answer depends on the cell under the pad that feeds the PLL, not on the PLL's own placement.
// The path followed is from the net n to the PLL, through PLLIN to the net ref, and on to the pad.
TEST_F(GlobalClockBuffers, PllClockIsGlobalUnlessItsPadSitsOnAHardWiredClockCell)
{
    struct Case {
        const char *cellType; /* the cell of the PLL's input pad; null: unplaced */
        bool global;
    } cases[] = {{nullptr, true}, {"CLOCK", true}, {"HWCLOCK", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.cellType ? c.cellType : "unplaced");
        restart(6, 9);
        uint16_t pll = gate("pll", "PLL", {{"PLLCK", 2}, {"PLLIN", 1}});
        uint16_t pad = gate("pad", "CLOCK", {{"IC", 2}});
        uint32_t ref = net("ref"), n = net("n");
        on(ref, pad, "IC");
        on(ref, pll, "PLLIN");
        on(n, pll, "PLLCK");
        addLoads(n, "n", 1, 0);
        // The pad is placed before the query, as its cell type is what the classification reads;
        // without a cell the clock counts as global.
        if (c.cellType) place(pad, dbBuildCell("site", mcell(c.cellType), db0Vmcell, 0, 0, 0));
        // Makes sure the pad can be found from the PLL, so that a result of "global" does not come
        // from a missing input pad, which also gives true.
        ASSERT_EQ(dbqPLLGateInputGate(pll), pad);
        EXPECT_EQ(vrNetIsGlobalClock(n), c.global);
    }
}
