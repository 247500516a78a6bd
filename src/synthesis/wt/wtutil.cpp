/*
** wtutil.cpp -- the mapping library's support layer: log, messages,
** memory, heap and block tables, strings and the buffered file.
*/
#include "wt/wtutil.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "dd/ddmem.h"
#include "dd/ddrutil.h"
#include "platform/platomic.h"
#include "platform/plpath.h"

// Gives the mapper its log and messages, the numbered heaps and blocks that hold its objects, and
// one buffered file for reading or writing. Heaps and blocks are table entries known by 16-bit
// index: wtNewBlockOfSize takes an entry and carves its bytes from an area, wtAddBlockToHeap links
// it to a heap, and wtFreeHeap undoes both. wtInitHeaps has to run before a heap or block is made.
// The file calls share one static record, so an open file must go through wtCloseFile before the
// next open; wtRefill feeds the readers, and the writers fill the same buffer until wtFlush
// empties it.
std::string wtLogFileName = "rorer.log";
wtMessageCallbackFunc wtMessageCallback = nullptr;
wtProgressCallbackFunc wtProgressCallback = nullptr;

/* Formats the call's arguments into the text area (cut at its size). */
#define WT_FORMAT(area, format)                      \
    do {                                             \
        va_list args_;                               \
        va_start(args_, format);                     \
        vsnprintf(area, sizeof area, format, args_); \
        va_end(args_);                               \
    } while (0)

/* ---- log ---------------------------------------------------------------- */

static char wtDebugLine[WT_TEXT_SIZE];   /* wtLogDebug's text */
static char wtMessageLine[WT_TEXT_SIZE]; /* wtLogMessage's text */

/* Appends the text (and a line end) to the log; the routine's name starts
   the exit texts. */
static void wtAppendLog(const char *routine, const char *text, bool lineEnd)
{
    FILE *log = plFopen(wtLogFileName.c_str(), "ab");
    // Failures here end the program through utExit. wtFatal would not do, since it writes to the
    // log itself and would come straight back to this routine.
    if (!log)
        utExit("%s: unable to open log file", routine);
    bool written = plWriteCrLf(log, text, strlen(text));
    if (written && lineEnd)
        written = plWriteCrLf(log, "\n", 1);
    // The stream is closed first because nothing after utExit runs.
    if (!written) {
        fclose(log);
        utExit("%s: unable to write to %s", routine, wtLogFileName.c_str());
    }
    if (fclose(log) != 0)
        utExit("%s: unable to close %s", routine, wtLogFileName.c_str());
}

void wtLogDebug(const char *format, ...)
{
    WT_FORMAT(wtDebugLine, format);
    wtAppendLog("wtLogDebug", wtDebugLine, true);
}

void wtLogMessage(const char *format, ...)
{
    WT_FORMAT(wtMessageLine, format);
    wtAppendLog("wtLogMessage", wtMessageLine, false);
}

// A null name is stored as the empty string, since a std::string cannot be assigned from a null
// pointer.
void wtSetLogFile(const char *name) { wtLogFileName = name ? name : ""; }
void wtSetProgressCallback(wtProgressCallbackFunc func) { wtProgressCallback = func; }
void wtSetMessageCallback(wtMessageCallbackFunc func) { wtMessageCallback = func; }

int16_t wtSprintf(char *buffer, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    int n = vsnprintf(buffer, WT_TEXT_SIZE, format, args);
    va_end(args);
    // vsnprintf returns the length the whole text would have had, not what was stored. A
    // 300-character text is cut to 255 characters, so 255 is returned; a negative result for a
    // formatting error passes through unchanged.
    if (n >= (int)WT_TEXT_SIZE)
        n = WT_TEXT_SIZE - 1;
    return (int16_t)n;
}

/* ---- messages ------------------------------------------------------------ */

void wtWarning(const char *format, ...)
{
    // The text lies on the stack, so a callback that itself raises a message cannot overwrite the
    // one it is reading.
    char text[WT_TEXT_SIZE];
    WT_FORMAT(text, format);
    if (wtMessageCallback)
        wtMessageCallback(text);
    else if (utMessageCallback)
        utMessageCallback(text, utMessageWarning);
    else
        utPrintLine(text);
}

void wtError(const char *format, ...)
{
    char text[WT_TEXT_SIZE];
    WT_FORMAT(text, format);
    // The finished text goes through "%s" so that percent signs in it are not read as conversions
    // again. utError unwinds, so the callback path below is reached only when a callback is set.
    if (!wtMessageCallback)
        utError("%s", text);
    wtMessageCallback(text);
    utLongjmp();
}

void wtFatal(const char *format, ...)
{
    char text[WT_TEXT_SIZE];
    WT_FORMAT(text, format);
    if (wtMessageCallback)
        wtMessageCallback(text);
    else
        utPrintLine(text);
    // Logging comes after the message is shown and before the unwinding, because utLongjmp does
    // not come back. If the log cannot be written, the program ends in wtAppendLog instead.
    wtLogDebug("%s", text);
    utLongjmp();
}

/* ---- memory -------------------------------------------------------------- */

void *wtCalloc(uint32_t count, uint16_t size)
{
    // The product is taken in 64 bits: 0x1000000 items of 256 bytes would wrap to 0 in 32 bits and
    // yield a block far too small. Sizes above 0xFFFFFFF0 answer null like any other shortage.
    uint64_t bytes = (uint64_t)count * size;
    if (bytes > 0xFFFFFFF0u)
        return nullptr;
    void *p = utMalloc((uint32_t)bytes, "wt\\wtutil", (uint16_t)__LINE__);
    if (p)
        memset(p, 0, (size_t)bytes);
    return p;
}

void *wtRealloc(void *pointer, uint32_t bytes)
{
    return utRealloc(pointer, bytes, 1, "wt\\wtutil", (uint16_t)__LINE__);
}

// The constant false means "no failure", which lets callers write the release as a condition that
// raises their own error code.
bool wtFree(void *pointer)
{
    utFree(pointer, "wt\\wtutil", (uint16_t)__LINE__);
    return false;
}

/* ---- heaps and blocks ---------------------------------------------------- */

bool wtHeapsInitialised = false;
wtHeapEntry *wtHeaps = nullptr;
wtBlockEntry *wtBlocks = nullptr;
wtTable wtHeapTable;
wtTable wtBlockTable;

void wtInitHeaps(void)
{
    if (wtHeapsInitialised)
        return;
    // The first call drops a message callback set earlier, so a caller that wants one sets it
    // after this. Later calls return above and leave the callback alone until wtFreeHeaps has run.
    wtMessageCallback = nullptr;
    wtHeapsInitialised = true;
    wtHeaps = (wtHeapEntry *)wtCalloc(WT_FIRST_ENTRIES, sizeof(wtHeapEntry));
    if (!wtHeaps)
        utError("WT0103: Out of memory");
    wtBlocks = (wtBlockEntry *)wtCalloc(WT_FIRST_ENTRIES, sizeof(wtBlockEntry));
    if (!wtBlocks)
        utError("WT0104: Out of memory");
    // Capacity 42, no entry handed out yet, and an empty free list.
    wtHeapTable = {WT_FIRST_ENTRIES, 0, WT_NONE16};
    wtBlockTable = {WT_FIRST_ENTRIES, 0, WT_NONE16};
}

static void wtForgetCurrentArea(void);

void wtFreeHeaps(void)
{
    if (!wtHeapsInitialised)
        return;
    wtHeapsInitialised = false;
    // Only the two tables are released here. Block bytes go back through wtFreeBlock, which needs
    // the table entry to find the area, so heaps are to be freed while the tables still stand.
    if (wtFree(wtHeaps))
        utError("WT0601: Can't free heaps");
    wtHeaps = nullptr;
    if (wtFree(wtBlocks))
        utError("WT0602: Can't free blocks");
    wtBlocks = nullptr;
    wtHeapTable = {0, 0, WT_NONE16};
    wtBlockTable = {0, 0, WT_NONE16};
    wtForgetCurrentArea();
}

/*
** The next entry of a table: the head of its free list, else the entry
** above the high-water count, growing the table (capacity + capacity/2 + 1,
** at most 65535 entries; the code when it cannot grow).  The caller reads
** the next free link of the entry taken.
*/
template <class Entry>
static uint16_t wtTakeEntry(wtTable &table, Entry *&entries, uint16_t Entry::*nextFree,
                            const char *code)
{
    // A released entry is taken before the table grows. Its other fields still hold old values,
    // which is why wtNewHeap and wtNewBlockOfSize set every field afresh.
    if (table.FreeHead != WT_NONE16) {
        uint16_t index = table.FreeHead;
        table.FreeHead = entries[index].*nextFree;
        return index;
    }
    if (table.Count >= table.Capacity) {
        // Growth runs 42, 64, 97 and so on. The cap of 65535 keeps the highest index at 65534, so
        // WT_NONE16 can never name a real entry; a table already at the cap gets no larger
        // capacity and raises the error.
        uint32_t capacity = (uint32_t)table.Capacity + table.Capacity / 2 + 1;
        if (capacity > WT_NONE16)
            capacity = WT_NONE16;
        if (capacity <= table.Count)
            utError("%s: Out of memory", code);
        Entry *grown = (Entry *)wtRealloc(entries, capacity * (uint32_t)sizeof(Entry));
        if (!grown)
            utError("%s: Out of memory", code);
        // The new tail is zeroed so that InUse is 0 there. The table may have moved, so a pointer
        // to an entry must not be kept across a call that can take a new one; indices stay valid.
        memset(grown + table.Capacity, 0, (capacity - table.Capacity) * sizeof(Entry));
        entries = grown;
        table.Capacity = (uint16_t)capacity;
    }
    return table.Count++;
}

uint16_t wtNewHeap(void)
{
    uint16_t heap = wtTakeEntry(wtHeapTable, wtHeaps, &wtHeapEntry::NextFreeHeap, "WT0100");
    wtHeaps[heap].InUse = 1;
    wtHeaps[heap].FirstBlock = WT_NONE16;
    wtHeaps[heap].BlockCount = 0;
    wtHeaps[heap].NextFreeHeap = WT_NONE16;
    return heap;
}

// Returns the entry alone and leaves the heap's blocks untouched; wtFreeHeap frees them before it
// calls this.
void wtReleaseHeap(uint16_t heap)
{
    wtHeaps[heap].InUse = 0;
    wtHeaps[heap].NextFreeHeap = wtHeapTable.FreeHead;
    wtHeapTable.FreeHead = heap;
}

void wtFreeHeap(uint16_t heap)
{
    uint16_t block = wtHeaps[heap].FirstBlock;
    while (block != WT_NONE16) {
        // The link is read before the block is freed, so the walk does not depend on an entry that
        // is already on the free list.
        uint16_t next = wtBlocks[block].NextBlock;
        wtFreeBlock(block);
        block = next;
    }
    wtHeaps[heap].FirstBlock = WT_NONE16;
    wtHeaps[heap].BlockCount = 0;
    wtReleaseHeap(heap);
}

#define WT_NONE32 0xFFFFFFFFu

/* The areas block memory is carved from; an entry whose Memory is null is
   free for the next area. */
struct wtArea {
    char *Memory;
    uint32_t Size, Used, Blocks;
};
static std::vector<wtArea> wtAreas;
static uint32_t wtCurrentArea = WT_NONE32; /* the area new blocks are carved from */
static uint32_t wtLastAreaSize = 0;        /* size of the last area made, 0 when none is live */

/* The blocks made after the tables are set up again take a new area. */
static void wtForgetCurrentArea(void)
{
    wtCurrentArea = WT_NONE32;
    wtLastAreaSize = 0;
}

/* A new area of at least bytes, made the current one; false when no
   memory can be had. */
static bool wtNewArea(uint32_t bytes)
{
    // Sizes double from 32768 to 65536 and on up to 4194304. A request above that limit gets an
    // area of just its own size, and the next area falls back to the limit.
    uint32_t size = wtLastAreaSize ? wtLastAreaSize * 2 : WT_FIRST_AREA;
    if (size > WT_MAX_AREA)
        size = WT_MAX_AREA;
    if (size < bytes)
        size = bytes;
    char *memory = (char *)wtCalloc(size, 1);
    // When the generous size cannot be had, the bare need is tried once more before the caller is
    // told there is no memory.
    if (!memory && size > bytes) {
        size = bytes;
        memory = (char *)wtCalloc(size, 1);
    }
    if (!memory)
        return false;
    uint32_t area = 0;
    // Slots of released areas are filled again, and live areas never shift, because blocks keep
    // their area as an index into this vector.
    while (area < wtAreas.size() && wtAreas[area].Memory)
        area++;
    if (area == wtAreas.size())
        wtAreas.push_back(wtArea());
    wtAreas[area] = {memory, size, 0, 0};
    wtCurrentArea = area;
    wtLastAreaSize = size;
    return true;
}

/* Zeroed bytes for a block, and the area they lie in; null when no memory
   can be had. */
static void *wtCarveBlockMemory(uint32_t bytes, uint32_t *area)
{
    /* every block starts on a 16-byte boundary */
    uint32_t rounded = (bytes + 15u) & ~15u;
    // Rounding turns 1000 into 1008 and leaves 1024 as it is. Within 15 bytes of the 32-bit limit
    // the sum wraps to a small number, which this test catches.
    if (rounded < bytes)
        return nullptr;
    // A block never spans two areas. If the rest of the current one is too short, that rest stays
    // unused and a new area takes over; 32 blocks of 1024 bytes fill the first area exactly.
    if (wtCurrentArea == WT_NONE32 || wtAreas[wtCurrentArea].Size - wtAreas[wtCurrentArea].Used < rounded)
        if (!wtNewArea(rounded))
            return nullptr;
    // The reference is taken only now, since wtNewArea may have enlarged the vector and moved its
    // elements.
    wtArea &a = wtAreas[wtCurrentArea];
    void *memory = a.Memory + a.Used;
    // The position only moves forward. Bytes of a freed block are not handed out again while the
    // area lives, so each block still finds the zeros wtCalloc left.
    a.Used += rounded;
    a.Blocks++;
    *area = wtCurrentArea;
    return memory;
}

/* A block's bytes given back: the area goes when it holds no block. */
static void wtReleaseBlockMemory(uint32_t area)
{
    wtArea &a = wtAreas[area];
    if (--a.Blocks > 0)
        return;
    char *memory = a.Memory;
    // The slot is emptied before the memory goes, and the current area is forgotten if it was this
    // one, so the next carve cannot use released bytes.
    a = wtArea();
    if (wtCurrentArea == area)
        wtCurrentArea = WT_NONE32;
    bool live = false;
    for (const wtArea &other : wtAreas)
        live = live || other.Memory;
    // With no area left, sizes start again at WT_FIRST_AREA instead of going on doubling from the
    // last run.
    if (!live)
        wtLastAreaSize = 0;
    if (wtFree(memory))
        utError("WT0600: Can't free block memory");
}

uint16_t wtNewBlockOfSize(uint32_t bytes)
{
    // The entry is taken before the memory, so a failed carve has to hand it back before utError
    // unwinds.
    uint16_t block = wtTakeEntry(wtBlockTable, wtBlocks, &wtBlockEntry::NextFreeBlock, "WT0101");
    uint32_t area = WT_NONE32;
    void *memory = wtCarveBlockMemory(bytes, &area);
    if (!memory) {
        /* the entry goes back, so the table is as it was */
        wtBlocks[block].NextFreeBlock = wtBlockTable.FreeHead;
        wtBlockTable.FreeHead = block;
        utError("WT0102: Out of memory");
    }
    wtBlocks[block].Memory = memory;
    wtBlocks[block].Area = area;
    wtBlocks[block].InUse = 1;
    wtBlocks[block].Heap = WT_NONE16;
    wtBlocks[block].NextBlock = WT_NONE16;
    wtBlocks[block].NextFreeBlock = WT_NONE16;
    return block;
}

uint16_t wtNewBlock(void) { return wtNewBlockOfSize(WT_BLOCK_SIZE); }

// The block must not be on a heap already, because its NextBlock is overwritten and the rest of
// the old list would be lost.
void wtAddBlockToHeap(uint16_t heap, uint16_t block)
{
    wtBlocks[block].NextBlock = wtHeaps[heap].FirstBlock;
    wtHeaps[heap].FirstBlock = block;
    wtBlocks[block].Heap = heap;
    wtHeaps[heap].BlockCount++;
}

void wtRemoveBlockFromHeap(uint16_t heap, uint16_t block)
{
    // The walk holds the address of the link rather than the block, so the first block and a later
    // one are unhooked by the same assignment. A block that is not on this heap leaves everything
    // unchanged.
    uint16_t *link = &wtHeaps[heap].FirstBlock;
    while (*link != WT_NONE16 && *link != block)
        link = &wtBlocks[*link].NextBlock;
    if (*link == WT_NONE16)
        return;
    *link = wtBlocks[block].NextBlock;
    wtBlocks[block].Heap = WT_NONE16;
    wtBlocks[block].NextBlock = WT_NONE16;
    wtHeaps[heap].BlockCount--;
}

// The block is not taken off its heap's list: call wtRemoveBlockFromHeap first, or drop the whole
// list as wtFreeHeap does. Free a block once only, since a second call would put its entry on the
// free list twice.
void wtFreeBlock(uint16_t block)
{
    wtBlocks[block].InUse = 0;
    wtBlocks[block].NextFreeBlock = wtBlockTable.FreeHead;
    wtBlockTable.FreeHead = block;
    void *memory = wtBlocks[block].Memory;
    wtBlocks[block].Memory = nullptr;
    if (memory)
        wtReleaseBlockMemory(wtBlocks[block].Area);
}

/* The first entry in use at or after index, in index order; -1 when none. */
template <class Entry>
static int32_t wtScanFrom(const Entry *entries, const wtTable &table, uint32_t index)
{
    for (; entries && index < table.Count; index++)
        if (entries[index].InUse)
            return (int32_t)index;
    return -1;
}

int32_t wtFirstHeap(void) { return wtScanFrom(wtHeaps, wtHeapTable, 0); }
// The sum is formed in 32 bits, so index 65535 goes on to 65536 and ends the scan instead of
// wrapping to 0. Stepping by index also works when the current entry has just been released.
int32_t wtNextHeap(uint16_t heap) { return wtScanFrom(wtHeaps, wtHeapTable, heap + 1u); }
int32_t wtFirstBlock(void) { return wtScanFrom(wtBlocks, wtBlockTable, 0); }
int32_t wtNextBlock(uint16_t block) { return wtScanFrom(wtBlocks, wtBlockTable, block + 1u); }

/* ---- strings ------------------------------------------------------------- */

int wtStrcmp(const char *a, const char *b)
{
    while (*a && *a == *b) {
        a++;
        b++;
    }
    // Bytes from 0x80 up count as negative: 0xE9 is -23 and sorts before "A" (65), with a result
    // of -88.
    return (int)(signed char)*a - (int)(signed char)*b;
}

char *wtStrcpy(char *dest, const char *src) { return strcpy(dest, src); }
char *wtStrcat(char *dest, const char *src) { return strcat(dest, src); }

/* ---- buffered file ------------------------------------------------------- */

static struct {
    char *Buffer = nullptr;      /* WT_FILE_BUFFER bytes while a file is open */
    uint32_t Current = 0;        /* position within the buffer */
    uint32_t End = 0;            /* end of the bytes (reading) or of the room (writing) */
    bool Writing = false;
    char PushBack = 0;
    // A flag of its own is needed because the zero byte is also a character that can be pushed
    // back.
    bool HasPushBack = false;
    FILE *Reader = nullptr;      /* the file read */
    plAtomicFile Writer;         /* the file written, replaced at the close */
} wtFile;

bool wtOpenWriteFile(const char *name)
{
    wtFile.Buffer = (char *)wtCalloc(WT_FILE_BUFFER, 1);
    if (!wtFile.Buffer)
        return false;
    wtFile.Current = 0;
    wtFile.End = WT_FILE_BUFFER;
    if (!plAtomicOpen(wtFile.Writer, name)) {
        // utError does not return, so the buffer has to be released before it is raised. Running
        // out of memory for the buffer, in contrast, is answered with false.
        wtFree(wtFile.Buffer);
        wtFile.Buffer = nullptr;
        utError("WT0400: Could not open file '%s'", name);
    }
    wtFile.Writing = true;
    return true;
}

bool wtOpenReadFile(const char *name)
{
    wtFile.Buffer = (char *)wtCalloc(WT_FILE_BUFFER, 1);
    if (!wtFile.Buffer)
        return false;
    // Position and end are equal, which marks the buffer as used up, so the first read fills it.
    wtFile.Current = wtFile.End = WT_FILE_BUFFER;
    wtFile.Reader = plFopen(name, "rb");
    if (!wtFile.Reader) {
        wtFree(wtFile.Buffer);
        wtFile.Buffer = nullptr;
        utError("WT0401: Could not open file '%s'", name);
    }
    wtFile.HasPushBack = false;
    wtFile.Writing = false;
    return true;
}

/* Refills an exhausted buffer: the bytes read, 0 at end of file. */
static uint32_t wtRefill(const char *code)
{
    // After a shorter read End is smaller, and it is also the size of the next request. A file of
    // 70000 bytes comes as 32768, 32768 and 4464. At the end of the file neither End nor Current
    // changes, so later calls try again and get 0 again.
    size_t n = fread(wtFile.Buffer, 1, wtFile.End, wtFile.Reader);
    if (n == 0 && ferror(wtFile.Reader))
        utError("%s: Could not read from file", code);
    if (n == 0)
        return 0;
    wtFile.End = (uint32_t)n;
    wtFile.Current = 0;
    return (uint32_t)n;
}

char wtGetc(void)
{
    if (wtFile.HasPushBack) {
        wtFile.HasPushBack = false;
        return wtFile.PushBack;
    }
    // A zero byte in the file gives the same result as its end; data that may hold zeros needs the
    // raw readers, which return a count.
    if (wtFile.Current >= wtFile.End && wtRefill("WT0200") == 0)
        return 0;
    return wtFile.Buffer[wtFile.Current++];
}

void wtUngetc(char c)
{
    // There is room for one character. Only wtGetc takes it back; the raw readers go straight to
    // the buffer.
    if (wtFile.HasPushBack)
        utExit("wtUngetc");
    wtFile.PushBack = c;
    wtFile.HasPushBack = true;
}

static void wtFlush(void)
{
    if (wtFile.Current > 0 &&
        fwrite(wtFile.Buffer, 1, wtFile.Current, wtFile.Writer.stream) != wtFile.Current)
        utError("WT0300: Could not write to file");
    wtFile.Current = 0;
}

static void wtPutByte(char c)
{
    // A full buffer is written when the next byte arrives, so the last piece always waits for
    // wtCloseFile.
    if (wtFile.Current >= wtFile.End)
        wtFlush();
    wtFile.Buffer[wtFile.Current++] = c;
}

void wtPuts(const char *text)
{
    for (; *text; text++) {
        if (*text == '\n')
            wtPutByte('\r');
        wtPutByte(*text);
    }
}

void wtPrintf(const char *format, ...)
{
    char text[WT_TEXT_SIZE];
    WT_FORMAT(text, format);
    wtPuts(text);
}

void wtWrtemp(const char *templ, ...)
{
    /* the highest "%digit" sets the number of text arguments */
    int count = 0;
    for (const char *p = templ; *p; p++) {
        if (p[0] != '%')
            continue;
        // Arguments are counted by the highest digit, not by how many are used: "%2 %0" needs
        // three arguments from the caller, "%9" ten. Each must be a string pointer; a null one
        // writes nothing.
        if (p[1] >= '0' && p[1] <= '9' && p[1] - '0' + 1 > count)
            count = p[1] - '0' + 1;
        if (p[1] == '%')
            p++; /* "%%" is a percent sign, read as the writer reads it */
    }
    const char *argv[10] = {};
    va_list args;
    va_start(args, templ);
    for (int i = 0; i < count; i++)
        argv[i] = va_arg(args, const char *);
    va_end(args);

    char one[2] = {0, 0};
    for (const char *p = templ; *p; p++) {
        if (*p == '%') {
            char next = p[1];
            if (next >= '0' && next <= '9') {
                if (next - '0' >= count)
                    utExit("wtWrtemp: not enough args");
                wtPuts(argv[next - '0'] ? argv[next - '0'] : "");
                p++;
                continue;
            }
            if (next == '%') {
                wtPutByte('%');
                p++;
                continue;
            }
            // So "%x" writes "x", and a percent sign at the very end writes nothing.
            continue; /* the '%' is dropped; the next character is written normally */
        }
        // Plain characters go through wtPuts as one-character strings so that a line feed gets its
        // carriage return.
        one[0] = *p;
        wtPuts(one);
    }
}

void wtWriteBytes(const void *data, uint32_t count)
{
    const char *bytes = (const char *)data;
    for (uint32_t i = 0; i < count; i++)
        wtPutByte(bytes[i]);
}

const void *wtWriteRecords(const void *data, uint32_t count, uint32_t size)
{
    const char *bytes = (const char *)data;
    for (uint32_t i = 0; i < count; i++, bytes += size)
        wtWriteBytes(bytes, size);
    // The address just after the last record, from which a caller can go on writing; with a count
    // of 0 it is the pointer passed in.
    return bytes;
}

/* The record reader's copy: pieces of what the buffer holds, refilled. */
static uint32_t wtCopyOut(char *dest, uint32_t count)
{
    uint32_t done = 0;
    while (done < count) {
        if (wtFile.Current >= wtFile.End && wtRefill("WT0201") == 0)
            break;
        // Each turn copies what the buffer still holds or what is still wanted, whichever is less.
        // With a fresh buffer 40000 bytes come as 32768 and then 7232; a result below count means
        // the file ended.
        uint32_t piece = wtFile.End - wtFile.Current;
        if (piece > count - done)
            piece = count - done;
        memcpy(dest + done, wtFile.Buffer + wtFile.Current, piece);
        wtFile.Current += piece;
        done += piece;
    }
    return done;
}

uint32_t wtReadBytes(void *data, uint32_t count) { return wtCopyOut((char *)data, count); }

uint32_t wtReadRecords(void *data, uint32_t count, uint32_t size)
{
    char *dest = (char *)data;
    uint32_t total = 0;
    for (uint32_t i = 0; i < count; i++) {
        uint32_t n = wtCopyOut(dest + total, size);
        if (n == 0)
            break;
        total += n;
    }
    // The result counts bytes, not records. Three records of 10 from a file with 25 bytes left
    // read 10, 10 and 5 and return 25.
    return total;
}

void wtCloseFile(void)
{
    // The flush needs both the buffer and the stream, so it precedes the release of the one and
    // the commit of the other.
    if (wtFile.Writing)
        wtFlush();
    if (wtFile.Buffer && wtFree(wtFile.Buffer))
        utExit("wtCloseFile");
    wtFile.Buffer = nullptr;
    wtFile.HasPushBack = false;
    if (wtFile.Writing) {
        // The flag, and below it the reader, are cleared before the call that may raise an error,
        // so the record already counts as closed when utError unwinds. With nothing open the whole
        // routine does nothing.
        wtFile.Writing = false;
        if (!plAtomicCommit(wtFile.Writer))
            utError("WT0500: Could not close file");
    } else if (wtFile.Reader) {
        FILE *reader = wtFile.Reader;
        wtFile.Reader = nullptr;
        if (fclose(reader) != 0)
            utError("WT0500: Could not close file");
    }
}
