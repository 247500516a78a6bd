/*
** dccommands.h -- the programming view's device commands without widgets:
** the command table (ids, operation codes, status texts), the command
** groups that enable them, the tool-bar buttons each group drives, and the
** start of an operation (port-changed test, recalibration rule, the run,
** the screen-log save and the retry question).
**
** The widget view keeps one dcCommandState and calls these from its
** handlers; the framework's update handlers ask dcCommandEnabled.
*/
#ifndef DC_DCCOMMANDS_H
#define DC_DCCOMMANDS_H

#include <cstdint>
#include <ctime>
#include <functional>

#include "dc/dcids.h"
#include "dc/dcscreenlog.h"
#include "dc/dcsession.h"


/* Command groups: every command of a group is enabled or disabled together. */
enum dcCommandGroup {
    DC_GROUP_CONNECT,  /* Open, Close, Connect, Disconnect */
    DC_GROUP_GENERAL,  /* System Test, Save Log File, Misc Check, Tuning, the dumps */
    DC_GROUP_DEVICE,   /* the device operations */
    DC_GROUP_ICC,      /* Normal Icc Test */
    DC_GROUP_JTAG_ICC, /* JTAG Icc Test */
    DC_GROUP_VERIFY,   /* Verify and Fast Verify */
    DC_GROUP_SKIP_TO,  /* the skip-to commands */
    DC_GROUP_LOG_VPP,  /* the Log Vpp commands */
    DC_GROUP_STOP,     /* Stop */
    DC_GROUP_NEVER,    /* always disabled */
    DC_GROUP_COUNT
};

/* One device command: id, operation code (-1: none), status text, group. */
struct dcCommandRow {
    uint32_t id;           /* command id */
    int32_t workType;      /* dcWorkType it runs; -1 not an operation */
    const char *status;    /* status-bar text when it starts; null none */
    dcCommandGroup group;  /* the group that enables it in the menus */
};
extern const dcCommandRow dcCommandTable[];
extern const size_t dcCommandCount;
/* The row of an id; null when the view has no such command. */
const dcCommandRow *dcFindCommand(uint32_t id);

/* A tool-bar button and the group it follows. */
struct dcToolButton {
    uint32_t id;          /* command id */
    dcCommandGroup group; /* the group it follows */
};
extern const dcToolButton dcMainToolButtons[];
extern const size_t dcMainToolButtonCount;
extern const dcToolButton dcDebugToolButtons[];
extern const size_t dcDebugToolButtonCount;

/*
** The view's command state.  flags: the groups' enables; m_tStart and
** m_tLastCalibration in whole seconds (-1: no calibration since the view
** was made).  Hooks: enableButton (tool bar, id, enabled) returns false
** when the tool bar is missing; reconnect runs the application's
** reconnection; askRetry its "Retry initialization?"; abandonOpen closes
** a design whose session could not open for its own data (its
** architecture), with no programmer prompt; statusText the status bar.
*/
struct dcCommandState {
    bool flags[DC_GROUP_COUNT] = {};  /* enable of each group */
    int64_t m_tStart = 0;             /* start of the last operation */
    int64_t m_tLastCalibration = -1;  /* end of the last calibration; -1 none */
    int64_t m_tSinceCalibration = 0;  /* seconds between them at the last start */
    CdcSession *session = nullptr;    /* the session controller */
    dcScreenLog *screen = nullptr;    /* the screen log the operations write */
    std::function<bool(uint32_t toolbar, uint32_t id, bool enabled)> enableButton;
    std::function<void(void)> reconnect;
    std::function<void(void)> askRetry;
    std::function<void(void)> abandonOpen;
    std::function<void(const char *text)> statusText;
};

/*
** Rules.
**   EnableControls: every group takes enable (Stop its negation), then the
**     part, programmer and failure rules switch groups off.
**   UpdateToolBars: m_bIdle = enable, m_bStop cleared, the buttons follow
**     their groups; a missing main tool bar ends the program.
**   dcCommandEnabled: the update handler's answer for an id (isLof: the
**     document is a LOF file).
**   dcRecalibrationDue: the recalibration rule at a start at now.
*/
void EnableControls(dcCommandState &state, bool enable);
void UpdateToolBars(dcCommandState &state, bool enable);
bool dcCommandEnabled(const dcCommandState &state, uint32_t id, bool isLof);
bool dcRecalibrationDue(dcCommandState &state, int64_t now);

/*
** Starting.  StartOperation runs the session's m_nWorkType;
** OnReadSiliconSignature the signature read; dcRunCommand the handler of an
** id (operation codes set m_nWorkType and start, Read Silicon Sig, Stop,
** Save Log File); false when the id is no device command.
*/
void StartOperation(dcCommandState &state);
/*
** A command or view message that an error or an exit unwound: what its
** end would have done.  The controls are unlocked (Stop off, the connect
** group on, so that the design can be closed or another opened), the
** session idle, the status bar blank.
*/
void dcEndUnwoundCommand(dcCommandState &state);
void OnReadSiliconSignature(dcCommandState &state);
bool dcRunCommand(dcCommandState &state, uint32_t id);

#endif /* DC_DCCOMMANDS_H */
