/*
** dddbm.cpp -- the data dictionary's registry and module registration
** (dddbm.h).
*/
#include "dd/dddbm.h"

#include <cctype>
#include <cstring>

#include "dd/ddmem.h"
#include "dd/ddmodel.h"
#include "dd/ddrutil.h"

// Holds the registry of tools, classes, fields, pools and names in growing tables, and manages the
// record memory of the modules bound to it. Records refer to each other by index, never by
// address, because a create may move a whole table; owners thread their members into chains
// through those indexes. dbmInit must run first, then the creates and the dbmAdd calls fill the
// tables. A module then registers its tool, which checks the signature, and after that its
// classes, fields and pools, handing over the addresses of its own pointers and counters. The
// dddbm storage calls work through those addresses, so a resize shows up directly in the module's
// variables.
dbmRootType dbmRoot_;

/*
** The few model fields the registry reads: a model class's HandleType and
** Parallel flag, a model property's Type and referenced class.  A model
** read from a file holds exactly its count of records.
*/
static bool ddModelHasObj(uint32_t modelObj)
{
    // Both arrays are tested along with the count, so after a true answer either one may be
    // indexed with modelObj. DBM_NONE and other ids past the count give false.
    return modelObj < ddPT_.Obj.used && ddObj_HandleType && ddObj_Parallel;
}
static uint32_t ddModelObjHandleType(uint32_t modelObj)
{
    // 0xFF stands for an unknown handle type: dbmHandleTypeSize and dbmHandleTypeNone both turn it
    // into 0, which their callers test for.
    return ddModelHasObj(modelObj) ? ddObj_HandleType[modelObj] : 0xFF;
}
static bool ddModelObjParallel(uint32_t modelObj)
{
    return ddModelHasObj(modelObj) && ddObj_Parallel[modelObj] != 0;
}
static uint32_t ddModelPropType(uint32_t modelProp)
{
    return modelProp < ddPT_.Prop.used && ddProp_Type ? ddProp_Type[modelProp] : 0xFF;
}
static uint32_t ddModelPropRefObj(uint32_t modelProp)
{
    // A missing property gives DBM_NONE, which the class lookups above then reject in their turn,
    // so getPropSize ends in getHandleSize's exit instead of reading out of range.
    return modelProp < ddPT_.Prop.used && ddProp_fObj ? ddProp_fObj[modelProp] : DBM_NONE;
}

#define DBM_TABLE_FIRST 42u   /* first capacity of every table */

/*
** Registry life.
*/

void dbmFreeAll(void)
{
    // Pairs each table with its own message, so that a failed free tells which table it was.
    struct Table {
        void *p;
        const char *message;
    } tables[] = {
        {dbmRoot_.Entitys, "DBM0100: Free dbmRoot_.Entitys"},
        {dbmRoot_.Tools, "DBM0101: Free dbmRoot_.Tools"},
        {dbmRoot_.Objs, "DBM0102: Free dbmRoot_.Objs"},
        {dbmRoot_.Fields, "DBM0103: Free dbmRoot_.Fields"},
        {dbmRoot_.Arrays, "DBM0104: Free dbmRoot_.Arrays"},
        {dbmRoot_.Idents, "DBM0105: Free dbmRoot_.Idents"},
        {dbmRoot_.IdentNames, "DBM0106: Free dbmRoot_.IdentNames"},
    };
    for (Table &t : tables)
        if (t.p && !utFree(t.p, UT_HERE)) utError("%s", t.message);
    // Clears the counts, the capacities and Valid together with the pointers. Record arrays
    // reached through Storage belong to the modules' variables and are not released here;
    // dddbmFreeTool_ has to run while the tables still exist if they are to go too.
    memset(&dbmRoot_, 0, sizeof dbmRoot_);
}

void dbmInit(void)
{
    if (!utStarted) utStart();
    // Any table left from an earlier registry is released first, even when Valid is not set, since
    // the memset below would otherwise lose the only pointers to it.
    if (dbmRoot_.Valid || dbmRoot_.Entitys || dbmRoot_.Tools || dbmRoot_.Objs ||
        dbmRoot_.Fields || dbmRoot_.Arrays || dbmRoot_.Idents || dbmRoot_.IdentNames)
        dbmFreeAll();
    memset(&dbmRoot_, 0, sizeof dbmRoot_);
    dbmRoot_.Valid = 1;
}

/*
** Table sizing.  A resize keeps the contents and zeroes the part added.
*/
static void *dbmResize(void *p, uint32_t oldCount, uint32_t n, uint16_t size, const char *func,
                       const char *table, const char *sep)
{
    // A first allocation comes zeroed from utCalloc, so oldCount plays no part in it. Failure
    // exits in both branches, which is why callers store the result without a test.
    if (!p) {
        p = utCalloc(n, size, UT_HERE);
        if (!p) utExit("%s: Out of memory for %s (alloc)", func, table);
        return p;
    }
    p = utRealloc(p, n, size, UT_HERE);
    if (!p) utExit("%s:%sOut of memory for %s (realloc)", func, sep, table);
    // Growing from 42 to 63 records clears the 21 records from index 42 on. The creates of
    // entities, tools, classes and idents set only some members and count on these zeros for
    // whatever else a record holds. A smaller n cuts the table and clears nothing.
    if (n > oldCount) memset((uint8_t *)p + (size_t)oldCount * size, 0, (size_t)(n - oldCount) * size);
    return p;
}

void dbmReallocEntitys(uint32_t n)
{
    // The old capacity has to be passed before it is overwritten on the next statement, as
    // dbmResize derives the part to clear from it. The other resize functions keep the same order.
    dbmRoot_.Entitys = (dbmEntity *)dbmResize(dbmRoot_.Entitys, dbmRoot_.EntitysAllocated, n,
                                              sizeof(dbmEntity), "dbmReallocEntitys", "Entitys", " ");
    dbmRoot_.EntitysAllocated = n;
}

void dbmReallocTools(uint32_t n)
{
    dbmRoot_.Tools = (dbmTool *)dbmResize(dbmRoot_.Tools, dbmRoot_.ToolsAllocated, n,
                                          sizeof(dbmTool), "dbmReallocTools", "Tools", " ");
    dbmRoot_.ToolsAllocated = n;
}

void dbmReallocObjs(uint16_t n)
{
    /* the resize message of this table has no blank after the colon */
    dbmRoot_.Objs = (dbmObj *)dbmResize(dbmRoot_.Objs, dbmRoot_.ObjsAllocated, n, sizeof(dbmObj),
                                        "dbmReallocObjs", "Objs", "");
    dbmRoot_.ObjsAllocated = n;
}

void dbmReallocFields(uint32_t n)
{
    dbmRoot_.Fields = (dbmField *)dbmResize(dbmRoot_.Fields, dbmRoot_.FieldsAllocated, n,
                                            sizeof(dbmField), "dbmReallocFields", "Fields", " ");
    dbmRoot_.FieldsAllocated = n;
}

void dbmReallocArrays(uint32_t n)
{
    dbmRoot_.Arrays = (dbmArray *)dbmResize(dbmRoot_.Arrays, dbmRoot_.ArraysAllocated, n,
                                            sizeof(dbmArray), "dbmReallocArrays", "Arrays", " ");
    dbmRoot_.ArraysAllocated = n;
}

void dbmReallocIdents(uint32_t n, uint32_t names)
{
    dbmRoot_.Idents = (dbmIdent *)dbmResize(dbmRoot_.Idents, dbmRoot_.IdentsAllocated, n,
                                            sizeof(dbmIdent), "dbmReallocIdents", "Idents", " ");
    dbmRoot_.IdentsAllocated = n;
    // The name bytes are a second block with a capacity of their own. Passing the present capacity
    // leaves them where they are, which is how dbmNewIdent grows the Idents table alone.
    if (names != dbmRoot_.IdentNamesAllocated || !dbmRoot_.IdentNames) {
        dbmRoot_.IdentNames = (char *)dbmResize(dbmRoot_.IdentNames, dbmRoot_.IdentNamesAllocated,
                                                names, 1, "dbmReallocIdents", "IdentNames", " ");
        dbmRoot_.IdentNamesAllocated = names;
    }
}

/*
** Creates.
*/

/* The capacity after one growth step of a full table: 42, then by half. */
static uint32_t dbmGrowth(uint32_t used, uint32_t allocated, const char *table)
{
    // Called only when a table is full. utError does not return, so a table at its limit never
    // reaches the growth below.
    if (used >= DBM_MAX_TABLE) utError("DBM0107: Exceeded maximum size of dbmRoot_.%s", table);
    // The capacities run 42, 63, 94, 141: each step adds half in whole numbers, as 63 * 50 / 100
    // gives 31. The result is cut to DBM_MAX_TABLE.
    uint32_t n = allocated == 0 ? DBM_TABLE_FIRST : allocated + allocated * 50 / 100;
    return n > DBM_MAX_TABLE ? DBM_MAX_TABLE : n;
}

// Returns the index of a fresh record whose links are all none. The table may move during the
// call, so pointers to other entities taken before it must not be used afterwards; the same goes
// for each of the creates below.
uint32_t dbmNewEntity(void)
{
    if (dbmRoot_.EntitysUsed >= dbmRoot_.EntitysAllocated)
        dbmReallocEntitys(dbmGrowth(dbmRoot_.EntitysUsed, dbmRoot_.EntitysAllocated, "Entitys"));
    uint32_t i = dbmRoot_.EntitysUsed++;
    dbmEntity *e = &dbmRoot_.Entitys[i];
    e->FirstField = DBM_NONE;
    e->FirstArray = DBM_NONE;
    e->NameIdent = DBM_NONE;
    e->OwnerObj = DBM_NONE16;
    e->FirstObj = DBM_NONE16;
    return i;
}

uint32_t dbmNewTool(void)
{
    if (dbmRoot_.ToolsUsed >= dbmRoot_.ToolsAllocated)
        dbmReallocTools(dbmGrowth(dbmRoot_.ToolsUsed, dbmRoot_.ToolsAllocated, "Tools"));
    uint32_t i = dbmRoot_.ToolsUsed++;
    dbmTool *t = &dbmRoot_.Tools[i];
    // The tool starts with no classes and Signature 0; dbmRegisterTool later compares that
    // signature with the module's stamp.
    t->FirstObj = DBM_NONE16;
    t->NameIdent = DBM_NONE;
    t->HeaderBlock = nullptr;
    t->HeaderSize = 0;
    t->Signature = 0;
    return i;
}

uint16_t dbmNewObj(void)
{
    /* class indexes are 16-bit: index 65535 is none, so 65535 classes at most */
    if (dbmRoot_.ObjsUsed >= dbmRoot_.ObjsAllocated)
        dbmReallocObjs((uint16_t)dbmGrowth(dbmRoot_.ObjsUsed, dbmRoot_.ObjsAllocated, "Objs"));
    uint16_t i = dbmRoot_.ObjsUsed++;
    dbmObj *o = &dbmRoot_.Objs[i];
    o->FirstField = DBM_NONE;
    o->FirstArray = DBM_NONE;
    o->NameIdent = DBM_NONE;
    o->Tool = DBM_NONE;
    o->ModelObj = DBM_NONE;
    o->NextToolObj = DBM_NONE16;
    o->Entity = DBM_NONE;
    o->NextEntityObj = DBM_NONE16;
    // The counters stay null until a module registers the class. dddbmReallocObj_ refuses a class
    // whose Allocated is still null.
    o->Used = nullptr;
    o->Allocated = nullptr;
    o->InitialSize = 0;
    o->GrowthRate = 0;
    return i;
}

uint32_t dbmNewField(void)
{
    if (dbmRoot_.FieldsUsed >= dbmRoot_.FieldsAllocated)
        dbmReallocFields(dbmGrowth(dbmRoot_.FieldsUsed, dbmRoot_.FieldsAllocated, "Fields"));
    uint32_t i = dbmRoot_.FieldsUsed++;
    dbmField *f = &dbmRoot_.Fields[i];
    // Index 0 is a valid record, so the zeros of the memset cannot mean "no link"; every link is
    // therefore set to its none value afterwards. Obj takes the 16-bit none because class indexes
    // are 16-bit.
    memset(f, 0, sizeof *f);
    f->NameIdent = DBM_NONE;
    f->TypeIdent = DBM_NONE;
    f->Entity = DBM_NONE;
    f->NextEntityField = DBM_NONE;
    f->Obj = DBM_NONE16;
    f->NextObjField = DBM_NONE;
    f->ModelLink = DBM_NONE;
    f->Array = DBM_NONE;
    return i;
}

uint32_t dbmNewArray(void)
{
    if (dbmRoot_.ArraysUsed >= dbmRoot_.ArraysAllocated)
        dbmReallocArrays(dbmGrowth(dbmRoot_.ArraysUsed, dbmRoot_.ArraysAllocated, "Arrays"));
    uint32_t i = dbmRoot_.ArraysUsed++;
    dbmArray *a = &dbmRoot_.Arrays[i];
    memset(a, 0, sizeof *a);
    a->CountField = DBM_NONE;
    a->NameIdent = DBM_NONE;
    a->Entity = DBM_NONE;
    a->NextEntityArray = DBM_NONE;
    a->Obj = DBM_NONE16;
    a->NextObjArray = DBM_NONE;
    return i;
}

uint32_t dbmNewIdent(void)
{
    if (dbmRoot_.IdentsUsed >= dbmRoot_.IdentsAllocated) {
        uint32_t n = dbmGrowth(dbmRoot_.IdentsUsed, dbmRoot_.IdentsAllocated, "Idents");
        // The very first ident also creates the name bytes, 42 of them. Later calls hand back the
        // current capacity, so the names are left for dbmAllocIdentNames to grow.
        dbmReallocIdents(n, dbmRoot_.IdentsAllocated == 0 && dbmRoot_.IdentNamesAllocated == 0
                                ? DBM_TABLE_FIRST
                                : dbmRoot_.IdentNamesAllocated);
    }
    uint32_t i = dbmRoot_.IdentsUsed++;
    dbmIdent *d = &dbmRoot_.Idents[i];
    d->Number = 0;
    d->NameOffset = 0;
    // Length 0 marks an ident without a name: compaction passes over it and dbmgIdentName answers
    // with an empty string.
    d->NameLength = 0;
    d->Entity = DBM_NONE;
    d->Tool = DBM_NONE;
    d->Obj = DBM_NONE16;
    d->Field = DBM_NONE;
    d->Array = DBM_NONE;
    return i;
}

/*
** Names.  Compaction moves the names down in the order of the Idents
** table; names that do not lie in that order go through a copy.
*/
static void dbmCompactIdentNames(void)
{
    char *names = dbmRoot_.IdentNames;
    uint32_t used = dbmRoot_.IdentNamesUsed;
    // First pass: finds out whether the names lie in ascending, non-overlapping order by ident. If
    // they do, each destination is at or below its source and no unread name can be overwritten,
    // so the second pass can work in place.
    bool inOrder = true;
    uint64_t end = 0;
    for (uint32_t i = 0; i < dbmRoot_.IdentsUsed; i++) {
        const dbmIdent *d = &dbmRoot_.Idents[i];
        if (d->NameLength == 0) continue;
        if ((uint64_t)d->NameOffset + d->NameLength > used) continue;
        if (d->NameOffset < end) inOrder = false;
        end = (uint64_t)d->NameOffset + d->NameLength;
    }
    char *copy = nullptr;
    if (!inOrder && used) {
        // Out of order, an early move could land on a name still to be read. For example, ident 0
        // at offset 10 moved to 0 would cover ident 1 at offset 0, so the sources are read from a
        // copy.
        copy = (char *)utMalloc(used, UT_HERE);
        if (!copy) utExit("dbmAllocIdentNames: Out of memory for IdentNames");
        memcpy(copy, names, used);
    }
    const char *from = copy ? copy : names;
    uint32_t dest = 0;
    for (uint32_t i = 0; i < dbmRoot_.IdentsUsed; i++) {
        dbmIdent *d = &dbmRoot_.Idents[i];
        if (d->NameLength == 0) continue;
        if ((uint64_t)d->NameOffset + d->NameLength > used) {
            d->NameLength = 0;   /* a name outside the names is dropped */
            d->NameOffset = dest;
            continue;
        }
        // memmove is needed because in the in-place case source and destination can overlap, such
        // as an 8-byte name moving from offset 12 to 8.
        if (d->NameOffset != dest) memmove(names + dest, from + d->NameOffset, d->NameLength);
        d->NameOffset = dest;
        dest += d->NameLength;
    }
    if (copy) utFree(copy, UT_HERE);
    // Bytes that no ident refers to are gone now, and every offset may have changed. Offsets and
    // name pointers read before the compaction are stale.
    dbmRoot_.IdentNamesUsed = dest;
}

// Reserves n bytes and returns their offset, not a pointer, since the block can move with the next
// call. The bytes are not cleared for the caller, who has to fill them.
uint32_t dbmAllocIdentNames(uint32_t n)
{
    // The sum is taken in 64 bits so that it cannot wrap. Compaction is tried first, and only when
    // the space has run out.
    if ((uint64_t)dbmRoot_.IdentNamesAllocated < (uint64_t)dbmRoot_.IdentNamesUsed + n) {
        dbmCompactIdentNames();
        uint64_t used = dbmRoot_.IdentNamesUsed, alloc = dbmRoot_.IdentNamesAllocated;
        if (used + n > DBM_MAX_TABLE) utError("DBM0107: Exceeded maximum size of dbmRoot_.IdentNames");
        // After compaction the block still grows unless the need fits in three quarters of it,
        // which avoids compacting again on almost every call. With 100 bytes, 60 used and 10
        // wanted, 300 is not below 280 and the block stays; with 42 bytes, 40 used and 10 wanted,
        // 126 is below 200 and it grows to 42 + 10 + 10 = 62.
        if (alloc * 3 < (used + n) * 4 || !dbmRoot_.IdentNames) {
            uint32_t want = (uint32_t)(alloc + alloc / 4 + n);
            char *p = dbmRoot_.IdentNames ? (char *)utRealloc(dbmRoot_.IdentNames, want, 1, UT_HERE)
                                          : (char *)utCalloc(want, 1, UT_HERE);
            if (!p) utExit("dbmAllocIdentNames: Out of memory for IdentNames");
            // Only the bytes beyond the old capacity are cleared; the names below it were kept by
            // the resize.
            if (want > alloc) memset(p + alloc, 0, want - alloc);
            dbmRoot_.IdentNames = p;
            dbmRoot_.IdentNamesAllocated = want;
        }
    }
    uint32_t offset = dbmRoot_.IdentNamesUsed;
    dbmRoot_.IdentNamesUsed += n;
    return offset;
}

uint32_t dbmNewName(const char *text)
{
    // The length counts the closing zero, which dbmgIdentName later looks for.
    uint32_t length = utStrlen(text) + 1;
    // The ident is taken before its bytes. Should the allocation compact the names, the new ident
    // still has length 0 and is skipped. The text must not lie inside IdentNames itself, as that
    // block can move or shift before the copy is made.
    uint32_t ident = dbmNewIdent();
    uint32_t offset = dbmAllocIdentNames(length);
    memcpy(dbmRoot_.IdentNames + offset, text, length);
    dbmRoot_.Idents[ident].NameOffset = offset;
    dbmRoot_.Idents[ident].NameLength = length;
    return ident;
}

// Never returns null: an unknown ident, one without a name and one with a broken range all give
// "". The pointer leads into IdentNames and holds only until names are next allocated.
const char *dbmgIdentName(uint32_t ident)
{
    if (ident >= dbmRoot_.IdentsUsed) return "";
    const dbmIdent *d = &dbmRoot_.Idents[ident];
    if (d->NameLength == 0 || (uint64_t)d->NameOffset + d->NameLength > dbmRoot_.IdentNamesUsed)
        return "";
    // A name must end in a zero within its own length, otherwise string functions would run on
    // into the next name.
    if (dbmRoot_.IdentNames[d->NameOffset + d->NameLength - 1] != 0) return "";
    return dbmRoot_.IdentNames + d->NameOffset;
}

/*
** Chains.  Each chain is headed in its owner and threaded through its
** members; walks stop after as many steps as the table has records.
*/
void dbmAddToolObj(uint32_t tool, uint16_t obj)
{
    dbmObj *o = &dbmRoot_.Objs[obj];
    o->NextToolObj = dbmRoot_.Tools[tool].FirstObj;
    dbmRoot_.Tools[tool].FirstObj = obj;
    o->Tool = tool;
}

// A class has separate links for its tool and for its entity, so it can be in one chain of each
// kind at once.
void dbmAddEntityObj(uint32_t entity, uint16_t obj)
{
    dbmObj *o = &dbmRoot_.Objs[obj];
    o->NextEntityObj = (uint16_t)dbmRoot_.Entitys[entity].FirstObj;
    dbmRoot_.Entitys[entity].FirstObj = obj;
    o->Entity = entity;
}

void dbmAddObjField(uint16_t obj, uint32_t field)
{
    dbmField *f = &dbmRoot_.Fields[field];
    f->NextObjField = dbmRoot_.Objs[obj].FirstField;
    dbmRoot_.Objs[obj].FirstField = field;
    f->Obj = obj;
}

void dbmAddEntityField(uint32_t entity, uint32_t field)
{
    dbmField *f = &dbmRoot_.Fields[field];
    f->NextEntityField = dbmRoot_.Entitys[entity].FirstField;
    dbmRoot_.Entitys[entity].FirstField = field;
    f->Entity = entity;
}

void dbmAddObjArray(uint16_t obj, uint32_t array)
{
    dbmArray *a = &dbmRoot_.Arrays[array];
    a->NextObjArray = dbmRoot_.Objs[obj].FirstArray;
    dbmRoot_.Objs[obj].FirstArray = array;
    a->Obj = obj;
}

void dbmAddEntityArray(uint32_t entity, uint32_t array)
{
    dbmArray *a = &dbmRoot_.Arrays[array];
    a->NextEntityArray = dbmRoot_.Entitys[entity].FirstArray;
    dbmRoot_.Entitys[entity].FirstArray = array;
    a->Entity = entity;
}

/*
** Removal from a chain: head is the owner's head word, next(i) the member's
** next word, clear(i) sets the member's next and owner link to none.
*/
template <class HeadT, class NextF, class ClearF>
static void dbmChainRemove(HeadT &head, uint32_t none, uint32_t member, uint32_t count, NextF next,
                           ClearF clear)
{
    // Finds the member and remembers the one before it. In the chain 5, 3, 1, removing 3 stops
    // with prev 5 and after 1, so 5 is linked to 1 and 3 is cleared.
    uint32_t prev = none;
    uint32_t id = head;
    for (uint32_t steps = 0; id != none && id != member; steps++) {
        // An index outside the table, or more steps than there are records, means a broken or
        // circular chain; it is left as it was.
        if (id >= count || steps >= count) return;
        prev = id;
        id = next(id);
    }
    // The member is not in this owner's chain, so its links, which may belong to another owner's
    // chain, are not touched.
    if (id == none) return;
    // The successor has to be read before clear wipes it. next returns a reference, so the same
    // function serves for reading a link and for writing the predecessor's.
    uint32_t after = next(member);
    if (prev == none) head = (HeadT)after;
    else next(prev) = after;
    clear(member);
}

void dbmRemoveToolObj(uint32_t tool, uint16_t obj)
{
    // Only the chain link and the owner index are cleared; the record keeps its place in the
    // table, so other indexes stay valid.
    dbmChainRemove(dbmRoot_.Tools[tool].FirstObj, DBM_NONE16, obj, dbmRoot_.ObjsUsed,
                   [](uint32_t i) -> uint16_t & { return dbmRoot_.Objs[i].NextToolObj; },
                   [](uint32_t i) {
                       dbmRoot_.Objs[i].NextToolObj = DBM_NONE16;
                       dbmRoot_.Objs[i].Tool = DBM_NONE;
                   });
}

void dbmRemoveEntityObj(uint32_t entity, uint16_t obj)
{
    dbmChainRemove(dbmRoot_.Entitys[entity].FirstObj, DBM_NONE16, obj, dbmRoot_.ObjsUsed,
                   [](uint32_t i) -> uint16_t & { return dbmRoot_.Objs[i].NextEntityObj; },
                   [](uint32_t i) {
                       dbmRoot_.Objs[i].NextEntityObj = DBM_NONE16;
                       dbmRoot_.Objs[i].Entity = DBM_NONE;
                   });
}

void dbmRemoveObjField(uint16_t obj, uint32_t field)
{
    dbmChainRemove(dbmRoot_.Objs[obj].FirstField, DBM_NONE, field, dbmRoot_.FieldsUsed,
                   [](uint32_t i) -> uint32_t & { return dbmRoot_.Fields[i].NextObjField; },
                   [](uint32_t i) {
                       dbmRoot_.Fields[i].NextObjField = DBM_NONE;
                       dbmRoot_.Fields[i].Obj = DBM_NONE16;
                   });
}

void dbmRemoveEntityField(uint32_t entity, uint32_t field)
{
    dbmChainRemove(dbmRoot_.Entitys[entity].FirstField, DBM_NONE, field, dbmRoot_.FieldsUsed,
                   [](uint32_t i) -> uint32_t & { return dbmRoot_.Fields[i].NextEntityField; },
                   [](uint32_t i) {
                       dbmRoot_.Fields[i].NextEntityField = DBM_NONE;
                       dbmRoot_.Fields[i].Entity = DBM_NONE;
                   });
}

void dbmRemoveObjArray(uint16_t obj, uint32_t array)
{
    dbmChainRemove(dbmRoot_.Objs[obj].FirstArray, DBM_NONE, array, dbmRoot_.ArraysUsed,
                   [](uint32_t i) -> uint32_t & { return dbmRoot_.Arrays[i].NextObjArray; },
                   [](uint32_t i) {
                       dbmRoot_.Arrays[i].NextObjArray = DBM_NONE;
                       dbmRoot_.Arrays[i].Obj = DBM_NONE16;
                   });
}

void dbmRemoveEntityArray(uint32_t entity, uint32_t array)
{
    dbmChainRemove(dbmRoot_.Entitys[entity].FirstArray, DBM_NONE, array, dbmRoot_.ArraysUsed,
                   [](uint32_t i) -> uint32_t & { return dbmRoot_.Arrays[i].NextEntityArray; },
                   [](uint32_t i) {
                       dbmRoot_.Arrays[i].NextEntityArray = DBM_NONE;
                       dbmRoot_.Arrays[i].Entity = DBM_NONE;
                   });
}

/*
** Lookups.
*/

static bool dbmNameIs(uint32_t ident, const char *name)
{
    // The range test is what keeps an unknown ident from matching an empty name, since
    // dbmgIdentName returns "" for it. Letter case is ignored.
    return utStricmp(dbmgIdentName(ident), name) == 0 && ident < dbmRoot_.IdentsUsed;
}

static uint16_t dbmIdentNumber(uint32_t ident)
{
    // A record without an ident answers 0xFFFF. A fresh ident has number 0 until one is assigned.
    return ident < dbmRoot_.IdentsUsed ? dbmRoot_.Idents[ident].Number : (uint16_t)0xFFFF;
}

/* Walks the class chain of a tool: visit(obj) returns true to stop there. */
template <class Visit>
static uint16_t dbmWalkToolObjs(uint32_t tool, Visit &&visit)
{
    if (tool >= dbmRoot_.ToolsUsed) return DBM_NONE16;
    uint32_t obj = dbmRoot_.Tools[tool].FirstObj;
    // Both none values and bad indexes end the walk through the range test, and the step limit
    // ends a circular chain. The next link is read after the visit, so a visitor must not take the
    // current class out of the chain.
    for (uint32_t steps = 0; obj < dbmRoot_.ObjsUsed && steps < dbmRoot_.ObjsUsed; steps++) {
        if (visit((uint16_t)obj)) return (uint16_t)obj;
        obj = dbmRoot_.Objs[obj].NextToolObj;
    }
    return DBM_NONE16;
}

template <class Visit>
static uint32_t dbmWalkObjFields(uint16_t obj, Visit &&visit)
{
    if (obj >= dbmRoot_.ObjsUsed) return DBM_NONE;
    uint32_t f = dbmRoot_.Objs[obj].FirstField;
    for (uint32_t steps = 0; f < dbmRoot_.FieldsUsed && steps < dbmRoot_.FieldsUsed; steps++) {
        if (visit(f)) return f;
        f = dbmRoot_.Fields[f].NextObjField;
    }
    return DBM_NONE;
}

template <class Visit>
static uint32_t dbmWalkObjArrays(uint16_t obj, Visit &&visit)
{
    if (obj >= dbmRoot_.ObjsUsed) return DBM_NONE;
    uint32_t a = dbmRoot_.Objs[obj].FirstArray;
    for (uint32_t steps = 0; a < dbmRoot_.ArraysUsed && steps < dbmRoot_.ArraysUsed; steps++) {
        if (visit(a)) return a;
        a = dbmRoot_.Arrays[a].NextObjArray;
    }
    return DBM_NONE;
}

uint32_t dbmFindTool(const char *name)
{
    // Tools have no chain, so the table itself is searched and the lowest index wins.
    for (uint32_t t = 0; t < dbmRoot_.ToolsUsed; t++)
        if (dbmNameIs(dbmRoot_.Tools[t].NameIdent, name)) return t;
    return DBM_NONE;
}

uint16_t dbmFindObj(uint32_t tool, const char *name)
{
    // Searches the tool's own classes only, newest first, so of two classes with the same name the
    // one added last is found.
    return dbmWalkToolObjs(tool, [&](uint16_t o) { return dbmNameIs(dbmRoot_.Objs[o].NameIdent, name); });
}

uint32_t dbmFindField(uint16_t obj, const char *name)
{
    return dbmWalkObjFields(obj, [&](uint32_t f) { return dbmNameIs(dbmRoot_.Fields[f].NameIdent, name); });
}

uint32_t dbmFindArray(uint16_t obj, const char *name)
{
    return dbmWalkObjArrays(obj, [&](uint32_t a) { return dbmNameIs(dbmRoot_.Arrays[a].NameIdent, name); });
}

uint32_t dbmFindToolByNumber(uint16_t number)
{
    for (uint32_t t = 0; t < dbmRoot_.ToolsUsed; t++)
        if (dbmIdentNumber(dbmRoot_.Tools[t].NameIdent) == number) return t;
    return DBM_NONE;
}

uint16_t dbmFindObjByNumber(uint16_t number)
{
    // Looks through the classes of all tools in table order; dbmFindToolObjByNumber limits the
    // search to one tool.
    for (uint32_t o = 0; o < dbmRoot_.ObjsUsed; o++)
        if (dbmIdentNumber(dbmRoot_.Objs[o].NameIdent) == number) return (uint16_t)o;
    return DBM_NONE16;
}

uint16_t dbmFindToolObjByNumber(uint32_t tool, uint16_t number)
{
    return dbmWalkToolObjs(tool, [&](uint16_t o) { return dbmIdentNumber(dbmRoot_.Objs[o].NameIdent) == number; });
}

uint32_t dbmFindFieldByNumber(uint16_t number)
{
    for (uint32_t f = 0; f < dbmRoot_.FieldsUsed; f++)
        if (dbmIdentNumber(dbmRoot_.Fields[f].NameIdent) == number) return f;
    return DBM_NONE;
}

uint32_t dbmFindObjFieldByNumber(uint16_t obj, uint16_t number)
{
    return dbmWalkObjFields(obj, [&](uint32_t f) { return dbmIdentNumber(dbmRoot_.Fields[f].NameIdent) == number; });
}

uint32_t dbmFindToolFieldByNumber(uint32_t tool, uint16_t number)
{
    // The walk returns the class it stopped at, but the caller wants the field, so the visitor
    // leaves that in found. It stays DBM_NONE when the tool is unknown or no class has the number.
    uint32_t found = DBM_NONE;
    dbmWalkToolObjs(tool, [&](uint16_t o) {
        found = dbmFindObjFieldByNumber(o, number);
        return found != DBM_NONE;
    });
    return found;
}

/*
** Widths.
*/

uint8_t dbmHandleTypeSize(uint32_t handleType)
{
    switch (handleType) {
    case DBM_HANDLE_8: return 1;
    case DBM_HANDLE_16: return 2;
    case DBM_HANDLE_32: return 4;
    default: return 0;
    }
}

uint32_t dbmHandleTypeNone(uint32_t handleType)
{
    // The none value of a width is its highest number, which therefore can never be a record id. 0
    // is free to mean an unknown type, as no width has it for none.
    switch (handleType) {
    case DBM_HANDLE_8: return 0xFFu;
    case DBM_HANDLE_16: return 0xFFFFu;
    case DBM_HANDLE_32: return 0xFFFFFFFFu;
    default: return 0;
    }
}

uint8_t getHandleSize(uint32_t modelObj)
{
    uint8_t size = dbmHandleTypeSize(ddModelObjHandleType(modelObj));
    // A model class that is missing or has an unknown handle type stops the program here, so the
    // result is 1, 2 or 4.
    if (size == 0) utExit("getHandleSize: Unknown Size of handle");
    return size;
}

uint8_t getPropSize(uint32_t modelProp)
{
    uint32_t type = ddModelPropType(modelProp);
    switch (type) {
    case DBM_PROP_U8: case DBM_PROP_S8: case DBM_PROP_BOOLEAN: case DBM_PROP_CHAR: return 1;
    case DBM_PROP_U16: case DBM_PROP_S16: return 2;
    case DBM_PROP_U32: case DBM_PROP_S32: case DBM_PROP_FLOAT: case DBM_PROP_ENUM: return 4;
    case DBM_PROP_DOUBLE: return 8;
    // A typedef has no width known to the model, so 0 is a valid answer here that callers must
    // expect, unlike the unknown types that exit below.
    case DBM_PROP_TYPEDEF: return 0;
    // A reference is stored as an id of the class it points to, so it is as wide as that class's
    // handles: 2 bytes for a 16-bit class.
    case DBM_PROP_REF: return getHandleSize(ddModelPropRefObj(modelProp));
    default: utExit("getPropSize: Unknown Size of handle");
    }
}

/*
** The handle type of a registry class comes from its model class.  A
** registry without a model record for the class (one built by hand) takes
** the width of its list fields; without those it is unknown (0xFF).
*/
static uint32_t dbmListHandleType(uint16_t obj)
{
    uint32_t type = 0xFF;
    dbmWalkObjFields(obj, [&](uint32_t f) {
        const dbmField *rf = &dbmRoot_.Fields[f];
        // A list link holds an id of its own class, so its width is the class's handle width. The
        // first link found decides, even if its size is none of 1, 2 and 4.
        if (rf->Kind != DBM_KIND_LIST_NEXT && rf->Kind != DBM_KIND_LIST_PREV) return false;
        type = rf->Size == 1 ? DBM_HANDLE_8 : rf->Size == 2 ? DBM_HANDLE_16 : rf->Size == 4 ? DBM_HANDLE_32 : 0xFF;
        return true;
    });
    return type;
}

static uint32_t dbmObjHandleType(uint16_t obj)
{
    if (obj >= dbmRoot_.ObjsUsed) return 0xFF;
    uint32_t model = dbmRoot_.Objs[obj].ModelObj;
    // The model has priority over any field sizes, and the fields are looked at only when it has
    // no record of the class.
    if (ddModelHasObj(model)) return ddModelObjHandleType(model);
    uint32_t type = dbmListHandleType(obj);
    /* a class extending another shares its ids */
    uint16_t owner = dbmCountingObj(obj);
    // Only asked when the class has no list fields of its own. The owner differs from obj only
    // when the entity names another class as its owner.
    if (type == 0xFF && owner != obj) type = dbmListHandleType(owner);
    return type;
}

uint8_t dbmObjIdSize(uint16_t obj) { return dbmHandleTypeSize(dbmObjHandleType(obj)); }

uint32_t dbmNullHandle(uint16_t obj)
{
    // For a 16-bit class this is 0xFFFF, the value a reference holds when it points to no record.
    // An unknown width raises an error, so callers never get 0.
    uint32_t none = dbmHandleTypeNone(dbmObjHandleType(obj));
    if (none == 0) utError("DBM0200: Objects with handle types greater than 4 bytes not supported");
    return none;
}

// Gives the class whose ids and count apply to obj: the owner of its entity, or obj itself if it
// has no entity, the entity has no valid owner or the index is out of range.
uint16_t dbmCountingObj(uint16_t obj)
{
    if (obj >= dbmRoot_.ObjsUsed) return obj;
    const dbmObj *o = &dbmRoot_.Objs[obj];
    if (o->Entity >= dbmRoot_.EntitysUsed) return obj;
    uint16_t owner = dbmRoot_.Entitys[o->Entity].OwnerObj;
    if (owner >= dbmRoot_.ObjsUsed) return obj;
    // A class the model marks as parallel stands for itself although its entity has an owner.
    // Without a model record the flag is unknown and the owner is used.
    if (ddModelHasObj(o->ModelObj) && ddModelObjParallel(o->ModelObj)) return obj;
    return owner;
}

/*
** Registration handshake.
*/

[[noreturn]] static void dbmMismatch(const char *prefix)
{
    // Shared by all registration calls. It does not return, so they can use the index they looked
    // up without a further test.
    utError("Initialization of %s failed - version mismatch", prefix);
}

uint32_t dbmRegisterTool(const char *prefix, const char *toolName, uint32_t stamp,
                         void *headerBlock, uint16_t headerSize)
{
    uint32_t tool = dbmFindTool(toolName);
    // The index is tested first, as DBM_NONE must not be used to read a signature. A differing
    // stamp means that the module was built for another schema, so nothing is bound.
    if (tool == DBM_NONE || dbmRoot_.Tools[tool].Signature != stamp) dbmMismatch(prefix);
    // Only the address of the header block is kept; the block has to outlive the registration.
    dbmRoot_.Tools[tool].HeaderBlock = headerBlock;
    dbmRoot_.Tools[tool].HeaderSize = headerSize;
    return tool;
}

uint16_t dbmRegisterObj(const char *prefix, uint32_t tool, const char *name, uint32_t *used,
                        uint32_t *allocated)
{
    uint16_t obj = dbmFindObj(tool, name);
    if (obj == DBM_NONE16) dbmMismatch(prefix);
    // A null used leaves an earlier binding in place, while allocated is always replaced, even by
    // null.
    if (used) dbmRoot_.Objs[obj].Used = used;
    dbmRoot_.Objs[obj].Allocated = allocated;
    return obj;
}

uint32_t dbmRegisterField(const char *prefix, uint16_t obj, const char *name, void **storage,
                          uint16_t size)
{
    uint32_t field = dbmFindField(obj, name);
    if (field == DBM_NONE) dbmMismatch(prefix);
    // storage is the address of the module's array pointer, not the array. The registry writes
    // each new block through it, so the variable must stay at its address.
    dbmRoot_.Fields[field].Storage = storage;
    // Size 0 keeps the element size already in the registry.
    if (size) dbmRoot_.Fields[field].Size = size;
    return field;
}

/* A name as the lookups compare it: each byte lowered as utStricmp lowers it. */
static std::string dbmLoweredName(const char *name)
{
    std::string key(name);
    // tolower is defined only for unsigned char values and EOF, so bytes above 127 need the cast
    // where char is signed.
    for (char &c : key) c = (char)tolower((unsigned char)c);
    return key;
}

// Builds a lookup of class names so that registering many classes does not walk the chain for
// each. It is a snapshot: classes added or renamed later are seen only after another call.
void dbmIndexToolNames(uint32_t tool, dbmToolNames &names)
{
    names.tool = tool;
    names.objs.clear();
    dbmWalkToolObjs(tool, [&](uint16_t o) {
        uint32_t ident = dbmRoot_.Objs[o].NameIdent;
        // Classes without a valid ident are left out, as dbmNameIs would never match them either.
        // Returning false below keeps the walk going to the end.
        if (ident < dbmRoot_.IdentsUsed) names.objs.emplace(dbmLoweredName(dbmgIdentName(ident)), o);
        return false;
    });
}

uint16_t dbmFindObjIn(const dbmToolNames &names, const char *name)
{
    auto found = names.objs.find(dbmLoweredName(name));
    return found == names.objs.end() ? DBM_NONE16 : found->second;
}

// Does what dbmRegisterObj does, but looks the class up in the prepared names, which must come
// from the tool being registered.
uint16_t dbmRegisterObjIn(dbmToolNames &names, const char *prefix, const char *name, uint32_t *used,
                          uint32_t *allocated)
{
    uint16_t obj = dbmFindObjIn(names, name);
    if (obj == DBM_NONE16) dbmMismatch(prefix);
    if (used) dbmRoot_.Objs[obj].Used = used;
    dbmRoot_.Objs[obj].Allocated = allocated;
    return obj;
}

uint32_t dbmRegisterArray(const char *prefix, uint16_t obj, const char *name, void **storage,
                          uint32_t *used, uint32_t *allocated)
{
    uint32_t array = dbmFindArray(obj, name);
    if (array == DBM_NONE) dbmMismatch(prefix);
    // A pool has counters of its own, apart from those of the class, because the number of its
    // elements need not follow the number of records.
    dbmArray *a = &dbmRoot_.Arrays[array];
    a->Storage = storage;
    a->Used = used;
    a->Allocated = allocated;
    return array;
}

/*
** Storage operations of registered classes.
*/

static const char *dbmObjName(uint16_t obj)
{
    return obj < dbmRoot_.ObjsUsed ? dbmgIdentName(dbmRoot_.Objs[obj].NameIdent) : "";
}

/* A capacity must stay below the class's none; the class is unchanged otherwise. */
static void dbmCheckCapacity(uint16_t obj, uint64_t capacity)
{
    uint32_t none = dbmHandleTypeNone(dbmObjHandleType(obj));
    if (none == 0) utError("DBM0500: Unknown Handle type for object %s", dbmObjName(obj));
    // Ids run from 0 to capacity - 1, and none must stay free. A 16-bit class may hold 65534
    // records and fails at 65535; an 8-bit class stops at 254. The 64-bit parameter lets a growth
    // beyond 32 bits be caught before it is cut.
    if (capacity >= none) utError("DBM0250: Exceeded maximum possible size of %s", dbmObjName(obj));
}

// Sets the capacity of a class and brings its bound fields to it. With count 0 the class chooses:
// InitialSize at first, then its growth rate. Pools are not touched, as they grow through
// dddbmReallocArray_. A caller that passes a smaller count must keep it at or above the records in
// use.
void dddbmReallocObj_(uint16_t obj, uint32_t count, const char *file, uint16_t line)
{
    dbmObj *o = &dbmRoot_.Objs[obj];
    if (!o->Allocated)
        utError("DBM0262: Record class %s used before its module registered", dbmObjName(obj));
    uint32_t old = *o->Allocated;
    uint32_t first = o->FirstField;
    // The first field of the chain stands for the whole class: without memory behind it, and with
    // capacity 0, the class has not been allocated yet.
    bool firstBare = first < dbmRoot_.FieldsUsed &&
                     (!dbmRoot_.Fields[first].Storage || !*dbmRoot_.Fields[first].Storage);
    if (old == 0 && first != DBM_NONE && firstBare) {
        uint64_t capacity = count ? count : o->InitialSize;
        dbmCheckCapacity(obj, capacity);
        *o->Allocated = (uint32_t)capacity;
        dbmWalkObjFields(obj, [&](uint32_t f) {
            dddbmCallocField_(f, (uint32_t)capacity, file, line);
            return false;
        });
        return;
    }
    // With 100 records and a rate of 50 the next capacity is 100 + 50 + 1 = 151. The extra 1
    // guarantees progress when the rate is 0 or the percentage rounds down to nothing.
    uint64_t capacity = count ? count : (uint64_t)old + (uint64_t)old * o->GrowthRate / 100 + 1;
    if (capacity == 0) capacity = o->InitialSize;
    if (!count) {
        /* A growth step that would pass the id limit takes the ids left below
           it, so a class can hold as many records as its ids can name. */
        uint32_t none = dbmHandleTypeNone(dbmObjHandleType(obj));
        // In a 16-bit class with 60000 records and a rate of 50, the step to 90001 becomes 65534.
        // Once at 65534 no id is left, the test fails and the check below raises the error. An
        // explicit count is never lowered.
        if (none != 0 && capacity >= none && old + 1 < none) capacity = none - 1;
    }
    dbmCheckCapacity(obj, capacity);
    *o->Allocated = (uint32_t)capacity;
    dbmWalkObjFields(obj, [&](uint32_t f) {
        dddbmReallocField_(f, (uint32_t)capacity, file, line);
        /* the part added reads as zero */
        dbmField *rf = &dbmRoot_.Fields[f];
        // Capacity is compared first because an explicit count may shrink the class, and the
        // difference would then wrap. The field is looked at again after the resize, as its block
        // may have moved.
        if (rf->Storage && *rf->Storage && capacity > old)
            memset((uint8_t *)*rf->Storage + (size_t)old * rf->Size, 0, (size_t)(capacity - old) * rf->Size);
        return false;
    });
}

// Unlike dbmObjName, these two expect a valid index; their callers have already used the record.
static const char *dbmFieldName(uint32_t field) { return dbmgIdentName(dbmRoot_.Fields[field].NameIdent); }
static const char *dbmArrayName(uint32_t array) { return dbmgIdentName(dbmRoot_.Arrays[array].NameIdent); }

void dddbmCallocField_(uint32_t field, uint32_t count, const char *file, uint16_t line)
{
    dbmField *f = &dbmRoot_.Fields[field];
    if (!f->Storage) return;   /* not bound by the module: nothing to hold it */
    // Replaces whatever pointer the module held without freeing it, so this is for fields that
    // have no memory yet; dddbmReallocField_ handles the others.
    void *p = utCalloc(count, f->Size, file, line);
    if (!p) utExit("dddbmCallocField_: Out of memory for %s %s", dbmObjName(f->Obj), dbmFieldName(field));
    *f->Storage = p;
    f->DictAllocated = 1;
    f->Loaded = 1;
}

void dddbmReallocField_(uint32_t field, uint32_t count, const char *file, uint16_t line)
{
    dbmField *f = &dbmRoot_.Fields[field];
    if (!f->Storage) return;
    // A bound field without memory, such as one that was freed, is allocated anew instead of
    // resized.
    if (!*f->Storage) {
        dddbmCallocField_(field, count, file, line);
        return;
    }
    // Does not clear the added part itself; dddbmReallocObj_ does that because it knows the old
    // capacity.
    void *p = utRealloc(*f->Storage, count, f->Size, file, line);
    if (!p) utExit("dddbmReallocField_: Out of memory for %s %s", dbmObjName(f->Obj), dbmFieldName(field));
    *f->Storage = p;
    f->DictAllocated = 1;
    f->Loaded = 1;
}

void dddbmCallocArray_(uint32_t array, uint32_t count, const char *file, uint16_t line)
{
    dbmArray *a = &dbmRoot_.Arrays[array];
    // As with fields, a pool the module did not bind is passed over. The caller sets the pool's
    // Allocated counter, which is not changed here.
    if (!a->Storage) return;
    void *p = utCalloc(count, a->Size, file, line);
    if (!p) utExit("dddbmCallocArray_: Out of memory for %s %s", dbmObjName(a->Obj), dbmArrayName(array));
    *a->Storage = p;
    a->DictAllocated = 1;
    a->Loaded = 1;
}

void dddbmReallocArray_(uint32_t array, uint32_t count, const char *file, uint16_t line)
{
    dbmArray *a = &dbmRoot_.Arrays[array];
    if (!a->Storage) return;
    if (!*a->Storage) {
        dddbmCallocArray_(array, count, file, line);
        return;
    }
    // Clears nothing of its own in the added part, and the old capacity is not passed in, so a
    // caller that needs zeros there has to write them.
    void *p = utRealloc(*a->Storage, count, a->Size, file, line);
    if (!p) utExit("dddbmReallocArray_: Out of memory for %s %s", dbmObjName(a->Obj), dbmArrayName(array));
    *a->Storage = p;
    a->DictAllocated = 1;
    a->Loaded = 1;
}

void dddbmFreeField_(uint32_t field, const char *file, uint16_t line)
{
    dbmField *f = &dbmRoot_.Fields[field];
    if (!f->Storage) return;
    // The block goes to utFree only when the class has an Allocated counter bound. Otherwise just
    // the pointer and the flags are reset.
    bool bound = f->Obj < dbmRoot_.ObjsUsed && dbmRoot_.Objs[f->Obj].Allocated;
    if (bound && *f->Storage && !utFree(*f->Storage, file, line))
        utExit("dddbmFreeField_: Could not free %s-%ss", dbmObjName(f->Obj), dbmFieldName(field));
    *f->Storage = nullptr;
    f->Loaded = 0;
    f->DictAllocated = 0;
}

void dddbmFreeArray_(uint32_t array, const char *file, uint16_t line)
{
    dbmArray *a = &dbmRoot_.Arrays[array];
    if (!a->Storage) return;
    if (*a->Storage && !utFree(*a->Storage, file, line))
        utExit("dddbmFreeArray_: Could not free %s-%ss", dbmObjName(a->Obj), dbmArrayName(array));
    *a->Storage = nullptr;
    a->Loaded = 0;
    a->DictAllocated = 0;
}

// Releases the record memory of one class but keeps its registration. With capacity 0 and empty
// pointers, the next dddbmReallocObj_ takes the first-allocation path again and starts from
// InitialSize.
void dddbmFreeObj_(uint16_t obj, const char *file, uint16_t line)
{
    if (obj >= dbmRoot_.ObjsUsed) return;
    dbmWalkObjFields(obj, [&](uint32_t f) {
        dddbmFreeField_(f, file, line);
        return false;
    });
    dbmWalkObjArrays(obj, [&](uint32_t a) {
        dddbmFreeArray_(a, file, line);
        dbmArray *ra = &dbmRoot_.Arrays[a];
        // The pool counters are reset here because dddbmFreeArray_ leaves them alone; a stale
        // count would describe elements that no longer exist.
        if (ra->Used) *ra->Used = 0;
        if (ra->Allocated) *ra->Allocated = 0;
        return false;
    });
    dbmObj *o = &dbmRoot_.Objs[obj];
    if (o->Used) *o->Used = 0;
    if (o->Allocated) *o->Allocated = 0;
}

void dddbmFreeTool_(uint32_t tool, const char *file, uint16_t line)
{
    // An unknown tool has no classes to walk, so nothing happens. The tool, its signature and its
    // bindings stay as they are.
    dbmWalkToolObjs(tool, [&](uint16_t o) {
        dddbmFreeObj_(o, file, line);
        return false;
    });
}
