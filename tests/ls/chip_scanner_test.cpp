/*
** chip_scanner_test.cpp -- the chip-file scanner: keywords and their
** cases, identifiers, strings, letters, numbers, the name, real, vector,
** table and skipping contexts, comments and bad characters.
*/
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "db/dbfixture.h"
#include "ls/lsddr.h"
#include "ls/lslex.h"
#include "ls/lsload.h"
#include "ls/lsparse.h"
#include "testsupport.h"

class ChipScanner : public DbFixture {
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        if (HasFatalFailure()) return;
        lsStartRecords();
        lsResetScanner();
    }
    void TearDown() override
    {
        lsLexClose();
        lsSkipLinkSection = false;
        lsEndRecords();
    }
};

/* The tokens of the text: s:<text> for strings, n:<text> for names, i:, r:, t: for numbers, else the code. */
static std::string scan(const std::string &text)
{
    lsLexOpen(reinterpret_cast<const uint8_t *>(text.data()), (uint32_t)text.size());
    std::ostringstream out;
    for (int t = lslex(), n = 0; t > 0 && n < 100; t = lslex(), n++) {
        if (n) out << ' ';
        if (t == LS_STRING) out << "s:" << lsStringText(lslval.str);
        else if (t == LS_NAME) out << "n:" << lsStringText(lslval.str);
        else if (t == LS_INTEGER) out << "i:" << lslval.ival;
        else if (t == LS_REAL) out << "r:" << lslval.rval;
        else if (t == LS_TREAL) out << "t:" << lslval.dval;
        else if (t < 256) out << "'" << (char)t << "'";
        else out << t;
    }
    return out.str();
}

TEST_F(ChipScanner, TokensByContext)
{
    struct Case {
        const char *text;
        const char *tokens;
    };
    const Case cases[] = {
        {"end END End endx", "264 264 s:End s:endx"},
        {"-logic - logic -foo", "427 '-' 267 '-' s:foo"},
        {"gate \"a b\" \"c\" y", "287 n:\"a s:b s:\" \"c\" s:y"},
        {"\"one\" and \"two\"\ny", "s:\"one\" and \"two\" s:y"},
        {"C/ CX c x v V", "'C' '/' s:CX 'C' 'X' 'V' 'V'"},
        {"cap 1.5 rise -0.25", "299 r:1.5 297 r:-0.25"},
        {"capacitance : 2.0 ;", "299 445 r:2 444"},
        {"net end", "293 n:end"},
        {"file KXA30 FILE x File", "374 n:KXA30 374 n:x s:File"},
        {"technology t TECHNOLOGY", "295 n:t s:TECHNOLOGY"},
        {"desc d Desc e DESC", "377 n:d 377 n:e s:DESC"},
        {"ZEBXCLKIN zebxclkin", "277 s:zebxclkin"},
        {"V.1.2.3", "'V' '.' i:1 '.' i:2 '.' i:3"},
        {"70000 12", "i:4464 i:12"},
        {"scanin 01XZ ; end", "339 '0' '1' 'X' 'Z' ';' 264"},
        {"table tb { 1.5, -2.0 }, end-x END x", "453 n:tb 437 t:1.5 446 t:-2 438 446 n:end-x 264 'X'"},
        {"tech anything here 12 library lib1 gates", "285 n:lib1 286"},
        {"# comment\nvrix 5 # again\n", "382 i:5"},
        {"tech \xE9\xFF library lib1", "285 n:lib1"},   /* skipped with the section */
        {"serdes4 SERDES fall_transition 1.0 intrinsic_fall 2.0", "283 283 449 r:1 298 r:2"},
        {"{}();:,!", "437 438 439 440 444 445 446 '!'"},
    };
    for (const Case &c : cases) {
        std::string got;
        EXPECT_TRUE(UT_PROTECT([&] { got = scan(c.text); })) << c.text << ": " << testLastMessage();
        EXPECT_EQ(got, c.tokens) << c.text;
        lsResetScanner();
    }
}

TEST_F(ChipScanner, StaleLinkSectionIsDroppedUpToDelay)
{
    lsSkipLinkSection = true;
    EXPECT_EQ(scan("route end link X/V.1.2/H.3.4 # a comment\n net n1 delay port end"), "314 264 307 292 264");
    lsResetScanner();
    /* even inside a comment "delay" ends the skip */
    EXPECT_EQ(scan("link X # the delay here\nend"), "307 s:here 264");
    lsResetScanner();
    EXPECT_EQ(scan("end link whatever follows\n"), "264");
}

/* Characters no token of the context can start end the load; the first line is line 0. */
TEST_F(ChipScanner, BadCharactersAreReportedWithTheirLine)
{
    struct Case {
        const char *text;
        const char *message;
    };
    const Case cases[] = {
        {"cap 1", "Bad character on line 0: 1"},
        {"x\nres .5", "Bad character on line 1: ."},
        {"end\n\nrise 1.", "Bad character on line 2: 1"},
        {"scanin a", "Bad character on line 0: a"},
        {"end \x01", "Bad character on line 0: \x01"},
        /* bytes of 0x80 or more, by their code, in every context */
        {"end \xE9", "Bad character on line 0: 0xE9"},
        {"#bad\x80 yy", "Bad character on line 0: 0x80"},
        {"net \xFF", "Bad character on line 0: 0xFF"},
        {"scanin 0\x90 ;", "Bad character on line 0: 0x90"},
        {"cap \xA0", "Bad character on line 0: 0xA0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        lsResetScanner();
        std::string expected = std::string("LS0200: ") + c.message +
                               " at approximately line " + (strchr(c.text, '\n') ? (c.text[1] == '\n' ? "1" : "2") : "0") +
                               " in file .\nThis file may be corrupted or from a later version of Torbel.\nContact "
                               "Halvorn for an update.";
        testing::internal::CaptureStdout();
        EXPECT_UT_ERROR(scan(c.text), expected);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "nothing is echoed";
    }
}

/* A token past the buffer, or a push-back into a full one, ends through the exit path with the scanner's name. */
TEST_F(ChipScanner, BufferOverflowsEndThroughTheExitPath)
{
    const std::string longest(LS_TOKEN_BUFFER - 1, 'a');
    EXPECT_EQ(scan("end " + longest), "264 s:" + longest);
    lsResetScanner();
    testing::internal::CaptureStderr();
    EXPECT_UT_EXIT(scan("end " + longest + "a"), "lslex: Token buffer overflow");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "lslex: Token buffer overflow\n");

    /* 1024 bytes pushed back fit, one more does not */
    lsResetScanner();
    const std::string text = "vrix 5";
    lsLexOpen(reinterpret_cast<const uint8_t *>(text.data()), (uint32_t)text.size());
    for (int i = 0; i < LS_TOKEN_BUFFER; i++) lsLexUnput(' ');
    testing::internal::CaptureStderr();
    EXPECT_UT_EXIT(lsLexUnput(' '), "lslex: Push-back buffer overflow");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "lslex: Push-back buffer overflow\n");
}
