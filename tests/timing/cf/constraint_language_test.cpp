/*
** The constraint-file language: tokens and their values, the include
** state and the scramble markers, bad characters with their file and
** line, and the accepted and refused statement forms.
*/
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cf/cfexpand.h"
#include "cf/cfparse.h"
#include "cf/cfread.h"
#include "cf/cfreader.h"
#include "cf/cfstore.h"
#include "cfreaderfixture.h"
#include "db/dbbuild.h"
#include "db/dbstart.h"
#include "db/dbsym.h"

namespace {

// Checks the constraint-file scanner and reader at two levels: scan() drives cflex() token by
// token for codes and values, while read() and cfReadConstraintFile() take whole files and are
// judged by the last message, the stored lines and the include depth. The scanner works on globals
// (cfFile, cfTopFile, cfFileName, cfLineNumber, cflval), so a test that drives it directly must
// release the old scan state, open the file and set name and line before the first call. A refused
// read must leave those globals fit for the next one, which several tests prove by reading again.
class ConstraintLanguage : public ReaderDesign {
protected:
    /* Scans the file to its end; each token as "code" or "code:value". */
    std::vector<std::string> scan(const char *name)
    {
        std::vector<std::string> tokens;
        // The scanner keeps state between calls, so what an earlier scan left is dropped before
        // the new file is opened.
        cfReleaseScan();
        cfTopFile = cfFile = utFopen(name, "r");
        EXPECT_NE(cfFile, UT_NO_FILE);
        cfFileName = dbBuildString(name);
        cfLineNumber = 1;
        // Code 0 is the end of the input, so it never appears in the token list.
        for (int code = cflex(); code != 0; code = cflex()) {
            std::string t = std::to_string(code);
            // The token code decides which member of cflval is read; keywords and punctuation show
            // their code alone. std::to_string gives a real six decimals, so ".5" becomes
            // "258:0.500000".
            if (code == CF_NAME || code == CF_WILDCARD) t += ":" + std::string(dbSymText(cflval.sym));
            else if (code == CF_INTEGER) t += ":" + std::to_string(cflval.num);
            else if (code == CF_REAL) t += ":" + std::to_string(cflval.real);
            else if (code == CF_COMMENT || code == CF_SECTION) t += ":" + std::string(cflval.text);
            tokens.push_back(t);
        }
        // Closes the handle opened above; files opened by an include are left to the scanner.
        utFclose(cfTopFile);
        return tokens;
    }
    static std::string joined(const std::vector<std::string> &v)
    {
        std::string s;
        // An empty s marks the first token, which works because each token starts with its code
        // and is never empty.
        for (const std::string &t : v) s += (s.empty() ? "" : " ") + t;
        return s;
    }
};

TEST_F(ConstraintLanguage, TokensByTheLexicalRules)
{
    struct Case {
        const char *text;
        const char *tokens;
    };
    // The longest run of characters decides the token: "placeVCCx" is a name although "placeVCC"
    // is keyword 308, and "1.2.3" or "-1.5" is a name, not a number. Keywords depend on case, so
    // "PLACE" is a name. A section needs its closing bracket at the end of a line with a newline
    // after it; "#[a]" at the end of the file is a comment. Quotes stay in the value and keep "a*"
    // from being a wildcard. The byte 0x80 gives no token but separates a from b.
    const Case cases[] = {
        {"#[Clock Constraints]\n", "261:#[Clock Constraints]"},
        {"#[Clock Constraints] x\n", "260:#[Clock Constraints] x"},
        {"#[a]b]\n", "260:#[a]b]"},
        {"#[a]", "260:#[a]"},
        {"; anything\n", "260:; anything"},
        {"a;b", "259:a;b"},
        {"placeVCCx -fromx PLACE placeVCC -from", "259:placeVCCx 259:-fromx 259:PLACE 308 305"},
        {"IO12 IO 12 12.0 .5 1. 1.2.3", "259:IO12 259:IO 257:12 258:12.000000 258:0.500000 258:1.000000 259:1.2.3"},
        {"1.5e3 -1.5 -3 net[3] x=1", "259:1.5e3 259:-1.5 259:-3 259:net[3] 259:x=1"},
        {"a* a?b \"a*\" \"a b\"", "327:a* 327:a?b 259:\"a*\" 259:\"a b\""},
        {"( ) : { }", "40 41 58 123 125"},
        {"0 65535", "257:0 257:65535"},
        {"$zebpathstart ^zebpathstop", "328 329"},
        {"dont buffer add gclkbuffer placement -max", "262 263 264 265 307 297"},
        {"a\x80" "b", "259:a 259:b"},
    };
    for (const Case &c : cases) {
        testWriteFile("lex.zcf", c.text);
        EXPECT_EQ(joined(scan("lex.zcf")), c.tokens) << c.text;
    }
}

TEST_F(ConstraintLanguage, AnIncludeReadsTheFileInPlaceWithoutAToken)
{
    testWriteFile("inner.zcf", "b\n");
    // The missing file adds nothing, and both c before it and d after it still arrive.
    testWriteFile("top.zcf", "a include \"inner.zcf\"\nc include \"missing.zcf\" d\n");
    EXPECT_EQ(joined(scan("top.zcf")), "259:a 259:b 259:c 259:d");
    /* the scramble markers switch the character source and give no token */
    char hidden[] = "secret $zebpath";
    // The buffer is encoded in place, so it must be a writable array. The closing "$zebpath" is
    // encoded with the text, while the opening "^zebpath" is written plain in front of it.
    ASSERT_TRUE(cfEncodeBuf(hidden));
    testWriteFile("zeb.zcf", std::string("x ^zebpath ") + hidden + " y\n");
    EXPECT_EQ(joined(scan("zeb.zcf")), "259:x 259:secret 259:y");
}

/*
** Whole reads: a missing include is a shown warning at the include's line
** and the read goes on; a file that includes itself is refused at its
** include, what came before it stored once, nothing after it.
*/
TEST_F(ConstraintLanguage, MissingAndSelfIncludesInAWholeRead)
{
    testClearMessages();
    EXPECT_TRUE(read("dup_on\ninclude \"missing.zcf\"\nfanoutlimit 20\n", "top.zcf"));
    EXPECT_EQ(warnings(), (std::vector<std::string>{
                              "File top.zcf, approximately at line 2:File missing.zcf can not be opened for reading"}));
    // Each stored line reads as its type number, a bar and the statement text.
    EXPECT_EQ(stored(), (std::vector<std::string>{"34|dup_on", "32|fanoutlimit 20"}));

    // Without this the lines of the first read would still be in stored() when the second is
    // checked.
    cfDeleteConstraintTables();
    testClearMessages();
    EXPECT_FALSE(read("dup_on\ninclude \"self.zcf\"\nfanoutlimit 20\n", "self.zcf"));
    EXPECT_EQ(testLastMessage(), "CF0000: Error reading file self.zcf, line 2: Include files nested too deeply");
    EXPECT_EQ(stored(), (std::vector<std::string>{"34|dup_on"}));
    // The refusal has to unwind all the nested includes and leave no current file.
    EXPECT_EQ(cfIncludeDepth(), 0u);
    EXPECT_EQ(cfFile, UT_NO_FILE);
}

TEST_F(ConstraintLanguage, ABadCharacterNamesItsFileAndLine)
{
    // The bad character is on the second line of both inc.zcf and top.zcf, yet the messages say 1
    // and 2: an included file counts its lines from 0, the top file from 1.
    testWriteFile("inc.zcf", "frozen a\nfrozen \x01\n");
    testWriteFile("top.zcf", "frozen a\nfrozen b\x07\n");
    testWriteFile("outer.zcf", "frozen a\ninclude \"inc.zcf\"\nfrozen c\n");
    struct Case {
        const char *file;
        const char *message;
    };
    const Case cases[] = {
        {"top.zcf", "CF0000: Error reading file top.zcf, line 2: Bad character in input"},
        {"outer.zcf", "CF0000: Error reading file inc.zcf, line 1: Bad character in input"},
    };
    for (const Case &c : cases) {
        testClearMessages();
        EXPECT_FALSE(cfReadConstraintFile(c.file));
        EXPECT_EQ(testLastMessage(), c.message) << c.file;
        EXPECT_EQ(cfIncludeDepth(), 0u);
    }
    /* the lines after an include count on in the including file */
    testWriteFile("after.zcf", "frozen a\ninclude \"inc2.zcf\"\nfrozen b\n\x02\n");
    testWriteFile("inc2.zcf", "frozen x\n");
    testClearMessages();
    EXPECT_FALSE(cfReadConstraintFile("after.zcf"));
    EXPECT_EQ(testLastMessage(), "CF0000: Error reading file after.zcf, line 4: Bad character in input");
}

/* A match past the token buffer, in the top file or an included one, is a
   read error at the line it starts on; the program goes on and the next
   read starts clean. */
TEST_F(ConstraintLanguage, ATokenBeyondTheBufferIsAReadErrorOfItsFile)
{
    // 2000 characters are well past the limit; the read at the end of the test shows that 1024
    // still fit.
    const std::string big(2000, 'x');
    struct Case {
        std::string text; /* of long.zcf, which top.zcf includes */
        const char *message;
    };
    const Case cases[] = {
        {"frozen a\nfrozen " + big + "\n", "CF0000: Error reading file long.zcf, line 1: Token buffer overflow"},
        {"frozen a\n\n# " + big + "\n", "CF0000: Error reading file long.zcf, line 2: Token buffer overflow"},
        {"frozen \"a\n" + big + "\"\n", "CF0000: Error reading file long.zcf, line 0: Token buffer overflow"},
        {"frozen a" + std::string(2000, ' ') + "\n",
         "CF0000: Error reading file long.zcf, line 0: Token buffer overflow"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        testWriteFile("long.zcf", c.text);
        testWriteFile("top.zcf", "frozen a\ninclude \"long.zcf\"\n");
        testClearMessages();
        testing::internal::CaptureStderr();
        // Starts as true so that a read which never returns also fails the check below.
        bool ok = true;
        // An attempt to end the program arrives here as TestExit. Catching it inside the loop lets
        // the stderr capture be closed and the other cases run.
        try {
            ok = cfReadConstraintFile("top.zcf");
        } catch (const TestExit &e) {
            ADD_FAILURE() << "exit: " << e.text;
        }
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_FALSE(ok);
        EXPECT_EQ(testLastMessage(), c.message);
        EXPECT_EQ(cfIncludeDepth(), 0u);
        EXPECT_EQ(cfFile, UT_NO_FILE);
        EXPECT_TRUE(read("partname p\n"));
        // The tables are not emptied between cases, so only the newest line is compared.
        EXPECT_EQ(stored().back(), "3|partname p");
    }
    /* the longest token that fits is read */
    EXPECT_TRUE(read("frozen " + std::string(1024, 'x') + "\n"));
}

TEST_F(ConstraintLanguage, PushedBackCharactersComeFirstAndAreBounded)
{
    testWriteFile("p.zcf", "ab");
    cfReleaseScan();
    cfTopFile = cfFile = utFopen("p.zcf", "r");
    cfFileName = dbBuildString("p.zcf");
    cfLineNumber = 1;
    // Characters come back last in, first out: the newline is pushed first and read second.
    // Pushing it back takes the line count from 1 to 0, and reading it again restores 1.
    cfUnput('\n');
    cfUnput('x');
    EXPECT_EQ(cfLineNumber, 0);
    EXPECT_EQ(cfInput(), 'x');
    EXPECT_EQ(cfInput(), '\n');
    EXPECT_EQ(cfLineNumber, 1);
    EXPECT_EQ(cfInput(), 'a');
    // Both earlier characters have been read again, so the buffer is empty and takes exactly 1024;
    // the next one is the error.
    for (int i = 0; i < 1024; i++) cfUnput('y');
    EXPECT_UT_ERROR(cfUnput('y'), "CF0000: Error reading file p.zcf, line 1: Push-back buffer overflow");
    cfReleaseScan();
    utFclose(cfTopFile);
    // The globals must not keep a closed handle for the next test.
    cfFile = cfTopFile = UT_NO_FILE;
}

TEST_F(ConstraintLanguage, StatementFormsAcceptedAndRefused)
{
    struct Case {
        const char *text;
        bool accepted;
    };
    // Pairs of cases fix the grammar's order and types. A clock period must be a real, so "10" is
    // refused and "10.0" taken; -setup comes before -clktoout, and -through after -to. A pattern
    // may open a define_clock list but not follow a name. Statements need no newline between them,
    // as the cases with several on one line show.
    const Case cases[] = {
        {"", true},
        {"define_clock a* b c -period 5.0", true},
        {"define_clock a b* -period 5.0", false},
        {"define_clock clk -period 10", false},
        {"define_clock clk -period 10.0 -waveform { 0.0 5.0 } -setup 1.0 -clktoout 2.0", true},
        {"define_clock clk -period 10.0 -clktoout 2.0 -setup 1.0", false},
        {"set_false_path", true},
        {"set_false_path -through a", false},
        {"set_false_path -from a -to d -through in1", true},
        {"set_false_path -from a -through in1 -to d", false},
        {"set_false_path a b c", true},
        {"path 3.5 a ^zebpathstop $zebpathstart b", false},
        {"path 3.5 a $zebpathstart ^zebpathstop b", true},
        {"set_multicycle_path 2 -to d", true},
        {"set_multicycle_path 2 a b", false},
        {"set_zeb_int_net a b c buffer", false},
        {"set_zeb_int_net a b c d buffer set_zeb_int_net a b set_zeb_int_net a buffer", true},
        {"set_setup_time 1.0 -clock clk -clock_fall -rise -add_delay in1", true},
        {"set_setup_time 1.0 -clock clk -add_delay -rise in1", false},
        {"place a 12 ", false},
        {"place -inst a IO1 place a 3.0 placeVCC a placeGND a b placeHIZ a b", true},
        {"routepriority routepriority a routepriority a 2", true},
        {"add", false},
        {"gclkbuffer a", false},
        {"zeb_attr -min -period a 1.0 zeb version v zeb module m zeb chpname c", true},
        {"set_zeb_area -pll a b grade a b -base c frozen g # c\n#[S]\n", true},
    };
    for (const Case &c : cases) {
        testClearMessages();
        EXPECT_EQ(read(c.text), c.accepted) << c.text;
        if (!c.accepted) {
            // Looks for the end of the message only, since the file and line before it do not
            // matter here; a refusal for another reason would still fail.
            EXPECT_NE(testLastMessage().find(": Syntax error"), std::string::npos) << c.text;
        }
    }
}

TEST_F(ConstraintLanguage, StatementsBeforeASyntaxErrorKeepTheirEffects)
{
    // The third line holds both a complete statement and the error. dup_on takes effect as soon as
    // it is recognised, and nothing is rolled back when "add packname" fails.
    testWriteFile("e.zcf", "partname p1\n\ndup_on add packname p2\n");
    testClearMessages();
    EXPECT_FALSE(cfReadConstraintFile("e.zcf"));
    EXPECT_EQ(testLastMessage(), "CF0000: Error reading file e.zcf, line 3: Syntax error");
    EXPECT_EQ(stored(), (std::vector<std::string>{"3|partname p1", "34|dup_on"}));
}

} // namespace
