/*
** vector_compaction_test.cpp -- when a new vector merges into the one
** before it: compatible inputs, and the rules for clock pulses.
*/
#include <gtest/gtest.h>

#include <string>

#include "at/atvector.h"
#include "atfixture.h"

namespace {

class AtCompaction : public AtFixture {
protected:
    /* A vector applying the inputs at scan bits 0 and 1 (X leaves a bit unused). */
    static uint16_t vector(uint32_t in0, uint32_t in1, bool pulsed, bool mixed)
    {
        uint16_t v = atNewVect();
        uint32_t inputs[2] = {in0, in1};
        // Used scans are pushed on the front of the vector's list, so bit 1 comes before bit 0. A
        // bit left X gets no list entry.
        for (uint32_t b = 0; b < 2; b++) {
            if (inputs[b] == AT_X) continue;
            uint32_t s = atVectScan(v, b);
            atScans[s].Input = inputs[b];
            atScans[s].nVectScan = atVects[v].fScan;
            atVects[v].fScan = s;
        }
        // The caller states the pulse flags; they are not worked out from the inputs, so a case
        // with C or N must set them itself.
        atVects[v].Pulsed = pulsed;
        atVects[v].MixedPulse = mixed;
        return v;
    }
};

} // namespace

TEST_F(AtCompaction, CompatibleInputsAndPulseRulesDecideTheMerge)
{
    loadPart("FNX6A30");
    // Each row tries to merge v into the earlier vector u. A pulsed u takes a plain v or the same
    // pulse but no new one, a plain u takes a pulse, and a mixed pulse on either side blocks the
    // merge with a plain vector.
    struct Case {
        const char *what;
        uint32_t u0, u1;
        bool uPulsed, uMixed;
        uint32_t v0, v1;
        bool vPulsed, vMixed;
        bool merges;
    } cases[] = {
        {"bits left X", AT_ONE, AT_X, false, false, AT_X, AT_ZERO, false, false, true},
        {"one and zero on one pad", AT_ONE, AT_X, false, false, AT_ZERO, AT_X, false, false, false},
        {"mixed pulses take no plain vector", AT_C, AT_X, true, true, AT_X, AT_ONE, false, false, false},
        {"a pulsed vector takes a plain one", AT_C, AT_X, true, false, AT_X, AT_ONE, false, false, true},
        {"a plain vector takes no mixed pulse", AT_ONE, AT_X, false, false, AT_X, AT_C, true, true, false},
        {"a plain vector takes a pulse", AT_ONE, AT_X, false, false, AT_X, AT_C, true, false, true},
        {"a new pulse on a pulsed vector", AT_C, AT_X, true, false, AT_X, AT_N, true, false, false},
        {"the same pulse", AT_C, AT_X, true, false, AT_C, AT_X, true, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // New tables for each row restart the vector count, so the counts of 1 and 2 below hold
        // for every row.
        atSetupTables(2);
        uint16_t u = vector(c.u0, c.u1, c.uPulsed, c.uMixed);
        uint16_t v = vector(c.v0, c.v1, c.vPulsed, c.vMixed);
        EXPECT_EQ(atCompactVector(v), c.merges ? u : v);
        EXPECT_EQ(atNumVects, c.merges ? 1u : 2u);
        if (c.merges) {
            // The merged input is the bitwise AND of the two stored values; C with C, for example,
            // stays C.
            EXPECT_EQ(atScans[atVectScan(u, 0)].Input, c.u0 & c.v0);
            EXPECT_EQ(atScans[atVectScan(u, 1)].Input, c.u1 & c.v1);
            EXPECT_EQ(atVects[u].Pulsed, c.uPulsed || c.vPulsed);
        }
    }
}

TEST_F(AtCompaction, MergedVectorTakesOverTheClaimsUnlessCompactionIsOff)
{
    loadPart("FNX6A30");
    for (bool off : {false, true}) {
        SCOPED_TRACE(off);
        atSetupTables(2);
        atDebug = off ? AT_DEBUG_NO_COMPACTION : 0;
        uint16_t net = atNewNet();
        uint32_t gate = atNewGate(AT_NONE16, AT_GATE_AND);
        uint32_t port = atNewPort(net, gate, AT_NONE32, AT_PORT_INPUT, true, false);
        uint16_t u = vector(AT_ONE, AT_X, false, false);
        uint16_t v = vector(AT_X, AT_ONE, false, false);
        // Link the claim both ways by hand, port to vector and vector to port. After a merge both
        // ends must name u, since v is gone; with compaction off they must stay with v.
        atPorts[port].Sa0Vect = v;
        atVects[v].fSa0Port = port;
        uint16_t kept = atCompactVector(v);
        EXPECT_EQ(kept, off ? v : u);
        EXPECT_EQ(atPorts[port].Sa0Vect, kept);
        EXPECT_EQ(atVects[kept].fSa0Port, port);
    }
    atDebug = 0;
}
