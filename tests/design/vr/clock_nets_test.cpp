/*
** clock_nets_test.cpp -- the clock kind of nets, the hi-drive limit of the
** first Tarrox generation, the placement checks of a hi-drive net's pads
** and the report of clock gates without a clock pad, on the fictional
** parts FNX7B08 (family 7, part type 3) and FNX6A10 (family 6).
*/
#include "vrfixture.h"

#include "vr/vrclocknets.h"

namespace {

// Fixture for the net classification and the hi-drive and clock pad checks. Tests build nets by
// hand, run vrBuildData() and then the call under test, and compare the net's clock kind, the
// counters and the log text.
class ClockNets : public VrFixture {
public:
    /* A net driven by two logic gates: a hi-drive net. */
    uint32_t twoDriverNet(const char *name)
    {
        // Two QZ outputs on one net are enough to make it hi-drive; no load is needed. The gates
        // are named after the net, h0a and h0b for h0, so net names must differ within a test.
        uint32_t n = net(name);
        on(n, gate((std::string(name) + "a").c_str(), "LOGIC", {{"QZ", 2}}), "QZ");
        on(n, gate((std::string(name) + "b").c_str(), "LOGIC", {{"QZ", 2}}), "QZ");
        return n;
    }
    static size_t count(const std::string &text, const std::string &what)
    {
        size_t n = 0;
        // The search resumes one character after each hit, so overlapping matches count too: "aa"
        // is found twice in "aaa".
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
        return n;
    }
};

// Compared character for character with the log, including the double spaces between the
// sentences.
const char *const limitWarning = " Warning: Exceeded RECOMMENDED limit of hi-drive nets.  Hi-drive routing MAY fail";

} // namespace

// Runs at, just above and further above the limit of four. Four nets give no warning, and five and
// six give one each, so the warning does not repeat for every net in excess.
TEST_F(ClockNets, FifthHiDriveNetOfTheFirstGenerationWarnsOnce)
{
    for (int nets : {4, 5, 6}) {
        SCOPED_TRACE(nets);
        loadPart("FNX7B08");
        std::vector<uint32_t> made;
        for (int i = 0; i < nets; i++) made.push_back(twoDriverNet(("h" + std::to_string(i)).c_str()));
        vrBuildData();
        // The limit is already set once vrBuildData() has run, before the nets are classified.
        EXPECT_EQ(vrMaxHidriveNets, 4u);
        vrClassifyClockNets();
        for (uint32_t n : made) EXPECT_EQ(dbgNetClock(n), VR_CLOCK_HIDRIVE);
        EXPECT_EQ(count(logText(), limitWarning), nets > 4 ? 1u : 0u);
        EXPECT_EQ(vrNumWarning, nets > 4 ? 1u : 0u);
        vrStopRecords();
        ASSERT_EQ(dbStart(), 0);
        vrResetCounters();
        // The log is emptied along with the other state. Otherwise the warning from the run with
        // five nets would be counted again in the run with six.
        testWriteFile(utLogFileName, "");
    }
}

TEST_F(ClockNets, ClockPadNetIsOfTheNetworkWithASecondaryClockWire)
{
    loadPart("FNX6A10");
    uint16_t clk = cell("CLK0");
    uint16_t pad = gate("ck", "CLOCK", {{"IC", 2}});
    place(pad, clk);
    uint32_t n = net("clk");
    on(n, pad, "IC");
    on(n, gate("ff", "LOGIC", {{"QC", 1}}), "QC");
    vrBuildData();
    vrClassifyClockNets();
    EXPECT_EQ(dbgNetClock(n), VR_CLOCK_NETWORK);
    uint32_t cnd = dbfCellCNDesc(clk);
    ASSERT_NE(cnd, db0CNDesc);
    // The network loses its secondary clock wire and nothing else changes. Classifying again must
    // replace the kind set before, so the same net goes from VR_CLOCK_NETWORK to VR_CLOCK_PAD.
    dbrCNDescHSCKWire(cnd, dbfCNDescHSCKWire(cnd));
    vrClassifyClockNets();
    EXPECT_EQ(dbgNetClock(n), VR_CLOCK_PAD);
    EXPECT_EQ(vrNumFatal, 0u);
}

// The same two pads on sides 3 and 4 are tried on both parts. The placement is fatal on FNX7B08
// and accepted on FNX6A10, so the rule depends on the family.
TEST_F(ClockNets, HiDrivePadsOnOppositeSidesOfTheFirstGeneration)
{
    struct Case {
        const char *part;
        bool fatal;
    } cases[] = {{"FNX7B08", true}, {"FNX6A10", false}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.part);
        loadPart(k.part);
        uint16_t a = gate("padA", "BIDIR", {{"IZ", 2}});
        uint16_t b = gate("padB", "BIDIR", {{"IZ", 2}});
        place(a, cell("IO1"));
        place(b, cell("IO2"));
        // The sides are forced here, so the case does not depend on where the part has these two
        // cells.
        dbsCellPartSide(cell("IO1"), 3);
        dbsCellPartSide(cell("IO2"), 4);
        uint32_t n = net("hd");
        on(n, a, "IZ");
        on(n, b, "IZ");
        vrBuildData();
        checkHiDrivePads(n, "hd");
        EXPECT_EQ(vrNumFatal, k.fatal ? 1u : 0u);
        /* the net's list reads padB, padA: padA is the second pad met */
        EXPECT_EQ(logText().find("; IFatal Error: Pad .padA pre-placed on opposite side of the part from an "
                                 "input-only pad that drives it.  This cannot be routed.\n") != std::string::npos,
                  k.fatal);
        vrStopRecords();
        ASSERT_EQ(dbStart(), 0);
        vrResetCounters();
        testWriteFile(utLogFileName, "");
    }
}

// padA has a cell and padB has none. The error names padB alone, so one unplaced pad is enough to
// fail a hi-drive net whose other pad is in place.
TEST_F(ClockNets, UnplacedPadOfAHiDriveNetMustBePrePlaced)
{
    loadPart("FNX6A10");
    uint16_t a = gate("padA", "BIDIR", {{"IZ", 2}});
    uint16_t b = gate("padB", "BIDIR", {{"IZ", 2}});
    place(a, cell("IO1"));
    uint32_t n = net("hd");
    on(n, a, "IZ");
    on(n, b, "IZ");
    vrBuildData();
    checkHiDrivePads(n, "hd");
    EXPECT_EQ(vrNumFatal, 1u);
    EXPECT_NE(logText().find("; IFatal Error: Pad .padB must be pre-placed\n"), std::string::npos);
}

TEST_F(ClockNets, CornerFlagsByTheCellsSideAndChannel)
{
    loadPart("FNX6A10");
    uint16_t c = cell("IO1");
    uint16_t flags[8] = {};
    // Side 0 is accepted and leaves all eight flags at zero, while side 5 is unknown and ends the
    // program.
    dbsCellPartSide(c, 0);
    updateCornerFlags(c, flags);
    for (uint16_t f : flags) EXPECT_EQ(f, 0u);
    dbsCellPartSide(c, 5);
    EXPECT_UT_EXIT(updateCornerFlags(c, flags), "updateCornerFlags: unknown part side");
}

// One gate holds the clock pad and three have no cell. The report names the three and then the
// holder, so the reader can see what occupies the pad.
TEST_F(ClockNets, ClockGatesWithoutAPadAreReportedWithThePadsHolders)
{
    loadPart("FNX6A10");
    uint16_t held = gate("held", "CLOCK", {{"IC", 2}});
    place(held, cell("CLK0"));
    gate("lost1", "CLOCK", {{"IC", 2}});
    gate("lost2", "CLOCK", {{"IC", 2}});
    gate("buf", "HSCK", {{"IZ", 2}});
    /* a dedicated network: the holder of its input pad is named */
    uint32_t cnd = dbfCellCNDesc(cell("CLK0"));
    dbrCNDescHSCKWire(cnd, dbfCNDescHSCKWire(cnd));
    vrBuildData();
    vrReportClockPadOverflow();
    std::string log = logText();
    for (const char *line : {";  Gate lost1 cannot be placed on a Clock Pad\n", ";  Gate lost2 cannot be placed on a Clock Pad\n",
                             ";  Gate buf cannot be placed on a clock network\n"})
        EXPECT_NE(log.find(line), std::string::npos) << line << log;
    // Three gates are reported but two fatal errors are counted, so the counter does not rise once
    // per gate line.
    EXPECT_EQ(vrNumFatal, 2u);
    EXPECT_NE(log.find(";  Gate held is placed on an Array Clock Pad\n"), std::string::npos) << log;
    /* FNX6A10 carries no firm block: no count of global clocks */
    EXPECT_EQ(log.find("Number of Global Clocks"), std::string::npos);
}
