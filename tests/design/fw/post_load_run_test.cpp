/*
** post_load_run_test.cpp -- the post-load run over the routed chip files
** of FNX6R11 (family 6) and FNX7R07 (family 7): the order of its calls and
** the fragment-simulation switch, up to the verifier.
*/
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "buildpaths.h"
#include "db/dbclasses.h"
#include "db/dblookup.h"
#include "db/dboptions.h"
#include "db/dbregister.h"
#include "db/dbtables.h"
#include "db/startfixture.h"
#include "dc/dcproviders.h"
#include "fw/fwrundc.h"
#include "ls/lsload.h"

class PostLoadRun : public InstalledProgram {
protected:
    void SetUp() override
    {
        InstalledProgram::SetUp();
        dcInstallProviders();
        ASSERT_EQ(dbStart(), 0);
    }
    /* A chip file of the fixtures (its path below the test data), of the format version given. */
    void load(const char *name, int16_t version)
    {
        utSetLogFile("design.zpr");
        std::string path = std::string(FENNIC_TEST_DATA) + "/" + name;
        ASSERT_EQ(lsLoadFile(path.c_str()), version) << testLastMessage();
        testWriteFile("design.zpr", "");
        testClearMessages();
    }
    /* The run inside a frame of its own; its result, -2 when an error and -3 when an exit ended it. */
    int32_t run()
    {
        int32_t result = -2;
        try {
            UT_PROTECT([&] { result = fwVerifyLoad(0, 1); });
        } catch (const TestExit &) {
            result = -3;
        }
        return result;
    }
    /* Positions of the lines in the log, npos for a missing one. */
    static std::vector<size_t> positions(const std::vector<std::string> &lines)
    {
        std::string log = testReadCrLfText("design.zpr");
        std::vector<size_t> at;
        for (const std::string &l : lines) at.push_back(log.find(l));
        return at;
    }
};

TEST_F(PostLoadRun, DesignToolEntriesComeInTheRunsOrder)
{
    load("ls/fnx6r11_routed.chp", 5);
    dbSetOptStringVal(dbqToolOfType(DB_TOOL_DELAY_MODELER), "SpeedGrade", "Turbo");
    run();
    std::vector<size_t> at = positions({"Fennic in fwRunPrePackFN", "Fennic in cfLoadConstraintFile",
                                        "Fennic in scLoadScriptFile"});
    for (size_t i = 0; i < at.size(); i++) ASSERT_NE(at[i], std::string::npos) << i;
    EXPECT_LT(at[0], at[1]);
    EXPECT_LT(at[1], at[2]);
    /* the grade repaired before the verifier, which notes both names at its start */
    std::string chosen = dbqOptStringVal(DB_TOOL_DELAY_MODELER, "SpeedGrade");
    EXPECT_NE(chosen, "Turbo");
    std::string log = testReadCrLfText("design.zpr");
    EXPECT_NE(log.find("Speed Grade 'Turbo' not available for this part. Defaulting to Speed Grade '" + chosen + "'"),
              std::string::npos)
        << log;
    EXPECT_EQ(fwRequestedSpeedGrade, FW_NO_SPEED_GRADE) << "the verifier has reported it";
}

TEST_F(PostLoadRun, OnlyBitZeroOfRunFragSimCounts)
{
    struct Case {
        int32_t value;
        bool prePack;
    } cases[] = {{0, false}, {2, false}, {3, true}, {1, true}};
    for (const Case &c : cases) {
        ASSERT_EQ(dbStart(), 0);
        load("ls/fnx7r07_routed.chp", 2);
        utIniSetInt("Debug", "RunFragSim", c.value);
        /* with the switch on, a verified design asks for the pre-pack netlist the stand-ins never make */
        EXPECT_EQ(run() == -3, c.prePack) << c.value;
        size_t prePack = positions({"Fennic in fwRunPrePackFN"})[0];
        size_t constraint = positions({"Fennic in cfLoadConstraintFile"})[0];
        ASSERT_NE(constraint, std::string::npos);
        EXPECT_EQ(prePack != std::string::npos && prePack < constraint, c.prePack) << c.value;
        dbStop();
    }
}


TEST_F(PostLoadRun, FatalVerdictLeavesTheVerifierUnrunAndReturnsOne)
{
    utSetLogFile("design.zpr");
    testWriteFile("nogates.chp", "vrix 5\nfile FNX6R11\ntools\n  design 9400\n  placer 9400\n  router 9400\n"
                                 "  delay modeler 9400\n  sequencer 9400\nend\n");
    ASSERT_GE(lsLoadFile("nogates.chp"), 0) << testLastMessage();
    for (uint32_t net = dbMainBlock.NetFirst; net != db0Net; net = dbnNet_(net)) dbsNetEndType(net, 0x40);
    EXPECT_EQ(run(), FW_VERIFY_FATAL) << testLastMessage();
    EXPECT_EQ(dbgToolVersion(dbqToolOfType(DB_TOOL_VERIFIER)), 0);
    for (uint32_t net = dbMainBlock.NetFirst; net != db0Net; net = dbnNet_(net))
        EXPECT_EQ(dbgNetEndType(net), 0x40u) << "no end types without a verified design";
    EXPECT_NE(testReadCrLfText("design.zpr").find("The design has no gates!"), std::string::npos);
}

TEST_F(PostLoadRun, RoutedDesignIsVerifiedClean)
{
    load("dc/fnx6r11_open.chp", 5);
    int32_t result = run();
    EXPECT_GE(result, FW_VERIFY_WARNINGS) << testReadCrLfText("design.zpr");
    EXPECT_GT(dbgToolVersion(dbqToolOfType(DB_TOOL_VERIFIER)), 0);
    EXPECT_EQ(dbgDesignError(dbDesign), 0);
}
