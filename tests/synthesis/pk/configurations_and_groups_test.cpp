/*
** configurations_and_groups_test.cpp -- the configuration codes of the
** logic cell, the candidates of loaded gates, and which groups share a
** cell when placed.
*/
#include "pkfixture.h"

// Calls pkConfigCode directly on hand-filled arrays, so no design is loaded and a wrong code or
// mask points at that function alone.
TEST_F(PkTest, ConfigurationCodesFollowTheFragmentsUsed)
{
    struct Case {
        const char *what;
        uint8_t a, f, m;
        bool az, fz, nz, oz, qz;
        uint8_t code, mask;
    };
    // The tied A input has state 15 where the AND has 2, yet both must give 0xF2. The two
    // flip-flop rows differ only in m, 1 against 0, and that alone turns 0x95 into 0xAF.
    const Case cases[] = {
        {"an AND on the A fragment", 2, 0, 0, true, false, false, false, false, 0xF2, 1},
        {"an AND on the F fragment", 0, 2, 0, false, true, false, false, false, 0xF8, 2},
        {"an A input tied against its tie-off", 15, 0, 0, true, false, false, false, false, 0xF2, 1},
        {"an O gate with one A and one F select", 1, 1, 2, false, false, false, true, false, 0xE5, 8},
        {"an N gate with one F select", 0, 1, 2, false, false, true, false, false, 0xE4, 4},
        {"a flip-flop on one multiplexer input", 0, 0, 1, false, false, false, false, true, 0x95, 16},
        {"a flip-flop with its multiplexer unused", 0, 0, 0, false, false, false, false, true, 0xAF, 16},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Entries not listed are zero: states past the third and the sixth output. The expected
        // mask has the bit of the output's position, so oz at index 3 gives 1 << 3 = 8 and qz at
        // index 4 gives 16.
        uint8_t states[13] = {c.a, c.f, c.m}, outputs[6] = {c.az, c.fz, c.nz, c.oz, c.qz};
        uint8_t code = 0, mask = 0;
        pkConfigCode(states, outputs, &code, &mask);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(mask, c.mask);
    }
}

// Stops after pkInit and pkLogicConfigs, so the candidate table is read before any grouping or
// placing.
TEST_F(PkTest, LoadedGatesGetTheirCandidates)
{
    PkDesign d;
    d.input("pa", "a").input("pb", "b");
    d.andGate("g2", "x", {{"A1", "a"}, {"A3", "b"}});        /* two inputs: the multiplexer too */
    d.andGate("g1", "y", {{"A1", "a"}});                     /* one input: the two halves */
    d.andGate("gt", "z", {{"A1", "a"}, {"A3", "b"}, {"A2", "VCC"}}); /* A2 against its tie-off */
    d.output("px", "x").output("py", "y").output("pz", "z");
    load(d);
    pkInit();
    pkLogicConfigs();
    auto candidates = [](uint16_t g) {
        std::vector<std::vector<int>> out;
        for (int k = 0; k < pkGates[g].NumConfigs; k++) {
            // The table keeps three slots for each gate, with gate g's starting at 3 * g.
            // NumConfigs tells how many are filled, so a count above three would read into the
            // next gate's slots.
            const pkConfigEntry &e = pkConfigs[3 * g + k];
            out.push_back({e.Config, e.Outputs, e.Kind});
        }
        return out;
    };
    using V = std::vector<std::vector<int>>;
    EXPECT_EQ(candidates(gate("g2")), (V{{0xF2, 1, 0}, {0xF8, 2, 1}, {0xE5, 8, 4}}));
    // Flags is 8 for the gate that has the multiplexer candidate and 0 for the two that have only
    // the halves.
    EXPECT_EQ(pkGates[gate("g2")].Flags, 8);
    EXPECT_EQ(candidates(gate("g1")), (V{{0xF2, 1, 0}, {0xF8, 2, 1}}));
    EXPECT_EQ(pkGates[gate("g1")].Flags, 0);
    // Same signal inputs as g2, but A2 on VCC costs gt the multiplexer candidate 0xE5.
    EXPECT_EQ(candidates(gate("gt")), (V{{0xF2, 1, 0}, {0xF8, 2, 1}}));
    EXPECT_EQ(pkGates[gate("gt")].Flags, 0);
    EXPECT_EQ(pkGates[gate("pa")].NumConfigs, 0);
}

TEST_F(PkTest, TwoOneHalfGroupsShareACell)
{
    PkDesign d;
    d.input("pa", "a").input("pb", "b");
    d.andGate("g1", "x", {{"A1", "a"}});
    d.andGate("g2", "y", {{"A1", "b"}});
    d.output("px", "x").output("py", "y");
    load(d);
    // The joins checked below exist only once this call has packed the design.
    expectSameFunction();
    /* the first opens L1 on its A half, the second moves to the F half */
    EXPECT_EQ(joins(term(gate("g1"), "AZ")), "L1.AZ");
    EXPECT_EQ(joins(term(gate("g1"), "A1")), "L1.A1");
    EXPECT_EQ(joins(term(gate("g2"), "AZ")), "L1.FZ");
    EXPECT_EQ(joins(term(gate("g2"), "A1")), "L1.F1");
    EXPECT_EQ(joins(term(gate("g2"), "A2")), "L1.F2");
    EXPECT_EQ(pkCountUsedLogicCells(), 1);
}

/* n O gates, each needing a whole cell. */
static PkDesign pkWholeCellGates(int n)
{
    PkDesign d;
    d.input("pa", "a").input("pb", "b").input("pc", "c");
    for (int k = 0; k < n; k++) {
        std::string g = "o" + std::to_string(k);
        d.gate(g, "LOGICO");
        // Every gate hangs on the same three input nets, each taking two of its inputs, so all six
        // of A1 to F1 are in use and no half is left for another group.
        d.net("a", {{g, "A1"}, {g, "B1"}}).net("b", {{g, "F1"}, {g, "C1"}}).net("c", {{g, "D1"}, {g, "E1"}});
        d.net("z" + std::to_string(k), {{g, "OZ"}});
    }
    return d;
}

TEST_F(PkTest, AsManyWholeCellGroupsAsCellsFitOneMoreFails)
{
    load(pkWholeCellGates(16));
    ASSERT_TRUE(pkMain()) << lastError();
    // Gates are numbered from o0, so o15 is the sixteenth and must land in the last cell.
    EXPECT_EQ(cellName(pkGateCell(gate("o15"))), "L16");
    EXPECT_EQ(pkCountUsedLogicCells(), 16);
    // The database is restarted because the first design is now packed and its gates would
    // otherwise remain beside the 17 new ones.
    dbStop();
    ASSERT_EQ(dbStart(), 0);
    load(pkWholeCellGates(17));
    EXPECT_FALSE(pkMain());
    EXPECT_EQ(lastError(), "PK0000: Cannot pack - too many logic cells");
    EXPECT_EQ(countJoins(), 0u);
}

TEST_F(PkTest, AFixedFlipFlopTakesItsCellAndTheCursorPassesOverIt)
{
    PkDesign d;
    d.input("pa", "a").input("pb", "b");
    d.gate("f1", "LOGICQ", "L1");
    d.net("a", {{"f1", "QD"}}).net("b", {{"f1", "QC"}}).net("q", {{"f1", "QZ"}});
    d.net("VCC", {{"f1", "VCC"}}).net("GND", {{"f1", "GND"}, {"f1", "QS"}, {"f1", "QR"}});
    d.andGate("g1", "x", {{"A1", "q"}, {"A3", "b"}});
    d.output("px", "x");
    load(d);
    // Checked before packing: without the fixed cell already set, f1 could reach L1 simply by
    // being placed first, and the test would prove nothing.
    ASSERT_EQ(cellName(dboCellGate(gate("f1"))), "L1");
    expectSameFunction();
    EXPECT_EQ(cellName(pkGateCell(gate("f1"))), "L1");
    EXPECT_EQ(cellName(pkGateCell(gate("g1"))), "L2");
}

/* Flip-flops fed by a one-input AND (its output routed into the
   flip-flop through the data pairs) and by a two-input AND (realised in
   the flip-flop cell's multiplexer). */
static PkDesign pkFlipFlopPartners(void)
{
    PkDesign d;
    d.input("pa", "a").input("pb", "b").input("pc", "c");
    d.gate("pclk", "CKTPAD").net("clk", {{"pclk", "Q2"}});
    d.andGate("g1", "x", {{"A1", "a"}});
    d.andGate("g2", "y", {{"A1", "b"}, {"A4", "c"}});
    for (const char *f : {"f1", "f2"}) {
        d.gate(f, "LOGICQ");
        d.net("clk", {{f, "QC"}}).net(std::string("q") + f, {{f, "QZ"}});
        d.net("VCC", {{f, "VCC"}}).net("GND", {{f, "GND"}, {f, "QS"}, {f, "QR"}});
    }
    // These two nets make the pairs: g1 drives f1 and g2 drives f2.
    d.net("x", {{"f1", "QD"}}).net("y", {{"f2", "QD"}});
    d.output("p1", "qf1").output("p2", "qf2");
    return d;
}

TEST_F(PkTest, FlipFlopsTakeTheirDataDriverIntoTheirCell)
{
    load(pkFlipFlopPartners());
    expectSameFunction();
    EXPECT_EQ(pkGateCell(gate("g1")), pkGateCell(gate("f1")));
    EXPECT_EQ(pkGateCell(gate("g2")), pkGateCell(gate("f2")));
    // The cell is looked up, not written as L1, since the test is about sharing a cell and not
    // about which one is taken.
    std::string c1 = cellName(pkGateCell(gate("f1")));
    /* the F output reaches the flip-flop: B and D give 0 */
    EXPECT_EQ(joins(term(gate("g1"), "AZ")), c1 + ".FZ");
    EXPECT_EQ(joins(term(gate("g1"), "GND")), c1 + ".D1 " + c1 + ".B1");
    EXPECT_EQ(joins(term(gate("f1"), "QD")), c1 + ".QD");
    EXPECT_EQ(joins(term(gate("g2"), "AZ")), cellName(pkGateCell(gate("f2"))) + ".OZ");
}

TEST_F(PkTest, ARoutedGroupWithoutAVccTermFailsAndUnpacks)
{
    load(pkFlipFlopPartners());
    uint16_t g1 = gate("g1");
    // Takes g1's terms off the VCC net and leaves its GND terms alone, so the missing VCC is the
    // only cause of the failure. The walk follows the gate's own term list, while the change is to
    // the net of each term's master term.
    for (uint32_t t = dbfGateTerm(g1); t != db0Term; t = dbnGateTerm(t))
        if (dboUNetMterm(dboMtermTerm(t)) == dbgDesignNetVcc(dbDesign)) dbsMtermoUNet(dboMtermTerm(t), db0Net);
    EXPECT_FALSE(pkMain());
    EXPECT_EQ(lastError(), "pkRoutePorts: gate g1 has no VCC or GND term");
    EXPECT_EQ(countJoins(), 0u);
    // A successful run leaves version 9400, so 0 shows that the failed one did not mark the design
    // as packed.
    EXPECT_EQ(version(), 0);
}
