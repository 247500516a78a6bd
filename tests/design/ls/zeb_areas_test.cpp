/*
** zeb_areas_test.cpp -- embedded-block areas: the cells from one corner
** name to the other marked blank, one-row kinds refused across rows,
** duplicates refused, the marks undone by clearing, and the value
** inverted while the root is in design mode.
*/
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/dbfixture.h"
#include "db/dblookup.h"
#include "ls/lszeb.h"
#include "ls/lszebarea.h"

// Checks on a small part how marking an area between two corner cells changes the blank-zone value
// of each cell, and how those values are inverted for design mode. SetUp builds the LOGIC cells
// the corners are picked from. A test finds its corners by name through cell(), calls the area
// functions, and reads the outcome back from the cells, mostly through blank(), which walks the
// main block's cell list. Database and root are globals, so a test may change them freely only
// because SetUp runs before each one.
class ZebAreas : public PartFixture {
protected:
    void SetUp() override
    {
        PartFixture::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so without this test the
        // lines below would go on building cells in a database that was not set up.
        if (HasFatalFailure()) return;
        dbRoot = dbcRoot();
        uint16_t logic = fxMcell(DB_MCELL_LOGIC, "LOGIC");
        // The order matters: blank() reports names in list order, and the first test compares them
        // with Y5, Z5, AA5, AB5 as created here. X5 and AC5 lie just outside that area and Y6 in
        // another row, so marking too much shows up.
        for (const char *name : {"X5", "Y5", "Z5", "AA5", "AB5", "AC5", "Y6", "A3", "A4"}) fxCell(logic, name);
        testClearMessages();
    }
    static std::vector<std::string> blank()
    {
        std::vector<std::string> names;
        for (uint16_t c = dbMainBlock.CellFirst; c != db0Cell; c = dbnCell_(c))
            if (dbgCellBlankZone(c)) names.push_back(dbSymText(dbgCellNameSym(c)));
        return names;
    }
    static uint16_t cell(const char *name) { return dbqCellName(name); }
};

TEST_F(ZebAreas, CornersMarkTheCellsBetween)
{
    const std::vector<std::string> row = {"Y5", "Z5", "AA5", "AB5"};
    int32_t area = fwBuildZebArea(DB_MCELL_LOGIC, cell("AB5"), cell("Y5"));
    ASSERT_GE(area, 0);
    EXPECT_EQ(blank(), row) << "Z is followed by AA; the corners may come in either order";

    // The same corners again give -1, and the four marks of the first call must survive the
    // refusal.
    EXPECT_EQ(fwBuildZebArea(DB_MCELL_LOGIC, cell("AB5"), cell("Y5")), -1);
    EXPECT_EQ(blank(), row);

    fwClearZebAreas();
    EXPECT_TRUE(blank().empty());
    EXPECT_EQ(dbMainBlock.ZebAreaFirst, db0ZebArea);
}

TEST_F(ZebAreas, RefusedAreasMarkNothing)
{
    // A3 and A4 differ in the number, which is the row, so both kinds meet the one-row rule. Y5 to
    // AB5 above differ in the letters only and stay within a row.
    struct Case {
        uint32_t type;
        const char *begin, *end, *warning;
    } cases[] = {
        {10, "A3", "A4", "Please set RAM cells one row at a time."},
        {27, "A3", "A4", "Please set VMB cells one row at a time."},
    };
    for (const Case &c : cases) {
        testClearMessages();
        EXPECT_EQ(fwBuildZebArea(c.type, cell(c.begin), cell(c.end)), -1) << c.warning;
        EXPECT_EQ(testLastMessage(), c.warning);
    }
    EXPECT_TRUE(blank().empty());
    EXPECT_EQ(dbMainBlock.ZebAreaFirst, db0ZebArea);
}

TEST_F(ZebAreas, DesignModeWritesTheInverse)
{
    // Start with every cell blank, since the inverse of the value 1 passed below is 0. Had the
    // cells started at 0, a call that wrote nothing would pass as well.
    for (uint16_t c = dbMainBlock.CellFirst; c != db0Cell; c = dbnCell_(c)) dbsCellBlankZone(c, 1);
    dbsRootDesignMode(dbRoot, 1);
    EXPECT_TRUE(fwMarkZebAreaCells(DB_MCELL_LOGIC, cell("Y5"), cell("Z5"), 1));
    EXPECT_EQ(dbgCellBlankZone(cell("Y5")), 0u);
    EXPECT_EQ(dbgCellBlankZone(cell("Z5")), 0u);
    EXPECT_EQ(dbgCellBlankZone(cell("X5")), 1u);
    // The same cell as both corners is a valid area of one, not an empty range.
    EXPECT_TRUE(fwMarkZebAreaCells(DB_MCELL_LOGIC, cell("Y6"), cell("Y6"), 1)) << "one cell";
    EXPECT_EQ(dbgCellBlankZone(cell("Y6")), 0u);
}

/* Entering design mode swaps the kept and the free cells of the kinds an area can hold. */
TEST_F(ZebAreas, DesignModeInvertsTheBlankZonesOfAreaKinds)
{
    // Any nonzero value counts as blank, so 0 becomes 1 while 1 and 2 both become 0. A BIDIR cell
    // takes part only when it has a pin, and the ZEB cell keeps its 1.
    struct Case {
        uint32_t type;
        bool pin;
        uint8_t before, after;
    } cases[] = {
        {DB_MCELL_LOGIC, false, 0, 1}, {DB_MCELL_LOGIC, false, 1, 0}, {DB_MCELL_LOGIC, false, 2, 0},
        {DB_MCELL_RAM, false, 0, 1},   {DB_MCELL_CLOCK, false, 1, 0}, {DB_MCELL_INPUT, false, 0, 1},
        {DB_MCELL_BIDIR, true, 0, 1},  {DB_MCELL_BIDIR, false, 0, 0}, {DB_MCELL_ZEB, false, 1, 1},
    };
    std::vector<uint16_t> cells;
    int n = 0;
    for (const Case &c : cases) {
        std::string name = "K" + std::to_string(++n);
        uint16_t cellId = fxCell(fxMcell(c.type), name.c_str());
        if (c.pin) dbsCelloPin(cellId, dbcPin());
        dbsCellBlankZone(cellId, c.before);
        cells.push_back(cellId);
    }
    fwInvertBlankZones();
    for (size_t i = 0; i < cells.size(); i++)
        EXPECT_EQ(dbgCellBlankZone(cells[i]), cases[i].after) << "case " << i;
}
