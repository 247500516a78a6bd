/*
** lrheaporder.h -- the order of a binary max-heap of signed costs, written
** once for the heaps of the optimizer and of the re-optimizer, which keep
** their slots in different record stores.
**
** Slots is any type with
**   int32_t cost(uint32_t position)          the cost of the entry there
**   void swap(uint32_t a, uint32_t b)        exchanges two positions' entries
**                                            (and records their positions)
** The children of position i are 2i + 1 and 2i + 2.  Sifting up stops at a
** parent of equal cost; sifting down takes the left child of two equal
** ones and stops at a child of equal cost.
**
** After an entry is taken out from the middle and the last entry moved into
** its place, the two heaps settle that place by different rules:
** LR_HEAP_BY_MOVED_COST sifts up when the moved entry's cost is above its
** parent's; LR_HEAP_BY_REMOVED_COST sifts up when the parent's cost is above
** the removed entry's cost (whatever the moved entry holds).
*/
#ifndef LR_LRHEAPORDER_H
#define LR_LRHEAPORDER_H

#include <cstdint>

enum lrHeapRemoveRule { LR_HEAP_BY_MOVED_COST, LR_HEAP_BY_REMOVED_COST };

template <class Slots>
void lrHeapOrderSiftUp(Slots &slots, uint32_t position)
{
    uint32_t p = position;
    while (p > 0) {
        uint32_t q = (p - 1) / 2;
        if (slots.cost(q) >= slots.cost(p)) return;
        slots.swap(p, q);
        p = q;
    }
}

template <class Slots>
void lrHeapOrderSiftDown(Slots &slots, uint32_t position, uint32_t count)
{
    uint32_t i = position;
    for (;;) {
        uint32_t l = 2 * i + 1, r = 2 * i + 2, child;
        if (r < count && slots.cost(l) < slots.cost(r)) child = r;
        else if (l < count) child = l;
        else return;
        if (slots.cost(i) >= slots.cost(child)) return;
        slots.swap(i, child);
        i = child;
    }
}

/* Settles position k (below count, the heap's new size) after the last
   entry was moved there in place of a removed entry of cost removedCost. */
template <class Slots>
void lrHeapOrderSettle(Slots &slots, uint32_t k, uint32_t count, int32_t removedCost, lrHeapRemoveRule rule)
{
    bool up = false;
    if (k > 0) {
        int32_t parent = slots.cost((k - 1) / 2);
        up = rule == LR_HEAP_BY_MOVED_COST ? slots.cost(k) > parent : parent > removedCost;
    }
    if (up) lrHeapOrderSiftUp(slots, k);
    else lrHeapOrderSiftDown(slots, k, count);
}

/* Entries of cost at least threshold in the subtree of position (16-bit). */
template <class Slots>
uint16_t lrHeapOrderCountFrom(Slots &slots, uint16_t count, uint16_t position, int32_t threshold)
{
    if (slots.cost(position) < threshold) return 0;
    uint16_t n = 1;
    uint32_t l = 2u * position + 1, r = 2u * position + 2;
    if (l < count) n = (uint16_t)(n + lrHeapOrderCountFrom(slots, count, (uint16_t)l, threshold));
    if (r < count) n = (uint16_t)(n + lrHeapOrderCountFrom(slots, count, (uint16_t)r, threshold));
    return n;
}

#endif /* LR_LRHEAPORDER_H */
