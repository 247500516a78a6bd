/*
** later_family_netlisters_test.cpp -- the later families' fragments on
** FNX1E20 (family type 1): the logic cell's clock select and second
** flip-flop, the RAM's clock selects, the PLL output pad, the PLL
** multiplexer before and after packing.
*/
#include "buildpaths.h"
#include "fnfixture.h"

#include <algorithm>
#include <vector>

#include "db/dbbuilddesign.h"
#include "db/dbelem.h"
#include "db/dbindex.h"
#include "db/dboptions.h"
#include "db/dbpredicates.h"
#include "fn/fndelay.h"
#include "fn/fnorlo.h"
#include "te/teread.h"

namespace {

// What a pin is wired to: LIVE makes a net of its own, VCC and GND are the constant nets, and the
// two select values take the net on which a clock select chooses a given master port.
enum Wire { LIVE, VCC, GND, ALT_SELECT, NORMAL_SELECT };
struct Pin {
    const char *name;
    Wire wire;
    // The select values differ through this type alone: ALT_SELECT and NORMAL_SELECT run the same
    // code in wired, and the two names tell the reader which clock is meant. It stays 0 for other
    // wires.
    uint32_t selectOf = 0; /* master-port type whose select value ALT/NORMAL take */
};

// Cases build gates with wired, run the netlister with runPrePack and then read the fragments back
// through the small helpers. A gate must be wired before the run, because the run is what turns
// used gates into fragments.
class LaterFamilies : public FnFixture {
protected:
    uint16_t netlist = 0xFFFF;
    void SetUp() override
    {
        FnFixture::SetUp();
        loadDevice("FNX1E20.dev");
    }
    // Makes one gate with a master gate of its own. A pin that is not listed gets no terminal,
    // which is what the cases mean by an open pin.
    uint16_t wired(const char *name, const char *mcell, const std::vector<Pin> &pins)
    {
        std::vector<const char *> names;
        uint16_t mgate = dbBuildMgate((std::string(name) + "_type").c_str(), dbqMcellName(mcell));
        for (const Pin &p : pins) dbBuildSugg(dbBuildMterm(p.name, mgate, db0Net), mport(mcell, p.name));
        uint16_t g = dbBuildGate(name, mgate);
        // Gates not marked used are passed over by the netlister; two cases below clear the mark
        // for that reason.
        dbsGateUsed(g, 1);
        for (const Pin &p : pins) {
            uint32_t n;
            switch (p.wire) {
            // The net is named after gate and pin, as in g0_DCLK, so a case can look it up later
            // by name.
            case LIVE: n = dbBuildNet((std::string(name) + "_" + p.name).c_str()); break;
            case VCC: n = vcc(); break;
            case GND: n = gnd(); break;
            default: n = dbqUNetSelectMportType((int32_t)p.selectOf); break;
            }
            connect(g, p.name, n);
        }
        return g;
    }
    // The netlist must be current and hold the primitive library before the run. The log is
    // emptied last so that logHas sees the messages of this run alone. The result is 0 on success
    // and 1 when a bad gate stops the run.
    int runPrePack(void)
    {
        netlist = dbcNetlist();
        fnSetNetlist(netlist);
        fnInitNetlist(netlist);
        testWriteFile(utLogFileName, "");
        return fnRunPrePackNetlisterOrlo(false);
    }
    // The false in these helpers picks fragments by gate, before packing; the packed case further
    // down passes a cell and true.
    static std::vector<uint32_t> fragsOf(uint16_t g) { return fragTypesOf(g, false); }
    static uint32_t instOf(uint16_t g, uint32_t type) { return fragInstOf(g, type, false); }
    static uint32_t netOf(uint32_t inst, uint32_t ntype) { return nlNetOfType(inst, ntype); }
    static bool hasPort(uint32_t inst, uint32_t ntype) { return nlPortOfType(inst, ntype) != db0NLPort; }
    static bool logHas(const char *text) { return testReadFile(utLogFileName).find(text) != std::string::npos; }
};

/* The logic cell's constant parts folded away: the selects tied, the data
   pairs at their constants, so only the clock select and flip-flops stay. */
std::vector<Pin> registerOnly(std::vector<Pin> more)
{
    // The clock pins, QZ, Q2Z and PS are left to the caller. PP on VCC makes the second flip-flop
    // take its data from PS.
    std::vector<Pin> pins = {{"NP", VCC}, {"MP", VCC}, {"OP", VCC}, {"D1", VCC}, {"D2", GND}, {"E1", VCC},
                             {"E2", GND}, {"B1", VCC}, {"B2", GND}, {"C1", VCC}, {"C2", GND}, {"PP", VCC}};
    pins.insert(pins.end(), more.begin(), more.end());
    return pins;
}

// Type 4 is the first flip-flop, 30 the clock select's buffer and 32 the second flip-flop. The
// buffer is built when the chosen clock has a connection, and type 32 when Q2Z has a real net.
TEST_F(LaterFamilies, LogicCellClockSelectAndSecondFlipFlop)
{
    struct Case {
        const char *what;
        std::vector<Pin> pins;
        std::vector<uint32_t> frags;
        bool clockFromSelect; /* both flip-flops clocked by FRAG_LQC's output */
    } cases[] = {
        {"select at DCLK's value", registerOnly({{"CLKSEL", ALT_SELECT, 390}, {"DCLK", LIVE}, {"QZ", LIVE},
                                                 {"Q2Z", LIVE}, {"PS", LIVE}}),
         {4, 30, 32}, true},
        {"normal clock unconnected", registerOnly({{"CLKSEL", NORMAL_SELECT, 419}, {"QZ", LIVE}, {"Q2Z", LIVE},
                                                    {"PS", LIVE}}),
         {4, 32}, false},
        {"no real net on Q2Z", registerOnly({{"CLKSEL", NORMAL_SELECT, 419}, {"QC", LIVE}, {"QZ", LIVE},
                                             {"Q2Z", GND}}),
         {4, 30}, true},
    };
    std::vector<uint16_t> gates;
    int n = 0;
    for (const Case &k : cases) gates.push_back(wired(("g" + std::to_string(n++)).c_str(), "LOGIC", k.pins));
    ASSERT_EQ(runPrePack(), 0) << testLastMessage();
    for (size_t i = 0; i < gates.size(); i++) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(fragsOf(gates[i]), cases[i].frags);
        uint32_t lq = instOf(gates[i], 4);
        uint32_t clock = netOf(lq, FN_FF_C);
        // Without the buffer the flip-flop's clock input is not left open: it joins GND.
        if (cases[i].clockFromSelect)
            EXPECT_EQ(clock, netOf(instOf(gates[i], 30), FN_BUF_Z));
        else
            EXPECT_EQ(clock, dbgNetlistNetGnd(netlist));
        uint32_t lq2 = instOf(gates[i], 32);
        if (lq2 != db0NLInst) {
            EXPECT_EQ(netOf(lq2, FN_FF_C), clock);
            /* PP on VCC: the second flip-flop's data comes from PS */
            EXPECT_EQ(netOf(lq2, FN_FF_D), fngNetfNLNet(dbqNetName((std::string("g") + std::to_string(i) + "_PS").c_str())));
        }
    }
    /* the select's buffer reads DCLK */
    EXPECT_EQ(netOf(instOf(gates[0], 30), FN_BUF_A), fngNetfNLNet(dbqNetName("g0_DCLK")));
}

TEST_F(LaterFamilies, RamClockSelectsChooseTheNormalOrDedicatedClock)
{
    // Both modes on VCC make this an R1024X2 RAM in family type 1, which is the type 57 looked up
    // below. The read select stands at the normal clock's value and the write select at the
    // dedicated one.
    std::vector<Pin> pins = {{"MODE0", VCC}, {"MODE1", VCC}, {"HWRCENB", NORMAL_SELECT, 305},
                             {"HWWCENB", ALT_SELECT, 314}, {"RCLK", LIVE}, {"WCLK", LIVE}, {"HWRCLK", LIVE},
                             {"HWWCLK", LIVE}, {"RD0", LIVE}};
    uint16_t ram = wired("r", "RAM", pins);
    ASSERT_EQ(runPrePack(), 0) << testLastMessage();
    uint32_t inst = instOf(ram, 57);
    ASSERT_NE(inst, db0NLInst);
    EXPECT_EQ(netOf(inst, 358), fngNetfNLNet(dbqNetName("r_RCLK")));   /* RCLK */
    EXPECT_EQ(netOf(inst, 483), fngNetfNLNet(dbqNetName("r_HWWCLK"))); /* HWWCLK */
    // A clock that is not selected gets no port at all, although its pin has a live net.
    EXPECT_FALSE(hasPort(inst, 482));                                  /* HWRCLK */
    EXPECT_FALSE(hasPort(inst, 359));                                  /* WCLK */
}

TEST_F(LaterFamilies, RamClockSelectOnASignalEndsTheProgram)
{
    wired("r", "RAM", {{"MODE0", VCC}, {"MODE1", VCC}, {"HWRCENB", LIVE}, {"HWWCENB", ALT_SELECT, 314}});
    netlist = dbcNetlist();
    fnSetNetlist(netlist);
    fnInitNetlist(netlist);
    EXPECT_UT_EXIT(fnRunPrePackNetlisterOrlo(false), "fn: addRamClkNLPort: clock select line not tieHi or tieLo");
}

TEST_F(LaterFamilies, PllOutputPadOnlyWithSelOnVcc)
{
    // The two pads differ in SEL alone, so SEL decides between no fragment and type 59.
    uint16_t off = wired("p0", "PLLOUTPAD", {{"SEL", GND}, {"IZ", LIVE}, {"IP", LIVE}});
    uint16_t on = wired("p1", "PLLOUTPAD", {{"SEL", VCC}, {"IZ", LIVE}, {"IP", LIVE}});
    ASSERT_EQ(runPrePack(), 0) << testLastMessage();
    EXPECT_TRUE(fragsOf(off).empty());
    uint32_t pad = instOf(on, 59);
    ASSERT_NE(pad, db0NLInst);
    EXPECT_EQ(netOf(pad, 31), dbgNetlistNetVcc(netlist)); /* P_OUT A */
    EXPECT_EQ(netOf(pad, 34), fngNetfNLNet(dbqNetName("p1_IP")));
}

TEST_F(LaterFamilies, PllMuxStopsThePrePackRunAndIsNetlistedAfterPacking)
{
    // Wired before the PLLMUX gate so that it is netlisted first: its fragments show that the run
    // stops at the bad gate and does not undo earlier work.
    uint16_t before = wired("a", "LOGIC", registerOnly({{"CLKSEL", NORMAL_SELECT, 419}, {"QC", LIVE}, {"QZ", LIVE}}));
    wired("m", "PLLMUX", {{"IS", VCC}, {"IC", LIVE}});
    EXPECT_EQ(runPrePack(), 1);
    EXPECT_TRUE(logHas("Bad gate type in netlist."));
    EXPECT_FALSE(logHas("Fragment-Level Netlister complete"));
    EXPECT_FALSE(fragsOf(before).empty()); /* netlisted before the stop */

    /* after packing: a PLLMUX cell with IS on VCC and IC on a signal */
    uint16_t cell = dbqCellName("PM1A");
    uint32_t ic = dbBuildNet("pm_ic");
    // The first pair spells out its type because the loop's braced list takes its element type
    // from it. A port the cell lacks is made on the spot, and the indexed arrays are rebuilt after
    // it.
    for (auto [pin, net] : {std::pair<const char *, uint32_t>{"IS", vcc()}, {"IC", ic}}) {
        uint16_t m = mport("PLLMUX", pin);
        uint32_t port = dbqCellMportPort(cell, m);
        if (port == db0Port) port = dbBuildPort(cell, m, db0Vmport), dbBuildIndexedArrays();
        dbiNetPort(net, port);
    }
    dbsCellUsage(cell, 1);
    /* its clock select at the normal clock IQC's value */
    uint16_t hwcse = mport("BIDIR", "HWCSE");
    uint32_t selPort = dbqCellMportPort(cell, hwcse);
    if (selPort == db0Port) selPort = dbBuildPort(cell, hwcse, db0Vmport), dbBuildIndexedArrays();
    dbiNetPort(dbqUNetSelectMportType(458), selPort);
    netlist = dbcNetlist();
    fnSetNetlist(netlist);
    fnInitNetlist(netlist);
    testWriteFile(utLogFileName, "");
    ASSERT_EQ(fnRunPostPackNetlisterOrlo(1, false, false), 0) << testLastMessage();
    uint32_t mux = db0NLInst;
    // Other fragments may hang under the top block, so both the cell and type 53 are compared; if
    // more than one matched, the last would stand.
    for (uint32_t i = dbfNLBlockSubNLInst(fnTopBlock); i != db0NLInst; i = dbnNLBlockSubNLInst(i))
        if (dbgNLInstCell(i) == cell && dbgNLInstMfragType(i) == 53) mux = i;
    ASSERT_NE(mux, db0NLInst);
    EXPECT_EQ(netOf(mux, FN_MUX2_C), fngNetfNLNet(ic));
}

} // namespace

namespace {

/* The bidirectional cell's paths by their use. */
TEST_F(LaterFamilies, BidirectionalCellBuildsOnlyThePathsInUse)
{
    // With IE open and outputs that drive nothing, no fragment is built. Type 45 is the reset OR,
    // dropped when IQR is on GND and IR is open; type 34 is the output register, dropped when IR
    // is on VCC.
    struct Case {
        const char *what;
        std::vector<Pin> pins;
        // The two lists name the fragments that matter to a case; types in neither list are not
        // checked.
        std::vector<uint32_t> present, absent;
    } cases[] = {
        {"IE open, IZ and IQQ driving nothing", {{"IZ", LIVE}, {"IQQ", LIVE}}, {}, {43, 45, 36, 46}},
        {"output only", {{"IE", LIVE}, {"OQI", LIVE}, {"IP", LIVE}}, {43, 45}, {46, 44, 39, 42, 33}},
        {"IQR on GND, IR open: no reset OR", {{"IE", LIVE}, {"IQR", GND}}, {43}, {45}},
        {"output register folded by IR on VCC", {{"IE", LIVE}, {"IR", VCC}}, {43, 45}, {34}},
        {"enable register off: EQE constant, ESEL on VCC", {{"IE", LIVE}, {"EQE", GND}, {"ESEL", VCC}}, {43, 34},
         {35, 165}},
    };
    std::vector<uint16_t> gates;
    int n = 0;
    for (const Case &k : cases) gates.push_back(wired(("b" + std::to_string(n++)).c_str(), "BIDIR", k.pins));
    ASSERT_EQ(runPrePack(), 0) << testLastMessage();
    for (size_t i = 0; i < gates.size(); i++) {
        SCOPED_TRACE(cases[i].what);
        std::vector<uint32_t> f = fragsOf(gates[i]);
        if (i == 0) {
            EXPECT_TRUE(f.empty()); /* nothing at all */
        }
        for (uint32_t t : cases[i].present) EXPECT_NE(std::find(f.begin(), f.end(), t), f.end()) << t;
        for (uint32_t t : cases[i].absent) EXPECT_EQ(std::find(f.begin(), f.end(), t), f.end()) << t;
    }
    /* the folded reset: the registers' reset joins GND */
    EXPECT_EQ(netOf(instOf(gates[2], 34), FN_FF_R), dbgNetlistNetGnd(netlist));
    /* the folded output register: the output mux's low input is GND */
    EXPECT_EQ(netOf(instOf(gates[3], 38), FN_MUX2_A), dbgNetlistNetGnd(netlist));
    /* no ENABLEFF buffer: the output register's two buffers only */
    std::vector<uint32_t> f = fragsOf(gates[4]);
    EXPECT_EQ(std::count(f.begin(), f.end(), 41u), 2);
}

TEST_F(LaterFamilies, WrittenNetlistWhole)
{
    wired("b", "BIDIR", {{"IE", LIVE}, {"OQI", LIVE}, {"IP", LIVE}});
    // Same as b but for IP on VCC: the same seven fragments come out, pin 200 joins VCC and the
    // top block gets no port for it.
    wired("v", "BIDIR", {{"IE", LIVE}, {"OQI", LIVE}, {"IP", VCC}});
    ASSERT_EQ(runPrePack(), 0) << testLastMessage();
    /* the pad on a real net gives the top block its port (v on VCC none) */
    EXPECT_EQ(netlistText(netlist),
              "block FNX1E20 type 0\n"
              "port b_IP dir 3 type 0\n"
              "net nl22\n"
              "net nl21\n"
              "net nl20\n"
              "net nl19\n"
              "net nl18\n"
              "net nl17\n"
              "net nl16\n"
              "net nl15\n"
              "net nl14\n"
              "net nl13\n"
              "net nl12\n"
              "net nl11\n"
              "net nl10\n"
              "net nl9\n"
              "net nl8\n"
              "net nl7\n"
              "net v_OQI\n"
              "net v_IE\n"
              "net b_IP\n"
              "net b_OQI\n"
              "net b_IE\n"
              "net VCC vcc\n"
              "net GND gnd\n"
              "inst FRAG_BSLEW_WPD of v\n"
              "  196 nl20\n"
              "  197 VCC\n"
              "  198 nl22\n"
              "  199 nl21\n"
              "  200 VCC\n"
              "inst FRAG_BOE_MUX of v\n"
              "  16 GND\n"
              "  17 GND\n"
              "  18 v_IE\n"
              "  19 GND\n"
              "  20 VCC\n"
              "  21 nl21\n"
              "inst FRAG_BOUT_MUX of v\n"
              "  16 nl17\n"
              "  17 GND\n"
              "  18 v_OQI\n"
              "  19 GND\n"
              "  20 VCC\n"
              "  21 nl20\n"
              "inst FRAG_BOUT_BUF of v\n"
              "  27 nl17\n"
              "  28 nl19\n"
              "inst FRAG_BOUT_BUF of v\n"
              "  27 nl17\n"
              "  28 nl18\n"
              "inst FRAG_BQ_OUT of v\n"
              "  22 v_OQI\n"
              "  23 GND\n"
              "  24 GND\n"
              "  25 nl16\n"
              "  26 nl17\n"
              "inst FRAG_BIN_OR of v\n"
              "  190 nl15\n"
              "  191 GND\n"
              "  192 nl16\n"
              "inst FRAG_BSLEW_WPD of b\n"
              "  196 nl12\n"
              "  197 VCC\n"
              "  198 nl14\n"
              "  199 nl13\n"
              "  200 b_IP\n"
              "inst FRAG_BOE_MUX of b\n"
              "  16 GND\n"
              "  17 GND\n"
              "  18 b_IE\n"
              "  19 GND\n"
              "  20 VCC\n"
              "  21 nl13\n"
              "inst FRAG_BOUT_MUX of b\n"
              "  16 nl9\n"
              "  17 GND\n"
              "  18 b_OQI\n"
              "  19 GND\n"
              "  20 VCC\n"
              "  21 nl12\n"
              "inst FRAG_BOUT_BUF of b\n"
              "  27 nl9\n"
              "  28 nl11\n"
              "inst FRAG_BOUT_BUF of b\n"
              "  27 nl9\n"
              "  28 nl10\n"
              "inst FRAG_BQ_OUT of b\n"
              "  22 b_OQI\n"
              "  23 GND\n"
              "  24 GND\n"
              "  25 nl8\n"
              "  26 nl9\n"
              "inst FRAG_BIN_OR of b\n"
              "  190 nl7\n"
              "  191 GND\n"
              "  192 nl8\n");
}

TEST_F(LaterFamilies, BidirectionalInputPathStartsAtThePadOrTheDriver)
{
    /* IZ's net reaches another gate (not netlisted): the input is used */
    auto sinkOn = [&](uint16_t g, const char *pin) {
        // Wired to VCC because a LIVE pin would bring a net of its own; the terminal is then moved
        // to the tested net. The gate number in the name keeps the helper gates apart.
        uint16_t s = wired((std::string("s") + std::to_string(g)).c_str(), "LOGIC", {{"A1", VCC}});
        dbsGateUsed(s, 0);
        uint32_t t = term(s, "A1");
        // The terminal has to leave its old net before it is put on the new one.
        dbrNetTerm(dboNetTerm(t), t);
        dbiNetTerm(dboNetTerm(term(g, pin)), t);
    };
    uint16_t in = wired("i0", "BIDIR", {{"IZ", LIVE}, {"IP", LIVE}});
    sinkOn(in, "IZ");
    // IE is what separates this gate from i0: with the output driver present, no input pad of type
    // 46 is built, and type 44 reads the pad net of the driver, port 200 of fragment 43.
    uint16_t both = wired("i1", "BIDIR", {{"IZ", LIVE}, {"IP", LIVE}, {"IE", LIVE}});
    sinkOn(both, "IZ");
    ASSERT_EQ(runPrePack(), 0) << testLastMessage();
    uint32_t pad = instOf(in, 46);
    ASSERT_NE(pad, db0NLInst);
    EXPECT_EQ(netOf(pad, FN_BUF_A), fngNetfNLNet(dbqNetName("i0_IP")));
    EXPECT_EQ(instOf(both, 46), db0NLInst);
    EXPECT_EQ(netOf(instOf(both, 44), FN_BUF_A), netOf(instOf(both, 43), 200)); /* BVREF from the driver's pad */
}

/* SERDES and processor blocks after packing. */
class HardBlocks : public FnFixture {
protected:
    // A case can end with these two flags still set, after an expected exit or a failed assertion,
    // so they are cleared here before the base class cleans up and cannot reach the next case.
    void TearDown() override
    {
        fnPostPackReading = false;
        fnLaterFamilies = false;
        FnFixture::TearDown();
    }
    // Puts a cell's pin on a net, making the port when the cell lacks it. With db0Net the port is
    // left as it is, and the caller can use the returned port to connect it later.
    static uint32_t join(uint16_t cell, const char *pin, uint32_t net)
    {
        uint16_t m = dbqMportMcellName(dboMcellCell(cell), pin);
        EXPECT_NE(m, db0Mport) << pin;
        uint32_t port = dbqCellMportPort(cell, m);
        if (port == db0Port) port = dbBuildPort(cell, m, db0Vmport), dbBuildIndexedArrays();
        if (net != db0Net) dbiNetPort(net, port);
        return port;
    }
    // Name and type are joined, as in Ch0_txd:497, because the type shows which of the shared port
    // types was used. Sorting frees the expected lists from the order of the port list.
    static std::vector<std::string> portsOf(uint32_t inst)
    {
        std::vector<std::string> names;
        for (uint32_t p = dbfNLInstNLPort(inst); p != db0NLPort; p = dbnNLInstNLPort(p))
            names.push_back(dbSymText(dbgMNLPortNameSym(dboMNLPortNLPort(p))) + std::string(":") +
                            std::to_string(dbgMNLPortType(dboMNLPortNLPort(p))));
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(HardBlocks, SerdesClockSelectJoinsTheChosenClockAndLeavesClockInputsOut)
{
    ASSERT_EQ(teReadTechFile(fennicPath(FENNIC_TEST_DATA, "/vr/FNX1S23.tec")), TE_READ_OK) << testLastMessage();
    // The part comes from a technology file here, so the indexed arrays and the cell name table
    // are built by hand before cells are looked up by name.
    dbBuildIndexedArrays();
    dbBuildCellNameTable();
    uint16_t sd = dbqCellName("SD");
    struct Case {
        uint32_t select;
        std::vector<std::string> ports;
    };
    uint32_t tx = dbBuildNet("tx"), hw = dbBuildNet("hw"), d = dbBuildNet("d");
    join(sd, "Ch0_txclk", tx);
    join(sd, "Ch0_hwclk", hw);
    join(sd, "Ch0_txd", d);
    uint32_t selPort = join(sd, "Ch0_hwclksel", db0Net);
    // Both clocks are connected throughout, so the select alone decides: on GND the fragment joins
    // Ch0_txclk, on VCC Ch0_hwclk. The select pin itself gets no port in either round.
    for (const Case &c : {Case{gnd(), {"Ch0_txclk:500", "Ch0_txd:497"}}, Case{vcc(), {"Ch0_hwclk:500", "Ch0_txd:497"}}}) {
        // The first round finds the select without a net; the second must take it off GND before
        // putting it on VCC.
        if (dboNetPort(selPort) != db0Net) dbrNetPort(dboNetPort(selPort), selPort);
        dbiNetPort(c.select, selPort);
        setUpNetlist();
        // The fragment builder is called directly, without a post-packing run around it, so the
        // case sets the two flags itself.
        fnPostPackReading = fnLaterFamilies = true;
        buildFragSerdes(sd, 168);
        uint32_t inst = dbfNLBlockSubNLInst(fnTopBlock);
        ASSERT_NE(inst, db0NLInst);
        EXPECT_EQ(portsOf(inst), c.ports);
        fnPostPackReading = fnLaterFamilies = false;
        fnCloseNetlist();
    }
    // The loop leaves the select on VCC. On an ordinary signal the choice cannot be made, and the
    // builder must end the program.
    dbrNetPort(dboNetPort(selPort), selPort);
    dbiNetPort(dbBuildNet("sig"), selPort);
    setUpNetlist();
    fnPostPackReading = fnLaterFamilies = true;
    EXPECT_UT_EXIT(buildFragSerdes(sd, 168), "untied port: Ch0_hwclksel in cell SD");
}

TEST_F(HardBlocks, ProcessorClockInputsAreJoined)
{
    ASSERT_EQ(teReadTechFile(fennicPath(FENNIC_TEST_DATA, "/vr/FNX1P28.tec")), TE_READ_OK) << testLastMessage();
    dbBuildIndexedArrays();
    dbBuildCellNameTable();
    uint16_t mp = dbqCellName("MP");
    // Two pins are connected and the fragment must have exactly those two ports: the clock input
    // as type 501 and the clock output as 500.
    join(mp, "SR1_CLK", dbBuildNet("clk"));
    join(mp, "clk_out", dbBuildNet("co"));
    setUpNetlist();
    fnPostPackReading = fnLaterFamilies = true;
    buildFragMips(mp, 177);
    uint32_t inst = dbfNLBlockSubNLInst(fnTopBlock);
    ASSERT_NE(inst, db0NLInst);
    EXPECT_EQ(portsOf(inst), (std::vector<std::string>{"SR1_CLK:501", "clk_out:500"}));
}

} // namespace

namespace {

TEST_F(LaterFamilies, ArithmeticBlockFragmentsPerBit)
{
    struct Case {
        const char *what;
        std::vector<Pin> pins;
        long outputMuxes;
    } cases[] = {
        /* selects open: every output mux is open and built */
        {"selects open", {{"OUT0", LIVE}}, 17},
        /* SELC on VCC, FFZ0 on GND, OUT0 unused: bit 0 folds to GND */
        {"bit 0 folded", {{"SELC", VCC}, {"FFZ0", GND}}, 16},
    };
    std::vector<uint16_t> gates;
    int n = 0;
    for (const Case &k : cases) gates.push_back(wired(("m" + std::to_string(n++)).c_str(), "MULVANE", k.pins));
    uint16_t unused = wired("mu", "MULVANE", {});
    dbsGateUsed(unused, 0);
    ASSERT_EQ(runPrePack(), 0) << testLastMessage();
    for (size_t i = 0; i < gates.size(); i++) {
        SCOPED_TRACE(cases[i].what);
        std::vector<uint32_t> f = fragsOf(gates[i]);
        // Counts types from lo to hi, both included, so 143 to 159 spans 17 codes, one for each of
        // bits 0 to 16. Where the 17th code lies apart, as 161 does from 79 to 94, two counts are
        // added.
        auto count = [&](uint32_t lo, uint32_t hi) {
            return std::count_if(f.begin(), f.end(), [&](uint32_t t) { return t >= lo && t <= hi; });
        };
        EXPECT_EQ(count(162, 162), 1);                    /* decoder */
        EXPECT_EQ(count(61, 61), 1);                      /* multiplier */
        EXPECT_EQ(count(62, 62), 1);                      /* adder */
        EXPECT_EQ(count(63, 78), 16);                     /* multiplier buffers */
        EXPECT_EQ(count(79, 94) + count(161, 161), 17);   /* adder buffers */
        EXPECT_EQ(count(95, 110) + count(160, 160), 17);  /* flip-flops */
        EXPECT_EQ(count(111, 126), 16);                   /* A-operand muxes */
        EXPECT_EQ(count(127, 142), 16);                   /* B-operand muxes */
        EXPECT_EQ(count(143, 159), cases[i].outputMuxes); /* output muxes */
    }
    EXPECT_TRUE(fragsOf(unused).empty());
    /* bit 16's output mux has no multiplier term: A on GND */
    EXPECT_EQ(netOf(instOf(gates[0], 159), FN_MUX3_A), dbgNetlistNetGnd(netlist));
}

} // namespace

namespace {

/* After packing, a used bidirectional cell without a gate: the reset OR
   and the clock select as their rules decide, nothing else. */
TEST_F(LaterFamilies, PackedBidirectionalCellWithoutGate)
{
    uint16_t cell = dbqCellName("IO1");
    ASSERT_NE(cell, db0Cell);
    // No gate is placed on the cell, so this usage mark is what makes the netlister take it up.
    dbsCellUsage(cell, 1);
    /* its clock select at the normal clock IQC's value */
    uint16_t hwcse = mport("BIDIR", "HWCSE");
    uint32_t selPort = dbqCellMportPort(cell, hwcse);
    if (selPort == db0Port) selPort = dbBuildPort(cell, hwcse, db0Vmport), dbBuildIndexedArrays();
    dbiNetPort(dbqUNetSelectMportType(458), selPort);
    netlist = dbcNetlist();
    fnSetNetlist(netlist);
    fnInitNetlist(netlist);
    // An unexpected program exit arrives as a TestExit; catching it reports the exit's text as the
    // failure.
    try {
        ASSERT_EQ(fnRunPostPackNetlisterOrlo(1, false, false), 0) << testLastMessage();
    } catch (const TestExit &e) {
        FAIL() << e.text;
    }
    std::vector<uint32_t> types = fragTypesOf(cell, true);
    EXPECT_NE(std::find(types.begin(), types.end(), 45u), types.end()); /* IQR open: the OR is built */
    // Type 45 is required by the check above; 36 is allowed but not required, and anything else
    // fails.
    for (uint32_t t : types) EXPECT_TRUE(t == 45 || t == 36) << t;
}

} // namespace
