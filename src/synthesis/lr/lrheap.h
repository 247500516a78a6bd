/*
** lrheap.h -- a binary max-heap of weighted entries over the record store's
** Heap (one queue), Harray (its storage: slot k holds the entry at heap
** position k) and Hentry (one queued item: signed Cost, the caller's Data,
** its position Index) classes.
**
** The heap is ordered by Cost alone (signed 32-bit compares): the parent
** of every position k > 0 has a cost at least that of k, and slot
** Index(e) holds e for every queued entry e.  Insert, pop and remove are
** logarithmic; an entry is found for removal through its Index, so users
** keep the entry id of each queued item (a net's Hentry field).
*/
#ifndef LR_LRHEAP_H
#define LR_LRHEAP_H

#include <cstdint>

#include "lr/lrstore.h"

#define LR_HEAP_START_SLOTS 42u /* slots of a new heap's storage */

/*
** Heaps.
**   lrNewHeap: a heap with Tail 0 and a storage of 42 slots.
**   lrNewHentry: an entry (free list first) with Index 0 and the cost and
**     data given.
**   lrHeapInsert: creates an entry, queues it and returns its id; a full
**     storage grows by half its slot count first (42, 63, 94, 141, ...).
**   lrHeapPop: takes out the entry of the largest cost and returns it; the
**     entry is not released (the caller reads its Data and releases it
**     with lrFreeHentry).  The heap must not be empty.
**   lrHeapRemove: takes the queued entry out and releases it.
**   lrHeapCountAtLeast: the number of entries whose cost is at least the
**     threshold (16-bit: heaps of up to 32,767 entries).
**   lrDestroyHeap (record store): releases the queued entries, the storage
**     and the heap.
*/
uint16_t lrNewHeap(void);
uint32_t lrNewHentry(int32_t cost, uint32_t data);
uint32_t lrHeapInsert(uint16_t heap, int32_t cost, uint32_t data);
uint32_t lrHeapPop(uint16_t heap);
void lrHeapRemove(uint16_t heap, uint32_t entry);
uint16_t lrHeapCountAtLeast(uint16_t heap, int32_t threshold);

/*
** The steps below the operations.
**   lrGrowHeapStorage: a new storage of the slot count receives the Tail
**     entries slot by slot (positions and Index values stay); the old one
**     is released and the new one becomes the heap's.
**   lrHeapSiftUp: moves the entry at the position up while its parent's
**     cost is less (an equal parent stays above).
**   lrHeapSiftDown: moves the entry at the position down over the first
**     count positions, towards the larger child (the left one on equal
**     children) while that child's cost is greater.
**   lrHeapCountFrom: the count at least the threshold in the subtree of
**     the position, over the first count positions; a position below the
**     threshold ends its subtree.
*/
void lrGrowHeapStorage(uint16_t heap, uint32_t slots);
void lrHeapSiftUp(uint16_t storage, uint32_t position);
void lrHeapSiftDown(uint16_t storage, uint32_t position, uint32_t count);
uint16_t lrHeapCountFrom(uint16_t storage, uint16_t count, uint16_t position, int32_t threshold);

#endif /* LR_LRHEAP_H */
