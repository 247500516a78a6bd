/*
** session_store_test.cpp -- the session record store: growth of list and
** batch classes, pools and their compaction, the fixed link batch, the
** owner relations, the current Info and the store's life.
*/
#include <gtest/gtest.h>

#include <cstring>

#include "df/dfrecords.h"
#include "df/dfreset.h"
#include "testsupport.h"

namespace {

// dfReset leaves a started store with one current Info, which is why tests here use dfCurrentInfo
// without creating it. TearDown releases all records, so ids and capacities start afresh in each
// test.
class SessionStore : public ::testing::Test {
protected:
    void SetUp() override { dfReset(); }
    void TearDown() override { dfFreeAllSessionRecords(); }
};

} // namespace

TEST_F(SessionStore, ClassesGrowFrom42ByHalfPlusOne)
{
    // A full class grows to its capacity plus half of it plus one: 42 + 21 + 1 = 64, then 64 + 32
    // + 1 = 97. Growth happens only when a create finds no room, so 42 and 64 records still fit
    // exactly.
    struct Case {
        uint32_t records;  /* records created */
        uint32_t capacity; /* capacity after them */
    } cases[] = {{1, 42}, {42, 42}, {43, 64}, {64, 64}, {65, 97}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.records);
        // Emptying both classes starts the ids at 0 again, so each created id can be compared with
        // the loop counter.
        dfFreeAllCols();
        dfFreeAllEELines();
        for (uint32_t i = 0; i < c.records; i++) {
            EXPECT_EQ(dfNewCol(1, 1), i);
            EXPECT_EQ(dfNewEELine(1), i);
        }
        EXPECT_EQ(dfPT_.ColAllocated, c.capacity);
        EXPECT_EQ(dfPT_.EELineAllocated, c.capacity) << "the growable batch grows like a list class";
    }
}

TEST_F(SessionStore, ReleasedIdsAreTakenOnlyOnceTheMarkReachesTheCapacity)
{
    for (int i = 0; i < 3; i++) dfNewShift(0, 0);
    dfFreeShift(1);
    // Id 1 is free, but ids 0 to 2 have been handed out and 3 is still below the capacity of 42,
    // so 3 comes first.
    EXPECT_EQ(dfNewShift(0, 0), 3u) << "below the capacity the next never-used id comes first";
    // Uses up ids 4 to 41. From here on a create has to take a released id: 5, freed last, comes
    // before 1, and the capacity stays 42.
    for (uint32_t i = 4; i < 42; i++) dfNewShift(0, 0);
    dfFreeShift(5);
    EXPECT_EQ(dfNewShift(0, 0), 5u) << "last released first";
    EXPECT_EQ(dfNewShift(0, 0), 1u);
    EXPECT_EQ(dfPT_.ShiftAllocated, 42u);
    /* the list of all records holds every live one once */
    uint32_t n = 0;
    // Reused ids must be linked back into the list exactly once. A duplicate or a lost link would
    // make the count differ from 42.
    for (uint32_t s = dfPT_.ShiftFirst; s != DF_NONE; s = dfShift_nShift_[s]) n++;
    EXPECT_EQ(n, 42u);
}

TEST_F(SessionStore, PoolsCompactBeforeTheyGrowAndKeepLiveValues)
{
    /* 40 live elements of the Data pool in a pool of 42: 10 more make it 62 */
    uint32_t a = dfNewEEProm(20), b = dfNewEEProm(20);
    EXPECT_EQ(dfPT_.EEPromDatasAllocated, 42u);
    memset(dfEEPromData(a), 0xA1, 20);
    memset(dfEEPromData(b), 0xB2, 20);
    // 40 of the 42 elements are live, so compaction could not free room for 10 more and the pool
    // has to grow.
    uint32_t c = dfNewEEProm(10);
    EXPECT_EQ(dfPT_.EEPromDatasAllocated, 62u);
    memset(dfEEPromData(c), 0xC3, 10);

    /* release one: a full pool with 20 live elements compacts and keeps its size */
    dfFreeAllEEProms();
    a = dfNewEEProm(22);
    b = dfNewEEProm(20);
    memset(dfEEPromData(a), 0xA1, 22);
    memset(dfEEPromData(b), 0xB2, 20);
    EXPECT_EQ(dfPT_.EEPromDatasUsed, 42u);
    dfFreeEEProm(a);
    // The pool is full, but 22 of its elements belong to the released record. Compaction leaves 20
    // live ones and the new element makes 21, so no growth is needed.
    uint32_t d = dfNewEEProm(1);
    EXPECT_EQ(dfPT_.EEPromDatasAllocated, 42u);
    EXPECT_EQ(dfPT_.EEPromDatasUsed, 21u);
    EXPECT_EQ(dfEEProm_fxData_[b], 0u) << "the live record moved to the front";
    // The address is fetched again through dfEEPromData because compaction moved the data. A
    // pointer kept from before a create must not be used.
    for (int i = 0; i < 20; i++) ASSERT_EQ(dfEEPromData(b)[i], 0xB2);
    EXPECT_EQ(dfEEProm_fxData_[d], 20u);
    // Element 20 held 0xA1 from the released record, so reading 0 shows that new elements are
    // cleared.
    EXPECT_EQ(dfEEPromData(d)[0], 0) << "the released record's values are gone";
}

TEST_F(SessionStore, LinkBatchHolds200AndRestartsWhenEmptied)
{
    // Unlike the growable classes, the link batch gets its full capacity of 200 with the first
    // create and never grows. Create 201 raises an error, and the misc batch has the same limit.
    for (uint32_t i = 0; i < DF_BATCH_SIZE; i++) ASSERT_EQ(dfNewLink(2, 2, 10), i);
    EXPECT_EQ(dfPT_.LinkAllocated, DF_BATCH_SIZE);
    EXPECT_EQ(dfLink_fMisc[199], DF_NONE);
    EXPECT_UT_ERROR(dfNewLink(2, 2, 10), "Exceeded maximum size of dfLinks");
    EXPECT_EQ(dfPT_.LinkUsed, DF_BATCH_SIZE) << "the refused create changes nothing";
    for (uint32_t i = 0; i < DF_BATCH_SIZE; i++) dfNewMisc(1, 1);
    EXPECT_UT_ERROR(dfNewMisc(1, 1), "Exceeded maximum size of dfMiscs");

    dfFreeAllLinks();
    // Freeing the batch drops the capacity to 0, and the next create allocates all 200 again with
    // ids from 0.
    EXPECT_EQ(dfPT_.LinkAllocated, 0u);
    EXPECT_EQ(dfNewLink(1, 1, 1), 0u);
    EXPECT_EQ(dfPT_.LinkAllocated, DF_BATCH_SIZE);
}

TEST_F(SessionStore, OwnerListsAttachAtTheHeadAndDetachOnlyMembers)
{
    uint32_t info = dfCurrentInfo();
    uint32_t p1 = dfNewProg(1, 1), p2 = dfNewProg(1, 1);
    // Each attach puts the programmer in front, so after p1 and p2 the list reads p2, p1.
    dfAttachInfoProg(info, p1);
    dfAttachInfoProg(info, p2);
    EXPECT_EQ(dfInfo_fProg[info], p2);
    EXPECT_EQ(dfProg_nInfoProg[p2], p1);
    uint32_t stray = dfNewProg(1, 1);
    dfDetachInfoProg(info, stray);
    EXPECT_EQ(dfInfo_fProg[info], p2) << "detaching a non-member changes nothing";

    uint32_t dut = dfNewDut(1, 1, 1, 1, 1, 1, 1);
    dfAttachProgDut(p2, dut);
    // Destroying an owner does not destroy what it owns. The socket stays as a record without an
    // owner, just as p1 outlives its Info below.
    dfDestroyProg(p2);
    EXPECT_EQ(dfInfo_fProg[info], p1) << "a destroyed programmer leaves its Info's list";
    EXPECT_EQ(dfDut_oProg[dut], DF_NONE) << "and its sockets lose their owner";
    dfDestroyInfo(info);
    EXPECT_EQ(dfProg_oInfo[p1], DF_NONE);
}

TEST_F(SessionStore, ResetGivesOneCurrentInfoWithTheSessionDefaults)
{
    uint32_t info = dfCurrentInfo();
    // These fields get values other than their defaults, so that the checks on the new Info cannot
    // pass on leftovers.
    dfInfo_DfErrKeyword[info] = 'Q';
    dfInfo_ReCalibrate[info] = 0;
    dfInfo_HiPulseVolt[info] = 9.5;
    dfNewProg(DF_STAMP_SIZE, DF_STAMP_SIZE);
    // Starting the store does not create an Info, so there is no current one until
    // dfNewCurrentInfo is called; dfReset leaves both done.
    dfStartStore(); /* a started store is released whole */
    EXPECT_EQ(dfPT_.ProgUsed, 0u);
    EXPECT_EQ(dfPT_.ProgAllocated, 0u);
    EXPECT_EQ(dfCurrentInfo(), DF_NONE);
    info = dfNewCurrentInfo();
    EXPECT_EQ(dfCurrentInfo(), info);
    EXPECT_EQ(dfInfo_DfErrKeyword[info], 0);
    EXPECT_EQ(dfInfo_ReCalibrate[info], 1);
    EXPECT_EQ(dfInfo_EEPromPageSize[info], 4);
    EXPECT_EQ(dfInfo_HiPulseVolt[info], 3.0);
    EXPECT_EQ(dfInfo_LoPulseVolt[info], 3.0);
    EXPECT_EQ(dfInfo_HiPulseWidth[info], 1u);
    EXPECT_EQ(dfInfo_TotalPulses[info], 1u);
    EXPECT_EQ(dfInfo_DbLink[info], DF_NONE);
    EXPECT_EQ(dfInfo_LfObjData[info], DF_NONE);
    EXPECT_EQ(dfInfo_fProg[info], DF_NONE);
    EXPECT_EQ(dfInfoVersion(info)[0], 0);
    /* a second current Info replaces the first */
    uint32_t again = dfNewCurrentInfo();
    EXPECT_EQ(dfPT_.InfoFirst, again);
    EXPECT_EQ(dfPT_.InfoLast, again);
}

TEST_F(SessionStore, ReleaseOfTheStoreEmptiesEveryClass)
{
    dfNewCol(3, 3);
    dfNewLink(1, 1, 1);
    dfNewTimer(4, 4);
    // Releasing the store frees the record arrays and the value pools and marks it as not started.
    // TearDown still runs after this, so releasing the records must also work on a store already
    // released.
    dfFreeStore();
    EXPECT_EQ(dfPT_.Started, 0);
    EXPECT_EQ(dfCol_DbChan, nullptr);
    EXPECT_EQ(dfColDatas, nullptr);
    EXPECT_EQ(dfPT_.ColDatasAllocated, 0u);
    EXPECT_EQ(dfPT_.LinkUsed, 0u);
    EXPECT_EQ(dfTimer_StartSeconds, nullptr);
}
