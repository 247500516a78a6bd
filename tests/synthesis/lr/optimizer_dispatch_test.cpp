/*
** optimizer_dispatch_test.cpp -- the optimizer's entries by family: the
** family codes no flow takes, the first family's mapper, re-optimizer and
** packers through the mapper slots (fakes and the defaults), the cancel
** after mapping, the utilization written after a first-family flow, and
** the block flows' optimizer slot once the optimizer is installed.
*/
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "buildpaths.h"
#include "dbblockrows.h"
#include "db/dboptions.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "dbmain.h"
#include "dd/ddrutil.h"
#include "eu/eutools.h"
#include "eu/euzebarea.h"
#include "hooks/hooks.h"
#include "lr/lrdrive.h"
#include "lr/lrmapslots.h"
#include "lrdesign.h"
#include "lrdisagree.h"
#include "lrgennet.h"
#include "lrentry/lrentry.h"
#include "lrnettest.h"
#include "ls/lsload.h"

namespace {

// Checks which mapper, packer or restore routine each optimizer entry runs for a family and its
// options, and what state a refused or cancelled run leaves behind. The fakes put into the mapper
// slots append their names to a shared list, so a test compares the exact order of calls. Other
// tests keep the default slots, which fail with a message, or run the optimizer's own packer on
// generated netlists. The list, the hook table, the mapper slots, the block flows' optimizer
// pointer and the abort flag are all global, so the fixture resets them around each test.
std::vector<std::string> calls;
bool cancelAfterMapping = false;

void fakeTechMap(void) { calls.push_back("tmTechMap"); }
void fakeTmRestore(void) { calls.push_back("tmRestore"); }
bool fakeReoptimize(void)
{
    // Returning true reports success, so an expected false from lrOptimize must come from a cancel
    // or the abort flag and not from this step.
    calls.push_back("l1Reoptimize");
    return true;
}
bool fakePkMain(void)
{
    calls.push_back("pkMain");
    return true;
}
void fakePkRestore(void) { calls.push_back("pkRestore"); }
// Asks for a cancel only while the mapper is the latest recorded call, which places it exactly
// between mapping and re-optimization. The empty test must come before back(), which is undefined
// on an empty vector.
bool fakeCheckAbort(void) { return cancelAfterMapping && !calls.empty() && calls.back() == "tmTechMap"; }

class OptimizerDispatch : public LrDesignTest {
protected:
    void SetUp() override
    {
        LrDesignTest::SetUp();
        calls.clear();
        cancelAfterMapping = false;
        // The whole hook table is copied after the base set-up, so TearDown can put back exactly
        // what that set-up left before the base class tears down.
        saved_ = hkHookTable;
        hkHookTable.checkAbort = fakeCheckAbort;
        utAbortFlag = 0;
        euOptimizeFn = nullptr;
    }
    void TearDown() override
    {
        hkHookTable = saved_;
        lrResetMapperSlots();
        euOptimizeFn = nullptr;
        utAbortFlag = 0;
        LrDesignTest::TearDown();
    }
    static void fakes(void)
    {
        // The order follows the slot structure: mapper, its restore, re-optimizer, packer, its
        // restore. Swapping two entries of the same type would compile and only show as wrong
        // names in the call list.
        lrMapperSlots = {fakeTechMap, fakeTmRestore, fakeReoptimize, fakePkMain, fakePkRestore};
    }
    void load(const std::string &path)
    {
        // Emptying the log first means logged() finds only text written since the latest load, not
        // that of an earlier case.
        testWriteFile(utLogFileName, "");
        ASSERT_EQ(lsLoadFile(path.c_str()), 5) << testLastMessage();
        indexMports();
    }
    void loadFamilySeven(void) { load(std::string(FENNIC_TEST_DATA) + "/vr/fnx7b08_bare.chp"); }
    static void option(const char *name, int32_t value)
    {
        dbSetOptIntVal(dbqToolOfType(DB_TOOL_LOGIC_OPTIMIZER), name, value);
    }
    static int32_t opt(const char *name) { return dbqOptIntVal(DB_TOOL_LOGIC_OPTIMIZER, name); }
    static bool logged(const std::string &text) { return logText().find(text) != std::string::npos; }
    hkHooks saved_;
};

} // namespace

TEST_F(OptimizerDispatch, FamilyCodesWithoutAFlowEndTheProgram)
{
    for (uint32_t f : {0u, 8u}) {
        SCOPED_TRACE(f);
        family(f);
        // The fakes are installed so that a slot reached by mistake would show up in the list
        // checked at the end of the loop.
        fakes();
        EXPECT_EQ(LrBuilders::exitText([] { lrOptimize(); }), "lr: lrOptimize: unknown family type.");
        EXPECT_EQ(LrBuilders::exitText([] { lrRestore(); }), "lr: lrRestore: unknown family type.");
        EXPECT_EQ(LrBuilders::exitText([] { lrInsertBuffers(); }), "lr: lrInsertBuffers: unknown family type.");
        EXPECT_EQ(LrBuilders::exitText([] { lrInsertBuffersUndo(); }),
                  "lr: lrInsertBuffersUndo: unknown family type.");
        EXPECT_TRUE(calls.empty());
    }
}

TEST_F(OptimizerDispatch, FamilySevenLevelZeroChoosesThePackerByTheDebugOption)
{
    loadFamilySeven();
    fakes();
    option("Level", 0);
    option("Debug", 0);
    EXPECT_TRUE(lrOptimize());
    EXPECT_EQ(calls, std::vector<std::string>{"pkMain"});
    EXPECT_TRUE(logged("Torbel 1 packer"));
    EXPECT_FALSE(logged("Torbel 2 packer"));

    // Both records are emptied between the two runs; otherwise the first run's pkMain would still
    // be in the list when it is expected to be empty.
    calls.clear();
    testWriteFile(utLogFileName, "");
    option("Debug", 0x200);
    /* the optimizer's packer runs through the write-back (its runs on the family-7 parts FNX7M04 and FNX7M48
       are held below): the part's bonded bidirectional pads hold the design's three */
    EXPECT_EQ(LrBuilders::exitText([] { EXPECT_TRUE(lrOptimize()); }), "<no exit>");
    EXPECT_EQ(utAbortFlag, 0);
    EXPECT_TRUE(calls.empty()) << "the first family's packer is not run";
    EXPECT_TRUE(logged("Torbel 2 packer"));
    EXPECT_TRUE(logged("Packer begin...")) << "the optimizer's own packer ran";
}

TEST_F(OptimizerDispatch, TheOptimizersPackerKeepsTheFunctionOnTheFamilySevenParts)
{
    struct Case {
        const char *what;
        std::string text;
    } cases[] = {{"FNX7M04", lrgenNetlist7(6, 2)},
                 {"FNX7M04, a mux whose select is another mux's input", lrgenNetlist7(5, 7)},
                 {"FNX7M48", lrgenNetlist48(12, 3)},
                 {"FNX7M48, muxes switched by gates of other muxes", lrgenNetlist48(20, 2)}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        // The same file is overwritten for each case, and load then replaces the design and
        // empties the log.
        std::string path = testFolder() + "/net7.chp";
        testWriteFile(path, k.text);
        load(path);
        option("Level", 0);
        option("Debug", 0x200);
        EXPECT_EQ(LrBuilders::exitText([] { EXPECT_TRUE(lrOptimize()) << testLastMessage(); }), "<no exit>");
        EXPECT_EQ(utAbortFlag, 0);
        /* a logic cell of this family has no select inputs: its O mux is switched by its own A gate, its M and
           N muxes by its own F gate, so no block may take its select from a net */
        std::vector<std::string> selects;
        for (uint16_t b = dbMainBlock.BlockFirst; dbtBlockExists(b); b = dbnBlock_(b))
            for (uint32_t p = dbfBlockBort(b); dbtBortExists(p); p = dbnBlockBort(p)) {
                std::string port = dbSymText(dbgMportNameSym(dboMportBort(p)));
                if (port == "OS" || port == "OP" || port == "MS" || port == "MP" || port == "NS" || port == "NP")
                    selects.push_back(std::string(dbSymText(dbgCellNameSym(dboCellBlock(b)))) + "." + port);
            }
        EXPECT_EQ(selects, std::vector<std::string>{});
        // The structure can look right while the logic has changed, so the evaluator's list of
        // disagreements must be empty as well.
        EXPECT_EQ(lrEvaluatorDisagrees(), std::vector<std::string>{});
    }
}

TEST_F(OptimizerDispatch, TheOptimizersPackerRefusesADesignTooBigForItsPart)
{
    std::string path = testFolder() + "/net7.chp";
    testWriteFile(path, lrgenNetlist7(8, 1)); /* more pads than the part's bonded pads */
    load(path);
    option("Level", 0);
    option("Debug", 0x200);
    // The block rows and the net count are taken after the load and before the run, to show below
    // that the refused run left the design as it was.
    auto blocks = testDbBlockRows();
    uint32_t nets = dbMainBlock.NetUsed;
    testClearMessages();
    // Two things are held here: the run returns false, and it does so without ending the program.
    EXPECT_EQ(LrBuilders::exitText([] { EXPECT_FALSE(lrOptimize()); }), "<no exit>");
    EXPECT_EQ(testLastMessage(), "lr: writeCell: no more BIDIR cells: needed 2, available 0");
    // Keeps back() below from being called on an empty message list.
    ASSERT_FALSE(testMessages().empty());
    EXPECT_EQ(testMessages().back().type, utMessageError);
    EXPECT_EQ(utAbortFlag, 1);
    EXPECT_FALSE(lrPT_.Started) << "the optimizer's records are released";
    EXPECT_EQ(testDbBlockRows(), blocks);
    EXPECT_EQ(dbMainBlock.NetUsed, nets) << "no net of the optimizer is written";
    utAbortFlag = 0;
}

TEST_F(OptimizerDispatch, FamilySevenMappingThenReoptimizationAndTheCancelAfterMapping)
{
    loadFamilySeven();
    fakes();
    option("Level", 1);
    option("Utilization", 7);
    EXPECT_TRUE(lrOptimize());
    // At level 1 the mapper and then the re-optimizer run, and neither packer slot is touched.
    EXPECT_EQ(calls, (std::vector<std::string>{"tmTechMap", "l1Reoptimize"}));
    EXPECT_EQ(opt("Utilization"), 7) << "the stored count stands for the counted one";
    EXPECT_EQ(utAbortFlag, 0);

    calls.clear();
    // The value 3 is a marker: were the cancelled run to write its utilization, this option could
    // not be relied on to keep it.
    option("Utilization", 0);
    option("FragAUtilization", 3);
    cancelAfterMapping = true;
    EXPECT_FALSE(lrOptimize());
    // The cancel skips the re-optimizer and calls the mapper's restore in its place.
    EXPECT_EQ(calls, (std::vector<std::string>{"tmTechMap", "tmRestore"}));
    EXPECT_EQ(utAbortFlag, 1);
    EXPECT_EQ(opt("FragAUtilization"), 3) << "no utilization option written";

    /* an abort flag left set by the mapper unwinds in the same way */
    calls.clear();
    // With the hook no longer asking for a cancel, the flag still at 1 from the run above is the
    // only cause left. It must not be cleared here, or the re-optimizer would run.
    cancelAfterMapping = false;
    EXPECT_FALSE(lrOptimize());
    EXPECT_EQ(calls, (std::vector<std::string>{"tmTechMap", "tmRestore"}));
}

TEST_F(OptimizerDispatch, FamilySevenRestoreUndoesThePackingAndBufferingDoesNothing)
{
    loadFamilySeven();
    fakes();
    // Of the three calls only lrRestore reaches a slot, pkRestore; inserting buffers reports
    // success without doing anything through the slots, and so does its undo.
    lrRestore();
    EXPECT_TRUE(lrInsertBuffers());
    lrInsertBuffersUndo();
    EXPECT_EQ(calls, std::vector<std::string>{"pkRestore"});
}

TEST_F(OptimizerDispatch, DefaultSlotsFailTheFirstFamilyUnlessTheOptimizersPackerIsChosen)
{
    loadFamilySeven();
    option("Level", 1);
    EXPECT_FALSE(lrOptimize());
    EXPECT_EQ(utAbortFlag, 1);
    EXPECT_NE(testLastMessage().find("lr: tmTechMap: not in this program"), std::string::npos);

    // The failed mapping left the flag at 1; clearing it lets the second run fail through the
    // packer slot itself.
    utAbortFlag = 0;
    option("Level", 0);
    option("Debug", 0);
    EXPECT_FALSE(lrOptimize());
    EXPECT_TRUE(logged("lr: pkMain: not in this program"));
}

TEST_F(OptimizerDispatch, TheBlockFlowsReachTheOptimizerOnceItIsInstalled)
{
    // UT_PROTECT turns a failure inside the block flow into a false result, so the test can go on
    // and look at the log.
    auto runs = [] { return UT_PROTECT([] { euRunLogicOptimizer(); }); };
    loadFamilySeven();
    option("Level", 1);
    EXPECT_FALSE(runs()) << "the empty slot fails";
    // Both runs return false, so the log tells them apart: this line appears while the optimizer
    // pointer is empty and is gone once lrOptimize is installed and the mapper slot fails instead.
    EXPECT_TRUE(logged("Fennic in lrOptimize"));
    lrInstallOptimizer();
    ASSERT_EQ(euOptimizeFn, &lrOptimize);
    testWriteFile(utLogFileName, "");
    EXPECT_FALSE(runs()) << "the default mapper slot fails the first family";
    EXPECT_FALSE(logged("Fennic in lrOptimize"));

    // Starts again with a design outside the first family, whose flow needs none of the mapper
    // slots and can therefore run to its end with the defaults in place.
    restart(6, 9);
    load(std::string(FENNIC_TEST_DATA) + "/lr/and_tree.chp");
    dbSetOptStringVal(dbqToolOfType(DB_TOOL_LOGIC_OPTIMIZER), "Goal", "Size");
    lrInstallOptimizer();
    EXPECT_EQ(LrBuilders::exitText([&] { EXPECT_TRUE(runs()); }), "<no exit>");
    EXPECT_TRUE(logged("Logic Optimizer complete"));
}
