/*
** lrheap.cpp -- the priority heap of the buffering and packing passes: a
** binary max-heap of Hentry records kept in the slots of a Harray.
*/
#include "lr/lrheap.h"

/* The cost of the entry at a position of the storage. */
static int32_t lrHeapCostAt(uint16_t storage, uint32_t position)
{
    return lrgHentryCost(lrxHarrayHentry(storage, position));
}

/* Puts the entry at the position and records the position in it. */
static void lrHeapPlace(uint16_t storage, uint32_t position, uint32_t entry)
{
    lrSetHarrayHentry(storage, position, entry);
    // The recorded index is how lrHeapRemove finds an entry without searching, so a move to
    // another position has to update it.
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

uint16_t lrNewHeap(void)
{
    uint16_t heap = lrCreateHeap();
    // The tail is both the number of entries and the position of the next free slot.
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
    // Entries keep their positions in the new storage, so their recorded indexes stay right and
    // lrHeapPlace is not needed.
    uint16_t old = lrfHeapHarray(heap);
    uint32_t tail = lrgHeapTail(heap);
    for (uint32_t i = 0; i < tail; i++) lrSetHarrayHentry(storage, i, lrxHarrayHentry(old, i));
    lrFreeHarray(old);
    lrInsertHeapHarray(heap, storage);
}

// Expects the order to hold except at the given position. With costs 9, 5, 7 and a new 8 at
// position 3, the parent at 1 costs 5 and is swapped; the next parent costs 9, so the entry stays
// at 1. Equal costs do not swap.
void lrHeapSiftUp(uint16_t storage, uint32_t position)
{
    uint32_t p = position;
    while (p > 0) {
        uint32_t q = (p - 1) / 2;
        if (lrHeapCostAt(storage, q) >= lrHeapCostAt(storage, p)) return;
        lrHeapSwap(storage, p, q);
        p = q;
    }
}

void lrHeapSiftDown(uint16_t storage, uint32_t position, uint32_t count)
{
    uint32_t i = position;
    for (;;) {
        uint32_t l = 2 * i + 1;
        uint32_t r = 2 * i + 2;
        uint32_t child;
        // The bound is tested before the right child's cost is read, and r < count implies that l
        // is in range too. The larger child must rise, or it would end up below its smaller
        // sibling; on a tie the left one is taken.
        if (r < count && lrHeapCostAt(storage, l) < lrHeapCostAt(storage, r)) {
            child = r;
        } else if (l < count) {
            child = l;
        } else {
            return;
        }
        if (lrHeapCostAt(storage, i) >= lrHeapCostAt(storage, child)) return;
        lrHeapSwap(storage, i, child);
        i = child;
    }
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

// The heap must not be empty, because the tail is unsigned and is lowered without a test. The
// returned entry is out of the heap but not freed, so the caller still has to release it.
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

// The entry must be in this heap, since its recorded index is used unchecked. Unlike lrHeapPop,
// this frees the record.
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
    lrHeapPlace(storage, k, moved);
    lrSetHarrayHentry(storage, tail, lr0Hentry);
    lrFreeHentry(entry);
    // The last entry may come from another branch and so may cost more than its new parent. If 6
    // lands under a 4 it goes up; otherwise only the entries below can be out of order, and it
    // goes down.
    if (k > 0 && lrgHentryCost(moved) > lrHeapCostAt(storage, (k - 1) / 2)) {
        lrHeapSiftUp(storage, k);
    } else {
        lrHeapSiftDown(storage, k, tail);
    }
}

uint16_t lrHeapCountFrom(uint16_t storage, uint16_t count, uint16_t position, int32_t threshold)
{
    // No entry costs more than its parent, so a position below the threshold rules out its whole
    // subtree. With costs 9, 5, 7, 2 and threshold 5 the result is 3.
    if (lrHeapCostAt(storage, position) < threshold) return 0;
    uint16_t n = 1;
    uint32_t l = 2u * position + 1, r = 2u * position + 2;
    if (l < count) n = (uint16_t)(n + lrHeapCountFrom(storage, count, (uint16_t)l, threshold));
    if (r < count) n = (uint16_t)(n + lrHeapCountFrom(storage, count, (uint16_t)r, threshold));
    return n;
}

uint16_t lrHeapCountAtLeast(uint16_t heap, int32_t threshold)
{
    uint32_t tail = lrgHeapTail(heap);
    // lrHeapCountFrom reads its start position without a bound test, so an empty heap must be
    // answered here.
    if (tail == 0) return 0;
    return lrHeapCountFrom(lrfHeapHarray(heap), (uint16_t)tail, 0, threshold);
}
