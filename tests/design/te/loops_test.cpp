/*
** loops_test.cpp -- value sets, For loops and the statements of the
** technology file's program.
*/
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/dbgeom.h"
#include "dd/ddmem.h"
#include "db/dblookup.h"
#include "te/tebuild.h"
#include "te/teinfo.h"
#include "te/teparser.h"
#include "te/teprog.h"
#include "te/teread.h"
#include "tefixture.h"

// Tests value sets, loops and adjacencies of the technology file's program, partly through direct
// calls to the builders and partly by reading a small device with a loop placed in it. Loops leave
// their trace in the log, from which the prints are picked out in order, or in the cells and
// adjacencies they create. The tests that call the builders directly must initialise the reader
// themselves. Tests of whole files use the fixture's read, except where the reader's tables have
// to be inspected before they are freed.
class Loops : public TeFixture {
protected:
    /* The values of a set. */
    static std::vector<uint16_t> values(uint16_t set)
    {
        return std::vector<uint16_t>(teSets[set].values, teSets[set].values + teSets[set].count);
    }
    /* The small device with the loop text in its cells section. */
    static std::string withLoop(const std::string &loop, bool preliminary = false)
    {
        // The loop is put in front of cell L1, and the replaced text is repeated after it so that
        // L1 itself stays in the device.
        return teSmallDevice({{"version 3", preliminary ? "version 3 preliminary" : "version 3"},
                              {"  cell \"L1\"", loop + "\n  cell \"L1\""}});
    }
    /* The debug lines of loop prints, in order. */
    std::vector<std::string> prints()
    {
        std::vector<std::string> out;
        std::string text = log();
        // The 7 below is the length of "Debug: ". Lines without " : " are skipped, which drops an
        // echo made outside a loop, as that one is logged without the colon.
        for (size_t at = text.find("Debug: "); at != std::string::npos; at = text.find("Debug: ", at + 1)) {
            size_t end = text.find('\n', at);
            std::string line = text.substr(at + 7, end - at - 7);
            if (line.find(" : ") != std::string::npos) out.push_back(line);
        }
        return out;
    }
};

TEST_F(Loops, RunsGiveAscendingValuesFromTheLowerBound)
{
    teInitReader();
    // In a preliminary file errors are forgiven, so a refused run returns an empty set that can be
    // compared instead of ending the test.
    teInfo.Preliminary = 1;
    struct Case {
        uint16_t a, b;
        int32_t step;
        std::vector<uint16_t> values;
        const char *message; /* forgiven error, or "" */
    };
    // The sign of the step has to match the direction of the bounds. From 10 to 2 by -4 is
    // accepted and gives the same 2, 6, 10 as the run from 2 to 10, while 10 to 2 by 1 is refused.
    const Case cases[] = {
        {2, 10, 4, {2, 6, 10}, ""},
        {10, 2, -4, {2, 6, 10}, ""},
        {0, 3, 1, {0, 1, 2, 3}, ""},
        {5, 5, 1, {5}, ""},
        {10, 2, 1, {}, "Reverse ranges not supported"},
        {2, 10, 0, {}, "Increment of zero"},
    };
    for (const Case &c : cases) {
        testClearMessages();
        EXPECT_EQ(values(teMakeRun(c.a, c.b, c.step)), c.values) << c.a << " " << c.b << " " << c.step;
        EXPECT_EQ(shown(c.message) && *c.message, *c.message != 0) << c.message;
    }
    std::vector<uint16_t> many(300, 7);
    testClearMessages();
    // A list that is too long is cut to 256 values with a message.
    EXPECT_EQ(teSets[teMakeListSet(many.data(), 300)].count, 256);
    EXPECT_TRUE(shown("Only sets of max size 256 handled"));
}

TEST_F(Loops, ALoopBuildsItsCellsAtItsEndfor)
{
    // The loop variable serves both as name suffix and as x position, so cell IO2 must lie at x 2.
    std::string loop = "for ($i = [0 - 3]) do\n cell prefix \"IO\" suffix $i mcell \"BIDIR\" view 0 x $i y 0 rotate 0 end\n"
                       "endfor\n";
    /* preliminary: the device's cell counts are not checked */
    ASSERT_EQ(read(withLoop(loop, true)), TE_READ_OK) << testLastMessage();
    for (uint16_t i = 0; i < 4; i++) {
        uint16_t cell = dbqCellName(("IO" + std::to_string(i)).c_str());
        ASSERT_NE(cell, db0Cell) << i;
        EXPECT_EQ(dbgCellX(cell), i);
    }
}

TEST_F(Loops, RangesStepTogetherAndNestedLoopsKeepTheirPlace)
{
    // The two ranges advance in step, giving the pairs 0 with 10 and 1 with 20, not four
    // combinations. The inner loop starts again at 5 on every outer pass, and $x keeps its last
    // value, 20, after the loop.
    std::string loop = "for ($i = [0 - 1], $x = {10, 20}) do\n echo \"a\" $x\n"
                       " for ($j = [5 - 6]) do echo \"b\" $j endfor\n echo \"c\" $i\nendfor\necho \"last\" $x\n";
    ASSERT_EQ(read(withLoop(loop)), TE_READ_OK) << testLastMessage();
    EXPECT_EQ(prints(), (std::vector<std::string>{"a : 10", "b : 5", "b : 6", "c : 0", "a : 20", "b : 5", "b : 6",
                                                  "c : 1"}));
    EXPECT_NE(log().find("last 20"), std::string::npos);
}

TEST_F(Loops, AssignmentsCopyTheValueAtEachIteration)
{
    // $k must follow $i on each pass, giving 3 and then 4. A loop without ranges runs its body
    // zero times, so "never" is absent from the prints.
    std::string loop = "for ($i = {3, 4}) do $k = $i echo \"k\" $k endfor\nfor () do echo \"never\" 1 endfor\n";
    ASSERT_EQ(read(withLoop(loop)), TE_READ_OK) << testLastMessage();
    EXPECT_EQ(prints(), (std::vector<std::string>{"k : 3", "k : 4"}));
}

TEST_F(Loops, ReportsRangesOfDifferentSizesAndValuesOfTheWrongType)
{
    struct Case {
        const char *loop;
        const char *message;
    };
    // The ranges of the first row have 4 and 5 values and so cannot step together. In the second
    // row $f is a real number, in the third $nowhere has no value at all.
    const Case cases[] = {
        {"for ($i = [0 - 3], $j = [0 - 4]) do echo \"i\" $i endfor", "Unsynchronized ranges passed to For Loop"},
        {"$f = 1.5\nfor ($i = [0 - 3]) do echo \"f\" $f endfor", "Integer variable expected"},
        {"for ($i = [0 - 3]) do echo \"u\" $nowhere endfor", "Variable used without being assigned"},
    };
    for (const Case &c : cases) {
        startDatabase();
        testClearMessages();
        EXPECT_EQ(read(withLoop(c.loop)), TE_READ_FAILED) << c.loop;
        EXPECT_TRUE(shown(std::string("TE0201: ") + c.message)) << c.loop << testLastMessage();
    }
}

TEST_F(Loops, ANestThatWouldRunTooLongIsStopped)
{
    // The innermost assignment alone would run 256 * 256 * 256 = 16777216 times, which is the
    // limit named in the message.
    std::string loop = "for ($a = [0 - 255]) do for ($b = [0 - 255]) do for ($c = [0 - 255]) do\n"
                       " $z = $c\nendfor endfor endfor\n";
    testClearMessages();
    EXPECT_EQ(read(withLoop(loop)), TE_READ_FAILED);
    EXPECT_TRUE(shown("For loops execute more than 16777216 statements"));
}

TEST_F(Loops, AdjacenciesOfALoopAreRecordedPerIteration)
{
    std::string text = teSmallDevice({{"  adj channel", "  for ($c = [1 - 2]) do\n"
                                                    "    adj channel $c horz bundle 0 channel $c vert bundle 0\n"
                                                    "    excpadj channel 1 horz bundle 0 channel $c vert bundle 0\n"
                                                    "  endfor\n  adj channel"}});
    ASSERT_TRUE(teOpenTechFile(file("t.tec", text).c_str()));
    teInitReader();
    ASSERT_EQ(teParse(), 0);
    // Two adjacencies come from the loop and one from the device itself. The loop stands first in
    // the text, so its second pass, with $c at 2, is entry 1.
    ASSERT_EQ(teInfo.TechAdjCount, 3u);
    ASSERT_EQ(teInfo.ExcpAdjCount, 2);
    // Orientation 2 selects the horizontal channel and 1 the vertical one, in the order in which
    // the adjacency names them.
    uint32_t h2 = dbqBundChanIndex(dbqChanNumberOrient(2, 2), 0), v2 = dbqBundChanIndex(dbqChanNumberOrient(2, 1), 0);
    EXPECT_EQ(teTechAdjs[1].bundA, h2);
    EXPECT_EQ(teTechAdjs[1].bundB, v2);
    EXPECT_EQ(teExcpAdjs[1].bundB, v2);
    teCloseInputs();
    teFreeAll();
}

TEST_F(Loops, ANestDeeperThanTheParserStackIsReported)
{
    std::string open, close;
    // Every loop has a single value, so the nest would run quickly; it is the depth of 40 that
    // fails, while the text is still being parsed.
    for (int i = 0; i < 40; i++) {
        open += "for ($n" + std::to_string(i) + " = {1}) do\n";
        close += "endfor\n";
    }
    testClearMessages();
    EXPECT_EQ(read(withLoop(open + close)), TE_READ_FAILED);
    EXPECT_TRUE(shown("TE0201: Parser stack overflow at approximately line"));
}

TEST_F(Loops, FreeingLoopsReleasesOnlyTheSetsTheirRangesStepOver)
{
    teInitReader();
    // The third set belongs to no range and must survive the freeing of the loops.
    uint16_t a = teMakeRun(0, 3, 1), b = teMakeRun(4, 7, 1), unused = teMakeRun(8, 9, 1);
    uint16_t loop = tecLoop(), first = tecRange(), second = tecRange();
    // The ranges are linked by hand, the loop pointing to the first and the first to the second,
    // so that the freeing has a chain to follow.
    teRanges[first].set = a;
    teRanges[first].next = second;
    teRanges[second].set = b;
    teLoops[loop].firstRange = first;
    uint16_t state = teBuildForState(loop);
    // The count is taken after everything is built, so the differences below are purely memory
    // that was released.
    uint32_t before = utMemCount();
    teFreeLoops();
    EXPECT_EQ(teSets[a].values, nullptr);
    EXPECT_EQ(teSets[b].values, nullptr) << "every range of the loop, not only its first";
    EXPECT_NE(teSets[unused].values, nullptr);
    // Two blocks are gone, the value arrays of a and b. The statement's arguments are still held
    // and go with teFreeStates.
    EXPECT_EQ(utMemCount(), before - 2);
    ASSERT_NE(teStates[state].args, nullptr);
    teFreeStates();
    EXPECT_EQ(teStates[state].args, nullptr);
    teFreeLoops(); /* twice is harmless */
    teFreeStates();
    // The total is the two value arrays and the one argument block; the repeated calls found null
    // pointers and released nothing more.
    EXPECT_EQ(utMemCount(), before - 3);
}
