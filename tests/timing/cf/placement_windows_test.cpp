/*
** Placement windows and modules on a family-7 part (FNX7B08): logic-cell
** coordinates from the cell index, the window and module checks, shared
** windows and the overlap of windows that touch.
*/
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "buildpaths.h"
#include "cf/cfread.h"
#include "cf/cfreader.h"
#include "cf/cfwindows.h"
#include "db/dbbuild.h"
#include "db/dbbuilddesign.h"
#include "db/dbindex.h"
#include "db/dblookup.h"
#include "db/dbregister.h"
#include "db/dbstart.h"
#include "db/dbsym.h"
#include "testsupport.h"

namespace {

// Loads a part database, feeds window_in_placer statements to the constraint reader and inspects
// the module, window and overlapped-area chains they leave in dbMainBlock. SetUp maps logic-cell
// indexes to names, so the tests can pick cells by column and row, and builds the gates whose
// modules the statements may name. The read helper writes the statement text to a file, drops
// earlier messages and runs the reader; the tests then walk the chains or call the window checks
// directly. The reader's file name, line and warning counters are globals, so TearDown puts them
// back before the database stops.
class PlacementWindows : public ::testing::Test {
protected:
    std::vector<std::string> logic; /* logic-cell names by index */

    void SetUp() override
    {
        testUseDataFolder(FENNIC_DATA_DIR);
        dbStart();
        ASSERT_TRUE(dbLoadBinary(fennicPath(FENNIC_DATA_DIR, "/FNX7B08.dev"), false, false));
        dbBuildIndexedArrays();
        dbBuildCellNameTable();
        ASSERT_EQ(dbgPartFamilyType(dbPart), 7u);
        for (uint16_t c = dbMainBlock.CellFirst; c != db0Cell; c = dbnCell_(c)) {
            if (dbgMcellType(dboMcellCell(c)) != 1) continue;
            // The cell chain need not run in index order, so the vector grows to whichever index
            // turns up; an index no cell claims would stay an empty name.
            if (logic.size() <= dbgCellIndex(c)) logic.resize(dbgCellIndex(c) + 1);
            logic[dbgCellIndex(c)] = dbSymText(dbgCellNameSym(c));
        }
        // The tests' choice of cells rests on three columns to a row: indexes 0 to 2 fill row 1
        // and index 3 opens row 2.
        ASSERT_EQ(dbgPartNumLCol(dbPart), 3u);
        ASSERT_GE(logic.size(), 4u);
        uint16_t mgate = dbBuildMgate("LG", dbqMcellName("LOGIC"));
        // A module is known to the reader through its gates, here by the part of the name before
        // the underscore; zz has no gate and is refused later on.
        for (const char *g : {"m1_a", "m2_a", "m3_a"}) dbBuildGate(g, mgate);
        utIniSetInt("placer", "windowbasedplacer", 1);
    }
    void TearDown() override
    {
        // The name refers to a string held in the database, so it is cleared while that database
        // still exists.
        cfFileName = db0String;
        cfLineNumber = 0;
        cfWarningsLogged = cfWarningsShown = 0;
        dbStop();
    }
    // Messages are cleared just before the read, so what a test sees afterwards belongs to this
    // text alone. A refused window does not make the result false.
    bool read(const std::string &text)
    {
        testWriteFile("w.zcf", text);
        testClearMessages();
        return cfReadConstraintFile("w.zcf");
    }
    // Walks any record chain through its next function; an empty chain starts at none and gives 0.
    static uint32_t count(uint32_t first, uint32_t (*next)(uint32_t), uint32_t none)
    {
        uint32_t n = 0;
        for (uint32_t r = first; r != none; r = next(r)) n++;
        return n;
    }
};

TEST_F(PlacementWindows, CoordinatesCountFromOneOverTheLogicColumns)
{
    // With three columns, index 4 gives column 4 % 3 + 1 = 2 and row 4 / 3 + 1 = 2.
    uint16_t c4 = dbqCellName(logic[4].c_str());
    EXPECT_EQ(cfGetLogicCellX(c4), 2);
    EXPECT_EQ(cfGetLogicCellY(c4), 2);
    EXPECT_UT_EXIT(cfGetLogicCellX(dbqCellName("CLK0")), "cfGetLogicCellX: The cell CLK0 is not logic cell");
}

TEST_F(PlacementWindows, WindowsInEitherCornerOrderShareOneAndTouchingOnesOverlap)
{
    const std::string &a = logic[0], &b = logic[1], &c = logic[2];
    ASSERT_TRUE(read("window_in_placer m1 " + a + " " + b + "\n" +
                     "window_in_placer m2 " + b + " " + a + "\n" +
                     "window_in_placer m3 " + b + " " + c + "\n"));
    EXPECT_TRUE(testMessages().empty()) << testLastMessage();
    EXPECT_EQ(count(dbMainBlock.ModuleFirst, dbnModule_, db0Module), 3u);
    // The windows of m1 and m2 have the same corners in opposite order and are stored once, so
    // three modules need only two windows.
    EXPECT_EQ(count(dbMainBlock.WindFirst, dbnWind_, db0Wind), 2u);
    uint32_t w1 = dbMainBlock.WindFirst, w2 = dbnWind_(w1);
    EXPECT_EQ(dbgWindX1(w1), 1);
    EXPECT_EQ(dbgWindX2(w1), 2);
    EXPECT_EQ(dbgWindY1(w1), 1);
    // The size counts cells with both ends included: columns 1 to 2 in one row make 2.
    EXPECT_EQ(dbgWindSize(w1), 2);
    EXPECT_EQ(dbgWindCell1(w1), dbqCellName(a.c_str()));
    uint32_t m1 = dbMainBlock.ModuleFirst, m2 = dbnModule_(m1);
    EXPECT_EQ(dboWindModule(m1), w1);
    EXPECT_EQ(dboWindModule(m2), w1);
    /* columns 1-2 and 2-3 share column 2 */
    uint32_t area = dbMainBlock.OverLappedAreaFirst;
    ASSERT_NE(area, db0OverLappedArea);
    EXPECT_EQ(dbnOverLappedArea_(area), db0OverLappedArea);
    EXPECT_EQ(dbgOverLappedAreaX1(area), 2);
    EXPECT_EQ(dbgOverLappedAreaX2(area), 2);
    EXPECT_EQ(dbgOverLappedAreaSize(area), 1);
    // The later window comes first in the pair and the one it ran into second.
    EXPECT_EQ(dbgOverLappedAreaWind1(area), w2);
    EXPECT_EQ(dbgOverLappedAreaWind2(area), w1);
    EXPECT_TRUE(cfCellInOverlappedArea(dbqCellName(b.c_str())));
    EXPECT_FALSE(cfCellInOverlappedArea(dbqCellName(a.c_str())));
}

TEST_F(PlacementWindows, TheChecksTheReaderDoesNotMake)
{
    const std::string &a = logic[0], &b = logic[1], &c = logic[2];
    ASSERT_TRUE(read("window_in_placer m1 " + a + " " + b + "\nwindow_in_placer m2 " + b + " " + c + "\n"));
    uint32_t sa = dbBuildSym(a.c_str()), sb = dbBuildSym(b.c_str());
    testClearMessages();
    /* equal to the first window, touching the second */
    EXPECT_TRUE(cfWindowOverlapsExisting(sa, sb));
    EXPECT_EQ(testLastMessage(), "File w.zcf, approximately at line 3:Window(" + a + " " + b +
                                     ")specified in constraint file is overlapping with window(" + b + " " + c +
                                     "). Please correct it.");
    // Cell a lies in the first window only, so a window there would be the second on it; b already
    // lies in both, so one there would be the third.
    EXPECT_FALSE(cfWindowMakesThreeOverlap(sa, sa));
    EXPECT_TRUE(cfWindowMakesThreeOverlap(sb, sb));
    EXPECT_EQ(testLastMessage(), "File w.zcf, approximately at line 3:Window(" + b + " " + b +
                                     ")specified in constraint file makethree windows overlapping, the other two are "
                                     "window(" + a + " " + b + ") and window(" + b + "," + c + ").Window(" + b + " " +
                                     b + ") will be ignor.");
    uint32_t w1 = dbMainBlock.WindFirst, w2 = dbnWind_(w1);
    EXPECT_TRUE(cfCellInWindow(dbqCellName(a.c_str()), w1));
    EXPECT_FALSE(cfCellInWindow(dbqCellName(c.c_str()), w1));
    // The shared area is column 2 alone, which lies within the second window's columns 2 to 3.
    EXPECT_TRUE(cfAreaInWindow(dbMainBlock.OverLappedAreaFirst, w2));
    cfLogModuleWindows();
    EXPECT_NE(testReadCrLfText(utLogFileName).find("cf:window based placer mod name m2 window " +
                                                   std::to_string(w2) + "(" + b + " " + c + ")"),
              std::string::npos);
}

TEST_F(PlacementWindows, RefusedWindowsAndModules)
{
    const std::string &a = logic[0], &b = logic[1];
    struct Case {
        std::string text;
        std::vector<std::string> shown;
    };
    // The cases run in order on one database: the first creates m1, which is why the second is
    // refused. Index 3 is column 1 of row 2.
    const Case cases[] = {
        {"window_in_placer m1 " + a + " " + b, {}},
        {"window_in_placer m1 " + a + " " + b, {" Module m1 already exists, new window will be ignored "}},
        {"window_in_placer zz " + a + " " + b, {" Module zz not exists, it will be ignored "}},
        {"window_in_placer ALLGATES " + a + " " + b, {}},
        /* the second row lies beyond the part's horizontal channels */
        {"window_in_placer m2 " + a + " " + logic[3],
         {"window (" + a + ", " + logic[3] + ") is invalid, will be ignored"}},
        {"window_in_placer m2 " + a + " CLK0", {"window (" + a + ", CLK0) is invalid, will be ignored"}},
        {"window_in_placer m2 " + a + " nocell", {"window (" + a + ", nocell) is invalid, will be ignored"}},
    };
    for (const Case &k : cases) {
        // The read succeeds for refused statements too, so the refusal shows only in the messages
        // and the chains.
        ASSERT_TRUE(read(k.text)) << k.text;
        std::vector<std::string> shown;
        for (const TestMessage &m : testMessages()) shown.push_back(m.text);
        EXPECT_EQ(shown, k.shown) << k.text;
    }
    // Only m1 and ALLGATES were accepted; ALLGATES needs no gate of that name.
    EXPECT_EQ(count(dbMainBlock.ModuleFirst, dbnModule_, db0Module), 2u);

    /* with the switch off the statement does nothing and stores nothing */
    utIniSetInt("placer", "windowbasedplacer", 0);
    // The count is taken before the read, because the accepted statements above may have stored
    // lines already.
    uint32_t lines = count(dbMainBlock.ConstraintTableFirst, dbnConstraintTable_, db0ConstraintTable);
    ASSERT_TRUE(read("window_in_placer m3 " + a + " " + b));
    EXPECT_EQ(count(dbMainBlock.ConstraintTableFirst, dbnConstraintTable_, db0ConstraintTable), lines);
    EXPECT_EQ(count(dbMainBlock.ModuleFirst, dbnModule_, db0Module), 2u);
}

} // namespace
