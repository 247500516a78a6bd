/*
** logic_cells_test.cpp -- packed covers of don't-touch fragments and the
** placement of covers, flip-flops and pads into cells.
*/
#include "wtmapfixture.h"

using WtCells = WtMapping;

// Indexes a cell's ports by type so that tests can look up the symbol on each one. If a type
// occurred twice, the later port would win. Looking up an absent type with square brackets inserts
// a null entry, so tests for absence use count instead.
static std::map<uint32_t, wtSym *> portsOf(const wtCell *cell)
{
    std::map<uint32_t, wtSym *> ports;
    for (wtCPort *p = cell->fCPort; p; p = p->nCellCPort)
        ports[p->Type] = p->oSym;
    return ports;
}

TEST_F(WtCells, ThreeAndCoversAndOneNCoverMakeTwoCells)
{
    for (const char *n : {"a", "b", "c", "d", "e", "f", "s", "x", "y"})
        input(n);
    gate("g1", wtAndOps(lit("a"), lit("b")));
    gate("g2", wtAndOps(lit("c"), lit("d", true)));
    gate("g3", wtAndOps(lit("e"), lit("f")));
    gate("m", wtXorOps(wtAndOps(lit("s"), lit("x")), wtAndOps(lit("s", true), lit("y"))));
    for (const char *n : {"g1", "g2", "g3", "m"})
        output(wtFindSym(n));
    EXPECT_EQ(mapAndCompare(21), 48);
    EXPECT_EQ(wtCounts.AzCovers, 3);
    EXPECT_EQ(wtCounts.NzCells, 1);
    // One of the three AND covers shares the cell of the N cover, which leaves 3 - 1 = 2. Those
    // two fit together in a second cell, giving the total of 2 logic cells.
    EXPECT_EQ(wtCounts.LeftoverAz, 2);
    EXPECT_EQ(wtCellUtilization(WT_UTIL_LOGIC), 2);
    EXPECT_EQ(cellsOfType(WT_CELL_LOGIC), 2u);
    // Nine inputs and four outputs each take a pad, 9 + 4 = 13.
    EXPECT_EQ(wtCellUtilization(WT_UTIL_BIPADS), 13);
    EXPECT_EQ(wtCellUtilization(WT_UTIL_HDPADS), 0);
    EXPECT_UT_EXIT(wtCellUtilization(4), "wtCellUtilization: unknown cell type");
}

TEST_F(WtCells, ADontTouchOWithItsNAndSelectDriverIsOnePackedCover)
{
    for (const char *n : {"p", "q", "b1", "c1", "d1", "e1", "ns"})
        input(n);
    /* the AND on OS comes from the same chip-database gate as the muxes */
    wtFrag *andFrag = wtBuildFragA(wtFindSym("p"), wtFindSym("q"), SymVcc, SymGnd, SymVcc, SymGnd,
                                   sym("os"), 1, 5);
    // The call builds two fragments, and the returned one is the N fragment; the O fragment is
    // reached through its OFrag. The symbol os links the AND to the O fragment, and the shared
    // last argument, 5, ties all three to one gate.
    wtFrag *n = wtBuildFragO(wtFindSym("b1"), SymGnd, wtFindSym("c1"), SymGnd, wtFindSym("d1"), SymGnd,
                             wtFindSym("e1"), SymGnd, wtFindSym("ns"), wtFindSym("os"), sym("nz"),
                             sym("oz"), 1, 5);
    output(wtFindSym("oz"));
    EXPECT_EQ(mapAndCompare(22), 48);
    wtFrag *o = n->OFrag;
    EXPECT_TRUE(o->Packed);
    EXPECT_TRUE(n->Packed);
    EXPECT_TRUE(andFrag->Packed);
    EXPECT_EQ(andFrag->Partner, o);
    wtCover *cover = o->Equ->Gate->PosCover;
    ASSERT_NE(cover, nullptr);
    EXPECT_TRUE(cover->Packed);
    // The fragments fix this cover in advance, so it is expected to carry no cost, unlike the
    // covers that the search prices.
    EXPECT_EQ(cover->Cost, 0u);
    ASSERT_NE(cover->PackedCover1, nullptr);
    ASSERT_NE(cover->PackedCover2, nullptr);
    EXPECT_EQ(wtCoverType(cover->PackedCover1), (uint32_t)WT_NZ);
    EXPECT_EQ(wtCoverType(cover->PackedCover2), (uint32_t)WT_AZ);
    EXPECT_EQ(wtFindPackedNzCover(cover), cover->PackedCover1);
    EXPECT_EQ(wtCellUtilization(WT_UTIL_LOGIC), 1);
    ASSERT_EQ(cellsOfType(WT_CELL_LOGIC), 1u);
    wtCell *cell = wtFirstCell();
    // The loop has no null check. It relies on the assertion above that exactly one logic cell
    // exists, and skips the pad cells that may come before it.
    while (cell->Type != WT_CELL_LOGIC)
        cell = wtNextCell(cell);
    std::map<uint32_t, wtSym *> ports = portsOf(cell);
    EXPECT_EQ(ports[WT_AZ], wtFindSym("os"));
    EXPECT_EQ(ports[WT_A1], wtFindSym("p"));
    EXPECT_EQ(ports[WT_OZ], wtFindSym("oz"));
    EXPECT_EQ(ports[WT_NZ], wtFindSym("nz"));
    for (wtCPort *p = cell->fCPort; p; p = p->nCellCPort)
        EXPECT_TRUE(p->DontTouch) << p->Type;
}

TEST_F(WtCells, AFlipFlopTakesItsOCoverOrItsDOnE1)
{
    for (const char *n : {"a", "b", "c", "clk"})
        input(n);
    gate("d", op(WT_OP_XOR, {lit("a"), lit("b"), lit("c")}));
    wtFrag *ff = wtBuildFF(wtFindSym("d"), wtFindSym("clk"), nullptr, nullptr, sym("q"), nullptr, 0, 65535);
    output(wtFindSym("q"));
    /* a second flip-flop on the same D finds its O cover placed */
    wtFrag *ff2 = wtBuildFF(wtFindSym("d"), wtFindSym("clk"), nullptr, nullptr, sym("q2"), nullptr, 0, 65535);
    output(wtFindSym("q2"));
    EXPECT_EQ(mapAndCompare(23), 48);
    EXPECT_EQ(wtCounts.FlipFlops, 2);
    EXPECT_EQ(wtCellUtilization(WT_UTIL_LOGIC), 2);
    std::map<uint32_t, wtSym *> first, second;
    for (wtCell *c = wtFirstCell(); c; c = wtNextCell(c)) {
        if (c->Frag == ff)
            first = portsOf(c);
        if (c->Frag == ff2)
            second = portsOf(c);
    }
    // The test does not assume which flip-flop is placed first. The one whose cell holds the O
    // cover gets d inside the cell on QD; the other must read the same d from outside on E1,
    // because the cover is placed only once.
    wtFrag *withCover = first.count(WT_OZ) ? ff : ff2;
    std::map<uint32_t, wtSym *> &covered = withCover == ff ? first : second;
    std::map<uint32_t, wtSym *> &onE1 = withCover == ff ? second : first;
    EXPECT_EQ(covered[WT_OZ], wtFindSym("d"));
    EXPECT_EQ(covered[WT_QD], wtFindSym("d"));
    EXPECT_EQ(onE1[WT_E1], wtFindSym("d"));
    EXPECT_EQ(onE1.count(WT_QD), 0u);
}

TEST_F(WtCells, DualDriveAndsShareOneCell)
{
    for (const char *n : {"a", "b", "c", "d"})
        input(n);
    wtSym *z = sym("z");
    wtFrag *f1 = wtBuildFragA(wtFindSym("a"), wtFindSym("b"), SymVcc, SymGnd, SymVcc, SymGnd, z, 0, 65535);
    wtFrag *f2 = wtBuildFragA(wtFindSym("c"), wtFindSym("d"), SymVcc, SymGnd, SymVcc, SymGnd, z, 0, 65535);
    output(z);
    EXPECT_TRUE(wtTechMap());
    EXPECT_TRUE(f1->DualDrive && f2->DualDrive);
    // Both fragments were built with 0 as their don't-touch argument, so the library itself has to
    // set the flag when it finds two drivers on one symbol.
    EXPECT_TRUE(f1->DontTouch && f2->DontTouch);
    EXPECT_EQ(cellsOfType(WT_CELL_LOGIC), 1u);
    EXPECT_EQ(wtCounts.OzCells, 1);
    wtCell *cell = wtFirstCell();
    while (cell->Type != WT_CELL_LOGIC)
        cell = wtNextCell(cell);
    std::map<uint32_t, wtSym *> ports = portsOf(cell);
    EXPECT_EQ(ports[WT_AZ], z);
    EXPECT_EQ(ports[WT_FZ], z);
    // The two ANDs drive z from the A and F outputs, yet the N and O parts must be marked used as
    // well, which keeps other covers out of this cell.
    EXPECT_TRUE(cell->UsedA && cell->UsedF && cell->UsedN && cell->UsedO);
}

TEST_F(WtCells, PackedCoverHelpersRefuseWhatTheyCannotHold)
{
    wtCover *o = wtNewCover(), *a = wtNewCover(), *b = wtNewCover();
    wtSetCoverOutput(o, SymVcc, WT_OZ);
    wtSetCoverOutput(a, SymVcc, WT_AZ);
    wtSetCoverOutput(b, SymVcc, WT_NZ);
    EXPECT_EQ(wtFindPackedNzCover(o), nullptr);
    wtAssignCoverPackedCover(o, a);
    // A lone AND in the first slot must give null. Once the N cover fills the second slot it is
    // found there, so the lookup goes by cover type and not by position.
    EXPECT_EQ(wtFindPackedNzCover(o), nullptr);
    wtAssignCoverPackedCover(o, b);
    EXPECT_EQ(o->PackedCover2, b);
    EXPECT_EQ(wtFindPackedNzCover(o), b);
    // Both slots are now taken, so a further cover has to end in an error and not replace one of
    // them.
    EXPECT_UT_EXIT(wtAssignCoverPackedCover(o, a), "wtAssignCoverPackedCover: three covers");
    EXPECT_UT_EXIT(wtFindPackedNzCover(a), "wtFindPackedNzCover");
    EXPECT_UT_EXIT(wtAddCoverInput(a, SymVcc, WT_NS, 0), "wtBuildCPort: unroutable port");
}

TEST_F(WtCells, AnAbortFromTheProgressCallbackLeavesNoCell)
{
    for (const char *n : {"a", "b", "c"})
        input(n);
    gate("g", op(WT_OP_XOR, {lit("a"), lit("b"), lit("c")}));
    output(wtFindSym("g"));
    // The callback is a plain function pointer, so its lambda cannot capture and the counter must
    // be static. It is reset on the next line because a static keeps its value if the test is
    // repeated in one process.
    static int calls;
    calls = 0;
    wtSetProgressCallback([](uint16_t) {
        calls++;
        wtAbort();
    });
    EXPECT_FALSE(wtTechMap());
    // Exactly one call shows that the abort takes effect before progress is reported again.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(wtFirstCell(), nullptr);
    EXPECT_TRUE(wtAbortFlag);
}
