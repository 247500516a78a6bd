/*
** reoptimized_function_test.cpp -- whole re-optimizer runs on designs the
** technology mapper wrote back: at "Level" 1 and 2 the rewritten blocks
** compute at the flip-flops and output pads what the mapped blocks did.
*/
#include "buildpaths.h"
#include "dbblockrows.h"
#include "l1blockcompare.h"

#include "lrgennet.h"

namespace {

class ReoptimizedFunction : public TmFixture {
protected:
    /* (Generated designs stay small: FNX7M04 has six bonded bidirectional
       pads.)  Maps the loaded design, re-optimizes it at the level and compares the
       block evaluator before and after over vectors. */
    void reoptimizeAndCompare(int level)
    {
        makePrePackNetlist();
        tmTechMap();
        ASSERT_EQ(utAbortFlag, 0) << log();
        setOpt("Level", level);
        dbSetOptStringVal(dbqToolOfType(DB_TOOL_LOGIC_OPTIMIZER), "Goal", "Area");
        l1ReoptimizeAndCompareBlocks([] {});
    }
};

} // namespace

TEST_F(ReoptimizedFunction, MappedChipFilesComputeAsBefore)
{
    for (int level : {1, 2})
        for (const char *file : {"fn/fnx7m04_logic.chp", "tm/mixed_logic.chp"}) {
            SCOPED_TRACE(std::string(file) + " level " + std::to_string(level));
            loadChip(std::string(FENNIC_TEST_DATA) + "/" + file);
            reoptimizeAndCompare(level);
        }
}

TEST_F(ReoptimizedFunction, MappedGeneratedNetlistsComputeAsBefore)
{
    struct Case {
        uint32_t gates, seed;
    } cases[] = {{4, 1}, {4, 2}, {4, 3}, {5, 7}, {6, 4}};
    for (int level : {1, 2})
        for (const Case &k : cases) {
            SCOPED_TRACE(std::to_string(k.gates) + " gates, seed " + std::to_string(k.seed) + ", level " +
                         std::to_string(level));
            std::string path = testFolder() + "/net.chp";
            testWriteFile(path, lrgenNetlist7(k.gates, k.seed));
            loadChip(path);
            reoptimizeAndCompare(level);
        }
}

/* Eight pads on a part with six bonded bidirectional pads: the mapper writes
   the design, the re-optimizer refuses it as an error of its call and leaves
   the mapped blocks as they were. */
TEST_F(ReoptimizedFunction, ADesignWithMorePadsThanThePartIsRefusedWithItsBlocksKept)
{
    std::string path = testFolder() + "/net.chp";
    testWriteFile(path, lrgenNetlist7(8, 1));
    loadChip(path);
    makePrePackNetlist();
    tmTechMap();
    ASSERT_EQ(utAbortFlag, 0) << log();
    setOpt("Level", 1);
    auto blocks = testDbBlockRows;
    auto before = blocks();
    testClearMessages();
    EXPECT_FALSE(l1Reoptimize());
    EXPECT_EQ(testLastMessage(), "writeCell: no more BIDIR cells: needed 2, available 0");
    ASSERT_FALSE(testMessages().empty());
    EXPECT_EQ(testMessages().back().type, utMessageError);
    EXPECT_EQ(utAbortFlag, 1);
    EXPECT_FALSE(l1PT_.Started);
    EXPECT_EQ(blocks(), before);
}
