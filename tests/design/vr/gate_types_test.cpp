/*
** gate_types_test.cpp -- terminals made and reconnected, unique names, the
** conversion of pad gates to the clock pad's gate type, and the moves of
** loads between a clock pad's clock net and its hi-drive net, on FNX6A10.
*/
#include "vrfixture.h"

#include "db/dbfixture.h"
#include "db/dbtables.h"
#include "vr/vrclocknets.h"
#include "vr/vrgatetypes.h"
#include "vr/vrterms.h"

namespace {

// Runs gate type, terminal and clock net routines against the database of a real part, so cells
// such as CLK0 can be looked up by name. Each case builds a few gates and nets with the fixture's
// helpers, calls one routine and reads the result back from the database lists and the log. Cases
// that depend on net survey data call vrBuildData once the connections are made and before the
// routine under test.
class GateTypes : public VrFixture {
public:
    void SetUp() override
    {
        VrFixture::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone, so the failure has
        // to be tested here before a part is loaded on top of a broken setup.
        if (HasFatalFailure()) return;
        loadPart("FNX6A10");
    }
    // Goes from the gate to its gate type and reads that type's name, which is how the cases see
    // that a gate was converted.
    static std::string mgateName(uint16_t gate) { return dbSymText(dbgMgateNameSym(dboMgateGate(gate))); }
};

} // namespace

// The unique name functions look but do not reserve: "clk" stays free until a net of that name is
// made, and only then does the answer become "clk_0". Numbering starts at 0.
TEST_F(GateTypes, UniqueNamesTakeTheFirstFreeSuffix)
{
    EXPECT_STREQ(uniqueNetName("clk"), "clk");
    net("clk");
    EXPECT_STREQ(uniqueNetName("clk"), "clk_0");
    net("clk_0");
    EXPECT_STREQ(uniqueNetName("clk"), "clk_1");
    uint16_t g = gate("g", "LOGIC", {{"A1", 1}});
    uint16_t mg = dboMgateGate(g);
    // Terminal names need to be unique within one gate type. A1 is already in the type of g and
    // gets a suffix, while IZ is not and comes back unchanged.
    EXPECT_STREQ(uniqueMtermName(mg, "A1"), "A1_0");
    EXPECT_STREQ(uniqueMtermName(mg, "IZ"), "IZ");
    EXPECT_STREQ(uniqueMgateName("g_type"), "g_type_0");
}

TEST_F(GateTypes, GetGateTermMakesTheTerminalOnceAndTiesItByName)
{
    uint16_t g = gate("g", "LOGIC", {{"A1", 1}});
    uint32_t a1 = term(g, "A1");
    EXPECT_EQ(vrGetGateTerm(g, "A1"), a1);
    // The count is taken before the new terminal is made, so a second request for QS that built a
    // duplicate would show as terms + 2.
    uint32_t terms = dbMainBlock.TermUsed;
    uint32_t made = vrGetGateTerm(g, "QS");
    EXPECT_NE(made, a1);
    EXPECT_EQ(dbMainBlock.TermUsed, terms + 1);
    EXPECT_EQ(vrGetGateTerm(g, "QS"), made);
    EXPECT_EQ(dbMainBlock.TermUsed, terms + 1);
    EXPECT_EQ(dboGateTerm(made), g);
    EXPECT_EQ(dboNetTerm(made), db0Net);
    EXPECT_STREQ(vrMtermName(dboMtermTerm(made)), "QS");
    // The new terminal is put at the head of the gate's list, ahead of A1.
    EXPECT_EQ(dbfGateTerm(g), made);
    uint16_t mg = dboMgateGate(g);
    EXPECT_EQ(vrFindMgateMtermByMport(mg, "QS"), dboMtermTerm(made));
    // The lookup by port name is case sensitive: "qs" does not find QS.
    EXPECT_EQ(vrFindMgateMtermByMport(mg, "qs"), db0Mterm);
}

TEST_F(GateTypes, ConnectingBeforeTheOptimizerMovesOnlyTheTerminal)
{
    uint16_t g = gate("g", "LOGIC", {{"A1", 1}});
    uint32_t from = net("from"), to = net("to");
    on(from, g, "A1");
    uint32_t t = term(g, "A1");
    // An unchanged TPMUsed after the move proves that no terminal-to-port map was allocated.
    uint32_t ports = dbMainBlock.TPMUsed;
    vrConnectTermToNet(t, to, db0Block);
    EXPECT_EQ(dboNetTerm(t), to);
    EXPECT_EQ(dbfNetTerm(to), t);
    EXPECT_EQ(dbfNetTerm(from), db0Term);
    EXPECT_EQ(dbMainBlock.TPMUsed, ports);
    // Connecting a terminal requires its gate to be in use; clearing the flag must trip the
    // assertion whose text is checked here.
    dbsGateUsed(g, 0);
    EXPECT_UT_ASSERT(vrConnectTermToNet(t, from, db0Block), "dbtGateUsed(gate)");
}

TEST_F(GateTypes, ConnectingAfterTheOptimizerMapsThePlacedGatesCellPort)
{
    // A nonzero version for the logic optimizer is what marks it as having run, and it must be set
    // before the connection is made.
    dbsToolVersion(dbqToolOfType(DB_TOOL_LOGIC_OPTIMIZER), 1);
    uint16_t g = gate("g", "LOGIC", {{"A1", 1}});
    place(g, cell("L1_1"));
    uint32_t to = net("to");
    uint32_t t = term(g, "A1");
    // Computes the expected port independently: the first suggestion of the terminal's type gives
    // a master cell port, and the placed cell is searched for its port of that kind.
    uint32_t port = dbqCellMportPort(cell("L1_1"), dboMportSugg(dbfMtermSugg(dboMtermTerm(t))));
    if (port == db0Port) GTEST_SKIP() << "the fixture's logic cell has no port for A1";
    vrConnectTermToNet(t, to, db0Block);
    ASSERT_NE(dbfTermTPM(t), db0TPM);
    EXPECT_EQ(dboPortTPM(dbfTermTPM(t)), port);
    // The terminal ends with exactly one map, and the mapped cell port has joined the net as well.
    EXPECT_EQ(dbnTermTPM(dbfTermTPM(t)), db0TPM);
    EXPECT_EQ(dboNetPort(port), to);
}

TEST_F(GateTypes, InputPadOnAClockCellBecomesAClockPadGate)
{
    uint16_t in = gate("in", "INPUT", {{"IZ", 2}, {"IP", 1}});
    place(in, cell("CLK0"));
    uint32_t n = net("n");
    on(n, in, "IZ");
    vrBuildData();
    ASSERT_TRUE(vrConvertPadGateType(in));
    EXPECT_EQ(mgateName(in), "IN2CKPAD");
    EXPECT_EQ(vrGateMcellType(in), (uint32_t)DB_MCELL_CLOCK);
    EXPECT_NE(logText().find("; INote: Gate .in placed on the high-drive network of a clock pad\n"), std::string::npos);
    EXPECT_EQ(vrNumNote, 1u);
    /* the terminal now points at the new type's IZ, which suggests IZ of CLOCK */
    uint32_t iz = term(in, "IZ");
    EXPECT_EQ(dboMgateMterm(dboMtermTerm(iz)), dboMgateGate(in));
    EXPECT_TRUE(vrTermSuggests(iz, DB_MCELL_CLOCK, "IZ"));
    EXPECT_EQ(dboNetTerm(iz), n);
    /* a second gate takes the next free name; a gate in the blank zone is left alone */
    uint16_t other = gate("other", "INPUT", {{"IZ", 2}});
    // The earlier gate is taken off CLK0 before the next one is placed there. Its converted type
    // stays in the database, which is why the second conversion has to use "IN2CKPAD_0".
    dbrCellGate(cell("CLK0"), in);
    place(other, cell("CLK0"));
    ASSERT_TRUE(vrConvertPadGateType(other));
    EXPECT_EQ(mgateName(other), "IN2CKPAD_0");
    uint16_t blank = gate("blank", "INPUT", {{"IZ", 2}});
    dbrCellGate(cell("CLK0"), other);
    place(blank, cell("CLK0"));
    // The blank zone mark is set after the placement, so the refusal comes from the mark and not
    // from a missing cell.
    dbsCellBlankZone(cell("CLK0"), 1);
    EXPECT_FALSE(vrConvertPadGateType(blank));
    EXPECT_EQ(mgateName(blank), "blank_type");
}

TEST_F(GateTypes, EquivalentClockPorts)
{
    // The keep flag is the second argument of findEquivClockMport. With it set, IC of CLOCK is
    // returned as it is; without it, the same port asks for its CLOCKB counterpart, which the
    // check after the loop covers.
    struct Case {
        const char *from, *port;
        bool keep;
        const char *toCell, *toPort;
    } cases[] = {
        {"CLOCKB", "IC", false, "CLOCK", "IC"}, {"INPUT", "IP", false, "CLOCK", "IP"},
        {"INPUT", "IZ", false, "CLOCK", "IZ"},  {"INPUT", "IC", false, "CLOCK", "IQC"},
        {"CLOCK", "IQC", false, "CLOCK", "IQC"}, {"CLOCK", "IC", true, "CLOCK", "IC"},
        {"CLOCK", "IZ", true, "CLOCK", "IZ"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(std::string(k.port) + " of " + k.from);
        uint16_t mp = mport(k.from, k.port, 2);
        uint16_t eq = findEquivClockMport(mp, k.keep);
        ASSERT_NE(eq, db0Mport);
        EXPECT_TRUE(vrMportIs(eq, DB_MCELL_CLOCK, k.toPort)) << vrMportName(eq);
    }
    /* FNX6A10 has no CLOCKB cell: its IC has no equivalent there */
    EXPECT_EQ(findEquivClockMport(mport("CLOCK", "IC", 2), false), db0Mport);
    // A port outside the known clock and pad ports ends the program with an error instead of
    // returning db0Mport, so callers must not probe with arbitrary ports.
    EXPECT_UT_EXIT(findEquivClockMport(mport("LOGIC", "QZ", 2), false), "findEquivClockMport: Unknown mport type");
}

TEST_F(GateTypes, IncompatibleLoadsMoveFromTheClockNetToTheHiDriveNet)
{
    uint16_t ck = gate("ck", "CLOCK", {{"IC", 2}, {"IZ", 2}});
    place(ck, cell("CLK0"));
    uint32_t clk = net("clk");
    on(clk, ck, "IC");
    uint16_t ff = gate("ff", "LOGIC", {{"QC", 1}, {"A1", 1}});
    on(clk, ff, "QC");
    on(clk, ff, "A1");
    vrBuildData();
    dbsNetClock(clk, VR_CLOCK_PAD);
    // Confirms the starting point: of the two loads, QC suits the clock network and A1 is the one
    // that does not.
    ASSERT_EQ(vrgNetHasNonClk1Port(clk), 1u);
    vrMoveClockNets();
    // IZ of the pad had no net before, so the net found on it now is the one the move created.
    uint32_t hd = dboNetTerm(term(ck, "IZ"));
    ASSERT_NE(hd, db0Net);
    EXPECT_EQ(vrNetName(hd), std::string("clk_0"));
    EXPECT_EQ(dboNetTerm(term(ff, "A1")), hd);
    EXPECT_EQ(dboNetTerm(term(ff, "QC")), clk);
    EXPECT_EQ(dbgNetClock(hd), VR_CLOCK_HIDRIVE);
    EXPECT_NE(logText().find("; NWarning: Incompatible inputs moved from clock net .clk to hi-drive net .clk_0\n"),
              std::string::npos);
    /* both nets surveyed again */
    EXPECT_EQ(vrgNetHasNonClk1Port(clk), 0u);
    EXPECT_EQ(vrgNetNumIns(hd), 1u);
    EXPECT_EQ(vrgNetNumDriveGate(hd), 1u);
}

// With QC as the sole load nothing is incompatible. The nets are counted before and after to show
// that no empty hi-drive net is left in the list.
TEST_F(GateTypes, NothingToMoveLeavesNoNetBehind)
{
    uint16_t ck = gate("ck", "CLOCK", {{"IC", 2}, {"IZ", 2}});
    place(ck, cell("CLK0"));
    uint32_t clk = net("clk");
    on(clk, ck, "IC");
    on(clk, gate("l", "LOGIC", {{"QC", 1}}), "QC");
    vrBuildData();
    dbsNetClock(clk, VR_CLOCK_PAD);
    uint32_t nets = 0;
    for (uint32_t n = dbMainBlock.NetFirst; n != db0Net; n = dbnNet_(n)) nets++;
    EXPECT_EQ(moveClockInputs(clk, true), db0Net);
    uint32_t after = 0;
    for (uint32_t n = dbMainBlock.NetFirst; n != db0Net; n = dbnNet_(n)) after++;
    EXPECT_EQ(after, nets);
    EXPECT_EQ(dboNetTerm(term(ck, "IZ")), db0Net);
    /* a clock net of two drivers is never moved */
    on(clk, gate("ck2", "CLOCK", {{"IC", 2}}), "IC");
    // The second driver was connected after vrBuildData, so the net is surveyed again before the
    // move is tried; otherwise the driver count would be out of date.
    vrRefreshNet(clk);
    EXPECT_EQ(moveClockInputs(clk, true), db0Net);
    EXPECT_EQ(vrNumWarning, 0u);
}
