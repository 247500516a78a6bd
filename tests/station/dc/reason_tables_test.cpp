/*
** reason_tables_test.cpp -- the device result code tables: their rows,
** the lookups, the duplicate-code check and the listing of every code.
*/
#include <gtest/gtest.h>

#include <string>

#include "dc/dcreasons.h"
#include "dd/ddrutil.h"
#include "testsupport.h"

// Pins the contents and the behaviour of the two result code tables. rows() counts entries up to
// the row with code 0, so a table has to end with such a row or the count runs past its end. The
// tests go through the lookups by code, the search for codes entered twice and the listing in the
// log. TestStaticArrays() does that search and, when the ini setting asks for it, the listing.
static int rows(const dcReasonRow *table)
{
    int n = 0;
    while (table[n].code != 0) n++;
    return n;
}

TEST(ReasonTables, BothTablesHaveTheirRowsAndUniqueCodes)
{
    EXPECT_EQ(rows(dcFailReason), 111);
    EXPECT_EQ(rows(dcFailReason_Designer), 8);
    testClearMessages();
    EXPECT_TRUE(TestStaticArrays());
    EXPECT_TRUE(testMessages().empty()) << testLastMessage();
}

// An index is the row's position and not its code: 140 stands in row 103. An absent code gives
// DC_REASON_NONE from FindReasonIndex() and an empty text from ReasonText().
TEST(ReasonTables, LookupsTakeTheFirstRowAndMissAbsentCodes)
{
    struct Case {
        uint16_t code;
        const char *text;
        uint8_t index;
    } cases[] = {
        {5, "Failed pre-verify", 0},
        {88, "Failed Verify", 12},
        {140, "Failed Diagnostics", 103},
        {82, "Failed validation", 44},
        {207, "Programmer not answering", 106}, /* the engine's own failures close the table */
        {209, "Blank check not completed", 108},
        {210, "User cancelled during programming", 109}, /* the operator's Stop */
        {211, "Programmer restarted (not programmed; open the design again)", 110},
        {1, "", DC_REASON_NONE},  /* only the first family's table has it */
        {0, "", DC_REASON_NONE},  /* the terminating code is no row */
        {999, "", DC_REASON_NONE},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(std::string(ReasonText(c.code)), c.text) << c.code;
        EXPECT_EQ(FindReasonIndex(c.code, dcFailReason), c.index) << c.code;
    }
    EXPECT_EQ(FindReasonIndex(8, dcFailReason_Designer), 7);
    EXPECT_EQ(std::string(dcFailReason_Designer[FindReasonIndex(5, dcFailReason_Designer)].text),
              "Failed pre-verify  (Ipre)");
}

TEST(ReasonTables, DuplicateCodeIsReportedWithBothRows)
{
    static const dcReasonRow twice[] = {{7, "first"}, {9, "other"}, {7, "second"}, {0, nullptr}};
    testClearMessages();
    // The message names the table by argument position: the second argument is reported as
    // dcFailReason and the first as dcFailReason_Designer, whichever array is passed.
    EXPECT_FALSE(dcTestReasonTables(dcFailReason_Designer, twice));
    EXPECT_EQ(testLastMessage(),
              "TestStaticArrays:  Found two entries with same reason in dcFailReason.\n"
              "                   i: 0, reason: 0x7, pszReason: first\n"
              "                   j: 2, reason: 0x7, pszReason: second\n");
    testClearMessages();
    EXPECT_FALSE(dcTestReasonTables(twice, dcFailReason));
    EXPECT_NE(testLastMessage().find("same reason in dcFailReason_Designer."), std::string::npos);
}

TEST(ReasonTables, LogFailureReasonsListsEveryCodeOfBothTables)
{
    utSnprintf(utIniFile, sizeof utIniFile, "%s/fenx.ini", testFolder().c_str());
    utSetLogFile("reasons.log");
    // Has to be set before TestStaticArrays() runs, since that call writes the listing.
    utIniSetBool("programmer", "LogFailureReasons", true);
    ASSERT_TRUE(TestStaticArrays());
    std::string log = testReadCrLfText("reasons.log");
    EXPECT_NE(log.find("  Integer     Hex     Text String     1         1      1"), std::string::npos);
    EXPECT_NE(log.find("    1,    0x1    ,      Passed programming and Icc test"), std::string::npos);
    EXPECT_NE(log.find("   88,    0x58   ,      Failed Verify"), std::string::npos);
    /* the listing is by code: 5 of the second table comes after 8 of the first, then 6 */
    size_t designer8 = log.find("User cancelled during programming");
    // The line end in the pattern rules out the other table's row for code 5, whose text goes on
    // with "(Ipre)".
    size_t five = log.find("Failed pre-verify\n");
    size_t six = log.find("Failed programming\n");
    ASSERT_NE(five, std::string::npos);
    EXPECT_LT(designer8, five);
    EXPECT_LT(five, six);
}
