/*
** logic_optimizer_flow_test.cpp -- the logic optimizer's flow on our bare
** designs on FNX6A40: complete runs that keep every visible net's
** function (the network evaluator agreeing), the goal's begin line and
** progress, the mapping level and the settings that switch the optional
** passes, the rerun request and the error that aborts the run.
*/
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "buildpaths.h"
#include "db/dblookup.h"
#include "db/dboptions.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "dd/ddrutil.h"
#include "dmlr/dmlr.h"
#include "hooks/hooks.h"
#include "lr/lrbuild.h"
#include "lr/lrdrive.h"
#include "lr/lrequops.h"
#include "lr/lrlevel.h"
#include "lr/lrntwk.h"
#include "lrdesign.h"
#include "lrdisagree.h"
#include "lreval.h"
#include "lrgennet.h"
#include "ls/lsload.h"

namespace {

// Runs lrOptimize() on small designs and judges each run from outside: by its return value, the
// log, the recorded progress positions and status texts, the abort flag, and
// lrEvaluatorDisagrees(), whose empty list means the functions were kept. Each test calls load()
// first, which restarts the program state, loads the design, installs the recording hooks and
// empties the records. Settings that a test needs are written after load() and before run(). The
// cases cover complete runs, the goal, the mapping level, optional passes, the rerun request and
// aborting errors.
std::vector<uint32_t> positions;
std::vector<std::string> statusTexts;
// The hook receives only the value, with no pointer to the test, so both recorders write to
// vectors at file level.
void recordPos(uint32_t pos) { positions.push_back(pos); }
void recordStatus(const char *text) { statusTexts.push_back(text); }

// The keys of the "logic optimizer" section that clearSettings() puts back to 0. A test that sets
// another key of this section needs it added here to have it reset.
const char *const iniKeys[] = {"PostTechOpt", "GenDbNetwork", "GenLrNetwork", "OptAll", "OptEffort", "logicOpt",
                               "DebugMask"};

class LogicOptimizerFlow : public LrDesignTest {
protected:
    void SetUp() override
    {
        LrDesignTest::SetUp();
        // The whole table is copied because load() overwrites two of its entries; TearDown() puts
        // the copy back before the base class shuts down.
        saved_ = hkHookTable;
        clearSettings();
    }
    void TearDown() override
    {
        hkHookTable = saved_;
        clearSettings();
        LrDesignTest::TearDown();
    }
    static void clearSettings(void)
    {
        for (const char *key : iniKeys) utIniSetInt("logic optimizer", key, 0);
        // This key belongs to another section, so the key list does not cover it; the rerun test
        // sets it to 2.
        utIniSetInt("verifier", "InsertGClkBuffers", 0);
        // An aborted run leaves this flag at 1, and the complete runs expect to find it 0
        // afterwards.
        utAbortFlag = 0;
    }
    /* A bare design of tests/data/lr on its part, the goal and mapping level set, the hooks recording. */
    void load(const std::string &file, const char *goal = "Size", int t2Level = 1)
    {
        restart(6, 9);
        // A name starting with a slash is used as it stands, which lets a test load a design it
        // has just generated in its own folder; other names are looked up in the test data.
        std::string path = file[0] == '/' ? file : std::string(FENNIC_TEST_DATA) + "/lr/" + file;
        ASSERT_EQ(lsLoadFile(path.c_str()), 5) << testLastMessage();
        indexMports();
        uint16_t tool = dbqToolOfType(DB_TOOL_LOGIC_OPTIMIZER);
        dbSetOptStringVal(tool, "Goal", goal);
        dbSetOptIntVal(tool, "t2Level", t2Level);
        hkHookTable.setProgressPos = recordPos;
        hkHookTable.statusText = recordStatus;
        // Emptied after the design is loaded, so that whatever a test finds in the records, the
        // log or the messages comes from the run and not from loading or from an earlier case in
        // the same loop.
        positions.clear();
        statusTexts.clear();
        testWriteFile(utLogFileName, "");
        testClearMessages();
    }
    /* The run, with an exit of the program as a failure of the test. */
    static bool run(void)
    {
        bool result = false;
        // A program exit reaches the test as a thrown TestExit. It is recorded as a failure and
        // the result stays false, so the remaining checks and cases still execute.
        try {
            result = lrOptimize();
        } catch (const TestExit &e) {
            ADD_FAILURE() << e.text;
        }
        return result;
    }
    static bool logged(const std::string &text) { return logText().find(text) != std::string::npos; }
    static bool status(const std::string &text)
    {
        return std::find(statusTexts.begin(), statusTexts.end(), text) != statusTexts.end();
    }
    static bool reached(uint32_t pos) { return std::find(positions.begin(), positions.end(), pos) != positions.end(); }

    hkHooks saved_;
};

} // namespace

TEST_F(LogicOptimizerFlow, CompleteRunsKeepEveryVisibleNetsFunction)
{
    const char *files[] = {"inverter_chain.chp", "and_tree.chp", "mux.chp", "xor_parity.chp",
                           "enabled_ff.chp", "frozen_gate.chp", "pad_flip_flops.chp"};
    // Three mapping levels times seven designs make 21 runs, each on a freshly loaded design.
    for (int t2Level : {0, 1, 2}) {
        for (const char *file : files) {
            SCOPED_TRACE(std::string(file) + " t2Level " + std::to_string(t2Level));
            load(file, "Size", t2Level);
            EXPECT_TRUE(run()) << testLastMessage();
            EXPECT_TRUE(logged("Status: Logic Optimizer begin: minimize size."));
            EXPECT_TRUE(logged("Status: Logic Optimizer complete"));
            EXPECT_FALSE(lrPT_.Started);
            EXPECT_EQ(utAbortFlag, 0);
            EXPECT_EQ(dbgToolVersion(dbqToolOfType(DB_TOOL_LOGIC_OPTIMIZER)), 9400);
            EXPECT_EQ(positions.back(), 100u);
            EXPECT_TRUE(status("Checking functionality"));
            EXPECT_EQ(lrEvaluatorDisagrees(), std::vector<std::string>{});
        }
    }
}

// The goal is compared without regard to case, and an empty goal counts as size. With the speed
// goal each of the three positions comes 10 later: 80, 83 and 87 become 90, 93 and 97.
TEST_F(LogicOptimizerFlow, SpeedGoalInAnyCaseNamesDelayAndMovesTheProgressAfterPacking)
{
    struct Case {
        const char *goal;
        const char *begin;
        uint32_t packed, paired, usages;
    } cases[] = {
        {"speed", "Status: Logic Optimizer begin: minimize delay.", 90, 93, 97},
        {"SPEED", "Status: Logic Optimizer begin: minimize delay.", 90, 93, 97},
        {"Size", "Status: Logic Optimizer begin: minimize size.", 80, 83, 87},
        {"", "Status: Logic Optimizer begin: minimize size.", 80, 83, 87},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.goal);
        load("and_tree.chp", k.goal);
        EXPECT_TRUE(run());
        EXPECT_TRUE(logged(k.begin));
        EXPECT_TRUE(reached(k.packed));
        EXPECT_TRUE(reached(k.paired));
        EXPECT_TRUE(reached(k.usages));
        EXPECT_EQ(lrEvaluatorDisagrees(), std::vector<std::string>{});
    }
}

// Level minimization needs both a mapping level above 0 and an effort above 0. OptAll raises the
// effort to 9 when mapping is on, as in {1, 1, 0}, but at level 0 the effort stays at OptEffort,
// as in {0, 1, 5}, and neither pass runs.
TEST_F(LogicOptimizerFlow, MappingLevelZeroRunsNoMappingOrLevelMinimization)
{
    struct Case {
        int t2Level, optAll, optEffort;
        bool mapped, minimized;
        uint32_t effort;
    } cases[] = {
        {0, 1, 5, false, false, 5}, {1, 0, 0, true, false, 0}, {1, 1, 0, true, true, 9}, {1, 0, 3, true, true, 3},
        {2, 0, 1, true, true, 1},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << "t2Level " << k.t2Level << " OptAll " << k.optAll << " OptEffort "
                                        << k.optEffort);
        load("xor_parity.chp", "Size", k.t2Level);
        utIniSetInt("logic optimizer", "OptAll", k.optAll);
        utIniSetInt("logic optimizer", "OptEffort", k.optEffort);
        EXPECT_TRUE(run());
        EXPECT_EQ(status("Technology mapping..."), k.mapped);
        EXPECT_EQ(logged("Status: Start Logic Level Minimization"), k.minimized);
        EXPECT_EQ(logged("Status: Logic Level Minimization complete"), k.minimized);
        EXPECT_EQ(lrOptEffort, k.effort);
        EXPECT_EQ(lrEvaluatorDisagrees(), std::vector<std::string>{});
    }
}

TEST_F(LogicOptimizerFlow, OptionalPassesActAtTheirSettingTwoOnly)
{
    for (int value : {1, 2}) {
        SCOPED_TRACE(value);
        load("and_tree.chp");
        utIniSetInt("logic optimizer", "PostTechOpt", value);
        utIniSetInt("logic optimizer", "GenDbNetwork", value);
        utIniSetInt("logic optimizer", "GenLrNetwork", value);
        // Both variables start from a marker value, so a change after the run shows that the pass
        // built its network. With the setting at 1 the marker must survive.
        lrCurrentDbNetwork = 0xFFFFFFFFu;
        lrCurrentMNetwork = 0xFFFFFFFFu;
        EXPECT_TRUE(run());
        EXPECT_EQ(logged("Running Post Technology Optimization ...\n"), value == 2);
        EXPECT_EQ(lrCurrentDbNetwork != 0xFFFFFFFFu, value == 2);
        EXPECT_EQ(lrCurrentMNetwork != 0xFFFFFFFFu, value == 2);
        EXPECT_EQ(lrEvaluatorDisagrees(), std::vector<std::string>{});
    }
}

TEST_F(LogicOptimizerFlow, ARerunRequestReturnsFalseWithoutTheClosingLine)
{
    std::string path = testFolder() + "/large.chp";
    ASSERT_TRUE(lrgenWrite(path.c_str(), 800, 5));
    load(path, "Size", 0);
    // AnErrorAbortsTheRun loads the same generated design without this setting and the clock value
    // below, and ends in LR0006. With them the run asks for another try instead: it returns false
    // as well, but the abort flag stays 0 and neither closing line is logged.
    utIniSetInt("verifier", "InsertGClkBuffers", 2);
    dbsNetClock(dbMainBlock.NetFirst, 4);
    EXPECT_FALSE(run());
    EXPECT_EQ(lrRetryWithoutGclk, 1u);
    EXPECT_FALSE(logged("Logic Optimizer complete"));
    EXPECT_FALSE(logged("Logic Optimizer aborted."));
    EXPECT_FALSE(status("Checking functionality"));
    EXPECT_EQ(utAbortFlag, 0);
    EXPECT_FALSE(lrPT_.Started);
}

TEST_F(LogicOptimizerFlow, AnErrorAbortsTheRun)
{
    std::string path = testFolder() + "/large.chp";
    ASSERT_TRUE(lrgenWrite(path.c_str(), 800, 5));
    load(path, "Size", 0);
    EXPECT_FALSE(run());
    // A match at position 0 tests the start of the message only, so the cell counts that follow
    // are left open.
    EXPECT_EQ(testLastMessage().rfind("LR0006: Required number of logic cells: ", 0), 0u) << testLastMessage();
    EXPECT_TRUE(logged("Status: Logic Optimizer aborted."));
    EXPECT_FALSE(logged("Logic Optimizer complete"));
    EXPECT_EQ(utAbortFlag, 1);
    EXPECT_FALSE(lrPT_.Started);
}

/* FNX1E20's two logic cells: the first family's register model and clock
   select, written back and checked as on the sixth.  With the speed goal the
   timing-driven loop times the network's mirror, whose pad blocks leave
   their mode selects (SLEWRATE, ESEL, OSEL, ISEL) open: the timing analysis
   reads their tie-offs for the pad's mode group. */
TEST_F(LogicOptimizerFlow, CompleteRunsOnTheFirstFamily)
{
    for (const char *goal : {"Size", "Speed"}) {
        bool speed = std::string(goal) == "Speed";
        for (int t2Level : {0, 1, 2}) {
            for (const char *file : {"orlend_inverter_chain.chp", "orlend_and_tree.chp", "f1buff_clock.chp"}) {
                SCOPED_TRACE(std::string(file) + " " + goal + " t2Level " + std::to_string(t2Level));
                load(file, goal, t2Level);
                EXPECT_TRUE(run()) << testLastMessage();
                EXPECT_TRUE(logged(speed ? "Status: Logic Optimizer begin: minimize delay."
                                         : "Status: Logic Optimizer begin: minimize size."));
                // This line belongs to the speed goal with mapping on: Speed at levels 1 and 2
                // logs it, while Speed at level 0 and Size at any level must not.
                EXPECT_EQ(logged("Status: No more logic to reoptimize."), speed && t2Level != 0);
                EXPECT_TRUE(logged("Status: Logic Optimizer complete"));
                EXPECT_EQ(utAbortFlag, 0);
                EXPECT_EQ(dbgToolVersion(dbqToolOfType(DB_TOOL_LOGIC_OPTIMIZER)), 9400);
                EXPECT_TRUE(status("Checking functionality"));
                EXPECT_EQ(lrEvaluatorDisagrees(), std::vector<std::string>{});
            }
        }
    }
}

/* The clock-buffer design with the pad that drives x taken off it: a design
   the verifier refuses (x has no driver) is refused by the flow's network
   check as an error of the run. */
TEST_F(LogicOptimizerFlow, ALoadNobodyDrivesAbortsTheRun)
{
    load("f1buff_clock.chp");
    uint32_t x = dbqNetName("x");
    for (uint32_t t = dbfNetTerm(x); t != db0Term; t = dbnNetTerm(t))
        if (std::string(dbSymText(dbgGateNameSym(dboGateTerm(t)))) == "px") {
            // Taking the term off changes the list being walked, so the loop must stop here rather
            // than step on from t.
            dbrNetTerm(x, t);
            break;
        }
    EXPECT_FALSE(run());
    // The whole message is compared, so the error must name net x and come from the network check,
    // not from a later step.
    EXPECT_EQ(testLastMessage(), "lr: checkNets: net x has no driver");
    EXPECT_TRUE(logged("Status: Logic Optimizer aborted."));
    EXPECT_EQ(utAbortFlag, 1);
    EXPECT_FALSE(lrPT_.Started);
}
