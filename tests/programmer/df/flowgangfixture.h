/*
** flowgangfixture.h -- the fixture LOF of FNX6A10 with the simulated gang
** connected and an application that answers the flows' events: questions,
** step ends (by step, or by the sockets' verdicts as the application's
** end handlers do), and Stop pressed at the begin of a step, with a hook
** run before each question (the operator acting on it); the operator's
** yes/no answers; the device commands of the trace.
**
** Each signature object of the fixture carries the position it programs in
** raw shift byte 0; a blank device holds the factory mask 5 (VM objects 1,
** 2, 4 and 10 to 16) and nothing else.
*/
#ifndef TESTS_DF_FLOWGANGFIXTURE_H
#define TESTS_DF_FLOWGANGFIXTURE_H

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "df/dfevents.h"
#include "df/dficc.h"
#include "df/dfquery.h"
#include "df/dfrecords.h"
#include "lofgangfixture.h"
#include "lofwriter.h"

#define FLOW_FIXTURE_SHIFT_BYTES 113u /* S of the fixture */
#define FLOW_LINK1 "X/H.1.2/H.3.4"    /* the link of object LK1 */
#define FLOW_LINK2 "P/H.2.5.1"        /* the link of object LK2 */

/*
** The application's answers: a question gets questionAnswer, the end of a
** step the answer set for it (1 by default); endsWithFailure steps end
** with 0 when a socket in use has not passed, as the application's end
** handlers of validation and blank check do.  Stop is pressed at the
** begin of stopAtStep.
*/
struct FlowOperator {
    uint32_t questionAnswer = 1;
    std::map<uint32_t, uint32_t> endAnswers;  /* step -> its end answer */
    std::set<uint32_t> endsWithFailure;       /* steps answered by the sockets' verdicts */
    int32_t stopAtStep = -1;                  /* Stop pressed at the begin of this step */
    bool stopped = false;
    std::vector<uint32_t> words;              /* every status word, in order */
    std::function<void(uint32_t)> onQuestion; /* run with the step before a question is answered */
};
inline FlowOperator flowOperator;

inline bool anySocketInUseFailed(void)
{
    for (uint32_t p = dfInfo_fProg[dfCurrentInfo()]; p != DF_NONE; p = dfProg_nInfoProg[p])
        for (uint32_t d = dfProg_fDut[p]; d != DF_NONE; d = dfDut_nProgDut[d])
            if (dfDut_InUse[d] && !dfDut_Passed[d]) return true;
    return false;
}

/* Actions a test runs at the begin of a step (its status word), before the
   application answers the step. */
struct StepAction {
    uint32_t step;
    std::function<void()> act;
};

inline void flowRunStepActions(uint32_t event, const std::vector<StepAction> &actions)
{
    if (event != DF_EVENT_STATUS) return;
    uint32_t word = dfInfo_UpdateCommand[dfCurrentInfo()];
    if ((word & 0xF0000000u) != DF_STATUS_BEGIN) return;
    for (const StepAction &a : actions)
        if (a.step == (word & 0xFFFFu)) a.act();
}

inline uint32_t flowEvent(uint32_t event, uint32_t)
{
    if (event == DF_EVENT_CANCEL) return flowOperator.stopped ? 1 : 0;
    if (event != DF_EVENT_STATUS) return 0;
    uint32_t word = dfInfo_UpdateCommand[dfCurrentInfo()];
    flowOperator.words.push_back(word);
    uint32_t kind = word & 0xF0000000u, step = word & 0xFFFFu;
    if (kind == DF_STATUS_QUESTION) {
        if (flowOperator.onQuestion) flowOperator.onQuestion(step);
        return flowOperator.questionAnswer;
    }
    if (kind == DF_STATUS_BEGIN && (int32_t)step == flowOperator.stopAtStep) flowOperator.stopped = true;
    if (kind != DF_STATUS_END) return 1;
    if (flowOperator.endsWithFailure.count(step)) return anySocketInUseFailed() ? 0 : 1;
    auto it = flowOperator.endAnswers.find(step);
    return it == flowOperator.endAnswers.end() ? 1 : it->second;
}

/* The operator's yes/no answers, and the questions asked. */
inline bool yesNoAnswer = true;
inline std::vector<std::string> yesNoQuestions;
inline bool yesNo(const char *question)
{
    yesNoQuestions.push_back(question);
    return yesNoAnswer;
}

class OperationFlows : public LofGangFixture {
protected:
    void SetUp() override
    {
        LofGangFixture::SetUp();
        flowOperator = FlowOperator{};
        yesNoAnswer = true;
        yesNoQuestions.clear();
        savedYesNo_ = utYesNoCallback;
        utYesNoCallback = yesNo;
    }
    void TearDown() override
    {
        utYesNoCallback = savedYesNo_;
        LofGangFixture::TearDown();
    }
    /* The fixture connected, each socket holding a blank device; no recalibration due; the flow's operator. */
    void open(const std::vector<gsProgrammer> &programmers = {gangProgrammer(0x1234)},
              const TestLof &lof = testFixtureLof())
    {
        connect(lof, programmers);
        if (HasFatalFailure()) return; /* no gang to set up */
        for (uint32_t p = 0; p < programmers.size(); p++)
            for (uint8_t k = 1; k <= programmers[p].sockets; k++) setFactory(p, k, keys(factoryMask()));
        dfInfo_ReCalibrate[dfCurrentInfo()] = 0;
        flowOperator = FlowOperator{};
        dfSetEventCallback(flowEvent);
        gsClearTrace(sim);
        testClearMessages();
    }
    static std::vector<uint8_t> key(uint8_t position)
    {
        std::vector<uint8_t> raw(FLOW_FIXTURE_SHIFT_BYTES, 0);
        raw[0] = position;
        return raw;
    }
    static std::set<std::vector<uint8_t>> keys(const std::vector<uint8_t> &positions)
    {
        std::set<std::vector<uint8_t>> out;
        for (uint8_t p : positions) out.insert(key(p));
        return out;
    }
    static std::vector<uint8_t> factoryMask(void) { return testLofFactoryPositions(); }
    void setFactory(uint32_t index, uint8_t socket, const std::set<std::vector<uint8_t>> &factory)
    {
        gsProgrammer o = gsGetProgrammer(sim, index);
        if (o.socketFactory.size() < o.sockets) o.socketFactory.resize(o.sockets);
        o.socketFactory[socket - 1] = factory;
        gsSetOutcomes(sim, index, o);
    }
    /* The device commands of the trace in order, a run of one command shown once. */
    std::vector<std::string> deviceCommands(void)
    {
        static const std::set<std::string> device = {"setup",     "insertion",   "ac-mode",     "shift-check",
                                                     "control-check", "init-device", "continuity-vpp", "verify",
                                                     "blank-check", "program",   "log-program", "icc",
                                                     "jtag-icc",  "atvg"};
        std::vector<std::string> out;
        for (const gsTraceEntry &e : gsTrace(sim))
            if (e.fromHost && device.count(e.what) && (out.empty() || out.back() != e.what)) out.push_back(e.what);
        return out;
    }
    bool asked(uint32_t word) const
    {
        for (uint32_t w : flowOperator.words)
            if (w == word) return true;
        return false;
    }
    static uint32_t dut(uint32_t p = 0, uint32_t d = 0) { return dfGetDutByIndex(p, d); }
    void programFirst(void)
    {
        ASSERT_EQ(dfDoCommand(DF_DO_PROGRAM, 0, 0, 0), 0);
        ASSERT_EQ(dfDut_Reason[dut()], DF_REASON_ICC_PASSED);
        gsClearTrace(sim);
        flowOperator.words.clear();
        testClearMessages();
    }
    utQuestionCallbackFunc savedYesNo_ = nullptr;
};


#endif /* TESTS_DF_FLOWGANGFIXTURE_H */
