/*
** icc_status_not_read_whole_test.cpp -- the plain Icc check of the fixture
** LOF over the simulated gang with one status read of a pass not taken
** whole: its 0xC8 echo garbled (the read ends there: the programmers after
** it are not read either) or its closing 0xC8 lost.  The words such a read
** leaves are no measurement of the pass: every socket of a programmer not
** read whole fails with "Failed programming (results not read)" (206),
** warned, where before it kept the verdict of the other pass (37).
*/
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "df/dfdo.h"
#include "df/dfflow.h"
#include "df/dficc.h"
#include "df/dfprogram.h"
#include "df/dfquery.h"
#include "faultflowfixture.h"

using IccStatusNotReadWhole = FaultFlows;

TEST_F(IccStatusNotReadWhole, EverySocketOfAProgrammerNotReadWholeFailsWithResultsNotRead)
{
    static const FaultGang gangs[] = {
        {"one programmer", {gangProgrammer(0x1234)}, 0, 1},
        {"two programmers, the first hit", {gangProgrammer(0x1234), gangProgrammer(0x1235)}, 0, 1},
        {"two programmers, the second hit", {gangProgrammer(0x1234), gangProgrammer(0x1235)}, 1, 1},
        {"four-socket adapter", {gangProgrammer(0x1234, 11, 4)}, 0, 1},
    };
    struct Case {
        const char *what;
        bool echo;     /* the echo garbled (else the closing byte lost) */
        uint32_t pass; /* 0 the low pass's status read, 1 the high pass's */
        const char *earlier; /* the warning of the status read */
    } cases[] = {
        {"low pass, echo garbled", true, 0, "DF1002: Programmer Not Ready - %d-%c"},
        {"high pass, echo garbled", true, 1, "DF1002: Programmer Not Ready - %d-%c"},
        {"high pass, closing 0xC8 lost", false, 1, "DF1004:  Communication error - expt 0xC8  recv 0xFE"},
    };
    for (const FaultGang &g : gangs)
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(g.what) + ", " + c.what);
            uint16_t hwId = g.gang[g.faulted].hwId;
            char letter = (char)('A' + g.faulted);
            uint8_t sockets = g.gang[g.faulted].sockets;
            openWith(g.gang, {{DF_STEP_ICC, [&] {
                                   gsFault f;
                                   f.command = 0xC8;
                                   f.position = c.echo ? 0u : 1u + 4u * sockets;
                                   f.kind = c.echo ? gsFaultWrongByte : gsFaultNoReply;
                                   f.value = 0x92;
                                   f.hwId = hwId;
                                   f.skip = c.pass;
                                   gsAddFault(sim, f);
                               }}});
            EXPECT_EQ(dfDoCommand(DF_DO_ICC, 0, 0, 0), 0) << testLastMessage();
            char text[200];
            snprintf(text, sizeof text, c.earlier, (int)hwId, letter);
            EXPECT_TRUE(warned(text)) << testing::PrintToString(warnings());
            /* a garbled echo ends the read: the programmers after the hit one are not read either */
            for (uint32_t p = 0; p < g.gang.size(); p++) {
                bool unread = p == g.faulted || (c.echo && p > g.faulted);
                snprintf(text, sizeof text,
                         "DF1427:  Programmer %d-%c: the Icc %s pass's status was not read whole; its sockets fail",
                         (int)g.gang[p].hwId, (char)('A' + p), c.pass == 1 ? "high" : "low");
                EXPECT_EQ(warned(text), unread) << "programmer " << p << ": " << testing::PrintToString(warnings());
                for (uint32_t k = 0; k < g.gang[p].sockets; k++) {
                    SCOPED_TRACE(testing::Message() << "programmer " << p << " socket " << k + 1);
                    uint32_t d = dut(p, k);
                    EXPECT_EQ(dfDut_Passed[d], unread ? 0 : 1);
                    EXPECT_EQ(dfDut_Reason[d], unread ? DF_REASON_RESULTS_LOST : DF_REASON_ICC_PASSED);
                    EXPECT_EQ(dfDut_NumPartsPassed[d] + dfDut_NumPartsTestPassed[d], 0u) << "counted passed";
                }
            }
            disconnect();
        }
}
