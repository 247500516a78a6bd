/*
** and_buffers_test.cpp -- AND_BUFF2 and AND_BUFF3 gates splitting a net at
** its fanout limit: the kind by load count, the shares of the outputs, the
** AND gate driving the net drawn into the buffer's F gate (or left outside),
** and the removal that puts the loads and the driver back.
*/
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lr/lrandbuf.h"
#include "lr/lrkxr.h"
#include "lrfanouttest.h"

namespace {

class AndBuffers : public LrFanoutTest {
protected:
    /* An AND gate "drv" (A1 on x, A3 on y) driving n with its loads. */
    void design(uint16_t limit, int numLoads, bool twoOutputs = false)
    {
        n = dbNet("n", limit);
        x = dbNet("x");
        y = dbNet("y");
        std::vector<Pin> pins = {{"A1", 1, x}, {"A3", 1, y}, {"AZ", 2, n}};
        if (twoOutputs) {
            pins.push_back({"FZ", 2, dbNet("other")});
            pins.push_back({"F1", 1, x});
        }
        drv = logic("drv", pins);
        loads(n, numLoads, "l");
        build();
        driver = blockOf(drv);
    }
    uint32_t n = db0Net, x = db0Net, y = db0Net, driver = lr0Block;
    uint16_t drv = db0Gate;
};

} // namespace

TEST_F(AndBuffers, TheLoadCountChoosesTheBufferAndItsOutputsShareTheLoads)
{
    /* limit 5: AND_BUFF2 while half the loads are not above 5 */
    struct Case {
        uint16_t limit;
        int loads;
        bool three;
        std::vector<int> shares;
    } cases[] = {
        {5, 5, false, {2, 3}},   {5, 11, false, {5, 6}}, {5, 12, true, {4, 4, 4}},
        {4, 10, true, {3, 3, 4}}, {5, 4, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.loads << " loads, limit " << c.limit);
        restart(1, 24);
        design(c.limit, c.loads);
        uint16_t inserted = lrInsertAndBuffers();
        if (c.shares.empty()) {
            EXPECT_EQ(inserted, 0);
            EXPECT_EQ(lrNetNumLoads(opt(n)), c.loads);
            continue;
        }
        ASSERT_EQ(inserted, 1);
        uint16_t gate = dbqGateName(c.three ? "n_AndB3_1" : "n_AndB2_1");
        ASSERT_TRUE(dbtGateExists(gate));
        EXPECT_EQ(dboMgateGate(gate), lrqAndBuffMgate(c.three ? "and_buff3" : "AND_BUFF2"));
        EXPECT_EQ(dbgGateDontTouch(gate), 1);
        const char *f3[] = {"n_ANDB3F1", "n_ANDB3N1", "n_ANDB3O1"};
        const char *f2[] = {"n_ANDB2F1", "n_ANDB2N1"};
        static const uint32_t outs[] = {LR_PT_FZ, LR_PT_NZ, LR_PT_OZ};
        uint32_t b = blockOf(gate);
        for (size_t i = 0; i < c.shares.size(); i++) {
            uint32_t copy = opt(c.three ? f3[i] : f2[i]);
            ASSERT_TRUE(lrtNetExists(copy));
            EXPECT_EQ(lrNetNumLoads(copy), c.shares[i]);
            EXPECT_EQ(dbLoads(lrgNetDbNet(copy)), c.shares[i]);
            EXPECT_EQ(netOf(b, outs[i]), copy);
        }
        /* the driver is drawn into the buffer's F gate */
        EXPECT_FALSE(lrTestIsLive(lrClassBlock, driver));
        EXPECT_EQ(netOf(b, LR_PT_F1), opt(x));
        EXPECT_EQ(netOf(b, LR_PT_F3), opt(y));
        EXPECT_EQ(lrgPortDbTerm(lrqPortBlockType(b, LR_PT_F3)), term(drv, "A3"));
        EXPECT_FALSE(lrTestIsLive(lrClassNet, opt(n)));
    }
}

TEST_F(AndBuffers, ADriverOfTwoOutputsStaysOutside)
{
    design(5, 6, true);
    ASSERT_EQ(lrInsertAndBuffers(), 1);
    uint32_t b = blockOf(dbqGateName("n_AndB2_1"));
    EXPECT_TRUE(lrTestIsLive(lrClassBlock, driver));
    EXPECT_EQ(netOf(b, LR_PT_F1), opt(n));
    EXPECT_EQ(lrfNetOutPort(opt(n)), lrqPortBlockType(driver, LR_PT_AZ));
    /* its removal leaves the driver alone and takes the buffer's cell along */
    uint16_t cell = lrNewCell(1);
    lrInsertCellBlock(cell, b);
    ASSERT_EQ(lrRemoveAndBuffers(true), 1);
    EXPECT_FALSE(lrTestIsLive(lrClassCell, cell));
    EXPECT_TRUE(lrTestIsLive(lrClassBlock, driver));
    EXPECT_EQ(lrNetNumLoads(opt(n)), 6);
}

TEST_F(AndBuffers, TheDriverOfANetWithOtherLoadsIsNotDrawnIn)
{
    /* releasing the F1 net would strand its other load */
    uint32_t f1 = net(), a = net();
    uint32_t k = block(1, LR_A);
    out(k, LR_PT_AZ, f1);
    in(k, LR_PT_A1, a);
    uint32_t buf = block(1, LR_F | LR_N);
    in(buf, LR_PT_F1, f1);
    out(buf, LR_PT_FZ, net());
    uint32_t other = block(1, LR_A);
    in(other, LR_PT_A1, f1);
    lrDrawInBufferDriver(buf);
    EXPECT_TRUE(lrTestIsLive(lrClassBlock, k));
    EXPECT_EQ(lroNetPort(lrqPortBlockType(buf, LR_PT_F1)), f1);
    EXPECT_EQ(lrNetNumLoads(f1), 2);
    /* alone on the net the driver moves in, its A1 becoming F1 */
    lrDestroyBlock(other);
    lrDrawInBufferDriver(buf);
    EXPECT_FALSE(lrTestIsLive(lrClassBlock, k));
    EXPECT_EQ(lroNetPort(lrqPortBlockType(buf, LR_PT_F1)), a);
}

TEST_F(AndBuffers, RemovalPutsTheLoadsAndTheDriverBack)
{
    for (bool split : {false, true}) {
        SCOPED_TRACE(split ? "split" : "all loads");
        for (bool three : {false, true}) {
            restart(1, 24);
            design(4, three ? 10 : 6);
            ASSERT_EQ(lrInsertAndBuffers(), 1);
            uint32_t b = blockOf(dbqGateName(three ? "n_AndB3_1" : "n_AndB2_1"));
            uint16_t cell = lrNewCell(1);
            lrInsertCellBlock(cell, b);
            ASSERT_EQ(lrRemoveAndBuffers(split), 1);
            EXPECT_FALSE(gateExists("n_AndB2_1"));
            EXPECT_FALSE(gateExists("n_AndB3_1"));
            EXPECT_EQ(dbqNetName("n_ANDB2F1"), db0Net);
            EXPECT_EQ(dbqNetName("n_ANDB3O1"), db0Net);
            EXPECT_FALSE(lrTestIsLive(lrClassBlock, b));
            /* the loads on n again, driven by a block of the driver's gate */
            uint32_t back = opt(n);
            ASSERT_TRUE(lrtNetExists(back));
            EXPECT_EQ(lrNetNumLoads(back), three ? 10 : 6);
            EXPECT_EQ(dbLoads(n), three ? 10 : 6);
            uint32_t rebuilt = blockOf(drv);
            ASSERT_TRUE(lrtBlockExists(rebuilt));
            EXPECT_EQ(lrfNetOutPort(back), lrqPortBlockType(rebuilt, LR_PT_AZ));
            /* the rebuilt driver takes the buffer's place in its cell */
            EXPECT_EQ(lroCellBlock(rebuilt), cell);
            EXPECT_TRUE(lrTestIsLive(lrClassCell, cell));
        }
    }
    /* no buffer type: nothing to remove */
    restart(1, 24);
    design(16, 2);
    EXPECT_EQ(lrRemoveAndBuffers(true), 0);
}
