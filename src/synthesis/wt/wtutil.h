/*
** wtutil.h -- the mapping library's own support layer.
**
** Beside the utility layer the mapping library keeps: its log file with
** two line writers; the heap and block tables from which every object
** pool of the library (wtobj.h) draws its records; thin wrappers over the
** tracked memory; one buffered file with character, string, template and
** raw-record access; byte-string routines; and three message routines.
**
** All state is process-wide and unguarded: the library runs on one thread.
** Failures of memory and files raise the WT codes below through utError,
** which unwinds to the innermost error frame with the library's state as
** the failure left it.  The library establishes no recovery point of its
** own: wtError is utError (after a library message callback, when one is
** set), and wtFatal logs its text and then unwinds as utError does.
*/
#ifndef WT_WTUTIL_H
#define WT_WTUTIL_H

#include <cstdarg>
#include <cstdint>
#include <string>

#define WT_PRINTF(f, a) __attribute__((format(printf, f, a)))

/*
** Text areas.  The log writers, the message routines and wtPrintf format
** into areas of WT_TEXT_SIZE bytes; a longer text is cut at
** WT_TEXT_SIZE-1 characters.  wtSprintf writes into a caller's area of
** that size.
*/
#define WT_TEXT_SIZE 256
#define WT_NONE16 65535u          /* none for the 16-bit heap and block indices */

/*
** Log and callbacks.  wtLogFileName is the library log; every line is
** appended by opening, writing and closing the file, newlines going out as
** CR LF, so every line is on disk when the call returns.  The message
** callback receives the texts of wtWarning, wtError and wtFatal; the
** progress callback a percentage from the cover search (wtcover.h).
*/
typedef void (*wtMessageCallbackFunc)(const char *text);
typedef void (*wtProgressCallbackFunc)(uint16_t percent);

extern std::string wtLogFileName;                 /* "rorer.log" from wtInit */
extern wtMessageCallbackFunc wtMessageCallback;   /* none: messages go to the utility layer */
extern wtProgressCallbackFunc wtProgressCallback; /* none: no progress is reported */

void wtLogDebug(const char *format, ...) WT_PRINTF(1, 2);   /* text and a line end */
void wtLogMessage(const char *format, ...) WT_PRINTF(1, 2); /* text alone */
void wtSetLogFile(const char *name);
void wtSetProgressCallback(wtProgressCallbackFunc func);
void wtSetMessageCallback(wtMessageCallbackFunc func);
int16_t wtSprintf(char *buffer, const char *format, ...) WT_PRINTF(2, 3);

/*
** Messages.  Each formats into WT_TEXT_SIZE bytes.  Without a library
** callback wtWarning and wtError show the text through the utility layer
** (message types warning and error, standard output without a callback
** there); wtFatal prints it on standard output.  wtError and wtFatal do
** not return: they unwind to the innermost error frame (the program ends
** when none is open).
*/
void wtWarning(const char *format, ...) WT_PRINTF(1, 2);
[[noreturn]] void wtError(const char *format, ...) WT_PRINTF(1, 2);
[[noreturn]] void wtFatal(const char *format, ...) WT_PRINTF(1, 2);

/*
** Memory.  wtCalloc is a zeroed tracked block (site "wt\wtutil"), null
** when none can be had; wtFree always answers false (no failure).
*/
void *wtCalloc(uint32_t count, uint16_t size);
void *wtRealloc(void *pointer, uint32_t bytes);
bool wtFree(void *pointer);

/*
** Heaps and blocks.  A heap is the storage of one object pool: a list of
** blocks, newest first.  A block is WT_BLOCK_SIZE zeroed bytes (or the
** larger size a pool asks for, wtNewBlockOfSize).  Both tables start with
** WT_FIRST_ENTRIES entries and grow, when full with no free entry, to
** capacity + capacity/2 + 1, at most 65535 entries (WT0100, WT0101 past
** that).  Released entries are reused last released first; a new block
** gets fresh memory.
**
** Block memory is carved from tracked areas rather than taken one tracked
** allocation per block: every tracked allocation and release tests the
** guards of all live tracked memory, which with a block each made a large
** design's mapping cost grow with the square of its size.  An area holds
** many blocks (the first WT_FIRST_AREA bytes, each later one twice the
** last up to WT_MAX_AREA, or a single block's size when that is more); a
** block takes zeroed bytes at the end of the newest area and the area goes
** back to the system when its last block is freed.
*/
#define WT_BLOCK_SIZE 1024u
#define WT_FIRST_ENTRIES 42u
#define WT_FIRST_AREA 32768u
#define WT_MAX_AREA 4194304u

struct wtHeapEntry {
    uint16_t FirstBlock;     /* first block, WT_NONE16 when none */
    uint16_t NextFreeHeap;   /* link of the free list of heap entries */
    uint8_t InUse;           /* set while the heap exists */
    uint16_t BlockCount;     /* blocks attached */
};

struct wtBlockEntry {
    uint16_t Heap;           /* owning heap, WT_NONE16 while unattached */
    uint16_t NextBlock;      /* next block of the same heap */
    void *Memory;            /* the block's zeroed bytes */
    uint16_t NextFreeBlock;  /* link of the free list of block entries */
    uint8_t InUse;           /* set while the block exists */
    uint32_t Area;           /* the memory area the bytes are carved from */
};

struct wtTable {             /* capacity, high-water count, free-list head */
    uint16_t Capacity;
    uint16_t Count;
    uint16_t FreeHead;
};

extern bool wtHeapsInitialised;
extern wtHeapEntry *wtHeaps;
extern wtBlockEntry *wtBlocks;
extern wtTable wtHeapTable;
extern wtTable wtBlockTable;

void wtInitHeaps(void);
void wtFreeHeaps(void);
uint16_t wtNewHeap(void);
void wtReleaseHeap(uint16_t heap);
void wtFreeHeap(uint16_t heap);
uint16_t wtNewBlock(void);
uint16_t wtNewBlockOfSize(uint32_t bytes);
void wtAddBlockToHeap(uint16_t heap, uint16_t block);
void wtRemoveBlockFromHeap(uint16_t heap, uint16_t block);
void wtFreeBlock(uint16_t block);
int32_t wtFirstHeap(void);
int32_t wtNextHeap(uint16_t heap);
int32_t wtFirstBlock(void);
int32_t wtNextBlock(uint16_t block);

/* Byte strings; wtStrcmp compares bytes as signed characters. */
int wtStrcmp(const char *a, const char *b);
char *wtStrcpy(char *dest, const char *src);
char *wtStrcat(char *dest, const char *src);

/*
** The buffered file: one open at a time, WT_FILE_BUFFER bytes of buffer.
** A file written goes to a temporary beside it and replaces the file when
** wtCloseFile commits it.  The text writers (wtPuts, wtPrintf, wtWrtemp)
** write a line feed as CR LF; the raw writers pass bytes unchanged.  At end
** of file wtGetc gives the zero byte, every time.
*/
#define WT_FILE_BUFFER 32768u

bool wtOpenWriteFile(const char *name);
bool wtOpenReadFile(const char *name);
char wtGetc(void);
void wtUngetc(char c);
void wtPuts(const char *text);
void wtPrintf(const char *format, ...) WT_PRINTF(1, 2);
void wtWrtemp(const char *templ, ...);
void wtWriteBytes(const void *data, uint32_t count);
const void *wtWriteRecords(const void *data, uint32_t count, uint32_t size);
uint32_t wtReadBytes(void *data, uint32_t count);
uint32_t wtReadRecords(void *data, uint32_t count, uint32_t size);
void wtCloseFile(void);

#endif /* WT_WTUTIL_H */
