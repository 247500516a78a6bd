/*
** fragment_builders_test.cpp -- the shared fragment-building steps (the
** folding rules, build-or-skip, mini-muxes) and the fragments of logic
** gates and RAM gates: plain wiring on FNX7M04, split wiring on FNX6A30,
** and random logic-gate configurations evaluated against the cell model.
*/
#include "buildpaths.h"
#include "fnevaluator.h"
#include "fnfixture.h"

#include <functional>
#include <map>
#include <random>
#include <vector>

#include "db/dbelem.h"
#include "db/dbquery.h"
#include "ls/lsload.h"
#include "wt/wtcellmodel.h"

namespace {

// Exercises the fragment builders on a live netlist and reads the result back from the instances,
// ports and nets under fnTopBlock. Each test first gets a device, through open() or a loaded chip
// file, then wires gates to design nets, calls a fold or build function and checks which fragments
// exist and what their ports join. A design net needs its netlist net before a builder runs or
// nl() is asked for it, which is why net() makes both. The last two tests go beyond structure:
// FnEvaluator computes the built netlist for each input vector, and the values are compared with
// the cell model or with a function written out in the test.
class FragmentBuilders : public FnFixture {
protected:
    /* The device loaded and a fragment netlist set up on it. */
    void open(const char *device)
    {
        // The order matters: setUpNetlist walks the design's nets and takes the VCC and GND
        // constants from them, so the device has to be in the database first.
        loadDevice(device);
        setUpNetlist();
    }
    /* A design net with its netlist net. */
    static uint32_t net(const char *name)
    {
        uint32_t n = dbBuildNet(name);
        // Only nets still without a netlist net get one, so calling this after each new net leaves
        // the earlier ones as they are.
        buildDesignNLNets();
        return n;
    }
    static uint32_t nl(uint32_t design) { return fngNetfNLNet(design); }
    static uint32_t nlVcc(void) { return dbgNetlistNetVcc(fnNetlist); }
    static uint32_t nlGnd(void) { return dbgNetlistNetGnd(fnNetlist); }
    /* The fragment types of the gate's instances in the order they were made. */
    static std::vector<uint32_t> frags(uint16_t g)
    {
        std::vector<uint32_t> types;
        // The block lists its newest instance first, so each type is put at the front to turn the
        // walk back into building order. The expected lists in the tests depend on that order.
        for (uint32_t i = dbfNLBlockSubNLInst(fnTopBlock); i != db0NLInst; i = dbnNLBlockSubNLInst(i))
            if (dbgNLInstGate(i) == g) types.insert(types.begin(), dbgNLInstMfragType(i));
        return types;
    }
    // Gives the first match of a newest-first walk, so with several fragments of one type on a
    // gate it is the latest one; db0NLInst when the gate has none.
    static uint32_t inst(uint16_t g, uint32_t type)
    {
        for (uint32_t i = dbfNLBlockSubNLInst(fnTopBlock); i != db0NLInst; i = dbnNLBlockSubNLInst(i))
            if (dbgNLInstGate(i) == g && dbgNLInstMfragType(i) == type) return i;
        return db0NLInst;
    }
    // Adds a test failure when the instance has no port of that type, so a wrong fragment shows up
    // here and not as a silent empty net.
    static uint32_t portNet(uint32_t i, uint32_t ntype) { return FnEvaluator::portNet(i, ntype); }
};

/* How a pin of a case's gate is wired. */
enum Wire { NONE, VCC, GND, LIVE };
// One terminal of a case's gate. A pin left out of a case gets no terminal at all and reads its
// tie-off: 1 for the plain inputs (A1, D1), 0 for the inverted ones (A2, D2).
struct Pin {
    const char *name;
    Wire wire;
};

} // namespace

// Calls the three fold functions directly, without building anything. A fold gives a constant only
// if the inputs settle it: in the MUX3 case with T on GND, S on GND picks the B half, whose open
// pins give 1, so the answer is VCC although C1 is GND and E is live. With a live T both sides
// must agree: X is 0 and E is 1 in the last case, so it stays open.
TEST_F(FragmentBuilders, FoldingRulesAnswerTheConstantOrOpen)
{
    open("FNX7M04.dev");
    uint32_t live = net("live"), sel = net("sel");
    enum Rule { AND, MUX2, MUX3 };
    struct Case {
        const char *what;
        Rule rule;
        std::vector<Pin> pins;
        Wire s, t, e; /* netlist nets of the selects and of E (NONE: a live net) */
        fnFold fold;
    } cases[] = {
        {"AND, every input at its tie-off", AND, {}, NONE, NONE, NONE, FN_FOLD_VCC},
        {"AND, both first inputs at their tie-off values", AND, {{"A1", VCC}, {"A2", GND}}, NONE, NONE, NONE,
         FN_FOLD_VCC},
        {"AND, a live first input before a controlling second", AND, {{"A1", LIVE}, {"A2", VCC}}, NONE, NONE,
         NONE, FN_FOLD_OPEN},
        {"AND, the inverted input at the opposite constant", AND, {{"A2", VCC}}, NONE, NONE, NONE, FN_FOLD_GND},
        {"AND, the plain input at GND", AND, {{"A3", GND}}, NONE, NONE, NONE, FN_FOLD_GND},
        {"MUX2, upper VCC and lower GND, live select", MUX2, {{"D1", VCC}, {"D2", GND}, {"E1", GND}}, LIVE, NONE,
         NONE, FN_FOLD_OPEN},
        {"MUX2, both halves GND, live select", MUX2, {{"D1", GND}, {"E1", GND}}, LIVE, NONE, NONE, FN_FOLD_GND},
        {"MUX2, both halves at the tie-offs", MUX2, {}, LIVE, NONE, NONE, FN_FOLD_VCC},
        {"MUX2, select GND takes the upper half", MUX2, {{"E1", GND}}, GND, NONE, NONE, FN_FOLD_VCC},
        {"MUX2, select VCC takes the lower half", MUX2, {{"E1", GND}}, VCC, NONE, NONE, FN_FOLD_GND},
        {"MUX2, a live upper input with select GND", MUX2, {{"D1", LIVE}}, GND, NONE, NONE, FN_FOLD_OPEN},
        {"MUX2, the inverted input at VCC", MUX2, {{"D2", VCC}, {"E2", VCC}}, LIVE, NONE, NONE, FN_FOLD_GND},
        {"MUX3, X and E GND", MUX3, {{"B1", GND}, {"C1", GND}}, LIVE, LIVE, GND, FN_FOLD_GND},
        {"MUX3, T GND takes X", MUX3, {{"C1", GND}}, GND, GND, LIVE, FN_FOLD_VCC},
        {"MUX3, T VCC takes E", MUX3, {}, LIVE, VCC, GND, FN_FOLD_GND},
        {"MUX3, T VCC and a live E", MUX3, {}, LIVE, VCC, LIVE, FN_FOLD_OPEN},
        {"MUX3, live T", MUX3, {{"B1", GND}}, GND, LIVE, VCC, FN_FOLD_OPEN},
    };
    // NONE and LIVE both end on the net of sel, so a select the case does not care about is still
    // a real net and never an accidental constant.
    auto nlOf = [&](Wire w) { return w == VCC ? nlVcc() : w == GND ? nlGnd() : nl(sel); };
    int n = 0;
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        std::vector<const char *> names;
        for (const Pin &p : k.pins) names.push_back(p.name);
        uint16_t g = gate(("g" + std::to_string(n++)).c_str(), "LOGIC", {});
        uint16_t mgate = dboMgateGate(g);
        (void)mgate;
        /* a gate with exactly the case's terminals */
        std::string gname = "c" + std::to_string(n);
        uint16_t mg = dbBuildMgate((gname + "_type").c_str(), dbqMcellName("LOGIC"));
        // The suggestion ties the terminal to its master port. connect() finds a terminal through
        // that port, so a terminal without it could not be wired below.
        for (const Pin &p : k.pins) dbBuildSugg(dbBuildMterm(p.name, mg, db0Net), mport("LOGIC", p.name));
        g = dbBuildGate(gname.c_str(), mg);
        for (const Pin &p : k.pins) connect(g, p.name, p.wire == VCC ? vcc() : p.wire == GND ? gnd() : live);
        static const uint32_t andIn[6] = {397, 398, 399, 400, 401, 402};
        static const uint32_t mux2In[4] = {407, 408, 409, 410};
        static const uint32_t mux3In[4] = {403, 404, 405, 406};
        // The AND inputs are looked at in order and the first live one ends the search: A1 live
        // with A2 on VCC answers open, although A2 on VCC alone answers GND.
        fnFold got = k.rule == AND    ? foldAndFrag(g, andIn, 396)
                     : k.rule == MUX2 ? foldMux2Frag(g, mux2In, nlOf(k.s))
                                      : foldMux3Frag(g, mux3In, nlOf(k.s), nlOf(k.t), nlOf(k.e));
        EXPECT_EQ(got, k.fold);
    }
}

// A builder hands back the net that the next fragment should read. If the function folds and the
// output pin is on no real net, that is the constant and no instance is made; otherwise it is the
// output's own net.
TEST_F(FragmentBuilders, FoldedFragmentIsBuiltOnlyForARealOutput)
{
    open("FNX7M04.dev");
    /* every data input at its tie-off: the N mux folds to VCC */
    uint16_t unused = gate("unused", "LOGIC", {"NZ"});
    // The NZ terminal exists but is on no net, which counts as having no output.
    EXPECT_EQ(buildFragNMux(unused, nlGnd()), nlVcc());
    EXPECT_TRUE(frags(unused).empty());
    uint16_t used = gate("used", "LOGIC", {"NZ"});
    uint32_t out = net("out");
    connect(used, "NZ", out);
    // The mux still folds to 1, but net out needs a driver, so LN is built and out is returned in
    // place of VCC.
    EXPECT_EQ(buildFragNMux(used, nlGnd()), nl(out));
    EXPECT_EQ(frags(used), std::vector<uint32_t>{FN_FRAG_LN});
    /* an output on a constant is no real net */
    uint16_t tied = gate("tied", "LOGIC", {"NZ"});
    connect(tied, "NZ", gnd());
    // The answer is VCC although NZ sits on GND: it comes from the fold of the inputs, not from
    // the net on the output pin.
    EXPECT_EQ(buildFragNMux(tied, nlGnd()), nlVcc());
    EXPECT_TRUE(frags(tied).empty());
}

// With its select tied, a mini-mux is only a wire: VCC passes the high net and GND the low net. A
// side that was given no net is passed on as db0NLNet, and still nothing is built.
TEST_F(FragmentBuilders, MiniMuxIsBypassedByATiedSelect)
{
    open("FNX6A30.dev");
    uint32_t high = net("high"), low = net("low");
    struct Case {
        const char *what;
        Wire np;
        uint32_t highNet, lowNet;
        uint32_t result; /* 0: a new instance's output */
    } cases[] = {
        {"NP on VCC", VCC, nl(high), nl(low), nl(high)},
        {"NP on GND", GND, nl(high), nl(low), nl(low)},
        {"NP on GND, no low net", GND, nl(high), db0NLNet, db0NLNet},
        {"NP on VCC, no high net", VCC, db0NLNet, nl(low), db0NLNet},
    };
    int n = 0;
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        uint16_t g = gate(("m" + std::to_string(n++)).c_str(), "LOGIC", {"NP"});
        connect(g, "NP", k.np == VCC ? vcc() : gnd());
        // Taken before the call because frags() sees only instances; the port count shows that a
        // bypass leaves no stray ports behind either.
        uint32_t ports = dbMainBlock.NLPortUsed;
        EXPECT_EQ(buildMiniMuxFrag(g, FN_FRAG_LNS, k.highNet, k.lowNet), k.result);
        EXPECT_TRUE(frags(g).empty());
        EXPECT_EQ(dbMainBlock.NLPortUsed, ports);
    }
    /* a select without a terminal builds the mux: A low's own, B and D GND, C high, S the select's own */
    uint16_t free = gate("free", "LOGIC", {"NS", "NC"});
    uint32_t ns = net("ns"), nc = net("nc");
    connect(free, "NS", ns);
    connect(free, "NC", nc);
    EXPECT_EQ(buildMiniMuxFrag(free, FN_FRAG_LNS, nl(high), nl(low)), nl(nc));
    uint32_t mux = inst(free, FN_FRAG_LNS);
    ASSERT_NE(mux, db0NLInst);
    // Input A follows the gate's own NS terminal and not the low net passed in, while C takes the
    // high net that was passed. B and D are inverted inputs, so GND lets the others through: Z = S
    // ? high : ns.
    EXPECT_EQ(portNet(mux, FN_MUX2_A), nl(ns));
    EXPECT_EQ(portNet(mux, FN_MUX2_B), nlGnd());
    EXPECT_EQ(portNet(mux, FN_MUX2_C), nl(high));
    EXPECT_EQ(portNet(mux, FN_MUX2_D), nlGnd());
    uint16_t npMport = mport("LOGIC", "NP");
    // The gate has no NP terminal, so the select reads the net the device itself gives the NP
    // master port. Where the device gives none, only the name of the select's net is checked.
    uint32_t tie = dboUNetMport(npMport);
    uint32_t s = portNet(mux, FN_MUX2_S);
    if (tie != db0Net)
        EXPECT_EQ(s, nl(tie));
    else
        EXPECT_EQ(fnStringText(dbgNLNetNameStr(s)), "");

    // LQ is the flip-flop fragment and no mini-mux; asking for it ends the run with a message
    // instead of building something wrong.
    EXPECT_UT_EXIT(buildMiniMuxFrag(free, FN_FRAG_LQ, nl(high), nl(low)),
                   "buildMiniMuxFrag: Unknown mini mux fragment");
    EXPECT_UT_EXIT(getMfragSelMportType(FN_FRAG_LQ), "getMfragSelMportType: Unknown mini mux fragment");
    EXPECT_EQ(getMfragSelMportType(FN_FRAG_HSCK_MUX), 199u);
    uint32_t selNet = db0Net;
    // 199 is the select type just returned for the clock mux. The bypass rule does not know it, so
    // that mux must be built without asking whether it can be bypassed.
    EXPECT_UT_EXIT(miniMuxByPassed(free, 199, &selNet), "miniMuxByPassed: Unknown sel mport");
}

TEST_F(FragmentBuilders, ClockMuxesWithoutBypassAreBuiltEvenWhenTied)
{
    open("FNX1E20.dev");
    uint32_t hi = net("hi"), lo = net("lo");
    uint16_t g = gate("hs", "HSCKMUX", {"IS", "IC", "IP", "IZ"});
    connect(g, "IS", vcc());
    // IS on VCC would make an ordinary mini-mux return the net of hi. Here a real instance is
    // expected with its select on the constant, so the result must be another net.
    EXPECT_NE(buildMiniMuxFrag(g, FN_FRAG_HSCK_MUX, nl(hi), nl(lo)), nl(hi));
    uint32_t mux = inst(g, FN_FRAG_HSCK_MUX);
    ASSERT_NE(mux, db0NLInst);
    EXPECT_EQ(portNet(mux, FN_MUX2_A), nl(lo)); /* both inputs given */
    EXPECT_EQ(portNet(mux, FN_MUX2_C), nl(hi));
    EXPECT_EQ(portNet(mux, FN_MUX2_S), nlVcc());
}

// Follows buildFragLogic on an unsplit cell. Parts that fold to a constant make no instance, and
// the constant goes straight to the port that would have read them.
TEST_F(FragmentBuilders, PlainLogicGateYieldsTheFragmentsItsOutputsNeed)
{
    open("FNX7M04.dev");
    /* a flip-flop only: its D joins the constant the O mux folds to */
    uint16_t ff = gate("ff", "LOGIC", {"QC", "QZ"});
    uint32_t clk = net("clk"), q = net("q");
    connect(ff, "QC", clk);
    connect(ff, "QZ", q);
    buildFragLogic(ff);
    // No data pin has a terminal, so every gate and mux ahead of the flip-flop folds and LQ stands
    // alone with D on VCC. S has no terminal either and reads GND.
    ASSERT_EQ(frags(ff), std::vector<uint32_t>{FN_FRAG_LQ});
    uint32_t lq = inst(ff, FN_FRAG_LQ);
    EXPECT_EQ(portNet(lq, FN_FF_D), nlVcc());
    EXPECT_EQ(portNet(lq, FN_FF_C), nl(clk));
    EXPECT_EQ(portNet(lq, FN_FF_S), nlGnd());
    EXPECT_EQ(portNet(lq, FN_FF_Q), nl(q));

    /* QZ without a real net: the O mux without a flip-flop */
    uint16_t comb = gate("comb", "LOGIC", {"A1", "OZ", "QZ"});
    uint32_t a = net("a"), o = net("o");
    connect(comb, "A1", a);
    connect(comb, "OZ", o);
    // QZ on a constant is no real output, so no LQ is made although the pin has a terminal and a
    // net.
    connect(comb, "QZ", gnd());
    buildFragLogic(comb);
    EXPECT_EQ(frags(comb), (std::vector<uint32_t>{FN_FRAG_LA, FN_FRAG_LO}));
    uint32_t lo = inst(comb, FN_FRAG_LO);
    EXPECT_EQ(portNet(lo, FN_MUX3_Z), nl(o));
    // A1 is live, so the A gate cannot fold and LA drives T. The F inputs are all open, so the F
    // gate folds to 1 and S joins VCC with no LF built.
    EXPECT_EQ(portNet(lo, FN_MUX3_T), portNet(inst(comb, FN_FRAG_LA), FN_AND6_Z));
    EXPECT_EQ(portNet(lo, FN_MUX3_S), nlVcc());
}

// On a split cell a gate or mux drives an internal net, and a buffer fragment carries it to the
// output pin when that pin is used. The three selects pass through mini-muxes of their own, which
// vanish when NP, MP or OP is tied.
TEST_F(FragmentBuilders, SplitLogicGateBuffersUsedOutputsAndBypassesTiedSelects)
{
    open("FNX6A30.dev");
    ASSERT_TRUE(fnSplitLogicCell());
    uint32_t x = net("x"), y = net("y"), f1 = net("f1"), nz = net("nz"), ns = net("ns");
    /* a used AZ: A drives AI, buffered to AZ */
    uint16_t g = gate("g", "LOGIC", {"A1", "AZ"});
    connect(g, "A1", x);
    connect(g, "AZ", y);
    buildFragLogic(g);
    /* the untied selects keep their mini-muxes and the O mux; F, N and O feed no buffer */
    EXPECT_EQ(frags(g), (std::vector<uint32_t>{FN_FRAG_LA, FN_FRAG_AB, FN_FRAG_LNS, FN_FRAG_LN, FN_FRAG_LMS,
                                               FN_FRAG_LOS, FN_FRAG_LO}));
    uint32_t la = inst(g, FN_FRAG_LA), ab = inst(g, FN_FRAG_AB);
    EXPECT_EQ(portNet(ab, FN_BUF_A), portNet(la, FN_AND6_Z));
    EXPECT_EQ(portNet(ab, FN_BUF_Z), nl(y));
    EXPECT_NE(portNet(la, FN_AND6_Z), nl(y));

    /* NP on VCC: no FRAG_LNS, the N mux select on the F output; on GND on the net of NS */
    for (Wire np : {VCC, GND}) {
        SCOPED_TRACE(np == VCC ? "NP on VCC" : "NP on GND");
        uint16_t h = gate(np == VCC ? "hv" : "hg", "LOGIC", {"F1", "NP", "MP", "OP", "NS", "NZ"});
        connect(h, "F1", f1);
        connect(h, "NP", np == VCC ? vcc() : gnd());
        // MP and OP on GND bypass LMS and LOS too, so neither appears in the list below and NP is
        // the only thing that differs between the two rounds.
        connect(h, "MP", gnd());
        connect(h, "OP", gnd());
        connect(h, "NS", ns);
        connect(h, "NZ", nz);
        buildFragLogic(h);
        std::vector<uint32_t> types = frags(h);
        EXPECT_EQ(types, (std::vector<uint32_t>{FN_FRAG_LF, FN_FRAG_LN, FN_FRAG_NB, FN_FRAG_LO}));
        uint32_t ln = inst(h, FN_FRAG_LN);
        // Both rounds build the same four fragments, so the type list cannot tell them apart; only
        // the net on the N mux select can. VCC takes the high side, LF's output, and GND the low
        // side, the net of NS.
        uint32_t expected = np == VCC ? portNet(inst(h, FN_FRAG_LF), FN_AND6_Z) : nl(ns);
        EXPECT_EQ(portNet(ln, FN_MUX2_S), expected);
        EXPECT_EQ(portNet(inst(h, FN_FRAG_NB), FN_BUF_Z), nl(nz));
    }
}

// With both mode pins on VCC the RAM gate becomes one R512X2 instance. Its second data bit lies on
// device pins RD9 and WD9, not RD1 and WD1, so the port names and the pin names are compared as
// two lists.
TEST_F(FragmentBuilders, Ram512x2JoinsItsPinsInOrder)
{
    open("FNX7M04.dev");
    uint16_t ram = gate("ram", "RAM", {"MODE0", "MODE1", "RD9", "WA8", "RD1"});
    connect(ram, "MODE0", vcc());
    connect(ram, "MODE1", vcc());
    uint32_t rd9 = net("rd9");
    connect(ram, "RD9", rd9);
    buildFragRam(ram);
    ASSERT_EQ(frags(ram), std::vector<uint32_t>{FN_FRAG_R512X2});
    uint32_t r = inst(ram, FN_FRAG_R512X2);
    std::vector<std::string> prim, pins;
    for (uint32_t p = dbfNLInstNLPort(r); p != db0NLPort; p = dbnNLInstNLPort(p)) {
        // A netlist port knows both its port on the primitive and the device pin it came from;
        // walking them together checks the pairing as well as the order.
        prim.push_back(symText(dbgMNLPortNameSym(dboMNLPortNLPort(p))));
        pins.push_back(symText(dbgMportNameSym(dbgNLPortMport(p))));
    }
    std::vector<std::string> wantPrim = {"RD0", "RD1", "ASYNCRD", "WD0", "WD1"}, wantPins = {"RD0", "RD9", "ASYNCRD",
                                                                                           "WD0", "WD9"};
    for (const char *bus : {"RA", "WA"})
        for (int i = 0; i < 9; i++) {
            // Address bits keep their number on both sides. Nine of them reach 2^9 = 512 words.
            wantPrim.push_back(bus + std::to_string(i));
            wantPins.push_back(bus + std::to_string(i));
        }
    for (const char *pin : {"RCLK", "WCLK", "RE", "WE"}) {
        wantPrim.push_back(pin);
        wantPins.push_back(pin);
    }
    EXPECT_EQ(prim, wantPrim);
    EXPECT_EQ(pins, wantPins);
    // The gate also has an unconnected RD1 terminal, so a mix-up of primitive port RD1 with device
    // pin RD1 would show here.
    EXPECT_EQ(portNet(r, fnqPrimMNLPortType(FN_PRIM_R512X2, "RD1")), nl(rd9));
    /* an unused RAM gate builds nothing */
    uint16_t idle = gate("idle", "RAM", {"MODE0", "MODE1"});
    // gate() marks every gate used, so the mark has to be taken back to reach the unused case.
    dbsGateUsed(idle, 0);
    buildFragRam(idle);
    EXPECT_TRUE(frags(idle).empty());
}

// Builds 60 random gates and compares each with the cell model on all 8 values of three sources.
// The fixed seed makes the run repeatable, but adding or moving a draw of rng changes every later
// trial.
TEST_F(FragmentBuilders, RandomLogicGatesEvaluateAsTheCellModelSays)
{
    open("FNX7M04.dev");
    ASSERT_FALSE(fnSplitLogicCell());
    /* the cell model's port types of the data inputs */
    const std::vector<std::pair<const char *, uint32_t>> inputs = {
        {"A1", WT_A1}, {"A2", WT_A2}, {"A3", WT_A3}, {"A4", WT_A4}, {"A5", WT_A5}, {"A6", WT_A6},
        {"F1", WT_F1}, {"F2", WT_F2}, {"F3", WT_F3}, {"F4", WT_F4}, {"F5", WT_F5}, {"F6", WT_F6},
        {"B1", WT_B1}, {"B2", WT_B2}, {"C1", WT_C1}, {"C2", WT_C2}, {"D1", WT_D1}, {"D2", WT_D2},
        {"E1", WT_E1}, {"E2", WT_E2}};
    const char *outputs[4] = {"AZ", "FZ", "NZ", "OZ"};
    std::mt19937 rng(69);
    const int sources = 3;
    std::vector<uint32_t> src;
    for (int s = 0; s < sources; s++) src.push_back(net(("s" + std::to_string(s)).c_str()));
    for (int trial = 0; trial < 60; trial++) {
        SCOPED_TRACE(trial);
        std::string name = "r" + std::to_string(trial);
        uint16_t mg = dbBuildMgate((name + "_type").c_str(), dbqMcellName("LOGIC"));
        std::vector<std::pair<const char *, int>> wiring; /* pin, -2 VCC, -1 GND, k source k */
        for (const auto &in : inputs) {
            // Of six equally likely draws two leave the pin open, one ties it to VCC, one to GND,
            // and two join it to a random source.
            int r = (int)(rng() % 6);
            if (r < 2) continue; /* no terminal: the tie-off */
            int how = r == 2 ? -2 : r == 3 ? -1 : (int)(rng() % sources);
            wiring.push_back({in.first, how});
        }
        std::vector<const char *> usedOutputs;
        for (const char *o : outputs)
            if (rng() % 2) usedOutputs.push_back(o);
        for (const auto &w : wiring) dbBuildSugg(dbBuildMterm(w.first, mg, db0Net), mport("LOGIC", w.first));
        for (const char *o : usedOutputs) dbBuildSugg(dbBuildMterm(o, mg, db0Net), mport("LOGIC", o));
        // QZ is always present and wired, so each trial has exactly one flip-flop, and its D input
        // shows the O function even when OZ is not among the used outputs.
        dbBuildSugg(dbBuildMterm("QZ", mg, db0Net), mport("LOGIC", "QZ"));
        uint16_t g = dbBuildGate(name.c_str(), mg);
        for (const auto &w : wiring) connect(g, w.first, w.second == -2 ? vcc() : w.second == -1 ? gnd() : src[w.second]);
        std::map<std::string, uint32_t> outNet;
        for (const char *o : usedOutputs) {
            outNet[o] = dbBuildNet((name + o).c_str());
            connect(g, o, outNet[o]);
        }
        uint32_t q = dbBuildNet((name + "q").c_str());
        connect(g, "QZ", q);
        // The output nets above come from dbBuildNet and have no netlist nets yet; buildFragLogic
        // and nl() need them.
        buildDesignNLNets();
        buildFragLogic(g);

        // Made after the build because the constructor scans the instances once. The gate argument
        // keeps out those of earlier trials, which stay in the same top block.
        FnEvaluator eval(fnTopBlock, g);
        std::vector<uint32_t> observed = eval.observedNets();
        ASSERT_EQ(observed.size(), 1u);
        for (unsigned v = 0; v < (1u << sources); v++) {
            // Net values are remembered per vector; without this the answers of the previous
            // vector would come back.
            eval.nextVector();
            std::map<uint32_t, bool> in;
            for (const auto &w : wiring) {
                uint32_t type = 0;
                for (const auto &p : inputs)
                    if (std::string(p.first) == w.first) type = p.second;
                // Bit s of v is the value of source s: v = 5 sets s0 and s2 and clears s1. Open
                // pins are left out of the map, so the model's own reading of them is tested
                // against the builder's tie-offs.
                in[type] = w.second == -2 ? true : w.second == -1 ? false : ((v >> w.second) & 1) != 0;
            }
            wtCellOutputs want = wtEvalLogicCell(in);
            // Asked only for nets that no fragment drives, since the evaluator answers the
            // constants itself. Anything but a source here means a fragment reads a net that
            // nobody drives.
            auto input = [&](uint32_t nlNet) {
                for (int s = 0; s < sources; s++)
                    if (nlNet == nl(src[s])) return ((v >> s) & 1) != 0;
                ADD_FAILURE() << "net " << fnStringText(dbgNLNetNameStr(nlNet)) << " is driven by nothing";
                return false;
            };
            EXPECT_EQ(eval.value(observed[0], input), want.OZ) << "vector " << v;
            for (const auto &o : outNet) {
                bool w = o.first == "AZ" ? want.AZ : o.first == "FZ" ? want.FZ : o.first == "NZ" ? want.NZ : want.OZ;
                EXPECT_EQ(eval.value(nl(o.second), input), w) << o.first << " vector " << v;
            }
        }
    }
}

// Takes the gates from a chip file instead of building them, so loading, placement and fragment
// building are checked together.
TEST_F(FragmentBuilders, LoadedDesignInTheMapperLibraryEvaluatesAsDrawn)
{
    // Dropped before the load, so that a warning found below can only come from it.
    testClearMessages();
    ASSERT_EQ(lsLoadFile((std::string(FENNIC_TEST_DATA) + "/fn/fnx7m04_logic.chp").c_str()), 5)
        << testLastMessage();
    /* the pads stand on the IO cells their pins are bonded to, without a warning */
    for (const TestMessage &m : testMessages()) EXPECT_NE(m.type, utMessageWarning) << m.text;
    const std::pair<const char *, const char *> pads[] = {
        {"pa", "IO1"}, {"pb", "IO2"}, {"pc", "IO3"}, {"pclk", "IO6"}, {"po", "IO4"}};
    for (const auto &[gate, cell] : pads) {
        uint16_t at = dboCellGate(dbqGateName(gate));
        ASSERT_NE(at, db0Cell) << gate;
        EXPECT_STREQ(dbSymText(dbgCellNameSym(at)), cell) << gate;
    }
    setUpNetlist();
    uint16_t logic = dbqMcellName("LOGIC");
    // Only the logic gates get fragments. The pads build none, so a, b and c have no driver and
    // reach the evaluator as inputs.
    for (uint16_t g = dbfUsedGate(); g != db0Gate; g = dbnUsedGate(g))
        if (dboMcellMgate(dboMgateGate(g)) == logic) buildFragLogic(g);
    FnEvaluator eval(fnTopBlock);
    std::vector<uint32_t> observed = eval.observedNets();
    ASSERT_EQ(observed.size(), 1u);
    uint32_t a = nl(dbqNetName("a")), b = nl(dbqNetName("b")), c = nl(dbqNetName("c")), o = nl(dbqNetName("o"));
    for (unsigned v = 0; v < 8; v++) {
        SCOPED_TRACE(v);
        eval.nextVector();
        bool va = v & 1, vb = (v >> 1) & 1, vc = (v >> 2) & 1;
        auto input = [&](uint32_t net) {
            if (net == a) return va;
            if (net == b) return vb;
            if (net == c) return vc;
            return false; /* the clock and the flip-flop's output */
        };
        // The drawn function is c when a equals b, and 0 otherwise. Of the eight vectors only v =
        // 4 (c alone) and v = 7 (all three) give 1; v = 5 takes b, which is 0, and v = 6 takes a,
        // which is 0.
        bool want = va ? (vb ? vc : vb) : (vb ? va : vc);
        EXPECT_EQ(eval.value(o, input), want);
        // The flip-flop stores the same function that drives o, so its data input must agree on
        // every vector.
        EXPECT_EQ(eval.value(observed[0], input), want);
    }
}
