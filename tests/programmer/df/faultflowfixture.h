/*
** faultflowfixture.h -- the operation flows of the fixture LOF over the
** simulated gang with faults armed at the begin of a step: the gangs of a
** fault table (one programmer, two, the four-socket adapter) with the
** socket a fault hits, validation and the Icc check off, and reads that
** get nothing ending after 1 s.
*/
#ifndef TESTS_DF_FAULTFLOWFIXTURE_H
#define TESTS_DF_FAULTFLOWFIXTURE_H

#include <functional>
#include <utility>
#include <vector>

#include "db/dbtables.h"
#include "df/dfcomm.h"
#include "flowgangfixture.h"

/* A gang of a fault table and the socket a fault hits. */
struct FaultGang {
    const char *what;
    std::vector<gsProgrammer> gang;
    uint32_t faulted; /* programmer */
    uint8_t socket;   /* its socket, from 1 */
};

/* The actions armed at the begin of steps, run before the application answers each step. */
inline std::vector<StepAction> faultStepActions;

inline uint32_t faultFlowEvent(uint32_t event, uint32_t n)
{
    flowRunStepActions(event, faultStepActions);
    return flowEvent(event, n);
}

class FaultFlows : public OperationFlows {
protected:
    void TearDown() override
    {
        faultStepActions.clear();
        OperationFlows::TearDown();
    }
    /* The gang connected, every socket blank, the actions armed. */
    void openWith(const std::vector<gsProgrammer> &gang, std::vector<StepAction> actions)
    {
        /* the last row's actions (and what they captured) must not run in this row's connect */
        faultStepActions.clear();
        open(gang);
        utIniSetString(dbToolTable[DB_TOOL_PROGRAMMER], "DisableValidation", "TRUE");
        utIniSetString(dbToolTable[DB_TOOL_PROGRAMMER], "DisableIccCheck", "TRUE");
        utIniSetFloat("Ports", "TimeoutScale", 0.1);
        dfSetNormalTimeouts();
        faultStepActions = std::move(actions);
        dfSetEventCallback(faultFlowEvent);
    }
    /* A fault at reply byte position of the command's exchange, after skip such replies, of programmer hwId (-1 any). */
    void fault(uint8_t command, uint8_t position, gsFaultKind kind, uint32_t skip = 0, uint8_t value = 0,
               uint32_t delayMs = 0, int32_t hwId = -1)
    {
        gsFault f;
        f.command = command;
        f.position = position;
        f.kind = kind;
        f.value = value;
        f.skip = skip;
        f.delayMs = delayMs;
        f.hwId = hwId;
        gsAddFault(sim, f);
    }
    /*
    ** Every socket of the gang: failReason(p, k) gives the reason of a
    ** socket that must end failed, -1 for one that passes with passReason;
    ** a failed one counted failed (when the operation counts: counted), a
    ** passed one counted passed, by the counters of Test Only (testing)
    ** or of programming.
    */
    void expectVerdicts(const FaultGang &g, bool testing, uint8_t passReason,
                        const std::function<int(uint32_t p, uint32_t k)> &failReason, bool counted = true)
    {
        for (uint32_t p = 0; p < g.gang.size(); p++)
            for (uint32_t k = 0; k < g.gang[p].sockets; k++) {
                SCOPED_TRACE(testing::Message() << "programmer " << p << " socket " << k + 1);
                uint32_t d = dut(p, k);
                int reason = failReason(p, k);
                EXPECT_EQ(dfDut_Passed[d], reason < 0 ? 1 : 0);
                EXPECT_EQ(dfDut_Reason[d], reason < 0 ? passReason : (uint8_t)reason);
                uint32_t passed = testing ? dfDut_NumPartsTestPassed[d] : dfDut_NumPartsPassed[d];
                uint32_t failed = testing ? dfDut_NumPartsTestFailed[d] : dfDut_NumPartsFailed[d];
                EXPECT_EQ(passed, reason < 0 ? 1u : 0u) << "counted passed";
                EXPECT_EQ(failed, reason >= 0 && counted ? 1u : 0u) << "counted failed";
            }
    }
};

#endif /* TESTS_DF_FAULTFLOWFIXTURE_H */
