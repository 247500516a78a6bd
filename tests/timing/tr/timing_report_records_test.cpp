/*
** The timing report's record store: growth of its classes, the shared
** pool of the info arrays, and the destroys that reach other records (an
** info array's path infos and its clock, an IO pin's path rows).
*/
#include "pa/timingfixture.h"
#include "tr/trstore.h"

namespace {

/* Whether a record is on its class's list of all records. */
bool trTestIsLive(const ddStoreClass &cls, uint32_t id)
{
    const uint32_t none = ddStoreNone(cls.idSize);
    uint32_t walked = 0;
    // Follows the next links from the class's first record. The id asked about is only compared,
    // so a destroyed record can be asked for without reading it. The count against the used
    // records ends the walk even if damaged links form a loop.
    for (uint32_t r = ddStoreGetState(cls.first, cls.idSize); r != none && walked <= *cls.used;
         r = (uint32_t)ddStoreGet(&cls, cls.next, r), walked++)
        if (r == id) return true;
    return false;
}

// Brings up only the record store with its net and clock extensions, without starting a report, so
// each test begins with the classes still unallocated.
class TrRecordsTest : public TimingTest {
protected:
    void SetUp() override
    {
        TimingTest::SetUp();
        if (HasFatalFailure()) return;
        trInitRecords();
        trInitNetExtension();
        trInitClockExtension();
    }
    void TearDown() override
    {
        trFreeAll();
        TimingTest::TearDown();
    }
};

TEST_F(TrRecordsTest, ClassesGrowFromTheirFirstSizeByHalfPlusOne)
{
    EXPECT_EQ(*trClassPathInfo.allocated, 0u);
    EXPECT_EQ(*trClassInfoArray.allocated, 0u);
    // The first record allocates the first size, 42, and the 43rd makes the class grow: 42 + 21 +
    // 1 = 64. The info arrays go the same way from 6 to 6 + 3 + 1 = 10.
    for (int i = 0; i < 42; i++) trCreatePathInfo();
    EXPECT_EQ(*trClassPathInfo.allocated, 42u);
    trCreatePathInfo();
    EXPECT_EQ(*trClassPathInfo.allocated, 64u);
    for (int i = 0; i < 6; i++) trCreateInfoArray(1);
    EXPECT_EQ(*trClassInfoArray.allocated, 6u);
    trCreateInfoArray(1);
    EXPECT_EQ(*trClassInfoArray.allocated, 10u);
}

TEST_F(TrRecordsTest, SecondArrayCompactsThenGrowsThePool)
{
    const uint32_t a = trCreateInfoArray(10);
    EXPECT_EQ(trInfoArray_fxPathInfo_[a], 0u);
    EXPECT_EQ(trPT_.InfoArrayPathInfosAllocated, 42u);
    // The first array leaves 32 of the pool's 42 slots, too few for 40 more, so the pool has to
    // grow. The new array's slots start at 10, right behind those of the first.
    const uint32_t b = trCreateInfoArray(40);
    EXPECT_EQ(trPT_.InfoArrayPathInfosAllocated, 92u);
    EXPECT_EQ(trInfoArray_sPathInfo_[b], 40u);
    EXPECT_EQ(trInfoArray_fxPathInfo_[b], 10u);
}

TEST_F(TrRecordsTest, DestroyedArrayTakesItsInfosAndLeavesItsClock)
{
    const uint16_t clock = trCreateClock();
    const uint32_t maxArray = trCreateInfoArray(3);
    const uint32_t minArray = trCreateInfoArray(3);
    // Slot 1 keeps this null info, so the destroy below also meets an empty slot between two
    // filled ones.
    for (uint32_t i = 0; i < 3; i++) trSetInfoArrayPathInfo(maxArray, i, tr0PathInfo);
    const uint32_t p0 = trCreatePathInfo();
    const uint32_t p1 = trCreatePathInfo();
    // Belongs to no array and must therefore outlive the destroy.
    const uint32_t kept = trCreatePathInfo();
    trSetInfoArrayPathInfo(maxArray, 0, p0);
    trSetInfoArrayPathInfo(maxArray, 2, p1);
    EXPECT_EQ(trPathInfo_oInfoArray[p1], maxArray);
    trInsertClockMaxInfoArray(clock, maxArray);
    // The min array is tied to the clock by hand in both directions, while the insertion above
    // links the max array.
    trsClockfMinInfoArray(clock, minArray);
    trsInfoArrayoClock(minArray, clock);

    trDestroyInfoArray(maxArray);
    EXPECT_FALSE(trTestIsLive(trClassPathInfo, p0));
    EXPECT_FALSE(trTestIsLive(trClassPathInfo, p1));
    EXPECT_TRUE(trTestIsLive(trClassPathInfo, kept));
    // The clock must drop its reference to the destroyed max array, or it would keep a dead id;
    // its min array stays linked.
    EXPECT_EQ(trfClockMaxInfoArray(clock), tr0InfoArray);
    EXPECT_EQ(trgClockfMinInfoArray(clock), minArray);
}

TEST_F(TrRecordsTest, DestroyedIoPinRemovesPadPathsAndOrphansTheOthers)
{
    const uint32_t pin = trCreateIoPin();
    const uint32_t pad2ff = trCreatePad2FF();
    const uint32_t clk2ff = trCreateClk2FF();
    const uint32_t ff2pad = trCreateFF2Pad();
    trAttachIoPinPad2FF(pin, pad2ff);
    trAttachIoPinClk2FF(pin, clk2ff);
    trAttachIoPinFF2Pad(pin, ff2pad);
    // Attaching also sets the row's reference back to its pin, which the destroy has to clear
    // again.
    EXPECT_EQ(trClk2FF_oIoPin[clk2ff], pin);

    trDestroyIoPin(pin);
    EXPECT_FALSE(trTestIsLive(trClassPad2FF, pad2ff));
    EXPECT_TRUE(trTestIsLive(trClassClk2FF, clk2ff));
    EXPECT_TRUE(trTestIsLive(trClassFF2Pad, ff2pad));
    // The surviving rows must end up with the null pin, since the id they held no longer names a
    // live record.
    EXPECT_EQ(trClk2FF_oIoPin[clk2ff], tr0IoPin);
    EXPECT_EQ(trFF2Pad_oIoPin[ff2pad], tr0IoPin);
}

} // namespace
