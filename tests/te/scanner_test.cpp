/*
** scanner_test.cpp -- tokens, conditional lines, includes and the limits
** of the technology-file scanner.
*/
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "te/teinfo.h"
#include "te/telex.h"
#include "te/teparse.h"
#include "te/teprog.h"
#include "te/teread.h"
#include "tefixture.h"

/* Every token of the file up to the end of the input, each written as its
   kind and value: 12 (integer), f1.5 (float), "abc" (string), $v
   (variable), .. , 'c' (single character), kw<token> (keyword). */
static std::vector<std::string> teTokens(void)
{
    std::vector<std::string> out;
    for (int t = telex(); t != 0; t = telex()) {
        char text[64];
        switch (t) {
        case INTEGER: out.push_back(std::to_string(telval.ival)); break;
        case FLOAT: snprintf(text, sizeof text, "f%g", (double)telval.fval); out.push_back(text); break;
        case STRING: out.push_back("\"" + std::string(teStr(telval.str)) + "\""); break;
        case VARIABLE: out.push_back(teStr(telval.str)); break;
        case DOTDOT: out.push_back(".."); break;
        case TK_EQ: out.push_back("=="); break;
        default:
            if (t < 256) out.push_back(std::string("'") + (char)t + "'");
            else out.push_back("kw" + std::to_string(t));
        }
    }
    return out;
}

static std::string kw(int token)
{
    return "kw" + std::to_string(token);
}

class Scanner : public TeFixture {
protected:
    /* The tokens of the text read as the main file. */
    std::vector<std::string> scan(const std::string &text)
    {
        EXPECT_TRUE(teOpenTechFile(file("s.tec", text).c_str()));
        teInitReader();
        return teTokens();
    }
};

TEST_F(Scanner, CutsTokensAsTheTableSays)
{
    struct Case {
        const char *text;
        std::vector<std::string> tokens;
    };
    const Case cases[] = {
        {"device", {kw(K_device)}},
        {"Device", {"'D'"}},
        {"blankZone blankzone", {kw(K_blankZone), "'b'"}},
        {"70000", {"4464"}},
        {"12 12.5 .5", {"12", "f12.5", "f0.5"}},
        {"12.", {"12", "'.'"}},
        {"-3", {"'-'", "3"}},
        {"1..4", {"1", "..", "4"}},
        {"$width_2", {"$width_2"}},
        {"\"abc\"", {"\"abc\""}},
        {"12abc x1 x", {"'1'", "'x'", kw(K_x)}},
        {"ZEBBIPUT zebbiput Bus BUS bus", {kw(K_zebbiput), kw(K_zebbiput), kw(K_bus), kw(K_bus), kw(K_bus)}},
        {"a == b # comment\n( )", {"'a'", "==", "'b'", "'('", "')'"}},
        {"x if y", {kw(K_x), "'i'", kw(K_y)}},
        {"\r\nend", {kw(K_end)}},
    };
    for (const Case &c : cases) EXPECT_EQ(scan(c.text), c.tokens) << c.text;
}

TEST_F(Scanner, ReportsBadCharactersAndUnterminatedStrings)
{
    teInfo.Preliminary = 1;
    /* a lone carriage return is a bad character; a tab never is */
    EXPECT_TRUE(teOpenTechFile(file("s.tec", "end\r\tend").c_str()));
    teInitReader();
    teInfo.Preliminary = 1;
    testClearMessages();
    EXPECT_EQ(teTokens(), (std::vector<std::string>{kw(K_end), kw(K_end)}));
    EXPECT_EQ(teErrorCount, 1);
    EXPECT_TRUE(shown("Bad character on line 0: \r"));
    /* a byte of 0x80 or more likewise, by its code, and nothing is echoed */
    EXPECT_TRUE(teOpenTechFile(file("s.tec", "end\n\xE9 end").c_str()));
    teInitReader();
    teInfo.Preliminary = 1;
    testClearMessages();
    testing::internal::CaptureStdout();
    EXPECT_EQ(teTokens(), (std::vector<std::string>{kw(K_end), kw(K_end)}));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(teErrorCount, 1);
    EXPECT_TRUE(shown("Bad character on line 1: 0xE9"));
    /* an unclosed quote ends the read even in a preliminary file */
    EXPECT_TRUE(teOpenTechFile(file("s.tec", "end\n\"abc\nend").c_str()));
    teInitReader();
    teInfo.Preliminary = 1;
    EXPECT_UT_ERROR(teTokens(), "TE0200: Line 1: Unterminated string \"abc");
}

TEST_F(Scanner, ReadsTheBranchTheConditionChooses)
{
    struct Case {
        const char *condition; /* the if line */
        uint16_t rev;          /* value of $rev */
        std::vector<std::string> tokens;
    };
    const Case cases[] = {
        {"if $rev == 2", 2, {"'A'", "'C'"}},
        {"if $rev == 2", 3, {"'B'", "'C'"}},
        {"if $rev = 2", 2, {"'A'", "'C'"}},
        {"if $other == 2", 2, {"'B'", "'C'"}},
    };
    for (const Case &c : cases) {
        std::string text = std::string(c.condition) + "\nA\nelse\nB\nendif\nC\n";
        EXPECT_TRUE(teOpenTechFile(file("s.tec", text).c_str()));
        teInitReader();
        tecVarType(tiNewString("$rev"), TE_VAR_INT, c.rev, 0, TE_NONE32);
        EXPECT_EQ(teTokens(), c.tokens) << c.condition << " " << c.rev;
    }
    /* strings compare without their quotes and without regard to case */
    EXPECT_TRUE(teOpenTechFile(file("s.tec", "if $name == \"ABC\"\nA\nendif\nC\n").c_str()));
    teInitReader();
    tecVarType(tiNewString("$name"), TE_VAR_STRING, 0, 0, tiNewString("abc"));
    EXPECT_EQ(teTokens(), (std::vector<std::string>{"'A'", "'C'"}));
}

TEST_F(Scanner, SkipsOnlyToALineThatIsExactlyElseOrEndif)
{
    EXPECT_TRUE(teOpenTechFile(file("s.tec", "if $rev == 1\nA\n  else\nB\nendif\nC\n").c_str()));
    teInitReader();
    EXPECT_EQ(teTokens(), (std::vector<std::string>{"'C'"}));
    /* an if that is not the first thing of its line is the character i */
    EXPECT_EQ(scan("  if $rev == 1\n"), (std::vector<std::string>{"'i'", "$rev", "==", "1"}));
}

TEST_F(Scanner, ReportsAConditionWithoutEquals)
{
    EXPECT_TRUE(teOpenTechFile(file("s.tec", "if $rev 2\nA\nendif\n").c_str()));
    teInitReader();
    EXPECT_UT_ERROR(teTokens(), "TE0201: Syntax error at approximately line 0 in Invalid String");
}

TEST_F(Scanner, ReadsAnIncludedFileInPlaceCountingItsLinesFromZero)
{
    file("inc.tec", "\n\nB &\n");
    EXPECT_TRUE(teOpenTechFile(file("s.tec", "A\ninclude \"" + testFolder() + "/inc.tec\" C\n%").c_str()));
    teInitReader();
    teInfo.Preliminary = 1;
    std::vector<std::string> tokens;
    std::vector<int32_t> lines;
    for (int t = telex(); t != 0; t = telex()) {
        tokens.push_back(std::string(1, (char)t));
        lines.push_back(teLineNo);
    }
    EXPECT_EQ(tokens, (std::vector<std::string>{"A", "B", "&", "C", "%"}));
    EXPECT_EQ(lines, (std::vector<int32_t>{0, 2, 2, 1, 2}));
    EXPECT_EQ(teIncludeDepth(), 0);
}

TEST_F(Scanner, AMissingIncludeOnlyWritesADebugLine)
{
    EXPECT_EQ(scan("A include \"nowhere.tec\" B"), (std::vector<std::string>{"'A'", "'B'"}));
    EXPECT_NE(log().find("File nowhere.tec can not be open for read"), std::string::npos);
}

TEST_F(Scanner, ATokenPastTheBufferEndsTheProcess)
{
    /* a string of 1025 characters with its quotes */
    std::string text = "end\n\"" + std::string(1023, 'a') + "\"";
    EXPECT_TRUE(teOpenTechFile(file("s.tec", text).c_str()));
    teInitReader();
    testing::internal::CaptureStderr();
    EXPECT_UT_EXIT(teTokens(), "telex: Token buffer overflow");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "telex: Token buffer overflow\n");
}
