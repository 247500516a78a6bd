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

#include "dc/dcscreenlog.h"
#include "dc/dcsession.h"

/* Command ids of the menus and tool bars. */
#define DC_ID_OPEN 57601
#define DC_ID_SAVE_LOG 57603
#define DC_ID_SAVE_AS_LOF 32773
#define DC_ID_CLOSE 32774
#define DC_ID_PROGRAM 32775
#define DC_ID_TEST 32776
#define DC_ID_SYSTEM_TEST 32777
#define DC_ID_READ_SILSIG 32778
#define DC_ID_STOP 32779
#define DC_ID_ASSIGN_HWID_MENU 32783 /* always disabled on the debug tool bar */
#define DC_ID_COMM_PORT 32784        /* Communication Port: always disabled on the main tool bar */
#define DC_ID_CONNECT 32787
#define DC_ID_DISCONNECT 32788
#define DC_ID_ICC 32789
#define DC_ID_JTAG_ICC 32790
#define DC_ID_VERIFY 32791
#define DC_ID_FAST_VERIFY 32792
#define DC_ID_DUMP_LINKS 32793
#define DC_ID_DUMP_JTAG 32794
#define DC_ID_LOG_VPP 32795
#define DC_ID_LOG_VPP_FROM 32796
#define DC_ID_LOG_VPP_SINGLE 32797
#define DC_ID_PROGRAM_FROM 32798
#define DC_ID_PROGRAM_SINGLE 32799
#define DC_ID_SKIP_OPEN 32800
#define DC_ID_SKIP_OPEN_SINGLE 32801
#define DC_ID_SKIP_PROGRAM 32802
#define DC_ID_SKIP_OPEN_FROM 32803
#define DC_ID_SKIP_PROGRAM_FROM 32804
#define DC_ID_PULSES 32805
#define DC_ID_ATVG 32806
#define DC_ID_ASSIGN_HWID 32807
#define DC_ID_DEBUG_8 32808
#define DC_ID_UPDATE_INI 32809
#define DC_ID_DEBUG_11 32811
#define DC_ID_LINK_PULSE_PAUSE 32813
#define DC_ID_LINK_PULSE 32814
#define DC_ID_MISC 32815
#define DC_ID_TUNING 32819

#define DC_TOOLBAR_MAIN 119  /* child id of the main tool bar */
#define DC_TOOLBAR_DEBUG 123 /* child id of the debug tool bar */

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
** reconnection; askRetry its "Retry initialization?"; statusText the
** status bar.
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
void OnReadSiliconSignature(dcCommandState &state);
bool dcRunCommand(dcCommandState &state, uint32_t id);

#endif /* DC_DCCOMMANDS_H */
