/*
** buffer_removal_test.cpp -- the verifier's removal of buffers and constant
** flip-flops before its checks: the buffer shape, the clock-network rule
** for buffers on a clock pad's net, the clock-feed protection, the options
** and families that turn the passes off, and the ties of a constant
** flip-flop's loads, on small designs without a device.
*/
#include "vrfixture.h"

#include "db/dbtables.h"
#include "db/dboptions.h"
#include "vr/vrbuffers.h"

namespace {

class BufferRemoval : public VrFixture {
public:
    /* each case reads a log of its own */
    void SetUp() override
    {
        VrFixture::SetUp();
        testWriteFile(utLogFileName, "");
    }
    /*
    ** A clock pad's net "clk" into a LOGIC buffer "buf" (A1 to AZ) whose
    ** net "clkb" feeds the QC input of flip-flop "ff" and, with data, the
    ** QD input of "dff".
    */
    void clockBufferDesign(bool data)
    {
        clk = net("clk");
        clkb = net("clkb");
        pad = gate("ck", "CLOCK", {{"IC", 2}});
        on(clk, pad, "IC");
        buf = gate("buf", "LOGIC", {{"A1", 1}, {"AZ", 2}});
        on(clk, buf, "A1");
        on(clkb, buf, "AZ");
        ff = gate("ff", "LOGIC", {{"QC", 1}});
        on(clkb, ff, "QC");
        if (data) {
            uint16_t dff = gate("dff", "LOGIC", {{"QD", 1}});
            on(clkb, dff, "QD");
        }
    }
    static void setVerifierOption(const char *name, bool value)
    {
        dbSetOptBoolVal(dbqToolOfType(DB_TOOL_VERIFIER), name, value ? 1 : 0);
    }
    static void optimizerHasRun(void) { dbsToolVersion(dbqToolOfType(DB_TOOL_LOGIC_OPTIMIZER), 1); }
    static bool has(const std::string &text, const std::string &what) { return text.find(what) != std::string::npos; }
    /* The gate, net or terminal is still in its list (a destroyed record keeps its id range). */
    static bool alive(uint16_t g)
    {
        for (uint16_t x = dbMainBlock.GateFirst; x != db0Gate; x = dbnGate_(x))
            if (x == g) return true;
        return false;
    }
    static bool netAlive(uint32_t n)
    {
        for (uint32_t x = dbMainBlock.NetFirst; x != db0Net; x = dbnNet_(x))
            if (x == n) return true;
        return false;
    }
    static bool termOfGate(uint16_t g, uint32_t t)
    {
        for (uint32_t x = dbfGateTerm(g); x != db0Term; x = dbnGateTerm(x))
            if (x == t) return true;
        return false;
    }

    uint32_t clk = 0, clkb = 0;
    uint16_t pad = 0, buf = 0, ff = 0;
};

} // namespace

TEST_F(BufferRemoval, ClockPadBufferGoesOnlyWhenTheClockNetworkCanDriveEveryLoad)
{
    struct Case {
        bool data;     /* the buffer also feeds a data input */
        bool removed;
    } cases[] = {{false, true}, {true, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.data);
        restart(6, 9);
        clockBufferDesign(c.data);
        vrRemoveBuffers();
        std::string log = logText();
        EXPECT_TRUE(has(log, "Fennic in lrInit")) << log;
        EXPECT_TRUE(has(log, "Status: verifier: buffer removal starts")) << log;
        EXPECT_TRUE(has(log, "Status: verifier: buffer removal ends")) << log;
        EXPECT_TRUE(has(log, "Fennic in lrClose")) << log;
        EXPECT_EQ(alive(buf), !c.removed);
        EXPECT_EQ(netAlive(clkb), !c.removed);
        /* the flip-flop's clock is on the pad's net once the buffer is gone, at the head of its list */
        uint32_t qc = term(ff, "QC");
        EXPECT_EQ(dboNetTerm(qc), c.removed ? clk : clkb);
        if (c.removed) {
            EXPECT_EQ(dbfNetTerm(clk), qc);
            EXPECT_EQ(dbnNetTerm(qc), term(pad, "IC"));
            EXPECT_EQ(dbnNetTerm(term(pad, "IC")), db0Term);
        }
    }
}

TEST_F(BufferRemoval, OutputNetLoadsJoinTheHeadOfTheInputNetInTheirOrder)
{
    uint32_t in = net("in"), out = net("out");
    uint16_t src = gate("src", "LOGIC", {{"QZ", 2}});
    on(in, src, "QZ");
    uint16_t b = gate("b", "LOGIC", {{"A1", 1}, {"AZ", 2}});
    on(in, b, "A1");
    on(out, b, "AZ");
    uint16_t l1 = gate("l1", "LOGIC", {{"A1", 1}}), l2 = gateLike("l2", l1), l3 = gateLike("l3", l1);
    on(out, l1, "A1");
    on(out, l2, "A1");
    on(out, l3, "A1");
    vrRemoveBuffers();
    ASSERT_FALSE(alive(b)) << logText();
    std::vector<uint32_t> order;
    for (uint32_t t = dbfNetTerm(in); t != db0Term; t = dbnNetTerm(t)) order.push_back(t);
    std::vector<uint32_t> expected = {term(l3, "A1"), term(l2, "A1"), term(l1, "A1"), term(src, "QZ")};
    EXPECT_EQ(order, expected);
}

TEST_F(BufferRemoval, BufferShapeAcceptsConstantInputsAndRefusesSecondNetsAndDrivers)
{
    struct Case {
        const char *what;
        bool secondInputOnOtherNet; /* A2 on a second non-constant net (else on VCC) */
        bool secondDriver;          /* the output net has another driver */
        bool outputOnGnd;           /* the output terminal sits on GND */
        bool shape;
    } cases[] = {
        {"one input net, the other input on VCC", false, false, false, true},
        {"two different input nets", true, false, false, false},
        {"an output net with two drivers", false, true, false, false},
        {"an output on GND", false, false, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        restart(6, 9);
        uint32_t in = net("in"), other = net("other"), out = net("out");
        uint16_t b = gate("b", "LOGIC", {{"A1", 1}, {"A2", 1}, {"AZ", 2}});
        on(in, b, "A1");
        if (c.secondInputOnOtherNet) on(other, b, "A2");
        else dbsTermoNet(term(b, "A2"), vcc());
        if (c.outputOnGnd) dbsTermoNet(term(b, "AZ"), gnd());
        else on(out, b, "AZ");
        if (c.secondDriver) on(out, gate("d", "LOGIC", {{"QZ", 2}}), "QZ");
        uint32_t gotIn, gotOut, outTerm;
        uint16_t outMport;
        EXPECT_EQ(vrBufferShape(b, &gotIn, &gotOut, &outMport, &outTerm), c.shape);
        if (c.shape) {
            EXPECT_EQ(gotIn, in);
            EXPECT_EQ(gotOut, out);
            EXPECT_EQ(outTerm, term(b, "AZ"));
            EXPECT_EQ(outMport, mport("LOGIC", "AZ", 2));
            EXPECT_TRUE(vrIsRemovableBuffer(b));
        }
    }
}

TEST_F(BufferRemoval, TerminalClassesFollowTheSuggestedDirections)
{
    struct Case {
        std::vector<uint8_t> dirs;
        uint8_t cls;
    } cases[] = {
        {{}, VR_TERM_NONE},          {{1}, VR_TERM_INPUT},         {{2}, VR_TERM_OUTPUT},
        {{1, 1}, VR_TERM_INPUT},     {{1, 2}, VR_TERM_BIDIR},      {{2, 1}, VR_TERM_BIDIR},
        {{3}, VR_TERM_BIDIR},        {{2, 2}, VR_TERM_OUTPUT},
    };
    /* ports of their own on the logic master cell, one per direction */
    auto port = [this](int n, size_t i, uint8_t dir) {
        uint16_t mp = dbNewMport(("P" + std::to_string(n) + "_" + std::to_string(i)).c_str(), 0, dir, db0Net,
                                 db0Mport);
        dbiMcellMport(mcell("LOGIC"), mp);
        return mp;
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(n);
        uint16_t mg = dbBuildMgate(("t" + std::to_string(n)).c_str(), mcell("LOGIC"));
        uint16_t mt = dbBuildMterm("X", mg, db0Net);
        for (size_t i = 0; i < c.dirs.size(); i++) dbBuildSugg(mt, port(n, i, c.dirs[i]));
        uint16_t g = dbBuildGate(("g" + std::to_string(n)).c_str(), mg);
        EXPECT_EQ(getTermType(dbfGateTerm(g)), c.cls);
        n++;
    }
    uint16_t mg = dbBuildMgate("none", mcell("LOGIC"));
    dbBuildSugg(dbBuildMterm("X", mg, db0Net), port(n, 0, 0));
    uint16_t g = dbBuildGate("gnone", mg);
    EXPECT_UT_EXIT(getTermType(dbfGateTerm(g)), "getTermType: dbMportRef with DIRNONE direction!");
}

TEST_F(BufferRemoval, ClockNetworkTableByFamily)
{
    struct Case {
        uint32_t family;
        const char *mcellType;
        const char *port;
        bool clockInput;
    } cases[] = {
        {6, "LOGIC", "QC", true},      {6, "LOGIC", "QD", false},   {6, "LOGIC", "A2", false},
        {1, "LOGIC", "A2", true},      {6, "RAM", "WCLK", true},    {6, "RAM", "WD0", false},
        {6, "PLL", "PLLIN", true},     {6, "BIDIR", "IE", true},    {6, "BIDIR", "I1", false},
        {1, "SERDES8CELL", "zebxxclkin", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.mcellType) + "." + c.port + " family " + std::to_string(c.family));
        setPart(c.family, 9);
        EXPECT_EQ(vrIsNonClockInput(mport(c.mcellType, c.port, 1)), !c.clockInput);
    }
    /* SERDES ports take a clock network unless they are hard-wired clock ports */
    uint16_t mc = mcell("SERDES8CELL");
    uint16_t hw = dbNewMport("Chn0_hwclk", 0, 1, db0Net, db0Mport);
    dbiMcellMport(mc, hw);
    EXPECT_TRUE(vrIsNonClockInput(hw));
}

TEST_F(BufferRemoval, ClockFeedProtectionMarksGatesEvenWhereNothingIsRemoved)
{
    for (uint32_t family : {7u, 6u}) {
        SCOPED_TRACE(family);
        restart(family, family == 7 ? 3 : 9);
        /* "x" reads a net of two logic drivers that another gate reads too, and feeds a clock buffer */
        uint32_t shared = net("shared"), feed = net("feed");
        on(shared, gate("d1", "LOGIC", {{"QZ", 2}}), "QZ");
        on(shared, gate("d2", "LOGIC", {{"QZ", 2}}), "QZ");
        on(shared, gate("y", "LOGIC", {{"A1", 1}}), "A1");
        uint16_t x = gate("x", "LOGIC", {{"A1", 1}, {"AZ", 2}});
        on(shared, x, "A1");
        on(feed, x, "AZ");
        on(feed, gate("hb", "HSCK", {{"IC", 1}}), "IC");
        /* a plain buffer that removal would take */
        clockBufferDesign(false);
        vrRemoveBuffers();
        EXPECT_EQ(dbgGateDontTouch(x), 1u);
        EXPECT_EQ(dbgGateReallyDontTouch(x), 1u);
        EXPECT_EQ(dbgGateDontTouch(buf), 0u);
        EXPECT_EQ(alive(buf), family == 7);
        EXPECT_EQ(has(logText(), "Status: verifier: no buffer removal"), family == 7);
    }
}

TEST_F(BufferRemoval, ClockFeedProtectionNeedsALoadOfAnotherGateAndTwoNets)
{
    enum { TWO_LOGIC, ONE_LOGIC, INPUT_PAD, CLOCK_PAD };
    struct Case {
        const char *what;
        int drivers;    /* what drives the shared net */
        bool otherLoad; /* another gate reads the shared net */
        bool sameNet;   /* the clock buffer reads the shared net itself */
        bool marked;
    } cases[] = {
        {"shared net read by another gate", TWO_LOGIC, true, false, true},
        {"no other gate reads the shared net", TWO_LOGIC, false, false, false},
        {"shared net and clock-input net are one", TWO_LOGIC, true, true, false},
        {"one logic driver", ONE_LOGIC, true, false, false},
        {"an input pad's output", INPUT_PAD, true, false, true},
        {"a clock pad's clock output before two logic drivers", CLOCK_PAD, true, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        restart(6, 9);
        uint32_t shared = net("shared"), feed = net("feed");
        if (c.drivers == INPUT_PAD) on(shared, gate("d1", "INPUT", {{"IZ", 2}}), "IZ");
        else on(shared, gate("d1", "LOGIC", {{"QZ", 2}}), "QZ");
        if (c.drivers == TWO_LOGIC || c.drivers == CLOCK_PAD) on(shared, gate("d2", "LOGIC", {{"QZ", 2}}), "QZ");
        /* walked before the two logic drivers, the clock output ends the test */
        if (c.drivers == CLOCK_PAD) on(shared, gate("ck", "CLOCK", {{"IC", 2}}), "IC");
        if (c.otherLoad) on(shared, gate("y", "LOGIC", {{"A1", 1}}), "A1");
        uint16_t x = gate("x", "LOGIC", {{"A1", 1}, {"AZ", 2}});
        on(shared, x, "A1");
        on(c.sameNet ? shared : feed, x, "AZ");
        on(c.sameNet ? shared : feed, gate("hb", "HSCK", {{"IC", 1}}), "IC");
        vrProtectClockFeedGates();
        EXPECT_EQ(dbgGateDontTouch(x), c.marked ? 1u : 0u);
    }
}

TEST_F(BufferRemoval, OptionsAndPackMarksDecideWhatIsRemoved)
{
    struct Case {
        const char *what;
        bool removeOnLoad;   /* "RemoveBuffersOnLoad" */
        bool ignorePack;     /* "IgnorePackOnBuffers" */
        bool dontTouch;      /* the buffer is DontTouch */
        bool optimized;      /* the logic optimizer has run */
        bool removed;
    } cases[] = {
        {"defaults", true, true, false, false, true},
        {"DontTouch with the pack ignored", true, true, true, false, true},
        {"DontTouch with the pack kept", true, false, true, false, false},
        {"removal off", false, true, false, false, false},
        {"after the logic optimizer", true, true, false, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        restart(6, 9);
        setVerifierOption("RemoveBuffersOnLoad", c.removeOnLoad);
        setVerifierOption("IgnorePackOnBuffers", c.ignorePack);
        if (c.optimized) optimizerHasRun();
        clockBufferDesign(false);
        dbsGateDontTouch(buf, c.dontTouch ? 1 : 0);
        vrRemoveBuffers();
        EXPECT_EQ(alive(buf), !c.removed);
        bool off = !c.removeOnLoad || c.optimized;
        EXPECT_EQ(has(logText(), "Status: verifier: no buffer removal"), off) << logText();
        EXPECT_EQ(has(logText(), "Fennic in lrInit"), !off);
    }
}

TEST_F(BufferRemoval, DesignWithoutGatesRemovesNothing)
{
    vrRemoveBuffers();
    vrRemoveConstFFs();
    std::string log = logText();
    EXPECT_TRUE(has(log, "Status: verifier: no buffer removal")) << log;
    EXPECT_TRUE(has(log, "Status: verifier: no const FF removal")) << log;
    EXPECT_FALSE(has(log, "Fennic in lrInit")) << log;
}

namespace {

class ConstantFlipFlops : public BufferRemoval {
public:
    /*
    ** Flip-flop "ff" whose QZ drives net "q" into two logic inputs and a
    ** bidirectional pad's IP (with pad); its QS and QR on the nets given
    ** (none: no net); with az, its AZ drives net "a" into one input.
    */
    void flipFlop(uint32_t set, uint32_t reset, bool az, bool padLoad)
    {
        if (az) ff = gate("ff", "LOGIC", {{"QZ", 2}, {"QS", 1}, {"QR", 1}, {"AZ", 2}});
        else ff = gate("ff", "LOGIC", {{"QZ", 2}, {"QS", 1}, {"QR", 1}});
        q = net("q");
        on(q, ff, "QZ");
        l1 = gate("l1", "LOGIC", {{"A1", 1}});
        l2 = gateLike("l2", l1);
        on(q, l1, "A1");
        on(q, l2, "A1");
        if (padLoad) {
            io = gate("io", "BIDIR", {{"IP", 3}});
            on(q, io, "IP");
        }
        if (set != db0Net) dbsTermoNet(term(ff, "QS"), set);
        if (reset != db0Net) dbsTermoNet(term(ff, "QR"), reset);
        if (az) {
            a = net("a");
            on(a, ff, "AZ");
            on(a, gate("la", "LOGIC", {{"A2", 1}}), "A2");
        }
    }
    uint32_t q = 0, a = 0;
    uint16_t l1 = 0, l2 = 0, io = 0;
};

} // namespace

TEST_F(ConstantFlipFlops, HeldResetOrSetTiesTheLoadsToTheConstant)
{
    enum { NONE, VCC, GND, UNCONNECTED_VCC };
    struct Case {
        const char *what;
        int set, reset;
        int tie; /* NONE: the flip-flop stays */
    } cases[] = {
        {"reset on VCC", GND, VCC, GND},
        {"reset on GND, set on VCC", VCC, GND, VCC},
        {"reset and set on GND", GND, GND, NONE},
        {"reset on VCC wins over set", VCC, VCC, GND},
        {"unconnected reset tied to VCC by its port", GND, UNCONNECTED_VCC, GND},
        {"unconnected reset without a tie", GND, NONE, NONE},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        restart(6, 9);
        auto netOf = [](int v) { return v == VCC ? vcc() : v == GND ? gnd() : db0Net; };
        flipFlop(netOf(c.set), c.reset == UNCONNECTED_VCC ? db0Net : netOf(c.reset), false, false);
        if (c.reset == UNCONNECTED_VCC) dbsMportoUNet(mport("LOGIC", "QR", 1), vcc());
        vrRemoveConstFFs();
        std::string log = logText();
        EXPECT_TRUE(has(log, "Status: verifier: const FFs removal starts")) << log;
        EXPECT_TRUE(has(log, "Status: verifier: const FFs removal ends")) << log;
        bool tied = c.tie != NONE;
        EXPECT_EQ(alive(ff), !tied);
        EXPECT_EQ(netAlive(q), !tied);
        uint32_t expected = tied ? netOf(c.tie) : q;
        for (uint16_t l : {l1, l2}) EXPECT_EQ(dboNetTerm(term(l, "A1")), expected);
        if (tied) {
            /* a tie holds the constant net without joining its list */
            for (uint32_t t = dbfNetTerm(expected); t != db0Term; t = dbnNetTerm(t))
                EXPECT_NE(dboGateTerm(t), l1);
        }
    }
}

TEST_F(ConstantFlipFlops, SecondOutputKeepsTheGateAndOtherDriversKeepTheNet)
{
    struct Case {
        const char *what;
        bool az;       /* the gate also drives AZ */
        bool padLoad;  /* a bidirectional pad is on the QZ net */
    } cases[] = {
        {"AZ output", true, false},
        {"pad on the net", false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        restart(6, 9);
        flipFlop(gnd(), vcc(), c.az, c.padLoad);
        uint32_t qz = term(ff, "QZ");
        vrRemoveConstFFs();
        EXPECT_EQ(alive(ff), c.az);
        if (c.az) {
            EXPECT_FALSE(termOfGate(ff, qz));
            EXPECT_EQ(dboNetTerm(term(ff, "AZ")), a);
            EXPECT_TRUE(netAlive(a));
        }
        /* the inputs are tied; the pad is no pure input and stays on the net */
        for (uint16_t l : {l1, l2}) EXPECT_EQ(dboNetTerm(term(l, "A1")), gnd());
        EXPECT_EQ(netAlive(q), c.padLoad);
        if (c.padLoad) {
            EXPECT_EQ(dbfNetTerm(q), term(io, "IP"));
            EXPECT_EQ(dbnNetTerm(term(io, "IP")), db0Term);
        }
    }
}

TEST_F(ConstantFlipFlops, FamilyOptionOptimizerAndPackMarksTurnRemovalOff)
{
    struct Case {
        const char *what;
        uint32_t family, partType;
        bool option, optimized, dontTouch;
        bool removed;
        bool reported; /* "no const FF removal" */
    } cases[] = {
        {"family 6", 6, 9, true, false, false, true, false},
        {"family 1", 1, 24, true, false, false, true, false},
        {"family 3", 3, 12, true, false, false, true, false},
        {"family 7", 7, 3, true, false, false, false, true},
        {"option off", 6, 9, false, false, false, false, true},
        {"after the optimizer", 6, 9, true, true, false, false, true},
        {"DontTouch", 6, 9, true, false, true, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        restart(c.family, c.partType);
        setVerifierOption("RemoveConstFFs", c.option);
        if (c.optimized) optimizerHasRun();
        flipFlop(gnd(), vcc(), false, false);
        dbsGateDontTouch(ff, c.dontTouch ? 1 : 0);
        vrRemoveConstFFs();
        EXPECT_EQ(alive(ff), !c.removed);
        EXPECT_EQ(has(logText(), "Status: verifier: no const FF removal"), c.reported) << logText();
    }
}

TEST_F(BufferRemoval, FirmGatesAndNetsOfAUserFirmDesignStay)
{
    struct Case {
        const char *what;
        bool firmPart;           /* a user design on a part with a firm block */
        bool firmGate, firmNet;  /* the buffer, its output net belong to the block */
        bool removed;
    } cases[] = {
        {"ordinary buffer", true, false, false, true},
        {"firm buffer", true, true, false, false},
        {"buffer onto a firm net", true, false, true, false},
        {"firm marks without a firm part", false, true, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        restart(6, 9);
        dbsPartIsFirmZeb(dbPart, c.firmPart ? 1 : 0);
        clockBufferDesign(false);
        dbsGateFirmZeb(buf, c.firmGate ? 1 : 0);
        dbsNetFirmZeb(clkb, c.firmNet ? 1 : 0);
        vrRemoveBuffers();
        EXPECT_EQ(alive(buf), !c.removed);
    }
}
