/*
** ddmodelio.h -- block transfer and block checks shared by the model and
** drawing blocks of the dictionary files (internal to ddmodelio.cpp and
** edtdrawio.cpp).
**
** A block is a root image followed by whole field arrays, each holding one
** field of every id below its class's count, in the order of a row table.
** Writing and measuring run over the live arrays.  Reading is staged: the
** root is read into a copy, the block's length is checked against the bytes
** left in the file, every array is read into a fresh array, and the
** references, lists and text segments are checked over the staged arrays;
** only then does the caller release the module and commit the staged
** arrays.  Any refusal unwinds (an error) and frees what was staged, so
** memory stays as it was.
**
** Counts are named by the address of their word in the live root; while a
** block is read, a word of the root being read stands for the staged copy.
** Messages: "DBM<code+k>: <block> block ..." with k as below.
*/
#ifndef DD_DDMODELIO_H
#define DD_DDMODELIO_H

#include <cstdint>
#include <vector>

#include "dd/ddmodel.h"

/* Offsets of the message codes from a block's base code. */
enum ddBlockFault {
    DD_BLOCK_SHORT = 0,        /* fewer bytes left than the root */
    DD_BLOCK_MARKER = 1,       /* marker or stamp wrong */
    DD_BLOCK_CAPACITY = 2,     /* a count above its capacity */
    DD_BLOCK_LENGTH = 3,       /* the block runs beyond the file */
    DD_BLOCK_REFERENCE = 4,    /* a reference beyond its class */
    DD_BLOCK_LIST = 5,         /* a list that does not end or meets a record twice */
    DD_BLOCK_SEGMENT = 6,      /* a text outside its pool or without its NUL */
    DD_BLOCK_STORAGE = 8,      /* writing an array that does not exist */
    DD_BLOCK_UNMEASURED = 9    /* the file's length cannot be found */
};

/* One array of a block, in file order. */
struct ddBlockRow {
    const char *className;     /* class whose records it holds, "Obj" */
    const char *fieldName;     /* field, "pObj_"; a pool: its name, "SymNames" */
    void **storage;            /* the module's array pointer */
    uint16_t size;             /* element width */
    const uint32_t *count;     /* root word counting its elements */
    const uint32_t *target;    /* reference: root word counting the class referred to */
    const char *targetName;    /* that class, for messages */
};

/* A list of all records of a class, with its free list. */
struct ddBlockRecordList {
    const char *className;
    const ddClassState *state; /* the class's words in the live root */
    void **next;               /* "n%s_" */
    void **prev;               /* "p%s_" */
};

/* An owner list: from each live owner's first along the members' next. */
struct ddBlockChain {
    const char *name;          /* "Tool.fObj", for messages */
    const uint32_t *ownerCount;/* the owner class's count word (its record list names it) */
    void **head;               /* the owner's first member */
    const uint32_t *memberCount;
    void **next;               /* the member's next */
};

/* The text segments of a pooled class's live records. */
struct ddBlockSegments {
    const char *className;
    const uint32_t *count;     /* the class's count word */
    void **start;              /* 32-bit segment starts */
    void **length;             /* 32-bit segment lengths, NUL included */
    void **pool;               /* the characters */
    const uint32_t *poolUsed;
    const char *poolName;
};

/* Writes or measures a block: the root image, then every row's count elements. */
void ddBlockTransfer(uint16_t file, utReadWriteMode mode, void *root, uint16_t rootSize,
                     const ddBlockRow *rows, size_t rowCount, const char *block, int code);

/* The staged read of one block. */
class ddBlockReader {
  public:
    /* base: the reader of the block read before, whose staged root and
       arrays stand for the live ones (the model's, below a drawing) */
    ddBlockReader(const char *block, int code, const void *liveRoot, void *stagedRoot,
                  uint16_t rootSize, const ddBlockReader *base = nullptr);
    ~ddBlockReader();
    ddBlockReader(const ddBlockReader &) = delete;
    ddBlockReader &operator=(const ddBlockReader &) = delete;

    /* Measures what is left of the file and reads the root into the copy. */
    void readRoot(uint16_t file);
    void checkMarker(uint32_t marker, uint32_t stamp);
    void checkCapacity(const char *name, const uint32_t *count, const uint32_t *capacity);
    /* The whole block's length against the bytes left; then every array read. */
    void readRows(uint16_t file, const ddBlockRow *rows, size_t rowCount);
    /* An array the file does not keep: count elements, all bytes fill. */
    void addDefault(const char *className, void **storage, uint16_t size, const uint32_t *count,
                    uint8_t fill);
    void checkReferences(const ddBlockRow *rows, size_t rowCount);
    void checkRecordList(const ddBlockRecordList &list);
    void checkChain(const ddBlockChain &chain);
    void checkSegments(const ddBlockSegments &segments);
    /* Moves the staged arrays into the module's pointers (already released). */
    void commit();

    /* The value of a count word: the staged copy's for the root being read. */
    uint32_t word(const uint32_t *live) const;

  private:
    struct Staged {
        void **storage;
        uint16_t size;
        uint32_t count;
        void *data;
    };
    struct Live {
        const uint32_t *count;
        std::vector<uint8_t> marks;   /* 1 on the list of all records */
    };
    [[noreturn]] void refuse(ddBlockFault fault, const char *format, ...) UT_PRINTF(3, 4);
    /* An array as the checks read it: the staged copy, else the live one (4-byte ids). */
    struct View {
        const uint8_t *data;  /* null: no array, every id reads as DD_NONE */
        uint16_t size;        /* bytes of an element */
        uint32_t at(uint32_t id) const;
    };
    const Staged *find(void **storage) const;
    View view(void **storage) const;
    const std::vector<uint8_t> *liveMarks(const uint32_t *count) const;

    const ddBlockReader *base_;
    const char *block_;
    int code_;
    const uint8_t *liveRoot_;
    uint8_t *stagedRoot_;
    uint16_t rootSize_;
    int64_t remaining_;
    std::vector<Staged> staged_;
    std::vector<Live> live_;
    bool committed_;
};

/*
** Stages, for every field of cls that is not one of the rows, an array of
** the count word's elements holding the field's default.
*/
void ddBlockAddDefaults(ddBlockReader &rd, const ddStoreClass *cls, const uint32_t *count,
                        const ddBlockRow *rows, size_t rowCount);

/* A count that must not exceed its capacity, with its name for messages. */
struct ddBlockCapacity {
    const char *name;
    const uint32_t *count, *capacity;
};

/* Checks every count of the table against its capacity. */
void ddBlockCheckCapacities(ddBlockReader &rd, const ddBlockCapacity *counts, size_t countCount);

/*
** The checks over a block's staged arrays: the rows' references, then the
** record lists, the owner chains and the text segments.
*/
void ddBlockCheckLinks(ddBlockReader &rd, const ddBlockRow *rows, size_t rowCount,
                       const ddBlockRecordList *lists, size_t listCount, const ddBlockChain *chains,
                       size_t chainCount, const ddBlockSegments &segments);

/* Positions a file for a block: seek mode 0 to offset, 1 by offset when not 0. */
void ddBlockSeek(uint16_t file, int seekMode, int32_t offset);

/* A block's reading or writing function, and its use at a position or to measure it. */
typedef bool (*ddBlockLoadSaveFunc)(uint16_t file, utReadWriteMode mode);
bool ddBlockLoadSaveAt(ddBlockLoadSaveFunc loadSave, uint16_t file, int seekMode, int32_t offset,
                       utReadWriteMode mode);
uint32_t ddBlockFileSize(ddBlockLoadSaveFunc loadSave, uint16_t file);

/* Marks the model as read from a file (ddModelReadOnly). */
void ddSetModelReadOnly(void);

/*
** The model block read and checked into rd and root, then made the model
** (ddInit, the staged arrays, the root, read-only).
*/
void ddStageModel(ddBlockReader &rd, uint16_t file);
void ddCommitModel(ddBlockReader &rd, const ddRoot &root);

#endif /* DD_DDMODELIO_H */
