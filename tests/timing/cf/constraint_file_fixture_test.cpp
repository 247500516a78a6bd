/*
** The constraint file with every statement form and an include
** (tests/data/cf): what a read leaves, and the write-back of its lines.
*/
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "buildpaths.h"
#include "cf/cfblocks.h"
#include "cf/cfread.h"
#include "cf/cfreader.h"
#include "cf/cfstore.h"
#include "cfreaderfixture.h"
#include "db/dbstart.h"

namespace {

// Runs one constraint file through reading, writing and reading again. The tests share the
// expected list everyLine, so a change to the data files has to be made there too.
class EveryStatement : public ReaderDesign {
protected:
    void SetUp() override
    {
        // The base class must run first: it builds the design and sets the package that design()
        // attaches its pins to.
        ReaderDesign::SetUp();
        design();
        // Both files are copied under their bare names into the folder the test runs in, and the
        // messages checked below quote those names.
        testWriteFile("every_statement.zcf", testReadFile(fennicPath(FENNIC_TEST_DATA, "/cf/every_statement.zcf")));
        testWriteFile("every_statement_inc.zcf", testReadFile(fennicPath(FENNIC_TEST_DATA, "/cf/every_statement_inc.zcf")));
    }
    /* The fixture's pins IO12 and IO13, pads a and b, clocks and the flip-flop on q. */
    void design(void)
    {
        uint16_t pack = dbgDesignPack(dbDesign);
        // Pin IO12 sits on cell IO2 and pin IO13 on IO3, so a statement that places a pad on pin
        // IO12 must leave its gate in cell IO2.
        const char *names[] = {"IO12", "IO13"}, *cells[] = {"IO2", "IO3"};
        for (int i = 0; i < 2; i++) {
            uint16_t pin = dbcPin();
            dbsPinNameSym(pin, dbBuildSym(names[i]));
            dbiPackPin(pack, pin);
            dbiPinICell(pin, dbqCellName(cells[i]));
        }
        // No cell is passed, so the gates start unplaced and any cell found on them later comes
        // from the constraint file.
        gateOn("pa", "BIDIR", "IP", dbBuildNet("a"));
        gateOn("pb", "BIDIR", "IP", dbBuildNet("b"));
        gateOn("ff", "LOGIC", "QZ", f.q);
        gateOn("ff2", "LOGIC", "QZ", f.gclk);
        for (uint32_t net : {f.clk, f.gclk, f.clkpad}) dbiNetClock(net, dbcClock());
    }
    /* A fresh design of the same kind, nothing read into it. */
    void freshDesign(void)
    {
        // The stored lines and records go with the database, but the fanout limit is a
        // process-wide variable that the file set to 20, so it is put back by hand. The package
        // has to be set again before design() uses it.
        dbStop();
        cfGlobalFanoutLimit = DB_DEFAULT_FANOUT_LIMIT;
        std::string why;
        ASSERT_TRUE(routedBuildFixture(&f, FENNIC_DATA_DIR, &why)) << why;
        dbsDesignPack(dbDesign, dbqPackName("PL84"));
        design();
    }
    static void writeTo(const char *name)
    {
        // The table writer takes no file argument and writes to cfFile. The handle is reset after
        // closing because TearDown closes whatever cfFile holds, which would otherwise be a second
        // close.
        cfFile = utFopen(name, "w");
        ASSERT_NE(cfFile, UT_NO_FILE);
        cfWriteConstraintTables();
        utFclose(cfFile);
        cfFile = UT_NO_FILE;
    }
};

// Each entry is the line's kind, a bar and its text, in file order. Being stored does not mean
// being applied: placeram, placevmb, set_zeb_area and set_zeb_int_net are kept here although each
// gives a warning. The refused set_false_path and path statements on listed nets are not stored.
const std::vector<std::string> everyLine = {
    "0|# Constraints of the routed FNX6A10 fixture: every statement form",
    "0|; a comment of the other kind",
    "3|partname FNX6A10",
    "2|packname PL84",
    "21|create_baseclock 20.0",
    "20|define_clock clk -period 10.0 -setup 1.0 -clktoout 2.0",
    "20|define_clock gclk -period 8.0 -setup 0.0 -clktoout 0.0",
    "18|set_departure_time 2.000000 -clock clk q",
    "17|set_clk_to_out_delay 2.500000 -clock clk q",
    "15|set_point_to_point_delay 5.000000 -from in1 -to d",
    "47|set_false_path -from in1 -to gclk ",
    "47|set_false_path -to q -through d ",
    "38|set_multicycle_path 2 -from in1 -to d -through gclk ",
    "45|place a                          IO12",
    "44|place -inst pb                         IO13",
    "43|ffplacement gclk                 L1_2              ",
    "43|ffplacement q                    L1_1               F1",
    "41|placeram d                    RAM0              ",
    "42|placevmb d                    RAM0              ",
    "25|padstandard a                         LVTTL",
    "23|slew a                          FAST",
    "22|pulldown a                          TRUE",
    "13|UnusedIO GND",
    "37|dont buffer d q ",
    "35|dont_use_network gclk ",
    "32|fanoutlimit 20",
    "31|high_fanout_net clk",
    "30|high_fanout_net_limit d 8",
    "34|dup_on",
    "33|dup_off",
    "29|duplicate_all",
    "28|pull_ff_into_io q                   ",
    "27|pull_all_ff_into_io",
    "26|dont_pull_ff_into_io q                   ",
    "10|frozen pa",
    "12|set_zeb_area -logic L1_1 L1_2",
    "11|set_zeb_int_net z1 d L1_1 QZ buffer",
    "4|routepriority clk 2",
    "0|# the included part",
    "15|set_point_to_point_delay 4.000000 -from in2 -to gclk",
    "1|#[Clock Constraints]",
    "20|define_clock clkpad -period 12.0 -setup 0.0 -clktoout 0.0",
    "1|#[Fixed Pin Placement]",
    "45|place b                          IO13",
};

TEST_F(EveryStatement, EveryFormIsReadWithItsRecordsWarningsAndLines)
{
    // Drops messages left from building the design, since the whole list is compared below.
    testClearMessages();
    ASSERT_TRUE(cfReadConstraintFile("every_statement.zcf")) << testLastMessage();
    EXPECT_EQ(stored(), everyLine);
    std::vector<std::string> shown;
    for (const TestMessage &m : testMessages()) shown.push_back(m.text);
    const std::vector<std::string> expected = {
        "File every_statement.zcf, approximately at line 8:Setup time for clock\nclk is not a valid reference for "
        "input in1",
        "File every_statement.zcf, approximately at line 9:Arrival time for clock\nclk is not a valid reference "
        "for input in2",
        /* the path switch is off: the statements on listed nets are refused */
        "File every_statement.zcf, approximately at line 15:set_false_path in1 d: statements on a list of nets are "
        "not enabled. Constraint ignored.",
        "File every_statement.zcf, approximately at line 17:path 3.5 in1 d: statements on a list of nets are not "
        "enabled. Constraint ignored.",
        "File every_statement.zcf, approximately at line 23:Could not find Ram block corresponding to Read Data net d",
        "File every_statement.zcf, approximately at line 24:Invalid VMB Cell location: 'RAM0'",
        "File every_statement.zcf, approximately at line 27:Invalid Bank : \"nobank\"",
        "Add GCLK Buffer Option is Available only for Serdes Clock Outputs.The constraint will be ignored.",
        "Invalid command 'set_zeb_area' is ignored.",
        "Invalid command 'set_zeb_int_net' is ignored.",
        "File every_statement_inc.zcf, approximately at line 2:Invalid Slew Type : \"MEDIUM\"",
    };
    EXPECT_EQ(shown, expected);

    /* records */
    EXPECT_EQ(dbgBaseClkPeriod(dboBaseClkClock(dbfNetClock(f.clk))), 10.0f);
    EXPECT_EQ(dbgBaseClkPeriod(dboBaseClkClock(dbfNetClock(f.clkpad))), 12.0f);
    // One record is in1 to d at 5.0 from the main file, the other in2 to gclk at 4.0 from the
    // included one. The lambda is there because count() wants a function on 32-bit numbers and
    // these records have 16-bit ones.
    EXPECT_EQ(count(dbMainBlock.PinToPinConstFirst, [](uint32_t r) { return (uint32_t)dbnPinToPinConst_((uint16_t)r); },
                    db0PinToPinConst),
              2u);
    // These are in1 to gclk, and to q through d. The third set_false_path, on a list of nets, was
    // refused.
    EXPECT_EQ(count(dbMainBlock.FalsePathConstFirst, dbnFalsePathConst_, db0FalsePathConst), 2u);
    EXPECT_EQ(count(dbMainBlock.MulticyclePathConstFirst, dbnMulticyclePathConst_, db0MulticyclePathConst), 1u);
    EXPECT_EQ(dbMainBlock.PathFirst, db0Path); /* the path switch is off */
    // The pad gate is reached through the net's first terminal, which is the one gateOn put there.
    uint16_t pa = dboGateTerm(dbfNetTerm(dbqNetName("a")));
    EXPECT_EQ(dboCellGate(pa), dbqCellName("IO2"));
    EXPECT_EQ(dbgGateSlewRate(pa), 2u);
    EXPECT_EQ(dbgGateStandard(pa), 1u);
    EXPECT_EQ(dbgGateFrozen(pa), 1);
    uint16_t ff = dboGateTerm(dbfNetTerm(f.q));
    EXPECT_EQ(dboCellGate(ff), dbqCellName("L1_1"));
    // Three statements touch this flag: pull_ff_into_io q, pull_all_ff_into_io and then
    // dont_pull_ff_into_io q. The last one decides, which leaves 0.
    EXPECT_EQ(dbgNetIOFFflag(f.q), 0u);
    // The limit given for d itself wins over the general 20 of fanoutlimit, which in1 gets for
    // want of one of its own.
    EXPECT_EQ(dbgNetFanoutLimit(f.d), 8);
    EXPECT_EQ(dbgNetFanoutLimit(f.in1), 20);
    EXPECT_EQ(dbgNetRoutePriority(f.clk), 2);
    EXPECT_EQ(dbgDesignUnusedIOTieOff(dbDesign), 0u);
}

TEST_F(EveryStatement, LinesEmittedAgainReadBackToTheSameRecords)
{
    ASSERT_TRUE(cfReadConstraintFile("every_statement.zcf"));
    // Copied out first, so that the walk over the table is finished before lines are put back into
    // it.
    std::vector<std::pair<uint32_t, std::string>> lines;
    for (uint32_t t = dbMainBlock.ConstraintTableFirst; t != db0ConstraintTable; t = dbnConstraintTable_(t))
        lines.push_back({dbgConstraintTableConstType(t), dbSymText(dbgConstraintTableConstString(t))});
    // Each call returns the line it handled, and the next one is placed after it. Starting from
    // the null line and chaining this way keeps the file's order, which the final comparison
    // depends on.
    uint32_t previous = db0ConstraintTable;
    for (const auto &l : lines) previous = cfPutConstraintLine(previous, l.first, l.second.c_str());
    writeTo("back.zcf");

    freshDesign();
    ASSERT_TRUE(cfReadConstraintFile("back.zcf")) << testLastMessage() << testReadFile("back.zcf");
    /* the marker comments of the write are stored like any comment */
    std::vector<std::string> back;
    // The writer adds marker comments of its own that the first read never had; they are left out
    // before comparing.
    for (const std::string &s : stored())
        if (s.find("-*-*-*-") == std::string::npos) back.push_back(s);
    EXPECT_EQ(back, everyLine);
}

TEST_F(EveryStatement, LinesNotEmittedAgainAreCommentedOutOrDropped)
{
    ASSERT_TRUE(cfReadConstraintFile("every_statement.zcf"));
    // No line was put again after the read, so the writer treats all the statements as out of
    // date. Those above the marker are kept behind a semicolon, those in the sections below it are
    // dropped, and plain comments are written unchanged.
    writeTo("stale.zcf");
    std::string text = testReadCrLfText("stale.zcf");
    EXPECT_NE(text.find("\n;partname FNX6A10\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n# Constraints of the routed FNX6A10 fixture"), std::string::npos) << text;
    EXPECT_NE(text.find("DO NOT MANUALLY EDIT BELOW THIS LINE"), std::string::npos) << text;
    EXPECT_EQ(text.find("clkpad"), std::string::npos) << text;
    // The search starts at the section heading because IO13 also occurs further up, in the
    // commented line that places pb.
    EXPECT_EQ(text.find("IO13\n", text.find("#[Fixed Pin Placement]")), std::string::npos) << text;
    /* read back, the commented lines are comments */
    freshDesign();
    ASSERT_TRUE(cfReadConstraintFile("stale.zcf"));
    // Kinds 0 and 1 are comments and section headings, so no statement has come back to life.
    for (const std::string &s : stored())
        EXPECT_TRUE(s.rfind("0|", 0) == 0 || s.rfind("1|", 0) == 0) << s;
}

} // namespace
