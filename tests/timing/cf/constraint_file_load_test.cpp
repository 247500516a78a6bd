/*
** The constraint-file load of the post-load run: a chip file with its
** .zcf beside it gets the file's constraints; without one nothing changes.
*/
#include <gtest/gtest.h>

#include <string>

#include "buildpaths.h"
#include "cf/cfblocks.h"
#include "cf/cfpartpack.h"
#include "cf/cfread.h"
#include "db/dbbuilddesign.h"
#include "db/dblookup.h"
#include "db/dbregister.h"
#include "db/startfixture.h"
#include "fw/fwmisc.h"
#include "fw/fwrundc.h"
#include "ls/lsload.h"

namespace {

class ConstraintFileLoad : public InstalledProgram {
protected:
    void SetUp() override
    {
        InstalledProgram::SetUp();
        ASSERT_EQ(dbStart(), 0);
        testWriteFile("design.chp", testReadFile(std::string(FENNIC_TEST_DATA) + "/ls/fnx6r11_routed.chp"));
        // This buffer outlives a test, and the case without a constraint file expects it to be
        // empty.
        cfConstraintFileDate[0] = 0;
    }
    void TearDown() override
    {
        // The load sets these process-wide variables, and shutting down the database would not
        // restore them for the next test.
        cfNetDuplication = 0;
        cfGlobalFanoutLimit = DB_DEFAULT_FANOUT_LIMIT;
        cfFileName = db0String;
        cfLineNumber = 0;
        cfWarningsLogged = cfWarningsShown = 0;
        InstalledProgram::TearDown();
    }
    /* Loads the chip file and runs the post-load run with the constraint flag. */
    void loadAndRun(void)
    {
        utSetLogFile("design.zpr");
        ASSERT_GE(lsLoadFile("design.chp"), 0) << testLastMessage();
        // Empties the log after the chip file is loaded, so the checks see only what the post-load
        // run writes.
        testWriteFile("design.zpr", "");
        try {
            // An exit requested inside the run arrives here as TestExit and fails the test with
            // its text instead of ending the program.
            UT_PROTECT([] { fwVerifyLoad(0, 1); });
        } catch (const TestExit &e) {
            FAIL() << e.text;
        }
    }
    static uint32_t lines(void)
    {
        uint32_t n = 0;
        for (uint32_t t = dbMainBlock.ConstraintTableFirst; t != db0ConstraintTable; t = dbnConstraintTable_(t)) n++;
        return n;
    }
};

TEST_F(ConstraintFileLoad, AConstraintFileBesideTheChipFileIsApplied)
{
    // The limit for din comes before the general one, so din keeping its 8 shows that a later
    // fanoutlimit does not overwrite a net's own limit.
    testWriteFile("design.zcf", "dup_on\nhigh_fanout_net_limit din 8\nfanoutlimit 20\nfrozen nosuch\n");
    loadAndRun();
    std::string log = testReadCrLfText("design.zpr");
    EXPECT_EQ(log.find("Fennic in cfLoadConstraintFile"), std::string::npos) << log;
    EXPECT_EQ(cfNetDuplication, 1);
    EXPECT_EQ(dbgNetFanoutLimit(dbqNetName("din")), 8);
    EXPECT_EQ(dbgNetFanoutLimit(dbqNetName("q1")), 20);
    // Three of the four lines are stored; the frozen line names an unknown gate and leaves only
    // its warning.
    EXPECT_EQ(lines(), 3u);
    EXPECT_NE(log.find("File design.zcf, approximately at line 4:Invalid Gate : \"nosuch\""), std::string::npos)
        << log;
    // The load also records the date of the file it read, and the case without a file leaves this
    // empty.
    EXPECT_EQ(std::string(cfConstraintFileDate), fwFileDate("design.zcf"));
}

TEST_F(ConstraintFileLoad, WithoutOneNothingChanges)
{
    loadAndRun();
    EXPECT_EQ(cfNetDuplication, 0);
    EXPECT_EQ(lines(), 0u);
    EXPECT_EQ(dbgNetFanoutLimit(dbqNetName("q1")), DB_DEFAULT_FANOUT_LIMIT);
    EXPECT_STREQ(cfConstraintFileDate, "");
    EXPECT_EQ(testReadCrLfText("design.zpr").find("Fennic in cfLoadConstraintFile"), std::string::npos);
}

} // namespace
