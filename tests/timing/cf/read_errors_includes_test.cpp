/*
** What a constraint-file read shares: read errors with file and line, the
** warning levels and their heading, nested include files and the
** character source.
*/
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cf/cfexpand.h"
#include "cf/cfread.h"
#include "db/dbbuild.h"
#include "db/dbfixture.h"
#include "cfreaderfixture.h"
#include "cfreaderstate.h"

namespace {

/* Counts the lines of text that hold the fragment. */
size_t linesWith(const std::string &text, const std::string &fragment)
{
    size_t n = 0, at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        if (text.substr(at, end - at).find(fragment) != std::string::npos) n++;
        at = end + 1;
    }
    return n;
}

class ConstraintRead : public DbFixture {
protected:
    /* the files the pieces opened closed, the stack and counters back at their start */
    void TearDown() override { cfTestFreshReader(); }

    struct Mark {
        std::string file; /* the file name messages would show */
        int32_t line;     /* the reader's line on it */
        std::string text;
    };

    void start(const char *name)
    {
        cfTopFile = cfFile = utFopen(name, "r");
        ASSERT_NE(cfFile, UT_NO_FILE);
        cfFileName = dbBuildString(name);
        cfLineNumber = 1;
    }

    /*
    ** Reads to the end as the scanner does: newlines counted, an include
    ** line handing its quoted name over, and each line beginning "mark"
    ** noted with the position.
    */
    std::vector<Mark> readAll(void)
    {
        std::vector<Mark> marks;
        readInto(marks);
        return marks;
    }
    /* The same, the marks kept also when the read ends with an error. */
    void readInto(std::vector<Mark> &marks)
    {
        std::string line;
        for (;;) {
            int c = cfInputChar();
            if (c == CF_END_OF_INPUT) {
                if (cfEndOfInput()) break;
                continue;
            }
            if (c != '\n') {
                line += (char)c;
                continue;
            }
            std::string text = line;
            if (text.rfind("mark", 0) == 0) marks.push_back({cfFileNameText(), cfLineNumber, text});
            line.clear();
            /* at its own line, the including file resuming on the next, as the scanner does */
            if (text.rfind("include ", 0) == 0) {
                uint16_t depth = cfIncludeDepth();
                cfIncludeFile(dbBuildString(text.substr(8).c_str()));
                if (cfIncludeDepth() > depth) {
                    uint16_t stream;
                    uint32_t name;
                    int32_t at;
                    cfPopInclude(&stream, &name, &at);
                    cfPushInclude(stream, name, at + 1);
                    continue;
                }
            }
            cfLineNumber++;
        }
    }

    static std::string logText(void) { return testReadCrLfText(utLogFileName); }
    static size_t shown(void)
    {
        size_t n = 0;
        for (const TestMessage &m : testMessages()) n += m.type == utMessageWarning;
        return n;
    }
};

TEST_F(ConstraintRead, AReadErrorNamesTheFileAndLine)
{
    testWriteFile("top.zcf", "a\nb\n");
    start("top.zcf");
    cfLineNumber = 3;
    EXPECT_UT_ERROR(cfReadError("Bad character in input"),
                    "CF0000: Error reading file top.zcf, line 3: Bad character in input");
    EXPECT_UT_ERROR(cfReadError("%s", "Syntax error"),
                    "CF0000: Error reading file top.zcf, line 3: Syntax error");
}

TEST_F(ConstraintRead, WarningLevelsShowLogAndCount)
{
    testWriteFile("top.zcf", "");
    start("top.zcf");
    testClearMessages();
    cfWarning(1, "Net %s not found", "x");
    EXPECT_EQ(shown(), 0u);
    EXPECT_EQ(cfWarningsLogged, 1);
    std::string log = logText();
    EXPECT_EQ(linesWith(log, "File top.zcf, approximately at line 1:Net x not found"), 1u) << log;

    cfLineNumber = 4;
    cfWarning(2, "Ignored");
    EXPECT_EQ(shown(), 1u);
    EXPECT_EQ(testLastMessage(), "File top.zcf, approximately at line 4:Ignored");
    EXPECT_EQ(cfWarningsShown, 1);
    log = logText();
    EXPECT_EQ(linesWith(log, "File top.zcf, approximately at line 4:Ignored"), 2u) << log;
    EXPECT_EQ(linesWith(log, "; Warning: File top.zcf, approximately at line 4:Ignored"), 1u) << log;
    /* the heading came once, before the first warning */
    EXPECT_EQ(linesWith(log, "*** Constraint File Warnings *** "), 1u) << log;

    cfWarning(7, "nothing");
    EXPECT_EQ(linesWith(logText(), "nothing"), 0u);
}

TEST_F(ConstraintRead, TheHeadingPrecedesLevelZeroWarningsUntilACountedOne)
{
    testWriteFile("top.zcf", "");
    start("top.zcf");
    for (int i = 0; i < 3; i++) cfWarning(0, "invalid %d", i);
    EXPECT_EQ(linesWith(logText(), "*** Constraint File Warnings *** "), 3u);
    cfWarning(1, "counted");
    cfWarning(0, "after");
    EXPECT_EQ(linesWith(logText(), "*** Constraint File Warnings *** "), 4u);
    EXPECT_EQ(cfWarningsLogged, 1);
}

TEST_F(ConstraintRead, NestedIncludesRestartAtLineZeroAndResume)
{
    testWriteFile("top.zcf", "mark top1\ninclude \"mid.zcf\"\nmark top3\n");
    testWriteFile("mid.zcf", "mark mid0\ninclude \"inner.zcf\"\nmark mid2\n");
    testWriteFile("inner.zcf", "mark inner0\nmark inner1\n");
    start("top.zcf");
    std::vector<Mark> marks = readAll();
    std::vector<std::string> seen;
    for (const Mark &m : marks) seen.push_back(m.file + ":" + std::to_string(m.line) + ":" + m.text);
    EXPECT_EQ(seen, (std::vector<std::string>{"top.zcf:1:mark top1", "mid.zcf:0:mark mid0", "inner.zcf:0:mark inner0",
                                              "inner.zcf:1:mark inner1", "mid.zcf:2:mark mid2", "top.zcf:3:mark top3"}));
    std::string log = logText();
    EXPECT_EQ(linesWith(log, "file included "), 2u) << log;
    EXPECT_EQ(cfIncludeDepth(), 0);
}

TEST_F(ConstraintRead, AMissingIncludeIsAWarningAndSkipped)
{
    testWriteFile("top.zcf", "mark a\ninclude \"missing.zcf\"\nmark b\n");
    start("top.zcf");
    testClearMessages();
    std::vector<Mark> marks = readAll();
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_EQ(marks[1].file, "top.zcf");
    EXPECT_EQ(marks[1].line, 3);
    EXPECT_EQ(shown(), 1u);
    EXPECT_EQ(testLastMessage(), "File top.zcf, approximately at line 2:File missing.zcf can not be opened for reading");
}

TEST_F(ConstraintRead, AFolderIncludedIsAReadErrorOfTheStatement)
{
    testWriteFile("top.zcf", "mark a\ninclude \".\"\nmark b\n");
    start("top.zcf");
    EXPECT_UT_ERROR(readAll(), "CF0000: Error reading file top.zcf, line 2: File . can not be read");
    EXPECT_EQ(cfIncludeDepth(), 0);
}

TEST_F(ConstraintRead, IncludesNestedTooDeeplyAreAReadError)
{
    for (int i = 0; i < CF_INCLUDE_DEPTH; i++) cfPushInclude(UT_NO_FILE, db0String, i);
    cfFileName = dbBuildString("deep.zcf");
    cfLineNumber = 2;
    EXPECT_UT_ERROR(cfPushInclude(UT_NO_FILE, db0String, 0),
                    "CF0000: Error reading file deep.zcf, line 2: Include files nested too deeply");
    EXPECT_EQ(cfIncludeDepth(), CF_INCLUDE_DEPTH);
    /* an include at the full stack is refused */
    testWriteFile("more.zcf", "mark m\n");
    EXPECT_UT_ERROR(cfIncludeFile(dbBuildString("\"more.zcf\"")),
                    "CF0000: Error reading file deep.zcf, line 2: Include files nested too deeply");
    EXPECT_EQ(cfIncludeDepth(), CF_INCLUDE_DEPTH);
}

/*
** A file that includes a file being read would nest without end: the
** include is refused at its line before anything of the file is read
** again, whatever name it is given by, and long before the buffered files
** run out.  So is a chain of distinct files deeper than those files allow.
*/
TEST_F(ConstraintRead, AnIncludeOfAFileBeingReadIsRefusedAtOnce)
{
    testWriteFile("self.zcf", "mark s\ninclude \"./self.zcf\"\nmark t\n");
    testWriteFile("a.zcf", "mark a\ninclude \"b.zcf\"\n");
    testWriteFile("b.zcf", "mark b\ninclude \"a.zcf\"\nmark c\n");
    /* the top file and 15 included ones hold every buffered file */
    for (int i = 0; i <= MAXOPENFILES; i++)
        testWriteFile("f" + std::to_string(i) + ".zcf", "mark f\ninclude \"f" + std::to_string(i + 1) + ".zcf\"\n");
    const std::string last = "f" + std::to_string(MAXOPENFILES - 1) + ".zcf";
    struct Case {
        std::string top;
        size_t marks;   /* read before the refusal */
        uint16_t depth; /* files included when it came */
        std::string message;
    };
    const Case cases[] = {
        {"self.zcf", 1, 0, "CF0000: Error reading file self.zcf, line 2: Include files nested too deeply"},
        {"a.zcf", 2, 1, "CF0000: Error reading file b.zcf, line 1: Include files nested too deeply"},
        {"f0.zcf", MAXOPENFILES, MAXOPENFILES - 1,
         "CF0000: Error reading file " + last + ", line 1: Include files nested too deeply"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.top);
        start(c.top.c_str());
        std::vector<Mark> marks;
        EXPECT_UT_ERROR(readInto(marks), c.message);
        EXPECT_EQ(marks.size(), c.marks);
        EXPECT_EQ(cfIncludeDepth(), c.depth);
        cfTestFreshReader();
    }
}

TEST_F(ConstraintRead, PoppingAnEmptyStackIsAnError)
{
    uint16_t stream;
    uint32_t name;
    int32_t line;
    EXPECT_UT_ERROR(cfPopInclude(&stream, &name, &line), "File stack empty");
}

TEST_F(ConstraintRead, TheCharacterSourceDescramblesAndDropsCarriageReturns)
{
    char scrambled[] = "ab c";
    ASSERT_TRUE(cfEncodeBuf(scrambled));
    testWriteFile("raw.zcf", std::string("x\r\ny") + scrambled + "\xE9");
    cfTopFile = cfFile = utFopen("raw.zcf", "rb");
    ASSERT_NE(cfFile, UT_NO_FILE);
    std::string read;
    for (int i = 0; i < 3; i++) read += (char)cfInputChar();
    EXPECT_EQ(read, "x\ny");
    cfScrambled = 1;
    read.clear();
    for (int i = 0; i < 4; i++) read += (char)cfInputChar();
    EXPECT_EQ(read, "ab c");
    cfScrambled = 0;
    EXPECT_EQ(cfInputChar(), 0xE9);
    EXPECT_EQ(cfInputChar(), CF_END_OF_INPUT);
    EXPECT_TRUE(cfEndOfInput());
}

/*
** The warnings of statements read from included files name the included
** file and count its lines from 0 (its first line is line 0), each of its
** warnings alike, also those of its last statement, which the parser takes
** only after the file has ended; the including file's own statements after
** the include keep their lines.
*/
class IncludedFileWarnings : public ReaderDesign {};

TEST_F(IncludedFileWarnings, NameTheIncludedFileAndItsLineCountedFromZero)
{
    const std::string bad = "set_false_path -from in1 -to nosuch";
    /* the two warnings of the statement, at a file and line */
    auto warned = [](const std::string &file, int line) {
        const std::string at = "File " + file + ", approximately at line " + std::to_string(line) + ":";
        return std::vector<std::string>{at + "Net nosuch not found ",
                                        at + "set_false_path -to nosuch names no net. Constraint ignored."};
    };
    struct Case {
        const char *name;
        std::string text;      /* the included file */
        std::vector<int> lines; /* the lines its warnings name */
    };
    const Case cases[] = {
        {"one line", bad + "\n", {0}},
        {"one line without its newline", bad, {0}},
        {"three lines", "# first\n" + bad + "\n" + bad + "\n", {1, 2}},
    };
    for (const Case &c : cases) {
        testWriteFile("inc.zcf", c.text);
        testClearMessages();
        ASSERT_TRUE(read("include \"inc.zcf\"\n" + bad + "\n", "top.zcf")) << c.name;
        std::vector<std::string> expected;
        for (int line : c.lines)
            for (const std::string &w : warned("inc.zcf", line)) expected.push_back(w);
        for (const std::string &w : warned("top.zcf", 2)) expected.push_back(w);
        EXPECT_EQ(warnings(), expected) << c.name;
    }
}

} // namespace
