/*
** path_analyzer_commands_test.cpp -- the path-analyzer command executor
** on the timing fixture: name selections and the clock constraint, the
** settings commands, the operand checks and unknown commands, the choice
** of paths by the bound and the limit, the clock re-derivations, and a
** script read from text run end to end with its path report.
*/
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/dbbuilddesign.h"
#include "db/dblookup.h"
#include "db/dboptions.h"
#include "db/dbsym.h"
#include "db/dbpredicates.h"
#include "db/dbtables.h"
#include "pa/paends.h"
#include "pa/palist.h"
#include "pa/pamarks.h"
#include "pu/pucommands.h"
#include "pu/puddr.h"
#include "pu/puselect.h"
#include "sc/scddr.h"
#include "sc/scfile.h"
#include "timingfixture.h"

namespace {

class PathAnalyzerCommands : public TimingTest {
protected:
    void SetUp() override
    {
        TimingTest::SetUp();
        if (HasFatalFailure()) return;
        scStart();
        puInit();
        testClearMessages();
    }
    void TearDown() override
    {
        puClose();
        scClose();
        TimingTest::TearDown();
    }
    /* A path-analyzer script of the text. */
    static uint32_t script(const char *text)
    {
        uint32_t head = scCreateScript(SC_SCRIPT_PATH_ANALYZER, "test", "");
        uint32_t s = scParseScriptText(head, text);
        EXPECT_NE(s, SC_NONE) << text << ": " << testLastMessage();
        scDeleteScript(head);
        return s;
    }
    /* The four selection flags of a net: StartSet, StopSet,
       StartClockTypesSet, StopClockTypesSet. */
    static std::vector<int> flags(uint32_t n)
    {
        return {pugNetStartSet(n), pugNetStopSet(n), pugNetStartClockTypesSet(n), pugNetStopClockTypesSet(n)};
    }
    static std::string name(uint32_t net) { return dbSymText(dbgNetNameSym(net)); }
    /* The current list as "start -- end" with its Chosen. */
    static std::vector<std::string> listed()
    {
        std::vector<std::string> rows;
        for (uint32_t i = 0; i < pagPathListPaths(paCurrentPathList); i++) {
            uint32_t p = paxPathListPath(paCurrentPathList, i);
            rows.push_back(name(paoPreNetPostPath(p)) + " -- " + name(paoPostNetPrePath(p)) +
                           (pagPathChosen(p) ? " chosen" : ""));
        }
        return rows;
    }
};

} // namespace

TEST_F(PathAnalyzerCommands, NameSelectionsAndTheClockConstraint)
{
    struct Case {
        const char *text;
        uint32_t TimingFixture::*net;
        std::vector<int> flags; /* StartSet, StopSet, StartClockTypesSet, StopClockTypesSet */
    };
    const Case cases[] = {
        {"ClockConstraint TRUE\nAddStartNet \"r*\"", &TimingFixture::r1, {0, 0, 1, 0}},
        {"ClockConstraint TRUE\nAddStartNet \"r*\"", &TimingFixture::a, {0, 0, 0, 0}},
        {"ClockConstraint TRUE\nAddClockStopNet \"CK?\"", &TimingFixture::ck2, {0, 0, 0, 1}},
        {"AddStartNet \"R*\"", &TimingFixture::r2, {1, 0, 0, 0}},
        {"CaseSensitive TRUE\nAddStartNet \"R*\"", &TimingFixture::r2, {0, 0, 0, 0}},
        {"AddStopNet \"?1\"", &TimingFixture::r1, {0, 1, 0, 0}},
        {"AddStopNet \"?1\"", &TimingFixture::r2, {0, 0, 0, 0}},
        {"AddStartNet \"*\"\nSubStartNet \"r?\"", &TimingFixture::r1, {0, 0, 0, 0}},
        {"AddStartNet \"*\"\nSubClockStartNet \"r?\"", &TimingFixture::a, {1, 0, 0, 0}},
        {"AddStopNet \"*\"\nSubStopNet \"a\" \"x\"", &TimingFixture::x, {0, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        puInit();
        puExecScript(script(c.text));
        EXPECT_EQ(flags(t.*c.net), c.flags) << c.text << " on " << name(t.*c.net);
    }
    /* VCC and GND are never selected by name */
    puInit();
    puExecScript(script("AddStartNet \"*\"\nAddStopNet \"*\""));
    EXPECT_EQ(flags(t.routed.vcc), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(flags(t.routed.gnd), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(flags(t.a), (std::vector<int>{1, 1, 0, 0}));
}

TEST_F(PathAnalyzerCommands, SettingsCommands)
{
    ASSERT_EQ(dbqOptIntVal(DB_TOOL_PATH_ANALYZER, "MaxPaths"), 50);
    /* Delay goes to the bound of the mode in force */
    uint32_t s = script("FindMax FALSE\nDelay 2.5\nShowConstrained FALSE\nMaxPaths 7");
    EXPECT_EQ(puExecScript(s), scLastCommand(s));
    EXPECT_EQ(pugOptionsFindMax(PU_OPTIONS), 0);
    EXPECT_EQ(pugOptionsMinDelay(PU_OPTIONS), 2.5);
    EXPECT_EQ(pugOptionsMaxDelay(PU_OPTIONS), 0.0);
    EXPECT_EQ(pugOptionsShowConstrained(PU_OPTIONS), 0);
    EXPECT_EQ(dbqOptIntVal(DB_TOOL_PATH_ANALYZER, "MaxPaths"), 7);
    puExecScript(script("FindMax TRUE\nDelay 4.0"));
    EXPECT_EQ(pugOptionsMaxDelay(PU_OPTIONS), 4.0);
    EXPECT_EQ(pugOptionsMinDelay(PU_OPTIONS), 2.5);
    /* a script without commands gives itself back */
    uint32_t empty = scCreateScript(SC_SCRIPT_PATH_ANALYZER, "empty", "");
    EXPECT_EQ(puExecScript(empty), empty);
    EXPECT_EQ(puExecScript(SC_NONE), SC_NONE);
}

TEST_F(PathAnalyzerCommands, OperandChecksAndUnknownCommands)
{
    uint32_t s = scCreateScript(SC_SCRIPT_PATH_ANALYZER, "built", "");
    scMergeCommands = false;
    uint32_t stopClocks = scAddCommandOperand(s, SC_CMD_SUB_STOP_TYPE, scNewKindOperand(SC_OP_CLOCKS));
    uint32_t bare = scAddCommand(s, SC_CMD_FIND_MAX);
    uint32_t intOp = scNewIntOperand(1);
    uint32_t wrongKind = scAddCommandOperand(s, SC_CMD_FIND_MAX, intOp);
    uint32_t typeString = scAddCommandOperand(s, SC_CMD_ADD_START_TYPE, scNewStringOperand("a"));
    uint32_t boolOp = scNewBoolOperand(1);
    uint32_t netBool = scAddCommandOperand(s, SC_CMD_ADD_START_NET, boolOp);
    uint32_t past = scAddCommand(s, 20);
    uint32_t negative = scAddCommand(s, -3);

    EXPECT_UT_ERROR(puExecCommand(stopClocks), "PU1002: should not have stop clock type.");
    EXPECT_UT_EXIT(puExecCommand(bare), "PU1022: Command 'FindMax' has no operand.");
    EXPECT_UT_ERROR(puExecCommand(wrongKind), "PU1023: Command 'FindMax' has invalid operand " + std::to_string(intOp) + ".");
    EXPECT_UT_EXIT(puExecCommand(typeString),
                   "PU1032: Command " + std::to_string(typeString) + " has invalid operand type");
    EXPECT_UT_EXIT(puExecCommand(netBool), "PU1021: Command 'AddStartNet' has invalid operand " + std::to_string(boolOp) + ".");
    /* a code outside the name table shows its number */
    EXPECT_UT_EXIT(puExecCommand(past), "PU1031: Invalid command: 20");
    EXPECT_UT_EXIT(puExecCommand(negative), "PU1031: Invalid command: -3");

    /* an error ends the script: the command after it is not executed */
    uint32_t reordered = scCreateScript(SC_SCRIPT_PATH_ANALYZER, "halted", "");
    scAddCommandOperand(reordered, SC_CMD_SUB_STOP_TYPE, scNewKindOperand(SC_OP_CLOCKS));
    scAddCommandOperand(reordered, SC_CMD_FIND_MAX, scNewBoolOperand(0));
    EXPECT_UT_ERROR(puExecScript(reordered), "PU1002: should not have stop clock type.");
    EXPECT_EQ(pugOptionsFindMax(PU_OPTIONS), 1);
}

TEST_F(PathAnalyzerCommands, ChoiceEndsAtTheFirstPathOutsideTheBound)
{
    paStart();
    dbSetOptFloatVal(dbqToolOfType(DB_TOOL_DELAY_MODELER), "KFactor", 1.0);
    ASSERT_EQ(dbqOptIntVal(DB_TOOL_PATH_ANALYZER, "MaxPaths"), 50);
    /* paths without elements, listed in the order 7, 4, 6 */
    paCurrentPathList = pacPathList(4);
    std::vector<uint32_t> paths;
    for (float delay : {7.0f, 4.0f, 6.0f}) {
        uint32_t p = pacPath();
        pasPathDelay(p, delay);
        pasPathChosen(p, 1);
        paiNetPostPath(t.a, p);
        paiNetPrePath(t.r1, p);
        paCurrentPathList = paAppendPath(paCurrentPathList, p);
        paths.push_back(p);
    }
    auto chosen = [&] {
        std::vector<int> c;
        for (uint32_t p : paths) c.push_back(pagPathChosen(p));
        return c;
    };
    struct Case {
        uint8_t findMax, showConstrained;
        double bound;
        int32_t maxPaths;
        std::vector<int> chosen;
    };
    const Case cases[] = {
        {1, 0, 5.0, 50, {1, 0, 0}}, /* the path of 4 stops the choice */
        {1, 0, 3.0, 50, {1, 1, 1}},
        {1, 0, 3.0, 2, {1, 1, 0}},  /* the limit */
        {1, 1, 9.0, 1, {1, 1, 1}},  /* ShowConstrained: everything */
        {0, 0, 6.5, 50, {0, 0, 0}}, /* shortest paths: 7 is above the bound */
        {0, 0, 8.0, 50, {1, 1, 1}},
    };
    for (const Case &c : cases) {
        pusOptionsFindMax(PU_OPTIONS, c.findMax);
        pusOptionsShowConstrained(PU_OPTIONS, c.showConstrained);
        if (c.findMax) pusOptionsMaxDelay(PU_OPTIONS, c.bound);
        else pusOptionsMinDelay(PU_OPTIONS, c.bound);
        dbSetOptIntVal(dbqToolOfType(DB_TOOL_PATH_ANALYZER), "MaxPaths", c.maxPaths);
        puChoosePaths();
        EXPECT_EQ(chosen(), c.chosen) << "findMax " << (int)c.findMax << " bound " << c.bound << " max "
                                      << c.maxPaths;
    }
    /* the K factor divides the bound: 5 / 2 lets the path of 4 through */
    dbSetOptFloatVal(dbqToolOfType(DB_TOOL_DELAY_MODELER), "KFactor", 2.0);
    pusOptionsFindMax(PU_OPTIONS, 1);
    pusOptionsShowConstrained(PU_OPTIONS, 0);
    pusOptionsMaxDelay(PU_OPTIONS, 5.0);
    dbSetOptIntVal(dbqToolOfType(DB_TOOL_PATH_ANALYZER), "MaxPaths", 50);
    puChoosePaths();
    EXPECT_EQ(chosen(), (std::vector<int>{1, 1, 1}));

    /* a path with elements needs a selected start and stop */
    uint32_t tr = timingLatticeTrail(t.a, t.r1, 1.0f);
    uint32_t withElem = paths[0];
    paAppendElem(withElem, tr, true, true);
    dbSetOptFloatVal(dbqToolOfType(DB_TOOL_DELAY_MODELER), "KFactor", 1.0);
    pusOptionsMaxDelay(PU_OPTIONS, 0.0);
    pusNetStartSet(t.a, 1);
    puChoosePaths();
    EXPECT_EQ(chosen(), (std::vector<int>{0, 1, 1}));
    pusNetStopSet(t.r1, 1);
    puChoosePaths();
    EXPECT_EQ(chosen(), (std::vector<int>{1, 1, 1}));

    /* a slot that holds no path */
    pasPathListPaths(paCurrentPathList, 4);
    EXPECT_UT_EXIT(puChoosePaths(), "PU1014: Path not exist");
}

TEST_F(PathAnalyzerCommands, AScriptRunEndToEnd)
{
    /* starts: pads and registers but b; stops: registers; longest paths of at least 0.4 */
    uint32_t s = script("AddStartType Pads FFs\nAddStopType FFs\nSubStartNet \"B\"\nShowConstrained FALSE\n"
                        "Delay 0.4\nRun\nSavePaths \"paths.txt\"");
    puRunScript(s);
    EXPECT_EQ(listed(), (std::vector<std::string>{"a -- r2 chosen", "r1 -- r2 chosen"}));
    EXPECT_EQ(pugOptionsRun(PU_OPTIONS), 1);
    /* the statuses of the run, in order, in the log */
    std::string log = testReadCrLfText(utLogFileName);
    size_t begin = log.find("Path analyzer begin..."), init = log.find("Path analyzer initialized"),
           complete = log.find("Path analyzer complete");
    EXPECT_NE(begin, std::string::npos) << log;
    EXPECT_LT(begin, init);
    EXPECT_LT(init, complete);
    EXPECT_NE(complete, std::string::npos);
    /* the report holds the chosen paths (its heading carries the date) */
    std::string report = testReadCrLfText("paths.txt");
    size_t body = report.find("Path#");
    ASSERT_NE(body, std::string::npos) << report;
    EXPECT_EQ(report.substr(body), "Path#\tDelay\tDelay Path\tConstraint\n\n"
                                   "-1-\t 1.22 \ta -- r2\t\n"
                                   "\t\t    0.79RF  a -- z\n"
                                   "\t\t    0.22FF (FO=1) z -- y\n"
                                   "\t\t    0.21FF (FO=1) y -- r2 (Incl.Tsu)\n"
                                   "-2-\t 0.87 \tr1 -- r2\t\n"
                                   "\t\t    0.66FF (FO=2) r1 -- y (Incl.Tco)\n"
                                   "\t\t    0.21FF (FO=1) y -- r2 (Incl.Tsu)\n");
}

TEST_F(PathAnalyzerCommands, EveryPathAnalyzerScriptRunsFromItsOwnDefaults)
{
    /* the first script would keep every path unchosen; the second starts afresh */
    script("ShowConstrained FALSE\nFindMax FALSE\nDelay 0.0\nAddStartType Pads\nAddStopType FFs\nRun");
    scCreateScript(SC_SCRIPT_PATH_ANALYZER_DEF, "defaults", "");
    script("AddStartType Pads\nAddStopType FFs\nRun\nSavePaths \"all.txt\"");
    EXPECT_EQ(puRunScripts(), 2u);
    EXPECT_FALSE(puIsOpen());
    std::string report = testReadCrLfText("all.txt");
    for (const char *path : {"a -- r2", "b -- r2", "b -- r1", "a -- r1"})
        EXPECT_NE(report.find(std::string("\t") + path + "\t"), std::string::npos) << path << "\n" << report;
}

TEST_F(PathAnalyzerCommands, AReportFileThatCannotBeWrittenStopsOnlyItsScript)
{
    /* the first script's report goes to a folder that does not exist: the
       error is shown, its last command is not run, and the next script and
       the caller go on (no error frame is open around the calls) */
    const std::string shown = "PA2013: Error opening path analyzer file nofolder/paths.txt for writing.";
    uint32_t lost = script("AddStartType Pads\nAddStopType FFs\nRun\nSavePaths \"nofolder/paths.txt\"\nMaxPaths 7");
    testClearMessages();
    puRunScript(lost);
    EXPECT_EQ(testLastMessage(), shown);
    EXPECT_EQ(dbqOptIntVal(DB_TOOL_PATH_ANALYZER, "MaxPaths"), 50);

    script("AddStartType Pads\nAddStopType FFs\nRun\nSavePaths \"kept.txt\"");
    testClearMessages();
    EXPECT_EQ(puRunScripts(), 2u);
    size_t errors = 0;
    for (const TestMessage &m : testMessages()) errors += m.text == shown;
    EXPECT_EQ(errors, 1u);
    EXPECT_FALSE(puIsOpen());
    EXPECT_NE(testReadCrLfText("kept.txt").find("\ta -- r2\t"), std::string::npos);
}

TEST_F(PathAnalyzerCommands, ClockRederivations)
{
    using Fn = bool (*)(uint32_t);
    struct Case {
        Fn fn;
        bool starts;
        uint32_t mode;
        std::vector<int> r1r2; /* the side's flag of r1 and r2 after */
    };
    /* r1 is clocked by ck1, r2 by ck2 (register blocks with their ports on the nets) */
    uint16_t logic = dboMcellCell(dbqCellName("L1_1"));
    uint16_t qz = routedMport("LOGIC", "QZ"), qc = routedMport("LOGIC", "QC");
    for (auto [q, clock] : {std::pair{t.r1, t.ck1}, std::pair{t.r2, t.ck2}}) {
        uint16_t block = dbBuildBlock(logic, 0);
        dbiNetBort(q, dbBuildBort(block, qz));
        dbiNetBort(clock, dbBuildBort(block, qc));
    }
    /* ck1 qualifies; r2 set beforehand */
    const Case cases[] = {
        {puRestrictStartsByClock, true, 1, {1, 0}}, {puRestrictStartsByClock, true, 0, {0, 0}},
        {puRestrictStartsByClock, true, 2, {0, 1}}, {puRederiveStartsByClock, true, 1, {0, 1}},
        {puRederiveStartsByClock, true, 0, {1, 0}}, {puRestrictStopsByClock, false, 1, {1, 0}},
        {puRestrictStopsByClock, false, 0, {0, 0}}, {puRederiveStopsByClock, false, 2, {1, 0}},
    };
    for (const Case &c : cases) {
        for (bool constraint : {false, true}) {
            puInit();
            pusOptionsClockTypesConstraint(PU_OPTIONS, constraint);
            if (c.starts) {
                pusNetStartClockTypesSet(t.ck1, 1);
                pusNetStartSet(t.r2, 1);
            } else {
                pusNetStopClockTypesSet(t.ck1, 1);
                pusNetStopSet(t.r2, 1);
            }
            EXPECT_EQ(c.fn(c.mode), constraint);
            auto flag = [&](uint32_t n) { return (int)(c.starts ? pugNetStartSet(n) : pugNetStopSet(n)); };
            std::vector<int> expected = constraint ? c.r1r2 : std::vector<int>{0, 1};
            EXPECT_EQ((std::vector<int>{flag(t.r1), flag(t.r2)}), expected)
                << "mode " << c.mode << " starts " << c.starts << " constraint " << constraint;
        }
    }
}

TEST_F(PathAnalyzerCommands, KindSelections)
{
    /* r1 also reads as RAM data: the RAM kind is ignored on a part without RAM */
    dbsNetEndType(t.r1, dbgNetEndType(t.r1) | FW_END_RAM_READ);
    ASSERT_FALSE(dbtPartIsRam(dbPart));
    struct Case {
        const char *text;
        uint32_t TimingFixture::*net;
        std::vector<int> flags; /* StartSet, StopSet, StartClockTypesSet, StopClockTypesSet */
    };
    const Case cases[] = {
        {"AddStartType Pads", &TimingFixture::a, {1, 0, 0, 0}},
        {"AddStopType Pads", &TimingFixture::a, {0, 0, 0, 0}},
        {"AddStartType FFs\nAddStopType FFs", &TimingFixture::r2, {1, 1, 0, 0}},
        {"AddStartType FFs Pads\nSubStartType FFs", &TimingFixture::r1, {0, 0, 0, 0}},
        {"AddStartType FFs Pads\nSubStartType FFs", &TimingFixture::b, {1, 0, 0, 0}},
        {"AddStartType FFs\nSubStartType RAMs", &TimingFixture::r1, {1, 0, 0, 0}},
        {"AddStartType RAMs", &TimingFixture::r1, {0, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        puInit();
        puExecScript(script(c.text));
        EXPECT_EQ(flags(t.*c.net), c.flags) << c.text << " on " << name(t.*c.net);
    }
}

/*
** A command whose value cannot mean what it says is left out with a
** warning naming it and its line: no path is listed at a MaxPaths below 1
** and no delay is below 0 (a sign is read as one, not passed over).  A
** name that matches no net of the design is kept as written, with the
** word that it selects nothing.
*/
TEST_F(PathAnalyzerCommands, CommandsThatCannotMeanWhatTheySayAreRefusedAtTheirLine)
{
    struct Case {
        const char *text;
        std::vector<std::string> commands; /* what the script holds */
        std::vector<std::string> warned;
    };
    const Case cases[] = {
        {"Run\nMaxPaths -5\nRun", {"Run", "Run"},
         {"MaxPaths -5: the number of paths must be at least 1, at approximately line 2. Command ignored."}},
        {"MaxPaths 0", {}, {"MaxPaths 0: the number of paths must be at least 1, at approximately line 1. Command ignored."}},
        {"Delay -1", {}, {"Delay -1: a delay bound must not be negative, at approximately line 1. Command ignored."}},
        {"Delay 2.5 -0.5\nRun", {"Run"},
         {"Delay -0.5: a delay bound must not be negative, at approximately line 1. Command ignored."}},
        {"Run\nAddStartNet nosuch \"r*\"\nAddStopNet NOSUCH2", {"Run", "AddStartNet \"nosuch\" \"r*\"", "AddStopNet \"NOSUCH2\""},
         {"AddStartNet nosuch names no net of the design, at approximately line 2: it selects nothing.",
          "AddStopNet NOSUCH2 names no net of the design, at approximately line 3: it selects nothing."}},
        /* what can be meant is taken as written, case ignored in the names */
        {"MaxPaths 1\nDelay 0\nAddStartNet R1 x*", {"MaxPaths 1", "Delay 0.0", "AddStartNet \"R1\" \"x*\""}, {}},
    };
    for (const Case &c : cases) {
        testClearMessages();
        const uint32_t head = scCreateScript(SC_SCRIPT_PATH_ANALYZER, "test", "");
        const uint32_t s = scParseScriptText(head, c.text);
        scDeleteScript(head);
        ASSERT_NE(s, SC_NONE) << c.text << ": " << testLastMessage();
        std::vector<std::string> held, warned;
        for (uint32_t k = scfScriptCommand(s); k != SC_NONE; k = scnScriptCommand(k)) {
            char text[SC_TEXT_SIZE];
            held.push_back(scCommandText(k, text, sizeof text));
        }
        for (const TestMessage &m : testMessages())
            if (m.type == utMessageWarning) warned.push_back(m.text);
        EXPECT_EQ(held, c.commands) << c.text;
        EXPECT_EQ(warned, c.warned) << c.text;
        scDeleteScript(s);
    }
}
