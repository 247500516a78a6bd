/*
** run_start_test.cpp -- the optimizer's run start and end: the store, the
** constant nets and symbols, the net lookup and the debug mask from the
** settings file, all released at the end.
*/
#include <gtest/gtest.h>

#include <cstdio>
#include <utility>

#include "cf/cfblocks.h"
#include "dd/ddrutil.h"
#include "dmlr/dmlr.h"
#include "lr/lrhtbl.h"
#include "lr/lrnetwork.h"
#include "lr/lrstore.h"
#include "testsupport.h"

// Drives lrInit and lrClose and compares the global run state after each call. SetUp points
// utIniFile at a file in the test folder and deletes an old copy, so lrInit finds no settings
// unless the test writes some first. TearDown closes a run that a test left open, then deletes the
// file.
class LrRunStart : public ::testing::Test {
protected:
    void SetUp() override
    {
        utSnprintf(utIniFile, sizeof utIniFile, "%s/lrrun.ini", testFolder().c_str());
        std::remove(utIniFile);
    }
    void TearDown() override
    {
        if (lrPT_.Started) lrClose();
        std::remove(utIniFile);
    }
};

TEST_F(LrRunStart, WithoutDesignMakesConstantNetsWithoutChipNets)
{
    cfGlobalFanoutLimit = 23;
    lrInit();
    EXPECT_EQ(lrPT_.Started, 1u);
    ASSERT_TRUE(lrtNetExists(lrGndNet));
    ASSERT_TRUE(lrtNetExists(lrVccNet));
    EXPECT_NE(lrGndNet, lrVccNet);
    for (auto [net, sym] : {std::pair{lrGndNet, lrZeroSym}, std::pair{lrVccNet, lrOneSym}}) {
        EXPECT_EQ(lrfNetSym(net), sym);
        EXPECT_EQ(lroNetSym(sym), net);
        EXPECT_EQ(lrgNetDbNet(net), 0xFFFFFFFFu);
        EXPECT_EQ(lrgNetBasisNet(net), net);
        EXPECT_EQ(lrgNetFanoutLimit(net), 23u);
    }
    // The zero symbol is numbered first and the one symbol directly after it.
    EXPECT_EQ(lrgSymId(lrOneSym), lrgSymId(lrZeroSym) + 1);
    ASSERT_TRUE(lrtHtblExists(lrNetLookup));
    EXPECT_EQ(lrgHtblNumEntries(lrNetLookup), 0u);
    EXPECT_EQ(lrConvTerms.size(), 42u);
    EXPECT_EQ(lrConvLits.size(), 42u);
    EXPECT_EQ(lrHashKeySize, 64u);
    EXPECT_FALSE(lrNameBuf.empty());
    EXPECT_EQ(lrDebugMask, 0u);
    // The limit is a global that outlives the run, so it is set back to 16 before other tests
    // start.
    cfGlobalFanoutLimit = 16;

    lrClose();
    EXPECT_EQ(lrPT_.Started, 0u);
    EXPECT_EQ(lrGndNet, lr0Net);
    EXPECT_EQ(lrZeroSym, lr0Sym);
    EXPECT_EQ(lrNetLookup, lr0Htbl);
    EXPECT_TRUE(lrConvTerms.empty());
    EXPECT_EQ(lrHashKeySize, 0u);
    EXPECT_UT_EXIT(lrCreateNet(), "lr: lrCreateNet: record store not started");
}

TEST_F(LrRunStart, DebugMaskComesFromTheSettingsFile)
{
    // The mask must be in the file before lrInit, which reads it; a nonzero value tells it from
    // the default 0.
    utIniSetInt("logic optimizer", "DebugMask", 0x1100);
    lrInit();
    EXPECT_EQ(lrDebugMask, 0x1100u);
    lrClose();
    EXPECT_EQ(lrDebugMask, 0u);
}

TEST_F(LrRunStart, SecondStartBeginsAFreshNetwork)
{
    lrInit();
    lrNewNet(0xFFFFFFFFu, lr0Net, 1);
    lrInit();
    // No lrClose came between the two starts, yet the net added above is gone: two constant nets
    // remain, not three.
    EXPECT_EQ(lrPT_.NetUsed, 2u);
    EXPECT_TRUE(lrtNetExists(lrGndNet) && lrtNetExists(lrVccNet));
}
