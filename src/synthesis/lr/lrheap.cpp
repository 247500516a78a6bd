/*
** lrheap.cpp -- the priority heap of the buffering and packing passes: a
** binary max-heap of Hentry records kept in the slots of a Harray.
*/
#include "lr/lrheap.h"

#include "lr/lrheaporder.h"

/* The cost of the entry at a position of the storage. */
static int32_t lrHeapCostAt(uint16_t storage, uint32_t position)
{
    return lrgHentryCost(lrxHarrayHentry(storage, position));
}

/* Puts the entry at the position and records the position in it. */
static void lrHeapPlace(uint16_t storage, uint32_t position, uint32_t entry)
{
    lrSetHarrayHentry(storage, position, entry);
    lrsHentryIndex(entry, position);
}

/* Exchanges the entries of two positions. */
static void lrHeapSwap(uint16_t storage, uint32_t a, uint32_t b)
{
    uint32_t ea = lrxHarrayHentry(storage, a);
    uint32_t eb = lrxHarrayHentry(storage, b);
    lrHeapPlace(storage, a, eb);
    lrHeapPlace(storage, b, ea);
}

/* The storage's slots as the shared heap order reads them. */
struct lrHeapSlots {
    uint16_t storage;
    int32_t cost(uint32_t position) const { return lrHeapCostAt(storage, position); }
    void swap(uint32_t a, uint32_t b) const { lrHeapSwap(storage, a, b); }
};

uint16_t lrNewHeap(void)
{
    uint16_t heap = lrCreateHeap();
    lrsHeapTail(heap, 0);
    lrInsertHeapHarray(heap, lrCreateHarray(LR_HEAP_START_SLOTS));
    return heap;
}

uint32_t lrNewHentry(int32_t cost, uint32_t data)
{
    uint32_t entry = lrCreateHentry();
    lrsHentryIndex(entry, 0);
    lrsHentryCost(entry, cost);
    lrsHentryData(entry, data);
    return entry;
}

void lrGrowHeapStorage(uint16_t heap, uint32_t slots)
{
    /* The new storage is made before the old one is read: making it may
       compact the pool, which moves the old slice but keeps its slots. */
    uint16_t storage = lrCreateHarray(slots);
    uint16_t old = lrfHeapHarray(heap);
    uint32_t tail = lrgHeapTail(heap);
    for (uint32_t i = 0; i < tail; i++) lrSetHarrayHentry(storage, i, lrxHarrayHentry(old, i));
    lrFreeHarray(old);
    lrInsertHeapHarray(heap, storage);
}

void lrHeapSiftUp(uint16_t storage, uint32_t position)
{
    lrHeapSlots slots{storage};
    lrHeapOrderSiftUp(slots, position);
}

void lrHeapSiftDown(uint16_t storage, uint32_t position, uint32_t count)
{
    lrHeapSlots slots{storage};
    lrHeapOrderSiftDown(slots, position, count);
}

uint32_t lrHeapInsert(uint16_t heap, int32_t cost, uint32_t data)
{
    uint32_t entry = lrNewHentry(cost, data);
    uint32_t p = lrgHeapTail(heap);
    lrsHeapTail(heap, p + 1);
    uint32_t slots = lrgHarraysHentry_(lrfHeapHarray(heap));
    if (slots == p) lrGrowHeapStorage(heap, slots + slots / 2);
    uint16_t storage = lrfHeapHarray(heap);
    lrHeapPlace(storage, p, entry);
    lrHeapSiftUp(storage, p);
    return entry;
}

uint32_t lrHeapPop(uint16_t heap)
{
    uint16_t storage = lrfHeapHarray(heap);
    uint32_t top = lrxHarrayHentry(storage, 0);
    uint32_t tail = lrgHeapTail(heap) - 1;
    lrsHeapTail(heap, tail);
    uint32_t last = lrxHarrayHentry(storage, tail);
    lrSetHarrayHentry(storage, tail, lr0Hentry);
    if (tail > 0) {
        lrHeapPlace(storage, 0, last);
        lrHeapSiftDown(storage, 0, tail);
    }
    return top;
}

void lrHeapRemove(uint16_t heap, uint32_t entry)
{
    uint16_t storage = lrfHeapHarray(heap);
    uint32_t k = lrgHentryIndex(entry);
    uint32_t tail = lrgHeapTail(heap) - 1;
    lrsHeapTail(heap, tail);
    if (k == tail) {
        lrSetHarrayHentry(storage, tail, lr0Hentry);
        lrFreeHentry(entry);
        return;
    }
    uint32_t moved = lrxHarrayHentry(storage, tail);
    int32_t removedCost = lrgHentryCost(entry);
    lrHeapPlace(storage, k, moved);
    lrSetHarrayHentry(storage, tail, lr0Hentry);
    lrFreeHentry(entry);
    lrHeapSlots slots{storage};
    lrHeapOrderSettle(slots, k, tail, removedCost, LR_HEAP_BY_MOVED_COST);
}

uint16_t lrHeapCountFrom(uint16_t storage, uint16_t count, uint16_t position, int32_t threshold)
{
    lrHeapSlots slots{storage};
    return lrHeapOrderCountFrom(slots, count, position, threshold);
}

uint16_t lrHeapCountAtLeast(uint16_t heap, int32_t threshold)
{
    uint32_t tail = lrgHeapTail(heap);
    if (tail == 0) return 0;
    return lrHeapCountFrom(lrfHeapHarray(heap), (uint16_t)tail, 0, threshold);
}
