/*
** clean_operation_traces_test.cpp -- the whole byte exchange of Program
** Device, Read Silicon Signature and Test Only on the fixture LOF of
** FNX6A10 with two programmers, each holding a blank device, and nothing
** going wrong: the trace the programmers saw is the one kept in
** tests/data/gangsim.  A change to how failures are handled leaves these
** clean exchanges byte for byte as they are.
**
** With FENNIC_WRITE_TRACES set to a folder the traces are written there
** instead (to make the files again after a deliberate change of protocol).
*/
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "df/dfdo.h"
#include "flowgangfixture.h"

class CleanOperationTraces : public OperationFlows {
protected:
    void expectTrace(const char *file)
    {
        std::string trace = gsTraceText(sim);
        if (const char *out = getenv("FENNIC_WRITE_TRACES")) {
            testWriteFile(std::string(out) + "/" + file, trace);
            return;
        }
        EXPECT_EQ(trace, testReadFile(std::string(FENNIC_TEST_DATA "/gangsim/") + file)) << file;
    }
};

TEST_F(CleanOperationTraces, EachOperationExchangesExactlyItsKnownBytes)
{
    struct Case {
        const char *file;
        uint32_t operation;
        bool programmedFirst; /* the devices were programmed by an earlier Program Device */
    } cases[] = {
        {"program_device.trace", DF_DO_PROGRAM, false},
        {"read_silicon_signature.trace", DF_DO_READ_SILSIG, true},
        {"test_only.trace", DF_DO_TEST_ONLY, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        open({gangProgrammer(0x1234), gangProgrammer(0x1235)});
        if (c.programmedFirst) programFirst();
        EXPECT_EQ(dfDoCommand(c.operation, 0, 0, 0), 0) << testLastMessage();
        EXPECT_TRUE(warnings().empty()) << warnings().front();
        for (uint32_t p : {0u, 1u}) EXPECT_EQ(dfDut_Passed[dut(p, 0)], 1) << "programmer " << p;
        expectTrace(c.file);
        disconnect();
    }
}
