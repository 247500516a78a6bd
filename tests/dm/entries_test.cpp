/*
** entries_test.cpp -- the design-tool entries without a counterpart: a log
** line naming each, and its fixed result.
*/
#include <gtest/gtest.h>

#include <cstdio>

#include "dd/ddrutil.h"
#include "dm/dmentries.h"
#include "testsupport.h"

TEST(DmEntries, EachLogsItsNameAndReturnsZero)
{
    if (!utStarted) utStart();
    utSetLogFileName("dm.log");
    remove("dm.log");
    EXPECT_EQ(dmCriticalLink(1), 0);
    EXPECT_EQ(dmSeqLinkResistance(), 0);
    EXPECT_EQ(dmCriticalLink(2), 0);
    EXPECT_EQ(testReadFile("dm.log"),
              "Fennic in dmCriticalLink\r\nFennic in dmSeqLinkResistance\r\nFennic in dmCriticalLink\r\n");
}
