/*
** custom_corners_test.cpp -- the custom operating points of a design: a
** voltage or temperature out of range is replaced by the nominal one of
** the commercial mode, with one warning when asked for, also when a chip
** file sets them.
*/
#include <gtest/gtest.h>

#include <string>

#include "db/dbcorner.h"
#include "db/dblookup.h"
#include "db/dboptions.h"
#include "db/dbregister.h"
#include "db/dbstart.h"
#include "db/dbtables.h"
#include "db/startfixture.h"
#include "ls/lsload.h"
#include "testsupport.h"

class CustomCorners : public InstalledProgram {
protected:
    void SetUp() override
    {
        InstalledProgram::SetUp();
        utIniSetString("database", "file KXA30", "FNX6A10");
        ASSERT_EQ(dbStart(), 0);
        testClearMessages();
    }
    static double opt(const char *name) { return dbqOptFloatVal(DB_TOOL_DELAY_MODELER, name); }
    static uint16_t modeler() { return dbqToolOfType(DB_TOOL_DELAY_MODELER); }
    static size_t warnings()
    {
        size_t n = 0;
        for (const TestMessage &m : testMessages())
            n += m.text.find("The custom temp/voltage values for this design were out of legal range, and have been "
                             "corrected.  Please verify your custom settings in the Tools-Options window.") !=
                 std::string::npos;
        return n;
    }
};

TEST_F(CustomCorners, OutOfRangeValuesTakeTheNominalOnesWithOneWarning)
{
    /* values in range stay, and nothing is said */
    dbSetOptFloatVal(modeler(), "CustomVccLPBest", 3.4);
    lsCheckCustomCorners(true);
    EXPECT_NEAR(opt("CustomVccLPBest"), 3.4, 1e-5);
    EXPECT_TRUE(testMessages().empty()) << testLastMessage();

    struct Case {
        const char *name;
        double bad, expected;
    } cases[] = {
        {"CustomVccLPWorst", 9.0, dbgCornerVcc(0, DB_CORNER_NOMINAL, 1)},
        {"CustomVccNominal", 1.0, dbgCornerVcc(0, DB_CORNER_NOMINAL, 0)},
        {"CustomTempBest", 500.0, dbgCornerTemp(0, DB_CORNER_NOMINAL)},
        {"CustomTempWorst", -60.0, dbgCornerTemp(0, DB_CORNER_NOMINAL)},
    };
    for (const Case &c : cases) dbSetOptFloatVal(modeler(), c.name, c.bad);
    lsCheckCustomCorners(false);
    for (const Case &c : cases) EXPECT_NEAR(opt(c.name), c.expected, 1e-5) << c.name;
    EXPECT_EQ(warnings(), 0u) << "the part statement's call is silent";

    for (const Case &c : cases) dbSetOptFloatVal(modeler(), c.name, c.bad);
    lsCheckCustomCorners(true);
    for (const Case &c : cases) EXPECT_NEAR(opt(c.name), c.expected, 1e-5) << c.name;
    EXPECT_EQ(warnings(), 1u);
    EXPECT_NEAR(opt("CustomVccLPBest"), 3.4, 1e-5);
}

/* The load corrects what the chip file's options set, and a delay modeler run is remembered. */
TEST_F(CustomCorners, LoadCorrectsTheFilesValues)
{
    testWriteFile("c.chp", "vrix 5\nfile FNX6A10\ntools\n  delay modeler 120\n"
                           "  option CustomVccLPWorst float 9.0\n  option CustomTempBest float 500.0\nend\n");
    ASSERT_EQ(lsLoadFile("c.chp"), 5) << testLastMessage();
    EXPECT_NEAR(opt("CustomVccLPWorst"), dbgCornerVcc(0, DB_CORNER_NOMINAL, 1), 1e-5);
    EXPECT_NEAR(opt("CustomTempBest"), dbgCornerTemp(0, DB_CORNER_NOMINAL), 1e-5);
    EXPECT_EQ(warnings(), 1u);
    EXPECT_EQ(lsDelayModelerRun, 1u);
}
