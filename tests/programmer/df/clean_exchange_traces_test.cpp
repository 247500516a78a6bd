/*
** clean_exchange_traces_test.cpp -- the byte traces of clean exchanges
** over the simulated gang against golden files: Program Device, Read
** Silicon Signature (of blank and of programmed devices) and Test Only on
** the fixture LOF (two programmers), the blank check by columns of a LOF of
** three columns and of a chip design, the skip walk and the pulse mode on a
** chip design.  A change to the verdict rules leaves each of them byte for
** byte as it is.
*/
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "df/dfblank.h"
#include "df/dfchain.h"
#include "df/dfdo.h"
#include "df/dfpulses.h"
#include "df/dfsigdata.h"
#include "df/dfskip.h"
#include "lf/lfblank.h"
#include "chipdebugfixture.h"
#include "chipgangfixture.h"
#include "flowgangfixture.h"
#include "goldentrace.h"

/* The signature written by Program Device carries the date: the traces
   were recorded on 17 December 2026. */
class CleanFlowTraces : public OperationFlows {
protected:
    void SetUp() override
    {
        dfSigFixDate(2026, 12, 17);
        OperationFlows::SetUp();
    }
    void TearDown() override
    {
        OperationFlows::TearDown();
        dfSigFixDate(0, 0, 0);
    }
};

TEST_F(CleanFlowTraces, ProgramReadSignatureAndTestOnlyKeepTheirBytes)
{
    struct Case {
        const char *golden;
        uint32_t command;
        bool programFirst;
    } cases[] = {
        {"program_device.trace", DF_DO_PROGRAM, false},
        {"read_silicon_signature.trace", DF_DO_READ_SILSIG, false},
        {"read_silicon_signature_programmed.trace", DF_DO_READ_SILSIG, true},
        {"test_only.trace", DF_DO_TEST_ONLY, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.golden);
        open({gangProgrammer(0x1234), gangProgrammer(0x1235)});
        if (c.programFirst) programFirst();
        EXPECT_EQ(dfDoCommand(c.command, 0, 0, 0), 0) << testLastMessage();
        std::string text = gsTraceText(sim);
        EXPECT_EQ(text, goldenTrace(c.golden, text));
        disconnect();
    }
}

TEST_F(CleanFlowTraces, TheBlankCheckOfThreeLofColumnsKeepsItsBytes)
{
    open({gangProgrammer(0x1234), gangProgrammer(0x1235)}, testBlankColumnsLof(3));
    EXPECT_TRUE(lfBlankCheck());
    std::string text = gsTraceText(sim);
    EXPECT_EQ(text, goldenTrace("blank_check_lof_columns.trace", text));
}

using CleanChipBlankTrace = ChipGangFixture;

TEST_F(CleanChipBlankTrace, TheBlankCheckOfAChipDesignsColumnsKeepsItsBytes)
{
    connect({gangProgrammer(0x1234), gangProgrammer(0x1235)});
    EXPECT_TRUE(dfBlankCheckDevice());
    std::string text = gsTraceText(sim);
    EXPECT_EQ(text, goldenTrace("blank_check_chip_columns.trace", text));
}

using CleanChipDebugTraces = ChipDebugGang;

TEST_F(CleanChipDebugTraces, TheSkipWalkKeepsItsBytes)
{
    connect();
    program(1, {links[0], links[1], links[2]});
    program(2, {links[0], links[1]});
    gsClearTrace(sim);
    EXPECT_TRUE(dfSkipToOpen(DF_NONE, false));
    std::string text = gsTraceText(sim);
    EXPECT_EQ(text, goldenTrace("skip_walk.trace", text));
}

TEST_F(CleanChipDebugTraces, ThePulseModeKeepsItsBytes)
{
    connect();
    uint32_t info = dfCurrentInfo();
    dfInfo_HiPulseVolt[info] = 12.0;
    dfInfo_HiPulseWidth[info] = 3;
    dfInfo_TotalPulses[info] = 2;
    gsClearTrace(sim);
    EXPECT_TRUE(dfGenLinkPulses(links[0]));
    std::string text = gsTraceText(sim);
    EXPECT_EQ(text, goldenTrace("pulse_mode.trace", text));
}
