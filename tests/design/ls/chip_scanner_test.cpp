/*
** chip_scanner_test.cpp -- the chip-file scanner: keywords and their
** cases, identifiers, strings, letters, numbers, the name, real, vector,
** table and skipping contexts, comments and bad characters.
*/
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "db/dbfixture.h"
#include "ls/lsddr.h"
#include "ls/lslex.h"
#include "ls/lsload.h"
#include "ls/lsparse.h"
#include "testsupport.h"

// Fixture shared by every test here. The scanner's state is global, so the fixture gives a test a
// fresh start and puts things back afterwards: SetUp names a file for the messages, starts the
// records and resets the scanner, and TearDown closes the input, clears the link flag and ends the
// records. Within a test, a loop over several texts must call lsResetScanner itself, because one
// text can leave the scanner in a name, real, vector, table or skipping context that would change
// how the next one is read.
class ChipScanner : public DbFixture {
protected:
    // The loader call comes before any scanning because the error tests compare whole messages,
    // and those end with "in file scanned.chp". The call has to fail with LS_LOAD_NO_FILE: only
    // the name is wanted, and a real file of that name would be loaded instead.
    void SetUp() override
    {
        // A fatal assertion in the base SetUp returns from that function only, not from this one,
        // so its outcome is checked before anything else is built on it.
        DbFixture::SetUp();
        if (HasFatalFailure()) return;
        /* the messages name the file last given to the loader: one of our own, not there */
        ASSERT_EQ(lsLoadFile("scanned.chp"), LS_LOAD_NO_FILE);
        // Records are started before the first token is read and ended in TearDown after the
        // scanner is closed, so the two nest and no scan runs outside them.
        lsStartRecords();
        lsResetScanner();
    }
    // Googletest runs TearDown even after a fatal failure in SetUp, so these calls can come when
    // no text was ever opened. The keyword test also closes its last text itself, which makes the
    // close here a second one.
    void TearDown() override
    {
        lsLexClose();
        // lsResetScanner leaves this flag alone, as the stale link test shows by scanning three
        // texts after setting it once. It has to be cleared by hand here, or later tests in the
        // same process would lose everything from "link" to "delay".
        lsSkipLinkSection = false;
        lsEndRecords();
    }
};

/* The tokens of the text: s:<text> for strings, n:<text> for names, i:, r:, t: for numbers, else the code. */
static std::string scan(const std::string &text)
{
    // The length is passed explicitly and the bytes go in as unsigned, so values of 0x80 and above
    // reach the scanner as 128 to 255 rather than as negative characters. The text is a reference
    // that lives until the call returns, which covers all the reading done below.
    lsLexOpen(reinterpret_cast<const uint8_t *>(text.data()), (uint32_t)text.size());
    std::ostringstream out;
    // A code of zero or less ends the text. The limit of 100 tokens stops a scanner that never
    // reports its end from hanging the test; the result is then cut at 100 tokens and the
    // comparison fails. The counter also places the blanks, so there is none before the first
    // token and none after the last.
    for (int t = lslex(), n = 0; t > 0 && n < 100; t = lslex(), n++) {
        if (n) out << ' ';
        // The kind of token decides which member of lslval holds its value, and that value must be
        // read before the loop calls lslex again. Reals are printed in the stream's default
        // format, so 2.0 in the text shows as r:2 and -2.0 as t:-2. Codes below 256 are characters
        // standing for themselves and are shown in quotes, which keeps the digit '0' of a vector
        // apart from the integer i:0.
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

// Runs each text through scan and compares the whole token list, so an extra, missing or wrongly
// typed token fails the row. Keyword codes are written as plain numbers here, which means that a
// change in the numbering of the tokens breaks this test even when the scanner still works; the
// keyword test further down uses the symbolic names.
TEST_F(ChipScanner, TokensByContext)
{
    struct Case {
        const char *text;
        // The exact output of scan, with one blank between tokens. A blank can also be part of a
        // token, as in the quoted strings.
        const char *tokens;
    };
    // What follows a keyword depends on the context it opens. After "net" the next word is a name
    // even if it is a keyword, so "net end" gives 293 n:end. After "gate" the name runs to the
    // next blank, so "a is a name with its quote; b is then an identifier, and the string starts
    // at the quote after b and runs to the last quote of the line. After "cap" a real is read,
    // past a colon if there is one. After "scanin" each of 0, 1, X and Z is a token of its own
    // until ';', which comes back there as a character and not as 444.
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
        {"65535 12", "i:65535 i:12"},
        {"scanin 01XZ ; end", "339 '0' '1' 'X' 'Z' ';' 264"},
        {"table tb { 1.5, -2.0 }, end-x END x", "453 n:tb 437 t:1.5 446 t:-2 438 446 n:end-x 264 'X'"},
        {"tech anything here 12 library lib1 gates", "285 n:lib1 286"},
        {"# comment\nvrix 5 # again\n", "382 i:5"},
        {"tech \xE9\xFF library lib1", "285 n:lib1"},   /* skipped with the section */
        {"serdes4 SERDES fall_transition 1.0 intrinsic_fall 2.0", "283 283 449 r:1 298 r:2"},
        {"{}();:,!", "437 438 439 440 444 445 446 '!'"},
    };
    for (const Case &c : cases) {
        // A new string for each row: if an error cuts scan short, nothing is assigned, got stays
        // empty and the comparison below fails as well, with the text of the row in the message.
        std::string got;
        EXPECT_TRUE(UT_PROTECT([&] { got = scan(c.text); })) << c.text << ": " << testLastMessage();
        EXPECT_EQ(got, c.tokens) << c.text;
        // The reset follows the scan because SetUp already did the one for the first row. Rows may
        // end in the middle of a context or on a later line, and neither may carry over to the
        // next row.
        lsResetScanner();
    }
}

// With the flag set, "link" is not returned as a token: everything from it on is swallowed up to
// "delay", which is itself returned as 307. Without the flag "link" is an ordinary keyword, as the
// keyword test checks.
TEST_F(ChipScanner, StaleLinkSectionIsDroppedUpToDelay)
{
    lsSkipLinkSection = true;
    // Traced: "route" gives 314 and "end" 264, then the skip swallows the link, the comment, the
    // line end and "net n1". "delay" gives 307 and normal scanning resumes, so "port" gives 292
    // and the last "end" 264.
    EXPECT_EQ(scan("route end link X/V.1.2/H.3.4 # a comment\n net n1 delay port end"), "314 264 307 292 264");
    // Only the scanning context is reset. The flag stays set, so the next two texts still skip
    // their link section without setting it again.
    lsResetScanner();
    /* even inside a comment "delay" ends the skip */
    EXPECT_EQ(scan("link X # the delay here\nend"), "307 s:here 264");
    lsResetScanner();
    // When no "delay" follows, the skip runs to the end of the text and scanning stops there
    // without an error, leaving just the token of "end".
    EXPECT_EQ(scan("end link whatever follows\n"), "264");
}

/* Characters no token of the context can start end the load; the first line is line 0. */
TEST_F(ChipScanner, BadCharactersAreReportedWithTheirLine)
{
    struct Case {
        const char *text;
        // The middle part of the message only: the LS0200 prefix and the part with the file name
        // are added in the loop.
        const char *message;
    };
    // The first rows are contexts that refuse what is valid elsewhere. A real needs digits on both
    // sides of the point, so "1" and "1." are refused at the 1 and ".5" at the point, while a
    // vector takes no "a". Control characters are shown as they are, but bytes from 0x80 up are
    // written as hex codes. Those are refused even inside a comment; the text skipped after "tech"
    // is the exception, shown by a row of the first test.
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
        // The reset comes first in this loop because every scan here ends in an error, possibly
        // inside a context and on a later line. The expected line numbers count from 0 again for
        // each row.
        lsResetScanner();
        std::string expected = std::string("LS0200: ") + c.message +
                               " at approximately line " + (strchr(c.text, '\n') ? (c.text[1] == '\n' ? "1" : "2") : "0") +
                               " in file scanned.chp.\nThis file may be corrupted or from a later version of Torbel.\nContact "
                               "Halvorn for an update.";
        // Googletest allows one capture of standard output at a time, so the capture started here
        // has to be collected in the same pass, before the next row starts another. It surrounds
        // the scan alone, so any text in it comes from the scanner.
        testing::internal::CaptureStdout();
        EXPECT_UT_ERROR(scan(c.text), expected);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "nothing is echoed";
    }
}

/* Every integer of the file goes to a field of 16 bits: one past them is a
   bad statement at its line with the value and the limit, never kept cut. */
TEST_F(ChipScanner, IntegersPastSixteenBitsAreReadErrorsAtTheirLine)
{
    // Ends every message of this test. It starts right after the line number, so the rows can hold
    // all that comes before it.
    const std::string tail = " in file scanned.chp.\nThis file may be corrupted or from a later version of Torbel.\nContact "
                             "Halvorn for an update.";
    struct Case {
        const char *text;
        // Unlike in the bad character test, this holds the LS0200 prefix and the line too; only
        // the tail is added to it.
        const char *message;
    };
    // 65536 is the first value that does not fit; 65535 is accepted in the first test. 4294967297
    // is 2^32 + 1, which would wrap to 1 in 32 bits and pass for a good value, so the check must
    // not rely on a number already cut. The last one has 30 digits and fits no 64-bit integer
    // either: the message shows its first 20 digits and then "...".
    const Case cases[] = {
        {"end\n65536", "LS0200: Integer 65536 is beyond 65535 at approximately line 1"},
        {"end 4294967297", "LS0200: Integer 4294967297 is beyond 65535 at approximately line 0"},
        {"end\n\n123456789012345678901234567890",
         "LS0200: Integer 12345678901234567890... is beyond 65535 at approximately line 2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        lsResetScanner();
        EXPECT_UT_ERROR(scan(c.text), c.message + tail);
    }
}

/* A token past the buffer, or a push-back into a full one, is a bad
   statement of the file at the line the token starts on: nothing goes to
   standard error and no exit is taken. */
TEST_F(ChipScanner, BufferOverflowsAreReadErrorsAtTheirLine)
{
    // The longest token accepted is one byte shorter than LS_TOKEN_BUFFER. The scan below shows
    // that this length still comes back whole, and the same text with one more "a" overflows, so
    // the two scans fix the limit from both sides.
    const std::string longest(LS_TOKEN_BUFFER - 1, 'a');
    EXPECT_EQ(scan("end " + longest), "264 s:" + longest);
    const std::string tail = " in file scanned.chp.\nThis file may be corrupted or from a later version of Torbel.\nContact "
                             "Halvorn for an update.";
    lsResetScanner();
    // Standard error is captured around the overflowing scan only and must be empty: the overflow
    // has to arrive as an ordinary read error, with nothing printed on the side.
    testing::internal::CaptureStderr();
    EXPECT_UT_ERROR(scan("end\n\n" + longest + "a"), "LS0200: Token buffer overflow at approximately line 2" + tail);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    /* 1024 bytes pushed back fit, one more does not */
    lsResetScanner();
    // The scanner is opened directly here, as the test has to push bytes back without reading a
    // token first. The text is a named variable so that its bytes outlive the open call for as
    // long as the scanner may use them; TearDown closes it.
    const std::string text = "vrix 5";
    lsLexOpen(reinterpret_cast<const uint8_t *>(text.data()), (uint32_t)text.size());
    // Fills the push-back space exactly, and each of these calls must succeed. Blanks are used so
    // that no newline is involved and the line in the expected message stays 0.
    for (int i = 0; i < LS_TOKEN_BUFFER; i++) lsLexUnput(' ');
    EXPECT_UT_ERROR(lsLexUnput(' '), "LS0200: Push-back buffer overflow at approximately line 0" + tail);
}

/* Every spelling of every keyword: lower case, upper case, capitalized and
   as listed.  A keyword gives its token (0 for "tech", which skips the rest
   here); a word the table does not accept in its case is an identifier, or
   '-' before one. */
TEST_F(ChipScanner, EveryKeywordSpellingGivesItsToken)
{
    struct Case {
        const char *word;
        // The first token alone. For a word such as "-LOGIC" that is '-', and the identifier after
        // it is never read.
        int token;
    };
    // Most words are accepted in lower and upper case but not capitalized. The exceptions are why
    // every spelling has a row: "pack" and "option" are lower case only, ZEBXCLKIN is upper case
    // only, "desc" also takes "Desc" but not "DESC", and the words with a leading '-' are lower
    // case only. Some words share a token, such as "cap" and "capacitance". A word must also match
    // as a whole: "BLOCKBUFFER" is one identifier although "BLOCK" is a keyword. A new keyword
    // needs its three rows here.
    const Case cases[] = {
        {"end", LS_END},
        {"END", LS_END},
        {"End", LS_STRING},
        {"io", LS_IO},
        {"IO", LS_IO},
        {"Io", LS_STRING},
        {"logical", LS_LOGICAL},
        {"LOGICAL", LS_LOGICAL},
        {"Logical", LS_STRING},
        {"logic", LS_LOGIC},
        {"LOGIC", LS_LOGIC},
        {"Logic", LS_STRING},
        {"gnd", LS_GND},
        {"GND", LS_GND},
        {"Gnd", LS_STRING},
        {"vcc", LS_VCC},
        {"VCC", LS_VCC},
        {"Vcc", LS_STRING},
        {"bidir", LS_BIDIR},
        {"BIDIR", LS_BIDIR},
        {"Bidir", LS_STRING},
        {"output", LS_OUTPUT},
        {"OUTPUT", LS_OUTPUT},
        {"Output", LS_STRING},
        {"input", LS_INPUT},
        {"INPUT", LS_INPUT},
        {"Input", LS_STRING},
        {"hsck", LS_HSCK},
        {"HSCK", LS_HSCK},
        {"Hsck", LS_STRING},
        {"ram", LS_RAM},
        {"RAM", LS_RAM},
        {"Ram", LS_STRING},
        {"zebxin", LS_ZEBXIN},
        {"ZEBXIN", LS_ZEBXIN},
        {"Zebxin", LS_STRING},
        {"zebxout", LS_ZEBXOUT},
        {"ZEBXOUT", LS_ZEBXOUT},
        {"Zebxout", LS_STRING},
        {"ZEBXCLKIN", LS_ZEBXCLKIN},
        {"zebxclkin", LS_STRING},
        {"Zebxclkin", LS_STRING},
        {"mulvane", LS_MULVANE},
        {"MULVANE", LS_MULVANE},
        {"Mulvane", LS_STRING},
        {"serdes", LS_SERDES},
        {"SERDES", LS_SERDES},
        {"Serdes", LS_STRING},
        {"serdes4", LS_SERDES},
        {"SERDES4", LS_SERDES},
        {"Serdes4", LS_STRING},
        {"library", LS_LIBRARY},
        {"LIBRARY", LS_LIBRARY},
        {"Library", LS_STRING},
        {"gates", LS_GATES},
        {"GATES", LS_GATES},
        {"Gates", LS_STRING},
        {"gate", LS_GATE},
        {"GATE", LS_GATE},
        {"Gate", LS_STRING},
        {"cell", LS_CELL},
        {"CELL", LS_CELL},
        {"Cell", LS_STRING},
        {"terms", LS_TERMS},
        {"TERMS", LS_TERMS},
        {"Terms", LS_STRING},
        {"term", LS_TERM},
        {"TERM", LS_TERM},
        {"Term", LS_STRING},
        {"ports", LS_PORTS},
        {"PORTS", LS_PORTS},
        {"Ports", LS_STRING},
        {"port", LS_PORT},
        {"PORT", LS_PORT},
        {"Port", LS_STRING},
        {"net", LS_NET},
        {"NET", LS_NET},
        {"Net", LS_STRING},
        {"nets", LS_NETS},
        {"NETS", LS_NETS},
        {"Nets", LS_STRING},
        {"technology", LS_TECHNOLOGY},
        {"TECHNOLOGY", LS_STRING},
        {"Technology", LS_STRING},
        {"trail", LS_TRAIL},
        {"TRAIL", LS_TRAIL},
        {"Trail", LS_STRING},
        {"rise", LS_RISE},
        {"RISE", LS_RISE},
        {"Rise", LS_STRING},
        {"intrinsic_rise", LS_RISE},
        {"INTRINSIC_RISE", LS_RISE},
        {"Intrinsic_rise", LS_STRING},
        {"fall", LS_FALL},
        {"FALL", LS_FALL},
        {"Fall", LS_STRING},
        {"intrinsic_fall", LS_FALL},
        {"INTRINSIC_FALL", LS_FALL},
        {"Intrinsic_fall", LS_STRING},
        {"cap", LS_CAP},
        {"CAP", LS_CAP},
        {"Cap", LS_STRING},
        {"capacitance", LS_CAP},
        {"CAPACITANCE", LS_CAP},
        {"Capacitance", LS_STRING},
        {"res", LS_RES},
        {"RES", LS_RES},
        {"Res", LS_STRING},
        {"res1", LS_RES1},
        {"RES1", LS_RES1},
        {"Res1", LS_STRING},
        {"inv", LS_INV},
        {"INV", LS_INV},
        {"Inv", LS_STRING},
        {"noninv", LS_NONINV},
        {"NONINV", LS_NONINV},
        {"Noninv", LS_STRING},
        {"none", LS_NONE},
        {"NONE", LS_NONE},
        {"None", LS_STRING},
        {"slew", LS_SLEW},
        {"SLEW", LS_SLEW},
        {"Slew", LS_STRING},
        {"threshold", LS_THRESHOLD},
        {"THRESHOLD", LS_THRESHOLD},
        {"Threshold", LS_STRING},
        {"delay", LS_DELAY},
        {"DELAY", LS_DELAY},
        {"Delay", LS_STRING},
        {"clock", LS_CLOCK},
        {"CLOCK", LS_CLOCK},
        {"Clock", LS_STRING},
        {"clockb", LS_CLOCKB},
        {"CLOCKB", LS_CLOCKB},
        {"Clockb", LS_STRING},
        {"priority", LS_PRIORITY},
        {"PRIORITY", LS_PRIORITY},
        {"Priority", LS_STRING},
        {"setupdef", LS_SETUPDEF},
        {"SETUPDEF", LS_SETUPDEF},
        {"Setupdef", LS_STRING},
        {"setupzero", LS_SETUPZERO},
        {"SETUPZERO", LS_SETUPZERO},
        {"Setupzero", LS_STRING},
        {"hold", LS_HOLD},
        {"HOLD", LS_HOLD},
        {"Hold", LS_STRING},
        {"route", LS_ROUTE},
        {"ROUTE", LS_ROUTE},
        {"Route", LS_STRING},
        {"wire", LS_WIRE},
        {"WIRE", LS_WIRE},
        {"Wire", LS_STRING},
        {"branch", LS_BRANCH},
        {"BRANCH", LS_BRANCH},
        {"Branch", LS_STRING},
        {"master", LS_MASTER},
        {"MASTER", LS_MASTER},
        {"Master", LS_STRING},
        {"place", LS_PLACE},
        {"PLACE", LS_PLACE},
        {"Place", LS_STRING},
        {"block", LS_BLOCK},
        {"BLOCK", LS_BLOCK},
        {"Block", LS_STRING},
        {"horizontal", LS_HORIZONTAL},
        {"HORIZONTAL", LS_HORIZONTAL},
        {"Horizontal", LS_STRING},
        {"vertical", LS_VERTICAL},
        {"VERTICAL", LS_VERTICAL},
        {"Vertical", LS_STRING},
        {"short", LS_SHORT},
        {"SHORT", LS_SHORT},
        {"Short", LS_STRING},
        {"express", LS_EXPRESS},
        {"EXPRESS", LS_EXPRESS},
        {"Express", LS_STRING},
        {"expclk", LS_EXPCLK},
        {"EXPCLK", LS_EXPCLK},
        {"Expclk", LS_STRING},
        {"up", LS_UP},
        {"UP", LS_UP},
        {"Up", LS_STRING},
        {"down", LS_DOWN},
        {"DOWN", LS_DOWN},
        {"Down", LS_STRING},
        {"middle", LS_MIDDLE},
        {"MIDDLE", LS_MIDDLE},
        {"Middle", LS_STRING},
        {"link", LS_LINK},
        {"LINK", LS_LINK},
        {"Link", LS_STRING},
        {"quad", LS_QUAD},
        {"QUAD", LS_QUAD},
        {"Quad", LS_STRING},
        {"fragments", LS_FRAGMENTS},
        {"FRAGMENTS", LS_FRAGMENTS},
        {"Fragments", LS_STRING},
        {"pack", LS_PACK},
        {"PACK", LS_STRING},
        {"Pack", LS_STRING},
        {"blockbuffer", LS_BLOCKBUFFER},
        {"BLOCKBUFFER", LS_STRING},
        {"Blockbuffer", LS_STRING},
        {"placement", LS_PLACEMENT},
        {"PLACEMENT", LS_PLACEMENT},
        {"Placement", LS_STRING},
        {"pair", LS_PAIR},
        {"PAIR", LS_PAIR},
        {"Pair", LS_STRING},
        {"multi", LS_MULTI},
        {"MULTI", LS_MULTI},
        {"Multi", LS_STRING},
        {"test", LS_TEST},
        {"TEST", LS_TEST},
        {"Test", LS_STRING},
        {"vectors", LS_VECTORS},
        {"VECTORS", LS_VECTORS},
        {"Vectors", LS_STRING},
        {"vector", LS_VECTOR},
        {"VECTOR", LS_VECTOR},
        {"Vector", LS_STRING},
        {"scanin", LS_SCANIN},
        {"SCANIN", LS_SCANIN},
        {"Scanin", LS_STRING},
        {"scanout", LS_SCANOUT},
        {"SCANOUT", LS_SCANOUT},
        {"Scanout", LS_STRING},
        {"pres", LS_PRES},
        {"PRES", LS_PRES},
        {"Pres", LS_STRING},
        {"guard", LS_GUARD},
        {"GUARD", LS_GUARD},
        {"Guard", LS_STRING},
        {"volt", LS_VOLT},
        {"VOLT", LS_VOLT},
        {"Volt", LS_STRING},
        {"fitb1", LS_FITB1},
        {"FITB1", LS_FITB1},
        {"Fitb1", LS_STRING},
        {"fitm1", LS_FITM1},
        {"FITM1", LS_FITM1},
        {"Fitm1", LS_STRING},
        {"loc", LS_LOC},
        {"LOC", LS_LOC},
        {"Loc", LS_STRING},
        {"fitm2", LS_FITM2},
        {"FITM2", LS_FITM2},
        {"Fitm2", LS_STRING},
        {"xsnum", LS_XSNUM},
        {"XSNUM", LS_XSNUM},
        {"Xsnum", LS_STRING},
        {"xsabs", LS_XSABS},
        {"XSABS", LS_XSABS},
        {"Xsabs", LS_STRING},
        {"xlnum", LS_XLNUM},
        {"XLNUM", LS_XLNUM},
        {"Xlnum", LS_STRING},
        {"ysnum", LS_YSNUM},
        {"YSNUM", LS_YSNUM},
        {"Ysnum", LS_STRING},
        {"ysabs", LS_YSABS},
        {"YSABS", LS_YSABS},
        {"Ysabs", LS_STRING},
        {"ylnum", LS_YLNUM},
        {"YLNUM", LS_YLNUM},
        {"Ylnum", LS_STRING},
        {"fitk1", LS_FITK1},
        {"FITK1", LS_FITK1},
        {"Fitk1", LS_STRING},
        {"fitk2", LS_FITK2},
        {"FITK2", LS_FITK2},
        {"Fitk2", LS_STRING},
        {"fitk3", LS_FITK3},
        {"FITK3", LS_FITK3},
        {"Fitk3", LS_STRING},
        {"fitk4", LS_FITK4},
        {"FITK4", LS_FITK4},
        {"Fitk4", LS_STRING},
        {"pass", LS_PASS},
        {"PASS", LS_PASS},
        {"Pass", LS_STRING},
        {"kvcc", LS_KVCC},
        {"KVCC", LS_KVCC},
        {"Kvcc", LS_STRING},
        {"kvcclp", LS_KVCCLP},
        {"KVCCLP", LS_KVCCLP},
        {"Kvcclp", LS_STRING},
        {"kvmult", LS_KVMULT},
        {"KVMULT", LS_KVMULT},
        {"Kvmult", LS_STRING},
        {"kvexp", LS_KVEXP},
        {"KVEXP", LS_KVEXP},
        {"Kvexp", LS_STRING},
        {"ktemp", LS_KTEMP},
        {"KTEMP", LS_KTEMP},
        {"Ktemp", LS_STRING},
        {"ktmult", LS_KTMULT},
        {"KTMULT", LS_KTMULT},
        {"Ktmult", LS_STRING},
        {"ktexp", LS_KTEXP},
        {"KTEXP", LS_KTEXP},
        {"Ktexp", LS_STRING},
        {"shift", LS_SHIFT},
        {"SHIFT", LS_SHIFT},
        {"Shift", LS_STRING},
        {"pattern", LS_PATTERN},
        {"PATTERN", LS_PATTERN},
        {"Pattern", LS_STRING},
        {"method", LS_METHOD},
        {"METHOD", LS_METHOD},
        {"Method", LS_STRING},
        {"far", LS_FAR},
        {"FAR", LS_FAR},
        {"Far", LS_STRING},
        {"near", LS_NEAR},
        {"NEAR", LS_NEAR},
        {"Near", LS_STRING},
        {"both", LS_BOTH},
        {"BOTH", LS_BOTH},
        {"Both", LS_STRING},
        {"ramp", LS_RAMP},
        {"RAMP", LS_RAMP},
        {"Ramp", LS_STRING},
        {"sramp", LS_SRAMP},
        {"SRAMP", LS_SRAMP},
        {"Sramp", LS_STRING},
        {"file", LS_FILE},
        {"FILE", LS_FILE},
        {"File", LS_STRING},
        {"tfile", LS_TFILE},
        {"TFILE", LS_TFILE},
        {"Tfile", LS_STRING},
        {"grade", LS_GRADE},
        {"GRADE", LS_GRADE},
        {"Grade", LS_STRING},
        {"desc", LS_DESC},
        {"DESC", LS_STRING},
        {"Desc", LS_DESC},
        {"grades", LS_GRADES},
        {"GRADES", LS_GRADES},
        {"Grades", LS_STRING},
        {"min", LS_MIN},
        {"MIN", LS_MIN},
        {"Min", LS_STRING},
        {"nom", LS_NOM},
        {"NOM", LS_NOM},
        {"Nom", LS_STRING},
        {"max", LS_MAX},
        {"MAX", LS_MAX},
        {"Max", LS_STRING},
        {"vrix", LS_VRIX},
        {"VRIX", LS_VRIX},
        {"Vrix", LS_STRING},
        {"direction", LS_DIRECTION},
        {"DIRECTION", LS_DIRECTION},
        {"Direction", LS_STRING},
        {"design", LS_DESIGN},
        {"DESIGN", LS_DESIGN},
        {"Design", LS_STRING},
        {"packer", LS_PACKER},
        {"PACKER", LS_PACKER},
        {"Packer", LS_STRING},
        {"optimizer", LS_OPTIMIZER},
        {"OPTIMIZER", LS_STRING},
        {"Optimizer", LS_STRING},
        {"placer", LS_PLACER},
        {"PLACER", LS_PLACER},
        {"Placer", LS_STRING},
        {"global", LS_GLOBAL},
        {"GLOBAL", LS_GLOBAL},
        {"Global", LS_STRING},
        {"router", LS_ROUTER},
        {"ROUTER", LS_ROUTER},
        {"Router", LS_STRING},
        {"detail", LS_DETAIL},
        {"DETAIL", LS_DETAIL},
        {"Detail", LS_STRING},
        {"atvg", LS_ATVG},
        {"ATVG", LS_ATVG},
        {"Atvg", LS_STRING},
        {"modeler", LS_MODELER},
        {"MODELER", LS_MODELER},
        {"Modeler", LS_STRING},
        {"back", LS_BACK},
        {"BACK", LS_BACK},
        {"Back", LS_STRING},
        {"annotation", LS_ANNOTATION},
        {"ANNOTATION", LS_ANNOTATION},
        {"Annotation", LS_STRING},
        {"verifier", LS_VERIFIER},
        {"VERIFIER", LS_VERIFIER},
        {"Verifier", LS_STRING},
        {"sequencer", LS_SEQUENCER},
        {"SEQUENCER", LS_SEQUENCER},
        {"Sequencer", LS_STRING},
        {"tools", LS_TOOLS},
        {"TOOLS", LS_TOOLS},
        {"Tools", LS_STRING},
        {"partdef", LS_PARTDEF},
        {"PARTDEF", LS_PARTDEF},
        {"Partdef", LS_STRING},
        {"fanslope", LS_FANSLOPE},
        {"FANSLOPE", LS_FANSLOPE},
        {"Fanslope", LS_STRING},
        {"fancoeff", LS_FANCOEFF},
        {"FANCOEFF", LS_FANCOEFF},
        {"Fancoeff", LS_STRING},
        {"package", LS_PACKAGE},
        {"PACKAGE", LS_PACKAGE},
        {"Package", LS_STRING},
        {"option", LS_OPTION},
        {"OPTION", LS_STRING},
        {"Option", LS_STRING},
        {"float", LS_FLOAT},
        {"FLOAT", LS_STRING},
        {"Float", LS_STRING},
        {"boolean", LS_BOOLEAN},
        {"BOOLEAN", LS_STRING},
        {"Boolean", LS_STRING},
        {"integer", LS_INTEGERKW},
        {"INTEGER", LS_STRING},
        {"Integer", LS_STRING},
        {"string", LS_STRINGKW},
        {"STRING", LS_STRING},
        {"String", LS_STRING},
        {"true", LS_TRUE},
        {"TRUE", LS_TRUE},
        {"True", LS_STRING},
        {"false", LS_FALSE},
        {"FALSE", LS_FALSE},
        {"False", LS_STRING},
        {"pathdelay", LS_PATHDELAY},
        {"PATHDELAY", LS_STRING},
        {"Pathdelay", LS_STRING},
        {"path", LS_PATH},
        {"PATH", LS_STRING},
        {"Path", LS_STRING},
        {"constraint", LS_CONSTRAINT},
        {"CONSTRAINT", LS_STRING},
        {"Constraint", LS_STRING},
        {"requires", LS_REQUIRES},
        {"REQUIRES", LS_STRING},
        {"Requires", LS_STRING},
        {"signature", LS_SIGNATURE},
        {"SIGNATURE", LS_STRING},
        {"Signature", LS_STRING},
        {"analyzer", LS_ANALYZER},
        {"ANALYZER", LS_STRING},
        {"Analyzer", LS_STRING},
        {"delayfactor", LS_DELAYFACTOR},
        {"DELAYFACTOR", LS_DELAYFACTOR},
        {"Delayfactor", LS_STRING},
        {"driver", LS_DRIVER},
        {"DRIVER", LS_DRIVER},
        {"Driver", LS_STRING},
        {"extradelay", LS_EXTRADELAY},
        {"EXTRADELAY", LS_EXTRADELAY},
        {"Extradelay", LS_STRING},
        {"standard", LS_STANDARD},
        {"STANDARD", LS_STRING},
        {"Standard", LS_STRING},
        {"iobank", LS_IOBANK},
        {"IOBANK", LS_STRING},
        {"Iobank", LS_STRING},
        {"auto", LS_AUTO},
        {"AUTO", LS_STRING},
        {"Auto", LS_STRING},
        {"buffer", LS_BUFFER},
        {"BUFFER", LS_STRING},
        {"Buffer", LS_STRING},
        {"attribute", LS_ATTRIBUTE},
        {"ATTRIBUTE", LS_STRING},
        {"Attribute", LS_STRING},
        {"zeb", LS_ZEB},
        {"ZEB", LS_ZEB},
        {"Zeb", LS_STRING},
        {"area", LS_AREA},
        {"AREA", LS_STRING},
        {"Area", LS_STRING},
        {"version", LS_VERSION},
        {"VERSION", LS_STRING},
        {"Version", LS_STRING},
        {"set_zeb_area", LS_SET_ZEB_AREA},
        {"SET_ZEB_AREA", LS_STRING},
        {"Set_zeb_area", LS_STRING},
        {"-logic", LS_MLOGIC},
        {"-LOGIC", '-'},
        {"-Logic", '-'},
        {"-ram", LS_MRAM},
        {"-RAM", '-'},
        {"-Ram", '-'},
        {"-pin", LS_MPIN},
        {"-PIN", '-'},
        {"-Pin", '-'},
        {"-vmb", LS_MVMB},
        {"-VMB", '-'},
        {"-Vmb", '-'},
        {"-pll", LS_MPLL},
        {"-PLL", '-'},
        {"-Pll", '-'},
        {"zeb_period", LS_ZEB_PERIOD},
        {"ZEB_PERIOD", LS_STRING},
        {"Zeb_period", LS_STRING},
        {"zeb_clktoout", LS_ZEB_CLKTOOUT},
        {"ZEB_CLKTOOUT", LS_STRING},
        {"Zeb_clktoout", LS_STRING},
        {"zeb_setup", LS_ZEB_SETUP},
        {"ZEB_SETUP", LS_STRING},
        {"Zeb_setup", LS_STRING},
        {"connection_class", LS_CONNECTION_CLASS},
        {"CONNECTION_CLASS", LS_CONNECTION_CLASS},
        {"Connection_class", LS_STRING},
        {"timing", LS_TIMING},
        {"TIMING", LS_TIMING},
        {"Timing", LS_STRING},
        {"kfactor", LS_KFACTOR},
        {"KFACTOR", LS_KFACTOR},
        {"Kfactor", LS_STRING},
        {"freqexp", LS_FREQEXP},
        {"FREQEXP", LS_FREQEXP},
        {"Freqexp", LS_STRING},
        {"freq", LS_FREQ},
        {"FREQ", LS_FREQ},
        {"Freq", LS_STRING},
        {"pin", LS_PIN},
        {"PIN", LS_PIN},
        {"Pin", LS_STRING},
        {"fall_resistance", LS_FALL_RESISTANCE},
        {"FALL_RESISTANCE", LS_FALL_RESISTANCE},
        {"Fall_resistance", LS_STRING},
        {"fall_transition", LS_FALL_RESISTANCE},
        {"FALL_TRANSITION", LS_FALL_RESISTANCE},
        {"Fall_transition", LS_STRING},
        {"rise_resistance", LS_RISE_RESISTANCE},
        {"RISE_RESISTANCE", LS_RISE_RESISTANCE},
        {"Rise_resistance", LS_STRING},
        {"rise_transition", LS_RISE_RESISTANCE},
        {"RISE_TRANSITION", LS_RISE_RESISTANCE},
        {"Rise_transition", LS_STRING},
        {"related_pin", LS_RELATED_PIN},
        {"RELATED_PIN", LS_RELATED_PIN},
        {"Related_pin", LS_STRING},
        {"timing_type", LS_TIMING_TYPE},
        {"TIMING_TYPE", LS_TIMING_TYPE},
        {"Timing_type", LS_STRING},
        {"table", LS_TABLE},
        {"TABLE", LS_TABLE},
        {"Table", LS_STRING},
        {"checksum", LS_CHECKSUM},
        {"CHECKSUM", LS_CHECKSUM},
        {"Checksum", LS_STRING},
        {"group", LS_GROUP},
        {"GROUP", LS_GROUP},
        {"Group", LS_STRING},
        {"tech", 0},
        {"TECH", 0},
        {"Tech", LS_STRING},
    };
    // Calls lslex once per word instead of using scan, which turns tokens into text and would show
    // the 0 expected for "tech" as an empty string.
    for (const Case &c : cases) {
        // No row expects -1, so if an error stops lslex before the assignment, the comparison
        // fails too and cannot pass on a value from the row before.
        int token = -1;
        lsLexOpen(reinterpret_cast<const uint8_t *>(c.word), (uint32_t)strlen(c.word));
        EXPECT_TRUE(UT_PROTECT([&] { token = lslex(); })) << c.word << ": " << testLastMessage();
        EXPECT_EQ(token, c.token) << c.word;
        lsLexClose();
        // Many of these words open a context: after "net" the next word would be read as a name,
        // and after "tech" it would be skipped. The reset makes each word the first one of a fresh
        // scan, so the order of the rows does not matter.
        lsResetScanner();
    }
}
