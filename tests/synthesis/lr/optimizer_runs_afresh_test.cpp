/*
** The logic optimizer starts each run afresh: a run after other runs in
** the same process (whose symbols were numbered before it, up to the
** sign bit of the 16-bit order of a long session) writes the same design
** as the first run of the process.  The simplifier orders by the symbols' numbers, so a run
** that went on numbering from the last one would order, and so write,
** differently.  The design is the generated ring of bench/timingdesign.h
** at 256 cells, saved as a chip file after each run.
*/
#include <gtest/gtest.h>

#include <string>

#include "buildpaths.h"
#include "db/dboptions.h"
#include "db/dbstart.h"
#include "db/dbtables.h"
#include "dmlr/dmlr.h"
#include "hooks/hooks.h"
#include "lr/lrdrive.h"
#include "lr/lrnetwork.h"
#include "lr/lrstore.h"
#include "ls/lssave.h"
#include "lrsession.h"
#include "testsupport.h"
#include "timingdesign.h"

namespace {

class OptimizerRuns : public LrSessionTest {
protected:
    /* The design built on a fresh chip database, optimized with the goal and
       saved: the file without its header line (it names the time). */
    std::string optimized(const char *goal)
    {
        stop();
        EXPECT_EQ(dbStart(), 0);
        started_ = true;
        TdDesign d;
        std::string why;
        if (!tdBuildDesign(&d, 256, &why, TD_GATES)) return "not built: " + why;
        uint16_t tool = dbqToolOfType(DB_TOOL_LOGIC_OPTIMIZER);
        dbSetOptStringVal(tool, "Goal", goal);
        dbSetOptIntVal(tool, "t2Level", 1);
        utAbortFlag = 0;
        if (!lrOptimize()) return "lrOptimize failed: " + testLastMessage();
        if (lsSaveFile("written.chp", LS_SAVE_ALL) != LS_SAVE_OK) return "save failed: " + testLastMessage();
        std::string file = testReadFile("written.chp");
        file.erase(0, file.find('\n') + 1);
        return file;
    }
};

} // namespace

TEST_F(OptimizerRuns, ARunAfterOthersInTheProcessWritesWhatTheFirstWrote)
{
    std::string first = optimized("Size");
    ASSERT_EQ(first.rfind("lrOptimize failed", 0), std::string::npos) << first;
    std::string second = optimized("Size");
    EXPECT_TRUE(second == first) << "the second run of the process wrote another design";
    /* symbols numbered by a long session before the run, up to just below the sign of their 16-bit order: a run
       numbering on would put its later symbols before its first ones */
    lrSymCounter = 32700;
    std::string late = optimized("Size");
    EXPECT_TRUE(late == first) << "a run after a long session wrote another design";
}
