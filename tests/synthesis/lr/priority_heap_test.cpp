/*
** The priority heap: order by signed cost, ties, storage growth, removal
** from any position and the count of entries at or above a threshold.
*/
#include <vector>

#include "lr/lrheap.h"
#include "lrtest.h"

namespace {

// Exercises a binary max-heap whose entries are handles kept in a separate, growing array, with
// each entry also storing its own position. The fixture makes one empty heap per test; its helpers
// read that array, check the order and drain the heap through the member heap. Ownership runs
// through all the tests: a popped entry belongs to the caller, who must free it, while removal and
// destruction free the entries themselves.
class LrHeapTest : public LrStoreTest {
protected:
    uint16_t heap = 0;
    void SetUp() override
    {
        LrStoreTest::SetUp();
        heap = lrNewHeap();
    }
    /* The entry at a position. */
    uint32_t at(uint32_t position) const { return lrxHarrayHentry(lrfHeapHarray(heap), position); }
    /* Every parent at least its children, every entry where its Index says. */
    void expectHeapOrder() const
    {
        uint32_t tail = lrgHeapTail(heap);
        // The parent of position k is (k - 1) / 2, so 3 and 4 both hang under 1. The root is left
        // out because k is unsigned and 0 - 1 would wrap round.
        for (uint32_t k = 0; k < tail; k++) {
            EXPECT_EQ(lrgHentryIndex(at(k)), k);
            if (k > 0) {
                EXPECT_GE(lrgHentryCost(at((k - 1) / 2)), lrgHentryCost(at(k))) << "position " << k;
            }
        }
    }
    /* Pops every entry, releasing each, and returns their costs. */
    std::vector<int32_t> popAll()
    {
        std::vector<int32_t> costs;
        while (lrgHeapTail(heap) > 0) {
            // The cost is read between the pop and the release, while the entry is still live.
            uint32_t e = lrHeapPop(heap);
            costs.push_back(lrgHentryCost(e));
            lrFreeHentry(e);
        }
        return costs;
    }
};

TEST_F(LrHeapTest, PopsInOrderOfDecreasingSignedCost)
{
    struct Case {
        std::vector<int32_t> inserted;
        std::vector<int32_t> popped;
    };
    // The second case holds both ends of the int32_t range. An order found by subtracting costs
    // would overflow there, so the entries have to be compared directly.
    const Case cases[] = {
        {{5, 9, 7}, {9, 7, 5}},
        {{0, -3, 4, -1, -2147483647 - 1, 2147483647}, {2147483647, 4, 0, -1, -3, -2147483647 - 1}},
    };
    for (const Case &c : cases) {
        // The heap is empty again at each round, because popAll() drained it in the one before.
        for (size_t i = 0; i < c.inserted.size(); i++) lrHeapInsert(heap, c.inserted[i], (uint32_t)i);
        expectHeapOrder();
        EXPECT_EQ(popAll(), c.popped);
    }
    /* The popped entry keeps its data until the caller releases it. */
    uint32_t e = lrHeapInsert(heap, 3, 77);
    EXPECT_EQ(lrHeapPop(heap), e);
    EXPECT_EQ(lrgHentryData(e), 77u);
    EXPECT_TRUE(lrTestIsLive(lrClassHentry, e));
    EXPECT_EQ(lrgHeapTail(heap), 0u);
}

TEST_F(LrHeapTest, EqualCostsKeepTheEarlierEntryAboveAndTheLeftChildRises)
{
    uint32_t first = lrHeapInsert(heap, 5, 1);
    uint32_t second = lrHeapInsert(heap, 5, 2);
    EXPECT_EQ(lrgHentryIndex(first), 0u);
    // An equal cost does not climb over its parent, so the second entry stays at position 1.
    EXPECT_EQ(lrgHentryIndex(second), 1u);
    lrFreeHentry(lrHeapPop(heap));
    lrFreeHentry(lrHeapPop(heap));

    lrHeapInsert(heap, 9, 0);
    uint32_t left = lrHeapInsert(heap, 7, 1);
    uint32_t right = lrHeapInsert(heap, 7, 2);
    lrHeapInsert(heap, 1, 3);
    // Popping 9 brings the last entry, cost 1, to the root. Its children both cost 7 and the left
    // one rises, so cost 1 ends at position 1 and right never moves.
    lrFreeHentry(lrHeapPop(heap));
    EXPECT_EQ(at(0), left);
    EXPECT_EQ(lrgHentryIndex(right), 2u);
    expectHeapOrder();
}

TEST_F(LrHeapTest, TheFortyThirdInsertGrowsTheStorageKeepingPositions)
{
    std::vector<uint32_t> entries;
    // Falling costs, 1000 down to 959, put every entry below its parent on arrival. Each one stays
    // where it was inserted.
    for (int32_t i = 0; i < 42; i++) entries.push_back(lrHeapInsert(heap, 1000 - i, (uint32_t)i));
    EXPECT_EQ(lrgHarraysHentry_(lrfHeapHarray(heap)), 42u);
    std::vector<uint32_t> positions;
    for (uint32_t e : entries) positions.push_back(lrgHentryIndex(e));

    uint32_t last = lrHeapInsert(heap, 0, 42);
    // The storage grows by half, rounded down: 42 becomes 63, and 63 becomes 94.
    EXPECT_EQ(lrgHarraysHentry_(lrfHeapHarray(heap)), 63u);
    EXPECT_EQ(lrgHeapTail(heap), 43u);
    EXPECT_EQ(lrgHentryIndex(last), 42u);
    for (size_t i = 0; i < entries.size(); i++) {
        // The stored index and the array slot are checked both ways, since growth may move the
        // array but not change any position.
        EXPECT_EQ(lrgHentryIndex(entries[i]), positions[i]);
        EXPECT_EQ(at(positions[i]), entries[i]);
    }
    /* Growing on: 63 -> 94 at the 64th entry. */
    for (int32_t i = 43; i < 64; i++) lrHeapInsert(heap, i, (uint32_t)i);
    EXPECT_EQ(lrgHarraysHentry_(lrfHeapHarray(heap)), 94u);
    expectHeapOrder();
    std::vector<int32_t> costs = popAll();
    ASSERT_EQ(costs.size(), 64u);
    for (size_t i = 1; i < costs.size(); i++) EXPECT_GE(costs[i - 1], costs[i]);
}

/* Two heaps growing in turn share the storage pool: the released slices are reclaimed while both keep their
   entries. */
TEST_F(LrHeapTest, HeapsGrowingInTurnKeepTheirEntries)
{
    uint16_t other = lrNewHeap();
    for (int32_t i = 0; i < 300; i++) {
        lrHeapInsert(heap, (i * 37) % 101, 0);
        // The data value, 0 or 1, tells which heap an entry was put in, so a mix-up between the
        // two shows below. With 300 entries each, both outgrow the 94 slots seen above.
        lrHeapInsert(other, -((i * 53) % 89), 1);
    }
    expectHeapOrder();
    std::vector<int32_t> costs = popAll();
    ASSERT_EQ(costs.size(), 300u);
    for (size_t i = 1; i < costs.size(); i++) EXPECT_GE(costs[i - 1], costs[i]);
    // The helpers work on the member, so it is switched to the second heap. The first one is empty
    // by now.
    heap = other;
    expectHeapOrder();
    for (uint32_t k = 0; k < lrgHeapTail(other); k++) EXPECT_EQ(lrgHentryData(at(k)), 1u);
    costs = popAll();
    ASSERT_EQ(costs.size(), 300u);
    for (size_t i = 1; i < costs.size(); i++) EXPECT_GE(costs[i - 1], costs[i]);
}

TEST_F(LrHeapTest, RemoveRestoresTheOrderAndReleasesTheEntry)
{
    struct Case {
        const char *what;
        std::vector<int32_t> inserted; /* each at the position of its insert: no sift */
        uint32_t removed;              /* position */
        std::vector<std::pair<uint32_t, int32_t>> after; /* position, cost */
    };
    // The last entry fills the hole and may have to go either way. In the third case 5 lands at
    // position 1 and sinks below 45. In the fourth, 85 comes from the other side of the tree to
    // position 3 and climbs over 50.
    const Case cases[] = {
        {"the last entry only shortens the heap", {9, 5, 7}, 2, {{0, 9}, {1, 5}}},
        {"the root behaves as a pop", {9, 5, 7, 1}, 0, {{0, 7}, {1, 5}, {2, 1}}},
        {"a smaller replacement moves down", {100, 50, 90, 40, 45, 80, 5}, 1, {{1, 45}, {4, 5}}},
        {"a larger replacement moves up", {100, 50, 90, 10, 20, 80, 85}, 3, {{1, 85}, {3, 50}}},
    };
    for (const Case &c : cases) {
        std::vector<uint32_t> entries;
        for (int32_t cost : c.inserted) entries.push_back(lrHeapInsert(heap, cost, 0));
        // The insert number serves as the position only because none of these inserts sifts.
        uint32_t victim = entries[c.removed];
        lrHeapRemove(heap, victim);
        // Unlike a pop, removal frees the entry, so the handle must not be used or freed
        // afterwards.
        EXPECT_FALSE(lrTestIsLive(lrClassHentry, victim)) << c.what;
        EXPECT_EQ(lrgHeapTail(heap), c.inserted.size() - 1) << c.what;
        for (auto [position, cost] : c.after) EXPECT_EQ(lrgHentryCost(at(position)), cost) << c.what;
        expectHeapOrder();
        popAll();
    }
}

TEST_F(LrHeapTest, CountsTheEntriesAtLeastTheThreshold)
{
    EXPECT_EQ(lrHeapCountAtLeast(heap, 0), 0);
    for (int32_t cost : {5, -1, 3}) lrHeapInsert(heap, cost, 0);
    EXPECT_EQ(lrHeapCountAtLeast(heap, 0), 2);
    // The threshold itself is included, and negative costs compare as signed: -1 counts at -1.
    EXPECT_EQ(lrHeapCountAtLeast(heap, -1), 3);
    EXPECT_EQ(lrHeapCountAtLeast(heap, 6), 0);
    /* A subtree below the threshold is left out even when it is deep. */
    for (int32_t cost : {4, 4, 2, 2, 2}) lrHeapInsert(heap, cost, 0);
    // The array now reads 5, 4, 3, 2, 4, 2, 2, -1. The 2 at position 3 rules out the -1 below it,
    // since no child costs more than its parent. That leaves 5, 4, 3 and 4.
    EXPECT_EQ(lrHeapCountAtLeast(heap, 3), 4);
}

TEST_F(LrHeapTest, DestroyReleasesTheQueuedEntriesOnly)
{
    uint32_t a = lrHeapInsert(heap, 1, 0), b = lrHeapInsert(heap, 2, 0);
    uint32_t popped = lrHeapPop(heap);
    EXPECT_EQ(popped, b);
    lrDestroyHeap(heap);
    // a was still queued and goes with the heap; the popped entry stays live because it is the
    // caller's. The heap's array must be released as well, not just the heap.
    EXPECT_FALSE(lrTestIsLive(lrClassHentry, a));
    EXPECT_TRUE(lrTestIsLive(lrClassHentry, popped));
    EXPECT_TRUE(lrTestLive(lrClassHarray).empty());
    EXPECT_TRUE(lrTestLive(lrClassHeap).empty());
}

} // namespace
