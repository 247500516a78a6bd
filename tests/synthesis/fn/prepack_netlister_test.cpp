/*
** prepack_netlister_test.cpp -- the pre-packing fragment netlister: the
** top block, its pad ports and the netlist nets, the I/O, clock, register
** and embedded-block builders, the dump and a run an error ends.
*/
#include "fnfixture.h"

#include <algorithm>
#include <vector>

#include "db/dbelem.h"
#include "db/dboptions.h"
#include "fn/fndelay.h"
#include "fn/fnprepk.h"
#include "hooks/hooks.h"

namespace {

// Builds small designs in code, runs the pre-packing netlister on them and checks the fragments,
// nets, top-block ports and log that come out. A test loads a device, wires its gates, then calls
// run(), which sets up a fresh netlist and empties the log. Results are then looked up by gate and
// fragment number, or by the design net a netlist net came from. Gates have to be wired before the
// run, and what a test reads afterwards belongs to the latest run.
class PrePackNetlister : public FnFixture {
protected:
    // Holds 0xFFFF until prepare() replaces it. A test that runs twice sees the second netlist
    // here, so ids taken from the first run must be fetched again.
    uint16_t netlist = 0xFFFF;

    /* A new netlist made current and set up, no run yet. */
    void prepare(bool names = false)
    {
        netlist = dbcNetlist();
        fnSetNetlist(netlist);
        // Decides what the debug dump can print: without names it shows an empty instance name and
        // NULL for the net, with them "pad-FRAG_BZ" and the net's name.
        fnSetMakeNames(names);
        fnInitNetlist(netlist);
        // Emptying the log lets logHas() see the lines of this run alone; otherwise a status from
        // an earlier run in the same test could satisfy a check.
        testWriteFile(utLogFileName, "");
    }
    // Gives 0 for a completed run and also for an aborted one, so tests tell those two apart by
    // the status line in the log. An error inside gives 1.
    int run(bool names = false)
    {
        prepare(names);
        return fnRunPrePackNetlister(false);
    }
    // The false selects lookup by gate; the post-packing tests pass true to look up by cell.
    // Expected lists in the cases are written in ascending fragment number.
    static std::vector<uint32_t> fragsOf(uint16_t g) { return fragTypesOf(g, false); }
    static bool has(const std::vector<uint32_t> &v, uint32_t t) { return std::find(v.begin(), v.end(), t) != v.end(); }
    static uint32_t instOf(uint16_t g, uint32_t type) { return fragInstOf(g, type, false); }
    static uint32_t portNetOf(uint32_t inst, uint32_t ntype) { return nlNetOfType(inst, ntype); }
    // Sorted, because the block lists its ports newest first and the checks should not depend on
    // the order in which gates were built.
    static std::vector<std::string> topPorts(void)
    {
        std::vector<std::string> names;
        for (uint16_t p = dbfNLBlockMNLPort(fnTopBlock); p != db0MNLPort; p = dbnNLBlockMNLPort(p))
            names.push_back(symText(dbgMNLPortNameSym(p)));
        std::sort(names.begin(), names.end());
        return names;
    }
    static std::string log(void) { return testReadFile(utLogFileName); }
    static bool logHas(const std::string &text) { return log().find(text) != std::string::npos; }
};

/* How a pin of a case's gate is wired. */
enum Wire { LIVE, VCC, GND, OPEN };
// An OPEN pin still gets a term on the gate, only without a net. A pin left out of the list has no
// term at all, and the netlister can treat the two differently.
struct Pin {
    const char *name;
    Wire wire;
};

// Gives each gate a type of its own, "<name>_type", whose terms map one to one to ports of the
// master cell, so two gates of one cell can use different pins. LIVE pins get a net
// "<name>_<pin>", as in "p0_IP", which the tests use to find nets again. Names must therefore be
// unique within a test.
uint16_t wired(const char *name, const char *mcell, std::vector<Pin> pins)
{
    std::vector<const char *> names;
    for (const Pin &p : pins) names.push_back(p.name);
    uint16_t mgate = dbBuildMgate((std::string(name) + "_type").c_str(), dbqMcellName(mcell));
    for (const Pin &p : pins) dbBuildSugg(dbBuildMterm(p.name, mgate, db0Net), FnFixture::mport(mcell, p.name));
    uint16_t g = dbBuildGate(name, mgate);
    dbsGateUsed(g, 1);
    for (const Pin &p : pins) {
        if (p.wire == OPEN) continue;
        // VCC and GND pins join the design's shared constant nets; only LIVE makes a net for the
        // pin.
        uint32_t net = p.wire == VCC ? FnFixture::vcc() : p.wire == GND ? FnFixture::gnd()
                                                                         : dbBuildNet((std::string(name) + "_" + p.name).c_str());
        FnFixture::connect(g, p.name, net);
    }
    return g;
}

} // namespace

TEST_F(PrePackNetlister, TopBlockPortsAndNetsOfTheDesign)
{
    loadDevice("FNX7M04.dev");
    /* no used gate: the top block and one netlist net per design net */
    uint32_t designNets = 0;
    // Includes the VCC and GND nets, which get netlist nets like the others, so the two counts can
    // be compared directly.
    for (uint32_t n = dbMainBlock.NetFirst; n != db0Net; n = dbnNet_(n)) designNets++;
    ASSERT_EQ(run(), 0);
    uint16_t root = dbfNetlistRootNLBlock(netlist);
    ASSERT_EQ(root, fnTopBlock);
    EXPECT_EQ(dbgNLBlockType(root), 0u);
    EXPECT_EQ(dbgNLBlockNameSym(root), dbgDesignNameSym(dbDesign));
    EXPECT_EQ(dbfNLBlockSubNLInst(root), db0NLInst);
    EXPECT_TRUE(topPorts().empty());
    uint32_t nets = 0;
    for (uint32_t n = dbfNetlistNLNet(netlist); n != db0NLNet; n = dbnNetlistNLNet(n)) nets++;
    EXPECT_EQ(nets, designNets);
    EXPECT_EQ(dbgNetlistNetVcc(netlist), fngNetfNLNet(vcc()));
    EXPECT_EQ(dbgNetlistNetGnd(netlist), fngNetfNLNet(gnd()));
    EXPECT_TRUE(logHas("Status: Fragment-Level Netlister begin..."));
    EXPECT_TRUE(logHas("Status: Fragment-Level Netlister complete"));
}

// The cases separate three decisions. A top port needs IP on a real net, so VCC or GND gives none.
// FRAG_BZ (5) follows the use of IZ on a BIDIR. FRAG_BP (6) appears when IP has a real net or IE
// is live: p0 has it with IE on GND, while p1, with IP on VCC, does not.
TEST_F(PrePackNetlister, PadsGiveTopPortsAndOutputFragmentsByTheirNets)
{
    loadDevice("FNX7M04.dev");
    struct Case {
        const char *what;
        const char *mcell;
        std::vector<Pin> pins;
        bool topPort, bp, bz;
    } cases[] = {
        {"pad on a real net, IZ used", "BIDIR", {{"IP", LIVE}, {"IZ", LIVE}, {"IE", GND}}, true, true, true},
        {"pad on VCC", "BIDIR", {{"IP", VCC}, {"IZ", LIVE}, {"IE", GND}}, false, false, true},
        {"IE on GND, I1 and I2 at their values", "BIDIR", {{"IZ", LIVE}, {"IE", GND}, {"I1", GND}}, false, false, true},
        {"IE on GND, no IZ", "BIDIR", {{"IE", GND}}, false, false, false},
        {"IE live", "BIDIR", {{"IE", LIVE}, {"I1", LIVE}}, false, true, false},
        {"input pad on a real net", "INPUT", {{"IP", LIVE}, {"IZ", LIVE}}, true, false, false},
        {"clock pad on GND", "CLOCK", {{"IP", GND}, {"IZ", LIVE}}, false, false, false},
    };
    std::vector<std::pair<const Case *, uint16_t>> gates;
    int n = 0;
    // Gates are named by position, p0 to p6, and the checks after the loop name p4 and p5
    // directly. Inserting a case earlier shifts those names and the gates[5] index.
    for (const Case &k : cases) gates.push_back({&k, wired(("p" + std::to_string(n++)).c_str(), k.mcell, k.pins)});
    ASSERT_EQ(run(), 0);
    std::vector<std::string> ports = topPorts();
    for (auto &[k, g] : gates) {
        SCOPED_TRACE(k->what);
        std::string netName = std::string(dbSymText(dbgGateNameSym(g))) + "_IP";
        // Counting rather than searching also catches a port made twice. Gates without an IP pin,
        // such as p2, expect 0 because no port should bear that name.
        EXPECT_EQ(std::count(ports.begin(), ports.end(), netName), k->topPort ? 1 : 0);
        std::vector<uint32_t> f = fragsOf(g);
        EXPECT_EQ(has(f, 6), k->bp);
        EXPECT_EQ(has(f, 5), k->bz);
    }
    /* the input pad's buffer drives its IZ net from the pad's */
    uint16_t in = gates[5].second;
    uint32_t iz = instOf(in, 7);
    ASSERT_NE(iz, db0NLInst);
    EXPECT_EQ(portNetOf(iz, FN_BUF_A), fngNetfNLNet(dbqNetName("p5_IP")));
    EXPECT_EQ(portNetOf(iz, FN_BUF_Z), fngNetfNLNet(dbqNetName("p5_IZ")));
    EXPECT_EQ(fnqNLNetDriver(fngNetfNLNet(dbqNetName("p5_IZ"))), dbfNLInstOutNLPort(iz));
    // The IE net of p4 is only read by the pad's fragment, so it has no driver.
    EXPECT_EQ(fnqNLNetDriver(fngNetfNLNet(dbqNetName("p4_IE"))), db0NLPort);
    // The newest port comes first, so this is p5_IP of the INPUT gate and not p0_IP; its direction
    // is compared with that cell's IP port.
    uint16_t top = dbfNLBlockMNLPort(fnTopBlock);
    EXPECT_EQ(dbgMNLPortType(top), 0u);
    EXPECT_EQ(dbgMNLPortDirection(top), dbgMportDirection(mport("INPUT", "IP")));
}

// On this device IZ is driven through a second buffer (20), while the pad buffer (7, or 5 on a
// BIDIR) stays even without IZ when the register needs it, as in c0. The register is the pair 13
// and 14. An open IQ alone keeps it, but IQE on GND or IR on VCC removes it. Using IN in place of
// IZ gives pad buffer 8.
TEST_F(PrePackNetlister, SplitCellPadsFeedTheirInputRegisters)
{
    loadDevice("FNX6A30.dev");
    struct Case {
        const char *what;
        const char *mcell;
        std::vector<Pin> pins;
        std::vector<uint32_t> frags;
    } cases[] = {
        {"clock cell with only its register used", "CLOCK", {{"IP", LIVE}, {"IQ", LIVE}, {"IQC", LIVE}}, {7, 13, 14}},
        {"clock cell with IZ and register", "CLOCK", {{"IP", LIVE}, {"IZ", LIVE}, {"IQ", LIVE}}, {7, 13, 14, 20}},
        {"I/O cell, IQ without a real net, enable on GND", "BIDIR", {{"IZ", LIVE}, {"IQ", GND}, {"IQE", GND}}, {5, 20}},
        {"I/O cell, IQ open, enable on GND", "BIDIR", {{"IZ", LIVE}, {"IQ", OPEN}, {"IQE", GND}}, {5, 20}},
        {"I/O cell, IQ open, no enable or reset", "BIDIR", {{"IZ", LIVE}, {"IQ", OPEN}}, {5, 13, 14, 20}},
        {"I/O cell, reset on VCC folds the register", "BIDIR", {{"IZ", LIVE}, {"IQ", OPEN}, {"IR", VCC}}, {5, 20}},
        {"input cell, IN used", "INPUT", {{"IP", LIVE}, {"IN", LIVE}}, {8, 13, 14}},
    };
    std::vector<uint16_t> gates;
    int n = 0;
    for (const Case &k : cases) gates.push_back(wired(("c" + std::to_string(n++)).c_str(), k.mcell, k.pins));
    ASSERT_EQ(run(), 0);
    for (size_t i = 0; i < gates.size(); i++) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(fragsOf(gates[i]), cases[i].frags);
    }
    /* the pad buffer drives IZI, which the register's mux reads; the clock
       cell's flip-flop is clocked from IQC and drives IQ */
    uint16_t ck = gates[0];
    uint32_t buf = instOf(ck, 7), mux = instOf(ck, 13), ff = instOf(ck, 14);
    EXPECT_EQ(portNetOf(mux, FN_MUX2_C), portNetOf(buf, FN_BUF_Z));
    EXPECT_EQ(portNetOf(mux, FN_MUX2_B), dbgNetlistNetGnd(netlist));
    EXPECT_EQ(portNetOf(ff, FN_FF_D), portNetOf(mux, FN_MUX2_Z));
    EXPECT_EQ(portNetOf(ff, FN_FF_C), fngNetfNLNet(dbqNetName("c0_IQC")));
    EXPECT_EQ(portNetOf(ff, FN_FF_Q), fngNetfNLNet(dbqNetName("c0_IQ")));
    // The mux also reads the flip-flop's own output, so c0_IQ is both driven by the register and
    // fed back into it.
    EXPECT_EQ(portNetOf(mux, FN_MUX2_A), fngNetfNLNet(dbqNetName("c0_IQ")));
}

TEST_F(PrePackNetlister, EmbeddedBlockAndItsBuffers)
{
    loadDevice("FNX2Z21.dev");
    uint32_t own = dbBuildNet("own"), out = dbBuildNet("out");
    uint16_t zmgate = dbBuildMgate("ZCORE", dbqMcellName("ZEBCORE"));
    // This term carries VCC from the gate type itself. The gate's term is later put on the net
    // "own", and the checks expect the type's constant to win: ZEBIN is on VCC and "own" has no
    // netlist port.
    uint16_t fixedTerm = dbBuildMterm("IN0", zmgate, vcc());
    dbBuildSugg(fixedTerm, mport("ZEBCORE", "ZEBIN"));
    dbBuildSugg(dbBuildMterm("OUT0", zmgate, db0Net), mport("ZEBCORE", "ZEBOUT"));
    dbBuildSugg(dbBuildMterm("CK0", zmgate, db0Net), mport("ZEBCORE", "ZEBXCLKOUT"));
    uint16_t zeb = dbBuildGate("z", zmgate);
    dbsGateUsed(zeb, 1);
    dbiNetTerm(own, dbqTermGateMterm(zeb, fixedTerm));
    connect(zeb, "ZEBOUT", out);
    uint16_t xi = wired("xi", "ZEBXIN", {{"IP", LIVE}, {"IZ", LIVE}});
    uint16_t xo = wired("xo", "ZEBXOUT", {{"I1", LIVE}, {"IP", LIVE}});
    uint16_t xc = wired("xc", "ZEBXCLKIN", {{"IC", LIVE}, {"IZ", LIVE}});
    uint16_t xcIdle = wired("xcidle", "ZEBXCLKIN", {{"IC", LIVE}});
    ASSERT_EQ(run(), 0);
    uint32_t z = instOf(zeb, FN_FRAG_ZEB);
    ASSERT_NE(z, db0NLInst);
    uint16_t def = dboDefNLBlockNLInst(z);
    // The block definition is named after the gate type, ZCORE, not the master cell ZEBCORE.
    EXPECT_EQ(symText(dbgNLBlockNameSym(def)), "ZCORE");
    // Keyed by the cell's port names, so the type's IN0 is found as ZEBIN.
    std::map<std::string, uint32_t> byName;
    for (uint32_t p = dbfNLInstNLPort(z); p != db0NLPort; p = dbnNLInstNLPort(p))
        byName[symText(dbgMNLPortNameSym(dboMNLPortNLPort(p)))] = dboNLNetNLPort(p);
    EXPECT_EQ(byName["ZEBIN"], dbgNetlistNetVcc(netlist));
    EXPECT_EQ(byName["ZEBOUT"], fngNetfNLNet(out));
    // Tested with count() first, because operator[] would quietly add a missing name with net 0.
    ASSERT_TRUE(byName.count("ZEBXCLKOUT"));
    EXPECT_NE(byName["ZEBXCLKOUT"], db0NLNet); /* no net: a fresh one */
    EXPECT_EQ(dbfNLNetNLPort(fngNetfNLNet(own)), db0NLPort);
    // Each buffer has its own input and output pins; xo runs towards the pad, reading I1 and
    // driving IP.
    struct Buffer {
        uint16_t gate;
        uint32_t type;
        const char *in, *out;
    } buffers[] = {{xi, 25, "xi_IP", "xi_IZ"}, {xo, 26, "xo_I1", "xo_IP"}, {xc, 28, "xc_IC", "xc_IZ"}};
    for (const Buffer &b : buffers) {
        SCOPED_TRACE(b.type);
        uint32_t i = instOf(b.gate, b.type);
        ASSERT_NE(i, db0NLInst);
        EXPECT_EQ(portNetOf(i, FN_BUF_A), fngNetfNLNet(dbqNetName(b.in)));
        EXPECT_EQ(portNetOf(i, FN_BUF_Z), fngNetfNLNet(dbqNetName(b.out)));
    }
    // With no IZ pin the clock input has nothing to drive, so no buffer is built.
    EXPECT_TRUE(fragsOf(xcIdle).empty());
}

TEST_F(PrePackNetlister, DebugDumpListsEveryFragment)
{
    loadDevice("FNX7M04.dev");
    wired("pad", "BIDIR", {{"IP", LIVE}, {"IZ", LIVE}, {"IE", GND}});
    dbSetOptIntVal(dbqToolOfType(DB_TOOL_FRAGMENT_NETLISTER), "Debug", 2);
    ASSERT_EQ(run(false), 0);
    // FRAG_BZ is built after FRAG_BP and new instances go to the front, so the first instance is
    // the BZ.
    uint32_t bz = dbfNLBlockSubNLInst(fnTopBlock);
    uint32_t first = dbfNLInstNLPort(bz);
    std::string want = "Debug: Frag: , Mfrag: FRAG_BZ";
    EXPECT_TRUE(logHas(want)) << log();
    char line[128];
    std::snprintf(line, sizeof line, "Debug:    Port: %u, Mport: %u, NetName: NULL, Net:%u", first,
                  (unsigned)dboMNLPortNLPort(first), dboNLNetNLPort(first));
    EXPECT_TRUE(logHas(line)) << log();

    ASSERT_EQ(run(true), 0);
    // The second run made a new netlist, so the instance and port ids are read again before the
    // expected line is formed.
    bz = dbfNLBlockSubNLInst(fnTopBlock);
    first = dbfNLInstNLPort(bz);
    std::snprintf(line, sizeof line, "Debug:    Port: %u, Mport: %s, NetName: %s, Net:%u", first,
                  dbSymText(dbgMNLPortNameSym(dboMNLPortNLPort(first))),
                  fnStringText(dbgNLNetNameStr(dboNLNetNLPort(first))).c_str(), dboNLNetNLPort(first));
    EXPECT_TRUE(logHas("Debug: Frag: pad-FRAG_BZ, Mfrag: FRAG_BZ")) << log();
    EXPECT_TRUE(logHas(line)) << log();

    dbSetOptIntVal(dbqToolOfType(DB_TOOL_FRAGMENT_NETLISTER), "Debug", 0);
    ASSERT_EQ(run(true), 0);
    // The colon matters: the status lines contain "Fragment-Level" and would match a plain "Frag".
    EXPECT_FALSE(logHas("Frag:"));
    /* the abort flag gives the aborted line and no dump */
    dbSetOptIntVal(dbqToolOfType(DB_TOOL_FRAGMENT_NETLISTER), "Debug", 2);
    utAbortFlag = 1;
    ASSERT_EQ(run(true), 0);
    // The flag is global and would abort later runs if left set.
    utAbortFlag = 0;
    EXPECT_TRUE(logHas("Status: Fragment-Level Netlister aborted!"));
    EXPECT_FALSE(logHas("Frag:"));
}

// Stands in for the progress hook and raises an error from inside the run, after the first gate's
// fragments exist.
static void raiseOnProgress(uint32_t) { utError("progress refused"); }

TEST_F(PrePackNetlister, AnErrorInsideReturnsOneWithoutClosingStatus)
{
    loadDevice("FNX7M04.dev");
    uint16_t g = wired("pad", "BIDIR", {{"IP", LIVE}, {"IZ", LIVE}, {"IE", GND}});
    wired("pad2", "BIDIR", {{"IP", LIVE}, {"IZ", LIVE}, {"IE", GND}});
    hkU32Func kept = hkHookTable.setProgressPos;
    // The hook table is shared, so the old hook goes back right after the run, before any check.
    hkHookTable.setProgressPos = raiseOnProgress;
    prepare();
    // The run must leave the error-jump nesting as it found it, even when an error cuts it short.
    uint16_t depth = utSetjmpDepth;
    // Called directly with true, since run() passes false and this test depends on the progress
    // hook being called.
    int result = fnRunPrePackNetlister(true);
    hkHookTable.setProgressPos = kept;
    EXPECT_EQ(result, 1);
    EXPECT_EQ(utSetjmpDepth, depth);
    EXPECT_TRUE(logHas("Status: Fragment-Level Netlister begin..."));
    EXPECT_FALSE(logHas("complete"));
    EXPECT_FALSE(logHas("aborted!"));
    /* what was built before the error stays: the first gate's fragments */
    EXPECT_EQ(fragsOf(g).size(), 2u);
}

// IC is the output of CLOCKB but the input of HSCK. An output on GND counts as unused, so "idle"
// gets no fragment, yet its pad still gets a top port because IP is on a real net. HSCK has no IP
// pin and adds no port.
TEST_F(PrePackNetlister, ClockBuffersAreBuiltWhenTheirOutputIsUsed)
{
    loadDevice("FNX7M04.dev");
    uint16_t ckb = wired("ckb", "CLOCKB", {{"IP", LIVE}, {"IC", LIVE}});
    uint16_t idle = wired("idle", "CLOCKB", {{"IP", LIVE}, {"IC", GND}});
    uint16_t hs = wired("hs", "HSCK", {{"IC", LIVE}, {"IZ", LIVE}});
    ASSERT_EQ(run(), 0);
    uint32_t b = instOf(ckb, 9);
    ASSERT_NE(b, db0NLInst);
    EXPECT_EQ(portNetOf(b, FN_BUF_A), fngNetfNLNet(dbqNetName("ckb_IP")));
    EXPECT_EQ(portNetOf(b, FN_BUF_Z), fngNetfNLNet(dbqNetName("ckb_IC")));
    EXPECT_TRUE(fragsOf(idle).empty());
    uint32_t h = instOf(hs, 19);
    ASSERT_NE(h, db0NLInst);
    EXPECT_EQ(portNetOf(h, FN_BUF_A), fngNetfNLNet(dbqNetName("hs_IC")));
    EXPECT_EQ(portNetOf(h, FN_BUF_Z), fngNetfNLNet(dbqNetName("hs_IZ")));
    /* the clock-buffer pads give the top block their ports */
    EXPECT_EQ(topPorts(), (std::vector<std::string>{"ckb_IP", "idle_IP"}));
}

// Compares the full text, so order counts: ports, nets and instances are listed newest first, the
// reverse of the wiring below. Gate b is wired first and its fragments come last. Reordering the
// wired() calls changes the expected text.
TEST_F(PrePackNetlister, WrittenNetlistWhole)
{
    loadDevice("FNX7M04.dev");
    wired("b", "BIDIR", {{"IP", LIVE}, {"IZ", LIVE}, {"IE", GND}});
    wired("v", "BIDIR", {{"IP", VCC}, {"IZ", LIVE}, {"IE", GND}});
    wired("i", "INPUT", {{"IP", LIVE}, {"IZ", LIVE}});
    wired("k", "CLOCK", {{"IP", GND}, {"IZ", LIVE}});
    ASSERT_EQ(run(), 0);
    /* pads on a real net give the top block its ports (v on VCC and k on GND none); every design
       net has its netlist net, the constants marked; then the fragments of the gates, b's unwired
       I1 and I2 on their tie-offs (VCC, GND) */
    EXPECT_EQ(netlistText(netlist),
              "block FNX7M04 type 0\n"
              "port i_IP dir 1 type 0\n"
              "port b_IP dir 3 type 0\n"
              "net k_IZ\n"
              "net i_IZ\n"
              "net i_IP\n"
              "net v_IZ\n"
              "net b_IZ\n"
              "net b_IP\n"
              "net VCC vcc\n"
              "net GND gnd\n"
              "inst FRAG_IZ of k\n"
              "  27 GND\n"
              "  28 k_IZ\n"
              "inst FRAG_IZ of i\n"
              "  27 i_IP\n"
              "  28 i_IZ\n"
              "inst FRAG_BZ of v\n"
              "  27 VCC\n"
              "  28 v_IZ\n"
              "inst FRAG_BZ of b\n"
              "  27 b_IP\n"
              "  28 b_IZ\n"
              "inst FRAG_BP of b\n"
              "  31 VCC\n"
              "  32 GND\n"
              "  33 GND\n"
              "  34 b_IP\n");
}
