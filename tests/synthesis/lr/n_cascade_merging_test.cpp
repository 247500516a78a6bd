/*
** n_cascade_merging_test.cpp -- N-cascade merging: an N-mux block feeding
** the data inputs of one receiver whose O mux is fixed on one side is
** merged with it into one block computing the same function; the cases
** that refuse the merge, and the strategies that logicOpt runs.
*/
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "lr/lrncascade.h"
#include "lr/lrportequ.h"
#include "lrnettest.h"
#include "lrtest.h"

namespace {

class NCascadeMerging : public LrNetTest {
protected:
    void SetUp() override
    {
        LrNetTest::SetUp();
        s = net(), d = net(), e = net(), m = net(), c = net(), p = net();
    }
    void TearDown() override
    {
        utIniSetInt("logic optimizer", "logicOpt", 0);
        LrNetTest::TearDown();
    }
    /* The N block: F1 on s, D1 on d, E1 on e (and the extra inputs), NZ on x. */
    uint32_t nBlock(uint32_t x, std::vector<std::pair<uint32_t, uint32_t>> extra = {})
    {
        uint32_t b = block(1, LR_F | LR_N);
        in(b, LR_PT_F1, s);
        in(b, LR_PT_D1, d);
        in(b, LR_PT_E1, e);
        for (auto [type, n] : extra) in(b, type, n);
        out(b, LR_PT_NZ, x);
        return b;
    }
    /* A receiver, its mux selected by its F gate (F1 on m), of strategy 0
       (OP and OS on GND: the O mux on the B/C side, OZ on y) or 1 (NZ on y),
       with the data inputs. */
    uint32_t receiver(int strategy, uint32_t y, std::vector<std::pair<uint32_t, uint32_t>> inputs)
    {
        uint32_t r = block(1, strategy == 0 ? LR_O : LR_F | LR_N);
        in(r, LR_PT_F1, m);
        if (strategy == 0) {
            in(r, LR_PT_OP, lrGndNet);
            in(r, LR_PT_OS, lrGndNet);
            out(r, LR_PT_OZ, y);
        } else {
            out(r, LR_PT_NZ, y);
        }
        for (auto [type, n] : inputs) in(r, type, n);
        return r;
    }
    /* The net's values over every assignment of the free nets. */
    std::vector<bool> table(uint32_t y, const std::vector<uint32_t> &drivenNets)
    {
        for (uint32_t n : drivenNets)
            if (lrtNetExists(n)) lrResetNetEqu(n, false);
        return truth({y}, {s, d, e, m, c, p});
    }
    static size_t liveBlocks() { return lrTestLive(lrClassBlock).size(); }
    uint32_t s = 0, d = 0, e = 0, m = 0, c = 0, p = 0;
};

} // namespace

TEST_F(NCascadeMerging, OneLoadMergesIntoOneBlockOfTheSameFunction)
{
    struct Case {
        int strategy;
        uint32_t load;     /* receiver input on the N block's output */
        uint32_t other;    /* receiver input of the other pair, on c */
        uint32_t partner;  /* the load pair's other input, on p, or 0 */
    };
    const Case cases[] = {
        {0, LR_PT_B1, LR_PT_C1, 0},        {0, LR_PT_B2, LR_PT_C1, 0},        {0, LR_PT_C1, LR_PT_B1, 0},
        {0, LR_PT_C2, LR_PT_B2, 0},        {0, LR_PT_B1, LR_PT_C2, LR_PT_B2}, {0, LR_PT_C2, LR_PT_B1, LR_PT_C1},
        {1, LR_PT_D1, LR_PT_E1, 0},        {1, LR_PT_D2, LR_PT_E2, 0},        {1, LR_PT_E1, LR_PT_D1, 0},
        {1, LR_PT_E2, LR_PT_D1, 0},        {1, LR_PT_D1, LR_PT_E1, LR_PT_D2}, {1, LR_PT_E1, LR_PT_D2, LR_PT_E2},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << "strategy " << k.strategy << " load " << k.load << " partner " << k.partner);
        uint32_t x = net(), y = net();
        uint32_t b = nBlock(x);
        std::vector<std::pair<uint32_t, uint32_t>> inputs = {{k.load, x}, {k.other, c}};
        if (k.partner) inputs.push_back({k.partner, p});
        uint32_t r = receiver(k.strategy, y, inputs);
        std::vector<bool> before = table(y, {x, y});
        size_t blocks = liveBlocks();
        lrMergeNCascades(k.strategy);
        EXPECT_FALSE(lrTestIsLive(lrClassBlock, b));
        EXPECT_FALSE(lrTestIsLive(lrClassBlock, r));
        EXPECT_FALSE(lrTestIsLive(lrClassNet, x));
        EXPECT_EQ(liveBlocks(), blocks - 1);
        uint32_t w = lroBlockOutPort(lrfNetOutPort(y));
        EXPECT_EQ(lrgBlockChosen(w), 1u);
        EXPECT_EQ(table(y, {y}), before);
        lrDestroyBlock(w);
    }
}

TEST_F(NCascadeMerging, TwoLoadsOnBothPairsMergeIntoOneBlock)
{
    struct Case {
        int strategy;
        uint32_t first, second;
    };
    const Case cases[] = {{1, LR_PT_D1, LR_PT_E2}, {1, LR_PT_D1, LR_PT_E1}, {1, LR_PT_D2, LR_PT_E1},
                          {0, LR_PT_B1, LR_PT_C2}, {0, LR_PT_B2, LR_PT_C2}};
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << "strategy " << k.strategy << " loads " << k.first << ", " << k.second);
        uint32_t x = net(), y = net();
        uint32_t b = nBlock(x);
        uint32_t r = receiver(k.strategy, y, {{k.first, x}, {k.second, x}});
        std::vector<bool> before = table(y, {x, y});
        uint8_t doubles = lrNCascadeDouble;
        lrMergeNCascades(k.strategy);
        EXPECT_FALSE(lrTestIsLive(lrClassBlock, b));
        EXPECT_FALSE(lrTestIsLive(lrClassBlock, r));
        EXPECT_EQ(lrNCascadeDouble, (uint8_t)(doubles + 1));
        EXPECT_EQ(table(y, {y}), before);
        lrDestroyBlock(lroBlockOutPort(lrfNetOutPort(y)));
    }
}

TEST_F(NCascadeMerging, RefusedCascadesAreLeftAlone)
{
    struct Case {
        const char *what;
        int strategy;
        std::vector<std::pair<uint32_t, uint32_t>> nExtra; /* more N block inputs */
        std::vector<uint32_t> loads;                       /* receiver inputs on x */
        uint32_t partner;                                  /* a receiver input on p, or 0 */
        bool otherLoad;                                    /* a further load on another block */
    };
    const Case cases[] = {
        {"three loads", 1, {}, {LR_PT_D1, LR_PT_E1, LR_PT_E2}, 0, false},
        {"two loads on two blocks", 1, {}, {LR_PT_D1}, 0, true},
        {"a load on a select", 1, {}, {LR_PT_NS}, 0, false},
        {"a load on MS", 0, {}, {LR_PT_MS}, 0, false},
        {"D2 of the N block into a real partner", 1, {{LR_PT_D2, c}}, {LR_PT_D1}, LR_PT_D2, false},
        {"both D inputs into an inverting load", 1, {{LR_PT_D2, c}}, {LR_PT_D2}, 0, false},
        {"loads on D1 and D2", 1, {}, {LR_PT_D1, LR_PT_D2}, 0, false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        uint32_t x = net(), y = net();
        uint32_t b = nBlock(x, k.nExtra);
        std::vector<std::pair<uint32_t, uint32_t>> inputs;
        for (uint32_t t : k.loads) inputs.push_back({t, x});
        if (k.partner) inputs.push_back({k.partner, p});
        uint32_t r = receiver(k.strategy, y, inputs);
        uint32_t q = lr0Block;
        if (k.otherLoad) q = receiver(k.strategy, net(), {{LR_PT_E1, x}});
        lrMergeNCascades(k.strategy);
        EXPECT_TRUE(lrTestIsLive(lrClassBlock, b));
        EXPECT_TRUE(lrTestIsLive(lrClassBlock, r));
        lrDestroyBlock(b);
        lrDestroyBlock(r);
        if (lrtBlockExists(q)) lrDestroyBlock(q);
    }
}

TEST_F(NCascadeMerging, LogicOptTwoRunsTheFirstStrategyOnlyAndThreeBoth)
{
    for (int level : {2, 3}) {
        SCOPED_TRACE(level);
        utIniSetInt("logic optimizer", "logicOpt", level);
        uint32_t x0 = net(), y0 = net(), x1 = net(), y1 = net();
        nBlock(x0), receiver(0, y0, {{LR_PT_B1, x0}});
        nBlock(x1), receiver(1, y1, {{LR_PT_D1, x1}});
        size_t before = logText().size();
        lrOptimizeNCascades();
        std::string log = logText().substr(before);
        /* a merge destroys the N block's output net (block ids are taken again) */
        EXPECT_FALSE(lrTestIsLive(lrClassNet, x0));
        EXPECT_EQ(lrTestIsLive(lrClassNet, x1), level == 2);
        EXPECT_EQ(lrTestLive(lrClassBlock).size(), level == 2 ? 3u : 2u);
        EXPECT_EQ(log.find("\n Start N-Cascade killing \n") != std::string::npos, level == 3) << log;
        EXPECT_NE(log.find("\n i1= "), std::string::npos);
        for (uint32_t b : lrTestLive(lrClassBlock)) lrDestroyBlock(b);
    }
}
