/*
** dfdo.cpp -- the command dispatcher, the session calls and the connect
** flow (dfdo.h).
*/
#include "df/dfdo.h"

#include <cstring>

#include "db/dboptions.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "dd/ddrutil.h"
#include "df/dfchain.h"
#include "df/dfcomm.h"
#include "df/dfdebugops.h"
#include "df/dfevents.h"
#include "df/dfheld.h"
#include "df/dffirm.h"
#include "df/dfflow.h"
#include "df/dfhex.h"
#include "df/dflinkdat.h"
#include "df/dfmultibit.h"
#include "df/dfops.h"
#include "df/dfquery.h"
#include "df/dfrecords.h"
#include "df/dfreset.h"
#include "df/dfsetup.h"
#include "lf/lfestimate.h"
#include "lf/lfrecords.h"
#include "sq/sqinit.h"

#define DF_STEP_BOOT_UPDATE 0x28u  /* step: boot-block update */
#define DF_STEP_FIRM_UPDATE 0x17u  /* step: main firmware update */
#define DF_MAX_ATTEMPTS 4u         /* connect attempts before giving up */

static char dfAppVersion[DF_VERSION_SIZE]; /* the application's version text */

void dfSetAppVersion(const char *text) { utSnprintf(dfAppVersion, sizeof dfAppVersion, "%s", text ? text : ""); }

static const char *dfProgrammerSection(void) { return dbToolTable[DB_TOOL_PROGRAMMER]; }

bool dfInitSequencer(void)
{
    uint32_t info = dfCurrentInfo();
    if (info == DF_NONE) return false;
    if (dfInfo_LofFile[info]) utExit("DF0906:  Sequencer initilization is invalid for LOF files.");
    if (dfInfo_SqInit[info] == 0) {
        dfReportStatus(DF_STATUS_BEGIN | DF_STEP_SEQUENCER);
        /* an architecture that does not load (its message shown) fails the connect before the port: it is
           the design's data, not the line */
        if (!UT_PROTECT([] { sqInit(); })) return false;
        dfSaveMultiBitSets();
        dfInfo_SqInit[info] = 1;
        dfReportStatus(DF_STATUS_END | DF_STEP_SEQUENCER);
    }
    return true;
}

void dfCloseSequencer(void)
{
    uint32_t info = dfCurrentInfo();
    if (info == DF_NONE) return;
    if (dfInfo_LofFile[info]) utExit("DF09xx:  Sequencer closing is invalid for LOF files.");
    dfRestoreMultiBitCounts();
    sqCleanUp();
    dfInfo_SqInit[info] = 0;
}

bool dfSendSessionEnd(void)
{
    uint32_t info = dfCurrentInfo();
    if (info != DF_NONE && dfInfo_ComPort[info]) dfSendByte(DF_CMD_SESSION_END);
    return true;
}

void dfRestoreProgrammers(void)
{
    uint32_t info = dfCurrentInfo();
    if (info == DF_NONE) return;
    for (uint32_t prog = dfInfo_fProg[info]; prog != DF_NONE; prog = dfProg_nInfoProg[prog]) {
        dfProg_InUse[prog] = 1;
        dfProg_IsDisabled[prog] = 0;
        dfProg_HasFailed[prog] = 0;
    }
    dfWakeSleepingProgrammers();
}

uint16_t dfOpenSession(uint8_t lofInput, dfEventFunc eventCallback)
{
    dfFreeAllSessionRecords();
    /* a chip design on a part without logic cells has nothing to program */
    if (lofInput == 0 && (!dbtPartExists(dbPart) || dbgPartNumUsableLCells(dbPart) == 0)) return 1;
    dfSetEventCallback(eventCallback);
    dfReset();
    uint32_t info = dfCurrentInfo();
    dfInfo_LofFile[info] = lofInput;
    dfComputeOptionFlags();
    utSnprintf((char *)dfInfoVersion(info), DF_VERSION_SIZE, "%s", dfAppVersion);
    if (dbqOptIntVal(DB_TOOL_PROGRAMMER, "Debug") != 0 && lofInput != 0 && dfFamilyBaseType() != 7) {
        lfEstimateProgTime();
        lfPairingReportCounts();
    }
    return 1;
}

void dfClose(void)
{
    uint32_t info = dfCurrentInfo();
    if (info != DF_NONE) dfSendSessionEnd();
    dfCloseComPort();
    if (info != DF_NONE && !dfInfo_LofFile[info] && dfInfo_SqInit[info] == 1) dfCloseSequencer();
    dfFreeAllSessionRecords();
    /* the pulse table is a chip-database table: it goes before the database closes */
    dfFreeLinkDatTable();
}

uint16_t dfFirmwareUpdatePrompt(void)
{
    uint16_t due = dfCheckFirmwareRevs();
    if (due == DF_UPDATE_ILLEGAL_BOOT) {
        /* an illegal boot block, named in the check's warning: the connect ends, the program goes on */
        dfFreeEEProms();
        return 2;
    }
    if (due != DF_UPDATE_NONE && due != DF_UPDATE_BOOT_BLOCK && due != DF_UPDATE_MAIN)
        utExit("DF0751:  Unknown returnVal 0x%X", (unsigned)due);
    if (due == DF_UPDATE_NONE) {
        dfFreeEEProms();
        return 0;
    }
    uint8_t step = due == DF_UPDATE_BOOT_BLOCK ? DF_STEP_BOOT_UPDATE : DF_STEP_FIRM_UPDATE;
    uint16_t result = 2;
    if (dfReportStatus(DF_STATUS_BEGIN | step) != 0) {
        if (!dfUpdateFirmwareIfOld()) {
            dfInfo_DfErrKeyword[dfCurrentInfo()] = 'T';
            utWarning("DF0901: Firmware Update Failed");
        } else if (dfReportStatus(DF_STATUS_END | step) != 0) {
            dfWaitProgrammersRestart();
            result = due;
        }
    }
    dfFreeEEProms();
    return result;
}

uint16_t dfFindProgrammers(void)
{
    uint32_t info = dfCurrentInfo();
    if (info == DF_NONE) return 7;
    if (!dfInfo_LofFile[info] && !dfInitSequencer()) return 11;
    /* a design no socket table serves is refused once, and the line is not tried */
    if (!dfDutTableServesDesign()) return 11;
    dfReportStatus(DF_STATUS_BEGIN | DF_STEP_PORT);
    bool open = dfOpenComPort((char)('0' + dbqOptIntVal(DB_TOOL_PROGRAMMER, "Comport"))) && dfPurgeComm();
    dfReportStatus(DF_STATUS_END | DF_STEP_PORT);
    if (!open) return 3;
    for (uint32_t attempt = 1;; attempt++) {
        if (attempt > DF_MAX_ATTEMPTS) {
            utWarning("DF0752:  Error in finding programmers.  Should\nnot have to find more than 4 times.");
            return 2;
        }
        /* nothing read from a line that went is judged: its firmware revisions are no revisions */
        if (dfFindAndCount() == 0 || dfComLost()) return 2;
        if (dfCheckBootBlocks() != 0) return 2;
        uint16_t update = dfFirmwareUpdatePrompt();
        if (update == 2) return 2;
        if (update != 0) continue;
        if (dfCheckCancel()) return 4;
        if (dfCheckAdapters() != 0) return 2;
        if (!dfDownloadDutTable()) return 2;
        uint16_t setup = dfSetupProgrammer();
        if (setup == 2) return 2;
        if (setup == 0) break;
    }
    if (!dfCalibrate()) return 2;
    return dfStatusCheck(true);
}

/*
** Commands whose code is kept in Info.Command, those the programmers are
** restored after, and the device operations, during which a programmer
** that stops answering is retired.
*/
struct dfCommandRow {
    uint32_t code;                                      /* command code */
    uint16_t (*run)(uintptr_t arg, uint8_t b1, uint8_t b2); /* the operation */
    bool stored;                                        /* kept in Info.Command */
    bool restore;                                       /* programmers restored afterwards */
    bool device = false;                                /* a device operation */
};

static uint16_t dfDoFind(uintptr_t, uint8_t, uint8_t) { return dfFindProgrammers(); }

static uint16_t dfDoByte(uintptr_t arg, uint8_t, uint8_t)
{
    dfResetProgrammers();
    dfSendByteCommand((uint8_t)arg);
    return 0;
}

static uint16_t dfDoDesignName(uintptr_t arg, uint8_t, uint8_t)
{
    char *out = (char *)arg;
    uint32_t info = dfCurrentInfo();
    const char *name = "";
    if (info != DF_NONE && dfInfo_LofFile[info]) {
        if (lfCurrentHeader() != LF_NONE) name = lfHeaderDesignName(lfCurrentHeader());
    } else if (dbtDesignExists(dbDesign)) {
        name = dbSymText(dbgDesignNameSym(dbDesign));
    }
    if (out) strcpy(out, name ? name : "");
    return 0;
}

static uint16_t dfDoSocketState(uintptr_t arg, uint8_t, uint8_t) { return dfSetSocketState((const uint8_t *)arg); }

static uint16_t dfDoDebug(uintptr_t, uint8_t, uint8_t)
{
    return (uint16_t)(dbqOptIntVal(DB_TOOL_PROGRAMMER, "Debug") & 0xFFFF);
}

static uint16_t dfDoVersion(uintptr_t arg, uint8_t, uint8_t)
{
    uint32_t info = dfCurrentInfo();
    if (arg) strcpy((char *)arg, info != DF_NONE ? (const char *)dfInfoVersion(info) : dfAppVersion);
    return 0;
}

static uint16_t dfDoSaveLog(uintptr_t, uint8_t, uint8_t)
{
    return utIniGetBool(dfProgrammerSection(), "SaveLog", false) ? 1 : 0;
}

static uint16_t dfDoPing(uintptr_t, uint8_t, uint8_t) { return dfPingProgrammers() ? 0 : 7; }

static uint16_t dfDoProgram(uintptr_t, uint8_t, uint8_t) { return dfProgramDevice(0); }
static uint16_t dfDoReadSilSig(uintptr_t, uint8_t, uint8_t) { return dfReadSilSigDevice(); }
static uint16_t dfDoIcc(uintptr_t, uint8_t, uint8_t) { return dfIccDevice(0); }
static uint16_t dfDoAtvg(uintptr_t, uint8_t, uint8_t) { return dfAtvgTest(); }
static uint16_t dfDoSystemTest(uintptr_t, uint8_t, uint8_t) { return dfSystemTest(); }
static uint16_t dfDoVerify(uintptr_t, uint8_t, uint8_t) { return dfVerifyFlow(false); }
static uint16_t dfDoSkipToOpen(uintptr_t, uint8_t b1, uint8_t) { return dfSkipToDevice(1, b1); }
static uint16_t dfDoProgramFromLink(uintptr_t, uint8_t b1, uint8_t) { return dfProgramFromLink(b1); }
static uint16_t dfDoPulses(uintptr_t, uint8_t, uint8_t) { return dfGenPulsesFlow(); }
static uint16_t dfDoTestOnly(uintptr_t, uint8_t, uint8_t) { return dfTestOnly(); }
static uint16_t dfDoDumpLink(uintptr_t, uint8_t, uint8_t) { return dfDumpLinkInfo(); }
static uint16_t dfDoJtagIcc(uintptr_t, uint8_t, uint8_t) { return dfJtagIccDevice(0); }
static uint16_t dfDoLogVpp(uintptr_t, uint8_t b1, uint8_t b2) { return dfLogVpp(b1, b2); }
static uint16_t dfDoFastVerify(uintptr_t, uint8_t, uint8_t) { return dfVerifyFlow(true); }
static uint16_t dfDoDumpJtag(uintptr_t arg, uint8_t, uint8_t) { return dfDumpJtagInfoFlow((uint16_t)arg); }

static const dfCommandRow dfCommands[] = {
    {1, dfDoFind, true, false},                  {2, dfDoProgram, true, true, true},
    {3, dfDoByte, true, false},                  {4, dfDoDesignName, false, false},
    {5, dfDoReadSilSig, true, true, true},       {7, dfDoSocketState, true, false},
    {8, dfDoDebug, false, false},                {9, dfDoIcc, true, false, true},
    {10, dfDoVersion, false, false},             {11, dfDoSaveLog, false, false},
    {13, dfDoAtvg, true, true, true},            {14, dfDoSystemTest, true, true, true},
    {15, dfDoVerify, true, true, true},          {17, dfDoPing, false, false},
    {18, dfDoSkipToOpen, false, true, true},     {19, dfDoProgramFromLink, false, true, true},
    {20, dfDoPulses, false, true, true},         {21, dfDoTestOnly, false, true, true},
    {22, dfDoDumpLink, false, false},            {23, dfDoJtagIcc, true, false, true},
    {24, dfDoLogVpp, true, true, true},          {25, dfDoFastVerify, true, true, true},
    {27, dfDoDumpJtag, false, false},
};

/* A device operation's span: the retirement of programmers that stop answering is on, on every way out. */
struct dfOperationScope {
    explicit dfOperationScope(bool device) : on(device)
    {
        if (on) dfSetOperationActive(true);
    }
    ~dfOperationScope()
    {
        if (on) dfSetOperationActive(false);
    }
    bool on;
};

bool dfIsCommand(uint32_t command)
{
    for (const dfCommandRow &r : dfCommands)
        if (r.code == command) return true;
    return false;
}

uint16_t dfDoCommand(uint32_t command, uintptr_t arg, uint8_t b1, uint8_t b2)
{
    const dfCommandRow *row = nullptr;
    for (const dfCommandRow &r : dfCommands)
        if (r.code == command) row = &r;
    if (!row) {
        utWarning("DF0902: Unknown command 0x%X", (unsigned)command);
        return 7;
    }
    uint32_t info = dfCurrentInfo();
    if (row->stored && info != DF_NONE) dfInfo_Command[info] = command;
    dfOperationScope scope(row->device);
    if (row->device) {
        dfBeginStopVerdicts();
        dfBeginStepEvents();
    }
    /* a programmer a Stop's close did not reach is taken out of that run first, or nothing is done */
    if (row->device && row->restore && !dfBringBackHeldRuns()) return 7;
    uint16_t result = row->run(arg, b1, b2);
    /* a byte still coming after the operation's last exchange fails what that read passed */
    if (row->device && dfTakeSettledLeftover()) dfNotifyResults();
    if (row->restore) {
        /* after a Stop only a programmer left asleep is talked to, to wake it for the next operation */
        if (row->device && dfStopSeen()) {
            bool asleep = false;
            for (uint32_t p = info != DF_NONE ? dfInfo_fProg[info] : DF_NONE; p != DF_NONE; p = dfProg_nInfoProg[p])
                asleep = asleep || (dfProg_IsSleep[p] && !dfProg_NotAnswering[p]);
            if (asleep) dfStopAllowsWake();
        }
        dfRestoreProgrammers();
    }
    /* a Stop before the sockets were judged to their end fails them with the operator's reason, and the
       application records them */
    if (row->device && dfStopSeen() && dfApplyStopVerdicts()) {
        dfNotifyResults();
        result = 4;
    }
    /* a line that went during a device operation ends it as failed, whatever its flow answered */
    if (row->device && dfLineLostText()[0] != 0) result = 7;
    return result;
}
