/*
** The logic optimizer's whole run on each of the lr fixtures
** (the chip files of tests/data/lr) with both goals ("t2Level" 1): the design after
** the run, saved as a chip file (tools and their options, with the
** utilization options the run writes, the logical netlist and the
** placement blocks), stays byte for byte as in its golden file
** lr/optimized/<fixture>.<goal>.chp, taken on this optimizer before its
** port equations were kept between uses.  The header lines that name the
** time of the save and the build's stamp are left out.  A fixture its
** part cannot hold has no golden file: its run must fail with the message
** of the table below (a golden result is a design the flow wrote).
** With FENNIC_GOLDEN_OUT set to a folder, each run's text is also written
** there under its golden file's name (to take the files again after a
** change that is meant to alter them).
*/
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "buildpaths.h"
#include "db/dblookup.h"
#include "db/dboptions.h"
#include "db/dbstart.h"
#include "db/dbtables.h"
#include "dmlr/dmlr.h"
#include "hooks/hooks.h"
#include "lr/lrdrive.h"
#include "lr/lrstore.h"
#include "ls/lsload.h"
#include "ls/lssave.h"
#include "lrsession.h"
#include "testsupport.h"

namespace {

class OptimizerFixtureResults : public LrSessionTest {
protected:
    /* The fixture loaded, optimized with the goal and saved: the saved file
       without its header line, or the failure. */
    std::string optimized(const std::string &fixture, const char *goal)
    {
        stop();
        if (dbStart() != 0) return "start-up failed";
        started_ = true;
        std::string path = std::string(FENNIC_TEST_DATA) + "/lr/" + fixture + ".chp";
        if (lsLoadFile(path.c_str()) < 0) return "load failed: " + testLastMessage();
        uint16_t tool = dbqToolOfType(DB_TOOL_LOGIC_OPTIMIZER);
        dbSetOptStringVal(tool, "Goal", goal);
        dbSetOptIntVal(tool, "t2Level", 1);
        utAbortFlag = 0;
        testClearMessages();
        bool done;
        try {
            done = lrOptimize();
        } catch (const TestExit &e) {
            return "exit: " + e.text + "\n";
        }
        if (!done) return "lrOptimize failed: " + testLastMessage() + "\n";
        if (lsSaveFile("written.chp", LS_SAVE_ALL) != LS_SAVE_OK) return "save failed: " + testLastMessage() + "\n";
        std::string file = testReadFile("written.chp");
        if (file.compare(0, 14, "# Created by T") != 0) return "no header line\n" + file;
        file.erase(0, file.find('\n') + 1);
        /* the build's stamp, which the load of a chip file puts into the database */
        if (file.compare(0, 15, "# Torbel built ") == 0) file.erase(0, file.find('\n') + 1);
        return file;
    }
};

/* Where two texts first differ, without printing both. */
size_t firstDifference(const std::string &a, const std::string &b)
{
    return (size_t)(std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin());
}

} // namespace

/* The fixtures refused for their part, with the last message of the failed run. */
const struct {
    const char *fixture, *refusal;
} refusedForTheirPart[] = {
    /* four flip-flops and two inverters in three cells; FNX1E20 has two */
    {"orlend_pad_flip_flops", "LR0006: Required number of logic cells: 3 Available: 2"},
};

TEST_F(OptimizerFixtureResults, WrittenDesignsMatchTheirGoldenFiles)
{
    const char *fixtures[] = {"and_tree",        "enabled_ff",       "f1buff_clock",          "frozen_gate",
                              "inverter_chain",  "loop",             "mux",                   "orlend_and_tree",
                              "orlend_inverter_chain", "orlend_pad_flip_flops", "pad_flip_flops", "xor_parity"};
    for (const char *fixture : fixtures)
        for (const char *goal : {"Size", "Speed"}) {
            std::string name = std::string(fixture) + "." + (goal[1] == 'i' ? "size" : "speed") + ".chp";
            SCOPED_TRACE(name);
            std::string text = optimized(fixture, goal);
            const char *refusal = nullptr;
            for (const auto &r : refusedForTheirPart)
                if (std::string(r.fixture) == fixture) refusal = r.refusal;
            if (refusal) {
                EXPECT_EQ(text, std::string("lrOptimize failed: ") + refusal + "\n");
                continue;
            }
            if (const char *out = getenv("FENNIC_GOLDEN_OUT")) testWriteFile(std::string(out) + "/" + name, text);
            std::string golden = testReadFile(std::string(FENNIC_TEST_DATA) + "/lr/optimized/" + name);
            if (golden.empty()) {
                ADD_FAILURE() << "lr/optimized/" << name << " is missing";
                continue;
            }
            EXPECT_TRUE(text == golden) << "the written design differs from lr/optimized/" << name << " at byte "
                                        << firstDifference(text, golden);
        }
}

/* A design the optimizer wrote already (its cells filled) is not optimized
   over its cells: the call fails with its message, in place of ending the
   program at the first fragment port it finds on a net, and leaves the
   design as it was loaded. */
TEST_F(OptimizerFixtureResults, AnOptimizedDesignIsRefusedAsItWasLoaded)
{
    for (const char *fixture : {"mux.size", "xor_parity.speed", "orlend_and_tree.size"}) {
        SCOPED_TRACE(fixture);
        stop();
        ASSERT_EQ(dbStart(), 0);
        started_ = true;
        std::string path = std::string(FENNIC_TEST_DATA) + "/lr/optimized/" + fixture + ".chp";
        ASSERT_GE(lsLoadFile(path.c_str()), 0) << testLastMessage();
        ASSERT_EQ(lsSaveFile("loaded.chp", LS_SAVE_ALL), LS_SAVE_OK);
        uint16_t tool = dbqToolOfType(DB_TOOL_LOGIC_OPTIMIZER);
        dbSetOptIntVal(tool, "t2Level", 1);
        utAbortFlag = 0;
        testClearMessages();
        bool done = true;
        try {
            done = lrOptimize();
        } catch (const TestExit &e) {
            ADD_FAILURE() << "the optimizer ended the program: " << e.text;
            continue;
        }
        EXPECT_FALSE(done);
        EXPECT_EQ(testLastMessage().rfind("lr: lrOptimize: the design is packed already: port ", 0), 0u)
            << testLastMessage();
        EXPECT_EQ(utAbortFlag, 1);
        ASSERT_EQ(lsSaveFile("refused.chp", LS_SAVE_ALL), LS_SAVE_OK);
        std::string loaded = testReadFile("loaded.chp"), refused = testReadFile("refused.chp");
        loaded.erase(0, loaded.find('\n') + 1);
        refused.erase(0, refused.find('\n') + 1);
        EXPECT_TRUE(loaded == refused) << "the refused design differs at byte " << firstDifference(loaded, refused);
    }
}
