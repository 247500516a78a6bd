/*
** The reader's timing statements: net lists, clocks, IO timing,
** point-to-point delays, multicycle counts and listed paths.
*/
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cf/cfexpand.h"
#include "cf/cfreader.h"
#include "cfreaderfixture.h"
#include "db/dbbuilddesign.h"
#include "dd/ddmem.h"

namespace {

// Runs timing statements through the constraint reader on the small design of ReaderDesign and
// checks three results: the warnings shown, the records added to the database and the statement
// lines stored. Most tests go through shownBy, which reads a text and returns its warnings without
// their positions, then look records up by the nets in f. Statements read within one test act on
// the same database, so an earlier one decides how a later one fares, as with a clock that is
// already defined. The switch for listed paths is global and is turned off again after each test.
class TimingStatements : public ReaderDesign {
protected:
    void SetUp() override
    {
        // The base builds the nets in f, so it has to run before their ids are used.
        ReaderDesign::SetUp();
        // Each of these nets gets a clock record of its own, with no period yet. in2 gets none,
        // which is why define_clock and -clock refuse it.
        for (uint32_t net : {f.clk, f.gclk, f.clkpad}) dbiNetClock(net, dbcClock());
    }
    void TearDown() override
    {
        // The switch is kept outside the database, so left on it would carry over into the next
        // test.
        cfSetPathSwitch(false);
        ReaderDesign::TearDown();
    }
    /* The warnings shown by a read, without their position. */
    static std::vector<std::string> shownBy(const std::string &text)
    {
        // Without this the warnings of an earlier read in the same test would be returned again.
        testClearMessages();
        EXPECT_TRUE(read(text)) << text;
        std::vector<std::string> texts;
        for (const std::string &w : warnings()) texts.push_back(tail(w));
        return texts;
    }
};

TEST_F(TimingStatements, DefineClockChecksInOrder)
{
    struct Case {
        const char *text;
        const char *shown; /* "" none */
    };
    // The order matters: the refused definitions of clk must leave it undefined, or the sixth case
    // could not define it. That case also sets the limits, since setup and clock-to-out may equal
    // the period of 10.0 but not exceed it.
    const Case cases[] = {
        {"define_clock clk -period 10.0 -clktoout 10.5",
         "Clock-to-out delay constraint cannot be greater than the period. Clock Ignored."},
        {"define_clock clk -period 10.0 -setup 10.5", "Setup time cannot be greater than period. Clock ignored"},
        {"define_clock gclk -period 0.0", "Clock period must be positive. Clock Ignored."},
        {"define_clock in2 -period 5.0", "Invalid Clock : in2"},
        {"define_clock VCC -period 5.0", "Net VCC not found "},
        {"define_clock clk -period 10.0 -setup 10.0 -clktoout 10.0", ""},
        /* a second definition is only logged */
        {"define_clock clk -period 12.0", ""},
    };
    for (const Case &c : cases) {
        std::vector<std::string> shown = shownBy(c.text);
        // An empty string stands for no warning at all, so it is checked as an empty list and not
        // as a list holding one empty text.
        if (*c.shown) EXPECT_EQ(shown, (std::vector<std::string>{c.shown})) << c.text;
        else EXPECT_TRUE(shown.empty()) << c.text << ": " << (shown.empty() ? "" : shown[0]);
    }
    uint16_t clock = dbfNetClock(f.clk);
    ASSERT_NE(dboBaseClkClock(clock), db0BaseClk);
    // Still the 10.0 of the first accepted definition; the later 12.0 changed nothing.
    EXPECT_EQ(dbgBaseClkPeriod(dboBaseClkClock(clock)), 10.0f);
    EXPECT_EQ(dbgClockSetup(clock), 10.0f);
    EXPECT_NE(logText().find("Clock clk has already been defined - Constraint Ignored"), std::string::npos);
    // Neither the refused definitions nor the repeated one leave a stored line.
    EXPECT_EQ(stored(), (std::vector<std::string>{
                            "20|define_clock clk -period 10.0 -setup 10.0 -clktoout 10.0"}));
}

TEST_F(TimingStatements, NetListsRefuseSuppliesRepeatsAndUnknownNames)
{
    // With a good first name, the bad names after it are each warned about and skipped, and the
    // clock is still defined.
    EXPECT_EQ(shownBy("define_clock clk VCC clk nosuch -period 10.0"),
              (std::vector<std::string>{"Net VCC was not found ", "Net clk was repeated ", "Net nosuch was not found "}));
    // An unknown first name drops the whole statement, so gclk stays undefined although it is a
    // valid clock net. The wording of the warning differs from that for later names.
    EXPECT_EQ(shownBy("define_clock nosuch gclk -period 10.0"), (std::vector<std::string>{"Net nosuch not found "}));
    EXPECT_EQ(dboBaseClkClock(dbfNetClock(f.gclk)), db0BaseClk);
    EXPECT_NE(dboBaseClkClock(dbfNetClock(f.clk)), db0BaseClk);
}

TEST_F(TimingStatements, ARepeatedIOTimingKeepsItsFirstValue)
{
    /* q is launched by the register clocked from clk */
    EXPECT_EQ(shownBy("define_clock clk -period 10.0\n"
                      "set_clk_to_out_delay 2.0 -clock clk q\n"
                      "set_clk_to_out_delay 3.0 -clock clk q\n"),
              std::vector<std::string>{});
    // The record is found by net, kind of timing and reference clock together; the second
    // statement matches on all three and so is the repeat that is dropped.
    uint32_t record = cfFindIOTiming(f.q, CF_IO_CLK_TO_OUT, f.clk);
    ASSERT_NE(record, db0FreqConst);
    EXPECT_EQ(dbgFreqConstValue(record), 2.0f);
    EXPECT_EQ(dbgNetUseDeparture(f.q), 1);
    // Entry 0 is the define_clock line. The value is written anew with six decimals, not copied as
    // typed.
    EXPECT_EQ(stored()[1], "17|set_clk_to_out_delay 2.000000 -clock clk q");
    EXPECT_EQ(stored().size(), 2u);
    // Two statements on one line: the next keyword ends the first one's net list. in2 has no clock
    // record, while clk is a defined clock but no valid reference for d.
    EXPECT_EQ(shownBy("set_setup_time 1.0 -clock in2 in1 set_arrival_time 1.0 -clock clk d"),
              (std::vector<std::string>{"Invalid reference clock : in2. Constraint ignored.",
                                        "Arrival time for clock\nclk is not a valid reference for input d"}));
}

TEST_F(TimingStatements, PointToPointTakesTheLastNameWritten)
{
    ASSERT_TRUE(read("set_point_to_point_delay 5.0 -from in2 in1 -to d\n"));
    // Of the names after -from, in1 replaces in2, and the stored line keeps only in1.
    uint16_t record = cfFindPinToPinConst(f.in1, f.d);
    ASSERT_NE(record, db0PinToPinConst);
    EXPECT_EQ(dbgPinToPinConstValue(record), 5.0f);
    EXPECT_EQ(stored(), (std::vector<std::string>{"15|set_point_to_point_delay 5.000000 -from in1 -to d"}));
    /* a pair not joined through logic gives nothing */
    ASSERT_TRUE(read("set_point_to_point_delay 5.0 -from d -to in1\n"));
    EXPECT_EQ(cfFindPinToPinConst(f.d, f.in1), db0PinToPinConst);
}

/* A net without a netlist net fails the reachability search's assertion,
   which ends the program; where the exit path throws instead (a host that
   goes on after it), the marks the search held are released as it unwinds. */
TEST_F(TimingStatements, AnExitInAReachabilitySearchReleasesItsMarks)
{
    // The net is built on its own, without a netlist net behind it, which is what the search
    // asserts.
    uint32_t lone = dbBuildNet("lone");
    ASSERT_NE(lone, db0Net);
    ASSERT_TRUE(read("set_point_to_point_delay 5.0 -from in1 -to d\n"));
    // Taken after a search that ran to its end, so the comparison below counts only what the
    // interrupted one leaves behind.
    uint32_t held = utMemCount();
    testWriteFile("lone.zcf", "set_point_to_point_delay 5.0 -from lone -to d\n");
    try {
        cfReadConstraintFile("lone.zcf");
        ADD_FAILURE() << "no exit";
    } catch (const TestExit &e) {
        // Checks that the exit came from this assertion and not from some other failure on the
        // way.
        EXPECT_NE(e.text.find("dbtNLNetExists(nlNet1)"), std::string::npos) << e.text;
    }
    EXPECT_EQ(utMemCount(), held);
}

TEST_F(TimingStatements, AMulticycleCountOfZeroIsRefused)
{
    // The smallest count accepted is 1, so 0 gives a warning and adds no record, while 2 below
    // adds one.
    EXPECT_EQ(shownBy("set_multicycle_path 0 -from in1 -to q"),
              (std::vector<std::string>{"Multicycle path count must be at least 1. Constraint ignored."}));
    EXPECT_EQ(dbMainBlock.MulticyclePathConstFirst, db0MulticyclePathConst);
    EXPECT_TRUE(shownBy("set_multicycle_path 2 -from in1 -to q").empty());
    EXPECT_NE(dbMainBlock.MulticyclePathConstFirst, db0MulticyclePathConst);
}

TEST_F(TimingStatements, ASideThatNamesNoNetIgnoresTheWholeStatement)
{
    /* left out, the side would widen the constraint to every path of the
       others; an unknown first name is warned about by the net list too */
    struct Case {
        const char *text;
        std::vector<std::string> shown;
    };
    // The check stops at the first side left empty: with -from nosuch -to zz* only -from is
    // reported. In -from nosuch in1 the unknown first name empties the side even though in1
    // exists.
    const Case cases[] = {
        {"set_false_path -from in1 -to nosuch",
         {"Net nosuch not found ", "set_false_path -to nosuch names no net. Constraint ignored."}},
        {"set_false_path -from nosuch in1 -to q",
         {"Net nosuch not found ", "set_false_path -from nosuch names no net. Constraint ignored."}},
        {"set_false_path -to q -through nosuch",
         {"Net nosuch not found ", "set_false_path -through nosuch names no net. Constraint ignored."}},
        /* a pattern keeps no net: case counts, and d is no path start */
        {"set_false_path -from Q* -to q", {"set_false_path -from Q* names no net. Constraint ignored."}},
        {"set_false_path -from d* -to q", {"set_false_path -from d* names no net. Constraint ignored."}},
        {"set_multicycle_path 2 -from in1 -to nosuch",
         {"Net nosuch not found ", "set_multicycle_path -to nosuch names no net. Constraint ignored."}},
        {"set_multicycle_path 2 -from nosuch -to zz*",
         {"Net nosuch not found ", "set_multicycle_path -from nosuch names no net. Constraint ignored."}},
        {"set_point_to_point_delay 5.0 -from in1 -to nosuch",
         {"Net nosuch not found ", "set_point_to_point_delay -to nosuch names no net. Constraint ignored."}},
        {"set_point_to_point_delay 5.0 -from zz* -to d",
         {"set_point_to_point_delay -from zz* names no net. Constraint ignored."}},
        /* two nets that no path joins: the pair could hold no path */
        {"set_point_to_point_delay 5.0 -from q -to in1",
         {"set_point_to_point_delay -from q -to in1: no path joins the two nets. Constraint ignored."}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(shownBy(c.text), c.shown) << c.text;
        // No case may add a record or a stored line, so the chains stay empty from one case to the
        // next and each can be checked against its null record.
        EXPECT_EQ(dbMainBlock.FalsePathConstFirst, db0FalsePathConst) << c.text;
        EXPECT_EQ(dbMainBlock.MulticyclePathConstFirst, db0MulticyclePathConst) << c.text;
        EXPECT_EQ(dbMainBlock.PinToPinConstFirst, db0PinToPinConst) << c.text;
        EXPECT_TRUE(stored().empty()) << c.text;
    }
    /* the rest of the file is read */
    EXPECT_EQ(shownBy("set_false_path -from in1 -to nosuch\nset_false_path -from in1 -to q\n"
                      "set_point_to_point_delay 5.0 -from q* -to d\n"),
              (std::vector<std::string>{"Net nosuch not found ",
                                        "set_false_path -to nosuch names no net. Constraint ignored."}));
    // The refused first line is missing and the two after it are kept in file order. The
    // lower-case q* finds a net where Q* above found none, and is stored as the pattern.
    EXPECT_EQ(stored(), (std::vector<std::string>{"47|set_false_path -from in1 -to q ",
                                                  "15|set_point_to_point_delay 5.000000 -from q* -to d"}));
}

TEST_F(TimingStatements, ListedPathsNeedThePathSwitch)
{
    /* off: each statement read, refused with a word at its line */
    testClearMessages();
    // With the switch off the names are not looked up: nosuch in the third line brings no warning
    // of its own.
    ASSERT_TRUE(read("path 3.5 in1 d\nset_false_path in1 gclk\nset_false_path in1 nosuch gclk\n"));
    EXPECT_EQ(warnings(),
              (std::vector<std::string>{
                  "File t.zcf, approximately at line 1:path 3.5 in1 d: statements on a list of nets are not enabled. "
                  "Constraint ignored.",
                  "File t.zcf, approximately at line 2:set_false_path in1 gclk: statements on a list of nets are not "
                  "enabled. Constraint ignored.",
                  "File t.zcf, approximately at line 3:set_false_path in1 nosuch gclk: statements on a list of nets "
                  "are not enabled. Constraint ignored."}));
    EXPECT_EQ(dbMainBlock.PathFirst, db0Path);
    EXPECT_EQ(dbMainBlock.FalsePathFirst, db0FalsePath);
    EXPECT_TRUE(stored().empty());

    // The same kinds of statement now get as far as the name lookup, so the refusals below name
    // the net that is not found.
    cfSetPathSwitch(true);
    /* a name that is no net, first, among or last, refuses the whole list:
       without it the chain would name other paths */
    EXPECT_EQ(shownBy("path 2.0 in1 nosuch\nset_false_path nosuch in1 gclk\nset_false_path in1 nosuch gclk\n"),
              (std::vector<std::string>{"path 2 in1 nosuch: net nosuch not found. Constraint ignored.",
                                        "set_false_path nosuch in1 gclk: net nosuch not found. Constraint ignored.",
                                        "set_false_path in1 nosuch gclk: net nosuch not found. Constraint ignored."}));
    EXPECT_EQ(dbMainBlock.PathFirst, db0Path);
    EXPECT_EQ(dbMainBlock.FalsePathFirst, db0FalsePath);
    EXPECT_TRUE(stored().empty());

    EXPECT_TRUE(shownBy("path 3.5 in1 $zebpathstart d\nset_false_path in1 gclk\n").empty());
    // The refused path above left nothing, so this is the first record and the only one.
    uint16_t path = dbMainBlock.PathFirst;
    ASSERT_NE(path, db0Path);
    EXPECT_EQ(dbnPath_(path), db0Path);
    EXPECT_EQ(dbgPathConstraint(path), 3.5f);
    // The second pane is already d: $zebpathstart takes no place in the chain but marks the net
    // written after it.
    uint16_t second = dbnPathPane(dbfPathPane(path));
    EXPECT_EQ(dboNetPane(second), f.d);
    EXPECT_EQ(dbgPaneZebStart(second), 1);
    EXPECT_EQ(dbgToolVersion(dbqToolOfType(DB_TOOL_PATH_ANALYZER)), 9400);
    EXPECT_NE(dbMainBlock.FalsePathFirst, db0FalsePath);
    std::vector<std::string> lines = stored();
    ASSERT_EQ(lines.size(), 2u);
    // Searching backwards from position 0 can match only at the start, so this tests the prefix;
    // the net names are looked for separately, wherever they stand in the line.
    EXPECT_EQ(lines[0].rfind("39|path 3.500000 ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("in1 $zebpathstart d"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("46|set_false_path"), std::string::npos) << lines[1];
    EXPECT_NE(lines[1].find("in1 gclk"), std::string::npos) << lines[1];
}

} // namespace
