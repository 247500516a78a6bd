/*
** Logic level minimization: the depth brought down to the target with the
** functions kept, a network already shallow enough left alone, the clock
** targets and the clock pass on its own, the log lines, the words left
** behind, and the inversion marks saved and restored around it.
*/
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/dbbuilddesign.h"
#include "lr/lrbntwk.h"
#include "lr/lrcollapse.h"
#include "lr/lrcover.h"
#include "lr/lrlevel.h"
#include "lrtest.h"
#include "lrtreetest.h"

namespace {

class LevelMinimization : public LrTreeTest {
protected:
    void SetUp() override
    {
        LrTreeTest::SetUp();
        testWriteFile(utLogFileName, "");
        resetSettings();
    }
    /* The level minimization's settings at their defaults. */
    static void resetSettings()
    {
        for (const char *key : {"OptLevelMessage", "ADTMessage", "PreOptClkDataPath", "OptClockedDataPathOnly",
                                "OptClkDataPath", "OptConstraint", "KeepRoot"})
            utIniSetInt("logic optimizer", key, 0);
        utIniSetInt("logic optimizer", "MaxLogicLevel", 6);
    }
    void TearDown() override
    {
        if (lrtBNetworkExists(lrCurBNetwork) && lrPT_.Started) lrDeleteBNetwork(lrCurBNetwork);
        lrCurBNetwork = lr0BNetwork;
        lrOptEffort = 0;
        lrKeepRoot = 0;
        lrEquUnchangedOverride = 0;
        lrFreePoLevelArray();
        resetSettings();
        LrTreeTest::TearDown();
    }
    /* A chain of n two-input gates, each reading the previous one and a
       new input (inverted on odd steps); the last net.  The inputs are
       added to frees. */
    static uint32_t chain(uint32_t n, std::vector<uint32_t> &frees)
    {
        uint32_t last = source();
        frees.push_back(last);
        for (uint32_t k = 0; k < n; k++) {
            uint32_t x = source();
            frees.push_back(x);
            last = gate(LR_PT_AZ, {{LR_PT_A1, last}, {(uint32_t)(k % 2 ? LR_PT_A2 : LR_PT_A3), x}});
        }
        return last;
    }
    /* The depth of the PoLevel holding the block, -2 when none does. */
    static int32_t poDepth(uint32_t b)
    {
        for (uint32_t pl : lrTestLive(lrClassPoLevel))
            for (uint32_t x = lrfPoLevelBlock(pl); lrtBlockExists(x); x = lrnPoLevelBlock(x))
                if (x == b) return lrgPoLevelDepth(pl);
        return -2;
    }
    /* A clock of the period (none: no base clock) driving the register
       whose output is on the chip-database net. */
    static uint16_t clock(float period, bool base, uint32_t dbOut = db0Net)
    {
        uint16_t c = dbcClock();
        if (base) {
            uint16_t bc = dbcBaseClk();
            dbsBaseClkPeriod(bc, period);
            dbsClockoBaseClk(c, bc);
        } else {
            dbsClockoBaseClk(c, db0BaseClk);
        }
        if (dbOut != db0Net) {
            uint16_t ff = dbcDrivenFF();
            dbsDrivenFFOutput(ff, dbOut);
            dbiClockDrivenFF(c, ff);
        }
        return c;
    }
};

TEST_F(LevelMinimization, DeepChainBroughtToTheTargetWithItsFunction)
{
    std::vector<uint32_t> frees;
    uint32_t end = chain(8, frees);
    uint32_t po = sink(end);
    std::vector<bool> before = truth({end}, frees);
    uint32_t network = lrBuildBNetwork();
    ASSERT_EQ(lrgBNetworkNumLevel(network), 9);
    utIniSetInt("logic optimizer", "OptLevelMessage", 4);
    utIniSetInt("logic optimizer", "ADTMessage", 1);
    lrMinimizeLogicLevels(network);
    EXPECT_LE(lrgBNetworkNumLevel(network), 6);
    EXPECT_EQ(poDepth(po), lrgBNetworkNumLevel(network));
    EXPECT_EQ(truth({end}, frees), before);
    EXPECT_EQ(lrMinLevelMode, 0u);
    EXPECT_EQ(lrEquUnchangedOverride, 1u);
    for (uint32_t n = lrPT_.NetFirst; lrtNetExists(n); n = lrnNet_(n)) EXPECT_TRUE(lrtNetEquUnchanged(n));
    std::string log = logText();
    const std::string after = "\tMaximum Level of Design is: " + std::to_string(lrgBNetworkNumLevel(network)) + "\n";
    for (const std::string &line :
         {std::string("\nBefore logic level minimization\n\tMaximum Level of Design is: 9\n\tTotal number of nodes: "),
          std::string("Level: 9, numNodes: 1\n"), std::string("\nAfter logic level minimization\n") + after,
          std::string("\tTotal number of collapsing: "), std::string("\tADT_Message: Maximum Level of Design is: ") +
                                                             std::to_string(lrgBNetworkNumLevel(network)) + "\n"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
}

TEST_F(LevelMinimization, ShallowNetworkLeftAlone)
{
    std::vector<uint32_t> frees;
    uint32_t end = chain(4, frees);
    sink(end);
    uint32_t network = lrBuildBNetwork();
    std::vector<uint32_t> blocks = lrTestLive(lrClassBlock);
    uint32_t last = driver(end);
    lrMinimizeLogicLevels(network);
    EXPECT_EQ(lrTestLive(lrClassBlock), blocks);
    EXPECT_EQ(driver(end), last);
    EXPECT_EQ(lrgBNetworkNumLevel(network), 5);
}

TEST_F(LevelMinimization, EveryEffortKeepsTheFunctions)
{
    /* two outputs of depths 9 and 7; effort 2 adds the per-level passes,
       6 those along all paths, 9 the clock pass and the target 1 */
    for (uint32_t effort : {0u, 2u, 6u, 9u}) {
        std::vector<uint32_t> frees1, frees2;
        uint32_t end1 = chain(8, frees1), end2 = chain(6, frees2);
        uint32_t po1 = sink(end1), po2 = sink(end2);
        std::vector<bool> before1 = truth({end1}, frees1), before2 = truth({end2}, frees2);
        uint32_t network = lrBuildBNetwork();
        lrOptEffort = effort;
        lrMinimizeLogicLevels(network);
        EXPECT_EQ(truth({end1}, frees1), before1) << effort;
        EXPECT_EQ(truth({end2}, frees2), before2) << effort;
        int32_t target = effort >= 9 ? 4 : 6;
        EXPECT_LE(poDepth(po1), target) << effort;
        EXPECT_LE(poDepth(po2), effort >= 2 ? target : 7) << effort;
        EXPECT_EQ(lrMinLevelMode, 0u);
        lrDeleteBNetwork(network);
    }
}

TEST_F(LevelMinimization, ClockTargetsFromThePeriod)
{
    struct Case {
        float period;
        bool base;
        uint32_t effort;
        int32_t target;
    };
    const Case cases[] = {
        {7.9f, true, 0, 3}, {20.0f, true, 0, 5}, {7.9f, true, 9, 1}, {20.0f, true, 9, 1},
        {0.0f, true, 0, -1}, {8.0f, false, 0, -1},
    };
    for (const Case &k : cases) {
        lrOptEffort = k.effort;
        EXPECT_EQ(lrqClockLevelTarget(clock(k.period, k.base)), k.target) << k.period << " " << k.effort;
    }
}

TEST_F(LevelMinimization, ClockPassAloneShortensTheClockedPath)
{
    /* a register of a 7.9 clock fed by four levels, and a deeper path to an
       output the clock does not drive */
    std::vector<uint32_t> ffFrees, plainFrees;
    uint32_t data = chain(4, ffFrees);
    uint32_t dq = dbBuildNet("q");
    uint32_t ff = block(DB_MCELL_LOGIC, LR_Q);
    in(ff, LR_PT_C1, data);
    out(ff, LR_PT_QZ, net(dq));
    uint16_t clk = clock(7.9f, true, dq);
    dbsClockoNet(clk, dbBuildNet("clk"));
    uint32_t plain = chain(8, plainFrees);
    uint32_t po = sink(plain);
    std::vector<bool> before = truth({data}, ffFrees);
    uint32_t plainDriver = driver(plain);
    uint32_t network = lrBuildBNetwork();
    ASSERT_EQ(poDepth(ff), 5);
    utIniSetInt("logic optimizer", "PreOptClkDataPath", 1);
    utIniSetInt("logic optimizer", "OptClockedDataPathOnly", 1);
    utIniSetInt("logic optimizer", "OptClkDataPath", 1);
    utIniSetInt("logic optimizer", "OptLevelMessage", 3);
    utIniSetInt("logic optimizer", "ADTMessage", 1);
    lrMinimizeLogicLevels(network);
    std::string log = logText();
    EXPECT_NE(log.find("\tMinimize data path: Clock(Ref#: " + std::to_string(clk) + "), net_name: clk\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("\nAfter logic level minimization\n\tMaximum Level of Design is: 9\n"), std::string::npos);
    EXPECT_EQ(log.find("collapsing"), std::string::npos);
    EXPECT_EQ(log.find("ADT_Message"), std::string::npos);
    EXPECT_LE(poDepth(ff), 3);
    EXPECT_EQ(poDepth(po), 9);
    EXPECT_EQ(driver(plain), plainDriver);
    EXPECT_EQ(truth({data}, ffFrees), before);
    EXPECT_EQ(lrMinLevelMode, 0u);
    EXPECT_EQ(lrClockMap, lr0Htbl);
}

TEST_F(LevelMinimization, ClockPassLimitSharedByAllClocks)
{
    /* two registers of two clocks at depths 9 and 8: the limit 9 - 6 = 3
       passes is spent by the first clock's two and the second clock's one */
    std::vector<uint32_t> frees;
    uint32_t regs[2];
    for (int k = 0; k < 2; k++) {
        uint32_t data = chain(k == 0 ? 8 : 7, frees);
        uint32_t dq = dbBuildNet(k == 0 ? "q1" : "q2");
        regs[k] = block(DB_MCELL_LOGIC, LR_Q);
        in(regs[k], LR_PT_C1, data);
        out(regs[k], LR_PT_QZ, net(dq));
        clock(7.9f, true, dq);
    }
    uint32_t network = lrBuildBNetwork();
    ASSERT_EQ(poDepth(regs[0]), 9);
    ASSERT_EQ(poDepth(regs[1]), 8);
    utIniSetInt("logic optimizer", "PreOptClkDataPath", 1);
    utIniSetInt("logic optimizer", "OptClockedDataPathOnly", 1);
    lrMinimizeLogicLevels(network);
    EXPECT_EQ(poDepth(regs[0]), 3);
    EXPECT_EQ(poDepth(regs[1]), 5);
}

TEST_F(LevelMinimization, InversionMarksSavedAndRestored)
{
    uint32_t a = net(), b = net(), c = net();
    lrsNetFlags(a, 0x08 | 0x02);
    lrsNetFlags(c, 0x08);
    lrsNetFlags(b, 0x02);
    lrSaveNetMarks();
    EXPECT_EQ(lrgNetFlags(a), 0x02);
    EXPECT_EQ(lrgNetFlags(c), 0x00);
    EXPECT_EQ(lrgNetFlags(b), 0x02);
    lrRestoreNetMarks();
    EXPECT_EQ(lrgNetFlags(a), 0x0A);
    EXPECT_EQ(lrgNetFlags(c), 0x08);
    EXPECT_EQ(lrgNetFlags(b), 0x02);
    EXPECT_EQ(lrSavedNetMarks, lr0Htbl);
}

} // namespace
