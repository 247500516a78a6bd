/*
** data_logic_draw_in_test.cpp -- the logic feeding a copied or folded
** flip-flop's N-mux data input drawn into the flip-flop's block: an AND
** gate spread over the N mux's select and pairs by the polarity of its
** inputs, an N mux or an O mux moved whole, the net kept for its other
** loads on a new mux output, and the drivers left where they are.
*/
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "lr/lrcheck.h"
#include "lr/lrkxr.h"
#include "lr/lrstore.h"
#include "lrnettest.h"
#include "lrtest.h"

namespace {

class DataLogicDrawIn : public LrNetTest {
protected:
    void SetUp() override
    {
        LrNetTest::SetUp();
        family(1);
    }
    /* The flip-flop block reading n on D1, and the block k driving n with
       its inputs in the list order given (a new port goes to the front). */
    void make(uint32_t driverType, std::vector<std::pair<uint32_t, uint32_t>> inputs)
    {
        n = net();
        ff = block(1, LR_Q);
        out(ff, LR_PT_QZ, net());
        p = in(ff, LR_PT_D1, n);
        k = block(1, LR_A);
        d = out(k, driverType, n);
        for (auto it = inputs.rbegin(); it != inputs.rend(); ++it) in(k, it->first, it->second);
    }
    /* The nets of the flip-flop block's inputs by type. */
    std::map<uint32_t, uint32_t> inputs() const
    {
        std::map<uint32_t, uint32_t> m;
        for (uint32_t q = lrfBlockInPort(ff); lrtPortExists(q); q = lrnBlockInPort(q)) m[lrgPortType(q)] = lroNetPort(q);
        return m;
    }
    uint32_t n = lr0Net, ff = lr0Block, k = lr0Block, p = lr0Port, d = lr0Port;
};

} // namespace

TEST_F(DataLogicDrawIn, AnAndGateSpreadsOverTheNMuxByPolarity)
{
    uint32_t x = net(), y = net(), z = net();
    /* one plain and one inverted: plain on NS, inverted on E2, D1 tied low */
    make(LR_PT_AZ, {{LR_PT_A1, x}, {LR_PT_A2, y}});
    lrDrawInFfData(ff);
    EXPECT_EQ(inputs(), (std::map<uint32_t, uint32_t>{
                            {LR_PT_NS, x}, {LR_PT_NP, lrGndNet}, {LR_PT_E2, y}, {LR_PT_D1, lrGndNet}}));
    EXPECT_FALSE(lrTestIsLive(lrClassBlock, k));
    EXPECT_FALSE(lrTestIsLive(lrClassNet, n));

    /* more inverted than plain: plain on D1, the first inverted selects,
       the next on D2, E1 tied low */
    make(LR_PT_FZ, {{LR_PT_F1, x}, {LR_PT_F2, y}, {LR_PT_F4, z}});
    lrDrawInFfData(ff);
    EXPECT_EQ(inputs(), (std::map<uint32_t, uint32_t>{{LR_PT_D1, x},
                                                      {LR_PT_NS, y},
                                                      {LR_PT_NP, lrGndNet},
                                                      {LR_PT_D2, z},
                                                      {LR_PT_E1, lrGndNet}}));
}

TEST_F(DataLogicDrawIn, TheNetKeepsItsOtherLoadsOnANewMuxOutput)
{
    uint32_t x = net(), y = net();
    make(LR_PT_AZ, {{LR_PT_A1, x}, {LR_PT_A3, y}});
    uint32_t other = in(block(), LR_PT_A1, n);
    lrDrawInFfData(ff);
    EXPECT_TRUE(lrTestIsLive(lrClassNet, n));
    uint32_t nz = lrqPortBlockType(ff, LR_PT_NZ);
    ASSERT_TRUE(lrtPortExists(nz));
    EXPECT_EQ(lrfNetOutPort(n), nz);
    EXPECT_EQ(lrfNetInPort(n), other);
    EXPECT_EQ(lrNetNumLoads(n), 1);
    EXPECT_EQ(inputs().at(LR_PT_NS), x);
    EXPECT_EQ(inputs().at(LR_PT_E1), y);
}

TEST_F(DataLogicDrawIn, MuxesMoveWholeOntoTheNMux)
{
    uint32_t a = net(), b = net(), s = net();
    make(LR_PT_NZ, {{LR_PT_D1, a}, {LR_PT_E1, b}, {LR_PT_NS, s}});
    lrDrawInFfData(ff);
    EXPECT_EQ(inputs(), (std::map<uint32_t, uint32_t>{{LR_PT_D1, a}, {LR_PT_E1, b}, {LR_PT_NS, s}}));
    EXPECT_FALSE(lrTestIsLive(lrClassBlock, k));

    /* the O mux passing its B/C mux becomes the N mux */
    make(LR_PT_OZ, {{LR_PT_B1, a}, {LR_PT_C1, b}, {LR_PT_MS, s}, {LR_PT_OP, lrGndNet}, {LR_PT_OS, lrVccNet}});
    lrDrawInFfData(ff);
    EXPECT_EQ(inputs(), (std::map<uint32_t, uint32_t>{{LR_PT_D1, a}, {LR_PT_E1, b}, {LR_PT_NS, s}}));
    EXPECT_FALSE(lrTestIsLive(lrClassBlock, k));
}

TEST_F(DataLogicDrawIn, DriversThatDoNotFitStayOutside)
{
    uint32_t x = net(), y = net(), z = net(), w = net();
    struct Case {
        const char *name;
        uint32_t driverType;
        std::vector<std::pair<uint32_t, uint32_t>> inputs;
        bool secondOutput, ffHasFz, dontTouch, noDriver;
    } cases[] = {
        {"net without driver", LR_PT_AZ, {{LR_PT_A1, x}, {LR_PT_A2, y}}, false, false, false, true},
        {"AND of one input", LR_PT_AZ, {{LR_PT_A1, x}}, false, false, false, false},
        {"AND of four inputs", LR_PT_AZ, {{LR_PT_A1, x}, {LR_PT_A2, y}, {LR_PT_A3, z}, {LR_PT_A4, w}}, false, false,
         false, false},
        {"AND of three plain inputs", LR_PT_AZ, {{LR_PT_A1, x}, {LR_PT_A3, y}, {LR_PT_A5, z}}, false, false, false, false},
        {"driver of two outputs", LR_PT_AZ, {{LR_PT_A1, x}, {LR_PT_A2, y}}, true, false, false, false},
        {"don't-touch driver", LR_PT_AZ, {{LR_PT_A1, x}, {LR_PT_A2, y}}, false, false, true, false},
        {"N mux into a block with FZ", LR_PT_NZ, {{LR_PT_D1, x}}, false, true, false, false},
        {"O mux chosen by a signal", LR_PT_OZ, {{LR_PT_B1, x}, {LR_PT_OP, y}}, false, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        make(c.driverType, c.inputs);
        if (c.secondOutput) out(k, LR_PT_FZ, net());
        if (c.ffHasFz) out(ff, LR_PT_FZ, net());
        if (c.dontTouch) lrsBlockDontTouch(k, 0x40);
        if (c.noDriver) lrRemoveNetOutPort(n, d);
        EXPECT_EQ(exitText([&] { lrDrawInFfData(ff); }), "<no exit>");
        EXPECT_TRUE(lrTestIsLive(lrClassBlock, k));
        EXPECT_EQ(lroNetPort(p), n);
        EXPECT_EQ(lrfNetOutPort(n), c.noDriver ? lr0Port : d);
        EXPECT_EQ(inputs(), (std::map<uint32_t, uint32_t>{{LR_PT_D1, n}}));
    }
}
