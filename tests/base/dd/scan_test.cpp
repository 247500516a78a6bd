/*
** The shared scanner support (ddscan.h), run through the tiny grammar of
** tggrammar.h: input from memory, line counting, push-back and its limit,
** the token limit and how its fault ends, kept states.
*/
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dd/ddscan.h"
#include "dd/tgparse.h"
#include "testsupport.h"
#include "dd/tggrammar.h"

namespace {

/* One token and the line counter after it was scanned. */
struct Token {
    int code;
    std::string word; /* the name's text, "" for other tokens */
    int line;
    bool operator==(const Token &o) const
    {
        return code == o.code && word == o.word && line == o.line;
    }
};

std::ostream &operator<<(std::ostream &out, const Token &t)
{
    return out << "{" << t.code << " '" << t.word << "' line " << t.line << "}";
}

/* The tokens of the open input up to its end (at most 50). */
std::vector<Token> tokens(size_t most = 50)
{
    std::vector<Token> out;
    for (int t; out.size() < most && (t = tglex()) != 0;)
        out.push_back({t, t == TG_NAME ? tgWord : "", (int)tgLineNo});
    return out;
}

Token name(const char *w, int line) { return {TG_NAME, w, line}; }
Token number(int line) { return {TG_NUMBER, "", line}; }
Token chr(char c, int line) { return {(unsigned char)c, "", line}; }

/* Runs the statement expecting a scanner fault: its text on standard error
   and through the exit callback, as a fatal message. */
void expectFault(const std::function<void()> &stmt, const std::string &text)
{
    testClearMessages();
    ::testing::internal::CaptureStderr();
    EXPECT_UT_EXIT(stmt(), "tglex: " + text);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "tglex: " + text + "\n");
    ASSERT_FALSE(testMessages().empty());
    EXPECT_EQ(testMessages().back().type, utMessageFatal);
}

/* A new input scans and parses afresh. */
void expectFreshParse(void)
{
    const std::string next = "cc = 4;";
    tgEntries.clear();
    tgOpen(next);
    EXPECT_EQ(tgparse(), 0);
    EXPECT_EQ(tgEntries, (std::vector<std::pair<std::string, int>>{{"cc", 4}}));
}

} // namespace

TEST(ScanInput, MemoryIsParsedWithLinesCountedBeforeEachToken)
{
    const std::string text = "# note\naa = 1;\n\n  bb=22 ; # end\n";
    tgOpen(text);
    EXPECT_EQ(tokens(), (std::vector<Token>{name("aa", 1), chr('=', 1), number(1), chr(';', 1),
                                            name("bb", 3), chr('=', 3), number(3),
                                            chr(';', 3)}));
    EXPECT_EQ(tglex(), 0);
    EXPECT_EQ(tgLineNo, 3); /* line feeds of the last match: no token follows */

    tgEntries.clear();
    tgOpen(text);
    EXPECT_EQ(tgLineNo, 0);
    EXPECT_EQ(tgparse(), 0);
    EXPECT_EQ(tgEntries, (std::vector<std::pair<std::string, int>>{{"aa", 1}, {"bb", 22}}));
    utScanClose(&tgScan);
}

TEST(ScanInput, OnlyTheGivenLengthIsRead)
{
    static const char text[] = "aa bb cc";
    utScanOpen(&tgScan, (const uint8_t *)text, 5, 0);
    EXPECT_EQ(tokens(), (std::vector<Token>{name("aa", 0), name("bb", 0)}));
    utScanOpen(&tgScan, nullptr, 5, 0);
    EXPECT_EQ(tokens(), std::vector<Token>{});
    utScanClose(&tgScan);
}

TEST(ScanPushBack, PushedBytesComeFirstLastPushedFirst)
{
    const std::string text = "cc";
    tgOpen(text);
    for (char c : std::string(" ;1=ab")) utScanUnput(&tgScan, c); /* read as "ba=1; " */
    EXPECT_EQ(tokens(), (std::vector<Token>{name("ba", 0), chr('=', 0), number(0),
                                            chr(';', 0), name("cc", 0)}));
    /* opening an input forgets what was pushed back */
    utScanUnput(&tgScan, 'x');
    tgOpen(text);
    EXPECT_EQ(tokens(), std::vector<Token>{name("cc", 0)});
    utScanClose(&tgScan);
}

TEST(ScanPushBack, FullBufferIsAFault)
{
    const std::string text = "";
    tgOpen(text);
    for (int i = 0; i < UT_SCAN_BUFFER; i++) utScanUnput(&tgScan, 'a' + i % 26);
    expectFault([] { utScanUnput(&tgScan, 'z'); }, UT_SCAN_MSG_PUSHBACK);
    utScanClose(&tgScan);
}

TEST(ScanToken, TokenPastTheLongestIsAFaultAndTheScannerOpensAgain)
{
    const std::string longest(TG_LONGEST, 'n'), fits = longest + " =";
    tgOpen(fits);
    EXPECT_EQ(tokens(), (std::vector<Token>{name(longest.c_str(), 0), chr('=', 0)}));

    /* a name, a comment, a run of white space: every match counts */
    for (const std::string &text : {"aa " + longest + "n", "#" + longest,
                                    "aa" + std::string(TG_LONGEST + 1, '\n') + "bb"}) {
        SCOPED_TRACE(text);
        tgOpen(text);
        expectFault([] { tokens(); }, UT_SCAN_MSG_TOKEN);
        /* the host went on after its exit callback: a new input scans afresh */
        expectFreshParse();
    }
    utScanClose(&tgScan);
}

TEST(ScanState, KeptStatesResumeWithTheirPositionLineAndPushBack)
{
    const std::string outer = "aa\n\nbb cc", inner = "\ndd ee", innermost = "ff";
    tgOpen(outer);
    EXPECT_EQ(tokens(2), (std::vector<Token>{name("aa", 0), name("bb", 2)}));
    utScanUnput(&tgScan, '=');

    utScanSave(&tgScan, (const uint8_t *)inner.data(), (uint32_t)inner.size(), 1);
    EXPECT_EQ(tgLineNo, 1);
    EXPECT_EQ(tokens(1), std::vector<Token>{name("dd", 2)});
    utScanSave(&tgScan, (const uint8_t *)innermost.data(), (uint32_t)innermost.size(), 0);
    EXPECT_EQ(tokens(), std::vector<Token>{name("ff", 0)});

    EXPECT_TRUE(utScanRestore(&tgScan));
    EXPECT_EQ(tokens(), std::vector<Token>{name("ee", 2)});
    EXPECT_TRUE(utScanRestore(&tgScan));
    EXPECT_EQ(tgLineNo, 2);
    /* the outer text goes on after bb; its pushed-back byte follows what
       the scanner had already taken */
    EXPECT_EQ(tokens(), (std::vector<Token>{name("cc", 2), chr('=', 2)}));
    EXPECT_FALSE(utScanRestore(&tgScan));
    utScanClose(&tgScan);
}

TEST(ScanState, SaveBeforeTheFirstScanAndDropOnClose)
{
    const std::string outer = "aa", inner = "bb";
    tgOpen(outer);
    utScanSave(&tgScan, (const uint8_t *)inner.data(), (uint32_t)inner.size(), 0);
    EXPECT_EQ(tokens(), std::vector<Token>{name("bb", 0)});
    EXPECT_TRUE(utScanRestore(&tgScan));
    EXPECT_EQ(tokens(), std::vector<Token>{name("aa", 0)});

    /* states still kept when the input closes are dropped with it */
    tgOpen(outer);
    utScanSave(&tgScan, (const uint8_t *)inner.data(), (uint32_t)inner.size(), 0);
    utScanSave(&tgScan, (const uint8_t *)inner.data(), (uint32_t)inner.size(), 0);
    utScanClose(&tgScan);
    EXPECT_FALSE(utScanRestore(&tgScan));
    tgOpen(outer);
    EXPECT_EQ(tokens(), std::vector<Token>{name("aa", 0)});
    utScanClose(&tgScan);
}

/*
** A scanner of a user's file hands its faults to its reader's refusal,
** which reports them at the line the token starts on and unwinds: no exit,
** nothing on standard error; flex's own push-back fault comes under the
** shared name.  The next input scans afresh.
*/
TEST(ScanRefusal, TheReaderRefusesTheFaultsAtTheirLine)
{
    static std::vector<std::string> refused;
    tgScan.refuse = [](const char *text) {
        refused.push_back(std::string(text) + " at " + std::to_string(tgLineNo));
        utError("refused");
    };
    const std::string tooLong = "aa\n\nbb " + std::string(TG_LONGEST + 1, 'n');
    tgOpen(tooLong);
    ::testing::internal::CaptureStderr();
    EXPECT_UT_ERROR(tokens(), "refused");
    tgOpen("");
    for (int i = 0; i < UT_SCAN_BUFFER; i++) utScanUnput(&tgScan, 'a');
    EXPECT_UT_ERROR(utScanUnput(&tgScan, 'a'), "refused");
    EXPECT_UT_ERROR(utScanFatal(&tgScan, "flex scanner push-back overflow"), "refused");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(refused, (std::vector<std::string>{"Token buffer overflow at 2", "Push-back buffer overflow at 0",
                                                 "Push-back buffer overflow at 0"}));
    expectFreshParse();
    utScanClose(&tgScan);
    tgScan.refuse = nullptr;
}
