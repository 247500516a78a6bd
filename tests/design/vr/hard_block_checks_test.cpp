/*
** hard_block_checks_test.cpp -- the checks of PLL gates, the gates feeding
** a PLL and the ZEB block's pad and interface nets, on small designs built
** in the test; the processor's SRAM view on FNX1P28.
*/
#include "buildpaths.h"
#include "vrfixture.h"

#include "te/teread.h"
#include "vr/vrblocks.h"
#include "vr/vrinterface.h"

namespace {

// Runs the hard-block checks one by one on a few gates and nets wired by hand, and judges each by
// the text it leaves in the log and by the vrNum* message counters. Most tests build gates, join
// their terminals to nets, then call indexMports and vrBuildData before the check, so the wiring
// must be complete by then. Counters and log add up within a design, so where two checks share
// one, the order of calls and expectations matters. Tests that loop over cases call restart after
// each, so the next begins with fresh counts and free names.
class HardBlocks : public VrFixture {
public:
    // The part type chosen here is only a default: the processor cases set 27 or 28 over it.
    void SetUp() override
    {
        VrFixture::SetUp();
        setPart(1, 24);
    }
    // Hides the base method of two arguments, and returns to the same part that SetUp chose.
    void restart(void) { VrFixture::restart(1, 24); }
    /* The gate placed on a new cell of its master cell. */
    uint16_t placed(uint16_t g, const char *mcellName)
    {
        // The cell's name comes from the gate's, so gate "pll" sits on "pll_site" and two gates of
        // one test do not share a cell.
        place(g, dbBuildCell((std::string(vrGateName(g)) + "_site").c_str(), mcell(mcellName), db0Vmcell, 0, 0, 0));
        return g;
    }
    /* A net of one logic input (a load). */
    uint32_t loaded(const char *name)
    {
        uint32_t n = net(name);
        // Direction 1 makes the terminal an input, so the net gains a load but still has no
        // driver. For "pck" the load gate is "pck_ld".
        on(n, gate((std::string(name) + "_ld").c_str(), "LOGIC", {{"QC", 1}}), "QC");
        return n;
    }
    static size_t count(const std::string &what)
    {
        std::string text = logText();
        size_t n = 0;
        // The search resumes one character after the last match, and a fragment is enough to
        // match, so callers pass enough of a message, with its leading letter, to tell it from the
        // others.
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
        return n;
    }
};

} // namespace

TEST_F(HardBlocks, PLLUseAgainstItsClockLoads)
{
    // S4 sets the declared use, GND for on-chip and VCC for off-chip, and the load on PLLCK shows
    // the real one. Agreement gives a note and disagreement a fatal error: S4 on GND with a load
    // is a note, S4 on GND without one is fatal.
    struct Case {
        bool onVcc, loads;
        const char *message;
        bool fatal;
    } cases[] = {
        {false, false, "IFatal Error: PLL Gate .pll has been Programmed for On-chip use but nothing is being driven by it",
         true},
        {false, true, "INote: PLL Gate .pll has been Programmed for On-chip use", false},
        {true, true, "IFatal Error: PLL Gate .pll has been Programmed for Off-chip use but is driving internal gates",
         true},
        {true, false, "INote: PLL Gate .pll has been Programmed for Off-chip use", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        uint16_t pll = placed(gate("pll", "PLL", {{"PLLCK", 2}, {"S4", 1}, {"PLLOUT", 2}}), "PLL");
        // Without loads the net holds only the PLL's own output terminal, which must not count as
        // something being driven.
        uint32_t ck = c.loads ? loaded("pck") : net("pck");
        on(ck, pll, "PLLCK");
        on(c.onVcc ? vcc() : gnd(), pll, "S4");
        indexMports();
        vrBuildData();
        vrCheckPLLGate(pll);
        EXPECT_EQ(count(c.message), 1u);
        EXPECT_EQ(vrNumFatal, c.fatal ? 1u : 0u);
        EXPECT_EQ(vrNumNote, c.fatal ? 0u : 1u);
        // Without this the third case would find vrNumFatal already at 1 from the first, and end
        // at 2 where 1 is expected.
        restart();
    }
}

TEST_F(HardBlocks, PLLWithoutItsTerminalsOrPlacement)
{
    /* unplaced: nothing is known of its use */
    uint16_t loose = gate("loose", "PLL", {{"PLLCK", 2}, {"S4", 1}, {"PLLOUT", 2}});
    /* placed but lacking PLLOUT */
    uint16_t odd = placed(gate("odd", "PLL", {{"PLLCK", 2}, {"S4", 1}}), "PLL");
    // Both clocks drive a load, so the missing placement of one gate and the missing PLLOUT of the
    // other are what the checks react to.
    on(loaded("a"), loose, "PLLCK");
    on(loaded("b"), odd, "PLLCK");
    indexMports();
    vrBuildData();
    EXPECT_EQ(vrPLLUse(loose), (uint32_t)VR_PLL_UNKNOWN);
    vrCheckPLLGate(loose);
    // Must come before the check of the second gate, whose message would add to the same counters.
    EXPECT_EQ(vrNumFatal + vrNumNote, 0u);
    vrCheckPLLGate(odd);
    EXPECT_EQ(count("IFatal Error: Gate .odd has no terminal PLLOUT"), 1u);
}

TEST_F(HardBlocks, PLL2PhaseShiftWarning)
{
    struct Case {
        bool ps3OnVcc;
        unsigned warnings;
    } cases[] = {{true, 1}, {false, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ps3OnVcc);
        uint16_t pll = placed(gate("pll2", "PLL2",
                                   {{"FD2", 1}, {"FD1", 1}, {"FD0", 1}, {"PS3", 1}, {"PS2", 1}, {"PS1", 1},
                                    {"PS0", 1}, {"PLLCK", 2}, {"PLLCK2", 2}}),
                              "PLL2");
        on(loaded("pck"), pll, "PLLCK");
        // FD2, FD1 and FD0 stay at 0, 1, 0 and the lower PS inputs at 0 in both cases, so the
        // warning can depend on PS3 alone.
        on(gnd(), pll, "FD2");
        on(vcc(), pll, "FD1");
        on(gnd(), pll, "FD0");
        on(c.ps3OnVcc ? vcc() : gnd(), pll, "PS3");
        for (const char *p : {"PS2", "PS1", "PS0"}) on(gnd(), pll, p);
        indexMports();
        vrBuildData();
        EXPECT_EQ(vrPLLUse(pll), (uint32_t)VR_PLL_BOTH);
        vrCheckPLL2Gate(pll);
        // The second case expects no match for the very text the first case logged, so it relies
        // on restart having emptied the log.
        EXPECT_EQ(count("NWarning: Fabric PLL clock output net pck will not be phase shifted"), c.warnings);
        EXPECT_EQ(vrNumWarning, c.warnings);
        restart();
    }
    /* nothing on its clocks or its output pad: unused */
    uint16_t idle = placed(gate("idle", "PLL2", {{"PLLCK", 2}, {"PLLCK2", 2}}), "PLL2");
    indexMports();
    vrBuildData();
    vrCheckPLL2Gate(idle);
    EXPECT_EQ(count("IFatal Error: PLL Gate .idle is not been used as either On-chip or Off-chip."), 1u);
}

TEST_F(HardBlocks, GateFeedingAPLLMustSuitThePadKind)
{
    // Neither gate is placed or wired: the check has only the kind of gate to go by. The accepted
    // one is checked first, while the fatal counter is still zero.
    uint16_t ck = gate("ck", "CLOCK", {{"IC", 2}});
    uint16_t lg = gate("lg", "LOGIC", {{"QZ", 2}});
    indexMports();
    vrBuildData();
    vrCheckPLLInputGate(ck);
    EXPECT_EQ(vrNumFatal, 0u);
    vrCheckPLLInputGate(lg);
    EXPECT_EQ(count("NInvalid PLL input gate lg. Please use correct PLL macros."), 1u);
}

TEST_F(HardBlocks, ZebPadNetReachesOnlyPadPorts)
{
    uint16_t zeb = gate("zeb", "ZEB", {{"ZEBOUTPUT", 2}, {"ZEBINPUT", 1}});
    uint16_t other = gate("other", "ZEB", {{"ZEBINPUT", 1}});
    uint32_t good = net("good"), bad = net("bad");
    // An output of one ZEB gate feeding an input of another is accepted, while a logic output on a
    // ZEB input is not. The check covers both nets in one call, so a fatal count of exactly 1 also
    // proves that the first net passed.
    on(good, zeb, "ZEBOUTPUT");
    on(good, other, "ZEBINPUT");
    on(bad, zeb, "ZEBINPUT");
    on(bad, gate("lg", "LOGIC", {{"QZ", 2}}), "QZ");
    indexMports();
    vrBuildData();
    vrCheckZebPadNets();
    EXPECT_EQ(vrNumFatal, 1u);
    EXPECT_EQ(count(" net bad cannot be connected to anything other than Pad ports on the ZEB. Please modify the "
                    "design such that this net is not  connected to gate lg  \n"),
              1u);
}

TEST_F(HardBlocks, ZebInterfaceNetsOfAUserFirmDesign)
{
    dbsPartIsFirmZeb(dbPart, 1);
    // This net has a load and a driver, so its only fault is being listed twice below; the
    // floating net has a load alone.
    uint32_t z = loaded("z");
    on(z, gate("drv", "LOGIC", {{"QZ", 2}}), "QZ");
    uint32_t floating = loaded("floating");
    dbsNetConnectsFirm(z, 1);
    dbsNetConnectsFirm(floating, 1);
    // Listing z twice gives it two ZEB I/Os, and the third entry ties an interface to ground. The
    // GND warning quotes the entry's own symbol "zg", whereas the fatal errors quote the design
    // net's name.
    for (uint32_t n : {z, z, gnd()}) {
        uint32_t zn = dbcZebNet();
        dbsZebNetoNet(zn, n);
        dbsZebNetoOriginalNet(zn, n);
        dbsZebNetNameSym(zn, dbBuildSym(n == gnd() ? "zg" : "zz"));
    }
    indexMports();
    vrBuildData();
    vrCheckZebInterfaceNets();
    EXPECT_EQ(count("NFatal Error: Net z is connected to multiple ZEB I/Os."), 1u);
    EXPECT_EQ(count("NFatal Error: ZEB interface net floating has no driver."), 1u);
    EXPECT_EQ(count("NWarning: ZEB interface zg connected to GND."), 1u);
    EXPECT_EQ(vrNumFatal, 2u);
    EXPECT_EQ(dbgNetConnectsFirm(z), 1u);

    /* a design that is not a user firm design is not checked */
    testWriteFile(utLogFileName, "");
    // The wiring is unchanged and the counter is not reset, so a total still at 2 shows that the
    // second call added nothing.
    dbsPartIsFirmZeb(dbPart, 0);
    vrCheckZebInterfaceNets();
    EXPECT_EQ(vrNumFatal, 2u);
}

TEST_F(HardBlocks, ProcessorInterfacesAndTies)
{
    // Each case lists only its departures from a processor whose inputs are all tied to GND. With
    // ahbm_haddr on net a, for instance, ahbm_hbusreq is still low, so the master interface counts
    // as unused and the net is reported.
    struct Case {
        uint32_t partType;
        std::vector<std::pair<const char *, const char *>> wiring;  /* port to net ("" floating, "VCC") */
        const char *message;                                        /* expected once; null: no message at all */
    } cases[] = {
        {27, {}, nullptr},
        {27, {{"ahbm_haddr", "a"}},
         "NWarning: Ambrix AHB Master interface unused (ahbm_hbusreq tied low), but has net a on port ahbm_haddr"},
        {27, {{"ahbs_hsel", ""}, {"ahbs_hrdata", "b"}},
         "NWarning: Ambrix AHB slave interface unused (ahbs_hsel floating), but has net b on port ahbs_hrdata"},
        {27, {{"ahbs_hsel", ""}}, "NError: Ambrix ZEB has input ahbs_hsel unconnected"},
        {27, {{"apbs_psel0", ""}, {"apbs_psel1", ""}, {"apbs_psel2", "s"}, {"apbs_prdata1", "rd"}},
         "NWarning: Ambrix APB slave interface 0 unused (apbs_psel0 floating), but has net rd on port apbs_prdata1"},
        {27, {{"apbs_psel0", ""}, {"apbs_psel1", ""}, {"apbs_psel2", ""}, {"apbs_penable", "pe"}},
         "NWarning: Ambrix APB slave interface unused (apbs_psel* floating), but has net pe on port apbs_penable"},
        {27, {{"fb_int", "VCC"}}, "NError: Ambrix ZEB fb_int port is tied to VCC"},
        {27, {{"M0_MIPS", "m"}}, "NError: Ambrix PLL port M0_MIPS should be tied to GND or VCC, but is connected to net m"},
        {27, {{"AF_PCI_HOST", "VCC"}}, "NNote: Ambrix has been selected to be the PCI host"},
        {27, {{"AF_PCI_HOST", "h"}},
         "NError: Ambrix port AF_PCI_HOST should be tied to GND or VCC, but is connected to net h"},
        {28, {{"SR1_CLK", "VCC"}, {"SR1_WEN", "w"}},
         "NWarning: Ambrix SRAM View unused. SR1_WEN should be tied off (GND), but it is connected to net w"},
        {28, {{"SR1_CLK", "c"}},
         "NWarning: Ambrix SRAM View unused. SR1_CLK should be tied off (VCC or GND), but has net c"},
        {27, {{"SR1_CLK", "c"}}, nullptr}, /* the SRAM view is of the Ambrix 2 parts only */
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message ? c.message : "clean");
        // Needed in each pass, because restart goes back to part type 24.
        setPart(1, c.partType);
        uint16_t cpu = gate("cpu", "MIPS",
                            {{"ahbm_hbusreq", 1}, {"ahbm_haddr", 2}, {"ahbs_hsel", 1}, {"ahbs_hrdata", 2},
                             {"apbs_psel0", 1}, {"apbs_psel1", 1}, {"apbs_psel2", 1}, {"apbs_prdata1", 1},
                             {"apbs_penable", 2}, {"fb_int", 1}, {"AF_PCI_HOST", 1}, {"M0_MIPS", 1}, {"SR1_CLK", 1},
                             {"SR1_WEN", 1}});
        // Grounds the inputs, direction 1, and leaves outputs such as ahbm_haddr without a net.
        // The first case, with no wiring of its own, proves that this state draws no message.
        for (uint32_t t = dbfGateTerm(cpu); t != db0Term; t = dbnGateTerm(t))
            if (dbgMportDirection(dboMportSugg(dbfMtermSugg(dboMtermTerm(t)))) == 1) dbiNetTerm(gnd(), t);
        for (const auto &[port, to] : c.wiring) {
            uint32_t t = term(cpu, port);
            // A grounded input has to leave GND before it joins another net; an output has no net
            // to leave. For an empty name nothing follows, which is how a port ends up floating.
            if (dboNetTerm(t) != db0Net) dbrNetTerm(dboNetTerm(t), t);
            if (*to) dbiNetTerm(std::string(to) == "VCC" ? vcc() : net(to), t);
        }
        vrCheckMipsGate(cpu);
        if (c.message) {
            EXPECT_EQ(count(c.message), 1u);
        } else {
            EXPECT_EQ(vrNumFatal + vrNumError + vrNumWarning + vrNumNote, 0u) << logText();
        }
        restart();
    }
}

TEST_F(HardBlocks, FNX1P28SramViewClockIsJudgedBeyondItsInterfaceGate)
{
    /* the view's clock reaches the processor through its interface gate: the net on the fabric side decides */
    for (uint8_t clockKind : {0, 3}) {
        // The cast makes the trace show 0 or 3, as a uint8_t would print as a character.
        SCOPED_TRACE((int)clockKind);
        ASSERT_EQ(teReadTechFile(fennicPath(FENNIC_TEST_DATA, "/vr/FNX1P28.tec")), TE_READ_OK) << testLastMessage();
        ASSERT_EQ(dbgPartType(dbPart), 28u);
        // The fixture's tables remember masters by name from before the technology file was read,
        // so they are emptied for the names to be looked up in the new data.
        mcells_.clear();
        mports_.clear();
        uint16_t block = cell("MP"), k = cell("XI0");
        uint32_t z = dbcZebInterface();
        // Pairs the processor block's SR1_CLK port with port IP of cell XI0, which is where the
        // interface gate is expected after insertion.
        dbsZebInterfacePort1(z, dbqCellMportPort(block, dbqMportMcellName(dboMcellCell(block), "SR1_CLK")));
        dbsZebInterfacePort2(z, dbqCellMportPort(k, dbqMportMcellName(dboMcellCell(k), "IP")));
        uint16_t cpu = gate("cpu", "MIPS2",
                            {{"SR1_CLK", 1}, {"SR1_WEN", 1}, {"SR2_CLK", 1}, {"SR2_WEN", 1}, {"ahbs_hsel", 1},
                             {"ahbs_hwdata", 1}, {"ahbm_hbusreq", 1}, {"fb_int", 1}});
        place(cpu, block);
        for (const char *p : {"SR2_CLK", "SR2_WEN", "ahbs_hwdata", "ahbm_hbusreq", "fb_int"}) on(gnd(), cpu, p);
        on(vcc(), cpu, "ahbs_hsel");
        uint32_t clk = net("clk"), w = net("w");
        on(clk, cpu, "SR1_CLK");
        on(clk, gate("ck", "LOGIC", {{"QZ", 2}}), "QZ");
        on(w, cpu, "SR1_WEN");
        on(w, gate("wd", "LOGIC", {{"QZ", 2}}), "QZ");
        // The clock kind is set on the fabric net before insertion, while that net is still
        // directly on the processor's terminal.
        dbsNetClock(clk, clockKind);
        vrBuildData();
        // The gate types must exist before gates of them can be inserted.
        vrBuildInterfaceGateTypes();
        vrInsertInterfaceGates();
        ASSERT_EQ(dbfCellGate(k), dbqGateName("IntGateInSR1_CLK"));
        // Confirms that the processor's terminal has moved to the new net behind the interface
        // gate; otherwise the check would see clk directly and the test would prove nothing.
        ASSERT_STREQ(vrNetName(dboNetTerm(term(cpu, "SR1_CLK"))), "SR1_CLK_InterfaceIn");
        vrCheckMipsGate(cpu);
        // The message names the near net, yet the result follows the kind given to clk: 0 brings
        // the warning and 3 does not.
        EXPECT_EQ(count("NWarning: SR1_CLK is not connected to a clock net, but has net SR1_CLK_InterfaceIn on port"),
                  clockKind == 0 ? 1u : 0u)
            << logText();
        EXPECT_EQ(vrNumFatal + vrNumError, 0u) << logText();
        restart();
    }
}
