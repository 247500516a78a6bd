/*
** The application's host hooks over a recording host: one progress
** window for nested phases, the cancel and its clearing by a new message
** line, the percentage title of a minimised window, the abort poll
** processing one event, the tick-count delays and the Build Tech File
** message filter.
*/
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dc/dcapp.h"
#include "dc/dchooks.h"
#include "hooks/hooks.h"
#include "ls/lsload.h"
#include "platform/pltime.h"
#include "testsupport.h"
#include "vr/vrmessage.h"

namespace {

/* A host whose windows are records: the progress windows made, the title,
   the status pane and the events processed. */
class HostHooks : public ::testing::Test {
protected:
    dcAppState app;
    std::vector<dcProgressState *> made;
    int opened = 0, raised = 0, closed = 0, events = 0;
    bool minimised = false;
    std::string title = "Fennic - design.lof";
    std::vector<std::string> status;
    std::vector<std::string> titles;

    void SetUp() override
    {
        dcSetApp(&app);
        dcHost = {};
        dcHost.openProgress = [this] {
            opened++;
            made.push_back(new dcProgressState);
            return made.back();
        };
        dcHost.raiseProgress = [this](dcProgressState *) { raised++; };
        dcHost.closeProgress = [this](dcProgressState *) { closed++; };
        dcHost.processOneEvent = [this] { events++; };
        dcHost.statusText = [this](const char *t) { status.push_back(t); };
        dcHost.isMinimised = [this] { return minimised; };
        dcHost.title = [this] { return title; };
        dcHost.setTitle = [this](const char *t) {
            title = t;
            titles.push_back(t);
        };
        dcRegisterEngineCallbacks(true);
    }
    void TearDown() override
    {
        for (dcProgressState *p : made) delete p;
        dcHost = {};
        dcSetApp(nullptr);
    }
    dcProgressState &window() { return *(dcProgressState *)app.progressWindow; }
};

TEST_F(HostHooks, NestedBeginsShareOneWindowAndTheFirstEndClosesIt)
{
    hkProgressBegin();
    hkProgressBegin();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(raised, 2);
    hkProgressEnd();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(app.progressWindow, nullptr);
    hkProgressEnd();
    EXPECT_EQ(closed, 1);
    /* no window: every hook does nothing and the poll answers false */
    hkProgressText("x");
    hkSetProgressPos(5);
    EXPECT_FALSE(dcCheckAbort());
}

TEST_F(HostHooks, CancelReachesThePollUntilANewMessageLine)
{
    hkProgressBegin();
    window().cancellable = 0;
    ASSERT_TRUE(dcProgressCancel(window()));
    EXPECT_TRUE(dcCheckAbort());
    EXPECT_EQ(events, 1);
    hkProgressText("Loading links");
    EXPECT_FALSE(dcCheckAbort());
    EXPECT_EQ(events, 2);
    EXPECT_EQ(window().text, "Loading links");
    /* a cancel at the end shows in the status pane */
    dcProgressCancel(window());
    hkProgressEnd();
    EXPECT_EQ(status, std::vector<std::string>{"User Cancel - Process stopped"});
    hkProgressBegin();
    hkProgressEnd();
    EXPECT_EQ(status.size(), 1u);
}

TEST_F(HostHooks, ACancellableWindowAsksFirst)
{
    hkProgressBegin();
    std::vector<std::string> asked;
    bool answer = false;
    dcHost.yesNo = [&](const char *q) {
        asked.push_back(q);
        return answer;
    };
    dcInstallMessageCallbacks();
    EXPECT_FALSE(dcProgressCancel(window()));
    EXPECT_EQ(window().cancel, 0);
    answer = true;
    EXPECT_TRUE(dcProgressCancel(window()));
    EXPECT_EQ(window().cancel, 1);
    EXPECT_EQ(asked, (std::vector<std::string>(2, "Are you sure you want to cancel?")));
    testInstallCallbacks();
}

TEST_F(HostHooks, MinimisedWindowTitleShowsThePercentageAndComesBack)
{
    hkProgressBegin();
    hkProgressText("Reading LOF");
    hkSetProgressRange(200);
    minimised = true;
    hkSetProgressPos(84);
    EXPECT_EQ(title, "42% Reading LOF");
    /* a redraw request refreshes the title though the meter does not move */
    titles.clear();
    hkSetProgressPos(0xFFFFFFFFu);
    EXPECT_EQ(window().meter.position, 84u);
    EXPECT_EQ(titles, std::vector<std::string>{"42% Reading LOF"});
    /* restored: the saved title at the next position */
    minimised = false;
    hkSetProgressPos(120);
    EXPECT_EQ(title, "Fennic - design.lof");
    minimised = true;
    hkSetProgressPos(180);
    EXPECT_EQ(title, "90% Reading LOF");
    hkProgressEnd();
    EXPECT_EQ(title, "Fennic - design.lof");
}

TEST_F(HostHooks, RedrawRequestUsesTheShownPercentageOfTheRange)
{
    hkProgressBegin();
    hkSetProgressRange(200);
    hkSetProgressPos(100);
    window().meter.position = 7;
    hkSetProgressPos(0xFFFFFFFFu);
    EXPECT_EQ(window().meter.position, 100u);
    EXPECT_EQ(title, "Fennic - design.lof");
}

/* A tick count that moves one millisecond at every read, from near its wrap. */
uint32_t fakeTicks;
uint32_t fakeTickCount(void) { return fakeTicks++; }

TEST_F(HostHooks, TickDelaysLastAtLeastTwoMillisecondsForMicroseconds)
{
    struct Case {
        bool micro;     /* dcDelayUsTick, else dcDelayMsTick */
        uint32_t amount;
        uint32_t ticks; /* milliseconds the wait ran over */
    } cases[] = {{true, 150, 2}, {true, 0, 2}, {true, 1999, 2}, {true, 3500, 3}, {false, 4, 4}};
    dcTickCount = fakeTickCount;
    for (const Case &c : cases) {
        fakeTicks = 0xFFFFFFFEu;
        uint32_t start = fakeTicks;
        if (c.micro) dcDelayUsTick(c.amount);
        else dcDelayMsTick(c.amount);
        /* the first read is the start, the last the one that ended the wait */
        EXPECT_EQ((uint32_t)(fakeTicks - 1 - start), c.ticks) << c.micro << " " << c.amount;
    }
    dcTickCount = plTickCount;
}

TEST_F(HostHooks, WithoutACounterTheTickDelaysGoInAfterOneWarning)
{
    testClearMessages();
    dcRegisterEngineCallbacks(false);
    dcRegisterEngineCallbacks(false);
    ASSERT_EQ(testMessages().size(), 1u);
    EXPECT_EQ(testMessages()[0].text, "There is no High-Resolution counter on this system.\nThis will cause the programming time to be much slower.");
    EXPECT_EQ(hkHookTable.delayUs, dcDelayUsTick);
    EXPECT_EQ(hkHookTable.delayMs, dcDelayMsTick);
    dcRegisterEngineCallbacks(true);
    EXPECT_EQ(hkHookTable.delayUs, dcDelayUsPerf);
}

TEST_F(HostHooks, VerifierFatalWarningDroppedOnlyDuringBuildTechFile)
{
    std::vector<std::string> shown;
    dcHost.messageBox = [&](const char *t, utMessageType) { shown.push_back(t); };
    struct Case {
        uint8_t building;
        const char *text;
        utMessageType type;
        bool shown;
    } cases[] = {
        {0, "VR0001: The design has fatal errors.  The tools cannot run.", utMessageWarning, true},
        {1, "VR0001: The design has fatal errors.  The tools cannot run.", utMessageWarning, false},
        {1, "VR0001: The design has fatal errors.", utMessageWarning, true},
        {1, "DC0010:  other", utMessageWarning, true},
        {1, "VR0001: The design has fatal errors.  The tools cannot run.", utMessageError, true},
    };
    for (const Case &c : cases) {
        shown.clear();
        dcBuildingTechFile = c.building;
        dcFilterMessageBox(c.text, c.type);
        EXPECT_EQ(shown.size(), c.shown ? 1u : 0u) << c.text << " " << (int)c.building;
    }
    dcBuildingTechFile = 0;
}

} // namespace
