/*
** narrow_values_test.cpp -- values of a technology file for fields
** narrower than the value: integers (16 bits), the values of a run (a set
** holds at most 256), the cells of a grid (16-bit positions), graphic
** coordinates and sizes (signed 16 bits), view numbers and colours (8
** bits).  The largest that fits is taken without a word; the next is an
** error at its line with the value and the limit, never kept cut.
*/
#include <gtest/gtest.h>

#include <string>

#include "te/teread.h"
#include "tefixture.h"

namespace {

class NarrowValues : public TeFixture {};

TEST_F(NarrowValues, TheLargestValueOfAFieldIsTakenAndTheNextIsAnErrorAtItsLine)
{
    struct Case {
        const char *from;      /* text of the small device */
        const char *legal;     /* with the largest value that fits */
        const char *illegal;   /* with the next */
        const char *message;   /* the error of the next */
    };
    const Case cases[] = {
        {"ios 2", "ios 65535", "ios 65536", "Integer 65536 is beyond 65535"},
        {"rows 1 cols 2", "rows 255 cols 257", "rows 256 cols 256",
         "Logic grid of 256 rows by 256 columns holds 65536 cells, beyond 65535"},
        {"ios 2\n", "ios 2\nram cols 1 top rows 65535 bottom rows 0\n", "ios 2\nram cols 1 top rows 65535 bottom rows 1\n",
         "Ram grid of 65536 rows by 1 columns holds 65536 cells, beyond 65535"},
        {"  cell \"L1\"", "  for ($i = [0 - 255]) do endfor\n  cell \"L1\"",
         "  for ($i = [0 - 256]) do endfor\n  cell \"L1\"", "Run [0 - 256] of 257 values: only sets of max size 256 handled"},
        {"  cell \"L1\"", "  for ($i = [0 - 65535] + 256) do endfor\n  cell \"L1\"",
         "  for ($i = [0 - 65535] + 255) do endfor\n  cell \"L1\"",
         "Run [0 - 65535] of 258 values: only sets of max size 256 handled"},
        {"view 0 width 10", "view 0 width 32767", "view 0 width 32768", "Coordinate 32768 is outside -32768 to 32767"},
        {"view 0 width 10", "view 255 width 10", "view 256 width 10", "View number 256 is beyond 255"},
        {"color 1", "color 255", "color 256", "Color 256 is beyond 255"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.illegal);
        const std::string message = c.message;
        const std::string kind = message.substr(0, message.find_first_of("0123456789"));
        startDatabase();
        testClearMessages();
        read(teSmallDevice({{c.from, c.legal}}));
        EXPECT_FALSE(shown(kind)) << testLastMessage();
        startDatabase();
        testClearMessages();
        EXPECT_EQ(read(teSmallDevice({{c.from, c.illegal}})), TE_READ_FAILED);
        EXPECT_TRUE(shown("TE0201: " + message + " at approximately line ")) << testLastMessage();
    }
}

/*
** A run past the set limit, written out or from an undefined variable's
** placeholder, is refused with a message and nothing is written past the
** set (the heap overflow of a wrapped count, which the sanitizer build
** shows).  In a preliminary file the error is forgiven, the read goes on,
** and still fails.
*/
TEST_F(NarrowValues, ARunPastTheSetLimitIsRefusedAndAnUndefinedBoundMakesNoRun)
{
    const std::string head = "version 1 preliminary\nrows 1 cols 2 ios 2\nbundles\n";
    struct Case {
        const char *run;
        const char *message; /* forgiven */
        bool runError;       /* the run's own error is shown */
    };
    const Case cases[] = {
        {"channel [0 - 65535]", "Run [0 - 65535] of 65536 values: only sets of max size 256 handled", true},
        {"channel[0-$2]", "Variable $2 used without being assigned", false},
        {"channel [$2 - 7] + $3", "Variable $2 used without being assigned", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.run);
        startDatabase();
        testClearMessages();
        EXPECT_EQ(read(head + c.run + "\n"), TE_READ_FAILED);
        EXPECT_TRUE(shown(std::string("Forgiven Error: ") + c.message + " at approximately line 3")) << testLastMessage();
        EXPECT_EQ(shown("Run ["), c.runError);
    }
}

} // namespace
