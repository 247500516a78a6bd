/*
** cell_fit_test.cpp -- cells for the optimizer's blocks and the fit into
** the part: the count against the available logic cells with its errors
** and the rerun request, cells of few fragments emptied into others, the
** fragment each block takes, the select a gate feeds, the cell choice by
** shared inputs and the integration of a cell's blocks.
*/
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/dbbuild.h"
#include "db/dbbuilddesign.h"
#include "db/dboptions.h"
#include "db/dbtables.h"
#include "lr/lrdrive.h"
#include "lr/lrfit.h"
#include "lrnettest.h"
#include "lrtest.h"

namespace {

class CellFit : public LrNetTest {
protected:
    void SetUp() override
    {
        LrNetTest::SetUp();
        dbSetOptBoolVal(dbqToolOfType(DB_TOOL_LOGIC_OPTIMIZER), "UseNonBondedPads", 0);
        utIniSetInt("verifier", "InsertGClkBuffers", 0);
        utIniSetInt("placer", "newPlacer", 0);
        utIniSetInt("logic optimizer", "PackEffort", 0);
        utIniSetInt("logic optimizer", "IntegrateBlock", 0);
    }
    /* An AND gate on the A or F fragment: its first input on `from`, its output on `to` (fresh nets when none). */
    static uint32_t gateBlock(uint16_t usage, uint32_t from = 0xFFFFFFFFu, uint32_t to = 0xFFFFFFFFu)
    {
        uint32_t b = block(1, usage);
        in(b, usage == LR_A ? LR_PT_A1 : LR_PT_F1, lrtNetExists(from) ? from : net());
        out(b, usage == LR_A ? LR_PT_AZ : LR_PT_FZ, lrtNetExists(to) ? to : net());
        return b;
    }
    static uint32_t ffBlock(void)
    {
        uint32_t b = block(1, LR_Q);
        out(b, LR_PT_QZ, net());
        return b;
    }
    static uint16_t cellOf(std::vector<uint32_t> blocks)
    {
        uint16_t c = lrNewCell(1);
        for (uint32_t b : blocks) {
            lrInsertCellBlock(c, b);
            lrsCellUsage(c, (uint16_t)(lrgCellUsage(c) | lrgBlockUsage(b)));
        }
        return c;
    }
    static std::vector<uint16_t> cells(void)
    {
        std::vector<uint16_t> cs;
        for (uint32_t c : lrTestLive(lrClassCell)) cs.push_back((uint16_t)c);
        return cs;
    }
    static size_t blocksIn(uint16_t c)
    {
        size_t n = 0;
        for (uint32_t b = lrfCellBlock(c); lrtBlockExists(b); b = lrnCellBlock(b)) n++;
        return n;
    }
};

} // namespace

TEST_F(CellFit, FitsUpToTheAvailableCellsElseAsksForARerunOrRefuses)
{
    struct Case {
        int flipFlops, avail, insertGclk, clockClass; /* clock class of a chip-database net, 0 none */
        bool fits;
        uint32_t retry;
        const char *error; /* nullptr: no error */
    } cases[] = {
        {2, 2, 0, 0, true, 0, nullptr},
        {3, 2, 0, 0, false, 0, "LR0006: Required number of logic cells: 3 Available: 2"},
        {3, 2, 2, 0, false, 0, "LR0006: Required number of logic cells: 3 Available: 2"},
        {3, 2, 2, 1, false, 0, "LR0006: Required number of logic cells: 3 Available: 2"},
        {3, 2, 2, 4, false, 1, nullptr},
        {3, 2, 0x102, 5, false, 1, nullptr}, /* only the low byte is compared */
        {3, 2, 1, 4, false, 0, "LR0006: Required number of logic cells: 3 Available: 2"},
    };
    int i = 0;
    for (const Case &k : cases) {
        SCOPED_TRACE(i++);
        lrClose();
        lrInit();
        dbsPartNumUsableLCells(dbPart, (uint16_t)k.avail);
        utIniSetInt("verifier", "InsertGClkBuffers", k.insertGclk);
        if (k.clockClass) dbsNetClock(dbBuildNet(("clk" + std::to_string(i)).c_str()), (uint8_t)k.clockClass);
        for (int f = 0; f < k.flipFlops; f++) ffBlock();
        lrRetryWithoutGclk = 7;
        testClearMessages();
        bool fits = false;
        bool ok = UT_PROTECT([&] { fits = lrFitCells(0, false); });
        EXPECT_EQ(ok, k.error == nullptr);
        EXPECT_EQ(fits, k.fits);
        EXPECT_EQ(lrRetryWithoutGclk, k.retry);
        if (k.error) {
            EXPECT_EQ(testLastMessage(), k.error);
        } else if (k.retry) {
            EXPECT_EQ(testLastMessage(), "Re-Trying Mapping, Without GCLK Buffer Insertion");
        }
        EXPECT_EQ(cells().size(), (size_t)k.flipFlops) << "a flip-flop cell each";
        for (int n = 0; n < 64; n++) {
            uint32_t net = dbqNetName(("clk" + std::to_string(n)).c_str());
            if (dbtNetExists(net)) dbsNetClock(net, 0);
        }
    }
}

TEST_F(CellFit, ExcessOfThreeEmptiesBothACellsThenTheFCell)
{
    uint16_t q1 = cellOf({ffBlock()}), q2 = cellOf({ffBlock()});
    uint32_t a1 = gateBlock(LR_A), a2 = gateBlock(LR_A), f1 = gateBlock(LR_F);
    cellOf({a1});
    cellOf({a2});
    uint16_t fc = cellOf({f1});
    EXPECT_EQ(lrEliminateCells(3, LR_A), 1);
    EXPECT_EQ(cells(), (std::vector<uint16_t>{q1, q2, fc}));
    EXPECT_EQ(lroCellBlock(a1), q1);
    EXPECT_EQ(lroCellBlock(a2), q1) << "takes the F gate left free";
    EXPECT_EQ(lrgBlockUsage(a2), LR_F);
    EXPECT_EQ(lrgPortType(lrfBlockOutPort(a2)), LR_PT_FZ);
    EXPECT_EQ(lrgPortType(lrfBlockInPort(a2)), LR_PT_F1);
    EXPECT_EQ(lrgCellUsage(q1), LR_Q | LR_A | LR_F);
    EXPECT_EQ(lrEliminateCells(1, LR_F), 0);
    EXPECT_EQ(cells(), (std::vector<uint16_t>{q1, q2}));
    EXPECT_EQ(lroCellBlock(f1), q2);
    EXPECT_EQ(lrgCellUsage(q2), LR_Q | LR_F);

    /* the whole fit: five cells into two */
    lrClose();
    lrInit();
    cellOf({ffBlock()});
    cellOf({ffBlock()});
    cellOf({gateBlock(LR_A)});
    cellOf({gateBlock(LR_A)});
    cellOf({gateBlock(LR_F)});
    dbsPartNumUsableLCells(dbPart, 2);
    EXPECT_TRUE(lrFitCells(0, false));
    EXPECT_EQ(cells().size(), 2u);
}

/* The first block moves, the second finds no cell: the cell stays with the second and is not counted. */
TEST_F(CellFit, PartlyEmptiedCellStays)
{
    uint32_t n = block(1, LR_N), a = gateBlock(LR_A);
    uint16_t full = cellOf({ffBlock()});
    lrsCellUsage(full, LR_Q | LR_N | LR_O);
    uint16_t c = cellOf({n, a}); /* a heads the cell's list */
    EXPECT_EQ(lrEliminateCells(1, LR_N | LR_A), 1);
    EXPECT_TRUE(lrtCellExists(c));
    EXPECT_EQ(blocksIn(c), 1u);
    EXPECT_EQ(lroCellBlock(n), c);
    EXPECT_EQ(lrgCellUsage(c), LR_N);
    EXPECT_EQ(lroCellBlock(a), full);
}

TEST_F(CellFit, EachBlockTakesAFreeFragmentOfItsKind)
{
    /* two A gates share a cell, the second on the F gate */
    uint32_t a1 = gateBlock(LR_A), a2 = gateBlock(LR_A);
    lrAssignBlocksToCells(LR_A | LR_F | LR_N, false);
    EXPECT_EQ(lroCellBlock(a1), lroCellBlock(a2));
    EXPECT_EQ(lrgBlockUsage(a2), LR_F);
    EXPECT_EQ(lrgPortType(lrfBlockOutPort(a2)), LR_PT_FZ);
    EXPECT_EQ(lrgCellUsage(lroCellBlock(a1)), LR_A | LR_F);

    /* an N block finding the N mux taken takes the O mux */
    lrClose();
    lrInit();
    uint32_t n1 = block(1, LR_N);
    out(n1, LR_PT_NZ, net());
    in(n1, LR_PT_D1, net());
    uint16_t c = cellOf({n1});
    uint32_t n2 = block(1, LR_N);
    uint32_t nz = out(n2, LR_PT_NZ, net()), d1 = in(n2, LR_PT_D1, net());
    lrAssignBlocksToCells(LR_N, true);
    EXPECT_EQ(lroCellBlock(n2), c);
    EXPECT_EQ(lrgBlockUsage(n2), LR_O);
    EXPECT_EQ(lrgPortType(nz), LR_PT_OZ);
    EXPECT_EQ(lrgPortType(d1), LR_PT_B1);
    EXPECT_EQ(lroNetPort(lrqPortBlockType(n2, LR_PT_OP)), lrGndNet);

    /* an F gate whose F1 input is on a clock net takes only an F gate */
    lrClose();
    lrInit();
    uint32_t clk = net(dbBuildNet("fclk"));
    dbsNetClock(lrgNetDbNet(clk), 1);
    uint16_t aOnly = cellOf({gateBlock(LR_A)});
    uint32_t f = gateBlock(LR_F, clk);
    EXPECT_EQ(lrAcceptableFrags(f), LR_F);
    lrAssignBlocksToCells(LR_F, true);
    EXPECT_EQ(lroCellBlock(f), aOnly) << "the A-only cell's F gate is free";
    uint32_t f2 = gateBlock(LR_F, clk);
    lrAssignBlocksToCells(LR_F, true);
    EXPECT_NE(lroCellBlock(f2), aOnly);
    EXPECT_EQ(lrgBlockUsage(f2), LR_F);
}

/* One pass: each block takes the first cell in list order that suits it as
   the cells stand when its turn comes (a cell refused for one kind of
   block may still take another kind; a cell made by the pass is found by
   the blocks after). */
TEST_F(CellFit, APassGivesEachBlockTheFirstCellThatSuitsItThen)
{
    uint16_t full = cellOf({gateBlock(LR_A), gateBlock(LR_F)});
    uint16_t aUsed = cellOf({gateBlock(LR_A)});
    uint32_t x = gateBlock(LR_A), y = gateBlock(LR_A);
    uint32_t z = block(1, LR_N);
    out(z, LR_PT_NZ, net());
    uint32_t w = ffBlock(), v = gateBlock(LR_F);
    lrAssignBlocksToCells(LR_N | LR_A | LR_F | LR_Q, false);
    EXPECT_EQ(lroCellBlock(x), aUsed);
    EXPECT_EQ(lrgBlockUsage(x), LR_F);
    uint16_t made = lroCellBlock(y);
    EXPECT_NE(made, full);
    EXPECT_NE(made, aUsed);
    EXPECT_EQ(lroCellBlock(z), full) << "the full cell's N mux is free";
    EXPECT_EQ(lroCellBlock(w), full) << "and so is its flip-flop";
    EXPECT_EQ(lroCellBlock(v), made) << "the cell made for y has its F gate free";
    EXPECT_EQ(cells().size(), 3u);
}

/* On the first family a flip-flop joins a cell's second flip-flop only on the same controls. */
TEST_F(CellFit, FlipFlopsOfOneCellShareTheirControls)
{
    family(1);
    uint32_t k1 = net(), k2 = net();
    uint32_t q2 = block(1, LR_Q2);
    in(q2, LR_PT_CLKSEL, k1);
    uint16_t c = cellOf({q2});
    struct Case {
        uint32_t clkselNet; /* none: no CLKSEL port */
        bool conflict;
    } cases[] = {{k1, false}, {k2, true}, {0xFFFFFFFFu, true}};
    for (const Case &k : cases) {
        uint32_t q = block(1, LR_Q);
        if (lrtNetExists(k.clkselNet)) in(q, LR_PT_CLKSEL, k.clkselNet);
        EXPECT_EQ(lrtFfControlConflict(q, c), k.conflict);
        lrAssignBlocksToCells(LR_Q, true);
        uint16_t qc = lroCellBlock(q);
        EXPECT_EQ(qc == c, !k.conflict);
        lrDestroyBlock(q);
        lrsCellUsage(c, LR_Q2);
        if (qc != c) lrDestroyCell(qc);
    }
}

TEST_F(CellFit, SelectSourceFragments)
{
    struct Case {
        uint32_t type;
        uint16_t frag;
    } cases[] = {{LR_PT_NS, LR_F}, {LR_PT_NP, LR_F}, {LR_PT_MS, LR_F},
                 {LR_PT_MP, LR_F}, {LR_PT_OS, LR_A}, {LR_PT_OP, LR_A}};
    for (const Case &k : cases) EXPECT_EQ(lrFragOfPortType(k.type), k.frag) << k.type;
    EXPECT_EQ(exitText([] { lrFragOfPortType(LR_PT_A1); }), "Wrong port type");
}

/* A gate feeding a mux's select in a cell is marked to join that cell on the select's source fragment. */
TEST_F(CellFit, GateFeedingASelectJoinsTheMuxCell)
{
    uint32_t y = net();
    uint32_t mux = block(1, LR_N);
    out(mux, LR_PT_NZ, net());
    in(mux, LR_PT_NS, y);
    in(mux, LR_PT_NP, lrGndNet);
    uint16_t c = cellOf({mux});
    uint32_t gate = gateBlock(LR_A, lr0Net, y);
    EXPECT_EQ(lrqSelectLoadBlock(gate, LR_PT_NS, LR_PT_NP, false), mux);
    lrMarkMergeBlocks();
    EXPECT_EQ(lrgBlockMergeBlock(gate), mux);
    EXPECT_EQ(lrgBlockMergeType(gate), LR_PT_NS);
    EXPECT_EQ(lrgCellUsage(c), LR_N | LR_F) << "the F gate kept for it";
    lrAssignBlocksToCells(LR_A | LR_F, false);
    EXPECT_EQ(lroCellBlock(gate), c);
    EXPECT_EQ(lrgBlockUsage(gate), LR_F);

    /* merged into the mux block: the gate drives the select inside the cell */
    lrRemoveCellBlock(c, gate);
    lrsCellUsage(c, LR_N);
    lrsBlockMergeBlock(gate, lr0Block);
    lrMergeSelectLoads(LR_PT_NS, LR_PT_NP);
    EXPECT_FALSE(lrTestIsLive(lrClassBlock, gate));
    EXPECT_FALSE(lrTestIsLive(lrClassNet, y)) << "the select was its only load";
    EXPECT_FALSE(lrtPortExists(lrqPortBlockType(mux, LR_PT_NS)));
    EXPECT_FALSE(lrtPortExists(lrqPortBlockType(mux, LR_PT_NP)));
    EXPECT_TRUE(lrtPortExists(lrqPortBlockType(mux, LR_PT_F1)));
    EXPECT_EQ(lrgBlockUsage(mux), LR_N | LR_F);
}

TEST_F(CellFit, PackEffortNeedsTheNewPlacer)
{
    utIniSetInt("logic optimizer", "PackEffort", 2);
    EXPECT_EQ(lrPackEffort(), 0);
    utIniSetInt("placer", "newPlacer", 1);
    EXPECT_EQ(lrPackEffort(), 2);
}

TEST_F(CellFit, CellChoiceByInputsPrefersConnectedCellsThenFewestInputs)
{
    uint32_t p = net(), q = net(), r = net(), s = net();
    uint32_t b = block(1, LR_A);
    in(b, LR_PT_A1, p);
    in(b, LR_PT_A3, q);
    out(b, LR_PT_AZ, net());
    /* c1 adds r and s, c2 and c3 add r only (c2 first), c4 lies in the blank zone */
    uint32_t f1 = gateBlock(LR_F, r);
    in(f1, LR_PT_F3, s);
    uint16_t c1 = cellOf({f1});
    uint16_t c2 = cellOf({gateBlock(LR_F, r)});
    uint16_t c3 = cellOf({gateBlock(LR_F, r)});
    uint16_t c4 = cellOf({gateBlock(LR_F, p)});
    uint16_t dbCell = dbBuildCell("blank", mcell("LOGIC"), db0Vmcell, 0, 0, 0);
    dbsCellBlankZone(dbCell, 1);
    lrsCellDbCell(c4, dbCell);
    uint16_t usage = 0;
    EXPECT_EQ(lrqCellForFragByInputs(b, LR_A | LR_F, &usage), c2);
    EXPECT_EQ(usage, LR_A);
    EXPECT_EQ(lrqCellForBlockByInputs(b), c2);
    /* c1 connected through the block's input q: chosen though it adds more */
    out(f1, LR_PT_FZ, q);
    EXPECT_EQ(lrqCellForFragByInputs(b, LR_A | LR_F, &usage), c1);
    (void)c3;
    /* with a merge partner: its cell and the fragment of the merge type */
    uint32_t mux = block(1, LR_O);
    uint16_t mc = cellOf({mux});
    lrsCellUsage(mc, LR_O | LR_A);
    lrsBlockMergeBlock(b, mux);
    lrsBlockMergeType(b, LR_PT_OS);
    EXPECT_EQ(lrqCellForFragByInputs(b, LR_A | LR_F, &usage), mc);
    EXPECT_EQ(usage, LR_A);
}

TEST_F(CellFit, IntegrationMergesTheBlocksOfFreeCells)
{
    utIniSetInt("placer", "newPlacer", 1);
    utIniSetInt("logic optimizer", "IntegrateBlock", 1);
    uint32_t a = gateBlock(LR_A), f = gateBlock(LR_F), fixedA = gateBlock(LR_A), fixedF = gateBlock(LR_F);
    uint16_t both = cellOf({a, f}), single = cellOf({gateBlock(LR_A)}), held = cellOf({fixedA, fixedF});
    lrsBlockFlags(fixedF, 0x02);
    lrsCellUsage(both, LR_A | LR_F | LR_Q); /* the cell's usage wins */
    lrIntegrateBlocks();
    ASSERT_EQ(blocksIn(both), 1u);
    uint32_t merged = lrfCellBlock(both);
    EXPECT_FALSE(lrTestIsLive(lrClassBlock, a));
    EXPECT_FALSE(lrTestIsLive(lrClassBlock, f));
    EXPECT_EQ(lrgBlockUsage(merged), LR_A | LR_F | LR_Q);
    EXPECT_TRUE(lrtPortExists(lrqPortBlockType(merged, LR_PT_AZ)));
    EXPECT_TRUE(lrtPortExists(lrqPortBlockType(merged, LR_PT_F1)));
    EXPECT_EQ(blocksIn(single), 1u);
    EXPECT_EQ(blocksIn(held), 2u);
    testWriteFile(utLogFileName, "");
    utIniSetInt("logic optimizer", "PackEffort", 2);
    lrIntegrateBlocks();
    EXPECT_NE(testReadFile(utLogFileName).find("Start packing with effort level 2"), std::string::npos);
}

/* AND blocks become N muxes when the free A and F gates of the cells fall short of the unplaced ones. */
TEST_F(CellFit, AndBlocksBecomeNMuxesWhenGatesRunShort)
{
    struct Case {
        int blocks;
        uint16_t cellUsage; /* of one logic cell; 0xFFFF: no cell */
        int converted;
    } cases[] = {
        {4, 0xFFFF, 2},             /* r = 4, no mux free: 0 + 4 / 2 */
        {4, 0, 2},                  /* 2 gates free: r = 2, both muxes free: 2 + 0 */
        {1, 0, 0},                  /* the free gates suffice */
        {3, LR_A | LR_F, 2},        /* r = 3, muxes free 2: 2 + 1 / 2 */
        {3, LR_A | LR_F | LR_N | LR_O, 1},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << k.blocks << " blocks, cell " << k.cellUsage);
        lrClose();
        lrInit();
        if (k.cellUsage != 0xFFFF) lrsCellUsage(lrNewCell(1), k.cellUsage);
        std::vector<uint32_t> ands;
        for (int i = 0; i < k.blocks; i++) ands.push_back(gateBlock(LR_A));
        lrBuildNetEqus(1);
        lrConvertAndsToNMuxes(false);
        int converted = 0;
        for (uint32_t b : ands) converted += lrgBlockUsage(b) == LR_N;
        EXPECT_EQ(converted, k.converted);
    }
    /* a frozen block is passed over under the size goal */
    lrClose();
    lrInit();
    uint32_t frozen = gateBlock(LR_A), other = gateBlock(LR_A);
    lrsBlockDontTouch(frozen, 0x80);
    for (int i = 0; i < 2; i++) gateBlock(LR_A);
    lrBuildNetEqus(1);
    lrConvertAndsToNMuxes(false);
    EXPECT_EQ(lrgBlockUsage(frozen), LR_A);
    EXPECT_EQ(lrgBlockUsage(other), LR_N);
    EXPECT_EQ(lrgPortType(lrfBlockOutPort(other)), LR_PT_NZ);
}
