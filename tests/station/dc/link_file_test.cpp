/*
** link_file_test.cpp -- the link file of Program From Link: one name a
** line, any of the three line ends, the list ending at an empty line.
*/
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dc/dclinkfile.h"
#include "testsupport.h"

namespace {

using Names = std::vector<std::string>;

TEST(LinkFile, NamesEndAtTheFirstEmptyLine)
{
    struct Case {
        std::string text;
        Names names;
    } cases[] = {
        {"R1C1\r\nR1C2\r\n\r\nR1C3\r\n", {"R1C1", "R1C2"}},
        {"R1C1\nR1C2\nR1C3", {"R1C1", "R1C2", "R1C3"}},
        {"R1C1\rR1C2\r", {"R1C1", "R1C2"}},
        {"R1C1\r\n", {"R1C1"}},
        {"R1C1\n\r\nR1C2", {"R1C1"}},  /* LF, then a CR LF alone: an empty line */
        {"R1C1\r\rR1C2", {"R1C1"}},    /* CR, then a CR alone */
        {"\r\nR1C1", {}},
        {"", {}},
        {std::string("R1\0C1\nR2", 8), {std::string("R1\0C1", 5), "R2"}},
    };
    for (const Case &c : cases) EXPECT_EQ(dcParseLinkNames(c.text.data(), c.text.size()), c.names) << c.text;
}

TEST(LinkFile, ReadsTheFileOrSaysItCannot)
{
    std::string path = testFolder() + "/links.txt";
    testWriteFile(path, "A/B\r\nC/D\r\n\r\nE/F\r\n");
    Names names;
    ASSERT_TRUE(dcReadLinkFile(path, names));
    EXPECT_EQ(names, (Names{"A/B", "C/D"}));
    Names untouched = {"kept"};
    EXPECT_FALSE(dcReadLinkFile(testFolder() + "/none.txt", untouched));
    EXPECT_EQ(untouched, Names{"kept"});
}

} // namespace
