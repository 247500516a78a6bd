/*
** sessionfixture.h -- a session controller over engine records made by
** hand: a gang of programmers (gang ids from 1, sockets numbered from 1,
** each programmer asleep so that no socket state goes to a port) and a
** recording view that keeps the screen log, the status texts, every
** prompt with the answer it gave, and the step timer's starts and stops.
*/
#ifndef TESTS_DC_SESSIONFIXTURE_H
#define TESTS_DC_SESSIONFIXTURE_H

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "dcfixture.h"
#include "db/dbinioptions.h"
#include "db/dbmain.h"
#include "db/dblookup.h"
#include "db/dboptions.h"
#include "db/dbtables.h"
#include "dc/dcscreenlog.h"
#include "dc/dcsession.h"
#include "df/dfevents.h"
#include "df/dfrecords.h"
#include "df/dfreset.h"

/* The recording view: prompts are answered from answers, then by defaultAnswer, after onPrompt ran. */
struct RecordingView : dcView {
    dcScreenLog screen;
    std::vector<std::string> statuses;
    struct PromptSeen {
        std::string text;
        int32_t kind;
        int32_t answer;
    };
    std::vector<PromptSeen> prompts;
    std::deque<int32_t> answers;
    int32_t defaultAnswer = 1;
    int socketShows = 0;
    std::vector<bool> timer;

    void AddLogText(const char *text, bool endLine) override { dcAddScreenText(screen, text, endLine); }
    void ShowStatus(const char *text) override { statuses.emplace_back(text); }
    void ShowSockets(void) override { socketShows++; }
    void StepTimer(bool running) override { timer.push_back(running); }
    std::function<void(const std::string &)> onPrompt; /* the operator acting before answering */

    int32_t Prompt(const char *text, int32_t kind) override
    {
        if (onPrompt) onPrompt(text);
        int32_t answer = defaultAnswer;
        if (!answers.empty()) {
            answer = answers.front();
            answers.pop_front();
        }
        prompts.push_back({text, kind, answer});
        return answer;
    }
    /* The screen log as one text, lines joined by "\n". */
    std::string text() const
    {
        std::string all;
        for (size_t i = 0; i < screen.lines.size(); i++) all += (i ? "\n" : "") + screen.lines[i];
        return all;
    }
    std::string lastPrompt() const { return prompts.empty() ? "" : prompts.back().text; }
};

class SessionTest : public DcStationTest {
protected:
    RecordingView view;
    CdcSession *session = nullptr;
    SocketBlock blocks[DC_SESSION_PANELS];
    std::vector<uint32_t> progs;              /* in chain order */
    std::vector<std::vector<uint32_t>> duts;  /* per programmer, in socket order */

    void SetUp() override
    {
        DcStationTest::SetUp();
        if (dbqToolOfType(DB_TOOL_PROGRAMMER) == db0Tool) {
            dbBuildTools();
            dbBuildDefaultOptions();
        }
        dfReset();
        session = MakeSession();
        session->m_pView = &view;
        for (int i = 0; i < DC_SESSION_PANELS; i++) session->m_pSocketBlock[i] = &blocks[i];
    }
    void TearDown() override
    {
        delete session;
        g_pCurrentSession = nullptr;
        DcStationTest::TearDown();
    }
    virtual CdcSession *MakeSession(void) { return new CdcSession; }

    /* A gang of count programmers with sockets each, all in use and passed. */
    void MakeGang(int count, int sockets)
    {
        uint32_t info = dfCurrentInfo();
        progs.assign(count, DF_NONE);
        duts.assign(count, {});
        for (int g = count; g >= 1; g--) {
            uint32_t p = dfNewProg(16, 16);
            dfProg_GangId[p] = (uint8_t)g;
            dfProg_HwId[p] = (uint16_t)(100 + g);
            dfProg_HwRevNo[p] = 1;
            dfProg_NumDuts[p] = (uint8_t)sockets;
            dfProg_IsSleep[p] = 1;
            duts[g - 1].assign(sockets, DF_NONE);
            for (int s = sockets; s >= 1; s--) {
                uint32_t d = dfNewDut(0, 0, 0, 0, 0, 0, 0);
                dfDut_Number[d] = (uint8_t)s;
                dfDut_InUse[d] = 1;
                dfDut_Passed[d] = 1;
                dfDut_PrevPassed[d] = 1;
                dfAttachProgDut(p, d);
                duts[g - 1][s - 1] = d;
            }
            dfAttachInfoProg(info, p);
            progs[g - 1] = p;
        }
        dfInfo_NumProgsConnected[info] = (uint16_t)count;
    }
    /* A socket's verdict: failed with the reason, or passed when reason is 0. */
    void Fail(int prog, int socket, uint8_t reason)
    {
        uint32_t d = duts[prog][socket];
        dfDut_Passed[d] = reason == 0;
        dfDut_Reason[d] = reason;
    }
    void SetDebug(int32_t value) { dbSetOptIntVal(dbqToolOfType(DB_TOOL_PROGRAMMER), "Debug", value); }
    void Status(uint32_t word) { dfInfo_UpdateCommand[dfCurrentInfo()] = word; }
    /* The status word given to the session's event handler. */
    int32_t Event(uint32_t word)
    {
        Status(word);
        return (int32_t)SessionEventCallback(1, 0);
    }
};

#endif /* TESTS_DC_SESSIONFIXTURE_H */
