/*
** ddmem.h -- tracked memory of the utility layer.
**
** Every heap block of the system's modules is obtained and released through
** utMalloc, utCalloc, utRealloc and utFree with the caller's site (UT_HERE).
** Each block is recorded in the allocation table and carries one guard byte
** of pseudo-random value just after the caller's area; every tracked
** allocation, reallocation and release first tests the guards of all live
** blocks.  Releasing or resizing a pointer that is not a live tracked block
** ends the program naming the caller's site.  Below lies the plain
** allocator mt*, which the tracking tables use themselves.
**
** The block heaps (heaps of UT_BLOCK_SIZE-byte blocks) and the bit scans
** live here too.
*/
#ifndef DD_DDMEM_H
#define DD_DDMEM_H

#include <cstdint>

#include "dd/ddsite.h"

#define UT_NONE16 65535u          /* none for the layer's 16-bit indices */
#define UT_BLOCK_SIZE 16384u      /* bytes of one heap block's area */

/*
** Tracked allocation.  utMalloc(n) returns n zeroed bytes followed by the
** guard (n+1 bytes tracked); utRealloc(p, count, size) resizes to
** (count+1)*size bytes, the guard being the very last byte.
*/
void *utMalloc(uint32_t size, const char *file, uint16_t line);
void *utCalloc(uint32_t count, uint32_t size, const char *file, uint16_t line);
void *utRealloc(void *pointer, uint32_t count, uint16_t size, const char *file, uint16_t line);
int utFree(void *pointer, const char *file, uint16_t line);
void utMemCheck(const char *file, uint16_t line);
void utStartMem(void);
void utCloseMem(void);
void utSeedPicket(uint32_t seed);

/*
** Moving reallocation.  When on, every utRealloc that succeeds gives a new
** block: the contents are copied, the old block is filled with
** UT_MOVED_BYTE and released, so a pointer kept into a pool across its
** growth reads garbage at once (and the address sanitizer reports it)
** instead of working by luck when the block grew in place.  The default is
** on in builds made with FENNIC_MOVING_POOLS (the sanitizer build).
*/
#define UT_MOVED_BYTE 0xDBu       /* fill of a block a reallocation left */
void utSetMovingRealloc(bool on);
bool utMovingRealloc(void);

/*
** The guard scan of every live block runs at each tracked allocation,
** resize and release; utSetMemCheckEvery(N) lets it run at every N-th of
** those calls only (the fuzz drivers, so that their inputs run at speed;
** 0 or 1 gives every call back).  A direct utMemCheck always scans.
*/
void utSetMemCheckEvery(uint32_t every);

/* Bytes currently tracked (guards included) and the peak since start. */
uint32_t utMemTotal(void);
uint32_t utMemPeak(void);
/* Number of live tracked blocks. */
uint32_t utMemCount(void);
/*
** The source-file names of the tracked blocks' sites, kept once each:
** utFindSym gives the record of a name (compared byte for byte), or
** UT_NO_SYM when no allocation has named it; it adds nothing.
*/
#define UT_NO_SYM 0xFFFFFFFFu
uint32_t utFindSym(const char *name);

/* The plain allocator under the tracking. */
void *mtMalloc(uint32_t size);
void *mtCalloc(uint32_t count, uint16_t size);
void *mtRealloc(void *pointer, uint32_t count, uint16_t size);
bool mtFree(void *pointer);

void utMemset(void *pointer, uint8_t value, uint32_t count);
void utMemZero(void *pointer, uint32_t count);

/* Bit scans over 16-bit values: 255 when no bit is found. */
uint8_t utLowestBit(uint16_t value);
uint8_t utNextBit(uint16_t value, uint8_t index);

/*
** Block heaps.  Heap and block records are numbered from 0; UT_NONE16 is
** none.  A block owns UT_BLOCK_SIZE zeroed tracked bytes while in use.
*/
uint16_t utcHeap(void);
void utdHeap(uint16_t heap);
uint16_t utcBlock(void);
void utdBlock(uint16_t block);
void utAttachHeapBlock(uint16_t heap, uint16_t block);
void utDetachHeapBlock(uint16_t heap, uint16_t block);
uint16_t utFirstHeap(void);
uint16_t utNextHeap(uint16_t heap);
uint16_t utFirstBlock(void);
uint16_t utNextBlock(uint16_t block);
uint16_t utHeapFirstBlock(uint16_t heap);   /* first block of a heap's list */
uint16_t utBlockNextBlock(uint16_t block);  /* next block of the same heap */
uint16_t utBlockHeap(uint16_t block);       /* owning heap, or UT_NONE16 */
void *utBlockArea(uint16_t block);          /* the block's area */

/* Heap and block tables, made by utStart and released by utClose. */
void allocHeaps(void);
void allocBlocks(void);
bool utFreeHeapTables(void);  /* false when the heap table cannot be released */
bool utFreeBlockTables(void); /* false when the block table cannot be released */

#endif /* DD_DDMEM_H */
