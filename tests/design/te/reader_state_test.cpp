/*
** reader_state_test.cpp -- the string pool, the error reporter, the
** include stack and the limits of the work arrays.
*/
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "te/teinfo.h"
#include "te/telex.h"
#include "te/teparse.h"
#include "te/teprog.h"
#include "te/teread.h"
#include "tefixture.h"

// Runs teInitReader after the base set-up, so a test starts with the string pool and the work
// arrays in their first state and can call tiNewString or tecVarType without opening a file.
// TearDown releases them through teFreeAll.
class ReaderState : public TeFixture {
protected:
    void SetUp() override
    {
        TeFixture::SetUp();
        teInitReader();
    }
    void TearDown() override { teFreeAll(); }
};

TEST_F(ReaderState, ThePoolGrowsWithoutLosingEarlierStrings)
{
    EXPECT_EQ(teInfo.CharsCapacity, TE_CHARS_FIRST);
    // Strings are kept as offsets and turned into pointers by teStr after the pool has grown. The
    // names name0 to name799 take 6290 bytes with their terminators.
    std::vector<uint32_t> offsets;
    for (int i = 0; i < 800; i++) offsets.push_back(tiNewString(("name" + std::to_string(i)).c_str()));
    EXPECT_GT(teInfo.CharsCapacity, TE_CHARS_FIRST);
    for (int i = 0; i < 800; i++) EXPECT_EQ(teStr(offsets[i]), "name" + std::to_string(i));
    // The offset that stands for no string yields a fixed text, so messages can print it without a
    // test for none.
    EXPECT_STREQ(teStr(TE_NONE32), "Invalid String");
    /* a text of the pool itself stored again */
    uint32_t again = tiNewString(teStr(offsets[3]));
    EXPECT_STREQ(teStr(again), "name3");
}

TEST_F(ReaderState, QuotedStringsLoseOneQuoteAtEachEnd)
{
    struct Case {
        const char *token, *text;
    };
    // A quote is dropped at an end only where there is one, and at most one per end: three quotes
    // leave one, two leave the empty string.
    const Case cases[] = {{"\"abc\"", "abc"}, {"\"abc", "abc"}, {"abc\"", "abc"}, {"\"\"\"", "\""}, {"\"\"", ""}};
    for (const Case &c : cases) EXPECT_STREQ(teStr(teNewQuotedString(c.token)), c.text) << c.token;
}

TEST_F(ReaderState, ErrorsAreForgivenOnlyInAPreliminaryFile)
{
    teCurFileName = tiNewString("dev.tec");
    teLineNo = 12;
    testClearMessages();
    // The two spaces after 4 are right: the format ends in a space and the appended position
    // starts with one.
    EXPECT_UT_ERROR(teParseError("Undefined Chan %d ", 4), "TE0201: Undefined Chan 4  at approximately line 12 in dev.tec");
    teInfo.Preliminary = 1;
    testClearMessages();
    teParseError("Undefined Chan %d ", 4);
    EXPECT_EQ(testLastMessage(), "Forgiven Error: Undefined Chan 4  at approximately line 12 in dev.tec");
    EXPECT_EQ(testMessages().back().type, utMessageWarning);
    // The forgiven error counts as well as the raised one, hence 2.
    EXPECT_EQ(teErrorCount, 2);
}

TEST_F(ReaderState, ASeventeenthNestedIncludeIsAnError)
{
    // Files n0 to n17 each include the next. The main file n0 is not an include, so n1 to n16 fill
    // the 16 levels and n17 is the seventeenth.
    for (int i = 0; i < 18; i++)
        file("n" + std::to_string(i) + ".tec", "include \"" + testFolder() + "/n" + std::to_string(i + 1) + ".tec\"\n");
    file("n18.tec", "end\n");
    ASSERT_TRUE(teOpenTechFile((testFolder() + "/n0.tec").c_str()));
    teInitReader();
    testClearMessages();
    bool ok = UT_PROTECT([] {
        while (telex() != 0) {
        }
    });
    EXPECT_FALSE(ok);
    EXPECT_TRUE(shown("Include of " + testFolder() + "/n17.tec nested deeper than 16 files"));
    // The refused include adds no level, and the error leaves the others open, so the test closes
    // them itself.
    EXPECT_EQ(teIncludeDepth(), 16);
    teCloseInputs();
}

TEST_F(ReaderState, AnIncludeFolderKeepsIncludesInsideIt)
{
    std::filesystem::create_directories(testFolder() + "/inside");
    std::filesystem::create_directories(testFolder() + "/outside");
    file("inside/part.tec", "cells\n");
    file("outside/part.tec", "mcells\n");
    std::string inside = testFolder() + "/inside";
    struct Case {
        std::string name;   /* as the include writes it */
        int token;          /* first token read through it, 0 when nothing is read */
    };
    // The token tells which file was read: inside/part.tec starts with cells, outside/part.tec
    // with mcells.
    const Case cases[] = {
        {testFolder() + "/outside/part.tec", K_cells},  /* a folder part is dropped */
        {"../outside/part.tec", K_cells},
        {"part.tec", K_cells},
        {"..", 0},
    };
    teIncludeFolder = inside.c_str();
    for (const Case &c : cases) {
        file("main.tec", "include \"" + c.name + "\"\n");
        ASSERT_TRUE(teOpenTechFile((testFolder() + "/main.tec").c_str()));
        teInitReader();
        EXPECT_EQ(telex(), c.token) << c.name;
        teCloseInputs();
    }
    // The global points into the local string inside, so it must be cleared before that string is
    // destroyed.
    teIncludeFolder = nullptr;
}

TEST_F(ReaderState, ASixteenBitArrayEndsBeforeTheNumberOfNone)
{
    // Fills the numbers 0 to 65534; 65535 is left over because it means no variable.
    for (uint32_t i = 0; i < 65535; i++) tecVarType(TE_NONE32, TE_VAR_INT, 1, 0, TE_NONE32);
    EXPECT_EQ(teInfo.VarCount, 65535);
    testClearMessages();
    EXPECT_FALSE(UT_PROTECT([] { tecVarType(TE_NONE32, TE_VAR_INT, 1, 0, TE_NONE32); }));
    EXPECT_TRUE(shown("Work array of variables is full"));
    // The array is still full here, so this message shows that the type is checked before the
    // room.
    EXPECT_UT_ERROR(tecVarType(TE_NONE32, 3, 0, 0, TE_NONE32), "tecVarType: Unknown Var type");
}

TEST_F(ReaderState, FindsTheFirstVariableOfAName)
{
    uint32_t name = tiNewString("$v");
    uint16_t first = tecVarType(name, TE_VAR_INT, 1, 0, TE_NONE32);
    tecVarType(tiNewString("$v"), TE_VAR_INT, 2, 0, TE_NONE32);
    // Looks up through a newly stored copy of the name and gets the earlier of the two variables.
    // Unlike string values in an if line, names differ by case.
    EXPECT_EQ(teFindVar(tiNewString("$v")), first);
    EXPECT_EQ(teFindVar(tiNewString("$V")), TE_NONE16);
}
