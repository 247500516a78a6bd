/*
** dfsocketruns.cpp -- runs made for one socket at a time (dfsocketruns.h).
*/
#include "df/dfsocketruns.h"

#include <vector>

#include "df/dfchain.h"
#include "df/dfprogram.h"
#include "df/dfrecords.h"
#include "df/dfstatus.h"

void dfRunPerSocket(bool passedOnly, const dfSocketRun &run)
{
    uint32_t info = dfCurrentInfo();
    if (info == DF_NONE) return;
    /* the programmers taken: in use, or awake although not in use */
    std::vector<uint32_t> progs;
    for (uint32_t p = dfInfo_fProg[info]; p != DF_NONE; p = dfProg_nInfoProg[p])
        if ((dfProg_InUse[p] || !dfProg_IsSleep[p]) && !dfProg_NotAnswering[p]) progs.push_back(p);
    dfClearTalking();
    for (uint32_t p : progs) {
        if (dfProg_IsSleep[p]) continue; /* asleep already: it is only woken below */
        dfTalk(p);
        dfSleep(p);
    }
    for (uint32_t p : progs) {
        dfWake(p);
        dfTalk(p);
        uint8_t mask = 1;
        for (uint32_t d = dfProg_fDut[p]; d != DF_NONE; d = dfDut_nProgDut[d], mask = (uint8_t)(mask << 1)) {
            if (dfProg_NotAnswering[p]) break; /* it stopped answering during these runs */
            if (passedOnly && !(dfDut_IsSleep[d] && dfDut_PrevPassed[d])) continue;
            /* the run reads only a passed socket's verdict; a socket that had failed keeps its first failure */
            bool failed = !dfDut_Passed[d];
            uint8_t reason = dfDut_Reason[d];
            uint32_t link = dfDut_FailedDbLink[d], object = dfDut_FailedLfObjData[d];
            dfDut_Passed[d] = 1;
            run(p, d, mask);
            if (failed) {
                dfDut_Passed[d] = 0;
                dfDut_Reason[d] = reason;
                dfDut_FailedDbLink[d] = link;
                dfDut_FailedLfObjData[d] = object;
            }
        }
        dfTalk(p);
        dfSleep(p);
    }
    dfWakeProgrammers();
    dfCheckStatus(DF_KIND_GENERAL);
}

bool dfProgramSilSigPerSocket(bool passedOnly)
{
    dfRunPerSocket(passedOnly, [](uint32_t prog, uint32_t dut, uint8_t mask) {
        dfProgramLinkLoop(DF_NONE, 0, false, false, DF_PROG_STATUS, mask, prog, dut, 0);
    });
    return true;
}
