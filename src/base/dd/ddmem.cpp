/*
** ddmem.cpp -- tracked memory, the plain allocator, block heaps, bit scans.
**
** Tables: allocation records (one per live tracked block, kept in lists of
** their scope), scopes (only the base scope is ever opened), and the names
** of the callers' source files (a search tree over a name pool).  Record
** indices are 32-bit here, with UT_END (all bits set) ending a list, so
** the tables are not limited to 65535 entries.
*/
#include "dd/ddmem.h"
#include "dd/ddrelease.h"

#include <cstdlib>
#include <cstring>
#include <sys/sysinfo.h>
#include <unordered_map>

#include "dd/ddrutil.h"

#define UT_END 0xFFFFFFFFu

struct utMem {
    uint32_t scope;   /* scope whose list holds the record */
    void *pointer;    /* start of the block (what the caller got) */
    uint8_t guard;    /* the block's guard value */
    uint32_t next;    /* next in the scope's list, or next released record */
    uint32_t prev;    /* previous in the scope's list, UT_END for its first */
    uint16_t line;    /* caller's line at allocation */
    uint32_t file;    /* utSym record of the caller's source file */
    uint32_t size;    /* tracked size in bytes, guard byte included */
};

struct utStack {
    uint32_t first;   /* first record of the scope's list */
    uint32_t file;    /* site that opened the scope */
    uint16_t line;
};

struct utSym {
    uint32_t name;    /* offset of the name in the pool */
    uint32_t left;    /* names that compare smaller */
    uint32_t right;   /* names that compare greater */
};

static utMem *mems;
static uint32_t memRoom, memMade, memFree = UT_END, memLive;
static utStack *stacks;
static uint32_t stackRoom, stackMade;
static utSym *syms;
static uint32_t symRoom, symMade;
static char *symChars;
static uint32_t symCharRoom, symCharUsed;
static uint32_t memTotal, memPeak;
/* The record of each live tracked block by its pointer: a release or resize
   finds its record at once instead of along its scope's list.  Made on first
   use and never destroyed, so that tracked memory may come and go in static
   constructors and destructors too. */
static std::unordered_map<const void *, uint32_t> &utMemIndex(void)
{
    static auto *index = new std::unordered_map<const void *, uint32_t>();
    return *index;
}
static uint32_t pickState = 42;
#ifdef FENNIC_MOVING_POOLS
static bool movingRealloc = true;
#else
static bool movingRealloc = false;
#endif

void utSetMovingRealloc(bool on) { movingRealloc = on; }
bool utMovingRealloc(void) { return movingRealloc; }

uint32_t utMemTotal(void) { return memTotal; }
uint32_t utMemPeak(void) { return memPeak; }
uint32_t utMemCount(void) { return memLive; }

/*
** The plain allocator.  On failure it notes the bytes asked for and the
** memory the system still has.
*/
static unsigned long utAvailableMemory(void)
{
    struct sysinfo info;
    if (sysinfo(&info) != 0) return 0;
    return (unsigned long)((info.freeram + info.freeswap) * (unsigned long long)info.mem_unit);
}

void *mtMalloc(uint32_t size)
{
    void *p = malloc(size ? size : 1);
    if (!p)
        utStatus("mtCalloc: unable to allocate memory (%lu,available %lu).", (unsigned long)size,
                 utAvailableMemory());
    return p;
}

void *mtCalloc(uint32_t count, uint16_t size)
{
    uint64_t bytes = (uint64_t)count * size;
    void *p = bytes <= 0xFFFFFFFFu ? calloc(bytes ? bytes : 1, 1) : nullptr;
    if (!p)
        utStatus("mtCalloc: unable to allocate memory (%lu,available %lu).", (unsigned long)bytes,
                 utAvailableMemory());
    return p;
}

static void mtReallocFailed(uint64_t bytes)
{
    utStatus("mtRealloc: unable to allocate memory (%lu, available %lu).", (unsigned long)bytes,
             utAvailableMemory());
}

void *mtRealloc(void *pointer, uint32_t count, uint16_t size)
{
    uint64_t bytes = (uint64_t)count * size;
    void *p = bytes <= 0xFFFFFFFFu ? realloc(pointer, bytes ? bytes : 1) : nullptr;
    if (!p) mtReallocFailed(bytes);
    return p;
}

/*
** The moving form of mtRealloc for a block of oldSize bytes: a new block
** takes the contents, the old one is filled with UT_MOVED_BYTE and
** released.  On failure the old block stays as it was.
*/
static void *mtMoveRealloc(void *pointer, uint32_t oldSize, uint32_t count, uint16_t size)
{
    uint64_t bytes = (uint64_t)count * size;
    void *p = bytes <= 0xFFFFFFFFu ? malloc(bytes ? bytes : 1) : nullptr;
    if (!p) {
        mtReallocFailed(bytes);
        return nullptr;
    }
    memcpy(p, pointer, oldSize < bytes ? oldSize : bytes);
    memset(pointer, UT_MOVED_BYTE, oldSize);
    free(pointer);
    return p;
}

bool mtFree(void *pointer)
{
    free(pointer);
    return true;
}

/* Grows a table by half; false when the memory is not there. */
template <class T>
static bool utGrowTable(T *&table, uint32_t &room)
{
    uint32_t newRoom = room + room / 2;
    if (newRoom <= room) newRoom = room + 1;
    T *p = (T *)mtRealloc(table, newRoom, (uint16_t)sizeof(T));
    if (!p) return false;
    table = p;
    room = newRoom;
    return true;
}

/*
** Guard generator: the shift step of the hash, on a state of its own.
*/
static uint8_t utNextPicket(void)
{
    pickState = utShiftStep(pickState);
    return (uint8_t)(pickState & 0xFF);
}

void utSeedPicket(uint32_t seed) { pickState = seed ? seed : 1; }

/*
** Source-file names.
*/
static uint32_t allocSym(const char *name)
{
    if (symMade == symRoom && !utGrowTable(syms, symRoom))
        utExit("allocSym: Unable to allocate space for symbols");
    uint32_t len = (uint32_t)strlen(name) + 1;
    if (symCharUsed + len > symCharRoom) {
        uint32_t newRoom = symCharRoom + len + symCharRoom / 2;
        char *p = (char *)mtRealloc(symChars, newRoom, 1);
        if (!p) utExit("allocSym: Unable to allocate space for names");
        symChars = p;
        symCharRoom = newRoom;
    }
    uint32_t sym = symMade++;
    syms[sym].name = symCharUsed;
    syms[sym].left = UT_END;
    syms[sym].right = UT_END;
    memcpy(symChars + symCharUsed, name, len);
    symCharUsed += len;
    return sym;
}

/* Signed byte-wise comparison, as the tree was ordered. */
static int utSymCompare(const char *a, const char *b)
{
    while (*a && *a == *b) {
        a++;
        b++;
    }
    return (int)(signed char)*a - (int)(signed char)*b;
}

/*
** The walk of the name tree: the record of the name, else none with the
** last record visited and the side (comparison sign) the name would hang on.
*/
static uint32_t utWalkSym(const char *name, uint32_t *last, int *side)
{
    *last = UT_END;
    *side = 0;
    for (uint32_t sym = symMade ? 0 : UT_END; sym != UT_END;) {
        int c = utSymCompare(name, symChars + syms[sym].name);
        if (c == 0) return sym;
        *last = sym;
        *side = c;
        sym = c > 0 ? syms[sym].right : syms[sym].left;
    }
    return UT_END;
}

uint32_t utFindSym(const char *name)
{
    uint32_t last;
    int side;
    return utWalkSym(name ? name : "", &last, &side);
}

static uint32_t utAddSym(const char *name)
{
    if (!name) name = "";
    uint32_t last;
    int side;
    uint32_t sym = utWalkSym(name, &last, &side);
    if (sym != UT_END) return sym;
    uint32_t added = allocSym(name);
    if (last == UT_END) return added;
    if (side > 0)
        syms[last].right = added;
    else
        syms[last].left = added;
    return added;
}

static const char *utSymName(uint32_t sym) { return symChars + syms[sym].name; }

/*
** Allocation records and scopes.
*/
static uint32_t utcMem(void)
{
    if (memFree != UT_END) {
        uint32_t mem = memFree;
        memFree = mems[mem].next;
        return mem;
    }
    if (memMade == memRoom && !utGrowTable(mems, memRoom))
        utExit("utcMem: Can't allocate memory handle");
    return memMade++;
}

static void utAttachStackMem(uint32_t scope, uint32_t mem)
{
    mems[mem].scope = scope;
    mems[mem].next = stacks[scope].first;
    mems[mem].prev = UT_END;
    if (stacks[scope].first != UT_END) mems[stacks[scope].first].prev = mem;
    stacks[scope].first = mem;
}

/* The record taken out of its scope's list (it is in it). */
static void utdStackMem(uint32_t scope, uint32_t mem)
{
    uint32_t next = mems[mem].next, prev = mems[mem].prev;
    if (prev == UT_END)
        stacks[scope].first = next;
    else
        mems[prev].next = next;
    if (next != UT_END) mems[next].prev = prev;
}

static void utRegisterMem(void *pointer, uint32_t size, const char *file, uint16_t line)
{
    uint32_t mem = utcMem();
    uint32_t sym = utAddSym(file);
    utMem &m = mems[mem];
    m.pointer = pointer;
    m.size = size;
    m.line = line;
    m.file = sym;
    memTotal += size;
    if (memTotal > memPeak) memPeak = memTotal;
    utAttachStackMem(stackMade - 1, mem);
    utMemIndex()[pointer] = mem;
    m.guard = utNextPicket();
    ((uint8_t *)pointer)[size - 1] = m.guard;
    memLive++;
}

static void utdMem(uint32_t mem)
{
    memTotal -= mems[mem].size;
    utMemIndex().erase(mems[mem].pointer);
    utdStackMem(mems[mem].scope, mem);
    mems[mem].next = memFree;
    memFree = mem;
    memLive--;
}

/* The record of a block in the list of the innermost scope, UT_END when none. */
static uint32_t utFindMem(void *pointer)
{
    if (stackMade == 0) return UT_END;
    auto &index = utMemIndex();
    auto found = index.find(pointer);
    if (found == index.end() || mems[found->second].scope != stackMade - 1) return UT_END;
    return found->second;
}

static void utcStackTrace(const char *file, uint16_t line)
{
    if (stackMade == stackRoom && !utGrowTable(stacks, stackRoom))
        utExit("utcStackTrace: Can't allocate a new stack");
    uint32_t scope = stackMade++;
    stacks[scope].first = UT_END;
    stacks[scope].file = utAddSym(file);
    stacks[scope].line = line;
}

void utMemCheck(const char *file, uint16_t line)
{
    for (uint32_t s = 0; s < stackMade; s++)
        for (uint32_t m = stacks[s].first; m != UT_END; m = mems[m].next) {
            const utMem &r = mems[m];
            if (((const uint8_t *)r.pointer)[r.size - 1] != r.guard)
                utExit("utMemCheck: Invoked from %s, line %u: Picket hosed for memory allocated in "
                       "%s, line %u",
                       file, (unsigned)line, utSymName(r.file), (unsigned)r.line);
        }
}

/*
** The scan at an allocation, resize or release: every call, or every N-th
** call once utSetMemCheckEvery(N) was called (the fuzz drivers do).
*/
static uint32_t memCheckEvery = 1;
static uint32_t memCheckCalls;

void utSetMemCheckEvery(uint32_t every)
{
    memCheckEvery = every ? every : 1;
    memCheckCalls = 0;
}

static void utAllocCheck(const char *file, uint16_t line)
{
    if (memCheckEvery > 1 && ++memCheckCalls % memCheckEvery != 0) return;
    utMemCheck(file, line);
}

/*
** Tracked allocation.
*/
void *utMalloc(uint32_t size, const char *file, uint16_t line)
{
    void *p = size < 0xFFFFFFFFu ? mtCalloc(size + 1, 1) : nullptr;
    utAllocCheck(file, line);
    if (p) {
        utRegisterMem(p, size + 1, file, line);
        return p;
    }
    utStatus("utRealloc: unable to allocate memory %lu.  Total used: %lu", (unsigned long)size,
             (unsigned long)memTotal);
    return nullptr;
}

void *utCalloc(uint32_t count, uint32_t size, const char *file, uint16_t line)
{
    uint64_t bytes = (uint64_t)count * size;
    if (bytes >= 0xFFFFFFFFu) {
        utStatus("utRealloc: unable to allocate memory %lu.  Total used: %lu",
                 (unsigned long)bytes, (unsigned long)memTotal);
        return nullptr;
    }
    /* utMalloc's block comes zeroed (calloc): zeroing it again would touch every page of a large one */
    return utMalloc((uint32_t)bytes, file, line);
}

/*
** A failed resize leaves the old block as it was, still tracked and
** valid, so the caller can go on using or releasing it.
*/
void *utRealloc(void *pointer, uint32_t count, uint16_t size, const char *file, uint16_t line)
{
    uint32_t mem = utFindMem(pointer);
    utAllocCheck(file, line);
    if (mem == UT_END) utExit("utRealloc: Bad memory pointer in %s, line %u", file, (unsigned)line);
    uint64_t bytes = ((uint64_t)count + 1) * size;
    void *p = nullptr;
    if (bytes <= 0xFFFFFFFFu && bytes > 0)
        p = movingRealloc ? mtMoveRealloc(pointer, mems[mem].size, count + 1, size)
                          : mtRealloc(pointer, count + 1, size);
    if (!p) {
        utStatus("utRealloc: unable to allocate memory %lu.  Total used: %lu",
                 (unsigned long)bytes, (unsigned long)memTotal);
        return nullptr;
    }
    utdMem(mem);
    utRegisterMem(p, (uint32_t)bytes, file, line);
    return p;
}

static const void *utRefusedFree = nullptr;

void utRefuseNextFree(const void *pointer) { utRefusedFree = pointer; }

int utFree(void *pointer, const char *file, uint16_t line)
{
    uint32_t mem = utFindMem(pointer);
    utAllocCheck(file, line);
    if (mem == UT_END) utExit("utFree: Bad memory pointer in %s, line %u", file, (unsigned)line);
    if (pointer == utRefusedFree) {
        utRefusedFree = nullptr;
        return 0;
    }
    utdMem(mem);
    return mtFree(pointer) ? 1 : 0;
}

void utStartMem(void)
{
    utMemIndex().clear();
    memRoom = 100;
    memMade = 0;
    memFree = UT_END;
    memLive = 0;
    mems = (utMem *)mtCalloc(memRoom, sizeof(utMem));
    if (!mems) utExit("allocateMems: Out of memory");
    stackRoom = 100;
    stackMade = 0;
    stacks = (utStack *)mtCalloc(stackRoom, sizeof(utStack));
    if (!stacks) utExit("allocateStacks: Out of memory");
    symRoom = 100;
    symMade = 0;
    syms = (utSym *)mtCalloc(symRoom, sizeof(utSym));
    if (!syms) utExit("allocateSyms: Out of symbol memory");
    symCharRoom = 256;
    symCharUsed = 0;
    symChars = (char *)mtCalloc(symCharRoom, 1);
    if (!symChars) utExit("allocateSyms: Out of name memory");
    utcStackTrace("dd\\ddmem", (uint16_t)__LINE__);
    memTotal = 0;
    memPeak = 0;
}

void utCloseMem(void)
{
    if (stackMade == 0) return;
    uint32_t base = stackMade - 1;
    uint32_t held = stacks[base].first;
    if (held != UT_END)
        utError("UT0001: utdStack: Failed to free memory allocated in %s on line %u",
                utSymName(mems[held].file), (unsigned)mems[held].line);
    stackMade--;
    if (!mtFree(mems)) utExit("utCloseMem: mems");
    if (!mtFree(stacks)) utExit("utCloseMem: stacks");
    if (!mtFree(syms)) utExit("utCloseMem: syms");
    if (!mtFree(symChars)) utExit("utCloseMem: symChars");
    utMemIndex().clear();
    mems = nullptr;
    stacks = nullptr;
    syms = nullptr;
    symChars = nullptr;
    memRoom = memMade = stackRoom = symRoom = symMade = symCharRoom = symCharUsed = 0;
    memFree = UT_END;
    utStatus("utMemClose: Max memory used was %lu bytes", (unsigned long)memPeak);
}

void utMemset(void *pointer, uint8_t value, uint32_t count) { memset(pointer, value, count); }
void utMemZero(void *pointer, uint32_t count) { memset(pointer, 0, count); }

uint8_t utLowestBit(uint16_t value)
{
    for (uint8_t i = 0; i < 16; i++)
        if (value & (1u << i)) return i;
    return 255;
}

uint8_t utNextBit(uint16_t value, uint8_t index)
{
    for (uint8_t i = (uint8_t)(index + 1); i < 16; i++)
        if (value & (1u << i)) return i;
    return 255;
}

/*
** Block heaps.
*/
struct utHeap {
    uint16_t first;   /* first block of its list */
    uint16_t nextFree;/* next released heap */
    bool inUse;
};

struct utBlock {
    uint16_t heap;    /* owning heap */
    uint16_t next;    /* next block of the same heap */
    void *area;       /* UT_BLOCK_SIZE zeroed tracked bytes */
    uint16_t nextFree;/* next released block */
    bool inUse;
};

static utHeap *heaps;
static uint16_t heapRoom, heapMade, heapFree = UT_NONE16;
static utBlock *blocks;
static uint16_t blockRoom, blockMade, blockFree = UT_NONE16;

void allocHeaps(void)
{
    heapRoom = 42;
    heapMade = 0;
    heapFree = UT_NONE16;
    heaps = (utHeap *)utCalloc(heapRoom, sizeof(utHeap), UT_HERE);
    if (!heaps) utError("UT0106: allocHeaps: Out of memory");
}

void allocBlocks(void)
{
    blockRoom = 42;
    blockMade = 0;
    blockFree = UT_NONE16;
    blocks = (utBlock *)utCalloc(blockRoom, sizeof(utBlock), UT_HERE);
    if (!blocks) utError("UT0107: allocBlocks: Out of memory");
}

bool utFreeHeapTables(void)
{
    if (!heaps) return true;
    bool ok = utFree(heaps, UT_HERE) == 1;
    heaps = nullptr;
    heapRoom = heapMade = 0;
    heapFree = UT_NONE16;
    return ok;
}

bool utFreeBlockTables(void)
{
    if (!blocks) return true;
    bool ok = utFree(blocks, UT_HERE) == 1;
    blocks = nullptr;
    blockRoom = blockMade = 0;
    blockFree = UT_NONE16;
    return ok;
}

/* Grows a heap or block table by half plus one; false when it cannot. */
template <class T>
static bool utGrowRecords(T *&table, uint16_t &room)
{
    uint32_t newRoom = (uint32_t)room + room / 2 + 1;
    if (newRoom >= UT_NONE16) return false;
    T *p = (T *)utRealloc(table, newRoom, (uint16_t)sizeof(T), UT_HERE);
    if (!p) return false;
    memset(p + room, 0, (newRoom - room) * sizeof(T));
    table = p;
    room = (uint16_t)newRoom;
    return true;
}

uint16_t utcHeap(void)
{
    uint16_t heap;
    if (heapFree != UT_NONE16) {
        heap = heapFree;
        heapFree = heaps[heap].nextFree;
    } else {
        if (heapMade == heapRoom && !utGrowRecords(heaps, heapRoom))
            utError("UT0108: utcHeap: Out of memory");
        heap = heapMade++;
    }
    heaps[heap].first = UT_NONE16;
    heaps[heap].nextFree = UT_NONE16;
    heaps[heap].inUse = true;
    return heap;
}

static void utFreeHeapRecord(uint16_t heap)
{
    heaps[heap].inUse = false;
    heaps[heap].nextFree = heapFree;
    heapFree = heap;
}

void utdHeap(uint16_t heap)
{
    uint16_t block = heaps[heap].first;
    while (block != UT_NONE16) {
        uint16_t next = blocks[block].next;
        utdBlock(block);
        block = next;
    }
    heaps[heap].first = UT_NONE16;
    utFreeHeapRecord(heap);
}

uint16_t utcBlock(void)
{
    uint16_t block;
    if (blockFree != UT_NONE16) {
        block = blockFree;
        blockFree = blocks[block].nextFree;
    } else {
        if (blockMade == blockRoom && !utGrowRecords(blocks, blockRoom))
            utError("UT0101: utcBlock: Out of memory");
        block = blockMade++;
    }
    utBlock &b = blocks[block];
    b.area = utCalloc(UT_BLOCK_SIZE, 1, UT_HERE);
    if (!b.area) utError("UT0102: utcBlockMem: Out of memory");
    b.heap = UT_NONE16;
    b.next = UT_NONE16;
    b.nextFree = UT_NONE16;
    b.inUse = true;
    return block;
}

void utdBlock(uint16_t block)
{
    utBlock &b = blocks[block];
    b.inUse = false;
    b.nextFree = blockFree;
    blockFree = block;
    void *area = b.area;
    b.area = nullptr;
    if (area && utFree(area, UT_HERE) != 1) utError("UT0103: utdBlock: Can't free block memory");
}

void utAttachHeapBlock(uint16_t heap, uint16_t block)
{
    blocks[block].next = heaps[heap].first;
    blocks[block].heap = heap;
    heaps[heap].first = block;
}

void utDetachHeapBlock(uint16_t heap, uint16_t block)
{
    uint16_t prev = UT_NONE16;
    for (uint16_t b = heaps[heap].first; b != UT_NONE16; prev = b, b = blocks[b].next) {
        if (b != block) continue;
        if (prev == UT_NONE16)
            heaps[heap].first = blocks[b].next;
        else
            blocks[prev].next = blocks[b].next;
        blocks[b].next = UT_NONE16;
        blocks[b].heap = UT_NONE16;
        return;
    }
}

uint16_t utNextHeap(uint16_t heap)
{
    for (uint32_t h = heap == UT_NONE16 ? 0 : (uint32_t)heap + 1; h < heapMade; h++)
        if (heaps[h].inUse) return (uint16_t)h;
    return UT_NONE16;
}

uint16_t utFirstHeap(void) { return utNextHeap(UT_NONE16); }

uint16_t utNextBlock(uint16_t block)
{
    for (uint32_t b = block == UT_NONE16 ? 0 : (uint32_t)block + 1; b < blockMade; b++)
        if (blocks[b].inUse) return (uint16_t)b;
    return UT_NONE16;
}

uint16_t utFirstBlock(void) { return utNextBlock(UT_NONE16); }
uint16_t utHeapFirstBlock(uint16_t heap) { return heaps[heap].first; }
uint16_t utBlockNextBlock(uint16_t block) { return blocks[block].next; }
uint16_t utBlockHeap(uint16_t block) { return blocks[block].heap; }
void *utBlockArea(uint16_t block) { return blocks[block].area; }
