/*
** dfrestart.cpp -- programmers that restarted during a device operation
** (dfrestart.h).
*/
#include "df/dfrestart.h"

#include <vector>

#include "dd/ddrutil.h"
#include "df/dfchain.h"
#include "df/dfcomm.h"
#include "df/dfprogram.h"
#include "df/dfrecords.h"
#include "hooks/hooks.h"

#define DF_RESTART_WAIT_US 250u /* the short wait between bytes of the chain's commands */

/* A programmer the engine put to sleep after it restarted: who it is and the gang id it was given again. */
struct dfSleptRestart {
    uint16_t hwId;
    uint8_t gangId;
};
static std::vector<dfSleptRestart> dfSlept;
static bool dfSleptTold; /* the operation under way has said which programmers sleep */

static void dfRestartWait(void) { hkDelayUs(DF_RESTART_WAIT_US); }

static uint32_t dfProgList(void)
{
    uint32_t info = dfCurrentInfo();
    return info == DF_NONE ? DF_NONE : dfInfo_fProg[info];
}

uint32_t dfSleptRestartCount(void) { return (uint32_t)dfSlept.size(); }

void dfForgetSleptRestarts(void) { dfSlept.clear(); }

bool dfSleptAfterRestart(uint16_t hwId)
{
    for (const dfSleptRestart &s : dfSlept)
        if (s.hwId == hwId) return true;
    return false;
}

/* The restarted programmer gets its gang id back, as the search gives it: 0xC7, the id, the gang id; 0xAA. */
static bool dfAssignAgain(uint16_t id, uint8_t gang)
{
    dfSendByte(DF_CMD_ASSIGN);
    dfRestartWait();
    dfSendByte((uint8_t)(id >> 8));
    dfSendByte((uint8_t)id);
    hkDelayMs(5);
    for (int i = 0; i < 3; i++) dfPurgeRecv();
    dfSendByte(gang);
    bool ok = dfRecvSettle() == DF_ACK && !dfRecvGotNothing();
    dfDeselectAll();
    return ok;
}

/* Talk (the select's reply is the firmware's own and not judged), then sleep: it then hears only its wake. */
static bool dfTalkAndSleep(uint8_t gang)
{
    dfSendByte(DF_CMD_SELECT);
    dfSendByte(gang);
    dfRecvByte();
    dfRestartWait();
    for (int i = 0; i < 3; i++) dfPurgeRecv();
    if (dfSendRecv(DF_CMD_TALK) != DF_ACK || dfRecvGotNothing()) return false;
    if (dfSendRecv(DF_CMD_SLEEP) != DF_ACK || dfRecvGotNothing()) return false;
    return dfSendRecv(gang) == DF_ACK && !dfRecvGotNothing();
}

/* The warning of a programmer kept asleep, and what to do. */
static void dfTellSlept(uint32_t prog)
{
    utWarning("DF0326: Programmer %d-%c restarted (it answers its ping, not its talk): its sockets were not "
              "programmed and it sleeps until the design is opened again; open the design again",
              (int)dfProg_HwId[prog], (char)(dfProg_GangId[prog] + 0x40));
}

bool dfSilenceRestarted(uint32_t prog)
{
    if (!dfOperationActive() || dfComLost() || dfStopSeen()) return false;
    uint16_t id = dfProg_HwId[prog];
    uint8_t gang = dfProg_GangId[prog];
    /* a ping addresses by hardware id: one that lost its gang id still answers it, at once; a tenth of a read's
       time is waited, so that a programmer gone from the line costs little more than the talk that found it */
    if (!dfPingWithin(id, 1)) return false;
    bool asleep = dfAssignAgain(id, gang) && dfTalkAndSleep(gang);
    dfDeselectAll();
    if (asleep) {
        dfProg_IsSleep[prog] = 1;
        dfSlept.push_back({id, gang});
        dfRetireAs(prog, DF_REASON_RESTARTED);
        dfTellSlept(prog);
        dfSleptTold = true;
        return true;
    }
    /* it hears the line and cannot be made deaf: nothing more may go out in this operation */
    utWarning("DF0327: Programmer %d-%c restarted and could not be put to sleep: the operation stops before "
              "anything more is programmed; open the design again",
              (int)id, (char)(gang + 0x40));
    dfRetireAs(prog, DF_REASON_RESTARTED);
    for (uint32_t p = dfProgList(); p != DF_NONE; p = dfProg_nInfoProg[p])
        if (p != prog) dfRetireAs(p, DF_REASON_RUN_FAILED);
    return true;
}

void dfRetireSleptRestarts(void)
{
    if (!dfOperationActive()) {
        dfSleptTold = false;
        return;
    }
    for (uint32_t p = dfProgList(); p != DF_NONE; p = dfProg_nInfoProg[p])
        for (const dfSleptRestart &s : dfSlept) {
            if (s.hwId != dfProg_HwId[p] || s.gangId != dfProg_GangId[p]) continue;
            dfProg_IsSleep[p] = 1;
            dfRetireAs(p, DF_REASON_RESTARTED);
            if (!dfSleptTold) dfTellSlept(p);
        }
    if (!dfSlept.empty()) dfSleptTold = true;
}

void dfWakeSleptRestarts(void)
{
    for (const dfSleptRestart &s : dfSlept) {
        /* the wake sequence of its gang; a programmer restarted again meanwhile is awake and ignores it */
        dfSendByte(DF_CMD_WAKE);
        dfRestartWait();
        dfSendByte(s.gangId);
        dfRestartWait();
        dfSendByte(DF_CMD_WAKE_END);
        dfRecvByte();
        hkDelayMs(5);
        for (int i = 0; i < 4; i++) dfPurgeRecv();
        dfSendRecv(DF_CMD_WAKE_END);
        dfDeselectAll();
    }
    dfSlept.clear();
}
