/*
** building_interface_test.cpp -- starting and ending the library, and
** building symbols, operators, equations, fragments and pads.
*/
#include <functional>

#include "wtfixture.h"
#include "wt/wtsteps.h"

// Checks the library's start and end calls and its builders for symbols, operators, equations,
// fragments, pads and cells, mostly by walking the linked lists those calls leave behind. Calls
// that must fail run through fatalOf, which catches the unwind and returns the message the
// callback recorded in fatalTexts. Messages and traces are also counted in rorer.log by logLines,
// so several checks depend on what earlier calls in the same test have already written there.
// Tests that set wtDebugFlags change what later calls in the same body log or check.
static std::vector<std::string> fatalTexts;
static void recordFatal(const char *text) { fatalTexts.push_back(text); }

/* Runs the statement expecting wtFatal; yields the library's message. */
static std::string fatalOf(const std::function<void()> &body)
{
    // Emptied for each call, so a text left by an earlier fatal cannot be taken for this one's.
    fatalTexts.clear();
    wtSetMessageCallback(recordFatal);
    // The outcome is kept rather than returned at once, so that the callback is removed on both
    // paths and later fatals are not recorded here.
    bool ok = UT_PROTECT([&] { body(); });
    wtSetMessageCallback(nullptr);
    if (ok)
        return "<no fatal>";
    // When several messages arrive the last one counts; "<no text>" tells an unwind without any
    // message from a body that simply finished.
    return fatalTexts.empty() ? "<no text>" : fatalTexts.back();
}

/* The number of lines of the library log holding the text. */
static int logLines(const std::string &text)
{
    std::string log = testReadCrLfText("rorer.log");
    int n = 0;
    // Each hit counts and the search resumes one character after it, so a text standing twice in
    // one line would add two.
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
        n++;
    return n;
}

TEST_F(WtChipDb, EmptyPartOrPackageNamesUnwindBeforeAnythingStarts)
{
    // Each refused wtInit is still followed by wtEnd. The names are checked in the order part,
    // package, vendor, and the heaps flag is still clear after the first two refusals.
    EXPECT_UT_ERROR(wtInit("", "CF84", "Halvorn", netlist), "WT0001: PartName should be specified.");
    wtEnd();
    EXPECT_UT_ERROR(wtInit("FNX7M04", "", "Halvorn", netlist),
                    "WT0002: PackageName should be specified.");
    wtEnd();
    EXPECT_FALSE(wtHeapsInitialised);
    EXPECT_EQ(fatalOf([&] { wtInit("FNX7M04", "CF84", "", netlist); }),
              "WT0003: VendorName should be specified.");
    wtEnd();
    EXPECT_EQ(logLines("WT0003: VendorName should be specified."), 1);

    /* a run after them starts and ends cleanly */
    ASSERT_EQ(wtInit("FNX7M04", "CF84", "Halvorn", netlist), 1);
    EXPECT_EQ(wtPartName, "FNX7M04");
    EXPECT_EQ(wtLogFileName, "rorer.log");
    wtEnd();
    // One line for each of the four wtEnd calls, three after refused starts and one after the good
    // run: a new wtInit does not empty the log.
    EXPECT_EQ(logLines("WT: Technology Mapper complete..."), 4);
}

// Building a name twice gives the same symbol; lookup is case-sensitive, so "A" is not found when
// only "a" exists.
TEST_F(WtLibrary, SymbolsAreFoundByNameAndTracedWhenAsked)
{
    wtSym *a = wtBuildSym("a");
    EXPECT_EQ(wtFindSym("a"), a);
    EXPECT_EQ(wtFindSym("A"), nullptr);
    // All ones is the DbNet value of a symbol that has no net yet.
    EXPECT_EQ(a->DbNet, 0xFFFFFFFFu);
    wtDebugFlags = WT_DEBUG_TRACE;
    // The first build of a ran with tracing off, so the single line counted next comes from this
    // call, although it only returns the existing symbol.
    EXPECT_EQ(wtBuildSym("a"), a);
    EXPECT_EQ(logLines("wtBuildSym: Creating symbol for a"), 1);
    wtSym *b = wtBuildSym("b");
    // The repeated build of a used up no Id; numbers are given out only when a symbol is really
    // made.
    EXPECT_EQ(b->Id, a->Id + 1);
    EXPECT_EQ(fatalOf([] { wtFixSym(nullptr, "12"); }),
              "wtFixSym:'Symbol' does not exist, Use wtBuildSym to build one");
    wtDebugFlags = 0;

    wtBuildSym("a-INT");
    wtBuildSym("a-INT0");
    // Derived names take the first free one: a-INT and a-INT0 are taken, which leaves a-INT1,
    // while b-INT is free and gets no number.
    EXPECT_STREQ(wtSymName(wtBuildDerivedSym(a, "-INT")), "a-INT1");
    EXPECT_STREQ(wtSymName(wtBuildDerivedSym(b, "-INT")), "b-INT");
}

// Operands are put at the head of the child list, so a AND b is held as b, then a. Expected texts
// elsewhere, such as "b*a", follow from this.
TEST_F(WtLibrary, OperatorsListTheirSecondOperandFirst)
{
    wtOp *a = lit("a"), *b = lit("b");
    wtOp *op = wtAndOps(a, b);
    EXPECT_EQ(op->Type, (uint32_t)WT_OP_AND);
    EXPECT_EQ(op->fChild, b);
    EXPECT_EQ(b->nSibling, a);
    // Negation flips the mark on the node itself and makes no new node, so whoever else holds the
    // operator sees it inverted too.
    EXPECT_EQ(wtNegateOp(op), op);
    EXPECT_TRUE(op->Invert);

    // The missing operand is tried in the second place for AND, the first for OR and both for XOR.
    for (auto &c : std::vector<std::pair<std::function<void()>, const char *>>{
             {[] { wtAndOps(lit("x"), nullptr); },
              "wtAndOps: One or both Operators don't exist. Build Ops using wtBuildOp"},
             {[] { wtOrOps(nullptr, lit("x")); },
              "wtOrOps: One or both Operators don't exist. Build Ops using wtBuildOp"},
             {[] { wtXorOps(nullptr, nullptr); },
              "wtXorOps: One or both Operators don't exist. Build Ops using wtBuildOp"},
             {[] { wtNegateOp(nullptr); }, "wtNegateOp: Operator doesn't exist. Build Op using wtBuildOp"},
             {[] { wtBuildEqu(nullptr, lit("x")); },
              "wtBuildEqu: Symbol does not exist. Use wtBuildSym to build one"},
             {[] { wtBuildEqu(sym("x"), nullptr); },
              "wtBuildEqu: Operator does not exist. Use wtBuildOp to build one"}}) {
        EXPECT_EQ(fatalOf(c.first), c.second);
        EXPECT_EQ(logLines(c.second), 2) << c.second; /* logged, then by the fatal message */
    }
}

TEST_F(WtLibrary, AnEquationListsEachSymbolOnceAndCountsItsNodes)
{
    // Seven nodes: one XOR, two ANDs and four leaves. The literal list has three entries, a, b and
    // VCC, since a is listed once for its two uses; LitCount is 2 because the constant is not
    // counted.
    wtOp *tree = wtXorOps(wtAndOps(lit("a"), lit("b", true)), wtAndOps(lit("a"), wtBuildOp(SymVcc, 0)));
    wtEqu *equ = wtBuildEqu(sym("f"), tree);
    EXPECT_EQ(equ->OpCount, 7);
    EXPECT_EQ(equ->LitCount, 2);
    int n = 0;
    for (wtLit *l = equ->fLit; l; l = l->nEquLit, n++) {
        EXPECT_EQ(l->oEqu, equ);
        // The marks on the symbols must be clear again, since a mark left over could hide a symbol
        // from the next walk that relies on it.
        EXPECT_FALSE(l->oSym->Mark);
        EXPECT_EQ(l->oSym->fLit, nullptr); /* symbols list their literals later */
    }
    EXPECT_EQ(n, 3);
    // wtBuildEqu leaves the equation unattached to its symbol; wtAddCirEqu below also puts it at
    // the head of the circuit's list.
    EXPECT_EQ(equ->oSym->fEqu, nullptr);

    wtEqu *inCircuit = wtAddCirEqu(sym("g"), wtAndOps(lit("a"), lit("b")));
    EXPECT_EQ(TheCir->fEqu, inCircuit);
    EXPECT_EQ(cubes(inCircuit), "b*a");
}

TEST_F(WtLibrary, LargeEquationsAreSplitIntoIntermediateSymbols)
{
    // Made up front so that the Ids rise from a to e; the order of literals in the expected cubes
    // depends on them.
    for (const char *n : {"a", "b", "c", "d", "e"})
        sym(n);
    wtDebugFlags = WT_DEBUG_TRACE;
    /* s = (a + b) (c d) e: three operands at the root */
    wtOp *root = wtNewOp(WT_OP_AND, 0);
    // Children go in at the head, so e, added first, ends up last and (a + b) is the first
    // operand.
    wtAddChild(root, lit("e"));
    wtAddChild(root, wtAndOps(lit("c"), lit("d")));
    wtAddChild(root, wtOrOps(lit("a"), lit("b")));
    wtEqu *equ = wtBuildLargeEqu(sym("s"), root);
    EXPECT_EQ(equ->oSym, wtFindSym("s"));
    wtSym *first = wtFindSym("s-INT"), *second = wtFindSym("s-INT0");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The two compound operands became symbols of their own, s-INT for a + b and s-INT0 for c d,
    // while the plain literal e stayed where it was.
    EXPECT_EQ(cubes(equ), "s-INT0*s-INT*e");
    // The circuit's list runs newest first: s, s-INT0, s-INT. The OR is held as 1 ^ a'b', which is
    // 0 only when a and b are both 0.
    EXPECT_EQ(cubes(TheCir->fEqu->nCirEqu->nCirEqu), "VCC ^ b'*a'"); /* s-INT, made first */
    int equations = 0;
    for (wtEqu *e = TheCir->fEqu; e; e = e->nCirEqu)
        equations++;
    EXPECT_EQ(equations, 3);
    EXPECT_EQ(logLines("wtBuildLargeEqu: Building large equ for sym s"), 1);
    // Only the line for s itself matches, as "s-INT = " does not contain "s = ".
    EXPECT_EQ(logLines("s = "), 1);

    wtOp *four = wtNewOp(WT_OP_AND, 0);
    for (const char *n : {"a", "b", "c", "d"})
        wtAddChild(four, lit(n));
    // Four literals directly under one root are refused with a fatal instead of being split.
    EXPECT_EQ(fatalOf([&] { wtBuildLargeEqu(sym("t"), four); }), "reduceLargeEqu: equation is not binary");
    EXPECT_EQ(fatalOf([] { wtBuildLargeEqu(nullptr, lit("a")); }), "wtBuildLargeEqu: 'Symbol' does not exist");
}

TEST_F(WtLibrary, AndFragmentsTakeSixInputsAndNeedTheirOutput)
{
    wtSym *a = sym("a"), *b = sym("b"), *z = sym("z");
    // Without an output symbol nothing is made: the result is null, no fragment is listed and
    // nothing is logged.
    EXPECT_EQ(wtBuildFragA(a, b, SymVcc, SymGnd, SymVcc, SymGnd, nullptr, 0, 65535), nullptr);
    EXPECT_EQ(wtFirstFrag(), nullptr);
    EXPECT_EQ(testReadFile("rorer.log"), "");

    // Inputs 2, 4 and 6 enter the AND inverted. With VCC on 3 and 5 and GND on 4 and 6 those four
    // are neutral, which leaves a b'.
    wtFrag *frag = wtBuildFragA(a, b, SymVcc, SymGnd, SymVcc, SymGnd, z, 1, 7);
    EXPECT_EQ(frag->Type, (uint32_t)WT_FRAG_AND);
    EXPECT_TRUE(frag->DontTouch);
    EXPECT_EQ(frag->Gate, 7);
    EXPECT_EQ(frag->Equ->Frag, frag);
    EXPECT_EQ(cubes(frag->Equ), "b'*a");
    std::vector<uint32_t> types;
    for (wtFPort *p = frag->fFPort; p; p = p->nFragFPort)
        types.push_back(p->Type);
    // The output port comes first, then the six inputs with A1, type 41, last. Inputs tied to a
    // constant keep their ports.
    EXPECT_EQ(types, (std::vector<uint32_t>{20, 36, 37, 38, 39, 40, 41}));
    EXPECT_EQ(wtFindFragPort(frag, WT_A2)->oSym, b);
    EXPECT_EQ(z->fFPort->Type, (uint32_t)WT_AZ);

    EXPECT_EQ(fatalOf([&] { wtBuildFragA(nullptr, b, a, a, a, a, z, 0, 65535); }),
              "wtBuildFragA: Symbol Param 1 does not exist");
    // The number of log entries belongs to the particular check: two for parameter 1 of the A
    // fragment, but one for its parameter 3 and one for parameter 1 of the F fragment.
    EXPECT_EQ(logLines("wtBuildFragA: Symbol Param 1 does not exist"), 2);
    EXPECT_EQ(fatalOf([&] { wtBuildFragA(a, b, nullptr, a, a, a, z, 0, 65535); }),
              "wtBuildFragA: Symbol Param 3 does not exist");
    EXPECT_EQ(logLines("wtBuildFragA: Symbol Param 3 does not exist"), 1);
    EXPECT_EQ(fatalOf([&] { wtBuildFragF(nullptr, b, a, a, a, a, z, 0, 65535); }),
              "wtBuildFragF: Symbol Param 1 does not exist");
    EXPECT_EQ(logLines("wtBuildFragF: Symbol Param 1 does not exist"), 1);
}

// The outputs given decide the shape: nz and oz make an N fragment linked both ways with an O
// fragment, oz alone makes a single M fragment, and neither makes nothing.
TEST_F(WtLibrary, MuxFragmentsAreBuiltWithTheirPartnersAndPorts)
{
    wtSym *s[10];
    for (int i = 0; i < 10; i++)
        s[i] = sym(("m" + std::to_string(i)).c_str());
    wtSym *nz = sym("nz"), *oz = sym("oz");
    wtFrag *n = wtBuildFragO(s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7], s[8], s[9], nz, oz, 0, 3);
    ASSERT_EQ(n->Type, (uint32_t)WT_FRAG_N);
    ASSERT_NE(n->OFrag, nullptr);
    EXPECT_EQ(n->OFrag->Type, (uint32_t)WT_FRAG_O);
    EXPECT_EQ(n->OFrag->Partner, n);
    // The ninth symbol is the select of the N stage, the tenth that of the O stage.
    EXPECT_EQ(wtFindFragPort(n, WT_NS)->oSym, s[8]);
    EXPECT_EQ(wtFindFragPort(n->OFrag, WT_OS)->oSym, s[9]);
    EXPECT_EQ(wtFindFragPort(n->OFrag, WT_D1), nullptr);

    wtFrag *m = wtBuildFragO(s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7], s[8], s[9], nullptr,
                             sym("mz"), 1, 4);
    EXPECT_EQ(m->Type, (uint32_t)WT_FRAG_M);
    int ports = 0;
    for (wtFPort *p = m->fFPort; p; p = p->nFragFPort)
        ports++;
    // Ten inputs and the one output.
    EXPECT_EQ(ports, 11);
    EXPECT_EQ(wtBuildFragO(s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7], s[8], s[9], nullptr,
                           nullptr, 0, 5),
              nullptr);
    // The message names wtBuildFragM although the call went in through wtBuildFragO; wtBuildFragN
    // below reports under that name as well.
    EXPECT_EQ(fatalOf([&] { wtBuildFragO(s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7], s[8],
                                         nullptr, nz, oz, 0, 5); }),
              "wtBuildFragM: Sym Param 10 (OS) does not exist");
    EXPECT_EQ(fatalOf([&] { wtBuildFragN(s[0], s[1], nullptr, s[3], s[4], nz, 0, 5); }),
              "wtBuildFragM: Sym Param 3 (E1) does not exist");
}

TEST_F(WtLibrary, FlipFlopsAndPadsTieWhatTheyAreNotGiven)
{
    wtSym *d = sym("d"), *q = sym("q");
    wtFrag *ff = wtBuildFF(d, nullptr, nullptr, nullptr, q, "io12", 0, 9);
    EXPECT_EQ(ff->Type, (uint32_t)WT_FRAG_FF);
    // Set although the call passes 0, unlike the pad below, which is also given a place and stays
    // unmarked.
    EXPECT_TRUE(ff->DontTouch);
    // A missing clock leaves its port out altogether, whereas missing set and reset inputs get
    // ports on GND.
    EXPECT_EQ(wtFindFragPort(ff, WT_QC), nullptr);
    EXPECT_EQ(wtFindFragPort(ff, WT_QS)->oSym, SymGnd);
    EXPECT_EQ(wtFindFragPort(ff, WT_QR)->oSym, SymGnd);
    EXPECT_EQ(wtFindFragPort(ff, WT_QD)->oSym, d);
    // The "io" prefix is dropped from the placement; the pad's "IX1" below is kept whole.
    EXPECT_STREQ(wtFragPlacement(ff), "12");
    EXPECT_TRUE(ff->Placed);
    EXPECT_EQ(fatalOf([&] { wtBuildFF(nullptr, nullptr, nullptr, nullptr, q, nullptr, 0, 9); }),
              "wtBuildFF: QD symbol does not exist");

    wtFrag *pad = wtBuildBiCell(SymVcc, SymGnd, SymGnd, q, sym("pin"), "IX1", 0, 65535);
    EXPECT_STREQ(wtFragPlacement(pad), "IX1");
    EXPECT_FALSE(pad->DontTouch);
    EXPECT_EQ(wtFindFragPort(pad, WT_BI_P)->oSym, wtFindSym("pin"));
    wtFrag *hd = wtBuildHdCell(sym("hp"), sym("h1"), sym("h0"), nullptr, 0, 65535);
    EXPECT_EQ(wtFindFragPort(hd, WT_HD_Q0)->oSym, wtFindSym("h0"));
    wtFrag *ck = wtBuildCkCell(sym("cp"), sym("c1"), sym("c2"), sym("c0"), nullptr, 0, 65535);
    EXPECT_EQ(wtFindFragPort(ck, WT_CK_Q2)->oSym, wtFindSym("c2"));
}

TEST_F(WtLibrary, CellPortsAreCheckedForDuplicatesOnlyWhenAsked)
{
    wtCell *cell = wtBuildCell(WT_CELL_LOGIC);
    wtBuildCPort(cell, sym("a"), WT_A1, 1);
    // With the debug flags clear a second A1 port is accepted, and it becomes the head of both the
    // cell's list and its symbol's list.
    wtCPort *again = wtBuildCPort(cell, sym("b"), WT_A1, 0);
    EXPECT_EQ(cell->fCPort, again);
    EXPECT_EQ(wtFindSym("b")->fCPort, again);
    wtDebugFlags = WT_DEBUG_FRAGS;
    EXPECT_EQ(fatalOf([&] { wtBuildCPort(cell, sym("c"), WT_A1, 0); }), "wtBuildCPort: replicating port on cell");
    EXPECT_EQ(fatalOf([&] { wtBuildCPort(nullptr, sym("c"), WT_A1, 0); }),
              "wtBuildCPort: 'Cell' does not exist. Use wtBuildCell to build one");
    EXPECT_EQ(fatalOf([&] { wtBuildFPort(nullptr, sym("c"), WT_A1); }),
              "wtBuildFPort: 'Frag' does not exist. Use wtBuildFrag to build one");
}

TEST_F(WtLibrary, DeletingAGateTakesItsEquationFragmentAndListsAlong)
{
    wtFrag *frag = wtBuildFragA(sym("a"), SymGnd, SymVcc, SymGnd, SymVcc, SymGnd, sym("z"), 0, 65535);
    wtEqu *equ = frag->Equ;
    wtGate *gate = wtCreateGate();
    gate->Equ = equ;
    equ->Gate = gate;
    // Building links neither the equation nor its literals to their symbols, so the test does it
    // by hand; wtDeleteGate then has real lists to take them out of.
    wtAttach(equ->oSym->fEqu, equ, &wtEqu::nSymEqu);
    for (wtLit *l = equ->fLit; l; l = l->nEquLit)
        wtAttach(l->oSym->fLit, l, &wtLit::nSymLit);
    wtDeleteGate(gate);
    // The symbols themselves survive with empty lists, while gate, equation and fragment are all
    // gone.
    EXPECT_EQ(wtFindSym("z")->fEqu, nullptr);
    EXPECT_EQ(wtFindSym("a")->fLit, nullptr);
    EXPECT_EQ(wtFindSym("a")->fFPort, nullptr);
    EXPECT_EQ(TheCir->fEqu, nullptr);
    EXPECT_EQ(wtFirstFrag(), nullptr);
    EXPECT_EQ(wtFirstGate(), nullptr);
    EXPECT_EQ(wtFirstEqu(), nullptr);
}

TEST_F(WtLibrary, DeletedFragmentsLeaveTheOtherPortsOfTheirSymbolsInOrder)
{
    /* a symbol read by ten flip-flop fragments: its list newest first */
    wtSym *s = sym("s"), *t = sym("t");
    std::vector<wtFrag *> frags;
    for (int i = 0; i < 10; i++) {
        frags.push_back(wtBuildFrag(nullptr, WT_FRAG_FF, nullptr, 0, 65535));
        wtBuildFPort(frags.back(), s, WT_QD);
    }
    auto owners = [](wtSym *x) {
        std::vector<int> got;
        for (wtFPort *p = x->fFPort; p; p = p->nSymFPort) got.push_back(p->oFrag->Placed + 100 * (p->oSym == x));
        // Each port shows as its fragment's number, plus 100 if the port points back to the symbol
        // whose list holds it.
        return got;
    };
    // Placed serves only as a number tag here, so that owners can tell the fragments apart.
    for (int i = 0; i < 10; i++) frags[(size_t)i]->Placed = (uint8_t)i;
    /* the newest (the head), the oldest (the tail) and two between */
    for (int i : {9, 0, 4, 5}) wtDeleteFrag(frags[(size_t)i]);
    EXPECT_EQ(owners(s), (std::vector<int>{108, 107, 106, 103, 102, 101}));
    /* the ports move to the survivor, whose list takes them in turn */
    wtFrag *own = wtBuildFrag(nullptr, WT_FRAG_FF, nullptr, 0, 65535);
    own->Placed = 50;
    wtBuildFPort(own, t, WT_QD);
    mergeSyms(t, s);
    EXPECT_EQ(s->fFPort, nullptr);
    // Ports are taken from the front of s and put at the head of t one by one, so 8 7 6 3 2 1
    // arrives reversed, ahead of t's own 50. The 100 in each shows that the owner was changed too.
    EXPECT_EQ(owners(t), (std::vector<int>{101, 102, 103, 106, 107, 108, 150}));
    // After the merge fragment 1 is the head, 8 and 6 lie inside and own is the tail, so each kind
    // of unlinking is tried again.
    for (int i : {1, 8, 6}) wtDeleteFrag(frags[(size_t)i]);
    wtDeleteFrag(own);
    EXPECT_EQ(owners(t), (std::vector<int>{102, 103, 107}));
}

TEST_F(WtLibrary, DrivingPortTypesAndTheirNames)
{
    std::vector<uint32_t> driving;
    // Runs up to 42, the highest type that has a name; 43 ends the program below, as does 1.
    for (uint32_t t = 0; t < 43; t++)
        if (wtIsDrivingPortType(t))
            driving.push_back(t);
    EXPECT_EQ(driving, (std::vector<uint32_t>{3, 6, 7, 8, 9, 14, 18, 19, 20, 21, 42}));
    EXPECT_STREQ(wtGetPortTypeName(2), "Q1");
    // Names are not unique: types 16 and 41 both read A1, so a name alone does not give back the
    // type.
    EXPECT_STREQ(wtGetPortTypeName(16), "A1");
    EXPECT_STREQ(wtGetPortTypeName(41), "A1");
    EXPECT_STREQ(wtGetPortTypeName(42), "OZ");
    EXPECT_UT_EXIT(wtGetPortTypeName(1), "wtGetPortTypeName: unknown port type");
    EXPECT_UT_EXIT(wtGetPortTypeName(43), "wtGetPortTypeName: unknown port type");
}

TEST_F(WtLibrary, EquationsPrintWithTheParenthesesTheirOperatorsNeed)
{
    for (const char *n : {"a", "b", "c"})
        sym(n);
    // Trees print as built, second operand first. An OR or XOR under an AND gets parentheses, an
    // AND under an XOR needs none, and an OR under an OR keeps its own.
    struct Case {
        std::function<wtOp *()> tree;
        const char *line;
    } cases[] = {
        {[] { return wtAndOps(lit("c"), wtNegateOp(wtOrOps(lit("b"), lit("a")))); }, "f = /(a+b)*c\n"},
        {[] { return wtAndOps(wtXorOps(lit("c"), lit("b")), lit("a")); }, "f = a*(b:+:c)\n"},
        {[] { return wtXorOps(lit("c"), wtAndOps(lit("b"), lit("a", true))); }, "f = /a*b:+:c\n"},
        {[] { return wtOrOps(lit("c"), wtOrOps(lit("b"), lit("a"))); }, "f = (a+b)+c\n"},
    };
    for (const Case &c : cases) {
        // The log is emptied for each case because its whole content is compared with one line.
        testWriteFile("rorer.log", "");
        wtEqu *equ = wtBuildEqu(sym("f"), c.tree());
        wtPrintEqu(equ);
        EXPECT_EQ(testReadCrLfText("rorer.log"), c.line);
    }
    wtOp *bad = wtNewOp(7, 0);
    EXPECT_UT_EXIT(wtWriteOps(bad, false), "wtWriteOps: Unknown op type");
}
