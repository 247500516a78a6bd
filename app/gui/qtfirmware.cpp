/*
** qtfirmware.cpp -- the firmware commands' handlers (qtfirmware.h).
*/
#include "gui/qtfirmware.h"

#include "dc/dcfirmware.h"
#include "dialogs/qtcommand.h"
#include "gui/qtapp.h"
#include "gui/qtroute.h"

void qtInstallFirmwareCommands(CdcApp &app)
{
    qtAddCommandHandler([&app](int id) {
        if (id != DC_ID_UPDATE_FIRMWARE && id != DC_ID_DOWNGRADE_FIRMWARE) return false;
        /* the menu item may still be live when a design has just been opened */
        if (app.State().designOpen) return true;
        bool done = id == DC_ID_UPDATE_FIRMWARE ? qtRunCommand("OnUpdateFirmware", dcOnUpdateFirmware)
                                                : qtRunCommand("OnDowngradeFirmware", dcOnDowngradeFirmware);
        /* an error or an exit below the command may have left the port open */
        if (!done) qtRunCommand("EndFirmwareSession", [] { dcEndFirmwareSession(); });
        return true;
    });
    qtAddUpdateHandler([&app](int id, qtCommandState &state) {
        if (id != DC_ID_UPDATE_FIRMWARE && id != DC_ID_DOWNGRADE_FIRMWARE) return false;
        state.enabled = app.State().designOpen == 0;
        return true;
    });
}
