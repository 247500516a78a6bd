/*
** clock_buffer_absorption_test.cpp -- a clock pad's F1BUFF buffer taken
** out on the first family: each single-gate load takes the clock on its
** A2 or F1 input (gates swapped or same-polarity inputs exchanged to keep
** its function), and the buffer goes only when every load moved; the same
** on a bare design of FNX1E20 (tests/data/lr/f1buff_clock.chp).
*/
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "buildpaths.h"
#include "db/dbbuilddesign.h"
#include "db/dblookup.h"
#include "lr/lrbuild.h"
#include "ls/lsload.h"
#include "lr/lrf1buf.h"
#include "lr/lrff.h"
#include "lr/lrstore.h"
#include "lrnettest.h"
#include "lrtest.h"

namespace {

class ClockBufferAbsorption : public LrNetTest {
protected:
    void SetUp() override
    {
        LrNetTest::SetUp();
        family(1);
        /* as on the first family's device, an unconnected clock select
           selects QC */
        dbsMportoUNet(mport("LOGIC", "CLKSEL", 1), vcc());
        uint16_t mgate = dbBuildMgate("F1BUFF", mcell("LOGIC"));
        dbBuildSugg(dbBuildMterm("F1", mgate, db0Net), mport("LOGIC", "F1", 1));
        dbBuildSugg(dbBuildMterm("FZ", mgate, db0Net), mport("LOGIC", "FZ", 2));
        f1buff = mgate;
        uint32_t clockDb = dbBuildNet("clk");
        dbsNetClock(clockDb, 1);
        clock = net(clockDb);
        out(block(DB_MCELL_CLOCK), DB_MPORT_CLOCK_IC, clock);
    }
    /* An F1BUFF block on the clock driving a new net. */
    uint32_t buffer(uint32_t *bufNet)
    {
        uint16_t g = dbBuildGate(("buf" + std::to_string(count++)).c_str(), f1buff);
        uint32_t b = block();
        uint32_t f = lrNewPort(b, LR_PT_F1, term(g, "F1"));
        lrInsertNetInPort(clock, f);
        *bufNet = net();
        out(b, LR_PT_FZ, *bufNet);
        return b;
    }
    /* A single-gate block with the output type and inputs (type, net). */
    uint32_t gateBlock(uint32_t outType, std::vector<std::pair<uint32_t, uint32_t>> inputs)
    {
        uint32_t b = block(1, outType == LR_PT_AZ ? LR_A : LR_F);
        out(b, outType, net());
        for (auto [type, n] : inputs) in(b, type, n);
        return b;
    }
    static uint32_t netOf(uint32_t b, uint32_t type) { return lroNetPort(lrqPortBlockType(b, type)); }
    uint16_t f1buff = db0Mgate;
    uint32_t clock = lr0Net;
    int count = 0;
};

} // namespace

TEST_F(ClockBufferAbsorption, SingleGateLoadsTakeTheClockAndTheBufferGoes)
{
    uint32_t m = lr0Net;
    uint32_t buf = lr0Block;
    ASSERT_EQ(exitText([&] { buf = buffer(&m); }), "<no exit>");
    uint32_t x = net(), y = net();
    uint32_t a4 = gateBlock(LR_PT_AZ, {{LR_PT_A4, m}, {LR_PT_A1, x}});
    uint32_t a1 = gateBlock(LR_PT_AZ, {{LR_PT_A1, m}, {LR_PT_A3, x}});
    uint32_t f3 = gateBlock(LR_PT_FZ, {{LR_PT_F3, m}, {LR_PT_F1, y}});
    ASSERT_EQ(exitText(lrAbsorbF1Buffers), "<no exit>");

    /* an A4 load becomes A2 on the clock */
    EXPECT_EQ(netOf(a4, LR_PT_A2), clock);
    EXPECT_FALSE(lrtPortExists(lrqPortBlockType(a4, LR_PT_A4)));
    EXPECT_EQ(lrgPortType(lrfBlockOutPort(a4)), (uint32_t)LR_PT_AZ);
    /* an A1 load turns its block into an F gate whose F1 takes the clock */
    EXPECT_EQ(lrgPortType(lrfBlockOutPort(a1)), (uint32_t)LR_PT_FZ);
    EXPECT_EQ(netOf(a1, LR_PT_F1), clock);
    EXPECT_EQ(netOf(a1, LR_PT_F3), x);
    EXPECT_EQ(lrgBlockUsage(a1), LR_F);
    /* an F3 load whose F1 carries another signal: the two exchange places */
    EXPECT_EQ(netOf(f3, LR_PT_F1), clock);
    EXPECT_EQ(netOf(f3, LR_PT_F3), y);
    /* every load moved: the buffer leaves the clock */
    EXPECT_FALSE(lrTestIsLive(lrClassBlock, buf));
    for (uint32_t p = lrfNetInPort(clock); lrtPortExists(p); p = lrnNetInPort(p))
        EXPECT_NE(lroBlockInPort(p), buf);
}

TEST_F(ClockBufferAbsorption, TheBufferStaysWhereALoadCannotMoveOrTheClockIsNotOneBuffer)
{
    struct Case {
        const char *name;
        bool twoOutputs, twoBuffers, logicDriver;
    } cases[] = {
        {"a load with two outputs", true, false, false},
        {"two F1BUFF loads", false, true, false},
        {"no clock pad driving", false, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        lrClose();
        lrInit();
        clock = net(dbqNetName("clk"));
        out(block(c.logicDriver ? DB_MCELL_LOGIC : DB_MCELL_CLOCK), c.logicDriver ? LR_PT_AZ : DB_MPORT_CLOCK_IC,
            clock);
        uint32_t m = lr0Net, other = lr0Net;
        uint32_t buf = buffer(&m);
        if (c.twoBuffers) buffer(&other);
        uint32_t moving = gateBlock(LR_PT_AZ, {{LR_PT_A4, m}});
        uint32_t stuck = gateBlock(LR_PT_AZ, {{LR_PT_A4, m}});
        if (c.twoOutputs) out(stuck, LR_PT_FZ, net());
        lrAbsorbF1Buffers();
        EXPECT_TRUE(lrTestIsLive(lrClassBlock, buf));
        EXPECT_EQ(netOf(buf, LR_PT_F1), clock);
        EXPECT_EQ(netOf(stuck, LR_PT_A4), m);
        /* with one buffer on a clock pad the movable load moves all the same */
        EXPECT_EQ(netOf(moving, c.twoOutputs ? LR_PT_A2 : LR_PT_A4), c.twoOutputs ? clock : m);
    }
}

TEST_F(ClockBufferAbsorption, SwappingAGateOfOtherPortsEndsTheProgram)
{
    uint32_t b = gateBlock(LR_PT_AZ, {{LR_PT_A1, net()}});
    lrSwapGates(b);
    EXPECT_EQ(lrgPortType(lrfBlockOutPort(b)), (uint32_t)LR_PT_FZ);
    EXPECT_EQ(lrgPortType(lrfBlockInPort(b)), (uint32_t)LR_PT_F1);
    in(b, LR_PT_QC, net());
    EXPECT_EQ(exitText([&] { lrSwapGates(b); }), "lr: lrSwapGates: wrong port type");
}

namespace {
class ClockBufferOnChipFile : public LrDesignTest {
protected:
    static uint32_t netOf(uint32_t b, uint32_t type) { return lroNetPort(lrqPortBlockType(b, type)); }
};
} // namespace

TEST_F(ClockBufferOnChipFile, TheBufferOfAClockPadIsAbsorbed)
{
    ASSERT_EQ(lsLoadFile((std::string(FENNIC_TEST_DATA) + "/lr/f1buff_clock.chp").c_str()), 5) << testLastMessage();
    /* FNX1E20's logic ports are not routable; the gates' blocks take only
       routable ones */
    for (uint16_t m = dbfMcellMport(dbqMcellName("LOGIC")); m != db0Mport; m = dbnMcellMport(m))
        dbsMportRoutable(m, 1);
    /* an unconnected clock select selects QC, as the buffer-free AND gates'
       usages are set again after their tie is dropped */
    dbsMportoUNet(dbqMportMcellName(dbqMcellName("LOGIC"), "CLKSEL"), dbgDesignNetVcc(dbDesign));
    uint32_t clkDb = dbqNetName("clk");
    dbsNetClock(clkDb, 1);
    indexMports();
    lrInit();
    lrBuilBlocksFromGates(1);
    uint32_t clk = lrqNetDbNet(clkDb), bclk = lrqNetDbNet(dbqNetName("bclk"));
    auto blockOf = [](const char *gate) {
        uint16_t g = dbqGateName(gate);
        for (uint32_t b : lrTestLive(lrClassBlock))
            for (uint32_t p = lrfBlockOutPort(b); lrtPortExists(p); p = lrnBlockOutPort(p))
                if (dboGateTerm(lrgPortDbTerm(p)) == g) return b;
        return lr0Block;
    };
    uint32_t buf = blockOf("buf"), g1 = blockOf("g1"), g2 = blockOf("g2");
    ASSERT_TRUE(lrtBlockExists(buf));
    lrAbsorbF1Buffers();
    EXPECT_FALSE(lrTestIsLive(lrClassBlock, buf));
    EXPECT_FALSE(lrTestIsLive(lrClassNet, bclk));
    EXPECT_EQ(netOf(g1, LR_PT_A2), clk);
    EXPECT_EQ(netOf(g1, LR_PT_A1), lrqNetDbNet(dbqNetName("x")));
    EXPECT_EQ(lrgPortType(lrfBlockOutPort(g2)), (uint32_t)LR_PT_FZ);
    EXPECT_EQ(netOf(g2, LR_PT_F1), clk);
    EXPECT_EQ(netOf(g2, LR_PT_F3), lrqNetDbNet(dbqNetName("y")));
    size_t clockLoads = 0;
    for (uint32_t p = lrfNetInPort(clk); lrtPortExists(p); p = lrnNetInPort(p)) clockLoads++;
    EXPECT_EQ(clockLoads, 2u);
}
