/*
** path_test.cpp -- separators, base names and the case-blind fallback.
*/
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/plpath.h"
#include "testsupport.h"

// Checks that paths in either separator style reach the right file, and that names are matched
// without regard to case when the exact one is absent. The first test works on texts alone. The
// PathTree tests build a small real tree, then look names up, open files through them and confirm
// on disk which file was touched.
TEST(Path, SeparatorsAndBaseNames)
{
    EXPECT_EQ(plNativePath("c:\\fenx\\data/x.chp"), "c:/fenx/data/x.chp");
    EXPECT_EQ(plNativePath(nullptr), "");
    // The offset points just past the last separator of either kind: in a\b/c that is 4. A path
    // ending in a separator gives its full length, an empty name.
    struct Case {
        const char *path;
        size_t offset;
    } cases[] = {{"x.chp", 0}, {"dir\\x.chp", 4}, {"dir/x.chp", 4}, {"a\\b/c", 4}, {"dir\\", 4}, {"", 0}};
    for (const Case &c : cases) EXPECT_EQ(plBaseNameOffset(c.path), c.offset) << c.path;
}

class PathTree : public ::testing::Test {
protected:
    // Runs before each PathTree test and needs an empty current folder, since mkdir fails on one
    // that exists.
    void SetUp() override
    {
        ASSERT_EQ(mkdir("Data", 0777), 0);
        ASSERT_EQ(mkdir("Data/Parts", 0777), 0);
        testWriteFile("Data/Parts/Chip.DEV", "device");
    }
};

TEST_F(PathTree, FindsExistingWithoutRegardToCase)
{
    // Results use the spelling found on disk. Single dots and doubled separators disappear, but
    // ".." stays as written. An empty text means not found.
    struct Case {
        std::string path, expected;
    } cases[] = {
        {"Data/Parts/Chip.DEV", "Data/Parts/Chip.DEV"},
        {"data\\parts\\chip.dev", "Data/Parts/Chip.DEV"},
        {"./DATA//Parts/./CHIP.dev", "Data/Parts/Chip.DEV"},
        {"data/parts", "Data/Parts"},
        {testFolder() + "\\DATA\\parts\\chip.DEV", testFolder() + "/Data/Parts/Chip.DEV"},
        {"data/parts/../PARTS/chip.dev", "Data/Parts/../Parts/Chip.DEV"},
        {"data/parts/other.dev", ""},
        {"nodir/chip.dev", ""},
        {"", ""},
    };
    for (const Case &c : cases) EXPECT_EQ(plFindExisting(c.path.c_str()), c.expected) << c.path;

    /* with two names differing only in case, the exact one wins */
    testWriteFile("Data/Parts/chip.dev", "other");
    EXPECT_EQ(plFindExisting("data/parts/chip.dev"), "Data/Parts/chip.dev");
    // Neither name is exact now; the one expected, Chip.DEV, sorts before chip.dev by byte value.
    EXPECT_EQ(plFindExisting("Data/Parts/CHIP.DEV"), "Data/Parts/Chip.DEV");
}

TEST_F(PathTree, OpensAndTestsFiles)
{
    FILE *in = plFopen("DATA\\PARTS\\CHIP.DEV", "rb");
    ASSERT_NE(in, nullptr);
    char text[16] = {};
    // One byte less than the array is read, so the zero that ends the text survives.
    EXPECT_EQ(fread(text, 1, sizeof text - 1, in), 6u);
    EXPECT_STREQ(text, "device");
    fclose(in);
    EXPECT_EQ(plFopen("data\\parts\\none.dev", "r"), nullptr);

    /* a write to an existing name in another case is a write to that file */
    FILE *out = plFopen("data\\parts\\chip.dev", "a");
    ASSERT_NE(out, nullptr);
    fputs("+", out);
    fclose(out);
    EXPECT_EQ(testReadFile("Data/Parts/Chip.DEV"), "device+");

    /* a new file goes into the matched folder under the name given */
    out = plFopen("DATA\\parts\\New.Lof", "w");
    ASSERT_NE(out, nullptr);
    fclose(out);
    // access compares names exactly on a case-sensitive file system, so this checks the spelling
    // New.Lof too.
    EXPECT_EQ(access("Data/Parts/New.Lof", F_OK), 0);
    EXPECT_EQ(plFopen("missing\\x.lof", "w"), nullptr);

    EXPECT_TRUE(plFileExists("data/PARTS/chip.dev"));
    // A folder does not count as a file, although plFindExisting does find it.
    EXPECT_FALSE(plFileExists("data/parts"));
    EXPECT_FALSE(plFileExists("data/parts/none.dev"));
}
