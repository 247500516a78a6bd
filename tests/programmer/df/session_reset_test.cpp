/*
** session_reset_test.cpp -- the record builders: programmers and sockets,
** the reset before an operation, the link batch with multi-bit links, the
** shift and column records, and the pulse table lookup.
*/
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "db/dbhash.h"
#include "db/dbindex.h"
#include "df/dfgeom.h"
#include "df/dfquery.h"
#include "partfixture.h"
#include "testsupport.h"

using SessionReset = PartFixture;

TEST_F(SessionReset, SocketsAreNumberedInListOrderWithTheirBuiltValues)
{
    dfBuildProgs(1);
    uint32_t prog = dfInfo_fProg[dfCurrentInfo()];
    EXPECT_EQ(dfProg_AdapterId[prog], 7);
    EXPECT_EQ(dfProg_DaughterboardId[prog], 255);
    EXPECT_EQ(dfProg_InUse[prog], 1);
    dfBuildDuts(prog, 4);
    std::vector<int> numbers;
    // The sockets form a linked list that starts at the programmer's fDut and ends at DF_NONE.
    // Their numbers start at 1, whereas dfGetDutByIndex counts from 0. A newly built socket is not
    // yet passed; dfResetProgrammers sets that.
    for (uint32_t dut = dfProg_fDut[prog]; dut != DF_NONE; dut = dfDut_nProgDut[dut]) {
        numbers.push_back(dfDut_Number[dut]);
        EXPECT_EQ(dfDut_StatusOne[dut], 1);
        EXPECT_EQ(dfDut_Passed[dut], 0);
        EXPECT_EQ(dfDut_FailedDbLink[dut], DF_NONE);
        EXPECT_EQ(dfDut_sSilSigRead_[dut], DF_SILSIG_WORDS);
        EXPECT_EQ(dfDutNumPartsReason(dut)[200], 0);
    }
    EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3, 4}));
    /* building again detaches the old sockets */
    dfBuildDuts(prog, 1);
    // Only the new socket is counted, not five, so ids kept from the earlier build no longer
    // belong to the programmer.
    EXPECT_EQ(dfNumDuts(), 1u);
}

TEST_F(SessionReset, ProgrammerResetPassesEverySocketAndClearsItsSignature)
{
    // The reset clears one word fewer than a socket holds, for example indexes 0 to 160 of 162 on
    // FNX6A10.
    struct Case {
        const char *part;
        uint32_t words;   /* signature words of a socket */
        uint32_t cleared; /* of them cleared by the reset */
    } cases[] = {{"FNX6A10", 162, 161}, {"FNX7B08", 104, 103}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.part);
        load(c.part);
        dfBuildProgs(2);
        for (uint32_t prog = dfInfo_fProg[dfCurrentInfo()]; prog != DF_NONE; prog = dfProg_nInfoProg[prog]) {
            dfBuildDuts(prog, 2);
            dfProg_IsSleep[prog] = 1;
        }
        // The second socket of the second programmer is dirtied, so a reset that stopped at the
        // head of either list would be caught.
        uint32_t dut = dfGetDutByIndex(1, 1);
        ASSERT_EQ(dfDut_sSilSigRead_[dut], c.words);
        // Every word starts as 1, which lets the final check tell a word left alone from a cleared
        // one.
        for (uint32_t i = 0; i < c.words; i++) dfDutSilSigRead(dut)[i] = 1;
        dfDut_Reason[dut] = 146;
        dfDut_SilSigYear[dut] = 26;
        dfInfo_ContProgOnFailCount[dfCurrentInfo()] = 7;
        dfResetProgrammers();
        for (uint32_t prog = dfInfo_fProg[dfCurrentInfo()]; prog != DF_NONE; prog = dfProg_nInfoProg[prog]) {
            EXPECT_EQ(dfProg_InUse[prog], 1);
            EXPECT_EQ(dfProg_IsSleep[prog], 0);
            for (uint32_t d = dfProg_fDut[prog]; d != DF_NONE; d = dfDut_nProgDut[d]) {
                EXPECT_EQ(dfDut_Passed[d], 1);
                EXPECT_EQ(dfDut_StatusOne[d], 1);
            }
        }
        EXPECT_EQ(dfDut_Reason[dut], 0);
        EXPECT_EQ(dfDut_SilSigYear[dut], 0u);
        EXPECT_EQ(dfInfo_ContProgOnFailCount[dfCurrentInfo()], 0u);
        for (uint32_t i = 0; i < c.cleared; i++) ASSERT_EQ(dfDutSilSigRead(dut)[i], 0) << i;
        EXPECT_EQ(dfDutSilSigRead(dut)[c.cleared], 1) << "the last position is left";
    }
}

TEST_F(SessionReset, ContinuingABatchRightAfterAResetEndsTheProgram)
{
    // The false argument asks to go on after the last link of the previous batch. After a reset
    // there is none, so the first batch of an operation has to be started with true.
    EXPECT_UT_EXIT(dfInitLinks(10, false), "dfInitLinks: Last link does not exist");
}

TEST_F(SessionReset, MultiBitLinksTakeOneBatchEntryAndSkipTheLinksTheyProgram)
{
    /* the design's links to program: a, b (multi-bit 2), c, d, e */
    dbDesign_fProgLink[dbDesign] = dbDesign_lProgLink[dbDesign] = DF_NONE;
    uint32_t links[5];
    for (uint32_t &l : links) {
        l = dbcLink();
        dbaDesignProgLink(dbDesign, l);
    }
    dbsLinkNumMultiBit(links[1], 2);
    // A batch of two takes a and b. The count of 2 on b covers c and d, which get no entry of
    // their own, so the next batch starts at e.
    EXPECT_EQ(dfInitLinks(2, true), links[0]);
    EXPECT_EQ(dfPT_.LinkUsed, 2u);
    EXPECT_EQ(dfLink_DbLink[1], links[1]);
    EXPECT_EQ(dfLink_DataLen[1], 113u) << "the longest register of part type 10";
    EXPECT_EQ(dfLink_ControlWordLen[1], 2u);
    EXPECT_EQ(dfLinkContinuation(), links[4]) << "the two links the multi-bit link programs are skipped";
    // The result is the index within the batch, or -1 for a link that is not in it.
    EXPECT_EQ(dfFindBatchLink(links[1]), 1);
    EXPECT_EQ(dfFindBatchLink(links[4]), -1);

    // Freeing the batch keeps the continuation point, which the next call with false needs. That
    // call has room for 200 but finds only e, after which nothing is left to continue with.
    dfFreeAllLinks();
    EXPECT_EQ(dfInitLinks(200, false), links[4]);
    EXPECT_EQ(dfPT_.LinkUsed, 1u);
    EXPECT_EQ(dfLinkContinuation(), DF_NONE);
}

TEST_F(SessionReset, EmptyLinksAndColumnsDoubleTheControlBytesOfPartType5)
{
    // The expected sizes depend on the part type alone: type 7 needs 3 * 401 = 1203 data bytes.
    // The control size must be the same for an empty link and for a column.
    struct Case {
        uint32_t partType;
        uint32_t data, control; /* bytes of an empty link */
    } cases[] = {{10, 113, 2}, {5, 376, 4}, {7, 3 * 401, 9}};
    if (!dbIndexedVChans) BuildIndexedVChans();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.partType);
        dbsPartType(dbPart, c.partType);
        // Links and later the columns are freed for each case, so that entry 0 and ColFirst belong
        // to the type just set and not to the one before.
        dfFreeAllLinks();
        dfInitEmptyLinks(1);
        EXPECT_EQ(dfLink_DataLen[0], c.data);
        EXPECT_EQ(dfLink_ControlWordLen[0], c.control);
        EXPECT_EQ(dfLink_DbLink[0], DF_NONE);
        dfFreeCols();
        dfBuildCols();
        ASSERT_NE(dfPT_.ColFirst, DF_NONE);
        EXPECT_EQ(dfCol_ControlWordLen[dfPT_.ColFirst], c.control);
    }
}

TEST_F(SessionReset, PulseLookupWithoutATableGivesNone)
{
    // dfLinkDataTable is still DF_NONE, so the lookup has to report no pulse instead of searching
    // a missing table.
    EXPECT_EQ(dfPulseTable("PULSE"), DF_NONE);
    EXPECT_EQ(dfLookupPulse("pulse", "X/1/2"), DF_NO_PULSE);

    // The hash functions share one key buffer: it is set up once, then the key is started and
    // filled before dfDbHtblAddEntry stores the value 5 under it.
    dbHtblInitKeyBuffer();
    dfLinkDataTable = dbHtblCreate();
    dbHtblStartKey();
    dbHtblAddKeyString("P/3/4");
    dbHtblAddEntry(dfLinkDataTable, 5);
    EXPECT_EQ(dfPulseTable("PULSE"), dfLinkDataTable);
    // The table kind is matched without regard to case. The names come in one string separated by
    // a comma or a carriage return, and P/3/4 in second place finds the 5.
    EXPECT_EQ(dfLookupPulse("Pulse", "X/1/2,P/3/4"), 5u) << "the second name is the key";
    EXPECT_EQ(dfLookupPulse("Pulse", "X/1/2\rX/5/6"), DF_NO_PULSE);
    EXPECT_EQ(dfLookupPulse("flex", "P/3/4"), DF_NO_PULSE) << "only the pulse table is known";
    // The table id is a global, so it is put back to DF_NONE to keep later tests from finding this
    // table.
    dfLinkDataTable = DF_NONE;
}
