/*
** l1heap.cpp -- the re-optimizer's cost heaps: entries ordered by a signed
** cost, largest first, in the slots of a Harray; every entry knows its slot.
** An entry taken out from the middle is settled by the removed entry's cost.
*/
#include "l1/l1.h"

// Keeps each heap as a binary tree in an array: slot i has its parent at (i - 1) / 2 and its
// children at 2i + 1 and 2i + 2, so slot 2 has parent 0 and children 5 and 6. The tail is both the
// number of entries and the next free slot. A swap also updates the stored index of both entries,
// which lets l1HeapRemove find its entry without a search. Insertion sifts up from the tail, and
// popping sifts down from slot 0.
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

static void l1SiftUp(uint32_t heap, uint32_t i)
{
    while (i > 0) {
        uint32_t p = (i - 1) / 2;
        // Equal costs stop the climb, so a new entry stays below a parent of the same cost.
        if (l1SlotCost(heap, p) >= l1SlotCost(heap, i)) break;
        l1SwapSlots(heap, p, i);
        i = p;
    }
}

static void l1SiftDown(uint32_t heap, uint32_t i, uint32_t n)
{
    for (;;) {
        uint32_t l = 2 * i + 1, r = 2 * i + 2, c;
        // r < n implies l < n, so both children exist here; on equal costs the left one is taken.
        if (r < n && l1SlotCost(heap, l) < l1SlotCost(heap, r)) c = r;
        else if (l < n) c = l;
        else return;
        if (l1SlotCost(heap, i) >= l1SlotCost(heap, c)) return;
        l1SwapSlots(heap, i, c);
        i = c;
    }
}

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
    // The array is full when its size equals the old tail. It grows by half, from 42 to 63 to 94
    // slots.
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
    l1SiftUp(heap, slot);
    return e;
}

uint32_t l1HeapPop(uint32_t heap)
{
    // The heap must not be empty, or the tail would wrap below zero. The popped entry is not freed
    // here and stays valid for the caller.
    uint32_t top = l1Slot(heap, 0);
    uint32_t tail = l1gHeapTail(heap) - 1;
    l1sHeapTail(heap, tail);
    uint32_t last = l1Slot(heap, tail);
    l1Slot(heap, 0) = last;
    l1sHentryIndex(last, 0);
    l1SiftDown(heap, 0, tail);
    return top;
}

// The entry must be in this heap. Unlike l1HeapPop this frees it, so its id must not be used
// afterwards.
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
    if (i > 0 && l1SlotCost(heap, (i - 1) / 2) > k) l1SiftUp(heap, i);
    else l1SiftDown(heap, i, tail);
}

static uint16_t l1CountFrom(uint32_t heap, uint16_t slot, int32_t cost)
{
    // Nothing below a slot costs more than the slot, so a subtree that starts too low is skipped:
    // slots holding 9, 7, 8, 3 with limit 7 give a count of three.
    if (l1SlotCost(heap, slot) < cost) return 0;
    uint16_t n = 1;
    uint16_t l = (uint16_t)(2 * slot + 1), r = (uint16_t)(2 * slot + 2);
    if (l < l1gHeapTail(heap)) n = (uint16_t)(n + l1CountFrom(heap, l, cost));
    if (r < l1gHeapTail(heap)) n = (uint16_t)(n + l1CountFrom(heap, r, cost));
    return n;
}

uint16_t l1HeapCountAtLeast(uint32_t heap, int32_t cost) { return l1CountFrom(heap, 0, cost); }

void l1DestroyHeap(uint32_t heap)
{
    // Only entries still in the heap are freed, not popped ones. The slots must be read before
    // their array is released.
    for (uint32_t i = 0; i < l1gHeapTail(heap); i++) l1FreeHentry(l1Slot(heap, i));
    l1FreeHarray(l1fHeapHarray(heap));
    l1FreeHeap(heap);
}
