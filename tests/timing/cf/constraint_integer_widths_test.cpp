/*
** constraint_integer_widths_test.cpp -- the integers of a constraint file
** go to fields of 16 bits (cycle counts, fanout limits, route priorities):
** the largest of them is taken, one past them refuses the file at its line
** with the value and the limit instead of being kept cut.
*/
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cfreaderfixture.h"

namespace {

class ConstraintIntegerWidths : public ReaderDesign {
protected:
    void TearDown() override
    {
        cfGlobalFanoutLimit = DB_DEFAULT_FANOUT_LIMIT;
        ReaderDesign::TearDown();
    }
};

TEST_F(ConstraintIntegerWidths, EachIntegerStatementTakesTheLargestAndRefusesTheNextAtItsLine)
{
    struct Case {
        const char *before, *after; /* the statement around its integer */
        const char *stored;         /* the line stored for 65535 */
    };
    const Case cases[] = {
        {"set_multicycle_path ", " -to d", "38|set_multicycle_path 65535 "},
        {"fanoutlimit ", "", "32|fanoutlimit 65535"},
        {"high_fanout_net_limit d ", "", "30|high_fanout_net_limit d 65535"},
        {"routepriority d ", "", "4|routepriority d 65535"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.before);
        cfDeleteConstraintTables();
        ASSERT_TRUE(read(std::string(c.before) + "65535" + c.after)) << testLastMessage();
        std::vector<std::string> lines = stored();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back().substr(0, strlen(c.stored)), c.stored);
        for (const char *value : {"65536", "70000"}) {
            cfDeleteConstraintTables();
            testClearMessages();
            EXPECT_FALSE(read(std::string("\n") + c.before + value + c.after));
            EXPECT_EQ(testLastMessage(),
                      std::string("CF0000: Error reading file t.zcf, line 2: Integer ") + value + " is beyond 65535");
            EXPECT_TRUE(stored().empty()) << "nothing stored: " << stored().front();
        }
    }
}

} // namespace
