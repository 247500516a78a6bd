/*
** mapping_steps_test.cpp -- the steps that prepare the netlist before the
** cover search: stripping, constants, buffers, merging, roots, loops, the
** bogus don't-touch buffers and the automatic pads.
*/
#include "wtmapfixture.h"

using WtSteps = WtMapping;

TEST_F(WtSteps, AnUnobservedConeIsStripped)
{
    wtSym *a = input("a"), *b = input("b"), *c = input("c");
    gate("g1", wtAndOps(wtBuildOp(a, 0), wtBuildOp(b, 0)));
    gate("g2", wtXorOps(lit("g1"), wtBuildOp(c, 0)));
    gate("g3", wtAndOps(wtBuildOp(a, 0), wtBuildOp(c, 1)));
    // Only g3 reaches a pad. Nothing reads g2, and g1 is read by g2 alone, so removing g2 leaves
    // g1 without a load and both have to go.
    output(wtFindSym("g3"));
    setDebug(WT_DEBUG_FRAGS);
    EXPECT_EQ(mapAndCompare(1), 48);
    EXPECT_EQ(gateOf("g1"), nullptr);
    EXPECT_EQ(gateOf("g2"), nullptr);
    ASSERT_NE(gateOf("g3"), nullptr);
    EXPECT_TRUE(gateOf("g3")->Root);
    std::string log = testReadCrLfText("rorer.log");
    EXPECT_NE(log.find("Stripping gate g1"), std::string::npos);
    EXPECT_NE(log.find("Stripping gate g2"), std::string::npos);
}

TEST_F(WtSteps, AConstantOneSymbolHandsItsPortsToVcc)
{
    wtSym *a = input("a"), *b = input("b");
    // a OR NOT a is 1 for either value of a, so the constant has to be found by simplification; no
    // supply symbol appears in the equation.
    gate("one", wtOrOps(wtBuildOp(a, 0), wtBuildOp(a, 1)));
    gate("g", wtAndOps(lit("one"), wtBuildOp(b, 0)));
    wtFrag *pad = output(wtFindSym("one"));
    wtFrag *gPad = output(wtFindSym("g"));
    EXPECT_EQ(mapAndCompare(2), 48);
    wtSym *one = wtFindSym("one");
    EXPECT_TRUE(one->TiedVcc);
    // The ports move to VCC, the pad's A2 among them, so the symbol is left with an empty port
    // list.
    EXPECT_EQ(one->fFPort, nullptr);
    EXPECT_EQ(wtFindFragPort(pad, WT_BI_A2)->oSym, SymVcc);
    /* the reader of the constant was simplified to a buffer of b and ripped */
    EXPECT_EQ(gateOf("g"), nullptr);
    EXPECT_EQ(wtFindFragPort(gPad, WT_BI_A2)->oSym, b);
}

TEST_F(WtSteps, BuffersBetweenMultiLoadSymbolsAndInvertersStay)
{
    wtSym *a = input("a"), *c = input("c");
    gate("buf", wtAndOps(wtBuildOp(a, 0), wtBuildOp(SymVcc, 0)));     /* a buffer of a */
    gate("inv", wtBuildOp(c, 1));                                      /* an inverter of c */
    // c itself has several loads, but z is the only reader of single. A buffer is kept only when
    // the symbols on both its sides have more than one load, so this one is removed and z reads c
    // directly.
    gate("single", wtAndOps(wtBuildOp(c, 0), wtBuildOp(SymVcc, 0)));  /* a buffer with one load */
    gate("x", wtAndOps(lit("buf"), wtBuildOp(c, 0)));
    gate("y", wtXorOps(lit("buf"), lit("inv")));
    gate("z", wtAndOps(wtBuildOp(a, 0), lit("single")));
    for (const char *n : {"x", "y", "z", "a"})
        output(wtFindSym(n));
    EXPECT_EQ(mapAndCompare(3), 48);
    EXPECT_NE(gateOf("buf"), nullptr); /* a and buf both have two loads */
    EXPECT_NE(gateOf("inv"), nullptr);
    EXPECT_EQ(gateOf("single"), nullptr);
}

TEST_F(WtSteps, OvernightMergesChainsUpToSevenLiterals)
{
    const char *names[] = {"a", "b", "c", "d", "e", "f", "h"};
    for (const char *n : names)
        input(n);
    gate("g1", wtAndOps(lit("a"), lit("b")));
    gate("g2", op(WT_OP_AND, {lit("g1"), lit("c"), lit("d")}));
    gate("g3", wtAndOps(lit("g2"), lit("e")));
    gate("g4", op(WT_OP_AND, {lit("g3"), lit("f"), lit("h")}));
    output(wtFindSym("g4"));

    // Each merge replaces the literal naming the absorbed gate with that gate's own literals. g4
    // starts with 3; taking in g3 gives 3 - 1 + 2 = 4, and g2 then gives 4 - 1 + 3 = 6. The 8 in
    // the comment below is the plain sum 6 + 2 for g1, before the replaced literal is taken off.
    setMode("overnight");
    EXPECT_EQ(mapAndCompare(4), 48);
    /* g3 and then g2 go into g4 (6 literals); g1 would make 8 */
    EXPECT_EQ(gateOf("g2"), nullptr);
    EXPECT_EQ(gateOf("g3"), nullptr);
    ASSERT_NE(gateOf("g1"), nullptr);
    ASSERT_NE(gateOf("g4"), nullptr);
    EXPECT_EQ(gateOf("g4")->Equ->LitCount, 6);
}

TEST_F(WtSteps, WithoutOvernightNoGateIsMerged)
{
    buildAndChain();
    EXPECT_EQ(mapAndCompare(5), 48);
    // A cluster may still absorb g1 into the cover of g2 during the search. That affects the cover
    // alone, so both gates must still exist here.
    EXPECT_NE(gateOf("g1"), nullptr);
    EXPECT_NE(gateOf("g2"), nullptr);
}

TEST_F(WtSteps, ALoopGateIsMarkedAndItsPhaseFixed)
{
    input("a");
    input("b");
    // g1 refers to g2 before g2 has an equation, and g2 reads g1 in turn, which closes the loop.
    gate("g1", wtAndOps(lit("a"), lit("g2")));
    gate("g2", wtOrOps(lit("b"), lit("g1")));
    output(wtFindSym("g1"));
    EXPECT_TRUE(wtTechMap());
    wtGate *g1 = gateOf("g1");
    ASSERT_NE(g1, nullptr);
    // Marking one gate is enough to break the cycle, so g2 must stay unmarked and still be covered
    // in the normal way.
    EXPECT_TRUE(g1->Loop);
    EXPECT_TRUE(g1->PhaseFixed);
    EXPECT_FALSE(gateOf("g2")->Loop);
    EXPECT_TRUE(gateOf("g2")->Covered);
}

TEST_F(WtSteps, BogusDontTouchBuffersOntoSelectsAreRipped)
{
    wtSym *p = input("p");
    for (const char *n : {"b1", "c1", "d1", "e1"})
        input(n);
    /* a don't-touch AND that only buffers p onto the O fragment's OS */
    wtBuildFragA(p, SymGnd, SymVcc, SymGnd, SymVcc, SymGnd, sym("sel"), 1, 4);
    /* one that buffers p onto a data input stays */
    wtBuildFragA(p, SymGnd, SymVcc, SymGnd, SymVcc, SymGnd, sym("dat"), 1, 4);
    wtBuildFragO(lit("b1")->Sym, SymGnd, lit("c1")->Sym, SymGnd, lit("dat")->Sym, SymGnd,
                 lit("e1")->Sym, SymGnd, p, sym("sel"), sym("nz"), sym("oz"), 1, 4);
    output(wtFindSym("oz"));
    setDebug(WT_DEBUG_FRAGS);
    EXPECT_EQ(mapAndCompare(6), 48);
    std::string log = testReadCrLfText("rorer.log");
    EXPECT_NE(log.find("Ripping bogus don't-touch and sel"), std::string::npos);
    EXPECT_EQ(log.find("Ripping bogus don't-touch and dat"), std::string::npos);
    EXPECT_EQ(wtFindSym("sel")->fFPort, nullptr);
    EXPECT_NE(gateOf("dat"), nullptr);
}

TEST_F(WtSteps, AutomaticPadsJoinPrimaryInputsAndOutputs)
{
    wtSym *a = sym("a"), *b = sym("b");
    wtSetPrimaryIn(a);
    wtSetPrimaryIn(b);
    wtFixSym(b, "IO7");
    gate("f", wtXorOps(wtBuildOp(a, 0), wtBuildOp(b, 0)));
    wtSetPrimaryOut(wtFindSym("f"));
    EXPECT_EQ(mapAndCompare(7), 48);
    wtSym *ain = wtFindSym("a-BIP_IN"), *fout = wtFindSym("f-BIP_OUT");
    ASSERT_NE(ain, nullptr);
    ASSERT_NE(fout, nullptr);
    EXPECT_EQ(cellsOfType(WT_CELL_BIPAD), 3u);
    EXPECT_EQ(wtCellUtilization(WT_UTIL_BIPADS), 3);
    /* the output pad's pin is f, its A2 the derived symbol that the logic drives */
    wtFrag *outPad = nullptr;
    // Searches the ports of f for the pad's pin, since f can have ports on other fragments too.
    for (wtFPort *port = wtFindSym("f")->fFPort; port; port = port->nSymFPort)
        if (port->Type == WT_BI_P)
            outPad = port->oFrag;
    ASSERT_NE(outPad, nullptr);
    EXPECT_EQ(wtFindFragPort(outPad, WT_BI_A2)->oSym, fout);
    EXPECT_NE(fout->DriverCover, nullptr);
    /* b's pad keeps its fixed placement */
    wtFrag *bPad = wtFindFragPort(wtFindSym("b")->fFPort->oFrag, WT_BI_P)->oFrag;
    // The placement was given as IO7 and is stored without the IO prefix.
    EXPECT_STREQ(wtFragPlacement(bPad), "7");

    wtSym *both = sym("both");
    wtSetPrimaryIn(both);
    wtSetPrimaryOut(both);
    wtFixSym(both, "12");
    setDebug(0);
    std::vector<std::string> texts;
    // The message callback cannot capture, so it reaches the local vector through this static
    // pointer, which is set again on each run of the test.
    static std::vector<std::string> *seen;
    seen = &texts;
    wtSetMessageCallback([](const char *t) { seen->push_back(t); });
    // A symbol that is both input and output cannot pass its fixed placement to an automatic pad,
    // so the call exits with an error and UT_PROTECT returns false.
    EXPECT_FALSE(UT_PROTECT([] { wtBuildAutoPads(); }));
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(), "Symbol both is both a primary-in and a primary-out and has fixed placement: "
                            "Use wtBuildBiCell to assign fixed placement to a Bidir cell");
}

TEST_F(WtSteps, CheckFragsFindsAFragmentWhoseGateIsGone)
{
    wtFrag *frag = wtBuildFragA(sym("a"), sym("b"), SymVcc, SymGnd, SymVcc, SymGnd, sym("z"), 0, 65535);
    EXPECT_UT_EXIT(checkFrags(), "checkFrags: Frag gate does not exists");
    wtGate *g = wtCreateGate();
    // The gate is attached by hand because no mapping has run. With a live gate the plain call
    // below has to return normally, which separates the two failures: a null gate before it and a
    // released one after it.
    frag->Equ->Gate = g;
    checkFrags();
    // The fragment still points to the gate after this release, and the check has to recognise the
    // gate as deleted through that pointer.
    wtReleaseGate(g);
    EXPECT_UT_EXIT(checkFrags(), "checkFrags: Frag gate has been deleted");
}
