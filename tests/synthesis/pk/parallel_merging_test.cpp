/*
** parallel_merging_test.cpp -- two gates driving one net: identical
** half-cell gates merged onto a new gate type, other pairs fatal.
*/
#include "pkfixture.h"

TEST_F(PkTest, IdenticalParallelGatesAreMerged)
{
    PkDesign d;
    d.input("pa", "a").input("pb", "b");
    d.andGate("g0", "x", {{"A1", "a"}, {"A3", "b"}});
    d.andGate("g1", "x", {{"A1", "a"}, {"A3", "b"}});
    d.andGate("h0", "y", {{"A1", "b"}});
    d.andGate("h1", "y", {{"A1", "b"}});
    d.output("px", "x").output("py", "y");
    load(d);
    pkMergeDualGates();
    /* one gate of each pair stays, on a new type numbered per run */
    uint16_t kept[2], removed[2];
    const char *names[2][2] = {{"g0", "g1"}, {"h0", "h1"}};
    for (int k = 0; k < 2; k++) {
        uint16_t a = gate(names[k][0]), b = gate(names[k][1]);
        EXPECT_EQ(dbgGateDontTouch(a), 1);
        EXPECT_EQ(dbgGateDontTouch(b), 1);
        EXPECT_NE(dbgGateUsed(a), dbgGateUsed(b));
        kept[k] = dbgGateUsed(a) ? a : b;
        removed[k] = dbgGateUsed(a) ? b : a;
    }
    EXPECT_EQ(text(dbgMgateNameSym(dboMgateGate(kept[0]))), "AND6I30");
    EXPECT_EQ(text(dbgMgateNameSym(dboMgateGate(kept[1]))), "AND6I31");
    EXPECT_EQ(text(dbgMgateNameSym(dboMgateGate(removed[0]))), "AND6I3");
    /* the kept gate's terminals suggest the mirrored ports after their own */
    std::vector<std::string> ports;
    uint32_t a1 = term(kept[0], "A1");
    for (uint16_t s = dbfMtermSugg(dboMtermTerm(a1)); s != db0Sugg; s = dbnMtermSugg(s))
        ports.push_back(text(dbgMportNameSym(dboMportSugg(s))));
    EXPECT_EQ(ports, (std::vector<std::string>{"A1", "F1"}));
    EXPECT_EQ(dboUNetMterm(dboMtermTerm(term(kept[0], "VCC"))), dbgDesignNetVcc(dbDesign));
    /* the removed gate's terms leave the nets but keep their net */
    uint32_t x = dbqNetName("x");
    for (uint32_t t = dbfNetTerm(x); t != db0Term; t = dbnNetTerm(t)) EXPECT_NE(dboGateTerm(t), removed[0]);
    EXPECT_EQ(dboNetTerm(term(removed[0], "AZ")), x);
}

TEST_F(PkTest, MergedGatesPackAndComputeAsBefore)
{
    PkDesign d;
    d.input("pa", "a").input("pb", "b");
    d.andGate("g0", "x", {{"A1", "a"}, {"A3", "b"}});
    d.andGate("g1", "x", {{"A1", "a"}, {"A3", "b"}});
    d.output("px", "x");
    load(d);
    expectSameFunction();
    uint16_t kept = dbgGateUsed(gate("g0")) ? gate("g0") : gate("g1");
    EXPECT_EQ(joins(term(kept, "AZ")), "L1.FZ L1.AZ");
    EXPECT_EQ(joins(term(kept, "A1")), "L1.F1 L1.A1");
}

TEST_F(PkTest, GatesThatCannotBeParalleledEndTheProgram)
{
    struct Case {
        const char *what;
        const char *second; /* master of the second gate */
    };
    for (const Case &c : {Case{"different gate types", "LOGICO"}, Case{"gates on multiplexer ports", "LOGICO"}}) {
        SCOPED_TRACE(c.what);
        PkDesign d;
        d.input("pa", "a");
        if (std::string(c.what) == "different gate types") d.andGate("g0", "x", {{"A1", "a"}});
        else d.gate("g0", "LOGICO").net("x", {{"g0", "OZ"}}).net("a", {{"g0", "B1"}});
        d.gate("g1", c.second).net("x", {{"g1", "OZ"}}).net("a", {{"g1", "B1"}});
        d.output("px", "x");
        load(d);
        /* the net's terms read latest first: g1 is the first output */
        EXPECT_UT_EXIT(pkMergeDualGates(), "Fatal Error: Gates .g1 and .g0 illegally paralleled");
        dbStop();
        ASSERT_EQ(dbStart(), 0);
    }
}

TEST_F(PkTest, ANetWithThreeLogicOutputsOrAPadOutputIsLeftAlone)
{
    PkDesign d;
    d.input("pa", "a").input("pb", "b");
    d.andGate("g0", "x", {{"A1", "a"}});
    d.andGate("g1", "x", {{"A1", "a"}});
    d.andGate("g2", "x", {{"A1", "a"}});
    d.andGate("g3", "b", {{"A1", "a"}}); /* with the pad pb on b */
    d.output("px", "x");
    load(d);
    pkMergeDualGates();
    for (const char *g : {"g0", "g1", "g2", "g3"}) {
        EXPECT_EQ(dbgGateUsed(gate(g)), 1) << g;
        EXPECT_EQ(dbgGateDontTouch(gate(g)), 0) << g;
    }
}
