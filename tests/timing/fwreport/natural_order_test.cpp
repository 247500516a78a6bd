/*
** natural_order_test.cpp -- natural name order of the pin table: the
** compare with and without the length rule, and a sort that stays inside
** its array when the compare is no order.
*/
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fwreport/fwsort.h"

namespace {

// One pair of names and the expected result with the length rule on or off.
struct OrderCase {
    const char *a, *b;
    bool lengthRule;
    int sign; /* -1 a first, 0 equal, 1 b first */
};

// Reduces a compare result to -1, 0 or 1, so the table does not depend on its size.
int sign(int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

TEST(NaturalOrder, TableOfCompares)
{
    // With the length rule B1 precedes AA1, as its letter part is shorter; without it AA1 comes
    // first. A01 equals A1 because both numbers read as 1.
    const OrderCase cases[] = {
        {"A9", "A10", true, -1},   {"A9", "A10", false, -1},  {"A10", "B1", true, -1},
        {"B1", "AA1", true, -1},   {"AA1", "B1", false, -1},  {"12", "12A", true, -1},
        {"12", "12A", false, -1},  {"A01", "A1", true, 0},    {"A01", "A1", false, 0},
        {"2", "10", true, -1},     {"10", "A1", false, -1},   {"10", "AA1", true, -1},
        {"A", "10", true, -1},     {"1", "AB", true, -1},     {"B", "AB", true, -1},
        {"AB", "B", false, -1},    {"A2B3", "A2B10", true, -1},
    };
    for (const OrderCase &c : cases) {
        EXPECT_EQ(sign(fwNaturalCompareBy(c.a, c.b, c.lengthRule)), c.sign)
            << c.a << " vs " << c.b << " rule " << c.lengthRule;
        // Swapping the names must flip the sign; equal names stay 0.
        EXPECT_EQ(sign(fwNaturalCompareBy(c.b, c.a, c.lengthRule)), -c.sign) << c.b << " vs " << c.a;
    }
    // The plain compare puts AA1 first, as the case without the length rule does.
    EXPECT_EQ(sign(fwNaturalCompare("AA1", "B1")), -1);
}

TEST(NaturalOrder, SplitGivesTextNumberAndEnd)
{
    char text[512];
    // Starts at -1, so the 0 expected for XY must have been written by the call.
    int32_t number = -1;
    // The result 4 counts two letters and two digits; C is left for the next split.
    EXPECT_EQ(fwSplitAtNumber("AB12C", text, &number), 4);
    EXPECT_STREQ(text, "AB");
    EXPECT_EQ(number, 12);
    EXPECT_EQ(fwSplitAtNumber("XY", text, &number), 2);
    EXPECT_STREQ(text, "XY");
    EXPECT_EQ(number, 0);
}

// Shared with the compare function, which receives only two ids and looks the names up here.
std::vector<std::string> sortNames;

int compareSortNames(uint32_t a, uint32_t b) { return fwNaturalCompareBy(sortNames[a].c_str(), sortNames[b].c_str(), true); }

std::vector<std::string> sortedNames(std::vector<std::string> names)
{
    // Must be set before the sort, since the ids are indexes into this list.
    sortNames = names;
    std::vector<uint32_t> ids;
    for (uint32_t i = 0; i < names.size(); i++) ids.push_back(i);
    fwMergeSortIds(ids.data(), (uint32_t)ids.size(), compareSortNames);
    std::vector<std::string> out;
    // at() throws on an id outside the list, so a stray id fails the test.
    for (uint32_t id : ids) out.push_back(sortNames.at(id));
    return out;
}

TEST(NaturalOrder, PinNamesSortNaturally)
{
    EXPECT_EQ(sortedNames({"AA1", "B1", "A10", "A9", "12A", "12", "A2"}),
              (std::vector<std::string>{"12", "12A", "A2", "A9", "A10", "B1", "AA1"}));
}

TEST(NaturalOrder, CycleSortsWithinTheArray)
{
    /* A1B < A2 < AC < A1B: no order, yet every name stays and nothing is read past the ends */
    ASSERT_LT(fwNaturalCompareBy("A1B", "A2", true), 0);
    ASSERT_LT(fwNaturalCompareBy("A2", "AC", true), 0);
    ASSERT_LT(fwNaturalCompareBy("AC", "A1B", true), 0);
    std::vector<std::string> names;
    // Gives 67 A1B, 67 A2 and 66 AC, mixed so that the cycle is met throughout the sort.
    for (int i = 0; i < 200; i++) names.push_back(i % 3 == 0 ? "A1B" : i % 3 == 1 ? "A2" : "AC");
    std::vector<std::string> out = sortedNames(names);
    // A cycle has no right order, so both lists are sorted as plain text and compared; a lost or
    // doubled name still shows.
    std::sort(out.begin(), out.end());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(out, names);
}

} // namespace
