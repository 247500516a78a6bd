/*
** bias_sensitization_test.cpp -- how a transition on a netlist input
** reaches its primitive's output: the bias of an input whose Unate is 0,
** from the tie-offs of the primitive's other ports, and whether the
** tie-offs let the input through at all.
*/
#include <gtest/gtest.h>

#include <string>

#include "pa/paddr.h"
#include "pa/parun.h"
#include "testsupport.h"
#include "timingfixture.h"

namespace {

/*
** A logic mux (prim 1: data 8 to 11, selects 12, 13, 14, output 15) and a
** select primitive (prim 7: data 22, select 23, output 32)
** beside the fixture's blocks.  An instance's ties are written one letter
** per port from type 8 on: V VCC, G GND, S a signal, - no port.
*/
class BiasSensitization : public TimingRunTest {
protected:
    uint16_t logicMux = 0, select = 0;

    void SetUp() override
    {
        TimingRunTest::SetUp();
        if (HasFatalFailure()) return;
        logicMux = timingBlock(t.netlist, 1);
        for (uint32_t ty = 8; ty <= 14; ty++) timingMNLPort(logicMux, ty, 0, 1);
        timingMNLPort(logicMux, 15, 0, 2);
        select = timingBlock(t.netlist, 7);
        timingMNLPort(select, 22, 0, 1);
        timingMNLPort(select, 23, 0, 1);
        timingMNLPort(select, 32, 0, 2);
    }
    void TearDown() override
    {
        paFreeIndexedMNLPorts();
        TimingRunTest::TearDown();
    }
    uint32_t net(char tie)
    {
        switch (tie) {
        case 'V': return dbgNetlistNetVcc(t.netlist);
        case 'G': return dbgNetlistNetGnd(t.netlist);
        default: return dbqNLNetNetlistNet(t.netlist, t.a);
        }
    }
    /* An instance of the block whose ports from firstType on take the ties;
       its port of type q (a signal) is returned. */
    uint32_t inst(uint16_t block, uint32_t firstType, const char *ties, uint32_t q)
    {
        uint32_t i = dbcNLInst();
        dbiNLBlockNLInst(block, i);
        uint32_t port = db0NLPort;
        for (uint32_t k = 0; ties[k]; k++) {
            if (ties[k] == '-') continue;
            uint32_t ty = firstType + k;
            uint32_t p = dbBuildNLPort(timingBlockPort(block, ty), i, net(ty == q ? 'S' : ties[k]), db0Mport);
            if (ty == q) port = p;
        }
        paBuildIndexedMNLPorts();
        return port;
    }
};

struct Case {
    const char *ties; /* types 8 .. 14 */
    uint32_t q;
    uint32_t expected;
};

} // namespace

TEST_F(BiasSensitization, TheBiasOfALogicMuxSelectFollowsTheTieOffs)
{
    const Case cases[] = {
        /* type 14: 12 decides when tied, else 13 picks the pair */
        {"SSSSVSS", 14, PA_BIAS_POSITIVE}, {"SSSSGSS", 14, PA_BIAS_NEGATIVE},
        {"GSSSSGS", 14, PA_BIAS_POSITIVE}, {"VGSSSGS", 14, PA_BIAS_NEGATIVE}, {"SSSSSGS", 14, PA_BIAS_BOTH},
        {"SSGSSVS", 14, PA_BIAS_POSITIVE}, {"SSVGSVS", 14, PA_BIAS_NEGATIVE},
        {"VGVGSSS", 14, PA_BIAS_NEGATIVE}, {"SSSSSSS", 14, PA_BIAS_BOTH},
        {"GSGSSSS", 14, PA_BIAS_POSITIVE}, {"GSSSSSS", 14, PA_BIAS_BOTH},
        /* type 13: the select of the pairs 8, 9 and 10, 11 */
        {"GSSSSSS", 13, PA_BIAS_POSITIVE}, {"SSVGSSS", 13, PA_BIAS_POSITIVE},
        {"VGSSSSS", 13, PA_BIAS_NEGATIVE}, {"SSGSSSS", 13, PA_BIAS_NEGATIVE}, {"SSSSSSS", 13, PA_BIAS_BOTH},
        /* a data input of Unate 0 is either */
        {"SSSSSSS", 8, PA_BIAS_BOTH},
    };
    for (const Case &c : cases)
        EXPECT_EQ(findBias(inst(logicMux, 8, c.ties, c.q)), c.expected) << c.ties << " type " << c.q;
    EXPECT_EQ(findBias(inst(select, 22, "VS", 23)), (uint32_t)PA_BIAS_POSITIVE);
    EXPECT_EQ(findBias(inst(select, 22, "GS", 23)), (uint32_t)PA_BIAS_NEGATIVE);
    EXPECT_EQ(findBias(inst(select, 22, "SS", 23)), (uint32_t)PA_BIAS_BOTH);
}

TEST_F(BiasSensitization, TiedSelectsShutInputsOfALogicMuxOut)
{
    const Case cases[] = {
        {"SSSSSSV", 8, 0},  /* 14 VCC: only 12 passes */
        {"SSSSSSV", 12, 1},
        {"SSSSSSG", 12, 0}, /* 14 GND: 12 is shut out */
        {"SSSSSVS", 8, 0},  /* 13 VCC shuts 8 and 9 */
        {"SSSSSVS", 10, 1},
        {"SSSSSGS", 10, 0}, /* 13 GND shuts 10 and 11 */
        {"SSSSSSS", 8, 1},
        {"GSGSSSS", 13, 0}, /* both pairs constant 0 and the input the select */
        {"GSGSSSS", 12, 1},
        {"VGVGSSS", 13, 0}, /* both pairs constant 1 */
        {"VGVGSSS", 12, 1},
        {"VGVGVSS", 14, 0}, /* and 12 VCC: constant */
    };
    for (const Case &c : cases)
        EXPECT_EQ(paIsSensitized(inst(logicMux, 8, c.ties, c.q)), c.expected != 0) << c.ties << " type " << c.q;
}
