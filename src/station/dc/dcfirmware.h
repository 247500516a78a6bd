/*
** dcfirmware.h -- the firmware commands of the Debug menu without their
** windows: Update Firmware rewrites every programmer on the port with the
** main firmware file; Downgrade Firmware takes them back to revision 1.10,
** the serial-port interrupt part first on boot blocks from 2.43, and
** stamps that revision into their EEPROM.
**
** Each command opens the port and counts the programmers itself
** (dcFindProgrammers) and closes it again (dcEndFirmwareSession): every
** path out of dcLoadFirmware and dcAssignFirmwareRev ends the session, and
** dcFindProgrammers ends it when it finds nothing.  Progress goes to the
** progress window through the host hooks, questions and warnings through
** the utility layer's callbacks.  After each write the programmers get a
** fixed settling time of 50 ms waits; an operator's Cancel during it is
** not honoured.  Both commands are meant for while no design is open.
*/
#ifndef DC_DCFIRMWARE_H
#define DC_DCFIRMWARE_H

#include <cstdint>
#include <string>

#include "dc/dcids.h"


/*
** Revisions: major in bits 8-15, minor in bits 0-7, shown "%d.%d".  The
** downgrade goes to DC_FW_DOWNGRADE_REV and rewrites the interrupt part
** first on boot blocks from DC_FW_ISR_BOOT_REV.
*/
#define DC_FW_DOWNGRADE_REV 266u /* 1.10 */
#define DC_FW_ISR_BOOT_REV 555u  /* 2.43 */

/* The settling after a write: waits of DC_FW_SETTLE_MS on a meter of DC_FW_SETTLE_RANGE. */
#define DC_FW_SETTLE_MS 50u       /* one wait */
#define DC_FW_SETTLE_RANGE 200u   /* meter range while settling */
#define DC_FW_LOAD_WAITS 200u     /* after a firmware write: 10 s */
#define DC_FW_ASSIGN_WAITS 100u   /* after the revision stamp: 5 s, the meter stops at half */

/* The downgrade file: section, key and default name, in the "Hex Files" folder. */
#define DC_FW_PATHS_SECTION "Paths"
#define DC_FW_DOWNGRADE_KEY "Downgrade Hex File"
#define DC_FW_DOWNGRADE_DEFAULT "eedwngrd.hex"

/* Texts. */
#define DC_FW_NOT_FOUND                                                                                  \
    "Programmer not found.\n\nMake sure that:\n1) Your programmer is turned on.\n2) You have the correct " \
    "comport settings.\n3) Your serial cable is connected properly."

/*
** The session.  dcFindProgrammers: a fresh engine session on the port with
** the progress hooks as its callbacks, and the programmers counted; with
** confirm the operator is asked whether the count is right, and a No
** counts once more, one by one.  The count; 0 means the session has
** already been ended (port not opened, or nobody found).
** dcEndFirmwareSession: the engine session closed, its callbacks cleared,
** the progress window done and closed; true.
*/
uint16_t dcFindProgrammers(bool confirm);
bool dcEndFirmwareSession(void);

/* The revision of a firmware file's first revision line; -1 (DC0004 warned) when it cannot be opened. */
int32_t dcReadHexVersion(const char *path);

/*
** The writes; each ends the session and gives success.  dcLoadFirmware:
** the interrupt part of the file (isr), or the file through the engine's
** firmware write with the update flag, then 200 settling waits (DC0005 on
** failure).  dcAssignFirmwareRev: the revision stamped into every
** programmer, then 100 settling waits (DC0006 on failure).
*/
bool dcLoadFirmware(const char *path, const char *text, uint8_t updateFlag, bool isr);
bool dcAssignFirmwareRev(uint16_t revision);

/* The downgrade file: the "Hex Files" folder and "Paths"/"Downgrade Hex File". */
std::string dcDowngradeHexPath(void);

/*
** The commands.  A different number of programmers after a rewrite of the
** downgrade (DC0007, DC0008) or a failed revision stamp (DC0009) ends the
** program through utExit, since the programmers may be left with mixed
** firmware; the session is ended first, so an exit that only ends the
** command leaves the port closed.
*/
void dcOnUpdateFirmware(void);
void dcOnDowngradeFirmware(void);

#endif /* DC_DCFIRMWARE_H */
