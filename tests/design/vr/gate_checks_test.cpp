/*
** gate_checks_test.cpp -- the database check of the terminal lists, the
** gate-type checks, the gate checks with their placement repairs, fixed
** flip-flop pairs, pads joined outside the chip and asynchronous-read RAMs.
*/
#include "vrfixture.h"

#include <functional>

#include "db/dbtables.h"
#include "vr/vrgates.h"

namespace {

// Builds small designs in memory, each keeping or breaking one rule, runs one verifier check on
// them and compares the message counters and the log with what that rule should report. In the
// table tests a row's function builds the design after restart, because the expected counts are
// for that row alone; vrBuildData then prepares the records that the check reads, and the check
// comes last. The database check is the exception and runs straight on the tables. Gates, cells,
// nets and terminals are ids in one shared database, so an id from before a restart must not be
// used after it.
class GateChecks : public VrFixture {
public:
    /* A gate type of the master cell with the named terminals, each suggesting the listed ports. */
    uint16_t mgate(const char *name, const char *typeName,
                   std::initializer_list<std::pair<const char *, std::vector<const char *>>> terms,
                   uint32_t tie = db0Net)
    {
        // The gate type is made without a gate of it, which is enough for the checks that read
        // types only. A terminal that suggests several ports may map to any of them, so its list
        // is a port set.
        uint16_t mg = dbBuildMgate(name, mcell(typeName));
        for (const auto &t : terms) {
            // One tie serves all terminals of the type, and db0Net means no tie. Passing vcc()
            // with two terminals therefore gives two terminals tied to VCC.
            uint16_t mt = dbBuildMterm(t.first, mg, tie);
            // Naming a port twice must give the same master port. The overlap of P {A1, A3} and Q
            // {A2, A1} exists only because both mention one A1.
            for (const char *port : t.second) dbBuildSugg(mt, mport(typeName, port, 1));
        }
        return mg;
    }
    /* A cell of the master cell, built in memory. */
    uint16_t site(const char *name, const char *typeName)
    {
        // With a cell made this way a gate can be placed without loading a part. Its master cell
        // type is what the gate's type is compared with, so a LOGIC gate on a RAM site is a
        // mismatch.
        return dbBuildCell(name, mcell(typeName), db0Vmcell, 0, 0, 0);
    }
    /* The number of log lines that hold the text. */
    static int countLines(const std::string &text)
    {
        std::string log = logText();
        int count = 0;
        // Occurrences are counted, not lines: the search resumes one character after each hit, so
        // a text found twice in a line counts twice. Texts that end in a newline can match a line
        // once at most, which is why most expectations carry it.
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) count++;
        return count;
    }
};

} // namespace

// Each failing row makes a list and the owner stored in its terminal disagree, or leaves an unused
// gate on a net. The ordinary helpers keep these in step, so the rows use the low-level list calls
// to break them.
TEST_F(GateChecks, DatabaseCheckOfTheTerminalLists)
{
    struct Case {
        const char *what;
        std::function<void(GateChecks &)> build;
        const char *fatal; /* the one message of a failed check; null when it passes */
    } cases[] = {
        {"a sound design",
         [](GateChecks &f) {
             uint16_t g = f.gate("g", "LOGIC", {{"A1", 1}, {"AZ", 2}});
             f.on(f.net("x"), g, "A1");
             f.on(f.net("y"), g, "AZ");
             f.gate("loose", "LOGIC", {{"A1", 1}}); /* a terminal on no net passes */
         },
         nullptr},
        {"a terminal on two nets' lists",
         [](GateChecks &f) {
             uint16_t g = f.gate("g", "LOGIC", {{"A1", 1}});
             uint32_t x = f.net("first"), second = f.net("second");
             uint32_t t = f.term(g, "A1");
             dbiNetTerm(x, t);
             dbiNetTerm(second, t);
             // The owner is set last, so the terminal names the first net whatever the two
             // insertions left there. It stands on both lists, and the message is expected for
             // "second", the list whose net it does not name.
             dbsTermoNet(t, x);
         },
         "; NFatal Error: Terms on net .second ill-defined\n"},
        {"a terminal of an unused gate left on a net",
         [](GateChecks &f) {
             uint16_t g = f.gate("g", "LOGIC", {{"A1", 1}});
             f.on(f.net("x"), g, "A1");
             // Clearing the flag does not take A1 off the net's list. That leftover entry is the
             // defect the check has to find.
             dbsGateUsed(g, 0);
         },
         "; NFatal Error: Terms on net .x ill-defined\n"},
        {"another gate's terminal on a gate's list",
         [](GateChecks &f) {
             uint16_t a = f.gate("a", "LOGIC", {{"A1", 1}});
             uint16_t b = f.gate("b", "LOGIC", {{"A1", 1}});
             uint32_t t = f.term(b, "A1");
             dbrGateTerm(b, t);
             dbiGateTerm(a, t);
             // Setting the owner back to b after the insertion is what makes the row: the terminal
             // is on a's list but still names b, so the message reads b-A1 on gate .a.
             dbsTermoGate(t, b);
         },
         "; IFatal Error: Bad design file: Term b-A1 on gate .a\n"},
        {"a terminal on a net's list that names another net",
         [](GateChecks &f) {
             uint16_t g = f.gate("g", "LOGIC", {{"A1", 1}});
             uint32_t x = f.net("x"), y = f.net("y");
             f.on(x, g, "A1");
             // Only the owner changes. The terminal stays on x's list and y's list stays empty, so
             // the fault shows when x's list is walked.
             dbsTermoNet(f.term(g, "A1"), y);
         },
         "; NFatal Error: Bad design file: Term g-A1 on net .x and net y\n"},
    };
    for (Case &k : cases) {
        SCOPED_TRACE(k.what);
        restart(6, 9);
        k.build(*this);
        bool passed = vrCheckDatabase();
        EXPECT_EQ(passed, k.fatal == nullptr);
        if (!k.fatal) {
            EXPECT_EQ(vrNumFatal, 0u) << logText();
            // A passing row has no message to look for, and k.fatal is null, so the text checks
            // below must not be reached.
            continue;
        }
        EXPECT_EQ(vrNumFatal, 2u) << logText(); /* the check's own and the run's */
        EXPECT_EQ(countLines(k.fatal), 1) << logText();
        EXPECT_EQ(countLines("; NFatal Error: The design does not pass the database check!\n"), 1);
    }
}

// Only gate types are built here, no gates. The rows show that names are compared without regard
// to case (A and a), and that a tied terminal goes by its net's name: X and Y clash as VCC. The
// OS, NS and QD rules hold for family 7 alone, so the same OS type passes on family 6.
TEST_F(GateChecks, GateTypesOfOneNameOnePortSetAndTheirHalves)
{
    struct Case {
        const char *what;
        uint32_t family;
        std::function<void(GateChecks &)> build;
        uint16_t fatals;
        const char *text;
    } cases[] = {
        /* a gate type's terminals stand in its list opposite to their making: the last made is named first */
        {"terminals A and a", 6, [](GateChecks &f) { f.mgate("dup", "LOGIC", {{"A", {"A1"}}, {"a", {"A2"}}}); }, 1,
         "; IFatal Error: Gate dup have two terms with the same name a\n"},
        {"two terminals tied to VCC", 6,
         [](GateChecks &f) { f.mgate("tied", "LOGIC", {{"X", {"A1"}}, {"Y", {"A2"}}}, f.vcc()); }, 1,
         "; IFatal Error: Gate tied have two terms with the same name VCC\n"},
        {"one port in two port sets", 6,
         [](GateChecks &f) { f.mgate("shared", "LOGIC", {{"P", {"A1", "A3"}}, {"Q", {"A2", "A1"}}}); }, 1,
         "; IFatal Error: For gate shared, port A1 belongs to both port-sets that terms Q and P map to.\n"},
        {"distinct terminals and ports", 6,
         [](GateChecks &f) { f.mgate("fine", "LOGIC", {{"P", {"A1"}}, {"Q", {"A2"}}}); }, 0, nullptr},
        {"OS without AZ on the first Tarrox generation", 7,
         [](GateChecks &f) { f.mgate("os", "LOGIC", {{"S", {"OS"}}}); }, 1,
         "; IFatal Error: Gate type os has illegally connected OS port\n"},
        {"OS beside AZ", 7, [](GateChecks &f) { f.mgate("os", "LOGIC", {{"S", {"OS", "AZ"}}}); }, 0, nullptr},
        {"NS without FZ and QD without OZ", 7,
         [](GateChecks &f) { f.mgate("nq", "LOGIC", {{"N", {"NS"}}, {"D", {"QD"}}}); }, 2,
         "; IFatal Error: Gate type nq has illegally connected QD port\n"},
        {"OS without AZ on other families", 6, [](GateChecks &f) { f.mgate("os", "LOGIC", {{"S", {"OS"}}}); }, 0,
         nullptr},
    };
    for (Case &k : cases) {
        SCOPED_TRACE(k.what);
        // The part type has to go with the family: the family 7 rows take 3 and the others 9.
        restart(k.family, k.family == 7 ? 3 : 9);
        k.build(*this);
        vrBuildData();
        vrCheckGateTypes();
        EXPECT_EQ(vrNumFatal, k.fatals) << logText();
        if (k.text) {
            EXPECT_EQ(countLines(k.text), 1) << logText();
        }
    }

    /* UsesQfrag: a terminal that may map to a flip-flop output */
    restart(6, 9);
    uint16_t ff = mgate("ff", "LOGIC", {{"D", {"QD"}}, {"Q", {"QZ"}}});
    // An input pad's IQ counts as a flip-flop output just as QZ of a logic cell does, so the flag
    // is not bound to LOGIC gate types. The third type has neither and must stay at 0.
    uint16_t pad = mgate("padff", "INPUT", {{"Q", {"IQ"}}});
    uint16_t comb = mgate("comb", "LOGIC", {{"A", {"A1"}}, {"Z", {"AZ"}}});
    vrBuildData();
    vrCheckGateTypes();
    EXPECT_EQ(vrgMgateUsesQfrag(ff), 1u);
    EXPECT_EQ(vrgMgateUsesQfrag(pad), 1u);
    EXPECT_EQ(vrgMgateUsesQfrag(comb), 0u);
}

TEST_F(GateChecks, TerminalsOfUsedGates)
{
    struct Case {
        const char *what;
        uint32_t family, partType;
        std::function<void(GateChecks &)> build;
        // Fatals and errors have separate counters. The floating input raises vrNumError and
        // leaves vrNumFatal at 0, so both are compared in each row.
        uint16_t fatals, errors;
        const char *text;
    } cases[] = {
        {"a floating input", 6, 9, [](GateChecks &f) { f.gate("l", "LOGIC", {{"A1", 1}}); }, 0, 1,
         "; IError: Gate .l has floating input: l-A1\n"},
        {"an output on VCC", 6, 9,
         [](GateChecks &f) {
             uint16_t l = f.gate("l", "LOGIC", {{"AZ", 2}});
             // The terminal names VCC without joining its list. The check looks from the gate to
             // the terminal's net, so this is enough to make the output drive a supply.
             dbsTermoNet(f.term(l, "AZ"), f.vcc());
         },
         1, 0, "; IFatal Error: Gate .l drives VCC or GND\n"},
        {"a RAM mode port on a signal", 6, 9,
         [](GateChecks &f) { f.on(f.net("x"), f.gate("r", "RAM", {{"MODE0", 1}}), "MODE0"); }, 1, 0,
         "; IFatal Error: Gate .r term r-MODE0 can only be tied to VCC or GND\n"},
        {"a RAM mode port on GND", 6, 9,
         [](GateChecks &f) {
             uint16_t r = f.gate("r", "RAM", {{"MODE1", 1}});
             dbsTermoNet(f.term(r, "MODE1"), f.gnd());
         },
         0, 0, nullptr},
        {"a clock select on a signal on the Orlend family", 1, 24,
         [](GateChecks &f) { f.on(f.net("x"), f.gate("l", "LOGIC", {{"CLKSEL", 1}}), "CLKSEL"); }, 1, 0,
         "; IFatal Error: Gate .l term l-CLKSEL can only be tied to VCC or GND\n"},
        {"a clock select on a signal elsewhere", 6, 9,
         [](GateChecks &f) { f.on(f.net("x"), f.gate("l", "LOGIC", {{"CLKSEL", 1}}), "CLKSEL"); }, 0, 0, nullptr},
    };
    for (Case &k : cases) {
        SCOPED_TRACE(k.what);
        restart(k.family, k.partType);
        k.build(*this);
        vrBuildData();
        // The result tells whether the design has a used gate, not whether the checks passed: it
        // is true even in the rows that expect a fatal, and false further down where the only gate
        // is unused.
        EXPECT_TRUE(vrCheckGates());
        EXPECT_EQ(vrNumFatal, k.fatals) << logText();
        EXPECT_EQ(vrNumError, k.errors) << logText();
        if (k.text) {
            EXPECT_EQ(countLines(k.text), 1) << logText();
        }
    }

    /* broken design files end the program; a design of unused gates uses none */
    restart(6, 9);
    // The terminal is left on no net, which for a pad ends the program rather than adding an
    // error. Since the check is then cut off midway, a restart follows before the next design.
    gate("in", "INPUT", {{"IC", 1}});
    vrBuildData();
    EXPECT_UT_EXIT(vrCheckGates(), "checkGateTerms: Inpad does not have a net.");
    restart(6, 9);
    gate("io", "BIDIR", {{"IP", 3}});
    vrBuildData();
    EXPECT_UT_EXIT(vrCheckGates(), "IError: Bipad does not have a net.");
    restart(6, 9);
    // A1 floats here too, so a used gate would give one error. The count of 0 shows that unused
    // gates are passed over.
    dbsGateUsed(gate("off", "LOGIC", {{"A1", 1}}), 0);
    vrBuildData();
    EXPECT_FALSE(vrCheckGates());
    EXPECT_EQ(vrNumError, 0u);
}

// A bad placement is handled in one of two ways: the gate is taken off its cell with a note or
// warning, or it stays fixed and a fatal is reported. Each row therefore lists which gates must
// still be placed and which must not, besides the counts.
TEST_F(GateChecks, FixedGatesOnTheirCells)
{
    struct Case {
        const char *what;
        /* builds the gates on the cells; returns the gates expected fixed afterwards and those unplaced */
        std::function<std::pair<std::vector<uint16_t>, std::vector<uint16_t>>(GateChecks &)> build;
        uint16_t fatals, warnings, notes;
        const char *text;
    } cases[] = {
        {"two flip-flops of one type and fixed type on a logic cell",
         [](GateChecks &f) {
             uint16_t cell = f.site("L1", "LOGIC");
             uint16_t a = f.gate("a", "LOGIC", {{"QZ", 2}});
             uint16_t b = f.gate("b", "LOGIC", {{"QZ", 2}});
             // Both the output port and the fixed type must agree for one gate to be removed. The
             // next two rows change one of them each, FF1 against FF2 and then QZ against Q2Z, and
             // both gates stay.
             for (uint16_t g : {a, b}) {
                 f.place(g, cell);
                 dbsGateFixedType(g, 1);
             }
             return std::make_pair(std::vector<uint16_t>{a}, std::vector<uint16_t>{b});
         },
         0, 0, 1,
         "; INote: Gates .a and .b of same flip-flop types QZ and same Fix Type FF1, were placed on the same cell. "
         "Removed b\n"},
        {"two flip-flops of different fixed types",
         [](GateChecks &f) {
             uint16_t cell = f.site("L1", "LOGIC");
             uint16_t a = f.gate("a", "LOGIC", {{"QZ", 2}});
             uint16_t b = f.gate("b", "LOGIC", {{"QZ", 2}});
             f.place(a, cell);
             f.place(b, cell);
             dbsGateFixedType(a, 1);
             dbsGateFixedType(b, 2);
             return std::make_pair(std::vector<uint16_t>{a, b}, std::vector<uint16_t>{});
         },
         0, 0, 0, nullptr},
        {"two different flip-flops",
         [](GateChecks &f) {
             uint16_t cell = f.site("L1", "LOGIC");
             uint16_t a = f.gate("a", "LOGIC", {{"QZ", 2}});
             uint16_t b = f.gate("b", "LOGIC", {{"Q2Z", 2}});
             f.place(a, cell);
             f.place(b, cell);
             return std::make_pair(std::vector<uint16_t>{a, b}, std::vector<uint16_t>{});
         },
         0, 0, 0, nullptr},
        {"a fixed gate without flip-flop on a logic cell",
         [](GateChecks &f) {
             uint16_t l = f.gate("l", "LOGIC", {{"AZ", 2}});
             f.place(l, f.site("L1", "LOGIC"));
             return std::make_pair(std::vector<uint16_t>{}, std::vector<uint16_t>{l});
         },
         0, 1, 0,
         "; IWarning: Gate .l cannot have a fixed placement. Only ram blocks, pads and flip-flops can be pre-placed\n"},
        {"the same gate frozen",
         [](GateChecks &f) {
             uint16_t l = f.gate("l", "LOGIC", {{"AZ", 2}});
             f.place(l, f.site("L1", "LOGIC"));
             // Freezing is the only difference from the row before: the gate keeps its cell and no
             // warning is given.
             dbsGateFrozen(l, 1);
             return std::make_pair(std::vector<uint16_t>{l}, std::vector<uint16_t>{});
         },
         0, 0, 0, nullptr},
        {"two gates on a RAM cell",
         [](GateChecks &f) {
             uint16_t cell = f.site("R1", "RAM");
             uint16_t a = f.gate("a", "RAM", {{"RD0", 2}});
             uint16_t b = f.gate("b", "RAM", {{"RD0", 2}});
             f.place(a, cell);
             f.place(b, cell);
             return std::make_pair(std::vector<uint16_t>{a, b}, std::vector<uint16_t>{});
         },
         2, 0, 0, "; IFatal Error: Gates .b and .a are placed on the same cell\n"},
        {"a logic gate on a RAM cell",
         [](GateChecks &f) {
             uint16_t a = f.gate("a", "LOGIC", {{"QZ", 2}});
             f.place(a, f.site("R1", "RAM"));
             return std::make_pair(std::vector<uint16_t>{a}, std::vector<uint16_t>{});
         },
         1, 0, 0, "; IFatal Error: Gate .a placed on incompatible cell\n"},
    };
    for (Case &k : cases) {
        SCOPED_TRACE(k.what);
        restart(6, 9);
        // The returned ids belong to the database made by the restart above and are used only
        // within this row.
        auto [fixed, unplaced] = k.build(*this);
        vrBuildData();
        EXPECT_TRUE(vrCheckGates());
        EXPECT_EQ(vrNumFatal, k.fatals) << logText();
        EXPECT_EQ(vrNumWarning, k.warnings) << logText();
        EXPECT_EQ(vrNumNote, k.notes) << logText();
        if (k.text) {
            EXPECT_EQ(countLines(k.text), 1) << logText();
        }
        for (uint16_t g : fixed) {
            EXPECT_EQ(dbgGateFixed(g), 1u) << vrGateName(g);
            EXPECT_NE(dboCellGate(g), db0Cell) << vrGateName(g);
        }
        // Unplacing has to clear all three: the fixed flag, the cell and the user's own fixed
        // flag.
        for (uint16_t g : unplaced) {
            EXPECT_EQ(dbgGateFixed(g), 0u) << vrGateName(g);
            EXPECT_EQ(dboCellGate(g), db0Cell) << vrGateName(g);
            EXPECT_EQ(dbgGateUserFixed(g), 0u) << vrGateName(g);
        }
    }

    /* an input pad gate fixed on a clock pad takes the clock pad's gate type instead of the fatal message */
    restart(6, 10);
    // The loaded part supplies CLK0, so the cell is looked up by name here instead of being made
    // with site().
    loadPart("FNX6A10");
    uint16_t in = gate("in", "INPUT", {{"IZ", 2}});
    on(net("x"), in, "IZ");
    place(in, cell("CLK0"));
    vrBuildData();
    EXPECT_TRUE(vrCheckGates());
    EXPECT_EQ(vrNumFatal, 0u) << logText();
    EXPECT_EQ(countLines("; INote: Gate .in placed on the high-drive network of a clock pad\n"), 1) << logText();
    EXPECT_EQ(vrGateMcellType(in), (uint32_t)DB_MCELL_CLOCK);

    /* unplacing a gate that is not on the cell's list leaves the list alone */
    restart(6, 9);
    uint16_t cell = site("L1", "LOGIC");
    // The variable named on hides the fixture's on() for the rest of this test, so nets can no
    // longer be connected through that helper below this point.
    uint16_t on = gate("on", "LOGIC", {{"QZ", 2}}), off = gate("off", "LOGIC", {{"QZ", 2}});
    place(on, cell);
    vrUnplaceGate(cell, off);
    EXPECT_EQ(dbfCellGate(cell), on);
    vrUnplaceGate(cell, on);
    EXPECT_EQ(dbfCellGate(cell), db0Gate);
}

TEST_F(GateChecks, BlockGatesGoToTheirOwnChecks)
{
    /* a placed PLL gate reaches the PLL check, which misses its clock output */
    uint16_t pll = gate("pll", "PLL", {{"S4", 1}});
    // S4 is tied to GND so that it is not reported as a floating input. The missing PLLCK is then
    // the one message expected.
    dbsTermoNet(term(pll, "S4"), gnd());
    place(pll, site("P1", "PLL"));
    vrBuildData();
    EXPECT_TRUE(vrCheckGates());
    EXPECT_EQ(vrNumFatal, 1u) << logText();
    EXPECT_EQ(countLines("; IFatal Error: Gate .pll has no terminal PLLCK\n"), 1) << logText();

    /* on a part with an embedded block, a CLOCK cell of the bottom side takes no fixed gate */
    restart(2, 21);
    uint16_t cell = site("CK", "CLOCK");
    dbsCellPartSide(cell, 4);
    place(gate("ck", "CLOCK", {{"IC", 2}}), cell);
    vrBuildData();
    EXPECT_UT_EXIT(vrCheckGates(), "Incorrect CLOCK cell is being placed on the bottom side of ZEB");
    /* nor any gate when the part is not one of the block's bases */
    restart(2, 21);
    dbsPartFirmZebBaseNameSym(dbPart, dbBuildSym("KXD99"));
    gate("l", "LOGIC", {{"AZ", 2}});
    vrBuildData();
    EXPECT_UT_EXIT(vrCheckGates(), "verifyZEBGateRestrictions: Unknown ZEB part");
}

TEST_F(GateChecks, FixedFlipFlopPairsShareClockSetAndReset)
{
    struct Case {
        const char *what;
        bool sameClock, sameSet;
        uint16_t fatals;
    } cases[] = {
        {"same clock, set and reset", true, true, 0},
        {"different clocks", false, true, 1},
        {"different sets", true, false, 1},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        restart(6, 9);
        uint16_t cell = site("L1", "LOGIC");
        uint16_t a = gate("a", "LOGIC", {{"QZ", 2}, {"QC", 1}, {"QS", 1}, {"QR", 1}});
        // The flip-flops use different outputs, QZ and Q2Z, so they can share one logic cell. What
        // is left to compare is their control nets.
        uint16_t b = gate("b", "LOGIC", {{"Q2Z", 2}, {"QC", 1}, {"QS", 1}, {"QR", 1}});
        place(a, cell);
        place(b, cell);
        uint32_t clk = net("clk"), set = net("set"), rst = net("rst");
        on(clk, a, "QC");
        // The second net is created only in the row that needs it. A differing clock or set gives
        // one fatal for the pair, and the reset net is common to both gates in each row.
        on(k.sameClock ? clk : net("clk2"), b, "QC");
        on(set, a, "QS");
        on(k.sameSet ? set : net("set2"), b, "QS");
        on(rst, a, "QR");
        on(rst, b, "QR");
        vrBuildData();
        vrCheckFixedFlipFlops();
        EXPECT_EQ(vrNumFatal, k.fatals) << logText();
        if (k.fatals) {
            EXPECT_EQ(countLines(";  Two Flip-Flop with different clock/set/reset net have been fixed by user to logic "
                                 "cell L1\n"),
                      1)
                << logText();
        }
    }
}

TEST_F(GateChecks, PadsJoinedOutsideTheChip)
{
    uint32_t shared = net("shared"), other = net("other");
    // Three pads on one net make three pairs, p1-p2, p1-p3 and p2-p3, hence three warnings with
    // the same text.
    for (const char *name : {"p1", "p2", "p3"}) on(shared, gate(name, "INPUT", {{"IP", 3}, {"IZ", 2}}), "IP");
    on(other, gate("p4", "CLOCK", {{"IP", 3}}), "IP");
    on(other, gate("l", "LOGIC", {{"A1", 1}}), "A1"); /* not a pad */
    /* a removed pad: off the net's list, its terminal still naming the net */
    uint16_t removed = gate("p5", "INPUT", {{"IP", 3}});
    // The terminal names the net but is not on its list. Were p5 counted, four pads would make six
    // pairs instead of three.
    dbsTermoNet(term(removed, "IP"), shared);
    dbsGateUsed(removed, 0);
    vrBuildData();
    vrCheckExternalPads();
    EXPECT_EQ(vrNumWarning, 3u) << logText(); /* one per pair */
    EXPECT_EQ(countLines("; NWarning: Net .shared connects two pads externally.\n"), 3);
    EXPECT_EQ(countLines("other connects"), 0);
}

// No gate is built: the check reads the nets on the ports of the RAM cell itself. VCC on ASYNCRD
// selects asynchronous read.
TEST_F(GateChecks, AsynchronousReadRamsWithReadClocks)
{
    struct Case {
        const char *what;
        bool async, rclk, hwrclk;
        uint16_t warnings;
    } cases[] = {
        {"asynchronous, nets on both read clocks", true, true, true, 2},
        {"asynchronous, a net on RCLK", true, true, false, 1},
        {"synchronous", false, true, true, 0},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        restart(6, 9);
        uint16_t cell = site("R1", "RAM");
        auto port = [&](const char *name, uint32_t n) {
            uint32_t p = dbBuildPort(cell, mport("RAM", name, 1), db0Vmport);
            dbiNetPort(n, p);
        };
        port("ASYNCRD", k.async ? vcc() : gnd());
        if (!k.async) dbsMportoUNet(mport("RAM", "ASYNCRD", 1), gnd());
        // A read clock port on VCC or GND does not count as having a net. With RCLK on a signal
        // and HWRCLK on GND there is one warning, with both on signals two.
        port("RCLK", k.rclk ? net("rclk") : vcc());
        port("HWRCLK", k.hwrclk ? net("hwrclk") : gnd());
        indexMports();
        vrBuildData();
        vrCheckAsyncReadRams();
        EXPECT_EQ(vrNumWarning, k.warnings) << logText();
        if (k.warnings) {
            // The message does not say which read clock it means, so two offending ports give the
            // same line twice and the count must equal the number of warnings.
            EXPECT_EQ(countLines("; NWarning: RAM cell R1 is set for asynchronous read but has a net on the read clock "
                                 "input.\n"),
                      k.warnings);
        }
    }
}
