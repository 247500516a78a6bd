/*
** Taking loads off a net's load list without a walk from the head
** (lrUnlinkNetInPort, lrUnlinkLoad, lrUnlinkBlockLoads): the list left is
** the one the generic removal leaves, in the same order, whatever order the
** loads leave in and whatever the list went through since a predecessor was
** noted (loads inserted, removed by the generic calls, moved to another
** net, destroyed and their ids taken again, the net destroyed).
*/
#include <algorithm>
#include <random>
#include <vector>

#include "lrtest.h"

namespace {

std::vector<uint32_t> loadsOf(uint32_t net)
{
    std::vector<uint32_t> v;
    for (uint32_t p = lrfNetInPort(net); lrtPortExists(p) && v.size() <= lrPT_.PortUsed; p = lrnNetInPort(p))
        v.push_back(p);
    return v;
}

/* A load on the net, inserted at the head as every connect does. */
uint32_t newLoad(uint32_t net)
{
    uint32_t p = lrCreatePort();
    lrInsertNetInPort(net, p);
    return p;
}

void eraseFrom(std::vector<uint32_t> &v, uint32_t p) { v.erase(std::find(v.begin(), v.end(), p)); }

TEST_F(LrStoreTest, LoadsLeaveInAnyOrderWithTheListKeptInOrder)
{
    struct Case {
        const char *name;
        std::vector<int> order; /* positions in the list of eight, head first */
    };
    const Case cases[] = {
        {"head first", {0, 1, 2, 3, 4, 5, 6, 7}},
        {"tail first", {7, 6, 5, 4, 3, 2, 1, 0}},
        {"from the middle out", {3, 4, 2, 5, 1, 6, 0, 7}},
        {"every other, then the rest", {1, 3, 5, 7, 6, 4, 2, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        uint32_t net = lrCreateNet();
        for (int i = 0; i < 8; i++) newLoad(net);
        std::vector<uint32_t> model = loadsOf(net), start = model;
        for (int pos : c.order) {
            uint32_t p = start[(size_t)pos];
            lrUnlinkNetInPort(net, p);
            eraseFrom(model, p);
            ASSERT_EQ(loadsOf(net), model);
            EXPECT_EQ(lroNetInPort(p), lr0Net);
            EXPECT_EQ(lrnNetInPort(p), lr0Port);
        }
        EXPECT_EQ(lrfNetInPort(net), lr0Port);
    }
}

TEST_F(LrStoreTest, AnUnlinkAfterOtherListChangesMatchesTheModel)
{
    /* A seeded mix of unlinks and of the generic list changes that can make
       a noted predecessor stale; the list is compared after every step. */
    std::mt19937 rng(7);
    uint32_t net = lrCreateNet(), other = lrCreateNet();
    std::vector<uint32_t> model, otherModel;
    for (int i = 0; i < 40; i++) model.insert(model.begin(), newLoad(net));
    for (int step = 0; step < 600; step++) {
        SCOPED_TRACE(step);
        int what = (int)(rng() % 6);
        if (model.empty()) what = 0;
        uint32_t p = model.empty() ? lr0Port : model[rng() % model.size()];
        switch (what) {
        case 0: /* a new load at the head, possibly on a released id */
            model.insert(model.begin(), newLoad(net));
            break;
        case 1: /* the generic removal */
            lrRemoveNetInPort(net, p);
            eraseFrom(model, p);
            lrFreePort(p);
            break;
        case 2: /* moved to the other net, and some back */
            lrRemoveNetInPort(net, p);
            eraseFrom(model, p);
            lrInsertNetInPort(other, p);
            otherModel.insert(otherModel.begin(), p);
            if (otherModel.size() > 5) {
                uint32_t back = otherModel[rng() % otherModel.size()];
                lrUnlinkNetInPort(other, back);
                eraseFrom(otherModel, back);
                lrInsertNetInPort(net, back);
                model.insert(model.begin(), back);
            }
            break;
        case 3: /* destroyed */
            lrDestroyPort(p);
            eraseFrom(model, p);
            break;
        default:
            lrUnlinkNetInPort(net, p);
            eraseFrom(model, p);
            lrFreePort(p);
            break;
        }
        ASSERT_EQ(loadsOf(net), model);
        ASSERT_EQ(loadsOf(other), otherModel);
    }
}

TEST_F(LrStoreTest, AStaleNoteFromADestroyedNetIsNotFollowed)
{
    /* The loads of a destroyed net keep their links; the net's id taken
       again gets other loads, one of them a port of the old list. */
    uint32_t net = lrCreateNet();
    std::vector<uint32_t> old;
    for (int i = 0; i < 6; i++) old.push_back(newLoad(net));
    lrUnlinkNetInPort(net, old[0]); /* the tail: every predecessor noted */
    lrDestroyNet(net);
    uint32_t again = lrCreateNet();
    ASSERT_EQ(again, net);
    lrInsertNetInPort(again, old[2]);
    uint32_t fresh = newLoad(again);
    lrInsertNetInPort(again, old[4]);
    lrUnlinkNetInPort(again, old[2]);
    EXPECT_EQ(loadsOf(again), (std::vector<uint32_t>{old[4], fresh}));
    lrUnlinkNetInPort(again, old[4]);
    EXPECT_EQ(loadsOf(again), (std::vector<uint32_t>{fresh}));
}

TEST_F(LrStoreTest, AnUnlinkLeavesWhatIsNotOnTheLoadList)
{
    uint32_t net = lrCreateNet(), other = lrCreateNet();
    uint32_t a = newLoad(net), b = newLoad(net), elsewhere = newLoad(other);
    lrUnlinkNetInPort(net, elsewhere);
    EXPECT_EQ(loadsOf(net), (std::vector<uint32_t>{b, a}));
    EXPECT_EQ(lroNetInPort(elsewhere), other);
    /* a port that drives the net as well keeps both for the destroy */
    uint32_t both = lrCreatePort();
    lrInsertNetInPort(net, both);
    lrInsertNetOutPort(net, both);
    lrUnlinkLoad(both);
    EXPECT_EQ(loadsOf(net), (std::vector<uint32_t>{both, b, a}));
    lrDestroyPort(both);
    EXPECT_EQ(loadsOf(net), (std::vector<uint32_t>{b, a}));
    EXPECT_EQ(lrfNetOutPort(net), lr0Port);
}

TEST_F(LrStoreTest, ABlocksLoadsLeaveTheirNetsBeforeItGoes)
{
    uint32_t net = lrCreateNet(), driven = lrCreateNet();
    std::vector<uint32_t> others;
    for (int i = 0; i < 4; i++) others.push_back(newLoad(net));
    uint32_t block = lrCreateBlock();
    uint32_t in = newLoad(net);
    lrInsertBlockInPort(block, in);
    for (int i = 0; i < 3; i++) newLoad(net);
    uint32_t out = lrCreatePort();
    lrInsertBlockOutPort(block, out);
    lrInsertNetOutPort(driven, out);
    std::vector<uint32_t> model = loadsOf(net);
    eraseFrom(model, in);
    lrUnlinkBlockLoads(block);
    EXPECT_EQ(loadsOf(net), model);
    EXPECT_EQ(lroNetInPort(in), lr0Net);
    lrDestroyBlock(block);
    EXPECT_EQ(loadsOf(net), model);
    EXPECT_EQ(lrfNetOutPort(driven), lr0Port);
}

} // namespace
