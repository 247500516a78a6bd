/*
** report_line_test.cpp -- the boxed line of the design reports and the
** file date.
*/
#include <gtest/gtest.h>

#include <string>

#include "dd/ddrutil.h"
#include "fw/fwmisc.h"
#include "testsupport.h"

// Writes one formatted line for each combination of the two rule flags and compares the whole
// file, then checks the date text for a missing and an existing file.
TEST(ReportLine, RulesFrameOrUnderlineTheText)
{
    // A single rule is as long as the text, 3 for abc; the box adds two characters on each side,
    // making 7.
    struct Case {
        bool above, below;
        const char *text;
    } cases[] = {
        {true, true, "+++++++\n| abc |\n+++++++\n"},
        {true, false, "+++\nabc\n"},
        {false, true, "abc\n+++\n"},
        {false, false, "abc\n"},
    };
    int n = 0;
    for (const Case &c : cases) {
        std::string name = "report" + std::to_string(n++) + ".txt";
        uint16_t f = utFopen(name.c_str(), "wb");
        ASSERT_NE(f, UT_NO_FILE);
        fwReportLine(f, c.above, c.below, "%s%c", "ab", 'c');
        utFclose(f);
        EXPECT_EQ(testReadFile(name), c.text);
    }
}

TEST(ReportLine, FileDateIsEmptyForAMissingFile)
{
    EXPECT_STREQ(fwFileDate("absent.txt"), "");
    testWriteFile("present.txt", "x");
    std::string date = fwFileDate("present.txt");
    // The length includes the closing newline, as in the text of ctime().
    ASSERT_EQ(date.size(), 25u) << date;
    EXPECT_EQ(date.back(), '\n');
}
