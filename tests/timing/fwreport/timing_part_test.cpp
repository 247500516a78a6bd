/*
** The design report's timing part on the shared timing fixture: the
** timing results and the constraint table.
*/
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cf/cfexpand.h"
#include "cf/cfportlist.h"
#include "cf/cfreader.h"
#include "db/dbclasses.h"
#include "db/dbsym.h"
#include "db/dbstart.h"
#include "fp/fputil.h"
#include "fwreport/fwreport.h"
#include "fwreport/fwtiming.h"
#include "pa/timingfixture.h"
#include "testsupport.h"

namespace {

class TimingPart : public TimingTest {
protected:
    uint16_t clockA = db0Clock, clockB = db0Clock;

    void SetUp() override
    {
        TimingTest::SetUp();
        if (HasFatalFailure()) return;
        testInstallCallbacks();
        /* the end types stay as the fixture made them (and as tests change them) */
        fpNetTypesChecked = 1;
        /* clock arrivals later than the registers' own delays */
        for (TimingPortDelay &d : timingDelays()) {
            if (d.port == t.r1C) d = timingPattern(t.r1C, 1.0f, 1.5f);
            if (d.port == t.r2C) d = timingPattern(t.r2C, 0.8f, 1.2f);
        }
    }

    void TearDown() override
    {
        cfSetPathSwitch(false);
        TimingTest::TearDown();
    }
    /* b's path to r1 a good deal slower than a's. */
    void slowerB(void)
    {
        for (TimingPortDelay &d : timingDelays())
            if (d.port == t.g1B) d = timingPattern(t.g1B, 0.11f, 1.16f);
    }
    /* Clock A on ck1 clocking R1, clock B on ck2 clocking R2. */
    void addClocks(void)
    {
        clockA = clock(t.ck1, t.r1);
        clockB = clock(t.ck2, t.r2);
    }
    static uint16_t clock(uint32_t net, uint32_t ffOutput)
    {
        const uint16_t c = dbcClock();
        dbiNetClock(net, c);
        const uint16_t ff = dbcDrivenFF();
        dbsDrivenFFOutput(ff, ffOutput);
        dbiClockDrivenFF(c, ff);
        return c;
    }

    /* What the writer puts into the report's file. */
    static std::string written(void (*writer)(void))
    {
        const char *name = "timing.txt";
        fwReportFile = utFopen(name, "w");
        EXPECT_NE(fwReportFile, UT_NO_FILE);
        try {
            writer();
        } catch (...) {
            utFdiscard(fwReportFile);
            fwReportFile = FW_REPORT_NO_FILE;
            throw;
        }
        utFclose(fwReportFile);
        fwReportFile = FW_REPORT_NO_FILE;
        std::string text = testReadCrLfText(name);
        std::remove(name);
        return text;
    }
    static void timing(void) { fwReportTiming(fwReportFile); }
    /* The report's text from its constraint table on. */
    static std::string constraintTable(void)
    {
        const std::string text = written(timing);
        const size_t at = text.find("\nConstraints:");
        return at == std::string::npos ? std::string() : text.substr(at);
    }
public:
    static std::string constraintTableOf(void) { return constraintTable(); }
    static void readConstraintsOf(const std::string &text) { readConstraints(text); }

protected:
    static void readConstraints(const std::string &text)
    {
        testWriteFile("t.zcf", text);
        ASSERT_TRUE(cfReadConstraintFile("t.zcf")) << testLastMessage();
        std::remove("t.zcf");
    }
};

const std::string box = "++++++++++++++++++\n| Timing Results |\n++++++++++++++++++\n";
const std::string summaryHeader = "Clock                               Frequency       Setup Time      Clock to Out   \n" +
                                  std::string(83, '+') + "\n";
const std::string matrixHeader = "\n\nInter Clock Domain Delay Matrix\n" + std::string(31, '+') + "\n\n";
const std::string tableHeader =
    "\nConstraints:\n\n"
    "Result         Constraint          Slack      Miss            Type                   Path                \n" +
    std::string(105, '+') + "\n";

TEST_F(TimingPart, TimingResultsShowPadToPadClocksAndTheirMatrix)
{
    addClocks();
    dbsNetEndType(t.z, FW_END_OUTPUT_PAD);
    /* values from an earlier report stay; clock B's are computed */
    dbsClockMaxPeriod(clockA, 10.0f);
    dbsClockMaxSetup(clockA, 2.5f);
    const std::string expected = box +
                                 "\nSummary:\n\n"
                                 "Longest Pad to Pad: 0.8 ns (a -- z)\n\n" +
                                 summaryHeader +
                                 "ck1                             100 MHz / 10.0 ns      2.5 ns           N/A\n"
                                 "ck2                                N/A                 0.6 ns           N/A\n" +
                                 matrixHeader +
                                 "Clock0 = ck1 \n"
                                 "Clock1 = ck2 \n"
                                 "\n \n        "
                                 "  Clock0    Clock1  "
                                 "\nClock0   10.0 ns    1.4 ns"
                                 "\nClock1     N/A       N/A  "
                                 "\n\n";
    EXPECT_EQ(written(timing), expected);
    EXPECT_EQ(dbgClockMaxPeriod(clockA), 10.0f);
    EXPECT_EQ(dbgClockMaxClkToOut(clockA), 0.0f);
    EXPECT_FLOAT_EQ(ClockDomainMatrix[0][1], 1.387f);
    EXPECT_EQ(ClockDomainMatrix[1][0], 0.0f);
    EXPECT_EQ(ClockDomainMatrix[2][2], -1.0f);
}

TEST_F(TimingPart, WithoutClocksNoSummaryAndAMatrixWithoutRows)
{
    dbsNetEndType(t.z, FW_END_OUTPUT_PAD);
    EXPECT_EQ(written(timing), box +
                                   "\nSummary:\n\n"
                                   "Longest Pad to Pad: 0.8 ns (a -- z)\n\n" +
                                   matrixHeader + "\n \n        \n\n");
}

TEST_F(TimingPart, SummaryRowsFormatPeriodSetupAndClockToOut)
{
    addClocks();
    struct Case {
        float period, setup, clockToOut;
        const char *row;
    };
    const Case cases[] = {
        {10.0f, 0.0f, 0.0f, "ck1                             100 MHz / 10.0 ns       N/A             N/A\n"},
        {0.0f, 1.25f, 3.0f, "ck1                                N/A                 1.2 ns          3.0 ns\n"},
        {4.0f, -1000.0f, 0.5f, "ck1                             250 MHz /  4.0 ns       N/A            0.5 ns\n"},
    };
    for (const Case &c : cases) {
        dbsClockMaxPeriod(clockA, c.period);
        dbsClockMaxSetup(clockA, c.setup);
        dbsClockMaxClkToOut(clockA, c.clockToOut);
        EXPECT_EQ(written([] { fwPrintClockSummaryRow(dbMainBlock.ClockFirst); }), c.row) << c.period;
    }
}

TEST_F(TimingPart, ValueRowsMarkMissesOfUpperAndLowerBounds)
{
    struct Case {
        float result, bound;
        bool upper;
        const char *row;
    };
    const Case cases[] = {
        {5.04f, 5.0f, true, "  5.0 ns          5.0 ns       -0.0 ns                        Setup Time             a -- ck1\n"},
        {5.06f, 5.0f, true, "  5.1 ns          5.0 ns       -0.1 ns          **            Setup Time             a -- ck1\n"},
        {2.96f, 3.0f, false, "  3.0 ns          3.0 ns        0.0 ns                        Setup Time             a -- ck1\n"},
        {2.9f, 3.0f, false, "  2.9 ns          3.0 ns        0.1 ns          **            Setup Time             a -- ck1\n"},
        {10.04f, 10.0f, true, " 10.0 ns         10.0 ns       -0.0 ns                        Setup Time             a -- ck1\n"},
        {10.06f, 10.0f, true, " 10.1 ns         10.0 ns       -0.1 ns          **            Setup Time             a -- ck1\n"},
    };
    static const Case *at;
    for (const Case &c : cases) {
        at = &c;
        EXPECT_EQ(written([] { fwPrintValueRow(at->result, at->bound, "Setup Time", "a -- ck1", at->upper); }), c.row)
            << c.result;
    }
    EXPECT_EQ(written([] { fwPrintNoResultRow(10.0f, "Period", "ck1"); }),
              "  N/A            10.0 ns        N/A            N/A            Period                 ck1\n");
}

TEST_F(TimingPart, ClockAndPadConstraintsOfUserDefinedClocks)
{
    addClocks();
    /* the wildcard row is b's */
    slowerB();
    readConstraints("define_clock ck1 -period 10.0 -setup 3.0\n"
                    "set_setup_time 5.0 -clock ck1 a\n"
                    "set_setup_time 4.0 -clock ck1 ?\n");
    /* clock B is not user-defined; ck2 reaches no flip-flop of clock A */
    const uint32_t otherClock = cfNewIOTiming(CF_IO_SETUP, 2.0f, t.ck2, t.b, db0GroupedNet, 0);
    const uint32_t unreachable = cfNewIOTiming(CF_IO_SETUP, 4.0f, t.ck1, t.ck2, db0GroupedNet, 0);
    /* a supply net is never a path end: no row, and the report goes on */
    const uint32_t supply = cfNewIOTiming(CF_IO_SETUP, 4.0f, t.ck1, t.routed.vcc, db0GroupedNet, 0);
    const std::string expected =
        tableHeader +
        "  N/A            10.0 ns        N/A            N/A            Period                 ck1\n"
        "  0.6 ns          3.0 ns        2.4 ns                        Global Setup           ck1\n"
        " -0.4 ns          5.0 ns        5.4 ns                        Setup Time             a -- ck1\n"
        "  0.6 ns          4.0 ns        3.4 ns                        Setup Time             ? -- ck1\n"
        "\n\n";
    EXPECT_EQ(constraintTable(), expected);
    EXPECT_FALSE(dbgFreqConstReported(otherClock));
    EXPECT_FALSE(dbgFreqConstReported(unreachable));
    EXPECT_FALSE(dbgFreqConstReported(supply));
}

/* A pad pass cut at its budget whose list still holds each pad's worst
   path (no pair it lost could beat the rows) gives the rows of the whole
   search, without a word of the cut. */
TEST_F(TimingPart, PadRowsOfACutSearchThatLostNothingWorseSayNothing)
{
    addClocks();
    slowerB();
    readConstraints("define_clock ck1 -period 10.0\n"
                    "set_setup_time 5.0 -clock ck1 a\n"
                    "set_setup_time 4.0 -clock ck1 b\n");
    const std::string whole = constraintTable();
    fwPadPathBudget = 1;
    testClearMessages();
    const std::string table = constraintTable();
    fwPadPathBudget = FW_PAD_PATH_BUDGET;
    EXPECT_EQ(table, whole);
    EXPECT_TRUE(testMessages().empty()) << testLastMessage();
}

TEST_F(TimingPart, ClockGlobalsWithoutResultsOrBaseClock)
{
    addClocks();
    dbsClockUserDefined(clockA, 1);
    /* without a base clock there is no period to hold the result against */
    dbsClockMaxPeriod(clockA, 5.0f);
    dbsClockSetup(clockA, 2.0f);
    dbsClockClkToOut(clockA, 3.0f);
    dbsClockMaxClkToOut(clockA, 3.5f);
    EXPECT_EQ(written([] { fwReportClockGlobals(dbMainBlock.ClockFirst); }),
              "  N/A             2.0 ns        N/A            N/A            Global Setup           ck1\n"
              "  3.5 ns          3.0 ns       -0.5 ns          **            Global Clock To Out    ck1\n");
}

TEST_F(TimingPart, RegisteredOutputPadGetsItsSetupRow)
{
    addClocks();
    /* r1 is a flip-flop output that also drives an output pad */
    dbsNetEndType(t.r1, FW_END_FLIP_FLOP | FW_END_OUTPUT_PAD);
    readConstraints("define_clock ck1 -period 10.0\nset_setup_time 5.0 -clock ck1 a\n");
    const std::string table = constraintTable();
    EXPECT_NE(table.find(" -0.4 ns          5.0 ns        5.4 ns                        Setup Time             a -- ck1\n"),
              std::string::npos)
        << table;
}

TEST_F(TimingPart, PointToPointFalseAndMulticyclePaths)
{
    addClocks();
    readConstraints("define_clock ck1 -period 10.0\n"
                    "set_point_to_point_delay 5.0 -from b -to r1\n"
                    "set_false_path -from r2 -to r1\n"
                    "set_false_path -from a -to r2 -through z\n"
                    "set_multicycle_path 2 -from r1 -to r2\n"
                    "set_multicycle_path 3 -from b -to r2\n");
    /* a group constraint between G1 (a) and G2 (r1) */
    const uint16_t from = cfNewGroupedNet(dbBuildSym("G1")), to = cfNewGroupedNet(dbBuildSym("G2"));
    cfAddGNet(from, t.a);
    cfAddGNet(to, t.r1);
    cfExpandPinToPinConst(cfNewPinToPinConst(db0PinToPinConst, db0Net, db0Net, from, to, 0.3f, 0), false);
    const std::string expected =
        tableHeader +
        "  N/A            10.0 ns        N/A            N/A            Period                 ck1\n"
        "  0.4 ns          0.3 ns       -0.1 ns          **            Point to Point         G1 -- G2(a -- r1)\n"
        "  0.4 ns          5.0 ns        4.6 ns                        Point to Point         b -- r1\n"
        "    n/a             n/a           n/a                         False Path             r2 -- r1      \n"
        "  1.2 ns            n/a           n/a                         False Path             a -- z -- r2  \n"
        "  0.9 ns         20.0 ns       19.1 ns                        Multi-Cycle Path       r1 -- r2      \n"
        "  0.4 ns            n/a           n/a                         Multi-Cycle Path       b -- r2       \n"
        "\n"
        "Note: Constraints and results for Multi-Cycle Paths are calculated as the source clock period\n"
        "      multiplied by the integer number of clock cycles specified in the constraint file.\n"
        "\n\n"
        "++++++++++++++++++++++++++\n| False Path Constraints |\n++++++++++++++++++++++++++\n"
        "1     r2 to r1      \n"
        "2     a to r2 through z\n"
        "\n\n"
        "++++++++++++++++++++++++++++++++\n| Multi-Cycle Path Constraints |\n++++++++++++++++++++++++++++++++\n"
        "1     r1 to r2      , 2 Clock Periods\n"
        "2     b to r2       , 3 Clock Periods\n"
        "\n\n";
    EXPECT_EQ(constraintTable(), expected);
}

/*
** An exception's row from a search cut at its budget says so, and warns,
** unless its worst delay is at least what any path the cut left out could
** have: then the row is the one the whole search gives, and says nothing.
** The constraint is read alone, its search cut at one path (two listed).
*/
static void checkCutException(const char *constraint, const char *type, const std::string &path, bool noted)
{
    SCOPED_TRACE(constraint);
    TimingPart::readConstraintsOf(std::string("define_clock ck1 -period 10.0\n") + constraint + "\n");
    const std::string whole = TimingPart::constraintTableOf();
    fwPairPathBudget = 1;
    testClearMessages();
    const std::string table = TimingPart::constraintTableOf();
    fwPairPathBudget = FW_PAIR_PATH_BUDGET;
    const std::string note = "  (" + std::string(type) + " " + path + " from a path search cut at 2 paths: it may be larger)\n";
    const size_t row = table.find(std::string(type) + std::string(23 - strlen(type), ' ') + path);
    ASSERT_NE(row, std::string::npos) << table;
    const size_t next = table.find('\n', row) + 1;
    EXPECT_EQ(table.compare(next, note.size(), note) == 0, noted) << table;
    if (noted) {
        EXPECT_EQ(testLastMessage(), std::string(type) + " " + path + " rests on a path search cut at 2 paths: it may be larger");
    } else {
        EXPECT_EQ(table, whole);
        EXPECT_TRUE(testMessages().empty()) << testLastMessage();
    }
}

TEST_F(TimingPart, AnExceptionWhoseCutSearchHoldsItsWorstPathSaysNothing)
{
    addClocks();
    /* the list holds the exception's own paths only, its worst first */
    checkCutException("set_multicycle_path 3 -from a b -to r2", "Multi-Cycle Path", "a, b -- r2", false);
}

TEST_F(TimingPart, AnExceptionWhoseSearchWasCutSaysSo)
{
    addClocks();
    /* every end is a start: the paths to r2 fill the list, none of them
       through b; the cut search met no path of the exception's own */
    checkCutException("set_multicycle_path 3 -to r2 -through b", "Multi-Cycle Path", " -- b -- r2", true);
}

/*
** The paths to r2 not through z fill the cut list, the exception's own
** path (a to r2 through z, 1.2 ns) is longer than any of them: its figure
** is the whole search's whatever the cycle count, the multicycle path's
** per-cycle Value held against the cut's bound as the whole delay it
** stands for.
*/
TEST_F(TimingPart, AMultiCycleRowOfACutSearchIsJudgedOnItsWholeDelay)
{
    addClocks();
    struct Case {
        const char *constraint, *type;
    };
    const Case cases[] = {{"set_multicycle_path 1 -to r2 -through z", "Multi-Cycle Path"},
                          {"set_multicycle_path 2 -to r2 -through z", "Multi-Cycle Path"},
                          {"set_multicycle_path 3 -to r2 -through z", "Multi-Cycle Path"},
                          {"set_false_path -to r2 -through z", "False Path"}};
    for (const Case &c : cases) {
        /* each constraint alone */
        while (dbMainBlock.FalsePathConstFirst != db0FalsePathConst) dbdFalsePathConst(dbMainBlock.FalsePathConstFirst);
        while (dbMainBlock.MulticyclePathConstFirst != db0MulticyclePathConst)
            dbdMulticyclePathConst(dbMainBlock.MulticyclePathConstFirst);
        checkCutException(c.constraint, c.type, " -- z -- r2", false);
    }
}

TEST_F(TimingPart, ConstraintsThroughTheInternalNetOfACellAreKept)
{
    /* a reaches z only through the internal net i1 of the two buffers of
       cell L1_2, which the path analyzer times; so do the constraints */
    addClocks();
    readConstraints("define_clock ck2 -period 10.0\n"
                    "set_point_to_point_delay 5.0 -from a -to z\n"
                    "set_setup_time 4.0 -clock ck2 a\n");
    EXPECT_EQ(testLastMessage(), "");
    const std::string table = constraintTable();
    EXPECT_NE(table.find("  0.8 ns          5.0 ns        4.2 ns                        Point to Point         a -- z\n"),
              std::string::npos)
        << table;
    EXPECT_NE(table.find("Setup Time             a -- ck2\n"), std::string::npos) << table;
}

TEST_F(TimingPart, ExplicitPairInsideAGroupConstraintGetsItsOwnRow)
{
    addClocks();
    readConstraints("set_point_to_point_delay 2.0 -from a -to r1\n");
    /* the explicit a -> r1 wins over the group's pair: no inferred record */
    const uint16_t from = cfNewGroupedNet(dbBuildSym("G1")), to = cfNewGroupedNet(dbBuildSym("G2"));
    cfAddGNet(from, t.a);
    cfAddGNet(to, t.r1);
    const uint16_t group = cfNewPinToPinConst(db0PinToPinConst, db0Net, db0Net, from, to, 0.3f, 0);
    cfExpandPinToPinConst(group, false);
    EXPECT_EQ(constraintTable(),
              tableHeader +
                  "  0.4 ns          2.0 ns        1.6 ns                        Point to Point         a -- r1\n"
                  "\n\n");
    EXPECT_FALSE(dbgPinToPinConstReported(group));
}

} // namespace
