/*
** The logic optimizer's whole run on the generated ring of gates and
** registers (bench/timingdesign.h, TD_GATES) at two sizes and both goals:
** the written-back design saved as a chip file and the chip-database
** blocks after the run stay as they were taken on this optimizer before
** its usages were kept between fit checks (256 and 1,024 cells) and
** before its port equations were kept between uses (4,096 and 16,384
** cells).  The saved file (the tools' options with the utilization options
** the run writes, the logical netlist and the placement blocks) is compared
** by its length and a 64-bit FNV-1a digest of its bytes after the header
** line.  The largest size takes many seconds: it runs only with
** FENNIC_LR_LARGE_PINS set in the environment (to anything but "" or
** "0"), e.g. build/tests/synthesis/lr_tests
** --gtest_filter='Sizes/OptimizerResults.*'.
*/
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "buildpaths.h"
#include "db/dboptions.h"
#include "db/dbstart.h"
#include "db/dbtables.h"
#include "dmlr/dmlr.h"
#include "hooks/hooks.h"
#include "lr/lrdrive.h"
#include "lr/lrstore.h"
#include "ls/lssave.h"
#include "testsupport.h"
#include "timingdesign.h"

namespace {

uint64_t fnv1a(const std::string &bytes)
{
    uint64_t h = 14695981039346656037ull;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

struct Pinned {
    uint32_t cells;
    const char *goal;
    uint32_t written;       /* chip-database blocks after the run */
    size_t fileBytes;       /* the saved chip file */
    uint64_t fileDigest;
};

class OptimizerResults : public ::testing::TestWithParam<Pinned> {
protected:
    void SetUp() override
    {
        testUseDataFolder(FENNIC_DATA_DIR);
        testInstallCallbacks();
        ASSERT_EQ(dbStart(), 0);
    }
    void TearDown() override
    {
        if (lrPT_.Started) lrClose();
        dbStop();
        utAbortFlag = 0;
    }
};

TEST_P(OptimizerResults, WrittenDesignStaysAsTaken)
{
    const Pinned &p = GetParam();
    const char *large = getenv("FENNIC_LR_LARGE_PINS");
    if (p.cells > 4096 && (!large || !*large || std::string(large) == "0"))
        GTEST_SKIP() << "FENNIC_LR_LARGE_PINS is not set";
    TdDesign d;
    std::string why;
    ASSERT_TRUE(tdBuildDesign(&d, p.cells, &why, TD_GATES)) << why;
    uint16_t tool = dbqToolOfType(DB_TOOL_LOGIC_OPTIMIZER);
    dbSetOptStringVal(tool, "Goal", p.goal);
    dbSetOptIntVal(tool, "t2Level", 1);
    utAbortFlag = 0;
    ASSERT_TRUE(lrOptimize());
    uint32_t written = 0;
    for (uint16_t b = dbMainBlock.BlockFirst; b != db0Block; b = dbnBlock_(b)) written++;
    ASSERT_EQ(lsSaveFile("written.chp", LS_SAVE_ALL), LS_SAVE_OK);
    std::string file = testReadFile("written.chp");
    /* the header line names the time of the save */
    ASSERT_EQ(file.compare(0, 14, "# Created by T"), 0);
    file.erase(0, file.find('\n') + 1);
    EXPECT_EQ(written, p.written);
    EXPECT_EQ(file.size(), p.fileBytes);
    EXPECT_EQ(fnv1a(file), p.fileDigest);
}

/* the gates take the device's logic cells in list order: FNX6A10's own 40, then the grown ones */
const Pinned pinned[] = {
    {256, "Size", 272, 104689, 0x8fc048bb38c51178ull},
    {256, "Speed", 271, 105853, 0xd25f5b06892ac89bull},
    {1024, "Size", 1083, 421033, 0x5e89b0693554bb87ull},
    {1024, "Speed", 1082, 422183, 0x24b34158d7d44e1full},
    {4096, "Size", 4326, 1712636, 0xd23ac9676b2752f3ull},
    {4096, "Speed", 4325, 1713847, 0x5a726fbe8fb41cfcull},
    {16384, "Size", 17296, 6953212, 0x3f118f4a8b1c29b0ull},
    {16384, "Speed", 17295, 6954423, 0x6c5ee0f07ee6af19ull},
};

/* named by size and goal: the parameter's bytes hold a pointer, which differs between runs */
INSTANTIATE_TEST_SUITE_P(Sizes, OptimizerResults, ::testing::ValuesIn(pinned),
                         [](const ::testing::TestParamInfo<Pinned> &info) {
                             return std::to_string(info.param.cells) + "_" + info.param.goal;
                         });

} // namespace
