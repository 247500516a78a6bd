/*
** skip_to_test.cpp -- skip-to over a chip design's program links on
** FNX6A30 through the simulated gang: the verdicts with the link a socket
** failed on, a single link, and a cancel that fails every socket at the
** first link left out.  The links are crossings of routed nets made in
** test code; a device "has" a link when the shift data of the link's
** record is among its factory keys.
*/
#include <gtest/gtest.h>

#include "df/dfskip.h"
#include "chipdebugfixture.h"

using SkipTo = ChipDebugGang;

TEST_F(SkipTo, OpenPassesProgrammedLinksAndFailsAtTheFirstOpenOne)
{
    ASSERT_EQ(dfCountDesignLinks(), 3u);
    connect();
    program(1, {links[0], links[1], links[2]});
    program(2, {links[0], links[1]});
    uint32_t a = dfGetDutByIndex(0, 0), b = dfGetDutByIndex(0, 1);
    gsClearTrace(sim);
    EXPECT_TRUE(dfSkipToOpen(DF_NONE, false));
    EXPECT_EQ(dfDut_Reason[a], DF_REASON_SKIP_PASSED);
    EXPECT_EQ(dfDut_Passed[a], 1);
    EXPECT_EQ(dfDut_Reason[b], DF_REASON_SKIP_FAILED);
    EXPECT_EQ(dfDut_FailedDbLink[b], links[2]);
    EXPECT_EQ(dfDut_FailedLfObjData[b], DF_NONE);
    EXPECT_EQ(countOf("skip-results"), 3u);
    EXPECT_EQ(countOf("retire"), 0u) << "the only programmer quits after the last link: no one is put to sleep";
    EXPECT_EQ(gsGetProgrammer(sim, 0).quits, 1u);
}

TEST_F(SkipTo, ProgramFromALinkOrOfOneLink)
{
    connect();
    program(1, {links[0]});
    uint32_t a = dfGetDutByIndex(0, 0), b = dfGetDutByIndex(0, 1);
    gsClearTrace(sim);
    EXPECT_TRUE(dfSkipToProgram(links[1], false));
    EXPECT_EQ(countOf("skip-results"), 2u) << "from the second link to the end";
    EXPECT_EQ(dfDut_Reason[a], DF_REASON_SKIP_PASSED);
    EXPECT_EQ(dfDut_Reason[b], DF_REASON_SKIP_PASSED);
    fresh();
    gsClearTrace(sim);
    EXPECT_TRUE(dfSkipToProgram(links[0], true));
    EXPECT_EQ(countOf("skip-results"), 1u);
    EXPECT_EQ(dfDut_Reason[a], DF_REASON_SKIP_FAILED) << "socket 1 has the link programmed";
    EXPECT_EQ(dfDut_FailedDbLink[a], links[0]);
    EXPECT_FALSE(dfSkipToProgram(DF_NONE, true)) << "a single walk needs a link";
}

TEST_F(SkipTo, CancelFailsEverySocketAtTheFirstLinkLeftOut)
{
    connect();
    program(1, {links[0], links[1], links[2]});
    program(2, {links[0], links[1], links[2]});
    skipCancelFrom = 1;
    gsClearTrace(sim);
    EXPECT_TRUE(dfSkipToOpen(DF_NONE, false));
    EXPECT_EQ(countOf("skip-results"), 1u);
    for (uint32_t d = 0; d < 2; d++) {
        uint32_t dut = dfGetDutByIndex(0, d);
        EXPECT_EQ(dfDut_Passed[dut], 0);
        EXPECT_EQ(dfDut_Reason[dut], DF_REASON_SKIP_FAILED);
        EXPECT_EQ(dfDut_FailedDbLink[dut], links[1]);
    }
}
