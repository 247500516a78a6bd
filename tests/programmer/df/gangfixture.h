/*
** gangfixture.h -- the engine's session on a fictional part with the
** simulated gang on a pseudo-terminal behind COM1.
**
** The simulator's thread runs before the engine opens the port and is
** joined at the end of each test, after the port is closed.  The short
** time-out (the search's probes) is raised to 200 ms and the normal one
** scaled to 2 s, so a loaded machine that leaves the simulator's thread
** unscheduled for a while still answers in time and a silent read ends
** soon; a read ends as soon as its byte comes.
*/
#ifndef TESTS_DF_GANGFIXTURE_H
#define TESTS_DF_GANGFIXTURE_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/dblookup.h"
#include "db/dboptions.h"
#include "db/dbtables.h"
#include "dd/ddrutil.h"
#include "df/dfchain.h"
#include "df/dfcomm.h"
#include "df/dfevents.h"
#include "df/dfheld.h"
#include "df/dfrestart.h"
#include "hooks/hooks.h"
#include "partfixture.h"
#include "sim/gangsim.h"
#include "testsupport.h"

/* The answers the operator gives and the status words reported. */
struct GangOperator {
    uint32_t questionAnswer = 1;     /* 1: the count is right */
    bool stopAfterQuestion = false;  /* Stop is pressed once a question is answered */
    bool stopped = false;            /* Stop was pressed: cancel queries answer yes */
    std::vector<uint32_t> words;     /* every status word, in order */
};
inline GangOperator gangOperator;

inline uint32_t gangEvent(uint32_t event, uint32_t)
{
    if (event == DF_EVENT_CANCEL) return gangOperator.stopped ? 1 : 0;
    if (event != DF_EVENT_STATUS) return 0;
    uint32_t word = dfInfo_UpdateCommand[dfCurrentInfo()];
    gangOperator.words.push_back(word);
    if ((word & 0xF0000000u) != DF_STATUS_QUESTION) return 1;
    gangOperator.stopped = gangOperator.stopped || gangOperator.stopAfterQuestion;
    return gangOperator.questionAnswer;
}

/* Warnings since the last clear, in order. */
inline std::vector<std::string> gangWarnings(void)
{
    std::vector<std::string> texts;
    for (const TestMessage &m : testMessages())
        if (m.type == utMessageWarning) texts.push_back(m.text);
    return texts;
}

/*
** The search as a process starts it: an earlier test's empty find would
** send a failed fast search on to the one-by-one search (and skip the
** count question), and its narrowed one-by-one range would miss ids.
*/
inline void gangFreshSearch(void)
{
    dfLastFoundNone = 0;
    dfSetLinearSearchIds(DF_SEARCH_IDS);
    dfForgetHeldRuns();     /* a fresh gang: no programmer of an earlier test's is inside a run */
    dfForgetSleptRestarts(); /* nor asleep after a restart */
}

class GangFixture : public PartFixture {
protected:
    void SetUp() override
    {
        PartFixture::SetUp();
        gangOperator = GangOperator{};
        gangFreshSearch();
        dfSetEventCallback(gangEvent);
        utSnprintf(utIniFile, sizeof utIniFile, "%s/fenx.ini", testFolder().c_str());
        utIniSetInt("Ports", "ShortTimeoutMs", 200);
        utIniSetFloat("Ports", "TimeoutScale", 0.2);
        utAbortFlag = 0;
    }
    void TearDown() override
    {
        dfCloseComPort();
        gsStop(sim);
        sim = nullptr;
        dfClearCallbacks();
        PartFixture::TearDown();
    }
    /* Starts the gang behind COM1 and opens the port on it, or leaves it
       closed for the code under test to open. */
    void startGang(const std::vector<gsProgrammer> &gang, bool openPort = true)
    {
        sim = gsStart(gang);
        ASSERT_NE(sim, nullptr);
        utIniSetString("Ports", "COM1", gsSlaveName(sim));
        if (openPort) {
            ASSERT_TRUE(dfInitComPort());
        }
        testClearMessages();
    }
    /* Warnings since the last clear, in order. */
    static std::vector<std::string> warnings(void) { return gangWarnings(); }
    static bool warned(const std::string &text)
    {
        for (const std::string &w : warnings())
            if (w == text) return true;
        return false;
    }
    gsSim *sim = nullptr;
};

/* A programmer of the simulated gang. */
inline gsProgrammer gangProgrammer(uint16_t hwId, uint8_t adapterId = 2, uint8_t sockets = 1)
{
    gsProgrammer p;
    p.hwId = hwId;
    p.adapterId = adapterId;
    p.sockets = sockets;
    return p;
}

/*
** The current and voltage log lines of a debug log, in order, as "name kind"
** (kind PreIpp, ProgIpp, PostIpp or Vpp), the current lines of socket 1
** only; a line that reports no link yet stands as "none".
*/
inline std::vector<std::string> gangCurrentLogLines(const std::string &log)
{
    std::vector<std::string> out;
    size_t at = 0;
    while (at < log.size()) {
        size_t end = log.find('\n', at);
        if (end == std::string::npos) end = log.size();
        std::string line = log.substr(at, end - at);
        at = end + 1;
        if (line.find("LF0604:  Downloaded Ipps, but no link programmed yet to report.") != std::string::npos) {
            out.push_back("none");
            continue;
        }
        size_t link = line.find("link: ");
        if (link == std::string::npos) continue;
        size_t dut = line.find("Dut: ");
        if (dut != std::string::npos && line.compare(dut, 7, "Dut: 1,") != 0) continue;
        std::string name = line.substr(link + 6, line.find(' ', link + 6) - (link + 6));
        const char *kind = "Vpp";
        for (const char *k : {"PreIpp:", "ProgIpp:", "PostIpp:"})
            if (line.find(k) != std::string::npos) kind = k;
        std::string k(kind);
        if (k.back() == ':') k.pop_back();
        out.push_back(name + " " + k);
    }
    return out;
}

#endif /* TESTS_DF_GANGFIXTURE_H */
