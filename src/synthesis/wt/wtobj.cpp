/*
** wtobj.cpp -- the pools of the mapping library's fifteen kinds and its
** three string pools.
*/
#include "wt/wtobj.h"

#include <cstring>
#include <new>

#include "dd/ddrutil.h"
#include "wt/wtutil.h"

wtSym *SymGnd = nullptr;
wtSym *SymVcc = nullptr;
wtCir *TheCir = nullptr;
bool wtPoolsStarted = false;

#define WT_DEFINE_POOL_VAR(K, N, P) wtPool<wt##K> wt##P##Pool;
WT_KINDS(WT_DEFINE_POOL_VAR)
#undef WT_DEFINE_POOL_VAR

wtStringPool wtSymNames, wtSymPlacements, wtFragPlacements;

wtPool<wtOp> wtScratchOpsPool;
wtPool<wtLit> wtScratchLitsPool;
wtPool<wtEqu> wtScratchEqusPool;
static bool wtScratchOn = false;

bool wtBeginScratch(void)
{
    bool was = wtScratchOn;
    wtScratchOn = true;
    return was;
}
void wtEndScratch(bool was) { wtScratchOn = was; }

/* ---- generic pool work -------------------------------------------------- */

/* A new block of the pool's heap, its objects chained into the free list in
   address order.  A block holds perBlock objects, whatever their size. */
template <class T>
static void wtAddPoolBlock(wtPool<T> &pool, uint32_t perBlock)
{
    uint32_t bytes = perBlock * (uint32_t)sizeof(T);
    if (bytes < WT_BLOCK_SIZE)
        bytes = WT_BLOCK_SIZE;
    uint16_t block = wtNewBlockOfSize(bytes);
    wtAddBlockToHeap(pool.Heap, block);
    T *objects = (T *)wtBlocks[block].Memory;
    T *after = pool.FreeList;
    for (uint32_t i = perBlock; i-- > 0;) {
        T *object = new (&objects[i]) T();
        object->Free = 1;
        object->pPoolNext = after;
        after = object;
    }
    pool.FreeList = after;
}

/* A deleted object leaves the list of all objects for the free list. */
template <class T>
static void wtPoolReclaim(wtPool<T> &pool, T *object)
{
    T *prev = object->pPoolPrev, *next = object->pPoolNext;
    if (prev)
        prev->pPoolNext = next;
    else
        pool.First = next;
    if (next)
        next->pPoolPrev = prev;
    else
        pool.Last = prev;
    object->pPoolPrev = nullptr;
    object->pPoolNext = pool.FreeList;
    object->Free = 1;
    pool.FreeList = object;
    if (pool.Deleted > 0)
        pool.Deleted--;
    pool.Listed--;
}

/*
** The live object after prev (or the first when prev is null): every
** deleted object met on the way leaves the list for the free list.
*/
template <class T>
static T *wtPoolAfter(wtPool<T> &pool, T *prev)
{
    T *object = prev ? prev->pPoolNext : pool.First;
    while (object && !object->InUse) {
        T *next = object->pPoolNext;
        wtPoolReclaim(pool, object);
        object = next;
    }
    return object;
}

/*
** Every deleted object still listed goes to the free list, found by a scan
** of the pool's blocks rather than along the list of all objects: the scan
** reads memory in order where the list jumps across the whole pool, which
** once the pool outgrows the processor's caches missed them on nearly
** every object.  The free list comes out in address order (the blocks are
** listed newest first, and the newer mostly lie higher), so that the creates
** after it fill the blocks front to back.
*/
template <class T>
static void wtPoolSweep(wtPool<T> &pool, uint32_t perBlock)
{
    for (uint16_t b = wtHeaps[pool.Heap].FirstBlock; b != WT_NONE16; b = wtBlocks[b].NextBlock) {
        T *objects = (T *)wtBlocks[b].Memory;
        for (uint32_t i = perBlock; i-- > 0;) {
            T *object = &objects[i];
            if (!object->InUse && !object->Free)
                wtPoolReclaim(pool, object);
        }
    }
}

/*
** A create that finds the free list empty reclaims the deleted objects
** only when more than a block's worth of them, and at least half of the
** list, are deleted; otherwise a new block is taken.  The free list is
** empty then, so the scan passes at most two objects for each one it
** hands back and its cost is paid for by the creates it serves.
*/
template <class T>
static bool wtPoolWorthSweeping(const wtPool<T> &pool, uint32_t perBlock)
{
    return pool.Deleted > perBlock && (uint64_t)pool.Deleted * 2 >= pool.Listed;
}

template <class T>
static T *wtPoolTake(wtPool<T> &pool, uint32_t perBlock)
{
    if (!pool.FreeList) {
        if (wtPoolWorthSweeping(pool, perBlock))
            wtPoolSweep(pool, perBlock);
        if (!pool.FreeList)
            wtAddPoolBlock(pool, perBlock);
    }
    T *object = pool.FreeList;
    pool.FreeList = object->pPoolNext;
    /* every field starts cleared: references null, counts and flags 0 */
    new (object) T();
    object->InUse = 1;
    pool.Listed++;
    object->pPoolPrev = pool.Last;
    if (pool.Last)
        pool.Last->pPoolNext = object;
    else
        pool.First = object;
    pool.Last = object;
    return object;
}

/* A scratch object: the one deleted last, else one of a new block.  Listed
   counts the live ones, as none is on a list. */
template <class T>
static T *wtScratchTake(wtPool<T> &scratch, uint32_t perBlock)
{
    if (!scratch.FreeList)
        wtAddPoolBlock(scratch, perBlock);
    T *object = scratch.FreeList;
    scratch.FreeList = object->pPoolNext;
    new (object) T();
    object->InUse = 1;
    object->Scratch = 1;
    scratch.Listed++;
    return object;
}

template <class T>
static inline T *wtPoolCreate(wtPool<T> &pool, uint32_t perBlock)
{
    if (!wtScratchOn || !pool.Scratch)
        return wtPoolTake(pool, perBlock);
    return wtScratchTake(*pool.Scratch, perBlock);
}

template <class T>
static void wtPoolRelease(wtPool<T> &pool, T *object)
{
    if (!object || !object->InUse)
        return;
    object->InUse = 0;
    if (!object->Scratch) {
        pool.Deleted++;
        return;
    }
    /* no walk can hold a scratch object: it is free at once, for the next
       create to take while its memory is still in the caches */
    wtPool<T> &scratch = *pool.Scratch;
    object->Free = 1;
    object->pPoolNext = scratch.FreeList;
    scratch.FreeList = object;
    scratch.Listed--;
}

template <class T>
static uint32_t wtPoolBuildArray(wtPool<T> &pool, const char *plural)
{
    uint32_t count = 0;
    for (T *o = wtPoolAfter(pool, (T *)nullptr); o; o = wtPoolAfter(pool, o))
        count++;
    if (pool.Array)
        wtFree(pool.Array);
    pool.Array = (T **)wtCalloc(count + 1, (uint16_t)sizeof(T *));
    pool.ArrayCount = 0;
    if (!pool.Array)
        wtFatal("Could not allocate array for %s", plural);
    for (T *o = pool.First; o; o = o->pPoolNext)
        if (o->InUse) {
            o->Index = pool.ArrayCount;
            pool.Array[pool.ArrayCount++] = o;
        }
    return pool.ArrayCount;
}

template <class T>
static void wtPoolFree(wtPool<T> &pool)
{
    if (pool.Heap != WT_NONE16)
        wtFreeHeap(pool.Heap);
    if (pool.Array)
        wtFree(pool.Array);
    pool = wtPool<T>();
}

#define WT_DEFINE_POOL(K, N, P)                                                     \
    void wtRelease##K(wt##K *object) { wtPoolRelease(wt##P##Pool, object); }         \
    wt##K *wtFirst##K(void) { return wtPoolAfter(wt##P##Pool, (wt##K *)nullptr); }   \
    wt##K *wtNext##K(wt##K *object) { return wtPoolAfter(wt##P##Pool, object); }     \
    uint32_t wtBuild##K##Array(void) { return wtPoolBuildArray(wt##P##Pool, #P); }
WT_KINDS(WT_DEFINE_POOL)
#undef WT_DEFINE_POOL

wtGate *wtCreateGate(void) { return wtPoolCreate(wtGatesPool, 32); }
wtClust *wtCreateClust(void) { return wtPoolCreate(wtClustsPool, 36); }
wtOp *wtCreateOp(void) { return wtPoolCreate(wtOpsPool, 28); }
wtCover *wtCreateCover(void) { return wtPoolCreate(wtCoversPool, 21); }
wtOPort *wtCreateOPort(void) { return wtPoolCreate(wtOPortsPool, 23); }
wtSel *wtCreateSel(void) { return wtPoolCreate(wtSelsPool, 32); }
wtEqu *wtCreateEqu(void) { return wtPoolCreate(wtEqusPool, 18); }
wtCir *wtCreateCir(void) { return wtPoolCreate(wtCirsPool, 64); }
wtCell *wtCreateCell(void) { return wtPoolCreate(wtCellsPool, 36); }
wtFPort *wtCreateFPort(void) { return wtPoolCreate(wtFPortsPool, 28); }
wtCPort *wtCreateCPort(void) { return wtPoolCreate(wtCPortsPool, 28); }
wtLit *wtCreateLit(void) { return wtPoolCreate(wtLitsPool, 36); }
wtMport *wtCreateMport(void) { return wtPoolCreate(wtMportsPool, 42); }

/* ---- string pools --------------------------------------------------------- */

/* The string fields of one pool's owners: offset and length of each object. */
template <class T>
static void wtCompactPool(wtStringPool &strings, wtPool<T> &pool, uint32_t T::*offset,
                          uint32_t T::*length)
{
    uint32_t used = 0;
    for (T *o = pool.First; o; o = o->pPoolNext) {
        if (!o->InUse || o->*length == 0)
            continue;
        memmove(strings.Text + used, strings.Text + o->*offset, o->*length);
        o->*offset = used;
        used += o->*length;
    }
    strings.Used = used;
}

/* Reserves n bytes: the offset of the reservation. */
template <class T>
static uint32_t wtReserve(wtStringPool &strings, uint32_t n, wtPool<T> &pool,
                          uint32_t T::*offset, uint32_t T::*length)
{
    if (strings.Used + n > strings.Size) {
        wtCompactPool(strings, pool, offset, length);
        if ((uint64_t)strings.Size * 3 < ((uint64_t)strings.Used + n) * 4) {
            uint32_t size = strings.Size + strings.Size / 2 + n;
            char *grown = (char *)wtRealloc(strings.Text, size);
            if (!grown)
                utExit("wtReserve: out of memory");
            strings.Text = grown;
            strings.Size = size;
        }
    }
    uint32_t at = strings.Used;
    strings.Used += n;
    memset(strings.Text + at, 0, n);
    return at;
}

wtSym *wtCreateSym(uint32_t nameLength, uint32_t placementLength)
{
    wtSym *sym = wtPoolCreate(wtSymsPool, 10);
    sym->NameOffset = wtReserve(wtSymNames, nameLength, wtSymsPool, &wtSym::NameOffset,
                                &wtSym::NameLength);
    sym->NameLength = nameLength;
    sym->PlacementOffset = wtReserve(wtSymPlacements, placementLength, wtSymsPool,
                                     &wtSym::PlacementOffset, &wtSym::PlacementLength);
    sym->PlacementLength = placementLength;
    return sym;
}

wtFrag *wtCreateFrag(uint32_t placementLength)
{
    wtFrag *frag = wtPoolCreate(wtFragsPool, 18);
    if (placementLength > 0) {
        frag->PlacementOffset = wtReserve(wtFragPlacements, placementLength, wtFragsPool,
                                          &wtFrag::PlacementOffset, &wtFrag::PlacementLength);
        frag->PlacementLength = placementLength;
    }
    return frag;
}

static const char *wtPoolText(const wtStringPool &strings, uint32_t offset, uint32_t length)
{
    return length ? strings.Text + offset : "";
}

const char *wtSymName(const wtSym *sym)
{
    return wtPoolText(wtSymNames, sym->NameOffset, sym->NameLength);
}

const char *wtSymPlacement(const wtSym *sym)
{
    return wtPoolText(wtSymPlacements, sym->PlacementOffset, sym->PlacementLength);
}

const char *wtFragPlacement(const wtFrag *frag)
{
    return wtPoolText(wtFragPlacements, frag->PlacementOffset, frag->PlacementLength);
}

/* Copies text into a reserved area of length bytes, cut and terminated. */
static void wtStoreText(wtStringPool &strings, uint32_t offset, uint32_t length, const char *text)
{
    if (length == 0)
        return;
    size_t n = strlen(text);
    if (n > length - 1)
        n = length - 1;
    memcpy(strings.Text + offset, text, n);
    strings.Text[offset + n] = 0;
}

void wtSetSymPlacement(wtSym *sym, const char *text)
{
    wtStoreText(wtSymPlacements, sym->PlacementOffset, sym->PlacementLength, text);
}

void wtSetFragPlacement(wtFrag *frag, const char *text)
{
    wtStoreText(wtFragPlacements, frag->PlacementOffset, frag->PlacementLength, text);
}

/* ---- all pools ------------------------------------------------------------ */

static void wtInitStrings(wtStringPool &strings)
{
    strings.Text = (char *)wtCalloc(WT_FIRST_POOL, 1);
    if (!strings.Text)
        utExit("wtInitPools: out of memory");
    strings.Size = WT_FIRST_POOL;
    strings.Used = 0;
}

static void wtFreeStrings(wtStringPool &strings)
{
    if (strings.Text)
        wtFree(strings.Text);
    strings = wtStringPool();
}

void wtInitPools(void)
{
#define WT_INIT_POOL(K, N, P) \
    wt##P##Pool = wtPool<wt##K>(); \
    wt##P##Pool.Heap = wtNewHeap();
    WT_KINDS(WT_INIT_POOL)
#undef WT_INIT_POOL
    wtScratchOn = false;
    wtScratchOpsPool = wtPool<wtOp>();
    wtScratchOpsPool.Heap = wtNewHeap();
    wtOpsPool.Scratch = &wtScratchOpsPool;
    wtScratchLitsPool = wtPool<wtLit>();
    wtScratchLitsPool.Heap = wtNewHeap();
    wtLitsPool.Scratch = &wtScratchLitsPool;
    wtScratchEqusPool = wtPool<wtEqu>();
    wtScratchEqusPool.Heap = wtNewHeap();
    wtEqusPool.Scratch = &wtScratchEqusPool;
    wtInitStrings(wtSymNames);
    wtInitStrings(wtSymPlacements);
    wtInitStrings(wtFragPlacements);
    wtPoolsStarted = true;
}

void wtFreePools(void)
{
    if (!wtPoolsStarted)
        return;
    wtPoolsStarted = false;
#define WT_FREE_POOL(K, N, P) wtPoolFree(wt##P##Pool);
    WT_KINDS(WT_FREE_POOL)
#undef WT_FREE_POOL
    wtScratchOn = false;
    wtPoolFree(wtScratchOpsPool);
    wtPoolFree(wtScratchLitsPool);
    wtPoolFree(wtScratchEqusPool);
    wtFreeStrings(wtSymNames);
    wtFreeStrings(wtSymPlacements);
    wtFreeStrings(wtFragPlacements);
    SymGnd = SymVcc = nullptr;
    TheCir = nullptr;
}
