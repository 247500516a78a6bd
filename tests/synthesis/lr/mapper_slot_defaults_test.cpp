/*
** The first family's flow slots before the mapper's library fills them:
** the mapper and the re-optimizer raise an error, the packer logs that it
** is missing and fails, the restores do nothing.
*/
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "lr/lrmapslots.h"
#include "testsupport.h"

class LrMapperSlotDefaults : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!utStarted) utStart();
        utSetLogFileName("lrslots.log");
        std::remove("lrslots.log");
        lrResetMapperSlots();
    }
    void TearDown() override { std::remove("lrslots.log"); }
};

TEST_F(LrMapperSlotDefaults, MissingFlowsFailAndRestoresDoNothing)
{
    EXPECT_UT_ERROR(lrMapperSlots.tmTechMap(), "lr: tmTechMap: not in this program");
    EXPECT_UT_ERROR(lrMapperSlots.l1Reoptimize(), "lr: l1Reoptimize: not in this program");
    EXPECT_FALSE(lrMapperSlots.pkMain());
    EXPECT_NE(testReadFile("lrslots.log").find("lr: pkMain: not in this program"), std::string::npos);
    testClearMessages();
    lrMapperSlots.tmRestore();
    lrMapperSlots.pkRestore();
    EXPECT_TRUE(testMessages().empty());
}

static bool fakePacker(void) { return true; }

TEST_F(LrMapperSlotDefaults, ResetPutsTheDefaultsBack)
{
    lrMapperSlots.pkMain = fakePacker;
    EXPECT_TRUE(lrMapperSlots.pkMain());
    lrResetMapperSlots();
    EXPECT_FALSE(lrMapperSlots.pkMain());
}
