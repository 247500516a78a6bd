/*
** options_review_test.cpp -- option builders whose arguments point into
** the symbol text pool that the builder itself may move.
*/
#include <gtest/gtest.h>

#include <string>

#include "db/dblookup.h"
#include "db/dboptions.h"
#include "db/dbregister.h"
#include "db/dbstart.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "testsupport.h"

class OptionsPool : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dbInit(FENNIC_DATA_DIR "/dbddr.bin"));
        dbBuildTools();
    }
    void TearDown() override { dbStop(); }
};

/*
** A string default taken straight from the symbol pool (here the first
** tool's name, the text at the start of the pool) stays that text when
** interning the new option's name makes the pool grow and move.
*/
TEST_F(OptionsPool, StringDefaultFromThePoolSurvivesTheNameGrowingIt)
{
    for (int round = 0; round < 3; round++) {
        SCOPED_TRACE(round);
        /* fill the pool up to the point where the next name needs more room */
        std::string name = "CopyOfMode" + std::to_string(round);
        int filler = 0;
        while (dbMainBlock.SymStringsUsed + name.size() + 1 <= dbMainBlock.SymStringsAllocated)
            dbBuildSym(("filler" + std::to_string(round) + "_" + std::to_string(filler++)).c_str());
        uint16_t opt = dbBuildStringOpt(DB_TOOL_ROUTER, name.c_str(),
                                        dbSymText(dbgToolNameSym(0)), 0);
        EXPECT_EQ(std::string(dbSymText(dbgOptStringValSym(opt))), "partdef");
    }
}
