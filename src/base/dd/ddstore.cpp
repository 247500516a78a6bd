/*
** ddstore.cpp -- the one storage form of every record class (ddstore.h).
**
** Everything here works over the class descriptors: field arrays are
** reached through the module's array pointers, ids and values are read and
** written by width, and the state words (heads, Used, Allocated) are the
** module's own variables.  Ids read from the state or from the lists are
** checked against Used before they index an array, so a damaged record list
** (a module file that lied) is refused instead of writing out of bounds.
*/
#include "dd/ddstore.h"

#include <cstring>
#include <string>

#include "dd/dddbm.h"
#include "dd/ddmem.h"
#include "dd/ddrelease.h"
#include "dd/ddrutil.h"

/* Element i of an array of the given width, zero-extended. */
static uint64_t ddStoreLoad(const void *array, uint16_t size, uint32_t i)
{
    const uint8_t *p = (const uint8_t *)array + (size_t)i * size;
    switch (size) {
    case 1: return *p;
    case 2: { uint16_t v; memcpy(&v, p, 2); return v; }
    case 4: { uint32_t v; memcpy(&v, p, 4); return v; }
    case 8: { uint64_t v; memcpy(&v, p, 8); return v; }
    default: return 0;
    }
}

static void ddStoreStore(void *array, uint16_t size, uint32_t i, uint64_t value)
{
    uint8_t *p = (uint8_t *)array + (size_t)i * size;
    switch (size) {
    case 1: *p = (uint8_t)value; break;
    case 2: { uint16_t v = (uint16_t)value; memcpy(p, &v, 2); break; }
    case 4: { uint32_t v = (uint32_t)value; memcpy(p, &v, 4); break; }
    case 8: memcpy(p, &value, 8); break;
    default: break;
    }
}

/* Fills elements [from, to) with none (all bits set) or zero. */
static void ddStoreFill(void *array, uint16_t size, uint32_t from, uint32_t to, bool none)
{
    if (!array || from >= to) return;
    memset((uint8_t *)array + (size_t)from * size, none ? 0xFF : 0, (size_t)(to - from) * size);
}

static inline uint32_t ddStoreHead(const void *word, uint8_t idSize)
{
    if (!word) return ddStoreNone(idSize);
    return (uint32_t)ddStoreLoad(word, idSize, 0);
}

static inline void ddStoreSetHead(void *word, uint8_t idSize, uint32_t value)
{
    if (word) ddStoreStore(word, idSize, 0, value);
}

uint32_t ddStoreGetState(const void *word, uint8_t idSize)
{
    return ddStoreHead(word, idSize);
}

void ddStoreSetState(void *word, uint8_t idSize, uint32_t value)
{
    ddStoreSetHead(word, idSize, value);
}

/* The field accesses of this file, inline: a create or release makes a
   handful of them, each no more than a load or a store. */
static inline uint64_t ddStoreGetField(const ddStoreClass *cls, uint16_t field, uint32_t id)
{
    const ddStoreField *f = &cls->fields[field];
    return ddStoreLoad(*f->storage, f->size, id);
}

static inline void ddStoreSetField(const ddStoreClass *cls, uint16_t field, uint32_t id, uint64_t value)
{
    const ddStoreField *f = &cls->fields[field];
    ddStoreStore(*f->storage, f->size, id, value);
}

uint64_t ddStoreGet(const ddStoreClass *cls, uint16_t field, uint32_t id)
{
    return ddStoreGetField(cls, field, id);
}

void ddStoreSet(const ddStoreClass *cls, uint16_t field, uint32_t id, uint64_t value)
{
    ddStoreSetField(cls, field, id, value);
}

bool ddStoreExists(const ddStoreClass *cls, uint32_t id)
{
    return id != ddStoreNone(cls->idSize) && id < *cls->used;
}

/* A list id must be none or below Used; anything else is a damaged list. */
static void ddStoreCheckId(const ddStoreClass *cls, uint32_t id)
{
    if (id != ddStoreNone(cls->idSize) && id >= *cls->used)
        utError("DBM0260: Corrupt record list of %s", cls->name);
}

static uint32_t ddStoreId(const ddStoreClass *cls, uint16_t field, uint32_t id)
{
    return (uint32_t)ddStoreGetField(cls, field, id);
}

/*
** Growth.
*/

/* Sizes every field array of an unregistered class to capacity. */
static void ddStoreResize(ddStoreClass *cls, uint64_t capacity)
{
    if (capacity >= ddStoreNone(cls->idSize))
        utError("Exceeded maximum size of %s%ss", cls->store, cls->name);
    uint32_t old = *cls->allocated;
    uint32_t cap = (uint32_t)capacity;
    for (uint16_t i = 0; i < cls->fieldCount; i++) {
        ddStoreField *f = &cls->fields[i];
        void *p = *f->storage;
        if (!p) {
            p = utCalloc(cap, f->size, UT_HERE);
        } else {
            p = utRealloc(p, cap, f->size, UT_HERE);
            if (p && cap > old) ddStoreFill(p, f->size, old, cap, false);
        }
        if (!p) utExit("Out of memory for %ss", cls->name);
        *f->storage = p;
    }
    if (old == 0) {
        /* the pools get their first elements with the first arrays */
        for (uint16_t i = 0; i < cls->poolCount; i++) {
            ddStorePool *pl = &cls->pools[i];
            if (*pl->storage) continue;
            void *p = utCalloc(DD_STORE_FIRST_SIZE, pl->size, UT_HERE);
            if (!p) utExit("Out of memory for %s%ss", cls->name, pl->name);
            ddStoreFill(p, pl->size, 0, DD_STORE_FIRST_SIZE, pl->memberIds);
            *pl->storage = p;
            *pl->allocated = DD_STORE_FIRST_SIZE;
        }
    }
    *cls->allocated = cap;
}

static void ddStoreNeedRegistered(const ddStoreClass *cls)
{
    if (cls->dbmObj == DBM_NONE16 || cls->dbmObj >= dbmRoot_.ObjsUsed)
        utError("DBM0262: Record class %s used before its module registered", cls->name);
}

void ddStoreGrow(ddStoreClass *cls, const char *file, uint16_t line)
{
    if (cls->registered) {
        ddStoreNeedRegistered(cls);
        dddbmReallocObj_(cls->dbmObj, 0, file, line);
        ddStoreSizeExtensions(cls, file, line);
        return;
    }
    uint32_t a = *cls->allocated;
    ddStoreResize(cls, a == 0 ? cls->size : (uint64_t)a + (uint64_t)a * cls->grow / 100 + cls->growPlusOne);
}

void ddStoreReserve(ddStoreClass *cls, uint32_t count, const char *file, uint16_t line)
{
    if (*cls->allocated >= count) return;
    if (cls->registered) {
        ddStoreNeedRegistered(cls);
        dddbmReallocObj_(cls->dbmObj, count, file, line);
        ddStoreSizeExtensions(cls, file, line);
        return;
    }
    ddStoreResize(cls, count);
}

/*
** Extensions.
*/

void ddStoreAddExtension(ddStoreClass *owner, ddStoreClass *ext)
{
    for (ddStoreClass *e = owner->extensions; e; e = e->nextExtension)
        if (e == ext) return;
    ext->extensionOf = owner;
    ext->used = owner->used;
    ext->nextExtension = owner->extensions;
    owner->extensions = ext;
}

/* The extension's arrays follow its owner now: a registered one once its
   module has bound it in the registry as it stands, an unregistered one
   once linked. */
static bool ddStoreBound(const ddStoreClass *cls)
{
    if (!cls->registered) return cls->extensionOf != nullptr;
    return cls->dbmObj != DBM_NONE16 && cls->dbmObj < dbmRoot_.ObjsUsed &&
           dbmRoot_.Objs[cls->dbmObj].Allocated == cls->allocated;
}

/* Set while a class of a store whose refused releases unwind is released. */
static bool ddStoreReleaseRaises = false;

/* A release the utility layer refused: the end of the program, or an error
   that unwinds for a store whose failed releases raise. */
static void ddStoreReleaseFailed(const ddStoreClass *cls, const char *array)
{
    if (ddStoreReleaseRaises) utError("Free %s.%s", cls->storeName, array);
    utExit("Free %s.%s", cls->storeName, array);
}

/* Releases every field array of an unregistered class ("Free <store>.<class>_<field>"). */
static void ddStoreFreeArrays(ddStoreClass *cls, const char *file, uint16_t line)
{
    for (uint16_t i = 0; i < cls->fieldCount; i++) {
        ddStoreField *f = &cls->fields[i];
        if (*f->storage && !utFree(*f->storage, file, line))
            ddStoreReleaseFailed(cls, (std::string(cls->name) + "_" + f->name).c_str());
        *f->storage = nullptr;
    }
}

/* An unregistered extension's arrays sized to count by the store itself. */
static void ddStoreSizeOwnArrays(ddStoreClass *ext, uint32_t count, const char *file, uint16_t line)
{
    uint32_t old = *ext->allocated;
    if (count == 0) {
        ddStoreFreeArrays(ext, file, line);
        *ext->allocated = 0;
        return;
    }
    for (uint16_t i = 0; i < ext->fieldCount; i++) {
        ddStoreField *f = &ext->fields[i];
        void *p = *f->storage ? utRealloc(*f->storage, count, f->size, file, line)
                              : utCalloc(count, f->size, file, line);
        if (!p) utExit("Out of memory for %ss", ext->name);
        *f->storage = p;
    }
    *ext->allocated = count;
    ddStoreDefaultsRange(ext, old, count);
}

void ddStoreSizeExtension(ddStoreClass *ext, const char *file, uint16_t line)
{
    const ddStoreClass *owner = ext->extensionOf;
    if (!owner || !ddStoreBound(ext)) return;
    uint32_t count = *owner->allocated, old = *ext->allocated;
    bool arrays = ext->fieldCount == 0 || *ext->fields[0].storage;
    if (count == old && (arrays || count == 0)) return;
    if (!ext->registered) {
        ddStoreSizeOwnArrays(ext, count, file, line);
        return;
    }
    if (count == 0) {
        dddbmFreeObj_(ext->dbmObj, file, line);
        return;
    }
    /* the registry zeroes what it adds: a class it allocates afresh whole,
       else the part past what it held */
    bool zeroed = arrays || old == 0;
    if (!arrays) old = 0;
    dddbmReallocObj_(ext->dbmObj, count, file, line);
    ddStoreDefaultsRange(ext, old, count, zeroed);
}

void ddStoreDropExtension(ddStoreClass *ext, const char *file, uint16_t line)
{
    ddStoreClass *owner = ext->extensionOf;
    if (owner) {
        for (ddStoreClass **at = &owner->extensions; *at; at = &(*at)->nextExtension)
            if (*at == ext) {
                *at = ext->nextExtension;
                break;
            }
    }
    ext->extensionOf = nullptr;
    ext->nextExtension = nullptr;
    if (!ext->registered) {
        ddStoreFreeArrays(ext, file, line);
        *ext->allocated = 0;
    }
}

void ddStoreSizeExtensions(ddStoreClass *owner, const char *file, uint16_t line)
{
    for (ddStoreClass *e = owner->extensions; e; e = e->nextExtension) ddStoreSizeExtension(e, file, line);
}

void ddStoreLoaded(ddStoreClass *cls, const char *file, uint16_t line)
{
    /* the loaded segments may lie anywhere: the next reservation compacts */
    ddStoreMarkReleased(cls);
    if (cls->extensionOf) ddStoreSizeExtension(cls, file, line);
    ddStoreSizeExtensions(cls, file, line);
}

/*
** Records.
*/

void ddStoreDefaults(ddStoreClass *cls, uint32_t id)
{
    if (cls->setDefaults) {
        cls->setDefaults(id);
        return;
    }
    /* the descriptors are read through locals: the byte stores below may
       alias anything, so the compiler would read them again every field */
    const ddStoreField *f = cls->fields, *end = f + cls->fieldCount;
    for (; f != end; f++) {
        if (f->flags & DD_STORE_NO_DEFAULT) continue;
        void *array = *f->storage;
        if (array) ddStoreStore(array, f->size, id, f->deflt);
    }
}

void ddStoreDefaultsRange(ddStoreClass *cls, uint32_t from, uint32_t to, bool zeroed)
{
    if (from >= to) return;
    /* a generated setDefaults writes the field table's defaults, so the
       table gives every class's; a default of all-zero or all-one bytes
       fills the range at once */
    for (const ddStoreField *f = cls->fields, *end = f + cls->fieldCount; f != end; f++) {
        if (f->flags & DD_STORE_NO_DEFAULT) continue;
        void *array = *f->storage;
        if (!array) continue;
        uint64_t ones = f->size >= 8 ? ~(uint64_t)0 : (((uint64_t)1 << (8 * f->size)) - 1);
        uint64_t value = f->deflt & ones;
        if (value == 0 && zeroed) continue;
        if (value == 0 || value == ones) {
            ddStoreFill(array, f->size, from, to, value != 0);
            continue;
        }
        for (uint32_t id = from; id < to; id++) ddStoreStore(array, f->size, id, f->deflt);
    }
}

void ddStoreFieldDefault(ddStoreClass *cls, uint16_t field, uint32_t id)
{
    ddStoreField *f = &cls->fields[field];
    if (!(f->flags & DD_STORE_NO_DEFAULT) && *f->storage) ddStoreStore(*f->storage, f->size, id, f->deflt);
}

/* Used never passes Allocated, a class with capacity has its arrays and
   its list heads lie below Used. */
static void ddStoreCheckState(ddStoreClass *cls)
{
    if (*cls->used > *cls->allocated) utError("DBM0260: Corrupt record list of %s", cls->name);
    if (*cls->allocated) {
        if (cls->hasArrays) {
            if (!cls->hasArrays()) utError("DBM0260: Corrupt record list of %s", cls->name);
        } else {
            for (const ddStoreField *f = cls->fields, *end = f + cls->fieldCount; f != end; f++)
                if (!*f->storage) utError("DBM0260: Corrupt record list of %s", cls->name);
        }
    }
    if (cls->hasList) {
        ddStoreCheckId(cls, ddStoreHead(cls->freeHead, cls->idSize));
        ddStoreCheckId(cls, ddStoreHead(cls->first, cls->idSize));
        ddStoreCheckId(cls, ddStoreHead(cls->last, cls->idSize));
    }
}

/* The free-list head taken off the list (the head must not be none). */
static uint32_t ddStoreTakeFree(ddStoreClass *cls)
{
    uint32_t id = ddStoreHead(cls->freeHead, cls->idSize);
    uint32_t next = ddStoreId(cls, cls->next, id);
    ddStoreCheckId(cls, next);
    ddStoreSetHead(cls->freeHead, cls->idSize, next);
    return id;
}

/* A new record id: defaults, pool segments, appended to the list of all records. */
static uint32_t ddStoreSetUp(ddStoreClass *cls, uint32_t id, const uint32_t *poolCounts,
                             const char *file, uint16_t line);

/* A new record at Used, or at the free-list head once the arrays are full; the state is checked already. */
static uint32_t ddStoreCreateChecked(ddStoreClass *cls, const uint32_t *poolCounts, const char *file,
                                     uint16_t line);

uint32_t ddStoreCreateFreeFirst(ddStoreClass *cls, const uint32_t *poolCounts, const char *file,
                                uint16_t line)
{
    ddStoreCheckState(cls);
    if (!cls->hasList || ddStoreHead(cls->freeHead, cls->idSize) == ddStoreNone(cls->idSize))
        return ddStoreCreateChecked(cls, poolCounts, file, line);
    return ddStoreSetUp(cls, ddStoreTakeFree(cls), poolCounts, file, line);
}

uint32_t ddStoreCreate(ddStoreClass *cls, const uint32_t *poolCounts, const char *file,
                       uint16_t line)
{
    ddStoreCheckState(cls);
    return ddStoreCreateChecked(cls, poolCounts, file, line);
}

static uint32_t ddStoreCreateChecked(ddStoreClass *cls, const uint32_t *poolCounts, const char *file,
                                     uint16_t line)
{
    uint32_t none = ddStoreNone(cls->idSize);
    uint32_t id;
    if (cls->hasList) {
        if (*cls->used < *cls->allocated) {
            id = *cls->used;
        } else {
            uint32_t head = ddStoreHead(cls->freeHead, cls->idSize);
            if (head == none) {
                ddStoreGrow(cls, file, line);
                id = *cls->used;
            } else {
                id = ddStoreTakeFree(cls);
            }
        }
    } else {
        if (*cls->used >= *cls->allocated) ddStoreGrow(cls, file, line);
        id = *cls->used;
    }
    return ddStoreSetUp(cls, id, poolCounts, file, line);
}

static uint32_t ddStoreSetUp(ddStoreClass *cls, uint32_t id, const uint32_t *poolCounts,
                             const char *file, uint16_t line)
{
    uint32_t none = ddStoreNone(cls->idSize);
    ddStoreDefaults(cls, id);
    for (uint16_t i = 0; i < cls->poolCount; i++) {
        ddStorePool *pl = &cls->pools[i];
        uint32_t n = poolCounts ? poolCounts[i] : 0;
        ddStoreSetField(cls, pl->count, id, 0);
        uint32_t start = ddStoreAllocSegment(cls, i, n, file, line);
        ddStoreSetField(cls, pl->start, id, start);
        ddStoreSetField(cls, pl->count, id, n);
    }
    if (cls->hasList) {
        uint32_t last = ddStoreHead(cls->last, cls->idSize);
        ddStoreSetField(cls, cls->prev, id, last);
        if (last == none) ddStoreSetHead(cls->first, cls->idSize, id);
        else ddStoreSetField(cls, cls->next, last, id);
        ddStoreSetHead(cls->last, cls->idSize, id);
        ddStoreSetField(cls, cls->next, id, none);
    }
    if (id == *cls->used) (*cls->used)++;
    /* the record's fields in other modules start from their defaults too */
    for (ddStoreClass *e = cls->extensions; e; e = e->nextExtension)
        if (ddStoreBound(e) && id < *e->allocated) ddStoreDefaults(e, id);
    return id;
}

void ddStoreFree(ddStoreClass *cls, uint32_t id)
{
    if (!cls->hasList) return;
    uint32_t none = ddStoreNone(cls->idSize);
    if (id == none || id >= *cls->used)
        utError("DBM0260: Corrupt record list of %s", cls->name);
    uint32_t next = ddStoreId(cls, cls->next, id);
    uint32_t prev = ddStoreId(cls, cls->prev, id);
    ddStoreCheckId(cls, next);
    ddStoreCheckId(cls, prev);
    if (prev == none) ddStoreSetHead(cls->first, cls->idSize, next);
    else ddStoreSetField(cls, cls->next, prev, next);
    if (next == none) ddStoreSetHead(cls->last, cls->idSize, prev);
    else ddStoreSetField(cls, cls->prev, next, prev);
    ddStoreSetField(cls, cls->prev, id, none);
    ddStoreSetField(cls, cls->next, id, ddStoreHead(cls->freeHead, cls->idSize));
    ddStoreSetHead(cls->freeHead, cls->idSize, id);
    ddStoreMarkReleased(cls);
}

void ddStoreCorrupt(const ddStoreClass *cls)
{
    utError("DBM0260: Corrupt record list of %s", cls->name);
}

void ddStoreDefaultExtensions(ddStoreClass *cls, uint32_t id)
{
    for (ddStoreClass *e = cls->extensions; e; e = e->nextExtension)
        if (ddStoreBound(e) && id < *e->allocated) ddStoreDefaults(e, id);
}

void ddStoreMarkReleased(ddStoreClass *cls)
{
    for (uint16_t i = 0; i < cls->poolCount; i++) cls->pools[i].releases++;
    for (ddStoreClass *e = cls->extensions; e; e = e->nextExtension)
        for (uint16_t i = 0; i < e->poolCount; i++) e->pools[i].releases++;
}

void ddStoreFreeAll(ddStoreClass *cls, const char *file, uint16_t line)
{
    uint32_t none = ddStoreNone(cls->idSize);
    if (cls->registered) {
        if (cls->dbmObj != DBM_NONE16 && cls->dbmObj < dbmRoot_.ObjsUsed)
            dddbmFreeObj_(cls->dbmObj, file, line);
    } else {
        ddStoreFreeArrays(cls, file, line);
        for (uint16_t i = 0; i < cls->poolCount; i++) {
            ddStorePool *pl = &cls->pools[i];
            if (*pl->storage && !utFree(*pl->storage, file, line))
                ddStoreReleaseFailed(cls, (std::string(cls->name) + pl->name + "s").c_str());
            *pl->storage = nullptr;
            *pl->used = 0;
            *pl->allocated = 0;
        }
        *cls->used = 0;
        *cls->allocated = 0;
    }
    ddStoreSetHead(cls->freeHead, cls->idSize, none);
    ddStoreSetHead(cls->first, cls->idSize, none);
    ddStoreSetHead(cls->last, cls->idSize, none);
    ddStoreMarkReleased(cls);
    ddStoreSizeExtensions(cls, file, line);
}

/*
** Pools.
*/

/* The walk of a list of all records from first along next ids of type T
   (the array read once: a visit moves pool elements and segment words,
   never the class's arrays). */
/* a visit of a walk below, made in the walk's loop */
#define DD_STORE_INLINE __attribute__((always_inline))

template <class T, class Visit>
static void ddStoreWalkList(const ddStoreClass *list, const void *array, uint32_t id, uint32_t used, Visit &&visit)
{
    uint32_t none = ddStoreNone(list->idSize);
    const T *next = (const T *)array;
    for (uint32_t steps = 0; id != none; steps++) {
        if (id >= used || steps >= used) utError("DBM0260: Corrupt record list of %s", list->name);
        visit(id);
        id = (uint32_t)next[id];
    }
}

/* Calls visit(id) for the records whose segments compaction keeps, in order. */
template <class Visit>
static void ddStoreVisitRecords(const ddStoreClass *cls, Visit &&visit)
{
    uint32_t used = *cls->used;
    /* an extension's records are its owner's: walk the owner's list */
    const ddStoreClass *list = cls->hasList ? cls : cls->extensionOf;
    if (!list || !list->hasList) {
        for (uint32_t id = 0; id < used; id++) visit(id);
        return;
    }
    uint32_t id = ddStoreHead(list->first, list->idSize);
    const ddStoreField &next = list->fields[list->next];
    const void *array = *next.storage;
    switch (next.size) {
    case 1: ddStoreWalkList<uint8_t>(list, array, id, used, visit); break;
    case 2: ddStoreWalkList<uint16_t>(list, array, id, used, visit); break;
    case 4: ddStoreWalkList<uint32_t>(list, array, id, used, visit); break;
    case 8: ddStoreWalkList<uint64_t>(list, array, id, used, visit); break;
    default: {
        /* a width no field has: every next reads 0, as a load of it does */
        uint32_t none = ddStoreNone(list->idSize);
        for (uint32_t steps = 0; id != none; steps++) {
            if (id >= used || steps >= used) utError("DBM0260: Corrupt record list of %s", list->name);
            visit(id);
            id = 0;
        }
    }
    }
}

/* The compaction of ddStoreCompactPool over segment words of types S
   (start) and C (count), read and written in place. */
template <class S, class C>
static void ddStoreCompactSegments(ddStoreClass *cls, ddStorePool *pl, S *starts, C *counts)
{
    uint8_t *data = (uint8_t *)*pl->storage;
    const uint32_t oldUsed = *pl->used;
    const size_t size = pl->size;
    /* A segment outside the pool is dropped (its record left empty), and so
       is one that would carry the packed pool past its old end (segments of
       a damaged file that overlap); the segments move in place when they lie
       in visiting order, else through a copy. */
    bool inOrder = true;
    uint64_t end = 0;
    ddStoreVisitRecords(cls, [&](uint32_t id) DD_STORE_INLINE {
        uint64_t s = starts[id], c = counts[id];
        if (c == 0) return;
        if (!data || s + c > oldUsed) return;
        if (s < end) inOrder = false;
        end = s + c;
    });
    uint8_t *copy = nullptr;
    if (!inOrder) {
        copy = (uint8_t *)utMalloc(oldUsed * (uint32_t)size, UT_HERE);
        if (!copy) utExit("Out of memory for %s%ss", cls->name, pl->name);
        memcpy(copy, data, (size_t)oldUsed * size);
    }
    const uint8_t *from = copy ? copy : data;
    uint32_t dest = 0;
    ddStoreVisitRecords(cls, [&](uint32_t id) DD_STORE_INLINE {
        uint64_t s = starts[id], c = counts[id];
        if (c != 0 && (!data || s + c > oldUsed || dest + c > oldUsed)) {
            counts[id] = 0;
            c = 0;
        }
        if (c && s != dest) memmove(data + (size_t)dest * size, from + (size_t)s * size, (size_t)c * size);
        starts[id] = (S)dest;
        dest += (uint32_t)c;
    });
    if (copy) utFree(copy, UT_HERE);
    /* the space given back reads as fresh slots */
    ddStoreFill(data, (uint16_t)size, dest, oldUsed, pl->memberIds);
    *pl->used = dest;
    pl->releases = 0;
}

template <class S>
static void ddStoreCompactByCount(ddStoreClass *cls, ddStorePool *pl, S *starts, const ddStoreField &count)
{
    void *counts = *count.storage;
    switch (count.size) {
    case 1: ddStoreCompactSegments(cls, pl, starts, (uint8_t *)counts); break;
    case 2: ddStoreCompactSegments(cls, pl, starts, (uint16_t *)counts); break;
    case 8: ddStoreCompactSegments(cls, pl, starts, (uint64_t *)counts); break;
    default: ddStoreCompactSegments(cls, pl, starts, (uint32_t *)counts); break;
    }
}

void ddStoreCompactPool(ddStoreClass *cls, uint16_t pool)
{
    ddStorePool *pl = &cls->pools[pool];
    /* the segment words of every record, looked up once */
    const ddStoreField &start = cls->fields[pl->start], &count = cls->fields[pl->count];
    void *starts = *start.storage;
    switch (start.size) {
    case 1: ddStoreCompactByCount(cls, pl, (uint8_t *)starts, count); break;
    case 2: ddStoreCompactByCount(cls, pl, (uint16_t *)starts, count); break;
    case 8: ddStoreCompactByCount(cls, pl, (uint64_t *)starts, count); break;
    default: ddStoreCompactByCount(cls, pl, (uint32_t *)starts, count); break;
    }
}

uint32_t ddStoreAllocPool(ddStoreClass *cls, uint16_t pool, uint32_t n, const char *file,
                          uint16_t line)
{
    uint32_t start = ddStoreAllocSegment(cls, pool, n, file, line);
    /* the caller moves a record's segment here: its old one is a gap now */
    cls->pools[pool].releases++;
    return start;
}

uint32_t ddStoreAllocSegment(ddStoreClass *cls, uint16_t pool, uint32_t n, const char *file,
                             uint16_t line)
{
    ddStorePool *pl = &cls->pools[pool];
    void *data = *pl->storage;
    if (pl->memberIds && *pl->used == 0 && data)
        ddStoreFill(data, pl->size, 0, *pl->allocated, true);
    /* a pool without storage has no room, whatever its counter says */
    if ((!data && n) || (uint64_t)*pl->allocated < (uint64_t)*pl->used + n) {
        if (pl->releases) ddStoreCompactPool(cls, pool);
        uint64_t used = *pl->used;
        uint64_t alloc = *pl->allocated;
        uint64_t want = 0;
        if (!data) want = (uint64_t)n + DD_STORE_FIRST_SIZE;
        else if (alloc * 3 < (used + n) * 4) want = alloc + alloc / 4 + n;
        if (want) {
            if (want >= 0xFFFFFFFFull) utExit("Out of memory for %s%ss", cls->name, pl->name);
            void *p = data ? utRealloc(data, (uint32_t)want, pl->size, file, line)
                           : utCalloc((uint32_t)want, pl->size, file, line);
            if (!p) utExit("Out of memory for %s%ss", cls->name, pl->name);
            /* fresh slots: none for member ids (from Used on), zero for values */
            if (pl->memberIds) ddStoreFill(p, pl->size, (uint32_t)used, (uint32_t)want, true);
            else if (data) ddStoreFill(p, pl->size, (uint32_t)alloc, (uint32_t)want, false);
            *pl->storage = p;
            *pl->allocated = (uint32_t)want;
        }
    }
    uint32_t start = *pl->used;
    *pl->used += n;
    return start;
}

/*
** Relations.
*/

/* The last member of the owner's list, walking from its first; none when empty. */
static uint32_t ddStoreWalkLast(const ddStoreRel *rel, uint32_t owner)
{
    const ddStoreClass *m = rel->member;
    uint32_t none = ddStoreNone(m->idSize);
    uint32_t id = ddStoreId(rel->owner, rel->first, owner);
    uint32_t last = none;
    for (uint32_t steps = 0; id != none; steps++) {
        if (id >= *m->used || steps >= *m->used) utError("DBM0260: Corrupt record list of %s", m->name);
        last = id;
        if (rel->next == DD_STORE_NO_FIELD) break;
        id = ddStoreId(m, rel->next, id);
    }
    return last;
}

void ddStoreInsert(const ddStoreRel *rel, uint32_t owner, uint32_t member)
{
    const ddStoreClass *m = rel->member;
    if (rel->next != DD_STORE_NO_FIELD)
        ddStoreSetField(m, rel->next, member, ddStoreGetField(rel->owner, rel->first, owner));
    ddStoreSetField(rel->owner, rel->first, owner, member);
    if (rel->back != DD_STORE_NO_FIELD) ddStoreSetField(m, rel->back, member, owner);
}

void ddStoreAppend(const ddStoreRel *rel, uint32_t owner, uint32_t member)
{
    const ddStoreClass *m = rel->member;
    uint32_t none = ddStoreNone(m->idSize);
    uint32_t last = rel->last != DD_STORE_NO_FIELD ? ddStoreId(rel->owner, rel->last, owner) : none;
    if (last == none) last = ddStoreWalkLast(rel, owner);
    else ddStoreCheckId(m, last);
    if (rel->back != DD_STORE_NO_FIELD) ddStoreSetField(m, rel->back, member, owner);
    if (last == none || rel->next == DD_STORE_NO_FIELD) {
        ddStoreSetField(rel->owner, rel->first, owner, member);
    } else {
        ddStoreSetField(m, rel->next, last, member);
    }
    if (rel->last != DD_STORE_NO_FIELD) ddStoreSetField(rel->owner, rel->last, owner, member);
}

void ddStoreRemove(const ddStoreRel *rel, uint32_t owner, uint32_t member)
{
    const ddStoreClass *m = rel->member;
    uint32_t none = ddStoreNone(m->idSize);
    uint32_t prev = none;
    uint32_t id = ddStoreId(rel->owner, rel->first, owner);
    if (rel->next != DD_STORE_NO_FIELD && m->fields[rel->next].size == 4) {
        /* the common 32-bit list read straight from its array: a member
           deep in a long list (a constant net's loads) is found by a walk
           from the head */
        const uint32_t *link = (const uint32_t *)*m->fields[rel->next].storage;
        const uint32_t used = *m->used;
        for (uint32_t steps = 0; id != none && id != member; steps++) {
            if (id >= used || steps >= used) utError("DBM0260: Corrupt record list of %s", m->name);
            prev = id;
            id = link[id];
        }
    }
    for (uint32_t steps = 0; id != none && id != member; steps++) {
        if (id >= *m->used || steps >= *m->used) utError("DBM0260: Corrupt record list of %s", m->name);
        if (rel->next == DD_STORE_NO_FIELD) return;
        prev = id;
        id = ddStoreId(m, rel->next, id);
    }
    if (id == none) return;
    uint32_t next = rel->next != DD_STORE_NO_FIELD ? ddStoreId(m, rel->next, member) : none;
    if (prev == none) ddStoreSetField(rel->owner, rel->first, owner, next);
    else ddStoreSetField(m, rel->next, prev, next);
    if (rel->last != DD_STORE_NO_FIELD && next == none) ddStoreSetField(rel->owner, rel->last, owner, prev);
    if (rel->next != DD_STORE_NO_FIELD) ddStoreSetField(m, rel->next, member, none);
    if (rel->back != DD_STORE_NO_FIELD) ddStoreSetField(m, rel->back, member, ddStoreNone(rel->owner->idSize));
}

/* The pool index of slot i of the owner's segment, after the range check. */
static uint32_t ddStoreSlot(const ddStoreRel *rel, uint32_t owner, uint32_t i)
{
    const ddStorePool *pl = &rel->owner->pools[rel->pool];
    uint64_t start = ddStoreGetField(rel->owner, pl->start, owner);
    uint64_t count = ddStoreGetField(rel->owner, pl->count, owner);
    if (i >= count || start + i >= *pl->allocated)
        utError("DBM0261: Slot %u out of range for %s%s", (unsigned)i, rel->owner->name, pl->name);
    return (uint32_t)(start + i);
}

void ddStoreSetSlot(const ddStoreRel *rel, uint32_t owner, uint32_t i, uint32_t member)
{
    const ddStorePool *pl = &rel->owner->pools[rel->pool];
    ddStoreStore(*pl->storage, pl->size, ddStoreSlot(rel, owner, i), member);
    if (rel->back != DD_STORE_NO_FIELD && member != ddStoreNone(rel->member->idSize))
        ddStoreSetField(rel->member, rel->back, member, owner);
}

uint32_t ddStoreGetSlot(const ddStoreRel *rel, uint32_t owner, uint32_t i)
{
    const ddStorePool *pl = &rel->owner->pools[rel->pool];
    return (uint32_t)ddStoreLoad(*pl->storage, pl->size, ddStoreSlot(rel, owner, i));
}

void ddStoreOrphanMembers(const ddStoreRel *rel, uint32_t owner)
{
    const ddStoreClass *m = rel->member;
    if (rel->back == DD_STORE_NO_FIELD) return;
    uint32_t none = ddStoreNone(m->idSize);
    uint32_t ownerNone = ddStoreNone(rel->owner->idSize);
    if (rel->pool != DD_STORE_NO_FIELD) {
        const ddStorePool *pl = &rel->owner->pools[rel->pool];
        uint64_t start = ddStoreGetField(rel->owner, pl->start, owner);
        uint64_t count = ddStoreGetField(rel->owner, pl->count, owner);
        for (uint64_t i = 0; i < count && start + i < *pl->allocated; i++) {
            uint32_t id = (uint32_t)ddStoreLoad(*pl->storage, pl->size, (uint32_t)(start + i));
            if (id != none && id < *m->used) ddStoreSetField(m, rel->back, id, ownerNone);
        }
        return;
    }
    uint32_t id = ddStoreId(rel->owner, rel->first, owner);
    for (uint32_t steps = 0; id != none; steps++) {
        if (id >= *m->used || steps >= *m->used) utError("DBM0260: Corrupt record list of %s", m->name);
        ddStoreSetField(m, rel->back, id, ownerNone);
        if (rel->next == DD_STORE_NO_FIELD) break;
        id = ddStoreId(m, rel->next, id);
    }
}

/*
** Registration from the descriptors.
*/
void ddStoreRegister(const char *prefix, uint32_t tool, ddStoreClass *const *classes,
                     uint16_t classCount)
{
    char name[UT_TEXT_SIZE];
    /* the registration binds, it changes no chain or name: one index of the tool's classes serves them all */
    dbmToolNames names;
    dbmIndexToolNames(tool, names);
    for (uint16_t c = 0; c < classCount; c++) {
        ddStoreClass *cls = classes[c];
        uint16_t obj = dbmRegisterObjIn(names, prefix, cls->name, cls->extension ? nullptr : cls->used,
                                        cls->allocated);
        for (uint16_t i = 0; i < cls->fieldCount; i++) {
            ddStoreField *f = &cls->fields[i];
            uint32_t field = dbmRegisterField(prefix, obj, f->name, f->storage, 0);
            dbmField *rf = &dbmRoot_.Fields[field];
            if (rf->Size == 0) rf->Size = f->size;
            else if (rf->Size != f->size) utError("Initialization of %s failed - version mismatch", prefix);
        }
        for (uint16_t i = 0; i < cls->poolCount; i++) {
            ddStorePool *pl = &cls->pools[i];
            utSnprintf(name, sizeof name, "%ssArray", pl->name);
            uint32_t array = dbmRegisterArray(prefix, obj, name, pl->storage, pl->used, pl->allocated);
            if (dbmRoot_.Arrays[array].Size != pl->size)
                utError("Initialization of %s failed - version mismatch", prefix);
        }
        cls->dbmObj = obj;
        dbmRoot_.Objs[obj].Store = cls;
    }
}

void ddStoreFreeAllRaising(ddStoreClass *cls, const char *file, uint16_t line)
{
    struct Raising {
        Raising() { ddStoreReleaseRaises = true; }
        ~Raising() { ddStoreReleaseRaises = false; }
    } raising;
    ddStoreFreeAll(cls, file, line);
}
