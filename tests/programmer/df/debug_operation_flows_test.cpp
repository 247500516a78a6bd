/*
** debug_operation_flows_test.cpp -- the Debug operations over the
** simulated gang on the fixture LOF of FNX6A10: the current link set from a
** typed name, a single link programmed from it, Log Vpp refused with two
** programmers, the misc check whose test fails, the link dump.
*/
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "df/dfdebugops.h"
#include "df/dfdo.h"
#include "df/dfflow.h"
#include "df/dfrecords.h"
#include "flowgangfixture.h"

// The second lookup starts from the state the first one left, so the final DF_NONE shows that a
// failed lookup clears the link already set, and not merely that none was ever there.
TEST_F(OperationFlows, ALinkNameIsLookedUpAmongTheLinkObjects)
{
    open();
    uint32_t info = dfCurrentInfo();
    // For a LOF design the link is held as an object in dfInfo_LfObjData, while dfInfo_DbLink
    // stays DF_NONE even on success.
    EXPECT_EQ(dfSetLinkFromName("X/H.1.2/H.3.4", false), 0);
    EXPECT_EQ(dfInfo_LfObjData[info], object(FLOW_LINK1));
    EXPECT_EQ(dfInfo_DbLink[info], DF_NONE);
    EXPECT_EQ(dfSetLinkFromName("X/H.9.9/H.9.9", false), DF_LINK_NOT_FOUND);
    EXPECT_EQ(dfInfo_LfObjData[info], DF_NONE) << "an unknown name leaves no current link";
    EXPECT_EQ(dfInfo_DbLink[info], DF_NONE);
}

TEST_F(OperationFlows, ProgramSingleLinkProgramsTheCurrentLinkAlone)
{
    open();
    // The command below takes its target from the current link, so this lookup must succeed before
    // the later checks mean anything.
    ASSERT_EQ(dfSetLinkFromName("P/H.2.5.1", false), 0);
    EXPECT_EQ(dfDoCommand(DF_DO_FROM_LINK, 0, 1, 0), 0) << testLastMessage();
    EXPECT_TRUE(programmed(0, 1, FLOW_LINK2));
    EXPECT_FALSE(programmed(0, 1, FLOW_LINK1));
    EXPECT_TRUE(asked(DF_STATUS_END | DF_STEP_SINGLE_LINK));
    EXPECT_FALSE(asked(DF_STATUS_BEGIN | DF_STEP_BLANK)) << "no blank check before a single link";
}

TEST_F(OperationFlows, LogVppWithTwoProgrammersIsRefusedBeforeAnythingIsSent)
{
    open({gangProgrammer(0x1234), gangProgrammer(0x1235)});
    ASSERT_EQ(dfInfo_NumProgsConnected[dfCurrentInfo()], 2);
    // Result 7 comes with no device command and no operator word, so the count of programmers is
    // tested ahead of the first step.
    EXPECT_EQ(dfDoCommand(DF_DO_LOG_VPP, 0, 1, 0), 7);
    EXPECT_TRUE(warned("DF0750:  Log Vpp does not work for more that one programmer\nand multi-site adapters.  Please "
                       "check your setup."));
    EXPECT_TRUE(deviceCommands().empty());
    EXPECT_TRUE(flowOperator.words.empty()) << "no step began";
}

TEST_F(OperationFlows, AFailingMiscTestEndsWithItsStepLeftOpen)
{
    open();
    gsFault fault;
    // The simulator answers command 0xBC with 0x55 at position 0, which makes the misc test fail
    // without changing the device.
    fault.command = 0xBC;
    fault.position = 0;
    fault.kind = gsFaultWrongByte;
    fault.value = 0x55;
    gsAddFault(sim, fault);
    EXPECT_EQ(dfMiscCheck(), 7);
    EXPECT_TRUE(asked(DF_STATUS_BEGIN | DF_STEP_MISC));
    EXPECT_FALSE(asked(DF_STATUS_END | DF_STEP_MISC));
    // The continuity message belongs to the part after the failing test. Messages are not cleared
    // between the runs, so this absence is what ties the later match to the second run.
    EXPECT_FALSE(warned("Preforming VPP continuity check"));
    gsClearFaults(sim);
    flowOperator.words.clear();
    EXPECT_EQ(dfMiscCheck(), 0);
    EXPECT_TRUE(asked(DF_STATUS_END | DF_STEP_MISC));
    EXPECT_TRUE(warned("Preforming VPP continuity check"));
}

TEST_F(OperationFlows, TheLinkDumpOfALofDesignRunsWithoutTheSequencer)
{
    open();
    ASSERT_EQ(dfSetLinkFromName("X/H.1.2/H.3.4", false), 0);
    EXPECT_EQ(dfDoCommand(DF_DO_DUMP_LINK, 0, 0, 0), 0);
    EXPECT_TRUE(asked(DF_STATUS_END | DF_STEP_DUMP_LINK));
    EXPECT_FALSE(asked(DF_STATUS_BEGIN | DF_STEP_SEQUENCER));
    // The link is dropped by hand, and the command that returned 0 above now returns 7.
    dfInfo_LfObjData[dfCurrentInfo()] = DF_NONE;
    EXPECT_EQ(dfDoCommand(DF_DO_DUMP_LINK, 0, 0, 0), 7) << "no current link: nothing dumped";
}
