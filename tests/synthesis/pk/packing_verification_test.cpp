/*
** packing_verification_test.cpp -- pkVerify over the joins of a placed
** design: a sound packing passes, each broken join ends the program with
** its text.
*/
#include "pkfixture.h"

#include "db/dbquery.h"

namespace {

/* The multiplexer gate gm fed through NS by its partner gp, placed by the
   run's steps with the tables kept. */
void placeWithTables(void)
{
    PkDesign d;
    d.input("pa", "a").input("pr", "r").input("pb", "b");
    d.andGate("gp", "p", {{"A1", "a"}});
    d.andGate("gm", "m", {{"A1", "p"}, {"A3", "r"}});
    d.andGate("go", "o", {{"A1", "b"}});
    d.output("pm", "m").output("po", "o");
    PkTest::load(d);
    pkMergeDualGates();
    pkInit();
    pkLogicConfigs();
    pkDriverSlots();
    pkGroupGates();
    pkPlaceGroups();
    pkPlacePads();
}

} // namespace

TEST_F(PkTest, VerificationPassesASoundPackingAndNamesEachBrokenJoin)
{
    struct Case {
        const char *what;
        std::function<void(void)> breakIt;
        const char *text; /* "" passes */
    };
    auto gmTerm = [] { return term(gate("gm"), "A1"); };
    auto gpOut = [] { return term(gate("gp"), "AZ"); };
    const Case cases[] = {
        {"sound", [] {}, ""},
        {"a port whose first join is another term",
         [&] { dbBuildTPM(term(gate("gm"), "A3"), pkTermPort(gmTerm())); },
         "pkVerify: mismatch gm A1 / L1 NS"},
        {"NS without its FZ join", [&] { pkDropTermJoins(gpOut()); }, "pkVerify: undriven h-port gm A1 / L1 NS"},
        {"the FZ join of another group", [&] { pkGates[gate("gp")].Group = pkGates[gate("go")].Group; },
         "pkVerify: block h-port gm A1 / L1 NS"},
        {"the FZ join on another net", [&] { dbsTermoNet(gpOut(), dbqNetName("o")); },
         "pkVerify: net h-port gm A1 / L1 NS"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        placeWithTables();
        ASSERT_EQ(joins(gmTerm()), "L1.NS");
        c.breakIt();
        if (std::string(c.text).empty()) EXPECT_EQ(pkVerify(), 0);
        else EXPECT_UT_EXIT(pkVerify(), c.text);
        pkFreeTables();
        dbStop();
        ASSERT_EQ(dbStart(), 0);
    }
}
