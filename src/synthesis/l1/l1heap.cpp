/*
** l1heap.cpp -- the re-optimizer's cost heaps: entries ordered by a signed
** cost, largest first, in the slots of a Harray; every entry knows its slot.
** An entry taken out from the middle is settled by the removed entry's cost.
** The heap order is the optimizer's (lr/lrheaporder.h).
*/
#include "l1/l1.h"
#include "lr/lrheaporder.h"

static uint32_t l1NewHarray(uint32_t n)
{
    const uint32_t counts[] = {n};
    return ddStoreCreateFreeFirst(&l1ClassHarray, counts, "l1/l1heap", __LINE__);
}

static uint32_t &l1Slot(uint32_t heap, uint32_t i)
{
    return l1HarrayHentrys[l1gHarrayfxHentry_(l1fHeapHarray(heap)) + i];
}

static int32_t l1SlotCost(uint32_t heap, uint32_t i) { return l1gHentryCost(l1Slot(heap, i)); }

static void l1SwapSlots(uint32_t heap, uint32_t i, uint32_t j)
{
    uint32_t a = l1Slot(heap, i), b = l1Slot(heap, j);
    l1Slot(heap, i) = b;
    l1Slot(heap, j) = a;
    l1sHentryIndex(b, i);
    l1sHentryIndex(a, j);
}

/* The heap's slots as the shared heap order reads them. */
struct l1HeapSlots {
    uint32_t heap;
    int32_t cost(uint32_t i) const { return l1SlotCost(heap, i); }
    void swap(uint32_t i, uint32_t j) const { l1SwapSlots(heap, i, j); }
};

uint32_t l1NewHeap(void)
{
    uint32_t h = ddStoreCreateFreeFirst(&l1ClassHeap, nullptr, "l1/l1heap", __LINE__);
    l1sHeapTail(h, 0);
    l1Heap_fHarray[h] = l1NewHarray(42);
    return h;
}

uint32_t l1NewHentry(int32_t cost, uint32_t data)
{
    uint32_t e = ddStoreCreateFreeFirst(&l1ClassHentry, nullptr, "l1/l1heap", __LINE__);
    l1sHentryIndex(e, 0);
    l1sHentryCost(e, cost);
    l1sHentryData(e, data);
    return e;
}

uint32_t l1HeapInsert(uint32_t heap, int32_t cost, uint32_t data)
{
    uint32_t e = l1NewHentry(cost, data);
    uint32_t slot = l1gHeapTail(heap);
    l1sHeapTail(heap, slot + 1);
    uint32_t cap = l1gHarraysHentry_(l1fHeapHarray(heap));
    if (cap == slot) {
        uint32_t fresh = l1NewHarray(cap + cap / 2);
        uint32_t old = l1fHeapHarray(heap); /* read after the reservation */
        for (uint32_t i = 0; i < slot; i++)
            l1HarrayHentrys[l1gHarrayfxHentry_(fresh) + i] = l1HarrayHentrys[l1gHarrayfxHentry_(old) + i];
        l1FreeHarray(old);
        l1Heap_fHarray[heap] = fresh;
    }
    l1Slot(heap, slot) = e;
    l1sHentryIndex(e, slot);
    l1HeapSlots slots{heap};
    lrHeapOrderSiftUp(slots, slot);
    return e;
}

uint32_t l1HeapPop(uint32_t heap)
{
    uint32_t top = l1Slot(heap, 0);
    uint32_t tail = l1gHeapTail(heap) - 1;
    l1sHeapTail(heap, tail);
    uint32_t last = l1Slot(heap, tail);
    l1Slot(heap, 0) = last;
    l1sHentryIndex(last, 0);
    l1HeapSlots slots{heap};
    lrHeapOrderSiftDown(slots, 0, tail);
    return top;
}

void l1HeapRemove(uint32_t heap, uint32_t entry)
{
    uint32_t i = l1gHentryIndex(entry);
    int32_t k = l1gHentryCost(entry);
    uint32_t tail = l1gHeapTail(heap) - 1;
    l1sHeapTail(heap, tail);
    uint32_t last = l1Slot(heap, tail);
    l1Slot(heap, i) = last;
    l1sHentryIndex(last, i);
    l1FreeHentry(entry);
    if (i == tail) return; /* the last slot: the heap is only shorter */
    l1HeapSlots slots{heap};
    lrHeapOrderSettle(slots, i, tail, k, LR_HEAP_BY_REMOVED_COST);
}

uint16_t l1HeapCountAtLeast(uint32_t heap, int32_t cost)
{
    l1HeapSlots slots{heap};
    return lrHeapOrderCountFrom(slots, (uint16_t)l1gHeapTail(heap), 0, cost);
}

void l1DestroyHeap(uint32_t heap)
{
    for (uint32_t i = 0; i < l1gHeapTail(heap); i++) l1FreeHentry(l1Slot(heap, i));
    l1FreeHarray(l1fHeapHarray(heap));
    l1FreeHeap(heap);
}
