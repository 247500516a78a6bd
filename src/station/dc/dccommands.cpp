/*
** dccommands.cpp -- the device commands' table, the enable rules, the
** tool-bar buttons and the start of an operation.
*/
#include "dc/dccommands.h"

#include "db/dboptions.h"
#include "db/dbtables.h"
#include "dc/dcapp.h"
#include "dc/dcsystem.h"
#include "dd/ddrutil.h"
#include "df/dfquery.h"
#include "df/dfrecords.h"
#include "hooks/hooks.h"
#include "lf/lfrecords.h"

#define DC_SEQ_DEBUG_SKIP 0x40   /* sequencer "Debug" bit: family 7 runs the skip-to commands */
#define DC_PROG_DEBUG_SINGLE 0x80 /* programmer "Debug" bit: device commands only with one programmer */
#define DC_RECALIBRATE_HOURS 6    /* hours after which an operation recalibrates */

// A work type of -1 marks a command that does not go through StartOperation; dcRunCommand handles
// some of these by id and leaves the others to its caller. Rows are found by id, so their order
// carries no meaning, but an id must appear once because the first match wins. A null status means
// that there is no text to show.
const dcCommandRow dcCommandTable[] = {
    {DC_ID_PROGRAM, DC_WORK_PROGRAM, "Programming device", DC_GROUP_DEVICE},
    {DC_ID_PROGRAM_FROM, DC_WORK_PROGRAM_FROM_LINK, "Programming device from link", DC_GROUP_DEVICE},
    {DC_ID_PROGRAM_SINGLE, DC_WORK_PROGRAM_SINGLE, "Programming device single link", DC_GROUP_DEVICE},
    {DC_ID_TEST, DC_WORK_TEST, "Testing device", DC_GROUP_DEVICE},
    {DC_ID_SYSTEM_TEST, DC_WORK_SYSTEM_TEST, "Running system test", DC_GROUP_GENERAL},
    {DC_ID_VERIFY, DC_WORK_VERIFY, "Verifying device", DC_GROUP_VERIFY},
    {DC_ID_FAST_VERIFY, DC_WORK_FAST_VERIFY, "Fast verifying device", DC_GROUP_VERIFY},
    {DC_ID_ICC, DC_WORK_ICC, "Running icc test", DC_GROUP_ICC},
    {DC_ID_JTAG_ICC, DC_WORK_JTAG_ICC, "Running icc jtag test", DC_GROUP_JTAG_ICC},
    {DC_ID_SKIP_OPEN, DC_WORK_SKIP_OPEN, "Skip to open", DC_GROUP_SKIP_TO},
    {DC_ID_SKIP_OPEN_FROM, DC_WORK_SKIP_OPEN_FROM, "Skip to open from link", DC_GROUP_SKIP_TO},
    {DC_ID_SKIP_OPEN_SINGLE, DC_WORK_SKIP_OPEN_SINGLE, "Skip to open single link", DC_GROUP_SKIP_TO},
    {DC_ID_SKIP_PROGRAM, DC_WORK_SKIP_PROGRAM, "Skip to program", DC_GROUP_SKIP_TO},
    {DC_ID_SKIP_PROGRAM_FROM, DC_WORK_SKIP_PROGRAM_FROM, "Skip to program from link", DC_GROUP_SKIP_TO},
    {DC_ID_DUMP_LINKS, DC_WORK_DUMP_LINKS, "Dummping link info", DC_GROUP_GENERAL},
    {DC_ID_DUMP_JTAG, DC_WORK_DUMP_JTAG, "Dummping Icc Jtag info", DC_GROUP_GENERAL},
    {DC_ID_LOG_VPP, DC_WORK_LOG_VPP, "Logging device Vpp", DC_GROUP_LOG_VPP},
    {DC_ID_LOG_VPP_FROM, DC_WORK_LOG_VPP_FROM, "Logging device Vpp from link", DC_GROUP_LOG_VPP},
    {DC_ID_LOG_VPP_SINGLE, DC_WORK_LOG_VPP_SINGLE, "Logging device Vpp single link", DC_GROUP_LOG_VPP},
    {DC_ID_PULSES, DC_WORK_PULSES, "Generating pulse(s)", DC_GROUP_DEVICE},
    {DC_ID_ATVG, DC_WORK_ATVG, "Running ATVG test", DC_GROUP_DEVICE},
    {DC_ID_LINK_PULSE, DC_WORK_LINK_PULSE, "Generating link pulse", DC_GROUP_DEVICE},
    {DC_ID_LINK_PULSE_PAUSE, DC_WORK_LINK_PULSE_PAUSE, "Generating link pause", DC_GROUP_DEVICE},
    {DC_ID_MISC, DC_WORK_MISC, "Running misc check", DC_GROUP_GENERAL},
    {DC_ID_TUNING, DC_WORK_TUNING, "Running tuning", DC_GROUP_GENERAL},
    {DC_ID_READ_SILSIG, -1, "Reading device silicon signature", DC_GROUP_DEVICE},
    {DC_ID_STOP, -1, nullptr, DC_GROUP_STOP},
    {DC_ID_SAVE_LOG, -1, "Saving log file", DC_GROUP_GENERAL},
    {DC_ID_CONNECT, -1, nullptr, DC_GROUP_CONNECT},
    {DC_ID_DISCONNECT, -1, nullptr, DC_GROUP_CONNECT},
    {DC_ID_ASSIGN_HWID, -1, nullptr, DC_GROUP_NEVER},
};
const size_t dcCommandCount = sizeof dcCommandTable / sizeof *dcCommandTable;

const dcToolButton dcMainToolButtons[] = {
    {DC_ID_OPEN, DC_GROUP_CONNECT},      {DC_ID_CLOSE, DC_GROUP_CONNECT},    {DC_ID_SAVE_AS_LOF, DC_GROUP_CONNECT},
    {DC_ID_SAVE_LOG, DC_GROUP_GENERAL},  {DC_ID_SYSTEM_TEST, DC_GROUP_GENERAL},
    {DC_ID_PROGRAM, DC_GROUP_DEVICE},    {DC_ID_TEST, DC_GROUP_DEVICE},      {DC_ID_READ_SILSIG, DC_GROUP_DEVICE},
    {DC_ID_STOP, DC_GROUP_STOP},
    /* Communication Port is the application's: its button follows the application's rule, as its menu item */
};
const size_t dcMainToolButtonCount = sizeof dcMainToolButtons / sizeof *dcMainToolButtons;

// A button's group is independent of its command's row: Connect and Disconnect follow the general
// group here but the connect group in dcCommandTable. A change of rule may therefore be needed in
// both places.
const dcToolButton dcDebugToolButtons[] = {
    {DC_ID_ATVG, DC_GROUP_DEVICE},           {DC_ID_PROGRAM_FROM, DC_GROUP_DEVICE},
    {DC_ID_PROGRAM_SINGLE, DC_GROUP_DEVICE}, {DC_ID_PULSES, DC_GROUP_DEVICE},
    {DC_ID_DUMP_LINKS, DC_GROUP_GENERAL},    {DC_ID_DUMP_JTAG, DC_GROUP_GENERAL},
    {DC_ID_UPDATE_INI, DC_GROUP_GENERAL},    {DC_ID_CONNECT, DC_GROUP_GENERAL},
    {DC_ID_DISCONNECT, DC_GROUP_GENERAL},    {DC_ID_LOG_VPP, DC_GROUP_LOG_VPP},
    {DC_ID_LOG_VPP_FROM, DC_GROUP_LOG_VPP},  {DC_ID_LOG_VPP_SINGLE, DC_GROUP_LOG_VPP},
    {DC_ID_ICC, DC_GROUP_ICC},               {DC_ID_JTAG_ICC, DC_GROUP_JTAG_ICC},
    {DC_ID_VERIFY, DC_GROUP_VERIFY},         {DC_ID_FAST_VERIFY, DC_GROUP_VERIFY},
    {DC_ID_SKIP_OPEN, DC_GROUP_SKIP_TO},     {DC_ID_SKIP_OPEN_SINGLE, DC_GROUP_SKIP_TO},
    {DC_ID_SKIP_PROGRAM, DC_GROUP_SKIP_TO},  {DC_ID_SKIP_OPEN_FROM, DC_GROUP_SKIP_TO},
    {DC_ID_SKIP_PROGRAM_FROM, DC_GROUP_SKIP_TO},
    {DC_ID_ASSIGN_HWID, DC_GROUP_NEVER},     {DC_ID_DOWNGRADE_FIRMWARE, DC_GROUP_NEVER},
    {DC_ID_UPDATE_FIRMWARE, DC_GROUP_NEVER}, {DC_ID_BUILD_TECH, DC_GROUP_NEVER},
};
const size_t dcDebugToolButtonCount = sizeof dcDebugToolButtons / sizeof *dcDebugToolButtons;

const dcCommandRow *dcFindCommand(uint32_t id)
{
    for (size_t i = 0; i < dcCommandCount; i++)
        if (dcCommandTable[i].id == id) return &dcCommandTable[i];
    // Some ids have buttons but no row, Open and Close among them, so callers must expect null.
    return nullptr;
}

/* ---- the enable rules ---- */

/* The groups a failed System Test or an unknown part switches off. */
static void dcDisableDeviceGroups(bool *f)
{
    for (dcCommandGroup g : {DC_GROUP_DEVICE, DC_GROUP_JTAG_ICC, DC_GROUP_VERIFY, DC_GROUP_SKIP_TO,
                             DC_GROUP_LOG_VPP, DC_GROUP_ICC})
        f[g] = false;
}

void EnableControls(dcCommandState &state, bool enable)
{
    bool *f = state.flags;
    // The flags start from one value and the rules further down only switch groups off, so the
    // order of those rules does not matter. None of them touches the stop, general or connect
    // group. Nothing is visible until UpdateToolBars passes the flags on.
    for (int g = 0; g < DC_GROUP_COUNT; g++) f[g] = enable;
    // Stop runs opposite to the rest: it is available just while an operation has the other
    // controls disabled.
    f[DC_GROUP_STOP] = !enable;
    f[DC_GROUP_NEVER] = false;

    uint32_t part = dfPartBaseType(), family = dfFamilyBaseType();
    uint32_t info = dfCurrentInfo();
    // Without a current info record the values below fall back to zero or DF_NONE, so no array is
    // indexed with DF_NONE.
    bool lof = info != DF_NONE && dfInfo_LofFile[info] == 1;
    uint32_t progs = info == DF_NONE ? 0 : dfInfo_NumProgsConnected[info];
    uint32_t first = info == DF_NONE ? DF_NONE : dfInfo_fProg[info];
    uint32_t firstDuts = first == DF_NONE ? 0 : dfProg_NumDuts[first];
    int32_t seqDebug = dbqOptIntVal(DB_TOOL_SEQUENCER, "Debug") & 0xFF;
    int32_t progDebug = dbqOptIntVal(DB_TOOL_PROGRAMMER, "Debug");

    // In this family the device and skip-to groups exclude each other. A LOF design never gets
    // skip-to; otherwise the sequencer's debug bit chooses, giving skip-to when set and the device
    // and ICC groups when clear.
    if (family == 7) {
        f[DC_GROUP_VERIFY] = false;
        if (lof) {
            f[DC_GROUP_SKIP_TO] = false;
        } else if (seqDebug & DC_SEQ_DEBUG_SKIP) {
            f[DC_GROUP_DEVICE] = false;
            f[DC_GROUP_ICC] = false;
        } else {
            f[DC_GROUP_SKIP_TO] = false;
        }
    }
    if (lof) f[DC_GROUP_VERIFY] = false;
    // Vpp logging needs exactly one programmer with exactly one DUT; having no programmer also
    // rules it out.
    if (!(progs == 1 && firstDuts == 1)) f[DC_GROUP_LOG_VPP] = false;
    if ((progDebug & DC_PROG_DEBUG_SINGLE) && progs != 1) {
        f[DC_GROUP_DEVICE] = false;
        f[DC_GROUP_ICC] = false;
    }
    if (part == 3 || part == 5 || part == 6 || part == 7) f[DC_GROUP_JTAG_ICC] = false;
    if (part == 22 || part == 23 || part == 24 || part == 25 || part == 27) f[DC_GROUP_ICC] = false;
    if (lof && !lfLofRevAtLeast1010()) f[DC_GROUP_JTAG_ICC] = false;
    // The general group is left alone, so System Test itself can be run again after a failure.
    if (state.session && state.session->m_bFailureSeen) dcDisableDeviceGroups(f);
    if (family == 0 || part == 0) dcDisableDeviceGroups(f);
}

static void dcApplyButtons(dcCommandState &state, uint32_t toolbar, const dcToolButton *buttons, size_t count,
                           bool required)
{
    for (size_t i = 0; i < count; i++) {
        // The first button that cannot be set ends the loop, and a missing callback counts as such
        // a failure. For the main bar this ends the program; the debug bar is optional and is
        // skipped quietly.
        bool ok = state.enableButton && state.enableButton(toolbar, buttons[i].id, state.flags[buttons[i].group]);
        if (!ok) {
            if (required) utExit("DCxxxx:  pToolbar not found");
            return;
        }
    }
}

void UpdateToolBars(dcCommandState &state, bool enable)
{
    if (state.session) {
        state.session->m_bIdle = enable;
        // Cleared at the start and at the end of an operation, so a stop request left from one run
        // cannot cancel the next.
        state.session->m_bStop = 0;
    }
    dcApplyButtons(state, DC_TOOLBAR_MAIN, dcMainToolButtons, dcMainToolButtonCount, true);
    dcApplyButtons(state, DC_TOOLBAR_DEBUG, dcDebugToolButtons, dcDebugToolButtonCount, false);
}

bool dcCommandEnabled(const dcCommandState &state, uint32_t id, bool isLof)
{
    const bool *f = state.flags;
    switch (id) {
    // Save as LOF, Open and Close have no row in the table and must be answered before the lookup
    // below, which would report them as disabled.
    case DC_ID_SAVE_AS_LOF: return f[DC_GROUP_GENERAL] && !isLof;
    case DC_ID_OPEN:
    case DC_ID_CLOSE: return f[DC_GROUP_CONNECT] || f[DC_GROUP_DEVICE];
    default: break;
    }
    const dcCommandRow *row = dcFindCommand(id);
    return row && f[row->group];
}

// This is more than a query: it stores the start time and, once a calibration is known, the time
// since then.
bool dcRecalibrationDue(dcCommandState &state, int64_t now)
{
    state.m_tStart = now;
    // A negative time means that no calibration has been recorded, so one is due at once.
    if (state.m_tLastCalibration < 0) return true;
    state.m_tSinceCalibration = now - state.m_tLastCalibration;
    // A clock set back since the last calibration gives a negative span, which does not count as
    // due.
    if (state.m_tSinceCalibration < 0) return false;
    // The division drops the part hour: 21599 seconds give 5 and are not due, 21600 give 6 and
    // are.
    return state.m_tSinceCalibration / 3600 >= DC_RECALIBRATE_HOURS;
}

/* ---- starting ---- */

static void dcStatus(dcCommandState &state, const char *text)
{
    if (state.statusText) state.statusText(text);
    else hkStatusText(text);
}

/* The port-changed test: true when the command may run. */
static bool dcPortUnchanged(dcCommandState &state)
{
    if (!dcApp().portChanged) return true;
    utWarning("Comport setting has changed.\nProgrammer will restart this window.");
    // The reconnect uses up the command: the caller gets false and returns, and the user has to
    // start the command again. The flag is cleared only after the reconnect has come back.
    if (state.reconnect) state.reconnect();
    dcApp().portChanged = 0;
    return false;
}

/* Step 7 of a start: the retry question, or the sockets' record and display. */
static void dcAfterRun(dcCommandState &state, bool record)
{
    CdcSession &s = *state.session;
    // After a failed open only the retry question follows; the sockets are neither recorded nor
    // redrawn.
    if (s.m_bOpenFailed) {
        if (state.askRetry) state.askRetry();
        return;
    }
    if (record) s.RecordDeviceFailingStatus(false, false, true);
    s.UpdateSocketDisplayAndProgrammer(false, false, true);
}

// The session's work type must already be set, as dcRunCommand does, and the session must exist,
// since it is used without a test; the screen may be absent.
void StartOperation(dcCommandState &state)
{
    if (!dcPortUnchanged(state)) return;
    // The flags are set before the tool bars, because UpdateToolBars only reads them; the same
    // pair in the same order ends the operation.
    EnableControls(state, false);
    UpdateToolBars(state, false);
    // Asked before the run, so the stored start time is that of the operation and the answer is in
    // the record when RunOperation begins.
    bool due = dcRecalibrationDue(state, (int64_t)dcSystem.now());
    uint32_t info = dfCurrentInfo();
    if (info != DF_NONE) dfInfo_ReCalibrate[info] = due ? 1 : 0;
    state.session->RunOperation();
    if (state.screen) AutoSaveLog(*state.screen, false);
    EnableControls(state, true);
    UpdateToolBars(state, true);
    // The controls are enabled again by now, before a retry question can appear.
    dcAfterRun(state, true);
    dcStatus(state, " ");
}

void dcEndUnwoundCommand(dcCommandState &state)
{
    // Serves a command that an error unwound: the closing steps of StartOperation were passed
    // over, so the controls would otherwise stay disabled with Stop active.
    EnableControls(state, true);
    state.flags[DC_GROUP_CONNECT] = true;
    UpdateToolBars(state, true);
    dcStatus(state, " ");
}

void OnReadSiliconSignature(dcCommandState &state)
{
    if (!dcPortUnchanged(state)) return;
    dcStatus(state, "Reading device silicon signature");
    EnableControls(state, false);
    UpdateToolBars(state, false);
    // Follows the same frame as StartOperation but asks for no recalibration. The sockets are
    // refreshed before the signature is read.
    state.session->RefreshSockets();
    state.session->ReadSiliconSignature();
    if (state.screen) AutoSaveLog(*state.screen, false);
    EnableControls(state, true);
    UpdateToolBars(state, true);
    // Passing false leaves the device status unrecorded; only the display is updated.
    dcAfterRun(state, false);
    dcStatus(state, " ");
}

// True means that the command was handled here, not that it succeeded: one dropped because the
// port had changed also returns true. False leaves the id to the caller, as for Connect and
// Disconnect.
bool dcRunCommand(dcCommandState &state, uint32_t id)
{
    const dcCommandRow *row = dcFindCommand(id);
    if (!row) return false;
    if (row->workType >= 0) {
        // Stored first, because StartOperation takes no argument that names the work.
        state.session->m_nWorkType = row->workType;
        dcStatus(state, row->status);
        StartOperation(state);
        return true;
    }
    switch (id) {
    case DC_ID_READ_SILSIG: OnReadSiliconSignature(state); return true;
    // Only raises the flag and returns at once; the running operation has to notice it.
    case DC_ID_STOP: state.session->m_bStop = 1; return true;
    case DC_ID_SAVE_LOG:
        dcStatus(state, row->status);
        // Without a screen nothing is saved, yet the command still counts as handled.
        if (state.screen) SaveLogAs(*state.screen);
        return true;
    default: return false;
    }
}
