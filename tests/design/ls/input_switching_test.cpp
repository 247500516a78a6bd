/*
** input_switching_test.cpp -- the chip-file reader going on in another
** file and coming back where it stopped, the depth of files it may leave
** at once, and files it cannot read.
*/
#include <gtest/gtest.h>

#include <string>

#include "db/dbfixture.h"
#include "ls/lsddr.h"
#include "ls/lsinput.h"
#include "ls/lslex.h"
#include "ls/lsparse.h"
#include "testsupport.h"

class InputSwitching : public DbFixture {
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        if (HasFatalFailure()) return;
        lsStartRecords();
        lsResetScanner();
        testWriteFile("main.chp", "alpha\nomega\n");
        testWriteFile("inc.lib", "beta\n");
        ASSERT_TRUE(lsOpenMainInput("main.chp", lsStringFromText("main.chp")));
    }
    void TearDown() override
    {
        lsResetInputStack();
        lsEndRecords();
    }
    /* The text of the next token, which must be a string. */
    static std::string next(void)
    {
        int token = lslex();
        if (token != LS_STRING) return "token " + std::to_string(token);
        std::string text = lsStringText(lslval.str);
        lsDeleteString(lslval.str);
        return text;
    }
};

TEST_F(InputSwitching, SwitchedFileIsReadThenTheMainFileGoesOn)
{
    EXPECT_EQ(next(), "alpha");
    EXPECT_EQ(lsLineNo, 0);
    lsSwitchInputFile(lsStringFromText("inc.lib"));
    EXPECT_EQ(lsInputDepth(), 1u);
    EXPECT_STREQ(lsStringText(lsCurrentInputName()), "inc.lib");
    EXPECT_EQ(next(), "beta");
    EXPECT_EQ(lsLineNo, 1) << "a file switched to counts from 1";
    EXPECT_EQ(next(), "omega");
    EXPECT_EQ(lsLineNo, 1);
    EXPECT_EQ(lsInputDepth(), 0u);
    EXPECT_STREQ(lsStringText(lsCurrentInputName()), "main.chp");
    EXPECT_EQ(lslex(), 0);
}

TEST_F(InputSwitching, DepthAndUnreadableFilesAreErrors)
{
    EXPECT_UT_ERROR(lsSwitchInputFile(lsStringFromText("none.lib")), "lsSwitchInputFile: Cannot open file none.lib");
    EXPECT_EQ(lsInputDepth(), 0u);
    for (int i = 0; i < LS_INPUT_STACK; i++) lsSwitchInputFile(lsStringFromText("inc.lib"));
    EXPECT_EQ(lsInputDepth(), (uint32_t)LS_INPUT_STACK);
    EXPECT_UT_ERROR(lsSwitchInputFile(lsStringFromText("inc.lib")), "lsSwitchInputFile: Cannot open file inc.lib");
    /* every level is read back, then the main file goes on */
    for (int i = 0; i < LS_INPUT_STACK; i++) EXPECT_EQ(next(), "beta");
    EXPECT_EQ(next(), "alpha");
}
