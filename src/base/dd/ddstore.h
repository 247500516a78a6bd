/*
** ddstore.h -- the one storage form of every record class.
**
** A record class keeps one array per field, indexed by the record id; ids
** are handed out densely from 0 and have the class's id width (1, 2 or 4
** bytes), the value with all bits set meaning none.  Released ids go on a
** free list threaded through the class's "n%s_" field, live records stand in
** the list of all records ("n%s_"/"p%s_") in creation order; owner lists
** are threaded through the member records; array relations and value arrays
** keep their elements in one pool per relation, each record owning a
** segment (start, count) of it.
**
** The code is written once, over a descriptor of the class (ddStoreClass
** with its ddStoreField and ddStorePool tables) and of each relation
** (ddStoreRel).  A module's generated code declares the descriptors over
** its own variables (the array pointers, the counters in its root record or
** header block) and keeps its accessors inline over the arrays; create,
** release, growth, list and pool work is done here.
**
** Two variants: a registered class (of a module registered with the data
** dictionary, dddbm.h) grows and releases its field arrays through the
** dictionary's storage operations; a class of an unregistered store does so
** itself (its first size, 42 unless the class says otherwise, then its
** growth percentage plus one: 42, 64, 97, ... at the default 50).
**
** Stable (other modules build on it): the descriptor structs and their
** fields, DD_STORE_* constants, every function declared here.  New fields
** of a descriptor are only ever added at the end (descriptors are built
** with designated initialisers).
*/
#ifndef DD_DDSTORE_H
#define DD_DDSTORE_H

#include <cstdint>

#include "dd/ddsite.h"

#define DD_STORE_NO_FIELD 0xFFFFu   /* no such field / pool / relation part */
#define DD_STORE_FIRST_SIZE 42u     /* first capacity of an unregistered class or pool */

/* none of an id of the given width (1, 2 or 4 bytes). */
inline uint32_t ddStoreNone(uint8_t idSize)
{
    return idSize == 1 ? 0xFFu : idSize == 2 ? 0xFFFFu : 0xFFFFFFFFu;
}

/*
** Field of a class.  storage is the address of the module's array pointer
** (for example (void **)&ddObj_Sym).  deflt is the value a new record gets,
** as a bit pattern cut to the field's width (DD_STORE_NONE_DEFAULT gives a
** reference none); fields with DD_STORE_NO_DEFAULT are left as they are.
*/
#define DD_STORE_NONE_DEFAULT 0xFFFFFFFFFFFFFFFFull
#define DD_STORE_NO_DEFAULT 0x01u    /* flags: the creator sets the field */

struct ddStoreField {
    const char *name;      /* field name, as "fxText_" (messages) */
    uint16_t size;         /* element width: 1, 2, 4 or 8 */
    uint8_t flags;         /* DD_STORE_NO_DEFAULT */
    void **storage;        /* address of the array pointer */
    uint64_t deflt;        /* default of a new record */
};

/*
** Pool of a class: a value array ("fx%s_"/"s%s_", values of the element
** type) or an array relation ("fx%s%s_"/"s%s%s_", member ids, filled with
** none).  name is the element part of its names: "Val" gives the registry
** pool "ValsArray" and the messages "Out of memory for StringVals" and
** "Free ddPT_.StringVals".  start and count are the class's 32-bit fields
** holding each record's segment.
*/
struct ddStorePool {
    const char *name;      /* element name ("Val", "Scan") */
    uint16_t size;         /* element width; member ids: the member's id width */
    uint8_t memberIds;     /* 1: slots hold member ids, fresh slots none */
    uint16_t start;        /* field index of the segment start */
    uint16_t count;        /* field index of the segment count */
    void **storage;        /* address of the pool pointer */
    uint32_t *used;        /* the pool's Used */
    uint32_t *allocated;   /* the pool's Allocated */
    /* Releases since the pool's last compaction: a record released, a
       segment reserved again for a record that has one, a release of all
       or a module-file load each count one.  While it is 0 the segments lie
       packed in list order and a compaction would move nothing, so a
       reservation skips it.  A new pool starts at 1 (not compacted yet). */
    uint32_t releases = 1;
};

/*
** Class.  The state words (freeHead, first, last of the id width; used
** and allocated 32-bit) live in the module's root record or header block;
** a class without the list of all records has only used and allocated
** (hasList 0, freeHead/first/last null, next/prev DD_STORE_NO_FIELD).
** store and storeName form the messages of an unregistered store:
** "Exceeded maximum size of <store><name>s", "Free <storeName>.<name>_<field>".
** A registered class has registered 1; its dbmObj is set by ddStoreRegister
** (or by the generated registration) and extension classes (ones that add
** fields to another module's class) have extension 1.
*/
struct ddStoreClass {
    const char *store;     /* store prefix, "dd" */
    const char *storeName; /* store root name, "ddPT_" */
    const char *name;      /* class name, "Note" */
    uint8_t idSize;        /* 1, 2 or 4 */
    uint8_t hasList;       /* keeps the list of all records and a free list */
    uint8_t registered;    /* grows through the data dictionary */
    uint8_t extension;     /* registered extension of another module's class */
    void *freeHead;        /* free-list head (id width) */
    void *first;           /* first record */
    void *last;            /* last record */
    uint32_t *used;        /* Used: one above the highest id handed out */
    uint32_t *allocated;   /* Allocated: the capacity */
    uint16_t next;         /* field index of "n%s_" */
    uint16_t prev;         /* field index of "p%s_" */
    ddStoreField *fields;  /* the fields, in registration (chain) order */
    uint16_t fieldCount;
    ddStorePool *pools;    /* the pools, in pool order */
    uint16_t poolCount;
    uint16_t dbmObj;       /* registry class, 65535 while not registered */
    /* run-time links, set by ddStoreAddExtension (descriptors leave them out) */
    ddStoreClass *extensionOf = nullptr;   /* extension: the class it adds fields to */
    ddStoreClass *extensions = nullptr;    /* first extension of this class */
    ddStoreClass *nextExtension = nullptr; /* extension: next extension of the same class */
    /* growth of an unregistered class: first capacity, then + grow % + 1 */
    uint32_t size = DD_STORE_FIRST_SIZE;   /* first capacity */
    uint32_t grow = 50;                    /* percentage added by each later growth */
    uint8_t growPlusOne = 1;               /* 1: each later growth adds one record more */
    /* A generated class's own code for the two walks over its field table
       that every create makes (null in a hand-written descriptor, which is
       walked): setDefaults gives record id every field's default in field
       order, a field without its array passed over, as ddStoreDefaults
       does; hasArrays is true when every field array exists. */
    void (*setDefaults)(uint32_t id) = nullptr;
    bool (*hasArrays)(void) = nullptr;
};

/*
** Owner relation (insert, append, remove) or array relation (set slot).
** first (and last, for relations that append at the tail) are fields of
** the owner; next and back (the owner id) fields of the member, each
** DD_STORE_NO_FIELD when the relation keeps none.  An array relation names
** the owner's pool in pool and has first/last/next DD_STORE_NO_FIELD.
*/
struct ddStoreRel {
    ddStoreClass *owner;
    ddStoreClass *member;
    uint16_t first;        /* owner: "f%s%s" */
    uint16_t last;         /* owner: "l%s%s" */
    uint16_t next;         /* member: "n%s%s%s" */
    uint16_t back;         /* member: "o%s%s" */
    uint16_t pool;         /* owner: pool of an array relation */
};

/*
** Field access by width (ids and values alike).  The generated accessors
** use the arrays directly; these serve generic code and tests.
*/
uint64_t ddStoreGet(const ddStoreClass *cls, uint16_t field, uint32_t id);
void ddStoreSet(const ddStoreClass *cls, uint16_t field, uint32_t id, uint64_t value);
uint32_t ddStoreGetState(const void *word, uint8_t idSize);     /* a head word */
void ddStoreSetState(void *word, uint8_t idSize, uint32_t value);
/* The id is below Used (and for a class with a list, not none). */
bool ddStoreExists(const ddStoreClass *cls, uint32_t id);

/*
** Records.
**   ddStoreCreate: a new id (Used while below Allocated, else the free-list
**     head or, with an empty free list, after growth); defaults; a segment
**     of poolCounts[i] elements reserved in each pool (poolCounts may be
**     null when the class has no pools); appended to the list of all
**     records.
**   ddStoreFree: releases one record of a class with a list: it leaves the
**     list of all records and is pushed on the free list; its fields stay.
**   ddStoreFreeAll: every array and pool released, counters 0, heads none.
**   ddStoreGrow: one growth step of the class (registered: through the
**     dictionary; unregistered: size, then grow percent of the capacity
**     plus one, fractions dropped).
**   ddStoreReserve: the class's capacity made at least count (extension
**     classes take the capacity of the class they extend).
** Limits: registered classes raise "DBM0250: Exceeded maximum possible size
** of %s"; unregistered ones "Exceeded maximum size of <store><class>s"; both
** leave the class as it was.  Out of memory exits ("Out of memory for
** <class>s").  State that cannot be right (a list id not below Used, Used
** above Allocated, a class with capacity but no array) raises "DBM0260:
** Corrupt record list of %s": ids met in lists are checked before they
** index an array, and walks stop after Used steps, so a damaged list read
** from a file is refused instead of followed.  A registered class used
** before its module registered raises "DBM0262: Record class %s used
** before its module registered".
*/
uint32_t ddStoreCreate(ddStoreClass *cls, const uint32_t *poolCounts, const char *file,
                       uint16_t line);
/*
** The same, but a released id is taken first when there is one (builders
** and some stores reuse ids this way); otherwise as ddStoreCreate.
*/
uint32_t ddStoreCreateFreeFirst(ddStoreClass *cls, const uint32_t *poolCounts, const char *file,
                                uint16_t line);
void ddStoreFree(ddStoreClass *cls, uint32_t id);
void ddStoreFreeAll(ddStoreClass *cls, const char *file, uint16_t line);
void ddStoreGrow(ddStoreClass *cls, const char *file, uint16_t line);
void ddStoreReserve(ddStoreClass *cls, uint32_t count, const char *file, uint16_t line);
/* Gives a record of the class its defaults (as a create does). */
void ddStoreDefaults(ddStoreClass *cls, uint32_t id);
/* ddStoreDefaults of every id in [from, to), a field at a time; with
   zeroed, the range reads as zero already and fields whose default is zero
   are passed over. */
void ddStoreDefaultsRange(ddStoreClass *cls, uint32_t from, uint32_t to, bool zeroed = false);
/* Gives one field of a record its default (nothing for a field without one). */
void ddStoreFieldDefault(ddStoreClass *cls, uint16_t field, uint32_t id);

/*
** Pools.  ddStoreAllocPool reserves n elements and returns the first index
** (compacting along the list of all records, an extension's along its
** owner's, then growing by a quarter plus n only when still over three
** quarters full; the first allocation takes n + 42).  Space a compaction gives back and space a growth adds
** read as fresh: none for member ids, 0 for values.  A segment lying
** outside the pool is dropped by the compaction (its record left empty).
** Out of memory exits with "Out of memory for <class><elem>s".
*/
uint32_t ddStoreAllocPool(ddStoreClass *cls, uint16_t pool, uint32_t n, const char *file,
                          uint16_t line);
/*
** The reservation of a new record's first segment (a create): as
** ddStoreAllocPool, but it does not count as a release, as no segment is
** left behind by it.
*/
uint32_t ddStoreAllocSegment(ddStoreClass *cls, uint16_t pool, uint32_t n, const char *file,
                             uint16_t line);
/* Counts a release in every pool of the class and of its extensions. */
void ddStoreMarkReleased(ddStoreClass *cls);
/* Moves the live records' segments down to close the gaps (rule of the reservation); always compacts. */
void ddStoreCompactPool(ddStoreClass *cls, uint16_t pool);

/*
** Relations.
**   ddStoreInsert: the member goes to the head of the owner's list (the
**     owner's last is not changed).
**   ddStoreAppend: the member goes to the tail (an unknown last is found by
**     walking the list).
**   ddStoreRemove: the member leaves the owner's list; nothing when absent.
**   ddStoreSetSlot: slot i of the owner's segment holds the member, whose
**     owner becomes the owner; an index at or beyond the owner's count
**     raises "DBM0261: Slot %u out of range for %s%s".
**   ddStoreOrphanMembers: every member of the owner's list (or slots) gets
**     its owner none; the next fields are not touched (destroy rule).
*/
void ddStoreInsert(const ddStoreRel *rel, uint32_t owner, uint32_t member);
void ddStoreAppend(const ddStoreRel *rel, uint32_t owner, uint32_t member);
void ddStoreRemove(const ddStoreRel *rel, uint32_t owner, uint32_t member);
void ddStoreSetSlot(const ddStoreRel *rel, uint32_t owner, uint32_t i, uint32_t member);
uint32_t ddStoreGetSlot(const ddStoreRel *rel, uint32_t owner, uint32_t i);
void ddStoreOrphanMembers(const ddStoreRel *rel, uint32_t owner);

/*
** Extensions.  An extension class is another module's class that adds
** fields to the records of an owner class: its ids are the owner's, its
** arrays hold the owner's Allocated elements, and it has no create or
** release of its own.
**   ddStoreAddExtension: links ext to owner (once; the ext's Used becomes
**     the owner's).  From then on every change of the owner's capacity
**     (growth, release of all, a module-file load) sizes ext too, and a
**     create of an owner record gives ext's fields their defaults.
**   ddStoreSizeExtension: ext's arrays sized to its owner's Allocated
**     (freed when the owner has none); the new elements get their
**     defaults.  A registered ext is sized through the dictionary (an
**     explicit count), and nothing is done while its module is not
**     registered: its registration sizes it.  An unregistered ext (of a
**     transient store) sizes its own arrays once linked.
**   ddStoreDropExtension: unlinks ext from its owner and releases its
**     arrays (the release of a transient store that extends a class);
**     the owner's records and counts stay as they are.
**   ddStoreSizeExtensions: ddStoreSizeExtension on every extension of owner.
**   ddStoreLoaded: after a module data block replaced cls's arrays: cls's
**     extensions, or cls itself when it is one, sized to the owner.
*/
void ddStoreAddExtension(ddStoreClass *owner, ddStoreClass *ext);
void ddStoreSizeExtension(ddStoreClass *ext, const char *file, uint16_t line);
void ddStoreDropExtension(ddStoreClass *ext, const char *file, uint16_t line);
void ddStoreSizeExtensions(ddStoreClass *owner, const char *file, uint16_t line);
void ddStoreLoaded(ddStoreClass *cls, const char *file, uint16_t line);

/*
** Registration of a registered store's classes (dddbm.h handshake steps 3
** to 5) from the descriptors: each class found by name in the tool, its
** Used (not for an extension) and Allocated bound, each field and pool
** bound to its storage ("%ssArray" names the pool of element name %s), the
** found class index stored in dbmObj (and the descriptor bound as the
** registry class's Store).  A field whose registry Size is 0
** (a typedef property) takes the descriptor's size; any other difference
** of width is a version mismatch.  prefix names the module in the
** version-mismatch error, which unwinds.
*/
void ddStoreRegister(const char *prefix, uint32_t tool, ddStoreClass *const *classes,
                     uint16_t classCount);

/*
** The create and release of a generated class, written at the class's own
** widths.  They do what ddStoreCreate, ddStoreCreateFreeFirst and
** ddStoreFree do over the descriptor, in the same order and with the same
** checks and messages, but on the module's arrays and state words
** directly: the generated code passes its id type T, its head words, its
** Used and Allocated and its "n%s_"/"p%s_" arrays, and sets the defaults
** and the pool segments itself between ddStoreTakeId and ddStoreLinkNew.
**   ddStoreCorrupt raises "DBM0260: Corrupt record list of %s".
**   ddStoreDefaultExtensions gives the record's fields in the class's
**     extensions their defaults (the end of a create).
*/
[[noreturn]] void ddStoreCorrupt(const ddStoreClass *cls);
void ddStoreDefaultExtensions(ddStoreClass *cls, uint32_t id);

/* ddStoreAllocSegment with its common case inline: a pool with storage,
   elements in use and room for n more. */
inline uint32_t ddStoreAllocSegmentInline(ddStoreClass *cls, uint16_t pool, uint32_t n, const char *file,
                                          uint16_t line)
{
    ddStorePool *pl = &cls->pools[pool];
    uint32_t used = *pl->used;
    if (used != 0 && *pl->storage && (uint64_t)*pl->allocated >= (uint64_t)used + n) {
        *pl->used = used + n;
        return used;
    }
    return ddStoreAllocSegment(cls, pool, n, file, line);
}

/* A list id must be none or below Used. */
template <class T>
inline void ddStoreCheckListId(const ddStoreClass *cls, T id, uint32_t used)
{
    if (id != (T)~(T)0 && id >= used) ddStoreCorrupt(cls);
}

/*
** The state check of a create, then the new id: Used while below
** Allocated, else (or first, with freeFirst) the free-list head, else Used
** after a growth.  A class without the list of all records passes null
** heads and next array.
*/
template <class T>
inline T ddStoreTakeId(ddStoreClass *cls, bool freeFirst, T *freeHead, const T *first, const T *last,
                       T *const &next, bool (*hasArrays)(void), const char *file, uint16_t line)
{
    const T none = (T)~(T)0;
    uint32_t used = *cls->used;
    if (used > *cls->allocated) ddStoreCorrupt(cls);
    if (*cls->allocated && !hasArrays()) ddStoreCorrupt(cls);
    if (!freeHead) {
        if (used >= *cls->allocated) ddStoreGrow(cls, file, line);
        return (T)*cls->used;
    }
    ddStoreCheckListId(cls, *freeHead, used);
    ddStoreCheckListId(cls, *first, used);
    ddStoreCheckListId(cls, *last, used);
    if (!freeFirst || *freeHead == none) {
        if (used < *cls->allocated) return (T)used;
        if (*freeHead == none) {
            ddStoreGrow(cls, file, line);
            return (T)*cls->used;
        }
    }
    T id = *freeHead;
    T after = next[id];
    ddStoreCheckListId(cls, after, used);
    *freeHead = after;
    return id;
}

/* The new record appended to the list of all records (prev/next null for a class without it), Used counted. */
template <class T>
inline void ddStoreLinkNew(ddStoreClass *cls, T id, T *first, T *last, T *next, T *prev)
{
    const T none = (T)~(T)0;
    if (first) {
        T tail = *last;
        prev[id] = tail;
        if (tail == none) *first = id;
        else next[tail] = id;
        *last = id;
        next[id] = none;
    }
    if (id == *cls->used) (*cls->used)++;
    if (cls->extensions) ddStoreDefaultExtensions(cls, id);
}

/* ddStoreFree at the class's widths. */
template <class T>
inline void ddStoreFreeId(ddStoreClass *cls, uint32_t id, T *freeHead, T *first, T *last, T *next, T *prev)
{
    const T none = (T)~(T)0;
    uint32_t used = *cls->used;
    if (id == none || id >= used) ddStoreCorrupt(cls);
    T after = next[id], before = prev[id];
    ddStoreCheckListId(cls, after, used);
    ddStoreCheckListId(cls, before, used);
    if (before == none) *first = after;
    else next[before] = after;
    if (after == none) *last = before;
    else prev[after] = before;
    prev[id] = none;
    next[id] = *freeHead;
    *freeHead = (T)id;
    ddStoreMarkReleased(cls);
}

#endif /* DD_DDSTORE_H */
