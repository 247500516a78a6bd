/*
** post_load_run_test.cpp -- the post-load run over the routed chip files
** of FNX6R11 (family 6) and FNX7R07 (family 7): the order of its calls and
** the fragment-simulation switch, up to the verifier.
*/
#include <gtest/gtest.h>

#include <string>
#include <vector>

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
    /* The fixture's routed chip file, of the format version given. */
    void load(const char *name, int16_t version)
    {
        utSetLogFile("design.zpr");
        std::string path = std::string(FENNIC_TEST_DATA) + "/ls/" + name;
        ASSERT_EQ(lsLoadFile(path.c_str()), version) << testLastMessage();
        testWriteFile("design.zpr", "");
        testClearMessages();
    }
    /* The run inside a frame of its own; the verifier's own result or -2 when an error ended the run. */
    int32_t run()
    {
        int32_t result = -2;
        UT_PROTECT([&] { result = fwVerifyLoad(0, 1); });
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
    load("fnx6r11_routed.chp", 5);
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
    EXPECT_EQ(fwRequestedSpeedGrade, 0xFFFFu) << "the verifier has reported it";
}

TEST_F(PostLoadRun, OnlyBitZeroOfRunFragSimCounts)
{
    struct Case {
        int32_t value;
        bool prePack;
    } cases[] = {{0, false}, {2, false}, {3, true}, {1, true}};
    for (const Case &c : cases) {
        ASSERT_EQ(dbStart(), 0);
        load("fnx7r07_routed.chp", 2);
        utIniSetInt("Debug", "RunFragSim", c.value);
        run();
        size_t prePack = positions({"Fennic in fwRunPrePackFN"})[0];
        size_t constraint = positions({"Fennic in cfLoadConstraintFile"})[0];
        ASSERT_NE(constraint, std::string::npos);
        EXPECT_EQ(prePack != std::string::npos && prePack < constraint, c.prePack) << c.value;
        dbStop();
    }
}

