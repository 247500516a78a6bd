/*
** speed_pass_function_test.cpp -- re-optimizer runs with the speed pass on
** designs the technology mapper wrote back: at "Level" 2 with "Vendor"
** "Halvorn" and "Goal" "Speed" the blocks compute at the flip-flops and
** output pads what the mapped blocks did.
*/
#include "buildpaths.h"
#include "l1blockcompare.h"

#include "db/dbtrails.h"
#include "l1/l1speed.h"
#include "lrgennet.h"

namespace {

class SpeedPassFunction : public TmFixture {
protected:
    void TearDown() override
    {
        l1SpeedPassFn = nullptr;
        TmFixture::TearDown();
    }
    /* Maps the loaded design, re-optimizes it with the speed pass and
       compares the block evaluator before and after over vectors. */
    void speedAndCompare()
    {
        makePrePackNetlist();
        tmTechMap();
        ASSERT_EQ(utAbortFlag, 0) << log();
        dbPrepareTrails();
        setOpt("Level", 2);
        dbSetOptStringVal(dbqToolOfType(DB_TOOL_SYSTEM), "Vendor", "Halvorn");
        dbSetOptStringVal(dbqToolOfType(DB_TOOL_LOGIC_OPTIMIZER), "Goal", "Speed");
        l1ReoptimizeAndCompareBlocks([] { l1InstallSpeedPass(); });
    }
};

} // namespace

TEST_F(SpeedPassFunction, MappedDesignsComputeAsBefore)
{
    for (const char *file : {"fn/fnx7m04_logic.chp", "tm/mixed_logic.chp"}) {
        SCOPED_TRACE(file);
        loadChip(std::string(FENNIC_TEST_DATA) + "/" + file);
        speedAndCompare();
    }
    struct Case {
        uint32_t gates, seed;
    } cases[] = {{4, 1}, {4, 2}, {4, 3}, {5, 7}, {6, 4}};
    for (const Case &k : cases) {
        SCOPED_TRACE(std::to_string(k.gates) + " gates, seed " + std::to_string(k.seed));
        std::string path = testFolder() + "/net.chp";
        testWriteFile(path, lrgenNetlist7(k.gates, k.seed));
        loadChip(path);
        speedAndCompare();
    }
}
