/*
** ddmodel.cpp -- the dictionary model's records (ddmodel.h).
**
** The ten classes are descriptors over the arrays below; creation, release,
** growth, lists and pools are the storage form's (ddstore.cpp).  What is
** particular to the model lives here: the root, the destroy cascades, the
** name tables and the name lookups.  The file block is in ddmodelio.cpp.
*/
#include "dd/ddmodel.h"

#include <vector>

#include <cstring>

#include "dd/ddmem.h"
#include "dd/ddmodelio.h"
#include "dd/ddstorerel.h"

// Keeps a schema model as parallel field arrays indexed by record id, with list heads, counts and
// capacities in one root. Macros expand the header's field tables into arrays, field indexes and
// descriptors, which point back into that root, so the generic store routines and the code here
// share one state. ddInit must run before records are made. Creation goes through a writable check
// into the store; destroying unlinks a record from its owners before freeing it; lookups walk the
// linked lists and compare interned names.
ddRoot ddPT_ = {
    DD_MARKER, DD_STAMP, 0, {0, 0, 0},
    {DD_NONE, DD_NONE, DD_NONE, 0, 0}, {0, 0},
    {DD_NONE, DD_NONE, DD_NONE, 0, 0}, {DD_NONE, DD_NONE, DD_NONE, 0, 0},
    {DD_NONE, DD_NONE, DD_NONE, 0, 0}, {DD_NONE, DD_NONE, DD_NONE, 0, 0},
    {DD_NONE, DD_NONE, DD_NONE, 0, 0}, {DD_NONE, DD_NONE, DD_NONE, 0, 0},
    {DD_NONE, DD_NONE, DD_NONE, 0, 0},
    {DD_NONE, DD_NONE, DD_NONE, 0, 0}, {0, 0},
    {DD_NONE, DD_NONE, DD_NONE, 0, 0}, {0, 0},
};

/* The default root: what ddInit copies (the flag then set). */
static const ddRoot ddDefaultRoot = ddPT_;

// 0 is also a legal tool id, so this value cannot be told apart from the first tool. ddInit does
// not reset it.
uint32_t ddMainTool = 0;

/* Set by a model read from a file, cleared by ddInit and ddFreeAll. */
static bool ddReadOnly = false;

// The default D is unused here; it matters only in the descriptor rows below. The row for Obj's
// Sym, for example, becomes uint32_t *ddObj_Sym = nullptr.
#define DD_DEFINE_FIELD(C, F, T, D) T *dd##C##_##F = nullptr;
DD_ALL_FIELDS(DD_DEFINE_FIELD)
#undef DD_DEFINE_FIELD

char *ddNoteTexts = nullptr;
char *ddSymNames = nullptr;
char *ddStringVals = nullptr;

/*
** Descriptors.  The field indexes (ddObjI_Sym ...) follow the tables'
** order; the descriptor rows carry the names used in the messages.
*/
#define DD_FIELD_INDEX(C, F, T, D) dd##C##I_##F,
// One enum per class, so that numbering restarts at 0 and each value is the field's position in
// its class's descriptor array: nNote_ is 0, pNote_ 1, fxText_ 2, sText_ 3. Both come from the
// same table and so cannot drift apart.
enum { DD_NOTE_FIELDS(DD_FIELD_INDEX) };
enum { DD_OBJ_FIELDS(DD_FIELD_INDEX) };
enum { DD_REL_FIELDS(DD_FIELD_INDEX) };
enum { DD_PROP_FIELDS(DD_FIELD_INDEX) };
enum { DD_ENM_FIELDS(DD_FIELD_INDEX) };
enum { DD_ENTRY_FIELDS(DD_FIELD_INDEX) };
enum { DD_TYPE_FIELDS(DD_FIELD_INDEX) };
enum { DD_TOOL_FIELDS(DD_FIELD_INDEX) };
enum { DD_SYM_FIELDS(DD_FIELD_INDEX) };
enum { DD_STRING_FIELDS(DD_FIELD_INDEX) };
#undef DD_FIELD_INDEX

// Each row passes the address of the array pointer, not the pointer, so the store can put a new
// array in its place when it allocates or grows. sizeof(T) gives it the element width, which
// differs between fields of one class.
#define DD_FIELD_ROW(C, F, T, D) {#F, (uint16_t)sizeof(T), 0, (void **)&dd##C##_##F, (uint64_t)(D)},
static ddStoreField ddNoteFields[] = {DD_NOTE_FIELDS(DD_FIELD_ROW)};
static ddStoreField ddObjFields[] = {DD_OBJ_FIELDS(DD_FIELD_ROW)};
static ddStoreField ddRelFields[] = {DD_REL_FIELDS(DD_FIELD_ROW)};
static ddStoreField ddPropFields[] = {DD_PROP_FIELDS(DD_FIELD_ROW)};
static ddStoreField ddEnmFields[] = {DD_ENM_FIELDS(DD_FIELD_ROW)};
static ddStoreField ddEntryFields[] = {DD_ENTRY_FIELDS(DD_FIELD_ROW)};
static ddStoreField ddTypeFields[] = {DD_TYPE_FIELDS(DD_FIELD_ROW)};
static ddStoreField ddToolFields[] = {DD_TOOL_FIELDS(DD_FIELD_ROW)};
static ddStoreField ddSymFields[] = {DD_SYM_FIELDS(DD_FIELD_ROW)};
static ddStoreField ddStringFields[] = {DD_STRING_FIELDS(DD_FIELD_ROW)};
#undef DD_FIELD_ROW

// Ties the pool to the two fields that hold a record's start and length, and to its counters in
// the root, so the counters are reset and saved along with the root.
static ddStorePool ddNotePools[] = {
    {"Text", 1, 0, ddNoteI_fxText_, ddNoteI_sText_, (void **)&ddNoteTexts, &ddPT_.NoteTexts.used,
     &ddPT_.NoteTexts.allocated}};
static ddStorePool ddSymPools[] = {
    {"Name", 1, 0, ddSymI_fxName_, ddSymI_sName_, (void **)&ddSymNames, &ddPT_.SymNames.used,
     &ddPT_.SymNames.allocated}};
static ddStorePool ddStringPools[] = {
    {"Val", 1, 0, ddStringI_fxVal_, ddStringI_sVal_, (void **)&ddStringVals,
     &ddPT_.StringVals.used, &ddPT_.StringVals.allocated}};

// Relies on naming: each class X needs the table fields nX_ and pX_ for its all-records list, and
// a root member X. Because the state pointers lead into ddPT_, assigning the whole root also
// resets what the store sees.
#define DD_CLASS(X, POOLS, POOLCOUNT)                                                 \
    ddStoreClass dd##X##Class = {                                                     \
        .store = "dd", .storeName = "ddPT_", .name = #X, .idSize = 4, .hasList = 1,    \
        .registered = 0, .extension = 0, .freeHead = &ddPT_.X.freeHead,               \
        .first = &ddPT_.X.first, .last = &ddPT_.X.last, .used = &ddPT_.X.used,         \
        .allocated = &ddPT_.X.allocated, .next = dd##X##I_n##X##_,                    \
        .prev = dd##X##I_p##X##_, .fields = dd##X##Fields,                            \
        .fieldCount = (uint16_t)(sizeof dd##X##Fields / sizeof dd##X##Fields[0]),     \
        .pools = POOLS, .poolCount = POOLCOUNT, .dbmObj = 0xFFFF};
DD_CLASS(Note, ddNotePools, 1)
DD_CLASS(Obj, nullptr, 0)
DD_CLASS(Rel, nullptr, 0)
DD_CLASS(Prop, nullptr, 0)
DD_CLASS(Enm, nullptr, 0)
DD_CLASS(Entry, nullptr, 0)
DD_CLASS(Type, nullptr, 0)
DD_CLASS(Tool, nullptr, 0)
DD_CLASS(Sym, ddSymPools, 1)
DD_CLASS(String, ddStringPools, 1)
#undef DD_CLASS

/* The classes in root order. */
static ddStoreClass *const ddClasses[] = {&ddNoteClass, &ddObjClass,   &ddRelClass,  &ddPropClass,
                                          &ddEnmClass,  &ddEntryClass, &ddTypeClass, &ddToolClass,
                                          &ddSymClass,  &ddStringClass};

#define DD_NO DD_STORE_NO_FIELD
// Order of the values: owner class, member class, the owner's first and last fields, the member's
// next field, the member's owner field.
static const ddStoreRel ddToolObjRel = {&ddToolClass, &ddObjClass, ddToolI_fObj, ddToolI_lObj,
                                        ddObjI_nToolObj, ddObjI_oTool, DD_NO};
// A tool keeps no last relation, so this list has only the head operations and relations cannot be
// appended to it.
static const ddStoreRel ddToolRelRel = {&ddToolClass, &ddRelClass, ddToolI_fRel, DD_NO,
                                        ddRelI_nToolRel, ddRelI_oTool, DD_NO};
static const ddStoreRel ddToolEnmRel = {&ddToolClass, &ddEnmClass, ddToolI_fEnm, ddToolI_lEnm,
                                        ddEnmI_nToolEnm, ddEnmI_oTool, DD_NO};
// The list is named after the other end: it holds the relations in which this class is the child.
// A relation with child A and parent B lies on A's fParentRel list and on B's fChildRel list.
static const ddStoreRel ddObjParentRelRel = {&ddObjClass, &ddRelClass, ddObjI_fParentRel,
                                             ddObjI_lParentRel, ddRelI_nObjParentRel,
                                             ddRelI_oChildObj, DD_NO};
static const ddStoreRel ddObjChildRelRel = {&ddObjClass, &ddRelClass, ddObjI_fChildRel,
                                            ddObjI_lChildRel, ddRelI_nObjChildRel,
                                            ddRelI_oParentObj, DD_NO};
static const ddStoreRel ddObjPropRel = {&ddObjClass, &ddPropClass, ddObjI_fProp, ddObjI_lProp,
                                        ddPropI_nObjProp, ddPropI_oObj, DD_NO};
static const ddStoreRel ddEnmEntryRel = {&ddEnmClass, &ddEntryClass, ddEnmI_fEntry, ddEnmI_lEntry,
                                         ddEntryI_nEnmEntry, ddEntryI_oEnm, DD_NO};
#undef DD_NO

/*
** Module life.
*/

void ddInit(void)
{
    if (!utStarted) utStart();
    /* a model read with its flag clear still owns arrays: release always */
    ddFreeAll();
    // Must follow the release: this overwrites the counts and capacities that describe the arrays
    // still held.
    ddPT_ = ddDefaultRoot;
    // The default was copied from the root's initial value, where the flag is 0.
    ddPT_.valid = 1;
}

// Does not look at the valid flag, so arrays are released whatever it says. The counts in the root
// are not reset to the defaults here; ddInit does that.
void ddFreeAll(void)
{
    ddPT_.valid = 0;
    for (ddStoreClass *cls : ddClasses) ddStoreFreeAll(cls, UT_HERE);
    ddReadOnly = false;
}

bool ddModelReadOnly(void) { return ddReadOnly; }

// Has to be called after ddInit, which clears the flag through ddFreeAll.
void ddSetModelReadOnly(void) { ddReadOnly = true; }

// Guards creation, pool reservations and growth; freeing, list changes and the field setters do
// not pass through it. It is needed because the root of a loaded model keeps the writer's
// capacity: with 30 records and a capacity of 42, a create would take id 30 as free although the
// arrays end at 29.
static void ddCheckWritable(void)
{
    if (ddReadOnly) utError("DBM0710: The dictionary model read from a file cannot be extended");
}

/*
** Class operations.
*/

static uint32_t ddCreate(ddStoreClass *cls, uint32_t n)
{
    ddCheckWritable();
    // One count is enough because no class here has more than one pool. Classes without a pool
    // pass null, and their n is ignored.
    uint32_t counts[1] = {n};
    return ddStoreCreate(cls, cls->poolCount ? counts : nullptr, UT_HERE);
}

uint32_t ddNewNote(uint32_t n) { return ddCreate(&ddNoteClass, n); }
uint32_t ddNewObj(void) { return ddCreate(&ddObjClass, 0); }
uint32_t ddNewRel(void) { return ddCreate(&ddRelClass, 0); }
uint32_t ddNewProp(void) { return ddCreate(&ddPropClass, 0); }
uint32_t ddNewEnm(void) { return ddCreate(&ddEnmClass, 0); }
uint32_t ddNewEntry(void) { return ddCreate(&ddEntryClass, 0); }
uint32_t ddNewType(void) { return ddCreate(&ddTypeClass, 0); }
uint32_t ddNewTool(void) { return ddCreate(&ddToolClass, 0); }
uint32_t ddNewSym(uint32_t n) { return ddCreate(&ddSymClass, n); }
uint32_t ddNewString(uint32_t n) { return ddCreate(&ddStringClass, n); }

// Reserves characters without making a record; the caller must store the returned start and the
// length itself. Pool 0 is the class's only pool.
uint32_t ddAllocNoteTexts(uint32_t n)
{
    ddCheckWritable();
    return ddStoreAllocPool(&ddNoteClass, 0, n, UT_HERE);
}

uint32_t ddAllocSymNames(uint32_t n)
{
    ddCheckWritable();
    return ddStoreAllocPool(&ddSymClass, 0, n, UT_HERE);
}

uint32_t ddAllocStringVals(uint32_t n)
{
    ddCheckWritable();
    return ddStoreAllocPool(&ddStringClass, 0, n, UT_HERE);
}

uint32_t ddNewFromFreed(ddStoreClass *cls, uint32_t n)
{
    // The class may belong to another store, so the read-only state counts only when it is one of
    // the ten model classes.
    for (ddStoreClass *c : ddClasses)
        if (c == cls) ddCheckWritable();
    uint32_t none = ddStoreNone(cls->idSize);
    // The none returned has the class's own id width, so a caller with narrower ids must compare
    // with that value, not with DD_NONE.
    if (!cls->hasList || ddStoreGetState(cls->freeHead, cls->idSize) == none) return none;
    // Every pool of the class gets the same n; for a class without pools the vector is empty.
    std::vector<uint32_t> counts(cls->poolCount, n);
    return ddStoreCreateFreeFirst(cls, counts.data(), UT_HERE);
}

// Freeing one record or all records skips the writable check, while growth makes it.
#define DD_CLASS_OPS(X)                                                               \
    void ddFree##X(uint32_t id) { ddStoreFree(&dd##X##Class, id); }                   \
    void ddRealloc##X##s(void)                                                        \
    {                                                                                 \
        ddCheckWritable();                                                            \
        ddStoreGrow(&dd##X##Class, UT_HERE);                                          \
    }                                                                                 \
    void ddFreeAll##X##s(void) { ddStoreFreeAll(&dd##X##Class, UT_HERE); }
DD_CLASS_OPS(Note)
DD_CLASS_OPS(Obj)
DD_CLASS_OPS(Rel)
DD_CLASS_OPS(Prop)
DD_CLASS_OPS(Enm)
DD_CLASS_OPS(Entry)
DD_CLASS_OPS(Type)
DD_CLASS_OPS(Tool)
DD_CLASS_OPS(Sym)
DD_CLASS_OPS(String)
#undef DD_CLASS_OPS

/*
** Owner relations.
*/
DD_STORE_REL_OPS(dd, ToolObj, ddToolObjRel)
DD_STORE_REL_HEAD_OPS(dd, ToolRel, ddToolRelRel)
DD_STORE_REL_OPS(dd, ToolEnm, ddToolEnmRel)
DD_STORE_REL_OPS(dd, ObjParentRel, ddObjParentRelRel)
DD_STORE_REL_OPS(dd, ObjChildRel, ddObjChildRelRel)
DD_STORE_REL_OPS(dd, ObjProp, ddObjPropRel)
DD_STORE_REL_OPS(dd, EnmEntry, ddEnmEntryRel)

/*
** Destroy cascades.  Every walk that destroys members takes the next
** member before destroying the current one.
*/

void ddDestroyNote(uint32_t id) { ddFreeNote(id); }
// These records own no members and have no owner list, so freeing is the whole cascade. Ids held
// elsewhere, such as a property's fType, stay as they are.
void ddDestroyType(uint32_t id) { ddFreeType(id); }
void ddDestroySym(uint32_t id) { ddFreeSym(id); }
void ddDestroyString(uint32_t id) { ddFreeString(id); }

// A relation can lie on three lists at once, each with its own next field. It must leave all of
// them before it is freed, or an owner's list would lead to a released id.
void ddDestroyRel(uint32_t id)
{
    uint32_t child = ddgReloChildObj(id), parent = ddgReloParentObj(id), tool = ddgReloTool(id);
    if (child != DD_NONE) ddRemoveObjParentRel(child, id);
    if (parent != DD_NONE) ddRemoveObjChildRel(parent, id);
    if (tool != DD_NONE) ddRemoveToolRel(tool, id);
    ddFreeRel(id);
}

void ddDestroyProp(uint32_t id)
{
    uint32_t obj = ddgPropoObj(id);
    if (obj != DD_NONE) ddRemoveObjProp(obj, id);
    ddFreeProp(id);
}

void ddDestroyEntry(uint32_t id)
{
    uint32_t enm = ddgEntryoEnm(id);
    if (enm != DD_NONE) ddRemoveEnmEntry(enm, id);
    ddFreeEntry(id);
}

/* Destroys every member of a list: next(id) is read before destroy(id). */
template <class Next, class Destroy>
static void ddDestroyList(uint32_t first, uint32_t used, Next next, Destroy destroy)
{
    uint32_t id = first;
    // Ends at none, at an id outside the class, or after a bounded number of steps, so a list that
    // runs in a circle cannot loop for ever.
    for (uint32_t steps = 0; id != DD_NONE && id < used && steps <= used; steps++) {
        // destroy unlinks the record from this very list, so its next field cannot be relied on
        // afterwards.
        uint32_t following = next(id);
        destroy(id);
        id = following;
    }
}

void ddDestroyObj(uint32_t id)
{
    if (ddgObjfNote(id) != DD_NONE) ddDestroyNote(ddgObjfNote(id));
    ddDestroyList(ddgObjfParentRel(id), ddPT_.Rel.used, ddgRelnObjParentRel, ddDestroyRel);
    // The head is read only now, after the first walk. A relation from the class to itself lies on
    // both lists, and the first walk has already taken it off this one.
    ddDestroyList(ddgObjfChildRel(id), ddPT_.Rel.used, ddgRelnObjChildRel, ddDestroyRel);
    ddDestroyList(ddgObjfProp(id), ddPT_.Prop.used, ddgPropnObjProp, ddDestroyProp);
    // The class leaves its tool only after its members are gone, and is freed last because the
    // removals above still update its list heads.
    if (ddgObjoTool(id) != DD_NONE) ddRemoveToolObj(ddgObjoTool(id), id);
    ddFreeObj(id);
}

void ddDestroyEnm(uint32_t id)
{
    // Each entry unlinks itself from the enumeration while it is destroyed, so the enumeration
    // must still be a live record here.
    ddDestroyList(ddgEnmfEntry(id), ddPT_.Entry.used, ddgEntrynEnmEntry, ddDestroyEntry);
    if (ddgEnmoTool(id) != DD_NONE) ddRemoveToolEnm(ddgEnmoTool(id), id);
    ddFreeEnm(id);
}

void ddDestroyTool(uint32_t id)
{
    if (ddgToolfNote(id) != DD_NONE) ddDestroyNote(ddgToolfNote(id));
    ddDestroyList(ddgToolfRel(id), ddPT_.Rel.used, ddgRelnToolRel, ddDestroyRel);
    // Destroying a class also destroys the relations still attached to it, including those that
    // belong to another tool. Only the class itself leaves this list, so the next id read
    // beforehand stays good.
    ddDestroyList(ddgToolfObj(id), ddPT_.Obj.used, ddgObjnToolObj, ddDestroyObj);
    /* the enumerations stay, without their tool */
    ddStoreOrphanMembers(&ddToolEnmRel, id);
    ddFreeTool(id);
}

/*
** Name tables.
*/

const char *ddgRelTypeName(uint32_t type)
{
    static const char *const names[] = {"is-a", "has-many", "has-a", "has-array-of"};
    // type is unsigned, so this one test also catches none and negative values that were
    // converted.
    if (type >= sizeof names / sizeof names[0]) utExit("ddgRelTypeName: Invalid relation type");
    return names[type];
}

const char *ddgRelDirName(uint32_t dir)
{
    static const char *const names[] = {"both", "child", "parent"};
    if (dir >= sizeof names / sizeof names[0]) utExit("ddgRelDirName: Invalid relation direction");
    return names[dir];
}

const char *ddgPropTypeName(uint32_t type)
{
    // The position is the property type: 0 is "U8", 10 is "enum", 11 is "typedef". Type 12, a
    // reference to a class, has no name here, so callers must handle it before asking.
    static const char *const names[] = {"U8",  "U16",    "U32",     "S8",   "S16",  "S32",
                                        "float", "double", "boolean", "char", "enum", "typedef"};
    if (type >= sizeof names / sizeof names[0]) utExit("ddgPropTypeName: Invalid property type");
    return names[type];
}

/*
** Texts.
*/

/* The text of a pooled record's segment, "" when it has none. */
static const char *ddSegmentText(const char *pool, uint32_t used, uint32_t start, uint32_t count)
{
    // The sum is made in 64 bits so that it cannot wrap: start 0xFFFFFFF0 with count 0x20 gives
    // 0x100000010 and is refused, where 32 bits would give 0x10 and pass. The returned text has no
    // length, so the segment must hold its own NUL.
    if (!pool || count == 0 || (uint64_t)start + count > used) return "";
    return pool + start;
}

const char *ddgSymName(uint32_t sym)
{
    // The array test covers a model without symbol storage, since the accessors index without any
    // check.
    if (sym == DD_NONE || sym >= ddPT_.Sym.used || !ddSym_fxName_) return "";
    return ddSegmentText(ddSymNames, ddPT_.SymNames.used, ddSym_fxName_[sym], ddSym_sName_[sym]);
}

const char *ddgNoteText(uint32_t note)
{
    if (note == DD_NONE || note >= ddPT_.Note.used || !ddNote_fxText_) return "";
    return ddSegmentText(ddNoteTexts, ddPT_.NoteTexts.used, ddNote_fxText_[note],
                         ddNote_sText_[note]);
}

// The relation id itself is not checked and must be valid; only the label may be none.
const char *ddgRelParentName(uint32_t rel) { return ddgSymName(ddgReloParentSym(rel)); }
const char *ddgRelChildName(uint32_t rel) { return ddgSymName(ddgReloChildSym(rel)); }

/*
** Lookups.  The walks stop at an id outside the class, so a damaged list
** ends the search instead of reading beyond the arrays.
*/
template <class Next, class Test>
static uint32_t ddWalkFind(uint32_t first, uint32_t used, Next next, Test test)
{
    uint32_t id = first;
    // A sound list has at most used members, so the step limit matters only for a circular one.
    // With used 3 and a list 0, 1, 0, ... the walk tests 0, 1, 0 and returns none.
    for (uint32_t steps = 0; id != DD_NONE && id < used && steps < used; steps++) {
        if (test(id)) return id;
        id = next(id);
    }
    return DD_NONE;
}

// A sym of none reads as "", so searching for an empty name matches the first record that has no
// name.
static bool ddSymIs(uint32_t sym, const char *name) { return utStrcmp(ddgSymName(sym), name) == 0; }

uint32_t ddFindSym(const char *name)
{
    return ddWalkFind(ddPT_.Sym.first, ddPT_.Sym.used, ddgSymnSym_, [&](uint32_t id) {
        // Skips symbols that have no characters, which would otherwise read as "" and match an
        // empty name. An interned "" has length 1 for its NUL and is still found.
        return ddSym_sName_[id] != 0 && ddSymIs(id, name);
    });
}

uint32_t ddGetSym(const char *name)
{
    // Looking first keeps each text to one symbol, and lets a read-only model still answer for
    // names it already has; only a new name reaches the writable check.
    uint32_t sym = ddFindSym(name);
    if (sym != DD_NONE) return sym;
    // The NUL is counted, so "Tool" reserves 5 characters.
    uint32_t n = utStrlen(name) + 1;
    sym = ddNewFromFreed(&ddSymClass, n);
    if (sym == DD_NONE) sym = ddNewSym(n);
    // The pool pointer is read after the reservation because growing the pool may move it.
    memcpy(ddSymNames + ddSym_fxName_[sym], name, n);
    return sym;
}

uint32_t ddFindTool(const char *name)
{
    return ddWalkFind(ddPT_.Tool.first, ddPT_.Tool.used, ddgToolnTool_,
                      [&](uint32_t id) { return ddSymIs(ddgToolNameSym(id), name); });
}

uint32_t ddFindToolObj(uint32_t tool, const char *name)
{
    // This also turns away DD_NONE, which is above any count, before the accessor indexes with it.
    if (tool >= ddPT_.Tool.used) return DD_NONE;
    return ddWalkFind(ddgToolfObj(tool), ddPT_.Obj.used, ddgObjnToolObj,
                      [&](uint32_t id) { return ddSymIs(ddgObjSym(id), name); });
}

uint32_t ddFindObjProp(uint32_t obj, const char *name)
{
    if (obj >= ddPT_.Obj.used) return DD_NONE;
    return ddWalkFind(ddgObjfProp(obj), ddPT_.Prop.used, ddgPropnObjProp,
                      [&](uint32_t id) { return ddSymIs(ddgPropSym(id), name); });
}

uint32_t ddFindEnm(const char *name)
{
    // Searches the enumerations of all tools, and also those left without one by ddDestroyTool;
    // ddFindToolEnm sees only one tool's list.
    return ddWalkFind(ddPT_.Enm.first, ddPT_.Enm.used, ddgEnmnEnm_,
                      [&](uint32_t id) { return ddSymIs(ddgEnmSym(id), name); });
}

uint32_t ddFindToolEnm(uint32_t tool, const char *name)
{
    if (tool >= ddPT_.Tool.used || !ddTool_fEnm) return DD_NONE;
    return ddWalkFind(ddgToolfEnm(tool), ddPT_.Enm.used, ddgEnmnToolEnm,
                      [&](uint32_t id) { return ddSymIs(ddgEnmSym(id), name); });
}

uint32_t ddFindType(const char *name)
{
    return ddWalkFind(ddPT_.Type.first, ddPT_.Type.used, ddgTypenType_,
                      [&](uint32_t id) { return ddSymIs(ddgTypeSym(id), name); });
}

uint32_t ddFindEnmEntry(uint32_t enm, const char *name)
{
    // Entry names need to be unique only within their enumeration, as the walk covers just this
    // one's entries.
    if (enm >= ddPT_.Enm.used) return DD_NONE;
    return ddWalkFind(ddgEnmfEntry(enm), ddPT_.Entry.used, ddgEntrynEnmEntry,
                      [&](uint32_t id) { return ddSymIs(ddgEntrySym(id), name); });
}
