/*
** multiplexer_realisation_test.cpp -- a small gate moved into the logic
** cell's multiplexer: its truth table and the joins that reproduce it.
*/
#include "pkfixture.h"

TEST_F(PkTest, AnAndOnA1AndA3IsRealisedInTheMultiplexer)
{
    PkDesign d;
    d.input("pa", "a").input("pb", "b");
    d.andGate("g", "x", {{"A1", "a"}, {"A3", "b"}});
    d.output("px", "x");
    load(d);
    pkInit();
    pkLogicConfigs();
    pkDriverSlots();
    uint16_t g = gate("g");
    uint16_t rows[8];
    uint32_t variables[3];
    ASSERT_EQ(pkTruthTable(g, 1, rows, variables), 2);
    EXPECT_EQ(std::vector<uint16_t>(rows, rows + 8), (std::vector<uint16_t>{0, 0, 0, 1, 0, 0, 0, 1}));
    EXPECT_EQ(std::set<uint32_t>(variables, variables + 2), (std::set<uint32_t>{term(g, "A1"), term(g, "A3")}));
    pkMapMuxGate(g, cell("L1"));
    EXPECT_EQ(joins(variables[0]), "L1.F1");
    EXPECT_EQ(joins(variables[1]), "L1.A1");
    EXPECT_EQ(joins(term(g, "AZ")), "L1.OZ");
    /* B, C and D give 0; the E pair stays at its tie-offs and gives 1 */
    EXPECT_EQ(joins(term(g, "GND")), "L1.D1 L1.C1 L1.B1");
    EXPECT_EQ(joins(term(g, "VCC")), "L1.D2 L1.C2 L1.B2");
    EXPECT_EQ(dbfPortTPM(dbqCellMportPort(cell("L1"), pkLogicMport(PK_E1))), db0TPM);
    EXPECT_EQ(dbfPortTPM(dbqCellMportPort(cell("L1"), pkLogicMport(PK_E2))), db0TPM);
}

TEST_F(PkTest, ThreeInputGatesTieTheirThirdVariableOrTheConstants)
{
    struct Case {
        const char *what;
        std::vector<std::pair<std::string, std::string>> inputs;
    };
    const Case cases[] = {
        {"a b e'", {{"A1", "a"}, {"A3", "b"}}},
        {"a b' e'", {{"A1", "a"}, {"A2", "b"}}},
        {"a' b' e'", {{"A2", "a"}, {"A6", "b"}}},
        {"a e'", {{"A5", "a"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        PkDesign d;
        d.input("pa", "a").input("pb", "b").input("pd", "d");
        /* a one-input AND on d drives the gate, so that the gate seeds a group on the multiplexer */
        d.andGate("gd", "e", {{"A1", "d"}});
        d.gate("g", "AND6I3").net("x", {{"g", "AZ"}}).net("e", {{"g", "A4"}});
        for (const auto &i : c.inputs) d.net(i.second, {{"g", i.first}});
        d.output("px", "x");
        load(d);
        expectSameFunction();
        EXPECT_EQ(pkGateCell(gate("g")), pkGateCell(gate("gd")));
        EXPECT_EQ(joins(term(gate("g"), "A4")), "L1.NS");
        EXPECT_EQ(joins(term(gate("g"), "AZ")), "L1.OZ");
        dbStop();
        ASSERT_EQ(dbStart(), 0);
    }
}
