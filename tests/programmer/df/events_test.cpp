/*
** events_test.cpp -- the status report and the host callback wrappers.
*/
#include <gtest/gtest.h>

#include <vector>

#include "df/dfevents.h"
#include "df/dfrecords.h"
#include "df/dfreset.h"
#include "testsupport.h"

namespace {

std::vector<uint32_t> events;   /* event numbers the multiplexed callback saw */
// Read from inside the callback, so it proves that the command word is stored before the host is
// called.
uint32_t statusSeen;            /* Info.UpdateCommand while event 1 ran */
int separateCalls;              /* calls of the separate slots */

// The answer 33 for the position differs from the 7 of the separate slots, so the value alone
// tells which route was taken.
uint32_t onEvent(uint32_t event, uint32_t)
{
    events.push_back(event);
    if (event == DF_EVENT_STATUS) statusSeen = dfInfo_UpdateCommand[dfCurrentInfo()];
    return event == DF_EVENT_GET_POS ? 33 : 1;
}
bool onCancel() { separateCalls++; return true; }
void onSet(uint32_t) { separateCalls++; }
uint32_t onGet() { separateCalls++; return 7; }

class Events : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The callbacks and the counters above outlive a test, so each one starts from a fresh
        // session with none set.
        dfReset();
        dfClearCallbacks();
        events.clear();
        separateCalls = 0;
    }
    void TearDown() override
    {
        dfClearCallbacks();
        dfFreeAllSessionRecords();
    }
};

} // namespace

TEST_F(Events, TheEventCallbackTakesPrecedenceOverTheSeparateSlots)
{
    // Both kinds are installed together; the zero count of separate calls below shows that the
    // slots are passed over, not called as well.
    dfSetCallbacks(onCancel, onSet, onSet, onSet, onGet, onGet, onGet, onGet);
    dfSetEventCallback(onEvent);
    EXPECT_EQ(dfReportStatus(DF_STATUS_BEGIN | 0x0e), 1u);
    EXPECT_EQ(statusSeen, 0x2000000eu);
    EXPECT_EQ(dfInfo_UpdateCommand[dfCurrentInfo()], 0x2000000eu);
    EXPECT_TRUE(dfCheckCancel());
    dfSetProgressRange(200);
    EXPECT_EQ(dfGetProgress(), 33u);
    // The numbers follow the calls above: status, cancel, range, position.
    EXPECT_EQ(events, (std::vector<uint32_t>{1, 2, 3, 7}));
    EXPECT_EQ(separateCalls, 0);

    // The slots were kept all along, so they take over as soon as the event callback is removed.
    dfSetEventCallback(nullptr);
    EXPECT_TRUE(dfCheckCancel());
    EXPECT_EQ(dfGetProgressPercent(), 7u);
    EXPECT_EQ(separateCalls, 2);
}

TEST_F(Events, WithNoCallbackTheWrappersWarnAndAnswerNeutrally)
{
    testClearMessages();
    EXPECT_EQ(dfGetProgress(), 0xFFFFFFFFu);
    EXPECT_EQ(testLastMessage(), "DFxxxx:  Function pointer is not set.");
    EXPECT_FALSE(dfCheckCancel());
    // There is no answer to check here; the call only has to return.
    dfSetProgress(3);
    testClearMessages();
    EXPECT_EQ(dfReportStatus(DF_STATUS_QUESTION | 0x12), 0u) << "an unasked question is answered no";
    EXPECT_EQ(testLastMessage(), "DFxxxx:  Function pointer is not set.");
    // The word is recorded although nobody was there to be asked.
    EXPECT_EQ(dfInfo_UpdateCommand[dfCurrentInfo()], 0x10000012u);
}

TEST_F(Events, StepTableNamesEveryAssignedStep)
{
    EXPECT_STREQ(dfStepText(0x0e), "Programming");
    EXPECT_STREQ(dfStepText(0x2f), "Validating device");
    // An unassigned step gives an empty text, not a null pointer, so callers can print it.
    EXPECT_STREQ(dfStepText(0x1d), "");
    EXPECT_STREQ(dfStepText(0x29), "");
}
