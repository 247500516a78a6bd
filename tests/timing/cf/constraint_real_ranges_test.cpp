/*
** constraint_real_ranges_test.cpp -- the reals of a constraint file go to
** fields of 32 bits (floats: periods, delays, limits): the largest and the
** smallest float are taken, a real beyond the largest or not 0 below the
** smallest refuses the file at its line with the value and the limit
** instead of being kept infinite or 0.
*/
#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

#include "cfreaderfixture.h"

namespace {

class ConstraintRealRanges : public ReaderDesign {};

const std::string largest = "340282346638528859811704183484516925440.0"; /* the largest float */
const std::string smallest = "0." + std::string(44, '0') + "1401298464324817";   /* the smallest float */

TEST_F(ConstraintRealRanges, TheLargestAndSmallestFloatsAreTaken)
{
    for (const std::string &value : {largest, smallest, std::string("0.0")}) {
        SCOPED_TRACE(value);
        cfDeleteConstraintTables();
        ASSERT_TRUE(read("create_baseclock " + value + "\n")) << testLastMessage();
        /* the base clock the statement made: the last of the list */
        const float period = dbgBaseClkPeriod(dbMainBlock.BaseClkLast);
        EXPECT_EQ(period, value == largest ? FLT_MAX : value == smallest ? FLT_TRUE_MIN : 0.0f);
    }
}

TEST_F(ConstraintRealRanges, EachRealStatementRefusesOneOutOfRangeAtItsLine)
{
    const std::string beyond = "1" + std::string(39, '0') + ".0";                  /* 1e39 */
    const std::string past = "1" + std::string(400, '0') + ".0";                   /* past a double too */
    const std::string below = "0." + std::string(45, '0') + "1";                   /* 1e-46 */
    const std::string under = "." + std::string(400, '0') + "1";                   /* under a double too */
    struct Value {
        std::string text, message;
    };
    const Value values[] = {
        {beyond, "Real 10000000000000000000... is beyond 3.40282e+38"},
        {past, "Real 10000000000000000000... is beyond 3.40282e+38"},
        {below, "Real 0.000000000000000000... is below 1.4013e-45"},
        {under, "Real .0000000000000000000... is below 1.4013e-45"},
        {"1" + std::string(39, '0') + ".", "Real 10000000000000000000... is beyond 3.40282e+38"},
    };
    const char *statements[][2] = {
        {"define_clock d -period ", ""},
        {"set_point_to_point_delay ", " -from d -to d"},
        {"create_baseclock ", ""},
        {"path ", " d"},
    };
    for (const auto &statement : statements)
        for (const Value &v : values) {
            SCOPED_TRACE(statement[0] + v.text);
            cfDeleteConstraintTables();
            testClearMessages();
            EXPECT_FALSE(read(std::string("\n") + statement[0] + v.text + statement[1] + "\n"));
            EXPECT_EQ(testLastMessage(), "CF0000: Error reading file t.zcf, line 2: " + v.message);
            EXPECT_TRUE(stored().empty()) << "nothing stored: " << stored().front();
        }
}

} // namespace
