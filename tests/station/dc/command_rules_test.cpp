/*
** command_rules_test.cpp -- which device commands are enabled, the tool-bar
** buttons that follow them, the recalibration rule and the start of an
** operation.
*/
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "dc/dcapp.h"
#include "dc/dccommands.h"
#include "db/dbmain.h"
#include "db/dbregister.h"
#include "lf/lfrecords.h"
#include "sessionfixture.h"

// Checks which commands a dcCommandState allows and what running one does, without a real tool bar
// or window. The fixture points the state at the test session and its screen and records each
// button change in a map that the tests read back. A test builds a gang and, where the device
// matters, a part, and then calls EnableControls, whose group flags are what dcCommandEnabled and
// UpdateToolBars go by. The last tests cover the recalibration time and the commands that are
// accepted although no operation runs.
class CommandRules : public SessionTest {
protected:
    dcCommandState state;
    std::map<std::pair<uint32_t, uint32_t>, bool> buttons; /* (tool bar, id) -> enabled */
    bool debugBar = true;

    void SetUp() override
    {
        SessionTest::SetUp();
        state.session = session;
        state.screen = &view.screen;
        // Returning false stands for a tool bar that does not exist, and nothing is recorded then.
        // debugBar is read at each call, so a test can take the bar away after SetUp.
        state.enableButton = [this](uint32_t bar, uint32_t id, bool on) {
            if (bar == DC_TOOLBAR_DEBUG && !debugBar) return false;
            buttons[{bar, id}] = on;
            return true;
        };
        state.statusText = [](const char *) {};
    }
    /* A chip part of the family and part type, no LOF input. */
    void ChipPart(uint32_t family, uint32_t partType)
    {
        dbPart = dbcPart();
        dbsPartFamilyType(dbPart, family);
        dbsPartType(dbPart, partType);
        // This flag tells the two helpers apart: with 0 the family and part type are those of
        // dbPart, with 1 in LofPart they are those of the LOF header.
        dfInfo_LofFile[dfCurrentInfo()] = 0;
    }
    void LofPart(uint32_t family, uint32_t partType, uint32_t lofRev)
    {
        // The old LOF records go first, so the header made next is the one that describes the
        // part. dbPart is left as it was.
        lfReset();
        uint32_t h = lfNewHeader();
        lfHeader_FamilyBaseType[h] = family;
        lfHeader_PartBaseType[h] = partType;
        lfHeader_QR_LofRev[h] = lofRev;
        dfInfo_LofFile[dfCurrentInfo()] = 1;
    }
};

TEST_F(CommandRules, EnableControlsByPartProgrammersAndFailures)
{
    // Neighbouring rows mostly differ in one input, so a failure points at its rule. For family 7
    // the sequencer's 0x40 turns the device and Icc groups off and Skip To on, but has no effect
    // with a LOF file. The programmer's 0x80 turns the device and Icc groups off with two
    // programmers and not with one.
    struct Case {
        const char *what;
        bool lof;
        uint32_t family, partType, lofRev;
        int programmers, sockets;
        int32_t seqDebug, progDebug;
        bool failureSeen;
        /* expected groups: device, icc, jtag icc, verify, skip to, log vpp */
        bool device, icc, jtag, verify, skip, logVpp;
    } cases[] = {
        {"family 7 with the sequencer's 0x40", false, 7, 10, 0, 2, 1, 0x40, 0, false, 0, 0, 1, 0, 1, 0},
        {"family 7 without it", false, 7, 10, 0, 2, 1, 0, 0, false, 1, 1, 1, 0, 0, 0},
        {"family 7 from a LOF file", true, 7, 10, 1010, 2, 1, 0x40, 0, false, 1, 1, 1, 0, 0, 0},
        {"one programmer, one socket", false, 3, 10, 0, 1, 1, 0, 0, false, 1, 1, 1, 1, 1, 1},
        {"Log Vpp with two programmers", false, 3, 10, 0, 2, 1, 0, 0, false, 1, 1, 1, 1, 1, 0},
        {"Log Vpp with four sockets", false, 3, 10, 0, 1, 4, 0, 0, false, 1, 1, 1, 1, 1, 0},
        {"after a failed System Test", false, 3, 10, 0, 1, 1, 0, 0, true, 0, 0, 0, 0, 0, 0},
        {"LOF revision 1009", true, 3, 10, 1009, 1, 1, 0, 0, false, 1, 1, 0, 0, 1, 1},
        {"LOF revision 1010", true, 3, 10, 1010, 1, 1, 0, 0, false, 1, 1, 1, 0, 1, 1},
        {"part type 5: no JTAG Icc", false, 3, 5, 0, 1, 1, 0, 0, false, 1, 1, 0, 1, 1, 1},
        {"part type 24: no normal Icc", false, 3, 24, 0, 1, 1, 0, 0, false, 1, 0, 1, 1, 1, 1},
        {"programmer's 0x80 with two programmers", false, 3, 10, 0, 2, 1, 0, 0x80, false, 0, 0, 1, 1, 1, 0},
        {"programmer's 0x80 with one", false, 3, 10, 0, 1, 1, 0, 0x80, false, 1, 1, 1, 1, 1, 1},
        {"no part known", false, 0, 0, 0, 1, 1, 0, 0, false, 0, 0, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each row starts from a reset and its own gang, and the part comes after both because the
        // helpers write into the current info.
        dfReset();
        MakeGang(c.programmers, c.sockets);
        if (c.lof) LofPart(c.family, c.partType, c.lofRev);
        else ChipPart(c.family, c.partType);
        // Both debug values are set even where they are 0, so the second row cannot inherit the
        // first one's 0x40.
        dbSetOptIntVal(dbqToolOfType(DB_TOOL_SEQUENCER), "Debug", c.seqDebug);
        SetDebug(c.progDebug);
        session->m_bFailureSeen = c.failureSeen;
        EnableControls(state, true);
        const bool *f = state.flags;
        EXPECT_EQ(f[DC_GROUP_DEVICE], c.device);
        EXPECT_EQ(f[DC_GROUP_ICC], c.icc);
        EXPECT_EQ(f[DC_GROUP_JTAG_ICC], c.jtag);
        EXPECT_EQ(f[DC_GROUP_VERIFY], c.verify);
        EXPECT_EQ(f[DC_GROUP_SKIP_TO], c.skip);
        EXPECT_EQ(f[DC_GROUP_LOG_VPP], c.logVpp);
        // These three hold in every row, even with no part known or after a failed System Test.
        EXPECT_TRUE(f[DC_GROUP_GENERAL]);
        EXPECT_TRUE(f[DC_GROUP_CONNECT]);
        EXPECT_FALSE(f[DC_GROUP_STOP]);
    }
    /* locked: only Stop */
    EnableControls(state, false);
    for (int g = 0; g < DC_GROUP_COUNT; g++) EXPECT_EQ(state.flags[g], g == DC_GROUP_STOP) << g;
}

TEST_F(CommandRules, MenusAndToolBarsFollowTheGroups)
{
    MakeGang(1, 1);
    ChipPart(3, 10);
    EnableControls(state, true);
    // The flag is forced off by hand while the connect group stays on, which separates the
    // commands that need a device from those content with either group.
    state.flags[DC_GROUP_DEVICE] = false;
    EXPECT_FALSE(dcCommandEnabled(state, DC_ID_PROGRAM, false));
    EXPECT_TRUE(dcCommandEnabled(state, DC_ID_OPEN, false)) << "connect or device";
    EXPECT_TRUE(dcCommandEnabled(state, DC_ID_SAVE_AS_LOF, false));
    EXPECT_FALSE(dcCommandEnabled(state, DC_ID_SAVE_AS_LOF, true)) << "a LOF design cannot be saved as LOF";
    EXPECT_FALSE(dcCommandEnabled(state, DC_ID_ASSIGN_HWID, false));
    EXPECT_FALSE(dcCommandEnabled(state, DC_ID_STOP, false));
    // The buttons follow the flags as they stand, so the forced one shows up in them; nothing here
    // works the groups out anew.
    UpdateToolBars(state, true);
    EXPECT_EQ(session->m_bIdle, 1u);
    // The extra parentheses keep the comma inside the braces from splitting the macro's argument.
    EXPECT_FALSE((buttons[{DC_TOOLBAR_MAIN, DC_ID_PROGRAM}]));
    EXPECT_TRUE((buttons[{DC_TOOLBAR_MAIN, DC_ID_SAVE_AS_LOF}])) << "the main bar's follows the connect group";
    // count is asked because operator[] would add a false entry, and a button never set would look
    // like a disabled one.
    EXPECT_EQ(buttons.count({DC_TOOLBAR_MAIN, DC_ID_COMM_PORT}), 0u) << "the application's button, as its menu item";
    EXPECT_TRUE((buttons[{DC_TOOLBAR_DEBUG, DC_ID_CONNECT}])) << "the debug bar's follows the general group";
    EXPECT_FALSE((buttons[{DC_TOOLBAR_DEBUG, DC_ID_ASSIGN_HWID}]));
    /* a missing debug bar is fine, a missing main bar ends the program */
    debugBar = false;
    UpdateToolBars(state, true);
    // An empty callback stands for the missing main bar.
    state.enableButton = nullptr;
    // The program's exit arrives as a TestExit exception, so the test goes on and can read its
    // text.
    try {
        UpdateToolBars(state, true);
        FAIL() << "no exit";
    } catch (const TestExit &e) {
        EXPECT_EQ(e.text, "DCxxxx:  pToolbar not found");
    }
}

TEST_F(CommandRules, RecalibrationOnTheFirstOperationAndAfterSixHours)
{
    const int64_t t = 1000000;
    // The limit is inclusive and counts forward only: 21540 seconds after the last calibration is
    // too early, 21600 is due, and a clock set back by 25200 seconds is not due although the
    // distance is more than six hours.
    struct Case {
        const char *what;
        int64_t lastCalibration; /* -1: none since the view was made */
        int64_t now;
        bool due;
    } cases[] = {
        {"first operation", -1, t, true},
        {"five hours 59 minutes", t, t + 6 * 3600 - 60, false},
        {"six hours", t, t + 6 * 3600, true},
        {"the clock went back", t, t - 7 * 3600, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        state.m_tLastCalibration = c.lastCalibration;
        EXPECT_EQ(dcRecalibrationDue(state, c.now), c.due);
        // The start time is taken in every row, whether or not a recalibration is due.
        EXPECT_EQ(state.m_tStart, c.now);
    }
}

TEST_F(CommandRules, ChangedPortBlocksTheCommandAndReconnects)
{
    MakeGang(1, 1);
    int reconnects = 0;
    state.reconnect = [&] { reconnects++; };
    dcApp().portChanged = 1;
    session->m_nWorkType = DC_WORK_PROGRAM;
    // Text put on the screen beforehand shows whether the operation ran, as it must still be there
    // unchanged afterwards.
    view.screen.lines = {"kept"};
    // True means the command was recognised, not that its operation ran.
    EXPECT_TRUE(dcRunCommand(state, DC_ID_PROGRAM));
    EXPECT_EQ(reconnects, 1);
    // The mark is cleared along with the reconnect, so one change of port is not handled twice.
    EXPECT_EQ(dcApp().portChanged, 0u);
    EXPECT_EQ(testLastMessage(), "Comport setting has changed.\nProgrammer will restart this window.");
    EXPECT_EQ(view.text(), "kept") << "the operation did not run";
}

TEST_F(CommandRules, FailedOpenAsksToRetryAfterTheCommand)
{
    MakeGang(1, 1);
    ChipPart(3, 10);
    int retries = 0;
    state.askRetry = [&] { retries++; };
    session->m_bOpenFailed = 1;
    EXPECT_TRUE(dcRunCommand(state, DC_ID_TEST));
    // The work type is set even though the failed open keeps the test from running.
    EXPECT_EQ(session->m_nWorkType, DC_WORK_TEST);
    EXPECT_EQ(retries, 1);
    EXPECT_TRUE(state.flags[DC_GROUP_GENERAL]) << "unlocked again";
    EXPECT_EQ(view.text(), "") << "nothing ran";
    // Stop only raises the session's flag here; no operation is under way to end.
    EXPECT_TRUE(dcRunCommand(state, DC_ID_STOP));
    EXPECT_EQ(session->m_bStop, 1u);
    // An unknown id is the one case here that gives false, so a caller can tell it from a command
    // that was handled but blocked.
    EXPECT_FALSE(dcRunCommand(state, 12345));
}
