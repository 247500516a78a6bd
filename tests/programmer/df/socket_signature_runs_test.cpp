/*
** socket_signature_runs_test.cpp -- the status-code signature of a chip
** design programmed one socket at a time against the simulated gang: one
** run per socket with that socket's bit as the mask, the records of its
** own status code (FNX6A30), no run for a socket whose code has no bit
** set, and the sleeping sockets that had passed alone when asked for.
*/
#include <gtest/gtest.h>

#include <bitset>
#include <vector>

#include "chipgangfixture.h"
#include "df/dfquery.h"
#include "fnx6a30fixture.h"
#include "df/dfsocketruns.h"
#include "lofgangfixture.h"

/* FNX6A30: enough columns for every signature position */
using SocketSignatureRuns = ChipGang<Fnx6a30Design>;

TEST_F(SocketSignatureRuns, EachSocketTakesItsOwnStatusCodeInARunOfItsOwn)
{
    connect({gangProgrammer(0x1234, 11, 4)});
    /* status codes: the reasons' own numbers; each case's bits new to its sockets */
    struct Case {
        const char *what;
        uint32_t reasons[4];
        bool passedOnly;
        uint32_t asleep;               /* sockets (bit n-1) asleep that had passed */
        std::vector<uint8_t> masks;    /* the runs' socket masks, in order */
    } cases[] = {
        {"every socket", {8, 0x21, 9, 24}, false, 0, {1, 2, 4, 8}},
        {"the sleeping sockets that had passed", {8, 0x06, 0x60, 24}, true, 0x6, {2, 4}},
        {"a code with no bit set starts no run", {0x06, 0, 0x06, 0x03}, false, 0, {1, 4, 8}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        gsProgrammer before = gsGetProgrammer(sim, 0);
        for (uint32_t k = 0; k < 4; k++) {
            uint32_t d = dfGetDutByIndex(0, k);
            dfDut_Reason[d] = (uint8_t)c.reasons[k];
            dfDut_IsSleep[d] = (c.asleep >> k) & 1;
            dfDut_PrevPassed[d] = (c.asleep >> k) & 1;
        }
        gsClearTrace(sim);
        try {
            EXPECT_TRUE(dfProgramSilSigPerSocket(c.passedOnly));
        } catch (const TestExit &e) {
            FAIL() << e.text;
        }
        std::vector<std::vector<uint8_t>> h = traceHeaders(gsTrace(sim));
        ASSERT_EQ(h.size(), c.masks.size());
        gsProgrammer after = gsGetProgrammer(sim, 0);
        for (size_t i = 0; i < h.size(); i++) {
            uint8_t mask = c.masks[i];
            uint32_t k = (uint32_t)std::bitset<8>(mask - 1).count(); /* the socket of the mask */
            EXPECT_EQ(h[i][7], mask) << i;
            /* a record per set bit of the code; only that socket takes them */
            EXPECT_EQ(h[i][3], std::bitset<32>(c.reasons[k]).count()) << i;
            size_t had = k < before.antifuses.size() ? before.antifuses[k].size() : 0;
            EXPECT_EQ(after.antifuses[k].size() - had, h[i][3]) << i;
            EXPECT_EQ(dfDut_Passed[dfGetDutByIndex(0, k)], 1) << i;
        }
        EXPECT_EQ(after.runsClosed - before.runsClosed, c.masks.size()) << "every run started is closed";
        EXPECT_FALSE(after.asleep);
        EXPECT_TRUE(gangWarnings().empty()) << gangWarnings()[0];
    }
}
