/*
** clock_assignment_test.cpp -- clock-cell and pad assignment: clock buffers
** onto free auto-assigned networks, the families' pad rules, the hi-drive
** groups, the ATVG pad check and whole runs of the pad assignment on the
** fictional parts FNX6A10 and FNX7B08, with clock pads and networks added
** where a case needs more than the part has; the buffered networks of
** FNX6A40 and FNX3B12 as their technology files describe them.
*/
#include "buildpaths.h"
#include "vrfixture.h"

#include "te/teread.h"
#include "vr/vrclockcells.h"
#include "vr/vrclocknets.h"
#include "vr/vrpads.h"

namespace {

// Fixture for the clock and pad assignment tests. A test loads a part, adds clock pads, gates and
// nets by hand, calls prepare() and then a single assignment or check step. Results are read from
// the cell a gate sits on, where db0Cell means unplaced, and from the verifier's counters and log.
class ClockAssignment : public VrFixture {
public:
    /*
    ** A clock pad cell on the side with its clock network: buffered (an HSCK
    ** buffer cell at the end of the network's wire, returned in *buffer) or
    ** dedicated, auto-assigned or not.
    */
    uint16_t clockPad(const char *name, uint32_t side, uint16_t pad, bool buffered, bool autoAssigned,
                      uint16_t *buffer = nullptr)
    {
        // The new pad borrows its master cell from CLK0, so a part holding a cell of that name
        // must be loaded before this is called.
        uint16_t clock = dboMcellCell(cell("CLK0"));
        // Pad and buffer both get 100 + pad, 140 for pad 40, so each call needs its own pad number
        // to keep the cells apart.
        uint16_t c = dbBuildCell(name, clock, db0Vmcell, 2, (uint16_t)(100 + pad), pad);
        dbsCellPartSide(c, side);
        // db0Wire stays in place for a dedicated network. A real wire in the network is what marks
        // it as buffered.
        uint32_t wire = db0Wire;
        if (buffered) {
            uint16_t b = dbBuildCell((std::string(name) + "_buf").c_str(), mcell("HSCK"), db0Vmcell, 50,
                                     (uint16_t)(100 + pad), 0);
            wire = dbcWire();
            // The port ties the buffer's IZ to the new wire. The network record below holds just
            // the wire, so the buffer cell is reached from the network through this port.
            dbiWirePort(wire, dbBuildPort(b, mport("HSCK", "IZ", 2), db0Vmport));
            if (buffer) *buffer = b;
        }
        uint32_t cnd = dbBuildCNDesc(c, db0Cell, db0Cell, wire, 65535, 65535, 65535, 65535, 65535, 65535, 65535,
                                     65535, 65535, 65535);
        dbsCNDescAutoAssigned(cnd, autoAssigned ? 1 : 0);
        // The cell was added after the part was loaded, so the index of input cells is built again
        // to take it in.
        BuildIndexedICells();
        return c;
    }
    /* A clock buffer gate fed by a logic net and driving a flip-flop's clock. */
    uint16_t clockBuffer(const char *name)
    {
        // The gate gets a real driver on A and a real load on IZ. With either left out,
        // checkGlobalClockBuffers() would count a fatal error, as the test of the lonely buffer
        // shows.
        uint16_t b = gate(name, "HSCK", {{"A", 1}, {"IZ", 2}});
        uint32_t in = net((std::string(name) + "_in").c_str()), out = net((std::string(name) + "_out").c_str());
        on(in, gate((std::string(name) + "_src").c_str(), "LOGIC", {{"QZ", 2}}), "QZ");
        on(in, b, "A");
        on(out, b, "IZ");
        on(out, gate((std::string(name) + "_ff").c_str(), "LOGIC", {{"QC", 1}}), "QC");
        return b;
    }
    /* The verifier's data, hi-drive groups and free pad counts, as the pad assignment builds them. */
    static void prepare(void)
    {
        // Runs after the test has made its cells, gates and nets, because groups and free pad
        // counts are taken from what exists at that moment. The verifier's data comes first, as
        // the two later steps work on it.
        vrBuildData();
        vrBuildHidriveData();
        countFreePads();
    }
};

} // namespace

// Four clock buffers compete for three auto-assigned networks. The first three are placed in the
// order they were built, the fourth stays unplaced, and the shortage is reported as one fatal
// error for the whole run.
TEST_F(ClockAssignment, SecondTarroxPlacesBuffersOnFreeAutoNetworksAndCountsTheMissing)
{
    loadPart("FNX6A10");
    uint16_t buffers[3];
    // The networks differ in side, one on side 3 and two on side 4, yet they are filled in the
    // order they are made here. The part's own CLK0 is not among the three that the message
    // counts.
    clockPad("GCK1", 3, 40, true, true, &buffers[0]);
    clockPad("GCK2", 4, 41, true, true, &buffers[1]);
    clockPad("GCK3", 4, 42, true, true, &buffers[2]);
    uint16_t gates[4] = {clockBuffer("b1"), clockBuffer("b2"), clockBuffer("b3"), clockBuffer("b4")};
    prepare();
    assignTarrox2Clocks();
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(dboCellGate(gates[i]), buffers[i]) << i;
        EXPECT_EQ(dbgGateFixed(gates[i]), 1u);
    }
    EXPECT_EQ(dboCellGate(gates[3]), db0Cell);
    EXPECT_EQ(vrNumFatal, 1u);
    EXPECT_NE(logText().find("; NFatal Error: Used 4 global clock networks with only 3 available for "
                             "auto-assignment See Notes below for more information\n"),
              std::string::npos)
        << logText();
}

// The same contest of four buffers for three networks, but with networks that come from a
// technology file instead of clockPad(). It also checks that a network is marked used once its
// buffer cell is taken.
TEST_F(ClockAssignment, SecondTarroxPlacesThreeOfFourBuffersOnTheAutoNetworksOfFNX6A40)
{
    ASSERT_EQ(teReadTechFile(fennicPath(FENNIC_SOURCE_DATA, "/FNX6A40.tec")), TE_READ_OK) << testLastMessage();
    ASSERT_EQ(vrFamilyType(), 6u);
    // The technology file is read here directly and not through loadPart(), so the master cells
    // and ports the fixture remembers are dropped before names are looked up in the new data.
    mcells_.clear();
    mports_.clear();
    /* each clock pad's network is auto-assigned and buffered by the HSCK cell on its track */
    const char *pads[3] = {"CK1", "CK2", "CK3"}, *buffers[3] = {"B1", "B2", "B3"};
    for (int i = 0; i < 3; i++) {
        uint32_t cnd = dbfCellCNDesc(cell(pads[i]));
        ASSERT_NE(cnd, db0CNDesc) << pads[i];
        EXPECT_EQ(dbgCNDescAutoAssigned(cnd), 1u) << pads[i];
        // Checks the path from a pad's network over its wire to the buffer cell, on which the
        // placements expected below depend.
        EXPECT_EQ(vrCNDescBufferCell(cnd), cell(buffers[i])) << pads[i];
    }
    uint16_t gates[4] = {clockBuffer("b1"), clockBuffer("b2"), clockBuffer("b3"), clockBuffer("b4")};
    prepare();
    assignTarrox2Clocks();
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(dboCellGate(gates[i]), cell(buffers[i])) << i;
        EXPECT_EQ(dbgGateFixed(gates[i]), 1u) << i;
        EXPECT_EQ(vrgCNDescUsed(dbfCellCNDesc(cell(pads[i]))), 1u) << i;
    }
    EXPECT_EQ(dboCellGate(gates[3]), db0Cell);
    EXPECT_EQ(vrNumFatal, 1u);
    EXPECT_NE(logText().find("; NFatal Error: Used 4 global clock networks with only 3 available for "
                             "auto-assignment See Notes below for more information\n"),
              std::string::npos)
        << logText();
}

// One gate yields two fatal errors, since input and output are judged separately: IZ is on no net,
// and A is on VCC, which does not count as a valid input.
TEST_F(ClockAssignment, ClockBufferWithoutInputOrLoadIsFatal)
{
    loadPart("FNX6A10");
    uint16_t b = gate("lonely", "HSCK", {{"A", 1}, {"IZ", 2}});
    dbsTermoNet(term(b, "A"), vcc());
    prepare();
    checkGlobalClockBuffers();
    EXPECT_EQ(vrNumFatal, 2u);
    std::string log = logText();
    EXPECT_NE(log.find("; NFatal Error: global clock buffer ( gate lonely )drives nothing\n"), std::string::npos);
    EXPECT_NE(log.find("; NFatal Error: global clock buffer ( gate lonely )has no valid input or is tied to VCC or GND\n"),
              std::string::npos);
}

TEST_F(ClockAssignment, ZebFamilyNeverTakesTheZebClockCell)
{
    loadPart("FNX6A10");
    // The family is changed after loading, so the cells remain those of FNX6A10 while the rules of
    // family 2 apply.
    dbsPartFamilyType(dbPart, 2);
    // Built before GCKB with the same side and network settings, so it is passed over because of
    // the family's rule and not for lack of a network.
    uint16_t zebclk = clockPad("ZEBCLK", 4, 40, false, true);
    uint16_t other = clockPad("GCKB", 4, 41, false, true);
    uint16_t ck = gate("ck", "CLOCK", {{"IC", 2}});
    uint32_t clk = net("clk");
    on(clk, ck, "IC");
    on(clk, gate("ff", "LOGIC", {{"QC", 1}}), "QC");
    prepare();
    // The cell is reported as not free although no gate sits on it, which the last check of this
    // test confirms.
    EXPECT_FALSE(vrCellIsFree(zebclk));
    assignZEBC50Clocks();
    EXPECT_EQ(dboCellGate(ck), other);
    EXPECT_EQ(dbfCellGate(zebclk), db0Gate);
}

// Two clock pads driving one net form a group of two. The assignment places one of them and leaves
// the other unplaced, even though CLK1 is still free.
TEST_F(ClockAssignment, FirstTarroxGroupGetsOnlyItsFirstUnplacedPad)
{
    loadPart("FNX7B08");
    uint16_t second = clockPad("CLK1", 4, 5, false, false);
    uint16_t a = gate("cka", "CLOCK", {{"IZ", 2}});
    uint16_t b = gate("ckb", "CLOCK", {{"IZ", 2}});
    uint32_t n = net("n");
    on(n, a, "IZ");
    on(n, b, "IZ");
    on(n, gate("l", "LOGIC", {{"A1", 1}}), "A1");
    prepare();
    uint32_t group = vroGroupGate(a);
    ASSERT_NE(group, vr0Group);
    EXPECT_EQ(vroGroupGate(b), group);
    EXPECT_EQ(vrgGroupNumUnassignedGate(group), 2u);
    assignTarrox1Clocks();
    // Which of the two gates comes first is up to the group's list, so the test follows the list
    // and does not assume cka.
    uint16_t first = vrfGroupGate(group), other = vrnGroupGate(first);
    EXPECT_EQ(dboCellGate(first), cell("CLK0"));
    EXPECT_EQ(dboCellGate(other), db0Cell);
    EXPECT_TRUE(vrCellIsFree(second));
    EXPECT_EQ(vrgGroupNumUnassignedGate(group), 1u);
    // The counts follow the placement: CLK0 was the last free pad on side 3, while CLK1 still
    // counts on side 4.
    EXPECT_EQ(vrNumFreePads3, 0u);
    EXPECT_EQ(vrNumFreePads4, 1u);
}

TEST_F(ClockAssignment, AtvgPadCheckStopsAtTheFirstMissingPad)
{
    loadPart("FNX7B08");
    /* CLK0 is pad 4; pad 5 is missing; an input pad cell beyond it */
    uint16_t far = dbBuildCell("IN20", dboMcellCell(cell("CLK0")), db0Vmcell, 2, 200, 20);
    BuildIndexedICells();
    dbsPartNumICell(dbPart, 54);
    // Builds a net with two drivers, the placed clock pad and a logic output, plus one logic load.
    // The second driver is what makes the pad paralleled.
    auto paralleled = [this](const char *name, uint16_t c) {
        uint16_t pad = gate(name, "CLOCK", {{"IZ", 2}});
        place(pad, c);
        uint32_t n = net((std::string(name) + "_n").c_str());
        on(n, pad, "IZ");
        on(n, gate((std::string(name) + "_l").c_str(), "LOGIC", {{"QZ", 2}}), "QZ");
        on(n, gate((std::string(name) + "_a").c_str(), "LOGIC", {{"A1", 1}}), "A1");
        return pad;
    };
    paralleled("near", cell("CLK0"));
    paralleled("beyond", far);
    vrBuildData();
    // The marks are set after vrBuildData(), since they belong to the verifier's data built there.
    vrsCellIsAtvgLoner(cell("CLK0"), 1);
    vrsCellIsAtvgLoner(far, 1);
    // Cleared first, so that the 1 read at the end must come from the check itself.
    dbsDesignDisableATVG(dbDesign, 0);
    checkAtvgTestPads();
    // Both pads are paralleled and marked alike, but the walk ends at missing pad 5, so pad 20 is
    // not reached and a single warning remains.
    EXPECT_EQ(vrNumWarning, 1u);
    std::string log = logText();
    EXPECT_NE(log.find("; IWarning: Gate .near (Pin \""), std::string::npos) << log;
    EXPECT_NE(log.find("\") paralleled, disabling ATVG\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("beyond"), std::string::npos);
    EXPECT_EQ(dbgDesignDisableATVG(dbDesign), 1u);
}

TEST_F(ClockAssignment, GroupsOfFiveUnplacedGatesAreNeverAssigned)
{
    loadPart("FNX6A10");
    uint16_t pads[5];
    // Five free pad cells are made, so the gates do not stay unplaced for want of cells.
    for (int i = 0; i < 5; i++) clockPad(("GC" + std::to_string(i)).c_str(), i < 3 ? 3 : 4, (uint16_t)(40 + i), false, false);
    uint32_t n = net("n");
    for (int i = 0; i < 5; i++) {
        pads[i] = gate(("in" + std::to_string(i)).c_str(), "INPUT", {{"IZ", 2}});
        on(n, pads[i], "IZ");
    }
    prepare();
    EXPECT_EQ(vrgGroupNumUnassignedGate(vroGroupGate(pads[0])), 5u);
    // Groups are taken by their number of unplaced gates, from four down to one. A group of five
    // matches no pass, so vrAssignGroup() is not called for it. The loop ends when k reaches 0,
    // before the unsigned value could wrap.
    for (uint8_t k = 4; k >= 1; k--)
        for (uint32_t grp = vrVerifierBlock.GroupFirst; grp != vr0Group; grp = vrnGroup_(grp))
            if (vrgGroupNumUnassignedGate(grp) == k) vrAssignGroup(grp);
    for (uint16_t p : pads) EXPECT_EQ(dboCellGate(p), db0Cell);
}

TEST_F(ClockAssignment, TwoInputPadsOfOneNetLandOnOneSide)
{
    loadPart("FNX6A10");
    clockPad("GA", 3, 40, false, false);
    clockPad("GB", 4, 41, false, false);
    clockPad("GC", 4, 42, false, false);
    // CLK0 is moved to side 3, giving two free pads there (CLK0, GA) and two on side 4 (GB, GC).
    // Either side could hold the pair, and side 3 is the one expected.
    dbsCellPartSide(cell("CLK0"), 3);
    uint16_t a = gate("ina", "INPUT", {{"IZ", 2}}), b = gate("inb", "INPUT", {{"IZ", 2}});
    uint32_t n = net("n");
    on(n, a, "IZ");
    on(n, b, "IZ");
    prepare();
    EXPECT_EQ(vrNumFreePads3, 2u);
    EXPECT_EQ(vrNumFreePads4, 2u);
    vrAssignGroup(vroGroupGate(a));
    ASSERT_NE(dboCellGate(a), db0Cell);
    ASSERT_NE(dboCellGate(b), db0Cell);
    EXPECT_EQ(dbgCellPartSide(dboCellGate(a)), 3u);
    EXPECT_EQ(dbgCellPartSide(dboCellGate(b)), 3u);
    EXPECT_EQ(vrNumFreePads3, 0u);
}

TEST_F(ClockAssignment, PadAssignmentRunsToItsEndOnTheFixtureParts)
{
    for (const char *part : {"FNX6A10", "FNX7B08"}) {
        SCOPED_TRACE(part);
        loadPart(part);
        uint16_t ck = gate("ck", "CLOCK", {{"IC", 2}});
        uint32_t clk = net("clk");
        on(clk, ck, "IC");
        on(clk, gate("ff", "LOGIC", {{"QC", 1}}), "QC");
        // The pad assignment follows straight on vrBuildData(), without the group and pad count
        // steps of prepare().
        vrBuildData();
        // An end of the program arrives here as a TestExit exception. The flag turns true just
        // when reassignPins() returns normally.
        bool ended = false;
        try {
            reassignPins();
            ended = true;
        } catch (const TestExit &e) {
            ADD_FAILURE() << "the program ended: " << e.text;
        }
        EXPECT_TRUE(ended);
        EXPECT_EQ(dboCellGate(ck), cell("CLK0"));
        EXPECT_EQ(dbgGateFixed(ck), 1u);
        // The verifier's records are given up before the database is started afresh, and the
        // counters are cleared, so the second part begins with nothing left from the first.
        vrStopRecords();
        ASSERT_EQ(dbStart(), 0);
        vrResetCounters();
    }
}

TEST_F(ClockAssignment, UnknownFamiliesEndTheProgram)
{
    loadPart("FNX6A10");
    uint16_t ck = gate("ck", "CLOCK", {{"IC", 2}});
    vrBuildData();
    // Set after vrBuildData(), so the data is built under a known family and the unknown one is
    // first met by the two calls below.
    dbsPartFamilyType(dbPart, 9);
    EXPECT_UT_EXIT(assignClockCells(), "assignClockCells: Unknown part family type");
    EXPECT_UT_EXIT(canGateBeAssignedToCell(cell("CLK0"), ck), "canGateBeAssignedToCell: Unknown part family type");
}

TEST_F(ClockAssignment, FamilyThreeTakesTheAutoNetworksOfItsTechnologyFile)
{
    ASSERT_EQ(teReadTechFile(fennicPath(FENNIC_TEST_DATA, "/vr/FNX3B12.tec")), TE_READ_OK) << testLastMessage();
    ASSERT_EQ(vrFamilyType(), 3u);
    mcells_.clear();
    mports_.clear();
    uint16_t ck[3] = {cell("CK1"), cell("CK2"), cell("CK3")};
    const uint32_t sides[3] = {3, 3, 4};
    const bool buffered[3] = {true, true, false};
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(dbgCellPartSide(ck[i]), sides[i]) << i;
        uint32_t cnd = dbfCellCNDesc(ck[i]);
        ASSERT_NE(cnd, db0CNDesc) << i;
        EXPECT_EQ(dbgCNDescAutoAssigned(cnd), 1u) << i;
        // A network with a wire is buffered, one without is dedicated: CK1 and CK2 have a wire,
        // CK3 has none.
        EXPECT_EQ(dbfCNDescHSCKWire(cnd) != db0Wire, buffered[i]) << i;
    }
    uint16_t pads[3];
    for (int i = 0; i < 3; i++) {
        std::string name = "pad" + std::to_string(i);
        pads[i] = gate(name.c_str(), "CLOCK", {{"IC", 2}});
        uint32_t n = net((name + "_clk").c_str());
        on(n, pads[i], "IC");
        on(n, gate((name + "_ff").c_str(), "LOGIC", {{"QC", 1}}), "QC");
    }
    prepare();
    assignClockCells();
    /* the groups in reverse gate order: the first pad takes the dedicated network of CK3, the next ones the
       buffered networks in slot order, which they take for themselves */
    EXPECT_EQ(dboCellGate(pads[2]), ck[2]);
    EXPECT_EQ(dboCellGate(pads[1]), ck[0]);
    EXPECT_EQ(dboCellGate(pads[0]), ck[1]);
    EXPECT_EQ(vrgCNDescUsed(dbfCellCNDesc(ck[0])), 1u);
    EXPECT_EQ(vrgCNDescUsed(dbfCellCNDesc(ck[1])), 1u);
    // CK3 holds a pad, yet its network is not marked used. For a dedicated network the gate on the
    // pad cell shows that it is taken, not this mark.
    EXPECT_EQ(vrgCNDescUsed(dbfCellCNDesc(ck[2])), 0u);
    EXPECT_EQ(vrNumFatal, 0u);
}
