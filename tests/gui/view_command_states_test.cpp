/*
** view_command_states_test.cpp -- the programming view's device commands
** in the window: the menus' items and both tool bars follow the command
** groups the view's EnableControls sets, Save as LOF is off for a LOF
** design, the start view leaves no device command usable, and a command
** runs only while enabled, inside the protected-command adapter.
*/
#include "gui/qtframe.h"

#include <gtest/gtest.h>

#include <QApplication>

#include "db/dbmain.h"
#include "db/dbregister.h"
#include "dc/dcapp.h"
#include "dc/dccommands.h"
#include "dc/sessionfixture.h"
#include "gui/qtroute.h"
#include "gui/qtviewcmds.h"

namespace {

class ViewCommands : public SessionTest {
protected:
    dcCommandState commands;
    bool lof = false;
    bool startView = false;
    CdcFrame *frame = nullptr;

    void SetUp() override
    {
        SessionTest::SetUp();
        static int argc = 1;
        static char name[] = "gui_tests";
        static char *argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
        /* the advanced debug installation: every item and both tool bars */
        utIniSetBool("programmer", "AdvancedInstall", true);
        utIniSetInt("programmer", "Debug", 1);
        frame = new CdcFrame;
        commands.session = session;
        commands.screen = &view.screen;
        qtBindToolBars(commands, frame);
        qtViewTarget target;
        target.commands = [this]() { return startView ? nullptr : &commands; };
        target.isLof = [this] { return lof; };
        qtInstallViewCommandsFor(target, frame);
    }
    void TearDown() override
    {
        qtClearCommandHandlers();
        delete frame;
        SessionTest::TearDown();
    }
    /* A chip design's part of family 3 on one programmer with one socket: every group can be on. */
    void KnownPart(void)
    {
        dbPart = dbcPart();
        dbsPartFamilyType(dbPart, 3);
        dbsPartType(dbPart, 10);
        dfInfo_LofFile[dfCurrentInfo()] = 0;
        MakeGang(1, 1);
    }
    bool menuOn(int id) { return frame->menuAction(id)->isEnabled(); }
    bool buttonOn(int bar, int id)
    {
        QToolBar *b = bar == DC_TOOLBAR_MAIN ? frame->mainToolBar() : frame->debugToolBar();
        for (QAction *a : b->actions())
            if (a->data().toInt() == id) return a->isEnabled();
        ADD_FAILURE() << "no button " << id << " on bar " << bar;
        return false;
    }
};

TEST_F(ViewCommands, MenusAndToolBarsFollowTheCommandGroups)
{
    KnownPart();
    struct Case {
        const char *what;
        bool enable;      /* EnableControls' argument */
        bool failureSeen; /* a failed System Test before */
        /* expected: Program, Stop, Save Log, the Open button, Connect, Log Vpp, Verify */
        bool program, stop, saveLog, open, connect, logVpp, verify;
    } cases[] = {
        {"idle", true, false, 1, 0, 1, 1, 1, 1, 1},
        {"an operation runs", false, false, 0, 1, 0, 0, 0, 0, 0},
        {"idle after a failed System Test", true, true, 0, 0, 1, 1, 1, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        session->m_bFailureSeen = c.failureSeen;
        EnableControls(commands, c.enable);
        frame->UpdateCommandStates();
        EXPECT_EQ(menuOn(DC_ID_PROGRAM), c.program);
        EXPECT_EQ(menuOn(DC_ID_TEST), c.program);
        EXPECT_EQ(menuOn(DC_ID_PROGRAM_FROM), c.program);
        EXPECT_EQ(menuOn(DC_ID_STOP), c.stop);
        EXPECT_EQ(menuOn(DC_ID_SAVE_LOG), c.saveLog);
        EXPECT_EQ(menuOn(DC_ID_SYSTEM_TEST), c.saveLog);
        /* the menu's Open and Close follow the connect or the device group */
        EXPECT_EQ(menuOn(DC_ID_OPEN), c.open);
        EXPECT_EQ(menuOn(DC_ID_CLOSE), c.open);
        EXPECT_EQ(menuOn(DC_ID_CONNECT), c.connect);
        EXPECT_EQ(menuOn(DC_ID_LOG_VPP), c.logVpp);
        EXPECT_EQ(menuOn(DC_ID_VERIFY), c.verify);
        EXPECT_FALSE(menuOn(DC_ID_ASSIGN_HWID));
        /* the buttons answer the same on the idle pass as when the bars are set directly */
        for (bool direct : {false, true}) {
            SCOPED_TRACE(direct ? "tool bars set directly" : "idle pass");
            if (direct) UpdateToolBars(commands, c.enable);
            EXPECT_EQ(buttonOn(DC_TOOLBAR_MAIN, DC_ID_PROGRAM), c.program);
            EXPECT_EQ(buttonOn(DC_TOOLBAR_MAIN, DC_ID_STOP), c.stop);
            EXPECT_EQ(buttonOn(DC_TOOLBAR_MAIN, DC_ID_SAVE_LOG), c.saveLog);
            EXPECT_EQ(buttonOn(DC_TOOLBAR_MAIN, DC_ID_OPEN), c.open);
            EXPECT_EQ(buttonOn(DC_TOOLBAR_MAIN, DC_ID_CLOSE), c.open);
            /* Save as LOF follows the connect group on the main bar, Disconnect the general one on the debug bar */
            EXPECT_EQ(buttonOn(DC_TOOLBAR_MAIN, DC_ID_SAVE_AS_LOF), c.connect);
            EXPECT_EQ(buttonOn(DC_TOOLBAR_DEBUG, DC_ID_DISCONNECT), c.saveLog);
            EXPECT_EQ(buttonOn(DC_TOOLBAR_DEBUG, DC_ID_UPDATE_INI), c.saveLog);
            EXPECT_EQ(buttonOn(DC_TOOLBAR_DEBUG, DC_ID_LOG_VPP), c.logVpp);
            EXPECT_EQ(buttonOn(DC_TOOLBAR_DEBUG, DC_ID_VERIFY), c.verify);
            /* Communication Port is no view command: its button is as its menu item, whatever runs */
            EXPECT_EQ(buttonOn(DC_TOOLBAR_MAIN, DC_ID_COMM_PORT), menuOn(DC_ID_COMM_PORT));
            EXPECT_FALSE(buttonOn(DC_TOOLBAR_DEBUG, DC_ID_ASSIGN_HWID));
            EXPECT_FALSE(buttonOn(DC_TOOLBAR_DEBUG, DC_ID_BUILD_TECH));
        }
    }
}

TEST_F(ViewCommands, SaveAsLofIsOffForALofDesign)
{
    KnownPart();
    EnableControls(commands, true);
    for (bool isLof : {false, true}) {
        lof = isLof;
        frame->UpdateCommandStates();
        EXPECT_EQ(menuOn(DC_ID_SAVE_AS_LOF), !isLof) << (isLof ? "LOF design" : "chip design");
    }
}

TEST_F(ViewCommands, TheStartViewLeavesNoDeviceCommandAndTheApplicationsItemsAlone)
{
    KnownPart();
    EnableControls(commands, true);
    startView = true;
    frame->menuAction(DC_ID_OPEN)->setEnabled(true);
    frame->menuAction(DC_ID_CONNECT)->setEnabled(false);
    frame->UpdateCommandStates();
    for (int id : {DC_ID_PROGRAM, DC_ID_TEST, DC_ID_READ_SILSIG, DC_ID_STOP, DC_ID_SAVE_LOG, DC_ID_ICC, DC_ID_SKIP_OPEN})
        EXPECT_FALSE(menuOn(id)) << id;
    EXPECT_FALSE(buttonOn(DC_TOOLBAR_MAIN, DC_ID_PROGRAM));
    /* Open and Connect stay as the application's handlers set them */
    EXPECT_TRUE(menuOn(DC_ID_OPEN));
    EXPECT_FALSE(menuOn(DC_ID_CONNECT));
    /* a device command there is disabled: taken and dropped */
    EXPECT_TRUE(qtRouteCommand(DC_ID_STOP));
    EXPECT_FALSE(session->m_bStop);
}

TEST_F(ViewCommands, ACommandRunsOnlyWhileItsItemIsEnabled)
{
    KnownPart();
    session->m_nWorkType = DC_WORK_TEST;
    /* an operation runs: Program is dropped, Stop is taken */
    EnableControls(commands, false);
    EXPECT_TRUE(qtRouteCommand(DC_ID_PROGRAM));
    EXPECT_EQ(session->m_nWorkType, DC_WORK_TEST);
    EXPECT_TRUE(qtRouteCommand(DC_ID_STOP));
    EXPECT_TRUE(session->m_bStop);
    /* idle: Stop is disabled and does nothing */
    EnableControls(commands, true);
    session->m_bStop = 0;
    EXPECT_TRUE(qtRouteCommand(DC_ID_STOP));
    EXPECT_FALSE(session->m_bStop);
    /* the application's commands are not the view's */
    EXPECT_FALSE(qtRouteCommand(DC_ID_CONNECT));
    EXPECT_FALSE(qtRouteCommand(DC_ID_OPEN));
}

TEST_F(ViewCommands, AnOperationAnErrorEndsLeavesTheWindowUsable)
{
    KnownPart();
    EnableControls(commands, true);
    /* every exchange with the programmers fails */
    dcSetEngineCommand([](uint32_t, uintptr_t, uint8_t, uint8_t) -> uint16_t { utError("DF0400: Could not open COM1"); });
    EXPECT_TRUE(qtRouteCommand(DC_ID_PROGRAM));
    dcSetEngineCommand(nullptr);
    EXPECT_EQ(session->m_nWorkType, DC_WORK_PROGRAM);
    /* not locked: Stop off, the design can be closed and the operation tried again */
    EXPECT_FALSE(commands.flags[DC_GROUP_STOP]);
    EXPECT_TRUE(commands.flags[DC_GROUP_CONNECT]);
    EXPECT_TRUE(commands.flags[DC_GROUP_DEVICE]);
    EXPECT_TRUE(session->m_bIdle);
    frame->UpdateCommandStates();
    EXPECT_TRUE(menuOn(DC_ID_CLOSE));
    EXPECT_TRUE(buttonOn(DC_TOOLBAR_MAIN, DC_ID_PROGRAM));
}

TEST_F(ViewCommands, AMissingMainToolBarEndsTheCommandNotTheProgram)
{
    KnownPart();
    EnableControls(commands, true);
    session->m_nWorkType = DC_WORK_TEST;
    delete frame->findChild<QToolBar *>("bar119");
    testClearMessages();
    EXPECT_TRUE(qtRouteCommand(DC_ID_PROGRAM));
    EXPECT_EQ(testLastMessage(), "DCxxxx:  pToolbar not found");
    /* the command was chosen and the operation never started; the window is unlocked again */
    EXPECT_EQ(session->m_nWorkType, DC_WORK_PROGRAM);
    EXPECT_FALSE(commands.flags[DC_GROUP_STOP]);
    EXPECT_TRUE(commands.flags[DC_GROUP_CONNECT]);
    EXPECT_EQ(view.text(), "");
}

} // namespace
