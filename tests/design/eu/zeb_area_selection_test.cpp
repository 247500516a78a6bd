/*
** zeb_area_selection_test.cpp -- the automatic choice of a new block's
** cells on FNX2Z19 in design mode: the fullest quadrants of the chosen
** pads, the logic search order each pair of quadrants takes, the logic
** margin read from the design tool's settings, PLL cells taken only when
** they hold a gate, the refusals that end the selection with the marks
** cleared, and a whole selection around a fake optimizer.
*/
#include "firmdesign.h"

#include <map>

#include "db/dbresource.h"
#include "eu/eutools.h"
#include "eu/euzebarea.h"

namespace {

class ZebAreaSelection : public FirmDesign {
protected:
    void SetUp() override
    {
        FirmDesign::SetUp();
        if (HasFatalFailure()) return;
        // Without this a test would start with the optimizer of the one before. Null is also a
        // case of its own: a selection that reaches the optimizer then fails.
        euOptimizeFn = nullptr;
        optimizerRuns = 0;
    }
    // The hooks are global and are cleared before the design goes away. Two tests also call
    // TearDown and SetUp by hand between their rows, so the pair has to work repeatedly within one
    // test.
    void TearDown() override
    {
        euOptimizeFn = nullptr;
        utSetMessageYesNoCallback(nullptr);
        FirmDesign::TearDown();
    }
    /* Logic gates the optimizer would pack, not user-fixed and not placed. */
    static void logicGates(int count)
    {
        uint16_t mgate = dbBuildMgate("LUT", logicMcell());
        // The gates are named g0, g1 and so on and share one macro gate. Their number becomes the
        // number of logic cells the first pass looks for.
        for (int i = 0; i < count; i++) dbBuildGate(("g" + std::to_string(i)).c_str(), mgate);
    }
    /* The fake optimizer: every logic cell inside the area is used. */
    static bool packInside(void)
    {
        optimizerRuns++;
        // Cells outside the area keep their usage. The cells the first pass took are thus the ones
        // the second pass finds used and counts.
        for (uint16_t c = dbMainBlock.CellFirst; c != db0Cell; c = dbnCell_(c))
            if (dbgMcellType(dboMcellCell(c)) == DB_MCELL_LOGIC && dbgCellBlankZone(c) == 0) dbsCellUsage(c, 1);
        return true;
    }
    // The map sorts by cell type and keeps areas of one type in the order of the list, so
    // comparing it also checks the order of the logic cells. Unlike a plain map it keeps
    // duplicates, and an area recorded twice would show.
    static std::multimap<uint32_t, std::string> uiAreas(void)
    {
        std::multimap<uint32_t, std::string> areas;
        for (uint32_t a = euZebUIBlock.ZebAreaFirst; a != eu0ZebArea; a = eunZebArea_(a))
            areas.emplace(eugZebAreaMcellType(a), dbSymText(dbgCellNameSym(eugZebAreaBeginCell(a))));
        return areas;
    }
    // Counts the areas of the chip database, a list apart from the records that uiAreas() reads.
    // The two have to agree after a selection.
    static int dbAreaCount(void)
    {
        int n = 0;
        for (uint16_t a = dbMainBlock.ZebAreaFirst; a != db0ZebArea; a = dbnZebArea_(a)) n++;
        return n;
    }
    static inline int optimizerRuns = 0;
};

} // namespace

TEST_F(ZebAreaSelection, FixturePadsLieInAllFourQuadrants)
{
    // The tests below choose pads by name and expect a certain pair of quadrants. If these places
    // change, their expected cells no longer hold.
    EXPECT_EQ(dbgCellQuadrant(cell("IO1")), 3);
    EXPECT_EQ(dbgCellQuadrant(cell("IO2")), 1);
    EXPECT_EQ(dbgCellQuadrant(cell("IO3")), 2);
    EXPECT_EQ(dbgCellQuadrant(cell("IO4")), 0);
    for (const char *name : {"L3", "L4", "L5", "L6"}) EXPECT_EQ(dbgCellQuadrant(cell(name)), 2) << name;
    EXPECT_EQ(dbgCellQuadrant(cell("L1")), 1);
    EXPECT_TRUE(insideLogic().empty()) << "design mode leaves every logic cell outside";
}

TEST_F(ZebAreaSelection, FullestQuadrantsTakeTheLowerNumberOnATie)
{
    struct Case {
        uint32_t counts[4];
        int32_t q1, q2;
    } cases[] = {
        {{5, 5, 0, 2}, 0, 1},
        {{0, 0, 0, 4}, 3, EU_QUADRANT_NONE},
        {{200, 10, 0, 0}, 0, 1},
        {{0, 0, 0, 0}, EU_QUADRANT_NONE, EU_QUADRANT_NONE},
    };
    for (const Case &c : cases) {
        // Both calls share this array: the first marks the quadrant it took and the second skips
        // it. With 5, 5, 0, 2 the first call takes quadrant 0 on the tie and the second takes 1.
        // With 0, 0, 0, 4 the first takes 3 and the second finds only zeros, which gives no
        // quadrant.
        bool taken[4] = {false, false, false, false};
        int32_t q1 = euTakeFullestQuadrant(c.counts, taken);
        int32_t q2 = euTakeFullestQuadrant(c.counts, taken);
        EXPECT_EQ(q1, c.q1) << c.counts[0] << " " << c.counts[1] << " " << c.counts[2] << " " << c.counts[3];
        EXPECT_EQ(q2, c.q2) << c.counts[0] << " " << c.counts[1] << " " << c.counts[2] << " " << c.counts[3];
    }
}

TEST_F(ZebAreaSelection, QuadrantPairChoosesTheLogicSearchOrder)
{
    struct Case {
        std::vector<const char *> pads;
        int gates;
        std::vector<std::string> taken;
        const char *order;
    } cases[] = {
        {{"IO3"}, 2, {"L4", "L6"}, "quadrant 2 only: columns from the right, each from row 1"},
        {{"IO2", "IO1"}, 1, {"L1"}, "quadrants 1 and 3: rows from the cursor"},
        {{"IO2", "IO1"}, 2, {"L1", "L2"}, "the row search resumes after the cell it found"},
        {{"IO4", "IO2"}, 1, {"L2"}, "quadrants 0 and 1: rows from the bottom, columns from the right"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.order);
        // Each row needs a fresh design, as the marks and gates of the previous row would change
        // both the count and the cells still free.
        TearDown();
        SetUp();
        for (const char *pad : c.pads) choosePad(pad);
        logicGates(c.gates);
        // The search goes on from where it last stopped, and the cursor is global. Set back to 1,
        // 1, each row starts from the same corner whatever ran before.
        euLogicCursorRow = euLogicCursorCol = 1;
        // The needs have to be counted before the cells are chosen, since the choice reads them
        // from euAreaNeeds.
        euCountDesignGates();
        EXPECT_EQ(euAreaNeeds.Logic, (uint32_t)c.gates);
        ASSERT_TRUE(UT_PROTECT([] { euSelectAreaCells(); }));
        // The whole list is compared, so one cell more than there are gates fails as well. For IO3
        // with two gates the search stays in quadrant 2 and stops after L4 and L6.
        EXPECT_EQ(insideLogic(), c.taken);
    }
}

TEST_F(ZebAreaSelection, RefusalsEndWithTheMarksCleared)
{
    // IO2 with IO3 lies in quadrants 1 and 2, IO1 with IO4 in 3 and 0, and neither pair is
    // accepted. No pad at all has its own warning. The last row has a valid pad and fails only for
    // want of an optimizer, which is written to the log and not shown.
    struct Case {
        std::vector<const char *> pads;
        bool optimizer;
        const char *warning; /* null: none */
        const char *log;     /* null: nothing asked of the log */
    } cases[] = {
        {{"IO2", "IO3"}, true, "Invalid I/O Cells selection in Zeb Area", nullptr},
        {{"IO1", "IO4"}, true, "Invalid I/O Cells selection in Zeb Area", nullptr},
        {{}, true, "BIDIR Cells not selected in Zeb Area", nullptr},
        {{"IO3"}, false, nullptr, "Fennic in lrOptimize"},
    };
    for (const Case &c : cases) {
        // Each row names a warning or a log text, so the trace never gets a null pointer.
        SCOPED_TRACE(c.warning ? c.warning : c.log);
        TearDown();
        SetUp();
        for (const char *pad : c.pads) choosePad(pad);
        logicGates(2);
        euOptimizeFn = c.optimizer ? packInside : nullptr;
        EXPECT_FALSE(euSelectZebArea());
        if (c.warning) {
            EXPECT_TRUE(warned(c.warning)) << testLastMessage();
        }
        if (c.log) {
            EXPECT_NE(logText().find(c.log), std::string::npos) << logText();
        }
        EXPECT_FALSE(warned("Zeb Area Selected"));
        EXPECT_TRUE(insideLogic().empty());
        // Clearing takes back the cells the program chose but not the pads the user chose, so the
        // user can correct the choice and try again.
        for (const char *pad : c.pads) EXPECT_TRUE(inside(pad)) << pad << " stays chosen";
        EXPECT_NE(logText().find("Fennic in fwUndoTool"), std::string::npos) << "the optimizer is undone";
    }
}

TEST_F(ZebAreaSelection, SelectionRunsTwoPassesAroundTheOptimizer)
{
    choosePad("IO3");
    // Three gates against the four logic cells of quadrant 2: the search takes L4, L6 and L3 and
    // leaves L5 outside.
    logicGates(3);
    euOptimizeFn = packInside;
    ASSERT_TRUE(euSelectZebArea()) << testLastMessage();
    EXPECT_EQ(optimizerRuns, 1);
    EXPECT_TRUE(warned("Zeb Area Selected"));
    EXPECT_EQ(insideLogic(), (std::vector<std::string>{"L3", "L4", "L6"}));
    EXPECT_EQ(uiAreas(), (std::multimap<uint32_t, std::string>{
                             {DB_MCELL_BIDIR, "IO3"}, {DB_MCELL_LOGIC, "L3"}, {DB_MCELL_LOGIC, "L4"},
                             {DB_MCELL_LOGIC, "L6"}}));
    // One area for the pad and one for each of the three logic cells.
    EXPECT_EQ(dbAreaCount(), 4) << "the chip database's areas rebuilt from the records";
    EXPECT_TRUE(euZebAreaSelected());

    /* a second selection asks first; no leaves everything as it is */
    utSetMessageYesNoCallback([](const char *) { return false; });
    testClearMessages();
    // No is answered before any work starts: the optimizer count stays at 1 and both the records
    // and the marks are those of the first selection.
    EXPECT_FALSE(euSelectZebArea());
    EXPECT_EQ(optimizerRuns, 1);
    EXPECT_EQ(uiAreas().size(), 4u);
    EXPECT_EQ(insideLogic(), (std::vector<std::string>{"L3", "L4", "L6"}));

    /* yes: the cell areas are replaced, the pads' area kept, each once */
    utSetMessageYesNoCallback([](const char *) { return true; });
    EXPECT_TRUE(euSelectZebArea());
    EXPECT_EQ(optimizerRuns, 2);
    // The same four areas as before. If the old cell areas had not been removed, the logic cells
    // would stand here twice.
    EXPECT_EQ(uiAreas(), (std::multimap<uint32_t, std::string>{
                             {DB_MCELL_BIDIR, "IO3"}, {DB_MCELL_LOGIC, "L3"}, {DB_MCELL_LOGIC, "L4"},
                             {DB_MCELL_LOGIC, "L6"}}));
    EXPECT_EQ(dbAreaCount(), 4);
}

TEST_F(ZebAreaSelection, SecondPassSizesTheLogicFromTheUsedCellsWithTheMargin)
{
    /* 55 used logic cells inside the area need more than FNX2Z19's six: the rest are made here, in a part
       whose grid is read as 8 x 8 */
    dbsPartNumLRow(dbPart, 8);
    dbsPartNumLCol(dbPart, 8);
    for (const char *name : {"L1", "L2", "L3", "L4", "L5", "L6"}) markInside(name);
    // 49 cells made here and the six of the chip give the 55 that are marked as used in the next
    // loop.
    for (int i = 0; i < 49; i++) dbBuildCell(("X" + std::to_string(i)).c_str(), logicMcell(), db0Vmcell, 0, 0, 0);
    for (uint16_t c = dbMainBlock.CellFirst; c != db0Cell; c = dbnCell_(c))
        if (dbgMcellType(dboMcellCell(c)) == DB_MCELL_LOGIC) dbsCellUsage(c, 1);
    std::string ini = testFolder() + "/torbel.ini";
    // The percentage is added to the 55 used cells and the fraction dropped: 10 percent gives
    // 60.5, taken as 60. With 20 percent the need would be 66, over the 64 of the grid, so the
    // user is warned, the margin is left out and the setting is written back as 0.
    struct Case {
        const char *percent;
        uint32_t need;
        bool warns;
        const char *after; /* the setting afterwards */
    } cases[] = {
        {"10", 60, false, "10"},
        {"0", 55, false, "0"},
        {"20", 55, true, "0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.percent);
        testClearMessages();
        utWritePrivateProfileString("FirmZeb", "AutoSelection", c.percent, ini.c_str());
        euCountAreaCells();
        EXPECT_EQ(euAreaNeeds.Logic, c.need);
        EXPECT_EQ(warned("Auto selection value exceeds the maximum logic cells"), c.warns);
        char value[16];
        // Read back from the file because the refused margin is reset there and not just in
        // memory; the rows that fit must leave the setting as it was.
        utGetPrivateProfileString("FirmZeb", "AutoSelection", "", value, sizeof value, ini.c_str());
        EXPECT_STREQ(value, c.after);
    }
}

TEST_F(ZebAreaSelection, PllCellIsTakenOnlyWhenItHoldsAGate)
{
    choosePad("IO3");
    uint16_t pll = dbBuildMcell("PLL", db0Mport, db0Vmcell, 0, 0, 0, 0);
    uint16_t empty = dbBuildCell("P1", pll, db0Vmcell, 0, 0, 0);
    uint16_t held = dbBuildCell("P2", pll, db0Vmcell, 0, 0, 0);
    // Both cells start outside the area, so a 0 afterwards can only come from the selection.
    dbsCellBlankZone(empty, 1);
    dbsCellBlankZone(held, 1);
    uint16_t g = dbBuildGate("pll0", dbBuildMgate("PLL_TOP", pll));
    dbiCellGate(held, g);
    euCountDesignGates();
    EXPECT_EQ(euAreaNeeds.Pll, 1u);
    // Set by hand above the counted need of 1. With a need of 1 the search could stop at P2 and
    // never show that P1 is refused.
    euAreaNeeds.Pll = 2; /* more than there are PLLs with gates */
    ASSERT_TRUE(UT_PROTECT([] { euSelectAreaCells(); }));
    EXPECT_EQ(dbgCellBlankZone(empty), 1u) << "a PLL cell without a gate is never taken";
    EXPECT_EQ(dbgCellBlankZone(held), 0u) << "taken whatever its quadrant";
    // Being inside the area is not enough to get an area record: the PLL cell was taken, but no
    // clock pad was chosen, so the loop must find no area of its type.
    euCollectAreaCells();
    for (uint32_t a = euZebUIBlock.ZebAreaFirst; a != eu0ZebArea; a = eunZebArea_(a))
        EXPECT_NE(eugZebAreaMcellType(a), (uint32_t)DB_MCELL_PLL) << "a PLL group without a clock pad names no cell";
}
