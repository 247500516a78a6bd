/*
** net_survey_test.cpp -- the verifier's data build: the terminal survey of
** every net by a table of nets, the DriveGate records, the refresh of one
** net, nets made by the verifier, the hi-drive limit and the first Tarrox
** generation's test pads.
*/
#include "vrfixture.h"

#include <functional>

namespace {

/* The survey's counts and flags of a net, as one value to compare. */
struct Survey {
    // The order of the fields is also the order of the figures in the table below and of the
    // getters in surveyOf, so a field added or moved has to change in all of them. The first row,
    // {2, 1, 0, 0, 0, 1, ...}, reads as 2 inputs, 1 output, no bidirectional port, no logic or
    // bipad output, and 1 input pad IZ.
    int ins, outs, bidir, logicOuts, bipadOuts, inpadIZs, inpadINs, inpadIQs, clockICs, clockbufIZs, ramOuts;
    // clockIns and driveGates are counts; the four between them are flags, kept as int so that
    // they compare and print like the counts.
    int clockIns, pd, nonPd, nonClk1, nonClk2, driveGates;
    bool operator==(const Survey &) const = default;
};

// Used by the test library when a comparison fails, so that the two surveys are printed with named
// figures.
std::ostream &operator<<(std::ostream &os, const Survey &s)
{
    return os << "ins " << s.ins << " outs " << s.outs << " bidir " << s.bidir << " logic " << s.logicOuts
              << " bipad " << s.bipadOuts << " IZ " << s.inpadIZs << " IN " << s.inpadINs << " IQ " << s.inpadIQs
              << " IC " << s.clockICs << " clockbuf " << s.clockbufIZs << " ram " << s.ramOuts << " clockIns "
              << s.clockIns << " pd " << s.pd << " nonPd " << s.nonPd << " nonClk1 " << s.nonClk1 << " nonClk2 "
              << s.nonClk2 << " drivers " << s.driveGates;
}

// Reads the verifier's own fields of the net, so vrBuildData must have run first. The values are
// matched to the fields by position.
Survey surveyOf(uint32_t n)
{
    return Survey{vrgNetNumIns(n),        vrgNetNumOuts(n),        vrgNetNumBidir(n),        vrgNetNumLogicOuts(n),
                  vrgNetNumBipadOuts(n),  vrgNetNumInpadIZs(n),    vrgNetNumInpadINs(n),     vrgNetNumInpadIQs(n),
                  vrgNetNumClockICs(n),   vrgNetNumClockbufIZs(n), vrgNetNumRamOuts(n),      vrgNetNumClockIns(n),
                  vrgNetHasPdPorts(n),    vrgNetHasNonPdPorts(n),  vrgNetHasNonClk1Port(n),  vrgNetHasNonClk2Port(n),
                  vrgNetNumDriveGate(n)};
}

class NetSurvey : public VrFixture {};

} // namespace

TEST_F(NetSurvey, CountsAndFlagsByTheNetsTerminals)
{
    struct Case {
        const char *what;
        uint32_t family;
        std::function<uint32_t(NetSurvey &)> build;
        Survey expected;
    } cases[] = {
        {"input pad to a flip-flop's set and a logic input", 6,
         [](NetSurvey &f) {
             // Of the two loads, one counts as a clock input, so clockIns is 1 while ins is 2. The
             // net carries no pad port, although its driver is a pad gate: IZ is the pad's inner
             // side, hence pd 0 and nonPd 1.
             uint32_t n = f.net("a");
             f.on(n, f.gate("pad", "INPUT", {{"IZ", 2}}), "IZ");
             uint16_t ff = f.gate("ff", "LOGIC", {{"QS", 1}, {"A1", 1}});
             f.on(n, ff, "QS");
             f.on(n, ff, "A1");
             return n;
         },
         {2, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 1, 1, 1, 1}},
        {"clock pad to clock inputs only", 6,
         [](NetSurvey &f) {
             // clockIns is 3 for two loads, since the clock pad's own IC output is counted along
             // with QC and QR. With nothing but clock ports on the net, both nonClk flags stay 0.
             uint32_t n = f.net("clk");
             f.on(n, f.gate("ck", "CLOCK", {{"IC", 2}}), "IC");
             uint16_t ff = f.gate("ff", "LOGIC", {{"QC", 1}, {"QR", 1}});
             f.on(n, ff, "QC");
             f.on(n, ff, "QR");
             return n;
         },
         {2, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 3, 0, 1, 0, 0, 1}},
        {"F1 takes a clock but not of class 1", 6,
         [](NetSurvey &f) {
             // F1 raises clockIns from the 1 of the clock pad to 2, yet sets nonClk1; nonClk2
             // stays 0, so F1 passes for the second class.
             uint32_t n = f.net("clk");
             f.on(n, f.gate("ck", "CLOCK", {{"IC", 2}}), "IC");
             f.on(n, f.gate("l", "LOGIC", {{"F1", 1}}), "F1");
             return n;
         },
         {1, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 2, 0, 1, 1, 0, 1}},
        {"F1 takes no clock on the first Tarrox generation", 7,
         [](NetSurvey &f) {
             // The same net as in the case above, on family 7: F1 no longer adds to clockIns,
             // which stays at the clock pad's 1, and both nonClk flags are set.
             uint32_t n = f.net("clk");
             f.on(n, f.gate("ck", "CLOCK", {{"IC", 2}}), "IC");
             f.on(n, f.gate("l", "LOGIC", {{"F1", 1}}), "F1");
             return n;
         },
         {1, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 1, 1, 1, 1}},
        {"pad ports only", 6,
         [](NetSurvey &f) {
             // The BIDIR port goes to bidir and to neither ins nor outs, and it makes no
             // DriveGate, so driveGates is 0 on this net. The INPUT port is the one input.
             uint32_t n = f.net("p");
             f.on(n, f.gate("b", "BIDIR", {{"IP", 3}}), "IP");
             f.on(n, f.gate("i", "INPUT", {{"IP", 1}}), "IP");
             return n;
         },
         {1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 1, 0}},
        {"two outputs of one logic gate", 6,
         [](NetSurvey &f) {
             // Outputs are counted by terminal and not by gate: the single gate gives outs 2,
             // logicOuts 2 and driveGates 2.
             uint32_t n = f.net("dual");
             uint16_t l = f.gate("l", "LOGIC", {{"AZ", 2}, {"FZ", 2}});
             f.on(n, l, "AZ");
             f.on(n, l, "FZ");
             return n;
         },
         {0, 2, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 2}},
        {"outputs of each kind", 6,
         [](NetSurvey &f) {
             // Seven outputs, of which six fall into a kind of their own (bipad, IN, IQ, IC,
             // clockbuf, ram) and one counts in outs alone. clockIns is 2 although ins is 0, so
             // outputs add to it as well.
             uint32_t n = f.net("mix");
             f.on(n, f.gate("b", "BIDIR", {{"IZ", 2}}), "IZ");
             f.on(n, f.gate("i", "INPUT", {{"IN", 2}}), "IN");
             f.on(n, f.gate("c", "CLOCK", {{"IQ", 2}}), "IQ");
             f.on(n, f.gate("h", "HSCK", {{"IZ", 2}}), "IZ");
             f.on(n, f.gate("r", "RAM", {{"RD0", 2}}), "RD0");
             f.on(n, f.gate("k", "CLOCKB", {{"IC", 2}}), "IC");
             f.on(n, f.gate("z", "CLOCK", {{"IZI", 2}}), "IZI");
             return n;
         },
         {0, 7, 0, 0, 1, 0, 1, 1, 1, 1, 1, 2, 0, 1, 1, 1, 7}},
    };
    for (Case &k : cases) {
        SCOPED_TRACE(k.what);
        setPart(k.family, k.family == 7 ? 1 : 9);
        uint32_t n = k.build(*this);
        vrBuildData();
        EXPECT_EQ(surveyOf(n), k.expected);
        vrStopRecords();
        /* the next case on a design of its own */
        ASSERT_EQ(dbStart(), 0);
        // The maps refer to master cells and ports of the database just replaced, so they are
        // emptied before the next case builds its gates.
        mcells_.clear();
        mports_.clear();
        indexed_ = false;
    }
}

TEST_F(NetSurvey, DualOutputsOfOneGateGiveTwoDriveGatesAndSuppliesGetNone)
{
    uint32_t n = net("dual");
    uint16_t l = gate("l", "LOGIC", {{"AZ", 2}, {"FZ", 2}, {"A1", 1}});
    on(n, l, "AZ");
    on(n, l, "FZ");
    on(vcc(), l, "A1");
    // An output driving VCC would give a DriveGate on an ordinary net. It is here to show that the
    // supplies are passed over even when they have terminals.
    on(vcc(), gate("drv", "LOGIC", {{"QZ", 2}}), "QZ");
    vrBuildData();
    // The records of a net form a chain that ends at vr0DriveGate. Two outputs of one gate give
    // two records with the same owner gate.
    uint32_t first = vrfNetDriveGate(n);
    ASSERT_NE(first, vr0DriveGate);
    uint32_t second = vrnNetDriveGate(first);
    ASSERT_NE(second, vr0DriveGate);
    EXPECT_EQ(vrnNetDriveGate(second), vr0DriveGate);
    EXPECT_EQ(vroGateDriveGate(first), l);
    EXPECT_EQ(vroGateDriveGate(second), l);
    EXPECT_EQ(vroNetDriveGate(first), n);
    for (uint32_t supply : {vcc(), gnd()}) {
        EXPECT_EQ(surveyOf(supply), Survey{}) << supply;
        EXPECT_EQ(vrfNetDriveGate(supply), vr0DriveGate);
    }
}

TEST_F(NetSurvey, RefreshCountsOnceAndKeepsThePadFlags)
{
    uint32_t n = net("a");
    uint16_t pad = gate("pad", "INPUT", {{"IZ", 2}});
    uint16_t ff = gate("ff", "LOGIC", {{"QS", 1}});
    on(n, pad, "IZ");
    on(n, ff, "QS");
    vrBuildData();
    Survey once = surveyOf(n);
    // getNetInfo adds to the figures already there and does not clear them, so a second call
    // doubles the counts. vrRefreshNet below is the call that starts them over.
    getNetInfo(n);
    Survey twice = surveyOf(n);
    EXPECT_EQ(twice.ins, 2 * once.ins);
    EXPECT_EQ(twice.outs, 2 * once.outs);
    EXPECT_EQ(twice.clockIns, 2 * once.clockIns);
    // Set by hand: neither terminal is a pad port, so a recount would not set this flag, and
    // finding it at 1 afterwards proves that the refresh kept it.
    vrsNetHasPdPorts(n, 1);
    /* the load moves away: the survey follows, the pad flag stays */
    dbrNetTerm(n, term(ff, "QS"));
    vrRefreshNet(n);
    Survey after = surveyOf(n);
    EXPECT_EQ(after.ins, 0);
    EXPECT_EQ(after.outs, 1);
    EXPECT_EQ(after.clockIns, 0);
    EXPECT_EQ(after.pd, 1);
    EXPECT_EQ(after.driveGates, 1);
    EXPECT_EQ(vroGateDriveGate(vrfNetDriveGate(n)), pad);
    // The chain was rebuilt and not lengthened: the pad's record is the first and also the last.
    EXPECT_EQ(vrnNetDriveGate(vrfNetDriveGate(n)), vr0DriveGate);
}

TEST_F(NetSurvey, NetsMadeDuringTheRunCarryTheFieldsFromBirth)
{
    vrBuildData();
    uint32_t before = vrVerifierBlock.NetAllocated;
    uint32_t last = db0Net;
    // Makes one net more than the verifier has allocated, so the net fields must grow on the way.
    // With 100 allocated, the loop runs from made0 to made100. The last net is the one checked, as
    // it lies beyond the old allocation and must still start with a zero survey and no DriveGate.
    for (uint32_t i = 0; i <= before; i++) last = vrBuildNet(("made" + std::to_string(i)).c_str());
    EXPECT_GT(vrVerifierBlock.NetAllocated, last);
    EXPECT_EQ(surveyOf(last), Survey{});
    EXPECT_EQ(vrfNetDriveGate(last), vr0DriveGate);
    EXPECT_EQ(std::string(dbSymText(dbgNetNameSym(last))), "made" + std::to_string(before));
}

TEST_F(NetSurvey, UnknownPortsEndTheProgram)
{
    uint32_t n = net("x");
    on(n, gate("c", "CLOCK", {{"IQR", 2}}), "IQR");
    // The macro catches the exit, so the test goes on; the half-done build is then dropped with
    // vrStopRecords and a new database.
    EXPECT_UT_EXIT(vrBuildData(), "verify: getNetTermInfo: Unknown mport type");
    vrStopRecords();
    ASSERT_EQ(dbStart(), 0);
    mcells_.clear();
    mports_.clear();
    uint32_t m = net("y");
    // The VCC gate is put on an ordinary net, because the survey passes over the supply nets and
    // would not look at its cell type there.
    on(m, gate("v", "VCC", {{"V", 2}}), "V");
    EXPECT_UT_EXIT(vrBuildData(), "verify: getNetTermInfo: Unknown cell type");
}

TEST_F(NetSurvey, HiDriveLimitByFamilyAndPartType)
{
    struct Case {
        uint32_t family, type;
        // 0 stands both for an unknown part, which is warned about, and for family 1, which is
        // not; warned tells the two apart.
        uint16_t limit;
        bool warned;
    } cases[] = {
        {7, 6, 6, false}, {7, 7, 6, false}, {7, 1, 4, false}, {6, 9, 6, false}, {3, 12, 6, false},
        {4, 13, 10, false}, {5, 19, 10, false}, {6, 14, 0, true}, {1, 30, 0, false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << k.family << "/" << k.type);
        setPart(k.family, k.type);
        testClearMessages();
        // 99 is no limit in the table, so a row fails if initClocks leaves the value alone. The
        // messages are cleared for the same reason: a warning from an earlier row must not count.
        vrMaxHidriveNets = 99;
        initClocks();
        EXPECT_EQ(vrMaxHidriveNets, k.limit);
        EXPECT_EQ(!testMessages().empty() && testLastMessage() == "initClocks: Unknown part", k.warned);
    }
}

TEST_F(NetSurvey, TestPadsOfTheFirstTarroxGeneration)
{
    setPart(7, 1);
    uint16_t io = dbBuildMcell("INPUT", db0Mport, db0Vmcell, 1, 0, 0, 0);
    uint16_t c16 = dbBuildCell("P16", io, db0Vmcell, 0, 0, 16);
    uint16_t c17 = dbBuildCell("P17", io, db0Vmcell, 0, 1, 17);
    uint16_t c21 = dbBuildCell("P21", io, db0Vmcell, 0, 2, 21);
    // Indexed once the three cells exist, since the build finds test pads by pad number.
    BuildIndexedICells();
    /* pad 54 has no IO cell on this part: it is passed over */
    vrBuildData();
    // The list runs from P17 to P16 and ends at db0Cell. P21 is not on it, and of the two listed
    // cells P16 alone is also an ATVG loner.
    EXPECT_EQ(vrfRootTestCell(vrRootRec), c17);
    EXPECT_EQ(vrnRootTestCell(c17), c16);
    EXPECT_EQ(vrnRootTestCell(c16), db0Cell);
    EXPECT_EQ(vrgCellIsTest(c16), 1u);
    EXPECT_EQ(vrgCellIsAtvgLoner(c16), 1u);
    EXPECT_EQ(vrgCellIsTest(c17), 1u);
    EXPECT_EQ(vrgCellIsAtvgLoner(c17), 0u);
    EXPECT_EQ(vrgCellIsTest(c21), 0u);

    setPart(7, 4);
    // Built again on the same cells for another part: the list is empty and P16 has lost its test
    // mark, so nothing is carried over. P21 is now a loner without being on the list, which shows
    // the two marks to be independent.
    vrBuildData();
    EXPECT_EQ(vrfRootTestCell(vrRootRec), db0Cell);
    EXPECT_EQ(vrgCellIsAtvgLoner(c21), 1u);
    EXPECT_EQ(vrgCellIsTest(c16), 0u);

    setPart(7, 8);
    vrBuildData();
    EXPECT_EQ(vrfRootTestCell(vrRootRec), db0Cell);

    setPart(7, 9);
    EXPECT_UT_EXIT(vrBuildData(), "vrInitTestCells: unknown part");
}
