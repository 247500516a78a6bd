/*
** config_scanner_entries_test.cpp -- the configuration file scanner's
** entries that the reader does not use: reading and pushing back single
** characters, keeping a state while another text is scanned, clearing,
** and the include stack driven directly.
*/
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ef/efconfig.h"
#include "ef/eflexer.h"
#include "ef/efparse.h"
#include "testsupport.h"

namespace {

/* The next token's text when it is a name, else its code as text. */
std::string next(void)
{
    // The "#" keeps a code from being taken for a name; token 0, the end of the input, comes out
    // as "#0".
    int token = eflex();
    if (token == EF_NAME) return efText(eflval.text);
    return "#" + std::to_string(token);
}

// The scanner works on globals such as efLineNo, efFileName and efIncludeStack, so each test
// starts with eflexReset.
class ConfigScanner : public ::testing::Test {
protected:
    // Closes what a test leaves open, such as the include stack that one test leaves one short of
    // full.
    void TearDown() override { efCloseInputs(); }
};

} // namespace

TEST_F(ConfigScanner, CharactersReadAndPushedBackJoinTheTokens)
{
    eflexReset("q");
    EXPECT_EQ(eflexInput(), 'q') << "a character read before any token";
    eflexReset("abc def\nghi");
    EXPECT_EQ(next(), "abc");
    EXPECT_EQ(eflexInput(), ' ');
    // The blank has been taken out, so the X stands directly before "def" and the two scan as one
    // name.
    eflexUnput('X');
    EXPECT_EQ(next(), "Xdef");
    EXPECT_EQ(eflexInput(), '\n');
    EXPECT_EQ(efLineNo, 2) << "a line end read counts";
    // The line end is now ahead again, so scanning "ghi" passes it and counts it a second time.
    eflexUnput('\n');
    EXPECT_EQ(efLineNo, 1) << "and pushed back uncounts";
    EXPECT_EQ(next(), "ghi");
    EXPECT_EQ(efLineNo, 2);
    EXPECT_EQ(eflexInput(), EOF);
}

TEST_F(ConfigScanner, AKeptStateGoesOnWhereItStopped)
{
    eflexReset("first\n\nsecond");
    EXPECT_EQ(next(), "first");
    const std::string other = "inner more";
    eflexSaveState((const uint8_t *)other.data(), (uint32_t)other.size());
    EXPECT_EQ(efLineNo, 1);
    EXPECT_EQ(next(), "inner");
    EXPECT_EQ(next(), "more");
    EXPECT_EQ(next(), "#0") << "the other text ends";
    EXPECT_TRUE(eflexRestoreState());
    EXPECT_EQ(next(), "second");
    EXPECT_EQ(efLineNo, 3);
    EXPECT_FALSE(eflexRestoreState()) << "no state kept";
    eflexClear();
    EXPECT_EQ(efLineNo, 0);
    EXPECT_EQ(next(), "#0") << "a cleared scanner has no input";
}

TEST_F(ConfigScanner, TheIncludeStackHoldsWhatEachIncludeHid)
{
    eflexReset("a\nb");
    efFileName = "main.cfg";
    EXPECT_EQ(next(), "a");
    EXPECT_FALSE(efPopInclude()) << "nothing to go back to";
    ASSERT_TRUE(efPushInclude(std::make_unique<std::string>("\ninc"), "inc.cfg"));
    EXPECT_EQ(efIncludeStack.depth, 1);
    EXPECT_EQ(efIncludeStack.entries[0].fileName, "main.cfg");
    EXPECT_EQ(efIncludeStack.entries[0].lineNo, 1);
    EXPECT_EQ(efFileName, "inc.cfg");
    EXPECT_EQ(next(), "inc");
    EXPECT_EQ(efLineNo, 2);
    EXPECT_EQ(next(), "b") << "the end of the include goes back to the including file";
    EXPECT_EQ(efFileName, "main.cfg");
    EXPECT_EQ(efLineNo, 2);
    EXPECT_EQ(efIncludeStack.depth, 0);
    // The stack is empty again here, so exactly EF_INCLUDE_DEPTH pushes fit and the next is
    // refused.
    for (int i = 0; i < EF_INCLUDE_DEPTH; i++)
        ASSERT_TRUE(efPushInclude(std::make_unique<std::string>("x"), "n.cfg")) << i;
    EXPECT_FALSE(efPushInclude(std::make_unique<std::string>("x"), "full.cfg"));
    EXPECT_EQ(efFileName, "n.cfg") << "a refused push changes nothing";
    EXPECT_TRUE(efPopInclude());
    EXPECT_EQ(efIncludeStack.depth, EF_INCLUDE_DEPTH - 1);
}

TEST_F(ConfigScanner, PushingBackPastTheBufferIsAReadError)
{
    eflexReset("a");
    // The error text names this file; pushing back 'x' leaves the line at 1.
    efFileName = "p.cfg";
    ::testing::internal::CaptureStderr();
    auto pushBack = [] {
        // The count only has to exceed the room in the buffer; the error ends the loop early.
        for (int i = 0; i < 100000; i++) eflexUnput('x');
    };
    EXPECT_UT_ERROR(pushBack(), "EF0000: Error reading file p.cfg, line 1: Push-back buffer overflow");
    // The overflow is reported through the error alone, with nothing printed beside it.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}
