/*
** dfheld.cpp -- programmers that a Stop's close of a run did not reach
** (dfheld.h).
*/
#include "df/dfheld.h"

#include <algorithm>
#include <vector>

#include "dd/ddrutil.h"
#include "df/dfchain.h"
#include "df/dfcomm.h"
#include "df/dfprogram.h"
#include "df/dfrecords.h"
#include "df/dfsilsig.h"

/* One programmer left in a run: who it is, the gang id it had, the kind of run. */
struct dfHeldRun {
    uint16_t hwId;
    uint8_t gangId;
    uint8_t kind;
};
static std::vector<dfHeldRun> dfHeldRuns;
static std::vector<uint16_t> dfNotedNow; /* hardware ids noted in the operation under way: the first run holds */

static uint32_t dfFirstProgrammer(void)
{
    uint32_t info = dfCurrentInfo();
    return info == DF_NONE ? DF_NONE : dfInfo_fProg[info];
}

static char dfLetter(uint32_t prog) { return (char)(dfProg_GangId[prog] + 0x40); }

uint32_t dfHeldRunCount(void) { return (uint32_t)dfHeldRuns.size(); }

void dfBeginHeldNotes(void) { dfNotedNow.clear(); }

void dfForgetHeldRuns(void) { dfHeldRuns.clear(); }

void dfNoteSilentAtStop(uint8_t kind)
{
    for (uint32_t p = dfFirstProgrammer(); p != DF_NONE; p = dfProg_nInfoProg[p]) {
        if (!dfProg_NotAnswering[p] || dfProg_IsSleep[p]) continue;
        /* the steps after the Stop's close talk to nobody: a programmer stays in the run it went silent in */
        if (std::find(dfNotedNow.begin(), dfNotedNow.end(), dfProg_HwId[p]) != dfNotedNow.end()) continue;
        dfNotedNow.push_back(dfProg_HwId[p]);
        utWarning("DF0273:  Programmer %d-%c did not answer when the Stop closed its run and may still be in "
                  "it: restart that programmer before the next operation",
                  (int)dfProg_HwId[p], dfLetter(p));
        dfHeldRun held = {dfProg_HwId[p], dfProg_GangId[p], kind};
        bool known = false;
        for (dfHeldRun &h : dfHeldRuns)
            if (h.hwId == held.hwId) {
                h = held;
                known = true;
            }
        if (!known) dfHeldRuns.push_back(held);
    }
}

/* The run closed for prog alone, as the protocol closes its kind; false when it cannot be or was not. */
static bool dfCloseHeldRun(uint32_t prog, uint8_t kind)
{
    if (kind != DF_HELD_LINKS && kind != DF_HELD_SIGNATURE) return false;
    /* a programmer the last operation retired is talked to again: the operation about to start resets it */
    dfProg_NotAnswering[prog] = 0;
    dfDeselectAll();
    if (!dfTalk(prog)) return false;
    bool closed;
    if (kind == DF_HELD_LINKS) {
        dfSendByte(DF_CMD_QUIT);
        closed = dfSendRecv(dfProg_GangId[prog]) == DF_ACK && dfSendRecv(DF_CMD_SYNC_END) == DF_ACK &&
                 dfRecvByte() == DF_ACK;
    } else {
        closed = dfSendRecv(DF_CMD_SIG_END) == DF_ACK && dfRecvByte() == DF_ACK;
    }
    dfDeselectAll();
    return closed;
}

bool dfBringBackHeldRuns(void)
{
    bool none = true;
    for (size_t i = 0; i < dfHeldRuns.size();) {
        dfHeldRun held = dfHeldRuns[i];
        uint32_t prog = dfFirstProgrammer();
        while (prog != DF_NONE && dfProg_HwId[prog] != held.hwId) prog = dfProg_nInfoProg[prog];
        /* one not on the line now, or asleep, is dealt with when it is there */
        if (prog == DF_NONE || dfProg_IsSleep[prog]) {
            i++;
            continue;
        }
        if (dfCloseHeldRun(prog, held.kind)) {
            dfHeldRuns.erase(dfHeldRuns.begin() + (long)i);
            continue;
        }
        utWarning("DF0274:  Programmer %d-%c is still inside the run the Stop closed without it: restart that "
                  "programmer and connect again; nothing is programmed until then",
                  (int)dfProg_HwId[prog], dfLetter(prog));
        none = false;
        i++;
    }
    return none;
}

void dfProbeHeldRestarts(void)
{
    for (size_t i = 0; i < dfHeldRuns.size();) {
        /* the gang id it had: a programmer that restarted has none, and its talk goes unanswered */
        dfSendByte(DF_CMD_SELECT);
        dfSendByte(dfHeldRuns[i].gangId);
        dfRecvByte();
        dfPurgeRecv();
        bool there = dfSendRecv(DF_CMD_TALK) == DF_ACK;
        dfDeselectAll();
        if (there) i++;
        else dfHeldRuns.erase(dfHeldRuns.begin() + (long)i);
    }
}
