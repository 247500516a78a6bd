/*
** qtfirmware.h -- the firmware commands of the Debug menu in the Qt
** application: Update Firmware and Downgrade Firmware (dc/dcfirmware.h),
** each run through the protected-command adapter and enabled only while
** no design is open.
*/
#ifndef APP_GUI_QTFIRMWARE_H
#define APP_GUI_QTFIRMWARE_H

class CdcApp;

/* Adds the group's command and update handlers; called once at start-up, after the frame is made. */
void qtInstallFirmwareCommands(CdcApp &app);

#endif /* APP_GUI_QTFIRMWARE_H */
