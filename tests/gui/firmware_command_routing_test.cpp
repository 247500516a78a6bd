/*
** firmware_command_routing_test.cpp -- the firmware commands through the
** frame's routing: enabled only while no design is open, ignored with one
** open, the downgrade's first question answered through the prompts, and
** a port that does not open warned through the message box with the port
** closed again.
*/
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "buildpaths.h"
#include "db/dbstart.h"
#include "dc/dcfirmware.h"
#include "dc/dchooks.h"
#include "df/dfcomm.h"
#include "df/dfrecords.h"
#include "df/dfreset.h"
#include "gui/qtapp.h"
#include "gui/qtfirmware.h"
#include "gui/qtroute.h"
#include "testsupport.h"

class FirmwareRouting : public ::testing::Test {
protected:
    std::vector<std::string> shown; /* every box and question, in order */

    void SetUp() override
    {
        testUseDataFolder(FENNIC_DATA_DIR);
        ASSERT_EQ(dbStart(), 0);
        dfReset();
        qtClearCommandHandlers();
        dcHost = {};
        dcHost.messageBox = [this](const char *text, utMessageType) { shown.push_back(text); };
        dcHost.yesNo = [this](const char *text) {
            shown.push_back(text);
            return false;
        };
        utSetMessageCallback(dcMessageBox);
        utSetMessageYesNoCallback(dcMessageYesNo);
        utIniSetString("Ports", "COM1", (testFolder() + "/no-such-line").c_str());
    }
    void TearDown() override
    {
        qtClearCommandHandlers();
        dcHost = {};
        testInstallCallbacks();
        dfFreeAllSessionRecords();
        dbStop();
    }
};

TEST_F(FirmwareRouting, EnabledOnlyWithoutADesign)
{
    CdcApp app;
    qtInstallFirmwareCommands(app);
    for (uint32_t open : {0u, 1u}) {
        app.State().designOpen = open;
        for (int id : {DC_ID_UPDATE_FIRMWARE, DC_ID_DOWNGRADE_FIRMWARE}) {
            qtCommandState state{!open, false};
            ASSERT_TRUE(qtRouteUpdate(id, state)) << id;
            EXPECT_EQ(state.enabled, open == 0) << id << " design open " << open;
            shown.clear();
            EXPECT_TRUE(qtRouteCommand(id)) << id;
            EXPECT_EQ(shown.empty(), open == 1) << id << " design open " << open;
        }
    }
    qtCommandState other{true, false};
    EXPECT_FALSE(qtRouteUpdate(DC_ID_UPDATE_FIRMWARE + 1, other));
}

TEST_F(FirmwareRouting, TheCommandsAskAndWarnThroughThePrompts)
{
    CdcApp app;
    qtInstallFirmwareCommands(app);
    /* the downgrade asks first and stops at No */
    ASSERT_TRUE(qtRouteCommand(DC_ID_DOWNGRADE_FIRMWARE));
    EXPECT_EQ(shown, std::vector<std::string>{"Are you sure you want to\ndowngrade to firmware rev 1.10?"});
    /* the update opens the port first: it does not open */
    shown.clear();
    ASSERT_TRUE(qtRouteCommand(DC_ID_UPDATE_FIRMWARE));
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), "DC0003:  Unable to intialize COM Port");
    EXPECT_FALSE(dfComPortOpen());
    EXPECT_EQ(app.State().progressWindow, nullptr);
}
